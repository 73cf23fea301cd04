/*
 * Builds bitmap fonts and draws text with them as one sprite quad per character. A FontBuffer
 * gathers Shift JIS text, and Build rewrites it as its distinct characters, recorded in a table
 * that all buffers share. CreateFontSpriteFromBuffer renders each character with a Font's
 * DrawCharAA into rows of blank sheet textures. CreateFontSpriteFromFile instead checks a QFN
 * glyph table and loads named sheets from a pack. Both end in Finish, which gives each sheet a
 * Sprite. Drawing maps a code through GlyphIndex to its record and queues a quad on that record's
 * sheet sprite; Render and Clear act on every sheet.
 */
#include "engine/sprite/fontsprite.h"
#include "platform/file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/gfx/device.h"
#include "engine/sprite/font.h"
#include "platform/fontsys.h"

namespace kiva {

namespace {

// FontBuffer and FontSprite objects both register here, so GetFontSpriteCount counts buffers too.
ObjectList g_fontSprites;

unsigned ObjectId(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

constexpr size_t kPage = 4096;

void Progress(ProgressCallback progress) {
  if (progress != nullptr) progress(0);
}

// ---------------------------------------------------------------- character sets

// The distinct characters of the last Build, shared by all buffers.
uint16_t g_charTable[65536];
// The number of valid entries in g_charTable. Build resets it, so WriteCharacterSet and the counts
// always describe the latest non-empty Build.
int g_charCount = 0;
// One bit per 16-bit code, set when Build first meets that code; 65536 bits take 8192 bytes.
uint8_t g_charSeen[65536 / 8];

const char* const kKanaUtf8 =
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわゐゑをんがぎぐげござじずぜぞ"
    "だぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉゃゅょっアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモ"
    "ヤユヨラリルレロワヰヱヲンガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヴァィゥェォャュョッｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆ"
    "ﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝｧｨｩｪｫｬｭｮﾞﾟ";
const char* const kKanjiDigitsUtf8 = "零一二三四五六七八九";

struct CharSets {
  std::string kana;
  std::string alphabet;
  std::string digits;
  std::string jis;
};

// The sets are made once, on the first call, and kept from then on. A failed UTF-8 conversion
// leaves that set empty instead of failing.
const CharSets& Sets() {
  static const CharSets sets = [] {
    CharSets s;
    char buf[1024];
    if (platform::Utf8ToCp932(kKanaUtf8, buf, sizeof buf) > 0) s.kana = buf;
    for (int i = 0; i < 26; ++i) {
      s.alphabet += static_cast<char>(0x82);
      s.alphabet += static_cast<char>(0x81 + i);  // full-width a to z
    }
    for (int i = 0; i < 26; ++i) {
      s.alphabet += static_cast<char>(0x82);
      s.alphabet += static_cast<char>(0x60 + i);  // full-width A to Z
    }
    for (int i = 0; i < 26; ++i) s.alphabet += static_cast<char>('a' + i);
    for (int i = 0; i < 26; ++i) s.alphabet += static_cast<char>('A' + i);
    for (int i = 0; i < 10; ++i) {
      s.digits += static_cast<char>(0x82);
      s.digits += static_cast<char>(0x4F + i);  // full-width 0 to 9
    }
    for (int i = 0; i < 10; ++i) s.digits += static_cast<char>('0' + i);
    if (platform::Utf8ToCp932(kKanjiDigitsUtf8, buf, sizeof buf) > 0) s.digits += buf;
    // JIS X 0208 (1983) from 0x814F to 0xEA9E: every code CP932 maps, without
    // the rows 9 to 15 (NEC's extensions live in row 13).
    for (uint32_t code = 0x814F; code <= 0xEA9E; ++code) {
      const uint32_t lead = code >> 8;
      const uint32_t trail = code & 0xFF;
      // Only two-byte CP932 cells are kept: lead 0x81-0x9F or 0xE0-0xEA, and trail 0x40-0xFC
      // without 0x7F.
      if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA))) continue;
      if (trail < 0x40 || trail == 0x7F || trail > 0xFC) continue;
      // Each lead byte covers two JIS rows, and the second row starts at trail 0x9F. 0x8740 gives
      // row (0x87 - 0x81) x 2 + 1 = 13 and is skipped. 0x889F gives row 16 and is kept when it
      // maps. 0xE040 gives row 63.
      int row = static_cast<int>(lead <= 0x9F ? (lead - 0x81) * 2 + 1 : (lead - 0xC1) * 2 + 1);
      if (trail >= 0x9F) ++row;
      if (row >= 9 && row <= 15) continue;
      // Cells that CP932 leaves unassigned are dropped.
      if (platform::Cp932ToUnicode(static_cast<uint16_t>(code)) == 0) continue;
      s.jis += static_cast<char>(lead);
      s.jis += static_cast<char>(trail);
    }
    return s;
  }();
  return sets;
}

