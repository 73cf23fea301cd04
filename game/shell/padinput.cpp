#include "game/shell/padinput.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/app.h"
#include "game/shell/config.h"
#include "game/shell/gamemath.h"
#include "game/shell/savereport.h"
#include "platform/file.h"
#include "platform/keys.h"

int32_t KeyTable[KEY_ROW_COUNT][kLocalDeviceCount];
DebugOptionData DebugOption;

namespace {

constexpr PadInputBackend kEngineBackend = {
    &kiva::UpdateInput,
    &kiva::IsActive,
    &kiva::GetJoystickState,
    &platform::IsVirtualKeyDown,
};
PadInputBackend g_backend = kEngineBackend;

// Menu repeat counters of the four directions per menu slot.
int32_t g_repeatUp[2];
int32_t g_repeatDown[2];
int32_t g_repeatLeft[2];
int32_t g_repeatRight[2];

constexpr int32_t kDefaultKeys[KEY_ROW_INPUT_BORDER] = {
    0x26, 0x28, 0x25, 0x27,  // arrows: up, down, left, right
    0x5A, 0x58, 0x41, 0x56,  // Z, X, A, V
    0x53, 0x43, 0x54,        // S, C, T
};
constexpr int32_t kDefaultKeyDevice1 = 0x46;  // F

int32_t NextState(int32_t state, bool down) {
  if (down) return (state == BUTTON_STATE_UP || state == BUTTON_STATE_RELEASED) ? BUTTON_STATE_PRESSED : BUTTON_STATE_HELD;
  return (state == BUTTON_STATE_HELD || state == BUTTON_STATE_PRESSED) ? BUTTON_STATE_RELEASED : BUTTON_STATE_UP;
}

int32_t NextRepeatState(int32_t state, bool down, int32_t& counter) {
  if (!down) {
    counter = 0;
    return NextState(state, false);
  }
  const int32_t c = counter;
  ++counter;
  return (c == 0 || (c >= 20 && c % 5 == 0)) ? BUTTON_STATE_PRESSED : BUTTON_STATE_HELD;
}

void UpdateButtonsAndPause(ButtonWord w, ButtonStates* s) {
  s->dash = NextState(s->dash, (w & BUTTON_DASH) != 0);
  s->wa = NextState(s->wa, (w & BUTTON_WA) != 0);
  s->wb = NextState(s->wb, (w & BUTTON_WB) != 0);
  s->sp = NextState(s->sp, (w & BUTTON_SP) != 0);
  s->hyper = NextState(s->hyper, (w & BUTTON_HYPER) != 0);
  s->guard = NextState(s->guard, (w & BUTTON_GUARD) != 0);
  s->pause = NextState(s->pause, (w & BUTTON_PAUSE) != 0);
}

bool IsHeld(int32_t state) { return state == BUTTON_STATE_HELD || state == BUTTON_STATE_PRESSED; }

// The angle of a set of held directions (see ButtonWordToAngle).
float DirectionAngle(bool up, bool down, bool left, bool right) {
  if (up) {
    if (right) return kQuarterPi;
    if (left) return kThreeQuarterPi;
    return kHalfPi;
  }
  if (down) {
    if (right) return -kQuarterPi;
    if (left) return -kThreeQuarterPi;
    return -kHalfPi;
  }
  if (left) return kPi;
  if (right) return 0.0f;
  return kNoInputAngle;
}

bool IsVirtualKeyCode(unsigned int code) { return code >= 1 && code <= 254; }

}  // namespace

void SetPadInputBackend(const PadInputBackend* backend) { g_backend = backend ? *backend : kEngineBackend; }

