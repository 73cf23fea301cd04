// The conversation scene driven by frames and keys: typing, WA and SP,
// kept texts, the music and voices of the acts, the faces it loads, and the
// hand-over to the arcade course's next step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/primitive3d.h"
#include "engine/sprite/fontsprite.h"
#include "game/scenes/conversation.h"
#include "game/shell/arcade.h"
#include "game/shell/music.h"
#include "game/shell/texttable.h"
#include "platform/textcode.h"
#include "support/scene_fixture.h"

namespace {

namespace fs = std::filesystem;
using scenetest::SceneTest;

std::string Sjis(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

std::string Act(const std::string& lower, const std::string& lowerText, const std::string& upper,
                const std::string& upperText, const std::string& closing = "< なし >< 通常 >< なし >< -1 >") {
  return "[ACT]\r\n" + lower + "\r\n" + lowerText + "\r\n" + upper + "\r\n" + upperText + "\r\n" + closing + "\r\n";
}

// Three acts: the upper side keeps its text in the second act, the third
// changes the music word and plays a voice.
const std::string kScript =
    Act("< PELLA >< 帯あり >", "あいう＠えお", "< VIRNE >< 帯なし >", "かきくけこさし") +
    Act("< PELLA >< 帯あり >", "たち", "< VIRNE >< 帯あり >", "＄") +
    Act("< なし >< 帯なし >", "なに", "< QUILL >< 帯なし >", "はひ", "< 白地 >< 決戦 >< voice01 >< -1 >") +
    "[EOF]\r\n";
const std::string kFaces =
    "< なし >[ face_none ]\r\n< PELLA >[ face_pella ]\r\n< VIRNE >[ face_virne ]\r\n< QUILL >[ face_quill ]\r\n"
    "< DOBRA >[ face_dobra ]\r\n[EOF]\r\n";

class ConversationTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    texts_ = documents_ / "text";
    fs::create_directories(texts_);
    SetTextTableFolder(texts_.c_str());
    log_ = (documents_ / "log.txt").string();
    kiva::SetLogFileName(log_.c_str());
    WriteText("TEXT_CONVERSATION01", kScript);
    WriteText("TEXT_FACE", kFaces);
    BgmInit();
  }
  void TearDown() override {
    if (Conversation.loaded) ConversationExit();
    BgmExit();
    ArcadeCourse = ArcadeCourseData{};
    SetTextTableFolder("data/text");
    kiva::SetLogFileName("");
    SceneTest::TearDown();
  }
  void WriteText(const char* name, const std::string& utf8) {
    std::ofstream(texts_ / (std::string(name) + ".txt"), std::ios::binary) << Sjis(utf8);
  }
  std::string Log() const {
    std::ifstream in(log_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A course of one conversation and the staff roll, entered as the course
  // enters a step (the scene before has just left).
  void Enter(int number) {
    ArcadeCourse = ArcadeCourseData{};
    ArcadeCourse.steps.push_back(ArcadeStep{ARCADE_STEP_CONVERSATION, number, 0, {0, 0}, 0, 0});
    ArcadeCourse.steps.push_back(ArcadeStep{ARCADE_STEP_ENDROLL, 0, 0, {0, 0}, 0, 0});
    SceneChange(SCENE_RESULT, SCENE_RESULT);
    ArcadeCourseNext(0);
    ASSERT_EQ(CurrentScene, SCENE_CONVERSATION);
  }
  // Frames until the fade in has ended and the acts run.
  void UntilRunning() {
    for (int i = 0; i < 100 && ConversationState != CONVERSATION_RUNNING; ++i) Frame();
    ASSERT_EQ(ConversationState, CONVERSATION_RUNNING);
  }
  fs::path texts_;
  std::string log_;
};

TEST_F(ConversationTest, TextsTypeOneCharacterPerSidePerFrameAndKeptTextsStayGrey) {
  Enter(1);
  ASSERT_EQ(ConversationActs.size(), 3u);
  Frame();
  EXPECT_EQ(ConversationActIndex, 1);
  EXPECT_EQ(ConversationState, CONVERSATION_FADE_IN);
  EXPECT_TRUE(ConversationSides[0].shown.empty());  // nothing types during the fade in
  UntilRunning();
  // Lower: "あいう\nえお" (6 characters), upper: "かきくけこさし" (7).
  const std::u32string lower = U"あいう\nえお", upper = U"かきくけこさし";
  for (size_t i = 1; i <= 7; ++i) {
    Frame();
    EXPECT_EQ(ConversationSides[0].shown, Sjis(WideToUtf8(lower.substr(0, i)))) << i;
    EXPECT_EQ(ConversationSides[1].shown, Sjis(WideToUtf8(upper.substr(0, i)))) << i;
  }
  EXPECT_EQ(ConversationSides[0].shown, Sjis("あいう\nえお"));
  EXPECT_EQ(ConversationSides[0].typing, 1);
  EXPECT_EQ(ConversationSides[0].band, 1);
  EXPECT_EQ(ConversationSides[1].band, 0);
  Frames(5);  // whole texts stay as they are
  EXPECT_EQ(ConversationSides[1].shown, Sjis("かきくけこさし"));

  Press(BUTTON_WA);
  EXPECT_EQ(ConversationActIndex, 2);
  // The upper side keeps its text, greyed; its band follows the new act.
  EXPECT_EQ(ConversationSides[1].typing, 0);
  EXPECT_EQ(ConversationSides[1].shown, Sjis("かきくけこさし"));
  EXPECT_EQ(ConversationSides[1].band, 1);
  EXPECT_EQ(ConversationSides[0].typing, 1);
  EXPECT_EQ(ConversationSides[0].shown, Sjis("た"));
}

TEST_F(ConversationTest, WaWhileTypingShowsTheWholeTextAndStartsTheNextActInTheSameFrame) {
  Enter(1);
  UntilRunning();
  Frames(2);
  ASSERT_EQ(ConversationSides[1].shown, Sjis("かき"));
  Frame(BUTTON_WA);
  EXPECT_EQ(ConversationActIndex, 2);
  EXPECT_EQ(ConversationActFrame, 1);
  // The kept upper text was completed before the act changed.
  EXPECT_EQ(ConversationSides[1].shown, Sjis("かきくけこさし"));
  EXPECT_TRUE(ConversationSides[0].shown.empty());
  Frame(BUTTON_WA);  // still held: no second press
  EXPECT_EQ(ConversationActIndex, 2);
}

TEST_F(ConversationTest, HoldingSpMovesThroughTheActsEveryFifthFrameThenHandsOverToTheCourse) {
  Enter(1);
  UntilRunning();
  std::vector<int> startedAt;
  int frame = 0;
  int32_t acts = ConversationActIndex;
  while (CurrentScene == SCENE_CONVERSATION && frame < 500) {
    Frame(BUTTON_SP);
    ++frame;
    if (ConversationActIndex != acts) {
      acts = ConversationActIndex;
      startedAt.push_back(frame);
    }
    if (ConversationState == CONVERSATION_LEAVING && startedAt.size() < 3) startedAt.push_back(frame);
  }
  ASSERT_EQ(startedAt.size(), 3u);
  EXPECT_EQ(startedAt[0], 5);
  EXPECT_EQ(startedAt[1] - startedAt[0], 5);
  EXPECT_EQ(startedAt[2] - startedAt[1], 5);  // the last act confirmed: leaving
  EXPECT_EQ(CurrentScene, SCENE_ENDROLL);
  EXPECT_EQ(PreviousScene, SCENE_CONVERSATION);
  EXPECT_EQ(SceneNeedsInit, 1);
  EXPECT_EQ(ArcadeCourse.stepIndex, 2);
  // Every object is released and the lists emptied.
  EXPECT_FALSE(Conversation.loaded);
  EXPECT_EQ(Conversation.font, nullptr);
  EXPECT_EQ(Conversation.camera, nullptr);
  EXPECT_TRUE(ConversationFaces.empty());
  EXPECT_TRUE(ConversationActs.empty());
  EXPECT_TRUE(ConversationGlyphs.empty());
}

TEST_F(ConversationTest, PressingWaOncePerActGetsThroughAsAPlayerWould) {
  Enter(1);
  int presses = 0;
  for (int i = 0; i < 400 && CurrentScene == SCENE_CONVERSATION; ++i) {
    if (i % 10 == 9) {
      Press(BUTTON_WA);
      ++presses;
    } else {
      Frame();
    }
  }
  EXPECT_EQ(CurrentScene, SCENE_ENDROLL);
  // Two presses fall in the fade in; three acts take three.
  EXPECT_LE(presses, 6);
}

TEST_F(ConversationTest, MusicStopsOnTheFirstActAndWhenTheMusicWordChanges) {
  BgmRequest(7, false, true);
  Enter(1);
  Frame();
  EXPECT_EQ(BgmGetRequestedTrack(), 0);
  UntilRunning();
  BgmRequest(7, false, true);
  Press(BUTTON_WA);  // second act: same music word
  EXPECT_EQ(BgmGetRequestedTrack(), 7);
  EXPECT_EQ(Log().find("●音声を再生"), std::string::npos);
  Press(BUTTON_WA);  // third act: "決戦"
  EXPECT_EQ(BgmGetRequestedTrack(), 0);
  EXPECT_NE(Log().find("●音声を再生[voice01]"), std::string::npos);
}

TEST_F(ConversationTest, LoadsOnlyTheFacesTheScriptUsesAndTheFontOfItsTexts) {
  Enter(1);
  const std::string log = Log();
  EXPECT_NE(log.find("●読み込みスクリプト名：TEXT_CONVERSATION01"), std::string::npos);
  for (const char* used : {"読み込み[PELLA] =face_pella", "読み込み[VIRNE] =face_virne",
                           "読み込み[QUILL] =face_quill", "読み込み[なし] =face_none"})
    EXPECT_NE(log.find(used), std::string::npos) << used;
  EXPECT_EQ(log.find("読み込み[DOBRA]"), std::string::npos);
  EXPECT_EQ(ConversationFaces.size(), 5u);
  EXPECT_EQ(ConversationFaces.at("DOBRA"), nullptr);
  EXPECT_EQ(ConversationGlyphs, Sjis("あいう\nえおかきくけこさしたち＄なにはひ"));
  EXPECT_NE(Conversation.font, nullptr);
  ASSERT_NE(Conversation.fontBuffer, nullptr);
  EXPECT_STREQ(Conversation.fontBuffer->Text(), ConversationGlyphs.c_str());
}

TEST_F(ConversationTest, MissingScriptStartsNothingAndTheFirstWaLeaves) {
  fs::remove(texts_ / "TEXT_FACE.txt");
  Enter(2);
  EXPECT_NE(Log().find("▲会話ファイルの読み込みに失敗しました。"), std::string::npos);
  EXPECT_NE(Log().find("▲ファイルの読み込みに失敗しました。"), std::string::npos);
  EXPECT_TRUE(ConversationActs.empty());
  EXPECT_EQ(Conversation.font, nullptr);
  UntilRunning();
  EXPECT_EQ(ConversationActIndex, 0);
  Press(BUTTON_WA);
  EXPECT_EQ(ConversationState, CONVERSATION_LEAVING);
  EXPECT_GT(RunUntilSceneChanges(100), 0);
  EXPECT_EQ(CurrentScene, SCENE_ENDROLL);
}

TEST_F(ConversationTest, MissingFaceTableStillRunsTheDialogue) {
  fs::remove(texts_ / "TEXT_FACE.txt");
  Enter(1);
  EXPECT_TRUE(ConversationFaces.empty());
  UntilRunning();
  Frames(3);
  EXPECT_EQ(ConversationSides[1].shown, Sjis("かきく"));
  Press(BUTTON_WA);
  EXPECT_EQ(ConversationActIndex, 2);
}

// Reaching the scene without the course's init (a stale scene number): it
// loads the last script asked for instead of running on emptied state.
TEST_F(ConversationTest, EnteredWithoutInitLoadsTheLastNumber) {
  Enter(1);
  ConversationExit();
  SceneChange(SCENE_RESULT, SCENE_CONVERSATION);
  Frame();
  EXPECT_TRUE(Conversation.loaded);
  EXPECT_EQ(ConversationActs.size(), 3u);
  EXPECT_EQ(ConversationActIndex, 1);
}

// A second init before the exit (the course entering the scene twice) keeps
// no objects of the first behind.
TEST_F(ConversationTest, InitAgainReleasesTheObjectsOfTheFirst) {
  const int fonts = kiva::GetFontSpriteCount(), strips = kiva::GetPrimitive3DCount(),
            cameras = kiva::GetCameraCount();
  Enter(1);
  const int fontsHeld = kiva::GetFontSpriteCount();  // the font and its character buffer
  EXPECT_GT(fontsHeld, fonts);
  EXPECT_EQ(kiva::GetPrimitive3DCount(), strips + 4);
  ConversationInit(1);
  EXPECT_EQ(kiva::GetFontSpriteCount(), fontsHeld);
  EXPECT_EQ(kiva::GetPrimitive3DCount(), strips + 4);
  EXPECT_EQ(kiva::GetCameraCount(), cameras + 1);
  ConversationExit();
  EXPECT_EQ(kiva::GetFontSpriteCount(), fonts);
  EXPECT_EQ(kiva::GetPrimitive3DCount(), strips);
  EXPECT_EQ(kiva::GetCameraCount(), cameras);
}

}  // namespace
