// VIRNE's weapon kinds, effect set and actors, driven frame by frame without a
// window through the registry's real slots and the module loops and
// collision passes: her hit areas and their reactions, the panels' bolts and
// their afterimages, her five missile kinds, the summon's gunfire and cones,
// and the summon, mine, roller and hyper figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/math.h"
#include "engine/gfx/texture.h"
#include "game/actors/actor.h"
#include "game/actors/virne_actor.h"
#include "game/battle/battlecamera.h"
#include "game/battle/collision.h"
#include "game/battle/player.h"
#include "game/characters/virne.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/registry.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/missile.h"
#include "game/weapons/weaponkind.h"
#include "support/kinds_fixture.h"

namespace {

// Side 1 in colours 4, 5, 10 (slot 0), from battle frame 0, with full gauges.
class VirneKindsTest : public KindsTest {
 protected:
  // Builds the shared kinds fixture for CHARA_VIRNE; every create, update, hit and draw table
  // below is indexed by that same kind.
  VirneKindsTest() : KindsTest(CHARA_VIRNE) {}
  // The base SetUp runs first so that the lists and players exist before this fixture overwrites
  // the colours and gauges. GameFrame is then reset so that each test starts from battle frame 0.
  void SetUp() override {
    KindsTest::SetUp();
    GameFrame = 0;
    // Side 1 gets colour 4 in column 0, 5 in column 1 and 10 in column 2. The hit tests expect sub
    // 4 on kind-0 effects (column 0), and spark colour 5 and the glow cell of colour 5 (column 1).
    const int side1[4] = {4, 5, 10, 0};
    for (int c = 0; c < 4; ++c) SideColourTable[1][c] = side1[c];
    // Both gauges start at 1.0. The gunfire test relies on this, expecting energyA to fall to 1 -
    // 0.02 x n after n updates.
    for (PlayerData& p : PlayerList) p.energyA = p.energyB = 1.0f;
  }
  // Creates a VIRNE actor owned by kSerial1 on side 1 and returns its EnemyList index. It returns
  // -1 for a variant the table does not know, as Actor(500) shows.
  static int Actor(int variant) {
    return EnemyCreateTable[CHARA_VIRNE](variant, kSerial1, 1, 0);
  }
  // Shorthand for the actor at an index that Actor or GrownSummon returned.
  static EnemyData& A(int index) { return EnemyList[static_cast<size_t>(index)]; }
  // The summon of side 1, grown in and following.
  static int GrownSummon() {
    // The summon leaves state 0 for state 10, with its cone effect, on its tenth update. After
    // these ten updates it is therefore grown in and following.
    const int i = Actor(VIRNE_ACTOR_SUMMON);
    for (int n = 0; n < 10; ++n) EnemyUpdate();
    return i;
  }
};

// ---------------------------------------------------------------- hit areas

struct FlashRow {
  // One expected row of the hit-area table: the creation code, then the circle radius, damage and
  // knockback that the code must produce.
  int code;
  float radius;
  int damage;
  float knockback;
};

// Each known code appends exactly one hit of kind VIRNE and attack type 3 whose shape is a circle,
// with halfWidth 0. Codes next to valid ones (101, 210, 311) and codes out of range return -1.
TEST_F(VirneKindsTest, HitAreaTableAndUnknownCodes) {
  const FlashRow rows[] = {{100, 80, 30, 0},  {200, 140, 90, 0}, {300, 60, 0, 0},    {310, 60, 80, 0},
                           {320, 60, 80, 25}, {350, 80, 0, 0},   {360, 90, 60, 0},   {370, 90, 80, 25},
                           {400, 60, 45, 0},  {410, 60, 0, 0},   {500, 120, 1400, 0}};
  const float at[3] = {1.0f, 2.0f, 3.0f};
  for (const FlashRow& r : rows) {
    const int index = FlashCreateTable[CHARA_VIRNE](r.code, at, 0.5f, kSerial1, 0, 1);
    // A create appends, so the returned index is always the last slot.
    ASSERT_EQ(index, static_cast<int>(FlashList.size()) - 1);
    const FlashHit& f = FlashList.back();
    EXPECT_EQ(f.kind, CHARA_VIRNE);
    EXPECT_EQ(f.attackType, 3) << r.code;
    EXPECT_EQ(f.shape.radius, r.radius) << r.code;
    EXPECT_EQ(f.shape.halfWidth, 0.0f) << r.code;
    EXPECT_EQ(f.damage, r.damage) << r.code;
    EXPECT_EQ(f.knockback, r.knockback) << r.code;
  }
  // The size is checked afterwards to show that a refused code leaves no partial entry behind.
  const size_t before = FlashList.size();
  for (int code : {0, 101, 210, 311, 420, 600}) EXPECT_EQ(FlashCreateTable[CHARA_VIRNE](code, at, 0, kSerial1, 0, 1), -1);
  EXPECT_EQ(FlashList.size(), before);
}

// A hit area on the victim (its damage rewritten when `damage` >= 0), then the fighter pass.
struct HitCase {
  // The code and damage describe the hit that is placed on the victim. The fields from
  // victimAction to victimFrame set the victim's state before the fighter pass, and the last
  // fields are the expected outcome.
  int code;
  int damage;          // -1: as created
  int victimAction;    // the victim's action before the hit
  float victimSpeed;
  int victimFrame;
  bool chain;          // the attacker's chain flag afterwards
  bool dealt;          // the victim lost life
  // Expected effect counts: kind 0 with codes 1110, 1350, 1301 and 2701, and VIRNE's own code 400.
  int rings, e1350, e1301, e2701, own400;
};

// Worked case: code 100 as created carries 30 damage from the table, so life drops below 10000 and
// the pass makes six effects of code 1110 and one of 1350. The same code with damage rewritten to
// 0 makes none of these effects.
TEST_F(VirneKindsTest, HitReactionsByCodeAndDamage) {
  const HitCase cases[] = {
      {100, -1, 0, 0, 0, false, true, 6, 1, 0, 0, 0},      // gunfire: ring and flash
      {100, 0, 0, 0, 0, false, false, 0, 0, 0, 0, 0},      // the frames between: sound only
      {100, 100, 0, 0, 0, false, true, 6, 1, 0, 0, 0},     // boosted
      {100, 100, 1, 3.0f, 0, false, false, 0, 0, 0, 0, 0},  // boosted, spared in a fast knock-back
      {200, -1, 0, 0, 0, false, true, 0, 0, 0, 0, 1},
      {200, 0, 0, 0, 0, false, false, 0, 0, 0, 0, 0},
      {300, -1, 0, 0, 0, true, false, 0, 0, 0, 0, 0},      // no damage, but the chain goes on
      {350, -1, 0, 0, 0, true, false, 0, 0, 0, 0, 0},
      {310, -1, 0, 0, 0, false, true, 0, 0, 0, 0, 0},
      {320, -1, 0, 0, 0, false, true, 0, 0, 0, 1, 0},
      {370, -1, 0, 0, 0, false, true, 0, 0, 0, 1, 0},
      {400, -1, 0, 0, 0, false, true, 8, 0, 1, 0, 0},
      {400, -1, 1, 0.0f, 3, false, false, 0, 0, 0, 0, 0},   // spared early in a knock-back
      {400, -1, 1, 3.0f, 10, false, false, 0, 0, 0, 0, 0},  // or while it is fast
      {400, -1, 1, 1.0f, 10, false, true, 8, 0, 1, 0, 0},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " damage " << c.damage << " action " << c.victimAction);
    // Each case starts from empty lists and fixed victim values, so that effects and life loss
    // from earlier cases cannot be counted again.
    ClearLists();
    // The chain flag is cleared, so that only this hit can set it; codes 300 and 350 set it
    // without dealing damage.
    Attacker().meleeConnected = 0;
    Victim().life = 10000;
    Victim().action = c.victimAction;
    Victim().speed = c.victimSpeed;
    Victim().actionFrame = c.victimFrame;
    const int k = FlashCreateTable[CHARA_VIRNE](c.code, Victim().pos, 0.0f, kSerial1, 0, 1);
    // Rewriting the damage lets one code be tried both as a dealing frame and as a zero-damage
    // frame.
    if (c.damage >= 0) FlashList[static_cast<size_t>(k)].damage = c.damage;
    HitFlashesPlayers();
    EXPECT_EQ(Attacker().meleeConnected != 0, c.chain);
    EXPECT_EQ(Victim().life < 10000, c.dealt);
    EXPECT_EQ(CountEffects(0, 1110), c.rings);
    EXPECT_EQ(CountEffects(0, 1350), c.e1350);
    EXPECT_EQ(CountEffects(0, 1301), c.e1301);
    EXPECT_EQ(CountEffects(0, 2701), c.e2701);
    EXPECT_EQ(CountEffects(CHARA_VIRNE, 400), c.own400);
    // Every kind-0 effect except code 2701 is tinted by column 0 of side 1.
    for (const EffectData& e : EffectList) {
      if (e.kind == 0 && e.code != 2701) {
        EXPECT_EQ(e.sub, 4);  // column 0 of side 1
      }
    }
  }
}

