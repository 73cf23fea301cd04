#include "game/shell/config.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/savepath.h"
#include "support/savepath_fixture.h"

namespace {

void PutInt32(std::vector<unsigned char>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
}
void PutInt16(std::vector<unsigned char>& out, int16_t v) {
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<unsigned char>(static_cast<uint16_t>(v) >> (8 * i)));
}

std::vector<unsigned char> DefaultConfigBytes() {
  std::vector<unsigned char> b;
  for (int d = 0; d < 2; ++d)
    for (int k = 0; k < 7; ++k) PutInt32(b, k);
  b.insert(b.end(), {0, 1, 1, 1});  // window, 32-bit screen, 32-bit textures, show dialog
  PutInt16(b, 10);                  // music
  PutInt16(b, 10);                  // sound effects
  PutInt32(b, 0);                   // time limit on
  PutInt16(b, 0);                   // 4:3
  PutInt16(b, 0);
  return b;
}

using ConfigTest = SaveFolderTest;

TEST_F(ConfigTest, FirstStartWritesTheDefaultsByteForByte) {
  std::memset(&ConfigData, 0, sizeof ConfigData);
  ConfigDataInit();
  const std::vector<unsigned char> bytes = ReadBytes(SaveFile("game.cfg"));
  ASSERT_EQ(bytes.size(), 72u);
  EXPECT_EQ(bytes, DefaultConfigBytes());
  EXPECT_FALSE(std::filesystem::exists(SaveTempPath(SaveFile("game.cfg").c_str())));
}

TEST_F(ConfigTest, SavedSettingsLoadBack) {
  ConfigDataSetDefaults();
  ConfigData.fullScreen = 1;
  ConfigData.aspect = 2;
  ConfigData.bgmLevel = 3;
  ConfigData.padButton[1][6] = 15;
  ConfigData.noTimeLimit = 1;
  ASSERT_TRUE(ConfigDataSave());
  const ConfigRecord saved = ConfigData;
  ConfigDataSetDefaults();
  ASSERT_TRUE(ConfigDataLoad());
  EXPECT_EQ(std::memcmp(&ConfigData, &saved, sizeof saved), 0);
  // A second init keeps what is on disk.
  ConfigDataInit();
  EXPECT_EQ(std::memcmp(&ConfigData, &saved, sizeof saved), 0);
}

TEST_F(ConfigTest, FieldsThatSelectTableEntriesAreBroughtIntoRange) {
  ConfigDataSetDefaults();
  ConfigData.padButton[0][2] = 16;
  ConfigData.padButton[1][4] = -1;
  ConfigData.padButton[1][5] = 12;  // valid, kept
  ConfigData.bgmLevel = -3;
  ConfigData.seLevel = 11;
  ConfigData.aspect = 7;
  ConfigData.fullScreen = 1;  // no table behind it, kept
  ASSERT_TRUE(ConfigDataSave());
  ConfigDataSetDefaults();
  ASSERT_TRUE(ConfigDataLoad());
  EXPECT_EQ(ConfigData.padButton[0][2], 2);
  EXPECT_EQ(ConfigData.padButton[1][4], 4);
  EXPECT_EQ(ConfigData.padButton[1][5], 12);
  EXPECT_EQ(ConfigData.bgmLevel, 10);
  EXPECT_EQ(ConfigData.seLevel, 10);
  EXPECT_EQ(ConfigData.aspect, 0);
  EXPECT_EQ(ConfigData.fullScreen, 1);
}

