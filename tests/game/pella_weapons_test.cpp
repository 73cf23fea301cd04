// PELLA's flash, beam, missile and laser kinds and the shared kind families
// they are built on (EBBE's and GORSE's segment lasers too), driven frame by
// frame without a window: the module loops, the collision passes and the
// registry's real slots, with the common effects, particles and sparks live and
// PELLA's own effect set replaced by a recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/math.h"
#include "engine/gfx/texture.h"
#include "game/battle/battlecamera.h"
#include "game/battle/collision.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/registry.h"
#include "game/weapons/beam.h"
#include "game/weapons/ebbe_laser.h"
#include "game/weapons/flash.h"
#include "game/weapons/gorse_laser.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/pella_beam.h"
#include "game/weapons/pella_flash.h"
#include "game/weapons/pella_laser.h"
#include "game/weapons/pella_missile.h"
#include "game/weapons/weaponkind.h"
#include "support/kinds_fixture.h"

namespace {

// PELLA's own effect set stands in as a recorder: each create appends a
// record (so callers may write it) and notes the code.
std::vector<int> g_pellaEffects;
// Has the signature of an EffectCreateTable slot, so SetUp can put it in PELLA's slot. It passes
// every argument through to EffectNewRecord with the kind fixed to CHARA_PELLA, and it returns the
// appended record. Callers therefore get a real, writable record, just as they would from PELLA's
// own set.
EffectData* RecordPellaEffect(int code, int sub, const float pos[3], float angle, int ownerKey, int delay,
                              int side) {
  // The code is recorded before the append, so g_pellaEffects keeps creation order and counts
  // every call, even ones whose record a test clears later.
  g_pellaEffects.push_back(code);
  return EffectAppend(EffectNewRecord(CHARA_PELLA, code, sub, pos, angle, ownerKey, delay, side));
}

// Each test gets a KindsTest fixture built for CHARA_PELLA with the effect recorder installed in
// PELLA's create slot. TearDown empties the texture lists of model codes 38, 39, 246 and 558 in
// every colour slot before the base teardown. The draw tests push their own recorders into those
// lists, and a failed ASSERT_ returns from the test body before that test's own clearing lines
// run.
class PellaWeaponsTest : public KindsTest {
 protected:
  PellaWeaponsTest() : KindsTest(CHARA_PELLA) {}
  // The slot is overwritten only after the base setup has run, so the recorder holds PELLA's slot
  // for the whole test body.
  void SetUp() override {
    KindsTest::SetUp();
    EffectCreateTable[CHARA_PELLA] = &RecordPellaEffect;
    // g_pellaEffects is a namespace-level global and outlives each test, so it must be emptied
    // here or counts would carry over between tests.
    g_pellaEffects.clear();
  }
  void TearDown() override {
    // Every colour slot is cleared, although the draw tests only fill slot 0, so teardown does not
    // depend on which slot a test used.
    for (int slot = 0; slot < kColourSlotCount; ++slot) {
      for (int code : {38, 39, 246, 558}) ModelTable[slot][code].textures.clear();
    }
    KindsTest::TearDown();
  }
  // Linear count of matching codes over the recorder; it returns 0 when nothing with that code was
  // created.
  static int CountPellaEffects(int code) {
    int n = 0;
    for (int c : g_pellaEffects) n += c == code ? 1 : 0;
    return n;
  }
  // One PELLA flash of side 1 on the victim, then the fighter pass.
  static int FlashOnVictim(int code) {
    // The flash is created at the victim's position with angle 0, owner kSerial1, reserved 0 and
    // side 1, and then the fighter collision pass runs once. The returned index is -1 when PELLA
    // rejects the code.
    const int index = FlashCreateTable[CHARA_PELLA](code, Victim().pos, 0.0f, kSerial1, 0, 1);
    HitFlashesPlayers();
    return index;
  }
};

// ---------------------------------------------------------------- registry

TEST_F(PellaWeaponsTest, RegistryHoldsPellaEbbeAndGorseSlots) {
  // Checks the registry's real function pointers rather than behaviour, so a slot left empty or
  // pointing at another kind fails here before any behaviour test can mislead.
  EXPECT_EQ(FlashCreateTable[CHARA_PELLA], &PellaFlashCreate);
  EXPECT_EQ(FlashOnHitTable[CHARA_PELLA], &PellaFlashOnHit);
  EXPECT_EQ(BeamCreateTable[CHARA_PELLA], &PellaBeamCreate);
  EXPECT_EQ(BeamOnVanishTable[CHARA_PELLA], &PellaBeamOnVanish);
  EXPECT_EQ(MissileCreateTable[CHARA_PELLA], &PellaMissileCreate);
  EXPECT_EQ(MissileOnDestroyTable[CHARA_PELLA], &PellaMissileOnDestroy);
  EXPECT_EQ(LaserCreateTable[CHARA_PELLA], &PellaLaserCreate);
  EXPECT_EQ(LaserOnHitTable[CHARA_EBBE], &EbbeLaserOnHit);
  EXPECT_EQ(LaserUpdateTable[CHARA_GORSE], &GorseLaserUpdate);
}

// ---------------------------------------------------------------- flashes

struct FlashCase {
  // One expected flash: its code and the attack type, hit shape, damage and knockback PELLA must
  // give it.
  int code;
  int attackType;
  HitShape shape;
  int damage;
  float knockback;
};

TEST_F(PellaWeaponsTest, ThirteenFlashCodesWithTheirShapesDamageAndKnockback) {
  // Each row sets either the two half sizes or the radius and never both. Codes 301 and 351 deal 0
  // damage; their knockback still applies, as the hyper-blast test shows.
  const FlashCase cases[] = {
      {100, 1, {0, 0, 40, 0}, 80, 5.0f},    {200, 3, {100, 80, 0, 0}, 180, 5.0f},
      {210, 3, {0, 0, 100, 0}, 60, 5.0f},   {220, 3, {120, 80, 0, 0}, 120, 5.0f},
      {230, 3, {160, 80, 0, 0}, 240, 5.0f}, {250, 3, {160, 80, 0, 0}, 100, 5.0f},
      {251, 3, {0, 0, 100, 0}, 50, 2.5f},   {252, 3, {0, 0, 100, 0}, 50, 2.5f},
      {260, 3, {160, 80, 0, 0}, 200, 5.0f}, {300, 3, {0, 0, 320, 0}, 110, 5.0f},
      {301, 3, {0, 0, 320, 0}, 0, 5.0f},    {350, 3, {0, 0, 320, 0}, 160, 10.0f},
      {351, 3, {0, 0, 320, 0}, 0, 10.0f},
  };
  // A z of 3 distinguishes a copied position from a zeroed one, since only pos[2] is checked
  // below.
  const float at[3] = {1.0f, 2.0f, 3.0f};
  for (const FlashCase& c : cases) {
    // Passing reserved 7 and side 2 makes sure these values come from the arguments and are not
    // defaulted by the kind.
    const int index = FlashCreateTable[CHARA_PELLA](c.code, at, 0.5f, kSerial1, 7, 2);
    // Each accepted code appends exactly one record at the back, so the returned index must be
    // size minus one.
    ASSERT_EQ(index, static_cast<int>(FlashList.size()) - 1) << c.code;
    const FlashHit& f = FlashList.back();
    EXPECT_EQ(f.dealsDamage, 1);
    EXPECT_EQ(f.kind, CHARA_PELLA);
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.reserved, 7);
    EXPECT_EQ(f.ownerKey, kSerial1);
    EXPECT_EQ(f.side, 2);
    EXPECT_EQ(f.pos[2], 3.0f);
    EXPECT_EQ(f.angle, 0.5f);
    EXPECT_EQ(f.attackType, c.attackType) << c.code;
    EXPECT_EQ(f.shape.halfWidth, c.shape.halfWidth) << c.code;
    EXPECT_EQ(f.shape.halfHeight, c.shape.halfHeight) << c.code;
    EXPECT_EQ(f.shape.radius, c.shape.radius) << c.code;
    // The shape's own angle stays 0 even though the flash was created with angle 0.5.
    EXPECT_EQ(f.shape.angle, 0.0f);
    EXPECT_EQ(f.damage, c.damage) << c.code;
    EXPECT_EQ(f.knockback, c.knockback) << c.code;
    EXPECT_EQ(f.weight, 1.0f);
  }
  // The rejected codes include immediate neighbours of accepted ones (101, 253, 302), so a kind
  // that matches by range instead of by exact code fails here. A rejected create must also leave
  // FlashList unchanged.
  const size_t before = FlashList.size();
  for (int code : {0, 101, 253, 302, 400}) {
    EXPECT_EQ(FlashCreateTable[CHARA_PELLA](code, at, 0.0f, kSerial1, 0, 1), -1) << code;
  }
  EXPECT_EQ(FlashList.size(), before);
}

