// Fuzzes the key-binding file "exoption.txt" (and, from the same bytes, the
// debug switches of "doption.txt"): every key that is taken is a
// virtual-key code, and a UTF-8 byte-order mark before the same bytes gives
// the same keys.
#include <cstring>
#include <string>

#include "game/shell/padinput.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteTemp("exoption.txt", data, size);
  if (path.empty()) return 0;
  ExtOptionSetDefaults();
  fuzz::Check(ExtOptionLoadFrom(path.c_str()), "an existing file was not read");
  for (int row = 0; row < KEY_ROW_INPUT_BORDER; ++row)
    for (int d = 0; d < kLocalDeviceCount; ++d)
      fuzz::Check(KeyTable[row][d] >= 1 && KeyTable[row][d] <= 254, "key binding is no virtual-key code");

  static const uint8_t kMark[] = {0xEF, 0xBB, 0xBF};
  if (size < sizeof kMark || std::memcmp(data, kMark, sizeof kMark) != 0) {
    int32_t plain[KEY_ROW_COUNT][kLocalDeviceCount];
    std::memcpy(plain, KeyTable, sizeof plain);
    std::string marked(reinterpret_cast<const char*>(kMark), sizeof kMark);
    marked.append(reinterpret_cast<const char*>(data), size);
    const std::string markedPath = fuzz::WriteTemp(
        "exoption_mark.txt", reinterpret_cast<const uint8_t*>(marked.data()), marked.size());
    if (!markedPath.empty()) {
      ExtOptionSetDefaults();
      fuzz::Check(ExtOptionLoadFrom(markedPath.c_str()), "an existing file was not read");
      fuzz::Check(std::memcmp(plain, KeyTable, sizeof plain) == 0, "a byte-order mark changed the keys");
    }
  }
  DebugOptionInit();
  DebugOptionLoadFrom(path.c_str());
  return 0;
}
