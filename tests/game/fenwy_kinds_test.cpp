// FENWY's actor kinds, weapon kinds and effect set, driven frame by frame
// without a window through the registry's real slots: what each create makes,
// the wisps' volleys, the triangle's hold on the dash, the cubes' flight, the
// impact field's time, the ring laser's life, the drifting orb's burst, the
// explosions' strikes, and the field drawn only between three living wisps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/fenwy_actor.h"
#include "game/battle/battle.h"
#include "game/battle/collision.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/effects/fenwy_effect.h"
#include "game/shell/gamemath.h"
#include "game/shell/tables.h"
#include "game/weapons/beam.h"
#include "game/weapons/fenwy_beam.h"
#include "game/weapons/fenwy_laser.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "support/kinds_fixture.h"

namespace {

class FenwyKindsTest : public KindsTest {
 protected:
  FenwyKindsTest() : KindsTest(CHARA_FENWY) {}
  // Create always gives kSerial1 as the owner and 1, 0 as the last two arguments, and returns the
  // root's index or -1 for an unknown variant; after ClearLists the root always lands at index 0.
  static int Create(int variant) { return FenwyEnemyCreate(variant, kSerial1, 1, 0); }
  // No bounds check: callers must pass an index below EnemyList.size(), so every use follows a
  // size assertion or a fresh Create.
  static EnemyData& At(int index) { return EnemyList[static_cast<size_t>(index)]; }
  // The actor module's frame: every update, the posing, the counters.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      EnemyUpdate();
      ++GameFrame;
    }
  }
  // Tallies the shots of any BeamShot list whose code matches; used on BeamList to count orbs of
  // one kind.
  static int Count(const std::vector<BeamShot>& list, int code) {
    int n = 0;
    for (const BeamShot& b : list) n += b.code == code ? 1 : 0;
    return n;
  }
  // The same tally over the global FlashList, used to see whether a burst or strike happened and
  // which one.
  static int CountFlashes(int code) {
    int n = 0;
    for (const FlashHit& f : FlashList) n += f.code == code ? 1 : 0;
    return n;
  }
};

// ---------------------------------------------------------------- actor creates

TEST_F(FenwyKindsTest, CreateMakesEachVariantsRecordsLinkedInPushOrder) {
  // types and behaviours list every record in EnemyList order; hp, collidable, bodyMode and
  // noDamage are checked on the root only. Variant 120, for one, makes a single type 100 record
  // driven by behaviour 120.
  struct Case {
    int variant;
    std::vector<int> types;
    std::vector<int> behaviours;
    int hp;            // the root's
    uint8_t collidable, bodyMode, noDamage;
  } cases[] = {
      {100, {100}, {100}, 100, 0, 0, 0},
      {110, {110}, {110}, 100, 0, 0, 0},
      {120, {100}, {120}, 100, 0, 0, 0},
      {150, {150, 160, 161, 162}, {150, 160, 160, 160}, 100, 0, 0, 0},
      {200, {200, 210, 220}, {200, 210, 220}, 500, 1, 0, 0},
      {301, {301}, {301}, 100, 0, 1, 0},
      {351, {351}, {351}, 100, 0, 0, 1},
      {400, {400}, {400}, 200, 1, 1, 0},
      {500, {500, 510, 520, 530}, {500, 510, 520, 530}, 999, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    // Clearing per case keeps each root at index 0 and stops records of the previous variant from
    // being counted.
    ClearLists();
    const int root = Create(c.variant);
    ASSERT_EQ(root, 0);
    ASSERT_EQ(EnemyList.size(), c.types.size());
    const EnemyData& r = At(0);
    EXPECT_EQ(r.hp, c.hp);
    EXPECT_EQ(r.collidable, c.collidable);
    EXPECT_EQ(r.bodyMode, c.bodyMode);
    EXPECT_EQ(r.noDamage, c.noDamage);
    for (size_t i = 0; i < c.types.size(); ++i) {
      const EnemyData& e = EnemyList[i];
      EXPECT_EQ(e.kind, CHARA_FENWY);
      // Every part of a variant shares the root's serial and kSerial1 as owner, and all start in
      // state 0.
      EXPECT_EQ(e.serial, r.serial);
      EXPECT_EQ(e.ownerSerial, kSerial1);
      EXPECT_EQ(e.type, c.types[i]) << i;
      EXPECT_EQ(e.behaviour, c.behaviours[i]) << i;
      EXPECT_EQ(e.state, 0);
    }
    // Variants 150 and 500 hang their three extra records directly on the root, childIds[0..2]
    // matching the push order.
    if (c.variant == 150 || c.variant == 500) {
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(r.childIds[i - 1], At(i).id);
        EXPECT_EQ(At(i).parentId, r.id);
      }
    }
    // Variant 200 chains instead: the gun's parent is the arm, and the gun carries its own attach
    // and local x offsets.
    if (c.variant == 200) {  // body <- arm <- gun
      EXPECT_EQ(r.childIds[0], At(1).id);
      EXPECT_EQ(At(1).parentId, r.id);
      EXPECT_EQ(At(1).childIds[0], At(2).id);
      EXPECT_EQ(At(2).parentId, At(1).id);
      EXPECT_EQ(At(2).attachOffset[0], -20.0f);
      EXPECT_EQ(At(2).localOffset[0], 5.0f);
    }
  }
  ClearLists();
  // Unknown variants return -1 and push no record at all.
  for (int bad : {101, 152, 210, 399}) EXPECT_EQ(Create(bad), -1) << bad;
  EXPECT_TRUE(EnemyList.empty());
}

