// CORVI through the whole game: from the title as a player, the arcade course
// with CORVI unlocked in the run's own game.sys, her pick on the arcade
// selection, a fight against the course's first opponent that she wins, and
// the result with her own picture and win message (headless, null device).
// And one OpenGL picture of CORVI in the middle of a move, from a short
// scripted battle, saved as ${TR2_BINARY_DIR}/screens/corvi_move.bmp for a
// person to look at.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/battleinput.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/characters/corvi.h"
#include "game/scenes/menu.h"
#include "game/scenes/result.h"
#include "game/shell/arcade.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/savepath.h"
#include "game/shell/sysdata.h"
#include "game/shell/texttable.h"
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
  int fightStart = -1;
  bool corviOnTheRoster = false;  // CORVI unlocked when the arcade selection opened
  MatchSetupData battleSetup{};
  BattleResult result{};
  bool picture = false, caption = false, backdrop = false, font = false;
  std::u32string message, expectedMessage;
  std::vector<std::string> errors;
};
Route g_route;

void PlanMenu() { gamerun::PlanArcadeMenu(g_route, g_route.tick); }

// Her charged shot whenever she is free, stepping toward the opponent between.
ButtonWord FightKeys(int f, const PlayerData& me, const PlayerData& opponent) {
  const int t = f % 60;
  if (t < 20) return me.action == ACTION_NEUTRAL || me.action == CORVI_SHOT_CHARGE ? BUTTON_WA : 0;
  if (t >= 40 && t < 50) return me.pos[0] < opponent.pos[0] ? BUTTON_RIGHT : BUTTON_LEFT;
  return 0;
}

void PlanBattle() {
  Route& r = g_route;
  if (PlayerList.size() < 2 || GameRoundTextRunning() || GameMatchState == 2) return;
  if (r.fightStart < 0) {
    r.fightStart = GameFrame;
    // The computer starts on its last legs: CORVI's first hit decides the
    // match, so the route reaches her result without a long fight.
    PlayerList[1].life = 1;
    PlayerList[1].shownLife = 1;
  }
  r.queue.push_back(FightKeys(GameFrame - r.fightStart, PlayerList[0], PlayerList[1]));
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
  const bool entering = SceneNeedsInit != 0;
  if (entering) {
    r.visits.push_back(Id);
    r.tick = 0;
    r.queue.clear();
    r.fightStart = -1;
    if (Id == SCENE_ARCSELECT) r.corviOnTheRoster = SystemData.charaUnlocked[CHARA_CORVI] == 1;
  }
  if (Id == SCENE_ARCSELECT) {
    gamerun::ArcSelectPickAndPin(r, r.tick, CHARA_CORVI, 0);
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

constexpr SceneUpdateFn kRoute[kSceneCount] = {nullptr, Wrapped<1>, Wrapped<2>, Wrapped<3>, Wrapped<4>,
                                               nullptr, nullptr,    nullptr,    Wrapped<8>, nullptr,
                                               nullptr, nullptr,    nullptr};

TEST(CorviRoad, FromTheTitleCorviWinsHerFirstArcadeBattleAndTheResultShowsHerPictureAndMessage) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs("corvi");
  // This run's own game.sys: the defaults with CORVI unlocked.
  setenv("TR2_DOCUMENTS_DIR", dirs.documents.c_str(), 1);
  SavePathInit();
  SystemDataSetDefaults();
  SystemData.charaUnlocked[CHARA_CORVI] = 1;
  ASSERT_TRUE(SystemDataSave());
  SystemDataSetDefaults();
  g_route = Route{};
  const int rc = gamerun::RunGame(dirs, false, kRoute, 30000);
  EXPECT_EQ(rc, 0);
  const Route& r = g_route;
  for (const std::string& e : r.errors) ADD_FAILURE() << e;
  const std::vector<int32_t> want = {SCENE_LOGO, SCENE_MENU, SCENE_ARCSELECT, SCENE_BATTLE, SCENE_RESULT};
  EXPECT_EQ(r.visits, want);
  EXPECT_TRUE(r.corviOnTheRoster);
  // The course's first battle: CORVI against an opponent of her pool.
  EXPECT_EQ(r.battleSetup.mode, GAMEMODE_ARCADE);
  EXPECT_EQ(r.battleSetup.chara[0], CHARA_CORVI);
  EXPECT_EQ(r.battleSetup.controller[1], CONTROLLER_CPU);
  // She won, and the result is hers.
  EXPECT_EQ(r.result.winner, 0);
  EXPECT_EQ(r.result.winnerChara, CHARA_CORVI);
  EXPECT_EQ(std::string(r.result.winMessage).rfind("WIN_CV_", 0), 0u) << r.result.winMessage;
  EXPECT_TRUE(r.picture);
  EXPECT_TRUE(r.caption);
  EXPECT_TRUE(r.backdrop);
  EXPECT_TRUE(r.font);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(r.message, r.expectedMessage);
  for (const std::string& line : enginerun::LogFailureLines(enginerun::ReadFileBytes(dirs.log.string()))) {
    ADD_FAILURE() << "log: " << line;
  }
  fs::remove_all(dirs.root);
}

// ---------------------------------------------------------------- one picture mid-move

// A short scripted battle straight from the start, CORVI against a standing
// PELLA: once her bits hover, WB held for the insect spray; the picture is
// taken while her seven bits turn and spray their insects.
constexpr int kSprayFrame = 210;
constexpr int kPictureSprayFrame = 40;

ButtonWord PictureKeys(int frame) {
  if (frame >= kSprayFrame && frame < kSprayFrame + 30) return BUTTON_WB;
  return 0;
}

size_t g_bits = 0;
size_t g_insects = 0;

bool TakeNow() {
  const PlayerData& corvi = PlayerList[0];
  // The frame just drawn shows the spray's frame 40.
  if (corvi.action != CORVI_SUB_CHARGE || corvi.actionFrame != kPictureSprayFrame + 1) return false;
  g_bits = EnemyList.size();
  g_insects = MissileList.size();
  return true;
}

bool BitsAndInsectsOnScreen() { return g_bits == 7 && g_insects >= 7; }

TEST(CorviRoad, OpenGlPictureOfCorviMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const fs::path file = shots / "corvi_move.bmp";
  fs::remove(file);
  const int code = chararoad::SavePicture({CHARA_CORVI, CHARA_PELLA, &PictureKeys, &TakeNow, kSprayFrame + 200,
                                           &BitsAndInsectsOnScreen},
                                          file, "corvi-gl");
  if (code == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "2: engine failed, 3: no picture saved, 4: the bits or their insects were not on screen";
  const picturecheck::Bmp bmp = picturecheck::Bmp::Load(file.string());
  ASSERT_TRUE(bmp.ok());
  EXPECT_EQ(picturecheck::CheckNotWashedOut(bmp, "corvi_move"), "");
  // CORVI in her colour A (rose) and PELLA in her colour B (orange), both in view.
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 300, 400, 0xe0, 0x60, 0x80, 40), 150);
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 300, 400, 0xf0, 0x6a, 0x46, 40), 100);
}

}  // namespace
