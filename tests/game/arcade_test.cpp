// The arcade course and its unlock rules: each character's course (six
// opponents drawn from the pool without repeats, then the fixed final battle
// and the staff roll), the continue that replays a step, the empty course,
// and the eight unlock rules with their notices and the save of game.sys.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/shell/arcade.h"
#include "game/shell/mainloop.h"
#include "game/shell/ranking.h"
#include "game/shell/savepath.h"
#include "game/shell/sysdata.h"
#include "support/savepath_fixture.h"

namespace {

// Each test starts from default save data and ranking, an arcade match at NORMAL with an empty
// result, and the arcade selection as the current scene, so every ArcadeCourseNext call can be
// judged by the scene it leaves in CurrentScene.
class ArcadeTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    // The base fixture's setup runs first; the resets after it clear whatever course, match or
    // scene state an earlier test left in these globals.
    SaveFolderTest::SetUp();
    SystemDataSetDefaults();
    RankingSetDefaults();
    MatchSetup = MatchSetupData{};
    MatchSetup.mode = GAMEMODE_ARCADE;
    MatchSetup.difficulty = DIFFICULTY_NORMAL;
    ResultData = BattleResult{};
    CurrentScene = SCENE_ARCSELECT;
  }
  // The battle's end with a winner (0 the player, 1 the computer).
  static void EndBattle(int winner) {
    // ArcadeCourseNext(1) is the battle's end: the tests then expect SCENE_RESULT for either
    // winner, and after a loss the course waits with stepIndex past the lost step (1 after losing
    // the first battle).
    ResultData.winner = winner;
    ArcadeCourseNext(1);
  }
  // From a won battle's result on to the next step, as the result scene does.
  static void LeaveWonResult() {
    // The play count goes up before ArcadeCourseNext(0), so the step the course moves to sees the
    // won battle already counted.
    ++SystemData.playCount;
    ArcadeCourseNext(0);
  }
  // The result scene's continue.
  static void Continue() {
    // The decrement is what makes ArcadeCourseNext(0) replay the lost step: after losing the first
    // battle stepIndex is 1, it drops to 0, and the same opponent returns on stage 15; the score
    // starts again from 0.
    ++ArcadeCourse.continues;
    ArcadeCourse.totalScore = 0;
    --ArcadeCourse.stepIndex;
    ArcadeCourseNext(0);
  }
};

// One row of the roster table: the player's character and what its course ends with.
struct CourseCase {
  int32_t chara;
  int32_t finalOpponent;
  int32_t finalStage;           // reached without a continue
  int32_t finalStageContinued;  // after a continue earlier in the run
};

// Runs the course tests once per CourseCase row of the Roster table.
class ArcadeCourseTable : public ArcadeTest, public ::testing::WithParamInterface<CourseCase> {};

// The opponents the course must draw from this random state: the pool in
// its order without the player, an index of RandInt(0, n * 10) mod n each
// time, the drawn one taken out.
std::vector<int32_t> ExpectedDraws(int32_t chara, uint32_t seed) {
  // The ten-id pool minus the player; for chara 4 nine ids remain, so the first index is
  // RandInt(0, 90) % 9, the next RandInt(0, 80) % 8, and so on down to n = 5.
  std::vector<int32_t> pool;
  for (int32_t id : {4, 5, 6, 7, 8, 11, 12, 13, 14, 15})
    if (id != chara) pool.push_back(id);
  // Seeded exactly as the test seeds before ArcadeCourseBuild, so both draw the same RandInt
  // sequence only if the build makes no other random calls in between.
  kiva::SetRandomState(seed);
  std::vector<int32_t> out;
  for (int k = 0; k < 6; ++k) {
    const int n = static_cast<int>(pool.size());
    const int i = kiva::RandInt(0, n * 10) % n;
    out.push_back(pool[static_cast<size_t>(i)]);
    // Taking the drawn id out is what keeps the six opponents distinct.
    pool.erase(pool.begin() + i);
  }
  return out;
}

