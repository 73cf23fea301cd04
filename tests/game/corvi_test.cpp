// CORVI: her sprite sets against the generated packs, her draw handlers'
// poses, the summon of her bits at the start of every battle, scripted moves
// in both control schemes (each starts its action, gives its order to her bits
// on its frame, and the bits fire the kinds of the order and pay its costs),
// the order writer's rules, and whole computer battles that replay the same,
// also through `tr2 --replay`.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/actors/actor.h"
#include "game/actors/corvi_actor.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/corvi.h"
#include "game/effects/effect.h"
#include "game/effects/whip.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"
#include "support/battle_fixture.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"
#include "support/tr2_run.h"

namespace {

// ---------------------------------------------------------------- sprite sets

const std::vector<CharaSetRow>& ExpectedSets() {
  static const auto Keys = [](const char* stem, int frames) { return CharaSetKeys(stem, frames); };
  static const std::vector<CharaSetRow> rows = {
      {397, Keys("cv_std", 3), 96},   {402, Keys("cv_fwd", 3), 96},    {403, Keys("cv_bck", 3), 96},
      {399, Keys("cv_los", 6), 96},   {401, Keys("cv_sld", 5), 96},    {398, Keys("cv_dsh", 6), 96},
      {408, Keys("cv_atkA", 5), 96},  {407, Keys("cv_atkB", 5), 96},   {404, Keys("cv_rng", 2), 512},
      {406, {"cv_system"}, 512},      {420, Keys("cv_bit", 18), 54},   {421, Keys("cv_leaf", 3), 54},
      {422, Keys("cv_bug", 3), 54},   {424, Keys("cv_petal", 2), 64},  {423, {"cv_lsr"}, 256},
      {413, Keys("cv_cone", 9), 54},
  };
  return rows;
}

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = CorviSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

TEST(CorviLoader, AsksForExactlyHerSetsInOrderAndHerWhip) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kCorviPackA, kCorviPackB), "mdl\\charaCorviA.dat");
  EXPECT_STREQ(CharaPackFor(1, kCorviPackA, kCorviPackB), "mdl\\charaCorviB.dat");
  EXPECT_STREQ(kCorviWhipKey, "cv_whip0");
  EXPECT_EQ(CharaSetKeys("cv_bit", 18)[10], "cv_bit10");  // frames from 10 on drop the 0
}

