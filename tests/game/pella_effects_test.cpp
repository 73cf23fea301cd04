// PELLA's effect set and the per-character family patterns: lifetimes, the
// explosion's jump and puffs, the random draws, the travelling blast's
// flashes and sparks, and the quads the draws ask for.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/battle/battlecamera.h"
#include "game/battle/player.h"
#include "game/effects/charaeffect.h"
#include "game/effects/commoneffect.h"
#include "game/effects/effect.h"
#include "game/effects/pella_effect.h"
#include "game/effects/spark.h"
#include "game/shell/registry.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/pella_flash.h"
#include "support/draw_recorders.h"
#include "support/effect_fixture.h"
#include "support/savepath_fixture.h"

namespace {

using Call = QuadRecorder::Quad;
using RecordingTexture = QuadRecorder;

// All effects are created at the origin, so the travelling blast's flash positions reduce to 24 x
// age along its angle.
constexpr float kOrigin[3] = {0.0f, 0.0f, 0.0f};
// Passed as the owner key of every created effect; the tests check it reappears on the puffs, the
// flashes and the records themselves.
constexpr int kSerial = 77;

// Fixture that wires PELLA's create, update and draw handlers into the effect tables and swaps her
// flash creator, then empties every list so counts start from zero.
class PellaEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallCommonEffectSet();
    EffectCreateTable[CHARA_PELLA] = &PellaEffectCreate;
    EffectUpdateTable[CHARA_PELLA] = &PellaEffectUpdate;
    EffectDrawTable[CHARA_PELLA] = &PellaEffectDraw;
    // The flash table entry is saved so TearDown can restore whatever the other tests expect.
    savedFlash_ = FlashCreateTable[CHARA_PELLA];
    FlashCreateTable[CHARA_PELLA] = &PellaFlashCreate;
    EffectList.Clear();
    SparkList.Clear();
    FlashList.clear();
    PlayerList.clear();
    CameraCentre[0] = CameraCentre[1] = 0.0f;
    CameraZoom = 1.0f;
    // Side 1's first colour is 5 and side 2's is 2; the blast test expects its sparks to carry 2
    // for side 2.
    SideColourTable[1][0] = 5;
    SideColourTable[1][3] = 0;
    SideColourTable[2][0] = 2;
    SideColourTable[2][3] = 1;
    // Seeding with 0 makes every random draw repeatable, which the draw-counting tests rely on.
    kiva::SeedRandom(0);
  }
  void TearDown() override {
    EffectList.Clear();
    SparkList.Clear();
    FlashList.clear();
    FlashCreateTable[CHARA_PELLA] = savedFlash_;
    EffectTextures = EffectTextureSet{};
    BeamEmitTexture = nullptr;
    BeamEmitBTexture = nullptr;
    // Tests fill slot 37's texture lists directly, so every colour slot is emptied to keep one
    // test's textures out of the next.
    for (int slot = 0; slot < kColourSlotCount; ++slot) ModelTable[slot][37].textures.clear();
    // Textures made by NewTexture are owned by the fixture and released only here, after the lists
    // that might point at them are cleared.
    for (RecordingTexture *t : textures_) t->Release();
  }
  // Every texture appends its quads to the one shared calls vector, so calls holds the draws of
  // all textures in the order they were made.
  RecordingTexture *NewTexture() {
    auto *t = new RecordingTexture(&calls);
    textures_.push_back(t);
    return t;
  }
  // The delay argument becomes the starting age: a delay of -2 starts at age -2, and a delay of 0
  // at age 0.
  static EffectData *Create(int code, int sub = 0, int delay = 0, float angle = 0.0f, int side = 1) {
    return PellaEffectCreate(code, sub, kOrigin, angle, kSerial, delay, side);
  }
  // Counts records of any kind, so the puff count only sees PELLA's puffs when kind is
  // CHARA_PELLA.
  static int CountCode(int kind, int code) {
    int n = 0;
    for (const EffectData &e : EffectList) n += (e.kind == kind && e.code == code) ? 1 : 0;
    return n;
  }
  // Returns the first PELLA record with the code, or null once none is left in EffectList.
  static const EffectData *Find(int code) {
    for (const EffectData &e : EffectList) {
      if (e.kind == CHARA_PELLA && e.code == code) return &e;
    }
    return nullptr;
  }
  // Updates until no record of the code is left; the number of that update.
  static int UpdatesUntilGone(int code, int limit = 500) {
    // Returns the number of the update after which the record is gone, counting from 1; a record
    // that outlives the limit gives -1.
    for (int n = 1; n <= limit; ++n) {
      EffectUpdate();
      if (Find(code) == nullptr) return n;
    }
    return -1;
  }
  // Quads recorded by every texture, in draw order; tests clear it between draws.
  std::vector<Call> calls;

 private:
  FlashCreateFn savedFlash_ = nullptr;
  std::vector<RecordingTexture *> textures_;
};

