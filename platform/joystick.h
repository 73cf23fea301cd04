// Game controllers on our platform: SDL joysticks, opened by device index and
// read into raw values laid out the way the engine's controller record wants
// them. Virtual controllers let tests drive the same path without hardware.
#pragma once
#include <cstdint>

namespace platform {

constexpr int kMaxJoystickDevices = 16;
constexpr int kJoystickReadAxes = 8;      // x, y, z, rx, ry, rz, slider0, slider1
constexpr int kJoystickReadHats = 4;
constexpr int kJoystickReadButtons = 32;
constexpr uint32_t kHatCentred = 0xFFFF;  // a centred hat, as pads report it

// One controller's values as last updated.
struct JoystickReading {
  int32_t axis[kJoystickReadAxes];      // device axes 0..7, -32768..32767
  uint32_t hat[kJoystickReadHats];      // hundredths of a degree, or kHatCentred
  uint8_t button[kJoystickReadButtons]; // 0x80 pressed, 0 released
};

struct Joystick;  // an opened controller

// Starts the joystick subsystem (takes one reference on it). 1 on success.
int InitJoysticks();
// Drops the reference taken by InitJoysticks.
void ShutdownJoysticks();
int IsJoystickSubsystemReady();

// Number of attached controllers (at most kMaxJoystickDevices), or -1 when the
// subsystem cannot list them.
int GetJoystickDeviceCount();

// Opens controller deviceIndex; nullptr on failure. Close every opened one.
Joystick* OpenJoystick(int deviceIndex);
void CloseJoystick(Joystick* joystick);

const char* GetJoystickName(Joystick* joystick);  // never null
int GetJoystickAxisCount(Joystick* joystick);
int GetJoystickButtonCount(Joystick* joystick);
int GetJoystickHatCount(Joystick* joystick);
int JoystickHasForceFeedback(Joystick* joystick);
// Range of one axis; 1, or 0 when the axis does not exist.
int GetJoystickAxisRange(Joystick* joystick, int axis, int32_t* min, int32_t* max);

// Brings every opened controller's values up to date (once per frame, before
// ReadJoystick).
void UpdateJoysticks();
// Copies the controller's values; missing axes/buttons read 0, missing hats
// kHatCentred. 0 (and the reading cleared) when the controller is gone.
int ReadJoystick(Joystick* joystick, JoystickReading* out);

// SDL hat bitmask <-> hundredths of a degree (kHatCentred when centred).
uint32_t HatMaskToHundredths(uint8_t mask);
uint8_t HundredthsToHatMask(uint32_t hundredths);

// ---- virtual controllers (tests) ----
// Attaches a controller and returns its id (the device index it had when
// attached), or -1. Needs the joystick subsystem (InitJoysticks).
int AttachVirtualJoystick(int naxes, int nbuttons, int nhats);
int SetVirtualAxis(int id, int axis, int16_t value);
int SetVirtualButton(int id, int button, int pressed);
// hundredths: 0, 4500, ... 31500, or kHatCentred.
int SetVirtualHat(int id, int hat, uint32_t hundredths);
int DetachVirtualJoystick(int id);

}  // namespace platform