TEST_P(ArcadeCourseTable, SixDrawnOpponentsThenTheFinalBattleAndTheStaffRoll) {
  const CourseCase& c = GetParam();
  static constexpr int32_t kStages[6] = {15, 6, 7, 8, 9, 11};
  static constexpr int32_t kBgms[6] = {16, 12, 13, 11, 17, 15};
  // Each seed rebuilds the course from scratch, so the draws are checked against three different
  // random states.
  for (const uint32_t seed : {1u, 0x2545f491u, 0xdeadbeefu}) {
    SCOPED_TRACE(::testing::Message() << "chara " << c.chara << " seed " << seed);
    const std::vector<int32_t> want = ExpectedDraws(c.chara, seed);
    kiva::SetRandomState(seed);
    // The built course is expected to hold 15 steps, of which the six battles, the final and the
    // staff roll are walked here.
    ArcadeCourseBuild(c.chara);
    ASSERT_EQ(ArcadeCourse.steps.size(), 15u);
    std::vector<int32_t> met;
    for (int k = 0; k < 6; ++k) {
      ArcadeCourseNext(0);
      ASSERT_EQ(CurrentScene, SCENE_BATTLE);
      EXPECT_EQ(MatchSetup.chara[0], c.chara);
      EXPECT_EQ(MatchSetup.stage, kStages[k]);
      EXPECT_EQ(MatchSetup.bgm, kBgms[k]);
      met.push_back(MatchSetup.chara[1]);
      EndBattle(0);
      ASSERT_EQ(CurrentScene, SCENE_RESULT);
    }
    EXPECT_EQ(met, want);
    EXPECT_EQ(std::find(met.begin(), met.end(), c.chara), met.end());
    std::vector<int32_t> sorted = met;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an opponent met twice";
    // The final battle, never drawn.
    LeaveWonResult();
    ASSERT_EQ(CurrentScene, SCENE_BATTLE);
    EXPECT_EQ(MatchSetup.chara[1], c.finalOpponent);
    EXPECT_EQ(MatchSetup.stage, c.finalStage);
    EXPECT_EQ(MatchSetup.bgm, 14);
    EndBattle(0);
    ASSERT_EQ(CurrentScene, SCENE_RESULT);
    LeaveWonResult();
    // After the final's result comes the staff roll, and the call after it ends the run at the
    // menu.
    EXPECT_EQ(CurrentScene, SCENE_ENDROLL);
    ArcadeCourseNext(0);
    EXPECT_EQ(CurrentScene, SCENE_MENU);
  }
}

TEST_P(ArcadeCourseTable, AContinueReplaysTheSameOpponentAndMovesTheFinalToTheFirstStageOfItsPair) {
  const CourseCase& c = GetParam();
  ArcadeCourseBuild(c.chara);
  ArcadeCourseNext(0);
  const int32_t first = MatchSetup.chara[1];
  // A non-zero score makes the continue's reset to 0 visible.
  ArcadeCourse.totalScore = 1234;
  EndBattle(1);  // lost: the result offers the continue, the course waits
  ASSERT_EQ(CurrentScene, SCENE_RESULT);
  EXPECT_EQ(ArcadeCourse.stepIndex, 1);
  Continue();
  ASSERT_EQ(CurrentScene, SCENE_BATTLE);
  EXPECT_EQ(MatchSetup.chara[1], first);
  EXPECT_EQ(MatchSetup.stage, 15);
  EXPECT_EQ(ArcadeCourse.continues, 1);
  EXPECT_EQ(ArcadeCourse.totalScore, 0);
  EndBattle(0);
  // The replayed first battle is already won; six more passes give the five remaining drawn
  // battles and then the final, which is the MatchSetup checked below.
  for (int k = 1; k < 7; ++k) {
    LeaveWonResult();
    ASSERT_EQ(CurrentScene, SCENE_BATTLE);
    EndBattle(0);
  }
  EXPECT_EQ(MatchSetup.chara[1], c.finalOpponent);
  // In every row the continued final stage is one below the plain one (13 to 12, 18 to 17).
  EXPECT_EQ(MatchSetup.stage, c.finalStageContinued);
}

// Characters 3 to 8 meet 9 on stage 13 and 10 to 15 meet 16 on stage 18; 9 meets 3 and 16 meets 10
// instead.
INSTANTIATE_TEST_SUITE_P(Roster, ArcadeCourseTable,
                         ::testing::Values(CourseCase{3, 9, 13, 12}, CourseCase{4, 9, 13, 12}, CourseCase{5, 9, 13, 12},
                                           CourseCase{6, 9, 13, 12}, CourseCase{7, 9, 13, 12}, CourseCase{8, 9, 13, 12},
                                           CourseCase{9, 3, 13, 12}, CourseCase{10, 16, 18, 17},
                                           CourseCase{11, 16, 18, 17}, CourseCase{12, 16, 18, 17},
                                           CourseCase{13, 16, 18, 17}, CourseCase{14, 16, 18, 17},
                                           CourseCase{15, 16, 18, 17}, CourseCase{16, 10, 18, 17}));

