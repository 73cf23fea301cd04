// LUMEN's flash, beam, missile and laser kinds, her effect set and her hyper's
// satellites, driven frame by frame without a window through the module loops,
// the collision passes and the registry's real slots.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/math.h"
#include "engine/gfx/texture.h"
#include "game/actors/actor.h"
#include "game/actors/lumen_actor.h"
#include "game/battle/battlecamera.h"
#include "game/battle/collision.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/effects/lumen_effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/registry.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/lumen_beam.h"
#include "game/weapons/lumen_flash.h"
#include "game/weapons/lumen_laser.h"
#include "game/weapons/lumen_missile.h"
#include "game/weapons/missile.h"
#include "support/kinds_fixture.h"

namespace {

// Runs her kinds through the shared KindsTest harness for CHARA_LUMEN; TearDown empties the
// texture lists of models 321, 328 and 329 because the draw tests below point them at QuadRecorder
// locals that die with each test.
class LumenKindsTest : public KindsTest {
 protected:
  LumenKindsTest() : KindsTest(CHARA_LUMEN) {}
  void TearDown() override {
    for (int code : {321, 328, 329}) ModelTable[0][code].textures.clear();
    KindsTest::TearDown();
  }
  static PlayerData& Lumen() { return Attacker(); }
  static void Clear() { ClearLists(); }
  // Creates a flash at the victim's position through her create slot and runs the flash-player
  // collision pass at once; the index is -1 when the code is unknown.
  static int FlashOnVictim(int code) {
    const int index = FlashCreateTable[CHARA_LUMEN](code, Victim().pos, 0.0f, kSerial1, 0, 1);
    HitFlashesPlayers();
    return index;
  }
};

TEST_F(LumenKindsTest, RegistryHoldsHerSlots) {
  EXPECT_EQ(FlashCreateTable[CHARA_LUMEN], &LumenFlashCreate);
  EXPECT_EQ(FlashOnHitTable[CHARA_LUMEN], &LumenFlashOnHit);
  EXPECT_EQ(BeamUpdateTable[CHARA_LUMEN], &LumenBeamUpdate);
  EXPECT_EQ(BeamOnVanishTable[CHARA_LUMEN], &LumenBeamOnVanish);
  EXPECT_EQ(MissileOnDestroyTable[CHARA_LUMEN], &LumenMissileOnDestroy);
  EXPECT_EQ(LaserOnHitTable[CHARA_LUMEN], &LumenLaserOnHit);
  EXPECT_EQ(EffectDrawTable[CHARA_LUMEN], &LumenEffectDraw);
  EXPECT_EQ(EnemyUpdateTable[CHARA_LUMEN], &LumenEnemyUpdate);
}

// ---------------------------------------------------------------- flashes

struct FlashCase {
  // One row per flash code: the kind, type, shape (half width, half height, radius), damage and
  // knockback her create slot must write.
  int code;
  int attackType;
  HitShape shape;
  int damage;
  float knockback;
  bool chains;  // a hit sets her chain flag
};

TEST_F(LumenKindsTest, FlashCodesShapesDamageAndTheChainFlag) {
  const FlashCase cases[] = {
      {100, 3, {100, 80, 0, 0}, 180, 5.0f, true},  {110, 3, {100, 80, 0, 0}, 60, 5.0f, true},
      {120, 3, {100, 80, 0, 0}, 120, 22.5f, false}, {130, 3, {80, 40, 0, 0}, 90, 5.0f, false},
      {150, 3, {120, 60, 0, 0}, 720, 15.0f, false}, {200, 1, {0, 0, 40, 0}, 70, 10.0f, true},
      {300, 3, {0, 0, 100, 0}, 80, 5.0f, false},    {310, 3, {60, 120, 0, 0}, 120, 10.0f, false},
      {400, 3, {0, 0, 0, 0}, 70, 2.5f, false},      {450, 3, {800, 40, 0, 0}, 50, 5.0f, false},
  };
  for (const FlashCase& c : cases) {
    SCOPED_TRACE(c.code);
    FlashList.clear();
    // FlashList is cleared before each row, so every valid code must land at index 0.
    const int index = FlashCreateTable[CHARA_LUMEN](c.code, Victim().pos, 0.0f, kSerial1, 7, 1);
    ASSERT_EQ(index, 0);
    const FlashHit& f = FlashList[0];
    EXPECT_EQ(f.kind, CHARA_LUMEN);
    EXPECT_EQ(f.attackType, c.attackType);
    EXPECT_EQ(f.shape.halfWidth, c.shape.halfWidth);
    EXPECT_EQ(f.shape.halfHeight, c.shape.halfHeight);
    EXPECT_EQ(f.shape.radius, c.shape.radius);
    EXPECT_EQ(f.damage, c.damage);
    EXPECT_EQ(f.knockback, c.knockback);
    if (c.code == 400) continue;  // its laser gives it a radius
    // The chain flag and the victim's state are reset before each collision pass, so each row's
    // result comes from its own hit alone.
    Lumen().meleeConnected = 0;
    Victim().action = ACTION_NEUTRAL;
    Victim().speed = 0.0f;  // a fighter still sliding from a hit evades type-1 hits
    HitFlashesPlayers();
    EXPECT_EQ(Lumen().meleeConnected, c.chains ? 1 : 0);
  }
  // Codes between or outside the rows are refused with -1.
  for (int code : {0, 101, 140, 210, 500}) {
    EXPECT_EQ(FlashCreateTable[CHARA_LUMEN](code, Victim().pos, 0.0f, kSerial1, 0, 1), -1) << code;
  }
}

// Flash 130 at x 150 hits a victim at x 160; the fan of five 1110 effects stays on the flash, each
// with cos(angle) below -0.4, more than about 114 degrees from the flash's angle of 0.
TEST_F(LumenKindsTest, DashSlashThrowsItsFanBackwardsFromTheFlash) {
  const float at[3] = {150.0f, 30.0f, 0.0f};
  FlashCreateTable[CHARA_LUMEN](130, at, 0.0f, kSerial1, 0, 1);
  Victim().pos[0] = 160.0f;
  HitFlashesPlayers();
  int fan = 0;
  for (const EffectData& e : EffectList) {
    if (e.kind != CHARA_NONE || e.code != 1110) continue;
    ++fan;
    EXPECT_FLOAT_EQ(e.position[0], 150.0f);  // centred on the flash, not the victim
    EXPECT_LT(std::cos(e.angle), -0.4f);  // pointing away from the flash's direction (0)
  }
  EXPECT_EQ(fan, 5);
}

// ---------------------------------------------------------------- beams

TEST_F(LumenKindsTest, BeamCodesAndTheMoonsThatNeverTouch) {
  // active is 0 only for the two moons, and vanishOnHit is expected to equal it in every row.
  struct Case {
    int code;
    float speed;
    HitShape shape;
    int damage;
    float knockback, weight;
    int active;
  } cases[] = {
      {100, 16.0f, {24, 8, 0, 0}, 180, 10.0f, 1.0f, 1}, {150, 15.0f, {24, 8, 0, 0}, 120, 10.0f, 0.7f, 1},
      {200, 17.0f, {0, 0, 30, 0}, 120, 10.0f, 1.0f, 1}, {210, 7.5f, {0, 0, 0, 0}, 0, 0.0f, 1.0f, 1},
      {300, 16.0f, {0, 0, 0, 0}, 0, 10.0f, 1.0f, 0},    {350, 16.0f, {0, 0, 0, 0}, 0, 10.0f, 1.0f, 0},
  };
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (const Case& c : cases) {
    BeamList.clear();
    ASSERT_EQ(BeamCreateTable[CHARA_LUMEN](c.code, at, 0.0f, kSerial1, 0, 1), 0) << c.code;
    const BeamShot& b = BeamList[0];
    EXPECT_FLOAT_EQ(b.speed, c.speed) << c.code;
    EXPECT_EQ(b.shape.halfWidth, c.shape.halfWidth) << c.code;
    EXPECT_EQ(b.shape.radius, c.shape.radius) << c.code;
    EXPECT_EQ(b.damage, c.damage) << c.code;
    EXPECT_FLOAT_EQ(b.knockback, c.knockback) << c.code;
    EXPECT_FLOAT_EQ(b.weight, c.weight) << c.code;
    EXPECT_EQ(b.active, c.active) << c.code;
    EXPECT_EQ(b.vanishOnHit, c.active) << c.code;
  }
  BeamList.clear();
  for (int code : {0, 110, 250, 310}) EXPECT_EQ(BeamCreateTable[CHARA_LUMEN](code, at, 0.0f, kSerial1, 0, 1), -1);
}

// Each moon starts at x 500 and keeps laying flashes every 3 ages: the 300 moon from age 6 to 18
// and gone after 41 updates, the 350 moon from age 3 to 39 and gone after 61.
TEST_F(LumenKindsTest, MoonsFlyPastTheWallLayingTheirFlashesUntilTheyFade) {
  struct Case {
    int code, updates, flashCode;
    std::vector<int> flashAges;
  } cases[] = {
      {300, 41, 300, {6, 9, 12, 15, 18}},
      {350, 61, 310, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39}},
  };
  for (const Case& c : cases) {
    Clear();
    const float from[3] = {500.0f, 0.0f, 0.0f};  // thrown toward the wall
    BeamCreateTable[CHARA_LUMEN](c.code, from, 0.0f, kSerial1, 0, 1);
    std::vector<int> ages;
    int updates = 0;
    // The age is read before BeamUpdate, so each flash is logged with the age of the update that
    // laid it; the 100-update cap ends the loop if a moon never vanishes.
    while (!BeamList.empty() && updates < 100) {
      const int age = BeamList[0].age;
      BeamUpdate();
      ++updates;
      for (const FlashHit& f : FlashList) {
        EXPECT_EQ(f.code, c.flashCode);
        ages.push_back(age);
      }
      // Clearing after each update keeps the next pass from counting the same flash again.
      FlashClear();
    }
    EXPECT_EQ(updates, c.updates) << c.code;
    EXPECT_EQ(ages, c.flashAges) << c.code;
    // The fade leaves her effect 200 behind for the 300 moon and 210 for the 350 moon.
    EXPECT_GT(CountEffects(CHARA_LUMEN, c.code == 300 ? 200 : 210), 0);
  }
}

