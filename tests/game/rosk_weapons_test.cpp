// ROSK's flash, laser, beam and missile kinds and his wing actors, driven
// frame by frame without a window through the module loops, the collision
// passes and the registry's real slots.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/rosk_actor.h"
#include "game/battle/battle.h"
#include "game/battle/collision.h"
#include "game/battle/player.h"
#include "game/battle/popup.h"
#include "game/effects/commoneffect.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/weaponkind.h"
#include "support/kinds_fixture.h"

namespace {

// Fixture for the CHARA_ROSK kind tables. Before each test it calls SlotPerSide, makes the victim
// CHARA_PELLA and empties MessageList, so the graze test can expect exactly one message.
class RoskWeaponsTest : public KindsTest {
 protected:
  RoskWeaponsTest() : KindsTest(CHARA_ROSK) {}
  void SetUp() override {
    KindsTest::SetUp();
    SlotPerSide();
    Victim().chara = CHARA_PELLA;
    MessageList.clear();
  }
  void TearDown() override {
    // Cleared again on the way out, so messages from one test never reach the next.
    MessageList.clear();
    KindsTest::TearDown();
  }
  // One ROSK flash of side 1 on the victim (its damage replaced when given;
  // the chain flashes, whose shape their chain sets, as a box of 40 x 15),
  // then the fighter pass.
  static void FlashOnVictim(int code, int damage = -1) {
    // The victim's own position is the origin, so the flash always overlaps the victim. A negative
    // index means the code is unknown, and ASSERT_GE then returns from this helper without running
    // the pass.
    const int i = FlashCreateTable[CHARA_ROSK](code, Victim().pos, 0.0f, kSerial1, 0, 1);
    ASSERT_GE(i, 0) << code;
    FlashHit& f = FlashList[static_cast<size_t>(i)];
    // The default of -1 keeps the table's damage; any value from 0 up replaces it.
    if (damage >= 0) f.damage = damage;
    // Only a flash with both halfWidth and radius at zero gets the box, so box and circle flashes
    // keep their own shapes.
    if (f.shape.halfWidth == 0.0f && f.shape.radius == 0.0f) f.shape = HitShape{40.0f, 15.0f, 0.0f, 0.0f};
    HitFlashesPlayers();
  }
  // Starts the missile at (x, y, 0) for kSerial1. The age argument lets a test begin at a chosen
  // age. Returns the new index, or -1 for an unknown code.
  static int Missile(int code, float x, float y, float angle, int age = 0) {
    const float at[3] = {x, y, 0.0f};
    return MissileCreateTable[CHARA_ROSK](code, at, angle, kSerial1, age, 1, 0);
  }
  // Collects the sub of every effect matching both kind and code, in list order, so tests can
  // compare colour slots as one vector.
  static std::vector<int> EffectSubs(int kind, int code) {
    std::vector<int> out;
    for (const EffectData& e : EffectList) {
      if (e.kind == kind && e.code == code) out.push_back(e.sub);
    }
    return out;
  }
};

// ---------------------------------------------------------------- flashes

TEST_F(RoskWeaponsTest, FourteenFlashCodesWithTheirShapesDamageAndKnockback) {
  struct Case {
    int code;
    HitShape shape;
    int damage;
    float knockback;
  };
  // Shapes are {halfWidth, halfHeight, radius, 0}. Codes 310 and 360 are circles of radius 200,
  // while 100, 110 and 150 have no shape at all. Code 311 has the 310 shape but 0 damage.
  const Case cases[] = {
      {100, {0, 0, 0, 0}, 25, 10.0f},    {110, {0, 0, 0, 0}, 20, 10.0f},   {150, {0, 0, 0, 0}, 40, 0.0f},
      {200, {150, 36, 0, 0}, 80, 5.0f},  {250, {150, 36, 0, 0}, 80, 5.0f}, {300, {140, 36, 0, 0}, 20, 2.5f},
      {310, {0, 0, 200, 0}, 170, 0.0f},  {311, {0, 0, 200, 0}, 0, 0.0f},  {350, {140, 36, 0, 0}, 20, 2.5f},
      {360, {0, 0, 200, 0}, 170, 0.0f},  {400, {580, 40, 0, 0}, 50, 10.0f}, {401, {580, 40, 0, 0}, 50, 10.0f},
      {450, {580, 75, 0, 0}, 40, 10.0f}, {451, {580, 75, 0, 0}, 40, 10.0f},
  };
  const float at[3] = {1.0f, 2.0f, 3.0f};
  for (const Case& c : cases) {
    const int index = FlashCreateTable[CHARA_ROSK](c.code, at, 0.5f, kSerial1, 7, 2);
    // Each create appends, so the returned index is always the last slot.
    ASSERT_EQ(index, static_cast<int>(FlashList.size()) - 1) << c.code;
    const FlashHit& f = FlashList.back();
    EXPECT_EQ(f.kind, CHARA_ROSK);
    EXPECT_EQ(f.attackType, 3) << c.code;
    EXPECT_EQ(f.shape.halfWidth, c.shape.halfWidth) << c.code;
    EXPECT_EQ(f.shape.halfHeight, c.shape.halfHeight) << c.code;
    EXPECT_EQ(f.shape.radius, c.shape.radius) << c.code;
    EXPECT_EQ(f.damage, c.damage) << c.code;
    EXPECT_EQ(f.knockback, c.knockback) << c.code;
    EXPECT_EQ(f.weight, 1.0f);
  }
  const size_t before = FlashList.size();
  for (int code : {0, 101, 201, 301, 402, 500}) {
    EXPECT_EQ(FlashCreateTable[CHARA_ROSK](code, at, 0.0f, kSerial1, 0, 1), -1) << code;
  }
  EXPECT_EQ(FlashList.size(), before);
}

TEST_F(RoskWeaponsTest, FlashHitsByCode) {
  struct Case {
    const char* name;
    int code;
    int damage;        // -1: the table's
    int attacker;      // the attacker's action
    int knockFrame;    // the victim already knocked back for this many frames (-1: standing)
    int slashes;       // common 2500
    int impacts;       // common 1301 or 1300
    int ring;          // common 1110
    int sparks;
    int column;        // colour column of the effects' sub (-1: none shown)
    bool chain;
    bool hurt;         // life lowered
  };
  const Case cases[] = {
      {"chain 1 in its stage", 100, -1, 510, -1, 1, 1, 0, 0, 2, true, true},
      {"chain 1 after its stage", 100, -1, 511, -1, 1, 1, 0, 0, 2, false, true},
      {"chain 1 zeroed frame", 100, 0, 510, -1, 0, 0, 0, 0, -1, false, false},
      {"chain 1 on a fresh knock-back", 100, -1, 510, 1, 0, 0, 0, 0, -1, false, false},
      {"chain 1 on an older knock-back", 100, -1, 510, 2, 1, 1, 0, 0, 2, true, true},
      {"chain 2 in its stage", 110, -1, 511, -1, 1, 1, 0, 0, 2, true, true},
      {"chain 2 in the first stage", 110, -1, 510, 1, 1, 1, 0, 0, 2, false, true},
      {"strike red", 200, -1, 512, -1, 1, 1, 0, 0, 1, false, true},
      {"strike blue", 250, -1, 512, -1, 1, 1, 0, 0, 0, false, true},
      {"wing red", 300, -1, 0, -1, 0, 0, 3, 2, 1, false, true},
      {"wing red zeroed", 300, 0, 0, -1, 0, 0, 0, 0, -1, false, false},
      {"wing blue", 350, -1, 0, -1, 0, 0, 3, 2, 0, false, true},
      {"laser", 400, -1, 0, -1, 0, 0, 3, 3, 1, false, true},
      {"laser other pair", 401, -1, 0, -1, 0, 0, 3, 3, 0, false, true},
      {"wide laser", 450, -1, 0, -1, 0, 0, 3, 3, 1, false, true},
      {"wide laser zeroed", 451, 0, 0, -1, 0, 0, 0, 0, -1, false, false},
      {"hyper blast", 310, -1, 0, -1, 2, 2, 0, 0, -1, false, true},
      {"hyper blast mid", 360, -1, 0, -1, 1, 1, 0, 0, 0, false, true},
      {"hyper blast between", 311, -1, 0, -1, 0, 0, 0, 0, -1, false, false},
      {"kept code", 150, -1, 0, -1, 0, 0, 0, 0, -1, false, true},
  };
  // Maps a case's column to the sub and spark colour expected. For example, "strike red" has
  // column 1, so every effect and spark must be 6, and the chain cases' column 2 gives 9.
  const int columns[3] = {2, 6, 9};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lists are emptied per case, so the counts below cover this one flash only.
    EffectList.Clear();
    SparkList.Clear();
    FlashList.clear();
    // The attacker's action picks the chain stage. In these cases chain 1 connects only in 510 and
    // chain 2 only in 511, so meleeConnected is reset first.
    Attacker().action = c.attacker;
    Attacker().meleeConnected = 0;
    Victim().life = 10000;
    // knockFrame -1 leaves the victim neutral at frame 0. Any other value puts them in knock-back
    // already that many frames in.
    Victim().action = c.knockFrame >= 0 ? ACTION_KNOCKBACK : ACTION_NEUTRAL;
    Victim().actionFrame = c.knockFrame >= 0 ? c.knockFrame : 0;
    Victim().stagger = 0.0f;
    FlashOnVictim(c.code, c.damage);
    EXPECT_EQ(CountEffects(0, 2500), c.slashes);
    EXPECT_EQ(CountEffects(0, 1301) + CountEffects(0, 1300), c.impacts);
    EXPECT_EQ(CountEffects(0, 1110), c.ring);
    EXPECT_EQ(static_cast<int>(SparkList.size()), c.sparks);
    // A nonzero meleeConnected after the pass is what the cases call a chain.
    EXPECT_EQ(Attacker().meleeConnected != 0, c.chain);
    EXPECT_EQ(Victim().life < 10000, c.hurt);
    if (c.column >= 0) {
      for (const EffectData& e : EffectList) EXPECT_EQ(e.sub, columns[c.column]) << e.code;
      for (const SparkData& s : SparkList) EXPECT_EQ(s.colour, columns[c.column]);
    }
    // Every touch but a guarded one staggers and throws the victim.
    if (c.knockFrame != 1) {
      EXPECT_EQ(Victim().action, ACTION_KNOCKBACK);
    }
    // Chain 1 hitting on knock-back frame 1 shows nothing, deals nothing and leaves actionFrame at
    // 1. Frame 2 is hit normally.
    if (c.knockFrame == 1 && c.code == 100) {
      EXPECT_EQ(Victim().actionFrame, 1);  // not thrown again
    }
  }
}

