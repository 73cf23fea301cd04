// Actor rules that only whole battles ran so far, driven update by update
// through the actor module's pass and the registry's real slots:
// - FENWY's dwarves: the guard post beside her and the 4-unit step to it, the
//   timing of an ordered charge and its strikes, the four shots of each guard
//   period, and the radius at which a kamikaze dwarf leaves;
// - FENWY's arach: its speed curve, the switch of its legs to walking and
//   the rule that ends it;
// - DOBRA's chakram special (the homing blades it places and the orbiting
//   blades it sends) and the homing blade's own rule;
// - the hand of GORSE's creature in the moves 233 to 237, with the grab.
//
// The fighters: the owner (side 1, serial 100) at (-200, 0), the opponent
// (side 2, serial 101) at (200, 0) (the kind tests' fixture).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/dobra_actor.h"
#include "game/actors/fenwy_actor.h"
#include "game/actors/gorse_actor.h"
#include "game/battle/player.h"
#include "game/characters/dobra.h"
#include "game/characters/fenwy.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/effect.h"
#include "game/effects/speedline.h"
#include "game/shell/tables.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "support/kinds_fixture.h"

namespace {

constexpr float kPi = 3.14159265f;

// The actors' share of a battle frame: their pass, then the sweep of parts
// whose root is gone; the frame's strikes are cleared first, as the battle
// clears them after each draw.
void ActorFrame() {
  FlashList.clear();
  EnemyUpdate();
  EnemySweepOrphans();
  ++GameFrame;
}

EnemyData* ById(int id) { return EnemyFind(id); }

int CountFlashes(int code) {
  int n = 0;
  for (const FlashHit& f : FlashList) n += f.code == code ? 1 : 0;
  return n;
}

float Dist(const float a[3], const float b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

class ActorRulesTest : public KindsTest {
 protected:
  explicit ActorRulesTest(CharaId chara) : KindsTest(chara), chara_(chara) {}
  void SetUp() override {
    KindsTest::SetUp();
    EnemyList.reserve(512);
    BeamList.reserve(512);
    MissileList.reserve(512);
    DarkList.clear();
    SpeedlineList.clear();
    BlurStop();
  }
  void TearDown() override {
    DarkList.clear();
    SpeedlineList.clear();
    BlurStop();
    KindsTest::TearDown();
  }
  // A new actor of the character; its id (the handle that survives erasures).
  int Make(int variant, float x, float y) const {
    const int i = EnemyCreateTable[chara_](variant, kSerial1, 1, 0);
    EXPECT_GE(i, 0) << variant;
    EnemyData& e = EnemyList[static_cast<size_t>(i)];
    e.pos[0] = x;
    e.pos[1] = y;
    return e.id;
  }
  // The part of `type` made with the actor `rootId`.
  static EnemyData* PartOf(int rootId, int type) {
    const EnemyData* root = ById(rootId);
    if (root == nullptr) return nullptr;
    for (EnemyData& e : EnemyList) {
      if (e.serial == root->serial && e.type == type) return &e;
    }
    return nullptr;
  }

 private:
  CharaId chara_;
};

// ================================================================ FENWY's dwarves

class FenwyDwarfTest : public ActorRulesTest {
 protected:
  FenwyDwarfTest() : ActorRulesTest(CHARA_FENWY) {}
  // Runs a dwarf through its grow-in (11 updates) into its guard.
  static void GrowIn() {
    for (int i = 0; i < 11; ++i) ActorFrame();
  }
};

// A walking dwarf (state 10) faces along the line from FENWY to the opponent
// and steps 4 units per axis toward its post, 50 units from FENWY at right
// angles to that line: on the left of it for an even serial, on the right for
// an odd one. Table: start point -> post.
TEST_F(FenwyDwarfTest, GuardPostBesideTheOwnerAndTheStepToIt) {
  struct Row {
    const char* name;
    float x, y;  // start
  };
  const Row rows[] = {{"from above right", -150.0f, 90.0f}, {"from below left", -260.0f, -70.0f},
                      {"from far right", 100.0f, 0.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearLists();
    // Two dwarves made by two create calls in a row.
    const int ids[2] = {Make(200, r.x, r.y), Make(200, r.x, r.y)};
    for (int id : ids) {
      ById(id)->state = 10;
      ById(id)->stateFrame = 0;
    }
    std::vector<std::array<float, 2>> last(2);
    for (int k = 0; k < 2; ++k) last[k] = {ById(ids[k])->pos[0], ById(ids[k])->pos[1]};
    for (int n = 0; n <= 100; ++n) {  // the walk lasts until the update that sees stateFrame 101
      ActorFrame();
      for (int k = 0; k < 2; ++k) {
        const EnemyData& e = *ById(ids[k]);
        ASSERT_EQ(e.state, 10) << n;
        EXPECT_NEAR(e.angle, 0.0f, 1e-6f);  // FENWY to the opponent: along +x
        const float post[2] = {-200.0f, (e.serial % 2 == 0) ? 50.0f : -50.0f};
        for (int axis = 0; axis < 2; ++axis) {
          const float before = last[k][axis];
          const float want = before > post[axis] ? before - 4.0f : before < post[axis] ? before + 4.0f : before;
          ASSERT_FLOAT_EQ(e.pos[axis], want) << "update " << n << " axis " << axis;
        }
        last[k] = {e.pos[0], e.pos[1]};
      }
    }
    for (int k = 0; k < 2; ++k) {
      const EnemyData& e = *ById(ids[k]);
      EXPECT_LE(std::fabs(e.pos[0] + 200.0f), 4.0f);
      EXPECT_LE(std::fabs(e.pos[1] - ((e.serial % 2 == 0) ? 50.0f : -50.0f)), 4.0f);
    }
    EXPECT_NE(ById(ids[0])->serial % 2, ById(ids[1])->serial % 2);  // one on each side
    ActorFrame();  // sees stateFrame 101: back on guard, the gun firing again
    EXPECT_EQ(ById(ids[0])->state, 99);
    EXPECT_EQ(PartOf(ids[0], 220)->behaviour, 221);
  }
}

// Each guard period the gun fires one volley of four shots, on the body's
// guard updates 165, 170, 175 and 180: a beam 200, a missile 100 with the
// gun's id as owner key, and an effect 1351 each; never while it walks.
TEST_F(FenwyDwarfTest, FourShotsPerGuardPeriod) {
  const int id = Make(200, -150.0f, 40.0f);
  GrowIn();
  ASSERT_EQ(ById(id)->state, 99);
  const int gunId = PartOf(id, 220)->id;
  struct Shot {
    int state, frame;  // the body's, as its update saw them
  };
  std::vector<Shot> shots;
  int periods = 0;
  while (periods < 2) {
    const size_t beams = BeamList.size();
    const size_t missiles = MissileList.size();
    const int seen = ById(id)->stateFrame;
    const int state = ById(id)->state;
    ActorFrame();
    if (state == 10 && ById(id)->state == 99) ++periods;  // a walk ended: the next period starts
    if (periods == 0 && state == 99 && ById(id)->state == 10) ++periods;
    ASSERT_EQ(BeamList.size() - beams, MissileList.size() - missiles);
    if (BeamList.size() == beams) continue;
    ASSERT_EQ(BeamList.size() - beams, 1u);
    EXPECT_EQ(BeamList.back().code, 200);
    EXPECT_EQ(MissileList.back().code, 100);
    EXPECT_EQ(MissileList.back().ownerKey, gunId);
    shots.push_back({state, seen});
    ASSERT_LT(shots.size(), 20u);
  }
  const int want[4] = {165, 170, 175, 180};
  ASSERT_EQ(shots.size(), 4u) << "the first guard period";
  for (size_t i = 0; i < shots.size(); ++i) {
    EXPECT_EQ(shots[i].state, 99) << i;
    EXPECT_EQ(shots[i].frame, want[i]) << i;
  }
  // The second period, after the walk, fires the same four.
  shots.clear();
  for (int n = 0; n < 201; ++n) {
    const size_t beams = BeamList.size();
    const int seen = ById(id)->stateFrame;
    ActorFrame();
    if (BeamList.size() != beams) shots.push_back({99, seen});
  }
  ASSERT_EQ(shots.size(), 4u) << "the second guard period";
  for (size_t i = 0; i < shots.size(); ++i) EXPECT_EQ(shots[i].frame, want[i]) << i;
}

// FENWY's dwarf-attack order: the n-th waiting dwarf charges 10 + 20 n updates
// after the order; the charge strikes (flash 200) on the updates that see
// stateFrame 100, 104, ..., 132 (while its speed, 20 falling by 5 % per update,
// stays above 3) and ends on the update that sees 201.
TEST_F(FenwyDwarfTest, OrderedChargesStartInTurnAndStrikeWhileFast) {
  const int ids[2] = {Make(200, -200.0f, 50.0f), Make(200, -200.0f, -50.0f)};
  GrowIn();
  PlayerData& fenwy = Attacker();
  fenwy.action = FENWY_DWARF_LINKED;
  fenwy.actionFrame = 10;
  ActionLogicTable[FENWY_DWARF_LINKED](&fenwy);
  ASSERT_EQ(ById(ids[0])->state, 20);
  ASSERT_EQ(ById(ids[1])->state, 20);
  std::vector<int> charges[2], strikes[2];
  int ended[2] = {-1, -1};
  for (int u = 0; u < 260; ++u) {
    int seen[2], state[2];
    for (int k = 0; k < 2; ++k) {
      const EnemyData& e = *ById(ids[k]);
      seen[k] = e.stateFrame;
      state[k] = e.state;
    }
    ActorFrame();
    for (int k = 0; k < 2; ++k) {
      const EnemyData& e = *ById(ids[k]);
      if (state[k] == 20 && seen[k] == 100) charges[k].push_back(u);
      if (state[k] == 20 && e.state == 11 && ended[k] < 0) ended[k] = seen[k];
      for (const FlashHit& f : FlashList) {
        if (f.code == 200 && f.pos[0] == e.pos[0] && f.pos[1] == e.pos[1]) strikes[k].push_back(seen[k]);
      }
    }
  }
  EXPECT_EQ(charges[0], std::vector<int>{10});
  EXPECT_EQ(charges[1], std::vector<int>{30});
  const std::vector<int> want = {100, 104, 108, 112, 116, 120, 124, 128, 132};
  EXPECT_EQ(strikes[0], want);
  EXPECT_EQ(strikes[1], want);
  EXPECT_EQ(ended[0], 201);
  EXPECT_EQ(ended[1], 201);
}

// A kamikaze dwarf runs along FENWY's facing from its run's frame 10 at 10
// units per update and leaves once it is beyond radius 640 after its run's
// frame 50; it is gone, parts and all, 10 updates after it starts to leave.
TEST_F(FenwyDwarfTest, KamikazeLeavesBeyondRadius640AfterFrame50) {
  struct Row {
    const char* name;
    float x;          // start, running along +x
    int leavesAfter;  // the run's stateFrame seen on the update that starts the leaving
  };
  const Row rows[] = {{"from the centre", 0.0f, 73}, {"already far out", 600.0f, 51}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearLists();
    const int id = Make(200, r.x, 0.0f);
    ById(id)->behaviour = 201;
    ById(id)->heading = 0.0f;
    ById(id)->angle = 0.0f;
    GrowIn();
    ASSERT_EQ(ById(id)->state, 20);
    int left = -1, gone = -1;
    for (int u = 0; u < 200 && gone < 0; ++u) {
      const EnemyData* e = ById(id);
      if (e == nullptr) {
        gone = u;
        break;
      }
      const int seen = e->stateFrame;
      const int state = e->state;
      ActorFrame();
      if (state == 20 && ById(id) != nullptr && ById(id)->state == 1) {
        left = u;
        EXPECT_EQ(seen, r.leavesAfter);
        EXPECT_GE(std::hypot(ById(id)->pos[0], ById(id)->pos[1]), 640.0f);
      }
    }
    ASSERT_GE(left, 0);
    EXPECT_EQ(gone, left + 11) << "ten updates of leaving, erased on the last";
    EXPECT_TRUE(EnemyList.empty()) << "the arm and the gun went with it";
  }
}

// ================================================================ FENWY's arach

class FenwyArachTest : public ActorRulesTest {
 protected:
  FenwyArachTest() : ActorRulesTest(CHARA_FENWY) {}
  int Arach(float x, float y, float heading) const {
    const int id = Make(500, x, y);
    ById(id)->angle = ById(id)->heading = heading;
    return id;
  }
};

// Still until its update that sees stateFrame 10, where the speed becomes 0.1
// and at once 0.105; then 5 % more per update while below 5 (5.2 from the
// update that sees 90 on); it moves by its speed along its heading.
TEST_F(FenwyArachTest, SpeedCurve) {
  const int id = Arach(-300.0f, 0.0f, 0.0f);
  struct Row {
    int seen;  // the body's stateFrame as its update saw it
    float speed;
  };
  const auto grown = [](int seen) { return static_cast<float>(0.1 * std::pow(1.05, seen - 9)); };
  const Row rows[] = {{0, 0.0f},          {9, 0.0f},          {10, 0.105f},       {11, 0.11025f},
                      {50, grown(50)},    {89, grown(89)},    {90, grown(90)},    {91, grown(90)},
                      {140, grown(90)}};
  size_t next = 0;
  for (int seen = 0; seen <= 140; ++seen) {
    ASSERT_EQ(ById(id)->stateFrame, seen);
    const float x = ById(id)->pos[0];
    ActorFrame();
    const EnemyData& e = *ById(id);
    EXPECT_NEAR(e.pos[0] - x, e.speed, 1e-4f) << seen;  // moved by this update's speed
    if (next < std::size(rows) && rows[next].seen == seen) {
      EXPECT_NEAR(e.speed, rows[next].speed, rows[next].speed * 1e-4f) << seen;
      ++next;
    }
  }
  EXPECT_EQ(next, std::size(rows));
  EXPECT_GT(grown(89), 4.9f);
  EXPECT_LT(grown(89), 5.0f);  // the last update below 5
}

// On the update that sees stateFrame 100 every arach leg of the owner goes
// from unfolding (curves 8 and 11) to walking (9 and 12), an earlier arach's
// too.
TEST_F(FenwyArachTest, LegsSwitchToWalkingAtFrame100) {
  const int first = Arach(-300.0f, 200.0f, 0.0f);
  for (int i = 0; i < 50; ++i) ActorFrame();
  const int second = Arach(-300.0f, -200.0f, 0.0f);
  struct Row {
    int rootId;
    int type;
    int before, after;
  };
  const Row rows[] = {{first, 510, 8, 9}, {first, 520, 11, 12}, {second, 510, 8, 9}, {second, 520, 11, 12}};
  for (const Row& r : rows) EXPECT_EQ(PartOf(r.rootId, r.type)->motionCurve, r.before) << r.type;
  while (ById(first)->stateFrame < 100) ActorFrame();
  for (const Row& r : rows) EXPECT_EQ(PartOf(r.rootId, r.type)->motionCurve, r.before) << r.type;
  ActorFrame();  // the first arach's update sees 100
  for (const Row& r : rows) EXPECT_EQ(PartOf(r.rootId, r.type)->motionCurve, r.after) << r.type;
  EXPECT_EQ(PartOf(first, 530)->motionCurve, 3);  // the head keeps its curve
}

// It ends on its first update that sees stateFrame 150 or more with the body
// at or beyond radius 590: FENWY effect 610, the darkening (100, 0.75), the
// blur (50, 0.4, blend 2), speed lines (100, its angle, 0), five common
// effects 2690 to 2697 (sub 12) held back 0, 5, ... 20 frames; its legs and
// head go with it.
TEST_F(FenwyArachTest, EndsBeyondRadius590FromFrame150) {
  struct Row {
    const char* name;
    float x, y, heading;
  };
  const Row rows[] = {{"out of the arena by frame 150", 300.0f, 0.0f, 0.0f},
                      {"still inside at frame 150", 0.0f, 0.0f, 0.0f},
                      {"made beyond the rim, crawling in", -650.0f, 0.0f, 0.0f},
                      {"crawling left", 200.0f, 100.0f, 3.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearLists();
    DarkList.clear();
    SpeedlineList.clear();
    BlurStop();
    const int id = Arach(r.x, r.y, r.heading);
    const int serial = ById(id)->serial;
    bool ended = false;
    for (int u = 0; u < 400 && !ended; ++u) {
      const int seen = ById(id)->stateFrame;
      ActorFrame();
      const EnemyData* e = ById(id);
      if (e != nullptr) {
        const bool outside = std::hypot(e->pos[0], e->pos[1]) >= 590.0f;
        ASSERT_FALSE(seen >= 150 && outside) << "still there at " << seen;
        EXPECT_TRUE(DarkList.empty());
        continue;
      }
      ended = true;
      EXPECT_GE(seen, 150);
      ASSERT_EQ(DarkList.size(), 1u);
      EXPECT_EQ(DarkList[0].frames, 100);
      EXPECT_FLOAT_EQ(DarkList[0].strength, 0.75f);
      EXPECT_TRUE(BlurScreen.active);
      EXPECT_EQ(BlurScreen.frames, 50);
      EXPECT_FLOAT_EQ(BlurScreen.strength, 0.4f);
      EXPECT_EQ(BlurScreen.blend, 2);
      ASSERT_EQ(SpeedlineList.size(), 1u);
      EXPECT_EQ(SpeedlineList[0].frames, 100);
      EXPECT_FLOAT_EQ(SpeedlineList[0].spin, r.heading);
      EXPECT_EQ(SpeedlineList[0].tilt, 0.0f);
      int blasts = 0, bursts = 0;
      for (const EffectData& x : EffectList) {
        blasts += (x.kind == CHARA_FENWY && x.code == 610) ? 1 : 0;
        bursts += (x.kind == CHARA_NONE && x.code >= 2690 && x.code <= 2697 && x.sub == 12) ? 1 : 0;
      }
      EXPECT_EQ(blasts, 1);
      EXPECT_EQ(bursts, 5);
      for (const EnemyData& x : EnemyList) EXPECT_NE(x.serial, serial) << "a part outlived the body";
    }
    EXPECT_TRUE(ended);
  }
}

// ================================================================ DOBRA's chakram special and homing blade

class DobraChakramTest : public ActorRulesTest {
 protected:
  DobraChakramTest() : ActorRulesTest(CHARA_DOBRA) {}
  // An orbiting blade already on its orbit around DOBRA.
  int Orbiting(float heading) const {
    const int id = Make(100, Attacker().pos[0], Attacker().pos[1]);
    EnemyData& e = *ById(id);
    e.heading = heading;
    e.state = 100;
    e.speed = 120.0f;
    e.shade = 1.0f;
    e.collidable = 1;
    e.scale[0] = 1.0f;
    return id;
  }
  // The special's frames one by one, as the fighter's update runs them; the
  // frames on which it ran, in order, until it ends.
  static std::vector<int> RunSpecial() {
    PlayerData& p = Attacker();
    p.action = DOBRA_CHAKRAM_SPECIAL;
    p.actionFrame = 0;
    std::vector<int> frames;
    for (int n = 0; n < 300 && p.action == DOBRA_CHAKRAM_SPECIAL; ++n) {
      frames.push_back(p.actionFrame);
      ActionLogicTable[DOBRA_CHAKRAM_SPECIAL](&p);
      ++p.actionFrame;
    }
    return frames;
  }
};

// Frames 10, 15, ..., 35 place six homing blades (type 180, behaviour 185,
// fading in from state 0) 100 to 150 from her, by turns below (frames
// divisible by 10) and above her, heading along her facing at speed -16 with
// spin 0.5. From frame 40 each orbiting blade is sent home (state 100 at
// once, heading for the opponent) and the special steps back to frame 35, so
// one more goes every 5 frames while any remain.
TEST_F(DobraChakramTest, ChakramSpecialPlacesSixHomingBladesAndSendsTheOrbitingOnes) {
  struct Row {
    const char* name;
    int orbiting;
  };
  const Row rows[] = {{"no blade out", 0}, {"two blades out", 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearLists();
    Attacker().pos[0] = -200.0f;
    Attacker().pos[1] = 0.0f;
    std::vector<int> orbit;
    for (int i = 0; i < r.orbiting; ++i) orbit.push_back(Orbiting(kPi * static_cast<float>(i)));
    const size_t before = EnemyList.size();
    const std::vector<int> frames = RunSpecial();
    // The placed blades, in creation order after the orbiting ones.
    ASSERT_EQ(EnemyList.size(), before + 6);
    const int placedAt[6] = {10, 15, 20, 25, 30, 35};
    for (size_t i = 0; i < 6; ++i) {
      const EnemyData& e = EnemyList[before + i];
      SCOPED_TRACE(placedAt[i]);
      EXPECT_EQ(e.type, 180);
      EXPECT_EQ(e.behaviour, 185);
      EXPECT_EQ(e.state, 0);
      EXPECT_EQ(e.speed, -16.0f);
      EXPECT_EQ(e.spin, 0.5f);
      EXPECT_FLOAT_EQ(e.heading, Attacker().facing);
      const float d = Dist(e.pos, Attacker().pos);
      EXPECT_GE(d, 100.0f - 1e-3f);
      EXPECT_LE(d, 150.0f + 1e-3f);
      if (placedAt[i] % 10 == 0) {
        EXPECT_LT(e.pos[1], 0.0f) << "below her";
      } else {
        EXPECT_GT(e.pos[1], 0.0f) << "above her";
      }
    }
    // The orbiting blades, each sent at a frame 40.
    for (int id : orbit) {
      const EnemyData& e = *ById(id);
      EXPECT_EQ(e.type, 180);
      EXPECT_EQ(e.behaviour, 185);
      EXPECT_EQ(e.state, 100);
      EXPECT_EQ(e.stateFrame, 0);
      EXPECT_EQ(e.speed, -16.0f);
      EXPECT_EQ(e.spin, 0.5f);
      EXPECT_FLOAT_EQ(e.heading, std::atan2(Victim().pos[1] - e.pos[1], Victim().pos[0] - e.pos[0]));
    }
    // Frames 0 to 40, then 36 to 40 again for every blade sent, then on to 81.
    std::vector<int> want;
    for (int f = 0; f <= 40; ++f) want.push_back(f);
    for (int i = 0; i < r.orbiting; ++i) {
      for (int f = 36; f <= 40; ++f) want.push_back(f);
    }
    for (int f = 41; f <= 81; ++f) want.push_back(f);
    EXPECT_EQ(frames, want);
  }
}

// The homing blade fades in over 10 updates standing still; then it backs
// off at speeds -16 up to -1, keeps its heading until its speed reaches 0
// (one random turn then), speeds up to 20 while turning toward the opponent by
// at most 0.01 per update, strikes with flash 195 along its heading on every
// update of state 100, and at full speed beyond radius 530 bursts into 18
// beams 110 and fades out by 0.02 per update.
TEST_F(DobraChakramTest, HomingBladeFadesInBacksOffThenHomesGentlyAndBursts) {
  Victim().pos[0] = 300.0f;
  Victim().pos[1] = 400.0f;
  const int id = Make(100, -100.0f, 0.0f);
  EnemyData& made = *ById(id);
  made.type = 180;
  made.behaviour = 185;
  made.heading = 0.5f;
  made.speed = -16.0f;
  made.spin = 0.5f;
  for (int u = 0; u < 10; ++u) {
    const float x = ById(id)->pos[0];
    ActorFrame();
    EXPECT_EQ(ById(id)->pos[0], x) << "still while fading in";
    EXPECT_EQ(CountFlashes(195), 0);
  }
  ASSERT_EQ(ById(id)->state, 100);
  EXPECT_EQ(ById(id)->shade, 1.0f);
  int randomTurns = 0;
  bool burst = false;
  for (int u = 0; u < 300 && !burst; ++u) {
    const EnemyData before = *ById(id);
    const size_t beams = BeamList.size();
    ActorFrame();
    const EnemyData& e = *ById(id);
    if (e.state == 900) {
      burst = true;
      EXPECT_EQ(BeamList.size() - beams, 18u);
      for (size_t i = beams; i < BeamList.size(); ++i) EXPECT_EQ(BeamList[i].code, 110);
      EXPECT_GE(std::hypot(e.pos[0], e.pos[1]), 530.0f);
      EXPECT_EQ(e.speed, 20.0f);
      break;
    }
    EXPECT_EQ(CountFlashes(195), 1) << u;
    for (const FlashHit& f : FlashList) {
      if (f.code == 195) {
        EXPECT_FLOAT_EQ(f.angle, e.heading);
      }
    }
    const float turn = std::remainder(e.heading - before.heading, 2.0f * kPi);
    if (before.speed < 0.0f) {
      EXPECT_EQ(e.speed, before.speed + 1.0f);
      if (e.speed < 0.0f) {
        EXPECT_EQ(turn, 0.0f) << "no turn while backing off";
      } else {
        ++randomTurns;
        EXPECT_LE(std::fabs(turn), 0.5f);
      }
    } else {
      EXPECT_EQ(e.speed, std::min(before.speed + 1.0f, 20.0f));
      EXPECT_LE(std::fabs(turn), 0.01f + 1e-6f) << "homing gently";
    }
    EXPECT_NEAR(e.pos[0], before.pos[0] + e.speed * std::cos(e.heading), 1e-3f);
    EXPECT_NEAR(e.pos[1], before.pos[1] + e.speed * std::sin(e.heading), 1e-3f);
  }
  ASSERT_TRUE(burst);
  EXPECT_EQ(randomTurns, 1);
  int fading = 0;
  while (ById(id) != nullptr && fading < 100) {
    ActorFrame();
    ++fading;
  }
  EXPECT_EQ(fading, 51);  // 1 less 0.02 per update, in single precision, is first at or below 0 on the 51st
}

// The rim blade (type and behaviour 190) once on the rim (state 10, at
// radius 540): still for its first 100 rim frames; from rim frame 100 its
// angular speed grows by 0.00025 a frame up to 0.015; from rim frame 450 it
// slows by 5 % a frame; the update that sees rim frame 500 erases it. It
// strikes toward the centre (flash 195) while the rim frame is below 450 and
// glints (her effect 100) while it is above 100 and below 450.
TEST_F(DobraChakramTest, RimBladeWaitsThenRunsAlongTheRimAndSlowsBeforeItGoes) {
  const int id = Make(100, 540.0f, 0.0f);
  EnemyData& made = *ById(id);
  made.type = 190;
  made.behaviour = 190;
  made.state = 10;
  made.stateFrame = 0;
  made.speed = 0.0f;
  made.spin = 0.0f;
  made.scale[0] = 1.0f;
  float speed = 0.0f;  // the rule's speed, frame by frame
  float spin = 0.0f;
  for (int rim = 0; rim <= 500; ++rim) {
    SCOPED_TRACE(rim);
    ASSERT_NE(ById(id), nullptr) << "gone before rim frame 500";
    ASSERT_EQ(ById(id)->stateFrame, rim);
    const size_t glints = static_cast<size_t>(CountEffects(CHARA_DOBRA, 100));
    ActorFrame();
    if (rim == 500) {
      EXPECT_EQ(ById(id), nullptr) << "still there after rim frame 500";
      break;
    }
    if (rim >= 450) {
      speed *= 0.95f;
    } else if (rim >= 100) {
      speed = std::min(speed + 0.00025f, 0.015f);
    }
    spin += speed;
    const EnemyData& e = *ById(id);
    EXPECT_FLOAT_EQ(e.speed, speed);
    EXPECT_NEAR(e.pos[0], 540.0f * std::cos(spin), 1e-2f);
    EXPECT_NEAR(e.pos[1], 540.0f * std::sin(spin), 1e-2f);
    EXPECT_EQ(CountFlashes(195), rim < 450 ? 1 : 0);
    for (const FlashHit& f : FlashList) {
      if (f.code == 195) {
        EXPECT_NEAR(std::remainder(f.angle - std::atan2(-e.pos[1], -e.pos[0]), 2.0f * kPi), 0.0f, 1e-4f);
      }
    }
    EXPECT_EQ(static_cast<size_t>(CountEffects(CHARA_DOBRA, 100)) - glints, (rim > 100 && rim < 450) ? 1u : 0u);
  }
  // The figures the rule gives: no move before rim frame 100, the cap reached
  // on rim frame 159, and the slowing from 450.
  EXPECT_NEAR(speed, 0.015f * std::pow(0.95f, 50.0f), 1e-6f);
}

// ================================================================ GORSE's hand

class GorseHandTest : public ActorRulesTest {
 protected:
  GorseHandTest() : ActorRulesTest(CHARA_GORSE) {}
  static EnemyData* Hand() {
    for (EnemyData& e : EnemyList) {
      if (e.type == kGorseHand) return &e;
    }
    return nullptr;
  }
};

// What the hand makes, by GORSE's move and frame: (move, form) -> code and
// module on the frames from..to every `step` (F strike, L laser, E GORSE
// effect); nothing else of these.
TEST_F(GorseHandTest, HandAttacksFollowTheMoveAndItsFrame) {
  struct Row {
    int action, form;
    char module;
    int code, from, to, step;
  };
  const Row rows[] = {
      {233, 2, 'F', 250, 6, 24, 1},  {233, 2, 'E', 350, 6, 24, 2},  {234, 3, 'L', 200, 15, 15, 1},
      {235, 2, 'L', 250, 11, 11, 1}, {235, 3, 'L', 260, 11, 11, 1}, {235, 1, 'L', 260, 11, 11, 1},
      {236, 3, 'F', 400, 11, 24, 1}, {237, 3, 'F', 410, 60, 60, 1}, {237, 3, 'E', 400, 10, 60, 10},
      {237, 3, 'E', 410, 0, 30, 1},
  };
  std::set<std::pair<int, int>> moves;
  for (const Row& r : rows) moves.insert({r.action, r.form});
  for (const auto& [action, form] : moves) {
    SCOPED_TRACE(action * 10 + form);
    ClearLists();
    Make(kGorseActorCreature, -200.0f, 0.0f);
    Attacker().charaState = form;
    Attacker().energyA = Attacker().energyB = 1.0f;
    for (int a = 0; a <= 70; ++a) {
      Attacker().action = action;
      Attacker().actionFrame = a;
      const size_t lasers = LaserList.size();
      const size_t effects = EffectList.size();
      ActorFrame();
      std::multiset<std::pair<char, int>> got, want;
      for (const FlashHit& f : FlashList) got.insert({'F', f.code});
      for (size_t i = lasers; i < LaserList.size(); ++i) got.insert({'L', LaserList[i].code});
      size_t i = 0;
      for (const EffectData& x : EffectList) {
        if (i++ >= effects && x.kind == CHARA_GORSE) got.insert({'E', x.code});
      }
      for (const Row& r : rows) {
        if (r.action == action && r.form == form && a >= r.from && a <= r.to && (a - r.from) % r.step == 0) {
          want.insert({r.module, r.code});
        }
      }
      EXPECT_EQ(got, want) << "frame " << a;
    }
  }
}

// The strikes of 233 and 236 sit on the hand along its heading; those of 237
// at P150, 150 along it, where the opponent is held: in knock-back at its
// frame 0, standing still, facing the hand, on every frame before 60; an
// opponent behind a shield is not held. The swelling explosions (400) grow
// by 0.1 per 10 frames from 0.75.
TEST_F(GorseHandTest, GrabHoldsTheOpponent150InFrontOfTheHand) {
  struct Row {
    const char* name;
    int shield;  // the opponent's shield frames
    bool held;
  };
  const Row rows[] = {{"open", 0, true}, {"shielded", 50, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearLists();
    Make(kGorseActorCreature, -200.0f, 0.0f);
    Attacker().charaState = 3;
    Victim().pos[0] = 200.0f;
    Victim().pos[1] = 0.0f;
    Victim().action = ACTION_NEUTRAL;
    Victim().speed = 3.0f;
    Victim().facing = 1.0f;
    for (int a = 0; a <= 60; ++a) {
      Victim().shieldTimer = r.shield;
      Victim().actionFrame = 7;
      Attacker().action = 237;
      Attacker().actionFrame = a;
      const size_t effects = EffectList.size();
      ActorFrame();
      const EnemyData& hand = *Hand();
      const float p150[2] = {hand.pos[0] + 150.0f * std::cos(hand.heading),
                             hand.pos[1] + 150.0f * std::sin(hand.heading)};
      if (a < 60 && r.held) {
        EXPECT_EQ(Victim().action, ACTION_KNOCKBACK) << a;
        EXPECT_EQ(Victim().actionFrame, 0) << a;
        EXPECT_EQ(Victim().speed, 0.0f) << a;
        EXPECT_NEAR(Victim().pos[0], p150[0], 1e-3f) << a;
        EXPECT_NEAR(Victim().pos[1], p150[1], 1e-3f) << a;
        EXPECT_NEAR(std::remainder(Victim().facing - (hand.heading + kPi), 2.0f * kPi), 0.0f, 1e-5f) << a;
      } else if (!r.held) {
        EXPECT_EQ(Victim().action, ACTION_NEUTRAL) << a;
        EXPECT_EQ(Victim().pos[0], 200.0f) << a;
      }
      size_t i = 0;
      for (const EffectData& x : EffectList) {
        if (i++ < effects) continue;
        if (x.kind == CHARA_GORSE && x.code == 400) {
          EXPECT_NEAR(x.position[0], p150[0], 1e-3f);
          EXPECT_NEAR(x.scale, static_cast<float>(a - 10) * 0.1f + 0.75f, 1e-5f) << a;
          EXPECT_EQ(x.sub, SideColourTable[1][2]);
        }
        if (x.kind == CHARA_GORSE && x.code == 410) {
          const float d = std::hypot(x.position[0] - p150[0], x.position[1] - p150[1]);
          EXPECT_GE(d, 240.0f - 1e-2f);
          EXPECT_LE(d, 640.0f + 1e-2f);
          EXPECT_GE(x.param, 10.0f);
          EXPECT_LE(x.param, 30.0f);
          EXPECT_EQ(x.ownerKey, hand.id);
        }
      }
      if (a == 60) {
        ASSERT_EQ(CountFlashes(410), 1);
        for (const FlashHit& f : FlashList) {
          EXPECT_NEAR(f.pos[0], p150[0], 1e-3f);
          EXPECT_NEAR(f.pos[1], p150[1], 1e-3f);
          EXPECT_FLOAT_EQ(f.angle, hand.heading);
        }
      }
    }
    // Frame 60 lets go: the opponent's knock-back runs from there.
    Victim().actionFrame = 3;
    Attacker().actionFrame = 61;
    ActorFrame();
    if (r.held) {
      EXPECT_EQ(Victim().actionFrame, 3);
    }
  }
}

// The strikes of AltShotForm2 (233) and Special4Form3 (236) sit on the hand,
// along its heading.
TEST_F(GorseHandTest, StrikesSitOnTheHandAlongItsHeading) {
  for (int action : {233, 236}) {
    SCOPED_TRACE(action);
    ClearLists();
    Make(kGorseActorCreature, -200.0f, 0.0f);
    Attacker().charaState = 3;
    Attacker().action = action;
    Attacker().actionFrame = 20;
    ActorFrame();
    const EnemyData& hand = *Hand();
    ASSERT_EQ(FlashList.size(), 1u);
    EXPECT_EQ(FlashList[0].pos[0], hand.pos[0]);
    EXPECT_EQ(FlashList[0].pos[1], hand.pos[1]);
    EXPECT_FLOAT_EQ(FlashList[0].angle, hand.heading);
    EXPECT_EQ(FlashList[0].ownerKey, kSerial1);
  }
}

}  // namespace
