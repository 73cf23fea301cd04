// The main loop, the scene state machine, the key hook and the launch dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/battle/battle.h"
#include "game/battle/popup.h"
#include "game/battle/stage.h"
#include "game/effects/blur.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/speedline.h"
#include "game/effects/whip.h"
#include "game/scenes/conversation.h"
#include "game/scenes/menu.h"
#include "game/scenes/selectstate.h"
#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/registry.h"
#include "game/shell/savepath.h"
#include "game/weapons/beam.h"
#include "platform/dialog.h"
#include "platform/gfx/nulldev.h"
#include "platform/instance_lock.h"
#include "platform/stopsignal.h"
#include "platform/window.h"
#include "support/engine_run.h"
#include "support/savepath_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<int32_t> g_visited;
SceneUpdateFn g_saved[kSceneCount];     // what each recorder calls on
SceneUpdateFn g_original[kSceneCount];  // the table as the game fills it

template <int Id>
void Recorder() {
  if (g_visited.empty() || g_visited.back() != Id || SceneNeedsInit != 0) g_visited.push_back(Id);
  if (g_saved[Id] != nullptr) g_saved[Id]();
}
constexpr SceneUpdateFn kRecorders[kSceneCount] = {
    Recorder<0>, Recorder<1>, Recorder<2>, Recorder<3>, Recorder<4>,  Recorder<5>, Recorder<6>,
    Recorder<7>, Recorder<8>, Recorder<9>, Recorder<10>, Recorder<11>, Recorder<12>};

// A road through the game: each scene on it passes control to the next one
// in its first frame; the last title menu closes the window.
constexpr int32_t kRoad[] = {SCENE_LOGO,   SCENE_MENU,   SCENE_ARCSELECT, SCENE_BATTLE, SCENE_RESULT,
                             SCENE_ENDROLL, SCENE_MENU,  SCENE_SELECT,    SCENE_BATTLE, SCENE_RESULT,
                             SCENE_MENU,   SCENE_MEMORY, SCENE_MENU,      SCENE_QUIT};
size_t g_roadStep = 0;
void RoadScene() {
  SceneNeedsInit = 0;
  ++g_roadStep;
  SceneChange(CurrentScene, kRoad[g_roadStep]);
}

class MainLoopTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    setenv("TR2_LOCK_DIR", documents_.c_str(), 1);
    log_ = (documents_ / "log.txt").string();
    kiva::ResetApplicationState();
    platform::SetMessageBoxesEnabled(false);
    for (int i = 0; i < kSceneCount; ++i) {
      g_original[i] = g_saved[i] = SceneUpdateTable[i];
      SceneUpdateTable[i] = kRecorders[i];
    }
    g_visited.clear();
  }
  void TearDown() override {
    for (int i = 0; i < kSceneCount; ++i) SceneUpdateTable[i] = g_original[i];
    platform::SetDialogScript(nullptr);
    kiva::SetLogFileName("");
    kiva::ResetApplicationState();
    unsetenv("TR2_LOCK_DIR");
    SaveFolderTest::TearDown();
  }
  int RunGame(long maxFrames) {
    MainLoopOptions options;
    options.skipDialog = true;
    options.unpaced = true;
    options.maxFrames = maxFrames;
    SetMainLoopOptions(options);
    kiva::SetLogFileName(log_.c_str());
    kiva::SetHeadless(1);
    kiva::SetGraphicsBackend(kiva::gfx::Backend::Null);
    char arg0[] = "tr2";
    char* argv[] = {arg0, nullptr};
    return kiva::EngineMain(kiva::GameCallbacks{OnEngineInit, MainLoop}, 1, argv);
  }
  std::string Log() const {
    std::ifstream in(log_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Positions of the lines in the log, in the given order; fails when one is missing or out of order.
  void ExpectInOrder(const std::vector<std::string>& lines) const {
    const std::string log = Log();
    size_t at = 0;
    for (const std::string& line : lines) {
      const size_t found = log.find(line, at);
      ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
      at = found + line.size();
    }
  }
  std::string log_;
};

TEST_F(MainLoopTest, HeadlessRunStartsModulesRunsScenesToCloseAndStopsModules) {
  for (int i = 0; i < kSceneCount; ++i) g_saved[i] = RoadScene;
  g_roadStep = 0;
  ASSERT_EQ(RunGame(100000), 0);
  EXPECT_EQ(CurrentScene, SCENE_QUIT);
  const std::vector<int32_t> want(std::begin(kRoad), std::end(kRoad) - 1);
  EXPECT_EQ(g_visited, want);
  EXPECT_LT(GetMainLoopFrames(), 100000);
  auto init = [](const char* m) { return std::string("->> ") + m + " Init start"; };
  auto exit = [](const char* m) { return std::string("->> ") + m + " Exit start"; };
  // (The stage registry and the motion curves start and stop between the
  // named neighbours without log lines of their own.)
  ExpectInOrder({init("ApplicationData"), init("ConfigData"), init("DebugOption"), "Start Application",
                 "NetworkConfig load start", init("SystemData"), init("ExtOption"), init("ConfigData"),
                 "3Dmode Init start", init("Network"), init("Announce"), init("Comment"), init("SoundEffect"),
                 init("Bgm"), init("Fade"), "\"loading\"", "3Dmode Exit start", exit("Network"), exit("Fade"),
                 exit("Announce"), exit("Comment"), exit("SoundEffect"), exit("Bgm"), "Exit Application"});
}

// ---------------------------------------------------------------- stop signals

void InterruptOnTheThirdFrame() {
  static int frames = 0;
  if (SceneNeedsInit != 0) frames = 0;
  SceneNeedsInit = 0;
  if (++frames == 3) std::raise(SIGINT);
}

// Ctrl+C in a scene: the window closes on the next frame, every module shuts
// down, the lock is free and the save files are whole.
TEST_F(MainLoopTest, AStopSignalInASceneEndsTheRunInOrder) {
  platform::InstallStopSignalHandlers();
  g_saved[SCENE_LOGO] = InterruptOnTheThirdFrame;
  EXPECT_EQ(RunGame(100000), 0);
  EXPECT_EQ(GetMainLoopFrames(), 3);
  EXPECT_EQ(platform::StopExitCode(), 130);
  platform::RemoveStopSignalHandlers();
  ExpectInOrder({"Start Application", "3Dmode Exit start", "->> Bgm Exit start", "Exit Application"});
  EXPECT_EQ(ReadBytes(SaveFile("game.cfg")).size(), 72u);
  EXPECT_EQ(ReadBytes(SaveFile("game.sys")).size(), 172u);
  EXPECT_EQ(ReadBytes(SaveFile("game.rkg")).size(), 1440u);
  platform::InstanceLock next;
  EXPECT_TRUE(next.Acquire("Tempest Rondo 2 ver1.0 Trial"));
}

TEST_F(MainLoopTest, FrameLimitStopsTheLoop) {
  ASSERT_EQ(RunGame(5), 0);
  EXPECT_EQ(GetMainLoopFrames(), 5);
  EXPECT_EQ(g_visited, std::vector<int32_t>{1});
}

void PressKeysOnFirstFrame() {
  static int frames = 0;
  if (SceneNeedsInit != 0) frames = 0;
  SceneNeedsInit = 0;
  if (++frames == 1) {
    platform::PostMessage(platform::WM_KEYDOWN, 32, 0);
    platform::PostMessage(platform::WM_KEYDOWN, 32, 0);
    platform::PostMessage(platform::WM_KEYDOWN, 27, 0);
  }
}

TEST_F(MainLoopTest, SpaceSavesScreenshotsUnderFreeNumbersAndEscapeQuits) {
  g_saved[SCENE_LOGO] = PressKeysOnFirstFrame;
  ASSERT_TRUE(SavePathInit());
  const fs::path screen = fs::path(SavePath) / "screen";
  fs::create_directories(screen);
  WriteBytes(screen / "screen000.bmp", {'o', 'l', 'd'});
  ASSERT_EQ(RunGame(1000), 0);
  EXPECT_LE(GetMainLoopFrames(), 3);
  EXPECT_EQ(ReadBytes(screen / "screen000.bmp"), (std::vector<unsigned char>{'o', 'l', 'd'}));
  EXPECT_EQ(fs::file_size(screen / "screen001.bmp"), 1440054u);
  EXPECT_EQ(fs::file_size(screen / "screen002.bmp"), 1440054u);
  EXPECT_FALSE(fs::exists(screen / "screen003.bmp"));
}

// A saved picture's name is told; a picture that cannot be saved is told too,
// and leaves no file behind.
TEST_F(MainLoopTest, ScreenshotsTellTheirFileOrTheirFailure) {
  g_saved[SCENE_LOGO] = PressKeysOnFirstFrame;
  ASSERT_TRUE(SavePathInit());
  const fs::path screen = fs::path(SavePath) / "screen";
  testing::internal::CaptureStdout();
  ASSERT_EQ(RunGame(1000), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("tr2: screenshot saved: " + (screen / "screen000.bmp").string()), std::string::npos) << out;
  EXPECT_NE(out.find("tr2: screenshot saved: " + (screen / "screen001.bmp").string()), std::string::npos) << out;
  // Each was written beside its name and renamed into place.
  for (const auto& entry : fs::directory_iterator(screen))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

  // The "screen" folder is a file now: nothing can be written under it.
  fs::remove_all(screen);
  WriteBytes(screen, {'x'});
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunGame(1000), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("tr2: could not save \"" + (screen / "screen000.bmp").string() + "\": Not a directory"),
            std::string::npos)
      << err;
  EXPECT_EQ(ReadBytes(screen), std::vector<unsigned char>{'x'});
}