// ---------------------------------------------------------------- create

TEST_F(PellaEffectTest, CreateRefusesCodesOutsideTheSet) {
  // Codes below, between and above the set's codes, and 0, must all be refused without adding a
  // record.
  for (int code : {0, 99, 101, 150, 230, 301, 400, 1300}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Create(code), nullptr);
  }
  EXPECT_TRUE(EffectList.empty());
}

TEST_F(PellaEffectTest, InitialValuesFollowTheTable) {
  struct Row {
    int code, layer;
    float scale, alpha, aux;
  };
  // The explosion and the plain trail keep the creation angle in aux, the others start aux at 1.
  const float angle = 0.7f;
  // Code 100 starts at scale 2 and alpha 0, so it fades in while shrinking.
  const Row rows[] = {{100, 1, 2.0f, 0.0f, angle}, {200, 1, 1.0f, 1.0f, angle}, {210, 1, 1.0f, 1.0f, 1.0f},
                      {220, 0, 1.0f, 1.0f, 1.0f},   {300, 0, 1.0f, 1.0f, 1.0f},   {350, 1, 1.0f, 1.0f, 1.0f}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.code);
    const float pos[3] = {10.0f, -20.0f, 3.0f};
    // Sub 4, side 2 and a delay of -2 must all come through unchanged.
    EffectData *e = PellaEffectCreate(r.code, 4, pos, angle, kSerial, -2, 2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, CHARA_PELLA);
    EXPECT_EQ(e->sub, 4);
    EXPECT_EQ(e->ownerKey, kSerial);
    EXPECT_EQ(e->side, 2);
    EXPECT_EQ(e->age, -2);
    EXPECT_EQ(e->layer, r.layer);
    EXPECT_FLOAT_EQ(e->scale, r.scale);
    EXPECT_FLOAT_EQ(e->alpha, r.alpha);
    EXPECT_FLOAT_EQ(e->aux, r.aux);
    EXPECT_FLOAT_EQ(e->angle, angle);
    EXPECT_EQ(e->param, 0.0f);
    EXPECT_EQ(e->param2, 0.0f);
    EXPECT_EQ(e->position[2], 3.0f);
  }
}

TEST_F(PellaEffectTest, OnlyThePuffDrawsAtCreation) {
  for (int code : {100, 200, 210, 220, 300, 350}) {
    // RawDrawsBetween counts the random draws made between two generator states.
    const uint32_t before = kiva::GetRandomState();
    Create(code);
    EXPECT_EQ(RawDrawsBetween(before, kiva::GetRandomState()), 0) << code;
  }
  const uint32_t before = kiva::GetRandomState();
  // The puff makes exactly one draw, giving aux somewhere in 0.25 to 0.75.
  EffectData *puff = Create(110);
  EXPECT_EQ(RawDrawsBetween(before, kiva::GetRandomState()), 1);
  EXPECT_GE(puff->aux, 0.25f);
  EXPECT_LE(puff->aux, 0.75f);
  EXPECT_FLOAT_EQ(puff->param, 0.175f);
  EXPECT_FLOAT_EQ(puff->param2, 1.0f);
}

