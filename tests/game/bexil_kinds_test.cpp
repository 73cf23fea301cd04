// BEXIL's kinds driven through the registry's slots and the real module
// passes, without a window: her hit areas (sizes, damages, the bit field's
// guard and push, the blast touching both sides), her rifle bolts, her
// lasers and how they close, her rockets, missiles and the shell's blast at
// the wall, her effect set, and the bit drones in their three behaviours.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "support/kinds_fixture.h"

namespace {

class BexilKindsTest : public KindsTest {
 protected:
  BexilKindsTest() : KindsTest(CHARA_BEXIL) {}
  static int Flash(int code, const float pos[3], int side = 1) {
    return FlashCreateTable[CHARA_BEXIL](code, pos, 0.0f, kSerial1, 0, side);
  }
  static int Missile(int code, float x, float y, float angle) {
    const float pos[3] = {x, y, 0.0f};
    return MissileCreateTable[CHARA_BEXIL](code, pos, angle, kSerial1, 0, 1, 0);
  }
  static int Laser(int code) {
    return LaserCreateTable[CHARA_BEXIL](code, Attacker().pos, 0.0f, kSerial1, 1, 0);
  }
  static int CountFlashes(int code, int side = -1) {
    int n = 0;
    for (const FlashHit& f : FlashList) n += f.code == code && (side < 0 || f.side == side) ? 1 : 0;
    return n;
  }
  static EnemyData& Bit(int behaviour, float speed, float heading) {
    const int i = EnemyCreateTable[CHARA_BEXIL](100, kSerial1, 1, 0);
    EXPECT_GE(i, 0);
    EnemyData& e = EnemyList[static_cast<size_t>(i)];
    e.behaviour = behaviour;
    e.speed = speed;
    e.heading = heading;
    return e;
  }
};

TEST_F(BexilKindsTest, HitAreasAndShotsTakeTheirRowsAndRefuseOtherCodes) {
  struct Row {
    int code;
    float halfWidth, halfHeight, radius;
    int damage;
    float knockback;
  };
  const Row rows[] = {
      {100, 0, 0, 100, 30, 0.0f},    {110, 0, 0, 100, 0, 0.0f},       {200, 0, 0, 280, 45, 0.0f},
      {210, 0, 0, 280, 0, 0.0f},     {300, 800, 60, 0, 60, 5.0f},     {310, 800, 60, 0, 0, 5.0f},
      {400, 800, 120, 0, 80, 5.0f},  {410, 800, 120, 0, 0, 5.0f},
  };
  const float at[3] = {0, 0, 0};
  for (const Row& r : rows) {
    const int i = Flash(r.code, at);
    ASSERT_GE(i, 0) << r.code;
    const FlashHit& f = FlashList[static_cast<size_t>(i)];
    EXPECT_EQ(f.attackType, 3) << r.code;
    EXPECT_EQ(f.shape.halfWidth, r.halfWidth) << r.code;
    EXPECT_EQ(f.shape.halfHeight, r.halfHeight) << r.code;
    EXPECT_EQ(f.shape.radius, r.radius) << r.code;
    EXPECT_EQ(f.damage, r.damage) << r.code;
    EXPECT_EQ(f.knockback, r.knockback) << r.code;
  }
  for (int code : {0, 101, 150, 220, 320, 500}) EXPECT_EQ(Flash(code, at), -1) << code;
  EXPECT_EQ(BeamCreateTable[CHARA_BEXIL](200, at, 0.0f, kSerial1, 0, 1), -1);
  EXPECT_EQ(LaserCreateTable[CHARA_BEXIL](150, at, 0.0f, kSerial1, 1, 0), -1);
  EXPECT_EQ(Missile(300, 0, 0, 0), -1);
  EXPECT_EQ(EnemyCreateTable[CHARA_BEXIL](110, kSerial1, 1, 0), -1);
  EXPECT_EQ(EffectCreateTable[CHARA_BEXIL](250, 0, at, 0.0f, kSerial1, 0, 1), nullptr);
  EXPECT_TRUE(BeamList.empty());
  EXPECT_TRUE(LaserList.empty());
  EXPECT_TRUE(MissileList.empty());
  EXPECT_TRUE(EnemyList.empty());

  const int b = BeamCreateTable[CHARA_BEXIL](100, at, 0.0f, kSerial1, 0, 1);
  ASSERT_GE(b, 0);
  EXPECT_EQ(BeamList[0].speed, 25.0f);
  EXPECT_EQ(BeamList[0].damage, 360);
  EXPECT_EQ(BeamList[0].shape.halfWidth, 36.0f);
  ASSERT_GE(Missile(200, 0, 0, 0), 0);
  EXPECT_EQ(MissileList[0].speed, 25.0f);
  EXPECT_EQ(MissileList[0].hp, 180);
  EXPECT_EQ(MissileList[0].knockback, 15.0f);
}

// The bit field holds a victim in knock-back (turned away from the bit) unless
// it is thrown faster than 2; only the damaging kind shows its sparks.
TEST_F(BexilKindsTest, BitFieldGuardsFastVictimsAndPushesFromTheBit) {
  const float bit[3] = {Victim().pos[0] - 50.0f, Victim().pos[1] + 50.0f, 0.0f};
  struct Case {
    int code;
    float victimSpeed;
    bool spared;
    int sparks;  // common effects 1110 of the ring
  };
  for (const Case& c : {Case{100, 0.0f, false, 6}, Case{110, 0.0f, false, 0}, Case{100, 3.0f, true, 0},
                        Case{110, 2.5f, true, 0}}) {
    ClearLists();
    Victim().action = ACTION_KNOCKBACK;
    Victim().speed = c.victimSpeed;
    const int i = Flash(c.code, bit);
    ASSERT_GE(i, 0);
    FlashHit& f = FlashList[static_cast<size_t>(i)];
    FlashOnHitTable[CHARA_BEXIL](f, Victim());
    EXPECT_EQ(CountEffects(CHARA_NONE, 1110), c.sparks) << c.code << " " << c.victimSpeed;
    EXPECT_EQ(f.dealsDamage, c.spared ? 0 : 1) << c.code << " " << c.victimSpeed;
    if (!c.spared) {
      EXPECT_NEAR(f.angle, std::atan2(-50.0f, 50.0f), 1e-5f);
    }
  }
  Victim().action = ACTION_NEUTRAL;
}

TEST_F(BexilKindsTest, RifleBoltTrailsAndBurstsWithItsSounds) {
  const float at[3] = {0, 0, 0};
  ASSERT_GE(BeamCreateTable[CHARA_BEXIL](100, at, 0.0f, kSerial1, 0, 1), 0);
  for (int k = 0; k < 6; ++k) BeamUpdate();
  EXPECT_EQ(CountEffects(CHARA_BEXIL, 300), 6);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1352), 2);  // ages 0 and 3
  BeamOnVanishTable[CHARA_BEXIL](BeamList[0]);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1000), 1);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1300), 1);
  // Out beyond the wall (margin 10): gone.
  BeamList[0].pos[0] = 560.0f;
  BeamUpdate();
  EXPECT_TRUE(BeamList.empty());
}

