// ROSK's effect set: the values each code starts with, how long each lives,
// the thrown wings and their afterimages, the hyper's wings on their growing
// arms, the chain's puffs and pieces, and the quads the draws ask for.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/math.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/rosk_effect.h"
#include "support/kinds_fixture.h"

namespace {

constexpr float kOrigin[3] = {0.0f, 0.0f, 0.0f};

class RoskEffectTest : public KindsTest {
 protected:
  RoskEffectTest() : KindsTest(CHARA_PELLA) {}
  void SetUp() override {
    KindsTest::SetUp();
    SlotPerSide();
  }
  static EffectData* Create(int code, float angle = 0.0f, int side = 1, int sub = 0) {
    return RoskEffectCreate(code, sub, kOrigin, angle, side == 1 ? kSerial1 : kSerial2, 0, side);
  }
  static const EffectData* Find(int code) {
    for (const EffectData& e : EffectList) {
      if (e.kind == CHARA_ROSK && e.code == code) return &e;
    }
    return nullptr;
  }
  // Updates until no record of the code is left; the number of that update.
  static int UpdatesUntilGone(int code, int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
      EffectUpdate();
      if (Find(code) == nullptr) return n;
    }
    return -1;
  }
};

TEST_F(RoskEffectTest, CodesStartWithTheirValues) {
  struct Case {
    int code, stored, layer;
    float scale, param, param2;
  };
  const Case cases[] = {
      {100, 100, 0, 1.0f, 0, 0},    {150, 150, 0, 1.0f, 0, 0},    {200, 200, 1, 0.0f, 0, 0},
      {250, 250, 1, 0.0f, 0, 0},    {201, 201, 0, 1.0f, 0, 0},    {251, 251, 0, 1.0f, 0, 0},
      {202, 202, 0, 1.0f, 0, 0},    {252, 252, 0, 1.0f, 0, 0},    {300, 300, 0, 1.5f, 0, 0},
      {500, 500, 1, 1.0f, 0, 0},    {550, 550, 1, 1.0f, 0, 0},    {560, 560, 1, 0.5f, 0, 0},
      {570, 570, 1, 1.0f, 0, 0},    {600, 600, 0, 1.0f, 0, 0},    {601, 601, 0, 1.0f, 0, 0},
      {700, 700, 1, 1.0f, 1, -0.1f}, {701, 700, 1, 1.0f, 1, 0.1f}, {750, 750, 1, 1.0f, 1, -0.1f},
      {751, 750, 1, 1.0f, 1, 0.1f}, {702, 702, 0, 1.0f, 0, 0},    {752, 752, 0, 1.0f, 0, 0},
  };
  for (const Case& c : cases) {
    const EffectData* e = RoskEffectCreate(c.code, 2, kOrigin, 0.7f, kSerial1, 0, 1);
    ASSERT_NE(e, nullptr) << c.code;
    EXPECT_EQ(e->kind, CHARA_ROSK);
    EXPECT_EQ(e->code, c.stored) << c.code;
    EXPECT_EQ(e->layer, c.layer) << c.code;
    EXPECT_EQ(e->scale, c.scale) << c.code;
    EXPECT_EQ(e->alpha, 1.0f) << c.code;
    EXPECT_EQ(e->aux, 0.7f) << c.code;
    EXPECT_EQ(e->angle, 0.7f) << c.code;
    EXPECT_EQ(e->param, c.param) << c.code;
    EXPECT_EQ(e->param2, c.param2) << c.code;
    EXPECT_EQ(e->sub, c.code == 570 ? 0 : 2) << c.code;
  }
  const size_t before = EffectList.size();
  for (int code : {0, 101, 203, 301, 501, 602, 703, 753}) EXPECT_EQ(Create(code), nullptr) << code;
  EXPECT_EQ(EffectList.size(), before);
}

