// One OpenGL picture of a conversation, saved as
// ${TR2_BINARY_DIR}/screens/conversation.bmp for a person to look at: the
// first script's third act over stage BF, the lower speaker's kept text and
// face in grey, the upper speaker typing beside her noise band. And a
// headless run of the whole game through the last script with the generated
// data, passed by WA presses as a player passes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/scenes/conversation.h"
#include "game/shell/arcade.h"
#include "game/shell/mainloop.h"
#include "support/engine_run.h"
#include "support/game_run.h"
#include "support/picture_check.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStage = 6;          // BF
constexpr int kPictureAct = 3;     // acts started when the picture is taken
constexpr int kPictureFrame = 40;  // frames into that act: typed and faded in

struct Picture {
  fs::path file;
  int saved = -1;
  bool lowerKept = false;  // the lower side kept its text (grey)
  bool upperBand = false;
};
Picture g_picture;
int g_ticks = 0;

// The course of one conversation, entered the way the course enters a step.
void EnterCourse(int script) {
  ArcadeCourse = ArcadeCourseData{};
  ArcadeCourse.steps.push_back(ArcadeStep{ARCADE_STEP_CONVERSATION, script, kStage, {0, 0}, 0, 0});
  ArcadeCourse.steps.push_back(ArcadeStep{ARCADE_STEP_ENDROLL, 0, 0, {0, 0}, 0, 0});
  PreviousScene = SCENE_LOGO;
  SceneNeedsInit = 1;
  ArcadeCourseNext(0);
}

void PictureLogo() { EnterCourse(0); }

void PictureConversation() {
  // WA on two frames once the acts run: the third act begins.
  ++g_ticks;
  const bool running = ConversationState == CONVERSATION_RUNNING;
  gamerun::SetKeys(running && ConversationActIndex < kPictureAct && g_ticks % 10 == 0 ? BUTTON_WA : 0);
  gamerun::OwnUpdate(SCENE_CONVERSATION)();
  if (CurrentScene != SCENE_CONVERSATION) {
    kiva::RequestExit();
    return;
  }
  if (running && ConversationActIndex == kPictureAct && ConversationActFrame == kPictureFrame + 1 &&
      g_picture.saved < 0) {
    // The frame just drawn is the act's frame kPictureFrame.
    g_picture.lowerKept = ConversationSides[0].typing == 0 && !ConversationSides[0].shown.empty();
    g_picture.upperBand = ConversationSides[1].band == 1 && ConversationSides[1].typing == 1;
    g_picture.saved = kiva::SaveScreenshot(g_picture.file.string().c_str());
    kiva::RequestExit();
  }
}

constexpr SceneUpdateFn kPictureRun[kSceneCount] = {nullptr, &PictureLogo, nullptr, nullptr, nullptr,
                                                    &PictureConversation, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr};

TEST(ConversationPicture, OpenGlPictureOfAConversation) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const fs::path file = enginerun::ScreenPicturePath("conversation.bmp");
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs("conversation-gl");
  const int code = enginerun::RunInChild([&] {
    g_picture = Picture{};
    g_picture.file = file;
    g_ticks = 0;
    const int rc = gamerun::RunGame(dirs, true, kPictureRun, 2000);
    if (GetMainLoopFrames() == 0) return 77;  // no OpenGL context
    if (rc != 0) return 2;
    if (g_picture.saved != 1) return 3;
    return g_picture.lowerKept && g_picture.upperBand ? 0 : 4;
  });
  fs::remove_all(dirs.root);
  if (code == 77) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0) << "2: engine failed, 3: no picture saved, 4: not the act of the picture";
  const picturecheck::Bmp bmp = picturecheck::Bmp::Load(file.string());
  ASSERT_TRUE(bmp.ok());
  EXPECT_EQ(picturecheck::CheckNotWashedOut(bmp, "conversation.bmp"), "");
  // The black bars over the top and bottom of the screen.
  for (const auto& [x, y] : {std::pair{400, 40}, std::pair{600, 560}}) {
    int r = 0, g = 0, b = 0;
    bmp.At(x, y, &r, &g, &b);
    EXPECT_LE(r + g + b, 30) << x << "," << y;
  }
  // VIRNE above (her violet, at full tint) and PELLA below (her lime, greyed
  // to half), each on her own side.
  EXPECT_GT(picturecheck::CountNearAround(bmp, 700, 82, 120, 0xb0, 0x60, 0xe0, 40), 100);
  const int greyed = picturecheck::CountNearAround(bmp, 100, 362, 120, 0x55, 0x78, 0x23, 30);
  EXPECT_GT(greyed, 100);
  EXPECT_LT(picturecheck::CountNearAround(bmp, 100, 362, 120, 0xaa, 0xf0, 0x46, 30), greyed / 4);
  // The upper text in white, the lower one in grey.
  EXPECT_GT(picturecheck::CountNearAround(bmp, 200, 130, 120, 0xff, 0xff, 0xff, 20), 30);
  EXPECT_GT(picturecheck::CountNearAround(bmp, 400, 410, 120, 0x80, 0x80, 0x80, 20), 30);
}

