/*
 * Draws the backdrop of the stage-selection screen: a large planet seen from above over a
 * flattened ring. Init loads four textures, wraps each in a sphere and creates a camera; Exit
 * releases all of them, and Reload only zeroes the counters, keeping what Init loaded. Update
 * advances two texture scroll offsets and a frame counter, which Draw reads on layer 1. Draw sets
 * the camera, render state and light, draws the ring and the dark under-layer with normal
 * blending, then adds the surface and atmosphere with the first draw-state flag off, and finally
 * hands the render state back to BackgroundSetRenderState.
 */
#include "game/battle/stagesl.h"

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

BackgroundSLState BackgroundSL;

namespace {

// Zeroing the frame count restarts the under-layer's breath at its midpoint: phase 0 gives sin 0 x
// 0.05 + 0.05 = 0.05. Textures and models are left as they are.
void ResetCounters() {
  BackgroundSL.frameCount = 0;
  BackgroundSL.atmosScroll = 0.0f;
  BackgroundSL.rollScroll = 0.0f;
}

// All four spheres share 80 as the fourth argument of StageTexturedSphere; only the radii and the
// texture differ.
kiva::Model* MakeSphere(float rx, float ry, float rz, kiva::Texture* texture) {
  return StageTexturedSphere(rx, ry, rz, 80, texture);
}

}  // namespace

void BackgroundSLInit() {
  StageLogInitStart();
  ResetCounters();
  BackgroundSLState& s = BackgroundSL;
  s.texSurface = StageLoadTexture("SL_shpere");
  s.texUnder = StageLoadTexture("SL_shpereB");
  s.texAtmos = StageLoadTexture("SL_atmos");
  s.texRoll = StageLoadTexture("SL_roll");
  s.surface = MakeSphere(400.0f, 400.0f, 400.0f, s.texSurface);
  s.under = MakeSphere(400.0f, 400.0f, 400.0f, s.texUnder);
  s.atmos = MakeSphere(400.0f, 400.0f, 400.0f, s.texAtmos);
  // The ring is a squashed sphere, 600 across in x and z but only 100 in y.
  s.roll = MakeSphere(600.0f, 100.0f, 600.0f, s.texRoll);
  StageResetLight(s);
  s.camera = kiva::CreateCamera();
  StageLogInitOver();
}

void BackgroundSLReload() { ResetCounters(); }

void BackgroundSLExit() {
  StageLogExitStart();
  BackgroundSLState& s = BackgroundSL;
  StageRelease(s.texSurface);
  StageRelease(s.texUnder);
  StageRelease(s.texAtmos);
  StageRelease(s.texRoll);
  StageRelease(s.surface);
  StageRelease(s.under);
  StageRelease(s.atmos);
  StageRelease(s.roll);
  StageRelease(s.camera);
  StageLogExitOver();
}

void BackgroundSLUpdate() {
  // The ring's offset moves ten times as fast as the atmosphere's (0.0025 against 0.00025 per
  // update).
  StageAdvanceScroll(BackgroundSL.atmosScroll, 0.00025f);
  StageAdvanceScroll(BackgroundSL.rollScroll, 0.0025f);
  ++BackgroundSL.frameCount;
}

float BackgroundSLUnderLevel() {
  // Taking frameCount mod 400 keeps the phase in 0 .. 2π. At frame 100 the phase is π/2, sin is 1
  // and the level is 0.1; at frame 300 sin is -1 and the level is 0.
  const float phase = kTwoPi * static_cast<float>(BackgroundSL.frameCount % 400) / 400.0f;
  return GameSin(phase) * 0.05f + 0.05f;
}

// The view is fixed: the eye is 750 up and 1500 back, looking down at a point 200 below the
// origin.
void BackgroundSLSetCamera() {
  StageView view;
  view.fov = 50.0f;
  view.farZ = 3000.0f;
  view.eye = {0.0f, 750.0f, 1500.0f};
  view.target = {0.0f, -200.0f, 0.0f};
  StageSetCamera(BackgroundSL.camera, view);
}

// This first flag is the one Draw switches off before the additive pass.
void BackgroundSLSetRenderState() { StageSetDrawState(true, false, false); }

void BackgroundSLSetLight() { StageApplyLight(BackgroundSL); }

void BackgroundSLDraw(int layer) {
  // Only layer 1 is drawn; calls for any other layer return before the camera is touched.
  if (layer != 1) return;
  const BackgroundSLState& s = BackgroundSL;
  BackgroundSLSetCamera();
  BackgroundSLSetRenderState();
  BackgroundSLSetLight();
  kiva::SetBlendMode(kiva::BlendNormal);

  // The ring below the planet, its texture running along v.
  if (s.roll != nullptr) s.roll->SetScrollV(-s.rollScroll, -1);
  // The first Diffuse argument is the alpha, so the ring is drawn half transparent, 400 below the
  // planet's centre.
  StageModelDraw ring;
  ring.Diffuse(0.5f, 1.0f, 1.0f, 1.0f);
  ring.At(0.0f, -400.0f, 0.0f);
  StageDrawModel(s.roll, ring);

  // The dark under-layer, breathing between black and 0.1.
  const float g = BackgroundSLUnderLevel();
  StageModelDraw under;
  // The alpha is full, while red, green and blue all take the breathing level g.
  under.Diffuse(1.0f, g, g, g);
  StageDrawModel(s.under, under);

  // Surface and atmosphere added on top without depth.
  StageSetDrawState(false, false, false);
  kiva::SetBlendMode(kiva::BlendAdd);
  StageModelDraw surface;
  surface.Diffuse(1.0f, 1.0f, 1.0f, 1.0f);
  StageDrawModel(s.surface, surface);
  // The atmosphere scrolls along +u, while the ring above scrolls along -v.
  if (s.atmos != nullptr) s.atmos->SetScrollU(s.atmosScroll, -1);
  StageModelDraw atmos;
  atmos.Diffuse(0.5f, 1.0f, 1.0f, 1.0f);
  StageDrawModel(s.atmos, atmos);

  // Blending and the draw-state flags are left changed by the additive pass, so they are handed
  // back here.
  BackgroundSetRenderState();
}
