// The character module framework: frame keys, action start and hand-over,
// cancel and end, the selector skeleton in both schemes, energy checks, the
// orientation rules and frame indices, and the computer-opponent helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/shell/charparam.h"
#include "game/shell/mainloop.h"

namespace {

// Serves as an in-range action code in the model lookups, so each null result there comes from the
// one argument that is out of range.
constexpr ActionCode kBase = kActionBasePella;
// Codes of a made-up block (inside PELLA's range).
constexpr ActionCode kHyper = 33, kSpSpecial = 28, kWbSpecial = 32, kDashSpecial = 23, kPlain = 22;
// These go into Select's move set in the order kSpWb, -1, kSpWa, kWb, kDashWa, kWa. kTap is used
// only as the target of the hand-over.
constexpr ActionCode kSpWb = 27, kSpWa = 24, kWb = 31, kDashWa = 19, kWa = 20, kTap = 18;

// Which handlers ran, with the frame they saw.
std::vector<std::pair<int, int>> Ran;

// One instantiation per code is installed in ActionLogicTable, so Ran shows which code's logic ran
// and the actionFrame it saw at that moment; it always returns true.
template <ActionCode C>
bool Record(PlayerData* p) {
  Ran.emplace_back(C, p->actionFrame);
  return true;
}

// Two distinct empty generators, told apart only by their addresses in the CPU-generator test.
void CpuA(PlayerData*, ButtonWord*) {}
void CpuB(PlayerData*, ButtonWord*) {}
// The common effect set left out: its create makes nothing.
EffectData* NoCommonEffect(int, int, const float*, float, int, int, int) { return nullptr; }

class CharaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillCharacterParams();
    FillActionCosts();
    // Nulling every slot first means only the codes installed below have logic, so Ran lists
    // nothing else.
    for (ActionLogicFn& f : ActionLogicTable) f = nullptr;
    ActionLogicTable[ACTION_NEUTRAL] = &Record<ACTION_NEUTRAL>;
    ActionLogicTable[ACTION_DASH] = &Record<ACTION_DASH>;
    ActionLogicTable[ACTION_SHIELD] = &Record<ACTION_SHIELD>;
    ActionLogicTable[kHyper] = &Record<kHyper>;
    ActionLogicTable[kSpSpecial] = &Record<kSpSpecial>;
    ActionLogicTable[kWbSpecial] = &Record<kWbSpecial>;
    ActionLogicTable[kDashSpecial] = &Record<kDashSpecial>;
    ActionLogicTable[kPlain] = &Record<kPlain>;
    ActionLogicTable[kSpWb] = &Record<kSpWb>;
    ActionLogicTable[kSpWa] = &Record<kSpWa>;
    ActionLogicTable[kWb] = &Record<kWb>;
    ActionLogicTable[kDashWa] = &Record<kDashWa>;
    ActionLogicTable[kWa] = &Record<kWa>;
    ActionLogicTable[kTap] = &Record<kTap>;
    EffectCreateTable[CHARA_NONE] = &NoCommonEffect;
    Ran.clear();
    // Index 0 is the fighter under test, at the origin; index 1 is its opponent, 300 units to the
    // right, which is why opponentOnRight is 1.
    PlayerList.assign(2, PlayerData{});
    for (int i = 0; i < 2; ++i) {
      PlayerData& p = PlayerList[static_cast<size_t>(i)];
      p.side = i + 1;
      p.serial = 100 + i;
      p.chara = CHARA_PELLA;
      // Both bars at 1.0, which no listed cost exceeds, so energy never blocks a selection unless
      // a test lowers it.
      p.energyA = p.energyB = 1.0f;
      p.hyperGain = 1.0f;
      p.active = 1;
    }
    PlayerList[1].pos[0] = 300.0f;
    P().opponentOnRight = 1;
    MatchSetup = MatchSetupData{};
    // The CPU timing tests key on GameFrame, so each test starts from frame 0.
    GameFrame = 0;
  }
  void TearDown() override { PlayerList.clear(); }
  PlayerData& P() { return PlayerList[0]; }
  PlayerData& O() { return PlayerList[1]; }
  // Pressed and held are different states to the selector: the cancel test shows a held dash does
  // not cancel, and the move table shows a held WA alone starts nothing.
  void Press(int32_t& state) { state = BUTTON_STATE_PRESSED; }
  void Hold(int32_t& state) { state = BUTTON_STATE_HELD; }
  // Runs the standard selector for P() with a fixed special set and move set; tests read the
  // outcome from P().action, P().hyper and Ran.
  bool Select() {
    const CharaSpecialCodes s{kHyper, kSpSpecial, kWbSpecial, kDashSpecial, kPlain};
    const CharaMoveCodes m{kSpWb, -1, kSpWa, kWb, kDashWa, kWa};
    return CharaSelectStandard(&P(), s, m);
  }
};

