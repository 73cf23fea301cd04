/*
 * Reads and checks the network settings file, fills the global NetConfig from it, and converts
 * between connection codes and IPv4 addresses. A small INI reader (ForEachIniLine, SectionLine)
 * serves IniFindValue and IniHasSection. ReadNetConfigFile gathers the raw values and the unknown
 * keys into a NetConfigFile. CheckNetConfigFile replaces the values the game cannot use and
 * reports each one. NetworkConfigLoadFile resets NetConfig to its defaults, decodes the peer code
 * into a dotted address and copies in the checked values. A code packs an address into six 6-bit
 * groups; IpToCode and CodeToIp convert the bits, and IpCodeToGroups and IpCodeFromGroups map the
 * groups to alphabet symbols.
 */
#include "game/shell/netconfig.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/app.h"
#include "game/shell/savepath.h"
#include "game/shell/savereport.h"
#include "platform/file.h"

// Field order is peerAddress, port, inputDelay, playSide, bindAddress, holding the same values
// NetworkConfigSetDefaults sets.
NetConfigData NetConfig = {"", kNetDefaultPort, 1, 0, ""};

namespace {

// A fixed set of characters, so the result depends neither on the locale nor on whether char is
// signed.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Only ASCII letters are folded. The lengths must match first, so "PORT " never equals "PORT".
bool EqualNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// '\0' is tested first because strchr finds the string's terminator, which would give index 64.
int AlphabetIndex(char c) {
  if (c == '\0') return -1;
  const char* p = std::strchr(kConnectionCodeAlphabet, c);
  return p != nullptr ? static_cast<int>(p - kConnectionCodeAlphabet) : -1;
}

}  // namespace

// ---- private-profile reading ----

namespace {

// Calls f with every line of an INI text that is neither empty nor a
// comment, trimmed, until f returns false.
template <typename F>
void ForEachIniLine(const std::string& text, F f) {
  size_t pos = 0;
  // A UTF-8 byte-order mark before the first line is not part of it.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(pos, end - pos));
    // When no '\n' remains, end is size and pos passes it, which ends the loop.
    pos = end + 1;
    // The check runs after trimming, so indented comment lines are skipped too.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (!f(line)) return;
  }
}

// For a section line ("[NAME]"): true, with its name.
bool SectionLine(const std::string& line, std::string* name) {
  // ForEachIniLine passes only non-empty lines, so line[0] is always valid here.
  if (line[0] != '[') return false;
  const size_t close = line.find(']');
  *name = close != std::string::npos ? Trim(line.substr(1, close - 1)) : std::string();
  return true;
}

}  // namespace

bool IniFindValue(const std::string& text, const char* section, const char* key, std::string* value) {
  bool inSection = false;
  bool found = false;
  ForEachIniLine(text, [&](const std::string& line) {
    std::string name;
    if (SectionLine(line, &name)) {
      if (inSection) return false;  // the section ended without the key
      // Once the first matching section has ended, the lambda stops the walk, so a later repeat of
      // the same section is never searched.
      inSection = EqualNoCase(name, section);
      return true;
    }
    if (!inSection) return true;
    const size_t eq = line.find('=');
    // Lines without '=' and lines with other keys are passed over without ending the section.
    if (eq == std::string::npos || !EqualNoCase(Trim(line.substr(0, eq)), key)) return true;
    std::string v = Trim(line.substr(eq + 1));
    // Only a matching pair is stripped: "\"x\"" gives x, while "\"x'" is kept as written.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
      v = v.substr(1, v.size() - 2);
    }
    *value = v;
    found = true;
    return false;
  });
  return found;
}

bool IniHasSection(const std::string& text, const char* section) {
  bool found = false;
  ForEachIniLine(text, [&](const std::string& line) {
    std::string name;
    // The walk stops at the first matching section line, so found stays true.
    found = SectionLine(line, &name) && EqualNoCase(name, section);
    return !found;
  });
  return found;
}

