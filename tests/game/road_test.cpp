// The whole game along its main road, run through EngineMain, OnEngineInit
// and MainLoop with the generated data and scripted keys of the first player:
// logo -> title -> match against the computer -> selection (PELLA) -> battle
// -> result (replay saved with HYPER) -> selection -> title -> replay list ->
// the saved replay -> result -> title -> the Memory scene -> the saved replay
// -> result -> title -> close. Once headless on the null device, where the
// saved file is also played by `tr2 --replay` (the live battle and all three
// playbacks end on the same frame with the same final state), once on OpenGL
// (SDL's offscreen driver) saving pictures of each stop into
// ${TR2_BINARY_DIR}/screens/ for a person to look at. The busy battle
// pictures (the hyper attack, and an exchange of every weapon kind) are
// checked as a player would judge them: not washed out to white, and both
// fighters still in sight.
//
// No scene of the game enters the Memory scene: the run enters it from the
// title menu's exit, in place of closing the window.
// ROSK's road: title -> arcade -> his pick (unlocked in the run's own game.sys)
// -> the course's first battle -> his result; and a short ROSK battle on
// OpenGL that saves one picture of him mid-move.
//
// The battles end by time-up: the configuration offers 180 seconds or none,
// so the scripted run shortens the battle's own timer (GameTimer, and the
// time limit the replay header keeps) right after the battle's start.
//
// Also: the same road as VIRNE up to her result picture and win message, and
// one OpenGL picture of VIRNE in the middle of a move, from a short scripted
// battle that the logo hands straight to.
//
// A further OpenGL run pictures the title menu's own screens: it starts as the
// end of a ranked arcade run that opened three unlocks (notices, name entry,
// ranking), then visits the configuration, the key configuration of a game
// controller and a replay list of twelve saved replays.
#include <gtest/gtest.h>

#include <ostream>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/sprite/fontsprite.h"
#include "game/battle/battle.h"
#include "game/battle/caption.h"
#include "game/battle/pause.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/characters/lumen.h"
#include "game/characters/pella.h"
#include "game/characters/virne.h"
#include "game/characters/rosk.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/scenes/memory.h"
#include "game/scenes/menu.h"
#include "game/scenes/result.h"
#include "game/scenes/select.h"
#include "game/scenes/selectstate.h"
#include "game/shell/arcade.h"
#include "game/shell/config.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "game/shell/padinput.h"
#include "game/shell/ranking.h"
#include "game/shell/replay.h"
#include "game/shell/texttable.h"
#include "game/shell/savepath.h"
#include "game/shell/sysdata.h"
#include "game/weapons/beam.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "platform/gfx/nulldev.h"
#include "platform/window.h"
#include "support/engine_run.h"
#include "support/game_run.h"
#include "support/generated_data.h"
#include "support/picture_check.h"
#include "support/tr2_run.h"
#include "support/battle_fixture.h"
#include "support/engine_run.h"
#include "support/route_support.h"

namespace {

namespace fs = std::filesystem;
using picturecheck::Bmp;

// ---------------------------------------------------------------- keys

// The word the first player holds this frame (device 0's keyboard keys).
ButtonWord g_keys = 0;

int RoadKeyDown(int vk) {
  static constexpr ButtonWord kRowBits[KEY_ROW_INPUT_BORDER] = {
      BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT, BUTTON_WA,    BUTTON_WB,
      BUTTON_SP, BUTTON_DASH, BUTTON_GUARD, BUTTON_HYPER, BUTTON_PAUSE};
  for (int r = 0; r < KEY_ROW_INPUT_BORDER; ++r)
    if (KeyTable[r][0] == vk && (g_keys & kRowBits[r]) != 0) return 1;
  return 0;
}
// A game controller on device 0 (the menu-screen run only) and its raw buttons.
bool g_padPresent = false;
uint16_t g_padRaw = 0;  // bit i: raw button i held

void RoadUpdateInput() {}
int RoadActive() { return 1; }
int RoadJoystick(int index, kiva::JoystickState* out) {
  if (index != 0 || !g_padPresent) return 0;
  std::memset(out, 0, sizeof *out);
  for (int32_t& p : out->pov) p = -1;
  for (int i = 0; i < 16; ++i) out->button[i] = (g_padRaw >> i) & 1u;
  return 1;
}
constexpr PadInputBackend kRoadInput = {&RoadUpdateInput, &RoadActive, &RoadJoystick, &RoadKeyDown};

// ---------------------------------------------------------------- the run

struct SceneExit {
  int32_t from, to;
  MatchSetupData setup;
};

struct Road : gamerun::ScriptedPlayer {
  // The plan.
  bool pictures = false;     // save screenshots (the OpenGL run)
  bool replay = true;        // also play the saved replay from the title
  bool memory = true;        // and again from the Memory scene (with replay)
  int32_t stage = 15;        // stage chosen on the selection
  int battleSeconds = 12;    // the battle's timer after its start
  fs::path shots;            // folder of the pictures
  int32_t chara = CHARA_PELLA;  // the first player's fighter
  bool weakOpponent = false;    // the computer starts the battle with a tenth of its life
  bool lumenShot = false;       // straight from the logo into LUMEN's battle for one picture mid-move
  bool virneShot = false;       // straight from the logo into VIRNE's battle for one picture mid-move
  int32_t difficulty = 1;       // the computer's level chosen on the menu
  bool arcade = false;          // the arcade road, to the first battle's result
  int opponentLife = -1;        // the computer's life when the fight begins (-1: as it is)
  bool roskPicture = false;     // straight into a short ROSK battle for one picture
  bool menuShots = false;       // from the logo into the title menu's own screens, one picture each

  // What happened.
  std::vector<int32_t> visits;      // each scene entered (its init frame)
  std::vector<SceneExit> exits;     // each scene left, with MatchSetup after its exit
  std::vector<BattleResult> battles;
  std::vector<std::string> errors;  // faults seen during the run
  std::vector<std::string> pictures_taken;
  // Where both fighters stood, in picture pixels, when a battle picture was taken.
  struct FighterSpots {
    std::string picture;
    int x[2], y[2];
  };
  std::vector<FighterSpots> spots;
  int32_t selectDefaultChara[2] = {-1, -1};
  int32_t selectDefaultStage = -1;
  int32_t replayNumber = -1;
  int32_t replayFiles = -1;  // entries of the replay list when it was opened
  // The first result scene, as it showed itself.
  int32_t resultWinner = -1;
  bool resultPortrait = false, resultCaption = false, resultBackdrop = false, resultFont = false;
  size_t resultMessageLetters = 0;
  std::string resultKey;             // the win message's key
  std::u32string resultText;         // and its text as shown
  std::u32string resultTableText;    // the message table's text for that key
  int32_t memoryFiles = -1;  // entries of the Memory scene's list when a replay was chosen
  struct BattleEnd {
    int32_t frame;  // the last frame
    uint64_t hash;  // BattleFinalStateHash
  };
  std::vector<BattleEnd> ends;  // each battle's end, in order
  int metFrame = -1;            // first frame of the live battle with the fighters close
  int freeFrame = -1;           // a later frame with side 1 standing and pressing nothing