// ---------------------------------------------------------------- wisps

TEST_F(FenwyKindsTest, HoveringWispFiresThreeOrbsAtTheStartOfEachCycleAndLeavesAt599) {
  const int i = Create(100);
  At(i).pos[0] = -200.0f;
  At(i).pos[1] = 100.0f;
  At(i).speed = 5.0f;
  At(i).spin = 0.01f;
  // The stateFrame is sampled before the update, so each entry is the frame the firing update saw.
  std::vector<int> fired;  // the stateFrame of every new orb
  int grownAt = -1;
  for (int f = 0; f < 700 && !EnemyList.empty(); ++f) {
    const size_t before = BeamList.size();
    // state and stateFrame are read before Frames so a transition is tied to the frame that caused
    // it.
    const int state = At(0).state, frame = At(0).stateFrame;
    Frames(1);
    if (EnemyList.empty()) break;
    // f is zero-based, so grownAt 10 means the growth into state 10 happened on the eleventh
    // update.
    if (state == 0 && At(0).state == 10) grownAt = f;
    if (BeamList.size() > before) fired.push_back(frame);
    // Leaving state 10 for 90 must come from the update that saw stateFrame 599; the loop stops
    // there, before the leave-out finishes.
    if (state == 10 && At(0).state == 90) {
      EXPECT_EQ(frame, 599);
      break;
    }
  }
  EXPECT_EQ(grownAt, 10);  // the eleventh update
  // Three orbs ten frames apart at the start of each 200-frame cycle, three cycles before 599:
  // nine orbs of code 100 in all.
  EXPECT_EQ(fired, (std::vector<int>{1, 11, 21, 201, 211, 221, 401, 411, 421}));
  EXPECT_EQ(Count(BeamList, 100), 9);
}

TEST_F(FenwyKindsTest, WispShotDownBurstsOnlyWhileFlyingAtTheOpponent) {
  for (int state : {10, 20}) {
    ClearLists();
    const int i = Create(100);
    At(i).state = state;
    // OnDestroy returns false in both states; only state 20 adds flash 150 and FENWY effect 200,
    // while state 10 shows only the common effect 600.
    EXPECT_FALSE(FenwyEnemyOnDestroy(At(i)));
    EXPECT_EQ(CountFlashes(150), state == 20 ? 1 : 0);
    EXPECT_EQ(CountEffects(CHARA_FENWY, 200), state == 20 ? 1 : 0);
    EXPECT_EQ(CountEffects(CHARA_NONE, 600), state == 20 ? 0 : 1);
  }
}

