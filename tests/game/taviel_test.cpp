// TAVIEL: her sprite sets against the generated packs, her draw handlers'
// poses, scripted battles in both control schemes that run every move,
// special and the hyper (shots, ice, mirrors, icicles, crystals and lasers
// checked against the move tables with their energies), the distance and
// hand-over edges of her selectors, her computer opponents' rules, and whole
// computer battles that end and replay the same.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/taviel.h"
#include "game/effects/effect.h"
#include "game/shell/charparam.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "support/battle_fixture.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"
#include "support/spawn_log.h"

namespace {

// ---------------------------------------------------------------- sprite sets

const std::vector<CharaSetRow>& ExpectedSets() {
  static const auto Keys = [](const char* stem, int frames) { return CharaSetKeys(stem, frames); };
  static const std::vector<CharaSetRow> rows = {
      {464, Keys("tv_std", 3), 96},   {469, Keys("tv_fwd", 3), 96},     {470, Keys("tv_bck", 3), 96},
      {466, Keys("tv_los", 6), 96},   {468, Keys("tv_sld", 6), 96},     {465, Keys("tv_dsh", 6), 96},
      {471, Keys("tv_rng", 2), 512},  {473, {"tv_system"}, 512},        {480, Keys("tv_atkA", 5), 96},
      {478, Keys("tv_atkB", 5), 96},  {487, Keys("tv_ice", 4), 96},     {488, Keys("tv_crys", 4), 128},
      {489, Keys("tv_mirr", 4), 128}, {490, Keys("tv_iccl", 9), 128},   {491, Keys("tv_smk", 4), 128},
      {493, CharaSetKeys("tv_impact", 3, false), 128},                  {494, {"tv_lsr"}, 256},
  };
  return rows;
}

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = TavielSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

TEST(TavielLoader, AsksForExactlyHerSetsInOrder) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kTavielPackA, kTavielPackB), "mdl\\charaTavielA.dat");
  EXPECT_STREQ(CharaPackFor(1, kTavielPackA, kTavielPackB), "mdl\\charaTavielB.dat");
  // The icicle set: frames 0..5 small, 6..8 large; every other set one size.
  size_t n = 0;
  const CharaSpriteSet* sets = TavielSpriteSets(&n);
  for (size_t s = 0; s < n; ++s) {
    for (int f = 0; f < sets[s].frames; ++f) {
      const float want = sets[s].code == TAVIEL_SET_ICICLE && f >= 6 ? 320.0f : sets[s].size;
      EXPECT_EQ(TavielSpriteFrameSize(sets[s], f), want) << sets[s].key << " " << f;
    }
  }
}