TEST_F(PellaWeaponsTest, SwordStagesSetTheChainFlagExceptTheLast) {
  // The slashes and rings are counted among common effects (kind 0), as the field comments say,
  // and separately from PELLA's recorded effects.
  struct Case {
    int code;
    bool chain;
    int slashes;  // common effects 2500
    int rings;    // common effects 2800
  };
  for (const Case& c : {Case{200, true, 1, 1}, Case{210, true, 1, 0}, Case{220, false, 1, 1},
                        Case{230, true, 1, 1}, Case{260, false, 1, 1}}) {
    // Every per-case input is reset so a case cannot inherit the chain flag, effects or reduced
    // life from the previous one.
    Attacker().meleeConnected = 0;
    EffectList.Clear();
    g_pellaEffects.clear();
    Victim().life = 10000;
    FlashOnVictim(c.code);
    // Clearing the flash keeps it from being hit-tested again in the next case's pass.
    FlashClear();
    // 220 and 260 must leave the flag at 0; 200, 210 and 230 must set it.
    EXPECT_EQ(Attacker().meleeConnected != 0, c.chain) << c.code;
    EXPECT_EQ(CountEffects(0, 2500), c.slashes) << c.code;
    EXPECT_EQ(CountEffects(0, 2800), c.rings) << c.code;
    EXPECT_LT(Victim().life, 10000) << c.code;
    EXPECT_EQ(Victim().action, ACTION_KNOCKBACK) << c.code;
    // The sword-and-rifle slash adds three of PELLA's own effects 110.
    EXPECT_EQ(CountPellaEffects(110), c.code == 230 ? 3 : 0) << c.code;
    for (const EffectData& e : EffectList) {
      if (e.kind == 0) {
        EXPECT_EQ(e.sub, 6) << c.code;  // colour column 1 of side 1
      }
      // Every effect, common or PELLA's own, must be placed at the victim's x, not the attacker's.
      EXPECT_EQ(e.position[0], Victim().pos[0]);
    }
  }
}

TEST_F(PellaWeaponsTest, OpeningSlashFocusesTheCameraOnTheAttacker) {
  // Code 250 is the opening slash: it queues exactly one camera focus, held for 70 frames at zoom
  // 0.4. The focus is placed on the attacker's serial and x, not the victim's, and, unlike 251 and
  // 252, this slash also sets the chain flag.
  FlashOnVictim(250);
  ASSERT_EQ(CameraFocusList.size(), 1u);
  EXPECT_EQ(CameraFocusList[0].serial, kSerial1);
  EXPECT_EQ(CameraFocusList[0].framesLeft, 70);
  EXPECT_FLOAT_EQ(CameraFocusList[0].zoom, 0.4f);
  EXPECT_EQ(CameraFocusList[0].pos[0], Attacker().pos[0]);
  EXPECT_NE(Attacker().meleeConnected, 0);
}

TEST_F(PellaWeaponsTest, BlastAndHyperFlashesMakeASparkRingInColumnZero) {
  // Code 100 leaves six 1110 effects and one 1302; every effect uses sub 2, the colour for column
  // 0 of side 1.
  FlashOnVictim(100);
  EXPECT_EQ(CountEffects(0, 1110), 6);
  EXPECT_EQ(CountEffects(0, 1302), 1);
  for (const EffectData& e : EffectList) EXPECT_EQ(e.sub, 2);  // column 0 of side 1
  FlashClear();
  EffectList.Clear();
  // The hyper flash 350 makes the same six-spark ring, while 351 (damage 0 in the table above)
  // leaves no effect at all.
  FlashOnVictim(350);
  EXPECT_EQ(CountEffects(0, 1110), 6);
  FlashClear();
  EffectList.Clear();
  FlashOnVictim(351);
  EXPECT_EQ(EffectList.size(), 0u);
}

