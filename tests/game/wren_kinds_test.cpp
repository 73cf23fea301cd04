// WREN's kinds driven through the registry's slots and the real module
// passes, without a window: her hit areas (sizes, damages, what a touch
// shows and does, the stance twins), her moons, her piles and their one
// rebound off the wall, her field and her clones.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/missile.h"
#include "support/kinds_fixture.h"

namespace {

class WrenKindsTest : public KindsTest {
 protected:
  WrenKindsTest() : KindsTest(CHARA_WREN) {}
  static int Flash(int code, const float pos[3], float angle = 0.0f) {
    return FlashCreateTable[CHARA_WREN](code, pos, angle, kSerial1, 0, 1);
  }
  static int Missile(int code, float x, float y, float angle) {
    const float pos[3] = {x, y, 0.0f};
    return MissileCreateTable[CHARA_WREN](code, pos, angle, kSerial1, 0, 1, 0);
  }
};

TEST_F(WrenKindsTest, HitAreasTakeTheirRowAndRefuseOtherCodes) {
  struct Row {
    int code;
    float halfWidth, halfHeight, radius;
    int damage;
    float knockback;
  };
  const Row rows[] = {
      {100, 100, 80, 0, 120, 2.5f}, {101, 100, 80, 0, 140, 2.5f}, {111, 100, 80, 0, 90, 2.5f},
      {121, 80, 80, 0, 80, 2.5f},   {130, 80, 80, 0, 160, 15.0f}, {131, 80, 80, 0, 210, 15.0f},
      {190, 80, 80, 0, 150, 30.0f}, {200, 0, 0, 60, 180, 10.0f},  {250, 0, 0, 60, 110, 0.0f},
      {260, 0, 0, 100, 160, 30.0f}, {301, 0, 0, 80, 110, 5.0f},   {311, 0, 0, 80, 160, 15.0f},
      {400, 0, 0, 40, 60, 5.0f},    {500, 80, 80, 0, 1000, 30.0f}, {510, 80, 80, 0, 1600, 30.0f},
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
  const size_t n = FlashList.size();
  for (int code : {0, 102, 131 + 1, 191, 300 + 2, 520}) EXPECT_EQ(Flash(code, at), -1) << code;
  EXPECT_EQ(FlashList.size(), n);
}

// A stance twin differs from its normal code only by its damage and the
// sparkle (five glints 3000); the chain flag comes with the chain's stages
// only; the heating blows raise the victim's heat by 0.1 before the damage.
TEST_F(WrenKindsTest, TouchesSetTheChainFlagHeatTheVictimAndSparkleInStance) {
  struct Case {
    int code;
    bool chain;
    bool heats;
    int glints;
  };
  const Case cases[] = {
      {100, true, false, 0}, {101, true, false, 5}, {110, true, false, 0}, {121, true, false, 5},
      {130, false, false, 0}, {131, false, false, 5}, {190, false, false, 0}, {200, false, false, 0},
      {301, false, false, 0}, {310, false, true, 0}, {311, false, true, 0}, {400, false, true, 0},
  };
  for (const Case& c : cases) {
    ClearLists();
    Attacker().meleeConnected = 0;
    Victim().heat = 1.0f;
    const int i = Flash(c.code, Victim().pos);
    ASSERT_GE(i, 0);
    FlashOnHitTable[CHARA_WREN](FlashList[static_cast<size_t>(i)], Victim());
    EXPECT_EQ(Attacker().meleeConnected, c.chain ? 1 : 0) << c.code;
    EXPECT_FLOAT_EQ(Victim().heat, c.heats ? 1.1f : 1.0f) << c.code;
    EXPECT_EQ(CountEffects(CHARA_NONE, 3000), c.glints) << c.code;
  }
  // The rush's hit areas between its damaging frames show nothing.
  ClearLists();
  const int i = Flash(300, Victim().pos);
  FlashList[static_cast<size_t>(i)].damage = 0;
  FlashOnHitTable[CHARA_WREN](FlashList[static_cast<size_t>(i)], Victim());
  EXPECT_EQ(CountEffects(CHARA_NONE, 2500), 0);
}

TEST_F(WrenKindsTest, DashingMoonSlowsToTenAndHitsSofterFromAgeTen) {
  const float at[3] = {0, 0, 0};
  EXPECT_EQ(BeamCreateTable[CHARA_WREN](300, at, 0.0f, kSerial1, 0, 1), -1);  // no such moon
  const int i = BeamCreateTable[CHARA_WREN](200, at, 0.0f, kSerial1, 0, 1);
  ASSERT_GE(i, 0);
  for (int age = 0; age <= 11; ++age) {
    BeamUpdate();
    EXPECT_EQ(BeamList[0].damage, age < 10 ? 120 : 50) << age;
  }
  for (int k = 0; k < 8; ++k) BeamUpdate();
  EXPECT_FLOAT_EQ(BeamList[0].speed, 10.0f);
  EXPECT_GT(CountEffects(CHARA_WREN, 250), 0);  // its afterimages
  // A moon leaves the arena 30 beyond the wall.
  BeamList[0].pos[0] = 560.0f;
  BeamUpdate();
  EXPECT_TRUE(BeamList.empty());
}

TEST_F(WrenKindsTest, PileRicochetsOnceMirroredThenFadesOutBeyondTheWall) {
  ASSERT_GE(Missile(100, 400.0f, 0.0f, 0.0f), 0);
  MissileShot& m = MissileList[0];
  EXPECT_FLOAT_EQ(m.speed, 12.0f);
  for (int k = 0; k < 10; ++k) MissileUpdate();
  EXPECT_FLOAT_EQ(m.speed, 2.0f);
  // Straight out along 0 at the wall: back along pi, placed on radius 540.
  bool rebounded = false;
  for (int k = 0; k < 60 && !rebounded; ++k) {
    MissileUpdate();
    rebounded = MissileList[0].age >= 1000;
  }
  ASSERT_TRUE(rebounded);
  EXPECT_NEAR(std::cos(MissileList[0].moveAngle), -1.0f, 1e-4f);
  EXPECT_NEAR(MissileList[0].pos[0], 540.0f, 1e-3f);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1302), 1);
  // Across the arena and out: it turns into the harmless fading streak.
  int frames = 0;
  while (MissileList[0].code != 190 && frames < 400) {
    MissileUpdate();
    ++frames;
  }
  ASSERT_EQ(MissileList[0].code, 190);
  EXPECT_EQ(MissileList[0].active, 0);
  EXPECT_LT(MissileList[0].pos[0], -570.0f);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1302), 1);  // no second rebound
  for (int k = 0; k < 9; ++k) MissileUpdate();
  ASSERT_EQ(MissileList.size(), 1u);
  MissileUpdate();
  EXPECT_TRUE(MissileList.empty());
}