TEST_F(FenwyKindsTest, TriangleLaunchesItsWispsWhenOneIsLost) {
  const int root = Create(150);
  At(root).heading = 0.0f;
  At(root).speed = 10.0f;
  // Twenty frames let the triangle settle with all four records before a wisp is taken away.
  Frames(20);
  ASSERT_EQ(EnemyList.size(), 4u);
  const int lost = At(2).id;
  // Erasing the record directly stands for a wisp lost without any destroy handling.
  EnemyList.erase(EnemyList.begin() + 2);
  Frames(1);
  ASSERT_EQ(EnemyList.size(), 2u);  // the carrier ended
  for (const EnemyData& w : EnemyList) {
    EXPECT_NE(w.id, lost);
    EXPECT_EQ(w.type, 190);
    EXPECT_EQ(w.behaviour, 100);
    EXPECT_EQ(w.parentId, -1);
    EXPECT_EQ(w.state, 20);
    // 20 × 0.975 = 19.5: the launch speed of 20 is scaled once by the wisp's own first update in
    // the same frame.
    EXPECT_FLOAT_EQ(w.speed, 20.0f * 0.975f);  // launched at 20, then its own first update
  }
}

TEST_F(FenwyKindsTest, TriangleTakesTheDashFor200FramesFromAnOpponentInsideIt) {
  for (bool inside : {true, false}) {
    SCOPED_TRACE(inside);
    ClearLists();
    const int root = Create(150);
    At(root).heading = 0.0f;
    At(root).speed = 10.0f;
    Frames(20);
    ASSERT_EQ(EnemyList.size(), 4u);
    // The opponent is placed at the centroid of the three wisps, or 150 units above it for the
    // outside case.
    float middle[2] = {0.0f, 0.0f};
    for (int i = 1; i <= 3; ++i) {
      middle[0] += At(i).pos[0] / 3.0f;
      middle[1] += At(i).pos[1] / 3.0f;
    }
    Victim().pos[0] = middle[0];
    Victim().pos[1] = inside ? middle[1] : middle[1] + 150.0f;
    // The condition is cleared first, so a set flag and a timer of 200 can only come from this one
    // update.
    Victim().conditionOn[CONDITION_NO_DASH] = 0;
    Victim().conditionTimer[CONDITION_NO_DASH] = 0;
    Frames(1);
    EXPECT_EQ(Victim().conditionOn[CONDITION_NO_DASH], inside ? 1 : 0);
    EXPECT_EQ(Victim().conditionTimer[CONDITION_NO_DASH], inside ? 200 : 0);
  }
}

// ---------------------------------------------------------------- cubes and the field

