/*
 * Checks the QSV record file routines against a real temporary folder. SaveDataFile writes an
 * 8-byte header followed by the record with every byte scrambled. The header is the letters Q, S,
 * V, a zero and the record length as four little-endian bytes. LoadDataFile unscrambles the record
 * into the caller's buffer only when the file fits the requested length exactly; both return 1 on
 * success and 0 on failure and call the optional progress callback once per started 65536-byte
 * block. Saves go through a temporary file beside the target, so a failed save keeps the old file
 * and can report the path that failed.
 */
#include "engine/resource/qsv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file.h"

// Until the application core is linked into this test, the program folder is
// unknown and LoadDataFile keeps the current directory.
namespace kiva {
// Declared weak so that a strong definition linked in later takes precedence without a
// duplicate-symbol error.
__attribute__((weak)) const char* GetModuleDirectory() { return ""; }
}  // namespace kiva

namespace kiva {
namespace {

namespace fs = std::filesystem;

int g_progressCalls = 0;
// Every progress report in these tests must carry 0; tests compare the counter with the number of
// started 65536-byte blocks.
void CountProgress(int value) {
  EXPECT_EQ(value, 0);
  ++g_progressCalls;
}

class QsvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern string itself becomes the new
    // folder's name; data() is writable since C++17.
    std::string pattern = (fs::temp_directory_path() / "qsv_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    g_progressCalls = 0;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps TearDown from throwing, even if the folder is already gone.
    fs::remove_all(dir_, ec);
  }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  static std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads to the end of the file; a missing or unreadable file gives an empty vector rather than
    // an error.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path dir_;
};

TEST_F(QsvTest, AbcIsStoredScrambled) {
  const std::string path = Path("abc.qsv");
  ASSERT_EQ(SaveDataFile(path.c_str(), "abc", 3, CountProgress), 1);
  EXPECT_EQ(g_progressCalls, 1);
  // The header is the magic, then length 3 in little-endian order; the first stored byte traces as
  // 0x61 ^ 3 = 0x62, with its halves exchanged giving 0x26.
  const std::vector<uint8_t> expected = {'Q', 'S', 'V', 0, 3, 0, 0, 0, 0x26, 0x66, 0x66};
  EXPECT_EQ(ReadAll(path), expected);

  // The fourth byte is a guard: the load must write exactly the 3 requested bytes.
  char buffer[4] = {'x', 'x', 'x', 'x'};
  ASSERT_EQ(LoadDataFile(path.c_str(), buffer, 3, CountProgress), 1);
  EXPECT_EQ(g_progressCalls, 2);
  EXPECT_EQ(std::string(buffer, 4), "abcx");
}

TEST_F(QsvTest, RoundTripsAndProgressPerBlock) {
  struct Case {
    int length;
    int progressCalls;  // per save and per load
  };
  // Progress calls equal the number of started blocks: 65536 gives 1, 65537 gives 2, 3 * 65536 + 5
  // gives 4, and any shorter record gives 1.
  for (const Case c : {Case{1, 1}, Case{255, 1}, Case{300, 1}, Case{65536, 1}, Case{65537, 2},
                       Case{3 * 65536 + 5, 4}}) {
    SCOPED_TRACE(c.length);
    std::vector<uint8_t> record(static_cast<size_t>(c.length));
    // Adding i / 251 shifts the pattern so bytes do not simply repeat every 256 positions, which
    // lets a misplaced block show up.
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7 + i / 251);
    const std::string path = Path("r.qsv");
    g_progressCalls = 0;
    ASSERT_EQ(SaveDataFile(path.c_str(), record.data(), c.length, CountProgress), 1);
    EXPECT_EQ(g_progressCalls, c.progressCalls);
    // No padding: the file is the 8-byte header plus the record.
    EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(8 + c.length));
    // The 0xAA prefill exposes any byte the load fails to write.
    std::vector<uint8_t> back(record.size(), 0xAA);
    g_progressCalls = 0;
    ASSERT_EQ(LoadDataFile(path.c_str(), back.data(), c.length, CountProgress), 1);
    EXPECT_EQ(g_progressCalls, c.progressCalls);
    EXPECT_EQ(back, record);
  }
}

