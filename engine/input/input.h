// Kiva input service: keyboard, up to 16 game controllers read into fixed
// JoystickState records once per UpdateInput, the mouse, and the text input.
#pragma once
#include <cstdint>

namespace kiva {

// 136-byte controller record; the byte offsets are fixed.
struct JoystickState {
  int32_t x, y, z;          // x and y centred and scaled to about +-65535
  int32_t rx, ry, rz;
  int32_t vx, vy, vz, vrx, vry, vrz;
  int32_t ax, ay, az, arx, ary, arz;
  int32_t fx, fy, fz, frx, fry, frz;
  int32_t slider[2];
  int32_t pov[4];           // -1 centred, else whole degrees 0..359
  uint8_t button[16];       // 0..7: 1 pressed; 8..15 as read (128 pressed)
};
static_assert(sizeof(JoystickState) == 136, "JoystickState must be 136 bytes");

constexpr int kMaxJoysticks = 16;

int InitializeDirectInput();
void DestroyDirectInput();
void UpdateInput();
int GetJoystickState(int index, JoystickState* out);
int GetJoystickCount();

// Centre and half range of an axis from its reported range (integer division).
void ComputeAxisCentre(int32_t min, int32_t max, int32_t* centre, int32_t* halfRange);
// (raw - centre) * 65535 / halfRange, 64-bit, truncated toward zero; 0 when the
// axis has no range (halfRange 0).
int32_t ScaleJoystickAxis(int32_t raw, int32_t centre, int32_t halfRange);

// Keyboard flags read by the last UpdateInput (1 = down), by virtual-key code.
const uint8_t* GetKeyStates();

// Key changes seen by the last UpdateInput, oldest first (at most 32).
struct KeyboardEvent {
  uint32_t offset;    // virtual-key code
  uint32_t data;      // 0x80 pressed, 0 released
  uint32_t sequence;  // grows by one per event
};
constexpr int kMaxKeyboardEvents = 32;
const KeyboardEvent* GetKeyboardEvents(int* count);

// Mouse, fed by the window procedure.
void AddMouseWheel(int delta);
void SetLeftDoubleClick();
void SetRightDoubleClick();
void SetMiddleDoubleClick();

// Mouse values of the last UpdateInput.
struct MouseState {
  int left, right, middle;                   // 1 while held
  int leftDouble, rightDouble, middleDouble; // double-clicked since the update before
  int x, y;                                  // client coordinates
  int wheel;                                 // running total of wheel deltas
};
void GetMouseState(MouseState* out);

// Text input.
void InitializeTextInput();
void DestroyTextInput();
void TextInputChar(uint32_t code);
const char* GetInputText();  // current text (at most 255 bytes)

}  // namespace kiva
