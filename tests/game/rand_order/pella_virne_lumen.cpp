/*
 * Builds the table of random-order rows for PELLA, VIRNE and LUMEN. Each row holds a label, the
 * character kind, a setup lambda and the expected draws as "f(lo,hi)" and "i(lo,hi)" tokens, in
 * order. Each lambda first drives the shared global lists (PlayerList, LaserList, EnemyList,
 * EffectList, BeamList) to the wanted age or frame with the ordinary update calls. Only then does
 * it call log.Start(), so that only the single call after it is recorded. That order is what keeps
 * the draws of earlier updates out of a row's expected sequence.
 */
#include <list>
#include <string>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/virne_actor.h"
#include "game/characters/lumen.h"
#include "game/characters/pella.h"
#include "game/characters/virne.h"
#include "game/effects/effect.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/lumen_flash.h"
#include "game/weapons/lumen_laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/pella_flash.h"
#include "game/effects/pella_effect.h"
#include "game/effects/virne_effect.h"
#include "game/shell/mainloop.h"
#include "game/weapons/beam.h"
#include "game/weapons/lumen_beam.h"
#include "rand_order/rows.h"
#include "rand_order/setup.h"
#include "support/kinds_fixture.h"

namespace {

// What a common effect 2100 draws when made (its spin and its turn), and what
// a particle of a burst draws.
const std::string kSmokeCreate = "f(-3.14159,3.14159) f(-3.14159,3.14159)";
// Shared by the VIRNE effect 350 row and the LUMEN laser touch row, so a change to a particle's
// draws is made here once for both.
const std::string kParticle = "f(-1.2,1.2) f(-3.14159,3.14159) f(-3.14159,3.14159) f(-1,1) f(2.5,6.5)";

// LUMEN's hyper beam from the centre along +x, with side 1 in `action`,
// brought by its updates until the next one sees `age` (the laser loop counts
// the age before the update; from age 4 its chain meets the wall), then that
// update noted.
void HyperBeamAtAge(RandomLog& log, ActionCode action, int age) {
  // Player 0's action picks the beam's case: the age-20 row passes LUMEN_STD and the held age-21
  // row passes LUMEN_HYPER, with everything else the same.
  PlayerList[0].action = action;
  const float at[3] = {0.0f, 0.0f, 0.0f};
  // The loop and the noted update below read LaserList[0], so this laser must be the first in the
  // list when the helper is called.
  LaserCreateTable[CHARA_LUMEN](200, at, 0.0f, kSerial1, 1, 0);
  while (LaserList[0].age < age - 1) LaserUpdate();
  // The log starts only after the loop. For example, with age 20 the loop stops once age reads 19,
  // and the noted update is the one that counts it to 20 before updating.
  log.Start();
  LaserUpdate();
}

// A VIRNE actor of `variant` of side 1 at (x, y), brought by the actor
// updates until its `clock` (age or state frame) reads `at`, then that update
// noted.
void ActorAt(RandomLog& log, int variant, float x, float y, int EnemyData::*clock, int at) {
  // A negative index means the actor was not made; the helper then returns without starting the
  // log, so the row records no draws.
  const int i = EnemyCreateTable[CHARA_VIRNE](variant, kSerial1, 1, 0);
  if (i < 0) return;
  EnemyData& e = EnemyList[static_cast<size_t>(i)];
  // The position is set straight after creation, before any update has run, so every update from
  // the first one sees this place.
  e.pos[0] = x;
  e.pos[1] = y;
  while (EnemyList[static_cast<size_t>(i)].*clock < at) EnemyUpdate();
  // Unlike the laser and effect helpers, the loop stops when the clock reads `at` itself. For
  // example, the figure row passes &EnemyData::stateFrame and 79, so the noted update begins with
  // stateFrame at 79.
  log.Start();
  EnemyUpdate();
}

// LUMEN's laser 100 from the centre, its chain laid, at an age a multiple of
// 3; then its touch on the victim at the first point noted.
void LaserTouch(RandomLog& log) {
  // Laser 100 at the origin, heading 0, side 1, read back as LaserList[0], so it must be the
  // list's first laser.
  const float at[3] = {0.0f, 0.0f, 0.0f};
  LaserCreateTable[CHARA_LUMEN](100, at, 0.0f, kSerial1, 1, 0);
  // A do-while runs at least one update, so the check never passes on the freshly made laser
  // alone. It stops at the first age that is a multiple of 3 with a laid chain, for example 3 or
  // 6.
  do {
    LaserUpdate();
  } while (LaserList[0].age % 3 != 0 || LaserList[0].segments.empty());
  log.Start();
  // Segment index 0 is the first chain point, and player 1 is the victim.
  LumenLaserOnHit(LaserList[0], 0, PlayerList[1]);
}

// An effect of VIRNE's set at the centre, brought by its updates until the
// next one sees `age` (the effect loop counts the age before the update), then
// that update noted.
void VirneEffectAtAge(RandomLog& log, int code, int age) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  // A null result means the effect was not made; the helper returns before the log starts, so
  // nothing is recorded.
  if (EffectCreateTable[CHARA_VIRNE](code, 0, at, 0.0f, kSerial1, 0, 1) == nullptr) return;
  while (EffectList.front().age < age - 1) EffectUpdate();
  // The loop reads EffectList.front(), so this effect must be first in the list. For code 350 at
  // age 5, the loop stops at age 4 and the noted update counts it to 5.
  log.Start();
  EffectUpdate();
}

