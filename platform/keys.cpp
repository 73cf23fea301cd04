// Keyboard table and key state over SDL.
#include "platform/keys.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace {

// Several rows may share a code or a scancode; every lookup below scans the rows in table order.
struct KeyRow {
  uint8_t vk;
  SDL_Scancode scancode;
};

// One table both ways. A scancode maps to the code of its first row, a code
// to the scancode of its first row; a code is down while any of its rows' keys
// is down. US layout for the punctuation keys.
constexpr KeyRow kKeys[] = {
    {0x08, SDL_SCANCODE_BACKSPACE},
    {0x09, SDL_SCANCODE_TAB},
    {0x0C, SDL_SCANCODE_CLEAR},
    {0x0D, SDL_SCANCODE_RETURN},
    {0x0D, SDL_SCANCODE_KP_ENTER},
    {0x10, SDL_SCANCODE_LSHIFT},  // VK_SHIFT
    {0x10, SDL_SCANCODE_RSHIFT},
    {0x11, SDL_SCANCODE_LCTRL},   // VK_CONTROL
    {0x11, SDL_SCANCODE_RCTRL},
    {0x12, SDL_SCANCODE_LALT},    // VK_MENU
    {0x12, SDL_SCANCODE_RALT},
    {0x13, SDL_SCANCODE_PAUSE},
    {0x14, SDL_SCANCODE_CAPSLOCK},
    {0x1B, SDL_SCANCODE_ESCAPE},
    {0x20, SDL_SCANCODE_SPACE},
    {0x21, SDL_SCANCODE_PAGEUP},    // VK_PRIOR
    {0x22, SDL_SCANCODE_PAGEDOWN},  // VK_NEXT
    {0x23, SDL_SCANCODE_END},
    {0x24, SDL_SCANCODE_HOME},
    {0x25, SDL_SCANCODE_LEFT},
    {0x26, SDL_SCANCODE_UP},
    {0x27, SDL_SCANCODE_RIGHT},
    {0x28, SDL_SCANCODE_DOWN},
    {0x2C, SDL_SCANCODE_PRINTSCREEN},
    {0x2D, SDL_SCANCODE_INSERT},
    {0x2E, SDL_SCANCODE_DELETE},
    {0x30, SDL_SCANCODE_0},
    {0x31, SDL_SCANCODE_1},
    {0x32, SDL_SCANCODE_2},
    {0x33, SDL_SCANCODE_3},
    {0x34, SDL_SCANCODE_4},
    {0x35, SDL_SCANCODE_5},
    {0x36, SDL_SCANCODE_6},
    {0x37, SDL_SCANCODE_7},
    {0x38, SDL_SCANCODE_8},
    {0x39, SDL_SCANCODE_9},
    {0x41, SDL_SCANCODE_A},
    {0x42, SDL_SCANCODE_B},
    {0x43, SDL_SCANCODE_C},
    {0x44, SDL_SCANCODE_D},
    {0x45, SDL_SCANCODE_E},
    {0x46, SDL_SCANCODE_F},
    {0x47, SDL_SCANCODE_G},
    {0x48, SDL_SCANCODE_H},
    {0x49, SDL_SCANCODE_I},
    {0x4A, SDL_SCANCODE_J},
    {0x4B, SDL_SCANCODE_K},
    {0x4C, SDL_SCANCODE_L},
    {0x4D, SDL_SCANCODE_M},
    {0x4E, SDL_SCANCODE_N},
    {0x4F, SDL_SCANCODE_O},
    {0x50, SDL_SCANCODE_P},
    {0x51, SDL_SCANCODE_Q},
    {0x52, SDL_SCANCODE_R},
    {0x53, SDL_SCANCODE_S},
    {0x54, SDL_SCANCODE_T},
    {0x55, SDL_SCANCODE_U},
    {0x56, SDL_SCANCODE_V},
    {0x57, SDL_SCANCODE_W},
    {0x58, SDL_SCANCODE_X},
    {0x59, SDL_SCANCODE_Y},
    {0x5A, SDL_SCANCODE_Z},
    {0x5B, SDL_SCANCODE_LGUI},  // VK_LWIN
    {0x5C, SDL_SCANCODE_RGUI},  // VK_RWIN
    {0x5D, SDL_SCANCODE_APPLICATION},
    {0x60, SDL_SCANCODE_KP_0},
    {0x61, SDL_SCANCODE_KP_1},
    {0x62, SDL_SCANCODE_KP_2},
    {0x63, SDL_SCANCODE_KP_3},
    {0x64, SDL_SCANCODE_KP_4},
    {0x65, SDL_SCANCODE_KP_5},
    {0x66, SDL_SCANCODE_KP_6},
    {0x67, SDL_SCANCODE_KP_7},
    {0x68, SDL_SCANCODE_KP_8},
    {0x69, SDL_SCANCODE_KP_9},
    {0x6A, SDL_SCANCODE_KP_MULTIPLY},
    {0x6B, SDL_SCANCODE_KP_PLUS},
    {0x6D, SDL_SCANCODE_KP_MINUS},
    {0x6E, SDL_SCANCODE_KP_PERIOD},  // VK_DECIMAL
    {0x6F, SDL_SCANCODE_KP_DIVIDE},
    {0x70, SDL_SCANCODE_F1},
    {0x71, SDL_SCANCODE_F2},
    {0x72, SDL_SCANCODE_F3},
    {0x73, SDL_SCANCODE_F4},
    {0x74, SDL_SCANCODE_F5},
    {0x75, SDL_SCANCODE_F6},
    {0x76, SDL_SCANCODE_F7},
    {0x77, SDL_SCANCODE_F8},
    {0x78, SDL_SCANCODE_F9},
    {0x79, SDL_SCANCODE_F10},
    {0x7A, SDL_SCANCODE_F11},
    {0x7B, SDL_SCANCODE_F12},
    {0x90, SDL_SCANCODE_NUMLOCKCLEAR},
    {0x91, SDL_SCANCODE_SCROLLLOCK},
    {0xA0, SDL_SCANCODE_LSHIFT},
    {0xA1, SDL_SCANCODE_RSHIFT},
    {0xA2, SDL_SCANCODE_LCTRL},
    {0xA3, SDL_SCANCODE_RCTRL},
    {0xA4, SDL_SCANCODE_LALT},
    {0xA5, SDL_SCANCODE_RALT},
    {0xBA, SDL_SCANCODE_SEMICOLON},     // VK_OEM_1  ;:
    {0xBB, SDL_SCANCODE_EQUALS},        // VK_OEM_PLUS  =+
    {0xBC, SDL_SCANCODE_COMMA},         // VK_OEM_COMMA
    {0xBD, SDL_SCANCODE_MINUS},         // VK_OEM_MINUS
    {0xBE, SDL_SCANCODE_PERIOD},        // VK_OEM_PERIOD
    {0xBF, SDL_SCANCODE_SLASH},         // VK_OEM_2  /?
    {0xC0, SDL_SCANCODE_GRAVE},         // VK_OEM_3  `~
    {0xDB, SDL_SCANCODE_LEFTBRACKET},   // VK_OEM_4  [{
    {0xDC, SDL_SCANCODE_BACKSLASH},     // VK_OEM_5  \|
    {0xDD, SDL_SCANCODE_RIGHTBRACKET},  // VK_OEM_6  ]}
    {0xDE, SDL_SCANCODE_APOSTROPHE},    // VK_OEM_7  '"
};

