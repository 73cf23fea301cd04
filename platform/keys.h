// Keyboard on our platform: Windows virtual-key codes <-> SDL scancodes, and
// the current key state read by virtual-key code.
#pragma once
#include <cstdint>

namespace platform {

// Windows virtual-key code of an SDL scancode, or 0 when it has none.
// Both shift, control and alt keys give the generic codes (VK_SHIFT,
// VK_CONTROL, VK_MENU) and keypad Enter gives VK_RETURN, as key messages do.
int ScancodeToVirtualKey(int sdlScancode);
// SDL scancode of a Windows virtual-key code, or 0 (SDL_SCANCODE_UNKNOWN).
// The generic VK_SHIFT/VK_CONTROL/VK_MENU give the left-hand key.
int VirtualKeyToScancode(int vk);
// 1 while the key with this virtual-key code is held (keyboard state of the
// event pump); 0 for unknown codes. VK_LBUTTON/RBUTTON/MBUTTON read the mouse.
// A generic code (VK_SHIFT, VK_RETURN, ...) is down while any of its keys is.
int IsVirtualKeyDown(int vk);
// Tests press and release keys without a keyboard.
void SetVirtualKeyOverride(int vk, int down);
void ClearVirtualKeyOverrides();

// Number of distinct virtual-key codes the keyboard table knows.
int GetKeyboardKeyCount();
// Mouse cursor position in the focused window's client coordinates (0,0 when
// no window has the mouse).
void GetMouseClientPosition(int* x, int* y);

}  // namespace platform
