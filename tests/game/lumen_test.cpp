// LUMEN: her sprite sets against the generated packs, her draw handlers'
// layers, scripted battles in both control schemes that run every move,
// chain, special and the hyper (spawns, frames and energies checked against
// the move tables), and her computer opponents playing whole battles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/lumen.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/registry.h"
#include "game/shell/replay.h"
#include "game/shell/tables.h"
#include "game/weapons/flash.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"

namespace {

// ---------------------------------------------------------------- sprite sets

// Her sets as the loader table lists them, in load order.
const std::vector<CharaSetRow>& ExpectedSets() {
  static const std::vector<CharaSetRow> rows = {
      {296, CharaSetKeys("lm_std", 3), 96},    {301, CharaSetKeys("lm_fwd", 3), 96},
      {302, CharaSetKeys("lm_bck", 3), 96},    {298, CharaSetKeys("lm_los", 6), 96},
      {300, CharaSetKeys("lm_sld", 6), 96},    {297, CharaSetKeys("lm_dsh", 9), 96},
      {303, CharaSetKeys("lm_rng", 2), 512},   {305, {"lm_system"}, 512},
      {306, CharaSetKeys("lm_rfl", 6), 96},    {313, CharaSetKeys("lm_swdA", 6), 96},
      {314, CharaSetKeys("lm_swdB", 5), 96},   {315, CharaSetKeys("lm_swdC", 6), 96},
      {320, CharaSetKeys("lm_swdD", 6), 96},   {321, {"lm_slash"}, 96},
      {324, {"lm_Bfire", "lm_BfireB"}, 48},    {325, CharaSetKeys("lm_msl", 5), 64},
      {326, CharaSetKeys("lm_artl", 3), 64},   {327, CharaSetKeys("lm_moon", 2), 64},
      {328, CharaSetKeys("lm_blade", 4), 64},  {329, CharaSetKeys("lm_lsr", 2), 256},
      {330, CharaSetKeys("lm_rflC", 4), 256},  {331, CharaSetKeys("lm_swdAS", 2), 192},
      {332, CharaSetKeys("lm_swdBS", 2), 192}, {333, CharaSetKeys("lm_swdCS", 2), 192},
      {334, CharaSetKeys("lm_swdDS", 2), 192}, {335, CharaSetKeys("lm_swdAB", 2), 96},
      {336, CharaSetKeys("lm_swdBB", 2), 192}, {337, CharaSetKeys("lm_swdCB", 2), 192},
      {338, CharaSetKeys("lm_swdDB", 2), 192},
  };
  return rows;
}

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = LumenSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

int FramesOf(ActionCode code) { return CharaRowFrames(ExpectedSets(), code); }

TEST(LumenLoader, AsksForExactlyHerSetsInOrder) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kLumenPackA, kLumenPackB), "mdl\\charaLumenA.dat");
  EXPECT_STREQ(CharaPackFor(1, kLumenPackA, kLumenPackB), "mdl\\charaLumenB.dat");
}