TEST_F(LumenKindsTest, ChargedBallLeavesABlastOfFiveFlashes) {
  const float from[3] = {100.0f, 0.0f, 0.0f};
  BeamCreateTable[CHARA_LUMEN](200, from, 0.0f, kSerial1, 0, 1);
  int updates = 0;
  // The collision pass after every update lets the ball hit the victim, which turns it into the
  // 210 blast; the loop stops as soon as the code changes or after 20 updates.
  while (!BeamList.empty() && BeamList[0].code == 200 && updates < 20) {
    BeamUpdate();
    ++updates;
    HitBeamsPlayers();
  }
  ASSERT_EQ(BeamList.size(), 1u);
  ASSERT_EQ(BeamList[0].code, 210);
  FlashClear();
  const int ballUpdates = updates;
  std::vector<int> ages;
  // The blast lays flash 200 on ages 0, 4, 8, 12 and 16, five in all.
  while (!BeamList.empty() && updates < 80) {
    const int age = BeamList[0].age;
    BeamUpdate();
    ++updates;
    for (const FlashHit& f : FlashList) {
      EXPECT_EQ(f.code, 200);
      ages.push_back(age);
    }
    FlashClear();
  }
  EXPECT_EQ(ages, (std::vector<int>{0, 4, 8, 12, 16}));
  EXPECT_EQ(updates - ballUpdates, 22);  // removed by the update that sees age 21
}

