/*
 * Binds each BackgroundId to its stage's init, reload, exit, update and draw functions by copying
 * a fixed registry into five global tables, then runs those functions over a vector of loaded ids
 * in load order. BackgroundRegisterAll has to run first: the tables start null, so until then
 * BackgroundLoad refuses every id. BackgroundLoad and BackgroundUnload keep the vector free of
 * duplicates, and the update and draw passes walk it front to back. The rest are helpers the stage
 * files share for textures, generated models, camera, light, render states and per-frame counters.
 */
#include "game/battle/stage.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "engine/gfx/surface.h"
#include "engine/model/xfile.h"
#include "game/battle/battlecamera.h"
#include "game/battle/stagebf.h"
#include "game/battle/stagebg.h"
#include "game/battle/stagecy.h"
#include "game/battle/stagedr.h"
#include "game/battle/stageft.h"
#include "game/battle/stagegr.h"
#include "game/battle/stagehl.h"
#include "game/battle/stageiw.h"
#include "game/battle/stageml.h"
#include "game/battle/stageri.h"
#include "game/battle/stagese.h"
#include "game/battle/stagesl.h"
#include "game/battle/stagesp.h"
#include "game/battle/stagetr.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"

namespace gfx = platform::gfx;

// As globals the five tables start zero-filled, so every entry is null until BackgroundRegisterAll
// copies the registry in.
BackgroundEntryFn BackgroundInitTable[kBackgroundIdCount];
BackgroundEntryFn BackgroundReloadTable[kBackgroundIdCount];
BackgroundEntryFn BackgroundExitTable[kBackgroundIdCount];
BackgroundEntryFn BackgroundUpdateTable[kBackgroundIdCount];
BackgroundDrawFn BackgroundDrawTable[kBackgroundIdCount];
std::vector<BackgroundId> BackgroundLoadedList;

namespace {

struct StageEntries {
  BackgroundEntryFn init, reload, exit, update;
  BackgroundDrawFn draw;
};

// Pastes the code into the five function names, so STAGE_ENTRIES(BF) yields &BackgroundBFInit
// through &BackgroundBFDraw; a code used in the registry compiles only if all five functions are
// declared under exactly these names.
#define STAGE_ENTRIES(code)                                                                               \
  StageEntries {                                                                                          \
    &Background##code##Init, &Background##code##Reload, &Background##code##Exit, &Background##code##Update, \
        &Background##code##Draw                                                                           \
  }

constexpr StageEntries kNoStage{nullptr, nullptr, nullptr, nullptr, nullptr};

// The registry: every id's stage. Ids 12/14 and 16/17 are pairs that share
// one stage file (one set of module state) and name the same five functions.
const StageEntries kRegistry[kBackgroundIdCount] = {
    kNoStage,              // 0
    kNoStage,              // 1
    kNoStage,              // 2
    kNoStage,              // 3  registered with empty entries
    STAGE_ENTRIES(SL),     // 4  stage-selection backdrop
    STAGE_ENTRIES(TR),     // 5
    STAGE_ENTRIES(BF),     // 6
    STAGE_ENTRIES(GR),     // 7
    STAGE_ENTRIES(DR),     // 8
    STAGE_ENTRIES(RI),     // 9
    STAGE_ENTRIES(SE),     // 10
    STAGE_ENTRIES(BG),     // 11
    STAGE_ENTRIES(CY),     // 12
    STAGE_ENTRIES(IW),     // 13
    STAGE_ENTRIES(CY),     // 14 the same stage as 12
    STAGE_ENTRIES(FT),     // 15 title-menu backdrop
    STAGE_ENTRIES(HL),     // 16
    STAGE_ENTRIES(HL),     // 17 the same stage as 16
    STAGE_ENTRIES(ML),     // 18
    STAGE_ENTRIES(SP),     // 19
};

#undef STAGE_ENTRIES

// A linear search that returns the index in load order, or -1. The list stays short because
// BackgroundLoad never adds an id twice and accepts only the ids 4 to 19, so it holds at most 16
// entries.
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
  // Drops any ids already listed without running their exit entries; shrink_to_fit also gives back
  // the vector's capacity.
  BackgroundLoadedList.clear();
  BackgroundLoadedList.shrink_to_fit();
}

// Exit entries run in load order, not in reverse; a null exit is skipped, but its id is still
// dropped by the clear below.
void BackgroundExitAll() {
  // Exit entries cannot load or unload stages, so the list stays as it is
  // while it is walked.
  for (BackgroundId id : BackgroundLoadedList)
    if (BackgroundExitTable[id] != nullptr) BackgroundExitTable[id]();
  BackgroundLoadedList.clear();
  BackgroundLoadedList.shrink_to_fit();
}

// The range check comes first, so a negative id, or one of 20 or more, is rejected before it can
// index a table.
bool BackgroundHasStage(BackgroundId id) {
  return id >= 0 && id < kBackgroundIdCount && BackgroundInitTable[id] != nullptr;
}

bool BackgroundIsLoaded(BackgroundId id) { return FindLoaded(id) >= 0; }

