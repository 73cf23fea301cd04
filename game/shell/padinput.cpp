#include "game/shell/padinput.h"

#include <cstdio>
#include <cstdint>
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
// The 2P keys the build writes into exoption.txt (data/manifest.txt), so that
// two players share one keyboard; 1P's are the defaults. A key of the file
// that is no key code falls back to its binding's key here.
constexpr int32_t kShippedKeysDevice1[KEY_ROW_INPUT_BORDER] = {
    'I', 'K', 'J', 'L',  // up, down, left, right
    'Q', 'W', 'D', 'R',  // WA, WB, SP, DASH
    'F', 'E', 'P',       // GUARD, HYPER, PAUSE
};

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

}  // namespace

bool IsVirtualKeyCode(unsigned int code) { return code >= 1 && code <= 254; }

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

// Each item of the file is matched in order: the text before its value by
// a formatted scan (a blank matches any run of white space) up to its '[',
// then the value on that line up to its ']' (ScanValueText), then the text
// after it.
constexpr const char* kKeyLineHeads[KEY_ROW_INPUT_BORDER] = {
    "UP\t= [%n",   "DOWN\t= [%n", "LEFT\t= [%n", "RIGHT\t= [%n", "WA\t= [%n",   "WB\t= [%n",
    "SP\t= [%n",   "DASH\t= [%n", "GUARD\t= [%n", "HYPER\t= [%n", "PAUSE\t= [%n",
};
constexpr const char* kBorderLineHead = "InputBorder\t= [%n";
constexpr const char* kValueTail = " ]\n%n";

constexpr const char* kKeyNames[KEY_ROW_COUNT] = {"UP", "DOWN", "LEFT",  "RIGHT", "WA",    "WB",
                                                  "SP", "DASH", "GUARD", "HYPER", "PAUSE", "InputBorder"};
constexpr const char* kDeviceNames[kLocalDeviceCount] = {"1P", "2P"};
constexpr const char* kKeyboardHeads[kLocalDeviceCount] = {"-<KeyBoard 1P>-", "-<KeyBoard 2P>-"};
constexpr const char* kControllerHeads[kLocalDeviceCount] = {"-<GameController 1P>-", "-<GameController 2P>-"};
constexpr const char* kSystemHead = "-<System>-";
constexpr int kValueItems = KEY_ROW_COUNT * kLocalDeviceCount;

// The pad's axes reach -65535..65535: a threshold outside 1..65535 leaves the
// pad's directions never or always pushed.
constexpr int32_t kInputBorderMax = 65535;

// The byte-order mark some editors put at the start of a UTF-8 text.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
// How much of a line or value is kept to be shown (the report cuts it shorter).
constexpr size_t kShownTextMax = 64;

std::string Hex(unsigned long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lX", value);
  return text;
}

std::string BindingName(int row, int device) {
  return std::string(kKeyNames[row]) + " (" + kDeviceNames[device] + ")";
}

// One reading of an exoption.txt: where the first item that did not match
// stands, how many values items that did not match left at their defaults,
// and which keys the file gave.
struct OptionScan {
  const char* path = nullptr;
  std::FILE* f = nullptr;
  long textStart = 0;      // after a byte-order mark
  long firstMiss = -1;     // file offset where the first miss stopped
  bool missAtEnd = false;  // the file ended there
  std::string missedItem;  // what was expected there
  int valuesMissed = 0;
  int valuesRead = 0;
  bool keyGiven[KEY_ROW_INPUT_BORDER][kLocalDeviceCount] = {};
  std::string keyFound[KEY_ROW_INPUT_BORDER][kLocalDeviceCount];  // as the file holds it
};

void NoteMiss(OptionScan* scan, const std::string& item, bool isValue) {
  if (isValue) ++scan->valuesMissed;
  if (scan->firstMiss >= 0) return;
  scan->firstMiss = std::ftell(scan->f);
  const int next = std::fgetc(scan->f);
  scan->missAtEnd = next == EOF;
  if (next != EOF) std::ungetc(next, scan->f);
  scan->missedItem = item;
}

