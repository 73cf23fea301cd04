/*
 * Builds dialogs from a template of items placed in dialog units and runs each one modally in its
 * own SDL window with a software renderer. RunModalDialog keeps the Dialog on its stack, pushes it
 * on the open list and sends WM_INITDIALOG. It then loops: a test-script turn, a stop-signal
 * check, SDL events routed by window id, a relayout of any dialog whose texts changed, and a
 * repaint of every open dialog. Clicks and keys become item changes plus WM_COMMAND messages to
 * the procedure, which ends the loop through EndDialog. One system font is shared through a use
 * count.
 */
#include "platform/dialog.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/fontsys.h"
#include "platform/stopsignal.h"
#include "platform/window.h"

namespace platform {

namespace {

// The pixel size asked of the system font, and also the text height and box size used when no font
// opens.
constexpr int kFontPixels = 12;

// Pixels per dialog unit before the texts are measured: 1.5 across, 1.625 down.
constexpr float kBaseUnitX = 1.5f;
constexpr float kBaseUnitY = 1.625f;
// What surrounds an item's text: the box of a check box or radio button and
// its gap, a button's margins, a group box's indent, a list's arrow.
constexpr int kCheckBoxPixels = 11;
constexpr int kCheckGapPixels = 4;
constexpr int kButtonMarginPixels = 6;
constexpr int kGroupIndentPixels = 8;
constexpr int kComboArrowPixels = 16;

// The live state of one template item; the text is copied, and a selection of -1 means no choice.
struct Item {
  DialogItem def;
  std::string text;
  bool checked = false;
  bool visible = true;
  std::vector<std::string> choices;
  int selection = -1;
  int scroll = 0;  // multi-line boxes: first line shown
};

}  // namespace

// The handle given to procedures and every API call; it lives on RunModalDialog's stack, so it is
// valid only while that call runs.
class Dialog {
 public:
  DialogProc proc = nullptr;
  std::string caption;
  int unitsWide = 0, unitsHigh = 0;  // the template's size in dialog units
  float unitX = kBaseUnitX, unitY = kBaseUnitY;  // pixels per dialog unit
  // Set by changes to texts and choices; Layout clears it, and it is checked before painting and
  // before sizes are reported.
  bool layoutDirty = true;
  int width = 0, height = 0;  // pixels
  std::vector<Item> items;
  bool ended = false;
  intptr_t result = 0;
  bool enabled = true;
  int openCombo = -1;  // index of the open drop-down list
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  uint32_t windowId = 0;

  // A linear search; when ids repeat, the first item with the id wins.
  Item* Find(int id) {
    for (Item& it : items)
      if (it.def.id == id) return &it;
    return nullptr;
  }
  // The item must point into items; the index comes from the pointer difference.
  int IndexOf(const Item* item) const { return static_cast<int>(item - items.data()); }
};

namespace {

// Each nested RunModalDialog pushes its dialog here and pops it on return, so the last entry is
// always the running one.
std::vector<Dialog*> g_open;  // innermost last
// While set, dialogs run without needing a window, the loop polls instead of waiting, and the
// script gets one call per turn.
DialogScript g_script = nullptr;
SystemFont* g_font = nullptr;
// OpenFont and CloseFont keep this count; the font opens with the first user and closes with the
// last.
int g_fontUsers = 0;
SystemFontInfo g_fontInfo{};

// ---------------------------------------------------------------- text

// The characters of UTF-8 text: what is drawn and measured.
std::vector<uint32_t> CodePoints(const std::string& s) {
  // The lead byte gives the count of continuation bytes. Bytes that cannot lead, stray
  // continuation bytes included, are skipped one at a time. Example: C3 A9 gives n = 1 and cp =
  // 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (n < 0) {
      ++i;
      continue;
    }
    // The sequence's last byte sits at i + n; when that lies past the end, the truncated tail is
    // dropped and decoding stops.
    if (i + static_cast<size_t>(n) >= s.size()) break;
    uint32_t cp = n == 0 ? c : (c & (0x3F >> n));
    for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n) + 1;
  }
  return out;
}

