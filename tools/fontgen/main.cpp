// fontgen: renders a character set with the installed Japanese font into
// glyph sheets and writes them as a bitmap font: a QPK pack of sheet images
// and the QFN file that names them and holds the glyph table.
//
//   fontgen --qfn OUT.qfn --pack OUT.dat [--sets kana,alphabet,digits,jis]
//           [--text FILE] [--height 16] [--face NAME] [--prefix NAME]
//
// The glyphs are rendered as the engine renders a font built from a
// character buffer, then each is set in a square cell of (height + 2) pixels,
// where the character sits as it sits in its em square: the result screen
// draws a message one character at a time, each stretched over a square, so
// a glyph rectangle only as wide as the character's ink would squash narrow
// characters (、。！) across the whole square. Every glyph record is its
// cell, with a = 0, b = the height and c = 0, so the fixed-cell layout of
// DrawText places the characters as before.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "engine/gfx/texture.h"
#include "engine/resource/imageloader.h"
#include "engine/resource/qpkwriter.h"
#include "engine/sprite/font.h"
#include "engine/sprite/fontsprite.h"
#include "engine/sprite/sprite.h"

namespace {

struct Options {
  std::string qfn;
  std::string pack;
  std::string sets = "kana,alphabet,digits,jis";
  std::string textFile;
  std::string face = "ＭＳ ゴシック";
  std::string prefix = "sheet";
  int height = 16;
};

void Usage() {
  std::fprintf(stderr,
               "usage: fontgen --qfn OUT.qfn --pack OUT.dat [--sets kana,alphabet,digits,jis] "
               "[--text FILE] [--height N] [--face NAME] [--prefix NAME]\n");
}

bool Parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--qfn") {
      if (!value(&o->qfn)) return false;
    } else if (a == "--pack") {
      if (!value(&o->pack)) return false;
    } else if (a == "--sets") {
      if (!value(&o->sets)) return false;
    } else if (a == "--text") {
      if (!value(&o->textFile)) return false;
    } else if (a == "--face") {
      if (!value(&o->face)) return false;
    } else if (a == "--prefix") {
      if (!value(&o->prefix)) return false;
    } else if (a == "--height") {
      if (!value(&v)) return false;
      o->height = std::atoi(v.c_str());
    } else {
      return false;
    }
  }
  return !o->qfn.empty() && !o->pack.empty() && o->height > 0 && o->height <= 256 && !o->prefix.empty() &&
         o->prefix.size() <= 11;
}

void Put32(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// One square glyph sheet: B, G, R, A bytes, size x size.
struct Sheet {
  int size = 0;
  std::vector<uint8_t> bgra;
};

// Sets every glyph of the rendered font in its own square cell of
// (height + 2) pixels: the character's advance box centred across the cell
// (a full-width character's box is the cell, so its ink keeps its place in
// the em square), its rows as rendered. Fills the sheets and the glyph
// table; false when the font has no glyph at all.
bool LayOutCells(kiva::FontSprite* font, int height, std::vector<Sheet>* sheets,
                 std::vector<kiva::GlyphRecord>* glyphs) {
  using namespace kiva;
  glyphs->assign(kGlyphCount, GlyphRecord{-1, 0, 0, 0, 0, 0, 0, 0});
  const int cell = height + 2;
  int count = 0;
  for (int i = 0; i < kGlyphCount; ++i)
    if (font->GetGlyphRecord(i)->sheet >= 0) ++count;
  if (count == 0) return false;
  int side = 1;
  while (side * side < count) ++side;
  int size = 1;
  while (size < side * cell && size < 1024) size *= 2;
  if (size < cell) return false;
  const int perRow = size / cell;
  const int perSheet = perRow * (size / cell);
  // The rendered sheets' pixels, read once.
  std::vector<std::vector<uint8_t>> source(static_cast<size_t>(font->GetSheetCount()));
  std::vector<int> sourceWidth(source.size(), 0);
  for (size_t s = 0; s < source.size(); ++s) {
    Texture* tex = font->GetSheetSprite(static_cast<int>(s))->GetTexture(0);
    void* bits = nullptr;
    int pitch = 0;
    if (tex == nullptr || !tex->Lock(&bits, &pitch)) return false;
    const int w = tex->GetTextureWidth(), h = tex->GetTextureHeight();
    source[s].resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      std::memcpy(&source[s][static_cast<size_t>(y) * w * 4], static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * pitch,
                  static_cast<size_t>(w) * 4);
    tex->Unlock();
    sourceWidth[s] = w;
  }
  int placed = 0;
  for (int i = 0; i < kGlyphCount; ++i) {
    const GlyphRecord& g = *font->GetGlyphRecord(i);
    if (g.sheet < 0) continue;
    const int sheet = placed / perSheet;
    const int k = placed % perSheet;
    ++placed;
    if (static_cast<size_t>(sheet) == sheets->size()) {
      sheets->push_back(Sheet{size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)});
    }
    Sheet& dst = (*sheets)[static_cast<size_t>(sheet)];
    const int x0 = (k % perRow) * cell, y0 = (k / perRow) * cell;
    // The rendered box is the ink (b wide) with a pixel of margin each side.
    const int ink = std::clamp(g.b, 0, height);
    const int advance = g.a + g.b + g.c;
    const int offset = std::clamp((height - advance) / 2 + g.a, 0, height - ink);
    const std::vector<uint8_t>& src = source[static_cast<size_t>(g.sheet)];
    const int srcW = sourceWidth[static_cast<size_t>(g.sheet)];
    const int w = std::min(g.right - g.left, ink + 2), h = std::min(g.bottom - g.top, cell);
    for (int y = 0; y < h; ++y) {
      std::memcpy(&dst.bgra[(static_cast<size_t>(y0 + y) * size + static_cast<size_t>(x0 + offset)) * 4],
                  &src[(static_cast<size_t>(g.top + y) * srcW + static_cast<size_t>(g.left)) * 4],
                  static_cast<size_t>(w) * 4);
    }
    (*glyphs)[static_cast<size_t>(i)] = GlyphRecord{sheet, x0, y0, x0 + cell, y0 + cell, 0, height, 0};
  }
  return true;
}

