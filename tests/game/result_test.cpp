// The result scene: saving the replay, the board's skip, the continue
// countdown, and where its exit leads by mode and play type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/sprite/fontsprite.h"
#include "engine/sprite/sprite.h"
#include "game/battle/player.h"
#include "platform/fontsys.h"
#include "game/battle/stage.h"
#include "game/scenes/result.h"
#include "game/shell/announce.h"
#include "game/shell/arcade.h"
#include "game/shell/charparam.h"
#include "game/shell/ranking.h"
#include "game/shell/replay.h"
#include "game/shell/savereport.h"
#include "game/shell/texttable.h"
#include "platform/textcode.h"
#include "game/shell/sysdata.h"
#include "support/scene_fixture.h"

namespace {

using scenetest::SceneTest;
namespace fs = std::filesystem;

class ResultTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    FillCharacterParams();
    BackgroundRegisterAll();
    SystemDataSetDefaults();
    RankingSetDefaults();
    MatchSetup = MatchSetupData{};
    MatchSetup.mode = GAMEMODE_MATCH;
    MatchSetup.playType = PLAYTYPE_VS_CPU;
    MatchSetup.controller[1] = CONTROLLER_CPU;
    ResultData = BattleResult{};
    ResultData.winner = 0;
    ResultData.winnerChara = 3;
    std::strcpy(ResultData.winMessage, "WIN_PL_0");
    ResultData.total = 12345;
    MatchSetup.chara[0] = 3;
    MatchSetup.chara[1] = 10;
    MatchSetup.stage = 6;
    MatchSetup.bgm = 12;
    ReplayMakeHeader(ReplayData, MatchSetup);
    ReplayData.header.timeLimit = 180;
    ReplayData.header.bgm = 12;
    ReplayData.keys[0].assign(60, 0);
    ReplayData.keys[1].assign(60, 0);
  }
  void TearDown() override {
    if (CurrentScene == SCENE_RESULT && SceneNeedsInit == 0) ResultExit();  // release what it holds
    BackgroundExitAll();
    SceneTest::TearDown();
  }
  static void Enter() {
    PreviousScene = SCENE_BATTLE;
    CurrentScene = SCENE_RESULT;
    SceneNeedsInit = 1;
    Frame();
  }
  static fs::path ReplayFile(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "tmr2_%03d.rpl", n);
    return fs::path(SavePath) / "replay" / name;
  }
};

TEST_F(ResultTest, HyperSavesOnceIntoTheFirstFreeNumber) {
  fs::create_directories(ReplayFile(0).parent_path());
  std::ofstream(ReplayFile(0)) << "taken";
  Enter();
  EXPECT_EQ(ResultScene.subState, RESULT_BOARD);
  Press(BUTTON_HYPER);
  EXPECT_EQ(ResultScene.replaySaved, 1);
  EXPECT_EQ(ResultScene.savedNumber, 1);
  ASSERT_TRUE(fs::exists(ReplayFile(1)));
  ReplayRecord back{};
  ASSERT_TRUE(ReplayLoad(ReplayFile(1).string().c_str(), back)) << ReplayLastError();
  EXPECT_EQ(back.keys[0].size(), 60u);
  Press(BUTTON_HYPER);  // a second press writes nothing
  EXPECT_FALSE(fs::exists(ReplayFile(2)));
}

// A replay that cannot be saved: the hint on screen says so (a machine
// without sound would not hear sound 3), stderr tells why, and no second try.
TEST_F(ResultTest, AFailedSaveShowsInTheSaveHint) {
  AnnounceTable["ANNOUNCE_RESULT_SAVE"] = U"リプレイを保存しますか？";
  AnnounceTable["ANNOUNCE_RESULT_SAVE_FAILED"] = U"リプレイを保存できませんでした。";
  // The "replay" folder is a file: nothing can be written under it.
  fs::remove_all(ReplayFile(0).parent_path());
  std::ofstream(ReplayFile(0).parent_path()) << "x";
  Enter();
  Frames(360);
  EXPECT_EQ(AnnounceGetFullText(), U"リプレイを保存しますか？");
  testing::internal::CaptureStderr();
  Press(BUTTON_HYPER);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ResultScene.replaySaved, 1);
  EXPECT_EQ(ResultScene.savedNumber, -1);
  EXPECT_EQ(AnnounceGetFullText(), U"リプレイを保存できませんでした。");
  EXPECT_NE(err.find("tr2: could not save \"" + ReplayFile(0).string() + "\": Not a directory"), std::string::npos)
      << err;
  testing::internal::CaptureStderr();
  Press(BUTTON_HYPER);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  AnnounceExit();  // the banner's font goes before the services end
}

