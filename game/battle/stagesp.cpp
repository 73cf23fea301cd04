/*
 * Draws a small planet in space with a camera circling and bobbing around it. Init builds a star
 * dome, one dust quad and three small planet spheres that reuse the stage-selection textures, and
 * fills SPDustList with 100 random dust records. Update only advances the orbit and bob phases.
 * Draw on layer 1 draws the dome, then the one quad once per dust record (each placed at its
 * record's position and turned to the origin), the under-layer, and finally the surface and
 * atmosphere additively. Reload redraws the dust and resets the phases; Exit releases every
 * resource and frees the list's storage.
 */
#include "game/battle/stagesp.h"

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "game/shell/gamemath.h"

BackgroundSPState BackgroundSP;
// Each record holds only angles; the position of its quad is worked out from them on every draw by
// BackgroundSPDustPosition.
std::vector<SPDust> SPDustList;

namespace {

constexpr int kDustCount = 100;
constexpr float kDustRadius = 460.0f;

// Each coordinate comes from its own angle, so the dust fills a box rather than lying on one
// shell. x and z reach ±460, and y, with angleB limited to ±0.75 rad, reaches only about ±313 (sin
// 0.75 ≈ 0.68).
void MakeDust() {
  SPDustList.clear();
  for (int i = 0; i < kDustCount; ++i) {
    SPDust d{};
    d.angleA = kiva::RandFloat(-kPi, kPi);
    d.angleB = kiva::RandFloat(-0.75f, 0.75f);
    d.angleC = kiva::RandFloat(-kPi, kPi);
    d.unused = kiva::RandFloat(0.5f, 1.0f);
    SPDustList.push_back(d);
  }
}

// MakeDust runs here, so every reload gives the dust a new random layout.
void ResetCounters() {
  BackgroundSP.orbitAngle = 0.0f;
  BackgroundSP.bobPhase = 0.0f;
  MakeDust();
}

// No At or LookAt is set, so only the alpha changes between the three planet layers.
void DrawAtOrigin(kiva::Model* model, float alpha) {
  StageModelDraw how;
  how.Diffuse(alpha, 1.0f, 1.0f, 1.0f);
  StageDrawModel(model, how);
}

}  // namespace

void BackgroundSPInit() {
  StageLogInitStart();
  // Reserving before ResetCounters fills the list means the 100 push_backs in MakeDust need no
  // further allocation.
  SPDustList.reserve(kDustCount);
  ResetCounters();
  BackgroundSPState& s = BackgroundSP;
  s.texSky = StageLoadTexture("SP_sky", 0);
  s.texDust = StageLoadTexture("SP_noise00", 0);
  s.texSurface = StageLoadTexture("SL_shpere");
  s.texUnder = StageLoadTexture("SL_shpereB");
  s.texAtmos = StageLoadTexture("SL_atmos");
  // The dome and the dust quad use this prep with no lighting and no fog. The planet spheres go
  // through StageTexturedSphere instead, at radius 20 against the stage-selection planet's 400.
  StagePrep flat;
  flat.lighting = kStageLightNone;
  flat.fog = kStageFogOff;
  flat.bake = true;
  flat.shader = true;
  s.sky = StageSphere(400.0f, 400.0f, 400.0f, 10, 10, s.texSky, flat);
  s.dust = StagePlaneXY(40.0f, 40.0f, 2, 2, 1.0f, s.texDust, flat);
  s.surface = StageTexturedSphere(20.0f, 20.0f, 20.0f, 40, s.texSurface);
  s.under = StageTexturedSphere(20.0f, 20.0f, 20.0f, 40, s.texUnder);
  s.atmos = StageTexturedSphere(20.0f, 20.0f, 20.0f, 40, s.texAtmos);
  StageResetLight(s);
  s.camera = kiva::CreateCamera();
  StageLogInitOver();
}

void BackgroundSPReload() { ResetCounters(); }

void BackgroundSPExit() {
  StageLogExitStart();
  BackgroundSPState& s = BackgroundSP;
  StageRelease(s.texSky);
  StageRelease(s.texDust);
  StageRelease(s.texSurface);
  StageRelease(s.texUnder);
  StageRelease(s.texAtmos);
  StageRelease(s.sky);
  StageRelease(s.dust);
  StageRelease(s.surface);
  StageRelease(s.under);
  StageRelease(s.atmos);
  StageRelease(s.camera);
  // shrink_to_fit after clear asks for the vector's storage to be freed as well; the next Init
  // reserves it again.
  SPDustList.clear();
  SPDustList.shrink_to_fit();
  StageLogExitOver();
}

void BackgroundSPUpdate() {
  // The bob phase moves four times as fast as the orbit, 0.01 against 0.0025 rad per update.
  StageAdvancePhase(BackgroundSP.orbitAngle, 0.0025f, kPi);
  StageAdvancePhase(BackgroundSP.bobPhase, 0.01f, kPi);
}

kiva::Vector3 BackgroundSPDustPosition(const SPDust& d) {
  return kiva::Vector3{GameCos(d.angleA) * kDustRadius, GameSin(d.angleB) * kDustRadius,
                       GameSin(d.angleC) * kDustRadius};
}

kiva::Vector3 BackgroundSPEye() {
  const BackgroundSPState& s = BackgroundSP;
  // The eye circles at radius 300 in the XZ plane while its height swings ±80. With both phases at
  // 0 the eye stands at (300, 0, 0).
  return kiva::Vector3{GameCos(s.orbitAngle) * 300.0f, GameSin(s.bobPhase) * 80.0f, GameSin(s.orbitAngle) * 300.0f};
}

void BackgroundSPSetCamera() {
  StageView view;
  view.fov = 60.0f;
  view.farZ = 2000.0f;
  view.eye = BackgroundSPEye();
  view.target = {0.0f, 0.0f, 0.0f};
  StageSetCamera(BackgroundSP.camera, view);
}

void BackgroundSPSetRenderState() { StageSetDrawState(true, true, true); }

void BackgroundSPSetLight() { StageApplyLight(BackgroundSP); }

void BackgroundSPDraw(int layer) {
  if (layer != 1) return;
  const BackgroundSPState& s = BackgroundSP;
  BackgroundSPSetCamera();
  BackgroundSPSetRenderState();
  BackgroundSPSetLight();
  kiva::SetBlendMode(kiva::BlendNormal);
  // Depth is switched off for the dome and the dust quads drawn next.
  StageSetDepth(false, false);

  StageDrawModel(s.sky, StageModelDraw{});

  // The dust shell, every quad facing the planet.
  const kiva::Vector3 centre{0.0f, 0.0f, 0.0f};
  // The same quad model is drawn once per record, with a new position and orientation each time.
  for (const SPDust& d : SPDustList) {
    const kiva::Vector3 p = BackgroundSPDustPosition(d);
    StageModelDraw dust;
    dust.Diffuse(0.5f, 1.0f, 1.0f, 1.0f);
    dust.At(p.x, p.y, p.z);
    dust.LookAt(centre);
    StageDrawModel(s.dust, dust);
  }

  // The under-layer is drawn with normal blending at alpha 0.5 before the switch to additive
  // blending.
  DrawAtOrigin(s.under, 0.5f);

  StageSetDrawState(false, false, false);
  kiva::SetBlendMode(kiva::BlendAdd);
  DrawAtOrigin(s.surface, 0.5f);
  DrawAtOrigin(s.atmos, 0.5f);

  BackgroundSetRenderState();
}
