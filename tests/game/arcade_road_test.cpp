// The arcade road from the title, headless through EngineMain and the real
// scenes: ARCADE at EASY, the arcade selection (control scheme, then PELLA),
// every battle of the course with its result, the final battle against
// X-ROTOR, the staff roll and back to the title with the clear and the
// unlocks saved in game.sys. And a run that loses: the continue replays the
// lost battle against the same opponent, a declined continue ends the run at
// the title. Battles are decided by knocking the losing side out through the
// battle's own damage once the fight is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/battle/battle.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/scenes/arcselect.h"
#include "game/scenes/endroll.h"
#include "game/scenes/selectstate.h"
#include "game/scenes/menu.h"
#include "game/scenes/result.h"
#include "game/shell/arcade.h"
#include "game/shell/mainloop.h"
#include "game/shell/savepath.h"
#include "game/shell/sysdata.h"
#include "support/engine_run.h"
#include "support/picture_check.h"
#include "support/game_run.h"
#include "support/route_support.h"

namespace {

namespace fs = std::filesystem;

// What the player does after a lost battle.
enum class AfterLoss { Continue, Decline };

struct Plan {
  std::vector<int> losers;             // per battle, the side knocked out (0 the player, 1 the computer)
  std::vector<AfterLoss> afterLosses;  // per lost battle, the answer to the continue
  std::vector<int32_t> opponents;      // per battle, the opponent pinned (0 or none: as the course draws it)
};

struct BattleSeen {
  int32_t chara[2];
  int32_t stage;
  int32_t bgm;
  int32_t winner = -1;
};

struct Route : gamerun::ScriptedPlayer {
  Plan plan;
  std::vector<int32_t> visits;
  std::vector<BattleSeen> battles;
  std::vector<int32_t> resultStates;  // the result scene's first sub-state, per visit
  std::vector<int32_t> unlockNotices;  // as the run's end left them
  int32_t menuStateAfterRun = -1;
  int32_t rankPlace = -1;
  std::vector<std::string> errors;
  int tick = 0;
  int fightStart = -1;
  bool knocked = false;
  int dashes = 0;
  // The picture run: the arcade selection's two screens saved, then stop.
  bool picture = false;
  std::vector<std::string> shots;
};
Route g_route;

int VisitsOf(int32_t id) {
  int n = 0;
  for (int32_t v : g_route.visits) n += v == id ? 1 : 0;
  return n;
}

void PlanMenu() {
  Route& r = g_route;
  if (VisitsOf(SCENE_MENU) == 1) {
    gamerun::PlanArcadeMenu(r, r.tick);
    return;
  }
  // Back from the run: what it opened, then stop.
  if (r.menuStateAfterRun < 0) {
    r.menuStateAfterRun = Menu.state;
    r.unlockNotices = ArcadeCourse.unlockNotices;
    r.rankPlace = ArcadeCourse.rankPlace;
    kiva::RequestExit();
  }
}

// The fight is on: the side the plan names is knocked out by the battle's
// own damage, once.
void PlanBattle() {
  Route& r = g_route;
  if (PlayerList.size() < 2 || GameRoundTextRunning() || GameMatchState == 2 || r.knocked) return;
  if (r.fightStart < 0) r.fightStart = GameFrame;
  if (GameFrame - r.fightStart < 20) return;
  const size_t k = r.battles.size() - 1;
  const int loser = k < r.plan.losers.size() ? r.plan.losers[k] : 1;
  PlayerData& p = PlayerList[static_cast<size_t>(loser)];
  PlayerDamage(&p, p.life + 1000, 0, 0.0f);
  r.knocked = true;
}

// The board and the lost battle's screen are passed with WA; the continue is
// taken with WA or declined with DASH, which counts down one at each press
// (ten presses, well inside the countdown's first second, end the run).
void PlanResult() {
  Route& r = g_route;
  if (ResultScene.subState == RESULT_CONTINUE) {
    int losses = 0;
    for (int32_t st : r.resultStates) losses += st == RESULT_LOST ? 1 : 0;
    const size_t k = static_cast<size_t>(losses - 1);
    if (k < r.plan.afterLosses.size() && r.plan.afterLosses[k] == AfterLoss::Decline) {
      r.Press(BUTTON_DASH);
      ++r.dashes;
      return;
    }
  }
  if (r.tick % 20 != 19) return;
  switch (ResultScene.subState) {
    case RESULT_BOARD:
    case RESULT_LOST:
    case RESULT_CONTINUE:
      r.Press(BUTTON_WA);
      break;
    default:
      break;
  }
}

void PlanEndroll() {
  Route& r = g_route;
  if (Endroll.state == 100 && r.tick % 30 == 29) r.Press(BUTTON_WA);
}

// A conversation step is passed with the decide button.
void PlanConversation() {
  Route& r = g_route;
  if (r.tick % 10 == 9) r.Press(BUTTON_WA);
}

// The picture run on the arcade selection: each screen is saved once its
// panels have faded in (the back buffer holds the scene's last frame), the
// scheme rows before the first key. False while the player must wait.
bool ShootArcSelect() {
  Route& r = g_route;
  const SelectWorkData& w = SelectWork;
  if (SceneNeedsInit != 0 || r.shots.size() >= 2) return true;
  const char* name = nullptr;
  if (w.subState == ARCSELECT_STATE_SCHEME) {
    if (!r.shots.empty()) return true;
    if (w.commandPanelAlpha >= 1.0f) name = "arcselect_scheme.bmp";
  } else if (w.subState == ARCSELECT_STATE_CHARA) {
    if (w.stripAlpha >= 1.0f && w.ringAlpha[0] >= 1.0f) name = "arcselect_chara.bmp";
  } else {
    return true;
  }
  if (name == nullptr) return false;
  const std::string path = enginerun::ScreenPicturePath(name);
  if (kiva::SaveScreenshot(path.c_str()) == 0) r.errors.push_back(std::string("not saved: ") + name);
  r.shots.push_back(path);
  if (r.shots.size() == 2) kiva::RequestExit();
  return true;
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
    r.knocked = false;
    if (Id == SCENE_BATTLE) {
      r.battles.push_back(BattleSeen{{MatchSetup.chara[0], MatchSetup.chara[1]}, MatchSetup.stage, MatchSetup.bgm});
    }
  }
  if (Id == SCENE_ARCSELECT && r.picture && !ShootArcSelect()) {
    r.queue.clear();  // no key until the screen is saved
    gamerun::FeedNext(r);
    gamerun::OwnUpdate(Id)();
  } else if (Id == SCENE_ARCSELECT) {
    gamerun::ArcSelectPickAndPin(r, r.tick, CHARA_PELLA, 0);
  } else {
    gamerun::PlanAndFeed(r, Id, r.tick,
                         gamerun::ScenePlans{&PlanMenu, nullptr, &PlanBattle, &PlanResult, nullptr, &PlanEndroll,
                                             &PlanConversation});
    gamerun::OwnUpdate(Id)();
  }
  if (CurrentScene == SCENE_BATTLE && SceneNeedsInit != 0 && r.battles.size() < r.plan.opponents.size() &&
      r.plan.opponents[r.battles.size()] != 0) {
    gamerun::PinArcadeOpponent(r.plan.opponents[r.battles.size()]);
  }
  if (Id == SCENE_RESULT && entering) r.resultStates.push_back(ResultScene.subState);
  if (Id == SCENE_BATTLE && CurrentScene != SCENE_BATTLE && !r.battles.empty()) {
    r.battles.back().winner = ResultData.winner;
  }
  if (Id == SCENE_BATTLE && SceneNeedsInit == 0 && GameTimer > 40) GameTimer = 40;  // a safety net
  if (++r.tick > kVisitFrameLimit) {
    r.errors.push_back("scene " + std::to_string(Id) + " did not leave within " + std::to_string(kVisitFrameLimit) +
                       " frames");
    kiva::RequestExit();
  }
}

