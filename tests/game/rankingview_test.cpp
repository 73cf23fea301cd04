// The title menu's ranking screens, driven by key scripts: the name entry of
// a ranked arcade run and its single save of "game.rkg", the unranked run,
// the unlock notices before the name entry, and the ranking view's tables,
// row slides and highlight.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/scenes/rankingview.h"
#include "game/shell/savepath.h"
#include "game/shell/sysdata.h"
#include "support/menu_fixture.h"

namespace {

namespace fs = std::filesystem;

class RankingViewTest : public menutest::MenuFixture {
 protected:
  fs::path RankingFile() const { return fs::path(SavePath) / kRankingFileName; }
  // The end of an arcade run on NORMAL with PELLA: the score ranked (or not)
  // as the road ranks it, then the menu entered from the result scene.
  void EndArcadeRun(int score, std::vector<int32_t> notices = {}) {
    MatchSetup.mode = GAMEMODE_ARCADE;
    MatchSetup.playType = PLAYTYPE_VS_CPU;
    MatchSetup.difficulty = 1;
    MatchSetup.chara[0] = 3;
    ArcadeCourse.totalScore = score;
    ArcadeCourse.rankPlace = RankingInsert(1, score, 3);
    ArcadeCourse.unlockNotices = std::move(notices);
    std::error_code ec;  // a broken save folder has nothing to remove
    fs::remove(RankingFile(), ec);
    CurrentScene = SCENE_RESULT;
    Enter(SCENE_RESULT);
  }
  RankingEntry SavedEntry(int table, int place) const {
    std::ifstream in(RankingFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    RankingEntry e{};
    EXPECT_EQ(bytes.size(), sizeof RankingTables);
    if (bytes.size() == sizeof RankingTables) {
      std::memcpy(&e, bytes.data() + sizeof(RankingEntry) * static_cast<size_t>(table * kRankingEntryCount + place),
                  sizeof e);
    }
    return e;
  }
};

TEST_F(RankingViewTest, ARankedRunEntersItsNameAndSavesOnceAtTheSeventhLetter) {
  EndArcadeRun(9500);  // between the default 10000 and 9000: place 1
  ASSERT_EQ(ArcadeCourse.rankPlace, 1);
  ASSERT_EQ(Menu.state, MENU_NAME_ENTRY);
  EXPECT_EQ(Menu.rankingTable, 1);
  EXPECT_EQ(Announced(), "ANNOUNCE_RANKIN");
  int32_t* name = RankingTables[1][1].name;
  Press(BUTTON_DASH);  // on the first letter: nothing
  EXPECT_EQ(Menu.nameCursor, 0);
  Press(BUTTON_DOWN);  // the blank wraps to A
  EXPECT_EQ(name[0], 0);
  Press(BUTTON_UP);
  Press(BUTTON_UP);  // A wraps to the blank, then the symbol before it
  EXPECT_EQ(name[0], 44);
  Press(BUTTON_DOWN);
  Press(BUTTON_DOWN);
  Press(BUTTON_WA);
  EXPECT_EQ(Menu.nameCursor, 1);
  Presses({BUTTON_DOWN, BUTTON_DOWN, BUTTON_RIGHT, BUTTON_DOWN, BUTTON_DOWN, BUTTON_DOWN});
  EXPECT_EQ(Menu.nameCursor, 2);
  Press(BUTTON_DASH);  // blanks letter 2 and goes back to letter 1
  EXPECT_EQ(name[2], kRankingBlankLetter);
  EXPECT_EQ(Menu.nameCursor, 1);
  for (int i = 0; i < 10; ++i) Press(BUTTON_RIGHT);
  EXPECT_EQ(Menu.nameCursor, 6);  // RIGHT stops at the seventh letter
  Press(BUTTON_LEFT);
  EXPECT_EQ(Menu.nameCursor, 5);
  Press(BUTTON_WA);
  EXPECT_EQ(Menu.nameCursor, 6);
  EXPECT_EQ(Menu.state, MENU_NAME_ENTRY);
  EXPECT_FALSE(fs::exists(RankingFile()));  // not before the name is complete
  Press(BUTTON_WA);
  ASSERT_EQ(Menu.state, MENU_RANKING);
  EXPECT_EQ(Announced(), "ANNOUNCE_RANKING");
  const RankingEntry saved = SavedEntry(1, 1);
  EXPECT_EQ(saved.score, 9500);
  EXPECT_EQ(saved.chara, 3);
  const int32_t expected[7] = {0, 1, 45, 45, 45, 45, 45};  // "AB" and blanks
  for (int k = 0; k < 7; ++k) EXPECT_EQ(saved.name[k], expected[k]) << k;
  EXPECT_EQ(SavedEntry(1, 2).score, 9000);  // the old second place moved down
  // The rows slide in from the right, the tenth first.
  EXPECT_GT(Menu.rowSlide[0], Menu.rowSlide[9]);
  EXPECT_GT(Menu.rowSlide[9], 0.0f);
}

TEST_F(RankingViewTest, AnUnrankedRunOnlyPassesTheNameEntryWithoutSaving) {
  EndArcadeRun(100);
  ASSERT_EQ(ArcadeCourse.rankPlace, kRankingNotRanked);
  ASSERT_EQ(Menu.state, MENU_NAME_ENTRY);
  Presses({BUTTON_UP, BUTTON_RIGHT});
  EXPECT_EQ(Menu.nameCursor, 0);
  Press(BUTTON_DASH);
  EXPECT_EQ(Menu.state, MENU_RANKING);
  EXPECT_FALSE(fs::exists(RankingFile()));
}

// Three unlocks: three captions, each confirmed by WA once the band is shown,
// then the name entry.
TEST_F(RankingViewTest, UnlockNoticesShowOneCaptionEachBeforeTheNameEntry) {
  EndArcadeRun(9500, {1005, 2007, 3004});
  ASSERT_EQ(Menu.state, MENU_UNLOCK);
  EXPECT_EQ(Menu.unlockIndex, 0);
  Press(BUTTON_WA);  // the band is still coming in
  EXPECT_EQ(Menu.unlockIndex, 0);
  Frames(40);  // the band rises once the fade in is over
  EXPECT_FLOAT_EQ(Menu.levels.unlockBand, 1.0f);
  Press(BUTTON_WA);
  EXPECT_EQ(Menu.unlockIndex, 1);
  EXPECT_LT(Menu.levels.unlockCaption, 0.2f);  // the next caption fades in
  Press(BUTTON_WA);
  EXPECT_EQ(Menu.state, MENU_UNLOCK);
  Press(BUTTON_WA);
  ASSERT_EQ(Menu.state, MENU_NAME_ENTRY);
  EXPECT_EQ(Menu.nameCursor, 0);
  EXPECT_EQ(Announced(), "ANNOUNCE_RANKIN");
  EXPECT_FLOAT_EQ(Menu.levels.band, 1.0f);
}

// An arcade end whose "game.sys" cannot be saved: the unlock notices say so
// on their help line; the name entry then asks for the name, and a ranking
// that cannot be saved says so on the ranking view.
TEST_F(RankingViewTest, FailedSavesOfTheRunAreShownOnTheirScreens) {
  KeysAsAnnouncements({"ANNOUNCE_RECORD_SAVE_FAILED", "ANNOUNCE_RANKING_SAVE_FAILED"});
  SystemDataSetDefaults();
  SystemData.playCount = 15;  // opens a stage
  BreakSaveFolder();
  testing::internal::CaptureStderr();
  ArcadeCheckUnlocks();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(ArcadeCourse.recordSaveFailed);
  EXPECT_NE(err.find(std::string("could not save \"") + SavePath + "/game.sys\""), std::string::npos) << err;
  const std::vector<int32_t> notices = ArcadeCourse.unlockNotices;
  ASSERT_FALSE(notices.empty());
  EndArcadeRun(9500, notices);
  ASSERT_EQ(Menu.state, MENU_UNLOCK);
  EXPECT_EQ(Announced(), "ANNOUNCE_RECORD_SAVE_FAILED");
  Frames(40);
  for (size_t i = 0; i < notices.size(); ++i) Press(BUTTON_WA);
  ASSERT_EQ(Menu.state, MENU_NAME_ENTRY);
  EXPECT_EQ(Announced(), "ANNOUNCE_RANKIN");
  for (int i = 0; i < 6; ++i) Press(BUTTON_WA);
  testing::internal::CaptureStderr();
  Press(BUTTON_WA);
  err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(Menu.state, MENU_RANKING);
  EXPECT_EQ(Announced(), "ANNOUNCE_RANKING_SAVE_FAILED");
  EXPECT_NE(err.find(std::string("could not save \"") + SavePath + "/game.rkg\""), std::string::npos) << err;
  EXPECT_EQ(RankingTables[1][1].score, 9500);  // kept for this run
  SystemDataSetDefaults();
}

// A run without unlocks whose record could not be saved: the name entry's
// help line says so.
TEST_F(RankingViewTest, AFailedRecordSaveWithoutUnlocksShowsOnTheNameEntry) {
  KeysAsAnnouncements({"ANNOUNCE_RECORD_SAVE_FAILED"});
  ArcadeCourse.recordSaveFailed = true;
  EndArcadeRun(100);
  ASSERT_EQ(Menu.state, MENU_NAME_ENTRY);
  EXPECT_EQ(Announced(), "ANNOUNCE_RECORD_SAVE_FAILED");
}

TEST(UnlockCaption, RowByCodeRange) {
  const struct {
    int code, row;
  } cases[] = {{1000, 0}, {1018, 0}, {1999, 0}, {2000, 1}, {2019, 1}, {2999, 1}, {3000, 2}, {3021, 2}};
  for (const auto& c : cases) EXPECT_EQ(UnlockCaptionRow(c.code), c.row) << c.code;
}

// From the main menu: the table last shown; RIGHT and LEFT wrap over the
// three tables and slide the rows in from their side; leaving ends the run's
// highlight.
TEST_F(RankingViewTest, TheViewTurnsOverTablesAndLeavingEndsTheHighlight) {
  ArcadeCourse.rankPlace = 4;
  MatchSetup.difficulty = 0;
  ToMain();
  Presses({BUTTON_LEFT, BUTTON_LEFT, BUTTON_LEFT, BUTTON_WA});  // RANKING
  ASSERT_EQ(Menu.state, MENU_RANKING);
  EXPECT_EQ(Menu.rankingTable, 0);
  EXPECT_EQ(Announced(), "ANNOUNCE_RANKING");
  Frames(80);
  for (float r : Menu.rowSlide) EXPECT_EQ(r, 0.0f);
  Press(BUTTON_LEFT);
  EXPECT_EQ(Menu.rankingTable, 2);
  EXPECT_LT(Menu.rowSlide[0], Menu.rowSlide[9]);
  EXPECT_LT(Menu.rowSlide[9], 0.0f);
  Presses({BUTTON_RIGHT, BUTTON_RIGHT});
  EXPECT_EQ(Menu.rankingTable, 1);
  EXPECT_GT(Menu.rowSlide[9], 0.0f);
  Press(BUTTON_WA);
  EXPECT_EQ(Menu.state, MENU_MAIN);
  EXPECT_EQ(ArcadeCourse.rankPlace, kRankingNotRanked);
  EXPECT_EQ(Announced(), "ANNOUNCE_MENU_RANKING");
  Press(BUTTON_WA);
  EXPECT_EQ(Menu.rankingTable, 1);  // the table last shown
}

}  // namespace
