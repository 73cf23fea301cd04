// DOBRA: her sprite sets and whip ribbons against the generated packs, her
// draw handlers' poses, scripted battles in both control schemes that run
// every move, special and the hyper (spawns, frames and energies checked
// against the move tables), the moves that follow her orbiting chakrams, her
// knock-out hook, and her computer opponents playing whole battles against
// PELLA and against herself, also through `tr2 --replay`.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/dobra.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/effects/whip.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"
#include "support/kinds_fixture.h"
#include "support/tr2_run.h"

namespace {

// ---------------------------------------------------------------- sprite sets

std::vector<std::string> Keys(const char* stem, int frames, bool twoDigits = true) {
  return CharaSetKeys(stem, frames, twoDigits);
}

// Her sets as the loader table lists them, in load order.
const std::vector<CharaSetRow>& ExpectedSets() {
  static const std::vector<CharaSetRow> rows = {
      {124, Keys("db_std", 3), 96},          {129, Keys("db_fwd", 3), 96},        {130, Keys("db_bck", 3), 96},
      {126, Keys("db_los", 6), 96},          {128, Keys("db_sld", 5), 96},        {125, Keys("db_dsh", 6), 96},
      {131, Keys("db_rng", 2), 512},         {133, {"db_system"}, 512},           {137, Keys("db_AtckA", 5), 96},
      {138, Keys("db_AtckB", 4), 96},        {139, Keys("db_AtckC", 5), 96},      {151, Keys("db_infghtA", 4), 96},
      {152, Keys("db_infghtB", 5), 96},      {153, Keys("db_infghtC", 6), 96},    {158, Keys("db_blade", 2), 72},
      {159, Keys("db_caltrap", 10), 64},     {160, Keys("db_knife", 3), 80},      {161, Keys("db_gimlet", 3), 80},
      {162, Keys("db_chakram", 5), 128},     {163, Keys("db_tor", 4), 128},       {165, Keys("db_smkball", 6), 48},
      {164, Keys("db_smk", 4), 128},         {166, Keys("db_impact", 3, false), 128},
  };
  return rows;
}

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = DobraSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

int FramesOf(ActionCode code) { return CharaRowFrames(ExpectedSets(), code); }

TEST(DobraLoader, AsksForExactlyHerSetsInOrder) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kDobraPackA, kDobraPackB), "mdl\\charaDobraA.dat");
  EXPECT_STREQ(CharaPackFor(1, kDobraPackA, kDobraPackB), "mdl\\charaDobraB.dat");
  EXPECT_STREQ(kDobraWhipKeys[kDobraWhipKnife], "db_whip0");
  EXPECT_STREQ(kDobraWhipKeys[kDobraWhipGimlet], "db_whip1");
}

