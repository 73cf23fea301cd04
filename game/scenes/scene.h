// What every front-end scene module shares: the start and end lines of its
// init and exit, reading the scene's input device into edge states, the
// leaving sub-state, the visibility levels of its screens, the draw frame
// (3D-mode target, clear, own content, fade) and the release of the engine
// objects it holds.
//
// The shape of a scene's update (one call per frame from MainLoop):
//   if (SceneNeedsInit) XxxInit();
//   SceneReadInput(0, &buttons, repeat);         // edge states this frame
//   ... handle the sub-state ...
//   leave = SceneLeaveReady(state, 900);         // leaving and fade done
//   ... advance visibility levels ...
//   if (leave) XxxExit(); else XxxDraw();
//   ++frame;
// XxxExit releases its objects (SceneRelease) and ends with SceneChange.
// XxxDraw: if (SceneDrawBegin(colour)) { ...; AnnounceDraw(); FadeDraw(); }
//          SceneDrawEnd();
#pragma once
#include <cstdint>
#include <vector>

#include "engine/gfx/texture.h"
#include "game/shell/padinput.h"

// Sub-states that every scene uses for leaving (a scene with two exits also
// uses the second).
constexpr int32_t kSceneStateLeaving = 900;
constexpr int32_t kSceneStateLeaving2 = 950;

// Drawing target geometry: a 1024 x 1024 target whose centre 800 x 600 is the
// visible screen.
constexpr int kSceneScreenLeft = 112;
constexpr int kSceneScreenTop = 212;
constexpr int kSceneScreenRight = 912;
constexpr int kSceneScreenBottom = 812;
constexpr int kSceneCentre = 512;

// Menu sound effects.
enum SceneSound : int {
  SCENE_SE_CONFIRM = 0,
  SCENE_SE_BACK = 1,
  SCENE_SE_CURSOR = 2,
  SCENE_SE_REFUSED = 3,
  SCENE_SE_VALUE = 4,
  SCENE_SE_NOTICE = 5,
};

// Fade kinds the scenes use.
enum SceneFade : uint32_t {
  SCENE_FADE_OUT = 1,        // clear to black, 20 frames
  SCENE_FADE_OUT_SLOW = 2,   // clear to black, 100 frames
  SCENE_FADE_IN = 5,         // black to clear, 20 frames
  SCENE_FADE_IN_SLOW = 7,    // black to clear, 200 frames
  SCENE_FADE_TILES_OUT = 17, // tiled fade out
  SCENE_FADE_TILES_IN = 19,  // tiled fade in
};

// "-------------------------->> <name> Init start <<--------------------------\n"
// and its siblings. phase "Init" or "Exit"; start true for "start", false for
// "orver".
void SceneLogBanner(const char* name, const char* phase, bool start);

// Reads device (0..8) with the single-axis flag and turns the word into edge
// states: with auto-repeat on the directions (menus with cursors) or plain.
void SceneReadInput(int device, ButtonStates* buttons, bool menuRepeat);
// Clears a scene's edge states (all up).
void SceneClearButtons(ButtonStates* buttons);
inline bool ScenePressed(int32_t state) { return state == BUTTON_STATE_PRESSED; }
inline bool SceneHeld(int32_t state) { return state >= BUTTON_STATE_HELD; }

// Leaving normally: the sub-state becomes leaveState, the announcement is
// cleared and the fade of the given kind starts.
void SceneLeave(int32_t* subState, int32_t leaveState = kSceneStateLeaving,
                uint32_t fadeKind = SCENE_FADE_OUT);
// True when the sub-state is a leaving one (900 or 950) and no fade runs.
bool SceneLeaveReady(int32_t subState);

// Visibility level of one screen: +0.05 (to 1) while current, -0.05 (to 0)
// otherwise.
void SceneStepLevel(float* level, bool current);
// Adds step and clamps into [lo, hi].
float SceneApproach(float value, float step, float lo, float hi);
// 0x00ffffff with the level x 255 as alpha (level clamped to 0..1).
kiva::Color32 SceneWhite(float level);
// rgb (low 24 bits) with alpha a (clamped to 0..255).
kiva::Color32 SceneColour(uint32_t rgb, float alpha);

// Draw frame: Mode3DBegin, then BeginScene; when the device draws, clears the
// target with colour and the depth to 1.0 and returns true. SceneDrawEnd ends
// the scene when it began and always runs Mode3DEnd.
bool SceneDrawBegin(kiva::Color32 clearColour);
void SceneDrawEnd();

// Texture region draws (inclusive pixel rectangles as the engine takes them).
// Null or not-loaded textures draw nothing.
void SceneDrawTexture(kiva::Texture* texture, int dl, int dt, int dr, int db, int sl, int st, int sr, int sb,
                      kiva::Color32 colour, int blend = 1);
// Centred at (cx, cy) with half sizes hw, hh, turned by a 16-bit angle.
void SceneDrawTextureRotate(kiva::Texture* texture, float cx, float cy, float hw, float hh, int sl, int st, int sr,
                            int sb, float radians, kiva::Color32 colour, int blend = 1);
// A texture from a pack, or null when the pack or entry could not be loaded
// (a "▲" line names it; the scene carries on without it).
kiva::Texture* SceneLoadTexture(const char* pack, const char* entry);

// Releases an engine object held by one pointer and nulls the pointer.
template <class T>
void SceneRelease(T*& object) {
  if (object != nullptr) {
    object->Release();
    object = nullptr;
  }
}

// The 46 letter pictures of "mdl\menuLetter.dat": letters 0..25, digits
// 26..35, symbols 36..45. The list is emptied first; an entry that cannot be
// loaded stays null so the indexes keep their meaning.
constexpr int kLetterSpriteCount = 46;
constexpr int kLetterDigitFirst = 26;     // the digit 0
constexpr int kLetterListSeparator = 36;  // after a list number
constexpr int kLetterDateSeparator = 37;  // between year, month and day
constexpr int kLetterBlank = 45;
void LoadLetterSprites(std::vector<kiva::Texture*>& list);
// Releases every letter picture and empties the list.
void ReleaseLetterSprites(std::vector<kiva::Texture*>& list);
