// Render-state caches, blend and fill modes, the 2D primitives on the null
// device's rasteriser, polygon clipping, pixel rectangles and lights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/gfx_device_env.h"

namespace kiva {
namespace {

using gfxtest::GfxStartedTest;
namespace pg = platform::gfx;

using RenderStateTest = GfxStartedTest;

// Reads the value from the device rather than from the engine's cache, so tests see what actually
// reached it; the EXPECT flags a failed read, which leaves 0.
uint32_t DeviceState(pg::Device* dev, uint32_t state) {
  uint32_t v = 0;
  EXPECT_EQ(dev->GetRenderState(state, &v), pg::OK);
  return v;
}

// ---------------------------------------------------------------- caches

TEST_F(RenderStateTest, RepeatedSetsReachTheDeviceOnceUntilReset) {
  SetRenderStateCached(pg::RS_ALPHAREF, 0x80);
  // The repeat matches the cached value and is filtered out; only the change to 0x81 makes a
  // second device call.
  SetRenderStateCached(pg::RS_ALPHAREF, 0x80);
  EXPECT_EQ(pg::GetCallCount(pg::Call::SetRenderState), 1u);
  SetRenderStateCached(pg::RS_ALPHAREF, 0x81);
  EXPECT_EQ(pg::GetCallCount(pg::Call::SetRenderState), 2u);

  SetTextureStageStateCached(1, pg::TSS_ADDRESSU, pg::TADDRESS_CLAMP);
  SetTextureStageStateCached(1, pg::TSS_ADDRESSU, pg::TADDRESS_CLAMP);
  // The texture-stage cache is keyed by stage, so the same state and value on stage 0 still goes
  // to the device.
  SetTextureStageStateCached(0, pg::TSS_ADDRESSU, pg::TADDRESS_CLAMP);  // another stage
  EXPECT_EQ(pg::GetCallCount(pg::Call::SetTextureStageState), 2u);

  // Forgetting the cached values makes the next sets reach the device even though they repeat what
  // it already holds; the counters are cleared afterwards so only those sets are counted.
  ResetDeviceStates();
  pg::ResetCallCounts();
  SetRenderStateCached(pg::RS_ALPHAREF, 0x81);
  SetTextureStageStateCached(1, pg::TSS_ADDRESSU, pg::TADDRESS_CLAMP);
  EXPECT_EQ(pg::GetCallCount(pg::Call::SetRenderState), 1u);
  EXPECT_EQ(pg::GetCallCount(pg::Call::SetTextureStageState), 1u);
}

TEST_F(RenderStateTest, AllOnesIsAnOrdinaryCachedValue) {
  uint32_t v = 0;
  // All ones is a real cached value, not an empty marker: the default texture factor is reported
  // as present, and two sets of all ones on alpha ref make a single device call.
  ASSERT_EQ(GetCachedRenderState(pg::RS_TEXTUREFACTOR, &v), 1);  // set by the defaults
  EXPECT_EQ(v, 0xFFFFFFFFu);
  SetRenderStateCached(pg::RS_ALPHAREF, 0xFFFFFFFFu);
  SetRenderStateCached(pg::RS_ALPHAREF, 0xFFFFFFFFu);
  EXPECT_EQ(pg::GetCallCount(pg::Call::SetRenderState), 1u);
  EXPECT_EQ(DeviceState(dev_, pg::RS_ALPHAREF), 0xFFFFFFFFu);
}

TEST_F(RenderStateTest, DefaultStatesAreOnTheDevice) {
  const std::pair<uint32_t, uint32_t> states[] = {
      {pg::RS_CULLMODE, pg::CULL_NONE},     {pg::RS_ZENABLE, 0},           {pg::RS_ZWRITEENABLE, 0},
      {pg::RS_LIGHTING, 0},                 {pg::RS_ALPHABLENDENABLE, 1},  {pg::RS_COLORVERTEX, 0},
      {pg::RS_FILLMODE, pg::FILL_SOLID},    {pg::RS_SRCBLEND, pg::BLEND_ONE}, {pg::RS_DESTBLEND, pg::BLEND_ZERO},
  };
  // Streaming the state after a failure names the table entry that did not match.
  for (const auto& [state, value] : states) EXPECT_EQ(DeviceState(dev_, state), value) << state;
  // 2D drawing uses a default texel inset of half a pixel.
  EXPECT_EQ(GetTexelInset(), 0.5f);
  uint32_t op = 0;
  // By default, stage 0 alpha modulates and stage 3 colour is disabled.
  ASSERT_EQ(GetCachedTextureStageState(0, pg::TSS_ALPHAOP, &op), 1);
  EXPECT_EQ(op, static_cast<uint32_t>(pg::TOP_MODULATE));
  ASSERT_EQ(GetCachedTextureStageState(3, pg::TSS_COLOROP, &op), 1);
  EXPECT_EQ(op, static_cast<uint32_t>(pg::TOP_DISABLE));
}

TEST_F(RenderStateTest, SameTextureOnStageMakesNoDeviceCall) {
  pg::Texture* tex = nullptr;
  ASSERT_EQ(dev_->CreateTexture(4, 4, 1, 0, pg::FMT_A8R8G8B8, pg::POOL_MANAGED, &tex), pg::OK);
  EXPECT_EQ(SetTextureCached(tex, 0), pg::OK);
  // A texture already bound on the stage returns 0 and makes no device call; binding null is a
  // change, so it goes through.
  EXPECT_EQ(SetTextureCached(tex, 0), 0);
  EXPECT_EQ(pg::GetCallCount(pg::Call::SetTexture), 1u);
  EXPECT_EQ(SetTextureCached(nullptr, 0), pg::OK);
  EXPECT_EQ(pg::GetCallCount(pg::Call::SetTexture), 2u);
  tex->Release();
}

TEST_F(RenderStateTest, VertexShaderKeyCache) {
  // The first query records the key and answers 0; asking for the same key again answers 1.
  EXPECT_EQ(IsCurrentVertexShader(0x142), 0);
  EXPECT_EQ(IsCurrentVertexShader(0x142), 1);
  ASSERT_EQ(BeginScene(), 1);
  // BeginScene forgets the recorded key.
  EXPECT_EQ(IsCurrentVertexShader(0x142), 0);
  // Begin2DBlend sets its own format on the device: a draw in another format
  // must not be told that its format is still current.
  Begin2DBlend(BlendNormal);
  // The query after BeginScene recorded 0x142 again, so a 0 here shows that Begin2DBlend cleared
  // it.
  EXPECT_EQ(IsCurrentVertexShader(0x142), 0);
  EndScene();
  EXPECT_EQ(SetVertexShaderObject(0x144), 1);
}

// ---------------------------------------------------------------- modes

TEST_F(RenderStateTest, BlendModesSetTheirFactors) {
  struct Case {
    int mode;
    uint32_t src, dst;
  };
  // Rows run in order and each one checks the factors left on the device. Sub and the unknown
  // modes 8 and -1 are therefore checked against what the previous row set, which they leave
  // unchanged.
  const Case cases[] = {
      {BlendNone, pg::BLEND_ONE, pg::BLEND_ZERO},
      {BlendNormal, pg::BLEND_SRCALPHA, pg::BLEND_INVSRCALPHA},
      {BlendAdd, pg::BLEND_SRCALPHA, pg::BLEND_ONE},
      {BlendSub, pg::BLEND_SRCALPHA, pg::BLEND_ONE},  // leaves Add's factors
      {BlendMul, pg::BLEND_ZERO, pg::BLEND_SRCCOLOR},
      {BlendOneOne, pg::BLEND_ONE, pg::BLEND_ONE},
      {BlendBright, pg::BLEND_DESTCOLOR, pg::BLEND_ONE},
      {BlendReverse, pg::BLEND_INVDESTCOLOR, pg::BLEND_ZERO},
      {8, pg::BLEND_INVDESTCOLOR, pg::BLEND_ZERO},  // unknown: Reverse's stay
      {-1, pg::BLEND_INVDESTCOLOR, pg::BLEND_ZERO},
  };
  for (const Case& c : cases) {
    SetBlendMode(c.mode);
    EXPECT_EQ(DeviceState(dev_, pg::RS_SRCBLEND), c.src) << c.mode;
    EXPECT_EQ(DeviceState(dev_, pg::RS_DESTBLEND), c.dst) << c.mode;
  }
}

TEST_F(RenderStateTest, FillModes) {
  const uint32_t expected[4][2] = {{pg::FILL_POINT, pg::SHADE_GOURAUD},
                                   {pg::FILL_WIREFRAME, pg::SHADE_GOURAUD},
                                   {pg::FILL_SOLID, pg::SHADE_FLAT},
                                   {pg::FILL_SOLID, pg::SHADE_GOURAUD}};
  // Mode 0 gives points, 1 wireframe, 2 solid flat and 3 solid Gouraud.
  for (int m = 0; m < 4; ++m) {
    SetFillMode(m);
    EXPECT_EQ(DeviceState(dev_, pg::RS_FILLMODE), expected[m][0]) << m;
    EXPECT_EQ(DeviceState(dev_, pg::RS_SHADEMODE), expected[m][1]) << m;
  }
  // For mode 4 only the shade mode is checked, and it reads Gouraud.
  SetFillMode(4);
  EXPECT_EQ(DeviceState(dev_, pg::RS_SHADEMODE), static_cast<uint32_t>(pg::SHADE_GOURAUD));
}

TEST_F(RenderStateTest, FogKeepsDistancesAndMasksColour) {
  SetFog(10.0f, 500.0f, 0x80123456);
  EXPECT_EQ(GetFogNear(), 10.0f);
  EXPECT_EQ(GetFogFar(), 500.0f);
  // The alpha byte is masked off, so 0x80123456 reaches the device as 0x123456.
  EXPECT_EQ(DeviceState(dev_, pg::RS_FOGCOLOR), 0x123456u);
  const uint32_t end = DeviceState(dev_, pg::RS_FOGEND);
  float f;
  // The 32-bit state holds a float's bit pattern, and memcpy reinterprets it without breaking
  // aliasing rules. The device's fog end is 1.0, not the far distance of 500 that GetFogFar keeps.
  std::memcpy(&f, &end, 4);
  EXPECT_EQ(f, 1.0f);
}

// ---------------------------------------------------------------- 2D drawing

TEST_F(RenderStateTest, DrawRectCoversExactlyItsPixels) {
  ClearTarget(0);
  Begin2DBlend(BlendNone);
  // The rectangle's right and bottom edges are exclusive.
  DrawRect(pg::Rect{0, 0, 10, 10}, 0xFFFF0000);
  // The rectangle is one triangle-fan draw of two triangles in the engine's 2D vertex format.
  ASSERT_EQ(pg::NullDrawLogSize(), 1u);
  const pg::DrawRecord* d = pg::NullDrawLogEntry(0);
  EXPECT_EQ(d->type, pg::PT_TRIANGLEFAN);
  EXPECT_EQ(d->primCount, 2u);
  EXPECT_EQ(d->vertexFormat, kFvf2D);

  void* bits = nullptr;
  int32_t pitch = 0;
  ASSERT_EQ(LockBackBuffer(&bits, &pitch), 1);
  // Scanning up to 11 checks that the pixels just past the right and bottom edges keep the cleared
  // 0.
  for (int y = 0; y <= 11; ++y)
    for (int x = 0; x <= 11; ++x) {
      uint32_t p;
      // The pitch is in bytes and each pixel takes 4; the 0xFFFFFF mask ignores alpha.
      std::memcpy(&p, static_cast<uint8_t*>(bits) + y * pitch + x * 4, 4);
      const bool inside = x < 10 && y < 10;
      EXPECT_EQ(p & 0xFFFFFF, inside ? 0xFF0000u : 0u) << x << "," << y;
    }
  UnlockBackBuffer();
}

TEST_F(RenderStateTest, SharedEdgeOfTheTwoTrianglesIsDrawnOnce) {
  ClearTarget(0);
  Begin2DBlend(BlendOneOne);  // adds: a pixel drawn twice would show 0x80
  DrawRect(pg::Rect{0, 0, 20, 20}, 0xFF404040);
  // Pixels (i, i) lie on the diagonal that the two fan triangles share; if both triangles covered
  // them, 0x40 + 0x40 would give 0x80.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(BackPixel(i, i) & 0xFFFFFF, 0x404040u) << i;
}

TEST_F(RenderStateTest, GradientRectInterpolatesColours) {
  ClearTarget(0);
  Begin2DBlend(BlendNone);
  // Pixel 0 reads black and pixel 50 of 100 reads about half red.
  DrawGradientRect(pg::Rect{0, 0, 100, 1}, 0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFF000000);
  EXPECT_EQ(BackPixel(0, 0) & 0xFFFFFF, 0u);
  const uint32_t mid = (BackPixel(50, 0) >> 16) & 0xFF;
  EXPECT_NEAR(static_cast<int>(mid), 128, 2);
}

TEST_F(RenderStateTest, LineDrawsItsPixels) {
  ClearTarget(0);
  Begin2DBlend(BlendNone);
  // A horizontal line at y 5 from x 10 to x 20.
  DrawLine(10.0f, 5.0f, 20.0f, 5.0f, 0xFF00FF00);
  EXPECT_EQ(BackPixel(10, 5) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(BackPixel(19, 5) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(BackPixel(20, 5) & 0xFFFFFF, 0u);  // last pixel left out
  // The line is one pixel thick: the row below is untouched.
  EXPECT_EQ(BackPixel(15, 6) & 0xFFFFFF, 0u);
}

TEST_F(RenderStateTest, SubModeSubtractsWhatWasDrawn) {
  ClearTarget(0x00808080);
  Begin2DBlend(BlendSub);
  DrawRect(pg::Rect{0, 0, 10, 10}, 0xFF202020);
  End2DBlend();
  // Inside the rectangle, 0x80 - 0x20 = 0x60; outside it, up to the far corner (799, 599), the
  // clear colour stays.
  EXPECT_EQ(BackPixel(5, 5) & 0xFFFFFF, 0x606060u);
  EXPECT_EQ(BackPixel(15, 5) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(BackPixel(799, 599) & 0xFFFFFF, 0x808080u);
  // Reverse stays set.
  EXPECT_EQ(DeviceState(dev_, pg::RS_SRCBLEND), static_cast<uint32_t>(pg::BLEND_INVDESTCOLOR));
  EXPECT_EQ(DeviceState(dev_, pg::RS_DESTBLEND), static_cast<uint32_t>(pg::BLEND_ZERO));
  // Two quads and the caller's draw.
  EXPECT_EQ(pg::NullDrawLogSize(), 3u);
}

TEST_F(RenderStateTest, NormalBlendMixesByAlpha) {
  ClearTarget(0x00000000);
  Begin2DBlend(BlendNormal);
  // White at alpha 0x80 over black gives about 0x80 per channel; only blue is checked, within 1.
  DrawRect(pg::Rect{0, 0, 4, 4}, 0x80FFFFFF);
  const uint32_t v = BackPixel(1, 1) & 0xFF;
  EXPECT_NEAR(static_cast<int>(v), 128, 1);
}

TEST_F(RenderStateTest, TexturedQuadSamplesStageZero) {
  pg::Texture* tex = nullptr;
  ASSERT_EQ(dev_->CreateTexture(2, 2, 1, 0, pg::FMT_A8R8G8B8, pg::POOL_MANAGED, &tex), pg::OK);
  pg::LockedRect lr{};
  ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), pg::OK);
  const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  // Copies each row of 2 texels at the locked pitch, giving red and green on top of blue and
  // white.
  for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, &texels[y * 2], 8);
  tex->UnlockRect(0);

  ClearTarget(0);
  Begin2DBlend(BlendNone);
  SetTextureCached(tex, 0);
  struct V {
    float x, y, z, rhw;
    uint32_t c;
    float u, v;
  };
  // The -0.5 offsets place the centres of the 4x4 pixels on the quad, so each texel covers two
  // pixels each way; only the bottom-left vertex has a grey diffuse.
  const V quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                     {3.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                     {3.5f, 3.5f, 0, 1, 0xFFFFFFFF, 1, 1},
                     {-0.5f, 3.5f, 0, 1, 0xFF808080, 0, 1}};
  // The vertex format is set on the device directly, bypassing the cache, and the fan is drawn
  // from user memory with a stride of sizeof(V).
  dev_->SetVertexShader(pg::FVF_XYZRHW | pg::FVF_DIFFUSE | pg::FVF_TEX1);
  dev_->DrawPrimitiveUP(pg::PT_TRIANGLEFAN, 2, quad, sizeof(V));
  EXPECT_EQ(BackPixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(BackPixel(3, 0) & 0xFFFFFF, 0x00FF00u);
  // Bottom right: the white texel in the all-white triangle.
  EXPECT_EQ(BackPixel(3, 3) & 0xFFFFFF, 0xFFFFFFu);
  // Bottom left: the blue texel modulated by a diffuse part-way to grey.
  EXPECT_EQ((BackPixel(0, 3) >> 16) & 0xFF, 0u);  // blue texel has no red
  EXPECT_GT(BackPixel(0, 3) & 0xFF, 0x80u);
  tex->Release();
}

// ---------------------------------------------------------------- clipping

SpriteClipVertex CV(float x, float y, uint32_t color, float u) {
  SpriteClipVertex v{};
  v.x = x;
  v.y = y;
  v.z = 0.25f;
  v.rhw = 1.0f;
  v.color = color;
  // Every texture-coordinate set gets u and 1 - u, so any set can be checked after interpolation.
  for (auto& uv : v.uv) {
    uv[0] = u;
    uv[1] = 1.0f - u;
  }
  return v;
}

TEST(ClipPolygon2D, WhollyOutsideGivesNothing) {
  const SpriteClipVertex tri[3] = {CV(-30, 0, 0, 0), CV(-20, 0, 0, 0), CV(-25, 10, 0, 0)};
  SpriteClipVertex out[15];
  // A triangle entirely left of the rectangle gives 0 triangles.
  EXPECT_EQ(ClipPolygon2D(tri, out, pg::Rect{0, 0, 100, 100}, 3), 0);
  const SpriteClipVertex below[3] = {CV(10, 130, 0, 0), CV(20, 130, 0, 0), CV(15, 101, 0, 0)};
  // A triangle entirely below gives 0 too: even its highest vertex, at y 101, is past the bottom
  // edge at 100.
  EXPECT_EQ(ClipPolygon2D(below, out, pg::Rect{0, 0, 100, 100}, 3), 0);
}

TEST(ClipPolygon2D, WhollyInsideIsUnchanged) {
  const SpriteClipVertex tri[3] = {CV(10, 10, 0xFF000000, 0), CV(90, 10, 0xFF00FF00, 1), CV(50, 100, 0x80FF0000, 0.5f)};
  SpriteClipVertex out[15];
  // One triangle comes back, identical to the input byte for byte.
  ASSERT_EQ(ClipPolygon2D(tri, out, pg::Rect{0, 0, 100, 100}, 3), 1);
  EXPECT_EQ(std::memcmp(out, tri, sizeof(tri)), 0);
}

TEST(ClipPolygon2D, OneCornerCutGivesTwoTriangles) {
  // The corner at x = -10 lies left of the rectangle.
  const SpriteClipVertex tri[3] = {CV(-10, 50, 0x000000FF, 0.0f), CV(90, 0, 0x000000FF, 1.0f),
                                   CV(90, 100, 0x000000FF, 1.0f)};
  SpriteClipVertex a = tri[0];
  // Blue 0 at the outside corner and 255 at the other two gives an interpolated colour that can be
  // checked.
  a.color = 0x00000000;
  const SpriteClipVertex in[3] = {a, tri[1], tri[2]};
  SpriteClipVertex out[15];
  // The left pass turns three vertices into four, which are fanned into two triangles, so the call
  // returns 2 and out holds 6 vertices.
  ASSERT_EQ(ClipPolygon2D(in, out, pg::Rect{0, 0, 100, 100}, 3), 2);
  // Left pass: (-10,50) out, (90,0) in, (90,100) in -> crossing(v0,v1), v1, v2, crossing(v2,v0).
  EXPECT_FLOAT_EQ(out[0].x, 0.0f);
  // At t = (0 - (-10)) / (90 - (-10)) = 0.1, y = 50 + 0.1 * (0 - 50) = 45, u = 0.1 and v = 0.9.
  EXPECT_FLOAT_EQ(out[0].y, 45.0f);
  EXPECT_FLOAT_EQ(out[0].uv[2][0], 0.1f);
  EXPECT_FLOAT_EQ(out[0].uv[2][1], 0.9f);
  // z is carried through unchanged.
  EXPECT_FLOAT_EQ(out[0].z, 0.25f);
  // Blue 0 -> 255 at t = 0.1: 25.5 truncates to 25.
  EXPECT_EQ(out[0].color, 25u);
  EXPECT_FLOAT_EQ(out[1].x, 90.0f);
  EXPECT_FLOAT_EQ(out[1].y, 0.0f);
  EXPECT_FLOAT_EQ(out[2].y, 100.0f);
  // Second triangle: first, third, fourth.
  EXPECT_EQ(std::memcmp(&out[3], &out[0], sizeof(SpriteClipVertex)), 0);
  EXPECT_EQ(std::memcmp(&out[4], &out[2], sizeof(SpriteClipVertex)), 0);
  EXPECT_FLOAT_EQ(out[5].x, 0.0f);
  // The crossing from (90, 100) to (-10, 50) lies at t = 0.9, so y = 100 - 0.9 * 50 = 55.
  EXPECT_FLOAT_EQ(out[5].y, 55.0f);
}

TEST(ClipPolygon2D, TooFewOrTooManyVertices) {
  SpriteClipVertex in[kMaxClipInput + 1] = {};
  SpriteClipVertex out[3 * (kMaxClipInput + 3)];
  // Fewer than 3 vertices, or more than kMaxClipInput, give 0 triangles.
  EXPECT_EQ(ClipPolygon2D(in, out, pg::Rect{0, 0, 10, 10}, 2), 0);
  EXPECT_EQ(ClipPolygon2D(in, out, pg::Rect{0, 0, 10, 10}, kMaxClipInput + 1), 0);
}

// ---------------------------------------------------------------- pixel rectangles

TEST(PixelRect, CopyMovesRowsWithEachPitch) {
  uint32_t src[4][5];
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) src[y][x] = static_cast<uint32_t>(y * 16 + x);
  uint32_t dst[6][3] = {};
  // The fields used here are bits, pitch in bytes, width and height: 5 wide and 4 high, with
  // 20-byte rows.
  PixelBlock s{src, 5 * 4, 5, 4};
  PixelBlock d{dst, 3 * 4, 3, 6};
  // Rect {2, 1, 4, 3} covers columns 2 and 3 and rows 1 and 2, with right and bottom exclusive; it
  // is placed at column 1, row 2, so src[1][2] = 0x12 lands in dst[2][1].
  ASSERT_EQ(CopyPixelRect(&d, pg::Point{1, 2}, &s, pg::Rect{2, 1, 4, 3}, pg::FMT_A8R8G8B8, nullptr), 1);
  EXPECT_EQ(dst[2][1], 0x12u);
  EXPECT_EQ(dst[2][2], 0x13u);
  EXPECT_EQ(dst[3][1], 0x22u);
  EXPECT_EQ(dst[3][2], 0x23u);
  // Pixels outside the 2x2 target stay 0.
  EXPECT_EQ(dst[2][0], 0u);
  EXPECT_EQ(dst[4][1], 0u);

  uint16_t s16[2][2] = {{1, 2}, {3, 4}};
  uint16_t d16[2][2] = {};
  PixelBlock a{s16, 4, 2, 2}, b{d16, 4, 2, 2};
  // A 16-bit format copies two bytes per pixel.
  ASSERT_EQ(CopyPixelRect(&b, pg::Point{0, 0}, &a, pg::Rect{0, 0, 2, 2}, pg::FMT_A4R4G4B4, nullptr), 1);
  EXPECT_EQ(d16[1][1], 4u);

  // Other formats copy nothing; missing blocks fail.
  d16[1][1] = 0;
  // A8L8 pixels are not copied, yet the call still returns 1.
  EXPECT_EQ(CopyPixelRect(&b, pg::Point{0, 0}, &a, pg::Rect{0, 0, 2, 2}, pg::FMT_A8L8, nullptr), 1);
  EXPECT_EQ(d16[1][1], 0u);
  // A null destination block, or a block with null bits, fails with 0.
  EXPECT_EQ(CopyPixelRect(nullptr, pg::Point{0, 0}, &a, pg::Rect{0, 0, 2, 2}, pg::FMT_A4R4G4B4, nullptr), 0);
  PixelBlock none{nullptr, 4, 2, 2};
  EXPECT_EQ(CopyPixelRect(&b, pg::Point{0, 0}, &none, pg::Rect{0, 0, 2, 2}, pg::FMT_A4R4G4B4, nullptr), 0);
}

TEST(PixelRect, StretchIsNearestNeighbour) {
  uint32_t src[2][2] = {{1, 2}, {3, 4}};
  uint32_t dst[3][4] = {};
  PixelBlock s{src, 8, 2, 2};
  PixelBlock d{dst, 16, 4, 3};
  // Each step is source size over destination size in 16.16 fixed point: 2/4 = 0x8000 and 2/3 =
  // 0xAAAA. Destination row 2 therefore reads source row (2 * 0xAAAA) >> 16 = 1, and columns map
  // to 0, 0, 1, 1.
  ASSERT_EQ(StretchPixelRect(&d, &s, pg::FMT_X8R8G8B8, nullptr), 1);
  // x step 0x8000, y step 0xAAAA: rows 0, 0, 1.
  const uint32_t expected[3][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}};
  EXPECT_EQ(std::memcmp(dst, expected, sizeof(dst)), 0);

