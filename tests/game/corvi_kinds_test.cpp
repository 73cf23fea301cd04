// CORVI's kinds: the create tables of her beams, lasers, strikes, missiles and
// effects; her wide lasers' strikes by age; the orb's burst; the leaf's curve;
// a bit's fly-out, hover formation and knock-out burst; the petals that orbit
// a bit (and end once it is gone); and the glow cell of the heavy bolt.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/corvi_actor.h"
#include "game/battle/player.h"
#include "game/characters/corvi.h"
#include "game/effects/corvi_effect.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/shell/registry.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/weaponkind.h"
#include "support/kinds_fixture.h"

namespace {

class CorviKindsTest : public KindsTest {
 protected:
  CorviKindsTest() : KindsTest(CHARA_CORVI) {}
  static EnemyData& Bit(int i) {
    const int index = CorviEnemyCreate(kCorviFirstBit + i, kSerial1, 1, 0);
    EXPECT_GE(index, 0);
    return EnemyList[static_cast<size_t>(index)];
  }
};

const float kOrigin[3] = {0.0f, 0.0f, 0.0f};

TEST_F(CorviKindsTest, CreateTablesAcceptHerCodesOnly) {
  EnemyList.reserve(8);
  struct Case {
    char module;
    int code;
    bool made;
  };
  const Case cases[] = {
      {'B', 100, true},  {'B', 200, true},  {'B', 300, true},  {'B', 310, false}, {'B', 110, false},
      {'L', 100, true},  {'L', 150, true},  {'L', 200, true},  {'L', 110, false}, {'F', 100, true},
      {'F', 200, true},  {'F', 210, true},  {'F', 300, true},  {'F', 310, true},  {'F', 400, false},
      {'M', 200, true},  {'M', 300, true},  {'M', 100, false}, {'E', 100, true},  {'E', 210, true},
      {'E', 302, true},  {'E', 410, true},  {'E', 500, true},  {'E', 303, false}, {'E', 600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.module << c.code);
    ClearLists();
    bool made = false;
    switch (c.module) {
      case 'B': made = BeamCreateTable[CHARA_CORVI](c.code, kOrigin, 0.0f, kSerial1, 0, 1) >= 0; break;
      case 'L': made = LaserCreateTable[CHARA_CORVI](c.code, kOrigin, 0.0f, 7, 1, 0) >= 0; break;
      case 'F': made = FlashCreateTable[CHARA_CORVI](c.code, kOrigin, 0.0f, kSerial1, 0, 1) >= 0; break;
      case 'M': made = MissileCreateTable[CHARA_CORVI](c.code, kOrigin, 0.0f, 7, 0, 1, 0) >= 0; break;
      case 'E': made = EffectCreateTable[CHARA_CORVI](c.code, 0, kOrigin, 0.0f, kSerial1, 0, 1) != nullptr; break;
      default: break;
    }
    EXPECT_EQ(made, c.made);
    const size_t total = BeamList.size() + LaserList.size() + FlashList.size() + MissileList.size() + EffectList.size();
    EXPECT_EQ(total, c.made ? 1u : 0u);
  }
  // Table values that matter in play.
  ClearLists();
  ASSERT_EQ(BeamCreateTable[CHARA_CORVI](300, kOrigin, 0.0f, kSerial1, 0, 1), 0);
  EXPECT_EQ(BeamList[0].damage, 50);
  EXPECT_FLOAT_EQ(BeamList[0].scale, 2.0f);
  ASSERT_EQ(FlashCreateTable[CHARA_CORVI](300, kOrigin, 0.0f, kSerial1, 0, 1), 0);
  EXPECT_EQ(FlashList[0].damage, 120);
  EXPECT_FLOAT_EQ(FlashList[0].shape.halfHeight, 90.0f);
}

TEST_F(CorviKindsTest, WideLasersStrikeOnTheirAgesAndEnd) {
  struct Case {
    int code;
    std::vector<std::pair<int, int>> strikes;  // (age, flash code)
    int lastAge;                               // the last age it is kept
    float reach;                               // how far along it the strikes lie
  };
  std::vector<std::pair<int, int>> hyper;
  for (int age = 10; age <= 50; age += 2) hyper.push_back({age, age % 6 == 0 ? 300 : 310});
  const Case cases[] = {
      {100, {{1, 200}, {6, 200}, {11, 200}}, 29, 800.0f},
      {150, {{1, 210}, {6, 210}, {11, 210}, {16, 210}}, 49, 800.0f},
      {200, hyper, 79, 720.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ClearLists();
    ASSERT_GE(LaserCreateTable[CHARA_CORVI](c.code, kOrigin, 0.5f, 7, 1, 0), 0);
    std::vector<std::pair<int, int>> got;
    int kept = -1;
    for (int step = 0; step < 100 && !LaserList.empty(); ++step) {
      const int age = LaserList[0].age + 1;  // the pass ages the laser before its update
      FlashList.clear();
      LaserUpdate();
      if (!LaserList.empty()) kept = age;
      for (const FlashHit& f : FlashList) {
        got.push_back({age, f.code});
        EXPECT_NEAR(std::hypot(f.pos[0], f.pos[1]), c.reach, 1e-2f) << age;
      }
    }
    EXPECT_EQ(got, c.strikes);
    EXPECT_EQ(kept, c.lastAge);
  }
  // The hyper laser's strikes lie 720 along it; the others' 800.
  ClearLists();
  LaserCreateTable[CHARA_CORVI](100, kOrigin, 0.0f, 7, 1, 0);
  LaserUpdate();
  LaserUpdate();
  ASSERT_EQ(FlashList.size(), 1u);
  EXPECT_FLOAT_EQ(FlashList[0].pos[0], 800.0f);
}

TEST_F(CorviKindsTest, OrbSlowsBurstsAtAge50AndIsGoneEightUpdatesLater) {
  ASSERT_EQ(BeamCreateTable[CHARA_CORVI](300, kOrigin, 0.0f, kSerial1, 0, 1), 0);
  int updates = 0;
  while (!BeamList.empty() && BeamList[0].code == 300 && updates < 100) {
    BeamUpdate();
    ++updates;
  }
  ASSERT_FALSE(BeamList.empty());
  EXPECT_EQ(updates, 51);  // ages 0..50
  EXPECT_EQ(BeamList[0].code, 310);
  EXPECT_EQ(BeamList[0].active, 0);
  EXPECT_FLOAT_EQ(BeamList[0].speed, 2.0f);
  int burst = 0;
  while (!BeamList.empty() && burst < 20) {
    BeamUpdate();
    ++burst;
  }
  EXPECT_EQ(burst, 8);
}

TEST_F(CorviKindsTest, LeafCurvesByItsTurnWhileYoungAndShotsVanishQuietlyPast560) {
  ASSERT_EQ(MissileCreateTable[CHARA_CORVI](200, kOrigin, 0.0f, 7, 0, 1, 0), 0);
  MissileList[0].param2 = 0.025f;
  for (int i = 0; i < 10; ++i) MissileUpdate();
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_NEAR(MissileList[0].moveAngle, 0.25f, 1e-5f);
  EXPECT_NEAR(MissileList[0].speed, 13.0f, 1e-4f);
  // Past radius 560 the leaf and the insect are gone with the small flash only.
  for (const int code : {200, 300}) {
    ClearLists();
    const float edge[3] = {535.0f, 0.0f, 0.0f};
    ASSERT_EQ(MissileCreateTable[CHARA_CORVI](code, edge, 0.0f, 7, 0, 1, 0), 0);
    MissileUpdate();  // to about 549: inside the margin of 20
    ASSERT_EQ(MissileList.size(), 1u) << code;
    MissileUpdate();  // past 560
    EXPECT_TRUE(MissileList.empty()) << code;
    EXPECT_EQ(CountEffects(CHARA_NONE, 620), 1) << code;
    EXPECT_EQ(CountEffects(CHARA_NONE, 610), 0) << code;
  }
}

TEST_F(CorviKindsTest, BitFliesOutAlongItsRayThenHoversInFront) {
  EnemyList.reserve(8);
  EnemyData& bit = Bit(3);  // the middle bit: straight up, pi/2
  bit.pos[0] = Attacker().pos[0];
  bit.spin = 10.0f;
  for (int i = 0; i < 20; ++i) EnemyUpdate();
  EXPECT_NEAR(EnemyList[0].pos[0], Attacker().pos[0], 1e-3f);
  EXPECT_NEAR(EnemyList[0].pos[1] - Attacker().pos[1], 128.3f, 0.1f);
  EXPECT_NEAR(EnemyList[0].scale[0], 1.0f, 1e-4f);
  EXPECT_NEAR(EnemyList[0].scale[1], 1.0f, 1e-4f);
  for (int i = 0; i < 21; ++i) EnemyUpdate();
  EXPECT_EQ(EnemyList[0].state, 0);
  EnemyUpdate();  // frame 41: hovering from here
  EXPECT_EQ(EnemyList[0].state, 10);
  EXPECT_FLOAT_EQ(EnemyList[0].shade, 1.0f);
  // Hovering, it swarms to its place 100 in front of its owner (toward the opponent).
  for (int i = 0; i < 200; ++i) EnemyUpdate();
  const float dx = EnemyList[0].pos[0] - Attacker().pos[0];
  EXPECT_GT(dx, 0.0f);
  EXPECT_LT(std::fabs(EnemyList[0].pos[1] - Attacker().pos[1]), 150.0f);
}

TEST_F(CorviKindsTest, KnockOutOrderBurstsEachBitAfterItsDelay) {
  EnemyList.reserve(8);
  for (int i = 0; i < kCorviBitCount; ++i) Bit(i).state = 10;
  CorviCommandBits(CORVI_ORDER_KNOCK_OUT, kSerial1);
  std::vector<int> order;
  for (int f = 1; f <= 100 && !EnemyList.empty(); ++f) {
    const size_t before = EnemyList.size();
    EnemyUpdate();
    if (EnemyList.size() < before) order.push_back(f);
  }
  EXPECT_EQ(order, (std::vector<int>{41, 51, 61, 71, 81, 91}));
  EnemyUpdate();
  EXPECT_TRUE(EnemyList.empty());  // the first bit last, 100 frames after the order (frame 101)
  EXPECT_EQ(CountEffects(CHARA_NONE, 620), 7);
  EXPECT_EQ(CountEffects(CHARA_NONE, 2100), 21);
  EXPECT_EQ(CountEffects(CHARA_NONE, 500), 21);
}

TEST_F(CorviKindsTest, PetalsOrbitTheirBitAndEndOnceItIsGone) {
  EnemyList.reserve(8);
  EnemyData& bit = Bit(0);
  bit.pos[0] = 50.0f;
  bit.pos[1] = 60.0f;
  const int bitId = bit.id;
  EffectData* made = CorviEffectCreate(400, 0, bit.pos, 0.0f, bitId, 0, 1);
  ASSERT_NE(made, nullptr);
  EffectData e = *made;
  for (int age = 0; age < 8; ++age, ++e.age) ASSERT_TRUE(CorviEffectUpdate(e));
  EXPECT_FLOAT_EQ(e.param, 32.0f);  // the orbit opened by 4 per update
  EXPECT_NEAR(e.aux, 0.8f, 1e-5f);
  EXPECT_NEAR(e.position[0], 50.0f + 32.0f * std::cos(0.8f), 1e-3f);
  EXPECT_NEAR(e.position[1], 60.0f + 32.0f * std::sin(0.8f), 1e-3f);
  int age = e.age;
  while (CorviEffectUpdate(e) && age < 200) e.age = ++age;
  EXPECT_EQ(age, 50);  // a 400 is erased at age 50 (a 410 at 70)
  // Its bit gone, a petal ends at once instead of hanging where it was.
  EffectData orphan = *made;
  EnemyList.clear();
  EXPECT_FALSE(CorviEffectUpdate(orphan));
}

TEST_F(CorviKindsTest, HeavyBoltGlowTakesTheSphereCellOfItsColour) {
  // Colour 13: row 1, column 3 of the ten-cell band: left 250 + 100 + 50 = 400, top 100.
  const kiva::RectI cell = SphereGlowCell(13);
  EXPECT_EQ(cell.left, 400);
  EXPECT_EQ(cell.top, 100);
  EXPECT_EQ(cell.right, 499);
  EXPECT_EQ(cell.bottom, 199);
}

}  // namespace
