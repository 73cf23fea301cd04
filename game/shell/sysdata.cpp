#include "game/shell/sysdata.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/app/app.h"
#include "engine/resource/qsv.h"
#include "game/shell/savepath.h"
#include "game/shell/savereport.h"
#include "platform/file.h"

SystemRecord SystemData;

namespace {

// The file: the QSV header and the record.
constexpr size_t kSystemFileBytes = kiva::kDataFileHeaderSize + sizeof(SystemRecord);

// The file on disk was there but refused: the next save keeps it aside.
bool g_fileRefused = false;

// The default record.
void SetDefaults(SystemRecord& r) {
  std::memset(&r, 0, sizeof r);
  r.head = kSystemDataHead;
  r.charaUnlocked[CHARA_PELLA] = 1;
  r.charaUnlocked[CHARA_VIRNE] = 1;
  r.charaUnlocked[CHARA_LUMEN] = 1;
  r.charaUnlocked[CHARA_JESSA] = 1;
  r.stageUnlocked[6] = 1;
  r.stageUnlocked[15] = 1;
  r.bgmUnlocked[12] = 1;
  r.bgmUnlocked[16] = 1;
}

// Brings every value into the range the game writes: the head is 900, the
// unlock and cleared marks 0 or 1 (an unlock out of range takes its default,
// a cleared mark 0), the padding 0 and the counters 0 or more (0). The first
// one replaced is named on stderr with how many more of each kind there were.
// Returns how many it replaced.
int SanitizeSystemData(const char* path, SystemRecord& r) {
  enum Kind { kHead, kChara, kStage, kBgm, kPadding, kPlays, kClears, kCleared, kKinds };
  static const ReplacedValueKind kKindNames[kKinds] = {
      {"head", "heads", "900", "900"},
      {"character unlock", "character unlocks", "its default", "their defaults"},
      {"stage unlock", "stage unlocks", "its default", "their defaults"},
      {"music unlock", "music unlocks", "its default", "their defaults"},
      {"padding byte", "padding bytes", "0", "0"},
      {"play count", "play counts", "0", "0"},
      {"clear count", "clear counts", "0", "0"},
      {"cleared mark", "cleared marks", "0", "0"},
  };
  SystemRecord defaults{};
  SetDefaults(defaults);
  ReplacedValues tally;
  ReplacedValuesBegin(&tally, kKindNames, kKinds);
  // One value: kept when it lies in [low, high], else replaced by used.
  auto check = [&tally](Kind kind, const std::string& key, auto& value, int64_t low, int64_t high, int64_t used,
                        const char* why) {
    if (value >= low && value <= high) return;
    ReplacedValueNote(&tally, kind, key, std::to_string(value), why, std::to_string(used));
    value = static_cast<std::remove_reference_t<decltype(value)>>(used);
  };
  auto at = [](const char* field, int i) { return std::string(field) + "[" + std::to_string(i) + "]"; };
  constexpr int64_t kMost = INT32_MAX;
  const char* const kMark = "is out of range (0..1)";
  const char* const kCount = "is out of range (0 or more)";
  check(kHead, "head", r.head, kSystemDataHead, kSystemDataHead, kSystemDataHead, "is not 900");
  for (int i = 0; i < kCharaCount; ++i)
    check(kChara, at("charaUnlocked", i), r.charaUnlocked[i], 0, 1, defaults.charaUnlocked[i], kMark);
  for (int i = 0; i < kStageUnlockCount; ++i)
    check(kStage, at("stageUnlocked", i), r.stageUnlocked[i], 0, 1, defaults.stageUnlocked[i], kMark);
  for (int i = 0; i < kBgmUnlockCount; ++i)
    check(kBgm, at("bgmUnlocked", i), r.bgmUnlocked[i], 0, 1, defaults.bgmUnlocked[i], kMark);
  for (int i = 0; i < 3; ++i) check(kPadding, at("padding", i), r.padding[i], 0, 0, 0, "is not zero");
  check(kPlays, "playCount", r.playCount, 0, kMost, 0, kCount);
  for (int d = 0; d < kDifficultyCount; ++d)
    check(kClears, at("arcadeClears", d), r.arcadeClears[d], 0, kMost, 0, kCount);
  for (int d = 0; d < kDifficultyCount; ++d)
    for (int c = 0; c < kCharaCount; ++c)
      check(kCleared, at("arcadeCleared", d) + "[" + std::to_string(c) + "]", r.arcadeCleared[d][c], 0, 1, 0, kMark);
  return ReplacedValuesReport(path, tally);
}

}  // namespace