TEST(TavielLoader, EveryFrameIsInBothGeneratedPacks) {
  if (!ExpectPacksHoldRows(LoaderSets(), "/mdl/charaTavielA.dat", "/mdl/charaTavielB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw poses

bool PoseOf(ActionCode handler, const PlayerData& p, CharaLayer* out) {
  CharaLayer layers[kCharaMaxLayers];
  const size_t n = TavielDrawLayers(handler, &p, layers);
  EXPECT_LE(n, 1u) << handler;
  if (n == 0) return false;
  *out = layers[0];
  return true;
}

void CheckPoseInsideItsSet(const PlayerData& p, void* handlerPtr) {
  const ActionCode h = *static_cast<const ActionCode*>(handlerPtr);
  CharaLayer pose{};
  if (!PoseOf(h, p, &pose)) {
    ASSERT_EQ(h, TAVIEL_LOSE) << "only the knock-out pose vanishes";
    ASSERT_GE(p.actionFrame, 100);
    return;
  }
  const int frames = CharaRowFrames(ExpectedSets(), pose.set);
  ASSERT_GT(frames, 0) << "handler " << h << " set " << pose.set;
  ASSERT_GE(pose.index, 0) << "handler " << h << " frame " << p.actionFrame;
  ASSERT_LT(pose.index, frames) << "handler " << h << " set " << pose.set << " frame " << p.actionFrame;
  EXPECT_EQ(pose.orientation, h == TAVIEL_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING) << h;
  EXPECT_EQ(pose.trail, h == TAVIEL_STD || h == TAVIEL_DASH) << h;
  EXPECT_TRUE(pose.resetColour) << h;
}

TEST(TavielDraw, EveryHandlerStaysInsideItsSetOverFrames0To300) {
  for (ActionCode h = TAVIEL_STD; h <= TAVIEL_HYPER; ++h) {
    if (h >= TAVIEL_FWD && h <= TAVIEL_SYSTEM) continue;  // sprite sets only
    ForEachCharaDrawState(&CheckPoseInsideItsSet, &h);
  }
}

// (handler, frame) -> set and index, by her draw table.
TEST(TavielDraw, SetAndIndexPerMove) {
  struct Case {
    ActionCode handler;
    int frame;
    ActionCode set;
    int index;
  };
  const Case cases[] = {
      // standing: 0, 1, 2, 1 five frames each
      {464, 0, 464, 0}, {464, 10, 464, 2}, {464, 15, 464, 1}, {464, 20, 464, 0},
      {467, 7, 466, 2}, {467, 9, 466, 1},
      // shield and the casting specials: 0 until 10, then one frame in 4, at most 5
      {468, 9, 468, 0}, {468, 13, 468, 0}, {468, 14, 468, 1}, {477, 29, 468, 4}, {481, 60, 468, 5},
      // the atkA poses of the shots, mirrors and icicles; atkB of the ice
      {474, 3, 480, 0}, {474, 8, 480, 2}, {476, 40, 480, 4}, {475, 12, 480, 3}, {480, 16, 480, 4},
      {482, 5, 480, 1}, {485, 50, 480, 4}, {478, 7, 478, 1}, {479, 30, 478, 4},
      // the crystal: one frame in 3; the icicle special and the hyper: one in 4, at most 5
      {484, 8, 468, 2}, {484, 30, 468, 5}, {483, 19, 468, 4}, {486, 90, 468, 5},
  };
  for (const Case& c : cases) {
    PlayerData p{};
    p.actionFrame = c.frame;
    CharaLayer pose{};
    ASSERT_TRUE(PoseOf(c.handler, p, &pose)) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.set, c.set) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.index, c.index) << c.handler << " @" << c.frame;
  }
}

TEST(TavielDraw, DashRowsByItsWayAndStandingSetByDirection) {
  PlayerData p{};
  CharaLayer pose{};
  struct Dash {
    int right;
    float facing;
    int frame, index;
  };
  // Exactly +-pi/2 is forward whichever side the opponent is on.
  const Dash dashes[] = {{1, 0.2f, 6, 2},       {1, 3.0f, 9, 4},        {0, 3.0f, 3, 1},
                         {0, 0.2f, 3, 4},       {1, kHalfPi, 0, 0},     {0, -kHalfPi, 0, 0},
                         {1, kHalfPi + 0.01f, 0, 3}, {0, kHalfPi - 0.01f, 0, 3}};
  for (const Dash& d : dashes) {
    p.opponentOnRight = d.right;
    p.facing = d.facing;
    p.actionFrame = d.frame;
    ASSERT_TRUE(PoseOf(TAVIEL_DASH, p, &pose));
    EXPECT_EQ(pose.set, TAVIEL_DASH);
    EXPECT_EQ(pose.index, d.index) << d.right << " " << d.facing;
  }
  // Up and toward the opponent: forward; up and away: backward (the horizontal wins).
  p = PlayerData{};
  p.opponentOnRight = 1;
  p.buttons.up = BUTTON_STATE_HELD;
  p.buttons.right = BUTTON_STATE_HELD;
  ASSERT_TRUE(PoseOf(TAVIEL_STD, p, &pose));
  EXPECT_EQ(pose.set, TAVIEL_FWD);
  p.buttons.right = BUTTON_STATE_UP;
  p.buttons.left = BUTTON_STATE_HELD;
  ASSERT_TRUE(PoseOf(TAVIEL_STD, p, &pose));
  EXPECT_EQ(pose.set, TAVIEL_BCK);
  // Knock-out: the rows switch with the battle frame, nothing from frame 100.
  p = PlayerData{};
  p.actionFrame = 3;
  GameFrame = 10;
  ASSERT_TRUE(PoseOf(TAVIEL_LOSE, p, &pose));
  EXPECT_EQ(pose.index, 4);
  GameFrame = 11;
  ASSERT_TRUE(PoseOf(TAVIEL_LOSE, p, &pose));
  EXPECT_EQ(pose.index, 1);
  p.actionFrame = 100;
  EXPECT_FALSE(PoseOf(TAVIEL_LOSE, p, &pose));
}

// ---------------------------------------------------------------- scripted battles

class TavielBattleTest : public CharaBattleTest {
 protected:
  TavielBattleTest() : CharaBattleTest(CHARA_TAVIEL, TAVIEL_STD, 23) {}
};

// The icicle special: nine stabs on frames 8..40, each an image and its strike.
std::vector<Want> IcicleSpecialWants() {
  std::vector<Want> out;
  for (int f = 8; f <= 40; f += 4) {
    out.push_back({'M', 550, 483, f});
    out.push_back({'F', 250, 483, f});
  }
  return out;
}

// The laser special: eleven mirrors on the even frames 4..24, sixteen lasers on 30..60.
std::vector<Want> LaserWants() {
  return Join({Every('M', 300, 485, 4, 24, 2), Every('L', 100, 485, 30, 60, 2)});
}

// The hyper: 36 blocks on the even frames 0..70, codes 150, 151 and 152 by turns.
std::vector<Want> HyperWants() {
  std::vector<Want> out;
  for (int f = 0; f <= 70; f += 2) out.push_back({'M', 150 + (f / 2) % 3, 486, f});
  return out;
}

std::vector<MoveCase> SchemeACases() {
  return {
      // WA tapped: the charge hands over to the tap shot, whose 16 shots come on frames 15..30 of the same clock.
      {"shot tap", 0, 400, 0, {{0, 0, 3, WA}}, 70, Every('B', 100, 474, 15, 30, 1), 0.36f, 1.0f, 0.08f},
      // WA held: the shard at 15 (paid as a dash shot), then at 20 and 25 at this move's price.
      {"shot charge", 0, 400, 0, {{0, 0, 30, WA}}, 45, Every('M', 400, 476, 15, 25, 5), 0.55f, 1.0f, 0.175f},
      // Let go at 16: the first shard only.
      {"shot charge short", 0, 400, 0, {{0, 0, 16, WA}}, 45, {{'M', 400, 476, 15}}, 0.85f, 1.0f, 0.075f},
      {"dash shot", 0, 400, 0, {{0, 0, 40, DASH}, {0, 3, 4, WA}}, 35, Every('B', 200, 475, 15, 17, 2, 2), 0.7f,
       1.0f, 0.15f},
      // WB held: seven blocks, one every sixth frame from 5 to 41.
      {"ice", 0, 400, 0, {{0, 0, 50, WB}}, 85, Every('M', 100, 478, 5, 41, 6), 1.0f, 0.3f, 0.175f},
      // WB let go at 8: the blocks of 5 and 11, then the frame jumps to 60.
      {"ice released", 0, 400, 0, {{0, 0, 8, WB}}, 85, Every('M', 100, 478, 5, 11, 6), 1.0f, 0.8f, 0.05f},
      {"mirror", 0, 300, 0, {{0, 0, 3, SP}, {0, 1, 2, WA}}, 35, Every('M', 300, 480, 10, 10, 1, 3), 1.0f, 1.0f, 0.01f},
      {"mirror at 200", 0, 200, 0, {{0, 0, 3, SP}, {0, 1, 2, WA}}, 35, Every('M', 300, 480, 10, 10, 1, 3), 1.0f, 1.0f,
       0.01f},
      // Nearer than 200: five stabs, each an icicle image and its strike.
      {"icicle", 0, 199.9f, 0, {{0, 0, 3, SP}, {0, 1, 2, WA}}, 65,
       Join({{{'M', 500, 482, 8}, {'F', 200, 482, 8}}, {{'M', 500, 482, 12}, {'F', 200, 482, 12}},
             {{'M', 500, 482, 16}, {'F', 200, 482, 16}}, {{'M', 500, 482, 20}, {'F', 200, 482, 20}},
             {{'M', 500, 482, 24}, {'F', 200, 482, 24}}}),
       1.0f, 1.0f, 0.0f},
      {"crystal", 0, 400, 0, {{0, 0, 3, SP}, {0, 1, 2, WB}}, 35, {{'A', 100, 484, 10}}, 1.0f, 0.6f, 0.1f},
      // The specials: WB, DASH and SP held with HYPER pressed, and HYPER alone.
      {"ice special A", 0, 400, 1, {{0, 0, 3, WB}, {0, 1, 2, HYPER}}, 85, Every('M', 100, 479, 12, 48, 3), 1.0f,
       1.0f, 0.0f},
      {"special2 A", 0, 400, 1, {{0, 0, 3, DASH}, {0, 1, 2, HYPER}}, 55, Every('M', 400, 477, 20, 20, 1, 6), 1.0f,
       1.0f, 0.0f},
      {"mirror special A", 0, 360, 1, {{0, 0, 3, SP}, {0, 1, 2, HYPER}}, 45, Every('M', 310, 481, 20, 20, 1, 12), 1.0f,
       1.0f, 0.0f},
      {"icicle special A", 0, 359.9f, 1, {{0, 0, 3, SP}, {0, 1, 2, HYPER}}, 65, IcicleSpecialWants(), 1.0f, 1.0f,
       0.0f},
      {"laser A", 0, 400, 1, {{0, 0, 1, HYPER}}, 65, LaserWants(), 1.0f, 1.0f, 0.0f},
      {"hyper A", 0, 400, 3, {{0, 0, 3, SP | WB}, {0, 1, 2, HYPER}}, 105, HyperWants(), 1.0f, 1.0f,
       0.0f},
      // With 2.5 the hyper cannot pay: the SP special (the mirror ring from afar) starts for 1.
      {"hyper short A", 0, 400, 2.5f, {{0, 0, 3, SP | WB}, {0, 1, 2, HYPER}}, 45, Every('M', 310, 481, 20, 20, 1, 12),
       1.0f, 1.0f, 1.5f},
      // Scheme B: HYPER held, the second button pressed.
      {"ice special B", 1, 400, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WB}}, 85, Every('M', 100, 479, 12, 48, 3), 1.0f, 1.0f,
       0.0f},
      {"special2 B", 1, 400, 1, {{0, 0, 3, HYPER}, {0, 1, 2, DASH}}, 55, Every('M', 400, 477, 20, 20, 1, 6), 1.0f,
       1.0f, 0.0f},
      {"icicle special B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, SP}}, 65, IcicleSpecialWants(), 1.0f, 1.0f, 0.0f},
      {"laser B", 1, 400, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WA}}, 65, LaserWants(), 1.0f, 1.0f, 0.0f},
      {"hyper B", 1, 400, 3, {{0, 0, 3, HYPER}, {0, 1, 2, GUARD}}, 105, HyperWants(), 1.0f, 1.0f,
       0.0f},
  };
}

