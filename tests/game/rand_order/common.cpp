/*
 * Lists the rows that fix the order in which shared battle code draws random numbers. Each row
 * gives a case name, a character, a setup and the draws it should log. The setup puts the game in
 * a known state and starts the RandomLog just before the call under test. Draws are written as
 * i(lo,hi) for integers and f(lo,hi) for floats. Where two draws share a range, the log alone
 * cannot tell them apart. For those, the helpers read the coming values with Ahead or NextTwo, or
 * pick a seed with SeedWhere, and then check that each value landed in its own field. Helpers
 * reset the global states and lists they use, and many clear them again afterwards so later rows
 * start empty.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/app/math.h"
#include "game/battle/caption.h"
#include "game/battle/commonact.h"
#include "game/battle/condition.h"
#include "game/battle/stagebf.h"
#include "game/battle/stagecy.h"
#include "game/battle/stageiw.h"
#include "game/battle/stageml.h"
#include "game/battle/stagesp.h"
#include "game/characters/chara.h"
#include "game/effects/charaeffect.h"
#include "game/effects/commoneffect.h"
#include "game/effects/particle.h"
#include "game/effects/smoke.h"
#include "game/effects/spark.h"
#include "game/weapons/beam.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/weaponkind.h"
#include "rand_order/rows.h"
#include "rand_order/setup.h"
#include "support/kinds_fixture.h"

namespace {

// Bound of the full-turn draws; the expected strings print it as 3.14159.
constexpr float kPi = 3.14159265f;

// Where effects, shots and smoke are placed. The checks add drawn offsets to its x of 10 and y of
// 20, so a drawn dx of -4 must put the effect at x 6.
const float kAt[3] = {10.0f, 20.0f, 0.0f};

// The fighter of side 1 in a shield (or shield push) at an even frame.
void ShieldAt(RandomLog& log, bool push) {
  // Side 1's fighter is slot 0 of PlayerList. Frame 4 is the even frame that the row's name and
  // expected draws describe.
  PlayerData& p = PlayerList[0];
  p.action = push ? ACTION_SHIELD_PUSH : ACTION_SHIELD;
  p.actionFrame = 4;
  log.Start();
  if (push) {
    CommonActShieldPush(&p);
  } else {
    CommonActShield(&p);
  }
}

// Runs the knock-out at frame 100. The row expects sixteen streak pairs of four draws each, 64
// draws in all.
void KnockOutStreaks(RandomLog& log) {
  PlayerData& p = PlayerList[0];
  p.action = ACTION_KNOCK_OUT;
  p.actionFrame = 100;
  log.Start();
  CommonActKnockOut(&p);
}

// A condition's frame on an even frame: its haze, then its spark.
void Haze(RandomLog& log, int slot, bool (*handler)(PlayerData*)) {
  PlayerData& p = PlayerList[0];
  // GameFrame 2 is even, and the condition is on with 100 frames left, so the handler reaches its
  // haze step.
  GameFrame = 2;
  p.conditionOn[slot] = 1;
  p.conditionTimer[slot] = 100;
  // Both haze offsets share the range ±30, so they are read before the handler draws them, x
  // first. Each is then checked against its own axis.
  const auto [dx, dy] = NextTwo(-30.0f, 30.0f);
  log.Start();
  handler(&p);
  log.Stop();
  // The single new effect is the haze. Its position must be the fighter's plus (dx, dy), so
  // drawing y before x would fail here even though the log would look the same.
  ASSERT_EQ(EffectList.size(), 1u);
  EXPECT_EQ(EffectList.front().position[0], p.pos[0] + dx);
  EXPECT_EQ(EffectList.front().position[1], p.pos[1] + dy);
}

void CaptionBanner(RandomLog& log) {
  // Both caption states are reset so that only the opening banner runs, at full (1.0), giving the
  // five lines the row expects.
  RoundText = RoundTextState{};
  FinishText = FinishTextState{};
  RoundText.running = 1;
  RoundText.banner = 1.0f;
  log.Start();
  GameRollCaptionGlitches();
}

void CaptionLetter(RandomLog& log, bool finish) {
  RoundText = RoundTextState{};
  FinishText = FinishTextState{};
  // With finish set, only the finish caption runs, with one letter at full. Otherwise the opening
  // caption runs at half banner with letter 3 at full. Both cases expect the same four slivers.
  if (finish) {
    FinishText.running = 1;
    FinishText.letterLevel[1][2] = 1.0f;
  } else {
    RoundText.running = 1;
    RoundText.banner = 0.5f;
    RoundText.letterLevel[3] = 1.0f;
  }
  log.Start();
  GameRollCaptionGlitches();
}

// Stage BF at frame 105: a spawn (the seed passes the chance).
void BFSpawn(RandomLog& log) {
  BackgroundBF = BackgroundBFState{};
  BFExplosionList.clear();
  BackgroundBF.frameCount = 105;
  // The spawn chance at frame 105 is GameSin(105/300·π) × 100. The seed is picked so the update's
  // first draw in [0,120) is at least that chance, which gives the spawn.
  const float chance = GameSin(105.0f / 300.0f * kPi) * 100.0f;
  SeedWhere([chance] { return kiva::RandFloat(0.0f, 120.0f) >= chance; });
  log.Start();
  BackgroundBFUpdate();
  log.Stop();
  // One explosion shows the spawn happened. The list is cleared again so later rows start without
  // it.
  EXPECT_EQ(BFExplosionList.size(), 1u);
  BFExplosionList.clear();
}

// Stage CY at frame 0 with one fire point: smoke, a flame, then the drift.
void CYFirePoint1(RandomLog& log) {
  BackgroundCY = BackgroundCYState{};
  // One fire point at (600, 1200) with empty smoke and flame lists, so each list must gain exactly
  // one entry.
  CYFirePointList.assign(1, CYFirePoint{600.0f, 1200.0f});
  CYSmokeList.clear();
  CYFlameList.clear();
  float dx = 0.0f, dz = 0.0f, driftX = 0.0f, driftZ = 0.0f;
  {
    // Reads the coming values in the update's order: the integer smoke frame, flame x and z, the
    // flame size, then the smoke's drift x and z. Only values whose ranges repeat are kept for
    // checking.
    Ahead next;
    (void)kiva::RandInt(0, 40);
    dx = next.F(-25.0f, 25.0f);
    dz = next.F(-25.0f, 25.0f);
    (void)next.F(0.0f, 1.0f);
    driftX = next.F(-1.0f, 1.0f);
    driftZ = next.F(-1.0f, 1.0f);
  }
  log.Start();
  BackgroundCYUpdate();
  log.Stop();
  ASSERT_EQ(CYFlameList.size(), 1u);
  ASSERT_EQ(CYSmokeList.size(), 1u);
  EXPECT_EQ(CYFlameList[0].x, 600.0f + dx);
  EXPECT_EQ(CYFlameList[0].z, 1200.0f + dz);
  // The smoke moves by half its drift on this frame, so a drift x of 0.4 puts it at x 600.2.
  EXPECT_EQ(CYSmokeList[0].x, 600.0f + driftX * 0.5f);
  EXPECT_EQ(CYSmokeList[0].z, 1200.0f + driftZ * 0.5f);
  CYFirePointList.clear();
  CYSmokeList.clear();
  CYFlameList.clear();
}

void IWRock1(RandomLog& log) {
  BackgroundIW = BackgroundIWState{};
  IWRockList.clear();
  // A rock outside the middle of the view, so x and z stay as drawn.
  SeedWhere([] {
    const float x = kiva::RandFloat(-1000.0f, 1000.0f);
    // Keeps a seed whose x plus z is at least 200. For example, x 150 with z 100 passes, while x
    // 150 with z 0 does not.
    return x + kiva::RandFloat(-1000.0f, 1000.0f) >= 200.0f;
  });
  float v[5];
  {
    // Reads in the spawn's order: x, z, then the three turns. The turns share a range, so each is
    // matched to its own angle below.
    Ahead next;
    v[0] = next.F(-1000.0f, 1000.0f);
    v[1] = next.F(-1000.0f, 1000.0f);
    for (int i = 2; i < 5; ++i) v[i] = next.F(-kPi, kPi);
  }
  log.Start();
  BackgroundIWSpawnRock();
  log.Stop();
  ASSERT_EQ(IWRockList.size(), 1u);
  const IWRock& r = IWRockList[0];
  EXPECT_EQ(r.x, v[0]);
  EXPECT_EQ(r.z, v[1]);
  EXPECT_EQ(r.angleX, v[2]);
  EXPECT_EQ(r.angleY, v[3]);
  EXPECT_EQ(r.angleZ, v[4]);
  IWRockList.clear();
}

void SPDustLoad(RandomLog& log) {
  float a = 0.0f, c = 0.0f;
  {
    Ahead next;
    // Only the first dust record is checked. A and C share a full-turn range, so reading ahead
    // tells them apart; B in between is skipped.
    a = next.F(-kPi, kPi);
    (void)next.F(-0.75f, 0.75f);
    c = next.F(-kPi, kPi);
  }
  log.Start();
  // The row expects 100 records of four draws each, ten TR2_DUST_10 pieces of ten records.
  BackgroundSPReload();
  log.Stop();
  ASSERT_FALSE(SPDustList.empty());
  EXPECT_EQ(SPDustList[0].angleA, a);
  EXPECT_EQ(SPDustList[0].angleC, c);
  SPDustList.clear();
}

void GreySmoke(RandomLog& log) {
  // aux and angle both draw a full turn, so each is read ahead and checked in its own field.
  const auto [aux, angle] = NextTwo(-kPi, kPi);
  log.Start();
  EffectData* e = CommonEffectCreate(2100, 0, kAt, 0.0f, kSerial1, 0, 1);
  log.Stop();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->aux, aux);
  EXPECT_EQ(e->angle, angle);
}

void Particles(RandomLog& log, int type, int count) {
  float spinA = 0.0f, spinB = 0.0f;
  {
    Ahead next;
    (void)next.F(-1.0f, 1.0f);  // the heading (its range does not matter here)
    // Only the first particle is compared. Its two spins share a range, so each is checked in its
    // own field.
    spinA = next.F(-kPi, kPi);
    spinB = next.F(-kPi, kPi);
  }
  log.Start();
  ParticleCreate(type, 3, kAt, 0.5f, kSerial1, 0, count);
  log.Stop();
  // The count passed in must equal the number of particles made: two for type 1000, one for 1100.
  ASSERT_EQ(ParticleList.size(), static_cast<size_t>(count));
  EXPECT_EQ(ParticleList.front().spinA, spinA);
  EXPECT_EQ(ParticleList.front().spinB, spinB);
}

void SparkWander(RandomLog& log) {
  // The spark is made before the log starts, so its create draws stay out of the log. The seed
  // then makes the update's first roll above 50, the branch that draws a turn and a speed.
  SparkCreate(3000, 1, 10, 1, 0.0f, kAt, kSerial1);
  SeedWhere([] { return kiva::RandInt(0, 100) > 50; });
  log.Start();
  SparkUpdate();
}

void RotorSmokeFading(RandomLog& log) {
  // The puff is made before logging, and age 11 puts it in the fading step.
  SmokeData* puff = RotorSmokeCreate(101, kAt, 0.0f, kSerial1, 1, 0);
  ASSERT_NE(puff, nullptr);
  puff->age = 11;
  float jx = 0.0f, jy = 0.0f;
  {
    Ahead next;
    (void)next.F(-kPi, kPi);
    jx = next.F(-2.0f, 2.0f);
    jy = next.F(-2.0f, 2.0f);
  }
  log.Start();
  RotorSmokeUpdate(puff);
  log.Stop();
  // Expected x is kAt's 10, plus 2, plus the jitter; a jx of 1.5 gives 13.5.
  EXPECT_EQ(puff->position[0], kAt[0] + 2.0f + jx);
  EXPECT_EQ(puff->position[1], kAt[1] + jy);
  // Removes the puff so later rows start with no smoke.
  SmokeList.Clear();
}

// A scatter of grey smoke: the offset x, then y, then the smoke's own draws.
void ScatterCheck(RandomLog& log, float d, void (*scatter)(float d)) {
  // The first two ±d values are the first effect's offset, x then y. The effect's own two draws
  // follow in the log, and only the front effect is compared.
  const auto [dx, dy] = NextTwo(-d, d);
  log.Start();
  scatter(d);
  log.Stop();
  ASSERT_FALSE(EffectList.empty());
  EXPECT_EQ(EffectList.front().position[0], kAt[0] + dx);
  EXPECT_EQ(EffectList.front().position[1], kAt[1] + dy);
}

// A shot or flash of side 1's fighter at kAt.
template <typename Shot>
Shot OwnShot() {
  // Value-initialised, so every field but owner, side, x and y starts at zero, z included.
  Shot shot{};
  shot.ownerKey = kSerial1;
  shot.side = 1;
  shot.pos[0] = kAt[0];
  shot.pos[1] = kAt[1];
  return shot;
}

void SegmentLaserHit(RandomLog& log) {
  LaserShot laser{};
  laser.ownerKey = kSerial1;
  laser.side = 1;
  // One segment at age 2. The expected log is one 1000 spark, then five turns of ±0.45.
  laser.age = 2;
  laser.segments.resize(1);
  log.Start();
  SegmentLaserOnHit(laser, 0, 0, false);
}

void BeamBurstOf2(RandomLog& log) {
  const BeamShot beam = OwnShot<BeamShot>();
  log.Start();
  // The expected log shows two 1000 particles, then two 1000 sparks.
  BeamHitBurst(beam, BeamBurst{1000, 2, 10, 2});
}

}  // namespace

// Words repeated: the draws of one particle or spark, of one pair of streaks.
#define TR2_PARTICLE_1000 "f(-1.2,1.2) f(-3.14159,3.14159) f(-3.14159,3.14159) f(-1,1) f(2.5,6.5) "
#define TR2_SPARK_1000 "f(-1.5708,1.5708) f(-2,5) "
// One knock-out pair: the 910 streak's two draws, then the 911 streak's two. TR2_KO_4 repeats the
// pair four times.
#define TR2_KO_PAIR "f(-0.2,0.2) f(7.5,15) f(-0.2,0.2) f(3.5,7.5) "
#define TR2_KO_4 TR2_KO_PAIR TR2_KO_PAIR TR2_KO_PAIR TR2_KO_PAIR
// One banner line: an integer dy, then an integer dx.
#define TR2_BANNER_LINE "i(-30,30) i(-64,64) "
#define TR2_SLIVER "i(-30,30) i(-16,16) "
#define TR2_SLIVERS TR2_SLIVER TR2_SLIVER TR2_SLIVER TR2_SLIVER
// One star pair: right x, y, z, then left x, y, z. The row's thirty pairs make 180 draws.
#define TR2_STAR_PAIR "f(100,300) f(0,200) f(200,400) f(100,300) f(0,200) f(200,500) "
#define TR2_STARS_5 TR2_STAR_PAIR TR2_STAR_PAIR TR2_STAR_PAIR TR2_STAR_PAIR TR2_STAR_PAIR
// One dust record: A, B, C, then a fourth value the load leaves unread.
#define TR2_DUST "f(-3.14159,3.14159) f(-0.75,0.75) f(-3.14159,3.14159) f(0.5,1) "
#define TR2_DUST_10 TR2_DUST TR2_DUST TR2_DUST TR2_DUST TR2_DUST TR2_DUST TR2_DUST TR2_DUST TR2_DUST TR2_DUST
#define TR2_GREY_SMOKE "f(-3.14159,3.14159) f(-3.14159,3.14159) "

// Each lambda starts the log itself, so setup work stays unlogged. Rows that never call Stop leave
// the log running when the lambda returns.
std::vector<RandOrderRow> RandOrderRowsCommon() {
  return {
      // The shared draws of a run code and a turn, in each caller's order.
      {"run effect, code first: code, then turn", CHARA_PELLA,
       [](RandomLog& log) {
         // Both RunOrder values draw the same two numbers in opposite order: CodeFirst logs the
         // integer code first, AngleFirst the turn first.
         log.Start();
         (void)DrawRunEffect(2600, 8, 0.0f, 0.2f, RunOrder::CodeFirst);
       },
       "i(0,100) f(-0.2,0.2)"},
      {"run effect, turn first: turn, then code", CHARA_PELLA,
       [](RandomLog& log) {
         log.Start();
         (void)DrawRunEffect(2600, 8, 0.0f, 0.2f, RunOrder::AngleFirst);
       },
       "f(-0.2,0.2) i(0,100)"},
      {"common puff, turn first", CHARA_PELLA,
       [](RandomLog& log) {
         log.Start();
         (void)CommonPuff(2600, 13, kAt, 0.0f, 0.3f, kSerial1, 1, RunOrder::AngleFirst);
       },
       "f(-0.3,0.3) i(0,100)"},
      {"missile exhaust burst, turn first", CHARA_PELLA,
       [](RandomLog& log) {
         log.Start();
         MissileExhaustBurst(OwnShot<MissileShot>(), RunOrder::AngleFirst);
       },
       "f(-0.2,0.2) i(0,100)"},
      {"fighter trail puff, turn first", CHARA_PELLA,
       [](RandomLog& log) {
         log.Start();
         (void)CharaTrailPuff(&PlayerList[0], 2690, kAt, 0.0f, 0.4f, RunOrder::AngleFirst);
       },
       "f(-0.4,0.4) i(0,100)"},
      {"fighter lunge trail, code first", CHARA_PELLA,
       [](RandomLog& log) {
         PlayerList[0].speed = 5.0f;
         log.Start();
         CharaLungeTrail(&PlayerList[0], 3.0f, 0.0f, 0.5f, RunOrder::CodeFirst);
       },
       "i(0,100) f(-0.5,0.5)"},

      // Common actions.
      {"shield, even frame: bubble turn, then code", CHARA_PELLA, [](RandomLog& log) { ShieldAt(log, false); },
       "f(-0.1,0.1) i(0,100)"},
      {"shield push, even frame: bubble turn, then code", CHARA_PELLA, [](RandomLog& log) { ShieldAt(log, true); },
       "f(-0.1,0.1) i(0,100)"},
      {"knock-out, frame 100: per streak pair its 910 turn, then its 911 turn", CHARA_PELLA, KnockOutStreaks,
       TR2_KO_4 TR2_KO_4 TR2_KO_4 TR2_KO_4},

      // Conditions and captions.
      {"heat, even frame: haze x, then y, then the spark", CHARA_PELLA,
       [](RandomLog& log) { Haze(log, CONDITION_HEAT, ConditionHeat); },
       "f(-30,30) f(-30,30) f(-1.5708,1.5708) f(-2,2)"},
      {"drain, even frame: haze x, then y, then the spark", CHARA_PELLA,
       [](RandomLog& log) { Haze(log, CONDITION_DRAIN, ConditionDrain); },
       "f(-30,30) f(-30,30) f(-1.5708,1.5708) f(-2,2)"},
      {"opening caption banner at full: five lines, dy then dx", CHARA_PELLA, CaptionBanner,
       TR2_BANNER_LINE TR2_BANNER_LINE TR2_BANNER_LINE TR2_BANNER_LINE TR2_BANNER_LINE},
      {"opening caption letter at full: four slivers, dx then dy", CHARA_PELLA,
       [](RandomLog& log) { CaptionLetter(log, false); }, TR2_SLIVERS},
      {"finish caption letter at full: four slivers, dx then dy", CHARA_PELLA,
       [](RandomLog& log) { CaptionLetter(log, true); }, TR2_SLIVERS},

      // Stage updates and loads.
      {"stage BF spawn: chance, height, turn, radius", CHARA_PELLA, BFSpawn,
       "f(0,120) f(-200,0) f(-1,1) f(100,300)"},
      {"stage CY frame 0: smoke frame, flame x, z, size, then the puff's drift x, z", CHARA_PELLA, CYFirePoint1,
       "i(0,40) f(-25,25) f(-25,25) f(0,1) f(-1,1) f(-1,1)"},
      {"stage IW rock: x, z, then the three turns", CHARA_PELLA, IWRock1,
       "f(-1000,1000) f(-1000,1000) f(-3.14159,3.14159) f(-3.14159,3.14159) f(-3.14159,3.14159)"},
      {"stage ML stars: right x y z, then left x y z, per pair", CHARA_PELLA,
       [](RandomLog& log) {
         log.Start();
         // The reload's draws are the thirty star pairs in the expected string. The list is
         // cleared afterwards.
         BackgroundMLReload();
         log.Stop();
         MLStarList.clear();
       },
       TR2_STARS_5 TR2_STARS_5 TR2_STARS_5 TR2_STARS_5 TR2_STARS_5 TR2_STARS_5},
      {"stage SP dust: A, B, C, then the unread fourth, per record", CHARA_PELLA, SPDustLoad,
       TR2_DUST_10 TR2_DUST_10 TR2_DUST_10 TR2_DUST_10 TR2_DUST_10 TR2_DUST_10 TR2_DUST_10 TR2_DUST_10 TR2_DUST_10
           TR2_DUST_10},

      // Effects, particles, sparks and smoke.
      {"common effect 2100 create: drift heading, then angle", CHARA_PELLA, GreySmoke, TR2_GREY_SMOKE},
      {"particles 1000 create: heading, spins A then B, growth, speed, per particle", CHARA_PELLA,
       [](RandomLog& log) { Particles(log, 1000, 2); }, TR2_PARTICLE_1000 TR2_PARTICLE_1000},
      {"particle 1100 create: heading, spins A then B, growth, speed", CHARA_PELLA,
       [](RandomLog& log) { Particles(log, 1100, 1); },
       "f(-0.5,0.5) f(-3.14159,3.14159) f(-3.14159,3.14159) f(-1,1) f(0.5,3.5)"},
      {"sparks 1000 create: heading, then speed, per spark", CHARA_PELLA,
       [](RandomLog& log) {
         log.Start();
         SparkCreate(1000, 1, 10, 2, 0.0f, kAt, kSerial1);
       },
       TR2_SPARK_1000 TR2_SPARK_1000},
      {"spark 1100 create: heading, then speed", CHARA_PELLA,
       [](RandomLog& log) {
         log.Start();
         SparkCreate(1100, 1, 10, 1, 0.0f, kAt, kSerial1);
       },
       "f(-1.5708,1.5708) f(-2,4)"},
      {"spark 3000 update above 50: roll, turn, then speed", CHARA_PELLA, SparkWander,
       "i(0,100) f(-10,10) f(0.75,1.15)"},
      {"rotor smoke 101 fading update: spin, then jitter x, y", CHARA_ROTOR, RotorSmokeFading,
       "f(-3.14159,3.14159) f(-2,2) f(-2,2)"},
      {"effect scatter of 2100: offset x, y, then the smoke's own, per effect", CHARA_PELLA,
       [](RandomLog& log) {
         // Scatter count 2 makes two effects. Each logs its ±50 offset x and y, then its own two
         // smoke draws.
         ScatterCheck(log, 50.0f, [](float d) {
           CharaEffectScatter(CHARA_NONE, 2100, 0, kAt, d, 2, 0, 0, kSerial1, 1);
         });
       },
       "f(-50,50) f(-50,50) " TR2_GREY_SMOKE "f(-50,50) f(-50,50) " TR2_GREY_SMOKE},

      // Shared weapon family functions.
      {"weapon scatter of 2100: offset x, y, then the smoke's own", CHARA_PELLA,
       [](RandomLog& log) {
         ScatterCheck(log, 30.0f, [](float d) {
           (void)WeaponScatterEffect(CHARA_NONE, 2100, 0, kAt, d, 0.0f, kSerial1, 0, 1);
         });
       },
       "f(-30,30) f(-30,30) " TR2_GREY_SMOKE},
      {"rotated spark ring of 3: base turn, then each jitter", CHARA_PELLA,
       [](RandomLog& log) {
         const FlashHit flash = OwnShot<FlashHit>();
         log.Start();
         // With rotation on, the ring's base turn comes first, then one ±0.25 jitter per spark for
         // three sparks.
         FlashSparkRingAt(flash, flash.pos, 3, 0, 0.25f, true);
       },
       "f(-3.14159,3.14159) f(-0.25,0.25) f(-0.25,0.25) f(-0.25,0.25)"},
      {"segment laser hit: the spark, then five turns", CHARA_PELLA, SegmentLaserHit,
       TR2_SPARK_1000 "f(-0.45,0.45) f(-0.45,0.45) f(-0.45,0.45) f(-0.45,0.45) f(-0.45,0.45)"},
      {"beam hit burst: the particles, then the sparks", CHARA_PELLA, BeamBurstOf2,
       TR2_PARTICLE_1000 TR2_PARTICLE_1000 TR2_SPARK_1000 TR2_SPARK_1000},
  };
}
