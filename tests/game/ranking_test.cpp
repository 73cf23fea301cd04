/*
 * Tests the ranking tables' defaults, insertion, and the saving and loading of "game.rkg" in a
 * fresh save folder. Each test zeroes RankingTables first, so any value it sees was put there by
 * RankingLoad, RankingSetDefaults or RankingInsert. Byte comparisons use TableBytes, a raw copy of
 * the tables' memory.
 */
#include "game/shell/ranking.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "game/shell/savepath.h"
#include "support/savepath_fixture.h"

namespace {

// Builds the expected default tables as bytes, each 32-bit value written lowest byte first. There
// are four tables of ten entries, and each entry is a score, seven letters and a character. In
// tables 0 to 2, place i has score 10000 - 1000 * i, seven letters i, and character 10 if i is
// even or 3 if odd, so place 3 is 7000 with letters 3 and character 3. Table 3 is all zero.
std::vector<unsigned char> DefaultRankingBytes() {
  std::vector<unsigned char> b;
  auto put = [&b](int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 10; ++i) {
      const bool ranked = t < 3;
      put(ranked ? 10000 - 1000 * i : 0);
      for (int k = 0; k < 7; ++k) put(ranked ? i : 0);
      put(ranked ? (i % 2 == 0 ? 10 : 3) : 0);
    }
  }
  return b;
}

std::vector<unsigned char> TableBytes() {
  const auto* p = reinterpret_cast<const unsigned char*>(RankingTables);
  return std::vector<unsigned char>(p, p + sizeof RankingTables);
}

class RankingTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    // Zeroing lets each test see whether a load or a reset actually filled the tables.
    std::memset(RankingTables, 0, sizeof RankingTables);
  }
};

TEST_F(RankingTest, FirstStartWritesTheDefaultTablesByteForByte) {
  // With no file yet, the load reports false, fills in the defaults and writes them out, and the
  // second load reads that file back.
  EXPECT_FALSE(RankingLoad());
  EXPECT_EQ(TableBytes(), DefaultRankingBytes());
  EXPECT_EQ(ReadBytes(SaveFile("game.rkg")), DefaultRankingBytes());
  std::memset(RankingTables, 0, sizeof RankingTables);
  EXPECT_TRUE(RankingLoad());
  EXPECT_EQ(TableBytes(), DefaultRankingBytes());
}

TEST_F(RankingTest, InsertPlacesAndShifts) {
  RankingSetDefaults();
  // Equal to the best score: ranks below it.
  EXPECT_EQ(RankingInsert(0, 10000, 5), 1);
  EXPECT_EQ(RankingTables[0][0].score, 10000);
  EXPECT_EQ(RankingTables[0][1].score, 10000);
  EXPECT_EQ(RankingTables[0][1].chara, 5);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(RankingTables[0][1].name[k], 45);
  EXPECT_EQ(RankingTables[0][2].score, 9000);
  EXPECT_EQ(RankingTables[0][9].score, 2000);  // old 1000 fell off

  RankingSetDefaults();
  const std::vector<unsigned char> before = TableBytes();
  EXPECT_EQ(RankingInsert(1, 999, 3), 10);  // below all ten
  EXPECT_EQ(TableBytes(), before);
  EXPECT_EQ(RankingInsert(4, 50000, 3), 10);  // no such table
  EXPECT_EQ(RankingInsert(-1, 50000, 3), 10);
  EXPECT_EQ(TableBytes(), before);

  // A score above all ten takes place 0, and every old entry moves down one, so place i holds the
  // old place i - 1.
  EXPECT_EQ(RankingInsert(2, 20000, 8), 0);
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(RankingTables[2][i].score, 10000 - 1000 * (i - 1));
    EXPECT_EQ(RankingTables[2][i].name[0], i - 1);
  }
}

TEST_F(RankingTest, SavedTablesLoadBack) {
  RankingSetDefaults();
  RankingInsert(1, 12345, 14);
  RankingTables[1][0].name[0] = 7;
  ASSERT_TRUE(RankingSave());
  // A save that succeeds leaves no temporary file behind.
  EXPECT_FALSE(std::filesystem::exists(SaveTempPath(SaveFile("game.rkg").c_str())));
  const std::vector<unsigned char> saved = TableBytes();
  RankingSetDefaults();
  ASSERT_TRUE(RankingLoad());
  EXPECT_EQ(TableBytes(), saved);
}

TEST_F(RankingTest, LettersAndCharactersOutOfRangeAreReplaced) {
  RankingSetDefaults();
  RankingTables[0][3].name[2] = 46;
  RankingTables[0][3].name[4] = -1;
  RankingTables[1][0].chara = 19;
  RankingTables[2][9].chara = -5;
  ASSERT_TRUE(RankingSave());
  ASSERT_TRUE(RankingLoad());
  // On load, letters out of range become 45 and characters out of range become 0, while letters in
  // range, such as name[3], are kept.
  EXPECT_EQ(RankingTables[0][3].name[2], 45);
  EXPECT_EQ(RankingTables[0][3].name[4], 45);
  EXPECT_EQ(RankingTables[0][3].name[3], 3);
  EXPECT_EQ(RankingTables[1][0].chara, 0);
  EXPECT_EQ(RankingTables[2][9].chara, 0);
}

TEST_F(RankingTest, AFileOfTheWrongSizeGivesTheDefaultsAndIsLeftAlone) {
  const std::vector<unsigned char> shortFile(1000, 0x11);
  WriteBytes(SaveFile("game.rkg"), shortFile);
  // A file of the wrong size loads the defaults but is not overwritten.
  EXPECT_FALSE(RankingLoad());
  EXPECT_EQ(TableBytes(), DefaultRankingBytes());
  EXPECT_EQ(ReadBytes(SaveFile("game.rkg")), shortFile);
}

}  // namespace
