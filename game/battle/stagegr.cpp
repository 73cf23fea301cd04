/*
 * Runs the flight stage. A 3000-long height-field tile is drawn twice end to end and scrolls
 * towards a fixed eye, while two wind tubes centred on the eye stream additively. Update advances
 * the ground scroll, wind scrolls, brightness, view offset and a gust cycle that speeds the wind
 * and plays a sound. windAlpha is computed in SetCamera, so Draw must set the camera before
 * drawing the wind.
 */
#include "game/battle/stagegr.h"

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "game/shell/gamemath.h"

BackgroundGRState BackgroundGR;

namespace {

constexpr int kSoundGust = 53;  // a gust of wind
constexpr float kGustStep = 0.000025f;

// Every field of the state back to its start; resources and camera stay.
void ResetCounters() {
  BackgroundGRState& s = BackgroundGR;
  s.frameCount = 0;
  // Update wraps the scroll by 3000 once it passes 3800, keeping it in 800..3800.
  s.groundScroll = 800.0f;
  s.flightSpeed = 0.0f;
  s.windScroll = 0.0f;
  s.wind2Scroll = 0.0f;
  s.gustBoost = 0.0f;
  s.gustActive = false;
  s.gustTimer = 0;
  s.windBrightness = 0.0f;
  s.windAlpha = 0.0f;
  s.eye = {0.0f, 600.0f, 0.0f};
  s.viewOffset = {0.0f, 1.0f, 300.0f};
}

kiva::Model* WindTube(float radius, kiva::Texture* texture) {
  StagePrep prep;
  prep.fog = kStageFogDepth;
  prep.bake = true;
  return StageSphere(radius, 2000.0f, radius, 50, 50, texture, prep);
}

// A wind tube around the eye, lying along the view.
void DrawWind(kiva::Model* tube, float scroll) {
  const BackgroundGRState& s = BackgroundGR;
  if (tube != nullptr) tube->SetScrollV(-scroll, -1);
  StageModelDraw how;
  how.Diffuse(s.windAlpha, s.windBrightness, s.windBrightness, s.windBrightness);
  how.At(s.eye.x, s.eye.y, s.eye.z);
  how.Turn('x', kiva::DegToAngle(90));
  StageDrawModel(tube, how);
}

}  // namespace

void BackgroundGRInit() {
  StageLogInitStart();
  ResetCounters();
  BackgroundGRState& s = BackgroundGR;
  s.heightRock = kiva::CreateSurfaceFromPack(kBackgroundPack, "GR_hightrock", kiva::FORMAT_WIDEUSE, nullptr);
  s.texSkin = StageLoadTexture("GR_skin");
  s.texWind = StageLoadTexture("GR_wind");
  s.texWind2 = StageLoadTexture("GR_wind2");
  s.terrain = kiva::CreateHeightFieldModel(s.heightRock, 16, 3000.0f, 3000.0f, 1000.0f, 16, nullptr);
  StagePrep ground;
  ground.fog = kStageFogDepth;
  ground.bake = true;
  StagePrepareModel(s.terrain, s.texSkin, ground);
  if (s.terrain != nullptr) s.terrain->SetDiffuse(1.0f, 1.0f, 1.0f, 1.0f, -1);
  s.wind = WindTube(350.0f, s.texWind);
  s.wind2 = WindTube(280.0f, s.texWind2);
  StageResetLight(s);
  s.camera = kiva::CreateCamera();
  StageLogInitOver();
}

void BackgroundGRReload() { ResetCounters(); }

void BackgroundGRExit() {
  StageLogExitStart();
  BackgroundGRState& s = BackgroundGR;
  StageRelease(s.heightRock);
  StageRelease(s.texSkin);
  StageRelease(s.texWind);
  StageRelease(s.texWind2);
  StageRelease(s.terrain);
  StageRelease(s.wind);
  StageRelease(s.wind2);
  StageRelease(s.camera);
  StageLogExitOver();
}