TEST_F(TavielBattleTest, ScriptedMovesCreateAndSpendAsTheirTablesSay) {
  for (const MoveCase& c : WithSchemeB(SchemeACases())) {
    SCOPED_TRACE(std::string(c.name) + (c.scheme == 0 ? " (A)" : " (B)"));
    RunMove(c, "BLMFAE");
    Finish();
  }
}

int CountCommonEffects(int code) {
  int n = 0;
  for (const EffectData& e : EffectList) n += e.kind == CHARA_NONE && e.code == code ? 1 : 0;
  return n;
}

// The hand-over keeps the clock; the charge's first shard is refused without
// its 0.15; a WB let go stops the ice stream at once; the laser special
// alone shows no start effect; a crystal stands 50 from her.
TEST_F(TavielBattleTest, HandOverRefusalStreamStopStartEffectAndCrystalDistance) {
  {
    SCOPED_TRACE("tap");
    Begin(0, 400, 0);
    Keys(0, 3, WA);
    const auto trace = Run(20);
    int first = -1;
    for (size_t i = 0; i < trace.size(); ++i) {
      if (trace[i].first == TAVIEL_SHOT_TAP) {
        first = static_cast<int>(i);
        break;
      }
    }
    ASSERT_GE(first, 1);
    EXPECT_EQ(trace[static_cast<size_t>(first - 1)].first, TAVIEL_SHOT_CHARGE);
    EXPECT_EQ(trace[static_cast<size_t>(first)].second, trace[static_cast<size_t>(first - 1)].second + 1);
    EXPECT_LE(trace[static_cast<size_t>(first)].second, 13);
    Finish();
  }
  {
    SCOPED_TRACE("refused shard");
    Begin(0, 400, 0);
    P().energyA = 0.1f;
    Keys(0, 30, WA);
    const auto trace = Run(17);
    EXPECT_EQ(trace.back().first, TAVIEL_SHOT_CHARGE);
    EXPECT_TRUE(SpawnsOf("M").empty());
    Finish();
  }
  {
    SCOPED_TRACE("ice stopped");
    Begin(0, 400, 0);
    Keys(0, 8, WB);
    const auto trace = Run(85);
    // The frame jumps from 13 to 60 in the same update; the move ends after 80.
    bool jumped = false, ended = false;
    for (size_t i = 1; i < trace.size(); ++i) {
      const bool wasIce = trace[i - 1].first == TAVIEL_ICE;
      if (wasIce && trace[i].first == TAVIEL_ICE && trace[i].second - trace[i - 1].second > 1) {
        jumped = trace[i - 1].second == 13 && trace[i].second == 61;
      }
      if (wasIce && trace[i].first == ACTION_NEUTRAL) ended = trace[i - 1].second == 81;
    }
    EXPECT_TRUE(jumped) << ::testing::PrintToString(trace);
    EXPECT_TRUE(ended) << ::testing::PrintToString(trace);
    Finish();
  }
  {
    SCOPED_TRACE("start effects");
    Begin(0, 400, 1);
    Keys(0, 1, HYPER);
    Run(2);
    EXPECT_EQ(P().action, TAVIEL_LASER);
    EXPECT_EQ(CountCommonEffects(250), 0);
    Finish();
    Begin(0, 400, 1);
    Keys(0, 3, WB);
    Keys(1, 2, HYPER);
    Run(3);
    EXPECT_EQ(P().action, TAVIEL_ICE_SPECIAL);
    EXPECT_EQ(CountCommonEffects(250), 1);
    Finish();
  }
  {
    SCOPED_TRACE("crystal");
    Begin(0, 400, 0);
    Keys(0, 3, SP);
    Keys(1, 2, WB);
    Run(12);
    ASSERT_EQ(EnemyList.size(), 1u);
    const EnemyData& c = EnemyList[0];
    EXPECT_EQ(c.kind, CHARA_TAVIEL);
    EXPECT_NEAR(GetDistance(c.pos, P().pos), 50.0f, 0.01f);
    Finish();
  }
}

