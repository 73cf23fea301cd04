// Small modal dialogs of our own, drawn in a window of the window system:
// buttons, check boxes, radio buttons, group boxes, drop-down lists, static
// texts and read-only multi-line text boxes, laid out in dialog units. A
// dialog procedure receives the Windows-numbered dialog messages
// (WM_INITDIALOG, WM_COMMAND, WM_PAINT, WM_ACTIVATE, WM_CLOSE) and answers
// them through the functions below. Texts are UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr uint32_t WM_ACTIVATE_DIALOG = 0x0006;  // WM_ACTIVATE
constexpr uint32_t WM_PAINT_DIALOG = 0x000F;     // WM_PAINT
constexpr uint32_t WM_CLOSE_DIALOG = 0x0010;     // WM_CLOSE
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
// WM_COMMAND: wParam = id | notification << 16.
constexpr uint32_t BN_CLICKED = 0;
constexpr uint32_t CBN_SELCHANGE = 1;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

enum class DialogItemKind { Button, DefaultButton, CheckBox, RadioButton, GroupBox, ComboBox, Static, MultiLineEdit };

// Position and size in dialog units (one unit = 1.5 pixels across, 1.625 down).
struct DialogItem {
  int id;
  DialogItemKind kind;
  const char* text;
  int x, y, w, h;
};

struct DialogTemplate {
  const char* caption;
  int width, height;  // dialog units
  const DialogItem* items;
  int itemCount;
};

class Dialog;
using DialogProc = intptr_t (*)(Dialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Shows the dialog and runs its own event loop until EndDialog. Returns the
// value given to EndDialog, or -1 when it cannot be shown (no display and no
// script). Dialogs may be nested; the outer ones keep being drawn.
intptr_t RunModalDialog(const DialogTemplate& dialogTemplate, DialogProc proc);
void EndDialog(Dialog* dialog, intptr_t result);

// ---- items ----
void SetDialogItemText(Dialog* dialog, int id, const char* text);
const char* GetDialogItemText(Dialog* dialog, int id);
// Check boxes and radio buttons. Checking a radio button unchecks the other
// radio buttons of its group (the radio buttons that follow each other in
// the template).
void CheckDialogButton(Dialog* dialog, int id, bool checked);
bool IsDialogButtonChecked(Dialog* dialog, int id);
void AddComboItem(Dialog* dialog, int id, const char* text);
void SetComboSelection(Dialog* dialog, int id, int index);
int GetComboSelection(Dialog* dialog, int id);  // -1: none
int GetComboItemCount(Dialog* dialog, int id);
void ShowDialogItem(Dialog* dialog, int id, bool show);
bool IsDialogItemVisible(Dialog* dialog, int id);

// ---- the dialog ----
void EnableDialog(Dialog* dialog, bool enable);
bool IsDialogEnabled(Dialog* dialog);
// Brings the dialog's window to the front.
void ActivateDialog(Dialog* dialog);
// Centres the dialog on the screen ((screen - dialog) / 2).
void CentreDialog(Dialog* dialog);
void SendDialogMessage(Dialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
const char* GetDialogCaption(Dialog* dialog);
bool HasDialogWindow(Dialog* dialog);
// In WM_PAINT: draws a BMP file at pixel (x, y) of the dialog. False when it
// cannot be read.
bool DrawDialogBitmapFile(Dialog* dialog, const char* path, int x, int y);

// ---- message box ----
// A message box drawn as a dialog of its own, in the dialogs' font: the
// caption, the text (one line per '\n') and an "OK" button, centred on the
// screen. The open dialogs take no input while it shows. Returns when it is
// closed (OK, Enter, Escape, its close box or a stop signal); false when it
// cannot be shown, as RunModalDialog.
bool RunMessageBox(const char* caption, const char* text);

// ---- text ----
// What the dialogs draw of a UTF-8 text: its characters in order, each with
// whether the dialogs' font has a glyph for it (false for every character
// when no font is installed: a box is drawn instead).
struct DialogGlyph {
  char32_t character;
  bool drawn;
};
std::vector<DialogGlyph> DialogTextGlyphs(const char* utf8);

// ---- layout ----
// Dialog units grow from 1.5 x 1.625 pixels as far as needed for every item's
// text (measured in the dialog's font) to fit its item; the whole dialog
// grows alike.
// The item's rectangle in pixels of the dialog. False for an unknown id.
bool GetDialogItemRect(Dialog* dialog, int id, int* x, int* y, int* w, int* h);
void GetDialogSize(Dialog* dialog, int* w, int* h);
// Width in pixels of one line of text in the dialog's font, and its height.
int MeasureDialogText(const char* text);
int GetDialogTextHeight();

// ---- scripted use (tests, unattended runs) ----
// Called once per turn of every dialog loop after WM_INITDIALOG; the script
// acts through the functions below. While a script is set, dialogs run even
// when no window can be shown, and the loop never waits.
using DialogScript = void (*)(Dialog* dialog, int turn);
void SetDialogScript(DialogScript script);
bool HasDialogScript();
// What a mouse click on the item does: check boxes toggle, radio buttons
// check, then WM_COMMAND (BN_CLICKED). Hidden or disabled items ignore it.
void ClickDialogItem(Dialog* dialog, int id);
// A choice in a drop-down list: selection, then WM_COMMAND (CBN_SELCHANGE).
void ChooseComboItem(Dialog* dialog, int id, int index);
// The window's close box: WM_CLOSE.
void CloseDialogBox(Dialog* dialog);

}  // namespace platform
