// System-font glyphs: the grey table, the pixel writers of every target
// format, clipping, metrics, formatted text, and the font tool's output:
// every glyph in a square cell of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fontsys.h"
#include "support/sprite_env.h"

namespace kiva {
namespace {

// Fixture for tests that need a real Japanese system font. The skip is checked before the base
// SetUp runs, so a skipped test returns without setting up the sprite graphics environment.
class FontTest : public spriteenv::SpriteGfxTest {
 protected:
  void SetUp() override {
    if (!platform::HasJapaneseFont()) GTEST_SKIP() << "no Japanese font installed (fonts-ipafont-gothic)";
    SpriteGfxTest::SetUp();
  }

  // Pixel (x, y) of a locked 32-bit texture.
  static uint32_t TexPixel(Texture* t, int x, int y) {
    void* bits = nullptr;
    int pitch = 0;
    // Each call locks and unlocks the texture, so the full-texture loops below lock once per
    // pixel. If the lock fails, a fixed non-zero value is returned instead of a read, and any
    // check expecting 0 then fails.
    if (!t->Lock(&bits, &pitch)) return 0xDEADBEEF;
    const uint32_t v = testenv_Read(bits, pitch, x, y);
    t->Unlock();
    return v;
  }
  static uint32_t testenv_Read(const void* bits, int pitch, int x, int y) {
    uint32_t v;
    // The byte offset is y times pitch plus 4 bytes per pixel; for example, pitch 256, x 3, y 2
    // gives byte 524. memcpy reads the word without assuming the address is aligned for uint32_t.
    std::memcpy(&v, static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * pitch + x * 4, 4);
    return v;
  }
};

TEST(GrayAlphaTableTest, SeventeenLevels) {
  InitializeFont();
  // Level i maps to 16*i - 1 for i of 1 and above, and level 0 maps to 0. So level 8 gives 127,
  // and level 16 gives 255.
  const uint8_t expected[17] = {0, 15, 31, 47, 63, 79, 95, 111, 127, 143, 159, 175, 191, 207, 223, 239, 255};
  EXPECT_EQ(std::memcmp(GrayAlphaTable, expected, 17), 0);
  DestroyFont();
}

TEST(GlyphWriterTest, MonoAndGrayWritersProduceEachFormat) {
  // A 3x2 source: one-bit rows 101 / 010 and grey rows 0 8 16 / 16 0 4.
  uint8_t mono[8] = {0xA0, 0, 0, 0, 0x40, 0, 0, 0};
  uint8_t gray[8] = {0, 8, 16, 0, 16, 0, 4, 0};
  InitializeFont();
  Font* f = CreateFontObject("IPAGothic", 16, 0, 0, nullptr);
  // The colour's own alpha byte is not used by these writers. Mono writes full alpha, and grey
  // takes alpha from the level.
  const Color32 color = 0x80FF8040;
  {
    uint32_t px[2][4] = {};
    // The destination rectangle starts at column 1 with a 16-byte pitch (four pixels per row).
    // Source column 0 therefore lands in px[row][1], and px[row][0] stays untouched.
    GlyphBlock dst{{1, 0, 4, 2}, 16, reinterpret_cast<uint8_t*>(px)};
    f->WriteMono8888(color, dst, GlyphBlock{{0, 0, 3, 2}, 4, mono});
    // 0xA0 is 1010 0000, so row 0 sets columns 0 and 2. 0x40 sets only column 1 of row 1.
    EXPECT_EQ(px[0][1], 0xFFFF8040u);
    EXPECT_EQ(px[0][2], 0u);  // unset bits stay
    EXPECT_EQ(px[0][3], 0xFFFF8040u);
    EXPECT_EQ(px[1][2], 0xFFFF8040u);
    f->WriteGray8888(color, dst, GlyphBlock{{0, 0, 3, 2}, 4, gray});
    EXPECT_EQ(px[0][1], 0x00FF8040u);  // level 0 is written too
    EXPECT_EQ(px[0][2], 0x7FFF8040u);
    EXPECT_EQ(px[0][3], 0xFFFF8040u);
    EXPECT_EQ(px[1][3], 0x3FFF8040u);
    EXPECT_EQ(px[0][0], 0u);
  }
  {
    uint16_t px[2][4] = {};
    // With an 8-byte pitch there are four 16-bit pixels per row, starting at column 0.
    GlyphBlock dst{{0, 0, 3, 2}, 8, reinterpret_cast<uint8_t*>(px)};
    f->WriteMono565(color, dst, GlyphBlock{{0, 0, 3, 2}, 4, mono});
    // 565 keeps the top bits of the colour 0xFF8040: red 0xFF>>3 is 31, green 0x80>>2 is 32 and
    // blue 0x40>>3 is 8.
    EXPECT_EQ(px[0][0], (31 << 11) | (32 << 5) | 8);
    EXPECT_EQ(px[0][1], 0);
    f->WriteMono1555(color, dst, GlyphBlock{{0, 0, 3, 2}, 4, mono});
    // In 1555 the top bit is alpha, and green keeps 5 bits: 0x80>>3 is 16.
    EXPECT_EQ(px[0][0], 0x8000 | (31 << 10) | (16 << 5) | 8);
    f->WriteMono4444(color, dst, GlyphBlock{{0, 0, 3, 2}, 4, mono});
    // Pixel (1,1) is the set bit of mono row 1. In 4444, alpha is F, and red, green and blue are
    // 15, 8 and 4.
    EXPECT_EQ(px[1][1], 0xF000 | (15 << 8) | (8 << 4) | 4);
    f->WriteGray4444(color, dst, GlyphBlock{{0, 0, 3, 2}, 4, gray});
    // Grey level 8 (alpha 127) keeps its top nibble, 7. Level 0 still writes the colour, with
    // alpha 0.
    EXPECT_EQ(px[0][1], (7 << 12) | (15 << 8) | (8 << 4) | 4);
    EXPECT_EQ(px[0][0], (0 << 12) | (15 << 8) | (8 << 4) | 4);
  }
  // The target is 4 wide and 10 high. The destination starts 2 left of it, so the source skips 2
  // columns, and the right edge clips at 4, giving source right 2+4=6. The bottom at 12 overshoots
  // 10 by 2, so the source bottom drops from 7 to 5. The result is 1 while anything remains.
  RectI dst{-2, 5, 6, 12};
  RectI src{0, 0, 8, 7};
  EXPECT_EQ(f->ClipGlyphRect(&dst, &src, 4, 10), 1);
  EXPECT_EQ(src.left, 2);
  EXPECT_EQ(dst.left, 0);
  EXPECT_EQ(src.right, 6);
  EXPECT_EQ(dst.right, 4);
  EXPECT_EQ(src.bottom, 5);
  RectI away{20, 0, 30, 5};
  RectI s2{0, 0, 10, 5};
  // The rectangle lies wholly right of the 4-wide target, so nothing is left and the result is 0.
  EXPECT_EQ(f->ClipGlyphRect(&away, &s2, 4, 10), 0);
  f->Release();
  DestroyFont();
}

TEST_F(FontTest, CreatesWithPageSizedGlyphBufferAndScreenTarget) {
  Font* f = CreateFontObject("ＭＳ ゴシック", 16, 0, 0, nullptr);
  EXPECT_EQ(f->GetGlyphBufferSize(), 4096u);
  EXPECT_EQ(f->HasFace(), 1);
  EXPECT_EQ(f->GetTargetKind(), FONT_TARGET_SCREEN);
  EXPECT_EQ(f->GetTextHeight(), 16);
  EXPECT_GT(f->GetTextAscent(), 8);
  EXPECT_NE(ReadLog().find("116 ByteUse / Complete!"), std::string::npos);
  // ABC: A is the left bearing, B the black box, C what is left of the advance.
  CharABC abc{};
  f->GetCharMetrics('W', &abc);
  EXPECT_GT(abc.abcB, 0u);
  // At height 16, a half-width character advances 8 pixels and a full-width one 16.
  EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, 8);  // half-width advance
  f->GetCharMetrics(0x82A0, &abc);  // あ: full width
  EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, 16);
  f->Release();
  // Releasing the only font brings the global font count back to zero.
  EXPECT_EQ(GetFontCount(), 0);
}