int IniParseInt(const std::string& value) {
  size_t i = 0;
  while (i < value.size() && IsSpace(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
    negative = value[i] == '-';
    ++i;
  }
  long long n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    // Capping at INT_MAX + 1 rather than INT_MAX lets "-2147483648" reach INT_MIN, and longer
    // digit runs never overflow long long.
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) n = -n;
  // After the sign is applied, only the positive side can exceed int. For example, "99999999999"
  // gives INT_MAX and "12abc" gives 12.
  if (n > INT_MAX) n = INT_MAX;
  return static_cast<int>(n);
}

bool IniIsWholeNumber(const std::string& value) {
  const std::string v = Trim(value);
  // A lone "+" or an empty value leaves i equal to size, so it is not a number.
  size_t i = v.empty() || (v[0] != '-' && v[0] != '+') ? 0 : 1;
  if (i == v.size()) return false;
  for (; i < v.size(); ++i) {
    if (v[i] < '0' || v[i] > '9') return false;
  }
  return true;
}

// ---- the settings file ----

bool ReadNetConfigFile(const char* path, NetConfigFile* out, std::string* why) {
  *out = NetConfigFile{};
  if (why != nullptr) why->clear();
  std::string text;
  platform::FileReadStatus status;
  if (!platform::ReadRegularFile(path, &text, &status)) {
    // A missing file leaves *why empty; NetworkConfigLoadFile takes an empty reason to mean there
    // is nothing to report.
    if (why != nullptr && status.fault != platform::ReadFault::Missing) *why = platform::ReadFaultText(status);
    return false;
  }
  out->hasSection = IniHasSection(text, kNetConfigSection);
  out->empty = text.empty();
  std::string v;
  if (IniFindValue(text, kNetConfigSection, kNetKeyCode, &v)) {
    // Longer codes are cut to kNetCodeValueMax characters.
    out->code = v.substr(0, kNetCodeValueMax);
  }
  // The raw text is kept in the optional, so CheckNetConfigFile knows the key was present and can
  // show what it held.
  auto number = [&text, &v](const char* key, int* value, std::optional<std::string>* found) {
    if (!IniFindValue(text, kNetConfigSection, key, &v)) return;
    *found = v;
    *value = IniParseInt(v);
  };
  number(kNetKeyPort, &out->port, &out->portText);
  number(kNetKeyInterval, &out->interval, &out->intervalText);
  number(kNetKeyPlaySide, &out->playSide, &out->playSideText);
  if (IniFindValue(text, kNetConfigSection, kNetKeyBindAddress, &v)) out->bindAddress = v;
  // The other lines of the section the keys are read from (its first
  // appearance, as IniFindValue reads it).
  bool inSection = false;
  ForEachIniLine(text, [&](const std::string& line) {
    std::string name;
    if (SectionLine(line, &name)) {
      if (inSection) return false;
      inSection = EqualNoCase(name, kNetConfigSection);
      return true;
    }
    if (!inSection) return true;
    // A line without '=' gives npos, so the whole trimmed line becomes its key.
    const std::string key = Trim(line.substr(0, line.find('=')));
    bool known = false;
    for (const char* k : {kNetKeyCode, kNetKeyPort, kNetKeyInterval, kNetKeyPlaySide, kNetKeyBindAddress})
      known = known || EqualNoCase(key, k);
    // The post-increment compares the old count, so the count grows for every unknown line while
    // only the first kNetOtherKeysKept names are stored.
    if (!known && out->otherKeyCount++ < kNetOtherKeysKept) out->otherKeys.push_back(key);
    return true;
  });
  return true;
}