// The cases show '0%d' acting as a two-digit field: frame 9 gives "pl_std09", but frame 10 gives
// "vn_slight10", not "vn_slight010". A key without %d ("pl_system") comes back unchanged.
TEST(CharaFrameKeyTest, Patterns) {
  const struct {
    const char* key;
    int frame;
    const char* expect;
  } cases[] = {
      {"pl_std0%d", 0, "pl_std00"},   {"pl_std0%d", 9, "pl_std09"},   {"vn_slight0%d", 10, "vn_slight10"},
      {"vn_slight0%d", 11, "vn_slight11"}, {"pl_system", 0, "pl_system"}, {"x%d_b", 12, "x12_b"},
      {"%d%%s", 3, "3%%s"},  // the rest of the key is copied, never formatted
  };
  for (const auto& c : cases) {
    char out[32];
    ASSERT_TRUE(CharaFrameKey(out, sizeof out, c.key, c.frame)) << c.key;
    EXPECT_EQ(std::string(out), c.expect) << c.key << " " << c.frame;
  }
  // Four bytes cannot hold "pl_std01" and its terminator, so the call reports failure instead of
  // cutting the key short.
  char tiny[4];
  EXPECT_FALSE(CharaFrameKey(tiny, sizeof tiny, "pl_std0%d", 1));
  // Index 0 picks the first pack name and 1 the second.
  EXPECT_STREQ(CharaPackFor(0, "A", "B"), "A");
  EXPECT_STREQ(CharaPackFor(1, "A", "B"), "B");
}

// Apart from slot 0, each call puts one argument out of range: a negative slot, the code one past
// the table, or a negative frame. Each must give null.
TEST(CharaModelTest, LookupOutsideTheLoadedSetsGivesNull) {
  EXPECT_EQ(CharaModel(0, kBase, 0), nullptr);
  EXPECT_EQ(CharaModel(-1, kBase, 0), nullptr);
  EXPECT_EQ(CharaModel(0, kActionCodeCount, 0), nullptr);
  EXPECT_EQ(CharaModel(0, kBase, -1), nullptr);
  EXPECT_EQ(CharaSetFrameCount(7, kBase), 0);
  CharaLoadFrame(5, "nothing.dat", kBase, "k", 96.0f);  // a slot outside the table loads nothing
}

// Starting resets meleeConnected and runs the new code's logic at frame 0 within the same call. A
// hand-over switches the code but keeps both the clock (7 stays 7) and meleeConnected.
TEST_F(CharaTest, StartRunsFrameZeroAndHandOverKeepsTheClock) {
  P().meleeConnected = 1;
  P().actionFrame = 33;
  EXPECT_TRUE(CharaStartAction(&P(), kWa));
  EXPECT_EQ(P().action, kWa);
  EXPECT_EQ(P().meleeConnected, 0);
  ASSERT_EQ(Ran.size(), 1u);
  EXPECT_EQ(Ran[0], std::make_pair(int(kWa), 0));
  P().actionFrame = 7;
  P().meleeConnected = 1;
  EXPECT_TRUE(CharaHandOver(&P(), kTap));
  EXPECT_EQ(P().action, kTap);
  EXPECT_EQ(Ran.back(), std::make_pair(int(kTap), 7));
  EXPECT_EQ(P().meleeConnected, 1);
}