// ---------------------------------------------------------------- explosion

TEST_F(PellaEffectTest, ExplosionJumpsOnItsTenthUpdateAndIsErasedAtAge139) {
  Create(100, 3);
  std::vector<int> puffUpdates;
  int jumpUpdate = -1;
  int lastPuffs = 0;
  // Sixty updates is far past the expected end at 49, so the loop only fails through the assertion
  // below.
  for (int n = 1; n <= 60; ++n) {
    const uint32_t before = kiva::GetRandomState();
    EffectUpdate();
    const EffectData *e = Find(100);
    const int puffs = CountCode(CHARA_PELLA, 110);
    // A rise in the puff count marks the update on which the explosion spawned one.
    if (puffs > lastPuffs) {
      puffUpdates.push_back(n);
      // one draw for the puff's turn, one for its aspect
      EXPECT_EQ(RawDrawsBetween(before, kiva::GetRandomState()), 2) << n;
    }
    lastPuffs = puffs;
    if (e == nullptr) {
      EXPECT_EQ(n, 49);  // ages 100 (10th update) .. 139 (49th)
      break;
    }
    // Before the jump alpha rises 0.1 and scale falls 0.1 per update: on update 5 alpha is 0.5 and
    // scale 1.5.
    if (n < 10) {
      EXPECT_EQ(e->age, n);
      EXPECT_EQ(e->layer, 1);
      EXPECT_NEAR(e->alpha, 0.1f * n, 1e-5f);
      EXPECT_NEAR(e->scale, 2.0f - 0.1f * n, 1e-5f);
    } else if (n == 10) {
      jumpUpdate = n;
      EXPECT_EQ(e->age, 100);
      EXPECT_EQ(e->layer, 0);
      EXPECT_EQ(e->scale, 1.0f);
      EXPECT_EQ(e->alpha, 1.0f);
    } else if (e->age <= 119) {
      EXPECT_EQ(e->scale, 1.0f);
      EXPECT_EQ(e->alpha, 1.0f);
    } else {
      EXPECT_NEAR(e->scale, 1.0f - 0.05f * static_cast<float>(e->age - 119), 1e-4f);
    }
    ASSERT_LT(n, 60);
  }
  EXPECT_EQ(jumpUpdate, 10);
  // Exactly two puffs, on updates 5 and 10.
  EXPECT_EQ(puffUpdates, (std::vector<int>{5, 10}));
  // The puffs belong to the explosion's owner and side.
  for (const EffectData &e : EffectList) {
    if (e.code != 110) continue;
    EXPECT_EQ(e.ownerKey, kSerial);
    EXPECT_EQ(e.side, 1);
    EXPECT_EQ(e.sub, 0);
  }
}

TEST_F(PellaEffectTest, DelayedExplosionPuffsAtAgeZeroAndJumpsAtAge9) {
  // With a delay of -1 the first update brings age 0, which already spawns a puff; the jump still
  // comes on the tenth update, now at age 9.
  Create(100, 0, -1);
  EffectUpdate();
  EXPECT_EQ(Find(100)->age, 0);
  EXPECT_EQ(CountCode(CHARA_PELLA, 110), 1);
  for (int n = 2; n < 10; ++n) EffectUpdate();
  EXPECT_EQ(Find(100)->age, 8);
  EffectUpdate();  // 10th update, at age 9
  EXPECT_EQ(Find(100)->age, 100);
}

