// FENWY: her sprite sets against the generated packs, her draw handlers'
// poses, scripted battles in both control schemes that run every move,
// special and the hyper (actors, lasers and effects checked against the move
// tables with their energies), the orders she gives her actors (launch, dwarf
// attack, the knock-out's dismissal), the rules of her computer opponents,
// and whole computer battles that replay, also through `tr2 --replay`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "engine/model/vshader.h"
#include "platform/gfx/nulldev.h"
#include "game/actors/actor.h"
#include "game/actors/motion.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/fenwy.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/charparam.h"
#include "game/shell/mainloop.h"
#include "game/shell/registry.h"
#include "game/shell/replay.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "support/alloc_count.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"

namespace {

// ---------------------------------------------------------------- sprite sets

std::vector<std::string> Keys(const char* stem, int frames) { return CharaSetKeys(stem, frames); }

// Her sets as the loader table lists them, in load order; the dwarf's four
// small frames (arm and gun) follow its first twelve.
const std::vector<CharaSetRow>& ExpectedSets() {
  static const std::vector<CharaSetRow> rows = {
      {167, Keys("fw_std", 3), 96},     {172, Keys("fw_fwd", 3), 96},    {173, Keys("fw_bck", 3), 96},
      {169, Keys("fw_los", 6), 96},     {171, Keys("fw_sld", 5), 96},    {168, Keys("fw_dsh", 6), 96},
      {174, Keys("fw_rng", 2), 512},    {176, {"fw_system"}, 512},       {182, Keys("fw_atkA", 4), 96},
      {177, Keys("fw_atkB", 5), 96},    {191, Keys("fw_wisp", 12), 64},  {192, {"fw_wisp_fld"}, 64},
      {193, Keys("fw_dwarf", 12), 144}, {194, CharaSetKeys("fw_impact", 5, false), 80},
      {195, Keys("fw_cube", 6), 72},    {196, Keys("fw_cubeB", 6), 72},  {198, Keys("fw_rcore", 5), 48},
      {197, Keys("fw_arach", 9), 384},  {199, Keys("fw_exp", 3), 256},
  };
  return rows;
}
const CharaSetRow kSmallDwarfFrames{193, {"fw_dwarf12", "fw_dwarf13", "fw_dwarf14", "fw_dwarf15"}, 72};

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = FenwySpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

int FramesOf(ActionCode code) {
  return CharaRowFrames(ExpectedSets(), code) + (code == FENWY_SET_DWARF ? 4 : 0);
}

TEST(FenwyLoader, AsksForExactlyHerSetsInOrder) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kFenwyPackA, kFenwyPackB), "mdl\\charaFenwyA.dat");
  EXPECT_STREQ(CharaPackFor(1, kFenwyPackA, kFenwyPackB), "mdl\\charaFenwyB.dat");
  EXPECT_STREQ(kFenwyWhipKeyA, "fw_whip0");
  EXPECT_STREQ(kFenwyWhipKeyB, "fw_whip1");
}