// Three outcomes: no stage (log only); already listed (reload runs instead of init and the id
// keeps its place, so loading 6, 11 and then 6 again leaves {6, 11}); or new (init, then
// appended).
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
  // Init runs before the push, so during its own init the id is not yet listed and
  // BackgroundIsLoaded reports false for it.
  BackgroundInitTable[id]();
  BackgroundLoadedList.push_back(id);
}

void BackgroundUnload(BackgroundId id) {
  const int at = FindLoaded(id);
  if (at < 0) return;
  if (BackgroundExitTable[id] != nullptr) BackgroundExitTable[id]();
  BackgroundLoadedList.erase(BackgroundLoadedList.begin() + at);
}

// This is a range-for over the vector, so an update entry that loaded or unloaded a stage would
// invalidate the iterators being walked.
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

// The texture is returned even when it is invalid, so the caller keeps it and releases it at exit;
// only a null result skips the log line.
kiva::Texture* StageLoadTexture(const char* name, int alpha) {
  kiva::Texture* t = kiva::CreateTextureFromPack(kBackgroundPack, name, alpha, nullptr);
  if (t != nullptr && !t->IsValid()) kiva::LogPrintf("▲背景テクスチャ[%s]を読み込めませんでした。\n", name);
  return t;
}

void StageApplyTexture(kiva::Model* model, kiva::Texture* texture) {
  if (model == nullptr || texture == nullptr || !texture->IsValid()) return;
  model->SetTexture(0, texture, -1, -1);
}

// Nulling the handle makes a second release of the same field do nothing, and a handle that was
// never set is skipped.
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

void StageRelease(kiva::Surface*& surface) {
  if (surface != nullptr) surface->Release();
  surface = nullptr;
}

int StageCurrentScene() { return CurrentScene; }
// Scene 2 is the only scene counted as battle; every battle-only camera move and sound depends on
// this test.
bool StageInBattle() { return StageCurrentScene() == 2; }
float StageBattleZoom() { return CameraZoom; }
// For example, zoomScale 10, offset 30 and a battle zoom of 2 give 50 degrees; outside battle the
// zoom is not read and `outside` is returned unchanged.
float StageFieldOfView(float zoomScale, float offset, float outside) {
  return StageInBattle() ? zoomScale * StageBattleZoom() + offset : outside;
}

void (*StagePlaySound)(int id) = &PlaySoundEffect;
void StagePlayBattleSound(int id) {
  if (StageInBattle() && StagePlaySound != nullptr) StagePlaySound(id);
}

// ---------------------------------------------------------------- counters

void StageAdvancePhase(float& phase, float step, float limit) {
  // The limit is checked once per call, so with a step below 2 pi the phase stays in (limit - 2
  // pi, limit]; with limit pi, 3.14 + 0.0025 = 3.1425 passes pi and becomes about -3.1407.
  phase += step;
  if (phase > limit) phase -= kTwoPi;
}

// For example, offset 0.9 with step 0.3 gives 1.2, which passes 1 and becomes 0.2 with the default
// loss.
void StageAdvanceScroll(float& offset, float step, float loss) {
  offset += step;
  if (offset > 1.0f) offset -= loss;
}

// The period must not be 0, because % would divide by zero, and a negative frame gives a negative
// angle; frame 75 with period 50 gives 25/50 of 2 pi, which is pi.
float StageCycleAngle(int32_t frame, int32_t period) {
  return kTwoPi * static_cast<float>(frame % period) / static_cast<float>(period);
}

float StageCycleSin(int32_t frame, int32_t period) { return GameSin(StageCycleAngle(frame, period)); }

// ---------------------------------------------------------------- camera and light

void StageSetCamera(kiva::Camera* camera, const StageView& view) {
  if (camera == nullptr) return;
  camera->SetPerspective(view.fov, 1.0f, view.farZ, 1.0f);
  // The transform is reset before LookAt so the turns of an earlier call do not add up, and the
  // turns follow LookAt so they act relative to the direction the camera looks.
  camera->ResetTransform();
  camera->LookAt(view.eye, view.target, nullptr);
  if (view.pitch != 0) camera->Pitch(view.pitch);
  if (view.roll != 0) camera->Roll(view.roll);
  if (view.yaw != 0) camera->Yaw(view.yaw);
  camera->Update();
  camera->Apply();
}

void StageResetLight(StageLightState& light) { light = StageLightState{}; }

void StageResetLight(StageLightState& light, float red, float green, float blue, float ambient) {
  light.lightRed = red;
  light.lightGreen = green;
  light.lightBlue = blue;
  light.ambientLevel = ambient;
}

void StageSetLight(float ambient, float red, float green, float blue, float dirY) {
  kiva::SetAmbient(ambient);
  kiva::SetLightColor(0, red, green, blue);
  kiva::Vector3 direction{0.0f, dirY, 0.0f};
  kiva::SetLightDirection(0, direction);
  kiva::EnableLight(0, 1);
}

// ---------------------------------------------------------------- render states

