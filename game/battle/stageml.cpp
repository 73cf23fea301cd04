/*
 * Animates and draws a night-sky stage from one global state and a list of star positions. Init
 * loads five textures, builds the sky and cloud spheres, one flat cloud layer and two billboards,
 * and scatters the stars; reload scatters the stars again and zeroes the counters. Update only
 * counts frames and turns the front shell; every other motion is worked out from the frame count
 * during the draw. Draw works for layer 1 only and goes back to front: sky, then the additive moon
 * and stars, then eleven cloud layers, then the shell.
 */
#include "game/battle/stageml.h"

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "game/shell/gamemath.h"

BackgroundMLState BackgroundML;
std::vector<kiva::Vector3> MLStarList;

namespace {

constexpr int kStarPairs = 30;

// Thirty pairs: one star to the right of the view, one deeper to the left.
void MakeStars() {
  // Cleared first, so a reload replaces the 60 positions instead of adding to them.
  MLStarList.clear();
  for (int i = 0; i < kStarPairs; ++i) {
    kiva::Vector3 right{};
    // Right-hand stars take x 100..300, y 0..200 and z 200..400; the left-hand ones mirror x and
    // reach to z 500.
    right.x = kiva::RandFloat(100.0f, 300.0f);
    right.y = kiva::RandFloat(0.0f, 200.0f);
    right.z = kiva::RandFloat(200.0f, 400.0f);
    MLStarList.push_back(right);
    kiva::Vector3 left{};
    left.x = -kiva::RandFloat(100.0f, 300.0f);
    left.y = kiva::RandFloat(0.0f, 200.0f);
    left.z = kiva::RandFloat(200.0f, 500.0f);
    MLStarList.push_back(left);
  }
}

void ResetCounters() {
  BackgroundML.frameCount = 0;
  BackgroundML.cloudPhase = 0.0f;
  MakeStars();
}

}  // namespace

void BackgroundMLInit() {
  StageLogInitStart();
  MLStarList.reserve(2 * kStarPairs);
  ResetCounters();
  BackgroundMLState& s = BackgroundML;
  s.texSky = StageLoadTexture("ML_sky");
  s.texCloud = StageLoadTexture("ML_cloud");
  s.texLayer = StageLoadTexture("FT_cloud2");
  s.texMoon = StageLoadTexture("ML_moon", 0);
  s.texStar = StageLoadTexture("ML_star", 0);
  s.sky = StageTexturedSphere(500.0f, 300.0f, 500.0f, 20, s.texSky);
  s.cloud = StageTexturedSphere(400.0f, 400.0f, 400.0f, 20, s.texCloud);
  StagePrep layer;
  layer.fog = kStageFogOff;
  layer.bake = true;
  s.layer = StagePlaneXZ(2400.0f, 2400.0f, 20, 20, 1.0f, s.texLayer, layer);
  StagePrep glow;
  glow.lighting = kStageLightNone;
  glow.fog = kStageFogOff;
  glow.bake = true;
  glow.shader = true;
  s.moon = StageBillboard(240.0f, 240.0f, s.texMoon, glow);
  s.star = StageBillboard(1.5f, 1.5f, s.texStar, glow);
  StageResetLight(s);
  s.camera = kiva::CreateCamera();
  StageLogInitOver();
}

void BackgroundMLReload() { ResetCounters(); }

void BackgroundMLExit() {
  StageLogExitStart();
  BackgroundMLState& s = BackgroundML;
  StageRelease(s.texSky);
  StageRelease(s.texCloud);
  StageRelease(s.texLayer);
  StageRelease(s.texMoon);
  StageRelease(s.texStar);
  StageRelease(s.sky);
  StageRelease(s.cloud);
  StageRelease(s.layer);
  StageRelease(s.moon);
  StageRelease(s.star);
  StageRelease(s.camera);
  MLStarList.clear();
  MLStarList.shrink_to_fit();
  StageLogExitOver();
}

void BackgroundMLUpdate() {
  ++BackgroundML.frameCount;
  StageAdvancePhase(BackgroundML.cloudPhase, 0.0025f, kPi);
}

float BackgroundMLFieldOfView() { return StageFieldOfView(10.0f, 30.0f, 70.0f); }