// The special laser follows her while she is in the move; once she leaves
// it at age 30 it jumps to 50: one more flash 300, none after, gone at 70.
TEST_F(BexilKindsTest, SpecialLaserFollowsHerAndClosesWhenTheMoveEnds) {
  Attacker().action = 386;
  ASSERT_GE(Laser(100), 0);
  for (int k = 0; k < 30; ++k) LaserUpdate();
  EXPECT_EQ(LaserList[0].age, 30);
  EXPECT_EQ(CountFlashes(300), 5);   // 10, 15, 20, 25, 30
  EXPECT_EQ(CountFlashes(310), 16);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1350), 6);  // 5, 10, ..., 30
  Attacker().pos[1] += 100.0f;
  Attacker().facing = 0.5f;
  LaserUpdate();
  EXPECT_EQ(LaserList[0].origin[1], Attacker().pos[1]);
  EXPECT_EQ(LaserList[0].angle, 0.5f);
  Attacker().action = ACTION_NEUTRAL;
  const float y = LaserList[0].origin[1];
  LaserUpdate();
  EXPECT_EQ(LaserList[0].age, 50);
  EXPECT_EQ(CountFlashes(300), 6);  // 31 was a 310, then 50
  EXPECT_EQ(CountFlashes(310), 17);
  Attacker().pos[1] += 100.0f;
  int updates = 0;
  while (!LaserList.empty() && updates < 100) {
    EXPECT_EQ(LaserList[0].origin[1], y);  // no longer follows her
    LaserUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 20);
  EXPECT_EQ(CountFlashes(300), 6);
  EXPECT_EQ(CountFlashes(310), 17);
}

