// The battle stages BG, CY, DR, GR, HL, IW, ML, RI, SE, SP and TR: what every
// stage module shares (draws only on layer 1, never draws a random number in
// its draw, ends in the common render state, survives exit and a second
// init), the random draws each stage makes and their order, and each
// stage's own timing, camera and sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/stage.h"
#include "game/battle/stagebf.h"
#include "game/battle/stagebg.h"
#include "game/battle/stagecy.h"
#include "game/battle/stagedr.h"
#include "game/battle/stageft.h"
#include "game/battle/stagegr.h"
#include "game/battle/stagehl.h"
#include "game/battle/stageiw.h"
#include "game/battle/stageml.h"
#include "game/battle/stageri.h"
#include "game/battle/stagese.h"
#include "game/battle/stagesl.h"
#include "game/battle/stagesp.h"
#include "game/battle/stagetr.h"
#include "game/shell/sound.h"
#include "support/hud_env.h"

namespace {

using battletest::BattleDrawTest;
using battletest::RandOutputsBetween;

constexpr float kDeg = 3.14159265f / 180.0f;

// Sounds the stages asked for, with the frame counter of the stage then.
struct HeardSound {
  int id;
  int32_t frame;
};
std::vector<HeardSound> g_heard;
int32_t (*g_frameOf)() = nullptr;
void Listen(int id) { g_heard.push_back({id, g_frameOf != nullptr ? g_frameOf() : -1}); }

class StagesTest : public BattleDrawTest {
 protected:
  void SetUp() override {
    BattleDrawTest::SetUp();
    g_heard.clear();
    StagePlaySound = &Listen;
  }
  void TearDown() override {
    StagePlaySound = &PlaySoundEffect;
    g_frameOf = nullptr;
    BattleDrawTest::TearDown();
  }
  static void Run(void (*update)(), int n) {
    for (int i = 0; i < n; ++i) update();
  }
  static void DrawOnce(void (*draw)(int)) {
    ASSERT_EQ(kiva::BeginScene(), 1);
    draw(1);
    kiva::EndScene();
  }
  static uint32_t CachedState(uint32_t type) {
    uint32_t v = 0xFFFFFFFFu;
    kiva::GetCachedRenderState(type, &v);
    return v;
  }
  static float FovDegrees(kiva::Camera* camera) { return camera != nullptr ? camera->GetFov() / kDeg : -1.0f; }
};

// ---------------------------------------------------------------- every stage module

struct StageModule {
  const char* name;
  BackgroundEntryFn init, reload, exit, update;
  BackgroundDrawFn draw;
};
#define MODULE(code)                                                                                         \
  StageModule {                                                                                              \
    #code, &Background##code##Init, &Background##code##Reload, &Background##code##Exit,                      \
        &Background##code##Update, &Background##code##Draw                                                   \
  }
const StageModule kModules[] = {MODULE(BF), MODULE(BG), MODULE(CY), MODULE(DR), MODULE(FT), MODULE(GR), MODULE(HL),
                                MODULE(IW), MODULE(ML), MODULE(RI), MODULE(SE), MODULE(SL), MODULE(SP), MODULE(TR)};
#undef MODULE

TEST_F(StagesTest, EveryModuleDrawsOnlyOnLayerOneWithoutRandomNumbersAndLeavesTheCommonState) {
  for (int scene : {SCENE_BATTLE, SCENE_SELECT}) {
    for (const StageModule& m : kModules) {
      SCOPED_TRACE(std::string(m.name) + " in scene " + std::to_string(scene));
      CurrentScene = scene;
      kiva::SeedRandom(1234);
      m.init();
      Run(m.update, 120);
      // Layer 0 touches nothing.
      kiva::SetRenderStateCached(platform::gfx::RS_CULLMODE, platform::gfx::CULL_CW);
      platform::gfx::ClearNullDrawLog();
      const uint32_t before = kiva::GetRandomState();
      m.draw(0);
      EXPECT_EQ(Draws(), 0u);
      EXPECT_EQ(CachedState(platform::gfx::RS_CULLMODE), static_cast<uint32_t>(platform::gfx::CULL_CW));
      // Layer 1 draws, takes no random number and ends in the common state.
      DrawOnce(m.draw);
      EXPECT_GT(Draws(), 0u);
      EXPECT_EQ(kiva::GetRandomState(), before);
      EXPECT_EQ(CachedState(platform::gfx::RS_CULLMODE), static_cast<uint32_t>(platform::gfx::CULL_NONE));
      EXPECT_EQ(CachedState(platform::gfx::RS_FOGENABLE), 0u);
      // A draw changes nothing the next update reads: the updates after it
      // take the same random numbers as without it.
      m.reload();
      kiva::SeedRandom(99);
      Run(m.update, 60);
      const uint32_t undrawn = kiva::GetRandomState();
      m.reload();
      kiva::SeedRandom(99);
      for (int i = 0; i < 60; ++i) {
        m.update();
        DrawOnce(m.draw);
      }
      EXPECT_EQ(kiva::GetRandomState(), undrawn);
      // Exit empties, a second init starts again.
      m.exit();
      m.init();
      DrawOnce(m.draw);
      m.exit();
    }
  }
}

// ---------------------------------------------------------------- BG

TEST_F(StagesTest, BGFliesBackOneSectionAtItsHundredAndFirstUpdate) {
  BackgroundBGInit();
  EXPECT_EQ(BackgroundBG.eye.z, 0.0f);
  EXPECT_EQ(BackgroundBG.eye.y, 1000.0f);
  Run(&BackgroundBGUpdate, 100);
  EXPECT_EQ(BackgroundBG.eye.z, -1000.0f);
  BackgroundBGUpdate();
  EXPECT_EQ(BackgroundBG.eye.z, 990.0f);
  BackgroundBGReload();
  EXPECT_EQ(BackgroundBG.eye.z, 0.0f);
  EXPECT_EQ(BackgroundBG.frameCount, 0);
  EXPECT_EQ(BackgroundBG.ambientLevel, 0.5f);
  EXPECT_EQ(BackgroundBG.lightBlue, 0.4f);
  BackgroundBGExit();
}

TEST_F(StagesTest, BGSwaysAndYawsOnlyInTheBattleButAlwaysPitches) {
  BackgroundBGInit();
  Run(&BackgroundBGUpdate, 700);  // the sway and the pitch are well off zero
  CameraZoom = 2.0f;
  CurrentScene = SCENE_BATTLE;
  EXPECT_FLOAT_EQ(BackgroundBGFieldOfView(), 80.0f);
  DrawOnce(&BackgroundBGDraw);
  kiva::Vector3 battleEye{}, battleFront{};
  BackgroundBG.camera->GetPosition(&battleEye);
  BackgroundBG.camera->GetFront(&battleFront);
  EXPECT_NEAR(FovDegrees(BackgroundBG.camera), 80.0f, 1e-3f);

  CurrentScene = SCENE_MENU;
  EXPECT_FLOAT_EQ(BackgroundBGFieldOfView(), 70.0f);
  DrawOnce(&BackgroundBGDraw);
  kiva::Vector3 eye{}, front{};
  BackgroundBG.camera->GetPosition(&eye);
  BackgroundBG.camera->GetFront(&front);
  EXPECT_NEAR(eye.x, 0.0f, 1e-3f);
  EXPECT_GT(std::fabs(battleEye.x), 100.0f);
  // Pitched down from the view offset (0, -0.4, 1) in both scenes, yawed off
  // the z axis only in the battle.
  EXPECT_NEAR(front.x, 0.0f, 1e-4f);
  EXPECT_GT(std::fabs(front.y + 0.4f / std::sqrt(1.16f)), 0.05f);
  EXPECT_GT(std::fabs(battleFront.x), 0.05f);
  BackgroundBGExit();
}

TEST_F(StagesTest, BGLampsFlickerWithTheBattleClockOnly) {
  GameFrame = 0;
  EXPECT_FLOAT_EQ(BackgroundBGLampAlpha(), 0.85f);
  GameFrame = 12;  // a quarter of the 50-frame cycle
  const float a = BackgroundBGLampAlpha();
  EXPECT_NEAR(a, 0.85f + 0.15f * std::sin(2.0f * 3.14159265f * 12.0f / 50.0f), 1e-5f);
  BackgroundBGInit();
  Run(&BackgroundBGUpdate, 37);
  EXPECT_EQ(BackgroundBGLampAlpha(), a);
  BackgroundBGExit();
}

// ---------------------------------------------------------------- CY

TEST_F(StagesTest, CYSpawnsAtEveryFirePointAndDrawsItsNumbersInOrder) {
  BackgroundCYInit();
  ASSERT_EQ(CYFirePointList.size(), 22u);
  kiva::SeedRandom(4242);
  // The expected numbers: 22 smoke frames, then per flame x, z and size.
  std::vector<int> frames;
  for (int i = 0; i < 22; ++i) frames.push_back(kiva::RandInt(0, 40));
  const float dx = kiva::RandFloat(-25.0f, 25.0f);
  const float dz = kiva::RandFloat(-25.0f, 25.0f);
  const float grow = kiva::RandFloat(0.0f, 1.0f);
  kiva::SeedRandom(4242);
  BackgroundCYUpdate();
  ASSERT_EQ(CYSmokeList.size(), 22u);
  ASSERT_EQ(CYFlameList.size(), 22u);
  for (int i = 0; i < 22; ++i) EXPECT_EQ(CYSmokeList[i].frame, (frames[i] + 1) % 4000) << i;
  EXPECT_EQ(CYFlameList[0].x, 600.0f + dx);
  EXPECT_EQ(CYFlameList[0].z, 1200.0f + dz);
  EXPECT_EQ(CYFlameList[0].scale, 1.0f + grow + 0.01f);
  EXPECT_EQ(CYFlameList[0].age, 1);
  // 22 smoke frames and 3 x 22 flame numbers, then two drift numbers a puff.
  const uint32_t after = kiva::GetRandomState();
  kiva::SeedRandom(4242);
  for (int i = 0; i < 22; ++i) kiva::RandInt(0, 40);
  for (int i = 0; i < 66 + 44; ++i) kiva::RandFloat(-1.0f, 1.0f);
  EXPECT_EQ(kiva::GetRandomState(), after);
  // Frame 1 to 8: only the drift of the 22 puffs; frame 9 brings flames, 10 smoke.
  BackgroundCYUpdate();
  EXPECT_EQ(RandOutputsBetween(after, kiva::GetRandomState()), 44);
  Run(&BackgroundCYUpdate, 8);
  EXPECT_EQ(CYFlameList.size(), 44u);
  EXPECT_EQ(CYSmokeList.size(), 22u);
  BackgroundCYUpdate();
  EXPECT_EQ(CYSmokeList.size(), 44u);
  BackgroundCYReload();
  EXPECT_TRUE(CYSmokeList.empty());
  EXPECT_TRUE(CYFlameList.empty());
  EXPECT_EQ(CYFirePointList.size(), 22u);
  BackgroundCYExit();
}

TEST_F(StagesTest, CYPuffsLiveFourHundredAndOneUpdatesAndFlamesOneHundredAndTwenty) {
  BackgroundCYInit();
  CYSmokeList.push_back(CYSmoke{0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 40});
  CYFlameList.push_back(CYFlame{0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0});
  for (int i = 0; i < 119; ++i) BackgroundCYUpdateFlames();
  ASSERT_EQ(CYFlameList.size(), 1u);
  EXPECT_EQ(BackgroundCYFlameFrame(CYFlameList[0].age), 5);
  BackgroundCYUpdateFlames();
  EXPECT_TRUE(CYFlameList.empty());
  for (int i = 0; i < 400; ++i) BackgroundCYUpdateSmoke();
  ASSERT_EQ(CYSmokeList.size(), 1u);
  EXPECT_EQ(CYSmokeList[0].red, 0.0f);
  BackgroundCYUpdateSmoke();
  EXPECT_TRUE(CYSmokeList.empty());
  // The billboards of the ages and frames.
  EXPECT_EQ(BackgroundCYFlameFrame(19), 0);
  EXPECT_EQ(BackgroundCYFlameFrame(20), 1);
  EXPECT_EQ(BackgroundCYSmokeFrame(41), 0);
  EXPECT_EQ(BackgroundCYSmokeFrame(39), 3);
  BackgroundCYExit();
}

TEST_F(StagesTest, CYCirclesEveryEightThousandFramesAndRollsOnlyInTheBattle) {
  BackgroundCYInit();
  CurrentScene = SCENE_MENU;
  DrawOnce(&BackgroundCYDraw);
  kiva::Vector3 eye{};
  BackgroundCY.camera->GetPosition(&eye);
  EXPECT_NEAR(eye.x, 1000.0f, 1e-2f);
  EXPECT_NEAR(eye.z, 0.0f, 1e-2f);
  EXPECT_NEAR(FovDegrees(BackgroundCY.camera), 70.0f, 1e-3f);
  BackgroundCY.frameCount = 2000;  // a quarter turn
  CurrentScene = SCENE_BATTLE;
  CameraZoom = 1.0f;
  DrawOnce(&BackgroundCYDraw);
  BackgroundCY.camera->GetPosition(&eye);
  EXPECT_NEAR(eye.x, 0.0f, 1e-1f);
  EXPECT_NEAR(eye.z, 1000.0f, 1e-1f);
  EXPECT_NEAR(FovDegrees(BackgroundCY.camera), 60.0f, 1e-3f);
  BackgroundCYExit();
}

// ---------------------------------------------------------------- DR

TEST_F(StagesTest, DRTornadoSwellsFromCycleFrame1601AndSoundsAt1610InTheBattleOnly) {
  g_frameOf = [] { return BackgroundDR.frameCount; };
  for (int scene : {SCENE_BATTLE, SCENE_MENU}) {
    CurrentScene = scene;
    g_heard.clear();
    BackgroundDRInit();
    Run(&BackgroundDRUpdate, 1601);  // frames 0 .. 1600
    EXPECT_EQ(BackgroundDR.tornadoAlpha, 0.0f);
    BackgroundDRUpdate();  // frame 1601
    EXPECT_EQ(BackgroundDR.tornadoAlpha, 0.0025f);
    Run(&BackgroundDRUpdate, 398);  // to frame 1999
    EXPECT_GT(BackgroundDR.tornadoAlpha, 0.99f);
    Run(&BackgroundDRUpdate, 200);
    EXPECT_LT(BackgroundDR.tornadoAlpha, 0.6f);
    if (scene == SCENE_BATTLE) {
      ASSERT_EQ(g_heard.size(), 1u);
      EXPECT_EQ(g_heard[0].id, 55);
      EXPECT_EQ(g_heard[0].frame, 1610);
    } else {
      EXPECT_TRUE(g_heard.empty());
    }
    // A reload in the middle of the tornado clears it.
    BackgroundDRReload();
    EXPECT_EQ(BackgroundDR.tornadoAlpha, 0.0f);
    EXPECT_EQ(BackgroundDR.frameCount, 0);
    BackgroundDRExit();
  }
}

TEST_F(StagesTest, DRKeepsFortyDegreesAndTheCameraOnTheOrbit) {
  BackgroundDRInit();
  Run(&BackgroundDRUpdate, 500);
  CurrentScene = SCENE_BATTLE;
  CameraZoom = 2.0f;
  DrawOnce(&BackgroundDRDraw);
  EXPECT_NEAR(FovDegrees(BackgroundDR.camera), 40.0f, 1e-3f);
  kiva::Vector3 eye{};
  BackgroundDR.camera->GetPosition(&eye);
  EXPECT_NEAR(eye.y, 1000.0f, 1e-2f);
  EXPECT_NEAR(std::sqrt(eye.x * eye.x + eye.z * eye.z), 1200.0f, 1e-1f);
  // The draw's swaying eye does not stay behind in the state.
  EXPECT_EQ(BackgroundDR.orbitHeight, 1000.0f);
  EXPECT_EQ(BackgroundDR.orbitRadius, 1200.0f);
  const kiva::Vector3 sway = BackgroundDRSwayingEye();
  EXPECT_NEAR(sway.y, std::cos(BackgroundDR.swayPhase) * 100.0f + 400.0f, 1e-3f);
  BackgroundDRExit();
}

// ---------------------------------------------------------------- GR

TEST_F(StagesTest, GRGustsFromFrame200AndSoundsOncePerGustInTheBattle) {
  g_frameOf = [] { return BackgroundGR.frameCount; };
  CurrentScene = SCENE_BATTLE;
  BackgroundGRInit();
  EXPECT_EQ(BackgroundGR.groundScroll, 800.0f);
  Run(&BackgroundGRUpdate, 200);  // frames 0 .. 199: no gust yet
  EXPECT_FALSE(BackgroundGR.gustActive);
  EXPECT_EQ(BackgroundGR.gustBoost, 0.0f);
  BackgroundGRUpdate();  // frame 200
  EXPECT_TRUE(BackgroundGR.gustActive);
  Run(&BackgroundGRUpdate, 499);  // to frame 699: still blowing
  EXPECT_TRUE(BackgroundGR.gustActive);
  EXPECT_GT(BackgroundGR.gustBoost, 0.005f);
  EXPECT_LT(BackgroundGR.gustBoost, 0.00503f);
  BackgroundGRUpdate();  // frame 700, the gust's 501st: over, the boost drains
  EXPECT_FALSE(BackgroundGR.gustActive);
  const float boost = BackgroundGR.gustBoost;
  BackgroundGRUpdate();
  EXPECT_LT(BackgroundGR.gustBoost, boost);
  Run(&BackgroundGRUpdate, 700);  // through the next gust's sound at 1300
  ASSERT_EQ(g_heard.size(), 2u);
  EXPECT_EQ(g_heard[0].id, 53);
  EXPECT_EQ(g_heard[0].frame, 300);
  EXPECT_EQ(g_heard[1].frame, 1300);
  // The ground wraps by one tile.
  EXPECT_LE(BackgroundGR.groundScroll, 3800.0f);
  BackgroundGRExit();

  CurrentScene = SCENE_MENU;
  g_heard.clear();
  BackgroundGRInit();
  Run(&BackgroundGRUpdate, 400);
  EXPECT_TRUE(g_heard.empty());
  EXPECT_FLOAT_EQ(BackgroundGRFieldOfView(), 70.0f);
  BackgroundGRExit();
}

// The ground runs 5 units a frame from 800; an update that takes it above
// 3800 takes one tile (3000) off at once, so it never reads above 3800: 601
// updates bring it to 805, and it comes back round every 600.
TEST_F(StagesTest, GRGroundRunsFiveAFrameAndWrapsByOneTileAbove3800) {
  BackgroundGRInit();
  ASSERT_EQ(BackgroundGR.groundScroll, 800.0f);
  float want = 800.0f;
  int wraps = 0;
  for (int n = 1; n <= 1300; ++n) {
    BackgroundGRUpdate();
    want += 5.0f;
    if (want > 3800.0f) {
      want -= 3000.0f;
      ++wraps;
    }
    ASSERT_EQ(BackgroundGR.groundScroll, want) << "update " << n;
    if (n == 600) {
      EXPECT_EQ(BackgroundGR.groundScroll, 3800.0f);
    }
    if (n == 601) {
      EXPECT_EQ(BackgroundGR.groundScroll, 805.0f);
    }
  }
  EXPECT_EQ(wraps, 2);  // on updates 601 and 1201
  BackgroundGRReload();
  EXPECT_EQ(BackgroundGR.groundScroll, 800.0f);
  BackgroundGRExit();
}

// ---------------------------------------------------------------- HL

TEST_F(StagesTest, HLRingsLieFlatUntilTheyTiltAndTheAmbientFollowsThePulse) {
  BackgroundHLInit();
  BackgroundHLUpdate();
  for (const kiva::Vector3& p : HLRing1) EXPECT_NEAR(p.y, 0.0f, 1e-4f);
  for (const kiva::Vector3& p : HLRing2) EXPECT_NEAR(p.y, 0.0f, 1e-4f);
  for (const kiva::Vector3& p : HLRing3) EXPECT_EQ(p.y, -200.0f);
  EXPECT_NEAR(HLRing1[0].x, 250.0f, 1e-3f);
  // ring 2 tilts in the first 50 of every 300 frames, ring 1 in the last 50
  EXPECT_NE(BackgroundHL.ring2Tilt, 0.0f);
  Run(&BackgroundHLUpdate, 49);  // frames 1 .. 49
  const float tilt2 = BackgroundHL.ring2Tilt;
  EXPECT_EQ(BackgroundHL.ring1Tilt, 0.0f);
  Run(&BackgroundHLUpdate, 200);  // frames 50 .. 249
  EXPECT_EQ(BackgroundHL.ring2Tilt, tilt2);
  EXPECT_EQ(BackgroundHL.ring1Tilt, 0.0f);
  BackgroundHLUpdate();  // frame 250
  EXPECT_NE(BackgroundHL.ring1Tilt, 0.0f);
  float low = 2.0f, high = 0.0f;
  for (int i = 0; i < 200; ++i) {
    BackgroundHLUpdate();
    EXPECT_EQ(BackgroundHL.ambientLevel, BackgroundHL.pulse);
    low = std::min(low, BackgroundHL.ambientLevel);
    high = std::max(high, BackgroundHL.ambientLevel);
  }
  EXPECT_NEAR(low, 0.6f, 1e-3f);
  EXPECT_NEAR(high, 1.0f, 1e-3f);
  BackgroundHLUpdate();
  // Tilted now: ring 1 leaves the plane y = 0.
  float off = 0.0f;
  for (const kiva::Vector3& p : HLRing1) off = std::max(off, std::fabs(p.y));
  EXPECT_GT(off, 1.0f);
  BackgroundHLExit();
}

// ---------------------------------------------------------------- IW

TEST_F(StagesTest, IWOpensWithItsRockFieldFullFromTwoHundredSpawns) {
  kiva::SeedRandom(777);
  BackgroundIWInit();
  EXPECT_EQ(BackgroundIW.spawnCount, 200);
  EXPECT_EQ(IWRockList.size(), 88u);  // the oldest 112 have left
  EXPECT_EQ(RandOutputsBetween(777, kiva::GetRandomState(), 1100), 1000);  // five numbers a rock
  for (const IWRock& r : IWRockList) {
    // Out of the middle of the view: x + z >= 200, or moved to 300.
    EXPECT_TRUE(r.x + r.z >= 200.0f || r.x == 300.0f || r.z == 300.0f) << r.x << " " << r.z;
    EXPECT_LE(r.y, 1000.0f);
  }
  EXPECT_EQ(IWRockList.back().shape, 199 % 3);
  // The next rock has shape 2.
  Run(&BackgroundIWUpdate, 1);
  EXPECT_EQ(IWRockList.back().shape, 2);
  // The fade high above.
  IWRock r{};
  r.y = 700.0f;
  EXPECT_FLOAT_EQ(BackgroundIWRockFade(r), 0.75f);
  r.y = 1000.0f;
  EXPECT_FLOAT_EQ(BackgroundIWRockFade(r), 0.0f);
  r.y = 600.0f;
  EXPECT_FLOAT_EQ(BackgroundIWRockFade(r), 1.0f);
  // A reload spawns a new field from the generator.
  const float firstX = IWRockList.front().x;
  BackgroundIWReload();
  EXPECT_EQ(BackgroundIW.spawnCount, 200);
  EXPECT_EQ(IWRockList.size(), 88u);
  EXPECT_NE(IWRockList.front().x, firstX);
  BackgroundIWExit();
}

TEST_F(StagesTest, IWLooksStraightUpWithAWideFieldOfView) {
  BackgroundIWInit();
  CurrentScene = SCENE_BATTLE;
  CameraZoom = 1.0f;
  EXPECT_FLOAT_EQ(BackgroundIWFieldOfView(), 120.0f);
  CameraZoom = 0.65f;
  EXPECT_FLOAT_EQ(BackgroundIWFieldOfView(), 113.0f);
  DrawOnce(&BackgroundIWDraw);
  kiva::Vector3 front{};
  BackgroundIW.camera->GetFront(&front);
  EXPECT_NEAR(front.y, 1.0f, 1e-4f);
  BackgroundIWExit();
}

// ---------------------------------------------------------------- ML

TEST_F(StagesTest, MLDrawsSixtyStarsInPairsAndANewSkyOnEveryLoad) {
  kiva::SeedRandom(31);
  BackgroundMLInit();
  ASSERT_EQ(MLStarList.size(), 60u);
  EXPECT_EQ(RandOutputsBetween(31, kiva::GetRandomState()), 180);
  kiva::SeedRandom(31);
  const float x0 = kiva::RandFloat(100.0f, 300.0f);
  const float y0 = kiva::RandFloat(0.0f, 200.0f);
  const float z0 = kiva::RandFloat(200.0f, 400.0f);
  const float x1 = kiva::RandFloat(100.0f, 300.0f);
  EXPECT_EQ(MLStarList[0].x, x0);
  EXPECT_EQ(MLStarList[0].y, y0);
  EXPECT_EQ(MLStarList[0].z, z0);
  EXPECT_EQ(MLStarList[1].x, -x1);
  for (size_t i = 0; i < MLStarList.size(); ++i) {
    const kiva::Vector3& p = MLStarList[i];
    EXPECT_EQ(p.x > 0.0f, i % 2 == 0) << i;
    EXPECT_GE(p.z, 200.0f);
    EXPECT_LE(p.z, i % 2 == 0 ? 400.0f : 500.0f);
  }
  const std::vector<kiva::Vector3> first = MLStarList;
  BackgroundMLReload();
  EXPECT_NE(MLStarList[0].x, first[0].x);
  EXPECT_EQ(BackgroundMLLayerPeriod(0), 8000);
  EXPECT_EQ(BackgroundMLLayerPeriod(10), 5000);
  BackgroundMLExit();
}

// ---------------------------------------------------------------- RI and SE

TEST_F(StagesTest, RainScrollLosesHalfAndTheCloudsLosePi) {
  for (RainSeaState* s : {&BackgroundRI, &BackgroundSE}) {
    s == &BackgroundRI ? BackgroundRIInit() : BackgroundSEInit();
    for (int i = 0; i < 50; ++i) RainSeaUpdate(*s);
    EXPECT_NEAR(s->rainScroll, 1.0f, 1e-4f);
    RainSeaUpdate(*s);  // 1.02 loses a half
    EXPECT_NEAR(s->rainScroll, 0.52f, 1e-4f);
    int updates = 51;
    float before = s->cloudTurn;
    while (s->cloudTurn <= before && updates < 7000) {
      before = s->cloudTurn;
      RainSeaUpdate(*s);
      ++updates;
    }
    // Past -pi after about 6284 updates, it gains pi (not 2 pi).
    EXPECT_NEAR(updates, 6284, 3);
    EXPECT_NEAR(s->cloudTurn, -0.0005f, 1e-3f);
    s == &BackgroundRI ? BackgroundRIExit() : BackgroundSEExit();
  }
}

TEST_F(StagesTest, RainSoundsOnlyOnStageRIInTheBattle) {
  g_frameOf = [] { return BackgroundRI.frameCount; };
  CurrentScene = SCENE_BATTLE;
  BackgroundRIInit();
  BackgroundSEInit();
  for (int i = 0; i < 1001; ++i) {
    BackgroundRIUpdate();
    BackgroundSEUpdate();
  }
  ASSERT_EQ(g_heard.size(), 3u);
  for (const HeardSound& h : g_heard) EXPECT_EQ(h.id, 54);
  EXPECT_EQ(g_heard[0].frame, 300);
  EXPECT_EQ(g_heard[1].frame, 650);
  EXPECT_EQ(g_heard[2].frame, 1000);
  g_heard.clear();
  CurrentScene = SCENE_MENU;
  Run(&BackgroundRIUpdate, 400);
  EXPECT_TRUE(g_heard.empty());
  // Outside the battle RI keeps 70 degrees and SE 50.
  EXPECT_FLOAT_EQ(RainSeaFieldOfView(BackgroundRI), 70.0f);
  EXPECT_FLOAT_EQ(RainSeaFieldOfView(BackgroundSE), 50.0f);
  // SE's camera runs on the battle clock: it stands still while it stops.
  GameFrame = 77;
  EXPECT_EQ(RainSeaClock(BackgroundSE), 77);
  EXPECT_EQ(RainSeaClock(BackgroundRI), BackgroundRI.frameCount);
  BackgroundRIExit();
  BackgroundSEExit();
}

// ---------------------------------------------------------------- SP

TEST_F(StagesTest, SPDustShellTakesFourNumbersAQuadAndStaysWithinItsBand) {
  kiva::SeedRandom(5);
  BackgroundSPInit();
  ASSERT_EQ(SPDustList.size(), 100u);
  EXPECT_EQ(RandOutputsBetween(5, kiva::GetRandomState()), 400);
  for (const SPDust& d : SPDustList) {
    const kiva::Vector3 p = BackgroundSPDustPosition(d);
    EXPECT_LE(std::fabs(p.y), 313.6f);
  }
  // The orbit: 60 degrees in every scene, the eye 300 from the planet's axis.
  CurrentScene = SCENE_BATTLE;
  CameraZoom = 2.0f;
  Run(&BackgroundSPUpdate, 333);
  DrawOnce(&BackgroundSPDraw);
  EXPECT_NEAR(FovDegrees(BackgroundSP.camera), 60.0f, 1e-3f);
  const kiva::Vector3 eye = BackgroundSPEye();
  EXPECT_NEAR(std::sqrt(eye.x * eye.x + eye.z * eye.z), 300.0f, 1e-2f);
  const float a0 = SPDustList[0].angleA;
  BackgroundSPReload();
  EXPECT_NE(SPDustList[0].angleA, a0);
  EXPECT_EQ(BackgroundSP.orbitAngle, 0.0f);
  BackgroundSPExit();
}

// ---------------------------------------------------------------- TR

TEST_F(StagesTest, TRWallsStandRoundTheCameraAndTheGlowKeepsItsPhase) {
  BackgroundTRInit();
  const float expected[4][2] = {{0.0f, 300.0f}, {300.0f, 0.0f}, {-300.0f, 0.0f}, {0.0f, -300.0f}};
  for (int k = 0; k < 4; ++k) {
    float x = 0.0f, z = 0.0f, turn = 0.0f;
    BackgroundTRWallPlacement(k, BackgroundTR.roomPhase, &x, &z, &turn);
    EXPECT_NEAR(x, expected[k][0], 1e-3f) << k;
    EXPECT_NEAR(z, expected[k][1], 1e-3f) << k;
  }
  Run(&BackgroundTRUpdate, 30);
  const float glow = BackgroundTR.glowPhase;
  BackgroundTRReload();
  EXPECT_EQ(BackgroundTR.roomPhase, 0.0f);
  EXPECT_EQ(BackgroundTR.glowPhase, glow);
  CurrentScene = SCENE_BATTLE;
  CameraZoom = 2.0f;
  DrawOnce(&BackgroundTRDraw);
  EXPECT_NEAR(FovDegrees(BackgroundTR.camera), 30.0f, 1e-3f);
  BackgroundTRExit();
}

}  // namespace