TEST(DobraLoader, EveryFrameAndBothWhipsAreInBothGeneratedPacks) {
  std::vector<CharaSetRow> rows = LoaderSets();
  rows.push_back(CharaSetRow{0, {kDobraWhipKeys[0], kDobraWhipKeys[1]}, 0.0f});
  if (!ExpectPacksHoldRows(rows, "/mdl/charaDobraA.dat", "/mdl/charaDobraB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw poses

const ActionCode kHandlers[] = {124, 125, 126, 127, 128, 134, 136, 137, 138, 139, 140, 141, 142, 143, 144,
                                145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157};

void CheckPoseInsideItsSet(const PlayerData& p, void* handlerPtr) {
  const ActionCode h = *static_cast<const ActionCode*>(handlerPtr);
  DobraPose pose{};
  if (!DobraPoseOf(h, &p, &pose)) {
    // Only the knock-out (from frame 100), the decoy dash and the squeezed
    // figure of the clone special (from frame 20) vanish.
    ASSERT_TRUE((h == DOBRA_LOSE && p.actionFrame >= 100) || h == DOBRA_INFIGHT_DECOY ||
                (h == DOBRA_INFIGHT_SPECIAL2 && p.actionFrame >= 20))
        << h << " @" << p.actionFrame;
    return;
  }
  const int frames = FramesOf(pose.set);
  ASSERT_GT(frames, 0) << "handler " << h << " set " << pose.set;
  ASSERT_GE(pose.index, 0) << "handler " << h << " frame " << p.actionFrame;
  ASSERT_LT(pose.index, frames) << "handler " << h << " set " << pose.set << " frame " << p.actionFrame;
  EXPECT_EQ(pose.orientation, h == DOBRA_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING) << h;
}

TEST(DobraDraw, EveryHandlerStaysInsideItsSetOverFrames0To300) {
  for (ActionCode h : kHandlers) ForEachCharaDrawState(&CheckPoseInsideItsSet, &h);
}

TEST(DobraDraw, SetIndexAndAfterimagePerMove) {
  struct Case {
    ActionCode handler;
    int frame;
    ActionCode set;
    int index;
    bool trail;
  };
  const Case cases[] = {
      {124, 0, 124, 0, true},   {124, 15, 124, 1, true},  {127, 9, 126, 1, false},  {128, 9, 128, 1, false},
      {128, 10, 128, 2, false}, {128, 25, 128, 3, false}, {128, 30, 128, 2, false}, {134, 30, 137, 4, false},
      {140, 7, 137, 1, false},  {138, 40, 138, 3, true},  {139, 13, 139, 3, true},  {141, 12, 128, 2, false},
      {142, 40, 128, 0, false}, {143, 4, 128, 0, false},  {143, 15, 128, 2, false}, {144, 5, 137, 0, false},
      {144, 14, 137, 2, false}, {145, 7, 128, 0, true},   {145, 9, 125, 1, true},   {146, 9, 128, 0, false},
      {147, 35, 128, 3, false}, {148, 45, 128, 3, false}, {149, 2, 130, 1, true},   {151, 16, 151, 3, false},
      {154, 5, 151, 1, false},  {152, 12, 152, 2, false}, {153, 9, 153, 0, false},  {153, 14, 153, 2, false},
      {153, 40, 153, 5, false}, {155, 8, 128, 2, false},  {156, 5, 128, 1, true},   {156, 14, 153, 0, true},
      {156, 23, 153, 2, true},
  };
  for (const Case& c : cases) {
    PlayerData p{};
    p.actionFrame = c.frame;
    DobraPose pose{};
    ASSERT_TRUE(DobraPoseOf(c.handler, &p, &pose)) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.set, c.set) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.index, c.index) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.trail, c.trail) << c.handler << " @" << c.frame;
  }
}

TEST(DobraDraw, HorizontalDirectionWinsBlackApproachAndSqueezedClonesSpecial) {
  PlayerData p{};
  p.opponentOnRight = 1;
  p.buttons.up = BUTTON_STATE_HELD;
  p.buttons.right = BUTTON_STATE_HELD;
  DobraPose pose{};
  ASSERT_TRUE(DobraPoseOf(DOBRA_STD, &p, &pose));
  EXPECT_EQ(pose.set, DOBRA_FWD);
  p.buttons.up = BUTTON_STATE_UP;
  p.buttons.down = BUTTON_STATE_HELD;
  ASSERT_TRUE(DobraPoseOf(DOBRA_STD, &p, &pose));
  EXPECT_EQ(pose.set, DOBRA_FWD);

  // The approach: a black silhouette of the backward pose.
  p = PlayerData{};
  ASSERT_TRUE(DobraPoseOf(DOBRA_INFIGHT, &p, &pose));
  EXPECT_TRUE(pose.look.tinted);
  EXPECT_EQ(pose.look.red + pose.look.green + pose.look.blue, 0.0f);
  EXPECT_EQ(pose.look.alpha, 1.0f);

  // The clone special squeezes her into a black line by frame 20 ...
  p.actionFrame = 10;
  ASSERT_TRUE(DobraPoseOf(DOBRA_INFIGHT_SPECIAL2, &p, &pose));
  EXPECT_FLOAT_EQ(pose.look.scaleX, 0.5f);
  EXPECT_FLOAT_EQ(pose.look.scaleY, 1.0f);
  p.actionFrame = 20;
  EXPECT_FALSE(DobraPoseOf(DOBRA_INFIGHT_SPECIAL2, &p, &pose));
  // ... and its end grows her back from a black vertical line.
  p.actionFrame = 0;
  ASSERT_TRUE(DobraPoseOf(DOBRA_INFIGHT_SPECIAL_END, &p, &pose));
  EXPECT_FLOAT_EQ(pose.look.scaleX, 0.0f);
  EXPECT_FLOAT_EQ(pose.look.scaleY, 2.0f);
  p.actionFrame = 10;
  ASSERT_TRUE(DobraPoseOf(DOBRA_INFIGHT_SPECIAL_END, &p, &pose));
  EXPECT_FLOAT_EQ(pose.look.red, 1.0f);

  // The knock-out pose takes turns between its rows every game frame.
  p.actionFrame = 4;
  GameFrame = 10;
  ASSERT_TRUE(DobraPoseOf(DOBRA_LOSE, &p, &pose));
  EXPECT_EQ(pose.index, 4);
  GameFrame = 11;
  ASSERT_TRUE(DobraPoseOf(DOBRA_LOSE, &p, &pose));
  EXPECT_EQ(pose.index, 1);
}

