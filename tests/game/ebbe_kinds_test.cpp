// EBBE's kinds driven through the registry's slots and the real module
// passes, without a window: her hit areas (sizes, damages, what a touch
// shows and does), her rebounding shot, her empty missile slots, her two
// effects' lives, and her actors: the hammers' drop and crash, the punches'
// trails and strikes, and the shield plate's laser, launch and burst.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/ebbe_actor.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "support/kinds_fixture.h"

namespace {

class EbbeKindsTest : public KindsTest {
 protected:
  EbbeKindsTest() : KindsTest(CHARA_EBBE) {}
  static int Flash(int code, const float pos[3], float angle = 0.0f) {
    return FlashCreateTable[CHARA_EBBE](code, pos, angle, kSerial1, 0, 1);
  }
  // An actor of the variant at (x, y), turned along `angle`, as her moves place them.
  static EnemyData* Actor(int variant, float x, float y, float angle) {
    const int i = EnemyCreateTable[CHARA_EBBE](variant, kSerial1, 1, 0);
    if (i < 0) return nullptr;
    EnemyData& e = EnemyList[static_cast<size_t>(i)];
    e.pos[0] = x;
    e.pos[1] = y;
    e.angle = angle;
    e.heading = angle;
    return &e;
  }
  static int CountRun(int first) {
    int n = 0;
    for (int k = 0; k < 8; ++k) n += CountEffects(CHARA_NONE, first + k);
    return n;
  }
  static int CountFlashes(int code) {
    int n = 0;
    for (const FlashHit& f : FlashList) n += f.code == code ? 1 : 0;
    return n;
  }
};

TEST_F(EbbeKindsTest, HitAreasTakeTheirRowAndRefuseOtherCodes) {
  struct Row {
    int code;
    float halfWidth, halfHeight, radius;
    int damage;
    float knockback;
  };
  const Row rows[] = {
      {100, 0, 0, 80, 500, 20.0f}, {150, 60, 40, 0, 240, 20.0f}, {170, 100, 60, 0, 90, 2.5f},
      {180, 100, 100, 0, 120, 20.0f},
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
  for (int code : {0, 110, 160, 171, 200}) EXPECT_EQ(Flash(code, at), -1) << code;
  EXPECT_EQ(FlashList.size(), n);
}

// What a touch shows: the crash pushes the victim out from its centre; the
// punch is spared on a victim already flying back fast.
TEST_F(EbbeKindsTest, TouchesShowTheirEffectsAndTheCrashPushesOut) {
  struct Case {
    int code;
    bool flying;   // the victim in knock-back at speed 5
    int blow;      // white 2701 at the flash
    int rings;     // 1110 spark ring
    int flares;    // 1350
    bool deals;    // the flash still deals its damage
  };
  const Case cases[] = {
      {100, false, 1, 0, 0, true}, {150, false, 0, 6, 1, true}, {150, true, 0, 0, 0, false},
      {170, false, 0, 6, 0, true}, {180, false, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    ClearLists();
    Victim().action = c.flying ? ACTION_KNOCKBACK : ACTION_NEUTRAL;
    Victim().speed = c.flying ? 5.0f : 0.0f;
    const float at[3] = {Victim().pos[0] - 30.0f, Victim().pos[1] + 40.0f, 0.0f};
    const int i = Flash(c.code, at, 1.0f);
    ASSERT_GE(i, 0);
    FlashHit& f = FlashList[static_cast<size_t>(i)];
    FlashOnHitTable[CHARA_EBBE](f, Victim());
    EXPECT_EQ(CountEffects(CHARA_NONE, 2701), c.blow) << c.code;
    EXPECT_EQ(CountEffects(CHARA_NONE, 1110), c.rings) << c.code;
    EXPECT_EQ(CountEffects(CHARA_NONE, 1350), c.flares) << c.code;
    EXPECT_EQ(f.dealsDamage, c.deals ? 1 : 0) << c.code;
    if (c.code == 100) {
      // Away from the flash's centre, toward the victim.
      EXPECT_NEAR(f.angle, std::atan2(40.0f * -1.0f, 30.0f), 1e-4f);
    }
  }
}

TEST_F(EbbeKindsTest, ShotFormsInPlaceForTenFramesThenFliesAndReboundsOnce) {
  const float at[3] = {0.0f, 500.0f, 0.0f};
  EXPECT_EQ(BeamCreateTable[CHARA_EBBE](200, at, 0.0f, kSerial1, 0, 1), -1);
  ASSERT_GE(BeamCreateTable[CHARA_EBBE](100, at, kHalfPi, kSerial1, 0, 1), 0);
  EXPECT_FLOAT_EQ(BeamList[0].alpha, 0.0f);
  EXPECT_FLOAT_EQ(BeamList[0].scale, 5.0f);
  EXPECT_EQ(BeamList[0].damage, 120);
  EXPECT_EQ(BeamList[0].active, 1);  // it hits while it forms
  for (int k = 1; k <= 9; ++k) {
    BeamUpdate();
    EXPECT_LT(BeamList[0].age, 1000) << k;
    EXPECT_FLOAT_EQ(BeamList[0].pos[1], 500.0f) << "still in place";
  }
  BeamUpdate();  // the tenth: formed
  EXPECT_GE(BeamList[0].age, 1000);
  EXPECT_FLOAT_EQ(BeamList[0].alpha, 1.0f);
  EXPECT_FLOAT_EQ(BeamList[0].scale, 1.0f);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1302), 1);
  // Up at 10 a frame: at the rim (540) it rebounds, placed on the rim, turned back down.
  for (int k = 0; k < 5 && BeamList[0].age < 2000; ++k) BeamUpdate();
  ASSERT_GE(BeamList[0].age, 2000);
  EXPECT_NEAR(BeamList[0].pos[1], 540.0f, 1e-3f);
  EXPECT_NEAR(BeamList[0].moveAngle, kPi + kHalfPi, 1e-4f);  // 2 d + pi - travel
  EXPECT_FLOAT_EQ(BeamList[0].angle, BeamList[0].moveAngle);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1302), 2);
  EXPECT_GT(CountEffects(CHARA_EBBE, 100), 0);  // its flare trail
  // Down through the arena and out at the far side: removed past 550, no second rebound.
  int frames = 0;
  while (!BeamList.empty() && frames < 200) {
    BeamUpdate();
    ++frames;
  }
  EXPECT_TRUE(BeamList.empty());
  EXPECT_EQ(CountEffects(CHARA_NONE, 1302), 2);
  EXPECT_GT(frames, 100);
}

