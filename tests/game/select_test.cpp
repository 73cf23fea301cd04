// The Select scene run frame by frame on the null graphics device: the
// defaults it offers coming from the menu, the one-player and two-player
// choice flows, the stage choice, the hand-over with random characters and
// the MatchSetup it leaves for the battle.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/math.h"
#include "game/battle/stage.h"
#include "game/battle/stagesl.h"
#include "game/scenes/select.h"
#include "game/scenes/selectstate.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "game/shell/music.h"
#include "game/shell/sound.h"
#include "game/shell/sysdata.h"
#include "support/select_fixture.h"

namespace {

using selecttest::g_sounds;

class SelectSceneTest : public selecttest::SelectScreenTest {
 protected:
  void SetUp() override {
    selecttest::SelectScreenTest::SetUp();
    SelectWork.stageCursor = SelectWork.bgmCursor = 0;
    // As the menu leaves for a match against the computer.
    MatchSetup = MatchSetupData{};
    MatchSetup.mode = GAMEMODE_MATCH;
    MatchSetup.playType = PLAYTYPE_VS_CPU;
    MatchSetup.controller[0] = 0;
    MatchSetup.controller[1] = CONTROLLER_CPU;
    MatchSetup.handicap[0] = MatchSetup.handicap[1] = 2;
    PreviousScene = SCENE_MENU;
    CurrentScene = SCENE_SELECT;
    SceneNeedsInit = 1;
  }
  void TearDown() override {
    if (CurrentScene == SCENE_SELECT && SceneNeedsInit == 0) SelectExit();
    selecttest::SelectScreenTest::TearDown();
  }