// ---------------------------------------------------------------- the end of the infight special

// Frame 0 of InfightSpecialEnd sets her 60 beyond the opponent on the side
// away from the arena's centre (opponent - 60 x dir(atan2(-y, -x))), facing
// across to the opponent (0 when she is left of it, else pi), her aim along
// her facing. Table: the opponent's place -> where she lands and her facing.
class DobraHandlerTest : public KindsTest {
 protected:
  DobraHandlerTest() : KindsTest(CHARA_DOBRA) {}
};

TEST_F(DobraHandlerTest, InfightSpecialEndLandsHer60BeyondTheOpponentFromTheCentre) {
  constexpr float kPi = 3.14159265f;
  struct Row {
    const char* name;
    float ox, oy;      // the opponent
    float x, y;        // where she lands
    float facing;
  };
  const Row rows[] = {
      {"right of the centre", 200.0f, 0.0f, 260.0f, 0.0f, kPi},
      {"left of the centre", -300.0f, 0.0f, -360.0f, 0.0f, 0.0f},
      {"above the centre", 10.0f, 400.0f, 11.4995f, 459.9813f, kPi},
      {"lower left", -30.0f, -40.0f, -66.0f, -88.0f, 0.0f},   // 50 out along (-0.6, -0.8)
  };
  PlayerData& p = Attacker();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Victim().pos[0] = r.ox;
    Victim().pos[1] = r.oy;
    p.pos[0] = -400.0f;
    p.pos[1] = 100.0f;
    p.action = DOBRA_INFIGHT_SPECIAL_END;
    p.actionFrame = 0;
    ASSERT_TRUE(DobraActInfightSpecialEnd(&p));
    EXPECT_NEAR(p.pos[0], r.x, 1e-3f);
    EXPECT_NEAR(p.pos[1], r.y, 1e-3f);
    EXPECT_FLOAT_EQ(p.facing, r.facing);
    EXPECT_FLOAT_EQ(p.aim, r.facing);
  }
}

// ---------------------------------------------------------------- scripted moves

// Three knives on frame 12 of a knife stage.
std::vector<Want> Knives(int action) { return Every('M', 100, action, 12, 12, 1, 3); }
// The gimlet pairs on frames 15, 17, 19 and 21.
std::vector<Want> Gimlets() { return Every('M', 200, DOBRA_GIMLET, 15, 21, 2, 2); }
// The ring of eight smoke balls, every third frame from 10.
std::vector<Want> SmokeRing() { return Every('A', 200, DOBRA_SMOKE_BALL_SPECIAL, 10, 31, 3); }
std::vector<Want> BladePair() { return {{'B', 200, DOBRA_BLADE, 12}, {'B', 201, DOBRA_BLADE, 12}}; }