TEST_F(EbbeKindsTest, MissileCreateKnowsNoCode) {
  const float at[3] = {0, 0, 0};
  for (int code : {0, 100, 200}) {
    EXPECT_EQ(MissileCreateTable[CHARA_EBBE](code, at, 0.0f, kSerial1, 0, 1, 0), -1) << code;
  }
  EXPECT_TRUE(MissileList.empty());
}

TEST_F(EbbeKindsTest, FlareAndSmokeCloudLiveTheirAgesAndOtherCodesMakeNothing) {
  const float at[3] = {0, 0, 0};
  EXPECT_EQ(EffectCreateTable[CHARA_EBBE](300, 0, at, 0.0f, kSerial1, 0, 1), nullptr);
  for (const auto& [code, lastAge] : {std::pair{100, 12}, std::pair{200, 41}}) {
    ClearLists();
    EffectData* e = EffectCreateTable[CHARA_EBBE](code, 2, at, 0.5f, kSerial1, 0, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->aux, code == 100 ? 1.0f : 0.5f);
    // The update that erases it is the one of its last age.
    int age = 0;
    while (!EffectList.empty() && age < 100) {
      EffectUpdate();
      ++age;
    }
    EXPECT_EQ(age, lastAge) << code;
  }
}

TEST_F(EbbeKindsTest, CreateSetsEachVariantsRecordAndRefusesOthers) {
  struct Row {
    int variant, behaviour, bodyMode, hp;
    float halfWidth, radius, scaleX, scaleY;
  };
  const Row rows[] = {
      {100, 100, 1, 999, 30, 0, 0, 3}, {110, 100, 1, 999, 30, 0, 0, 3}, {150, 150, 0, 999, 0, 0, 3, 0},
      {160, 160, 0, 999, 0, 0, 3, 0},  {171, 170, 0, 999, 0, 0, 3, 0},  {173, 170, 0, 999, 0, 0, 3, 0},
      {180, 180, 0, 999, 0, 0, 3, 0},  {200, 200, 0, 400, 0, 30, 0, 3},
  };
  for (const Row& r : rows) {
    EnemyData* e = Actor(r.variant, 0, 0, 0);
    ASSERT_NE(e, nullptr) << r.variant;
    EXPECT_EQ(e->kind, CHARA_EBBE);
    EXPECT_EQ(e->type, r.variant);
    EXPECT_EQ(e->behaviour, r.behaviour) << r.variant;
    EXPECT_EQ(e->bodyMode, r.bodyMode) << r.variant;
    EXPECT_EQ(e->hp, r.hp) << r.variant;
    EXPECT_EQ(e->hpMax, r.hp) << r.variant;
    EXPECT_EQ(e->hitShape.halfWidth, r.halfWidth) << r.variant;
    EXPECT_EQ(e->hitShape.radius, r.radius) << r.variant;
    EXPECT_EQ(e->scale[0], r.scaleX) << r.variant;
    EXPECT_EQ(e->scale[1], r.scaleY) << r.variant;
    EXPECT_EQ(e->collidable, 0);
    EXPECT_EQ(e->mirror, 0);
    EXPECT_EQ(e->shade, 0.0f);
  }
  const size_t n = EnemyList.size();
  for (int variant : {0, 120, 174, 190, 210}) EXPECT_EQ(EnemyCreateTable[CHARA_EBBE](variant, kSerial1, 1, 0), -1);
  EXPECT_EQ(EnemyList.size(), n);
}

