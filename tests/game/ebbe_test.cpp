// EBBE: her sprite sets against the generated pack, her draw handlers'
// poses, one table of scripted moves in both control schemes (the action each
// starts, the shots and actors it makes on their frames, the stock it spends,
// its cancel and its end), the scheme-B selector, her computer opponent, and
// whole computer battles that end, stay inside their lists, do not allocate
// and replay the same, also through `tr2 --replay`.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/ebbe.h"
#include "game/shell/registry.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"
#include "game/weapons/beam.h"
#include "support/alloc_count.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"
#include "support/spawn_log.h"

namespace {

// ---------------------------------------------------------------- sprite sets

std::vector<std::string> Keys(const char* stem, int frames) { return CharaSetKeys(stem, frames); }

const std::vector<CharaSetRow>& ExpectedSets() {
  static const std::vector<CharaSetRow> rows = {
      {538, Keys("ebB_std", 3), 96},      {543, Keys("ebB_fwd", 3), 96},    {544, Keys("ebB_bck", 3), 96},
      {540, Keys("ebB_los", 6), 96},      {542, Keys("ebB_sld", 5), 96},    {539, Keys("ebB_dsh", 9), 96},
      {545, Keys("ebB_rng", 2), 512},     {547, {"ebB_system"}, 512},       {551, Keys("ebB_Rpch", 4), 192},
      {550, Keys("ebB_Rhmmr", 4), 256},   {553, Keys("ebB_Rsld", 18), 128}, {558, {"ebB_laser"}, 256},
      {559, Keys("ebB_smk", 4), 128},
  };
  return rows;
}

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = EbbeSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

TEST(EbbeLoader, AsksForExactlyHerSetsInOrderFromHerPackOfEachColour) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(kEbbePack, "mdl\\charaAdd.dat");
  EXPECT_STREQ(kEbbePackB, "mdl\\charaAddB.dat");
  // The shield plate's frames from 10 on drop the 0 of the key.
  const std::vector<std::string>& plate = ExpectedSets()[10].keys;
  EXPECT_EQ(plate[9], "ebB_Rsld09");
  EXPECT_EQ(plate[10], "ebB_Rsld10");
  EXPECT_EQ(plate[17], "ebB_Rsld17");
}