TEST_F(QsvTest, KeyStartsAtTheLengthsLowByte) {
  const uint8_t record[4] = {'a', 'b', 'c', 0};
  // A null progress callback is accepted.
  ASSERT_EQ(SaveDataFile(Path("3").c_str(), record, 3, nullptr), 1);
  ASSERT_EQ(SaveDataFile(Path("4").c_str(), record, 4, nullptr), 1);
  const auto three = ReadAll(Path("3"));
  const auto four = ReadAll(Path("4"));
  ASSERT_EQ(four.size(), 12u);
  EXPECT_EQ(four[8], 0x56);  // 0x61 ^ 4 = 0x65, halves exchanged
  // The same first byte is stored differently for lengths 3 and 4, so the key depends on the
  // length.
  EXPECT_NE(three[8], four[8]);
  // Length 256 uses key 0 for the first byte: the byte only has its halves swapped.
  std::vector<uint8_t> big(256, 0x12);
  ASSERT_EQ(SaveDataFile(Path("256").c_str(), big.data(), 256, nullptr), 1);
  const auto stored = ReadAll(Path("256"));
  // Length 256 is stored as 00 01 in bytes 4 and 5, so its low byte, the first key, is 0.
  EXPECT_EQ(stored[4], 0x00);
  EXPECT_EQ(stored[5], 0x01);
  // 0x12 ^ 0 = 0x12, and exchanging its halves gives 0x21.
  EXPECT_EQ(stored[8], 0x21);
}

TEST_F(QsvTest, EmptyRecordIsHeaderOnly) {
  const std::string path = Path("empty.qsv");
  // A null record with length 0 is allowed; no block is started, so progress never fires.
  ASSERT_EQ(SaveDataFile(path.c_str(), nullptr, 0, CountProgress), 1);
  EXPECT_EQ(g_progressCalls, 0);
  EXPECT_EQ(ReadAll(path), (std::vector<uint8_t>{'Q', 'S', 'V', 0, 0, 0, 0, 0}));
  uint8_t unused = 0x5A;
  // Loading a header-only file with length 0 succeeds without writing the buffer.
  EXPECT_EQ(LoadDataFile(path.c_str(), &unused, 0, nullptr), 1);
  EXPECT_EQ(unused, 0x5A);
}