// ---------------------------------------------------------------- computer opponents

class TavielCpuRuleTest : public CharaCpuRuleTest {
 protected:
  TavielCpuRuleTest() : CharaCpuRuleTest(CHARA_TAVIEL, &TavielCpuInput, &TavielCpuInputEasy, 1, 450.0f) {}
  void SetUp() override {
    CharaCpuRuleTest::SetUp();
    FillActionCosts();  // the rules read Ice's and the crystal's energy B costs
  }
};

TEST_F(TavielCpuRuleTest, StartsCirclingTheArenaAndSwitchesOnlyByTheRoll) {
  P().cpuMode = 0;
  (void)Key(false, 1001);
  EXPECT_EQ(P().cpuMode, 1);
  int switches = 0;
  for (int t = 1000; t < 9000; ++t) {
    const int before = P().cpuMode;
    (void)Key(false, t, static_cast<uint32_t>(t));
    if (P().cpuMode != before) {
      EXPECT_EQ(t % 400, 399) << t;
      ++switches;
    }
  }
  EXPECT_GT(switches, 0);
}

TEST_F(TavielCpuRuleTest, LowEnergyANeverPressesWaAndFarNeverSp) {
  P().energyA = 0.3f;
  O().pos[0] = 450.0f;
  for (int t = 1000; t < 3000; ++t) {
    for (bool easy : {false, true}) {
      const ButtonWord k = Key(easy, t, static_cast<uint32_t>(t));
      EXPECT_EQ(k & WA, 0) << t;
      EXPECT_EQ(k & SP, 0) << t;
    }
  }
}

