// DOBRA through the whole game: from the title as a player, the arcade course
// with DOBRA unlocked in the run's own game.sys, her pick on the arcade
// selection, a fight she wins against the course's first opponent, and the
// result with her own picture and win message (headless, null device). And
// one OpenGL picture of DOBRA in the middle of a move, from a short scripted
// battle, saved as ${TR2_BINARY_DIR}/screens/dobra_move.bmp for a person to
// look at.
#include <gtest/gtest.h>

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
#include "game/characters/dobra.h"
#include "game/effects/whip.h"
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
  int fightStart = -1;          // battle frame the fight began
  bool onTheRoster = false;     // DOBRA unlocked when the arcade selection opened
  MatchSetupData battleSetup{};
  BattleResult result{};
  bool resultShown = false;
  bool picture = false, caption = false, font = false;
  std::u32string message, expectedMessage;
  std::vector<std::string> errors;
};
Route g_route;

void PlanMenu() { gamerun::PlanArcadeMenu(g_route, g_route.tick); }

// Her keys once the fight is on: the blade pair every 40 frames, stepping
// toward the opponent in between.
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
    // The computer starts on its last legs: her first hit decides the match,
    // whichever opponent the course drew.
    PlayerList[1].life = 60;
    PlayerList[1].shownLife = 60;
  }
  r.queue.push_back(FightKeys(GameFrame - r.fightStart));
}

void PlanResult() {
  Route& r = g_route;
  if (ResultScene.subState != RESULT_BOARD || r.tick < 60 || r.resultShown) return;
  r.resultShown = true;
  r.result = ResultData;
  r.picture = ResultScene.texChara != nullptr;
  r.caption = ResultScene.texCharaSys != nullptr;
  r.font = ResultScene.winFont != nullptr;
  r.message = ResultScene.winMessageText;
  const std::u32string* text = CommentFind(ResultData.winMessage);
  r.expectedMessage = text != nullptr ? *text : std::u32string();
  kiva::RequestExit();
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
  }
  if (Id == SCENE_ARCSELECT) {
    if (entering) r.onTheRoster = SystemData.charaUnlocked[CHARA_DOBRA] == 1;
    gamerun::ArcSelectPickAndPin(r, r.tick, CHARA_DOBRA, 0);
  } else {
    gamerun::PlanAndFeed(r, Id, r.tick, gamerun::ScenePlans{&PlanMenu, nullptr, &PlanBattle, &PlanResult});
    gamerun::OwnUpdate(Id)();
  }
  if (Id == SCENE_BATTLE && entering) r.battleSetup = MatchSetup;
  if (Id == SCENE_BATTLE && SceneNeedsInit == 0 && GameTimer > 40) GameTimer = 40;  // a safety net
  if (++r.tick > kVisitFrameLimit) {
    r.errors.push_back("scene " + std::to_string(Id) + " did not leave within " + std::to_string(kVisitFrameLimit) +
                       " frames");
    kiva::RequestExit();
  }
}

constexpr SceneUpdateFn kRoute[kSceneCount] = {nullptr,    Wrapped<1>, Wrapped<2>, Wrapped<3>, Wrapped<4>,
                                               Wrapped<5>, Wrapped<6>, nullptr,    Wrapped<8>, nullptr,
                                               nullptr,    nullptr,    nullptr};

