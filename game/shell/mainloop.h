// The game's side of start-up, of the frame loop and of shut-down: the
// engine's init callback (OnEngineInit) and main routine (MainLoop), the key
// hook, the scene state machine with its scene-function table, the
// launch-options and game-information dialogs, and the "loading" picture.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/shell/tables.h"

namespace platform {
class Dialog;
}
namespace kiva {
class Texture;
}

// ---------------------------------------------------------------- scenes

enum SceneId : int32_t {
  SCENE_NONE = 0,
  SCENE_LOGO = 1,
  SCENE_BATTLE = 2,
  SCENE_RESULT = 3,
  SCENE_MENU = 4,
  SCENE_CONVERSATION = 5,
  SCENE_SELECT = 6,
  SCENE_NETSELECT = 7,
  SCENE_ARCSELECT = 8,
  SCENE_TRANSIT = 9,
  SCENE_MEMORY = 10,
  SCENE_ENDROLL = 11,
  SCENE_QUIT = 12,
};
constexpr int kSceneCount = 13;

// The scene run this frame, the scene that last left, and whether the
// current scene must run its init first.
extern int32_t CurrentScene;
extern int32_t PreviousScene;
extern uint8_t SceneNeedsInit;
// The match being prepared or played.
extern MatchSetupData MatchSetup;

// One scene's per-frame function: runs the scene's init when SceneNeedsInit
// is set, updates, draws, and leaves by writing the next scene.
using SceneUpdateFn = void (*)();
// Indexed by SceneId: entries 1..11 are the scenes' update functions, 0 and
// 12 stay null (12 closes the window). Filled in mainloop.cpp, the one place
// where scenes are plugged in.
extern SceneUpdateFn SceneUpdateTable[kSceneCount];

// What a scene's exit does last: PreviousScene = from, CurrentScene = to,
// SceneNeedsInit = 1.
void SceneChange(int32_t from, int32_t to);
// One pass of the loop body: the current scene, then the per-frame services
// (announcements, sound effects, music, fade).
void RunSceneFrame();

// ---------------------------------------------------------------- start-up

// Choices of the command line.
struct MainLoopOptions {
  bool skipDialog = false;     // start with the configuration's values, no launch dialog
  int windowMode = -1;         // -1 the configuration's, 0 full screen, 1 window (not saved)
  bool unpaced = false;        // frame rate 0 (headless runs)
  long maxFrames = -1;         // stop after this many frames; -1 never
};
void SetMainLoopOptions(const MainLoopOptions& options);
const MainLoopOptions& GetMainLoopOptions();
// True when the launch dialog was closed instead of started: the program
// ends with exit code -1 and no window is ever made.
bool IsLaunchCancelled();
// Frames run by MainLoop.
long GetMainLoopFrames();

void OnEngineInit();
int MainLoop(int argc, char** argv);
void OnKeyDown(uintptr_t wParam, intptr_t lParam);

// ---------------------------------------------------------------- dialogs

intptr_t LaunchOptionsDlgProc(platform::Dialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t GameInfoDlgProc(platform::Dialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PaintGameInfoBitmap(platform::Dialog* dialog);
// Shows the launch dialog: 1 started, 0 closed, -1 could not be shown.
intptr_t ShowLaunchOptionsDialog();
// The program opened by the "通信設定" button (beside tr2 or in its tools folder).
constexpr const char kPeerSetProgram[] = "peerset";
// The picture of the information dialog, relative to the program's folder.
constexpr const char kGameInfoBitmap[] = "data/gameinfo.bmp";

// ---------------------------------------------------------------- loading picture

void LoadingInit();
void LoadingExit();
kiva::Texture* LoadingTexture();

// ---------------------------------------------------------------- screenshots

// "<save folder>/screen/screen000.bmp" style path of number n (three digits
// below 1000, the plain number from 1000). False when it does not fit.
bool MakeScreenshotPath(char* out, size_t size, int32_t n);
// Saves the back buffer under the first number from ScreenshotNumber whose
// name is free, never replacing a file (platform::SaveFileUnderFreeNumber),
// then moves ScreenshotNumber past it. True when written; a failure is said
// on stderr.
bool TakeScreenshot();
