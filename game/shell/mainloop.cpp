#include "game/shell/mainloop.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "engine/gfx/texture.h"
#include "game/actors/motion.h"
#include "game/battle/battle.h"
#include "game/battle/stage.h"
#include "game/scenes/arcselect.h"
#include "game/scenes/conversation.h"
#include "game/scenes/endroll.h"
#include "game/scenes/logo.h"
#include "game/scenes/memory.h"
#include "game/scenes/menu.h"
#include "game/scenes/netselect.h"
#include "game/scenes/result.h"
#include "game/scenes/transit.h"
#include "game/scenes/select.h"
#include "game/scenes/selectstate.h"
#include "game/shell/announce.h"
#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/mode3d.h"
#include "game/shell/netconfig.h"
#include "game/shell/music.h"
#include "game/shell/padinput.h"
#include "game/shell/ranking.h"
#include "game/shell/registry.h"
#include "game/shell/savepath.h"
#include "game/shell/savereport.h"
#include "game/shell/sound.h"
#include "game/shell/sysdata.h"
#include "game/shell/texttable.h"
#include "game/shell/udplink.h"
#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/sysinfo.h"
#include "platform/window.h"

int32_t CurrentScene = 0;
int32_t PreviousScene = 0;
uint8_t SceneNeedsInit = 0;
MatchSetupData MatchSetup{};

namespace {

// ================================================================ start-up state

MainLoopOptions g_options;
bool g_launchCancelled = false;
long g_frames = 0;
kiva::Texture* g_loading = nullptr;

// Launch dialog's working copies.
struct LaunchWork {
  uint8_t fullColourScreen = 0;
  uint8_t fullColourTexture = 0;
  uint8_t windowMode = 1;
  uint8_t doNotShow = 0;
  int language = 0;
  int aspect = 0;
};
LaunchWork g_work;
platform::Dialog* g_launchDialog = nullptr;
platform::Dialog* g_infoDialog = nullptr;
uint8_t g_infoOpen = 0;

}  // namespace

// ================================================================ the scene table

// By SceneId: 0 runs no scene and 12 closes the window.
SceneUpdateFn SceneUpdateTable[kSceneCount] = {
    nullptr,             // 0  none
    LogoUpdate,          // 1  logo
    GameUpdate,          // 2  battle
    ResultUpdate,        // 3  result
    MenuUpdate,          // 4  title menu
    ConversationUpdate,  // 5  story conversation
    SelectUpdate,        // 6  character and stage selection
    NetSelectUpdate,     // 7  network selection
    ArcSelectUpdate,     // 8  arcade selection
    TransitUpdate,       // 9  transit
    MemoryUpdate,        // 10 replay memory
    EndrollUpdate,       // 11 staff roll
    nullptr,             // 12 quit: RequestExit
};

void SceneChange(int32_t from, int32_t to) {
  PreviousScene = from;
  CurrentScene = to;
  SceneNeedsInit = 1;
}

void RunSceneFrame() {
  if (CurrentScene == SCENE_QUIT) {
    kiva::RequestExit();
  } else if (CurrentScene > SCENE_NONE && CurrentScene < SCENE_QUIT) {
    if (SceneUpdateFn fn = SceneUpdateTable[CurrentScene]) fn();
  }
  AnnounceUpdate();
  SoundEffectUpdate();
  BgmUpdate();
  FadeUpdate();
}

namespace {

// The engine destroys every object it made when the loop ends. A run that
// ends inside a scene (the window closed, Esc, a stop signal, a frame limit)
// never reaches that scene's exit, so its pictures, fonts and cameras are
// released here first (a battle's fighters, effects and stage too): nothing
// is left pointing at a destroyed object when the engine runs again in this
// process, where the scene's next start releases what it finds. Each release
// does nothing for a scene that holds nothing, so every one is called.
void ReleaseSceneObjects() {
  LogoReleaseObjects();
  GameReleaseObjects();
  MenuReleaseObjects();
  ConversationReleaseObjects();
  SelectReleaseResources();
  ResultReleaseObjects();
  MemoryReleaseObjects();
  EndrollReleaseObjects();
}

}  // namespace

void SetMainLoopOptions(const MainLoopOptions& options) {
  g_options = options;
  g_launchCancelled = false;
}
const MainLoopOptions& GetMainLoopOptions() { return g_options; }
bool IsLaunchCancelled() { return g_launchCancelled; }
long GetMainLoopFrames() { return g_frames; }