TEST_F(WrenKindsTest, SpecialPileAtTheWallTurnsTowardTheOpponent) {
  ASSERT_GE(Missile(150, 0.0f, 535.0f, kHalfPi), 0);
  for (int k = 0; k < 5 && MissileList[0].age < 1000; ++k) {
    MissileUpdate();
    // Put back on the rim the frame it passes radius 540.
    EXPECT_LE(std::hypot(MissileList[0].pos[0], MissileList[0].pos[1]), 540.0f + 1e-2f);
  }
  const MissileShot& m = MissileList[0];
  ASSERT_GE(m.age, 1000);
  EXPECT_NEAR(std::hypot(m.pos[0], m.pos[1]), 540.0f, 1e-2f);
  const float toVictim = std::atan2(Victim().pos[1] - m.pos[1], Victim().pos[0] - m.pos[0]);
  EXPECT_NEAR(m.moveAngle, toVictim, 1e-4f);
  EXPECT_NEAR(m.angle, toVictim, 1e-4f);
  // It never rebounds twice: sent out again, it passes the wall and fades as 190.
  MissileList[0].moveAngle = kHalfPi;
  for (int k = 0; k < 10 && MissileList[0].code != 190; ++k) MissileUpdate();
  EXPECT_EQ(MissileList[0].code, 190);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1302), 1);
}

