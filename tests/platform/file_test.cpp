// The platform's file operations: data paths written the game's way
// ("mdl\name.dat") open here, readers refuse what is no regular file, folders
// are made, and every save is written whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file.h"
#include "support/concurrent_saves.h"
#include "support/file_size_limit.h"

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

// The log's file: a regular file is appended to (made when missing); a pipe,
// read or not, a device and a folder are refused with their reason, and no
// open waits on them.
TEST(PlatformFile, OnlyRegularFilesAreAppendedToAndNothingIsWaitedOn) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tr2_append_" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);  // nobody reads it
  ASSERT_EQ(mkfifo((dir / "read pipe").c_str(), 0600), 0);
  const int reader = open((dir / "read pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    std::ofstream(dir / "file", std::ios::binary) << "abc";
  }
  const struct {
    fs::path path;
    const char* why;    // "": appended to
    const char* bytes;  // the file afterwards
  } cases[] = {
      {dir / "file", "", "abcdef"},
      {dir / "new", "", "def"},
      {dir / "pipe", "not a regular file", nullptr},
      {dir / "read pipe", "not a regular file", nullptr},
      {"/dev/null", "not a regular file", nullptr},
      {dir / "folder", std::strerror(EISDIR), nullptr},
      {dir / "file" / "x", std::strerror(ENOTDIR), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string why = "old";
    std::FILE* f = platform::OpenRegularFileToAppend(c.path.c_str(), &why);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(f != nullptr, c.bytes != nullptr);
    if (f == nullptr) continue;
    std::fputs("def", f);
    std::fclose(f);
    std::ifstream in(c.path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes);
  }
  close(reader);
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


// ---------------------------------------------------------------- saving whole

class SaveWholeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tr2_save_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    g_series = dir_.string();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    g_series.clear();
  }
  static std::string Text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Put(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  // The names in the folder that are temporaries of a save.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (platform::SplitTempName(name, nullptr, nullptr)) found.push_back(name);
    }
    return found;
  }
  // "shotNNN.bin" in the test's folder: the numbered series of these tests.
  static bool Shot(char* out, size_t size, int n) {
    const int length = std::snprintf(out, size, "%s/shot%03d.bin", g_series.c_str(), n);
    return length >= 0 && static_cast<size_t>(length) < size;
  }
  static std::filesystem::path ShotPath(int n) {
    char path[4096];
    Shot(path, sizeof path, n);
    return path;
  }

  static std::string g_series;
  std::filesystem::path dir_;
};
std::string SaveWholeTest::g_series;

