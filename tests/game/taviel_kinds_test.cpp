// TAVIEL's kinds driven through the registry's slots and the real module
// passes, without a window: her hit areas, her three beams (the icicle that
// drifts back first, the dash shot's homing), her lance's two strikes, her
// ice (blocks, hyper blocks, shards that become crystal rings, icicle
// images), her mirrors answering hostile shots, her crystals turning her
// dash shots, and her effect set's lifetimes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/taviel_beam.h"
#include "support/kinds_fixture.h"

namespace {

class TavielKindsTest : public KindsTest {
 protected:
  TavielKindsTest() : KindsTest(CHARA_TAVIEL) {}
  static int Flash(int code, const float pos[3], float angle = 0.0f) {
    return FlashCreateTable[CHARA_TAVIEL](code, pos, angle, kSerial1, 0, 1);
  }
  static int Beam(int code, float x, float y, float angle, int owner = kSerial1, CharaId chara = CHARA_TAVIEL,
                  int side = 1) {
    const float pos[3] = {x, y, 0.0f};
    return BeamCreateTable[chara](code, pos, angle, owner, 0, side);
  }
  static int Missile(int code, float x, float y, float angle) {
    const float pos[3] = {x, y, 0.0f};
    return MissileCreateTable[CHARA_TAVIEL](code, pos, angle, kSerial1, 0, 1, 0);
  }
  static int Crystal(float x, float y) {
    const int i = EnemyCreateTable[CHARA_TAVIEL](100, kSerial1, 1, 0);
    if (i >= 0) {
      EnemyList[static_cast<size_t>(i)].pos[0] = x;
      EnemyList[static_cast<size_t>(i)].pos[1] = y;
    }
    return i;
  }
};

TEST_F(TavielKindsTest, HitAreasTakeTheirRowAndRefuseOtherCodes) {
  struct Row {
    int code;
    float halfWidth, halfHeight, radius;
    int damage;
    float knockback;
  };
  const Row rows[] = {
      {100, 0, 0, 100, 30, 10.0f}, {200, 100, 50, 0, 80, 5.0f}, {250, 200, 100, 0, 80, 0.0f},
      {300, 760, 20, 0, 80, 10.0f},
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
  for (int code : {0, 150, 201, 310}) EXPECT_EQ(Flash(code, at), -1) << code;
  EXPECT_EQ(FlashList.size(), n);
  // A stab shows its slash and impact; the crystal's strike only pushes.
  struct Touch {
    int code;
    int slashes, impacts;
  };
  for (const Touch& t : {Touch{100, 0, 0}, Touch{200, 1, 1}, Touch{250, 1, 1}, Touch{300, 0, 0}}) {
    ClearLists();
    const int i = Flash(t.code, Victim().pos);
    FlashOnHitTable[CHARA_TAVIEL](FlashList[static_cast<size_t>(i)], Victim());
    EXPECT_EQ(CountEffects(CHARA_NONE, 2500), t.slashes) << t.code;
    EXPECT_EQ(CountEffects(CHARA_NONE, 1301), t.impacts) << t.code;
    EXPECT_EQ(CountEffects(CHARA_NONE, 1302), t.code == 300 ? 1 : 0) << t.code;
  }
}

// The icicle moves back by 6, 4 and 2, stands for a frame and reaches 20 on
// its fourteenth update; the arena cannot take it before age 20.
TEST_F(TavielKindsTest, SmallIcicleDriftsBackThenShootsForward) {
  EXPECT_EQ(Beam(400, 0, 0, 0.0f), -1);
  ASSERT_GE(Beam(100, 0, 0, 0.0f), 0);
  const float steps[] = {-6, -4, -2, 0, 2};
  float x = 0.0f;
  for (float step : steps) {
    BeamUpdate();
    EXPECT_NEAR(BeamList[0].pos[0] - x, step, 1e-4f);
    x = BeamList[0].pos[0];
  }
  for (int k = 5; k < 14; ++k) BeamUpdate();
  EXPECT_FLOAT_EQ(BeamList[0].speed, 20.0f);
  EXPECT_GT(CountEffects(CHARA_TAVIEL, 310), 0);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1351), 1);
  ClearLists();
  ASSERT_GE(Beam(100, 600, 0, 0.0f), 0);
  for (int k = 0; k < 20; ++k) BeamUpdate();  // ages 0..19
  EXPECT_EQ(BeamList.size(), 1u);
  BeamUpdate();
  EXPECT_TRUE(BeamList.empty());
}