  // Same shape: the whole block (any format).
  uint8_t a[2][3] = {{1, 2, 3}, {4, 5, 6}}, b[2][3] = {};
  PixelBlock pa{a, 3, 3, 2}, pb{b, 3, 3, 2};
  // Equal shapes copy the whole block byte for byte, even for L8.
  ASSERT_EQ(StretchPixelRect(&pb, &pa, pg::FMT_L8, nullptr), 1);
  EXPECT_EQ(std::memcmp(a, b, sizeof(a)), 0);

  // An empty destination is left alone.
  PixelBlock empty{dst, 16, 0, 3};
  // A destination of width 0 returns 1 without writing anything.
  EXPECT_EQ(StretchPixelRect(&empty, &s, pg::FMT_X8R8G8B8, nullptr), 1);
}

int g_progressCalls = 0;
void Progress(int) { ++g_progressCalls; }

TEST(PixelRect, ProgressEvery65536Pixels) {
  std::vector<uint16_t> src(512 * 256), dst(256 * 512);
  PixelBlock s{src.data(), 512 * 2, 512, 256};
  PixelBlock d{dst.data(), 256 * 2, 256, 512};
  g_progressCalls = 0;
  // The destination holds 256 * 512 = 131072 = 2 * 65536 pixels, hence two progress calls.
  ASSERT_EQ(StretchPixelRect(&d, &s, pg::FMT_R5G6B5, &Progress), 1);
  EXPECT_EQ(g_progressCalls, 2);
}

// ---------------------------------------------------------------- lights

TEST(Lights, DirectionIsNormalisedInPlace) {
  Vector3 dir{3.0f, 0.0f, 4.0f};
  // The caller's vector is normalised in place and stored that way: (3, 0, 4) has length 5 and
  // becomes (0.6, 0, 0.8).
  SetLightDirection(1, dir);
  EXPECT_FLOAT_EQ(dir.x, 0.6f);
  EXPECT_FLOAT_EQ(dir.z, 0.8f);
  Vector3 got{};
  GetLightDirection(1, &got);
  EXPECT_FLOAT_EQ(got.x, 0.6f);
  EXPECT_FLOAT_EQ(got.z, 0.8f);

  SetLightColor(1, 0.5f, 0.25f, 1.0f);
  float r = 0, g = 0, b = 0;
  GetLightColor(1, &r, &g, &b);
  EXPECT_EQ(r, 0.5f);
  EXPECT_EQ(g, 0.25f);
  EXPECT_EQ(b, 1.0f);
  // Setting the colour also sets the diffuse alpha to 1.
  EXPECT_EQ(GetLight(1)->diffuse.a, 1.0f);

  EnableLight(1, 1);
  EXPECT_EQ(IsLightEnabled(1), 1);
  // Enabling a light makes it directional.
  EXPECT_EQ(GetLight(1)->type, static_cast<uint32_t>(LIGHT_DIRECTIONAL));
  EnableLight(1, 0);
  EXPECT_EQ(IsLightEnabled(1), 0);

  SetAmbient(0.3f);
  EXPECT_EQ(GetAmbient(), 0.3f);
}

TEST(Lights, OutOfRangeIndexChangesNothing) {
  // Indices 4 and -1 are rejected: nothing is enabled or stored, and GetLight returns null.
  EnableLight(4, 1);
  EXPECT_EQ(IsLightEnabled(4), 0);
  EXPECT_EQ(GetLight(4), nullptr);
  EXPECT_EQ(GetLight(-1), nullptr);
  Vector3 v{1, 0, 0};
  SetLightDirection(4, v);
  SetLightColor(-1, 1, 1, 1);
  // Every light in range reads disabled after the rejected calls.
  for (int i = 0; i < kLightCount; ++i) EXPECT_EQ(IsLightEnabled(i), 0) << i;
}

}  // namespace
}  // namespace kiva
