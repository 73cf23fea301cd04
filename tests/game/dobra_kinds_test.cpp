// DOBRA's weapon kinds (beams, flashes, knives and gimlets, lasers), her
// effect set and her actors (chakrams, smoke balls, the decoy, the clones),
// driven frame by frame without a window through the module loops, the
// collision passes and the registry's real slots.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/collision.h"
#include "game/battle/player.h"
#include "game/characters/dobra.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/shell/gamemath.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/weaponkind.h"
#include "support/kinds_fixture.h"

namespace {

// Runs every test against DOBRA's create, update and hit tables, with SlotPerSide called after the
// base fixture's SetUp.
class DobraKindsTest : public KindsTest {
 protected:
  DobraKindsTest() : KindsTest(CHARA_DOBRA) {}
  void SetUp() override {
    KindsTest::SetUp();
    SlotPerSide();
  }
  // Creates a beam at (x, y) from kSerial1; the fifth argument is the starting age, as the
  // thrown-mine test shows, so these beams start at age 0.
  static int Beam(int code, float x, float y, float angle) {
    const float at[3] = {x, y, 0.0f};
    return BeamCreateTable[CHARA_DOBRA](code, at, angle, kSerial1, 0, 1);
  }
  static int Missile(int code, float x, float y, float angle) {
    const float at[3] = {x, y, 0.0f};
    return MissileCreateTable[CHARA_DOBRA](code, at, angle, kSerial1, 0, 1, 0);
  }
  // Returns null when the create table refuses the variant with a negative index, otherwise places
  // the new actor at (x, y).
  static EnemyData* Actor(int variant, float x, float y) {
    const int i = EnemyCreateTable[CHARA_DOBRA](variant, kSerial1, 1, 0);
    if (i < 0) return nullptr;
    EnemyData& e = EnemyList[static_cast<size_t>(i)];
    e.pos[0] = x;
    e.pos[1] = y;
    return &e;
  }
  // Counts the shots in a list that carry the given code, whatever character owns them.
  static int Count(const std::vector<BeamShot>& list, int code) {
    int n = 0;
    for (const BeamShot& b : list) n += b.code == code ? 1 : 0;
    return n;
  }
  // Counts only DOBRA's flashes of one code, so flashes of other kinds in FlashList are ignored.
  static int Flashes(int code) {
    int n = 0;
    for (const FlashHit& f : FlashList) n += f.kind == CHARA_DOBRA && f.code == code ? 1 : 0;
    return n;
  }
};

// ---------------------------------------------------------------- creates

TEST_F(DobraKindsTest, CreateTablesTakeHerCodesAndRefuseOthers) {
  struct FlashCase {
    int code;
    HitShape shape;
    int damage;
    float knockback;
  };
  // Each row gives a flash code with the hit shape, damage and knock-back that creating it must
  // set; shapes use either half sizes or a radius.
  const FlashCase flashes[] = {
      {100, {0, 0, 60, 0}, 20, 15.0f},   {180, {0, 0, 60, 0}, 120, 10.0f}, {190, {0, 0, 60, 0}, 50, 5.0f},
      {195, {0, 0, 60, 0}, 120, 15.0f},  {200, {0, 0, 60, 0}, 30, 0.0f},   {210, {0, 0, 60, 0}, 0, 0.0f},
      {300, {60, 80, 0, 0}, 120, 2.5f},  {310, {60, 80, 0, 0}, 80, 2.5f},  {320, {80, 40, 0, 0}, 160, 0.0f},
      {400, {100, 50, 0, 0}, 120, 0.0f}, {401, {0, 0, 100, 0}, 0, 0.0f},   {410, {120, 60, 0, 0}, 80, 0.0f},
      {420, {120, 60, 0, 0}, 200, 2.5f},
  };
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (const FlashCase& c : flashes) {
    const int i = FlashCreateTable[CHARA_DOBRA](c.code, at, 0.0f, kSerial1, 0, 1);
    ASSERT_GE(i, 0) << c.code;
    const FlashHit& f = FlashList[static_cast<size_t>(i)];
    EXPECT_EQ(f.attackType, 3) << c.code;
    EXPECT_EQ(f.shape.halfWidth, c.shape.halfWidth) << c.code;
    EXPECT_EQ(f.shape.halfHeight, c.shape.halfHeight) << c.code;
    EXPECT_EQ(f.shape.radius, c.shape.radius) << c.code;
    EXPECT_EQ(f.damage, c.damage) << c.code;
    EXPECT_EQ(f.knockback, c.knockback) << c.code;
  }
  // Codes next to valid ones, such as 101 and 301, must be refused with -1.
  for (int code : {0, 101, 301, 500}) EXPECT_EQ(FlashCreateTable[CHARA_DOBRA](code, at, 0.0f, kSerial1, 0, 1), -1);

  // Beams: the blade curving the other way is created as 201 and flies as 200.
  ASSERT_GE(Beam(201, 0, 0, 0), 0);
  // The stored code is 200 while param carries the opposite curve, -0.05.
  EXPECT_EQ(BeamList.back().code, 200);
  EXPECT_FLOAT_EQ(BeamList.back().param, -0.05f);
  ASSERT_GE(Beam(100, 0, 0, 0), 0);
  // A lying mine starts inactive and drawn at scale 3.
  EXPECT_EQ(BeamList.back().active, 0);
  EXPECT_FLOAT_EQ(BeamList.back().scale, 3.0f);
  for (int code : {0, 190, 202, 310}) EXPECT_EQ(Beam(code, 0, 0, 0), -1) << code;
  // Missiles: the stuck knife is reached only through the update.
  EXPECT_GE(Missile(100, 0, 0, 0), 0);
  EXPECT_GE(Missile(200, 0, 0, 0), 0);
  EXPECT_EQ(Missile(101, 0, 0, 0), -1);
  // Lasers: the stream and the hyper stream, with what a touch of each deals.
  struct LaserCase {
    int code;
    int damage;
  };
  for (const LaserCase& c : {LaserCase{100, 35}, LaserCase{150, 110}}) {
    const int i = LaserCreateTable[CHARA_DOBRA](c.code, at, 0.0f, kSerial1, 1, 0);
    ASSERT_GE(i, 0) << c.code;
    const LaserShot& l = LaserList[static_cast<size_t>(i)];
    EXPECT_EQ(l.damage, c.damage) << c.code;
    EXPECT_EQ(l.attackType, 3) << c.code;
    EXPECT_EQ(l.knockback, 0.0f) << c.code;
  }
  EXPECT_EQ(LaserCreateTable[CHARA_DOBRA](200, at, 0.0f, kSerial1, 1, 0), -1);
  // Actors: variants 100, 200, 300 and 400 to 402 only.
  for (int v : {100, 200, 300, 400, 401, 402}) EXPECT_NE(Actor(v, 0, 0), nullptr) << v;
  // Refused variants must not leave a slot behind, so the list size is compared before and after.
  const size_t actors = EnemyList.size();
  for (int v : {0, 110, 403, 500}) EXPECT_EQ(Actor(v, 0, 0), nullptr) << v;
  EXPECT_EQ(EnemyList.size(), actors);
  // Effects.
  for (int code : {100, 200, 300, 400, 500}) {
    EXPECT_NE(EffectCreateTable[CHARA_DOBRA](code, 0, at, 0.0f, kSerial1, 0, 1), nullptr) << code;
  }
  EXPECT_EQ(EffectCreateTable[CHARA_DOBRA](600, 0, at, 0.0f, kSerial1, 0, 1), nullptr);
}

// ---------------------------------------------------------------- beams

TEST_F(DobraKindsTest, BladeBrakesThenSpeedsUpWhileItsCurveDiesAway) {
  ASSERT_GE(Beam(200, 0, 0, 0), 0);
  for (int i = 0; i < 10; ++i) BeamUpdate();
  // Braking multiplies speed by 0.75 per update: 16 × 0.75^10 ≈ 0.90 after ten updates.
  EXPECT_NEAR(BeamList[0].speed, 16.0f * std::pow(0.75f, 10.0f), 1e-3f);
  EXPECT_GT(BeamList[0].moveAngle, 0.0f);  // curving left
  for (int i = 0; i < 40; ++i) BeamUpdate();
  // From about 0.90, 38 steps of 0.5 reach 19.90, still below 20, so a 39th step lands at 20.40
  // and no further step is expected.
  EXPECT_NEAR(BeamList[0].speed, 16.0f * std::pow(0.75f, 10.0f) + 39 * 0.5f, 1e-3f);  // 0.5 a frame while below 20
  EXPECT_NEAR(BeamList[0].alpha, 0.5f, 1e-4f);
  // One glint effect per update over the 50 updates so far.
  EXPECT_EQ(CountEffects(CHARA_DOBRA, 400), 50);  // its glint every frame
  // Once older than 50 it is gone as soon as it is out of the arena.
  int updates = 0;
  // The 100-update bound keeps a blade that never leaves from hanging the test; asserting it is
  // inside before each update shows it is removed on the update that takes it out.
  while (!BeamList.empty() && updates < 100) {
    ASSERT_TRUE(BeamInsideArena(BeamList[0], 10.0f));
    BeamUpdate();
    ++updates;
  }
  EXPECT_TRUE(BeamList.empty());
}

TEST_F(DobraKindsTest, CaltrapDealsOneWhileGrowingAndBurstsAtAge151) {
  ASSERT_GE(Beam(300, 0, 0, 0), 0);
  // Damage stays 1 through the first nine updates and becomes 50 on the tenth, when its speed has
  // fallen below 24 × 0.2.
  for (int i = 0; i < 9; ++i) BeamUpdate();
  EXPECT_EQ(BeamList[0].damage, 1);
  BeamUpdate();
  EXPECT_EQ(BeamList[0].damage, 50);
  EXPECT_LT(BeamList[0].speed, 24.0f * 0.2f);
  while (!BeamList.empty() && BeamList[0].age <= 150) BeamUpdate();
  EXPECT_EQ(BeamList[0].age, 151);
  // Particles are cleared so that only the burst's own are counted below.
  ParticleList.Clear();
  BeamUpdate();
  EXPECT_TRUE(BeamList.empty());
  EXPECT_EQ(CountEffects(CHARA_NONE, 1302), 1);
  EXPECT_EQ(ParticleList.size(), 12u);  // two in each of six directions (a hit leaves one in each)
}

TEST_F(DobraKindsTest, LyingMineArmsAtAge5AndBurstsAfter300) {
  ASSERT_GE(Beam(100, 0, 0, 0), 0);
  // After five updates the mine is still unarmed and has shrunk from scale 3 to 2; the sixth arms
  // it.
  for (int i = 0; i < 5; ++i) BeamUpdate();
  EXPECT_EQ(BeamList[0].active, 0);
  EXPECT_FLOAT_EQ(BeamList[0].scale, 2.0f);
  BeamUpdate();
  EXPECT_EQ(BeamList[0].active, 1);
  while (BeamList[0].code == 100) BeamUpdate();
  EXPECT_EQ(BeamList[0].age, 302);
  EXPECT_EQ(BeamList[0].active, 0);
  int frames = 0;
  while (!BeamList.empty()) {
    BeamUpdate();
    ++frames;
  }
  // The burst form lasts six more updates before the beam is removed.
  EXPECT_EQ(frames, 6);
}

// A thrown mine bursts after age 80 wherever it is, and from age 6 as soon as
// it is out of the arena (margin 10); younger, it may fly outside.
TEST_F(DobraKindsTest, ThrownMineBurstsAfterAge80OrOutsideTheArenaFromAge6) {
  struct Case {
    int age;
    float x;
    bool burst;
  };
  // With x 545 and 555 on either side of 550, age 6 bursts only past it; at age 5 even x 600 does
  // not burst, and at x 0 only age 81 bursts.
  const Case cases[] = {
      {80, 0.0f, false}, {81, 0.0f, true}, {5, 600.0f, false}, {6, 600.0f, true}, {6, 545.0f, false},
      {6, 555.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "age " << c.age << " x " << c.x);
    ClearLists();
    const float at[3] = {c.x, 0.0f, 0.0f};
    // ClearLists empties the lists, so the new thrown mine must land in slot 0, created at the
    // case's age and flying at kHalfPi.
    ASSERT_EQ(BeamCreateTable[CHARA_DOBRA](110, at, kHalfPi, kSerial1, c.age, 1), 0);
    BeamUpdate();
    ASSERT_EQ(BeamList.size(), 1u);
    // Bursting turns the thrown mine 110 into the inactive code 190 and makes one effect 1302.
    EXPECT_EQ(BeamList[0].code, c.burst ? 190 : 110);
    EXPECT_EQ(BeamList[0].active, c.burst ? 0 : 1);
    EXPECT_EQ(CountEffects(CHARA_NONE, 1302), c.burst ? 1 : 0);
  }
}

// ---------------------------------------------------------------- knives and gimlets

TEST_F(DobraKindsTest, KnifeSticksInTheWallThenBreaksAfterAHundredFrames) {
  // The knife starts at x 400 flying at angle 0, toward +x; the 200-update bound guards against it
  // never sticking.
  ASSERT_GE(Missile(100, 400, 0, 0), 0);
  int updates = 0;
  while (MissileList[0].code == 100 && updates < 200) {
    MissileUpdate();
    ++updates;
  }
  // Stuck, it becomes code 101 with a body circle of radius 10, past x 540.
  ASSERT_EQ(MissileList[0].code, 101);
  EXPECT_FLOAT_EQ(MissileList[0].bodyShape.radius, 10.0f);
  const float x = MissileList[0].pos[0];
  EXPECT_GT(x, 540.0f);
  // It stays in place for 100 updates and is removed on the 101st with one effect 610.
  for (int i = 0; i < 100; ++i) MissileUpdate();
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_FLOAT_EQ(MissileList[0].pos[0], x);  // it does not move
  MissileUpdate();
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(CountEffects(CHARA_NONE, 610), 1);
}

TEST_F(DobraKindsTest, GimletReboundsOnceTowardTheOpponentThenLeaves) {
  ASSERT_GE(Missile(200, 0, 500, kHalfPi), 0);  // straight up, away from both fighters
  int updates = 0;
  // The loop runs until age reaches 5000, where the checks below find the rebound done.
  while (MissileList[0].age < 5000 && updates < 300) {
    MissileUpdate();
    ++updates;
  }
  const MissileShot& m = MissileList[0];
  // At the rebound it sits on radius 540 from the centre, slowed to 5 and turned straight at the
  // victim.
  EXPECT_NEAR(std::hypot(m.pos[0], m.pos[1]), 540.0f, 1e-2f);
  EXPECT_FLOAT_EQ(m.speed, 5.0f);
  const float toVictim = GameAtan2(Victim().pos[1] - m.pos[1], Victim().pos[0] - m.pos[0]);
  EXPECT_NEAR(m.moveAngle, toVictim, 1e-5f);
  MissileUpdate();
  // Next update speed is 5.2, so after the rebound it gains 0.2 per update instead of slowing
  // again.
  EXPECT_NEAR(MissileList[0].speed, 5.2f, 1e-5f);  // not slowed again
  EXPECT_EQ(CountEffects(CHARA_NONE, 1351), 1);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1350), 1);
  // Across the arena and past radius 550 again: gone without a second
  // rebound and without any effect.
  const size_t effects = EffectList.size();
  updates = 0;
  while (!MissileList.empty() && updates < 300) {
    MissileUpdate();
    ++updates;
  }
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(CountEffects(CHARA_NONE, 1351), 1);
  EXPECT_EQ(EffectList.size(), effects);
}

