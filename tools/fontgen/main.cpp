// fontgen: renders a character set with the installed Japanese font into
// glyph sheets and writes them as a bitmap font: a QPK pack of sheet images
// and the QFN file that names them and holds the glyph table.
//
//   fontgen --qfn OUT.qfn --pack OUT.dat [--sets kana,alphabet,digits,jis]
//           [--text FILE] [--height 16] [--face NAME] [--prefix NAME]
//
// The sheets are laid out exactly as the engine lays out a font built from a
// character buffer, so the font loads back with the same glyph table.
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
  const int sheets = font->GetSheetCount();
  const int sheetW = font->GetSheetWidth();
  const int sheetH = font->GetSheetHeight();
  if (sheets <= 0) {
    std::fprintf(stderr, "fontgen: no glyph sheets were made (font missing or empty set)\n");
    font->Release();
    return 1;
  }

  QpkWriter writer;
  std::vector<uint8_t> qfn;
  qfn.insert(qfn.end(), {'Q', 'F', 'N', 0});
  Put32(qfn, o.height);
  Put32(qfn, sheets);
  Put32(qfn, font->GetSheetWidth());
  Put32(qfn, font->GetSheetHeight());
  for (int i = 0; i < sheets; ++i) {
    Texture* tex = font->GetSheetSprite(i)->GetTexture(0);
    char name[32] = {};
    std::snprintf(name, sizeof name, "%s%d", o.prefix.c_str(), i);
    void* bits = nullptr;
    int pitch = 0;
    if (tex == nullptr || !tex->Lock(&bits, &pitch)) {
      std::fprintf(stderr, "fontgen: sheet %d has no pixels\n", i);
      font->Release();
      return 1;
    }
    const int w = tex->GetTextureWidth();
    const int h = tex->GetTextureHeight();
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      std::memcpy(&bgra[static_cast<size_t>(y) * w * 4], static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * pitch,
                  static_cast<size_t>(w) * 4);
    tex->Unlock();
    std::string error;
    if (!writer.AddImage(name, w, h, PACK_FORMAT_8BIT_LZSS, bgra.data(), &error)) {
      std::fprintf(stderr, "fontgen: %s\n", error.c_str());
      font->Release();
      return 1;
    }
    qfn.insert(qfn.end(), name, name + 32);
  }
  for (int i = 0; i < kGlyphCount; ++i) {
    const GlyphRecord& g = *font->GetGlyphRecord(i);
    for (int32_t v : {g.sheet, g.left, g.top, g.right, g.bottom, g.a, g.b, g.c}) Put32(qfn, v);
  }
  font->Release();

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
  std::printf("fontgen: %d sheets of %dx%d, %s + %s\n", sheets, sheetW, sheetH, o.qfn.c_str(), o.pack.c_str());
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