TEST_F(PellaEffectTest, ExplosionDrawPicksTheAtlasCellAndPulses) {
  EffectTextures.explosion[0] = NewTexture();
  EffectTextures.explosion[1] = NewTexture();
  // Sub 9 selects atlas 1 and cell column 0, row 1, so both source rectangles sit in rows 128 to
  // 255.
  EffectData *e = Create(100, 9, 0, 0.5f);
  e->age = 101;  // odd
  e->scale = 1.0f;
  e->alpha = 1.0f;
  PellaEffectDraw(*e, 1);
  ASSERT_EQ(calls.size(), 2u);
  for (const Call &c : calls) {
    EXPECT_EQ(c.texture, EffectTextures.explosion[1]);
    EXPECT_TRUE(c.rotated);
    EXPECT_EQ(c.angle, kiva::RadToAngle(0.5f));  // the angle itself, not negated
    EXPECT_EQ(c.blend, kiva::BlendAdd);
  }
  // sub 9: atlas 1, q 1: column 0, row 1
  EXPECT_EQ(calls[0].src.left, 0);
  EXPECT_EQ(calls[0].src.top, 128);
  EXPECT_EQ(calls[0].src.right, 127);
  EXPECT_EQ(calls[0].src.bottom, 255);
  EXPECT_EQ(calls[1].src.left, 128);
  EXPECT_EQ(calls[1].src.right, 255);
  // The outer quad is 420 wide at alpha 128, the core 480 at alpha 255 on odd ages.
  EXPECT_EQ(calls[0].dst.right - calls[0].dst.left, 420);
  EXPECT_EQ(calls[1].dst.right - calls[1].dst.left, 480);
  EXPECT_EQ(calls[0].colour >> 24, 128u);
  EXPECT_EQ(calls[1].colour >> 24, 255u);

  calls.clear();
  // At zoom 2 the outer quad halves to 210, and the core shrinks to 480 x 0.85 / 2 = 204.
  e->age = 102;  // even: the core shrinks to 0.85
  CameraZoom = 2.0f;
  PellaEffectDraw(*e, 1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].dst.right - calls[0].dst.left, 210);
  EXPECT_EQ(calls[1].dst.right - calls[1].dst.left, 204);
}

TEST_F(PellaEffectTest, ExplosionOfAColourBeyondTheAtlasesDrawsNothing) {
  EffectTextures.explosion[0] = NewTexture();
  EffectTextures.explosion[1] = NewTexture();
  // Subs past both atlases and a negative sub both give no quad at all.
  for (int sub : {16, 40, -1}) {
    EffectData *e = Create(100, sub);
    e->alpha = 1.0f;
    PellaEffectDraw(*e, 1);
  }
  EXPECT_TRUE(calls.empty());
}

// ---------------------------------------------------------------- puff

TEST_F(PellaEffectTest, PuffGrowsTurnsBlackAndIsGoneBy29thUpdate) {
  RecordingTexture *frame2 = NewTexture();
  // Only index 2 is given, which is the frame the puff must use by its nineteenth update.
  ModelTable[0][37].textures = {nullptr, nullptr, frame2};
  EffectData *e = Create(110);
  e->angle = 0.0f;
  PellaEffectDraw(*e, 1);  // before its first update: scale 0, colour level 1
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].colour & 0x00FFFFFFu, 0x00FFFFFFu);
  calls.clear();

  // After 19 updates the scale is about 0.961, so the quad is about 2 x 300 x 0.961, roughly 577
  // wide.
  for (int n = 1; n <= 19; ++n) EffectUpdate();
  ASSERT_NE(Find(110), nullptr);
  EXPECT_NEAR(Find(110)->scale, 0.961f, 0.001f);
  PellaEffectDraw(*Find(110), 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].texture, frame2);
  EXPECT_EQ(calls[0].colour, 64u << 24);  // black, alpha max 64
  EXPECT_EQ(calls[0].blend, kiva::BlendNormal);
  const int width = calls[0].dst.right - calls[0].dst.left;
  EXPECT_NEAR(width, 2.0f * 300.0f * 0.961f, 2.0f);
  EXPECT_EQ(UpdatesUntilGone(110), 10);  // 29th update in all
}

// ---------------------------------------------------------------- trails and lives

