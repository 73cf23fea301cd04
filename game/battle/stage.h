// Stage backgrounds: the manager that binds every stage's five entry points
// (init, reload, exit, update, draw) to a BackgroundId, keeps the stages that
// are loaded now in load order, and updates and draws them in that order.
// Also the small set of helpers every stage file shares (pack textures,
// generated models, the camera, the common end state of a stage's draw).
//
// Ids: 4 the stage-selection backdrop, 15 the title-menu backdrop (also a
// battle stage), 5 to 19 the battle stages. Ids 0 to 3 have no stage. The
// registry (every id's entry points) is filled in one place, stage.cpp; ids
// 12 and 14, and 16 and 17, name the same stage file (one set of state).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/app/math.h"

namespace kiva {
class Camera;
class Model;
class Surface;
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
void StageRelease(kiva::Surface*& surface);
// The scene that runs now and the battle camera's zoom, as the stages read
// them to choose their field of view and their sounds.
bool StageInBattle();
int StageCurrentScene();
float StageBattleZoom();
// A stage's field of view in degrees: zoomScale x the battle camera's zoom
// + offset in the battle scene, `outside` in every other scene.
float StageFieldOfView(float zoomScale, float offset, float outside);
// Plays a sound effect of a stage through StagePlaySound, only in the
// battle scene. StagePlaySound is PlaySoundEffect unless a test listens.
void StagePlayBattleSound(int id);
extern void (*StagePlaySound)(int id);

// ---------------------------------------------------------------- counters

// A turning phase: phase += step, less 2 pi once it passes `limit`.
void StageAdvancePhase(float& phase, float step, float limit);
// A texture offset: offset += step, less `loss` (1 unless told) once it passes 1.
void StageAdvanceScroll(float& offset, float step, float loss = 1.0f);
// The angle of a frame counter on a cycle of `period` frames:
// 2 pi x (frame mod period) / period, and its sine.
float StageCycleAngle(int32_t frame, int32_t period);
float StageCycleSin(int32_t frame, int32_t period);

// ---------------------------------------------------------------- camera and light

// A stage camera: perspective (field of view in degrees, near plane 1, the
// far plane, aspect 1), LookAt from eye to target with the default up, then
// the turns that are not 0 about the camera's own axes, in the order pitch,
// roll, yaw.
struct StageView {
  float fov = 70.0f;
  float farZ = 2000.0f;
  kiva::Vector3 eye{0.0f, 0.0f, 0.0f};
  kiva::Vector3 target{0.0f, 0.0f, 1.0f};
  kiva::Angle16 pitch = 0;
  kiva::Angle16 roll = 0;
  kiva::Angle16 yaw = 0;
};
// Sets the camera as the view says (reset, LookAt, turns), updates it and
// applies it as the device's view and projection.
void StageSetCamera(kiva::Camera* camera, const StageView& view);

// The light a stage keeps in its state (white, full ambient unless its init
// says otherwise).
struct StageLightState {
  float lightRed = 1.0f;
  float lightGreen = 1.0f;
  float lightBlue = 1.0f;
  float ambientLevel = 1.0f;
};
void StageResetLight(StageLightState& light);
void StageResetLight(StageLightState& light, float red, float green, float blue, float ambient);
// Ambient level, light 0 colour and direction (0, dirY, 0), light 0 on:
// dirY -1 shines from above, +1 from below.
void StageSetLight(float ambient, float red, float green, float blue, float dirY = -1.0f);
inline void StageApplyLight(const StageLightState& light, float dirY = -1.0f) {
  StageSetLight(light.ambientLevel, light.lightRed, light.lightGreen, light.lightBlue, dirY);
}

// ---------------------------------------------------------------- render states

// The render state a stage's draw starts from: alpha blending from the source
// alpha, depth test and depth writes (both `depth`), fog, light 0 (`light`).
void StageSetDrawState(bool depth, bool fog, bool light);
// Depth test and depth writes.
void StageSetDepth(bool test, bool write);
// Culling: counter-clockwise faces (true) or none.
void StageSetCullCCW(bool on);
// Fog on or off.
void StageSetFogEnable(bool on);

// ---------------------------------------------------------------- models

// Shader pieces of the stage models (every mesh).
inline constexpr int kStageLightNone = 0x100;      // no lighting
inline constexpr int kStageLightMaterial = 0x400;  // the material's diffuse colour
inline constexpr int kStageFogOff = 0x10000000;
inline constexpr int kStageFogDepth = 0x20000000;  // fog by depth

// How a stage prepares a model at its init, on every mesh: the texture on
// stage 0 of every material, then (where not 0) the lighting fragment and the
// fog fragment, the lighting baked into the vertices, and a rebuilt shader.
struct StagePrep {
  int lighting = 0;
  int fog = 0;
  bool bake = false;
  bool shader = false;
};
void StagePrepareModel(kiva::Model* model, kiva::Texture* texture, const StagePrep& prep);
// Generated models of a stage, textured and prepared.
kiva::Model* StageSphere(float rx, float ry, float rz, int rings, int segments, kiva::Texture* texture,
                         const StagePrep& prep = {});
kiva::Model* StagePlaneXZ(float width, float depth, int columns, int rows, float uvScale, kiva::Texture* texture,
                          const StagePrep& prep = {});
kiva::Model* StagePlaneXY(float width, float height, int columns, int rows, float uvScale, kiva::Texture* texture,
                          const StagePrep& prep = {});
kiva::Model* StageBillboard(float width, float height, kiva::Texture* texture, const StagePrep& prep = {});
kiva::Model* StageCube(float width, float height, float depth, kiva::Texture* texture, const StagePrep& prep = {});
// A model of an X file of the data folder ("mdl\\city.x"), prepared.
kiva::Model* StageXModel(const char* path, const StagePrep& prep = {});
// A sphere with `divisions` rings and segments and the texture on it, nothing else.
kiva::Model* StageTexturedSphere(float rx, float ry, float rz, int divisions, kiva::Texture* texture);

// How a stage draws one model: reset; scale; diffuse (alpha, red, green,
// blue on every mesh, only when setDiffuse); position; its turns in order
// (or, with lookAt, the orientation from its position towards lookTarget);
// update(0); render (mirrored through the mirror plane when asked).
struct StageModelDraw {
  float scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
  bool setDiffuse = false;
  float alpha = 1.0f, red = 1.0f, green = 1.0f, blue = 1.0f;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  struct TurnStep {
    char axis;  // 'x', 'y' or 'z'
    kiva::Angle16 angle;
  };
  TurnStep turns[3] = {};
  int turnCount = 0;
  bool lookAt = false;
  kiva::Vector3 lookTarget{0.0f, 0.0f, 0.0f};
  bool lookUpSet = false;  // false: the default up
  kiva::Vector3 lookUp{0.0f, 1.0f, 0.0f};
  bool mirrored = false;

  void Scale(float s) { scaleX = scaleY = scaleZ = s; }
  void Diffuse(float a, float r, float g, float b) {
    setDiffuse = true;
    alpha = a;
    red = r;
    green = g;
    blue = b;
  }
  void At(float px, float py, float pz) {
    x = px;
    y = py;
    z = pz;
  }
  void Turn(char axis, kiva::Angle16 angle) {
    if (turnCount < 3) turns[turnCount++] = {axis, angle};
  }
  void LookAt(const kiva::Vector3& target) {
    lookAt = true;
    lookTarget = target;
  }
  void LookAt(const kiva::Vector3& target, const kiva::Vector3& up) {
    LookAt(target);
    lookUpSet = true;
    lookUp = up;
  }
};
void StageDrawModel(kiva::Model* model, const StageModelDraw& how);
