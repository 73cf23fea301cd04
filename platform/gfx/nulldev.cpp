// The null graphics backend (see nulldev.h).
#include "platform/gfx/nulldev.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/cpuimage.h"
#include "platform/gfx/device_internal.h"

namespace platform::gfx {

namespace {

// ---------------------------------------------------------------- test-hook state

const DisplayMode kDefaultModes[] = {
    {640, 480, 60, FMT_X8R8G8B8},  {640, 480, 60, FMT_R5G6B5},
    {800, 600, 60, FMT_X8R8G8B8},  {800, 600, 60, FMT_R5G6B5},
    {1024, 768, 60, FMT_X8R8G8B8}, {1024, 768, 60, FMT_R5G6B5},
};
const DisplayMode kDefaultCurrentMode = {800, 600, 60, FMT_X8R8G8B8};

DisplayMode g_modes[kMaxNullDisplayModes];
uint32_t g_modeCount = 0;
DisplayMode g_currentMode = kDefaultCurrentMode;
bool g_modesSet = false;
uint32_t g_createFailMask = 0;
bool g_rasterise = true;

DrawRecord g_drawLog[kNullDrawLogCapacity];
uint64_t g_drawTotal = 0;

void UseDefaultModes() {
  g_modeCount = 0;
  for (const DisplayMode& m : kDefaultModes) g_modes[g_modeCount++] = m;
  g_currentMode = kDefaultCurrentMode;
  g_modesSet = true;
}

void EnsureModes() {
  if (!g_modesSet) UseDefaultModes();
}

void LogDraw(DrawKind kind, PrimitiveType type, uint32_t primCount, uint32_t handle) {
  g_drawLog[g_drawTotal % kNullDrawLogCapacity] = DrawRecord{kind, type, primCount, handle};
  ++g_drawTotal;
}

// ---------------------------------------------------------------- pixels

uint32_t BytesPerPixelOf(Format f) {
  // Returns the storage size of one pixel in bytes, and 0 for any format not listed. Callers treat
  // 0 as "no pixel layout": CreateImageSurface and CopyRects reject such formats. Depth formats
  // are sized here too, so depth surfaces get real storage that Clear can fill.
  switch (f) {
    case FMT_R8G8B8: return 3;
    case FMT_A8R8G8B8: case FMT_X8R8G8B8: case FMT_X8L8V8U8: case FMT_Q8W8V8U8:
    case FMT_V16U16: case FMT_W11V11U10: case FMT_D32: case FMT_D24S8:
    case FMT_D24X8: case FMT_D24X4S4:
      return 4;
    case FMT_R5G6B5: case FMT_X1R5G5B5: case FMT_A1R5G5B5: case FMT_A4R4G4B4:
    case FMT_A8R3G3B2: case FMT_X4R4G4B4: case FMT_A8P8: case FMT_A8L8:
    case FMT_V8U8: case FMT_L6V5U5: case FMT_D16_LOCKABLE: case FMT_D15S1: case FMT_D16:
      return 2;
    case FMT_R3G3B2: case FMT_A8: case FMT_P8: case FMT_L8: case FMT_A4L4:
      return 1;
    default:
      return 0;
  }
}

// Formats a texture of the null device can have.
bool IsTextureFormat(Format f) {
  // CanRead and CheckTextureFormat also go through this list, and Unpack has a case for each
  // entry, so every texture the device creates can be sampled.
  switch (f) {
    case FMT_A8R8G8B8: case FMT_X8R8G8B8: case FMT_R5G6B5: case FMT_X1R5G5B5:
    case FMT_A1R5G5B5: case FMT_A4R4G4B4: case FMT_X4R4G4B4: case FMT_A8:
    case FMT_L8: case FMT_A8L8: case FMT_A4L4:
      return true;
    default:
      return false;
  }
}

// A colour with each channel normalised to [0, 1], the form in which every pixel format is
// converted, combined and blended.
struct Rgba {
  float r, g, b, a;
};

// Maps an integer channel in [0, max] to [0, 1]. For example, 16 of a 5-bit channel gives 16/31,
// about 0.516.
float Chan(uint32_t v, uint32_t max) { return static_cast<float>(v) / static_cast<float>(max); }

// The inverse of Chan, rounded to nearest and clamped to [0, max]. For example, Quant(0.5, 31) is
// int(15.5 + 0.5), which is 16.
uint32_t Quant(float c, uint32_t max) {
  // Written as !(c > 0) so that NaN, like any negative value, gives 0 rather than reaching the
  // cast.
  if (!(c > 0.0f)) return 0;
  if (c >= 1.0f) return max;
  return static_cast<uint32_t>(c * static_cast<float>(max) + 0.5f);
}

// Splits a packed 32-bit colour with alpha in the top byte, then red, green and blue. For example,
// 0x80FF0000 gives r = 1, g = 0, b = 0, a = 128/255.
Rgba FromArgb(uint32_t c) {
  return Rgba{Chan((c >> 16) & 0xFF, 255), Chan((c >> 8) & 0xFF, 255), Chan(c & 0xFF, 255), Chan(c >> 24, 255)};
}

// The sampler reads exactly the texture formats, each of which Unpack decodes.
bool CanRead(Format f) {
  return IsTextureFormat(f);
}

// The formats Pack can encode. Formats that are texture-only, such as A8 or L8, are left out
// because Pack has no case for them and would write 0.
bool CanRenderTo(Format f) {
  switch (f) {
    case FMT_A8R8G8B8: case FMT_X8R8G8B8: case FMT_R5G6B5: case FMT_X1R5G5B5:
    case FMT_A1R5G5B5: case FMT_A4R4G4B4: case FMT_X4R4G4B4:
      return true;
    default:
      return false;
  }
}

// Reads one pixel in host byte order: 4 or 2 bytes, otherwise the first byte. memcpy keeps the
// read legal at any alignment.
uint32_t Load(const uint8_t* p, uint32_t bpp) {
  if (bpp == 4) { uint32_t v; std::memcpy(&v, p, 4); return v; }
  if (bpp == 2) { uint16_t v; std::memcpy(&v, p, 2); return v; }
  return p[0];
}

// Mirrors Load and truncates v to the pixel width, so only the low 16 or 8 bits reach 2- or 1-byte
// pixels.
void Store(uint8_t* p, uint32_t bpp, uint32_t v) {
  if (bpp == 4) { std::memcpy(p, &v, 4); return; }
  if (bpp == 2) { uint16_t s = static_cast<uint16_t>(v); std::memcpy(p, &s, 2); return; }
  p[0] = static_cast<uint8_t>(v);
}

// Decodes one pixel. Formats without an alpha field get alpha 1. A8 yields black carrying only
// alpha, and the luminance formats copy l into r, g and b. For example, R5G6B5 0xF800 gives (1, 0,
// 0, 1). Unknown formats give opaque black.
Rgba Unpack(Format f, uint32_t p) {
  switch (f) {
    case FMT_A8R8G8B8: return FromArgb(p);
    // Forcing the unused top byte to 0xFF keeps whatever sits there from acting as alpha.
    case FMT_X8R8G8B8: return FromArgb(p | 0xFF000000u);
    case FMT_R5G6B5: return Rgba{Chan(p >> 11, 31), Chan((p >> 5) & 63, 63), Chan(p & 31, 31), 1.0f};
    case FMT_X1R5G5B5: return Rgba{Chan((p >> 10) & 31, 31), Chan((p >> 5) & 31, 31), Chan(p & 31, 31), 1.0f};
    case FMT_A1R5G5B5:
      return Rgba{Chan((p >> 10) & 31, 31), Chan((p >> 5) & 31, 31), Chan(p & 31, 31), (p & 0x8000) ? 1.0f : 0.0f};
    case FMT_A4R4G4B4:
      return Rgba{Chan((p >> 8) & 15, 15), Chan((p >> 4) & 15, 15), Chan(p & 15, 15), Chan((p >> 12) & 15, 15)};
    case FMT_X4R4G4B4: return Rgba{Chan((p >> 8) & 15, 15), Chan((p >> 4) & 15, 15), Chan(p & 15, 15), 1.0f};
    case FMT_A8: return Rgba{0.0f, 0.0f, 0.0f, Chan(p & 0xFF, 255)};
    case FMT_L8: { float l = Chan(p & 0xFF, 255); return Rgba{l, l, l, 1.0f}; }
    case FMT_A8L8: { float l = Chan(p & 0xFF, 255); return Rgba{l, l, l, Chan((p >> 8) & 0xFF, 255)}; }
    case FMT_A4L4: { float l = Chan(p & 15, 15); return Rgba{l, l, l, Chan((p >> 4) & 15, 15)}; }
    default: return Rgba{0.0f, 0.0f, 0.0f, 1.0f};
  }
}

// Encodes a colour. The X formats set their unused bits to all ones, and A1R5G5B5 keeps alpha only
// when it is at least 0.5. For example, A4R4G4B4 of (1, 0.5, 0, 1) gives a = 15, r = 15, g =
// Quant(0.5, 15) = 8, b = 0, which is 0xFF80.
uint32_t Pack(Format f, const Rgba& c) {
  switch (f) {
    case FMT_A8R8G8B8:
      return (Quant(c.a, 255) << 24) | (Quant(c.r, 255) << 16) | (Quant(c.g, 255) << 8) | Quant(c.b, 255);
    case FMT_X8R8G8B8:
      return 0xFF000000u | (Quant(c.r, 255) << 16) | (Quant(c.g, 255) << 8) | Quant(c.b, 255);
    case FMT_R5G6B5: return (Quant(c.r, 31) << 11) | (Quant(c.g, 63) << 5) | Quant(c.b, 31);
    case FMT_X1R5G5B5: return 0x8000u | (Quant(c.r, 31) << 10) | (Quant(c.g, 31) << 5) | Quant(c.b, 31);
    case FMT_A1R5G5B5:
      return (c.a >= 0.5f ? 0x8000u : 0u) | (Quant(c.r, 31) << 10) | (Quant(c.g, 31) << 5) | Quant(c.b, 31);
    case FMT_A4R4G4B4:
      return (Quant(c.a, 15) << 12) | (Quant(c.r, 15) << 8) | (Quant(c.g, 15) << 4) | Quant(c.b, 15);
    case FMT_X4R4G4B4: return 0xF000u | (Quant(c.r, 15) << 8) | (Quant(c.g, 15) << 4) | Quant(c.b, 15);
    default: return 0;
  }
}

// The value a clear writes into a surface of format f for an ARGB colour.
uint32_t PackClearColor(Format f, uint32_t argb) {
  // A8R8G8B8 stores the ARGB value unchanged, avoiding a float round trip. Every other format is
  // converted through Rgba, so R5G6B5 cleared with 0xFF00FF00 becomes 63 << 5, which is 0x07E0.
  if (f == FMT_A8R8G8B8) return argb;
  return Pack(f, FromArgb(argb));
}

// ---------------------------------------------------------------- resources

class NullSurface final : public Surface {
 public:
  // Rows are packed tightly, with pitch equal to width times bytes per pixel and no padding, and
  // the pixels start zeroed. A format that BytesPerPixelOf does not know gives an empty store.
  NullSurface(Format format, uint32_t width, uint32_t height, uint32_t usage, Pool pool)
      : format_(format), width_(width), height_(height), usage_(usage), pool_(pool),
        bpp_(BytesPerPixelOf(format)), pitch_(width * BytesPerPixelOf(format)),
        pixels_(static_cast<size_t>(pitch_) * height, 0) {}