// Draws one line of text with its top-left at (x, y); returns its width.
int DrawTextLine(SDL_Renderer* r, const std::string& text, int x, int y, SDL_Color colour, bool measureOnly = false) {
  // Each character takes 7 pixels across and is shown as a 5 by 8 outline box.
  if (g_font == nullptr) {
    // No system font: a box per character keeps the layout visible.
    const int w = static_cast<int>(CodePoints(text).size()) * (kFontPixels / 2 + 1);
    if (!measureOnly && r != nullptr) {
      SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, 255);
      for (int i = 0; i * (kFontPixels / 2 + 1) < w; ++i) {
        SDL_Rect box{x + i * (kFontPixels / 2 + 1), y + 2, kFontPixels / 2 - 1, kFontPixels - 4};
        SDL_RenderDrawRect(r, &box);
      }
    }
    return w;
  }
  int pen = x;
  std::vector<uint8_t> bits;
  for (uint32_t cp : CodePoints(text)) {
    GlyphMetrics m{};
    // Called first without a buffer to learn the bitmap size. UINT32_MAX skips the character
    // without moving the pen, and a size of 0 moves the pen but draws nothing.
    const uint32_t size = GetSystemGlyph(g_font, cp, GLYPH_GRAY17, &m, nullptr, 0);
    if (size == UINT32_MAX) continue;
    if (!measureOnly && r != nullptr && size > 0) {
      bits.assign(size, 0);
      GetSystemGlyph(g_font, cp, GLYPH_GRAY17, &m, bits.data(), size);
      // Bitmap rows are padded to a multiple of 4 bytes, so a glyph 5 pixels wide has a pitch of
      // 8.
      const uint32_t pitch = (m.blackBoxX + 3) & ~3u;
      // Placing the glyph from the font's ascent minus its own origin puts every glyph on one
      // baseline.
      const int top = y + g_fontInfo.ascent - m.originY;
      for (uint32_t gy = 0; gy < m.blackBoxY; ++gy) {
        for (uint32_t gx = 0; gx < m.blackBoxX; ++gx) {
          const uint8_t v = bits[gy * pitch + gx];
          if (v == 0) continue;
          // Grey levels become alpha in steps of 16; level 16 gives 256, which is clamped to 255.
          SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, static_cast<uint8_t>(std::min(255, v * 16)));
          SDL_RenderDrawPoint(r, pen + m.originX + static_cast<int>(gx), top + static_cast<int>(gy));
        }
      }
    }
    pen += m.cellIncX;
  }
  return pen - x;
}

// Always returns at least one line, and a trailing CR is stripped from each. Example: "a\r\nb\n"
// gives "a", "b" and "".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// ---------------------------------------------------------------- drawing

int UnitsX(const Dialog& d, int du) { return static_cast<int>(static_cast<float>(du) * d.unitX); }
int UnitsY(const Dialog& d, int du) { return static_cast<int>(static_cast<float>(du) * d.unitY); }

SDL_Rect ItemRect(const Dialog& d, const Item& it) {
  return SDL_Rect{UnitsX(d, it.def.x), UnitsY(d, it.def.y), UnitsX(d, it.def.w), UnitsY(d, it.def.h)};
}

int TextHeight() { return g_font != nullptr ? g_fontInfo.height : kFontPixels; }

// The pixels an item needs across for its text, and down (0: no need).
void ItemNeeds(const Item& it, int* across, int* down) {
  const int textH = TextHeight();
  *across = 0;
  *down = 0;
  switch (it.def.kind) {
    case DialogItemKind::Button:
    case DialogItemKind::DefaultButton:
      *across = DrawTextLine(nullptr, it.text, 0, 0, SDL_Color{}, true) + 2 * kButtonMarginPixels;
      *down = textH + 4;
      break;
    case DialogItemKind::CheckBox:
    case DialogItemKind::RadioButton:
      *across = kCheckBoxPixels + kCheckGapPixels + DrawTextLine(nullptr, it.text, 0, 0, SDL_Color{}, true) + 2;
      *down = std::max(textH, kCheckBoxPixels);
      break;
    case DialogItemKind::GroupBox:
      *across = 2 * kGroupIndentPixels + DrawTextLine(nullptr, it.text, 0, 0, SDL_Color{}, true) + 4;
      break;
    case DialogItemKind::ComboBox:
      for (const std::string& c : it.choices)
        *across = std::max(*across, DrawTextLine(nullptr, c, 0, 0, SDL_Color{}, true) + 3 + kComboArrowPixels);
      break;
    case DialogItemKind::Static: {
      const std::vector<std::string> lines = SplitLines(it.text);
      for (const std::string& line : lines)
        *across = std::max(*across, DrawTextLine(nullptr, line, 0, 0, SDL_Color{}, true));
      *down = static_cast<int>(lines.size()) * (textH + 2);
      break;
    }
    case DialogItemKind::MultiLineEdit:
      break;  // it scrolls
  }
}

