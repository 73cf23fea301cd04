// BEXIL: her sprite sets against the generated packs, her draw handlers'
// poses, scripted battles in both control schemes that run every move,
// special and the hyper (shots, rockets, missiles, lasers and bits checked
// against the move tables with their energies), the hand-overs, the laser's
// steering, the bazooka's short shield and the spiral bits' chains, her
// computer opponents' rules, and whole computer battles that end and replay
// the same.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/characters/bexil.h"
#include "game/characters/chara.h"
#include "game/effects/whip.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/weapons/laser.h"
#include "support/battle_fixture.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"
#include "support/spawn_log.h"

namespace {

// ---------------------------------------------------------------- sprite sets

const std::vector<CharaSetRow>& ExpectedSets() {
  static const auto Keys = [](const char* stem, int frames) { return CharaSetKeys(stem, frames); };
  static const std::vector<CharaSetRow> rows = [] {
    std::vector<std::string> bit = Keys("bx_Hbit", 18);
    return std::vector<CharaSetRow>{
        {366, Keys("bx_std", 3), 96},    {371, Keys("bx_fwd", 3), 96},       {372, Keys("bx_bck", 3), 96},
        {368, Keys("bx_los", 6), 96},    {370, Keys("bx_sld", 4), 96},       {367, Keys("bx_dsh", 6), 96},
        {373, Keys("bx_rng", 2), 512},   {375, {"bx_system"}, 512},          {376, Keys("bx_rifle", 5), 96},
        {378, Keys("bx_hand", 7), 96},   {379, Keys("bx_handA", 4), 96},     {387, Keys("bx_bazz", 6), 96},
        {389, {"bx_Bfire", "bx_BfireB"}, 48},                                {390, Keys("bx_Hrckt", 5), 64},
        {391, Keys("bx_Hmis", 5), 72},   {392, bit, 64},                     {393, Keys("bx_HbitF", 2), 256},
        {394, {"bx_laser"}, 256},        {395, Keys("bx_geno", 9), 92},      {396, Keys("bx_exp", 3), 256},
    };
  }();
  return rows;
}

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = BexilSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

TEST(BexilLoader, AsksForExactlyHerSetsInOrder) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  // The bit's body switches to two-digit numbers at frame 10.
  const std::vector<CharaSetRow> rows = LoaderSets();
  EXPECT_EQ(rows[15].keys[9], "bx_Hbit09");
  EXPECT_EQ(rows[15].keys[10], "bx_Hbit10");
  EXPECT_EQ(rows[15].keys[17], "bx_Hbit17");
  EXPECT_STREQ(CharaPackFor(0, kBexilPackA, kBexilPackB), "mdl\\charaBexilA.dat");
  EXPECT_STREQ(CharaPackFor(1, kBexilPackA, kBexilPackB), "mdl\\charaBexilB.dat");
  EXPECT_STREQ(kBexilWhipKey, "bx_whip0");
}