TEST_F(LumenKindsTest, RifleBoltBurstsInBlueWhateverTheSideDashBoltInTheSideColour) {
  for (int code : {100, 150}) {
    Clear();
    const float from[3] = {150.0f, 0.0f, 0.0f};
    BeamCreateTable[CHARA_LUMEN](code, from, 0.0f, kSerial1, 0, 1);
    for (int i = 0; i < 10 && !BeamList.empty(); ++i) {
      // ParticleList is emptied before every update, so once the bolt is gone the list holds only
      // the particles of the update that removed it.
      ParticleList.Clear();
      BeamUpdate();
      HitBeamsPlayers();
    }
    ASSERT_TRUE(BeamList.empty()) << code;
    // The bolt's own trail particles are in the side's colour (2); the burst's
    // ten are blue (0) for the rifle bolt only.
    int blue = 0, side = 0;
    for (const ParticleData& p : ParticleList) (p.colour == 0 ? blue : side) += 1;
    EXPECT_EQ(blue, code == 100 ? 10 : 0) << code;
    EXPECT_GE(side, code == 100 ? 0 : 5) << code;
  }
}

// ---------------------------------------------------------------- lasers

TEST_F(LumenKindsTest, LaserChainHitsFrom16To60HarderWhileSheHoldsTheMove) {
  // The laser is created with her action already set to 310; dropping it to 0 at age 40 halves
  // each hit from 60 to 30, while hits still land only on every fourth age.
  const float at[3] = {0.0f, 0.0f, 0.0f};
  ASSERT_EQ(LaserCreateTable[CHARA_LUMEN](100, at, 0.0f, kSerial1, 1, 0), 0);
  Lumen().action = 310;
  int updates = 0;
  while (!LaserList.empty()) {
    LaserUpdate();
    ++updates;
    if (LaserList.empty()) break;
    const LaserShot& l = LaserList[0];
    if (l.age == 40) Lumen().action = 0;
    // 29 points spaced 60 apart: the first at 60, the last at 60 + 28 × 60 = 1740.
    ASSERT_EQ(l.segments.size(), 29u);
    EXPECT_FLOAT_EQ(l.segments[0].pos[0], 60.0f);
    EXPECT_FLOAT_EQ(l.segments[28].pos[0], 1740.0f);
    const float r = (l.age >= 16 && l.age <= 60) ? 50.0f : 0.0f;
    EXPECT_EQ(l.segments[5].shape.radius, r) << l.age;
    const int damage = l.age % 4 != 0 ? 0 : (l.age <= 40 ? 60 : 30);
    EXPECT_EQ(l.damage, damage) << l.age;
  }
  EXPECT_EQ(updates, 100);  // ended when its update saw age 100
}

