// The weapon modules' frame: lists, create convention, update loops, the
// one-frame flashes, ids, and the shared kind helpers. Test kinds are put into
// one CharaId's slots (and taken out again) so the loops can be watched.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/shell/registry.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/weaponkind.h"
#include "support/savepath_fixture.h"

namespace {

// Every test slot is installed at this one kind, and SetUp nulls the slots of all other kinds, so
// only records of this kind run the functions below.
constexpr CharaId kTestChara = CHARA_PELLA;

// Test codes: 1 keeps its record, 2 ends it, 3 keeps it and on its first update
// creates a code-1 record of its own module. Any other code has no kind.
enum : int { kKeep = 1, kEnd = 2, kSpawn = 3 };
// Each test create lambda checks this first and returns false for any other code. The tests show
// the create then returns -1, appends nothing and draws no random number.
bool KnownCode(int code) { return code == kKeep || code == kEnd || code == kSpawn; }

// What the update slots saw: (owner key, age) per call, in call order.
struct Seen {
  int owner;
  int age;
  // The defaulted equality lets EXPECT_EQ compare single Seen values and whole vectors of them.
  bool operator==(const Seen&) const = default;
};
// One log shared by the laser, beam and missile update slots. SetUp clears it, and some cases
// clear it again per module.
std::vector<Seen> g_seen;
// Counts draw-slot calls; the negative-age laser case reads it to see whether a draw ran.
int g_drawn = 0;
// Records spawned from inside an update get this owner key, which lies outside the small keys the
// cases use, so they can be picked out.
constexpr int kSpawnOwner = 900;

// A create that draws random numbers for known codes (the float first), so a
// refused code shows whether it drew anything.
int TestLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  // The lambda fills the record after the common fields. Its random draws go float first, then
  // int; the create-convention case relies on that order when it replays seed 0.
  return LaserCreateKind(kTestChara, code, pos, angle, ownerKey, side, colourSlot, [](LaserShot& l) {
    if (!KnownCode(l.code)) return false;
    l.knockback = kiva::RandFloat(0.0f, 1.0f);
    l.damage = kiva::RandInt(1, 10);
    return true;
  });
}
// Logs the call, then returns whether the loop keeps the record: false only for kEnd.
bool TestLaserUpdate(LaserShot& l) {
  g_seen.push_back({l.ownerKey, l.age});
  // A laser's first update sees age 1 (see the first update-loop case), so this spawn happens on
  // one update only.
  if (l.code == kSpawn && l.age == 1) {
    const float origin[3] = {l.origin[0], l.origin[1], 0.0f};
    // The append may move LaserList's records, so l must not be read after this call.
    TestLaserCreate(kKeep, origin, 0.0f, kSpawnOwner, l.side, 0);  // last use of l
    return true;
  }
  return l.code != kEnd;
}
void TestLaserDraw(LaserShot&) { ++g_drawn; }
void TestLaserOnHit(LaserShot&, int, PlayerData&) {}

// Flashes have no update slot here; they live until FlashClear empties the list.
int TestFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateKind(kTestChara, code, pos, angle, ownerKey, reserved, side, [](FlashHit& f) {
    if (!KnownCode(f.code)) return false;
    f.knockback = kiva::RandFloat(0.0f, 1.0f);
    f.damage = kiva::RandInt(1, 10);
    return true;
  });
}
void TestFlashOnHit(FlashHit&, PlayerData&) {}

int TestBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateKind(kTestChara, code, pos, angle, ownerKey, initialAge, side, [](BeamShot& b) {
    if (!KnownCode(b.code)) return false;
    b.knockback = kiva::RandFloat(0.0f, 1.0f);
    b.damage = kiva::RandInt(1, 10);
    return true;
  });
}
bool TestBeamUpdate(BeamShot& b) {
  g_seen.push_back({b.ownerKey, b.age});
  // param starts at 0 and is set to 1 before spawning, so only the first update spawns. The
  // spawned record starts at age 5, so the append-during-pass case can tell its first-update age.
  if (b.code == kSpawn && b.param == 0.0f) {
    b.param = 1.0f;
    const float pos[3] = {b.pos[0], b.pos[1], 0.0f};
    TestBeamCreate(kKeep, pos, 0.0f, kSpawnOwner, 5, b.side);  // last use of b
    return true;
  }
  return b.code != kEnd;
}
void TestBeamDraw(BeamShot&) { ++g_drawn; }
void TestBeamOnVanish(BeamShot&) {}

int TestMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                      int colourSlot) {
  return MissileCreateKind(kTestChara, code, pos, angle, ownerKey, initialAge, side, colourSlot,
                           [](MissileShot& m) {
                             if (!KnownCode(m.code)) return false;
                             m.knockback = kiva::RandFloat(0.0f, 1.0f);
                             m.damage = kiva::RandInt(1, 10);
                             return true;
                           });
}
bool TestMissileUpdate(MissileShot& m) {
  g_seen.push_back({m.ownerKey, m.age});
  // flag plays the role that param plays for beams: it is set before the create, so the spawn
  // happens once.
  if (m.code == kSpawn && m.flag == 0) {
    m.flag = 1;
    const float pos[3] = {m.pos[0], m.pos[1], 0.0f};
    TestMissileCreate(kKeep, pos, 0.0f, kSpawnOwner, 5, m.side, 0);  // last use of m
    return true;
  }
  return m.code != kEnd;
}
void TestMissileDraw(MissileShot&) { ++g_drawn; }
// Keeping the record inactive clears its active field (checked in KeptMissileLeavesThePasses).
// Returning true keeps the record in the list.
bool TestMissileOnHit(MissileShot& m) {
  MissileKeepInactive(m);
  return true;
}
bool TestMissileOnDestroy(MissileShot&) { return false; }

// The four modules behind one face, so one table of cases drives them all.
struct Module {
  const char* name;
  int (*create)(int code, int owner, int initialAge);
  void (*update)();
  void (*draw)();
  size_t (*size)();
  int (*owner)(size_t i);
  int (*age)(size_t i);
  // As the tests read it, 1 means the first update sees age 1 whatever initial age was asked for,
  // and 0 means it sees the initial age unchanged.
  int firstAgeOffset;  // what the first update sees beyond the initial age
};
const float kOrigin[3] = {10.0f, 20.0f, 0.0f};
// Flash is not in this table; its case calls FlashCreateTable directly. The laser entry ignores
// the initial age and always passes side 1, colour slot 0.
const Module kModules[] = {
    {"laser", [](int code, int owner, int) { return LaserCreateTable[kTestChara](code, kOrigin, 0.0f, owner, 1, 0); },
     LaserUpdate, LaserDraw, [] { return LaserList.size(); }, [](size_t i) { return LaserList[i].ownerKey; },
     [](size_t i) { return LaserList[i].age; }, 1},
    {"beam",
     [](int code, int owner, int age) { return BeamCreateTable[kTestChara](code, kOrigin, 0.0f, owner, age, 1); },
     BeamUpdate, BeamDraw, [] { return BeamList.size(); }, [](size_t i) { return BeamList[i].ownerKey; },
     [](size_t i) { return BeamList[i].age; }, 0},
    {"missile",
     [](int code, int owner, int age) {
       // Side 1, colour slot 0; only code, owner and initial age vary between cases.
       return MissileCreateTable[kTestChara](code, kOrigin, 0.0f, owner, age, 1, 0);
     },
     MissileUpdate, MissileDraw, [] { return MissileList.size(); }, [](size_t i) { return MissileList[i].ownerKey; },
     [](size_t i) { return MissileList[i].age; }, 0},
};

// Saves the weapon tables, empties them, puts the test kinds at kTestChara,
// and opens the four modules.
class WeaponsTest : public ::testing::Test {
 protected:
  // Fixture members are built when the fixture is constructed, before SetUp runs, so copy holds
  // each global table as it was before SetUp empties it. TearDown writes it back.
  template <typename Fn>
  struct Saved {
    Fn (&table)[kCharaCount];
    Fn copy[kCharaCount];
    explicit Saved(Fn (&t)[kCharaCount]) : table(t) { std::memcpy(copy, t, sizeof(copy)); }
    void Restore() { std::memcpy(table, copy, sizeof(copy)); }
  };
  template <typename Fn>
  static void Empty(Fn (&t)[kCharaCount]) {
    for (Fn& f : t) f = nullptr;
  }

