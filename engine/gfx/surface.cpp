/*
 * Manages engine Surface objects that wrap a device surface: image surfaces filled from a packed
 * picture, and render targets or depth buffers of a given size. Every Surface enters the shared
 * g_surfaces list in its constructor. The device-loss handlers registered by InitializeSurface
 * walk that list: on loss they release render-target and depth surfaces, and on restore they
 * recreate them at the stored size and format; image surfaces are left alone by both. The
 * factories return a Surface on every path, and valid_ tells whether creation succeeded. Only
 * render targets and depth buffers add to the video-memory count, which the destructor takes back.
 */
#include "engine/gfx/surface.h"

#include "engine/gfx/device.h"
#include "engine/gfx/rectcopy.h"
#include "engine/resource/imageloader.h"
#include "platform/file.h"

namespace kiva {

namespace gfx = platform::gfx;

namespace {

// Every live Surface, newest first; the loss walkers and GetSurfaceCount read it, and
// DestroySurface releases all of it.
ObjectList g_surfaces;

constexpr double kBytesToMB = 1.0 / 1048576.0;

inline bool Failed(gfx::Result r) { return r < 0; }

// Log identifier only: the address cut to 32 bits, so two objects may share one on a 64-bit build.
unsigned ObjectId(const void* p) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

inline void Progress(ProgressCallback progress) {
  if (progress != nullptr) progress(0);
}

const char* ErrorText(gfx::Result r) { return D3DErrorText(r, 0); }

// A lockable render target of the given size and format: the device makes
// render targets as textures, so this is level 0 of a one-level render-target
// texture (the level surface keeps its own reference).
gfx::Result MakeRenderTarget(gfx::Device* dev, int width, int height, gfx::Format format,
                             gfx::Surface** out) {
  *out = nullptr;
  // A size of zero or less is refused before the device is asked.
  if (width <= 0 || height <= 0) return gfx::E_INVALIDARG_;
  gfx::Texture* texture = nullptr;
  gfx::Result r = dev->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1,
                                     gfx::USAGE_RENDERTARGET, format, gfx::POOL_DEFAULT, &texture);
  if (r < 0 || texture == nullptr) {
    if (texture != nullptr) texture->Release();
    // A success that hands back no texture is still reported as a failure.
    return r < 0 ? r : gfx::E_FAIL_;
  }
  r = texture->GetSurfaceLevel(0, out);
  // Dropped on success and on failure alike; the result is the level fetch's.
  texture->Release();
  return r;
}

gfx::Result MakeDepthBuffer(gfx::Device* dev, int width, int height, gfx::Format format,
                            gfx::Surface** out) {
  *out = nullptr;
  if (width <= 0 || height <= 0) return gfx::E_INVALIDARG_;
  return dev->CreateDepthStencilSurface(static_cast<uint32_t>(width),
                                        static_cast<uint32_t>(height), format, out);
}

}  // namespace

Surface::Surface() {
  // Listed at construction, so even a Surface whose creation failed is walked by the loss handlers
  // and released by DestroySurface.
  g_surfaces.PushFront(this);
  LogPrintf("○ CreateSurface / ID [0x%08X] / ", ObjectId(this));
}

Surface::~Surface() {
  // Clears the owner so that no pointer to this object remains after SetAsDepthBuffer named it.
  if (GetRenderTargetOwner() == this) SetRenderTargetOwner(nullptr);
  if (surface_ != nullptr) surface_->Release();
  surface_ = nullptr;
  // Takes back what DeviceSurface added; image surfaces counted nothing.
  if (countedBytes_ != 0) AddVideoMemory(-countedBytes_);
  LogPrintf("● ReleaseSurface / ID [0x%08X] / [VRAM %.3lfMB]\n", ObjectId(this),
            static_cast<double>(GetVideoMemory()) * kBytesToMB);
}

