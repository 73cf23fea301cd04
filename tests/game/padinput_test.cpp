/*
 * Tests the pad-input layer against a fake backend: function pointers stand in for the platform's
 * update, window-active and joystick reads, and keys come through the platform's virtual-key
 * override table. ReadController turns held keys and pad state into a ButtonWord.
 * UpdateButtonStates and UpdateMenuButtonStates turn successive words into per-control edge
 * states, and ButtonWordToAngle, GetInputAngle and IsInputToward map directions to angles. The
 * ExtOption tests write a temporary option file, load it with ExtOptionLoadFrom, and check
 * KeyTable and the single stderr line. Shared globals (g_fake, KeyTable, ConfigData, DebugOption)
 * are reset in SetUp, so each test starts from defaults.
 */
#include "game/shell/padinput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/shell/config.h"
#include "game/shell/gamemath.h"
#include "game/shell/savereport.h"
#include "platform/keys.h"

namespace {

// The fake services: keys through the platform's override table, one
// controller record per device, and the window's active flag.
struct FakeInput {
  // Returned by FakeActive as 1 or 0; clearing it makes the tests see the window as inactive.
  bool active = true;
  // Per device; FakeJoystick reports failure for any device whose flag is false, as if no
  // controller were plugged in.
  bool present[2] = {false, false};
  // Axis and button record handed out whole by FakeJoystick for devices 0 and 1.
  kiva::JoystickState pad[2] = {};
  // Counts calls to FakeUpdate.
  int updates = 0;
};
// A global, because the backend holds plain function pointers with no context argument; SetUp
// replaces it with a fresh value before every test.
FakeInput g_fake;

void FakeUpdate() { ++g_fake.updates; }
int FakeActive() { return g_fake.active ? 1 : 0; }
// Returns 0 for an index outside 0..1 or an absent device, leaving *out untouched; otherwise
// copies that device's record and returns 1.
int FakeJoystick(int index, kiva::JoystickState* out) {
  if (index < 0 || index > 1 || !g_fake.present[index]) return 0;
  *out = g_fake.pad[index];
  return 1;
}
// The key query is the platform's own IsVirtualKeyDown, so keys set with SetVirtualKeyOverride
// reach ReadController through the same path as the pad fakes.
constexpr PadInputBackend kFakeBackend = {&FakeUpdate, &FakeActive, &FakeJoystick, &platform::IsVirtualKeyDown};

class PadInputTest : public ::testing::Test {
 protected:
  // Every test starts with a fresh fake, no key overrides, default bindings and idle menu
  // counters, so state from one test cannot leak into the next.
  void SetUp() override {
    g_fake = FakeInput{};
    platform::ClearVirtualKeyOverrides();
    SetPadInputBackend(&kFakeBackend);
    ConfigDataSetDefaults();
    ExtOptionSetDefaults();
    // A frame with nothing held returns both menu slots' repeat counters to 0.
    for (int slot = 0; slot < 2; ++slot) {
      ButtonStates released{};
      UpdateMenuButtonStates(0, &released, slot);
    }
  }
  // Clears the overrides and uninstalls the fake so that nothing outside this fixture reads it.
  void TearDown() override {
    platform::ClearVirtualKeyOverrides();
    SetPadInputBackend(nullptr);
  }
  // The word is prefilled with every bit set, so a ReadController that left it unwritten would
  // show wrong bits rather than a plausible 0.
  static ButtonWord Read(int device, bool dominant = false) {
    ButtonWord w = 0xFFFF;
    ReadController(device, &w, dominant);
    return w;
  }
};

// Each device-0 key held alone must give exactly its own bit, and device 1 must read 0 meanwhile,
// so no binding leaks across devices.
TEST_F(PadInputTest, KeyboardBindingsOfBothDevices) {
  struct Case {
    int vk;
    ButtonWord bit;
  };
  const Case device0[] = {{0x26, BUTTON_UP},   {0x28, BUTTON_DOWN}, {0x25, BUTTON_LEFT}, {0x27, BUTTON_RIGHT},
                          {0x5A, BUTTON_WA},   {0x58, BUTTON_WB},   {0x41, BUTTON_SP},   {0x56, BUTTON_DASH},
                          {0x53, BUTTON_GUARD}, {0x43, BUTTON_HYPER}, {0x54, BUTTON_PAUSE}};
  for (const Case& c : device0) {
    platform::SetVirtualKeyOverride(c.vk, 1);
    EXPECT_EQ(Read(0), c.bit) << c.vk;
    EXPECT_EQ(Read(1), 0) << c.vk;
    platform::SetVirtualKeyOverride(c.vk, 0);
  }
  // Device 1 reacts to F for every control at once.
  platform::SetVirtualKeyOverride(0x46, 1);
  // By default every device-1 binding is 0x46, so that one key sets all eleven control bits:
  // 0x07FF is bits 0 through 10.
  EXPECT_EQ(Read(1), 0x07FF);
  EXPECT_EQ(Read(0), 0);
}

TEST_F(PadInputTest, DevicesWithoutBindingsReadNothing) {
  platform::SetVirtualKeyOverride(0x46, 1);
  // F is held, yet these device numbers have no key row, so each reads 0 rather than borrowing
  // device 1's bindings.
  for (int device : {-1, 2, 8, 9, 11}) EXPECT_EQ(Read(device), 0) << device;
}

TEST_F(PadInputTest, InactiveWindowReadsZeroAndReleasesHeldButtons) {
  platform::SetVirtualKeyOverride(0x5A, 1);
  g_fake.present[0] = true;
  // Pad button 3 maps to DASH under the default map checked in PadAxesAndMappedButtons, so DASH
  // comes from the pad while WA comes from the keyboard.
  g_fake.pad[0].button[3] = 1;
  ButtonStates s{};
  // Two frames: the first gives PRESSED (3), the second HELD (2).
  UpdateButtonStates(Read(0), &s);
  UpdateButtonStates(Read(0), &s);
  EXPECT_EQ(s.wa, BUTTON_STATE_HELD);
  EXPECT_EQ(s.dash, BUTTON_STATE_HELD);
  g_fake.active = false;
  UpdateButtonStates(Read(0), &s);
  EXPECT_EQ(s.wa, BUTTON_STATE_RELEASED);  // released on the first inactive frame
  EXPECT_EQ(Read(0), 0);
  g_fake.active = true;
  // After reactivation the same keyboard and pad inputs read again, so the inactive frames only
  // masked them.
  EXPECT_EQ(Read(0), BUTTON_WA | BUTTON_DASH);
}

TEST_F(PadInputTest, PadAxesAndMappedButtons) {
  g_fake.present[0] = true;
  kiva::JoystickState& js = g_fake.pad[0];
  struct Case {
    int32_t x, y;
    bool dominant;
    ButtonWord expected;
  };
  // The default threshold is 60536 and a negative y means up: -60536 reaches it and gives UP,
  // while -60535 falls one short and gives nothing. With dominant set, only the larger axis
  // survives: 65535 against -62000 keeps RIGHT, even though both pass the threshold.
  const Case cases[] = {
      {0, -60536, false, BUTTON_UP},           {0, -60535, false, 0},
      {0, 60536, false, BUTTON_DOWN},          {-65535, 0, false, BUTTON_LEFT},
      {65535, 0, false, BUTTON_RIGHT},         {65535, -65535, false, BUTTON_RIGHT | BUTTON_UP},
      {65535, -62000, true, BUTTON_RIGHT},     {-61000, 65535, true, BUTTON_DOWN},
      {-65535, -65535, true, BUTTON_UP},  // a tie drops X
  };
  for (const Case& c : cases) {
    js.x = c.x;
    js.y = c.y;
    EXPECT_EQ(Read(0, c.dominant), c.expected) << c.x << "," << c.y << " dominant " << c.dominant;
  }
  js.x = js.y = 0;
  // The configuration maps pad buttons to controls: WA, WB, SP, DASH, HYPER, GUARD, PAUSE.
  const ButtonWord order[7] = {BUTTON_WA, BUTTON_WB, BUTTON_SP, BUTTON_DASH, BUTTON_HYPER, BUTTON_GUARD, BUTTON_PAUSE};
  // With the default map, pad button k alone gives order[k]; for example, button 3 gives DASH.
  for (int k = 0; k < 7; ++k) {
    std::memset(js.button, 0, sizeof js.button);
    js.button[k] = 1;
    EXPECT_EQ(Read(0), order[k]) << k;
  }
  std::memset(js.button, 0, sizeof js.button);
  // Remaps device 0's first entry (WA) to pad button 11; a value of 128 also counts as pressed.
  ConfigData.padButton[0][0] = 11;
  js.button[11] = 128;
  EXPECT_EQ(Read(0), BUTTON_WA);
  // A map entry out of range presses nothing.
  ConfigData.padButton[0][0] = 40;
  EXPECT_EQ(Read(0), 0);
  // No controller: keys still work.
  g_fake.present[0] = false;
  platform::SetVirtualKeyOverride(0x58, 1);
  EXPECT_EQ(Read(0), BUTTON_WB);
}

TEST_F(PadInputTest, EdgeStatesOfAPressHeldThreeFrames) {
  ButtonStates s{};
  // Edge states by frame: 3 on the first pressed frame, 2 while held, 1 on the first frame after
  // letting go, and 0 after that.
  const ButtonWord frames[] = {0, BUTTON_GUARD, BUTTON_GUARD, BUTTON_GUARD, 0, 0};
  const int32_t expected[] = {0, 3, 2, 2, 1, 0};
  for (int i = 0; i < 6; ++i) {
    UpdateButtonStates(frames[i], &s);
    EXPECT_EQ(s.guard, expected[i]) << i;
  }
  // Every control reaches its own field; the two spare fields stay untouched.
  ButtonStates all{};
  all.unused4 = 77;
  all.unused5 = 78;
  // 0x07FF holds all eleven control bits, so each named field must come out PRESSED.
  UpdateButtonStates(0x07FF, &all);
  for (int32_t v : {all.right, all.left, all.up, all.down, all.dash, all.wa, all.wb, all.sp, all.hyper, all.guard,
                    all.pause})
    EXPECT_EQ(v, BUTTON_STATE_PRESSED);
  EXPECT_EQ(all.unused4, 77);
  EXPECT_EQ(all.unused5, 78);
}

TEST_F(PadInputTest, MenuRepeatFiresAtCountsZeroTwentyTwentyFive) {
  ButtonStates s{};
  ButtonStates other{};
  std::vector<int> pressedAt;
  // Frames 0..40 show the pattern: PRESSED at 0, again after 20 frames, then every 5 frames (25,
  // 30, 35, 40), and HELD on every other frame.
  for (int frame = 0; frame < 41; ++frame) {
    UpdateMenuButtonStates(BUTTON_UP, &s, 0);
    if (s.up == BUTTON_STATE_PRESSED) pressedAt.push_back(frame);
    else EXPECT_EQ(s.up, BUTTON_STATE_HELD) << frame;
    // The other slot keeps its own counter.
    if (frame == 21) {
      // Slot 1's first call comes at frame 21, while slot 0's counter already stands past 20, yet
      // it still reports PRESSED.
      UpdateMenuButtonStates(BUTTON_UP, &other, 1);
      EXPECT_EQ(other.up, BUTTON_STATE_PRESSED);
    }
  }
  EXPECT_EQ(pressedAt, (std::vector<int>{0, 20, 25, 30, 35, 40}));
  // A frame without the direction gives RELEASED and resets the counter, so the next press fires
  // at once.
  UpdateMenuButtonStates(0, &s, 0);
  EXPECT_EQ(s.up, BUTTON_STATE_RELEASED);
  UpdateMenuButtonStates(BUTTON_UP, &s, 0);
  EXPECT_EQ(s.up, BUTTON_STATE_PRESSED);  // the counter restarted
  UpdateMenuButtonStates(BUTTON_UP, &s, 0);
  EXPECT_EQ(s.up, BUTTON_STATE_HELD);
  // Buttons do not repeat.
  ButtonStates b{};
  for (int frame = 0; frame < 25; ++frame) UpdateMenuButtonStates(BUTTON_WA, &b, 0);
  EXPECT_EQ(b.wa, BUTTON_STATE_HELD);
}

// ReadPadButtons fills 16 raw states with the same codes as the edge test (3 pressed, 2 held, 1
// released, 0 idle) for key learning.
TEST_F(PadInputTest, RawPadButtonsForLearning) {
  uint16_t states[16] = {};
  g_fake.present[1] = true;
  g_fake.pad[1].button[9] = 128;
  ReadPadButtons(1, states);
  EXPECT_EQ(states[9], 3);
  ReadPadButtons(1, states);
  EXPECT_EQ(states[9], 2);
  // While the window is inactive the pad is not read: a button let go stays
  // held and one pressed stays up, until the window is active again.
  g_fake.active = false;
  g_fake.pad[1].button[9] = 0;
  g_fake.pad[1].button[4] = 128;
  ReadPadButtons(1, states);
  EXPECT_EQ(states[9], 2);
  EXPECT_EQ(states[4], 0);
  g_fake.active = true;
  ReadPadButtons(1, states);
  EXPECT_EQ(states[9], 1);
  EXPECT_EQ(states[4], 3);
  g_fake.pad[1].button[4] = 0;
  // With no controller, the whole array is zeroed, including an entry set to 3 by hand.
  g_fake.present[1] = false;
  states[2] = 3;
  ReadPadButtons(1, states);
  for (uint16_t v : states) EXPECT_EQ(v, 0);
  // IsPadPresent follows the fake's present flag directly.
  EXPECT_FALSE(IsPadPresent(1));
  g_fake.present[1] = true;
  EXPECT_TRUE(IsPadPresent(1));
}

TEST(PadDirectionTest, AnglesOfHeldDirections) {
  struct Case {
    ButtonWord w;
    float angle;
  };
  // Up is +pi/2, right is 0 and left is pi. Left with right resolves to pi, and all four held
  // resolve to kQuarterPi (up and right win). A word with no direction gives kNoInputAngle.
  const Case cases[] = {
      {BUTTON_UP, kHalfPi},
      {BUTTON_UP | BUTTON_RIGHT, kQuarterPi},
      {BUTTON_UP | BUTTON_LEFT, kThreeQuarterPi},
      {BUTTON_DOWN, -kHalfPi},
      {BUTTON_DOWN | BUTTON_RIGHT, -kQuarterPi},
      {BUTTON_DOWN | BUTTON_LEFT, -kThreeQuarterPi},
      {BUTTON_LEFT, kPi},
      {BUTTON_RIGHT, 0.0f},
      {BUTTON_LEFT | BUTTON_RIGHT, kPi},
      {BUTTON_UP | BUTTON_DOWN | BUTTON_LEFT | BUTTON_RIGHT, kQuarterPi},
      {BUTTON_WA, kNoInputAngle},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ButtonWordToAngle(c.w), c.angle) << c.w;
    ButtonStates s{};
    UpdateButtonStates(c.w, &s);  // pressed counts
    EXPECT_EQ(GetInputAngle(s), c.angle) << c.w;
    UpdateButtonStates(c.w, &s);  // held counts
    EXPECT_EQ(GetInputAngle(s), c.angle) << c.w;
  }
  ButtonStates released{};
  UpdateButtonStates(BUTTON_UP, &released);
  UpdateButtonStates(0, &released);  // state 1 does not count
  EXPECT_EQ(GetInputAngle(released), kNoInputAngle);