void ReadController(int device, ButtonWord* out, bool dominantAxisOnly) {
  if (out == nullptr) return;
  *out = 0;
  // Only the two local devices have key bindings and a pad button map.
  if (device < 0 || device >= kLocalDeviceCount) return;
  // Wide enough that any threshold read from the bindings file can be negated.
  const int64_t border = KeyTable[KEY_ROW_INPUT_BORDER][device];
  g_backend.updateInput();
  if (!g_backend.isActive()) return;

  kiva::JoystickState js;
  if (!g_backend.getJoystickState(device, &js)) std::memset(&js, 0, sizeof js);
  int64_t x = js.x;
  int64_t y = js.y;
  if (dominantAxisOnly) {
    const int64_t ax = x < 0 ? -x : x;
    const int64_t ay = y < 0 ? -y : y;
    if (ax > ay) {
      y = 0;
    } else {
      x = 0;
    }
  }
  auto key = [device](int row) { return g_backend.isKeyDown(KeyTable[row][device]) != 0; };
  auto button = [&js, device](int k) {
    const int32_t index = ConfigData.padButton[device][k];
    return index >= 0 && index < kPadButtonCount && js.button[index] != 0;
  };

  ButtonWord w = 0;
  if (key(KEY_ROW_UP) || y <= -border) w |= BUTTON_UP;
  if (key(KEY_ROW_DOWN) || y >= border) w |= BUTTON_DOWN;
  if (key(KEY_ROW_LEFT) || x <= -border) w |= BUTTON_LEFT;
  if (key(KEY_ROW_RIGHT) || x >= border) w |= BUTTON_RIGHT;
  if (key(KEY_ROW_WA) || button(0)) w |= BUTTON_WA;
  if (key(KEY_ROW_WB) || button(1)) w |= BUTTON_WB;
  if (key(KEY_ROW_SP) || button(2)) w |= BUTTON_SP;
  if (key(KEY_ROW_DASH) || button(3)) w |= BUTTON_DASH;
  if (key(KEY_ROW_HYPER) || button(4)) w |= BUTTON_HYPER;
  if (key(KEY_ROW_GUARD) || button(5)) w |= BUTTON_GUARD;
  if (key(KEY_ROW_PAUSE) || button(6)) w |= BUTTON_PAUSE;
  *out = w;
}

void UpdateButtonStates(ButtonWord w, ButtonStates* s) {
  if (s == nullptr) return;
  s->right = NextState(s->right, (w & BUTTON_RIGHT) != 0);
  s->left = NextState(s->left, (w & BUTTON_LEFT) != 0);
  s->up = NextState(s->up, (w & BUTTON_UP) != 0);
  s->down = NextState(s->down, (w & BUTTON_DOWN) != 0);
  UpdateButtonsAndPause(w, s);
}

void UpdateMenuButtonStates(ButtonWord w, ButtonStates* s, int slot) {
  if (s == nullptr) return;
  if (slot < 0 || slot > 1) slot = 0;
  UpdateButtonsAndPause(w, s);
  s->up = NextRepeatState(s->up, (w & BUTTON_UP) != 0, g_repeatUp[slot]);
  s->down = NextRepeatState(s->down, (w & BUTTON_DOWN) != 0, g_repeatDown[slot]);
  s->left = NextRepeatState(s->left, (w & BUTTON_LEFT) != 0, g_repeatLeft[slot]);
  s->right = NextRepeatState(s->right, (w & BUTTON_RIGHT) != 0, g_repeatRight[slot]);
}

void ReadPadButtons(int device, uint16_t states[16]) {
  if (states == nullptr) return;
  g_backend.updateInput();
  if (!g_backend.isActive()) return;
  kiva::JoystickState js;
  if (!g_backend.getJoystickState(device, &js)) {
    for (int i = 0; i < 16; ++i) states[i] = 0;
    return;
  }
  for (int i = 0; i < 16; ++i) states[i] = static_cast<uint16_t>(NextState(states[i], js.button[i] != 0));
}

bool IsPadPresent(int device) {
  g_backend.updateInput();
  kiva::JoystickState js;
  return g_backend.getJoystickState(device, &js) != 0;
}