// The hit of code 500 takes the 1400 from its table row and makes no effect. It zeroes the
// victim's speed and sets the victim's move angle from where the victim stands relative to the
// centre at (200, -100).
TEST_F(VirneKindsTest, HoldBlowOnlyTurnsTheVictimTowardItsCentre) {
  const float centre[3] = {200.0f, -100.0f, 0.0f};
  FlashCreateTable[CHARA_VIRNE](500, centre, 0.0f, kSerial1, 0, 1);
  HitFlashesPlayers();
  EXPECT_EQ(Victim().life, 10000 - 1400);
  EXPECT_EQ(EffectList.size(), 0u);
  EXPECT_NEAR(Victim().moveAngle, kHalfPi, 1e-5f);  // pushed away from the centre below it
  EXPECT_EQ(Victim().speed, 0.0f);
}

// ---------------------------------------------------------------- bolts

TEST_F(VirneKindsTest, BoltLeavesAnAfterimageEachFrameThatFadesByAge9) {
  const float from[3] = {-300.0f, 200.0f, 0.0f};
  // Code 100 is a bolt and lands at index 0 of the empty list. Code 120 is refused.
  ASSERT_EQ(BeamCreateTable[CHARA_VIRNE](100, from, 0.0f, kSerial1, 0, 1), 0);
  EXPECT_EQ(BeamCreateTable[CHARA_VIRNE](120, from, 0.0f, kSerial1, 0, 1), -1);
  // A single update adds an inactive afterimage of code 110 behind the bolt, at the bolt's x.
  BeamUpdate();
  ASSERT_EQ(BeamList.size(), 2u);
  const BeamShot& image = BeamList[1];
  EXPECT_EQ(image.code, 110);
  EXPECT_EQ(image.active, 0);
  EXPECT_EQ(image.age, 1);  // updated in the same pass it was made in
  EXPECT_EQ(image.pos[0], BeamList[0].pos[0]);
  // An afterimage alone: removed by the update that sees age 9.
  BeamList.clear();
  BeamCreateTable[CHARA_VIRNE](110, from, 0.0f, kSerial1, 0, 1);
  int updates = 0;
  while (!BeamList.empty() && updates < 20) {
    BeamUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 10);
}

// The victim is straight along +y at (0, 400). Bolt 0 keeps its created param and does not turn,
// so a bolt turns only with a nonzero strength.
TEST_F(VirneKindsTest, BoltHomesOnlyWithStrengthAndHardestAtFirst) {
  Victim().pos[0] = 0.0f;
  Victim().pos[1] = 400.0f;
  const float from[3] = {0.0f, 0.0f, 0.0f};
  BeamCreateTable[CHARA_VIRNE](100, from, 0.0f, kSerial1, 0, 1);
  BeamCreateTable[CHARA_VIRNE](100, from, 0.0f, kSerial1, 0, 1);
  BeamList[1].param = 0.001f;
  BeamUpdate();
  EXPECT_EQ(BeamList[0].moveAngle, 0.0f);
  EXPECT_NEAR(BeamList[1].moveAngle, 0.025f, 1e-6f);  // (50 - 0) x 0.001 x 0.5
  // The drawn angle follows the flight angle after the turn.
  EXPECT_EQ(BeamList[1].angle, BeamList[1].moveAngle);
}