TEST_F(FenwyKindsTest, CubesSpeedUpToFiveAndBurstAtTheEdge) {
  struct Case {
    int variant;
    // Counted after the 21-frame grow-in, from the speed of 0.1 checked below; variant 301, which
    // is in state 20, takes 159 updates against 81 for the others.
    int updatesToFive;  // after the grow-in
    int burstFlash;
  } cases[] = {{300, 81, 300}, {301, 159, 300}, {350, 81, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    ClearLists();
    const int i = Create(c.variant);
    At(i).heading = 0.0f;
    Frames(21);
    ASSERT_EQ(At(i).state, c.variant == 301 ? 20 : 10);
    EXPECT_FLOAT_EQ(At(i).speed, 0.1f);
    EXPECT_EQ(At(i).collidable, 1);
    int n = 0;
    while (At(i).speed < 5.0f && n < 400) {
      Frames(1);
      ++n;
    }
    EXPECT_EQ(n, c.updatesToFive);
    // The second loop shares n, so the 1000 cap covers acceleration and flight together; the cube
    // must burst and leave within it.
    while (!EnemyList.empty() && n < 1000) {
      Frames(1);
      ++n;
    }
    ASSERT_TRUE(EnemyList.empty());
    EXPECT_EQ(CountFlashes(c.burstFlash), 1);
    EXPECT_EQ(CountEffects(CHARA_FENWY, 300), 1);
  }
}

TEST_F(FenwyKindsTest, CubePlacedBeyondTheEdgeShrinksAwayWithoutMovingOrBursting) {
  const int i = Create(300);
  // At x 535 the cube starts outside the edge; it goes straight to state 90 with its angle
  // unchanged, then empties the list after 20 more updates with no flash 300.
  At(i).pos[0] = 535.0f;
  At(i).heading = 0.0f;
  Frames(21);
  EXPECT_EQ(At(i).state, 90);
  EXPECT_EQ(At(i).angle, 0.0f);
  Frames(20);
  EXPECT_TRUE(EnemyList.empty());
  EXPECT_EQ(CountFlashes(300), 0);
}

TEST_F(FenwyKindsTest, ImpactFieldLastsItsHitPointsThenFades) {
  const int i = Create(400);
  // Its hit points set how long the field stays active: 150 here.
  At(i).hp = 150;
  std::vector<int> firstFlash;
  int active = -1, ended = -1;
  for (int f = 0; f < 400 && !EnemyList.empty(); ++f) {
    Frames(1);
    if (EnemyList.empty()) {
      ended = f;
      break;
    }
    // The flash is recorded only once, on the update where the first flash 500 appears.
    if (CountFlashes(500) == 1 && firstFlash.empty()) firstFlash.push_back(f);
    if (active < 0 && At(0).state == 900) active = f;
    // The field's x follows its owner's on every update.
    EXPECT_EQ(At(0).pos[0], Attacker().pos[0]);  // on its owner
  }
  EXPECT_EQ(firstFlash, std::vector<int>{9});  // the tenth update: full size
  // Nine updates to full size plus 151 more until the update that sees stateFrame 151 switches to
  // state 900, then 51 further updates until it is gone.
  EXPECT_EQ(active, 9 + 151);                 // the update that sees stateFrame 151
  EXPECT_EQ(ended, active + 51);
}

// ---------------------------------------------------------------- the ring laser

TEST_F(FenwyKindsTest, RingFollowsItsActorAndClosesOver50FramesOnceItEnds) {
  const int i = Create(400);
  At(i).pos[0] = 50.0f;
  const int id = At(i).id;
  const float at[3] = {50.0f, 0.0f, 0.0f};
  // Code 100 is the only ring the test accepts; code 200 returns -1 and adds nothing.
  ASSERT_EQ(FenwyLaserCreate(100, at, 0.5235988f, id, 1, 0), 0);
  EXPECT_EQ(FenwyLaserCreate(200, at, 0.0f, id, 1, 0), -1);
  LaserShot& ring = LaserList[0];
  // Ages are set by hand because the test calls FenwyLaserUpdate itself rather than through a list
  // update.
  ring.age = 5;
  ASSERT_TRUE(FenwyLaserUpdate(ring));
  ASSERT_EQ(ring.segments.size(), 12u);
  EXPECT_FLOAT_EQ(ring.segments[0].shape.halfHeight, 0.5f);
  // A zero radius on the segments, as the test states, means the ring touches nothing.
  EXPECT_EQ(ring.segments[0].shape.radius, 0.0f);  // touches nothing
  // An ending actor jumps the ring's age to 1000, where its closing starts.
  At(i).state = 900;  // the field ends
  ring.age = 20;
  ASSERT_TRUE(FenwyLaserUpdate(ring));
  EXPECT_EQ(ring.age, 1000);
  // An actor that is gone closes it too; the ring stays where it last was.
  EnemyList.clear();
  ring.age = 20;
  ASSERT_TRUE(FenwyLaserUpdate(ring));
  EXPECT_EQ(ring.age, 1000);
  EXPECT_FLOAT_EQ(ring.origin[0], 50.0f);
  // Halfway through the close (age 1025) the segments are back at half-height 0.5; at 1050 the
  // update returns false and the ring ends.
  ring.age = 1025;
  ASSERT_TRUE(FenwyLaserUpdate(ring));
  EXPECT_FLOAT_EQ(ring.segments[0].shape.halfHeight, 0.5f);
  ring.age = 1050;
  EXPECT_FALSE(FenwyLaserUpdate(ring));
}

// ---------------------------------------------------------------- beams

TEST_F(FenwyKindsTest, OrbSlowsShrinksAndBoltsCurveApart) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  const int orb = FenwyBeamCreate(100, at, 0.0f, kSerial1, 0, 1);
  ASSERT_EQ(orb, 0);
  BeamShot& o = BeamList[0];
  // The orb starts at scale 3 and reaches 1 after ten updates; after 40 more its speed has slowed
  // to between 3.7 and 4.
  EXPECT_FLOAT_EQ(o.scale, 3.0f);
  for (int k = 0; k < 10; ++k) FenwyBeamUpdate(o);
  EXPECT_NEAR(o.scale, 1.0f, 1e-5f);
  for (int k = 0; k < 40; ++k) FenwyBeamUpdate(o);
  EXPECT_LT(o.speed, 4.0f);
  EXPECT_GT(o.speed, 3.7f);
  ClearLists();
  FenwyBeamCreate(300, at, 0.0f, kSerial1, 0, 1);
  FenwyBeamCreate(350, at, 0.0f, kSerial1, 0, 1);
  for (int k = 0; k < 20; ++k) {
    // Both bolts get the same ages, so bolt 300 curves to a positive angle and 350 mirrors it, in
    // angle and in y.
    BeamList[0].age = BeamList[1].age = k;
    ASSERT_TRUE(FenwyBeamUpdate(BeamList[0]));
    ASSERT_TRUE(FenwyBeamUpdate(BeamList[1]));
  }
  EXPECT_FLOAT_EQ(BeamList[0].moveAngle, -BeamList[1].moveAngle);
  EXPECT_GT(BeamList[0].moveAngle, 0.0f);
  EXPECT_FLOAT_EQ(BeamList[0].pos[1], -BeamList[1].pos[1]);
  // 110 is no beam kind and returns -1.
  EXPECT_EQ(FenwyBeamCreate(110, at, 0.0f, kSerial1, 0, 1), -1);
}

