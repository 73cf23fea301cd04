// System fonts for the engine's glyph renderer: the font that fontconfig
// chooses for a family name (checked for Japanese; the Windows family names
// such as "ＭＳ ゴシック" map to the installed Japanese Gothic), glyph
// bitmaps and widths from FreeType in the shapes the engine expects (one bit
// per pixel or 17 grey levels, rows padded to 4 bytes), and the CP932
// conversion of character codes into code points.
#pragma once
#include <cstdint>

namespace platform {

class SystemFont;

// The metrics of one glyph bitmap. The black box's top-left lies originX
// pixels right of the pen and originY pixels above the baseline.
struct GlyphMetrics {
  uint32_t blackBoxX;
  uint32_t blackBoxY;
  int32_t originX;
  int32_t originY;
  int32_t cellIncX;
  int32_t cellIncY;
};

struct SystemFontInfo {
  int32_t height;   // cell height (ascent + descent) in pixels
  int32_t ascent;
  int32_t descent;
};

// Opens the font for a family name (UTF-8, or CP932 bytes) at a cell height
// in pixels. Null when no usable font is installed.
SystemFont* OpenSystemFont(const char* family, int height, int bold, int italic);
void CloseSystemFont(SystemFont* font);
void GetSystemFontInfo(const SystemFont* font, SystemFontInfo* out);
// The file the font was loaded from (for the log and tests).
const char* GetSystemFontFile(const SystemFont* font);

enum GlyphFormat { GLYPH_MONO = 0, GLYPH_GRAY17 = 1 };
// The bitmap of a code point: GLYPH_MONO one bit per pixel, most significant
// bit first; GLYPH_GRAY17 one byte per pixel, 0 to 16. Rows are padded to a
// multiple of 4 bytes. Returns the bitmap's size in bytes (0 for a glyph
// without pixels, whose black box is then 1 x 1) and writes the bitmap only
// when buffer is given and bufferSize holds it all. UINT32_MAX on failure.
uint32_t GetSystemGlyph(SystemFont* font, uint32_t codePoint, int format, GlyphMetrics* metrics,
                        uint8_t* buffer, uint32_t bufferSize);
// True when the font has a glyph of its own for the code point (not the
// replacement box).
bool SystemFontHasGlyph(SystemFont* font, uint32_t codePoint);
// A = left bearing, B = black-box width, C = advance - A - B. 1 on success.
int GetSystemCharABC(SystemFont* font, uint32_t codePoint, int32_t* a, uint32_t* b, int32_t* c);

// The code point of a CP932 character: one byte below 0x100, or a two-byte
// code with the lead byte high. 0 when the code names no character.
uint32_t Cp932ToUnicode(uint16_t code);
// Converts UTF-8 text into CP932 bytes (zero-terminated in out). Returns the
// bytes written without the terminator, or -1 when the text does not convert
// or does not fit.
int Utf8ToCp932(const char* in, char* out, int outSize);
// 1 when fontconfig knows a font for lang=ja.
int HasJapaneseFont();

}  // namespace platform