TEST_F(VirneKindsTest, BoltStaysUntilAge10OutsideTheArena) {
  const float edge[3] = {600.0f, 0.0f, 0.0f};
  // At x = 600 the bolt starts beyond the arena rim; with moveAngle set to 0 it keeps flying
  // outward.
  BeamCreateTable[CHARA_VIRNE](100, edge, kPi, kSerial1, 0, 1);
  BeamList[0].moveAngle = 0.0f;  // flying out
  for (int i = 0; i < 11; ++i) BeamUpdate();
  int bolts = 0;
  // Only code 100 is counted, because each update also leaves afterimages of code 110 in the list.
  for (const BeamShot& b : BeamList) bolts += b.code == 100;
  EXPECT_EQ(bolts, 1);
  // After 11 updates the bolt has age 11, so this twelfth update is the first to see age 11 and
  // removes it.
  BeamUpdate();  // the update that sees age 11
  bolts = 0;
  for (const BeamShot& b : BeamList) bolts += b.code == 100;
  EXPECT_EQ(bolts, 0);
}

// The recorders take the place of both beam textures and are restored and released at the end, so
// later tests draw with the usual textures again.
TEST_F(VirneKindsTest, AfterimageIsWhiteThenTintedBySlotAndBurstsInColumnOne) {
  QuadRecorder& emit = *new QuadRecorder;
  QuadRecorder& emitB = *new QuadRecorder;
  kiva::Texture* savedEmit = BeamEmitTexture;
  kiva::Texture* savedEmitB = BeamEmitBTexture;
  BeamEmitTexture = &emit;
  BeamEmitBTexture = &emitB;
  const float at[3] = {0.0f, 0.0f, 0.0f};
  struct Case {
    int side, age;
    bool head;
    // At ages 0 and 1 the head is drawn: one quad on each texture. From age 2 the head is gone and
    // the emitB texture gets a second, additive core quad. This core is white up to age 4 and
    // tinted by the side from age 5 on.
    kiva::Color32 core;  // RGB of the core (0 when the head is drawn)
  } cases[] = {{1, 0, true, 0}, {1, 1, true, 0}, {1, 2, false, 0xFFFFFF}, {1, 4, false, 0xFFFFFF},
               {1, 5, false, 0xFF00FF}, {2, 5, false, 0x00FFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " age " << c.age);
    BeamList.clear();
    emit.quads.clear();
    emitB.quads.clear();
    BeamCreateTable[CHARA_VIRNE](110, at, 0.0f, kSerial1, c.age, c.side);
    BeamDraw();
    // Column 1 of side 1 is colour 5, so the glow cell is at left 240 x (5 / 8) = 0 and top 64 x
    // (5 % 8) = 320.
    const int colour = SideColour(c.side, 1);
    ASSERT_EQ(emitB.quads.size(), c.head ? 1u : 2u);
    EXPECT_EQ(emitB.quads[0].src.left, 240 * (colour / 8));  // glow cell of column 1
    EXPECT_EQ(emitB.quads[0].src.top, 64 * (colour % 8));
    // The glow quad carries alpha 16 in its top byte whatever the age.
    EXPECT_EQ(emitB.quads[0].colour >> 24, 16u);
    EXPECT_EQ(emit.quads.size(), c.head ? 1u : 0u);
    if (!c.head) {
      EXPECT_EQ(emitB.quads[1].colour & 0xFFFFFFu, c.core);
      EXPECT_EQ(emitB.quads[1].blend, 2);
    }
  }
  BeamEmitTexture = savedEmit;
  BeamEmitBTexture = savedEmitB;
  emit.Release();
  emitB.Release();

  BeamList.clear();
  // The bolt sits 16 to the left of the victim, and one update brings it into contact.
  BeamCreateTable[CHARA_VIRNE](100, Victim().pos, 0.0f, kSerial1, 0, 1);
  BeamList[0].pos[0] -= 16.0f;
  BeamUpdate();
  // Effects are cleared after the update, so that only what the hit pass makes is counted.
  EffectList.Clear();
  HitBeamsPlayers();
  EXPECT_EQ(Victim().life, 10000 - 100);
  EXPECT_EQ(CountEffects(0, 1000), 1);
  EXPECT_EQ(ParticleList.size(), 10u);
  EXPECT_EQ(SparkList.size(), 10u);
  // Sparks take column 1 of side 1, which SetUp set to colour 5.
  for (const SparkData& s : SparkList) EXPECT_EQ(s.colour, 5);
}

// ---------------------------------------------------------------- missiles

struct MissileRow {
  // One expected row of the missile table: code, speed, hit points, damage, body and hurt radii,
  // knockback, starting appear value and active flag.
  int code;
  float speed;
  int hp, damage;
  float body, hurt, knock;
  float appear;
  int active;
};

// All five codes are created at the origin with angle 1.0. Codes 200, 400 and 500 start inactive
// with appear 0, while 100 and 300 start active.
TEST_F(VirneKindsTest, MissileTableAndUnknownCodes) {
  const MissileRow rows[] = {{100, 15, 60, 30, 8, 8, 5, 1, 1},     {200, 0, 180, 0, 0, 10, 10, 0, 0},
                             {300, 8, 120, 200, 10, 10, 10, 1, 1}, {400, 0, 180, 0, 0, 30, 10, 0, 0},
                             {500, 100, 500, 0, 0, 30, 10, 0, 0}};
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (const MissileRow& r : rows) {
    ASSERT_GE(MissileCreateTable[CHARA_VIRNE](r.code, at, 1.0f, kSerial1, 0, 1, 0), 0);
    const MissileShot& m = MissileList.back();
    EXPECT_EQ(m.speed, r.speed) << r.code;
    EXPECT_EQ(m.hp, r.hp) << r.code;
    EXPECT_EQ(m.damage, r.damage) << r.code;
    EXPECT_EQ(m.bodyShape.radius, r.body) << r.code;
    EXPECT_EQ(m.hurtShape.radius, r.hurt) << r.code;
    EXPECT_EQ(m.knockback, r.knock) << r.code;
    EXPECT_EQ(m.appear, r.appear) << r.code;
    EXPECT_EQ(m.active, r.active) << r.code;
  }
  EXPECT_EQ(MissileList[0].weight, 0.4f);
  EXPECT_NE(MissileList[0].angle, 1.0f);  // the bullet's spin starts at a random angle
  // The param2 of the homing missile (index 2, code 300) is the turn rate that the homing test
  // multiplies by the speed.
  EXPECT_EQ(MissileList[2].param2, 0.0025f);
  // Code 150 is refused and the list stays at the five created missiles.
  EXPECT_EQ(MissileCreateTable[CHARA_VIRNE](150, at, 0.0f, kSerial1, 0, 1, 0), -1);
  EXPECT_EQ(MissileList.size(), 5u);
}