  SurfaceDesc GetDesc() const override { return SurfaceDesc{format_, usage_, pool_, width_, height_}; }

  // Only one lock may be open at a time, and flags are ignored. The rectangle must be non-empty
  // and inside the surface. The returned pointer addresses the surface's own storage at the
  // rectangle's top-left, using the full-surface pitch. For example, {2, 3, 10, 8} on a
  // 100-pixel-wide 4-byte surface gives base + 3*400 + 2*4, which is base + 1208.
  Result LockRect(LockedRect* out, const Rect* rect, uint32_t) override {
    if (!out || locked_) return ERR_INVALIDCALL;
    int32_t x = 0, y = 0;
    if (rect) {
      // The unsigned casts come after left and top are known to be non-negative and right and
      // bottom greater than them, so neither cast sees a negative value.
      if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
          static_cast<uint32_t>(rect->right) > width_ || static_cast<uint32_t>(rect->bottom) > height_)
        return ERR_INVALIDCALL;
      x = rect->left;
      y = rect->top;
    }
    out->pitch = static_cast<int32_t>(pitch_);
    out->bits = Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    locked_ = true;
    return OK;
  }

  // Writes made through the lock already sit in the pixel store, so unlocking only clears the
  // flag.
  Result UnlockRect() override {
    if (!locked_) return ERR_INVALIDCALL;
    locked_ = false;
    return OK;
  }

  // No bounds check is made; every caller has already clipped x and y to the surface.
  uint8_t* Pixel(uint32_t x, uint32_t y) { return pixels_.data() + static_cast<size_t>(y) * pitch_ + x * bpp_; }
  Format format() const { return format_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t usage() const { return usage_; }
  uint32_t bpp() const { return bpp_; }
  uint32_t pitch() const { return pitch_; }

 private:
  Format format_;
  uint32_t width_, height_, usage_;
  Pool pool_;
  uint32_t bpp_, pitch_;
  std::vector<uint8_t> pixels_;
  bool locked_ = false;
};

// A mip chain in which the texture owns each level surface and releases them all when it is
// destroyed.
class NullTexture final : public Texture {
 public:
  NullTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool) {
    // Counts the levels down to 1x1, halving each side but never below 1. For example, 256x64 goes
    // 256x64, 128x32, 64x16, 32x8, 16x4, 8x2, 4x1, 2x1, 1x1, which is 9 levels.
    uint32_t full = 1;
    for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++full;
    // A request of 0, or for more levels than the chain can hold, gets the full chain.
    if (levels == 0 || levels > full) levels = full;
    uint32_t w = width, h = height;
    for (uint32_t i = 0; i < levels; ++i) {
      levels_.push_back(new NullSurface(format, w, h, usage, pool));
      w = std::max(1u, w / 2);
      h = std::max(1u, h / 2);
    }
  }
  ~NullTexture() override {
    for (NullSurface* s : levels_) s->Release();
  }

  uint32_t GetLevelCount() const override { return static_cast<uint32_t>(levels_.size()); }
  Result GetLevelDesc(uint32_t level, SurfaceDesc* out) const override {
    if (level >= levels_.size() || !out) return ERR_INVALIDCALL;
    *out = levels_[level]->GetDesc();
    return OK;
  }
  Result LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) override {
    if (level >= levels_.size()) return ERR_INVALIDCALL;
    return levels_[level]->LockRect(out, rect, flags);
  }
  Result UnlockRect(uint32_t level) override {
    if (level >= levels_.size()) return ERR_INVALIDCALL;
    return levels_[level]->UnlockRect();
  }
  // On success the caller receives its own reference, added here, and must release it. out is
  // nulled first, so an out-of-range level leaves it null.
  Result GetSurfaceLevel(uint32_t level, Surface** out) override {
    if (!out) return ERR_INVALIDCALL;
    *out = nullptr;
    if (level >= levels_.size()) return ERR_INVALIDCALL;
    levels_[level]->AddRef();
    *out = levels_[level];
    return OK;
  }
  // Returns a borrowed pointer with no AddRef, for the rasteriser's use within a single draw.
  NullSurface* Level(uint32_t i) const { return i < levels_.size() ? levels_[i] : nullptr; }

 private:
  std::vector<NullSurface*> levels_;
};

// Shared byte storage for vertex and index buffers. It starts zeroed and allows one lock at a
// time. Draws read it through data() whether or not it is locked.
class NullBuffer {
 public:
  explicit NullBuffer(uint32_t length) : data_(length, 0) {}
  Result LockData(uint32_t offset, uint32_t size, void** data) {
    if (!data || locked_) return ERR_INVALIDCALL;
    // A zero size checks only the offset, so an offset equal to the length is accepted. Otherwise
    // the end is summed in 64 bits so that a large offset cannot wrap: with length 100, offset 90
    // and size 20 ends at 110 and fails.
    if (size == 0) {
      if (offset > data_.size()) return ERR_INVALIDCALL;
    } else if (static_cast<uint64_t>(offset) + size > data_.size()) {
      return ERR_INVALIDCALL;
    }
    *data = data_.data() + offset;
    locked_ = true;
    return OK;
  }
  Result UnlockData() {
    if (!locked_) return ERR_INVALIDCALL;
    locked_ = false;
    return OK;
  }
  const uint8_t* data() const { return data_.data(); }
  size_t size() const { return data_.size(); }

 private:
  std::vector<uint8_t> data_;
  bool locked_ = false;
};

class NullVertexBuffer final : public VertexBuffer {
 public:
  explicit NullVertexBuffer(uint32_t length) : buf_(length) {}
  // The lock flags, and the usage and pool given at creation, have no effect on this buffer.
  Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t) override { return buf_.LockData(offset, size, data); }
  Result Unlock() override { return buf_.UnlockData(); }
  uint32_t Length() const override { return static_cast<uint32_t>(buf_.size()); }
  const NullBuffer& buffer() const { return buf_; }

 private:
  NullBuffer buf_;
};

class NullIndexBuffer final : public IndexBuffer {
 public:
  // The index format is kept so that indexed draws know whether to read 2 or 4 bytes per index.
  NullIndexBuffer(uint32_t length, Format format) : buf_(length), format_(format) {}
  Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t) override { return buf_.LockData(offset, size, data); }
  Result Unlock() override { return buf_.UnlockData(); }
  uint32_t Length() const override { return static_cast<uint32_t>(buf_.size()); }
  Format IndexFormat() const override { return format_; }
  const NullBuffer& buffer() const { return buf_; }

 private:
  NullBuffer buf_;
  Format format_;
};

// ---------------------------------------------------------------- capabilities

void FillCaps(Caps* c) {
  *c = Caps{};
  // Both NullSystem and NullDevice report these caps. CreateTexture enforces the same 4096 limit
  // given as the maximum texture width and height.
  c->hwRasterization = 1;
  c->hwTransformAndLight = 1;
  c->pureDevice = 0;
  c->wBuffer = 0;
  c->anisotropy = 0;
  c->maxTextureWidth = 4096;
  c->maxTextureHeight = 4096;
  c->maxTextureBlendStages = 8;
  c->maxSimultaneousTextures = 4;
  c->maxPrimitiveCount = 0xFFFFF;
  c->maxVertexIndex = 0xFFFFFF;
  c->maxPointSize = 64.0f;
  c->maxActiveLights = 8;
  c->pixelShaderVersion = 0xFFFF0000u;
  c->vertexShaderVersion = 0xFFFF0000u | 0x0101u;
  c->maxVertexShaderConst = 256;
  c->maxVertexBlendMatrixIndex = 0;
  c->blendOp = 1;
  c->texNonPow2 = 0;
  c->texNonSquare = 1;
  c->texMipmap = 1;
  c->texCube = 0;
  c->texVolume = 0;
  c->keepsTexturesWhenLost = 0;  // rebuilt after a loss, as the restore paths expect
}

bool ValidPresentParams(const PresentParams& p) {
  // Up to three back buffers are accepted, each side must be non-zero, and the format must be
  // renderable.
  if (p.backBufferWidth == 0 || p.backBufferHeight == 0 || p.backBufferCount > 3) return false;
  if (!CanRenderTo(p.backBufferFormat)) return false;
  // A windowed device may use any size. A fullscreen one must match a listed mode in width, height
  // and format; refresh rate is not compared.
  if (p.windowed) return true;
  EnsureModes();
  for (uint32_t i = 0; i < g_modeCount; ++i) {
    const DisplayMode& m = g_modes[i];
    if (m.width == p.backBufferWidth && m.height == p.backBufferHeight && m.format == p.backBufferFormat) return true;
  }
  return false;
}

// ---------------------------------------------------------------- rasteriser

struct RasterVertex {
  // A pre-transformed vertex: x and y are pixel coordinates with pixel centres at integers, and
  // rhw weights perspective-correct interpolation.
  float x, y, z, rhw;
  Rgba diffuse;
  float u, v;
};

