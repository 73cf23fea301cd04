/*
 * Keeps one announcement at a time in a single module-level state. AnnounceSet looks the key up in
 * the loaded table, fills in the digit and text placeholders, encodes the sentence to CP932 once,
 * and builds a font sprite from those bytes. AnnounceUpdate runs once per frame: it raises alpha
 * by 0.1 until the band is full, then types one character per frame and counts down a positive
 * duration. AnnounceDraw draws the band at a size set by alpha and, only at full alpha, the typed
 * prefix copied from the stored bytes. AnnounceInit loads the table, so it must run before any
 * AnnounceSet.
 */
#include "game/shell/announce.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/renderstate.h"
#include "engine/sprite/fontsprite.h"

namespace {

// Byte capacity of the CP932 sentence; fullBytes and g_drawBuffer each hold one byte more, for the
// terminator.
constexpr size_t kCp932Max = 1024;

struct AnnounceState {
  bool visible = false;
  float alpha = 0.0f;
  int32_t y = kAnnounceDefaultY;
  int32_t kind = 1;
  int32_t align = 1;
  int32_t duration = 0;
  std::u32string fullText;
  // The full text in CP932 and, per character, where it ends in those bytes,
  // so that drawing the typed part needs no conversion.
  char fullBytes[kCp932Max + 1] = {};
  // charEnd[i] is the byte offset just past character i, so the first n characters are bytes 0 up
  // to charEnd[n-1]; e.g. "ＡB" gives {2, 3}, since the full-width letter takes two CP932 bytes.
  int charEnd[kTextTableTextMax + 1] = {};
  int fullChars = 0;
  int position = 0;  // characters typed
  kiva::FontBuffer* fontBuffer = nullptr;
  kiva::FontSprite* fontSprite = nullptr;
};

AnnounceState g_state;
// Receives the terminated copy of the typed prefix on each draw.
char g_drawBuffer[kCp932Max + 1];

// Nulls each pointer after releasing it, so a second call does nothing.
void ReleaseFonts() {
  if (g_state.fontBuffer != nullptr) {
    g_state.fontBuffer->Release();
    g_state.fontBuffer = nullptr;
  }
  if (g_state.fontSprite != nullptr) {
    g_state.fontSprite->Release();
    g_state.fontSprite = nullptr;
  }
}

// Resets the text and the typing, so a failed AnnounceSet leaves no old sentence behind.
void ClearTexts() {
  g_state.fullText.clear();
  g_state.fullBytes[0] = '\0';
  g_state.fullChars = 0;
  g_state.position = 0;
}

// Sets the CP932 form of the full text and the end of each character.
void EncodeFullText() {
  size_t used = 0;
  int chars = 0;
  for (char32_t c : g_state.fullText) {
    // Each character is converted on its own so its byte length is known. The loop stops before
    // any character that would overflow the byte buffer or the charEnd entries.
    const std::string bytes = WideToCp932(std::u32string_view(&c, 1), kCp932Max);
    if (used + bytes.size() > kCp932Max || chars >= static_cast<int>(kTextTableTextMax)) break;
    std::memcpy(g_state.fullBytes + used, bytes.data(), bytes.size());
    used += bytes.size();
    g_state.charEnd[chars++] = static_cast<int>(used);
  }
  g_state.fullBytes[used] = '\0';
  g_state.fullChars = chars;
  // Drops the characters that did not fit, so fullText, fullChars and the typed count all match
  // the bytes held.
  if (static_cast<size_t>(chars) < g_state.fullText.size()) g_state.fullText.resize(static_cast<size_t>(chars));
}

// Puts the text (ASCII shown full-width) in the place of each "＠".
void FillPlaceholders(std::u32string& text, const char* fill) {
  std::u32string wide;
  for (const char* c = fill; *c != '\0'; ++c) {
    const auto u = static_cast<unsigned char>(*c);
    // Printable ASCII moves by offset into the full-width block: '!' (0x21) becomes U+FF01 and 'A'
    // (0x41) becomes U+FF21. A space becomes U+3000, and other bytes stay as they are.
    if (u > 0x20 && u < 0x7F) {
      wide.push_back(static_cast<char32_t>(0xFF01 + (u - 0x21)));
    } else {
      wide.push_back(u == ' ' ? U'\u3000' : static_cast<char32_t>(u));
    }
  }
  // The search resumes past the inserted text, because an '@' in the fill becomes "＠" itself and
  // would otherwise be replaced again without end.
  for (size_t at = text.find(U'＠'); at != std::u32string::npos; at = text.find(U'＠', at + wide.size())) {
    text.replace(at, 1, wide);
  }
}

}  // namespace