TEST_F(VirneKindsTest, BulletSpinsAndBurstsAtTheWall) {
  const float at[3] = {500.0f, 0.0f, 0.0f};
  // The bullet flies along +x at 15 per update from x = 500.
  MissileCreateTable[CHARA_VIRNE](100, at, 0.0f, kSerial1, 0, 1, 0);
  MissileList[0].angle = 3.0f;
  MissileUpdate();
  // The spin adds 0.25 per update and wraps past two pi, so 3.0 becomes 3.25 - 2pi.
  EXPECT_NEAR(MissileList[0].angle, 3.25f - kTwoPi, 1e-5f);
  EXPECT_EQ(MissileList[0].pos[0], 515.0f);
  // Effects are cleared here, so that the counts below see only the burst at the wall.
  EffectList.Clear();
  MissileUpdate();  // 530
  MissileUpdate();  // 545: still inside the margin of 10
  ASSERT_EQ(MissileList.size(), 1u);
  // At 545 the bullet is within the rim at 540 plus the margin of 10, but at 560 it is beyond it.
  MissileUpdate();  // 560: gone with its hit reaction
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(CountEffects(0, 1000), 1);
  EXPECT_EQ(SparkList.size(), 2u);
}

// The test runs once without a summon and once with a grown summon. The panel's age is read before
// each update, so every bolt is logged under the age that fired it.
TEST_F(VirneKindsTest, PanelFiresFourBoltsHomingOnlyWithTheSummon) {
  for (const bool summon : {false, true}) {
    SCOPED_TRACE(summon);
    ClearLists();
    if (summon) GrownSummon();
    const float at[3] = {0.0f, 0.0f, 0.0f};
    MissileCreateTable[CHARA_VIRNE](200, at, 0.0f, kSerial1, 0, 1, 0);
    std::vector<int> volleys;
    int activeFrom = -1;
    int updates = 0;
    while (!MissileList.empty() && updates < 200) {
      const int age = MissileList[0].age;
      // Bolts are compared by position in the list; clearing BeamList after each update makes the
      // next pass see only new shots.
      const size_t bolts = BeamList.size();
      MissileUpdate();
      ++updates;
      // The pre-update age of the first update after which the panel is active is recorded.
      if (!MissileList.empty() && activeFrom < 0 && MissileList[0].active == 1) activeFrom = age;
      if (!MissileList.empty() && age >= 100) {
        EXPECT_EQ(MissileList[0].active, 0) << age;  // fading: no longer shot
      }
      for (size_t i = bolts; i < BeamList.size(); ++i) {
        // The afterimages that the bolts leave are skipped.
        if (BeamList[i].code != 100) continue;
        volleys.push_back(age);
        // The summon decides the homing strength: 0.001 with it and 0 without it. The spread
        // allowed doubles from 0.25 to 0.5.
        EXPECT_EQ(BeamList[i].param, summon ? 0.001f : 0.0f);
        EXPECT_LE(std::fabs(BeamList[i].moveAngle), summon ? 0.5f : 0.25f);
      }
      BeamList.clear();
    }
    EXPECT_EQ(volleys, (std::vector<int>{15, 20, 25, 30}));
    EXPECT_EQ(activeFrom, 9);      // the tenth update
    EXPECT_EQ(updates, 110);       // fades from age 100 and is gone at 109
    EXPECT_EQ(CountEffects(0, 1352), 4);  // a flash with each bolt
  }
}

// The victim is straight ahead along +y. After 32 updates the missile has braked from 8 to a
// standstill, and it keeps its heading until age 50.
TEST_F(VirneKindsTest, HomingMissileBrakesThenHomesAndKeepsItsEntryRule) {
  Victim().pos[0] = 0.0f;
  Victim().pos[1] = 300.0f;
  const float at[3] = {0.0f, 0.0f, 0.0f};
  MissileCreateTable[CHARA_VIRNE](300, at, 0.0f, kSerial1, 0, 1, 0);
  for (int i = 0; i < 32; ++i) MissileUpdate();
  EXPECT_EQ(MissileList[0].speed, 0.0f);
  for (int i = 32; i < 50; ++i) MissileUpdate();
  EXPECT_EQ(MissileList[0].moveAngle, 0.0f);
  MissileUpdate();  // age 50: speed 0.1, turns by at most 0.1 x 0.0025
  EXPECT_NEAR(MissileList[0].moveAngle, 0.1f * 0.0025f, 1e-7f);

  // Launched from outside toward the centre: kept while outside before age 300.
  MissileList.clear();
  const float outside[3] = {700.0f, 0.0f, 0.0f};
  // The missile is launched from x = 700, beyond the rim, pointing at the centre.
  MissileCreateTable[CHARA_VIRNE](300, outside, kPi, kSerial1, 0, 1, 0);
  for (int i = 0; i < 60; ++i) MissileUpdate();
  ASSERT_EQ(MissileList.size(), 1u);
  // It has not yet been inside, so it stays unflagged and survives while outside.
  EXPECT_EQ(MissileList[0].flag, 0);
  // Once inside after age 100 it is flagged, and leaving then ends it.
  MissileList[0].pos[0] = 0.0f;
  // The flag is set only when the update sees an age above 100 while the missile is inside. An age
  // of 100 is not enough, as the next case shows.
  MissileList[0].age = 101;
  MissileUpdate();
  EXPECT_EQ(MissileList[0].flag, 1);
  MissileList[0].pos[0] = 600.0f;
  EffectList.Clear();
  // A flagged missile that is outside ends in the same update and leaves one effect of code 610.
  MissileUpdate();
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(CountEffects(0, 610), 1);
  // Inside at age 100 it is not flagged yet.
  MissileCreateTable[CHARA_VIRNE](300, at, 0.0f, kSerial1, 100, 1, 0);
  MissileUpdate();
  EXPECT_EQ(MissileList[0].flag, 0);
  // One that never enters is kept outside to age 299 and ends at 300.
  ClearLists();
  // Created at age 299 outside and facing out, it survives the update that sees 299 and ends on
  // the update that sees 300.
  MissileCreateTable[CHARA_VIRNE](300, outside, 0.0f, kSerial1, 299, 1, 0);
  MissileUpdate();
  ASSERT_EQ(MissileList.size(), 1u);
  MissileUpdate();
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(CountEffects(0, 610), 1);
}

