// Fighter rules, common actions, status conditions and the camera, driven
// through whole battle frames with scripted keys.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/app/math.h"
#include "game/battle/battlecamera.h"
#include "game/effects/effect.h"
#include "game/shell/charparam.h"
#include "game/shell/tables.h"
#include "support/battle_fixture.h"

namespace {

class BattleRulesTest : public BattleTest {
 protected:
  // The fighter rules common to every character, on a TAVIEL without her
  // moves (she plays the common actions only), against ROSK.
  static MatchSetupData CommonSetup() {
    MatchSetupData m = LocalSetup();
    m.chara[0] = CHARA_TAVIEL;
    m.chara[1] = CHARA_ROSK;
    return m;
  }
  void Begin(const MatchSetupData& setup = CommonSetup()) {
    Start(setup);
    withoutMoves_.emplace(CHARA_TAVIEL);
    StepToFrame(200);  // past the opening masks
  }
  void TearDown() override {
    withoutMoves_.reset();
    BattleTest::TearDown();
  }
  std::optional<WithoutMoves> withoutMoves_;
  PlayerData& P1() { return PlayerList[0]; }
  PlayerData& P2() { return PlayerList[1]; }
};

TEST_F(BattleRulesTest, HandicapLife) {
  const int cases[][2] = {{0, 4500}, {1, 6750}, {2, 9000}, {3, 13500}, {4, 18000}, {5, 27000}, {9, 9000}, {-1, 9000}};
  for (const auto& c : cases) {
    MatchSetupData m = LocalSetup();
    m.handicap[0] = c[0];
    Start(m);
    Step(1);
    EXPECT_EQ(P1().maxLife, c[1]) << c[0];
    EXPECT_EQ(P1().life, c[1]);
    GameEndReason = END_REASON_QUIT;
    GameExit();
  }
}

// A CharaId without a character (random, network, the parameters-only entry)
// has no handler in any table: its fighter loads nothing and plays the common
// actions.
TEST_F(BattleRulesTest, FighterOfACharaIdWithoutCharacterPlaysTheCommonActions) {
  for (CharaId chara : {CHARA_RANDOM, CHARA_NET, CHARA_EMPTY}) {
    SCOPED_TRACE(chara);
    MatchSetupData m = LocalSetup();
    m.chara[0] = chara;
    script = KeyScript{};
    script.Tap(0, 300, BUTTON_GUARD);
    Start(m);
    StepToFrame(300);
    EXPECT_EQ(P1().action, ACTION_NEUTRAL);
    StepToFrame(301);
    EXPECT_EQ(P1().action, ACTION_SHIELD);
    GameEndReason = END_REASON_QUIT;
    GameExit();
  }
}

TEST_F(BattleRulesTest, DamageHeatComboAndRecoverable) {
  Begin();
  P2().heat = 1.5f;
  PlayerDamage(&P2(), 1000, 1, 0.0f);
  EXPECT_EQ(P2().life, 9000 - 1500);
  EXPECT_EQ(P2().recoverableLife, 9000 - 800);
  EXPECT_NEAR(P2().hyper, 0.15f, 1e-6f);
  EXPECT_EQ(P1().comboDamage, 1500);
  EXPECT_EQ(P1().comboHits, 1);
  PlayerDamage(&P2(), 1000, 2, 0.0f);
  EXPECT_EQ(P2().life, 9000 - 2500);
  EXPECT_EQ(P1().comboDamage, 2500);
  EXPECT_EQ(P1().comboHits, 2);
  // the best values are stored when the window runs out, 120 frames later
  Step(119);
  EXPECT_EQ(P1().bestComboDamage, 0);
  Step(1);
  EXPECT_EQ(P1().bestComboDamage, 2500);
  EXPECT_EQ(P1().bestComboHits, 2);
}

TEST_F(BattleRulesTest, ComboHitsCapAt99) {
  Begin();
  P2().maxLife = P2().life = P2().recoverableLife = 1000000;
  for (int i = 0; i < 120; ++i) PlayerDamage(&P2(), 10, 2, 0.0f);
  EXPECT_EQ(P1().comboHits, 99);
}

TEST_F(BattleRulesTest, StaggerKnocksBackOnThirdHitWithinWindow) {
  Begin();
  EXPECT_FALSE(PlayerDamage(&P2(), 10, 2, 0.4f));
  Step(29);
  EXPECT_FALSE(PlayerDamage(&P2(), 10, 2, 0.4f));
  Step(29);
  EXPECT_TRUE(PlayerDamage(&P2(), 10, 2, 0.4f));
  // a gap of 30 frames starts the count again
  Step(31);
  EXPECT_FLOAT_EQ(P2().stagger, 0.0f);
  EXPECT_FALSE(PlayerDamage(&P2(), 10, 2, 0.4f));
}

TEST_F(BattleRulesTest, RecoverableCeilingAndLastThird) {
  Begin();
  PlayerDamage(&P2(), 4000, 2, 0.0f);  // life 5000, recoverable 5800
  Step(1);
  EXPECT_EQ(P2().recoverableLife, 5800);
  PlayerHeal(&P2(), 100000);
  EXPECT_EQ(P2().life, 5800);
  EXPECT_FLOAT_EQ(P2().hyperGain, 1.0f);
  P2().recoverableLife = 8000;
  Step(1);
  EXPECT_EQ(P2().recoverableLife, 6000);
  PlayerDamage(&P2(), 2800, 2, 0.0f);  // life 3000
  Step(1);
  EXPECT_FLOAT_EQ(P2().hyperGain, 1.5f);
}

// In practice a fighter is never knocked out: its life stops at 0 and comes
// back 50 a frame (not while knocked back) up to the full life, and the
// recoverable life follows it up.
TEST_F(BattleRulesTest, PracticeRefillsLifeAndNeverKnocksOut) {
  MatchSetupData m = CommonSetup();
  m.mode = GAMEMODE_PRACTICE;
  Begin(m);
  PlayerDamage(&P1(), 100000, 2, 0.0f);
  EXPECT_EQ(P1().life, 0);
  EXPECT_EQ(P1().action, ACTION_NEUTRAL);
  EXPECT_NE(GameMatchState, 2);
  Step(1);
  EXPECT_EQ(P1().life, 50);
  EXPECT_EQ(P1().recoverableLife, 50);
  PlayerStartKnockback(&P1(), 0.0f, 0.0f);
  Step(1);
  EXPECT_EQ(P1().life, 50);
  P1().action = ACTION_NEUTRAL;
  P1().life = 8980;
  Step(1);
  EXPECT_EQ(P1().life, 9000);
}

TEST_F(BattleRulesTest, SpendingNeverOverdraws) {
  Begin();
  P1().hyper = 0.5f;
  EXPECT_FALSE(PlayerUseHyper(&P1(), 1.0f));
  EXPECT_FLOAT_EQ(P1().hyper, 0.5f);
  EXPECT_TRUE(PlayerUseHyper(&P1(), 0.5f));
  EXPECT_FLOAT_EQ(P1().hyper, 0.0f);
}

TEST_F(BattleRulesTest, EnergiesRefillInNeutral) {
  Begin();
  P1().energyA = 0.5f;
  P1().energyB = -0.2f;
  Step(1);
  EXPECT_NEAR(P1().energyA, 0.51f, 1e-5f);
  EXPECT_NEAR(P1().energyB, 0.01f, 1e-5f);
}

TEST_F(BattleRulesTest, DashFromKeysHeatAndGlide) {
  Begin();
  script.Hold(0, 210, 211, BUTTON_DASH);  // a tap: pressed, then released
  StepToFrame(211);
  EXPECT_EQ(P1().action, ACTION_DASH);
  EXPECT_NEAR(P1().heat, 0.3f - 0.01f, 1e-5f);  // a fresh dash, then one frame of cooling
  EXPECT_FLOAT_EQ(P1().moveAngle, 0.0f);        // no direction: toward the opponent's side
  const float x0 = P1().pos[0];
  int frames = 0;
  while (P1().action == ACTION_DASH && frames < 200) {
    Step(1);
    ++frames;
  }
  EXPECT_EQ(P1().action, ACTION_NEUTRAL);
  EXPECT_GT(P1().pos[0], x0);
  EXPECT_LT(frames, 200);
}

TEST_F(BattleRulesTest, NoDashConditionRefusesDash) {
  Begin();
  PlayerApplyCondition(&P1(), CONDITION_NO_DASH, 50);
  PlayerStartDash(&P1(), 0);
  EXPECT_EQ(P1().action, ACTION_NEUTRAL);
  EXPECT_FLOAT_EQ(P1().heat, 0.0f);
  // Its mark (a random turn each) on the frames whose number ends in 1; the
  // dash works again once its 50 frames have run.
  std::vector<int> marked;
  for (int i = 0; i < 50; ++i) {
    const int frame = GameFrame;
    Step(1);
    for (const EffectData& e : EffectList) {
      if (e.kind == 0 && e.code == 3100 && e.age == 1 && e.ownerKey == P1().serial) marked.push_back(frame);
    }
  }
  EXPECT_EQ(marked, (std::vector<int>{201, 211, 221, 231, 241}));
  EXPECT_EQ(P1().conditionOn[CONDITION_NO_DASH], 0);
  PlayerStartDash(&P1(), 0);
  EXPECT_EQ(P1().action, ACTION_DASH);
}

// Heat cools each frame by the action the fighter ends it in: 0.01 in
// neutral, dash and shield, 0.005 in a character's move, not at all while
// knocked back or out.
TEST_F(BattleRulesTest, HeatCoolsByTheAction) {
  const struct {
    int action;
    float cooling;
  } cases[] = {
      {ACTION_NEUTRAL, 0.01f},
      {ACTION_DASH, 0.01f},
      {ACTION_SHIELD, 0.01f},
      {425, 0.005f},  // a character's own action (WREN's neutral, which keeps itself)
      {ACTION_KNOCKBACK, 0.0f},
      {ACTION_KNOCK_OUT, 0.0f},
  };
  Begin();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    P1().action = c.action;
    P1().actionFrame = 1;
    P1().speed = 5.0f;
    P1().heat = 1.0f;
    Step(1);
    EXPECT_EQ(P1().action, c.action);
    EXPECT_NEAR(P1().heat, 1.0f - c.cooling, 1e-6f);
  }
}

