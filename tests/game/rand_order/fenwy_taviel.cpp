/*
 * Lists the rand-order rows for FENWY and TAVIEL: their moves, flashes, effects, actors and
 * missiles, and their computer rules. Setups build the object under test first (an actor, effect,
 * missile or flash of side 1) and set the fields that choose the branch. They then start the log
 * just before the one call being checked. ScatteredWispAt reads values ahead where draws share a
 * range and checks that each landed in its own field. The computer rows pick seeds so that the
 * returned keys show which rule read which value. Bare f words stand for draws that created common
 * effects or particles make for themselves.
 */
#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/fenwy_actor.h"
#include "game/characters/fenwy.h"
#include "game/characters/taviel.h"
#include "game/effects/effect.h"
#include "game/effects/fenwy_effect.h"
#include "game/weapons/fenwy_flash.h"
#include "game/weapons/flash.h"
#include "game/weapons/missile.h"
#include "game/weapons/taviel_flash.h"
#include "game/shell/gamemath.h"
#include "game/weapons/taviel_missile.h"
#include "rand_order/rows.h"
#include "rand_order/setup.h"
#include "support/kinds_fixture.h"

namespace {

// FENWY's handler at `frame` that makes one wisp scattered within r of her:
// the offsets x then y, the wisp's turn when it is a random one, then its
// heading; the values are read ahead and found where they belong (the four
// come in two pairs of one range, which the log alone cannot tell apart).
void ScatteredWispAt(RandomLog& log, bool (*act)(PlayerData*), ActionCode action, int frame, float r,
                     bool randomTurn) {
  // Reads in the action's order. The turn is read only when randomTurn is set, so the heading is
  // always the last value read.
  float x = 0.0f, y = 0.0f, turn = 0.0f, heading = 0.0f;
  {
    Ahead next;
    x = next.F(-r, r);
    y = next.F(-r, r);
    if (randomTurn) turn = next.F(-kPi, kPi);
    heading = next.F(-kPi, kPi);
  }
  const PlayerData& p = PlayerList[0];
  // The size before the action locates the first wisp the action appends: EnemyList[before].
  const size_t before = EnemyList.size();
  ActAt(log, act, action, frame);
  // Stops the log before the checks, so nothing the assertions touch is recorded.
  log.Stop();
  ASSERT_GT(EnemyList.size(), before);
  const EnemyData& e = EnemyList[before];
  EXPECT_FLOAT_EQ(e.pos[0], p.pos[0] + x);
  EXPECT_FLOAT_EQ(e.pos[1], p.pos[1] + y);
  if (randomTurn) {
    EXPECT_FLOAT_EQ(e.angle, turn);
  }
  EXPECT_FLOAT_EQ(e.heading, heading);
}

// A FENWY actor of side 1 (variant `variant`); its root record.
EnemyData& FenwyActor(int variant) {
  // The returned index selects the actor's root record in EnemyList.
  const int i = FenwyEnemyCreate(variant, kSerial1, 1, 0);
  return EnemyList[static_cast<size_t>(i)];
}

// The update of a FENWY actor root put in `state` at `stateFrame`.
void FenwyActorAt(RandomLog& log, int variant, int behaviour, int state, int stateFrame, float speed) {
  EnemyData& e = FenwyActor(variant);
  e.behaviour = behaviour;
  e.state = state;
  e.stateFrame = stateFrame;
  e.speed = speed;
  // Heading and angle start at zero so the update starts from a known facing.
  e.heading = e.angle = 0.0f;
  log.Start();
  (void)FenwyEnemyUpdate(e);
}

// A FENWY effect of side 1 at age `age`, then its update noted.
void FenwyEffectAt(RandomLog& log, int code, int age) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  EffectData* e = FenwyEffectCreate(code, 0, at, 0.0f, kSerial1, 0, 1);
  // If the create returns null, the function returns before the log starts, so no draws are
  // logged.
  if (e == nullptr) return;
  // The age chooses the update step; the rows use 5 and 41.
  e->age = age;
  log.Start();
  (void)FenwyEffectUpdate(*e);
}

// A TAVIEL missile of side 1 at x -100.
MissileShot& TavielMissile(int code) {
  // Created at x -100; the returned index selects the record in MissileList.
  const float at[3] = {-100.0f, 0.0f, 0.0f};
  const int i = TavielMissileCreate(code, at, 0.0f, kSerial1, 0, 1, 0);
  return MissileList[static_cast<size_t>(i)];
}