TEST_F(PellaEffectTest, LifetimesWithDelayZero) {
  struct Row {
    int code, erasedAtAge;
  };
  // Updates until erasure: 15 for 200 and 220, 12 for 210 and only 3 for 300.
  for (const Row r : {Row{200, 15}, Row{210, 12}, Row{220, 15}, Row{300, 3}}) {
    SCOPED_TRACE(r.code);
    EffectList.Clear();
    Create(r.code);
    EXPECT_EQ(UpdatesUntilGone(r.code), r.erasedAtAge);
  }
}

TEST_F(PellaEffectTest, TrailDrawsHeadThenTintedCoreFromTheColourCell) {
  BeamEmitTexture = NewTexture();
  BeamEmitBTexture = NewTexture();
  EffectData *e = Create(200, 9, 0, 0.25f);
  // At age 1 the glow is drawn first at alpha 32, then the white head at 96 x 36.
  e->age = 1;
  PellaEffectDraw(*e, 1);
  ASSERT_EQ(calls.size(), 2u);
  // glow: beamEmitB left half of column 1, row 1
  EXPECT_EQ(calls[0].texture, BeamEmitBTexture);
  EXPECT_EQ(calls[0].src.left, 240);
  EXPECT_EQ(calls[0].src.top, 64);
  EXPECT_EQ(calls[0].src.right, 359);
  EXPECT_EQ(calls[0].colour, (32u << 24) | 0xFFFFFFu);
  EXPECT_EQ(calls[0].blend, kiva::BlendNormal);
  EXPECT_EQ(calls[0].angle, kiva::RadToAngle(-0.25f));
  // head: beamEmit, full white
  EXPECT_EQ(calls[1].texture, BeamEmitTexture);
  EXPECT_EQ(calls[1].src.left, 256);
  EXPECT_EQ(calls[1].src.top, 64);
  EXPECT_EQ(calls[1].colour, 0xFFFFFFFFu);
  EXPECT_EQ(calls[1].dst.right - calls[1].dst.left, 96);
  EXPECT_EQ(calls[1].dst.bottom - calls[1].dst.top, 36);

  calls.clear();
  // Alpha 0.5 gives 255 x 0.5 truncated to 127; the core now comes from BeamEmitB's next cell at
  // 360.
  e->age = 5;
  e->alpha = 0.5f;
  PellaEffectDraw(*e, 1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].texture, BeamEmitBTexture);
  EXPECT_EQ(calls[1].src.left, 360);
  EXPECT_EQ(calls[1].colour, (127u << 24) | 0xFFFFFFu);  // white before the tint age

  calls.clear();
  // From age 6 the core's colour changes to 0x0080FF while keeping alpha 127.
  e->age = 6;
  PellaEffectDraw(*e, 1);
  EXPECT_EQ(calls[1].colour, (127u << 24) | 0x0080FFu);
}

// Scale, alpha and aux are each set to 0.5 so every factor's effect on size and alpha shows in the
// numbers.
TEST_F(PellaEffectTest, ChargedBallTrailScalesAndSquaresItsCoreAlpha) {
  BeamEmitTexture = NewTexture();
  BeamEmitBTexture = NewTexture();
  EffectData *e = Create(220, 0);
  e->age = 4;
  e->scale = 0.5f;
  e->alpha = 0.5f;
  e->aux = 0.5f;
  PellaEffectDraw(*e, 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].colour >> 24, 8u);   // 32 x 0.5 x 0.5
  EXPECT_EQ(calls[0].dst.bottom - calls[0].dst.top, 60);  // 60 x 0.5, both halves
  EXPECT_EQ(calls[1].colour, (63u << 24) | 0x0080FFu);   // 255 x 0.25, tinted from age 4
  EXPECT_EQ(calls[1].dst.bottom - calls[1].dst.top, 40);
}

// ---------------------------------------------------------------- hyper blasts