// ================================================================ engine callbacks

void OnEngineInit() {
  g_launchCancelled = false;
  ApplicationDataInit();
  // Temporaries of saves cut off by an earlier run, before anything is saved
  // (those of a copy still running are its own and stay).
  RemoveStaleSaveTemps();
  ConfigDataInit();
  DebugOptionInit();
  if (!g_options.skipDialog && !kiva::IsHeadless()) {
    const intptr_t r = ShowLaunchOptionsDialog();
    if (r == 0) {
      // Closed instead of started: no window, exit code -1.
      g_launchCancelled = true;
      kiva::RequestExit();
      return;
    }
    if (r < 0) kiva::LogPrintf("○ 起動オプションを表示できません。設定ファイルの値で起動します。\n");
  }
  if (g_options.windowMode == 0) ConfigData.fullScreen = 1;
  if (g_options.windowMode == 1) ConfigData.fullScreen = 0;
  ApplyViewSize(ConfigData.fullScreen, ConfigData.aspect);

  kiva::SetApplicationName("Tempest Rondo 2 ver1.0 Trial");
  kiva::SetScreenSize(ScreenSettings.windowWidth, ScreenSettings.windowHeight);
  kiva::SetFrameRate(g_options.unpaced ? 0 : ScreenSettings.frameRate);
  kiva::SetWindowMode(ConfigData.fullScreen == 1 ? 0 : 1);
  if (ConfigData.fullColourScreen == 1) kiva::SetFullColorScreen();
  if (ConfigData.fullColourTexture == 1) kiva::SetFullColorTexture();
  kiva::SetShowCursor(1);
  kiva::AddMessageHook(platform::WM_KEYDOWN, OnKeyDown);
  kiva::SetUseServices(kiva::SERVICE_GRAPHICS | kiva::SERVICE_INPUT);
  kiva::SetLogToWindow(0);
}

int MainLoop(int /*argc*/, char** /*argv*/) {
  g_frames = 0;
  // The window's small icon comes from the desktop entry on this system.
  NetworkConfigLoad();
  SystemDataInit();
  ExtOptionInit();
  ConfigDataInit();
  RankingLoad();
  Mode3DInit();
  NetworkInit();
  AnnounceInit();
  CommentInit();
  SoundEffectInit();
  BgmInit();
  BackgroundRegisterAll();
  FadeInit();
  EnemyMotionInit();
  LoadingInit();

  while (kiva::RunFrame() != 0) {
    RunSceneFrame();
    ++g_frames;
    if (g_options.maxFrames >= 0 && g_frames >= g_options.maxFrames && kiva::IsExitRequested() == 0)
      kiva::RequestExit();
  }

  ReleaseSceneObjects();
  LoadingExit();
  Mode3DExit();
  NetworkExit();
  BackgroundExitAll();
  FadeExit();
  EnemyMotionExit();
  AnnounceExit();
  CommentExit();
  SoundEffectExit();
  BgmExit();
  return 0;
}

void OnKeyDown(uintptr_t wParam, intptr_t /*lParam*/) {
  if (wParam == 27) {
    kiva::RequestExit();
  } else if (wParam == 32 && DebugOption.SnapFrameCount == 1) {
    TakeScreenshot();
  }
}

// ================================================================ screenshots

bool MakeScreenshotPath(char* out, size_t size, int32_t n) {
  if (out == nullptr || size == 0 || n < 0) return false;
  if (SavePath[0] == '\0') {  // no save folder this run
    out[0] = '\0';
    return false;
  }
  const int len = n < 1000 ? std::snprintf(out, size, "%s/screen/screen%03d.bmp", SavePath, static_cast<int>(n))
                           : std::snprintf(out, size, "%s/screen/screen%d.bmp", SavePath, static_cast<int>(n));
  if (len < 0 || static_cast<size_t>(len) >= size) {
    out[0] = '\0';
    return false;
  }
  return true;
}