TEST_F(VirneKindsTest, MineMissileReboundsFromTheWallWithoutWaitingAgain) {
  const float at[3] = {530.0f, 0.0f, 0.0f};
  // The mine starts 10 inside the rim at 540.
  MissileCreateTable[CHARA_VIRNE](400, at, 0.0f, kSerial1, 0, 1, 0);
  for (int i = 0; i < 10; ++i) MissileUpdate();
  ASSERT_EQ(MissileList[0].counter, 10);
  EXPECT_EQ(MissileList[0].active, 1);  // shootable once it has appeared
  // Its age is reset to 1 on the tenth update, when appearing is over, and one effect of code 150
  // marks that moment.
  EXPECT_EQ(MissileList[0].age, 1);  // reset when it had appeared
  EXPECT_EQ(CountEffects(CHARA_VIRNE, 150), 1);
  while (MissileList[0].age <= 31) MissileUpdate();
  // Moving right along x at about 10: out of the arena and back on the rim.
  int guard = 0;
  // Each update must keep it within the rim. The loop stops once the bounce has raised the age to
  // 1000 or more, with a cap of 10 updates.
  while (MissileList[0].age < 1000 && guard++ < 10) {
    MissileUpdate();
    // Put back on the rim the frame it passes radius 540.
    EXPECT_LE(std::hypot(MissileList[0].pos[0], MissileList[0].pos[1]), kArenaRadius + 1e-3f);
  }
  ASSERT_GE(MissileList[0].age, 1000);
  EXPECT_NEAR(std::hypot(MissileList[0].pos[0], MissileList[0].pos[1]), kArenaRadius, 1e-3f);
  // The heading is mirrored: at x around +540 moving +x, the cosine flips to nearly -1.
  EXPECT_LT(GameCos(MissileList[0].moveAngle), -0.99f);  // mirrored back inward, with up to 0.1 of jitter
  EXPECT_EQ(CountEffects(0, 1300), 1);
}

TEST_F(VirneKindsTest, OrbClosesToFiftyWhileSpIsHeldInNeutral) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  // The orb's speed is its distance from the attacker: 100 after appearing, 50 while SP is held,
  // and the hypot check ties them together.
  MissileCreateTable[CHARA_VIRNE](500, at, 0.0f, kSerial1, 0, 1, 0);
  for (int i = 0; i < 10; ++i) MissileUpdate();
  EXPECT_EQ(MissileList[0].counter, 10);
  EXPECT_EQ(MissileList[0].active, 1);  // shootable once it has appeared
  EXPECT_EQ(MissileList[0].speed, 100.0f);
  Attacker().buttons.sp = BUTTON_STATE_HELD;
  for (int i = 0; i < 8; ++i) MissileUpdate();
  EXPECT_EQ(MissileList[0].speed, 50.0f);
  // Holding SP sets the counter to 20 and makes one effect of code 300. Releasing it brings back
  // the counter 10 and the distance 100 within 12 updates.
  EXPECT_EQ(MissileList[0].counter, 20);
  EXPECT_EQ(CountEffects(CHARA_VIRNE, 300), 1);
  EXPECT_NEAR(std::hypot(MissileList[0].pos[0] - Attacker().pos[0], MissileList[0].pos[1] - Attacker().pos[1]), 50.0f,
              1e-3f);
  Attacker().buttons.sp = BUTTON_STATE_UP;
  for (int i = 0; i < 12; ++i) MissileUpdate();
  EXPECT_EQ(MissileList[0].speed, 100.0f);
  EXPECT_EQ(MissileList[0].counter, 10);
}

TEST_F(VirneKindsTest, MineExplodesOnHitAndVanishesShotDownTheOrbTheReverse) {
  // For each case one handler is called directly, and each call is expected to return false. Only
  // the mine hit and the orb destroy make one blast of code 600, plus five effects each of codes
  // 2100 and 500.
  struct Case {
    int code;
    bool hit;  // on-hit, else on-destroy
    int blasts;
  } cases[] = {{400, true, 1}, {400, false, 0}, {500, true, 0}, {500, false, 1}, {300, true, 0}};
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (const Case& c : cases) {
    ClearLists();
    MissileCreateTable[CHARA_VIRNE](c.code, at, 0.0f, kSerial1, 0, 1, 0);
    EXPECT_FALSE(c.hit ? MissileOnHitTable[CHARA_VIRNE](MissileList[0]) : MissileOnDestroyTable[CHARA_VIRNE](MissileList[0]));
    EXPECT_EQ(CountEffects(0, 600), c.blasts) << c.code << c.hit;
    EXPECT_EQ(CountEffects(0, 2100), 5 * c.blasts) << c.code;
    EXPECT_EQ(CountEffects(0, 500), 5 * c.blasts) << c.code;
  }
  // The five smaller bursts go off one after another.
  ClearLists();
  MissileCreateTable[CHARA_VIRNE](400, at, 0.0f, kSerial1, 0, 1, 0);
  MissileOnHitTable[CHARA_VIRNE](MissileList[0]);
  std::vector<int> delays;
  // The ages of the five code-500 effects start at -10 and step by -3, so each one reaches a given
  // age three updates after the one before it.
  for (const EffectData& e : EffectList) {
    if (e.code == 500) delays.push_back(e.age);
  }
  EXPECT_EQ(delays, (std::vector<int>{-10, -13, -16, -19, -22}));
}