bool WriteNetConfigFile(const char* path, const NetConfigFile& values, std::string* failedAt) {
  if (path == nullptr) return false;
  std::string text = "[";
  text += kNetConfigSection;
  text += "]\n";
  // The code is cut to 511 characters and the bind address to 64, so each formatted line fits in
  // 640 bytes.
  char line[640];
  std::snprintf(line, sizeof line, "%s=%s\n", kNetKeyCode, values.code.substr(0, kNetCodeValueMax).c_str());
  text += line;
  std::snprintf(line, sizeof line, "%s=%d\n%s=%d\n%s=%d\n", kNetKeyPort, values.port, kNetKeyInterval,
                values.interval, kNetKeyPlaySide, values.playSide);
  text += line;
  if (!values.bindAddress.empty()) {
    std::snprintf(line, sizeof line, "%s=%s\n", kNetKeyBindAddress, values.bindAddress.substr(0, 64).c_str());
    text += line;
  }
  std::string p = path;
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return WriteFileReplacing(p.c_str(), text.data(), text.size(), failedAt);
}

void NetworkConfigSetDefaults() {
  NetConfig.peerAddress[0] = '\0';
  NetConfig.port = kNetDefaultPort;
  NetConfig.inputDelay = 1;
  NetConfig.playSide = 0;
  NetConfig.bindAddress[0] = '\0';
}

namespace {

// One of the numbers of the file as the link and the key exchange can use it:
// a value out of [low, high] gives fallback; either, and a value that is not
// a whole number, is said on stderr with the value used. Counts what it said.
int CheckedNumber(const char* path, const char* key, const std::string& found, int value, int low, int high,
                  int fallback, int* said) {
  // An in-range value that is not a whole number is kept as parsed: PORT=12x uses 12 but is still
  // reported.
  const bool inRange = value >= low && value <= high;
  const int used = inRange ? value : fallback;
  if (!inRange || !IniIsWholeNumber(found)) {
    // The "not a whole number" wording wins even when the value is also out of range: PORT=99999x
    // reports that wording and uses 14142.
    const std::string why = !IniIsWholeNumber(found) ? "is not a whole number"
                                                     : "is out of range (" + std::to_string(low) + ".." +
                                                           std::to_string(high) + ")";
    ReportValueReplaced(path, key, found, why.c_str(), std::to_string(used));
    ++*said;
  }
  return used;
}

}  // namespace

int CheckNetConfigFile(const char* path, NetConfigFile* file) {
  int said = 0;
  // Example: "ABCDEF" ends in F (index 5, low bits not zero). CodeToIp reads only bits 4-5 of
  // group 5, which are 0 here. Re-encoding that address gives "ABCDEA", which replaces the code.
  if (const std::string fault = ConnectionCodeFault(file->code); !fault.empty()) {
    // The address the game decodes, and the code of that address.
    uint8_t groups[kConnectionCodeLength];
    IpCodeToGroups(file->code.substr(0, kConnectionCodeLength).c_str(), groups);
    uint32_t address = 0;
    CodeToIp(groups, &address);
    IpToCode(address, groups);
    char used[kConnectionCodeLength + 1];
    IpCodeFromGroups(groups, used);
    char text[kIpTextSize];
    FormatIpAddress(address, text);
    ReportValueReplaced(path, kNetKeyCode, file->code, fault.c_str(), std::string("\"") + used + "\" (" + text + ")");
    file->code = used;
    ++said;
  }
  // Values the link and the key exchange cannot use take their defaults.
  if (file->portText)
    file->port = CheckedNumber(path, kNetKeyPort, *file->portText, file->port, 1, 65535, kNetDefaultPort, &said);
  if (file->intervalText)
    file->interval = CheckedNumber(path, kNetKeyInterval, *file->intervalText, file->interval, 0, kNetMaxInterval, 0, &said);
  if (file->playSideText)
    file->playSide = CheckedNumber(path, kNetKeyPlaySide, *file->playSideText, file->playSide, 0, 1, 0, &said);
  uint32_t bind = 0;
  // An empty bind address is skipped, since it already means every interface.
  if (!file->bindAddress.empty() && !ParseIpAddress(file->bindAddress.c_str(), &bind)) {
    ReportValueReplaced(path, kNetKeyBindAddress, file->bindAddress, "is not an IPv4 address such as 127.0.0.1",
                        "every interface");
    file->bindAddress.clear();
    ++said;
  }
  // Named one line each; the last line named counts the rest.
  const std::vector<std::string>& other = file->otherKeys;
  // Only the stored names are reported. With 11 unknown lines and 8 kept, the eighth report adds
  // "and 3 more".
  for (size_t i = 0; i < other.size(); ++i) {
    std::string why = std::string("is none of the keys of [") + kNetConfigSection + "] (" + kNetKeyCode + ", " +
                      kNetKeyPort + ", " + kNetKeyInterval + ", " + kNetKeyPlaySide + ", " + kNetKeyBindAddress + ")";
    if (i + 1 == other.size() && file->otherKeyCount > other.size())
      why += " (and " + std::to_string(file->otherKeyCount - other.size()) + " more lines whose keys are none of them)";
    ReportValueReplaced(path, "key", other[i], why.c_str(), "nothing from its line");
    ++said;
  }
  return said;
}