// Where a draw's vertices come from: memory with a stride, optionally through
// indices. size is the number of readable bytes (SIZE_MAX when the caller
// vouches for user memory).
struct VertexSource {
  const uint8_t* data = nullptr;
  size_t size = SIZE_MAX;
  uint32_t stride = 0;
  uint32_t first = 0;  // first vertex (non-indexed) or first index (indexed)
  const uint8_t* indices = nullptr;
  size_t indexBytes = SIZE_MAX;
  // Bytes per index: 2 for 16-bit indices, 4 for 32-bit.
  uint32_t indexSize = 2;
  // Added to every index fetched before the vertex is read.
  uint32_t baseVertex = 0;
};

class NullDevice;

// Built once per draw. The constructor takes a snapshot of the device state the draw needs, and
// Draw then walks the primitives: Fetch reads vertices, Triangle and Line cover pixels, and Shade
// colours each pixel into the target.
class Rasteriser {
 public:
  Rasteriser(NullDevice& dev, uint32_t fvf, const VertexSource& src);
  void Draw(PrimitiveType type, uint32_t primCount);

 private:
  bool Fetch(uint32_t seq, RasterVertex* out) const;
  void Triangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
  void Line(const RasterVertex& a, const RasterVertex& b);
  void Shade(int x, int y, const Rgba& diffuse, float u, float v);
  Rgba Sample(float u, float v) const;

  VertexSource src_;
  // Byte offsets of the diffuse colour and of the first texture coordinate pair within a vertex,
  // derived from the FVF.
  uint32_t diffuseOffset_ = 0, texOffset_ = 0;
  bool hasDiffuse_ = false, hasTex_ = false;
  // Borrowed without references and valid only for the length of the draw.
  NullSurface* target_ = nullptr;
  NullSurface* texture_ = nullptr;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // [x0, x1) x [y0, y1)
  // The states of the draw, read once.
  uint32_t cull_ = 0, addressU_ = 0, addressV_ = 0;
  bool flat_ = false;
  uint32_t colorOp_ = 0, colorArg1_ = 0, colorArg2_ = 0, alphaOp_ = 0, alphaArg1_ = 0, alphaArg2_ = 0;
  Rgba factor_{};
  bool alphaTest_ = false, blend_ = false;
  uint32_t alphaFunc_ = 0, alphaRef_ = 0, srcBlend_ = 0, destBlend_ = 0, blendOp_ = 0;
};

// ---------------------------------------------------------------- device

struct NullShaderSlot {
  // The shader's description, kept with its text pointer cleared, while the text itself is copied
  // into the string. A slot whose live flag is false is free for reuse.
  VertexShaderDesc desc;
  std::string text;
  bool live = false;
};

// The device most recently constructed. The test queries at the end of the file read it. It is
// cleared only when that same device is destroyed, so destroying an older device leaves it as it
// is.
NullDevice* g_lastDevice = nullptr;

class NullDevice final : public Device {
 public:
  explicit NullDevice(const PresentParams& params) {
    ApplyParams(params);
    g_lastDevice = this;
  }
  ~NullDevice() override {
    ReleaseAll();
    if (g_lastDevice == this) g_lastDevice = nullptr;
  }

  // Frame
  Result TestCooperativeLevel() override { return lost_ ? ERR_DEVICENOTRESET : OK; }

  Result Reset(const PresentParams& params) override {
    // The steps run in order: an injected failure, then validation, then teardown and rebuild.
    // Invalid parameters return before anything is released, so the device keeps its resources and
    // its lost state.
    CountCall(Call::Reset);
    if (ConsumeResetFailure()) return ERR_DEVICELOST;
    if (!ValidPresentParams(params)) return ERR_INVALIDCALL;
    // Every binding and the old back buffer are dropped, and ApplyParams then builds a fresh back
    // buffer and the default states.
    ReleaseAll();
    ApplyParams(params);
    lost_ = false;
    return OK;
  }

  Result Present() override {
    // Once lost, the device fails every Present until Reset. The first Present for which
    // ConsumeForcedLoss returns true is the one that loses the device.
    CountCall(Call::Present);
    if (lost_) return ERR_DEVICELOST;
    if (ConsumeForcedLoss()) {
      lost_ = true;
      return ERR_DEVICELOST;
    }
    return OK;
  }

  Result BeginScene() override {
    // Scenes cannot nest. Draws do not check inScene_, so they also rasterise outside a scene.
    CountCall(Call::BeginScene);
    if (inScene_) return ERR_INVALIDCALL;
    inScene_ = true;
    return OK;
  }

  Result EndScene() override {
    CountCall(Call::EndScene);
    if (!inScene_) return ERR_INVALIDCALL;
    inScene_ = false;
    return OK;
  }