// A save replacing a file leaves the new file whole or the old one as it
// was, whatever fails: something in the way of its temporary, the file's
// name held by a folder, or the disk filling up halfway through the write.
TEST_F(SaveWholeTest, AReplacingSaveLeavesTheWholeNewFileOrTheOldOne) {
  namespace fs = std::filesystem;
  const fs::path target = dir_ / "data.bin";
  const std::string temp = platform::TempPathFor(target.string());
  const std::string bytes(5000, 'n');
  const struct {
    const char* what;
    void (*place)(const fs::path& target, const std::string& temp);
    bool saved;
    bool failsAtTemp;
  } rows[] = {
      {"nothing in the way", [](const fs::path&, const std::string&) {}, true, false},
      {"a folder at the temporary", [](const fs::path&, const std::string& t) { fs::create_directory(t); }, false,
       true},
      {"a folder at the name",
       [](const fs::path& f, const std::string&) {
         fs::remove(f);
         fs::create_directory(f);
         Put(f / "inside", "old");
       },
       false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Put(target, "old");
    row.place(target, temp);
    std::string failedAt = "x";
    EXPECT_EQ(platform::ReplaceFile(target.c_str(), bytes.data(), bytes.size(), &failedAt), row.saved);
    EXPECT_EQ(failedAt, row.saved ? "" : row.failsAtTemp ? temp : target.string());
    const std::string left = fs::is_directory(target) ? Text(target / "inside") : Text(target);
    EXPECT_EQ(left, row.saved ? bytes : "old");
    std::error_code ec;
    fs::remove_all(temp, ec);
    fs::remove_all(target, ec);
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  }

  // The disk fills up after 100 bytes of the temporary (a file size limit,
  // in a child): neither way of saving leaves a file cut short.
  Put(target, "old");
  Put(ShotPath(0), "taken");
  const int result = RunWithFileSizeLimit(100, [&] {
    std::string path, failedAt;
    const bool replaced = platform::ReplaceFile(target.c_str(), bytes.data(), bytes.size(), &failedAt);
    if (replaced || errno != EFBIG || failedAt != platform::TempPathFor(target.string())) return 11;
    const int n = platform::SaveFileUnderFreeNumber(Shot, 0, 999, bytes.data(), bytes.size(), &path, &failedAt);
    if (n != -1 || errno != EFBIG || path != ShotPath(1).string() || failedAt != platform::TempPathFor(path)) return 12;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Text(target), "old");
  EXPECT_EQ(Text(ShotPath(0)), "taken");
  EXPECT_FALSE(fs::exists(ShotPath(1)));
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

bool NoShotName(char*, size_t, int) { return false; }

// A numbered save takes the first name with nothing there and never replaces
// what lies at a name (a file, a pipe, a folder, a link to nowhere); it fails
// without a file when its temporary cannot be written, when every number is
// taken or when no name fits.
TEST_F(SaveWholeTest, ANumberedSaveTakesTheFirstFreeNameAndReplacesNothing) {
  namespace fs = std::filesystem;
  Put(ShotPath(0), "old");
  ASSERT_EQ(mkfifo(ShotPath(1).c_str(), 0600), 0);
  fs::create_directory(ShotPath(2));
  fs::create_symlink("nowhere.bin", ShotPath(3));
  std::string path, failedAt = "x";
  EXPECT_EQ(platform::SaveFileUnderFreeNumber(Shot, 0, 999, "new", 3, &path, &failedAt), 4);
  EXPECT_EQ(path, ShotPath(4).string());
  EXPECT_EQ(failedAt, "");
  EXPECT_EQ(Text(ShotPath(4)), "new");
  EXPECT_EQ(Text(ShotPath(0)), "old");
  EXPECT_TRUE(fs::is_fifo(ShotPath(1)));
  EXPECT_TRUE(fs::is_directory(ShotPath(2)));
  EXPECT_TRUE(fs::is_symlink(ShotPath(3)));
  // Counting from a later number passes over the taken ones there too.
  EXPECT_EQ(platform::SaveFileUnderFreeNumber(Shot, 2, 999, "next", 4, &path), 5);
  EXPECT_EQ(Text(ShotPath(5)), "next");

  // Its temporary (named after the free name) cannot be written.
  const std::string temp = platform::TempPathFor(ShotPath(6).string());
  fs::create_directory(temp);
  EXPECT_EQ(platform::SaveFileUnderFreeNumber(Shot, 0, 999, "new", 3, &path, &failedAt), -1);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(path, ShotPath(6).string());
  EXPECT_EQ(failedAt, temp);
  EXPECT_FALSE(fs::exists(fs::symlink_status(ShotPath(6))));
  fs::remove(temp);

  const struct {
    const char* what;
    platform::NumberedPathFn pathOf;
    int last;
    int error;
  } none[] = {{"every number taken", Shot, 5, EEXIST}, {"no name fits", NoShotName, 999, ENAMETOOLONG}};
  for (const auto& row : none) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(platform::SaveFileUnderFreeNumber(row.pathOf, 0, row.last, "new", 3, &path, &failedAt), -1);
    EXPECT_EQ(errno, row.error);
    EXPECT_EQ(path, "");
    EXPECT_EQ(failedAt, "");
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(ShotPath(6))));
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

// Two copies of the program saving numbered files into one folder at once:
// every save that reports a number left its own file under that number, and
// no file was lost or replaced by the other copy's.
TEST_F(SaveWholeTest, TwoProcessesSavingNumberedFilesIntoOneFolderLoseNothing) {
  constexpr int kSaves = 100;
  auto content = [](int child, int i) { return "child " + std::to_string(child) + " save " + std::to_string(i); };
  const std::vector<std::vector<int>> numbers = SaveAtOnceInChildren(2, kSaves, [&content](int child, int i) {
    const std::string text = content(child, i);
    std::string path;
    return platform::SaveFileUnderFreeNumber(Shot, 0, 999, text.data(), text.size(), &path);
  });
  ExpectEverySaveUnderItsOwnNumber(
      numbers, [&content](int child, int i, int n) { EXPECT_EQ(Text(ShotPath(n)), content(child, i)); });
  EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_), {})), 2u * kSaves);
}

}  // namespace
