// The whole game along its main road, run through EngineMain, OnEngineInit
// and MainLoop with the generated data and scripted keys of the first player:
// logo -> title -> match against the computer -> selection (PELLA) -> battle
// -> result (replay saved with HYPER) -> selection -> title -> replay list ->
// the saved replay -> result -> title -> close. Once headless on the null
// device, once on OpenGL (SDL's offscreen driver) saving pictures of each
// stop into ${TR2_BINARY_DIR}/screens/ for a person to look at.
//
// The battles end by time-up: the configuration offers 180 seconds or none,
// so the scripted run shortens the battle's own timer (GameTimer, and the
// time limit the replay header keeps) right after the battle's start.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/battle/battle.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/characters/pella.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/scenes/menu.h"
#include "game/scenes/result.h"
#include "game/scenes/select.h"
#include "game/scenes/selectstate.h"
#include "game/shell/mainloop.h"
#include "game/shell/padinput.h"
#include "game/shell/replay.h"
#include "game/weapons/beam.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "platform/gfx/nulldev.h"
#include "platform/sysinfo.h"
#include "platform/window.h"
#include "support/engine_run.h"
#include "support/route_support.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- keys

// The word the first player holds this frame (device 0's keyboard keys).
ButtonWord g_keys = 0;


// ---------------------------------------------------------------- the run

struct SceneExit {
  int32_t from, to;
  MatchSetupData setup;
};

struct Road {
  // The plan.
  bool pictures = false;     // save screenshots (the OpenGL run)
  bool replay = true;        // also play the saved replay from the title
  int32_t stage = 15;        // stage chosen on the selection
  int battleSeconds = 12;    // the battle's timer after its start
  fs::path shots;            // folder of the pictures

  // What happened.
  std::vector<int32_t> visits;      // each scene entered (its init frame)
  std::vector<SceneExit> exits;     // each scene left, with MatchSetup after its exit
  std::vector<BattleResult> battles;
  std::vector<std::string> errors;  // faults seen during the run
  std::vector<std::string> pictures_taken;
  int32_t selectDefaultChara[2] = {-1, -1};
  int32_t selectDefaultStage = -1;
  int32_t replayNumber = -1;
  int32_t replayFiles = -1;  // entries of the replay list when it was opened

  // Driving state.
  int tick = 0;  // frames since the current scene's init
  int visitsOf[kSceneCount] = {};
  std::deque<ButtonWord> queue;
  int stateTicks = 0;  // frames in the current sub-state of the scene
  int32_t lastState = -1;
  bool shotsDone[8] = {};
  int fightStart = -1;  // battle frame the fight began (the opening caption gone)
  int shotsFrame = -1;  // fight frame the shot sequence started
  int hyperFrame = -1;
  int sparkWait = 0;
  int weaponStep = 0;

  void Press(ButtonWord b) {
    queue.push_back(b);
    queue.push_back(0);
  }
  void Error(const std::string& e) {
    if (errors.size() < 20) errors.push_back(e);
  }
};

Road g_road;
SceneUpdateFn g_original[kSceneCount];

void Shoot(const char* name) {
  if (!g_road.pictures) return;
  const fs::path path = g_road.shots / name;
  if (kiva::SaveScreenshot(path.string().c_str()) == 0) {
    g_road.Error(std::string("screenshot not saved: ") + name);
  } else {
    g_road.pictures_taken.push_back(name);
  }
}

int CountOf(int32_t scene) { return g_road.visitsOf[scene]; }

// ------------------------------------------------ per-scene plans (keys for this frame)