  Result Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) override {
    // Every rectangle is validated, even when rasterisation is off and nothing is written.
    CountCall(Call::Clear);
    if (count > 0 && !rects) return ERR_INVALIDCALL;
    // Without rasterisation nothing is drawn on the cleared pixels either.
    const uint32_t n = !g_rasterise ? 0 : count ? count : 1;
    for (uint32_t i = 0; i < n; ++i) {
      const Rect r = ClearRect(viewport_, rects, count, i);
      // The colour is packed once for the target's format. Fill clips each rectangle to the
      // surface, so rectangles that reach outside it are cut to fit and not rejected.
      if ((flags & CLEAR_TARGET) && target_) Fill(target_, r, PackClearColor(target_->format(), color));
      // The depth and stencil bits share one packed value, so either flag writes that whole value
      // into each pixel of the depth surface.
      if ((flags & (CLEAR_ZBUFFER | CLEAR_STENCIL)) && depth_) Fill(depth_, r, DepthValue(depth_->format(), z, stencil));
    }
    return OK;
  }

  uint32_t GetAvailableTextureMem() override {
    // A non-zero value from TextureMemOverride wins; otherwise 128 << 20 bytes, which is 128 MiB,
    // is reported.
    uint32_t o = TextureMemOverride();
    return o ? o : 128u << 20;
  }
  Result ResourceManagerDiscardBytes(uint32_t) override { return OK; }
  Result GetDeviceCaps(Caps* out) override {
    if (!out) return ERR_INVALIDCALL;
    FillCaps(out);
    return OK;
  }

  // Surfaces and targets
  Result GetBackBuffer(Surface** out) override { return Hand(backBuffer_, out); }
  // Each getter hands out a new reference through Hand, or ERR_NOTFOUND when nothing is bound.
  Result GetRenderTarget(Surface** out) override { return Hand(target_, out); }
  Result GetDepthStencilSurface(Surface** out) override { return Hand(depth_, out); }

  Result SetRenderTarget(Surface* color, Surface* depth) override {
    // A null colour surface keeps the current target, while a null depth surface unbinds depth. A
    // colour surface must be the back buffer or a surface with render-target usage, and its format
    // must be renderable.
    CountCall(Call::SetRenderTarget);
    NullSurface* c = target_;
    if (color) {
      c = dynamic_cast<NullSurface*>(color);
      if (!c || (c != backBuffer_ && !(c->usage() & USAGE_RENDERTARGET)) || !CanRenderTo(c->format()))
        return ERR_INVALIDCALL;
    }
    NullSurface* d = nullptr;
    if (depth) {
      d = dynamic_cast<NullSurface*>(depth);
      if (!d || !IsDepthFormat(d->format())) return ERR_INVALIDCALL;
    }
    Hold(target_, c);
    Hold(depth_, d);
    // Changing targets resets the viewport to cover the whole new target, with depth range 0 to 1.
    viewport_ = Viewport{0, 0, target_->width(), target_->height(), 0.0f, 1.0f};
    return OK;
  }

  Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                       Texture** out) override {
    if (!out) return ERR_INVALIDCALL;
    *out = nullptr;
    // The 4096 limit matches the caps.
    if (width == 0 || height == 0 || width > 4096 || height > 4096 || !IsTextureFormat(format)) return ERR_INVALIDCALL;
    // Render-target textures must be in the default pool and use a format Pack can write.
    if ((usage & USAGE_RENDERTARGET) && (pool != POOL_DEFAULT || !CanRenderTo(format))) return ERR_INVALIDCALL;
    *out = new NullTexture(width, height, levels, usage, format, pool);
    return OK;
  }

  Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, Surface** out) override {
    if (!out) return ERR_INVALIDCALL;
    *out = nullptr;
    // Depth surfaces allow up to 8192 on each side, which is larger than the texture limit.
    if (width == 0 || height == 0 || width > 8192 || height > 8192 || !IsDepthFormat(format)) return ERR_INVALIDCALL;
    *out = new NullSurface(format, width, height, USAGE_DEPTHSTENCIL, POOL_DEFAULT);
    return OK;
  }

  Result CreateImageSurface(uint32_t width, uint32_t height, Format format, Surface** out) override {
    if (!out) return ERR_INVALIDCALL;
    *out = nullptr;
    // Image surfaces take any format with a known pixel size, renderable or not, and live in
    // system memory.
    if (width == 0 || height == 0 || width > 8192 || height > 8192 || BytesPerPixelOf(format) == 0)
      return ERR_INVALIDCALL;
    *out = new NullSurface(format, width, height, 0, POOL_SYSTEMMEM);
    return OK;
  }

  Result CopyRects(Surface* src, const Rect* srcRects, uint32_t count, Surface* dst, const Point* dstPoints) override {
    // Pixels are copied as raw bytes, so both surfaces must have the same format and no conversion
    // is done.
    CountCall(Call::CopyRects);
    auto* s = dynamic_cast<NullSurface*>(src);
    auto* d = dynamic_cast<NullSurface*>(dst);
    if (!s || !d || s->format() != d->format() || s->bpp() == 0) return ERR_INVALIDCALL;
    Rect whole{0, 0, static_cast<int32_t>(s->width()), static_cast<int32_t>(s->height())};
    // With no rectangles, the whole source is copied as a single rectangle.
    if (!srcRects) count = 1;
    // Check everything before copying anything.
    for (uint32_t i = 0; i < count; ++i) {
      const Rect& r = srcRects ? srcRects[i] : whole;
      // With no destination points, each rectangle lands at its own position. For example, {4, 4,
      // 20, 10} is copied to (4, 4) and needs a destination of at least 20x10.
      Point p = dstPoints ? dstPoints[i] : Point{r.left, r.top};
      if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom ||
          static_cast<uint32_t>(r.right) > s->width() || static_cast<uint32_t>(r.bottom) > s->height())
        return ERR_INVALIDCALL;
      // The sums are taken in 64 bits so that a point near INT32_MAX cannot wrap past the check.
      if (p.x < 0 || p.y < 0 || static_cast<int64_t>(p.x) + (r.right - r.left) > d->width() ||
          static_cast<int64_t>(p.y) + (r.bottom - r.top) > d->height())
        return ERR_INVALIDCALL;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const Rect& r = srcRects ? srcRects[i] : whole;
      Point p = dstPoints ? dstPoints[i] : Point{r.left, r.top};
      // memmove keeps each row correct when source and destination are the same surface and the
      // rows overlap.
      size_t rowBytes = static_cast<size_t>(r.right - r.left) * s->bpp();
      for (int32_t y = 0; y < r.bottom - r.top; ++y)
        std::memmove(d->Pixel(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y + y)),
                     s->Pixel(static_cast<uint32_t>(r.left), static_cast<uint32_t>(r.top + y)), rowBytes);
    }
    return OK;
  }

  // Usage, FVF and pool are ignored, and only a zero length is rejected.
  Result CreateVertexBuffer(uint32_t length, uint32_t, uint32_t, Pool, VertexBuffer** out) override {
    if (!out) return ERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0) return ERR_INVALIDCALL;
    *out = new NullVertexBuffer(length);
    return OK;
  }

  Result CreateIndexBuffer(uint32_t length, uint32_t, Format format, Pool, IndexBuffer** out) override {
    if (!out) return ERR_INVALIDCALL;
    *out = nullptr;
    // Only 16-bit and 32-bit index formats are accepted.
    if (length == 0 || (format != FMT_INDEX16 && format != FMT_INDEX32)) return ERR_INVALIDCALL;
    *out = new NullIndexBuffer(length, format);
    return OK;
  }

  // States
  Result SetRenderState(uint32_t state, uint32_t value) override {
    CountCall(Call::SetRenderState);
    // The state index is bounds-checked here, because the rasteriser's RS reads the array
    // unchecked.
    if (state >= kRenderStateCount) return ERR_INVALIDCALL;
    renderStates_[state] = value;
    return OK;
  }
  Result GetRenderState(uint32_t state, uint32_t* value) override {
    if (state >= kRenderStateCount || !value) return ERR_INVALIDCALL;
    *value = renderStates_[state];
    return OK;
  }
  Result SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) override {
    CountCall(Call::SetTextureStageState);
    if (stage >= kStages || state >= kTextureStageStateCount) return ERR_INVALIDCALL;
    // All stages are stored, but the rasteriser reads only stage 0.
    stageStates_[stage][state] = value;
    return OK;
  }
  Result SetTexture(uint32_t stage, Texture* texture) override {
    CountCall(Call::SetTexture);
    if (stage >= kStages) return ERR_INVALIDCALL;
    NullTexture* t = nullptr;
    if (texture) {
      t = dynamic_cast<NullTexture*>(texture);
      if (!t) return ERR_INVALIDCALL;
    }
    // The device holds its own reference to each bound texture until it is replaced or ReleaseAll
    // runs.
    Hold(textures_[stage], t);
    return OK;
  }
  Result SetTransform(uint32_t state, const float matrix[16]) override {
    CountCall(Call::SetTransform);
    if (state >= kTransforms || !matrix) return ERR_INVALIDCALL;
    // Transforms are only stored. The rasteriser draws pre-transformed vertices only, so no matrix
    // is applied.
    std::memcpy(transforms_[state], matrix, sizeof(float) * 16);
    return OK;
  }
  Result GetTransform(uint32_t state, float matrix[16]) override {
    if (state >= kTransforms || !matrix) return ERR_INVALIDCALL;
    std::memcpy(matrix, transforms_[state], sizeof(float) * 16);
    return OK;
  }
  // The software rasteriser draws everything: every picture stays whole.
  Result SetDrawLimit(const Rect*) override { return OK; }

  Result SetViewport(const Viewport& vp) override {
    CountCall(Call::SetViewport);
    // The viewport must lie inside the current target. The sums are taken in 64 bits so that a
    // large x plus width cannot wrap.
    if (static_cast<uint64_t>(vp.x) + vp.width > target_->width() ||
        static_cast<uint64_t>(vp.y) + vp.height > target_->height())
      return ERR_INVALIDCALL;
    viewport_ = vp;
    return OK;
  }
  Result GetViewport(Viewport* vp) override {
    if (!vp) return ERR_INVALIDCALL;
    *vp = viewport_;
    return OK;
  }

  Result SetVertexShader(uint32_t handle) override {
    CountCall(Call::SetVertexShader);
    // The value is either an FVF code or a handle from CreateVertexShader. Rasterise tells them
    // apart by comparing it with kShaderHandleBase.
    vertexShader_ = handle;
    return OK;
  }
  Result SetVertexShaderConstant(uint32_t reg, const float* data, uint32_t count4) override {
    // Writes count4 registers of four floats each, starting at reg. For example, reg 250 with
    // count 8 reaches 258 and is rejected.
    if (!data || static_cast<uint64_t>(reg) + count4 > kShaderConstants) return ERR_INVALIDCALL;
    std::memcpy(constants_[reg], data, sizeof(float) * 4 * count4);
    return OK;
  }
  Result CreateVertexShader(const VertexShaderDesc& desc, uint32_t* handle) override {
    if (!handle) return ERR_INVALIDCALL;
    *handle = 0xFFFFFFFFu;
    // 0xFFFFFFFF is written first, so every failure leaves that value in handle.
    if (desc.stride == 0) return ERR_INVALIDCALL;
    NullShaderSlot slot;
    slot.desc = desc;
    // The text is copied into the slot, so the caller's buffer need not outlive the call.
    if (desc.text) slot.text = desc.text;
    slot.desc.text = nullptr;
    slot.live = true;
    uint32_t i = 0;
    while (i < shaders_.size() && shaders_[i].live) ++i;
    if (i == shaders_.size()) shaders_.push_back(slot); else shaders_[i] = slot;
    *handle = kShaderHandleBase + i;
    return OK;
  }
  Result DeleteVertexShader(uint32_t handle) override {
    if (handle < kShaderHandleBase || handle - kShaderHandleBase >= shaders_.size()) return ERR_INVALIDCALL;
    NullShaderSlot& slot = shaders_[handle - kShaderHandleBase];
    if (!slot.live) return ERR_INVALIDCALL;
    // The slot becomes free for reuse. If the deleted shader is the current one, the current
    // shader falls back to 0.
    slot = NullShaderSlot{};
    if (vertexShader_ == handle) vertexShader_ = 0;
    return OK;
  }
  Result GetVertexShader(uint32_t* handle) override {
    if (!handle) return ERR_INVALIDCALL;
    *handle = vertexShader_;
    return OK;
  }
  Result SetClipPlane(uint32_t index, const float plane[4]) override {
    if (index >= kMaxClipPlanes || !plane) return ERR_INVALIDCALL;
    std::memcpy(clipPlanes_[index], plane, sizeof(float) * 4);
    return OK;
  }
  // Used by NullVertexShaderInfo; it returns null for handles below the base, past the end, or
  // pointing at a freed slot.
  const NullShaderSlot* ShaderSlot(uint32_t handle) const {
    if (handle < kShaderHandleBase || handle - kShaderHandleBase >= shaders_.size()) return nullptr;
    const NullShaderSlot& slot = shaders_[handle - kShaderHandleBase];
    return slot.live ? &slot : nullptr;
  }
  uint32_t LiveShaderCount() const {
    uint32_t n = 0;
    for (const NullShaderSlot& s : shaders_) n += s.live ? 1 : 0;
    return n;
  }
  const float* Constant(uint32_t reg) const { return reg < kShaderConstants ? constants_[reg] : nullptr; }
  const float* ClipPlane(uint32_t i) const { return i < kMaxClipPlanes ? clipPlanes_[i] : nullptr; }

  Result SetStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t stride) override {
    // Only stream 0 exists. The stride is stored unchecked, and draws reject a zero stride.
    if (stream != 0) return ERR_INVALIDCALL;
    NullVertexBuffer* b = nullptr;
    if (vb) {
      b = dynamic_cast<NullVertexBuffer*>(vb);
      if (!b) return ERR_INVALIDCALL;
    }
    Hold(stream_, b);
    streamStride_ = stride;
    return OK;
  }
  Result SetIndices(IndexBuffer* ib, uint32_t baseVertex) override {
    NullIndexBuffer* b = nullptr;
    if (ib) {
      b = dynamic_cast<NullIndexBuffer*>(ib);
      if (!b) return ERR_INVALIDCALL;
    }
    Hold(indices_, b);
    // Added to every index that DrawIndexedPrimitive fetches.
    baseVertex_ = baseVertex;
    return OK;
  }

  // Draws
  Result DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertices, uint32_t stride) override {
    CountCall(Call::DrawPrimitiveUP);
    // The draw is logged before its arguments are checked, so rejected calls also appear in the
    // draw log and count towards the total.
    LogDraw(DrawKind::UserPointer, type, primCount, vertexShader_);
    if (!vertices || stride == 0) return ERR_INVALIDCALL;
    // size and indexBytes keep SIZE_MAX, so Fetch measures nothing against the caller's memory;
    // how many vertices are read follows from the primitive count.
    VertexSource src;
    src.data = static_cast<const uint8_t*>(vertices);
    src.stride = stride;
    Rasterise(type, primCount, src);
    return OK;
  }

  // The minimum index and the vertex count are ignored. Only the index data chooses which vertices
  // are read.
  Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t, uint32_t, uint32_t primCount, const void* indices,
                                Format indexFormat, const void* vertices, uint32_t stride) override {
    CountCall(Call::DrawIndexedPrimitiveUP);
    LogDraw(DrawKind::IndexedUserPointer, type, primCount, vertexShader_);
    if (!vertices || !indices || stride == 0 || (indexFormat != FMT_INDEX16 && indexFormat != FMT_INDEX32))
      return ERR_INVALIDCALL;
    VertexSource src;
    src.data = static_cast<const uint8_t*>(vertices);
    src.stride = stride;
    src.indices = static_cast<const uint8_t*>(indices);
    src.indexSize = indexFormat == FMT_INDEX32 ? 4 : 2;
    Rasterise(type, primCount, src);
    return OK;
  }

  Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount) override {
    CountCall(Call::DrawPrimitive);
    LogDraw(DrawKind::Stream, type, primCount, vertexShader_);
    if (!stream_ || streamStride_ == 0) return ERR_INVALIDCALL;
    VertexSource src;
    // The buffer is read directly whatever its lock state, and its size bounds every vertex that
    // Fetch reads.
    src.data = stream_->buffer().data();
    src.size = stream_->buffer().size();
    src.stride = streamStride_;
    src.first = startVertex;
    Rasterise(type, primCount, src);
    return OK;
  }

  Result DrawIndexedPrimitive(PrimitiveType type, uint32_t, uint32_t, uint32_t startIndex, uint32_t primCount) override {
    CountCall(Call::DrawIndexedPrimitive);
    LogDraw(DrawKind::IndexedStream, type, primCount, vertexShader_);
    if (!stream_ || streamStride_ == 0 || !indices_) return ERR_INVALIDCALL;
    VertexSource src;
    src.data = stream_->buffer().data();
    src.size = stream_->buffer().size();
    src.stride = streamStride_;
    // first counts indices here, not vertices, and Fetch turns it into a byte offset using
    // indexSize.
    src.first = startIndex;
    src.indices = indices_->buffer().data();
    src.indexBytes = indices_->buffer().size();
    src.indexSize = indices_->IndexFormat() == FMT_INDEX32 ? 4 : 2;
    src.baseVertex = baseVertex_;
    Rasterise(type, primCount, src);
    return OK;
  }

  // Read by the rasteriser.
  uint32_t RS(uint32_t state) const { return renderStates_[state]; }
  // Unchecked reads; the rasteriser passes only constant state ids and stage 0.
  uint32_t TSS(uint32_t stage, uint32_t state) const { return stageStates_[stage][state]; }
  NullTexture* StageTexture(uint32_t stage) const { return textures_[stage]; }
  NullSurface* Target() const { return target_; }
  const Viewport& CurrentViewport() const { return viewport_; }

 private:
  static constexpr uint32_t kStages = 8;
  static constexpr uint32_t kTransforms = 512;
  static constexpr uint32_t kShaderConstants = 256;

  // The new value gets its reference before the old one is released, so holding the surface that
  // is already held never drops it to zero in between.
  template <class T>
  static void Hold(T*& slot, T* value) {
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
  }

  // out is written even when s is null, so a caller that gets ERR_NOTFOUND also gets a null
  // pointer.
  static Result Hand(NullSurface* s, Surface** out) {
    if (!out) return ERR_INVALIDCALL;
    *out = s;
    if (!s) return ERR_NOTFOUND;
    s->AddRef();
    return OK;
  }

  static void Fill(NullSurface* s, Rect r, uint32_t value) {
    // The rectangle is clipped to the surface first. A rectangle left empty after clipping writes
    // nothing.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, static_cast<int32_t>(s->width()));
    r.bottom = std::min(r.bottom, static_cast<int32_t>(s->height()));
    if (r.left >= r.right || r.top >= r.bottom) return;
    // The first row pixel by pixel, the others as copies of it: every frame
    // clears a whole target, and headless runs do that thousands of times.
    for (int32_t x = r.left; x < r.right; ++x)
      Store(s->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(r.top)), s->bpp(), value);
    // Copies of the finished first row fill every later row.
    const uint8_t* first = s->Pixel(static_cast<uint32_t>(r.left), static_cast<uint32_t>(r.top));
    const size_t bytes = static_cast<size_t>(r.right - r.left) * s->bpp();
    for (int32_t y = r.top + 1; y < r.bottom; ++y)
      std::memcpy(s->Pixel(static_cast<uint32_t>(r.left), static_cast<uint32_t>(y)), first, bytes);
  }

  // z is clamped to [0, 1] and rounded to the depth bits of the format. D15S1 holds 15 depth bits
  // over 1 stencil bit, and every other format gets 24 depth bits over 8 stencil bits. For
  // example, z = 0.5 with stencil 3 gives 8388608 << 8 | 3, which is 0x80000003.
  static uint32_t DepthValue(Format f, float z, uint32_t stencil) {
    float c = std::clamp(z, 0.0f, 1.0f);
    switch (f) {
      case FMT_D16: case FMT_D16_LOCKABLE: return static_cast<uint32_t>(c * 65535.0f + 0.5f);
      case FMT_D15S1: return static_cast<uint32_t>(c * 32767.0f + 0.5f) << 1 | (stencil & 1);
      // Computed in double because a float cannot hold 32 bits of depth, and truncated instead of
      // rounded, so z = 1 gives 4294967295.
      case FMT_D32: return static_cast<uint32_t>(static_cast<double>(c) * 4294967295.0);
      default: return static_cast<uint32_t>(c * 16777215.0f + 0.5f) << 8 | (stencil & 0xFF);
    }
  }

  void ApplyParams(const PresentParams& params) {
    params_ = params;
    Format f = params.backBufferFormat;
    // The constructor is reached only through CreateDevice and Reset, which validate first. Even
    // so, an unrenderable format falls back to X8R8G8B8 and a zero side to 1, so the back buffer
    // always has pixels.
    if (!CanRenderTo(f)) f = FMT_X8R8G8B8;
    backBuffer_ = new NullSurface(f, std::max(1u, params.backBufferWidth), std::max(1u, params.backBufferHeight),
                                  USAGE_RENDERTARGET, POOL_DEFAULT);
    // The back buffer pointer keeps the reference it was created with, and the target gets a
    // second one through Hold. ReleaseAll drops both.
    Hold(target_, backBuffer_);
    viewport_ = Viewport{0, 0, backBuffer_->width(), backBuffer_->height(), 0.0f, 1.0f};
    DefaultStates();
  }

  // The states a new or reset device starts with.
  void DefaultStates() {
    // Everything is zeroed first, so any state not listed below starts at 0.
    std::memset(renderStates_, 0, sizeof(renderStates_));
    std::memset(stageStates_, 0, sizeof(stageStates_));
    renderStates_[RS_ZENABLE] = 0;
    renderStates_[RS_FILLMODE] = FILL_SOLID;
    renderStates_[RS_SHADEMODE] = SHADE_GOURAUD;
    renderStates_[RS_ZWRITEENABLE] = 1;
    renderStates_[RS_LASTPIXEL] = 1;
    renderStates_[RS_SRCBLEND] = BLEND_ONE;
    renderStates_[RS_DESTBLEND] = BLEND_ZERO;
    renderStates_[RS_CULLMODE] = CULL_CCW;
    renderStates_[RS_ZFUNC] = CMP_LESSEQUAL;
    renderStates_[RS_ALPHAFUNC] = CMP_ALWAYS;
    renderStates_[RS_DITHERENABLE] = 0;
    renderStates_[RS_ALPHABLENDENABLE] = 0;
    renderStates_[RS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    renderStates_[RS_CLIPPING] = 1;
    renderStates_[RS_LIGHTING] = 1;
    renderStates_[RS_COLORVERTEX] = 1;
    renderStates_[RS_COLORWRITEENABLE] = 0xF;
    renderStates_[RS_BLENDOP] = BLENDOP_ADD;
    float one = 1.0f;
    // Float-valued states are stored as their IEEE bit patterns in the uint32_t array.
    std::memcpy(&renderStates_[RS_FOGEND], &one, 4);
    std::memcpy(&renderStates_[RS_FOGDENSITY], &one, 4);
    std::memcpy(&renderStates_[RS_POINTSIZE], &one, 4);
    for (uint32_t s = 0; s < kStages; ++s) {
      // Stage 0 modulates the texture with the diffuse colour and takes alpha from the texture;
      // every other stage starts disabled.
      stageStates_[s][TSS_COLOROP] = s == 0 ? TOP_MODULATE : TOP_DISABLE;
      stageStates_[s][TSS_COLORARG1] = TA_TEXTURE;
      stageStates_[s][TSS_COLORARG2] = TA_CURRENT;
      stageStates_[s][TSS_ALPHAOP] = s == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
      stageStates_[s][TSS_ALPHAARG1] = TA_TEXTURE;
      stageStates_[s][TSS_ALPHAARG2] = TA_CURRENT;
      stageStates_[s][TSS_TEXCOORDINDEX] = s;
      stageStates_[s][TSS_ADDRESSU] = TADDRESS_WRAP;
      stageStates_[s][TSS_ADDRESSV] = TADDRESS_WRAP;
      stageStates_[s][TSS_MAGFILTER] = TEXF_POINT;
      stageStates_[s][TSS_MINFILTER] = TEXF_POINT;
      stageStates_[s][TSS_MIPFILTER] = TEXF_NONE;
    }
    std::memset(transforms_, 0, sizeof(transforms_));
    // Entries 0, 5, 10 and 15 form the diagonal of a 4x4 matrix, so every transform starts as the
    // identity.
    for (auto& m : transforms_) m[0] = m[5] = m[10] = m[15] = 1.0f;
    vertexShader_ = 0;
    streamStride_ = 0;
    baseVertex_ = 0;
    inScene_ = false;
  }

  void ReleaseAll() {
    // Every binding is dropped through Hold. The back buffer's own reference goes last, after the
    // target's.
    for (auto& t : textures_) Hold(t, static_cast<NullTexture*>(nullptr));
    Hold(stream_, static_cast<NullVertexBuffer*>(nullptr));
    Hold(indices_, static_cast<NullIndexBuffer*>(nullptr));
    Hold(target_, static_cast<NullSurface*>(nullptr));
    Hold(depth_, static_cast<NullSurface*>(nullptr));
    if (backBuffer_) backBuffer_->Release();
    backBuffer_ = nullptr;
  }

  void Rasterise(PrimitiveType type, uint32_t primCount, const VertexSource& src) {
    // Validation has already happened in the draw call. Nothing is drawn when rasterisation is
    // off, when a shader handle is bound, when the FVF is not pre-transformed, or when the target
    // cannot be written.
    if (!g_rasterise || vertexShader_ >= kShaderHandleBase) return;
    if ((vertexShader_ & FVF_POSITION_MASK) != FVF_XYZRHW) return;
    if (!target_ || !CanRenderTo(target_->format())) return;
    Rasteriser(*this, vertexShader_, src).Draw(type, primCount);
  }

  PresentParams params_;
  bool lost_ = false;
  bool inScene_ = false;
  NullSurface* backBuffer_ = nullptr;
  NullSurface* target_ = nullptr;
  NullSurface* depth_ = nullptr;
  NullTexture* textures_[kStages] = {};
  NullVertexBuffer* stream_ = nullptr;
  uint32_t streamStride_ = 0;
  NullIndexBuffer* indices_ = nullptr;
  uint32_t baseVertex_ = 0;
  uint32_t vertexShader_ = 0;
  Viewport viewport_{};
  // Left uninitialised here; the constructor fills it through ApplyParams and DefaultStates before
  // anything can read it.
  uint32_t renderStates_[kRenderStateCount];
  uint32_t stageStates_[kStages][kTextureStageStateCount];
  float transforms_[kTransforms][16];
  float constants_[kShaderConstants][4] = {};
  float clipPlanes_[kMaxClipPlanes][4] = {};
  // Indexed by handle minus kShaderHandleBase. Freed slots stay in place, so handles of live
  // shaders never move.
  std::vector<NullShaderSlot> shaders_;
};

