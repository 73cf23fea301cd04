// Bitmap fonts: glyph indices, the character buffer and its sets, the QFN
// loader (with damaged files), layouts and widths, and sheets built from a
// system font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fontsys.h"
#include "support/sprite_env.h"

namespace kiva {
namespace {

class FontSpriteTest : public spriteenv::SpriteGfxTest {
 protected:
  // A QFN file with the given sheets (written into a pack of 64x64 sheets)
  // and glyph records; extra bytes may be cut from the end.
  struct Qfn {
    int32_t cell = 16;
    std::vector<std::string> sheets = {"sheet0"};
    std::vector<std::pair<int, GlyphRecord>> glyphs;
    int32_t countOverride = -1;
    size_t cut = 0;
    // The sheet names written into the QFN file (each up to 32 bytes, no
    // terminator at 32); empty: the pack's sheet names.
    std::vector<std::string> names;
  };
  void WriteQfn(const Qfn& q) {
    std::vector<Entry> entries;
    for (const std::string& n : q.sheets)
      entries.push_back(Entry{n, 64, 64, testenv_MakeWhite(64, 64)});
    packPath_ = WritePack("font.dat", entries);
    std::vector<uint8_t> out;
    auto put32 = [&](int32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    out.insert(out.end(), {'Q', 'F', 'N', 0});
    put32(q.cell);
    const std::vector<std::string>& names = q.names.empty() ? q.sheets : q.names;
    put32(q.countOverride >= 0 ? q.countOverride : static_cast<int32_t>(names.size()));
    put32(64);
    put32(64);
    for (const std::string& n : names) {
      char name[32] = {};
      std::memcpy(name, n.data(), std::min(n.size(), sizeof name));
      out.insert(out.end(), name, name + 32);
    }
    std::vector<GlyphRecord> table(kGlyphCount, GlyphRecord{-1, 0, 0, 0, 0, 0, 0, 0});
    for (const auto& [index, g] : q.glyphs) table[index] = g;
    for (const GlyphRecord& g : table) {
      for (int32_t v : {g.sheet, g.left, g.top, g.right, g.bottom, g.a, g.b, g.c}) put32(v);
    }
    out.resize(out.size() - q.cut);
    qfnPath_ = Path("font.qfn");
    std::FILE* f = std::fopen(qfnPath_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
  }
  static std::vector<uint8_t> testenv_MakeWhite(int w, int h) {
    return std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0xFF);
  }
  FontSprite* Load() { return CreateFontSpriteFromFile(qfnPath_.c_str(), packPath_.c_str(), 1, 64, nullptr); }

  // A font with glyphs for A (a 2), B (a 1), C (a 0); b = 10 each.
  FontSprite* LoadAbc() {
    Qfn q;
    q.glyphs = {{'A', {0, 0, 0, 12, 18, 2, 10, 4}},
                {'B', {0, 12, 0, 24, 18, 1, 10, 5}},
                {'C', {0, 24, 0, 36, 18, 0, 10, 6}},
                {0xB1, {0, 36, 0, 48, 18, 0, 8, 0}},
                {0x82A0 - 0x8040, {0, 0, 20, 16, 38, 0, 14, 2}}};
    WriteQfn(q);
    return Load();
  }

  static std::vector<SpriteVertex> Queue(const Sprite* s) {
    std::vector<SpriteVertex> out;
    SpriteVertex v{};
    for (uint32_t i = 0; s->GetQueuedVertex(i, &v); ++i) out.push_back(v);
    return out;
  }

  std::string qfnPath_;
  std::string packPath_;
};

TEST_F(FontSpriteTest, GlyphIndexCoversTheShiftJisRangesAndNothingBeyondTheTable) {
  FontSprite* fs = CreateFontSpriteFromFile(nullptr, nullptr, 1, 8, nullptr);
  const struct {
    uint32_t code;
    int index;
  } kCases[] = {{0x41, 65},      {0xA1, 161},     {0x8140, 256},  {0x889F, 2143}, {0x9FFC, 8124},
                {0x9FFD, 8125},  {0x9FFE, -1},    {0x9FFF, -1},   {0xE040, 8127}, {0xFC4E, 15309},
                {0xFC4F, -1},    {0xFFFF, -1},    {0x0100, -1},   {0xA000, -1}};
  for (const auto& c : kCases) EXPECT_EQ(fs->GlyphIndex(c.code), c.index) << std::hex << c.code;
  fs->Release();
}

TEST_F(FontSpriteTest, BuildKeepsDistinctCharactersWithoutComments) {
  const struct {
    const char* text;
    const char* built;
  } kCases[] = {
      {"\x82\xa0\x82\xa2\x82\xa0/* x */b", "\x82\xa0\x82\xa2" "b"},
      {"// note\nab", "ab"},
      {"aa", "a"},
      {"a/* never closed", "a"},
      {"a// to the end", "a"},
      // A lead byte swallows a following '/': "\x81/" is one character.
      {"\x81/*b", "\x81/*b"},
  };
  for (const auto& c : kCases) {
    FontBuffer* b = CreateFontBuffer(c.text);
    b->Build();
    EXPECT_EQ(std::string(b->Text(), b->GetLength()), std::string(c.built)) << c.text;
    b->Release();
  }
  FontBuffer* empty = CreateFontBuffer(nullptr);
  EXPECT_EQ(empty->GetLength(), 0);
  EXPECT_EQ(empty->GetAt(0), nullptr);
  empty->Build();
  empty->Append("xy", 2);
  EXPECT_EQ(*empty->GetAt(1), 'y');
  EXPECT_EQ(empty->GetAt(2), nullptr);
  EXPECT_EQ(empty->GetAt(0xFFFFFFFFu), nullptr);
  empty->Release();
}

TEST_F(FontSpriteTest, BuiltInSetsHaveTheirSizesAndWriteCharacterSetMatchesBuild) {
  FontBuffer* b = CreateFontBuffer(nullptr);
  b->AppendKana();
  EXPECT_EQ(b->GetLength(), 386);
  b->AppendAlphabet();
  EXPECT_EQ(b->GetLength(), 386 + 156);
  b->AppendDigits();
  EXPECT_EQ(b->GetLength(), 386 + 156 + 50);
  b->AppendJisCharacters();
  EXPECT_EQ(b->GetLength(), 386 + 156 + 50 + 13716);
  int jisLength = 0;
  const char* jis = GetJisCharacters(&jisLength);
  ASSERT_EQ(jisLength, 13716);
  EXPECT_EQ(static_cast<uint8_t>(jis[0]), 0x81);
  EXPECT_EQ(static_cast<uint8_t>(jis[1]), 0x4F);
  EXPECT_EQ(static_cast<uint8_t>(jis[jisLength - 2]), 0xEA);
  EXPECT_EQ(static_cast<uint8_t>(jis[jisLength - 1]), 0x9E);
  // NEC's row 13 (0x8740...) is not JIS X 0208.
  for (int i = 0; i < jisLength; i += 2) ASSERT_NE(static_cast<uint8_t>(jis[i]), 0x87);

  b->Build();
  // Kana, alphabet and digits repeat none of the JIS characters except the
  // full-width ones and the kanji digits, so the set is JIS + ASCII + half-width.
  const int count = GetCharacterSetCount();
  EXPECT_EQ(count, 6858 + 52 + 10 + 56);
  std::vector<char> out(static_cast<size_t>(GetCharacterSetBytes()));
  EXPECT_EQ(WriteCharacterSet(out.data()), b->GetLength());
  EXPECT_EQ(std::memcmp(out.data(), b->Text(), out.size()), 0);
  b->Release();
}

TEST_F(FontSpriteTest, QfnLoadsSheetsAndGlyphTable) {
  FontSprite* fs = LoadAbc();
  EXPECT_EQ(fs->GetSheetCount(), 1);
  int32_t cell = 0;
  fs->GetCellSize(&cell);
  EXPECT_EQ(cell, 16);
  int32_t a = 0, b = 0, c = 0;
  EXPECT_EQ(fs->GetGlyphABC("B", &a, &b, &c), 1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 10);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(fs->GetGlyphABC("\xfc\x4f", &a, nullptr, nullptr), 0);
  ASSERT_NE(fs->GetSheetSprite(0), nullptr);
  EXPECT_NE(fs->GetSheetSprite(0)->GetTexture(0), nullptr);
  EXPECT_NE(ReadLog().find("} シート数 1 / "), std::string::npos);
  fs->Release();
}

TEST_F(FontSpriteTest, DamagedQfnFilesGiveAnEmptyFont) {
  struct Case {
    const char* what;
    Qfn q;
    const char* log;
  };
  std::vector<Case> cases;
  {
    Case c{"too many sheets", {}, "シート数が不正"};
    c.q.countOverride = 300;
    cases.push_back(c);
  }
  {
    Case c{"negative sheet count", {}, "シート数が不正"};
    c.q.countOverride = -1;
    c.q.countOverride = 0x7FFFFFFF;
    cases.push_back(c);
  }
  {
    Case c{"file ends inside the sheet names", {}, "シート名が足りません"};
    c.q.cut = sizeof(GlyphRecord) * kGlyphCount + 16;
    cases.push_back(c);
  }
  {
    Case c{"glyph on a missing sheet", {}, "存在しないシート"};
    c.q.glyphs = {{'A', {3, 0, 0, 1, 1, 0, 0, 0}}};
    cases.push_back(c);
  }
  {
    Case c{"short glyph table", {}, "グリフ表が足りません"};
    c.q.cut = 32;
    cases.push_back(c);
  }
  for (int32_t cell : {0, -16, kMaxFontCell + 1, 0x7FFFFFFF}) {
    Case c{"cell size out of range", {}, "セルサイズが不正"};
    c.q.cell = cell;
    c.q.glyphs = {{'A', {0, 0, 0, 12, 18, 2, 10, 4}}};
    cases.push_back(c);
  }
  const GlyphRecord kBadGlyphs[] = {
      {0, 12, 0, 0, 18, 0, 10, 0},                 // right left of left
      {0, 0, 18, 12, 0, 0, 10, 0},                 // bottom above top
      {0, -1, 0, 12, 18, 0, 10, 0},                // off the sheet
      {0, 0, 0, 0x7FFFFFFF, 18, 0, 10, 0},         // far beyond any sheet
      {0, 0, 0, 12, 18, INT32_MIN, 10, 0},         // bearing that wraps the pen
      {0, 0, 0, 12, 18, 0, -5, 0},                 // negative black-box width
      {0, 0, 0, 12, 18, 0, 0x7FFFFFFF, 0},         // advance that wraps the pen
      {-1, 0, 0, 0, 0, 0, 0, INT32_MAX},           // no sheet, but GetGlyphABC hands it out
  };
  for (const GlyphRecord& g : kBadGlyphs) {
    Case c{"glyph fields out of range", {}, "の値が範囲外です"};
    c.q.glyphs = {{'A', g}};
    cases.push_back(c);
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLog();
    WriteQfn(c.q);
    FontSprite* fs = Load();
    EXPECT_EQ(fs->GetSheetCount(), 0);
    int32_t cell = -1;
    fs->GetCellSize(&cell);
    EXPECT_EQ(cell, 0);  // nothing of a refused file is kept
    EXPECT_EQ(fs->GetTextWidth("A\tB"), 0);
    EXPECT_EQ(fs->GlyphIndex('A'), 65);
    EXPECT_EQ(fs->GetGlyphRecord(65)->sheet, -1);
    const RectI dst{0, 0, 8, 8};
    EXPECT_EQ(fs->DrawChar("A", dst, 0.0f, 0xFFFFFFFF), 1);
    fs->DrawText("AAA", 0, 0, 0.0f, 0xFFFFFFFF);
    fs->Render();
    EXPECT_NE(ReadLog().find(c.log), std::string::npos) << ReadLog();
    fs->Release();
  }

  // Wrong magic, and a missing file.
  ClearLog();
  std::FILE* f = std::fopen(Path("bad.qfn").c_str(), "wb");
  std::fputs("QFX\0 and more bytes here", f);
  std::fclose(f);
  FontSprite* bad = CreateFontSpriteFromFile(Path("bad.qfn").c_str(), "", 1, 8, nullptr);
  EXPECT_EQ(bad->GetSheetCount(), 0);
  EXPECT_NE(ReadLog().find("Error : QFNファイルではありません"), std::string::npos);
  bad->Release();
  ClearLog();
  FontSprite* missing = CreateFontSpriteFromFile(Path("none.qfn").c_str(), "", 1, 8, nullptr);
  EXPECT_NE(ReadLog().find("} シート数 0 / 0 KB UseTexture / 493044 ByteUse / Complete!"), std::string::npos);
  missing->Release();
}

// A sheet name may fill its whole 32-byte field with no zero byte: it is read
// as those 32 bytes and no further. No pack entry can have such a long name,
// so that sheet loads without a texture and still counts; its glyphs are
// queued untextured and the sheet after it loads as usual.
TEST_F(FontSpriteTest, SheetNameFillingAll32BytesIsReadWhole) {
  const std::string longName(32, 'x');
  Qfn q;
  q.sheets = {"sheet1"};
  q.names = {longName, "sheet1"};
  q.glyphs = {{'A', {1, 0, 0, 12, 18, 2, 10, 4}}, {'B', {0, 12, 0, 24, 18, 1, 10, 5}}};
  WriteQfn(q);
  ClearLog();
  FontSprite* fs = Load();
  ASSERT_EQ(fs->GetSheetCount(), 2) << ReadLog();
  int32_t cell = 0;
  fs->GetCellSize(&cell);
  EXPECT_EQ(cell, 16);
  const std::string log = ReadLog();
  // The pack is asked for exactly the 32 bytes, not for them and the next name.
  EXPECT_NE(log.find("\"" + longName + "\" ( "), std::string::npos) << log;
  EXPECT_NE(log.find("\"sheet1\" ( "), std::string::npos) << log;
  EXPECT_NE(log.find("} シート数 2 / "), std::string::npos) << log;
  EXPECT_EQ(fs->GetSheetSprite(0)->GetTexture(0), nullptr);
  EXPECT_NE(fs->GetSheetSprite(1)->GetTexture(0), nullptr);
  fs->DrawText("AB", 0, 0, 0.0f, 0xFFFFFFFF);
  EXPECT_EQ(fs->GetSheetSprite(0)->GetPolygonCount(), 2u);
  EXPECT_EQ(fs->GetSheetSprite(1)->GetPolygonCount(), 2u);
  fs->Render();
  fs->Release();
}

TEST_F(FontSpriteTest, LayoutOfLongTextsAndFarPensSaturatesInsteadOfWrapping) {
  Qfn q;
  q.cell = kMaxFontCell;
  q.glyphs = {{'A', {0, 0, 0, 64, 64, kMaxFontSheetPixels, kMaxFontSheetPixels, 0}}};
  WriteQfn(q);
  FontSprite* fs = Load();
  ASSERT_EQ(fs->GetSheetCount(), 1);
  // 4 x 1024 per tab: 600,000 tabs pass 2^31 by far.
  const std::string tabs(600000, '\t');
  EXPECT_EQ(fs->GetTextWidth(tabs.c_str()), INT32_MAX);
  EXPECT_EQ(fs->GetTextWidthProportional((tabs + "A").c_str()), INT32_MAX);
  const std::string backs(600000, '\b');
  EXPECT_EQ(fs->GetTextWidth(backs.c_str()), 0);  // widths never go below an empty line
  const std::string as(300000, 'A');
  EXPECT_EQ(fs->GetTextWidthProportional(as.c_str()), INT32_MAX);
  // Drawing from the edge of the range queues what fits and never wraps.
  fs->DrawText("AAAA", INT32_MAX - 100, INT32_MAX - 10, 0.0f, 0xFFFFFFFF);
  fs->DrawTextProportional("AAAA\nAAAA", INT32_MIN + 5, INT32_MAX, 0.0f, 0xFFFFFFFF);
  fs->DrawText(tabs.c_str(), 0, 0, 0.0f, 0xFFFFFFFF);
  fs->Render();
  fs->Release();
}

TEST_F(FontSpriteTest, QfnWithNoSheetsDrawsNothing) {
  Qfn q;
  q.sheets.clear();
  WriteQfn(q);
  ClearLog();
  FontSprite* fs = Load();
  EXPECT_EQ(fs->GetSheetCount(), 0);
  EXPECT_NE(ReadLog().find("} シート数 0 / 0 KB UseTexture / 493044 ByteUse / Complete!"), std::string::npos);
  fs->DrawText("ABC", 0, 0, 0.0f, 0xFFFFFFFF);
  fs->Render();
  fs->Release();
}

TEST_F(FontSpriteTest, FixedCellLayoutPlacesGlyphsByCellAndBearing) {
  FontSprite* fs = LoadAbc();
  Sprite* s = fs->GetSheetSprite(0);
  fs->DrawText("A\tB", 100, 50, 0.0f, 0xFFFFFFFF);
  std::vector<SpriteVertex> q = Queue(s);
  ASSERT_EQ(q.size(), 12u);
  EXPECT_FLOAT_EQ(q[0].x, 100 + 2 - 0.5f);
  EXPECT_FLOAT_EQ(q[6].x, 100 + 16 + 64 + 1 - 0.5f);
  EXPECT_FLOAT_EQ(q[2].y, 50 + 18 - 0.5f);  // glyph height from its rectangle

  fs->Clear();
  fs->DrawText("AB\nC", 10, 20, 0.0f, 0xFFFFFFFF);
  q = Queue(s);
  ASSERT_EQ(q.size(), 18u);
  EXPECT_FLOAT_EQ(q[12].x, 10 + 0 - 0.5f);
  EXPECT_FLOAT_EQ(q[12].y, 20 + 16 - 0.5f);

  // Characters without a glyph still advance the pen.
  fs->Clear();
  fs->DrawText("zA", 0, 0, 0.0f, 0xFFFFFFFF);
  q = Queue(s);
  ASSERT_EQ(q.size(), 6u);
  EXPECT_FLOAT_EQ(q[0].x, 16 + 2 - 0.5f);

  // Proportional: glyph width + 1, no bearing.
  fs->Clear();
  fs->DrawTextProportional("AzB", 0, 0, 0.0f, 0xFFFFFFFF);
  q = Queue(s);
  ASSERT_EQ(q.size(), 12u);
  EXPECT_FLOAT_EQ(q[6].x, 11 + 16 - 0.5f);
  fs->Release();
}

TEST_F(FontSpriteTest, TextWidthsFollowTheLayouts) {
  FontSprite* fs = LoadAbc();
  const struct {
    const char* text;
    int fixed;
    int proportional;
  } kCases[] = {{"AB\nC", 32, 22}, {"A B", 40, 30}, {"\n", 0, 0}, {"", 0, 0},
                {"Az", 32, 27},    {"A\tB", 96, 86}, {"AB\b", 16, 6}};
  for (const auto& c : kCases) {
    EXPECT_EQ(fs->GetTextWidth(c.text), c.fixed) << c.text;
    EXPECT_EQ(fs->GetTextWidthProportional(c.text), c.proportional) << c.text;
  }
  fs->Release();
}

TEST_F(FontSpriteTest, DrawCharReportsBytesAndQueuesOnItsSheet) {
  FontSprite* fs = LoadAbc();
  Sprite* s = fs->GetSheetSprite(0);
  const RectI dst{0, 0, 20, 20};
  EXPECT_EQ(fs->DrawChar("\xb1", dst, 0.0f, 0xFFFFFFFF), 1);
  EXPECT_EQ(s->GetPolygonCount(), 2u);
  EXPECT_EQ(fs->DrawChar("\x82\xa0", dst, 0.0f, 0xFFFFFFFF), 2);
  EXPECT_EQ(fs->DrawCharRotate("\x82\xa0", dst, 0.0f, 0xFFFFFFFF, 0x1000, 10, 10), 2);
  EXPECT_EQ(fs->DrawCharQuad("A", 0, 0, 10, 0, 10, 10, 0, 10, 0.0f, 0xFFFFFFFF), 1);
  EXPECT_EQ(s->GetPolygonCount(), 8u);
  EXPECT_EQ(fs->DrawChar("\xfc\x50", dst, 0.0f, 0xFFFFFFFF), 0);
  // A code with an index but no sheet returns its size without drawing.
  EXPECT_EQ(fs->DrawChar("\x88\x9f", dst, 0.0f, 0xFFFFFFFF), 2);
  EXPECT_EQ(s->GetPolygonCount(), 8u);
  // The overlay becomes stage 1 of every glyph, covering it whole.
  Texture* overlay = CreateBlankTexture(32, 16, 1, nullptr);
  fs->SetOverlayTexture(overlay);
  EXPECT_EQ(s->GetTexture(1), overlay);
  fs->Clear();
  fs->DrawText("A", 0, 0, 0.0f, 0xFFFFFFFF);
  SpriteVertex v{};
  ASSERT_TRUE(s->GetQueuedVertex(2, &v));
  EXPECT_FLOAT_EQ(v.uv[1][0], 1.0f);
  EXPECT_FLOAT_EQ(v.uv[1][1], 1.0f);
  overlay->Release();
  fs->Release();
}

class FontSpriteBufferTest : public FontSpriteTest {
 protected:
  void SetUp() override {
    if (!platform::HasJapaneseFont()) GTEST_SKIP() << "no Japanese font installed (fonts-ipafont-gothic)";
    FontSpriteTest::SetUp();
  }
};

TEST_F(FontSpriteBufferTest, SheetsFromABufferAreSizedByItsLength) {
  std::string text;
  int kanaLength = 0;
  const char* kana = GetKanaCharacters(&kanaLength);
  text.assign(kana, 200);  // 100 two-byte characters
  FontBuffer* b = CreateFontBuffer(text.c_str());
  ASSERT_EQ(b->GetLength(), 200);
  ClearLog();
  FontSprite* fs = CreateFontSpriteFromBuffer(b, 1024, 1, "ＭＳゴシック", 16, 0, nullptr);
  EXPECT_EQ(fs->GetSheetWidth(), 256);
  EXPECT_EQ(fs->GetSheetHeight(), 256);
  EXPECT_EQ(fs->GetRowsPerSheet(), 14);
  EXPECT_EQ(fs->GetSheetCount(), 1);
  EXPECT_NE(ReadLog().find("シートサイズ [256x256] / "), std::string::npos);
  {
    // The glyph renderer goes after the sheet sprites are made and before
    // the closing line.
    const std::string log = ReadLog();
    const size_t sprite = log.rfind("○ CreateSprite  / ID");
    const size_t renderer = log.find("● ReleaseFont  / ID");
    const size_t closing = log.find("} シート数 1 / ");
    ASSERT_NE(sprite, std::string::npos);
    ASSERT_NE(renderer, std::string::npos);
    ASSERT_NE(closing, std::string::npos);
    EXPECT_LT(sprite, renderer);
    EXPECT_LT(renderer, closing);
  }
  // Every character got a record on sheet 0 with the cell pitch as height.
  for (int i = 0; i < 200; i += 2) {
    const uint16_t code = static_cast<uint16_t>((static_cast<uint8_t>(text[i]) << 8) | static_cast<uint8_t>(text[i + 1]));
    const GlyphRecord* g = fs->GetGlyphRecord(fs->GlyphIndex(code));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->sheet, 0);
    EXPECT_EQ(g->bottom - g->top, 18);
    EXPECT_EQ(g->right - g->left, g->b + 2);
    EXPECT_LE(g->right, 256);
  }
  fs->Release();
  b->Release();

