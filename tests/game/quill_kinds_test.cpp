// QUILL's beam, flash, laser and missile kinds, her effect set and her rock
// actors, driven frame by frame without a window through the module loops,
// the collision passes and the registry's real slots.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/quill_actor.h"
#include "game/battle/collision.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/quill_laser.h"
#include "game/weapons/weaponkind.h"
#include "support/kinds_fixture.h"

namespace {

class QuillKindsTest : public KindsTest {
 protected:
  QuillKindsTest() : KindsTest(CHARA_QUILL) {}
  void SetUp() override {
    KindsTest::SetUp();
    SlotPerSide();
    Attacker().chara = CHARA_QUILL;
    Victim().chara = CHARA_PELLA;
  }
  static BeamShot& Beam(int code, float x = 0.0f, float y = 0.0f, float angle = 0.0f) {
    const float at[3] = {x, y, 0.0f};
    const int i = BeamCreateTable[CHARA_QUILL](code, at, angle, kSerial1, 0, 1);
    EXPECT_GE(i, 0) << code;
    return BeamList[static_cast<size_t>(i)];
  }
  static int Actor(int variant, float x, float y) {
    const int i = EnemyCreateTable[CHARA_QUILL](variant, kSerial1, 1, 0);
    if (i >= 0) {
      EnemyList[static_cast<size_t>(i)].pos[0] = x;
      EnemyList[static_cast<size_t>(i)].pos[1] = y;
    }
    return i;
  }
  static int Laser(int code, int link) {
    const int i = LaserCreateTable[CHARA_QUILL](code, Attacker().pos, 0.0f, kSerial1, 1, 0);
    if (i >= 0) LaserList[static_cast<size_t>(i)].linkId = link;
    return i;
  }
  // A fresh rock actor of `variant` (at 0, variant) in `state` for `stateFrame` frames, and
  // the laser `code` linked to it, each alone in its list; the laser's index.
  static int LaserOnRock(int code, int variant, int state, int stateFrame) {
    LaserList.clear();
    EnemyList.clear();
    const int rock = Actor(variant, 0.0f, static_cast<float>(variant));
    EXPECT_GE(rock, 0) << variant;
    if (rock < 0) return -1;
    EnemyData& e = EnemyList[static_cast<size_t>(rock)];
    e.state = state;
    e.stateFrame = stateFrame;
    return Laser(code, e.id);
  }
  static int QuillFlashes(int code) {
    int n = 0;
    for (const FlashHit& f : FlashList) n += (f.kind == CHARA_QUILL && f.code == code) ? 1 : 0;
    return n;
  }
};

// ---------------------------------------------------------------- beams

TEST_F(QuillKindsTest, BeamCreatesByCode) {
  struct Case {
    int code;
    int codeAfter;
    float speed;
    int damage;
    float turn;  // param
    float scale, alpha;
  };
  const Case cases[] = {
      {100, 100, 12.0f, 120, 1.0f, 3.0f, 1.0f},  {105, 105, 12.0f, 120, 1.0f, 3.0f, 1.0f},
      {200, 200, 20.0f, 240, -1.0f, 1.0f, 1.0f}, {205, 200, 20.0f, 240, 1.0f, 1.0f, 1.0f},
      {210, 210, 20.0f, 280, -1.0f, 1.0f, 1.0f}, {215, 210, 20.0f, 280, 1.0f, 1.0f, 1.0f},
      {220, 220, 24.0f, 300, -1.0f, 1.0f, 1.0f}, {225, 220, 24.0f, 300, 1.0f, 1.0f, 1.0f},
      {300, 300, 16.0f, 0, 1.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const BeamShot& b = Beam(c.code);
    EXPECT_EQ(b.code, c.codeAfter) << c.code;
    EXPECT_FLOAT_EQ(b.speed, c.speed) << c.code;
    EXPECT_EQ(b.damage, c.damage) << c.code;
    if (c.code != 100 && c.code != 105 && c.code != 300) { EXPECT_FLOAT_EQ(b.param, c.turn) << c.code; }
    EXPECT_FLOAT_EQ(b.scale, c.scale) << c.code;
    EXPECT_FLOAT_EQ(b.alpha, c.alpha) << c.code;
  }
  const BeamShot& wall = Beam(310);
  EXPECT_GE(wall.speed, 10.0f);
  EXPECT_LE(wall.speed, 22.0f);
  const size_t before = BeamList.size();
  for (int code : {0, 110, 230, 301, 400}) {
    const float at[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(BeamCreateTable[CHARA_QUILL](code, at, 0.0f, kSerial1, 0, 1), -1) << code;
  }
  EXPECT_EQ(BeamList.size(), before);
}

TEST_F(QuillKindsTest, OrbsBrakeTurnAt32ThenBurstOutsideTheArena) {
  Beam(100, 0.0f, -300.0f, kHalfPi);
  for (int i = 0; i < 31; ++i) BeamUpdate();
  EXPECT_LT(BeamList[0].age, 1000);
  BeamUpdate();  // the 32nd: the speed is no longer above 1, it turns back
  EXPECT_GE(BeamList[0].age, 1000);
  EXPECT_LT(std::fabs(GetWrappedAngle(BeamList[0].moveAngle + kHalfPi)), kHalfPi + 1e-4f);
  // Sent out of the arena: an inactive burst that shrinks for six updates.
  BeamList[0].pos[0] = 2000.0f;
  BeamUpdate();
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(BeamList[0].code, 110);
  EXPECT_EQ(BeamList[0].active, 0);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1302), 1);
  int updates = 0;
  while (!BeamList.empty() && updates < 20) {
    BeamUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 6);
}

TEST_F(QuillKindsTest, CurvingShotsLeaveTheArenaOnlyInTheSecondStage) {
  BeamShot& b = Beam(205, 0.0f, 0.0f, 0.0f);
  b.pos[0] = 2000.0f;  // outside, young
  BeamUpdate();
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(CountEffects(CHARA_QUILL, 100), 1);  // its trail
  BeamList[0].age = 1031;
  BeamUpdate();
  EXPECT_TRUE(BeamList.empty());
}

// The first stage ends with the update that sees an age above 150 (the age
// jumps to 1000, then counts on); 210 homes only while the second stage is
// younger than 1050, so after that it flies as a 200 does.
TEST_F(QuillKindsTest, CurvingShotsChangeStageAfter150AndHomeUntil1050) {
  for (const int age : {150, 151}) {
    ClearLists();
    Beam(200);
    BeamList[0].age = age;
    BeamUpdate();
    EXPECT_EQ(BeamList[0].age, age == 150 ? 151 : 1001) << age;
  }
  for (const int age : {1049, 1050}) {
    ClearLists();
    const float at[3] = {0.0f, 0.0f, 0.0f};
    BeamCreateTable[CHARA_QUILL](205, at, kHalfPi, kSerial1, age, 1);
    BeamCreateTable[CHARA_QUILL](215, at, kHalfPi, kSerial1, age, 1);
    BeamUpdate();
    ASSERT_EQ(BeamList[1].code, 210);
    const float turn = GetWrappedAngle(BeamList[1].moveAngle - BeamList[0].moveAngle);
    if (age < 1050) {
      EXPECT_LT(turn, -1e-3f) << "toward the opponent on the right";
    } else {
      EXPECT_FLOAT_EQ(turn, 0.0f);
    }
  }
}

TEST_F(QuillKindsTest, WallsHitThroughFlashesAsHighAsTheyHaveFadedIn) {
  Beam(300);
  BeamUpdate();  // age 0: alpha 0.04
  ASSERT_EQ(QuillFlashes(100), 1);
  EXPECT_NEAR(FlashList[0].shape.halfHeight, 3.2f, 1e-4f);
  for (int i = 0; i < 30; ++i) {
    FlashClear();
    BeamUpdate();
  }
  EXPECT_FLOAT_EQ(FlashList[0].shape.halfHeight, 80.0f);
  BeamList.clear();
  FlashClear();
  Beam(310);
  for (int age = 0; age <= 10; ++age) BeamUpdate();
  EXPECT_EQ(QuillFlashes(100), 0);
  BeamUpdate();
  EXPECT_EQ(QuillFlashes(100), 1);
}

// A wall stands (laying its flash every update) until age 200, the large one
// until 300; then it lays no more and fades out by 0.02 an update, ending on
// the update whose alpha is no longer above 0 (the 51st: fifty steps of 0.02
// in float leave it just above 0).
TEST_F(QuillKindsTest, WallsStandUntilTheirAgeThenFadeOutAndEnd) {
  struct Case {
    int code;
    int standAge;  // the first age that lays no flash
  };
  for (const Case c : {Case{300, 200}, Case{310, 300}}) {
    SCOPED_TRACE(c.code);
    ClearLists();
    Beam(c.code);
    int lastFlashAge = -1;
    int updates = 0;
    while (!BeamList.empty() && updates < 1000) {
      const int age = BeamList[0].age;
      FlashClear();
      BeamUpdate();
      ++updates;
      if (QuillFlashes(100) > 0) lastFlashAge = age;
    }
    EXPECT_EQ(lastFlashAge, c.standAge - 1);
    EXPECT_EQ(updates, c.standAge + 51);
  }
  FlashClear();
}

// ---------------------------------------------------------------- flashes

TEST_F(QuillKindsTest, FlashGuardsByCode) {
  struct Case {
    const char* name;
    int code;
    int victimFrame;    // in knock-back for this many frames (-1: standing)
    float victimSpeed;  // its knock-back speed
    bool hurt;
  };
  const Case cases[] = {
      {"wall flash on a standing victim", 100, -1, 0.0f, true},
      {"wall flash on a fresh knock-back", 100, 10, 0.0f, false},
      {"wall flash on an older knock-back", 100, 11, 0.0f, true},
      {"launched rock on a slow victim", 200, 5, 2.0f, true},
      {"launched rock on a flying victim", 200, 5, 3.0f, false},
      {"launched rock on a fast victim out of knock-back", 200, -1, 3.0f, true},
      {"hyper rock on a flying victim", 400, 5, 3.0f, true},
      {"hyper rock on a fast victim", 400, 5, 3.7f, false},
      {"swing on a flying victim", 302, 5, 2.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Victim().life = 10000;
    Victim().action = c.victimFrame < 0 ? ACTION_NEUTRAL : ACTION_KNOCKBACK;
    Victim().actionFrame = c.victimFrame < 0 ? 0 : c.victimFrame;
    Victim().speed = c.victimSpeed;
    const int i = FlashCreateTable[CHARA_QUILL](c.code, Victim().pos, 0.0f, kSerial1, 0, 1);
    ASSERT_GE(i, 0);
    if (c.code == 100) FlashList[static_cast<size_t>(i)].shape.halfHeight = 40.0f;
    HitFlashesPlayers();
    EXPECT_EQ(Victim().life < 10000, c.hurt);
    FlashClear();
  }
}

// The wall flash has no knockback of its own; from her twelfth combo hit on it
// throws the victim at 10.
TEST_F(QuillKindsTest, WallFlashThrowsOnceHerComboReachesTwelve) {
  struct Case {
    int comboHits;
    float knockback;
  };
  for (const Case& c : {Case{11, 0.0f}, Case{12, 10.0f}, Case{30, 10.0f}}) {
    SCOPED_TRACE(c.comboHits);
    FlashClear();
    Attacker().comboHits = c.comboHits;
    Victim().action = ACTION_NEUTRAL;
    Victim().life = 10000;
    const int i = FlashCreateTable[CHARA_QUILL](100, Victim().pos, 0.0f, kSerial1, 0, 1);
    ASSERT_GE(i, 0);
    FlashList[static_cast<size_t>(i)].shape.halfHeight = 40.0f;
    HitFlashesPlayers();
    EXPECT_LT(Victim().life, 10000);
    EXPECT_EQ(FlashList[static_cast<size_t>(i)].knockback, c.knockback);
    EXPECT_EQ(Victim().action, ACTION_KNOCKBACK);
    EXPECT_EQ(Victim().speed, c.knockback);
  }
}

TEST_F(QuillKindsTest, SwungRockThrowsTheVictimStraightAwayFromHer) {
  Victim().pos[0] = 200.0f;
  Victim().pos[1] = 200.0f;
  const int i = FlashCreateTable[CHARA_QUILL](300, Victim().pos, -2.0f, kSerial1, 0, 1);
  ASSERT_GE(i, 0);
  HitFlashesPlayers();
  EXPECT_EQ(Victim().action, ACTION_KNOCKBACK);
  EXPECT_NEAR(Victim().moveAngle, GameAtan2(200.0f, 400.0f), 1e-4f);
}

// ---------------------------------------------------------------- lasers

TEST_F(QuillKindsTest, TetherFollowsItsRockAndEndsWithIt) {
  const int rock = Actor(100, 0.0f, 100.0f);
  ASSERT_GE(rock, 0);
  const int id = EnemyList[static_cast<size_t>(rock)].id;
  ASSERT_GE(Laser(100, id), 0);
  LaserUpdate();
  ASSERT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(LaserList[0].segments.size(), 60u);
  EXPECT_NEAR(LaserList[0].knockback, std::sqrt(200.0f * 200.0f + 100.0f * 100.0f), 1e-2f);
  EXPECT_EQ(LaserList[0].damage, 0);
  EnemyList.clear();
  LaserUpdate();
  EXPECT_TRUE(LaserList.empty());
}

// A tether lives while QUILL is there and its rock neither ends nor has flown
// for more than 30 frames since its launch.
TEST_F(QuillKindsTest, TetherEndsWhenItsRockLeavesOrFliesOnOrQuillIsGone) {
  struct Case {
    const char* name;
    int owner;  // the fighter the tether starts from
    int state;  // the rock's state and its frames in it
    int stateFrame;
    bool kept;
  };
  const Case cases[] = {
      {"rock standing", kSerial1, 100, 400, true},
      {"rock launched 30 frames ago", kSerial1, 200, 30, true},
      {"rock launched 31 frames ago", kSerial1, 200, 31, false},
      {"rock leaving", kSerial1, 900, 0, false},
      {"no fighter with the owner's serial", 999, 100, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int i = LaserOnRock(100, 100, c.state, c.stateFrame);
    ASSERT_GE(i, 0);
    LaserList[static_cast<size_t>(i)].ownerKey = c.owner;
    LaserUpdate();
    EXPECT_EQ(LaserList.size(), c.kept ? 1u : 0u);
  }
}

// A reaching line that catches a missile follows that missile by its id (not
// an actor that happens to have the same number) and ends when it is gone.
TEST_F(QuillKindsTest, CaughtMissileIsFollowedByItsOwnIdUntilItIsGone) {
  const float at[3] = {-100.0f, 0.0f, 0.0f};
  const int m = MissileCreateTable[CHARA_QUILL](100, at, 0.0f, kSerial1, 0, 1, 0);
  ASSERT_GE(m, 0);
  for (int i = 0; i < 25; ++i) MissileUpdate();  // appeared, grabbed for 10, standing
  ASSERT_EQ(MissileList[0].counter, 20);
  const int missileId = MissileList[0].id;
  // An actor whose id is the missile's number stands elsewhere.
  while (EnemyIdCounter <= missileId) EnemyNextId();
  EnemyIdCounter = missileId;
  ASSERT_GE(Actor(100, 0.0f, 400.0f), 0);
  ASSERT_EQ(EnemyList[0].id, missileId);

  ASSERT_GE(Laser(200, -1), 0);
  for (int i = 0; i < 5 && LaserList[0].code == 200; ++i) LaserUpdate();
  ASSERT_EQ(LaserList[0].code, 100);
  EXPECT_EQ(LaserList[0].linkId, missileId);
  EXPECT_EQ(LaserList[0].linkKind, QUILL_LINK_MISSILE);
  EXPECT_EQ(MissileList[0].counter, 10);
  LaserUpdate();
  ASSERT_EQ(LaserList.size(), 1u);
  EXPECT_NEAR(LaserList[0].knockback, 100.0f, 1e-3f);  // to the missile, not to the actor 400 away
  MissileList.clear();
  LaserUpdate();
  EXPECT_TRUE(LaserList.empty());
}

// Only QUILL's own rock, standing after its grab, is caught; the catch holds
// it again and starts its age over.
TEST_F(QuillKindsTest, ReachingLineCatchesOnlyHerOwnStandingRock) {
  struct Case {
    const char* name;
    int owner;
    int counter;  // 20 standing, 10 held
    bool caught;
  };
  const Case cases[] = {
      {"her standing rock", kSerial1, 20, true},
      {"the opponent's standing rock", kSerial2, 20, false},
      {"her rock still held", kSerial1, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaserList.clear();
    MissileList.clear();
    const float at[3] = {-100.0f, 0.0f, 0.0f};
    ASSERT_GE(MissileCreateTable[CHARA_QUILL](100, at, 0.0f, kSerial1, 0, 1, 0), 0);
    for (int i = 0; i < 25; ++i) MissileUpdate();  // appeared, grabbed for 10, standing
    ASSERT_EQ(MissileList[0].counter, 20);
    ASSERT_GT(MissileList[0].age, 0);
    MissileList[0].ownerKey = c.owner;
    MissileList[0].counter = c.counter;
    ASSERT_GE(Laser(200, -1), 0);
    for (int i = 0; i < 5; ++i) LaserUpdate();  // reaches 150, past the rock 100 away
    ASSERT_EQ(LaserList.size(), 1u);
    EXPECT_EQ(LaserList[0].code, c.caught ? 100 : 200);
    if (c.caught) {
      EXPECT_EQ(MissileList[0].counter, 10);
      EXPECT_EQ(MissileList[0].age, 0);
    } else {
      EXPECT_EQ(MissileList[0].counter, c.counter);
    }
  }
}

TEST_F(QuillKindsTest, ReachingLineEndsWhileSheDashesAndAfterFiftyFrames) {
  Attacker().action = ACTION_DASH;
  ASSERT_GE(Laser(200, -1), 0);
  LaserUpdate();
  EXPECT_TRUE(LaserList.empty());
  Attacker().action = ACTION_NEUTRAL;
  ASSERT_GE(Laser(200, -1), 0);
  // It grows by 30 a frame up to 300 and stays at that length.
  struct Length {
    int updates;
    float length;
  };
  const Length lengths[] = {{1, 30.0f}, {9, 270.0f}, {10, 300.0f}, {11, 300.0f}, {49, 300.0f}};
  int updates = 0;
  for (const Length& l : lengths) {
    while (!LaserList.empty() && updates < l.updates) {
      LaserUpdate();
      ++updates;
    }
    ASSERT_EQ(LaserList.size(), 1u) << l.updates;
    EXPECT_FLOAT_EQ(LaserList[0].knockback, l.length) << l.updates;
  }
  while (!LaserList.empty() && updates < 100) {
    LaserUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 50);
}

// The hyper column lives while its rock does, and up to its rock's 61st frame
// of leaving.
TEST_F(QuillKindsTest, HyperColumnEndsWithItsRock) {
  struct Case {
    const char* name;
    int state;  // the rock's state and its frames in it; -1: no rock
    int stateFrame;
    bool kept;
  };
  const Case cases[] = {
      {"rock falling", 0, 10, true},
      {"rock leaving for 60 frames", 900, 60, true},
      {"rock leaving for 61 frames", 900, 61, false},
      {"rock gone", -1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(LaserOnRock(300, 300, c.state, c.stateFrame), 0);
    if (c.state < 0) EnemyList.clear();
    LaserUpdate();
    ASSERT_EQ(LaserList.size(), c.kept ? 1u : 0u);
    if (c.kept) {
      EXPECT_EQ(LaserList[0].segments.size(), 60u);
    }
  }
}

// ---------------------------------------------------------------- missile rock

TEST_F(QuillKindsTest, LaunchedMissileRockGrowsHeavierAsItFlies) {
  const float at[3] = {-400.0f, 0.0f, 0.0f};
  ASSERT_GE(MissileCreateTable[CHARA_QUILL](100, at, 0.0f, kSerial1, 0, 1, 0), 0);
  EXPECT_EQ(MissileList[0].hp, 32400);
  EXPECT_EQ(MissileList[0].active, 0);
  MissileList[0].counter = 90;
  MissileList[0].moveAngle = kHalfPi;  // along the short way across
  MissileList[0].pos[0] = 0.0f;
  MissileList[0].pos[1] = -530.0f;
  for (int i = 0; i < 100; ++i) MissileUpdate();
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].damage, 250);
  for (int i = 0; i < 20; ++i) MissileUpdate();
  EXPECT_EQ(MissileList[0].damage, 290);
  // It flies on at 12 a frame until it is past radius 550, and bursts there.
  float lastY = 0.0f;
  int updates = 0;
  while (!MissileList.empty() && updates < 200) {
    lastY = MissileList[0].pos[1];
    MissileUpdate();
    ++updates;
  }
  EXPECT_TRUE(MissileList.empty());
  EXPECT_GT(lastY, 550.0f - 12.0f);
  EXPECT_LE(lastY, 550.0f);
  EXPECT_EQ(CountEffects(CHARA_NONE, 1301), 1);
  // A rock that strikes a fighter ends there.
  ASSERT_GE(MissileCreateTable[CHARA_QUILL](100, at, 0.0f, kSerial1, 0, 1, 0), 0);
  EXPECT_FALSE(MissileOnHitTable[CHARA_QUILL](MissileList[0]));
}

TEST_F(QuillKindsTest, StandingMissileRockFadesAfterItsStand) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  ASSERT_GE(MissileCreateTable[CHARA_QUILL](100, at, 0.0f, kSerial1, 0, 1, 0), 0);
  int updates = 0;
  while (!MissileList.empty() && updates < 1000) {
    MissileUpdate();
    ++updates;
    // It strikes from its appearance to the end of its stand, not while it fades.
    if (!MissileList.empty()) {
      const int stage = MissileList[0].counter;
      EXPECT_EQ(MissileList[0].active, stage == 10 || stage == 20 ? 1 : 0) << updates;
    }
  }
  EXPECT_EQ(updates, 10 + 10 + 300 + 10);  // appearing, caught, standing, fading
  EXPECT_EQ(CountEffects(CHARA_NONE, 1301), 0);
}

// ---------------------------------------------------------------- actors

TEST_F(QuillKindsTest, ActorVariants) {
  struct Case {
    int variant;
    int type;
    int hp;
    int noDamage;
    float radius;
    float spin;
  };
  const Case cases[] = {{100, 100, 250, 0, 40, 0}, {101, 100, 250, 0, 40, 0}, {200, 200, 400, 0, 40, 0},
                        {300, 300, 999, 1, 80, 0.05f}, {301, 300, 999, 1, 80, -0.05f}};
  for (const Case& c : cases) {
    const int i = Actor(c.variant, 0.0f, 0.0f);
    ASSERT_GE(i, 0) << c.variant;
    const EnemyData& e = EnemyList[static_cast<size_t>(i)];
    EXPECT_EQ(e.type, c.type) << c.variant;
    EXPECT_EQ(e.behaviour, c.type) << c.variant;
    EXPECT_EQ(e.hp, c.hp) << c.variant;
    EXPECT_EQ(e.noDamage, c.noDamage) << c.variant;
    EXPECT_FLOAT_EQ(e.hitShape.radius, c.radius) << c.variant;
    EXPECT_FLOAT_EQ(e.spin, c.spin) << c.variant;
    EXPECT_EQ(e.collidable, 0) << c.variant;
    EXPECT_FLOAT_EQ(e.scale[0], 0.0f);
    EXPECT_FLOAT_EQ(e.scale[1], 3.0f);
  }
  const size_t n = EnemyList.size();
  for (int v : {0, 102, 210, 302}) EXPECT_EQ(Actor(v, 0.0f, 0.0f), -1) << v;
  EXPECT_EQ(EnemyList.size(), n);
}

TEST_F(QuillKindsTest, RockGrowsTenUpdatesWaitsHarmlessAndLeavesAfter501) {
  ASSERT_GE(Actor(100, 0.0f, 100.0f), 0);
  for (int i = 0; i < 9; ++i) EnemyUpdate();
  EXPECT_EQ(EnemyList[0].state, 0);
  EnemyUpdate();
  EXPECT_EQ(EnemyList[0].state, 100);
  EXPECT_EQ(EnemyList[0].collidable, 1);
  int updates = 0;
  while (EnemyList[0].state == 100 && updates < 1000) {
    EnemyUpdate();
    ++updates;
    ASSERT_EQ(QuillFlashes(200), 0);
  }
  EXPECT_EQ(updates, 501);
  EXPECT_EQ(EnemyList[0].state, 900);
  for (int i = 0; i < 9; ++i) EnemyUpdate();
  ASSERT_EQ(EnemyList.size(), 1u);
  EnemyUpdate();
  EXPECT_TRUE(EnemyList.empty());
}

TEST_F(QuillKindsTest, SwingArmSweepsTwentyDegreesAFrameAndStopsAtAFullTurn) {
  struct Case {
    int action, frame;
    float arm, sweep;
  };
  const Case cases[] = {
      {115, 0, -80, 0},        {115, 9, -80, 0},          {115, 13, -80, kPi / 3.0f}, {115, 11, -80, kPi / 9.0f},
      {115, 40, -80, kTwoPi},  {116, 0, -120, 0},         {116, 4, -120, 4.0f * kPi / 9.0f},
      {117, 9, -160, kPi},     {117, 30, -160, kTwoPi},
  };
  for (const Case& c : cases) {
    float r = 0.0f, a = 0.0f;
    ASSERT_TRUE(QuillSwingArm(c.action, c.frame, &r, &a));
    EXPECT_FLOAT_EQ(r, c.arm) << c.action << " @" << c.frame;
    EXPECT_NEAR(a, c.sweep, 1e-5f) << c.action << " @" << c.frame;
  }
  EXPECT_FALSE(QuillSwingArm(118, 0, nullptr, nullptr));
}

TEST_F(QuillKindsTest, SwingRockFollowsTheStageIsThrownOnSwingEndAndFadesOtherwise) {
  Attacker().action = 115;
  Attacker().actionFrame = 0;
  Attacker().facing = 0.0f;
  ASSERT_GE(Actor(200, 0.0f, 0.0f), 0);
  EnemyUpdate();
  EXPECT_NEAR(EnemyList[0].pos[0], Attacker().pos[0] - 80.0f, 1e-3f);  // behind her
  for (int i = 0; i < 9; ++i) EnemyUpdate();
  EXPECT_EQ(EnemyList[0].collidable, 1);
  Attacker().actionFrame = 13;
  FlashClear();
  EnemyUpdate();
  EXPECT_EQ(QuillFlashes(300), 1);
  Attacker().action = 118;
  EnemyUpdate();
  EXPECT_EQ(EnemyList[0].behaviour, 210);
  EXPECT_FLOAT_EQ(EnemyList[0].speed, 15.0f);
  // Thrown: it spins 0.1 a frame, wrapping at pi, and strikes for 50 frames.
  float last = EnemyList[0].angle;
  for (int i = 0; i < 60; ++i) {
    EnemyUpdate();
    const float a = EnemyList[0].angle;
    EXPECT_TRUE(std::fabs(a - last - 0.1f) < 1e-4f || a < last) << i;
    EXPECT_LE(a, kPi);
    last = a;
  }
  FlashClear();
  EnemyList.clear();
  // A swing cut off fades where it is.
  Attacker().action = 115;
  ASSERT_GE(Actor(200, 0.0f, 0.0f), 0);
  for (int i = 0; i < 12; ++i) EnemyUpdate();
  Attacker().action = ACTION_DASH;
  EnemyUpdate();
  EXPECT_EQ(EnemyList[0].state, 900);
  EXPECT_EQ(EnemyList[0].collidable, 0);
}

TEST_F(QuillKindsTest, HyperRockFalls465ThenShakesRisesAndShrinks) {
  ASSERT_GE(Actor(300, 0.0f, 300.0f), 0);
  EnemyList[0].heading = -kHalfPi;
  for (int i = 0; i < 10; ++i) EnemyUpdate();  // grown in
  const float top = EnemyList[0].pos[1];
  for (int i = 0; i < 30; ++i) EnemyUpdate();
  EXPECT_EQ(EnemyList[0].state, 900);
  EXPECT_NEAR(top - EnemyList[0].pos[1], 465.0f, 1e-2f);
  int updates = 0;
  while (!EnemyList.empty() && updates < 200) {
    EnemyUpdate();
    ++updates;
  }
  EXPECT_EQ(updates, 70);
}

// ---------------------------------------------------------------- effects

TEST_F(QuillKindsTest, EffectLives) {
  struct Case {
    int code;
    int lives;
  };
  for (const Case& c : {Case{100, 25}, Case{200, 10}}) {
    const float at[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_NE(EffectCreateTable[CHARA_QUILL](c.code, 3, at, 0.0f, kSerial1, 0, 1), nullptr);
    int updates = 0;
    while (CountEffects(CHARA_QUILL, c.code) > 0 && updates < 100) {
      EffectUpdate();
      ++updates;
    }
    EXPECT_EQ(updates, c.lives) << c.code;
  }
  const float at[3] = {0.0f, 0.0f, 0.0f};
  EXPECT_EQ(EffectCreateTable[CHARA_QUILL](300, 0, at, 0.0f, kSerial1, 0, 1), nullptr);
}

}  // namespace