// With window 20 and end 30, a pressed dash at frame 19 is ignored, and at 20 it cancels into
// ACTION_DASH.
TEST_F(CharaTest, CancelFromAndEndAfter) {
  P().action = kWa;
  P().actionFrame = 19;
  Press(P().buttons.dash);
  CharaCancelOrEnd(&P(), 20, 30);
  EXPECT_EQ(P().action, kWa);
  P().actionFrame = 20;
  CharaCancelOrEnd(&P(), 20, 30);
  EXPECT_EQ(P().action, ACTION_DASH);
  EXPECT_FLOAT_EQ(P().heat, 0.25f);  // the cancel dash

  P().action = kWa;
  P().buttons.dash = BUTTON_STATE_HELD;  // held is not pressed
  // At frame 30 neither path fires: the dash is only held, and the end comes after frame 30, not
  // at it.
  P().actionFrame = 30;
  CharaCancelOrEnd(&P(), 20, 30);
  EXPECT_EQ(P().action, kWa);
  P().actionFrame = 31;
  CharaCancelOrEnd(&P(), -1, 30);
  EXPECT_EQ(P().action, ACTION_NEUTRAL);
  EXPECT_EQ(P().actionFrame, 31);  // kept for the neutral cycle
}

// Each held direction moves one moveSpeed step on its axis, with up as +y and right as +x. Facing
// is 0 toward an opponent on the right and kPi toward one on the left.
TEST_F(CharaTest, NeutralMovesPerDirectionAndFacesTheOpponentSide) {
  Hold(P().buttons.up);
  Hold(P().buttons.right);
  CharaActNeutral(&P());
  const float step = CharacterParamTable[CHARA_PELLA].moveSpeed;
  EXPECT_EQ(P().pos[0], step);
  EXPECT_EQ(P().pos[1], step);
  EXPECT_EQ(P().facing, 0.0f);
  P().opponentOnRight = 0;
  P().buttons.left = BUTTON_STATE_PRESSED;  // cancels RIGHT
  CharaActNeutral(&P());
  EXPECT_EQ(P().pos[0], step);
  EXPECT_EQ(P().facing, kPi);
}

// At 2.5 the hyper line cannot pay, so SP+WB+HYPER falls through to the SP special for 1.0 (2.5 to
// 1.5). At 3.0 the hyper special starts even from inside kSpSpecial and spends the whole gauge.
TEST_F(CharaTest, SchemeASpecialsFallThroughWhenTheGaugeIsShort) {
  Hold(P().buttons.sp);
  Hold(P().buttons.wb);
  Press(P().buttons.hyper);
  P().hyper = 2.5f;
  EXPECT_TRUE(Select());
  EXPECT_EQ(P().action, kSpSpecial);
  EXPECT_FLOAT_EQ(P().hyper, 1.5f);
  P().action = kSpSpecial;
  P().hyper = 3.0f;
  Select();
  EXPECT_EQ(P().action, kHyper);
  EXPECT_FLOAT_EQ(P().hyper, 0.0f);
}

// Under scheme 1, HYPER pressed alone spends and starts nothing. Held together with a pressed WA,
// it gives the plain special.
TEST_F(CharaTest, SchemeBNeedsHyperAsAShift) {
  P().controlScheme = 1;
  P().hyper = 3.0f;
  Press(P().buttons.hyper);
  Select();
  EXPECT_EQ(P().action, ACTION_NEUTRAL);  // HYPER alone does nothing
  EXPECT_FLOAT_EQ(P().hyper, 3.0f);
  Hold(P().buttons.hyper);
  Press(P().buttons.wa);
  Select();
  EXPECT_EQ(P().action, kPlain);
  P().action = ACTION_NEUTRAL;
  P().buttons.wa = BUTTON_STATE_UP;
  Press(P().buttons.guard);
  P().hyper = 2.0f;  // the hyper line cannot pay: the shield test follows
  Select();
  EXPECT_EQ(P().action, ACTION_SHIELD);
  EXPECT_FLOAT_EQ(P().hyper, 1.5f);
}

