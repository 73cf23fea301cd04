// Smoke and cut-ins: X-ROTOR's puffs (their codes, the random numbers each
// update draws, the fade, the move to the upper layer and the age at which a
// puff is removed, the frames and colours of the draw) and the cut-in's
// 50-frame life and picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "game/battle/player.h"
#include "game/effects/cutin.h"
#include "game/effects/smoke.h"
#include "game/shell/charparam.h"
#include "game/shell/gamemath.h"
#include "platform/gfx/nulldev.h"
#include "support/draw_recorders.h"
#include "support/effect_fixture.h"
#include "support/texture_env.h"

namespace {

namespace gfx = platform::gfx;

// This is the colour slot used by every puff here. LoadFrames fills its ModelTable set and
// TearDown empties it.
constexpr int kSlot = 1;

class SmokeTest : public kiva::testenv::GfxTest {
 protected:
  // The base fixture's SetUp runs first. Every character's create, update and draw entries are
  // saved and cleared so only X-ROTOR's functions can run. Seeding 0 makes each test's random
  // draws repeatable.
  void SetUp() override {
    GfxTest::SetUp();
    for (int i = 0; i < kCharaCount; ++i) {
      saved_[i] = {SmokeCreateTable[i], SmokeUpdateTable[i], SmokeDrawTable[i]};
      SmokeCreateTable[i] = nullptr;
      SmokeUpdateTable[i] = nullptr;
      SmokeDrawTable[i] = nullptr;
    }
    SmokeCreateTable[CHARA_ROTOR] = &RotorSmokeCreate;
    SmokeUpdateTable[CHARA_ROTOR] = &RotorSmokeUpdate;
    SmokeDrawTable[CHARA_ROTOR] = &RotorSmokeDraw;
    SmokeInit();
    kiva::SeedRandom(0);
  }
  void TearDown() override {
    SmokeExit();
    // The recorders made with new in LoadFrames are released here, and the set is cleared so the
    // next test's frames start again at index 0.
    for (auto& set : ModelTable[kSlot][kRotorSmokeSet].models) set->Release();
    ModelTable[kSlot][kRotorSmokeSet].models.clear();
    // The saved entries are restored after SmokeExit so later suites see the tables they started
    // with.
    for (int i = 0; i < kCharaCount; ++i) {
      SmokeCreateTable[i] = saved_[i].create;
      SmokeUpdateTable[i] = saved_[i].update;
      SmokeDrawTable[i] = saved_[i].draw;
    }
    GfxTest::TearDown();
  }

  static SmokeData* Puff(int code, float heading = 0.5f) {
    const float pos[3] = {10.0f, -20.0f, 3.0f};
    // The puff is created through the table entry, so the wiring is tested as well. It starts at
    // (10, -20, 3) with owner key 101 and side 2.
    return SmokeCreateTable[CHARA_ROTOR](code, pos, heading, 101, 2, kSlot);
  }
  // X-ROTOR's six smoke frames in the colour slot's set.
  std::vector<ModelRecorder*> LoadFrames() {
    std::vector<ModelRecorder*> frames;
    // The recorders are pushed in order, so frames[f] is the model for frame f.
    for (int f = 0; f < 6; ++f) {
      auto* m = new ModelRecorder;
      ModelTable[kSlot][kRotorSmokeSet].models.push_back(m);
      frames.push_back(m);
    }
    return frames;
  }