constexpr SceneUpdateFn kRoute[kSceneCount] = {nullptr,    Wrapped<1>, Wrapped<2>,  Wrapped<3>,  Wrapped<4>,
                                               Wrapped<5>, Wrapped<6>, Wrapped<7>,  Wrapped<8>,  Wrapped<9>,
                                               Wrapped<10>, Wrapped<11>, nullptr};

// The run's saved game.sys as the game reads it (the defaults when it is
// missing or refused).
SystemRecord SavedSystemData(const gamerun::RunDirs& dirs) {
  setenv("TR2_DOCUMENTS_DIR", dirs.documents.c_str(), 1);
  SavePathInit();
  SystemDataSetDefaults();
  EXPECT_TRUE(SystemDataLoad()) << "no game.sys saved";
  unsetenv("TR2_DOCUMENTS_DIR");
  return SystemData;
}

std::vector<int32_t> Repeat(std::vector<int32_t> unit, int times) {
  std::vector<int32_t> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

class ArcadeRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  }
  const Route& Run(const char* tag, const Plan& plan) {
    dirs_ = gamerun::MakeRunDirs(tag);
    g_route = Route{};
    g_route.plan = plan;
    rc_ = gamerun::RunGame(dirs_, false, kRoute, 80000);
    for (const std::string& e : g_route.errors) ADD_FAILURE() << e;
    for (const std::string& line : enginerun::LogFailureLines(enginerun::ReadText(dirs_.log.string())))
      ADD_FAILURE() << "log: " << line;
    return g_route;
  }
  void TearDown() override { fs::remove_all(dirs_.root); }
  gamerun::RunDirs dirs_;
  int rc_ = -1;
};