TEST_F(TavielCpuRuleTest, IceStreamHeldWhileTheOpponentIsOpen) {
  P().action = TAVIEL_ICE;
  P().energyB = 0.5f;
  for (int f : {5, 30, 59}) {
    P().actionFrame = f;
    EXPECT_EQ(Key(false, 1001), WB) << f;
    EXPECT_EQ(Key(true, 1001), WB) << f;
  }
  P().actionFrame = 60;
  int other = 0;
  for (uint32_t seed = 0; seed < 20; ++seed) other += Key(false, 1001, seed) != WB ? 1 : 0;
  EXPECT_GT(other, 0);
  P().actionFrame = 30;
  P().energyB = 0.1f;  // not above Ice's cost
  other = 0;
  for (uint32_t seed = 0; seed < 20; ++seed) other += Key(false, 1001, seed) != WB ? 1 : 0;
  EXPECT_GT(other, 0);
}

// Near a knocked opponent: the icicle; strictly nearer than 200 only.
TEST_F(TavielCpuRuleTest, IcicleNearAKnockedOpponent) {
  O().action = ACTION_KNOCKBACK;
  O().pos[0] = 199.0f;
  for (uint32_t seed = 0; seed < 20; ++seed) {
    EXPECT_EQ(Key(false, 1002, seed), SP | WA) << seed;
    EXPECT_EQ(Key(true, 1002, seed), SP | WA) << seed;
  }
  O().pos[0] = 200.0f;
  int other = 0;
  for (uint32_t seed = 0; seed < 20; ++seed) other += Key(false, 1002, seed) != (SP | WA) ? 1 : 0;
  EXPECT_GT(other, 0);
}

