// Pad input: button words from the keyboard keys and the game controller of a
// local device, per-button edge states, key bindings ("exoption.txt"), pad
// button learning, direction helpers and the debug switches.
#pragma once
#include <cstdint>
#include <string>

#include "engine/input/input.h"
#include "game/shell/tables.h"

// ButtonWord bits.
enum : ButtonWord {
  BUTTON_UP = 0x0001,
  BUTTON_DOWN = 0x0002,
  BUTTON_LEFT = 0x0004,
  BUTTON_RIGHT = 0x0008,
  BUTTON_WA = 0x0010,
  BUTTON_WB = 0x0020,
  BUTTON_SP = 0x0040,
  BUTTON_DASH = 0x0080,
  BUTTON_HYPER = 0x0100,
  BUTTON_GUARD = 0x0200,
  BUTTON_PAUSE = 0x0400,
  BUTTON_NOT_RECEIVED = 0x4000,  // a word not (yet) received over the network
};

// Edge states of one button.
enum : int32_t { BUTTON_STATE_UP = 0, BUTTON_STATE_RELEASED = 1, BUTTON_STATE_HELD = 2, BUTTON_STATE_PRESSED = 3 };

// One edge state per control (thirteen ints in this order).
struct ButtonStates {
  int32_t right, left, up, down;
  int32_t unused4, unused5;  // never written
  int32_t dash, wa, wb, sp, hyper, guard, pause;
};
static_assert(sizeof(ButtonStates) == 13 * 4, "ButtonStates is thirteen ints");

// KeyTable rows (virtual-key codes; GUARD before HYPER), then the pad threshold.
enum KeyRow : int {
  KEY_ROW_UP = 0,
  KEY_ROW_DOWN,
  KEY_ROW_LEFT,
  KEY_ROW_RIGHT,
  KEY_ROW_WA,
  KEY_ROW_WB,
  KEY_ROW_SP,
  KEY_ROW_DASH,
  KEY_ROW_GUARD,
  KEY_ROW_HYPER,
  KEY_ROW_PAUSE,
  KEY_ROW_INPUT_BORDER,
  KEY_ROW_COUNT
};
constexpr int kLocalDeviceCount = 2;
constexpr int32_t kDefaultInputBorder = 60536;

// [row][device]: keyboard bindings of the two local devices and their pad
// threshold (the axis value from which the pad counts as pushed).
extern int32_t KeyTable[KEY_ROW_COUNT][kLocalDeviceCount];

// No direction.
constexpr float kNoInputAngle = 4.0f * 3.1415927f;

struct DebugOptionData {
  uint8_t hitBoxDisplay;
  uint8_t systemOpen;
  uint8_t autoHyper;
  uint8_t autoShield;
  int32_t SnapFrameCount;
  int32_t netErrorTiming[3];
};
extern DebugOptionData DebugOption;

// Builds the word of local device 0 or 1 for this frame. Any other device
// number reads as no input.
void ReadController(int device, ButtonWord* out, bool dominantAxisOnly);
// Advances the edge states of the eleven controls.
void UpdateButtonStates(ButtonWord word, ButtonStates* states);
// The same, with auto-repeat on the four directions (slot 0 or 1): pressed on
// the first frame of a hold, then on frames 20, 25, 30, ...
void UpdateMenuButtonStates(ButtonWord word, ButtonStates* states, int slot);
// Edge states of the 16 raw buttons of a device's controller.
void ReadPadButtons(int device, uint16_t states[16]);
// Refreshes the input and tells whether the device has a controller.
bool IsPadPresent(int device);

float ButtonWordToAngle(ButtonWord word);
float GetInputAngle(const ButtonStates& states);
bool IsInputToward(const ButtonStates& states, float angle);

// Key bindings: defaults, then "exoption.txt" from the current folder.
void ExtOptionInit();
void ExtOptionSetDefaults();
// True when the file was read. A UTF-8 byte-order mark at its start is
// skipped, and line breaks may be CR LF. Its items are matched in order; an
// item that does not match keeps its default, and the first such item is
// said on stderr (its line number and text, what was expected there, how
// many values keep their defaults). Each value is read on its own line,
// between its '[' and its ']', so a bad one ends no more than its own item:
// a key that is not a virtual-key code (01..FE), or no number at all ("G1",
// "5Z", nothing), takes its binding's key as the build writes it
// (ShippedKey); a threshold that is no whole number takes the default 60536,
// and one outside 1..65535 (the pad's axes) is taken. Each is said on stderr
// with the file's full path ("exoption.txt" lies beside the program), the
// binding and the value as the file holds it. So is each key the file gives
// two bindings of one side (both keep it).
bool ExtOptionLoad();
bool ExtOptionLoadFrom(const char* path);
// The text of an exoption.txt that binds the keys and thresholds of table
// (rows and columns as KeyTable), in the layout ExtOptionLoad reads.
std::string ExtOptionText(const int32_t table[KEY_ROW_COUNT][kLocalDeviceCount]);
// The key of a binding (row UP .. PAUSE, device 0 or 1) in the exoption.txt
// the build writes: 1P's defaults, 2P's keys of its own (0 for no binding).
int32_t ShippedKey(int row, int device);
// Whether code can be a virtual-key code (1..254).
bool IsVirtualKeyCode(unsigned int code);
// The row of KeyTable a name of the file stands for ("UP" .. "PAUSE",
// "InputBorder"), or -1.
int KeyRowByName(const std::string& name);

// Debug switches: defaults only at start-up.
void DebugOptionInit();
bool DebugOptionLoad();
bool DebugOptionLoadFrom(const char* path);

// The services the pad input reads; tests replace them.
struct PadInputBackend {
  void (*updateInput)();
  int (*isActive)();
  int (*getJoystickState)(int index, kiva::JoystickState* out);
  int (*isKeyDown)(int virtualKey);
};
// Installs a backend (null restores the engine's).
void SetPadInputBackend(const PadInputBackend* backend);