TEST_F(MainLoopTest, ScreenshotNamesHaveThreeDigitsBelowAThousand) {
  ASSERT_TRUE(SavePathInit());
  struct Case {
    int32_t n;
    const char* name;
  } cases[] = {{0, "screen000.bmp"}, {9, "screen009.bmp"}, {10, "screen010.bmp"},
               {99, "screen099.bmp"}, {100, "screen100.bmp"}, {1234, "screen1234.bmp"}};
  for (const Case& c : cases) {
    char path[512];
    ASSERT_TRUE(MakeScreenshotPath(path, sizeof path, c.n));
    EXPECT_EQ(std::string(path), std::string(SavePath) + "/screen/" + c.name);
  }
  char small[8];
  EXPECT_FALSE(MakeScreenshotPath(small, sizeof small, 1));
}

TEST_F(MainLoopTest, SceneOutsideOneToTwelveRunsNoSceneButServicesRun) {
  for (int32_t scene : {0, 13, -1}) {
    g_visited.clear();
    CurrentScene = scene;
    FadeSet(1);
    for (int i = 0; i < 21; ++i) RunSceneFrame();
    EXPECT_TRUE(g_visited.empty()) << scene;
    EXPECT_FALSE(FadeRunning()) << scene;
  }
  g_saved[SCENE_MENU] = nullptr;
  CurrentScene = SCENE_MENU;
  SceneNeedsInit = 1;
  RunSceneFrame();
  EXPECT_EQ(g_visited, std::vector<int32_t>{SCENE_MENU});
  SceneChange(SCENE_MENU, SCENE_SELECT);
  EXPECT_EQ(PreviousScene, SCENE_MENU);
  EXPECT_EQ(CurrentScene, SCENE_SELECT);
  EXPECT_EQ(SceneNeedsInit, 1);
  CurrentScene = 0;
}

// ---------------------------------------------------------------- a run that ends in a scene