// ---------------------------------------------------------------- lasers

TEST_F(DobraKindsTest, StreamHitsWithCirclesEveryFifthFrameAndBeadsOnEvenFrames) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  ASSERT_GE(LaserCreateTable[CHARA_DOBRA](100, at, 0.0f, kSerial1, 1, 0), 0);
  struct Step {
    int age;
    float radius;
    int beads;
  };
  // Each step gives an age, the expected radius of the first hit circle and the number of bead
  // flashes 210 made on the update that reached that age.
  const Step steps[] = {{14, 0.0f, 0},  {15, 60.0f, 0}, {16, 0.0f, 40}, {20, 60.0f, 40}, {21, 0.0f, 0},
                        {22, 0.0f, 40}, {88, 0.0f, 40}, {90, 60.0f, 0}, {120, 0.0f, 0}};
  for (const Step& s : steps) {
    while (!LaserList.empty() && LaserList[0].age < s.age) {
      // Flashes are cleared before every update so Flashes(210) counts only the last update's
      // beads.
      FlashList.clear();
      LaserUpdate();
    }
    ASSERT_FALSE(LaserList.empty()) << s.age;  // still there on its last age, 120
    ASSERT_EQ(LaserList[0].segments.size(), 40u) << s.age;
    EXPECT_EQ(LaserList[0].segments[0].shape.radius, s.radius) << s.age;
    EXPECT_EQ(Flashes(210), s.beads) << s.age;
  }
  while (!LaserList.empty() && LaserList[0].age <= 120) LaserUpdate();
  EXPECT_TRUE(LaserList.empty());
}