std::vector<MoveCase> SchemeACases() {
  return {
      // WA: one pair of blades on frame 12, paid with 134.
      {"blade", 0, 300, 0, {{1, 0, 1, WA}}, 40, BladePair(), 0.85f, 1.0f, 0.05f},
      // WA held through frame 20: the pair again at the loop's frame 12.
      {"blade held", 0, 300, 0, {{1, 0, 25, WA}}, 60, Join({BladePair(), BladePair()}), 0.7f, 1.0f, 0.1f},
      // DASH held, WA pressed in the dash: thirteen caltraps on frames 8 to 20, free.
      {"caltrap", 0, 300, 0, {{1, 0, 40, DASH}, {1, 3, 4, WA}}, 50, Every('B', 300, DOBRA_CALTRAP, 8, 20, 1), 1.0f,
       1.0f, 0.0f},
      // WB held: the four gimlet pairs, each paid with 140.
      {"gimlet", 0, 300, 0, {{1, 0, 30, WB}}, 50, Gimlets(), 1.0f, 0.4f, 0.2f},
      // WB let go early: the tap's three knives on frame 12, paid with 137.
      {"knife", 0, 300, 0, {{1, 0, 3, WB}}, 50, Knives(DOBRA_KNIFE_A), 1.0f, 0.7f, 0.1f},
      // The knife chain: WB again from frame 12 of each stage.
      {"knife chain", 0, 300, 0, {{1, 0, 3, WB}, {1, 16, 17, WB}, {1, 30, 31, WB}}, 70,
       Join({Knives(DOBRA_KNIFE_A), Knives(DOBRA_KNIFE_B), Knives(DOBRA_KNIFE_C)}), 1.0f, 0.1f, 0.2f},
      // SP held, WB pressed, no chakram out: the smoke ball on frame 10.
      {"smoke ball", 0, 300, 0, {{1, 0, 3, SP}, {1, 1, 2, WB}}, 40, {{'A', 200, DOBRA_SMOKE_BALL, 10}}, 1.0f, 0.7f,
       0.075f},
      // SP held, WA pressed, no chakram out: the approach, the strike A, and
      // on its hit WA pressed again: the decoy, the strike B, and the strike C.
      {"infight chain", 0, 150, 0, {{1, 0, 3, SP}, {1, 1, 2, WA}, {1, 25, 26, WA}, {1, 49, 50, WA}}, 90,
       {{'F', 300, DOBRA_INFIGHT_A, 6},
        {'A', 300, DOBRA_INFIGHT_DECOY, 0},
        {'F', 310, DOBRA_INFIGHT_B, 8},
        {'F', 320, DOBRA_INFIGHT_C, 12}},
       1.0f, 1.0f, 0.11f},
      // The specials: scheme A HYPER pressed alone or with a modifier held.
      {"laser A", 0, 300, 1, {{1, 0, 1, HYPER}}, 40, {{'L', 100, DOBRA_LASER, 10}}, 1.0f, 1.0f, 0.0f},
      {"chakram A", 0, 300, 1, {{1, 0, 3, WB}, {1, 1, 2, HYPER}}, 60, Every('A', 100, DOBRA_CHAKRAM, 5, 5, 1, 4),
       1.0f, 1.0f, 0.0f},
      {"smoke ring A", 0, 300, 1, {{1, 0, 3, DASH}, {1, 1, 2, HYPER}}, 70, SmokeRing(), 1.0f, 1.0f, 0.0f},
      // The infight special from afar misses at frame 20: no clones.
      {"infight special miss A", 0, 500, 1, {{1, 0, 3, SP}, {1, 1, 2, HYPER}}, 70,
       {{'F', 400, DOBRA_INFIGHT_SPECIAL, 14}}, 1.0f, 1.0f, 0.0f},
      {"hyper A", 0, 300, 3, {{1, 0, 3, SP | WB}, {1, 1, 2, HYPER}}, 110,
       {{'L', 150, DOBRA_HYPER, 10}, {'L', 150, DOBRA_HYPER, 10}}, 1.0f, 1.0f, 0.0f},
      // Scheme B: HYPER held, the second button pressed.
      {"laser B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, WA}}, 40, {{'L', 100, DOBRA_LASER, 10}}, 1.0f, 1.0f, 0.0f},
      {"chakram B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, WB}}, 60, Every('A', 100, DOBRA_CHAKRAM, 5, 5, 1, 4),
       1.0f, 1.0f, 0.0f},
      {"smoke ring B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, DASH}}, 70, SmokeRing(), 1.0f, 1.0f, 0.0f},
      {"hyper B", 1, 300, 3, {{1, 0, 3, HYPER}, {1, 1, 2, GUARD}}, 110,
       {{'L', 150, DOBRA_HYPER, 10}, {'L', 150, DOBRA_HYPER, 10}}, 1.0f, 1.0f, 0.0f},
      // Scheme A hyper command with 2.5 stocks: the SP special at 1.0 instead.
      {"hyper short", 0, 500, 2.5f, {{1, 0, 3, SP | WB}, {1, 1, 2, HYPER}}, 40,
       {{'F', 400, DOBRA_INFIGHT_SPECIAL, 14}}, 1.0f, 1.0f, 1.5f},
  };
}

class DobraBattleTest : public CharaBattleTest {
 protected:
  DobraBattleTest() : CharaBattleTest(CHARA_DOBRA, DOBRA_STD, 34) {}
  // Her actors of a type, and of her side.
  static int CountActors(int type) {
    int n = 0;
    for (const EnemyData& e : EnemyList) n += (e.kind == CHARA_DOBRA && e.type == type && e.ownerSide == 1) ? 1 : 0;
    return n;
  }
  // Four blades put in orbit by the chakram special (scheme A), left to settle.
  void BladesInOrbit() {
    Begin(0, 300, 1);
    Keys(0, 3, WB);
    Keys(1, 2, HYPER);
    Run(120);
    ASSERT_EQ(P().action, ACTION_NEUTRAL);
    ASSERT_EQ(CountActors(kDobraChakramOrbit), 4);
    P().energyA = P().energyB = 1.0f;
  }
};

TEST_F(DobraBattleTest, ScriptedMovesSpawnAndSpendAsTheirTablesSay) {
  for (const MoveCase& c : WithSchemeB(SchemeACases())) {
    SCOPED_TRACE(std::string(c.name) + (c.scheme == 0 ? " (A)" : " (B)"));
    RunMove(c, "BLMFA");
    Finish();
  }
}

TEST_F(DobraBattleTest, KnivesAndGimletsCarryTheirWhips) {
  Begin(0, 300, 0);
  Keys(0, 30, WB);
  Run(30);
  ASSERT_EQ(MissileList.size(), 8u);
  ASSERT_EQ(WhipList.size(), 8u);
  for (size_t i = 0; i < WhipList.size(); ++i) {
    EXPECT_EQ(WhipList[i].variant, kDobraWhipGimlet);
    EXPECT_EQ(WhipList[i].anchorId, MissileList[i].id);
  }
  Finish();
  Begin(0, 300, 0);
  Keys(0, 3, WB);
  Run(20);
  ASSERT_EQ(WhipList.size(), 3u);
  for (const WhipData& w : WhipList) EXPECT_EQ(w.variant, kDobraWhipKnife);
  Finish();
}

TEST_F(DobraBattleTest, ApproachHasNoHitAreaAndAlwaysReachesTheStrike) {
  Begin(0, 0, 0);  // even at distance 0
  Keys(0, 3, SP);
  Keys(1, 2, WA);
  Run(1);
  for (int i = 0; i < 11; ++i) {
    Run(1);
    ASSERT_EQ(P().action, DOBRA_INFIGHT) << i;
    EXPECT_EQ(P().shape.radius, 0.0f) << i;
  }
  Run(1);
  EXPECT_EQ(P().action, DOBRA_INFIGHT_A);
  Finish();
}

TEST_F(DobraBattleTest, ChakramOutTurnsSpWbIntoLaunchesAndSpWaIntoTheLunge) {
  BladesInOrbit();  // now 120 frames after the start
  // SP + WA: the lunge, away from the opponent (set far behind her) so that
  // nothing is struck; every orbiting blade fires three mines a frame on her
  // frames 12 to 18, paid by the lunge's energy.
  Keys(125, 128, SP);
  Keys(126, 127, WA);
  Run(8);
  ASSERT_EQ(P().action, DOBRA_LUNGE);
  P().pos[0] = 100.0f;
  P().pos[1] = 0.0f;
  P().facing = 0.0f;
  O().pos[0] = -300.0f;
  O().pos[1] = 0.0f;
  while (P().action == DOBRA_LUNGE && P().actionFrame < 19) Run(1);
  size_t mines = 0;
  for (const BeamShot& b : BeamList) mines += b.code == 110 || b.code == 190 ? 1 : 0;
  EXPECT_EQ(mines, 4u * 3u * 7u);
  EXPECT_EQ(CountActors(kDobraChakramOrbit), 4);
  Run(30);  // from 145 to 175: the lunge is over

  // SP + WB held: one orbiting blade launched per loop, lowest first.
  P().energyA = P().energyB = 1.0f;
  Keys(190, 260, SP | WB);
  Run(16);
  EXPECT_EQ(P().action, DOBRA_CHAKRAM_LAUNCH);
  Run(21);  // to 212 + 4 loops of 8
  Run(15);
  EXPECT_EQ(CountActors(kDobraChakramOrbit), 0);
  EXPECT_EQ(CountActors(kDobraChakramLaunched), 4);
  Run(48);  // to 275
  // With none left, SP + WB is the smoke ball again.
  Keys(280, 283, SP);
  Keys(281, 282, WB);
  Run(10);
  EXPECT_EQ(P().action, DOBRA_SMOKE_BALL);
  Finish();
}

TEST_F(DobraBattleTest, SendAllPutsEveryBladeOnTheRimAndKnockOutFadesThem) {
  BladesInOrbit();
  Keys(130, 133, WB);
  Keys(131, 132, HYPER);
  P().hyper = 1.0f;
  Run(15);
  EXPECT_EQ(CountActors(kDobraChakramRim), 4);
  EXPECT_EQ(DobraFindKind100(1), -1);
  // Knocked out: every blade fades and stops colliding at once.
  P().action = ACTION_KNOCK_OUT;
  P().actionFrame = 0;
  (void)DobraActLose(&P());
  for (const EnemyData& e : EnemyList) {
    if (e.kind != CHARA_DOBRA) continue;
    EXPECT_EQ(e.behaviour, kDobraChakramLaunched);
    EXPECT_EQ(e.state, 900);
    EXPECT_EQ(e.collidable, 0);
  }
  Finish();
}

TEST_F(DobraBattleTest, LasersCrossAtTheOpponent) {
  Begin(0, 300, 3);
  O().pos[1] += 120.0f;  // off her line
  Keys(0, 3, SP | WB);
  Keys(1, 2, HYPER);
  Run(12);
  ASSERT_EQ(LaserList.size(), 2u);
  const LaserShot& a = LaserList[0];
  const LaserShot& b = LaserList[1];
  // Each line passes through the opponent, and they are perpendicular.
  for (const LaserShot* l : {&a, &b}) {
    const float dx = O().pos[0] - l->origin[0];
    const float dy = O().pos[1] - l->origin[1];
    EXPECT_NEAR(dx * GameSin(l->angle) - dy * GameCos(l->angle), 0.0f, 0.5f);
  }
  EXPECT_NEAR(GameCos(a.angle) * GameCos(b.angle) + GameSin(a.angle) * GameSin(b.angle), 0.0f, 1e-4f);
  Finish();
}

// ---------------------------------------------------------------- computer opponent rules

class DobraCpuRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnemyList.clear();
    PlayerList.assign(2, PlayerData{});
    for (int i = 0; i < 2; ++i) {
      PlayerData& p = PlayerList[static_cast<size_t>(i)];
      p.side = i + 1;
      p.serial = 100 + i;
      p.chara = CHARA_DOBRA;
      p.life = p.maxLife = 10000;
      p.energyA = p.energyB = 1.0f;
    }
    PlayerList[1].pos[0] = 150.0f;
    MatchSetup.difficulty = DIFFICULTY_NORMAL;
  }
  void TearDown() override { PlayerList.clear(); }
  static ButtonWord Key(bool easy, int frame, uint32_t seed = 5) {
    GameFrame = frame;
    kiva::SeedRandom(seed);
    ButtonWord k = 0;
    (easy ? DobraCpuInputEasy : DobraCpuInput)(&PlayerList[0], &k);
    return k;
  }
  static constexpr ButtonWord kDirections = BUTTON_UP | BUTTON_DOWN | BUTTON_LEFT | BUTTON_RIGHT;
};