// Sizes the dialog so every text fits its item: the units grow (never
// shrink below the base) until the item that needs it most has room; the
// whole layout grows alike, so items stay inside their group boxes. A shown
// window keeps its centre.
void Layout(Dialog& d) {
  d.layoutDirty = false;
  // Starting again from the base each time lets the units shrink back after a text gets shorter,
  // though never below the base.
  float unitX = kBaseUnitX;
  float unitY = kBaseUnitY;
  for (const Item& it : d.items) {
    int across = 0;
    int down = 0;
    ItemNeeds(it, &across, &down);
    // Example: a button 50 units wide with text 90 pixels wide needs 90 + 12 = 102 pixels, so
    // unitX becomes 102 / 50 = 2.04.
    if (it.def.w > 0 && across > 0) unitX = std::max(unitX, static_cast<float>(across) / static_cast<float>(it.def.w));
    if (it.def.h > 0 && down > 0) unitY = std::max(unitY, static_cast<float>(down) / static_cast<float>(it.def.h));
  }
  d.unitX = unitX;
  d.unitY = unitY;
  const int width = UnitsX(d, d.unitsWide);
  const int height = UnitsY(d, d.unitsHigh);
  if (width == d.width && height == d.height) return;
  // Only a window that already had a size is recentred; the first layout just records the size.
  if (d.window != nullptr && d.width > 0) {
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(d.window, &x, &y);
    SDL_SetWindowSize(d.window, width, height);
    // Moving by half the growth keeps the centre: growing from 300 to 340 pixels moves the window
    // 20 pixels left.
    SDL_SetWindowPosition(d.window, x - (width - d.width) / 2, y - (height - d.height) / 2);
  }
  d.width = width;
  d.height = height;
}

void Fill(SDL_Renderer* r, const SDL_Rect& rc, uint8_t v) {
  SDL_SetRenderDrawColor(r, v, v, v, 255);
  SDL_RenderFillRect(r, &rc);
}
void Frame(SDL_Renderer* r, const SDL_Rect& rc, uint8_t v) {
  SDL_SetRenderDrawColor(r, v, v, v, 255);
  SDL_RenderDrawRect(r, &rc);
}

void DrawItem(Dialog& d, const Item& it) {
  SDL_Renderer* r = d.renderer;
  const SDL_Rect rc = ItemRect(d, it);
  const SDL_Color ink = d.enabled ? SDL_Color{0, 0, 0, 255} : SDL_Color{128, 128, 128, 255};
  // Greyed ink marks a disabled dialog, such as one under a message box.
  const int textH = g_font != nullptr ? g_fontInfo.height : kFontPixels;
  switch (it.def.kind) {
    case DialogItemKind::Button:
    case DialogItemKind::DefaultButton: {
      Fill(r, rc, 225);
      Frame(r, rc, 90);
      if (it.def.kind == DialogItemKind::DefaultButton) {
        SDL_Rect inner{rc.x + 1, rc.y + 1, rc.w - 2, rc.h - 2};
        Frame(r, inner, 40);
      }
      const int w = DrawTextLine(nullptr, it.text, 0, 0, ink, true);
      DrawTextLine(r, it.text, rc.x + (rc.w - w) / 2, rc.y + (rc.h - textH) / 2, ink);
      break;
    }
    case DialogItemKind::CheckBox:
    case DialogItemKind::RadioButton: {
      const int s = 11;
      SDL_Rect box{rc.x, rc.y + (rc.h - s) / 2, s, s};
      Fill(r, box, 255);
      Frame(r, box, 60);
      if (it.checked) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        if (it.def.kind == DialogItemKind::CheckBox) {
          SDL_RenderDrawLine(r, box.x + 2, box.y + 5, box.x + 4, box.y + 8);
          SDL_RenderDrawLine(r, box.x + 4, box.y + 8, box.x + 8, box.y + 2);
          SDL_RenderDrawLine(r, box.x + 2, box.y + 6, box.x + 4, box.y + 9);
          SDL_RenderDrawLine(r, box.x + 4, box.y + 9, box.x + 8, box.y + 3);
        } else {
          SDL_Rect dot{box.x + 3, box.y + 3, s - 6, s - 6};
          SDL_RenderFillRect(r, &dot);
        }
      }
      DrawTextLine(r, it.text, rc.x + s + 4, rc.y + (rc.h - textH) / 2, ink);
      break;
    }
    case DialogItemKind::GroupBox: {
      // The frame starts half a text height down, so the caption sits across its top edge.
      SDL_Rect box{rc.x, rc.y + textH / 2, rc.w, rc.h - textH / 2};
      Frame(r, box, 150);
      const int w = DrawTextLine(nullptr, it.text, 0, 0, ink, true);
      // Filling behind the caption with the background grey hides the frame line under the text.
      SDL_Rect gap{rc.x + 6, rc.y, w + 4, textH};
      Fill(r, gap, 240);
      DrawTextLine(r, it.text, rc.x + 8, rc.y, ink);
      break;
    }
    case DialogItemKind::ComboBox: {
      // The closed field is always text height + 6 tall, whatever height the template gives.
      SDL_Rect field{rc.x, rc.y, rc.w, textH + 6};
      Fill(r, field, 255);
      Frame(r, field, 90);
      if (it.selection >= 0 && it.selection < static_cast<int>(it.choices.size()))
        DrawTextLine(r, it.choices[static_cast<size_t>(it.selection)], rc.x + 3, rc.y + 3, ink);
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      const int ax = rc.x + rc.w - 12;
      const int ay = rc.y + (textH + 6) / 2 - 2;
      // Four rows 8, 6, 4 and 2 pixels wide make a downward arrow.
      for (int k = 0; k < 4; ++k) SDL_RenderDrawLine(r, ax + k, ay + k, ax + 7 - k, ay + k);
      break;
    }
    case DialogItemKind::Static: {
      int y = rc.y;
      for (const std::string& line : SplitLines(it.text)) {
        DrawTextLine(r, line, rc.x, y, ink);
        y += textH + 2;
      }
      break;
    }
    case DialogItemKind::MultiLineEdit: {
      Fill(r, rc, 255);
      Frame(r, rc, 90);
      SDL_RenderSetClipRect(r, &rc);
      int y = rc.y + 2;
      const std::vector<std::string> lines = SplitLines(it.text);
      // Drawing starts at the first line shown; the loop stops once a line would begin below the
      // box, and the clip cuts a partly visible last line.
      for (size_t i = static_cast<size_t>(std::max(0, it.scroll)); i < lines.size(); ++i) {
        if (y > rc.y + rc.h) break;
        DrawTextLine(r, lines[i], rc.x + 3, y, ink);
        y += textH + 2;
      }
      SDL_RenderSetClipRect(r, nullptr);
      break;
    }
  }
}