TEST(FenwyLoader, EveryFrameAndBothWhipsAreInBothGeneratedPacks) {
  std::vector<CharaSetRow> rows = LoaderSets();
  rows.push_back(kSmallDwarfFrames);
  rows.push_back(CharaSetRow{0, {kFenwyWhipKeyA, kFenwyWhipKeyB, "res_chr", "res_sys", "res_bgp"}, 0.0f});
  if (!ExpectPacksHoldRows(rows, "/mdl/charaFenwyA.dat", "/mdl/charaFenwyB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw poses

const ActionCode kHandlers[] = {167, 168, 169, 170, 171, 177, 178, 179, 180, 181,
                                182, 183, 184, 185, 186, 187, 188, 189, 190};

TEST(FenwyDraw, EveryHandlerStaysInsideItsSets) {
  for (ActionCode h : kHandlers) {
    ActionCode handler = h;
    ForEachCharaDrawState(
        [](const PlayerData& p, void* context) {
          const ActionCode h = *static_cast<ActionCode*>(context);
          FenwyPose pose;
          if (!FenwyPoseOf(h, &p, &pose)) return;
          const int frames = FramesOf(pose.set);
          ASSERT_GT(frames, 0) << "handler " << h << " set " << pose.set;
          ASSERT_GE(pose.index, 0) << "handler " << h << " frame " << p.actionFrame;
          ASSERT_LT(pose.index, frames) << "handler " << h << " set " << pose.set << " frame " << p.actionFrame;
          EXPECT_EQ(pose.orientation, h == FENWY_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING) << h;
          EXPECT_EQ(pose.trail, h == FENWY_STD || h == FENWY_DASH) << h;
        },
        &handler);
  }
}

TEST(FenwyDraw, SetAndFramePerMove) {
  struct Case {
    ActionCode handler;
    int frame;
    ActionCode set;
    int index;
  } cases[] = {
      // Wave: 0, 1, 2, 3, 4, 3, 2, 3, 4 by thirds of the frame count.
      {177, 0, 177, 0},  {177, 3, 177, 1},  {177, 6, 177, 2},  {178, 9, 177, 3},  {179, 12, 177, 4},
      {180, 15, 177, 3}, {181, 18, 177, 2}, {185, 21, 177, 3}, {185, 24, 177, 4}, {171, 15, 171, 3},
      {187, 12, 171, 4}, {188, 0, 171, 0},  {189, 18, 171, 2},
      // atkA: a third of the frame, at most 3.
      {182, 2, 182, 0},  {183, 3, 182, 1},  {184, 8, 182, 2},  {186, 9, 182, 3},  {190, 90, 182, 3},
      // Knock-back: Cycle of the thirds on the knock-out set.
      {170, 0, 169, 0},  {170, 3, 169, 1},  {170, 6, 169, 2},  {170, 9, 169, 1},
  };
  for (const Case& c : cases) {
    PlayerData p{};
    p.actionFrame = c.frame;
    FenwyPose pose;
    ASSERT_TRUE(FenwyPoseOf(c.handler, &p, &pose)) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.set, c.set) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.index, c.index) << c.handler << " @" << c.frame;
  }
}

// ---------------------------------------------------------------- scripted battles

// The room of every battle list: the battle start reserves it, and a move
// that needs more would allocate in the middle of a frame.
struct Room {
  size_t beams, missiles, flashes, effects, particles, sparks, actors;
  bool operator==(const Room&) const = default;
};
Room RoomNow() {
  return Room{BeamList.capacity(),    MissileList.capacity(), FlashList.capacity(), EffectList.capacity(),
              ParticleList.capacity(), SparkList.capacity(),  EnemyList.capacity()};
}

class FenwyBattleTest : public CharaBattleTest {
 protected:
  FenwyBattleTest() : CharaBattleTest(CHARA_FENWY, FENWY_STD, 24) {}
  // Her dwarves and the arach are posed by the swing curves, built at program
  // start in the game (and in tr2's replay check): build them here too.
  void SetUp() override {
    CharaBattleTest::SetUp();
    EnemyMotionInit();
  }
  void TearDown() override {
    EnemyMotionExit();
    CharaBattleTest::TearDown();
  }
  static MatchSetupData CpuSetup(int opponent, int difficulty) {
    MatchSetupData m = LocalSetup();
    m.playType = PLAYTYPE_VS_CPU;
    m.controller[0] = m.controller[1] = CONTROLLER_CPU;
    m.chara[0] = CHARA_FENWY;
    m.chara[1] = opponent;
    m.colour[1] = 1;
    m.difficulty = difficulty;
    return m;
  }
  // Her actors of a type.
  static std::vector<const EnemyData*> ActorsOfType(int type) {
    std::vector<const EnemyData*> out;
    for (const EnemyData& e : EnemyList) {
      if (e.kind == CHARA_FENWY && e.type == type) out.push_back(&e);
    }
    return out;
  }
};

// The triangle special: three carriers (their fields belong to the carriers).
std::vector<Want> TriangleSpawns() { return std::vector<Want>(3, Want{'A', 150, 181, 10}); }
// The cube special: ten pairs of a slow cube and a slow shield cube.
std::vector<Want> CubeRingSpawns() {
  std::vector<Want> out;
  for (int i = 0; i < 10; ++i) {
    out.push_back({'A', 301, 189, 10});
    out.push_back({'A', 351, 189, 10});
  }
  return out;
}

std::vector<MoveCase> SchemeACases() {
  return {
      // WA: one wisp on frame 12, paid with 177.
      {"wisp", 0, 300, 0, {{0, 0, 1, WA}}, 40, {{'A', 100, 177, 12}}, 0.8f, 1.0f, 0.02f},
      // WA held: back to frame 10 at 16, so a wisp every six frames until the energy is spent.
      {"wisp held", 0, 300, 0, {{0, 0, 60, WA}}, 80, std::vector<Want>(5, Want{'A', 100, 177, 12}), 0.0f, 1.0f,
       0.1f},
      // DASH held, WA pressed without a ready wisp: four orbs on frames 15 to 21.
      {"dash shot", 0, 300, 0, {{0, 0, 40, DASH}, {0, 3, 4, WA}}, 60, Every('E', 500, 185, 15, 21, 2), 0.4f, 1.0f,
       0.06f},
      // SP held, WA pressed: the field with its two rings; energy A is spent whole.
      {"impact", 0, 300, 0, {{0, 0, 3, SP}, {0, 1, 2, WA}}, 50, {{'A', 400, 186, 10}}, 0.5f, 1.0f, 0.1f},
      // SP held, WB pressed without a dwarf: two dwarves, on 15 and 20; no energy.
      {"dwarf", 0, 300, 0, {{0, 0, 3, SP}, {0, 1, 2, WB}}, 50, {{'A', 200, 182, 15}, {'A', 200, 182, 20}}, 1.0f,
       1.0f, 0.0f},
      // WB let go on frame 4: the arc of seven cubes on frame 12 of the tap.
      {"cube tap", 0, 300, 0, {{0, 0, 4, WB}}, 40, std::vector<Want>(7, Want{'A', 300, 187, 12}), 1.0f, 0.7f, 0.05f},
      // WB held: the ring of twelve on frame 15.
      {"cube ring", 0, 300, 0, {{0, 0, 30, WB}}, 50, std::vector<Want>(12, Want{'A', 300, 188, 15}), 1.0f, 0.5f,
       0.1f},
      {"wisp swarm A", 0, 300, 1, {{0, 0, 1, HYPER}}, 90, Every('A', 120, 180, 4, 44, 4), 1.0f, 1.0f, 0.0f},
      {"triangle A", 0, 300, 1, {{0, 0, 3, DASH}, {0, 1, 2, HYPER}}, 60, TriangleSpawns(), 1.0f, 1.0f, 0.0f},
      {"dwarf swarm A", 0, 300, 1, {{0, 0, 3, SP}, {0, 1, 2, HYPER}}, 90, Every('A', 200, 184, 10, 37, 3), 1.0f,
       1.0f, 0.0f},
      {"cube special A", 0, 300, 1, {{0, 0, 3, WB}, {0, 1, 2, HYPER}}, 70, CubeRingSpawns(), 1.0f, 1.0f, 0.0f},
      {"hyper A", 0, 300, 3, {{0, 0, 3, SP | WB}, {0, 1, 2, HYPER}}, 110, {{'A', 500, 190, 10}}, 1.0f, 1.0f, 0.0f},
      {"wisp swarm B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WA}}, 90, Every('A', 120, 180, 4, 44, 4), 1.0f, 1.0f, 0.0f},
      {"triangle B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, DASH}}, 60, TriangleSpawns(), 1.0f, 1.0f, 0.0f},
      {"dwarf swarm B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, SP}}, 90, Every('A', 200, 184, 10, 37, 3), 1.0f,
       1.0f, 0.0f},
      {"cube special B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WB}}, 70, CubeRingSpawns(), 1.0f, 1.0f, 0.0f},
      {"hyper B", 1, 300, 3, {{0, 0, 3, HYPER}, {0, 1, 2, GUARD}}, 110, {{'A', 500, 190, 10}}, 1.0f, 1.0f, 0.0f},
  };
}

TEST_F(FenwyBattleTest, ScriptedMovesSpawnAndSpendAsTheirTablesSay) {
  for (const MoveCase& c : WithSchemeB(SchemeACases())) {
    SCOPED_TRACE(std::string(c.name) + (c.scheme == 0 ? " (A)" : " (B)"));
    Begin(c.scheme, c.distance, c.hyper);
    for (const KeyScript::Span& s : c.keys) Keys(s.from, s.to, s.word);
    Run(c.frames);
    ExpectSpawns(c, SpawnsOf("AEL"));
    EXPECT_NEAR(P().hyper, c.hyperAfter, 1e-4f);
    Finish();
  }
}

// How each move leaves: the first frame a DASH press cancels it and the last
// frame it runs without one.
TEST_F(FenwyBattleTest, MovesCancelAndEndOnTheirFrames) {
  struct Case {
    const char* name;
    ActionCode move;
    float hyper;
    std::vector<KeyScript::Span> keys;
    int cancelFrom, endAfter;
  } cases[] = {
      {"wisp", 177, 0, {{0, 0, 1, WA}}, 20, 30},
      {"impact", 186, 0, {{0, 0, 1, SP | WA}}, 25, 35},
      {"dwarf", 182, 0, {{0, 0, 1, SP | WB}}, 25, 35},
      {"cube charge", 188, 0, {{0, 0, 30, WB}}, 25, 40},
      {"wisp swarm", 180, 1, {{0, 0, 1, HYPER}}, 45, 80},
      {"triangle", 181, 1, {{0, 0, 1, DASH | HYPER}}, 35, 50},
      {"dwarf swarm", 184, 1, {{0, 0, 1, SP | HYPER}}, 50, 80},
      {"cube special", 189, 1, {{0, 0, 1, WB | HYPER}}, 30, 60},
      {"hyper", 190, 3, {{0, 0, 1, SP | WB | HYPER}}, 40, 100},
  };
  for (const Case& c : cases) {
    for (int at : {c.cancelFrom - 1, c.cancelFrom}) {
      SCOPED_TRACE(std::string(c.name) + ", DASH on frame " + std::to_string(at));
      Begin(0, 300, c.hyper);
      for (const KeyScript::Span& s : c.keys) Keys(s.from, s.to, s.word);
      Keys(at, at + 1, DASH);
      const auto trace = Run(c.endAfter + 2);
      if (at == c.cancelFrom) {
        EXPECT_EQ(trace[static_cast<size_t>(at)].first, ACTION_DASH);
      } else {
        EXPECT_EQ(trace[static_cast<size_t>(at)].first, c.move);
        EXPECT_EQ(trace[static_cast<size_t>(c.endAfter)].first, c.move);
        EXPECT_EQ(trace[static_cast<size_t>(c.endAfter + 1)].first, ACTION_NEUTRAL);
      }
      Finish();
    }
  }
}

TEST_F(FenwyBattleTest, HeldWispReturnsToFrame11AndSpinsTakeTurns) {
  Begin(0, 300, 0);
  Keys(0, 30, WA);
  const auto trace = Run(30);
  EXPECT_EQ(trace[16], std::make_pair(static_cast<int>(FENWY_WISP), 11));
  const auto wisps = ActorsOfType(100);
  ASSERT_GE(wisps.size(), 3u);
  EXPECT_FLOAT_EQ(wisps[0]->spin, 0.01f);
  EXPECT_FLOAT_EQ(wisps[1]->spin, -0.01f);
  EXPECT_FLOAT_EQ(wisps[2]->spin, 0.01f);
  EXPECT_FLOAT_EQ(wisps[0]->speed, 5.0f);
  Finish();
}

TEST_F(FenwyBattleTest, DashShotTurnsIntoLaunchWhileAWispIsReady) {
  Begin(0, 300, 0);
  Keys(0, 1, WA);
  Keys(40, 70, DASH);
  Keys(43, 44, WA);
  const auto trace = Run(60);
  EXPECT_EQ(trace[43].first, FENWY_WISP_LAUNCH);
  EXPECT_TRUE(SpawnsOf("E").empty());  // no orb while a wisp waited
  const auto launched = ActorsOfType(190);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0]->behaviour, 100);
  EXPECT_EQ(launched[0]->state, 20);
  EXPECT_FLOAT_EQ(launched[0]->spin, 0.025f);
  EXPECT_FALSE(FenwyHasReadyWisp(P().serial));
  Finish();
}

TEST_F(FenwyBattleTest, SecondDwarfCommandOrdersTheWaitingDwarvesToCharge) {
  Begin(0, 300, 0);
  Keys(0, 1, SP | WB);
  Keys(50, 51, SP | WB);
  const auto trace = Run(61);
  EXPECT_EQ(trace[50].first, FENWY_DWARF_LINKED);
  // Only the first command created anything.
  EXPECT_EQ(SpawnsOf("A").size(), 2u);
  const auto bodies = ActorsOfType(200);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0]->state, 20);
  EXPECT_EQ(bodies[1]->state, 20);
  // 90 and 70 when ordered on frame 10, then one a frame since.
  EXPECT_EQ(bodies[0]->stateFrame - bodies[1]->stateFrame, 20);
  for (const EnemyData* gun : ActorsOfType(220)) {
    EXPECT_EQ(gun->behaviour, 220);
    EXPECT_EQ(gun->motionCurve, 6);
  }
  Finish();
}

