#include "game/shell/sysdata.h"

#include <cerrno>
#include <cstring>
#include <string>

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

}  // namespace

void SystemDataSetDefaults() {
  const int32_t head = SystemData.head;
  std::memset(&SystemData, 0, sizeof SystemData);
  SystemData.head = head;
  SystemData.charaUnlocked[CHARA_PELLA] = 1;
  SystemData.charaUnlocked[CHARA_VIRNE] = 1;
  SystemData.charaUnlocked[CHARA_LUMEN] = 1;
  SystemData.charaUnlocked[CHARA_JESSA] = 1;
  SystemData.stageUnlocked[6] = 1;
  SystemData.stageUnlocked[15] = 1;
  SystemData.bgmUnlocked[12] = 1;
  SystemData.bgmUnlocked[16] = 1;
}

bool SystemDataLoad() {
  char path[kSavePathSize];
  if (!MakeSaveFilePath(path, sizeof path, kSystemFileName)) {
    // No save folder this run: the defaults, nothing to write.
    kiva::LogPrintf("▲システムデータの読み込みに失敗しました。\n");
    SystemDataSetDefaults();
    return false;
  }
  std::string bytes;
  platform::FileReadStatus status;
  if (!platform::ReadRegularFile(path, &bytes, &status, kSystemFileBytes) &&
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