// Unlike a continue earlier in the run, losing and continuing the final itself replays it on stage
// 13 rather than moving it to 12.
TEST_F(ArcadeTest, AFinalBattleContinuedKeepsTheStageItWasFoughtOn) {
  ArcadeCourseBuild(3);
  for (int k = 0; k < 6; ++k) {
    ArcadeCourseNext(0);
    EndBattle(0);
    ++SystemData.playCount;
  }
  ArcadeCourseNext(0);
  ASSERT_EQ(MatchSetup.chara[1], 9);
  ASSERT_EQ(MatchSetup.stage, 13);
  EndBattle(1);
  Continue();
  EXPECT_EQ(CurrentScene, SCENE_BATTLE);
  EXPECT_EQ(MatchSetup.chara[1], 9);
  EXPECT_EQ(MatchSetup.stage, 13);
}

TEST_F(ArcadeTest, CharactersWithoutACourseGoStraightToTheEndOfTheRun) {
  // These ids get no steps and no pool, so the first ArcadeCourseNext goes from the selection
  // straight to the menu with stepIndex still 0.
  for (const int32_t chara : {0, 1, 2, 17, 18}) {
    SCOPED_TRACE(chara);
    MatchSetup.chara[0] = chara;
    ArcadeCourseBuild(chara);
    EXPECT_TRUE(ArcadeCourse.steps.empty());
    EXPECT_TRUE(ArcadeCourse.pool.empty());
    ArcadeCourse.totalScore = 0;
    CurrentScene = SCENE_ARCSELECT;
    ArcadeCourseNext(0);
    EXPECT_EQ(CurrentScene, SCENE_MENU);
    EXPECT_EQ(ArcadeCourse.stepIndex, 0);
  }
}

TEST_F(ArcadeTest, TheEndOfTheRunRanksTheScoreAndSavesTheUnlocks) {
  ArcadeCourseBuild(11);
  // Putting stepIndex at the end of the steps makes the next call the run's end, where the score
  // is ranked (999999 takes place 0) and the unlocks are checked.
  ArcadeCourse.stepIndex = static_cast<int32_t>(ArcadeCourse.steps.size());
  ArcadeCourse.totalScore = 999999;
  MatchSetup.chara[0] = 11;
  // A clear of 11 at difficulty index 0 is what opens ROSK, notice 1016.
  SystemData.arcadeCleared[0][11] = 1;
  ArcadeCourseNext(0);
  EXPECT_EQ(CurrentScene, SCENE_MENU);
  EXPECT_EQ(ArcadeCourse.rankPlace, 0);
  EXPECT_EQ(ArcadeCourse.unlockNotices, std::vector<int32_t>{1016});
  // Saved: a fresh load sees ROSK open.
  SystemDataSetDefaults();
  ASSERT_TRUE(SystemDataLoad());
  EXPECT_EQ(SystemData.charaUnlocked[16], 1);
}

// ---------------------------------------------------------------- unlock rules

struct UnlockCase {
  // The case name doubles as the gtest parameter name.
  const char* name;
  std::vector<int32_t> cleared;  // characters cleared at difficulty 1
  int32_t playCount;
  // Codes read as 1000 + character, 2000 + stage, 3000 + bgm, matching the checks of the test
  // below.
  std::vector<int32_t> notices;
};

class ArcadeUnlockTable : public ArcadeTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(ArcadeUnlockTable, RulesOpenWhatTheProgressEarnsAndListTheirNotices) {
  const UnlockCase& u = GetParam();
  SystemDataSetDefaults();
  // Start with every target of the rules locked.
  SystemData.charaUnlocked[16] = SystemData.charaUnlocked[9] = 0;
  for (int s : {12, 13, 17, 18}) SystemData.stageUnlocked[s] = 0;
  SystemData.bgmUnlocked[14] = SystemData.bgmUnlocked[20] = 0;
  for (int32_t c : u.cleared) SystemData.arcadeCleared[1][c] = 1;
  SystemData.playCount = u.playCount;
  ArcadeCheckUnlocks();
  EXPECT_EQ(ArcadeCourse.unlockNotices, u.notices);
  // Each notice's target is open now; the others stay locked.
  auto listed = [&u](int32_t code) { return std::find(u.notices.begin(), u.notices.end(), code) != u.notices.end(); };
  EXPECT_EQ(SystemData.charaUnlocked[16], listed(1016) ? 1 : 0);
  EXPECT_EQ(SystemData.charaUnlocked[9], listed(1009) ? 1 : 0);
  for (int s : {12, 13, 17, 18}) EXPECT_EQ(SystemData.stageUnlocked[s], listed(2000 + s) ? 1 : 0) << s;
  EXPECT_EQ(SystemData.bgmUnlocked[14], listed(3014) ? 1 : 0);
  EXPECT_EQ(SystemData.bgmUnlocked[20], listed(3020) ? 1 : 0);
  // A second check opens nothing new.
  ArcadeCheckUnlocks();
  EXPECT_TRUE(ArcadeCourse.unlockNotices.empty());
}