TEST_F(DobraCpuRuleTest, CirclesTheArenaFirstThenAlwaysSwitchesToCirclingTheOpponent) {
  PlayerData& p = PlayerList[0];
  p.pos[1] = 100.0f;
  for (bool easy : {false, true}) {
    p.cpuMode = 0;
    // At frame 150 the point circling the centre is at (360, 0): right and down.
    EXPECT_EQ(Key(easy, 150) & kDirections, BUTTON_RIGHT | BUTTON_DOWN) << easy;
    EXPECT_EQ(p.cpuMode, 1);
    (void)Key(easy, 399);
    EXPECT_EQ(p.cpuMode, 2) << easy;
  }
}

TEST_F(DobraCpuRuleTest, InfightChainGoesOnOnlyAfterAHitAndTheSpecialCutsItOff) {
  PlayerData& p = PlayerList[0];
  PlayerData& o = PlayerList[1];
  p.cpuMode = 1;
  o.shieldTimer = 50;  // no melee rule
  for (ActionCode stage : {DOBRA_INFIGHT_A, DOBRA_INFIGHT_B}) {
    p.action = stage;
    p.meleeConnected = 1;
    p.actionFrame = 14;
    EXPECT_EQ(Key(false, 1001), 0) << stage;
    p.actionFrame = 15;
    EXPECT_EQ(Key(false, 1001), 0x50) << stage;
  }
  // After the second strike, with a stock, no blade out and the opponent
  // knocked back: the infight special, and back to circling the arena.
  p.cpuMode = 2;
  p.hyper = 1.0f;
  o.action = ACTION_KNOCKBACK;
  EXPECT_EQ(Key(false, 1001), 0x140);
  EXPECT_EQ(p.cpuMode, 1);
  // The easy opponent takes it on even frames only.
  EXPECT_EQ(Key(true, 1003), 0x50);
  EXPECT_EQ(Key(true, 1004), 0x140);
  // Without the hit nothing of the script is written.
  p.meleeConnected = 0;
  o.action = ACTION_NEUTRAL;
  int forced = 0;
  for (uint32_t seed = 0; seed < 50; ++seed) forced += Key(false, 1001, seed) == 0x140 ? 1 : 0;
  EXPECT_EQ(forced, 0);
}