bool TakeScreenshot() {
  char path[kSavePathSize + 32];
  if (!MakeScreenshotPath(path, sizeof path, ScreenshotNumber)) {
    ReportSaveFailure("screen/screen.bmp", ENAMETOOLONG);
    return false;
  }
  std::vector<uint8_t> bmp;
  errno = 0;
  if (!kiva::EncodeScreenshot(&bmp)) {
    ReportSaveFailure(path, errno);
    return false;
  }
  // Numbers whose name is taken are passed over (a restart starts counting at
  // 0 again and must not overwrite earlier pictures; anything at a number, a
  // link to nowhere too, takes it), and so is one another copy of the game
  // takes while this picture is written.
  std::string saved;
  std::string failedAt;
  const int number = platform::SaveFileUnderFreeNumber(MakeScreenshotPath, ScreenshotNumber, INT32_MAX, bmp.data(),
                                                       bmp.size(), &saved, &failedAt);
  if (number < 0) {
    const int error = errno;
    ReportSaveFailure(saved.empty() ? "screen/screen.bmp" : saved.c_str(), error, failedAt.c_str());
    return false;
  }
  ScreenshotNumber = number + 1;
  // The player looks for the picture: its name goes out, log or not.
  std::printf("tr2: screenshot saved: %s\n", saved.c_str());
  std::fflush(stdout);
  kiva::LogPrintf("●スクリーンショットを保存しました: %s\n", saved.c_str());
  return true;
}

// ================================================================ loading picture

void LoadingInit() {
  CurrentScene = SCENE_LOGO;
  SceneNeedsInit = 1;
  g_loading = kiva::CreateTextureFromPack("mdl\\systemMdl.dat", "loading", 1, nullptr);
}

void LoadingExit() {
  if (g_loading != nullptr) {
    g_loading->Release();
    g_loading = nullptr;
  }
}

kiva::Texture* LoadingTexture() { return g_loading; }

// ================================================================ dialogs