TEST_F(PellaWeaponsTest, RepeatedHitsSlowTheAttackerByAQuarter) {
  // Speed 8 becomes 6 after the first hit and 4.5 after the second, a factor of 0.75 each time.
  // Only 252 adds a ring, and neither repeated hit sets the chain flag.
  Attacker().speed = 8.0f;
  FlashOnVictim(251);
  EXPECT_FLOAT_EQ(Attacker().speed, 6.0f);
  EXPECT_EQ(CountEffects(0, 2500), 1);
  EXPECT_EQ(CountEffects(0, 2800), 0);
  FlashClear();
  FlashOnVictim(252);
  EXPECT_FLOAT_EQ(Attacker().speed, 4.5f);
  EXPECT_EQ(CountEffects(0, 2800), 1);
  EXPECT_EQ(Attacker().meleeConnected, 0);  // no chain flag for the repeated hits
}

TEST_F(PellaWeaponsTest, HyperBlastBetweenFramesPullsTheVictimWithoutDamage) {
  // Code 301 deals 0 damage but still puts the victim into knockback at its table knockback of 5.
  // The expected moveAngle of pi/2 (straight up) holds only because the centre lies straight above
  // the victim.
  const float centre[3] = {200.0f, 100.0f, 0.0f};
  FlashCreateTable[CHARA_PELLA](301, centre, 0.0f, kSerial1, 0, 1);
  HitFlashesPlayers();
  EXPECT_EQ(Victim().life, 10000);
  EXPECT_EQ(Victim().action, ACTION_KNOCKBACK);
  EXPECT_FLOAT_EQ(Victim().speed, 5.0f);
  EXPECT_NEAR(Victim().moveAngle, kPi / 2.0f, 1e-5f);  // toward the centre above it
}

TEST_F(PellaWeaponsTest, BlastFlashPassesADashingFighter) {
  // A dashing victim takes neither damage nor effects from the blast flash 100, but the sword
  // flash 200 still hits it, so the dash rule depends on the code.
  Victim().action = ACTION_DASH;
  FlashOnVictim(100);
  EXPECT_EQ(Victim().life, 10000);
  EXPECT_EQ(EffectList.size(), 0u);
  FlashClear();
  FlashOnVictim(200);
  EXPECT_LT(Victim().life, 10000);
}

// ---------------------------------------------------------------- beams

TEST_F(PellaWeaponsTest, ChargedBallBecomesABlastThatLaysFiveFlashes) {
  // The charged ball 300 must take index 0 in an empty list. The loop alternates an update and the
  // fighter pass until the code leaves 300; the cap of 20 keeps a ball that never changes from
  // looping forever.
  const float from[3] = {100.0f, 0.0f, 0.0f};
  ASSERT_EQ(BeamCreateTable[CHARA_PELLA](300, from, 0.0f, kSerial1, 0, 1), 0);
  const int before = Victim().life;
  int updates = 0;
  while (!BeamList.empty() && BeamList[0].code == 300 && updates < 20) {
    BeamUpdate();
    ++updates;
    HitBeamsPlayers();
  }
  // The ball becomes the blast 310 in its own slot, having dealt 120 in total. The blast has age
  // 0, speed 5 and neither a radius nor half sizes, so it never touches a fighter itself.
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(before - Victim().life, 120);
  const BeamShot blast = BeamList[0];
  EXPECT_EQ(blast.code, 310);
  EXPECT_EQ(blast.age, 0);
  EXPECT_FLOAT_EQ(blast.speed, 5.0f);
  EXPECT_EQ(blast.shape.radius, 0.0f);
  EXPECT_EQ(blast.shape.halfWidth, 0.0f);

  std::vector<int> flashAges;
  int blastUpdates = 0;
  // The age is read before each update, and FlashClear empties the list after each one, so every
  // flash is tied to the age of the update that laid it. Five flashes 100 are laid at ages 0, 4,
  // 8, 12 and 16, and the blast is gone after its 22nd update.
  while (!BeamList.empty() && blastUpdates < 40) {
    const int age = BeamList[0].age;
    BeamUpdate();
    ++blastUpdates;
    for (const FlashHit& f : FlashList) {
      EXPECT_EQ(f.code, 100);
      EXPECT_EQ(f.kind, CHARA_PELLA);
      flashAges.push_back(age);
    }
    FlashClear();
  }
  EXPECT_EQ(flashAges, (std::vector<int>{0, 4, 8, 12, 16}));
  EXPECT_EQ(blastUpdates, 22);
}

TEST_F(PellaWeaponsTest, PelletTurnsHarmlessAtTwentyAndFadesItsTrail) {
  const float from[3] = {0.0f, 0.0f, 0.0f};
  // The pellet 200 is fired straight up from the origin.
  BeamCreateTable[CHARA_PELLA](200, from, kPi / 2.0f, kSerial1, 0, 1);
  std::vector<float> aux;
  int updates = 0;
  // Each pass reads the age before the update. While the pellet survives, it must be active only
  // for ages below 20, and from age 21 on the last effect's aux must grow by 0.1 per age: age 21
  // gives 0.1 and age 29 gives 0.9. That is nine values, because the update that sees age 30
  // removes the pellet.
  while (!BeamList.empty() && updates < 40) {
    const int age = BeamList[0].age;
    BeamUpdate();
    ++updates;
    if (!BeamList.empty()) {
      EXPECT_EQ(BeamList[0].active != 0, age < 20) << age;
      if (age > 20) aux.push_back(EffectList.back().aux);
    }
  }
  EXPECT_EQ(updates, 31);  // removed by the update that sees age 30
  ASSERT_EQ(aux.size(), 9u);
  for (size_t i = 0; i < aux.size(); ++i) EXPECT_NEAR(aux[i], 0.1f * static_cast<float>(i + 1), 1e-5f);
  // PELLA's effect 210 is recorded 30 times across the 31 updates.
  EXPECT_EQ(CountPellaEffects(210), 30);
  // A pellet at age 20 or later passes the fighter it flies through.
  BeamCreateTable[CHARA_PELLA](200, Victim().pos, 0.0f, kSerial1, 20, 1);
  BeamUpdate();
  HitBeamsPlayers();
  EXPECT_EQ(Victim().life, 10000);
  EXPECT_EQ(BeamList.size(), 1u);
}