// Uses code 310, whose radius-200 circle hits; 311 in the same shape does nothing.
TEST_F(RoskWeaponsTest, HyperBlastEffectsStandWithinFiftyOfTheVictimInBothColours) {
  FlashOnVictim(310);
  std::vector<int> subs;
  for (const EffectData& e : EffectList) {
    EXPECT_LE(std::fabs(e.position[0] - Victim().pos[0]), 50.0f);
    EXPECT_LE(std::fabs(e.position[1] - Victim().pos[1]), 50.0f);
    // Only x and y may scatter; z must match the victim exactly.
    EXPECT_EQ(e.position[2], Victim().pos[2]);
    subs.push_back(e.sub);
  }
  EXPECT_EQ(subs, (std::vector<int>{6, 6, 2, 2}));  // the pair in column 1, then in column 0
  // Each pair stands at one point.
  ASSERT_EQ(EffectList.size(), 4u);
  auto it = EffectList.begin();
  const EffectData& a = *it++;
  const EffectData& b = *it++;
  EXPECT_EQ(a.position[0], b.position[0]);
  EXPECT_EQ(b.angle, 0.0f);
}

// ---------------------------------------------------------------- lasers

struct LaserFrame {
  // Snapshot taken after one LaserUpdate: the laser's age (-1 once it is gone), the code and
  // damage of every flash that update made, the x of the last one, and player 0's energyB.
  int age;
  std::vector<int> codes;
  std::vector<int> damages;
  float flashX;
  float energyB;
};