  struct SavedSlots {
    SmokeCreateFn create;
    SmokeUpdateFn update;
    SmokeDrawFn draw;
  };
  SavedSlots saved_[kCharaCount];
};

TEST_F(SmokeTest, CreateTakesCodes100And101Only) {
  struct Case {
    int code;
    bool made;
    float scale;
  };
  // Only code 100 (scale 0.1) and code 101 (scale 0.3) make a puff. Any other code returns null,
  // adds nothing and draws no random number, as the unchanged generator state shows.
  const Case cases[] = {{100, true, 0.1f}, {101, true, 0.3f}, {102, false, 0}, {99, false, 0}, {0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SmokeList.Clear();
    kiva::SeedRandom(7);
    const uint32_t before = kiva::GetRandomState();
    SmokeData* puff = Puff(c.code, 1.25f);
    if (!c.made) {
      EXPECT_EQ(puff, nullptr);
      EXPECT_TRUE(SmokeList.empty());
      EXPECT_EQ(kiva::GetRandomState(), before);
      continue;
    }
    ASSERT_NE(puff, nullptr);
    ASSERT_EQ(SmokeList.size(), 1u);
    EXPECT_EQ(puff, &SmokeList.back());
    // RawDrawsBetween counts generator steps between the two states; create must take exactly one.
    EXPECT_EQ(RawDrawsBetween(before, kiva::GetRandomState()), 1);
    // Reseeding 7 replays that single draw, which must have become the spin in [-pi, pi].
    kiva::SeedRandom(7);
    EXPECT_EQ(puff->spin, kiva::RandFloat(-kPi, kPi));
    EXPECT_EQ(puff->kind, CHARA_ROTOR);
    EXPECT_EQ(puff->code, c.code);
    EXPECT_EQ(puff->colourSlot, kSlot);
    EXPECT_EQ(puff->ownerKey, 101);
    EXPECT_EQ(puff->side, 2);
    EXPECT_EQ(puff->layer, 0);
    EXPECT_EQ(puff->age, 0);
    EXPECT_EQ(puff->alpha, 1.0f);
    EXPECT_EQ(puff->scale, c.scale);
    EXPECT_EQ(puff->heading, 1.25f);
    EXPECT_EQ(puff->position[0], 10.0f);
    EXPECT_EQ(puff->position[1], -20.0f);
    EXPECT_EQ(puff->position[2], 3.0f);
  }
}

TEST_F(SmokeTest, PuffFadesFromAge11MovesToTheUpperLayerAndIsRemovedWhenItsAlphaIsUsedUp) {
  struct Case {
    int code;
    float step;
    int removedAtAge;
  };
  // Alpha holds at 1 through age 10 and then falls by the step each update. Code 100 is gone on
  // update 44, its 34th fade step of 0.03; code 101 is gone on update 35, its 25th fade step of
  // 0.04.
  const Case cases[] = {{100, 0.03f, 44}, {101, 0.04f, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SmokeList.Clear();
    Puff(c.code);
    // The expected alpha is built by the same repeated float subtraction, so the exact EXPECT_EQ
    // matches without a tolerance.
    float alpha = 1.0f;
    int age = 0;
    // The 200 cap ends the loop if a puff is never removed.
    while (!SmokeList.empty() && age < 200) {
      SmokeUpdate();
      ++age;
      if (SmokeList.empty()) break;
      const SmokeData& p = SmokeList.front();
      EXPECT_EQ(p.age, age);
      if (age > 10) alpha -= c.step;
      EXPECT_EQ(p.alpha, alpha) << age;
      EXPECT_EQ(p.layer, age > 10 ? 1 : 0) << age;
    }
    EXPECT_EQ(age, c.removedAtAge);
  }
}

TEST_F(SmokeTest, EachUpdateDrawsTheListedRandomNumbersAndDrifts) {
  // 100: a new spin every update. 101: the spin it was made with for ten
  // updates, then a new one every update; every update jitters x then y.
  struct Case {
    int code;
    int age;  // the age the update brings
    int draws;
    bool newSpin;
    bool jitter;
  };
  // Code 100 draws one number per update, a new spin. Code 101 draws two, the x and y jitter, and
  // from age 11 a third, the new spin.
  const Case cases[] = {{100, 1, 1, true, false},  {100, 10, 1, true, false}, {100, 11, 1, true, false},
                        {101, 1, 2, false, true},  {101, 10, 2, false, true}, {101, 11, 3, true, true},
                        {101, 20, 3, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " age " + std::to_string(c.age));
    SmokeList.Clear();
    SmokeData* p = Puff(c.code, 0.5f);
    // The age is set one below the case's age so this single update brings it.
    p->age = c.age - 1;
    const SmokeData before = *p;
    const uint32_t state = kiva::GetRandomState();
    SmokeUpdate();
    ASSERT_EQ(SmokeList.size(), 1u);
    EXPECT_EQ(RawDrawsBetween(state, kiva::GetRandomState()), c.draws);
    // The same numbers again, in the listed order.
    kiva::SetRandomState(state);
    const float spin = c.newSpin ? kiva::RandFloat(-kPi, kPi) : before.spin;
    // Each update drifts the puff 2 units along its heading (0.5 here) and leaves z alone.
    float x = before.position[0] + 2.0f * GameCos(0.5f);
    float y = before.position[1] + 2.0f * GameSin(0.5f);
    if (c.jitter) {
      x += kiva::RandFloat(-2.0f, 2.0f);
      y += kiva::RandFloat(-2.0f, 2.0f);
    }
    EXPECT_EQ(p->spin, spin);
    EXPECT_EQ(p->position[0], x);
    EXPECT_EQ(p->position[1], y);
    EXPECT_EQ(p->position[2], before.position[2]);
  }
}

TEST_F(SmokeTest, PuffWithANegativeAgeWaitsUntouchedAndUndrawn) {
  std::vector<ModelRecorder*> frames = LoadFrames();
  SmokeData* p = Puff(100);
  // At age -4 the puff spends three updates counting up without drawing numbers, moving or being
  // drawn; the fourth update brings age 0 and the puff starts.
  p->age = -4;
  const SmokeData before = *p;
  for (int n = 0; n < 3; ++n) {  // ages -3 to -1
    const uint32_t state = kiva::GetRandomState();
    SmokeUpdate();
    SmokeDraw(0);
    EXPECT_EQ(kiva::GetRandomState(), state);
  }
  EXPECT_EQ(p->age, -1);
  EXPECT_EQ(p->position[0], before.position[0]);
  for (ModelRecorder* m : frames) EXPECT_TRUE(m->renders.empty());
  SmokeUpdate();  // age 0: begun, updated and drawn
  EXPECT_NE(p->position[0], before.position[0]);
  SmokeDraw(0);
  EXPECT_EQ(frames[0]->renders.size(), 1u);
}

TEST_F(SmokeTest, DrawShowsEachLayersPuffsWithTheFrameOfTheirAge) {
  std::vector<ModelRecorder*> frames = LoadFrames();
  struct Case {
    int age;
    int frame;
  };
  // The frame for each early age is listed rather than counted. From age 6 the listed frames
  // alternate, 4 for even ages and 5 for odd ones, which 40 and 41 confirm well past the start.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 3}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {8, 4}, {9, 5}, {40, 4}, {41, 5}};
  SmokeData* p = Puff(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    p->age = c.age;
    // The layer is set by hand to match the update's move to layer 1 after age 10.
    p->layer = c.age > 10 ? 1 : 0;
    for (ModelRecorder* m : frames) m->renders.clear();
    // SmokeDraw takes a layer index, so drawing the other layer must touch no frame at all.
    SmokeDraw(1 - p->layer);  // the other layer shows nothing
    for (ModelRecorder* m : frames) EXPECT_TRUE(m->renders.empty());
    SmokeDraw(p->layer);
    for (int f = 0; f < 6; ++f) EXPECT_EQ(frames[static_cast<size_t>(f)]->renders.size(), f == c.frame ? 1u : 0u);
  }
}

TEST_F(SmokeTest, SmallPuffReddensAsItFadesAndTheLargeOneIsAdded) {
  std::vector<ModelRecorder*> frames = LoadFrames();
  struct Case {
    int code;
    float alpha;
    float diffuse[4];
    int blend;
  };
  // The diffuse is listed as a, r, g, b. The small puff uses normal blending, keeps full red and
  // carries its alpha into a, g and b: at 0.25, green and blue fall to 0.25. The large puff is
  // white with a = 0.8 × alpha, so 0.5 gives 0.4, and it is blended additively.
  const Case cases[] = {
      {100, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}, kiva::BlendNormal},
      {100, 0.25f, {0.25f, 1.0f, 0.25f, 0.25f}, kiva::BlendNormal},
      {101, 1.0f, {0.8f, 1.0f, 1.0f, 1.0f}, kiva::BlendAdd},
      {101, 0.5f, {0.4f, 1.0f, 1.0f, 1.0f}, kiva::BlendAdd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " alpha " + std::to_string(c.alpha));
    SmokeList.Clear();
    SmokeData* p = Puff(c.code);
    p->alpha = c.alpha;
    // A spin of a half turn lets the single rotate be checked against a known angle.
    p->spin = kHalfPi;
    frames[0]->renders.clear();
    SmokeDraw(0);
    // The model must be reset, scaled, coloured, placed and turned before its update, in exactly
    // this order.
    const std::vector<std::string> order = {"reset", "scale", "diffuse", "position", "rotate", "update"};
    ASSERT_EQ(frames[0]->renders.size(), 1u);
    const ModelRecorder::Drawn& r = frames[0]->renders[0];
    EXPECT_EQ(r.calls, order);
    EXPECT_EQ(r.sx, 1.0f);
    EXPECT_EQ(r.sy, 1.0f);
    EXPECT_EQ(r.sz, 1.0f);
    const float diffuse[4] = {r.a, r.r, r.g, r.b};
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(diffuse[k], c.diffuse[k]) << k;
    EXPECT_EQ(r.x, 10.0f);
    EXPECT_EQ(r.y, -20.0f);
    // The puff was made at z 3, but it is drawn at z 0.
    EXPECT_EQ(r.z, 0.0f);  // drawn on the arena plane
    EXPECT_EQ(r.turns, std::vector<kiva::Angle16>{kiva::RadToAngle(kHalfPi)});
    EXPECT_EQ(r.blend, c.blend);
    uint32_t dest = 0;
    // The cached device state is read here, not the recorder, so the check covers what the next
    // draw inherits.
    ASSERT_EQ(kiva::GetCachedRenderState(gfx::RS_DESTBLEND, &dest), 1);
    EXPECT_EQ(dest, static_cast<uint32_t>(gfx::BLEND_INVSRCALPHA));  // Normal after the pass
  }
}

TEST_F(SmokeTest, PuffWithoutItsFramesDrawsNothing) {
  Puff(100);
  SmokeDraw(0);  // no set loaded: nothing, and no fault
  std::vector<ModelRecorder*> frames = LoadFrames();
  // Slot kColourSlotCount and slot -1 fall outside the table at each end; neither may draw a
  // frame.
  SmokeList.front().colourSlot = kColourSlotCount;
  SmokeDraw(0);
  SmokeList.front().colourSlot = -1;
  SmokeDraw(0);
  for (ModelRecorder* m : frames) EXPECT_TRUE(m->renders.empty());
}

// ---------------------------------------------------------------- cut-ins

class CutInTest : public kiva::testenv::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    // Character parameters are filled so actionCode exists. Player 0 is PELLA with colour slot 1,
    // and code_ keeps PELLA's actionCode[1] so TearDown can release the pictures in
    // ModelTable[1][code_].
    FillCharacterParams();
    CutInInit();
    PlayerList.assign(2, PlayerData{});
    PlayerList[0].chara = CHARA_PELLA;
    PlayerList[0].colourSlot = 1;
    PlayerList[1].chara = CHARA_ROSK;
    code_ = CharacterParamTable[CHARA_PELLA].actionCode[1];
  }
  void TearDown() override {
    CutInExit();
    PlayerList.clear();
    for (kiva::Texture*& t : ModelTable[1][code_].textures) t->Release();
    ModelTable[1][code_].textures.clear();
    GfxTest::TearDown();
  }
  int code_ = 0;
};