// Mouse buttons have no rows in kKeys; IsVirtualKeyDown reads them from the mouse state instead.
constexpr int kVkLButton = 0x01;
constexpr int kVkRButton = 0x02;
constexpr int kVkMButton = 0x04;

// One flag per code 0..255, set only through SetVirtualKeyOverride. A set flag makes the key read
// as down whatever the hardware says.
uint8_t g_overrides[256];

}  // namespace

// Returns the first matching row's code. The generic shift, control and alt rows come before the
// 0xA0..0xA5 rows, so LSHIFT gives 0x10, not 0xA0. A scancode missing from the table gives 0.
int ScancodeToVirtualKey(int sdlScancode) {
  for (const KeyRow& row : kKeys) {
    if (row.scancode == sdlScancode) return row.vk;
  }
  return 0;
}

int VirtualKeyToScancode(int vk) {
  // Codes outside 1..255 are rejected before the scan. The first row wins, so 0x0D gives RETURN
  // rather than KP_ENTER.
  if (vk <= 0 || vk > 0xFF) return SDL_SCANCODE_UNKNOWN;
  for (const KeyRow& row : kKeys) {
    if (row.vk == vk) return row.scancode;
  }
  return SDL_SCANCODE_UNKNOWN;
}

int IsVirtualKeyDown(int vk) {
  if (vk <= 0 || vk > 0xFF) return 0;
  // An override can only force a key down; a cleared override falls through to the real state.
  if (g_overrides[vk]) return 1;
  if (vk == kVkLButton || vk == kVkRButton || vk == kVkMButton) {
    // Reads only the button bitmask.
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    const Uint32 mask = vk == kVkLButton   ? SDL_BUTTON_LMASK
                        : vk == kVkRButton ? SDL_BUTTON_RMASK
                                           : SDL_BUTTON_MMASK;
    return (buttons & mask) ? 1 : 0;
  }
  int numKeys = 0;
  // The array is indexed by scancode, numKeys entries long, and reflects the events pumped so far.
  const Uint8* state = SDL_GetKeyboardState(&numKeys);
  if (state == nullptr) return 0;
  for (const KeyRow& row : kKeys) {
    // Every row with this code is checked, so 0x10 is down while either shift key is. The numKeys
    // bound keeps a scancode past the array's end from being read.
    if (row.vk == vk && row.scancode < numKeys && state[row.scancode]) return 1;
  }
  return 0;
}

void SetVirtualKeyOverride(int vk, int down) {
  if (vk <= 0 || vk > 0xFF) return;
  // Any nonzero down stores 1.
  g_overrides[vk] = down ? 1 : 0;
}

// Releases every key a test forced down.
void ClearVirtualKeyOverrides() { std::memset(g_overrides, 0, sizeof g_overrides); }

// Codes with several rows, such as 0x0D or 0x10, are counted once, through the seen flags indexed
// by code.
int GetKeyboardKeyCount() {
  bool seen[256] = {};
  int count = 0;
  for (const KeyRow& row : kKeys) {
    if (!seen[row.vk]) {
      seen[row.vk] = true;
      ++count;
    }
  }
  return count;
}

// Either pointer may be null. The zero start values are what reach the caller if SDL leaves them
// unset.
void GetMouseClientPosition(int* x, int* y) {
  int mx = 0;
  int my = 0;
  SDL_GetMouseState(&mx, &my);
  if (x) *x = mx;
  if (y) *y = my;
}

}  // namespace platform
