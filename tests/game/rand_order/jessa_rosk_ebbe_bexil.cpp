/*
 * Lists the rand-order rows for JESSA, ROSK, EBBE and BEXIL: moves run at a chosen frame,
 * missiles, flashes, beams, actors and effects driven to their hit, end or update, and the
 * computer rules. Long expected logs are built once at namespace scope from word pieces. kParticle
 * and kSpark stand for the draws a created particle or spark line makes for itself, and Burst
 * writes the blast-then-smoke pattern shared by the grenade, the plate and the bits.
 * JessaCriticalTouch searches the random state for a critical blow by trying the on-hit on copies
 * and restoring the state and fighters after each try, so only the final touch is logged.
 */
#include <initializer_list>
#include <string>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/bexil_actor.h"
#include "game/actors/ebbe_actor.h"
#include "game/characters/bexil.h"
#include "game/characters/ebbe.h"
#include "game/characters/jessa.h"
#include "game/characters/rosk.h"
#include "game/effects/bexil_effect.h"
#include "game/effects/effect.h"
#include "game/weapons/beam.h"
#include "game/weapons/bexil_beam.h"
#include "game/weapons/bexil_flash.h"
#include "game/weapons/ebbe_flash.h"
#include "game/weapons/ebbe_laser.h"
#include "game/weapons/flash.h"
#include "game/weapons/jessa_flash.h"
#include "game/weapons/jessa_missile.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/rosk_flash.h"
#include "game/weapons/rosk_missile.h"
#include "rand_order/rows.h"
#include "rand_order/setup.h"
#include "support/kinds_fixture.h"

