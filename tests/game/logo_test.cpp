// The logo, staff-roll and transit scenes: timings, skipping, and the staff
// roll's record of a clear.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/battle/player.h"
#include "game/scenes/endroll.h"
#include "game/scenes/logo.h"
#include "game/scenes/transit.h"
#include "game/shell/arcade.h"
#include "game/shell/sysdata.h"
#include "support/scene_fixture.h"

namespace {

using scenetest::SceneTest;

// Starts each test in the logo scene with its init pending, so the first Frame call runs the
// scene's init before any state is checked.
class LogoTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    CurrentScene = SCENE_LOGO;
    SceneNeedsInit = 1;
  }
  // LogoExit runs only while the logo scene is still current and its init has run; a test that
  // already moved on to the menu, or never ran a frame, skips it.
  void TearDown() override {
    if (CurrentScene == SCENE_LOGO && SceneNeedsInit == 0) LogoExit();
    SceneTest::TearDown();
  }
};

TEST_F(LogoTest, WithoutInputEachLogoShowsTwoHundredFramesAfterItsFadeInBegins) {
  Frame();
  EXPECT_EQ(Logo.state, LOGO_BLACK);
  // Black until the frame counter passes 50: the fade in starts on frame 52.
  int frames = 1;
  // frames starts at 1 for the Frame call above, so 52 means the loop ran 51 more frames before
  // the state left black.
  while (Logo.state == LOGO_BLACK) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 52);
  EXPECT_TRUE(FadeRunning());
  int shown = 0;
  while (Logo.state == LOGO_FIRST) {
    Frame();
    ++shown;
  }
  EXPECT_EQ(shown, 200);
  EXPECT_EQ(Logo.state, LOGO_FIRST_OUT);
  while (Logo.state == LOGO_FIRST_OUT) Frame();
  EXPECT_EQ(Logo.state, LOGO_SECOND);
  shown = 0;
  while (Logo.state == LOGO_SECOND) {
    Frame();
    ++shown;
  }
  EXPECT_EQ(shown, 200);
  const int left = RunUntilSceneChanges();
  EXPECT_GT(left, 0);
  EXPECT_EQ(CurrentScene, SCENE_MENU);
  EXPECT_EQ(PreviousScene, SCENE_LOGO);
  // Leaving the logo hands the menu a pending init and leaves both logo handles null.
  EXPECT_EQ(SceneNeedsInit, 1);
  EXPECT_EQ(Logo.first, nullptr);
  EXPECT_EQ(Logo.second, nullptr);
}

TEST_F(LogoTest, WaIsIgnoredOnBlackAndCutsEachLogoShortEvenDuringItsFadeIn) {
  Frames(10, BUTTON_WA);  // held through the black state: nothing happens
  EXPECT_EQ(Logo.state, LOGO_BLACK);
  while (Logo.state == LOGO_BLACK) Frame();
  ASSERT_TRUE(FadeRunning());
  Press(BUTTON_WA);  // the fade in still runs
  EXPECT_EQ(Logo.state, LOGO_FIRST_OUT);
  while (Logo.state == LOGO_FIRST_OUT) Frame();
  // One frame into LOGO_SECOND first, so the press below acts on the second logo.
  Frame();
  Press(BUTTON_WA);
  EXPECT_EQ(Logo.state, LOGO_SECOND_OUT);
  EXPECT_GT(RunUntilSceneChanges(100), 0);
  EXPECT_EQ(CurrentScene, SCENE_MENU);
}