// Runs a ROSK laser to its end, one frame at a time (flashes cleared after
// each); what each update left.
std::vector<LaserFrame> RunLaser(int code) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  EXPECT_EQ(LaserCreateTable[CHARA_ROSK](code, at, 0.0f, 100, 1, 0), 0);
  std::vector<LaserFrame> out;
  for (int n = 0; n < 80 && !LaserList.empty(); ++n) {
    LaserUpdate();
    LaserFrame f{LaserList.empty() ? -1 : LaserList[0].age, {}, {}, 0.0f, PlayerList[0].energyB};
    for (const FlashHit& h : FlashList) {
      f.codes.push_back(h.code);
      f.damages.push_back(h.damage);
      f.flashX = h.pos[0];
    }
    if (!LaserList.empty()) {
      // While the laser lives its segments list stays empty.
      EXPECT_TRUE(LaserList[0].segments.empty());
    }
    out.push_back(f);
    FlashClear();
  }
  return out;
}

TEST_F(RoskWeaponsTest, LaserFollowsTheFighterHitsEvenFramesAndBurnsEnergyB) {
  Attacker().energyB = 1.0f;
  const std::vector<LaserFrame> frames = RunLaser(100);
  // frames[0] holds age 1, so 39 live frames plus the final -1 frame make 40.
  ASSERT_EQ(frames.size(), 40u);  // the update that sees age 40 ends it
  EXPECT_EQ(frames.back().age, -1);
  for (const LaserFrame& f : frames) {
    if (f.age < 0) continue;
    if (f.age >= 10 && f.age <= 20) {
      ASSERT_EQ(f.codes.size(), 1u) << f.age;
      // The code flips every two ages: age 10 gives 400 + 5 % 2 = 401, and ages 12 and 13 give
      // 400. Odd ages carry 0 damage.
      EXPECT_EQ(f.codes[0], 400 + (f.age / 2) % 2) << f.age;
      EXPECT_EQ(f.damages[0], f.age % 2 == 1 ? 0 : 50) << f.age;
      EXPECT_FLOAT_EQ(f.flashX, Attacker().pos[0] + 600.0f);  // origin at the fighter, 600 along
    } else {
      EXPECT_TRUE(f.codes.empty()) << f.age;
    }
  }
  // Eleven hit ages (10 to 20) at 0.05 each: 1.0 - 0.55 = 0.45.
  EXPECT_NEAR(Attacker().energyB, 1.0f - 11 * 0.05f, 1e-5f);
  EXPECT_EQ(LaserList.size(), 0u);
}

TEST_F(RoskWeaponsTest, LaserClosesEarlyWhenEnergyBRunsOut) {
  struct Case {
    float energyB;
    std::vector<int> hitAges;  // then the update of the next age jumps to 21
    size_t frames;
  };
  const Case cases[] = {
      {0.12f, {10, 11}, 31u},  // below 0 at 12; ages 1 to 12, then 22 to 40 (drawn, closing)
      {0.1f, {10}, 30u},       // exactly 0 at 11 is run out too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.energyB);
    Attacker().energyB = c.energyB;
    const std::vector<LaserFrame> frames = RunLaser(100);
    std::vector<int> hitAges;
    for (const LaserFrame& f : frames) {
      if (!f.codes.empty()) hitAges.push_back(f.age);
    }
    EXPECT_EQ(hitAges, c.hitAges);
    ASSERT_GT(frames.size(), 9 + c.hitAges.size());
    // frames[9] is age 10, so frames[9 + n] is the first update after the n hit ages, which must
    // report 21.
    EXPECT_EQ(frames[9 + c.hitAges.size()].age, 21);
    EXPECT_EQ(frames.size(), c.frames);
  }
}

TEST_F(RoskWeaponsTest, WideLaserHitsForThirtyOneFramesAtNoCost) {
  Attacker().energyB = 0.3f;
  const std::vector<LaserFrame> frames = RunLaser(150);
  // Fifty frames with 31 hit frames, codes flipping between 450 and 451 as in the narrow laser.
  ASSERT_EQ(frames.size(), 50u);
  int hits = 0;
  for (const LaserFrame& f : frames) {
    if (f.codes.empty()) continue;
    ++hits;
    EXPECT_EQ(f.codes[0], 450 + (f.age / 2) % 2);
    EXPECT_EQ(f.damages[0], f.age % 2 == 1 ? 0 : 40);
  }
  EXPECT_EQ(hits, 31);
  // Exact equality: the wide laser burns no energyB at all.
  EXPECT_EQ(Attacker().energyB, 0.3f);
  const float at[3] = {0.0f, 0.0f, 0.0f};
  // Code 101 is not a laser kind and is refused.
  EXPECT_EQ(LaserCreateTable[CHARA_ROSK](101, at, 0.0f, 100, 1, 0), -1);
}

