/*
 * Opens installed fonts by family name and renders their glyphs for the engine. A family name is
 * made UTF-8 (converting CP932 bytes), Windows names are mapped to IPAGothic, and fontconfig picks
 * a file that covers Japanese. FreeType loads that file. One FreeType library is shared by every
 * open font and counted in g_fontCount: the first successful open starts it, and the last close
 * frees it. The glyph functions render into the face's slot and then copy the bitmap into
 * 4-byte-padded rows. The CP932 table is built on first use through iconv.
 */
#include "platform/fontsys.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace {

// Made by the first OpenSystemFont that needs it; freed again when no face uses it.
FT_Library g_library = nullptr;
int g_fontCount = 0;

// ---------------------------------------------------------------- text

bool IsUtf8(const char* s) {
  // Checks only the shape of each sequence (lead byte, then 1 to 3 continuation bytes), not
  // overlong forms. A terminator met inside a sequence fails the continuation test, so a cut-off
  // sequence returns false.
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p != 0) {
    int n = 0;
    if (*p < 0x80) n = 0;
    else if ((*p & 0xE0) == 0xC0) n = 1;
    else if ((*p & 0xF0) == 0xE0) n = 2;
    else if ((*p & 0xF8) == 0xF0) n = 3;
    else return false;
    ++p;
    for (int i = 0; i < n; ++i, ++p)
      if ((*p & 0xC0) != 0x80) return false;
  }
  return true;
}

// Used for family names that are not UTF-8. Any iconv failure returns the input unchanged.
std::string Cp932ToUtf8(const char* s) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return s;
  std::string in(s);
  // Four bytes per input byte plus room for the terminator; one byte of the room is held back in
  // ol below.
  std::vector<char> out(in.size() * 4 + 4);
  char* ip = in.data();
  size_t il = in.size();
  char* op = out.data();
  size_t ol = out.size() - 1;
  const size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return s;
  *op = '\0';
  return std::string(out.data());
}

// The Windows families the game names, all served by the Japanese Gothic.
bool IsWindowsFamily(const std::string& name) {
  // Compared as prefixes of the UTF-8 name. "MS\xe3" catches an ASCII "MS" followed directly by a
  // Japanese character.
  static const char* const kPrefixes[] = {"ＭＳ", "MS ", "MS\xe3", "ms ", "メイリオ", "Meiryo", "MS Gothic",
                                          "MS Mincho"};
  for (const char* p : kPrefixes)
    if (name.compare(0, std::strlen(p), p) == 0) return true;
  return name == "System" || name == "Terminal" || name == "FixedSys";
}

bool SupportsJapanese(FcPattern* pattern) {
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) != FcResultMatch || langs == nullptr) return false;
  return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// The file of the best font for "FAMILY:lang=ja", checked for Japanese.
std::string FindFontFile(const std::string& family) {
  // Runs FcInit once per process; if it fails, every later lookup returns an empty path.
  static const bool started = [] {
    if (!FcInit()) return false;
    // The library's caches go at exit so leak checks stay clean.
    std::atexit([] { FcFini(); });
    return true;
  }();
  if (!started) return std::string();
  std::string result;
  // An empty family asks only for lang=ja, which finds the default Japanese font.
  const std::string query = family.empty() ? std::string(":lang=ja") : family + ":lang=ja";
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str()));
  if (pattern == nullptr) return result;
  // The config and default substitutions fill in the pattern's missing properties before matching.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &res);
  if (match != nullptr) {
    FcChar8* file = nullptr;
    // FcFontMatch returns its nearest font even when that font lacks Japanese. Such a match is
    // rejected, leaving result empty.
    if (SupportsJapanese(match) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      result = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}

}  // namespace

// ---------------------------------------------------------------- fonts

class SystemFont {
 public:
  FT_Face face = nullptr;
  int height = 0;
  int bold = 0;
  int italic = 0;
  SystemFontInfo info{};
  std::string file;
  std::vector<uint8_t> scratch;
};