// The saved replay is confirmed on the banner with its number in the three
// placeholders of the data's own text (CP932 on disk, as the game reads it).
TEST_F(ResultTest, TheSavedReplayIsAnnouncedWithItsNumber) {
  std::ifstream manifest(std::string(std::getenv("TR2_SOURCE_DIR")) + "/data/manifest.txt");
  std::string line;
  std::string text;
  while (std::getline(manifest, line))
    if (line.rfind("line ANNOUNCE_RESULT_REPLAY \"", 0) == 0) text = line.substr(29, line.size() - 30);
  ASSERT_FALSE(text.empty());
  const std::string table = "< ANNOUNCE_RESULT_REPLAY > < " + platform::Utf8ToCp932(text) + " >\r\n[EOF]\r\n";
  ASSERT_EQ(TextTableParse(table, AnnounceTable, TextTableLog::Announce), 1);
  for (int n = 0; n < 123; ++n) std::ofstream(ReplayFile(n)) << "taken";
  Enter();
  Press(BUTTON_HYPER);
  ASSERT_EQ(ResultScene.savedNumber, 123);
  EXPECT_EQ(AnnounceGetFullText(), U"リプレイを保存しました。（ファイル番号　１２３）");
  AnnounceExit();
}

// With no save folder this run (said at start), HYPER fails without a
// second word on stderr, and never as "every number is taken".
TEST_F(ResultTest, WithNoSaveFolderHyperSaysNothingMore) {
  AnnounceTable["ANNOUNCE_RESULT_SAVE_FAILED"] = U"リプレイを保存できませんでした。";
  const std::string held = SavePath;
  testing::internal::CaptureStderr();
  ReportNoSaveFolder("/nowhere", EACCES);
  testing::internal::GetCapturedStderr();
  SavePath[0] = '\0';
  Enter();
  testing::internal::CaptureStderr();
  Press(BUTTON_HYPER);
  const std::string err = testing::internal::GetCapturedStderr();
  std::snprintf(SavePath, sizeof SavePath, "%s", held.c_str());
  SaveFolderAvailable();
  EXPECT_EQ(err, "");
  EXPECT_EQ(ResultScene.replaySaved, 1);
  EXPECT_EQ(ResultScene.savedNumber, -1);
  EXPECT_EQ(AnnounceGetFullText(), U"リプレイを保存できませんでした。");
  AnnounceExit();
}

TEST_F(ResultTest, AReplayPlaybackIsNeverSavedAgain) {
  MatchSetup.playType = PLAYTYPE_REPLAY;
  Enter();
  EXPECT_EQ(ResultScene.replaySaved, 1);
  Press(BUTTON_HYPER);
  EXPECT_FALSE(fs::exists(ReplayFile(0)));
}

TEST_F(ResultTest, WaFirstSkipsTheBoardEntranceThenLeaves) {
  Enter();
  Frames(8);
  Press(BUTTON_WA);
  EXPECT_EQ(ResultScene.subState, RESULT_BOARD);
  EXPECT_EQ(ResultScene.resultClock, 202);  // jumped to 200, then two frames
  Press(BUTTON_WA);
  EXPECT_EQ(ResultScene.subState, RESULT_LEAVING);
  ASSERT_GT(RunUntilSceneChanges(200), 0);
  EXPECT_EQ(CurrentScene, SCENE_SELECT);
  EXPECT_EQ(PreviousScene, SCENE_RESULT);
  EXPECT_EQ(SceneNeedsInit, 1);
  EXPECT_EQ(ResultScene.texSystem, nullptr);
}

// The ribbons scroll by 0.02 a frame and wrap from above 0.5 to -0.5 (one
// piece on, so they look the same), every time exactly, with no drift.
TEST_F(ResultTest, RibbonsWrapFromAboveHalfToMinusHalf) {
  Enter();
  int wraps = 0;
  for (int f = 0; f < 400 && wraps < 4; ++f) {
    const float before = ResultScene.ribbonShift;
    Frame();
    if (ResultScene.ribbonShift < before) {
      EXPECT_GT(before + 0.02f, 0.5f);
      EXPECT_EQ(ResultScene.ribbonShift, -0.5f) << "wrap " << wraps;
      ++wraps;
    }
  }
  EXPECT_EQ(wraps, 4);
}

