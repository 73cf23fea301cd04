// The ArcSelect scene run frame by frame on the null graphics device: the
// roster it offers from the unlock flags, the control-scheme rows, the
// character row, the two ways out (the arcade course's first step and the
// title menu) and a roster left empty by a damaged game.sys.
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/stage.h"
#include "game/scenes/arcselect.h"
#include "game/scenes/selectstate.h"
#include "game/shell/arcade.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "game/shell/music.h"
#include "game/shell/sound.h"
#include "game/shell/sysdata.h"
#include "support/select_fixture.h"

namespace {

using selecttest::g_sounds;

// Each test starts as the menu hands over to the arcade select: arcade against the CPU, normal
// difficulty, handicap 2 on both sides, and SCENE_ARCSELECT waiting to be initialised.
class ArcSelectTest : public selecttest::SelectScreenTest {
 protected:
  void SetUp() override {
    selecttest::SelectScreenTest::SetUp();
    SystemDataSetDefaults();  // the four first characters
    SelectWork.commandCursor = 0;
    // As the menu leaves for the arcade.
    MatchSetup = MatchSetupData{};
    MatchSetup.mode = GAMEMODE_ARCADE;
    MatchSetup.playType = PLAYTYPE_VS_CPU;
    MatchSetup.difficulty = DIFFICULTY_NORMAL;
    MatchSetup.controller[0] = 0;
    MatchSetup.controller[1] = CONTROLLER_CPU;
    MatchSetup.handicap[0] = MatchSetup.handicap[1] = 2;
    PreviousScene = SCENE_MENU;
    CurrentScene = SCENE_ARCSELECT;
    // Set so that the first Frame runs the scene's setup; the tests then expect SceneNeedsInit
    // back at 0.
    SceneNeedsInit = 1;
  }
  void TearDown() override {
    // Exit is called only while the scene is still current and set up. After a way out,
    // CurrentScene changes or SceneNeedsInit is 1 again, so nothing is called here.
    if (CurrentScene == SCENE_ARCSELECT && SceneNeedsInit == 0) ArcSelectExit();
    selecttest::SelectScreenTest::TearDown();
  }
  // One scene update with the given buttons, then one fade step. A fade started by the update
  // advances in the same frame.
  static void Frame(ButtonWord w = 0) {
    ArcSelectUpdateWithInput(w);
    FadeUpdate();
  }
  // The buttons are held for one frame and released on the next, so each Tap is a single press.
  static void Tap(ButtonWord w) {
    Frame(w);
    Frame();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Stops at the first frame where the scene has changed or asks for setup. The cap of 1000 frames
  // ends a test whose fade never finishes.
  static void RunUntilLeft(int n = 1000) {
    for (int i = 0; i < n && CurrentScene == SCENE_ARCSELECT && SceneNeedsInit == 0; ++i) Frame();
  }
};

TEST_F(ArcSelectTest, TheFourFirstCharactersAreOfferedWithTheCursorOnLumen) {
  Frame();
  const SelectWorkData& w = SelectWork;
  EXPECT_EQ(SceneNeedsInit, 0);
  EXPECT_EQ(w.subState, ARCSELECT_STATE_SCHEME);
  // Only these four are unlocked after SystemDataSetDefaults. Index 2 holds LUMEN's entry, 10.
  EXPECT_EQ(w.RosterList, (std::vector<int32_t>{4, 3, 10, 11}));
  EXPECT_TRUE(w.StageList.empty());
  EXPECT_EQ(w.rosterCursor[0], 2);
  EXPECT_EQ(BgmGetRequestedTrack(), 3);
}

TEST_F(ArcSelectTest, EveryUnlockedCharacterButEbbeInTheRowsOrder) {
  for (auto& f : SystemData.charaUnlocked) f = 1;
  SystemData.charaUnlocked[CHARA_WREN] = 2;  // only 1 counts as unlocked
  Frame();
  // Thirteen entries, with neither EBBE nor WREN. LUMEN (10) is the eighth entry, hence the cursor
  // at 7.
  EXPECT_EQ(SelectWork.RosterList, (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 10, 11, 12, 13, 15, 16}));
  EXPECT_EQ(SelectWork.rosterCursor[0], 7);
}

TEST_F(ArcSelectTest, TheSchemeRowsDoNotWrapAndTheSchemeIsWrittenBeforeTheCharacterChoice) {
  Frame();
  Tap(BUTTON_UP);
  // UP on the top row neither moves the cursor nor plays a sound, so the rows do not wrap.
  EXPECT_EQ(SelectWork.commandCursor, 0);
  EXPECT_TRUE(g_sounds.empty());
  Tap(BUTTON_DOWN);
  Tap(BUTTON_DOWN);
  // The second DOWN leaves the cursor at the bottom row, 1, and only the first plays sound 2.
  EXPECT_EQ(SelectWork.commandCursor, 1);
  EXPECT_EQ(g_sounds, std::vector<int>{2});
  // Cleared so that the check below shows WA wrote the chosen row, 1, into the scheme.
  MatchSetup.controlScheme[0] = 0;
  Tap(BUTTON_WA);
  EXPECT_EQ(SelectWork.subState, ARCSELECT_STATE_CHARA);
  EXPECT_EQ(MatchSetup.controlScheme[0], 1);
  // Entering the character row sets chara[0] at once to the entry under the cursor.
  EXPECT_EQ(MatchSetup.chara[0], CHARA_LUMEN);
  EXPECT_EQ(g_sounds, (std::vector<int>{2, 0}));
  // DASH goes back to the rows with the scheme and the cursor kept.
  Tap(BUTTON_DASH);
  EXPECT_EQ(SelectWork.subState, ARCSELECT_STATE_SCHEME);
  EXPECT_EQ(SelectWork.commandCursor, 1);
  EXPECT_EQ(MatchSetup.controlScheme[0], 1);
  EXPECT_EQ(g_sounds, (std::vector<int>{2, 0, 1}));
}

TEST_F(ArcSelectTest, RightTakesTheLowerIndexAndTheRowWrapsAtBothEnds) {
  Frame();
  Tap(BUTTON_WA);
  struct Move {
    ButtonWord key;
    int32_t cursor, chara;
  };
  // VIRNE, PELLA, LUMEN, JESSA from LUMEN.
  for (const Move& m : {Move{BUTTON_RIGHT, 1, CHARA_PELLA}, Move{BUTTON_RIGHT, 0, CHARA_VIRNE},
                        Move{BUTTON_RIGHT, 3, CHARA_JESSA}, Move{BUTTON_LEFT, 0, CHARA_VIRNE},
                        Move{BUTTON_LEFT, 1, CHARA_PELLA}}) {
    // From index 2, RIGHT goes to 1 and then to 0, and wraps to 3. LEFT from 3 wraps to 0, then
    // goes to 1.
    Tap(m.key);
    EXPECT_EQ(SelectWork.rosterCursor[0], m.cursor);
    EXPECT_EQ(MatchSetup.chara[0], m.chara);
  }
  // A single held frame, not a Tap, so the spin and glow are read within the frame of the press.
  Frame(BUTTON_RIGHT);
  EXPECT_FLOAT_EQ(SelectWork.ringSpin[0], 0.9f);  // +1, then the first step toward 0
  EXPECT_FLOAT_EQ(SelectWork.cursorGlow[0], 0.1f);
}

TEST_F(ArcSelectTest, ConfirmingBuildsTheCourseOfTheCharacterUnderTheCursorAndEntersItsFirstBattle) {
  Frame();
  Tap(BUTTON_WA);
  Tap(BUTTON_RIGHT);  // PELLA
  Tap(BUTTON_WA);
  EXPECT_EQ(SelectWork.subState, ARCSELECT_STATE_TO_COURSE);
  EXPECT_TRUE(FadeRunning());
  // The fade started by WA has to finish before the scene changes.
  RunUntilLeft();
  EXPECT_EQ(CurrentScene, SCENE_BATTLE);
  // The course is entered as if from SCENE_SELECT, not from SCENE_ARCSELECT.
  EXPECT_EQ(PreviousScene, SCENE_SELECT);
  EXPECT_EQ(SceneNeedsInit, 1);
  EXPECT_EQ(ArcadeCourse.chara, CHARA_PELLA);
  // Entering the first battle has already advanced the course to step 1.
  EXPECT_EQ(ArcadeCourse.stepIndex, 1);
  EXPECT_EQ(MatchSetup.chara[0], CHARA_PELLA);
  EXPECT_NE(MatchSetup.chara[1], CHARA_PELLA);
  EXPECT_EQ(MatchSetup.stage, 15);
  // Row 0 was confirmed here, so scheme 0 is written.
  EXPECT_EQ(MatchSetup.controlScheme[0], 0);
  // Leaving the scene empties the roster.
  EXPECT_TRUE(SelectWork.RosterList.empty());
  EXPECT_EQ(BgmGetRequestedTrack(), 0);
}

TEST_F(ArcSelectTest, DashOnTheSchemeRowsReturnsToTheMenu) {
  Frame();
  Tap(BUTTON_DASH);
  EXPECT_EQ(SelectWork.subState, ARCSELECT_STATE_TO_MENU);
  EXPECT_EQ(g_sounds, std::vector<int>{1});
  RunUntilLeft();
  EXPECT_EQ(CurrentScene, SCENE_MENU);
  EXPECT_EQ(PreviousScene, SCENE_SELECT);
}

TEST_F(ArcSelectTest, ARosterWithNothingUnlockedOffersLumenAlone) {
  for (auto& f : SystemData.charaUnlocked) f = 0;
  Frame();
  // With no flag set, LUMEN is still offered as the only entry.
  EXPECT_EQ(SelectWork.RosterList, std::vector<int32_t>{CHARA_LUMEN});
  Tap(BUTTON_WA);
  // In a one-entry row both directions stay on index 0 and keep the character.
  for (ButtonWord key : {BUTTON_LEFT, BUTTON_RIGHT, BUTTON_RIGHT}) {
    Tap(key);
    EXPECT_EQ(SelectWork.rosterCursor[0], 0);
    EXPECT_EQ(MatchSetup.chara[0], CHARA_LUMEN);
  }
  Tap(BUTTON_WA);
  RunUntilLeft();
  EXPECT_EQ(CurrentScene, SCENE_BATTLE);
  EXPECT_EQ(ArcadeCourse.chara, CHARA_LUMEN);
}

TEST_F(ArcSelectTest, AOneEntryRosterTurnsOnItselfAndItsIconsWrap) {
  for (auto& f : SystemData.charaUnlocked) f = 0;
  SystemData.charaUnlocked[CHARA_ROSK] = 1;
  Frame();
  EXPECT_EQ(SelectWork.RosterList, std::vector<int32_t>{CHARA_ROSK});
  EXPECT_EQ(SelectWork.rosterCursor[0], 0);  // no LUMEN: the cursor stays at 0
  Tap(BUTTON_WA);
  Tap(BUTTON_LEFT);
  // After 30 frames the icons are still drawn, so ringAlpha stays above 0.
  Frames(30);
  EXPECT_EQ(MatchSetup.chara[0], CHARA_ROSK);
  EXPECT_GT(SelectWork.ringAlpha[0], 0.0f);
}

}  // namespace
