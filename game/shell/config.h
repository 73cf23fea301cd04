// The player's settings, kept in "game.cfg" in the save folder.
#pragma once
#include <cstdint>

constexpr int kPadButtonCount = 16;      // raw buttons of a controller
constexpr int kPadMappedControls = 7;    // WA, WB, SP, DASH, HYPER, GUARD, PAUSE
constexpr int kVolumeLevelMax = 10;
constexpr int kAspectCount = 3;          // 0 4:3, 1 16:10, 2 16:9

// The image of "game.cfg" (72 bytes, little-endian).
struct ConfigRecord {
  int32_t padButton[2][kPadMappedControls];  // per device: the pad button (0..15) of each control
  uint8_t fullScreen;         // 0 window, 1 full screen
  uint8_t fullColourScreen;   // 1 asks for a 32-bit back buffer
  uint8_t fullColourTexture;  // 1 asks for 32-bit textures
  uint8_t showLaunchDialog;   // the inverse of the launch dialog's do-not-show box
  int16_t bgmLevel;           // music volume 0..10
  int16_t seLevel;            // sound-effect volume 0..10
  int32_t noTimeLimit;        // non-zero: battles last 999 seconds instead of 180
  int16_t aspect;             // 0 4:3, 1 16:10, 2 16:9
  int16_t padding;
};
static_assert(sizeof(ConfigRecord) == 72, "game.cfg holds 72 bytes");

constexpr const char kConfigFileName[] = "game.cfg";

extern ConfigRecord ConfigData;

// Loads "game.cfg" (the first load of a run over the defaults); when there is
// no such file, takes the defaults and saves them, unless the file is missing
// because the last save of it failed (said then): the settings in use stay.
// A file that cannot be used is said on stderr and left on disk as it is.
void ConfigDataInit();
// Reads "game.cfg" over the record: a file of 72 bytes gives them, a longer
// one its first 72 (said on stderr; only 73 bytes of it are ever read), a
// shorter one fills only the bytes it has and the rest of the record keeps
// its content (said on stderr). True when the file was read. A
// missing, empty, unreadable or not regular file leaves the record as it was
// (said on stderr unless missing) and returns false. Every field is checked
// against the values the game gives it (pad buttons 0..15, the four switches
// and noTimeLimit 0 or 1, volume levels 0..10, aspect 0..2, padding 0): one
// outside them is brought back to its default, each named on stderr.
bool ConfigDataLoad();
// Writes the record (through a temporary file). A file there that the last
// load could not read, found cut short or longer, or found with values out of
// range is kept aside first (KeepRefusedFileAside). False when it could not.
bool ConfigDataSave();
// Puts the default settings into the record.
void ConfigDataSetDefaults();