TEST_F(RoskWeaponsTest, LaserBandOpensPulsesAndCloses) {
  // Recorders of the quads drawn from sheet 527; index 0 is read after each LaserDraw.
  const std::vector<QuadRecorder*> sheet = SheetRecorders(527);
  Attacker().energyB = 1.0f;
  const float at[3] = {0.0f, 0.0f, 0.0f};
  LaserCreateTable[CHARA_ROSK](100, at, 0.0f, 100, 1, 0);
  struct Case {
    int age;
    int height;  // of the first quad: twice the half thickness
    int row;     // source row of the first quad (0 or 100)
  };
  // Thickness opens small (20 at age 1), is 200 at age 10, pulses between 250 and 200 over the hit
  // ages, and is 100 at age 35 while closing. The source row alternates between 0 and 100.
  const Case cases[] = {{1, 20, 0}, {10, 200, 100}, {12, 250, 0}, {13, 200, 0}, {14, 250, 100}, {35, 100, 100}};
  for (const Case& c : cases) {
    while (LaserList[0].age < c.age) LaserUpdate();
    sheet[0]->quads.clear();
    LaserDraw();
    ASSERT_EQ(sheet[0]->quads.size(), 2u) << c.age;
    const QuadRecorder::Quad& body = sheet[0]->quads[0];
    const QuadRecorder::Quad& core = sheet[0]->quads[1];
    // Body: full thickness, 2000 wide, alpha 192, blend 1. Core: row 200 below the body's, 1900
    // wide, about half as thick, alpha 255, blend 2.
    EXPECT_EQ(body.dst.bottom - body.dst.top, c.height) << c.age;
    EXPECT_EQ(body.dst.right - body.dst.left, 2000) << c.age;
    EXPECT_EQ(body.src.top, c.row) << c.age;
    EXPECT_EQ(body.colour >> 24, 192u);
    EXPECT_EQ(body.blend, 1);
    EXPECT_EQ(core.src.top, 200 + c.row) << c.age;
    EXPECT_EQ(core.dst.right - core.dst.left, 1900) << c.age;
    EXPECT_NEAR(core.dst.bottom - core.dst.top, c.height / 2, 1) << c.age;
    EXPECT_EQ(core.colour >> 24, 255u);
    EXPECT_EQ(core.blend, 2);
    // The band's centre is 960 along the beam from the fighter.
    const float centre[3] = {Attacker().pos[0] + 960.0f, Attacker().pos[1], 0.0f};
    float screen[3];
    WorldToScreen(centre, screen);
    // Screen x is compared within 2 pixels, because the quad centre is integer arithmetic on the
    // rectangle edges.
    EXPECT_NEAR((body.dst.left + body.dst.right) / 2, static_cast<int>(screen[0]), 2);
    // Clears the flashes the updates in the while loop left.
    FlashClear();
  }
}

// ---------------------------------------------------------------- beam

TEST_F(RoskWeaponsTest, BeamStandsStillAndBurstsOnVanishing) {
  const float at[3] = {10.0f, 20.0f, 0.0f};
  ASSERT_EQ(BeamCreateTable[CHARA_ROSK](100, at, 0.0f, kSerial1, 0, 1), 0);
  // Only code 100 is a ROSK beam; 150 is refused and adds nothing.
  EXPECT_EQ(BeamCreateTable[CHARA_ROSK](150, at, 0.0f, kSerial1, 0, 1), -1);
  EXPECT_EQ(BeamList[0].speed, 16.0f);
  EXPECT_EQ(BeamList[0].damage, 120);
  EXPECT_EQ(BeamList[0].shape.halfWidth, 24.0f);
  for (int i = 0; i < 5; ++i) BeamUpdate();
  ASSERT_EQ(BeamList.size(), 1u);
  // Speed is 16, yet five updates leave x at 10: this beam does not move.
  EXPECT_EQ(BeamList[0].pos[0], 10.0f);
  // Calling the vanish hook directly must add one common 1000 effect, six particles and six
  // sparks.
  BeamOnVanishTable[CHARA_ROSK](BeamList[0]);
  EXPECT_EQ(CountEffects(0, 1000), 1);
  EXPECT_EQ(ParticleList.size(), 6u);
  EXPECT_EQ(SparkList.size(), 6u);
}

// ---------------------------------------------------------------- missiles

