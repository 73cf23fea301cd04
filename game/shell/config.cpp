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

constexpr const char* kControlNames[kPadMappedControls] = {"WA", "WB", "SP", "DASH", "HYPER", "GUARD", "PAUSE"};

// The file on disk was there but could not be read, was cut short or held
// values the game never writes: the next save keeps it aside before
// replacing it.
bool g_fileRefused = false;
// The file the last save could not write ("" when it succeeded): a later
// load that finds no file there knows why, and does not try and tell again.
std::string g_unsavedPath;

// The record of the default settings.
ConfigRecord DefaultConfig() {
  ConfigRecord c{};
  for (int d = 0; d < 2; ++d) {
    for (int k = 0; k < kPadMappedControls; ++k) c.padButton[d][k] = k;
  }
  c.fullScreen = 0;
  c.fullColourScreen = 1;
  c.fullColourTexture = 1;
  c.showLaunchDialog = 1;
  c.bgmLevel = kDefaultVolume;
  c.seLevel = kDefaultVolume;
  c.noTimeLimit = 0;
  c.aspect = 0;
  c.padding = 0;
  return c;
}

// Every field holds a value the game gives it; one outside that range takes
// its default, and the file at path is named on stderr with it. Returns
// whether the value was kept.
template <typename T>
bool KeepInRange(const char* path, const std::string& key, T& value, int low, int high, T fallback,
                 const char* what) {
  if (value >= low && value <= high) return true;
  const std::string why = low == high ? std::string("is not ") + what
                                      : std::string("is not ") + what + " (" + std::to_string(low) + ".." +
                                            std::to_string(high) + ")";
  ReportValueReplaced(path, key.c_str(), std::to_string(value), why.c_str(), std::to_string(fallback));
  value = fallback;
  return false;
}

// Brings every field into the range of values the game writes (the pad
// buttons, volumes and aspect select table entries; the switches are 0 or 1;
// the padding is 0). Returns how many were replaced.
int SanitizeConfig(const char* path, ConfigRecord& c) {
  const ConfigRecord defaults = DefaultConfig();
  int replaced = 0;
  auto count = [&replaced](bool kept) { replaced += kept ? 0 : 1; };
  for (int d = 0; d < 2; ++d) {
    for (int k = 0; k < kPadMappedControls; ++k) {
      const std::string key = "padButton[" + std::to_string(d) + "][" + kControlNames[k] + "]";
      count(KeepInRange(path, key, c.padButton[d][k], 0, kPadButtonCount - 1, defaults.padButton[d][k],
                        "a pad button"));
    }
  }
  count(KeepInRange(path, "fullScreen", c.fullScreen, 0, 1, defaults.fullScreen, "a switch"));
  count(KeepInRange(path, "fullColourScreen", c.fullColourScreen, 0, 1, defaults.fullColourScreen, "a switch"));
  count(KeepInRange(path, "fullColourTexture", c.fullColourTexture, 0, 1, defaults.fullColourTexture, "a switch"));
  count(KeepInRange(path, "showLaunchDialog", c.showLaunchDialog, 0, 1, defaults.showLaunchDialog, "a switch"));
  count(KeepInRange(path, "bgmLevel", c.bgmLevel, 0, kVolumeLevelMax, defaults.bgmLevel, "a volume level"));
  count(KeepInRange(path, "seLevel", c.seLevel, 0, kVolumeLevelMax, defaults.seLevel, "a volume level"));
  count(KeepInRange(path, "noTimeLimit", c.noTimeLimit, 0, 1, defaults.noTimeLimit, "a switch"));
  count(KeepInRange(path, "aspect", c.aspect, 0, kAspectCount - 1, defaults.aspect, "an aspect"));
  count(KeepInRange(path, "padding", c.padding, 0, 0, defaults.padding, "zero"));
  return replaced;
}

// How a load went.
enum class ConfigRead {
  Whole,     // the record was read (from a file of 72 bytes or more)
  Part,      // a shorter file filled the bytes it has
  Missing,   // no such file
  Refused,   // not a regular file, unreadable or empty: the record is unchanged
  NoFolder,  // no save folder this run
};

// Reads "game.cfg" over the record: the bytes the file has (its first 72 at
// most; a longer file is said) replace the record's, the rest keep theirs,
// and every field is range-checked. A file that cannot be used is said on
// stderr.
ConfigRead ReadConfigFile() {
  char path[kSavePathSize];
  if (!MakeSaveFilePath(path, sizeof path, kConfigFileName)) return ConfigRead::NoFolder;
  std::string bytes;
  platform::FileReadStatus status;
  // The record's bytes and one more, to find a longer file.
  const bool read = platform::ReadRegularFile(path, &bytes, &status, sizeof(ConfigRecord) + 1);
  if (!read && status.fault == platform::ReadFault::Missing) {
    g_fileRefused = false;
    return ConfigRead::Missing;
  }
  g_fileRefused = !read || bytes.empty();
  if (g_fileRefused) {
    const std::string why = read ? std::string(kEmptyFileText) : platform::ReadFaultText(status);
    // The first load of a run leaves the defaults; a later one keeps the
    // settings in use, and says so when they are not the defaults.
    const ConfigRecord defaults = DefaultConfig();
    const bool holdsDefaults = std::memcmp(&ConfigData, &defaults, sizeof defaults) == 0;
    ReportReadRefusal(path, why.c_str(), holdsDefaults ? ReadFallback::Defaults : ReadFallback::Kept);
    return ConfigRead::Refused;
  }
  // A longer file gives the record at its start (said).
  const bool longer = CutToRecord(path, status, &bytes, sizeof(ConfigRecord));
  ConfigRecord record = ConfigData;
  std::memcpy(&record, bytes.data(), bytes.size());
  // A file cut short, longer, or holding values the game never writes is not
  // the game's file as it was saved: the next save keeps it aside first.
  const int replaced = SanitizeConfig(path, record);
  g_fileRefused = replaced > 0 || bytes.size() < sizeof record || longer;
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
  ConfigData = DefaultConfig();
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
  g_unsavedPath = path;
  if (!KeepRefusedFileAside(path, &g_fileRefused)) {
    kiva::LogPrintf("▲コンフィグファイルの保存に失敗しました。\n");
    return false;
  }
  std::string failedAt;
  if (!WriteFileReplacing(path, &ConfigData, sizeof ConfigData, &failedAt)) {
    const int error = errno;
    kiva::LogPrintf("▲コンフィグファイルの保存に失敗しました。\n");
    ReportSaveFailure(path, error, failedAt.c_str());
    return false;
  }
  g_unsavedPath.clear();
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
  char path[kSavePathSize];
  if (LoadConfigFile() == ConfigRead::Missing) {
    if (MakeSaveFilePath(path, sizeof path, kConfigFileName) && g_unsavedPath == path) {
      // Missing because the last save could not write it (said then): the
      // settings in use stay, and the same save is not tried and told again.
      kiva::LogPrintf("▲コンフィグファイルは保存できなかったため、現在の設定を使います。\n");
    } else {
      ConfigDataSetDefaults();
      ConfigDataSave();
    }
  }
  kiva::LogPrintf("-------------------------->> ConfigData Init orver <<--------------------------\n");
}