bool NetworkConfigLoadFile(const char* path) {
  kiva::LogPrintf("-------------------------->> NetworkConfig load start <<--------------------------\n");
  // Defaults are set before reading, so a failed read, or a file without the section, leaves
  // NetConfig at its defaults.
  NetworkConfigSetDefaults();
  NetConfigFile file;
  std::string why;
  const std::string shownPath = platform::NativePath(path);
  const bool read = ReadNetConfigFile(path, &file, &why);
  // A non-empty reason means the file is there but could not be read.
  if (!read && !why.empty()) {
    ReportReadRefusal(shownPath.c_str(), why.c_str(), ReadFallback::Defaults);
  } else if (read && !file.hasSection) {
    // Not the file the settings program writes (text without the section,
    // or not text at all): nothing in it is used.
    ReportReadRefusal(shownPath.c_str(), file.empty ? kEmptyFileText : "no [BODY] section", ReadFallback::Defaults);
  }

  kiva::LogPrintf("●IPCODE=%s\n", file.code.c_str());
  const std::string code = file.code.substr(0, kConnectionCodeLength);
  kiva::LogPrintf("●IPCODE=%s\n", code.c_str());
  uint8_t groups[kConnectionCodeLength];
  IpCodeToGroups(code.c_str(), groups);
  CodeToIpText(groups, NetConfig.peerAddress);
  kiva::LogPrintf("●IP=%s\n", NetConfig.peerAddress);
  kiva::LogPrintf("●PORT=%d\n●DELAY=%d\n", file.port, file.interval);

  // Checks run on a copy, so file.bindAddress still holds the rejected text for the log message
  // further down.
  NetConfigFile used = file;
  CheckNetConfigFile(shownPath.c_str(), &used);
  NetConfig.port = used.port;
  // INTERVAL 0..29, once checked, becomes a delay of 1..30.
  NetConfig.inputDelay = used.interval + 1;
  NetConfig.playSide = used.playSide;
  uint32_t bind = 0;
  // An empty or cleared bind address fails to parse and leaves the empty default.
  if (ParseIpAddress(used.bindAddress.c_str(), &bind)) {
    FormatIpAddress(bind, NetConfig.bindAddress);
  } else if (!file.bindAddress.empty()) {
    kiva::LogPrintf("▲BIND ADDRESS=%s は使えません。\n", file.bindAddress.c_str());
  }
  return true;
}

bool NetworkConfigLoad() {
  char path[kSavePathSize];
  if (!MakeSaveFilePath(path, sizeof path, kNetConfigFileName)) path[0] = '\0';
  return NetworkConfigLoadFile(path);
}

// ---- connection codes and addresses ----

void IpCodeToGroups(const char* code, uint8_t groups[kConnectionCodeLength]) {
  // A null code is read as an empty one, giving all-zero groups.
  bool ended = code == nullptr;
  for (int i = 0; i < kConnectionCodeLength; ++i) {
    // Reading stops at the terminator, so a short string is never read past its end.
    if (!ended && code[i] == '\0') ended = true;
    const int v = ended ? -1 : AlphabetIndex(code[i]);
    groups[i] = static_cast<uint8_t>(v < 0 ? 0 : v);
  }
}