TEST(BexilLoader, EveryFrameIsInBothGeneratedPacks) {
  std::vector<CharaSetRow> rows = LoaderSets();
  rows.push_back({0, {kBexilWhipKey}, 0});
  if (!ExpectPacksHoldRows(rows, "/mdl/charaBexilA.dat", "/mdl/charaBexilB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw poses

bool PoseOf(ActionCode handler, const PlayerData& p, CharaLayer* out) {
  return CharaSingleLayer(&BexilDrawLayers, handler, p, out);
}

TEST(BexilDraw, EveryHandlerStaysInsideItsSetOverFrames0To300) {
  ExpectDrawLayersInsideSets(&BexilDrawLayers, ExpectedSets(), BEXIL_STD, BEXIL_HYPER);
}

// (handler, frame) -> set and index, by her draw table.
TEST(BexilDraw, SetAndIndexPerMove) {
  ExpectPoses(&BexilDrawLayers, {
      {366, 0, 366, 0}, {366, 10, 366, 2}, {366, 15, 366, 1}, {369, 7, 368, 2}, {370, 12, 370, 3},
      // rifle: step 3 from 15; burst: step 3 from 20; laser, hyper: step 5 from 50 / 80
      {376, 14, 376, 0}, {376, 15, 376, 1}, {376, 21, 376, 3}, {376, 40, 376, 4}, {377, 19, 376, 0},
      {377, 23, 376, 2}, {386, 49, 376, 0}, {386, 55, 376, 2}, {388, 79, 376, 0}, {388, 95, 376, 4},
      // rocket: 0, then 1 through the salvo, then 2..6 three frames each
      {378, 11, 378, 0}, {378, 12, 378, 1}, {378, 25, 378, 1}, {378, 26, 378, 2}, {378, 39, 378, 6},
      {378, 60, 378, 6},
      // the salvo poses loop 1..3 from frame 12, the spiral bits' from 10
      {379, 11, 379, 0}, {379, 12, 379, 1}, {384, 18, 379, 3}, {385, 21, 379, 1}, {382, 9, 370, 0},
      {382, 10, 370, 1}, {382, 19, 370, 1}, {380, 7, 370, 2}, {381, 30, 370, 3}, {383, 4, 370, 1},
      // bazooka: 0 until the shell leaves, then 0..5 five frames each
      {387, 24, 387, 0}, {387, 29, 387, 0}, {387, 30, 387, 1}, {387, 50, 387, 5}, {387, 59, 387, 5},
  });
}

TEST(BexilDraw, DashByItsWayAndStandingByDirection) {
  PlayerData p{};
  p.opponentOnRight = 1;
  p.facing = 0.2f;  // toward: Cycle(f / 3)
  p.actionFrame = 6;
  CharaLayer pose{};
  ASSERT_TRUE(PoseOf(BEXIL_DASH, p, &pose));
  EXPECT_EQ(pose.index, 2);
  p.facing = 3.0f;  // away: 3 + Cycle(f / 3)
  p.actionFrame = 9;
  ASSERT_TRUE(PoseOf(BEXIL_DASH, p, &pose));
  EXPECT_EQ(pose.index, 4);
  p.actionFrame = 10;
  p.buttons.left = BUTTON_STATE_HELD;  // away from an opponent on the right
  ASSERT_TRUE(PoseOf(BEXIL_STD, p, &pose));
  EXPECT_EQ(pose.set, BEXIL_BCK);
  EXPECT_EQ(pose.index, 2);
}

// ---------------------------------------------------------------- scripted battles

class BexilBattleTest : public CharaBattleTest {
 protected:
  BexilBattleTest() : CharaBattleTest(CHARA_BEXIL, BEXIL_STD, 23) {}
  // Her bits in the arena.
  static std::vector<EnemyData> Bits() {
    std::vector<EnemyData> out;
    for (const EnemyData& e : EnemyList) {
      if (e.kind == CHARA_BEXIL) out.push_back(e);
    }
    return out;
  }
};

std::vector<Want> Four(char module, int code, int action, int frame) { return Every(module, code, action, frame, frame, 1, 4); }

std::vector<MoveCase> SchemeACases() {
  return {
      // WA let go by frame 9: the single shot on frame 14, paid from 376.
      {"rifle tap", 0, 300, 0, {{0, 0, 1, WA}}, 45, {{'B', 100, 376, 14}}, 0.7f, 1.0f, 0.15f},
      // WA held through frame 10: the burst of four, each paid from 377.
      {"rifle burst", 0, 300, 0, {{0, 0, 20, WA}}, 35, Every('B', 150, 377, 10, 19, 3), 0.68f, 1.0f, 0.02f},
      // WB let go early: the eight rockets of the tap, paid from 378.
      {"rocket tap", 0, 400, 0, {{0, 0, 1, WB}}, 55, Every('M', 100, 378, 12, 26, 2), 1.0f, 0.76f, 0.04f},
      // WB held: fifteen rockets, paid from 379.
      {"rocket charge", 0, 400, 0, {{0, 0, 40, WB}}, 65, Every('M', 100, 379, 12, 40, 2), 1.0f, 0.55f, 0.06f},
      // SP + WB held: six missiles, paid from the rockets' row 379.
      {"missile", 0, 400, 0, {{0, 0, 15, SP | WB}}, 65, Every('M', 200, 384, 10, 20, 2), 1.0f, 0.82f, 0.024f},
      // ... let go early: the rocket tap's eight rockets instead.
      {"missile tap", 0, 400, 0, {{0, 0, 1, SP | WB}}, 55, Every('M', 100, 378, 12, 26, 2), 1.0f, 0.76f, 0.04f},
      {"bit", 0, 300, 0, {{0, 0, 1, SP | WA}}, 35, {{'A', 100, 380, 10}}, 0.7f, 1.0f, 0.1f},
      // DASH held (the dash it starts) with SP: the dashing bit, paid from the bit's row.
      {"bit dash", 0, 300, 0, {{0, 0, 20, DASH | SP}, {0, 3, 4, WA}}, 40, {{'A', 100, 381, 10}}, 0.7f, 1.0f, 0.1f},
      {"bit special A", 0, 300, 1, {{0, 0, 3, SP}, {0, 1, 2, HYPER}}, 65, Four('A', 100, 382, 10), 1.0f, 1.0f,
       0.0f},
      {"bit special dash A", 0, 300, 1, {{0, 0, 3, DASH | SP}, {0, 1, 2, HYPER}}, 65, Four('A', 100, 383, 10), 1.0f,
       1.0f, 0.0f},
      // Fourteen missiles, no energy.
      {"missile special A", 0, 400, 1, {{0, 0, 3, DASH}, {0, 1, 2, HYPER}}, 65, Every('M', 200, 385, 10, 36, 2),
       1.0f, 1.0f, 0.0f},
      {"laser A", 0, 400, 1, {{0, 0, 1, HYPER}}, 95, {{'L', 100, 386, 10}}, 1.0f, 1.0f, 0.0f},
      // WB first starts the rockets; HYPER cuts them off with the bazooka.
      {"bazooka A", 0, 400, 1, {{0, 0, 3, WB}, {0, 1, 2, HYPER}}, 65, {{'M', 400, 387, 25}}, 1.0f, 1.0f, 0.0f},
      {"hyper A", 0, 400, 3, {{0, 0, 3, SP | WB}, {0, 1, 2, HYPER}}, 105, {{'L', 200, 388, 15}}, 1.0f, 1.0f, 0.0f},
      // With 2.5 the hyper cannot pay: SP held and HYPER pressed start the spiral bits for 1.
      {"hyper short A", 0, 400, 2.5f, {{0, 0, 3, SP | WB}, {0, 1, 2, HYPER}}, 40, Four('A', 100, 382, 10), 1.0f,
       1.0f, 1.5f},
      // Scheme B: HYPER held, the second button pressed.
      {"bit special B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, SP}}, 65, Four('A', 100, 382, 10), 1.0f, 1.0f, 0.0f},
      // DASH held from its own dash, HYPER held, SP pressed.
      {"bit special dash B", 1, 300, 1, {{0, 0, 6, DASH}, {0, 1, 6, HYPER}, {0, 2, 3, SP}}, 65,
       Four('A', 100, 383, 10), 1.0f, 1.0f, 0.0f},
      {"missile special B", 1, 400, 1, {{0, 0, 3, HYPER}, {0, 1, 2, DASH}}, 65, Every('M', 200, 385, 10, 36, 2), 1.0f,
       1.0f, 0.0f},
      {"laser B", 1, 400, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WA}}, 95, {{'L', 100, 386, 10}}, 1.0f, 1.0f, 0.0f},
      {"bazooka B", 1, 400, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WB}}, 65, {{'M', 400, 387, 25}}, 1.0f, 1.0f, 0.0f},
      {"hyper B", 1, 400, 3, {{0, 0, 3, HYPER}, {0, 1, 2, GUARD}}, 105, {{'L', 200, 388, 15}}, 1.0f, 1.0f, 0.0f},
  };
}