// Grows in for ten updates, then drops (faster for 20 frames, then halving)
// and crashes at 30 with one flash, six bubbles and seven smoke clouds; from
// frame 50 it vanishes over ten updates. Frame 0 of its set to 14, then 1, 2,
// and 3 from 25 on.
TEST_F(EbbeKindsTest, HammerGrowsDropsCrashesAndVanishes) {
  ASSERT_NE(Actor(110, 0.0f, 150.0f, -kHalfPi), nullptr);
  for (int k = 0; k < 9; ++k) EnemyUpdate();
  EXPECT_EQ(EnemyList[0].state, 0);
  EnemyUpdate();
  EXPECT_EQ(EnemyList[0].state, 100);
  EXPECT_EQ(EnemyList[0].collidable, 1);
  EXPECT_FLOAT_EQ(EnemyList[0].shade, 1.0f);
  EXPECT_EQ(EnemyList[0].stateFrame, 0);  // the drop's first update sees frame 0
  for (int f = 0; f < 20; ++f) EnemyUpdate();
  EXPECT_FLOAT_EQ(EnemyList[0].speed, 20.0f);
  EnemyUpdate();
  EXPECT_FLOAT_EQ(EnemyList[0].speed, 10.0f);
  const struct {
    int frame, pose;
  } poses[] = {{14, 0}, {15, 1}, {24, 2}, {25, 3}, {40, 3}};
  EnemyData probe = EnemyList[0];
  for (const auto& p : poses) {
    probe.stateFrame = p.frame;
    EXPECT_EQ(EbbeHammerFrame(probe), p.pose) << p.frame;
  }
  int updates = 21;
  while (EnemyList[0].state == 100 && updates < 100) {
    EnemyUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 51);
  EXPECT_EQ(CountFlashes(100), 1);
  EXPECT_EQ(CountRun(2690), 6);
  EXPECT_EQ(CountEffects(CHARA_EBBE, 200), 7);
  for (const EffectData& e : EffectList) {
    if (e.kind == CHARA_NONE) {
      EXPECT_FLOAT_EQ(e.scale, 0.5f);
    }
  }
  EXPECT_EQ(EbbeHammerFrame(EnemyList[0]), 3);
  EXPECT_EQ(EnemyList[0].collidable, 1);  // still solid while it vanishes
  for (int k = 0; k < 9; ++k) EnemyUpdate();
  ASSERT_EQ(EnemyList.size(), 1u);
  EnemyUpdate();
  EXPECT_TRUE(EnemyList.empty());
}

