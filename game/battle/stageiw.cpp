/*
 * Animates and draws a view looking up past rocks that rise around the eye, from one global state
 * plus a vector of rocks. Spawning appends a rock 100 below the eye. Moving lifts every rock by
 * 2.5 and removes those more than 1000 above the eye. Update spawns on every fifth frame, then
 * moves. Init and reload both run this pair 1000 times ahead, so the field is already full when
 * the stage opens. Draw works for layer 1 only: it draws the sky around the eye, then two additive
 * wind shells under fog, then one cube per rock, scaled by its shape and faded near the top.
 */
#include "game/battle/stageiw.h"

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "game/shell/gamemath.h"

BackgroundIWState BackgroundIW;
std::vector<IWRock> IWRockList;

namespace {

// A rock lives 440 moves, since it must rise more than 1100 at 2.5 per move. 1000 steps is well
// past the point where spawns and retirements balance at about 88 rocks.
constexpr int kPreSimulationSteps = 1000;

// Empties the rocks, resets the counters and runs the stage ahead so that it
// opens with its rock field full.
void ResetAndFill() {
  BackgroundIWState& s = BackgroundIW;
  IWRockList.clear();
  s.frameCount = 0;
  s.spawnCount = 0;
  s.windScrollV = 0.0f;
  s.windScrollU = 0.0f;
  s.eye = {0.0f, 0.0f, 0.0f};
  s.viewOffset = {0.0f, 10.0f, 0.0f};
  for (int k = 0; k < kPreSimulationSteps; ++k) {
    // Same rhythm as the update: one spawn every fifth step, then a move.
    if (k % 5 == 0) BackgroundIWSpawnRock();
    BackgroundIWMoveRocks();
  }
}

// The shell is centred on the eye; spread scales x and z while y stays at 1.5, so both shells have
// the same height.
void DrawWind(kiva::Model* wind, float alpha, float spread) {
  StageModelDraw how;
  how.Diffuse(alpha, 1.0f, 1.0f, 1.0f);
  how.scaleX = spread;
  how.scaleY = 1.5f;
  how.scaleZ = spread;
  const kiva::Vector3& e = BackgroundIW.eye;
  how.At(e.x, e.y, e.z);
  StageDrawModel(wind, how);
}

}  // namespace

void BackgroundIWInit() {
  StageLogInitStart();
  // About 88 rocks live at once, so 128 leaves room to spare without regrowth.
  IWRockList.reserve(128);
  BackgroundIWState& s = BackgroundIW;
  s.texSky = StageLoadTexture("IW_sky");
  s.texWind = StageLoadTexture("IW_wind");
  s.texRock = StageLoadTexture("IW_rock");
  StagePrep sky;
  sky.fog = kStageFogOff;
  sky.lighting = kStageLightMaterial;
  sky.bake = true;
  s.sky = StageSphere(2000.0f, 2000.0f, 2000.0f, 100, 100, s.texSky, sky);
  StagePrep wind;
  wind.fog = kStageFogDepth;
  wind.lighting = kStageLightMaterial;
  wind.bake = true;
  wind.shader = true;
  s.wind = StageSphere(500.0f, 2000.0f, 500.0f, 50, 50, s.texWind, wind);
  s.rock = StageCube(100.0f, 100.0f, 100.0f, s.texRock);
  StageResetLight(s, 0.75f, 0.25f, 0.25f, 0.5f);
  s.camera = kiva::CreateCamera();
  ResetAndFill();
  StageLogInitOver();
}

void BackgroundIWReload() { ResetAndFill(); }

void BackgroundIWExit() {
  StageLogExitStart();
  BackgroundIWState& s = BackgroundIW;
  StageRelease(s.texSky);
  StageRelease(s.texWind);
  StageRelease(s.texRock);
  StageRelease(s.sky);
  StageRelease(s.wind);
  StageRelease(s.rock);
  StageRelease(s.camera);
  IWRockList.clear();
  IWRockList.shrink_to_fit();
  StageLogExitOver();
}

void BackgroundIWSpawnRock() {
  BackgroundIWState& s = BackgroundIW;
  IWRock r{};
  r.x = kiva::RandFloat(-1000.0f, 1000.0f);
  r.z = kiva::RandFloat(-1000.0f, 1000.0f);
  // Keep the rocks out of the middle of the view.
  if (r.x + r.z < 200.0f) {
    if (GameAbs(r.z) > GameAbs(r.x)) {
      r.x = 300.0f;
    } else {
      r.z = 300.0f;
    }
  }
  r.y = s.eye.y - 100.0f;
  r.angleX = kiva::RandFloat(-kPi, kPi);
  r.angleY = kiva::RandFloat(-kPi, kPi);
  r.angleZ = kiva::RandFloat(-kPi, kPi);
  // Shapes cycle 0, 1, 2 in spawn order and index kShapes in the draw.
  r.shape = s.spawnCount % 3;
  IWRockList.push_back(r);
  ++s.spawnCount;
}