TEST_F(BexilBattleTest, ScriptedMovesCreateAndSpendAsTheirTablesSay) {
  for (const MoveCase& c : WithSchemeB(SchemeACases())) {
    SCOPED_TRACE(std::string(c.name) + (c.scheme == 0 ? " (A)" : " (B)"));
    RunMove(c, "BLMA");
    Finish();
  }
}

// Energy short: the shot of that frame is skipped, the move runs on.
TEST_F(BexilBattleTest, ShortEnergySkipsTheShotsAndTheBit) {
  Begin(0, 300, 0);
  P().energyA = 0.2f;  // two burst shots at 0.08, then nothing
  Keys(0, 20, WA);
  const auto trace = Run(35);
  ExpectSpawns(MoveCase{"burst", 0, 300, 0, {}, 0, {{'B', 150, 377, 10}, {'B', 150, 377, 13}}, 0.04f, 1.0f, -1.0f},
               SpawnsOf("B"));
  EXPECT_EQ(trace.back().first, ACTION_NEUTRAL);
  Finish();

  Begin(0, 300, 0);
  P().energyA = 0.2f;
  Keys(0, 1, SP | WA);
  Run(35);
  EXPECT_TRUE(SpawnsOf("A").empty());
  EXPECT_TRUE(Bits().empty());
  Finish();
}

