// GORSE through the whole game: from the title as a player, with GORSE
// unlocked in the run's own game.sys (the match selection does not offer it),
// the arcade course picked with GORSE, a fight it wins against PELLA, and the
// result with its own picture and win message (headless, null device). And one OpenGL picture of
// GORSE and its creature in the middle of a move, from a short scripted
// battle, saved as ${TR2_BINARY_DIR}/screens/gorse_move.bmp for a person to
// look at.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/battle/battle.h"
#include "game/battle/battleinput.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/actors/actor.h"
#include "game/characters/gorse.h"
#include "game/effects/effect.h"
#include "game/scenes/menu.h"
#include "game/scenes/result.h"
#include "game/shell/arcade.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/savepath.h"
#include "game/shell/sysdata.h"
#include "game/shell/texttable.h"
#include "game/weapons/beam.h"
#include "game/weapons/missile.h"
#include "support/chara_road.h"
#include "support/engine_run.h"
#include "support/game_run.h"
#include "support/picture_check.h"
#include "support/route_support.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the route

struct Route : gamerun::ScriptedPlayer {
  std::vector<int32_t> visits;  // each scene entered
  int tick = 0;                 // frames since the scene's init
  int fightStart = -1;          // battle frame the fight began
  bool gorseOnTheRoster = false;  // GORSE unlocked when the arcade selection opened
  MatchSetupData battleSetup{};
  BattleResult result{};
  // What the result scene showed.
  bool picture = false, caption = false, backdrop = false, font = false;
  std::u32string message, expectedMessage;
  std::vector<std::string> errors;
};

Route g_route;

void PlanMenu() {
  Route& r = g_route;
  switch (Menu.state) {
    case MENU_TITLE:
      if (r.tick >= 25) r.Press(BUTTON_WA);
      break;
    case MENU_MAIN:
      if (r.tick < 60) break;
      r.Press(Menu.choice != MENU_CHOICE_ARCADE ? BUTTON_LEFT : BUTTON_WA);
      break;
    case MENU_DIFFICULTY:
      r.Press(Menu.difficultyCursor != DIFFICULTY_EASY ? BUTTON_UP : BUTTON_WA);
      break;
    default:
      break;
  }
}

// GORSE's keys once the fight is on: the shot's burst every 40 frames,
// stepping toward the opponent in between.
ButtonWord FightKeys(int f) {
  const int t = f % 40;
  if (t == 0) return BUTTON_WA;
  if (t >= 25 && t < 35) return PlayerList[0].pos[0] < PlayerList[1].pos[0] ? BUTTON_RIGHT : BUTTON_LEFT;
  return 0;
}

void PlanBattle() {
  Route& r = g_route;
  if (PlayerList.size() < 2 || GameRoundTextRunning() || GameMatchState == 2) return;
  if (r.fightStart < 0) {
    r.fightStart = GameFrame;
    // The computer starts on its last legs: GORSE's first hit decides the
    // match, so the route reaches its result without a long fight.
    PlayerList[1].life = 60;
    PlayerList[1].shownLife = 60;
  }
  r.queue.push_back(FightKeys(GameFrame - r.fightStart));
}

void PlanResult() {
  Route& r = g_route;
  if (ResultScene.subState != RESULT_BOARD) return;
  if (r.tick == 30) {
    r.result = ResultData;
    r.picture = ResultScene.texChara != nullptr;
    r.caption = ResultScene.texCharaSys != nullptr;
    r.backdrop = ResultScene.backdrop != nullptr;
    r.font = ResultScene.winFont != nullptr;
    r.message = ResultScene.winMessageText;
    const std::u32string* text = CommentFind(ResultData.winMessage);
    r.expectedMessage = text != nullptr ? *text : std::u32string();
    kiva::RequestExit();
  }
}

constexpr int kVisitFrameLimit = 6000;

template <int Id>
void Wrapped() {
  Route& r = g_route;
  if (SceneNeedsInit != 0) {
    r.visits.push_back(Id);
    r.tick = 0;
    r.queue.clear();
    r.fightStart = -1;
  }
  const bool entering = SceneNeedsInit != 0;
  if (Id == SCENE_ARCSELECT) {
    // GORSE picked on the arcade selection; its first opponent is fixed to
    // PELLA so that every run fights the same battle.
    if (entering) r.gorseOnTheRoster = SystemData.charaUnlocked[CHARA_GORSE] == 1;
    gamerun::ArcSelectPickAndPin(r, r.tick, CHARA_GORSE, CHARA_PELLA);
  } else {
    gamerun::PlanAndFeed(r, Id, r.tick, gamerun::ScenePlans{&PlanMenu, nullptr, &PlanBattle, &PlanResult});
    gamerun::OwnUpdate(Id)();
  }
  if (entering && Id == SCENE_BATTLE) r.battleSetup = MatchSetup;
  if (Id == SCENE_BATTLE && SceneNeedsInit == 0 && GameTimer > 40) GameTimer = 40;  // a safety net
  if (++r.tick > kVisitFrameLimit) {
    r.errors.push_back("scene " + std::to_string(Id) + " did not leave within " + std::to_string(kVisitFrameLimit) +
                       " frames");
    kiva::RequestExit();
  }
}

