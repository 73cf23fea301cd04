/*
 * Builds the random-order rows for QUILL, GORSE and WREN in the same form as the other table: a
 * label, a character, a setup and the expected draw tokens. Several setups go further than the
 * order check. They save the generator with kiva::GetRandomState before the noted call and stop
 * the log after it. They then restore the state and draw the same values again, checking where
 * each value landed, such as an actor's curve or position or an effect's angle. SeedWhere picks a
 * seed whose coming draws meet a predicate. Apart places the two fighters, and Me and Foe name
 * players 0 and 1.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/gorse_actor.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/characters/gorse.h"
#include "game/characters/quill.h"
#include "game/characters/wren.h"
#include "game/effects/effect.h"
#include "game/effects/wren_effect.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/gorse_missile.h"
#include "game/weapons/missile.h"
#include "game/weapons/quill_missile.h"
#include "game/weapons/wren_beam.h"
#include "game/weapons/wren_flash.h"
#include "rand_order/rows.h"
#include "rand_order/setup.h"
#include "support/kinds_fixture.h"

namespace {

// Used as the bound for the replayed angle draws, matching the ±3.14159 tokens in the expected
// strings.
constexpr float kPi = 3.14159265f;

// Player 0 is the side whose actions, actors and computer input are tested, and player 1 is the
// victim.
PlayerData& Me() { return PlayerList[0]; }
PlayerData& Foe() { return PlayerList[1]; }

// The fighters `d` apart on the x axis, the distance measured again.
void Apart(float d) {
  // The pair is centred on the origin. For example, d = 500 puts player 0 at -250 and player 1 at
  // 250.
  Me().pos[0] = -d / 2.0f;
  Foe().pos[0] = d / 2.0f;
  (void)GameGetPlayerDistance(true);
}

// Returns the first actor of that type in list order, or null if there is none.
EnemyData* OfType(int type) {
  for (EnemyData& e : EnemyList) {
    if (e.type == type) return &e;
  }
  return nullptr;
}

// ---------------------------------------------------------------- QUILL

void QuillRock(RandomLog& log) {
  // Two shapes that differ, so the first rock's can be told from the second's.
  SeedWhere([] { return kiva::RandInt(0, 100) % 4 != kiva::RandInt(0, 100) % 4; });
  // Saved after SeedWhere has fixed the seed, so restoring it replays the same draws that ActAt
  // makes.
  const uint32_t state = kiva::GetRandomState();
  ActAt(log, QuillActRock, QUILL_ROCK, 6);
  // The log is stopped before the replay, so the checking draws below are not recorded.
  log.Stop();
  kiva::SetRandomState(state);
  // Each shape is a draw taken modulo 4, so a draw of 57 gives shape 1. The replay matches only if
  // ActAt draws nothing before the two rocks.
  const int first = kiva::RandInt(0, 100) % 4;
  const int second = kiva::RandInt(0, 100) % 4;
  // Exactly two actors are expected, in creation order, so the first shape belongs to
  // EnemyList[0].
  ASSERT_EQ(EnemyList.size(), 2u);
  EXPECT_EQ(EnemyList[0].motionCurve, first);
  EXPECT_EQ(EnemyList[1].motionCurve, second);
}

void QuillHyperRockLanded(RandomLog& log) {
  const int i = EnemyCreateTable[CHARA_QUILL](300, kSerial1, 1, 0);
  ASSERT_GE(i, 0);
  EnemyData& e = EnemyList[static_cast<size_t>(i)];
  // The landed state 900 is forced at frame 0 with full scale, so one update runs the landing.
  e.state = 900;
  e.stateFrame = 0;
  e.scale[0] = e.scale[1] = 1.0f;
  const float x = e.pos[0], y = e.pos[1];
  // Saved just before the update, so the replay below starts from that update's first draw.
  const uint32_t state = kiva::GetRandomState();
  log.Start();
  EnemyUpdate();
  log.Stop();
  // The shake: x moves by the first of its two draws.
  kiva::SetRandomState(state);
  (void)kiva::RandFloat(-0.25f, 0.25f);
  (void)kiva::RandInt(0, 100);
  // The bubble's turn and code are skipped first, so dx and dy are the third and fourth draws. The
  // actor is read as EnemyList[0], so it must be the only or first actor.
  const float dx = kiva::RandFloat(-2.0f, 2.0f);
  const float dy = kiva::RandFloat(-2.0f, 2.0f);
  EXPECT_FLOAT_EQ(EnemyList[0].pos[0], x + dx);
  EXPECT_FLOAT_EQ(EnemyList[0].pos[1], y + dy);
}

void QuillLaunchedRock(RandomLog& log) {
  const float from[3] = {0.0f, 0.0f, 0.0f};
  const int i = MissileCreateTable[CHARA_QUILL](100, from, 0.0f, kSerial1, 0, 1, 0);
  ASSERT_GE(i, 0);
  MissileShot& m = MissileList[static_cast<size_t>(i)];
  // The counter, appearance, activity, speed and age are written directly, so one update runs the
  // launched rock at age 4 without earlier updates.
  m.counter = 90;
  m.appear = 1.0f;
  m.active = 1;
  m.speed = 10.0f;
  m.age = 4;
  log.Start();
  (void)QuillMissileUpdate(m);
}

void QuillRockOnHit(RandomLog& log) {
  const float from[3] = {0.0f, 0.0f, 0.0f};
  const int i = MissileCreateTable[CHARA_QUILL](100, from, 0.0f, kSerial1, 0, 1, 0);
  ASSERT_GE(i, 0);
  // The log starts right after creation, so only the hit's draws are recorded.
  log.Start();
  (void)QuillMissileOnHit(MissileList[static_cast<size_t>(i)]);
}

void QuillCpuFrame(RandomLog& log) {
  Apart(500.0f);
  // With the players 500 apart at frame 60, the row expects the random keys and then the far
  // special's draw.
  GameFrame = 60;
  // The key word starts at 0 and is filled in by the input call.
  ButtonWord k = 0;
  log.Start();
  QuillCpuInput(&Me(), &k);
}

// ---------------------------------------------------------------- GORSE

void GorseCreature() { ASSERT_GE(EnemyCreateTable[CHARA_GORSE](kGorseActorCreature, kSerial1, 1, 0), 0); }

void GorseReflectors(RandomLog& log) {
  // Making the creature is expected to also make the core that OfType looks for below.
  GorseCreature();
  Me().charaState = 1;
  Me().action = 0;
  // Form 1, no action and full energies are set before the core is found.
  Me().energyA = Me().energyB = 100.0f;
  EnemyData* core = OfType(kGorseCore);
  ASSERT_NE(core, nullptr);
  // The core is forced into the reflector order at frame 10, so the noted update issues that
  // order.
  core->state = GORSE_ORDER_REFLECTORS;
  core->stateFrame = 10;
  log.Start();
  EnemyUpdate();
}

void GorseGrabFallout(RandomLog& log) {
  GorseCreature();
  Me().charaState = 3;
  Me().action = GORSE_SPECIAL4_FORM3_END;
  Me().actionFrame = 1;
  // Saved before the update, so the replay below lines up with the distance, offset turn and angle
  // draws.
  const uint32_t state = kiva::GetRandomState();
  log.Start();
  EnemyUpdate();
  log.Stop();
  // The angle is the third draw, the turn of the offset the second.
  kiva::SetRandomState(state);
  (void)kiva::RandFloat(240.0f, 640.0f);
  (void)kiva::RandFloat(-kPi, kPi);
  const float angle = kiva::RandFloat(-kPi, kPi);
  const EffectData* fallout = nullptr;
  // The loop keeps overwriting, so the last effect of GORSE kind with code 410 is the one checked.
  for (const EffectData& e : EffectList) {
    if (e.kind == CHARA_GORSE && e.code == 410) fallout = &e;
  }
  ASSERT_NE(fallout, nullptr);
  EXPECT_FLOAT_EQ(fallout->angle, angle);
}

void GorseHandGrownIn(RandomLog& log) {
  const int i = EnemyCreateTable[CHARA_GORSE](kGorseActorHandShot, kSerial1, 1, 0);
  ASSERT_GE(i, 0);
  // Runs at most 40 updates and stops at the first one that moves the hand off state 0. The log is
  // started again before every update.
  for (int n = 0; n < 40 && EnemyList[static_cast<size_t>(i)].state == 0; ++n) {
    log.Start();
    EnemyUpdate();
  }
}

void GorseSwarmBigDart(RandomLog& log) {
  const float from[3] = {0.0f, 0.0f, 0.0f};
  const int i = MissileCreateTable[CHARA_GORSE](110, from, 0.0f, kSerial1, 0, 1, 0);
  ASSERT_GE(i, 0);
  MissileShot& m = MissileList[static_cast<size_t>(i)];
  // Age 30 is written directly, so the one noted update runs with age already at 30.
  m.age = 30;
  log.Start();
  (void)GorseMissileUpdate(m);
}

// Form 3's override with three draws at EASY: the first test passes, the
// plain special's fails, so the last choice draws too.
void GorseCpuThirdForm(RandomLog& log) {
  Apart(400.0f);
  Me().charaState = 3;
  // Form 3, full hyper, 400 apart and frame 8 together set up the override for the EASY input
  // call.
  Me().hyper = 1.0f;
  GameFrame = 8;
  // The seed must make the first RandInt(0,300) fall below 20 and the RandInt(0,200) reach at
  // least 30, which leads to the third i(0,300) draw the row expects.
  SeedWhere([] { return kiva::RandInt(0, 300) < 20 && kiva::RandInt(0, 200) >= 30; });
  ButtonWord k = 0;
  log.Start();
  GorseCpuInputEasy(&Me(), &k);
}

// ---------------------------------------------------------------- WREN

void WrenCloneDash(RandomLog& log) {
  const int i = EnemyCreateTable[CHARA_WREN](100, kSerial1, 1, 0);
  ASSERT_GE(i, 0);
  EnemyData& e = EnemyList[static_cast<size_t>(i)];
  // State 100 is forced at frame 101, so the noted update runs the clone's dash.
  e.state = 100;
  e.stateFrame = 101;
  log.Start();
  EnemyUpdate();
}

void WrenField(RandomLog& log) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  EffectData* e = WrenEffectCreate(500, 0, at, 0.0f, kSerial1, 0, 1);
  ASSERT_NE(e, nullptr);
  // Age 0 is set after creation, so one update gives the glint angle and then the sparkle's
  // direction and distance.
  e->age = 0;
  log.Start();
  (void)WrenEffectUpdate(*e);
}

void WrenMoonVanish(RandomLog& log) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  const int i = WrenBeamCreate(100, at, 0.0f, kSerial1, 0, 1);
  ASSERT_GE(i, 0);
  // Saved before the vanish call, so the first two replayed angles are its first two draws.
  const uint32_t state = kiva::GetRandomState();
  log.Start();
  WrenBeamOnVanish(BeamList[static_cast<size_t>(i)]);
  log.Stop();
  // The slash takes the first angle, the blade the second.
  kiva::SetRandomState(state);
  const float slash = kiva::RandFloat(-kPi, kPi);
  const float blade = kiva::RandFloat(-kPi, kPi);
  int seen = 0;
  for (const EffectData& e : EffectList) {
    // Kind 0 with code 2500 is the slash and WREN kind with code 300 is the blade. Any match count
    // other than two fails, for example a second slash.
    if (e.kind == 0 && e.code == 2500) {
      EXPECT_FLOAT_EQ(e.angle, slash);
      ++seen;
    }
    if (e.kind == CHARA_WREN && e.code == 300) {
      EXPECT_FLOAT_EQ(e.angle, blade);
      ++seen;
    }
  }
  EXPECT_EQ(seen, 2);
}

void WrenFlashHit(RandomLog& log, int code) {
  // The flash is made at the victim's position, and its hit lands on that same player.
  const int i = WrenFlashCreate(code, Foe().pos, 0.0f, kSerial1, 0, 1);
  ASSERT_GE(i, 0);
  log.Start();
  WrenFlashOnHit(FlashList[static_cast<size_t>(i)], Foe());
}

// The stance sparkle after the strike's 30 draws: each glint at the victim
// moved by the first of its pair along x, the second along y.
void WrenFlashHitSparkle(RandomLog& log) {
  // Saved and the victim's place read before the flash is made, so the replay below starts at the
  // creation's draws.
  const uint32_t state = kiva::GetRandomState();
  const float x = Foe().pos[0], y = Foe().pos[1];
  WrenFlashHit(log, 101);
  log.Stop();
  kiva::SetRandomState(state);
  // These 30 skipped draws stand for the slash and the 29 bare draws in the row's expected list.
  // Only their count is used; their values are thrown away.
  for (int n = 0; n < 30; ++n) (void)kiva::RandFloat(0.0f, 1.0f);
  int glint = 0;
  for (const EffectData& e : EffectList) {
    if (e.kind != 0 || e.code != 3000) continue;
    // For each glint, the first two draws are its x and y offsets, then two more for its spark.
    // For example, a dx of 12 places the glint at x + 12. Exactly five glints are expected.
    const float dx = kiva::RandFloat(-30.0f, 30.0f);
    const float dy = kiva::RandFloat(-30.0f, 30.0f);
    (void)kiva::RandFloat(0.0f, 1.0f);  // the glint's spark
    (void)kiva::RandFloat(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(e.position[0], x + dx) << glint;
    EXPECT_FLOAT_EQ(e.position[1], y + dy) << glint;
    ++glint;
  }
  EXPECT_EQ(glint, 5);
}

void WrenCpuFrame(RandomLog& log) {
  Apart(150.0f);
  // Player 1 is in action 100 at 150 apart on frame 20, so the row expects the random keys, then
  // the dash release, then the infight chance.
  Foe().action = 100;
  GameFrame = 20;
  ButtonWord k = 0;
  log.Start();
  WrenCpuInput(&Me(), &k);
}

}  // namespace

// Each row's tokens follow the draw order its label names.
std::vector<RandOrderRow> RandOrderRowsQuillGorseWren() {
  return {
      // QUILL
      {"QUILL swing: trail turn, then code", CHARA_QUILL,
       [](RandomLog& log) { ActAt(log, QuillActSwing, QUILL_SWING, 5, 12.0f); }, "f(-0.15,0.15) i(0,100)"},
      {"QUILL special 2, frame 10: wall angle, then the wall's speed", CHARA_QUILL,
       [](RandomLog& log) { ActAt(log, QuillActSpecial2, QUILL_SPECIAL2, 10); }, "f(-0.5,0.5) f(0,12)"},
      {"QUILL rock, frame 6: the two shapes after both creates, first rock first", CHARA_QUILL, QuillRock,
       "i(0,100) i(0,100)"},
      {"QUILL rock special, frame 4: distance, angle, shape", CHARA_QUILL,
       [](RandomLog& log) { ActAt(log, QuillActRockSpecial, QUILL_ROCK_SPECIAL, 4); },
       "f(120,240) f(-0.75,0.75) i(0,100)"},
      {"QUILL hyper rock landed: bubble turn and code, then shake x and y", CHARA_QUILL, QuillHyperRockLanded,
       "f(-0.25,0.25) i(0,100) f(-2,2) f(-2,2)"},
      {"QUILL launched rock, age 4: exhaust code, then turn", CHARA_QUILL, QuillLaunchedRock,
       "i(0,100) f(-0.25,0.25)"},
      {"QUILL rock on-hit: six turned sparks", CHARA_QUILL, QuillRockOnHit,
       "f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25)"},
      {"QUILL CPU, frame 60: random keys, then the far special", CHARA_QUILL, QuillCpuFrame, "i(0,255) i(0,200)"},
      // GORSE
      {"GORSE lunge trail: code, then turn", CHARA_GORSE,
       [](RandomLog& log) { ActAt(log, GorseActAltShotForm2, GORSE_ALT_SHOT_FORM2, 3, 12.0f, 2); },
       "i(0,100) f(-0.25,0.25)"},
      {"GORSE hyper 3, frame 24: bubble code, then turn", CHARA_GORSE,
       [](RandomLog& log) { ActAt(log, GorseActHyper3, GORSE_HYPER3, 24); }, "i(0,100) f(-0.15,0.15)"},
      {"GORSE dash shot form 3, frame 12: fannel distance, then direction", CHARA_GORSE,
       [](RandomLog& log) { ActAt(log, GorseActDashShotForm23, GORSE_DASH_SHOT_FORM23, 12, 0.0f, 3); },
       "f(80,320) f(-0.5,0.5)"},
      {"GORSE dash shot form 2, frame 12: fannel distance, then direction", CHARA_GORSE,
       [](RandomLog& log) { ActAt(log, GorseActDashShotForm23, GORSE_DASH_SHOT_FORM23, 12, 0.0f, 2); },
       "f(80,240) f(-0.5,0.5)"},
      {"GORSE special 2 form 1, frame 10: fannel back, then side", CHARA_GORSE,
       [](RandomLog& log) { ActAt(log, GorseActSpecial2Form1, GORSE_SPECIAL2_FORM1, 10, 0.0f, 1); },
       "f(50,100) f(10,200)"},
      {"GORSE special 2 form 2, frame 5: fannel distance, direction, then its turn", CHARA_GORSE,
       [](RandomLog& log) { ActAt(log, GorseActSpecial2Form2, GORSE_SPECIAL2_FORM2, 5, 0.0f, 2); },
       "f(120,320) f(-0.5,0.5) f(-0.25,0.25)"},
      {"GORSE special 2 form 3, frame 5: fannel distance, then direction", CHARA_GORSE,
       [](RandomLog& log) { ActAt(log, GorseActSpecial2Form3, GORSE_SPECIAL2_FORM3, 5, 0.0f, 3); },
       "f(120,360) f(-0.75,0.75)"},
      {"GORSE hyper 2, frame 60: two sparks, the missile's drift, the flash's turn", CHARA_GORSE,
       [](RandomLog& log) { ActAt(log, GorseActHyper2, GORSE_HYPER2, 60); },
       "f(-1.5708,1.5708) f f(-1.5708,1.5708) f f(1,10) f(-0.25,0.25)"},
      {"GORSE reflector order, form 1: a then b of each missile", CHARA_GORSE, GorseReflectors,
       "f(20,50) f(10,100) f(20,50) f(10,100)"},
      {"GORSE grab fallout: distance, offset turn, angle, then speed", CHARA_GORSE, GorseGrabFallout,
       "f(240,640) f(-3.14159,3.14159) f(-3.14159,3.14159) f(10,30)"},
      {"GORSE hand shot grown in: each puff's turn before its code", CHARA_GORSE, GorseHandGrownIn,
       "f(-0.1,0.1) i(0,100) f(-0.1,0.1) i(0,100) f(-0.1,0.1) i(0,100) f(-0.1,0.1) i(0,100) f(-0.1,0.1) i(0,100)"},
      {"GORSE swarm shot 110, age 30: countdown, then turn (then its jet puff)", CHARA_GORSE, GorseSwarmBigDart,
       "f(0,30) f(-0.25,0.25) f f f f f"},
      {"GORSE CPU easy, form 3: the three draws of one override", CHARA_GORSE, GorseCpuThirdForm,
       "i(0,300) i(0,200) i(0,300)"},
      // WREN
      {"WREN streaks: code, then turn", CHARA_WREN,
       [](RandomLog& log) { ActAt(log, WrenActCloneSpecialEnd, WREN_CLONE_SPECIAL_END, 1, 10.0f); },
       "i(0,100) f(-0.3,0.3)"},
      {"WREN clone, frame 15: angle, then distance", CHARA_WREN,
       [](RandomLog& log) { ActAt(log, WrenActClone, WREN_CLONE, 15); }, "f(-3.14159,3.14159) f(70,140) f"},
      {"WREN rush, frame 10: five puffs code then turn, then the spark", CHARA_WREN,
       [](RandomLog& log) { ActAt(log, WrenActSpecial1, WREN_SPECIAL1, 10); },
       "i(0,100) f(-0.15,0.15) i(0,100) f(-0.15,0.15) i(0,100) f(-0.15,0.15) i(0,100) f(-0.15,0.15) i(0,100) "
       "f(-0.15,0.15) f(-1.5708,1.5708) f"},
      {"WREN hyper end, frame 12: bubble code and turn, then two ellipse points", CHARA_WREN,
       [](RandomLog& log) { ActAt(log, WrenActHyperEnd, WREN_HYPER_END, 12); },
       "i(0,100) f(-0.25,0.25) f(-3.14159,3.14159) f(50,200) f f f f f f(-3.14159,3.14159) f(50,200) f f f f f"},
      {"WREN hyper end, frame 75: scattered effects x before y, then the bubble", CHARA_WREN,
       [](RandomLog& log) { ActAt(log, WrenActHyperEnd, WREN_HYPER_END, 75); },
       "f(-50,50) f(-50,50) f f f(-50,50) f(-50,50) f f f(-50,50) f(-50,50) f f f(-50,50) f(-50,50) f f "
       "f(-50,50) f(-50,50) f f f(-60,60) f(-60,60) f(-60,60) f(-60,60) f(-60,60) f(-60,60) f(-60,60) f(-60,60) "
       "f(-60,60) f(-60,60) f(-60,60) f(-60,60) i(0,100) f(-0.25,0.25) f(-3.14159,3.14159) f(50,200) f f f f f"},
      {"WREN clone dashes: each puff's turn before its code", CHARA_WREN, WrenCloneDash,
       "f(-0.15,0.15) i(0,100) f(-0.15,0.15) i(0,100) f(-0.15,0.15) i(0,100) f(-0.15,0.15) i(0,100) "
       "f(-0.15,0.15) i(0,100)"},
      {"WREN field, age 0: glint angle, then sparkle direction and distance", CHARA_WREN, WrenField,
       "f(-3.14159,3.14159) f(-3.14159,3.14159) f(10,80)"},
      {"WREN moon vanish: slash angle, then blade angle", CHARA_WREN, WrenMoonVanish,
       "f(-3.14159,3.14159) f(-3.14159,3.14159)"},
      {"WREN flash 101 on-hit: slash, then the sparkle x before y", CHARA_WREN,
       WrenFlashHitSparkle,
       "f(-3.14159,3.14159) f f f f f f f f f f f f f f f f f f f f f f f f f f f f f "
       "f(-30,30) f(-30,30) f f f(-30,30) f(-30,30) f f f(-30,30) f(-30,30) f f f(-30,30) f(-30,30) f f "
       "f(-30,30) f(-30,30) f f"},
      {"WREN flash 310 on-hit: slash, then the ring's turn and jitters", CHARA_WREN,
       [](RandomLog& log) { WrenFlashHit(log, 310); },
       "f(-3.14159,3.14159) f f(-3.14159,3.14159) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25)"},
      {"WREN CPU, frame 20: random keys, the dash's release, the infight's chance", CHARA_WREN, WrenCpuFrame,
       "i(0,255) i(0,100) i(0,200)"},
  };
}