// ---------------------------------------------------------------- rasteriser body

Rasteriser::Rasteriser(NullDevice& dev, uint32_t fvf, const VertexSource& src) : src_(src) {
  // The vertex layout in order: position and rhw in 16 bytes, then optional point size, diffuse
  // and specular of 4 bytes each, then the first texture coordinate pair of 8 bytes. For example,
  // XYZRHW with DIFFUSE and one texture set puts diffuse at 16 and u, v at 20, for 28 bytes.
  uint32_t off = 16;  // x, y, z, rhw
  if (fvf & FVF_PSIZE) off += 4;
  if (fvf & FVF_DIFFUSE) {
    hasDiffuse_ = true;
    diffuseOffset_ = off;
    off += 4;
  }
  if (fvf & FVF_SPECULAR) off += 4;
  // Only the first coordinate pair is read, however many sets the FVF declares.
  if ((fvf & FVF_TEXCOUNT_MASK) != 0) {
    hasTex_ = true;
    texOffset_ = off;
    off += 8;
  }
  // A stride shorter than the format leaves fields unreadable.
  if (src_.stride < off) src_.stride = 0;
  // A zero stride makes Fetch reject every vertex, so a stride of 24 with the 28-byte layout above
  // draws nothing.
  target_ = dev.Target();
  const Viewport& vp = dev.CurrentViewport();
  clipX0_ = static_cast<int>(vp.x);
  clipY0_ = static_cast<int>(vp.y);
  // The right and bottom clip edges are limited to the target's size and kept exclusive.
  clipX1_ = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(vp.x) + vp.width, target_->width()));
  clipY1_ = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(vp.y) + vp.height, target_->height()));
  cull_ = dev.RS(RS_CULLMODE);
  flat_ = dev.RS(RS_SHADEMODE) == SHADE_FLAT;
  addressU_ = dev.TSS(0, TSS_ADDRESSU);
  addressV_ = dev.TSS(0, TSS_ADDRESSV);
  colorOp_ = dev.TSS(0, TSS_COLOROP);
  colorArg1_ = dev.TSS(0, TSS_COLORARG1);
  colorArg2_ = dev.TSS(0, TSS_COLORARG2);
  alphaOp_ = dev.TSS(0, TSS_ALPHAOP);
  alphaArg1_ = dev.TSS(0, TSS_ALPHAARG1);
  alphaArg2_ = dev.TSS(0, TSS_ALPHAARG2);
  factor_ = FromArgb(dev.RS(RS_TEXTUREFACTOR));
  alphaTest_ = dev.RS(RS_ALPHATESTENABLE) != 0;
  alphaFunc_ = dev.RS(RS_ALPHAFUNC);
  // Only the low byte is compared, on the same 0 to 255 scale as the quantised pixel alpha.
  alphaRef_ = dev.RS(RS_ALPHAREF) & 0xFF;
  blend_ = dev.RS(RS_ALPHABLENDENABLE) != 0;
  srcBlend_ = dev.RS(RS_SRCBLEND);
  destBlend_ = dev.RS(RS_DESTBLEND);
  blendOp_ = dev.RS(RS_BLENDOP);
  // Stage 0 samples its texture when its colour operation reads one.
  uint32_t op = colorOp_;
  NullTexture* tex = dev.StageTexture(0);
  // Only level 0 is sampled; there is no mip selection. Without texture coordinates in the vertex,
  // Sample returns white.
  if (tex && hasTex_ && op != TOP_DISABLE) {
    NullSurface* level = tex->Level(0);
    if (level && CanRead(level->format())) texture_ = level;
  }
}

