// The pause menu: when PAUSE is taken, the opening over 14 updates, which
// device steers, the rows by mode, the decisions, and a PAUSE key held across
// the menu's close. Keys come from a scripted pad backend.
#include "game/battle/pause.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/shell/mainloop.h"
#include "game/shell/padinput.h"
#include "support/battle_fixture.h"

namespace {

// Virtual keys held right now.
std::set<int> HeldKeys;

constexpr int kPauseKey[2] = {0x50, 0x51};  // 'P' for device 0, 'Q' for device 1
constexpr int kUpKey[2] = {0x26, 0x49};
constexpr int kDownKey[2] = {0x28, 0x4B};
constexpr int kWaKey[2] = {0x5A, 0x4E};

const PadInputBackend kScriptedPad = {
    [] {},
    [] { return 1; },
    [](int, kiva::JoystickState*) { return 0; },
    [](int vk) { return HeldKeys.count(vk) != 0 ? 1 : 0; },
};

class PauseTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    ExtOptionSetDefaults();
    for (int d = 0; d < 2; ++d) {
      KeyTable[KEY_ROW_PAUSE][d] = kPauseKey[d];
      KeyTable[KEY_ROW_UP][d] = kUpKey[d];
      KeyTable[KEY_ROW_DOWN][d] = kDownKey[d];
      KeyTable[KEY_ROW_WA][d] = kWaKey[d];
    }
    SetPadInputBackend(&kScriptedPad);
    HeldKeys.clear();
    MatchSetup = LocalSetup();
    GameFrame = 300;
    GameMatchOver = 0;
    GameEndReason = END_REASON_NONE;
    FinishText.running = 0;
    PauseInit();
  }
  void TearDown() override {
    SetPadInputBackend(nullptr);
    BattleTest::TearDown();
  }
  // Holds the key for one PauseCheck or PauseUpdate, then lets it go for one.
  static void Tap(int key, void (*step)()) {
    HeldKeys.insert(key);
    step();
    HeldKeys.erase(key);
    step();
  }
  // Opens the menu from the device and runs it to the menu state.
  static void OpenMenu(int device) {
    HeldKeys.insert(kPauseKey[device]);
    PauseCheck();
    HeldKeys.erase(kPauseKey[device]);
    ASSERT_TRUE(PauseIsOpen());
    for (int i = 0; i < 15; ++i) PauseUpdate();
    ASSERT_EQ(Pause.state, PAUSE_STATE_MENU);
  }
  static void RunUntilClosed() {
    for (int i = 0; i < 40 && PauseIsOpen(); ++i) PauseUpdate();
  }
};