TEST_F(RoskEffectTest, LifetimesWithNoDelay) {
  struct Case {
    int code, lives;
  };
  const Case cases[] = {{100, 7},  {150, 7},  {200, 14}, {250, 14}, {201, 7},  {251, 7},  {202, 6},
                        {252, 6},  {300, 20}, {500, 31}, {550, 20}, {560, 51}, {570, 10}, {600, 21},
                        {601, 21}, {700, 24}, {750, 24}, {702, 4},  {752, 4}};
  for (const Case& c : cases) {
    EffectList.Clear();
    Create(c.code);
    EXPECT_EQ(UpdatesUntilGone(c.code), c.lives) << c.code;
  }
}

TEST_F(RoskEffectTest, ThrownWingGrowsFliesAndLeavesThirteenAfterimages) {
  EffectData* wing = Create(200, 0.5f);
  std::vector<float> alphas;  // the wing's alpha after each update that keeps it
  for (int n = 1; n <= 5; ++n) {
    EffectUpdate();
    alphas.push_back(wing->alpha);
  }
  EXPECT_EQ(wing->scale, 2.5f);
  EXPECT_NEAR(wing->position[0], 60.0f * std::cos(0.5f), 1e-3f);
  EXPECT_NEAR(wing->position[1], 60.0f * std::sin(0.5f), 1e-3f);
  while (Find(200) != nullptr) {
    EffectUpdate();
    if (const EffectData* w = Find(200)) alphas.push_back(w->alpha);
  }
  ASSERT_EQ(alphas.size(), 13u);  // erased by its 14th update, without an afterimage
  std::vector<float> heights;
  for (const EffectData& e : EffectList) {
    if (e.kind == CHARA_ROSK && e.code == 201) heights.push_back(e.param);
  }
  // The afterimages still alive: the last ones, each as tall as the wing's alpha then.
  ASSERT_FALSE(heights.empty());
  EXPECT_FLOAT_EQ(heights.back(), alphas.back());
}

TEST_F(RoskEffectTest, HyperWingTurnsOnAGrowingArmAroundItsFighter) {
  EffectData* wing = Create(701, -kHalfPi);
  int trails = 0;
  for (int age = 1; age <= 8; ++age) {
    EffectUpdate();
    trails += 1;
  }
  const float aux = -kHalfPi + 8 * 0.1f;
  EXPECT_NEAR(wing->aux, aux, 1e-5f);
  EXPECT_EQ(wing->angle, wing->aux);
  EXPECT_NEAR(wing->position[0], Attacker().pos[0] + std::cos(aux) * 140.0f, 1e-3f);
  EXPECT_NEAR(wing->position[1], std::sin(aux) * 140.0f - 30.0f, 1e-3f);
  EXPECT_FLOAT_EQ(wing->scale, 140.0f);
  EXPECT_NEAR(wing->param, 53.333f, 1e-3f);
  // It follows its fighter.
  Attacker().pos[0] += 50.0f;
  EffectUpdate();
  EXPECT_NEAR(wing->position[0], Attacker().pos[0] + std::cos(wing->aux) * 140.0f * 9.0f / 8.0f, 1e-3f);
  for (int age = 10; age <= 20; ++age) EffectUpdate();
  EXPECT_FLOAT_EQ(wing->alpha, 0.5f);
  trails += 12;
  while (Find(700) != nullptr) {
    EffectUpdate();
    if (Find(700) != nullptr) trails += 1;
  }
  // One afterimage per update that keeps it: ages 1 to 23.
  EXPECT_EQ(trails, 23);
  int made = 0;
  for (const EffectData& e : EffectList) made += e.code == 702 ? 1 : 0;
  EXPECT_GT(made, 0);  // the last ones are still fading
}