// The dash shot turns toward the opponent by at most 0.09 at age 20 and
// 0.033 at age 39, and flies straight from 40.
TEST_F(TavielKindsTest, DashShotHomesBrieflyAndSpeedsUp) {
  ASSERT_GE(Beam(200, Attacker().pos[0], 0, kHalfPi), 0);
  for (int k = 0; k < 20; ++k) BeamUpdate();
  EXPECT_FLOAT_EQ(BeamList[0].speed, 2.0f);
  float before = BeamList[0].moveAngle;
  BeamUpdate();  // age 20
  EXPECT_NEAR(before - BeamList[0].moveAngle, 0.09f, 1e-4f);
  EXPECT_EQ(BeamList[0].angle, BeamList[0].moveAngle);
  for (int k = 21; k < 39; ++k) BeamUpdate();
  before = BeamList[0].moveAngle;
  BeamUpdate();  // age 39
  EXPECT_NEAR(before - BeamList[0].moveAngle, 0.033f, 1e-4f);
  before = BeamList[0].moveAngle;
  BeamUpdate();
  EXPECT_EQ(BeamList[0].moveAngle, before);
}

TEST_F(TavielKindsTest, LanceStrikesExactlyTwiceAndEndsAtTwenty) {
  const float at[3] = {0, 0, 0};
  EXPECT_EQ(LaserCreateTable[CHARA_TAVIEL](200, at, 0.0f, kSerial1, 1, 0), -1);
  ASSERT_GE(LaserCreateTable[CHARA_TAVIEL](100, at, 0.0f, kSerial1, 1, 0), 0);
  std::vector<int> strikeAges;
  int frames = 0;
  while (!LaserList.empty() && frames < 40) {
    FlashClear();
    LaserUpdate();
    for (const FlashHit& f : FlashList) {
      EXPECT_EQ(f.code, 300);
      EXPECT_NEAR(f.pos[0], 800.0f, 1e-3f);
      strikeAges.push_back(LaserList[0].age);
    }
    ++frames;
  }
  EXPECT_EQ(strikeAges, (std::vector<int>{1, 3}));
  EXPECT_EQ(frames, 20);
}

// A hostile shot striking a mirror is erased by the beam pass; the mirror
// answers with her beam 300 from that point along its own angle.
TEST_F(TavielKindsTest, MirrorAnswersAHostileShotWithHerBeam) {
  // The standing mirror stands 100 frames, the circling one 520; each then
  // fades out over 20, no longer struck while it fades.
  struct Case {
    int code;
    int standAge;
  };
  for (const Case& c : {Case{300, 100}, Case{310, 520}}) {
    ClearLists();
    ASSERT_GE(Missile(c.code, 0.0f, 0.0f, 0.7f), 0);
    EXPECT_EQ(MissileList[0].reflectMode, 1);
    const float at[3] = {5.0f, 3.0f, 0.0f};
    ASSERT_GE(BeamCreateTable[CHARA_ROSK](100, at, kPi, kSerial2, 0, 2), 0);
    MissileOnReflectTable[CHARA_TAVIEL](MissileList[0], BeamList[0]);
    ASSERT_EQ(BeamList.size(), 2u) << c.code;
    const BeamShot& answer = BeamList[1];
    EXPECT_EQ(answer.kind, CHARA_TAVIEL);
    EXPECT_EQ(answer.code, 300);
    EXPECT_EQ(answer.side, 1);
    EXPECT_FLOAT_EQ(answer.pos[0], 5.0f);
    EXPECT_FLOAT_EQ(answer.moveAngle, 0.7f);
    EXPECT_EQ(MissileList[0].hp, 300);
    int frames = 0;
    while (!MissileList.empty() && frames < 1000) {
      const int age = MissileList[0].age;
      MissileUpdate();
      ++frames;
      if (!MissileList.empty() && age >= c.standAge) {
        EXPECT_EQ(MissileList[0].active, 0) << c.code << " " << age;
      }
    }
    EXPECT_EQ(frames, c.standAge + 20) << c.code;
  }
}

// A shard shot down (or at the wall) becomes a ring of crystals where it is.
TEST_F(TavielKindsTest, ShardBecomesACrystalRingThatStandsThenShatters) {
  ASSERT_GE(Missile(400, 0.0f, 0.0f, 0.0f), 0);
  EXPECT_FLOAT_EQ(MissileList[0].speed, 14.0f);
  EXPECT_TRUE(MissileOnDestroyTable[CHARA_TAVIEL](MissileList[0]));
  const MissileShot& r = MissileList[0];
  EXPECT_EQ(r.code, 450);
  EXPECT_EQ(r.hp, 200);
  EXPECT_EQ(r.damage, 150);
  EXPECT_EQ(r.bodyShape.radius, 40.0f);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1300), 1);
  for (int k = 0; k < 11; ++k) MissileUpdate();
  EXPECT_EQ(MissileList[0].active, 1);
  EXPECT_NEAR(MissileList[0].speed, 25.0f, 1e-3f);  // the ring's radius
  // Struck: it shatters outward over ten frames.
  EXPECT_TRUE(MissileOnHitTable[CHARA_TAVIEL](MissileList[0]));
  EXPECT_EQ(MissileList[0].active, 0);
  int frames = 0;
  while (!MissileList.empty() && frames < 50) {
    MissileUpdate();
    ++frames;
  }
  EXPECT_EQ(frames, 10);
  // A flying shard reaching the wall turns into a ring there.
  ClearLists();
  ASSERT_GE(Missile(400, 530.0f, 0.0f, 0.0f), 0);
  MissileUpdate();
  EXPECT_EQ(MissileList[0].code, 450);
  // Standing past age 800 (counted from the shard's creation) it shatters,
  // touching nothing more.
  for (int k = 0; k < 11; ++k) MissileUpdate();
  ASSERT_EQ(MissileList[0].counter, 100);
  MissileList[0].age = 800;
  MissileUpdate();
  EXPECT_EQ(MissileList[0].active, 1);
  MissileUpdate();
  EXPECT_EQ(MissileList[0].active, 0);
  EXPECT_EQ(MissileList[0].counter, 900);
}