// The win message types itself out from (162, 752) along the band's slope;
// every letter turns about its own centre, so the first one is centred on
// the start point and the rest follow 24 pixels apart.
TEST_F(ResultTest, WinMessageLettersRunFromTheStartPointAlongTheBand) {
  if (platform::HasJapaneseFont() == 0) GTEST_SKIP() << "no Japanese font installed (fonts-ipafont-gothic)";
  Enter();
  // A font of the four letters from the system font in place of the pack's.
  kiva::FontBuffer *letters = kiva::CreateFontBuffer("\x82\xa0\x82\xa2\x82\xa4\x82\xa6");  // あいうえ
  if (ResultScene.winFont != nullptr) ResultScene.winFont->Release();
  ResultScene.winFont = kiva::CreateFontSpriteFromBuffer(letters, 64, 1, "ＭＳゴシック", 32, 0, nullptr);
  letters->Release();
  ResultScene.winMessageText = U"あいうえ";
  ResultScene.letterLevels = {0.0f, -0.2f, -0.4f, -0.6f};
  Frames(200);
  const kiva::FontSprite *font = ResultScene.winFont;
  ASSERT_NE(font, nullptr);
  std::vector<std::pair<float, float>> centres;
  for (int sheet = 0; sheet < font->GetSheetCount(); ++sheet) {
    const kiva::Sprite *sprite = font->GetSheetSprite(sheet);
    if (sprite == nullptr) continue;
    for (uint32_t q = 0; q < sprite->GetPolygonCount() / 2; ++q) {
      float x = 0.0f, y = 0.0f;
      for (uint32_t k = 0; k < 6; ++k) {
        kiva::SpriteVertex v{};
        ASSERT_EQ(sprite->GetQueuedVertex(q * 6 + k, &v), 1);
        x += v.x / 6.0f;
        y += v.y / 6.0f;
      }
      centres.emplace_back(x, y);
    }
  }
  ASSERT_GE(centres.size(), 2u);
  std::sort(centres.begin(), centres.end());
  EXPECT_NEAR(centres[0].first, 162.0f, 1.0f);
  EXPECT_NEAR(centres[0].second, 752.0f, 1.0f);
  const float b = -0.15f;
  EXPECT_NEAR(centres[1].first, 162.0f + 24.0f * std::cos(b), 2.0f);
  EXPECT_NEAR(centres[1].second, 752.0f + 24.0f * std::sin(b), 2.0f);
  for (const auto &[x, y] : centres) {
    EXPECT_GE(x, 112.0f);
    EXPECT_LE(x, 912.0f);
  }
}

struct RouteCase {
  int32_t mode, playType, scene;
};
class ResultRouteTest : public ResultTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(ResultRouteTest, ExitLeadsByModeAndPlayType) {
  MatchSetup.mode = GetParam().mode;
  MatchSetup.playType = GetParam().playType;
  BackgroundLoad(6);
  Enter();
  Frames(200);
  Press(BUTTON_WA);
  ASSERT_GT(RunUntilSceneChanges(200), 0);
  EXPECT_EQ(CurrentScene, GetParam().scene);
  EXPECT_TRUE(BackgroundLoadedList.empty());  // the battle's stage goes here
}

INSTANTIATE_TEST_SUITE_P(Routes, ResultRouteTest,
                         ::testing::Values(RouteCase{GAMEMODE_MATCH, PLAYTYPE_NETWORK, SCENE_NETSELECT},
                                           RouteCase{GAMEMODE_MATCH, PLAYTYPE_REPLAY, SCENE_MENU},
                                           RouteCase{GAMEMODE_MATCH, PLAYTYPE_VS_LOCAL, SCENE_SELECT},
                                           RouteCase{GAMEMODE_PRACTICE, PLAYTYPE_VS_CPU, SCENE_SELECT}));