void StageSetDrawState(bool depth, bool fog, bool light) {
  // Alpha blending is switched on here, but the blend mode itself is left to the caller's
  // SetBlendMode; the depth test and depth writes both take the one flag.
  kiva::SetRenderStateCached(gfx::RS_ALPHABLENDENABLE, 1);
  kiva::SetRenderStateCached(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  StageSetDepth(depth, depth);
  StageSetFogEnable(fog);
  kiva::EnableLight(0, light ? 1 : 0);
}

void StageSetDepth(bool test, bool write) {
  kiva::SetRenderStateCached(gfx::RS_ZENABLE, test ? 1u : 0u);
  kiva::SetRenderStateCached(gfx::RS_ZWRITEENABLE, write ? 1u : 0u);
}

void StageSetCullCCW(bool on) {
  kiva::SetRenderStateCached(gfx::RS_CULLMODE, on ? gfx::CULL_CCW : gfx::CULL_NONE);
}

void StageSetFogEnable(bool on) { kiva::SetRenderStateCached(gfx::RS_FOGENABLE, on ? 1u : 0u); }

// ---------------------------------------------------------------- models

void StagePrepareModel(kiva::Model* model, kiva::Texture* texture, const StagePrep& prep) {
  // A null model, such as one whose creation failed, passes through untouched, so the generators
  // below need no checks of their own.
  if (model == nullptr) return;
  StageApplyTexture(model, texture);
  // Zero fields are skipped, so a default StagePrep only applies the texture; the steps run in
  // this fixed order, and the shader is rebuilt last.
  if (prep.lighting != 0) model->SetLightType(prep.lighting, -1);
  if (prep.fog != 0) model->SetFogType(prep.fog, -1);
  if (prep.bake) model->BakeLighting(-1);
  if (prep.shader) model->BuildShader(-1);
}

namespace {
kiva::Model* Prepared(kiva::Model* model, kiva::Texture* texture, const StagePrep& prep) {
  StagePrepareModel(model, texture, prep);
  return model;
}
}  // namespace

kiva::Model* StageSphere(float rx, float ry, float rz, int rings, int segments, kiva::Texture* texture,
                         const StagePrep& prep) {
  return Prepared(kiva::CreateSphereModel(rx, ry, rz, rings, segments, nullptr), texture, prep);
}

kiva::Model* StagePlaneXZ(float width, float depth, int columns, int rows, float uvScale, kiva::Texture* texture,
                          const StagePrep& prep) {
  return Prepared(kiva::CreatePlaneModelXZ(width, depth, columns, rows, uvScale, nullptr), texture, prep);
}

kiva::Model* StagePlaneXY(float width, float height, int columns, int rows, float uvScale, kiva::Texture* texture,
                          const StagePrep& prep) {
  return Prepared(kiva::CreatePlaneModelXY(width, height, columns, rows, uvScale, nullptr), texture, prep);
}

kiva::Model* StageBillboard(float width, float height, kiva::Texture* texture, const StagePrep& prep) {
  return Prepared(kiva::CreateBillboardModel(width, height, nullptr), texture, prep);
}

kiva::Model* StageCube(float width, float height, float depth, kiva::Texture* texture, const StagePrep& prep) {
  return Prepared(kiva::CreateCubeModel(width, height, depth, nullptr), texture, prep);
}

kiva::Model* StageXModel(const char* path, const StagePrep& prep) {
  return Prepared(kiva::CreateModelFromX(path, nullptr), nullptr, prep);
}

kiva::Model* StageTexturedSphere(float rx, float ry, float rz, int divisions, kiva::Texture* texture) {
  return StageSphere(rx, ry, rz, divisions, divisions, texture);
}

// Every call starts from a reset transform, so one model can be drawn at several places in a
// frame, as the explosion and lamp loops do.
void StageDrawModel(kiva::Model* model, const StageModelDraw& how) {
  if (model == nullptr) return;
  model->ResetTransform();
  model->SetScale(how.scaleX, how.scaleY, how.scaleZ);
  if (how.setDiffuse) model->SetDiffuse(how.alpha, how.red, how.green, how.blue, -1);
  model->SetPosition(how.x, how.y, how.z);
  // With lookAt set, the turns are ignored; the eye is the model's own position, and a null up
  // passes the default up to the engine.
  if (how.lookAt) {
    const kiva::Vector3 eye{how.x, how.y, how.z};
    model->LookAt(&eye, &how.lookTarget, how.lookUpSet ? &how.lookUp : nullptr);
  } else {
    // turnCount never exceeds 3 because Turn stops at the array size; an axis other than 'x' or
    // 'y' is taken as z.
    for (int i = 0; i < how.turnCount; ++i) {
      const StageModelDraw::TurnStep& t = how.turns[i];
      if (t.axis == 'x') model->RotateX(t.angle);
      else if (t.axis == 'y') model->RotateY(t.angle);
      else model->RotateZ(t.angle);
    }
  }
  model->Update(0.0f);
  if (how.mirrored) {
    model->RenderMirrored();
  } else {
    model->Render();
  }
}