namespace {

using platform::DialogItemKind;

constexpr platform::DialogItem kLaunchItems[] = {
    {121, DialogItemKind::GroupBox, "カラーモード", 5, 5, 110, 50},
    {110, DialogItemKind::CheckBox, "フルカラースクリーン有効", 10, 20, 100, 10},
    {111, DialogItemKind::CheckBox, "フルカラーテクスチャー有効", 10, 35, 100, 10},
    {120, DialogItemKind::GroupBox, "画面モード", 5, 60, 110, 65},
    {112, DialogItemKind::RadioButton, "ウィンドウモード", 10, 75, 100, 10},
    {113, DialogItemKind::RadioButton, "フルスクリーンモード", 10, 90, 100, 10},
    {122, DialogItemKind::GroupBox, "言語-Language", 7, 100, 103, 33},
    {123, DialogItemKind::GroupBox, "通信情報", 5, 130, 110, 30},
    {103, DialogItemKind::Button, "通信設定", 20, 140, 80, 14},
    {114, DialogItemKind::CheckBox, "このダイアログを表示しない", 15, 165, 100, 10},
    {102, DialogItemKind::Button, "ゲーム情報", 5, 180, 50, 14},
    {101, DialogItemKind::DefaultButton, "起動", 65, 180, 50, 14},
    // Drop-down lists last: an open list lies over the items below it.
    {130, DialogItemKind::ComboBox, "", 15, 112, 89, 100},
    {131, DialogItemKind::ComboBox, "", 10, 105, 100, 100},
};
constexpr platform::DialogTemplate kLaunchDialog{"起動オプション", 120, 200, kLaunchItems,
                                                  static_cast<int>(sizeof kLaunchItems / sizeof kLaunchItems[0])};

constexpr platform::DialogItem kInfoItems[] = {
    {220, DialogItemKind::GroupBox, "バージョン情報", 62, 7, 217, 55},
    {210, DialogItemKind::Static, "", 68, 21, 150, 37},
    {221, DialogItemKind::GroupBox, "クレジット(敬称略)", 63, 64, 216, 107},
    {211, DialogItemKind::MultiLineEdit, "", 69, 75, 204, 90},
    {201, DialogItemKind::DefaultButton, "OK", 224, 175, 51, 16},
};
constexpr platform::DialogTemplate kInfoDialog{"Tempest Rondo 2 のゲーム情報", 287, 193, kInfoItems,
                                                static_cast<int>(sizeof kInfoItems / sizeof kInfoItems[0])};

constexpr const char kVersionText[] =
    "Tempest Rondo 2 ver1.0 Trial\n"
    "Kiva engine / Linux edition\n"
    "体験版";
constexpr const char kCreditsText[] =
    "■ ゲームデザイン・プログラム\n"
    "  Brackwater\n"
    "\n"
    "■ グラフィック・サウンド\n"
    "  Brackwater (生成データ)\n"
    "\n"
    "■ 使用ライブラリ\n"
    "  SDL2 / SDL2_mixer / FreeType / fontconfig\n"
    "  libpng / libjpeg / zlib\n"
    "\n"
    "■ フォント\n"
    "  IPAゴシック\n";

void ShowLaunchError(const std::string& text, uint32_t icon) {
  kiva::LogPrintf("▲%s\n", text.c_str());
  platform::ShowMessageBox("エラー", text.c_str(), icon);
}

// "通信設定": the network-settings program is a command-line program, so it
// opens in the desktop's terminal, which shows the settings and the program's
// options and stays open to run it again. Without a terminal the player is
// told the command to run; without the program, where it was looked for.
void OpenNetworkSettings() {
  const std::string tool = platform::FindProgramBeside(kPeerSetProgram);
  if (tool.empty()) {
    const std::string dir = platform::GetExecutableDirectory();
    char text[128];
    std::snprintf(text, sizeof text, "メモ帳の起動に失敗しました (rc=%d)", ENOENT);
    ShowLaunchError(std::string(text) + "\n通信設定のプログラム \"" + kPeerSetProgram + "\" が " + dir + "/" +
                        kPeerSetProgram + " にも " + dir + "/tools/" + kPeerSetProgram + " にもありません。",
                    kiva::MB_ICONERROR);
    return;
  }
  const std::string terminal = platform::FindTerminal(std::getenv("PATH"));
  if (terminal.empty()) {
    ShowLaunchError("端末のプログラムが見つかりません。通信設定は端末で次のコマンドを実行して行ってください:\n  '" + tool +
                        "' --help",
                    kiva::MB_ICONINFORMATION);
    return;
  }
  int rc = 0;
  if (!platform::StartProcess(platform::TerminalCommand(terminal, tool), &rc)) {
    char text[128];
    std::snprintf(text, sizeof text, "メモ帳の起動に失敗しました (rc=%d)", rc);
    ShowLaunchError(std::string(text) + "\n" + terminal + " で '" + tool + "' を開けません。", kiva::MB_ICONERROR);
  }
}

void LoadWorkingCopies() {
  g_work.fullColourScreen = ConfigData.fullColourScreen;
  g_work.fullColourTexture = ConfigData.fullColourTexture;
  g_work.windowMode = ConfigData.fullScreen == 1 ? 0 : 1;
  g_work.doNotShow = ConfigData.showLaunchDialog == 1 ? 0 : 1;
  g_work.language = 0;
  g_work.aspect = ConfigData.aspect;
}

}  // namespace

intptr_t ShowLaunchOptionsDialog() { return platform::RunModalDialog(kLaunchDialog, LaunchOptionsDlgProc); }

