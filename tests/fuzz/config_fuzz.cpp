// Fuzzes the "game.cfg" reader: the input is the file in the save folder.
// Whatever is read, every field that selects something stays in its range;
// a refused file leaves the settings as they were.
#include <cstring>
#include <string>

#include "game/shell/config.h"
#include "game/shell/registry.h"
#include "game/shell/savepath.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = fuzz::TempPath("");
  std::snprintf(SavePath, sizeof SavePath, "%s", folder.c_str());
  if (fuzz::WriteTemp(kConfigFileName, data, size).empty()) return 0;
  ConfigDataSetDefaults();
  const ConfigRecord before = ConfigData;
  if (!ConfigDataLoad()) {
    fuzz::Check(std::memcmp(&before, &ConfigData, sizeof before) == 0, "a refused file changed the settings");
    return 0;
  }
  for (const auto& device : ConfigData.padButton)
    for (int32_t b : device) fuzz::Check(b >= 0 && b < kPadButtonCount, "pad button out of range");
  fuzz::Check(ConfigData.bgmLevel >= 0 && ConfigData.bgmLevel <= kVolumeLevelMax, "music volume out of range");
  fuzz::Check(ConfigData.seLevel >= 0 && ConfigData.seLevel <= kVolumeLevelMax, "effect volume out of range");
  fuzz::Check(ConfigData.aspect >= 0 && ConfigData.aspect < kAspectCount, "aspect out of range");
  ApplyViewSize(ConfigData.fullScreen, ConfigData.aspect);
  return 0;
}