TEST_F(PellaWeaponsTest, BoltLeavesTheArenaQuietlyAndBurstsOnAHit) {
  // The bolt steps 17 per update along x. From 530 it reaches 547, inside the 550 edge (540 plus
  // the margin of 10 from the arena test), and then 564, beyond it, where it is removed without
  // effects, particles or sparks.
  const float edge[3] = {530.0f, 0.0f, 0.0f};
  BeamCreateTable[CHARA_PELLA](100, edge, 0.0f, kSerial1, 0, 1);
  BeamUpdate();  // 547: still inside the margin
  EXPECT_EQ(BeamList.size(), 1u);
  EffectList.Clear();
  ParticleList.Clear();
  BeamUpdate();  // 564: gone, no burst
  EXPECT_TRUE(BeamList.empty());
  EXPECT_EQ(EffectList.size(), 0u);
  EXPECT_EQ(ParticleList.size(), 0u);
  EXPECT_EQ(SparkList.size(), 0u);

  // The second bolt starts 17 behind the victim so that its first step lands on the victim. The
  // lists are cleared after that update so only the hit's burst is counted: 180 damage, one effect
  // 1000, and 10 particles and 10 sparks, all sparks in colour 2.
  BeamCreateTable[CHARA_PELLA](100, Victim().pos, 0.0f, kSerial1, 0, 1);
  BeamList[0].pos[0] -= 17.0f;  // the first step brings it onto the victim
  BeamUpdate();
  EffectList.Clear();
  ParticleList.Clear();
  HitBeamsPlayers();
  EXPECT_TRUE(BeamList.empty());
  EXPECT_EQ(Victim().life, 10000 - 180);
  EXPECT_EQ(CountEffects(0, 1000), 1);
  EXPECT_EQ(ParticleList.size(), 10u);
  EXPECT_EQ(SparkList.size(), 10u);
  for (const SparkData& s : SparkList) EXPECT_EQ(s.colour, 2);
}

// The arena rule every character's flying beams share: after the step, a beam
// beyond 540 + margin is removed (or, for the kinds that burst, turns into its
// harmless burst code), and a beam younger than its grace age may still fly
// outside; a burst shrinks away harmlessly. Each row puts the beam on a
// tangent (moving along x at y = radius), so the step hardly changes its
// distance from the centre.
TEST_F(PellaWeaponsTest, BeamKindsLeaveTheArenaPastTheirMarginAndGraceAge) {
  // One beam kind's arena behaviour: where it is created, how far outside it may fly and what it
  // turns into.
  struct Case {
    CharaId chara;
    int code;
    int age;        // the age the beam is created with (the first update sees it)
    float margin;   // removed beyond 540 + margin
    int graceAge;   // the last age at which it may still fly outside; -1: none
    int burstCode;  // what it turns into outside; 0: removed
    int burstUpdates = 0;  // how many updates the burst then lasts
  };
  // Each row with a grace age is created one past it, so the first two checks run where the grace
  // no longer applies.
  const Case cases[] = {
      {CHARA_PELLA, 100, 0, 10.0f, -1, 0},     {CHARA_PELLA, 200, 0, 10.0f, -1, 0},
      {CHARA_PELLA, 300, 0, 10.0f, -1, 0},     {CHARA_PELLA, 310, 0, 10.0f, -1, 0},
      {CHARA_LUMEN, 100, 0, 10.0f, -1, 0},     {CHARA_LUMEN, 150, 0, 10.0f, -1, 0},
      {CHARA_LUMEN, 200, 0, 10.0f, -1, 0},     {CHARA_LUMEN, 210, 0, 10.0f, -1, 0},
      {CHARA_QUILL, 100, 0, 20.0f, -1, 110, 6},   {CHARA_QUILL, 205, 1031, 20.0f, 1030, 0},
      {CHARA_DOBRA, 110, 6, 10.0f, 5, 190, 6},    {CHARA_DOBRA, 200, 51, 10.0f, 50, 0},
      {CHARA_FENWY, 100, 31, 20.0f, 30, 110, 6},  {CHARA_FENWY, 200, 0, 10.0f, -1, 0},
      {CHARA_FENWY, 300, 31, 20.0f, 30, 0},    {CHARA_FENWY, 350, 31, 20.0f, 30, 0},
      {CHARA_JESSA, 100, 301, 500.0f, 300, 0}, {CHARA_JESSA, 200, 301, 10.0f, 300, 0},
      {CHARA_JESSA, 300, 51, 10.0f, 50, 0},    {CHARA_JESSA, 310, 51, 10.0f, 50, 0},
      {CHARA_VIRNE, 100, 11, 30.0f, 10, 0},    {CHARA_CORVI, 100, 21, 20.0f, 20, 0},
      {CHARA_CORVI, 200, 21, 20.0f, 20, 0},    {CHARA_GORSE, 100, 0, 10.0f, -1, 0},
      {CHARA_GORSE, 200, 1500, 20.0f, -1, 0},  {CHARA_GORSE, 300, 1000, 10.0f, -1, 0},
      {CHARA_TAVIEL, 100, 20, 10.0f, 19, 0},   {CHARA_TAVIEL, 200, 50, 20.0f, 49, 0},
      {CHARA_TAVIEL, 300, 50, 10.0f, 49, 0},   {CHARA_BEXIL, 100, 0, 10.0f, -1, 0},
      {CHARA_BEXIL, 150, 0, 10.0f, -1, 0},     {CHARA_WREN, 100, 0, 30.0f, -1, 0},
      {CHARA_WREN, 200, 0, 30.0f, -1, 0},      {CHARA_EBBE, 100, 2000, 10.0f, -1, 0},
  };
  // Fly one update from `radius` at `age`: the code then, or 0 when removed.
  auto codeAfterOneUpdate = [](const Case& c, float radius, int age) {
    // Lists are cleared first so BeamList[0] is this beam. A create that does not land at index 0
    // returns -1, which reads as a mismatch instead of an out-of-range access.
    ClearLists();
    const float at[3] = {0.0f, radius, 0.0f};
    const int i = BeamCreateTable[c.chara](c.code, at, 0.0f, kSerial1, age, 1);
    if (i != 0) return -1;
    BeamUpdate();
    return BeamList.empty() ? 0 : BeamList[0].code;
  };
  // The code is taken from a beam created at the centre, because a kind may store a code other
  // than the one passed in. Sitting still at the centre, it cannot leave the arena.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "chara " << c.chara << " code " << c.code);
    ClearLists();
    const float at[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_EQ(BeamCreateTable[c.chara](c.code, at, 0.0f, kSerial1, c.age, 1), 0);
    const int code = BeamList[0].code;  // an odd code of a pair runs as the even one
    // Testing 3 units either side of the edge works because the beam moves along a tangent. For
    // example, a step of 17 at 550 only moves it to about 550.26 from the centre.
    const float edge = kArenaRadius + c.margin;
    EXPECT_EQ(codeAfterOneUpdate(c, edge - 3.0f, c.age), code) << "inside the margin";
    EXPECT_EQ(codeAfterOneUpdate(c, edge + 3.0f, c.age), c.burstCode) << "beyond the margin";
    // This depends on the beam left by the previous call. A burst must be inactive, and it must
    // then last exactly burstUpdates updates, with 100 as a cap against a burst that never ends.
    if (c.burstCode != 0 && !BeamList.empty()) {
      EXPECT_EQ(BeamList[0].active, 0) << "a harmless burst";
      int updates = 0;
      while (!BeamList.empty() && updates < 100) {
        BeamUpdate();
        ++updates;
      }
      EXPECT_EQ(updates, c.burstUpdates);
    }
    // Created outside the arena at exactly its grace age, a beam must still hold its flying code
    // after one update.
    if (c.graceAge >= 0) {
      EXPECT_EQ(codeAfterOneUpdate(c, edge + 3.0f, c.graceAge), code) << "young";
    }
  }
  ClearLists();
}

