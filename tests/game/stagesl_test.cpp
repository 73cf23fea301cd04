// Stage SL, the backdrop of the stage choice: a fixed camera, the ring and
// the atmosphere scrolling, the under-layer breathing, and the state its
// draw leaves behind.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/stage.h"
#include "game/battle/stagesl.h"
#include "game/shell/mainloop.h"
#include "support/model_env.h"

namespace {

// Each test starts from a freshly initialised stage in the selection scene. The stage is created
// after the base model environment is set up and released before it is torn down.
class StageSLTest : public kiva::modeltest::ModelTest {
 protected:
  void SetUp() override {
    kiva::modeltest::ModelTest::SetUp();
    CurrentScene = SCENE_SELECT;
    BackgroundSLInit();
  }
  void TearDown() override {
    BackgroundSLExit();
    kiva::modeltest::ModelTest::TearDown();
  }
  static void Updates(int n) {
    for (int i = 0; i < n; ++i) BackgroundSLUpdate();
  }
  // The ASSERT only leaves this helper, not the calling test, so a failed BeginScene still lets
  // the test go on to its later checks.
  static void DrawOnce() {
    ASSERT_EQ(kiva::BeginScene(), 1);
    BackgroundSLDraw(1);
    kiva::EndScene();
  }
};

// Each scene gets 250 updates and a draw, and the camera must keep the same values every time. The
// field of view is 50 degrees in radians, the clip planes are 1 and 3000, and the eye is at (0,
// 750, 1500).
TEST_F(StageSLTest, TheCameraNeverMovesInAnyScene) {
  for (int scene : {SCENE_SELECT, SCENE_BATTLE, SCENE_NETSELECT}) {
    CurrentScene = scene;
    Updates(250);
    DrawOnce();
    kiva::Camera* c = BackgroundSL.camera;
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->GetFov(), 50.0f * 3.1415927f / 180.0f, 1e-5f);
    EXPECT_FLOAT_EQ(c->GetFarZ(), 3000.0f);
    EXPECT_FLOAT_EQ(c->GetNearZ(), 1.0f);
    kiva::Vector3 eye{}, front{};
    c->GetPosition(&eye);
    c->GetFront(&front);
    EXPECT_NEAR(eye.x, 0.0f, 1e-3f);
    EXPECT_NEAR(eye.y, 750.0f, 1e-3f);
    EXPECT_NEAR(eye.z, 1500.0f, 1e-3f);
    // Looking at (0, -200, 0).
    const float len = std::sqrt(950.0f * 950.0f + 1500.0f * 1500.0f);
    EXPECT_NEAR(front.x, 0.0f, 1e-4f);
    EXPECT_NEAR(front.y, -950.0f / len, 1e-4f);
    EXPECT_NEAR(front.z, -1500.0f / len, 1e-4f);
  }
}

TEST_F(StageSLTest, RingAndAtmosphereScrollAndWrapTheUnderLayerBreathes) {
  EXPECT_FLOAT_EQ(BackgroundSLUnderLevel(), 0.05f);
  Updates(100);
  EXPECT_NEAR(BackgroundSLUnderLevel(), 0.1f, 1e-6f);
  EXPECT_NEAR(BackgroundSL.rollScroll, 0.25f, 1e-5f);
  EXPECT_NEAR(BackgroundSL.atmosScroll, 0.025f, 1e-5f);
  Updates(200);
  EXPECT_NEAR(BackgroundSLUnderLevel(), 0.0f, 1e-6f);
  Updates(100);
  EXPECT_EQ(BackgroundSL.frameCount, 400);
  EXPECT_NEAR(BackgroundSLUnderLevel(), 0.05f, 1e-6f);
  // The ring scrolls once every 400 frames: it loses 1 past 1, never exceeding it.
  Updates(2);
  EXPECT_GT(BackgroundSL.rollScroll, 0.0f);
  EXPECT_LT(BackgroundSL.rollScroll, 0.01f);
  // The total is now 4402 frames, so the atmosphere has reached 1.1005 and wrapped once to about
  // 0.1005.
  Updates(4000);
  EXPECT_LE(BackgroundSL.atmosScroll, 1.0f);
  EXPECT_NEAR(BackgroundSL.atmosScroll, 4402 * 0.00025f - 1.0f, 1e-3f);
  // Reloading clears the frame count and both scroll offsets.
  BackgroundSLReload();
  EXPECT_EQ(BackgroundSL.frameCount, 0);
  EXPECT_EQ(BackgroundSL.rollScroll, 0.0f);
  EXPECT_EQ(BackgroundSL.atmosScroll, 0.0f);
}

// Depth and light 0 are switched on first, so the later checks show that the layer-1 draw itself
// turned them off. The layer-0 draw must leave the light untouched.
TEST_F(StageSLTest, DrawsOnlyOnLayerOneAndLeavesDepthAndLightOff) {
  kiva::SetRenderStateCached(platform::gfx::RS_ZENABLE, 1);
  kiva::EnableLight(0, 1);
  BackgroundSLDraw(0);
  EXPECT_EQ(kiva::IsLightEnabled(0), 1);
  DrawOnce();
  // This starts at 1, so a read that never writes v cannot pass as 0.
  uint32_t v = 1;
  ASSERT_TRUE(kiva::GetCachedRenderState(platform::gfx::RS_ZENABLE, &v));
  EXPECT_EQ(v, 0u);
  ASSERT_TRUE(kiva::GetCachedRenderState(platform::gfx::RS_FOGENABLE, &v));
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(kiva::IsLightEnabled(0), 0);
  EXPECT_EQ(kiva::GetAmbient(), 1.0f);
}

// The fixture's own stage is exited first, so that the manager's load of slot 4 is the only init.
// The stage is set up again at the end so that TearDown has something to exit.
TEST_F(StageSLTest, TheManagerRunsSLAsTheSelectionGround) {
  BackgroundSLExit();
  BackgroundRegisterAll();
  EXPECT_EQ(BackgroundInitTable[4], &BackgroundSLInit);
  EXPECT_EQ(BackgroundDrawTable[4], &BackgroundSLDraw);
  BackgroundLoad(4);
  ASSERT_NE(BackgroundSL.surface, nullptr);
  BackgroundUpdateAll();
  EXPECT_EQ(BackgroundSL.frameCount, 1);
  BackgroundUnload(4);
  EXPECT_EQ(BackgroundSL.surface, nullptr);
  EXPECT_EQ(BackgroundSL.camera, nullptr);
  BackgroundSLInit();
}

}  // namespace