// VIRNE's summon of side 1 in `state`, at the centre.
EnemyData* Summon(int state) {
  // The summon is made at the centre, and its state is then forced without running any update.
  const int i = EnemyCreateTable[CHARA_VIRNE](VIRNE_ACTOR_SUMMON, kSerial1, 1, 0);
  if (i < 0) return nullptr;
  EnemyData& e = EnemyList[static_cast<size_t>(i)];
  // The state is set and its frame reset to 0 directly. The gunfire row asks for state 20 and the
  // frame-401 computer row for state 10.
  e.state = state;
  e.stateFrame = 0;
  // Returns a pointer into EnemyList. Callers only check it against null before the rest of their
  // setup.
  return &e;
}

}  // namespace

// Rows run PELLA, VIRNE, LUMEN, then a few late PELLA and LUMEN effect rows. A row's count of
// repeated groups must match what its label names, for example four flares or ten smokes.
std::vector<RandOrderRow> RandOrderRowsPellaVirneLumen() {
  return {
      // ---- PELLA
      {"PELLA missile 100, age 20: smoke, then exhaust code and turn", CHARA_PELLA,
       [](RandomLog& log) { MissileAtAge(log, CHARA_PELLA, 100, 20); },
       "f(-3.14159,3.14159) i(0,100) f(-0.2,0.2)"},
      {"PELLA missile 150, age 101: smoke, then exhaust code and turn", CHARA_PELLA,
       [](RandomLog& log) { MissileAtAge(log, CHARA_PELLA, 150, 101); },
       "f(-3.14159,3.14159) i(0,100) f(-0.2,0.2)"},
      {"PELLA Laser, frame 9: the laser's turn, then its length", CHARA_PELLA,
       [](RandomLog& log) { ActAt(log, PellaActLaser, PELLA_LASER, 9); }, "f(0,0.35) f(50,90)"},
      {"PELLA LaserDash, frame 9: the laser's turn, then its length", CHARA_PELLA,
       [](RandomLog& log) { ActAt(log, PellaActLaserDash, PELLA_LASER_DASH, 9); }, "f(0,0.35) f(50,100)"},
      {"PELLA SwordA, lunging: trail code, then turn", CHARA_PELLA,
       [](RandomLog& log) { ActAt(log, PellaActSwordA, PELLA_SWORD_A, 1, 10.0f); }, "i(0,100) f(-0.3,0.3)"},
      {"PELLA SwordC, lunging: trail code, then turn", CHARA_PELLA,
       [](RandomLog& log) { ActAt(log, PellaActSwordC, PELLA_SWORD_C, 12, 10.0f); }, "i(0,100) f(-0.3,0.3)"},
      {"PELLA SwordRifle, lunging: trail code, then turn", CHARA_PELLA,
       [](RandomLog& log) { ActAt(log, PellaActSwordRifle, PELLA_SWORD_RIFLE, 12, 10.0f); },
       "i(0,100) f(-0.3,0.3)"},
      {"PELLA SwordSpecial, lunging: trail code, then turn", CHARA_PELLA,
       [](RandomLog& log) { ActAt(log, PellaActSwordSpecial, PELLA_SWORD_SPECIAL, 6, 10.0f); },
       "i(0,100) f(-0.5,0.5)"},
      {"PELLA Missile, frame 12: side turn, then launch length", CHARA_PELLA,
       [](RandomLog& log) { ActAt(log, PellaActMissile, PELLA_MISSILE, 12); }, "f(-1.5708,1.5708) f(40,80)"},
      {"PELLA Rocket, frame 15: side turn, then launch length", CHARA_PELLA,
       [](RandomLog& log) { ActAt(log, PellaActRocket, PELLA_ROCKET, 15); }, "f(1.0472,2.35619) f(40,80)"},
      {"PELLA RocketSpecial, frame 12: side turn, then launch length", CHARA_PELLA,
       [](RandomLog& log) { ActAt(log, PellaActRocketSpecial, PELLA_ROCKET_SPECIAL, 12); },
       "f(1.0472,2.35619) f(20,80)"},
      {"PELLA Hyper, frame 6: four flares code then turn (each draws its size), then the trail code then turn",
       CHARA_PELLA,
       [](RandomLog& log) { ActAt(log, PellaActHyper, PELLA_HYPER, 6); },
       Want(Times(4, "i(0,100) f(-0.75,0.75) f(0,200)") + "i(0,100) f(-0.25,0.25)")},
      {"PELLA flash 230 touch: the slash turn, then three sparks' turns (each spark draws its aspect)", CHARA_PELLA,
       [](RandomLog& log) { FlashTouch(log, CHARA_PELLA, 230, PellaFlashOnHit); },
       Want("f(-3.14159,3.14159) f(-3.14159,3.14159) " + Times(3, "f(-3.14159,3.14159) f(0.25,0.75)"))},

      // ---- VIRNE
      {"VIRNE Rod, lunging: trail code, then turn", CHARA_VIRNE,
       [](RandomLog& log) { ActAt(log, VirneActRod, VIRNE_ROD, 13, 20.0f); }, "i(0,100) f(-0.3,0.3)"},
      {"VIRNE RodSpecial, lunging: trail code, then turn", CHARA_VIRNE,
       [](RandomLog& log) { ActAt(log, VirneActRodSpecial, VIRNE_ROD_SPECIAL, 5, 20.0f); }, "i(0,100) f(-0.3,0.3)"},
      {"VIRNE RodSpecialEnd, frame 2: the spark's turn, then four ring pieces code then turn", CHARA_VIRNE,
       [](RandomLog& log) { ActAt(log, VirneActRodSpecialEnd, VIRNE_ROD_SPECIAL_END, 2); },
       "f(-3.14159,3.14159) i(0,100) f(0,1.5708) i(0,100) f(0,1.5708) i(0,100) f(0,1.5708) i(0,100) f(0,1.5708)"},
      {"VIRNE Roll, frame 2: smoke code, then turn", CHARA_VIRNE,
       [](RandomLog& log) { ActAt(log, VirneActRoll, VIRNE_ROLL, 2); }, "i(0,100) f(-0.15,0.15)"},
      {"VIRNE missile 400, age 33: exhaust code, then turn", CHARA_VIRNE,
       [](RandomLog& log) { MissileAtAge(log, CHARA_VIRNE, 400, 33); }, "i(0,100) f(-0.2,0.2)"},
      {"VIRNE mine, age 33: exhaust turn, then code", CHARA_VIRNE,
       [](RandomLog& log) { ActorAt(log, VIRNE_ACTOR_MINE, 0.0f, -300.0f, &EnemyData::age, 33); },
       "f(-0.2,0.2) i(0,100)"},
      {"VIRNE hyper figure, last frame: ten smokes x then y, then ten blasts x then y", CHARA_VIRNE,
       [](RandomLog& log) { ActorAt(log, VIRNE_ACTOR_FIGURE, 0.0f, 0.0f, &EnemyData::stateFrame, 79); },
       Want(Times(10, "f(-150,150) f(-150,150) " + kSmokeCreate) + Times(10, "f(-120,120) f(-120,120)"))},
      {"VIRNE mine destroyed: five smokes x then y, then five blasts x then y", CHARA_VIRNE,
       [](RandomLog& log) {
         // No update runs between creation and the log's start, so the row holds only the draws of
         // VirneEnemyOnDestroy. Its return value is not checked.
         const int i = EnemyCreateTable[CHARA_VIRNE](VIRNE_ACTOR_MINE, kSerial1, 1, 0);
         if (i < 0) return;
         log.Start();
         (void)VirneEnemyOnDestroy(EnemyList[static_cast<size_t>(i)]);
       },
       Want(Times(5, "f(-50,50) f(-50,50) " + kSmokeCreate) + Times(5, "f(-30,30) f(-30,30)"))},
      {"VIRNE effect 350, age 5: two particles turn then reach, then the puff turn and its ratio", CHARA_VIRNE,
       [](RandomLog& log) { VirneEffectAtAge(log, 350, 5); },
       Want(Times(2, "f(-3.14159,3.14159) f(0,100) " + kParticle) + "f(-3.14159,3.14159) f(0.25,0.75)")},
      {"VIRNE roller, age 0: the picture's angle, then the spark's offset", CHARA_VIRNE,
       [](RandomLog& log) { ActorAt(log, VIRNE_ACTOR_ROLLER, 0.0f, -300.0f, &EnemyData::age, 0); },
       "f(-3.14159,3.14159) f(-0.5,0.5)"},
      {"VIRNE roller, age 30, setting off: the heading's turn, then the spark's offset", CHARA_VIRNE,
       [](RandomLog& log) {
         ActorAt(log, VIRNE_ACTOR_ROLLER, 0.0f, -300.0f, &EnemyData::age, 30);
         // This reads EnemyList.at(0), so the roller must be the first actor. The message is shown
         // if the update did not move it to state 200.
         EXPECT_EQ(EnemyList.at(0).state, 200) << "it sets off on this update";
       },
       "f(-0.25,0.25) f(-0.5,0.5)"},
      {"VIRNE gunfire 300, age 15: its turn, then the spark's offset", CHARA_VIRNE,
       [](RandomLog& log) {
         // The summon in state 20 exists before the gunfire effect is made. A failed ASSERT leaves
         // the lambda before the log starts.
         ASSERT_NE(Summon(20), nullptr);
         const float at[3] = {0.0f, 0.0f, 0.0f};
         EffectData* e = VirneEffectCreate(300, 0, at, 0.0f, kSerial1, 0, 1);
         ASSERT_NE(e, nullptr);
         // Age and scale are written directly instead of running updates, so the one noted
         // VirneEffectUpdate sees age 15.
         e->age = 15;
         e->scale = 1.0f;
         // Both of player 0's energies are set to 3 before the update, and the row expects the
         // update to return true.
         PlayerList[0].energyB = PlayerList[0].energyA = 3.0f;
         log.Start();
         EXPECT_TRUE(VirneEffectUpdate(*e));
       },
       "f(-3.14159,3.14159) f(-0.5,0.5)"},
      {"VIRNE computer, frame 1200: renewal, then the far special", CHARA_VIRNE,
       [](RandomLog& log) { CpuFrame(log, VirneCpuInput, 1200, ACTION_SHIELD, 450.0f, 2); }, "i(0,255) i(0,200)"},
      {"VIRNE computer, frame 399 in mode 1: mode switch, rod, command, hyper", CHARA_VIRNE,
       [](RandomLog& log) { CpuFrame(log, VirneCpuInput, 399, ACTION_KNOCKBACK, 150.0f, 1); },
       "i(0,100) i(0,200) i(0,200) i(0,100)"},
      {"VIRNE computer, frame 401: the rod's chance, then the command's (each value to its rule)", CHARA_VIRNE,
       [](RandomLog& log) {
         ASSERT_NE(Summon(10), nullptr);
         // The rod misses its chance, the command takes it: with the two
         // rules the other way round the rod would start.
         SeedWhere([] {
           // The predicate accepts a seed only if the first coming I(0,200) is at least 10 and the
           // second is below 5. This matches the row's two i(0,200) tokens: the rod's chance
           // first, then the command's.
           Ahead next;
           return next.I(0, 200) >= 10 && next.I(0, 200) < 5;
         });
         // CpuKeys must return key word 0x100 for this frame with that seed, on top of the two
         // recorded draws.
         EXPECT_EQ(CpuKeys(log, VirneCpuInput, 401, ACTION_SHIELD, 150.0f, 2), 0x100);
       },
       "i(0,200) i(0,200)"},
      // ---- LUMEN
      {"LUMEN MoonB, stepping: trail code, then turn", CHARA_LUMEN,
       [](RandomLog& log) { ActAt(log, LumenActMoonB, LUMEN_MOON_B, 1, 10.0f); }, "i(0,100) f(-0.3,0.3)"},
      {"LUMEN SwordA, lunging: trail code, then turn", CHARA_LUMEN,
       [](RandomLog& log) { ActAt(log, LumenActSwordA, LUMEN_SWORD_A, 1, 10.0f); }, "i(0,100) f(-0.3,0.3)"},
      {"LUMEN SwordD, lunging: trail code, then turn", CHARA_LUMEN,
       [](RandomLog& log) { ActAt(log, LumenActSwordD, LUMEN_SWORD_D, 30, 10.0f); }, "i(0,100) f(-0.3,0.3)"},
      {"LUMEN Slash, lunging: trail code, then turn", CHARA_LUMEN,
       [](RandomLog& log) { ActAt(log, LumenActSlash, LUMEN_SLASH, 1, 10.0f); }, "i(0,100) f(-0.3,0.3)"},
      {"LUMEN MissileCharge, frame 12: offset x, offset y, then the glint's turn", CHARA_LUMEN,
       [](RandomLog& log) { ActAt(log, LumenActMissileCharge, LUMEN_MISSILE_CHARGE, 12); },
       "f(-60,60) f(-120,120) f(-3.14159,3.14159)"},
      {"LUMEN missile 100, age 2: smoke, then exhaust code and turn", CHARA_LUMEN,
       [](RandomLog& log) { MissileAtAge(log, CHARA_LUMEN, 100, 2); }, "f(-3.14159,3.14159) i(0,100) f(-0.2,0.2)"},
      {"LUMEN missile 200, age 3: exhaust code, then turn", CHARA_LUMEN,
       [](RandomLog& log) { MissileAtAge(log, CHARA_LUMEN, 200, 3); }, "i(0,100) f(-0.2,0.2)"},
      {"LUMEN laser 200, age 20: wall explosion turn, then code", CHARA_LUMEN,
       [](RandomLog& log) { HyperBeamAtAge(log, LUMEN_STD, 20); }, "f(-0.15,0.15) i(0,100)"},
      {"LUMEN laser 200, age 21, held: the five sparks' turns (no wall explosion at an odd age)", CHARA_LUMEN,
       [](RandomLog& log) { HyperBeamAtAge(log, LUMEN_HYPER, 21); },
       "f(-0.35,0.35) f(-0.35,0.35) f(-0.35,0.35) f(-0.35,0.35) f(-0.35,0.35)"},
      {"LUMEN laser 100 touch: a particle and a spark, ten sparks' turns, then the cut's turn and aspect", CHARA_LUMEN,
       LaserTouch,
       Want(kParticle + " f(-1.5708,1.5708) f(-2,5) " + Times(10, "f(-0.25,0.25)") +
            "f(-3.14159,3.14159) f(0.25,0.75)")},
      {"LUMEN flash 130 touch: the slash turn, then the backward fan's turns", CHARA_LUMEN,
       [](RandomLog& log) { FlashTouch(log, CHARA_LUMEN, 130, LumenFlashOnHit); },
       "f(-3.14159,3.14159) f(-0.3,0.3) f(-0.3,0.3) f(-0.3,0.3) f(-0.3,0.3) f(-0.3,0.3)"},
      {"LUMEN computer, frame 300: renewal, cancel chance, laser special", CHARA_LUMEN,
       [](RandomLog& log) {
         // The move is set up with InMove before the computer frame; CpuFrame then starts the log
         // itself.
         InMove(20, 1.5f);
         CpuFrame(log, LumenCpuInput, 300, ACTION_SHIELD, 300.0f, 2);
       },
       "i(0,255) i(0,100) i(0,200)"},
      {"LUMEN computer, frame 399 in mode 1, SwordB frame 15: mode switch, slash, chain, hyper", CHARA_LUMEN,
       [](RandomLog& log) {
         PlayerList[0].action = LUMEN_SWORD_B;
         PlayerList[0].actionFrame = 15;
         // The last CpuFrame argument follows the mode named in the labels: 1 for the frame-399
         // rows, 2 for the others.
         CpuFrame(log, LumenCpuInput, 399, ACTION_KNOCKBACK, 150.0f, 1);
       },
       "i(0,100) i(0,200) i(0,100) i(0,100)"},
      {"PELLA explosion 100, age 5: the puff's turn, then the puff's own draw", CHARA_PELLA,
       [](RandomLog& log) {
         const float at[3] = {0.0f, 0.0f, 0.0f};
         // The effect is made directly and its age forced to 5, so one update is noted without
         // first running the loop.
         EffectData* e = PellaEffectCreate(100, 0, at, 0.0f, kSerial1, 0, 1);
         ASSERT_NE(e, nullptr);
         e->age = 5;
         log.Start();
         (void)PellaEffectUpdate(*e);
       },
       "f(-3.14159,3.14159) f(0.25,0.75)"},
      {"PELLA travelling blast 350, age 1: two sparks, each its place's turn then its own draws", CHARA_PELLA,
       [](RandomLog& log) {
         const float at[3] = {0.0f, 0.0f, 0.0f};
         // Same setup at age 1 for code 350. The row expects two sparks, each drawing its place's
         // turn and then its own value.
         EffectData* e = PellaEffectCreate(350, 0, at, 0.0f, kSerial1, 0, 1);
         ASSERT_NE(e, nullptr);
         e->age = 1;
         log.Start();
         (void)PellaEffectUpdate(*e);
       },
       "f(-1.5708,1.5708) f(-2,5) f(-1.5708,1.5708) f(-2,5)"},
      {"LUMEN moon 300, age 2: the spark's place on the rim, then the spark's own draws", CHARA_LUMEN,
       [](RandomLog& log) {
         const float at[3] = {0.0f, 0.0f, 0.0f};
         // The create only has to succeed, but the lines after it read BeamList[0], so this beam
         // must be the first in the list.
         ASSERT_GE(LumenBeamCreate(300, at, 0.0f, kSerial1, 0, 1), 0);
         BeamList[0].age = 2;
         log.Start();
         (void)LumenBeamUpdate(BeamList[0]);
       },
       "f(-1.5708,1.5708) f(-2,5)"},
  };
}