TEST_F(CutInTest, EachCutInLivesFiftyUpdates) {
  // Cut-ins added before the update of the frame shown; sizes after each update.
  struct Case {
    const char* name;
    std::vector<int> addBefore;  // update numbers (1..) before which one is added
    std::vector<std::pair<int, size_t>> sizeAfter;
  };
  // A cut-in added before update 1 is still listed after update 49 and gone after update 50. A
  // second one added ten updates later goes ten updates later, after update 60.
  const Case cases[] = {
      {"none", {}, {{1, 0u}, {60, 0u}}},
      {"one", {1}, {{1, 1u}, {49, 1u}, {50, 0u}}},
      {"two, ten frames apart", {1, 11}, {{49, 2u}, {50, 1u}, {59, 1u}, {60, 0u}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is reset for each case so cut-ins from the previous case do not carry over.
    CutInInit();
    for (int n = 1; n <= 60; ++n) {
      for (int at : c.addBefore) {
        if (at == n) CutInAdd();
      }
      CutInUpdate();
      for (const auto& [update, size] : c.sizeAfter) {
        if (update == n) { EXPECT_EQ(CutInList.size(), size) << "after update " << n; }
      }
      // After its first update the front cut-in has timer 1, shown 1 and last 0.
      if (n == 1 && !c.addBefore.empty()) {
        const CutInData& d = CutInList.front();
        EXPECT_EQ(d.timer, 1);
        EXPECT_EQ(d.shown, 1);
        EXPECT_EQ(d.last, 0);
      }
    }
  }
}

// With two cut-ins the device draws two bands and the picture gets four quads, two per cut-in:
// first 0xFF808080 with normal blending, then 0xFF909090 added. Each quad covers the full 512 by
// 128 source, placed at 256..768 by 448..576 at depth 1.
TEST_F(CutInTest, DrawShowsSideOnesPictureOverADarkBandOncePerCutIn) {
  auto* picture = new QuadRecorder;
  ModelTable[1][code_].textures.push_back(picture);
  // The log is cleared so the totals count only this test's draws.
  gfx::ClearNullDrawLog();
  ASSERT_EQ(kiva::BeginScene(), 1);
  CutInDraw();  // nothing to show
  EXPECT_EQ(gfx::NullDrawTotal(), 0u);
  EXPECT_TRUE(picture->quads.empty());

  CutInAdd();
  CutInAdd();
  CutInDraw();
  kiva::EndScene();
  EXPECT_EQ(gfx::NullDrawTotal(), 2u);  // the band, once per cut-in
  ASSERT_EQ(picture->quads.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const QuadRecorder::Quad& call = picture->quads[i];
    EXPECT_EQ(call.dst.left, 256);
    EXPECT_EQ(call.dst.top, 448);
    EXPECT_EQ(call.dst.right, 768);
    EXPECT_EQ(call.dst.bottom, 576);
    EXPECT_EQ(call.src.left, 0);
    EXPECT_EQ(call.src.top, 0);
    EXPECT_EQ(call.src.right, 511);
    EXPECT_EQ(call.src.bottom, 127);
    EXPECT_EQ(call.depth, 1.0f);
    EXPECT_EQ(call.angle, 0);
    EXPECT_EQ(call.colour, i % 2 == 0 ? 0xFF808080u : 0xFF909090u);
    EXPECT_EQ(call.blend, i % 2 == 0 ? kiva::BlendNormal : kiva::BlendAdd);
  }
}

TEST_F(CutInTest, WithoutSideOnesPictureOnlyTheBandIsDrawn) {
  CutInAdd();
  gfx::ClearNullDrawLog();
  ASSERT_EQ(kiva::BeginScene(), 1);
  CutInDraw();
  PlayerList.clear();
  // No picture is loaded for the first draw and no player exists for the second, yet each draw
  // still adds its band, giving two in all.
  CutInDraw();
  kiva::EndScene();
  EXPECT_EQ(gfx::NullDrawTotal(), 2u);
}

}  // namespace