// ---------------------------------------------------------------- effects

TEST_F(VirneKindsTest, EffectLifetimesWithoutTheSummon) {
  // Each code is created with owner key 999 and updated until no matching effect is left with the
  // age it should have after n + 1 updates. The update that erases it is reported as erasedAt,
  // capped at 400.
  struct Case {
    int code;
    int erasedAt;  // age of the update that erases it
  } cases[] = {{100, 1}, {150, 1}, {200, 20}, {250, 25}, {260, 25}, {300, 10}, {350, 150}, {360, 39},
               {370, 34}, {400, 20}, {500, 3}, {600, 2}, {610, 34}, {611, 20}, {700, 51}};
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (const Case& c : cases) {
    ClearLists();
    EffectData* e = EffectCreateTable[CHARA_VIRNE](c.code, 1, at, 0.0f, 999, 0, 1);
    ASSERT_NE(e, nullptr) << c.code;
    // Code 300 is given full alpha here before it is updated.
    if (c.code == 300) e->alpha = 1.0f;
    int age = 0;
    for (int n = 0; n < 400; ++n) {
      bool alive = false;
      EffectUpdate();
      for (const EffectData& r : EffectList) alive = alive || (r.kind == CHARA_VIRNE && r.code == c.code && r.ownerKey == 999 && r.age == n + 1);
      if (!alive) {
        age = n + 1;
        break;
      }
    }
    EXPECT_EQ(age, c.erasedAt) << c.code;
  }
  // Code 120 is not an effect code, so the create returns nullptr.
  EXPECT_EQ(EffectCreateTable[CHARA_VIRNE](120, 0, at, 0.0f, 0, 0, 1), nullptr);
}

TEST_F(VirneKindsTest, GunfirePaysEachGuardUpdateAndFiresFromItsFifth) {
  const int s = GrownSummon();
  // State 20 is the guard state, which holding SP produces in the summon test.
  A(s).state = 20;  // standing guard
  EffectList.Clear();
  const float at[3] = {0.0f, 0.0f, 0.0f};
  EffectCreateTable[CHARA_VIRNE](300, 1, at, 0.0f, kSerial1, 0, 1);
  std::vector<int> flashAges, damages;
  for (int n = 1; n <= 12; ++n) {
    FlashList.clear();
    EffectUpdate();
    // Every update costs 0.02 of energyA, whether or not a flash is made. After 12 updates the
    // gauge is at 0.76.
    EXPECT_NEAR(Attacker().energyA, 1.0f - 0.02f * static_cast<float>(n), 1e-4f) << n;
    for (const FlashHit& f : FlashList) {
      flashAges.push_back(n);
      damages.push_back(f.damage);
    }
  }
  EXPECT_EQ(flashAges, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));
  // From the fifth update on, a flash is made each update, but only every fifth one (the 5th and
  // the 10th) carries the 30 damage; the others carry 0.
  EXPECT_EQ(damages, (std::vector<int>{30, 0, 0, 0, 0, 30, 0, 0}));
  // From ten combo hits every flash deals 100 and throws at 15.
  Attacker().comboHits = 10;
  FlashList.clear();
  EffectUpdate();
  ASSERT_EQ(FlashList.size(), 1u);
  EXPECT_EQ(FlashList[0].damage, 100);
  EXPECT_EQ(FlashList[0].knockback, 15.0f);
  // Out of energy: it stops firing and fades in ten updates.
  Attacker().energyA = 0.0f;
  int updates = 0;
  while (CountEffects(CHARA_VIRNE, 300) > 0 && updates < 20) {
    FlashList.clear();
    EffectUpdate();
    ++updates;
    EXPECT_TRUE(FlashList.empty());
  }
  EXPECT_EQ(updates, 10);
}

TEST_F(VirneKindsTest, SummonConeHidesWhileTheSummonGuardsOrStrikes) {
  const int s = GrownSummon();
  ASSERT_EQ(CountEffects(CHARA_VIRNE, 100), 1);
  // Its param2 is recomputed each update: 1 in the follow state 10 and 0 in states 20 and 30, and
  // it returns to 1 when the state goes back to 10.
  for (const int state : {10, 20, 30, 10}) {
    A(s).state = state;
    EffectUpdate();
    for (const EffectData& e : EffectList) {
      if (e.kind == CHARA_VIRNE && e.code == 100) {
        EXPECT_EQ(e.param2, state == 10 ? 1.0f : 0.0f) << state;
      }
    }
  }
}

TEST_F(VirneKindsTest, SparkAlphaByteKeepsItsLowBits) {
  QuadRecorder& elect = *new QuadRecorder;
  // The recorder is pushed into all four texture slots of the VIRNE_SET_ELECT set of table 0, so
  // the draw lands on it whichever slot it picks. The slots are cleared again at the end.
  for (int i = 0; i < 4; ++i) ModelTable[0][VIRNE_SET_ELECT].textures.push_back(&elect);
  const float at[3] = {0.0f, 0.0f, 0.0f};
  EffectData* e = EffectCreateTable[CHARA_VIRNE](400, 0, at, 0.0f, kSerial1, 0, 1);
  // Each pair gives an alpha and the top colour byte the draw must write for it; the byte is
  // checked directly, not derived here.
  for (const auto& [alpha, byte] : {std::make_pair(0.8f, 255u), std::make_pair(0.6f, 100u), std::make_pair(0.5f, 254u)}) {
    elect.quads.clear();
    e->alpha = alpha;
    EffectDrawTable[CHARA_VIRNE](*e, 1);
    ASSERT_EQ(elect.quads.size(), 1u);
    EXPECT_EQ(elect.quads[0].colour >> 24, byte) << alpha;
  }
  ModelTable[0][VIRNE_SET_ELECT].textures.clear();
  elect.Release();
}

// ---------------------------------------------------------------- actors