// Drawn after every item, so the open list covers whatever lies below its field. Each row is text
// height + 4 tall.
void DrawOpenCombo(Dialog& d) {
  if (d.openCombo < 0) return;
  const Item& it = d.items[static_cast<size_t>(d.openCombo)];
  const int textH = g_font != nullptr ? g_fontInfo.height : kFontPixels;
  const SDL_Rect rc = ItemRect(d, it);
  SDL_Rect list{rc.x, rc.y + textH + 6, rc.w, static_cast<int>(it.choices.size()) * (textH + 4) + 2};
  Fill(d.renderer, list, 255);
  Frame(d.renderer, list, 60);
  for (size_t i = 0; i < it.choices.size(); ++i) {
    const int y = list.y + 1 + static_cast<int>(i) * (textH + 4);
    if (static_cast<int>(i) == it.selection) {
      SDL_Rect hl{list.x + 1, y, list.w - 2, textH + 4};
      SDL_SetRenderDrawColor(d.renderer, 180, 200, 240, 255);
      SDL_RenderFillRect(d.renderer, &hl);
    }
    DrawTextLine(d.renderer, it.choices[i], list.x + 3, y + 2, SDL_Color{0, 0, 0, 255});
  }
}

void Paint(Dialog& d) {
  if (d.renderer == nullptr) return;
  SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(d.renderer, 240, 240, 240, 255);
  SDL_RenderClear(d.renderer);
  // The procedure draws after the clear but before the items, so what it draws lies under them.
  if (d.proc != nullptr) d.proc(&d, WM_PAINT_DIALOG, 0, 0);
  for (const Item& it : d.items)
    if (it.visible) DrawItem(d, it);
  DrawOpenCombo(d);
  SDL_RenderPresent(d.renderer);
}

// ---------------------------------------------------------------- input

Dialog* ByWindowId(uint32_t id) {
  for (Dialog* d : g_open)
    if (d->windowId == id) return d;
  return nullptr;
}

// The id's low 16 bits are kept and the code is shifted above them; an id of 0x10002 arrives as 2.
void Command(Dialog* d, int id, uint32_t code) {
  if (d->proc != nullptr)
    d->proc(d, WM_COMMAND, static_cast<uintptr_t>(id & 0xFFFF) | (static_cast<uintptr_t>(code) << 16), 0);
}

