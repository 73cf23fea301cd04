// Every place that makes two or more random draws in one go makes them in the
// order its move, shot, actor or effect lays down: one table, a row per place
// (the rows are in rand_order/), each run with a log of the random draws.
// Draws that change places give each other's numbers to the wrong use (the
// generator ends where it would have), so a replay or a network peer built
// the other way plays a different battle.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "rand_order/rows.h"
#include "support/kinds_fixture.h"

namespace {

std::vector<RandOrderRow> AllRows() {
  std::vector<RandOrderRow> all;
  for (auto rows : {RandOrderRowsCommon, RandOrderRowsPellaVirneLumen, RandOrderRowsJessaRoskEbbeBexil,
                    RandOrderRowsXrotorDobraCorvi, RandOrderRowsQuillGorseWren, RandOrderRowsFenwyTaviel}) {
    for (const RandOrderRow& r : rows()) all.push_back(r);
  }
  return all;
}

class RandOrderTest : public KindsTest, public ::testing::WithParamInterface<RandOrderRow> {
 protected:
  RandOrderTest() : KindsTest(GetParam().attacker) {}
};

TEST_P(RandOrderTest, DrawsInItsOrder) {
  const RandOrderRow& row = GetParam();
  RandomLog log;
  row.run(log);
  log.Stop();
  std::string why;
  EXPECT_TRUE(DrawsMatch(log.Draws(), row.want, &why)) << row.site << "\n  " << why << "\n  made: " << log.Text();
}

// A test name from the row's words: letters and digits, the rest one '_'.
std::string RowName(const ::testing::TestParamInfo<RandOrderRow>& info) {
  std::string name;
  for (const char* c = info.param.site; *c != '\0'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) {
      name += *c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(Sites, RandOrderTest, ::testing::ValuesIn(AllRows()), RowName);

TEST(RandOrderTable, EveryRowWantsTwoDrawsOrMoreAndNamesItsOwnPlace) {
  std::set<std::string> sites;
  for (const RandOrderRow& row : AllRows()) {
    EXPECT_TRUE(sites.insert(row.site).second) << "two rows name " << row.site;
    std::string why;
    std::vector<RandomLog::Draw> none;
    EXPECT_FALSE(DrawsMatch(none, row.want, &why)) << row.site << " wants no draw";
    std::string first(row.want);
    EXPECT_NE(first.find(' '), std::string::npos) << row.site << " wants one draw only";
  }
}

// The log itself: it notes kinds and ranges in order and matches words with
// or without a range.
TEST(RandomLog, NotesEachDrawWithItsRangeInOrder) {
  RandomLog log;
  (void)kiva::RandInt(0, 100);
  log.Start();
  (void)kiva::RandFloat(-0.2f, 0.2f);
  (void)kiva::RandInt(0, 100);
  log.Stop();
  (void)kiva::RandFloat(0.0f, 1.0f);
  EXPECT_EQ(log.Text(), "f(-0.2,0.2) i(0,100)");
  std::string why;
  EXPECT_TRUE(DrawsMatch(log.Draws(), "f i", &why));
  EXPECT_TRUE(DrawsMatch(log.Draws(), "f(-0.2,0.2) i", &why));
  EXPECT_FALSE(DrawsMatch(log.Draws(), "i f", &why));
  EXPECT_EQ(why, "draw 1: wanted i, made f(-0.2,0.2)");
  EXPECT_FALSE(DrawsMatch(log.Draws(), "f(-0.3,0.3) i", &why));
  EXPECT_FALSE(DrawsMatch(log.Draws(), "f", &why));
  EXPECT_FALSE(DrawsMatch(log.Draws(), "f i i", &why));
}

}  // namespace