TEST_F(DobraKindsTest, HyperStreamShowsNothingBeforeAge15AndThrowsFightersSideways) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  ASSERT_GE(LaserCreateTable[CHARA_DOBRA](150, at, 0.3f, kSerial1, 1, 0), 0);
  // No segments exist through 14 updates; the 15th lays all 40.
  for (int i = 0; i < 14; ++i) LaserUpdate();
  EXPECT_TRUE(LaserList[0].segments.empty());
  LaserUpdate();
  EXPECT_EQ(LaserList[0].segments.size(), 40u);
  int wide = 0;  // its circles are wider than the stream's 60
  for (const LaserSegment& seg : LaserList[0].segments) wide += seg.shape.radius == 80.0f ? 1 : 0;
  EXPECT_EQ(wide, 40);
  // Age 30 is a multiple of 10 and throws the victim to angle + kHalfPi; age 31 throws to angle -
  // kHalfPi, both at speed 5.
  for (int age : {30, 31}) {
    LaserList[0].age = age;
    LaserOnHitTable[CHARA_DOBRA](LaserList[0], 0, Victim());
    const float want = age % 10 == 0 ? 0.3f + kHalfPi : 0.3f - kHalfPi;
    EXPECT_FLOAT_EQ(Victim().moveAngle, want) << age;
    EXPECT_FLOAT_EQ(Victim().facing, want) << age;
    EXPECT_FLOAT_EQ(Victim().speed, 5.0f) << age;
  }
  // Two touches at six sparks each give 12 effects 1110.
  EXPECT_EQ(CountEffects(CHARA_NONE, 1110), 12);  // six sparks a touch
}