intptr_t LaunchOptionsDlgProc(platform::Dialog* dialog, uint32_t message, uintptr_t wParam, intptr_t /*lParam*/) {
  switch (message) {
    case platform::WM_INITDIALOG:
      g_launchDialog = dialog;
      LoadWorkingCopies();
      platform::CentreDialog(dialog);
      platform::CheckDialogButton(dialog, g_work.windowMode == 1 ? 112 : 113, true);
      platform::CheckDialogButton(dialog, 110, g_work.fullColourScreen != 0);
      platform::CheckDialogButton(dialog, 111, g_work.fullColourTexture != 0);
      platform::CheckDialogButton(dialog, 114, g_work.doNotShow != 0);
      platform::AddComboItem(dialog, 130, "Japanese");
      platform::AddComboItem(dialog, 130, "English");
      platform::SetComboSelection(dialog, 130, g_work.language);
      platform::AddComboItem(dialog, 131, " 4: 3 ( 従来画面 )");
      platform::AddComboItem(dialog, 131, "16:10 ( ワイド液晶 )");
      platform::AddComboItem(dialog, 131, "16: 9 ( ハイビジョン )");
      platform::SetComboSelection(dialog, 131, g_work.aspect);
      platform::ShowDialogItem(dialog, 130, false);
      platform::ShowDialogItem(dialog, 122, false);
      return 1;
    case platform::WM_ACTIVATE_DIALOG:
      if (g_infoOpen != 0) platform::ActivateDialog(g_infoDialog);
      return 0;
    case platform::WM_CLOSE_DIALOG:
      g_launchDialog = nullptr;
      platform::EndDialog(dialog, 0);
      return 1;
    case platform::WM_COMMAND: {
      const int id = static_cast<int>(wParam & 0xFFFF);
      switch (id) {
        case 101:
          ConfigData.fullColourScreen = g_work.fullColourScreen;
          ConfigData.fullColourTexture = g_work.fullColourTexture;
          ConfigData.fullScreen = g_work.windowMode == 1 ? 0 : 1;
          ConfigData.showLaunchDialog = g_work.doNotShow != 0 ? 0 : 1;
          ConfigData.aspect = static_cast<int16_t>(g_work.aspect);
          if (!ConfigDataSave()) {
            // The game still starts with these choices; they are not kept.
            const std::string text = std::string("設定を保存できませんでした。この設定は今回だけ使われます。\n") +
                                     LastSaveFailure();
            platform::ShowMessageBox("エラー", text.c_str(), kiva::MB_ICONWARNING);
          }
          g_launchDialog = nullptr;
          platform::EndDialog(dialog, 1);
          return 1;
        case 102:
          if (g_infoOpen == 0) {
            platform::EnableDialog(dialog, false);
            platform::RunModalDialog(kInfoDialog, GameInfoDlgProc);
            // A dialog that could not be shown still gives control back.
            platform::EnableDialog(dialog, true);
          }
          return 1;
        case 103:
          OpenNetworkSettings();
          return 1;
        case 110:
          g_work.fullColourScreen = platform::IsDialogButtonChecked(dialog, 110) ? 1 : 0;
          return 1;
        case 111:
          g_work.fullColourTexture = platform::IsDialogButtonChecked(dialog, 111) ? 1 : 0;
          return 1;
        case 112:
          g_work.windowMode = 1;
          return 1;
        case 113:
          g_work.windowMode = 0;
          return 1;
        case 114:
          g_work.doNotShow = platform::IsDialogButtonChecked(dialog, 114) ? 1 : 0;
          return 1;
        case 130:
          if ((wParam >> 16) == platform::CBN_SELCHANGE) g_work.language = platform::GetComboSelection(dialog, 130);
          return 1;
        case 131:
          if ((wParam >> 16) == platform::CBN_SELCHANGE) {
            const int sel = platform::GetComboSelection(dialog, 131);
            if (sel >= 0 && sel < kAspectCount) g_work.aspect = sel;
          }
          return 1;
        default:
          return 0;
      }
    }
    default:
      return 0;
  }
}

intptr_t GameInfoDlgProc(platform::Dialog* dialog, uint32_t message, uintptr_t wParam, intptr_t /*lParam*/) {
  switch (message) {
    case platform::WM_INITDIALOG:
      g_infoOpen = 1;
      g_infoDialog = dialog;
      platform::CentreDialog(dialog);
      platform::SetDialogItemText(dialog, 210, kVersionText);
      platform::SetDialogItemText(dialog, 211, kCreditsText);
      return 1;
    case platform::WM_PAINT_DIALOG:
      PaintGameInfoBitmap(dialog);
      return 0;
    case platform::WM_COMMAND:
      if ((wParam & 0xFFFF) == 201) platform::SendDialogMessage(dialog, platform::WM_CLOSE_DIALOG, 0, 0);
      return 1;
    case platform::WM_CLOSE_DIALOG:
      g_infoOpen = 0;
      g_infoDialog = nullptr;
      if (g_launchDialog != nullptr) platform::EnableDialog(g_launchDialog, true);
      platform::EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

void PaintGameInfoBitmap(platform::Dialog* dialog) {
  char path[kSavePathSize + 64];
  const char* dir = kiva::GetModuleDirectory();
  if (dir != nullptr && dir[0] != '\0') {
    std::snprintf(path, sizeof path, "%s/%s", dir, kGameInfoBitmap);
  } else {
    std::snprintf(path, sizeof path, "%s", kGameInfoBitmap);
  }
  platform::DrawDialogBitmapFile(dialog, path, 10, 10);
}