TEST_F(LumenKindsTest, HyperBeamEndsAtTheWallInAGrowingFlash) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  LaserCreateTable[CHARA_LUMEN](200, at, 0.0f, kSerial1, 1, 0);
  struct Seen {
    size_t segments;
    int flashes;
    float radius;
    int damage;
  };
  // seen is indexed by age, 0 to 100, and keeps the segment count, the flash count and the first
  // flash's radius and damage after each update.
  std::vector<Seen> seen(101, Seen{0, 0, 0.0f, 0});
  while (!LaserList.empty()) {
    LaserUpdate();
    if (LaserList.empty()) break;
    const LaserShot& l = LaserList[0];
    Seen s{l.segments.size(), static_cast<int>(FlashList.size()), 0.0f, 0};
    if (!FlashList.empty()) {
      s.radius = FlashList[0].shape.radius;
      s.damage = FlashList[0].damage;
      EXPECT_EQ(FlashList[0].code, 400);
    }
    EXPECT_EQ(l.damage, 0);
    seen[static_cast<size_t>(l.age)] = s;
    FlashClear();
  }
  // The first nine points stay, wall or not; the tenth (600) is past the wall.
  EXPECT_EQ(seen[9].segments, 9u);
  EXPECT_EQ(seen[30].segments, 9u);
  EXPECT_EQ(seen[3].flashes, 0);
  EXPECT_EQ(seen[9].flashes, 0);  // odd: no explosion, the chain still ends at the wall
  EXPECT_EQ(seen[8].flashes, 1);
  // The wall flash grows by 8.4 from age 8 to age 10 (54.6 to 63), and only the age-10 one carries
  // damage, 70.
  EXPECT_NEAR(seen[8].radius, 54.6f, 1e-3f);
  EXPECT_EQ(seen[8].damage, 0);
  EXPECT_NEAR(seen[10].radius, 63.0f, 1e-3f);
  EXPECT_EQ(seen[10].damage, 70);
  EXPECT_EQ(CountEffects(CHARA_LUMEN, 600), 1);  // the slash wave at age 80
}