// What a hit on a fighter does, kind by kind: the damage and knock-back it
// deals, and the burst its on-vanish leaves where it struck (the common
// effect, the particles and the sparks in the colour of the kind's column).
TEST_F(PellaWeaponsTest, BeamKindsHitAFighterAndBurstByKind) {
  struct Case {
    // One kind's hit on a fighter: its damage and knockback, and the burst its on-vanish leaves
    // where it struck.
    CharaId chara;
    int code;
    int age;          // the age the beam is created with; one update runs before the hit
    int damage;
    float knockback;
    int effect;       // the common effect of the burst
    int effects;      // how many of it
    int particles;
    int sparks;
    int colour;       // of the sparks (side 1: columns 0, 1, 2 are colours 2, 6, 9)
  };
  const Case cases[] = {
      {CHARA_PELLA, 100, 0, 180, 10.0f, 1000, 1, 10, 10, 2},
      {CHARA_PELLA, 200, 0, 60, 10.0f, 1010, 1, 5, 6, 2},
      {CHARA_LUMEN, 100, 0, 180, 10.0f, 1000, 1, 10, 10, 2},
      {CHARA_LUMEN, 150, 0, 120, 10.0f, 1010, 1, 5, 6, 2},
      {CHARA_QUILL, 100, 0, 120, 5.0f, 1000, 1, 3, 5, 2},
      {CHARA_QUILL, 200, 0, 240, 10.0f, 1000, 1, 3, 5, 6},
      {CHARA_QUILL, 215, 0, 280, 10.0f, 1000, 1, 3, 5, 6},
      {CHARA_QUILL, 220, 0, 300, 10.0f, 1000, 1, 3, 5, 6},
      {CHARA_DOBRA, 110, 0, 80, 5.0f, 1302, 0, 0, 0, 0},
      {CHARA_DOBRA, 200, 0, 200, 5.0f, 1110, 6, 0, 0, 0},
      {CHARA_DOBRA, 300, 0, 1, 0.0f, 1302, 1, 6, 0, 0},
      {CHARA_FENWY, 100, 0, 120, 5.0f, 1000, 1, 3, 5, 2},
      {CHARA_FENWY, 200, 0, 120, 5.0f, 1000, 0, 0, 0, 0},
      {CHARA_FENWY, 300, 0, 120, 10.0f, 1000, 1, 10, 10, 2},
      {CHARA_FENWY, 350, 0, 120, 10.0f, 1000, 1, 10, 10, 2},
      {CHARA_JESSA, 200, 250, 100, 10.0f, 1000, 1, 0, 5, 2},
      {CHARA_JESSA, 210, 250, 100, 10.0f, 1000, 1, 0, 5, 6},
      {CHARA_JESSA, 300, 20, 120, 10.0f, 1000, 1, 0, 5, 2},
      {CHARA_JESSA, 310, 20, 120, 10.0f, 1000, 1, 0, 5, 6},
      {CHARA_VIRNE, 100, 0, 100, 10.0f, 1000, 1, 10, 10, 6},
      {CHARA_CORVI, 100, 0, 100, 10.0f, 1000, 1, 6, 6, 2},
      {CHARA_CORVI, 200, 0, 120, 10.0f, 1000, 1, 5, 5, 2},
      {CHARA_CORVI, 300, 0, 50, 10.0f, 1000, 1, 3, 5, 2},
      {CHARA_GORSE, 100, 0, 120, 10.0f, 1010, 1, 5, 6, 2},
      {CHARA_GORSE, 300, 1000, 160, 10.0f, 1010, 1, 5, 6, 2},
      {CHARA_TAVIEL, 100, 0, 120, 10.0f, 1010, 1, 3, 4, 2},
      {CHARA_TAVIEL, 200, 0, 240, 10.0f, 1000, 1, 10, 10, 2},
      {CHARA_TAVIEL, 300, 0, 100, 10.0f, 1010, 1, 3, 4, 2},
      {CHARA_BEXIL, 100, 0, 360, 10.0f, 1300, 1, 10, 10, 2},
      {CHARA_BEXIL, 150, 0, 180, 10.0f, 1000, 1, 10, 6, 2},
      {CHARA_WREN, 100, 0, 120, 10.0f, 2500, 1, 0, 0, 0},
      {CHARA_WREN, 200, 9, 120, 10.0f, 1010, 1, 4, 4, 2},
      {CHARA_WREN, 200, 10, 50, 10.0f, 1010, 1, 4, 4, 2},
      {CHARA_EBBE, 100, 0, 120, 10.0f, 1010, 1, 5, 6, 2},
      {CHARA_ROSK, 100, 0, 120, 10.0f, 1000, 1, 6, 6, 2},
      {CHARA_ROTOR, 100, 0, 120, 5.0f, 1000, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "chara " << c.chara << " code " << c.code << " age " << c.age);
    ClearLists();
    PlayerData& v = Victim();
    // The victim is reset for each row so that the life lost equals the damage and the speed
    // afterwards equals the knockback.
    v.life = 10000;
    v.action = ACTION_NEUTRAL;
    v.actionFrame = 0;
    v.speed = 0.0f;
    ASSERT_EQ(BeamCreateTable[c.chara](c.code, v.pos, 0.0f, kSerial1, c.age, 1), 0);
    // The single update lets age-dependent kinds take their state from the created age: WREN's 200
    // deals 120 at age 9 but 50 at age 10.
    BeamUpdate();
    ASSERT_GE(BeamList.size(), 1u);
    BeamList.resize(1);  // without what the update laid (VIRNE's afterimage)
    BeamShot& b = BeamList[0];
    // The update moved the beam, so it is put back on the victim before the pass.
    b.pos[0] = v.pos[0];
    b.pos[1] = v.pos[1];
    b.active = 1;  // armed, as the kinds that arm late are by then
    // Clearing after the update and before the pass leaves only what the hit and its on-vanish
    // create.
    EffectList.Clear();
    ParticleList.Clear();
    SparkList.Clear();
    HitBeamsPlayers();
    // Every row expects the beam to be removed by the hit, even rows whose burst leaves nothing.
    EXPECT_TRUE(BeamList.empty());
    EXPECT_EQ(10000 - v.life, c.damage);
    EXPECT_FLOAT_EQ(v.speed, c.knockback);
    EXPECT_EQ(CountEffects(CHARA_NONE, c.effect), c.effects);
    EXPECT_EQ(ParticleList.size(), static_cast<size_t>(c.particles));
    EXPECT_EQ(SparkList.size(), static_cast<size_t>(c.sparks));
    for (const SparkData& s : SparkList) EXPECT_EQ(s.colour, c.colour);
  }
  ClearLists();
}

