/*
 * Runs the burning-city stage. Init loads three city models and one shared billboard per smoke and
 * flame animation frame. Update spawns puffs and flames at the fixed fire points and ages the live
 * ones, and Draw renders them on layer 1 over the city. BackgroundCY and the three global vectors
 * carry all state between these calls. Reload only resets the counters and particle lists, so Init
 * must have run before Update or Draw, and Exit releases what Init created.
 */
#include "game/battle/stagecy.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "game/shell/gamemath.h"

BackgroundCYState BackgroundCY;
std::vector<CYFirePoint> CYFirePointList;
std::vector<CYSmoke> CYSmokeList;
std::vector<CYFlame> CYFlameList;

namespace {

// Each entry is an x, z pair on the ground plane; ResetCounters copies all 22 into
// CYFirePointList, so every spawn in Update uses them in this order.
constexpr CYFirePoint kFirePoints[kCYFirePointCount] = {
    {600, 1200},  {680, 600},   {-600, -650}, {-720, -100}, {-200, -1300}, {-250, -500},
    {850, 50},    {-1500, -500}, {-50, -600}, {-750, 300},  {-950, 500},   {1700, 200},
    {120, -900},  {1500, -150}, {750, -250},  {560, 700},   {700, -550},   {100, 800},
    {-800, 600},  {550, -230},  {-560, 1000}, {-60, 700},
};

// Puffs live 401 updates and come 22 at a time every 10 frames; flames live
// 120 and come every 9.
constexpr size_t kSmokeCapacity = 41 * kCYFirePointCount;
// Smoke alpha falls 0.0025 per update from 1.0, so a puff lasts about 400 updates; with a batch
// every 10 frames, at most 41 batches of 22 are alive. A flame dies at age 120, and 120 / 9 rounds
// up to 14 batches. Reserving these sizes keeps push_back from reallocating during play.
constexpr size_t kFlameCapacity = 14 * kCYFirePointCount;

// Shared by Init and Reload: empties both particle lists and restores the fire points, leaving
// loaded resources and the camera untouched.
void ResetCounters() {
  BackgroundCY.frameCount = 0;
  CYSmokeList.clear();
  CYFlameList.clear();
  CYFirePointList.assign(kFirePoints, kFirePoints + kCYFirePointCount);
}

// One 32 x 32 billboard per animation frame, with fog off and material lighting, shared by every
// particle that shows that frame.
kiva::Model* ParticleBillboard(kiva::Texture* texture) {
  StagePrep prep;
  prep.lighting = kStageLightMaterial;
  prep.fog = kStageFogOff;
  prep.bake = true;
  prep.shader = true;
  return StageBillboard(32.0f, 32.0f, texture, prep);
}

kiva::Model* CityModel(const char* path) {
  StagePrep prep;
  prep.fog = kStageFogDepth;
  prep.bake = true;
  return StageXModel(path, prep);
}

}  // namespace

void BackgroundCYInit() {
  StageLogInitStart();
  CYSmokeList.reserve(kSmokeCapacity);
  CYFlameList.reserve(kFlameCapacity);
  CYFirePointList.reserve(kCYFirePointCount);
  ResetCounters();
  BackgroundCYState& s = BackgroundCY;
  s.city = CityModel("mdl\\city.x");
  s.cityFire = CityModel("mdl\\city_f.x");
  s.tower = CityModel("mdl\\tower.x");
  // With i from 0, the formats give "CY_smoke_00" to "CY_smoke_03" and "CY_flame00" to
  // "CY_flame05".
  char name[32];
  for (int i = 0; i < kCYSmokeFrames; ++i) {
    std::snprintf(name, sizeof name, "CY_smoke_0%d", i);
    s.texSmoke[i] = StageLoadTexture(name);
    s.smoke[i] = ParticleBillboard(s.texSmoke[i]);
  }
  for (int i = 0; i < kCYFlameFrames; ++i) {
    std::snprintf(name, sizeof name, "CY_flame0%d", i);
    s.texFlame[i] = StageLoadTexture(name);
    s.flame[i] = ParticleBillboard(s.texFlame[i]);
  }
  StageResetLight(s, 0.75f, 0.25f, 0.25f, 0.5f);
  s.camera = kiva::CreateCamera();
  StageLogInitOver();
}

void BackgroundCYReload() { ResetCounters(); }