TEST_F(TavielKindsTest, HyperBlockStopsFadesOnTouchAndIceBlockRamsAfterHanging) {
  ASSERT_GE(Missile(151, 0.0f, 0.0f, 0.5f), 0);
  EXPECT_NEAR(MissileList[0].angle, 0.5f + kHalfPi, 1e-5f);
  EXPECT_EQ(MissileList[0].active, 0);
  for (int k = 0; k < 11; ++k) MissileUpdate();
  EXPECT_EQ(MissileList[0].active, 1);
  EXPECT_TRUE(MissileOnHitTable[CHARA_TAVIEL](MissileList[0]));
  EXPECT_EQ(MissileList[0].active, 0);
  int frames = 0;
  while (!MissileList.empty() && frames < 50) {
    MissileUpdate();
    ++frames;
  }
  EXPECT_EQ(frames, 20);
  // Flying at full speed after age 120, it stops and fades once past radius
  // 590, no longer striking.
  ClearLists();
  ASSERT_GE(Missile(150, 570.0f, 0.0f, 0.0f), 0);
  MissileShot& h = MissileList[0];
  h.counter = 200;
  h.appear = 1.0f;
  h.active = 1;
  h.speed = 15.0f;
  h.age = 121;
  MissileUpdate();  // at 570: on to 585
  MissileUpdate();  // at 585: on to 600
  EXPECT_EQ(MissileList[0].active, 1);
  MissileUpdate();  // at 600: stops
  EXPECT_EQ(MissileList[0].active, 0);
  EXPECT_EQ(MissileList[0].speed, 0.0f);
  EXPECT_EQ(MissileList[0].counter, 900);
  // The ice block hangs until age 150, then flies at the opponent.
  ClearLists();
  ASSERT_GE(Missile(100, 0.0f, 300.0f, 0.0f), 0);
  for (int k = 0; k < 150; ++k) MissileUpdate();
  EXPECT_FLOAT_EQ(MissileList[0].pos[1], 300.0f);
  MissileUpdate();
  const float toVictim = std::atan2(Victim().pos[1] - 300.0f, Victim().pos[0]);
  EXPECT_NEAR(MissileList[0].moveAngle, toVictim, 1e-4f);
}

TEST_F(TavielKindsTest, IcicleImagesLiveFifteenAndNineteenFrames) {
  EXPECT_EQ(Missile(600, 0, 0, 0), -1);
  for (const auto& [code, life] : {std::pair{500, 15}, std::pair{550, 19}}) {
    ClearLists();
    ASSERT_GE(Missile(code, 0, 0, 0), 0);
    int frames = 0;
    while (!MissileList.empty() && frames < 50) {
      MissileUpdate();
      ++frames;
    }
    EXPECT_EQ(frames, life + 1) << code;  // removed by the update at that age
  }
}