TEST_F(ArcadeRoad, PellaClearsTheCourseFromTheTitleToTheStaffRollAndTheClearIsSaved) {
  const Route& r = Run("arcade-clear", Plan{{1, 1, 1, 1, 1, 1, 1}, {}, {}});
  EXPECT_EQ(rc_, 0);
  std::vector<int32_t> want = {SCENE_LOGO, SCENE_MENU, SCENE_ARCSELECT};
  const std::vector<int32_t> fights = Repeat({SCENE_BATTLE, SCENE_RESULT}, 7);
  want.insert(want.end(), fights.begin(), fights.end());
  want.push_back(SCENE_ENDROLL);
  want.push_back(SCENE_MENU);
  EXPECT_EQ(r.visits, want);
  ASSERT_EQ(r.battles.size(), 7u);
  static constexpr int32_t kStages[7] = {15, 6, 7, 8, 9, 11, 13};
  std::vector<int32_t> met;
  for (size_t k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(r.battles[k].chara[0], CHARA_PELLA);
    EXPECT_EQ(r.battles[k].stage, kStages[k]);
    EXPECT_EQ(r.battles[k].winner, 0);
    met.push_back(r.battles[k].chara[1]);
  }
  EXPECT_EQ(met.back(), CHARA_ROTOR);
  met.pop_back();
  std::sort(met.begin(), met.end());
  EXPECT_EQ(std::adjacent_find(met.begin(), met.end()), met.end()) << "an opponent met twice";
  for (int32_t c : met) EXPECT_NE(c, CHARA_PELLA);
  for (int32_t s : r.resultStates) EXPECT_EQ(s, RESULT_BOARD);
  // The title shows what the clear opened; X-ROTOR opens with the first clear of PELLA.
  EXPECT_EQ(r.menuStateAfterRun, MENU_UNLOCK);
  EXPECT_EQ(r.unlockNotices, std::vector<int32_t>{1009});
  const SystemRecord saved = SavedSystemData(dirs_);
  EXPECT_EQ(saved.arcadeCleared[DIFFICULTY_EASY][CHARA_PELLA], 1);
  EXPECT_EQ(saved.arcadeClears[DIFFICULTY_EASY], 1);
  EXPECT_EQ(saved.playCount, 7);
  EXPECT_EQ(saved.charaUnlocked[CHARA_ROTOR], 1);
}