// ---------------------------------------------------------------- flashes

TEST_F(DobraKindsTest, FlashOnHitGuardsAndClosingBlowSide) {
  // The bead spares a victim in its first 6 frames of knock-back.
  Victim().action = ACTION_KNOCKBACK;
  // At knock-back frame 5 the bead deals no damage; frame 6 is the first it deals damage.
  Victim().actionFrame = 5;
  int i = FlashCreateTable[CHARA_DOBRA](210, Victim().pos, 0.0f, kSerial1, 0, 1);
  FlashOnHitTable[CHARA_DOBRA](FlashList[static_cast<size_t>(i)], Victim());
  EXPECT_EQ(FlashList[static_cast<size_t>(i)].dealsDamage, 0);
  Victim().actionFrame = 6;
  i = FlashCreateTable[CHARA_DOBRA](210, Victim().pos, 0.0f, kSerial1, 0, 1);
  FlashOnHitTable[CHARA_DOBRA](FlashList[static_cast<size_t>(i)], Victim());
  EXPECT_EQ(FlashList[static_cast<size_t>(i)].dealsDamage, 1);
  EXPECT_EQ(EffectList.size(), 0u);  // never an effect
  // The closing blow's slash leans back from the flash's angle.
  Victim().action = ACTION_NEUTRAL;
  // For |a| ≤ kHalfPi the slash angle is a - 0.25, otherwise a + 0.25; for a = 2.0 that gives
  // 2.25.
  for (float a : {0.0f, kHalfPi, 2.0f, -kHalfPi}) {
    EffectList.Clear();
    i = FlashCreateTable[CHARA_DOBRA](420, Victim().pos, a, kSerial1, 0, 1);
    FlashOnHitTable[CHARA_DOBRA](FlashList[static_cast<size_t>(i)], Victim());
    bool found = false;
    for (const EffectData& e : EffectList) {
      if (e.kind != CHARA_NONE || e.code != 2501) continue;
      found = true;
      EXPECT_FLOAT_EQ(e.angle, std::fabs(a) <= kHalfPi ? a - 0.25f : a + 0.25f) << a;
    }
    EXPECT_TRUE(found) << a;
  }
}

