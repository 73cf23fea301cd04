// JESSA's effect set: what each code starts with, how long it lives, the
// wisps reeled in to the point above her, the streaks and the quads the
// draws ask for.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/battle/battlecamera.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/effects/jessa_effect.h"
#include "game/shell/registry.h"
#include "support/effect_fixture.h"
#include "support/kinds_fixture.h"

namespace {

using Call = QuadRecorder::Quad;

constexpr float kOrigin[3] = {0.0f, 0.0f, 0.0f};
constexpr int kSerial = 77;

// Installs JESSA's create, update and draw handlers for CHARA_JESSA on top of the common set.
// ColourTable entry i is filled with 10i, 10i+1 and 10i+2, so a drawn colour shows which index was
// used: index 6 gives (60, 61, 62). SeedRandom(0) makes the wisps' random size repeat on every
// run.
class JessaEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallCommonEffectSet();
    EffectCreateTable[CHARA_JESSA] = &JessaEffectCreate;
    EffectUpdateTable[CHARA_JESSA] = &JessaEffectUpdate;
    EffectDrawTable[CHARA_JESSA] = &JessaEffectDraw;
    EffectList.Clear();
    PlayerList.assign(2, PlayerData{});
    PlayerList[0].side = 1;
    PlayerList[1].side = 2;
    CameraCentre[0] = CameraCentre[1] = 0.0f;
    CameraZoom = 1.0f;
    SideColourTable[1][0] = 5;
    SideColourTable[1][3] = 0;
    SideColourTable[2][0] = 2;
    SideColourTable[2][3] = 1;
    for (int i = 0; i < kColourCount; ++i) {
      ColourTable[i][0] = 10 * i;
      ColourTable[i][1] = 10 * i + 1;
      ColourTable[i][2] = 10 * i + 2;
    }
    kiva::SeedRandom(0);
  }
  // Empties the lists and sprite sets that the tests filled, then releases each recorder that
  // NewTexture handed out.
  void TearDown() override {
    EffectList.Clear();
    PlayerList.clear();
    EffectTextures = EffectTextureSet{};
    for (int code : {363, 364, 365}) ModelTable[0][code].textures.clear();
    for (QuadRecorder* t : textures_) t->Release();
  }
  // Each recorder appends its quads to calls; the fixture keeps ownership and releases them in
  // TearDown.
  QuadRecorder* NewTexture() {
    auto* t = new QuadRecorder(&calls);
    textures_.push_back(t);
    return t;
  }
  // Sprite sets 363, 364 and 365 of colour slot 0 as recorders (3, 3 and 2 frames).
  void InstallSprites() {
    for (int code : {363, 364, 365}) {
      for (int k = 0; k < (code == 365 ? 2 : 3); ++k) ModelTable[0][code].textures.push_back(NewTexture());
    }
  }
  static EffectData* Create(int code, int sub = 0, float angle = 0.0f) {
    return JessaEffectCreate(code, sub, kOrigin, angle, kSerial, 0, 1);
  }
  // Returns the first live JESSA effect with that code. The pointer is valid only until EffectList
  // changes.
  static const EffectData* Find(int code) {
    for (const EffectData& e : EffectList) {
      if (e.kind == CHARA_JESSA && e.code == code) return &e;
    }
    return nullptr;
  }
  std::vector<Call> calls;

 private:
  std::vector<QuadRecorder*> textures_;
};

TEST_F(JessaEffectTest, CreateRefusesCodesOutsideTheSet) {
  for (int code : {0, 99, 101, 120, 210, 270, 301, 372, 1300}) EXPECT_EQ(Create(code), nullptr) << code;
  EXPECT_TRUE(EffectList.empty());
}