// ---------------------------------------------------------------- missiles

// The core shot flies on outside the arena up to age 20; from age 21 it
// bursts once past radius 550, with the burst it shows when shot down.
TEST_F(FenwyKindsTest, CoreShotBurstsPastTheArenaOnlyAfterAge20) {
  struct Case {
    float x;
    int age;
    bool kept;
  };
  for (const Case& c : {Case{600.0f, 20, true}, Case{600.0f, 21, false}, Case{535.0f, 21, true},
                        Case{545.0f, 21, false}}) {
    ClearLists();
    const float at[3] = {c.x, 0.0f, 0.0f};
    ASSERT_GE(MissileCreateTable[CHARA_FENWY](100, at, 0.0f, kSerial1, c.age, 1, 0), 0);
    MissileUpdate();  // 11.7 further out
    EXPECT_EQ(MissileList.size(), c.kept ? 1u : 0u) << c.x << " " << c.age;
    EXPECT_EQ(CountEffects(CHARA_NONE, 610), c.kept ? 0 : 1) << c.x << " " << c.age;
  }
  ClearLists();
  const float centre[3] = {0.0f, 0.0f, 0.0f};
  ASSERT_GE(MissileCreateTable[CHARA_FENWY](100, centre, 0.0f, kSerial1, 0, 1, 0), 0);
  // Shot down at the centre it returns false and shows the same common effect 610 as an edge
  // burst.
  EXPECT_FALSE(MissileOnDestroyTable[CHARA_FENWY](MissileList[0]));
  EXPECT_EQ(CountEffects(CHARA_NONE, 610), 1);
}

