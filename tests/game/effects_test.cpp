// The Effect module with its common set, particles and sparks: lifetimes,
// random-number draws, the delay rule, list order and pointer stability, and
// the colour words of the draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/battle/battlecamera.h"
#include "game/battle/player.h"
#include "game/effects/commoneffect.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/charparam.h"
#include "game/shell/gamemath.h"
#include "support/battle_fixture.h"
#include "support/effect_fixture.h"

namespace {

class DrawCounter {
 public:
  DrawCounter() : start_(kiva::GetRandomState()) {}
  // Count is in raw generator draws between the snapshot and now, so one higher-level draw can
  // count as more than one; a test brackets exactly the call it measures and compares the total,
  // with zero meaning the call consumed no randomness at all.
  int Count() const { return RawDrawsBetween(start_, kiva::GetRandomState()); }

 private:
  // Generator state taken when the counter was built; Count measures forward from here.
  uint32_t start_;
};

// A texture that records the quads it is asked to draw.
struct RecordingTexture : kiva::Texture {
  // One recorded quad: destination and source rectangles, colour word, blend mode, whether the
  // rotating entry point was used and with what angle, and the depth passed as z.
  struct Call {
    kiva::RectI dst, src;
    kiva::Color32 colour;
    int blend;
    bool rotated;
    kiva::Angle16 angle;
    float depth;
  };
  // Not owned: every texture made by the fixture pushes into the same vector, so the log's order
  // is the order of draw calls across all textures.
  std::vector<Call> *log;
  explicit RecordingTexture(std::vector<Call> *sink) : log(sink) {}
  // Plain draws are logged with rotated false and angle 0; both entry points return 2 whatever
  // they are given.
  int Draw(const kiva::RectI &dst, float z, const kiva::RectI &src, kiva::Color32 c, int blend) override {
    log->push_back({dst, src, c, blend, false, 0, z});
    // Remember which log entry this texture produced, so a test can tell which texture drew which
    // quad in the shared log.
    tag.push_back(static_cast<int>(log->size()) - 1);
    return 2;
  }
  int DrawRotate(const kiva::RectI &dst, float z, const kiva::RectI &src, kiva::Angle16 a, kiva::Color32 c,
                 int blend) override {
    log->push_back({dst, src, c, blend, true, a, z});
    tag.push_back(static_cast<int>(log->size()) - 1);
    return 2;
  }
  std::vector<int> tag;  // indices into the log of this texture's calls
};

// Slots of a test set installed at kind 3, recording what the module asks.
struct ProbeState {
  // Age of every record handed to ProbeUpdate, in the order the update pass reached them;
  // updatedCodes runs in step with it.
  std::vector<int> updatedAges;
  std::vector<int> updatedCodes;
  int draws = 0;
  int spawnOnCode = -1;  // an update of this code appends a code 7 record
  int eraseCode = -1;    // an update of this code erases its record
};
// Global because the table slots are plain function pointers with no context; SetUp resets it
// before each test.
ProbeState probe;

// Accepts codes 1 to 99 only, returning null without appending for any other; builds a kind 3
// record and returns what EffectAppend gives back.
EffectData *ProbeCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side) {
  if (code < 1 || code > 99) return nullptr;
  return EffectAppend(EffectNewRecord(3, code, sub, pos, angle, ownerKey, delay, side));
}
bool ProbeUpdate(EffectData &e) {
  probe.updatedAges.push_back(e.age);
  probe.updatedCodes.push_back(e.code);
  // Appending from inside an update lets a test check whether a record added during a pass is
  // still reached by that same pass.
  if (e.code == probe.spawnOnCode) {
    const float at[3] = {0, 0, 0};
    ProbeCreate(7, 0, at, 0, 0, 0, 1);
  }
  // False asks the module to erase this record; any other code keeps it.
  return e.code != probe.eraseCode;
}
void ProbeDraw(const EffectData &, int) { ++probe.draws; }