// A shieldKind 4 with a running timer is what a hyper start sequence sets. On the opponent, it
// blocks P()'s hyper, and the gauge stays at 3.0.
TEST_F(CharaTest, NoSpecialWhileTheOpponentHoldsAHyperShield) {
  O().shieldKind = 4;
  O().shieldTimer = 50;
  P().hyper = 3.0f;
  Press(P().buttons.hyper);
  Select();
  EXPECT_EQ(P().action, ACTION_NEUTRAL);
  EXPECT_FLOAT_EQ(P().hyper, 3.0f);
}

// Against that shield, the guard still takes its 0.5 (0.7 to 0.2), but no shield starts. The
// selector goes on to the move lines, where the pressed WA gives kWa.
TEST_F(CharaTest, RefusedShieldKeepsTheSpentHalfAndTriesTheMoves) {
  O().shieldKind = 4;
  O().shieldTimer = 50;
  P().hyper = 0.7f;
  Press(P().buttons.guard);
  Press(P().buttons.wa);
  Select();
  EXPECT_FLOAT_EQ(P().hyper, 0.2f);
  EXPECT_EQ(P().action, kWa);
}

// WA stays pressed across both calls. The first frame, dash wins and its logic runs at once. The
// next, with dash held, the same WA gives the dash move.
TEST_F(CharaTest, DashWinsOverTheDashMoveAndMovesNeedNeutralOrDash) {
  Press(P().buttons.dash);
  Press(P().buttons.wa);
  Select();
  EXPECT_EQ(P().action, ACTION_DASH);
  ASSERT_FALSE(Ran.empty());
  EXPECT_EQ(Ran.back().first, ACTION_DASH);  // the dash's logic runs this frame
  Hold(P().buttons.dash);
  Select();
  EXPECT_EQ(P().action, kDashWa);

  Ran.clear();
  P().buttons = ButtonStates{};
  Press(P().buttons.wb);
  Select();  // inside a move: the move goes on
  EXPECT_EQ(P().action, kDashWa);
  EXPECT_EQ(Ran.back().first, kDashWa);
}

// The lines are tried in this order: SP+WB, SP+WA, WB, DASH+WA, WA. So with WB and WA both
// pressed, WB wins, and a held SP turns each into its SP version.
TEST_F(CharaTest, MoveLineOrder) {
  const struct {
    ButtonWord held, pressed;
    ActionCode expect;
  } cases[] = {
      {BUTTON_SP, BUTTON_WB | BUTTON_WA, kSpWb},
      {BUTTON_SP, BUTTON_WA, kSpWa},
      {0, BUTTON_WB | BUTTON_WA, kWb},
      {BUTTON_DASH, BUTTON_WA, kDashWa},
      {0, BUTTON_WA, kWa},
      {BUTTON_WA, 0, ACTION_NEUTRAL},  // held alone starts nothing
  };
  for (const auto& c : cases) {
    P().action = ACTION_NEUTRAL;
    P().buttons = ButtonStates{};
    for (ButtonWord bit : {BUTTON_WA, BUTTON_WB, BUTTON_SP, BUTTON_DASH}) {
      int32_t* s = bit == BUTTON_WA ? &P().buttons.wa
                   : bit == BUTTON_WB ? &P().buttons.wb
                   : bit == BUTTON_SP ? &P().buttons.sp
                                      : &P().buttons.dash;
      // Pressed is written after held, so a bit in both masks ends up pressed.
      if ((c.held & bit) != 0) *s = BUTTON_STATE_HELD;
      if ((c.pressed & bit) != 0) *s = BUTTON_STATE_PRESSED;
    }
    Select();
    EXPECT_EQ(P().action, c.expect) << c.held << " " << c.pressed;
  }
}

