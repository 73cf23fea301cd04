// The title menu: title timing, the carousel's auto-repeat, the sub-menus'
// way back, every route's MatchSetup, and the replay route.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "game/battle/player.h"
#include "game/battle/stage.h"
#include "game/scenes/menu.h"
#include "game/scenes/replaylist.h"
#include "game/shell/announce.h"
#include "game/shell/netconfig.h"
#include "game/shell/replay.h"
#include "support/menu_fixture.h"

namespace {

// Adds nothing to menutest::MenuFixture; the route and replay fixtures below derive from it, so
// every test here shares the fixture's Frame, Press, Presses, ToMain and Enter helpers.
class MenuTest : public menutest::MenuFixture {};

// The title must hold through frame 299 and switch to MENU_MAIN on the frame whose counter reads
// 300, with Menu.frame restarting at 1 and the flash level already at 0.975; entering again from
// SCENE_LOGO shows that WA during the fade-in ends the fade and reaches the same state.
TEST_F(MenuTest, TitleLeavesByTimerOrWaAlike) {
  EXPECT_EQ(Menu.state, MENU_TITLE);
  EXPECT_TRUE(BackgroundIsLoaded(15));
  Frames(299);  // the init frame was frame 0
  EXPECT_EQ(Menu.state, MENU_TITLE);
  Frame();  // the frame counter reads 300
  EXPECT_EQ(Menu.state, MENU_MAIN);
  EXPECT_EQ(Menu.frame, 1);
  EXPECT_FLOAT_EQ(Menu.levels.flash, 0.975f);

  Enter(SCENE_LOGO);
  ASSERT_TRUE(FadeRunning());
  Frame(BUTTON_WA);  // during the fade in: it ends at once
  EXPECT_EQ(Menu.state, MENU_MAIN);
  EXPECT_FALSE(FadeRunning());
  EXPECT_EQ(Menu.frame, 1);
}

// Moves are logged by the frame on which the choice changed while right stays held: one move on
// the first frame, the next after a 20-frame wait (frame 21), then one every 5 frames (26, 31);
// four moves from 0 leave choice 4.
TEST_F(MenuTest, HoldingRightRepeatsOnFrames1_21_26AndWraps) {
  ToMain();
  std::vector<int> moves;
  int last = Menu.choice;
  for (int f = 1; f <= 31; ++f) {
    Frame(BUTTON_RIGHT);
    if (Menu.choice != last) moves.push_back(f);
    last = Menu.choice;
  }
  EXPECT_EQ(moves, (std::vector<int>{1, 21, 26, 31}));
  EXPECT_EQ(Menu.choice, 4);
  // Releasing the button ends the held repeat, so each following Press counts as one fresh step.
  Frame(0);
  Press(BUTTON_RIGHT);
  Press(BUTTON_RIGHT);
  EXPECT_EQ(Menu.choice, 0);  // EXIT wraps to ARCADE
  // Left from 0 wraps the other way to 5, so the carousel has six choices, 0 to 5.
  Press(BUTTON_LEFT);
  EXPECT_EQ(Menu.choice, 5);
}

// Match is opened with right and WA, and its difficulty screen with down and WA; dash from there
// skips MENU_MATCH and lands on the main menu with the cursor on the match choice.
TEST_F(MenuTest, DashFromDifficultyReachedThroughMatchReturnsToTheMainMenu) {
  ToMain();
  Presses({BUTTON_RIGHT, BUTTON_WA});
  ASSERT_EQ(Menu.state, MENU_MATCH);
  Presses({BUTTON_DOWN, BUTTON_WA});
  ASSERT_EQ(Menu.state, MENU_DIFFICULTY);
  Press(BUTTON_DASH);
  EXPECT_EQ(Menu.state, MENU_MAIN);
  EXPECT_EQ(Menu.choice, MENU_CHOICE_MATCH);
}

// One row per route: the keys pressed from the main menu, the NetConfig.playSide to set first, the
// scene expected next, and the MatchSetup fields expected; c1 and c2 are the two controller slots.
struct RouteCase {
  const char* name;
  std::vector<ButtonWord> keys;  // from the main menu
  int playSide;
  int32_t scene, mode, playType, difficulty, c1, c2;
};

class MenuRouteTest : public MenuTest, public ::testing::WithParamInterface<RouteCase> {};

// Each route must reach MENU_LEAVING, then change scene within 100 frames with the menu as the
// previous scene and init requested, having released background 15, the menu texture and the
// letters; the quit route ends there because the test reads no MatchSetup for it.
TEST_P(MenuRouteTest, RouteFillsMatchSetupAndNamesTheScene) {
  const RouteCase& c = GetParam();
  // Set before ToMain; side 1 swaps the controller values 0 and 11 between the two slots, as the
  // two network rows show.
  NetConfig.playSide = c.playSide;
  ToMain();
  Presses(c.keys);
  ASSERT_EQ(Menu.state, MENU_LEAVING);
  ASSERT_GT(RunUntilSceneChanges(100), 0);
  EXPECT_EQ(CurrentScene, c.scene);
  EXPECT_EQ(PreviousScene, SCENE_MENU);
  EXPECT_EQ(SceneNeedsInit, 1);
  EXPECT_FALSE(BackgroundIsLoaded(15));
  EXPECT_EQ(Menu.texMenu, nullptr);
  EXPECT_TRUE(Menu.letters.empty());
  if (c.scene == SCENE_QUIT) return;
  EXPECT_EQ(MatchSetup.mode, c.mode);
  EXPECT_EQ(MatchSetup.playType, c.playType);
  EXPECT_EQ(MatchSetup.difficulty, c.difficulty);
  EXPECT_EQ(MatchSetup.controller[0], c.c1);
  EXPECT_EQ(MatchSetup.controller[1], c.c2);
  EXPECT_EQ(MatchSetup.chara[0], 0);
  EXPECT_EQ(MatchSetup.handicap[0], 2);
  EXPECT_EQ(MatchSetup.handicap[1], 2);
  EXPECT_EQ(MatchSetup.stage, 0);
  EXPECT_EQ(MatchSetup.colour[0], 1);  // colour and music are kept
  EXPECT_EQ(MatchSetup.bgm, 7);
}

// One-letter aliases keep the key lists in the table below short.
const ButtonWord R = BUTTON_RIGHT, L = BUTTON_LEFT, U = BUTTON_UP, D = BUTTON_DOWN, WA = BUTTON_WA;
// Reading a row: versusComputer presses right and WA to open match, down and WA for play type 0,
// then up and WA for difficulty 2; on the arcade difficulty screen down then WA gives difficulty 1
// and up then WA gives 2. The lambda names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Routes, MenuRouteTest,
    ::testing::Values(RouteCase{"arcade", {WA, D, WA}, 0, SCENE_ARCSELECT, 0, 0, 1, 0, 10},
                      RouteCase{"arcadeHardByUp", {WA, U, WA}, 0, SCENE_ARCSELECT, 0, 0, 2, 0, 10},
                      RouteCase{"twoPlayers", {R, WA, WA}, 0, SCENE_SELECT, 2, 1, 1, 0, 1},
                      RouteCase{"versusComputer", {R, WA, D, WA, U, WA}, 0, SCENE_SELECT, 2, 0, 2, 0, 10},
                      RouteCase{"network", {R, WA, D, D, WA}, 0, SCENE_NETSELECT, 2, 2, 1, 0, 11},
                      RouteCase{"networkSide2", {R, WA, D, D, WA}, 1, SCENE_NETSELECT, 2, 2, 1, 11, 0},
                      RouteCase{"practice", {R, WA, U, WA}, 0, SCENE_SELECT, 3, 0, 1, 0, 10},
                      RouteCase{"quit", {L, WA}, 0, SCENE_QUIT, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

// Two saved replays; the first is spoiled after the menu listed it.
class MenuReplayTest : public MenuTest {
 protected:
  // Saves two arcade vs-CPU replays that differ only in chara[1] (10, then 11), each with a
  // 30-frame key log for both sides; ReplayFindFreeName must hand out 0 and then 1, which needs
  // the folder to hold no replay beforehand, and entering from SCENE_LOGO then makes the menu list
  // both.
  void SetUp() override {
    MenuTest::SetUp();
    for (int i = 0; i < 2; ++i) {
      ReplayRecord r{};
      MatchSetupData m{};
      m.mode = GAMEMODE_ARCADE;
      m.playType = PLAYTYPE_VS_CPU;
      m.difficulty = 2;
      m.controller[0] = 0;
      m.controller[1] = 10;
      m.chara[0] = 3;
      m.chara[1] = 10 + i;
      m.colour[1] = 1;
      m.stage = 6;
      m.bgm = 12;
      ReplayMakeHeader(r, m);
      // Set on the header after ReplayMakeHeader; the battle later reads it back as GameTimer 99.
      r.header.timeLimit = 99;
      r.header.bgm = 12;
      r.keys[0].assign(30, 0);
      r.keys[1].assign(30, 0);
      char path[1024];
      ASSERT_EQ(ReplayFindFreeName(path, sizeof path), i);
      ASSERT_TRUE(ReplaySave(path, r));
      paths_.push_back(path);
    }
    Enter(SCENE_LOGO);  // lists both
    ASSERT_EQ(Menu.replayPaths.size(), 2u);
  }
  std::vector<std::string> paths_;
};

// The refusal is seen and told, not only heard.
TEST_F(MenuReplayTest, ARefusedReplayIsToldOnScreenAndOnStderr) {
  // The refusal's banner text is taken from this key, so AnnounceGetFullText can be compared with
  // the exact string.
  AnnounceTable["ANNOUNCE_MEMORY_REFUSED"] = U"このリプレイは読み込めません。";
  // Cutting the file to 20 bytes after it was listed keeps its path in Menu.replayPaths while
  // making it unreadable.
  std::filesystem::resize_file(Menu.replayPaths[0], 20);
  ToMain();
  Presses({BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_WA});
  ASSERT_EQ(Menu.state, MENU_REPLAY);
  // Stderr is captured only around the one WA press, so err holds just what the refusal printed;
  // the message must quote the path after the "tr2: cannot play the replay" prefix.
  testing::internal::CaptureStderr();
  Press(BUTTON_WA);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Menu.state, MENU_REPLAY);
  EXPECT_EQ(AnnounceGetFullText(), U"このリプレイは読み込めません。");
  EXPECT_NE(err.find("tr2: cannot play the replay \"" + Menu.replayPaths[0] + "\": "), std::string::npos) << err;
  AnnounceExit();  // the banner's font goes before the services end
}

TEST_F(MenuReplayTest, ASpoiledReplayIsRefusedAndAValidOnePlays) {
  std::filesystem::resize_file(Menu.replayPaths[0], 20);  // no longer a replay
  ToMain();
  Presses({BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_WA});
  ASSERT_EQ(Menu.state, MENU_REPLAY);
  Press(BUTTON_WA);
  EXPECT_EQ(Menu.state, MENU_REPLAY);  // refused, still on the list
  Press(BUTTON_DOWN);
  EXPECT_EQ(Menu.replayCursor, 1);
  Press(BUTTON_WA);
  ASSERT_EQ(Menu.state, MENU_LEAVING);
  ASSERT_GT(RunUntilSceneChanges(100), 0);
  EXPECT_EQ(CurrentScene, SCENE_BATTLE);
  EXPECT_EQ(MatchSetup.mode, GAMEMODE_MATCH);  // recorded in ARCADE
  EXPECT_EQ(MatchSetup.playType, PLAYTYPE_REPLAY);
  EXPECT_EQ(MatchSetup.difficulty, 2);
  // 11 is 10 + 1, the second file's character, which shows that the cursor's row chose the file
  // that was loaded.
  EXPECT_EQ(MatchSetup.chara[1], 11);
  EXPECT_EQ(MatchSetup.colour[1], 1);
  EXPECT_EQ(MatchSetup.controller[1], 10);
  EXPECT_EQ(MatchSetup.stage, 6);
  EXPECT_EQ(MatchSetup.bgm, 12);
  // GameTimer takes the header's timeLimit of 99, and ReplayData holds the 30 recorded key frames.
  EXPECT_EQ(GameTimer, 99);
  EXPECT_EQ(ReplayData.keys[0].size(), 30u);
}

// After the replay's battle, entering from SCENE_RESULT reopens the list on MENU_CHOICE_MEMORY
// with the cursor still on a playable file, so a single WA leaves again; entering from
// SCENE_BATTLE shows the list fully faded in (level above 0.9) with the logo level at 0.
TEST_F(MenuReplayTest, ReturningFromAReplayShowsTheListAgainWithTheCursorKept) {
  ToMain();
  Presses({BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_WA, BUTTON_WA});
  ASSERT_GT(RunUntilSceneChanges(100), 0);
  ASSERT_EQ(CurrentScene, SCENE_BATTLE);
  // The result scene hands back to the menu.
  Enter(SCENE_RESULT);
  EXPECT_EQ(Menu.state, MENU_REPLAY);
  EXPECT_EQ(Menu.choice, MENU_CHOICE_MEMORY);
  Press(BUTTON_WA);
  EXPECT_EQ(Menu.state, MENU_LEAVING);
  // Stopped from the battle's pause menu: the list shows at once.
  ASSERT_GT(RunUntilSceneChanges(100), 0);
  Enter(SCENE_BATTLE);
  EXPECT_EQ(Menu.state, MENU_REPLAY);
  EXPECT_GT(Menu.levels.replay, 0.9f);
  EXPECT_EQ(Menu.levels.logo, 0.0f);
}

// Plain MenuTest saves no replay, so the list is empty and WA returns to MENU_MAIN instead of
// leaving.
TEST_F(MenuTest, WaOnAnEmptyReplayListGoesBack) {
  ToMain();
  Presses({BUTTON_RIGHT, BUTTON_RIGHT, BUTTON_WA});
  ASSERT_EQ(Menu.state, MENU_REPLAY);
  ASSERT_TRUE(Menu.replayPaths.empty());
  Press(BUTTON_WA);
  EXPECT_EQ(Menu.state, MENU_MAIN);
}

// The replay list's ten-row window: from five above the cursor, held so the
// last ten show at the end, never before the first.
TEST(ReplayListWindow, StartsFiveAboveTheCursorAndKeepsTenRowsAtTheEnd) {
  // Rows are cursor, count, expected first row. Worked: 7 of 15 gives 7 − 5 = 2; 12 of 15 would
  // give 7, leaving only 8 rows, so it is held at 15 − 10 = 5; 3 of 8 gives 0, because fewer than
  // ten rows never move the window.
  const struct {
    int cursor, count, first;
  } cases[] = {{0, 1, 0}, {0, 15, 0}, {4, 15, 0}, {7, 15, 2}, {12, 15, 5}, {14, 15, 5},
               {3, 8, 0},  {7, 8, 0},  {50, 100, 45}, {99, 100, 90}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReplayListWindowStart(c.cursor, c.count), c.first) << c.cursor << " of " << c.count;
  }
}

// Arcade replays map to their difficulty (0 and 2 here); other modes go by type: match vs CPU 4,
// practice 5, local versus 6, network 7, and a match typed as replay also 6.
TEST(ReplayListKind, ArcadeByDifficultyOthersByPlayType) {
  const struct {
    int32_t mode, playType, difficulty, kind;
  } cases[] = {{GAMEMODE_ARCADE, PLAYTYPE_VS_CPU, 0, 0}, {GAMEMODE_ARCADE, PLAYTYPE_VS_CPU, 2, 2},
               {GAMEMODE_MATCH, PLAYTYPE_VS_CPU, 1, 4},  {GAMEMODE_PRACTICE, PLAYTYPE_VS_CPU, 2, 5},
               {GAMEMODE_MATCH, PLAYTYPE_VS_LOCAL, 1, 6}, {GAMEMODE_MATCH, PLAYTYPE_NETWORK, 1, 7},
               {GAMEMODE_MATCH, PLAYTYPE_REPLAY, 1, 6}};
  for (const auto& c : cases) {
    ReplayHeader h{};
    h.mode = c.mode;
    h.playType = c.playType;
    h.difficulty = c.difficulty;
    EXPECT_EQ(ReplayListKind(h), c.kind) << c.mode << "/" << c.playType << "/" << c.difficulty;
  }
}

}  // namespace
