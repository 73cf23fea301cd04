/*
 * Rows of the random-order table for X-ROTOR, DOBRA and CORVI. Each row's run puts one missile,
 * laser, beam, actor, effect, smoke, strike or computer frame into place and starts the log just
 * before the call whose draws are checked. The local helpers pair a create-table call with the
 * matching update, hit, vanish or destroy call. Long want strings are built once as statics,
 * because a row holds only a plain pointer to its text. Rows whose draws share one range read the
 * values ahead and check which value went where.
 */
#include <string>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/xrotor_actor.h"
#include "game/characters/corvi.h"
#include "game/characters/dobra.h"
#include "game/characters/xrotor.h"
#include "game/effects/effect.h"
#include "game/effects/smoke.h"
#include "game/effects/xrotor_effect.h"
#include "game/shell/mainloop.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/shell/gamemath.h"
#include "rand_order/rows.h"
#include "rand_order/setup.h"
#include "support/kinds_fixture.h"

namespace {

// The place where the helpers create lasers, effects, smoke and beams.
const float kOrigin[3] = {0.0f, 0.0f, 0.0f};
// The fighters as KindsTest places them: side 1's, then side 2's ROSK.
PlayerData& Attacker() { return PlayerList[0]; }
PlayerData& Victim() { return PlayerList[1]; }

// Only x is read: it puts the rushing fighter at the wall.
const float kFarOut[3] = {-600.0f, 0.0f, 0.0f};  // beyond the arena's rim

// One of side 1's lasers of `code` at `age`, its update noted.
void LaserAtAge(RandomLog& log, CharaId chara, int code, int age) {
  // The created laser is taken as entry 0 of LaserList. Its age is set directly, with no earlier
  // updates, so no earlier draws happen.
  LaserCreateTable[chara](code, kOrigin, 0.0f, kSerial1, 1, 0);
  LaserList.at(0).age = age;
  log.Start();
  (void)LaserUpdateTable[chara](LaserList.at(0));
}

// One of side 1's actors of `variant`, its fields set by `set`, then one pass
// of the actor list (the only actor) noted.
void ActorUpdate(RandomLog& log, CharaId chara, int variant, void (*set)(EnemyData&)) {
  // `set` runs before log.Start(), so anything it changes is in place when the single pass is
  // noted.
  const int i = EnemyCreateTable[chara](variant, kSerial1, 1, 0);
  set(EnemyList.at(static_cast<size_t>(i)));
  log.Start();
  EnemyUpdate();
}

// The destroy handler runs right after creation, with no update in between.
void ActorDestroyed(RandomLog& log, CharaId chara, int variant) {
  const int i = EnemyCreateTable[chara](variant, kSerial1, 1, 0);
  log.Start();
  (void)EnemyOnDestroyTable[chara](EnemyList.at(static_cast<size_t>(i)));
}

// An effect of X-ROTOR's set at `age`, its update noted.
void RotorEffectAtAge(RandomLog& log, int code, int age) {
  // The age is written straight into the effect, so the update of that age is the first one to
  // run.
  EffectData* e = RotorEffectCreate(code, 0, kOrigin, 0.0f, kSerial1, 0, 1);
  e->age = age;
  log.Start();
  (void)RotorEffectUpdate(*e);
}

// A strike of `chara` touching side 2's fighter.
void StrikeHits(RandomLog& log, CharaId chara, int code) {
  // Damage is set before the touch so the hit handler sees 100.
  const int i = FlashCreateTable[chara](code, Victim().pos, 0.5f, kSerial1, 0, 1);
  FlashHit& flash = FlashList.at(static_cast<size_t>(i));
  flash.damage = 100;
  log.Start();
  FlashOnHitTable[chara](flash, Victim());
}

}  // namespace