namespace {

// A missile of `code` of `chara` in flight, its hit or end reaction noted.
void MissileEnd(RandomLog& log, CharaId chara, int code, bool (*reaction)(MissileShot&)) {
  // Fired from x -200. MissileList[0] is this missile only when the list held no missile before
  // the create.
  const float from[3] = {-200.0f, 0.0f, 0.0f};
  MissileCreateTable[chara](code, from, 0.0f, kSerial1, 0, 1, 0);
  log.Start();
  (void)reaction(MissileList[0]);
}

// JESSA's blow `code` on a random state where it turns out critical (tried
// on copies first), then that touch noted.
void JessaCriticalTouch(RandomLog& log, int code, int criticalDamage) {
  // The flash is made once. blow keeps a fresh copy so every trial starts from the same flash.
  const int i = FlashCreateTable[CHARA_JESSA](code, PlayerList[1].pos, 0.0f, kSerial1, 0, 1);
  const FlashHit blow = FlashList[static_cast<size_t>(i)];
  // The fighters are saved because each trial on-hit can change the victim.
  const std::vector<PlayerData> fighters = PlayerList;
  // Each try saves the state, runs the on-hit on a copy, then restores state and fighters. A copy
  // dealing criticalDamage keeps the restored state; otherwise one raw draw moves the state on.
  // After 1000 misses the state ends 1000 draws ahead.
  for (int tries = 0; tries < 1000; ++tries) {
    const uint32_t state = kiva::GetRandomState();
    FlashHit copy = blow;
    JessaFlashOnHit(copy, PlayerList[1]);
    kiva::SetRandomState(state);
    PlayerList = fighters;
    if (copy.damage == criticalDamage) break;
    (void)kiva::RandRaw();
  }
  // The real touch runs from the found state, so its draws repeat the trial that turned out
  // critical; code 300 is sought with damage 350.
  log.Start();
  JessaFlashOnHit(FlashList[static_cast<size_t>(i)], PlayerList[1]);
}

// An EBBE actor of `variant` in `state` at state frame `frame`, its update noted.
void EbbeActorAt(RandomLog& log, int variant, int state, int frame) {
  // The actor is made before logging, and its state and state frame choose the update's branch.
  const int i = EbbeEnemyCreate(variant, kSerial1, 1, 0);
  EnemyData& e = EnemyList[static_cast<size_t>(i)];
  e.state = state;
  e.stateFrame = frame;
  log.Start();
  (void)EbbeEnemyUpdate(e);
}

// What the creates of other modules draw for themselves: one particle, one
// spark line, a blast (common effect 2100: its turn and its spin).
const std::string kParticle = "f f f f f";
const std::string kSpark = "f f";
const std::string kTurn = "f(-3.14159,3.14159)";
// A blast's two draws, its turn then its spin, both full turns.
const std::string kBlast = kTurn + " " + kTurn;
// A burst: `blasts` blasts moved by up to `far`, then `smokes` smokes moved
// by up to `near`, each moved in x, then in y.
std::string Burst(int blasts, const std::string& far, int smokes, const std::string& near) {
  // far and near go into the range text, so "30" yields f(-30,30).
  const std::string fx = "f(-" + far + "," + far + ")";
  const std::string nx = "f(-" + near + "," + near + ")";
  // Burst(3, "30", 4, "20") gives three groups of x, y, turn and spin at ±30, then four x, y pairs
  // at ±20: 20 words.
  return Cat({Times(blasts, Cat({fx, fx, kBlast})), Times(smokes, Cat({nx, nx}))});
}
const std::string kRing6 = Times(6, "f(-0.25,0.25)");
// The grenade's hit and its shot-down end differ only by one smoke, four against three.
const std::string kWantGrenadeHit = Burst(3, "30", 4, "20");
const std::string kWantGrenadeDown = Burst(3, "30", 3, "20");
// Shared by the EBBE plate and the BEXIL bit bursts.
const std::string kWantBurst = Burst(5, "50", 5, "30");
// The hammer: effect 2800 (its turn), the spray of six single particles and
// pairs, the ring of eight, the roll, then the critical burst.
const std::string kWantHammerCritical = Cat({kTurn, Times(18, kParticle), Times(8, "f(-0.25,0.25)"), "i(0,100)",
                                             Burst(5, "50", 5, "50")});
// ROSK's hyper: the bubble code and turn, then for each of two particles a full turn, a distance
// of 50 to 200 and the particle's own five draws.
const std::string kWantRoskHyper = Cat({"i(0,100) f(-0.25,0.25)", kTurn, "f(50,200)", kParticle, kTurn,
                                        "f(50,200)", kParticle});
// One slash turn of ±0.5, then eight spark lines.
const std::string kWantSwordHit = Cat({"f(-0.5,0.5)", Times(8, kSpark)});
// The ring's base turn, three ±0.25 turns, then two spark lines.
const std::string kWantCut = Cat({kTurn, Times(3, "f(-0.25,0.25)"), Times(2, kSpark)});
// A ring of six turns, then ten spark lines.
const std::string kWantPunchTouch = Cat({kRing6, Times(10, kSpark)});
// The bubble's turn comes before its code here, then one spark line follows.
const std::string kWantBexilHyper = Cat({"f(-0.25,0.25) i(0,100)", kSpark});
// Two particles, each a full turn, a distance of 0 to 100 and its own five draws. Then the ring's
// angle and a last draw of 0.25 to 0.75.
const std::string kWantBexilBlast = Cat({Times(2, Cat({kTurn, "f(0,100)", kParticle})), kTurn, "f(0.25,0.75)"});
const std::string kWantBell = Cat({kTurn, kRing6});
// JESSA's 400: four pairs of particles (one and two), then a ring of six
// turned by up to 0.5.
const std::string kWantCrash = Cat({Times(12, kParticle), Times(6, "f(-0.5,0.5)")});
// Ten particles, then ten spark lines.
const std::string kWantRocketVanish = Cat({Times(10, kParticle), Times(10, kSpark)});
// A ring of six turns, four particles, then five spark lines.
const std::string kWantBexilBlow = Cat({kRing6, Times(4, kParticle), Times(5, kSpark)});

}  // namespace

