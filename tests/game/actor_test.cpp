// The actor list: ids and serials, the update pass with erasing and posing,
// the orphan sweep, the draw layers, lookups and the aim.
#include <gtest/gtest.h>

#include <vector>

#include "game/actors/actor.h"
#include "game/actors/motion.h"
#include "game/battle/player.h"
#include "game/shell/tables.h"

namespace {

// The kind whose four table slots SetUp points at the test functions below; every actor these
// tests make carries it, so the pass calls only those.
constexpr int kKind = CHARA_QUILL;

// What the test kind's slots saw, in call order.
std::vector<int> Updated;
std::vector<int> Destroyed;
std::vector<int> Drawn;
// Ids whose update returns false.
std::vector<int> Dying;

// Logs every call, then returns false for any id in Dying; the pass erases such an actor at once
// and goes on to the next one in the same pass, as
// ErasedActorKeepsItsCountersAndTheNextIsStillUpdated checks.
bool TestUpdate(EnemyData& e) {
  Updated.push_back(e.id);
  for (int id : Dying) {
    if (id == e.id) return false;
  }
  return true;
}
// Only the orphan sweep calls this here: when a root dies by its update returning false, Destroyed
// holds just the swept part's id.
bool TestOnDestroy(EnemyData& e) {
  Destroyed.push_back(e.id);
  return true;  // ignored by the sweep
}
void TestDraw(EnemyData& e) { Drawn.push_back(e.id); }

// The create pattern: one serial for the call, a root and `parts` parts.
int TestCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  // Any other variant appends nothing and reports -1, so the 999 call leaves the list at three
  // records.
  if (variant != 100 && variant != 101) return -1;
  // One serial per create call, so a root and its part share it; the ids come from EnemyAppend,
  // giving 0 and 1 for the first call's root and part.
  const int serial = EnemyNextSerial();
  EnemyData root;
  EnemyDataInit(root, ownerSerial, ownerSide, colourSlot);
  root.kind = kKind;
  root.serial = serial;
  root.type = variant;
  const int index = EnemyAppend(root);
  if (variant == 101) {
    EnemyData part;
    EnemyDataInit(part, ownerSerial, ownerSide, colourSlot);
    part.kind = kKind;
    part.serial = serial;
    // The part links to its root by root.id, read after the append.
    part.parentId = root.id;
    // With this curve and offset, a root at x 50 poses the part at x 60 in the same pass
    // (RootPosesItsPartsInTheSamePass).
    part.motionCurve = 3;
    part.attachOffset[0] = -10.0f;
    EnemyAppend(part);
  }
  return index;
}

// SetUp empties every kind's four slots before installing the test kind's, so an actor of any
// other kind has no slots at all. It also resets the recorders, the motion tables, the list and
// both counters, and seats side 1, serial 100 and side 2, serial 101 as the two players.
class ActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < kCharaCount; ++i) {
      EnemyCreateTable[i] = nullptr;
      EnemyUpdateTable[i] = nullptr;
      EnemyDrawTable[i] = nullptr;
      EnemyOnDestroyTable[i] = nullptr;
    }
    EnemyCreateTable[kKind] = &TestCreate;
    EnemyUpdateTable[kKind] = &TestUpdate;
    EnemyDrawTable[kKind] = &TestDraw;
    EnemyOnDestroyTable[kKind] = &TestOnDestroy;
    Updated.clear();
    Destroyed.clear();
    Drawn.clear();
    Dying.clear();
    EnemyMotionInit();
    EnemyInit();
    PlayerList.assign(2, PlayerData{});
    PlayerList[0].side = 1;
    PlayerList[0].serial = 100;
    PlayerList[1].side = 2;
    PlayerList[1].serial = 101;
  }
  void TearDown() override {
    EnemyExit();
    EnemyMotionExit();
    PlayerList.clear();
  }
  // The owner is player 0 (serial 100, side 1). The reference points into EnemyList, so the tests
  // copy an id out before the next create appends.
  EnemyData& Make(int variant = 100) {
    const int i = EnemyCreateTable[kKind](variant, 100, 1, 0);
    return EnemyList[static_cast<size_t>(i)];
  }
};

TEST_F(ActorTest, FirstIdAndSerialAreZeroAndNeverRepeat) {
  EnemyData& a = Make(101);
  EXPECT_EQ(a.id, 0);
  EXPECT_EQ(a.serial, 0);
  EXPECT_EQ(EnemyList[1].id, 1);
  EXPECT_EQ(EnemyList[1].serial, 0);  // parts of one call share the serial
  EnemyData& b = Make();
  EXPECT_EQ(b.id, 2);
  EXPECT_EQ(b.serial, 1);
  EXPECT_EQ(EnemyCreateTable[kKind](999, 100, 1, 0), -1);
  EXPECT_EQ(EnemyList.size(), 3u);
  // a new battle starts both counters again
  EnemyInit();
  EXPECT_TRUE(EnemyList.empty());
  EXPECT_EQ(Make().id, 0);
}

