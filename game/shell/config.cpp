#include "game/shell/config.h"

#include <bit>
#include <cerrno>
#include <cstring>

#include "engine/app/app.h"
#include "game/shell/savepath.h"
#include "game/shell/savereport.h"

static_assert(std::endian::native == std::endian::little, "save files are stored as the record's bytes");

ConfigRecord ConfigData;

namespace {

constexpr int kDefaultVolume = 10;

// Fields that later select a table entry are kept in range; a value outside
// it takes its default.
void SanitizeConfig(ConfigRecord& c) {
  for (int d = 0; d < 2; ++d) {
    for (int k = 0; k < kPadMappedControls; ++k) {
      if (c.padButton[d][k] < 0 || c.padButton[d][k] >= kPadButtonCount) c.padButton[d][k] = k;
    }
  }
  if (c.bgmLevel < 0 || c.bgmLevel > kVolumeLevelMax) c.bgmLevel = kDefaultVolume;
  if (c.seLevel < 0 || c.seLevel > kVolumeLevelMax) c.seLevel = kDefaultVolume;
  if (c.aspect < 0 || c.aspect >= kAspectCount) c.aspect = 0;
}

}  // namespace

void ConfigDataSetDefaults() {
  std::memset(&ConfigData, 0, sizeof ConfigData);
  for (int d = 0; d < 2; ++d) {
    for (int k = 0; k < kPadMappedControls; ++k) ConfigData.padButton[d][k] = k;
  }
  ConfigData.fullScreen = 0;
  ConfigData.fullColourScreen = 1;
  ConfigData.fullColourTexture = 1;
  ConfigData.showLaunchDialog = 1;
  ConfigData.bgmLevel = kDefaultVolume;
  ConfigData.seLevel = kDefaultVolume;
  ConfigData.noTimeLimit = 0;
  ConfigData.aspect = 0;
  ConfigData.padding = 0;
}

bool ConfigDataLoad() {
  char path[kSavePathSize];
  ConfigRecord record;
  if (!MakeSaveFilePath(path, sizeof path, kConfigFileName) ||
      ReadFileExact(path, &record, sizeof record) != FileReadResult::Ok) {
    kiva::LogPrintf("▲コンフィグファイルの読み込みに失敗しました。\n");
    return false;
  }
  SanitizeConfig(record);
  ConfigData = record;
  kiva::LogPrintf("●コンフィグファイルを読み込みました。\n");
  return true;
}

bool ConfigDataSave() {
  char path[kSavePathSize];
  if (!MakeSaveFilePath(path, sizeof path, kConfigFileName)) {
    kiva::LogPrintf("▲コンフィグファイルの保存に失敗しました。\n");
    ReportSaveFailure(kConfigFileName, ENAMETOOLONG);
    return false;
  }
  if (!WriteFileReplacing(path, &ConfigData, sizeof ConfigData)) {
    const int error = errno;
    kiva::LogPrintf("▲コンフィグファイルの保存に失敗しました。\n");
    ReportSaveFailure(path, error);
    return false;
  }
  kiva::LogPrintf("●コンフィグファイルを保存しました。\n");
  return true;
}

void ConfigDataInit() {
  kiva::LogPrintf("-------------------------->> ConfigData Init start <<--------------------------\n");
  if (!ConfigDataLoad()) {
    ConfigDataSetDefaults();
    ConfigDataSave();
  }
  kiva::LogPrintf("-------------------------->> ConfigData Init orver <<--------------------------\n");
}