TEST_F(PauseTest, WhenPauseIsTaken) {
  struct Case {
    const char* name;
    int frame;
    int playType;
    uint8_t matchOver;
    uint8_t finishText;
    bool opens;
  } cases[] = {
      {"frame 250, local", 250, PLAYTYPE_VS_LOCAL, 0, 0, true},
      {"frame 249", 249, PLAYTYPE_VS_LOCAL, 0, 0, false},
      {"network battle", 400, PLAYTYPE_NETWORK, 0, 0, false},
      {"match over", 400, PLAYTYPE_VS_LOCAL, 1, 0, false},
      {"finish text running", 400, PLAYTYPE_VS_LOCAL, 0, 1, false},
      {"replay playback", 400, PLAYTYPE_REPLAY, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PauseInit();
    HeldKeys.clear();
    GameFrame = c.frame;
    MatchSetup.playType = c.playType;
    GameMatchOver = c.matchOver;
    FinishText.running = c.finishText;
    HeldKeys.insert(kPauseKey[0]);
    PauseCheck();
    EXPECT_EQ(PauseIsOpen(), c.opens);
  }
  FinishText.running = 0;
  GameMatchOver = 0;
}

TEST_F(PauseTest, OpensOverFourteenUpdatesAndReadsInputFromTheSixteenth) {
  HeldKeys.insert(kPauseKey[0]);
  PauseCheck();
  HeldKeys.clear();
  ASSERT_TRUE(PauseIsOpen());
  EXPECT_EQ(Pause.state, PAUSE_STATE_OPENING);
  for (int i = 1; i <= 13; ++i) PauseUpdate();
  EXPECT_LT(Pause.alpha, 1.0f);
  PauseUpdate();  // 14th
  EXPECT_EQ(Pause.alpha, 1.0f);
  EXPECT_EQ(Pause.state, PAUSE_STATE_OPENING);
  HeldKeys.insert(kDownKey[0]);  // pressed on the 15th: the menu begins but does not read it
  PauseUpdate();
  EXPECT_EQ(Pause.state, PAUSE_STATE_MENU);
  EXPECT_EQ(Pause.cursor, 0);
  HeldKeys.clear();
  PauseUpdate();
  Tap(kDownKey[0], &PauseUpdate);  // 17th: read
  EXPECT_EQ(Pause.cursor, 1);

  // Opened afresh, a press on the 16th update is the first one read.
  PauseInit();
  HeldKeys.insert(kPauseKey[0]);
  PauseCheck();
  HeldKeys.clear();
  for (int i = 1; i <= 15; ++i) PauseUpdate();
  HeldKeys.insert(kDownKey[0]);
  PauseUpdate();
  EXPECT_EQ(Pause.cursor, 1);
}

TEST_F(PauseTest, OnlyTheOpeningDeviceSteers) {
  OpenMenu(1);
  EXPECT_EQ(Pause.owner, 1);
  Tap(kDownKey[0], &PauseUpdate);
  EXPECT_EQ(Pause.cursor, 0);
  Tap(kDownKey[1], &PauseUpdate);
  EXPECT_EQ(Pause.cursor, 1);
  Tap(kPauseKey[0], &PauseUpdate);
  EXPECT_EQ(Pause.state, PAUSE_STATE_MENU);
}

TEST_F(PauseTest, CursorStopsAtTheLastRowWithoutWrapping) {
  struct Case {
    int mode;
    int playType;
    int rows;
  } cases[] = {
      {GAMEMODE_MATCH, PLAYTYPE_VS_LOCAL, 3},
      {GAMEMODE_ARCADE, PLAYTYPE_VS_CPU, 3},
      {GAMEMODE_PRACTICE, PLAYTYPE_VS_CPU, 2},
      {GAMEMODE_MATCH, PLAYTYPE_REPLAY, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    MatchSetup.mode = c.mode;
    MatchSetup.playType = c.playType;
    PauseInit();
    OpenMenu(0);
    EXPECT_EQ(PauseRowCount(), c.rows);
    for (int i = 0; i < 5; ++i) Tap(kDownKey[0], &PauseUpdate);
    EXPECT_EQ(Pause.cursor, c.rows - 1);
    for (int i = 0; i < 5; ++i) Tap(kUpKey[0], &PauseUpdate);
    EXPECT_EQ(Pause.cursor, 0);
  }
}

TEST_F(PauseTest, DecisionsByModeAndRow) {
  struct Case {
    const char* name;
    int mode;
    int playType;
    int row;
    uint8_t over;
    int32_t reason;
  } cases[] = {
      {"return", GAMEMODE_MATCH, PLAYTYPE_VS_LOCAL, 0, 0, END_REASON_NONE},
      {"retry", GAMEMODE_MATCH, PLAYTYPE_VS_LOCAL, 1, 1, END_REASON_RETRY},
      {"surrender", GAMEMODE_ARCADE, PLAYTYPE_VS_CPU, 2, 1, END_REASON_QUIT},
      {"leave practice", GAMEMODE_PRACTICE, PLAYTYPE_VS_CPU, 1, 1, END_REASON_QUIT},
      {"stop replay", GAMEMODE_MATCH, PLAYTYPE_REPLAY, 1, 1, END_REASON_QUIT},
      {"practice: return", GAMEMODE_PRACTICE, PLAYTYPE_VS_CPU, 0, 0, END_REASON_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchSetup.mode = c.mode;
    MatchSetup.playType = c.playType;
    GameMatchOver = 0;
    GameEndReason = END_REASON_NONE;
    PauseInit();
    OpenMenu(0);
    for (int i = 0; i < c.row; ++i) Tap(kDownKey[0], &PauseUpdate);
    Tap(kWaKey[0], &PauseUpdate);
    EXPECT_EQ(Pause.state, PAUSE_STATE_CLOSING);
    EXPECT_EQ(GameMatchOver, c.over);
    EXPECT_EQ(GameEndReason, c.reason);
    RunUntilClosed();
    EXPECT_FALSE(PauseIsOpen());
    EXPECT_EQ(Pause.alpha, 0.0f);
  }
  GameMatchOver = 0;
}

// PAUSE pressed in the menu and still held when it has closed is not a new
// press: the menu stays closed until the key is let go and pressed again.
TEST_F(PauseTest, PauseHeldAcrossTheCloseDoesNotReopen) {
  for (int device = 0; device < 2; ++device) {
    SCOPED_TRACE(device);
    PauseInit();
    OpenMenu(device);
    HeldKeys.insert(kPauseKey[device]);
    PauseUpdate();
    EXPECT_EQ(Pause.state, PAUSE_STATE_CLOSING);
    RunUntilClosed();
    ASSERT_FALSE(PauseIsOpen());
    for (int i = 0; i < 5; ++i) {
      PauseCheck();
      EXPECT_FALSE(PauseIsOpen()) << "frame " << i;
    }
    HeldKeys.clear();
    PauseCheck();
    EXPECT_FALSE(PauseIsOpen());
    HeldKeys.insert(kPauseKey[device]);
    PauseCheck();
    EXPECT_TRUE(PauseIsOpen());
    HeldKeys.clear();
  }
}

// The other device pressing PAUSE while the menu is open, and holding it
// across the close, does not reopen it either.
TEST_F(PauseTest, OtherDeviceHoldingPauseAcrossTheCloseDoesNotReopen) {
  OpenMenu(0);
  HeldKeys.insert(kPauseKey[1]);
  PauseUpdate();
  Tap(kPauseKey[0], &PauseUpdate);
  RunUntilClosed();
  ASSERT_FALSE(PauseIsOpen());
  PauseCheck();
  PauseCheck();
  EXPECT_FALSE(PauseIsOpen());
}

// In a running battle: the battle stands still while paused and goes on
// exactly where it stopped.
TEST_F(PauseTest, BattleStandsStillWhilePaused) {
  Start(LocalSetup());
  StepToFrame(260);
  ASSERT_FALSE(Ended());
  ASSERT_EQ(GameFrame, 260);
  const int32_t frame = GameFrame;
  HeldKeys.insert(kPauseKey[0]);
  Step(1);  // the frame runs, then PAUSE opens the menu
  HeldKeys.clear();
  ASSERT_TRUE(PauseIsOpen());
  EXPECT_EQ(GameFrame, frame + 1);
  const int32_t timer = GameTimer;
  const std::vector<PlayerData> fighters = PlayerList;
  Step(20);
  EXPECT_EQ(GameFrame, frame + 1);
  EXPECT_EQ(GameTimer, timer);
  for (size_t i = 0; i < fighters.size(); ++i) {
    EXPECT_EQ(PlayerList[i].pos[0], fighters[i].pos[0]);
    EXPECT_EQ(PlayerList[i].pos[1], fighters[i].pos[1]);
    EXPECT_EQ(PlayerList[i].life, fighters[i].life);
    EXPECT_EQ(PlayerList[i].actionFrame, fighters[i].actionFrame);
  }
  HeldKeys.insert(kPauseKey[0]);
  Step(1);
  HeldKeys.clear();
  Step(20);
  EXPECT_FALSE(PauseIsOpen());
  EXPECT_GT(GameFrame, frame + 1);
  EXPECT_FALSE(Ended());
}

}  // namespace