class EffectTest : public ::testing::Test {
 protected:
  // Installs the common set first, then overwrites slot 3 with the probe, so slot 0 holds the
  // common handlers and slot 3 the recording ones.
  void SetUp() override {
    InstallCommonEffectSet();
    EffectCreateTable[3] = &ProbeCreate;
    EffectUpdateTable[3] = &ProbeUpdate;
    EffectDrawTable[3] = &ProbeDraw;
    probe = ProbeState{};
    EffectList.Clear();
    ParticleList.Clear();
    SparkList.Clear();
    PlayerList.clear();
    CameraCentre[0] = CameraCentre[1] = 0.0f;
    CameraZoom = 1.0f;
    // Reseeding makes each test start from the same random state, so positions and draw counts
    // repeat from run to run.
    kiva::SeedRandom(0);
  }
  void TearDown() override {
    EffectList.Clear();
    ParticleList.Clear();
    SparkList.Clear();
    PlayerList.clear();
    // Only textures made through NewTexture are released here; the slot set is then emptied so no
    // later test reaches a released texture.
    for (RecordingTexture *&t : textures_) t->Release();
    textures_.clear();
    EffectTextures = EffectTextureSet{};
  }
  // The fixture keeps ownership and releases it in TearDown; its calls land in the shared calls
  // log.
  RecordingTexture *NewTexture() {
    auto *t = new RecordingTexture(&calls);
    textures_.push_back(t);
    return t;
  }
  // Updates until the list is empty; the number of the update that erased the
  // last record (or -1 after limit updates).
  static int UpdatesUntilEmpty(int limit = 1000) {
    // Counting starts at 1: a record whose 40 updates keep it and whose 41st erases it makes this
    // return 41.
    for (int n = 1; n <= limit; ++n) {
      EffectUpdate();
      if (EffectList.empty()) return n;
    }
    return -1;
  }
  // A zero position for tests where the effect's place does not matter.
  static constexpr float kOrigin[3] = {0.0f, 0.0f, 0.0f};
  std::vector<RecordingTexture::Call> calls;

 private:
  std::vector<RecordingTexture *> textures_;
};

// ---------------------------------------------------------------- common set

struct LifeCase {
  int code;
  // The update that erases the record, counted from 1 as UpdatesUntilEmpty returns it.
  int erasingUpdate;  // with delay 0 and no caller changes
};

TEST_F(EffectTest, CommonEffectsLiveAsLongAsTheirRatesSay) {
  const LifeCase cases[] = {
      {100, 41},  {200, 34},  {210, 34},  {250, 110}, {500, 32},  {501, 32},  {600, 41},  {610, 41},
      {620, 41},  {900, 101}, {901, 41},  {910, 41},  {911, 81},  {1000, 24}, {1010, 24}, {1100, 20},
      {1110, 20}, {1300, 14}, {1301, 14}, {1302, 14}, {1350, 14}, {1351, 14}, {1352, 14}, {2000, 20},
      {2050, 20}, {2100, 51}, {2500, 20}, {2501, 20}, {2600, 20}, {2607, 20}, {2613, 20}, {2660, 20},
      {2695, 20}, {2700, 24}, {2701, 24}, {2800, 24}, {3000, 20}, {3010, 20}, {3100, 20},
  };
  for (const LifeCase &c : cases) {
    SCOPED_TRACE(c.code);
    // Cleared per case so the count measures this one record alone.
    EffectList.Clear();
    // Created through slot 0, which SetUp filled with the common set: sub 1, angle 0.5, owner 100,
    // no delay, side 1.
    ASSERT_NE(EffectCreateTable[0](c.code, 1, kOrigin, 0.5f, 100, 0, 1), nullptr);
    EXPECT_EQ(UpdatesUntilEmpty(), c.erasingUpdate);
  }
}

// Code 100 keeps its record through 40 updates without moving or turning and with alpha above
// zero, drawing one random integer each update; the 41st update erases it.
TEST_F(EffectTest, GrazeTargetStepsThroughItsFourCodesAndStaysPut) {
  const float at[3] = {10.0f, 20.0f, 0.0f};
  EffectData *e = CommonEffectCreate(100, 0, at, 1.0f, 100, 0, 1);
  ASSERT_NE(e, nullptr);
  for (int n = 1; n <= 40; ++n) {
    DrawCounter draws;
    EffectUpdate();
    ASSERT_EQ(EffectList.size(), 1u);
    EXPECT_EQ(draws.Count(), 2);  // one RandInt per update
    EXPECT_TRUE(EffectIsGrazeTarget(*e));
  }
  EXPECT_FLOAT_EQ(e->position[0], 10.0f);
  EXPECT_FLOAT_EQ(e->angle, 1.0f);
  EXPECT_GT(e->alpha, 0.0f);
  EffectUpdate();
  EXPECT_TRUE(EffectList.empty());
}