void BackgroundGRUpdate() {
  BackgroundGRState& s = BackgroundGR;
  const int32_t f = s.frameCount;
  // 1. The ground runs towards the camera; one tile is 3000 long.
  s.flightSpeed = 5.0f;
  s.groundScroll += s.flightSpeed;
  if (s.groundScroll > 3800.0f) s.groundScroll -= 3000.0f;
  // 2. The wind streams faster during a gust.
  const float stream = s.flightSpeed * 0.0002f + s.gustBoost;
  StageAdvanceScroll(s.windScroll, stream * 0.75f);
  StageAdvanceScroll(s.wind2Scroll, stream * 1.0f);
  // 3, 4.
  const float bright = StageCycleSin(f, 1500) * 0.25f + 0.75f;
  s.windBrightness = bright * bright;
  s.viewOffset = {StageCycleSin(f, 4000) * 200.0f, StageCycleSin(f, 3000) * 50.0f + 50.0f, 300.0f};
  // 5. A gust every 1000 frames from frame 200 on.
  if (f > 0 && f % 1000 == 200) {
    s.gustActive = true;
    s.gustTimer = 500;
  }
  // 6.
  if (s.gustActive) {
    // The boost climbs 0.000025 per frame, reaching its 0.005 cap in 200 frames. The timer only
    // takes the value 400 once, so exactly one sound plays per gust, 100 updates in.
    if (s.gustBoost < 0.005f) s.gustBoost += kGustStep;
    if (s.gustTimer >= 400 && s.gustTimer % 200 == 0) StagePlayBattleSound(kSoundGust);
    // The timer runs down to 0; the gust ends on the frame after.
    if (s.gustTimer > 0) {
      --s.gustTimer;
    } else {
      s.gustActive = false;
    }
  } else if (s.gustBoost > 0.0f) {
    // After a gust the boost falls at the same step it rose.
    s.gustBoost -= kGustStep;
  }
  // 7.
  ++s.frameCount;
}

float BackgroundGRFieldOfView() { return StageFieldOfView(10.0f, 40.0f, 70.0f); }

void BackgroundGRSetCamera() {
  BackgroundGRState& s = BackgroundGR;
  StageView view;
  view.fov = BackgroundGRFieldOfView();
  view.farZ = 2000.0f;
  view.eye = s.eye;
  view.target = {s.eye.x + s.viewOffset.x, s.eye.y + s.viewOffset.y, s.eye.z + s.viewOffset.z};
  StageSetCamera(s.camera, view);
  // With viewOffset.z fixed at 300, an x of 0 gives a sine of 1 and alpha 0.75. An x of 200 gives
  // about 0.83 and alpha about 0.71.
  s.windAlpha = GameSin(GameAtan2(s.viewOffset.z, s.viewOffset.x)) * 0.25f + 0.5f;
}

void BackgroundGRSetRenderState() {
  StageSetDrawState(true, true, true);
  kiva::SetFog(0.0f, 2000.0f, 0x46505Au);
}

void BackgroundGRSetLight() { StageApplyLight(BackgroundGR); }

void BackgroundGRDraw(int layer) {
  if (layer != 1) return;
  const BackgroundGRState& s = BackgroundGR;
  BackgroundGRSetCamera();
  BackgroundGRSetRenderState();
  BackgroundGRSetLight();
  kiva::ClearTarget(0xFF46505Au);

  // Two tiles end to end, running towards the camera.
  for (float start : {4500.0f, 1500.0f}) {
    StageModelDraw tile;
    tile.Diffuse(1.0f, 0.25f, 0.25f, 0.25f);
    tile.At(0.0f, 0.0f, start - s.groundScroll);
    StageDrawModel(s.terrain, tile);
  }

  StageSetDepth(false, false);
  StageSetCullCCW(false);
  // Each tube gets its own black fog range, so wind2's far end fades out later than wind's.
  kiva::SetFog(0.0f, 1500.0f, 0xFF000000u);
  kiva::SetBlendMode(kiva::BlendAdd);
  DrawWind(s.wind, s.windScroll);
  kiva::SetFog(0.0f, 1800.0f, 0xFF000000u);
  DrawWind(s.wind2, s.wind2Scroll);

  BackgroundSetRenderState();
}
