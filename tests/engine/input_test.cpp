// Input service: controllers through SDL virtual joysticks, keyboard flags,
// mouse flags and the text buffer.
#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "platform/window.h"

namespace {

using kiva::JoystickState;

// Compares every byte of the struct, padding included, with a zeroed copy, so a zero result needs
// the service to have overwritten all of the 0xAB fill that ReadPad puts in first.
bool IsAllZero(const JoystickState& s) {
  JoystickState zero;
  std::memset(&zero, 0, sizeof zero);
  return std::memcmp(&s, &zero, sizeof s) == 0;
}

// The 0xAB fill before the call makes any field that GetJoystickState leaves untouched show up as
// a wrong value, instead of passing by chance on a zero. The call's return value is stored only
// when the caller passes a pointer for it.
JoystickState ReadPad(int index, int* result = nullptr) {
  JoystickState s;
  std::memset(&s, 0xAB, sizeof s);
  const int r = kiva::GetJoystickState(index, &s);
  if (result) *result = r;
  return s;
}

// The expected values follow (raw - centre) * 65535 / half, truncated toward zero. For example,
// raw 0 on 0..65535 gives -32767 * 65535 / 32768 = -65533.00003, which becomes -65533.
TEST(JoystickAxisMath, CentreAndScaleTruncateTowardZero) {
  struct Case {
    int32_t min, max, raw, expected;
  };
  const Case cases[] = {
      // A device reporting 0..65535: centre 32767, half range 32768.
      {0, 65535, 0, -65533},
      {0, 65535, 65535, 65535},
      {0, 65535, 32767, 0},
      {0, 65535, 32768, 1},  // 65535 / 32768 truncates to 1
      // SDL's range: centre 0, half range 32767.
      {-32768, 32767, -32768, -65537},
      {-32768, 32767, 32767, 65535},
      {-32768, 32767, 0, 0},
      {-32768, 32767, -1, -2},  // -65535 / 32767 = -2.00006 -> -2
  };
  // Each case gets its centre and half range from its own min and max before the raw value is
  // scaled, so the two ranges never share state.
  for (const Case& c : cases) {
    int32_t centre = 0;
    int32_t half = 0;
    kiva::ComputeAxisCentre(c.min, c.max, &centre, &half);
    EXPECT_EQ(kiva::ScaleJoystickAxis(c.raw, centre, half), c.expected)
        << "range " << c.min << ".." << c.max << " raw " << c.raw;
  }
  // The centre is the midpoint truncated toward zero, so (-32768 + 32767) / 2 gives 0 rather than
  // -1. The half range is max minus centre.
  int32_t centre = 0;
  int32_t half = 0;
  kiva::ComputeAxisCentre(0, 65535, &centre, &half);
  EXPECT_EQ(centre, 32767);
  EXPECT_EQ(half, 32768);
  kiva::ComputeAxisCentre(-32768, 32767, &centre, &half);
  EXPECT_EQ(centre, 0);
  EXPECT_EQ(half, 32767);
  // An axis without range never divides.
  EXPECT_EQ(kiva::ScaleJoystickAxis(1000, 0, 0), 0);
}

// Each test attaches its virtual pads, then starts the service.
class InputServiceTest : public ::testing::Test {
 protected:
  // The joystick subsystem must be up before any virtual pad can be attached. Key overrides are
  // cleared so that no key held in an earlier test shows up in this one.
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    platform::ClearVirtualKeyOverrides();
  }
  // The window is reactivated first, so a test that deactivated it leaves nothing behind for the
  // next test. The service is destroyed only if Start succeeded, then the pads are detached, and
  // the subsystem is quit last.
  void TearDown() override {
    kiva::EngineWndProc(platform::WM_ACTIVATEAPP, 1, 0);
    if (started_) kiva::DestroyDirectInput();
    for (int id : pads_) platform::DetachVirtualJoystick(id);
    platform::ClearVirtualKeyOverrides();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  // The id is recorded even when attaching fails the expectation, so TearDown detaches every pad a
  // test created, even if the test stops early.
  int Attach(int axes, int buttons, int hats) {
    const int id = platform::AttachVirtualJoystick(axes, buttons, hats);
    EXPECT_GE(id, 0) << SDL_GetError();
    pads_.push_back(id);
    return id;
  }
  // The id is erased from pads_ so that TearDown does not detach the same pad a second time.
  void Detach(int id) {
    EXPECT_EQ(platform::DetachVirtualJoystick(id), 1);
    std::erase(pads_, id);
  }
  // started_ is set only after InitializeDirectInput returns 1, so TearDown calls
  // DestroyDirectInput only for a service that really started.
  void Start() {
    ASSERT_EQ(kiva::InitializeDirectInput(), 1);
    started_ = true;
  }

  std::vector<int> pads_;
  bool started_ = false;
};

// Only axes 0 and 1 (x and y) are centred and scaled. Axes 2, 3 and 5 pass through raw to z, rx
// and rz, and axes 6 and 7 go raw to the two sliders. Axis 4 is never set, so ry reads 0, and vx
// and frz come from no axis at all.
TEST_F(InputServiceTest, AxesAreCentredAndScaledOthersPassRaw) {
  const int pad = Attach(8, 0, 0);
  Start();
  ASSERT_EQ(kiva::GetJoystickCount(), 1);

  struct Case {
    int16_t x, y;
    int32_t ex, ey;
  };
  const Case cases[] = {
      {-32768, 32767, -65537, 65535},
      {32767, -32768, 65535, -65537},
      {0, 0, 0, 0},
  };
  // Values set on the virtual pad reach GetJoystickState only through UpdateInput, so every case
  // sets all axes and then updates before reading.
  for (const Case& c : cases) {
    platform::SetVirtualAxis(pad, 0, c.x);
    platform::SetVirtualAxis(pad, 1, c.y);
    platform::SetVirtualAxis(pad, 2, 1234);
    platform::SetVirtualAxis(pad, 3, -5);
    platform::SetVirtualAxis(pad, 5, 77);
    platform::SetVirtualAxis(pad, 6, -32768);
    platform::SetVirtualAxis(pad, 7, 32767);
    kiva::UpdateInput();
    int r = 0;
    const JoystickState s = ReadPad(0, &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(s.x, c.ex) << "raw x " << c.x;
    EXPECT_EQ(s.y, c.ey) << "raw y " << c.y;
    EXPECT_EQ(s.z, 1234);
    EXPECT_EQ(s.rx, -5);
    EXPECT_EQ(s.ry, 0);
    EXPECT_EQ(s.rz, 77);
    EXPECT_EQ(s.slider[0], -32768);
    EXPECT_EQ(s.slider[1], 32767);
    EXPECT_EQ(s.vx, 0);
    EXPECT_EQ(s.frz, 0);
  }
}

// Hats are set in hundredths of a degree and read back in whole degrees, so 13500 reads 135. A hat
// that is absent or untouched reads -1.
TEST_F(InputServiceTest, HatsReadWholeDegreesOrMinusOne) {
  const int pad = Attach(2, 0, 2);
  Start();
  const uint32_t directions[] = {0, 4500, 9000, 13500, 18000, 22500, 27000, 31500};
  for (uint32_t d : directions) {
    platform::SetVirtualHat(pad, 0, d);
    kiva::UpdateInput();
    const JoystickState s = ReadPad(0);
    EXPECT_EQ(s.pov[0], static_cast<int32_t>(d / 100));
    EXPECT_EQ(s.pov[1], -1);  // second hat untouched
    EXPECT_EQ(s.pov[2], -1);  // the device has no third or fourth hat
    EXPECT_EQ(s.pov[3], -1);
  }
  // A centred hat reads -1 rather than any angle.
  platform::SetVirtualHat(pad, 0, platform::kHatCentred);
  kiva::UpdateInput();
  EXPECT_EQ(ReadPad(0).pov[0], -1);
}

// A pressed button reads 1 in the range 0-7 and 128 in the range 8-15. A released button reads 0
// in both ranges.
TEST_F(InputServiceTest, ButtonsZeroToSevenReadOneEightToFifteenRead128) {
  const int pad = Attach(2, 16, 0);
  Start();
  for (int b = 0; b < 16; ++b) platform::SetVirtualButton(pad, b, 1);
  kiva::UpdateInput();
  JoystickState s = ReadPad(0);
  for (int b = 0; b < 8; ++b) EXPECT_EQ(s.button[b], 1) << "button " << b;
  for (int b = 8; b < 16; ++b) EXPECT_EQ(s.button[b], 128) << "button " << b;

  // One button is released in each half, and their neighbours 2 and 13 are checked to stay
  // pressed.
  platform::SetVirtualButton(pad, 3, 0);
  platform::SetVirtualButton(pad, 12, 0);
  kiva::UpdateInput();
  s = ReadPad(0);
  EXPECT_EQ(s.button[3], 0);
  EXPECT_EQ(s.button[12], 0);
  EXPECT_EQ(s.button[2], 1);
  EXPECT_EQ(s.button[13], 128);
}

// Slot 1 lies just past the only pad, and slot 15 is far from it. Both return 0 and overwrite
// every byte of ReadPad's fill with zeros.
TEST_F(InputServiceTest, EmptySlotReturnsZeroAndZeros) {
  Attach(2, 4, 1);
  Start();
  kiva::UpdateInput();
  for (int slot : {1, 15}) {
    int r = -1;
    const JoystickState s = ReadPad(slot, &r);
    EXPECT_EQ(r, 0) << "slot " << slot;
    EXPECT_TRUE(IsAllZero(s)) << "slot " << slot;
  }
}

TEST_F(InputServiceTest, NoControllersMeansNoSlots) {
  Start();
  kiva::UpdateInput();
  EXPECT_EQ(kiva::GetJoystickCount(), 0);
  int r = -1;
  EXPECT_TRUE(IsAllZero(ReadPad(0, &r)));
  EXPECT_EQ(r, 0);
}

// Slots keep their indices when a pad goes away. Slot 0 reads zeros after the first pad is
// detached, while slot 1 still reads the second pad, and nothing from the first pad (x 65535,
// button 0) leaks into it. A hat set to 18000 reads 180.
TEST_F(InputServiceTest, DetachedFirstPadDoesNotDisturbSecond) {
  const int first = Attach(2, 8, 1);
  const int second = Attach(2, 8, 1);
  Start();
  ASSERT_EQ(kiva::GetJoystickCount(), 2);
  platform::SetVirtualAxis(first, 0, 32767);
  platform::SetVirtualButton(first, 0, 1);
  platform::SetVirtualAxis(second, 1, -32768);
  platform::SetVirtualButton(second, 5, 1);
  platform::SetVirtualHat(second, 0, 18000);
  kiva::UpdateInput();
  EXPECT_EQ(ReadPad(0).x, 65535);
  EXPECT_EQ(ReadPad(1).y, -65537);

  Detach(first);
  kiva::UpdateInput();
  EXPECT_TRUE(IsAllZero(ReadPad(0)));  // unreadable: zeros this update
  int r = 0;
  const JoystickState s = ReadPad(1, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, -65537);
  EXPECT_EQ(s.button[5], 1);
  EXPECT_EQ(s.button[0], 0);
  EXPECT_EQ(s.pov[0], 180);
}

// A pad with no axis 0 or 1 reads 0 for the missing axis instead of a scaled value. The one-axis
// pad still scales its x: -32768 becomes -65537.
TEST_F(InputServiceTest, PadWithoutXOrYAxisReadsZero) {
  const int noAxes = Attach(0, 4, 0);
  const int oneAxis = Attach(1, 4, 0);
  Start();
  platform::SetVirtualButton(noAxes, 1, 1);
  platform::SetVirtualAxis(oneAxis, 0, -32768);
  kiva::UpdateInput();
  const JoystickState a = ReadPad(0);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.button[1], 1);
  const JoystickState b = ReadPad(1);
  EXPECT_EQ(b.x, -65537);
  EXPECT_EQ(b.y, 0);
}

// started_ is cleared by hand so that TearDown does not call DestroyDirectInput a second time.
TEST_F(InputServiceTest, DestroyEmptiesEverySlot) {
  const int pad = Attach(2, 2, 0);
  Start();
  platform::SetVirtualButton(pad, 0, 1);
  kiva::UpdateInput();
  EXPECT_EQ(ReadPad(0).button[0], 1);
  kiva::DestroyDirectInput();
  started_ = false;
  int r = -1;
  EXPECT_TRUE(IsAllZero(ReadPad(0, &r)));
  EXPECT_EQ(r, 0);
  EXPECT_EQ(kiva::GetJoystickCount(), 0);
}

// GetKeyStates holds 256 entries indexed by virtual-key code. Each entry is 1 while that key is
// held.
TEST_F(InputServiceTest, KeyboardFlagsAndEventsFollowKeyState) {
  Start();
  kiva::UpdateInput();
  for (int vk = 0; vk < 256; ++vk) ASSERT_EQ(kiva::GetKeyStates()[vk], 0) << vk;

  // Z is pressed before the up arrow, yet the events come out in ascending key-code order (0x26
  // before 0x5A). Their sequence numbers rise by one per event, and a press carries data 0x80.
  platform::SetVirtualKeyOverride(0x5A, 1);  // Z
  platform::SetVirtualKeyOverride(0x26, 1);  // up arrow
  kiva::UpdateInput();
  EXPECT_EQ(kiva::GetKeyStates()[0x5A], 1);
  EXPECT_EQ(kiva::GetKeyStates()[0x26], 1);
  EXPECT_EQ(kiva::GetKeyStates()[0x58], 0);
  int count = 0;
  const kiva::KeyboardEvent* events = kiva::GetKeyboardEvents(&count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(events[0].offset, 0x26u);
  EXPECT_EQ(events[0].data, 0x80u);
  EXPECT_EQ(events[1].offset, 0x5Au);
  EXPECT_EQ(events[1].sequence, events[0].sequence + 1);

  // A release produces one event with data 0, and only the key that changed is reported.
  platform::SetVirtualKeyOverride(0x5A, 0);
  kiva::UpdateInput();
  EXPECT_EQ(kiva::GetKeyStates()[0x5A], 0);
  events = kiva::GetKeyboardEvents(&count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(events[0].offset, 0x5Au);
  EXPECT_EQ(events[0].data, 0u);

  // An update with no key changes yields zero events, so the event list covers only the latest
  // update.
  kiva::UpdateInput();
  kiva::GetKeyboardEvents(&count);
  EXPECT_EQ(count, 0);
}

// While another application is active, controllers and the keyboard read
// as all zeros (their reads fail), and read again once the window is back.
TEST_F(InputServiceTest, NothingReadsWhileAnotherApplicationIsActive) {
  const int pad = Attach(2, 8, 1);
  Start();
  platform::SetVirtualAxis(pad, 0, 32767);
  platform::SetVirtualButton(pad, 2, 1);
  platform::SetVirtualHat(pad, 0, 9000);
  platform::SetVirtualKeyOverride(0x5A, 1);  // Z
  kiva::UpdateInput();
  ASSERT_EQ(ReadPad(0).button[2], 1);
  ASSERT_EQ(kiva::GetKeyStates()[0x5A], 1);

  // A wParam of 0 means another application is active. The pad's slot keeps its device, so r stays
  // 1, but the state reads as all zeros.
  kiva::EngineWndProc(platform::WM_ACTIVATEAPP, 0, 0);
  kiva::UpdateInput();
  int r = -1;
  EXPECT_TRUE(IsAllZero(ReadPad(0, &r)));
  EXPECT_EQ(r, 1);  // the slot still holds its device
  EXPECT_EQ(kiva::GetKeyStates()[0x5A], 0);

  // After reactivation the same values read again without being set a second time, because the
  // virtual pad kept them.
  kiva::EngineWndProc(platform::WM_ACTIVATEAPP, 1, 0);
  kiva::UpdateInput();
  const JoystickState s = ReadPad(0);
  EXPECT_EQ(s.x, 65535);
  EXPECT_EQ(s.button[2], 1);
  EXPECT_EQ(s.pov[0], 90);
  EXPECT_EQ(kiva::GetKeyStates()[0x5A], 1);
}

// Wheel amounts added between updates are summed: 120 + (-360) = -240. The right mouse button
// comes from key override 0x02, yet keyboard entry 0x02 stays 0.
TEST_F(InputServiceTest, MouseWheelTotalsAndDoubleClicksLastOneUpdate) {
  Start();
  kiva::AddMouseWheel(120);
  kiva::AddMouseWheel(-360);
  kiva::SetLeftDoubleClick();
  kiva::SetMiddleDoubleClick();
  platform::SetVirtualKeyOverride(0x02, 1);  // right button
  kiva::UpdateInput();
  kiva::MouseState m;
  kiva::GetMouseState(&m);
  EXPECT_EQ(m.wheel, -240);
  EXPECT_EQ(m.leftDouble, 1);
  EXPECT_EQ(m.rightDouble, 0);
  EXPECT_EQ(m.middleDouble, 1);
  EXPECT_EQ(m.left, 0);
  EXPECT_EQ(m.right, 1);
  EXPECT_EQ(kiva::GetKeyStates()[0x02], 0);  // mouse buttons are not keyboard keys

  // After an update with no new input the double-click flags drop back to 0, while the wheel still
  // reads -240.
  kiva::UpdateInput();
  kiva::GetMouseState(&m);
  EXPECT_EQ(m.leftDouble, 0);
  EXPECT_EQ(m.middleDouble, 0);
  EXPECT_EQ(m.wheel, -240);
}

// ---- text input ----

class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override { kiva::InitializeTextInput(); }
  void TearDown() override { kiva::DestroyTextInput(); }
  // Each byte is passed as an unsigned char, so Shift JIS bytes at 0x80 or above arrive as
  // 0x80-0xFF rather than as negative values.
  static void Type(const std::string& bytes) {
    for (unsigned char c : bytes) kiva::TextInputChar(c);
  }
};

// A character typed with no context is dropped. Initializing starts from empty text, and after
// destroying the context GetInputText still returns the last text ("ab") while the new 'c' is
// ignored.
TEST_F(TextInputTest, IgnoredWithoutContext) {
  kiva::DestroyTextInput();
  kiva::TextInputChar('a');
  kiva::InitializeTextInput();
  EXPECT_STREQ(kiva::GetInputText(), "");
  kiva::DestroyTextInput();
  kiva::InitializeTextInput();
  Type("ab");
  kiva::DestroyTextInput();
  kiva::TextInputChar('c');
  EXPECT_STREQ(kiva::GetInputText(), "ab");
}

// Carriage return and escape are skipped, and of 0x1263 only the low byte 0x63 ('c') is kept.
TEST_F(TextInputTest, ReturnAndEscapeIgnoredLowByteKept) {
  Type("a\rb\x1b");
  kiva::TextInputChar(0x1263);  // only the low byte 0x63 'c'
  EXPECT_STREQ(kiva::GetInputText(), "abc");
}

TEST_F(TextInputTest, TextHoldsAtMost255Bytes) {
  Type(std::string(254, 'x'));
  Type("y");  // 255th byte fits
  Type("z");  // 256th is dropped
  const std::string text = kiva::GetInputText();
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.back(), 'y');
  // Backspace (8) frees one byte, so the next character fits again as the 255th byte.
  kiva::TextInputChar(8);
  Type("q");
  const std::string after = kiva::GetInputText();
  EXPECT_EQ(after.size(), 255u);
  EXPECT_EQ(after.back(), 'q');
}

TEST_F(TextInputTest, BackspaceRemovesWholeShiftJisCharacter) {
  // "Aあ" then "表" (0x95 0x5C: second byte is a backslash) then "B".
  Type("A\x82\xA0\x95\x5C" "B");
  // The first backspace removes the single-byte "B". The next one removes the pair 0x95 0x5C in
  // one step, not just the 0x5C.
  kiva::TextInputChar(8);
  EXPECT_STREQ(kiva::GetInputText(), "A\x82\xA0\x95\x5C");
  kiva::TextInputChar(8);
  EXPECT_STREQ(kiva::GetInputText(), "A\x82\xA0");
  kiva::TextInputChar(8);
  EXPECT_STREQ(kiva::GetInputText(), "A");
  Type("C");
  EXPECT_STREQ(kiva::GetInputText(), "AC");
}

TEST_F(TextInputTest, BackspaceOnLastCharacterEmptiesText) {
  Type("\x82\xA0");
  kiva::TextInputChar(8);
  EXPECT_STREQ(kiva::GetInputText(), "");
  // Backspace on empty text leaves it empty, and typing then starts at the first byte again.
  kiva::TextInputChar(8);  // on empty text: nothing
  EXPECT_STREQ(kiva::GetInputText(), "");
  Type("k");
  EXPECT_STREQ(kiva::GetInputText(), "k");
  kiva::TextInputChar(8);
  EXPECT_STREQ(kiva::GetInputText(), "");
}

TEST_F(TextInputTest, BackspaceAfterLoneLeadByteStaysInsideText) {
  // Backspace clears only a character's first byte, so "ABあ" minus two
  // characters leaves a stale trail byte: "A\0\0\xA0". A lone lead byte then
  // ends the text right before it; the walk must stop at the terminator.
  Type("AB\x82\xA0");
  kiva::TextInputChar(8);
  kiva::TextInputChar(8);
  // The lone lead byte lands at index 1 because the text now ends there, even though the stale
  // trail byte 0xA0 still sits two bytes further on.
  Type("\x82");  // "A\x82\0\xA0"
  EXPECT_STREQ(kiva::GetInputText(), "A\x82");
  kiva::TextInputChar(8);
  EXPECT_STREQ(kiva::GetInputText(), "A");
}

}  // namespace