TEST_F(RoskWeaponsTest, MissileKindsAsCreated) {
  struct Case {
    int code, stored;
    float speed;
    int damage;
    HitShape body;
    float knockback;
    int attackType;
    float appear, param2;
  };
  const HitShape r16{0, 0, 16, 0};
  const HitShape sword{30, 16, 0, 0};
  const HitShape none{0, 0, 0, 0};
  // Columns: code, code kept in the shot (201/202 keep 200, and 251/252 keep 250), speed, damage,
  // body, knockback, attackType, appear, param2. Every shot gets hp 60 and starts inactive.
  const Case cases[] = {
      {100, 100, 0, 120, r16, 10, 1, 0, 0},      {105, 105, 0, 120, r16, 10, 1, 0, 0},
      {110, 110, 1, 60, r16, 10, 1, 0, 0.075f},  {150, 150, 0, 120, r16, 10, 2, 0, 0},
      {155, 155, 0, 120, r16, 10, 2, 0, 0},      {160, 160, 1, 60, r16, 10, 2, 0, -0.075f},
      {200, 200, -8, 120, sword, 10, 1, 0, 0},   {201, 200, -8, 120, sword, 5, 1, 0, 0},
      {202, 200, -8, 60, sword, 5, 1, 0, 0},     {250, 250, -8, 120, sword, 10, 2, 0, 0},
      {251, 250, -8, 120, sword, 5, 2, 0, 0},    {252, 250, -8, 60, sword, 5, 2, 0, 0},
      {500, 500, 32, 0, none, 0, 2, 1, 0},       {510, 510, 32, 0, none, 0, 2, 1, 0},
      {501, 501, 0, 0, none, 0, 2, 1, 0},        {511, 511, 0, 0, none, 0, 2, 1, 0},
  };
  for (const Case& c : cases) {
    const int i = Missile(c.code, 0, 0, 0.3f);
    ASSERT_EQ(i, static_cast<int>(MissileList.size()) - 1) << c.code;
    const MissileShot& m = MissileList.back();
    EXPECT_EQ(m.code, c.stored) << c.code;
    EXPECT_EQ(m.speed, c.speed) << c.code;
    EXPECT_EQ(m.hp, 60) << c.code;
    EXPECT_EQ(m.damage, c.damage) << c.code;
    EXPECT_EQ(m.bodyShape.radius, c.body.radius) << c.code;
    EXPECT_EQ(m.bodyShape.halfWidth, c.body.halfWidth) << c.code;
    EXPECT_EQ(m.bodyShape.halfHeight, c.body.halfHeight) << c.code;
    EXPECT_EQ(m.hurtShape.radius + m.hurtShape.halfWidth, 0.0f) << c.code;  // out of reach of hostile shots
    EXPECT_EQ(m.knockback, c.knockback) << c.code;
    EXPECT_EQ(m.attackType, c.attackType) << c.code;
    EXPECT_EQ(m.active, 0) << c.code;
    EXPECT_EQ(m.appear, c.appear) << c.code;
    // param2 is ±0.075 only for 110 and 160, the per-update curl seen in the charged-lance test.
    EXPECT_EQ(m.param2, c.param2) << c.code;
  }
  const size_t before = MissileList.size();
  // Neighbouring codes 101, 120, 203 and 502 are refused without appending.
  for (int code : {0, 101, 120, 203, 502}) EXPECT_EQ(Missile(code, 0, 0, 0), -1) << code;
  EXPECT_EQ(MissileList.size(), before);
}

TEST_F(RoskWeaponsTest, LanceHangsTwentyFramesThenShootsAtTheOpponent) {
  Missile(100, 0.0f, 100.0f, kPi);
  // The lance sits at (0, 100), so aim is atan2(victimY - 100, victimX - 0).
  const float aim = std::atan2(Victim().pos[1] - 100.0f, Victim().pos[0]);
  for (int age = 0; age < 20; ++age) {
    MissileUpdate();
    const MissileShot& m = MissileList[0];
    EXPECT_EQ(m.active, 0) << age;
    EXPECT_EQ(m.pos[0], 0.0f) << age;
    // Through the first twenty updates the lance stays inactive at x 0, and appear reaches exactly
    // 1 from the eleventh update on.
    EXPECT_EQ(m.appear == 1.0f, age >= 10) << age;  // exactly 1 from the eleventh update
  }
  // The graze target of age 10 belongs to no fighter.
  ASSERT_EQ(CountEffects(0, 100), 1);
  for (const EffectData& e : EffectList) {
    if (e.kind == 0 && e.code == 100) {
      EXPECT_EQ(e.ownerKey, kGrazeNoPayee);
    }
  }
  MissileUpdate();  // age 20: the launch
  const MissileShot& m = MissileList[0];
  EXPECT_EQ(m.active, 1);
  EXPECT_EQ(m.speed, 17.0f);
  EXPECT_NEAR(m.moveAngle, aim, 1e-5f);
  EXPECT_EQ(m.angle, m.moveAngle);
  // Six more updates bring five bursts, ages 20 to 24, all of sub 12, and ROSK glows at 22, 24 and
  // 26.
  for (int i = 0; i < 6; ++i) MissileUpdate();  // to age 26
  int bursts = 0;
  for (const EffectData& e : EffectList) {
    if (e.kind == 0 && e.code >= 2600 && e.code <= 2607) {
      ++bursts;
      EXPECT_EQ(e.sub, 12);
    }
  }
  EXPECT_EQ(bursts, 5);  // ages 20 to 24
  EXPECT_EQ(EffectSubs(CHARA_ROSK, 100), (std::vector<int>{0, 0, 0}));  // glows at 22, 24, 26 (his colour slot 0)

  // The spread lance draws its own offset; neither kind dies outside the
  // arena (past radius 550) before age 31.
  MissileList.clear();
  // Starting at age 20 means the first update launches. The spread lance aims off the straight
  // line by a nonzero amount under 0.2.
  Missile(105, 0.0f, 100.0f, 0.0f, 20);
  MissileUpdate();
  EXPECT_NE(MissileList[0].moveAngle, aim);
  EXPECT_NEAR(MissileList[0].moveAngle, aim, 0.2f);
  MissileList.clear();
  // Code 150 at x 555 lies past radius 550. Created at age 30, it survives that update and is gone
  // after the next.
  Missile(150, 555.0f, 0.0f, 0.0f, 30);
  MissileUpdate();
  EXPECT_EQ(MissileList.size(), 1u);
  MissileUpdate();
  EXPECT_TRUE(MissileList.empty());
}

