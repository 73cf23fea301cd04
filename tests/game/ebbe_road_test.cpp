// EBBE through the game as a player meets her (headless, null device). No
// selection offers her: a player meets her through a match set up for her
// (as a network peer's choice makes it) or through a replay whose header
// names her. Both roads fight to the end and reach the result with her own
// picture, caption, win font and win message. And one OpenGL picture of EBBE
// in the middle of a move, from a short scripted battle, saved as
// ${TR2_BINARY_DIR}/screens/ebbe_move.bmp for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/battleinput.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/characters/ebbe.h"
#include "game/scenes/result.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"
#include "game/weapons/beam.h"
#include "support/chara_road.h"
#include "support/engine_run.h"
#include "support/game_run.h"
#include "support/picture_check.h"
#include "support/route_support.h"
#include "support/tr2_run.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the roads

struct Route {
  fs::path replay;               // empty: the match set up by the test
  std::vector<int32_t> visits;   // each scene entered
  int tick = 0;                  // frames since the scene's init
  int fightStart = -1;           // battle frame the fight began
  MatchSetupData battleSetup{};
  bool resultShown = false;
  chararoad::Seen seen;  // what the result showed
  std::vector<std::string> errors;
};
Route g_route;

// Her keys in the set-up match: toward the opponent, then a pair of punches
// every 40 frames, stepping toward it in between.
ButtonWord FightKeys(void*, int side, int frame) {
  if (side != 0 || g_route.fightStart < 0 || PlayerList.size() < 2) return 0;
  const int t = frame - g_route.fightStart;
  const ButtonWord toward = PlayerList[0].pos[0] < PlayerList[1].pos[0] ? BUTTON_RIGHT : BUTTON_LEFT;
  if (t < 40) return toward;
  if (t % 40 == 0) return BUTTON_SP | BUTTON_WA;
  return t % 40 >= 15 && t % 40 < 35 ? toward : 0;
}

void StartFromTheLogo() {
  Route& r = g_route;
  if (!r.replay.empty()) {
    if (!ReplayLoad(r.replay.string().c_str(), ReplayData)) {
      r.errors.push_back("the replay did not load");
      kiva::RequestExit();
      return;
    }
    ReplaySetUpPlayback();
  } else {
    MatchSetup = chararoad::LocalMatch(CHARA_EBBE, CHARA_PELLA);
    SetBattleKeyScript(&FightKeys, nullptr);
  }
  SceneChange(SCENE_LOGO, SCENE_BATTLE);
}

void WatchBattle() {
  Route& r = g_route;
  if (PlayerList.size() < 2 || GameRoundTextRunning() || GameMatchState == 2 || r.fightStart >= 0) return;
  r.fightStart = GameFrame;
  if (r.replay.empty()) {
    // The opponent starts on its last legs: her first hit decides the match.
    PlayerList[1].life = 60;
    PlayerList[1].shownLife = 60;
  }
}

void WatchResult() {
  Route& r = g_route;
  if (ResultScene.subState != RESULT_BOARD || r.tick < 60 || r.resultShown) return;
  r.resultShown = true;
  chararoad::NoteResult(&r.seen);
  kiva::RequestExit();
}

constexpr int kVisitFrameLimit = 20000;

template <int Id>
void Wrapped() {
  Route& r = g_route;
  const bool entering = SceneNeedsInit != 0;
  if (entering) {
    r.visits.push_back(Id);
    r.tick = 0;
  }
  if (Id == SCENE_LOGO) {
    StartFromTheLogo();
    return;
  }
  gamerun::OwnUpdate(Id)();
  if (Id == SCENE_BATTLE && entering) r.battleSetup = MatchSetup;
  if (Id == SCENE_BATTLE && SceneNeedsInit == 0) WatchBattle();
  if (Id == SCENE_RESULT && SceneNeedsInit == 0) WatchResult();
  if (++r.tick > kVisitFrameLimit) {
    r.errors.push_back("scene " + std::to_string(Id) + " did not leave within " + std::to_string(kVisitFrameLimit) +
                       " frames");
    kiva::RequestExit();
  }
}

constexpr SceneUpdateFn kRoute[kSceneCount] = {nullptr,    Wrapped<1>, Wrapped<2>, Wrapped<3>, Wrapped<4>,
                                               Wrapped<5>, Wrapped<6>, nullptr,    Wrapped<8>, nullptr,
                                               nullptr,    nullptr,    nullptr};