void PlanMenu() {
  Road& r = g_road;
  const int visit = CountOf(SCENE_MENU);
  // Where this visit goes from the main menu.
  int32_t target = MENU_CHOICE_MATCH;
  if (visit == 2) target = r.replay ? MENU_CHOICE_MEMORY : MENU_CHOICE_EXIT;
  if (visit >= 3) target = MENU_CHOICE_EXIT;
  switch (Menu.state) {
    case MENU_TITLE:
      if (r.stateTicks >= 25) r.Press(BUTTON_WA);
      break;
    case MENU_MAIN:
      if (r.stateTicks < 30) break;  // the logo and the band come in
      if (visit == 1 && !r.shotsDone[0]) {
        r.shotsDone[0] = true;
        Shoot("title.bmp");
      }
      if (Menu.choice != target) {
        r.Press(((target - Menu.choice + 6) % 6) <= 3 ? BUTTON_RIGHT : BUTTON_LEFT);
      } else {
        r.Press(BUTTON_WA);
      }
      break;
    case MENU_MATCH:
      r.Press(Menu.matchCursor != 1 ? BUTTON_DOWN : BUTTON_WA);
      break;
    case MENU_DIFFICULTY:
      r.Press(Menu.difficultyCursor != 1 ? BUTTON_DOWN : BUTTON_WA);  // NORMAL
      break;
    case MENU_REPLAY:
      if (r.stateTicks < 10) break;
      if (target == MENU_CHOICE_MEMORY) {
        r.replayFiles = static_cast<int32_t>(Menu.replayPaths.size());
        r.Press(BUTTON_WA);
      } else {
        r.Press(BUTTON_DASH);
      }
      break;
    default:
      break;
  }
}

void PlanSelect() {
  Road& r = g_road;
  const SelectWorkData& w = SelectWork;
  if (CountOf(SCENE_SELECT) >= 2) {
    // Back from the result: the first player's DASH on its own character leaves for the title.
    if (w.subState == SELECT_STATE_CHARA && r.stateTicks >= 20 && w.sideState[0] == SELECT_SIDE_CHARA)
      r.Press(BUTTON_DASH);
    return;
  }
  if (w.subState == SELECT_STATE_CHARA) {
    if (r.stateTicks < 10) return;
    if (w.sideState[0] == SELECT_SIDE_CHARA) {
      r.Press(MatchSetup.chara[0] != CHARA_PELLA ? BUTTON_UP : BUTTON_WA);
    } else if (w.sideState[0] == SELECT_SIDE_OPTIONS) {
      r.Press(BUTTON_WA);
    } else if (w.sideState[1] == SELECT_SIDE_CHARA) {
      r.Press(MatchSetup.chara[1] != CHARA_PELLA ? BUTTON_DOWN : BUTTON_WA);
    } else if (w.sideState[1] == SELECT_SIDE_OPTIONS) {
      r.Press(BUTTON_WA);
    }
  } else if (w.subState == SELECT_STATE_STAGE) {
    if (r.stateTicks < 20) return;
    if (!r.shotsDone[1]) {
      r.shotsDone[1] = true;
      Shoot("select.bmp");
    }
    const int32_t shown = w.StageList.empty() ? -1 : w.StageList[static_cast<size_t>(w.stageCursor)];
    r.Press(shown != r.stage ? BUTTON_RIGHT : BUTTON_WA);
  }
}

// The first player's keys in the battle, by battle frame once the fight is on.
ButtonWord BattleScript(int f) {
  const int t = f % 240;
  if (t < 30) return BUTTON_RIGHT;
  if (t == 40) return BUTTON_WA;           // rifle
  if (t == 80) return BUTTON_WB;           // rockets
  if (t == 120) return BUTTON_HYPER;       // laser fan (with a gauge stock)
  if (t >= 150 && t < 170) return BUTTON_LEFT | BUTTON_DASH;
  if (t == 190) return BUTTON_DASH | BUTTON_WA;
  if (t == 215) return BUTTON_SP | BUTTON_WA;  // sword
  return 0;
}