TEST_F(EffectTest, UnknownCodesAppendNothingAndDrawNoRandomNumbers) {
  // Codes right next to known ones must be refused, and with no raw draws, so the code is checked
  // before anything random is taken.
  for (int code : {0, 99, 101, 102, 103, 300, 1200, 1303, 2608, 2698, 2702, 3020, 4000}) {
    SCOPED_TRACE(code);
    DrawCounter draws;
    EXPECT_EQ(CommonEffectCreate(code, 0, kOrigin, 0.0f, 100, 0, 1), nullptr);
    EXPECT_EQ(draws.Count(), 0);
    EXPECT_TRUE(EffectList.empty());
  }
}

TEST_F(EffectTest, CreatesDrawExactlyTheirRandomNumbers) {
  struct Case {
    int code;
    // Raw draws the create alone consumes.
    int raw;
  };
  const Case cases[] = {{100, 0},  {200, 1},  {210, 1},  {250, 0},  {500, 0},  {910, 1}, {911, 1},
                        {1000, 0}, {1300, 0}, {2100, 2}, {2605, 0}, {2800, 1}, {3100, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    DrawCounter draws;
    EffectData *e = CommonEffectCreate(c.code, 0, kOrigin, 0.25f, 100, 0, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(draws.Count(), c.raw);
    // Every common-set record starts as kind 0 at age 0, whatever its code.
    EXPECT_EQ(e->kind, 0);
    EXPECT_EQ(e->age, 0);
  }
  // 2800 turns aux and angle by one shared random angle; 2100 by two.
  EffectData *ring = CommonEffectCreate(2800, 0, kOrigin, 0.25f, 100, 0, 1);
  // One shared random angle shows as aux equal to angle; two separate draws leave them different.
  EXPECT_EQ(ring->aux, ring->angle);
  EffectData *smoke = CommonEffectCreate(2100, 0, kOrigin, 0.25f, 100, 0, 1);
  EXPECT_NE(smoke->aux, smoke->angle);
  EXPECT_EQ(smoke->layer, 0);
}

// The spark on side 1 orbits the fighter whose side is 1, staying 50 from its position of (100,
// -40) after every update and drawing one raw number per update.
TEST_F(EffectTest, ElectricSparksCircleTheirFighterDrawingOneNumberPerUpdate) {
  PlayerList.resize(2);
  PlayerList[0].side = 1;
  PlayerList[0].pos[0] = 100.0f;
  PlayerList[0].pos[1] = -40.0f;
  EffectData *e = CommonEffectCreate(3100, 0, kOrigin, 0.0f, 100, 0, 1);
  for (int n = 0; n < 5; ++n) {
    DrawCounter draws;
    EffectUpdate();
    EXPECT_EQ(draws.Count(), 1);
    const float dx = e->position[0] - 100.0f;
    const float dy = e->position[1] + 40.0f;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 50.0f, 1e-3f);
  }
}

// Owner key 100 matches the fighter's serial, so the first update moves the halo to x 30; with the
// list empty it keeps that place and keeps growing past scale 1.8.
TEST_F(EffectTest, HaloFollowsItsOwnerAndStaysWhenTheOwnerIsGone) {
  PlayerList.resize(1);
  PlayerList[0].serial = 100;
  PlayerList[0].pos[0] = 30.0f;
  EffectData *e = CommonEffectCreate(250, 0, kOrigin, 0.0f, 100, 0, 1);
  EffectUpdate();
  EXPECT_FLOAT_EQ(e->position[0], 30.0f);
  PlayerList.clear();
  EffectUpdate();
  EXPECT_FLOAT_EQ(e->position[0], 30.0f);
  EXPECT_GT(e->scale, 1.8f);
}

// ---------------------------------------------------------------- module

TEST_F(EffectTest, DelayedEffectWakesOnTheFifthPassAtAgeZero) {
  // Age starts at the delay and rises by one each pass; the probe is updated and drawn only from
  // age 0: -5 becomes -4, -3, -2, -1 over four silent passes, and the fifth reaches 0 and calls
  // the update.
  ASSERT_NE(EffectCreateTable[3](5, 0, kOrigin, 0.0f, 100, -5, 1), nullptr);
  for (int pass = 1; pass <= 4; ++pass) {
    EffectUpdate();
    EffectDraw(1);
    EXPECT_TRUE(probe.updatedAges.empty()) << pass;
    EXPECT_EQ(probe.draws, 0) << pass;
  }
  EXPECT_EQ(EffectList.front().age, -1);
  EffectUpdate();
  ASSERT_EQ(probe.updatedAges.size(), 1u);
  EXPECT_EQ(probe.updatedAges[0], 0);
  EffectDraw(1);
  EXPECT_EQ(probe.draws, 1);
}

TEST_F(EffectTest, EffectWithoutDelayIsUpdatedAtAgeOneAndDrawnInItsLayerOnly) {
  // With no delay the age reaches 1 before the first update runs, and the record starts in the
  // layer that EffectDraw(1) draws.
  EffectCreateTable[3](5, 0, kOrigin, 0.0f, 100, 0, 1);
  EffectUpdate();
  EXPECT_EQ(probe.updatedAges, std::vector<int>{1});
  EffectDraw(0);
  EXPECT_EQ(probe.draws, 0);
  EffectDraw(1);
  EXPECT_EQ(probe.draws, 1);
  // Moving the record to layer 0 moves it to the other draw call, since each draw call draws one
  // layer only.
  EffectList.front().layer = 0;
  EffectDraw(1);
  EXPECT_EQ(probe.draws, 1);
  EffectDraw(0);
  EXPECT_EQ(probe.draws, 2);
}

// Updating code 2 appends code 7, which the same pass still updates after 4; code 3 returns false
// and is erased, yet 4 after it is updated, and the survivors keep their order.
TEST_F(EffectTest, UpdatePassReachesAppendedRecordsAndSkipsOnlyErasedOnes) {
  probe.spawnOnCode = 2;
  probe.eraseCode = 3;
  for (int code : {1, 2, 3, 4}) EffectCreateTable[3](code, 0, kOrigin, 0.0f, 100, 0, 1);
  EffectUpdate();
  EXPECT_EQ(probe.updatedCodes, (std::vector<int>{1, 2, 3, 4, 7}));
  std::vector<int> left;
  for (const EffectData &e : EffectList) left.push_back(e.code);
  EXPECT_EQ(left, (std::vector<int>{1, 2, 4, 7}));
}

// Record pointers handed out by create must survive the erasure of a neighbour and the growth of
// the pool underneath the list.
TEST_F(EffectTest, PointersStayValidAcrossErasuresAndPoolGrowth) {
  probe.eraseCode = 2;
  EffectData *first = EffectCreateTable[3](1, 11, kOrigin, 0.0f, 100, 0, 1);
  EffectCreateTable[3](2, 0, kOrigin, 0.0f, 100, 0, 1);
  EffectData *third = EffectCreateTable[3](3, 33, kOrigin, 0.0f, 100, 0, 1);
  EffectUpdate();  // erases the middle record
  ASSERT_EQ(EffectList.size(), 2u);
  // Enough appends to reuse the freed node and to grow the pool past its size.
  const size_t grow = EffectList.capacity() + 100;
  for (size_t i = 0; i < grow; ++i) EffectCreateTable[3](9, 0, kOrigin, 0.0f, 100, 0, 1);
  EXPECT_EQ(first->code, 1);
  EXPECT_EQ(first->sub, 11);
  EXPECT_EQ(third->code, 3);
  EXPECT_EQ(third->sub, 33);
  // The two survivors stay the first two nodes, in order, with every appended record after them.
  EXPECT_EQ(&EffectList.front(), first);
  EXPECT_EQ(&*++EffectList.begin(), third);
}

// With four nodes reserved, erasing one and appending one a hundred times reuses the freed node
// each time, so capacity stays 4 and a pointer into the list stays valid.
TEST(PooledListTest, ReusesErasedNodesWithoutGrowing) {
  PooledList<int> list;
  list.Reserve(4);
  for (int i = 0; i < 4; ++i) list.PushBack(i);
  // Points at the element holding 1, which is never erased because each round erases index 2.
  int *keep = &*++list.begin();
  for (int round = 0; round < 100; ++round) {
    // Round 0 turns 0,1,2,3 into 0,1,3,0; each later round removes the third element and appends,
    // so the size stays 4.
    list.Erase(std::next(list.begin(), 2));
    list.PushBack(round);
  }
  EXPECT_EQ(list.capacity(), 4u);
  EXPECT_EQ(*keep, 1);
  EXPECT_EQ(list.size(), 4u);
}

TEST_F(EffectTest, ExitReleasesEveryTextureSlot) {
  EffectTextureSet &s = EffectTextures;
  // Hand the slots textures of their own (Exit releases them).
  kiva::Texture **slots = reinterpret_cast<kiva::Texture **>(&s);
  const size_t count = sizeof(EffectTextureSet) / sizeof(kiva::Texture *);
  for (size_t i = 0; i < count; ++i) slots[i] = new RecordingTexture(&calls);
  const int before = kiva::GetTextureCount();
  CommonEffectCreate(500, 0, kOrigin, 0.0f, 100, 0, 1);
  EffectExit();
  // Exit releases one texture per slot, nulls each slot, and empties the list, including the
  // record created above.
  EXPECT_EQ(kiva::GetTextureCount(), before - static_cast<int>(count));
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(slots[i], nullptr) << i;
  EXPECT_TRUE(EffectList.empty());
}

// ---------------------------------------------------------------- common draws

TEST_F(EffectTest, ElectricSparkAlphaByteWrapsBelowThreeQuarters) {
  for (int f = 0; f < 4; ++f) EffectTextures.elect[f] = NewTexture();
  EffectData *e = CommonEffectCreate(3100, 0, kOrigin, 0.0f, 100, 0, 1);
  const struct {
    float alpha;
    uint32_t byte;
  } cases[] = {{1.0f, 255}, {0.8f, 255}, {0.5f, 254}, {0.2f, 204}};
  for (const auto &c : cases) {
    calls.clear();
    e->alpha = c.alpha;
    CommonEffectDraw(*e, 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].colour >> 24, c.byte) << c.alpha;
    EXPECT_EQ(calls[0].blend, kiva::BlendAdd);
  }
  // 255 times 1.2 is 306, which keeps only its low byte: 306 & 0xFF is 50.
  EXPECT_EQ(EffectAlphaByte(255.0f, 1.2f), 306 & 0xFF);
}