TEST_F(FenwyBattleTest, TriangleCarriersEachGetTheirField) {
  Begin(0, 300, 1);
  Keys(0, 3, DASH);
  Keys(1, 2, HYPER);
  Run(12);
  const auto carriers = ActorsOfType(150);
  ASSERT_EQ(carriers.size(), 3u);
  std::vector<int> owners;
  for (const EffectData& e : EffectList) {
    if (e.kind == CHARA_FENWY && e.code == 400) owners.push_back(e.ownerKey);
  }
  ASSERT_EQ(owners.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(owners[i], carriers[i]->id);
  Finish();
}

TEST_F(FenwyBattleTest, SwarmDwarvesAreNeverIdle) {
  Begin(0, 300, 1);
  Keys(0, 3, SP);
  Keys(1, 2, HYPER);
  Run(60);
  EXPECT_EQ(ActorsOfType(200).size(), 10u);
  EXPECT_EQ(FenwyFindKind200(P().serial), -1);
  Finish();
}

TEST_F(FenwyBattleTest, ImpactHitPointsComeFromTheEnergyLeftAfterPaying) {
  struct Case {
    float energyA;
    int hp;
  } cases[] = {{0.5f, 50}, {0.75f, 100}, {1.0f, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.energyA);
    Begin(0, 300, 0);
    P().energyA = c.energyA;
    Keys(0, 1, SP | WA);
    Run(12);
    const auto fields = ActorsOfType(400);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->hp, c.hp);
    EXPECT_EQ(P().energyA, 0.0f);
    // Two rings circle the field, at +-pi/6, owned by it.
    ASSERT_EQ(LaserList.size(), 2u);
    for (const LaserShot& l : LaserList) {
      EXPECT_EQ(l.kind, CHARA_FENWY);
      EXPECT_EQ(l.ownerKey, fields[0]->id);
    }
    EXPECT_NEAR(LaserList[0].angle, 0.5235988f, 1e-6f);
    EXPECT_NEAR(LaserList[1].angle, -0.5235988f, 1e-6f);
    Finish();
  }
}

