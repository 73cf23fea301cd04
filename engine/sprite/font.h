// Kiva system-font glyph rendering: characters of an installed font written
// straight into the pixels of a drawing target (a Texture, a Surface or the
// back buffer), one bit per pixel or in 17 grey levels that become alpha.
// The bitmap fonts build their glyph sheets with it.
#pragma once
#include <cstdarg>
#include <cstdint>

#include "engine/app/app.h"
#include "engine/app/refobject.h"
#include "engine/gfx/texture.h"
#include "platform/fontsys.h"

namespace kiva {

class Surface;

// Entry i = i x 15.9375 truncated: 0, 15, 31, ..., 239, 255.
extern uint8_t GrayAlphaTable[17];

enum FontTargetKind : int { FONT_TARGET_SCREEN = 0, FONT_TARGET_TEXTURE = 1, FONT_TARGET_SURFACE = 2 };

struct CharABC {
  int32_t abcA;
  uint32_t abcB;
  int32_t abcC;
};

// A rectangle of pixels with its row pitch and first byte: the glyph's place
// on the target, or the part of the glyph bitmap to write.
struct GlyphBlock {
  RectI rect;
  int32_t pitch;
  uint8_t* bits;
};

class Font : public RefObject {
 public:
  ~Font() override;

  // The bitmap of a character (gray: 17 levels) into buffer; returns its
  // size in bytes. 0 when nothing is to be drawn, also when the bitmap would
  // not fit the glyph buffer.
  virtual uint32_t GetGlyph(uint16_t code, platform::GlyphMetrics* metrics, uint8_t* buffer, int gray);
  virtual int Lock(void** bits, int32_t* pitch);
  virtual void Unlock();
  virtual void WriteMono1555(Color32 color, const GlyphBlock& dst, const GlyphBlock& src);
  virtual void WriteMono565(Color32 color, const GlyphBlock& dst, const GlyphBlock& src);
  virtual void WriteMono4444(Color32 color, const GlyphBlock& dst, const GlyphBlock& src);
  virtual void WriteMono8888(Color32 color, const GlyphBlock& dst, const GlyphBlock& src);
  virtual void WriteGray4444(Color32 color, const GlyphBlock& dst, const GlyphBlock& src);
  virtual void WriteGray8888(Color32 color, const GlyphBlock& dst, const GlyphBlock& src);
  // Cuts dst to (0, 0, width, height), moving src along. 1 when something remains.
  virtual int ClipGlyphRect(RectI* dst, RectI* src, int width, int height);
  // kind 1: object is a Texture; kind 2: a Surface; other: the screen.
  virtual void SetTarget(int kind, RefObject* object);
  virtual int BeginDraw();
  virtual void EndDraw();
  virtual void DrawChar(int x, int y, Color32 color, uint16_t code);
  virtual void DrawCharAA(int x, int y, Color32 color, uint16_t code);
  // Formatted text (at most 255 bytes); each returns the pen's advance.
  virtual int DrawTextF(int x, int y, Color32 color, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  virtual int DrawTextFAA(int x, int y, Color32 color, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  virtual int DrawTextFTight(int x, int y, Color32 color, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  virtual int DrawTextFTightAA(int x, int y, Color32 color, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  virtual void GetCharMetrics(uint16_t code, CharABC* out);

  // ---- inspection ----
  int GetTargetKind() const { return targetKind_; }
  int GetTargetFormat() const { return targetFormat_; }
  int GetTargetWidth() const { return targetWidth_; }
  int GetTargetHeight() const { return targetHeight_; }
  int IsGrayCapable() const { return grayCapable_; }
  uint32_t GetGlyphBufferSize() const { return glyphBufferSize_; }
  int GetTextHeight() const { return textMetrics_.height; }
  int GetTextAscent() const { return textMetrics_.ascent; }
  // 1 when a system font was found.
  int HasFace() const { return face_ != nullptr ? 1 : 0; }

 private:
  friend Font* CreateFontObject(const char* face, int height, int italic, int bold,
                                ProgressCallback progress);
  Font();
  // Writes one glyph at the pen (steps 4 to 6 of a character draw) into the
  // locked pixels.
  void PutGlyph(int x, int y, Color32 color, uint16_t code, int gray, uint8_t* bits, int32_t pitch);
  // Locks the target, draws one character (gray: anti-aliased) and unlocks.
  void DrawOneChar(int x, int y, Color32 color, uint16_t code, int gray);
  int DrawTextV(int x, int y, Color32 color, int gray, int tight, const char* format, va_list args);

  platform::SystemFont* face_ = nullptr;
  platform::SystemFontInfo textMetrics_{};
  uint8_t* glyphBuffer_ = nullptr;
  uint32_t glyphBufferSize_ = 0;
  RefObject* target_ = nullptr;
  int targetFormat_ = 0;
  int targetKind_ = 0;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  int grayCapable_ = 0;
  int drawing_ = 0;
};

Font* CreateFontObject(const char* face, int height, int italic, int bold, ProgressCallback progress);
int InitializeFont();
void DestroyFont();
int GetFontCount();

}  // namespace kiva
