#include "game/battle/stage.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "game/battle/stagebf.h"
#include "game/battle/stagesl.h"
#include "game/battle/stageft.h"
#include "game/battle/battlecamera.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"

namespace gfx = platform::gfx;

BackgroundEntryFn BackgroundInitTable[kBackgroundIdCount];
BackgroundEntryFn BackgroundReloadTable[kBackgroundIdCount];
BackgroundEntryFn BackgroundExitTable[kBackgroundIdCount];
BackgroundEntryFn BackgroundUpdateTable[kBackgroundIdCount];
BackgroundDrawFn BackgroundDrawTable[kBackgroundIdCount];
std::vector<BackgroundId> BackgroundLoadedList;

namespace {

// ---------------------------------------------------------------- stand-ins
// A stage that is not built yet: it logs its init and exit like a stage and
// paints one flat colour over the frame, so a scene on that id still shows
// something of its own.
template <BackgroundId Id>
struct StandInStage {
  static void Init() {
    StageLogInitStart();
    kiva::LogPrintf("○背景[%d]は仮の背景で表示します。\n", static_cast<int>(Id));
    StageLogInitOver();
  }
  static void Reload() {}
  static void Exit() {
    StageLogExitStart();
    StageLogExitOver();
  }
  static void Update() {}
  static void Draw(int layer) {
    if (layer != 1) return;
    // A dark colour of its own per id: the hue walks with the id.
    const uint32_t r = 0x20 + static_cast<uint32_t>((Id * 37) % 0x40);
    const uint32_t g = 0x20 + static_cast<uint32_t>((Id * 53) % 0x40);
    const uint32_t b = 0x40 + static_cast<uint32_t>((Id * 29) % 0x60);
    kiva::Begin2DBlend(kiva::BlendNormal);
    kiva::DrawRect(gfx::Rect{0, 0, 1024, 1024}, 0xff000000u | (r << 16) | (g << 8) | b);
    kiva::End2DBlend();
    BackgroundSetRenderState();
  }
};

struct StageEntries {
  BackgroundEntryFn init, reload, exit, update;
  BackgroundDrawFn draw;
  bool standIn;
};

template <BackgroundId Id>
constexpr StageEntries StandIn() {
  return {&StandInStage<Id>::Init, &StandInStage<Id>::Reload, &StandInStage<Id>::Exit,
          &StandInStage<Id>::Update, &StandInStage<Id>::Draw, true};
}

constexpr StageEntries kNoStage{nullptr, nullptr, nullptr, nullptr, nullptr, false};
constexpr StageEntries kStageBF{&BackgroundBFInit, &BackgroundBFReload, &BackgroundBFExit, &BackgroundBFUpdate,
                                &BackgroundBFDraw, false};
constexpr StageEntries kStageSL{&BackgroundSLInit, &BackgroundSLReload, &BackgroundSLExit, &BackgroundSLUpdate,
                                &BackgroundSLDraw, false};

// The registry: every id's stage. A stage file, once built, takes the place
// of its stand-in here, for example
//   constexpr StageEntries kStageFT{&BackgroundFTInit, &BackgroundFTReload, &BackgroundFTExit,
//                                   &BackgroundFTUpdate, &BackgroundFTDraw, false};
// Ids 12/14 and 16/17 are pairs that share one stage file (one set of module
// state) and name the same five functions.
const StageEntries kRegistry[kBackgroundIdCount] = {
    kNoStage,       // 0
    kNoStage,       // 1
    kNoStage,       // 2
    kNoStage,       // 3  registered with empty entries
    kStageSL,       // 4  SL  stage-selection backdrop
    StandIn<5>(),   // 5  TR
    kStageBF,       // 6  BF
    StandIn<7>(),   // 7  GR
    StandIn<8>(),   // 8  DR
    StandIn<9>(),   // 9  RI
    StandIn<10>(),  // 10 SE
    StandIn<11>(),  // 11 BG
    StandIn<12>(),  // 12 CY
    StandIn<13>(),  // 13 IW
    StandIn<12>(),  // 14 CY, the same stage as 12
    {&BackgroundFTInit, &BackgroundFTReload, &BackgroundFTExit, &BackgroundFTUpdate, &BackgroundFTDraw, false},  // 15 FT  title-menu backdrop
    StandIn<16>(),  // 16 HL
    StandIn<16>(),  // 17 HL, the same stage as 16
    StandIn<18>(),  // 18 ML
    StandIn<19>(),  // 19 SP
};

int FindLoaded(BackgroundId id) {
  for (size_t i = 0; i < BackgroundLoadedList.size(); ++i)
    if (BackgroundLoadedList[i] == id) return static_cast<int>(i);
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- manager

void BackgroundRegisterAll() {
  for (int id = 0; id < kBackgroundIdCount; ++id) {
    const StageEntries& e = kRegistry[id];
    BackgroundInitTable[id] = e.init;
    BackgroundReloadTable[id] = e.reload;
    BackgroundExitTable[id] = e.exit;
    BackgroundUpdateTable[id] = e.update;
    BackgroundDrawTable[id] = e.draw;
  }
  BackgroundLoadedList.clear();
  BackgroundLoadedList.shrink_to_fit();
}

void BackgroundExitAll() {
  // Exit entries cannot load or unload stages, so the list stays as it is
  // while it is walked.
  for (BackgroundId id : BackgroundLoadedList)
    if (BackgroundExitTable[id] != nullptr) BackgroundExitTable[id]();
  BackgroundLoadedList.clear();
  BackgroundLoadedList.shrink_to_fit();
}

bool BackgroundHasStage(BackgroundId id) {
  return id >= 0 && id < kBackgroundIdCount && BackgroundInitTable[id] != nullptr;
}

bool BackgroundIsLoaded(BackgroundId id) { return FindLoaded(id) >= 0; }

bool BackgroundIsStandIn(BackgroundId id) {
  if (id < 0 || id >= kBackgroundIdCount) return false;
  return BackgroundInitTable[id] != nullptr && kRegistry[id].standIn;
}

void BackgroundLoad(BackgroundId id) {
  if (!BackgroundHasStage(id)) {
    kiva::LogPrintf("▲背景[%d]はありません。\n", static_cast<int>(id));
    return;
  }
  if (FindLoaded(id) >= 0) {
    kiva::LogPrintf("▲指定された背景モデルは、既にロード済みです。");
    if (BackgroundReloadTable[id] != nullptr) BackgroundReloadTable[id]();
    return;
  }
  BackgroundInitTable[id]();
  BackgroundLoadedList.push_back(id);
}

void BackgroundUnload(BackgroundId id) {
  const int at = FindLoaded(id);
  if (at < 0) return;
  if (BackgroundExitTable[id] != nullptr) BackgroundExitTable[id]();
  BackgroundLoadedList.erase(BackgroundLoadedList.begin() + at);
}

void BackgroundUpdateAll() {
  for (BackgroundId id : BackgroundLoadedList)
    if (BackgroundUpdateTable[id] != nullptr) BackgroundUpdateTable[id]();
}

void BackgroundDrawAll(int layer) {
  for (BackgroundId id : BackgroundLoadedList)
    if (BackgroundDrawTable[id] != nullptr) BackgroundDrawTable[id](layer);
}

void BackgroundSetRenderState() {
  kiva::SetBlendMode(kiva::BlendNormal);
  kiva::SetRenderStateCached(gfx::RS_CULLMODE, gfx::CULL_NONE);
  kiva::SetRenderStateCached(gfx::RS_FOGENABLE, 0);
}

// ---------------------------------------------------------------- helpers

void StageLogInitStart() {
  kiva::LogPrintf("-------------------------->> Background Init start <<--------------------------\n");
}
void StageLogInitOver() {
  kiva::LogPrintf("-------------------------->> Background Init orver <<--------------------------\n");
}
void StageLogExitStart() {
  kiva::LogPrintf("-------------------------->> Background Exit start <<--------------------------\n");
}
void StageLogExitOver() {
  kiva::LogPrintf("-------------------------->> Background Exit orver <<--------------------------\n");
}

kiva::Texture* StageLoadTexture(const char* name, int alpha) {
  kiva::Texture* t = kiva::CreateTextureFromPack(kBackgroundPack, name, alpha, nullptr);
  if (t != nullptr && !t->IsValid()) kiva::LogPrintf("▲背景テクスチャ[%s]を読み込めませんでした。\n", name);
  return t;
}

void StageApplyTexture(kiva::Model* model, kiva::Texture* texture) {
  if (model == nullptr || texture == nullptr || !texture->IsValid()) return;
  model->SetTexture(0, texture, -1, -1);
}

void StageRelease(kiva::Texture*& texture) {
  if (texture != nullptr) texture->Release();
  texture = nullptr;
}
void StageRelease(kiva::Model*& model) {
  if (model != nullptr) model->Release();
  model = nullptr;
}
void StageRelease(kiva::Camera*& camera) {
  if (camera != nullptr) camera->Release();
  camera = nullptr;
}

kiva::Model* StageTexturedSphere(float rx, float ry, float rz, int divisions, kiva::Texture* texture) {
  kiva::Model* m = kiva::CreateSphereModel(rx, ry, rz, divisions, divisions, nullptr);
  StageApplyTexture(m, texture);
  return m;
}

void StageAdvancePhase(float& phase, float step, float limit) {
  phase += step;
  if (phase > limit) phase -= kTwoPi;
}

int StageCurrentScene() { return CurrentScene; }
bool StageInBattle() { return StageCurrentScene() == 2; }
float StageBattleZoom() { return CameraZoom; }

void StageSetCamera(kiva::Camera* camera, float fovDegrees, float farZ, const kiva::Vector3& eye,
                    const kiva::Vector3& target, kiva::Angle16 roll) {
  if (camera == nullptr) return;
  camera->SetPerspective(fovDegrees, 1.0f, farZ, 1.0f);
  camera->ResetTransform();
  camera->LookAt(eye, target, nullptr);
  if (roll != 0) camera->RotateZ(roll);
  camera->Update();
  camera->Apply();
}

void StageSetLight(float ambient, float red, float green, float blue) {
  kiva::SetAmbient(ambient);
  kiva::SetLightColor(0, red, green, blue);
  kiva::Vector3 down{0.0f, -1.0f, 0.0f};
  kiva::SetLightDirection(0, down);
  kiva::EnableLight(0, 1);
}

void StageResetLight(StageLightState& light) { light = StageLightState{}; }

void StageSetDrawState(bool depth, bool fog, bool light) {
  kiva::SetRenderStateCached(gfx::RS_ALPHABLENDENABLE, 1);
  kiva::SetRenderStateCached(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  kiva::SetRenderStateCached(gfx::RS_ZENABLE, depth ? 1u : 0u);
  kiva::SetRenderStateCached(gfx::RS_ZWRITEENABLE, depth ? 1u : 0u);
  kiva::SetRenderStateCached(gfx::RS_FOGENABLE, fog ? 1u : 0u);
  kiva::EnableLight(0, light ? 1 : 0);
}

void StageDrawModel(kiva::Model* model, const StageModelDraw& how) {
  if (model == nullptr) return;
  model->ResetTransform();
  model->SetScale(how.scale, how.scale, how.scale);
  if (how.setDiffuse) model->SetDiffuse(how.alpha, how.red, how.green, how.blue, -1);
  model->SetPosition(how.x, how.y, how.z);
  if (how.turnY != 0) model->RotateY(how.turnY);
  model->Update(0.0f);
  model->Render();
}