// Each punch grows in, lays its trail (the punch five puffs owned by itself,
// the volley nine quarter-size ones, the finisher eleven), strikes, fades.
TEST_F(EbbeKindsTest, PunchesTrailStrikeAndFade) {
  struct Case {
    int variant;
    int trailFirst, trails;
    float trailScale;  // of the run's own scale
    int strike, strikes;
    float speed;
  };
  const Case cases[] = {
      {150, 2600, 5, 1.0f, 150, 6, 10.0f}, {160, 2600, 5, 1.0f, 150, 6, 10.0f}, {172, 2690, 9, 0.25f, 170, 1, 12.0f},
      {180, 2690, 11, 1.0f, 180, 1, 12.0f},
  };
  for (const Case& c : cases) {
    ClearLists();
    EnemyData* e = Actor(c.variant, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(e, nullptr);
    const int id = e->id;
    for (int k = 0; k < 10; ++k) EnemyUpdate();
    ASSERT_EQ(EnemyList[0].state, 100) << c.variant;
    EXPECT_FLOAT_EQ(EnemyList[0].speed, c.speed) << c.variant;
    int frames = 0;
    while (!EnemyList.empty() && frames < 100) {
      EnemyUpdate();
      ++frames;
    }
    EXPECT_EQ(frames, 21) << c.variant;  // 11 striking, 10 fading
    EXPECT_EQ(CountRun(c.trailFirst), c.trails) << c.variant;
    for (const EffectData& t : EffectList) {
      EXPECT_EQ(t.ownerKey, id) << c.variant;
    }
    {
      const int code = EffectList.begin()->code;
      const float scale = EffectList.begin()->scale;
      const float at[3] = {0, 0, 0};
      const EffectData* plain = EffectCreateTable[CHARA_NONE](code, 13, at, 0.0f, 0, 0, 1);
      ASSERT_NE(plain, nullptr);
      EXPECT_FLOAT_EQ(scale, c.trailScale * plain->scale) << c.variant;
    }
    EXPECT_EQ(CountFlashes(c.strike), c.strikes) << c.variant;
    EXPECT_EQ(static_cast<int>(FlashList.size()), c.strikes) << c.variant;
  }
}

// The plate grows in, fires her laser (owned by itself) at frame 10 of its
// guard, launches at 50 on a slightly turned course, keeps flying at 12 and
// bursts only once outside radius 560 after 50 frames of flight.
TEST_F(EbbeKindsTest, PlateGuardsFiresLaunchesAndBurstsOutsideTheArena) {
  ASSERT_NE(Actor(200, 0.0f, 0.0f, 0.0f), nullptr);
  const int id = EnemyList[0].id;
  for (int k = 0; k < 10; ++k) EnemyUpdate();
  EXPECT_EQ(EnemyList[0].state, 100);
  EXPECT_EQ(EnemyList[0].collidable, 1);
  for (int k = 0; k < 11; ++k) EnemyUpdate();
  ASSERT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(LaserList[0].ownerKey, id);
  EXPECT_EQ(LaserList[0].kind, CHARA_EBBE);
  for (int k = 0; k < 40; ++k) EnemyUpdate();
  ASSERT_EQ(EnemyList[0].state, 900);
  EXPECT_NE(EnemyList[0].heading, 0.0f);
  EXPECT_LE(GameAbs(EnemyList[0].heading), 0.25f);
  int frames = 0;
  while (!EnemyList.empty() && frames < 400) {
    EXPECT_LE(EnemyList[0].speed, 12.0f);
    EnemyUpdate();
    ++frames;
  }
  ASSERT_TRUE(EnemyList.empty());
  EXPECT_EQ(CountEffects(CHARA_NONE, 600), 1);
  EXPECT_EQ(CountEffects(CHARA_NONE, 2100), 5);
  EXPECT_EQ(CountEffects(CHARA_NONE, 500), 5);
  EXPECT_EQ(LaserList.size(), 1u) << "one laser only";

  // Pushed outside early: it still flies its 50 frames first.
  ClearLists();
  ASSERT_NE(Actor(200, 0.0f, 0.0f, 0.0f), nullptr);
  for (int k = 0; k < 61; ++k) EnemyUpdate();
  ASSERT_EQ(EnemyList[0].state, 900);
  EnemyList[0].pos[0] = 600.0f;
  for (int k = 0; k < 50; ++k) EnemyUpdate();  // flight frames 0 to 49
  EXPECT_EQ(EnemyList.size(), 1u);
  EnemyUpdate();
  EXPECT_TRUE(EnemyList.empty());
  // Only the plate bursts.
  ClearLists();
  EnemyData* hammer = Actor(100, 0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(EnemyOnDestroyTable[CHARA_EBBE](*hammer));
  EXPECT_TRUE(EffectList.empty());
}

}  // namespace