TEST(CorviLoader, EveryFrameAndTheWhipAreInBothGeneratedPacks) {
  std::vector<CharaSetRow> rows = LoaderSets();
  rows.push_back(CharaSetRow{0, {kCorviWhipKey}, 0.0f});
  if (!ExpectPacksHoldRows(rows, "/mdl/charaCorviA.dat", "/mdl/charaCorviB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw poses

struct Pose {
  bool shown;
  ActionCode set;
  int index;
  int orientation;
  bool trail;
};
Pose PoseOf(ActionCode handler, const PlayerData* p) {
  CharaLayer layers[kCharaMaxLayers];
  const size_t n = CorviDrawLayers(handler, p, layers);
  EXPECT_LE(n, 1u) << handler;
  if (n == 0) return Pose{false, handler, 0, CHARA_ORIENT_FACING, false};
  return Pose{true, layers[0].set, layers[0].index, layers[0].orientation, layers[0].trail};
}

void CheckPoseInsideItsSet(const PlayerData& p, void*) {
  for (ActionCode h = CORVI_STD; h <= CORVI_HYPER; ++h) {
    if (h >= CORVI_FWD && h <= CORVI_SYSTEM) continue;  // sets only
    const Pose pose = PoseOf(h, &p);
    if (!pose.shown) {
      ASSERT_EQ(h, CORVI_LOSE) << p.actionFrame;
      continue;
    }
    const int frames = CharaRowFrames(ExpectedSets(), pose.set);
    ASSERT_GT(frames, 0) << "handler " << h << " set " << pose.set;
    ASSERT_GE(pose.index, 0) << "handler " << h << " frame " << p.actionFrame;
    ASSERT_LT(pose.index, frames) << "handler " << h << " frame " << p.actionFrame;
    EXPECT_EQ(pose.orientation, h == CORVI_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING) << h;
    EXPECT_EQ(pose.trail, h == CORVI_STD || h == CORVI_DASH) << h;
  }
}

TEST(CorviDraw, EveryHandlerStaysInsideItsSetOverFrames0To300) { ForEachCharaDrawState(&CheckPoseInsideItsSet, nullptr); }

TEST(CorviDraw, HeldTappedAndDashPoses) {
  struct Case {
    ActionCode handler;
    int frame;
    ActionCode set;
    int index;
  };
  // hold: 0, 1, then 2, 3, 4, 3 every five frames; tap: f / 5 up to 4.
  const Case cases[] = {
      {CORVI_SHIELD, 4, 401, 0},        {CORVI_SHIELD, 9, 401, 1},       {CORVI_SHOT_CHARGE, 10, 401, 2},
      {CORVI_DASH_SHOT, 15, 401, 3},    {CORVI_SUB_CHARGE, 20, 401, 4},  {CORVI_ALT_SUB, 25, 401, 3},
      {CORVI_SPECIAL2, 30, 401, 2},     {CORVI_ALT_SUB_CHARGE, 45, 401, 3}, {CORVI_BIT_SUMMON, 50, 407, 2},
      {CORVI_HYPER, 25, 407, 3},        {CORVI_SPECIAL3, 20, 407, 4},    {CORVI_SPECIAL4, 5, 407, 1},
      {CORVI_SHOT_TAP, 12, 408, 2},     {CORVI_SUB_TAP, 19, 408, 3},     {CORVI_SPECIAL1, 60, 408, 4},
      {CORVI_KNOCKBACK, 9, 399, 1},
  };
  for (const Case& c : cases) {
    PlayerData p{};
    p.actionFrame = c.frame;
    const Pose pose = PoseOf(c.handler, &p);
    EXPECT_EQ(pose.set, c.set) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.index, c.index) << c.handler << " @" << c.frame;
  }
  PlayerData p{};
  p.opponentOnRight = 1;
  p.facing = 0.2f;  // toward the opponent: 0, 1, 2, 1
  p.actionFrame = 6;
  EXPECT_EQ(PoseOf(CORVI_DASH, &p).index, 2);
  p.facing = 3.0f;  // away: 3 plus that
  EXPECT_EQ(PoseOf(CORVI_DASH, &p).index, 5);
}

// ---------------------------------------------------------------- orders

class CorviOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { EnemyList.clear(); }
  void TearDown() override { EnemyList.clear(); }
  // Seven bits of an owner, each in the state given.
  static void AddBits(int owner, int state) {
    for (int i = 0; i < kCorviBitCount; ++i) {
      const int index = CorviEnemyCreate(kCorviFirstBit + i, owner, 1, 0);
      ASSERT_GE(index, 0);
      EnemyList[static_cast<size_t>(index)].state = state;
    }
  }
  static const EnemyData& Bit(int owner, int i) {
    for (const EnemyData& e : EnemyList) {
      if (e.ownerSerial == owner && e.type == kCorviFirstBit + i) return e;
    }
    static EnemyData none{};
    ADD_FAILURE() << "no bit " << i;
    return none;
  }
};

TEST_F(CorviOrderTest, EachOrderWritesItsStateAndDelaysIntoHerOwnBitsOnly) {
  struct Case {
    int order;
    int state[7];  // state per bit index after the order (from hovering, 10)
    int frame[7];
  };
  const Case cases[] = {
      {150, {150, 150, 150, 150, 150, 150, 150}, {-10, -15, -20, -25, -30, -35, -40}},
      {160, {160, 160, 160, 160, 160, 160, 160}, {-10, -15, -20, -25, -30, -35, -40}},
      {300, {300, 300, 300, 300, 300, 300, 300}, {-20, -30, -40, -50, -60, -70, -80}},
      {310, {310, 310, 310, 310, 310, 310, 310}, {-10, -10, -10, -10, -10, -10, -10}},
      {350, {350, 350, 350, 350, 350, 350, 350}, {0, -3, -6, -9, -12, -15, -18}},
      {400, {400, 400, 400, 400, 400, 400, 400}, {0, -2, -4, -6, -8, -10, -12}},
      {500, {10, 10, 500, 10, 500, 10, 10}, {0, 0, -5, 0, -10, 0, 0}},
      {550, {10, 500, 10, 10, 10, 500, 10}, {0, -10, 0, 0, 0, -10, 0}},
      {900, {900, 900, 900, 900, 900, 900, 900}, {0, 10, 20, 30, 40, 50, 60}},
      {100, {100, 100, 100, 100, 100, 100, 100}, {0, 0, 0, 0, 0, 0, 0}},
      {600, {600, 600, 600, 600, 600, 600, 600}, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    EnemyList.clear();
    AddBits(7, 10);
    AddBits(8, 10);  // the mirror CORVI's bits
    for (EnemyData& e : EnemyList) e.stateFrame = 0;
    EXPECT_EQ(CorviCommandBits(c.order, 7), -1);
    for (int i = 0; i < kCorviBitCount; ++i) {
      EXPECT_EQ(Bit(7, i).state, c.state[i]) << i;
      EXPECT_EQ(Bit(7, i).stateFrame, c.frame[i]) << i;
      EXPECT_EQ(Bit(8, i).state, 10) << i;
    }
  }
  // The strafe also sets the flight; a ram bit flying back ignores a new ram.
  EnemyList.clear();
  AddBits(7, 501);
  CorviCommandBits(350, 7);
  EXPECT_FLOAT_EQ(Bit(7, 3).speed, 20.0f);
  EXPECT_FLOAT_EQ(Bit(7, 3).spin, 0.2f);
  for (EnemyData& e : EnemyList) e.state = 501;
  CorviCommandBits(500, 7);
  CorviCommandBits(550, 7);
  for (int i = 0; i < kCorviBitCount; ++i) EXPECT_EQ(Bit(7, i).state, 501) << i;
}

TEST_F(CorviOrderTest, OnlyBitVariantsAreCreated) {
  EXPECT_EQ(CorviEnemyCreate(99, 1, 1, 0), -1);
  EXPECT_EQ(CorviEnemyCreate(107, 1, 1, 0), -1);
  const int index = CorviEnemyCreate(106, 1, 1, 0);
  ASSERT_EQ(index, 0);
  const EnemyData& e = EnemyList[0];
  EXPECT_EQ(e.kind, CHARA_CORVI);
  EXPECT_EQ(e.hp, 9999);
  EXPECT_EQ(e.collidable, 0);
  EXPECT_FLOAT_EQ(e.hitShape.radius, 20.0f);
  EXPECT_FLOAT_EQ(e.scale[0], 3.0f);
  EXPECT_FLOAT_EQ(e.scale[1], 0.0f);
  EXPECT_FLOAT_EQ(e.shade, 0.0f);
}

TEST(CorviBitDraw, FrameByStateAndItsCounter) {
  struct Case {
    int state, frame, want;
  };
  const Case cases[] = {
      {150, -20, 3}, {150, 2, 6},  {150, 7, 12}, {150, 29, 12}, {150, 30, 12}, {150, 34, 9},  {150, 42, 3},
      {351, 0, 3},   {351, 5, 12}, {351, 8, 9},  {353, 10, 3},  {400, -12, 2}, {400, 2, 9},   {400, 46, 3},
      {610, 1, 6},   {610, 46, 3}, {10, 7, 1},   {900, 15, 0},  {500, -7, 1},  {0, -30, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CorviBitFrame(c.state, c.frame), c.want) << c.state << " @" << c.frame;
}

// ---------------------------------------------------------------- battles

// What her bits create, by module and code, over a whole scripted move; the
// owner's energies just after the first shot of each kind.
struct BitShot {
  int count = 0;
  float energyA = 0.0f, energyB = 0.0f;
};
std::map<std::pair<char, int>, BitShot> g_shots;
BeamCreateFn g_beam;
LaserCreateFn g_laser;
MissileCreateFn g_missile;
FlashCreateFn g_flash;
EffectCreateFn g_effect;

void Note(char module, int code) {
  BitShot& s = g_shots[{module, code}];
  if (s.count++ == 0 && !PlayerList.empty()) {
    s.energyA = PlayerList[0].energyA;
    s.energyB = PlayerList[0].energyB;
  }
}
int RecBeam(int code, const float pos[3], float angle, int key, int age, int side) {
  if (side == 1) Note('B', code);
  return g_beam(code, pos, angle, key, age, side);
}
int RecLaser(int code, const float pos[3], float angle, int key, int side, int slot) {
  if (side == 1) Note('L', code);
  return g_laser(code, pos, angle, key, side, slot);
}
int RecMissile(int code, const float pos[3], float angle, int key, int age, int side, int slot) {
  if (side == 1) Note('M', code);
  return g_missile(code, pos, angle, key, age, side, slot);
}
int RecFlash(int code, const float pos[3], float angle, int key, int reserved, int side) {
  if (side == 1) Note('F', code);
  return g_flash(code, pos, angle, key, reserved, side);
}
EffectData* RecEffect(int code, int sub, const float pos[3], float angle, int key, int delay, int side) {
  if (side == 1) Note('E', code);
  return g_effect(code, sub, pos, angle, key, delay, side);
}

class CorviBattleTest : public CharaBattleTest {
 protected:
  CorviBattleTest() : CharaBattleTest(CHARA_CORVI, kActionBaseCorvi, 23) {}
  void SetUp() override {
    CharaBattleTest::SetUp();
    g_beam = BeamCreateTable[CHARA_CORVI];
    g_laser = LaserCreateTable[CHARA_CORVI];
    g_missile = MissileCreateTable[CHARA_CORVI];
    g_flash = FlashCreateTable[CHARA_CORVI];
    g_effect = EffectCreateTable[CHARA_CORVI];
    BeamCreateTable[CHARA_CORVI] = &RecBeam;
    LaserCreateTable[CHARA_CORVI] = &RecLaser;
    MissileCreateTable[CHARA_CORVI] = &RecMissile;
    FlashCreateTable[CHARA_CORVI] = &RecFlash;
    EffectCreateTable[CHARA_CORVI] = &RecEffect;
    g_shots.clear();
  }
  void TearDown() override {
    Unwrap();
    CharaBattleTest::TearDown();
  }
  // Her slots without the test's notes of her bits' shots.
  static void Unwrap() {
    BeamCreateTable[CHARA_CORVI] = g_beam;
    LaserCreateTable[CHARA_CORVI] = g_laser;
    MissileCreateTable[CHARA_CORVI] = g_missile;
    FlashCreateTable[CHARA_CORVI] = g_flash;
    EffectCreateTable[CHARA_CORVI] = g_effect;
  }
  static int BitsIn(int state, int mask) {
    int n = 0;
    for (const EnemyData& e : EnemyList) {
      const int i = e.type - kCorviFirstBit;
      if (e.ownerSerial == PlayerList[0].serial && i >= 0 && i < 7 && (mask >> i & 1) && e.state == state) ++n;
    }
    return n;
  }
};

TEST_F(CorviBattleTest, EveryBattleBeginsWithTheSummonOfSevenBitsEachOnAWhip) {
  MatchSetupData m = LocalSetup();
  m.chara[0] = CHARA_CORVI;
  Start(m);
  StepToFrame(40);
  EXPECT_EQ(P().action, CORVI_BIT_SUMMON);
  EXPECT_FLOAT_EQ(P().shape.radius, 0.0f);  // untouchable while she summons
  EXPECT_TRUE(EnemyList.empty());
  StepToFrame(130);
  EXPECT_EQ(P().action, ACTION_NEUTRAL);
  const std::vector<Spawn> got = SpawnsOf("A");
  ASSERT_EQ(got.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(got[static_cast<size_t>(i)].code, 100 + i);
    EXPECT_EQ(got[static_cast<size_t>(i)].action, CORVI_BIT_SUMMON);
    EXPECT_EQ(got[static_cast<size_t>(i)].frame, kCorviSummonFrame);
  }
  EXPECT_EQ(EnemyList.size(), 7u);
  size_t whips = 0;
  for (const WhipData& w : WhipList) whips += w.variant == kCorviWhipVariant ? 1 : 0;
  EXPECT_EQ(whips, 7u);
  // By now the middle bit has flown out and hovers; the outermost started 30 frames later.
  for (const EnemyData& e : EnemyList) EXPECT_FLOAT_EQ(e.shade, e.state == 10 ? 1.0f : e.shade) << e.type;
  Finish();
}

// One move: its keys start `action`; on its frame `orderFrame` of `orderAction`
// the order reaches `bits` of her bits (mask by index) as `bitState`; over the
// run the bits create `shots` (count -1: some, limited by the energy), the
// first of the first kind paid from full energies down to (energyA, energyB);
// the gauge ends at hyperAfter (-1: not checked).
struct OrderCase {
  const char* name;
  int scheme;
  float hyper;
  std::vector<KeyScript::Span> keys;
  int frames;
  ActionCode action;
  ActionCode orderAction;
  int orderFrame;
  int bitState;
  int mask;
  int bits;
  std::vector<std::pair<std::pair<char, int>, int>> shots;
  float energyA, energyB;
  float hyperAfter;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name << (c.scheme == 1 ? " (B)" : " (A)"); }

constexpr int kAll = 0x7F;

std::vector<OrderCase> OrderCases() {
  return WithSchemeB(std::vector<OrderCase>{
      // WA let go before frame 15: the tap from frame 10, its order on frame 11; heavy bolts one bit after another.
      {"shot tap", 0, 0, {{0, 0, 5, WA}}, 100, CORVI_SHOT_CHARGE, CORVI_SHOT_TAP, 11, 150, kAll, 7,
       {{{'B', 200}, 7}}, 0.925f, 1.0f, 0.07f},
      // WA let go at frame 14, after the tap's own order frame: the tap still starts from frame 10, so
      // its order comes on the next frame and the bolts fly.
      {"shot tap let go at 14", 0, 0, {{0, 0, 14, WA}}, 100, CORVI_SHOT_CHARGE, CORVI_SHOT_TAP, 11, 150, kAll, 7,
       {{{'B', 200}, 7}}, 0.925f, 1.0f, 0.07f},
      // WA held: the charged order on frame 15, seven fast bolts together.
      {"shot charge", 0, 0, {{0, 0, 20, WA}}, 80, CORVI_SHOT_CHARGE, CORVI_SHOT_CHARGE, 15, 100, kAll, 7,
       {{{'B', 100}, 7}}, 0.9f, 1.0f, 0.14f},
      // DASH held and WA in the dash: rotating fans of orbs until the energy runs short.
      {"dash shot", 0, 0, {{0, 0, 30, DASH}, {0, 3, 4, WA}}, 110, CORVI_DASH_SHOT, CORVI_DASH_SHOT, 10, 160, kAll, 7,
       {{{'B', 300}, -1}}, 0.97f, 1.0f, -1.0f},
      // WB let go at frame 5: the tap keeps its frame and orders on 15; curving leaves.
      {"sub tap", 0, 0, {{0, 0, 4, WB}}, 100, CORVI_SUB_CHARGE, CORVI_SUB_TAP, 15, 200, kAll, 7,
       {{{'M', 200}, 7}}, 1.0f, 0.925f, 0.07f},
      // WB held: the spray of insects from frame 12.
      {"sub charge", 0, 0, {{0, 0, 20, WB}}, 110, CORVI_SUB_CHARGE, CORVI_SUB_CHARGE, 12, 250, kAll, 7,
       {{{'M', 300}, -1}}, 1.0f, 0.96f, -1.0f},
      // SP held and WB tapped: bits 2 and 4 ram; each strikes three times.
      {"alt sub", 0, 0, {{0, 0, 3, SP}, {0, 0, 1, WB}}, 70, CORVI_ALT_SUB, CORVI_ALT_SUB, 5, 500, 0x14, 2,
       {{{'F', 100}, 6}}, 1.0f, 1.0f, 0.05f},
      // WB still held at frame 18: the chain, whose order sends bits 1 and 5.
      {"alt sub chain", 0, 0, {{0, 0, 3, SP}, {0, 0, 25, WB}}, 90, CORVI_ALT_SUB, CORVI_ALT_SUB_CHARGE, 3, 500, 0x22,
       2, {{{'F', 100}, 12}}, 1.0f, 1.0f, 0.1f},
      {"special1 A", 0, 1, {{0, 0, 1, HYPER}}, 150, CORVI_SPECIAL1, CORVI_SPECIAL1, 10, 300, kAll, 7,
       {{{'L', 100}, 7}}, 1.0f, 1.0f, -1.0f},
      {"special2 A", 0, 1, {{0, 0, 1, DASH | HYPER}}, 90, CORVI_SPECIAL2, CORVI_SPECIAL2, 10, 310, kAll, 7,
       {{{'L', 150}, 7}}, 1.0f, 1.0f, -1.0f},
      {"special4 A", 0, 1, {{0, 0, 1, SP | HYPER}}, 100, CORVI_SPECIAL4, CORVI_SPECIAL4, 1, 350, kAll, 7,
       {{{'B', 100}, 14}}, 1.0f, 1.0f, -1.0f},
      {"special3 A", 0, 1, {{0, 0, 1, WB | HYPER}}, 90, CORVI_SPECIAL3, CORVI_SPECIAL3, 10, 400, kAll, 7,
       {{{'B', 300}, 84}, {{'M', 300}, 28}, {{'E', 400}, 28}}, 1.0f, 1.0f, -1.0f},
      {"hyper A", 0, 3, {{0, 0, 1, SP | WB | HYPER}}, 110, CORVI_HYPER, CORVI_HYPER, 1, 600, kAll, 7,
       {{{'L', 200}, 7}, {{'B', 300}, 84}, {{'E', 410}, 28}}, 1.0f, 1.0f, -1.0f},
      {"special1 B", 1, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WA}}, 150, CORVI_SPECIAL1, CORVI_SPECIAL1, 10, 300, kAll, 7,
       {{{'L', 100}, 7}}, 1.0f, 1.0f, -1.0f},
      {"special2 B", 1, 1, {{0, 0, 3, HYPER}, {0, 1, 2, DASH}}, 90, CORVI_SPECIAL2, CORVI_SPECIAL2, 10, 310, kAll, 7,
       {{{'L', 150}, 7}}, 1.0f, 1.0f, -1.0f},
      {"special4 B", 1, 1, {{0, 0, 3, HYPER}, {0, 1, 2, SP}}, 100, CORVI_SPECIAL4, CORVI_SPECIAL4, 1, 350, kAll, 7,
       {{{'B', 100}, 14}}, 1.0f, 1.0f, -1.0f},
      {"special3 B", 1, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WB}}, 90, CORVI_SPECIAL3, CORVI_SPECIAL3, 10, 400, kAll, 7,
       {{{'B', 300}, 84}, {{'M', 300}, 28}, {{'E', 400}, 28}}, 1.0f, 1.0f, -1.0f},
      {"hyper B", 1, 3, {{0, 0, 3, HYPER}, {0, 1, 2, GUARD}}, 110, CORVI_HYPER, CORVI_HYPER, 1, 600, kAll, 7,
       {{{'L', 200}, 7}, {{'B', 300}, 84}, {{'E', 410}, 28}}, 1.0f, 1.0f, -1.0f},
  });
}