  ButtonStates right{};
  UpdateButtonStates(BUTTON_RIGHT, &right);
  // Right holds angle 0: targets 0.5 and -1.5 away count as toward it, kHalfPi and 3.0 do not, and
  // no input is never toward anything.
  EXPECT_TRUE(IsInputToward(right, 0.5f));
  EXPECT_TRUE(IsInputToward(right, -1.5f));
  EXPECT_FALSE(IsInputToward(right, kHalfPi));
  EXPECT_FALSE(IsInputToward(right, 3.0f));
  EXPECT_FALSE(IsInputToward(ButtonStates{}, 0.0f));
}

// Adds a per-process temporary file path, so parallel test runs do not share one option file.
class ExtOptionTest : public PadInputTest {
 protected:
  void SetUp() override {
    PadInputTest::SetUp();
    path_ = std::filesystem::temp_directory_path() / ("tr2-exoption-" + std::to_string(::getpid()) + ".txt");
  }
  void TearDown() override {
    // The file may not exist (MissingFileKeepsTheDefaults never writes it); remove then just
    // reports false.
    std::filesystem::remove(path_);
    PadInputTest::TearDown();
  }
  // Truncates the file and writes the text as given.
  void Write(const std::string& text) {
    std::FILE* f = std::fopen(path_.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  // Builds one keyboard section of eleven NAME\t= [ hex ] lines with the default 1P codes; only
  // UP's value varies.
  static std::string Keys(const char* up) {
    return std::string("UP\t= [ ") + up +
           " ]\nDOWN\t= [ 28 ]\nLEFT\t= [ 25 ]\nRIGHT\t= [ 27 ]\nWA\t= [ 5A ]\nWB\t= [ 58 ]\nSP\t= [ 41 ]\n"
           "DASH\t= [ 56 ]\nGUARD\t= [ 53 ]\nHYPER\t= [ 43 ]\nPAUSE\t= [ 54 ]\n";
  }
  std::filesystem::path path_;
};

TEST_F(ExtOptionTest, RebindsKeysAndThresholds) {
  Write("-<KeyBoard 1P>-\n" + Keys("57") + "\n-<KeyBoard 2P>-\n" + Keys("49") +
        "\n-<GameController 1P>-\nInputBorder\t= [ 30000 ]\n\n-<GameController 2P>-\nInputBorder\t= [ 45000 ]\n"
        "\n-<System>-\n");
  ASSERT_TRUE(ExtOptionLoadFrom(path_.c_str()));
  // 1P's UP comes from the first section (57) and 2P's from the second (49); each section fills
  // its own column.
  EXPECT_EQ(KeyTable[KEY_ROW_UP][0], 0x57);
  EXPECT_EQ(KeyTable[KEY_ROW_UP][1], 0x49);
  // Keys() wrote 43 for HYPER in the 2P section, replacing 2P's default 0x46.
  EXPECT_EQ(KeyTable[KEY_ROW_HYPER][1], 0x43);
  EXPECT_EQ(KeyTable[KEY_ROW_INPUT_BORDER][0], 30000);
  EXPECT_EQ(KeyTable[KEY_ROW_INPUT_BORDER][1], 45000);

  platform::SetVirtualKeyOverride(0x57, 1);  // W
  EXPECT_EQ(Read(0), BUTTON_UP);
  platform::SetVirtualKeyOverride(0x57, 0);
  platform::SetVirtualKeyOverride(0x26, 1);  // the old binding no longer acts
  EXPECT_EQ(Read(0), 0);
  g_fake.present[0] = true;
  // y = 30000 exactly reaches the loaded threshold, so it counts as DOWN; under the default 60536
  // it would read nothing.
  g_fake.pad[0].y = 30000;
  EXPECT_EQ(Read(0), BUTTON_DOWN);
}

TEST_F(ExtOptionTest, BadValuesKeepTheirDefaults) {
  // 1FF and 0 are no virtual-key codes, "zz" is no number: each takes its
  // binding's key; the file ends there.
  Write("-<KeyBoard 1P>-\nUP\t= [ 1FF ]\nDOWN\t= [ 0 ]\nLEFT\t= [ zz ]\n");
  ASSERT_TRUE(ExtOptionLoadFrom(path_.c_str()));
  // Each rejected value leaves its row at the 1P default.
  EXPECT_EQ(KeyTable[KEY_ROW_UP][0], 0x26);
  EXPECT_EQ(KeyTable[KEY_ROW_DOWN][0], 0x28);
  EXPECT_EQ(KeyTable[KEY_ROW_LEFT][0], 0x25);
  // The file stops after three lines, so 2P keeps its default F and 1P's threshold its default.
  EXPECT_EQ(KeyTable[KEY_ROW_UP][1], 0x46);
  EXPECT_EQ(KeyTable[KEY_ROW_INPUT_BORDER][0], kDefaultInputBorder);
}

TEST_F(ExtOptionTest, AnExtremeThresholdIsReadSafely) {
  Write("-<KeyBoard 1P>-\n" + Keys("26") + "-<KeyBoard 2P>-\n" + Keys("26") +
        "-<GameController 1P>-\nInputBorder\t= [ -2147483648 ]\n");
  ASSERT_TRUE(ExtOptionLoadFrom(path_.c_str()));
  // The most negative 32-bit value is stored unchanged, with no clamping or wraparound.
  EXPECT_EQ(KeyTable[KEY_ROW_INPUT_BORDER][0], INT32_MIN);
  g_fake.present[0] = true;
  // A negative threshold counts the resting pad as pushed every way; what
  // matters is that the comparison itself is well defined.
  EXPECT_EQ(Read(0, true), BUTTON_UP | BUTTON_DOWN | BUTTON_LEFT | BUTTON_RIGHT);
}

TEST_F(ExtOptionTest, MissingFileKeepsTheDefaults) {
  // ExtOptionSetDefaults must undo a changed entry, and a missing file returns false without
  // touching the table.
  KeyTable[KEY_ROW_WA][0] = 0x11;
  ExtOptionSetDefaults();
  EXPECT_FALSE(ExtOptionLoadFrom(path_.c_str()));
  EXPECT_EQ(KeyTable[KEY_ROW_WA][0], 0x5A);
  EXPECT_EQ(KeyTable[KEY_ROW_PAUSE][1], 0x46);
  EXPECT_EQ(KeyTable[KEY_ROW_INPUT_BORDER][1], 60536);
}

// A whole file as the game writes it, with 2P on keys of its own.
std::string WholeFile() {
  // Sized like KeyTable, since memcpy copies sizeof table bytes from it.
  int32_t table[KEY_ROW_COUNT][kLocalDeviceCount];
  ExtOptionSetDefaults();
  std::memcpy(table, KeyTable, sizeof table);
  // 2P keys become 0x60 + row, from UP = 0x60 to PAUSE = 0x6A; the threshold row keeps its
  // default.
  for (int row = 0; row < KEY_ROW_INPUT_BORDER; ++row) table[row][1] = 0x60 + row;  // the keypad's keys
  return ExtOptionText(table);
}

// Only the first occurrence is replaced; a missing pattern records a test failure and returns the
// text unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The text as an editor may save it: CR LF line breaks.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
constexpr char kMark[] = "\xEF\xBB\xBF";  // UTF-8 byte-order mark

// Each file is read in order, item by item: what keys it gives, and the one
// line on stderr that names the first item that did not match (or a value
// that cannot be a key or a threshold), as the file holds it.
TEST_F(ExtOptionTest, EachFileGivesItsKeysAndOneLine) {
  // One file's text with its expected stderr line and five KeyTable cells.
  struct Row {
    const char* what;
    std::string text;
    std::string said;  // after "tr2: " (PATH stands for the file's path); "" nothing
    // Expected KeyTable cells: 1P UP and DOWN, 2P UP and PAUSE, and 2P's threshold.
    int up1P, down1P, up2P, pause2P, border2P;
  };
  std::string random;
  std::string binary;
  // Printable bytes from 0x20 to 0x7E: i = 0 gives ' ' + 11, the '+' that opens the expected line,
  // and i = 1 gives 'P'.
  for (int i = 0; i < 300; ++i) random.push_back(static_cast<char>(' ' + (i * 37 + 11) % 95));
  // Every byte value can occur: i = 0 gives 0x07 and i = 1 gives 131 + 7 = 138 (0x8A), as in the
  // expected escapes.
  for (int i = 0; i < 300; ++i) binary.push_back(static_cast<char>((i * 131 + 7) % 256));
  const std::string whole = WholeFile();
  const Row rows[] = {
      {"a whole file", whole, "", 0x26, 0x28, 0x60, 0x6A, 60536},
      {"no headings: every value read all the same",
       Replaced(Replaced(whole, "-<KeyBoard 1P>-\n", ""), "-<KeyBoard 2P>-\n", ""), "", 0x26, 0x28, 0x60, 0x6A,
       60536},
      {"a misspelt name", Replaced(whole, "DOWN\t= [ 28 ]", "DWN\t= [ 28 ]"),
       "read only part of \"PATH\": line 3 \"DWN\\t= [ 28 ]\" is not \"DOWN = [ key code ]\" of the 1P keyboard as "
       "expected, and 23 of the 24 values from there on keep their defaults; the values it holds are used, the "
       "others keep theirs",
       0x26, 0x28, 0x46, 0x46, 60536},
      {"a misspelt name in CR LF lines after a byte-order mark",
       kMark + WithCrLf(Replaced(whole, "DOWN\t= [ 28 ]", "DWN\t= [ 28 ]")),
       "read only part of \"PATH\": line 3 \"DWN\\t= [ 28 ]\" is not \"DOWN = [ key code ]\" of the 1P keyboard as "
       "expected, and 23 of the 24 values from there on keep their defaults; the values it holds are used, the "
       "others keep theirs",
       0x26, 0x28, 0x46, 0x46, 60536},
      // A value that is no number takes its binding's key as the build writes
      // it, and the lines after it read as written.
      {"a value that is no hexadecimal number", Replaced(whole, "UP\t= [ 60 ]", "UP\t= [ zz ]"),
       "\"PATH\": UP (2P) \"zz\" is not a key code (hexadecimal 01..FE); hexadecimal 49 is used", 0x26, 0x28, 'I',
       0x6A, 60536},
      {"a 2P value G1", Replaced(whole, "WA\t= [ 64 ]", "WA\t= [ G1 ]"),
       "\"PATH\": WA (2P) \"G1\" is not a key code (hexadecimal 01..FE); hexadecimal 51 is used", 0x26, 0x28, 0x60,
       0x6A, 60536},
      {"an empty 2P value", Replaced(whole, "WA\t= [ 64 ]", "WA\t= [  ]"),
       "\"PATH\": WA (2P) \"\" is not a key code (hexadecimal 01..FE); hexadecimal 51 is used", 0x26, 0x28, 0x60,
       0x6A, 60536},
      {"a 2P value 5Z: a number and a letter", Replaced(whole, "WA\t= [ 64 ]", "WA\t= [ 5Z ]"),
       "\"PATH\": WA (2P) \"5Z\" is not a key code (hexadecimal 01..FE); hexadecimal 51 is used", 0x26, 0x28, 0x60,
       0x6A, 60536},
      {"a value without its closing bracket", Replaced(whole, "UP\t= [ 60 ]", "UP\t= [ 60"), "", 0x26, 0x28, 0x60,
       0x6A, 60536},
      {"a 1P threshold that is no number",
       Replaced(Replaced(whole, "-<GameController 1P>-\nInputBorder\t= [ 60536 ]",
                         "-<GameController 1P>-\nInputBorder\t= [ 6O536 ]"),
                "-<GameController 2P>-\nInputBorder\t= [ 60536 ]", "-<GameController 2P>-\nInputBorder\t= [ 45000 ]"),
       "\"PATH\": InputBorder (1P) \"6O536\" is not a whole number; 60536 is used", 0x26, 0x28, 0x60, 0x6A, 45000},
      {"the 2P heading misspelt", Replaced(whole, "KeyBoard 2P", "Keyboard 2P"),
       "read only part of \"PATH\": line 14 \"-<Keyboard 2P>-\" is not \"-<KeyBoard 2P>-\" as expected, and 13 of "
       "the 24 values from there on keep their defaults; the values it holds are used, the others keep theirs",
       0x26, 0x28, 0x46, 0x46, 60536},
      {"a key code beyond 32 bits", Replaced(whole, "UP\t= [ 26 ]", "UP\t= [ 100000026 ]"),
       "\"PATH\": UP (1P) \"100000026\" is not a key code (hexadecimal 01..FE); hexadecimal 26 is used", 0x26, 0x28,
       0x60, 0x6A, 60536},
      {"a 2P key code of three digits: its binding's key as the build writes it",
       Replaced(whole, "PAUSE\t= [ 6A ]", "PAUSE\t= [ 1FF ]"),
       "\"PATH\": PAUSE (2P) \"1FF\" is not a key code (hexadecimal 01..FE); hexadecimal 50 is used", 0x26, 0x28,
       0x60, 'P', 60536},
      {"a key code of 64 bits", Replaced(whole, "UP\t= [ 26 ]", "UP\t= [ FFFFFFFFFFFFFFFF ]"),
       "\"PATH\": UP (1P) \"FFFFFFFFFFFFFFFF\" is not a key code (hexadecimal 01..FE); hexadecimal 26 is used", 0x26,
       0x28, 0x60, 0x6A, 60536},
      {"a key code beyond 64 bits", Replaced(whole, "UP\t= [ 60 ]", "UP\t= [ 0x" + std::string(50, 'F') + " ]"),
       "\"PATH\": UP (2P) \"0x" + std::string(38, 'F') +
           "...\" is not a key code (hexadecimal 01..FE); hexadecimal 49 is used",
       0x26, 0x28, 'I', 0x6A, 60536},
      {"a key code that is 26 after 64 bits", Replaced(whole, "UP\t= [ 26 ]", "UP\t= [ 10000000000000026 ]"),
       "\"PATH\": UP (1P) \"10000000000000026\" is not a key code (hexadecimal 01..FE); hexadecimal 26 is used", 0x26,
       0x28, 0x60, 0x6A, 60536},
      {"a negative key code", Replaced(whole, "DOWN\t= [ 28 ]", "DOWN\t= [ -28 ]"),
       "\"PATH\": DOWN (1P) \"-28\" is not a key code (hexadecimal 01..FE); hexadecimal 28 is used", 0x26, 0x28,
       0x60, 0x6A, 60536},
      {"a key code written 0x26 and +60", Replaced(Replaced(whole, "[ 26 ]", "[ 0x26 ]"), "[ 60 ]", "[ +60 ]"), "",
       0x26, 0x28, 0x60, 0x6A, 60536},
      {"two 2P bindings on one key", Replaced(whole, "HYPER\t= [ 69 ]", "HYPER\t= [ 68 ]"),
       "\"PATH\": HYPER (2P) \"68\" is also the key of GUARD (2P): a press of it acts as both; hexadecimal 68 is used",
       0x26, 0x28, 0x60, 0x6A, 60536},
      {"a 2P line missing: the F it keeps is not named beside GUARD's F",
       Replaced(Replaced(whole, "-<KeyBoard 2P>-\nUP\t= [ 60 ]\n", "-<KeyBoard 2P>-\n"), "GUARD\t= [ 68 ]",
                "GUARD\t= [ 46 ]"),
       "read only part of \"PATH\": line 15 \"DOWN\\t= [ 61 ]\" is not \"UP = [ key code ]\" of the 2P keyboard as "
       "expected, and 1 of the 24 values from there on keeps its default; the values it holds are used, the others "
       "keep theirs",
       0x26, 0x28, 0x46, 0x6A, 60536},
      {"1P and 2P on one key: each side has its own keys", Replaced(whole, "UP\t= [ 60 ]", "UP\t= [ 26 ]"), "",
       0x26, 0x28, 0x26, 0x6A, 60536},
      {"a byte-order mark", kMark + whole, "", 0x26, 0x28, 0x60, 0x6A, 60536},
      {"a byte-order mark and CR LF", kMark + WithCrLf(whole), "", 0x26, 0x28, 0x60, 0x6A, 60536},
      {"a byte-order mark before a misspelt heading", kMark + Replaced(whole, "KeyBoard 1P", "Keyboard 1P"),
       "could not read \"PATH\": line 1 \"-<Keyboard 1P>-\" is not \"-<KeyBoard 1P>-\" as expected; the defaults are "
       "used and the file is left as it is",
       0x26, 0x28, 0x46, 0x46, 60536},
      {"a byte-order mark twice", std::string(kMark) + kMark + whole,
       "could not read \"PATH\": line 1 \"\\xEF\\xBB\\xBF-<KeyBoard 1P>-\" is not \"-<KeyBoard 1P>-\" as expected; "
       "the defaults are used and the file is left as it is",
       0x26, 0x28, 0x46, 0x46, 60536},
      {"a threshold beyond 64 bits",
       Replaced(whole, "-<GameController 2P>-\nInputBorder\t= [ 60536 ]",
                "-<GameController 2P>-\nInputBorder\t= [ 123456789012345678901234567890 ]"),
       "\"PATH\": InputBorder (2P) \"123456789012345678901234567890\" is beyond the pad's axes (65535): its directions "
       "never count; 2147483647 is used",
       0x26, 0x28, 0x60, 0x6A, 2147483647},
      {"a threshold that is 30000 after 64 bits",
       Replaced(whole, "-<GameController 2P>-\nInputBorder\t= [ 60536 ]",
                "-<GameController 2P>-\nInputBorder\t= [ 18446744073709581616 ]"),
       "\"PATH\": InputBorder (2P) \"18446744073709581616\" is beyond the pad's axes (65535): its directions never "
       "count; 2147483647 is used",
       0x26, 0x28, 0x60, 0x6A, 2147483647},
      {"a threshold below -2^63",
       Replaced(whole, "-<GameController 2P>-\nInputBorder\t= [ 60536 ]",
                "-<GameController 2P>-\nInputBorder\t= [ -99999999999999999999 ]"),
       "\"PATH\": InputBorder (2P) \"-99999999999999999999\" is below 1: the resting pad counts as pushed every way; "
       "-2147483648 is used",
       0x26, 0x28, 0x60, 0x6A, INT32_MIN},
      {"a threshold beyond 32 bits",
       Replaced(whole, "-<GameController 2P>-\nInputBorder\t= [ 60536 ]", "-<GameController 2P>-\nInputBorder\t= [ 99999999999 ]"),
       "\"PATH\": InputBorder (2P) \"99999999999\" is beyond the pad's axes (65535): its directions never count; "
       "2147483647 is used",
       0x26, 0x28, 0x60, 0x6A, 2147483647},
      {"cut short before 2P's threshold", whole.substr(0, whole.find("-<GameController 2P>-")),
       "read only part of \"PATH\": the file ends before \"-<GameController 2P>-\", and 1 of the 24 "
       "values from there on keeps its default; the values it holds are used, the others keep theirs",
       0x26, 0x28, 0x60, 0x6A, 60536},
      {"random letters", random,
       "could not read \"PATH\": line 1 \"+Pu;`&Kp6[!Fk1V{Af,Qv<a'Lq7\\x5C\\x22Gl2W|Bg-Rw=...\" is not "
       "\"-<KeyBoard 1P>-\" as expected; the defaults are used and the file is left as it is",
       0x26, 0x28, 0x46, 0x46, 60536},
      {"binary bytes", binary,
       "could not read \"PATH\": line 1 "
       "\"\\x07\\x8A\\x0D\\x90\\x13\\x96\\x19\\x9C\\x1F\\xA2%\\xA8+\\xAE1\\xB47\\xBA=\\xC0C\\xC6I\\xCCO\\xD2U\\xD8["
       "\\xDEa\\xE4g\\xEAm\\xF0s\\xF6y\\xFC...\" is not \"-<KeyBoard 1P>-\" as expected; the defaults are used "
       "and the file is left as it is",
       0x26, 0x28, 0x46, 0x46, 60536},
      {"an empty file", "", "could not read \"PATH\": empty file; the defaults are used and the file is left as it is",
       0x26, 0x28, 0x46, 0x46, 60536},
      {"a byte-order mark only", kMark,
       "could not read \"PATH\": empty file; the defaults are used and the file is left as it is", 0x26, 0x28, 0x46,
       0x46, 60536},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Resets the save-folder state, so each file is read as at a fresh start.
    SaveFolderAvailable();  // each file as at a start of its own
    // Each row starts from defaults, so a value from an earlier row cannot pass for one this file
    // gave.
    ExtOptionSetDefaults();
    Write(row.text);
    testing::internal::CaptureStderr();
    // Loading returns true for any file that exists, even unreadable content; only a missing file
    // returns false.
    ASSERT_TRUE(ExtOptionLoadFrom(path_.c_str()));
    const std::string err = testing::internal::GetCapturedStderr();
    if (row.said.empty()) {
      EXPECT_EQ(err, "");
    } else {
      // Each message is prefixed "tr2: " and ends with one newline, with PATH replaced by the real
      // path.
      EXPECT_EQ(err, "tr2: " + Replaced(row.said, "PATH", path_.string()) + "\n");
    }
    EXPECT_EQ(KeyTable[KEY_ROW_UP][0], row.up1P);
    EXPECT_EQ(KeyTable[KEY_ROW_DOWN][0], row.down1P);
    EXPECT_EQ(KeyTable[KEY_ROW_UP][1], row.up2P);
    EXPECT_EQ(KeyTable[KEY_ROW_PAUSE][1], row.pause2P);
    EXPECT_EQ(KeyTable[KEY_ROW_INPUT_BORDER][1], row.border2P);
  }
}

// Every 2P key that is no key code takes its binding's key as the build
// writes it, each its own: no two bindings end on one key, and none of that
// is named as a key bound twice.
TEST_F(ExtOptionTest, BadTwoPlayerKeysFallBackEachToItsOwnKey) {
  std::string text = WholeFile();
  for (int row = 0; row < KEY_ROW_INPUT_BORDER; ++row) {
    char line[16];
    // Writes the pattern exactly as the writer spells it, two uppercase hex digits, for example "=
    // [ 6A ]". No 1P default lies in 60..6A, so the first match is the 2P line.
    std::snprintf(line, sizeof line, "= [ %02X ]", 0x60 + row);
    text = Replaced(text, line, "= [ 0 ]");
  }
  Write(text);
  SaveFolderAvailable();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(ExtOptionLoadFrom(path_.c_str()));
  const std::string err = testing::internal::GetCapturedStderr();
  // One line per rejected key, so several bad values each get their own line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), KEY_ROW_INPUT_BORDER) << err;
  EXPECT_EQ(err.find("also the key"), std::string::npos) << err;
  // The letters these rows fall back to, one per row; they are all different, so the fallback
  // never creates a key bound twice.
  const int32_t shipped2P[KEY_ROW_INPUT_BORDER] = {'I', 'K', 'J', 'L', 'Q', 'W', 'D', 'R', 'F', 'E', 'P'};
  for (int row = 0; row < KEY_ROW_INPUT_BORDER; ++row) {
    EXPECT_EQ(KeyTable[row][1], shipped2P[row]) << row;
    EXPECT_EQ(ShippedKey(row, 1), shipped2P[row]) << row;
    // ShippedKey for 1P equals the default table, which still holds 1P's values here because the
    // file kept them.
    EXPECT_EQ(ShippedKey(row, 0), KeyTable[row][0]) << row;  // 1P's are the defaults
  }
  EXPECT_NE(err.find("GUARD (2P) \"0\" is not a key code (hexadecimal 01..FE); hexadecimal 46 is used"),
            std::string::npos)
      << err;
  // A row or device outside the key rows gives 0.
  EXPECT_EQ(ShippedKey(KEY_ROW_INPUT_BORDER, 0), 0);
  EXPECT_EQ(ShippedKey(0, 2), 0);
}

// The text the game writes reads back as the table it came from.
TEST_F(ExtOptionTest, TheWrittenTextReadsBack) {
  Write(WholeFile());
  ExtOptionSetDefaults();
  ASSERT_TRUE(ExtOptionLoadFrom(path_.c_str()));
  // Each 2P key written as 0x60 + row reads back unchanged.
  for (int row = 0; row < KEY_ROW_INPUT_BORDER; ++row) EXPECT_EQ(KeyTable[row][1], 0x60 + row) << row;
  EXPECT_EQ(KeyTable[KEY_ROW_WA][0], 0x5A);
  EXPECT_EQ(KeyRowByName("GUARD"), KEY_ROW_GUARD);
  EXPECT_EQ(KeyRowByName("InputBorder"), KEY_ROW_INPUT_BORDER);
  // An unknown name gives -1.
  EXPECT_EQ(KeyRowByName("JUMP"), -1);
}

TEST_F(ExtOptionTest, DebugOptionDefaultsAndTheOptionalReader) {
  // Fills every byte with 0x5A, so any field DebugOptionInit does not set shows up as wrong.
  std::memset(&DebugOption, 0x5A, sizeof DebugOption);
  DebugOptionInit();
  EXPECT_EQ(DebugOption.hitBoxDisplay, 0);
  EXPECT_EQ(DebugOption.systemOpen, 0);
  EXPECT_EQ(DebugOption.autoHyper, 0);
  EXPECT_EQ(DebugOption.autoShield, 0);
  EXPECT_EQ(DebugOption.SnapFrameCount, 1);
  for (int32_t t : DebugOption.netErrorTiming) EXPECT_EQ(t, -1);

  // Lines name each option in the file's own spelling, using on/off flags and bracketed numbers;
  // the timing line holds three values.
  Write("当り判定表示\t\t= [ on ]\n自動ハイパー値上昇\t= [ off ]\n自動シールド値回復\t= [ on ]\n"
        "通信エラータイミング\t= [ 10 ][ 20 ][ 30 ]\n連続スナップフレーム数\t= [ 3 ]\nシステム開放\t\t= [ on ]\n");
  ASSERT_TRUE(DebugOptionLoadFrom(path_.c_str()));
  EXPECT_EQ(DebugOption.hitBoxDisplay, 1);
  // off reads as 0, on as 1.
  EXPECT_EQ(DebugOption.autoHyper, 0);
  EXPECT_EQ(DebugOption.autoShield, 1);
  EXPECT_EQ(DebugOption.netErrorTiming[2], 30);
  EXPECT_EQ(DebugOption.SnapFrameCount, 3);
  EXPECT_EQ(DebugOption.systemOpen, 1);
}

}  // namespace
