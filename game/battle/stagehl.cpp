/*
 * Animates and draws a hall stage from one global state. Init loads the wall and cube textures,
 * builds a textured sphere for the wall and a small cube, and makes a camera; exit releases them,
 * and reload only zeroes the counters. Each update advances the camera and wall phases, sets the
 * pulse that both tints the wall and becomes the ambient level, and rewrites the three
 * cube-position arrays. Draw works for layer 1 only: it sets the camera, render state and light,
 * draws the wall once, then draws the cube at every ring position, and ends with
 * BackgroundSetRenderState.
 */
#include "game/battle/stagehl.h"

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "game/shell/gamemath.h"

BackgroundHLState BackgroundHL;
kiva::Vector3 HLRing1[kHLRing1Count];
kiva::Vector3 HLRing2[kHLRing2Count];
kiva::Vector3 HLRing3[kHLRing3Count];

namespace {

// Zeroes only the animated counters; the loaded models, textures and camera stay in place, which
// is what reload relies on.
void ResetCounters() {
  BackgroundHLState& s = BackgroundHL;
  s.frameCount = 0;
  s.cameraPhase = 0.0f;
  s.wallPhase = 0.0f;
  s.ring1Tilt = 0.0f;
  s.ring2Tilt = 0.0f;
  s.pulse = 0.0f;
}

// A point of a flat ring, its x and y then turned about z by the tilt.
kiva::Vector3 RingPoint(float angle, float radius, float tilt) {
  // The point starts on the x axis of a circle of the given radius. Only its x,y pair goes through
  // RotateVector, with an amount of sin(tilt)*0.75, so z stays at sin(angle)*radius.
  float v[2] = {GameCos(angle) * radius, 0.0f};
  RotateVector(v, GameSin(tilt) * 0.75f);
  return kiva::Vector3{v[0], v[1], GameSin(angle) * radius};
}

// Each cube of a spinning ring faces the ring's centre with its top along
// the ring, towards the next cube.
void DrawSpinningRing(kiva::Model* cube, const kiva::Vector3* ring, int count, bool glow) {
  const kiva::Vector3 centre{0.0f, 0.0f, 0.0f};
  for (int i = 0; i < count; ++i) {
    const kiva::Vector3& p = ring[i];
    // The modulo wraps the last cube back to the first, so cube 35 of a 36-cube ring points
    // towards cube 0.
    const kiva::Vector3& next = ring[(i + 1) % count];
    StageModelDraw how;
    how.At(p.x, p.y, p.z);
    how.LookAt(centre, kiva::Vector3{next.x - p.x, next.y - p.y, next.z - p.z});
    StageDrawModel(cube, how);
    if (glow) {
      // The glow pass draws the same cube again, additively and with depth testing off. Depth
      // testing and normal blending are restored at once, because the next cube and the later
      // models are drawn with them.
      kiva::SetRenderStateCached(platform::gfx::RS_ZENABLE, 0);
      kiva::SetBlendMode(kiva::BlendAdd);
      StageDrawModel(cube, how);
      kiva::SetRenderStateCached(platform::gfx::RS_ZENABLE, 1);
      kiva::SetBlendMode(kiva::BlendNormal);
    }
  }
}

}  // namespace

void BackgroundHLInit() {
  StageLogInitStart();
  ResetCounters();
  BackgroundHLState& s = BackgroundHL;
  s.texWall = StageLoadTexture("HL_wall");
  s.texCube = StageLoadTexture("HL_cube");
  StagePrep wall;
  wall.lighting = kStageLightMaterial;
  wall.shader = true;
  s.wall = StageSphere(600.0f, 600.0f, 600.0f, 20, 100, s.texWall, wall);
  s.cube = StageCube(16.0f, 16.0f, 16.0f, s.texCube);
  StageResetLight(s, 0.5f, 1.0f, 0.85f, 1.0f);
  s.camera = kiva::CreateCamera();
  StageLogInitOver();
}

void BackgroundHLReload() { ResetCounters(); }

void BackgroundHLExit() {
  StageLogExitStart();
  BackgroundHLState& s = BackgroundHL;
  StageRelease(s.texWall);
  StageRelease(s.texCube);
  StageRelease(s.wall);
  StageRelease(s.cube);
  StageRelease(s.camera);
  StageLogExitOver();
}

