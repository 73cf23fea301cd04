/*
 * Drives the whole game through replaced scene updates: each wrapped scene records its visit, lets
 * a per-scene plan queue the first player's buttons, then runs the scene's own update. One global
 * Route carries the road, what was seen and the per-visit tick across these argument-less calls,
 * so each run resets it first. The match road goes logo, menu, select, battle, result, select,
 * menu; the arcade road uses the shared arcade plans and exits once the result is read. A second
 * scene table runs a picture: the logo jumps straight into a scripted battle, which saves a
 * screenshot on the frame the shot asks for.
 */
#include "support/chara_road.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/battle/battle.h"
#include "game/battle/battleinput.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/scenes/menu.h"
#include "game/scenes/result.h"
#include "game/scenes/select.h"
#include "game/scenes/selectstate.h"
#include "game/shell/savepath.h"
#include "game/shell/sysdata.h"
#include "game/shell/texttable.h"
#include "support/engine_run.h"
#include "support/game_run.h"
#include "support/route_support.h"

namespace chararoad {

namespace fs = std::filesystem;

namespace {

struct Route : gamerun::ScriptedPlayer {
  Road road{};
  Seen seen;
  int tick = 0;         // frames since the scene's init
  int fightStart = -1;  // battle frame the fight began
  bool arcade = false;  // the arcade road (else the match road)
};
Route g_route;

// Visits are pushed on entry before any plan runs, so the current visit counts: the first menu
// visit gives 1.
int VisitsOf(int32_t scene) {
  int n = 0;
  for (int32_t s : g_route.seen.visits) n += s == scene;
  return n;
}

void PlanMenu() {
  Route& r = g_route;
  // The first menu visit picks MATCH; the second, after the result and selection, picks EXIT to
  // end the run.
  const int32_t target = VisitsOf(SCENE_MENU) == 1 ? MENU_CHOICE_MATCH : MENU_CHOICE_EXIT;
  switch (Menu.state) {
    case MENU_TITLE:
      if (r.tick >= 25) r.Press(BUTTON_WA);
      break;
    case MENU_MAIN:
      if (r.tick < 60) break;
      // RIGHT moves the cursor one step per frame until it is on the target, then WA confirms it.
      r.Press(Menu.choice == target ? BUTTON_WA : BUTTON_RIGHT);
      break;
    case MENU_MATCH:
      r.Press(Menu.matchCursor != 1 ? BUTTON_DOWN : BUTTON_WA);  // against the computer
      break;
    case MENU_DIFFICULTY:
      r.Press(Menu.difficultyCursor != 0 ? BUTTON_UP : BUTTON_WA);  // EASY
      break;
    default:
      break;
  }
}

void PlanSelect() {
  Route& r = g_route;
  const SelectWorkData& w = SelectWork;
  if (r.tick < 20) return;
  // The second selection visit comes back from the result; nothing is picked there.
  if (VisitsOf(SCENE_SELECT) >= 2) {
    // Back from the result: DASH on the first side's character leaves for the title.
    if (w.subState == SELECT_STATE_CHARA && w.sideState[0] == SELECT_SIDE_CHARA) r.Press(BUTTON_DASH);
    return;
  }
  // Both flags are rewritten on every frame of the first visit from tick 20 on, so the last
  // frame's values stand.
  r.seen.unlocked = SystemData.charaUnlocked[r.road.chara] == 1;
  r.seen.offRoster = true;
  for (CharaId c : w.RosterList) r.seen.offRoster = r.seen.offRoster && c != r.road.chara;
  if (w.subState == SELECT_STATE_CHARA) {
    if (w.sideState[0] == SELECT_SIDE_CHARA) {
      // UP cycles side 1 until its pick is the character; an arcade opponent is on no roster, so
      // the pick under the cursor is taken and later overwritten when the selection hands over to
      // the battle.
      const bool there = r.road.arcadeOpponent || MatchSetup.chara[0] == r.road.chara;
      r.Press(there ? BUTTON_WA : BUTTON_UP);
    } else if (w.sideState[0] == SELECT_SIDE_OPTIONS) {
      r.Press(BUTTON_WA);
    } else if (w.sideState[1] == SELECT_SIDE_CHARA) {
      // DOWN cycles side 2 until its pick is the opponent.
      r.Press(MatchSetup.chara[1] != r.road.opponent ? BUTTON_DOWN : BUTTON_WA);
    } else if (w.sideState[1] == SELECT_SIDE_OPTIONS) {
      r.Press(BUTTON_WA);
    }
  } else if (w.subState == SELECT_STATE_STAGE) {
    r.Press(BUTTON_WA);
  }
}

void PlanBattle() {
  Route& r = g_route;
  // No keys are queued before both fighters exist, while the round text runs, or when
  // GameMatchState is 2.
  if (PlayerList.size() < 2 || GameRoundTextRunning() || GameMatchState == 2) return;
  // fightStart is reset on every scene entry, so the fight's first keyed frame becomes frame 0 of
  // fightKeys.
  if (r.fightStart < 0) {
    r.fightStart = GameFrame;
    // The computer starts on its last legs: the first hit decides the match,
    // so the road reaches the result without a long fight.
    PlayerList[1].life = 60;
    PlayerList[1].shownLife = 60;
  }
  // Example: GameFrame 530 with fightStart 500 asks for f = 30.
  r.queue.push_back(r.road.fightKeys(GameFrame - r.fightStart));
}

void PlanResult() {
  Route& r = g_route;
  if (ResultScene.subState != RESULT_BOARD) return;
  // The board is read at tick 30, where the arcade road also ends; on the match road WA at ticks
  // 40 and 45 leaves the result.
  if (r.tick == 30) {
    NoteResult(&r.seen);
    if (r.arcade) kiva::RequestExit();
  }
  if (r.tick == 40 || r.tick == 45) r.Press(BUTTON_WA);
}

void PlanArcadeMenu() { gamerun::PlanArcadeMenu(g_route, g_route.tick); }
void PlanArcadeSelect() { gamerun::PlanArcadeSelect(g_route, g_route.tick, g_route.road.chara); }

constexpr int kVisitFrameLimit = 6000;

template <int Id>
void Wrapped() {
  Route& r = g_route;
  // Read before the plan and the scene's own update run, so it is true on the visit's first call.
  const bool entering = SceneNeedsInit != 0;
  if (entering) {
    r.seen.visits.push_back(Id);
    r.tick = 0;
    r.queue.clear();
    r.fightStart = -1;
    // The arcade selection records the unlock as it opens, before anything on it is picked.
    if (Id == SCENE_ARCSELECT) r.seen.unlocked = SystemData.charaUnlocked[r.road.chara] == 1;
  }
  const gamerun::ScenePlans plans =
      r.arcade ? gamerun::ScenePlans{&PlanArcadeMenu, nullptr, &PlanBattle, &PlanResult, &PlanArcadeSelect}
               : gamerun::ScenePlans{&PlanMenu, &PlanSelect, &PlanBattle, &PlanResult};
  // Keys are planned and fed before the scene's own update, so this frame's update reads them.
  gamerun::PlanAndFeed(r, Id, r.tick, plans);
  gamerun::OwnUpdate(Id)();
  // The course's opponent is pinned again after every update of the arcade selection.
  if (r.arcade && Id == SCENE_ARCSELECT && r.road.opponent != CHARA_NONE) gamerun::PinArcadeOpponent(r.road.opponent);
  if (entering && Id == SCENE_BATTLE) r.seen.battleSetup = MatchSetup;
  // After the battle's first frame, GameTimer is capped at 40 on every frame.
  if (Id == SCENE_BATTLE && SceneNeedsInit == 0 && GameTimer > 40) GameTimer = 40;  // a safety net
  // The selection's own update has just switched to the battle, so MatchSetup holds both picks
  // now.
  if (Id == SCENE_SELECT && CurrentScene == SCENE_BATTLE) {
    if (r.road.arcadeOpponent) MatchSetup.chara[0] = r.road.chara;
    r.seen.chosen[0] = MatchSetup.chara[0];
    r.seen.chosen[1] = MatchSetup.chara[1];
  }
  // The tick counts frames within one visit; going past the limit records an error and ends the
  // run.
  if (++r.tick > kVisitFrameLimit) {
    r.seen.errors.push_back("scene " + std::to_string(Id) + " did not leave within " +
                            std::to_string(kVisitFrameLimit) + " frames");
    kiva::RequestExit();
  }
}

// Each entry's index is the scene Id its Wrapped instance records; the other scenes stay null.
constexpr SceneUpdateFn kRoute[kSceneCount] = {nullptr,    Wrapped<1>, Wrapped<2>, Wrapped<3>,
                                               Wrapped<4>, nullptr,    Wrapped<6>, nullptr,
                                               Wrapped<8>, nullptr,    nullptr,    nullptr,
                                               nullptr};

// ---------------------------------------------------------------- the picture

struct Picture {
  Shot shot{};
  fs::path file;
  int saved = -1;  // SaveScreenshot's result
};
Picture g_picture;

// Only side 1 gets scripted keys; the opponent receives none.
ButtonWord PictureKeys(void*, int side, int frame) { return side == 0 ? g_picture.shot.keys(frame) : 0; }

// Sets the match and the key script, then changes from the logo straight to the battle, skipping
// the menus.
void PictureLogo() {
  MatchSetup = LocalMatch(g_picture.shot.chara, g_picture.shot.opponent);
  SetBattleKeyScript(&PictureKeys, nullptr);
  SceneChange(SCENE_LOGO, SCENE_BATTLE);
}

void PictureBattle() {
  // The hook runs only once the battle is initialised and both fighters exist, before that frame's
  // update.
  if (g_picture.shot.beforeFrame != nullptr && SceneNeedsInit == 0 && PlayerList.size() >= 2) {
    g_picture.shot.beforeFrame();
  }
  gamerun::OwnUpdate(SCENE_BATTLE)();
  if (SceneNeedsInit != 0 || PlayerList.size() < 2) return;
  // Once saved is set the picture is never taken again; reaching lastFrame also ends the run when
  // take never agrees.
  if (g_picture.saved < 0 && g_picture.shot.take()) {
    g_picture.saved = kiva::SaveScreenshot(g_picture.file.string().c_str());
    kiva::RequestExit();
  }
  if (GameFrame > g_picture.shot.lastFrame) kiva::RequestExit();
}

constexpr SceneUpdateFn kPictureRun[kSceneCount] = {nullptr, &PictureLogo, &PictureBattle, nullptr, nullptr,
                                                    nullptr, nullptr,      nullptr,        nullptr, nullptr,
                                                    nullptr, nullptr,      nullptr};

}  // namespace

void NoteResult(Seen* seen) {
  seen->result = ResultData;
  // Each visual counts as shown when its texture or font pointer is set.
  seen->picture = ResultScene.texChara != nullptr;
  seen->caption = ResultScene.texCharaSys != nullptr;
  seen->backdrop = ResultScene.backdrop != nullptr;
  seen->font = ResultScene.winFont != nullptr;
  seen->message = ResultScene.winMessageText;
  const std::u32string* text = CommentFind(ResultData.winMessage);
  // The expected message is empty when the text table has no entry for the win message.
  seen->expectedMessage = text != nullptr ? *text : std::u32string();
}

MatchSetupData LocalMatch(CharaId chara, CharaId opponent) {
  // Side 1 uses controller 0 and colour 0, side 2 controller 1 and colour 1; both handicaps are 2.
  MatchSetupData m{};
  m.mode = GAMEMODE_MATCH;
  m.playType = PLAYTYPE_VS_LOCAL;
  m.difficulty = DIFFICULTY_EASY;
  m.controller[0] = 0;
  m.controller[1] = 1;
  m.chara[0] = chara;
  m.chara[1] = opponent;
  m.colour[1] = 1;
  m.handicap[0] = m.handicap[1] = 2;
  m.stage = 6;  // BF
  m.bgm = 10;
  return m;
}

Seen RunRoad(const Road& road, const char* tag) {
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs(tag);
  // The global is reset so that nothing carries over from an earlier run.
  g_route = Route{};
  g_route.road = road;
  g_route.seen.exitCode = gamerun::RunGame(dirs, false, kRoute, 30000);
  Seen seen = g_route.seen;
  // The log is read before the run's folder is removed with everything in it.
  seen.logFailures = enginerun::LogFailureLines(enginerun::ReadFileBytes(dirs.log.string()));
  fs::remove_all(dirs.root);
  return seen;
}

std::vector<int32_t> RoadScenes() {
  return {SCENE_LOGO, SCENE_MENU, SCENE_SELECT, SCENE_BATTLE, SCENE_RESULT, SCENE_SELECT, SCENE_MENU};
}

Seen RunArcadeRoad(const Road& road, const char* tag) {
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs(tag);
  // This run's own game.sys: the defaults with the character unlocked.
  setenv("TR2_DOCUMENTS_DIR", dirs.documents.c_str(), 1);
  SavePathInit();
  SystemDataSetDefaults();
  SystemData.charaUnlocked[road.chara] = 1;
  Seen seen;
  if (!SystemDataSave()) {
    seen.errors.push_back("game.sys could not be saved");
    return seen;
  }
  // Memory goes back to the defaults, leaving the unlock only in the saved game.sys.
  SystemDataSetDefaults();
  g_route = Route{};
  g_route.road = road;
  g_route.arcade = true;
  g_route.seen.exitCode = gamerun::RunGame(dirs, false, kRoute, 30000);
  seen = g_route.seen;
  seen.logFailures = enginerun::LogFailureLines(enginerun::ReadFileBytes(dirs.log.string()));
  fs::remove_all(dirs.root);
  return seen;
}

std::vector<int32_t> ArcadeRoadScenes() { return {SCENE_LOGO, SCENE_MENU, SCENE_ARCSELECT, SCENE_BATTLE, SCENE_RESULT}; }

int SavePicture(const Shot& shot, const fs::path& file, const char* tag) {
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs(tag);
  // The engine runs in a child: the GL driver leaves allocations behind in
  // code it unloads, which the leak checker cannot tell from ours.
  const int code = enginerun::RunInChild([&] {
    g_picture = Picture{};
    g_picture.shot = shot;
    g_picture.file = file;
    // Only the frame the picture is taken of is drawn.
    GameDrawWanted = shot.take;
    const int rc = gamerun::RunGame(dirs, true, kPictureRun, 2000);
    GameDrawWanted = nullptr;
    SetBattleKeyScript(nullptr, nullptr);
    // No main-loop frame ran at all, which is reported as 77.
    if (GetMainLoopFrames() == 0) return 77;  // no OpenGL context
    if (rc != 0) return 2;
    if (g_picture.saved != 1) return 3;
    return shot.check == nullptr || shot.check() ? 0 : 4;
  });
  fs::remove_all(dirs.root);
  return code;
}

int CountNear(const std::string& bmp, uint32_t rgb) {
  int n = 0;
  // Scans an 800 by 600 picture; a pixel counts when each channel is within 40 of the colour.
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (enginerun::Near(enginerun::BmpPixel(bmp, x, y), rgb, 40)) ++n;
    }
  }
  return n;
}