TEST_F(PellaWeaponsTest, ChargedBallImageIsScaledByTheZoom) {
  // Four recorder textures become the frames of model 39 in colour slot 0, so each frame the ball
  // draws records its quads.
  QuadRecorder* frames[4] = {};
  for (QuadRecorder*& t : frames) {
    t = new QuadRecorder;
    ModelTable[0][39].textures.push_back(t);
  }
  const float at[3] = {0.0f, 0.0f, 0.0f};
  BeamCreateTable[CHARA_PELLA](300, at, 0.0f, kSerial1, 0, 1);
  // Drawn at zoom 2, the first frame must be a 60 by 40 quad at alpha 128 with blend 2, and the
  // last frame a quad at alpha 255 with blend 1.
  CameraZoom = 2.0f;
  BeamDraw();
  ASSERT_EQ(frames[0]->quads.size(), 1u);
  ASSERT_EQ(frames[3]->quads.size(), 1u);
  const kiva::RectI& d = frames[0]->quads[0].dst;
  EXPECT_EQ(d.right - d.left, 60);
  EXPECT_EQ(d.bottom - d.top, 40);
  EXPECT_EQ(frames[0]->quads[0].colour >> 24, 128u);
  EXPECT_EQ(frames[0]->quads[0].blend, 2);
  EXPECT_EQ(frames[3]->quads[0].colour >> 24, 255u);
  EXPECT_EQ(frames[3]->quads[0].blend, 1);
  // The textures are removed from the table before they are released, so the table never holds a
  // released texture.
  ModelTable[0][39].textures.clear();
  for (QuadRecorder* t : frames) t->Release();
}

// ---------------------------------------------------------------- missiles

TEST_F(PellaWeaponsTest, MissileSlowsThenTurnsAndFadesIn) {
  // With the victim straight above the origin and the missile heading 0 (along x), any turn shows
  // up as a non-zero moveAngle.
  Victim().pos[0] = 0.0f;
  Victim().pos[1] = 400.0f;  // straight above: the missile flies right
  const float from[3] = {0.0f, 0.0f, 0.0f};
  MissileCreateTable[CHARA_PELLA](100, from, 0.0f, kSerial1, 0, 1, 0);
  // The missile 100 starts invisible, with hp 60 and damage 150.
  EXPECT_EQ(MissileList[0].appear, 0.0f);
  EXPECT_EQ(MissileList[0].hp, 60);
  EXPECT_EQ(MissileList[0].damage, 150);
  int firstSlow = -1;
  int firstTurn = -1;
  int firstShown = -1;
  // Each milestone records only the first update where it holds: appear reaches 1 at update 5,
  // speed falls to 2 or below at update 12, and turning starts at update 21. Ten turns of 0.01
  // (updates 21 to 30) then give 0.1.
  for (int update = 1; update <= 30; ++update) {
    MissileUpdate();
    const MissileShot& m = MissileList[0];
    if (firstSlow < 0 && m.speed <= 2.0f) firstSlow = update;
    if (firstTurn < 0 && m.moveAngle != 0.0f) firstTurn = update;
    if (firstShown < 0 && m.appear == 1.0f) firstShown = update;
  }
  EXPECT_EQ(firstSlow, 12);
  EXPECT_EQ(firstTurn, 21);
  EXPECT_EQ(firstShown, 5);
  EXPECT_NEAR(MissileList[0].moveAngle, 0.1f, 1e-5f);  // ten turns of 0.01
  EXPECT_EQ(MissileList[0].angle, MissileList[0].moveAngle);
}