// seq is the vertex's number within the draw. When indices are used, the index at first + seq is
// read and baseVertex added. For example, 16-bit index 40 at first 6 and seq 2 sits at byte 16,
// and with base 10 it gives vertex 50 at byte 50 * stride.
bool Rasteriser::Fetch(uint32_t seq, RasterVertex* out) const {
  uint64_t vertex;
  if (src_.indices) {
    uint64_t at = (static_cast<uint64_t>(src_.first) + seq) * src_.indexSize;
    // The end of the index is checked against the index bytes; this is skipped when that size is
    // SIZE_MAX.
    if (at + src_.indexSize > src_.indexBytes) return false;
    vertex = static_cast<uint64_t>(src_.baseVertex) + Load(src_.indices + at, src_.indexSize);
  } else {
    vertex = static_cast<uint64_t>(src_.first) + seq;
  }
  uint64_t at = vertex * src_.stride;
  // The whole vertex must fit. The comparison is skipped only when the source size is SIZE_MAX.
  if (src_.stride == 0 || (src_.size != SIZE_MAX && at + src_.stride > src_.size)) return false;
  const uint8_t* p = src_.data + at;
  std::memcpy(&out->x, p, 4);
  std::memcpy(&out->y, p + 4, 4);
  std::memcpy(&out->z, p + 8, 4);
  std::memcpy(&out->rhw, p + 12, 4);
  // A vertex without a diffuse field is treated as opaque white.
  uint32_t c = 0xFFFFFFFFu;
  if (hasDiffuse_) std::memcpy(&c, p + diffuseOffset_, 4);
  out->diffuse = FromArgb(c);
  out->u = out->v = 0.0f;
  if (hasTex_) {
    std::memcpy(&out->u, p + texOffset_, 4);
    std::memcpy(&out->v, p + texOffset_ + 4, 4);
  }
  // A vertex with a non-finite x or y is rejected; z and rhw are not checked here.
  return std::isfinite(out->x) && std::isfinite(out->y);
}

void Rasteriser::Draw(PrimitiveType type, uint32_t primCount) {
  RasterVertex v[3];
  // Draw turns primitive i into vertex numbers for Fetch. A fetch that fails ends the whole draw,
  // not only that primitive.
  for (uint32_t i = 0; i < primCount; ++i) {
    uint32_t a, b, c;
    switch (type) {
      case PT_TRIANGLELIST: a = 3 * i; b = a + 1; c = a + 2; break;
      case PT_TRIANGLESTRIP:
        // Odd triangles in a strip swap their first two vertices so that every triangle keeps the
        // same winding. For example, i = 1 draws vertices 2, 1, 3.
        if (i & 1) { a = i + 1; b = i; } else { a = i; b = i + 1; }
        c = i + 2;
        break;
      // Every fan triangle shares vertex 0.
      case PT_TRIANGLEFAN: a = 0; b = i + 1; c = i + 2; break;
      case PT_LINELIST: a = 2 * i; b = a + 1; c = 0; break;
      case PT_LINESTRIP: a = i; b = i + 1; c = 0; break;
      case PT_POINTLIST: a = i; b = 0; c = 0; break;
      default: return;
    }
    if (type == PT_POINTLIST) {
      if (!Fetch(a, &v[0])) return;
      // Rounded to the nearest pixel centre, with halves rounding up.
      int x = static_cast<int>(std::floor(v[0].x + 0.5f)), y = static_cast<int>(std::floor(v[0].y + 0.5f));
      if (x >= clipX0_ && x < clipX1_ && y >= clipY0_ && y < clipY1_) Shade(x, y, v[0].diffuse, v[0].u, v[0].v);
      continue;
    }
    if (!Fetch(a, &v[0]) || !Fetch(b, &v[1])) return;
    if (type == PT_LINELIST || type == PT_LINESTRIP) {
      Line(v[0], v[1]);
      continue;
    }
    if (!Fetch(c, &v[2])) return;
    Triangle(v[0], v[1], v[2]);
  }
}