// The line (from 1) of a file offset, and its text without the line break
// (nor the byte-order mark).
int LineAt(const OptionScan& scan, long offset, std::string* text) {
  std::FILE* f = scan.f;
  int line = 1;
  long lineStart = scan.textStart;
  if (std::fseek(f, 0, SEEK_SET) != 0) return line;
  for (long i = 0; i < offset; ++i) {
    const int c = std::fgetc(f);
    if (c == EOF) break;
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  text->clear();
  if (std::fseek(f, lineStart, SEEK_SET) != 0) return line;
  for (int c; text->size() <= kShownTextMax && (c = std::fgetc(f)) != EOF && c != '\n';)
    text->push_back(static_cast<char>(c));
  if (!text->empty() && text->back() == '\r') text->pop_back();
  return line;
}

// The format strings are fixed tables above; the scan itself is the format's
// own matching.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// True when the whole pattern matched (it ends in %n).
bool ScanText(std::FILE* f, const char* pattern) {
  int end = -1;
  std::fscanf(f, pattern, &end);
  return end >= 0;
}
#pragma GCC diagnostic pop

void ScanHead(OptionScan* scan, const char* head) {
  const std::string pattern = std::string(head) + "\n%n";
  if (!ScanText(scan->f, pattern.c_str())) NoteMiss(scan, std::string("\"") + head + "\"", false);
}

// A value as read from the file: its text, and the number it is when it is
// one, with its sign and size.
struct ScannedValue {
  std::string text;        // as the file holds it (its start), without the blanks around it
  bool number = false;     // the whole text is one number
  bool negative = false;
  bool tooLarge = false;   // beyond 64 bits
  uint64_t magnitude = 0;
};

int DigitValue(int c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// White space within a line (a CR LF line's CR included).
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// How the value of an item read.
enum class ValueRead {
  Found,     // its text is there (a number or not: ScannedValue::number)
  FileEnds,  // the file ends before it
};

// Reads the value of an item after its '[': the text up to its ']' or the
// end of its line (neither is taken), so that a value that is no number ends
// no more than its own item. The text is a number in base 16 or 10 when it is
// written as a formatted scan's %x or %d reads one (a sign, in base 16 a 0x
// after a leading 0, then the digits) with only blanks around it; its size is
// checked, never overflowing.
ValueRead ScanValueText(std::FILE* f, int base, ScannedValue* v) {
  int c = std::fgetc(f);
  while (IsBlank(c)) c = std::fgetc(f);
  if (c == EOF) return ValueRead::FileEnds;
  auto take = [f, v, &c]() {
    if (v->text.size() < kShownTextMax) v->text.push_back(static_cast<char>(c));
    c = std::fgetc(f);
  };
  if (c == '+' || c == '-') {
    v->negative = c == '-';
    take();
  }
  bool digits = false;
  if (base == 16 && c == '0') {
    digits = true;
    take();
    if (c == 'x' || c == 'X') take();
  }
  for (int d; c != EOF && (d = DigitValue(c, base)) >= 0;) {
    digits = true;
    const uint64_t limit = (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base);
    if (v->magnitude > limit) v->tooLarge = true;
    if (!v->tooLarge) v->magnitude = v->magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    take();
  }
  // The rest of the value's text: anything but blanks makes it no number.
  bool rest = false;
  while (c != EOF && c != ']' && c != '\n') {
    rest = rest || !IsBlank(c);
    take();
  }
  if (c != EOF) std::ungetc(c, f);
  while (!v->text.empty() && IsBlank(static_cast<unsigned char>(v->text.back()))) v->text.pop_back();
  v->number = digits && !rest;
  return ValueRead::Found;
}

// Scans one value item; true when its value was there, a number or not (the
// text after the value need not match: the next item's scan starts where it
// stopped).
bool ScanValue(OptionScan* scan, const char* head, int base, const std::string& item, ScannedValue* value) {
  if (!ScanText(scan->f, head) || ScanValueText(scan->f, base, value) == ValueRead::FileEnds) {
    NoteMiss(scan, item, true);
    return false;
  }
  ++scan->valuesRead;
  ScanText(scan->f, kValueTail);
  return true;
}

void ScanKeys(OptionScan* scan, int device) {
  ScanHead(scan, kKeyboardHeads[device]);
  for (int row = 0; row < KEY_ROW_INPUT_BORDER; ++row) {
    ScannedValue code;
    const std::string item =
        std::string("\"") + kKeyNames[row] + " = [ key code ]\" of the " + kDeviceNames[device] + " keyboard";
    if (!ScanValue(scan, kKeyLineHeads[row], 16, item, &code)) continue;
    scan->keyGiven[row][device] = true;
    if (code.number && !code.negative && !code.tooLarge && code.magnitude <= 0xFF &&
        IsVirtualKeyCode(static_cast<unsigned int>(code.magnitude))) {
      KeyTable[row][device] = static_cast<int32_t>(code.magnitude);
      scan->keyFound[row][device] = code.text;
    } else {
      // No key code, or no number at all: its binding's key as the build
      // writes it, never the default of another binding of the same side.
      KeyTable[row][device] = ShippedKey(row, device);
      scan->keyFound[row][device] = Hex(static_cast<unsigned long>(KeyTable[row][device]));
      ReportValueReplaced(scan->path, BindingName(row, device).c_str(), code.text,
                          "is not a key code (hexadecimal 01..FE)",
                          "hexadecimal " + Hex(static_cast<unsigned long>(KeyTable[row][device])));
    }
  }
}

void ScanBorder(OptionScan* scan, int device) {
  ScanHead(scan, kControllerHeads[device]);
  ScannedValue found;
  const std::string item =
      std::string("\"InputBorder = [ number ]\" of the ") + kDeviceNames[device] + " controller";
  if (!ScanValue(scan, kBorderLineHead, 10, item, &found)) return;
  const std::string key = std::string("InputBorder (") + kDeviceNames[device] + ")";
  if (!found.number) {
    // The threshold as the build writes it.
    KeyTable[KEY_ROW_INPUT_BORDER][device] = kDefaultInputBorder;
    ReportValueReplaced(scan->path, key.c_str(), found.text, "is not a whole number",
                        std::to_string(kDefaultInputBorder));
    return;
  }
  // Taken as it is (the player may mean to switch the pad's directions
  // off), as far as a threshold holds it, but said.
  const uint64_t reach = found.negative ? uint64_t{1} << 31 : uint64_t{INT32_MAX};
  const uint64_t magnitude = found.tooLarge || found.magnitude > reach ? reach : found.magnitude;
  const int32_t value = found.negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                                       : static_cast<int32_t>(magnitude);
  KeyTable[KEY_ROW_INPUT_BORDER][device] = value;
  if (value < 1 || value > kInputBorderMax) {
    const char* why = value < 1 ? "is below 1: the resting pad counts as pushed every way"
                                : "is beyond the pad's axes (65535): its directions never count";
    ReportValueReplaced(scan->path, key.c_str(), found.text, why, std::to_string(value));
  }
}

// Says where the reading first went off the format. The rest of the file is
// matched on from there, so an item further down may still be read.
void ReportScanMiss(const OptionScan& scan) {
  if (scan.valuesMissed == 0) return;  // every value was read: a missing heading changes nothing
  long size = -1;
  if (std::fseek(scan.f, 0, SEEK_END) == 0) size = std::ftell(scan.f);
  if (size == scan.textStart) {  // nothing, or a byte-order mark only
    ReportReadRefusal(scan.path, kEmptyFileText, ReadFallback::Defaults);
    return;
  }
  std::string where;
  if (scan.missAtEnd) {
    where = "the file ends before " + scan.missedItem;
  } else {
    std::string line;
    const int number = LineAt(scan, scan.firstMiss, &line);
    where = "line " + std::to_string(number) + " \"" + ShownAsFound(line) + "\" is not " + scan.missedItem +
            " as expected";
  }
  if (scan.valuesRead == 0) {
    ReportReadRefusal(scan.path, where.c_str(), ReadFallback::Defaults);
    return;
  }
  const std::string why = where + ", and " + std::to_string(scan.valuesMissed) + " of the " +
                          std::to_string(kValueItems) + " values from there on " +
                          (scan.valuesMissed == 1 ? "keeps its default" : "keep their defaults");
  ReportReadRefusal(scan.path, why.c_str(), ReadFallback::PartRead);
}

// Names each key the file gives two bindings of one side: a press of it acts
// as both. The bindings are used as they are.
void ReportKeysBoundTwice(const OptionScan& scan) {
  for (int device = 0; device < kLocalDeviceCount; ++device) {
    for (int row = 1; row < KEY_ROW_INPUT_BORDER; ++row) {
      if (!scan.keyGiven[row][device]) continue;
      for (int first = 0; first < row; ++first) {
        if (!scan.keyGiven[first][device] || KeyTable[first][device] != KeyTable[row][device]) continue;
        const std::string why = "is also the key of " + BindingName(first, device) + ": a press of it acts as both";
        ReportValueReplaced(scan.path, BindingName(row, device).c_str(), scan.keyFound[row][device], why.c_str(),
                            "hexadecimal " + Hex(static_cast<unsigned long>(KeyTable[row][device])));
        break;
      }
    }
  }
}

// Starts the reading after a UTF-8 byte-order mark, when the file has one.
long SkipUtf8Mark(std::FILE* f) {
  char head[sizeof kUtf8Mark - 1];
  if (std::fread(head, 1, sizeof head, f) == sizeof head && std::memcmp(head, kUtf8Mark, sizeof head) == 0)
    return static_cast<long>(sizeof head);
  std::fseek(f, 0, SEEK_SET);
  return 0;
}

}  // namespace

int32_t ShippedKey(int row, int device) {
  if (row < 0 || row >= KEY_ROW_INPUT_BORDER || device < 0 || device >= kLocalDeviceCount) return 0;
  return device == 0 ? kDefaultKeys[row] : kShippedKeysDevice1[row];
}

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
  OptionScan scan;
  scan.path = path;
  scan.f = f;
  scan.textStart = SkipUtf8Mark(f);
  ScanKeys(&scan, 0);
  ScanKeys(&scan, 1);
  ScanBorder(&scan, 0);
  ScanBorder(&scan, 1);
  ScanHead(&scan, kSystemHead);
  ReportScanMiss(scan);
  ReportKeysBoundTwice(scan);
  std::fclose(f);
  kiva::LogPrintf("●外部オプションを適用しました。\n");
  return true;
}

std::string ExtOptionText(const int32_t table[KEY_ROW_COUNT][kLocalDeviceCount]) {
  std::string text;
  char line[80];
  for (int device = 0; device < kLocalDeviceCount; ++device) {
    text += std::string(kKeyboardHeads[device]) + "\n";
    for (int row = 0; row < KEY_ROW_INPUT_BORDER; ++row) {
      std::snprintf(line, sizeof line, "%s\t= [ %02X ]\n", kKeyNames[row], static_cast<unsigned>(table[row][device]));
      text += line;
    }
    text += "\n";
  }
  for (int device = 0; device < kLocalDeviceCount; ++device) {
    std::snprintf(line, sizeof line, "%s\n%s\t= [ %d ]\n\n", kControllerHeads[device],
                  kKeyNames[KEY_ROW_INPUT_BORDER], static_cast<int>(table[KEY_ROW_INPUT_BORDER][device]));
    text += line;
  }
  return text + kSystemHead + "\n";
}

int KeyRowByName(const std::string& name) {
  for (int row = 0; row < KEY_ROW_COUNT; ++row) {
    if (name == kKeyNames[row]) return row;
  }
  return -1;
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