void BackgroundHLUpdate() {
  BackgroundHLState& s = BackgroundHL;
  const int32_t f = s.frameCount;
  // 1, 2: phases and the pulse of the light.
  StageAdvancePhase(s.cameraPhase, 0.0025f, kPi);
  StageAdvancePhase(s.wallPhase, 0.001f, kPi);
  // Written before any drawing, so the wall tint and the light's ambient level use the same value;
  // with the sine between -1 and 1 it runs from 0.6 to 1.0.
  s.pulse = StageCycleSin(f, 200) * 0.2f + 0.8f;
  s.ambientLevel = s.pulse;
  // 3, 4: ring 1 turns one way, tipping further in the last 50 of every 300 frames.
  const float a = StageCycleAngle(f, 1000);
  for (int i = 0; i < kHLRing1Count; ++i) {
    // 36 points 10 degrees apart. The tilt used here is last frame's, because the tilt changes
    // only after the ring is built.
    HLRing1[i] = RingPoint(kTwoPi * static_cast<float>(i) / 36.0f + a, 250.0f, s.ring1Tilt);
  }
  // f % 300 in 250..299 covers 50 frames of each 300.
  if (f % 300 >= 250) StageAdvancePhase(s.ring1Tilt, 0.01f, kPi);
  // 5, 6: ring 2 turns the other way, tipping back in the first 50.
  const float b = StageCycleAngle(f, 1300);
  for (int i = 0; i < kHLRing2Count; ++i) {
    HLRing2[i] = RingPoint(kTwoPi * static_cast<float>(i) / 36.0f - b, 280.0f, s.ring2Tilt);
  }
  if (f % 300 < 50) {
    s.ring2Tilt -= 0.01f;
    // Wrapping by a full turn keeps the tilt inside -pi..pi.
    if (s.ring2Tilt < -kPi) s.ring2Tilt += kTwoPi;
  }
  // 7: ring 3 stands still below.
  for (int i = 0; i < kHLRing3Count; ++i) {
    const float c = kTwoPi * static_cast<float>(i) / 24.0f;
    // 24 cubes 15 degrees apart on a flat circle of radius 120, 200 below the centre; the result
    // is the same every frame.
    HLRing3[i] = kiva::Vector3{GameCos(c) * 120.0f, -200.0f, GameSin(c) * 120.0f};
  }
  // Counted last, so every value in this update comes from the frame number read at the start.
  ++s.frameCount;
}

float BackgroundHLFieldOfView() { return StageFieldOfView(10.0f, 40.0f, 75.0f); }

void BackgroundHLSetCamera() {
  StageView view;
  view.fov = BackgroundHLFieldOfView();
  view.farZ = 2000.0f;
  view.eye = {0.0f, GameSin(BackgroundHL.cameraPhase) * 180.0f, -120.0f};
  view.target = {0.0f, 0.0f, 0.0f};
  StageSetCamera(BackgroundHL.camera, view);
}

void BackgroundHLSetRenderState() { StageSetDrawState(true, true, true); }

void BackgroundHLSetLight() { StageApplyLight(BackgroundHL, 1.0f); }

void BackgroundHLDraw(int layer) {
  if (layer != 1) return;
  const BackgroundHLState& s = BackgroundHL;
  BackgroundHLSetCamera();
  BackgroundHLSetRenderState();
  BackgroundHLSetLight();

  StageModelDraw wall;
  wall.Diffuse(1.0f, s.pulse, s.pulse, s.pulse);
  wall.Turn('y', kiva::RadToAngle(s.wallPhase));
  StageDrawModel(s.wall, wall);

  StageSetDepth(true, true);
  StageSetCullCCW(true);
  DrawSpinningRing(s.cube, HLRing1, kHLRing1Count, true);
  DrawSpinningRing(s.cube, HLRing2, kHLRing2Count, false);
  const kiva::Vector3 below{0.0f, -200.0f, 0.0f};
  const kiva::Vector3 up{0.0f, 1.0f, 0.0f};
  for (const kiva::Vector3& p : HLRing3) {
    StageModelDraw how;
    how.At(p.x, p.y, p.z);
    // Ring 3 cubes face the point below the centre with their top up, instead of turning along the
    // ring.
    how.LookAt(below, up);
    StageDrawModel(s.cube, how);
  }

  BackgroundSetRenderState();
}