void IpCodeFromGroups(const uint8_t groups[kConnectionCodeLength], char code[kConnectionCodeLength + 1]) {
  // Masking to 6 bits keeps every group inside the 64-symbol alphabet.
  for (int i = 0; i < kConnectionCodeLength; ++i) code[i] = kConnectionCodeAlphabet[groups[i] & 63];
  code[kConnectionCodeLength] = '\0';
}

void IpToCode(uint32_t address, uint8_t groups[kConnectionCodeLength]) {
  for (int i = 0; i < 5; ++i) groups[i] = static_cast<uint8_t>((address >> (26 - 6 * i)) & 63u);
  groups[5] = static_cast<uint8_t>((address & 3u) << 4);
}

void CodeToIp(const uint8_t groups[kConnectionCodeLength], uint32_t* address) {
  uint32_t v = 0;
  for (int i = 0; i < 5; ++i) v = (v << 6) | (groups[i] & 63u);
  // The low four bits of group 5 are dropped, so codes that differ only there decode to the same
  // address.
  v = (v << 2) | ((groups[5] >> 4) & 3u);
  *address = v;
}

bool ParseIpAddress(const char* text, uint32_t* address) {
  if (text == nullptr) return false;
  uint32_t value = 0;
  int parts = 0;
  int digits = 0;
  uint32_t part = 0;
  for (const char* p = text;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      // Allowing at most three digits also keeps part at 999 or below, so it cannot overflow.
      if (++digits > 3) return false;
      part = part * 10 + static_cast<uint32_t>(c - '0');
      continue;
    }
    // Any other character, spaces included, rejects the text. Leading zeros are read as decimal:
    // "010" is 10.
    if (c != '.' && c != '\0') return false;
    // Rejects an empty part ("1..2"), a part over 255, and a fifth part.
    if (digits == 0 || part > 255 || parts == 4) return false;
    value = (value << 8) | part;
    ++parts;
    part = 0;
    digits = 0;
    if (c == '\0') break;
  }
  if (parts != 4) return false;
  *address = value;
  return true;
}

void FormatIpAddress(uint32_t address, char text[kIpTextSize]) {
  std::snprintf(text, kIpTextSize, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFFu, (address >> 8) & 0xFFu,
                address & 0xFFu);
}

bool IpTextToCode(const char* text, uint8_t groups[kConnectionCodeLength]) {
  uint32_t address = 0;
  if (!ParseIpAddress(text, &address)) return false;
  IpToCode(address, groups);
  return true;
}

void CodeToIpText(const uint8_t groups[kConnectionCodeLength], char text[kIpTextSize]) {
  uint32_t address = 0;
  CodeToIp(groups, &address);
  FormatIpAddress(address, text);
}

std::string ConnectionCodeFault(const std::string& code) {
  // An empty value is not a fault; it means no peer is set.
  if (code.empty()) return std::string();
  for (const char c : code) {
    // Characters are checked before length, so "AB-" reports its characters, not its length.
    if (AlphabetIndex(c) < 0) return "holds characters other than A-Z, a-z, 0-9, ! and ?";
  }
  if (code.size() < static_cast<size_t>(kConnectionCodeLength)) return "is shorter than six letters";
  if (code.size() > static_cast<size_t>(kConnectionCodeLength)) return "is longer than six letters";
  // IpToCode sets only bits 4-5 of group 5, so any lower bit means the code did not come from an
  // address.
  if ((AlphabetIndex(code[kConnectionCodeLength - 1]) & 15) != 0) return "does not end in A, Q, g or w";
  return std::string();
}

bool IsConnectionCode(const char* code) {
  // Unlike ConnectionCodeFault, an empty or null code is rejected here.
  if (code == nullptr || std::strlen(code) != static_cast<size_t>(kConnectionCodeLength)) return false;
  for (int i = 0; i < kConnectionCodeLength; ++i) {
    if (AlphabetIndex(code[i]) < 0) return false;
  }
  return (AlphabetIndex(code[5]) & 15) == 0;
}