// Clears and plays both open targets: one clear among 10 to 15 opens 1016, one among 3 to 8 opens
// 1009, while 9 or 16 alone opens nothing yet counts toward the stage rules; plays open in steps,
// e.g. 59 plays reach 2018 but 60 add 1009 and 2013.
INSTANTIATE_TEST_SUITE_P(
    Progress, ArcadeUnlockTable,
    ::testing::Values(UnlockCase{"Nothing", {}, 0, {}},
                      UnlockCase{"OneSecondHalfClear", {12}, 0, {1016}},
                      UnlockCase{"OneFirstHalfClear", {5}, 0, {1009}},
                      UnlockCase{"RoskAloneOpensNothing", {16}, 0, {}},
                      UnlockCase{"RoskCountsTowardTheStages", {16, 10}, 0, {1016, 2017}},
                      UnlockCase{"RotorAloneOpensNothing", {9}, 0, {}},
                      UnlockCase{"RotorCountsTowardTheStages", {9, 8}, 0, {1009, 2012}},
                      UnlockCase{"TwoOfEachHalf", {3, 4, 10, 11}, 0, {1016, 1009, 2017, 2012}},
                      UnlockCase{"FourOfEachHalf", {3, 4, 5, 6, 10, 11, 12, 13}, 0,
                                 {1016, 1009, 2017, 2012, 2018, 2013, 3014}},
                      UnlockCase{"TenCleared", {3, 4, 5, 6, 7, 10, 11, 12, 13, 14}, 0,
                                 {1016, 1009, 2017, 2012, 2018, 2013, 3014, 3020}},
                      UnlockCase{"Plays15", {}, 15, {2017}},
                      UnlockCase{"Plays30", {}, 30, {1016, 2017, 2012}},
                      UnlockCase{"Plays59", {}, 59, {1016, 2017, 2012, 2018}},
                      UnlockCase{"Plays60", {}, 60, {1016, 1009, 2017, 2012, 2018, 2013}},
                      UnlockCase{"Plays119", {}, 119, {1016, 1009, 2017, 2012, 2018, 2013, 3014}},
                      UnlockCase{"Plays120", {}, 120, {1016, 1009, 2017, 2012, 2018, 2013, 3014, 3020}}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) { return std::string(info.param.name); });

// Clears at difficulty index 3 open nothing; the same clear at index 2 opens ROSK.
TEST_F(ArcadeTest, OnlyTheThreeArcadeDifficultiesCountAsClears) {
  SystemData.charaUnlocked[16] = SystemData.charaUnlocked[9] = 0;
  SystemData.arcadeCleared[3][10] = 1;
  SystemData.arcadeCleared[3][3] = 1;
  ArcadeCheckUnlocks();
  EXPECT_EQ(SystemData.charaUnlocked[16], 0);
  EXPECT_EQ(SystemData.charaUnlocked[9], 0);
  SystemData.arcadeCleared[2][10] = 1;
  ArcadeCheckUnlocks();
  EXPECT_EQ(ArcadeCourse.unlockNotices, std::vector<int32_t>{1016});
}

// With 16 already open, a clear that earns it leaves it open and does not list 1016.
TEST_F(ArcadeTest, AnOpenTargetIsNeitherLockedAgainNorListed) {
  SystemData.charaUnlocked[16] = 1;
  SystemData.arcadeCleared[0][12] = 1;
  ArcadeCheckUnlocks();
  EXPECT_EQ(std::count(ArcadeCourse.unlockNotices.begin(), ArcadeCourse.unlockNotices.end(), 1016), 0);
  EXPECT_EQ(SystemData.charaUnlocked[16], 1);
}

}  // namespace
