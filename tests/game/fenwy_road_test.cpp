// FENWY through the whole game: from the title as a player, a match against
// the computer, a fight she wins, and the result with her own picture and win
// message (headless, null device). FENWY is an arcade opponent: no roster of
// the selection holds her, so the route picks on the selection as a player
// does and the pick becomes FENWY as the selection hands the match over.
// And one OpenGL picture of FENWY in the middle of a move, from a short
// scripted battle, saved as ${TR2_BINARY_DIR}/screens/fenwy_move.bmp for a
// person to look at.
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
#include "game/characters/fenwy.h"
#include "game/effects/effect.h"
#include "game/scenes/menu.h"
#include "game/scenes/result.h"
#include "game/scenes/select.h"
#include "game/scenes/selectstate.h"
#include "game/shell/mainloop.h"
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
  bool fenwyOffTheRoster = false;
  int32_t chosen[2] = {-1, -1};  // MatchSetup.chara on leaving the selection
  BattleResult result{};
  // What the result scene showed.
  bool picture = false, caption = false, backdrop = false, font = false;
  std::u32string message, expectedMessage;
  std::vector<std::string> errors;

};

Route g_route;

int VisitsOf(int32_t scene) {
  int n = 0;
  for (int32_t s : g_route.visits) n += s == scene;
  return n;
}

void PlanMenu() {
  Route& r = g_route;
  const int32_t target = VisitsOf(SCENE_MENU) == 1 ? MENU_CHOICE_MATCH : MENU_CHOICE_EXIT;
  switch (Menu.state) {
    case MENU_TITLE:
      if (r.tick >= 25) r.Press(BUTTON_WA);
      break;
    case MENU_MAIN:
      if (r.tick < 60) break;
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
  if (VisitsOf(SCENE_SELECT) >= 2) {
    // Back from the result: DASH on the first side's character leaves for the title.
    if (w.subState == SELECT_STATE_CHARA && w.sideState[0] == SELECT_SIDE_CHARA) r.Press(BUTTON_DASH);
    return;
  }
  r.fenwyOffTheRoster = true;
  for (CharaId c : w.RosterList) r.fenwyOffTheRoster = r.fenwyOffTheRoster && c != CHARA_FENWY;
  if (w.subState == SELECT_STATE_CHARA) {
    if (w.sideState[0] == SELECT_SIDE_CHARA) {
      r.Press(BUTTON_WA);  // the side's first pick; FENWY takes its place below
    } else if (w.sideState[0] == SELECT_SIDE_OPTIONS) {
      r.Press(BUTTON_WA);
    } else if (w.sideState[1] == SELECT_SIDE_CHARA) {
      r.Press(MatchSetup.chara[1] != CHARA_PELLA ? BUTTON_DOWN : BUTTON_WA);
    } else if (w.sideState[1] == SELECT_SIDE_OPTIONS) {
      r.Press(BUTTON_WA);
    }
  } else if (w.subState == SELECT_STATE_STAGE) {
    r.Press(BUTTON_WA);
  }
}

// FENWY's keys once the fight is on: a wisp every 40 frames (each fires its
// orbs at the opponent), stepping toward the opponent in between.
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
    // The computer starts on its last legs: FENWY's first hit decides the
    // match, so the route reaches her result without a long fight.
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
  }
  if (r.tick == 40 || r.tick == 45) r.Press(BUTTON_WA);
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
  gamerun::PlanAndFeed(r, Id, r.tick, gamerun::ScenePlans{&PlanMenu, &PlanSelect, &PlanBattle, &PlanResult});
  gamerun::OwnUpdate(Id)();
  if (Id == SCENE_BATTLE && SceneNeedsInit == 0 && GameTimer > 40) GameTimer = 40;  // a safety net
  if (Id == SCENE_SELECT && CurrentScene == SCENE_BATTLE) {
    MatchSetup.chara[0] = CHARA_FENWY;
    r.chosen[0] = MatchSetup.chara[0];
    r.chosen[1] = MatchSetup.chara[1];
  }
  if (++r.tick > kVisitFrameLimit) {
    r.errors.push_back("scene " + std::to_string(Id) + " did not leave within " + std::to_string(kVisitFrameLimit) +
                       " frames");
    kiva::RequestExit();
  }
}