TEST_F(BattleRulesTest, ShieldFromGuardOpensAsShape) {
  Begin();
  script.Tap(0, 210, BUTTON_GUARD);
  StepToFrame(211);
  EXPECT_EQ(P1().action, ACTION_SHIELD);
  EXPECT_EQ(P1().shieldKind, 1);
  EXPECT_EQ(P1().shieldTimer, 59);
  EXPECT_NEAR(P1().shape.radius, 0.1f * 120.0f * 0.8f, 1e-4f);
  Step(40);  // shield timer 19: closing, no shape
  EXPECT_FLOAT_EQ(P1().shape.radius, 0.0f);
  EXPECT_EQ(P1().action, ACTION_NEUTRAL);  // the pose ended at frame 20
}

TEST_F(BattleRulesTest, KnockbackBurstCostsOneHyperAndBreaksShield) {
  Begin();
  // bring the fighters within 150
  P2().pos[0] = P1().pos[0] + 100.0f;
  PlayerStartKnockback(&P1(), kPi, 0.0f);
  P1().hyper = 0.9f;
  script.Tap(0, 205, BUTTON_GUARD);
  StepToFrame(206);
  EXPECT_EQ(P1().action, ACTION_KNOCKBACK);  // not enough hyper: the knock-back goes on
  P1().hyper = 1.2f;
  PlayerSetShieldKind(&P2(), 1);  // 120 frames
  script.Tap(0, 208, BUTTON_GUARD);
  StepToFrame(209);
  EXPECT_EQ(P1().action, ACTION_SHIELD_PUSH);
  EXPECT_NEAR(P1().hyper, 0.2f, 1e-5f);
  EXPECT_EQ(P2().action, ACTION_KNOCKBACK);
  EXPECT_LE(P2().shieldTimer, 10);
}

