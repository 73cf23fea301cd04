// Virtual-key table and key state.
#include "platform/keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Checks the key table that converts numeric key codes to SDL scancodes and back, and the
// key-state query built on it. Each table pair is tested in both directions, so an entry missing
// on one side fails one expectation. Unknown input on either side must give zero. The state test
// clears the overrides at its start and end, so it neither depends on nor leaves any pressed key.
TEST(VirtualKeyTable, RoundTripsEveryKeyGroup) {
  struct Case {
    int vk;
    SDL_Scancode scancode;
  };
  const Case cases[] = {
      {0x41, SDL_SCANCODE_A},           {0x5A, SDL_SCANCODE_Z},
      {0x46, SDL_SCANCODE_F},           {0x30, SDL_SCANCODE_0},
      {0x39, SDL_SCANCODE_9},           {0x70, SDL_SCANCODE_F1},
      {0x7B, SDL_SCANCODE_F12},         {0x25, SDL_SCANCODE_LEFT},
      {0x26, SDL_SCANCODE_UP},          {0x27, SDL_SCANCODE_RIGHT},
      {0x28, SDL_SCANCODE_DOWN},        {0x1B, SDL_SCANCODE_ESCAPE},
      {0x0D, SDL_SCANCODE_RETURN},      {0x20, SDL_SCANCODE_SPACE},
      {0x09, SDL_SCANCODE_TAB},         {0x08, SDL_SCANCODE_BACKSPACE},
      {0x60, SDL_SCANCODE_KP_0},        {0x69, SDL_SCANCODE_KP_9},
      {0x6A, SDL_SCANCODE_KP_MULTIPLY}, {0x6B, SDL_SCANCODE_KP_PLUS},
      {0x6D, SDL_SCANCODE_KP_MINUS},    {0x6E, SDL_SCANCODE_KP_PERIOD},
      {0x6F, SDL_SCANCODE_KP_DIVIDE},   {0x2D, SDL_SCANCODE_INSERT},
      {0x2E, SDL_SCANCODE_DELETE},      {0x24, SDL_SCANCODE_HOME},
      {0x23, SDL_SCANCODE_END},         {0x21, SDL_SCANCODE_PAGEUP},
      {0x22, SDL_SCANCODE_PAGEDOWN},    {0xBA, SDL_SCANCODE_SEMICOLON},
      {0xBB, SDL_SCANCODE_EQUALS},      {0xBC, SDL_SCANCODE_COMMA},
      {0xBD, SDL_SCANCODE_MINUS},       {0xBE, SDL_SCANCODE_PERIOD},
      {0xBF, SDL_SCANCODE_SLASH},       {0xC0, SDL_SCANCODE_GRAVE},
      {0xDB, SDL_SCANCODE_LEFTBRACKET}, {0xDC, SDL_SCANCODE_BACKSLASH},
      {0xDD, SDL_SCANCODE_RIGHTBRACKET}, {0xDE, SDL_SCANCODE_APOSTROPHE},
  };
  for (const Case& c : cases) {
    // Each pair is checked both ways; a code that maps to a scancode must map back to the same
    // code.
    EXPECT_EQ(platform::VirtualKeyToScancode(c.vk), c.scancode) << "vk " << c.vk;
    EXPECT_EQ(platform::ScancodeToVirtualKey(c.scancode), c.vk) << "scancode " << c.scancode;
  }
  // Every letter and digit follows its ASCII code.
  for (int i = 0; i < 26; ++i) {
    // 'A'+i runs 0x41 to 0x5A, matching SDL_SCANCODE_A+i because SDL's letter scancodes are
    // contiguous; for example, i=25 gives 'Z'.
    EXPECT_EQ(platform::VirtualKeyToScancode('A' + i), SDL_SCANCODE_A + i);
  }
  // Starts at 1 because SDL puts SDL_SCANCODE_0 after 9, so '1'..'9' map to SDL_SCANCODE_1+(i-1);
  // '0' is covered by the table.
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(platform::VirtualKeyToScancode('0' + i), SDL_SCANCODE_1 + (i - 1));
  }
}