void BackgroundCYExit() {
  StageLogExitStart();
  BackgroundCYState& s = BackgroundCY;
  StageRelease(s.city);
  StageRelease(s.cityFire);
  StageRelease(s.tower);
  for (int i = 0; i < kCYSmokeFrames; ++i) {
    StageRelease(s.texSmoke[i]);
    StageRelease(s.smoke[i]);
  }
  for (int i = 0; i < kCYFlameFrames; ++i) {
    StageRelease(s.texFlame[i]);
    StageRelease(s.flame[i]);
  }
  StageRelease(s.camera);
  CYSmokeList.clear();
  // shrink_to_fit hands back the reserved memory; Init reserves it again on the next load.
  CYSmokeList.shrink_to_fit();
  CYFlameList.clear();
  CYFlameList.shrink_to_fit();
  CYFirePointList.clear();
  CYFirePointList.shrink_to_fit();
  StageLogExitOver();
}

// Compacts the list in place: each puff is copied, advanced, and written back to slot kept only
// while its alpha stays above 0. Order is preserved and resize drops the tail. Red hits 0 after
// 200 updates, so a puff is black for its second half. Drift is a random step of up to size in x
// and z, so older, larger puffs wander further.
void BackgroundCYUpdateSmoke() {
  size_t kept = 0;
  for (size_t i = 0; i < CYSmokeList.size(); ++i) {
    CYSmoke p = CYSmokeList[i];
    // 4000 is a multiple of 40 (10 updates times 4 frames), so the wrap causes no jump in the
    // billboard cycle.
    p.frame = (p.frame + 1) % 4000;
    p.y += 1.0f;
    const float driftX = kiva::RandFloat(-1.0f, 1.0f);
    p.x += driftX * p.size;
    const float driftZ = kiva::RandFloat(-1.0f, 1.0f);
    p.z += driftZ * p.size;
    p.size += 0.01f;
    p.red -= 0.005f;
    if (p.red < 0.0f) p.red = 0.0f;
    p.alpha -= 0.0025f;
    if (p.alpha <= 0.0f) continue;
    CYSmokeList[kept++] = p;
  }
  CYSmokeList.resize(kept);
}

// Alpha comes from age alone. For example, age 60 gives 0.5 and age 120 gives 0, which removes the
// flame. The same kept/resize compaction as the smoke is used here.
void BackgroundCYUpdateFlames() {
  size_t kept = 0;
  for (size_t i = 0; i < CYFlameList.size(); ++i) {
    CYFlame f = CYFlameList[i];
    f.age += 1;
    f.scale += 0.01f;
    f.alpha = 1.0f - static_cast<float>(f.age) / 120.0f;
    if (f.alpha <= 0.0f) continue;
    CYFlameList[kept++] = f;
  }
  CYFlameList.resize(kept);
}

// Spawning happens before ageing, so a new particle is aged once on its first update. At
// frameCount 0 both spawns fire, and they fire together again every 90 frames.
void BackgroundCYUpdate() {
  BackgroundCYState& s = BackgroundCY;
  // 1. Smoke at every fire point every 10 frames.
  if (s.frameCount % 10 == 0) {
    for (const CYFirePoint& fp : CYFirePointList) {
      CYSmoke p{};
      p.x = fp.x;
      p.y = 0.0f;
      p.z = fp.z;
      p.alpha = 1.0f;
      p.red = 1.0f;
      p.size = 0.5f;
      // A random starting frame keeps puffs from one batch out of step in their animation.
      p.frame = kiva::RandInt(0, 40);
      CYSmokeList.push_back(p);
    }
  }
  // 2. Flames at every fire point every 9 frames, scattered a little.
  if (s.frameCount % 9 == 0) {
    for (const CYFirePoint& fp : CYFirePointList) {
      CYFlame f{};
      const float dx = kiva::RandFloat(-25.0f, 25.0f);
      const float dz = kiva::RandFloat(-25.0f, 25.0f);
      f.x = fp.x + dx;
      f.y = 0.0f;
      f.z = fp.z + dz;
      f.alpha = 1.0f;
      const float grow = kiva::RandFloat(0.0f, 1.0f);
      f.scale = 1.0f + grow;
      f.age = 0;
      CYFlameList.push_back(f);
    }
  }
  // 3, 4, 5.
  BackgroundCYUpdateSmoke();
  BackgroundCYUpdateFlames();
  ++s.frameCount;
}

float BackgroundCYFieldOfView() { return StageFieldOfView(10.0f, 50.0f, 70.0f); }