// The engine objects a scene holds: pointers that are set, and entries of its
// lists (a list of pictures counts its entries, loaded or not).
int HeldByMenu() {
  const MenuData& m = Menu;
  int n = static_cast<int>(m.letters.size());
  for (const kiva::Texture* t : {m.texLogo, m.texMenu, m.texSubMenu, m.texConfig, m.texRanking, m.texFace,
                                 m.texVersion})
    n += t != nullptr ? 1 : 0;
  return n;
}
int HeldByConversation() {
  const ConversationObjects& o = Conversation;
  int n = (o.loaded ? 1 : 0) + (o.font != nullptr ? 1 : 0) + (o.fontBuffer != nullptr ? 1 : 0) +
          (o.camera != nullptr ? 1 : 0) + static_cast<int>(ConversationFaces.size());
  for (const kiva::Texture* t : o.noise) n += t != nullptr ? 1 : 0;
  for (const kiva::Primitive3D* p : o.strips) n += p != nullptr ? 1 : 0;
  return n;
}
int HeldBySelection() {
  const SelectResourceSet& r = SelectWork.SelectResources;
  int n = (r.background != nullptr ? 1 : 0) + (r.camera != nullptr ? 1 : 0);
  for (const kiva::Texture* t : {r.system, r.names, r.icons[0], r.icons[1], r.strips[0], r.strips[1], r.lockB,
                                 r.lockBB, r.lockR, r.lockRB, r.network, r.spinnerB, r.spinnerR, r.stageNames,
                                 r.bgmNames})
    n += t != nullptr ? 1 : 0;
  for (const auto& perChara : r.poses)
    for (const auto& list : perChara) n += static_cast<int>(list.size());
  return n;
}

// The battle's pictures, cameras and batches, the fighters and their models,
// the modules' objects and the loaded stages.
int HeldByBattle() {
  int n = static_cast<int>(PlayerList.size() + BackgroundLoadedList.size());
  auto count = [&n](const auto* object) { n += object != nullptr ? 1 : 0; };
  for (const auto& slot : ModelTable)
    for (const ModelSet& set : slot) n += static_cast<int>(set.models.size() + set.textures.size());
  count(BattleCamera);
  count(GameRingBatch);
  for (const kiva::Texture* t : {GameTexSystem, GameTexGauge, GameTexDamage, GameTexBgmName}) count(t);
  for (int i = 0; i < 3; ++i) {
    count(GameTexHyper[i]);
    count(GameHyperArcBatches[i]);
  }
  for (int i = 0; i < 4; ++i) {
    count(GameTexNoise[i]);
    count(GameNoiseQuads[i]);
  }
  for (const kiva::Texture* t : {EffectTextures.bomb, EffectTextures.hyper, EffectTextures.blade[0],
                                 BeamSphereTexture, BeamEmitTexture, BeamEmitBTexture, BlurScreen.texture,
                                 SpeedlineParts.texture})
    count(t);
  count(SpeedlineParts.camera);
  count(SpeedlineParts.sphere);
  for (const kiva::Texture* t : MessageTextures) count(t);
  for (int i = 0; i < kParticleTableSize; ++i) {
    count(ParticleCoreTexture[i]);
    count(ParticleCoreModel[i]);
  }
  for (int slot = 0; slot < kWhipColourSlotCount; ++slot) {
    for (int v = 0; v < kWhipVariantCount; ++v) {
      count(WhipTextureTable[slot][v]);
      count(WhipPrimitiveTable[slot][v]);
    }
  }
  return n;
}

struct EndInScene {
  const char* name;
  int32_t scene;
  int (*held)();
};
const EndInScene* g_endIn = nullptr;
int g_heldInRun = 0;

void EnterTheRowsScene() {
  SceneNeedsInit = 0;
  SceneChange(SCENE_LOGO, g_endIn->scene);
}
void RunTheRowsScene() {
  g_original[g_endIn->scene]();
  g_heldInRun = std::max(g_heldInRun, g_endIn->held());
}

