// GORSE's kinds driven frame by frame through the real module passes and the
// registry's slots: the creature (its make-up, the core's orders and volleys,
// the parts' forms and legs), fannels, hands and fuses, its beams, wide
// lasers, flashes and missiles, and the effect set's spark.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/actors/actor.h"
#include "game/actors/gorse_actor.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "platform/gfx/device.h"
#include "support/draw_rows.h"
#include "support/kinds_fixture.h"

namespace {

// Fixture for GORSE's kinds on top of KindsTest; every helper reads or changes the shared global
// lists (EnemyList, MissileList, FlashList), so a result depends on what earlier calls in the same
// test left there, and tests that loop over cases call ClearLists at the start of each one.
class GorseKindsTest : public KindsTest {
 protected:
  GorseKindsTest() : KindsTest(CHARA_GORSE) {}
  void SetUp() override {
    KindsTest::SetUp();
    // Reserving room means appending within these sizes does not reallocate, so the references
    // Actor hands out stay usable while updates add actors, beams or missiles.
    EnemyList.reserve(512);
    BeamList.reserve(256);
    MissileList.reserve(256);
  }
  // Creates `variant` through GORSE's create slot for kSerial1 on side 1. A negative index means
  // the create refused, and the expectation reports that with the variant in the message.
  static EnemyData& Actor(int variant) {
    const int i = EnemyCreateTable[CHARA_GORSE](variant, kSerial1, 1, 0);
    EXPECT_GE(i, 0) << variant;
    return EnemyList[static_cast<size_t>(i)];
  }
  // Returns the first actor of `type` in list order, or nullptr when there is none. Tests call it
  // again after each Frame instead of keeping the pointer, because an update may add or remove
  // actors.
  static EnemyData* OfType(int type) {
    for (EnemyData& e : EnemyList) {
      if (e.type == type) return &e;
    }
    return nullptr;
  }
  // Counts every missile in the list with this code. Frame never runs MissileUpdate, so within a
  // Frame-driven test this count is cumulative over all the frames so far.
  static int Missiles(int code) {
    int n = 0;
    for (const MissileShot& m : MissileList) n += m.code == code ? 1 : 0;
    return n;
  }
  // Counts only the flashes laid since the last clear, because Frame empties FlashList before each
  // update.
  static int Flashes(int code) {
    int n = 0;
    for (const FlashHit& f : FlashList) n += f.code == code ? 1 : 0;
    return n;
  }
  // One battle frame of the actors (flashes are cleared as the battle's passes would).
  static void Frame() {
    // Clearing first means a Flashes count taken after Frame covers exactly this frame's hits.
    FlashList.clear();
    EnemyUpdate();
    ++GameFrame;
  }
};

// ---------------------------------------------------------------- creature

TEST_F(GorseKindsTest, CreatureIsACoreAndThirteenPartsHungInDrawingOrder) {
  // The creature variant builds the whole creature: the core comes back at index 0 and its 13
  // parts follow it in the list.
  const int core = EnemyCreateTable[CHARA_GORSE](kGorseActorCreature, kSerial1, 1, 0);
  ASSERT_EQ(core, 0);
  ASSERT_EQ(EnemyList.size(), 14u);
  // Both arrays follow list order, and parents gives the type each entry hangs from. The core has
  // no parent (-1), and some parts hang from other parts, e.g. entry 9 (600) from 500, which
  // itself hangs from 200.
  const int types[14] = {100, 710, 350, 200, 400, 300, 900, 910, 500, 600, 700, 720, 800, 1000};
  const int parents[14] = {-1, 100, 100, 100, 100, 100, 100, 100, 200, 500, 100, 100, 100, 600};
  for (size_t i = 0; i < 14; ++i) {
    const EnemyData& e = EnemyList[i];
    EXPECT_EQ(e.type, types[i]) << i;
    EXPECT_EQ(e.kind, CHARA_GORSE);
    EXPECT_EQ(e.serial, EnemyList[0].serial);
    EXPECT_EQ(e.hp, 9999);
    EXPECT_EQ(e.collidable, 0);
    const EnemyData* parent = EnemyFind(e.parentId);
    EXPECT_EQ(parent == nullptr ? -1 : parent->type, parents[i]) << i;
    // Parts whose behaviour is 700 or more start hidden and flattened (scale[1] 0); all the others
    // start in state 0 at full height.
    const bool formPart = e.behaviour >= 700;
    EXPECT_EQ(e.state, formPart ? kGorseFormHidden : 0) << i;
    EXPECT_EQ(e.scale[1], formPart ? 0.0f : 1.0f) << i;
  }
  // The arm's first child is the hand, which is the link the arm drawing test relies on.
  EXPECT_EQ(EnemyFind(OfType(kGorseArm)->childIds[0])->type, kGorseHand);
  // Variants the kind does not have make nothing.
  EXPECT_EQ(EnemyCreateTable[CHARA_GORSE](101, kSerial1, 1, 0), -1);
  // The list still holds 14 entries after both refused creates, so a refused variant adds nothing.
  EXPECT_EQ(EnemyCreateTable[CHARA_GORSE](5203, kSerial1, 1, 0), -1);
  EXPECT_EQ(EnemyList.size(), 14u);
}

TEST_F(GorseKindsTest, CoreStandsOnItsFighterAndTurnsWithItOnlyDuringAnOrder) {
  Actor(kGorseActorCreature);
  EnemyData* core = OfType(kGorseCore);
  // Only the fighter's y and facing change here. The core then takes the fighter's position, and
  // while no order runs it keeps angle pi whatever the facing.
  Attacker().pos[1] = 40.0f;
  Attacker().facing = 2.0f;
  Frame();
  core = OfType(kGorseCore);
  EXPECT_EQ(core->pos[0], -200.0f);
  EXPECT_EQ(core->pos[1], 40.0f);
  EXPECT_FLOAT_EQ(core->angle, kPi);  // no order: straight across
  EXPECT_EQ(OfType(kGorseBody)->pos[0], -200.0f);  // posed in the same pass
  // State 0 means no order. Setting an order by hand with stateFrame 0 starts it as though just
  // given, and for its 30 updates the core's angle follows the fighter's facing of 2.0.
  core->state = GORSE_ORDER_SHOT;
  core->stateFrame = 0;
  for (int f = 0; f < 30; ++f) {
    Frame();
    ASSERT_EQ(OfType(kGorseCore)->state, GORSE_ORDER_SHOT) << f;
    EXPECT_FLOAT_EQ(OfType(kGorseCore)->angle, 2.0f);
  }
  Frame();  // f = 30 ends it
  EXPECT_EQ(OfType(kGorseCore)->state, 0);
}

// The volleys of the orders: how many missiles, on which of the core's frames.
TEST_F(GorseKindsTest, OrdersFireTheirVolleysAndEndByTheirRule) {
  // One row per order and form. `expected` counts missiles of `code` over 60 updates, and
  // `endsAfter` counts the updates after which the core still holds the order.
  struct Case {
    int order, action, form, code;
    int expected;   // missiles of `code` after 60 frames
    int endsAfter;  // updates the order lasts (the fighter staying in `action`)
  } cases[] = {
      {GORSE_ORDER_SWARM, 216, 1, 100, 9, 61},
      {GORSE_ORDER_SWARM_BIG, 217, 1, 110, 13, 61},
      {GORSE_ORDER_THRUST, 218, 2, 150, 6, 50},
      {GORSE_ORDER_THRUST, 218, 3, 150, 10, 50},
      {GORSE_ORDER_THRUST_BIG, 220, 3, 160, 12, 50},
      {GORSE_ORDER_REFLECTORS, 223, 1, 200, 1, 50},
      {GORSE_ORDER_REFLECTORS, 223, 3, 201, 3, 50},
      {GORSE_ORDER_FANNELS, 229, 2, 0, 0, 0},  // held only in 227: gone at the first update
  };
  for (const Case& c : cases) {
    // Order times ten plus form gives each row its own trace tag, so the two THRUST rows with
    // forms 2 and 3 can be told apart.
    SCOPED_TRACE(c.order * 10 + c.form);
    ClearLists();
    Actor(kGorseActorCreature);
    Attacker().action = c.action;
    Attacker().charaState = c.form;
    // Both energies start full so no volley is skipped for lack of energy; the swarm test below
    // shows what a missing payment does.
    Attacker().energyA = Attacker().energyB = 1.0f;
    EnemyData* core = OfType(kGorseCore);
    core->state = c.order;
    core->stateFrame = 0;
    int lasted = 0;
    // The loop runs 61 updates, so an order that outlasts them counts 61. That is why the swarm
    // rows expect 61 and the check takes the minimum.
    for (int f = 0; f < 61; ++f) {
      Frame();
      if (OfType(kGorseCore)->state == c.order) ++lasted;
    }
    EXPECT_EQ(lasted, std::min(c.endsAfter, 61));
    // Code 0 marks a row that fires nothing worth counting, so only its length is checked.
    if (c.code != 0) { EXPECT_EQ(Missiles(c.code), c.expected); }
  }
}

TEST_F(GorseKindsTest, SwarmDriftsAlternateAndSkipWithoutEnergy) {
  Actor(kGorseActorCreature);
  Attacker().action = 216;
  Attacker().charaState = 1;
  // 0.2 pays for two missiles at 0.085 each (0.17 in all), but a third would need 0.255, so every
  // volley after the second is skipped.
  Attacker().energyB = 0.2f;  // two missiles' worth (0.085 each)
  EnemyData* core = OfType(kGorseCore);
  core->state = GORSE_ORDER_SWARM;
  core->stateFrame = 0;
  for (int f = 0; f < 40; ++f) Frame();
  ASSERT_EQ(Missiles(100), 2);
  EXPECT_GT(MissileList[0].speed, 0.0f);  // f = 12: even f / 3
  EXPECT_LT(MissileList[1].speed, 0.0f);  // f = 15: odd
  // The missile is keyed to the core's id, not to the fighter's serial.
  EXPECT_EQ(MissileList[0].ownerKey, OfType(kGorseCore)->id);
}

TEST_F(GorseKindsTest, FormPartsGrowInOverTwentyFramesBrightenAndShrinkInTen) {
  Actor(kGorseActorCreature);
  EnemyData* cannon = OfType(kGorseCannon);
  // A growing part starts three times too wide and settles at scale 1. The loop is capped at 40 so
  // a part stuck in the growing state fails the check instead of hanging the test.
  cannon->state = kGorseFormGrowing;
  cannon->scale[0] = 3.0f;
  cannon->scale[1] = 0.0f;
  int grown = 0;
  while (OfType(kGorseCannon)->state == kGorseFormGrowing && grown < 40) {
    Frame();
    ++grown;
  }
  EXPECT_EQ(grown, 20);
  EXPECT_EQ(OfType(kGorseCannon)->scale[0], 1.0f);
  // Ten more updates bring its shade up to exactly 1.
  for (int f = 0; f < 10; ++f) Frame();
  EXPECT_FLOAT_EQ(OfType(kGorseCannon)->shade, 1.0f);
  OfType(kGorseCannon)->state = kGorseFormShrinking;
  int gone = 0;
  while (OfType(kGorseCannon)->state != kGorseFormHidden && gone < 40) {
    Frame();
    ++gone;
  }
  EXPECT_EQ(gone, 10);
  EXPECT_EQ(OfType(kGorseCannon)->scale[0], 0.0f);
  // A hidden part told to hide again is back asleep at its next update.
  OfType(kGorseCannon)->state = kGorseFormShrinking;
  Frame();
  EXPECT_EQ(OfType(kGorseCannon)->state, kGorseFormHidden);
}

// Each row gives held directions, facing and action, and the left leg's curve it expects. The
// right leg must always sit one above the left, e.g. 15 with a straight left leg and 17 with a
// bent one.
TEST_F(GorseKindsTest, LegsLeanByHeldDirectionAndStandStraightInAMove) {
  struct Case {
    const char* name;
    bool down, left, right;
    uint8_t facesRight;
    int action;
    int curveL;  // 14 straight, 16 bent
  } cases[] = {
      {"none", false, false, false, 0, 0, 14},     {"down", true, false, false, 0, 0, 16},
      {"down left, facing left", true, true, false, 0, 0, 14},
      {"down left, facing right", true, true, false, 1, 0, 16},
      {"right, facing left", false, false, true, 0, 0, 16},
      {"down in a move", true, false, false, 0, 213, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLists();
    Actor(kGorseActorCreature);
    PlayerData& p = Attacker();
    // The buttons are reset in every row so directions held in an earlier row do not carry into
    // this one.
    p.buttons = ButtonStates{};
    if (c.down) p.buttons.down = BUTTON_STATE_HELD;
    if (c.left) p.buttons.left = BUTTON_STATE_HELD;
    if (c.right) p.buttons.right = BUTTON_STATE_HELD;
    // Down with left bends the legs only when the opponent is on the right, and right alone bends
    // them while facing left. Action 213 keeps them straight even with down held.
    p.opponentOnRight = c.facesRight;
    p.action = c.action;
    Frame();
    EXPECT_EQ(OfType(kGorseLegL)->motionCurve, c.curveL);
    EXPECT_EQ(OfType(kGorseLegR)->motionCurve, c.curveL + 1);
  }
}

TEST_F(GorseKindsTest, ArmReachesItsFormsLengthAndFadesWithoutGoingBelowZero) {
  Actor(kGorseActorCreature);
  Attacker().charaState = 1;
  for (int f = 0; f < 30; ++f) Frame();
  // Form 1 stretches the arm to an offset of 20, and form 2 to 50 after 70 more updates. The
  // hand's attach offset mirrors that at -50.
  EXPECT_EQ(OfType(kGorseArm)->localOffset[0], 20.0f);
  Attacker().charaState = 2;
  for (int f = 0; f < 70; ++f) Frame();
  EXPECT_EQ(OfType(kGorseArm)->localOffset[0], 50.0f);
  EXPECT_EQ(OfType(kGorseHand)->attachOffset[0], -50.0f);
  EnemyData* body = OfType(kGorseBody);
  body->state = kGorsePartFading;
  // A fading shade of 0.01 must land exactly on 0, so the fade step is clamped at zero and never
  // goes past it.
  body->shade = 0.01f;
  Frame();
  EXPECT_EQ(OfType(kGorseBody)->shade, 0.0f);
}

// ---------------------------------------------------------------- fannels, hands, fuses, extension

TEST_F(GorseKindsTest, FannelFliesFiftyFramesFiresItsLaserAndLeaves) {
  EnemyData& f = Actor(kGorseActorFannel);
  f.pos[0] = -100.0f;
  f.heading = 0.0f;
  f.angle = 0.0f;
  f.speed = 2.0f;
  f.spin = 1.0f;
  int updates = 0;
  bool fired = false;
  // The loop runs until the fannel removes itself, capped at 400 updates so a fannel that never
  // leaves fails rather than hangs.
  while (!EnemyList.empty() && updates < 400) {
    const size_t lasers = LaserList.size();
    Frame();
    ++updates;
    if (LaserList.size() > lasers) {
      fired = true;
      EXPECT_EQ(LaserList.back().code, 100);
      // The laser appears on update 72, made up of 10 updates of grow-in, 51 of flight and the
      // shot's 11th. The fannel turns collidable once its grow-in ends at update 10.
      EXPECT_EQ(updates, 10 + 51 + 11);  // grow-in, flight, the shot's frame 10
    }
    if (updates == 10) { EXPECT_EQ(EnemyList[0].collidable, 1); }
  }
  EXPECT_TRUE(fired);
  // The fannel lives 172 updates in all: 10 growing in, 51 flying, 101 for the shot and 10 going
  // away.
  EXPECT_EQ(updates, 10 + 51 + 101 + 10);
}

TEST_F(GorseKindsTest, FannelCountIsPerSide) {
  for (int i = 0; i < 4; ++i) Actor(kGorseActorFannel);
  // The fifth fannel is made for kSerial2 on side 2, so the count keyed by side reports 4 for side
  // 1 and 1 for side 2.
  EnemyCreateTable[CHARA_GORSE](kGorseActorFannel, kSerial2, 2, 1);
  EXPECT_EQ(GorseEnemyCount(1), 4);
  EXPECT_EQ(GorseEnemyCount(2), 1);
}

TEST_F(GorseKindsTest, HandsStrikeOnTheirFramesThenFade) {
  struct Case {
    int variant, flash, flashes;
  } cases[] = {{5100, 200, 8}, {5111, 210, 1}, {5120, 220, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    ClearLists();
    EnemyData& h = Actor(c.variant);
    h.heading = h.angle = 0.0f;
    int flashes = 0;
    int updates = 0;
    while (!EnemyList.empty() && updates < 100) {
      Frame();
      ++updates;
      flashes += Flashes(c.flash);
    }
    EXPECT_EQ(flashes, c.flashes);
    // Every hand lives 31 updates, the same 10 + 11 + 10 split of growing in, striking and fading.
    EXPECT_EQ(updates, 10 + 11 + 10);
  }
}

TEST_F(GorseKindsTest, FuseLaysLinksThatBurstAfter150FramesAndAFullListIsSafe) {
  EnemyData& launcher = Actor(kGorseActorFuse);
  launcher.pos[0] = 0.0f;
  launcher.angle = launcher.heading = 0.0f;
  // The launcher sits on layer 1, and after 10 updates it has fired exactly one fuse missile, code
  // 300, keyed to its own id.
  EXPECT_EQ(launcher.layer, 1);
  for (int f = 0; f < 10; ++f) Frame();
  ASSERT_EQ(Missiles(300), 1);
  EXPECT_EQ(MissileList[0].ownerKey, launcher.id);
  // The fuse flies to the wall at 16 a frame, a link every third frame and an end there.
  for (int f = 0; f < 60 && !MissileList.empty(); ++f) {
    // From here the loop drives the missile and actor passes directly without Frame, so GameFrame
    // stays still and the flash list is never cleared.
    MissileUpdate();
    EnemyUpdate();
  }
  EXPECT_TRUE(MissileList.empty());
  int links = 0, ends = 0;
  for (const EnemyData& e : EnemyList) {
    links += e.type == kGorseActorFuseLink ? 1 : 0;
    ends += e.type == kGorseActorFuseEnd ? 1 : 0;
  }
  EXPECT_GT(links, 5);
  EXPECT_EQ(ends, 1);
  if (const EnemyData* end = OfType(kGorseActorFuseEnd)) {
    const float r = std::hypot(end->pos[0], end->pos[1]);
    // The end link lands where the fuse crossed radius 560. One step of 16 can take it at most 16
    // beyond that, which gives the upper bound.
    EXPECT_GE(r, 560.0f);  // where the fuse left radius 560
    EXPECT_LT(r, 560.0f + 16.0f);
  }
  // Fired from outside the arena it flies on to age 9 and ends at age 10.
  ClearLists();
  const float outside[3] = {600.0f, 0.0f, 0.0f};
  // The arguments are the code, position, angle, serial, starting age, side and a last flag.
  // Created at x = 600, already outside the arena, the fuse survives 10 updates and is gone on the
  // 11th.
  MissileCreateTable[CHARA_GORSE](300, outside, 0.0f, kSerial1, 0, 1, 0);
  for (int f = 0; f < 10; ++f) MissileUpdate();
  ASSERT_EQ(MissileList.size(), 1u);
  MissileUpdate();
  EXPECT_TRUE(MissileList.empty());
  // A link bursts on its 151st update with flash 500.
  ClearLists();
  EnemyData& link = Actor(kGorseActorFuseLink);
  link.pos[0] = 10.0f;
  int bursts = 0;
  // Frame clears the flash list every update, so summing Flashes(500) over 151 updates counts the
  // burst once. The link is removed once it has burst.
  for (int f = 0; f < 151; ++f) {
    Frame();
    bursts += Flashes(500);
  }
  EXPECT_EQ(bursts, 1);
  EXPECT_TRUE(EnemyList.empty());

  // With the actor list full (the create refuses), the fuse lays nothing and goes on.
  ClearLists();
  const EnemyCreateFn real = EnemyCreateTable[CHARA_GORSE];
  // A captureless lambda converts to the slot's function type and stands for a full actor list by
  // refusing every create. The real slot goes back in right after the loop, before any check runs.
  EnemyCreateTable[CHARA_GORSE] = [](int, int, int, int) { return -1; };
  const float at[3] = {0.0f, 0.0f, 0.0f};
  MissileCreateTable[CHARA_GORSE](300, at, 0.0f, 7, 0, 1, 0);
  for (int f = 0; f < 60 && !MissileList.empty(); ++f) MissileUpdate();
  EnemyCreateTable[CHARA_GORSE] = real;
  EXPECT_TRUE(MissileList.empty());
  EXPECT_TRUE(EnemyList.empty());
}

TEST_F(GorseKindsTest, ExtensionGrowsToOneThenFadesWhileGrowing) {
  EnemyData& e = Actor(kGorseActorExtension);
  (void)e;
  int updates = 0;
  float maxEarly = 0.0f;
  while (!EnemyList.empty() && updates < 200) {
    Frame();
    ++updates;
    // Within its first 50 updates the extension's scale must peak at exactly 1. Through its whole
    // life it must stay at x = -200.
    if (!EnemyList.empty() && updates <= 50) maxEarly = std::max(maxEarly, EnemyList[0].scale[0]);
    if (!EnemyList.empty()) { EXPECT_EQ(EnemyList[0].pos[0], -200.0f); }
  }
  EXPECT_EQ(maxEarly, 1.0f);
  // It lasts about 91 updates, 51 growing plus about 40 fading by steps of 0.025. The tolerance of
  // 1 absorbs float rounding in the fade.
  EXPECT_NEAR(updates, 51 + 40, 1);  // about 40 frames of fading (float steps of 0.025)
}

// ---------------------------------------------------------------- weapons

TEST_F(GorseKindsTest, BallBouncesThreeTimesThenLeavesAndStrikesEveryFrame) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  // A ball (beam 200) created at the centre on side 1 with age 0 gets index 0 and starts inactive.
  ASSERT_EQ(BeamCreateTable[CHARA_GORSE](200, at, 0.0f, kSerial1, 0, 1), 0);
  EXPECT_EQ(BeamList[0].active, 0);
  int bounces = 0;
  int frames = 0;
  int lastAge = 0;
  int strikes = 0;
  while (!BeamList.empty() && frames < 2000) {
    FlashList.clear();
    BeamUpdate();
    strikes += Flashes(100);
    ++frames;
    if (!BeamList.empty()) {
      // A bounce shows as an age jump of more than 400 in one update. The next test traces it: at
      // the rim, age 0 becomes 501, so each bounce adds 500 on top of the normal step of 1.
      if (BeamList[0].age - lastAge > 400) ++bounces;
      lastAge = BeamList[0].age;
      const float r = std::hypot(BeamList[0].pos[0], BeamList[0].pos[1]);
      // The ball must never get further out than 570 while it is alive.
      EXPECT_LE(r, 560.0f + 10.0f);
    }
  }
  EXPECT_EQ(bounces, 3);
  // Every update that leaves the ball alive lays one flash 100. Only the update that removes it
  // lays none.
  EXPECT_EQ(strikes, frames - 1);  // every frame but the one that removed it
}

// The ball bounces once it reaches radius 540 (margin 0) while younger than
// 1500; older, it flies on until it is beyond 560. Its flash carries the
// ball's own id as owner key.
TEST_F(GorseKindsTest, BallBouncesAtTheRimOnlyBeforeAge1500) {
  struct Case {
    float radius;  // on a tangent: the step hardly moves it outward
    int age;
    int ageAfter;  // -1: removed
  };
  // Row by row: at 539 the ball is inside the rim and only ages by 1. At 541 a young ball bounces
  // and jumps by 501, and at age 1499 the same jump takes it to 2000. From age 1500 the ball at
  // 545 just ages to 1501, and at 561 it is removed.
  const Case cases[] = {
      {539.0f, 0, 1}, {541.0f, 0, 501}, {541.0f, 1499, 2000}, {545.0f, 1500, 1501}, {561.0f, 1500, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " age " << c.age);
    ClearLists();
    FlashList.clear();
    const float at[3] = {0.0f, c.radius, 0.0f};
    ASSERT_EQ(BeamCreateTable[CHARA_GORSE](200, at, 0.0f, kSerial1, c.age, 1), 0);
    const int id = BeamList[0].id;
    BeamUpdate();
    if (c.ageAfter < 0) {
      EXPECT_TRUE(BeamList.empty());
      continue;
    }
    ASSERT_EQ(BeamList.size(), 1u);
    EXPECT_EQ(BeamList[0].age, c.ageAfter);
    ASSERT_EQ(Flashes(100), 1);
    // The flash's owner key is the ball's own id, not the serial the ball was created with.
    EXPECT_EQ(FlashList[0].ownerKey, id);
  }
  // Leaves the global flash list empty for whatever runs next.
  FlashList.clear();
}

TEST_F(GorseKindsTest, ReturnedShotWaitsFiftyFramesThenFliesAtTheOpponent) {
  const float at[3] = {-200.0f, 100.0f, 0.0f};
  BeamCreateTable[CHARA_GORSE](300, at, 2.0f, kSerial1, 0, 1);
  // For 50 updates the returned shot keeps its place and stays inactive.
  for (int f = 0; f < 50; ++f) BeamUpdate();
  EXPECT_EQ(BeamList[0].pos[0], -200.0f);
  EXPECT_EQ(BeamList[0].active, 0);
  BeamUpdate();
  EXPECT_EQ(BeamList[0].active, 1);
  // On the 51st update it activates. atan2(-100, 400) is the heading from (-200, 100) to a point
  // 400 to the right and 100 lower, (200, 0).
  EXPECT_NEAR(BeamList[0].moveAngle, std::atan2(-100.0f, 400.0f), 1e-4f);
}

TEST_F(GorseKindsTest, WideLaserClosesWhenItsMoveEndsOrCannotBePaid) {
  Actor(kGorseActorHandShot);
  const int owner = EnemyList[0].id;
  struct Case {
    const char* name;
    int action;
    float energyA;
    int lives;    // updates until it is gone
    int strikes;  // flashes 300 laid
  } cases[] = {
      {"held through", 234, 1.0f, 70, 9},
      {"move left", 0, 1.0f, 21, 1},      // age 50 at once: one last strike, then it closes
      {"cannot pay", 234, 0.0f, 35, 2},   // strikes at age 10, closes at 15 (one more at 50)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaserList.clear();
    Attacker().action = c.action;
    Attacker().energyA = c.energyA;
    const float at[3] = {0.0f, 0.0f, 0.0f};
    // The laser is created for the hand shot actor's id, so that actor must exist before any row
    // runs.
    ASSERT_GE(LaserCreateTable[CHARA_GORSE](200, at, 0.0f, owner, 1, 0), 0);
    int updates = 0, strikes = 0;
    while (!LaserList.empty() && updates < 200) {
      FlashList.clear();
      LaserUpdate();
      ++updates;
      strikes += Flashes(300);
    }
    EXPECT_EQ(strikes, c.strikes);
    EXPECT_EQ(updates, c.lives);
  }
}

TEST_F(GorseKindsTest, FlashTableAndItsThrows) {
  const float at[3] = {150.0f, 50.0f, 0.0f};
  // Flash codes 311 and 321 are refused with -1 and add nothing to the list.
  EXPECT_EQ(FlashCreateTable[CHARA_GORSE](311, at, 0.0f, kSerial1, 0, 1), -1);
  EXPECT_EQ(FlashCreateTable[CHARA_GORSE](321, at, 0.0f, kSerial1, 0, 1), -1);
  EXPECT_TRUE(FlashList.empty());
  const int i = FlashCreateTable[CHARA_GORSE](410, at, 0.0f, kSerial1, 0, 1);
  ASSERT_GE(i, 0);
  FlashHit& f = FlashList[static_cast<size_t>(i)];
  EXPECT_EQ(f.damage, 900);
  Victim().pos[0] = 200.0f;
  Victim().pos[1] = 0.0f;
  // Flash 410 does 900 damage. Hitting a victim at (200, 0) turns the flash's angle toward the
  // arena's centre, so its cosine is -1.
  FlashOnHitTable[CHARA_GORSE](f, Victim());
  EXPECT_NEAR(std::cos(f.angle), -1.0f, 1e-5f);  // toward the arena's centre
  const int j = FlashCreateTable[CHARA_GORSE](500, at, 0.0f, kSerial1, 0, 1);
  // The effect list is emptied first so only the explosions from this hit are counted.
  EffectList.Clear();
  FlashOnHitTable[CHARA_GORSE](FlashList[static_cast<size_t>(j)], Victim());
  // Five explosions, each started 4 frames further into its life.
  std::vector<int> ages;
  for (const EffectData& e : EffectList) {
    if (e.kind == 0 && e.code == 500) ages.push_back(e.age);
  }
  EXPECT_EQ(ages, (std::vector<int>{0, 4, 8, 12, 16}));
  // The same hit also switches on the victim's heat condition with a timer of 500.
  EXPECT_EQ(Victim().conditionOn[CONDITION_HEAT], 1);
  EXPECT_EQ(Victim().conditionTimer[CONDITION_HEAT], 500);
}

TEST_F(GorseKindsTest, ReflectorSendsAHostileBeamBackAsGorsesShot) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  // A reflector (missile 200, angle 0.5, serial 77) starts in reflect mode 1 and inactive while it
  // appears.
  const int m = MissileCreateTable[CHARA_GORSE](200, at, 0.5f, 77, 0, 1, 0);
  ASSERT_GE(m, 0);
  EXPECT_EQ(MissileList[0].reflectMode, 1);
  EXPECT_EQ(MissileList[0].active, 0);  // appearing
  BeamShot incoming{};
  incoming.side = 2;
  incoming.ownerKey = kSerial2;
  incoming.pos[0] = 5.0f;
  // Reflecting a side-2 beam makes a new beam 300 for side 1. It is keyed to the reflector's
  // serial 77, takes the reflector's angle of 0.5, and starts where the incoming beam was.
  MissileOnReflectTable[CHARA_GORSE](MissileList[0], incoming);
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(BeamList[0].code, 300);
  EXPECT_EQ(BeamList[0].side, 1);
  EXPECT_EQ(BeamList[0].ownerKey, 77);
  EXPECT_FLOAT_EQ(BeamList[0].angle, 0.5f);
  EXPECT_EQ(BeamList[0].pos[0], 5.0f);
  // It appears over ten updates, works (active from the tenth update, its
  // age then starting at 0) to age 150, then vanishes inactive and is gone.
  int updates = 0;
  int activeUpdates = 0;
  while (!MissileList.empty() && updates < 400) {
    MissileUpdate();
    ++updates;
    if (!MissileList.empty() && MissileList[0].active == 1) ++activeUpdates;
  }
  // It lives 171 updates: 10 appearing, 150 working and 11 vanishing. It counts as active for 151
  // of them, from its tenth update through age 150.
  EXPECT_EQ(updates, 10 + 150 + 11);
  EXPECT_EQ(activeUpdates, 1 + 150);
}

TEST_F(GorseKindsTest, ThrusterNeverExceedsItsCapAfterAge20AndBurstsAfterGliding) {
  const float at[3] = {0.0f, 0.0f, 0.0f};
  for (int code : {150, 160}) {
    SCOPED_TRACE(code);
    MissileList.clear();
    MissileCreateTable[CHARA_GORSE](code, at, 1.0f, 1, 0, 1, 0);
    // Each thruster starts well above its cap, 7 against 3 for code 150 and 12 against 7.5 for
    // code 160, and the check after age 21 shows the cap pulls its speed down.
    MissileList[0].speed = code == 150 ? 7.0f : 12.0f;
    MissileList[0].param2 = code == 150 ? 0.1f : 0.2f;
    const float cap = code == 150 ? 3.0f : 7.5f;
    for (int f = 0; f < 150 && !MissileList.empty(); ++f) {
      MissileUpdate();
      if (!MissileList.empty() && MissileList[0].age > 21) { ASSERT_LE(MissileList[0].speed, cap + 1e-5f); }
    }
    // Gliding, it bursts after age 400 (150) or 250 (160).
    const int lastKeptAge = code == 150 ? 400 : 250;
    ClearLists();
    // Created at its last kept age, the missile survives one update and bursts on the next,
    // leaving exactly one GORSE effect 200.
    MissileCreateTable[CHARA_GORSE](code, at, 1.0f, 1, lastKeptAge, 1, 0);
    MissileUpdate();
    ASSERT_EQ(MissileList.size(), 1u);
    MissileUpdate();
    EXPECT_TRUE(MissileList.empty());
    EXPECT_EQ(CountEffects(CHARA_GORSE, 200), 1);
  }
}

// ---------------------------------------------------------------- effects

TEST_F(GorseKindsTest, SparkIsDrawnIntoTheCannonsMouthAndEndsWithItsPart) {
  EnemyData& part = Actor(kGorseActorHandShot);
  part.pos[0] = 0.0f;
  part.heading = 0.0f;
  const int partId = part.id;
  // With the part at the origin heading 0, the mouth is at (150, 0), and the spark at (550, 0)
  // starts 400 from it.
  const float at[3] = {550.0f, 0.0f, 0.0f};  // 400 from the mouth at (150, 0)
  EffectData* e = EffectCreateTable[CHARA_GORSE](410, 3, at, 0.0f, partId, 0, 1);
  ASSERT_NE(e, nullptr);
  EffectUpdate();
  // One update draws the spark 4 closer, to 396 from the mouth.
  EXPECT_NEAR(EffectList.back().position[0] - 150.0f, 396.0f, 1e-2f);
  EnemyList.clear();
  // Once its part is gone, the spark is removed at the next update.
  EffectUpdate();
  EXPECT_TRUE(EffectList.empty());
  // Effect 360 is refused and returns nullptr.
  EXPECT_EQ(EffectCreateTable[CHARA_GORSE](360, 0, at, 0.0f, 1, 0, 1), nullptr);
}

// ---------------------------------------------------------------- drawing

// What GorseEnemyDraw renders for the body (its set 248 frame 0, then the
// pulse pair, frames 1 and 2, additive, at 0.75 + 0.25 p and 0.65 + 0.35 p
// with p = sin(2 pi (age mod 50) / 50)), for the legs (set 249, the left leg
// frame 0 and the right frame 1, turned once more about X with their motion
// curves 16 and 17) and for the arm (seven links of set 251 from 60 behind
// the hand to the body, at half scale but the last). Every sprite turns by
// the facing rule: Z by the angle, then Y by a half turn, with a half turn
// about X between them when |angle| is pi/2 or more.
class GorseDrawTest : public GorseKindsTest {
 protected:
  void SetUp() override {
    GorseKindsTest::SetUp();
    // The blend mode is set to Normal before and after each test so the blend state left by one
    // draw cannot reach another test.
    kiva::SetBlendMode(kiva::BlendNormal);
  }
  void TearDown() override {
    kiva::SetBlendMode(kiva::BlendNormal);
    GorseKindsTest::TearDown();
  }
  // Stand-ins for the creature's sets the rows draw.
  static std::vector<ModelWant> Sets() {
    std::vector<ModelWant> sets;
    for (const auto& [set, frames] : {std::pair{248, 3}, std::pair{249, 2}, std::pair{251, 1}}) {
      for (int f = 0; f < frames; ++f) sets.push_back(ModelWant{set, f, 0, 0, 0, false, 1, 1, 1, 1, 1, 1, 1, 1});
    }
    return sets;
  }
  // The expected sprite: its set and frame, position, colour with alpha first, x and y scale, the
  // axes it turns about in order, its angle and its blend mode.
  struct Want {
    int set, frame;
    float x, y;
    float a, r, g, b;
    float sx, sy;
    std::vector<char> axes;
    float angle;
    int blend;
  };
  // Checks the sprite count, then each render against its row. Z is always expected at scale 1,
  // and the renders are cleared at the end so the next call starts empty.
  static void Expect(DrawRig& rig, const std::vector<Want>& want, const std::string& what) {
    ASSERT_EQ(rig.renders.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
      const ModelRecorder::Drawn& got = rig.renders[i];
      const Want& w = want[i];
      const std::string where = what + ", sprite " + std::to_string(i);
      EXPECT_EQ(got.model, ModelTable[0][w.set].models[static_cast<size_t>(w.frame)])
          << where << ": set " << w.set << " frame " << w.frame;
      EXPECT_NEAR(got.x, w.x, 1e-3f) << where;
      EXPECT_NEAR(got.y, w.y, 1e-3f) << where;
      ASSERT_TRUE(got.diffuse) << where;
      EXPECT_NEAR(got.a, w.a, 1e-5f) << where << ": alpha";
      EXPECT_NEAR(got.r, w.r, 1e-5f) << where << ": red";
      EXPECT_NEAR(got.g, w.g, 1e-5f) << where << ": green";
      EXPECT_NEAR(got.b, w.b, 1e-5f) << where << ": blue";
      ASSERT_TRUE(got.scaled) << where;
      EXPECT_NEAR(got.sx, w.sx, 1e-5f) << where << ": scale x";
      EXPECT_NEAR(got.sy, w.sy, 1e-5f) << where << ": scale y";
      EXPECT_EQ(got.sz, 1.0f) << where << ": scale z";
      EXPECT_EQ(std::string(got.axes.begin(), got.axes.end()), std::string(w.axes.begin(), w.axes.end()))
          << where << ": turns";
      for (size_t t = 0; t < got.axes.size() && t < got.turns.size(); ++t) {
        // Only a first turn about Z carries the sprite's own angle. Every other turn must be a
        // half turn.
        const kiva::Angle16 want = got.axes[t] == 'z' && t == 0 ? kiva::RadToAngle(w.angle) : kiva::DegToAngle(180);
        EXPECT_EQ(got.turns[t], want) << where << ": turn " << t;
      }
      EXPECT_EQ(got.blend, w.blend) << where << ": blend";
    }
    rig.renders.clear();
  }
  // The facing rule's turns for `angle`, then `extra`.
  static std::vector<char> Facing(float angle, const char* extra = "") {
    // 1.5707964 is pi/2 as a float. For example, angle 0.5 gives z, y, while 2.5, -2.0 and exactly
    // 1.5707964 each give z, x, y.
    std::vector<char> axes = std::fabs(angle) < 1.5707964f ? std::vector<char>{'z', 'y'}
                                                            : std::vector<char>{'z', 'x', 'y'};
    for (const char* c = extra; *c != '\0'; ++c) axes.push_back(*c);
    return axes;
  }
};

TEST_F(GorseDrawTest, BodyPulsesOverFiftyFramesOfItsAge) {
  struct Row {
    int age;
    float angle;
  };
  // Age 62 wraps to 12, so its pulse must equal age 12's. At age 25 the sine of pi is about 0, so
  // the pair shows 0.75 and 0.65, just as at age 0.
  const Row rows[] = {{0, 0.5f}, {12, 0.5f}, {62, 2.5f}, {37, -2.0f}, {25, 1.5707964f}};
  DrawRig rig;
  rig.Provide(Sets());
  for (const Row& r : rows) {
    const std::string what = "age " + std::to_string(r.age);
    ClearLists();
    (void)Actor(kGorseActorCreature);
    EnemyData& body = *OfType(kGorseBody);
    body.age = r.age;
    body.angle = r.angle;
    body.pos[0] = 30.0f;
    body.pos[1] = -40.0f;
    body.shade = 0.8f;
    body.scale[0] = 1.5f;
    body.scale[1] = 0.5f;
    rig.renders.clear();
    GorseEnemyDraw(body);
    const float p = std::sin(2.0f * 3.14159265f * static_cast<float>(r.age % 50) / 50.0f);
    // At age 12, p = sin(2 pi 12 / 50), about 0.998, so the first pulse frame shows about 0.9995
    // and the second about 0.999.
    const float one = 0.75f + 0.25f * p, two = 0.65f + 0.35f * p;
    const std::vector<char> turns = Facing(r.angle);
    Expect(rig,
           {{248, 0, 30.0f, -40.0f, 0.8f, 0.8f, 0.8f, 0.8f, 1.5f, 0.5f, turns, r.angle, kiva::BlendNormal},
            {248, 1, 30.0f, -40.0f, 0.8f, one, one, one, 1.5f, 0.5f, turns, r.angle, kiva::BlendAdd},
            {248, 2, 30.0f, -40.0f, 0.8f, two, two, two, 1.5f, 0.5f, turns, r.angle, kiva::BlendAdd}},
           what);
    uint32_t src = 0, dst = 0;
    kiva::GetCachedRenderState(platform::gfx::RS_SRCBLEND, &src);
    kiva::GetCachedRenderState(platform::gfx::RS_DESTBLEND, &dst);
    // After the additive pair has been drawn, the destination blend must be back to inverse source
    // alpha, which is Normal.
    EXPECT_EQ(dst, static_cast<uint32_t>(platform::gfx::BLEND_INVSRCALPHA)) << what << ": blend Normal after";
  }
}

TEST_F(GorseDrawTest, LegsTurnOnceMoreAboutXWithTheirBentCurves) {
  struct Row {
    const char* name;
    int type;
    int curve;
    float angle;
    int frame;
    const char* extra;
  };
  // Only curve 16 on the left leg, or 17 on the right, adds the extra half turn about X after the
  // facing turns. The left leg draws frame 0 and the right frame 1.
  const Row rows[] = {
      {"left leg, curve 16", kGorseLegL, 16, 0.3f, 0, "x"},  {"left leg, curve 14", kGorseLegL, 14, 0.3f, 0, ""},
      {"left leg, curve 17", kGorseLegL, 17, 2.8f, 0, ""},   {"right leg, curve 17", kGorseLegR, 17, 2.8f, 1, "x"},
      {"right leg, curve 16", kGorseLegR, 16, 0.3f, 1, ""},  {"right leg, curve 15", kGorseLegR, 15, -2.0f, 1, ""},
  };
  DrawRig rig;
  rig.Provide(Sets());
  for (const Row& r : rows) {
    ClearLists();
    (void)Actor(kGorseActorCreature);
    EnemyData& leg = *OfType(r.type);
    leg.motionCurve = r.curve;
    leg.angle = r.angle;
    leg.pos[0] = -10.0f;
    leg.pos[1] = 20.0f;
    leg.shade = 0.6f;
    leg.scale[0] = 1.0f;
    leg.scale[1] = 2.0f;
    rig.renders.clear();
    GorseEnemyDraw(leg);
    Expect(rig,
           {{249, r.frame, -10.0f, 20.0f, 0.6f, 0.6f, 0.6f, 0.6f, 1.0f, 2.0f, Facing(r.angle, r.extra), r.angle,
             kiva::BlendNormal}},
           r.name);
  }
}

TEST_F(GorseDrawTest, ArmIsSevenLinksFromBehindTheHandToTheBody) {
  struct Row {
    const char* name;
    float hx, hy, handAngle;
    float bx, by;
    float armAngle;
  };
  const Row rows[] = {{"reaching right", 200.0f, 30.0f, 0.0f, -20.0f, 10.0f, 0.2f},
                      {"reaching up left", -150.0f, 180.0f, 2.0f, 40.0f, -30.0f, 2.4f}};
  DrawRig rig;
  rig.Provide(Sets());
  for (const Row& r : rows) {
    ClearLists();
    (void)Actor(kGorseActorCreature);
    EnemyData& body = *OfType(kGorseBody);
    EnemyData& hand = *OfType(kGorseHand);
    EnemyData& arm = *OfType(kGorseArm);
    ASSERT_EQ(arm.parentId, body.id);
    ASSERT_EQ(arm.childIds[0], hand.id);
    hand.pos[0] = r.hx;
    hand.pos[1] = r.hy;
    hand.angle = r.handAngle;
    body.pos[0] = r.bx;
    body.pos[1] = r.by;
    // The arm's own position is set far off to show that the drawing ignores it.
    arm.pos[0] = 999.0f;  // not used
    arm.pos[1] = 999.0f;
    arm.angle = r.armAngle;
    arm.shade = 0.9f;
    arm.scale[0] = 1.2f;
    arm.scale[1] = 0.8f;
    rig.renders.clear();
    GorseEnemyDraw(arm);
    // The chain runs from a point 60 behind the hand along the hand's angle to the body. In the
    // first row the hand at (200, 30) with angle 0 puts that point at (140, 30), and link 3 (t =
    // 0.5) lands at (60, 20).
    const float ax = r.hx - 60.0f * std::cos(r.handAngle), ay = r.hy - 60.0f * std::sin(r.handAngle);
    std::vector<Want> want;
    for (int i = 0; i <= 6; ++i) {
      const float t = static_cast<float>(i) / 6.0f;
      // Six links draw at half the arm's scale, and the seventh, at the body, draws at full scale.
      const float k = i < 6 ? 0.5f : 1.0f;
      want.push_back({251, 0, ax + (r.bx - ax) * t, ay + (r.by - ay) * t, 0.9f, 0.9f, 0.9f, 0.9f, 1.2f * k, 0.8f * k,
                      Facing(r.armAngle), r.armAngle, kiva::BlendNormal});
    }
    Expect(rig, want, r.name);
  }
}

}  // namespace