void Click(Dialog& d, int x, int y) {
  const int textH = g_font != nullptr ? g_fontInfo.height : kFontPixels;
  // While a list is open, any click closes it and picks a row only when it lands on one.
  if (d.openCombo >= 0) {
    Item& it = d.items[static_cast<size_t>(d.openCombo)];
    const SDL_Rect rc = ItemRect(d, it);
    const int top = rc.y + textH + 6 + 1;
    // Example: text height 12 and a field at y 20 put the first row at 39, so a click at y 60
    // gives (60 - 39) / 16 = 1, the second choice.
    const int index = (y - top) / (textH + 4);
    d.openCombo = -1;
    // The check y >= top is needed because the division truncates toward zero: a click at y 30
    // would otherwise give row 0.
    if (x >= rc.x && x < rc.x + rc.w && y >= top && index >= 0 && index < static_cast<int>(it.choices.size()))
      ChooseComboItem(&d, it.def.id, index);
    return;
  }
  for (Item& it : d.items) {
    if (!it.visible) continue;
    SDL_Rect rc = ItemRect(d, it);
    // Only the closed field of a combo box takes clicks. Items are tried in template order and the
    // first hit ends the search.
    if (it.def.kind == DialogItemKind::ComboBox) rc.h = textH + 6;
    if (x < rc.x || x >= rc.x + rc.w || y < rc.y || y >= rc.y + rc.h) continue;
    switch (it.def.kind) {
      case DialogItemKind::ComboBox:
        d.openCombo = d.IndexOf(&it);
        return;
      case DialogItemKind::Button:
      case DialogItemKind::DefaultButton:
      case DialogItemKind::CheckBox:
      case DialogItemKind::RadioButton:
        ClickDialogItem(&d, it.def.id);
        return;
      default:
        break;
    }
  }
}

void HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: {
      Dialog* d = ByWindowId(e.window.windowID);
      if (d == nullptr) return;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        // A disabled dialog ignores its close box, so a dialog under a message box stays open.
        if (d->enabled) CloseDialogBox(d);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        if (d->proc != nullptr) d->proc(d, WM_ACTIVATE_DIALOG, 1, 0);
      }
      return;
    }
    case SDL_MOUSEBUTTONDOWN: {
      Dialog* d = ByWindowId(e.button.windowID);
      if (d != nullptr && d->enabled && e.button.button == SDL_BUTTON_LEFT) Click(*d, e.button.x, e.button.y);
      return;
    }
    case SDL_MOUSEWHEEL: {
      Dialog* d = ByWindowId(e.wheel.windowID);
      if (d == nullptr || !d->enabled) return;
      for (Item& it : d->items)
        if (it.def.kind == DialogItemKind::MultiLineEdit)
          it.scroll = std::max(0, std::min(it.scroll - e.wheel.y,
                                           static_cast<int>(SplitLines(it.text).size()) - 1));
      return;
    }
    case SDL_KEYDOWN: {
      Dialog* d = ByWindowId(e.key.windowID);
      if (d == nullptr || !d->enabled) return;
      if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
        // Enter clicks the first visible default button, if there is one.
        for (Item& it : d->items)
          if (it.def.kind == DialogItemKind::DefaultButton && it.visible) {
            ClickDialogItem(d, it.def.id);
            break;
          }
      } else if (e.key.keysym.sym == SDLK_ESCAPE) {
        // Escape first closes an open drop-down list; otherwise it sends an IDCANCEL command as if
        // that button were clicked.
        if (d->openCombo >= 0) {
          d->openCombo = -1;
        } else {
          Command(d, IDCANCEL, BN_CLICKED);
        }
      }
      return;
    }
    default:
      return;
  }
}

