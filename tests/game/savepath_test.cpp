#include "game/shell/savepath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sysinfo.h"
#include "support/savepath_fixture.h"

namespace {

TEST(SavePathHelpersTest, BackslashesBecomeSlashesAndOverlongPathsAreRefused) {
  char path[64] = "mdl\\charaPellaA.dat";
  ToSlashPath(path);
  EXPECT_STREQ(path, "mdl/charaPellaA.dat");

  char out[16];
  EXPECT_TRUE(JoinPath(out, sizeof out, "a\\b", "c.txt"));
  EXPECT_STREQ(out, "a/b/c.txt");
  EXPECT_FALSE(JoinPath(out, sizeof out, "folder-name", "file-name.bin"));
  EXPECT_STREQ(out, "");
}

TEST(SavePathHelpersTest, ADocumentsFolderTooLongForThePathLimitLeavesNoSaveFolder) {
  const std::string longFolder = "/tmp/" + std::string(300, 'x');
  setenv("TR2_DOCUMENTS_DIR", longFolder.c_str(), 1);
  EXPECT_FALSE(SavePathInit());
  EXPECT_STREQ(SavePath, "");
  unsetenv("TR2_DOCUMENTS_DIR");
}

using SavePathFilesTest = SaveFolderTest;

TEST_F(SavePathFilesTest, ReplacingWritesThroughATemporaryFile) {
  const std::string target = SaveFile("data.bin").string();
  const std::vector<unsigned char> first = {1, 2, 3};
  ASSERT_TRUE(WriteFileReplacing(target.c_str(), first.data(), first.size()));
  EXPECT_EQ(ReadBytes(target), first);
  EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));

  // A failed write (the temporary cannot be made) leaves the old file.
  std::filesystem::create_directory(target + ".tmp");
  const std::vector<unsigned char> second = {9, 9};
  EXPECT_FALSE(WriteFileReplacing(target.c_str(), second.data(), second.size()));
  EXPECT_EQ(ReadBytes(target), first);
}

TEST_F(SavePathFilesTest, StaleTemporariesOfOurSavesAreRemovedAndNothingElse) {
  // What a save cut off between writing and renaming leaves, beside files of
  // other names that only look alike.
  const char* ours[] = {"game.cfg.tmp", "game.sys.tmp", "game.rkg.tmp", "netcfg.ini.tmp",
                        "replay/tmr2_000.rpl.tmp", "replay/tmr2_999.rpl.tmp", "replay/tmr2_1234.rpl.tmp"};
  const char* others[] = {"game.cfg", "notes.tmp", "game.cfg.tmp.bak", "game.tmp", ".tmp", "replay/game.cfg.tmp",
                          "replay/tmr2_000.rpl", "replay/tmr2_0a0.rpl.tmp", "replay/tmr2_12.rpl.tmp",
                          "replay/other_000.rpl.tmp", "tmr2_000.rpl.tmp", "screen/game.cfg.tmp"};
  for (const char* n : ours) WriteBytes(SaveFile(n), {1});
  for (const char* n : others) WriteBytes(SaveFile(n), {2});
  EXPECT_EQ(RemoveStaleSaveTemps(), 7);
  for (const char* n : ours) EXPECT_FALSE(std::filesystem::exists(SaveFile(n))) << n;
  for (const char* n : others) EXPECT_EQ(ReadBytes(SaveFile(n)), std::vector<unsigned char>{2}) << n;
  EXPECT_EQ(RemoveStaleSaveTemps(), 0);
}

TEST_F(SavePathFilesTest, FilesAndFoldersAreSyncedToDisk) {
  const std::string target = SaveFile("data.bin").string();
  std::FILE* f = std::fopen(target.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("abc", f);
  EXPECT_TRUE(platform::FlushFileToDisk(f));
  std::fclose(f);
  EXPECT_FALSE(platform::FlushFileToDisk(nullptr));
  EXPECT_TRUE(platform::SyncFolderOf(target.c_str()));
  EXPECT_FALSE(platform::SyncFolderOf((target + "/none/x").c_str()));
  EXPECT_TRUE(platform::SyncFolderOf("relative-name"));  // the current folder
}

TEST_F(SavePathFilesTest, ExactReadsTellMissingShortAndLongFiles) {
  const std::string target = SaveFile("data.bin").string();
  unsigned char buffer[4] = {7, 7, 7, 7};
  EXPECT_EQ(ReadFileExact(target.c_str(), buffer, 4), FileReadResult::Missing);
  for (size_t size : {size_t{3}, size_t{5}}) {
    WriteBytes(target, std::vector<unsigned char>(size, 1));
    EXPECT_EQ(ReadFileExact(target.c_str(), buffer, 4), FileReadResult::WrongSize) << size;
    EXPECT_EQ(buffer[0], 7) << "untouched";
  }
  WriteBytes(target, {4, 3, 2, 1});
  EXPECT_EQ(ReadFileExact(target.c_str(), buffer, 4), FileReadResult::Ok);
  EXPECT_EQ(buffer[3], 1);
  EXPECT_EQ(ReadFileExact(SavePath, buffer, 4), FileReadResult::Refused);  // a folder
}

}  // namespace