TEST_F(FontTest, GrayGlyphOnATextureBecomesWhiteWithAlphaLevels) {
  Texture* t = CreateBlankTexture(64, 32, 1, nullptr);
  ASSERT_EQ(t->GetFormat(), 21);
  t->Fill(0);
  Font* f = CreateFontObject("IPAGothic", 16, 0, 0, nullptr);
  f->SetTarget(FONT_TARGET_TEXTURE, t);
  EXPECT_EQ(t->RefCount(), 2);
  EXPECT_EQ(f->IsGrayCapable(), 1);
  f->BeginDraw();
  f->DrawCharAA(4, 4, 0xFFFFFFFF, 0x82A0);
  f->EndDraw();
  int opaque = 0, partial = 0, clearInBox = 0;
  bool onlyLevels = true;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint32_t p = TexPixel(t, x, y);
      const uint32_t alpha = p >> 24;
      // Only pixels still 0 from Fill are skipped. A pixel written at level 0 has white colour
      // bits, so it is non-zero and counts as clearInBox.
      if (p == 0) continue;
      if ((p & 0xFFFFFF) != 0xFFFFFF) onlyLevels = false;
      bool level = false;
      // A pixel passes only if its alpha equals one of the 17 table entries.
      for (uint8_t g : GrayAlphaTable) level = level || g == alpha;
      onlyLevels = onlyLevels && level;
      if (alpha == 255) ++opaque;
      else if (alpha == 0) ++clearInBox;
      else ++partial;
    }
  EXPECT_TRUE(onlyLevels);
  EXPECT_GT(opaque, 0);
  EXPECT_GT(partial, 20);
  EXPECT_GT(clearInBox, 0);  // empty pixels of the black box get alpha 0 with the colour
  EXPECT_EQ(TexPixel(t, 63, 31), 0u);

  // Half outside the left edge: only its right part, from column 0.
  t->Fill(0);
  // Drawn at x=-6, only the glyph's right part lands, from column 0. A 16-wide glyph starting at
  // -6 ends at column 10, so column 20 stays empty.
  f->DrawCharAA(-6, 4, 0xFFFFFFFF, 0x82A0);
  int left = 0;
  for (int y = 0; y < 32; ++y) left += (TexPixel(t, 0, y) >> 24) != 0 ? 1 : 0;
  for (int y = 0; y < 32; ++y) EXPECT_EQ(TexPixel(t, 20, y), 0u);
  EXPECT_GT(left, 0);
  f->SetTarget(FONT_TARGET_SCREEN, nullptr);
  EXPECT_EQ(t->RefCount(), 1);
  f->Release();
  t->Release();
}