void PlanBattle() {
  Road& r = g_road;
  if (MatchSetup.playType == PLAYTYPE_REPLAY || PlayerList.size() < 2) return;
  if (r.pictures && GameRoundTextRunning() && RoundText.counter == 190 && !r.shotsDone[7]) {
    r.shotsDone[7] = true;  // the opening caption with all its letters
    Shoot("battle_caption.bmp");
  }
  if (GameRoundTextRunning() || GameMatchState == 2) return;
  if (r.fightStart < 0) r.fightStart = GameFrame;
  const int f = GameFrame - r.fightStart;
  if (!r.pictures) {
    r.queue.push_back(BattleScript(f));
    return;
  }
  // The pictures, one after the other; each waits for what it shows.
  PlayerData& me = PlayerList[0];
  if (!r.shotsDone[2]) {
    if (f >= 20) {
      r.shotsDone[2] = true;
      Shoot("battle_start.bmp");
    }
    return;
  }
  if (!r.shotsDone[3]) {
    // Rockets, the laser fan, then the rifle, each as soon as the fighter is
    // free again (the computer keeps hitting back); again from the rockets
    // when they are gone before the rifle fires.
    static constexpr ButtonWord kWeapons[3] = {BUTTON_WB, BUTTON_HYPER, BUTTON_WA};
    if (r.shotsFrame < 0) r.shotsFrame = f;
    const int s = f - r.shotsFrame;
    me.hyper = 3.0f;  // stocks for the laser fan
    const bool all = !BeamList.empty() && !MissileList.empty() && !LaserList.empty();
    if (all || s >= 900) {
      if (!all) r.Error("battle_shots: not all of beam, missile, laser on screen");
      r.shotsDone[3] = true;
      Shoot("battle_shots.bmp");
      return;
    }
    if (r.weaponStep >= 3 && MissileList.empty()) r.weaponStep = 0;
    if (me.action == ACTION_NEUTRAL && r.weaponStep < 3) r.Press(kWeapons[r.weaponStep++]);
    return;
  }
  if (!r.shotsDone[4]) {
    if (r.hyperFrame < 0) r.hyperFrame = f;
    const int s = f - r.hyperFrame;
    // SP and WB held with HYPER pressed, tried every 60 frames with a full gauge.
    if (me.action != PELLA_HYPER && s % 60 == 0) me.hyper = 3.0f;
    r.queue.push_back(me.action != PELLA_HYPER && s % 60 < 3 ? BUTTON_SP | BUTTON_WB | BUTTON_HYPER : 0);
    if (me.action == PELLA_HYPER && me.actionFrame >= 25) {
      r.shotsDone[4] = true;
      Shoot("battle_hyper.bmp");
    } else if (s >= 300) {
      r.Error("battle_hyper: the hyper attack did not start");
      r.shotsDone[4] = true;
      Shoot("battle_hyper.bmp");
    }
    return;
  }
  if (!r.shotsDone[5]) {
    r.queue.push_back(BattleScript(f));
    // Sparks of the computer's hits on her, once the hyper attack's darkening
    // is over and the hit blur has faded enough to see them.
    ++r.sparkWait;
    const bool clear = me.action != PELLA_HYPER && DarkAlpha() == 0 && BlurOverlayAlpha() < 100;
    if ((clear && SparkList.size() >= 3) || r.sparkWait >= 900) {
      if (SparkList.empty() && ParticleList.empty()) r.Error("battle_sparks: no sparks or particles");
      r.shotsDone[5] = true;
      Shoot("battle_sparks.bmp");
      GameTimer = 1;  // the pictures are taken: time up now
    }
  }
}

void PlanResult() {
  Road& r = g_road;
  const int visit = CountOf(SCENE_RESULT);
  if (ResultScene.subState != RESULT_BOARD) return;
  if (r.tick == 30 && visit == 1) r.Press(BUTTON_HYPER);  // save the replay
  if (r.tick == 40) r.Press(BUTTON_WA);                   // the board starts at once
  if (ResultScene.resultClock >= 340) {
    if (visit == 1 && !r.shotsDone[6]) {
      r.shotsDone[6] = true;
      Shoot("result.bmp");
    }
    if (r.queue.empty()) r.Press(BUTTON_WA);
  }
  if (!r.pictures && r.tick == 45) r.Press(BUTTON_WA);  // leave at once without pictures
}

// ------------------------------------------------ the wrapped scene functions

int32_t SubStateOf(int32_t id) {
  switch (id) {
    case SCENE_MENU: return Menu.state;
    case SCENE_SELECT: return SelectWork.subState;
    case SCENE_RESULT: return ResultScene.subState;
    default: return 0;
  }
}

constexpr int kVisitFrameLimit = 6000;