struct ActorRow {
  // One expected row of the actor table: variant, hit points (also the maximum), hit radius, and
  // the x and y scale at creation.
  int variant;
  int hp;
  float radius, scaleX, scaleY;
};

// Every actor starts in state 0, uncollidable, unmirrored, unshaded and owned by kSerial1, with
// type and behaviour both equal to its variant.
TEST_F(VirneKindsTest, ActorTableAndUnknownVariants) {
  const ActorRow rows[] = {{100, 1000, 30, 0, 3}, {200, 200, 30, 0, 3}, {300, 999, 0, 0, 0}, {400, 1000, 0, 1, 1}};
  for (const ActorRow& r : rows) {
    const int i = Actor(r.variant);
    ASSERT_EQ(i, static_cast<int>(EnemyList.size()) - 1);
    const EnemyData& e = A(i);
    EXPECT_EQ(e.kind, CHARA_VIRNE);
    EXPECT_EQ(e.type, r.variant);
    EXPECT_EQ(e.behaviour, r.variant);
    EXPECT_EQ(e.hp, r.hp);
    EXPECT_EQ(e.hpMax, r.hp);
    EXPECT_EQ(e.hitShape.radius, r.radius);
    EXPECT_EQ(e.scale[0], r.scaleX);
    EXPECT_EQ(e.scale[1], r.scaleY);
    EXPECT_EQ(e.shade, 0.0f);
    EXPECT_EQ(e.collidable, 0);
    EXPECT_EQ(e.mirror, 0);
    EXPECT_EQ(e.state, 0);
    EXPECT_EQ(e.ownerSerial, kSerial1);
  }
  // Each create draws its own serial, so two actors made in a row differ.
  EXPECT_NE(A(0).serial, A(1).serial);  // each create draws its own serial
  // Variant 500 is refused and the list keeps the four actors created.
  EXPECT_EQ(Actor(500), -1);
  EXPECT_EQ(EnemyList.size(), 4u);
}

TEST_F(VirneKindsTest, SummonGrowsInFollowsAndStandsGuardInFront) {
  const int s = Actor(VIRNE_ACTOR_SUMMON);
  // The summon's speed is its distance from her, so setting 100 before it grows decides where it
  // follows: 100 along +x, for heading 0.
  A(s).speed = 100.0f;
  for (int n = 1; n <= 10; ++n) {
    EnemyUpdate();
    // It stays in state 0 for the first nine updates and switches to state 10, collidable and with
    // its cone, on the tenth.
    EXPECT_EQ(A(s).state, n < 10 ? 0 : 10) << n;
  }
  EXPECT_EQ(A(s).collidable, 1);
  EXPECT_EQ(A(s).scale[1], 1.0f);
  EXPECT_EQ(CountEffects(CHARA_VIRNE, 100), 1);
  EXPECT_NEAR(A(s).pos[0], Attacker().pos[0] + 100.0f, 1e-3f);  // heading 0: to her +x side
  // SP held in neutral: the guard, closing to 50 in front of her toward the opponent.
  Victim().pos[0] = -200.0f;
  Victim().pos[1] = 300.0f;
  Attacker().buttons.sp = BUTTON_STATE_HELD;
  // Holding SP in neutral moves it to state 20 at once, together with one effect of code 300.
  EnemyUpdate();
  EXPECT_EQ(A(s).state, 20);
  EXPECT_EQ(CountEffects(CHARA_VIRNE, 300), 1);
  for (int n = 0; n < 20; ++n) EnemyUpdate();
  // Over the next 20 updates its distance closes to 50, ending at her x and 50 along +y.
  EXPECT_EQ(A(s).speed, 50.0f);
  EXPECT_NEAR(A(s).pos[0], Attacker().pos[0], 1e-3f);
  EXPECT_NEAR(A(s).pos[1], Attacker().pos[1] + 50.0f, 1e-3f);
  // Any move sends it back out.
  Attacker().action = VIRNE_SMG;
  EnemyUpdate();
  EXPECT_EQ(A(s).state, 10);
  for (int n = 0; n < 10; ++n) EnemyUpdate();
  EXPECT_EQ(A(s).speed, 100.0f);
}

TEST_F(VirneKindsTest, CommandStrikeDealsDamageOnEveryFifthAgeAndEndsAfter100) {
  const int s = GrownSummon();
  A(s).state = 30;
  A(s).stateFrame = 0;
  std::vector<int> frames;
  int lastDamage = -1;
  float lastKnock = -1.0f;
  // Each flash is logged under the summon's stateFrame before the update. Flashes come every frame
  // from stateFrame 10 to 50, which gives 41 flashes, all of code 200.
  for (int n = 0; n <= 101; ++n) {
    const int t = A(s).stateFrame;
    const int age = A(s).age;
    FlashList.clear();
    EnemyUpdate();
    for (const FlashHit& f : FlashList) {
      EXPECT_EQ(f.code, 200);
      frames.push_back(t);
      // Damage is nonzero only when the summon's age is a multiple of 5, so the frames in between
      // carry damage 0.
      EXPECT_EQ(f.damage == 0, age % 5 != 0) << t;
      if (t == 50) {
        lastDamage = f.damage;
        lastKnock = f.knockback;
      }
    }
  }
  ASSERT_EQ(frames.size(), 41u);
  EXPECT_EQ(frames.front(), 10);
  EXPECT_EQ(frames.back(), 50);
  EXPECT_EQ(lastKnock, 30.0f);
  // The age at stateFrame 50 depends on how long GrownSummon ran, so the damage there is either
  // 150 or 0.
  EXPECT_TRUE(lastDamage == 150 || lastDamage == 0);
  // When the strike is over the summon is back in state 10, and one effect of code 350 is left.
  EXPECT_EQ(A(s).state, 10);
  EXPECT_EQ(CountEffects(CHARA_VIRNE, 350), 1);
}