// Copies text without its comments ("/* */" blocks and "//" lines); a lead
// byte and the byte after it move together. An unclosed comment runs to the
// end of the text.
std::string StripComments(const char* text, int length) {
  std::string out;
  out.reserve(static_cast<size_t>(length));
  int i = 0;
  // Inside a comment the scan steps over two-byte characters whole, so trail bytes are skipped
  // rather than tested as the start of a closing sequence.
  auto step = [&](int at) {
    return IsShiftJisLeadByte(static_cast<uint8_t>(text[at])) && at + 1 < length ? 2 : 1;
  };
  while (i < length) {
    // A two-byte character is copied whole before any comment test. A lead byte at the very end is
    // copied alone by the plain path below.
    if (IsShiftJisLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < length) {
      out += text[i];
      out += text[i + 1];
      i += 2;
      continue;
    }
    if (text[i] == '/' && i + 1 < length && text[i + 1] == '*') {
      i += 2;
      while (i < length && !(text[i] == '*' && i + 1 < length && text[i + 1] == '/')) i += step(i);
      i = i < length ? i + 2 : length;
      continue;
    }
    if (text[i] == '/' && i + 1 < length && text[i + 1] == '/') {
      i += 2;
      while (i < length && text[i] != '\n') i += step(i);
      // The newline that ends a // comment is dropped with the comment, so the text after it joins
      // what came before.
      if (i < length) ++i;
      continue;
    }
    out += text[i];
    ++i;
  }
  return out;
}

}  // namespace

// Writes the last Build's distinct characters back as Shift JIS: codes from 0x100 up as the high
// byte then the low byte, the rest as one byte. buffer must hold GetCharacterSetBytes() bytes, and
// nothing terminates it.
int WriteCharacterSet(char* buffer) {
  int n = 0;
  for (int i = 0; i < g_charCount; ++i) {
    const uint16_t code = g_charTable[i];
    if (code >= 0x100) buffer[n++] = static_cast<char>(code >> 8);
    buffer[n++] = static_cast<char>(code & 0xFF);
  }
  return n;
}

int GetCharacterSetBytes() {
  int n = 0;
  // Gives the same byte count that WriteCharacterSet produces, so it can be used to size that
  // buffer.
  for (int i = 0; i < g_charCount; ++i) n += g_charTable[i] >= 0x100 ? 2 : 1;
  return n;
}

int GetCharacterSetCount() { return g_charCount; }

const char* GetKanaCharacters(int* length) {
  if (length != nullptr) *length = static_cast<int>(Sets().kana.size());
  return Sets().kana.c_str();
}

const char* GetJisCharacters(int* length) {
  if (length != nullptr) *length = static_cast<int>(Sets().jis.size());
  return Sets().jis.c_str();
}

// ---------------------------------------------------------------- FontBuffer

FontBuffer::FontBuffer() {
  LogPrintf("○ CreateFontBuffer  / ID [0x%08X] / ", ObjectId(this));
  g_fontSprites.PushBack(this);
}

FontBuffer::~FontBuffer() {
  delete[] text_;
  text_ = nullptr;
  LogPrintf("● ReleaseFontBuffer  / ID [0x%08X]\n", ObjectId(this));
}

// Even without text, one zero-filled page is allocated, so a new buffer always holds a terminated
// text.
FontBuffer* CreateFontBuffer(const char* text) {
  auto* buffer = new FontBuffer();
  if (text != nullptr) buffer->Append(text, static_cast<int>(std::strlen(text)));
  else buffer->Append(nullptr, 0);
  return buffer;
}

// The pointer points into the buffer's own block and stays valid only until the next Append or
// Build replaces that block.
const char* FontBuffer::GetAt(uint32_t index) const {
  if (text_ == nullptr || index >= static_cast<uint32_t>(length_)) return nullptr;
  return text_ + index;
}

void FontBuffer::Append(const char* bytes, int count) {
  // A negative count, or null bytes with a positive count, appends nothing but still reallocates.
  if (count < 0 || (bytes == nullptr && count > 0)) count = 0;
  // Whole pages, always at least one byte beyond the text (its terminator).
  const size_t size = (static_cast<size_t>(length_) + static_cast<size_t>(count) + kPage) / kPage * kPage;
  char* block = new char[size]();
  // The old text is copied first and the new bytes after it; only then is the old block freed.
  if (text_ != nullptr && length_ > 0) std::memcpy(block, text_, static_cast<size_t>(length_));
  if (count > 0) std::memcpy(block + length_, bytes, static_cast<size_t>(count));
  delete[] text_;
  text_ = block;
  length_ += count;
}