// The run ends (at its frame limit) inside a scene that holds pictures, a
// font, a camera (a battle: its fighters, effects and stage): the engine
// destroys them all at its exit, so the game releases them first and the
// scene is left holding nothing. The same scene entered again by a second run
// in this process (its start releases what it finds, the menu its letter
// pictures, the battle's beams and whips theirs) then runs as the first did.
TEST_F(MainLoopTest, ARunThatEndsInASceneLeavesItHoldingNothing) {
  std::string why;
  if (!enginerun::LinkGeneratedData(&why)) GTEST_SKIP() << why;
  static const EndInScene kRows[] = {
      {"title menu", SCENE_MENU, HeldByMenu},
      {"selection", SCENE_SELECT, HeldBySelection},
      {"conversation", SCENE_CONVERSATION, HeldByConversation},
      {"battle", SCENE_BATTLE, HeldByBattle},
  };
  Conversation.number = 1;
  // X-ROTOR loads a whip; both sides are local, their keys the pads'.
  MatchSetup = MatchSetupData{GAMEMODE_MATCH, PLAYTYPE_VS_LOCAL, DIFFICULTY_NORMAL, {0, 1}, {0, 0},
                              {CHARA_ROTOR, CHARA_PELLA}, {0, 1}, {2, 2}, 6, 10};
  struct NoPixels {  // nobody looks at these pixels
    NoPixels() { platform::gfx::SetNullRasterisation(false); }
    ~NoPixels() { platform::gfx::SetNullRasterisation(true); }
  } noPixels;
  for (const EndInScene& row : kRows) {
    SCOPED_TRACE(row.name);
    g_endIn = &row;
    g_saved[SCENE_LOGO] = EnterTheRowsScene;
    g_saved[row.scene] = RunTheRowsScene;
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      g_heldInRun = 0;
      const size_t logged = Log().size();
      ASSERT_EQ(RunGame(10), 0);
      EXPECT_EQ(CurrentScene, row.scene);
      EXPECT_GT(g_heldInRun, 0) << "the scene loaded nothing";
      EXPECT_EQ(row.held(), 0);
      // The battle's modules say their exit only when a battle ran.
      EXPECT_EQ(Log().find("->> Whip Exit start", logged) != std::string::npos, row.scene == SCENE_BATTLE)
          << "the battle modules' exit lines";
    }
    g_saved[SCENE_LOGO] = g_original[SCENE_LOGO];
    g_saved[row.scene] = g_original[row.scene];
  }
  Conversation.number = 0;
  MatchSetup = MatchSetupData{};
  CurrentScene = 0;
  g_endIn = nullptr;
}

// ---------------------------------------------------------------- launch dialog

int g_scriptCase = 0;
std::vector<std::string> g_notes;

void LaunchScript(platform::Dialog* d, int turn) {
  const std::string caption = platform::GetDialogCaption(d);
  if (caption == "Tempest Rondo 2 のゲーム情報") {
    g_notes.push_back(std::string("info:") + (platform::GetDialogItemText(d, 210)[0] != '\0' ? "text" : "empty"));
    platform::ClickDialogItem(d, 201);
    return;
  }
  ASSERT_EQ(caption, "起動オプション");
  if (turn != 0) return;
  g_notes.push_back(platform::IsDialogItemVisible(d, 130) ? "language shown" : "language hidden");
  g_notes.push_back(std::to_string(platform::GetComboItemCount(d, 131)) + " aspects");
  switch (g_scriptCase) {
    case 0:  // choose and start
      platform::ClickDialogItem(d, 113);
      platform::ClickDialogItem(d, 110);
      platform::ChooseComboItem(d, 131, 2);
      platform::ChooseComboItem(d, 130, 1);  // hidden: ignored
      platform::ClickDialogItem(d, 114);
      platform::ClickDialogItem(d, 101);
      break;
    case 1:  // change something, then the close box
      platform::ClickDialogItem(d, 113);
      platform::CloseDialogBox(d);
      break;
    case 2:  // information dialog, network settings program, then start
      platform::ClickDialogItem(d, 102);
      g_notes.push_back(platform::IsDialogEnabled(d) ? "enabled again" : "still disabled");
      platform::ClickDialogItem(d, 103);
      g_notes.push_back("open after peerset");
      platform::ClickDialogItem(d, 101);
      break;
    case 3: {  // every text fits its item, measured in the dialog's font
      struct Fit {
        int id;
        int around;  // pixels beside the text: a box and its gap, margins, indents
      };
      const Fit fits[] = {{101, 4}, {102, 4}, {103, 4}, {110, 15}, {111, 15}, {112, 15},
                          {113, 15}, {114, 15}, {120, 16}, {121, 16}, {123, 16}};
      const int textH = platform::GetDialogTextHeight();
      int dialogW = 0;
      int dialogH = 0;
      platform::GetDialogSize(d, &dialogW, &dialogH);
      for (const Fit& f : fits) {
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(platform::GetDialogItemRect(d, f.id, &x, &y, &w, &h)) << f.id;
        const int need = platform::MeasureDialogText(platform::GetDialogItemText(d, f.id)) + f.around;
        if (need > w) g_notes.push_back("cut: " + std::string(platform::GetDialogItemText(d, f.id)));
        if (f.id < 120 && textH > h) g_notes.push_back("too low: " + std::to_string(f.id));
        if (x + w > dialogW || y + h > dialogH) g_notes.push_back("outside: " + std::to_string(f.id));
      }
      int w = 0;
      ASSERT_TRUE(platform::GetDialogItemRect(d, 131, nullptr, nullptr, &w, nullptr));
      for (const char* choice : {" 4: 3 ( 従来画面 )", "16:10 ( ワイド液晶 )", "16: 9 ( ハイビジョン )"})
        if (platform::MeasureDialogText(choice) + 16 > w) g_notes.push_back(std::string("cut: ") + choice);
      platform::ClickDialogItem(d, 101);
      break;
    }
  }
}