  // A buffer with more glyphs than one sheet holds spills onto new sheets.
  FontBuffer* big = CreateFontBuffer(nullptr);
  big->AppendJisCharacters();
  FontSprite* many = CreateFontSpriteFromBuffer(big, 16, 1, "ＭＳゴシック", 24, 0, nullptr);
  EXPECT_GT(many->GetSheetCount(), 1);
  many->Release();
  big->Release();
}

TEST_F(FontSpriteBufferTest, EmptyBufferAndOversizedFontGiveEmptyFonts) {
  ClearLog();
  FontSprite* none = CreateFontSpriteFromBuffer(nullptr, 8, 1, "IPAGothic", 16, 0, nullptr);
  EXPECT_EQ(none->GetSheetCount(), 0);
  EXPECT_NE(ReadLog().find("エラー : バッファが存在しません"), std::string::npos);
  none->Release();
  FontBuffer* b = CreateFontBuffer("a");
  FontSprite* big = CreateFontSpriteFromBuffer(b, 8, 1, "IPAGothic", 2000, 0, nullptr);
  EXPECT_EQ(big->GetSheetCount(), 0);
  EXPECT_NE(ReadLog().find("エラー : フォントが大きすぎてシートに乗りません"), std::string::npos);
  big->Release();
  b->Release();
}

}  // namespace
}  // namespace kiva