// Laser 210 is keyed to satellite 100's id instead of a player serial, so its angle is read from
// that actor while the actor exists.
TEST_F(LumenKindsTest, SatelliteLaserTurnsWithItsActorAndKeepsItsAngleAfter) {
  const int i = EnemyCreateTable[CHARA_LUMEN](100, kSerial1, 1, 0);
  ASSERT_EQ(i, 0);
  const int actorId = EnemyList[0].id;
  const float at[3] = {0.0f, 0.0f, 0.0f};
  LaserCreateTable[CHARA_LUMEN](210, at, 0.0f, actorId, 1, 0);
  std::vector<int> flashAges;
  int updates = 0;
  while (!LaserList.empty() && updates < 200) {
    // The angle is set before each LaserUpdate, so after update n the laser holds 0.01 × (n − 1);
    // the actor is removed before update 31, after which the laser keeps 0.29.
    if (!EnemyList.empty()) EnemyList[0].angle = 0.01f * static_cast<float>(updates);
    if (updates == 30) EnemyList.clear();
    LaserUpdate();
    ++updates;
    if (LaserList.empty()) break;
    const LaserShot& l = LaserList[0];
    EXPECT_TRUE(l.segments.empty());
    EXPECT_NEAR(l.angle, 0.01f * static_cast<float>(updates < 31 ? updates - 1 : 29), 1e-6f) << l.age;
    for (const FlashHit& f : FlashList) {
      EXPECT_EQ(f.code, 450);
      flashAges.push_back(l.age);
    }
    FlashClear();
  }
  EXPECT_EQ(updates, 90);
  // Flash 450 comes every 5 ages from 5 to 60, twelve in all, and the laser ends after 90 updates
  // with no segments at any age.
  EXPECT_EQ(flashAges, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}));
}

TEST_F(LumenKindsTest, ChainBandFollowsItsLengthAndTheHyperGlowsAtItsEnd) {
  QuadRecorder laser, slash;
  // Model 329 gets two recorders and 321 one; the draw goes to whichever texture the code picks,
  // and the counts below show which.
  ModelTable[0][329].textures = {&laser, &laser};
  ModelTable[0][321].textures = {&slash};
  const float at[3] = {0.0f, 0.0f, 0.0f};
  LaserCreateTable[CHARA_LUMEN](200, at, 0.0f, kSerial1, 1, 0);
  for (int i = 0; i < 20; ++i) LaserUpdate();  // age 20: the chain ends at the wall after 9 points
  FlashClear();
  LaserDraw();
  ASSERT_EQ(laser.quads.size(), 3u);
  // At age 20 the chain has 9 of its 30 points, so the band's source right edge is 9 / 30 × 511 =
  // 153.3, truncated to 153; its alpha byte is 96.
  const int right = static_cast<int>(9.0f / 30.0f * 511.0f);
  EXPECT_EQ(laser.quads[0].src.right, right);
  EXPECT_EQ(laser.quads[0].colour >> 24, 96u);
  ASSERT_EQ(slash.quads.size(), 1u);
  EXPECT_EQ(slash.quads[0].src.top, 128);
}

// ---------------------------------------------------------------- missiles