TEST_F(MainLoopTest, EveryTextOfTheLaunchDialogFits) {
  ApplicationDataInit();
  g_scriptCase = 3;
  g_notes.clear();
  platform::SetDialogScript(LaunchScript);
  EXPECT_EQ(ShowLaunchOptionsDialog(), 1);
  EXPECT_EQ(g_notes, (std::vector<std::string>{"language hidden", "3 aspects"}));
}

// A start whose settings cannot be saved still starts, with the choices of
// this run, and says that they were not kept.
TEST_F(MainLoopTest, StartButtonTellsWhenTheSettingsCannotBeSaved) {
  WriteBytes(documents_ / "not-a-folder", {'x'});
  setenv("TR2_DOCUMENTS_DIR", (documents_ / "not-a-folder" / "docs").c_str(), 1);
  ApplicationDataInit();
  ConfigDataSetDefaults();
  g_scriptCase = 0;
  g_notes.clear();
  platform::SetDialogScript(LaunchScript);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowLaunchOptionsDialog(), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  setenv("TR2_DOCUMENTS_DIR", documents_.c_str(), 1);
  EXPECT_EQ(ConfigData.fullScreen, 1);  // the choice holds for this run
  // The save folder could not be made: the start said so once, and the
  // dialog's message gives that reason.
  EXPECT_NE(err.find("could not make the save folder \"" +
                     (documents_ / "not-a-folder/docs/Brackwater/TmR2体験版").string() + "\": Not a directory"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("tr2: could not"), std::string::npos) << err;
  EXPECT_NE(err.find("設定を保存できませんでした"), std::string::npos) << err;
}

// A game.cfg of 72 random bytes is read with every value out of range
// named; the launch dialog's save then keeps it as game.cfg.bad, byte for
// byte, before it writes the choices.
TEST_F(MainLoopTest, StartButtonKeepsASettingsFileOfRandomBytesAside) {
  ApplicationDataInit();
  const fs::path cfg = fs::path(SavePath) / "game.cfg";
  std::vector<unsigned char> random;
  uint32_t x = 2463534242u;
  for (int i = 0; i < 72; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    random.push_back(static_cast<unsigned char>(x));
  }
  WriteBytes(cfg, random);
  ConfigDataSetDefaults();
  testing::internal::CaptureStderr();
  ConfigDataInit();
  g_scriptCase = 0;
  g_notes.clear();
  platform::SetDialogScript(LaunchScript);
  EXPECT_EQ(ShowLaunchOptionsDialog(), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\": padButton[0][WA] \""), std::string::npos) << err;
  EXPECT_NE(err.find("it is kept as \"" + cfg.string() + ".bad\""), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(cfg.string() + ".bad"), random);
  ConfigDataSetDefaults();
  ASSERT_TRUE(ConfigDataLoad());
  EXPECT_EQ(ConfigData.fullScreen, 1);
  EXPECT_EQ(ConfigData.aspect, 2);
}