// The first line's chooser returns -1 while hyper is 0, which skips that line, so the second line
// gives kWb. At hyper 2.0 the chooser's kSpWa starts instead of the line's own kWa.
TEST_F(CharaTest, ChooserPicksTheCodeOrSkipsTheLine) {
  const CharaCommand lines[] = {
      {0, BUTTON_WA, kWa, 0.0f, [](PlayerData* p) { return p->hyper > 1.0f ? kSpWa : ActionCode{-1}; }},
      {0, BUTTON_WA, kWb, 0.0f, nullptr},
  };
  Press(P().buttons.wa);
  EXPECT_TRUE(CharaTryMoves(&P(), lines, 2));
  EXPECT_EQ(P().action, kWb);
  P().hyper = 2.0f;
  EXPECT_TRUE(CharaTryMoves(&P(), lines, 2));
  EXPECT_EQ(P().action, kSpWa);
}

// An exact match pays (energyB 0.15 against costB 0.15). UseEnergy takes the cost and adds the
// entry's 0.02 to hyper; afterwards, with energyB at 0, both checks refuse. The entry is saved and
// restored because the table is global.
TEST_F(CharaTest, EnergyChecksReadTheCostTable) {
  const ActionCost saved = ActionCostTable[kWb];
  ActionCostTable[kWb] = ActionCost{0.0f, 0.15f, 0.02f};
  P().energyB = 0.15f;
  EXPECT_TRUE(CharaCanPay(&P(), kWb));
  EXPECT_FLOAT_EQ(P().hyper, 0.0f);  // asking spends nothing
  EXPECT_TRUE(CharaUseEnergy(&P(), kWb));
  EXPECT_FLOAT_EQ(P().energyB, 0.0f);
  EXPECT_FLOAT_EQ(P().hyper, 0.02f);
  EXPECT_FALSE(CharaCanPay(&P(), kWb));
  EXPECT_FALSE(CharaUseEnergy(&P(), kWb));
  // Codes outside the table read as a cost of zero.
  EXPECT_EQ(CharaCost(-5).costA, 0.0f);
  EXPECT_EQ(CharaCost(kActionCodeCount).costB, 0.0f);
  ActionCostTable[kWb] = saved;
}

// A special effect set gives shield kind 3 on a 100-frame timer. A hyper set gives kind 4, the
// kind that blocks the opponent's specials in the tests above.
TEST_F(CharaTest, StartSequenceSetsTheShield) {
  CharaStartSequence(&P(), CharaSpecialFx(P().facing, kQuarterPi));
  EXPECT_EQ(P().shieldKind, 3);
  EXPECT_EQ(P().shieldTimer, 100);
  CharaStartSequence(&P(), CharaHyperFx(150, 0.85f, 0.0f, 0.0f, 150, 0.65f));
  EXPECT_EQ(P().shieldKind, 4);
}

// CharaCycle repeats 0, 1, 2, 1. The StepFrom values fit 0 before frame 12, then one more step per
// 3 frames, capped at 4: 15 gives 2, and 90 gives 4 rather than 27. The FrameDiv values fit 23/4 =
// 5 and 7/4 = 1, with 5 as the cap.
TEST(CharaDrawTest, FrameIndexRules) {
  const int cycle[] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (int n = 0; n < 8; ++n) EXPECT_EQ(CharaCycle(n), cycle[n]);
  EXPECT_EQ(CharaStepFrom(11, 12, 3, 4), 0);
  EXPECT_EQ(CharaStepFrom(12, 12, 3, 4), 1);
  EXPECT_EQ(CharaStepFrom(15, 12, 3, 4), 2);
  EXPECT_EQ(CharaStepFrom(90, 12, 3, 4), 4);
  EXPECT_EQ(CharaFrameDiv(23, 4, 5), 5);
  EXPECT_EQ(CharaFrameDiv(7, 4, 5), 1);
}