TEST_F(ConfigTest, AShortFileFillsTheBytesItHasALongOneItsRecordAndNeitherIsRewritten) {
  // The saved settings with a changed music volume (offset 60) and aspect
  // (offset 68), then cut or lengthened.
  std::vector<unsigned char> full = DefaultConfigBytes();
  full[60] = 3;
  full[68] = 2;
  struct Case {
    size_t size;
    int16_t bgm;     // what the music volume reads as
    int16_t aspect;  // what the aspect reads as
  };
  const Case cases[] = {
      {62, 3, 0},   // the volume is in, the aspect keeps its default
      {61, 3, 0},   // half the volume's bytes: the high byte keeps the default's 0
      {71, 3, 2},   // the padding's last byte missing
      {72, 3, 2},
      {73, 3, 2},   // read for its 72 bytes
      {80, 3, 2},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = full;
    bytes.resize(c.size, 0x55);
    WriteBytes(SaveFile("game.cfg"), bytes);
    std::memset(&ConfigData, 0, sizeof ConfigData);
    ConfigDataSetDefaults();
    testing::internal::CaptureStderr();
    ConfigDataInit();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ConfigData.bgmLevel, c.bgm) << c.size;
    EXPECT_EQ(ConfigData.aspect, c.aspect) << c.size;
    EXPECT_EQ(ConfigData.showLaunchDialog, 1) << c.size;
    EXPECT_EQ(ReadBytes(SaveFile("game.cfg")), bytes) << c.size;  // left as it is
    // Any size but the record's is said, and the file is kept aside whole
    // before the next save writes the record.
    const std::string said = c.size < 72   ? "only " + std::to_string(c.size) + " of its 72 bytes"
                             : c.size > 72 ? std::to_string(c.size) + " bytes, longer than its 72"
                                           : "";
    EXPECT_EQ(said.empty() ? err.empty() : err.find(said) != std::string::npos, true) << c.size << ": " << err;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ConfigDataSave());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::filesystem::exists(SaveFile("game.cfg.bad")), c.size != 72) << c.size;
    if (c.size != 72) {
      EXPECT_EQ(ReadBytes(SaveFile("game.cfg.bad")), bytes) << c.size;
    }
    EXPECT_EQ(ReadBytes(SaveFile("game.cfg")).size(), 72u) << c.size;
    std::filesystem::remove(SaveFile("game.cfg.bad"));
  }
  // A byte cut into a pad button gives an out-of-range value: its default.
  std::vector<unsigned char> cut = DefaultConfigBytes();
  cut[0] = 0x7F;
  cut.resize(1);
  WriteBytes(SaveFile("game.cfg"), cut);
  ConfigDataSetDefaults();
  ConfigData.padButton[0][0] = 0x0100;  // the kept bytes make 0x17F: out of range
  EXPECT_TRUE(ConfigDataLoad());
  EXPECT_EQ(ConfigData.padButton[0][0], 0);
  // An empty file is refused and leaves the record as it was.
  WriteBytes(SaveFile("game.cfg"), {});
  ConfigDataSetDefaults();
  ConfigData.bgmLevel = 4;
  EXPECT_FALSE(ConfigDataLoad());
  EXPECT_EQ(ConfigData.bgmLevel, 4);
  EXPECT_TRUE(ReadBytes(SaveFile("game.cfg")).empty());
}

TEST_F(ConfigTest, ASaveThatCannotWriteReportsFailureAndKeepsTheRecord) {
  ConfigDataSetDefaults();
  std::filesystem::remove_all(SavePath);
  ConfigData.seLevel = 5;
  EXPECT_FALSE(ConfigDataSave());
  EXPECT_EQ(ConfigData.seLevel, 5);
  EXPECT_FALSE(ConfigDataLoad());
}

// A file refused on the second load of a run: the settings in use stay, and
// the line says so (not that the defaults are used).
TEST_F(ConfigTest, ARefusalOnTheSecondLoadSaysTheSettingsInUseAreKept) {
  std::vector<unsigned char> bytes = DefaultConfigBytes();
  bytes[60] = 3;  // music volume 3
  WriteBytes(SaveFile("game.cfg"), bytes);
  ConfigDataSetDefaults();
  ConfigDataInit();
  ASSERT_EQ(ConfigData.bgmLevel, 3);
  std::filesystem::remove(SaveFile("game.cfg"));
  std::filesystem::create_directory(SaveFile("game.cfg"));
  testing::internal::CaptureStderr();
  ConfigDataInit();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ConfigData.bgmLevel, 3);
  EXPECT_NE(err.find("game.cfg\": not a regular file; the values in use are kept and the file is left as it is"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("defaults"), std::string::npos) << err;
}