TEST_F(FenwyBattleTest, KnockOutDismissesHerActorsOnItsFirstFrameOnly) {
  Begin(0, 300, 1);
  Keys(0, 1, WA);      // a wisp
  Keys(30, 31, SP | WB);  // two dwarves
  Keys(70, 71, SP | WA);  // the field
  Keys(110, 111, HYPER);  // the swarm wisps (not dismissed)
  Run(130);
  ASSERT_FALSE(ActorsOfType(100).empty());
  P().action = FENWY_LOSE;
  P().actionFrame = 1;
  ASSERT_TRUE(ActionLogicTable[FENWY_LOSE](&P()));
  for (const EnemyData& e : EnemyList) EXPECT_NE(e.state, 90) << e.type;  // frame 1 does nothing
  P().actionFrame = 0;
  ASSERT_TRUE(ActionLogicTable[FENWY_LOSE](&P()));
  for (const EnemyData& e : EnemyList) {
    if (e.kind != CHARA_FENWY) continue;
    switch (e.behaviour) {
      case 100: case 110: case 200:
        EXPECT_EQ(e.state, 90) << e.type;
        EXPECT_EQ(e.collidable, 0);
        EXPECT_EQ(e.stateFrame, 0);
        break;
      case 400: EXPECT_EQ(e.state, 900); break;
      case 120: EXPECT_NE(e.state, 90); break;
      default: break;
    }
  }
  Finish();
}

