#include "game/shell/config.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/app/app.h"
#include "game/shell/savepath.h"
#include "game/shell/savereport.h"
#include "platform/file.h"

static_assert(std::endian::native == std::endian::little, "save files are stored as the record's bytes");

ConfigRecord ConfigData;

namespace {

// The record holds settings of this run (the defaults or a file's).
bool g_settingsSet = false;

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

// How a load went.
enum class ConfigRead {
  Whole,     // the record was read (from a file of 72 bytes or more)
  Part,      // a shorter file filled the bytes it has
  Missing,   // no such file
  Refused,   // not a regular file, unreadable or empty: the record is unchanged
  NoFolder,  // no save folder this run
};

bool HoldsDefaults(const ConfigRecord& c) {
  const ConfigRecord held = ConfigData;
  ConfigDataSetDefaults();
  const bool same = std::memcmp(&c, &ConfigData, sizeof c) == 0;
  ConfigData = held;
  return same;
}

// Reads "game.cfg" over the record: the bytes the file has (its first 72 at
// most) replace the record's, the rest keep theirs, and every field is
// range-checked. A file that cannot be used is said on stderr.
ConfigRead ReadConfigFile() {
  char path[kSavePathSize];
  if (!MakeSaveFilePath(path, sizeof path, kConfigFileName)) return ConfigRead::NoFolder;
  std::string bytes;
  platform::FileReadStatus status;
  const bool read = platform::ReadRegularFile(path, &bytes, &status, sizeof(ConfigRecord));
  if (!read && status.fault == platform::ReadFault::Missing) return ConfigRead::Missing;
  if (!read || bytes.empty()) {
    const std::string why = read ? std::string("empty file") : platform::ReadFaultText(status);
    ReportReadRefusal(path, why.c_str(), HoldsDefaults(ConfigData) ? ReadFallback::Defaults : ReadFallback::Kept);
    return ConfigRead::Refused;
  }
  ConfigRecord record = ConfigData;
  std::memcpy(&record, bytes.data(), bytes.size());
  SanitizeConfig(record);
  ConfigData = record;
  if (bytes.size() < sizeof record) {
    const std::string why = "only " + std::to_string(bytes.size()) + " of its " + std::to_string(sizeof record) + " bytes";
    ReportReadRefusal(path, why.c_str(), ReadFallback::PartRead);
    return ConfigRead::Part;
  }
  return ConfigRead::Whole;
}

// ReadConfigFile with the log's line on how it went.
ConfigRead LoadConfigFile() {
  const ConfigRead read = ReadConfigFile();
  kiva::LogPrintf(read == ConfigRead::Whole || read == ConfigRead::Part ? "●コンフィグファイルを読み込みました。\n"
                                                                        : "▲コンフィグファイルの読み込みに失敗しました。\n");
  return read;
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
  g_settingsSet = true;
}

bool ConfigDataLoad() {
  const ConfigRead read = LoadConfigFile();
  return read == ConfigRead::Whole || read == ConfigRead::Part;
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
  // A file that is there but cannot be used (in whole or in part) is not
  // rewritten here: the next save the player makes replaces it. The first
  // load of a run reads over the defaults, a later one over the settings in
  // use.
  if (!g_settingsSet) ConfigDataSetDefaults();
  if (LoadConfigFile() == ConfigRead::Missing) {
    ConfigDataSetDefaults();
    ConfigDataSave();
  }
  kiva::LogPrintf("-------------------------->> ConfigData Init orver <<--------------------------\n");
}
