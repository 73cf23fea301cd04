// Fuzzes the QFN bitmap-font loader and the text layouts of what it loads.
// The first byte picks the form of the rest:
//   even: the whole QFN file;
//   odd: a compact form: the 20-byte header and the sheet names as in the
//        file, then glyph records as (2-byte index, 32-byte record) pairs,
//        every other glyph empty (sheet -1).
// The sheets come from a small built-in pack of "sheet0".."sheet3". The
// loaded font then lays out and measures fixed texts and the input's tail.
#include <cstring>
#include <string>
#include <vector>

#include "engine/resource/qpkwriter.h"
#include "engine/sprite/fontsprite.h"
#include "fuzz_support.h"

namespace {

const std::string& SheetPack() {
  static const std::string path = [] {
    kiva::QpkWriter writer;
    std::vector<uint8_t> white(16 * 16 * 4, 0xFF);
    for (int i = 0; i < 4; ++i) writer.AddImage("sheet" + std::to_string(i), 16, 16, 1, white.data());
    const std::vector<uint8_t> pack = writer.Build();
    return fuzz::WriteTemp("sheets.dat", pack.data(), pack.size());
  }();
  return path;
}

int32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return static_cast<int32_t>(v);
}

std::vector<uint8_t> Expand(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out(data, data + std::min<size_t>(size, kiva::kQfnHeaderBytes));
  if (size < static_cast<size_t>(kiva::kQfnHeaderBytes)) return out;
  size_t at = kiva::kQfnHeaderBytes;
  const int32_t count = Get32(data + 8);
  if (count > 0 && count <= kiva::kMaxFontSheets) {
    const size_t names = std::min(size - at, static_cast<size_t>(count) * kiva::kQfnNameBytes);
    out.insert(out.end(), data + at, data + at + names);
    at += names;
  }
  std::vector<kiva::GlyphRecord> table(kiva::kGlyphCount, kiva::GlyphRecord{-1, 0, 0, 0, 0, 0, 0, 0});
  for (; at + 34 <= size; at += 34) {
    const size_t index = (data[at] | static_cast<size_t>(data[at + 1]) << 8) % kiva::kGlyphCount;
    std::memcpy(&table[index], data + at + 2, sizeof(kiva::GlyphRecord));
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(table.data());
  out.insert(out.end(), bytes, bytes + table.size() * sizeof(kiva::GlyphRecord));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::StartNullGraphics();
  const std::vector<uint8_t> file = data[0] % 2 == 0 ? std::vector<uint8_t>(data + 1, data + size)
                                                     : Expand(data + 1, size - 1);
  const std::string qfn = fuzz::WriteTemp("font.qfn", file.data(), file.size());
  if (qfn.empty()) return 0;
  kiva::FontSprite* font = kiva::CreateFontSpriteFromFile(qfn.c_str(), SheetPack().c_str(), 1, 64, nullptr);
  int32_t cell = 0;
  font->GetCellSize(&cell);
  const int sheets = font->GetSheetCount();
  fuzz::Check(sheets >= 0 && sheets <= kiva::kMaxFontSheets, "sheet count out of range");
  fuzz::Check(cell >= 0 && cell <= kiva::kMaxFontCell, "cell size out of range");
  for (int i = 0; i < kiva::kGlyphCount; ++i) {
    const kiva::GlyphRecord* g = font->GetGlyphRecord(i);
    fuzz::Check(g->sheet == -1 || (g->sheet >= 0 && g->sheet < sheets), "glyph on a missing sheet");
  }
  std::string tail(reinterpret_cast<const char*>(data) + (size > 64 ? size - 64 : 0), size > 64 ? 64 : size);
  const std::string texts[] = {"AB\tC\n\x82\xa0 x\bz", std::string(2000, '\t') + "A", tail.c_str(),
                               "\x81", "\xfc\x4f\x9f\xfe\xb1"};
  for (const std::string& t : texts) {
    font->Clear();
    font->DrawText(t.c_str(), 0x7FFFFF00, -100, 0.0f, 0xFFFFFFFF);
    font->DrawTextProportional(t.c_str(), -0x7FFFFF00, 0x7FFFFFF0, 0.0f, 0xFFFFFFFF);
    fuzz::Check(font->GetTextWidth(t.c_str()) >= 0, "negative text width");
    fuzz::Check(font->GetTextWidthProportional(t.c_str()) >= 0, "negative text width");
    const kiva::RectI dst{0, 0, 16, 16};
    font->DrawChar(t.c_str(), dst, 0.0f, 0xFFFFFFFF);
    font->DrawCharRotate(t.c_str(), dst, 0.0f, 0xFFFFFFFF, 0x1234, 8, 8);
    font->DrawCharQuad(t.c_str(), 0, 0, 16, 0, 0, 16, 16, 16, 0.0f, 0xFFFFFFFF);
    int32_t a = 0, b = 0, c = 0;
    font->GetGlyphABC(t.c_str(), &a, &b, &c);
    font->Render();
  }
  font->Release();
  return 0;
}