TEST_F(FenwyBattleTest, HyperGivesTheSpecialShieldAndNoEffect250) {
  Begin(0, 300, 3);
  Keys(0, 3, SP | WB);
  Keys(1, 2, HYPER);
  Run(2);
  EXPECT_EQ(P().action, FENWY_HYPER);
  EXPECT_EQ(P().shieldKind, 3);
  for (const EffectData& e : EffectList) EXPECT_FALSE(e.kind == CHARA_NONE && e.code == 250);
  Finish();
}

// ---------------------------------------------------------------- computer opponents

class FenwyCpuRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplicationDataInit();  // the action-cost table the rules read
    PlayerList.assign(2, PlayerData{});
    Me().side = 1;
    Me().serial = 11;
    Me().chara = CHARA_FENWY;
    Them().side = 2;
    Them().serial = 12;
    Me().pos[0] = 0.0f;
    Them().pos[0] = 300.0f;
    Me().energyA = Me().energyB = 1.0f;
    Me().cpuMode = 1;
    EnemyList.clear();
  }
  void TearDown() override {
    PlayerList.clear();
    EnemyList.clear();
  }
  static PlayerData& Me() { return PlayerList[0]; }
  static PlayerData& Them() { return PlayerList[1]; }
  static ButtonWord Key(int frame, bool easy = false) {
    GameFrame = frame;
    ButtonWord k = 0;
    if (easy) {
      FenwyCpuInputEasy(&Me(), &k);
    } else {
      FenwyCpuInput(&Me(), &k);
    }
    return k;
  }
};