template <int Id>
void Wrapped() {
  Road& r = g_road;
  if (SceneNeedsInit != 0) {
    r.visits.push_back(Id);
    ++r.visitsOf[Id];
    r.tick = 0;
    r.queue.clear();
    r.lastState = -1;
    r.fightStart = -1;
  }
  if (r.queue.empty() && SceneNeedsInit == 0) {
    switch (Id) {
      case SCENE_MENU: PlanMenu(); break;
      case SCENE_SELECT: PlanSelect(); break;
      case SCENE_BATTLE: PlanBattle(); break;
      case SCENE_RESULT: PlanResult(); break;
      case SCENE_LOGO:
        if (r.tick % 60 == 59) r.Press(BUTTON_WA);
        break;
      default: break;
    }
  }
  g_keys = 0;
  if (!r.queue.empty()) {
    g_keys = r.queue.front();
    r.queue.pop_front();
  }
  const bool entering = SceneNeedsInit != 0;
  g_original[Id]();
  if (entering && Id == SCENE_SELECT && CountOf(SCENE_SELECT) == 1) {
    r.selectDefaultChara[0] = MatchSetup.chara[0];
    r.selectDefaultChara[1] = SelectWork.RosterList.empty()
                                  ? -1
                                  : SelectWork.RosterList[static_cast<size_t>(SelectWork.rosterCursor[1])];
    r.selectDefaultStage = SelectWork.StageList.empty()
                               ? -1
                               : SelectWork.StageList[static_cast<size_t>(SelectWork.stageCursor)];
  }
  if (entering && Id == SCENE_BATTLE && MatchSetup.playType != PLAYTYPE_REPLAY) {
    // Time up soon; the replay keeps the same limit, so its playback ends alike.
    GameTimer = r.battleSeconds;
    ReplayData.header.timeLimit = r.battleSeconds;
  }
  if (Id == SCENE_RESULT && ResultScene.savedNumber >= 0) r.replayNumber = ResultScene.savedNumber;
  const int32_t state = SubStateOf(Id);
  r.stateTicks = state == r.lastState ? r.stateTicks + 1 : 0;
  r.lastState = state;
  if (SceneNeedsInit != 0 || CurrentScene != Id) {
    r.exits.push_back({Id, CurrentScene, MatchSetup});
    if (Id == SCENE_BATTLE) r.battles.push_back(ResultData);
  }
  if (++r.tick > kVisitFrameLimit) {
    r.Error("scene " + std::to_string(Id) + " did not leave within " + std::to_string(kVisitFrameLimit) +
            " frames (sub-state " + std::to_string(state) + ")");
    kiva::RequestExit();
  }
}

constexpr SceneUpdateFn kWrapped[kSceneCount] = {
    nullptr,         Wrapped<1>, Wrapped<2>, Wrapped<3>, Wrapped<4>,  Wrapped<5>, Wrapped<6>,
    Wrapped<7>,      Wrapped<8>, Wrapped<9>, Wrapped<10>, Wrapped<11>, nullptr};

// ---------------------------------------------------------------- running the game

struct RunDirs {
  fs::path root, documents, log;
};

RunDirs MakeRunDirs(const char* tag) {
  RunDirs d;
  d.root = fs::temp_directory_path() / ("tr2-road-" + std::string(tag) + "-" + std::to_string(::getpid()));
  fs::remove_all(d.root);
  d.documents = d.root / "documents";
  fs::create_directories(d.documents);
  d.log = d.root / "log.txt";
  return d;
}

// Runs the game once; the Road record holds what happened. Returns EngineMain's code.
int RunRoad(const RunDirs& dirs, bool gl) {
  setenv("TR2_DOCUMENTS_DIR", dirs.documents.c_str(), 1);
  setenv("TR2_LOCK_DIR", dirs.root.c_str(), 1);
  kiva::ResetApplicationState();
  platform::SetMessageBoxesEnabled(false);
  SetPadInputBackend(enginerun::ScriptedKeyboard(&g_keys));
  for (int i = 0; i < kSceneCount; ++i) {
    g_original[i] = SceneUpdateTable[i];
    if (kWrapped[i] != nullptr && g_original[i] != nullptr) SceneUpdateTable[i] = kWrapped[i];
  }
  MainLoopOptions options;
  options.skipDialog = true;
  options.unpaced = true;
  options.maxFrames = 30000;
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
  platform::gfx::SetNullRasterisation(true);
  kiva::SetLogFileName("");
  kiva::ResetApplicationState();
  unsetenv("TR2_DOCUMENTS_DIR");
  return rc;
}