// ---------------------------------------------------------------- whole computer battles

class DobraCpuBattleTest : public DobraBattleTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(DobraCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  ExpectCpuBattleRepeatsAndReplays(static_cast<CharaId>(GetParam().first), GetParam().second, "BLMFA");
  // The pooled lists never grew past what the battle start set aside.
  EXPECT_EQ(EffectList.capacity(), kEffectListReserve);
  EXPECT_EQ(ParticleList.capacity(), kParticleListReserve);
  EXPECT_EQ(SparkList.capacity(), kSparkListReserve);
  EXPECT_EQ(WhipList.capacity(), kWhipListReserve);
  EXPECT_LE(EnemyList.capacity(), 512u);
}

INSTANTIATE_TEST_SUITE_P(Opponents, DobraCpuBattleTest,
                         ::testing::Values(std::make_pair(static_cast<int>(CHARA_PELLA), 0),
                                           std::make_pair(static_cast<int>(CHARA_PELLA), 1),
                                           std::make_pair(static_cast<int>(CHARA_PELLA), 2),
                                           std::make_pair(static_cast<int>(CHARA_DOBRA), 0),
                                           std::make_pair(static_cast<int>(CHARA_DOBRA), 1),
                                           std::make_pair(static_cast<int>(CHARA_DOBRA), 2)));

// A battle recorded by the tr2 program plays back through it bit-exact.
TEST(DobraTr2, RecordedDemoBattlePlaysBackThroughTr2Replay) {
  if (tr2run::Tr2Path().empty()) GTEST_SKIP() << "tr2 not built";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tr2_dobra_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "dobra.rpl").string();
  std::string recorded;
  ASSERT_EQ(tr2run::RunTr2("--record-demo " + tr2run::Quote(file) + " --chara DOBRA,PELLA --level 1 --stage 6",
                           dir.string(), &recorded),
            0)
      << recorded;
  std::string replayed;
  const int rc = tr2run::RunTr2("--replay " + tr2run::Quote(file), dir.string(), &replayed);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(rc, 0) << replayed;
  int32_t frameA = 0, frameB = 0;
  uint64_t hashA = 0, hashB = 0;
  ASSERT_TRUE(tr2run::ReadBattleEnd(recorded, "demo battle", &frameA, &hashA)) << recorded;
  ASSERT_TRUE(tr2run::ReadBattleEnd(replayed, "replay", &frameB, &hashB)) << replayed;
  EXPECT_EQ(frameA, frameB);
  EXPECT_EQ(hashA, hashB);
}

}  // namespace