ButtonWord TapWaAndStepIn(int f) {
  // Example: f = 0 and 40 press WA; f = 25 to 34 step left or right toward the opponent's x; every
  // other frame has no key.
  const int t = f % 40;
  if (t == 0) return BUTTON_WA;
  if (t >= 25 && t < 35) return PlayerList[0].pos[0] < PlayerList[1].pos[0] ? BUTTON_RIGHT : BUTTON_LEFT;
  return 0;
}

void ExpectWonToHerResult(const Seen& r, CharaId chara, CharaId opponent, const char* messagePrefix) {
  EXPECT_EQ(r.exitCode, 0);
  for (const std::string& e : r.errors) ADD_FAILURE() << e;
  std::string visits;
  for (int32_t x : r.visits) visits += std::to_string(x) + " ";
  EXPECT_EQ(r.visits, RoadScenes()) << visits;
  // The road ends with the game quitting from the second menu visit.
  EXPECT_EQ(CurrentScene, SCENE_QUIT);
  EXPECT_EQ(r.chosen[0], chara);
  EXPECT_EQ(r.chosen[1], opponent);
  EXPECT_EQ(r.result.winner, 0);
  EXPECT_EQ(r.result.winnerChara, chara);
  // rfind with position 0 only matches at the start, so this checks that the message key begins
  // with the prefix.
  EXPECT_EQ(std::string(r.result.winMessage).rfind(messagePrefix, 0), 0u) << r.result.winMessage;
  EXPECT_TRUE(r.picture);
  EXPECT_TRUE(r.caption);
  EXPECT_TRUE(r.backdrop);
  EXPECT_TRUE(r.font);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(r.message, r.expectedMessage);
  for (const std::string& line : r.logFailures) ADD_FAILURE() << "log: " << line;
}

}  // namespace chararoad