std::string ReadText(const fs::path& path) { return enginerun::ReadText(path.string()); }

// ---------------------------------------------------------------- checks of the road

std::string Describe(const MatchSetupData& m) {
  char text[256];
  std::snprintf(text, sizeof text,
                "mode %d type %d dif %d ctl %d/%d scheme %d/%d chara %d/%d colour %d/%d hcap %d/%d stage %d bgm %d",
                m.mode, m.playType, m.difficulty, m.controller[0], m.controller[1], m.controlScheme[0],
                m.controlScheme[1], m.chara[0], m.chara[1], m.colour[0], m.colour[1], m.handicap[0], m.handicap[1],
                m.stage, m.bgm);
  return text;
}

std::string Describe(const std::vector<int32_t>& v) {
  std::string s;
  for (int32_t x : v) s += std::to_string(x) + " ";
  return s;
}

// The route and every MatchSetup on it; returns the faults found.
std::vector<std::string> CheckRoad(const Road& r) {
  std::vector<std::string> e = r.errors;
  auto expect = [&e](bool ok, const std::string& what) {
    if (!ok) e.push_back(what);
  };
  std::vector<int32_t> want = {SCENE_LOGO, SCENE_MENU, SCENE_SELECT, SCENE_BATTLE, SCENE_RESULT, SCENE_SELECT,
                               SCENE_MENU};
  if (r.replay) {
    for (int32_t s : {SCENE_BATTLE, SCENE_RESULT, SCENE_MENU}) want.push_back(s);
  }
  expect(r.visits == want, "scenes visited: " + Describe(r.visits) + " want " + Describe(want));
  expect(r.selectDefaultChara[0] == CHARA_LUMEN, "selection offers side 1 " + std::to_string(r.selectDefaultChara[0]));
  expect(r.selectDefaultChara[1] == CHARA_PELLA, "selection offers side 2 " + std::to_string(r.selectDefaultChara[1]));
  expect(r.selectDefaultStage == 15, "selection offers stage " + std::to_string(r.selectDefaultStage));
  if (r.exits.size() != want.size()) {
    e.push_back("exits: " + std::to_string(r.exits.size()));
    return e;
  }
  // Each exit: from, to, and the MatchSetup it leaves.
  const std::vector<int32_t> to = [&] {
    std::vector<int32_t> t(want.begin() + 1, want.end());
    t.push_back(SCENE_QUIT);
    return t;
  }();
  for (size_t i = 0; i < r.exits.size(); ++i) {
    expect(r.exits[i].from == want[i] && r.exits[i].to == to[i],
           "exit " + std::to_string(i) + ": " + std::to_string(r.exits[i].from) + " -> " +
               std::to_string(r.exits[i].to));
  }
  const MatchSetupData& menu = r.exits[1].setup;
  expect(menu.mode == GAMEMODE_MATCH && menu.playType == PLAYTYPE_VS_CPU && menu.difficulty == 1 &&
             menu.controller[0] == 0 && menu.controller[1] == CONTROLLER_CPU && menu.chara[0] == 0 &&
             menu.chara[1] == 0 && menu.controlScheme[0] == 0 && menu.controlScheme[1] == 0 &&
             menu.handicap[0] == 2 && menu.handicap[1] == 2 && menu.stage == 0,
         "menu exit: " + Describe(menu));
  const MatchSetupData& sel = r.exits[2].setup;
  expect(sel.mode == GAMEMODE_MATCH && sel.playType == PLAYTYPE_VS_CPU && sel.chara[0] == CHARA_PELLA &&
             sel.chara[1] == CHARA_PELLA && sel.colour[0] == 0 && sel.colour[1] == 1 && sel.handicap[0] == 2 &&
             sel.handicap[1] == 2 && sel.controlScheme[0] == 0 && sel.stage == r.stage && sel.bgm >= 11 &&
             sel.bgm <= 20 && sel.controller[0] == 0 && sel.controller[1] == CONTROLLER_CPU,
         "select exit: " + Describe(sel));
  // Battle, result and the way back through the selection leave the match as it was.
  for (size_t i : {3u, 4u, 5u}) {
    expect(std::memcmp(&r.exits[i].setup, &sel, sizeof sel) == 0,
           "exit " + std::to_string(i) + " changed the match: " + Describe(r.exits[i].setup));
  }
  if (r.replay) {
    const MatchSetupData& rep = r.exits[6].setup;
    expect(rep.mode == GAMEMODE_MATCH && rep.playType == PLAYTYPE_REPLAY && rep.chara[0] == sel.chara[0] &&
               rep.chara[1] == sel.chara[1] && rep.colour[0] == sel.colour[0] && rep.colour[1] == sel.colour[1] &&
               rep.controller[0] == sel.controller[0] && rep.controller[1] == sel.controller[1] &&
               rep.stage == sel.stage && rep.bgm == sel.bgm && rep.difficulty == sel.difficulty,
           "replay route: " + Describe(rep));
    expect(r.replayNumber == 0, "replay saved as number " + std::to_string(r.replayNumber));
    expect(r.replayFiles == 1, "replay list entries " + std::to_string(r.replayFiles));
    if (r.battles.size() == 2) {
      const BattleResult& a = r.battles[0];
      const BattleResult& b = r.battles[1];
      expect(std::memcmp(&a, &b, sizeof a) == 0,
             "replay result differs: winner " + std::to_string(a.winner) + "/" + std::to_string(b.winner) +
                 " total " + std::to_string(a.total) + "/" + std::to_string(b.total) + " seconds " +
                 std::to_string(a.seconds) + "/" + std::to_string(b.seconds));
    } else {
      e.push_back("battles ended: " + std::to_string(r.battles.size()));
    }
  }
  if (!r.battles.empty() && r.replay) {
    // The opening caption and the finish count too.
    expect(r.battles[0].seconds >= r.battleSeconds && r.battles[0].seconds <= r.battleSeconds + 10,
           "battle lasted " + std::to_string(r.battles[0].seconds) + " s");
    expect(r.battles[0].winnerChara == CHARA_PELLA, "winner chara " + std::to_string(r.battles[0].winnerChara));
  }
  return e;
}

