// Saves into a save folder that cannot be written: each save fails, keeps the
// file it would have replaced, and says so on stderr with the file and the
// reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/shell/config.h"
#include "game/shell/ranking.h"
#include "game/shell/replay.h"
#include "game/shell/savepath.h"
#include "game/shell/savereport.h"
#include "game/shell/sysdata.h"
#include "support/savepath_fixture.h"

namespace {

namespace fs = std::filesystem;

class ReadOnlySaveFolderTest : public SaveFolderTest {
 protected:
  void TearDown() override {
    // Writable again, so the folder can be removed.
    std::error_code ec;
    for (const char* sub : {"", "replay", "screen"}) fs::permissions(fs::path(SavePath) / sub, fs::perms::owner_all, ec);
    SaveFolderTest::TearDown();
  }

  // Runs save() in a child process for which the save folder and its
  // sub-folders are read-only (mode 0555). Returns the child's exit code; its
  // stderr goes to *err.
  int RunWithReadOnlyFolder(int (*save)(), std::string* err) {
    for (const char* sub : {"replay", "screen", ""})
      if (chmod((fs::path(SavePath) / sub).c_str(), 0555) != 0) return -1;
    return RunUnprivileged(save, err);
  }
};

// Each save returns 0 from the child when it reported failure, 1 when it
// claimed success.
int SaveConfig() { return ConfigDataSave() ? 1 : 0; }
int SaveSystem() { return SystemDataSave() ? 1 : 0; }
int SaveRanking() { return RankingSave() ? 1 : 0; }
int SaveReplayFile() {
  char path[kSavePathSize + 32];
  std::snprintf(path, sizeof path, "%s/replay/tmr2_000.rpl", SavePath);
  return ReplaySave(path, ReplayData) ? 1 : 0;
}

TEST_F(ReadOnlySaveFolderTest, EverySaveKeepsTheOldFileAndSaysWhy) {
  struct Case {
    const char* file;
    int (*save)();
  };
  const Case cases[] = {{"game.cfg", SaveConfig},
                        {"game.sys", SaveSystem},
                        {"game.rkg", SaveRanking},
                        {"replay/tmr2_000.rpl", SaveReplayFile}};
  ConfigDataSetDefaults();
  SystemDataSetDefaults();
  RankingSetDefaults();
  ReplayData = ReplayRecord{};
  ReplayData.keys[0].assign(10, 0);
  ReplayData.keys[1].assign(10, 0);
  const std::vector<unsigned char> old = {'o', 'l', 'd'};
  for (const Case& c : cases) WriteBytes(SaveFile(c.file), old);
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(RunWithReadOnlyFolder(c.save, &err), 0) << c.file << "\n" << err;
    EXPECT_EQ(ReadBytes(SaveFile(c.file)), old) << c.file;
    EXPECT_NE(err.find("tr2: could not save \"" + SaveFile(c.file).string() +
                       "\": Permission denied; the previous file is kept"),
              std::string::npos)
        << c.file << "\n" << err;
  }
  // No half-made file was left in the folder.
  for (const auto& entry : fs::recursive_directory_iterator(SavePath))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(SaveReport, CountsAndKeepsTheLastText) {
  const int before = SaveFailureCount();
  const std::string text = ReportSaveFailure("/no/such/folder/game.cfg", ENOENT);
  EXPECT_EQ(SaveFailureCount(), before + 1);
  EXPECT_EQ(text, LastSaveFailure());
  EXPECT_EQ(text, "could not save \"/no/such/folder/game.cfg\": No such file or directory; nothing was written");
}

}  // namespace
