// Data paths written the game's way ("mdl\name.dat") open on this platform.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file.h"

namespace {

TEST(PlatformFile, BackslashPathsOpenTheFileUnderItsFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tr2_file_" + std::to_string(::getpid()));
  fs::create_directories(dir / "mdl");
  std::FILE* w = std::fopen((dir / "mdl" / "pack.dat").c_str(), "wb");
  ASSERT_NE(w, nullptr);
  std::fputs("QPK", w);
  std::fclose(w);

  EXPECT_EQ(platform::NativePath("mdl\\pack.dat"), "mdl/pack.dat");
  EXPECT_EQ(platform::NativePath(nullptr), "");
  const std::string gamePath = dir.string() + "\\mdl\\pack.dat";
  std::FILE* r = platform::OpenFile(gamePath.c_str(), "rb");
  ASSERT_NE(r, nullptr);
  char buf[4] = {};
  EXPECT_EQ(std::fread(buf, 1, 3, r), 3u);
  EXPECT_STREQ(buf, "QPK");
  std::fclose(r);
  EXPECT_EQ(platform::OpenFile("no\\such\\file", "rb"), nullptr);
  EXPECT_EQ(platform::OpenFile(nullptr, "rb"), nullptr);
  fs::remove_all(dir);
}

// The one reader of the player's and the system's files: only regular files
// are read, anything else is refused with its reason and never waited on.
TEST(PlatformFile, OnlyRegularFilesAreReadAndEveryRefusalSaysWhy) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tr2_read_" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);  // a pipe nobody writes to
  {
    std::FILE* w = std::fopen((dir / "file").c_str(), "wb");
    ASSERT_NE(w, nullptr);
    std::fputs("abcdef", w);
    std::fclose(w);
  }
  struct Case {
    fs::path path;
    size_t limit;
    bool ok;
    const char* bytes;
    platform::ReadFault fault;
    const char* why;
  };
  const Case cases[] = {
      {dir / "file", static_cast<size_t>(-1), true, "abcdef", platform::ReadFault::None, ""},
      {dir / "file", 4, true, "abcd", platform::ReadFault::None, ""},
      {dir / "none", static_cast<size_t>(-1), false, "", platform::ReadFault::Missing, "no such file"},
      {dir / "file" / "x", static_cast<size_t>(-1), false, "", platform::ReadFault::Missing, "no such file"},
      {dir / "folder", static_cast<size_t>(-1), false, "", platform::ReadFault::NotRegular, "not a regular file"},
      {dir / "pipe", static_cast<size_t>(-1), false, "", platform::ReadFault::NotRegular, "not a regular file"},
      {"", static_cast<size_t>(-1), false, "", platform::ReadFault::Missing, "no such file"},
  };
  for (const Case& c : cases) {
    std::string bytes = "old";
    platform::FileReadStatus status;
    EXPECT_EQ(platform::ReadRegularFile(c.path.c_str(), &bytes, &status, c.limit), c.ok) << c.path;
    EXPECT_EQ(bytes, c.bytes) << c.path;
    EXPECT_EQ(status.fault, c.fault) << c.path;
    EXPECT_EQ(platform::ReadFaultText(status), c.why) << c.path;
  }
  platform::FileReadStatus status;
  std::FILE* f = platform::OpenRegularFile((dir / "file").c_str(), &status);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(status.size, 6);
  std::fclose(f);
  EXPECT_EQ(platform::OpenRegularFile((dir / "folder").c_str(), nullptr), nullptr);
  fs::remove_all(dir);
}

// Every missing level of a folder path is made; a level that is a file stops it.
TEST(PlatformFile, MakingAFolderMakesEveryMissingLevel) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tr2_mkdirs_" + std::to_string(::getpid()));
  EXPECT_TRUE(platform::MakeDirectories((dir / "a" / "b" / "c").c_str()));
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
  EXPECT_TRUE(platform::MakeDirectories((dir.string() + "/a//b/c/").c_str()));  // all there already
  std::FILE* w = std::fopen((dir / "f").c_str(), "wb");
  ASSERT_NE(w, nullptr);
  std::fclose(w);
  errno = 0;
  EXPECT_FALSE(platform::MakeDirectories((dir / "f" / "g").c_str()));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(platform::MakeDirectories(""));
  fs::remove_all(dir);
}

// Folders are made, files renamed over others and removed, the current folder changed.
TEST(PlatformFile, FolderAndNameOperations) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "file_test_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const std::string sub = (root / "sub").string();
  EXPECT_FALSE(platform::IsDirectory(sub.c_str()));
  EXPECT_TRUE(platform::MakeDirectory(sub.c_str()));
  EXPECT_TRUE(platform::MakeDirectory(sub.c_str()));  // already there
  EXPECT_TRUE(platform::IsDirectory(sub.c_str()));
  EXPECT_FALSE(platform::MakeDirectory((root / "a/b").string().c_str()));

  const std::string a = (root / "a.txt").string(), b = (root / "b.txt").string();
  std::ofstream(a) << "one";
  std::ofstream(b) << "two";
  EXPECT_FALSE(platform::MakeDirectory(a.c_str()));  // a file is in the way
  EXPECT_TRUE(platform::FileExists(a.c_str()));
  EXPECT_TRUE(platform::RenameFile(a.c_str(), b.c_str()));  // replaces b
  EXPECT_FALSE(platform::FileExists(a.c_str()));
  std::ifstream in(b);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "one");
  EXPECT_FALSE(platform::RenameFile(a.c_str(), b.c_str()));
  EXPECT_TRUE(platform::RemoveFile(b.c_str()));
  EXPECT_FALSE(platform::RemoveFile(b.c_str()));

  const fs::path before = fs::current_path();
  EXPECT_TRUE(platform::ChangeDirectory(sub.c_str()));
  EXPECT_EQ(fs::current_path(), fs::canonical(sub));
  EXPECT_FALSE(platform::ChangeDirectory((root / "missing").string().c_str()));
  fs::current_path(before);
  fs::remove_all(root);
}

}  // namespace
