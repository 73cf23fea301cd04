#include "game/shell/savepath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
  EXPECT_EQ(ReadFileExact(SavePath, buffer, 4), FileReadResult::WrongSize);  // a folder
}

}  // namespace