TEST_F(MainLoopTest, StartButtonSavesTheDialogsChoices) {
  ApplicationDataInit();
  ConfigDataSetDefaults();
  g_scriptCase = 0;
  g_notes.clear();
  platform::SetDialogScript(LaunchScript);
  EXPECT_EQ(ShowLaunchOptionsDialog(), 1);
  EXPECT_EQ(g_notes, (std::vector<std::string>{"language hidden", "3 aspects"}));
  ConfigDataSetDefaults();
  ASSERT_TRUE(ConfigDataLoad());
  EXPECT_EQ(ConfigData.fullScreen, 1);
  EXPECT_EQ(ConfigData.aspect, 2);
  EXPECT_EQ(ConfigData.fullColourScreen, 0);  // on by default, clicked off
  EXPECT_EQ(ConfigData.fullColourTexture, 1);
  EXPECT_EQ(ConfigData.showLaunchDialog, 0);
}

TEST_F(MainLoopTest, ClosingTheDialogEndsWithoutWindowOrConfiguration) {
  g_scriptCase = 1;
  g_notes.clear();
  platform::SetDialogScript(LaunchScript);
  MainLoopOptions options;
  SetMainLoopOptions(options);
  kiva::SetLogFileName(log_.c_str());
  char arg0[] = "tr2";
  char* argv[] = {arg0, nullptr};
  EXPECT_EQ(kiva::EngineMain(kiva::GameCallbacks{OnEngineInit, MainLoop}, 1, argv), 0);
  EXPECT_TRUE(IsLaunchCancelled());
  EXPECT_EQ(Log().find("Start Application"), std::string::npos);
  // The defaults were written at start; the close box saved no choice.
  const std::vector<unsigned char> cfg = ReadBytes(SaveFile("game.cfg"));
  ASSERT_EQ(cfg.size(), 72u);
  EXPECT_EQ(cfg[56], 0) << "full-screen flag";
}

// SIGTERM while the launch dialog is open (with a choice changed): the
// dialog closes, nothing starts, "game.cfg" keeps what it held and the lock
// was never taken.
void TerminateInTheDialog(platform::Dialog* d, int turn) {
  if (turn == 0) platform::ClickDialogItem(d, 113);
  if (turn == 1) std::raise(SIGTERM);
  if (turn > 1) g_notes.push_back("still open");
}

TEST_F(MainLoopTest, AStopSignalInTheLaunchDialogEndsTheRunWithTheFilesWhole) {
  ApplicationDataInit();
  ConfigDataSetDefaults();
  ConfigData.seLevel = 3;
  ASSERT_TRUE(ConfigDataSave());
  const std::vector<unsigned char> before = ReadBytes(SaveFile("game.cfg"));
  g_notes.clear();
  platform::SetDialogScript(TerminateInTheDialog);
  platform::InstallStopSignalHandlers();
  MainLoopOptions options;
  SetMainLoopOptions(options);
  kiva::SetLogFileName(log_.c_str());
  char arg0[] = "tr2";
  char* argv[] = {arg0, nullptr};
  EXPECT_EQ(kiva::EngineMain(kiva::GameCallbacks{OnEngineInit, MainLoop}, 1, argv), 0);
  EXPECT_EQ(platform::StopExitCode(), 143);
  platform::RemoveStopSignalHandlers();
  EXPECT_EQ(g_notes, std::vector<std::string>{});
  EXPECT_EQ(Log().find("Start Application"), std::string::npos);
  EXPECT_EQ(ReadBytes(SaveFile("game.cfg")), before);
  platform::InstanceLock next;
  EXPECT_TRUE(next.Acquire("Tempest Rondo 2 ver1.0 Trial"));
}

TEST_F(MainLoopTest, InformationDialogAndFailedNetworkProgramKeepTheDialogOpen) {
  ApplicationDataInit();
  g_scriptCase = 2;
  g_notes.clear();
  kiva::SetLogFileName(log_.c_str());
  platform::SetDialogScript(LaunchScript);
  EXPECT_EQ(ShowLaunchOptionsDialog(), 1);
  EXPECT_EQ(g_notes, (std::vector<std::string>{"language hidden", "3 aspects", "info:text", "enabled again",
                                               "open after peerset"}));
  // No "peerset" beside the test program.
  EXPECT_NE(Log().find("メモ帳の起動に失敗しました (rc=2)"), std::string::npos);
}

}  // namespace