constexpr SceneUpdateFn kRoute[kSceneCount] = {nullptr,    Wrapped<1>, Wrapped<2>, Wrapped<3>,
                                               Wrapped<4>, nullptr,    Wrapped<6>, nullptr,
                                               nullptr,    nullptr,    nullptr,    nullptr,
                                               nullptr};

std::string Describe(const std::vector<int32_t>& v) {
  std::string s;
  for (int32_t x : v) s += std::to_string(x) + " ";
  return s;
}

TEST(FenwyRoad, FromTheTitleFenwyWinsAndTheResultShowsHerPictureAndMessage) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs("fenwy");
  g_route = Route{};
  const int rc = gamerun::RunGame(dirs, false, kRoute, 30000);
  EXPECT_EQ(rc, 0);
  const Route& r = g_route;
  for (const std::string& e : r.errors) ADD_FAILURE() << e;
  const std::vector<int32_t> want = {SCENE_LOGO,   SCENE_MENU,   SCENE_SELECT, SCENE_BATTLE,
                                     SCENE_RESULT, SCENE_SELECT, SCENE_MENU};
  EXPECT_EQ(r.visits, want) << Describe(r.visits);
  EXPECT_EQ(CurrentScene, SCENE_QUIT);
  EXPECT_TRUE(r.fenwyOffTheRoster);
  EXPECT_EQ(r.chosen[0], CHARA_FENWY);
  EXPECT_EQ(r.chosen[1], CHARA_PELLA);
  // She won, and the result is hers.
  EXPECT_EQ(r.result.winner, 0);
  EXPECT_EQ(r.result.winnerChara, CHARA_FENWY);
  EXPECT_EQ(std::string(r.result.winMessage).rfind("WIN_FW_", 0), 0u) << r.result.winMessage;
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

// A short scripted battle straight from the start, FENWY against a standing
// PELLA: a wisp, then the two dwarves, then WB held for the ring of cubes; the
// picture is taken as the cubes grow in around her with the wisp and the
// dwarves beside her.
constexpr int kWispFrame = 205;
constexpr int kDwarfFrame = 240;
constexpr int kCubeFrame = 290;
constexpr int kPictureCubeFrame = 30;

ButtonWord PictureKeys(int frame) {
  if (frame == kWispFrame) return BUTTON_WA;
  if (frame == kDwarfFrame) return BUTTON_SP | BUTTON_WB;
  if (frame >= kCubeFrame && frame < kCubeFrame + 30) return BUTTON_WB;
  return 0;
}

size_t g_actors = 0;

bool TakeNow() {
  const PlayerData& fenwy = PlayerList[0];
  // The frame just drawn shows the ring's frame 30.
  if (fenwy.action != FENWY_CUBE_CHARGE || fenwy.actionFrame != kPictureCubeFrame + 1) return false;
  g_actors = EnemyList.size();
  return true;
}

// A wisp, two dwarves of three parts each and twelve cubes.
bool HerActorsInTheArena() { return g_actors >= 19; }

// Pixels of the whole picture near a colour (each channel within 40).
int CountNear(const picturecheck::Bmp& bmp, uint32_t rgb) {
  return picturecheck::CountNearAround(bmp, 400, 300, 400, static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                                       static_cast<int>(rgb & 0xFF), 40);
}

TEST(FenwyRoad, OpenGlPictureOfFenwyMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const fs::path file = shots / "fenwy_move.bmp";
  fs::remove(file);
  const int code = chararoad::SavePicture(
      {CHARA_FENWY, CHARA_PELLA, &PictureKeys, &TakeNow, kCubeFrame + 200, &HerActorsInTheArena}, file, "fenwy-gl");
  if (code == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "2: engine failed, 3: no picture saved, 4: her actors were not in the arena";
  const picturecheck::Bmp bmp = picturecheck::Bmp::Load(file.string());
  ASSERT_TRUE(bmp.ok());
  EXPECT_EQ(picturecheck::CheckNotWashedOut(bmp, "fenwy_move"), "");
  // FENWY in her colour A (green) and PELLA in her colour B (orange), both in view.
  EXPECT_GT(CountNear(bmp, 0x80e0a0), 150);
  EXPECT_GT(CountNear(bmp, 0xf06a46), 100);
}

}  // namespace