TEST_F(BattleRulesTest, ConditionsTimeOut) {
  Begin();
  PlayerApplyCondition(&P1(), CONDITION_HEAT, 20);
  PlayerApplyCondition(&P1(), CONDITION_HEAT, 60);  // lengthened
  PlayerApplyCondition(&P1(), CONDITION_HEAT, 30);  // never shortened
  EXPECT_EQ(P1().conditionTimer[CONDITION_HEAT], 60);
  P1().action = 20;  // a character move: cooling 0.005
  Step(60);
  EXPECT_EQ(P1().conditionOn[CONDITION_HEAT], 0);

  PlayerApplyCondition(&P2(), CONDITION_OVERHEAT, 10);
  Step(9);
  EXPECT_GE(P2().heat, 2.0f);
  Step(1);
  EXPECT_EQ(P2().conditionOn[CONDITION_OVERHEAT], 0);
  EXPECT_NEAR(P2().heat, 1.0f - 0.01f, 1e-5f);  // 1.0 at the end, then neutral cooling

  PlayerDamage(&P2(), 3000, 2, 0.0f);
  PlayerApplyCondition(&P2(), CONDITION_DRAIN, 100);
  Step(50);
  EXPECT_GE(P2().recoverableLife, P2().life);
  PlayerApplyCondition(&P2(), CONDITION_SLOW, 500);
  PlayerDamage(&P2(), 100000, 2, 0.0f);
  Step(1);
  EXPECT_EQ(P2().conditionOn[CONDITION_SLOW], 0);
  EXPECT_EQ(P2().conditionOn[CONDITION_DRAIN], 0);
  PlayerApplyCondition(&P2(), CONDITION_HEAT, 10);  // ignored when knocked out
  EXPECT_EQ(P2().conditionOn[CONDITION_HEAT], 0);
}