constexpr SceneUpdateFn kRoute[kSceneCount] = {nullptr,    Wrapped<1>, Wrapped<2>, Wrapped<3>,
                                               Wrapped<4>, nullptr,    nullptr,    nullptr,
                                               Wrapped<8>, nullptr,    nullptr,    nullptr,
                                               nullptr};

std::string Describe(const std::vector<int32_t>& v) {
  std::string s;
  for (int32_t x : v) s += std::to_string(x) + " ";
  return s;
}

TEST(GorseRoad, FromTheTitleGorseWinsItsFirstArcadeBattleAndTheResultShowsItsPictureAndMessage) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs("gorse");
  // The run's own game.sys: the defaults with GORSE unlocked.
  setenv("TR2_DOCUMENTS_DIR", dirs.documents.c_str(), 1);
  SavePathInit();
  SystemDataSetDefaults();
  SystemData.charaUnlocked[CHARA_GORSE] = 1;
  ASSERT_TRUE(SystemDataSave());
  SystemDataSetDefaults();
  g_route = Route{};
  const int rc = gamerun::RunGame(dirs, false, kRoute, 30000);
  EXPECT_EQ(rc, 0);
  const Route& r = g_route;
  for (const std::string& e : r.errors) ADD_FAILURE() << e;
  const std::vector<int32_t> want = {SCENE_LOGO, SCENE_MENU, SCENE_ARCSELECT, SCENE_BATTLE, SCENE_RESULT};
  EXPECT_EQ(r.visits, want) << Describe(r.visits);
  EXPECT_TRUE(r.gorseOnTheRoster);
  EXPECT_EQ(r.battleSetup.mode, GAMEMODE_ARCADE);
  EXPECT_EQ(r.battleSetup.chara[0], CHARA_GORSE);
  EXPECT_EQ(r.battleSetup.chara[1], CHARA_PELLA);
  EXPECT_EQ(r.battleSetup.controller[1], CONTROLLER_CPU);
  // It won, and the result is its own.
  EXPECT_EQ(r.result.winner, 0);
  EXPECT_EQ(r.result.winnerChara, CHARA_GORSE);
  EXPECT_EQ(std::string(r.result.winMessage).rfind("WIN_GS_", 0), 0u) << r.result.winMessage;
  EXPECT_TRUE(r.picture);
  EXPECT_TRUE(r.caption);
  EXPECT_TRUE(r.backdrop);
  EXPECT_TRUE(r.font);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(r.message, r.expectedMessage);
  // Every picture, font and sound was found.
  for (const std::string& line : enginerun::LogFailureLines(enginerun::ReadFileBytes(dirs.log.string()))) {
    ADD_FAILURE() << "log: " << line;
  }
  fs::remove_all(dirs.root);
}

// ---------------------------------------------------------------- one picture mid-move

// A short scripted battle straight from the start, GORSE against a standing
// PELLA: once the summon is over, WB orders the creature's swarm; the
// picture is taken while the swarm hovers beside the creature.
constexpr int kSubFrame = 205;
constexpr int kPictureSubFrame = 30;

ButtonWord PictureKeys(int frame) {
  if (frame == kSubFrame) return BUTTON_WB;
  return 0;
}

size_t g_missiles = 0;
size_t g_actors = 0;

bool TakeNow() {
  const PlayerData& gorse = PlayerList[0];
  if (gorse.action != GORSE_SUB_FORM1 || gorse.actionFrame != kPictureSubFrame + 1) return false;
  g_missiles = MissileList.size();
  g_actors = EnemyList.size();
  return true;
}

bool CreatureAndSwarmOut() { return g_missiles >= 4 && g_actors >= 14; }

TEST(GorseRoad, OpenGlPictureOfGorseMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const fs::path file = shots / "gorse_move.bmp";
  fs::remove(file);
  const int code = chararoad::SavePicture(
      {CHARA_GORSE, CHARA_PELLA, &PictureKeys, &TakeNow, kSubFrame + 200, &CreatureAndSwarmOut}, file, "gorse-gl");
  if (code == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "2: engine failed, 3: no picture saved, 4: the creature or its swarm were not out";
  const picturecheck::Bmp bmp = picturecheck::Bmp::Load(file.string());
  ASSERT_TRUE(bmp.ok());
  EXPECT_EQ(picturecheck::CheckNotWashedOut(bmp, "gorse_move"), "");
  // GORSE and its creature in colour A (tan) and PELLA in her colour B (orange), both in view.
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 300, 500, 0xa0, 0x80, 0x60, 40), 150);
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 300, 500, 0xf0, 0x6a, 0x46, 40), 100);
}

}  // namespace