// ---------------------------------------------------------------- actors

TEST_F(DobraKindsTest, OrbitingBladeReachesRadius120OnIts61stUpdateAndOnlyThenCollides) {
  // The blade starts at the attacker's x; through 60 updates it must stay uncollidable while speed
  // grows to 120.
  EnemyData* e = Actor(kDobraActorChakram, Attacker().pos[0], 0.0f);
  ASSERT_NE(e, nullptr);
  for (int i = 0; i < 60; ++i) {
    EnemyUpdate();
    ASSERT_EQ(EnemyList[0].collidable, 0) << i;
  }
  EXPECT_FLOAT_EQ(EnemyList[0].speed, 120.0f);
  EnemyUpdate();
  EXPECT_EQ(EnemyList[0].state, 100);
  EXPECT_EQ(EnemyList[0].collidable, 1);
  EXPECT_FLOAT_EQ(EnemyList[0].shade, 1.0f);
  // The distance from the attacker equals the final speed of 120, so here speed serves as the
  // orbit radius.
  const float dx = EnemyList[0].pos[0] - Attacker().pos[0];
  const float dy = EnemyList[0].pos[1] - Attacker().pos[1];
  EXPECT_NEAR(std::hypot(dx, dy), 120.0f, 1e-3f);
  // After one blade, DobraFindKind100 is expected to return 0 for argument 1 and -1 for argument
  // 2.
  EXPECT_EQ(DobraFindKind100(1), 0);
  EXPECT_EQ(DobraFindKind100(2), -1);
}

