#include "game/battle/stageft.h"

#include <cmath>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "game/battle/stage.h"
#include "game/shell/gamemath.h"

namespace gfx = platform::gfx;

BackgroundFTState BackgroundFT;

namespace {

constexpr int kSceneMenu = 4;

void ResetCounters() {
  BackgroundFT.frameCount = 0;
  BackgroundFT.cameraPhase = 0.0f;
  BackgroundFT.rollPhase = 0.0f;
  BackgroundFT.forestPhase = 0.0f;
  BackgroundFT.cloudPhase = 0.0f;
}

void AdvancePhase(float& phase, float step, float limit) {
  phase += step;
  if (phase > limit) phase -= kTwoPi;
}

}  // namespace

void BackgroundFTInit() {
  kiva::LogPrintf("-------------------------->> Background Init start <<--------------------------\n");
  ResetCounters();
  BackgroundFTState& s = BackgroundFT;
  s.texForest = StageLoadTexture("FT_forest");
  s.texCloud = StageLoadTexture("FT_cloud2");
  s.forest = kiva::CreateSphereModel(600.0f, 400.0f, 600.0f, 40, 40, nullptr);
  StageApplyTexture(s.forest, s.texForest);
  s.cloud = kiva::CreatePlaneModelXZ(900.0f, 900.0f, 20, 20, 1.0f, nullptr);
  StageApplyTexture(s.cloud, s.texCloud);
  s.lightRed = 1.0f;
  s.lightGreen = 1.0f;
  s.lightBlue = 1.0f;
  s.ambientLevel = 1.0f;
  s.camera = kiva::CreateCamera();
  kiva::LogPrintf("-------------------------->> Background Init orver <<--------------------------\n");
}

void BackgroundFTReload() { ResetCounters(); }

void BackgroundFTExit() {
  kiva::LogPrintf("-------------------------->> Background Exit start <<--------------------------\n");
  BackgroundFTState& s = BackgroundFT;
  StageRelease(s.texForest);
  StageRelease(s.texCloud);
  StageRelease(s.forest);
  StageRelease(s.cloud);
  StageRelease(s.camera);
  kiva::LogPrintf("-------------------------->> Background Exit orver <<--------------------------\n");
}

void BackgroundFTUpdate() {
  BackgroundFTState& s = BackgroundFT;
  AdvancePhase(s.cameraPhase, 0.0025f, kPi);
  AdvancePhase(s.forestPhase, 0.002f, kPi);
  AdvancePhase(s.cloudPhase, 0.0035f, kPi);
  AdvancePhase(s.rollPhase, 0.00075f, kTwoPi);
  ++s.frameCount;
}

float BackgroundFTFieldOfView() {
  if (StageInBattle()) return 15.0f * StageBattleZoom() + 40.0f;
  return StageCurrentScene() == kSceneMenu ? 90.0f : 70.0f;
}

float BackgroundFTRoll(float p) {
  if (p < kHalfPi) return (GameSin(p) - 1.0f) * 0.35f;
  if (p <= 3.0f * kHalfPi) return (std::fabs(GameSin(p)) - 1.0f) * -0.35f;
  return (GameSin(p) + 1.0f) * -0.35f;
}

float BackgroundFTTargetY() { return GameSin(BackgroundFT.cameraPhase) * 40.0f + 50.0f; }

void BackgroundFTSetCamera() {
  const BackgroundFTState& s = BackgroundFT;
  const kiva::Vector3 eye{0.0f, 0.0f, -200.0f};
  const kiva::Vector3 target{0.0f, BackgroundFTTargetY(), 0.0f};
  StageSetCamera(s.camera, BackgroundFTFieldOfView(), 2000.0f, eye, target,
                 kiva::RadToAngle(BackgroundFTRoll(s.rollPhase)));
}

void BackgroundFTSetRenderState() {
  kiva::SetRenderStateCached(gfx::RS_ALPHABLENDENABLE, 1);
  kiva::SetRenderStateCached(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  kiva::SetRenderStateCached(gfx::RS_ZENABLE, 1);
  kiva::SetRenderStateCached(gfx::RS_ZWRITEENABLE, 1);
  kiva::SetRenderStateCached(gfx::RS_FOGENABLE, 1);
  kiva::EnableLight(0, 1);
}

void BackgroundFTSetLight() {
  const BackgroundFTState& s = BackgroundFT;
  StageSetLight(s.ambientLevel, s.lightRed, s.lightGreen, s.lightBlue);
}

void BackgroundFTDraw(int layer) {
  if (layer != 1) return;
  const BackgroundFTState& s = BackgroundFT;
  BackgroundFTSetCamera();
  BackgroundFTSetRenderState();
  BackgroundFTSetLight();
  kiva::SetBlendMode(kiva::BlendNormal);
  StageModelDraw forest;
  forest.turnY = kiva::RadToAngle(s.forestPhase);
  StageDrawModel(s.forest, forest);
  kiva::SetRenderStateCached(gfx::RS_ZENABLE, 0);
  StageModelDraw cloud;
  cloud.y = 100.0f;
  cloud.turnY = kiva::RadToAngle(s.cloudPhase);
  StageDrawModel(s.cloud, cloud);
  BackgroundSetRenderState();
}
