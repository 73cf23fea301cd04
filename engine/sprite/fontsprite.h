// Kiva bitmap fonts: a FontSprite holds up to 256 glyph sheets, one sprite
// per sheet and a table that maps every Shift-JIS code to a glyph rectangle.
// Sheets come either from a FontBuffer (the characters a text uses, rendered
// from a system font at creation) or from a QFN font file with a QPK pack of
// sheet images.
#pragma once
#include <cstdint>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/app/refobject.h"
#include "engine/gfx/texture.h"
#include "engine/sprite/sprite.h"

namespace kiva {

constexpr int kGlyphCount = 15310;
constexpr int kMaxFontSheets = 256;
constexpr int kQfnHeaderBytes = 20;
constexpr int kQfnNameBytes = 32;
// The largest cell (line height and fixed advance) a font may have, and the
// bound on every glyph coordinate and width a QFN file may give.
constexpr int kMaxFontCell = 1024;
constexpr int kMaxFontSheetPixels = 16384;

// One glyph, the same 32 bytes in memory and in QFN files (little-endian).
struct GlyphRecord {
  int32_t sheet;  // -1: no glyph
  int32_t left, top, right, bottom;
  int32_t a, b, c;
};
static_assert(sizeof(GlyphRecord) == 32);

// The characters a text uses. Build turns the text into its distinct
// characters in order of first appearance.
class FontBuffer : public RefObject {
 public:
  ~FontBuffer() override;
  // The byte at index, or null when index is not below the length.
  virtual const char* GetAt(uint32_t index) const;
  virtual int GetLength() const { return length_; }
  virtual void Build();
  virtual void Append(const char* bytes, int count);
  virtual void AppendKana();
  virtual void AppendAlphabet();
  virtual void AppendDigits();
  virtual void AppendJisCharacters();
  // The whole text (zero-terminated), or "" when empty.
  const char* Text() const { return text_ != nullptr ? text_ : ""; }

 private:
  friend FontBuffer* CreateFontBuffer(const char* text);
  FontBuffer();
  char* text_ = nullptr;
  int length_ = 0;
};

FontBuffer* CreateFontBuffer(const char* text);

// Writes the character list of the last Build into buffer: codes above 0xFF
// as two bytes (high first), others as one; no terminator. Returns the bytes
// written. buffer must hold GetCharacterSetBytes() bytes.
int WriteCharacterSet(char* buffer);
int GetCharacterSetBytes();
int GetCharacterSetCount();

// The built-in character sets as Shift-JIS bytes (no terminator counted).
const char* GetKanaCharacters(int* length);
const char* GetJisCharacters(int* length);

class FontSprite : public RefObject {
 public:
  ~FontSprite() override;

  // Index into the glyph table, or -1.
  virtual int GlyphIndex(uint32_t code) const;
  virtual void SetOverlayTexture(Texture* texture);
  // The first character's a, b, c (each output optional). 0 when its index is -1.
  virtual int GetGlyphABC(const char* text, int32_t* a, int32_t* b, int32_t* c) const;
  virtual void GetCellSize(int32_t* size) const;
  // Fixed-cell layout; lines break at line feeds.
  virtual void DrawText(const char* text, int32_t x, int32_t y, float z, Color32 color);
  // Glyph-width layout.
  virtual void DrawTextProportional(const char* text, int32_t x, int32_t y, float z, Color32 color);
  // The first character of text into dst. Returns 2 for a code above 0xFF,
  // 1 otherwise, 0 when the code has no glyph index.
  virtual int DrawChar(const char* text, const RectI& dst, float z, Color32 color);
  virtual int DrawCharRotate(const char* text, const RectI& dst, float z, Color32 color, Angle16 angle,
                             int32_t pivotX, int32_t pivotY);
  virtual int DrawCharQuad(const char* text, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2, int32_t x3, int32_t y3, float z, Color32 color);
  virtual void Render();
  virtual void Clear();
  virtual void SetClipRect(const RectI* rect);
  virtual int32_t GetTextWidth(const char* text) const;
  virtual int32_t GetTextWidthProportional(const char* text) const;

  // ---- inspection ----
  int GetSheetCount() const { return sheetCount_; }
  int GetSheetWidth() const { return sheetWidth_; }
  int GetSheetHeight() const { return sheetHeight_; }
  int GetRowsPerSheet() const { return rowsPerSheet_; }
  Sprite* GetSheetSprite(int sheet) const {
    return sheet >= 0 && sheet < sheetCount_ ? sheetSprites_[sheet] : nullptr;
  }
  // Record of a glyph index (null outside the table).
  const GlyphRecord* GetGlyphRecord(int index) const {
    return index >= 0 && index < kGlyphCount ? &glyphs_[index] : nullptr;
  }

 private:
  friend FontSprite* CreateFontSpriteFromBuffer(FontBuffer*, int, int, const char*, int, int,
                                                ProgressCallback);
  friend FontSprite* CreateFontSpriteFromFile(const char*, const char*, int, int, ProgressCallback);
  friend struct FontSpriteFactory;
  FontSprite();
  const GlyphRecord* Lookup(uint16_t code) const;
  int QueueChar(const char* text, int form, const RectI* dst, const int32_t* quad, float z, Color32 color,
                Angle16 angle, int32_t pivotX, int32_t pivotY);
  void QueueGlyph(const GlyphRecord& g, const RectI& dst, float z, Color32 color);
  void DrawLayout(const char* text, int32_t x, int32_t y, float z, Color32 color, int proportional);
  int32_t WidthOf(const char* text, int proportional) const;
  void DropSheets();

  Texture* sheetTextures_[kMaxFontSheets] = {};
  Sprite* sheetSprites_[kMaxFontSheets] = {};
  int32_t* rowFill_[kMaxFontSheets] = {};
  Texture* overlay_ = nullptr;
  int sheetWidth_ = 0;
  int sheetHeight_ = 0;
  int sheetCount_ = 0;
  int rowsPerSheet_ = 0;
  int cellSize_ = 0;
  int overlayWidth_ = 0;
  int overlayHeight_ = 0;
  GlyphRecord glyphs_[kGlyphCount];
};

// Renders every character of the buffer from a system font onto sheets.
FontSprite* CreateFontSpriteFromBuffer(FontBuffer* buffer, int maxQuads, int alpha, const char* face,
                                       int height, int bold, ProgressCallback progress);
// Loads a QFN file (relative to the program's folder) and its sheet pack.
FontSprite* CreateFontSpriteFromFile(const char* qfnPath, const char* packPath, int alpha, int maxQuads,
                                     ProgressCallback progress);

int InitializeFontSprite();
void DestroyFontSprite();
int GetFontSpriteCount();

}  // namespace kiva