// During the Lunge the update on which a blade finishes spreading only
// spreads; it strikes (effect, Flash 100) and fires its volley of three from
// the next update on.
TEST_F(DobraKindsTest, BladeFinishingItsSpreadDuringTheLungeStrikesOnlyFromTheNextUpdate) {
  EnemyData* e = Actor(kDobraActorChakram, Attacker().pos[0], 0.0f);
  ASSERT_NE(e, nullptr);
  for (int i = 0; i < 60; ++i) EnemyUpdate();
  ASSERT_EQ(EnemyList[0].state, 0);
  Attacker().action = DOBRA_LUNGE;
  Attacker().actionFrame = 12;
  // Both energies are set to 1, so the sum of 2 shows whether the strike spends any.
  Attacker().energyA = Attacker().energyB = 1.0f;
  const float energy = Attacker().energyA + Attacker().energyB;
  EffectList.Clear();
  // The update that ends spreading must produce no flash 100, no effect 100, no thrown mines and
  // no energy use.
  EnemyUpdate();  // the 61st: spreading ends here
  EXPECT_EQ(EnemyList[0].state, 100);
  EXPECT_EQ(Flashes(100), 0);
  EXPECT_EQ(CountEffects(CHARA_DOBRA, 100), 0);
  EXPECT_EQ(Count(BeamList, 110), 0);
  EXPECT_EQ(Attacker().energyA + Attacker().energyB, energy);
  EnemyUpdate();  // the 62nd: orbiting in the Lunge
  EXPECT_EQ(Flashes(100), 1);
  EXPECT_EQ(CountEffects(CHARA_DOBRA, 100), 1);
  EXPECT_EQ(Count(BeamList, 110), 3);
  EXPECT_LT(Attacker().energyA + Attacker().energyB, energy);
}