float ButtonWordToAngle(ButtonWord w) {
  return DirectionAngle((w & BUTTON_UP) != 0, (w & BUTTON_DOWN) != 0, (w & BUTTON_LEFT) != 0,
                        (w & BUTTON_RIGHT) != 0);
}

float GetInputAngle(const ButtonStates& s) {
  return DirectionAngle(IsHeld(s.up), IsHeld(s.down), IsHeld(s.left), IsHeld(s.right));
}

bool IsInputToward(const ButtonStates& s, float angle) {
  float input = GetInputAngle(s);
  if (input == kNoInputAngle) return false;
  const float d = TurnTowardDiff(input, angle, 0.0f);
  return GameAbs(d) < kHalfPi;
}

// ---------------------------------------------------------------- key bindings

void ExtOptionSetDefaults() {
  for (int row = 0; row < KEY_ROW_INPUT_BORDER; ++row) {
    KeyTable[row][0] = kDefaultKeys[row];
    KeyTable[row][1] = kDefaultKeyDevice1;
  }
  KeyTable[KEY_ROW_INPUT_BORDER][0] = kDefaultInputBorder;
  KeyTable[KEY_ROW_INPUT_BORDER][1] = kDefaultInputBorder;
}

namespace {

constexpr const char* kKeyLines[KEY_ROW_INPUT_BORDER] = {
    "UP\t= [ %x ]\n",   "DOWN\t= [ %x ]\n", "LEFT\t= [ %x ]\n", "RIGHT\t= [ %x ]\n",
    "WA\t= [ %x ]\n",   "WB\t= [ %x ]\n",   "SP\t= [ %x ]\n",   "DASH\t= [ %x ]\n",
    "GUARD\t= [ %x ]\n", "HYPER\t= [ %x ]\n", "PAUSE\t= [ %x ]\n",
};

constexpr const char* kKeyNames[KEY_ROW_INPUT_BORDER] = {"UP", "DOWN", "LEFT", "RIGHT", "WA",   "WB",
                                                         "SP", "DASH", "GUARD", "HYPER", "PAUSE"};
constexpr const char* kDeviceNames[kLocalDeviceCount] = {"1P", "2P"};

// The pad's axes reach -65535..65535: a threshold outside 1..65535 leaves the
// pad's directions never or always pushed.
constexpr int32_t kInputBorderMax = 65535;

std::string Hex(unsigned int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

// The format strings are fixed tables above; the scan itself is the format's
// own matching (a blank matches any run of white space).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void ScanKeys(const char* path, std::FILE* f, int device) {
  for (int row = 0; row < KEY_ROW_INPUT_BORDER; ++row) {
    unsigned int code = 0;
    if (std::fscanf(f, kKeyLines[row], &code) != 1) continue;
    if (IsVirtualKeyCode(code)) {
      KeyTable[row][device] = static_cast<int32_t>(code);
    } else {
      const std::string key = std::string(kKeyNames[row]) + " (" + kDeviceNames[device] + ")";
      ReportValueReplaced(path, key.c_str(), Hex(code), "is not a key code (1..FE)",
                          Hex(static_cast<unsigned int>(KeyTable[row][device])));
    }
  }
}
#pragma GCC diagnostic pop

void ScanBorder(const char* path, std::FILE* f, int device) {
  int value = 0;
  if (std::fscanf(f, "InputBorder\t= [ %d ]\n", &value) != 1) return;
  // Taken as it is (the player may mean to switch the pad's directions
  // off), but said.
  KeyTable[KEY_ROW_INPUT_BORDER][device] = value;
  if (value < 1 || value > kInputBorderMax) {
    const std::string key = std::string("InputBorder (") + kDeviceNames[device] + ")";
    const char* why = value < 1 ? "is below 1: the resting pad counts as pushed every way"
                                : "is beyond the pad's axes (65535): its directions never count";
    ReportValueReplaced(path, key.c_str(), std::to_string(value), why, std::to_string(value));
  }
}

}  // namespace

