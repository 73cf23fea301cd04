// Kiva input service.
#include "engine/input/input.h"

#include <cstring>

#include "engine/app/app.h"
#include "platform/joystick.h"
#include "platform/keys.h"

namespace kiva {
namespace {

// polled is set for each opened device during initialisation, and the centre and half range come
// from EnumerateAxes and scale only X and Y.
struct JoystickSlot {
  platform::Joystick* device;
  JoystickState state;
  int32_t polled;
  int32_t forceFeedback;
  int32_t centreX, centreY;
  int32_t halfRangeX, halfRangeY;
};

constexpr int kKeyCount = 256;
constexpr int kTextRingSize = 4096;
// Text lives in the kTextWindow bytes that start at g_textStart in the ring; TextPos wraps offsets
// at kTextRingSize.
constexpr int kTextWindow = 256;

// The input object is SDL's joystick subsystem; the keyboard "device" is the
// event pump's key state.
bool g_inputObject = false;
// Until this is set, UpdateKeyboard reports every key as up.
bool g_keyboard = false;
JoystickSlot g_slots[kMaxJoysticks];
// The platform's device count is clamped to 0..kMaxJoysticks, and a negative (failed) count gives
// 0.
int g_maxJoysticks = 0;
int g_joystickCount = 0;

uint8_t g_keyState[kKeyCount];
KeyboardEvent g_keyEvents[kMaxKeyboardEvents];
// The events are rebuilt on every UpdateKeyboard, but g_keySequence keeps counting across updates
// and only ClearInputState resets it.
int g_keyEventCount = 0;
uint32_t g_keySequence = 0;

MouseState g_mouse;
// Set by the Set*DoubleClick calls between updates; the next UpdateMouse moves each flag into
// g_mouse and clears it, so a double click shows in exactly one state.
int g_pendingLeftDouble = 0;
int g_pendingRightDouble = 0;
int g_pendingMiddleDouble = 0;

char g_textRing[kTextRingSize];
int g_textStart = 0;
bool g_textContext = false;
char g_textOut[kTextWindow];

int TextPos(int offset) { return (g_textStart + offset) % kTextRingSize; }


// Slots are zeroed without closing any device.
void ClearInputState() {
  std::memset(g_slots, 0, sizeof g_slots);
  g_maxJoysticks = 0;
  g_joystickCount = 0;
  std::memset(g_keyState, 0, sizeof g_keyState);
  std::memset(g_keyEvents, 0, sizeof g_keyEvents);
  g_keyEventCount = 0;
  g_keySequence = 0;
  std::memset(&g_mouse, 0, sizeof g_mouse);
  g_pendingLeftDouble = g_pendingRightDouble = g_pendingMiddleDouble = 0;
}

// The slot is zeroed after closing, so a null device marks it empty for UpdateJoysticks,
// GetJoystickState and DestroyDirectInput.
void ReleaseSlot(int i) {
  platform::CloseJoystick(g_slots[i].device);
  std::memset(&g_slots[i], 0, sizeof g_slots[i]);
}

// These five codes are never reported as keys; UpdateMouse reads 0x01, 0x02 and 0x04 itself.
bool IsMouseButtonCode(int vk) { return vk == 0x01 || vk == 0x02 || vk == 0x04 || vk == 0x05 || vk == 0x06; }

void InitializeKeyboard() {
  LogPrintf("  ■ Initialize Keyboard Device\n");
  g_keyboard = true;
  LogPrintf("      Create Keyboard Device\n");
  LogPrintf("      Set DataFormat\n");
  LogPrintf("      Set SetCooperativeLevel\n");
  LogPrintf("      Set Property\n");
  LogPrintf("      %dキー\n", platform::GetKeyboardKeyCount());
}

// Logs the axes of slot i and takes the centre and half range of X and Y.
// Returns false when an axis range cannot be read (the slot is emptied).
bool EnumerateAxes(int i) {
  // Names cover the first kJoystickReadAxes axes; any later axis is logged with one fixed text.
  static const char* const kAxisNames[platform::kJoystickReadAxes] = {
      "          Ｘ軸                 ",
      "          Ｙ軸                 ",
      "          Ｚ軸               　",
      "          Ｘ軸を中心とする回転 ",
      "          Ｙ軸を中心とする回転 ",
      "          Ｚ軸を中心とする回転 ",
      "          スライダ軸           ",
      "          スライダ軸           ",
  };
  JoystickSlot& slot = g_slots[i];
  const int axes = platform::GetJoystickAxisCount(slot.device);
  for (int a = 0; a < axes; ++a) {
    int32_t min = 0;
    int32_t max = 0;
    // A failed range empties the slot, but g_joystickCount keeps counting it, so that index then
    // reads as all zeros and GetJoystickState returns 0 for it.
    if (!platform::GetJoystickAxisRange(slot.device, a, &min, &max)) {
      LogPrintf("軸データ取得に失敗\n");
      ReleaseSlot(i);
      return false;
    }
    LogPrintf("%s", a < platform::kJoystickReadAxes ? kAxisNames[a] : "          確定できない");
    // Only axes 0 and 1 get a centre and half range; the others are passed on raw.
    if (a == 0) {
      ComputeAxisCentre(min, max, &slot.centreX, &slot.halfRangeX);
      LogPrintf("( %d ～ %d )", min, max);
    } else if (a == 1) {
      ComputeAxisCentre(min, max, &slot.centreY, &slot.halfRangeY);
      LogPrintf("( %d ～ %d )", min, max);
    }
    LogPrintf("\n");
  }
  return true;
}

void InitializeJoysticks() {
  const int available = platform::GetJoystickDeviceCount();
  g_maxJoysticks = available < 0 ? 0 : (available > kMaxJoysticks ? kMaxJoysticks : available);
  LogPrintf("  ■ 使用可能な最大ジョイスティック数 [%d]\n", g_maxJoysticks);

  if (available < 0) {
    for (int i = 0; i < kMaxJoysticks; ++i) ReleaseSlot(i);
    g_joystickCount = 0;
    LogPrintf("  エラー : ジョイスティックデバイスの列挙に失敗\n");
    return;
  }
  // Opening stops at the first device that fails, so slot i always holds device i.
  for (int d = 0; d < available && g_joystickCount < g_maxJoysticks; ++d) {
    platform::Joystick* device = platform::OpenJoystick(d);
    if (device == nullptr) break;
    g_slots[g_joystickCount++].device = device;
  }

  LogPrintf("  ■ Enum JoystickDevice [%d]\n", g_joystickCount);
  LogPrintf("  ■ Initialize JoystickDevice\n");
  for (int i = 0; i < g_joystickCount; ++i) {
    LogPrintf("    * Device No [%d]\n", i);
    JoystickSlot& slot = g_slots[i];
    if (slot.device == nullptr) {
      LogPrintf("        エラー : デバイスの生成に失敗\n");
      continue;
    }
    // Every controller is brought up to date by UpdateJoysticks before it is read.
    slot.polled = 1;
    slot.forceFeedback = platform::JoystickHasForceFeedback(slot.device);
    LogPrintf("        %s\n", platform::GetJoystickName(slot.device));
    LogPrintf("        %d軸 %dボタン %dPov\n", platform::GetJoystickAxisCount(slot.device),
              platform::GetJoystickButtonCount(slot.device), platform::GetJoystickHatCount(slot.device));
    LogPrintf("        ForceFeedback   [%s]\n", slot.forceFeedback ? "YES" : "NO");
    LogPrintf("        Polling         [%s]\n", slot.polled ? "YES" : "NO");
    LogPrintf("        軸データ\n");
    // The result is ignored because a failing slot has already been emptied and is read as zeros
    // from then on.
    EnumerateAxes(i);
  }
}

// Controllers and the keyboard serve the foreground window only: while
// another application is active every read gives all zeros, so nothing held
// when the window lost the focus stays held.
bool ReadableNow() { return IsActive() != 0; }

void UpdateJoysticks() {
  const bool readable = ReadableNow();
  // The platform-wide poll runs at most once per update, just before the first polled slot is
  // read.
  bool pollDone = false;
  platform::JoystickReading raw;
  for (int i = 0; i < g_joystickCount; ++i) {
    JoystickSlot& slot = g_slots[i];
    if (slot.device == nullptr) {
      std::memset(&slot.state, 0, sizeof slot.state);
      continue;
    }
    if (slot.polled && !pollDone) {
      platform::UpdateJoysticks();
      pollDone = true;
    }
    // While inactive, or when the read fails, the state is zeroed.
    if (!readable || !platform::ReadJoystick(slot.device, &raw)) {
      std::memset(&slot.state, 0, sizeof slot.state);
      continue;
    }
    JoystickState& s = slot.state;
    std::memset(&s, 0, sizeof s);
    s.x = ScaleJoystickAxis(raw.axis[0], slot.centreX, slot.halfRangeX);
    s.y = ScaleJoystickAxis(raw.axis[1], slot.centreY, slot.halfRangeY);
    s.z = raw.axis[2];
    s.rx = raw.axis[3];
    s.ry = raw.axis[4];
    s.rz = raw.axis[5];
    s.slider[0] = raw.axis[6];
    s.slider[1] = raw.axis[7];
    for (int h = 0; h < 4; ++h) {
      const uint32_t v = raw.hat[h];
      // A hat whose low 16 bits are all ones reads as -1; any other value is divided by 100, so
      // 9000 gives 90.
      s.pov[h] = (v & 0xFFFFu) == 0xFFFFu ? -1 : static_cast<int32_t>(v / 100u);
    }
    // The first eight buttons take only bit 7 (0x80 gives 1), and the next eight are copied as
    // they are.
    for (int b = 0; b < 8; ++b) s.button[b] = (raw.button[b] >> 7) & 1;
    for (int b = 8; b < 16; ++b) s.button[b] = raw.button[b];
  }
}

void UpdateKeyboard() {
  // Events from the previous update are discarded here even when the keyboard cannot be read.
  g_keyEventCount = 0;
  if (!g_keyboard || !ReadableNow()) {
    std::memset(g_keyState, 0, sizeof g_keyState);
    return;
  }
  for (int vk = 0; vk < kKeyCount; ++vk) {
    const uint8_t down = !IsMouseButtonCode(vk) && platform::IsVirtualKeyDown(vk) ? 1 : 0;
    // Changes beyond kMaxKeyboardEvents are dropped while the state is still updated, so a dropped
    // change is never reported later.
    if (down != g_keyState[vk] && g_keyEventCount < kMaxKeyboardEvents) {
      // The second field is 0x80 for a press and 0 for a release.
      g_keyEvents[g_keyEventCount++] = {static_cast<uint32_t>(vk), down ? 0x80u : 0u, g_keySequence++};
    }
    g_keyState[vk] = down;
  }
}

void UpdateMouse() {
  g_mouse.left = platform::IsVirtualKeyDown(0x01);
  g_mouse.right = platform::IsVirtualKeyDown(0x02);
  g_mouse.middle = platform::IsVirtualKeyDown(0x04);
  g_mouse.leftDouble = g_pendingLeftDouble;
  g_mouse.rightDouble = g_pendingRightDouble;
  g_mouse.middleDouble = g_pendingMiddleDouble;
  g_pendingLeftDouble = g_pendingRightDouble = g_pendingMiddleDouble = 0;
  // The wheel is left as it is here; AddMouseWheel accumulates it and only ClearInputState zeroes
  // it.
  platform::GetMouseClientPosition(&g_mouse.x, &g_mouse.y);
}

void ClearText() {
  g_textStart = 0;
  // Only the first kTextWindow bytes are cleared, which is all the text reads after g_textStart is
  // reset to 0.
  std::memset(g_textRing, 0, kTextWindow);
}

void TextBackspace() {
  // Walk the text one character at a time to find where the last one starts.
  // A lead byte right before the terminator counts as one byte, so the walk
  // never steps over the end of the text.
  int pos = 0;
  int last = -1;
  // For example, with the bytes [L, x, 'a', 0] where L is a lead byte, pos goes 0 and then 2 and
  // last ends at 2, so only 'a' is removed.
  while (pos < kTextWindow && g_textRing[TextPos(pos)] != 0) {
    last = pos;
    const bool pair = IsShiftJisLeadByte(static_cast<uint8_t>(g_textRing[TextPos(pos)])) && pos + 1 < kTextWindow &&
                      g_textRing[TextPos(pos + 1)] != 0;
    pos += pair ? 2 : 1;
  }
  if (last < 0) return;
  // When only one character is left, ClearText wipes the whole window, including the second byte
  // of a pair.
  if (last == 0) {
    ClearText();
    return;
  }
  // Zeroing the character's first byte ends the text there; the trailing byte of a pair is left
  // after the terminator and is not read.
  g_textRing[TextPos(last)] = 0;
}

}  // namespace

void ComputeAxisCentre(int32_t min, int32_t max, int32_t* centre, int32_t* halfRange) {
  // The sum is taken in 64 bits so it cannot overflow; for example min 0 and max 65535 give centre
  // 32767 and half range 32768.
  const int32_t c = static_cast<int32_t>((static_cast<int64_t>(min) + max) / 2);
  *centre = c;
  *halfRange = static_cast<int32_t>(static_cast<int64_t>(max) - c);
}

int32_t ScaleJoystickAxis(int32_t raw, int32_t centre, int32_t halfRange) {
  if (halfRange == 0) return 0;
  // With centre 32767 and half range 32768, raw 65535 gives 65535 and raw 0 gives -65533. A zero
  // half range, as on a flat axis, gives 0.
  return static_cast<int32_t>((static_cast<int64_t>(raw) - centre) * 65535 / halfRange);
}

int InitializeDirectInput() {
  LogPrintf("\n============================================== Initialize DirectInput\n");
  ClearInputState();

  if (!platform::InitJoysticks()) {
    LogPrintf("  エラー : DirectInputオブジェクトの生成に失敗\n");
    LogPrintf("    [ DirectX8.1以降をインストールしてください。 ]\n");
    MsgBox(MB_ICONERROR, "Error", "DirectX8.1が正しくインストールされていない可能性があります");
    // On failure the keyboard is never set up, so UpdateKeyboard reports all keys as up, and no
    // joysticks are opened.
    return 0;
  }
  g_inputObject = true;
  LogPrintf("  ■ Create DirectInput Object\n");
  LogPrintf("  ■ Initialize DirectInput Object\n");

  InitializeKeyboard();
  InitializeJoysticks();
  return 1;
}

void DestroyDirectInput() {
  LogPrintf("\n============================================== Destroy DirectInput\n");
  // Every slot is scanned, not just g_joystickCount of them, and slots already emptied by a failed
  // axis read are skipped.
  for (int i = 0; i < kMaxJoysticks; ++i) {
    if (g_slots[i].device == nullptr) continue;
    ReleaseSlot(i);
    LogPrintf("  ■ Release Joystick Device [%d]\n", i);
  }
  g_joystickCount = 0;
  if (g_keyboard) {
    g_keyboard = false;
    LogPrintf("  ■ Release Keyboard Device\n");
  }
  if (g_inputObject) {
    g_inputObject = false;
    platform::ShutdownJoysticks();
    LogPrintf("  ■ Release DirectInput Object\n");
  }
}

void UpdateInput() {
  UpdateJoysticks();
  UpdateKeyboard();
  UpdateMouse();
}

// An out-of-range index gives zeros. An empty slot also copies zeros, and the return value tells
// whether a device is present.
int GetJoystickState(int index, JoystickState* out) {
  if (index < 0 || index >= kMaxJoysticks) {
    std::memset(out, 0, sizeof *out);
    return 0;
  }
  std::memcpy(out, &g_slots[index].state, sizeof *out);
  return g_slots[index].device != nullptr ? 1 : 0;
}

int GetJoystickCount() { return g_joystickCount; }

const uint8_t* GetKeyStates() { return g_keyState; }

// The array is overwritten by the next UpdateKeyboard.
const KeyboardEvent* GetKeyboardEvents(int* count) {
  if (count) *count = g_keyEventCount;
  return g_keyEvents;
}

void AddMouseWheel(int delta) { g_mouse.wheel += delta; }
void SetLeftDoubleClick() { g_pendingLeftDouble = 1; }
void SetRightDoubleClick() { g_pendingRightDouble = 1; }
void SetMiddleDoubleClick() { g_pendingMiddleDouble = 1; }

void GetMouseState(MouseState* out) { *out = g_mouse; }

void InitializeTextInput() {
  std::memset(g_textRing, 0, sizeof g_textRing);
  g_textStart = 0;
  // TextInputChar stores nothing until this has run.
  g_textContext = true;
}

void DestroyTextInput() { g_textContext = false; }

void TextInputChar(uint32_t code) {
  if (!g_textContext) return;
  if (code == 8) {
    TextBackspace();
    return;
  }
  if (code == 13 || code == 27) return;
  // The terminator must stay inside the window, so a text holds at most
  // kTextWindow - 1 bytes.
  for (int i = 0; i < kTextWindow - 1; ++i) {
    if (g_textRing[TextPos(i)] == 0) {
      g_textRing[TextPos(i)] = static_cast<char>(code & 0xFF);
      g_textRing[TextPos(i + 1)] = 0;
      return;
    }
  }
}

const char* GetInputText() {
  for (int i = 0; i < kTextWindow; ++i) g_textOut[i] = g_textRing[TextPos(i)];
  // The last byte is forced to 0, so the returned copy is always terminated.
  g_textOut[kTextWindow - 1] = 0;
  return g_textOut;
}

}  // namespace kiva