TEST_F(ArcadeRoad, AContinueReplaysTheLostBattleAndADeclinedOneEndsTheRunAtTheTitle) {
  // Lose the first battle and continue, win it, lose the second and let the
  // countdown run out under DASH. The winners are built characters (VIRNE,
  // QUILL), whose result pictures exist.
  const Route& r = Run("arcade-continue", Plan{{0, 1, 0},
                                               {AfterLoss::Continue, AfterLoss::Decline},
                                               {CHARA_VIRNE, CHARA_VIRNE, CHARA_QUILL}});
  EXPECT_EQ(rc_, 0);
  const std::vector<int32_t> want = {SCENE_LOGO,   SCENE_MENU,   SCENE_ARCSELECT, SCENE_BATTLE, SCENE_RESULT,
                                     SCENE_BATTLE, SCENE_RESULT, SCENE_BATTLE,    SCENE_RESULT, SCENE_MENU};
  EXPECT_EQ(r.visits, want);
  EXPECT_EQ(r.resultStates, (std::vector<int32_t>{RESULT_LOST, RESULT_BOARD, RESULT_LOST}));
  ASSERT_EQ(r.battles.size(), 3u);
  // The continued battle: the same opponent on the same stage.
  EXPECT_EQ(r.battles[0].chara[1], CHARA_VIRNE);
  EXPECT_EQ(r.battles[0].winner, 1);
  EXPECT_EQ(r.battles[1].chara[1], r.battles[0].chara[1]);
  EXPECT_EQ(r.battles[1].stage, 15);
  EXPECT_EQ(r.battles[1].winner, 0);
  // Then the course goes on.
  EXPECT_EQ(r.battles[2].stage, 6);
  EXPECT_EQ(r.battles[2].chara[1], CHARA_QUILL);
  EXPECT_EQ(r.dashes, 10);
  // The run ended at the title without a clear; the won battle was counted.
  EXPECT_EQ(r.menuStateAfterRun, MENU_NAME_ENTRY);
  EXPECT_TRUE(r.unlockNotices.empty());
  const SystemRecord saved = SavedSystemData(dirs_);
  EXPECT_EQ(saved.playCount, 1);
  EXPECT_EQ(saved.arcadeClears[DIFFICULTY_EASY], 0);
  EXPECT_EQ(saved.arcadeCleared[DIFFICULTY_EASY][CHARA_PELLA], 0);
}

// ---------------------------------------------------------------- pictures

// A picture's pixels that are near white, and its mean brightness, in a box
// of rows top..bottom and columns left..right.
struct Counts {
  int white = 0;
  double brightness = 0;  // mean of (R + G + B) / 3
};
Counts CountPixels(const std::string& bmp, int top, int bottom, int left = 0, int right = 800) {
  Counts c;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const uint32_t p = enginerun::BmpPixel(bmp, x, y);
      const int R = static_cast<int>((p >> 16) & 0xff), G = static_cast<int>((p >> 8) & 0xff), B = static_cast<int>(p & 0xff);
      if (R > 235 && G > 235 && B > 235) ++c.white;
      c.brightness += (R + G + B) / 3.0;
    }
  }
  c.brightness /= static_cast<double>(right - left) * (bottom - top);
  return c;
}

