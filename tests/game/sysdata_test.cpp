/*
 * These tests cover the system save record: its default bytes on first start, and its file form of
 * "QSV\0", a 32-bit little-endian length and a 164-byte body. They also cover a save and reload
 * round trip, the fallback to defaults when the file is missing or refused, a counter that stops
 * at its largest value, and a save that cannot write. The fixture zeroes the global record after
 * the base fixture prepares the save folder, so each test starts from an empty record. RecordBytes
 * copies that record raw so it can be compared byte for byte with DefaultSystemBytes.
 */
#include "game/shell/sysdata.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/resource/qsv.h"
#include "game/shell/savepath.h"
#include "support/savepath_fixture.h"

namespace {

// Bytes 0 and 1 hold 900 in little-endian order. The flag bytes are set at offset 4 plus each
// character id, 23 plus each stage and 43 plus each track.
std::vector<unsigned char> DefaultSystemBytes() {
  std::vector<unsigned char> b(164, 0);
  b[0] = 900 & 0xFF;
  b[1] = 900 >> 8;
  for (int id : {3, 4, 10, 11}) b[4 + id] = 1;
  for (int stage : {6, 15}) b[23 + stage] = 1;
  for (int track : {12, 16}) b[43 + track] = 1;
  return b;
}

std::vector<unsigned char> RecordBytes() {
  // Comparing against the 164-byte defaults only matches if sizeof SystemData is 164.
  const auto* p = reinterpret_cast<const unsigned char*>(&SystemData);
  return std::vector<unsigned char>(p, p + sizeof SystemData);
}

class SysDataTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    std::memset(&SystemData, 0, sizeof SystemData);
  }
};

TEST_F(SysDataTest, FirstStartWritesTheDefaultRecordInQsvForm) {
  SystemDataInit();
  EXPECT_EQ(RecordBytes(), DefaultSystemBytes());
  const std::vector<unsigned char> file = ReadBytes(SaveFile("game.sys"));
  ASSERT_EQ(file.size(), 8u + 164u);
  EXPECT_EQ(std::memcmp(file.data(), "QSV\0", 4), 0);
  EXPECT_EQ(file[4] | (file[5] << 8) | (file[6] << 16) | (file[7] << 24), 164);
  std::vector<unsigned char> stored(164);
  // LoadDataFile returns 1 on success, and the body it reads back must equal the default bytes.
  ASSERT_EQ(kiva::LoadDataFile(SaveFile("game.sys").c_str(), stored.data(), 164, nullptr), 1);
  EXPECT_EQ(stored, DefaultSystemBytes());
}

TEST_F(SysDataTest, ProgressLoadsBack) {
  SystemDataInit();
  SystemData.charaUnlocked[CHARA_ROSK] = 1;
  SystemData.playCount = 12;
  SystemData.arcadeClears[DIFFICULTY_HARD] = 2;
  SystemData.arcadeCleared[DIFFICULTY_HARD][CHARA_PELLA] = 1;
  ASSERT_TRUE(SystemDataSave());
  const std::vector<unsigned char> saved = RecordBytes();
  // The record is zeroed first, so the match after SystemDataInit can only come from the file on
  // disk.
  std::memset(&SystemData, 0, sizeof SystemData);
  SystemDataInit();
  EXPECT_EQ(RecordBytes(), saved);
  EXPECT_TRUE(SystemDataLoad());
}

TEST_F(SysDataTest, DeletingTheFileGivesBackTheFourStartingCharacters) {
  SystemDataInit();
  SystemData.charaUnlocked[CHARA_GORSE] = 1;
  ASSERT_TRUE(SystemDataSave());
  // With the file gone, Load reports false, restores the defaults and writes a new file.
  std::filesystem::remove(SaveFile("game.sys"));
  EXPECT_FALSE(SystemDataLoad());
  EXPECT_EQ(RecordBytes(), DefaultSystemBytes());
  EXPECT_TRUE(std::filesystem::exists(SaveFile("game.sys")));
}

TEST_F(SysDataTest, ARefusedFileFallsBackToDefaultsAndIsKeptUntilTheNextSave) {
  SystemDataInit();
  SystemData.playCount = 77;
  ASSERT_TRUE(SystemDataSave());
  const std::vector<unsigned char> good = ReadBytes(SaveFile("game.sys"));

  std::vector<unsigned char> wrongMagic = good;
  wrongMagic[0] = 'X';
  std::vector<unsigned char> wrongLength = good;
  // Setting the low length byte to 100 makes the declared length disagree with the 164-byte body.
  // The garbage case is the right total size of 172 but has the wrong magic.
  wrongLength[4] = 100;
  const std::vector<unsigned char> truncated(good.begin(), good.begin() + 100);
  const std::vector<unsigned char> headerOnly(good.begin(), good.begin() + 8);
  const std::vector<unsigned char> empty;
  const std::vector<unsigned char> garbage(172, 0xAB);
  const std::vector<unsigned char>* cases[] = {&wrongMagic, &wrongLength, &truncated, &headerOnly, &empty, &garbage};

  for (const auto* bad : cases) {
    WriteBytes(SaveFile("game.sys"), *bad);
    std::memset(&SystemData, 0, sizeof SystemData);
    SystemDataInit();
    EXPECT_EQ(RecordBytes(), DefaultSystemBytes()) << bad->size();
    EXPECT_FALSE(SystemDataLoad()) << bad->size();
    // Unlike a missing file, a refused file is not overwritten with the defaults.
    EXPECT_EQ(ReadBytes(SaveFile("game.sys")), *bad) << "the unreadable file is left alone";
  }
  // The player's next real save replaces it.
  SystemData.playCount = 1;
  ASSERT_TRUE(SystemDataSave());
  EXPECT_TRUE(SystemDataLoad());
  EXPECT_EQ(SystemData.playCount, 1);
}

// The counters of the record stop at their largest value: a save never holds
// a negative count the game made itself.
TEST(SysDataCounter, CountsUpAndStopsAtItsLargestValue) {
  // The last case shows that INT32_MAX stays put instead of wrapping to a negative value.
  const struct {
    int32_t before, after;
  } cases[] = {{0, 1}, {41, 42}, {INT32_MAX - 1, INT32_MAX}, {INT32_MAX, INT32_MAX}};
  for (const auto& c : cases) {
    int32_t counter = c.before;
    SystemDataCountUp(&counter);
    EXPECT_EQ(counter, c.after) << c.before;
  }
  SystemDataCountUp(nullptr);  // nothing to count
}

TEST_F(SysDataTest, ASaveThatCannotWriteReportsFailure) {
  SystemDataInit();
  // Deleting the whole save folder leaves the save nowhere to write.
  std::filesystem::remove_all(SavePath);
  EXPECT_FALSE(SystemDataSave());
}

}  // namespace