TEST(LumenLoader, EveryFrameIsInBothGeneratedPacks) {
  if (!ExpectPacksHoldRows(LoaderSets(), "/mdl/charaLumenA.dat", "/mdl/charaLumenB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw layers

class LumenDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { p = PlayerData{}; }
  std::vector<CharaLayer> Layers(ActionCode handler) {
    CharaLayer l[kCharaMaxLayers];
    const size_t n = LumenDrawLayers(handler, &p, l);
    return std::vector<CharaLayer>(l, l + n);
  }
  std::vector<ActionCode> Sets(ActionCode handler) {
    std::vector<ActionCode> out;
    for (const CharaLayer& l : Layers(handler)) out.push_back(l.set);
    return out;
  }
  PlayerData p;
};

const ActionCode kHandlers[] = {296, 297, 298, 299, 300, 306, 307, 308, 309, 310, 311,
                                312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 323};

TEST_F(LumenDrawTest, EveryHandlerDrawsInsideItsSetsAndResetsTheColour) {
  const float facings[] = {0.3f, 2.5f, -2.0f};
  for (ActionCode h : kHandlers) {
    for (int f = 0; f <= 300; ++f) {
      for (int variant = 0; variant < 12; ++variant) {
        p = PlayerData{};
        p.actionFrame = f;
        p.facing = facings[variant % 3];
        p.opponentOnRight = static_cast<uint8_t>(variant / 3 % 2);
        GameFrame = f + variant / 6;
        if (variant % 4 == 1) p.buttons.left = BUTTON_STATE_HELD;
        if (variant % 4 == 2) p.buttons.up = BUTTON_STATE_HELD;
        for (const CharaLayer& l : Layers(h)) {
          const int frames = FramesOf(l.set);
          ASSERT_GT(frames, 0) << "handler " << h << " set " << l.set;
          ASSERT_GE(l.index, 0) << "handler " << h << " frame " << f;
          ASSERT_LT(l.index, frames) << "handler " << h << " set " << l.set << " frame " << f;
          EXPECT_EQ(l.orientation, h == LUMEN_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING) << h;
          EXPECT_TRUE(l.resetColour) << h;
        }
      }
    }
  }
}

// (handler, frame) -> the body set and frame.
struct BodyCase {
  ActionCode handler;
  int frame;
  ActionCode set;
  int index;
  bool trail;
};

TEST_F(LumenDrawTest, BodySetAndFramePerMove) {
  const BodyCase cases[] = {
      {296, 10, 296, 2, true},  {299, 40, 298, 0, false}, {300, 40, 300, 5, false}, {311, 9, 300, 2, false},
      {312, 30, 300, 5, false}, {306, 14, 306, 0, false}, {306, 15, 306, 1, false}, {306, 40, 306, 4, false},
      {307, 99, 306, 0, false}, {307, 100, 306, 1, false}, {308, 4, 306, 0, false}, {308, 8, 306, 2, false},
      {309, 4, 306, 0, false},  {309, 7, 306, 1, false},  {309, 11, 306, 0, false}, {309, 16, 306, 2, false},
      {309, 18, 306, 0, false}, {309, 23, 306, 2, false}, {309, 40, 306, 4, false}, {310, 59, 306, 0, false},
      {310, 60, 306, 4, false}, {323, 79, 306, 0, false}, {323, 80, 306, 1, false}, {323, 95, 306, 4, false},
      {313, 5, 313, 0, false},  {313, 6, 313, 1, false},  {313, 30, 313, 5, false}, {314, 30, 314, 4, false},
      {321, 11, 315, 0, true},  {321, 12, 315, 1, true},  {320, 9, 320, 0, true},   {320, 12, 320, 1, true},
      {320, 13, 320, 2, true},  {320, 16, 320, 3, true},  {320, 22, 320, 5, true},  {320, 25, 320, 3, true},
  };
  for (const BodyCase& c : cases) {
    p.actionFrame = c.frame;
    bool found = false;
    for (const CharaLayer& l : Layers(c.handler)) {
      if (l.set != c.set) continue;
      found = true;
      EXPECT_EQ(l.index, c.index) << c.handler << " @" << c.frame;
      EXPECT_EQ(l.trail, c.trail) << c.handler << " @" << c.frame;
    }
    EXPECT_TRUE(found) << c.handler << " @" << c.frame;
  }
}

TEST_F(LumenDrawTest, SwordLayersBladeBodyTrailBlade) {
  // SwordA before its first swing: the body alone.
  p.actionFrame = 3;
  EXPECT_EQ(Sets(LUMEN_SWORD_A), (std::vector<ActionCode>{LUMEN_SWORD_A}));
  // Body frame 1: blade, body, trail frame 0 between blend calls, blade again.
  p.actionFrame = 6;
  auto l = Layers(LUMEN_SWORD_A);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(Sets(LUMEN_SWORD_A), (std::vector<ActionCode>{LUMEN_BLADE_A, LUMEN_SWORD_A, LUMEN_TRAIL_A, LUMEN_BLADE_A}));
  EXPECT_EQ(l[0].index, 1);
  EXPECT_EQ(l[2].index, 0);
  EXPECT_TRUE(l[2].blendWrap);
  EXPECT_FALSE(l[1].blendWrap);
  // Body frame 3: trail frame 1 for the sword, none for the moon.
  p.actionFrame = 12;
  EXPECT_EQ(Layers(LUMEN_SWORD_A)[2].index, 1);
  EXPECT_EQ(Sets(LUMEN_MOON_A), (std::vector<ActionCode>{LUMEN_BLADE_A, LUMEN_SWORD_A, LUMEN_BLADE_A}));
  // SwordB: blade frame 0 before the first swing, behind nothing: body, blade.
  p.actionFrame = 2;
  l = Layers(LUMEN_SWORD_B);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1].set, LUMEN_BLADE_B);
  EXPECT_EQ(l[1].index, 0);
  p.actionFrame = 9;
  EXPECT_EQ(Sets(LUMEN_MOON_B), (std::vector<ActionCode>{LUMEN_SWORD_B, LUMEN_TRAIL_B, LUMEN_BLADE_B}));
  EXPECT_EQ(Layers(LUMEN_MOON_B)[2].index, 1);
  // Slash and SwordD use the C and D sets and leave afterimages.
  p.actionFrame = 13;
  EXPECT_EQ(Sets(LUMEN_SLASH), (std::vector<ActionCode>{LUMEN_BLADE_C, LUMEN_SWORD_C, LUMEN_TRAIL_C, LUMEN_BLADE_C}));
  EXPECT_EQ(Sets(LUMEN_SWORD_D), (std::vector<ActionCode>{LUMEN_BLADE_D, LUMEN_SWORD_D, LUMEN_TRAIL_D, LUMEN_BLADE_D}));
}