void OpenFont() {
  // The count grows even when the font fails to open, so each CloseFont still balances; text then
  // falls back to boxes.
  if (g_fontUsers++ == 0) {
    g_font = OpenSystemFont("ＭＳ Ｐゴシック", kFontPixels, 0, 0);
    if (g_font != nullptr) GetSystemFontInfo(g_font, &g_fontInfo);
  }
}
void CloseFont() {
  if (--g_fontUsers == 0 && g_font != nullptr) {
    CloseSystemFont(g_font);
    g_font = nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------- API

intptr_t RunModalDialog(const DialogTemplate& t, DialogProc proc) {
  // Returns the value given to EndDialog, or -1 when no window could be shown without a script, or
  // when a script stops after 100000 turns without ending the dialog.
  Dialog d;
  d.proc = proc;
  d.caption = t.caption != nullptr ? t.caption : "";
  d.unitsWide = t.width;
  d.unitsHigh = t.height;
  for (int i = 0; i < t.itemCount; ++i) {
    Item it;
    it.def = t.items[i];
    it.text = t.items[i].text != nullptr ? t.items[i].text : "";
    d.items.push_back(std::move(it));
  }
  OpenFont();
  // Laid out before the window is created, so it opens at the size its texts need.
  Layout(d);
  const bool video = !IsHeadless() && InitVideo();
  // A driver that shows no window would leave the player waiting on a dialog
  // nobody can see.
  if (video && (g_script != nullptr || !IsWindowlessVideoDriver(SDL_GetCurrentVideoDriver()))) {
    d.window = SDL_CreateWindow(d.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, d.width, d.height,
                                SDL_WINDOW_HIDDEN);
    if (d.window != nullptr) {
      d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
      d.windowId = SDL_GetWindowID(d.window);
    }
  }
  // Without a script, a dialog that cannot be seen would never end, so everything opened so far is
  // undone and -1 is returned.
  if (d.renderer == nullptr && g_script == nullptr) {
    if (d.window != nullptr) SDL_DestroyWindow(d.window);
    if (video) ShutdownVideo();
    CloseFont();
    return -1;
  }
  // Pushed before WM_INITDIALOG, so a dialog the procedure opens from there finds this one under
  // it.
  g_open.push_back(&d);
  if (proc != nullptr) proc(&d, WM_INITDIALOG, 0, 0);
  // The procedure filled its lists and texts: size for them before showing.
  if (d.layoutDirty) Layout(d);
  // The window stays hidden until the procedure has filled it and the layout is redone, so the
  // size never jumps on screen.
  if (d.window != nullptr) SDL_ShowWindow(d.window);
  int turn = 0;
  while (!d.ended) {
    if (g_script != nullptr) {
      g_script(&d, turn++);
      if (d.ended) break;
    }
    if (StopSignalNumber() != 0) {
      // A stop signal closes the dialog as its close box does (the
      // procedure says with what); one that stays open ends with 0.
      CloseDialogBox(&d);
      if (!d.ended) EndDialog(&d, 0);
      break;
    }
    SDL_Event e;
    if (video) {
      // Without a script, the loop waits up to 50 ms for an event and then repaints anyway. With
      // one, it only polls, so turns run back to back. Queued events are drained until the dialog
      // ends.
      if (g_script == nullptr ? SDL_WaitEventTimeout(&e, 50) != 0 : SDL_PollEvent(&e) != 0) {
        HandleEvent(e);
        while (!d.ended && SDL_PollEvent(&e) != 0) HandleEvent(e);
      }
    }
    // Every open dialog is repainted, so the ones under a nested dialog stay drawn while it runs.
    for (Dialog* open : g_open) {
      if (open->layoutDirty) Layout(*open);
      Paint(*open);
    }
    if (g_script != nullptr && turn > 100000) break;  // a script that never ends the dialog
  }
  g_open.pop_back();
  CloseFont();
  if (d.renderer != nullptr) SDL_DestroyRenderer(d.renderer);
  if (d.window != nullptr) SDL_DestroyWindow(d.window);
  if (video) ShutdownVideo();
  return d.ended ? d.result : -1;
}

// Only records the result; the loop notices on its next check and then tears down the window.
void EndDialog(Dialog* d, intptr_t result) {
  if (d == nullptr) return;
  d->ended = true;
  d->result = result;
}

// Scrolling restarts at the top, and the next layout resizes the dialog for the new text.
void SetDialogItemText(Dialog* d, int id, const char* text) {
  if (Item* it = d != nullptr ? d->Find(id) : nullptr) {
    it->text = text != nullptr ? text : "";
    it->scroll = 0;
    d->layoutDirty = true;
  }
}

const char* GetDialogItemText(Dialog* d, int id) {
  Item* it = d != nullptr ? d->Find(id) : nullptr;
  return it != nullptr ? it->text.c_str() : "";
}

// A radio group is the unbroken run of radio buttons around the item in template order. Checking
// one clears the rest, while unchecking touches only the item. Example: for Static, A, B, C,
// Button, checking C clears A and B.
void CheckDialogButton(Dialog* d, int id, bool checked) {
  Item* it = d != nullptr ? d->Find(id) : nullptr;
  if (it == nullptr) return;
  if (it->def.kind == DialogItemKind::RadioButton && checked) {
    const int i = d->IndexOf(it);
    int first = i;
    while (first > 0 && d->items[static_cast<size_t>(first - 1)].def.kind == DialogItemKind::RadioButton) --first;
    for (size_t k = static_cast<size_t>(first);
         k < d->items.size() && d->items[k].def.kind == DialogItemKind::RadioButton; ++k)
      d->items[k].checked = false;
  }
  it->checked = checked;
}

bool IsDialogButtonChecked(Dialog* d, int id) {
  Item* it = d != nullptr ? d->Find(id) : nullptr;
  return it != nullptr && it->checked;
}

void AddComboItem(Dialog* d, int id, const char* text) {
  if (Item* it = d != nullptr ? d->Find(id) : nullptr) {
    it->choices.emplace_back(text != nullptr ? text : "");
    d->layoutDirty = true;
  }
}

void SetComboSelection(Dialog* d, int id, int index) {
  Item* it = d != nullptr ? d->Find(id) : nullptr;
  if (it == nullptr) return;
  // An index out of range clears the selection. No command is sent, unlike ChooseComboItem.
  it->selection = index >= 0 && index < static_cast<int>(it->choices.size()) ? index : -1;
}

int GetComboSelection(Dialog* d, int id) {
  Item* it = d != nullptr ? d->Find(id) : nullptr;
  return it != nullptr ? it->selection : -1;
}

int GetComboItemCount(Dialog* d, int id) {
  Item* it = d != nullptr ? d->Find(id) : nullptr;
  return it != nullptr ? static_cast<int>(it->choices.size()) : 0;
}

void ShowDialogItem(Dialog* d, int id, bool show) {
  if (Item* it = d != nullptr ? d->Find(id) : nullptr) it->visible = show;
}

bool IsDialogItemVisible(Dialog* d, int id) {
  Item* it = d != nullptr ? d->Find(id) : nullptr;
  return it != nullptr && it->visible;
}

void EnableDialog(Dialog* d, bool enable) {
  if (d != nullptr) d->enabled = enable;
}
bool IsDialogEnabled(Dialog* d) { return d != nullptr && d->enabled; }

void ActivateDialog(Dialog* d) {
  if (d != nullptr && d->window != nullptr) SDL_RaiseWindow(d->window);
}

// Centres on display 0 using the pixel size from the last layout.
void CentreDialog(Dialog* d) {
  if (d == nullptr || d->window == nullptr) return;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
  SDL_SetWindowPosition(d->window, (mode.w - d->width) / 2, (mode.h - d->height) / 2);
}

// Calls the procedure directly, outside the event loop.
void SendDialogMessage(Dialog* d, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (d != nullptr && d->proc != nullptr) d->proc(d, message, wParam, lParam);
}

const char* GetDialogCaption(Dialog* d) { return d != nullptr ? d->caption.c_str() : ""; }
bool HasDialogWindow(Dialog* d) { return d != nullptr && d->window != nullptr; }

// The bitmap is loaded on each call and drawn on the current frame. Paint clears every turn, so
// drawing made outside WM_PAINT_DIALOG is gone on the next repaint. Returns true when the file
// loads, even without a renderer.
bool DrawDialogBitmapFile(Dialog* d, const char* path, int x, int y) {
  if (d == nullptr || path == nullptr) return false;
  SDL_Surface* bmp = SDL_LoadBMP(path);
  if (bmp == nullptr) return false;
  if (d->renderer != nullptr) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(d->renderer, bmp);
    if (tex != nullptr) {
      SDL_Rect dst{x, y, bmp->w, bmp->h};
      SDL_RenderCopy(d->renderer, tex, nullptr, &dst);
      SDL_DestroyTexture(tex);
    }
  }
  SDL_FreeSurface(bmp);
  return true;
}

bool GetDialogItemRect(Dialog* d, int id, int* x, int* y, int* w, int* h) {
  Item* it = d != nullptr ? d->Find(id) : nullptr;
  if (it == nullptr) return false;
  // Laid out first, so the rectangle reflects text changes not yet shown.
  if (d->layoutDirty) Layout(*d);
  const SDL_Rect rc = ItemRect(*d, *it);
  if (x != nullptr) *x = rc.x;
  if (y != nullptr) *y = rc.y;
  if (w != nullptr) *w = rc.w;
  if (h != nullptr) *h = rc.h;
  return true;
}

void GetDialogSize(Dialog* d, int* w, int* h) {
  if (d != nullptr && d->layoutDirty) Layout(*d);
  if (w != nullptr) *w = d != nullptr ? d->width : 0;
  if (h != nullptr) *h = d != nullptr ? d->height : 0;
}

// Holds the font only for this call, so it works with no dialog open.
int MeasureDialogText(const char* text) {
  OpenFont();
  const int w = DrawTextLine(nullptr, text != nullptr ? text : "", 0, 0, SDL_Color{}, true);
  CloseFont();
  return w;
}

int GetDialogTextHeight() {
  OpenFont();
  const int h = TextHeight();
  CloseFont();
  return h;
}

void SetDialogScript(DialogScript script) { g_script = script; }
bool HasDialogScript() { return g_script != nullptr; }

// ---------------------------------------------------------------- message box

namespace {

constexpr int kMessageTextId = 65535;  // the static text, as the window system numbers one without an id

// OK, Cancel and the close box all end the box with IDOK.
intptr_t MessageBoxProc(Dialog* d, uint32_t message, uintptr_t wParam, intptr_t /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG:
      CentreDialog(d);
      return 1;
    case WM_COMMAND: {
      const int id = static_cast<int>(wParam & 0xFFFF);
      if (id == IDOK || id == IDCANCEL) EndDialog(d, IDOK);
      return 1;
    }
    case WM_CLOSE_DIALOG:
      EndDialog(d, IDOK);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// Ten dialog units per line, before the layout grows them. Example: three lines give 30, which
// puts OK at y 48 in a box 70 units high. Returns false only when no window could be shown.
bool RunMessageBox(const char* caption, const char* text) {
  const std::string body = text != nullptr ? text : "";
  const int lines = static_cast<int>(SplitLines(body).size());
  // In dialog units; the layout widens and heightens them for the text.
  const int textHigh = 10 * lines;
  const DialogItem items[] = {
      {kMessageTextId, DialogItemKind::Static, body.c_str(), 10, 10, 180, textHigh},
      {IDOK, DialogItemKind::DefaultButton, "OK", 75, 18 + textHigh, 50, 14},
  };
  const DialogTemplate box{caption != nullptr ? caption : "", 200, 40 + textHigh, items,
                           static_cast<int>(sizeof items / sizeof items[0])};
  // Modal to every dialog open under it.
  std::vector<std::pair<Dialog*, bool>> under;
  // Every open dialog is disabled so clicks and keys reach only the box; each one's own previous
  // state is restored afterwards.
  for (Dialog* open : g_open) {
    under.emplace_back(open, open->enabled);
    open->enabled = false;
  }
  const intptr_t result = RunModalDialog(box, MessageBoxProc);
  for (const auto& [open, enabled] : under) open->enabled = enabled;
  return result >= 0;
}

// For each decoded character, whether the system font has a glyph for it; every entry is false
// when no font opened.
std::vector<DialogGlyph> DialogTextGlyphs(const char* utf8) {
  std::vector<DialogGlyph> out;
  OpenFont();
  for (uint32_t cp : CodePoints(utf8 != nullptr ? utf8 : ""))
    out.push_back(DialogGlyph{static_cast<char32_t>(cp), g_font != nullptr && SystemFontHasGlyph(g_font, cp)});
  CloseFont();
  return out;
}

// Hidden items and disabled dialogs ignore the click. A check box toggles and a radio button
// checks itself and clears its group, both before the procedure is told.
void ClickDialogItem(Dialog* d, int id) {
  Item* it = d != nullptr ? d->Find(id) : nullptr;
  if (it == nullptr || !it->visible || !d->enabled) return;
  if (it->def.kind == DialogItemKind::CheckBox) CheckDialogButton(d, id, !it->checked);
  if (it->def.kind == DialogItemKind::RadioButton) CheckDialogButton(d, id, true);
  Command(d, id, BN_CLICKED);
}

// An index out of range is ignored, so the selection and the procedure are left unchanged.
void ChooseComboItem(Dialog* d, int id, int index) {
  Item* it = d != nullptr ? d->Find(id) : nullptr;
  if (it == nullptr || !it->visible || !d->enabled) return;
  if (index < 0 || index >= static_cast<int>(it->choices.size())) return;
  it->selection = index;
  Command(d, id, CBN_SELCHANGE);
}

// Only asks the procedure; the dialog stays open unless the procedure calls EndDialog, and without
// a procedure nothing happens.
void CloseDialogBox(Dialog* d) {
  if (d != nullptr && d->proc != nullptr) d->proc(d, WM_CLOSE_DIALOG, 0, 0);
}

}  // namespace platform