TEST_F(CorviBattleTest, EachMoveOrdersHerBitsOnItsFrameAndTheyFireAndPay) {
  for (const OrderCase& c : OrderCases()) {
    SCOPED_TRACE(::testing::PrintToString(c));
    Begin(c.scheme, 300.0f, c.hyper);
    g_shots.clear();
    for (const KeyScript::Span& s : c.keys) Keys(s.from, s.to, s.word);
    bool started = false;
    int orderedAt = -1;
    for (int f = 0; f < c.frames && !Ended(); ++f) {
      Step(1);
      if (P().action == c.action) started = true;
      if (orderedAt < 0 && P().action == c.orderAction && BitsIn(c.bitState, c.mask) > 0) {
        orderedAt = P().actionFrame - 1;  // the order was given in the frame just run
        EXPECT_EQ(BitsIn(c.bitState, c.mask), c.bits);
      }
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(orderedAt, c.orderFrame);
    for (const auto& [kind, count] : c.shots) {
      const BitShot& got = g_shots[kind];
      if (count < 0) {
        EXPECT_GT(got.count, 0) << kind.first << kind.second;
      } else {
        EXPECT_EQ(got.count, count) << kind.first << kind.second;
      }
    }
    const BitShot& first = g_shots[c.shots.front().first];
    EXPECT_NEAR(first.energyA, c.energyA, 1e-4f);
    EXPECT_NEAR(first.energyB, c.energyB, 1e-4f);
    if (c.hyperAfter >= 0.0f) {
      EXPECT_NEAR(P().hyper, c.hyperAfter, 1e-4f);
    }
    Finish();
  }
}

TEST_F(CorviBattleTest, ChargedShotWithEnergyForThreeFiresThreeBolts) {
  Begin(0, 300.0f, 0.0f);
  P().energyA = 0.35f;
  Keys(0, 20, WA);
  Run(80);
  EXPECT_EQ((g_shots[{'B', 100}].count), 3);
  Finish();
}

TEST_F(CorviBattleTest, KnockOutBurstsTheBitsFromTheLastToTheFirstTenFramesApart) {
  Begin(0, 300.0f, 0.0f);
  P().life = 1;
  O().life = 1000;
  // A hit from the opponent's side: a flash of PELLA's at her.
  FlashCreateTable[CHARA_PELLA](100, P().pos, 0.0f, O().serial, 0, 2);
  std::vector<int> gone;
  for (int f = 0; f < 200 && gone.size() < 7; ++f) {
    Step(1);
    for (int i = 0; i < 7; ++i) {
      bool alive = false;
      for (const EnemyData& e : EnemyList) alive = alive || e.type == 100 + i;
      bool noted = false;
      for (int g : gone) noted = noted || g == i;
      if (!alive && !noted) gone.push_back(i);
    }
  }
  ASSERT_EQ(gone.size(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(gone[static_cast<size_t>(i)], 6 - i);
  Finish();
}

// Two computer CORVIs fight (fourteen bits, their shots and petals): no frame
// allocates once the battle runs.
TEST_F(CorviBattleTest, BattleFramesDoNotAllocate) {
  Unwrap();  // the notes of her bits' shots allocate as they meet new kinds
  ExpectBattleFramesDoNotAllocate(CHARA_CORVI);
}

class CorviCpuBattleTest : public CorviBattleTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CorviCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  ExpectCpuBattleRepeatsAndReplays(static_cast<CharaId>(GetParam().first), GetParam().second, "A");
}

INSTANTIATE_TEST_SUITE_P(Levels, CorviCpuBattleTest,
                         ::testing::Values(std::make_pair(CHARA_PELLA, 0), std::make_pair(CHARA_PELLA, 1),
                                           std::make_pair(CHARA_PELLA, 2), std::make_pair(CHARA_CORVI, 0),
                                           std::make_pair(CHARA_CORVI, 1), std::make_pair(CHARA_CORVI, 2)));

// A recorded CORVI battle, saved as a replay file and checked by the tr2
// program itself: the same end and the same final state.
TEST_F(CorviBattleTest, RecordedBattlePlaysBackThroughTr2Replay) {
  if (tr2run::Tr2Path().empty()) GTEST_SKIP() << "tr2 not built";
  MatchSetupData m = LocalSetup();
  m.playType = PLAYTYPE_VS_CPU;
  m.controller[0] = m.controller[1] = CONTROLLER_CPU;
  m.chara[0] = CHARA_CORVI;
  m.chara[1] = CHARA_PELLA;
  m.colour[1] = 1;
  m.difficulty = DIFFICULTY_HARD;
  const HeadlessBattleResult run = RunBattleHeadless(m, nullptr, nullptr, 20000);
  ASSERT_TRUE(run.ended);
  const std::string path = (documents_ / "corvi.rpl").string();
  ASSERT_TRUE(ReplaySave(path.c_str(), ReplayData));
  std::string out;
  EXPECT_EQ(tr2run::RunTr2("--replay " + tr2run::Quote(path), documents_.string(), &out), 0) << out;
  int32_t frame = 0;
  uint64_t hash = 0;
  ASSERT_TRUE(tr2run::ReadBattleEnd(out, "replay", &frame, &hash)) << out;
  EXPECT_EQ(hash, run.finalHash) << out;
}

}  // namespace