// Only the wisps (250, 260) take one random number, for param2, which the test expects to lie
// within 1 to 4. Every code stores the given angle 0.6 in aux.
TEST_F(JessaEffectTest, InitialValuesAndOnlyTheWispsDrawAtCreation) {
  struct Row {
    int code, layer;
    float scale, alpha, param;
    bool draws;  // one random draw: the wisp's size factor
  } rows[] = {
      {100, 0, 1.0f, 1.0f, 0.0f, false}, {110, 0, 1.0f, 1.0f, 0.0f, false}, {200, 0, 1.0f, 1.0f, 0.0f, false},
      {250, 1, 1.0f, 0.0f, 0.0f, true},  {260, 1, 1.0f, 0.0f, 0.0f, true},  {300, 1, 1.0f, 1.0f, 0.0f, false},
      {370, 1, 0.0f, 1.0f, 20.0f, false}, {371, 1, 0.0f, 1.0f, 16.0f, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    const uint32_t before = kiva::GetRandomState();
    EffectData* e = Create(r.code, 4, 0.6f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(RawDrawsBetween(before, kiva::GetRandomState()), r.draws ? 1 : 0);
    EXPECT_EQ(e->kind, CHARA_JESSA);
    EXPECT_EQ(e->layer, r.layer);
    EXPECT_FLOAT_EQ(e->scale, r.scale);
    EXPECT_FLOAT_EQ(e->alpha, r.alpha);
    EXPECT_FLOAT_EQ(e->param, r.param);
    EXPECT_FLOAT_EQ(e->aux, 0.6f);
    if (r.draws) {
      EXPECT_GE(e->param2, 1.0f);
      EXPECT_LE(e->param2, 4.0f);
    } else {
      EXPECT_EQ(e->param2, 0.0f);
    }
  }
}

// The test counts updates until Find no longer sees the effect; the 200 cap ends the loop if it
// never goes. Wisps get param 20, the distance they first fly out.
TEST_F(JessaEffectTest, EachCodeLivesItsOwnNumberOfUpdates) {
  struct Row {
    int code;
    int lastAge;  // erased by the update that brings it to this age
  } rows[] = {{100, 20}, {110, 10}, {200, 2}, {250, 51}, {260, 51}, {300, 41}, {370, 34}, {371, 20}};
  for (const Row& r : rows) {
    EffectList.Clear();
    EffectData* e = Create(r.code, 3, 0.5f);
    ASSERT_NE(e, nullptr);
    if (r.code == 250 || r.code == 260) e->param = 20.0f;
    int age = 0;
    while (Find(r.code) != nullptr && age < 200) {
      EffectUpdate();
      ++age;
    }
    EXPECT_EQ(age, r.lastAge) << r.code;
  }
}

// With aux 0, the first update moves x out by 30. The position then becomes target + (position -
// target) × k, where the target is the fighter's x and her y + 50 = 10, and k = 1 - 0.02² =
// 0.9996. So x = 100 + 30k and y = 10 - 50k. Alpha rises by 1/40 per update.
TEST_F(JessaEffectTest, WispFliesOutThenEndsAtThePointAboveItsFighterFollowingHer) {
  PlayerList[0].pos[0] = 100.0f;
  PlayerList[0].pos[1] = -40.0f;
  EffectData* e = JessaEffectCreate(250, 0, PlayerList[0].pos, 0.0f, kSerial, 0, 1);
  e->param = 30.0f;
  EffectUpdate();
  // First update: 30 out along aux, then drawn in by k = 1 - 0.02^2.
  const float k = 1.0f - 0.02f * 0.02f;
  EXPECT_NEAR(e->position[0], 100.0f + 30.0f * k, 1e-3f);
  EXPECT_NEAR(e->position[1], 10.0f + (-40.0f - 10.0f) * k, 1e-3f);
  EXPECT_NEAR(e->alpha, 0.025f, 1e-6f);
  for (int n = 0; n < 40; ++n) EffectUpdate();
  EXPECT_NEAR(e->alpha, 1.0f, 1e-6f);  // faded in over 40 updates
  // The fighter moves while the wisp is reeled in. The last position before erasure must be within
  // 2 of her new point (-50, 10).
  PlayerList[0].pos[0] = -50.0f;       // she moves: the wisp follows
  float last[2] = {0.0f, 0.0f};
  while (Find(250) != nullptr) {
    last[0] = e->position[0];
    last[1] = e->position[1];
    EffectUpdate();
  }
  EXPECT_NEAR(last[0], -50.0f, 2.0f);
  EXPECT_NEAR(last[1], -40.0f + 50.0f, 2.0f);
}

TEST_F(JessaEffectTest, WispWithoutItsFighterIsErasedAtOnce) {
  Create(260);
  PlayerList.clear();
  EffectUpdate();
  EXPECT_EQ(Find(260), nullptr);
}

// At angle π/2 with param 20, one update moves the streak 20 up, and its scale is 0.03. Sub 6
// picks ColourTable[6], so the quad's colour is (60, 61, 62), with alpha 255 × e->alpha. The
// expected width is 2 × 20 × 0.03 × 20 = 24, within 1.
TEST_F(JessaEffectTest, StreaksMoveAlongTheirAngleAndTakeTheirColourIndex) {
  EffectTextures.hyper = NewTexture();
  EffectData* e = Create(370, 6, kPi / 2.0f);
  EffectUpdate();
  EXPECT_NEAR(e->position[1], 20.0f, 1e-4f);
  EXPECT_NEAR(e->scale, 0.03f, 1e-6f);
  JessaEffectDraw(*e, 1);
  ASSERT_EQ(calls.size(), 1u);
  const Call& c = calls[0];
  EXPECT_EQ(c.src.right, 255);
  EXPECT_EQ(c.src.bottom, 29);
  EXPECT_NEAR(c.dst.right - c.dst.left, 2.0f * 20.0f * 0.03f * 20.0f, 1.0f);
  EXPECT_EQ(c.colour & 0xFFFFFFu, (60u << 16) | (61u << 8) | 62u);
  EXPECT_EQ(c.colour >> 24, static_cast<uint32_t>(255.0f * e->alpha));
  EXPECT_EQ(c.blend, kiva::BlendAdd);
  // A sub outside the colour table draws nothing.
  calls.clear();
  e->sub = 99;
  JessaEffectDraw(*e, 1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(JessaEffectTest, DrawsUseTheirSpriteFramesSizesAndBlends) {
  InstallSprites();
  struct Row {
    int code;
    size_t quads;
    int firstBlend;
    int half;    // half width of the first quad at scale 1 (zoom 1)
    bool rotated;
    int srcRight;
  } rows[] = {
      {100, 1, kiva::BlendAdd, 64, true, 127},  {110, 1, kiva::BlendAdd, 64, true, 127},
      {200, 2, kiva::BlendNormal, 144, true, 255}, {250, 2, kiva::BlendNormal, 48, false, 63},
      {260, 2, kiva::BlendNormal, 48, false, 63},  {300, 1, kiva::BlendAdd, 400, true, 255},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EffectList.Clear();
    calls.clear();
    EffectData* e = Create(r.code, 0, 0.4f);
    // Wisps start with alpha 0 and a random param2, so both are set to 1 to compare sizes at full
    // factor.
    e->alpha = 1.0f;
    e->param2 = 1.0f;
    JessaEffectDraw(*e, 0);
    ASSERT_EQ(calls.size(), r.quads);
    EXPECT_EQ(calls[0].blend, r.firstBlend);
    EXPECT_EQ(calls[0].rotated, r.rotated);
    EXPECT_EQ(calls[0].src.right, r.srcRight);
    EXPECT_NEAR(calls[0].dst.right - calls[0].dst.left, 2 * r.half, 1);
    if (r.rotated && r.code != 300) {
      EXPECT_EQ(calls[0].angle, kiva::RadToAngle(0.4f));  // turned by its own angle
    }
  }
  // The large flash of the burst flickers between 255 and 192.
  EffectList.Clear();
  calls.clear();
  EffectData* e = Create(300);
  JessaEffectDraw(*e, 0);
  e->age = 1;
  JessaEffectDraw(*e, 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].colour >> 24, 255u);
  EXPECT_EQ(calls[1].colour >> 24, 192u);
}

}  // namespace
