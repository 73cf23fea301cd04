/*
 * Runs the forest stage, which is also used behind the title menu. Update only advances four
 * phases. Draw turns the dome and the cloud plane by two of them, bobs the camera's target with
 * the third, and rocks its roll with the fourth. The camera stays fixed at (0, 0, -200). Its field
 * of view depends on whether a battle or the menu scene is current.
 */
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

// Compared with StageCurrentScene to pick the menu's wide view.
constexpr int kSceneMenu = 4;

void ResetCounters() {
  BackgroundFT.frameCount = 0;
  BackgroundFT.cameraPhase = 0.0f;
  BackgroundFT.rollPhase = 0.0f;
  BackgroundFT.forestPhase = 0.0f;
  BackgroundFT.cloudPhase = 0.0f;
}

}  // namespace

void BackgroundFTInit() {
  StageLogInitStart();
  ResetCounters();
  BackgroundFTState& s = BackgroundFT;
  s.texForest = StageLoadTexture("FT_forest");
  s.texCloud = StageLoadTexture("FT_cloud2");
  s.forest = StageTexturedSphere(600.0f, 400.0f, 600.0f, 40, s.texForest);
  s.cloud = StagePlaneXZ(900.0f, 900.0f, 20, 20, 1.0f, s.texCloud);
  StageResetLight(s);
  s.camera = kiva::CreateCamera();
  StageLogInitOver();
}

void BackgroundFTReload() { ResetCounters(); }

void BackgroundFTExit() {
  StageLogExitStart();
  BackgroundFTState& s = BackgroundFT;
  StageRelease(s.texForest);
  StageRelease(s.texCloud);
  StageRelease(s.forest);
  StageRelease(s.cloud);
  StageRelease(s.camera);
  StageLogExitOver();
}

void BackgroundFTUpdate() {
  BackgroundFTState& s = BackgroundFT;
  StageAdvancePhase(s.cameraPhase, 0.0025f, kPi);
  StageAdvancePhase(s.forestPhase, 0.002f, kPi);
  StageAdvancePhase(s.cloudPhase, 0.0035f, kPi);
  // Only the roll phase runs up to 2 pi, because BackgroundFTRoll needs a full cycle.
  StageAdvancePhase(s.rollPhase, 0.00075f, kTwoPi);
  ++s.frameCount;
}

float BackgroundFTFieldOfView() {
  if (StageInBattle()) return 15.0f * StageBattleZoom() + 40.0f;
  return StageCurrentScene() == kSceneMenu ? 90.0f : 70.0f;
}

// Three sine pieces joined at pi/2 and 3 pi/2. At 2 pi the last piece gives -0.35 again, matching
// p = 0, so the wrap does not jump.
float BackgroundFTRoll(float p) {
  if (p < kHalfPi) return (GameSin(p) - 1.0f) * 0.35f;
  if (p <= 3.0f * kHalfPi) return (std::fabs(GameSin(p)) - 1.0f) * -0.35f;
  return (GameSin(p) + 1.0f) * -0.35f;
}

// Target height swings between 10 and 90 around 50.
float BackgroundFTTargetY() { return GameSin(BackgroundFT.cameraPhase) * 40.0f + 50.0f; }

void BackgroundFTSetCamera() {
  const BackgroundFTState& s = BackgroundFT;
  StageView view;
  view.fov = BackgroundFTFieldOfView();
  view.farZ = 2000.0f;
  view.eye = {0.0f, 0.0f, -200.0f};
  view.target = {0.0f, BackgroundFTTargetY(), 0.0f};
  view.roll = kiva::RadToAngle(BackgroundFTRoll(s.rollPhase));
  StageSetCamera(s.camera, view);
}

void BackgroundFTSetRenderState() { StageSetDrawState(true, true, true); }

void BackgroundFTSetLight() { StageApplyLight(BackgroundFT); }

void BackgroundFTDraw(int layer) {
  if (layer != 1) return;
  const BackgroundFTState& s = BackgroundFT;
  BackgroundFTSetCamera();
  BackgroundFTSetRenderState();
  BackgroundFTSetLight();
  kiva::SetBlendMode(kiva::BlendNormal);
  StageModelDraw forest;
  forest.Turn('y', kiva::RadToAngle(s.forestPhase));
  StageDrawModel(s.forest, forest);
  // Z testing is off for the cloud plane at height 100, so it is drawn over the dome wherever they
  // overlap.
  kiva::SetRenderStateCached(gfx::RS_ZENABLE, 0);
  StageModelDraw cloud;
  cloud.At(0.0f, 100.0f, 0.0f);
  cloud.Turn('y', kiva::RadToAngle(s.cloudPhase));
  StageDrawModel(s.cloud, cloud);
  BackgroundSetRenderState();
}
