// Fuzzes the QSV reader: the first byte picks the record length the caller
// asks for, the rest is the file. A refused file leaves the caller's buffer
// as it was; an accepted record saves back to the very same bytes.
#include <cstring>
#include <vector>

#include "engine/resource/qsv.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int kLengths[] = {0, 1, 3, 8, 164, 256, 4096, 70000};
  const int length = kLengths[data[0] % (sizeof kLengths / sizeof kLengths[0])];
  const std::string path = fuzz::WriteTemp("record.qsv", data + 1, size - 1);
  if (path.empty()) return 0;
  std::vector<uint8_t> buffer(static_cast<size_t>(length) + 1, 0xA5);
  const int ok = kiva::LoadDataFile(path.c_str(), buffer.data(), length, nullptr);
  fuzz::Check(buffer.back() == 0xA5, "the reader wrote past the record");
  if (!ok) {
    for (uint8_t b : buffer) fuzz::Check(b == 0xA5, "a refused file changed the buffer");
    return 0;
  }
  const std::string again = fuzz::TempPath("again.qsv");
  fuzz::Check(kiva::SaveDataFile(again.c_str(), buffer.data(), length, nullptr) == 1, "the record did not save");
  // Bytes after the record are not part of it.
  const size_t recordBytes = 8 + static_cast<size_t>(length);
  std::FILE* f = std::fopen(again.c_str(), "rb");
  std::vector<uint8_t> saved(recordBytes + 1);
  const size_t got = f != nullptr ? std::fread(saved.data(), 1, saved.size(), f) : 0;
  if (f != nullptr) std::fclose(f);
  fuzz::Check(got == recordBytes && size - 1 >= recordBytes && std::memcmp(saved.data(), data + 1, recordBytes) == 0,
              "an accepted record does not save back to its own bytes");
  return 0;
}