// In scheme B, HYPER held with SP pressed starts the spiral bits once; keeping
// both held starts nothing more.
TEST_F(BexilBattleTest, HeldSpecialButtonsStartTheSpecialOnce) {
  Begin(1, 300, 3);
  Keys(0, 60, HYPER);
  Keys(1, 60, SP);
  Run(60);
  EXPECT_EQ(SpawnsOf("A").size(), 4u);
  EXPECT_NEAR(P().hyper, 2.0f, 1e-4f);
  Finish();
}

// The spiral bits turn out from where she stood on frame 10, even when she
// moves away, each tied to her by a chain of variant 6; after 100 frames they
// stand on the ring of radius 200 at their start angles.
TEST_F(BexilBattleTest, SpiralBitsCircleTheSpotSheLeftTiedByChains) {
  Begin(0, 400, 1);
  Keys(0, 3, SP);
  Keys(1, 2, HYPER);
  Run(12);  // through her frame 10
  ASSERT_EQ(P().action, BEXIL_BIT_SPECIAL);
  ASSERT_EQ(P().actionFrame, 11);
  const float centre[2] = {P().pos[0], P().pos[1]};
  const std::vector<EnemyData> bits = Bits();
  ASSERT_EQ(bits.size(), 4u);
  for (const EnemyData& b : bits) {
    EXPECT_EQ(b.attachOffset[0], centre[0]);
    EXPECT_EQ(b.attachOffset[1], centre[1]);
  }
  int chains = 0;
  for (const WhipData& w : WhipList) {
    if (w.variant != kBexilWhipVariant) continue;
    ++chains;
    EXPECT_EQ(w.kind, CHARA_BEXIL);
    bool found = false;
    for (const EnemyData& b : bits) found = found || b.id == w.anchorId;
    EXPECT_TRUE(found) << w.anchorId;
  }
  EXPECT_EQ(chains, 4);
  Keys(60, 200, UP);  // she walks away once the move has ended
  Run(120);
  EXPECT_GT(GameAbs(P().pos[1] - centre[1]), 100.0f);
  const float starts[] = {0.0f, kPi, kHalfPi, -kHalfPi};
  const std::vector<EnemyData> after = Bits();
  ASSERT_EQ(after.size(), 4u);
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].state, 100) << i;
    EXPECT_NEAR(after[i].pos[0], centre[0] + 200.0f * GameCos(starts[i]), 1.0f) << i;
    EXPECT_NEAR(after[i].pos[1], centre[1] + 200.0f * GameSin(starts[i]), 1.0f) << i;
  }
  Finish();
}