// Layer 0 turns once per 8000 frames, layer 10 once per 5000.
int32_t BackgroundMLLayerPeriod(int k) { return 8000 - 300 * k; }

void BackgroundMLSetCamera() {
  const int32_t f = BackgroundML.frameCount;
  StageView view;
  view.fov = BackgroundMLFieldOfView();
  view.farZ = 2500.0f;
  view.eye = {0.0f, 0.0f, -200.0f};
  view.target = {0.0f, 0.0f, 0.0f};
  // Pitch sways on a 3300-frame cycle, up to 0.15 radians either way when the sine reaches ±1.
  // Roll and yaw sway only in the battle.
  view.pitch = kiva::RadToAngle(StageCycleSin(f, 3300) * 0.15f);
  if (StageInBattle()) {
    view.roll = kiva::RadToAngle(StageCycleSin(f, 2700) * 0.1f);
    view.yaw = kiva::RadToAngle(StageCycleSin(f, 1300) * 0.15f);
  }
  StageSetCamera(BackgroundML.camera, view);
}

void BackgroundMLSetRenderState() {
  StageSetDrawState(false, false, true);
  // Fog starts at 600 and is full by 800.
  kiva::SetFog(600.0f, 800.0f, 0x5791FFu);
}

void BackgroundMLSetLight() { StageApplyLight(BackgroundML); }

void BackgroundMLDraw(int layer) {
  if (layer != 1) return;
  const BackgroundMLState& s = BackgroundML;
  const int32_t f = s.frameCount;
  BackgroundMLSetCamera();
  BackgroundMLSetRenderState();
  BackgroundMLSetLight();
  kiva::SetBlendMode(kiva::BlendNormal);

  // The sky, one turn every 10000 frames, seen from its far side.
  StageModelDraw sky;
  sky.Turn('y', kiva::RadToAngle(StageCycleAngle(f, 10000)));
  // The second turn adds half a turn on top of the cycle.
  sky.Turn('y', kiva::DegToAngle(180));
  StageDrawModel(s.sky, sky);

  // Moon and stars, added.
  kiva::SetBlendMode(kiva::BlendAdd);
  StageModelDraw moon;
  moon.At(0.0f, 100.0f, 200.0f);
  StageDrawModel(s.moon, moon);
  // One star billboard is drawn at each of the 60 positions, added like the moon.
  for (const kiva::Vector3& p : MLStarList) {
    StageModelDraw star;
    star.At(p.x, p.y, p.z);
    StageDrawModel(s.star, star);
  }

  // The cloud layers, lowest first; each turns on its own cycle and
  // shimmers 50 frames behind the one above.
  kiva::SetBlendMode(kiva::BlendNormal);
  // Counting k from 10 down to 0 draws the layer at y -150 first and the one at -50 last.
  for (int k = 10; k >= 0; --k) {
    // Every layer samples the same 500-frame cycle; layer k at frame f shows what layer k-1 shows
    // at frame f+50.
    const float shimmer = StageCycleSin(k * 50 + f, 500);
    StageModelDraw cloud;
    cloud.At(0.0f, -50.0f - 10.0f * static_cast<float>(k), 0.0f);
    // The first value is the opacity. With the shimmer between -1 and 1, the second runs 0.5..1.0
    // and the third 0.7..1.0, while the fourth stays 1.
    cloud.Diffuse(1.0f, 0.75f + 0.25f * shimmer, 0.85f + 0.15f * shimmer, 1.0f);
    const int32_t period = BackgroundMLLayerPeriod(k);
    // Each layer starts 36*k degrees further round and turns on its own period.
    cloud.Turn('y', kiva::RadToAngle(StageCycleAngle(f, period)) + kiva::DegToAngle(36 * k));
    StageDrawModel(s.layer, cloud);
  }

  // The thin shell in front.
  StageModelDraw shell;
  // Half opacity, so the layers show through the shell.
  shell.Diffuse(0.5f, 1.0f, 1.0f, 1.0f);
  shell.Turn('y', kiva::RadToAngle(s.cloudPhase));
  StageDrawModel(s.cloud, shell);

  BackgroundSetRenderState();
}
