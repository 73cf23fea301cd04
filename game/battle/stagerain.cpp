/*
 * Runs one rain-over-sea scene for whichever state and variant the caller passes, so several
 * stages can share the code, each with its own RainSeaState. Init stores the variant, loads the
 * four textures it names, and builds the rain tube, one cloud plane, the sea plane and the horizon
 * panel; exit releases them, and reload only zeroes the counters. Update turns the clouds and
 * scrolls the sea and rain. For a variant on its own clock it also counts frames and plays the
 * rain sound. Draw works for layer 1 after init only, drawing clouds, sea, horizon and rain in
 * that order.
 */
#include "game/battle/stagerain.h"

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "game/battle/player.h"
#include "game/shell/gamemath.h"

namespace {

void ResetCounters(RainSeaState& s) {
  s.cloudTurn = 0.0f;
  s.seaScroll = 0.0f;
  s.rainScroll = 0.0f;
  s.frameCount = 0;
}

// Depth fog shared by rain, cloud and sea; the horizon starts from a copy of it.
StagePrep DepthFog() {
  StagePrep prep;
  prep.fog = kStageFogDepth;
  prep.bake = true;
  return prep;
}

void SetBlackFog() { kiva::SetFog(0.0f, 2000.0f, 0xFF000000u); }

}  // namespace

void RainSeaInit(RainSeaState& s, const RainSeaVariant& v) {
  StageLogInitStart();
  // Kept as a pointer, so the variant must outlive the state; a state with no variant skips
  // drawing.
  s.variant = &v;
  ResetCounters(s);
  s.texRain = StageLoadTexture(v.rain);
  s.texCloud = StageLoadTexture(v.cloud);
  s.texSea = StageLoadTexture(v.sea);
  s.texHorizon = StageLoadTexture(v.horizon);
  const StagePrep fog = DepthFog();
  s.rain = StageSphere(v.rainRadius, 3000.0f, v.rainRadius, 50, 50, s.texRain, fog);
  s.cloud = StagePlaneXZ(1000.0f, 1000.0f, 20, 20, 1.0f, s.texCloud, fog);
  s.sea = StagePlaneXZ(3000.0f, 2000.0f, 50, 50, 12.0f, s.texSea, fog);
  StagePrep horizon = fog;
  if (v.horizonLit) {
    horizon.fog = kStageFogOff;
    horizon.lighting = kStageLightMaterial;
  }
  s.horizon = StagePlaneXY(3000.0f, 1500.0f, 5, 5, 1.0f, s.texHorizon, horizon);
  StageResetLight(s, 0.9f, 0.8f, 0.7f, 0.85f);
  s.camera = kiva::CreateCamera();
  StageLogInitOver();
}

void RainSeaReload(RainSeaState& s) { ResetCounters(s); }

void RainSeaExit(RainSeaState& s) {
  StageLogExitStart();
  StageRelease(s.texRain);
  StageRelease(s.texCloud);
  StageRelease(s.texSea);
  StageRelease(s.texHorizon);
  StageRelease(s.rain);
  StageRelease(s.cloud);
  StageRelease(s.sea);
  StageRelease(s.horizon);
  StageRelease(s.camera);
  StageLogExitOver();
}

void RainSeaUpdate(RainSeaState& s) {
  s.cloudTurn -= 0.0005f;
  if (s.cloudTurn < -kPi) s.cloudTurn += kPi;
  StageAdvanceScroll(s.seaScroll, 0.0125f);
  StageAdvanceScroll(s.rainScroll, 0.02f, 0.5f);
  if (s.variant != nullptr && s.variant->ownClock) {
    // Plays at frames 300, 650, 1000 and every 350 after, and only when the variant names a sound.
    if (s.variant->rainSound >= 0 && s.frameCount % 350 == 300) StagePlayBattleSound(s.variant->rainSound);
    // Counted only here, so a variant on the battle's clock leaves frameCount at 0.
    ++s.frameCount;
  }
}