TEST_F(LumenDrawTest, KnockOutFlickersAndVanishesAtFrame100) {
  p.actionFrame = 4;
  GameFrame = 10;
  EXPECT_EQ(Layers(LUMEN_LOSE)[0].index, 4);
  GameFrame = 11;
  EXPECT_EQ(Layers(LUMEN_LOSE)[0].index, 1);
  p.actionFrame = 100;
  EXPECT_TRUE(Layers(LUMEN_LOSE).empty());
  p.opponentOnRight = 1;
  p.facing = 3.0f;  // dash away: 6 + Cycle(f / 3)
  p.actionFrame = 9;
  EXPECT_EQ(Layers(LUMEN_DASH)[0].index, 7);
  p.facing = 0.2f;  // toward: (f / 2) mod 6
  p.actionFrame = 13;
  EXPECT_EQ(Layers(LUMEN_DASH)[0].index, 0);
}

// ---------------------------------------------------------------- scripted battles

std::vector<Want> Pairs(int from, int to, int step) {  // the charged volley: a rocket and its glint
  std::vector<Want> out;
  for (int f = from; f <= to; f += step) {
    out.push_back({'M', 200, 312, f});
    out.push_back({'E', 100, 312, f});
  }
  return out;
}
const std::vector<Want> kHyperSpawns = {
    {'A', 100, 323, 10}, {'A', 100, 323, 10}, {'A', 100, 323, 10}, {'A', 100, 323, 10}, {'L', 200, 323, 10}};

