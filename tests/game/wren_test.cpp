// WREN: her sprite sets against the generated packs, her draw handlers'
// poses, scripted battles in both control schemes that run every move,
// special and the hyper (shots, strikes, clones and her own effects checked
// against the move tables with their energies), her stance and what it
// changes, the chain and the catches, her computer opponents' rules, and
// whole computer battles that end and replay the same.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/wren.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"
#include "support/battle_fixture.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"
#include "support/spawn_log.h"

namespace {

// ---------------------------------------------------------------- sprite sets

const std::vector<CharaSetRow>& ExpectedSets() {
  static const auto Keys = [](const char* stem, int frames) { return CharaSetKeys(stem, frames); };
  static const std::vector<CharaSetRow> rows = {
      {425, Keys("wn_std", 5), 96},     {430, Keys("wn_fwd", 3), 96},     {431, Keys("wn_bck", 3), 96},
      {427, Keys("wn_los", 6), 96},     {429, Keys("wn_sld", 4), 96},     {426, Keys("wn_dsh", 6), 96},
      {432, Keys("wn_rng", 2), 512},    {434, {"wn_system"}, 512},        {435, Keys("wn_atkA", 6), 96},
      {437, Keys("wn_atkB", 6), 96},    {450, Keys("wn_hyp", 8), 96},     {443, Keys("wn_infghtA", 4), 96},
      {444, Keys("wn_infghtB", 5), 96}, {445, Keys("wn_infghtC", 4), 96}, {446, Keys("wn_infghtD", 7), 96},
      {455, Keys("wn_pile", 3), 64},    {456, Keys("wn_moon", 2), 64},    {457, Keys("wn_blade", 4), 64},
      {458, {"wn_field"}, 64},          {463, Keys("wn_cone", 3), 96},
  };
  return rows;
}

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = WrenSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

TEST(WrenLoader, AsksForExactlyHerSetsInOrder) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kWrenPackA, kWrenPackB), "mdl\\charaWrenA.dat");
  EXPECT_STREQ(CharaPackFor(1, kWrenPackA, kWrenPackB), "mdl\\charaWrenB.dat");
}

