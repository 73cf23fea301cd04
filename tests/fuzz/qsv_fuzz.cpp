// Fuzzes the QSV reader: the first byte picks the record length the caller
// asks for, the rest is the file. A refused file leaves the caller's buffer
// as it was; an accepted record saves back to the very same bytes. A file of
// the system data's length is also read as "game.sys": every value the game
// goes on with lies in the range the game writes.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/resource/qsv.h"
#include "fuzz_support.h"
#include "game/shell/savepath.h"
#include "game/shell/sysdata.h"

namespace {

void ReadAsSystemData(const uint8_t* data, size_t size) {
  const std::string folder = fuzz::TempPath("");
  std::snprintf(SavePath, sizeof SavePath, "%s", folder.c_str());
  if (fuzz::WriteTemp(kSystemFileName, data, size).empty()) return;
  SystemDataSetDefaults();
  SystemDataLoad();
  const SystemRecord& r = SystemData;
  fuzz::Check(r.head == kSystemDataHead, "system data head is not 900");
  for (uint8_t v : r.charaUnlocked) fuzz::Check(v <= 1, "character unlock out of range");
  for (uint8_t v : r.stageUnlocked) fuzz::Check(v <= 1, "stage unlock out of range");
  for (uint8_t v : r.bgmUnlocked) fuzz::Check(v <= 1, "music unlock out of range");
  for (uint8_t v : r.padding) fuzz::Check(v == 0, "system data padding is not zero");
  fuzz::Check(r.playCount >= 0, "negative play count");
  for (int32_t v : r.arcadeClears) fuzz::Check(v >= 0, "negative clear count");
  for (const auto& difficulty : r.arcadeCleared)
    for (uint8_t v : difficulty) fuzz::Check(v <= 1, "cleared mark out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int kLengths[] = {0, 1, 3, 8, 164, 256, 4096, 70000};
  const int length = kLengths[data[0] % (sizeof kLengths / sizeof kLengths[0])];
  if (length == static_cast<int>(sizeof(SystemRecord))) ReadAsSystemData(data + 1, size - 1);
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