// A single bit stays where it was made; a dashing bit slides along her aim.
TEST_F(BexilBattleTest, SingleBitStaysDashingBitSlides) {
  Begin(0, 300, 0);
  Keys(0, 1, SP | WA);
  Run(12);
  ASSERT_EQ(Bits().size(), 1u);
  const EnemyData made = Bits()[0];
  EXPECT_EQ(made.speed, 0.0f);
  Run(60);
  EXPECT_EQ(Bits()[0].pos[0], made.pos[0]);
  EXPECT_EQ(Bits()[0].pos[1], made.pos[1]);
  Finish();

  Begin(0, 500, 0);
  Keys(0, 20, DASH | SP);
  Keys(3, 4, WA);
  Run(15);
  ASSERT_EQ(Bits().size(), 1u);
  EXPECT_EQ(Bits()[0].behaviour, kBexilBitDashing);
  const float x0 = Bits()[0].pos[0];
  Run(100);
  // Toward the opponent on her right: about 200 units in all.
  EXPECT_GT(Bits()[0].pos[0] - x0, 150.0f);
  EXPECT_LT(Bits()[0].pos[0] - x0, 210.0f);
  Finish();
}

// During the special laser a held direction turns her (and the laser) by
// 0.01 a frame from frame 10 to 70; with none held the facing stays.
TEST_F(BexilBattleTest, HeldDirectionSteersTheSpecialLaser) {
  for (const bool steer : {false, true}) {
    Begin(0, 400, 1);
    Keys(0, 1, HYPER);
    if (steer) Keys(5, 100, UP);
    Run(11);
    ASSERT_EQ(P().action, BEXIL_LASER);
    const float before = P().facing;
    Run(30);
    const float turned = P().facing - before;
    if (steer) {
      EXPECT_NEAR(turned, 0.30f, 0.011f);
    } else {
      EXPECT_EQ(turned, 0.0f);
    }
    ASSERT_FALSE(LaserList.empty());
    EXPECT_EQ(LaserList[0].angle, P().facing);
    Finish();
  }
}

// The bazooka's special shield lasts half as long as every other special's.
TEST_F(BexilBattleTest, BazookaShieldLastsHalfAsLong) {
  Begin(0, 400, 1);
  Keys(0, 1, HYPER);
  Run(1);
  const int laser = P().shieldTimer;
  Finish();
  Begin(0, 400, 1);
  Keys(0, 3, WB);
  Keys(1, 2, HYPER);
  Run(2);
  ASSERT_EQ(P().action, BEXIL_BAZOOKA);
  EXPECT_EQ(P().shieldTimer, laser / 2);
  Finish();
}

TEST_F(BexilBattleTest, NoInputTurnsWaOrWbIntoTheirTapMovesDirectly) {
  const ButtonWord words[] = {WA, WB, SP, DASH, SP | WA, SP | WB, DASH | WA, DASH | WB, GUARD};
  for (ButtonWord held : words) {
    Begin(0, 300, 0);
    Keys(0, 30, held);
    const auto trace = Run(30);
    for (const auto& [action, frame] : trace) {
      EXPECT_NE(action, BEXIL_RIFLE) << held;
      EXPECT_NE(action, BEXIL_ROCKET) << held;
    }
    Finish();
  }
}

// ---------------------------------------------------------------- computer opponents

class BexilCpuRuleTest : public CharaCpuRuleTest {
 protected:
  BexilCpuRuleTest() : CharaCpuRuleTest(CHARA_BEXIL, &BexilCpuInput, &BexilCpuInputEasy, 2, 450.0f) {}
  static void AddBits(int side, int n) {
    for (int i = 0; i < n; ++i) {
      EnemyData e{};
      e.kind = CHARA_BEXIL;
      e.type = kBexilBit;
      e.ownerSide = side;
      EnemyList.push_back(e);
    }
  }
};