TEST_F(DobraKindsTest, LaunchedBladeBacksOffThenBurstsAtTheRimIntoEighteenMines) {
  // The blade is launched from (0, -100) toward -y with negative speed 16, so it first drifts
  // backward toward +y.
  EnemyData* e = Actor(kDobraActorChakram, 0.0f, -100.0f);
  ASSERT_NE(e, nullptr);
  e->type = e->behaviour = kDobraChakramLaunched;
  e->heading = -kHalfPi;  // away from both fighters, toward the rim
  e->speed = -16.0f;
  e->shade = 1.0f;
  for (int i = 0; i < 16; ++i) EnemyUpdate();
  EXPECT_GT(EnemyList[0].pos[1], -100.0f);  // it drifted back
  // No lying mines appear while it moves backward.
  EXPECT_EQ(Count(BeamList, 100), 0);        // no mines while not moving forward
  int updates = 0;
  while (EnemyList[0].state == 0 && updates < 200) {
    EnemyUpdate();
    ++updates;
  }
  // State 900 is reached outside the arena by margin -10, with 18 thrown mines and some lying
  // mines around it.
  EXPECT_EQ(EnemyList[0].state, 900);
  EXPECT_FALSE(GameIsInsideArena(EnemyList[0].pos, -10.0f));
  EXPECT_EQ(Count(BeamList, 110), 18);
  EXPECT_GT(Count(BeamList, 100), 0);
  updates = 0;
  while (!EnemyList.empty() && updates < 100) {
    EnemyUpdate();
    ++updates;
  }
  EXPECT_TRUE(EnemyList.empty());
  // Fading by 0.02 per update from shade 1 takes 50 updates, so at most 51 allow for rounding.
  EXPECT_LE(updates, 51);  // 50 steps of 0.02, give or take the rounding
}

TEST_F(DobraKindsTest, SmokeBallStopsIntoACloudThatSlowsANearOpponent) {
  // The ball flies along +x at speed 10 from x 100 until it stops as a cloud.
  EnemyData* e = Actor(kDobraActorSmokeBall, 100.0f, 0.0f);
  ASSERT_NE(e, nullptr);
  e->heading = 0.0f;
  e->speed = 10.0f;
  int updates = 0;
  while (EnemyList[0].state == 0 && updates < 100) {
    EnemyUpdate();
    ++updates;
  }
  // 46 updates: the one with stateFrame 45 is the stop, where it turns uncollidable with hp 999
  // and makes one effect 500.
  EXPECT_EQ(updates, 46);  // stops at its update with stateFrame 45
  EXPECT_EQ(EnemyList[0].collidable, 0);
  EXPECT_EQ(EnemyList[0].hp, 999);
  EXPECT_EQ(CountEffects(CHARA_DOBRA, 500), 1);
  // An opponent 50 along x from the cloud gets condition 4 with timer 16 on the next update.
  Victim().pos[0] = EnemyList[0].pos[0] + 50.0f;
  EnemyUpdate();
  EXPECT_EQ(Victim().conditionOn[4], 1);
  EXPECT_EQ(Victim().conditionTimer[4], 16);
  while (!EnemyList.empty() && updates < 500) {
    EnemyUpdate();
    ++updates;
  }
  EXPECT_TRUE(EnemyList.empty());
  // Over its life the cloud makes more than 50 effects 200 before it is removed.
  EXPECT_GT(CountEffects(CHARA_DOBRA, 200), 50);
}

