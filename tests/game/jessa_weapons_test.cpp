// JESSA's flash, beam and missile kinds, driven frame by frame without a
// window: the module loops, the collision passes and the registry's real
// slots, with the common effects, particles and sparks live and JESSA's own
// effect set replaced by a recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/math.h"
#include "game/battle/battle.h"
#include "game/battle/battlecamera.h"
#include "game/battle/collision.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/gamemath.h"
#include "game/shell/registry.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/jessa_beam.h"
#include "game/weapons/jessa_flash.h"
#include "game/weapons/jessa_missile.h"
#include "game/weapons/missile.h"
#include "support/kinds_fixture.h"

namespace {

// JESSA's own effect set stands in as a recorder: each create appends a
// record (so callers may write it) and notes the code.
std::vector<int> g_jessaEffects;
// Stands in for JESSA's own effect creator: it notes the code in g_jessaEffects, then builds a
// record of kind CHARA_JESSA and appends it. It returns the appended record so callers can keep
// writing to it, as the real creator's callers may.
EffectData* RecordJessaEffect(int code, int sub, const float pos[3], float angle, int ownerKey, int delay,
                              int side) {
  g_jessaEffects.push_back(code);
  return EffectAppend(EffectNewRecord(CHARA_JESSA, code, sub, pos, angle, ownerKey, delay, side));
}

// Fixture for JESSA's kinds. The base is built for CHARA_JESSA and keeps its own set-up, which
// this class only extends.
class JessaWeaponsTest : public KindsTest {
 protected:
  JessaWeaponsTest() : KindsTest(CHARA_JESSA) {}
  // The recorder is installed after the base SetUp has run, so it is the slot that stays in place.
  // The global log is emptied here because it outlives each test.
  void SetUp() override {
    KindsTest::SetUp();
    EffectCreateTable[CHARA_JESSA] = &RecordJessaEffect;
    g_jessaEffects.clear();
  }
  // JESSA is always fighter 0. The opponent is the fixture's Victim().
  static PlayerData& Jessa() { return PlayerList[0]; }
  static void Clear() { ClearLists(); }
  // Counts only kind 0 records, that is, the common effects, with the given code. JESSA's own
  // effects go to g_jessaEffects instead.
  static int CountEffects(int code) { return KindsTest::CountEffects(0, code); }
  // A fresh opponent standing at (200, 0) with full life.
  static void ResetVictim() {
    // Resetting the whole struct first drops any state an earlier case left behind. Side 2 is the
    // opposite of the side 1 used by every flash here, and the radius 5 body sits at the origin of
    // the fighter.
    PlayerData& v = Victim();
    v = PlayerData{};
    v.serial = kSerial2;
    v.side = 2;
    v.chara = CHARA_ROSK;
    v.active = 1;
    v.life = v.maxLife = v.recoverableLife = v.shownLife = 10000;
    v.hyperGain = 1.0f;
    v.shape = HitShape{0.0f, 0.0f, 5.0f, 0.0f};
    v.pos[0] = 200.0f;
  }
  // One JESSA flash of side 1 at `at`, then the fighter pass.
  static void FlashAt(int code, const float at[3]) {
    // Arguments are code, position, angle 0, owner kSerial1, 0 and side 1. The fighter pass then
    // applies any hit at once.
    FlashCreateTable[CHARA_JESSA](code, at, 0.0f, kSerial1, 0, 1);
    HitFlashesPlayers();
  }
  static void FlashOnVictim(int code) { FlashAt(code, Victim().pos); }
};

// ---------------------------------------------------------------- flashes

TEST_F(JessaWeaponsTest, RegistryHoldsHerSlots) {
  // Each registry slot for CHARA_JESSA must point at her own function, or the module loops would
  // never reach her code.
  EXPECT_EQ(FlashCreateTable[CHARA_JESSA], &JessaFlashCreate);
  EXPECT_EQ(FlashOnHitTable[CHARA_JESSA], &JessaFlashOnHit);
  EXPECT_EQ(BeamUpdateTable[CHARA_JESSA], &JessaBeamUpdate);
  EXPECT_EQ(BeamOnVanishTable[CHARA_JESSA], &JessaBeamOnVanish);
  EXPECT_EQ(MissileCreateTable[CHARA_JESSA], &JessaMissileCreate);
  EXPECT_EQ(MissileOnDestroyTable[CHARA_JESSA], &JessaMissileOnDestroy);
}

// Each known code must append exactly one flash, and the returned index must be that flash's
// position. Codes 400 and 410 use a box of half width 100 and half height 20 instead of a radius.
// Weight is 1 for every code.
TEST_F(JessaWeaponsTest, ElevenFlashCodesWithTheirShapesDamageAndKnockback) {
  struct Case {
    int code, attackType;
    HitShape shape;
    int damage;
    float knockback;
  } cases[] = {
      {100, 3, {0, 0, 70, 0}, 25, 0.0f},      {110, 3, {0, 0, 70, 0}, 25, 0.0f},
      {120, 3, {0, 0, 80, 0}, 0, 0.0f},       {130, 3, {0, 0, 80, 0}, 0, 0.0f},
      {200, 1, {0, 0, 120, 0}, 25, 0.0f},     {210, 1, {0, 0, 120, 0}, 25, 0.0f},
      {220, 3, {0, 0, 120, 0}, 0, 0.0f},      {290, 3, {0, 0, 300, 0}, 1333, 30.0f},
      {300, 3, {0, 0, 60, 0}, 200, 15.0f},    {400, 3, {100, 20, 0, 0}, 100, 5.0f},
      {410, 3, {100, 20, 0, 0}, 100, 15.0f},
  };
  const float at[3] = {1.0f, 2.0f, 3.0f};
  for (const Case& c : cases) {
    const int index = FlashCreateTable[CHARA_JESSA](c.code, at, 0.5f, kSerial1, 7, 2);
    ASSERT_EQ(index, static_cast<int>(FlashList.size()) - 1) << c.code;
    const FlashHit& f = FlashList.back();
    EXPECT_EQ(f.kind, CHARA_JESSA);
    EXPECT_EQ(f.attackType, c.attackType) << c.code;
    EXPECT_EQ(f.shape.halfWidth, c.shape.halfWidth) << c.code;
    EXPECT_EQ(f.shape.halfHeight, c.shape.halfHeight) << c.code;
    EXPECT_EQ(f.shape.radius, c.shape.radius) << c.code;
    EXPECT_EQ(f.damage, c.damage) << c.code;
    EXPECT_EQ(f.knockback, c.knockback) << c.code;
    EXPECT_EQ(f.weight, 1.0f);
  }
  // Neighbouring and unknown codes such as 101, 140, 230 and 420 return -1 and leave the list
  // untouched.
  const size_t before = FlashList.size();
  for (int code : {0, 101, 140, 230, 310, 420}) {
    EXPECT_EQ(FlashCreateTable[CHARA_JESSA](code, at, 0.0f, kSerial1, 0, 1), -1) << code;
  }
  EXPECT_EQ(FlashList.size(), before);
}

TEST_F(JessaWeaponsTest, OnHitFeedbackByCodeAndVictim) {
  // Each case sets the victim's state and the flash's position, then checks the life lost, whether
  // the melee chain flag was raised, and the common feedback effects.
  struct Case {
    const char* name;
    int code;
    int victimAction;
    float victimSpeed;
    bool flashApart;  // the flash stands 50 to the left of the victim
    int damage;       // life taken
    bool chain;
    int sparks, flashes1301, sub;  // common effects 1110 and 1301, their colour index
    bool atFlash;                  // the effects stand at the flash, not at the victim
  } cases[] = {
      {"tambourine beat", 100, ACTION_NEUTRAL, 0, true, 25, false, 4, 1, 2, true},
      {"tambourine beat, column 1", 110, ACTION_NEUTRAL, 0, true, 25, false, 4, 1, 6, true},
      {"tambourine on a victim thrown fast", 100, ACTION_KNOCKBACK, 3.0f, true, 0, false, 0, 0, 0, true},
      {"tambourine on a victim thrown slowly", 100, ACTION_KNOCKBACK, 1.0f, true, 25, false, 4, 1, 2, true},
      {"between the beats", 120, ACTION_NEUTRAL, 0, true, 0, false, 0, 0, 0, true},
      {"circling tambourine", 130, ACTION_NEUTRAL, 0, true, 0, true, 0, 0, 0, true},
      {"circling tambourine, victim thrown fast", 130, ACTION_KNOCKBACK, 3.0f, true, 0, false, 0, 0, 0, true},
      {"bell beat", 200, ACTION_SHIELD, 0, false, 25, false, 6, 1, 2, false},
      {"bell beat, column 1", 210, ACTION_SHIELD, 0, false, 25, false, 6, 1, 6, false},
      {"bell beat passes a dashing fighter", 200, ACTION_DASH, 0, false, 0, false, 0, 0, 0, false},
      {"bell between the beats", 220, ACTION_NEUTRAL, 0, false, 0, false, 0, 0, 0, false},
      {"swing blow", 400, ACTION_NEUTRAL, 0, false, 100, false, 6, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    ResetVictim();
    Victim().action = c.victimAction;
    Victim().speed = c.victimSpeed;
    // Cleared first so that the chain expectation reflects only this flash.
    Jessa().meleeConnected = 0;
    // With flashApart the flash stands at x 150 against the victim at 200. This separates "at the
    // flash" from "at the victim" in the position check.
    const float at[3] = {Victim().pos[0] - (c.flashApart ? 50.0f : 0.0f), Victim().pos[1], 0.0f};
    FlashAt(c.code, at);
    EXPECT_EQ(10000 - Victim().life, c.damage);
    EXPECT_EQ(Jessa().meleeConnected != 0, c.chain);
    EXPECT_EQ(CountEffects(1110), c.sparks);
    EXPECT_EQ(CountEffects(1301), c.flashes1301);
    // Only common effects 1110 and 1301 are examined. Their sub must be the colour index, 2 for
    // the first column and 6 for the codes ending in 10.
    for (const EffectData& e : EffectList) {
      if (e.kind != 0 || (e.code != 1110 && e.code != 1301)) continue;
      EXPECT_EQ(e.sub, c.sub);
      EXPECT_EQ(e.position[0], c.atFlash ? at[0] : Victim().pos[0]);
    }
    FlashClear();
  }
}

TEST_F(JessaWeaponsTest, CriticalBlowsDealMoreAndBounceJessaOnlyWhenClose) {
  // For 300 and 410, each hit deals either its normal or its critical damage. A critical also
  // brings one 600, five 2100 and five 500 effects.
  struct Case {
    int code;
    int chance;
    int normal, critical;
  } cases[] = {{300, 10, 200, 350}, {410, 20, 100, 250}};
  for (const Case& c : cases) {
    int criticals = 0, plain = 0;
    // 120 seeds, each tried both close and far, so the random roll is repeatable run to run.
    for (uint32_t seed = 0; seed < 120; ++seed) {
      for (bool close : {true, false}) {
        Clear();
        ResetVictim();
        // Close puts JESSA 60 short of the victim at 200. Far leaves 400 between them.
        Jessa().pos[0] = close ? 140.0f : -200.0f;
        Jessa().action = ACTION_NEUTRAL;
        Jessa().speed = 0.0f;
        kiva::SeedRandom(seed);
        FlashOnVictim(c.code);
        const int dealt = 10000 - Victim().life;
        const bool crit = dealt == c.critical;
        ASSERT_TRUE(crit || dealt == c.normal) << c.code << " dealt " << dealt;
        EXPECT_EQ(CountEffects(600), crit ? 1 : 0);
        EXPECT_EQ(CountEffects(2100), crit ? 5 : 0);
        EXPECT_EQ(CountEffects(500), crit ? 5 : 0);
        if (crit) {
          // The smoke bursts wait 5, 8, 11, 14 and 17 frames.
          std::vector<int> ages;
          for (const EffectData& e : EffectList) {
            if (e.kind == 0 && e.code == 500) ages.push_back(e.age);
          }
          // A negative age is a wait: the bursts start 5 to 17 frames later, 3 apart.
          EXPECT_EQ(ages, (std::vector<int>{-5, -8, -11, -14, -17}));
          for (const EffectData& e : EffectList) {
            if (e.kind != 0 || (e.code != 2100 && e.code != 500)) continue;
            // The critical's sparks and smoke stay within 50 of the victim at (200, 0).
            EXPECT_LE(std::fabs(e.position[0] - 200.0f), 50.0f);
            EXPECT_LE(std::fabs(e.position[1]), 50.0f);
          }
        }
        // Only a critical landed from close range throws JESSA back, at speed 12. A far critical
        // leaves her standing.
        const bool bounced = Jessa().action == ACTION_KNOCKBACK;
        EXPECT_EQ(bounced, crit && close) << c.code << " seed " << seed;
        if (bounced) {
          EXPECT_FLOAT_EQ(Jessa().speed, 12.0f);
        }
        // Only the close trials are tallied, so each seed is counted once per code.
        if (close) (crit ? criticals : plain) += 1;
        FlashClear();
      }
    }
    // Roughly the chance in 101.
    EXPECT_GT(criticals, 0) << c.code;
    EXPECT_GT(plain, criticals) << c.code;
  }
}

// ---------------------------------------------------------------- beams

TEST_F(JessaWeaponsTest, BeamKindsStartHarmlessWithTheirOwnValues) {
  // Every beam kind is created inactive, with knockback 10 for all codes. The other values differ
  // by code, and 300 and 310 carry a param of -0.1.
  struct Case {
    int code;
    float speed, radius;
    int damage;
    float weight, param;
    int vanishOnHit;
  } cases[] = {
      {100, 0.0f, 0.0f, 0, 1.0f, 0.0f, 0},   {200, 5.0f, 15.0f, 100, 0.4f, 0.0f, 1},
      {210, 5.0f, 15.0f, 100, 0.4f, 0.0f, 1}, {300, 5.0f, 10.0f, 120, 1.0f, -0.1f, 1},
      {310, 5.0f, 10.0f, 120, 1.0f, -0.1f, 1},
  };
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (const Case& c : cases) {
    const int i = BeamCreateTable[CHARA_JESSA](c.code, at, 0.3f, kSerial1, 0, 1);
    ASSERT_EQ(i, static_cast<int>(BeamList.size()) - 1) << c.code;
    const BeamShot& b = BeamList.back();
    EXPECT_EQ(b.active, 0) << c.code;
    EXPECT_EQ(b.speed, c.speed) << c.code;
    EXPECT_EQ(b.shape.radius, c.radius) << c.code;
    EXPECT_EQ(b.damage, c.damage) << c.code;
    EXPECT_EQ(b.knockback, 10.0f) << c.code;
    EXPECT_FLOAT_EQ(b.weight, c.weight) << c.code;
    EXPECT_FLOAT_EQ(b.param, c.param) << c.code;
    EXPECT_EQ(b.vanishOnHit, c.vanishOnHit) << c.code;
  }
  // Codes 110 and 320 are not beam kinds and return -1.
  EXPECT_EQ(BeamCreateTable[CHARA_JESSA](110, at, 0.0f, kSerial1, 0, 1), -1);
  EXPECT_EQ(BeamCreateTable[CHARA_JESSA](320, at, 0.0f, kSerial1, 0, 1), -1);
}

// The bell's size is written into both scale and param, as the release frame over 30. Case two is
// a bell released at frame 80.
TEST_F(JessaWeaponsTest, BellLaysItsBeatEveryFrameAndRollsNoFasterThanItsSizeAllows) {
  struct Case {
    float size;  // the release frame / 30
    float startSpeed;
    float cap;
  } cases[] = {{1.0f, 6.0f, 6.2f}, {80.0f / 30.0f, 1.0f, 3.2f}};
  for (const Case& c : cases) {
    Clear();
    const float at[3] = {-300.0f, 0.0f, 0.0f};
    ASSERT_EQ(BeamCreateTable[CHARA_JESSA](100, at, 0.0f, kSerial1, 0, 1), 0);
    BeamShot& bell = BeamList[0];
    bell.scale = c.size;
    bell.param = c.size;
    bell.speed = c.startSpeed;
    // The opponent stands 2300 away, so no flash connects and none is removed early.
    Victim().pos[0] = 2000.0f;  // out of reach: nothing is hit
    std::vector<int> beats;
    float topSpeed = 0.0f;
    for (int n = 0; n < 200; ++n) {
      BeamUpdate();
      // Each update lays exactly one flash. It is cleared every frame so that FlashList[0] is
      // always the new one.
      ASSERT_EQ(FlashList.size(), 1u);
      beats.push_back(FlashList[0].code);
      EXPECT_FLOAT_EQ(FlashList[0].shape.radius, 64.0f * c.size);
      EXPECT_EQ(FlashList[0].kind, CHARA_JESSA);
      FlashClear();
      topSpeed = std::fmax(topSpeed, BeamList[0].speed);
    }
    for (int age = 0; age < 200; ++age) {
      // The beat repeats every 18 frames: 200 at 0, 210 at 9, and 220 on every other frame. The
      // radius is 64 times the size, for example 64 at size 1.
      const int want = age % 18 == 0 ? 200 : age % 18 == 9 ? 210 : 220;
      ASSERT_EQ(beats[static_cast<size_t>(age)], want) << age;
    }
    // The top speed over 200 frames must land within 0.051 of the cap. The cap is 6.2 for size 1
    // starting at 6, and 3.2 for the larger bell starting at 1.
    EXPECT_LT(topSpeed, c.cap + 0.051f);
    EXPECT_GT(topSpeed, c.cap - 0.051f);
    // The bell itself stays inactive throughout; it does harm only through the flashes it lays.
    EXPECT_EQ(BeamList[0].active, 0);
  }
}

TEST_F(JessaWeaponsTest, WispCirclesHarmlessForTwoHundredFramesThenHomes) {
  // The wisp, code 210, spends ages 0 to 199 inactive, facing its direction of travel.
  const float at[3] = {-200.0f, 0.0f, 0.0f};
  BeamCreateTable[CHARA_JESSA](210, at, 1.0f, kSerial1, 0, 1);
  for (int age = 0; age < 200; ++age) {
    BeamUpdate();
    ASSERT_EQ(BeamList[0].active, 0) << age;
    EXPECT_EQ(BeamList[0].angle, BeamList[0].moveAngle);
  }
  EXPECT_EQ(CountEffects(1301), 0);
  // At age 200 it turns active and shows one common 1301 effect.
  BeamUpdate();  // age 200
  EXPECT_EQ(BeamList[0].active, 1);
  EXPECT_EQ(CountEffects(1301), 1);
  for (const EffectData& e : EffectList) {
    if (e.code == 1301) {
      EXPECT_EQ(e.sub, 6);  // column 1 for 210
    }
  }
  // After 99 more updates its speed has climbed to roughly 15 to 16.
  for (int n = 0; n < 99; ++n) BeamUpdate();
  EXPECT_LE(BeamList[0].speed, 16.05f);
  EXPECT_GE(BeamList[0].speed, 14.9f);
}

TEST_F(JessaWeaponsTest, RingShotHaltsByFiftyThenSpeedsAwayCurving) {
  // Codes 300 and 310 start together. Each turns active from age 10 and has slowed to a stop by
  // age 50.
  const float at[3] = {0.0f, 0.0f, 0.0f};
  BeamCreateTable[CHARA_JESSA](300, at, 0.0f, kSerial1, 0, 1);
  BeamCreateTable[CHARA_JESSA](310, at, 0.0f, kSerial1, 0, 1);
  for (int age = 0; age < 50; ++age) {
    BeamUpdate();
    ASSERT_EQ(BeamList[0].active != 0, age >= 10) << age;
  }
  EXPECT_NEAR(BeamList[0].speed, 0.0f, 1e-4f);
  BeamUpdate();  // age 50: the turn and the acceleration begin
  EXPECT_NEAR(BeamList[0].speed, 0.2f, 1e-4f);
  // At age 50 both accelerate by 0.2. They turn by 0.01 per update in opposite senses: 300 one
  // way, 310 the other.
  EXPECT_NEAR(BeamList[0].moveAngle, 0.01f, 1e-6f);
  EXPECT_NEAR(BeamList[1].moveAngle, -0.01f, 1e-6f);
  int updates = 51;
  // The 400-update cap keeps the loop finite. Both shots must be gone within 200 updates.
  while (!BeamList.empty() && updates < 400) {
    BeamUpdate();
    ++updates;
  }
  EXPECT_TRUE(BeamList.empty());
  EXPECT_LT(updates, 200);
}

// The bell rolls after the opponent and the wisp homes on it while younger
// than 300; the ring shot curves through age 300. After that each flies
// straight on.
TEST_F(JessaWeaponsTest, BeamsSteerThroughTheirLastAgeThenFlyStraight) {
  // The fifth create argument sets the starting age, so one update runs at exactly that age. A
  // turn shows as moveAngle leaving its start of pi/2. The bell and the wisp stop steering at 300,
  // and the ring shot stops at 301.
  struct Case {
    int code;
    int age;
    bool turns;
  };
  const Case cases[] = {
      {100, 299, true}, {100, 300, false}, {200, 299, true},
      {200, 300, false}, {300, 300, true}, {300, 301, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " at age " << c.age);
    ClearLists();
    const float at[3] = {0.0f, 0.0f, 0.0f};  // heading up, the opponent off to the right
    ASSERT_EQ(BeamCreateTable[CHARA_JESSA](c.code, at, kPi / 2.0f, kSerial1, c.age, 1), 0);
    BeamUpdate();
    ASSERT_EQ(BeamList.size(), 1u);
    EXPECT_EQ(BeamList[0].moveAngle != kPi / 2.0f, c.turns);
  }
}

TEST_F(JessaWeaponsTest, WispAndRingShotBurstInTheirOwnColumnOnAHit) {
  for (int code : {200, 210, 300, 310}) {
    Clear();
    ResetVictim();
    // Each shot is created at age 250 on the victim, forced active, and given zero speed and param
    // so it stays put for the beam pass.
    BeamCreateTable[CHARA_JESSA](code, Victim().pos, 0.0f, kSerial1, 250, 1);
    BeamList[0].active = 1;
    BeamList[0].speed = 0.0f;
    BeamList[0].param = 0.0f;
    const int before = Victim().life;
    HitBeamsPlayers();
    // Each of the four vanishes on the hit and takes life. It leaves one common 1000 effect, no
    // particles, and five sparks coloured 6 for codes ending in 10 and 2 otherwise.
    EXPECT_TRUE(BeamList.empty()) << code;
    EXPECT_LT(Victim().life, before) << code;
    EXPECT_EQ(CountEffects(1000), 1) << code;
    EXPECT_EQ(ParticleList.size(), 0u) << code;
    EXPECT_EQ(SparkList.size(), 5u) << code;
    const int colour = code % 100 == 10 ? 6 : 2;
    for (const SparkData& s : SparkList) EXPECT_EQ(s.colour, colour) << code;
    ResetVictim();
  }
}

// ---------------------------------------------------------------- missiles

TEST_F(JessaWeaponsTest, GrenadeFallsInAnArcAndGrowsMoreDangerous) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  // Thrown straight up, the grenade starts at speed 10 with damage 50 and hp 60. Its body has
  // radius 20 and its hurt shape radius 10.
  MissileCreateTable[CHARA_JESSA](100, at, kPi / 2.0f, kSerial1, 0, 1, 0);
  MissileShot& g = MissileList[0];
  EXPECT_NEAR(g.speed, 10.0f, 1e-5f);
  EXPECT_NEAR(g.param2, 0.0f, 1e-5f);
  EXPECT_EQ(g.damage, 50);
  EXPECT_EQ(g.hp, 60);
  EXPECT_EQ(g.bodyShape.radius, 20.0f);
  EXPECT_EQ(g.hurtShape.radius, 10.0f);
  Victim().pos[0] = 2000.0f;
  float top = 0.0f;
  int risingUpdates = 0;
  for (int n = 1; n <= 60; ++n) {
    const float y = MissileList[0].pos[1];
    MissileUpdate();
    ASSERT_EQ(MissileList.size(), 1u);
    // Damage grows by 5 per update and caps at 200, which is reached on update 30.
    EXPECT_EQ(MissileList[0].damage, std::min(50 + 5 * n, 200)) << n;
    if (MissileList[0].pos[1] > y) risingUpdates = n;
    top = std::fmax(top, MissileList[0].pos[1]);
  }
  // The figures fit a loss of 0.25 from the upward speed before each move: 10 - 0.25k for k = 1 to
  // 39 sums to 390 - 195 = 195. That is the asserted top.
  EXPECT_EQ(risingUpdates, 39);  // the fortieth update brings its y speed to 0
  EXPECT_NEAR(top, 195.0f, 0.1f);
  // Thrown flat it falls at once.
  MissileList.clear();
  // A flat throw covers its full 10 along x in one update and already drops below 0.
  MissileCreateTable[CHARA_JESSA](100, at, 0.0f, kSerial1, 0, 1, 0);
  MissileUpdate();
  EXPECT_NEAR(MissileList[0].pos[0], 10.0f, 1e-4f);
  EXPECT_LT(MissileList[0].pos[1], 0.0f);
}

TEST_F(JessaWeaponsTest, GrenadeExplodesLeavingTheArenaAndWhenShotDown) {
  const float edge[3] = {560.0f, 0.0f, 0.0f};
  // From x 560, one flat step of 10 takes it out of the arena. It is removed, leaving three 2100,
  // four 500 and one 1301.
  MissileCreateTable[CHARA_JESSA](100, edge, 0.0f, kSerial1, 0, 1, 0);
  MissileUpdate();
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(CountEffects(2100), 3);
  EXPECT_EQ(CountEffects(500), 4);
  EXPECT_EQ(CountEffects(1301), 1);
  Clear();
  MissileCreateTable[CHARA_JESSA](100, edge, 0.0f, kSerial1, 0, 1, 0);
  // Shot down, the destroy hook returns false and leaves one 600, three 2100 and three 500.
  EXPECT_FALSE(JessaMissileOnDestroy(MissileList[0]));
  EXPECT_EQ(CountEffects(600), 1);
  EXPECT_EQ(CountEffects(2100), 3);
  EXPECT_EQ(CountEffects(500), 3);
}

TEST_F(JessaWeaponsTest, BoomerangTambourineBeatsComesBackAndLeavesOnlyOnTheWayBack) {
  const float at[3] = {400.0f, 0.0f, 0.0f};
  // The boomerang, code 200, is created inactive and flies right, away from an opponent placed far
  // left.
  MissileCreateTable[CHARA_JESSA](200, at, 0.0f, kSerial1, 0, 1, 0);
  EXPECT_EQ(MissileList[0].active, 0);
  Victim().pos[0] = -2000.0f;
  std::vector<int> codes;
  bool wentOut = false;
  int updates = 0;
  while (!MissileList.empty() && updates < 400) {
    MissileUpdate();
    ++updates;
    // A margin of 10 is used to detect that it has passed out of the arena.
    if (!MissileList.empty() && !GameIsInsideArena(MissileList[0].pos, 10.0f)) wentOut = true;
    // Every flash laid this update is recorded, then cleared, so codes holds one entry per update.
    for (const FlashHit& f : FlashList) codes.push_back(f.code);
    FlashClear();
  }
  EXPECT_TRUE(wentOut);      // out past the edge while flying outwards ...
  EXPECT_LT(updates, 400);   // ... and removed on its way back
  ASSERT_GE(codes.size(), 33u);
  for (size_t age = 0; age < 33; ++age) {
    // The beat repeats every 16 frames: 100 at 0, 110 at 8, and 120 otherwise. The first 33
    // entries cover two full periods plus one.
    const int want = age % 16 == 0 ? 100 : age % 16 == 8 ? 110 : 120;
    EXPECT_EQ(codes[age], want) << age;
  }
  EXPECT_GT(g_jessaEffects.size(), 0u);
  // Every effect JESSA's own set is asked for along the way has code 100.
  for (int code : g_jessaEffects) EXPECT_EQ(code, 100);
}

TEST_F(JessaWeaponsTest, CirclingTambourinesOrbitJessaInOppositeWaysForAFixedTime) {
  struct Case {
    // Pairs 300/310 and 320/330 differ in lifetime and beat period. lastBeatAge is the last age at
    // which a beat can fall.
    int left, right, endAge, lastBeatAge, period;
  } cases[] = {{300, 310, 30, 20, 4}, {320, 330, 70, 50, 8}};
  for (const Case& c : cases) {
    Clear();
    g_jessaEffects.clear();
    Jessa().pos[0] = -100.0f;
    Jessa().pos[1] = 50.0f;
    Victim().pos[0] = 2000.0f;
    MissileCreateTable[CHARA_JESSA](c.left, Jessa().pos, 1.0f, kSerial1, 0, 1, 0);
    MissileCreateTable[CHARA_JESSA](c.right, Jessa().pos, 1.0f, kSerial1, 0, 1, 0);
    int updates = 0;
    // The pair is created on JESSA and orbits her until both are removed together.
    while (!MissileList.empty()) {
      const float left0 = MissileList[0].moveAngle;
      const float right0 = MissileList[1].moveAngle;
      MissileUpdate();
      // The update that removes them is not counted, so updates counts only the updates they
      // survive.
      if (MissileList.empty()) break;
      ++updates;
      // Each stays on its circle around JESSA at its radius.
      for (const MissileShot& m : MissileList) {
        const float r = std::hypot(m.pos[0] - Jessa().pos[0], m.pos[1] - Jessa().pos[1]);
        // The orbit radius equals each shot's speed field.
        EXPECT_NEAR(r, m.speed, 1e-3f);
      }
      // Wrapped angle steps show the left tambourine turning negatively and the right one
      // positively.
      EXPECT_LT(GetWrappedAngle(MissileList[0].moveAngle - left0), 0.0f);
      EXPECT_GT(GetWrappedAngle(MissileList[1].moveAngle - right0), 0.0f);
      // Both lay the same beat: 100 and 110 on the beats while young, 130 between.
      ASSERT_EQ(FlashList.size(), 2u);
      // The first update runs at age 0.
      const int age = updates - 1;
      const int beat = age % c.period;
      const int want = age <= c.lastBeatAge && beat == 0 ? 100
                       : age <= c.lastBeatAge && beat == c.period / 2 ? 110
                                                                      : 130;
      EXPECT_EQ(FlashList[0].code, want) << age;
      FlashClear();
    }
    // The update at age endAge removes them both.
    EXPECT_EQ(updates, c.endAge);  // removed by the update that sees endAge
    // Each tambourine asks JESSA's own set for one effect per update, the removing update
    // included. That gives 2 × (30 + 1) = 62 for the first pair.
    EXPECT_EQ(g_jessaEffects.size(), static_cast<size_t>(2 * (c.endAge + 1)));
  }
}

}  // namespace
