/*
 * Drives the whole game from a test by putting wrapper functions in place of scene updates and
 * feeding a scripted first player's keys through g_keys. RunGame saves the scene table into
 * g_original, swaps in the wrappers, runs EngineMain, then restores everything. Each frame a
 * wrapper calls PlanAndFeed or ArcSelectPickAndPin, which pop one queued word into g_keys, and
 * reaches the real scene through OwnUpdate. Plans queue new words only when the queue is empty and
 * the scene is past its init.
 */
#include "support/game_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/scenes/arcselect.h"
#include "game/scenes/menu.h"
#include "game/scenes/selectstate.h"
#include "game/shell/arcade.h"
#include "game/shell/fade.h"
#include "platform/gfx/nulldev.h"
#include "platform/window.h"
#include "support/route_support.h"

namespace gamerun {

namespace {

namespace fs = std::filesystem;

// The scripted keyboard that RunGame installs reads this word, and FeedNext rewrites it on every
// wrapped frame.
ButtonWord g_keys = 0;
// RunGame fills this before any swap, so it holds each scene's own function for OwnUpdate.
SceneUpdateFn g_original[kSceneCount];


}  // namespace

void SetKeys(ButtonWord word) { g_keys = word; }

void PlanArcadeMenu(ScriptedPlayer& player, int tick) {
  switch (Menu.state) {
    case MENU_TITLE:
      if (tick >= 25) player.Press(BUTTON_WA);
      break;
    case MENU_MAIN:
      if (tick < 60) break;
      // Each press takes two queued frames, down then up, and LEFT steps the choice until ARCADE
      // is under the cursor.
      player.Press(Menu.choice != MENU_CHOICE_ARCADE ? BUTTON_LEFT : BUTTON_WA);
      break;
    case MENU_DIFFICULTY:
      player.Press(Menu.difficultyCursor != DIFFICULTY_EASY ? BUTTON_UP : BUTTON_WA);
      break;
    default:
      break;
  }
}

void PlanArcadeSelect(ScriptedPlayer& player, int tick, int32_t chara) {
  // Acts only on ticks 9, 19, 29 and so on, one key every ten frames.
  if (tick % 10 != 9) return;
  const bool choosing = SelectWork.subState == ARCSELECT_STATE_CHARA;
  player.Press(!choosing || MatchSetup.chara[0] == chara ? BUTTON_WA : BUTTON_LEFT);
}

void PinArcadeOpponent(int32_t opponent) {
  ArcadeCourseData& a = ArcadeCourse;
  const int k = a.stepIndex - 1;
  // Acts only on the battle scene's first frame, before its init has run, so the swap lands before
  // the battle starts.
  if (CurrentScene != SCENE_BATTLE || SceneNeedsInit == 0 || k < 0 || k >= static_cast<int>(a.steps.size())) return;
  ArcadeStep& s = a.steps[static_cast<size_t>(k)];
  if (s.type != ARCADE_STEP_BATTLE || s.arg2 == opponent) return;
  const auto it = std::find(a.pool.begin(), a.pool.end(), opponent);
  // Trading places keeps the drawn opponent available. For example, drawn 3 and pinned 5 with pool
  // {5, 7} gives pool {3, 7}. If 5 is not in the pool, 3 is appended.
  if (it != a.pool.end()) {
    *it = s.arg2;
  } else {
    a.pool.push_back(s.arg2);
  }
  s.arg2 = opponent;
  MatchSetup.chara[1] = opponent;
}

void ArcSelectPickAndPin(ScriptedPlayer& player, int tick, int32_t chara, int32_t opponent) {
  if (player.queue.empty() && SceneNeedsInit == 0) PlanArcadeSelect(player, tick, chara);
  FeedNext(player);
  // The real update runs after the keys are set, so it sees this frame's word. The pin follows it
  // because this update may have just handed over to the battle.
  OwnUpdate(SCENE_ARCSELECT)();
  if (opponent != 0) PinArcadeOpponent(opponent);
}

void PlanAndFeed(ScriptedPlayer& player, int32_t scene, int tick, const ScenePlans& plans) {
  if (player.queue.empty() && SceneNeedsInit == 0) {
    void (*plan)() = nullptr;
    switch (scene) {
      case SCENE_MENU: plan = plans.menu; break;
      case SCENE_SELECT: plan = plans.select; break;
      case SCENE_BATTLE: plan = plans.battle; break;
      case SCENE_RESULT: plan = plans.result; break;
      case SCENE_ARCSELECT: plan = plans.arcSelect; break;
      case SCENE_ENDROLL: plan = plans.endroll; break;
      case SCENE_LOGO:
        // Presses on ticks 59, 119 and so on.
        if (tick % 60 == 59) player.Press(BUTTON_WA);
        break;
      case SCENE_CONVERSATION:
        // Without a plan of the test's own, WA shows the whole text and goes
        // on to the next act.
        plan = plans.conversation;
        if (plan == nullptr && tick % 10 == 9) player.Press(BUTTON_WA);
        break;
      default: break;
    }
    if (plan != nullptr) plan();
  }
  // Runs on every frame, init frames included, so the queue drains one word per frame.
  FeedNext(player);
}

void FeedNext(ScriptedPlayer& player) {
  ButtonWord keys = 0;
  if (!player.queue.empty()) {
    keys = player.queue.front();
    player.queue.pop_front();
  }
  // An empty queue releases every button rather than holding the last word.
  g_keys = keys;
}

RunDirs MakeRunDirs(const char* tag) {
  RunDirs d;
  d.root = fs::temp_directory_path() / ("tr2-road-" + std::string(tag) + "-" + std::to_string(::getpid()));
  // A leftover folder with the same tag and pid is removed first.
  fs::remove_all(d.root);
  d.documents = d.root / "documents";
  fs::create_directories(d.documents);
  d.log = d.root / "log.txt";
  return d;
}

int RunGame(const RunDirs& dirs, bool gl, const SceneUpdateFn wrapped[kSceneCount], int maxFrames) {
  setenv("TR2_DOCUMENTS_DIR", dirs.documents.c_str(), 1);
  setenv("TR2_LOCK_DIR", dirs.root.c_str(), 1);
  // The application state is reset both before and after the run, so runs in one process do not
  // carry settings into each other.
  kiva::ResetApplicationState();
  platform::SetMessageBoxesEnabled(false);
  g_keys = 0;
  SetPadInputBackend(enginerun::ScriptedKeyboard(&g_keys));
  for (int i = 0; i < kSceneCount; ++i) {
    g_original[i] = SceneUpdateTable[i];
    // A scene with no function of its own stays unwrapped even when the test supplies a wrapper.
    if (wrapped[i] != nullptr && g_original[i] != nullptr) SceneUpdateTable[i] = wrapped[i];
  }
  MainLoopOptions options;
  options.skipDialog = true;
  options.unpaced = true;
  options.maxFrames = maxFrames;
  SetMainLoopOptions(options);
  kiva::SetLogFileName(dirs.log.c_str());
  if (gl) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    kiva::SetHeadless(0);
    kiva::SetGraphicsBackend(kiva::gfx::Backend::GL);
  } else {
    kiva::SetHeadless(1);
    kiva::SetGraphicsBackend(kiva::gfx::Backend::Null);
    platform::gfx::SetNullRasterisation(false);  // nobody looks at these pixels
  }
  char arg0[] = "tr2";
  char* argv[] = {arg0, nullptr};
  const int rc = kiva::EngineMain(kiva::GameCallbacks{OnEngineInit, MainLoop}, 1, argv);
  for (int i = 0; i < kSceneCount; ++i) SceneUpdateTable[i] = g_original[i];
  SetPadInputBackend(nullptr);
  // Rasterisation is turned back on whichever backend ran.
  platform::gfx::SetNullRasterisation(true);
  kiva::SetLogFileName("");
  kiva::ResetApplicationState();
  // Only TR2_DOCUMENTS_DIR is unset; TR2_LOCK_DIR and SDL_VIDEODRIVER stay set for the rest of the
  // process.
  unsetenv("TR2_DOCUMENTS_DIR");
  return rc;
}

// A scene number out of range gives null.
SceneUpdateFn OwnUpdate(int scene) { return scene >= 0 && scene < kSceneCount ? g_original[scene] : nullptr; }

}  // namespace gamerun