TEST(DobraRoad, FromTheTitleDobraWinsHerArcadeFightAndTheResultIsHers) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs("dobra");
  // This run's own game.sys: the defaults with DOBRA unlocked.
  setenv("TR2_DOCUMENTS_DIR", dirs.documents.c_str(), 1);
  SavePathInit();
  SystemDataSetDefaults();
  SystemData.charaUnlocked[CHARA_DOBRA] = 1;
  ASSERT_TRUE(SystemDataSave());
  SystemDataSetDefaults();

  g_route = Route{};
  const int rc = gamerun::RunGame(dirs, false, kRoute, 30000);
  EXPECT_EQ(rc, 0);
  const Route& r = g_route;
  for (const std::string& e : r.errors) ADD_FAILURE() << e;
  ASSERT_GE(r.visits.size(), 5u);
  EXPECT_EQ(r.visits[0], SCENE_LOGO);
  EXPECT_EQ(r.visits[1], SCENE_MENU);
  EXPECT_EQ(r.visits[2], SCENE_ARCSELECT);
  EXPECT_EQ(r.visits.back(), SCENE_RESULT);
  EXPECT_TRUE(r.onTheRoster);
  EXPECT_EQ(r.battleSetup.mode, GAMEMODE_ARCADE);
  EXPECT_EQ(r.battleSetup.chara[0], CHARA_DOBRA);
  EXPECT_NE(r.battleSetup.chara[1], CHARA_DOBRA);
  // She won, and the result is hers.
  ASSERT_TRUE(r.resultShown);
  EXPECT_EQ(r.result.winner, 0);
  EXPECT_EQ(r.result.winnerChara, CHARA_DOBRA);
  EXPECT_EQ(std::string(r.result.winMessage).rfind("WIN_DB_", 0), 0u) << r.result.winMessage;
  EXPECT_TRUE(r.picture);
  EXPECT_TRUE(r.caption);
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

// A short scripted battle straight from the start, DOBRA against a standing
// PELLA: the chakram special (four blades grow into their orbit), then WB held
// for the gimlets; the picture is taken while the gimlets fly on their whips
// with the blades orbiting her.
constexpr int kChakramFrame = 205;
constexpr int kGimletFrame = 300;
constexpr int kPictureGimletFrame = 24;

ButtonWord PictureKeys(int frame) {
  ButtonWord w = 0;
  if (frame >= kChakramFrame && frame < kChakramFrame + 4) w |= BUTTON_WB;
  if (frame == kChakramFrame + 1) w |= BUTTON_HYPER;
  if (frame >= kGimletFrame && frame < kGimletFrame + 40) w |= BUTTON_WB;
  return w;
}

// The chakram special needs a full gauge.
void FillGauge() {
  if (GameFrame == kChakramFrame) PlayerList[0].hyper = 1.0f;
}

size_t g_blades = 0;
size_t g_gimlets = 0;
size_t g_whips = 0;

bool TakeNow() {
  const PlayerData& dobra = PlayerList[0];
  // The frame just drawn shows the gimlet's frame 24.
  if (dobra.action != DOBRA_GIMLET || dobra.actionFrame != kPictureGimletFrame + 1) return false;
  g_blades = 0;
  for (const EnemyData& e : EnemyList) g_blades += e.type == kDobraChakramOrbit ? 1 : 0;
  g_gimlets = MissileList.size();
  g_whips = WhipList.size();
  return true;
}

bool BladesGimletsAndWhipsOut() { return g_blades >= 4 && g_gimlets >= 8 && g_whips >= 8; }

TEST(DobraRoad, OpenGlPictureOfDobraMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const fs::path file = shots / "dobra_move.bmp";
  fs::remove(file);
  const int code = chararoad::SavePicture({CHARA_DOBRA, CHARA_PELLA, &PictureKeys, &TakeNow, kGimletFrame + 200,
                                           &BladesGimletsAndWhipsOut, &FillGauge},
                                          file, "dobra-gl");
  if (code == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "2: engine failed, 3: no picture saved, 4: the blades, gimlets or whips were not out";
  const picturecheck::Bmp bmp = picturecheck::Bmp::Load(file.string());
  ASSERT_TRUE(bmp.ok());
  EXPECT_EQ(picturecheck::CheckNotWashedOut(bmp, "dobra_move"), "");
  // DOBRA in her colour A (amber) and PELLA in her colour B (orange), both in view.
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 300, 500, 0xe0, 0xa0, 0x40, 40), 150);
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 300, 500, 0xf0, 0x6a, 0x46, 40), 100);
}

}  // namespace
