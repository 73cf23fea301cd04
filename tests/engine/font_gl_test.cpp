// Text from a QFN bitmap font drawn on GL (SDL's offscreen driver) against
// the same text drawn by the null device's software rasteriser; and a line of
// Japanese punctuation from a font the font tool made, drawn one character
// per square as the result screen draws a win message, each glyph where it
// belongs in its square.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
#include "platform/textcode.h"
#include "support/engine_run.h"

namespace kiva {
namespace {

namespace gfx = platform::gfx;

constexpr int kW = 128;
constexpr int kH = 64;

std::string g_qfn, g_pack, g_log;
bool g_headless = false;
std::vector<uint32_t> g_picture;
// What a run draws with the loaded font (null: the outlined "AB\nBA"), and
// its screen size.
void (*g_draw)(FontSprite*) = nullptr;
int g_w = kW, g_h = kH;

std::vector<uint32_t> ReadBackBuffer() { return enginerun::ReadBackBuffer(g_w, g_h); }

void GameInit() {
  SetLogFileName(g_log.c_str());
  SetApplicationName("kiva_font_gl_test");
  SetScreenSize(g_w, g_h);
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
  if (g_draw != nullptr && font->GetSheetCount() > 0) {
    BeginScene();
    ClearTarget(0xFF000000u);
    Begin2DBlend(BlendNormal);
    font->Clear();
    g_draw(font);
    font->Render();
    End2DBlend();
    EndScene();
    g_picture = ReadBackBuffer();
  } else if (g_draw == nullptr && font->GetSheetCount() == 1) {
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

// ---------------------------------------------------------------- punctuation

// The line, one character per 24 x 24 square from x 8, y 8, as the result
// screen draws a win message (each character in its own rectangle).
const char* const kPunctuation[] = {"、", "。", "「", "」", "ー", "！", "？"};
constexpr int kCell = 24, kLineX = 8, kLineY = 8;

void DrawPunctuation(FontSprite* font) {
  for (int i = 0; i < 7; ++i) {
    const std::string glyph = platform::Utf8ToCp932(kPunctuation[i]);
    const RectI dst{kLineX + kCell * i, kLineY, kLineX + kCell * (i + 1), kLineY + kCell};
    font->DrawCharRotate(glyph.c_str(), dst, 0.0f, 0xFFFFFFFFu, 0, kCell / 2, kCell / 2);
  }
}

// Where a glyph's ink lies in its square (x and y from 0 at the square's top
// left; fractions of the square).
struct Ink {
  int pixels = 0;
  double left = 1, right = 0, top = 1, bottom = 0;
  double cx() const { return (left + right) / 2; }
  double cy() const { return (top + bottom) / 2; }
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

class PunctuationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("TR2_BINARY_DIR");
    tool_ = std::string(bin != nullptr ? bin : ".") + "/tools/fontgen";
    if (access(tool_.c_str(), X_OK) != 0) GTEST_SKIP() << "fontgen not built at " << tool_;
    dir_ = std::filesystem::temp_directory_path() / ("kiva_font_punct_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    const std::string text = (dir_ / "line.txt").string();
    std::string line;
    for (const char* c : kPunctuation) line += platform::Utf8ToCp932(c);
    std::FILE* f = std::fopen(text.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
    g_qfn = (dir_ / "line.qfn").string();
    g_pack = (dir_ / "line.dat").string();
    g_log = (dir_ / "log.txt").string();
    // The result screen's fonts: 32-pixel glyphs.
    const std::string cmd = tool_ + " --qfn " + g_qfn + " --pack " + g_pack + " --sets none --height 32 --text " +
                            text + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void TearDown() override {
    g_draw = nullptr;
    g_w = kW;
    g_h = kH;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static Ink InkOf(const std::vector<uint32_t>& picture, int i) {
    Ink ink;
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        const uint32_t p = picture[static_cast<size_t>(kLineY + y) * static_cast<size_t>(g_w) + kLineX + kCell * i + x];
        if (((p >> 8) & 0xFF) < 96) continue;
        ++ink.pixels;
        ink.left = std::min(ink.left, x / double{kCell});
        ink.right = std::max(ink.right, (x + 1) / double{kCell});
        ink.top = std::min(ink.top, y / double{kCell});
        ink.bottom = std::max(ink.bottom, (y + 1) / double{kCell});
      }
    }
    return ink;
  }

  // Each glyph keeps the place and the proportions it has in its em square.
  static void CheckLine(const std::vector<uint32_t>& picture, const char* device) {
    SCOPED_TRACE(device);
    ASSERT_EQ(picture.size(), static_cast<size_t>(g_w) * static_cast<size_t>(g_h));
    Ink ink[7];
    for (int i = 0; i < 7; ++i) {
      ink[i] = InkOf(picture, i);
      EXPECT_GT(ink[i].pixels, 4) << kPunctuation[i] << " drew nothing";
    }
    // Nothing outside the squares.
    int outside = 0;
    for (int y = 0; y < g_h; ++y) {
      for (int x = 0; x < g_w; ++x) {
        const bool inLine = y >= kLineY && y < kLineY + kCell && x >= kLineX && x < kLineX + 7 * kCell;
        if (!inLine && ((picture[static_cast<size_t>(y) * static_cast<size_t>(g_w) + x] >> 8) & 0xFF) >= 96) ++outside;
      }
    }
    EXPECT_EQ(outside, 0);
    // 、 and 。: small marks in the lower left of their squares.
    for (int i : {0, 1}) {
      EXPECT_LT(ink[i].width(), 0.5) << kPunctuation[i];
      EXPECT_LT(ink[i].height(), 0.5) << kPunctuation[i];
      EXPECT_LT(ink[i].cx(), 0.5) << kPunctuation[i];
      EXPECT_GT(ink[i].cy(), 0.5) << kPunctuation[i];
    }
    // 「 hangs in the upper half beside the text it opens (the right half of
    // its square), 」 stands in the lower half after the text it closes.
    EXPECT_GT(ink[2].cx(), 0.5);
    EXPECT_LT(ink[2].cy(), 0.5);
    EXPECT_LT(ink[3].cx(), 0.5);
    EXPECT_GT(ink[3].cy(), 0.5);
    EXPECT_LT(ink[2].width(), 0.6);
    EXPECT_LT(ink[3].width(), 0.6);
    // ー: a level stroke across the middle.
    EXPECT_GT(ink[4].width(), 0.6);
    EXPECT_LT(ink[4].height(), 0.25);
    EXPECT_NEAR(ink[4].cy(), 0.5, 0.2);
    // ！ and ？: upright marks in the middle.
    EXPECT_LT(ink[5].width(), 0.35);
    EXPECT_NEAR(ink[5].cx(), 0.5, 0.2);
    EXPECT_LT(ink[6].width(), 0.7);
    EXPECT_GT(ink[6].height(), 0.5);
    EXPECT_NEAR(ink[6].cx(), 0.5, 0.2);
  }

  std::string tool_;
  std::filesystem::path dir_;
};

TEST_F(PunctuationTest, EachMarkSitsInItsSquareAsInItsEmSquare) {
  g_draw = &DrawPunctuation;
  g_w = 192;
  g_h = 40;
  const std::vector<uint32_t> soft = RunEngine(true);
  ASSERT_FALSE(soft.empty()) << "the software run did not draw";
  CheckLine(soft, "null device");
  if (!enginerun::ProbeOffscreenGL().empty()) return;
  const std::vector<uint32_t> gl = RunEngine(false);
  ASSERT_FALSE(gl.empty()) << "the GL run did not draw";
  CheckLine(gl, "OpenGL");
}

}  // namespace
}  // namespace kiva
