/*
 * Checks the save-path helpers: in-place slash conversion and bounded joins, building the save
 * folder from TR2_DOCUMENTS_DIR (making every missing level plus its replay and screen subfolders,
 * or reporting one stderr line and leaving SavePath empty), replacing a file through a temporary
 * named after this process, sweeping stale temporaries, syncing to disk and exact-size reads. Each
 * environment test sets the variable before SavePathInit and unsets it afterwards. The file tests
 * run inside the SaveFolderTest fixture, whose SaveFile names paths in its save folder.
 */
#include "game/shell/savepath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/config.h"
#include "game/shell/savereport.h"
#include "platform/file.h"
#include "support/savepath_fixture.h"

namespace {

TEST(SavePathHelpersTest, BackslashesBecomeSlashesAndOverlongPathsAreRefused) {
  // Both helpers work in place on a buffer.
  char path[64] = "mdl\\charaPellaA.dat";
  ToSlashPath(path);
  EXPECT_STREQ(path, "mdl/charaPellaA.dat");

  char out[16];
  // "a/b/c.txt" is 9 characters plus the terminator and fits in 16 bytes.
  // "folder-name/file-name.bin" does not, so the join returns false and leaves an empty string.
  EXPECT_TRUE(JoinPath(out, sizeof out, "a\\b", "c.txt"));
  EXPECT_STREQ(out, "a/b/c.txt");
  EXPECT_FALSE(JoinPath(out, sizeof out, "folder-name", "file-name.bin"));
  EXPECT_STREQ(out, "");
}

TEST(SavePathHelpersTest, ADocumentsFolderTooLongForThePathLimitLeavesNoSaveFolder) {
  // 305 characters before the maker's folder is even appended.
  const std::string longFolder = "/tmp/" + std::string(300, 'x');
  setenv("TR2_DOCUMENTS_DIR", longFolder.c_str(), 1);
  EXPECT_FALSE(SavePathInit());
  EXPECT_STREQ(SavePath, "");
  unsetenv("TR2_DOCUMENTS_DIR");
}

TEST(SavePathHelpersTest, EveryMissingLevelIsMadeAndAFolderThatCannotBeIsSaidOnce) {
  namespace fs = std::filesystem;
  // mkdtemp fills the XXXXXX in place, which the writable string data allows.
  std::string pattern = (fs::temp_directory_path() / "tr2-levels-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  // Three missing levels above the maker's folder.
  setenv("TR2_DOCUMENTS_DIR", (root / "a" / "b" / "Documents").c_str(), 1);
  // Stderr is captured to show that a successful init prints nothing.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SavePathInit());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The two maker levels are appended under Documents, and both replay and screen must exist
  // inside.
  const fs::path made = root / "a" / "b" / "Documents" / "Brackwater" / "TmR2体験版";
  EXPECT_EQ(std::string(SavePath), made.string());
  EXPECT_TRUE(fs::is_directory(made / "replay"));
  EXPECT_TRUE(fs::is_directory(made / "screen"));

  // A level that is a regular file: one line, no save folder, and every save
  // of the run fails without a line of its own.
  {
    // A regular file named "file" makes every path through it impossible as a folder.
    std::FILE* f = std::fopen((root / "file").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  setenv("TR2_DOCUMENTS_DIR", (root / "file" / "Documents").c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SavePathInit());
  EXPECT_STREQ(SavePath, "");
  // Prefilled with "x" to show that a failed MakeSaveFilePath empties it.
  char path[kSavePathSize] = "x";
  EXPECT_FALSE(MakeSaveFilePath(path, sizeof path, "game.cfg"));
  EXPECT_STREQ(path, "");
  // The config save fails and records the reason; the sweep finds nothing. Yet the whole sequence
  // writes the single line checked below.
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

// The id of a process that has ended (a child, waited for).
long EndedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return static_cast<long>(child);
}

TEST_F(SavePathFilesTest, ReplacingWritesThroughATemporaryOfThisProcess) {
  const std::string target = SaveFile("data.bin").string();
  const std::string temp = SaveTempPath(target.c_str());
  // The temporary is the target plus ".tmp." and this process's id.
  EXPECT_EQ(temp, target + ".tmp." + std::to_string(getpid()));
  const std::vector<unsigned char> first = {1, 2, 3};
  ASSERT_TRUE(WriteFileReplacing(target.c_str(), first.data(), first.size()));
  EXPECT_EQ(ReadBytes(target), first);
  // After the replace only the target remains; the temporary is gone.
  EXPECT_FALSE(std::filesystem::exists(temp));
}

// Whatever lies at the temporary's name is never written through or waited
// on: a pipe, a link (to a file elsewhere, or to nowhere) and a file are
// replaced by a new file; a folder fails the save, which names the temporary
// and keeps the old file.
TEST_F(SavePathFilesTest, WhateverLiesAtTheTemporaryNameIsNeverWrittenThroughOrWaitedOn) {
  namespace fs = std::filesystem;
  const std::string target = SaveFile("data.bin").string();
  const std::string temp = SaveTempPath(target.c_str());
  const std::string elsewhere = SaveFile("elsewhere.bin").string();
  const struct {
    const char* what;
    void (*place)(const std::string& temp, const std::string& elsewhere);
    bool saved;
  } rows[] = {
      {"a pipe", [](const std::string& t, const std::string&) { ASSERT_EQ(mkfifo(t.c_str(), 0600), 0); }, true},
      {"a link to a file", [](const std::string& t, const std::string& e) { fs::create_symlink(e, t); }, true},
      {"a link to nowhere", [](const std::string& t, const std::string&) { fs::create_symlink(t + ".none", t); },
       true},
      {"a file", [](const std::string& t, const std::string&) { WriteBytes(t, {7, 7, 7, 7, 7}); }, true},
      {"a folder", [](const std::string& t, const std::string&) { fs::create_directory(t); }, false},
  };
  const std::vector<unsigned char> first = {1, 2, 3};
  const std::vector<unsigned char> second = {9, 9};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    WriteBytes(target, first);
    WriteBytes(elsewhere, {5});
    row.place(temp, elsewhere);
    // Starts as "x" to show that success clears it to "" and failure sets it to the temporary's
    // path.
    std::string failedAt = "x";
    EXPECT_EQ(WriteFileReplacing(target.c_str(), second.data(), second.size(), &failedAt), row.saved);
    EXPECT_EQ(ReadBytes(target), row.saved ? second : first);
    // The linked-to file must keep its byte whatever the row.
    EXPECT_EQ(ReadBytes(elsewhere), std::vector<unsigned char>{5}) << "written through a link";
    EXPECT_EQ(failedAt, row.saved ? "" : temp);
    if (!row.saved) {
      testing::internal::CaptureStderr();
      // EISDIR is the error a folder at the temporary's name gives, and the message names both
      // paths.
      ReportSaveFailure(target.c_str(), EISDIR, failedAt.c_str());
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "tr2: could not save \"" + target +
                                                            "\": its temporary file \"" + temp +
                                                            "\" cannot be written (Is a directory); the previous "
                                                            "file is kept\n");
    }
    std::error_code ec;
    // The error_code form does not throw when the name is already gone, and clearing it readies
    // the next row.
    fs::remove_all(temp, ec);
  }
}

TEST_F(SavePathFilesTest, StaleTemporariesOfOurSavesAreRemovedAndNothingElse) {
  // What a save cut off between writing and renaming leaves (by a process
  // that has ended, or as earlier builds named it), beside files of other
  // names that only look alike and the temporaries of a copy still running.
  const std::string ended = ".tmp." + std::to_string(EndedProcessId());
  const std::string running = ".tmp." + std::to_string(getppid());
  // Old ".tmp" names of the save files, replays with three or more digits and screens with digits,
  // plus ".tmp.<pid>" names of ended processes. This process's own game.sys temporary counts as
  // stale too.
  const std::vector<std::string> ours = {
      "game.cfg.tmp", "game.sys.tmp", "game.rkg.tmp", "netcfg.ini.tmp", "replay/tmr2_000.rpl.tmp",
      "replay/tmr2_999.rpl.tmp", "replay/tmr2_1234.rpl.tmp", "screen/screen000.bmp.tmp",
      "screen/screen1000.bmp.tmp", "game.cfg" + ended, "game.rkg" + ended, "replay/tmr2_007.rpl" + ended,
      "screen/screen001.bmp" + ended, "game.sys.tmp." + std::to_string(getpid())};
  // Look-alikes that must survive: real saves, other stems, wrong folders, replay numbers of two
  // digits or with letters, the running parent's id, and pid suffixes that are 0, empty or not all
  // digits.
  const std::vector<std::string> others = {
      "game.cfg", "notes.tmp", "game.cfg.tmp.bak", "game.tmp", ".tmp", "replay/game.cfg.tmp",
      "replay/tmr2_000.rpl", "replay/tmr2_0a0.rpl.tmp", "replay/tmr2_12.rpl.tmp", "replay/other_000.rpl.tmp",
      "tmr2_000.rpl.tmp", "screen/game.cfg.tmp", "screen/screen000.bmp", "screen/screen0a0.bmp.tmp",
      "screen/tmr2_000.rpl.tmp", "replay/screen000.bmp.tmp", "screen000.bmp.tmp", "game.cfg" + running,
      "replay/tmr2_000.rpl" + running, "game.cfg.tmp.0", "game.cfg.tmp.", "game.cfg.tmp.12x", "notes" + ended};
  for (const std::string& n : ours) WriteBytes(SaveFile(n.c_str()), {1});
  for (const std::string& n : others) WriteBytes(SaveFile(n.c_str()), {2});
  // The sweep returns how many it removed; a second sweep finds none.
  EXPECT_EQ(RemoveStaleSaveTemps(), static_cast<int>(ours.size()));
  for (const std::string& n : ours) EXPECT_FALSE(std::filesystem::exists(SaveFile(n.c_str()))) << n;
  for (const std::string& n : others) EXPECT_EQ(ReadBytes(SaveFile(n.c_str())), std::vector<unsigned char>{2}) << n;
  EXPECT_EQ(RemoveStaleSaveTemps(), 0);
}

TEST_F(SavePathFilesTest, FilesAndFoldersAreSyncedToDisk) {
  const std::string target = SaveFile("data.bin").string();
  std::FILE* f = std::fopen(target.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("abc", f);
  // Flushing an open file succeeds, and a null file is refused.
  EXPECT_TRUE(platform::FlushFileToDisk(f));
  std::fclose(f);
  EXPECT_FALSE(platform::FlushFileToDisk(nullptr));
  EXPECT_TRUE(platform::SyncFolderOf(target.c_str()));
  // Fails when the path's folder does not exist.
  EXPECT_FALSE(platform::SyncFolderOf((target + "/none/x").c_str()));
  EXPECT_TRUE(platform::SyncFolderOf("relative-name"));  // the current folder
}

TEST_F(SavePathFilesTest, ExactReadsTellMissingShortAndLongFiles) {
  const std::string target = SaveFile("data.bin").string();
  unsigned char buffer[4] = {7, 7, 7, 7};
  // No file: Missing, with the buffer left alone.
  EXPECT_EQ(ReadFileExact(target.c_str(), buffer, 4), FileReadResult::Missing);
  for (size_t size : {size_t{3}, size_t{5}}) {
    WriteBytes(target, std::vector<unsigned char>(size, 1));
    // Three or five bytes against the four wanted are both WrongSize, and the buffer is left
    // unwritten.
    EXPECT_EQ(ReadFileExact(target.c_str(), buffer, 4), FileReadResult::WrongSize) << size;
    EXPECT_EQ(buffer[0], 7) << "untouched";
  }
  WriteBytes(target, {4, 3, 2, 1});
  EXPECT_EQ(ReadFileExact(target.c_str(), buffer, 4), FileReadResult::Ok);
  EXPECT_EQ(buffer[3], 1);
  // SavePath is a folder, which is refused rather than read.
  EXPECT_EQ(ReadFileExact(SavePath, buffer, 4), FileReadResult::Refused);  // a folder
}

}  // namespace