bool ExtOptionLoadFrom(const char* path) {
  platform::FileReadStatus status;
  std::FILE* f = platform::OpenRegularFile(path, &status);
  if (f == nullptr) {
    kiva::LogPrintf("▲外部オプションファイルのオープンに失敗しました。\n");
    // No file is the usual case; one that is there but unusable is said.
    if (status.fault != platform::ReadFault::Missing)
      ReportReadRefusal(path, platform::ReadFaultText(status).c_str(), ReadFallback::Defaults);
    return false;
  }
  std::fscanf(f, "-<KeyBoard 1P>-\n");
  ScanKeys(path, f, 0);
  std::fscanf(f, "-<KeyBoard 2P>-\n");
  ScanKeys(path, f, 1);
  std::fscanf(f, "-<GameController 1P>-\n");
  ScanBorder(path, f, 0);
  std::fscanf(f, "-<GameController 2P>-\n");
  ScanBorder(path, f, 1);
  std::fscanf(f, "-<System>-\n");
  std::fclose(f);
  kiva::LogPrintf("●外部オプションを適用しました。\n");
  return true;
}

bool ExtOptionLoad() { return ExtOptionLoadFrom("exoption.txt"); }

void ExtOptionInit() {
  kiva::LogPrintf("-------------------------->> ExtOption Init start <<--------------------------\n");
  ExtOptionSetDefaults();
  ExtOptionLoad();
  kiva::LogPrintf("-------------------------->> ExtOption Init orver <<--------------------------\n");
}

// ---------------------------------------------------------------- debug switches

void DebugOptionInit() {
  kiva::LogPrintf("-------------------------->> DebugOption Init start <<--------------------------\n");
  DebugOption.hitBoxDisplay = 0;
  DebugOption.systemOpen = 0;
  DebugOption.autoHyper = 0;
  DebugOption.autoShield = 0;
  DebugOption.SnapFrameCount = 1;
  DebugOption.netErrorTiming[0] = -1;
  DebugOption.netErrorTiming[1] = -1;
  DebugOption.netErrorTiming[2] = -1;
  kiva::LogPrintf("-------------------------->> DebugOption Init orver <<--------------------------\n");
}

bool DebugOptionLoadFrom(const char* path) {
  std::FILE* f = platform::OpenRegularFile(path, nullptr);
  if (f == nullptr) {
    kiva::LogPrintf("▲デバッグオプションファイルのオープンに失敗しました。\n");
    return false;
  }
  char word[64];
  auto isOn = [&word]() { return static_cast<uint8_t>(std::strcmp(word, "on") == 0 ? 1 : 0); };
  if (std::fscanf(f, "当り判定表示\t\t= [ %63s ]\n", word) == 1) DebugOption.hitBoxDisplay = isOn();
  if (std::fscanf(f, "自動ハイパー値上昇\t= [ %63s ]\n", word) == 1) DebugOption.autoHyper = isOn();
  if (std::fscanf(f, "自動シールド値回復\t= [ %63s ]\n", word) == 1) DebugOption.autoShield = isOn();
  // Each value that matches is taken, as far as the line matches.
  std::fscanf(f, "通信エラータイミング\t= [ %d ][ %d ][ %d ]\n", &DebugOption.netErrorTiming[0],
              &DebugOption.netErrorTiming[1], &DebugOption.netErrorTiming[2]);
  std::fscanf(f, "連続スナップフレーム数\t= [ %d ]\n", &DebugOption.SnapFrameCount);
  if (std::fscanf(f, "システム開放\t\t= [ %63s ]\n", word) == 1) DebugOption.systemOpen = isOn();
  std::fclose(f);
  kiva::LogPrintf("●デバッグオプションを適用しました。\n");
  return true;
}

bool DebugOptionLoad() { return DebugOptionLoadFrom("doption.txt"); }