// ---------------------------------------------------------------- effects

TEST_F(FenwyKindsTest, OrbBurstsIntoSixBoltsAtAge99AimedAtTheOpponent) {
  const float at[3] = {-200.0f, 0.0f, 0.0f};
  EffectData* e = FenwyEffectCreate(500, 2, at, 0.0f, kSerial1, 0, 1);
  ASSERT_NE(e, nullptr);
  e->angle = 0.0f;  // no turn: it drifts straight along its heading 0
  // param acts as the starting drift speed along heading 0.
  e->param = 12.5f;
  EffectData& orb = *e;
  for (int age = 0; age < 99; ++age) {
    orb.age = age;
    ASSERT_TRUE(FenwyEffectUpdate(orb));
  }
  EXPECT_TRUE(BeamList.empty());
  // The speed is scaled by 0.95 before each step, so x grows as a geometric sum: 12.5 × 0.95 × (1
  // − 0.95^99) / 0.05 ≈ 236.
  EXPECT_NEAR(orb.position[0] + 200.0f, 12.5f * 0.95f * (1.0f - std::pow(0.95f, 99.0f)) / 0.05f, 0.5f);
  orb.age = 99;
  ASSERT_TRUE(FenwyEffectUpdate(orb));
  ASSERT_EQ(BeamList.size(), 6u);
  const float aim = std::atan2(Victim().pos[1] - orb.position[1], Victim().pos[0] - orb.position[0]);
  // Six bolts 60° apart, from aim − 180° to aim + 120°; C++ gives −3 % 2 == −1, so odd i, negative
  // or not, is 350 and even i is 300.
  for (int i = -3; i <= 2; ++i) {
    const BeamShot& b = BeamList[static_cast<size_t>(i + 3)];
    EXPECT_EQ(b.code, i % 2 == 0 ? 300 : 350) << i;
    EXPECT_NEAR(b.moveAngle, aim + static_cast<float>(i) * 3.1415927f / 3.0f, 1e-4f) << i;
  }
  // The burst also adds one common effect 1301.
  EXPECT_EQ(CountEffects(CHARA_NONE, 1301), 1);
}

TEST_F(FenwyKindsTest, ArachExplosionStrikesOnceWhenItLands) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  EffectData* e = FenwyEffectCreate(600, 6, at, 0.7f, kSerial1, 0, 1);
  ASSERT_NE(e, nullptr);
  int age = 0, struckAt = -1;
  // The test advances the age itself after every update that returns true, stopping at the first
  // false.
  while (age < 200 && FenwyEffectUpdate(*e)) {
    if (CountFlashes(400) > 0 && struckAt < 0) struckAt = e->age;
    ++e->age;
    ++age;
  }
  EXPECT_EQ(struckAt, 100);  // the landing update jumps the age to 100
  ASSERT_EQ(CountFlashes(400), 1);
  EXPECT_FLOAT_EQ(FlashList[0].angle, 0.7f);
  // Lands on the tenth update (age 100), holds to 119, erased by the update at age 139.
  EXPECT_EQ(e->age, 139);
  // Nine updates at ages 0–8, the landing update at age 9, then 38 at ages 101–138; the update at
  // 139 returns false and is not counted.
  EXPECT_EQ(age, 9 + 39);
}

// A texture that counts the four-point quads asked of it.
struct PointQuadCounter : kiva::Texture {
  int quads = 0;
  int DrawQuad(const kiva::PointI*, float, const kiva::RectI&, kiva::Color32, int) override {
    ++quads;
    return 2;
  }
};