void BackgroundIWMoveRocks() {
  const float top = BackgroundIW.eye.y + 1000.0f;
  size_t kept = 0;
  // Compacts in place: survivors move forward in their order and the resize drops the tail, so no
  // rock is skipped or kept twice.
  for (size_t i = 0; i < IWRockList.size(); ++i) {
    IWRock r = IWRockList[i];
    r.y += 2.5f;
    // The rock is retired once it passes top, which at 2.5 per move happens on its 441st move
    // after the spawn.
    if (top < r.y) continue;
    IWRockList[kept++] = r;
  }
  IWRockList.resize(kept);
}

void BackgroundIWUpdate() {
  BackgroundIWState& s = BackgroundIW;
  StageAdvanceScroll(s.windScrollV, 0.0025f);
  StageAdvanceScroll(s.windScrollU, 0.0015f);
  if (s.frameCount % 5 == 0) BackgroundIWSpawnRock();
  BackgroundIWMoveRocks();
  ++s.frameCount;
}

float BackgroundIWFieldOfView() { return StageFieldOfView(20.0f, 100.0f, 120.0f); }

float BackgroundIWRockFade(const IWRock& rock) {
  const float eyeY = BackgroundIW.eye.y;
  // Linear fade over the last 400 of the rise: 1 at eye+600, 0.5 at eye+800, 0 at eye+1000.
  if (eyeY + 600.0f < rock.y) return (eyeY + 1000.0f - rock.y) / 400.0f;
  return 1.0f;
}

void BackgroundIWSetCamera(float farZ) {
  const BackgroundIWState& s = BackgroundIW;
  StageView view;
  view.fov = BackgroundIWFieldOfView();
  view.farZ = farZ;
  view.eye = s.eye;
  // The target is the eye plus viewOffset; with (0,10,0) the camera looks straight up.
  view.target = {s.eye.x + s.viewOffset.x, s.eye.y + s.viewOffset.y, s.eye.z + s.viewOffset.z};
  StageSetCamera(s.camera, view);
}

void BackgroundIWSetRenderState() { StageSetDrawState(false, false, true); }

void BackgroundIWSetLight() { StageApplyLight(BackgroundIW); }

void BackgroundIWDraw(int layer) {
  if (layer != 1) return;
  const BackgroundIWState& s = BackgroundIW;
  BackgroundIWSetCamera(4000.0f);
  BackgroundIWSetRenderState();
  BackgroundIWSetLight();
  StageSetCullCCW(false);

  StageModelDraw sky;
  sky.Diffuse(1.0f, 1.0f, 1.0f, 1.0f);
  sky.At(s.eye.x, s.eye.y, s.eye.z);
  StageDrawModel(s.sky, sky);

  // The funnel: a wide faint shell and a narrow brighter one.
  kiva::SetBlendMode(kiva::BlendAdd);
  StageSetFogEnable(true);
  // The wind shells get fog from 1000 to 3000; the rocks below get a nearer range of 100 to 1000.
  kiva::SetFog(1000.0f, 3000.0f, 0xFF000000u);
  if (s.wind != nullptr) {
    // Scrolling is set on the one model before both draws, so both shells scroll alike.
    s.wind->SetScrollV(s.windScrollV, -1);
    s.wind->SetScrollU(s.windScrollU, -1);
  }
  // The wide, faint shell comes first, then the narrow, brighter one, both additive.
  DrawWind(s.wind, 0.25f, 5.0f);
  DrawWind(s.wind, 0.5f, 2.0f);

  // The rocks, darkening into the fog and fading out high above.
  kiva::SetBlendMode(kiva::BlendNormal);
  StageSetDepth(true, true);
  kiva::SetFog(100.0f, 1000.0f, 0xFF000000u);
  static constexpr float kShapes[3][3] = {{1.0f, 0.08f, 0.08f}, {0.6f, 0.3f, 0.05f}, {0.25f, 0.25f, 0.25f}};
  for (const IWRock& r : IWRockList) {
    StageModelDraw how;
    how.Diffuse(BackgroundIWRockFade(r), 1.0f, 1.0f, 1.0f);
    const float* k = kShapes[r.shape];
    how.scaleX = k[0];
    how.scaleY = k[1];
    how.scaleZ = k[2];
    // x and z are offsets from the eye, but y is already in world units.
    how.At(s.eye.x + r.x, r.y, s.eye.z + r.z);
    how.Turn('x', kiva::RadToAngle(r.angleX));
    how.Turn('y', kiva::RadToAngle(r.angleY));
    how.Turn('z', kiva::RadToAngle(r.angleZ));
    StageDrawModel(s.rock, how);
  }

  BackgroundSetRenderState();
}
