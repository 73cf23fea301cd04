/*
 * Tests the Surface factories on the graphics test environment: pack-image surfaces of each format
 * kind, depth buffers and render targets, what failed creations still allow, and what each kind
 * keeps across device loss. Tests build a one-image pack through Pack() when needed, create
 * surfaces, and check format, pixels, video-memory accounting and device bindings. LoseAndRecover
 * then shows which surfaces keep their device surface and pixels, and which are rebuilt empty.
 */
#include "engine/gfx/surface.h"

#include <gtest/gtest.h>

#include "support/texture_env.h"

namespace kiva {
namespace {

namespace gfx = platform::gfx;
using testenv::GfxTest;
using testenv::MakeImage;
using testenv::ReadPixel32;

// Each channel comes from x and y, so every pixel of the 6x4 image differs; e.g. (5, 3) gives red
// 46, green 17 and blue 5^3 = 6, with alpha 0xFF.
uint32_t Pattern(int x, int y) {
  return 0xFF000000u | static_cast<uint32_t>(x * 9 + 1) << 16 | static_cast<uint32_t>(y * 5 + 2) << 8 |
         static_cast<uint32_t>(x ^ y);
}

class SurfaceTest : public GfxTest {
 protected:
  // Expects Lock to report 1 and unlocks before returning, so tests can call this repeatedly on
  // the same surface.
  uint32_t SurfacePixel(Surface* s, int x, int y) {
    void* bits = nullptr;
    int pitch = 0;
    EXPECT_EQ(s->Lock(&bits, &pitch), 1);
    const uint32_t v = ReadPixel32(bits, pitch, x, y);
    s->Unlock();
    return v;
  }
  // One 6x4 image named "map"; the returned string is the pack's path.
  std::string Pack() {
    return WritePack("s.qpk", {{"map", 6, 4, MakeImage(6, 4, Pattern)}});
  }
};

TEST_F(SurfaceTest, PackSurfaceFormatsByKind) {
  const std::string pack = Pack();
  const struct {
    int kind;
    int format;
  } cases[] = {
      {FORMAT_SCREEN, static_cast<int>(GetBackBufferFormat())},
      {FORMAT_TEXTURE, static_cast<int>(GetTextureFormatNormal())},
      {FORMAT_TEXTURE_ALPHA, static_cast<int>(GetTextureFormatAlpha())},
      {FORMAT_WIDEUSE, gfx::FMT_A8R8G8B8},
  };
  for (const auto& c : cases) {
    // The name is asked for as "MAP" though stored as "map": the lookup must match regardless of
    // case.
    Surface* s = CreateSurfaceFromPack(pack.c_str(), "MAP", c.kind, nullptr);
    ASSERT_EQ(s->IsValid(), 1) << c.kind;
    EXPECT_EQ(s->GetFormat(), c.format) << c.kind;
    EXPECT_EQ(s->GetWidth(), 6);
    EXPECT_EQ(s->GetHeight(), 4);
    EXPECT_EQ(s->IsRenderTarget(), 0);
    EXPECT_EQ(s->IsDepthBuffer(), 0);
    s->Release();
  }
  // Checked pixel by pixel because its fixed A8R8G8B8 layout matches Pattern's packing exactly.
  Surface* wide = CreateSurfaceFromPack(pack.c_str(), "map", FORMAT_WIDEUSE, nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(SurfacePixel(wide, x, y), Pattern(x, y));
  EXPECT_NE(ReadLog().find("[6x4] / [A8R8G8B8] / "), std::string::npos) << ReadLog();
}

TEST_F(SurfaceTest, FailuresLeaveInvalidSurfaces) {
  const std::string pack = Pack();
  Surface* missing = CreateSurfaceFromPack(pack.c_str(), "nothere", FORMAT_WIDEUSE, nullptr);
  EXPECT_NE(ReadLog().find("Error Can't Load QPK File\n"), std::string::npos);
  // 5 is none of the four kinds above, so creation fails with its own log line.
  Surface* badKind = CreateSurfaceFromPack(pack.c_str(), "map", 5, nullptr);
  EXPECT_NE(ReadLog().find("Error Can't CreateSurface\n"), std::string::npos);
  // A zero width and a width of 100000 are both refused by the device.
  Surface* depth = CreateDepthBuffer(0, 8, nullptr);
  EXPECT_NE(ReadLog().find("Error Can't Create DepthBuffer\n"), std::string::npos);
  Surface* target = CreateRenderTarget(100000, 8, nullptr);
  EXPECT_NE(ReadLog().find("Error Can't Create RenderTarget\n"), std::string::npos);
  // Failed factories still return objects; every call on them must report 0 or do nothing rather
  // than crash.
  for (Surface* s : {missing, badKind, depth, target}) {
    EXPECT_EQ(s->IsValid(), 0);
    void* bits = nullptr;
    int pitch = 0;
    EXPECT_EQ(s->Lock(&bits, &pitch), 0);
    s->Unlock();
    EXPECT_EQ(s->SetAsRenderTarget(), 0);
    EXPECT_EQ(s->SetAsDepthBuffer(), 0);
    s->CopyFromBackBuffer(0, 0, 0, 0, 4, 4);
    s->CopyToRenderTarget(0, 0, 0, 0, 4, 4);
  }
  // Invalid surfaces are still counted until released.
  EXPECT_EQ(GetSurfaceCount(), 4);
}

TEST_F(SurfaceTest, DepthBufferCountsItsMemoryAndComesBackAfterReset) {
  const int32_t base = GetVideoMemory();
  Surface* depth = CreateDepthBuffer(kScreenW, kScreenH, nullptr);
  ASSERT_EQ(depth->IsValid(), 1);
  EXPECT_EQ(depth->GetFormat(), gfx::FMT_D16);
  // D16 takes two bytes per pixel, hence 2 * width * height.
  EXPECT_EQ(GetVideoMemory(), base + 2 * kScreenW * kScreenH);
  ASSERT_EQ(depth->SetAsDepthBuffer(), 1);
  gfx::Surface* current = nullptr;
  ASSERT_GE(GetDevice()->GetDepthStencilSurface(&current), 0);
  EXPECT_EQ(current, depth->GetD3DSurface());
  current->Release();

  // The depth buffer is rebuilt and bound again as the device's depth-stencil surface by the reset
  // itself.
  LoseAndRecover();
  ASSERT_EQ(depth->IsValid(), 1);
  ASSERT_NE(depth->GetD3DSurface(), nullptr);
  current = nullptr;
  ASSERT_GE(GetDevice()->GetDepthStencilSurface(&current), 0);
  EXPECT_EQ(current, depth->GetD3DSurface());  // set again without a call from us
  current->Release();

  // Released: the device no longer calls back into it after the next reset.
  EXPECT_EQ(depth->Release(), 0);
  // Releasing returns its memory and leaves no render-target owner.
  EXPECT_EQ(GetVideoMemory(), base);
  EXPECT_EQ(GetRenderTargetOwner(), nullptr);
  LoseAndRecover();
}

TEST_F(SurfaceTest, ImageSurfaceKeepsItsPixelsAcrossReset) {
  Surface* s = CreateSurfaceFromPack(Pack().c_str(), "map", FORMAT_WIDEUSE, nullptr);
  gfx::Surface* before = s->GetD3DSurface();
  LoseAndRecover();
  // An image surface is not recreated by a reset: same device surface, same pixels.
  EXPECT_EQ(s->GetD3DSurface(), before);
  EXPECT_EQ(SurfacePixel(s, 5, 3), Pattern(5, 3));
}

TEST_F(SurfaceTest, RenderTargetDrawsLocksAndIsRebuilt) {
  Surface* rt = CreateRenderTarget(32, 16, nullptr);
  ASSERT_EQ(rt->IsValid(), 1);
  EXPECT_EQ(rt->GetFormat(), static_cast<int>(GetBackBufferFormat()));
  ASSERT_EQ(rt->SetAsRenderTarget(), 1);
  ClearTarget(0xFF445566u);
  EXPECT_EQ(SurfacePixel(rt, 31, 15) & 0xFFFFFFu, 0x445566u);
  // Copy a clipped piece to the back buffer.
  ResetRenderTarget();
  ClearBack(0xFF000000u);
  // Destination x of -2 shifts the source in by 2, so 6 of its 8 columns land at 0..5 and rows
  // 5..12.
  rt->CopyToRenderTarget(-2, 5, 0, 0, 8, 8);
  auto bb = BackBuffer();
  EXPECT_EQ(BackPixel(bb, 0, 5), 0x445566u);
  EXPECT_EQ(BackPixel(bb, 5, 12), 0x445566u);
  EXPECT_EQ(BackPixel(bb, 6, 5), 0u);  // 8 wide, moved in by 2
  EXPECT_EQ(BackPixel(bb, 0, 13), 0u);

  LoseAndRecover();
  ASSERT_EQ(rt->IsValid(), 1);
  // A render target comes back cleared, not with its earlier contents.
  EXPECT_EQ(SurfacePixel(rt, 0, 0) & 0xFFFFFFu, 0u);  // contents are lost
  EXPECT_EQ(rt->SetAsRenderTarget(), 1);
  ResetRenderTarget();
}

TEST_F(SurfaceTest, CopyFromBackBufferReleasesWhatItTakes) {
  Surface* rt = CreateRenderTarget(16, 16, nullptr);
  ClearBack(0xFF0A0B0Cu);
  gfx::Surface* bb = nullptr;
  ASSERT_EQ(GetBackBuffer(&bb), 1);
  const uint32_t refs = bb->RefCount();
  for (int i = 0; i < 10; ++i) {
    rt->CopyFromBackBuffer(4, 4, 0, 0, 100, 100);
    rt->CopyFromRenderTarget(0, 0, 0, 0, 2, 2);
  }
  // Ten rounds of copies must leave the back buffer's reference count unchanged.
  EXPECT_EQ(bb->RefCount(), refs);
  bb->Release();
  EXPECT_EQ(SurfacePixel(rt, 15, 15) & 0xFFFFFFu, 0x0A0B0Cu);
  EXPECT_EQ(SurfacePixel(rt, 0, 0) & 0xFFFFFFu, 0x0A0B0Cu);
  // The device resets fine afterwards.
  LoseAndRecover();
  EXPECT_EQ(rt->IsValid(), 1);
}

}  // namespace
}  // namespace kiva
