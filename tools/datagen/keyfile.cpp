#include "tools/datagen/keyfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/shell/padinput.h"
#include "platform/file.h"
#include "platform/keys.h"

namespace datagen {

namespace {

// Why value (as the manifest gives it) cannot stand in row; "" when it can.
std::string Refusal(int row, const std::string& value, long* parsed) {
  if (row < 0) return " is no key row";
  const bool border = row == KEY_ROW_INPUT_BORDER;
  char* end = nullptr;
  errno = 0;
  *parsed = std::strtol(value.c_str(), &end, border ? 10 : 16);
  const bool number = errno == 0 && end != value.c_str() && *end == '\0';
  if (border) return number && *parsed >= 1 && *parsed <= 65535 ? "" : " is no threshold (1..65535)";
  // The file holds a key code as one hexadecimal byte.
  if (!number || *parsed < 1 || *parsed > 0xFE) return " is no key code the file holds (hexadecimal 01..FE)";
  if (!IsVirtualKeyCode(static_cast<unsigned>(*parsed)) ||
      platform::VirtualKeyToScancode(static_cast<int>(*parsed)) == 0)
    return " is no key code of the keyboard (hexadecimal)";
  return "";
}

}  // namespace

bool WriteKeyFile(const std::string& folder, const KeyFile& k, std::string* error) {
  ExtOptionSetDefaults();
  for (const KeySetting& s : k.settings) {
    const int row = KeyRowByName(s.row);
    long value = 0;
    const std::string why = Refusal(row, s.value, &value);
    if (!why.empty()) {
      *error = ManifestWhere(s.line) + ": " + s.row + "=" + s.value + why;
      return false;
    }
    KeyTable[row][s.device] = static_cast<int32_t>(value);
  }
  for (int a = 0; a < KEY_ROW_INPUT_BORDER * kLocalDeviceCount; ++a) {
    for (int b = a + 1; b < KEY_ROW_INPUT_BORDER * kLocalDeviceCount; ++b) {
      if (KeyTable[a % KEY_ROW_INPUT_BORDER][a / KEY_ROW_INPUT_BORDER] ==
          KeyTable[b % KEY_ROW_INPUT_BORDER][b / KEY_ROW_INPUT_BORDER]) {
        char code[8];
        std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(KeyTable[a % KEY_ROW_INPUT_BORDER][a / KEY_ROW_INPUT_BORDER]));
        *error = std::string("key ") + code + " is bound twice";
        return false;
      }
    }
  }
  const std::string text = ExtOptionText(KeyTable);
  const std::filesystem::path path = std::filesystem::path(folder) / k.path;
  std::string held;
  platform::FileReadStatus status;
  // An empty file holds no bindings of a player: it is written anew.
  if (platform::ReadRegularFile(path.c_str(), &held, &status) && !held.empty()) {
    if (held != text) {
      std::printf("datagen: %s holds other bindings than the manifest's: kept as it is\n", path.c_str());
    }
    return true;
  }
  // Written whole, as the game's saves are: a build cut off on the way leaves
  // at most a temporary beside the file, never a file cut short that a later
  // build would keep as the player's.
  if (!platform::ReplaceFile(path.c_str(), text.data(), text.size())) {
    *error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace datagen