// A start in a save folder that cannot be written: the first load writes the
// defaults and that failure is said; the second load of the start finds no
// file for that reason and neither tries nor says it again. A save the player
// asks for afterwards is tried and said again.
TEST_F(ConfigTest, ADefaultsSaveThatFailedIsSaidOncePerStart) {
  ASSERT_EQ(chmod(SavePath, 0555), 0);
  std::string err;
  const int code = RunUnprivileged(
      [] {
        ConfigDataSetDefaults();
        ConfigDataInit();
        ConfigData.bgmLevel = 4;  // the launch dialog's choice, not saved
        std::fprintf(stderr, "--second--\n");
        ConfigDataInit();
        const bool kept = ConfigData.bgmLevel == 4;
        std::fprintf(stderr, "--player--\n");
        const bool saved = ConfigDataSave();
        return kept && !saved ? 0 : 1;
      },
      &err);
  chmod(SavePath, 0755);
  EXPECT_EQ(code, 0) << err;
  const size_t second = err.find("--second--");
  const size_t player = err.find("--player--");
  ASSERT_NE(second, std::string::npos) << err;
  ASSERT_NE(player, std::string::npos) << err;
  auto saysSave = [&err](size_t from, size_t to) {
    const size_t at = err.find("could not save", from);
    return at != std::string::npos && at < to;
  };
  EXPECT_TRUE(saysSave(0, second)) << err;
  EXPECT_FALSE(saysSave(second, player)) << err;
  EXPECT_TRUE(saysSave(player, err.size())) << err;
}

// Two copies of the game saving the settings at once (a second copy saves
// from its launch dialog before it finds the first one running) each write a
// temporary of their own: game.cfg is at every moment one whole record of
// one of them, never a torn or empty file.
TEST_F(ConfigTest, TwoProcessesSavingAtOnceNeverLeaveATornFile) {
  const std::string path = SaveFile("game.cfg").string();
  ConfigRecord records[2];
  for (int i = 0; i < 2; ++i) {
    ConfigDataSetDefaults();
    ConfigData.bgmLevel = static_cast<int16_t>(i + 1);
    ConfigData.seLevel = static_cast<int16_t>(i + 3);
    ConfigData.aspect = static_cast<int16_t>(i + 1);
    records[i] = ConfigData;
  }
  ASSERT_TRUE(ConfigDataSave());  // the second record is there before they start
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) {
      close(ready[1]);
      char c;
      if (read(ready[0], &c, 1) != 0) _exit(3);  // both start together when the pipe closes
      ConfigData = records[i];
      int failed = 0;
      for (int n = 0; n < 300; ++n) failed += ConfigDataSave() ? 0 : 1;
      _exit(failed == 0 ? 0 : 1);
    }
  }
  close(ready[0]);
  close(ready[1]);
  int reads = 0;
  int torn = 0;
  int running = 2;
  int status[2] = {0, 0};
  while (running > 0) {
    for (int i = 0; i < 2; ++i)
      if (children[i] > 0 && waitpid(children[i], &status[i], WNOHANG) == children[i]) {
        children[i] = 0;
        --running;
      }
    const std::vector<unsigned char> bytes = ReadBytes(path);
    ++reads;
    const bool whole = bytes.size() == sizeof(ConfigRecord) &&
                       (std::memcmp(bytes.data(), &records[0], sizeof(ConfigRecord)) == 0 ||
                        std::memcmp(bytes.data(), &records[1], sizeof(ConfigRecord)) == 0);
    torn += whole ? 0 : 1;
  }
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0) << i;
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  // No temporary is left.
  for (const auto& e : std::filesystem::directory_iterator(SaveFile("")))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