TEST_F(VirneKindsTest, MineFiresInItsConeFromAge33AndAtAge1002AfterABounce) {
  const int m = Actor(VIRNE_ACTOR_MINE);
  A(m).pos[0] = 0.0f;
  // Heading kPi moves the mine along -x, while angle 0 aims its cone along +x.
  A(m).heading = kPi;
  A(m).angle = 0.0f;  // its cone points at the victim on the right
  const int id = A(m).id;
  // After ten updates the mine is in state 10, its age is reset to 1 and it moves at 10.
  for (int n = 0; n < 10; ++n) EnemyUpdate();
  ASSERT_EQ(A(m).state, 10);
  EXPECT_EQ(A(m).age, 1);
  EXPECT_EQ(A(m).speed, 10.0f);
  int firstShot = -1;
  while (firstShot < 0 && A(m).age < 40) {
    const int age = A(m).age;
    EnemyUpdate();
    // The first missile is recorded under the age the mine had before the update that fired it.
    if (!MissileList.empty()) firstShot = age;
  }
  EXPECT_EQ(firstShot, 33);
  ASSERT_FALSE(MissileList.empty());
  EXPECT_EQ(MissileList[0].ownerKey, id);  // the mine's id, not VIRNE's serial

  // Put it just inside the wall, moving out, with the victim in its cone: the
  // bounce sets age 1000, and the cone test first passes at age 1002.
  MissileList.clear();
  // At x = -535 and speed 10 outward, the next update crosses the rim. Spin 0 keeps the cone fixed
  // along +x, toward the victim at x = -300.
  A(m).pos[0] = -535.0f;
  A(m).heading = kPi;
  A(m).speed = 10.0f;
  A(m).angle = 0.0f;
  A(m).spin = 0.0f;
  Victim().pos[0] = -300.0f;
  Victim().pos[1] = 0.0f;
  // The age is set to 31 so that the next update is the bounce.
  A(m).age = 31;
  std::vector<int> shots;
  for (int n = 0; n < 5; ++n) {  // the ages 31 (the bounce), 1001, 1002, 1003, 1004
    EnemyUpdate();
    if (n == 0) {
      EXPECT_EQ(A(m).age, 1001);
      EXPECT_NEAR(std::hypot(A(m).pos[0], A(m).pos[1]), kArenaRadius, 1e-3f);  // back on the rim
      EXPECT_EQ(CountEffects(0, 1351), 1);
      EXPECT_EQ(CountEffects(0, 1350), 1);
    }
    if (!MissileList.empty()) {
      // A shot is recorded under its pre-update age, which is the current age minus 1.
      shots.push_back(A(m).age - 1);
      MissileList.clear();
    }
  }
  EXPECT_EQ(shots, (std::vector<int>{1002}));
}

TEST_F(VirneKindsTest, RollerHomesOnlyWhileTheSummonExists) {
  for (const bool summon : {false, true}) {
    SCOPED_TRACE(summon);
    ClearLists();
    if (summon) GrownSummon();
    // The victim starts along +x at (200, 0) and the roller at the origin. After 32 updates the
    // roller is in state 200 with a launch heading.
    Victim().pos[0] = 200.0f;
    Victim().pos[1] = 0.0f;
    const int r = Actor(VIRNE_ACTOR_ROLLER);
    A(r).pos[0] = 0.0f;
    A(r).pos[1] = 0.0f;
    for (int n = 0; n < 32; ++n) EnemyUpdate();  // grown in and waited: now rolling
    ASSERT_EQ(A(r).state, 200);
    const float launch = A(r).heading;
    // Moving the victim up to y = 300 gives the roller a reason to turn if it homes.
    Victim().pos[1] = 300.0f;  // the victim moves up
    int strikes = 0;
    for (int n = 0; n < 20; ++n) {
      FlashList.clear();
      EnemyUpdate();
      strikes += static_cast<int>(FlashList.size());
    }
    // Twenty updates with a strike every fourth frame give five flashes.
    EXPECT_EQ(strikes, 5);  // every fourth frame
    if (summon) {
      // With the summon the heading rises toward the victim above; without it the heading stays
      // exactly as launched.
      EXPECT_GT(A(r).heading, launch);
    } else {
      EXPECT_EQ(A(r).heading, launch);
    }
  }
}

TEST_F(VirneKindsTest, HyperFigureRisesGrowsAndBurstsAtItsEightiethUpdate) {
  const int f = Actor(VIRNE_ACTOR_FIGURE);
  int updates = 0;
  float lowest = 1e9f;
  // The updates are counted until the list is empty, with a cap of 100.
  while (!EnemyList.empty() && updates < 100) {
    EnemyUpdate();
    ++updates;
    // The lowest y is tracked only while the figure still exists, and it must reach about 200
    // below her.
    if (!EnemyList.empty()) lowest = std::min(lowest, A(f).pos[1]);
  }
  EXPECT_EQ(updates, 80);
  // The burst at update 80 leaves one effect of code 700, ten of kind-0 code 2100 and ten of
  // kind-0 code 501.
  EXPECT_NEAR(lowest, Attacker().pos[1] - 200.0f, 1.0f);
  EXPECT_EQ(CountEffects(CHARA_VIRNE, 700), 1);
  EXPECT_EQ(CountEffects(0, 2100), 10);
  EXPECT_EQ(CountEffects(0, 501), 10);
}

TEST_F(VirneKindsTest, ShotDownSummonBurstsAndIsErased) {
  const int s = GrownSummon();
  // The beam's 60 damage exceeds the summon's remaining 10 hit points.
  A(s).hp = 10;
  BeamShot beam{};
  // The beam is of another kind, from side 2 with owner kSerial2, so the enemy pass treats the
  // summon as its target.
  beam.kind = CHARA_ROSK;
  BeamShotInit(beam, 999, A(s).pos, 0.0f, kSerial2, 0, 2);
  beam.shape = HitShape{0.0f, 0.0f, 10.0f, 0.0f};
  beam.damage = 60;
  BeamAppend(beam);
  // Effects are cleared here, so that only the summon's burst is counted: one of code 600 and five
  // of code 2100.
  EffectList.Clear();
  HitBeamsEnemies();
  // VirneFindKind100 finds nothing for side 1 after the hit, so the summon has been erased.
  EXPECT_EQ(VirneFindKind100(1), -1);
  EXPECT_EQ(CountEffects(0, 600), 1);
  EXPECT_EQ(CountEffects(0, 2100), 5);
}

}  // namespace