std::vector<RandOrderRow> RandOrderRowsXrotorDobraCorvi() {
  // Wants built once and kept for the whole run (rows hold plain pointers).
  // What each particle and spark of a burst draws as it is made.
  static const std::string kParticle = "f(-1.2,1.2) f(-3.14159,3.14159) f(-3.14159,3.14159) f(-1,1) f(2.5,6.5)";
  // One spark of a finisher: a direction, then a distance.
  static const std::string kSpark = "f(-1.5708,1.5708) f(-2,5)";
  // Each spark the cannon sheds draws its own speed after its place.
  static const std::string kCannonSparks = Times(15, "f(-3.14159,3.14159) f(10,160) f(-2,5)");
  // Seventeen puff delays in a row.
  static const std::string kRushPuffs = Times(17, "i(-2,2)");
  // A common 2100 draws its own two angles when it is made, after its place.
  static const std::string kSpark2100 = "f(-50,50) f(-50,50) f(-3.14159,3.14159) f(-3.14159,3.14159)";
  // Five sparks with their own draws, then ten draws of one range: the five smokes' x and y in
  // turn.
  static const std::string kRotorBitBurst = Times(5, kSpark2100) + " " + Times(10, "f(-30,30)");
  static const std::string kChakramBurst = kRotorBitBurst;
  // The same shape on a smaller scale: three sparks, then six draws for three smokes.
  static const std::string kCorviBitBurst = Times(3, kSpark2100) + " " + Times(6, "f(-20,20)");
  // The explosion's turn and its particles' angle, then what the particles
  // draw as they are made.
  static const std::string kExplosion = "f(-3.14159,3.14159) f(-3.14159,3.14159) " + Times(3, kParticle);
  // Nine puffs, each drawing a turn before its code.
  static const std::string kStreamPuffs = Times(9, "f(-0.05,0.05) i(0,100)");
  // The angle of both 2500s, the 2800's own angle, then four particles and
  // four sparks.
  static const std::string kDobraFinisher =
      "f(-3.14159,3.14159) f(-3.14159,3.14159) " + Times(4, kParticle) + " " + Times(4, kSpark);
  // The turned ring of six, the 2800's own angle, then six sparks.
  static const std::string kCorviCut =
      "f(-3.14159,3.14159) " + Times(6, "f(-0.25,0.25)") + " f(-3.14159,3.14159) " + Times(6, kSpark);
  // Used twice: by the stream's hit and by the blade's vanishing.
  static const std::string kRing6 = Times(6, "f(-0.25,0.25)");
  // Five puffs, each drawing its code before its turn.
  static const std::string kRamPuffs = Times(5, "i(0,100) f(-0.15,0.15)");
  return {
      // ------------------------------------------------------------ X-ROTOR
      {"X-ROTOR bomb launch, frame 12: heading, speed, then the anchor's x and y", CHARA_ROTOR,
       [](RandomLog& log) { ActAt(log, RotorActMissileCharge, ROTOR_MISSILE_CHARGE, 12); },
       "f(-3.14159,3.14159) f(0,10) f(-100,100) f(-100,100)"},
      {"X-ROTOR missile dash, frame 10: distance, turn of the place, turn of the shot", CHARA_ROTOR,
       [](RandomLog& log) { ActAt(log, RotorActMissileDash, ROTOR_MISSILE_DASH, 10); },
       "f(20,80) f(-0.25,0.25) f(0.25,0.75)"},
      {"X-ROTOR grab lunge: trail code, then turn", CHARA_ROTOR,
       [](RandomLog& log) { ActAt(log, RotorActCatch, ROTOR_CATCH, 12, 15.0f); }, "i(0,100) f(-0.3,0.3)"},
      {"X-ROTOR hold, frame 0: missile's direction, then distance", CHARA_ROTOR,
       [](RandomLog& log) { ActAt(log, RotorActCatch2, ROTOR_CATCH2, 0); }, "f(-3.14159,3.14159) f(40,60)"},
      {"X-ROTOR rush, frame 6: glow turn, then the arm's heading", CHARA_ROTOR,
       [](RandomLog& log) {
         // Both turns have one range: the values read ahead show which went where.
         const auto [glow, arm] = NextTwo(-kPi, kPi);
         // The read-ahead restored the state, so ActAt draws exactly `glow` and then `arm`.
         ActAt(log, RotorActAtkBSpecial, ROTOR_ATKB_SPECIAL, 6);
         // Noting stops before the checks. The row expects a single effect and a single actor to
         // exist, each holding its value.
         log.Stop();
         ASSERT_EQ(EffectList.size(), 1u);
         ASSERT_EQ(EnemyList.size(), 1u);
         EXPECT_FLOAT_EQ(EffectList.back().angle, glow);
         EXPECT_FLOAT_EQ(EnemyList.back().heading, arm);
       },
       "f(-3.14159,3.14159) f(-3.14159,3.14159)"},
      {"X-ROTOR rush at the wall: seventeen puff delays", CHARA_ROTOR,
       [](RandomLog& log) {
         // The fighter is placed at the wall with its move scratch cleared before frame 20 runs.
         PlayerData& p = Attacker();
         p.pos[0] = kFarOut[0];
         p.moveScratch = 0.0f;
         ActAt(log, RotorActAtkBSpecial, ROTOR_ATKB_SPECIAL, 20);
       },
       kRushPuffs.c_str()},
      {"X-ROTOR scatter, frame 15: the emitter's angle, then heading", CHARA_ROTOR,
       [](RandomLog& log) {
         // Both values have one range, so the emitter actor's fields show which draw became the
         // angle and which the heading.
         const auto [angle, heading] = NextTwo(-kPi, kPi);
         ActAt(log, RotorActScatter, ROTOR_SCATTER, 15);
         log.Stop();
         ASSERT_EQ(EnemyList.size(), 1u);
         EXPECT_FLOAT_EQ(EnemyList.back().angle, angle);
         EXPECT_FLOAT_EQ(EnemyList.back().heading, heading);
       },
       "f(-3.14159,3.14159) f(-3.14159,3.14159)"},
      {"X-ROTOR missile 200, age 20: exhaust code, then turn", CHARA_ROTOR,
       [](RandomLog& log) { MissileAtAge(log, CHARA_ROTOR, 200, 20); }, "i(0,100) f(-0.2,0.2)"},
      {"X-ROTOR cannon laser, age 12: each spark's turn, then distance", CHARA_ROTOR,
       [](RandomLog& log) { LaserAtAge(log, CHARA_ROTOR, 300, 12); },
       kCannonSparks.c_str()},
      {"X-ROTOR explosion 100, age 3: turn, then the particles' angle", CHARA_ROTOR,
       [](RandomLog& log) { RotorEffectAtAge(log, 100, 3); }, kExplosion.c_str()},
      {"X-ROTOR low flame 500, age 21: two size steps, then turn", CHARA_ROTOR,
       [](RandomLog& log) { RotorEffectAtAge(log, 500, 21); }, "f(-0.05,0.05) f(-0.01,0.075) f(-3.14159,3.14159)"},
      {"X-ROTOR high flame 501, age 21: two size steps, turn, then shake x and y", CHARA_ROTOR,
       [](RandomLog& log) { RotorEffectAtAge(log, 501, 21); },
       "f(-0.05,0.05) f(-0.01,0.075) f(-3.14159,3.14159) f(-2,2) f(-2,2)"},
      {"X-ROTOR heat field 700, age 30: puff's turn, then spark's direction and distance", CHARA_ROTOR,
       [](RandomLog& log) { RotorEffectAtAge(log, 700, 30); }, "f(-3.14159,3.14159) f(-3.14159,3.14159) f(5,50)"},
      {"X-ROTOR sticky missile, age 20: exhaust code, then turn", CHARA_ROTOR,
       [](RandomLog& log) {
         // The actor's age and scale are set before the noted pass.
         ActorUpdate(log, CHARA_ROTOR, 200, [](EnemyData& e) {
           e.age = 20;
           e.scale[0] = e.scale[1] = 1.0f;
         });
       },
       "i(0,100) f(-0.2,0.2)"},
      {"X-ROTOR bit destroyed: five sparks x then y, then five smokes x then y", CHARA_ROTOR,
       [](RandomLog& log) { ActorDestroyed(log, CHARA_ROTOR, 100); }, kRotorBitBurst.c_str()},
      {"X-ROTOR flame emitter: the low flame's turn, then the high one's", CHARA_ROTOR,
       [](RandomLog& log) { ActorUpdate(log, CHARA_ROTOR, 500, [](EnemyData&) {}); }, "f f"},
      {"X-ROTOR smoke emitter: the small puff's spin, then the large one's", CHARA_ROTOR,
       [](RandomLog& log) { ActorUpdate(log, CHARA_ROTOR, 600, [](EnemyData&) {}); }, "f f"},
      {"X-ROTOR smoke 101, age 11: spin, then shake x and y", CHARA_ROTOR,
       [](RandomLog& log) {
         // The puff is made and aged before logging starts, so only its update at age 11 is noted.
         SmokeData* puff = RotorSmokeCreate(101, kOrigin, 0.0f, kSerial1, 1, 0);
         puff->age = 11;
         log.Start();
         (void)RotorSmokeUpdate(puff);
       },
       "f(-3.14159,3.14159) f(-2,2) f(-2,2)"},
      {"X-ROTOR strike 200 hits: the ring's turn, then four jitters", CHARA_ROTOR,
       [](RandomLog& log) { StrikeHits(log, CHARA_ROTOR, 200); },
       "f(-3.14159,3.14159) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25)"},
      {"X-ROTOR computer, frame 600: renewal, bit special, hyper", CHARA_ROTOR,
       [](RandomLog& log) { CpuFrame(log, RotorCpuInput, 600, ACTION_KNOCKBACK, 400.0f); },
       "i(0,255) i(0,200) i(0,100)"},

      // ------------------------------------------------------------ DOBRA
      {"DOBRA second knife side-step trail: turn, then code", CHARA_DOBRA,
       [](RandomLog& log) { ActAt(log, DobraActKnifeB, DOBRA_KNIFE_B, 1, 16.0f); }, "f(-0.3,0.3) i(0,100)"},
      {"DOBRA infight special lunge trail: turn, then code", CHARA_DOBRA,
       [](RandomLog& log) { ActAt(log, DobraActInfightSpecial, DOBRA_INFIGHT_SPECIAL, 12, 16.0f); },
       "f(-0.5,0.5) i(0,100)"},
      {"DOBRA chakram special, frame 10: the blade's distance, then turn", CHARA_DOBRA,
       [](RandomLog& log) { ActAt(log, DobraActChakramSpecial, DOBRA_CHAKRAM_SPECIAL, 10); }, "f(100,150) f(-0.5,0.5)"},
      {"DOBRA gimlet 200, age 0: exhaust code, then turn", CHARA_DOBRA,
       [](RandomLog& log) { MissileAtAge(log, CHARA_DOBRA, 200, 0); }, "i(0,100) f(-0.2,0.2)"},
      {"DOBRA strike 200 hits: angle, then the puff's code and turn", CHARA_DOBRA,
       [](RandomLog& log) { StrikeHits(log, CHARA_DOBRA, 200); }, "f(-3.14159,3.14159) i(0,100) f(-0.25,0.25)"},
      {"DOBRA strike 320 hits: one angle, then the particles, then the sparks", CHARA_DOBRA,
       [](RandomLog& log) { StrikeHits(log, CHARA_DOBRA, 320); }, kDobraFinisher.c_str()},
      {"DOBRA hyper stream 150, age 15: each puff's turn before its code", CHARA_DOBRA,
       [](RandomLog& log) { LaserAtAge(log, CHARA_DOBRA, 150, 15); },
       kStreamPuffs.c_str()},
      {"DOBRA hyper stream 150 hits: six ring jitters", CHARA_DOBRA,
       [](RandomLog& log) {
         // The laser made here is taken to be entry 0. Only its hit on side 2's fighter is noted.
         LaserCreateTable[CHARA_DOBRA](150, kOrigin, 0.0f, kSerial1, 1, 0);
         log.Start();
         LaserOnHitTable[CHARA_DOBRA](LaserList.at(0), 0, Victim());
       },
       kRing6.c_str()},
      {"DOBRA blade 200 vanishes: six ring jitters", CHARA_DOBRA,
       [](RandomLog& log) {
         // The blade vanishes right after it is made, with no update noted in between.
         BeamCreateTable[CHARA_DOBRA](200, kOrigin, 0.0f, kSerial1, 0, 1);
         log.Start();
         BeamOnVanishTable[CHARA_DOBRA](BeamList.at(0));
       },
       kRing6.c_str()},
      {"DOBRA smoke cloud: place's direction, distance, then the puff's angle", CHARA_DOBRA,
       [](RandomLog& log) {
         // The cloud's state and state frame are set before the pass.
         ActorUpdate(log, CHARA_DOBRA, kDobraActorSmokeBall, [](EnemyData& e) {
           e.state = 100;
           e.stateFrame = 5;
         });
       },
       "f(-3.14159,3.14159) f(0,60) f(-3.14159,3.14159)"},
      {"DOBRA chakram destroyed: five sparks x then y, then five smokes x then y", CHARA_DOBRA,
       [](RandomLog& log) { ActorDestroyed(log, CHARA_DOBRA, kDobraActorChakram); }, kChakramBurst.c_str()},
      {"DOBRA computer, frame 600: renewal, chakram, cancel", CHARA_DOBRA,
       [](RandomLog& log) {
         // Frame 20 and heat 2.0 meet the cancel attempt's rule (from frame 20, every fourth
         // frame, at heat 1.0 or more), so the cancel draw is made.
         PlayerData& p = Attacker();
         p.action = DOBRA_CALTRAP;
         p.actionFrame = 20;
         p.heat = 2.0f;
         CpuFrame(log, DobraCpuInput, 600, ACTION_NEUTRAL, 500.0f);
       },
       "i(0,255) i(0,200) i(0,100)"},

      // ------------------------------------------------------------ CORVI
      {"CORVI bit ram, frame 1: five puffs, code then turn", CHARA_CORVI,
       [](RandomLog& log) {
         // The first bit is put in its ram order, at state frame 1.
         ActorUpdate(log, CHARA_CORVI, kCorviFirstBit, [](EnemyData& e) {
           e.state = CORVI_ORDER_RAM;
           e.stateFrame = 1;
         });
       },
       kRamPuffs.c_str()},
      {"CORVI strike 100 hits: the ring's turn and six jitters, then the sparks", CHARA_CORVI,
       [](RandomLog& log) { StrikeHits(log, CHARA_CORVI, 100); }, kCorviCut.c_str()},
      {"CORVI bit destroyed: three sparks x then y, then three smokes x then y", CHARA_CORVI,
       [](RandomLog& log) { ActorDestroyed(log, CHARA_CORVI, kCorviFirstBit); }, kCorviBitBurst.c_str()},
      {"CORVI computer, frame 39: the special's chance, then the ram's (each value to its rule)", CHARA_CORVI,
       [](RandomLog& log) {
         // The special takes its chance, the ram misses: the other way round
         // the ram would start.
         SeedWhere([] {
           // The two reads come in the order the rule draws. Because of &&, the second is read
           // only when the first fits, and the reader puts the state back after each try.
           Ahead next;
           return next.I(0, 200) < 10 && next.I(0, 200) >= 50;
         });
         // Besides the two draws, the key word written must equal the value given here, so the row
         // checks which branch won and not just which draws were made.
         EXPECT_EQ(CpuKeys(log, CorviCpuInput, 39, ACTION_SHIELD, 150.0f, 1), 0x140);
       },
       "i(0,200) i(0,200)"},
      {"CORVI computer, frame 399 in mode 1: mode switch, ram, hyper", CHARA_CORVI,
       [](RandomLog& log) { CpuFrame(log, CorviCpuInput, 399, ACTION_KNOCKBACK, 150.0f, 1); },
       "i(0,100) i(0,200) i(0,100)"},
  };
}