TEST_F(LumenKindsTest, VolleyRocketBrakesThenSpeedsUpZigzagRocketBacksOffFirst) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  const float back[3] = {-400.0f, 0.0f, 0.0f};
  MissileCreateTable[CHARA_LUMEN](100, at, 0.0f, kSerial1, 0, 1, 0);
  MissileCreateTable[CHARA_LUMEN](200, back, 0.0f, kSerial1, 0, 1, 0);
  // The zigzag rocket starts at speed −4, backing away, while the volley rocket starts with appear
  // 0 and reaches 1 by the fifth update.
  EXPECT_FLOAT_EQ(MissileList[1].speed, -4.0f);
  EXPECT_EQ(MissileList[0].appear, 0.0f);
  std::vector<float> volley, zigzag;
  // The loop stops if either rocket is removed, and the size assert below then fails.
  for (int i = 0; i < 60 && MissileList.size() == 2; ++i) {
    MissileUpdate();
    volley.push_back(MissileList[0].speed);
    zigzag.push_back(MissileList[1].speed);
    if (i == 0) {
      EXPECT_FLOAT_EQ(MissileList[1].moveAngle, 0.0f);  // no swing at age 0 (the draw is still made)
    }
    if (i == 4) {
      EXPECT_EQ(MissileList[0].appear, 1.0f);
    }
  }
  ASSERT_EQ(volley.size(), 60u);
  // Both change speed by 0.5 per update: the volley rocket goes 14 − 0.5 × 24 = 2, holds 2 through
  // index 49 and climbs to 7 ten updates later; the zigzag goes −4 + 0.5 × 32 = 12 and stays
  // capped there.
  EXPECT_FLOAT_EQ(volley[23], 2.0f);   // 14 reaches 2 on the 24th update
  EXPECT_FLOAT_EQ(volley[49], 2.0f);
  EXPECT_FLOAT_EQ(volley[59], 7.0f);
  EXPECT_FLOAT_EQ(zigzag[30], 11.5f);
  EXPECT_FLOAT_EQ(zigzag[31], 12.0f);  // 12 on the 32nd update
  EXPECT_FLOAT_EQ(zigzag[40], 12.0f);
}

TEST_F(LumenKindsTest, RocketLeavingTheArenaExplodesAsOnAHit) {
  // Rocket 200 starts at x 530, out toward the edge; it is removed on the 52nd update, leaving one
  // 610 and one 1300 effect of kind CHARA_NONE, as a hit does.
  const float at[3] = {530.0f, 0.0f, 0.0f};
  MissileCreateTable[CHARA_LUMEN](200, at, 0.0f, kSerial1, 0, 1, 0);
  int updates = 0;
  while (!MissileList.empty() && updates < 200) {
    MissileUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 52);  // may leave only after age 50
  EXPECT_EQ(CountEffects(CHARA_NONE, 610), 1);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1300), 1);
}

// ---------------------------------------------------------------- effects

TEST_F(LumenKindsTest, EffectSetLifetimesAndTheStreakThatRunsAhead) {
  const float at[3] = {10.0f, 20.0f, 0.0f};
  // Unknown codes return nullptr and add nothing to EffectList.
  for (int code : {0, 120, 220, 400, 510}) EXPECT_EQ(LumenEffectCreate(code, 0, at, 0.0f, kSerial1, 0, 1), nullptr);
  EXPECT_TRUE(EffectList.empty());
  struct Case {
    int code, layer, updates;
  } cases[] = {{100, 1, 20}, {110, 1, 29}, {200, 0, 20}, {210, 0, 41}, {300, 1, 15},
               {310, 1, 12}, {320, 0, 15}, {500, 1, 10}, {600, 1, 41}};
  for (const Case& c : cases) {
    EffectList.Clear();
    EffectData* e = LumenEffectCreate(c.code, 2, at, 0.0f, kSerial1, 0, 1);
    ASSERT_NE(e, nullptr) << c.code;
    EXPECT_EQ(e->layer, c.layer) << c.code;
    if (c.code == 500) {
      // The streak created at x 10 is placed at x 60, 50 ahead of the point it is given.
      EXPECT_FLOAT_EQ(e->position[0], 60.0f);
    }
    int updates = 0;
    while (!EffectList.empty() && updates < 200) {
      EffectUpdate();
      ++updates;
    }
    EXPECT_EQ(updates, c.updates) << c.code;
  }
}

