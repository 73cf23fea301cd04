// Text from a QFN bitmap font drawn on GL (SDL's offscreen driver) against
// the same text drawn by the null device's software rasteriser.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/resource/qpkwriter.h"
#include "engine/sprite/fontsprite.h"
#include "engine/sprite/sprite.h"
#include "platform/gfx/device.h"
#include "support/engine_run.h"

namespace kiva {
namespace {

namespace gfx = platform::gfx;

constexpr int kW = 128;
constexpr int kH = 64;

std::string g_qfn, g_pack, g_log;
bool g_headless = false;
std::vector<uint32_t> g_picture;

std::vector<uint32_t> ReadBackBuffer() { return enginerun::ReadBackBuffer(kW, kH); }

void GameInit() {
  SetLogFileName(g_log.c_str());
  SetApplicationName("kiva_font_gl_test");
  SetScreenSize(kW, kH);
  SetWindowMode(1);
  SetHeadless(g_headless ? 1 : 0);
  SetGraphicsBackend(g_headless ? gfx::Backend::Null : gfx::Backend::GL);
  SetFullColorTexture();
}

int GameMain(int, char**) {
  InitMathTables();
  InitializeTexture();
  InitializeSprite();
  InitializeFontSprite();
  FontSprite* font = CreateFontSpriteFromFile(g_qfn.c_str(), g_pack.c_str(), 1, 64, nullptr);
  if (font->GetSheetCount() == 1) {
    BeginScene();
    ClearTarget(0xFF000000u);
    Begin2DBlend(BlendNormal);
    SetTextureStageStateCached(0, gfx::TSS_MAGFILTER, gfx::TEXF_POINT);
    SetTextureStageStateCached(0, gfx::TSS_MINFILTER, gfx::TEXF_POINT);
    font->Clear();
    // Outlined text as the game draws it.
    for (int dy = -1; dy <= 1; dy += 2)
      for (int dx = -1; dx <= 1; dx += 2) font->DrawText("AB\nBA", 8 + dx, 8 + dy, 0.0f, 0x80FF0000u);
    font->DrawText("AB\nBA", 8, 8, 0.0f, 0xFFFFFFFFu);
    font->Render();
    End2DBlend();
    EndScene();
    g_picture = ReadBackBuffer();
  }
  font->Release();
  DestroyFontSprite();
  DestroySprite();
  DestroyTexture();
  return 0;
}

std::vector<uint32_t> RunEngine(bool headless) {
  g_picture.clear();
  g_headless = headless;
  GameCallbacks game{GameInit, GameMain};
  char name[] = "font_gl_test";
  char* argv[] = {name, nullptr};
  EngineMain(game, 1, argv);
  return g_picture;
}

using enginerun::Near;

class FontGLTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skip_ = enginerun::ProbeOffscreenGL();
  }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    dir_ = std::filesystem::temp_directory_path() / ("kiva_font_gl_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    // A 64x32 sheet: glyph A (0..12) a hollow box, glyph B (12..24) a
    // diagonal with half-transparent pixels beside it.
    std::vector<uint8_t> bgra(64 * 32 * 4, 0);
    auto set = [&](int x, int y, uint8_t alpha) {
      uint8_t* p = &bgra[(static_cast<size_t>(y) * 64 + x) * 4];
      p[0] = p[1] = p[2] = 0xFF;
      p[3] = alpha;
    };
    for (int i = 2; i < 14; ++i) {
      set(2, i, 255), set(9, i, 255);
      set(2 + (i - 2) * 7 / 11, 2, 255), set(2 + (i - 2) * 7 / 11, 13, 255);
      set(13 + (i - 2) * 9 / 11, i, 255);
      set(14 + (i - 2) * 9 / 11, i, 128);
    }
    QpkWriter writer;
    ASSERT_TRUE(writer.AddImage("glyphs", 64, 32, 5, bgra.data()));
    g_pack = (dir_ / "font.dat").string();
    ASSERT_TRUE(writer.Save(g_pack));
    std::vector<uint8_t> qfn = {'Q', 'F', 'N', 0};
    auto put = [&](int32_t v) {
      for (int i = 0; i < 4; ++i) qfn.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    put(16), put(1), put(64), put(32);
    char name[32] = "glyphs";
    qfn.insert(qfn.end(), name, name + 32);
    for (int i = 0; i < kGlyphCount; ++i) {
      GlyphRecord g{-1, 0, 0, 0, 0, 0, 0, 0};
      if (i == 'A') g = GlyphRecord{0, 0, 0, 12, 16, 1, 10, 1};
      if (i == 'B') g = GlyphRecord{0, 12, 0, 24, 16, 2, 10, 0};
      for (int32_t v : {g.sheet, g.left, g.top, g.right, g.bottom, g.a, g.b, g.c}) put(v);
    }
    g_qfn = (dir_ / "font.qfn").string();
    std::FILE* f = std::fopen(g_qfn.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(qfn.data(), 1, qfn.size(), f);
    std::fclose(f);
    g_log = (dir_ / "log.txt").string();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static std::string skip_;
  std::filesystem::path dir_;
};
std::string FontGLTest::skip_;

TEST_F(FontGLTest, QfnTextMatchesTheSoftwareReference) {
  const std::vector<uint32_t> gl = RunEngine(false);
  ASSERT_FALSE(gl.empty()) << "the GL run did not draw";
  const std::vector<uint32_t> ref = RunEngine(true);
  ASSERT_FALSE(ref.empty());
  int differing = 0, lit = 0;
  for (size_t i = 0; i < gl.size(); ++i) {
    if (!Near(gl[i], ref[i], 8)) ++differing;
    if (ref[i] != 0) ++lit;
  }
  EXPECT_GT(lit, 100);
  EXPECT_LT(differing, 20) << "of " << gl.size() << " pixels";
  // A's left stem (sheet column 2, a = 1): screen x = 8 + 1 + 2, rows 10..21.
  const auto at = [&](const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * kW + x]; };
  EXPECT_TRUE(Near(at(gl, 11, 14), 0xFFFFFFu, 8)) << std::hex << at(gl, 11, 14);
  // The second line starts one cell lower with B.
  EXPECT_EQ(at(ref, 11, 30), 0x000000u);
}

}  // namespace
}  // namespace kiva