void SystemDataSetDefaults() { SetDefaults(SystemData); }

void SystemDataCountUp(int32_t* counter) {
  if (counter != nullptr && *counter < INT32_MAX) ++*counter;
}

bool SystemDataLoad() {
  char path[kSavePathSize];
  if (!MakeSaveFilePath(path, sizeof path, kSystemFileName)) {
    // No save folder this run: the defaults, nothing to write.
    kiva::LogPrintf("▲システムデータの読み込みに失敗しました。\n");
    SystemDataSetDefaults();
    return false;
  }
  // The file's bytes and one more, to find a longer file: its stored length
  // (in the header) is that of the record, so anything after it is not ours.
  std::string bytes;
  platform::FileReadStatus status;
  if (!platform::ReadRegularFile(path, &bytes, &status, kSystemFileBytes + 1) &&
      status.fault == platform::ReadFault::Missing) {
    g_fileRefused = false;
    SystemDataSetDefaults();
    SystemDataSave();
    return false;
  }
  // The reader leaves the buffer untouched on failure, so read into a copy
  // and take it only when it was accepted.
  SystemRecord record = SystemData;
  g_fileRefused = status.fault != platform::ReadFault::None ||
                  kiva::DecodeDataFile(bytes.data(), bytes.size(), &record, static_cast<int>(sizeof record), nullptr) == 0;
  if (g_fileRefused) {
    // Refused, short or corrupt: play on with the defaults, but keep the file
    // as it is until the player's next real save.
    kiva::LogPrintf("▲システムデータの読み込みに失敗しました。\n");
    const std::string why = status.fault != platform::ReadFault::None ? platform::ReadFaultText(status)
                            : bytes.empty()                         ? std::string(kEmptyFileText)
                            : bytes.size() < kSystemFileBytes       ? "cut short or not a system data file"
                                                                    : "not a system data file";
    ReportReadRefusal(path, why.c_str(), ReadFallback::Defaults);
    SystemDataSetDefaults();
    return false;
  }
  // A longer file, or values the game never writes, are not the file as the
  // game saved it: used (the record at its start, the values brought into
  // range) and kept aside before the next save.
  const bool longer = CutToRecord(path, status, &bytes, kSystemFileBytes);
  g_fileRefused = SanitizeSystemData(path, record) > 0 || longer;
  SystemData = record;
  kiva::LogPrintf("●システムデータを読み込みました。\n");
  return true;
}

bool SystemDataSave() {
  char path[kSavePathSize];
  if (!MakeSaveFilePath(path, sizeof path, kSystemFileName)) {
    kiva::LogPrintf("▲システムデータの保存に失敗しました。\n");
    ReportSaveFailure(kSystemFileName, ENAMETOOLONG);
    return false;
  }
  if (!KeepRefusedFileAside(path, &g_fileRefused)) {
    kiva::LogPrintf("▲システムデータの保存に失敗しました。\n");
    return false;
  }
  std::string failedAt;
  if (kiva::SaveDataFile(path, &SystemData, static_cast<int>(sizeof SystemData), nullptr, &failedAt) == 0) {
    const int error = errno;
    kiva::LogPrintf("▲システムデータの保存に失敗しました。\n");
    ReportSaveFailure(path, error, failedAt.c_str());
    return false;
  }
  kiva::LogPrintf("●システムデータを保存しました。\n");
  return true;
}

void SystemDataInit() {
  kiva::LogPrintf("-------------------------->> SystemData Init start <<--------------------------\n");
  SystemData.head = kSystemDataHead;
  SystemDataLoad();
  kiva::LogPrintf("-------------------------->> SystemData Init orver <<--------------------------\n");
}