// In mode 1 now and then a special: Special2 near the arena centre, IceSpecial
// farther out; the hyper only at level 2.
TEST_F(TavielCpuRuleTest, SpecialsByRadiusAndTheHyperAtLevelTwo) {
  struct Case {
    float x;
    ButtonWord key;
  };
  for (const Case& c : {Case{0.0f, DASH | HYPER}, Case{350.0f, WB | HYPER}}) {
    P().pos[0] = c.x;
    O().pos[0] = c.x + 450.0f;
    int hits = 0, others = 0;
    for (uint32_t seed = 0; seed < 40; ++seed) {
      P().cpuMode = 1;
      (void)Key(false, 1070, seed);                 // a fresh random word (no HYPER in it)
      const ButtonWord k = Key(false, 1079, seed);  // 1079 mod 80 = 39
      if ((k & HYPER) == 0) continue;
      (k == c.key ? hits : others) += 1;
    }
    EXPECT_GT(hits, 0) << c.x;
    EXPECT_EQ(others, 0) << c.x;
  }
  P().pos[0] = 0.0f;
  O().pos[0] = 150.0f;
  O().action = ACTION_KNOCKBACK;
  P().hyper = 3.0f;
  for (int level : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    MatchSetup.difficulty = level;
    int hypers = 0;
    for (int t = 1001; t < 1400; ++t) hypers += Key(false, t, static_cast<uint32_t>(t)) == (SP | WB | HYPER) ? 1 : 0;
    if (level == DIFFICULTY_HARD) {
      EXPECT_GT(hypers, 0);
    } else {
      EXPECT_EQ(hypers, 0);
    }
  }
}

class TavielCpuBattleTest : public TavielBattleTest,
                            public ::testing::WithParamInterface<std::pair<CharaId, int>> {};

TEST_P(TavielCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  ExpectCpuBattleRepeatsAndReplays(GetParam().first, GetParam().second, "BLMFA");
}

INSTANTIATE_TEST_SUITE_P(Levels, TavielCpuBattleTest,
                         ::testing::Values(std::make_pair(CHARA_PELLA, 0), std::make_pair(CHARA_PELLA, 1),
                                           std::make_pair(CHARA_PELLA, 2), std::make_pair(CHARA_TAVIEL, 0),
                                           std::make_pair(CHARA_TAVIEL, 1), std::make_pair(CHARA_TAVIEL, 2)));

// Two hard computer TAVIELs: no battle list outgrows what the battle start
// reserved, and no frame allocates.
TEST_F(TavielBattleTest, AWholeBattleOfTwoTavielsStaysInsideTheReservedLists) {
  ExpectMirrorBattleStaysInsideTheReservedLists();
}

TEST_F(TavielBattleTest, BattleFramesDoNotAllocate) { ExpectBattleFramesDoNotAllocate(CHARA_TAVIEL); }

TEST_F(TavielBattleTest, RecordedBattlePlaysBackThroughTr2Replay) {
  ExpectRecordedBattlePlaysBackThroughTr2(CHARA_PELLA, DIFFICULTY_NORMAL);
}

}  // namespace