TEST_F(PellaEffectTest, TravellingBlastLays80FlashesAnd158Sparks) {
  // Side 2 and angle 0.6 must carry through to every flash the blast lays.
  const float angle = 0.6f;
  Create(350, 0, 0, angle, 2);
  // The blast lives 80 updates and lays one flash on each.
  const int n = UpdatesUntilGone(350, 200);
  EXPECT_EQ(n, 80);
  ASSERT_EQ(FlashList.size(), 80u);
  int damaging = 0;
  for (size_t i = 0; i < FlashList.size(); ++i) {
    const FlashHit &f = FlashList[i];
    const int age = static_cast<int>(i) + 1;
    // Every fourth age lays code 350, the rest 351, so 20 of the 80 are 350.
    EXPECT_EQ(f.code, age % 4 == 0 ? 350 : 351) << age;
    EXPECT_EQ(f.ownerKey, kSerial);
    EXPECT_EQ(f.side, 2);
    EXPECT_FLOAT_EQ(f.angle, angle);
    // at the blast's position after that update's step of 24
    EXPECT_NEAR(f.pos[0], 24.0f * age * GameCos(angle), 0.05f);
    EXPECT_NEAR(f.pos[1], 24.0f * age * GameSin(angle), 0.05f);
    if (f.code == 350 && f.damage > 0) ++damaging;
  }
  // Each of the 20 code-350 flashes carries damage.
  EXPECT_EQ(damaging, 20);
  EXPECT_EQ(SparkList.size(), 158u);
  for (const SparkData &s : SparkList) {
    EXPECT_EQ(s.type, 2010);
    EXPECT_EQ(s.colour, 2);  // side 2's first colour
  }
}

TEST_F(PellaEffectTest, TravellingBlastPulsesAndDrawsUnrotatedAtDepthZero) {
  RecordingTexture *f0 = NewTexture();
  RecordingTexture *f1 = NewTexture();
  ModelTable[0][37].textures = {f0, f1};
  // Param 100 sizes the quads: after the pulse the width 170 matches 2 x 100 x 0.85.
  EffectData *e = Create(350, 0, 0, 1.0f);
  e->param = 100.0f;
  EffectUpdate();
  // The pulse starts at 1 on the first update and drops to 0.85 on the second.
  EXPECT_FLOAT_EQ(Find(350)->param2, 1.0f);
  EffectUpdate();
  EXPECT_FLOAT_EQ(Find(350)->param2, 0.85f);
  PellaEffectDraw(*Find(350), 1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].texture, f0);
  EXPECT_EQ(calls[1].texture, f1);
  EXPECT_FALSE(calls[0].rotated);
  EXPECT_EQ(calls[0].depth, 0.0f);
  // The back layer draws at alpha 0x40, the front one fully opaque.
  EXPECT_EQ(calls[0].colour, 0x40FFFFFFu);
  EXPECT_EQ(calls[1].colour, 0xFFFFFFFFu);
  EXPECT_EQ(calls[0].dst.right - calls[0].dst.left, 170);
}

TEST_F(PellaEffectTest, PathBlastWithoutSizeFactorIsInvisibleButLivesThreeUpdates) {
  RecordingTexture *f0 = NewTexture();
  ModelTable[0][37].textures = {f0, f0};
  // Before any update param2 is still 0, which fits the quads having zero width despite param 200.
  EffectData *e = Create(300);
  e->param = 200.0f;
  PellaEffectDraw(*e, 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].dst.right, calls[0].dst.left);
  EXPECT_EQ(UpdatesUntilGone(300), 3);
}

// ---------------------------------------------------------------- registry

class PellaRegistryTest : public SaveFolderTest {};

// ApplicationDataInit must put PELLA's three handlers into the tables without the fixture's SetUp
// doing it.
TEST_F(PellaRegistryTest, RegistryInstallsPellasSet) {
  ApplicationDataInit();
  EXPECT_EQ(EffectCreateTable[CHARA_PELLA], &PellaEffectCreate);
  EXPECT_EQ(EffectUpdateTable[CHARA_PELLA], &PellaEffectUpdate);
  EXPECT_EQ(EffectDrawTable[CHARA_PELLA], &PellaEffectDraw);
}

}  // namespace