TEST_F(DobraKindsTest, DecoyVanishesInTenFramesAndACloneStrikesOnce) {
  ASSERT_NE(Actor(kDobraActorDecoy, 0.0f, 0.0f), nullptr);
  // The clone is variant kDobraActorClone + 1 at x 100, beside the decoy at the origin.
  EnemyData* c = Actor(kDobraActorClone + 1, 100.0f, 0.0f);
  ASSERT_NE(c, nullptr);
  // After ten updates only the clone is left, in state 100 at full height scale.
  for (int i = 0; i < 10; ++i) EnemyUpdate();
  ASSERT_EQ(EnemyList.size(), 1u);  // the decoy is gone
  EXPECT_EQ(EnemyList[0].state, 100);
  EXPECT_FLOAT_EQ(EnemyList[0].scale[1], 1.0f);
  int updates = 0;
  while (!EnemyList.empty() && updates < 200) {
    EnemyUpdate();
    ++updates;
  }
  // Over its remaining life the clone makes exactly one flash 410, then is removed.
  EXPECT_EQ(Flashes(410), 1);
  EXPECT_TRUE(EnemyList.empty());
}

TEST_F(DobraKindsTest, DestroyedBladeBurstsAndADestroyedSmokeBallLivesOnAsACloud) {
  EnemyData* blade = Actor(kDobraActorChakram, 0.0f, 0.0f);
  ASSERT_NE(blade, nullptr);
  // Destroying a blade returns false and makes one effect 600, five 2100 and five 500.
  EXPECT_FALSE(EnemyOnDestroyTable[CHARA_DOBRA](*blade));
  EXPECT_EQ(CountEffects(CHARA_NONE, 600), 1);
  EXPECT_EQ(CountEffects(CHARA_NONE, 2100), 5);
  EXPECT_EQ(CountEffects(CHARA_NONE, 500), 5);
  EnemyData* ball = Actor(kDobraActorSmokeBall, 0.0f, 0.0f);
  ASSERT_NE(ball, nullptr);
  // For the smoke ball the destroy call returns true and leaves it as an uncollidable cloud in
  // state 100.
  EXPECT_TRUE(EnemyOnDestroyTable[CHARA_DOBRA](*ball));
  EXPECT_EQ(ball->state, 100);
  EXPECT_EQ(ball->collidable, 0);
}

// ---------------------------------------------------------------- effects

TEST_F(DobraKindsTest, EffectLifetimesAndLayers) {
  struct Case {
    int code;
    int layer;
    // The age read just before the update that removes the effect.
    int lastAge;  // the last age it is kept at
  };
  const Case cases[] = {{100, 1, 9}, {400, 1, 9}, {500, 1, 9}, {200, 0, 40}};
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (const Case& c : cases) {
    EffectList.Clear();
    EffectData* e = EffectCreateTable[CHARA_DOBRA](c.code, 0, at, 0.0f, kSerial1, 0, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->layer, c.layer) << c.code;
    int last = 0;
    // The age is read before each update, so last ends at the final age kept; 200 bounds an effect
    // that never ends.
    while (!EffectList.empty() && last < 200) {
      last = EffectList.begin()->age;
      EffectUpdate();
    }
    // A tolerance of 1 accepts removal either on or one update after the expected age.
    EXPECT_NEAR(last, c.lastAge, 1) << c.code;
  }
}

}  // namespace