TEST(VirtualKeyTable, ModifiersMapToGenericAndSidedCodes) {
  struct Case {
    SDL_Scancode scancode;
    int generic, sided;
  };
  const Case cases[] = {
      {SDL_SCANCODE_LSHIFT, 0x10, 0xA0}, {SDL_SCANCODE_RSHIFT, 0x10, 0xA1},
      {SDL_SCANCODE_LCTRL, 0x11, 0xA2},  {SDL_SCANCODE_RCTRL, 0x11, 0xA3},
      {SDL_SCANCODE_LALT, 0x12, 0xA4},   {SDL_SCANCODE_RALT, 0x12, 0xA5},
  };
  for (const Case& c : cases) {
    // Both sides collapse to one generic code going toward codes, while the sided code maps back
    // to its exact side.
    EXPECT_EQ(platform::ScancodeToVirtualKey(c.scancode), c.generic) << c.scancode;
    EXPECT_EQ(platform::VirtualKeyToScancode(c.sided), c.scancode) << c.sided;
  }
  // A generic code resolves to the left scancode, so 0x10 gives LSHIFT, never RSHIFT.
  EXPECT_EQ(platform::VirtualKeyToScancode(0x10), SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(platform::VirtualKeyToScancode(0x11), SDL_SCANCODE_LCTRL);
  EXPECT_EQ(platform::VirtualKeyToScancode(0x12), SDL_SCANCODE_LALT);
  // Keypad enter shares 0x0D, which maps back to RETURN, so this pair deliberately does not
  // round-trip.
  EXPECT_EQ(platform::ScancodeToVirtualKey(SDL_SCANCODE_KP_ENTER), 0x0D);
  EXPECT_EQ(platform::VirtualKeyToScancode(0x0D), SDL_SCANCODE_RETURN);
}

TEST(VirtualKeyTable, UnknownCodesGiveZero) {
  // The values cover zero, negative, just past 0xFF, and 0x10041, whose low byte 0x41 is a known
  // code, so the lookup must not keep only the low byte.
  for (int vk : {0, 0x07, 0xFF, 0x100, -1, 0x10041}) {
    EXPECT_EQ(platform::VirtualKeyToScancode(vk), SDL_SCANCODE_UNKNOWN) << vk;
    EXPECT_EQ(platform::IsVirtualKeyDown(vk), 0) << vk;
  }
  EXPECT_EQ(platform::ScancodeToVirtualKey(SDL_SCANCODE_UNKNOWN), 0);
  // F24 is a real scancode with no entry; 100000 is past every scancode.
  EXPECT_EQ(platform::ScancodeToVirtualKey(SDL_SCANCODE_F24), 0);
  EXPECT_EQ(platform::ScancodeToVirtualKey(100000), 0);
}

TEST(VirtualKeyState, NothingHeldWithoutWindowOverridesPressAndRelease) {
  platform::ClearVirtualKeyOverrides();
  // ASSERT stops at the first held key, since the later checks assume a clean start.
  for (int vk = 0; vk < 256; ++vk) ASSERT_EQ(platform::IsVirtualKeyDown(vk), 0) << vk;

  platform::SetVirtualKeyOverride(0x46, 1);
  // An override counts even for a code not among the table cases above.
  platform::SetVirtualKeyOverride(0x01, 1);
  EXPECT_EQ(platform::IsVirtualKeyDown(0x46), 1);
  EXPECT_EQ(platform::IsVirtualKeyDown(0x01), 1);
  EXPECT_EQ(platform::IsVirtualKeyDown(0x47), 0);
  platform::SetVirtualKeyOverride(0x46, 0);
  EXPECT_EQ(platform::IsVirtualKeyDown(0x46), 0);
  // 0x300 is outside the 0 to 255 range scanned above.
  platform::SetVirtualKeyOverride(0x300, 1);  // out of range: ignored
  // This also drops the 0x01 override set earlier.
  platform::ClearVirtualKeyOverrides();
  EXPECT_EQ(platform::IsVirtualKeyDown(0x01), 0);
}

}  // namespace