void FontBuffer::AppendKana() { Append(Sets().kana.data(), static_cast<int>(Sets().kana.size())); }
void FontBuffer::AppendAlphabet() { Append(Sets().alphabet.data(), static_cast<int>(Sets().alphabet.size())); }
void FontBuffer::AppendDigits() { Append(Sets().digits.data(), static_cast<int>(Sets().digits.size())); }
void FontBuffer::AppendJisCharacters() { Append(Sets().jis.data(), static_cast<int>(Sets().jis.size())); }

void FontBuffer::Build() {
  // An empty buffer leaves the shared character table as the previous Build left it.
  if (length_ == 0 || text_ == nullptr) return;
  const std::string stripped = StripComments(text_, length_);
  g_charCount = 0;
  std::memset(g_charSeen, 0, sizeof g_charSeen);
  for (size_t i = 0; i < stripped.size();) {
    uint16_t code = 0;
    i += static_cast<size_t>(ReadShiftJisChar(stripped.c_str() + i, &code));
    // A code already seen is skipped, so each character keeps the place of its first appearance.
    if ((g_charSeen[code >> 3] & (1u << (code & 7))) != 0) continue;
    g_charSeen[code >> 3] = static_cast<uint8_t>(g_charSeen[code >> 3] | (1u << (code & 7)));
    g_charTable[g_charCount++] = code;
  }
  // The distinct characters never take more bytes than the text.
  const size_t size = (static_cast<size_t>(length_) + kPage) / kPage * kPage;
  char* block = new char[size]();
  // length_ now counts the bytes of the distinct characters. Two equal two-byte characters
  // followed by one ASCII letter shrink from five bytes to three.
  length_ = WriteCharacterSet(block);
  delete[] text_;
  text_ = block;
}

// ---------------------------------------------------------------- FontSprite

FontSprite::FontSprite() {
  LogPrintf("○ CreateFontSprite  / ID [0x%08X] / ", ObjectId(this));
  g_fontSprites.PushBack(this);
  // Every record starts zeroed with sheet -1, the mark of a code with no glyph on any sheet.
  // Lookup still returns such records.
  std::memset(glyphs_, 0, sizeof glyphs_);
  for (GlyphRecord& g : glyphs_) g.sheet = -1;
}

FontSprite::~FontSprite() {
  LogPrintf("● ReleaseFontSprite  / ID [0x%08X]\n", ObjectId(this));
  DropSheets();
  if (overlay_ != nullptr) overlay_->Release();
  overlay_ = nullptr;
}

// Releases each sheet's texture and sprite and frees its row counters. After Finish only the
// sprites are left to release.
void FontSprite::DropSheets() {
  for (int i = 0; i < kMaxFontSheets; ++i) {
    if (sheetTextures_[i] != nullptr) sheetTextures_[i]->Release();
    sheetTextures_[i] = nullptr;
    if (sheetSprites_[i] != nullptr) sheetSprites_[i]->Release();
    sheetSprites_[i] = nullptr;
    delete[] rowFill_[i];
    rowFill_[i] = nullptr;
  }
  sheetCount_ = 0;
}

int FontSprite::GlyphIndex(uint32_t code) const {
  int32_t index = -1;
  // The single-byte range and the two Shift JIS lead ranges are folded into one index by wrapping
  // 16-bit addition. 0x41 stays 65, 0x8140 becomes (0x8140 + 0x7FC0) & 0xFFFF = 256, 0x9FFC
  // becomes 8124, 0xE03F becomes 8126 and 0xE040 becomes 8127.
  if (code <= 0xFF) {
    index = static_cast<int32_t>(code);
  } else if (code <= 0x9FFD) {
    index = static_cast<int32_t>((code + 0x7FC0u) & 0xFFFFu);
  } else if (code <= 0xFC4E) {
    index = static_cast<int32_t>((code + 0x3F7Fu) & 0xFFFFu);
  }
  // 0x9FFE and 0x9FFF, and every other code that lands beyond the table,
  // have no glyph.
  return index >= 0 && index < kGlyphCount ? index : -1;
}

const GlyphRecord* FontSprite::Lookup(uint16_t code) const {
  const int index = GlyphIndex(code);
  // A code with a valid index gets its record even when its sheet is -1, so callers check the
  // sheet themselves.
  return index < 0 ? nullptr : &glyphs_[index];
}