TEST_F(LumenKindsTest, HerPuffIsWhiteAndTheTrailWidensWhileItFades) {
  QuadRecorder blade;
  ModelTable[0][328].textures = {&blade, &blade, &blade};
  const float at[3] = {0.0f, 0.0f, 0.0f};
  LumenEffectCreate(110, 0, at, 0.0f, kSerial1, 0, 1);
  for (int i = 0; i < 3; ++i) EffectUpdate();
  EffectDraw(1);
  ASSERT_EQ(blade.quads.size(), 1u);
  // The low 24 bits are the RGB part of the colour; all set means white whatever the alpha.
  EXPECT_EQ(blade.quads[0].colour & 0x00FFFFFFu, 0x00FFFFFFu);
  EffectList.Clear();
  EffectData* trail = LumenEffectCreate(320, 2, at, 0.0f, kSerial1, 0, 1);
  ASSERT_NE(trail, nullptr);
  for (int i = 0; i < 8; ++i) EffectUpdate();
  // After 8 updates the trail is larger than its starting scale of 1 and more transparent.
  EXPECT_GT(EffectList.front().scale, 1.0f);
  EXPECT_LT(EffectList.front().alpha, 1.0f);
}

// ---------------------------------------------------------------- satellites

TEST_F(LumenKindsTest, SatelliteGrowsFiresDrawsInAndShrinks) {
  // Only variants 100 to 103 create a satellite; 99, 104 and 0 return −1.
  for (int variant : {99, 104, 0}) EXPECT_EQ(EnemyCreateTable[CHARA_LUMEN](variant, kSerial1, 1, 0), -1);
  for (int variant : {101, 102, 103}) EXPECT_GE(EnemyCreateTable[CHARA_LUMEN](variant, kSerial1, 1, 0), 0);
  EnemyList.clear();
  Lumen().facing = 0.0f;
  ASSERT_EQ(EnemyCreateTable[CHARA_LUMEN](100, kSerial1, 1, 0), 0);
  EnemyData& s = EnemyList[0];
  const int id = s.id;
  EXPECT_EQ(s.collidable, 0);
  EXPECT_EQ(s.hp, 1000);
  EXPECT_EQ(s.state, 100);
  // The satellite is placed as the hyper places its first one: orbit angle −1.2, offsets 50 cos
  // and 100 sin around her, heading −0.6.
  s.pos[0] = Lumen().pos[0] + 50.0f * std::cos(-1.2f);
  s.pos[1] = Lumen().pos[1] + 100.0f * std::sin(-1.2f);
  s.speed = -1.2f;
  s.heading = s.angle = -0.6f;
  int updates = 0;
  int laserAt = -1;
  float orbitAt81 = 0.0f;
  while (!EnemyList.empty() && updates < 200) {
    EnemyUpdate();
    ++updates;
    if (laserAt < 0 && !LaserList.empty()) laserAt = updates;
    // In state 200 the orbit speed stays at −1.2 through state frame 51.
    if (!EnemyList.empty() && EnemyList[0].state == 200 && EnemyList[0].stateFrame <= 51) {
      EXPECT_FLOAT_EQ(EnemyList[0].speed, -1.2f);  // still until state frame 50
    }
    // Captures the orbit speed on the first update seen in state 900.
    if (!EnemyList.empty() && EnemyList[0].state == 900 && orbitAt81 == 0.0f) orbitAt81 = EnemyList[0].speed;
  }
  EXPECT_EQ(laserAt, 10);
  ASSERT_FALSE(LaserList.empty());
  EXPECT_EQ(LaserList[0].code, 210);
  EXPECT_EQ(LaserList[0].ownerKey, id);  // the satellite's id
  // −1.2 × 0.975³¹ ≈ −1.2 × 0.456 ≈ −0.547, as if the speed decayed by 0.975 on each of 31
  // updates.
  EXPECT_NEAR(orbitAt81, -1.2f * std::pow(0.975f, 31.0f), 1e-3f);
  EXPECT_NEAR(orbitAt81, -0.547f, 2e-3f);
  // 10 updates to the laser, 81 more, then 10 or 11 to shrink away: 101 to 102 updates in all.
  EXPECT_GE(updates, 10 + 81 + 10);
  EXPECT_LE(updates, 10 + 81 + 11);
}

}  // namespace