// Angles of 0, 1 and -1 keep x at 0. Plus or minus kHalfPi and kPi set x to 32768, while y is
// 32768 for every case and z follows the angle. A null player is accepted.
TEST(CharaDrawTest, FacingRuleNeverDrawsUpsideDown) {
  const struct {
    float angle;
    int32_t x;
  } cases[] = {{0.0f, 0}, {1.0f, 0}, {kHalfPi, 32768}, {-kHalfPi, 32768}, {kPi, 32768}, {-1.0f, 0}};
  for (const auto& c : cases) {
    const CharaRotation r = CharaOrientFacing(nullptr, c.angle);
    EXPECT_EQ(r.x, c.x) << c.angle;
    EXPECT_EQ(r.y, 32768);
    EXPECT_EQ(r.z, kiva::RadToAngle(c.angle));
  }
  EXPECT_EQ(CharaOrientMirror(nullptr, true).y, 32768);
  EXPECT_EQ(CharaOrientMirror(nullptr, false).y, 0);
}

// With the opponent on the right, facing kPi counts as away and 0.2 does not. With the opponent on
// the left, 0.2 counts as away.
TEST_F(CharaTest, DashAwayFromTheOpponent) {
  P().opponentOnRight = 1;
  P().facing = kPi;
  EXPECT_TRUE(CharaDashAway(&P()));
  P().facing = 0.2f;
  EXPECT_FALSE(CharaDashAway(&P()));
  P().opponentOnRight = 0;
  EXPECT_TRUE(CharaDashAway(&P()));
}

// Each character owns four slots from CHARA_PELLA * 4. The level clamps into 0..2: levels 3 and 9
// read slot base+2, as clearing that slot turns level 3's result null, and -2 reads base+0.
TEST_F(CharaTest, CpuGeneratorClampsTheLevel) {
  const int base = CHARA_PELLA * 4;
  CpuInputTable[base + 0] = &CpuA;
  CpuInputTable[base + 1] = &CpuB;
  CpuInputTable[base + 2] = &CpuB;
  CpuInputTable[base + 3] = nullptr;
  EXPECT_EQ(CharaCpuGenerator(CHARA_PELLA, 0), &CpuA);
  EXPECT_EQ(CharaCpuGenerator(CHARA_PELLA, 3), &CpuB);
  EXPECT_EQ(CharaCpuGenerator(CHARA_PELLA, 9), &CpuB);
  EXPECT_EQ(CharaCpuGenerator(CHARA_PELLA, -2), &CpuA);
  CpuInputTable[base + 2] = nullptr;  // an empty slot: no generator
  EXPECT_EQ(CharaCpuGenerator(CHARA_PELLA, 3), nullptr);
  EXPECT_EQ(CharaCpuGenerator(-1, 1), nullptr);
  EXPECT_EQ(CharaCpuGenerator(kCharaCount, 1), nullptr);
}

// Frame 11 leaves the key alone, and frame 20 replaces it with a value of at most 255. Steering
// toward (50, -50) from the origin turns up/left into right/down and keeps WA.
TEST_F(CharaTest, CpuRenewAndSteer) {
  kiva::SeedRandom(5);
  ButtonWord key = 0x3FF;
  GameFrame = 11;
  CharaCpuRenew(key, 10);
  EXPECT_EQ(key, 0x3FF);
  GameFrame = 20;
  CharaCpuRenew(key, 10);
  EXPECT_LE(key, 255);
  key = BUTTON_UP | BUTTON_LEFT | BUTTON_WA;
  const float target[2] = {50.0f, -50.0f};
  CharaCpuSteer(key, &P(), target);
  EXPECT_EQ(key, BUTTON_RIGHT | BUTTON_DOWN | BUTTON_WA);
}

