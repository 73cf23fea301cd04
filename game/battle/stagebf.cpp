/*
 * Runs stage BF (id 6) from global state. Init loads five pack textures and builds three sphere
 * shells and two explosion billboards, reload only resets the counters, and exit releases
 * everything. Each update turns the phases, moves and fades the explosions, eases the light back
 * after a flash and may spawn an explosion; draw only reads what update leaves.
 */
#include "game/battle/stagebf.h"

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

BackgroundBFState BackgroundBF;
std::vector<BFExplosion> BFExplosionList;

namespace {

constexpr int kSoundBomb2 = 52;  // "bomb2.wav"

// Shared by init and reload, so a reload restarts the spawn cycle and empties the explosions while
// the textures, models and light are kept.
void ResetCounters() {
  BackgroundBF.frameCount = 0;
  BackgroundBF.cameraPhase = 0.0f;
  BackgroundBF.cloudPhase = 0.0f;
  BackgroundBF.cloud2Phase = 0.0f;
  BFExplosionList.clear();
}

kiva::Model* MakeSphere(float rx, float ry, float rz, kiva::Texture* texture) {
  return StageTexturedSphere(rx, ry, rz, 20, texture);
}

kiva::Model* MakeExplosionBillboard(kiva::Texture* texture) {
  StagePrep prep;
  prep.lighting = kStageLightMaterial;
  prep.shader = true;
  return StageBillboard(50.0f, 50.0f, texture, prep);
}

}  // namespace

void BackgroundBFInit() {
  StageLogInitStart();
  ResetCounters();
  BFExplosionList.reserve(16);
  BackgroundBFState& s = BackgroundBF;
  s.texSky = StageLoadTexture("BF_sky");
  s.texCloud = StageLoadTexture("BF_cloud");
  s.texCloud2 = StageLoadTexture("BF_cloud2");
  s.texExp0 = StageLoadTexture("BF_exp0");
  s.texExp1 = StageLoadTexture("BF_exp1");
  s.sky = MakeSphere(500.0f, 400.0f, 500.0f, s.texSky);
  s.cloud = MakeSphere(400.0f, 400.0f, 400.0f, s.texCloud);
  s.cloud2 = MakeSphere(495.0f, 400.0f, 495.0f, s.texCloud2);
  s.exp0 = MakeExplosionBillboard(s.texExp0);
  s.exp1 = MakeExplosionBillboard(s.texExp1);
  // StageResetLight sees only the StageLightState base, so it sets white light with ambient 1; the
  // update then lowers the ambient to its 0.6 floor over 80 frames.
  StageResetLight(s);
  s.camera = kiva::CreateCamera();
  StageLogInitOver();
}

void BackgroundBFReload() { ResetCounters(); }

void BackgroundBFExit() {
  StageLogExitStart();
  BackgroundBFState& s = BackgroundBF;
  StageRelease(s.texSky);
  StageRelease(s.texCloud);
  StageRelease(s.texCloud2);
  StageRelease(s.texExp0);
  StageRelease(s.texExp1);
  StageRelease(s.sky);
  StageRelease(s.cloud);
  StageRelease(s.cloud2);
  StageRelease(s.exp0);
  StageRelease(s.exp1);
  StageRelease(s.camera);
  BFExplosionList.clear();
  BFExplosionList.shrink_to_fit();
  StageLogExitOver();
}

void BackgroundBFLightFlash() {
  BackgroundBF.lightGreen = 0.8f;
  BackgroundBF.lightBlue = 0.6f;
  BackgroundBF.ambientLevel = 1.0f;
}