TEST_F(FenwyCpuRuleTest, HeldWispRepeatsWhileTheOpponentIsFree) {
  // Frame 10 renews the key word first, so each call starts from a random word.
  Me().action = FENWY_WISP;
  Me().actionFrame = 16;
  for (ActionCode o : {ACTION_NEUTRAL, ACTION_KNOCKBACK, ACTION_DASH}) {
    Them().action = o;
    kiva::SeedRandom(3);
    EXPECT_EQ(Key(10), 0x10) << o;
  }
  Me().energyA = 0.1f;  // cannot pay another: WA is let go
  Them().action = ACTION_NEUTRAL;
  kiva::SeedRandom(3);
  EXPECT_EQ(Key(10) & BUTTON_WA, 0);
}

TEST_F(FenwyCpuRuleTest, NoSecondPairOfDwarvesWhileOneWaits) {
  Them().pos[0] = 700.0f;  // far
  int pairs = 0;
  for (int seed = 0; seed < 40; ++seed) {
    kiva::SeedRandom(static_cast<uint32_t>(seed));
    pairs += Key(119) == 0x60 ? 1 : 0;
  }
  EXPECT_GT(pairs, 0);
  // An idle dwarf of hers: never.
  EnemyData d{};
  d.ownerSerial = Me().serial;
  d.kind = CHARA_FENWY;
  d.type = d.behaviour = 200;
  EnemyList.push_back(d);
  for (int seed = 0; seed < 40; ++seed) {
    kiva::SeedRandom(static_cast<uint32_t>(seed));
    EXPECT_NE(Key(119), 0x60) << seed;
  }
}

// ---------------------------------------------------------------- whole battles

class FenwyCpuBattleTest : public FenwyBattleTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FenwyCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  ExpectCpuBattleRepeatsAndReplays(GetParam().first, GetParam().second, "AEL");
}