// ---------------------------------------------------------------- headless

TEST(Road, HeadlessTitleVersusComputerSelectBattleResultAndTheSavedReplay) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const RunDirs dirs = MakeRunDirs("null");
  g_road = Road{};
  g_road.replay = true;
  g_road.stage = 15;
  g_road.battleSeconds = 12;
  const int rc = RunRoad(dirs, false);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(CurrentScene, SCENE_QUIT);
  for (const std::string& e : CheckRoad(g_road)) ADD_FAILURE() << e;
  // The replay file the result saved, as the replay list found it.
  EXPECT_TRUE(fs::exists(dirs.documents)) << dirs.documents;
  const std::string log = ReadText(dirs.log);
  for (const std::string& line : enginerun::LogFailureLines(log)) ADD_FAILURE() << "log: " << line;
  EXPECT_NE(log.find("Select Exit orver"), std::string::npos);
  fs::remove_all(dirs.root);
}

// ---------------------------------------------------------------- OpenGL pictures

struct Bmp {
  std::string bytes;
  bool ok() const { return bytes.size() == 1440054u && bytes.compare(0, 2, "BM") == 0; }
  // Red, green, blue of (x, y), top-left origin.
  void At(int x, int y, int* r, int* g, int* b) const {
    const size_t at = 54 + (static_cast<size_t>(599 - y) * 800 + static_cast<size_t>(x)) * 3;
    *b = static_cast<uint8_t>(bytes[at]);
    *g = static_cast<uint8_t>(bytes[at + 1]);
    *r = static_cast<uint8_t>(bytes[at + 2]);
  }
};

struct PictureStats {
  double lit = 0;      // share of pixels brighter than near-black
  double colours = 0;  // share of clearly coloured (not grey) pixels
  int distinct = 0;    // distinct coarse colours (4 bits per channel)
};

