/*
 * Runs the desert stage. Init builds sand and rock height-field terrains from packed height maps,
 * a sky sphere, and two long spheres for the wind and the tornado. Update advances the orbit
 * angle, sway phase, texture scrolls and tornado alpha, and stores the camera eye. Draw, on layer
 * 1 only, renders the terrain opaque, then adds sky and wind around a swaying eye, then blends the
 * tornado. BackgroundDR holds everything, and Reload resets only the counters.
 */
#include "game/battle/stagedr.h"

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "game/shell/gamemath.h"

BackgroundDRState BackgroundDR;

namespace {

// Sound id passed to StagePlayBattleSound when the tornado starts.
constexpr int kSoundTornado = 55;  // "tornade.wav"
constexpr int32_t kTornadoCycle = 2000;

// eye, orbitRadius and orbitHeight are not reset here because Update rewrites them every frame.
void ResetCounters() {
  BackgroundDRState& s = BackgroundDR;
  s.frameCount = 0;
  s.orbitAngle = 0.0f;
  s.swayPhase = 0.0f;
  s.windScroll = 0.0f;
  s.tornadoScroll = 0.0f;
  s.tornadoAlpha = 0.0f;
}

// Every tile covers 2000 x 2000. The diffuse is set to white after preparation, and only when
// creation returned a model.
kiva::Model* HeightField(kiva::Surface* map, int cells, float heightScale, int uvRepeat, kiva::Texture* texture) {
  kiva::Model* m = kiva::CreateHeightFieldModel(map, cells, 2000.0f, 2000.0f, heightScale, uvRepeat, nullptr);
  StagePrep prep;
  prep.fog = kStageFogDepth;
  prep.bake = true;
  StagePrepareModel(m, texture, prep);
  if (m != nullptr) m->SetDiffuse(1.0f, 1.0f, 1.0f, 1.0f, -1);
  return m;
}

// The wind and the tornado lie along the view: turned against the orbit
// about y, then a quarter turn about their own x.
void DrawTube(kiva::Model* tube, const kiva::Vector3& at, float alpha) {
  StageModelDraw how;
  how.Diffuse(alpha, 1.0f, 1.0f, 1.0f);
  how.At(at.x, at.y, at.z);
  how.Turn('y', kiva::RadToAngle(-BackgroundDR.orbitAngle));
  how.Turn('x', kiva::DegToAngle(90));
  StageDrawModel(tube, how);
}

}  // namespace

void BackgroundDRInit() {
  StageLogInitStart();
  ResetCounters();
  BackgroundDRState& s = BackgroundDR;
  s.heightSand = kiva::CreateSurfaceFromPack(kBackgroundPack, "DR_hightsand", kiva::FORMAT_WIDEUSE, nullptr);
  s.heightRock = kiva::CreateSurfaceFromPack(kBackgroundPack, "DR_hightrock", kiva::FORMAT_WIDEUSE, nullptr);
  s.texSand = StageLoadTexture("DR_sand");
  s.texRock = StageLoadTexture("DR_rock");
  s.texSky = StageLoadTexture("DR_sky");
  s.texWind = StageLoadTexture("DR_wind");
  s.texTornado = StageLoadTexture("DR_tornade");
  s.sand = HeightField(s.heightSand, 16, 250.0f, 10, s.texSand);
  s.rock = HeightField(s.heightRock, 8, 350.0f, 20, s.texRock);
  StagePrep sky;
  sky.fog = kStageFogOff;
  sky.lighting = kStageLightMaterial;
  sky.shader = true;
  sky.bake = true;
  s.sky = StageSphere(1500.0f, 1200.0f, 1500.0f, 100, 100, s.texSky, sky);
  StagePrep tube;
  tube.fog = kStageFogOff;
  // Both tubes are 300 wide and 2000 long, with no fog and no baking, unlike the sky.
  s.wind = StageSphere(300.0f, 2000.0f, 300.0f, 50, 50, s.texWind, tube);
  s.tornado = StageSphere(300.0f, 2000.0f, 300.0f, 50, 50, s.texTornado, tube);
  StageResetLight(s);
  s.camera = kiva::CreateCamera();
  StageLogInitOver();
}

void BackgroundDRReload() { ResetCounters(); }

void BackgroundDRExit() {
  StageLogExitStart();
  BackgroundDRState& s = BackgroundDR;
  StageRelease(s.heightSand);
  StageRelease(s.heightRock);
  StageRelease(s.texSand);
  StageRelease(s.texRock);
  StageRelease(s.texSky);
  StageRelease(s.texWind);
  StageRelease(s.texTornado);
  StageRelease(s.sand);
  StageRelease(s.rock);
  StageRelease(s.sky);
  StageRelease(s.wind);
  StageRelease(s.tornado);
  StageRelease(s.camera);
  StageLogExitOver();
}