void FontSprite::SetOverlayTexture(Texture* texture) {
  if (overlay_ != nullptr) overlay_->Release();
  overlay_ = nullptr;
  // A null or invalid texture only removes the current overlay.
  if (texture == nullptr || !texture->IsValid()) return;
  overlay_ = texture;
  texture->AddRef();
  overlayWidth_ = texture->GetTextureWidth();
  overlayHeight_ = texture->GetTextureHeight();
  // Stage 1 of every existing sheet sprite gets the overlay. From then on draws pass two stages:
  // the glyph's rectangle and the whole overlay.
  for (int i = 0; i < sheetCount_; ++i)
    if (sheetSprites_[i] != nullptr) sheetSprites_[i]->SetTexture(texture, 1);
}

int FontSprite::GetGlyphABC(const char* text, int32_t* a, int32_t* b, int32_t* c) const {
  // Only the first character of text is looked at. The result is 0 when text is null or the code
  // has no index.
  if (text == nullptr) return 0;
  uint16_t code = 0;
  ReadShiftJisChar(text, &code);
  const GlyphRecord* g = Lookup(code);
  if (g == nullptr) return 0;
  if (a != nullptr) *a = g->a;
  if (b != nullptr) *b = g->b;
  if (c != nullptr) *c = g->c;
  return 1;
}

void FontSprite::GetCellSize(int32_t* size) const {
  if (size != nullptr) *size = cellSize_;
}

void FontSprite::QueueGlyph(const GlyphRecord& g, const RectI& dst, float z, Color32 color) {
  Sprite* sprite = GetSheetSprite(g.sheet);
  // When GetSheetSprite gives no sprite, nothing is queued.
  if (sprite == nullptr) return;
  const RectI src[2] = {{g.left, g.top, g.right, g.bottom}, {0, 0, overlayWidth_, overlayHeight_}};
  sprite->Draw(dst, z, src, color, overlay_ != nullptr ? 2 : 1);
}