void BackgroundBFUpdate() {
  BackgroundBFState& s = BackgroundBF;
  // 1. Phases.
  StageAdvancePhase(s.cameraPhase, 0.0025f, kPi);
  StageAdvancePhase(s.cloudPhase, 0.0025f, kPi);
  StageAdvancePhase(s.cloud2Phase, 0.00175f, kPi);

  // 2. Explosions drift along their ring and fade.
  for (size_t i = 0; i < BFExplosionList.size();) {
    BFExplosion& e = BFExplosionList[i];
    e.alpha -= 0.025f;
    if (e.age >= 5) e.scale -= 0.01f;
    e.angle -= 0.00185f;
    e.x = GameCos(e.angle) * e.radius;
    e.z = GameSin(e.angle) * e.radius;
    e.y = e.height;
    if (e.alpha <= 0.0f) {
      BFExplosionList.erase(BFExplosionList.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++e.age;
    ++i;
  }

  // 3. The light recovers from a flash.
  if (s.lightGreen < 1.0f) {
    s.lightGreen += 0.002f;
    if (s.lightGreen > 1.0f) s.lightGreen = 1.0f;
  }
  if (s.lightBlue < 1.0f) {
    s.lightBlue += 0.005f;
    if (s.lightBlue > 1.0f) s.lightBlue = 1.0f;
  }
  if (s.ambientLevel > 0.6f) {
    s.ambientLevel -= 0.005f;
    if (s.ambientLevel < 0.6f) s.ambientLevel = 0.6f;
  }

  // 4. Spawning: likeliest at the start and end of each 300-frame cycle.
  if (s.frameCount > 100 && s.frameCount % 5 == 0) {
    const float chance = GameSin(static_cast<float>(s.frameCount % 300) / 300.0f * kPi) * 100.0f;
    const float r = kiva::RandFloat(0.0f, 120.0f);
    if (r >= chance) {
      BFExplosion e{};
      e.age = 0;
      e.alpha = 1.0f;
      e.scale = 1.0f;
      e.x = 0.0f;
      e.y = 0.0f;
      e.z = -1000.0f;
      e.height = kiva::RandFloat(-200.0f, 0.0f);
      const float turn = kiva::RandFloat(-1.0f, 1.0f);
      e.angle = kHalfPi + turn;
      e.radius = kiva::RandFloat(100.0f, 300.0f);
      BFExplosionList.push_back(e);
      // The sound and the flash need a spawn on a multiple of 100; at frame 300 that spawn is
      // certain, so that flash always comes.
      if (s.frameCount % 100 == 0) {
        StagePlayBattleSound(kSoundBomb2);
        BackgroundBFLightFlash();
      }
    }
  }

  // 5.
  ++s.frameCount;
}

float BackgroundBFFieldOfView() {
  return StageFieldOfView(10.0f, 30.0f, 70.0f);
}

void BackgroundBFSetCamera() {
  const BackgroundBFState& s = BackgroundBF;
  StageView view;
  view.fov = BackgroundBFFieldOfView();
  view.farZ = 2000.0f;
  view.eye = {0.0f, 0.0f, -200.0f};
  // The target bobs 20 units around y -50 with the camera phase and rises 0.01 a frame with
  // frameCount, which only a reload resets.
  view.target = {0.0f, GameSin(s.cameraPhase) * 20.0f - 50.0f + static_cast<float>(s.frameCount) * 0.01f, 0.0f};
  StageSetCamera(s.camera, view);
}

void BackgroundBFSetRenderState() { StageSetDrawState(false, false, true); }

void BackgroundBFSetLight() { StageApplyLight(BackgroundBF); }

void BackgroundBFDraw(int layer) {
  if (layer != 1) return;
  const BackgroundBFState& s = BackgroundBF;
  BackgroundBFSetCamera();
  BackgroundBFSetRenderState();
  BackgroundBFSetLight();

  // 1. The sky dome, turned a fixed half turn.
  kiva::SetBlendMode(kiva::BlendNormal);
  StageModelDraw sky;
  sky.Turn('y', kiva::DegToAngle(180));
  StageDrawModel(s.sky, sky);

  // 2. The outer cloud shell.
  StageModelDraw cloud2;
  cloud2.Turn('y', kiva::RadToAngle(s.cloud2Phase));
  StageDrawModel(s.cloud2, cloud2);

  // 3. Explosions: two shared billboards re-placed for each one.
  kiva::SetBlendMode(kiva::BlendAdd);
  for (const BFExplosion& e : BFExplosionList) {
    StageModelDraw flare;
    flare.Scale(e.scale);
    flare.At(e.x, e.y, e.z);
    // Green and blue are alpha - 0.5 against a full red, so the flare reddens as it fades: at
    // alpha 1 it draws with alpha 0.5 and colour (1, 0.5, 0.5).
    flare.Diffuse(e.alpha * 0.5f, 1.0f, e.alpha - 0.5f, e.alpha - 0.5f);
    StageDrawModel(s.exp0, flare);
    StageModelDraw core = flare;
    core.Diffuse(e.alpha * 0.4f, 1.0f, 1.0f, 1.0f);
    StageDrawModel(s.exp1, core);
  }

  // 4. The inner cloud shell.
  kiva::SetBlendMode(kiva::BlendNormal);
  StageModelDraw cloud;
  cloud.Turn('y', kiva::RadToAngle(s.cloudPhase));
  StageDrawModel(s.cloud, cloud);

  // 5.
  BackgroundSetRenderState();
}
