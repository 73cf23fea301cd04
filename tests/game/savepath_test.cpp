#include "game/shell/savepath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/config.h"
#include "game/shell/savereport.h"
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

TEST(SavePathHelpersTest, EveryMissingLevelIsMadeAndAFolderThatCannotBeIsSaidOnce) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "tr2-levels-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  // Three missing levels above the maker's folder.
  setenv("TR2_DOCUMENTS_DIR", (root / "a" / "b" / "Documents").c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SavePathInit());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  const fs::path made = root / "a" / "b" / "Documents" / "Brackwater" / "TmR2体験版";
  EXPECT_EQ(std::string(SavePath), made.string());
  EXPECT_TRUE(fs::is_directory(made / "replay"));
  EXPECT_TRUE(fs::is_directory(made / "screen"));

  // A level that is a regular file: one line, no save folder, and every save
  // of the run fails without a line of its own.
  {
    std::FILE* f = std::fopen((root / "file").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  setenv("TR2_DOCUMENTS_DIR", (root / "file" / "Documents").c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SavePathInit());
  EXPECT_STREQ(SavePath, "");
  char path[kSavePathSize] = "x";
  EXPECT_FALSE(MakeSaveFilePath(path, sizeof path, "game.cfg"));
  EXPECT_STREQ(path, "");
  EXPECT_FALSE(ConfigDataSave());
  EXPECT_NE(std::string(LastSaveFailure()).find("could not make the save folder"), std::string::npos);
  EXPECT_EQ(RemoveStaleSaveTemps(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "tr2: could not make the save folder \"" + (root / "file" / "Documents" / "Brackwater").string() +
                     "/TmR2体験版\": Not a directory; nothing is saved this run\n");
  unsetenv("TR2_DOCUMENTS_DIR");
  fs::remove_all(root);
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
                        "replay/tmr2_000.rpl.tmp", "replay/tmr2_999.rpl.tmp", "replay/tmr2_1234.rpl.tmp",
                        "screen/screen000.bmp.tmp", "screen/screen1000.bmp.tmp"};
  const char* others[] = {"game.cfg", "notes.tmp", "game.cfg.tmp.bak", "game.tmp", ".tmp", "replay/game.cfg.tmp",
                          "replay/tmr2_000.rpl", "replay/tmr2_0a0.rpl.tmp", "replay/tmr2_12.rpl.tmp",
                          "replay/other_000.rpl.tmp", "tmr2_000.rpl.tmp", "screen/game.cfg.tmp",
                          "screen/screen000.bmp", "screen/screen0a0.bmp.tmp", "screen/tmr2_000.rpl.tmp",
                          "replay/screen000.bmp.tmp", "screen000.bmp.tmp"};
  for (const char* n : ours) WriteBytes(SaveFile(n), {1});
  for (const char* n : others) WriteBytes(SaveFile(n), {2});
  EXPECT_EQ(RemoveStaleSaveTemps(), 9);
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