SystemFont* OpenSystemFont(const char* family, int height, int bold, int italic) {
  if (height <= 0) return nullptr;
  std::string name = family != nullptr ? family : "";
  if (!IsUtf8(name.c_str())) name = Cp932ToUtf8(name.c_str());
  // Windows family names are replaced by IPAGothic, so the later query never asks for the Windows
  // name itself.
  if (IsWindowsFamily(name)) name = "IPAGothic";
  std::string file = FindFontFile(name);
  // When the named family has no Japanese match, the default Japanese font is used instead.
  if (file.empty()) file = FindFontFile(std::string());
  if (file.empty()) return nullptr;
  if (g_library == nullptr && FT_Init_FreeType(&g_library) != 0) {
    g_library = nullptr;
    return nullptr;
  }
  auto font = std::make_unique<SystemFont>();
  // If the face fails and no other font holds the library, the library is freed, so a failed first
  // open leaves nothing allocated.
  if (FT_New_Face(g_library, file.c_str(), 0, &font->face) != 0) {
    if (g_fontCount == 0) {
      FT_Done_FreeType(g_library);
      g_library = nullptr;
    }
    return nullptr;
  }
  ++g_fontCount;
  // Selects the Unicode charmap, so code points passed to FT_Load_Char and FT_Get_Char_Index are
  // Unicode.
  FT_Select_Charmap(font->face, FT_ENCODING_UNICODE);
  // A positive height is the cell height (ascent + descent), as the window
  // system reads it.
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_CELL;
  // Sizes are in 26.6 fixed point: height 16 becomes 1024. If the cell request fails, the height
  // is used as the pixel size instead.
  request.height = static_cast<FT_Long>(height) * 64;
  if (FT_Request_Size(font->face, &request) != 0) FT_Set_Pixel_Sizes(font->face, 0, static_cast<FT_UInt>(height));
  font->height = height;
  font->bold = bold;
  font->italic = italic;
  font->file = file;
  const FT_Size_Metrics& m = font->face->size->metrics;
  // Rounds the 26.6 ascender to whole pixels, for example 850 gives (850+32)>>6 = 13. Descent
  // takes the rest of the cell, so ascent + descent always equals height.
  font->info.ascent = static_cast<int32_t>((m.ascender + 32) >> 6);
  font->info.height = height;
  font->info.descent = height - font->info.ascent;
  return font.release();
}

void CloseSystemFont(SystemFont* font) {
  if (font == nullptr) return;
  if (font->face != nullptr) {
    FT_Done_Face(font->face);
    // Frees the library only when this face was the last one open.
    if (--g_fontCount == 0 && g_library != nullptr) {
      FT_Done_FreeType(g_library);
      g_library = nullptr;
    }
  }
  delete font;
}

void GetSystemFontInfo(const SystemFont* font, SystemFontInfo* out) {
  if (out == nullptr) return;
  if (font == nullptr) {
    *out = SystemFontInfo{};
    return;
  }
  *out = font->info;
}

const char* GetSystemFontFile(const SystemFont* font) { return font != nullptr ? font->file.c_str() : ""; }