  // One frame with the two pad slots' words, then the fade as the main loop runs it.
  static void Frame(ButtonWord w0 = 0, ButtonWord w1 = 0) {
    const ButtonWord words[2] = {w0, w1};
    SelectUpdateWithInput(words);
    FadeUpdate();
  }
  // A press and a release frame.
  static void Tap(ButtonWord w0, ButtonWord w1 = 0) {
    Frame(w0, w1);
    Frame();
  }
  // Frames with no input until the scene leaves (at most n).
  static void RunUntilLeft(int n = 1000) {
    for (int i = 0; i < n && CurrentScene == SCENE_SELECT && SceneNeedsInit == 0; ++i) Frame();
  }
};

TEST_F(SelectSceneTest, FromTheMenuLumenFacesPellaOnTheLastStage) {
  Frame();
  const SelectWorkData& w = SelectWork;
  EXPECT_EQ(SceneNeedsInit, 0);
  EXPECT_EQ(w.RosterList, (std::vector<int32_t>{4, 3, 10, 11, 1, 4, 3, 10, 11, 1}));
  EXPECT_EQ(w.StageList, (std::vector<int32_t>{6, 1, 15}));
  EXPECT_EQ(w.rosterCursor[0], 7);
  EXPECT_EQ(w.rosterCursor[1], 6);
  EXPECT_EQ(w.stageCursor, 2);
  EXPECT_EQ(w.bgmCursor, 0);
  EXPECT_EQ(w.sideState[0], SELECT_SIDE_CHARA);
  EXPECT_EQ(w.sideState[1], SELECT_SIDE_IDLE);
  EXPECT_EQ(w.padSide[0], 0);
  EXPECT_EQ(w.padSide[1], -1);
  EXPECT_EQ(w.schemeEditable[0], 1);
  EXPECT_EQ(w.schemeEditable[1], 0);  // the computer's control scheme is locked
  EXPECT_EQ(w.handicapChoice[0], 2);
  EXPECT_EQ(MatchSetup.chara[0], CHARA_LUMEN);
  EXPECT_EQ(BgmGetRequestedTrack(), 3);
  EXPECT_TRUE(BackgroundIsLoaded(4));
  EXPECT_EQ(BackgroundInitTable[4], &BackgroundSLInit);
}

TEST_F(SelectSceneTest, OnePlayerChoosesBothSidesThenTheStageAndLeavesForTheBattle) {
  Frame();
  Tap(BUTTON_WA);  // 1P character
  EXPECT_EQ(SelectWork.sideState[0], SELECT_SIDE_OPTIONS);
  EXPECT_EQ(SelectWork.optionRow[0], SELECT_ROW_OK);
  Tap(BUTTON_WA);  // 1P options
  EXPECT_EQ(SelectWork.sideState[0], SELECT_SIDE_READY);
  EXPECT_EQ(SelectWork.padSide[0], 1);  // slot 0 now chooses for the computer
  EXPECT_EQ(SelectWork.sideState[1], SELECT_SIDE_CHARA);
  EXPECT_EQ(MatchSetup.chara[1], CHARA_PELLA);
  Tap(BUTTON_WA);
  Tap(BUTTON_WA);
  EXPECT_EQ(SelectWork.subState, SELECT_STATE_STAGE);
  EXPECT_EQ(g_sounds, (std::vector<int>{0, 0, 0, 0}));
  Tap(BUTTON_WA);  // stage 15
  EXPECT_EQ(SelectWork.subState, SELECT_STATE_FLASH);
  EXPECT_EQ(MatchSetup.stage, 15);
  EXPECT_EQ(BgmGetRequestedTrack(), 0);
  for (int i = 0; i < 120 && SelectWork.subState == SELECT_STATE_FLASH; ++i) Frame();
  EXPECT_EQ(SelectWork.subState, SELECT_STATE_VERSUS);
  EXPECT_FALSE(BackgroundIsLoaded(4));
  EXPECT_TRUE(BackgroundIsLoaded(15));
  EXPECT_EQ(BgmGetRequestedTrack(), 2);
  RunUntilLeft();
  EXPECT_EQ(CurrentScene, SCENE_BATTLE);
  EXPECT_EQ(PreviousScene, SCENE_SELECT);
  EXPECT_EQ(SceneNeedsInit, 1);
  EXPECT_EQ(MatchSetup.chara[0], CHARA_LUMEN);
  EXPECT_EQ(MatchSetup.chara[1], CHARA_PELLA);
  EXPECT_EQ(MatchSetup.colour[0], 0);
  EXPECT_EQ(MatchSetup.colour[1], 0);
  EXPECT_EQ(MatchSetup.handicap[0], 2);
  EXPECT_EQ(MatchSetup.handicap[1], 2);
  EXPECT_EQ(MatchSetup.controlScheme[0], 0);
  EXPECT_GE(MatchSetup.bgm, 11);  // the random music entry was drawn
  EXPECT_LE(MatchSetup.bgm, 20);
  EXPECT_TRUE(SelectWork.RosterList.empty());
  EXPECT_TRUE(BackgroundIsLoaded(15));  // the battle's stage stays loaded
}

TEST_F(SelectSceneTest, DashOnTheComputerSideHandsSlotZeroBackToItsOptions) {
  Frame();
  Tap(BUTTON_WA);
  Tap(BUTTON_WA);
  ASSERT_EQ(SelectWork.padSide[0], 1);
  g_sounds.clear();
  Tap(BUTTON_DASH);
  EXPECT_EQ(SelectWork.sideState[1], SELECT_SIDE_IDLE);
  EXPECT_EQ(SelectWork.padSide[0], 0);
  EXPECT_EQ(SelectWork.sideState[0], SELECT_SIDE_OPTIONS);
  EXPECT_EQ(SelectWork.subState, SELECT_STATE_CHARA);
  EXPECT_EQ(g_sounds, std::vector<int>{1});
  // DASH on its own character leaves for the menu.
  Tap(BUTTON_DASH);
  EXPECT_EQ(SelectWork.sideState[0], SELECT_SIDE_CHARA);
  Tap(BUTTON_DASH);
  EXPECT_EQ(SelectWork.subState, SELECT_STATE_TO_MENU);
  RunUntilLeft();
  EXPECT_EQ(CurrentScene, SCENE_MENU);
  EXPECT_EQ(PreviousScene, SCENE_SELECT);
}

TEST_F(SelectSceneTest, StageChoiceDashReturnsToTheComputerOptionsAndWaWithDashConfirmsThenReturns) {
  Frame();
  for (int i = 0; i < 4; ++i) Tap(BUTTON_WA);
  ASSERT_EQ(SelectWork.subState, SELECT_STATE_STAGE);
  Tap(BUTTON_RIGHT);  // 15 -> 6 (wraps)
  EXPECT_EQ(SelectWork.stageCursor, 0);
  Tap(BUTTON_UP);     // music wraps to the last entry
  EXPECT_EQ(SelectWork.bgmCursor, 10);
  Tap(BUTTON_DASH);
  EXPECT_EQ(SelectWork.subState, SELECT_STATE_CHARA);
  EXPECT_EQ(SelectWork.padSide[0], 1);
  EXPECT_EQ(SelectWork.sideState[1], SELECT_SIDE_OPTIONS);
  EXPECT_EQ(SelectWork.sideState[0], SELECT_SIDE_READY);
  Tap(BUTTON_WA);
  ASSERT_EQ(SelectWork.subState, SELECT_STATE_STAGE);
  // WA and DASH in one frame: the stage is confirmed (written, the music
  // stopped), then the choice goes back to the computer side's options.
  g_sounds.clear();
  Tap(BUTTON_WA | BUTTON_DASH);
  EXPECT_EQ(MatchSetup.stage, 6);
  EXPECT_EQ(BgmGetRequestedTrack(), 0);
  EXPECT_EQ(g_sounds, (std::vector<int>{0, 1}));
  EXPECT_EQ(SelectWork.subState, SELECT_STATE_CHARA);
  EXPECT_EQ(SelectWork.padSide[0], 1);
  EXPECT_EQ(SelectWork.sideState[1], SELECT_SIDE_OPTIONS);
  EXPECT_EQ(SelectWork.whiteOverlay, 0.0f);
  // The choice goes on from there: ready again, the stage, the white flash.
  Tap(BUTTON_WA);
  ASSERT_EQ(SelectWork.subState, SELECT_STATE_STAGE);
  Tap(BUTTON_WA);
  EXPECT_EQ(SelectWork.subState, SELECT_STATE_FLASH);
  EXPECT_EQ(MatchSetup.stage, 6);
}

TEST_F(SelectSceneTest, TwoPlayersActingInOneFrameOnlySlotZeroIsTaken) {
  MatchSetup.playType = PLAYTYPE_VS_LOCAL;
  MatchSetup.controller[1] = 1;
  Frame();
  EXPECT_EQ(SelectWork.padSide[1], 1);
  Tap(BUTTON_WA, BUTTON_WA);
  EXPECT_EQ(SelectWork.sideState[0], SELECT_SIDE_OPTIONS);
  EXPECT_EQ(SelectWork.sideState[1], SELECT_SIDE_CHARA);
  // A cursor move does not end the loop: slot 1 still acts.
  Tap(BUTTON_DOWN, BUTTON_WA);
  EXPECT_EQ(SelectWork.sideState[1], SELECT_SIDE_OPTIONS);
  // Confirming options keeps each slot on its own side.
  Tap(BUTTON_WA);
  Tap(0, BUTTON_WA);
  EXPECT_EQ(SelectWork.padSide[0], 0);
  EXPECT_EQ(SelectWork.subState, SELECT_STATE_STAGE);
  // DASH on the stage choice reopens both options panels.
  Tap(BUTTON_DASH);
  EXPECT_EQ(SelectWork.sideState[0], SELECT_SIDE_OPTIONS);
  EXPECT_EQ(SelectWork.sideState[1], SELECT_SIDE_OPTIONS);
}

TEST_F(SelectSceneTest, PracticeLocksTheHandicapRows) {
  MatchSetup.mode = GAMEMODE_PRACTICE;
  Frame();
  Tap(BUTTON_WA);
  Tap(BUTTON_UP);
  Tap(BUTTON_UP);
  Tap(BUTTON_UP);
  ASSERT_EQ(SelectWork.optionRow[0], SELECT_ROW_HANDICAP);
  g_sounds.clear();
  Tap(BUTTON_RIGHT);
  Tap(BUTTON_LEFT);
  EXPECT_EQ(SelectWork.handicapChoice[0], 2);
  EXPECT_EQ(g_sounds, (std::vector<int>{3, 3}));
}

TEST_F(SelectSceneTest, RandomSidesAreDrawnAtTheFlashAndTheSameDrawGetsTwoColours) {
  Frame();
  // Both cursors on the random entry (index 9).
  SelectWork.rosterCursor[0] = 9;
  SelectWork.rosterCursor[1] = 9;
  Tap(BUTTON_WA);
  Tap(BUTTON_WA);
  Tap(BUTTON_WA);
  Tap(BUTTON_WA);
  ASSERT_EQ(MatchSetup.chara[0], 1);
  ASSERT_EQ(MatchSetup.chara[1], 1);
  // A generator state whose two draws after the stage pick give the same index.
  Tap(BUTTON_LEFT);
  Tap(BUTTON_LEFT);  // stage 6: no random stage draw
  ASSERT_EQ(SelectWork.stageCursor, 0);
  bool same = false;
  for (uint32_t seed = 1; seed < 500 && !same; ++seed) {
    kiva::SeedRandom(seed);
    const int a = kiva::RandInt(0, 100) % 9, b = kiva::RandInt(0, 100) % 9;
    same = a == b && SelectWork.RosterList[static_cast<size_t>(a)] != 1;
    if (same) kiva::SeedRandom(seed);
  }
  ASSERT_TRUE(same);
  Frame(BUTTON_WA);
  EXPECT_EQ(MatchSetup.chara[0], 1);  // still random until the flash
  for (int i = 0; i < 120 && SelectWork.subState == SELECT_STATE_FLASH; ++i) Frame();
  ASSERT_EQ(SelectWork.subState, SELECT_STATE_VERSUS);
  EXPECT_NE(MatchSetup.chara[0], 1);
  EXPECT_EQ(MatchSetup.chara[0], MatchSetup.chara[1]);
  EXPECT_FLOAT_EQ(SelectWork.poseAlpha[0], 0.1f);  // reset to 0, then one step of fading in
  RunUntilLeft();
  EXPECT_EQ(MatchSetup.colour[0], 0);
  EXPECT_EQ(MatchSetup.colour[1], 1);
}

TEST_F(SelectSceneTest, ReturningFromABattleKeepsTheChoices) {
  Frame();
  Tap(BUTTON_DOWN);
  Tap(BUTTON_WA);
  Tap(BUTTON_RIGHT);  // colour? no: the cursor starts on OK; RIGHT does nothing there
  Tap(BUTTON_UP);
  Tap(BUTTON_RIGHT);  // control scheme B
  EXPECT_EQ(SelectWork.schemeChoice[0], 1);
  SelectExit();
  PreviousScene = SCENE_RESULT;
  CurrentScene = SCENE_SELECT;
  SceneNeedsInit = 1;
  Frame();
  EXPECT_EQ(SelectWork.rosterCursor[0], 8);
  EXPECT_EQ(SelectWork.schemeChoice[0], 1);
  EXPECT_EQ(SelectWork.stageCursor, 2);
  EXPECT_EQ(MatchSetup.chara[0], CHARA_JESSA);
}

// Cursors kept from another selection (the scenes share them) that lie
// outside this scene's lists start on the list's wrapped index: past the last
// on the first entry, below 0 on the last, and the ring centres on the
// character the side then has.
TEST_F(SelectSceneTest, KeptCursorsOutsideTheirListsWrapIntoThem) {
  Frame();
  SelectExit();
  SelectWork.rosterCursor[0] = 13;  // past the ten entries
  SelectWork.rosterCursor[1] = -1;
  SelectWork.stageCursor = 3;       // past the three stages
  SelectWork.bgmCursor = 11;        // past the eleven tracks
  MatchSetup.playType = PLAYTYPE_VS_LOCAL;
  MatchSetup.controller[1] = 1;
  PreviousScene = SCENE_RESULT;
  CurrentScene = SCENE_SELECT;
  SceneNeedsInit = 1;
  Frame();
  const SelectWorkData& w = SelectWork;
  EXPECT_EQ(w.rosterCursor[0], 0);
  EXPECT_EQ(w.rosterCursor[1], 9);
  EXPECT_EQ(w.stageCursor, 0);
  EXPECT_EQ(w.bgmCursor, 0);
  EXPECT_EQ(MatchSetup.chara[0], CHARA_VIRNE);
  EXPECT_EQ(MatchSetup.chara[1], 1);  // the random entry, last
  // A step moves from there, as the ring shows it.
  Tap(BUTTON_DOWN, BUTTON_UP);
  EXPECT_EQ(w.rosterCursor[0], 1);
  EXPECT_EQ(MatchSetup.chara[0], CHARA_PELLA);
  EXPECT_EQ(w.rosterCursor[1], 8);
  EXPECT_EQ(MatchSetup.chara[1], CHARA_JESSA);
}

TEST_F(SelectSceneTest, PosesThatCannotBeLoadedDrawNothingAndLoadOnce) {
  Frame();
  SelectWork.animCounter = 16;  // frame 2
  SelectPortraitFrame(CHARA_QUILL, 0);  // a picture or null, as the data folder has it
  ASSERT_EQ(SelectWork.SelectResources.poses[CHARA_QUILL][0].size(), 8u);
  SelectWork.SelectResources.poses[CHARA_QUILL][1].resize(1);  // a short list
  SelectWork.colourChoice[0] = 2;
  SelectWork.animCounter = 7 * 8;
  EXPECT_EQ(SelectPortraitFrame(CHARA_QUILL, 0), nullptr);
  EXPECT_EQ(SelectWork.SelectResources.poses[CHARA_QUILL][0].size(), 8u);  // not loaded again
  EXPECT_EQ(SelectPortraitFrame(0, 0), nullptr);
  EXPECT_EQ(SelectPortraitFrame(19, 0), nullptr);
  // Drawing the open panels with no pictures is safe.
  SelectWork.sideState[0] = SELECT_SIDE_OPTIONS;
  for (int i = 0; i < 12; ++i) Frame();
}

}  // namespace