void Surface::OnLost() {
  // Only render targets and depth buffers give up their surface.
  if ((renderTarget_ || depthBuffer_) && surface_ != nullptr) {
    surface_->Release();
    surface_ = nullptr;
  }
}

void Surface::OnRestore() {
  if (!renderTarget_ && !depthBuffer_) return;
  gfx::Device* dev = GetDevice();
  if (dev == nullptr) return;
  // A surface still held (OnLost not called) is released before recreating, so no reference leaks.
  if (surface_ != nullptr) {
    surface_->Release();
    surface_ = nullptr;
  }
  const auto format = static_cast<gfx::Format>(format_);
  gfx::Result r = renderTarget_ ? MakeRenderTarget(dev, width_, height_, format, &surface_)
                                : MakeDepthBuffer(dev, width_, height_, format, &surface_);
  // On failure both kind flags and valid_ clear, so later OnLost and OnRestore calls skip the
  // object; countedBytes_ stays for the destructor.
  if (Failed(r) || surface_ == nullptr) {
    if (surface_ != nullptr) surface_->Release();
    surface_ = nullptr;
    if (GetRenderTargetOwner() == this) SetRenderTargetOwner(nullptr);
    renderTarget_ = 0;
    depthBuffer_ = 0;
    valid_ = 0;
  }
}

int Surface::SetAsRenderTarget() {
  if (!renderTarget_ || surface_ == nullptr) return 0;
  gfx::Device* dev = GetDevice();
  if (dev == nullptr) return 0;
  // Binds with no depth surface; SetAsDepthBuffer attaches one afterwards.
  gfx::Result r = dev->SetRenderTarget(surface_, nullptr);
  if (Failed(r)) {
    LogPrintf("  ERROR Can't set RenderTarget [%s]\n", ErrorText(r));
    return 0;
  }
  return 1;
}

int Surface::SetAsDepthBuffer() {
  if (!depthBuffer_ || surface_ == nullptr) return 0;
  gfx::Device* dev = GetDevice();
  if (dev == nullptr) return 0;
  gfx::Surface* target = nullptr;
  gfx::Result r = dev->GetRenderTarget(&target);
  // Keeps the current render target and pairs it with this depth surface; the getter's reference
  // is released either way.
  if (!Failed(r)) r = dev->SetRenderTarget(target, surface_);
  if (target != nullptr) target->Release();
  if (Failed(r)) return 0;
  // Recorded so that the destructor and a failed OnRestore can clear the owner.
  SetRenderTargetOwner(this);
  return 1;
}

// The force argument is ignored; on a surface that is not a depth buffer this does nothing.
void Surface::ReapplyTarget(int /*force*/) { SetAsDepthBuffer(); }

int Surface::Lock(void** bits, int* pitch) {
  if (!valid_ || surface_ == nullptr) return 0;
  gfx::LockedRect lr{};
  // Locks the whole surface; locked_ mirrors the result, so Unlock after a failed lock makes no
  // device call.
  locked_ = Failed(surface_->LockRect(&lr, nullptr, 0)) ? 0 : 1;
  if (locked_) {
    if (bits != nullptr) *bits = lr.bits;
    if (pitch != nullptr) *pitch = lr.pitch;
  }
  return locked_;
}

void Surface::Unlock() {
  if (locked_ && surface_ != nullptr) surface_->UnlockRect();
  locked_ = 0;
}

// which: a DeviceCopyRoute (0 this -> render target, 1 render target -> this,
// 2 back buffer -> this).
void Surface::CopyRectDevice(int which, int x, int y, int left, int top, int right, int bottom) {
  if (!valid_ || surface_ == nullptr) return;
  CopyDeviceRect(surface_, which, x, y, left, top, right, bottom);
}