kiva::Vector3 BackgroundDROrbitPoint(float angle, float radius, float height) {
  return kiva::Vector3{GameCos(angle) * radius, height, GameSin(angle) * radius};
}

// The sway factor runs from -1 to 1. This gives a radius of 1300..1900 and a height of 300..500,
// for example 1900 and 500 at phase 0.
kiva::Vector3 BackgroundDRSwayingEye() {
  const BackgroundDRState& s = BackgroundDR;
  const float sway = GameCos(s.swayPhase);
  return BackgroundDROrbitPoint(s.orbitAngle, sway * 300.0f + 1600.0f, sway * 100.0f + 400.0f);
}

void BackgroundDRUpdate() {
  BackgroundDRState& s = BackgroundDR;
  StageAdvancePhase(s.orbitAngle, 0.002f, kPi);
  StageAdvancePhase(s.swayPhase, 0.00125f, kPi);
  // These are rewritten every frame, and the tornado is drawn at the same 1200 / 1000 orbit point.
  // The tornado is therefore always centred on the camera eye.
  s.orbitHeight = 1000.0f;
  s.orbitRadius = 1200.0f;
  s.eye = BackgroundDROrbitPoint(s.orbitAngle, s.orbitRadius, s.orbitHeight);
  StageAdvanceScroll(s.windScroll, 0.00075f);
  StageAdvanceScroll(s.tornadoScroll, 0.001f);
  // The tornado swells over the last 400 frames of each cycle and fades
  // over the first 400 of the next.
  const int32_t cycle = s.frameCount % kTornadoCycle;
  // Frames 1601..1999 are 399 steps of 0.0025, so alpha peaks near 0.9975 before the next cycle
  // starts fading it. The sound plays once per cycle, at 1610.
  if (cycle > 1600) {
    s.tornadoAlpha += 0.0025f;
    if (s.tornadoAlpha > 1.0f) s.tornadoAlpha = 1.0f;
    if (cycle == 1610) StagePlayBattleSound(kSoundTornado);
  } else {
    s.tornadoAlpha -= 0.0025f;
    if (s.tornadoAlpha < 0.0f) s.tornadoAlpha = 0.0f;
  }
  ++s.frameCount;
}

void BackgroundDRSetCamera() {
  StageView view;
  view.fov = 40.0f;
  view.farZ = 3000.0f;
  view.eye = BackgroundDR.eye;
  view.target = {0.0f, 0.0f, 0.0f};
  StageSetCamera(BackgroundDR.camera, view);
}

void BackgroundDRSetRenderState() {
  StageSetDrawState(true, true, true);
  kiva::SetFog(50.0f, 1500.0f, 0x646450u);
}

void BackgroundDRSetLight() { StageApplyLight(BackgroundDR); }

void BackgroundDRDraw(int layer) {
  if (layer != 1) return;
  const BackgroundDRState& s = BackgroundDR;
  BackgroundDRSetCamera();
  BackgroundDRSetRenderState();
  BackgroundDRSetLight();
  // Cleared to the fog colour, so distant, fully fogged terrain merges with the background.
  kiva::ClearTarget(0xFF646450u);

  kiva::SetBlendMode(kiva::BlendNormal);
  StageSetCullCCW(true);
  StageDrawModel(s.sand, StageModelDraw{});
  StageDrawModel(s.rock, StageModelDraw{});

  // From here depth, fog and culling are off and blending is additive. The sky and wind therefore
  // light up whatever terrain lies behind them.
  StageSetCullCCW(false);
  StageSetDepth(false, false);
  StageSetFogEnable(false);
  kiva::SetBlendMode(kiva::BlendAdd);

  // The sky and the wind sway around the camera; the camera and the
  // tornado keep to the orbit the update left.
  const kiva::Vector3 sway = BackgroundDRSwayingEye();
  StageModelDraw sky;
  sky.Diffuse(0.85f + 0.15f * GameSin(s.orbitAngle), 1.0f, 1.0f, 1.0f);
  sky.At(sway.x, sway.y, sway.z);
  StageDrawModel(s.sky, sky);
  // SetScrollV is a member call, so it is guarded against a failed load. The tornado below is
  // guarded the same way.
  if (s.wind != nullptr) s.wind->SetScrollV(s.windScroll, -1);
  DrawTube(s.wind, sway, 1.0f);

  kiva::SetBlendMode(kiva::BlendNormal);
  // Between two tornadoes it is fully transparent: a screen-filling draw
  // that would change no pixel is left out.
  if (s.tornadoAlpha > 0.0f) {
    if (s.tornado != nullptr) s.tornado->SetScrollV(-s.tornadoScroll, -1);
    // The tube is drawn at three quarters of tornadoAlpha, so it never covers the view fully.
    DrawTube(s.tornado, BackgroundDROrbitPoint(s.orbitAngle, 1200.0f, 1000.0f), s.tornadoAlpha * 0.75f);
  }

  BackgroundSetRenderState();
}
