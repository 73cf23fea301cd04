// A whole computer-against-computer battle on every battle stage: run once
// without a graphics device (nothing is drawn), then its replay is played
// back on the null device with the generated data, so that every stage's
// draw runs each frame with its real models. Both must end on the same
// frame with the same winner and final state (the state hash holds the
// random generator's state): a stage that draws a random number in its draw,
// or changes what its update reads, fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "engine/model/vshader.h"
#include "game/battle/replaycheck.h"
#include "game/battle/stage.h"
#include "game/shell/mode3d.h"
#include "platform/gfx/nulldev.h"
#include "support/savepath_fixture.h"

namespace {

namespace fs = std::filesystem;

class StageBattle : public SaveFolderTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    StopDevice();
    SaveFolderTest::TearDown();
  }

  // The null device with the services the battle's draw uses, in the folder
  // of the generated data (when it is built) so the stages load their own
  // pictures and models.
  void StartDevice() {
    home_ = fs::current_path();
    const fs::path data = fs::path(std::getenv("TR2_BINARY_DIR"));
    if (fs::exists(data / "mdl" / "bgMdl.dat")) fs::current_path(data);
    kiva::SetHeadless(1);
    kiva::SetWindowMode(1);
    kiva::SetScreenSize(800, 600);
    kiva::SetGraphicsBackend(platform::gfx::Backend::Null);
    platform::gfx::ResetNullBackend();
    platform::gfx::SetNullRasterisation(false);  // nobody looks at these pixels
    ASSERT_EQ(kiva::InitializeDirectXGraphics(), 1);
    kiva::InitializeCamera();
    kiva::InitializeTexture();
    kiva::InitializeSurface();
    kiva::InitializePrimitive();
    kiva::InitializeVertexShader();
    kiva::InitializeScene();
    kiva::InitializeModel();
    Mode3DInit();
    started_ = true;
  }
  void StopDevice() {
    if (!started_) return;
    started_ = false;
    Mode3DExit();
    kiva::DestroyModel();
    kiva::DestroyScene();
    kiva::DestroyVertexShader();
    kiva::DestroyPrimitive();
    kiva::DestroySurface();
    kiva::DestroyTexture();
    kiva::DestroyCamera();
    kiva::DestroyDirectXGraphics();
    platform::gfx::SetNullRasterisation(true);
    fs::current_path(home_);
  }

  bool started_ = false;
  fs::path home_;
};

TEST_P(StageBattle, ReplaysBitExactWithAndWithoutDrawing) {
  DemoBattleOptions options;
  options.chara[0] = CHARA_PELLA;
  options.chara[1] = CHARA_PELLA;
  options.level = DIFFICULTY_NORMAL;
  options.stage = GetParam();

  HeadlessBattleServicesInit();
  const BattleOutcome run = RunDemoBattleHeadless(options);
  const ReplayRecord replay = ReplayData;
  HeadlessBattleServicesExit();
  ASSERT_TRUE(run.ended);
  ASSERT_GE(run.winner, 0);

  StartDevice();
  ASSERT_TRUE(started_);
  HeadlessBattleServicesInit();
  platform::gfx::ClearNullDrawLog();
  const BattleOutcome drawn = PlayReplayHeadless(replay);
  const uint64_t draws = platform::gfx::NullDrawTotal();
  HeadlessBattleServicesExit();
  StopDevice();

  EXPECT_EQ(ReplayDifferences(replay.header, drawn), "");
  EXPECT_EQ(drawn.finalHash, run.finalHash);
  EXPECT_EQ(drawn.lastFrame, run.lastFrame);
  // The stage drew every frame (and more than the battle's own quads).
  EXPECT_GT(draws, static_cast<uint64_t>(run.lastFrame) * 2u);
}

INSTANTIATE_TEST_SUITE_P(EveryBattleStage, StageBattle, ::testing::Range(5, kBackgroundIdCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Stage" + std::to_string(info.param);
                         });

}  // namespace