void Surface::CopyToRenderTarget(int x, int y, int left, int top, int right, int bottom) {
  CopyRectDevice(COPY_TO_RENDER_TARGET, x, y, left, top, right, bottom);
}
void Surface::CopyFromRenderTarget(int x, int y, int left, int top, int right, int bottom) {
  CopyRectDevice(COPY_FROM_RENDER_TARGET, x, y, left, top, right, bottom);
}
void Surface::CopyFromBackBuffer(int x, int y, int left, int top, int right, int bottom) {
  CopyRectDevice(COPY_FROM_BACK_BUFFER, x, y, left, top, right, bottom);
}

// ---------------------------------------------------------------- factories

struct SurfaceFactory {
  static Surface* FromPack(const char* packPath, const char* name, int kind,
                           ProgressCallback progress) {
    auto* s = new Surface();
    LogPrintf("\"%s\" ( \"%s\" ) / ", name != nullptr ? name : "", packPath != nullptr ? packPath : "");
    const char* dir = GetModuleDirectory();
    // Changes the process working directory to the module directory before loading and leaves it
    // there.
    if (dir != nullptr && dir[0] != '\0') platform::ChangeDirectory(dir);
    ImageLoader* loader = CreateImageLoader();
    // Each failure breaks out to the shared loader release; the Surface is returned in every case,
    // with valid_ 0 unless the device surface was made.
    do {
      if (loader == nullptr) {
        LogPrintf("Error %s\n", kMsgOutOfMemory);
        break;
      }
      // Pictures nobody can see are not decoded: the surface only needs the
      // image's size and its format. A FORMAT_WIDEUSE surface is read on the
      // processor (a height map), so its pixels are always there.
      const bool decode = DeviceShowsPixels() != 0 || kind == FORMAT_WIDEUSE;
      if (const char* message = decode ? loader->LoadFromPack(packPath, name, progress)
                                       : loader->LoadSizeFromPack(packPath, name, progress)) {
        LogPrintf("Error %s\n", message);
        break;
      }
      int w = 0, h = 0;
      loader->GetSize(&w, &h);
      LogPrintf("(%d x %d) / ", w, h);
      Progress(progress);
      switch (kind) {
        case FORMAT_SCREEN: s->format_ = static_cast<int>(GetBackBufferFormat()); break;
        case FORMAT_TEXTURE: s->format_ = static_cast<int>(GetTextureFormatNormal()); break;
        case FORMAT_TEXTURE_ALPHA: s->format_ = static_cast<int>(GetTextureFormatAlpha()); break;
        case FORMAT_WIDEUSE: s->format_ = gfx::FMT_A8R8G8B8; break;
        // An unknown kind leaves format 0, which skips creation and ends in the creation-failure
        // branch.
        default: s->format_ = 0; break;
      }
      s->width_ = w;
      s->height_ = h;
      gfx::Device* dev = GetDevice();
      gfx::Result r = gfx::E_INVALIDARG_;
      if (dev != nullptr && s->format_ != 0)
        r = dev->CreateImageSurface(static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                    static_cast<gfx::Format>(s->format_), &s->surface_);
      if (Failed(r) || s->surface_ == nullptr) {
        if (s->surface_ != nullptr) s->surface_->Release();
        s->surface_ = nullptr;
        LogPrintf("Error Can't CreateSurface\n");
        break;
      }
      // Valid as soon as the surface exists; a later lock failure leaves a valid surface whose
      // pixels were never written.
      s->valid_ = 1;
      Progress(progress);
      gfx::LockedRect lr{};
      if (Failed(s->surface_->LockRect(&lr, nullptr, 0))) {
        LogPrintf("Can't lock surface\n");
        break;
      }
      // Without decoding, only the lock and unlock happen, and the pixels keep whatever the device
      // gave them.
      if (decode) loader->CopyToSurface(lr.bits, lr.pitch, static_cast<uint32_t>(s->format_), progress);
      s->surface_->UnlockRect();
      Progress(progress);
      // ByteUse logs the size of the Surface object, not of its pixels.
      LogPrintf("[%dx%d] / [%s] / %u ByteUse / Complete!\n", w, h,
                FormatName(static_cast<uint32_t>(s->format_), nullptr),
                static_cast<unsigned>(sizeof(Surface)));
    } while (false);
    if (loader != nullptr) loader->Release();
    return s;
  }

