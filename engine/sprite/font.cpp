/*
 * Draws characters of an opened system font straight into the locked pixels of a target.
 * CreateFontObject opens the face and sizes a page-rounded scratch buffer for one glyph bitmap.
 * SetTarget chooses a Texture, a Surface or the back buffer, and each draw locks it, fetches one
 * bitmap (one bit per pixel, or 17 grey levels) into the scratch buffer, places it from the font's
 * ascent, clips it to the target size and hands it to a writer picked by the target's format code.
 * DrawTextV walks Shift JIS text and turns control codes and spaces into pen moves. InitializeFont
 * must run before grey drawing, since it fills the level-to-alpha table.
 */
#include "engine/sprite/font.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/gfx/device.h"
#include "engine/gfx/surface.h"

namespace kiva {

// Zero until InitializeFont fills it, as any static array is, so a grey glyph written before then
// gets alpha 0 on every pixel.
uint8_t GrayAlphaTable[17];

namespace {

// Every Font registers here when constructed; DestroyFont releases them all and GetFontCount
// reports how many there are.
ObjectList g_fonts;

unsigned ObjectId(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

constexpr uint32_t kPage = 4096;

// The target formats with alpha that the grey writers handle: 21 and 22 go to the 8888 writer, 26
// and 30 to the 4444 one.
bool IsGrayFormat(int f) { return f == 21 || f == 22 || f == 26 || f == 30; }

// The code point FreeType is asked for; 0 when the code names no character.
uint32_t CodePoint(uint16_t code) {
  // Codes below 0x80 are passed through unchanged; every other code, single bytes 0x80 to 0xFF
  // included, goes through the CP932 conversion.
  if (code < 0x80) return code;
  return platform::Cp932ToUnicode(code);
}

// Each channel keeps only its high bits: 0xFF8040 gives red 31, green 32 and blue 8, which is
// 0xFC08. The alpha byte of c is ignored.
uint16_t Pack565(Color32 c) {
  return static_cast<uint16_t>((((c >> 16) & 0xFF) / 8) << 11 | (((c >> 8) & 0xFF) / 4) << 5 | ((c & 0xFF) / 8));
}
// Five bits per channel, with the top bit always set so every pixel written is opaque.
uint16_t Pack1555(Color32 c) {
  return static_cast<uint16_t>(0x8000 | (((c >> 16) & 0xFF) / 8) << 10 | (((c >> 8) & 0xFF) / 8) << 5 |
                               ((c & 0xFF) / 8));
}
// Four bits per channel, with the alpha nibble forced to 0xF.
uint16_t Pack4444(Color32 c) {
  return static_cast<uint16_t>(0xF000 | (((c >> 16) & 0xFF) / 16) << 8 | (((c >> 8) & 0xFF) / 16) << 4 |
                               ((c & 0xFF) / 16));
}

// Walks the source block's pixels with the destination pixel each lands on,
// calling visit(sourceRow, sourceX, dstPixel).
template <typename Pixel, typename Visit>
void ForGlyphPixels(const GlyphBlock& dst, const GlyphBlock& src, Visit visit) {
  // The pitch is rounded down to whole pixels so each row stays aligned to Pixel. row starts at
  // the top-left byte of the destination rectangle.
  const int32_t dstPitch = dst.pitch & ~static_cast<int32_t>(sizeof(Pixel) - 1);
  uint8_t* row = dst.bits + static_cast<ptrdiff_t>(dst.rect.top) * dstPitch +
                 static_cast<ptrdiff_t>(dst.rect.left) * static_cast<ptrdiff_t>(sizeof(Pixel));
  // Rows and columns follow the source rectangle, and the destination gives only the start, so
  // after ClipGlyphRect both rectangles must be the same size.
  for (int32_t sy = src.rect.top; sy < src.rect.bottom; ++sy, row += dstPitch) {
    const uint8_t* s = src.bits + static_cast<ptrdiff_t>(sy) * src.pitch;
    auto* d = reinterpret_cast<Pixel*>(row);
    for (int32_t sx = src.rect.left; sx < src.rect.right; ++sx, ++d) visit(s, sx, d);
  }
}

// Writes the pixel value v wherever the one-bit source block has a set bit.
template <typename Pixel>
void WriteMonoBits(const GlyphBlock& dst, const GlyphBlock& src, Pixel v) {
  ForGlyphPixels<Pixel>(dst, src, [v](const uint8_t* s, int32_t sx, Pixel* d) {
    // Bits are read most significant first: sx 10 tests byte 1 with mask 0x20. A clear bit leaves
    // the target pixel as it was, so mono glyphs lay over the existing pixels.
    if ((s[sx >> 3] & (0x80 >> (sx & 7))) != 0) std::memcpy(d, &v, sizeof(Pixel));
  });
}

// Writes make(level) for every pixel of a 17-level (0-16) gray source block.
template <typename Pixel, typename Make>
void ForGrayLevels(const GlyphBlock& dst, const GlyphBlock& src, Make make) {
  ForGlyphPixels<Pixel>(dst, src, [&make](const uint8_t* s, int32_t sx, Pixel* d) {
    // Levels above 16 are clamped so GrayAlphaTable is never read past its 17 entries. Every pixel
    // of the block is written, level 0 included, which gives alpha 0 there.
    const uint8_t level = s[sx] > 16 ? 16 : s[sx];
    *d = make(level);
  });
}

}  // namespace

// ---------------------------------------------------------------- object

Font::Font() {
  LogPrintf("○ CreateFont    / ID [0x%08X] / ", ObjectId(this));
  // A new font targets the screen until SetTarget picks something else.
  targetFormat_ = static_cast<int>(GetBackBufferFormat());
  GetScreenSize(&targetWidth_, &targetHeight_);
  g_fonts.PushBack(this);
}

Font::~Font() {
  LogPrintf("● ReleaseFont  / ID [0x%08X]\n", ObjectId(this));
  delete[] glyphBuffer_;
  glyphBuffer_ = nullptr;
  // Drops the reference SetTarget took on a texture or surface.
  if (target_ != nullptr) target_->Release();
  target_ = nullptr;
  platform::CloseSystemFont(face_);
  face_ = nullptr;
}

Font* CreateFontObject(const char* face, int height, int italic, int bold, ProgressCallback progress) {
  auto* font = new Font();
  // The scratch buffer holds a square of 1.5 x height pixels at one byte each, rounded up to whole
  // pages. Height 16 gives 24 x 24 = 576 bytes, so one 4096-byte page. Height 64 gives 9216 bytes,
  // so three pages (12288).
  const int half = height > 0 ? (3 * height) / 2 : 0;
  const uint32_t bytes = static_cast<uint32_t>(half) * static_cast<uint32_t>(half);
  font->glyphBufferSize_ = (bytes + kPage - 1) / kPage * kPage;
  // A zero or negative height would give no buffer at all, so one page is kept instead.
  if (font->glyphBufferSize_ == 0) font->glyphBufferSize_ = kPage;
  font->glyphBuffer_ = new uint8_t[font->glyphBufferSize_]();
  if (progress != nullptr) progress(0);
  // The face may be null. GetGlyph and GetCharMetrics then report nothing, and HasFace gives 0.
  font->face_ = platform::OpenSystemFont(face, height, bold, italic);
  platform::GetSystemFontInfo(font->face_, &font->textMetrics_);
  LogPrintf("%u ByteUse / Complete!\n", 116u);
  return font;
}

// ---------------------------------------------------------------- target

void Font::SetTarget(int kind, RefObject* object) {
  // The old target's reference is dropped first, so switching targets never holds two of them.
  if (target_ != nullptr) target_->Release();
  target_ = nullptr;
  targetKind_ = kind;
  grayCapable_ = 0;
  // Only a texture or surface given with an object is held. grayCapable_ is set for those alone,
  // so DrawCharAA on the screen always draws mono.
  if (kind == FONT_TARGET_TEXTURE && object != nullptr) {
    auto* t = static_cast<Texture*>(object);
    targetFormat_ = t->GetFormat();
    targetWidth_ = t->GetTextureWidth();
    targetHeight_ = t->GetTextureHeight();
  } else if (kind == FONT_TARGET_SURFACE && object != nullptr) {
    auto* s = static_cast<Surface*>(object);
    targetFormat_ = s->GetFormat();
    targetWidth_ = s->GetWidth();
    targetHeight_ = s->GetHeight();
  } else {
    // A texture or surface kind without an object falls back to the screen. Any other kind value
    // is kept as given, but Lock and Unlock treat it as the screen.
    targetKind_ = kind == FONT_TARGET_TEXTURE || kind == FONT_TARGET_SURFACE ? FONT_TARGET_SCREEN : kind;
    targetFormat_ = static_cast<int>(GetBackBufferFormat());
    GetScreenSize(&targetWidth_, &targetHeight_);
    return;
  }
  target_ = object;
  object->AddRef();
  grayCapable_ = IsGrayFormat(targetFormat_) ? 1 : 0;
}

int Font::BeginDraw() {
  // The font's metrics were read when it was opened.
  drawing_ = 1;
  return 1;
}

void Font::EndDraw() { drawing_ = 0; }

// Each held target reports its own pitch. The screen path also rereads the screen size, since the
// font holds no reference to the back buffer that would fix it.
int Font::Lock(void** bits, int32_t* pitch) {
  if (targetKind_ == FONT_TARGET_TEXTURE && target_ != nullptr) {
    int p = 0;
    const int ok = static_cast<Texture*>(target_)->Lock(bits, &p);
    *pitch = p;
    return ok;
  }
  if (targetKind_ == FONT_TARGET_SURFACE && target_ != nullptr) {
    int p = 0;
    const int ok = static_cast<Surface*>(target_)->Lock(bits, &p);
    *pitch = p;
    return ok;
  }
  if (!LockBackBuffer(bits, pitch)) return 0;
  GetScreenSize(&targetWidth_, &targetHeight_);
  return 1;
}

void Font::Unlock() {
  if (targetKind_ == FONT_TARGET_TEXTURE && target_ != nullptr) {
    static_cast<Texture*>(target_)->Unlock();
  } else if (targetKind_ == FONT_TARGET_SURFACE && target_ != nullptr) {
    static_cast<Surface*>(target_)->Unlock();
  } else {
    UnlockBackBuffer();
  }
}

// ---------------------------------------------------------------- glyphs

uint32_t Font::GetGlyph(uint16_t code, platform::GlyphMetrics* metrics, uint8_t* buffer, int gray) {
  // The caller sees these defaults when there is no face or the code maps to no character.
  platform::GlyphMetrics m{1, 1, 0, 0, 0, 0};
  const uint32_t cp = CodePoint(code);
  uint32_t size = 0;
  if (face_ != nullptr && cp != 0) {
    // The buffer size is passed so the platform call can refuse a larger bitmap; UINT32_MAX is its
    // failure value.
    size = platform::GetSystemGlyph(face_, cp, gray ? platform::GLYPH_GRAY17 : platform::GLYPH_MONO, &m,
                                    buffer, glyphBufferSize_);
    // A bitmap larger than the glyph buffer is not drawn.
    if (size == UINT32_MAX || size > glyphBufferSize_) size = 0;
  }
  if (metrics != nullptr) *metrics = m;
  return size;
}

void Font::GetCharMetrics(uint16_t code, CharABC* out) {
  CharABC abc{0, 0, 0};
  const uint32_t cp = CodePoint(code);
  if (face_ != nullptr && cp != 0) {
    int32_t a = 0, c = 0;
    uint32_t b = 0;
    // When the ABC query fails the widths stay zero, but the black-box widening below still runs.
    if (platform::GetSystemCharABC(face_, cp, &a, &b, &c)) abc = CharABC{a, b, c};
    platform::GlyphMetrics m{};
    // A null buffer of size 0 asks for metrics only. Widening b to the grey bitmap's width makes a
    // cell reserved from abcB wide enough for the whole anti-aliased glyph, which the sprite-sheet
    // builder relies on.
    if (platform::GetSystemGlyph(face_, cp, platform::GLYPH_GRAY17, &m, nullptr, 0) != UINT32_MAX &&
        abc.abcB < m.blackBoxX)
      abc.abcB = m.blackBoxX;
  }
  if (out != nullptr) *out = abc;
}

int Font::ClipGlyphRect(RectI* dst, RectI* src, int width, int height) {
  // Each side cut from dst moves the matching side of src by the same amount. A dst.left of -3
  // raises src.left by 3 and sets dst.left to 0.
  if (dst->left < 0) {
    src->left -= dst->left;
    dst->left = 0;
  }
  if (dst->right > width) {
    src->right += width - dst->right;
    dst->right = width;
  }
  if (dst->top < 0) {
    src->top -= dst->top;
    dst->top = 0;
  }
  if (dst->bottom > height) {
    src->bottom += height - dst->bottom;
    dst->bottom = height;
  }
  // An empty but not inverted rectangle (right equal to left) still gives 1; PutGlyph then checks
  // src for that.
  return dst->right >= dst->left && dst->bottom >= dst->top ? 1 : 0;
}

void Font::WriteMono8888(Color32 color, const GlyphBlock& dst, const GlyphBlock& src) {
  // The alpha of the given colour is replaced by 0xFF, so mono pixels are always opaque.
  WriteMonoBits<uint32_t>(dst, src, 0xFF000000u | (color & 0xFFFFFFu));
}

void Font::WriteMono565(Color32 color, const GlyphBlock& dst, const GlyphBlock& src) {
  WriteMonoBits<uint16_t>(dst, src, Pack565(color));
}

void Font::WriteMono1555(Color32 color, const GlyphBlock& dst, const GlyphBlock& src) {
  WriteMonoBits<uint16_t>(dst, src, Pack1555(color));
}

void Font::WriteMono4444(Color32 color, const GlyphBlock& dst, const GlyphBlock& src) {
  WriteMonoBits<uint16_t>(dst, src, Pack4444(color));
}

void Font::WriteGray8888(Color32 color, const GlyphBlock& dst, const GlyphBlock& src) {
  const uint32_t rgb = color & 0xFFFFFFu;
  // The colour is kept and alpha comes only from the level, so a glyph's edges fade in alpha and
  // not in colour.
  ForGrayLevels<uint32_t>(dst, src,
                          [rgb](uint8_t level) { return (static_cast<uint32_t>(GrayAlphaTable[level]) << 24) | rgb; });
}

void Font::WriteGray4444(Color32 color, const GlyphBlock& dst, const GlyphBlock& src) {
  const uint16_t rgb = static_cast<uint16_t>(Pack4444(color) & 0x0FFF);
  // Alpha is the table value cut to four bits: level 16 gives 255 / 16 = 15, and level 8 gives 127
  // / 16 = 7.
  ForGrayLevels<uint16_t>(dst, src, [rgb](uint8_t level) {
    return static_cast<uint16_t>(((GrayAlphaTable[level] / 16) << 12) | rgb);
  });
}

void Font::PutGlyph(int x, int y, Color32 color, uint16_t code, int gray, uint8_t* bits, int32_t pitch) {
  platform::GlyphMetrics m{};
  const uint32_t size = GetGlyph(code, &m, glyphBuffer_, gray);
  if (size == 0 || m.blackBoxY == 0) return;
  // Bitmap rows are padded to four bytes, so the pitch is the bytes per row rounded down to a
  // multiple of 4: 60 bytes over 5 rows gives 12.
  const int32_t srcPitch = static_cast<int32_t>((size / m.blackBoxY) & ~3u);
  const int32_t bw = static_cast<int32_t>(m.blackBoxX);
  const int32_t bh = static_cast<int32_t>(m.blackBoxY);
  RectI src{0, 0, bw, bh};
  // y is the top of the text line. Adding the ascent reaches the baseline, and subtracting the
  // glyph's originY reaches the bitmap's top row.
  RectI dst{x, y + textMetrics_.ascent - m.originY, 0, 0};
  dst.right = dst.left + bw;
  dst.bottom = dst.top + bh;
  if (!ClipGlyphRect(&dst, &src, targetWidth_, targetHeight_)) return;
  if (src.right <= src.left || src.bottom <= src.top) return;
  const GlyphBlock d{dst, pitch, bits};
  const GlyphBlock s{src, srcPitch, glyphBuffer_};
  const int f = targetFormat_;
  // Grey writing exists only for the formats with alpha, so a grey request on any other format
  // writes nothing. A format missing from both lists draws nothing at all.
  if (gray) {
    if (f == 21 || f == 22) WriteGray8888(color, d, s);
    else if (f == 26 || f == 30) WriteGray4444(color, d, s);
    return;
  }
  if (f == 21 || f == 22) WriteMono8888(color, d, s);
  else if (f == 23) WriteMono565(color, d, s);
  else if (f == 24 || f == 25) WriteMono1555(color, d, s);
  else if (f == 26 || f == 30) WriteMono4444(color, d, s);
}

namespace {
bool DrawsNothing(uint16_t code) {
  // Line feed, tab, backspace, space and the full-width space (0x8140) only move the pen in
  // DrawTextV and have no glyph to write.
  return code == 0x0A || code == 0x09 || code == 0x08 || code == 0x20 || code == 0x8140;
}
}  // namespace

void Font::DrawOneChar(int x, int y, Color32 color, uint16_t code, int gray) {
  void* bits = nullptr;
  int32_t pitch = 0;
  // The lock is per character: each call locks and unlocks the target around a single glyph.
  if (!Lock(&bits, &pitch)) return;
  CharABC abc{};
  GetCharMetrics(code, &abc);
  if (!DrawsNothing(code)) PutGlyph(x, y, color, code, gray, static_cast<uint8_t*>(bits), pitch);
  Unlock();
}

void Font::DrawChar(int x, int y, Color32 color, uint16_t code) { DrawOneChar(x, y, color, code, 0); }

void Font::DrawCharAA(int x, int y, Color32 color, uint16_t code) {
  if (!grayCapable_) {
    DrawChar(x, y, color, code);
    return;
  }
  DrawOneChar(x, y, color, code, 1);
}

int Font::DrawTextV(int x, int y, Color32 color, int gray, int tight, const char* format, va_list args) {
  void* bits = nullptr;
  int32_t pitch = 0;
  if (!Lock(&bits, &pitch)) return 0;
  // Bounded: a longer text is cut at 255 bytes.
  char text[256];
  // Zeroing first means a format that produces nothing still leaves an empty string.
  std::memset(text, 0, sizeof text);
  std::vsnprintf(text, sizeof text, format, args);
  const int height = textMetrics_.height;
  int penX = x;
  int penY = y;
  for (const char* p = text; *p != '\0';) {
    uint16_t code = 0;
    // ReadShiftJisChar returns how many bytes the character took, one or two.
    p += ReadShiftJisChar(p, &code);
    CharABC abc{};
    GetCharMetrics(code, &abc);
    // Without tight, a is added before every code, control codes included, and c after each glyph;
    // tight spacing advances by b alone. With a = 1, b = 8 and c = 1, two glyphs advance 20
    // normally and 16 tight.
    if (!tight) penX += abc.abcA;
    switch (code) {
      case 0x0A:
        // A line feed returns to x and moves down one text height. The other control cases advance
        // by multiples of that height, not by glyph widths.
        penY += height;
        penX = x;
        break;
      case 0x09:
        penX += 4 * height;
        break;
      case 0x08:
        penX -= height;
        break;
      case 0x20:
        penX += height / 2;
        break;
      case 0x8140:
        penX += height;
        break;
      default:
        PutGlyph(penX, penY, color, code, gray, static_cast<uint8_t*>(bits), pitch);
        penX += static_cast<int>(abc.abcB) + (tight ? 0 : abc.abcC);
        break;
    }
  }
  Unlock();
  // Only the last line's advance is returned, because a line feed resets the pen to x.
  return penX - x;
}

int Font::DrawTextF(int x, int y, Color32 color, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = DrawTextV(x, y, color, 0, 0, format, args);
  va_end(args);
  return r;
}

int Font::DrawTextFAA(int x, int y, Color32 color, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = DrawTextV(x, y, color, 1, 0, format, args);
  va_end(args);
  return r;
}

int Font::DrawTextFTight(int x, int y, Color32 color, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = DrawTextV(x, y, color, 0, 1, format, args);
  va_end(args);
  return r;
}

int Font::DrawTextFTightAA(int x, int y, Color32 color, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int r = DrawTextV(x, y, color, 1, 1, format, args);
  va_end(args);
  return r;
}

// ---------------------------------------------------------------- service

int InitializeFont() {
  g_fonts.Clear();
  for (int i = 0; i <= 16; ++i) GrayAlphaTable[i] = static_cast<uint8_t>(static_cast<double>(i) * 15.9375);
  return 1;
}

void DestroyFont() {
  LogPrintf("\n============================================== Destroy Font\n");
  // Releases every font still registered.
  g_fonts.ReleaseAll();
}

int GetFontCount() { return g_fonts.Count(); }

}  // namespace kiva