int Run(const Options& o) {
  using namespace kiva;
  FontBuffer* buffer = CreateFontBuffer(nullptr);
  if (o.sets.find("kana") != std::string::npos) buffer->AppendKana();
  if (o.sets.find("alphabet") != std::string::npos) buffer->AppendAlphabet();
  if (o.sets.find("digits") != std::string::npos) buffer->AppendDigits();
  if (o.sets.find("jis") != std::string::npos) buffer->AppendJisCharacters();
  if (!o.textFile.empty()) {
    std::ifstream in(o.textFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "fontgen: cannot read %s\n", o.textFile.c_str());
      buffer->Release();
      return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    buffer->Append(text.data(), static_cast<int>(text.size()));
  }
  buffer->Build();
  FontSprite* font = CreateFontSpriteFromBuffer(buffer, 1, 1, o.face.c_str(), o.height, 0, nullptr);
  buffer->Release();
  std::vector<Sheet> sheets;
  std::vector<GlyphRecord> glyphs;
  const bool laid = LayOutCells(font, o.height, &sheets, &glyphs);
  font->Release();
  if (!laid) {
    std::fprintf(stderr, "fontgen: no glyph sheets were made (font missing or empty set)\n");
    return 1;
  }

  QpkWriter writer;
  std::vector<uint8_t> qfn;
  qfn.insert(qfn.end(), {'Q', 'F', 'N', 0});
  Put32(qfn, o.height);
  Put32(qfn, static_cast<int32_t>(sheets.size()));
  Put32(qfn, sheets[0].size);
  Put32(qfn, sheets[0].size);
  for (size_t i = 0; i < sheets.size(); ++i) {
    char name[32] = {};
    std::snprintf(name, sizeof name, "%s%zu", o.prefix.c_str(), i);
    std::string error;
    if (!writer.AddImage(name, sheets[i].size, sheets[i].size, PACK_FORMAT_8BIT_LZSS, sheets[i].bgra.data(), &error)) {
      std::fprintf(stderr, "fontgen: %s\n", error.c_str());
      return 1;
    }
    qfn.insert(qfn.end(), name, name + 32);
  }
  for (const GlyphRecord& g : glyphs) {
    for (int32_t v : {g.sheet, g.left, g.top, g.right, g.bottom, g.a, g.b, g.c}) Put32(qfn, v);
  }
  std::string error;
  if (!writer.Save(o.pack, &error)) {
    std::fprintf(stderr, "fontgen: %s\n", error.c_str());
    return 1;
  }
  std::FILE* f = std::fopen(o.qfn.c_str(), "wb");
  if (f == nullptr || std::fwrite(qfn.data(), 1, qfn.size(), f) != qfn.size()) {
    if (f != nullptr) std::fclose(f);
    std::fprintf(stderr, "fontgen: cannot write %s\n", o.qfn.c_str());
    return 1;
  }
  std::fclose(f);
  std::printf("fontgen: %zu sheets of %dx%d, %s + %s\n", sheets.size(), sheets[0].size, sheets[0].size, o.qfn.c_str(),
              o.pack.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, &o)) {
    Usage();
    return 2;
  }
  using namespace kiva;
  // The glyph sheets are drawn on the CPU: the null device is enough.
  SetHeadless(1);
  SetWindowMode(1);
  SetScreenSize(640, 480);
  SetGraphicsBackend(platform::gfx::Backend::Null);
  SetFullColorTexture();
  if (!InitializeDirectXGraphics()) {
    std::fprintf(stderr, "fontgen: no graphics device\n");
    return 1;
  }
  InitializeTexture();
  InitializeSprite();
  InitializeFont();
  InitializeFontSprite();
  const int rc = Run(o);
  DestroyFontSprite();
  DestroyFont();
  DestroySprite();
  DestroyTexture();
  DestroyDirectXGraphics();
  return rc;
}