// ---------------------------------------------------------------- a whole run

constexpr int kRunScript = 3;  // four acts: a dark ground, a new music word, voices

struct WholeRun {
  gamerun::ScriptedPlayer player;
  int tick = 0;
  int32_t lastScene = 0;
  std::vector<int32_t> scenes;  // each scene entered
  int actsRead = 0;
  int actsShown = 0;
  int facesLoaded = 0;
  bool fontMade = false;
};
WholeRun g_run;

void RunLogo() { EnterCourse(kRunScript); }

void RunScene(int32_t scene) {
  if (scene != g_run.lastScene) {
    g_run.scenes.push_back(scene);
    g_run.lastScene = scene;
    g_run.tick = 0;
  }
  gamerun::PlanAndFeed(g_run.player, scene, g_run.tick++, gamerun::ScenePlans{});
}

void RunConversation() {
  RunScene(SCENE_CONVERSATION);
  gamerun::OwnUpdate(SCENE_CONVERSATION)();
  if (CurrentScene == SCENE_CONVERSATION) {
    g_run.actsRead = static_cast<int>(ConversationActs.size());
    g_run.actsShown = ConversationActIndex;
    g_run.facesLoaded = 0;
    for (const auto& [key, face] : ConversationFaces) g_run.facesLoaded += face != nullptr ? 1 : 0;
    g_run.fontMade = Conversation.font != nullptr;
  }
}

void RunEndroll() {
  RunScene(SCENE_ENDROLL);
  kiva::RequestExit();
}

constexpr SceneUpdateFn kWholeRun[kSceneCount] = {nullptr, &RunLogo, nullptr, nullptr, nullptr,
                                                  &RunConversation, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, &RunEndroll, nullptr};

TEST(ConversationRun, PlayerPassesTheLastScriptWithWaAndTheCourseGoesOn) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  const gamerun::RunDirs dirs = gamerun::MakeRunDirs("conversation-run");
  g_run = WholeRun{};
  const int rc = gamerun::RunGame(dirs, false, kWholeRun, 3000);
  std::ifstream in(dirs.log, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(dirs.root);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(g_run.scenes, (std::vector<int32_t>{SCENE_CONVERSATION, SCENE_ENDROLL}));
  EXPECT_LT(GetMainLoopFrames(), 3000);
  EXPECT_EQ(g_run.actsRead, 4);
  EXPECT_EQ(g_run.actsShown, 4);
  EXPECT_EQ(g_run.facesLoaded, 8);  // eight speakers, each with a picture
  EXPECT_TRUE(g_run.fontMade);
  EXPECT_NE(log.find("●音声を再生[v_wren00.wav]"), std::string::npos);
  EXPECT_NE(log.find("●音声を再生[v_pella01.wav]"), std::string::npos);
  EXPECT_EQ(log.find("▲テクスチャ"), std::string::npos) << "a picture failed to load";
}

}  // namespace