// The wheel's icons stand 90 pixels apart, centred on screen x 400 - 90 i
// (rows 386..514). Each keeps its disc and name plate within 42 pixels of its
// centre, so the four columns at the middle between two neighbours show only
// the ground behind the wheel; a name wider than the spacing runs across
// them. Counted: steps in brightness of more than 24 between neighbouring
// pixels of those columns.
int WheelGapEdges(const std::string& bmp, int gapX) {
  const auto lum = [&](int x, int y) {
    const uint32_t p = enginerun::BmpPixel(bmp, x, y);
    return 0.3 * ((p >> 16) & 0xff) + 0.59 * ((p >> 8) & 0xff) + 0.11 * (p & 0xff);
  };
  int edges = 0;
  for (int y = 386; y < 514; ++y) {
    for (int x = gapX - 2; x < gapX + 2; ++x) {
      if (std::abs(lum(x + 1, y) - lum(x, y)) > 24.0) ++edges;
    }
  }
  return edges;
}

TEST(ArcadeRoadPicture, TheArcadeSelectionsTwoScreensOnOpenGl) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs("arcselect-picture");
  // Earlier pictures of these names are removed first.
  const std::string schemePath = enginerun::ScreenPicturePath("arcselect_scheme.bmp");
  const std::string charaPath = enginerun::ScreenPicturePath("arcselect_chara.bmp");
  // The engine runs in a child: the GL driver leaves allocations behind in
  // code it unloads, which the leak checker cannot tell from ours.
  const int code = enginerun::RunInChild([&] {
    g_route = Route{};
    g_route.picture = true;
    const int rc = gamerun::RunGame(dirs, true, kRoute, 1500);
    if (GetMainLoopFrames() == 0) return 77;  // no OpenGL context
    if (rc != 0 || !g_route.errors.empty()) return 2;
    return g_route.shots.size() == 2 ? 0 : 3;
  });
  fs::remove_all(dirs.root);
  if (code == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "the arcade selection's pictures were not saved";
  const std::string scheme = enginerun::ReadFileBytes(schemePath);
  const std::string chara = enginerun::ReadFileBytes(charaPath);
  ASSERT_EQ(scheme.size(), 54u + 800u * 600u * 3u);
  ASSERT_EQ(chara.size(), 54u + 800u * 600u * 3u);
  // Both: the white bars above and below the panels, and no plain white band
  // between them.
  for (const std::string* bmp : {&scheme, &chara}) {
    EXPECT_GT(CountPixels(*bmp, 0, 40).white, 800 * 40 / 3);
    EXPECT_GT(CountPixels(*bmp, 560, 600).white, 800 * 40 * 9 / 10);
    const std::string band =
        picturecheck::CheckNoWhiteBand(picturecheck::Bmp{*bmp}, "arcade selection", picturecheck::kSelectBarRows,
                                       picturecheck::kPictureHeight - picturecheck::kSelectBarRows);
    EXPECT_TRUE(band.empty()) << band;
  }
  // The scheme rows: the lit one (scheme A, screen rows 210..270) on a white
  // band, the other on a black one.
  EXPECT_GT(CountPixels(scheme, 215, 265).brightness, CountPixels(scheme, 287, 337).brightness + 40.0) << schemePath;
  // The character row: the name band's white edge lines (screen rows 326 and
  // 374), which the scheme screen does not have, and the lit icon under the
  // cursor (rows 386..514) brighter than the same place on the scheme screen.
  EXPECT_GT(CountPixels(chara, 324, 329).white, 400) << charaPath;
  EXPECT_LT(CountPixels(scheme, 324, 329).white, 100) << schemePath;
  EXPECT_GT(CountPixels(chara, 400, 500, 350, 450).brightness,
            CountPixels(scheme, 400, 500, 350, 450).brightness + 30.0)
      << charaPath;
  // The names on the wheel do not run into each other: between the icons
  // one and two places from the centre (the gaps nearer the centre lie under
  // the cursor glow) the ground shows.
  for (int gapX : {400 - 135, 400 + 135}) EXPECT_LE(WheelGapEdges(chara, gapX), 8) << "gap at x " << gapX;
}

}  // namespace
