#include "support/game_run.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "platform/gfx/nulldev.h"
#include "platform/sysinfo.h"
#include "platform/window.h"

namespace gamerun {

namespace {

namespace fs = std::filesystem;

ButtonWord g_keys = 0;
SceneUpdateFn g_original[kSceneCount];

int KeyDown(int vk) {
  static constexpr ButtonWord kRowBits[KEY_ROW_INPUT_BORDER] = {
      BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT, BUTTON_WA,    BUTTON_WB,
      BUTTON_SP, BUTTON_DASH, BUTTON_GUARD, BUTTON_HYPER, BUTTON_PAUSE};
  for (int r = 0; r < KEY_ROW_INPUT_BORDER; ++r)
    if (KeyTable[r][0] == vk && (g_keys & kRowBits[r]) != 0) return 1;
  return 0;
}
void UpdateInput() {}
int Active() { return 1; }
int Joystick(int, kiva::JoystickState*) { return 0; }
constexpr PadInputBackend kKeyboard = {&UpdateInput, &Active, &Joystick, &KeyDown};

}  // namespace

void SetKeys(ButtonWord word) { g_keys = word; }

void PlanAndFeed(ScriptedPlayer& player, int32_t scene, int tick, const ScenePlans& plans) {
  if (player.queue.empty() && SceneNeedsInit == 0) {
    void (*plan)() = nullptr;
    switch (scene) {
      case SCENE_MENU: plan = plans.menu; break;
      case SCENE_SELECT: plan = plans.select; break;
      case SCENE_BATTLE: plan = plans.battle; break;
      case SCENE_RESULT: plan = plans.result; break;
      case SCENE_LOGO:
        if (tick % 60 == 59) player.Press(BUTTON_WA);
        break;
      default: break;
    }
    if (plan != nullptr) plan();
  }
  ButtonWord keys = 0;
  if (!player.queue.empty()) {
    keys = player.queue.front();
    player.queue.pop_front();
  }
  g_keys = keys;
}

bool LinkGeneratedData(std::string* why) {
  const char* bin = std::getenv("TR2_BINARY_DIR");
  if (bin == nullptr) {
    *why = "TR2_BINARY_DIR not set";
    return false;
  }
  const std::filesystem::path data(bin);
  if (!std::filesystem::exists(data / "mdl" / "menuMdl.dat")) {
    *why = "generated data missing (build the gamedata target): " + (data / "mdl").string();
    return false;
  }
  const std::filesystem::path here = platform::GetExecutableDirectory();
  if (std::filesystem::equivalent(here, data)) return true;
  for (const char* name : {"mdl", "data", "se.dat", "bgm.dat"}) {
    std::error_code ec;
    const std::filesystem::path link = here / name;
    if (std::filesystem::exists(link, ec) || std::filesystem::is_symlink(link, ec)) continue;
    if (std::filesystem::is_directory(data / name)) {
      std::filesystem::create_directory_symlink(data / name, link, ec);
    } else if (std::filesystem::exists(data / name)) {
      std::filesystem::create_symlink(data / name, link, ec);
    }
    if (ec) {
      *why = "cannot link " + link.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

RunDirs MakeRunDirs(const char* tag) {
  RunDirs d;
  d.root = fs::temp_directory_path() / ("tr2-road-" + std::string(tag) + "-" + std::to_string(::getpid()));
  fs::remove_all(d.root);
  d.documents = d.root / "documents";
  fs::create_directories(d.documents);
  d.log = d.root / "log.txt";
  return d;
}

int RunGame(const RunDirs& dirs, bool gl, const SceneUpdateFn wrapped[kSceneCount], int maxFrames) {
  setenv("TR2_DOCUMENTS_DIR", dirs.documents.c_str(), 1);
  setenv("TR2_LOCK_DIR", dirs.root.c_str(), 1);
  kiva::ResetApplicationState();
  platform::SetMessageBoxesEnabled(false);
  g_keys = 0;
  SetPadInputBackend(&kKeyboard);
  for (int i = 0; i < kSceneCount; ++i) {
    g_original[i] = SceneUpdateTable[i];
    if (wrapped[i] != nullptr && g_original[i] != nullptr) SceneUpdateTable[i] = wrapped[i];
  }
  MainLoopOptions options;
  options.skipDialog = true;
  options.unpaced = true;
  options.maxFrames = maxFrames;
  SetMainLoopOptions(options);
  kiva::SetLogFileName(dirs.log.c_str());
  if (gl) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    kiva::SetHeadless(0);
    kiva::SetGraphicsBackend(kiva::gfx::Backend::GL);
  } else {
    kiva::SetHeadless(1);
    kiva::SetGraphicsBackend(kiva::gfx::Backend::Null);
    platform::gfx::SetNullRasterisation(false);  // nobody looks at these pixels
  }
  char arg0[] = "tr2";
  char* argv[] = {arg0, nullptr};
  const int rc = kiva::EngineMain(kiva::GameCallbacks{OnEngineInit, MainLoop}, 1, argv);
  for (int i = 0; i < kSceneCount; ++i) SceneUpdateTable[i] = g_original[i];
  SetPadInputBackend(nullptr);
  platform::gfx::SetNullRasterisation(true);
  kiva::SetLogFileName("");
  kiva::ResetApplicationState();
  unsetenv("TR2_DOCUMENTS_DIR");
  return rc;
}

SceneUpdateFn Original(int scene) { return scene >= 0 && scene < kSceneCount ? g_original[scene] : nullptr; }

// Log lines with the failure mark, but for the files a fresh install lacks.
std::vector<std::string> FailureLines(const std::string& log) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = log.find("▲", at)) != std::string::npos) {
    const size_t begin = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    const size_t end = log.find('\n', at);
    const std::string line = log.substr(begin, end - begin);
    at = end == std::string::npos ? log.size() : end;
    if (line.find("外部オプションファイル") != std::string::npos) continue;  // no exoption.txt: defaults
    if (line.find("コンフィグファイルの読み込み") != std::string::npos) continue;  // first start: no game.cfg yet
    // The selection loads the battle's stage at its hand-over and the battle
    // start asks for it again: the stage manager notes it and reloads.
    if (line.find("既にロード済み") != std::string::npos) continue;
    out.push_back(line);
  }
  return out;
}

}  // namespace gamerun