namespace {

// Loads and renders a glyph into the face's slot. false on failure.
bool RenderSlot(SystemFont* font, uint32_t codePoint, int format) {
  FT_Face face = font->face;
  // NO_BITMAP loads the outline rather than an embedded bitmap, so the oblique and embolden steps
  // below act on the outline. Mono also uses monochrome hinting.
  const FT_Int32 flags = format == GLYPH_MONO ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP)
                                              : (FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
  if (FT_Load_Char(face, codePoint, flags) != 0) return false;
  if (font->italic) FT_GlyphSlot_Oblique(face->glyph);
  if (font->bold) FT_GlyphSlot_Embolden(face->glyph);
  return FT_Render_Glyph(face->glyph, format == GLYPH_MONO ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0;
}

}  // namespace

bool SystemFontHasGlyph(SystemFont* font, uint32_t codePoint) {
  return font != nullptr && font->face != nullptr && FT_Get_Char_Index(font->face, codePoint) != 0;
}

uint32_t GetSystemGlyph(SystemFont* font, uint32_t codePoint, int format, GlyphMetrics* metrics,
                        uint8_t* buffer, uint32_t bufferSize) {
  if (font == nullptr || font->face == nullptr) return UINT32_MAX;
  if (!RenderSlot(font, codePoint, format)) return UINT32_MAX;
  FT_GlyphSlot slot = font->face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  GlyphMetrics m{};
  // The advance is 26.6 fixed point, rounded to the nearest pixel.
  m.cellIncX = static_cast<int32_t>((slot->advance.x + 32) >> 6);
  m.cellIncY = 0;
  m.originX = slot->bitmap_left;
  m.originY = slot->bitmap_top;
  // A glyph with no pixels, such as a space, reports a 1 x 1 black box and size 0. Its advance is
  // still written out.
  if (bm.width == 0 || bm.rows == 0 || bm.buffer == nullptr) {
    m.blackBoxX = 1;
    m.blackBoxY = 1;
    if (metrics != nullptr) *metrics = m;
    return 0;
  }
  m.blackBoxX = bm.width;
  m.blackBoxY = bm.rows;
  if (metrics != nullptr) *metrics = m;
  // A mono row of width 20 takes 3 bytes and pads to 4. A grey row of width 13 pads to 16.
  const uint32_t rowBytes = format == GLYPH_MONO ? (bm.width + 7) / 8 : bm.width;
  const uint32_t pitch = (rowBytes + 3) & ~3u;
  const uint32_t size = pitch * bm.rows;
  // A call without a buffer, or with one that is too small, returns the needed size after writing
  // the metrics. This lets a caller ask for the size first.
  if (buffer == nullptr || bufferSize < size) return size;
  std::memset(buffer, 0, size);
  for (uint32_t y = 0; y < bm.rows; ++y) {
    // Rows are read with FreeType's own pitch, which can differ from the padded output pitch.
    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    uint8_t* dst = buffer + static_cast<size_t>(y) * pitch;
    if (format == GLYPH_MONO) {
      std::memcpy(dst, src, rowBytes);
    } else {
      // Scales 0..255 to 0..16 with rounding: 255 gives 16 and 128 gives 8.
      for (uint32_t x = 0; x < bm.width; ++x) dst[x] = static_cast<uint8_t>((src[x] * 16u + 127u) / 255u);
    }
  }
  return size;
}

int GetSystemCharABC(SystemFont* font, uint32_t codePoint, int32_t* a, uint32_t* b, int32_t* c) {
  GlyphMetrics m{};
  // Measures only: with no buffer, nothing is copied.
  const uint32_t size = GetSystemGlyph(font, codePoint, GLYPH_GRAY17, &m, nullptr, 0);
  if (size == UINT32_MAX) return 0;
  const int32_t aw = size == 0 ? 0 : m.originX;
  const uint32_t bw = size == 0 ? 0 : m.blackBoxX;
  if (a != nullptr) *a = aw;
  if (b != nullptr) *b = bw;
  // For a glyph without pixels, A and B are 0 and C is the whole advance. Otherwise, for example,
  // advance 8, originX 1 and width 5 give C = 2.
  if (c != nullptr) *c = m.cellIncX - aw - static_cast<int32_t>(bw);
  return 1;
}

// ---------------------------------------------------------------- CP932

uint32_t Cp932ToUnicode(uint16_t code) {
  // Built once: every single byte and every lead/trail pair.
  static std::unique_ptr<uint32_t[]> table;
  if (!table) {
    // Zero-filled, so any code that is not converted, or not listed below, maps to 0.
    table.reset(new uint32_t[65536]());
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      auto convert = [&](const char* in, size_t n) -> uint32_t {
        char buf[4];
        std::memcpy(buf, in, n);
        char* ip = buf;
        size_t il = n;
        uint32_t out[2] = {0, 0};
        char* op = reinterpret_cast<char*>(out);
        size_t ol = sizeof out;
        // Resets the converter's shift state, so each character converts on its own.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd, &ip, &il, &op, &ol);
        // Accepts only when all input was used and exactly one 4-byte code point came out.
        if (r == static_cast<size_t>(-1) || il != 0 || ol != sizeof out - 4) return 0;
        return out[0];
      };
      for (int b = 0; b < 0x100; ++b) {
        // Lead bytes 0x81-0x9F and 0xE0-0xFC fill only their pairs with trails 0x40-0xFC. Other
        // bytes fill single-byte entries.
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
          for (int t = 0x40; t <= 0xFC; ++t) {
            const char pair[2] = {static_cast<char>(b), static_cast<char>(t)};
            table[(b << 8) | t] = convert(pair, 2);
          }
        } else {
          const char one = static_cast<char>(b);
          table[b] = b == 0 ? 0 : convert(&one, 1);
        }
      }
      iconv_close(cd);
    }
  }
  return table[code];
}

int Utf8ToCp932(const char* in, char* out, int outSize) {
  if (in == nullptr || out == nullptr || outSize <= 0) return -1;
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  std::string src(in);
  char* ip = src.data();
  size_t il = src.size();
  char* op = out;
  // One byte of out is held back for the terminator. Output that does not fit makes iconv fail,
  // and the call then returns -1 with an empty string.
  size_t ol = static_cast<size_t>(outSize) - 1;
  const size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || il != 0) {
    out[0] = '\0';
    return -1;
  }
  *op = '\0';
  return static_cast<int>(op - out);
}

// Runs the same lookup as the empty-family fallback in OpenSystemFont.
int HasJapaneseFont() { return FindFontFile(std::string()).empty() ? 0 : 1; }

}  // namespace platform