// Age 0..19 shows billboard 0 and each further 20 updates moves one on. Ages 100..119 stay on the
// last billboard, 5.
int BackgroundCYFlameFrame(int32_t age) { return std::min(age / 20, kCYFlameFrames - 1); }

// Ten updates per billboard, cycling through 4. For example, frame 37 gives 3 and frame 43 gives
// 0.
int BackgroundCYSmokeFrame(int32_t frame) { return (frame / 10) % kCYSmokeFrames; }

void BackgroundCYSetCamera() {
  const int32_t f = BackgroundCY.frameCount;
  const float a = StageCycleAngle(f, 8000);
  StageView view;
  view.fov = BackgroundCYFieldOfView();
  view.farZ = 4000.0f;
  // The eye circles the origin at radius 1000 and height 1000, looking down at the tower height
  // 250.
  view.eye = {GameCos(a) * 1000.0f, 1000.0f, GameSin(a) * 1000.0f};
  view.target = {0.0f, 250.0f, 0.0f};
  view.pitch = kiva::RadToAngle(StageCycleSin(f, 3300) * 0.15f);
  // The extra roll and yaw sway is added only in a battle.
  if (StageInBattle()) {
    view.roll = kiva::RadToAngle(StageCycleSin(f, 2700) * 0.1f);
    view.yaw = kiva::RadToAngle(StageCycleSin(f, 1300) * 0.15f);
  }
  StageSetCamera(BackgroundCY.camera, view);
}

void BackgroundCYSetRenderState() {
  StageSetDrawState(true, true, true);
  kiva::SetFog(1000.0f, 2500.0f, 0xFF000000u);
}

// Flag 1 passes +1 to StageApplyLight; any other value passes -1.
void BackgroundCYSetLight(int fromBelow) { StageApplyLight(BackgroundCY, fromBelow == 1 ? 1.0f : -1.0f); }

// The order matters. The city writes depth first. The glow and flames are then added with depth
// off, and the smoke is drawn with z testing back on. The tower comes last with full depth and the
// below light. BackgroundSetRenderState at the end hands shared state back.
void BackgroundCYDraw(int layer) {
  if (layer != 1) return;
  const BackgroundCYState& s = BackgroundCY;
  BackgroundCYSetCamera();
  BackgroundCYSetRenderState();
  BackgroundCYSetLight(0);
  kiva::ClearTarget(0xFF000000u);

  // 2. The city.
  StageSetDepth(true, true);
  StageSetCullCCW(true);
  StageModelDraw city;
  city.Diffuse(1.0f, 1.0f, 1.0f, 1.0f);
  StageDrawModel(s.city, city);

  // 3. The fire glow over it, pulsing.
  const float glow = 0.85f + 0.15f * StageCycleSin(s.frameCount, 50);
  StageSetDepth(false, false);
  kiva::SetBlendMode(kiva::BlendAdd);
  StageModelDraw fire;
  // Diffuse takes alpha first: the glow scales only the alpha of a red 1, green 0.25, blue 0
  // additive layer.
  fire.Diffuse(glow * 0.25f, 1.0f, 0.25f, 0.0f);
  StageDrawModel(s.cityFire, fire);

  // 4. The flames, older ones on later billboards.
  StageSetCullCCW(false);
  for (const CYFlame& f : CYFlameList) {
    StageModelDraw how;
    // Flames are added at half their alpha.
    how.Diffuse(f.alpha / 2.0f, 1.0f, 1.0f, 1.0f);
    how.Scale(f.scale);
    how.At(f.x, f.y, f.z);
    StageDrawModel(s.flame[BackgroundCYFlameFrame(f.age)], how);
  }

  // 5. The smoke, fire-red at first and darkening to black.
  kiva::SetBlendMode(kiva::BlendNormal);
  // Z testing is re-enabled so the city hides smoke behind it, while depth writes stay as
  // StageSetDepth left them.
  kiva::SetRenderStateCached(platform::gfx::RS_ZENABLE, 1);
  for (const CYSmoke& p : CYSmokeList) {
    StageModelDraw how;
    how.Diffuse(p.alpha, p.red, 0.0f, 0.0f);
    how.Scale(p.size);
    how.At(p.x, p.y, p.z);
    StageDrawModel(s.smoke[BackgroundCYSmokeFrame(p.frame)], how);
  }

  // 6. The tower, lit from below.
  StageSetDepth(true, true);
  StageSetCullCCW(true);
  BackgroundCYSetLight(1);
  StageDrawModel(s.tower, StageModelDraw{});

  BackgroundSetRenderState();
}