// Edge-function rasterisation with pixel centres at integer coordinates and
// the top-left rule: a centre exactly on an edge belongs to the triangle only
// when that edge is a top or a left edge.
void Rasteriser::Triangle(const RasterVertex& a0, const RasterVertex& b0, const RasterVertex& c0) {
  // The cross product gives twice the signed area, and its sign gives the winding.
  double area = (static_cast<double>(b0.x) - a0.x) * (static_cast<double>(c0.y) - a0.y) -
                (static_cast<double>(b0.y) - a0.y) * (static_cast<double>(c0.x) - a0.x);
  // Degenerate triangles cover no pixels.
  if (area == 0.0) return;
  // Screen y grows downwards: a positive area winds clockwise on screen.
  if ((cull_ == CULL_CCW && area < 0.0) || (cull_ == CULL_CW && area > 0.0)) return;
  const RasterVertex* v[3] = {&a0, &b0, &c0};
  // After the swap the area is positive and the vertices wind the same way, so the inside test
  // only has to look for positive edge values.
  if (area < 0.0) {
    std::swap(v[1], v[2]);
    area = -area;
  }
  double minX = std::min({v[0]->x, v[1]->x, v[2]->x}), maxX = std::max({v[0]->x, v[1]->x, v[2]->x});
  double minY = std::min({v[0]->y, v[1]->y, v[2]->y}), maxY = std::max({v[0]->y, v[1]->y, v[2]->y});
  // The box covers the pixel centres inside the triangle's bounds, clipped to the viewport and
  // inclusive at both ends. For example, minX 2.3 gives 3 and maxX 7.0 keeps 7, leaving the edge
  // rule to decide.
  int x0 = static_cast<int>(std::max<double>(clipX0_, std::ceil(minX)));
  int x1 = static_cast<int>(std::min<double>(clipX1_ - 1, std::floor(maxX)));
  int y0 = static_cast<int>(std::max<double>(clipY0_, std::ceil(minY)));
  int y1 = static_cast<int>(std::min<double>(clipY1_ - 1, std::floor(maxY)));
  if (x0 > x1 || y0 > y1) return;

  // Edge k runs from v[k+1] to v[k+2]; it is opposite v[k].
  double ex[3], ey[3], dx[3], dy[3];
  bool topLeft[3];
  for (int k = 0; k < 3; ++k) {
    const RasterVertex* p = v[(k + 1) % 3];
    const RasterVertex* q = v[(k + 2) % 3];
    ex[k] = p->x;
    ey[k] = p->y;
    dx[k] = static_cast<double>(q->x) - p->x;
    dy[k] = static_cast<double>(q->y) - p->y;
    // An edge counts as top or left when it runs with decreasing y, or lies horizontal and runs
    // with increasing x.
    topLeft[k] = dy[k] < 0.0 || (dy[k] == 0.0 && dx[k] > 0.0);
  }
  const bool flat = flat_;
  // Flat shading takes the colour of the first vertex as passed in, before any swap.
  const Rgba flatColour = a0.diffuse;
  float w[3];
  // An rhw that is not positive or not finite counts as 1, so that vertex is weighted as if it had
  // no perspective.
  for (int k = 0; k < 3; ++k) w[k] = v[k]->rhw > 0.0f && std::isfinite(v[k]->rhw) ? v[k]->rhw : 1.0f;

  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      double e[3];
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k) {
        // e[k] is the cross product of edge k with the pixel centre. It is proportional to the
        // barycentric weight of v[k], which is opposite that edge.
        e[k] = dx[k] * (y - ey[k]) - dy[k] * (x - ex[k]);
        inside = e[k] > 0.0 || (e[k] == 0.0 && topLeft[k]);
      }
      if (!inside) continue;
      // Perspective-correct weights.
      double b[3], sum = 0.0;
      for (int k = 0; k < 3; ++k) {
        // Dividing by the area gives barycentric weights. Scaling them by rhw and then normalising
        // the sum to 1 makes the interpolation perspective-correct; with equal rhw it reduces to
        // plain barycentric weights.
        b[k] = e[k] / area * w[k];
        sum += b[k];
      }
      for (double& bk : b) bk /= sum;
      Rgba col = flatColour;
      if (!flat) {
        col.r = static_cast<float>(b[0] * v[0]->diffuse.r + b[1] * v[1]->diffuse.r + b[2] * v[2]->diffuse.r);
        col.g = static_cast<float>(b[0] * v[0]->diffuse.g + b[1] * v[1]->diffuse.g + b[2] * v[2]->diffuse.g);
        col.b = static_cast<float>(b[0] * v[0]->diffuse.b + b[1] * v[1]->diffuse.b + b[2] * v[2]->diffuse.b);
        col.a = static_cast<float>(b[0] * v[0]->diffuse.a + b[1] * v[1]->diffuse.a + b[2] * v[2]->diffuse.a);
      }
      // Texture coordinates are interpolated even in flat shading.
      float u = static_cast<float>(b[0] * v[0]->u + b[1] * v[1]->u + b[2] * v[2]->u);
      float t = static_cast<float>(b[0] * v[0]->v + b[1] * v[1]->v + b[2] * v[2]->v);
      Shade(x, y, col, u, t);
    }
  }
}

// A one-pixel line from a towards b, its last pixel left out.
void Rasteriser::Line(const RasterVertex& a, const RasterVertex& b) {
  // A DDA line: steps equals the longer axis span rounded, and point i sits at t = i/steps, so b's
  // own pixel is never drawn. For example, (0,0) to (3,1) draws (0,0), (1,0) and (2,1).
  double ddx = static_cast<double>(b.x) - a.x, ddy = static_cast<double>(b.y) - a.y;
  double len = std::max(std::fabs(ddx), std::fabs(ddy));
  int steps = static_cast<int>(std::floor(len + 0.5));
  // Long lines are capped at 65536 samples.
  if (steps > 65536) steps = 65536;
  for (int i = 0; i < steps; ++i) {
    double t = static_cast<double>(i) / steps;
    int x = static_cast<int>(std::floor(a.x + ddx * t + 0.5));
    int y = static_cast<int>(std::floor(a.y + ddy * t + 0.5));
    if (x < clipX0_ || x >= clipX1_ || y < clipY0_ || y >= clipY1_) continue;
    float ft = static_cast<float>(t);
    Rgba c{a.diffuse.r + (b.diffuse.r - a.diffuse.r) * ft, a.diffuse.g + (b.diffuse.g - a.diffuse.g) * ft,
           a.diffuse.b + (b.diffuse.b - a.diffuse.b) * ft, a.diffuse.a + (b.diffuse.a - a.diffuse.a) * ft};
    Shade(x, y, c, a.u + (b.u - a.u) * ft, a.v + (b.v - a.v) * ft);
  }
}

int WrapCoord(int i, int n, uint32_t mode) {
  // Maps texel index i into [0, n) following the address mode. BORDER clamps like CLAMP. With n =
  // 4, WRAP maps -1 to 3, MIRROR maps 5 to 2 and -1 to 0, and MIRRORONCE maps -2 to 1.
  switch (mode) {
    case TADDRESS_CLAMP: case TADDRESS_BORDER: return std::clamp(i, 0, n - 1);
    case TADDRESS_MIRROR: {
      int period = 2 * n;
      int m = ((i % period) + period) % period;
      return m < n ? m : period - 1 - m;
    }
    case TADDRESS_MIRRORONCE: {
      int m = i < 0 ? -i - 1 : i;
      return std::min(m, n - 1);
    }
    default: return ((i % n) + n) % n;
  }
}

Rgba Rasteriser::Sample(float u, float v) const {
  // With no texture, white is returned, so modulating leaves the diffuse colour unchanged.
  if (!texture_) return Rgba{1.0f, 1.0f, 1.0f, 1.0f};
  int w = static_cast<int>(texture_->width()), h = static_cast<int>(texture_->height());
  // Point sampling at floor(u * width): u = 0.6 on a width of 4 reads texel 2.
  double fu = std::floor(static_cast<double>(u) * w), fv = std::floor(static_cast<double>(v) * h);
  if (!std::isfinite(fu) || !std::isfinite(fv)) return Rgba{0.0f, 0.0f, 0.0f, 1.0f};
  // The clamp keeps the int conversions in range for very large coordinates.
  fu = std::clamp(fu, -1e9, 1e9);
  fv = std::clamp(fv, -1e9, 1e9);
  int x = WrapCoord(static_cast<int>(fu), w, addressU_);
  int y = WrapCoord(static_cast<int>(fv), h, addressV_);
  const uint8_t* p = texture_->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  return Unpack(texture_->format(), Load(p, texture_->bpp()));
}

Rgba Arg(uint32_t arg, const Rgba& diffuse, const Rgba& tex, const Rgba& tfactor) {
  Rgba r;
  // Only stage 0 is evaluated, so CURRENT means the diffuse colour. The complement is applied
  // before the alpha replicate.
  switch (arg & TA_SELECTMASK) {
    case TA_DIFFUSE: case TA_CURRENT: r = diffuse; break;  // stage 0: current is diffuse
    case TA_TEXTURE: r = tex; break;
    case TA_TFACTOR: r = tfactor; break;
    default: r = Rgba{0.0f, 0.0f, 0.0f, 0.0f}; break;
  }
  if (arg & TA_COMPLEMENT) r = Rgba{1.0f - r.r, 1.0f - r.g, 1.0f - r.b, 1.0f - r.a};
  if (arg & TA_ALPHAREPLICATE) r.r = r.g = r.b = r.a;
  return r;
}

// Applied to one channel at a time. The three alphas serve the BLEND ops. For example, ADDSIGNED
// of 0.6 and 0.7 gives 0.8.
float Combine(uint32_t op, float a1, float a2, float diffuseA, float texA, float factorA) {
  switch (op) {
    case TOP_SELECTARG1: return a1;
    case TOP_SELECTARG2: return a2;
    case TOP_MODULATE2X: return std::min(1.0f, a1 * a2 * 2.0f);
    case TOP_MODULATE4X: return std::min(1.0f, a1 * a2 * 4.0f);
    case TOP_ADD: return std::min(1.0f, a1 + a2);
    case TOP_ADDSIGNED: return std::clamp(a1 + a2 - 0.5f, 0.0f, 1.0f);
    case TOP_SUBTRACT: return std::max(0.0f, a1 - a2);
    case TOP_ADDSMOOTH: return std::min(1.0f, a1 + a2 - a1 * a2);
    case TOP_BLENDDIFFUSEALPHA: return a1 * diffuseA + a2 * (1.0f - diffuseA);
    case TOP_BLENDTEXTUREALPHA: return a1 * texA + a2 * (1.0f - texA);
    case TOP_BLENDFACTORALPHA: return a1 * factorA + a2 * (1.0f - factorA);
    // At stage 0 the current alpha is the diffuse alpha.
    case TOP_BLENDCURRENTALPHA: return a1 * diffuseA + a2 * (1.0f - diffuseA);
    default: return a1 * a2;  // MODULATE and what this backend does not model
  }
}