// Drain takes 0.001 hyper and 1 recoverable life a frame, but never takes
// the hyper below 0 nor the recoverable life below the life.
TEST_F(BattleRulesTest, DrainStopsAtEmptyHyperAndAtTheLife) {
  struct Case {
    float hyper;
    int recoverableOverLife;
    float wantHyper;
    int wantRecoverableOverLife;
  } cases[] = {
      {0.05f, 100, 0.02f, 70},  // 30 frames at the full rate
      {0.01f, 10, 0.0f, 0},     // both floors reached within the 30 frames
  };
  Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hyper);
    P1().life = 6000;
    P1().recoverableLife = 6000 + c.recoverableOverLife;
    P1().hyper = c.hyper;
    PlayerApplyCondition(&P1(), CONDITION_DRAIN, 30);
    Step(30);
    EXPECT_EQ(P1().conditionOn[CONDITION_DRAIN], 0);
    EXPECT_NEAR(P1().hyper, c.wantHyper, 1e-5f);
    EXPECT_EQ(P1().recoverableLife - P1().life, c.wantRecoverableOverLife);
  }
}

TEST_F(BattleRulesTest, HeatConditionAddsPerFrame) {
  Begin();
  P1().action = 425;  // a move of a character not built yet: its stand-in keeps the action
  P1().heat = 1.0f;
  PlayerApplyCondition(&P1(), CONDITION_HEAT, 60);
  Step(60);
  EXPECT_NEAR(P1().heat, 1.0f + 60 * (0.007f - 0.005f), 1e-4f);
}

TEST_F(BattleRulesTest, CameraZoomFollowsDistance) {
  Start(LocalSetup());
  Step(1);
  EXPECT_NEAR(CameraBaseZoom, 2.0f - 0.0075f, 1e-5f);
  StepToFrame(180);
  EXPECT_NEAR(CameraZoom, 300.0f / 420.0f, 1e-4f);
  // apart: at once
  P1().pos[0] = -500.0f;
  P2().pos[0] = 500.0f;
  Step(1);
  EXPECT_FLOAT_EQ(CameraZoom, 2.0f);
  // close: 0.0075 per frame
  P1().pos[0] = -100.0f;
  P2().pos[0] = 100.0f;
  Step(1);
  EXPECT_NEAR(CameraZoom, 2.0f - 0.0075f, 1e-5f);
  StepToFrame(GameFrame + 300);
  EXPECT_NEAR(CameraZoom, 0.65f, 1e-5f);
}

TEST_F(BattleRulesTest, CameraFocusBlendsAndPushClears) {
  Start(LocalSetup());
  StepToFrame(250);
  const float at[3] = {100.0f, 200.0f, 0.0f};
  CameraAddFocus(40, -1, at, 1.0f);
  Step(20);
  EXPECT_NEAR(CameraCentre[0], 100.0f, 1e-3f);
  EXPECT_NEAR(CameraCentre[1], 200.0f, 1e-3f);
  EXPECT_NEAR(CameraZoom, 1.0f, 1e-4f);
  Step(60);
  EXPECT_TRUE(CameraFocusList.empty());
  CameraAddFocus(40, P2().serial, nullptr, 1.0f);
  Step(1);
  P1().pos[0] = P2().pos[0] - 50.0f;
  EXPECT_TRUE(PlayerPushOpponent(&P1(), 150.0f, 18.0f));
  EXPECT_TRUE(CameraFocusList.empty());
}

TEST_F(BattleRulesTest, ArenaWallClamps) {
  Begin();
  P1().pos[0] = -700.0f;
  P1().pos[1] = 0.0f;
  Step(1);
  EXPECT_NEAR(P1().pos[0], -540.0f, 1e-3f);
}

}  // namespace
