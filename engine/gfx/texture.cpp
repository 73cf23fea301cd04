/*
 * Creates, keeps and draws device textures loaded from a pack entry or a file, or made blank, in
 * the screen format or as render targets. Each texture holds a video-memory texture_ and, unless
 * the device keeps textures through a reset, a system-memory backup_; pixel writes go to the copy
 * that Pixels() returns, and Update uploads backup_ into texture_. The factories in TextureFactory
 * run the same order of steps: set the format and size, FitVideoMemory, fill an image surface,
 * CreateBackup, CopyFromSurface, then Complete, which is the only step that sets valid_ and adds
 * to the video-memory tally. Every texture registers itself in g_textures, so TextureOnLostAll and
 * TextureOnRestoreAll can release texture_ and rebuild it around a device reset. The draw calls
 * turn a rectangle, a rotated rectangle or four points into one two-triangle fan with texel inset
 * and pixel offset.
 */
#include "engine/gfx/texture.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/gfx/device.h"
#include "engine/gfx/rectcopy.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/surface.h"
#include "engine/resource/imageloader.h"
#include "platform/file.h"

namespace kiva {

namespace gfx = platform::gfx;

namespace {

// Every Texture pushes itself to the front on construction; the lost and restore walks,
// GetTextureCount and DestroyTexture all work on this list.
ObjectList g_textures;

// Turns byte counts into megabytes for the log, e.g. 3145728 bytes print as 3.000MB.
constexpr double kBytesToMB = 1.0 / 1048576.0;

// Device results below zero are failures; zero and positive values count as success.
inline bool Failed(gfx::Result r) { return r < 0; }

// The low 32 bits of the object's address, used only as an ID in log lines.
unsigned ObjectId(const void* p) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

// Makes the module's directory current so that relative pack and file paths resolve against it;
// nothing changes when no directory is known.
void EnterProgramFolder() {
  const char* dir = GetModuleDirectory();
  if (dir != nullptr && dir[0] != '\0') platform::ChangeDirectory(dir);
}

// One progress tick, always with argument 0; a null callback is allowed and skipped.
inline void Progress(ProgressCallback progress) {
  if (progress != nullptr) progress(0);
}

inline bool IsFormat32(int format) {
  return format == static_cast<int>(gfx::FMT_A8R8G8B8) ||
         format == static_cast<int>(gfx::FMT_X8R8G8B8);
}
// Relies on the format enum placing the 16-bit formats between these two values.
inline bool IsFormat16(int format) {
  return format >= static_cast<int>(gfx::FMT_R5G6B5) && format <= static_cast<int>(gfx::FMT_A4R4G4B4);
}

const char* ErrorText(gfx::Result r) { return D3DErrorText(r, 0); }

// Uploads level 0 of the system-memory copy into level 0 of the video texture.
gfx::Result UploadTexture(gfx::Texture* from, gfx::Texture* to) {
  gfx::Device* dev = GetDevice();
  if (dev == nullptr) return gfx::ERR_INVALIDCALL;
  gfx::Surface* src = nullptr;
  gfx::Surface* dst = nullptr;
  // Each step runs only when the one before succeeded, so the first failure is what is returned;
  // whichever levels were obtained are released on every path.
  gfx::Result r = from->GetSurfaceLevel(0, &src);
  if (!Failed(r)) r = to->GetSurfaceLevel(0, &dst);
  if (!Failed(r)) r = dev->CopyRects(src, nullptr, 0, dst, nullptr);
  if (dst != nullptr) dst->Release();
  if (src != nullptr) src->Release();
  return r;
}

// The 2D quads' vertex format. Begin2DBlend sets its own format straight on
// the device, so the quads do too rather than trusting a cached key.
void SetVertexFormat(uint32_t fvf) {
  // Does nothing when there is no device.
  if (gfx::Device* dev = GetDevice()) dev->SetVertexShader(fvf);
}

// One pixel of a supported format widened to blue, green, red.
void WidenPixel(const uint8_t* p, int format, uint8_t bgr[3]) {
  // 32-bit pixels are stored blue, green, red, alpha in memory, so the first three bytes are
  // already in order and alpha is dropped.
  if (IsFormat32(format)) {
    bgr[0] = p[0];
    bgr[1] = p[1];
    bgr[2] = p[2];
    return;
  }
  // 16-bit pixels are read as a little-endian word from two bytes, so the source need not be
  // aligned.
  const uint32_t w = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
  switch (format) {
    case gfx::FMT_R5G6B5:
      // Each field is scaled to 0..255 with integer division: a 5-bit 31 gives 255, 16 gives 131;
      // a 6-bit 32 gives 129.
      bgr[0] = static_cast<uint8_t>((w & 31) * 255 / 31);
      bgr[1] = static_cast<uint8_t>(((w >> 5) & 63) * 255 / 63);
      bgr[2] = static_cast<uint8_t>(((w >> 11) & 31) * 255 / 31);
      break;
    case gfx::FMT_X1R5G5B5:
    case gfx::FMT_A1R5G5B5:
      bgr[0] = static_cast<uint8_t>((w & 31) * 255 / 31);
      bgr[1] = static_cast<uint8_t>(((w >> 5) & 31) * 255 / 31);
      bgr[2] = static_cast<uint8_t>(((w >> 10) & 31) * 255 / 31);
      break;
    default:  // A4R4G4B4
      // Multiplying a 4-bit field by 17 maps 15 to 255 and 8 to 136 exactly; every 16-bit format
      // not named above falls to this layout.
      bgr[0] = static_cast<uint8_t>((w & 15) * 17);
      bgr[1] = static_cast<uint8_t>(((w >> 4) & 15) * 17);
      bgr[2] = static_cast<uint8_t>(((w >> 8) & 15) * 17);
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------- object

Texture::Texture() {
  // Only the start of a log line is written here; the factory appends the name and size, and
  // Complete or an error message ends the line.
  g_textures.PushFront(this);
  LogPrintf("○ CreateTexture / ID [0x%08X] / ", ObjectId(this));
}

Texture::~Texture() {
  if (texture_ != nullptr) texture_->Release();
  if (backup_ != nullptr) backup_->Release();
  texture_ = nullptr;
  backup_ = nullptr;
  // countedBytes_ is nonzero only after Complete, so a texture that never completed takes nothing
  // off the tally.
  if (countedBytes_ != 0) AddVideoMemory(-countedBytes_);
  LogPrintf("● ReleaseTexture / ID [0x%08X] / [VRAM %.3lfMB]\n", ObjectId(this),
            static_cast<double>(GetVideoMemory()) * kBytesToMB);
}

// backup_ lives in system memory and is kept; render-target textures lose texture_ here too, along
// with whatever was drawn into them.
void Texture::OnLost() {
  if (deviceOnly_) return;  // the device keeps it
  if (texture_ != nullptr) {
    texture_->Release();
    texture_ = nullptr;
  }
}

void Texture::OnRestore() {
  // A texture whose creation never completed has nothing to rebuild, and one
  // the device kept needs no rebuilding.
  if (!valid_ || deviceOnly_) return;
  gfx::Device* dev = GetDevice();
  if (dev == nullptr) return;
  if (texture_ != nullptr) {
    texture_->Release();
    texture_ = nullptr;
  }
  // Render targets are rebuilt with render-target usage; the size and format are the ones
  // FitVideoMemory or FinishBlank settled on.
  const uint32_t usage = renderTarget_ ? static_cast<uint32_t>(gfx::USAGE_RENDERTARGET) : 0u;
  gfx::Result r =
      dev->CreateTexture(static_cast<uint32_t>(textureWidth_), static_cast<uint32_t>(textureHeight_),
                         1, usage, static_cast<gfx::Format>(format_), gfx::POOL_DEFAULT, &texture_);
  // A failed rebuild leaves the texture invalid and no longer a render target, so draw calls and
  // SetAsRenderTarget return 0 and later restores skip it.
  if (Failed(r) || texture_ == nullptr) {
    if (texture_ != nullptr) texture_->Release();
    texture_ = nullptr;
    valid_ = 0;
    renderTarget_ = 0;
    LogPrintf("テクスチャの復帰に失敗 [%s]\n", ErrorText(r));
    return;
  }
  // Ordinary textures get their pixels back from backup_; render targets are not uploaded, since
  // their pixels come from drawing.
  if (!renderTarget_) Update();
}

// Any earlier backup is released and deviceOnly_ cleared first, so calling this twice leaves one
// backup. Returns 0 without a device or with a zero or negative texture size.
int Texture::CreateBackup() {
  if (backup_ != nullptr) {
    backup_->Release();
    backup_ = nullptr;
  }
  deviceOnly_ = false;
  gfx::Device* dev = GetDevice();
  if (dev == nullptr || textureWidth_ <= 0 || textureHeight_ <= 0) return 0;
  // When the device keeps textures through a reset, no second copy is made; deviceOnly_ then makes
  // OnLost and OnRestore leave texture_ alone and GetMemorySize count one copy.
  if (texture_ != nullptr && GetDeviceCapsCached().keepsTexturesWhenLost != 0) {
    deviceOnly_ = true;
    return 1;
  }
  // The backup has one level and the texture's exact size and format, so UploadTexture can copy it
  // whole.
  gfx::Result r =
      dev->CreateTexture(static_cast<uint32_t>(textureWidth_), static_cast<uint32_t>(textureHeight_),
                         1, 0, static_cast<gfx::Format>(format_), gfx::POOL_SYSTEMMEM, &backup_);
  if (Failed(r) || backup_ == nullptr) {
    if (backup_ != nullptr) backup_->Release();
    backup_ = nullptr;
    return 0;
  }
  return 1;
}

// Returns null on success, otherwise a message for the caller to log.
const char* Texture::CopyFromSurface(gfx::Surface* surface) {
  gfx::Texture* pixels = Pixels();
  if (pixels == nullptr) return "テクスチャが不正です";
  if (surface == nullptr) return "サーフェイスが不正です";
  const char* message = nullptr;
  gfx::LockedRect dstLock{};
  // Every pixel is written: the old ones need not be read.
  if (Failed(pixels->LockRect(0, &dstLock, nullptr, gfx::LOCK_DISCARD))) return "テクスチャサーフェイスのロックに失敗";
  gfx::LockedRect srcLock{};
  if (Failed(surface->LockRect(&srcLock, nullptr, 0))) {
    pixels->UnlockRect(0);
    return "サーフェイスのロックに失敗";
  }
  // The whole surface is stretched onto the whole texture, so an image halved by FitVideoMemory,
  // e.g. 1024x512 into 512x256, is scaled down rather than cropped.
  const gfx::SurfaceDesc sd = surface->GetDesc();
  PixelBlock dst{dstLock.bits, dstLock.pitch, textureWidth_, textureHeight_};
  PixelBlock src{srcLock.bits, srcLock.pitch, static_cast<int>(sd.width), static_cast<int>(sd.height)};
  if (!StretchPixelRect(&dst, &src, static_cast<uint32_t>(format_), nullptr))
    message = "サーフェイスの転送に失敗";
  // Both locks are released and Update runs even when the transfer failed.
  surface->UnlockRect();
  pixels->UnlockRect(0);
  Update();
  return message;
}

int Texture::SetAsRenderTarget() {
  // Only textures made with render-target usage and currently holding texture_ can be set; a lost
  // or invalid one returns 0.
  if (!renderTarget_ || texture_ == nullptr) return 0;
  gfx::Device* dev = GetDevice();
  if (dev == nullptr) return 0;
  gfx::Surface* level = nullptr;
  gfx::Result r = texture_->GetSurfaceLevel(0, &level);
  // The target is set with a null depth buffer; the level reference taken here is released whether
  // setting succeeded or not.
  if (!Failed(r)) r = dev->SetRenderTarget(level, nullptr);
  if (level != nullptr) level->Release();
  if (Failed(r)) {
    LogPrintf("  エラー : レンダリングターゲットに設定できませんでした [%s]\n", ErrorText(r));
    return 0;
  }
  return 1;
}

int Texture::Lock(void** bits, int* pitch) {
  gfx::Texture* pixels = Pixels();
  // An invalid texture or one without pixels gets no lock; the previous locked_ value is returned
  // unchanged.
  if (!valid_ || pixels == nullptr) return locked_;
  gfx::LockedRect lr{};
  // Either output pointer may be null; nothing is uploaded on unlock, so changes reach texture_
  // only through a later Update.
  locked_ = Failed(pixels->LockRect(0, &lr, nullptr, 0)) ? 0 : 1;
  if (locked_) {
    if (bits != nullptr) *bits = lr.bits;
    if (pitch != nullptr) *pitch = lr.pitch;
  }
  return locked_;
}

void Texture::Unlock() {
  // locked_ is cleared in every case, so Unlock after a failed Lock does nothing more.
  if (locked_ && Pixels() != nullptr) Pixels()->UnlockRect(0);
  locked_ = 0;
}

void Texture::Update() {
  // No upload happens when texture_ is lost or when there is no backup because the device keeps
  // the texture.
  if (texture_ == nullptr || backup_ == nullptr) return;
  gfx::Result r = UploadTexture(backup_, texture_);
  if (Failed(r)) LogPrintf("テクスチャの更新に失敗 [%s]\n", ErrorText(r));
}

// which: a DeviceCopyRoute (0 texture -> render target, 1 render target ->
// texture, 2 back buffer -> texture).
void Texture::CopyRectDevice(int which, int x, int y, int left, int top, int right, int bottom) {
  // The level reference is taken only for the copy and released right after it; a lost texture
  // copies nothing.
  if (!valid_ || texture_ == nullptr || GetDevice() == nullptr) return;
  gfx::Surface* level = nullptr;
  if (Failed(texture_->GetSurfaceLevel(0, &level)) || level == nullptr) return;
  CopyDeviceRect(level, which, x, y, left, top, right, bottom);
  level->Release();
}

void Texture::CopyToRenderTarget(int x, int y, int left, int top, int right, int bottom) {
  CopyRectDevice(COPY_TO_RENDER_TARGET, x, y, left, top, right, bottom);
}
void Texture::CopyFromRenderTarget(int x, int y, int left, int top, int right, int bottom) {
  CopyRectDevice(COPY_FROM_RENDER_TARGET, x, y, left, top, right, bottom);
}
void Texture::CopyFromBackBuffer(int x, int y, int left, int top, int right, int bottom) {
  CopyRectDevice(COPY_FROM_BACK_BUFFER, x, y, left, top, right, bottom);
}

void Texture::CopyFromSurfaceRect(int x, int y, int left, int top, int right, int bottom,
                                  Surface* surface) {
  gfx::Texture* pixels = Pixels();
  // Both sides are locked directly, so the surface's format must equal format_: no conversion is
  // done.
  if (!valid_ || pixels == nullptr || surface == nullptr) return;
  gfx::Surface* s = surface->GetD3DSurface();
  if (s == nullptr || surface->GetFormat() != format_) return;
  gfx::Rect rect{};
  gfx::Point point{};
  // ClipRectCopy trims the source rectangle and destination point to both sizes and returns false
  // when nothing is left to copy.
  if (!ClipRectCopy(x, y, left, top, right, bottom, textureWidth_, textureHeight_,
                    surface->GetWidth(), surface->GetHeight(), &rect, &point))
    return;
  gfx::LockedRect dstLock{};
  if (Failed(pixels->LockRect(0, &dstLock, nullptr, 0))) return;
  gfx::LockedRect srcLock{};
  if (Failed(s->LockRect(&srcLock, nullptr, 0))) {
    pixels->UnlockRect(0);
    return;
  }
  PixelBlock dst{dstLock.bits, dstLock.pitch, textureWidth_, textureHeight_};
  PixelBlock src{srcLock.bits, srcLock.pitch, surface->GetWidth(), surface->GetHeight()};
  // After the copy both locks are released and Update pushes the changed backup to the video
  // texture.
  CopyPixelRect(&dst, point, &src, rect, static_cast<uint32_t>(format_), nullptr);
  s->UnlockRect();
  pixels->UnlockRect(0);
  Update();
}

// ---------------------------------------------------------------- 2D quads

void Texture::BuildQuad(const float xy[8], float z, float srcL, float srcT, float srcR, float srcB,
                        Color32 color, Vertex2DTex out[4]) const {
  // The source rectangle is pulled in by the texel inset on each side and divided by width_ and
  // height_, the image size rather than the possibly halved texture size, so source rectangles
  // stay in image pixels. With width_ 256, inset 0 and src 0..128, u runs 0 to 0.5.
  const float t = GetTexelInset();
  const float u0 = (srcL + t) * invWidth_;
  const float u1 = (srcR - t) * invWidth_;
  const float v0 = (srcT + t) * invHeight_;
  const float v1 = (srcB - t) * invHeight_;
  // Corners go top-left, top-right, bottom-right, bottom-left, matching the xy order all callers
  // build and the triangle fan's order.
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v0, v0, v1, v1};
  const float offset = GetPixelOffset();
  // z is scaled by 1/65536, so z 32768 becomes depth 0.5; rhw 1 marks already transformed screen
  // positions.
  const float zz = z * (1.0f / 65536.0f);
  for (int i = 0; i < 4; ++i) {
    out[i].x = xy[2 * i] + offset;
    out[i].y = xy[2 * i + 1] + offset;
    out[i].z = zz;
    out[i].rhw = 1.0f;
    out[i].color = color;
    out[i].u = us[i];
    out[i].v = vs[i];
  }
}

int Texture::DrawVertices(const float xy[8], float z, float srcL, float srcT, float srcR,
                          float srcB, Color32 color, int blend) {
  // valid_ is checked by the callers; this draws whatever texture_ holds.
  gfx::Device* dev = GetDevice();
  if (dev == nullptr) return 0;
  Vertex2DTex v[4];
  BuildQuad(xy, z, srcL, srcT, srcR, srcB, color, v);
  SetTextureCached(texture_, 0);
  // Blend 3 is drawn inside Begin2DBlend and End2DBlend with blend mode 2 set after the format;
  // every other value goes straight to SetBlendMode.
  if (blend == 3) {
    Begin2DBlend(3);
    SetVertexFormat(kFvf2DTex);
    SetBlendMode(2);
    dev->DrawPrimitiveUP(gfx::PT_TRIANGLEFAN, 2, v, sizeof(Vertex2DTex));
    End2DBlend();
  } else {
    SetVertexFormat(kFvf2DTex);
    SetBlendMode(blend);
    dev->DrawPrimitiveUP(gfx::PT_TRIANGLEFAN, 2, v, sizeof(Vertex2DTex));
  }
  // One quad is always two triangles, added to the polygon count and returned.
  AddPolygonCount(2);
  return 2;
}

int Texture::DrawRectF(const RectF& dst, float z, const RectF& src, Color32 color, int blend) {
  if (!valid_) return 0;
  const float xy[8] = {dst.Left(), dst.Top(), dst.Right(), dst.Top(),
                       dst.Right(), dst.Bottom(), dst.Left(), dst.Bottom()};
  return DrawVertices(xy, z, src.Left(), src.Top(), src.Right(), src.Bottom(), color, blend);
}

int Texture::Draw(const RectI& dst, float z, const RectI& src, Color32 color, int blend) {
  if (!valid_) return 0;
  // The integer rectangle's right and bottom are used as the far edges themselves.
  const float l = static_cast<float>(dst.left), t = static_cast<float>(dst.top);
  const float r = static_cast<float>(dst.right), b = static_cast<float>(dst.bottom);
  const float xy[8] = {l, t, r, t, r, b, l, b};
  return DrawVertices(xy, z, static_cast<float>(src.left), static_cast<float>(src.top),
                      static_cast<float>(src.right), static_cast<float>(src.bottom), color, blend);
}

namespace {
// The four corners of (l, t, r, b) turned about the rectangle's centre.
void RotatedCorners(float l, float t, float r, float b, Angle16 angle, float xy[8]) {
  // Each corner's offset from the centre goes through Rotate2D and is added back, e.g. the
  // rectangle 0,0,10,20 turns about 5,10.
  const float cx = (l + r) * 0.5f;
  const float cy = (t + b) * 0.5f;
  const float corners[8] = {l, t, r, t, r, b, l, b};
  for (int i = 0; i < 4; ++i) {
    float dx = corners[2 * i] - cx;
    float dy = corners[2 * i + 1] - cy;
    Rotate2D(&dx, &dy, angle);
    xy[2 * i] = cx + dx;
    xy[2 * i + 1] = cy + dy;
  }
}
}  // namespace

int Texture::DrawRotateRectF(const RectF& dst, float z, const RectF& src, Angle16 angle,
                             Color32 color, int blend) {
  if (!valid_) return 0;
  float xy[8];
  RotatedCorners(dst.Left(), dst.Top(), dst.Right(), dst.Bottom(), angle, xy);
  return DrawVertices(xy, z, src.Left(), src.Top(), src.Right(), src.Bottom(), color, blend);
}

int Texture::DrawRotate(const RectI& dst, float z, const RectI& src, Angle16 angle, Color32 color,
                        int blend) {
  if (!valid_) return 0;
  float xy[8];
  RotatedCorners(static_cast<float>(dst.left), static_cast<float>(dst.top),
                 static_cast<float>(dst.right), static_cast<float>(dst.bottom), angle, xy);
  return DrawVertices(xy, z, static_cast<float>(src.left), static_cast<float>(src.top),
                      static_cast<float>(src.right), static_cast<float>(src.bottom), color, blend);
}

int Texture::DrawQuadF(const PointF points[4], float z, const RectF& src, Color32 color,
                       int blend) {
  if (!valid_) return 0;
  float xy[8];
  // The points must already be in fan order around the quad; they are used as given.
  for (int i = 0; i < 4; ++i) {
    xy[2 * i] = points[i].X();
    xy[2 * i + 1] = points[i].Y();
  }
  return DrawVertices(xy, z, src.Left(), src.Top(), src.Right(), src.Bottom(), color, blend);
}

int Texture::DrawQuad(const PointI points[4], float z, const RectI& src, Color32 color, int blend) {
  if (!valid_) return 0;
  float xy[8];
  for (int i = 0; i < 4; ++i) {
    xy[2 * i] = static_cast<float>(points[i].x);
    xy[2 * i + 1] = static_cast<float>(points[i].y);
  }
  return DrawVertices(xy, z, static_cast<float>(src.left), static_cast<float>(src.top),
                      static_cast<float>(src.right), static_cast<float>(src.bottom), color, blend);
}

// ---------------------------------------------------------------- memory, fill, BMP

int Texture::GetMemorySize() const {
  // Counts the video texture plus the backup unless deviceOnly_. E.g. 256x256 A8R8G8B8 with a
  // backup: 65536 * 4 * 2 = 524288 bytes; formats neither 32 nor 16 bit count one byte a pixel.
  const int pixels = textureWidth_ * textureHeight_;
  const int copies = deviceOnly_ ? 1 : 2;
  if (IsFormat32(format_)) return pixels * 4 * copies;
  if (IsFormat16(format_)) return pixels * 2 * copies;
  return pixels * copies;
}

void Texture::Fill(Color32 color) {
  void* bits = nullptr;
  int pitch = 0;
  // Unlock runs even when locking failed, so locked_ ends cleared on every path.
  if (!valid_ || !Lock(&bits, &pitch) || bits == nullptr) {
    Unlock();
    return;
  }
  // The colour's top byte is ignored; red, green and blue are taken from the low three bytes.
  const uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
  auto* base = static_cast<uint8_t*>(bits);
  // pitch times height covers each row's padding too, so padding bytes are filled as well.
  const size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(textureHeight_);
  // When the three channels match, every byte, padding and alpha included, is set to that one
  // value.
  if (r == g && g == b) {
    std::memset(base, static_cast<int>(r), bytes);
  } else if (IsFormat32(format_)) {
    // 32-bit fills are always fully opaque whatever the colour's top byte says.
    const uint32_t value = 0xFF000000u | (r << 16) | (g << 8) | b;
    for (size_t i = 0; i + 4 <= bytes; i += 4) std::memcpy(base + i, &value, 4);
  } else {
    uint16_t value = 0;
    switch (format_) {
      case gfx::FMT_R5G6B5:
        // Channels are cut down by division: 255, 255, 255 gives 31, 63, 31, i.e. 0xFFFF.
        value = static_cast<uint16_t>(((r / 8) << 11) | ((g / 4) << 5) | (b / 8));
        break;
      case gfx::FMT_X1R5G5B5:
      case gfx::FMT_A1R5G5B5:
        // The top bit is set, which is opaque for A1R5G5B5.
        value = static_cast<uint16_t>(0x8000u | ((r / 8) << 10) | ((g / 8) << 5) | (b / 8));
        break;
      case gfx::FMT_A4R4G4B4:
      case gfx::FMT_X4R4G4B4:
        // The alpha nibble is set to 15, fully opaque.
        value = static_cast<uint16_t>(0xF000u | ((r / 16) << 8) | ((g / 16) << 4) | (b / 16));
        break;
      default:
        // Any other format is filled with zero.
        value = 0;
        break;
    }
    for (size_t i = 0; i + 2 <= bytes; i += 2) std::memcpy(base + i, &value, 2);
  }
  Unlock();
}

int Texture::SaveBMP(const char* path) {
  if (!valid_ || path == nullptr) return 0;
  // Only the formats whose pixels can be widened are written.
  if (!IsFormat32(format_) && !IsFormat16(format_)) return 0;
  void* bits = nullptr;
  int pitch = 0;
  if (!Lock(&bits, &pitch) || bits == nullptr) {
    Unlock();
    return 0;
  }
  const int w = textureWidth_, h = textureHeight_;
  // Each 24-bit row takes BmpRowBytes24(w) bytes; the buffer starts zeroed, so any row padding
  // stays zero.
  const size_t rowBytes = static_cast<size_t>(BmpRowBytes24(w));
  std::vector<uint8_t> bmp(kBmpHeaderBytes + rowBytes * static_cast<size_t>(h), 0);
  WriteBmpHeader24(bmp.data(), w, h);
  const int bpp = IsFormat32(format_) ? 4 : 2;
  // Bottom-up rows: the last row of the texture comes first.
  for (int y = h - 1; y >= 0; --y) {
    const uint8_t* src = static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * pitch;
    uint8_t* row = bmp.data() + kBmpHeaderBytes + rowBytes * static_cast<size_t>(h - 1 - y);
    // Pixels are widened to blue, green, red three bytes apart, the order a 24-bit BMP keeps.
    for (int x = 0; x < w; ++x) WidenPixel(src + x * bpp, format_, row + x * 3);
  }
  // The lock is released before the file is written.
  Unlock();
  // Written whole as every save is: a failure keeps what was at the name.
  return platform::ReplaceFile(path, bmp.data(), bmp.size()) ? 1 : 0;
}

// ---------------------------------------------------------------- factories

// Video-memory fit. Returns 1 with texture_ made, 0 when the size halved down
// to nothing, -1 when the device refused to create the texture (logged).
int Texture::FitVideoMemory(ProgressCallback progress) {
  gfx::Device* dev = GetDevice();
  if (dev == nullptr) return -1;
  // Each pass tries the current size; the loop ends when either side has halved to zero.
  while (textureWidth_ > 0 && textureHeight_ > 0) {
    gfx::Texture* t = nullptr;
    gfx::Result r = dev->CreateTexture(static_cast<uint32_t>(textureWidth_),
                                       static_cast<uint32_t>(textureHeight_), 1, 0,
                                       static_cast<gfx::Format>(format_), gfx::POOL_DEFAULT, &t);
    // A device refusal stops at once with -1 rather than trying a smaller size.
    if (Failed(r) || t == nullptr) {
      if (t != nullptr) t->Release();
      texture_ = nullptr;
      LogPrintf("エラー : テクスチャ生成に失敗 [%s]\n", ErrorText(r));
      return -1;
    }
    gfx::SurfaceDesc desc{};
    t->GetLevelDesc(0, &desc);
    // The size the device actually made replaces the requested one, so later steps and the memory
    // counts use it.
    textureWidth_ = static_cast<int>(desc.width);
    textureHeight_ = static_cast<int>(desc.height);
    uint64_t estimate = 0;
    const uint64_t pixels = static_cast<uint64_t>(desc.width) * desc.height;
    if (IsFormat32(format_)) {
      // Estimates add 10%: 512x512 at 4 bytes is 1048576, estimated 1153433, which fits with 2 MB
      // free but not with 1. Other formats estimate 0 and fit whenever at least 1 MB is free.
      estimate = static_cast<uint64_t>(static_cast<double>(pixels * 4) * 1.1);
    } else if (IsFormat16(format_)) {
      estimate = static_cast<uint64_t>(static_cast<double>(pixels * 2) * 1.1);
    }
    const uint64_t freeBytes = static_cast<uint64_t>(GetFreeVideoMemoryMB()) * 1048576u;
    if (estimate < freeBytes) {
      texture_ = t;
      return 1;
    }
    // Halving starts from the device's size, e.g. 1000x600 becomes 500x300; the texture just made
    // is released before the next try.
    textureWidth_ >>= 1;
    textureHeight_ >>= 1;
    t->Release();
    Progress(progress);
  }
  return 0;
}

// Marks a finished texture valid, counts its video memory and logs.
void Texture::Complete(ProgressCallback progress) {
  valid_ = 1;
  // One copy in the texture's own format is counted, the same amount the destructor takes off;
  // GetMemorySize in the log also counts the backup.
  countedBytes_ = static_cast<int>(BytesPerPixel(static_cast<uint32_t>(format_))) * textureHeight_ *
                  textureWidth_;
  AddVideoMemory(countedBytes_);
  LogPrintf("[%s] / [%dx%d] / %u KByteUse / Complete! [VRAM %.3lfMB]\n",
            FormatName(static_cast<uint32_t>(format_), nullptr), textureWidth_, textureHeight_,
            static_cast<unsigned>((static_cast<size_t>(GetMemorySize()) + sizeof(Texture)) / 1024),
            static_cast<double>(GetVideoMemory()) * kBytesToMB);
  Progress(progress);
  // The inverses use the image size; a zero size leaves them 0 instead of dividing by zero.
  invWidth_ = width_ != 0 ? 1.0f / static_cast<float>(width_) : 0.0f;
  invHeight_ = height_ != 0 ? 1.0f / static_cast<float>(height_) : 0.0f;
}

// The factory steps live here and set Texture's fields directly; each returns or leaves behind a
// texture whose valid_ tells success.
struct TextureFactory {
  // Image surface of the loaded image in the texture's format, filled from the
  // loader; null on failure (logged). The pack road locks the surface and
  // expands the entry into it as separate steps (a failed expansion is logged
  // and the texture goes on); the file road loads the file into the surface
  // in one step, without progress calls inside it, and stops when that fails.
  static gfx::Surface* FillImageSurface(Texture* tex, ImageLoader* loader, int w, int h, bool fromFile,
                                        ProgressCallback progress) {
    gfx::Device* dev = GetDevice();
    gfx::Surface* surface = nullptr;
    // Without a device, creation counts as failed with E_FAIL_.
    gfx::Result r = dev != nullptr
                        ? dev->CreateImageSurface(static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                                  static_cast<gfx::Format>(tex->format_), &surface)
                        : gfx::E_FAIL_;
    if (Failed(r) || surface == nullptr) {
      if (surface != nullptr) surface->Release();
      if (fromFile)
        LogPrintf("エラー : テンポラリサーフェイスの生成に失敗\n");
      else
        LogPrintf("エラー : テンポラリサーフェイスの生成に失敗 [%s]\n", ErrorText(r));
      return nullptr;
    }
    Progress(progress);
    gfx::LockedRect lr{};
    const bool locked = !Failed(surface->LockRect(&lr, nullptr, 0));
    if (fromFile) {
      const bool loaded =
          locked && loader->CopyToSurface(lr.bits, lr.pitch, static_cast<uint32_t>(tex->format_), nullptr);
      if (locked) surface->UnlockRect();
      if (!loaded) {
        LogPrintf("エラー : ファイル読み込みに失敗\n");
        surface->Release();
        return nullptr;
      }
      Progress(progress);
      return surface;
    }
    if (!locked) {
      LogPrintf("エラー : サーフェイスのロックに失敗\n");
      surface->Release();
      return nullptr;
    }
    Progress(progress);
    // The pack road passes progress into the expansion and only logs a failure, so the texture
    // still completes with whatever the surface holds.
    if (!loader->CopyToSurface(lr.bits, lr.pitch, static_cast<uint32_t>(tex->format_), progress))
      LogPrintf("エラー : サーフェイスへのデータ展開に失敗\n");
    surface->UnlockRect();
    Progress(progress);
    return surface;
  }

  // Steps shared by the pack and file roads once the image surface is filled.
  // Without a surface (a device that shows no pixels) the texture gets its
  // backup and completes with its contents undefined.
  static void Finish(Texture* tex, gfx::Surface* surface, ProgressCallback progress) {
    // A failed backup leaves valid_ at 0, so the texture draws nothing and nothing is added to the
    // tally.
    if (!tex->CreateBackup()) {
      LogPrintf("エラー : バックアップ用テクスチャの生成に失敗\n");
      return;
    }
    Progress(progress);
    if (surface == nullptr) {
      tex->Complete(progress);
      return;
    }
    // A failed copy is logged and the texture stays invalid.
    if (const char* message = tex->CopyFromSurface(surface)) {
      LogPrintf("エラー : %s\n", message);
      return;
    }
    tex->Complete(progress);
  }

  static Texture* FromPack(const char* packPath, const char* name, int alpha,
                           ProgressCallback progress) {
    auto* tex = new Texture();
    LogPrintf("\"%s\" ( \"%s\" ) / ", name != nullptr ? name : "", packPath != nullptr ? packPath : "");
    EnterProgramFolder();
    ImageLoader* loader = CreateImageLoader();
    gfx::Surface* surface = nullptr;
    // The do/while(false) lets each failure break to one exit, where the surface and loader are
    // released.
    do {
      if (loader == nullptr) {
        LogPrintf("エラー : %s\n", kMsgOutOfMemory);
        break;
      }
      // Pictures nobody can see are not decoded: the texture only needs the
      // image's size and its format.
      const bool decode = DeviceShowsPixels() != 0;
      // The loader returns null on success and a message on failure.
      if (const char* message = decode ? loader->LoadFromPack(packPath, name, progress)
                                       : loader->LoadSizeFromPack(packPath, name, progress)) {
        LogPrintf("エラー : %s\n", message);
        break;
      }
      int w = 0, h = 0;
      loader->GetSize(&w, &h);
      LogPrintf("(%d x %d) / ", w, h);
      Progress(progress);
      // Format is chosen by the alpha flag before any device texture is made.
      tex->format_ = static_cast<int>(alpha ? GetTextureFormatAlpha() : GetTextureFormatNormal());
      tex->width_ = tex->textureWidth_ = w;
      tex->height_ = tex->textureHeight_ = h;
      // Only a device refusal stops here; a size halved to zero goes on, and CreateBackup then
      // fails in Finish because the texture size is zero.
      if (tex->FitVideoMemory(progress) < 0) break;
      // Without decoding there are no pixels to copy, so the texture completes with undefined
      // contents.
      if (!decode) {
        Finish(tex, nullptr, progress);
        break;
      }
      surface = FillImageSurface(tex, loader, w, h, false, progress);
      if (surface == nullptr) break;
      Finish(tex, surface, progress);
    } while (false);
    if (surface != nullptr) surface->Release();
    if (loader != nullptr) loader->Release();
    return tex;
  }

  static Texture* FromFile(const char* path, Color32 colorKey, int alpha,
                           ProgressCallback progress) {
    auto* tex = new Texture();
    LogPrintf("%s / ", path != nullptr ? path : "");
    EnterProgramFolder();
    ImageLoader* loader = CreateImageLoader();
    gfx::Surface* surface = nullptr;
    do {
      // Reading the image's information calls no progress.
      if (loader == nullptr || path == nullptr || loader->LoadFromFile(path, nullptr) != nullptr) {
        LogPrintf("エラー : ファイルが見つかりません\n");
        break;
      }
      int w = 0, h = 0;
      loader->GetSize(&w, &h);
      // The key is compared against each whole 4-byte pixel, alpha included; a key of 0 turns
      // keying off.
      if (colorKey != 0) {
        // The colour key turns matching pixels into transparent black. The
        // buffer belongs to our own loader and is only read by it afterwards.
        const uint8_t* pixels = nullptr;
        int pitch = 0;
        loader->GetPixels(&pixels, &pitch);
        auto* p = const_cast<uint8_t*>(pixels);
        for (int y = 0; p != nullptr && y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            uint8_t* px = p + static_cast<size_t>(y) * pitch + x * 4;
            uint32_t v;
            std::memcpy(&v, px, 4);
            if (v == colorKey) std::memset(px, 0, 4);
          }
        }
      }
      tex->format_ = static_cast<int>(alpha ? GetTextureFormatAlpha() : GetTextureFormatNormal());
      tex->width_ = tex->textureWidth_ = w;
      tex->height_ = tex->textureHeight_ = h;
      Progress(progress);
      surface = FillImageSurface(tex, loader, w, h, true, progress);
      if (surface == nullptr) break;
      // The size is checked only after the surface is filled, so an empty image still reaches
      // FillImageSurface first.
      if (tex->width_ <= 0 || tex->height_ <= 0) {
        LogPrintf("エラー : ビデオメモリが足りないようです\n");
        break;
      }
      const int fit = tex->FitVideoMemory(progress);
      if (fit < 0) break;
      // Unlike the pack road, a size halved to nothing is logged and stops here.
      if (fit == 0) {
        LogPrintf("エラー : ビデオメモリが足りないようです\n");
        break;
      }
      Finish(tex, surface, progress);
    } while (false);
    if (surface != nullptr) surface->Release();
    if (loader != nullptr) loader->Release();
    return tex;
  }

  // The end of the blank, screen and render-target factories: texture_ made.
  static void FinishBlank(Texture* tex, ProgressCallback progress) {
    gfx::SurfaceDesc desc{};
    // The device's level size and format replace the requested ones before the backup is made.
    tex->texture_->GetLevelDesc(0, &desc);
    tex->textureWidth_ = static_cast<int>(desc.width);
    tex->textureHeight_ = static_cast<int>(desc.height);
    tex->format_ = static_cast<int>(desc.format);
    if (!tex->CreateBackup()) {
      LogPrintf("エラー : バックアップ用テクスチャの生成に失敗\n");
      return;
    }
    Progress(progress);
    tex->Complete(progress);
  }

  static Texture* Blank(int width, int height, int alpha, ProgressCallback progress) {
    auto* tex = new Texture();
    tex->format_ = static_cast<int>(alpha ? GetTextureFormatAlpha() : GetTextureFormatNormal());
    tex->width_ = tex->textureWidth_ = width;
    tex->height_ = tex->textureHeight_ = height;
    // A zero or negative size is logged as a memory shortage and the invalid texture returned.
    if (width <= 0 || height <= 0) {
      LogPrintf("エラー : ビデオメモリが足りないようです\n");
      return tex;
    }
    // A refusal was already logged inside FitVideoMemory; only the halved-to-nothing case is
    // logged here.
    const int fit = tex->FitVideoMemory(progress);
    if (fit == 0) LogPrintf("エラー : ビデオメモリが足りないようです\n");
    if (fit <= 0) return tex;
    FinishBlank(tex, progress);
    return tex;
  }

  static Texture* OneAttempt(int width, int height, uint32_t usage, uint32_t format,
                             ProgressCallback progress) {
    // One creation at the exact size in the default pool, with no halving to fit memory.
    auto* tex = new Texture();
    tex->format_ = static_cast<int>(format);
    tex->width_ = tex->textureWidth_ = width;
    tex->height_ = tex->textureHeight_ = height;
    gfx::Device* dev = GetDevice();
    gfx::Result r = gfx::E_INVALIDARG_;
    if (dev != nullptr && width > 0 && height > 0)
      r = dev->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, usage,
                             static_cast<gfx::Format>(format), gfx::POOL_DEFAULT, &tex->texture_);
    if (Failed(r) || tex->texture_ == nullptr) {
      if (tex->texture_ != nullptr) tex->texture_->Release();
      tex->texture_ = nullptr;
      LogPrintf("エラー : テクスチャ生成に失敗 [%s]\n", ErrorText(r));
      return tex;
    }
    // The flag is set before FinishBlank so the texture counts as a render target from completion
    // on.
    if (usage & gfx::USAGE_RENDERTARGET) tex->renderTarget_ = 1;
    FinishBlank(tex, progress);
    // A texture that failed to complete is not left marked as a render target.
    if (!tex->valid_) tex->renderTarget_ = 0;
    return tex;
  }
};

Texture* CreateTextureFromPack(const char* packPath, const char* name, int alpha,
                               ProgressCallback progress) {
  return TextureFactory::FromPack(packPath, name, alpha, progress);
}

Texture* CreateTextureFromFile(const char* path, Color32 colorKey, int alpha,
                               ProgressCallback progress) {
  return TextureFactory::FromFile(path, colorKey, alpha, progress);
}

Texture* CreateBlankTexture(int width, int height, int alpha, ProgressCallback progress) {
  return TextureFactory::Blank(width, height, alpha, progress);
}

Texture* CreateScreenTexture(int width, int height, ProgressCallback progress) {
  // Back-buffer format with no render-target usage, so the texture can be drawn and copied into
  // but not set as a target.
  return TextureFactory::OneAttempt(width, height, 0, static_cast<uint32_t>(GetBackBufferFormat()),
                                    progress);
}

Texture* CreateRenderTargetTexture(int width, int height, int alpha, ProgressCallback progress) {
  // With alpha the target is always A8R8G8B8; otherwise it takes the back-buffer format.
  const uint32_t format =
      alpha ? static_cast<uint32_t>(gfx::FMT_A8R8G8B8) : static_cast<uint32_t>(GetBackBufferFormat());
  return TextureFactory::OneAttempt(width, height, gfx::USAGE_RENDERTARGET, format, progress);
}

// ---------------------------------------------------------------- service

void InitializeTexture() {
  // The list is emptied and the loss handlers registered, so later resets reach every texture made
  // after this.
  g_textures.Clear();
  SetDeviceLossHandler(LOSS_TEXTURE, TextureOnLostAll, TextureOnRestoreAll);
}

void DestroyTexture() {
  LogPrintf("\n============================================== Destroy Texture\n");
  // Every texture is released before the loss handlers are removed.
  g_textures.ReleaseAll();
  SetDeviceLossHandler(LOSS_TEXTURE, nullptr, nullptr);
}

void TextureOnLostAll() {
  // Walks from the head, so the newest textures are handled first.
  for (RefObject* o = g_textures.Head(); o != nullptr; o = o->Next())
    static_cast<Texture*>(o)->OnLost();
}

void TextureOnRestoreAll() {
  for (RefObject* o = g_textures.Head(); o != nullptr; o = o->Next())
    static_cast<Texture*>(o)->OnRestore();
}

// A half-pixel shift added to every quad corner by BuildQuad so texels line up with screen pixels.
float GetPixelOffset() { return -0.5f; }

int GetTextureCount() { return g_textures.Count(); }

}  // namespace kiva