// EnemyDataInit overwrites serial and hp with 0, so a record is set up before its serial is given.
TEST_F(ActorTest, RecordDefaults) {
  EnemyData e;
  e.serial = 77;
  e.hp = 5;
  EnemyDataInit(e, 42, 2, 1);
  EXPECT_EQ(e.ownerSerial, 42);
  EXPECT_EQ(e.ownerSide, 2);
  EXPECT_EQ(e.colourSlot, 1);
  EXPECT_EQ(e.serial, 0);
  EXPECT_EQ(e.hp, 0);
  EXPECT_EQ(e.mirror, 1);
  EXPECT_EQ(e.scale[0], 1.0f);
  EXPECT_EQ(e.scale[1], 1.0f);
  EXPECT_EQ(e.shade, 1.0f);
  EXPECT_EQ(e.parentId, -1);
  for (int c : e.childIds) EXPECT_EQ(c, -1);
}

TEST_F(ActorTest, ErasedActorKeepsItsCountersAndTheNextIsStillUpdated) {
  const int a = Make().id;
  const int b = Make().id;
  const int c = Make().id;
  // b's update returns false in this pass, yet c, next after it, is still updated and its age and
  // stateFrame still go from 0 to 1.
  Dying = {b};
  EnemyList[1].pos[0] = 9.0f;
  EnemyUpdate();
  EXPECT_EQ(Updated, (std::vector<int>{a, b, c}));
  ASSERT_EQ(EnemyList.size(), 2u);
  EXPECT_EQ(EnemyList[0].id, a);
  EXPECT_EQ(EnemyList[1].id, c);  // creation order kept
  EXPECT_EQ(EnemyList[1].age, 1);
  EXPECT_EQ(EnemyList[1].stateFrame, 1);
  EXPECT_EQ(EnemyFindIndex(b), -1);
  EXPECT_EQ(EnemyFind(b), nullptr);
  EXPECT_EQ(EnemyFindIndex(c), 1);
}

TEST_F(ActorTest, UpdateSeesItsCountersBeforeTheIncrement) {
  EnemyData& e = Make();
  e.pos[0] = 3.0f;
  EnemyUpdateTable[kKind] = [](EnemyData& r) {
    EXPECT_EQ(r.age, 0);
    r.pos[0] = 8.0f;
    return true;
  };
  EnemyUpdate();
  // prevPos holds 8, the value the update wrote, not the 3 from before it, so it is copied after
  // the slot returns.
  EXPECT_EQ(EnemyList[0].prevPos[0], 8.0f);
  EXPECT_EQ(EnemyList[0].age, 1);
}

TEST_F(ActorTest, RootPosesItsPartsInTheSamePass) {
  EnemyData& root = Make(101);
  root.pos[0] = 50.0f;
  EnemyUpdate();
  EXPECT_FLOAT_EQ(EnemyList[1].pos[0], 60.0f);
  EXPECT_EQ(EnemyList[1].motionFrame, 1);
}

TEST_F(ActorTest, DeadRootLeavesPartsUnposedAndTheSweepEndsThem) {
  EnemyData& root = Make(101);
  const int rootId = root.id;
  const int partId = EnemyList[1].id;
  EnemyList[1].pos[0] = -77.0f;
  Dying = {rootId};
  EnemyUpdate();
  ASSERT_EQ(EnemyList.size(), 1u);
  // The part keeps x -77 and motionFrame 0 because its root was erased before it could pose it.
  EXPECT_EQ(EnemyList[0].pos[0], -77.0f);
  EXPECT_EQ(EnemyList[0].motionFrame, 0);
  EnemySweepOrphans();
  EXPECT_TRUE(EnemyList.empty());
  EXPECT_EQ(Destroyed, (std::vector<int>{partId}));
}