TEST_F(FontTest, FormattedTextAdvancesThePenAndIsBounded) {
  Texture* t = CreateBlankTexture(256, 64, 1, nullptr);
  Font* f = CreateFontObject("IPAGothic", 16, 0, 0, nullptr);
  f->SetTarget(FONT_TARGET_TEXTURE, t);
  CharABC tab{}, a{};
  f->GetCharMetrics('\t', &tab);
  f->GetCharMetrics('A', &a);
  const int advance = f->DrawTextFAA(0, 0, 0xFFFFFFFF, "\t%c", 'A');
  // The expected pen is the tab's left bearing, plus four cells of 16, plus the full A+B+C advance
  // of 'A'.
  EXPECT_EQ(advance, tab.abcA + 4 * 16 + a.abcA + static_cast<int>(a.abcB) + a.abcC);
  // The tight variant returns only the black-box width B.
  EXPECT_EQ(f->DrawTextFTight(0, 0, 0xFFFFFFFF, "A"), static_cast<int>(a.abcB));
  // A newline starts a new line, so the result is one advance of 'A', not two.
  EXPECT_EQ(f->DrawTextF(0, 0, 0xFFFFFFFF, "A\nA"), a.abcA + static_cast<int>(a.abcB) + a.abcC);
  // Longer than the 255-byte buffer: cut, not overrun.
  const std::string longText(600, 'i');
  EXPECT_GT(f->DrawTextFTightAA(0, 20, 0xFFFFFFFF, "%s", longText.c_str()), 0);
  f->Release();
  t->Release();
}