// Her dash shots through a standing crystal turn at the opponent and charge
// it; it then strikes every frame. Her small shot passes; a second crystal
// never turns a shot the first has turned (another's shots: the table below).
TEST_F(TavielKindsTest, CrystalTurnsHerDashShotsAndStrikesOnceCharged) {
  EXPECT_EQ(EnemyCreateTable[CHARA_TAVIEL](150, kSerial1, 1, 0), -1);
  ASSERT_GE(Crystal(0.0f, 200.0f), 0);
  ASSERT_GE(Crystal(10.0f, 200.0f), 0);
  EXPECT_EQ(EnemyList[0].collidable, 0);
  for (int k = 0; k < 10; ++k) EnemyUpdate();
  EXPECT_EQ(EnemyList[0].state, 100);
  EXPECT_EQ(EnemyList[0].collidable, 1);
  ASSERT_GE(Beam(100, 0.0f, 200.0f, 0.0f), 0);  // her small shot
  ASSERT_GE(Beam(200, 5.0f, 200.0f, kPi), 0);   // her dash shot
  FlashClear();
  EnemyUpdate();
  const BeamShot& turned = BeamList.back();
  EXPECT_EQ(turned.param, 1.0f);
  EXPECT_EQ(turned.age, 40);
  EXPECT_FLOAT_EQ(turned.speed, 30.0f);
  const float toVictim = std::atan2(Victim().pos[1] - turned.pos[1], Victim().pos[0] - turned.pos[0]);
  EXPECT_NEAR(turned.moveAngle, toVictim, 1e-5f);
  EXPECT_EQ(BeamList[0].param, 0.0f);
  EXPECT_EQ(EnemyList[0].mirror, 1);
  EXPECT_EQ(EnemyList[1].mirror, 0);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1301), 1);
  ASSERT_EQ(FlashList.size(), 1u);
  EXPECT_EQ(FlashList[0].code, 100);
  FlashClear();
  EnemyUpdate();
  EXPECT_EQ(FlashList.size(), 1u);
  EXPECT_NEAR(EnemyList[0].spin, 0.2f, 1e-5f);
}

// A crystal turns only a dash shot of its own owner that it has not turned
// yet and that touches it; a turned shot flies on at 12 or more.
TEST_F(TavielKindsTest, CrystalTurnsOnlyItsOwnersFreshDashShots) {
  struct Case {
    const char* name;
    int code;
    int owner;
    float param;  // 1: already turned
    float speed;
    bool turned;
    float speedAfter;
  };
  const Case cases[] = {
      {"her braking dash shot", 200, kSerial1, 0.0f, 2.0f, true, 12.0f},
      {"her fast dash shot", 200, kSerial1, 0.0f, 20.0f, true, 20.0f},
      {"another's dash shot", 200, kSerial2, 0.0f, 2.0f, false, 2.0f},
      {"a dash shot turned before", 200, kSerial1, 1.0f, 2.0f, false, 2.0f},
      {"her small shot", 100, kSerial1, 0.0f, 2.0f, false, 2.0f},
  };
  const float at[3] = {0.0f, 200.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLists();
    ASSERT_EQ(BeamCreateTable[CHARA_TAVIEL](c.code, at, kPi, c.owner, 5, 1), 0);
    BeamShot& b = BeamList[0];
    b.param = c.param;
    b.speed = c.speed;
    EXPECT_EQ(TavielTurnDashShot(b, at, 30.0f, 10.0f, kSerial1, 1), c.turned);
    EXPECT_EQ(b.age, c.turned ? 40 : 5);
    EXPECT_FLOAT_EQ(b.speed, c.speedAfter);
  }
}

TEST_F(TavielKindsTest, CrystalBrokenOrTimedOutShrinksAwayInTwentyFrames) {
  ASSERT_GE(Crystal(0.0f, 200.0f), 0);
  for (int k = 0; k < 10; ++k) EnemyUpdate();
  EXPECT_TRUE(EnemyOnDestroyTable[CHARA_TAVIEL](EnemyList[0]));
  EXPECT_EQ(EnemyList[0].collidable, 0);
  EXPECT_EQ(EnemyList[0].hp, 999);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1300), 1);
  int frames = 0;
  while (!EnemyList.empty() && frames < 50) {
    EnemyUpdate();
    ++frames;
  }
  EXPECT_EQ(frames, 20);
  ClearLists();
  ASSERT_GE(Crystal(0.0f, 200.0f), 0);
  frames = 0;
  while (!EnemyList.empty() && frames < 1000) {
    EnemyUpdate();
    ++frames;
  }
  EXPECT_EQ(frames, 10 + 700 + 20);
}

TEST_F(TavielKindsTest, EffectSetCodesAndTheirLives) {
  const float at[3] = {0, 0, 0};
  EXPECT_EQ(EffectCreateTable[CHARA_TAVIEL](400, 0, at, 0.0f, kSerial1, 0, 1), nullptr);
  // The age at which the update erases it (the module ages a record before its update).
  struct Life {
    int code;
    int erasedAt;
  };
  const Life lives[] = {{100, 20}, {101, 20}, {200, 41}, {201, 41}, {250, 301}, {260, 309},
                        {300, 15}, {310, 12}, {320, 11}};
  for (const Life& l : lives) {
    ClearLists();
    ASSERT_NE(EffectCreateTable[CHARA_TAVIEL](l.code, 2, at, 0.0f, kSerial1, 0, 1), nullptr) << l.code;
    int frames = 0;
    while (CountEffects(CHARA_TAVIEL, l.code) > 0 && frames < 400) {
      EffectUpdate();
      ++frames;
    }
    EXPECT_EQ(frames, l.erasedAt) << l.code;
  }
}

}  // namespace