// Pixels near a colour (each channel within 40), over the whole picture.
int CountNear(const Bmp& bmp, int cr, int cg, int cb) {
  int n = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      int r, g, b;
      bmp.At(x, y, &r, &g, &b);
      if (std::abs(r - cr) <= 40 && std::abs(g - cg) <= 40 && std::abs(b - cb) <= 40) ++n;
    }
  return n;
}

PictureStats Stats(const Bmp& bmp) {
  PictureStats s;
  std::vector<bool> seen(4096, false);
  long lit = 0, coloured = 0, n = 0;
  for (int y = 0; y < 600; y += 2) {
    for (int x = 0; x < 800; x += 2) {
      int r, g, b;
      bmp.At(x, y, &r, &g, &b);
      ++n;
      if (r + g + b > 40) ++lit;
      const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
      if (hi - lo > 60) ++coloured;
      const int key = (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
      if (!seen[static_cast<size_t>(key)]) {
        seen[static_cast<size_t>(key)] = true;
        ++s.distinct;
      }
    }
  }
  s.lit = static_cast<double>(lit) / static_cast<double>(n);
  s.colours = static_cast<double>(coloured) / static_cast<double>(n);
  return s;
}

TEST(Road, OpenGlRoadSavesPicturesOfEachStop) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const RunDirs dirs = MakeRunDirs("gl");
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const char* names[] = {"title.bmp",        "select.bmp",       "battle_caption.bmp", "battle_start.bmp",
                         "battle_shots.bmp", "battle_hyper.bmp", "battle_sparks.bmp",  "result.bmp"};
  for (const char* n : names) fs::remove(shots / n);
  const fs::path report = dirs.root / "report.txt";
  // The engine runs in a child: the GL driver leaves allocations behind in
  // code it unloads, which the leak checker cannot tell from ours.
  const pid_t child = ::fork();
  if (child == 0) {
    g_road = Road{};
    g_road.pictures = true;
    g_road.replay = false;
    g_road.stage = 6;  // BF
    g_road.battleSeconds = 99;
    g_road.shots = shots;
    const int rc = RunRoad(dirs, true);
    if (GetMainLoopFrames() == 0) ::_exit(77);  // no OpenGL context
    std::ofstream out(report);
    if (rc != 0) out << "engine exit code " << rc << "\n";
    if (CurrentScene != SCENE_QUIT) out << "ended in scene " << CurrentScene << "\n";
    std::vector<std::string> errors = CheckRoad(g_road);
    for (const std::string& line : enginerun::LogFailureLines(ReadText(dirs.log))) errors.push_back("log: " + line);
    for (const std::string& e : errors) out << e << "\n";
    out.close();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the game crashed (signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
  if (WEXITSTATUS(status) == 77) {
    fs::remove_all(dirs.root);
    GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  }
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::string problems = ReadText(report);
  EXPECT_TRUE(problems.empty()) << problems;

  std::string previous;
  for (const char* n : names) {
    Bmp bmp{ReadText(shots / n)};
    ASSERT_TRUE(bmp.ok()) << n << " missing or not an 800x600 24-bit BMP";
    const PictureStats s = Stats(bmp);
    EXPECT_GT(s.lit, 0.2) << n << ": mostly black";
    EXPECT_GT(s.colours, 0.01) << n << ": no coloured pixels";
    EXPECT_GT(s.distinct, 40) << n << ": too few colours for a real picture";
    EXPECT_NE(bmp.bytes, previous) << n << " is the same picture as the one before";
    // Both fighters in their side colours: PELLA's colour A (green, side 1)
    // and colour B (orange, side 2), where both stand in plain view.
    const std::string name = n;
    if (name == "select.bmp" || name == "battle_caption.bmp" || name == "battle_start.bmp" ||
        name == "battle_sparks.bmp") {
      EXPECT_GT(CountNear(bmp, 0xaa, 0xf0, 0x46), 100) << n << ": no side 1 (green) pixels";
      EXPECT_GT(CountNear(bmp, 0xf0, 0x6a, 0x46), 100) << n << ": no side 2 (orange) pixels";
    }
    previous = bmp.bytes;
  }
  fs::remove_all(dirs.root);
}

}  // namespace