  // The slots are filled before the inits, and the serial counters and random seed are reset, so
  // ids start at 0 and draws repeat in every case.
  void SetUp() override {
    Empty(LaserCreateTable);
    Empty(LaserUpdateTable);
    Empty(LaserDrawTable);
    Empty(LaserOnHitTable);
    Empty(FlashCreateTable);
    Empty(FlashOnHitTable);
    Empty(BeamCreateTable);
    Empty(BeamUpdateTable);
    Empty(BeamDrawTable);
    Empty(BeamOnVanishTable);
    Empty(MissileCreateTable);
    Empty(MissileUpdateTable);
    Empty(MissileDrawTable);
    Empty(MissileOnHitTable);
    Empty(MissileOnDestroyTable);
    LaserCreateTable[kTestChara] = TestLaserCreate;
    LaserUpdateTable[kTestChara] = TestLaserUpdate;
    LaserDrawTable[kTestChara] = TestLaserDraw;
    LaserOnHitTable[kTestChara] = TestLaserOnHit;
    FlashCreateTable[kTestChara] = TestFlashCreate;
    FlashOnHitTable[kTestChara] = TestFlashOnHit;
    BeamCreateTable[kTestChara] = TestBeamCreate;
    BeamUpdateTable[kTestChara] = TestBeamUpdate;
    BeamDrawTable[kTestChara] = TestBeamDraw;
    BeamOnVanishTable[kTestChara] = TestBeamOnVanish;
    MissileCreateTable[kTestChara] = TestMissileCreate;
    MissileUpdateTable[kTestChara] = TestMissileUpdate;
    MissileDrawTable[kTestChara] = TestMissileDraw;
    MissileOnHitTable[kTestChara] = TestMissileOnHit;
    MissileOnDestroyTable[kTestChara] = TestMissileOnDestroy;
    // With both counters at 0, the first beam and the first missile get id 0, as
    // IdsCountOnAndFindIgnoresErasedRecords expects.
    BeamSerialCounter = 0;
    MissileSerialCounter = 0;
    kiva::SeedRandom(0);
    LaserInit();
    FlashInit();
    MissileInit();
    // No beam init is called in this fixture, so BeamList is emptied by hand here and again in
    // TearDown.
    BeamList.clear();
    g_seen.clear();
    g_drawn = 0;
  }
  // The lists are closed before the tables are restored. Records of the test kind are gone before
  // their slots go back to the saved functions.
  void TearDown() override {
    LaserExit();
    FlashExit();
    MissileExit();
    BeamList.clear();
    lc_.Restore(), lu_.Restore(), ld_.Restore(), lh_.Restore(), fc_.Restore(), fh_.Restore();
    bc_.Restore(), bu_.Restore(), bd_.Restore(), bv_.Restore();
    mc_.Restore(), mu_.Restore(), md_.Restore(), mh_.Restore(), mx_.Restore();
  }

 private:
  Saved<LaserCreateFn> lc_{LaserCreateTable};
  Saved<LaserUpdateFn> lu_{LaserUpdateTable};
  Saved<LaserDrawFn> ld_{LaserDrawTable};
  Saved<LaserOnHitFn> lh_{LaserOnHitTable};
  Saved<FlashCreateFn> fc_{FlashCreateTable};
  Saved<FlashOnHitFn> fh_{FlashOnHitTable};
  Saved<BeamCreateFn> bc_{BeamCreateTable};
  Saved<BeamUpdateFn> bu_{BeamUpdateTable};
  Saved<BeamDrawFn> bd_{BeamDrawTable};
  Saved<BeamOnVanishFn> bv_{BeamOnVanishTable};
  Saved<MissileCreateFn> mc_{MissileCreateTable};
  Saved<MissileUpdateFn> mu_{MissileUpdateTable};
  Saved<MissileDrawFn> md_{MissileDrawTable};
  Saved<MissileOnHitFn> mh_{MissileOnHitTable};
  Saved<MissileOnDestroyFn> mx_{MissileOnDestroyTable};
};

// ---------------------------------------------------------------- update loops

TEST_F(WeaponsTest, FirstUpdateSeesLaserAgeOneAndShotsTheirInitialAge) {
  // The list is not emptied between iterations, so each later create joins records left by the
  // earlier ones.
  for (const Module& m : kModules) {
    for (int initialAge : {0, 3}) {
      SCOPED_TRACE(testing::Message() << m.name << " initial age " << initialAge);
      g_seen.clear();
      const int index = m.create(kKeep, 7, initialAge);
      // A create returns the index of the record it appended, which is always the last.
      ASSERT_EQ(index, static_cast<int>(m.size()) - 1);
      m.update();
      const int expected = (m.firstAgeOffset == 1) ? 1 : initialAge;
      // One log entry per record means every record in the list, old and new, was updated exactly
      // once this frame.
      ASSERT_EQ(g_seen.size(), m.size());
      EXPECT_EQ(g_seen.back(), (Seen{7, expected}));
      // After the frame a beam or missile has aged once more; a laser's age is what its update saw.
      EXPECT_EQ(m.age(static_cast<size_t>(index)), (m.firstAgeOffset == 1) ? 1 : initialAge + 1);
    }
  }
}