TEST_F(RoskWeaponsTest, ChargedLanceCurlsSixtyFiveFramesAndHitsHarderFromSixty) {
  Missile(110, 0.0f, 0.0f, 0.0f);
  int curls = 0;
  float previous = 0.0f;
  for (int update = 1; update <= 80; ++update) {
    // Age is read before the update, so each expectation is for the age the update sees.
    const int age = MissileList[0].age;
    MissileUpdate();
    const MissileShot& m = MissileList[0];
    if (m.moveAngle != previous) ++curls;
    previous = m.moveAngle;
    EXPECT_EQ(m.angle, m.moveAngle);
    EXPECT_EQ(m.active, age >= 10 ? 1 : 0) << age;
    // Damage is 60 while the age seen is below 60 and 120 from 60 on; the lance is active from age
    // 10.
    EXPECT_EQ(m.damage, age >= 60 ? 120 : 60) << age;
  }
  EXPECT_EQ(curls, 65);
  // 65 curls of 0.075 make 4.875, which exceeds π, so the angle is kept wrapped: 4.875 - 2π ≈
  // -1.408.
  EXPECT_NEAR(MissileList[0].moveAngle, 65 * 0.075f - kTwoPi, 1e-4f);
  // The blue one curls the other way.
  MissileList.clear();
  Missile(160, 0.0f, 0.0f, 0.0f);
  MissileUpdate();
  EXPECT_NEAR(MissileList[0].moveAngle, -0.075f, 1e-6f);
}

TEST_F(RoskWeaponsTest, SwordBacksOffStopsFliesAndVanishesAtFifty) {
  Missile(202, 0.0f, 0.0f, 0.0f);
  std::vector<float> xs;
  int firstActive = -1;
  int updates = 0;
  while (!MissileList.empty() && updates < 60) {
    const int age = MissileList[0].age;
    MissileUpdate();
    ++updates;
    // Stop before reading MissileList[0] once the update has removed the sword.
    if (MissileList.empty()) break;
    const MissileShot& m = MissileList[0];
    if (firstActive < 0 && m.active == 1) firstActive = updates;
    if (age >= 40) {
      EXPECT_EQ(m.active, 0) << age;
    }
    xs.push_back(m.pos[0]);
  }
  EXPECT_EQ(updates, 51);  // removed by the update that sees age 50
  // The sixth update (age 5) is the first active one; from age 40 the sword is inactive again.
  EXPECT_EQ(firstActive, 6);
  EXPECT_FLOAT_EQ(xs[0], -7.0f);   // backs off at 7, 6, ... per frame
  // Backing off 7 + 6 + 5 + 4 + 3 + 2 + 1 + 0 = 28, so x is -28 on the eighth update and then
  // moves forward by 1.
  EXPECT_FLOAT_EQ(xs[7], -28.0f);  // stopped on its 8th update
  EXPECT_FLOAT_EQ(xs[8], -27.0f);
  ASSERT_EQ(CountEffects(0, 100), 1);  // its graze target, at age 5
}

// One flash a chain update made: the age seen before that update, plus the flash's code, damage,
// halfWidth, knockback and x.
struct ChainFlash {
  int age, code, damage;
  float halfWidth, knockback, x;
};

// Runs a chain head to its end (flashes cleared each frame).
std::vector<ChainFlash> RunChain(int code, int* updates) {
  const float at[3] = {-170.0f, 0.0f, 0.0f};
  MissileCreateTable[CHARA_ROSK](code, at, 0.0f, 100, 0, 1, 0);
  std::vector<ChainFlash> out;
  *updates = 0;
  while (!MissileList.empty() && *updates < 60) {
    const int age = MissileList[0].age;
    MissileUpdate();
    ++*updates;
    for (const FlashHit& f : FlashList) {
      out.push_back({age, f.code, f.damage, f.shape.halfWidth, f.knockback, f.pos[0]});
      EXPECT_EQ(f.shape.halfHeight, 15.0f);
      EXPECT_EQ(std::fabs(f.angle), kPi);  // back along the chain
    }
    FlashClear();
  }
  return out;
}

TEST_F(RoskWeaponsTest, FirstChainLaysFlashesToItsFighterAndHolds) {
  int updates = 0;
  std::vector<ChainFlash> flashes = RunChain(500, &updates);
  // Flight gives flashes at ages 0 to 10; the hold, stored as 501, gives them every third age from
  // 3 to 18.
  EXPECT_EQ(updates, 12 + 20);  // flies at ages 0 to 11, holds (as 501) at 1 to 20
  std::vector<int> ages, hurting;
  for (const ChainFlash& f : flashes) {
    EXPECT_EQ(f.code, 100);
    ages.push_back(f.age);
    if (f.damage > 0) hurting.push_back(f.age);
    EXPECT_EQ(f.knockback, 10.0f);  // the fighters stand 400 apart
  }
  EXPECT_EQ(ages, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 3, 6, 9, 12, 15, 18}));
  // In flight only ages 0, 5 and 10 hurt; every hold flash hurts.
  EXPECT_EQ(hurting, (std::vector<int>{0, 5, 10, 3, 6, 9, 12, 15, 18}));
  // The flight flash widens by 16 per age from 40: age 10 gives 200, the hold's width.
  for (size_t i = 0; i <= 10; ++i) EXPECT_EQ(flashes[i].halfWidth, static_cast<float>(i) * 16.0f + 40.0f) << i;
  EXPECT_EQ(flashes[11].halfWidth, 200.0f);
  // Midway between the head (after its move) and the fighter.
  EXPECT_FLOAT_EQ(flashes[0].x, ((-170.0f + 32.0f) + Attacker().pos[0]) / 2.0f);
  EXPECT_EQ(ParticleList.size(), 2u);  // the burst at its end
  EXPECT_EQ(CountEffects(CHARA_ROSK, 601), 1);
  // Besides the two particles and one 601 effect at the end, 600 and 570 effects total 11 + 12 =
  // 23.
  EXPECT_EQ(CountEffects(CHARA_ROSK, 600) + CountEffects(CHARA_ROSK, 570), 11 + 12);

  // Under the chain special the damage doubles before the beat zeroes it; the
  // fighters within 180 are not pushed.
  EffectList.Clear();
  ParticleList.Clear();
  // Action 514 is the chain special. The attacker is moved to x 100 before the distance call and
  // the second run.
  Attacker().action = 514;
  Attacker().pos[0] = 100.0f;
  (void)GameGetPlayerDistance(true);
  flashes = RunChain(500, &updates);
  ASSERT_EQ(flashes.size(), 17u);
  for (const ChainFlash& f : flashes) EXPECT_EQ(f.knockback, 0.0f);
  // Table damage 25 doubled gives 50, and off-beat flashes still end at 0.
  EXPECT_EQ(flashes[0].damage, 50);
  EXPECT_EQ(flashes[1].damage, 0);
  EXPECT_EQ(flashes[5].damage, 50);
  EXPECT_EQ(flashes[11].damage, 50);  // holding: every flash doubled
}

