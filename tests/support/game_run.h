// Running the whole game (EngineMain, OnEngineInit and MainLoop) from a test,
// with the generated data, a scripted keyboard for the first player and the
// scene functions wrapped by the test: the road tests drive the real scenes
// this way, headless on the null device or on OpenGL.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/mainloop.h"
#include "game/shell/padinput.h"

namespace gamerun {

// The word the first player holds this frame (device 0's keyboard keys).
void SetKeys(ButtonWord word);

// A scripted first player: the words of the coming frames.
struct ScriptedPlayer {
  std::deque<ButtonWord> queue;
  // The buttons down for one frame, then up for one.
  void Press(ButtonWord b) {
    queue.push_back(b);
    queue.push_back(0);
  }
};
// What the scripted player does in each scene (a null plan does nothing);
// the logo is passed with WA once a second, a conversation's acts with WA
// every ten frames.
struct ScenePlans {
  void (*menu)();
  void (*select)();
  void (*battle)();
  void (*result)();
  void (*arcSelect)() = nullptr;
  void (*endroll)() = nullptr;
  void (*conversation)() = nullptr;
};
// One frame of a wrapped scene before the scene runs: with nothing queued and
// the scene past its init, the scene's plan queues keys; then the next word
// (0 when none) becomes the first player's keys.
void PlanAndFeed(ScriptedPlayer& player, int32_t scene, int tick, const ScenePlans& plans);
// The next queued word (0 when none) becomes the first player's keys.
void FeedNext(ScriptedPlayer& player);

// The arcade road as a player takes it: on the title's menus, ARCADE at
// EASY; on the arcade selection, WA for control scheme A, then LEFT along
// the roster until side 1 shows `chara`, then WA (a key every ten frames).
void PlanArcadeMenu(ScriptedPlayer& player, int tick);
void PlanArcadeSelect(ScriptedPlayer& player, int tick, int32_t chara);
// Right after a scene has entered a battle step of the arcade course (the
// battle not started yet): that battle meets `opponent` instead of the one
// the course drew (the drawn one goes back into the pool), so a continue
// meets it again. Does nothing at any other time.
void PinArcadeOpponent(int32_t opponent);
// One frame of the arcade selection, wrapped: the player's plan and keys
// (PlanArcadeSelect), the scene's own update, and on its hand-over the first
// opponent pinned (0: the one the course drew).
void ArcSelectPickAndPin(ScriptedPlayer& player, int tick, int32_t chara, int32_t opponent);

// A fresh folder for one run: its documents folder and its log file.
struct RunDirs {
  std::filesystem::path root, documents, log;
};
RunDirs MakeRunDirs(const char* tag);

// Runs the game once with the scripted keyboard and, for each scene with a
// non-null entry in `wrapped`, that function in place of the scene's own
// (which it reaches through OwnUpdate). Returns EngineMain's code.
int RunGame(const RunDirs& dirs, bool gl, const SceneUpdateFn wrapped[kSceneCount], int maxFrames);
// The scene's own update function while RunGame runs.
SceneUpdateFn OwnUpdate(int scene);

}  // namespace gamerun