TEST_F(FenwyKindsTest, FieldIsDrawnOnlyBetweenThreeLivingWisps) {
  // Registered as the texture of model 0/192 for the field, then removed from it and released at
  // the end of the test.
  auto* field = new PointQuadCounter;
  ModelTable[0][192].textures.push_back(field);
  const float at[3] = {0.0f, 0.0f, 0.0f};
  int ids[3];
  struct Case {
    const char* name;
    int lose;   // the child slot emptied (-1: none), or 3 for a wisp erased
    bool drawn;
  } cases[] = {{"all three", -1, true}, {"an empty slot", 2, false}, {"a wisp erased", 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLists();
    Create(150);
    EffectData* e = FenwyEffectCreate(400, 0, at, 0.0f, EnemyList[0].id, 0, 1);
    ASSERT_NE(e, nullptr);
    // Slots 0–2 blank one childId; 3 erases the record at index 1, so the root's link points at a
    // missing wisp.
    if (c.lose >= 0 && c.lose < 3) EnemyList[0].childIds[c.lose] = -1;
    if (c.lose == 3) EnemyList.erase(EnemyList.begin() + 1);
    field->quads = 0;
    // FenwyFieldCorners fills ids and returns whether all three linked wisps exist; a drawn field
    // asks for exactly three quads.
    EXPECT_EQ(FenwyFieldCorners(*e, ids), c.drawn);
    FenwyEffectDraw(*e, 1);
    EXPECT_EQ(field->quads, c.drawn ? 3 : 0);
    // The field lives on while its carrier does, drawn or not.
    EXPECT_TRUE(FenwyEffectUpdate(*e));
  }
  ModelTable[0][192].textures.clear();
  field->Release();
}

// ---------------------------------------------------------------- flashes

TEST_F(FenwyKindsTest, BlastsThrowTheVictimAwayFromTheirCentre) {
  for (int code : {400, 410, 500}) {
    SCOPED_TRACE(code);
    ClearLists();
    // The blast's centre is 50 left of the victim, and its starting angle of 2.0 must be replaced
    // by the hit.
    const float at[3] = {Victim().pos[0] - 50.0f, 0.0f, 0.0f};  // left of the victim
    ASSERT_GE(FlashCreateTable[CHARA_FENWY](code, at, 2.0f, kSerial1, 0, 1), 0);
    FlashOnHitTable[CHARA_FENWY](FlashList[0], Victim());
    EXPECT_NEAR(FlashList[0].angle, 0.0f, 1e-4f);  // toward +x, away from the centre
  }
  // 250 is no FENWY flash kind and returns -1.
  EXPECT_EQ(FlashCreateTable[CHARA_FENWY](250, Victim().pos, 0.0f, kSerial1, 0, 1), -1);
}

// The blasts' offset explosions (common effect 500) start part-way through
// their lives, each a few frames further than the last; the smoke (2100) at
// the start. (code, effect, the ages they start with, in creation order.)
TEST_F(FenwyKindsTest, BlastExplosionsStartStaggeredThroughTheirLives) {
  struct Case {
    int code;
    int effect;
    std::vector<int> ages;
  };
  const Case cases[] = {
      {400, 500, {0, 3, 6}},
      {410, 2100, {0, 0, 0}},
      {410, 500, {0, 3, 6, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " effect " << c.effect);
    ClearLists();
    ASSERT_GE(FlashCreateTable[CHARA_FENWY](c.code, Victim().pos, 0.0f, kSerial1, 0, 1), 0);
    FlashOnHitTable[CHARA_FENWY](FlashList[0], Victim());
    std::vector<int> ages;
    for (const EffectData& e : EffectList) {
      // Kind 0 selects the common effects, keeping only those with the case's code.
      if (e.kind == 0 && e.code == c.effect) ages.push_back(e.age);
    }
    EXPECT_EQ(ages, c.ages);
  }
}

}  // namespace