// Runs one road and checks what every road must show: the fight, then her result.
void ExpectHerResult(const char* tag, int winnerSide) {
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs(tag);
  const int rc = gamerun::RunGame(dirs, false, kRoute, 40000);
  SetBattleKeyScript(nullptr, nullptr);
  EXPECT_EQ(rc, 0);
  const Route& r = g_route;
  for (const std::string& e : r.errors) ADD_FAILURE() << e;
  ASSERT_GE(r.visits.size(), 3u);
  EXPECT_EQ(r.visits[0], SCENE_LOGO);
  EXPECT_EQ(r.visits[1], SCENE_BATTLE);
  EXPECT_EQ(r.visits.back(), SCENE_RESULT);
  EXPECT_EQ(r.battleSetup.chara[winnerSide], CHARA_EBBE);
  ASSERT_TRUE(r.resultShown);
  const chararoad::Seen& s = r.seen;
  EXPECT_EQ(s.result.winner, winnerSide);
  EXPECT_EQ(s.result.winnerChara, CHARA_EBBE);
  EXPECT_EQ(std::string(s.result.winMessage).rfind("WIN_EB_", 0), 0u) << s.result.winMessage;
  EXPECT_TRUE(s.picture);
  EXPECT_TRUE(s.caption);
  EXPECT_TRUE(s.backdrop);
  EXPECT_TRUE(s.font);
  EXPECT_FALSE(s.message.empty());
  EXPECT_EQ(s.message, s.expectedMessage);
  // Every picture, font and sound was found.
  for (const std::string& line : enginerun::LogFailureLines(enginerun::ReadFileBytes(dirs.log.string()))) {
    ADD_FAILURE() << "log: " << line;
  }
  fs::remove_all(dirs.root);
}

TEST(EbbeRoad, ThroughAMatchSetUpForHerSheWinsAndTheResultIsHers) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  g_route = Route{};
  ExpectHerResult("ebbe-match", 0);
  EXPECT_EQ(g_route.battleSetup.chara[1], CHARA_PELLA);
}

// Two computer EBBEs recorded by `tr2 --record-demo`; the replay list would
// hand the file to the battle the same way.
TEST(EbbeRoad, ThroughAReplayNamingHerTheBattlePlaysToHerResult) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  if (tr2run::Tr2Path().empty()) GTEST_SKIP() << "tr2 not built";
  const fs::path folder = fs::temp_directory_path() / ("tr2_ebbe_replay_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "ebbe.rpl";
  std::string out;
  ASSERT_EQ(tr2run::RunTr2("--record-demo " + tr2run::Quote(file.string()) + " --chara EBBE,EBBE --level 1 --stage 6",
                           folder.string(), &out),
            0)
      << out;
  ReplayRecord header{};
  ASSERT_TRUE(ReplayLoad(file.string().c_str(), header));
  EXPECT_EQ(header.header.chara[0], CHARA_EBBE);
  EXPECT_EQ(header.header.chara[1], CHARA_EBBE);
  g_route = Route{};
  g_route.replay = file;
  ExpectHerResult("ebbe-replay", 1);
  EXPECT_EQ(g_route.battleSetup.playType, PLAYTYPE_REPLAY);
  fs::remove_all(folder);
}

// ---------------------------------------------------------------- one picture mid-move

// A short scripted battle straight from the start, EBBE against a standing
// PELLA: WA for her scattered shots, then WB for the hammers; the picture is
// taken while the hammers drop and the shots fly with their flares.
constexpr int kShotFrame = 205;
constexpr int kHammerFrame = 245;
constexpr int kPictureHammerFrame = 20;

ButtonWord PictureKeys(int frame) {
  if (frame == kShotFrame) return BUTTON_WA;
  if (frame == kHammerFrame) return BUTTON_WB;
  return 0;
}

size_t g_shots = 0;
size_t g_hammers = 0;

bool TakeNow() {
  const PlayerData& ebbe = PlayerList[0];
  if (ebbe.action != EBBE_R_HAMMER || ebbe.actionFrame != kPictureHammerFrame) return false;
  g_shots = BeamList.size();
  g_hammers = EnemyList.size();
  return true;
}

bool ShotsAndHammersOnScreen() { return g_shots >= 10 && g_hammers >= 2; }

TEST(EbbeRoad, OpenGlPictureOfEbbeMidMove) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path shots = fs::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  fs::create_directories(shots);
  const fs::path file = shots / "ebbe_move.bmp";
  fs::remove(file);
  const int code = chararoad::SavePicture(
      {CHARA_EBBE, CHARA_PELLA, &PictureKeys, &TakeNow, kHammerFrame + 200, &ShotsAndHammersOnScreen}, file,
      "ebbe-gl");
  if (code == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "2: engine failed, 3: no picture saved, 4: the shots or the hammers were not out";
  const picturecheck::Bmp bmp = picturecheck::Bmp::Load(file.string());
  ASSERT_TRUE(bmp.ok());
  EXPECT_EQ(picturecheck::CheckNotWashedOut(bmp, "ebbe_move"), "");
  // EBBE's brown and her hammers' iron, and PELLA's slate grey (colour B), in view.
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 300, 500, 0x60, 0x30, 0x10, 20) +
                picturecheck::CountNearAround(bmp, 400, 300, 500, 0x5a, 0x4a, 0x40, 12),
            150);
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 300, 500, 0x3a, 0x3a, 0x50, 12), 50);
}

}  // namespace