  // Driving state.
  int tick = 0;  // frames since the current scene's init
  int visitsOf[kSceneCount] = {};
  std::deque<uint16_t> padQueue;  // raw pad buttons by frame (the menu-screen run)
  int menuStep = 0;               // the menu-screen run's progress
  int stateTicks = 0;  // frames in the current sub-state of the scene
  int32_t lastState = -1;
  bool shotsDone[9] = {};
  bool timeUp = false;  // the battle's timer cut short once the pictures are taken
  int fightStart = -1;  // battle frame the fight began (the opening caption gone)
  int shotsFrame = -1;  // fight frame the shot sequence started
  int hyperFrame = -1;
  int sparkWait = 0;
  int weaponStep = 0;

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

// A battle picture, with the fighters' places on it (the visible screen is
// the middle 800 x 600 of the 1024 x 1024 drawing target).
void ShootBattle(const char* name) {
  const size_t taken = g_road.pictures_taken.size();
  Shoot(name);
  if (g_road.pictures_taken.size() == taken || PlayerList.size() < 2) return;
  Road::FighterSpots s{name, {}, {}};
  for (int i = 0; i < 2; ++i) {
    float at[3] = {PlayerList[static_cast<size_t>(i)].pos[0], PlayerList[static_cast<size_t>(i)].pos[1], 0.0f};
    GameWorldToScreen(at);
    s.x[i] = static_cast<int>(std::lround(at[0])) - 112;
    s.y[i] = static_cast<int>(std::lround(at[1])) - 212;
  }
  g_road.spots.push_back(s);
}

int CountOf(int32_t scene) { return g_road.visitsOf[scene]; }

// ------------------------------------------------ per-scene plans (keys for this frame)

void PlanMenu() {
  Road& r = g_road;
  const int visit = CountOf(SCENE_MENU);
  // Where this visit goes from the main menu.
  int32_t target = r.arcade ? MENU_CHOICE_ARCADE : MENU_CHOICE_MATCH;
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
      r.Press(Menu.difficultyCursor != r.difficulty ? BUTTON_DOWN : BUTTON_WA);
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

// The menu-screen run: each screen's picture once it has come in, then on to
// the next screen.
void PadPress(int raw) {
  Road& r = g_road;
  r.padQueue.push_back(static_cast<uint16_t>(1u << raw));
  r.padQueue.push_back(0);
  r.queue.push_back(0);
  r.queue.push_back(0);
}

void PlanMenuShots() {
  Road& r = g_road;
  enum Step { UNLOCK, NAME, RANKING, CONFIG, PAD, KEYS, REPLAY, DONE };
  if (r.stateTicks < 30) return;
  switch (Menu.state) {
    case MENU_UNLOCK:
      if (r.menuStep == UNLOCK && Menu.levels.unlockCaption >= 1.0f) {
        Shoot("menu_unlock.bmp");
        r.menuStep = NAME;
      }
      if (Menu.levels.unlockCaption >= 1.0f) r.Press(BUTTON_WA);
      break;
    case MENU_NAME_ENTRY:
      if (Menu.nameCursor < 4) {
        static constexpr int kName[4] = {17, 14, 0, 3};  // R O A D
        for (int i = 0; i <= kName[Menu.nameCursor]; ++i) r.Press(BUTTON_DOWN);
        r.Press(BUTTON_WA);
      } else if (r.menuStep == NAME && Menu.frame % 40 != 10) {
        return;  // mid-way through the rank-in caption's blink
      } else if (r.menuStep == NAME) {
        Shoot("menu_name_entry.bmp");
        r.menuStep = RANKING;
      } else {
        r.Press(BUTTON_WA);
      }
      break;
    case MENU_RANKING:
      if (r.stateTicks < 80) break;  // the rows have slid in
      if (r.menuStep == RANKING) {
        Shoot("menu_ranking.bmp");
        r.menuStep = CONFIG;
      }
      r.Press(BUTTON_WA);
      break;
    case MENU_MAIN: {
      const int32_t target = r.menuStep <= PAD ? MENU_CHOICE_CONFIG
                             : r.menuStep == REPLAY ? MENU_CHOICE_MEMORY
                                                     : MENU_CHOICE_EXIT;
      if (Menu.choice != target) {
        r.Press(((target - Menu.choice + 6) % 6) <= 3 ? BUTTON_RIGHT : BUTTON_LEFT);
      } else {
        r.Press(BUTTON_WA);
      }
      break;
    }
    case MENU_CONFIG: {
      if (r.menuStep == CONFIG && ConfigData.seLevel == 10) {
        // Sound effects at 7 and a window, so the picture shows both kinds of value.
        r.Press(BUTTON_RIGHT);
        while (r.queue.size() < 2 * 5) r.Press(BUTTON_DOWN);
        for (int i = 0; i < 3; ++i) r.Press(BUTTON_LEFT);
        return;
      }
      if (r.menuStep == CONFIG) {
        Shoot("menu_config.bmp");
        r.menuStep = PAD;
      }
      const int item = r.menuStep == PAD ? 6 : 7;  // CONTROLLER, then EXIT
      if (Menu.configCursor != item) {
        r.Press(Menu.configCursor < item ? BUTTON_DOWN : BUTTON_UP);
      } else {
        r.Press(BUTTON_WA);
      }
      break;
    }
    case MENU_KEYCONFIG:
      if (r.menuStep == PAD && Menu.frame % 50 != 12) return;  // mid-way through the prompt's blink
      if (r.menuStep == PAD) {
        Shoot("menu_keyconfig_pad.bmp");
        r.menuStep = KEYS;
      }
      PadPress(9);
      break;
    case MENU_KEYCONFIG_ASSIGN:
      if (Menu.keyCursor < 2 && r.menuStep == KEYS) {
        PadPress(Menu.keyCursor == 0 ? 11 : 7);
      } else if (r.menuStep == KEYS) {
        Shoot("menu_keyconfig.bmp");
        r.menuStep = REPLAY;
      } else {
        r.Press(Menu.keyCursor != kKeyConfigCancelRow ? BUTTON_DOWN : BUTTON_WA);
      }
      break;
    case MENU_REPLAY:
      if (r.menuStep == REPLAY) {
        for (int i = 0; i < 11; ++i) r.Press(BUTTON_DOWN);  // the window moves down
        r.menuStep = DONE;
        Shoot("menu_replay_top.bmp");
      } else if (Menu.replayCursor == 11 && r.stateTicks >= 60) {
        Shoot("menu_replay.bmp");
        r.shotsDone[0] = true;  // the run's last picture
        r.Press(BUTTON_DASH);
      }
      break;
    default:
      break;
  }
}

// Twelve replays of different kinds and fighters, for the replay list.
void SaveMenuShotReplays() {
  for (int i = 0; i < 12; ++i) {
    ReplayRecord rec{};
    MatchSetupData m{};
    m.mode = i % 3 == 0 ? GAMEMODE_ARCADE : GAMEMODE_MATCH;
    m.playType = i % 4 == 1 ? PLAYTYPE_VS_LOCAL : PLAYTYPE_VS_CPU;
    m.difficulty = i % 3;
    m.controller[1] = CONTROLLER_CPU;
    m.chara[0] = i % 2 == 0 ? CHARA_PELLA : CHARA_LUMEN;
    m.chara[1] = 3 + i % 8;
    m.stage = 6;
    ReplayMakeHeader(rec, m);
    rec.header.timeLimit = 180;
    rec.header.bgm = 12;
    rec.header.handicap[0] = rec.header.handicap[1] = 2;
    rec.keys[0].assign(10, 0);
    rec.keys[1].assign(10, 0);
    char path[1024];
    if (ReplayFindFreeName(path, sizeof path) < 0 || !ReplaySave(path, rec)) {
      g_road.Error("menu shots: a replay could not be saved");
      return;
    }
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
      r.Press(MatchSetup.chara[0] != r.chara ? BUTTON_UP : BUTTON_WA);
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

// LUMEN throws her first moon and chains the second (the fighters start 300
// apart: SP and WA give the moon); the picture is taken while the second
// crescent flies and her sword pose shows blade and trail.
void PlanLumenShot(int f) {
  Road& r = g_road;
  PlayerData& me = PlayerList[0];
  const PlayerData& other = PlayerList[1];
  if (me.action == ACTION_NEUTRAL && f % 30 == 10) {
    // From afar SP and WA throw the moon (the computer may have come close).
    me.pos[0] = other.pos[0] < 0.0f ? other.pos[0] + 400.0f : other.pos[0] - 400.0f;
    me.pos[1] = other.pos[1];
    r.Press(BUTTON_SP | BUTTON_WA);
  }
  if (me.action == LUMEN_MOON_A && me.actionFrame == 12) r.Press(BUTTON_WA);
  if (me.action == LUMEN_MOON_B && me.actionFrame == 12 && !r.shotsDone[0]) {
    r.shotsDone[0] = true;
    ShootBattle("lumen_moon.bmp");
    kiva::RequestExit();
  }
  if (f > 600 && !r.shotsDone[0]) {
    r.Error("lumen_moon: the moon chain did not run");
    r.shotsDone[0] = true;
    kiva::RequestExit();
  }
}

// The short battle of the move picture: VIRNE summons, then fires her
// machine pistol; the picture shows her mid-burst, her summon beside her.
void PlanVirneShot(int f) {
  Road& r = g_road;
  PlayerData& me = PlayerList[0];
  me.hyper = 3.0f;
  const int summon = VirneFindKind100(me.side);
  if (me.action == VIRNE_SMG && me.actionFrame == 20 && !r.shotsDone[0]) {
    r.shotsDone[0] = true;
    ShootBattle("virne_move.bmp");
    kiva::RequestExit();
    return;
  }
  if (f > 1500 && !r.shotsDone[0]) {
    r.Error("virne_move: the burst did not run");
    r.shotsDone[0] = true;
    kiva::RequestExit();
    return;
  }
  if (me.action != ACTION_NEUTRAL || f % 30 != 0) return;
  if (summon < 0) {
    r.Press(BUTTON_HYPER);  // the summon
  } else if (EnemyList[static_cast<size_t>(summon)].state != 0) {
    r.Press(BUTTON_WA);
  }
}

// The ROSK picture: WA held as soon as the fight is on, his lance charge; the
// picture when its ring of 24 charged lances has lit up around him and begun
// to curl away, then the run ends.
void PlanRoskPicture(int f) {
  Road& r = g_road;
  const PlayerData& me = PlayerList[0];
  if (me.action == ROSK_LANCE_CHARGE && me.actionFrame >= 32) {
    r.shotsDone[0] = true;
    Shoot("rosk_lances.bmp");
    kiva::RequestExit();
    return;
  }
  if (f >= 600) {
    r.Error("rosk_lances: the lance charge did not throw its ring");
    kiva::RequestExit();
    return;
  }
  r.queue.push_back(BUTTON_WA);
}

void PlanBattle() {
  Road& r = g_road;
  if (MatchSetup.playType == PLAYTYPE_REPLAY || PlayerList.size() < 2) return;
  if (r.metFrame < 0) {
    const float dx = PlayerList[0].pos[0] - PlayerList[1].pos[0];
    const float dy = PlayerList[0].pos[1] - PlayerList[1].pos[1];
    if (dx * dx + dy * dy < 100.0f * 100.0f) r.metFrame = GameFrame;
  }
  if (r.pictures && GameRoundTextRunning() && RoundText.counter == 190 && !r.shotsDone[7]) {
    r.shotsDone[7] = true;  // the opening caption with all its letters
    ShootBattle("battle_caption.bmp");
  }
  if (GameRoundTextRunning() || GameMatchState == 2) return;
  if (r.fightStart < 0) {
    r.fightStart = GameFrame;
    if (r.opponentLife >= 0) PlayerList[1].life = r.opponentLife;
  }
  const int f = GameFrame - r.fightStart;
  if (r.lumenShot) {
    PlanLumenShot(f);
    return;
  }
  if (r.virneShot) {
    PlanVirneShot(f);
    return;
  }
  if (r.roskPicture) {
    PlanRoskPicture(f);
    return;
  }
  if (!r.pictures) {
    const ButtonWord word = BattleScript(f);
    if (r.metFrame >= 0 && r.freeFrame < 0 && word == 0 && PlayerList[0].action == ACTION_NEUTRAL)
      r.freeFrame = GameFrame;
    r.queue.push_back(word);
    return;
  }
  // The pictures, one after the other; each waits for what it shows.
  PlayerData& me = PlayerList[0];
  if (!r.shotsDone[2]) {
    if (f >= 20) {
      r.shotsDone[2] = true;
      ShootBattle("battle_start.bmp");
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
      ShootBattle("battle_shots.bmp");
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
      ShootBattle("battle_hyper.bmp");
    } else if (s >= 300) {
      r.Error("battle_hyper: the hyper attack did not start");
      r.shotsDone[4] = true;
      ShootBattle("battle_hyper.bmp");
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
      ShootBattle("battle_sparks.bmp");
    }
    return;
  }
  if (!r.shotsDone[8]) {
    // The pause menu over the battle, with its cursor moved to the second row,
    // then closed again.
    if (!PauseIsOpen()) {
      r.Press(BUTTON_PAUSE);
    } else if (Pause.state == PAUSE_STATE_MENU && Pause.cursor == 0) {
      r.Press(BUTTON_DOWN);
    } else if (Pause.state == PAUSE_STATE_MENU) {
      r.shotsDone[8] = true;
      Shoot("battle_pause.bmp");
      r.Press(BUTTON_PAUSE);
    }
    return;
  }
  if (!PauseIsOpen() && !r.timeUp) {
    r.timeUp = true;
    GameTimer = 1;  // the pictures are taken: time up now
  }
}

void PlanResult() {
  Road& r = g_road;
  const int visit = CountOf(SCENE_RESULT);
  if (visit == 1 && r.resultWinner < 0 && r.tick >= 1) {
    r.resultWinner = ResultData.winnerChara;
    auto valid = [](const auto* o) { return o != nullptr && o->IsValid() != 0; };
    r.resultPortrait = valid(ResultScene.texChara);
    r.resultCaption = valid(ResultScene.texCharaSys);
    r.resultBackdrop = valid(ResultScene.backdrop);
    r.resultFont = ResultScene.winFont != nullptr && ResultScene.winFont->GetSheetCount() > 0;
    r.resultMessageLetters = ResultScene.winMessageText.size();
    r.resultKey = ResultData.winMessage;
    r.resultText = ResultScene.winMessageText;
    const std::u32string* table = CommentFind(ResultData.winMessage);
    if (table != nullptr) r.resultTableText = *table;
  }
  if (ResultScene.subState != RESULT_BOARD) return;
  if (r.arcade) {
    // The first result of the course is the end of this road.
    if (r.tick == 40) kiva::RequestExit();
    return;
  }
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

void PlanMemory() {
  Road& r = g_road;
  if (Memory.state == MEMORY_LIST && r.stateTicks >= 10) {
    r.memoryFiles = static_cast<int32_t>(Memory.replayPaths.size());
    r.Press(BUTTON_WA);
  }
}

// ------------------------------------------------ the wrapped scene functions

int32_t SubStateOf(int32_t id) {
  switch (id) {
    case SCENE_MENU: return Menu.state;
    case SCENE_SELECT: return SelectWork.subState;
    case SCENE_RESULT: return ResultScene.subState;
    case SCENE_MEMORY: return Memory.state;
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
    r.padQueue.clear();
    r.lastState = -1;
    r.fightStart = -1;
  }
  if (Id == SCENE_LOGO && (r.lumenShot || r.virneShot)) {
    // Straight into the battle, the shot's fighter on the first player's keys:
    // LUMEN against an easy computer PELLA, VIRNE against a PELLA that stands still.
    MatchSetupData m{};
    m.mode = GAMEMODE_MATCH;
    m.playType = r.lumenShot ? PLAYTYPE_VS_CPU : PLAYTYPE_VS_LOCAL;
    m.difficulty = DIFFICULTY_EASY;
    m.controller[0] = 0;
    m.controller[1] = r.lumenShot ? CONTROLLER_CPU : CONTROLLER_NONE;
    m.chara[0] = r.lumenShot ? CHARA_LUMEN : CHARA_VIRNE;
    m.chara[1] = CHARA_PELLA;
    m.colour[1] = 1;
    m.handicap[0] = m.handicap[1] = 2;
    m.stage = 6;  // BF
    m.bgm = r.lumenShot ? 10 : 11;
    MatchSetup = m;
    CurrentScene = SCENE_BATTLE;
    SceneNeedsInit = 1;
    return;
  }
  if (Id == SCENE_LOGO && r.menuShots) {
    // Straight into the title menu as a ranked arcade run on NORMAL with
    // PELLA ends, having opened a character, a stage and a music piece.
    SaveMenuShotReplays();
    MatchSetup.mode = GAMEMODE_ARCADE;
    MatchSetup.playType = PLAYTYPE_VS_CPU;
    MatchSetup.difficulty = DIFFICULTY_NORMAL;
    MatchSetup.chara[0] = CHARA_PELLA;
    ArcadeCourse.totalScore = 9500;
    ArcadeCourse.rankPlace = RankingInsert(DIFFICULTY_NORMAL, 9500, CHARA_PELLA);
    ArcadeCourse.unlockNotices = {1005, 2007, 3004};
    g_padPresent = true;
    PreviousScene = SCENE_RESULT;
    CurrentScene = SCENE_MENU;
    SceneNeedsInit = 1;
    return;
  }
  if (r.queue.empty() && SceneNeedsInit == 0) {
    switch (Id) {
      case SCENE_MENU: r.menuShots ? PlanMenuShots() : PlanMenu(); break;
      case SCENE_SELECT: PlanSelect(); break;
      case SCENE_BATTLE: PlanBattle(); break;
      case SCENE_RESULT: PlanResult(); break;
      case SCENE_MEMORY: PlanMemory(); break;
      case SCENE_ARCSELECT:
        if (r.arcade) gamerun::PlanArcadeSelect(r, r.tick, r.chara);
        break;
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
  g_padRaw = 0;
  if (!r.padQueue.empty()) {
    g_padRaw = r.padQueue.front();
    r.padQueue.pop_front();
  }
  if (Id == SCENE_LOGO && r.roskPicture) {
    // Straight into ROSK against a PELLA who stands still, on stage BF.
    MatchSetup = TwoFighterMatch(CHARA_ROSK, CHARA_PELLA, 0, CONTROLLER_NONE);
    CurrentScene = SCENE_BATTLE;
    SceneNeedsInit = 1;
    return;
  }
  const bool entering = SceneNeedsInit != 0;
  g_original[Id]();
  if (Id == SCENE_MENU && CurrentScene == SCENE_QUIT && r.replay && r.memory && CountOf(SCENE_MENU) == 3) {
    CurrentScene = SCENE_MEMORY;  // the title menu leaves for the Memory scene
  }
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
    if (r.weakOpponent && PlayerList.size() == 2) PlayerList[1].life = PlayerList[1].maxLife / 10;
  }
  if (Id == SCENE_RESULT && ResultScene.savedNumber >= 0) r.replayNumber = ResultScene.savedNumber;
  const int32_t state = SubStateOf(Id);
  r.stateTicks = state == r.lastState ? r.stateTicks + 1 : 0;
  r.lastState = state;
  if (SceneNeedsInit != 0 || CurrentScene != Id) {
    r.exits.push_back({Id, CurrentScene, MatchSetup});
    if (Id == SCENE_BATTLE) {
      r.battles.push_back(ResultData);
      r.ends.push_back({GameFrame, BattleFinalStateHash()});
    }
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
  SetPadInputBackend(&kRoadInput);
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
  const bool memory = r.replay && r.memory;
  if (memory) {
    for (int32_t s : {SCENE_MEMORY, SCENE_BATTLE, SCENE_RESULT, SCENE_MENU}) want.push_back(s);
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
  expect(menu.mode == GAMEMODE_MATCH && menu.playType == PLAYTYPE_VS_CPU && menu.difficulty == r.difficulty &&
             menu.controller[0] == 0 && menu.controller[1] == CONTROLLER_CPU && menu.chara[0] == 0 &&
             menu.chara[1] == 0 && menu.controlScheme[0] == 0 && menu.controlScheme[1] == 0 &&
             menu.handicap[0] == 2 && menu.handicap[1] == 2 && menu.stage == 0,
         "menu exit: " + Describe(menu));
  const MatchSetupData& sel = r.exits[2].setup;
  expect(sel.mode == GAMEMODE_MATCH && sel.playType == PLAYTYPE_VS_CPU && sel.chara[0] == r.chara &&
             sel.chara[1] == CHARA_PELLA && sel.colour[0] == 0 && sel.colour[1] == (r.chara == CHARA_PELLA ? 1 : 0) &&
             sel.handicap[0] == 2 &&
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
    if (memory) {
      // The Memory scene sets the playback up exactly as the replay list does.
      expect(std::memcmp(&r.exits[10].setup, &rep, sizeof rep) == 0,
             "Memory route: " + Describe(r.exits[10].setup));
      expect(r.memoryFiles == 1, "Memory list entries " + std::to_string(r.memoryFiles));
    }
    // The live battle and every playback of its replay: one battle.
    const size_t battles = memory ? 3 : 2;
    if (r.battles.size() == battles && r.ends.size() == battles) {
      for (size_t i = 1; i < battles; ++i) {
        const BattleResult& a = r.battles[0];
        const BattleResult& b = r.battles[i];
        expect(std::memcmp(&a, &b, sizeof a) == 0,
               "playback " + std::to_string(i) + " result differs: winner " + std::to_string(a.winner) + "/" +
                   std::to_string(b.winner) + " total " + std::to_string(a.total) + "/" + std::to_string(b.total) +
                   " seconds " + std::to_string(a.seconds) + "/" + std::to_string(b.seconds));
        expect(r.ends[i].frame == r.ends[0].frame && r.ends[i].hash == r.ends[0].hash,
               "playback " + std::to_string(i) + " ended on frame " + std::to_string(r.ends[i].frame) +
                   " (live " + std::to_string(r.ends[0].frame) + "), final state " +
                   std::to_string(r.ends[i].hash) + " (live " + std::to_string(r.ends[0].hash) + ")");
      }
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
  g_road.stage = 6;  // BF: its update draws from the battle's random sequence
  g_road.battleSeconds = 12;
  const int rc = RunRoad(dirs, false);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(CurrentScene, SCENE_QUIT);
  for (const std::string& e : CheckRoad(g_road)) ADD_FAILURE() << e;
  const std::string log = ReadText(dirs.log);
  for (const std::string& line : enginerun::LogFailureLines(log)) ADD_FAILURE() << "log: " << line;
  EXPECT_NE(log.find("Select Exit orver"), std::string::npos);

  // The replay file the result saved: it holds the frames the battle ran, and
  // `tr2 --replay` plays it to the same end as the live battle and the two
  // playbacks through the scenes.
  std::vector<fs::path> saved;
  for (const auto& f : fs::recursive_directory_iterator(dirs.documents))
    if (f.path().extension() == ".rpl") saved.push_back(f.path());
  ASSERT_EQ(saved.size(), 1u);
  ASSERT_FALSE(g_road.ends.empty());
  const Road::BattleEnd live = g_road.ends[0];
  ReplayRecord file{};
  ASSERT_TRUE(ReplayLoad(saved[0].string().c_str(), file)) << ReplayLastError();
  EXPECT_EQ(file.header.frameCount, live.frame);
  if (tr2run::Tr2Path().empty()) {
    fs::remove_all(dirs.root);
    GTEST_SKIP() << "tr2 not built beside the tests: the command-line playback is not checked";
  }
  std::string out;
  EXPECT_EQ(tr2run::RunTr2("--replay " + tr2run::Quote(saved[0].string()), dirs.root.string(), &out), 0) << out;
  EXPECT_NE(out.find("replay: matches its recording"), std::string::npos) << out;
  int32_t frame = 0;
  uint64_t hash = 0;
  ASSERT_TRUE(tr2run::ReadBattleEnd(out, "replay", &frame, &hash)) << out;
  EXPECT_EQ(frame, live.frame);
  EXPECT_EQ(hash, live.hash);

  // One word of side 1 changed after the fighters met (a dash where she
  // stood still): not a match.
  ASSERT_GE(g_road.metFrame, 0) << "the fighters never met";
  ASSERT_GE(g_road.freeFrame, 0) << "side 1 never stood free after the fighters met";
  std::vector<unsigned char> bytes;
  {
    const std::string text = ReadText(saved[0]);
    bytes.assign(text.begin(), text.end());
  }
  const size_t at = static_cast<size_t>(kReplayHeaderBytes) + static_cast<size_t>(g_road.freeFrame) * 4;
  ASSERT_EQ(bytes[at] | bytes[at + 1] << 8, 0);
  bytes[at] = static_cast<unsigned char>(BUTTON_DASH | BUTTON_UP);
  const fs::path changed = dirs.root / "changed.rpl";
  std::ofstream(changed, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  out.clear();
  EXPECT_EQ(tr2run::RunTr2("--replay " + tr2run::Quote(changed.string()), dirs.root.string(), &out), 1) << out;
  EXPECT_NE(out.find("replay: DIFFERS from its recording: "), std::string::npos) << out;
  fs::remove_all(dirs.root);
}

// ---------------------------------------------------------------- as VIRNE

TEST(Road, HeadlessTitleToResultAsVirneWithHerPictureAndWinMessage) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const RunDirs dirs = MakeRunDirs("virne");
  g_road = Road{};
  g_road.replay = false;
  g_road.chara = CHARA_VIRNE;
  g_road.weakOpponent = true;
  g_road.stage = 15;
  g_road.battleSeconds = 12;
  const int rc = RunRoad(dirs, false);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(CurrentScene, SCENE_QUIT);
  const Road& r = g_road;
  for (const std::string& e : r.errors) ADD_FAILURE() << e;
  const std::vector<int32_t> want = {SCENE_LOGO,   SCENE_MENU,   SCENE_SELECT, SCENE_BATTLE,
                                     SCENE_RESULT, SCENE_SELECT, SCENE_MENU};
  EXPECT_EQ(r.visits, want) << Describe(r.visits);
  ASSERT_GE(r.exits.size(), 3u);
  EXPECT_EQ(r.exits[2].setup.chara[0], CHARA_VIRNE) << Describe(r.exits[2].setup);
  ASSERT_EQ(r.battles.size(), 1u);
  EXPECT_EQ(r.battles[0].winner, 0);
  EXPECT_EQ(r.battles[0].winnerChara, CHARA_VIRNE);
  // Her result board: her portrait, caption and backdrop, her font, her message.
  EXPECT_EQ(r.resultWinner, CHARA_VIRNE);
  EXPECT_TRUE(r.resultPortrait);
  EXPECT_TRUE(r.resultCaption);
  EXPECT_TRUE(r.resultBackdrop);
  EXPECT_TRUE(r.resultFont);
  EXPECT_EQ(r.resultKey.rfind("WIN_VN_", 0), 0u) << r.resultKey;
  EXPECT_FALSE(r.resultTableText.empty()) << r.resultKey;
  EXPECT_EQ(r.resultText, r.resultTableText);
  for (const std::string& line : enginerun::LogFailureLines(ReadText(dirs.log))) ADD_FAILURE() << "log: " << line;
  fs::remove_all(dirs.root);
}

// LUMEN from the title: chosen on the selection (she is unlocked from the
// first start), a short fight against the computer, and her own result.
TEST(Road, HeadlessLumenFromTheTitleToHerResult) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const RunDirs dirs = MakeRunDirs("lumen");
  g_road = Road{};
  g_road.replay = false;
  g_road.stage = 15;
  g_road.battleSeconds = 12;
  g_road.chara = CHARA_LUMEN;
  g_road.weakOpponent = true;  // she wins on time
  const int rc = RunRoad(dirs, false);
  EXPECT_EQ(rc, 0);
  for (const std::string& e : CheckRoad(g_road)) ADD_FAILURE() << e;
  ASSERT_EQ(g_road.battles.size(), 1u);
  EXPECT_EQ(g_road.battles[0].winnerChara, CHARA_LUMEN);
  EXPECT_EQ(g_road.resultWinner, CHARA_LUMEN);
  EXPECT_TRUE(g_road.resultPortrait);
  EXPECT_TRUE(g_road.resultCaption);
  EXPECT_TRUE(g_road.resultBackdrop);
  EXPECT_TRUE(g_road.resultFont);
  EXPECT_GT(g_road.resultMessageLetters, 0u);
  const std::string log = ReadText(dirs.log);
  for (const std::string& line : enginerun::LogFailureLines(log)) ADD_FAILURE() << "log: " << line;
  fs::remove_all(dirs.root);
}

// The run's own game.sys with the default unlocks and one character more.
bool UnlockInSystemData(const RunDirs& dirs, int32_t chara) {
  setenv("TR2_DOCUMENTS_DIR", dirs.documents.c_str(), 1);
  if (!SavePathInit()) return false;
  SystemData.head = kSystemDataHead;
  SystemDataSetDefaults();
  SystemData.charaUnlocked[chara] = 1;
  const bool saved = SystemDataSave();
  unsetenv("TR2_DOCUMENTS_DIR");
  return saved;
}

// A character that only the arcade offers, unlocked in the run's own
// game.sys, from the title through the arcade to its own result.
struct ArcadeRoute {
  CharaId chara;
  const char* tag;        // the run's folder
  const char* winPrefix;  // its win messages' keys
};
void PrintTo(const ArcadeRoute& r, std::ostream* os) { *os << r.tag; }

class RoadArcadeTest : public ::testing::TestWithParam<ArcadeRoute> {};

TEST_P(RoadArcadeTest, HeadlessFromTheTitleThroughTheArcadeToItsResult) {
  const ArcadeRoute& route = GetParam();
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const RunDirs dirs = MakeRunDirs(route.tag);
  ASSERT_TRUE(UnlockInSystemData(dirs, route.chara));
  g_road = Road{};
  g_road.replay = false;
  g_road.arcade = true;
  g_road.battleSeconds = 12;
  g_road.chara = route.chara;
  g_road.difficulty = DIFFICULTY_EASY;
  g_road.opponentLife = 600;  // a short fight it wins
  const int rc = RunRoad(dirs, false);
  EXPECT_EQ(rc, 0);
  for (const std::string& e : g_road.errors) ADD_FAILURE() << e;
  EXPECT_EQ(g_road.visits, (std::vector<int32_t>{SCENE_LOGO, SCENE_MENU, SCENE_ARCSELECT, SCENE_BATTLE, SCENE_RESULT}));
  ASSERT_GE(g_road.exits.size(), 3u);
  const MatchSetupData& battle = g_road.exits[2].setup;  // as the pick left it for the battle
  EXPECT_EQ(battle.mode, GAMEMODE_ARCADE);
  EXPECT_EQ(battle.difficulty, DIFFICULTY_EASY);
  EXPECT_EQ(battle.chara[0], route.chara);
  EXPECT_EQ(battle.controller[1], CONTROLLER_CPU);
  ASSERT_EQ(g_road.battles.size(), 1u);
  const BattleResult& b = g_road.battles[0];
  EXPECT_EQ(b.winner, 0);
  EXPECT_EQ(b.winnerChara, route.chara);
  // Its result: its portrait, caption and backdrop, and one of its win
  // messages in its own letters.
  EXPECT_EQ(g_road.resultKey.rfind(route.winPrefix, 0), 0u) << g_road.resultKey;
  EXPECT_GT(g_road.resultMessageLetters, 0u);
  EXPECT_TRUE(g_road.resultPortrait);
  EXPECT_TRUE(g_road.resultCaption);
  EXPECT_TRUE(g_road.resultBackdrop);
  EXPECT_TRUE(g_road.resultFont);
  const std::string log = ReadText(dirs.log);
  for (const std::string& line : enginerun::LogFailureLines(log)) ADD_FAILURE() << "log: " << line;
  fs::remove_all(dirs.root);
}

INSTANTIATE_TEST_SUITE_P(Characters, RoadArcadeTest,
                         ::testing::Values(ArcadeRoute{CHARA_ROSK, "rosk", "WIN_RK_"},
                                           ArcadeRoute{CHARA_QUILL, "quill", "WIN_QL_"}));

// ---------------------------------------------------------------- OpenGL pictures

struct PictureStats {
  double lit = 0;      // share of pixels brighter than near-black
  double colours = 0;  // share of clearly coloured (not grey) pixels
  int distinct = 0;    // distinct coarse colours (4 bits per channel)
};

// Pixels near a colour (each channel within 40), over the whole picture.
int CountNear(const Bmp& bmp, int cr, int cg, int cb) {
  return picturecheck::CountNearAround(bmp, 400, 300, 800, cr, cg, cb, 40);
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

// The busy battle pictures (the hyper attack, an exchange of every weapon
// kind, a character mid-move): still in colour, and both fighters in sight.
std::vector<std::string> CheckBusyPictures(const Road& r) {
  static const std::string kBusy[] = {"battle_hyper.bmp", "battle_shots.bmp", "lumen_moon.bmp", "virne_move.bmp"};
  std::vector<std::string> errors;
  for (const Road::FighterSpots& s : r.spots) {
    if (std::find(std::begin(kBusy), std::end(kBusy), s.picture) == std::end(kBusy)) continue;
    const Bmp bmp = Bmp::Load((r.shots / s.picture).string());
    std::vector<std::string> found = {picturecheck::CheckNotWashedOut(bmp, s.picture)};
    for (int i = 0; i < 2; ++i) {
      found.push_back(
          picturecheck::CheckFighterVisible(bmp, s.x[i], s.y[i], s.picture + ": side " + std::to_string(i + 1)));
    }
    for (const std::string& e : found)
      if (!e.empty()) errors.push_back(e);
  }
  return errors;
}

// Runs the plan on OpenGL in a child (the GL driver leaves allocations behind
// in code it unloads, which the leak checker cannot tell from ours); the child
// writes what went wrong into report.txt of the run's folder, the whole road
// checked or only the plan's own errors. Returns the child's exit status (77:
// no OpenGL context), -1 when it did not exit normally.
int RunGlRoadInChild(const RunDirs& dirs, const Road& plan, bool checkRoad) {
  const fs::path report = dirs.root / "report.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    g_road = plan;
    const int rc = RunRoad(dirs, true);
    if (GetMainLoopFrames() == 0) ::_exit(77);  // no OpenGL context
    std::ofstream out(report);
    std::vector<std::string> errors = g_road.errors;
    if (rc != 0) out << "engine exit code " << rc << "\n";
    if (checkRoad) {
      if (CurrentScene != SCENE_QUIT) out << "ended in scene " << CurrentScene << "\n";
      errors = CheckRoad(g_road);
    } else if (!g_road.shotsDone[0]) {
      errors.push_back("no picture of the move");
    }
    for (const std::string& line : enginerun::LogFailureLines(ReadText(dirs.log))) errors.push_back("log: " + line);
    for (const std::string& e : CheckBusyPictures(g_road)) errors.push_back(e);
    for (const std::string& e : errors) out << e << "\n";
    out.close();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Road, OpenGlRoadSavesPicturesOfEachStop) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const RunDirs dirs = MakeRunDirs("gl");
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const char* names[] = {"title.bmp",         "select.bmp",        "battle_caption.bmp", "battle_start.bmp",
                         "battle_shots.bmp",  "battle_hyper.bmp",  "battle_sparks.bmp",  "battle_pause.bmp",
                         "result.bmp"};
  for (const char* n : names) fs::remove(shots / n);
  Road plan;
  plan.pictures = true;
  plan.replay = false;
  plan.stage = 6;  // BF
  plan.battleSeconds = 99;
  plan.shots = shots;
  const int status = RunGlRoadInChild(dirs, plan, true);
  ASSERT_NE(status, -1) << "the game crashed";
  if (status == 77) {
    fs::remove_all(dirs.root);
    GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  }
  ASSERT_EQ(status, 0);
  const fs::path report = dirs.root / "report.txt";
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
    if (name == "title.bmp" || name == "result.bmp") {
      const std::string band = picturecheck::CheckNoWhiteBand(bmp, n);
      EXPECT_TRUE(band.empty()) << band;
    }
    if (name == "select.bmp") {
      // The selection screen's white bars frame it; between them, the picture.
      const std::string band = picturecheck::CheckNoWhiteBand(bmp, n, picturecheck::kSelectBarRows,
                                                              picturecheck::kPictureHeight - picturecheck::kSelectBarRows);
      EXPECT_TRUE(band.empty()) << band;
    }
    if (name == "select.bmp" || name == "battle_caption.bmp" || name == "battle_start.bmp" ||
        name == "battle_sparks.bmp") {
      EXPECT_GT(CountNear(bmp, 0xaa, 0xf0, 0x46), 100) << n << ": no side 1 (green) pixels";
      EXPECT_GT(CountNear(bmp, 0xf0, 0x6a, 0x46), 100) << n << ": no side 2 (orange) pixels";
    }
    previous = bmp.bytes;
  }
  fs::remove_all(dirs.root);
}

TEST(Road, OpenGlPictureOfVirneMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const RunDirs dirs = MakeRunDirs("glmove");
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  fs::remove(shots / "virne_move.bmp");
  Road plan;
  plan.pictures = true;
  plan.replay = false;
  plan.virneShot = true;
  plan.stage = 6;  // BF
  plan.shots = shots;
  const int status = RunGlRoadInChild(dirs, plan, false);
  ASSERT_NE(status, -1) << "the game crashed";
  if (status == 77) {
    fs::remove_all(dirs.root);
    GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  }
  ASSERT_EQ(status, 0);
  const std::string problems = ReadText(dirs.root / "report.txt");
  EXPECT_TRUE(problems.empty()) << problems;
  Bmp bmp{ReadText(shots / "virne_move.bmp")};
  ASSERT_TRUE(bmp.ok()) << "virne_move.bmp missing or not an 800x600 24-bit BMP";
  const PictureStats st = Stats(bmp);
  EXPECT_GT(st.lit, 0.2);
  EXPECT_GT(st.distinct, 40);
  // Her violet, and the pink-violet glow of her shots.
  EXPECT_GT(CountNear(bmp, 0xb0, 0x60, 0xe0), 100) << "no VIRNE violet pixels";
  fs::remove_all(dirs.root);
}

// The OpenGL device draws only the middle of the 3D target that reaches the
// screen: the picture is the same, byte for byte, as when it draws all of it.
TEST(Road, OpenGlPictureIsTheSameWithoutTheDrawLimit) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  std::string pictures[2];
  for (int limited = 0; limited < 2; ++limited) {
    const RunDirs dirs = MakeRunDirs(limited ? "gllimit" : "glwhole");
    Road plan;
    plan.pictures = true;
    plan.replay = false;
    plan.virneShot = true;
    plan.stage = 6;  // BF
    plan.shots = dirs.root / "shots";
    fs::create_directories(plan.shots);
    Mode3DSetDrawLimitEnabled(limited != 0);
    const int status = RunGlRoadInChild(dirs, plan, false);
    Mode3DSetDrawLimitEnabled(true);
    ASSERT_NE(status, -1) << "the game crashed";
    if (status == 77) {
      fs::remove_all(dirs.root);
      GTEST_SKIP() << "no OpenGL context on the offscreen driver";
    }
    ASSERT_EQ(status, 0);
    pictures[limited] = ReadText(plan.shots / "virne_move.bmp");
    fs::remove_all(dirs.root);
    ASSERT_TRUE(Bmp{pictures[limited]}.ok());
  }
  EXPECT_TRUE(pictures[0] == pictures[1]) << "the picture changed with the draw limit";
}

// One picture of LUMEN mid-move from a short battle (straight from the logo):
// her moon chain, gold against PELLA's orange.
TEST(Road, OpenGlLumenMidMovePicture) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const RunDirs dirs = MakeRunDirs("lumen-gl");
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  fs::remove(shots / "lumen_moon.bmp");
  Road plan;
  plan.pictures = true;
  plan.lumenShot = true;
  plan.battleSeconds = 99;
  plan.shots = shots;
  const int status = RunGlRoadInChild(dirs, plan, false);
  ASSERT_NE(status, -1) << "the game crashed";
  if (status == 77) {
    fs::remove_all(dirs.root);
    GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  }
  ASSERT_EQ(status, 0);
  const std::string problems = ReadText(dirs.root / "report.txt");
  fs::remove_all(dirs.root);
  EXPECT_TRUE(problems.empty()) << problems;
  Bmp bmp{ReadText(shots / "lumen_moon.bmp")};
  ASSERT_TRUE(bmp.ok()) << "lumen_moon.bmp missing or not an 800x600 24-bit BMP";
  const PictureStats st = Stats(bmp);
  EXPECT_GT(st.lit, 0.2);
  EXPECT_GT(st.distinct, 40);
  // LUMEN's gold (colour A) and PELLA's orange (colour B) are both on screen.
  EXPECT_GT(CountNear(bmp, 0xf0, 0xe0, 0x60), 50) << "no LUMEN gold pixels";
  EXPECT_GT(CountNear(bmp, 0xf0, 0x6a, 0x46), 50) << "no PELLA orange pixels";
}

// A short ROSK battle on OpenGL: one picture of him amid the ring of his
// charged lances, for a person to look at, and checked for his colours and
// the lances'.
TEST(Road, OpenGlRoskLanceChargePicture) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const RunDirs dirs = MakeRunDirs("rosk-gl");
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  fs::remove(shots / "rosk_lances.bmp");
  Road plan;
  plan.pictures = true;
  plan.roskPicture = true;
  plan.shots = shots;
  const int status = RunGlRoadInChild(dirs, plan, false);
  ASSERT_NE(status, -1) << "the game crashed";
  if (status == 77) {
    fs::remove_all(dirs.root);
    GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  }
  ASSERT_EQ(status, 0);
  const std::string problems = ReadText(dirs.root / "report.txt");
  EXPECT_TRUE(problems.empty()) << problems;
  Bmp bmp{ReadText(shots / "rosk_lances.bmp")};
  ASSERT_TRUE(bmp.ok()) << "rosk_lances.bmp missing or not an 800x600 24-bit BMP";
  const PictureStats st = Stats(bmp);
  EXPECT_GT(st.lit, 0.2);
  EXPECT_GT(st.distinct, 40);
  EXPECT_GT(CountNear(bmp, 0xc0, 0x40, 0x40), 100) << "no ROSK (crimson) pixels";
  EXPECT_GT(CountNear(bmp, 0xff, 0x20, 0x60), 100) << "no red lance pixels";
  EXPECT_GT(CountNear(bmp, 0x20, 0x80, 0xff), 100) << "no blue lance pixels";
  EXPECT_GT(CountNear(bmp, 0xf0, 0x6a, 0x46), 100) << "no PELLA (orange, colour B) pixels";
  fs::remove_all(dirs.root);
}

// One picture of each of the title menu's own screens: the unlock notices,
// the name entry, the ranking, the configuration, the key configuration (the
// controller chosen, its buttons assigned) and the replay list, at its top and
// moved down; each a real picture and each different from the one before.
TEST(Road, OpenGlMenuScreensPictures) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const RunDirs dirs = MakeRunDirs("menu-gl");
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const char* names[] = {"menu_unlock.bmp",        "menu_name_entry.bmp", "menu_ranking.bmp",
                         "menu_config.bmp",        "menu_keyconfig_pad.bmp", "menu_keyconfig.bmp",
                         "menu_replay_top.bmp",    "menu_replay.bmp"};
  for (const char* n : names) fs::remove(shots / n);
  Road plan;
  plan.pictures = true;
  plan.menuShots = true;
  plan.shots = shots;
  const int status = RunGlRoadInChild(dirs, plan, false);
  ASSERT_NE(status, -1) << "the game crashed";
  if (status == 77) {
    fs::remove_all(dirs.root);
    GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  }
  ASSERT_EQ(status, 0);
  const std::string problems = ReadText(dirs.root / "report.txt");
  EXPECT_TRUE(problems.empty()) << problems;
  std::string previous;
  for (const char* n : names) {
    Bmp bmp{ReadText(shots / n)};
    ASSERT_TRUE(bmp.ok()) << n << " missing or not an 800x600 24-bit BMP";
    const PictureStats s = Stats(bmp);
    EXPECT_GT(s.lit, 0.2) << n << ": mostly black";
    EXPECT_GT(s.distinct, 20) << n << ": too few colours for a real picture";
    EXPECT_NE(bmp.bytes, previous) << n << " is the same picture as the one before";
    previous = bmp.bytes;
  }
  fs::remove_all(dirs.root);
}

}  // namespace