TEST_F(PellaWeaponsTest, MissileSurvivesOneSixtyDamageBeamAndFallsToTheNext) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  MissileCreateTable[CHARA_PELLA](100, at, 0.0f, kSerial1, 0, 1, 0);
  // A hand-built beam with radius 10 and damage 60, owned by kSerial2 on side 2, sits on the
  // missile (hp 60).
  BeamShot beam{};
  beam.kind = CHARA_PELLA;
  BeamShotInit(beam, 999, at, 0.0f, kSerial2, 0, 2);
  beam.shape = HitShape{0.0f, 0.0f, 10.0f, 0.0f};
  beam.damage = 60;
  BeamAppend(beam);
  // The first pass takes the missile's hp from 60 to exactly 0 without destroying it, and the beam
  // is used up.
  HitBeamsMissiles();
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].hp, 0);
  EXPECT_TRUE(BeamList.empty());
  EffectList.Clear();
  // The second pass destroys the missile, which already has hp 0, and this time the beam flies on.
  // Exactly one 610 and one 1300 mark the destruction.
  BeamAppend(beam);
  HitBeamsMissiles();
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(BeamList.size(), 1u);  // the beam that destroys it flies on
  EXPECT_EQ(CountEffects(0, 610), 1);
  EXPECT_EQ(CountEffects(0, 1300), 1);
}

TEST_F(PellaWeaponsTest, RocketDriftsWithItsNoseThenTrailsSmokeAfterIgnition) {
  Victim().pos[0] = 0.0f;
  Victim().pos[1] = 300.0f;
  const float from[3] = {0.0f, 0.0f, 0.0f};
  // The rocket 150 has hp 180. Its nose is set to pi by hand, so a nose that follows the course
  // would no longer equal pi.
  MissileCreateTable[CHARA_PELLA](150, from, 0.0f, kSerial1, 0, 1, 0);
  MissileList[0].angle = kPi;  // as the rocket moves set it: PELLA faces left
  EXPECT_EQ(MissileList[0].hp, 180);
  // Over the first 100 updates, the nose stays at pi while the course bends toward the victim
  // above, and no smoke is laid.
  for (int update = 1; update <= 100; ++update) MissileUpdate();
  EXPECT_EQ(MissileList[0].angle, kPi);       // nose unchanged during the drift
  EXPECT_GT(MissileList[0].moveAngle, 0.4f);  // course bent toward the victim
  EXPECT_EQ(CountEffects(0, 2000), 0);
  EXPECT_EQ(MissileList[0].age, 100);
  // One puff is laid per update only when the age read before it is over 100, so the 20 updates
  // lay 19 puffs. After ignition the nose follows the course.
  for (int update = 1; update <= 20; ++update) {
    const int smokeBefore = CountEffects(0, 2000);
    const int age = MissileList[0].age;
    MissileUpdate();
    EXPECT_EQ(CountEffects(0, 2000) - smokeBefore, age > 100 ? 1 : 0) << age;
  }
  EXPECT_EQ(MissileList[0].angle, MissileList[0].moveAngle);
  // The last puff stands 20 units behind where the nose was before the last move.
  const MissileShot& m = MissileList[0];
  const EffectData* last = nullptr;
  for (const EffectData& e : EffectList) {
    if (e.code == 2000) last = &e;
  }
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->sub, 0);
  // The position of the last move is undone (speed along moveAngle), and then the puff stands 20
  // units back along the nose angle.
  const float bx = m.pos[0] - std::cos(m.moveAngle) * m.speed - std::cos(m.angle) * 20.0f;
  const float by = m.pos[1] - std::sin(m.moveAngle) * m.speed - std::sin(m.angle) * 20.0f;
  EXPECT_NEAR(last->position[0], bx, 0.01f);
  EXPECT_NEAR(last->position[1], by, 0.01f);
}

TEST_F(PellaWeaponsTest, MissileOutsideTheArenaEndsOnlyAfterItsGraceAge) {
  struct Case {
    int code;
    int lastKeptAge;  // outside the arena at this age it stays; one frame later it explodes
  };
  const float outside[3] = {600.0f, 0.0f, 0.0f};
  // The missile is created outside the arena at its last kept age. The first update keeps it; the
  // second removes it and leaves exactly one 610. Code 120 is rejected with -1 and adds nothing.
  for (const Case& c : {Case{100, 30}, Case{150, 120}}) {
    ClearLists();
    MissileCreateTable[CHARA_PELLA](c.code, outside, 0.0f, kSerial1, c.lastKeptAge, 1, 0);
    MissileUpdate();
    EXPECT_EQ(MissileList.size(), 1u) << c.code;
    MissileUpdate();
    EXPECT_TRUE(MissileList.empty()) << c.code;
    EXPECT_EQ(CountEffects(0, 610), 1) << c.code;
  }
  EXPECT_EQ(MissileCreateTable[CHARA_PELLA](120, outside, 0.0f, kSerial1, 0, 1, 0), -1);
  EXPECT_TRUE(MissileList.empty());
}

// ---------------------------------------------------------------- lasers

TEST_F(PellaWeaponsTest, LaserReachesAcrossTheArenaAndLosesItsRadiusAfterTwenty) {
  // With the victim inactive nothing cuts the laser, so every update sees the full 60 segments.
  Victim().active = 0;
  const float muzzle[3] = {-500.0f, 10.0f, 0.0f};
  // The laser 100 is created with damage 10, cut mode 2 and knockback 5.
  ASSERT_EQ(LaserCreateTable[CHARA_PELLA](100, muzzle, 0.0f, kSerial1, 1, 0), 0);
  EXPECT_EQ(LaserList[0].damage, 10);
  EXPECT_EQ(LaserList[0].cutMode, 2);
  EXPECT_EQ(LaserList[0].knockback, 5.0f);
  int updates = 0;
  // Each surviving update must keep the last segment 1770 from the muzzle along x. The first
  // segment's radius is 20 through age 20 and 0 afterwards, and the muzzle's effect 100 appears
  // once at age 1. The laser is gone after 30 updates.
  while (!LaserList.empty() && updates < 40) {
    LaserUpdate();
    ++updates;
    if (LaserList.empty()) break;
    const LaserShot& l = LaserList[0];
    ASSERT_EQ(l.segments.size(), 60u);
    EXPECT_FLOAT_EQ(l.segments.back().pos[0], -500.0f + 1770.0f);
    EXPECT_EQ(l.segments[0].shape.radius, l.age <= 20 ? 20.0f : 0.0f) << l.age;
    if (l.age == 1) {
      EXPECT_EQ(CountEffects(0, 100), 1);  // the muzzle's graze target
    }
  }
  EXPECT_EQ(updates, 30);
}