// The hyper's laser stays put, hits from age 10 to 70 and sets off a glow every
// fifth age along it, alternately to each side.
TEST_F(BexilKindsTest, HyperLaserHitsForSixtyOneFramesAndEndsAt90) {
  Attacker().action = 388;
  ASSERT_GE(Laser(200), 0);
  const float x = Attacker().pos[0], y = Attacker().pos[1];
  int updates = 0;
  while (!LaserList.empty() && updates < 200) {
    Attacker().pos[1] += 5.0f;
    LaserUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 90);
  EXPECT_EQ(CountFlashes(400), 13);
  EXPECT_EQ(CountFlashes(410), 48);
  int placed = 0;  // 800 along the line where it was fired
  for (const FlashHit& f : FlashList) placed += f.pos[0] == x + 800.0f && f.pos[1] == y ? 1 : 0;
  EXPECT_EQ(placed, 61);
  EXPECT_EQ(CountEffects(CHARA_BEXIL, 400), 13);
  for (const EffectData& e : EffectList) {
    if (e.kind != CHARA_BEXIL) continue;
    const float off = e.position[1] - Attacker().pos[1] + 5.0f * 90.0f;  // from the laser's line
    EXPECT_GE(std::fabs(off), 50.0f - 1e-3f);
    EXPECT_LE(std::fabs(off), 200.0f + 1e-3f);
    EXPECT_EQ(e.scale, 1.0f);  // never grows
  }
}

TEST_F(BexilKindsTest, RocketBrakesThenSpeedsUpPuffingFasterWhileFast) {
  ASSERT_GE(Missile(100, 0.0f, 0.0f, 0.0f), 0);
  float speeds[40];
  for (float& s : speeds) {
    MissileUpdate();
    s = MissileList[0].speed;
  }
  EXPECT_EQ(speeds[12], 2.0f);
  EXPECT_EQ(speeds[19], 2.0f);
  EXPECT_EQ(speeds[20], 2.5f);
  EXPECT_EQ(CountEffects(CHARA_NONE, 2050), 21);  // 20 even ages, and one odd while still above 12
  // Leaving the arena: the hit reaction (her explosion 100 in the side's colour).
  MissileList[0].pos[0] = 545.0f;
  MissileUpdate();
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(CountEffects(CHARA_BEXIL, 100), 1);
}

// Outside the arena a rocket stays up to age 10 and a missile up to age 50;
// one frame older it bursts with its hit reaction.
TEST_F(BexilKindsTest, RocketAndMissileLeaveTheArenaOnlyAfterTheirGraceAge) {
  struct Case {
    int code;
    int lastKeptAge;
  };
  const float outside[3] = {600.0f, 0.0f, 0.0f};
  for (const Case& c : {Case{100, 10}, Case{200, 50}}) {
    ClearLists();
    ASSERT_GE(MissileCreateTable[CHARA_BEXIL](c.code, outside, 0.0f, kSerial1, c.lastKeptAge, 1, 0), 0);
    MissileUpdate();
    EXPECT_EQ(MissileList.size(), 1u) << c.code;
    MissileUpdate();
    EXPECT_TRUE(MissileList.empty()) << c.code;
    EXPECT_EQ(CountEffects(CHARA_BEXIL, 100), 1) << c.code;
  }
}

TEST_F(BexilKindsTest, ShellBlastsAtTheWallButVanishesQuietlyWhenShotDown) {
  ASSERT_GE(Missile(400, 500.0f, 0.0f, 0.0f), 0);
  int updates = 0;
  while (!MissileList.empty() && updates < 100) {
    MissileUpdate();
    ++updates;
  }
  EXPECT_TRUE(MissileList.empty());
  ASSERT_EQ(CountEffects(CHARA_BEXIL, 200), 1);
  // The blast goes off on the frame the shell passes radius 540 (it moves
  // less than 10 a frame there).
  for (const EffectData& e : EffectList) {
    if (e.kind != CHARA_BEXIL || e.code != 200) continue;
    const float r = std::hypot(e.position[0], e.position[1]);
    EXPECT_GT(r, kArenaRadius);
    EXPECT_LT(r, kArenaRadius + 10.0f);
  }
  ClearLists();
  ASSERT_GE(Missile(400, 0.0f, 0.0f, 0.0f), 0);
  EXPECT_FALSE(MissileOnDestroyTable[CHARA_BEXIL](MissileList[0]));
  EXPECT_TRUE(EffectList.empty());
}