// A flash of side 1 at the victim touches it: the on-hit noted.
void FlashTouch(RandomLog& log, int (*create)(int, const float*, float, int, int, int),
                void (*onHit)(FlashHit&, PlayerData&), int code) {
  // The flash is made at the victim's position so its on-hit can be called directly. A negative
  // index returns before the log starts.
  const int i = create(code, PlayerList[1].pos, 0.5f, kSerial1, 0, 1);
  if (i < 0) return;
  log.Start();
  onHit(FlashList[static_cast<size_t>(i)], PlayerList[1]);
}

}  // namespace

std::vector<RandOrderRow> RandOrderRowsFenwyTaviel() {
  return {
      // ---------------------------------------------------------------- FENWY moves
      {"FENWY Wisp, frame 12: offset x, offset y, then the heading", CHARA_FENWY,
       [](RandomLog& log) { ScatteredWispAt(log, FenwyActWisp, FENWY_WISP, 12, 100.0f, false); },
       "f(-100,100) f(-100,100) f(-3.14159,3.14159)"},
      {"FENWY WispB, frame 12: offset x, offset y, angle, heading", CHARA_FENWY,
       [](RandomLog& log) { ScatteredWispAt(log, FenwyActWispB, FENWY_WISP_B, 12, 100.0f, true); },
       "f(-100,100) f(-100,100) f(-3.14159,3.14159) f(-3.14159,3.14159)"},
      {"FENWY Special1, frame 4: offset x, offset y, angle, heading", CHARA_FENWY,
       [](RandomLog& log) { ScatteredWispAt(log, FenwyActSpecial1, FENWY_SPECIAL1, 4, 150.0f, true); },
       "f(-150,150) f(-150,150) f(-3.14159,3.14159) f(-3.14159,3.14159)"},
      {"FENWY DwarfSpecial, frame 10: offset x, then offset y", CHARA_FENWY,
       [](RandomLog& log) { ActAt(log, FenwyActDwarfSpecial, FENWY_DWARF_SPECIAL, 10); },
       "f(-150,150) f(-150,150)"},
      {"FENWY DashShotNoWisp, frame 15: the orb's angle, then its speed and turn", CHARA_FENWY,
       [](RandomLog& log) { ActAt(log, FenwyActDashShotNoWisp, FENWY_DASH_SHOT, 15); },
       "f(-3.14159,3.14159) f(10,15) f(-0.25,0.25)"},

      // ---------------------------------------------------------------- FENWY flashes
      {"FENWY flash 150 on-hit: a spark ring of five", CHARA_FENWY,
       [](RandomLog& log) { FlashTouch(log, FenwyFlashCreate, FenwyFlashOnHit, 150); },
       "f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25)"},
      {"FENWY flash 200 on-hit: the ring's turn, its six sparks, then the spray", CHARA_FENWY,
       [](RandomLog& log) { FlashTouch(log, FenwyFlashCreate, FenwyFlashOnHit, 200); },
       "f(-3.14159,3.14159) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) "
       "f(-1.5708,1.5708) f f(-1.5708,1.5708) f f(-1.5708,1.5708) f f(-1.5708,1.5708) f f(-1.5708,1.5708) f "
       "f(-1.5708,1.5708) f"},
      {"FENWY flash 400 on-hit: three offsets of 30, x before y", CHARA_FENWY,
       [](RandomLog& log) { FlashTouch(log, FenwyFlashCreate, FenwyFlashOnHit, 400); },
       "f(-30,30) f(-30,30) f(-30,30) f(-30,30) f(-30,30) f(-30,30)"},
      {"FENWY flash 410 on-hit: three offsets of 50 for 2100, then four for 500", CHARA_FENWY,
       [](RandomLog& log) { FlashTouch(log, FenwyFlashCreate, FenwyFlashOnHit, 410); },
       // (each effect 2100 draws two numbers of its own when made)
       "f(-50,50) f(-50,50) f f f(-50,50) f(-50,50) f f f(-50,50) f(-50,50) f f "
       "f(-50,50) f(-50,50) f(-50,50) f(-50,50) f(-50,50) f(-50,50) f(-50,50) f(-50,50)"},

      // ---------------------------------------------------------------- FENWY effects
      {"FENWY effect 500 create: speed, then turn", CHARA_FENWY,
       [](RandomLog& log) {
         const float at[3] = {0.0f, 0.0f, 0.0f};
         // The create itself is logged: speed, then turn.
         log.Start();
         (void)FenwyEffectCreate(500, 0, at, 0.0f, kSerial1, 0, 1);
       },
       "f(10,15) f(-0.25,0.25)"},
      {"FENWY effect 610, age 5: twice angle, radius, then the particle", CHARA_FENWY,
       [](RandomLog& log) { FenwyEffectAt(log, 610, 5); },
       "f(-3.14159,3.14159) f(0,100) f f f f f "
       "f(-3.14159,3.14159) f(0,100) f f f f f"},

      // ---------------------------------------------------------------- FENWY actors
      {"FENWY guard dwarf charge, state frame 101: five trail codes and turns, then the spark", CHARA_FENWY,
       [](RandomLog& log) { FenwyActorAt(log, 200, 200, 20, 101, 20.0f); },
       "i(0,100) f(-0.15,0.15) i(0,100) f(-0.15,0.15) i(0,100) f(-0.15,0.15) i(0,100) f(-0.15,0.15) "
       "i(0,100) f(-0.15,0.15) f(-1.5708,1.5708) f(-2,5)"},
      {"FENWY kamikaze dwarf, state frame 10: trail code, then turn", CHARA_FENWY,
       [](RandomLog& log) { FenwyActorAt(log, 200, 201, 20, 10, 0.0f); },
       "i(0,100) f(-0.25,0.25)"},
      {"FENWY dwarf OnDestroy: five offsets of 50, then five of 30, x before y", CHARA_FENWY,
       [](RandomLog& log) {
         // The actor is made before logging, so only OnDestroy's draws are recorded. The row
         // expects five offsets of 50, each followed by its effect's own two draws, then five
         // offsets of 30.
         EnemyData& e = FenwyActor(200);
         log.Start();
         (void)FenwyEnemyOnDestroy(e);
       },
       // (each effect 2100 draws two numbers of its own when made)
       "f(-50,50) f(-50,50) f f f(-50,50) f(-50,50) f f f(-50,50) f(-50,50) f f f(-50,50) f(-50,50) f f "
       "f(-50,50) f(-50,50) f f "
       "f(-30,30) f(-30,30) f(-30,30) f(-30,30) f(-30,30) f(-30,30) f(-30,30) f(-30,30) f(-30,30) f(-30,30)"},
      {"FENWY arach, state frame 21: two sparks, explosion y then x, trail code then turn", CHARA_FENWY,
       [](RandomLog& log) { FenwyActorAt(log, 500, 500, 10, 21, 1.0f); },
       "f(-1.5708,1.5708) f(-2,5) f(-1.5708,1.5708) f(-2,5) f(-280,280) f(-240,240) i(0,100) f(-0.15,0.15)"},
      {"FENWY arach end, state frame 151: two sparks, then five codes and turns", CHARA_FENWY,
       [](RandomLog& log) {
         EnemyData& e = FenwyActor(500);
         // Frame 151 with speed 5 at x 700 is the ending step of the arach. Heading and angle are
         // reset so the trail starts from a known facing.
         e.stateFrame = 151;
         e.speed = 5.0f;
         e.pos[0] = 700.0f;
         e.heading = e.angle = 0.0f;
         log.Start();
         (void)FenwyEnemyUpdate(e);
       },
       "f(-1.5708,1.5708) f(-2,5) f(-1.5708,1.5708) f(-2,5) "
       "i(0,100) f(-0.15,0.15) i(0,100) f(-0.15,0.15) i(0,100) f(-0.15,0.15) i(0,100) f(-0.15,0.15) "
       "i(0,100) f(-0.15,0.15)"},

      // ---------------------------------------------------------------- TAVIEL moves
      {"TAVIEL ShotTap, frame 15: direction, aim spread, radius x, radius y", CHARA_TAVIEL,
       [](RandomLog& log) { ActAt(log, TavielActShotTap, TAVIEL_SHOT_TAP, 15); },
       "f(-3.14159,3.14159) f(-0.3,0.3) f(30,150) f(30,150)"},
      {"TAVIEL Ice, frame 5: direction, then distance", CHARA_TAVIEL,
       [](RandomLog& log) { ActAt(log, TavielActIce, TAVIEL_ICE, 5); }, "f(-3.14159,3.14159) f(50,150)"},
      {"TAVIEL IceSpecial, frame 12: direction, then distance", CHARA_TAVIEL,
       [](RandomLog& log) { ActAt(log, TavielActIceSpecial, TAVIEL_ICE_SPECIAL, 12); },
       "f(-3.14159,3.14159) f(80,200)"},
      {"TAVIEL Laser, frame 4: mirror offset ahead, then across", CHARA_TAVIEL,
       [](RandomLog& log) { ActAt(log, TavielActLaser, TAVIEL_LASER, 4); }, "f(30,90) f(-120,120)"},
      {"TAVIEL Hyper, frame 2: offset x, offset y, then the turn", CHARA_TAVIEL,
       [](RandomLog& log) { ActAt(log, TavielActHyper, TAVIEL_HYPER, 2); }, "f(-300,300) f(-200,100) f(-0.2,0.2)"},

      // ---------------------------------------------------------------- TAVIEL flashes
      {"TAVIEL flash 300 on-hit: a spark ring of six", CHARA_TAVIEL,
       [](RandomLog& log) { FlashTouch(log, TavielFlashCreate, TavielFlashOnHit, 300); },
       "f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25)"},

      // ---------------------------------------------------------------- TAVIEL missiles
      {"TAVIEL missile 100 on-hit: six splinter turns, i from -3 to 2", CHARA_TAVIEL,
       [](RandomLog& log) {
         // Built before logging, so only the on-hit's six splinter turns are recorded.
         MissileShot& m = TavielMissile(100);
         log.Start();
         (void)TavielMissileOnHit(m);
       },
       "f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25)"},
      {"TAVIEL missile 450 standing, age 20: smoke turn, then flicker", CHARA_TAVIEL,
       [](RandomLog& log) {
         MissileShot& m = TavielMissile(450);
         // Counter 100 and age 20 put the missile in its standing step, where it draws a smoke
         // turn and a flicker.
         m.counter = 100;
         m.age = 20;
         log.Start();
         (void)TavielMissileUpdate(m);
       },
       "f(-3.14159,3.14159) f(0.5,0.75)"},
      {"FENWY effect 610, age 41: the turn, then the common effect's own draws", CHARA_FENWY,
       [](RandomLog& log) { FenwyEffectAt(log, 610, 41); }, "f(-3.14159,3.14159) f(0,200)"},

      // ------------------------------------------------------------ the computer rules
      {"FENWY computer, frame 1199: mode switch, dwarves, hyper", CHARA_FENWY,
       [](RandomLog& log) { CpuFrame(log, FenwyCpuInput, 1199, ACTION_KNOCKBACK, 600.0f, 1); },
       "i(0,100) i(0,200) i(0,100)"},
      {"FENWY computer, frame 400: renewal, then the swarm's chance and the impact's (each value to its rule)",
       CHARA_FENWY,
       [](RandomLog& log) {
         // The swarm takes its chance, the impact misses: with the two rules
         // the other way round the impact would start. FENWY stands 75 from
         // the centre, so the swarm is the dwarf special.
         SeedWhere([] {
           Ahead next;
           (void)next.I(0, 255);
           // The first i(0,200) must be below 10 and the second at least 10, for example 5 and
           // 120. The two words look the same in the log, so only the returned keys show which
           // rule read which value.
           return next.I(0, 200) < 10 && next.I(0, 200) >= 10;
         });
         // The keys must come back as 0x140. If the values were read by the other rule the impact
         // would start and the keys would differ.
         EXPECT_EQ(CpuKeys(log, FenwyCpuInput, 400, ACTION_SHIELD, 150.0f, 1), 0x140);
       },
       "i(0,255) i(0,200) i(0,200)"},
      {"TAVIEL computer, frame 39 in mode 1: the special, cancel chance, icicle", CHARA_TAVIEL,
       [](RandomLog& log) {
         // In the computer rows shown, InMove comes before CpuFrame exactly when the log expects a
         // cancel chance of i(0,100) after the first value.
         InMove(20, 1.5f);
         CpuFrame(log, TavielCpuInput, 39, ACTION_SHIELD, 150.0f, 1);
       },
       "i(0,200) i(0,100) i(0,200)"},
      {"TAVIEL computer, frame 1200 in mode 2: renewal, cancel chance, crystal, hyper", CHARA_TAVIEL,
       [](RandomLog& log) {
         InMove(20, 1.5f);
         // Mode 2 at frame 1200 starts with the renewal draw of i(0,255); frame 399 in mode 1
         // starts with the mode-switch draw instead.
         CpuFrame(log, TavielCpuInput, 1200, ACTION_KNOCKBACK, 600.0f, 2);
       },
       "i(0,255) i(0,100) i(0,200) i(0,100)"},
      {"TAVIEL computer, frame 399 in mode 1: mode switch, icicle, hyper", CHARA_TAVIEL,
       [](RandomLog& log) { CpuFrame(log, TavielCpuInput, 399, ACTION_KNOCKBACK, 150.0f, 1); },
       "i(0,100) i(0,200) i(0,100)"},
  };
}