// An arcade run of PELLA, standing at the result of its first battle.
class ResultArcadeTest : public ResultTest {
 protected:
  void SetUp() override {
    ResultTest::SetUp();
    MatchSetup.mode = GAMEMODE_ARCADE;
    MatchSetup.difficulty = DIFFICULTY_NORMAL;
    ArcadeCourseBuild(3);
    ArcadeCourseNext(0);  // the first battle
    ASSERT_EQ(CurrentScene, SCENE_BATTLE);
    opponent_ = MatchSetup.chara[1];
    ArcadeCourse.totalScore = 5000;
  }
  int32_t opponent_ = 0;
};

// A won battle counts a play (the count stops at its largest value, so the
// saved count never wraps to a negative one) and goes on with the course.
class ResultPlayCountTest : public ResultArcadeTest,
                            public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {};

TEST_P(ResultPlayCountTest, AWonBattleCountsAPlayAndGoesOnWithTheCourse) {
  SystemData.playCount = GetParam().first;
  ArcadeCourseNext(1);  // the battle's end: won, on to the result step
  ASSERT_EQ(CurrentScene, SCENE_RESULT);
  Enter();
  Frames(200);
  Press(BUTTON_WA);
  ASSERT_GT(RunUntilSceneChanges(200), 0);
  EXPECT_EQ(SystemData.playCount, GetParam().second);
  EXPECT_EQ(CurrentScene, SCENE_BATTLE);  // the second battle
  EXPECT_NE(MatchSetup.chara[1], opponent_);
  EXPECT_EQ(MatchSetup.stage, 6);
}

INSTANTIATE_TEST_SUITE_P(FromNoneAndFromTheLargest, ResultPlayCountTest,
                         ::testing::Values(std::make_pair(0, 1), std::make_pair(INT32_MAX, INT32_MAX)));

TEST_F(ResultArcadeTest, ALostBattleCountsDownAndContinuesAgainstTheSameOpponent) {
  ResultData.winner = 1;
  ArcadeCourseNext(1);
  ASSERT_EQ(CurrentScene, SCENE_RESULT);
  Enter();
  EXPECT_EQ(ResultScene.subState, RESULT_LOST);
  Frames(200);
  Press(BUTTON_WA);
  ASSERT_EQ(ResultScene.subState, RESULT_CONTINUE);
  EXPECT_EQ(ResultScene.gradeLevel, 0.0f);  // no board in a lost battle
  for (int i = 0; i < 9; ++i) Press(BUTTON_DASH);
  EXPECT_EQ(ResultScene.continueCount, 0);
  EXPECT_EQ(ResultScene.subState, RESULT_CONTINUE);
  Press(BUTTON_WA);
  EXPECT_EQ(ResultScene.continueChosen, 1);
  ASSERT_GT(RunUntilSceneChanges(200), 0);
  EXPECT_EQ(CurrentScene, SCENE_BATTLE);
  EXPECT_EQ(MatchSetup.chara[1], opponent_);
  EXPECT_EQ(ArcadeCourse.continues, 1);
  EXPECT_EQ(ArcadeCourse.totalScore, 0);
}

TEST_F(ResultArcadeTest, TheTenthDashEndsTheRunInTheRanking) {
  ResultData.winner = 1;
  ArcadeCourseNext(1);
  Enter();
  Frames(200);
  Press(BUTTON_WA);
  for (int i = 0; i < 10; ++i) Press(BUTTON_DASH);
  EXPECT_EQ(ResultScene.gameOver, 1);
  ASSERT_GT(RunUntilSceneChanges(200), 0);
  EXPECT_EQ(CurrentScene, SCENE_MENU);
  EXPECT_LT(ArcadeCourse.rankPlace, 10);
  EXPECT_EQ(RankingTables[DIFFICULTY_NORMAL][ArcadeCourse.rankPlace].score, 5000);
  EXPECT_EQ(RankingTables[DIFFICULTY_NORMAL][ArcadeCourse.rankPlace].chara, 3);
}

TEST_F(ResultArcadeTest, TheCountdownRunsOutByItselfEveryHundredFrames) {
  ResultData.winner = 1;
  ArcadeCourseNext(1);
  Enter();
  Frames(200);
  Press(BUTTON_WA);
  Frames(97);  // the countdown's first frame was the frame of the press
  EXPECT_EQ(ResultScene.continueCount, 9);
  Frames(2);
  EXPECT_EQ(ResultScene.continueCount, 8);
  ResultScene.continueCount = 0;
  Frames(100);
  EXPECT_EQ(ResultScene.gameOver, 1);
}

}  // namespace