float RainSeaFieldOfView(const RainSeaState& s) {
  return StageFieldOfView(10.0f, 60.0f, s.variant != nullptr ? s.variant->fovOutside : 70.0f);
}

int32_t RainSeaClock(const RainSeaState& s) {
  return s.variant != nullptr && s.variant->ownClock ? s.frameCount : GameFrame;
}

void RainSeaSetCamera(const RainSeaState& s) {
  const int32_t f = RainSeaClock(s);
  const int32_t offset = s.variant != nullptr ? s.variant->cameraOffset : 0;
  // The offset shifts only the 3000-frame sway, so variants can differ in its phase while sharing
  // the 2000-frame side sway.
  const float a = StageCycleAngle(f + offset, 3000);
  const float b = StageCycleAngle(f, 2000);
  StageView view;
  view.fov = RainSeaFieldOfView(s);
  view.farZ = 2000.0f;
  view.eye = {0.0f, 0.0f, 0.0f};
  // The eye stays at the origin. Target z stays between 1.0 and 2.0, so the view faces +z, while y
  // swings from -1.0 to 2.0 and x from -0.75 to 0.75.
  view.target = {GameSin(b) * 0.75f, GameSin(a) * 1.5f + 0.5f, GameCos(a) * 0.5f + 1.5f};
  StageSetCamera(s.camera, view);
}

void RainSeaSetRenderState() {
  StageSetDrawState(false, true, true);
  StageSetCullCCW(false);
  SetBlackFog();
}

void RainSeaSetLight(const RainSeaState& s) { StageApplyLight(s); }

void RainSeaDraw(RainSeaState& s, int layer) {
  if (layer != 1 || s.variant == nullptr) return;
  const RainSeaVariant& v = *s.variant;
  RainSeaSetCamera(s);
  RainSeaSetRenderState();
  RainSeaSetLight(s);
  kiva::SetBlendMode(kiva::BlendNormal);
  kiva::ClearTarget(0xFF000000u);

  // The cloud layers, highest and farthest first.
  for (int k = 10; k >= 1; --k) {
    StageModelDraw cloud;
    // Layer k sits 200k up and 50k back: 2000 up and 500 back for k=10, 200 and 50 for k=1.
    cloud.At(0.0f, 200.0f * static_cast<float>(k), -50.0f * static_cast<float>(k));
    cloud.Turn('y', kiva::RadToAngle(s.cloudTurn) + kiva::DegToAngle(36 * k));
    StageDrawModel(s.cloud, cloud);
  }

  // The sea flowing towards the camera.
  if (s.sea != nullptr) {
    s.sea->SetScrollV(s.seaScroll, -1);
    // With seaScrollsU the same value also scrolls u, so the sea texture moves diagonally.
    if (v.seaScrollsU) s.sea->SetScrollU(s.seaScroll, -1);
  }
  StageModelDraw sea;
  sea.At(0.0f, -50.0f, 1000.0f);
  StageDrawModel(s.sea, sea);

  // The horizon.
  if (v.restateState) StageSetDepth(false, false);
  if (v.horizonPair) {
    // Two panels centred at ±1500, drawn with normal blending, where the other case draws one
    // added panel.
    for (float x : {-1500.0f, 1500.0f}) {
      StageModelDraw panel;
      panel.At(x, 100.0f, 1000.0f);
      StageDrawModel(s.horizon, panel);
    }
  } else {
    kiva::SetBlendMode(kiva::BlendAdd);
    StageModelDraw panel;
    panel.At(0.0f, 100.0f, 1000.0f);
    StageDrawModel(s.horizon, panel);
  }

  // The rain falling around the camera.
  kiva::SetBlendMode(kiva::BlendNormal);
  if (v.restateState) SetBlackFog();
  if (s.rain != nullptr) s.rain->SetScrollV(0.5f - s.rainScroll, -1);
  StageDrawModel(s.rain, StageModelDraw{});

  BackgroundSetRenderState();
}
