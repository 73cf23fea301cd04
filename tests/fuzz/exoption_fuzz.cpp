// Fuzzes the key-binding file "exoption.txt" (and, from the same bytes, the
// debug switches of "doption.txt"): every key that is taken is a
// virtual-key code.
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
  DebugOptionInit();
  DebugOptionLoadFrom(path.c_str());
  return 0;
}