INSTANTIATE_TEST_SUITE_P(Opponents, FenwyCpuBattleTest,
                         ::testing::Values(std::make_pair(static_cast<int>(CHARA_PELLA), 0),
                                           std::make_pair(static_cast<int>(CHARA_PELLA), 1),
                                           std::make_pair(static_cast<int>(CHARA_PELLA), 2),
                                           std::make_pair(static_cast<int>(CHARA_FENWY), 0),
                                           std::make_pair(static_cast<int>(CHARA_FENWY), 1),
                                           std::make_pair(static_cast<int>(CHARA_FENWY), 2)));

// Two computer FENWYs at the hardest level summon the most: once the first
// frame has reserved the battle lists, no frame grows one.
TEST_F(FenwyBattleTest, AWholeBattleOfTwoFenwysStaysInsideTheReservedLists) {
  Start(CpuSetup(CHARA_FENWY, DIFFICULTY_HARD));
  Step(1);
  const Room room = RoomNow();
  size_t peakActors = 0;
  int frames = 0;
  while (!Ended() && frames < 20000) {
    peakActors = std::max(peakActors, EnemyList.size());
    ASSERT_TRUE(RoomNow() == room) << "a list grew on battle frame " << GameFrame;
    Step(1);
    ++frames;
  }
  EXPECT_TRUE(Ended());
  EXPECT_GE(peakActors, 10u);
}

// Two computer FENWYs at the hardest level: once the first frames have grown
// every list to its working size, no frame of the battle allocates.
TEST_F(FenwyBattleTest, BattleFramesDoNotAllocate) {
  if (!alloccount::Install()) GTEST_SKIP() << "allocations are counted through AddressSanitizer's hooks";
  Start(CpuSetup(CHARA_FENWY, DIFFICULTY_HARD));
  StepToFrame(10);
  g_spawns.reserve(1 << 16);  // the test's own record of the spawns
  alloccount::Start();
  int frames = 0;
  while (!Ended() && frames < 20000) {
    Step(1);
    ++frames;
  }
  const long allocations = alloccount::Stop();
  EXPECT_TRUE(Ended());
  EXPECT_EQ(allocations, 0) << "allocations over " << frames << " frames";
}

// The same computer battle with every draw of the battle run (null graphics
// device) and without: the draws never change a frame of it.
TEST_F(FenwyBattleTest, DrawingChangesNothing) {
  const MatchSetupData m = CpuSetup(CHARA_FENWY, DIFFICULTY_HARD);
  const HeadlessBattleResult bare = RunBattleHeadless(m, nullptr, nullptr, 20000);
  ASSERT_TRUE(bare.ended);
  const ReplayRecord recorded = ReplayData;
  kiva::SetHeadless(1);
  kiva::SetWindowMode(1);
  kiva::SetScreenSize(800, 600);
  kiva::SetGraphicsBackend(platform::gfx::Backend::Null);
  platform::gfx::ResetNullBackend();
  platform::gfx::SetNullRasterisation(false);
  ASSERT_EQ(kiva::InitializeDirectXGraphics(), 1);
  kiva::InitializeCamera();
  kiva::InitializeTexture();
  kiva::InitializeSurface();
  kiva::InitializePrimitive();
  kiva::InitializeVertexShader();
  kiva::InitializeScene();
  kiva::InitializeModel();
  ReplayData = recorded;
  MatchSetupData r = m;
  r.playType = PLAYTYPE_REPLAY;
  const HeadlessBattleResult drawn = RunBattleHeadless(r, nullptr, nullptr, 20000);
  kiva::DestroyModel();
  kiva::DestroyScene();
  kiva::DestroyVertexShader();
  kiva::DestroyPrimitive();
  kiva::DestroySurface();
  kiva::DestroyTexture();
  kiva::DestroyCamera();
  kiva::DestroyDirectXGraphics();
  platform::gfx::SetNullRasterisation(true);
  ASSERT_EQ(drawn.hashes.size(), bare.hashes.size());
  for (size_t i = 0; i < bare.hashes.size(); ++i) ASSERT_EQ(drawn.hashes[i], bare.hashes[i]) << "frame " << i;
}

// The recorded battle as a file, played by the tr2 program: same final state.
TEST_F(FenwyBattleTest, RecordedBattlePlaysBackThroughTr2Replay) { ExpectRecordedBattlePlaysBackThroughTr2(CHARA_PELLA, 1); }

}  // namespace