TextTableMap AnnounceTable;

void AnnounceInit() {
  kiva::LogPrintf("-------------------------->> Announce Init start <<--------------------------\n");
  g_state.visible = false;
  g_state.alpha = 0.0f;
  g_state.duration = 0;
  g_state.fontBuffer = nullptr;
  g_state.fontSprite = nullptr;
  ClearTexts();
  AnnounceTable.clear();
  // Clearing the table before loading it means no key from an earlier load survives.
  AnnounceLoadTable();
  kiva::LogPrintf("-------------------------->> Announce Init orver <<--------------------------\n");
}

void AnnounceExit() {
  kiva::LogPrintf("-------------------------->> Announce Exit start <<--------------------------\n");
  AnnounceTable.clear();
  ClearTexts();
  g_state.visible = false;
  g_state.alpha = 0.0f;
  ReleaseFonts();
  kiva::LogPrintf("-------------------------->> Announce Exit orver <<--------------------------\n");
}

bool AnnounceLoadTable() { return TextTableLoad("TEXT_ANNOUNCE", AnnounceTable, TextTableLog::Announce); }

// The band restarts from alpha 0 and the old fonts are released before the lookup, so even an
// unknown key drops the previous sentence.
bool AnnounceSet(const char* key, const int32_t* params, const char* fill) {
  ClearTexts();
  g_state.visible = true;
  g_state.alpha = 0.0f;
  ReleaseFonts();
  if (params != nullptr) {
    g_state.y = params[0];
    g_state.kind = params[1];
    g_state.align = params[2];
    g_state.duration = params[3];
  } else {
    g_state.y = kAnnounceDefaultY;
    g_state.kind = 1;
    g_state.align = 1;
    g_state.duration = -1;
  }
  const char* name = key != nullptr ? key : "";
  const auto it = AnnounceTable.find(name);
  if (it == AnnounceTable.end()) {
    kiva::LogPrintf("▲指定されたコメント[%s]は見つかりませんでした。\n", name);
    g_state.visible = false;
    return false;
  }
  g_state.fullText = it->second;
  // Digits go in before the fill, because a '*' in the fill becomes "＊" and must not be taken for
  // a digit placeholder.
  if (params != nullptr) AnnounceReplaceTokens(g_state.fullText, params);
  if (fill != nullptr) FillPlaceholders(g_state.fullText, fill);
  EncodeFullText();
  g_state.fontBuffer = kiva::CreateFontBuffer(g_state.fullBytes);
  // The font buffer is built from the whole sentence, not from the typed part.
  g_state.fontBuffer->Build();
  g_state.fontSprite = kiva::CreateFontSpriteFromBuffer(g_state.fontBuffer, 1024, 1, "ＭＳゴシック", 16, 0, nullptr);
  g_state.position = 0;
  kiva::LogPrintf("●コメント[%s]をセットしました。\n", name);
  return true;
}

void AnnounceClear() { g_state.visible = false; }

bool AnnounceNetDisconnect(int show) {
  // A show of 1 sets the disconnect notice on the centre line (y 0), left aligned, until cleared.
  // Any other value only reports whether a notice is still visible.
  if (show == 1) {
    const int32_t params[kAnnounceParamCount] = {0, 1, 1, -1};
    AnnounceSet("ANNOUNCE_NET_DISCONNECT", params);
  }
  return g_state.visible;
}