// The orbit values fit an ellipse 150 across and 50 high around the opponent. A quarter period
// puts the point straight above it, at (100, 20 + 50).
TEST_F(CharaTest, CpuTargets) {
  GameFrame = 75;  // a quarter of 300 and three quarters of 100
  O().pos[0] = 100.0f;
  O().pos[1] = 20.0f;
  float orbit[2], sweep[2];
  CharaCpuOrbit(&O(), 150.0f, 50.0f, 300, orbit);
  EXPECT_NEAR(orbit[0], 100.0f, 1e-3f);
  EXPECT_NEAR(orbit[1], 70.0f, 1e-3f);
  CharaCpuSweep(&O(), 300.0f, 100, sweep);
  EXPECT_NEAR(sweep[0], -100.0f, 1e-3f);
  EXPECT_NEAR(sweep[1], -320.0f, 1e-3f);
  GameFrame = 0;
  EXPECT_TRUE(CharaCpuInWindow(150));  // (0 + 333) mod 200 = 133
  EXPECT_FALSE(CharaCpuInWindow(100));
}

// A default mode of 2 makes no draw. With period 400, frame 398 does nothing and 399 switches, so
// calls that don't reach the switch leave the generator alone.
TEST_F(CharaTest, CpuModeSwitchDrawsOnlyWhenReached) {
  kiva::SeedRandom(9);
  const uint32_t before = kiva::GetRandomState();
  CharaCpuDefaultMode(&P(), 2);
  EXPECT_EQ(P().cpuMode, 2);
  GameFrame = 398;
  CharaCpuSwitchMode(&P(), 400, true);
  EXPECT_EQ(P().cpuMode, 2);
  GameFrame = 399;
  CharaCpuSwitchMode(&P(), 400, true);
  EXPECT_EQ(P().cpuMode, 1);
  EXPECT_EQ(kiva::GetRandomState(), before);  // 2 -> 1 always: no draw
  CharaCpuSwitchMode(&P(), 400, true);
  EXPECT_NE(kiva::GetRandomState(), before);  // 1 -> 2 with the 40 % test
}

// The cancel attempt dashes at frame 20 but not at 22. Recovery keeps WB only at heat 1.5 with
// life at most a third of 9000 (3000 keeps it, 3001 does not); heat 1.25, or the always flag,
// drops it. The hyper attempt makes no draw below HARD.
TEST_F(CharaTest, CpuSharedRules) {
  kiva::SeedRandom(3);
  // cancel attempts: cool fighter dashes without a draw
  P().action = kWa;
  P().actionFrame = 20;
  ButtonWord key = 0;
  const uint32_t s0 = kiva::GetRandomState();
  CharaCpuCancelAttempt(key, &P(), &O());
  EXPECT_EQ(key, BUTTON_DASH);
  EXPECT_EQ(kiva::GetRandomState(), s0);
  key = 0;
  P().actionFrame = 22;
  CharaCpuCancelAttempt(key, &P(), &O());
  EXPECT_EQ(key, 0);
  // recovery: WB kept only when hot and badly hurt
  P().action = ACTION_KNOCKBACK;
  P().maxLife = 9000;
  const struct {
    float heat;
    int life;
    bool always;
    bool keepsWb;
  } cases[] = {{1.5f, 3000, false, true}, {1.5f, 3001, false, false}, {1.25f, 100, false, false},
               {1.5f, 3000, true, false}};
  for (const auto& c : cases) {
    P().heat = c.heat;
    P().life = c.life;
    key = BUTTON_WA | BUTTON_WB;
    CharaCpuRecovery(key, &P(), c.always);
    EXPECT_EQ((key & BUTTON_WB) != 0, c.keepsWb) << c.heat << " " << c.life;
  }
  // chase
  O().action = ACTION_KNOCKBACK;
  GameFrame = 17;  // (17 + 333) mod 50 == 0
  key = 0;
  CharaCpuChase(key, &O());
  EXPECT_EQ(key, BUTTON_DASH);
  // hyper only from HARD on
  P().hyper = 3.0f;
  key = 0;
  const uint32_t s1 = kiva::GetRandomState();
  CharaCpuHyperAttempt(key, &P(), &O(), 100.0f, 1.0e9f);
  EXPECT_EQ(kiva::GetRandomState(), s1);
  MatchSetup.difficulty = DIFFICULTY_HARD;
  CharaCpuHyperAttempt(key, &P(), &O(), 100.0f, 1.0e9f);
  EXPECT_NE(kiva::GetRandomState(), s1);
}

}  // namespace
