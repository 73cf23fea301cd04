// Stage backgrounds: the manager that binds every stage's five entry points
// (init, reload, exit, update, draw) to a BackgroundId, keeps the stages that
// are loaded now in load order, and updates and draws them in that order.
// Also the small set of helpers every stage file shares (pack textures,
// generated models, the camera, the common end state of a stage's draw).
//
// Ids: 4 the stage-selection backdrop, 15 the title-menu backdrop (also a
// battle stage), 5 to 19 the battle stages. Ids 0 to 3 have no stage. The
// registry (every id's entry points) is filled in one place, stage.cpp;
// a stage that is not built yet stands in with a plain backdrop.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/app/math.h"

namespace kiva {
class Camera;
class Model;
class Texture;
}  // namespace kiva

using BackgroundId = int32_t;
constexpr int kBackgroundIdCount = 20;

using BackgroundEntryFn = void (*)();
using BackgroundDrawFn = void (*)(int layer);

// The five tables, indexed by BackgroundId (null: no entry).
extern BackgroundEntryFn BackgroundInitTable[kBackgroundIdCount];
extern BackgroundEntryFn BackgroundReloadTable[kBackgroundIdCount];
extern BackgroundEntryFn BackgroundExitTable[kBackgroundIdCount];
extern BackgroundEntryFn BackgroundUpdateTable[kBackgroundIdCount];
extern BackgroundDrawFn BackgroundDrawTable[kBackgroundIdCount];
// The loaded ids in load order; an id stands in it at most once.
extern std::vector<BackgroundId> BackgroundLoadedList;

// Fills the five tables (ids 3 to 19) and empties the loaded list. Once at start-up.
void BackgroundRegisterAll();
// Exits every loaded stage in load order and empties the list.
void BackgroundExitAll();
// Loads an id: its init and a place at the end of the list, or, when it is
// loaded already, its reload. Ids without a stage are refused with a log line.
void BackgroundLoad(BackgroundId id);
// Exits and forgets a loaded id; an id that is not loaded is ignored.
void BackgroundUnload(BackgroundId id);
// Update of every loaded stage, front to back.
void BackgroundUpdateAll();
// Draw of every loaded stage, front to back; stages draw only on layer 1.
void BackgroundDrawAll(int layer);
// The state every stage's draw leaves behind: blend Normal, no culling, no fog.
void BackgroundSetRenderState();

// True when the id has a stage (4 to 19).
bool BackgroundHasStage(BackgroundId id);
// True when the id is in the loaded list.
bool BackgroundIsLoaded(BackgroundId id);
// True when the id's entries are the plain stand-in of a stage not built yet.
bool BackgroundIsStandIn(BackgroundId id);

// ---------------------------------------------------------------- stage helpers

// The log lines that frame a stage's init and exit.
void StageLogInitStart();
void StageLogInitOver();
void StageLogExitStart();
void StageLogExitOver();

// The resource pack of every stage texture.
inline constexpr const char* kBackgroundPack = "mdl\\bgMdl.dat";

// A texture of the stage pack (alpha on). A missing entry gives an invalid
// texture (the engine logs it) and a "▲" line naming the entry; the stage
// goes on and draws nothing with it.
kiva::Texture* StageLoadTexture(const char* name, int alpha = 1);
// Puts the texture on stage 0 of every material of every mesh (a null or
// invalid texture changes nothing).
void StageApplyTexture(kiva::Model* model, kiva::Texture* texture);
// Releases the object when the handle is set and empties the handle.
void StageRelease(kiva::Texture*& texture);
void StageRelease(kiva::Model*& model);
void StageRelease(kiva::Camera*& camera);
// A generated sphere (radii, `divisions` both ways) with the texture on it.
kiva::Model* StageTexturedSphere(float rx, float ry, float rz, int divisions, kiva::Texture* texture);
// A turning phase: phase += step, less 2 pi once it passes `limit`.
void StageAdvancePhase(float& phase, float step, float limit);

// The scene that runs now and the battle camera's zoom, as the stages read
// them to choose their field of view and their sounds.
bool StageInBattle();
int StageCurrentScene();
float StageBattleZoom();

// Sets the stage camera: perspective (fov in degrees, near 1, the far plane,
// aspect 1), reset, LookAt from eye to target with the default up, then (when
// roll is not 0) a roll by that angle, update and apply.
void StageSetCamera(kiva::Camera* camera, float fovDegrees, float farZ, const kiva::Vector3& eye,
                    const kiva::Vector3& target, kiva::Angle16 roll = 0);
// Ambient level, light 0 colour and direction (0, -1, 0), light 0 on.
void StageSetLight(float ambient, float red, float green, float blue);
// The light a stage keeps in its state (white, full ambient at init).
struct StageLightState {
  float lightRed = 1.0f;
  float lightGreen = 1.0f;
  float lightBlue = 1.0f;
  float ambientLevel = 1.0f;
};
void StageResetLight(StageLightState& light);
inline void StageApplyLight(const StageLightState& light) {
  StageSetLight(light.ambientLevel, light.lightRed, light.lightGreen, light.lightBlue);
}
// The render state a stage's draw starts from: alpha blending from the source
// alpha, depth test and depth writes (both `depth`), fog, light 0 (`light`).
void StageSetDrawState(bool depth, bool fog, bool light);

// How a stage draws one model: reset; scale; diffuse (alpha, red, green,
// blue on every mesh, only when setDiffuse); position; turn about y;
// update(0); render.
struct StageModelDraw {
  float scale = 1.0f;
  bool setDiffuse = false;
  float alpha = 1.0f, red = 1.0f, green = 1.0f, blue = 1.0f;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  kiva::Angle16 turnY = 0;
};
void StageDrawModel(kiva::Model* model, const StageModelDraw& how);