TEST_F(BexilCpuRuleTest, CountsOnlyHerOwnSidesBits) {
  AddBits(1, 3);
  AddBits(2, 2);
  EnemyData other{};
  other.kind = CHARA_CORVI;
  other.type = kBexilBit;
  other.ownerSide = 1;
  EnemyList.push_back(other);
  EXPECT_EQ(BexilCountObjects(1), 3);
  EXPECT_EQ(BexilCountObjects(2), 2);
}

// From afar in mode 2: the spiral bits while fewer than four are out, else
// the missile special (normal every 60 frames, easy every 120).
TEST_F(BexilCpuRuleTest, LongRangeSpecialByHerBitsInTheArena) {
  struct Case {
    bool easy;
    int frame;
    int bits;
    ButtonWord key;
  };
  const Case cases[] = {
      {false, 1200, 0, SP | HYPER}, {false, 1200, 3, SP | HYPER}, {false, 1200, 4, DASH | HYPER},
      {true, 1200, 0, SP | HYPER},  {true, 1200, 5, DASH | HYPER},
  };
  for (const Case& c : cases) {
    EnemyList.clear();
    AddBits(1, c.bits);
    O().pos[0] = 450.0f;
    int hits = 0, others = 0;
    for (uint32_t seed = 0; seed < 40; ++seed) {
      P().cpuMode = 2;
      const ButtonWord k = Key(c.easy, c.frame, seed);
      if ((k & HYPER) == 0) continue;
      (k == c.key ? hits : others) += 1;
    }
    EXPECT_GT(hits, 0) << c.easy << " " << c.bits;
    EXPECT_EQ(others, 0) << c.easy << " " << c.bits;
  }
  // Not in mode 1, not near, not on other frames, not at a knocked opponent.
  EnemyList.clear();
  for (uint32_t seed = 0; seed < 40; ++seed) {
    P().cpuMode = 1;
    EXPECT_EQ(Key(false, 1200, seed) & HYPER, 0) << seed;
    P().cpuMode = 2;
    EXPECT_EQ(Key(true, 1260, seed) & HYPER, 0) << seed;
    O().action = ACTION_KNOCKBACK;
    EXPECT_EQ(Key(false, 1200, seed) & HYPER, 0) << seed;
    O().action = ACTION_NEUTRAL;
  }
}

// Energy B below 0.4: never WB, whatever the random word holds.
TEST_F(BexilCpuRuleTest, LowEnergyBNeverHoldsWb) {
  P().energyB = 0.39f;
  for (int t = 1000; t < 3000; ++t) {
    P().cpuMode = 1 + t % 2;
    EXPECT_EQ(Key(false, t, static_cast<uint32_t>(t)) & WB, 0) << t;
    EXPECT_EQ(Key(true, t, static_cast<uint32_t>(t)) & WB, 0) << t;
  }
}

// Close and open: the rifle; let go at once when it would miss from afar.
TEST_F(BexilCpuRuleTest, RifleInReachAndTheTapAtAFarOpponent) {
  O().pos[0] = 450.0f;
  const int shotFrame = 1600 + 140;  // mod 160 = 140
  EXPECT_EQ(Key(false, shotFrame), WA);
  EXPECT_EQ(Key(true, 1300 + 250), WA);  // mod 260 = 250
  O().action = ACTION_DASH;
  EXPECT_NE(Key(false, shotFrame), WA);
  O().action = ACTION_NEUTRAL;
  O().shieldTimer = 10;
  EXPECT_NE(Key(false, shotFrame), WA);
  O().shieldTimer = 0;
  // In her burst at frame <= 10 with the opponent far: the word is let go.
  P().action = BEXIL_RIFLE_CHARGE;
  P().actionFrame = 5;
  EXPECT_EQ(Key(false, shotFrame), 0);
  O().pos[0] = 250.0f;  // near: the burst goes on
  EXPECT_EQ(Key(false, shotFrame), WA);
}