TEST_F(WeaponsTest, EndingTheFirstOfThreeKeepsTheOrderAndUpdatesTheRest) {
  for (const Module& m : kModules) {
    SCOPED_TRACE(m.name);
    g_seen.clear();
    const size_t before = m.size();
    // Owner 1 ends on its first update; owners 2 and 3 are kept.
    m.create(kEnd, 1, 0);
    m.create(kKeep, 2, 0);
    m.create(kKeep, 3, 0);
    m.update();
    // Records left over from the other cases are updated too; look at ours only.
    std::vector<int> owners;
    // Only owners 1 to 3 count, because this module's list may still hold kKeep records from
    // earlier modules' passes.
    for (const Seen& s : g_seen) {
      if (s.owner >= 1 && s.owner <= 3) owners.push_back(s.owner);
    }
    // The ended record was still updated, and in creation order ahead of the two kept ones.
    EXPECT_EQ(owners, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(m.size(), before + 2);
    // Records after the erased one move down one place and keep their order.
    EXPECT_EQ(m.owner(before), 2);
    EXPECT_EQ(m.owner(before + 1), 3);
  }
}

TEST_F(WeaponsTest, RecordAppendedDuringThePassIsUpdatedInThatPass) {
  for (const Module& m : kModules) {
    SCOPED_TRACE(m.name);
    g_seen.clear();
    const size_t before = m.size();
    // Owner 4 spawns one kKeep record during the pass, which lands after owner 5.
    m.create(kSpawn, 4, 0);
    m.create(kKeep, 5, 0);
    m.update();
    ASSERT_EQ(m.size(), before + 3);
    EXPECT_EQ(m.owner(before + 2), kSpawnOwner);
    // The spawned record comes last and is updated after the others, at its first-update age.
    ASSERT_FALSE(g_seen.empty());
    // Laser: the spawned record was created at age 0 and aged to 1 before its update. Beam and
    // missile: created at 5 and seen at 5.
    EXPECT_EQ(g_seen.back(), (Seen{kSpawnOwner, m.firstAgeOffset == 1 ? 1 : 5}));
  }
}

// The age steps from -2 to -1, so there is no update or draw; then from -1 to 0, so one update and
// one draw at age 0. Age is raised before the age-zero test.
TEST_F(WeaponsTest, LaserWithNegativeAgeWaitsUntilAgeZero) {
  TestLaserCreate(kKeep, kOrigin, 0.0f, 8, 1, 0);
  LaserList[0].age = -2;
  LaserUpdate();  // -1
  LaserDraw();
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(g_drawn, 0);
  LaserUpdate();  // 0
  LaserDraw();
  EXPECT_EQ(g_seen, (std::vector<Seen>{{8, 0}}));
  EXPECT_EQ(g_drawn, 1);
}

TEST_F(WeaponsTest, SteadyFramesDoNotGrowTheLists) {
  // A population that is created and ended at the same rate runs in the room
  // reserved at init.
  for (const Module& m : kModules) m.create(kKeep, 1, 0);
  // If either list grew past the room its init reserved, its storage would move and these pointers
  // would no longer match.
  const void* laserData = LaserList.data();
  const void* missileData = MissileList.data();
  // Every frame, each module gets two records that end on their first update, so each list size
  // returns to its start.
  for (int frame = 0; frame < 200; ++frame) {
    for (const Module& m : kModules) {
      m.create(kEnd, 2, 0);
      m.create(kEnd, 3, 0);
      m.update();
      m.draw();
    }
  }
  EXPECT_EQ(LaserList.data(), laserData);
  EXPECT_EQ(MissileList.data(), missileData);
  // Only the kKeep record made before the loop remains.
  EXPECT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(MissileList.size(), 1u);
}

// ---------------------------------------------------------------- flashes

TEST_F(WeaponsTest, FlashLivesUntilTheEndOfItsFrame) {
  const float pos[3] = {1.0f, 2.0f, 3.0f};
  // The arguments are code, position, angle, owner key 42, reserved 7 and side 2.
  const int index = FlashCreateTable[kTestChara](kKeep, pos, 0.5f, 42, 7, 2);
  ASSERT_EQ(index, 0);
  const FlashHit& f = FlashList[0];
  // The create fills dealsDamage, kind, attackType 3 and weight 1 itself; the test lambda sets
  // only knockback and damage.
  EXPECT_EQ(f.dealsDamage, 1);
  EXPECT_EQ(f.kind, kTestChara);
  EXPECT_EQ(f.reserved, 7);
  EXPECT_EQ(f.ownerKey, 42);
  EXPECT_EQ(f.attackType, 3);
  EXPECT_EQ(f.side, 2);
  EXPECT_FLOAT_EQ(f.weight, 1.0f);
  EXPECT_FLOAT_EQ(f.pos[2], 3.0f);
  FlashClear();  // after the frame's draw
  EXPECT_TRUE(FlashList.empty());
  // Clearing twice shows FlashClear is fine on an empty list.
  FlashClear();  // an empty list stays empty
  EXPECT_TRUE(FlashList.empty());
}

// ---------------------------------------------------------------- create convention

TEST_F(WeaponsTest, UnknownCodesAppendNothingAndDrawNoRandomNumbers) {
  // If the state is unchanged after the four refused creates, neither the kind functions nor the
  // lambdas drew a number before refusing code 120.
  const uint32_t state = kiva::GetRandomState();
  EXPECT_EQ(LaserCreateTable[kTestChara](120, kOrigin, 0.0f, 1, 1, 0), -1);
  EXPECT_EQ(FlashCreateTable[kTestChara](120, kOrigin, 0.0f, 1, 0, 1), -1);
  EXPECT_EQ(BeamCreateTable[kTestChara](120, kOrigin, 0.0f, 1, 0, 1), -1);
  EXPECT_EQ(MissileCreateTable[kTestChara](120, kOrigin, 0.0f, 1, 0, 1, 0), -1);
  EXPECT_EQ(kiva::GetRandomState(), state);
  EXPECT_TRUE(LaserList.empty());
  EXPECT_TRUE(FlashList.empty());
  EXPECT_TRUE(BeamList.empty());
  EXPECT_TRUE(MissileList.empty());
  // A known code does draw (the float first).
  kiva::SeedRandom(0);
  const float f = kiva::RandFloat(0.0f, 1.0f);
  const int n = kiva::RandInt(1, 10);
  kiva::SeedRandom(0);
  ASSERT_EQ(BeamCreateTable[kTestChara](kKeep, kOrigin, 0.0f, 1, 0, 1), 0);
  EXPECT_EQ(BeamList[0].knockback, f);
  EXPECT_EQ(BeamList[0].damage, n);
}

TEST_F(WeaponsTest, InitialisersSetTheCommonFields) {
  const float pos[3] = {5.0f, -6.0f, 7.0f};
  // For the laser, the last three arguments are owner key, side and colour slot, giving ownerKey
  // 11, side 2 and colourSlot 1.
  ASSERT_EQ(LaserCreateTable[kTestChara](kKeep, pos, 1.25f, 11, 2, 1), 0);
  const LaserShot& l = LaserList[0];
  EXPECT_EQ(l.kind, kTestChara);
  EXPECT_EQ(l.code, kKeep);
  EXPECT_EQ(l.cutMode, 1);
  EXPECT_EQ(l.attackType, 3);
  EXPECT_EQ(l.side, 2);
  EXPECT_EQ(l.colourSlot, 1);
  EXPECT_EQ(l.ownerKey, 11);
  EXPECT_EQ(l.age, 0);
  EXPECT_EQ(l.weight, 1);
  EXPECT_TRUE(l.segments.empty());
  EXPECT_FLOAT_EQ(l.origin[2], 7.0f);
  EXPECT_FLOAT_EQ(l.angle, 1.25f);

  // The fifth argument is the initial age, so the beam starts at 4. moveAngle copies the create
  // angle, and speed starts at 0.
  ASSERT_EQ(BeamCreateTable[kTestChara](kKeep, pos, 1.25f, 11, 4, 2), 0);
  const BeamShot& b = BeamList[0];
  EXPECT_EQ(b.age, 4);
  EXPECT_EQ(b.attackType, 1);
  EXPECT_EQ(b.active, 1);
  EXPECT_EQ(b.vanishOnHit, 1);
  EXPECT_EQ(b.grazed, 0);
  EXPECT_FLOAT_EQ(b.scale, 1.0f);
  EXPECT_FLOAT_EQ(b.alpha, 1.0f);
  EXPECT_FLOAT_EQ(b.weight, 1.0f);
  EXPECT_FLOAT_EQ(b.moveAngle, 1.25f);
  EXPECT_FLOAT_EQ(b.speed, 0.0f);

  // Missile: initial age 4, side 2 and colour slot 1. The init fills hp 60 and linkId -1, and
  // zeroes the scratch words.
  ASSERT_EQ(MissileCreateTable[kTestChara](kKeep, pos, 1.25f, 11, 4, 2, 1), 0);
  const MissileShot& m = MissileList[0];
  EXPECT_EQ(m.hp, 60);
  EXPECT_EQ(m.attackType, 2);
  EXPECT_EQ(m.linkId, -1);
  EXPECT_EQ(m.colourSlot, 1);
  EXPECT_EQ(m.active, 1);
  EXPECT_EQ(m.reflectMode, 0);
  EXPECT_FLOAT_EQ(m.appear, 1.0f);
  EXPECT_FLOAT_EQ(m.param, 1.0f);
  EXPECT_FLOAT_EQ(m.param2, 0.0f);
  for (int w : m.scratch) EXPECT_EQ(w, 0);
}

// Ids come from the serial counters, not from list positions, so they survive erases.
TEST_F(WeaponsTest, IdsCountOnAndFindIgnoresErasedRecords) {
  for (int i = 0; i < 3; ++i) TestBeamCreate(kKeep, kOrigin, 0.0f, i, 0, 1);
  for (int i = 0; i < 3; ++i) TestMissileCreate(kKeep, kOrigin, 0.0f, i, 0, 1, 0);
  EXPECT_EQ(BeamList[0].id, 0);
  EXPECT_EQ(BeamList[2].id, 2);
  BeamErase(1);
  MissileErase(1);
  // After the erase, id 2 sits at index 1, yet lookup by id still finds it, and id 1 is gone.
  EXPECT_EQ(BeamFindById(1), nullptr);
  EXPECT_EQ(MissileFindById(1), nullptr);
  ASSERT_NE(BeamFindById(2), nullptr);
  EXPECT_EQ(BeamFindById(2)->ownerKey, 2);
  ASSERT_NE(MissileFindById(2), nullptr);
  TestBeamCreate(kKeep, kOrigin, 0.0f, 9, 0, 1);
  // Ids are never reused: the fourth beam gets 3 and the counter moves to 4.
  EXPECT_EQ(BeamList.back().id, 3);
  EXPECT_EQ(BeamSerialCounter, 4);
  // An index past the end is ignored, and the list keeps its 3 records (3 created, 1 erased, 1
  // added).
  BeamErase(99);  // out of range: nothing
  EXPECT_EQ(BeamList.size(), 3u);
}

TEST_F(WeaponsTest, KeptMissileLeavesThePasses) {
  TestMissileCreate(kKeep, kOrigin, 0.0f, 1, 0, 1, 0);
  // The hit slot returns true to keep the record, and MissileKeepInactive leaves it with active 0.
  EXPECT_TRUE(MissileOnHitTable[kTestChara](MissileList[0]));
  EXPECT_EQ(MissileList[0].active, 0);
}

// This case has no fixture, so it empties the three lists before and after, leaving other cases to
// start empty.
TEST(WeaponKindRows, RowsFillThePerCodeFieldsAndRefuseOtherCodes) {
  static const BeamKindRow kBeams[] = {
      {100, 17.0f, ShapeBox(24.0f, 8.0f), 180, 10.0f},
      {300, 15.0f, ShapeCircle(30.0f), 120, 10.0f},
  };
  static const MissileKindRow kMissiles[] = {
      {150, 6.0f, 180, 250, ShapeBox(30.0f, 20.0f), ShapeBox(30.0f, 20.0f), 10.0f},
  };
  static const LaserKindRow kLasers[] = {{100, 10, 3, 2, 5.0f, 1}};
  BeamList.clear();
  MissileList.clear();
  LaserList.clear();
  const float pos[3] = {0.0f, 0.0f, 0.0f};
  // Code 300 picks the second row: speed 15, a circle of radius 30 and damage 120. Code 200
  // matches no row and is refused.
  EXPECT_EQ(BeamCreateFromRows(CHARA_PELLA, kBeams, 300, pos, 0.0f, 1, 0, 1, NoExtra{}), 0);
  EXPECT_FLOAT_EQ(BeamList[0].speed, 15.0f);
  EXPECT_FLOAT_EQ(BeamList[0].shape.radius, 30.0f);
  EXPECT_EQ(BeamList[0].damage, 120);
  EXPECT_EQ(BeamCreateFromRows(CHARA_PELLA, kBeams, 200, pos, 0.0f, 1, 0, 1, NoExtra{}), -1);
  // The extra callback runs after the row fill, so its appear of 0 overrides the init's 1. hp 180
  // and the hurt box come from the row.
  EXPECT_EQ(MissileCreateFromRows(CHARA_PELLA, kMissiles, 150, pos, 0.0f, 1, 0, 1, 0,
                                  [](MissileShot& m) { m.appear = 0.0f; }),
            0);
  EXPECT_EQ(MissileList[0].hp, 180);
  EXPECT_FLOAT_EQ(MissileList[0].hurtShape.halfHeight, 20.0f);
  EXPECT_FLOAT_EQ(MissileList[0].appear, 0.0f);
  EXPECT_EQ(LaserCreateFromRows(CHARA_PELLA, kLasers, 100, pos, 0.0f, 1, 1, 0, NoExtra{}), 0);
  EXPECT_EQ(LaserList[0].cutMode, 2);
  EXPECT_FLOAT_EQ(LaserList[0].knockback, 5.0f);
  // Code 101 has no row, so it returns -1. The sizes below confirm that no refused code appended
  // anything.
  EXPECT_EQ(LaserCreateFromRows(CHARA_PELLA, kLasers, 101, pos, 0.0f, 1, 1, 0, NoExtra{}), -1);
  EXPECT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(LaserList.size(), 1u);
  BeamList.clear();
  MissileList.clear();
  LaserList.clear();
}

// ---------------------------------------------------------------- kind helpers

TEST(WeaponKindHelpers, LaserChainReachesAlongTheAngle) {
  LaserShot l{};
  const float pos[3] = {100.0f, 50.0f, 9.0f};
  // At angle kHalfPi the chain runs along +y.
  LaserShotInit(l, 100, pos, kHalfPi, 1, 1, 0);
  // There are 60 segments spaced 30 apart, so segment 59 lies 59 × 30 = 1770 above the origin. z
  // is 0 even though the origin's z is 9.
  LaserBuildChain(l, 60, 30.0f, 20.0f);
  ASSERT_EQ(l.segments.size(), 60u);
  EXPECT_NEAR(l.segments[59].pos[0], 100.0f, 1e-3f);
  EXPECT_NEAR(l.segments[59].pos[1], 50.0f + 1770.0f, 1e-2f);
  EXPECT_FLOAT_EQ(l.segments[59].pos[2], 0.0f);
  EXPECT_FLOAT_EQ(l.segments[0].shape.radius, 20.0f);
  const LaserSegment* storage = l.segments.data();
  // Rebuilding with the same count reuses the storage and only changes the radius.
  LaserBuildChain(l, 60, 30.0f, 0.0f);  // rebuilt in place
  EXPECT_EQ(l.segments.data(), storage);
  EXPECT_FLOAT_EQ(l.segments[0].shape.radius, 0.0f);
}

TEST(WeaponKindHelpers, PulseAndFlickerFrames) {
  const struct {
    int age;
    bool pulse, flicker;
  } cases[] = {{0, true, false}, {2, true, true}, {3, false, true}, {5, false, false}, {6, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    EXPECT_EQ(LaserPulse(c.age), c.pulse);
    EXPECT_EQ(LaserFlicker(c.age), c.flicker);
  }
}

TEST(WeaponKindHelpers, AtlasCells) {
  const struct {
    int colour;
    kiva::RectI glow, core, head, emitGlow, emitCore;
  } cases[] = {
      {0, {50, 0, 149, 99}, {0, 0, 49, 49}, {0, 0, 127, 63}, {0, 0, 119, 63}, {120, 0, 239, 63}},
      {3, {150, 100, 249, 199}, {0, 150, 49, 199}, {0, 192, 127, 255}, {0, 192, 119, 255}, {120, 192, 239, 255}},
      {13, {400, 100, 499, 199}, {250, 150, 299, 199}, {256, 320, 383, 383}, {240, 320, 359, 383},
       {360, 320, 479, 383}},
  };
  // Compares the four edges one by one.
  auto same = [](const kiva::RectI& a, const kiva::RectI& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    // Each row gives, per colour slot, the five atlas rectangles as left, top, right, bottom.
    EXPECT_TRUE(same(SphereGlowCell(c.colour), c.glow));
    EXPECT_TRUE(same(SphereCoreCell(c.colour), c.core));
    EXPECT_TRUE(same(EmitHeadCell(c.colour), c.head));
    EXPECT_TRUE(same(EmitGlowCell(c.colour), c.emitGlow));
    EXPECT_TRUE(same(EmitCoreCell(c.colour), c.emitCore));
  }
}

TEST(WeaponKindHelpers, AlphaByteKeepsTheLowEightBits) {
  EXPECT_EQ(AlphaByte(1.0f, 96.0f), 96);
  // 0.5 × 255 = 127.5, which the result shows is cut to 127.
  EXPECT_EQ(AlphaByte(0.5f, 255.0f), 127);
  // 1.2 × 250 = 300, and only its low eight bits, 44 (0x2C), survive.
  EXPECT_EQ(AlphaByte(1.2f, 250.0f), 300 & 0xFF);
  // WhiteAlpha puts that same low byte, 0x2C, above white.
  EXPECT_EQ(WhiteAlpha(300), 0x2CFFFFFFu);
}

TEST(WeaponKindHelpers, MissileFadeInReachesExactlyOneOnTheFifthStep) {
  MissileShot m{};
  m.appear = 0.0f;
  // Four steps leave appear below 1. The fifth lands exactly on 1, and later steps keep it at 1.
  for (int i = 0; i < 4; ++i) MissileAppearStep(m);
  EXPECT_LT(m.appear, 1.0f);
  MissileAppearStep(m);
  EXPECT_EQ(m.appear, 1.0f);
  MissileAppearStep(m);
  EXPECT_EQ(m.appear, 1.0f);
}

TEST(WeaponKindHelpers, SteeringTurnsTowardTheOpponentByAtMostTheRate) {
  // The case has no fixture, so it saves PlayerList and restores it at the end.
  const std::vector<PlayerData> saved = PlayerList;
  PlayerList.assign(2, PlayerData{});
  PlayerList[0].side = 1;
  PlayerList[1].side = 2;
  PlayerList[1].pos[0] = 0.0f;
  PlayerList[1].pos[1] = 100.0f;  // straight up from the origin
  const float pos[3] = {0.0f, 0.0f, 0.0f};
  float angle = 0.0f;
  // The target, side 2's player straight up at (0, 100), lies a quarter turn from angle 0. The
  // turn is capped at the 0.1 rate.
  SteerTowardOpponent(angle, 1, pos, 0.1f);
  EXPECT_FLOAT_EQ(angle, 0.1f);
  angle = kHalfPi - 0.05f;
  // Only 0.05 remains to the target, which is under the rate, so the angle lands on the target's
  // own atan2.
  SteerTowardOpponent(angle, 1, pos, 0.1f);
  EXPECT_FLOAT_EQ(angle, GameAtan2(100.0f, 0.0f));
  angle = 0.3f;
  // No player has side 3, so the angle is left as it was.
  SteerTowardOpponent(angle, 3, pos, 0.1f);  // no such side: unchanged
  EXPECT_FLOAT_EQ(angle, 0.3f);
  PlayerList = saved;
}

TEST(WeaponKindHelpers, SideColourReadsOnlyTheTwoSides) {
  SideColourTable[1][0] = 4;
  SideColourTable[2][3] = 1;
  // Indexed by side, then colour slot; only sides 1 and 2 and slots 0 to 3 are read.
  EXPECT_EQ(SideColour(1, 0), 4);
  EXPECT_EQ(SideColour(2, 3), 1);
  // Side 0, side 3 and slot 4 all fall outside and give 0.
  EXPECT_EQ(SideColour(0, 0), 0);
  EXPECT_EQ(SideColour(3, 0), 0);
  EXPECT_EQ(SideColour(1, 4), 0);
}

TEST(WeaponKindHelpers, SheetLookupsOutsideTheTableGiveNull) {
  // An index below 0 or at the action-code count gives null instead of reading outside the table.
  EXPECT_EQ(SheetTexture(-1, 38, 0), nullptr);
  EXPECT_EQ(SheetTexture(0, kActionCodeCount, 0), nullptr);
  EXPECT_EQ(SheetModel(0, 34, 99), nullptr);
  // A layer of a set that was never loaded draws nothing and does not crash.
  DrawModelLayer(0, ModelLayer{34, 0});
}

// ---------------------------------------------------------------- registry and textures

class WeaponsRegistryTest : public SaveFolderTest {};

// (Which slots are filled is the registry test's.)
TEST_F(WeaponsRegistryTest, EveryCharacterKindRefusesUnknownCodes) {
  // Fills the real per-kind tables. This fixture does not empty them, so every filled create slot
  // is tried.
  ApplicationDataInit();
  LaserInit();
  FlashInit();
  MissileInit();
  // Code 999 must be refused by every kind without drawing a random number or appending a record.
  const uint32_t state = kiva::GetRandomState();
  for (int chara = 0; chara < kCharaCount; ++chara) {
    SCOPED_TRACE(chara);
    if (LaserCreateTable[chara] != nullptr) {
      EXPECT_EQ(LaserCreateTable[chara](999, kOrigin, 0.0f, 1, 1, 0), -1);
    }
    if (FlashCreateTable[chara] != nullptr) {
      EXPECT_EQ(FlashCreateTable[chara](999, kOrigin, 0.0f, 1, 0, 1), -1);
    }
    if (BeamCreateTable[chara] != nullptr) {
      EXPECT_EQ(BeamCreateTable[chara](999, kOrigin, 0.0f, 1, 0, 1), -1);
    }
    if (MissileCreateTable[chara] != nullptr) {
      EXPECT_EQ(MissileCreateTable[chara](999, kOrigin, 0.0f, 1, 0, 1, 0), -1);
    }
  }
  EXPECT_EQ(kiva::GetRandomState(), state);
  EXPECT_TRUE(LaserList.empty());
  EXPECT_TRUE(FlashList.empty());
  EXPECT_TRUE(MissileList.empty());
  LaserExit();
  FlashExit();
  MissileExit();
}

// This case has no fixture; it starts and ends the beam module itself.
TEST(WeaponsBeamTextures, InitLoadsThreeHandlesAndExitReleasesThem) {
  // Without the pack the textures come back empty (they draw nothing); the
  // handles still exist and are released by the exit.
  BeamInit();
  EXPECT_NE(BeamSphereTexture, nullptr);
  EXPECT_NE(BeamEmitTexture, nullptr);
  EXPECT_NE(BeamEmitBTexture, nullptr);
  // A second init before any exit must replace the three handles.
  BeamInit();  // a second init replaces the set
  BeamExit();
  // Exit nulls all three handles and leaves BeamList empty. The second exit, at the end, finds
  // nothing to release.
  EXPECT_EQ(BeamSphereTexture, nullptr);
  EXPECT_EQ(BeamEmitTexture, nullptr);
  EXPECT_EQ(BeamEmitBTexture, nullptr);
  EXPECT_TRUE(BeamList.empty());
  BeamExit();  // nothing left to release
}

}  // namespace