TEST_F(WrenKindsTest, FieldOverheatsANearOpponentOnceWhileItLastsAndLivesTo480) {
  const float centre[3] = {Victim().pos[0] + 60.0f, Victim().pos[1], 0.0f};
  EXPECT_EQ(EffectCreateTable[CHARA_WREN](700, 0, centre, 0.0f, kSerial1, 0, 1), nullptr);
  ASSERT_NE(EffectCreateTable[CHARA_WREN](500, 0, centre, 0.0f, kSerial1, 0, 1), nullptr);
  EffectUpdate();
  EXPECT_EQ(Victim().conditionOn[7], 1);
  const int timer = Victim().conditionTimer[7];
  EXPECT_EQ(timer, 500);
  Victim().conditionTimer[7] = 100;  // run down by the fighter's frames
  EffectUpdate();
  EXPECT_EQ(Victim().conditionTimer[7], 100);  // not renewed while on
  int rings = CountEffects(CHARA_WREN, 510);
  int frames = 2;
  while (CountEffects(CHARA_WREN, 500) == 1 && frames < 600) {
    EffectUpdate();
    ++frames;
  }
  EXPECT_EQ(frames, 481);
  rings = 0;
  for (const EffectData& e : EffectList) rings += e.kind == CHARA_WREN && e.code == 510 ? 1 : 0;
  EXPECT_GT(rings, 0);
  // A far opponent is left alone.
  ClearLists();
  Victim().conditionOn[7] = 0;
  const float far[3] = {Victim().pos[0] + 150.0f, Victim().pos[1], 0.0f};
  EffectCreateTable[CHARA_WREN](500, 0, far, 0.0f, kSerial1, 0, 1);
  for (int k = 0; k < 20; ++k) EffectUpdate();
  EXPECT_EQ(Victim().conditionOn[7], 0);
}

TEST_F(WrenKindsTest, CloneGrowsWaitsDashesStrikesOnceAndShrinksAway) {
  EXPECT_EQ(EnemyCreateTable[CHARA_WREN](120, kSerial1, 1, 0), -1);
  struct Case {
    int variant;
    int wait;      // updates in the waiting state before the one that sets off
    float speed;   // its dash from 400 away
    int strike;    // its strike's code
  };
  for (const Case& c : {Case{100, 100, 15.0f, 200}, Case{150, 10, 18.0f, 250}}) {
    ClearLists();
    const int i = EnemyCreateTable[CHARA_WREN](c.variant, kSerial1, 1, 0);
    ASSERT_GE(i, 0);
    EnemyData& e = EnemyList[static_cast<size_t>(i)];
    EXPECT_EQ(e.collidable, 0);
    e.pos[0] = Victim().pos[0] - 400.0f;
    e.pos[1] = Victim().pos[1];
    for (int k = 0; k < 10; ++k) EnemyUpdate();
    EXPECT_EQ(EnemyList[0].state, 100) << c.variant;
    for (int k = 0; k < c.wait; ++k) EnemyUpdate();
    EXPECT_EQ(EnemyList[0].state, 100) << c.variant;
    EnemyUpdate();
    EXPECT_EQ(EnemyList[0].state, 200) << c.variant;
    EXPECT_FLOAT_EQ(EnemyList[0].speed, c.speed) << c.variant;
    EXPECT_EQ(CountEffects(CHARA_NONE, 2610) + CountEffects(CHARA_NONE, 2611) + CountEffects(CHARA_NONE, 2612) +
                  CountEffects(CHARA_NONE, 2613),
              5);
    const size_t flashes = FlashList.size();
    int frames = 0;
    while (!EnemyList.empty() && frames < 200) {
      EnemyUpdate();
      ++frames;
    }
    EXPECT_TRUE(EnemyList.empty()) << c.variant;
    ASSERT_EQ(FlashList.size(), flashes + 1) << c.variant;  // one strike
    EXPECT_EQ(FlashList.back().code, c.strike);
  }
}

}  // namespace