float Factor(uint32_t blend, float src, float srcA, float dst, float dstA) {
  // Applied to one channel: src and dst are that channel's source and destination values. Unknown
  // factors count as 1.
  switch (blend) {
    case BLEND_ZERO: return 0.0f;
    case BLEND_ONE: return 1.0f;
    case BLEND_SRCCOLOR: return src;
    case BLEND_INVSRCCOLOR: return 1.0f - src;
    case BLEND_SRCALPHA: return srcA;
    case BLEND_INVSRCALPHA: return 1.0f - srcA;
    case BLEND_DESTALPHA: return dstA;
    case BLEND_INVDESTALPHA: return 1.0f - dstA;
    case BLEND_DESTCOLOR: return dst;
    case BLEND_INVDESTCOLOR: return 1.0f - dst;
    case BLEND_SRCALPHASAT: return std::min(srcA, 1.0f - dstA);
    default: return 1.0f;
  }
}

float BlendChannel(uint32_t op, float s, float sf, float d, float df) {
  switch (op) {
    case BLENDOP_SUBTRACT: return s * sf - d * df;
    case BLENDOP_REVSUBTRACT: return d * df - s * sf;
    case BLENDOP_MIN: return std::min(s, d);
    case BLENDOP_MAX: return std::max(s, d);
    default: return s * sf + d * df;
  }
}

// Unknown functions pass every pixel.
bool AlphaTest(uint32_t func, uint32_t a, uint32_t ref) {
  switch (func) {
    case CMP_NEVER: return false;
    case CMP_LESS: return a < ref;
    case CMP_EQUAL: return a == ref;
    case CMP_LESSEQUAL: return a <= ref;
    case CMP_GREATER: return a > ref;
    case CMP_NOTEQUAL: return a != ref;
    case CMP_GREATEREQUAL: return a >= ref;
    default: return true;
  }
}

// Per pixel: stage 0 combines colour and alpha, then the alpha test, then blending against the
// target, then Pack and Store. With the colour op disabled, the diffuse colour passes through and
// the alpha op is not evaluated.
void Rasteriser::Shade(int x, int y, const Rgba& diffuse, float u, float v) {
  // Stage 0 of the texture blend cascade.
  Rgba out = diffuse;
  if (colorOp_ != TOP_DISABLE) {
    const Rgba tex = Sample(u, v);
    const Rgba c1 = Arg(colorArg1_, diffuse, tex, factor_);
    const Rgba c2 = Arg(colorArg2_, diffuse, tex, factor_);
    out.r = Combine(colorOp_, c1.r, c2.r, diffuse.a, tex.a, factor_.a);
    out.g = Combine(colorOp_, c1.g, c2.g, diffuse.a, tex.a, factor_.a);
    out.b = Combine(colorOp_, c1.b, c2.b, diffuse.a, tex.a, factor_.a);
    if (alphaOp_ != TOP_DISABLE) {
      const Rgba a1 = Arg(alphaArg1_, diffuse, tex, factor_);
      const Rgba a2 = Arg(alphaArg2_, diffuse, tex, factor_);
      out.a = Combine(alphaOp_, a1.a, a2.a, diffuse.a, tex.a, factor_.a);
    }
  }
  // Alpha is quantised to 0 to 255 before the test, so 0.5 becomes Quant(0.5, 255), which is 128.
  if (alphaTest_ && !AlphaTest(alphaFunc_, Quant(out.a, 255), alphaRef_)) return;

  uint8_t* p = target_->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  const Format f = target_->format();
  // ONE, ZERO, ADD just replaces the pixel, so that case skips reading the destination.
  if (blend_ && !(srcBlend_ == BLEND_ONE && destBlend_ == BLEND_ZERO && blendOp_ == BLENDOP_ADD)) {
    const Rgba d = Unpack(f, Load(p, target_->bpp()));
    const uint32_t sb = srcBlend_, db = destBlend_, op = blendOp_;
    Rgba r;
    r.r = BlendChannel(op, out.r, Factor(sb, out.r, out.a, d.r, d.a), d.r, Factor(db, out.r, out.a, d.r, d.a));
    r.g = BlendChannel(op, out.g, Factor(sb, out.g, out.a, d.g, d.a), d.g, Factor(db, out.g, out.a, d.g, d.a));
    r.b = BlendChannel(op, out.b, Factor(sb, out.b, out.a, d.b, d.a), d.b, Factor(db, out.b, out.a, d.b, d.a));
    r.a = BlendChannel(op, out.a, Factor(sb, out.a, out.a, d.a, d.a), d.a, Factor(db, out.a, out.a, d.a, d.a));
    out = r;
  }
  Store(p, target_->bpp(), Pack(f, out));
}

// ---------------------------------------------------------------- system

class NullSystem final : public System {
 public:
  // Reports the display modes from the shared table and creates NullDevice instances.
  Backend Kind() const override { return Backend::Null; }

  Result GetAdapterIdentifier(AdapterIdentifier* out) override {
    if (!out) return ERR_INVALIDCALL;
    *out = AdapterIdentifier{};
    std::strncpy(out->driver, "nulldev", sizeof(out->driver) - 1);
    std::strncpy(out->description, "Null device", sizeof(out->description) - 1);
    out->driverVersionHigh = (1u << 16) | 8u;
    out->driverVersionLow = (1u << 16) | 0u;
    return OK;
  }

  uint32_t GetAdapterModeCount() override {
    // Each mode query fills the defaults first if no list has been set.
    EnsureModes();
    return g_modeCount;
  }

  Result EnumAdapterModes(uint32_t index, DisplayMode* out) override {
    EnsureModes();
    if (!out || index >= g_modeCount) return ERR_INVALIDCALL;
    *out = g_modes[index];
    return OK;
  }

  Result GetAdapterDisplayMode(DisplayMode* out) override {
    EnsureModes();
    if (!out) return ERR_INVALIDCALL;
    *out = g_currentMode;
    return OK;
  }

  Result CheckTextureFormat(Format, Format textureFormat) override {
    // The adapter format is ignored.
    return IsTextureFormat(textureFormat) ? OK : ERR_NOTAVAILABLE;
  }

  Result GetDeviceCaps(Caps* out) override {
    if (!out) return ERR_INVALIDCALL;
    FillCaps(out);
    return OK;
  }

  Result CreateDevice(DeviceLevel level, void*, const PresentParams& params, Device** out) override {
    if (!out) return ERR_INVALIDCALL;
    *out = nullptr;
    // Levels 0 to 3 are accepted. The failure mask is checked before the parameters, so a masked
    // level fails even with valid parameters. The window argument is ignored.
    int n = static_cast<int>(level);
    if (n < 0 || n > 3) return ERR_INVALIDCALL;
    if (g_createFailMask & (1u << n)) return ERR_NOTAVAILABLE;
    if (!ValidPresentParams(params)) return ERR_INVALIDCALL;
    *out = new NullDevice(params);
    return OK;
  }
};

}  // namespace

// The caller owns the returned system.
System* CreateNullSystem() { return new NullSystem(); }

void SetNullDisplayModes(const DisplayMode* modes, uint32_t count, const DisplayMode& current) {
  // A null or empty list restores the six defaults and their current mode, and the current
  // argument is ignored.
  if (!modes || count == 0) {
    UseDefaultModes();
    return;
  }
  // Lists longer than kMaxNullDisplayModes are truncated.
  g_modeCount = std::min(count, kMaxNullDisplayModes);
  for (uint32_t i = 0; i < g_modeCount; ++i) g_modes[i] = modes[i];
  g_currentMode = current;
  g_modesSet = true;
}

// Bit n makes CreateDevice fail with ERR_NOTAVAILABLE for level n.
void SetNullCreateDeviceFailures(uint32_t levelMask) { g_createFailMask = levelMask; }

// When off, Clear and draws still validate and log their calls but write no pixels.
void SetNullRasterisation(bool on) { g_rasterise = on; }
bool NullRasterisation() { return g_rasterise; }

void ResetNullBackend() {
  // Restores modes, rasterisation, the failure mask and the draw log. Live devices and
  // g_lastDevice are not touched.
  UseDefaultModes();
  g_rasterise = true;
  g_createFailMask = 0;
  ClearNullDrawLog();
}

uint64_t NullDrawTotal() { return g_drawTotal; }

uint32_t NullDrawLogSize() {
  // The number of records still held: the total, up to the ring capacity.
  return static_cast<uint32_t>(std::min<uint64_t>(g_drawTotal, kNullDrawLogCapacity));
}

// Entry 0 is the oldest record still held. For example, with a capacity of 8 and a total of 11,
// entry 0 is draw 3 in slot 3 and entry 7 is draw 10 in slot 2.
const DrawRecord* NullDrawLogEntry(uint32_t i) {
  uint32_t size = NullDrawLogSize();
  if (i >= size) return nullptr;
  uint64_t first = g_drawTotal - size;
  return &g_drawLog[(first + i) % kNullDrawLogCapacity];
}

// Zeroing the total empties the log; old records stay in the array but can no longer be reached.
void ClearNullDrawLog() { g_drawTotal = 0; }

bool NullVertexShaderInfo(uint32_t handle, VertexShaderDesc* desc, std::string* text) {
  // Reads from the device in g_lastDevice. It returns false when there is none, or when the handle
  // does not name a live shader.
  const NullShaderSlot* slot = g_lastDevice ? g_lastDevice->ShaderSlot(handle) : nullptr;
  if (!slot) return false;
  if (desc) *desc = slot->desc;
  if (text) *text = slot->text;
  return true;
}

// Reports 0 when no device is alive.
uint32_t NullVertexShaderCount() { return g_lastDevice ? g_lastDevice->LiveShaderCount() : 0; }

bool NullShaderConstant(uint32_t reg, float out[4]) {
  // Returns false for a register outside the 256 the device stores, or when no device is alive.
  const float* c = g_lastDevice ? g_lastDevice->Constant(reg) : nullptr;
  if (!c) return false;
  std::memcpy(out, c, sizeof(float) * 4);
  return true;
}

bool NullClipPlane(uint32_t index, float out[4]) {
  // Returns false for an index of kMaxNullClipPlanes or above, or when no device is alive.
  const float* c = g_lastDevice ? g_lastDevice->ClipPlane(index) : nullptr;
  if (!c) return false;
  std::memcpy(out, c, sizeof(float) * 4);
  return true;
}

}  // namespace platform::gfx