TEST_F(EffectTest, FlashTurnsFromWhiteToRed) {
  EffectTextures.bomb = NewTexture();
  // The flash draws two quads; at full alpha the first is opaque white and unrotated.
  EffectData *e = CommonEffectCreate(600, 0, kOrigin, 0.7f, 100, 0, 1);
  CommonEffectDraw(*e, 1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(calls[0].angle, 0);
  calls.clear();
  e->alpha = 0.5f;
  CommonEffectDraw(*e, 1);
  // At alpha 0.5 the first quad is red with alpha byte 0x7F, and the second's alpha byte is 155 +
  // 100 / 2 = 205.
  EXPECT_EQ(calls[0].colour, 0x7FFF0000u);
  EXPECT_EQ(calls[1].colour >> 24, 155u + 100u / 2u);
}

TEST_F(EffectTest, SprayPicksAtlasCellByColourAndAge) {
  EffectTextures.spread[0] = NewTexture();
  RecordingTexture *second = NewTexture();
  EffectTextures.spread[1] = second;
  // Sub 9 makes both quads come from spread[1]; the source left moves by 64 with age: 0 at age 9,
  // 64 at 10 and 14, 128 at 15, 192 at 23.
  EffectData *e = CommonEffectCreate(1000, 9, kOrigin, 0.0f, 100, 0, 1);
  const struct { int age, left; } cases[] = {{9, 0}, {10, 64}, {14, 64}, {15, 128}, {23, 192}};
  for (const auto &c : cases) {
    calls.clear();
    second->tag.clear();
    e->age = c.age;
    CommonEffectDraw(*e, 1);
    ASSERT_EQ(second->tag.size(), 2u) << c.age;
    EXPECT_EQ(calls[0].src.left, c.left) << c.age;
    EXPECT_EQ(calls[0].src.top, 128);
    // The two quads read the rows at top 128 and top 192 of that cell column.
    EXPECT_EQ(calls[1].src.top, 192);
  }
}

TEST_F(EffectTest, FlyingFlashIsMirroredAndNarrowImpactIsAThirdAsWide) {
  EffectTextures.diffuse[0] = NewTexture();
  EffectTextures.impact[0] = NewTexture();
  EffectData *flash = CommonEffectCreate(1100, 0, kOrigin, 0.0f, 100, 0, 1);
  CommonEffectDraw(*flash, 1);
  ASSERT_EQ(calls.size(), 1u);
  // Left past right means the quad is mirrored by swapping its edges.
  EXPECT_GT(calls[0].dst.left, calls[0].dst.right);
  calls.clear();
  EffectData *impact = CommonEffectCreate(1350, 0, kOrigin, 0.0f, 100, 0, 1);
  impact->scale = 1.0f;
  CommonEffectDraw(*impact, 1);
  ASSERT_EQ(calls.size(), 2u);
  // At scale 1 the narrow impact's first quad is 32 wide and 96 tall, drawn normally, followed by
  // an additive quad.
  EXPECT_EQ(calls[0].dst.right - calls[0].dst.left, 32);
  EXPECT_EQ(calls[0].dst.bottom - calls[0].dst.top, 96);
  EXPECT_EQ(calls[0].blend, kiva::BlendNormal);
  EXPECT_EQ(calls[1].blend, kiva::BlendAdd);
}

TEST_F(EffectTest, TrailCyclesThroughTheBladeFrames) {
  RecordingTexture *blade[32];
  for (int n = 0; n < 32; ++n) EffectTextures.blade[n] = blade[n] = NewTexture();
  EffectData *e = CommonEffectCreate(2605, 13, kOrigin, 0.0f, 100, 0, 1);
  // Each update's draw must hit the listed blade texture exactly once.
  const int expected[] = {20, 24, 24, 29, 29, 1};  // after updates 1..6
  for (int u = 0; u < 6; ++u) {
    EffectUpdate();
    // Tags cleared per draw, so size counts only this draw's calls.
    for (RecordingTexture *t : blade) t->tag.clear();
    CommonEffectDraw(*e, 1);
    EXPECT_EQ(blade[expected[u]]->tag.size(), 1u) << "update " << u + 1;
  }
}

TEST_F(EffectTest, GrazeTargetDrawsFromTheFightersRingSet) {
  // Fighter on side 2 plays PELLA in colour slot 1; the graze target created on side 2 then draws
  // from that fighter's model textures at ModelTable[1][action].
  PlayerList.resize(2);
  PlayerList[1].side = 2;
  PlayerList[1].chara = CHARA_PELLA;
  PlayerList[1].colourSlot = 1;
  const int action = kActionBasePella + 7;
  CharacterParamTable[CHARA_PELLA].actionCode[0] = action;
  RecordingTexture *t0 = NewTexture();
  RecordingTexture *t1 = NewTexture();
  ModelTable[1][action].textures = {t0, t1};
  EffectData *e = CommonEffectCreate(100, 0, kOrigin, 0.0f, 100, 0, 2);
  e->code = 101;
  const struct {
    float alpha;
    int left, top;
  } cases[] = {{0.6f, 64, 0}, {0.4f, 320, 0}, {0.3f, 64, 250}, {0.1f, 320, 250}};
  for (const auto &c : cases) {
    calls.clear();
    e->alpha = c.alpha;
    CommonEffectDraw(*e, 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(t1->tag.back(), 0);  // texture 1 first, then texture 0
    EXPECT_EQ(t0->tag.back(), 1);
    EXPECT_EQ(calls[0].src.left, c.left) << c.alpha;
    EXPECT_EQ(calls[0].src.top, c.top) << c.alpha;
    EXPECT_EQ(calls[0].depth, 0.0f);
  }
  // ModelTable is global, so the textures released in TearDown must not stay listed here.
  ModelTable[1][action].textures.clear();
}

// An explosion with delay -8 draws only under EffectDraw(0), leaves its record byte for byte
// unchanged by drawing, and is drawn on 32 frames.
TEST_F(EffectTest, DrawingChangesNothingAndExplosionsDrawBelowFighters) {
  EffectTextures.bomb = NewTexture();
  EffectData *e = CommonEffectCreate(500, 0, kOrigin, 0.0f, 100, -8, 1);
  int drawnFrames = 0;
  for (int frame = 0; frame < 60 && !EffectList.empty(); ++frame) {
    EffectUpdate();
    if (EffectList.empty()) break;
    // Copied before drawing so the memcmp below shows the draw wrote nothing into the record.
    const EffectData before = *e;
    calls.clear();
    EffectDraw(1);
    EXPECT_TRUE(calls.empty());
    EffectDraw(0);
    if (!calls.empty()) ++drawnFrames;
    EXPECT_EQ(std::memcmp(&before, e, sizeof(EffectData)), 0);
  }
  EXPECT_EQ(drawnFrames, 32);  // ages 0..31
}

// ---------------------------------------------------------------- particles

TEST_F(EffectTest, ParticlesDrawTheirRandomNumbersAndLiveByType) {
  struct Case {
    int type;
    // Raw draws per particle at create; the total is this times the four particles made.
    int rawPerParticle;
    int eraseAge;
  };
  const Case cases[] = {{1000, 5, 50}, {1001, 4, 50}, {1002, 5, 50}, {1100, 5, 20},
                        {1110, 5, 20}, {1200, 5, 10}, {1210, 5, 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    ParticleList.Clear();
    const float at[3] = {5.0f, 6.0f, 70.0f};
    DrawCounter draws;
    // The last argument is the particle count: four particles of colour 3 at height 70.
    ParticleCreate(c.type, 3, at, 0.5f, 100, 0, 4);
    EXPECT_EQ(draws.Count(), 4 * c.rawPerParticle);
    ASSERT_EQ(ParticleList.size(), 4u);
    const ParticleData &p = ParticleList.front();
    // Types 1001 and 1002 are stored as 1000 once created; the other types keep their own.
    EXPECT_EQ(p.type, c.type <= 1002 ? 1000 : c.type);
    EXPECT_EQ(p.position[2], 70.0f);
    if (c.type == 1001) {
      EXPECT_EQ(p.heading, 0.5f);
    }
    int age = 0;
    while (!ParticleList.empty() && age < 200) {
      ++age;
      DrawCounter updateDraws;
      ParticleUpdate();
      // Updates draw nothing: every random number a particle uses is taken at create.
      EXPECT_EQ(updateDraws.Count(), 0);
      if (c.type <= 1002 && age <= 25 && !ParticleList.empty()) {
        EXPECT_EQ(ParticleList.front().alpha, 1.0f);
      }
    }
    EXPECT_EQ(age, c.eraseAge);
  }
}

TEST_F(EffectTest, ParticleBurstStaysInItsFan) {
  // Ten particles of type 1000 must head within 1.2 of the given angle 0, move at 2.5 to 6.5, grow
  // by at most 0.02, and keep colour 3.
  ParticleCreate(1000, 3, kOrigin, 0.0f, 100, 0, 10);
  ASSERT_EQ(ParticleList.size(), 10u);
  for (const ParticleData &p : ParticleList) {
    EXPECT_LE(std::fabs(p.heading), 1.2f);
    EXPECT_GE(p.speed, 2.5f);
    EXPECT_LE(p.speed, 6.5f);
    EXPECT_LE(std::fabs(p.growth), 0.02f);
    EXPECT_EQ(p.colour, 3);
  }
  DrawCounter draws;
  // Type 1003 makes no particles and draws no numbers.
  ParticleCreate(1003, 3, kOrigin, 0.0f, 100, 0, 10);
  EXPECT_EQ(draws.Count(), 0);
  EXPECT_EQ(ParticleList.size(), 10u);
}

// ---------------------------------------------------------------- sparks

TEST_F(EffectTest, SparksDrawTheirRandomNumbers) {
  const float at[3] = {1.0f, 2.0f, 3.0f};
  DrawCounter fan;
  // Three sparks of type 1000 take six raw draws in all, two per spark, heading within a quarter
  // turn of 0 and each starting with a one-point trail.
  SparkCreate(1000, 0, 10, 3, 0.0f, at, 100);
  EXPECT_EQ(fan.Count(), 6);
  ASSERT_EQ(SparkList.size(), 3u);
  for (const SparkData &s : SparkList) {
    EXPECT_LE(std::fabs(s.heading), kHalfPi);
    EXPECT_EQ(s.targetHeading, 0.0f);
    EXPECT_EQ(s.turnRate, 0.02f);
    EXPECT_GE(s.speed, 8.0f);
    EXPECT_LE(s.speed, 15.0f);
    ASSERT_EQ(s.trail.size(), 1u);
  }
  SparkList.Clear();
  DrawCounter straight;
  SparkCreate(2010, 1, 6, 1, 4.0f, at, 100);
  EXPECT_EQ(straight.Count(), 1);
  // A heading of 4.0 is stored as 4.0 minus a full turn, about -2.283, and the spark aims along
  // it.
  EXPECT_FLOAT_EQ(SparkList.front().heading, 4.0f - kTwoPi);
  EXPECT_EQ(SparkList.front().targetHeading, SparkList.front().heading);
  DrawCounter none;
  // Type 1300 creates nothing and draws nothing, so only the earlier spark remains.
  SparkCreate(1300, 1, 6, 5, 0.0f, at, 100);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(SparkList.size(), 1u);
}

TEST_F(EffectTest, SparkTrailGrowsToItsLimitAndTheSparkEndsAfter41Updates) {
  SparkCreate(1000, 0, 10, 1, 0.0f, kOrigin, 100);
  SparkCreate(1000, 0, 1, 1, 0.0f, kOrigin, 100);
  const SparkData &longer = SparkList.front();
  const SparkData &single = SparkList.back();
  for (int u = 1; u <= 40; ++u) {
    SparkUpdate();
    ASSERT_EQ(SparkList.size(), 2u) << u;
    // A trail limited to 10 stays at one point for updates 1 and 2, then holds u - 1 points: 2 at
    // update 3, reaching 10 at update 11 and staying there.
    const size_t expected = u < 3 ? 1u : std::min<size_t>(static_cast<size_t>(u) - 1, 10u);
    EXPECT_EQ(longer.trail.size(), expected) << u;
    EXPECT_EQ(single.trail.size(), 1u) << u;
  }
  SparkUpdate();
  EXPECT_TRUE(SparkList.empty());
}

TEST_F(EffectTest, WanderingSparksDrawOneIntegerAndSometimesTwoFloats) {
  SparkCreate(3000, 1, 6, 1, 0.0f, kOrigin, 100);
  int withTurns = 0;
  for (int u = 0; u < 40; ++u) {
    DrawCounter draws;
    SparkUpdate();
    const int n = draws.Count();
    // Two raw draws every update, and four on some updates but not all 40.
    EXPECT_TRUE(n == 2 || n == 4) << n;
    if (n == 4) ++withTurns;
  }
  EXPECT_GT(withTurns, 0);
  EXPECT_LT(withTurns, 40);
  SparkList.Clear();
  DrawCounter fanUpdate;
  SparkCreate(1000, 0, 10, 1, 0.0f, kOrigin, 100);
  const int afterCreate = fanUpdate.Count();
  SparkUpdate();
  // A type 1000 spark takes nothing on update, so the count stays at what its create took.
  EXPECT_EQ(fanUpdate.Count(),
            afterCreate);  // the others draw nothing when updated
}

}  // namespace

namespace {

// Without the packs (and without a device) the modules start and end cleanly:
// every missing entry is logged by the engine and the draws skip it.
TEST(EffectModulesTest, InitAndExitWithoutPacksLeaveNothingBehind) {
  // Count taken before init, so the check after exit shows init and exit leave no texture behind.
  const int textures = kiva::GetTextureCount();
  EffectInit();
  ParticleInit();
  SparkInit();
  const float at[3] = {0.0f, 0.0f, 0.0f};
  ParticleCreate(1000, 2, at, 0.0f, 100, 0, 3);
  SparkCreate(1000, 2, 5, 3, 0.0f, at, 100);
  SparkExit();
  ParticleExit();
  EffectExit();
  EXPECT_EQ(kiva::GetTextureCount(), textures);
  EXPECT_TRUE(ParticleList.empty());
  EXPECT_TRUE(SparkList.empty());
  // After exit every particle model and glow slot is null again.
  for (int i = 0; i < kParticleTableSize; ++i) {
    EXPECT_EQ(ParticleCoreModel[i], nullptr);
    EXPECT_EQ(ParticleGlowTexture[i], nullptr);
  }
  EXPECT_EQ(SparkColourTable[11][0], 255);
}

}  // namespace


namespace {

// In a running battle the dash leaves graze targets of its fighter, and the
// battle's start and end bring the module up and empty it.
class EffectBattleTest : public BattleTest {
 protected:
  // The base setup runs first; the common set then fills slot 0 so the battle's effects use its
  // handlers.
  void SetUp() override {
    BattleTest::SetUp();
    EffectCreateTable[0] = &CommonEffectCreate;
    EffectUpdateTable[0] = &CommonEffectUpdate;
    EffectDrawTable[0] = &CommonEffectDraw;
  }
};

TEST_F(EffectBattleTest, DashLeavesGrazeTargetsThatFadeAway) {
  Start(LocalSetup());
  // Player 0 holds DASH from frame 210 to 240; by 230 graze targets exist that are owned by that
  // fighter's serial on side 1.
  script.Hold(0, 210, 240, BUTTON_DASH);
  StepToFrame(230);
  int targets = 0;
  for (const EffectData &e : EffectList) {
    if (!EffectIsGrazeTarget(e)) continue;
    ++targets;
    EXPECT_EQ(e.ownerKey, PlayerList[0].serial);
    EXPECT_EQ(e.side, 1);
  }
  EXPECT_GT(targets, 0);
  // The dash ends at 240 and a graze target is gone on its 41st update, so by frame 400 none
  // remain.
  StepToFrame(400);
  for (const EffectData &e : EffectList) EXPECT_FALSE(EffectIsGrazeTarget(e));
}

}  // namespace
