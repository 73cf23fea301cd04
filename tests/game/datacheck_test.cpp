// The data folder check before start: the list of files the build wrote, and
// each of them there, readable and whole; the message names the file and the
// command that makes the data again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/shell/datacheck.h"

namespace {

namespace fs = std::filesystem;

// Builds a fresh temporary folder before each test with three data files and the list that names
// each with its exact byte size, so an unchanged folder passes the check.
class DataCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer of a
    // std::string; a null return stops SetUp through the ASSERT.
    std::string pattern = (fs::temp_directory_path() / "tr2-data-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The explicit length 8 keeps the embedded NUL, so the file holds 8 bytes as its list entry
    // says; without it the string would end at the NUL.
    Write("mdl/menuMdl.dat", std::string("QPK\0menu", 8));
    Write("se.dat", "sound");
    Write("data/text/TEXT_ANNOUNCE.txt", "< A > < B >");
    // Each size equals the byte count written above: 8 for the model, 5 for "sound" and 11 for the
    // text line.
    const std::vector<DataFileEntry> files = {
        {"mdl/menuMdl.dat", 8}, {"se.dat", 5}, {"data/text/TEXT_ANNOUNCE.txt", 11}};
    // The list is produced by FormatDataFileList, so these tests also depend on the check reading
    // back what that writer emits.
    Write(kDataFileList, FormatDataFileList(files));
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing; TearDown also runs by hand
    // before each case below.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Write(const std::string& name, const std::string& bytes) {
    // Nested names such as data/text/... need their parent folders before the stream can open.
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  fs::path dir_;
};

TEST_F(DataCheckTest, AWholeFolderPasses) {
  // Seeded with non-empty values so the test shows that a passing check clears the problem.
  DataProblem p{"x", "y"};
  EXPECT_TRUE(CheckDataFolder(dir_.string(), &p));
  EXPECT_TRUE(p.file.empty());
}

TEST_F(DataCheckTest, TheFirstWrongFileIsNamedWithItsReason) {
  struct Case {
    const char* why;
    void (*damage)(const fs::path& dir);
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"removed", [](const fs::path& d) { fs::remove(d / "se.dat"); }, "se.dat", "is missing"},
      {"cut short", [](const fs::path& d) { fs::resize_file(d / "mdl/menuMdl.dat", 3); }, "mdl/menuMdl.dat",
       "is damaged: 3 bytes instead of 8"},
      {"a folder in its place",
       [](const fs::path& d) {
         // The file is removed first, then a folder takes its name, so the entry exists but is not
         // a regular file.
         fs::remove(d / "se.dat");
         fs::create_directory(d / "se.dat");
       },
       "se.dat", "is not a file"},
      {"the list removed", [](const fs::path& d) { fs::remove(d / kDataFileList); }, kDataFileList, "is missing"},
      {"the list damaged",
       [](const fs::path& d) { std::ofstream(d / kDataFileList, std::ios::trunc) << "12 ../outside\n"; },
       kDataFileList, "is damaged: line 1"},
      {"the list empty", [](const fs::path& d) { std::ofstream(d / kDataFileList, std::ios::trunc) << "# none\n"; },
       kDataFileList, "names no file"},
  };
  for (const Case& c : cases) {
    // Each case damages a folder that was whole, so one case's damage cannot leak into the next.
    TearDown();  // a fresh whole folder for each case
    SetUp();
    c.damage(dir_);
    DataProblem p;
    EXPECT_FALSE(CheckDataFolder(dir_.string(), &p)) << c.why;
    EXPECT_EQ(p.file, c.file) << c.why;
    // Only a substring is required, so the reason may carry more detail around the expected words.
    EXPECT_NE(p.reason.find(c.reason), std::string::npos) << c.why << ": " << p.reason;
    const std::string message = DataProblemMessage(dir_.string(), p);
    EXPECT_NE(message.find(std::string("\"") + c.file + "\""), std::string::npos) << message;
    // The message must give the rebuild command with the folder path single-quoted.
    EXPECT_NE(message.find("cmake --build '" + dir_.string() + "' --target gamedata"), std::string::npos) << message;
  }
}

TEST(DataFileList, ReadsWhatItWritesAndRefusesPathsOutsideTheFolder) {
  // Size 0 is allowed, and the second size is near the top of unsigned 64-bit range, to show sizes
  // are read without narrowing.
  const std::vector<DataFileEntry> files = {{"mdl/a.dat", 0}, {"bgm.dat", 9999999999999999999ull}};
  std::vector<DataFileEntry> back;
  std::string error;
  // A trailing Windows line ending after the last entry is accepted.
  ASSERT_TRUE(ParseDataFileList(FormatDataFileList(files) + "\r\n", &back, &error)) << error;
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].path, "bgm.dat");
  EXPECT_EQ(back[1].size, 9999999999999999999ull);
  for (const char* bad : {"5 /etc/passwd", "5 ../x", "5 mdl/../../x", "5 mdl//x", "x5 a", "5", " 5 a", "5 mdl/",
                          "99999999999999999999 a"}) {
    // Each line is refused alone, and a refusal must leave the output list empty rather than half
    // filled.
    EXPECT_FALSE(ParseDataFileList(std::string(bad) + "\n", &back, &error)) << bad;
    EXPECT_TRUE(back.empty()) << bad;
  }
}

}  // namespace