  static Surface* DeviceSurface(int width, int height, bool depth, ProgressCallback progress) {
    auto* s = new Surface();
    s->width_ = width;
    s->height_ = height;
    // Depth buffers always use FMT_D16; render targets take the back buffer's format.
    s->format_ = depth ? static_cast<int>(gfx::FMT_D16) : static_cast<int>(GetBackBufferFormat());
    gfx::Device* dev = GetDevice();
    gfx::Result r = gfx::E_FAIL_;
    if (dev != nullptr) {
      const auto format = static_cast<gfx::Format>(s->format_);
      r = depth ? MakeDepthBuffer(dev, width, height, format, &s->surface_)
                : MakeRenderTarget(dev, width, height, format, &s->surface_);
    }
    if (Failed(r) || s->surface_ == nullptr) {
      if (s->surface_ != nullptr) s->surface_->Release();
      s->surface_ = nullptr;
      LogPrintf(depth ? "Error Can't Create DepthBuffer\n" : "Error Can't Create RenderTarget\n");
      // Returned with valid_ 0 and neither kind flag, so the loss handlers ignore it.
      return s;
    }
    Progress(progress);
    // Example: a 256 x 256 render target at 4 bytes per pixel counts 262144 bytes, 0.25 MB in the
    // log.
    s->countedBytes_ = static_cast<int>(BytesPerPixel(static_cast<uint32_t>(s->format_))) * width * height;
    AddVideoMemory(s->countedBytes_);
    LogPrintf("[%dx%d] / [%s] / %u ByteUse / Complete! [VRAM %.3lfMB]\n", width, height,
              FormatName(static_cast<uint32_t>(s->format_), nullptr),
              static_cast<unsigned>(sizeof(Surface)),
              static_cast<double>(GetVideoMemory()) * kBytesToMB);
    // The kind flag is set only after success, and OnLost and OnRestore test it.
    if (depth)
      s->depthBuffer_ = 1;
    else
      s->renderTarget_ = 1;
    s->valid_ = 1;
    return s;
  }
};

Surface* CreateSurfaceFromPack(const char* packPath, const char* name, int formatKind,
                               ProgressCallback progress) {
  return SurfaceFactory::FromPack(packPath, name, formatKind, progress);
}

Surface* CreateDepthBuffer(int width, int height, ProgressCallback progress) {
  return SurfaceFactory::DeviceSurface(width, height, true, progress);
}

Surface* CreateRenderTarget(int width, int height, ProgressCallback progress) {
  return SurfaceFactory::DeviceSurface(width, height, false, progress);
}

// ---------------------------------------------------------------- service

void InitializeSurface() {
  g_surfaces.Clear();
  SetDeviceLossHandler(LOSS_SURFACE, SurfaceOnLostAll, SurfaceOnRestoreAll);
}

void DestroySurface() {
  LogPrintf("\n============================================== Destroy Surface\n");
  g_surfaces.ReleaseAll();
  SetDeviceLossHandler(LOSS_SURFACE, nullptr, nullptr);
}

void SurfaceOnLostAll() {
  // The cast holds because only the Surface constructor adds objects to g_surfaces.
  for (RefObject* o = g_surfaces.Head(); o != nullptr; o = o->Next())
    static_cast<Surface*>(o)->OnLost();
}

void SurfaceOnRestoreAll() {
  for (RefObject* o = g_surfaces.Head(); o != nullptr; o = o->Next())
    static_cast<Surface*>(o)->OnRestore();
}

int GetSurfaceCount() { return g_surfaces.Count(); }

}  // namespace kiva