namespace {

// Pen positions and widths are summed in 64 bits and brought back into the
// 32-bit range at the end, so a long text or a far start never wraps.
int32_t Saturate(int64_t v) {
  // A pen at INT32_MAX - 5 plus a cell of 16 gives INT32_MAX instead of wrapping to a negative
  // value.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

void FontSprite::DrawLayout(const char* text, int32_t x, int32_t y, float z, Color32 color, int proportional) {
  if (text == nullptr) return;
  // Control codes move the pen by the cell size: tab 4 cells, backspace one cell back, space half
  // a cell. The full-width space has no case here. It goes through Lookup and, since the buffer
  // factory never places it, advances one cell as an undrawable code.
  const int64_t cell = cellSize_;
  int64_t penX = x;
  int64_t penY = y;
  for (const char* p = text; *p != '\0';) {
    uint16_t code = 0;
    p += ReadShiftJisChar(p, &code);
    switch (code) {
      case 0x0A:
        penX = x;
        penY += cell;
        continue;
      case 0x09:
        penX += 4 * cell;
        continue;
      case 0x08:
        penX -= cell;
        continue;
      case 0x20:
        penX += cell / 2;
        continue;
      default:
        break;
    }
    const GlyphRecord* g = Lookup(code);
    const bool drawable = g != nullptr && g->sheet != -1;
    // Fixed layout puts each glyph a pixels past the pen and always advances one cell.
    // Proportional layout puts the cell at the pen and advances b + 1. With cell 16 in fixed
    // layout, "A\tB" puts B's cell at x + 80 + a.
    if (!proportional) {
      if (drawable) {
        const int64_t left = penX + g->a;
        // The rectangle drawn is the glyph's whole cell on the sheet, border included, so it
        // matches the source size and nothing is scaled.
        const RectI dst{Saturate(left), Saturate(penY), Saturate(left + (g->right - g->left)),
                        Saturate(penY + (g->bottom - g->top))};
        QueueGlyph(*g, dst, z, color);
      }
      penX += cell;
    } else if (drawable) {
      const RectI dst{Saturate(penX), Saturate(penY), Saturate(penX + (g->right - g->left)),
                      Saturate(penY + (g->bottom - g->top))};
      QueueGlyph(*g, dst, z, color);
      // Advancing b + 1 against a cell b + 2 wide makes neighbouring cells overlap by their
      // one-pixel border.
      penX += static_cast<int64_t>(g->b) + 1;
    } else {
      penX += cell;
    }
  }
}

void FontSprite::DrawText(const char* text, int32_t x, int32_t y, float z, Color32 color) {
  DrawLayout(text, x, y, z, color, 0);
}

void FontSprite::DrawTextProportional(const char* text, int32_t x, int32_t y, float z, Color32 color) {
  DrawLayout(text, x, y, z, color, 1);
}

int32_t FontSprite::WidthOf(const char* text, int proportional) const {
  if (text == nullptr) return 0;
  const int64_t cell = cellSize_;
  int64_t widest = 0;
  // Each line is measured with the same advances DrawLayout uses, and the widest is returned.
  // "ab\nc" with cell 16 in fixed layout gives max(32, 16) = 32. A backspace can make a line
  // negative, and a text whose lines are all negative gives 0.
  int64_t line = 0;
  for (const char* p = text; *p != '\0';) {
    uint16_t code = 0;
    p += ReadShiftJisChar(p, &code);
    switch (code) {
      case 0x0A:
        if (line > widest) widest = line;
        line = 0;
        continue;
      case 0x09:
        line += 4 * cell;
        continue;
      case 0x08:
        line -= cell;
        continue;
      case 0x20:
        line += cell / 2;
        continue;
      default:
        break;
    }
    const GlyphRecord* g = Lookup(code);
    if (proportional && g != nullptr && g->sheet != -1) line += static_cast<int64_t>(g->b) + 1;
    else line += cell;
  }
  return Saturate(line > widest ? line : widest);
}

int32_t FontSprite::GetTextWidth(const char* text) const { return WidthOf(text, 0); }
int32_t FontSprite::GetTextWidthProportional(const char* text) const { return WidthOf(text, 1); }

// form 0 Draw, 1 DrawRotate, 2 DrawQuad.
int FontSprite::QueueChar(const char* text, int form, const RectI* dst, const int32_t* quad, float z,
                          Color32 color, Angle16 angle, int32_t pivotX, int32_t pivotY) {
  if (text == nullptr) return 0;
  uint16_t code = 0;
  ReadShiftJisChar(text, &code);
  const GlyphRecord* g = Lookup(code);
  // The result is 0 when text is null or the code has no glyph index.
  if (g == nullptr) return 0;
  if (Sprite* sprite = GetSheetSprite(g->sheet)) {
    const RectI src[2] = {{g->left, g->top, g->right, g->bottom}, {0, 0, overlayWidth_, overlayHeight_}};
    const int stages = overlay_ != nullptr ? 2 : 1;
    // Any form other than 0 or 1 reads eight quad values.
    if (form == 0) sprite->Draw(*dst, z, src, color, stages);
    else if (form == 1) sprite->DrawRotate(*dst, z, src, color, angle, pivotX, pivotY, stages);
    else
      sprite->DrawQuad(quad[0], quad[1], quad[2], quad[3], quad[4], quad[5], quad[6], quad[7], z, src, color,
                       stages);
  }
  // The result is the byte length of the character, 2 for a two-byte code, even when its glyph has
  // no sheet and nothing was queued, so callers can walk a string with it.
  return code > 0xFF ? 2 : 1;
}

int FontSprite::DrawChar(const char* text, const RectI& dst, float z, Color32 color) {
  return QueueChar(text, 0, &dst, nullptr, z, color, 0, 0, 0);
}

int FontSprite::DrawCharRotate(const char* text, const RectI& dst, float z, Color32 color, Angle16 angle,
                               int32_t pivotX, int32_t pivotY) {
  return QueueChar(text, 1, &dst, nullptr, z, color, angle, pivotX, pivotY);
}

int FontSprite::DrawCharQuad(const char* text, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                             int32_t y2, int32_t x3, int32_t y3, float z, Color32 color) {
  const int32_t quad[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
  return QueueChar(text, 2, nullptr, quad, z, color, 0, 0, 0);
}

void FontSprite::Render() {
  // Each sheet's sprite is rendered in turn, in sheet order.
  for (int i = 0; i < sheetCount_; ++i)
    if (sheetSprites_[i] != nullptr) sheetSprites_[i]->Render();
}

void FontSprite::Clear() {
  for (int i = 0; i < sheetCount_; ++i)
    if (sheetSprites_[i] != nullptr) sheetSprites_[i]->Clear();
}

void FontSprite::SetClipRect(const RectI* rect) {
  // The same clip rectangle applies to every sheet.
  for (int i = 0; i < sheetCount_; ++i)
    if (sheetSprites_[i] != nullptr) sheetSprites_[i]->SetClipRect(rect);
}

// ---------------------------------------------------------------- factories

struct FontSpriteFactory {
  // A blank sheet with transparent pixels and a zeroed row-fill array.
  static bool AddSheet(FontSprite* fs, int alpha) {
    // Gives false once kMaxFontSheets sheets exist, which stops the buffer factory.
    if (fs->sheetCount_ >= kMaxFontSheets) return false;
    // The texture is stored even when it is not valid; only a valid texture that locks is cleared.
    Texture* tex = CreateBlankTexture(fs->sheetWidth_, fs->sheetHeight_, alpha, nullptr);
    void* bits = nullptr;
    int pitch = 0;
    if (tex->IsValid() && tex->Lock(&bits, &pitch)) {
      std::memset(bits, 0, static_cast<size_t>(pitch) * static_cast<size_t>(tex->GetTextureHeight()));
      tex->Unlock();
    }
    const int j = fs->sheetCount_;
    fs->sheetTextures_[j] = tex;
    // One zeroed fill counter per row, holding the next free x on that row. There is at least one
    // entry even when no row fits.
    fs->rowFill_[j] = new int32_t[fs->rowsPerSheet_ > 0 ? fs->rowsPerSheet_ : 1]();
    fs->sheetCount_ = j + 1;
    return true;
  }

  // Steps common to both factories: sprites, the release of the glyph
  // renderer (buffer fonts only), byte sum, closing line.
  static void Finish(FontSprite* fs, int maxQuads, Font* renderer, ProgressCallback progress) {
    for (int i = 0; i < fs->sheetCount_; ++i) {
      LogPrintf("\t");
      // Each sheet texture is updated once all its glyphs are drawn, before its sprite is made and
      // bound to it at stage 0.
      if (fs->sheetTextures_[i] != nullptr) fs->sheetTextures_[i]->Update();
      fs->sheetSprites_[i] = CreateSprite(maxQuads, 2, BlendNormal);
      fs->sheetSprites_[i]->SetTexture(fs->sheetTextures_[i], 0);
      Progress(progress);
    }
    // The renderer is released only after all drawing into the sheets is done.
    if (renderer != nullptr) renderer->Release();
    uint32_t bytes = 0;
    for (int i = 0; i < fs->sheetCount_; ++i) {
      if (fs->sheetTextures_[i] != nullptr) {
        // Sheet memory is summed for the log line. Then the factory's texture references and row
        // counters are dropped, so from here on the sheets are reached only through sheetSprites_.
        bytes += static_cast<uint32_t>(fs->sheetTextures_[i]->GetMemorySize());
        fs->sheetTextures_[i]->Release();
        fs->sheetTextures_[i] = nullptr;
      }
      delete[] fs->rowFill_[i];
      fs->rowFill_[i] = nullptr;
      Progress(progress);
    }
    LogPrintf("} シート数 %u / %u KB UseTexture / %u ByteUse / Complete!\n", static_cast<unsigned>(fs->sheetCount_),
              bytes / 1024u, 493044u);
  }
};

FontSprite* CreateFontSpriteFromBuffer(FontBuffer* buffer, int maxQuads, int alpha, const char* face, int height,
                                       int bold, ProgressCallback progress) {
  auto* fs = new FontSprite();
  // An empty buffer returns a font with no sheets. Finish is not run, so it has no sprites either.
  if (buffer == nullptr || buffer->GetLength() == 0) {
    LogPrintf("エラー : バッファが存在しません\n");
    return fs;
  }
  // A height no sheet can hold gives a pitch beyond every sheet (checked
  // below) without overflowing on the way.
  const int pitch = height > 0 && height <= kMaxFontCell ? height + 2 : (height > 0 ? kMaxFontCell + 3 : 0);
  // The sheet size is estimated from the byte count: length / 2 characters, as if all were
  // two-byte, laid out in a square. For 800 bytes at height 16: n is 400, root 20, target 21 x 18
  // = 378, size 512, then capped by the device limits and by 1024.
  const int n = buffer->GetLength() / 2;
  int root = 0;
  while ((root + 1) * (root + 1) <= n) ++root;
  const int64_t target = static_cast<int64_t>(root + 1) * pitch;
  int size = 1;
  while (size < target && size < (1 << 30)) size *= 2;
  int maxW = static_cast<int>(GetMaxTextureWidth() > 1024 ? 1024 : GetMaxTextureWidth());
  int maxH = static_cast<int>(GetMaxTextureHeight() > 1024 ? 1024 : GetMaxTextureHeight());
  fs->sheetWidth_ = size < maxW ? size : maxW;
  fs->sheetHeight_ = size < maxH ? size : maxH;
  LogPrintf("シートサイズ [%dx%d] / ", fs->sheetWidth_, fs->sheetHeight_);
  fs->cellSize_ = height;
  // Each row is one pitch high, with one pixel above and one below the glyph. A 512-pixel sheet
  // with pitch 18 holds 28 rows.
  fs->rowsPerSheet_ = pitch > 0 ? fs->sheetHeight_ / pitch : 0;
  // This check runs after the sizes are set, so a refused font still reports its cell size.
  if (pitch > fs->sheetWidth_ || pitch > fs->sheetHeight_ || pitch <= 0) {
    LogPrintf("エラー : フォントが大きすぎてシートに乗りません\n");
    return fs;
  }
  LogPrintf(" {\n");
  Progress(progress);
  LogPrintf("\t");
  // One Font renders every glyph. It is created without italics and released in Finish.
  Font* font = CreateFontObject(face, height, 0, bold, nullptr);
  LogPrintf("\t");
  // This is the first sheet; later sheets are added only when the newest one fills up.
  FontSpriteFactory::AddSheet(fs, alpha);

  const int length = buffer->GetLength();
  bool full = false;
  for (int i = 0; i < length && !full;) {
    uint16_t code = 0;
    i += ReadShiftJisChar(buffer->GetAt(static_cast<uint32_t>(i)), &code);
    // Neither space gets a cell. DrawLayout handles the ASCII space as a pen move.
    if (code == 0x20 || code == 0x8140) continue;
    const int index = fs->GlyphIndex(code);
    if (index < 0) {
      Progress(progress);
      continue;
    }
    // Each character starts again at row 0 of the newest sheet and takes the first row with room,
    // so a narrow glyph can fill a gap left on an earlier row. Older sheets are never revisited.
    for (int r = 0;;) {
      const int j = fs->sheetCount_ - 1;
      font->BeginDraw();
      CharABC abc{};
      font->GetCharMetrics(code, &abc);
      // A cell is b plus one pixel on each side, and GetCharMetrics has already widened b to the
      // anti-aliased bitmap.
      const int need = static_cast<int>(abc.abcB) + 2;
      bool placed = false;
      // The test is strictly less than the width, so every row keeps at least one free pixel at
      // its end.
      if (fs->rowFill_[j][r] + need < fs->sheetWidth_) {
        // The target is set for each placement, because the newest sheet can change between
        // characters.
        font->SetTarget(FONT_TARGET_TEXTURE, fs->sheetTextures_[j]);
        const int x0 = fs->rowFill_[j][r];
        const int y0 = r * pitch;
        // The glyph is drawn in opaque white, one pixel in from the cell's corner.
        font->DrawCharAA(x0 + 1, y0 + 1, 0xFFFFFFFFu, code);
        // The record holds the whole cell, not the bitmap's box: from x0 to x0 + need across and
        // one pitch down.
        fs->glyphs_[index] = GlyphRecord{j, x0, y0, x0 + need, y0 + pitch, abc.abcA,
                                         static_cast<int32_t>(abc.abcB), abc.abcC};
        fs->rowFill_[j][r] += need;
        placed = true;
      }
      font->EndDraw();
      Progress(progress);
      if (placed) {
        Progress(progress);
        break;
      }
      // A glyph wider than a whole sheet row fits no sheet: skip it.
      if (need >= fs->sheetWidth_) break;
      // The search moves to the next row on the same sheet. Past the last row a new sheet is added
      // and the search restarts at row 0.
      if (++r < fs->rowsPerSheet_) continue;
      LogPrintf("\t");
      if (!FontSpriteFactory::AddSheet(fs, alpha)) {
        LogPrintf("エラー : シートが %d 枚を超えました\n", kMaxFontSheets);
        // The sheets have run out: the remaining characters get no glyphs and the loop ends.
        full = true;
        break;
      }
      r = 0;
    }
  }
  FontSpriteFactory::Finish(fs, maxQuads, font, progress);
  return fs;
}

namespace {

// Lets every early return close the file through the unique_ptr.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};

// A glyph's rectangle lies on a sheet (left <= right, top <= bottom, all
// within kMaxFontSheetPixels) and its widths are within the same bound, b
// not negative. Records without a sheet are held to the same bounds, since
// GetGlyphABC still hands out their widths.
bool GlyphFieldsInRange(const GlyphRecord& g) {
  auto in = [](int32_t v, int32_t lo) { return v >= lo && v <= kMaxFontSheetPixels; };
  return in(g.left, 0) && in(g.right, 0) && in(g.top, 0) && in(g.bottom, 0) && g.left <= g.right &&
         g.top <= g.bottom && in(g.a, -kMaxFontSheetPixels) && in(g.b, 0) && in(g.c, -kMaxFontSheetPixels);
}

int32_t ReadInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

FontSprite* CreateFontSpriteFromFile(const char* qfnPath, const char* packPath, int alpha, int maxQuads,
                                     ProgressCallback progress) {
  auto* fs = new FontSprite();
  const char* dir = GetModuleDirectory();
  // Relative QFN and pack paths resolve from the program's folder.
  if (dir != nullptr && dir[0] != '\0') platform::ChangeDirectory(dir);
  std::string path = qfnPath != nullptr ? qfnPath : "";
  // Backslashes become slashes, so paths written with either separator can be opened.
  for (char& ch : path)
    if (ch == '\\') ch = '/';
  std::unique_ptr<std::FILE, FileCloser> file(path.empty() ? nullptr : platform::OpenFile(path.c_str(), "rb"));
  // A file that cannot be opened logs nothing and yields a font with no sheets after Finish.
  if (file) {
    uint8_t header[kQfnHeaderBytes];
    const size_t got = std::fread(header, 1, sizeof header, file.get());
    if (got != sizeof header || std::memcmp(header, "QFN\0", 4) != 0) {
      LogPrintf("Error : QFNファイルではありません\n");
      return fs;
    }
    // Header fields are little-endian 32-bit values: the cell at 4, the sheet count at 8, and the
    // sheet width and height at 12 and 16, which are only logged.
    const int32_t cell = ReadInt32(header + 4);
    const int32_t count = ReadInt32(header + 8);
    // The count is checked before any name is read, so the names array, sized for kMaxFontSheets,
    // is never overrun.
    if (count < 0 || count > kMaxFontSheets) {
      LogPrintf("Error : QFNファイルのシート数が不正です [%d]\n", count);
      return fs;
    }
    // Nothing of the file is kept until all of it has passed: a refused font
    // keeps its empty state (cell 0, no sheets, no glyphs).
    if (cell < 1 || cell > kMaxFontCell) {
      LogPrintf("Error : QFNファイルのセルサイズが不正です [%d]\n", cell);
      return fs;
    }
    LogPrintf("シートサイズ [%dx%d] {\n", ReadInt32(header + 12), ReadInt32(header + 16));
    // A name ends at its first zero byte, or fills the whole 32-byte field:
    // the byte after each field is a terminator of our own, so reading a
    // name never runs into the next field.
    char names[kMaxFontSheets][kQfnNameBytes + 1];
    for (int32_t i = 0; i < count; ++i) {
      if (std::fread(names[i], 1, kQfnNameBytes, file.get()) != kQfnNameBytes) {
        LogPrintf("Error : QFNファイルのシート名が足りません\n");
        return fs;
      }
      names[i][kQfnNameBytes] = '\0';
    }
    // The glyph table is read and checked whole before any sheet is loaded.
    auto table = std::make_unique<GlyphRecord[]>(kGlyphCount);
    // The table is read as raw records and decoded below.
    if (std::fread(table.get(), sizeof(GlyphRecord), kGlyphCount, file.get()) != static_cast<size_t>(kGlyphCount)) {
      LogPrintf("Error : QFNファイルのグリフ表が足りません\n");
      return fs;
    }
    // The file is closed before decoding, since nothing more is read from it.
    file.reset();
    for (int i = 0; i < kGlyphCount; ++i) {
      // Each record is read as little-endian fields at 4-byte steps, so the file's byte order
      // holds on any host. The decoded record is then written back over the raw one.
      const uint8_t* raw = reinterpret_cast<const uint8_t*>(&table[i]);
      GlyphRecord g{};
      g.sheet = ReadInt32(raw);
      g.left = ReadInt32(raw + 4);
      g.top = ReadInt32(raw + 8);
      g.right = ReadInt32(raw + 12);
      g.bottom = ReadInt32(raw + 16);
      g.a = ReadInt32(raw + 20);
      g.b = ReadInt32(raw + 24);
      g.c = ReadInt32(raw + 28);
      // -1 is accepted, marking a code with no glyph on any sheet.
      if (g.sheet < -1 || g.sheet >= count) {
        LogPrintf("Error : QFNファイルのグリフ %d が存在しないシート %d を指しています\n", i, g.sheet);
        return fs;
      }
      if (!GlyphFieldsInRange(g)) {
        LogPrintf("Error : QFNファイルのグリフ %d の値が範囲外です\n", i);
        return fs;
      }
      table[i] = g;
    }
    // Only now, with every check passed, does the font take the file's values.
    fs->cellSize_ = cell;
    for (int32_t i = 0; i < count; ++i) {
      LogPrintf("\t");
      // Each named sheet is loaded from the pack, and sheetCount_ grows with each one so Finish
      // covers every texture created.
      fs->sheetTextures_[i] = CreateTextureFromPack(packPath, names[i], alpha, progress);
      fs->sheetCount_ = i + 1;
      Progress(progress);
    }
    // The glyph table is copied last, after all sheets.
    std::memcpy(fs->glyphs_, table.get(), sizeof fs->glyphs_);
  }
  FontSpriteFactory::Finish(fs, maxQuads, nullptr, progress);
  return fs;
}

// ---------------------------------------------------------------- service

int InitializeFontSprite() {
  LogPrintf("\n============================================== Initialize FontSprite\n");
  g_fontSprites.Clear();
  return 1;
}

void DestroyFontSprite() {
  LogPrintf("\n============================================== Destroy FontSprite\n");
  // Releases every FontBuffer and FontSprite still registered.
  g_fontSprites.ReleaseAll();
}

int GetFontSpriteCount() { return g_fontSprites.Count(); }

}  // namespace kiva
