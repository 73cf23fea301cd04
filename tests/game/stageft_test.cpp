// Stage FT: the camera's bob, roll and field of view, the turning layers, and
// the draw's states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/stage.h"
#include "game/battle/stageft.h"
#include "game/shell/gamemath.h"
#include "support/hud_env.h"

namespace {

using battletest::BattleDrawTest;

// Each test starts from a fresh BackgroundFTInit and ends with BackgroundFTExit.
class StageFTTest : public BattleDrawTest {
 protected:
  void SetUp() override {
    BattleDrawTest::SetUp();
    BackgroundFTInit();
  }
  void TearDown() override {
    BackgroundFTExit();
    BattleDrawTest::TearDown();
  }
  static void Updates(int n) {
    for (int i = 0; i < n; ++i) BackgroundFTUpdate();
  }
};

TEST_F(StageFTTest, RollSwingsBetweenMinusAndPlusPointThreeFive) {
  struct Case {
    float phase, roll;
  };
  // The cases fit 0.35·(|sin p| − 1), negated between π/2 and 3π/2. For example, p = π/4 gives
  // 0.35·(0.7071 − 1) ≈ −0.1025 and p = 5π/4 gives +0.1025. The value is 0 at both sign changes,
  // so the checks after the loop see no jump.
  const Case cases[] = {
      {0.0f, -0.35f}, {kHalfPi, 0.0f}, {kPi, 0.35f}, {3.0f * kHalfPi, 0.0f}, {kTwoPi - 1e-4f, -0.35f},
      {kHalfPi / 2.0f, (std::sin(kHalfPi / 2.0f) - 1.0f) * 0.35f},
      {kPi + kHalfPi / 2.0f, (std::fabs(std::sin(kPi + kHalfPi / 2.0f)) - 1.0f) * -0.35f},
  };
  for (const Case& c : cases) EXPECT_NEAR(BackgroundFTRoll(c.phase), c.roll, 1e-4f) << c.phase;
  // Continuous across the joins.
  EXPECT_NEAR(BackgroundFTRoll(kHalfPi - 1e-3f), BackgroundFTRoll(kHalfPi + 1e-3f), 1e-3f);
  EXPECT_NEAR(BackgroundFTRoll(3.0f * kHalfPi - 1e-3f), BackgroundFTRoll(3.0f * kHalfPi + 1e-3f), 1e-3f);
}

TEST_F(StageFTTest, PhasesTurnAtTheirOwnRatesAndWrap) {
  Updates(1);
  // The rates per update are camera 0.0025, forest 0.002, cloud 0.0035 and roll 0.00075.
  EXPECT_FLOAT_EQ(BackgroundFT.cameraPhase, 0.0025f);
  EXPECT_FLOAT_EQ(BackgroundFT.forestPhase, 0.002f);
  EXPECT_FLOAT_EQ(BackgroundFT.cloudPhase, 0.0035f);
  EXPECT_FLOAT_EQ(BackgroundFT.rollPhase, 0.00075f);
  EXPECT_EQ(BackgroundFT.frameCount, 1);
  // After 1301 updates the camera has covered about 3.25 and the cloud about 4.55, so both have
  // wrapped. The roll has only covered about 0.976, which is above 0.9.
  Updates(1300);  // the camera phase passes pi at frame 1257; the roll phase does not
  EXPECT_LT(BackgroundFT.cameraPhase, 0.0f);
  EXPECT_GT(BackgroundFT.cameraPhase, -kPi);
  EXPECT_LT(BackgroundFT.cloudPhase, kPi);
  EXPECT_GT(BackgroundFT.rollPhase, 0.9f);
  // The roll runs to 2 pi before it wraps: about 8378 frames.
  BackgroundFT.rollPhase = kTwoPi - 0.0005f;
  // 2π − 0.0005 + 0.00075 passes 2π, and taking 2π off leaves 0.00025.
  Updates(1);
  EXPECT_NEAR(BackgroundFT.rollPhase, 0.00025f, 1e-5f);
  // The light never changes.
  EXPECT_EQ(BackgroundFT.ambientLevel, 1.0f);
}

TEST_F(StageFTTest, ReloadPutsTheRollBackToItsStartAtOnce) {
  // After 3000 updates the roll phase is 2.25, where the roll is above −0.3. Reload sets the phase
  // to 0 directly, so the roll is back at −0.35 with no easing.
  Updates(3000);
  EXPECT_GT(BackgroundFTRoll(BackgroundFT.rollPhase), -0.3f);
  BackgroundFTReload();
  EXPECT_EQ(BackgroundFT.frameCount, 0);
  EXPECT_EQ(BackgroundFT.rollPhase, 0.0f);
  EXPECT_FLOAT_EQ(BackgroundFTRoll(BackgroundFT.rollPhase), -0.35f);
  EXPECT_FLOAT_EQ(BackgroundFTTargetY(), 50.0f);
  ASSERT_NE(BackgroundFT.camera, nullptr);  // resources stay
}

TEST_F(StageFTTest, FieldOfViewByScene) {
  CurrentScene = 4;
  // Scene 4 gives 90 degrees, scenes 6 and 3 give 70. In scene 2 the zoom counts: 2.0 gives 70 and
  // 0.65 gives 49.75, both on 70 − (2 − zoom)·15.
  EXPECT_FLOAT_EQ(BackgroundFTFieldOfView(), 90.0f);
  CurrentScene = 6;
  EXPECT_FLOAT_EQ(BackgroundFTFieldOfView(), 70.0f);
  CurrentScene = 3;
  EXPECT_FLOAT_EQ(BackgroundFTFieldOfView(), 70.0f);
  CurrentScene = 2;
  CameraZoom = 2.0f;
  EXPECT_FLOAT_EQ(BackgroundFTFieldOfView(), 70.0f);
  CameraZoom = 0.65f;
  EXPECT_FLOAT_EQ(BackgroundFTFieldOfView(), 49.75f);
  CurrentScene = 4;
  ASSERT_EQ(kiva::BeginScene(), 1);
  BackgroundFTDraw(1);
  kiva::EndScene();
  // The draw stores the angle in radians and sets the far plane to 2000.
  EXPECT_NEAR(BackgroundFT.camera->GetFov(), 90.0f * kPi / 180.0f, 1e-5f);
  EXPECT_FLOAT_EQ(BackgroundFT.camera->GetFarZ(), 2000.0f);
}

TEST_F(StageFTTest, RollTurnsTheViewAboutTheLineOfSight) {
  // With the roll at zero (phase pi/2) the camera's x axis stays level; at
  // phase 0 it tilts by 0.35 rad.
  CurrentScene = 4;
  auto xAxisTilt = [] {
    ASSERT_EQ(kiva::BeginScene(), 1);
    BackgroundFTDraw(1);
    kiva::EndScene();
  };
  kiva::Matrix4 level{};
  kiva::Matrix4 rolled{};
  // Phase π/2 gives roll 0 and phase 0 gives −0.35. Each draw rebuilds the view, so the two
  // matrices must differ byte for byte.
  BackgroundFT.rollPhase = kHalfPi;
  xAxisTilt();
  BackgroundFT.camera->GetView(&level);
  BackgroundFT.rollPhase = 0.0f;
  xAxisTilt();
  BackgroundFT.camera->GetView(&rolled);
  EXPECT_NE(std::memcmp(&level, &rolled, sizeof level), 0);
}

TEST_F(StageFTTest, LayerZeroDrawsNothingAndLayerOneLeavesTheCommonState) {
  platform::gfx::ClearNullDrawLog();
  BackgroundFTDraw(0);
  EXPECT_EQ(Draws(), 0u);
  kiva::SetRenderStateCached(platform::gfx::RS_FOGENABLE, 0);
  ASSERT_EQ(kiva::BeginScene(), 1);
  BackgroundFTDraw(1);
  kiva::EndScene();
  // Fog is switched off before the draw, and it is still off after it.
  EXPECT_EQ(Draws(), 2u);  // the dome and the cloud layer
  uint32_t v = 0;
  ASSERT_TRUE(kiva::GetCachedRenderState(platform::gfx::RS_ZENABLE, &v));
  EXPECT_EQ(v, 0u);  // switched off for the clouds
  ASSERT_TRUE(kiva::GetCachedRenderState(platform::gfx::RS_FOGENABLE, &v));
  EXPECT_EQ(v, 0u);  // the common end state
  EXPECT_EQ(kiva::GetAmbient(), 1.0f);
}

TEST_F(StageFTTest, TheMenuStageIdRunsFT) {
  BackgroundRegisterAll();
  EXPECT_EQ(BackgroundInitTable[15], &BackgroundFTInit);
  EXPECT_EQ(BackgroundDrawTable[15], &BackgroundFTDraw);
  // FT is exited first so that Load(15) runs Init on an empty stage. The forest exists after the
  // load and is null again after Unload. Init at the end leaves the stage loaded for TearDown.
  BackgroundFTExit();
  BackgroundLoad(15);
  EXPECT_NE(BackgroundFT.forest, nullptr);
  BackgroundUpdateAll();
  EXPECT_EQ(BackgroundFT.frameCount, 1);
  BackgroundUnload(15);
  EXPECT_EQ(BackgroundFT.forest, nullptr);
  BackgroundFTInit();
}

}  // namespace