bool AnnounceReplaceTokens(std::u32string& text, const int32_t* params) {
  // With null params or a kind other than 2, the text is left untouched; the result is true in
  // every case.
  if (params == nullptr || params[1] != 2) return true;
  size_t at = 0;
  for (int k = 0; k < kAnnouncePlaceholderMax; ++k) {
    at = text.find(U'＊', at);
    if (at == std::u32string::npos) break;
    const int32_t digit = params[4 + k];
    // Each placeholder uses up its slot even when the digit is out of range, so params[4+k] stays
    // paired with the k-th "＊". For example, digits {3, -1, 7} on "＊＊＊" give "３＊７".
    if (digit >= 0 && digit <= 9) text[at] = static_cast<char32_t>(0xFF10 + digit);
    ++at;
  }
  return true;
}

// While hidden, alpha falls by 0.1 per frame down to 0. While visible, it rises by 0.1, and typing
// and the duration count only start once it has reached 1, about ten frames after AnnounceSet. A
// duration of 60 hides the band after 60 fully shown frames; -1 never counts down.
void AnnounceUpdate() {
  if (!g_state.visible) {
    g_state.alpha -= 0.1f;
    if (g_state.alpha < 0.0f) g_state.alpha = 0.0f;
    return;
  }
  if (g_state.alpha < 1.0f) {
    g_state.alpha += 0.1f;
    return;
  }
  g_state.alpha = 1.0f;
  if (g_state.position < g_state.fullChars) ++g_state.position;
  if (g_state.duration > 0) {
    --g_state.duration;
    if (g_state.duration == 0) g_state.visible = false;
  }
}

// Each character counts as 16 pixels wide. Centre alignment puts the line's middle at 516, and
// right alignment ends it at 912. For example, 20 centred characters start at 516 - 160 = 356.
int AnnounceTextX() {
  switch (g_state.align) {
    case 2:
      return 516 - 8 * g_state.fullChars;
    case 3:
      return 912 - 16 * g_state.fullChars;
    default:
      return 132;
  }
}

void AnnounceDraw() {
  if (!g_state.visible && g_state.alpha <= 0.0f) return;
  // y is relative to 512, the middle of the 1024-high target, so the default 276 puts the band at
  // 788.
  const int cy = g_state.y + 512;
  // The band's half-height grows with alpha up to 12 pixels, so the band opens outward from its
  // centre line.
  const int h = static_cast<int>(std::lround(g_state.alpha * 12.0f));
  kiva::Begin2DBlend(kiva::BlendNormal);
  kiva::DrawGradientRect(platform::gfx::Rect{112, cy - h, 912, cy + h}, 0x80000000u, 0xE1000000u, 0xE1000000u,
                         0xFF000000u);
  kiva::End2DBlend();
  // Text is drawn only once AnnounceUpdate has clamped alpha to exactly 1, so a fading band shows
  // no text.
  if (g_state.alpha != 1.0f || g_state.fontSprite == nullptr) return;
  const int x = AnnounceTextX();
  const int ty = cy - 10;
  // Only the bytes of the typed characters are copied; at position 3 that is charEnd[2] bytes.
  const int shownBytes = g_state.position > 0 ? g_state.charEnd[g_state.position - 1] : 0;
  std::memcpy(g_drawBuffer, g_state.fullBytes, static_cast<size_t>(shownBytes));
  g_drawBuffer[shownBytes] = '\0';
  kiva::FontSprite* fs = g_state.fontSprite;
  fs->Clear();
  fs->DrawText(g_drawBuffer, x + 1, ty + 1, 0.0f, 0x20000000u);
  fs->DrawText(g_drawBuffer, x - 1, ty - 1, 0.0f, 0x20000000u);
  fs->DrawText(g_drawBuffer, x + 1, ty - 1, 0.0f, 0x20000000u);
  fs->DrawText(g_drawBuffer, x - 1, ty + 1, 0.0f, 0x20000000u);
  fs->DrawText(g_drawBuffer, x, ty, 0.0f, 0xFFFFFFFFu);
  fs->Render();
}

AnnounceView AnnounceGetView() {
  return AnnounceView{g_state.visible, g_state.alpha,     g_state.y,          g_state.kind,
                      g_state.align,   g_state.duration, g_state.fullChars, g_state.position};
}

const std::u32string& AnnounceGetFullText() { return g_state.fullText; }

// This matches the drawn bytes, because EncodeFullText trimmed fullText to the characters that
// fit.
std::u32string AnnounceGetShownText() {
  return g_state.fullText.substr(0, static_cast<size_t>(g_state.position));
}