TEST(EbbeLoader, EveryFrameIsInTheGeneratedPack) {
  if (!ExpectPacksHoldRows(LoaderSets(), "/mdl/charaAdd.dat", "/mdl/charaAddB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw poses

bool PoseOf(ActionCode handler, const PlayerData& p, CharaLayer* out) {
  return CharaSingleLayer(&EbbeDrawLayers, handler, p, out);
}

constexpr ActionCode kHandlers[] = {538, 539, 540, 541, 542, 548, 549, 550, 551, 552, 553, 554, 556};

void CheckPoseInsideItsSet(const PlayerData& p, void* handlerPtr) {
  const ActionCode h = *static_cast<const ActionCode*>(handlerPtr);
  CharaLayer pose{};
  if (!PoseOf(h, p, &pose)) {
    ASSERT_EQ(h, EBBE_LOSE) << "only the knock-out pose vanishes";
    ASSERT_GE(p.actionFrame, 100);
    return;
  }
  const int frames = CharaRowFrames(ExpectedSets(), pose.set);
  ASSERT_GT(frames, 0) << "handler " << h << " set " << pose.set;
  ASSERT_GE(pose.index, 0) << "handler " << h << " frame " << p.actionFrame;
  ASSERT_LT(pose.index, frames) << "handler " << h << " set " << pose.set << " frame " << p.actionFrame;
  if (h == EBBE_DASH) {
    ASSERT_LT(pose.index, 6) << "the dash shows frames 0 to 5 only";
  }
  EXPECT_EQ(pose.orientation, h == EBBE_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING) << h;
  EXPECT_EQ(pose.trail, h == EBBE_STD || h == EBBE_DASH) << h;
}

TEST(EbbeDraw, EveryHandlerStaysInsideItsSetOverFrames0To300) {
  for (ActionCode h : kHandlers) ForEachCharaDrawState(&CheckPoseInsideItsSet, &h);
}

// (handler, frame) -> set and index, by her draw table.
TEST(EbbeDraw, SetAndIndexPerMove) {
  ExpectPoses(&EbbeDrawLayers,
                  {
                      {538, 0, 538, 0},  {538, 10, 538, 2}, {538, 15, 538, 1}, {541, 30, 540, 0}, {542, 0, 542, 0},
                      {542, 7, 542, 1},  {542, 16, 542, 4}, {542, 90, 542, 4}, {548, 12, 542, 3}, {550, 5, 542, 1},
                      {552, 79, 542, 4}, {556, 3, 542, 0},  {549, 8, 542, 2},  {554, 19, 542, 4},
                  });
}

TEST(EbbeDraw, DashByItsWay) {
  PlayerData p{};
  p.opponentOnRight = 1;
  p.facing = 0.2f;  // toward: Cycle(f / 3)
  p.actionFrame = 9;
  CharaLayer pose{};
  ASSERT_TRUE(PoseOf(EBBE_DASH, p, &pose));
  EXPECT_EQ(pose.index, 1);
  p.facing = 3.0f;  // away: 3 + Cycle(f / 3)
  p.actionFrame = 6;
  ASSERT_TRUE(PoseOf(EBBE_DASH, p, &pose));
  EXPECT_EQ(pose.index, 5);
}

// ---------------------------------------------------------------- scripted battles

class EbbeBattleTest : public CharaBattleTest {
 protected:
  EbbeBattleTest() : CharaBattleTest(CHARA_EBBE, EBBE_STD, 22) {}
  static MatchSetupData CpuSetup(CharaId opponent, int difficulty) {
    MatchSetupData m = LocalSetup();
    m.playType = PLAYTYPE_VS_CPU;
    m.controller[0] = m.controller[1] = CONTROLLER_CPU;
    m.chara[0] = CHARA_EBBE;
    m.chara[1] = opponent;
    m.colour[1] = 1;
    m.difficulty = difficulty;
    return m;
  }
};

// A move row: the move table's case, the action its keys start, the frame
// (from the start frame) on which that action starts, and its cancel and end.
struct EbbeMove {
  MoveCase move;
  ActionCode action;
  int startsAt;
  int cancelFrom, endAfter;
  // WithSchemeB reads these two.
  int scheme;
  std::vector<KeyScript::Span> keys;
};

EbbeMove Row(MoveCase c, ActionCode action, int startsAt, int cancelFrom, int endAfter) {
  return EbbeMove{c, action, startsAt, cancelFrom, endAfter, c.scheme, c.keys};
}

// Special4's nine volley punches: 170, 172, 171, 173, ... at 5, 10, ..., 45.
std::vector<Want> Volley() {
  std::vector<Want> out;
  const int variants[] = {170, 172, 171, 173};
  for (int k = 0; k < 9; ++k) out.push_back({'A', variants[k % 4], 552, 5 + 5 * k});
  return out;
}

std::vector<EbbeMove> Moves() {
  return {
      // WA: 26 shots, two a frame from 10 to 22.
      Row({"shot", 0, 300, 0, {{0, 0, 1, WA}}, 40, Every('B', 100, 548, 10, 22, 1, 2), 1.0f, 1.0f, 0.0f}, 548, 0,
          25, 35),
      // DASH held, WA pressed in the dash: nothing but its time.
      Row({"dash shot", 0, 300, 0, {{0, 0, 40, DASH}, {0, 3, 4, WA}}, 70, {}, 1.0f, 1.0f, 0.0f}, 556, 3, 40, 60),
      Row({"dash sub", 0, 300, 0, {{0, 0, 40, DASH}, {0, 3, 4, WB}}, 45, {}, 1.0f, 1.0f, 0.0f}, 549, 3, 25, 35),
      // WB: the two hammers together at 5.
      Row({"hammer", 0, 300, 0, {{0, 0, 1, WB}}, 40, {{'A', 100, 550, 5}, {'A', 110, 550, 5}}, 1.0f, 1.0f, 0.0f},
          550, 0, 25, 35),
      // SP held and WA: one punch on either side, at 5 and 10.
      Row({"punch", 0, 300, 0, {{0, 0, 3, SP}, {0, 1, 2, WA}}, 40, {{'A', 150, 551, 5}, {'A', 160, 551, 10}}, 1.0f,
           1.0f, 0.0f},
          551, 1, 25, 35),
      // SP held and HYPER: the volley; the finisher only when the point 100
      // short of the opponent is within 160.
      Row({"special4 near", 0, 150, 1, {{0, 0, 3, SP}, {0, 1, 2, HYPER}}, 90,
           Join({Volley(), {{'A', 180, 552, 50}}}), 1.0f, 1.0f, 0.0f},
          552, 1, 60, 80),
      Row({"special4 far", 0, 400, 1, {{0, 0, 3, SP}, {0, 1, 2, HYPER}}, 90, Volley(), 1.0f, 1.0f, 0.0f}, 552, 1, 60,
          80),
      // SP, WB and HYPER with three stocks: Special4 for one, no hyper.
      Row({"special4 not hyper", 0, 400, 3, {{0, 0, 3, SP | WB}, {0, 1, 2, HYPER}}, 90, Volley(), 1.0f, 1.0f, 2.0f},
          552, 1, 60, 80),
      // WB held and HYPER: six plates at 10, 14, ..., 30.
      Row({"shield", 0, 300, 1, {{0, 0, 3, WB}, {0, 1, 2, HYPER}}, 70, Every('A', 200, 553, 10, 30, 4), 1.0f, 1.0f,
           0.0f},
          553, 1, 40, 60),
      // WB and DASH held and HYPER: Special3Dash before RShield, only its start.
      Row({"special3 dash", 0, 300, 1, {{0, 0, 3, WB | DASH}, {0, 1, 2, HYPER}}, 70, {}, 1.0f, 1.0f, 0.0f}, 554, 1, 40,
          60),
      // Scheme B takes scheme A's commands, specials too.
      Row({"special4 B", 1, 400, 1, {{0, 0, 3, SP}, {0, 1, 2, HYPER}}, 90, Volley(), 1.0f, 1.0f, 0.0f}, 552, 1, 60,
          80),
      Row({"shield B", 1, 300, 1, {{0, 0, 3, WB}, {0, 1, 2, HYPER}}, 70, Every('A', 200, 553, 10, 30, 4), 1.0f, 1.0f,
           0.0f},
          553, 1, 40, 60),
  };
}

std::vector<EbbeMove> AllMoves() {
  std::vector<EbbeMove> rows = WithSchemeB(Moves());
  for (EbbeMove& r : rows) {
    r.move.scheme = r.scheme;
  }
  return rows;
}

TEST_F(EbbeBattleTest, ScriptedMovesStartCreateSpendCancelAndEndAsTheirTableSays) {
  for (const EbbeMove& r : AllMoves()) {
    const MoveCase& c = r.move;
    SCOPED_TRACE(std::string(c.name) + (c.scheme == 0 ? " (A)" : " (B)"));
    // Its spawns, its stock and its length.
    Begin(c.scheme, c.distance, c.hyper);
    for (const KeyScript::Span& s : c.keys) Keys(s.from, s.to, s.word);
    const auto trace = Run(c.frames);
    ExpectSpawns(c, SpawnsOf("BMFAE"));
    EXPECT_NEAR(P().hyper, c.hyperAfter, 1e-4f);
    int last = -1;
    for (const auto& [action, frame] : trace) {
      if (action == r.action) last = std::max(last, frame);
    }
    EXPECT_EQ(last, r.endAfter + 1) << "the move runs through its frame " << r.endAfter;
    EXPECT_EQ(trace.back().first, c.frames > r.startsAt + r.endAfter + 1 ? ACTION_NEUTRAL : r.action);
    Finish();

    // DASH pressed one frame before its cancel frame does nothing, on it starts a dash.
    for (int at : {r.cancelFrom - 1, r.cancelFrom}) {
      Begin(c.scheme, c.distance, c.hyper);
      for (const KeyScript::Span& s : c.keys) Keys(s.from, s.to, s.word & ~DASH);
      // Entered through DASH: held until the move starts, let go, pressed again.
      if ((c.keys.front().word & DASH) != 0) Keys(0, r.startsAt + 1, DASH);
      Keys(r.startsAt + at, r.startsAt + at + 1, DASH);
      const auto t = Run(r.startsAt + at + 1);
      const bool cancelled = at >= r.cancelFrom;
      EXPECT_EQ(t.back().first, cancelled ? ACTION_DASH : r.action) << "DASH at move frame " << at;
      Finish();
    }
  }
}

// The shots of a frame fly the same way (-pi, -pi/2, 0, pi/2 by the frame
// mod 4), each scattered within 200 of her on both axes.
TEST_F(EbbeBattleTest, ShotScattersTwoShotsAFrameAllFlyingOneWay) {
  Begin(0, 300, 0);
  Keys(0, 1, WA);
  for (int f = 0; f <= 22; ++f) {
    const size_t before = BeamList.size();
    Run(1);
    if (f < 10) continue;
    ASSERT_GE(BeamList.size(), before + 2) << f;
    const float angle = static_cast<float>((f % 4) - 2) * kHalfPi;
    for (size_t i = BeamList.size() - 2; i < BeamList.size(); ++i) {
      const BeamShot& b = BeamList[i];
      EXPECT_EQ(b.kind, CHARA_EBBE);
      EXPECT_FLOAT_EQ(b.moveAngle, angle) << f;
      // The shots do not move while they form: still where they were put.
      EXPECT_LE(GameAbs(b.pos[0] - P().pos[0]), 200.0f) << f;
      EXPECT_LE(GameAbs(b.pos[1] - P().pos[1]), 200.0f) << f;
    }
  }
  Finish();
}

// The punches stand 50 to either side of her, aimed from where they stand
// at the opponent; the hammers 120 to either side and 150 above, falling.
TEST_F(EbbeBattleTest, PunchesAimAtTheOpponentAndHammersStandAboveHer) {
  Begin(0, 300, 0);
  P().pos[1] -= 100.0f;  // the opponent up and to the right
  Keys(0, 3, SP);
  Keys(1, 2, WA);
  Run(7);  // frame 5 of the move
  ASSERT_EQ(EnemyList.size(), 1u);
  const EnemyData& punch = EnemyList[0];
  EXPECT_EQ(punch.type, 150);
  const float facing = P().facing;
  EXPECT_NEAR(punch.pos[0], P().pos[0] + 50.0f * GameCos(facing + kHalfPi), 0.5f);
  EXPECT_NEAR(punch.pos[1], P().pos[1] + 50.0f * GameSin(facing + kHalfPi), 0.5f);
  const float aim = GameAtan2(O().pos[1] - punch.pos[1], O().pos[0] - punch.pos[0]);
  EXPECT_NEAR(punch.angle, aim, 1e-3f);
  EXPECT_NEAR(punch.heading, aim, 1e-3f);
  Finish();

  Begin(0, 300, 0);
  Keys(0, 1, WB);
  Run(6);
  ASSERT_EQ(EnemyList.size(), 2u);
  EXPECT_FLOAT_EQ(EnemyList[0].pos[0], P().pos[0] + 120.0f);
  EXPECT_FLOAT_EQ(EnemyList[1].pos[0], P().pos[0] - 120.0f);
  EXPECT_FLOAT_EQ(EnemyList[0].pos[1], P().pos[1] + 150.0f);
  EXPECT_FLOAT_EQ(EnemyList[0].heading, -kHalfPi);
  Finish();
}

// Scheme B runs scheme A's selector: a fighter in knock-back recovers, one
// knocked out plays its knock-out, instead of freezing in them.
TEST_F(EbbeBattleTest, SchemeBFighterRecoversFromKnockBack) {
  Begin(1, 300, 0);
  PlayerStartKnockback(&P(), kPi, 10.0f);
  ASSERT_EQ(P().action, ACTION_KNOCKBACK);
  const float x = P().pos[0];
  const auto trace = Run(120);
  EXPECT_LT(P().pos[0], x - 20.0f) << "thrown back";
  EXPECT_EQ(trace.back().first, ACTION_NEUTRAL);
  Finish();
}

// ---------------------------------------------------------------- computer opponent

TEST(EbbeCpu, OneRoutineForEveryLevelRenewingARandomLowKeyEveryTenFrames) {
  ApplicationDataInit();  // the registry fills the computer table
  for (int level = 0; level < 3; ++level) EXPECT_EQ(CharaCpuGenerator(CHARA_EBBE, level), &EbbeCpuInput) << level;
  PlayerData p{};
  ButtonWord last = 0;
  bool changed = false;
  for (int t = 1000; t < 3000; ++t) {
    GameFrame = t;
    ButtonWord k = 0xFFFF;
    EbbeCpuInput(&p, &k);
    EXPECT_EQ(k & ~0xFF, 0) << "no HYPER, GUARD or PAUSE at " << t;
    if (t % 10 != 0 && t != 1000) {
      EXPECT_EQ(k, last) << t;
    }
    changed = changed || (t > 1000 && k != last);
    last = k;
  }
  EXPECT_TRUE(changed);
}

class EbbeCpuBattleTest : public EbbeBattleTest, public ::testing::WithParamInterface<std::pair<CharaId, int>> {};

TEST_P(EbbeCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  ExpectCpuBattleRepeatsAndReplays(GetParam().first, GetParam().second, "BA");
}

INSTANTIATE_TEST_SUITE_P(Levels, EbbeCpuBattleTest,
                         ::testing::Values(std::make_pair(CHARA_PELLA, 0), std::make_pair(CHARA_PELLA, 1),
                                           std::make_pair(CHARA_PELLA, 2), std::make_pair(CHARA_EBBE, 0),
                                           std::make_pair(CHARA_EBBE, 1), std::make_pair(CHARA_EBBE, 2)));

// Two hard computer EBBEs: neither ever shields or starts a special, and no
// battle list outgrows what the battle start reserved.
TEST_F(EbbeBattleTest, ComputerEbbesNeverShieldNorUseASpecialAndStayInsideTheLists) {
  Start(CpuSetup(CHARA_EBBE, DIFFICULTY_HARD));
  Step(1);
  const Room room = RoomNow();
  int frames = 0;
  size_t peakActors = 0;
  while (!Ended() && frames < 20000) {
    ASSERT_TRUE(RoomNow() == room) << "a list grew on battle frame " << GameFrame;
    for (const PlayerData& p : PlayerList) {
      ASSERT_NE(p.action, ACTION_SHIELD) << GameFrame;
      for (ActionCode special : {EBBE_SPECIAL4, EBBE_R_SHIELD, EBBE_SPECIAL3_DASH}) {
        ASSERT_NE(p.action, special) << GameFrame;
      }
    }
    peakActors = std::max(peakActors, EnemyList.size());
    Step(1);
    ++frames;
  }
  EXPECT_TRUE(Ended());
  EXPECT_GE(peakActors, 2u);
}

TEST_F(EbbeBattleTest, BattleFramesDoNotAllocate) { ExpectBattleFramesDoNotAllocate(CHARA_PELLA); }

// The recorded battle as a file, played by the tr2 program: same final state.
TEST_F(EbbeBattleTest, RecordedBattlePlaysBackThroughTr2Replay) {
  ExpectTr2ReplayMatches(CpuSetup(CHARA_PELLA, 1), "ebbe");
}

}  // namespace