// Rows pass c_str of namespace-scope strings, which live until the program ends, so the pointers
// stay valid while the rows are used.
std::vector<RandOrderRow> RandOrderRowsJessaRoskEbbeBexil() {
  return {
      // JESSA's moves.
      {"JESSA SwingDash, speed 12: trail code, then turn", CHARA_JESSA,
       [](RandomLog& log) { ActAt(log, JessaActSwingDash, JESSA_SWING_DASH, 11, 12.0f); }, "i(0,100) f(-0.15,0.15)"},
      {"JESSA WispSpecial, frame 8: wisp angle, then its age", CHARA_JESSA,
       [](RandomLog& log) { ActAt(log, JessaActWispSpecial, JESSA_WISP_SPECIAL, 8); }, "f(-3.14159,3.14159) i(0,150)"},
      {"JESSA Ball, frame 20: wisp angle and speed, then trail code and turn", CHARA_JESSA,
       [](RandomLog& log) { ActAt(log, JessaActBall, JESSA_BALL, 20); },
       "f(-3.14159,3.14159) f(1,4) f(15,45) i(0,100) f(-0.15,0.15)"},
      {"JESSA Ball, frame 22: the other wisp, then trail", CHARA_JESSA,
       [](RandomLog& log) { ActAt(log, JessaActBall, JESSA_BALL, 22); },
       "f(-3.14159,3.14159) f(1,4) f(10,30) i(0,100) f(-0.15,0.15)"},
      {"JESSA Hyper, frame 20: sparkles, wisp, trail", CHARA_JESSA,
       [](RandomLog& log) { ActAt(log, JessaActHyper, JESSA_HYPER, 20); },
       "i(0,100) f(0,1.5708) i(0,100) f(0,1.5708) i(0,100) f(0,1.5708) i(0,100) f(0,1.5708) "
       "f(-3.14159,3.14159) f(1,4) f(15,45) i(0,100) f(-0.15,0.15)"},
      {"JESSA Hyper, frame 48: sparkles, then the wide trail", CHARA_JESSA,
       [](RandomLog& log) { ActAt(log, JessaActHyper, JESSA_HYPER, 48); },
       "i(0,100) f(0,1.5708) i(0,100) f(0,1.5708) i(0,100) f(0,1.5708) i(0,100) f(0,1.5708) "
       "i(0,100) f(-0.25,0.25)"},
      // JESSA's weapons.
      {"JESSA grenade hit: blasts and smoke, each moved in x then y", CHARA_JESSA,
       [](RandomLog& log) { MissileEnd(log, CHARA_JESSA, 100, JessaMissileOnHit); }, kWantGrenadeHit.c_str()},
      {"JESSA grenade shot down: blasts and smoke, each moved in x then y", CHARA_JESSA,
       [](RandomLog& log) { MissileEnd(log, CHARA_JESSA, 100, JessaMissileOnDestroy); }, kWantGrenadeDown.c_str()},
      {"JESSA tambourine beat 100: ring base, then four turns", CHARA_JESSA,
       [](RandomLog& log) { FlashTouch(log, CHARA_JESSA, 100, JessaFlashOnHit); },
       "f(-3.14159,3.14159) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25)"},
      {"JESSA hammer 300, critical: ring, roll, then each blast x then y", CHARA_JESSA,
       [](RandomLog& log) { JessaCriticalTouch(log, 300, 350); }, kWantHammerCritical.c_str()},
      {"JESSA bell 200 touch: ring base, then six turns", CHARA_JESSA,
       [](RandomLog& log) { FlashTouch(log, CHARA_JESSA, 200, JessaFlashOnHit); }, kWantBell.c_str()},
      {"JESSA swing 400 touch: particles, then six wide turns", CHARA_JESSA,
       [](RandomLog& log) { FlashTouch(log, CHARA_JESSA, 400, JessaFlashOnHit); }, kWantCrash.c_str()},
      // ROSK's moves.
      {"ROSK Lance, frame 12: the two lances' offsets", CHARA_ROSK,
       [](RandomLog& log) { ActAt(log, RoskActLance, ROSK_LANCE, 12); }, "f(60,120) f(60,120)"},
      {"ROSK LanceDash, frame 10: length, then turn", CHARA_ROSK,
       [](RandomLog& log) { ActAt(log, RoskActLanceDash, ROSK_LANCE_DASH, 10); }, "f(60,160) f(-3.14159,3.14159)"},
      {"ROSK Chain2, frame 5: offset back, then aside", CHARA_ROSK,
       [](RandomLog& log) { ActAt(log, RoskActChain2, ROSK_CHAIN2, 5); }, "f(-80,-40) f(20,160)"},
      {"ROSK Sword, frame 12: offset back, then aside", CHARA_ROSK,
       [](RandomLog& log) { ActAt(log, RoskActSword, ROSK_SWORD, 12); }, "f(0,150) f(-180,180)"},
      {"ROSK SwordSpecialFar, frame 5: offset back, then aside", CHARA_ROSK,
       [](RandomLog& log) { ActAt(log, RoskActSwordSpecialFar, ROSK_SWORD_SPECIAL_FAR, 5); },
       "f(-50,100) f(-200,200)"},
      {"ROSK SwordSpecial, frame 6: angle, then distance", CHARA_ROSK,
       [](RandomLog& log) { ActAt(log, RoskActSwordSpecial, ROSK_SWORD_SPECIAL, 6); },
       "f(-3.14159,3.14159) f(100,240)"},
      {"ROSK AtkB, frame 12: offset ahead, then aside", CHARA_ROSK,
       [](RandomLog& log) { ActAt(log, RoskActAtkB, ROSK_ATK_B, 12); }, "f(70,100) f(-60,60)"},
      {"ROSK Hyper, frame 12: bubble code and turn, then the particles' angle and distance", CHARA_ROSK,
       [](RandomLog& log) { ActAt(log, RoskActHyper, ROSK_HYPER, 12); }, kWantRoskHyper.c_str()},
      // ROSK's weapons.
      {"ROSK lance 105, age 20: launch spread, then exhaust code and turn", CHARA_ROSK,
       [](RandomLog& log) { MissileAtAge(log, CHARA_ROSK, 105, 20); }, "f(-0.2,0.2) i(0,100) f(-0.2,0.2)"},
      {"ROSK lance 100, age 21: exhaust code, then turn", CHARA_ROSK,
       [](RandomLog& log) { MissileAtAge(log, CHARA_ROSK, 100, 21); }, "i(0,100) f(-0.2,0.2)"},
      {"ROSK charged lance 110, age 70: four exhausts, code then turn", CHARA_ROSK,
       [](RandomLog& log) { MissileAtAge(log, CHARA_ROSK, 110, 70); },
       "i(0,100) f(-0.1,0.1) i(0,100) f(-0.1,0.1) i(0,100) f(-0.1,0.1) i(0,100) f(-0.1,0.1)"},
      {"ROSK sword 200 hit: slash turn", CHARA_ROSK,
       [](RandomLog& log) { MissileEnd(log, CHARA_ROSK, 200, RoskMissileOnHit); }, kWantSwordHit.c_str()},
      {"ROSK blast 310: two offset pairs, each angle then x then y", CHARA_ROSK,
       [](RandomLog& log) { FlashTouch(log, CHARA_ROSK, 310, RoskFlashOnHit); },
       "f(-3.14159,3.14159) f(-50,50) f(-50,50) f(-3.14159,3.14159) f(-50,50) f(-50,50)"},
      {"ROSK wing cut 300: ring base, then three turns", CHARA_ROSK,
       [](RandomLog& log) { FlashTouch(log, CHARA_ROSK, 300, RoskFlashOnHit); }, kWantCut.c_str()},
      // EBBE's moves.
      {"EBBE Shot, frame 10: two shots, each x then y", CHARA_EBBE,
       [](RandomLog& log) { ActAt(log, EbbeActShot, EBBE_SHOT, 10); },
       "f(-200,200) f(-200,200) f(-200,200) f(-200,200)"},
      {"EBBE RShield, frame 10: distance aside, then back", CHARA_EBBE,
       [](RandomLog& log) { ActAt(log, EbbeActRShield, EBBE_R_SHIELD, 10); }, "f(20,200) f(50,100)"},
      // EBBE's actors and weapons.
      {"EBBE hammer, frame 30: bubble turn before code, then smoke x, y and angle", CHARA_EBBE,
       [](RandomLog& log) { EbbeActorAt(log, 100, 100, 30); },
       "f(-0.25,0.25) i(0,100) f(-80,80) f(50,80) f(-3.14159,3.14159)"},
      {"EBBE hammer, frame 32: bubble turn, then code", CHARA_EBBE,
       [](RandomLog& log) { EbbeActorAt(log, 100, 100, 32); }, "f(-0.25,0.25) i(0,100)"},
      {"EBBE punch, frame 0: puff turn, then code", CHARA_EBBE,
       [](RandomLog& log) { EbbeActorAt(log, 150, 100, 0); }, "f(-0.1,0.1) i(0,100)"},
      {"EBBE punch volley, frame 0: puff turn, then code", CHARA_EBBE,
       [](RandomLog& log) { EbbeActorAt(log, 170, 100, 0); }, "f(-0.1,0.1) i(0,100)"},
      {"EBBE punch finisher, frame 0: puff turn, then code", CHARA_EBBE,
       [](RandomLog& log) { EbbeActorAt(log, 180, 100, 0); }, "f(-0.1,0.1) i(0,100)"},
      {"EBBE plate burst: blasts and smoke, each moved in x then y", CHARA_EBBE,
       [](RandomLog& log) {
         // The plate is made before logging, so only its destroy burst is recorded.
         const int i = EbbeEnemyCreate(200, kSerial1, 1, 0);
         log.Start();
         (void)EbbeEnemyOnDestroy(EnemyList[static_cast<size_t>(i)]);
       }, kWantBurst.c_str()},
      {"EBBE laser touch: sparks, then five turns", CHARA_EBBE,
       [](RandomLog& log) {
         const float from[3] = {-200.0f, 0.0f, 0.0f};
         // Updates run until the laser has a segment and an even age, the state its hit is checked
         // in. Those updates draw before the log starts.
         const int i = EbbeLaserCreate(100, from, 0.0f, kSerial1, 1, 0);
         LaserShot& laser = LaserList[static_cast<size_t>(i)];
         while (laser.segments.empty() || laser.age % 2 != 0) LaserUpdate();
         log.Start();
         EbbeLaserOnHit(laser, 0, PlayerList[1]);
       },
       "f f f(-0.45,0.45) f(-0.45,0.45) f(-0.45,0.45) f(-0.45,0.45) f(-0.45,0.45)"},
      {"EBBE volley 170 touch: ring of six turns", CHARA_EBBE,
       [](RandomLog& log) { FlashTouch(log, CHARA_EBBE, 170, EbbeFlashOnHit); }, kRing6.c_str()},
      {"EBBE punch 150 touch: ring of six turns", CHARA_EBBE,
       [](RandomLog& log) { FlashTouch(log, CHARA_EBBE, 150, EbbeFlashOnHit); }, kWantPunchTouch.c_str()},
      // BEXIL.
      {"BEXIL Hyper, frame 10: bubble turn before code, then sparks", CHARA_BEXIL,
       [](RandomLog& log) { ActAt(log, BexilActHyper, BEXIL_HYPER, 10); }, kWantBexilHyper.c_str()},
      {"BEXIL missile 200, age 20: exhaust code, then turn", CHARA_BEXIL,
       [](RandomLog& log) { MissileAtAge(log, CHARA_BEXIL, 200, 20); }, "i(0,100) f(-0.2,0.2)"},
      {"BEXIL blast, age 5: two particles angle then distance, then the ring's angle", CHARA_BEXIL,
       [](RandomLog& log) {
         const float at[3] = {0.0f, 0.0f, 0.0f};
         // Age 5 is the update step that draws two particles and the ring's angle.
         EffectData* e = BexilEffectCreate(200, 2, at, 0.0f, kSerial1, 0, 1);
         e->age = 5;
         log.Start();
         (void)BexilEffectUpdate(*e);
       }, kWantBexilBlast.c_str()},
      {"BEXIL rocket 100 vanish: particles, then spark lines", CHARA_BEXIL,
       [](RandomLog& log) {
         const float from[3] = {-200.0f, 0.0f, 0.0f};
         // The rocket is made before logging, so only its vanish draws are recorded.
         const int i = BeamCreateTable[CHARA_BEXIL](100, from, 0.0f, kSerial1, 0, 1);
         log.Start();
         BexilBeamOnVanish(BeamList[static_cast<size_t>(i)]);
       },
       kWantRocketVanish.c_str()},
      {"BEXIL bit burst: blasts and smoke, each moved in x then y", CHARA_BEXIL,
       [](RandomLog& log) {
         const int i = BexilEnemyCreate(100, kSerial1, 1, 0);
         log.Start();
         (void)BexilEnemyOnDestroy(EnemyList[static_cast<size_t>(i)]);
       }, kWantBurst.c_str()},
      {"BEXIL field 200 touch: smoke moved in x then y", CHARA_BEXIL,
       [](RandomLog& log) { FlashTouch(log, CHARA_BEXIL, 200, BexilFlashOnHit); }, "f(-30,30) f(-30,30)"},
      {"BEXIL blast 300 touch: ring of six turns, then particles and sparks", CHARA_BEXIL,
       [](RandomLog& log) { FlashTouch(log, CHARA_BEXIL, 300, BexilFlashOnHit); }, kWantBexilBlow.c_str()},
      {"BEXIL effect 200, age 41: the turn, then the common effect's own draws", CHARA_BEXIL,
       [](RandomLog& log) {
         const float at[3] = {0.0f, 0.0f, 0.0f};
         // Age 41 is the later step: one turn, then the common effect's own draw of 0 to 200.
         EffectData* e = BexilEffectCreate(200, 2, at, 0.0f, kSerial1, 0, 1);
         ASSERT_NE(e, nullptr);
         e->age = 41;
         log.Start();
         (void)BexilEffectUpdate(*e);
       },
       "f(-3.14159,3.14159) f(0,200)"},

      // ------------------------------------------------------------ the computer rules
      {"JESSA computer, frame 600: renewal, cancel chance, ball", CHARA_JESSA,
       [](RandomLog& log) {
         InMove(20, 1.5f);
         CpuFrame(log, JessaCpuInput, 600, ACTION_SHIELD, 450.0f, 1);
       },
       "i(0,255) i(0,100) i(0,200)"},
      {"JESSA computer, frame 299 in mode 1: mode switch, cancel chance, close in, hyper", CHARA_JESSA,
       [](RandomLog& log) {
         InMove(20, 1.5f);
         CpuFrame(log, JessaCpuInput, 299, ACTION_KNOCKBACK, 150.0f, 1);
       },
       "i(0,100) i(0,100) i(0,200) i(0,100)"},
      {"BEXIL computer, frame 600 in mode 2: renewal, cancel chance, bits from afar", CHARA_BEXIL,
       [](RandomLog& log) {
         InMove(20, 1.5f);
         // In mode 2, frame 600 begins with the renewal draw of i(0,255) and ends with the
         // bits-from-afar draw.
         CpuFrame(log, BexilCpuInput, 600, ACTION_SHIELD, 450.0f, 2);
       },
       "i(0,255) i(0,100) i(0,200)"},
      {"BEXIL computer, frame 399 in mode 1: mode switch, then hyper (each value to its rule)", CHARA_BEXIL,
       [](RandomLog& log) {
         // The switch misses its chance, the hyper takes its: the other way
         // round the mode would switch and the word stay.
         SeedWhere([] {
           Ahead next;
           const int first = next.I(0, 100);
           const int second = next.I(0, 100);
           // For example, a first value of 50 gives 50 ≥ 40 and 449 mod 50 = 49 ≥ 5, so the switch
           // misses by either test. A second value of 3 gives 3 < 40 and 402 mod 50 = 2 < 5, so
           // the hyper takes its chance by either test.
           return first >= 40 && (first + 399) % 50 >= 5 && second < 40 && (second + 399) % 50 < 5;
         });
         // The keys must be 0x160 and the mode must stay 1. Had the rules read the values the
         // other way round, the mode would switch.
         EXPECT_EQ(CpuKeys(log, BexilCpuInput, 399, ACTION_KNOCKBACK, 450.0f, 1), 0x160);
         EXPECT_EQ(PlayerList[0].cpuMode, 1);
       },
       "i(0,100) i(0,100)"},
  };
}