TEST_F(RoskWeaponsTest, SecondChainLaysItsOwnFlashesBehindItsHead) {
  int updates = 0;
  const std::vector<ChainFlash> flashes = RunChain(510, &updates);
  EXPECT_EQ(updates, 32);
  std::vector<std::pair<int, int>> got;
  for (const ChainFlash& f : flashes) {
    got.emplace_back(f.age, f.code);
    EXPECT_EQ(f.halfWidth, 200.0f);
    EXPECT_EQ(f.knockback, 0.0f);
  }
  // The second chain lays 110 flashes at flight ages 6 and 9, then 100 flashes at hold ages 3, 6
  // and 9.
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{6, 110}, {9, 110}, {3, 100}, {6, 100}, {9, 100}}));
  EXPECT_EQ(flashes[0].damage, 20);
  EXPECT_EQ(flashes[2].damage, 0);
  // Age 6 is the seventh update: -170 + 7 × 32 = 54, and the flash lies 100 behind at -46.
  EXPECT_FLOAT_EQ(flashes[0].x, -170.0f + 7 * 32.0f - 100.0f);  // 100 behind the head after its 7th move
}

TEST_F(RoskWeaponsTest, LancesAndSwordsBurstInTheirSideColoursChainsTouchNothing) {
  struct Case {
    int code;
    int colour;
    bool jitter;
  };
  // Lances keep their angle exactly; swords jitter it within 0.5. Codes 100 and 202 colour as 6,
  // codes 160 and 251 as 2.
  for (const Case& c : {Case{100, 6, false}, Case{160, 2, false}, Case{202, 6, true}, Case{251, 2, true}}) {
    EffectList.Clear();
    SparkList.Clear();
    MissileList.clear();
    Missile(c.code, 0.0f, 0.0f, 0.5f);
    // The on-hit hook returns false for each kind and leaves one 2500 effect and eight sparks; the
    // on-destroy hook returns false too.
    EXPECT_FALSE(MissileOnHitTable[CHARA_ROSK](MissileList[0])) << c.code;
    ASSERT_EQ(CountEffects(0, 2500), 1) << c.code;
    const EffectData& e = *EffectList.begin();
    EXPECT_EQ(e.sub, c.colour) << c.code;
    if (c.jitter) {
      EXPECT_NEAR(e.angle, 0.5f, 0.5f) << c.code;
    } else {
      EXPECT_EQ(e.angle, 0.5f) << c.code;
    }
    EXPECT_EQ(SparkList.size(), 8u) << c.code;
    EXPECT_FALSE(MissileOnDestroyTable[CHARA_ROSK](MissileList[0]));
  }
  EffectList.Clear();
  MissileList.clear();
  // The chain head's on-hit returns false and adds no effect at all.
  Missile(500, 0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(MissileOnHitTable[CHARA_ROSK](MissileList[0]));
  EXPECT_TRUE(EffectList.empty());
}

// A missile's id is no fighter's serial: a shot that grazes a lance's target
// is marked and shown, but nobody is paid (not even a fighter whose serial the
// lance's id happens to equal).
TEST_F(RoskWeaponsTest, GrazeOfALanceTargetPaysNobody) {
  // The next missile id handed out equals the opponent's serial.
  MissileSerialCounter = kSerial2;  // the lance's id is the opponent's serial
  // Created at age 10, so one update lays its graze target.
  Missile(100, 0.0f, 0.0f, 0.0f, 10);
  ASSERT_EQ(MissileList[0].id, kSerial2);
  MissileUpdate();
  ASSERT_EQ(CountEffects(0, 100), 1);
  // The beam is zero-filled and initialised as PELLA's, with owner kSerial2 and side 2. Its shape
  // and damage are set after BeamShotInit so the graze pass sees these values.
  BeamShot beam{};
  beam.kind = CHARA_PELLA;
  const float at[3] = {0.0f, 0.0f, 0.0f};
  BeamShotInit(beam, 999, at, 0.0f, kSerial2, 0, 2);
  beam.shape = HitShape{0.0f, 0.0f, 10.0f, 0.0f};
  beam.damage = 500;
  BeamAppend(beam);
  Attacker().life = Victim().life = 5000;
  HitBeamsGraze();
  EXPECT_EQ(BeamList[0].grazed, 1);
  ASSERT_EQ(MessageList.size(), 1u);
  EXPECT_EQ(MessageList[0].type, MESSAGE_GRAZE);
  // The graze is marked and reported once, yet neither fighter gains hyper nor loses life.
  EXPECT_EQ(Attacker().hyper, 0.0f);
  EXPECT_EQ(Victim().hyper, 0.0f);
  EXPECT_EQ(Attacker().life, 5000);
  EXPECT_EQ(Victim().life, 5000);
}

// ---------------------------------------------------------------- wings

TEST_F(RoskWeaponsTest, WingsAreMadeInTwoVariantsOnly) {
  // Only 150 (and 100, used in RunWing) make wings; 120 is refused and appends nothing.
  EXPECT_EQ(EnemyCreateTable[CHARA_ROSK](120, kSerial1, 1, 0), -1);
  EXPECT_TRUE(EnemyList.empty());
  ASSERT_EQ(EnemyCreateTable[CHARA_ROSK](150, kSerial1, 1, 0), 0);
  const EnemyData& w = EnemyList[0];
  EXPECT_EQ(w.kind, CHARA_ROSK);
  EXPECT_EQ(w.type, 150);
  EXPECT_EQ(w.behaviour, 150);
  EXPECT_EQ(w.state, 0);
  EXPECT_EQ(w.hp, 300);
  EXPECT_EQ(w.hpMax, 300);
  EXPECT_EQ(w.collidable, 0);
  EXPECT_EQ(w.mirror, 0);
  EXPECT_EQ(w.shade, 0.0f);
  // A new wing starts with scale (3, 0), no reach (zero hit shape), not collidable, and its own
  // serial at 0.
  EXPECT_EQ(w.scale[0], 3.0f);
  EXPECT_EQ(w.scale[1], 0.0f);
  EXPECT_EQ(w.hitShape.radius + w.hitShape.halfWidth, 0.0f);
  EXPECT_EQ(w.ownerSerial, kSerial1);
  EXPECT_EQ(w.serial, 0);
  EXPECT_FALSE(EnemyOnDestroyTable[CHARA_ROSK](EnemyList[0]));
}

// One wing update: state after it, the state frame seen before it, distance from player 0,
// heading, the flash count, and the damage and knockback of the first flash.
struct WingUpdate {
  int state, stateFrame;
  float radius, heading;
  int flashes, damage;
  float knockback;
};

// Creates the wing for owner 100 and overrides its spin. When the wing disappears, one entry with
// state -1 and the last state frame is pushed, and the loop stops; 200 updates is the cap. Every
// flash must be code 300 for variant 100 and 350 otherwise.
std::vector<WingUpdate> RunWing(int variant, float spin) {
  const int i = EnemyCreateTable[CHARA_ROSK](variant, 100, 1, 0);
  EnemyList[static_cast<size_t>(i)].spin = spin;
  std::vector<WingUpdate> out;
  for (int n = 0; n < 200 && !EnemyList.empty(); ++n) {
    const int stateFrame = EnemyList[0].stateFrame;
    EnemyUpdate();
    if (EnemyList.empty()) {
      out.push_back({-1, stateFrame, 0.0f, 0.0f, 0, 0, 0.0f});
      break;
    }
    const EnemyData& w = EnemyList[0];
    const float dx = w.pos[0] - PlayerList[0].pos[0];
    const float dy = w.pos[1] - PlayerList[0].pos[1];
    WingUpdate u{w.state, stateFrame, std::sqrt(dx * dx + dy * dy), w.heading,
                 static_cast<int>(FlashList.size()), 0, 0.0f};
    if (!FlashList.empty()) {
      u.damage = FlashList[0].damage;
      u.knockback = FlashList[0].knockback;
      EXPECT_EQ(FlashList[0].code, variant == 100 ? 300 : 350);
    }
    out.push_back(u);
    FlashClear();
  }
  return out;
}

TEST_F(RoskWeaponsTest, WingSweepsInCirclesCutsOnOddFramesAndFades) {
  const std::vector<WingUpdate> ups = RunWing(100, 0.1f);
  ASSERT_EQ(ups.size(), 100u);  // 10 growing, 70 circling, 20 fading
  EXPECT_EQ(ups.back().state, -1);
  // The first update already places the wing at 160 × 2.8 = 448 from player 0.
  EXPECT_NEAR(ups[0].radius, 160.0f * 2.8f, 1e-3f);  // sweeps in from 480
  EXPECT_EQ(ups[9].state, 100);
  int cuts = 0;
  for (size_t n = 0; n < 99; ++n) {
    const WingUpdate& u = ups[n];
    // Updates 10 to 78 circle at radius 160 with one flash each; update 9 is in state 100 with no
    // flash, and update 79 is state 900.
    const bool circling = n >= 10 && n < 79;
    EXPECT_EQ(u.flashes, circling ? 1 : 0) << n;
    if (!circling) continue;
    ++cuts;
    EXPECT_NEAR(u.radius, 160.0f, 1e-3f);
    // Even state frames carry 0 damage, odd ones 20. Knockback is 2.5 until state frame 64 and 15
    // from it.
    EXPECT_EQ(u.damage, u.stateFrame % 2 == 0 ? 0 : 20) << u.stateFrame;
    EXPECT_EQ(u.knockback, u.stateFrame >= 64 ? 15.0f : 2.5f) << u.stateFrame;
  }
  EXPECT_EQ(cuts, 69);  // state frames 1 to 69
  EXPECT_EQ(ups[79].state, 900);
  // One large wing flash per update that goes on, with the wing's scale.
  EXPECT_GT(CountEffects(CHARA_ROSK, 202), 0);
  EXPECT_EQ(CountEffects(CHARA_ROSK, 252), 0);
}

TEST_F(RoskWeaponsTest, WingCutsThrowLessWhileTheFightersStandClose) {
  // Moved so the fighters stand 100 apart before the distance call and the run.
  Victim().pos[0] = -100.0f;  // 100 apart
  (void)GameGetPlayerDistance(true);
  const std::vector<WingUpdate> ups = RunWing(150, -0.1f);
  int cuts = 0;
  for (const WingUpdate& u : ups) {
    if (u.flashes == 0) continue;
    ++cuts;
    // Every one of the 69 cuts throws 10 here, not the 2.5/15 of the far case.
    EXPECT_EQ(u.knockback, 10.0f) << u.stateFrame;
  }
  EXPECT_EQ(cuts, 69);
  // The blue wing turns the other way.
  EXPECT_LT(ups[20].heading, ups[19].heading);
}

}  // namespace