TEST_F(FontTest, OutlinedTextOnTheBackBuffer) {
  ClearBack(0xFF000000);
  Font* f = CreateFontObject("IPAGothic", 16, 0, 0, nullptr);
  f->BeginDraw();
  for (int dy = -1; dy <= 1; dy += 2)
    for (int dx = -1; dx <= 1; dx += 2) f->DrawTextF(10 + dx, 10 + dy, 0xFF0000FF, "%s", "H");
  f->DrawTextF(10, 10, 0xFFFFFFFF, "%s", "H");
  f->EndDraw();
  const std::vector<uint32_t> bb = BackBuffer();
  int white = 0, blue = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint32_t p = BackPixel(bb, x, y);
      // Back-buffer pixels are compared against RGB values with no alpha byte.
      white += p == 0xFFFFFF ? 1 : 0;
      blue += p == 0x0000FF ? 1 : 0;
    }
  EXPECT_GT(white, 10);
  EXPECT_GT(blue, 10);
  f->Release();
}

// The font tool's output: every glyph the engine renders for the same
// characters, each set in a square cell of the height plus two pixels (the
// result screen stretches each character over a square), with all of its ink.
TEST_F(FontTest, FontToolSetsEveryGlyphInASquareCellWithAllItsInk) {
  const char* bin = std::getenv("TR2_BINARY_DIR");
  const std::string tool = std::string(bin != nullptr ? bin : ".") + "/tools/fontgen";
  // access with X_OK is the POSIX executable check. The test is skipped rather than failed when
  // the tool has not been built.
  if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "fontgen not built at " << tool;
  const std::string qfn = Path("gen.qfn");
  const std::string pack = Path("gen.dat");
  const std::string cmd = tool + " --qfn " + qfn + " --pack " + pack + " --sets kana,alphabet,digits > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  FontBuffer* b = CreateFontBuffer(nullptr);
  b->AppendKana();
  b->AppendAlphabet();
  b->AppendDigits();
  b->Build();
  // This is the in-memory reference: the same sets rendered at height 16, compared glyph by glyph
  // with the tool's files.
  FontSprite* built = CreateFontSpriteFromBuffer(b, 1, 1, "ＭＳ ゴシック", 16, 0, nullptr);
  FontSprite* loaded = CreateFontSpriteFromFile(qfn.c_str(), pack.c_str(), 1, 64, nullptr);
  ASSERT_GT(loaded->GetSheetCount(), 0);
  int glyphs = 0;
  for (int i = 0; i < kGlyphCount; ++i) {
    const GlyphRecord& x = *built->GetGlyphRecord(i);
    const GlyphRecord& y = *loaded->GetGlyphRecord(i);
    // For each index, both fonts must either have a glyph or lack one.
    ASSERT_EQ(x.sheet >= 0, y.sheet >= 0) << i;
    if (x.sheet < 0) continue;
    ++glyphs;
    ASSERT_EQ(y.right - y.left, 18) << i;
    ASSERT_EQ(y.bottom - y.top, 18) << i;
    // A square cell has no bearing: a is 0, b is the full height of 16, and c is 0.
    EXPECT_EQ(y.a, 0) << i;
    EXPECT_EQ(y.b, 16) << i;
    EXPECT_EQ(y.c, 0) << i;
    // The same ink, moved into the cell.
    Texture* from = built->GetSheetSprite(x.sheet)->GetTexture(0);
    Texture* to = loaded->GetSheetSprite(y.sheet)->GetTexture(0);
    ASSERT_NE(to, nullptr);
    uint32_t inkFrom = 0, inkTo = 0;
    // Ink is the sum of alpha over the glyph's rectangle. Equal sums mean the tool moved the
    // pixels without losing any.
    for (int v = x.top; v < x.bottom; ++v)
      for (int u = x.left; u < x.right; ++u) inkFrom += TexPixel(from, u, v) >> 24;
    for (int v = y.top; v < y.bottom; ++v)
      for (int u = y.left; u < y.right; ++u) inkTo += TexPixel(to, u, v) >> 24;
    EXPECT_EQ(inkFrom, inkTo) << i;
  }
  EXPECT_GT(glyphs, 300);
  loaded->Release();
  built->Release();
  b->Release();
}

}  // namespace
}  // namespace kiva