std::vector<MoveCase> Cases() {
  return WithSchemeB({
      // WA let go by frame 9: the hand-over to Rifle fires one bolt on frame 12.
      {"rifle tap", 0, 300, 0, {{0, 0, 9, WA}}, 40, {{'B', 100, 306, 12}}, 0.75f, 1.0f, 0.04f},
      // Held past frame 10: no hand-over; the release is seen on frame 15.
      {"rifle late release", 0, 300, 0, {{0, 0, 11, WA}}, 40, {{'B', 100, 307, 15}}, 0.75f, 1.0f, 0.04f},
      // Released on frame 35: the charged shot, free of energy.
      {"charged shot", 0, 300, 0, {{0, 0, 35, WA}}, 60, {{'B', 200, 307, 35}}, 1.0f, 1.0f, 0.1f},
      // DASH held, WA pressed in the dash: three bolts on frames 5, 12, 19.
      {"dash rifle", 0, 300, 0, {{0, 0, 30, DASH}, {0, 3, 4, WA}}, 50,
       {{'B', 150, 309, 5}, {'B', 150, 309, 12}, {'B', 150, 309, 19}}, 0.55f, 1.0f, 0.06f},
      // DASH released on the frame WA is pressed still counts.
      {"dash rifle on release", 0, 300, 0, {{0, 0, 3, DASH}, {0, 3, 4, WA}}, 50,
       {{'B', 150, 309, 5}, {'B', 150, 309, 12}, {'B', 150, 309, 19}}, 0.55f, 1.0f, 0.06f},
      // WB let go by frame 9: four rockets, each side of the aim in turn.
      {"missile tap", 0, 300, 0, {{0, 0, 9, WB}}, 50, Every('M', 100, 311, 15, 24, 3), 1.0f, 0.7f, 0.08f},
      // WB held: seven zigzag rockets from random points, each with a glint.
      {"missile charge", 0, 300, 0, {{0, 0, 40, WB}}, 50, Pairs(12, 30, 3), 1.0f, 0.3f, 0.105f},
      // SP + WA within 300: the sword; at exactly 300: the moon.
      {"sword A", 0, 299.9f, 0, {{0, 0, 3, SP}, {0, 0, 1, WA}}, 50, {{'F', 100, 313, 10}}, 1.0f, 1.0f, 0.05f},
      {"moon A at 300", 0, 300, 0, {{0, 0, 3, SP}, {0, 0, 1, WA}}, 50, {{'B', 300, 316, 8}}, 0.75f, 1.0f, 0.025f},
      // The moon chain pays each next stage as it starts it; MoonB steps along UP.
      {"moon chain", 0, 400, 0, {{0, 0, 3, SP}, {0, 0, 1, WA}, {0, 12, 13, WA}, {0, 24, 25, WA | UP}}, 60,
       {{'B', 300, 316, 8}, {'B', 300, 317, 8}, {'B', 300, 318, 6}}, 0.25f, 1.0f, 0.075f},
      // SP + WB: five lunging slashes, no energy.
      {"sword D", 0, 300, 0, {{0, 0, 3, SP}, {0, 0, 1, WB}}, 60, Every('F', 130, 320, 12, 24, 3), 1.0f, 1.0f,
       0.0f},
      // Close in: SwordA -> SwordB -> SwordC, each chained on a connected strike.
      {"sword chain", 0, 90, 0, {{0, 0, 40, SP}, {0, 0, 1, WA}, {0, 12, 13, WA}, {0, 24, 25, WA}}, 60,
       {{'F', 100, 313, 10}, {'F', 110, 314, 10}, {'F', 120, 315, 8}}, 1.0f, 1.0f, 0.1f},
      // SwordB -> RifleC on WA alone: the charged shot costs 0.4.
      {"sword chain rifle", 0, 90, 0, {{0, 0, 20, SP}, {0, 0, 1, WA}, {0, 12, 13, WA}, {0, 24, 25, WA}}, 60,
       {{'F', 100, 313, 10}, {'F', 110, 314, 10}, {'B', 200, 308, 5}}, 0.6f, 1.0f, 0.175f},
      {"laser A", 0, 300, 1, {{0, 0, 1, HYPER}}, 90, {{'L', 100, 310, 10}}, 1.0f, 1.0f, 0.0f},
      {"moon special A", 0, 300, 1, {{0, 0, 3, WB}, {0, 1, 2, HYPER}}, 80, {{'B', 350, 319, 10}}, 1.0f, 1.0f, 0.0f},
      {"slash A", 0, 300, 1, {{0, 0, 3, SP}, {0, 1, 2, HYPER}}, 80, {{'F', 150, 321, 15}}, 1.0f, 1.0f, 0.0f},
      {"hyper A", 0, 300, 3, {{0, 0, 3, SP | WB}, {0, 1, 2, HYPER}}, 110, kHyperSpawns, 1.0f, 1.0f, 0.0f},
      // 2.5 gauge: the hyper line cannot pay, the slash special starts instead.
      {"hyper short A", 0, 300, 2.5f, {{0, 0, 3, SP | WB}, {0, 1, 2, HYPER}}, 80, {{'F', 150, 321, 15}}, 1.0f, 1.0f,
       1.5f},
      {"laser B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WA}}, 90, {{'L', 100, 310, 10}}, 1.0f, 1.0f, 0.0f},
      {"moon special B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WB}}, 80, {{'B', 350, 319, 10}}, 1.0f, 1.0f, 0.0f},
      {"slash B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, SP}}, 80, {{'F', 150, 321, 15}}, 1.0f, 1.0f, 0.0f},
      {"hyper B", 1, 300, 3, {{0, 0, 3, HYPER}, {0, 1, 2, GUARD}}, 110, kHyperSpawns, 1.0f, 1.0f, 0.0f},
  });
}

class LumenBattleTest : public CharaBattleTest {
 protected:
  LumenBattleTest() : CharaBattleTest(CHARA_LUMEN, LUMEN_STD, 28) {}
};

// The table's rows run as cases of one test (each its own short battle).
class LumenMoveTest : public LumenBattleTest, public ::testing::WithParamInterface<MoveCase> {};

// Every spawn of her moves is compared, her own effects too.
TEST_P(LumenMoveTest, ScriptedMoveStartsSpendsAndSpawnsAsTheTablesSay) { RunMove(GetParam(), "BLMFEA"); }

INSTANTIATE_TEST_SUITE_P(Moves, LumenMoveTest, ::testing::ValuesIn(Cases()), MoveCaseName);

TEST_F(LumenBattleTest, HyperPlacesFourSatellitesAroundHer) {
  Begin(0, 300, 3);
  Keys(0, 3, SP | WB);
  Keys(1, 2, HYPER);
  Run(12);  // the hyper's frame 10 has run
  std::vector<const EnemyData*> sats;
  for (const EnemyData& e : EnemyList) {
    if (e.kind == CHARA_LUMEN) sats.push_back(&e);
  }
  ASSERT_EQ(sats.size(), 4u);
  const float orbit[4] = {-1.2f, -0.6f, 0.6f, 1.2f};
  for (size_t i = 0; i < 4; ++i) {
    const float a = orbit[i];
    // Facing the opponent straight to the right: offsets (50 cos a, 100 sin a).
    EXPECT_NEAR(sats[i]->pos[0] - P().pos[0], 50.0f * std::cos(a), 0.05f) << i;
    EXPECT_NEAR(sats[i]->pos[1] - P().pos[1], 100.0f * std::sin(a), 0.05f) << i;
    EXPECT_NEAR(sats[i]->speed, a, 1e-6f);
    EXPECT_NEAR(sats[i]->angle, P().facing + a / 2.0f, 1e-5f);
  }
}

// The tap volley's rockets, as they are created: their angle from her aim.
std::vector<float> g_rocketTurns;
MissileCreateFn g_missileCreate;
int NoteRocket(int code, const float pos[3], float angle, int key, int age, int side, int slot) {
  if (side == 1 && code == 100) {
    float turn = angle - PlayerList[0].facing;
    WrapAngle(turn);
    g_rocketTurns.push_back(turn);
  }
  return g_missileCreate(code, pos, angle, key, age, side, slot);
}

// Her missile slot notes the rockets while this lives.
struct RocketWatch {
  RocketWatch() {
    g_rocketTurns.clear();
    g_missileCreate = MissileCreateTable[CHARA_LUMEN];
    MissileCreateTable[CHARA_LUMEN] = &NoteRocket;
  }
  ~RocketWatch() { MissileCreateTable[CHARA_LUMEN] = g_missileCreate; }
  RocketWatch(const RocketWatch&) = delete;
  RocketWatch& operator=(const RocketWatch&) = delete;
};

TEST_F(LumenBattleTest, TapVolleyTurnsItsRocketsToEachSideOfTheAimInTurn) {
  const RocketWatch watch;
  Begin(0, 300, 0);
  Keys(0, 9, WB);
  Run(50);
  // Frames 15 and 21 turn to the positive side (f / 3 odd), 18 and 24 to the negative, 0.6 to 1.2 each.
  ASSERT_EQ(g_rocketTurns.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    EXPECT_GE(side * g_rocketTurns[i], 0.6f) << i;
    EXPECT_LE(side * g_rocketTurns[i], 1.2f) << i;
  }
}

TEST_F(LumenBattleTest, ChargeLoopsFrom40To30AndFiresWhenReleased) {
  Begin(0, 300, 0);
  Keys(0, 200, WA);
  auto trace = Run(80);
  EXPECT_EQ(trace[40], std::make_pair(307, 31));
  EXPECT_EQ(trace[70], std::make_pair(307, 31));
  EXPECT_TRUE(g_spawns.empty());
  Finish();
  // Released between frames 25 and 29: nothing until frame 30, then the charged shot.
  Begin(0, 300, 0);
  Keys(0, 27, WA);
  Run(40);
  ASSERT_EQ(g_spawns.size(), 1u);
  EXPECT_EQ(g_spawns[0].code, 200);
  EXPECT_EQ(g_spawns[0].frame, 30);
}

TEST_F(LumenBattleTest, MoonChainWithoutEnergyRunsToItsEnd) {
  Begin(0, 400, 0);
  Keys(0, 3, SP);
  Keys(0, 1, WA);
  Keys(12, 13, WA);
  Run(2);
  P().energyA = 0.26f;  // pays MoonA's 0.25, not MoonB's
  const auto trace = Run(50);
  ASSERT_EQ(g_spawns.size(), 1u);
  EXPECT_EQ(trace[12].first, 316);
  EXPECT_EQ(trace[38].first, 316);
  EXPECT_EQ(trace[40].first, 0);
}

TEST_F(LumenBattleTest, DashCancelOnlyFromTheMovesFrame) {
  Begin(0, 300, 0);
  Keys(0, 9, WB);  // missile tap: cancel from 30
  Keys(29, 30, DASH);
  auto trace = Run(31);
  EXPECT_EQ(trace[29].first, 311);
  Finish();
  Begin(0, 300, 0);
  Keys(0, 9, WB);
  Keys(30, 31, DASH);
  trace = Run(32);
  EXPECT_EQ(trace[30].first, ACTION_DASH);
}

// ---------------------------------------------------------------- computer opponent

struct CpuCase {
  CharaId opponent;
  int difficulty;
};

void PrintTo(const CpuCase& c, std::ostream* os) { *os << "LUMEN vs " << CharaNames[c.opponent] << " level " << c.difficulty; }

class LumenCpuBattleTest : public LumenBattleTest, public ::testing::WithParamInterface<CpuCase> {};

TEST_P(LumenCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  ExpectCpuBattleRepeatsAndReplays(GetParam().opponent, GetParam().difficulty, "BLMFEA");
}

INSTANTIATE_TEST_SUITE_P(Battles, LumenCpuBattleTest,
                         ::testing::Values(CpuCase{CHARA_PELLA, 0}, CpuCase{CHARA_PELLA, 1}, CpuCase{CHARA_PELLA, 2},
                                           CpuCase{CHARA_LUMEN, 0}, CpuCase{CHARA_LUMEN, 1},
                                           CpuCase{CHARA_LUMEN, 2}));

}  // namespace