TEST(WrenLoader, EveryFrameIsInBothGeneratedPacks) {
  if (!ExpectPacksHoldRows(LoaderSets(), "/mdl/charaWrenA.dat", "/mdl/charaWrenB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw poses

bool PoseOf(ActionCode handler, const PlayerData& p, CharaLayer* out) {
  return CharaSingleLayer(&WrenDrawLayers, handler, p, out);
}

TEST(WrenDraw, EveryHandlerStaysInsideItsSetOverFrames0To300) {
  ExpectDrawLayersInsideSets(&WrenDrawLayers, ExpectedSets(), WREN_STD, WREN_HYPER_END);
}

// (handler, frame) -> set and index, by her draw table.
TEST(WrenDraw, SetAndIndexPerMove) {
  ExpectPoses(&WrenDrawLayers, {
      // standing: five frames ping-pong, ten frames each
      {425, 0, 425, 0}, {425, 40, 425, 4}, {425, 50, 425, 3}, {425, 70, 425, 1}, {425, 80, 425, 0},
      {428, 7, 427, 2}, {429, 12, 429, 2}, {429, 40, 429, 3},
      {435, 7, 435, 0}, {435, 8, 435, 1}, {436, 30, 435, 5}, {437, 9, 437, 0}, {438, 14, 437, 2},
      {441, 30, 429, 0}, {440, 16, 429, 3}, {447, 5, 429, 1},
      {443, 12, 443, 2}, {449, 30, 443, 3}, {444, 12, 444, 3}, {445, 10, 445, 2}, {446, 13, 446, 4},
      // the rush: run-up, then 5 + Cycle
      {450, 14, 450, 4}, {450, 15, 450, 5}, {450, 16, 450, 6}, {450, 17, 450, 7}, {450, 18, 450, 6},
      {451, 30, 444, 4}, {453, 7, 444, 1},
      // the stance special's follow-up: hyp, then infghtA / infghtB by turns of 8, then infghtD
      {452, 10, 450, 2}, {452, 26, 443, 2}, {452, 31, 444, 1}, {452, 36, 443, 0}, {452, 80, 446, 1},
      // the hyper's follow-up: 0, 1, 2, 3, 4, 3, 2, ...; hyp from 70
      {454, 5, 444, 1}, {454, 25, 444, 3}, {454, 30, 444, 2}, {454, 69, 444, 3}, {454, 78, 450, 2},
  });
}

TEST(WrenDraw, DashByItsWayAndStandingByDirection) {
  PlayerData p{};
  p.opponentOnRight = 1;
  p.facing = 0.2f;  // toward: Cycle(f / 3)
  p.actionFrame = 6;
  CharaLayer pose{};
  ASSERT_TRUE(PoseOf(WREN_DASH, p, &pose));
  EXPECT_EQ(pose.index, 2);
  p.facing = 3.0f;  // away: 3 + Cycle(f / 3)
  p.actionFrame = 9;
  ASSERT_TRUE(PoseOf(WREN_DASH, p, &pose));
  EXPECT_EQ(pose.index, 4);
  p.actionFrame = 10;  // moving: Cycle(f / 5)
  p.buttons.right = BUTTON_STATE_HELD;
  ASSERT_TRUE(PoseOf(WREN_STD, p, &pose));
  EXPECT_EQ(pose.set, WREN_FWD);
  EXPECT_EQ(pose.index, 2);
}

// ---------------------------------------------------------------- scripted battles

class WrenBattleTest : public CharaBattleTest {
 protected:
  WrenBattleTest() : CharaBattleTest(CHARA_WREN, WREN_STD, 30) {}
  // Her stance on for `frames` (through the battle core's condition).
  static void EnterStance(int frames) { PlayerApplyCondition(&P(), kWrenStanceSlot, frames); }
};

// The rush: its hit area every frame 10..29 (300), the cone every third
// frame, the closing blow (310) at 30.
std::vector<Want> RushWants(int hit) {
  std::vector<Want> out;
  for (int f = 10; f <= 29; ++f) {
    out.push_back({'F', hit, 450, f});
    if (f % 3 == 0) out.push_back({'E', 600, 450, f});
  }
  out.push_back({'F', hit + 10, 450, 30});
  return out;
}

std::vector<Want> CloneSpecialWants() {
  return Join({Every('A', 150, 448, 0, 24, 3), {{'F', 260, 449, 5}}});
}

std::vector<MoveCase> SchemeACases() {
  return {
      {"moon", 0, 300, 0, {{0, 0, 1, WA}}, 45, Every('B', 100, 435, 12, 20, 2), 0.5f, 1.0f, 0.05f},
      {"moon dash", 0, 300, 0, {{0, 0, 40, DASH}, {0, 3, 4, WA}}, 45, Every('B', 200, 436, 10, 18, 1), 0.55f, 1.0f,
       0.09f},
      // WB let go early: the charge hands over to the single piles, 12..22 from the press.
      {"pile", 0, 400, 0, {{0, 0, 3, WB}}, 40, Every('M', 100, 437, 12, 22, 2), 1.0f, 0.4f, 0.06f},
      // WB held: six pairs, each pair paid once.
      {"pile charge", 0, 400, 0, {{0, 0, 20, WB}}, 60, Every('M', 100, 438, 18, 28, 2, 2), 1.0f, 0.4f, 0.06f},
      // SP held and WA from afar: the first stage lunges and strikes into the air.
      {"infight miss", 0, 500, 0, {{0, 0, 3, SP}, {0, 1, 2, WA}}, 45, {{'F', 100, 443, 10}}, 1.0f, 1.0f, 0.05f},
      // From near, each stage's hit and a WA press from frame 12 run the chain to its last stage.
      {"infight chain", 0, 150, 0, {{0, 0, 80, SP}, {0, 1, 2, WA}, {0, 14, 15, WA}, {0, 27, 28, WA}, {0, 40, 41, WA}},
       80, {{'F', 100, 443, 10}, {'F', 110, 444, 8}, {'F', 120, 445, 8}, {'F', 130, 446, 8}}, 1.0f, 1.0f, -1.0f},
      {"clone", 0, 300, 0, {{0, 0, 3, SP}, {0, 1, 2, WB}}, 40, {{'A', 100, 447, 15}}, 1.0f, 0.75f, 0.05f},
      {"clone special A", 0, 300, 1, {{0, 0, 3, WB}, {0, 1, 2, HYPER}}, 90, CloneSpecialWants(), 1.0f, 1.0f, -1.0f},
      {"pile special A", 0, 400, 1, {{0, 0, 3, DASH}, {0, 1, 2, HYPER}}, 70, Every('M', 150, 439, 16, 30, 2, 2), 1.0f,
       1.0f, 0.0f},
      {"stance A", 0, 300, 1, {{0, 0, 3, SP}, {0, 1, 2, HYPER}}, 40, {}, 1.0f, 1.0f, 0.0f},
      {"rush A", 0, 400, 1, {{0, 0, 1, HYPER}}, 90, RushWants(300), 1.0f, 1.0f, -1.0f},
      // The hyper's catch from afar misses: nothing is made.
      {"hyper miss A", 0, 500, 3, {{0, 0, 3, SP | WB}, {0, 1, 2, HYPER}}, 130, {}, 1.0f, 1.0f, 0.0f},
      // From near it catches and closes with its blow at the follow-up's frame 75.
      {"hyper catch A", 0, 120, 3, {{0, 0, 3, SP | WB}, {0, 1, 2, HYPER}}, 130, {{'F', 500, 454, 75}}, 1.0f, 1.0f,
       -1.0f},
      // With 2.5 the hyper cannot pay: the SP special (the stance) starts for 1.
      {"hyper short A", 0, 300, 2.5f, {{0, 0, 3, SP | WB}, {0, 1, 2, HYPER}}, 40, {}, 1.0f, 1.0f, 1.5f},
      // Scheme B: HYPER held, the second button pressed.
      {"clone special B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WB}}, 90, CloneSpecialWants(), 1.0f, 1.0f, -1.0f},
      {"pile special B", 1, 400, 1, {{0, 0, 3, HYPER}, {0, 1, 2, DASH}}, 70, Every('M', 150, 439, 16, 30, 2, 2), 1.0f,
       1.0f, 0.0f},
      {"stance B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, SP}}, 40, {}, 1.0f, 1.0f, 0.0f},
      {"rush B", 1, 400, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WA}}, 90, RushWants(300), 1.0f, 1.0f, -1.0f},
      {"hyper catch B", 1, 120, 3, {{0, 0, 3, HYPER}, {0, 1, 2, GUARD}}, 130, {{'F', 500, 454, 75}}, 1.0f, 1.0f,
       -1.0f},
  };
}

TEST_F(WrenBattleTest, ScriptedMovesCreateAndSpendAsTheirTablesSay) {
  for (const MoveCase& c : WithSchemeB(SchemeACases())) {
    SCOPED_TRACE(std::string(c.name) + (c.scheme == 0 ? " (A)" : " (B)"));
    RunMove(c, "BMFAE");
    Finish();
  }
}

// The moves that read her stance: WB, the SP special and the clone; and the
// stance codes of her strikes.
TEST_F(WrenBattleTest, InStanceWbSpSpecialCloneAndStrikesChange) {
  struct Case {
    const char* name;
    float distance, hyper;
    std::vector<KeyScript::Span> keys;
    int frames;
    std::vector<Want> want;
    float energyB;
  };
  const Case cases[] = {
      // WB: the field (paid with 0.5 of energy B) instead of the piles.
      {"stance sub", 400, 0, {{0, 0, 20, WB}}, 45, {{'E', 500, 442, 15}}, 0.5f},
      // WB let go early still hands over to the single piles.
      {"stance sub tap", 400, 0, {{0, 0, 3, WB}}, 40, Every('M', 100, 437, 12, 22, 2), 0.4f},
      // Two clones, at 10 and 15, each paid.
      {"clone", 300, 0, {{0, 0, 3, SP}, {0, 1, 2, WB}}, 40, {{'A', 100, 447, 10}, {'A', 100, 447, 15}}, 0.5f},
      {"infight", 500, 0, {{0, 0, 3, SP}, {0, 1, 2, WA}}, 45, {{'F', 101, 443, 10}}, 1.0f},
      {"rush", 400, 1, {{0, 0, 1, HYPER}}, 90, RushWants(301), 1.0f},
      // SP special: the catch; its follow-up strikes by turns and closes at 84.
      {"stance special", 120, 1, {{0, 0, 3, SP}, {0, 1, 2, HYPER}}, 110,
       {{'F', 100, 452, 28}, {'F', 110, 452, 36}, {'F', 100, 452, 44}, {'F', 110, 452, 52}, {'F', 100, 452, 60},
        {'F', 110, 452, 68}, {'F', 100, 452, 76}, {'F', 190, 452, 84}},
       1.0f},
      // The hyper in stance: its stance blow and the flat flashes every fifth frame to 60.
      {"hyper", 120, 3, {{0, 0, 3, SP | WB}, {0, 1, 2, HYPER}}, 130,
       Join({Every('E', 520, 454, 0, 60, 5), {{'F', 510, 454, 75}}}), 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(0, c.distance, c.hyper);
    EnterStance(1000);
    g_spawns.clear();
    for (const KeyScript::Span& s : c.keys) Keys(s.from, s.to, s.word);
    Run(c.frames);
    ExpectSpawns(MoveCase{c.name, 0, c.distance, c.hyper, {}, 0, c.want, 1.0f, c.energyB, -1.0f},
                 SpawnsOf("BMFAE"));
    Finish();
  }
}

TEST_F(WrenBattleTest, DashWhileHotEntersTheStanceOnceAndStanceSpecialLengthensIt) {
  Begin(0, 400, 1);
  P().heat = 2.0f;
  Keys(0, 2, DASH);
  Run(2);
  ASSERT_EQ(P().action, ACTION_DASH);
  EXPECT_EQ(P().conditionOn[kWrenStanceSlot], 1);
  const int timer = P().conditionTimer[kWrenStanceSlot];
  EXPECT_GE(timer, 498);
  EXPECT_LE(timer, 500);
  // A dash in stance changes nothing, not even the timer.
  Run(20);
  Keys(30, 32, DASH);
  Run(12);
  EXPECT_EQ(P().conditionTimer[kWrenStanceSlot], timer - 32);
  Finish();

  // Cooler (the dash's own heat included, below 2): no stance.
  Begin(0, 400, 1);
  P().heat = 1.5f;
  Keys(0, 2, DASH);
  Run(3);
  EXPECT_EQ(P().conditionOn[kWrenStanceSlot], 0);
  Finish();

  // The stance special (out of stance) sets 1000 frames at its frame 20 and pushes a near opponent away.
  Begin(0, 120, 1);
  Keys(0, 3, SP);
  Keys(1, 2, HYPER);
  Run(22);
  EXPECT_EQ(P().action, WREN_STANCE);
  EXPECT_EQ(P().conditionOn[kWrenStanceSlot], 1);
  EXPECT_GE(P().conditionTimer[kWrenStanceSlot], 999);
  EXPECT_EQ(O().action, ACTION_KNOCKBACK);
  Finish();
}

TEST_F(WrenBattleTest, CatchHoldsTheOpponentInFrontUntilTheFollowUpLetsGo) {
  Begin(0, 120, 3);
  Keys(0, 3, SP | WB);
  Keys(1, 2, HYPER);
  Run(30);
  ASSERT_EQ(P().action, WREN_HYPER_END);
  // Held 40 ahead of her, straight to her left or right, in a knock-back that never advances.
  EXPECT_EQ(O().action, ACTION_KNOCKBACK);
  EXPECT_LE(O().actionFrame, 1);
  EXPECT_NEAR(GameAbs(O().pos[1] - P().pos[1]), 0.0f, 1.0f);
  EXPECT_NEAR(GameAbs(O().pos[0] - P().pos[0]), 40.0f, 2.0f);
  Finish();
}

TEST_F(WrenBattleTest, NoInputReachesMoonDashB) {
  const ButtonWord words[] = {WA, WB, SP, DASH, SP | WA, SP | WB, DASH | WA, DASH | WB};
  for (ButtonWord held : words) {
    Begin(0, 300, 3);
    Keys(0, 3, held);
    Keys(1, 2, held);
    const auto trace = Run(20);
    for (const auto& [action, frame] : trace) EXPECT_NE(action, WREN_MOON_DASH_B) << held;
    Finish();
  }
}

// ---------------------------------------------------------------- computer opponents

class WrenCpuRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerList.assign(2, PlayerData{});
    for (int i = 0; i < 2; ++i) {
      PlayerData& p = PlayerList[static_cast<size_t>(i)];
      p.side = i + 1;
      p.serial = 100 + i;
      p.chara = CHARA_WREN;
      p.life = p.maxLife = 10000;
      p.energyA = p.energyB = 1.0f;
      p.cpuMode = 2;
    }
    PlayerList[1].pos[0] = 450.0f;
    MatchSetup.difficulty = DIFFICULTY_NORMAL;
  }
  void TearDown() override { PlayerList.clear(); }
  static PlayerData& P() { return PlayerList[0]; }
  static PlayerData& O() { return PlayerList[1]; }
  static ButtonWord Key(bool easy, int frame, uint32_t seed = 5) {
    GameFrame = frame;
    kiva::SeedRandom(seed);
    ButtonWord k = 0;
    (easy ? WrenCpuInputEasy : WrenCpuInput)(&P(), &k);
    return k;
  }
};

// Whatever the random word holds, WA survives only on frames with t mod 11
// = 1 and WB only on t mod 11 = 5.
TEST_F(WrenCpuRuleTest, RandomShotsAreSparse) {
  int wa = 0, wb = 0;
  for (int t = 1000; t < 4000; ++t) {
    if (t % 80 == 39) continue;  // the specials' word
    const ButtonWord k = Key(false, t, static_cast<uint32_t>(t));
    if ((k & WA) != 0) {
      EXPECT_EQ(t % 11, 1) << t;
      ++wa;
    }
    if ((k & WB) != 0) {
      EXPECT_EQ(t % 11, 5) << t;
      ++wb;
    }
  }
  EXPECT_GT(wa, 0);
  EXPECT_GT(wb, 0);
}

// At an opponent in knock-back near by: the infight, then at frames 14 and
// 15 of a stage a release and WA (or, from the second stage in stance with a
// stock, the stance special).
TEST_F(WrenCpuRuleTest, InfightAtAKnockedOpponentAndItsChainFollowUps) {
  O().action = ACTION_KNOCKBACK;
  O().pos[0] = 250.0f;  // beyond the reach of the melee rule
  EXPECT_EQ(Key(false, 1002), SP | WA);
  EXPECT_EQ(Key(true, 1002), SP | WA);
  EXPECT_NE(Key(true, 1003), SP | WA);  // the easy one only on even frames
  struct Case {
    ActionCode action;
    int frame;
    bool stance;
    float hyper;
    ButtonWord key;
  };
  const Case cases[] = {
      {WREN_INFIGHT_A, 14, false, 0.0f, 0},        {WREN_INFIGHT_A, 15, false, 0.0f, WA},
      {WREN_INFIGHT_B, 15, false, 1.0f, WA},       {WREN_INFIGHT_B, 15, true, 0.5f, WA},
      {WREN_INFIGHT_B, 15, true, 1.0f, SP | HYPER}, {WREN_INFIGHT_C, 14, true, 1.0f, 0},
      {WREN_INFIGHT_C, 15, true, 1.0f, WA},
  };
  for (const Case& c : cases) {
    P().action = c.action;
    P().actionFrame = c.frame;
    P().conditionOn[kWrenStanceSlot] = c.stance ? 1 : 0;
    P().hyper = c.hyper;
    EXPECT_EQ(Key(false, 1002), c.key) << c.action << " @" << c.frame;
  }
}

// Now and then a special: the stance in mode 1 out of stance, else the clone
// special near and the pile special far.
TEST_F(WrenCpuRuleTest, SpecialByModeStanceAndDistance) {
  struct Case {
    int mode;
    bool stance;
    float x;
    ButtonWord key;
  };
  const Case cases[] = {
      {1, false, 450.0f, SP | HYPER}, {1, true, 250.0f, WB | HYPER}, {2, false, 250.0f, WB | HYPER},
      {2, false, 450.0f, DASH | HYPER},
  };
  for (const Case& c : cases) {
    P().conditionOn[kWrenStanceSlot] = c.stance ? 1 : 0;
    O().pos[0] = c.x;
    int hits = 0, others = 0;
    for (uint32_t seed = 0; seed < 40; ++seed) {
      P().cpuMode = c.mode;
      (void)Key(false, 1070, seed);  // a fresh random word (no HYPER in it)
      const ButtonWord k = Key(false, 1079, seed);  // 1079 mod 80 = 39
      if ((k & HYPER) == 0) continue;
      (k == c.key ? hits : others) += 1;
    }
    EXPECT_GT(hits, 0) << c.mode << " " << c.x;
    EXPECT_EQ(others, 0) << c.mode << " " << c.x;
  }
}

class WrenCpuBattleTest : public WrenBattleTest, public ::testing::WithParamInterface<std::pair<CharaId, int>> {};

TEST_P(WrenCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  ExpectCpuBattleRepeatsAndReplays(GetParam().first, GetParam().second, "BMFA");
}

INSTANTIATE_TEST_SUITE_P(Levels, WrenCpuBattleTest,
                         ::testing::Values(std::make_pair(CHARA_PELLA, 0), std::make_pair(CHARA_PELLA, 1),
                                           std::make_pair(CHARA_PELLA, 2), std::make_pair(CHARA_WREN, 0),
                                           std::make_pair(CHARA_WREN, 1), std::make_pair(CHARA_WREN, 2)));

// Two hard computer WRENs: no battle list outgrows what the battle start reserved.
TEST_F(WrenBattleTest, AWholeBattleOfTwoWrensStaysInsideTheReservedLists) { ExpectMirrorBattleStaysInsideTheReservedLists(); }

}  // namespace