TEST_F(RoskEffectTest, ChainEmitterPuffsTenTimesAndPiecesTurnIntoParticles) {
  Create(500);
  std::vector<int> puffAges;
  for (int age = 1; age <= 31; ++age) {
    int before = 0;
    for (const EffectData& e : EffectList) before += e.code == 550 ? 1 : 0;
    EffectUpdate();
    int after = 0;
    for (const EffectData& e : EffectList) after += e.code == 550 ? 1 : 0;
    if (after > before) puffAges.push_back(age);
  }
  EXPECT_EQ(puffAges, (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30}));
  EXPECT_EQ(Find(500), nullptr);

  EffectList.Clear();
  Create(601, 0.3f);
  for (int n = 1; n <= 20; ++n) EffectUpdate();
  EXPECT_NE(Find(601), nullptr);
  EXPECT_TRUE(ParticleList.empty());
  EffectUpdate();
  EXPECT_EQ(Find(601), nullptr);
  ASSERT_EQ(ParticleList.size(), 2u);
  EXPECT_EQ(ParticleList.front().colour, 9);  // the side's third colour
}

TEST_F(RoskEffectTest, DrawsPickTheirSpriteTintAndSize) {
  const std::vector<QuadRecorder*> lance0 = SheetRecorders(519, 6, 0);
  const std::vector<QuadRecorder*> lance1 = SheetRecorders(519, 6, 1);
  const std::vector<QuadRecorder*> wingR = SheetRecorders(523, 1, 0);
  const std::vector<QuadRecorder*> aura = SheetRecorders(526, 2, 0);
  const std::vector<QuadRecorder*> chain = SheetRecorders(525, 5, 1);

  Create(100, 0.0f, 1);  // slot 0: (FF, 00, 80)
  Create(150, 0.0f, 2);  // slot 1: (00, FF, 80)
  Create(300, 0.0f, 1);
  Create(200, 0.0f, 1);
  Create(570, 0.0f, 2, 1);  // slot 1: (FF, C0, 00); frame sub + 2 with sub forced to 0
  EffectData* after = Create(702, 0.0f, 1);
  after->scale = 100.0f;
  after->param = 40.0f;
  after->alpha = 0.5f;
  after->param2 = 0.5f;
  Create(500, 0.0f, 1);
  EffectDraw(0);
  EffectDraw(1);

  ASSERT_EQ(lance0[3]->quads.size(), 1u);
  EXPECT_EQ(lance0[3]->quads[0].colour, 0x80FF0080u);
  EXPECT_EQ(lance0[3]->quads[0].dst.right - lance0[3]->quads[0].dst.left, 136);
  EXPECT_EQ(lance0[3]->quads[0].blend, 2);
  ASSERT_EQ(lance1[3]->quads.size(), 1u);
  EXPECT_EQ(lance1[3]->quads[0].colour, 0x8000FF80u);
  // The pillar is drawn mirrored left to right, 96 x 192 at scale 1.5.
  ASSERT_EQ(aura[1]->quads.size(), 1u);
  const kiva::RectI& pillar = aura[1]->quads[0].dst;
  EXPECT_EQ(pillar.left - pillar.right, 144);
  EXPECT_EQ(pillar.bottom - pillar.top, 288);
  // The thrown wing: full alpha byte, normal blend, zero width at scale 0;
  // the afterimage of a hyper wing: alpha 128 x 0.5 x 0.5.
  ASSERT_EQ(wingR[0]->quads.size(), 2u);
  EXPECT_EQ(wingR[0]->quads[1].colour >> 24, 255u);
  EXPECT_EQ(wingR[0]->quads[1].blend, 1);
  EXPECT_EQ(wingR[0]->quads[0].colour >> 24, 32u);
  EXPECT_EQ(wingR[0]->quads[0].dst.right - wingR[0]->quads[0].dst.left, 200);
  ASSERT_EQ(chain[2]->quads.size(), 1u);
  EXPECT_EQ(chain[2]->quads[0].colour, 0xFFFFC000u);
  for (const QuadRecorder* t : chain) {
    if (t != chain[2]) {
      EXPECT_TRUE(t->quads.empty());
    }
  }
}

}  // namespace