TEST_F(PellaWeaponsTest, FighterCutsTheLaserAndTakesItsHit) {
  // The victim stands 900 along the laser from the muzzle. The cut pass shortens the laser to 31
  // segments before the hit pass deals 10 damage and knockback.
  Victim().pos[0] = 400.0f;  // 900 along the laser
  Victim().pos[1] = 0.0f;
  const float muzzle[3] = {-500.0f, 0.0f, 0.0f};
  LaserCreateTable[CHARA_PELLA](100, muzzle, 0.0f, kSerial1, 1, 0);
  LaserUpdate();
  HitLasersCutByPlayers();
  EXPECT_EQ(LaserList[0].segments.size(), 31u);
  HitLasersPlayers();
  EXPECT_EQ(Victim().life, 10000 - 10);
  EXPECT_EQ(Victim().action, ACTION_KNOCKBACK);
  // Age 1 is odd: no hit effects yet.
  EXPECT_EQ(CountEffects(0, 1110), 0);
  EXPECT_EQ(SparkList.size(), 0u);
  // The next update rebuilds all 60 segments. The victim's action and speed are reset so the
  // second pass starts like the first. At age 2, an even age, the hit leaves five 1110 effects and
  // one spark in colour 2.
  LaserUpdate();
  EXPECT_EQ(LaserList[0].segments.size(), 60u);  // rebuilt whole
  Victim().action = ACTION_NEUTRAL;
  Victim().speed = 0.0f;
  HitLasersCutByPlayers();
  HitLasersPlayers();
  EXPECT_EQ(CountEffects(0, 1110), 5);
  ASSERT_EQ(SparkList.size(), 1u);
  EXPECT_EQ(SparkList.front().colour, 2);  // PELLA's column 0
}

TEST_F(PellaWeaponsTest, EbbeHitsInColumnOneAndGorseHitsHardEveryFourthFrame) {
  const float muzzle[3] = {0.0f, 0.0f, 0.0f};
  // EBBE's on-hit is called directly with segment 3, so the collision pass plays no part. At age 1
  // it makes nothing; at age 2 it makes one spark in colour 6, column 1.
  LaserCreateTable[CHARA_EBBE](100, muzzle, 0.0f, kSerial1, 1, 0);
  LaserUpdate();  // age 1
  EbbeLaserOnHit(LaserList[0], 3, Victim());
  EXPECT_EQ(SparkList.size(), 0u);  // odd age: nothing
  LaserUpdate();  // age 2
  EbbeLaserOnHit(LaserList[0], 3, Victim());
  ASSERT_EQ(SparkList.size(), 1u);
  EXPECT_EQ(SparkList.front().colour, 6);
  LaserList.clear();

  // For GORSE, code 101 is rejected. Over 29 updates the damage is 50 when the age is a multiple
  // of 4 and 0 otherwise, and effect 1350 appears at the first update. The 30th update removes the
  // laser.
  LaserCreateTable[CHARA_GORSE](100, muzzle, 0.0f, kSerial1, 1, 0);
  EXPECT_EQ(LaserCreateTable[CHARA_GORSE](101, muzzle, 0.0f, kSerial1, 1, 0), -1);
  std::vector<int> strongAges;
  for (int update = 1; update <= 29; ++update) {
    LaserUpdate();
    if (LaserList[0].damage == 50) {
      strongAges.push_back(LaserList[0].age);
    } else {
      EXPECT_EQ(LaserList[0].damage, 0);
    }
    if (update == 1) {
      EXPECT_EQ(CountEffects(0, 1350), 1);
    }
  }
  EXPECT_EQ(strongAges, (std::vector<int>{4, 8, 12, 16, 20, 24, 28}));
  LaserUpdate();
  EXPECT_TRUE(LaserList.empty());
}

TEST_F(PellaWeaponsTest, LaserDrawsAMuzzleAndTwoLayersPerSegment) {
  // PELLA's laser draws into model 38 and GORSE's into model 246, each through its own recorder,
  // so the quads of the two kinds are counted apart.
  auto* pella = new QuadRecorder;
  auto* gorse = new QuadRecorder;
  ModelTable[0][38].textures.push_back(pella);
  ModelTable[0][246].textures.push_back(gorse);
  const float muzzle[3] = {0.0f, 0.0f, 0.0f};
  LaserCreateTable[CHARA_PELLA](100, muzzle, 0.0f, kSerial1, 1, 0);
  LaserCreateTable[CHARA_GORSE](100, muzzle, 0.0f, kSerial1, 1, 0);
  LaserUpdate();  // age 1: a pulse frame
  LaserDraw();
  // Each texture gets one muzzle quad plus two per counted segment: 59 for PELLA and 58 for GORSE.
  ASSERT_EQ(pella->quads.size(), 1u + 2u * 59u);
  ASSERT_EQ(gorse->quads.size(), 1u + 2u * 58u);
  const kiva::RectI& m = pella->quads[0].dst;
  EXPECT_EQ(m.right - m.left, 130);  // (60 + 5) each way
  EXPECT_EQ(pella->quads[0].src.left, 448);
  // At the pulse age 1, PELLA's first body quad is 120 high with alpha 32, while GORSE's quad at
  // index 2 has alpha 255.
  EXPECT_EQ(pella->quads[1].dst.bottom - pella->quads[1].dst.top, 120);  // pulse height 60
  EXPECT_EQ(pella->quads[1].colour >> 24, 32u);
  EXPECT_EQ(gorse->quads[0].dst.right - gorse->quads[0].dst.left, 140);  // (60 + 10) each way
  EXPECT_EQ(gorse->quads[2].colour >> 24, 255u);
  // Fading: at age 25 the body is half as thick.
  for (int i = 0; i < 24; ++i) LaserUpdate();
  pella->quads.clear();
  LaserDraw();
  const int h = LaserPulse(25) ? 60 : 50;
  EXPECT_EQ(pella->quads[1].dst.bottom - pella->quads[1].dst.top, h);
  ModelTable[0][38].textures.clear();
  ModelTable[0][246].textures.clear();
  pella->Release();
  gorse->Release();
}

}  // namespace
