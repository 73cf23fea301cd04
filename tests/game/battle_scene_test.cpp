/*
 * Tests the battle scene through the shared fixture: Start builds a battle from a match setup, and
 * Step or StepToFrame run whole frames until Ended reports that the scene has changed. The tests
 * cover where the fighters start, the timer and its time limit, colour slots, the opening masks on
 * buttons, the two ways a match ends (knock-out and time-up), the score and grade tables, the win
 * message, quitting and the world-to-screen mapping. Tests that start several battles set
 * GameEndReason and call GameExit before the next Start.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/math.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"

#include "game/battle/battlecamera.h"
#include "game/battle/caption.h"
#include "game/shell/config.h"
#include "support/battle_fixture.h"

namespace {

using BattleSceneTest = BattleTest;

// The fighters start 300 apart at ±150, with sides 1 and 2 and serials 100 and 101. The timer
// loses its first second on frame 60.
TEST_F(BattleSceneTest, StartPlacesFightersAndStartsTimer) {
  Start(LocalSetup());
  Step(1);
  ASSERT_EQ(PlayerList.size(), 2u);
  EXPECT_FLOAT_EQ(PlayerList[0].pos[0], -150.0f);
  EXPECT_FLOAT_EQ(PlayerList[1].pos[0], 150.0f);
  EXPECT_FLOAT_EQ(PlayerList[1].pos[0] - PlayerList[0].pos[0], 300.0f);
  EXPECT_EQ(PlayerList[0].side, 1);
  EXPECT_EQ(PlayerList[1].side, 2);
  EXPECT_EQ(PlayerList[0].serial, 100);
  EXPECT_EQ(PlayerList[1].serial, 101);
  EXPECT_EQ(GameTimer, 180);
  StepToFrame(59);
  EXPECT_EQ(GameTimer, 180);
  StepToFrame(60);
  EXPECT_EQ(GameTimer, 179);
}

TEST_F(BattleSceneTest, TimeLimitByModeAndSwitch) {
  struct Case {
    int mode, playType, noLimit, timer;
  } cases[] = {
      {GAMEMODE_MATCH, PLAYTYPE_VS_LOCAL, 0, 180}, {GAMEMODE_MATCH, PLAYTYPE_VS_LOCAL, 1, 999},
      {GAMEMODE_ARCADE, PLAYTYPE_VS_CPU, 1, 180},  {GAMEMODE_MATCH, PLAYTYPE_NETWORK, 1, 180},
      {GAMEMODE_PRACTICE, PLAYTYPE_VS_CPU, 0, 999},
  };
  // The switch is read when the battle starts, so it is set before Start. Only a local match
  // honours it: arcade and network keep 180 even with the switch on, and practice gets 999 even
  // with it off.
  for (const Case& c : cases) {
    ConfigData.noTimeLimit = c.noLimit;
    MatchSetupData m = LocalSetup();
    m.mode = c.mode;
    m.playType = c.playType;
    Start(m);
    Step(1);
    EXPECT_EQ(GameTimer, c.timer) << "mode " << c.mode << " play " << c.playType;
    GameEndReason = END_REASON_QUIT;
    GameExit();
  }
}

// With the same character and colour 2 on both sides, side 2 is moved to colour slot 1.
TEST_F(BattleSceneTest, SameCharacterAutomaticColourGivesSide2SlotOne) {
  MatchSetupData m = LocalSetup();
  m.colour[0] = m.colour[1] = 2;
  m.chara[1] = m.chara[0];
  Start(m);
  Step(1);
  EXPECT_EQ(PlayerList[0].colourSlot, 0);
  EXPECT_EQ(PlayerList[1].colourSlot, 1);
  EXPECT_EQ(SideColourTable[2][3], 1);
}

// Keys are held from frame 0. Directions stay masked until frame 100 and wa until frame 200, while
// sp passes through at once. A masked button reads as up, then as pressed on the frame its mask
// lifts.
TEST_F(BattleSceneTest, OpeningMasksHideButtons) {
  script.Hold(0, 0, 400, BUTTON_WA | BUTTON_RIGHT | BUTTON_SP);
  Start(LocalSetup());
  StepToFrame(99);  // the gathering of frame 99 is done
  EXPECT_EQ(PlayerList[0].buttons.right, BUTTON_STATE_UP);
  EXPECT_EQ(PlayerList[0].buttons.sp, BUTTON_STATE_HELD);
  StepToFrame(101);  // gathered frame 100: directions pressed
  EXPECT_EQ(PlayerList[0].buttons.right, BUTTON_STATE_PRESSED);
  StepToFrame(151);
  EXPECT_EQ(PlayerList[0].buttons.wa, BUTTON_STATE_UP);
  StepToFrame(201);  // gathered frame 200
  EXPECT_EQ(PlayerList[0].buttons.wa, BUTTON_STATE_PRESSED);
  // the recorded words are the unmasked ones
  EXPECT_EQ(ReplayData.keys[0][10], BUTTON_WA | BUTTON_RIGHT | BUTTON_SP);
}

// 100000 damage takes side 2 past any life, so it is knocked out on the spot and the match state
// becomes 2.
TEST_F(BattleSceneTest, KnockOutEndsMatchAfter200FramesThenCaptionAndFade) {
  Start(LocalSetup());
  StepToFrame(300);
  PlayerDamage(&PlayerList[1], 100000, 2, 0.0f);
  EXPECT_EQ(PlayerList[1].action, ACTION_KNOCK_OUT);
  EXPECT_EQ(GameMatchState, 2);
  const int koFrame = GameFrame;
  while (!GameMatchOver && !Ended()) Step(1);
  // the knock-out action's frame 0 ran during the update of frame koFrame
  EXPECT_EQ(GameFrame, koFrame + 201);
  EXPECT_EQ(GameEndReason, END_REASON_NORMAL);
  // the finish caption started on the knock-out frame and lasts 302 frames
  int captionFrames = 0;
  while (GameFinishTextRunning() && !Ended()) {
    Step(1);
    ++captionFrames;
  }
  EXPECT_EQ(GameFrame, koFrame + 302) << "caption frames after the match was over " << captionFrames;
  EXPECT_FALSE(Ended());  // the closing fade still runs
  // This many frames lets the closing fade finish, so the scene moves from 2 to 3.
  Step(10000);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(CurrentScene, 3);
  EXPECT_EQ(PreviousScene, 2);
  EXPECT_EQ(ResultData.winner, 0);
  EXPECT_EQ(ResultData.winnerChara, CHARA_PELLA);
  EXPECT_EQ(ResultData.life, 9000);
  // The combo score is capped, so 100000 is stored as 99999.
  EXPECT_EQ(ResultData.comboScore, 100000 > 99999 ? 99999 : 100000);
  EXPECT_STRNE(ResultData.winMessage, "");
}

// 180 seconds at 60 frames each give time-up on frame 10800. Equal life gives the win to side 2
// (winner index 1) with no time bonus.
TEST_F(BattleSceneTest, TimeUpWithEqualLifeGoesToSide2) {
  Start(LocalSetup());
  StepToFrame(10799);
  EXPECT_EQ(GameTimer, 1);
  EXPECT_EQ(GameMatchState, 0);
  Step(1);
  EXPECT_EQ(GameFrame, 10800);
  EXPECT_EQ(GameTimer, 0);
  EXPECT_EQ(GameMatchState, 2);
  EXPECT_TRUE(GameMatchOver);
  EXPECT_TRUE(GameFinishTextRunning());
  Step(100000);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(ResultData.winner, 1);
  EXPECT_EQ(ResultData.winnerChara, CHARA_ROSK);
  EXPECT_EQ(ResultData.timeBonus, 0);
  // the frames of the finish caption and the fade count as played
  EXPECT_GE(ResultData.seconds, 185);
}

TEST(BattleScore, TimeBonusTable) {
  // The bonus is 10000 up to 60 seconds, 5000 at 120, 2500 at 150, and 0 from 180 on.
  const int cases[][2] = {{0, 10000}, {50, 10000}, {60, 10000}, {120, 5000}, {150, 2500}, {180, 0}, {200, 0}};
  for (const auto& c : cases) EXPECT_EQ(GameTimeBonus(c[0]), c[1]) << c[0];
}

TEST(BattleScore, GradeBands) {
  BattleResult r{};
  r.life = 10000;
  r.seconds = 30;
  EXPECT_EQ(GameComputeGrade(r), 0);
  r.life = 9000;  // 0.8 + 1.0
  EXPECT_EQ(GameComputeGrade(r), 0);
  r.seconds = 170;  // 0.8 + 0.2
  EXPECT_EQ(GameComputeGrade(r), 3);
  r.life = 500;  // 0.1 + 0.1
  r.seconds = 179;
  EXPECT_EQ(GameComputeGrade(r), 4);
  r.life = 7000;  // 0.6 + 0.6 (110 s)
  r.seconds = 110;
  EXPECT_EQ(GameComputeGrade(r), 2);
}

TEST_F(BattleSceneTest, WinMessageChoiceIsStoredAndReused) {
  Start(LocalSetup());
  Step(1);
  // PELLA beat ROSK, its second rival
  std::memset(ResultData.winMessage, 0, sizeof ResultData.winMessage);
  // A choice of -1 draws one: here it returns 11 and writes that message. A choice given as a
  // number draws nothing and is returned as it stands.
  EXPECT_EQ(GameSelectWinMessage(0, -1), 11);
  EXPECT_STREQ(ResultData.winMessage, "WIN_PL_X1");
  // a stored choice draws nothing
  const uint32_t before = kiva::GetRandomState();
  EXPECT_EQ(GameSelectWinMessage(1, 2), 2);
  EXPECT_EQ(kiva::GetRandomState(), before);
  EXPECT_STREQ(ResultData.winMessage, "WIN_RK_2");
  // ROSK has no third rival: choice 12 writes nothing
  EXPECT_EQ(GameSelectWinMessage(1, 12), 12);
  EXPECT_STREQ(ResultData.winMessage, "WIN_RK_2");
}

// A quit with the match over and no fade running goes to scene 6 and leaves the stored result as
// it was.
TEST_F(BattleSceneTest, QuitInMatchGoesToSelectionAndKeepsResult) {
  ResultData.total = 4242;
  Start(LocalSetup());
  Step(5);
  GameMatchOver = 1;
  GameEndReason = END_REASON_QUIT;
  FadeState.running = 0;
  Step(100);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(CurrentScene, 6);
  EXPECT_EQ(ResultData.total, 4242);
}

// With centre (100, 50) and zoom 2, the point (300, 250) maps to (612, 412) and its third
// coordinate is left alone. A point at x 539 lies inside with margin 0 but not with margin -10.
TEST_F(BattleSceneTest, WorldToScreenAndArena) {
  Start(LocalSetup());
  Step(1);
  CameraCentre[0] = 100.0f;
  CameraCentre[1] = 50.0f;
  CameraZoom = 2.0f;
  float p[3] = {300.0f, 250.0f, 7.0f};
  GameWorldToScreen(p);
  EXPECT_FLOAT_EQ(p[0], 612.0f);
  EXPECT_FLOAT_EQ(p[1], 412.0f);
  EXPECT_FLOAT_EQ(p[2], 7.0f);
  const float in[2] = {539.0f, 0.0f};
  EXPECT_TRUE(GameIsInsideArena(in, 0.0f));
  EXPECT_FALSE(GameIsInsideArena(in, -10.0f));
}

}  // namespace
