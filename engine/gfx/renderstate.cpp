// Kiva render states (see renderstate.h).
#include "engine/gfx/renderstate.h"

#include <cstring>

#include "engine/gfx/device.h"

namespace kiva {

namespace {

// One cache slot per texture stage; stage indices at or above this bypass the caches.
constexpr int kStages = gfx::kMaxTextureStages;

// A cache entry is known once a value went through it; a separate flag (and
// not a reserved value) so that every 32-bit value, 0xFFFFFFFF included, is
// cached and sent again after a rebuild.
struct StateCache {
  // Last value put through SetRenderStateCached for each state, meaningful only where renderKnown
  // is set.
  uint32_t renderStates[gfx::kRenderStateCount];
  bool renderKnown[gfx::kRenderStateCount];
  uint32_t stageStates[kStages][gfx::kTextureStageStateCount];
  bool stageKnown[kStages][gfx::kTextureStageStateCount];
  // Null after ForgetStates and ResendCachedStates, so the next non-null texture on a stage always
  // reaches the device.
  gfx::Texture* textures[kStages];
  // Single-entry cache compared by IsCurrentVertexShader and zeroed by BeginScene.
  uint32_t vertexShaderKey;
  // Mode of the last Begin2DBlend; End2DBlend reads it to decide whether an inversion must be
  // undone.
  int blendMode2D;
  // Only stored for GetFogNear and GetFogFar; SetFog does not send them to the device.
  float fogNear, fogFar;
  float texelInset;
};

// Starts with nothing known and a texel inset of 0.5, the same inset that ResetDeviceStates sets.
StateCache c = {{}, {}, {}, {}, {}, 0, 0, 0.0f, 0.0f, 0.5f};

struct Lights {
  LightRecord records[kLightCount];
  bool enabled[kLightCount];
  float ambient;
};
// Zero-initialised: every record has type 0 until EnableLight marks it directional, and every
// light starts disabled.
Lights lights = {};

// Bit pattern of a float, for render states such as RS_FOGSTART that carry a float in a 32-bit
// value; memcpy avoids a type-punning cast.
uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Clears only the known flags and the stage textures, so each following cached call reaches the
// device; stored values and the vertex-shader key stay.
void ForgetStates() {
  for (auto& t : c.textures) t = nullptr;
  std::memset(c.renderKnown, 0, sizeof(c.renderKnown));
  std::memset(c.stageKnown, 0, sizeof(c.stageKnown));
}

// The key is updated even without a device, so IsCurrentVertexShader(kFvf2D) then reports the 2D
// format as current.
void SetVertexFormat2D() {
  c.vertexShaderKey = kFvf2D;
  if (gfx::Device* dev = GetDevice()) dev->SetVertexShader(kFvf2D);
}

// The quad over the whole screen that the Sub mode draws in Reverse mode to
// invert the picture.
void DrawInvertingQuad() {
  // White vertices under BlendReverse write src * (1 - dest), that is 1 - dest, the inverse of
  // every pixel; the two fan triangles cover 0..w by 0..h.
  gfx::Device* dev = GetDevice();
  if (!dev) return;
  int w = 0, h = 0;
  GetScreenSize(&w, &h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const Vertex2D v[4] = {
      {0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu},
      {fw, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu},
      {fw, fh, 0.0f, 1.0f, 0xFFFFFFFFu},
      {0.0f, fh, 0.0f, 1.0f, 0xFFFFFFFFu},
  };
  dev->DrawPrimitiveUP(gfx::PT_TRIANGLEFAN, 2, v, sizeof(Vertex2D));
}

bool ValidLight(int index) { return index >= 0 && index < kLightCount; }

}  // namespace

// ---------------------------------------------------------------- caches

void SetRenderStateCached(uint32_t state, uint32_t value) {
  gfx::Device* dev = GetDevice();
  // The cache is updated even without a device, so the value counts as known and
  // ResendCachedStates sends it later; states outside the cache range always go straight through.
  if (state < static_cast<uint32_t>(gfx::kRenderStateCount)) {
    // Only a known, equal value is skipped; the first write of any state, 0 included, reaches the
    // device.
    if (c.renderKnown[state] && c.renderStates[state] == value) return;
    c.renderStates[state] = value;
    c.renderKnown[state] = true;
  }
  if (dev) dev->SetRenderState(state, value);
}

void SetTextureStageStateCached(uint32_t stage, uint32_t state, uint32_t value) {
  gfx::Device* dev = GetDevice();
  // Same rule as SetRenderStateCached: in-range pairs are filtered by the cache, the others go
  // straight to the device.
  if (stage < static_cast<uint32_t>(kStages) && state < static_cast<uint32_t>(gfx::kTextureStageStateCount)) {
    if (c.stageKnown[stage][state] && c.stageStates[stage][state] == value) return;
    c.stageStates[stage][state] = value;
    c.stageKnown[stage][state] = true;
  }
  if (dev) dev->SetTextureStageState(stage, state, value);
}

gfx::Result SetTextureCached(gfx::Texture* texture, uint32_t stage) {
  if (stage < static_cast<uint32_t>(kStages)) {
    // A hit returns OK with no device call, and that includes null on a stage already cleared.
    if (c.textures[stage] == texture) return gfx::OK;
    // Written before the device is looked up, so the entry holds the texture even when there is no
    // device.
    c.textures[stage] = texture;
  }
  gfx::Device* dev = GetDevice();
  return dev ? dev->SetTexture(stage, texture) : gfx::ERR_INVALIDCALL;
}

int IsCurrentVertexShader(uint32_t key) {
  // After BeginScene the key is 0, so a non-zero key returns 0 once, then 1 on each repeat until
  // another key is passed.
  if (key == c.vertexShaderKey) return 1;
  c.vertexShaderKey = key;
  return 0;
}

int SetVertexShaderObject(uint32_t handle) {
  gfx::Device* dev = GetDevice();
  // Does not touch the key that IsCurrentVertexShader compares against.
  return dev && dev->SetVertexShader(handle) >= 0 ? 1 : 0;
}

int GetCachedRenderState(uint32_t state, uint32_t* value) {
  // A state never set since the last ForgetStates is unknown; value may be null to test only
  // whether it is known.
  if (state >= static_cast<uint32_t>(gfx::kRenderStateCount) || !c.renderKnown[state]) return 0;
  if (value) *value = c.renderStates[state];
  return 1;
}

int GetCachedTextureStageState(uint32_t stage, uint32_t state, uint32_t* value) {
  if (stage >= static_cast<uint32_t>(kStages) || state >= static_cast<uint32_t>(gfx::kTextureStageStateCount) ||
      !c.stageKnown[stage][state])
    return 0;
  if (value) *value = c.stageStates[stage][state];
  return 1;
}

void ResendCachedStates() {
  // Stage textures are only forgotten, not resent: the next SetTextureCached on each stage reaches
  // the device.
  for (auto& t : c.textures) t = nullptr;
  gfx::Device* dev = GetDevice();
  if (!dev) return;
  // Only known entries are sent, so states never set keep whatever the rebuilt device starts with.
  for (uint32_t s = 0; s < static_cast<uint32_t>(gfx::kRenderStateCount); ++s)
    if (c.renderKnown[s]) dev->SetRenderState(s, c.renderStates[s]);
  for (uint32_t s = 0; s < static_cast<uint32_t>(gfx::kTextureStageStateCount); ++s)
    for (uint32_t stage = 0; stage < static_cast<uint32_t>(kStages); ++stage)
      if (c.stageKnown[stage][s]) dev->SetTextureStageState(stage, s, c.stageStates[stage][s]);
}

// ---------------------------------------------------------------- modes

void SetBlendMode(int mode) {
  uint32_t src, dst;
  // Each case picks the source and destination factors; BlendSub has no single factor pair, so
  // Begin2DBlend builds it from Reverse and Add.
  switch (mode) {
    case BlendNone: src = gfx::BLEND_ONE; dst = gfx::BLEND_ZERO; break;
    case BlendNormal: src = gfx::BLEND_SRCALPHA; dst = gfx::BLEND_INVSRCALPHA; break;
    case BlendAdd: src = gfx::BLEND_SRCALPHA; dst = gfx::BLEND_ONE; break;
    case BlendMul: src = gfx::BLEND_ZERO; dst = gfx::BLEND_SRCCOLOR; break;
    case BlendOneOne: src = gfx::BLEND_ONE; dst = gfx::BLEND_ONE; break;
    case BlendBright: src = gfx::BLEND_DESTCOLOR; dst = gfx::BLEND_ONE; break;
    case BlendReverse: src = gfx::BLEND_INVDESTCOLOR; dst = gfx::BLEND_ZERO; break;
    default: return;  // Sub (see Begin2DBlend) and unknown modes
  }
  SetRenderStateCached(gfx::RS_SRCBLEND, src);
  SetRenderStateCached(gfx::RS_DESTBLEND, dst);
}

void SetFillMode(int mode) {
  uint32_t fill, shade;
  switch (mode) {
    case 0: fill = gfx::FILL_POINT; shade = gfx::SHADE_GOURAUD; break;
    case 1: fill = gfx::FILL_WIREFRAME; shade = gfx::SHADE_GOURAUD; break;
    case 2: fill = gfx::FILL_SOLID; shade = gfx::SHADE_FLAT; break;
    case 3: fill = gfx::FILL_SOLID; shade = gfx::SHADE_GOURAUD; break;
    default: return;
  }
  SetRenderStateCached(gfx::RS_FILLMODE, fill);
  SetRenderStateCached(gfx::RS_SHADEMODE, shade);
}

void SetFog(float fogNear, float fogFar, Color32 color) {
  // The top byte is dropped: 0x80FF0000 is stored and sent as 0x00FF0000.
  SetRenderStateCached(gfx::RS_FOGCOLOR, color & 0xFFFFFFu);
  if (gfx::Device* dev = GetDevice()) {
    // Start and end are fixed at 0 and 1 and sent straight to the device on every call, outside
    // the cache; the caller's near and far only go into the cache fields.
    dev->SetRenderState(gfx::RS_FOGSTART, FloatBits(0.0f));
    dev->SetRenderState(gfx::RS_FOGEND, FloatBits(1.0f));
  }
  c.fogNear = fogNear;
  c.fogFar = fogFar;
}

float GetFogNear() { return c.fogNear; }
float GetFogFar() { return c.fogFar; }

// ---------------------------------------------------------------- default states

void ResetDeviceStates() {
  // Forgetting first makes every cached set below reach the device, even where the cache already
  // held the same value.
  ForgetStates();

  int w = 0, h = 0;
  GetScreenSize(&w, &h);
  // A negative screen size gives a zero-sized viewport instead of a huge unsigned one.
  SetDeviceViewport(gfx::Viewport{0, 0, static_cast<uint32_t>(w > 0 ? w : 0), static_cast<uint32_t>(h > 0 ? h : 0),
                                  0.0f, 1.0f});

  SetRenderStateCached(gfx::RS_CULLMODE, gfx::CULL_NONE);
  SetRenderStateCached(gfx::RS_ZENABLE, 0);
  SetRenderStateCached(gfx::RS_ZWRITEENABLE, 0);
  SetRenderStateCached(gfx::RS_DITHERENABLE, 0);
  SetRenderStateCached(gfx::RS_LIGHTING, 0);
  SetRenderStateCached(gfx::RS_FOGENABLE, 0);
  SetRenderStateCached(gfx::RS_SPECULARENABLE, 0);
  SetRenderStateCached(gfx::RS_COLORVERTEX, 0);
  SetRenderStateCached(gfx::RS_ALPHABLENDENABLE, 1);
  SetRenderStateCached(gfx::RS_TEXTUREFACTOR, 0xFFFFFFFFu);
  SetRenderStateCached(gfx::RS_FILLMODE, gfx::FILL_SOLID);
  SetRenderStateCached(gfx::RS_SHADEMODE, gfx::SHADE_GOURAUD);
  SetRenderStateCached(gfx::RS_SRCBLEND, gfx::BLEND_ONE);
  SetRenderStateCached(gfx::RS_DESTBLEND, gfx::BLEND_ZERO);

  gfx::Device* dev = GetDevice();
  for (uint32_t stage = 0; stage < static_cast<uint32_t>(kStages); ++stage) {
    // Set directly: ForgetStates already nulled the texture cache, so the cache and the device
    // agree.
    if (dev) dev->SetTexture(stage, nullptr);
    // Stage 0 multiplies texture by the current colour for both colour and alpha; every later
    // stage is disabled, which ends the stage chain.
    const uint32_t op = stage == 0 ? gfx::TOP_MODULATE : gfx::TOP_DISABLE;
    SetTextureStageStateCached(stage, gfx::TSS_ADDRESSU, gfx::TADDRESS_WRAP);
    SetTextureStageStateCached(stage, gfx::TSS_ADDRESSV, gfx::TADDRESS_WRAP);
    SetTextureStageStateCached(stage, gfx::TSS_COLOROP, op);
    SetTextureStageStateCached(stage, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
    SetTextureStageStateCached(stage, gfx::TSS_COLORARG2, gfx::TA_CURRENT);
    SetTextureStageStateCached(stage, gfx::TSS_ALPHAOP, op);
    SetTextureStageStateCached(stage, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
    SetTextureStageStateCached(stage, gfx::TSS_ALPHAARG2, gfx::TA_CURRENT);
    SetTextureStageStateCached(stage, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
    SetTextureStageStateCached(stage, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
    SetTextureStageStateCached(stage, gfx::TSS_MIPFILTER, gfx::TEXF_LINEAR);
  }
  SetTexelInset(0.5f);
}

void SetTexelInset(float inset) { c.texelInset = inset; }
float GetTexelInset() { return c.texelInset; }

// ---------------------------------------------------------------- frame calls

int BeginScene() {
  // Resetting the key makes the first IsCurrentVertexShader of the scene with any non-zero key
  // report a change.
  c.vertexShaderKey = 0;
  gfx::Device* dev = GetDevice();
  return dev && dev->BeginScene() >= 0 ? 1 : 0;
}

void EndScene() {
  if (gfx::Device* dev = GetDevice()) dev->EndScene();
}

void ClearTarget(Color32 color) {
  // Clears the whole target (no rectangle list) and leaves depth untouched; ClearDepth does the
  // opposite.
  if (gfx::Device* dev = GetDevice()) dev->Clear(0, nullptr, gfx::CLEAR_TARGET, color, 0.0f, 0);
}

void ClearDepth(float z) {
  if (gfx::Device* dev = GetDevice()) dev->Clear(0, nullptr, gfx::CLEAR_ZBUFFER, 0, z, 0);
}

void ResetRenderTarget() {
  gfx::Device* dev = GetDevice();
  if (!dev) return;
  gfx::Surface* back = nullptr;
  if (dev->GetBackBuffer(&back) < 0 || !back) return;
  // Binds the back buffer with no depth surface, then drops the reference the getter added.
  dev->SetRenderTarget(back, nullptr);
  back->Release();
}

// ---------------------------------------------------------------- 2D drawing

void Begin2DBlend(int mode) {
  // Recorded for End2DBlend, which undoes only the Sub mode's inversion.
  c.blendMode2D = mode;
  SetRenderStateCached(gfx::RS_ZENABLE, 0);
  SetRenderStateCached(gfx::RS_ZWRITEENABLE, 0);
  SetRenderStateCached(gfx::RS_ALPHATESTENABLE, 0);
  SetRenderStateCached(gfx::RS_LIGHTING, 0);
  SetRenderStateCached(gfx::RS_FOGENABLE, 0);
  SetRenderStateCached(gfx::RS_CULLMODE, gfx::CULL_NONE);
  SetFillMode(3);
  // Unbinding every stage leaves the inverting quad below untextured.
  for (uint32_t stage = 0; stage < static_cast<uint32_t>(kStages); ++stage) SetTextureCached(nullptr, stage);
  // Set straight on the device; the key is recorded so that the next
  // IsCurrentVertexShader of another format does not skip its change.
  SetVertexFormat2D();
  if (mode != BlendSub) {
    SetBlendMode(mode);
    return;
  }
  // Sub is built as invert, add, invert: with dest 0.8 and an opaque source of 0.3, the quad gives
  // 0.2, additive drawing gives 0.5, and End2DBlend's second inversion gives 0.5 = 0.8 - 0.3.
  // Additive saturation at 1 becomes a floor at 0.
  SetBlendMode(BlendReverse);
  DrawInvertingQuad();
  SetBlendMode(BlendAdd);
  // Only the Sub path counts polygons here, the quad's two triangles.
  AddPolygonCount(2);
}

void End2DBlend() {
  // Nothing to undo unless the last Begin2DBlend chose Sub.
  if (c.blendMode2D != BlendSub) return;
  SetBlendMode(BlendReverse);
  // The caller may have drawn textured in another format since: the
  // inversion must be untextured to give the picture back exactly.
  SetTextureCached(nullptr, 0);
  SetVertexFormat2D();
  DrawInvertingQuad();
  AddPolygonCount(2);
}

void DrawGradientRect(const gfx::Rect& rect, Color32 c1, Color32 c2, Color32 c3, Color32 c4) {
  gfx::Device* dev = GetDevice();
  if (!dev) return;
  const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
  const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
  // Corner colours go clockwise on screen: c1 top-left, c2 top-right, c3 bottom-right, c4
  // bottom-left.
  const Vertex2D v[4] = {{l, t, 0.0f, 1.0f, c1}, {r, t, 0.0f, 1.0f, c2}, {r, b, 0.0f, 1.0f, c3}, {l, b, 0.0f, 1.0f, c4}};
  dev->DrawPrimitiveUP(gfx::PT_TRIANGLEFAN, 2, v, sizeof(Vertex2D));
  AddPolygonCount(2);
}

void DrawLine(float x1, float y1, float x2, float y2, Color32 color) {
  gfx::Device* dev = GetDevice();
  if (!dev) return;
  const Vertex2D v[2] = {{x1, y1, 0.0f, 1.0f, color}, {x2, y2, 0.0f, 1.0f, color}};
  dev->DrawPrimitiveUP(gfx::PT_LINELIST, 1, v, sizeof(Vertex2D));
  AddPolygonCount(1);
}

void DrawRect(const gfx::Rect& rect, Color32 color) {
  gfx::Device* dev = GetDevice();
  if (!dev) return;
  // Unlike DrawGradientRect, every corner moves up and left by half a pixel.
  const float l = static_cast<float>(rect.left) - 0.5f, t = static_cast<float>(rect.top) - 0.5f;
  const float r = static_cast<float>(rect.right) - 0.5f, b = static_cast<float>(rect.bottom) - 0.5f;
  const Vertex2D v[4] = {
      {l, t, 0.0f, 1.0f, color}, {r, t, 0.0f, 1.0f, color}, {r, b, 0.0f, 1.0f, color}, {l, b, 0.0f, 1.0f, color}};
  dev->DrawPrimitiveUP(gfx::PT_TRIANGLEFAN, 2, v, sizeof(Vertex2D));
  AddPolygonCount(2);
}

// ---------------------------------------------------------------- clipping

namespace {

// Each edge adds at most one vertex to a convex polygon; the buffers leave
// room for more so that a non-convex input cannot overrun them.
constexpr int kClipBuffer = 2 * (kMaxClipInput + 4);

// Point at fraction t from a to b: position, rhw and all four coordinate pairs interpolate
// linearly, and the colour interpolates byte by byte.
SpriteClipVertex Crossing(const SpriteClipVertex& a, const SpriteClipVertex& b, float t) {
  SpriteClipVertex r;
  r.x = a.x + t * (b.x - a.x);
  r.y = a.y + t * (b.y - a.y);
  r.z = a.z + t * (b.z - a.z);
  r.rhw = a.rhw + t * (b.rhw - a.rhw);
  r.color = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float ca = static_cast<float>((a.color >> shift) & 0xFF);
    const float cb = static_cast<float>((b.color >> shift) & 0xFF);
    // Example: a channel going from 0x00 to 0xFF at t = 0.5 gives 127.5, truncated to 127 (0x7F).
    const int v = static_cast<int>(ca + t * (cb - ca));  // truncated toward zero
    r.color |= static_cast<uint32_t>(v & 0xFF) << shift;
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) r.uv[i][j] = a.uv[i][j] + t * (b.uv[i][j] - a.uv[i][j]);
  return r;
}

enum class Edge { Left, Right, Top, Bottom };

// A vertex exactly on the bound counts as inside, so it is kept and makes no crossing.
bool Outside(const SpriteClipVertex& v, Edge e, float bound) {
  switch (e) {
    case Edge::Left: return bound > v.x;
    case Edge::Right: return bound < v.x;
    case Edge::Top: return bound > v.y;
    default: return bound < v.y;
  }
}

// One Sutherland-Hodgman pass: for each edge a to b, a is kept when inside, and the crossing is
// added when the edge enters or leaves; both writes stop at kClipBuffer entries.
int ClipEdge(const SpriteClipVertex* in, int n, SpriteClipVertex* out, Edge e, float bound) {
  const bool horizontal = e == Edge::Left || e == Edge::Right;
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const SpriteClipVertex& a = in[i];
    const SpriteClipVertex& b = in[(i + 1) % n];
    const bool aOut = Outside(a, e, bound), bOut = Outside(b, e, bound);
    if (!aOut && m < kClipBuffer) out[m++] = a;
    if (aOut != bOut && m < kClipBuffer) {
      const float ac = horizontal ? a.x : a.y, bc = horizontal ? b.x : b.y;
      // The divisor is never zero, because one end lies strictly beyond the bound and the other
      // does not. Example: a.x -4, b.x 6 and bound 0 give t 0.4 and x 0.
      out[m++] = Crossing(a, b, (bound - ac) / (bc - ac));
    }
  }
  return m;
}

}  // namespace

int ClipPolygon2D(const SpriteClipVertex* in, SpriteClipVertex* out, const gfx::Rect& clip, int count) {
  if (!in || !out || count < 3 || count > kMaxClipInput) return 0;
  // The passes alternate between a and b, so after the fourth one the result is in a.
  SpriteClipVertex a[kClipBuffer], b[kClipBuffer];
  for (int i = 0; i < count; ++i) a[i] = in[i];
  int n = count;
  n = ClipEdge(a, n, b, Edge::Left, static_cast<float>(clip.left));
  n = ClipEdge(b, n, a, Edge::Right, static_cast<float>(clip.right));
  n = ClipEdge(a, n, b, Edge::Top, static_cast<float>(clip.top));
  n = ClipEdge(b, n, a, Edge::Bottom, static_cast<float>(clip.bottom));
  // Fewer than three vertices means the polygon was clipped away or reduced to a line.
  if (n < 3) return 0;
  int k = 0;
  // Fan triangulation from a[0]: n vertices give n - 2 triangles and 3 * (n - 2) written vertices;
  // a square with one corner cut has 5 vertices and gives 3 triangles (9 vertices).
  for (int i = 1; i + 1 < n; ++i) {
    out[k++] = a[0];
    out[k++] = a[i];
    out[k++] = a[i + 1];
  }
  return n - 2;
}

// ---------------------------------------------------------------- pixel rectangles

namespace {

// 4 bytes for the two 32-bit formats, 2 for every format whose value lies from FMT_R5G6B5 to
// FMT_A4R4G4B4, else 0.
uint32_t PixelBytes(uint32_t format) {
  if (format == gfx::FMT_A8R8G8B8 || format == gfx::FMT_X8R8G8B8) return 4;
  if (format >= gfx::FMT_R5G6B5 && format <= gfx::FMT_A4R4G4B4) return 2;
  return 0;
}

}  // namespace

int CopyPixelRect(PixelBlock* dst, const gfx::Point& dstPoint, const PixelBlock* src, const gfx::Rect& srcRect,
                  uint32_t format, ProgressCallback progress) {
  // Returns 0 only for a missing block or pixel pointer; an unsupported format or an empty
  // rectangle returns 1 and copies nothing.
  if (!dst || !dst->bits || !src || !src->bits) return 0;
  const uint32_t bpp = PixelBytes(format);
  if (bpp == 0) return 1;
  const int rows = srcRect.bottom - srcRect.top;
  const int cols = srcRect.right - srcRect.left;
  if (rows <= 0 || cols <= 0) return 1;
  // No clipping is done here: srcRect and dstPoint must already lie inside both blocks.
  const size_t rowBytes = static_cast<size_t>(cols) * bpp;
  for (int row = 0; row < rows; ++row) {
    uint8_t* d = static_cast<uint8_t*>(dst->bits) + static_cast<ptrdiff_t>(dstPoint.y + row) * dst->pitch +
                 static_cast<ptrdiff_t>(dstPoint.x) * bpp;
    const uint8_t* s = static_cast<const uint8_t*>(src->bits) +
                       static_cast<ptrdiff_t>(srcRect.top + row) * src->pitch +
                       static_cast<ptrdiff_t>(srcRect.left) * bpp;
    // memmove keeps each row correct when source and destination overlap in one block.
    std::memmove(d, s, rowBytes);
    if (progress && ((row + 1) & 0xFFFF) == 0) progress(0);
  }
  return 1;
}

int StretchPixelRect(PixelBlock* dst, const PixelBlock* src, uint32_t format, ProgressCallback progress) {
  if (!dst || !dst->bits || !src || !src->bits) return 0;
  // Same shape and pitch: one block copy of pitch * height bytes, done before the format is
  // checked, so any format goes through.
  if (dst->pitch == src->pitch && dst->width == src->width && dst->height == src->height) {
    if (dst->pitch > 0 && dst->height > 0)
      std::memmove(dst->bits, src->bits, static_cast<size_t>(dst->pitch) * static_cast<size_t>(dst->height));
    return 1;
  }
  const uint32_t bpp = PixelBytes(format);
  if (bpp == 0) return 1;
  // An empty block has nothing to fill or nothing to read.
  if (dst->width <= 0 || dst->height <= 0 || src->width <= 0 || src->height <= 0) return 1;
  // 16.16 fixed-point steps for nearest-neighbour sampling. Example: 100 source columns into 40
  // give 163840 (2.5), so destination columns 0, 1 and 2 read source columns 0, 2 and 5.
  const uint32_t xStep =
      static_cast<uint32_t>(static_cast<uint64_t>(src->width) * 65536u / static_cast<uint64_t>(dst->width));
  const uint32_t yStep =
      static_cast<uint32_t>(static_cast<uint64_t>(src->height) * 65536u / static_cast<uint64_t>(dst->height));
  uint32_t pixels = 0;
  uint64_t sy = 0;
  for (int j = 0; j < dst->height; ++j, sy += yStep) {
    uint8_t* d = static_cast<uint8_t*>(dst->bits) + static_cast<ptrdiff_t>(j) * dst->pitch;
    // sy >> 16 stays below src->height, because (dst->height - 1) * yStep is less than src->height
    // * 65536; the same holds for sx.
    const uint8_t* srow = static_cast<const uint8_t*>(src->bits) + static_cast<ptrdiff_t>(sy >> 16) * src->pitch;
    uint64_t sx = 0;
    for (int k = 0; k < dst->width; ++k, sx += xStep) {
      std::memcpy(d + static_cast<size_t>(k) * bpp, srow + static_cast<size_t>(sx >> 16) * bpp, bpp);
      // Progress runs every 65536 pixels written, counted across rows.
      if (progress && (++pixels & 0xFFFF) == 0) progress(0);
    }
  }
  return 1;
}

// ---------------------------------------------------------------- lights

void EnableLight(int index, int on) {
  if (!ValidLight(index)) return;
  // Every call, whether it enables or disables, marks the record directional.
  lights.records[index].type = LIGHT_DIRECTIONAL;
  lights.enabled[index] = on != 0;
}

int IsLightEnabled(int index) { return ValidLight(index) && lights.enabled[index] ? 1 : 0; }

void SetAmbient(float value) { lights.ambient = value; }
float GetAmbient() { return lights.ambient; }

void SetLightColor(int index, float r, float g, float b) {
  if (!ValidLight(index)) return;
  lights.records[index].diffuse = ColorValue{r, g, b, 1.0f};
}

void SetLightDirection(int index, Vector3& direction) {
  if (!ValidLight(index)) return;
  direction.Normalize();
  lights.records[index].direction = direction;
}

void GetLightColor(int index, float* r, float* g, float* b) {
  if (!ValidLight(index)) return;
  const ColorValue& d = lights.records[index].diffuse;
  if (r) *r = d.r;
  if (g) *g = d.g;
  if (b) *b = d.b;
}

void GetLightDirection(int index, Vector3* direction) {
  if (ValidLight(index) && direction) *direction = lights.records[index].direction;
}

void GetLightPosition(int index, Vector3* position) {
  if (ValidLight(index) && position) *position = lights.records[index].position;
}

// Points into the static light table, so the record reflects later changes.
const LightRecord* GetLight(int index) { return ValidLight(index) ? &lights.records[index] : nullptr; }

}  // namespace kiva