TEST_F(ActorTest, OrphanChainIsSweptNowWhenLaterElseNextFrame) {
  // Later in the list than its swept parent: same pass.
  const int root = Make().id;
  EnemyData mid;
  EnemyDataInit(mid, 100, 1, 0);
  mid.kind = kKind;
  mid.parentId = root;
  const int midId = EnemyList[static_cast<size_t>(EnemyAppend(mid))].id;
  EnemyData tip;
  EnemyDataInit(tip, 100, 1, 0);
  tip.kind = kKind;
  tip.parentId = midId;
  EnemyAppend(tip);
  EnemyList.erase(EnemyList.begin());  // the root is gone
  EnemySweepOrphans();
  EXPECT_TRUE(EnemyList.empty());

  // Earlier in the list than its swept parent: next sweep.
  const int root2 = Make().id;
  EnemyData early;
  EnemyDataInit(early, 100, 1, 0);
  early.kind = kKind;
  EnemyData later;
  EnemyDataInit(later, 100, 1, 0);
  later.kind = kKind;
  later.parentId = root2;
  // early.parentId copies later.id while later is not yet appended, and early sits ahead of later
  // in the list.
  early.parentId = later.id;
  EnemyAppend(early);
  EnemyAppend(later);
  EnemyList.erase(EnemyList.begin());
  // The first sweep keeps only early, and the second sweep removes it.
  EnemySweepOrphans();
  ASSERT_EQ(EnemyList.size(), 1u);
  EXPECT_EQ(EnemyList[0].id, early.id);
  EnemySweepOrphans();
  EXPECT_TRUE(EnemyList.empty());
}

TEST_F(ActorTest, MirrorOnlyBeyondAQuarterTurn) {
  EnemyData r;
  EnemyDataInit(r, 0, 1, 0);
  const struct {
    float angle;
    uint8_t mirror;
    bool expect;
  } cases[] = {
      {kHalfPi, 1, false},  {-kHalfPi, 1, false}, {1.5708f, 1, true}, {-1.5708f, 1, true},
      {kPi, 1, true},       {kPi, 0, false},      {0.0f, 1, false},
  };
  for (const auto& c : cases) {
    r.angle = c.angle;
    r.mirror = c.mirror;
    EXPECT_EQ(EnemyRootMirrors(r), c.expect) << c.angle << " " << int(c.mirror);
  }
}

TEST_F(ActorTest, DrawByLayerInListOrder) {
  const int a = Make().id;
  EnemyData& b = Make();
  b.layer = 1;
  const int bId = b.id;
  const int c = Make().id;
  EnemyDraw(0);
  EXPECT_EQ(Drawn, (std::vector<int>{a, c}));
  Drawn.clear();
  EnemyDraw(1);
  EXPECT_EQ(Drawn, (std::vector<int>{bId}));
}

// Each 101 call appends a root and a part, so the second call's root (serial 1) is at index 2; a
// serial with no actor yields nullptr.
TEST_F(ActorTest, FindRootBySerial) {
  Make(101);
  Make(101);
  EXPECT_EQ(EnemyFindRoot(1), &EnemyList[2]);
  EXPECT_EQ(EnemyFindRoot(7), nullptr);
}

TEST_F(ActorTest, UnknownKindIsDroppedNotCalled) {
  EnemyData e;
  EnemyDataInit(e, 100, 1, 0);
  // No slots are set for kind 44, so the draw and the update drop the record without calling
  // anything.
  e.kind = 44;
  EnemyAppend(e);
  EnemyDraw(0);
  EnemyUpdate();
  EXPECT_TRUE(EnemyList.empty());
}

TEST_F(ActorTest, AimTowardTheOpponent) {
  EnemyData& e = Make();
  PlayerList[1].pos[0] = 10.0f;
  PlayerList[1].pos[1] = 10.0f;
  // The actor is at the origin and the opponent at (10, 10), so the aim is a quarter turn of pi/2,
  // that is pi/4.
  EXPECT_FLOAT_EQ(EnemyAimAngle(e), kQuarterPi);
}

TEST_F(ActorTest, AimAgainstJammingQuillReadsTheLowByte) {
  EnemyData& e = Make();
  PlayerData& quill = PlayerList[1];
  quill.chara = CHARA_QUILL;
  quill.charaState = 0x301;  // low byte 1: jamming
  quill.pos[0] = 0.0f;
  e.pos[0] = 0.0f;
  // While jamming, x alone picks the angle: equal x gives kPi and an actor to the left gives 0,
  // until the owner holds up, which gives kHalfPi.
  EXPECT_EQ(EnemyAimAngle(e), kPi);  // equal x
  e.pos[0] = -1.0f;
  EXPECT_EQ(EnemyAimAngle(e), 0.0f);
  PlayerList[0].buttons.up = 2;
  EXPECT_FLOAT_EQ(EnemyAimAngle(e), kHalfPi);  // the owner's own input
  // Low byte 2 is not jamming, so the true angle atan2(5 - 0, 0 - (-1)) is back.
  quill.charaState = 0x2;
  quill.pos[1] = 5.0f;
  EXPECT_FLOAT_EQ(EnemyAimAngle(e), GameAtan2(5.0f, 1.0f));
}

}  // namespace