// On frame 399 in mode 1 with a stock, the opponent busy and far: HYPER alone.
TEST_F(BexilCpuRuleTest, SpecialLaserOnTheModeFrame) {
  P().hyper = 1.0f;
  O().action = ACTION_BLOWN_AWAY;
  O().pos[0] = 600.0f;
  int seen = 0;
  for (uint32_t seed = 0; seed < 20; ++seed) {
    P().cpuMode = 1;
    const ButtonWord k = Key(false, 1599, seed);
    if (P().cpuMode == 1) {
      EXPECT_EQ(k, HYPER) << seed;
      ++seen;
    } else {
      EXPECT_NE(k, HYPER) << seed;
    }
    P().cpuMode = 1;
    const ButtonWord e = Key(true, 1799, seed);  // easy: F mod 600 = 599
    if (P().cpuMode == 1) {
      EXPECT_EQ(e, HYPER) << seed;
    }
  }
  EXPECT_GT(seen, 0);
  P().cpuMode = 1;
  O().action = ACTION_NEUTRAL;
  EXPECT_NE(Key(false, 1599, 1), HYPER);
}

// In the special laser: steer onto the opponent, let go while it is knocked back.
TEST_F(BexilCpuRuleTest, SteersTheSpecialLaserOntoTheOpponent) {
  P().action = BEXIL_LASER;
  P().actionFrame = 30;
  O().pos[0] = 0.0f;
  O().pos[1] = 400.0f;  // straight up
  const ButtonWord k = Key(false, 1001);
  EXPECT_NE(k & UP, 0);
  EXPECT_EQ(k & (BUTTON_DOWN | BUTTON_LEFT | BUTTON_RIGHT), 0);
  O().action = ACTION_KNOCKBACK;
  EXPECT_EQ(Key(false, 1001), 0);
}

// In knock-back, hot and low on life: the normal opponent may keep WB held;
// cooler, healthier or easy, never.
TEST_F(BexilCpuRuleTest, WbInKnockBackOnlyWhenHotAndLow) {
  P().action = ACTION_KNOCKBACK;
  struct Case {
    bool easy;
    float heat;
    int life;
    bool wb;
  };
  const Case cases[] = {
      {false, 2.0f, 3000, true}, {false, 1.2f, 3000, false}, {false, 2.0f, 5000, false}, {true, 2.0f, 3000, false},
  };
  for (const Case& c : cases) {
    P().heat = c.heat;
    P().life = c.life;
    int wb = 0;
    for (int t = 1000; t < 1400; ++t) {
      P().cpuMode = 1;
      if ((Key(c.easy, t, static_cast<uint32_t>(t)) & WB) != 0) ++wb;
    }
    EXPECT_EQ(wb > 0, c.wb) << c.easy << " " << c.heat << " " << c.life;
  }
}

class BexilCpuBattleTest : public BexilBattleTest, public ::testing::WithParamInterface<std::pair<CharaId, int>> {};

TEST_P(BexilCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  ExpectCpuBattleRepeatsAndReplays(GetParam().first, GetParam().second, "BLMA");
}

INSTANTIATE_TEST_SUITE_P(Levels, BexilCpuBattleTest,
                         ::testing::Values(std::make_pair(CHARA_PELLA, 0), std::make_pair(CHARA_PELLA, 1),
                                           std::make_pair(CHARA_PELLA, 2), std::make_pair(CHARA_BEXIL, 0),
                                           std::make_pair(CHARA_BEXIL, 1), std::make_pair(CHARA_BEXIL, 2)));

// Two hard computer BEXILs: no battle list outgrows what the battle start
// reserved, and no frame allocates.
TEST_F(BexilBattleTest, AWholeBattleOfTwoBexilsStaysInsideTheReservedLists) { ExpectMirrorBattleStaysInsideTheReservedLists(); }

TEST_F(BexilBattleTest, BattleFramesDoNotAllocate) { ExpectBattleFramesDoNotAllocate(CHARA_PELLA); }

// The recorded battle as a file, played by the tr2 program: same final state.
TEST_F(BexilBattleTest, RecordedBattlePlaysBackThroughTr2Replay) { ExpectRecordedBattlePlaysBackThroughTr2(CHARA_PELLA, 1); }

}  // namespace