// The blast lays 39 hit areas on ages 2 to 40, 13 of them damaging, all of
// side 3 (both fighters), puffs every fifth age, and lives to age 150.
TEST_F(BexilKindsTest, BazookaBlastStrikesBothSidesThirteenTimes) {
  const float at[3] = {0, 0, 0};
  ASSERT_NE(EffectCreateTable[CHARA_BEXIL](200, 0, at, 0.0f, kSerial1, 0, 1), nullptr);
  int updates = 0;
  while (CountEffects(CHARA_BEXIL, 200) == 1 && updates < 300) {
    EffectUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 150);
  EXPECT_EQ(CountFlashes(200, 3), 13);
  EXPECT_EQ(CountFlashes(210, 3), 26);
  EXPECT_EQ(FlashList.size(), 39u);
}

TEST_F(BexilKindsTest, BitGrowsInStrikesEveryTenthFrameAndShrinksAway) {
  EnemyData& made = Bit(100, 0.0f, 0.0f);
  EXPECT_EQ(made.collidable, 0);
  EXPECT_EQ(made.hp, 400);
  for (int k = 0; k < 10; ++k) EnemyUpdate();
  EXPECT_EQ(EnemyList[0].state, 100);
  EXPECT_EQ(EnemyList[0].collidable, 1);
  int codes[11] = {};
  while (EnemyList[0].stateFrame <= 30) {
    const int sf = EnemyList[0].stateFrame;
    const size_t before = FlashList.size();
    EnemyUpdate();
    if (sf >= 20) {
      ASSERT_EQ(FlashList.size(), before + 1) << sf;
      codes[sf - 20] = FlashList.back().code;
    } else {
      EXPECT_EQ(FlashList.size(), before) << sf;
    }
  }
  EXPECT_EQ(codes[0], 100);
  for (int k = 1; k < 10; ++k) EXPECT_EQ(codes[k], 110) << k;
  EXPECT_EQ(codes[10], 100);
  int updates = 0;
  while (!EnemyList.empty() && updates < 600) {
    EnemyUpdate();
    ++updates;
  }
  EXPECT_TRUE(EnemyList.empty());
  EXPECT_EQ(CountFlashes(100) + CountFlashes(110), 331);
}

TEST_F(BexilKindsTest, DashingBitSlidesSlowingAndDestroyedBitBursts) {
  Bit(110, 10.0f, 0.0f);
  float x = EnemyList[0].pos[0];
  float step = 10.0f;
  for (int k = 0; k < 30; ++k) {
    EnemyUpdate();
    EXPECT_NEAR(EnemyList[0].pos[0] - x, step, 1e-3f) << k;
    x = EnemyList[0].pos[0];
    step *= 0.95f;
  }
  EXPECT_FALSE(EnemyOnDestroyTable[CHARA_BEXIL](EnemyList[0]));
  EXPECT_EQ(CountEffects(CHARA_NONE, 600), 1);
  EXPECT_EQ(CountEffects(CHARA_NONE, 2100), 5);
  EXPECT_EQ(CountEffects(CHARA_NONE, 500), 5);
}

TEST_F(BexilKindsTest, SpiralBitReachesTheRingAfterOneTurn) {
  for (const int behaviour : {150, 151}) {
    ClearLists();
    EnemyData& e = Bit(behaviour, kPi, 0.0f);
    e.attachOffset[0] = 100.0f;
    e.attachOffset[1] = -50.0f;
    e.pos[0] = 100.0f;
    e.pos[1] = -50.0f;
    for (int k = 0; k < 100; ++k) EnemyUpdate();
    EXPECT_EQ(EnemyList[0].state, 0);
    EnemyUpdate();
    EXPECT_EQ(EnemyList[0].state, 100);
    EXPECT_NEAR(EnemyList[0].pos[0], 100.0f - 200.0f, 1e-2f);
    EXPECT_NEAR(EnemyList[0].pos[1], -50.0f, 1e-2f);
    // Halfway out the two turn opposite ways.
    ClearLists();
    Bit(behaviour, 0.0f, 0.0f);
    for (int k = 0; k < 16; ++k) EnemyUpdate();
    EXPECT_GT(std::hypot(EnemyList[0].pos[0], EnemyList[0].pos[1]), 40.0f);
    EXPECT_EQ(EnemyList[0].pos[1] > 0.0f, behaviour == 151) << behaviour;
  }
}

}  // namespace