class EndrollTest : public SceneTest {
 protected:
  // Builds a hard arcade course, points it at its last step and advances with ArcadeCourseNext(0),
  // so the course itself switches to the staff roll; the assert stops the test if it does not.
  void SetUp() override {
    SceneTest::SetUp();
    // The clear records start from these defaults, which the tests below count up from.
    SystemDataSetDefaults();
    MatchSetup = MatchSetupData{};
    MatchSetup.mode = GAMEMODE_ARCADE;
    MatchSetup.difficulty = DIFFICULTY_HARD;
    ArcadeCourseBuild(5);
    ArcadeCourse.stepIndex = static_cast<int32_t>(ArcadeCourse.steps.size()) - 1;  // the staff roll
    ArcadeCourseNext(0);
    ASSERT_EQ(CurrentScene, SCENE_ENDROLL);
    SceneNeedsInit = 1;
  }
  void TearDown() override {
    if (CurrentScene == SCENE_ENDROLL && SceneNeedsInit == 0) EndrollExit();
    SceneTest::TearDown();
  }
};

// The roll waits while its state is 0; 3900 frames later the last of its 7 items sits at y 500 and
// state 100 marks the stop.
TEST_F(EndrollTest, TheRollRisesAndStopsWithTheLastItemAtFiveHundred) {
  Frame();
  ASSERT_EQ(Endroll.items.size(), 7u);
  while (Endroll.state == 0) Frame();
  Frames(3900);
  EXPECT_FLOAT_EQ(Endroll.items.back().y, 500.0f);
  EXPECT_EQ(Endroll.state, 100);
}

TEST_F(EndrollTest, WaEndsTheRollAndAClearWithoutContinuesIsRecorded) {
  Frames(60);
  Press(BUTTON_WA);
  EXPECT_EQ(Endroll.state, 900);
  const int frames = RunUntilSceneChanges(300);
  EXPECT_GE(frames, 99);  // the slow fade: 100 frames
  EXPECT_EQ(PreviousScene, SCENE_ENDROLL);
  EXPECT_EQ(CurrentScene, SCENE_MENU);  // the end of the course
  // A clear on hard without continues adds one to the count and marks entry 5, the same 5 passed
  // to ArcadeCourseBuild, and writes game.sys.
  EXPECT_EQ(SystemData.arcadeClears[DIFFICULTY_HARD], 1);
  EXPECT_EQ(SystemData.arcadeCleared[DIFFICULTY_HARD][5], 1);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(SavePath) / "game.sys"));
}

// The clear count stops at its largest value rather than wrap to a negative
// count in the saved file.
TEST_F(EndrollTest, AClearAtTheLargestClearCountKeepsIt) {
  // Starting at INT32_MAX, the clear leaves the count there while still marking entry 5.
  SystemData.arcadeClears[DIFFICULTY_HARD] = INT32_MAX;
  Frames(60);
  Press(BUTTON_WA);
  RunUntilSceneChanges(300);
  EXPECT_EQ(SystemData.arcadeClears[DIFFICULTY_HARD], INT32_MAX);
  EXPECT_EQ(SystemData.arcadeCleared[DIFFICULTY_HARD][5], 1);
}

TEST_F(EndrollTest, AClearWithAContinueRecordsNothingButStillSaves) {
  // One continue leaves both records untouched, yet the save file is written all the same.
  ArcadeCourse.continues = 1;
  Frames(60);
  Press(BUTTON_WA);
  RunUntilSceneChanges(300);
  EXPECT_EQ(SystemData.arcadeClears[DIFFICULTY_HARD], 0);
  EXPECT_EQ(SystemData.arcadeCleared[DIFFICULTY_HARD][5], 0);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(SavePath) / "game.sys"));
}

// Uses the base fixture: 500 frames with WA and DASH held leave the transit scene current, its
// frame counter at 500 and its state at 100.
TEST_F(SceneTest, TransitNeverLeaves) {
  CurrentScene = SCENE_TRANSIT;
  SceneNeedsInit = 1;
  Frames(500, BUTTON_WA | BUTTON_DASH);
  EXPECT_EQ(CurrentScene, SCENE_TRANSIT);
  EXPECT_EQ(Transit.frame, 500);
  EXPECT_EQ(Transit.state, 100);
}

}  // namespace