TEST_F(QsvTest, BadFilesFailAndLeaveBufferUntouched) {
  const std::string good = Path("good.qsv");
  const uint8_t record[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(SaveDataFile(good.c_str(), record, 5, nullptr), 1);
  const std::vector<uint8_t> bytes = ReadAll(good);

  std::vector<uint8_t> wrongMagic = bytes;
  wrongMagic[2] = 'X';
  std::vector<uint8_t> shortFile(bytes.begin(), bytes.end() - 1);
  std::vector<uint8_t> headerOnly(bytes.begin(), bytes.begin() + 8);
  std::vector<uint8_t> cutHeader(bytes.begin(), bytes.begin() + 6);
  std::vector<uint8_t> negativeLength = bytes;
  // Setting the top length byte to 0xFF makes the stored 32-bit length negative.
  negativeLength[7] = 0xFF;
  WriteAll(Path("magic.qsv"), wrongMagic);
  WriteAll(Path("short.qsv"), shortFile);
  WriteAll(Path("header.qsv"), headerOnly);
  WriteAll(Path("cut.qsv"), cutHeader);
  WriteAll(Path("neg.qsv"), negativeLength);

  struct Case {
    std::string path;
    int length;
  };
  // Asking for 4 or 6 bytes from a file that holds 5 fails, so the requested length must equal the
  // stored one. The other cases fail on the magic, truncated data, a missing record, a cut header,
  // a negative length or a missing file.
  const Case cases[] = {
      {good, 4},  {good, 6},  {Path("magic.qsv"), 5}, {Path("short.qsv"), 5},
      {Path("header.qsv"), 5}, {Path("cut.qsv"), 5}, {Path("neg.qsv"), 5},
      {Path("missing.qsv"), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " as " + std::to_string(c.length));
    std::vector<uint8_t> buffer(8, 0xEE);
    EXPECT_EQ(LoadDataFile(c.path.c_str(), buffer.data(), c.length, CountProgress), 0);
    // A failing load writes nothing, not even a partial prefix, and the check after the loop shows
    // it reports no progress.
    EXPECT_EQ(buffer, std::vector<uint8_t>(8, 0xEE));
  }
  EXPECT_EQ(g_progressCalls, 0);
}

TEST_F(QsvTest, SaveIntoMissingFolderFails) {
  const std::string path = Path("no/such/folder/x.qsv");
  EXPECT_EQ(SaveDataFile(path.c_str(), "abc", 3, nullptr), 0);
  // A failed save creates nothing at the target path.
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(QsvTest, SuccessfulSaveReplacesOldFileWithoutLeftovers) {
  const std::string path = Path("game.sys");
  ASSERT_EQ(SaveDataFile(path.c_str(), "old", 3, nullptr), 1);
  ASSERT_EQ(SaveDataFile(path.c_str(), "newer", 5, nullptr), 1);
  char buffer[5] = {};
  ASSERT_EQ(LoadDataFile(path.c_str(), buffer, 5, nullptr), 1);
  EXPECT_EQ(std::string(buffer, 5), "newer");
  // Only the target remains in the folder: no temporary is left behind after the replace.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(QsvTest, FailedSaveKeepsOldFile) {
  const std::string path = Path("game.sys");
  ASSERT_EQ(SaveDataFile(path.c_str(), "old", 3, nullptr), 1);
  const auto before = ReadAll(path);
  // The temporary beside the target (this process's own) cannot be created:
  // the failure names it.
  const std::string temp = platform::TempPathFor(path);
  // A folder at the temporary's path makes creating the temporary fail, which forces the save to
  // fail.
  fs::create_directory(temp);
  std::string failedAt;
  EXPECT_EQ(SaveDataFile(path.c_str(), "new", 3, nullptr, &failedAt), 0);
  // The optional last argument receives the path where the save failed, here the temporary rather
  // than the target.
  EXPECT_EQ(failedAt, temp);
  // The folder is removed before the checks so the target can be read and loaded normally.
  fs::remove(temp);
  EXPECT_EQ(ReadAll(path), before);
  char buffer[3] = {};
  ASSERT_EQ(LoadDataFile(path.c_str(), buffer, 3, nullptr), 1);
  EXPECT_EQ(std::string(buffer, 3), "old");

  // The target is a folder: nothing replaces it and no temporary is left.
  const std::string folder = Path("folder");
  fs::create_directory(folder);
  fs::path inside = fs::path(folder) / "keep";
  WriteAll(inside.string(), {1, 2, 3});
  EXPECT_EQ(SaveDataFile(folder.c_str(), "abc", 3, nullptr, &failedAt), 0);
  // When the target itself is a folder, failedAt names the target, the folder and its contents
  // survive, and the temporary is cleaned up.
  EXPECT_EQ(failedAt, folder);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(ReadAll(inside.string()), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(fs::exists(platform::TempPathFor(folder)));
}

TEST_F(QsvTest, MemoryStatus) {
  uint64_t total = 0, available = 0;
  GetMemoryStatus(&total, &available);
  EXPECT_GT(total, 0u);
  EXPECT_GT(available, 0u);
  EXPECT_LE(available, total);
  // Either output pointer may be null; these calls only need to return without crashing.
  GetMemoryStatus(nullptr, &available);
  GetMemoryStatus(&total, nullptr);
}

}  // namespace
}  // namespace kiva
