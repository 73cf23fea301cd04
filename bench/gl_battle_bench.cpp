// A whole battle on the OpenGL backend (SDL's offscreen driver; on Mesa's
// llvmpipe when no GPU is there): the computer against the computer, PELLA
// against PELLA on stage BF at the normal level, the same battle every run,
// played through the game's own main loop for its first 1200 frames. Each
// battle frame is timed from its start to the next one's start (update,
// draw, the copy to the back buffer and the present). llvmpipe takes its
// thread count (LP_NUM_THREADS) when the context is made, so every case runs
// in a child process of its own: 8 and 2 rasteriser threads, and 2 threads
// with 100 more particles thrown onto the screen every frame; each once with
// the 3D target's draw limit (only the part the screen shows is drawn) and
// once without, one after the other, so that a busy machine treats both
// alike.
//
// Each benchmark iteration is one battle frame (manual time). Counters:
// median_ms and p90_ms of the frame times (the first frames, which load the
// battle, left out) and peak_mb, the child's peak resident memory (VmHWM).
// Needs the generated data beside the build (bench/.. holds mdl/ and data/).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/battle/battle.h"
#include "game/battle/battlecamera.h"
#include "game/effects/particle.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "platform/sysinfo.h"
#include "platform/window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSkippedFrames = 3;  // the battle's loading frames
constexpr long kMaxFrames = 20000;
constexpr int kBattleFrames = 1200;

struct ChildState {
  int extraObjects = 0;
  std::vector<double> frameMs;
  Clock::time_point last;
  bool started = false;
};
ChildState g_child;
SceneUpdateFn g_battleUpdate = nullptr;

// The logo hands straight over to the battle.
void StartBattle() {
  MatchSetupData m{};
  m.mode = GAMEMODE_MATCH;
  m.playType = PLAYTYPE_VS_CPU;
  m.difficulty = DIFFICULTY_NORMAL;
  m.controller[0] = CONTROLLER_CPU;
  m.controller[1] = CONTROLLER_CPU;
  m.chara[0] = CHARA_PELLA;
  m.chara[1] = CHARA_PELLA;
  m.colour[1] = 1;
  m.handicap[0] = m.handicap[1] = 2;
  m.stage = 6;
  m.bgm = 10;
  MatchSetup = m;
  SceneChange(SCENE_LOGO, SCENE_BATTLE);
}

void TimedBattle() {
  const Clock::time_point now = Clock::now();
  if (g_child.started) g_child.frameMs.push_back(std::chrono::duration<double, std::milli>(now - g_child.last).count());
  g_child.started = true;
  g_child.last = now;
  if (static_cast<int>(g_child.frameMs.size()) >= kBattleFrames) {
    kiva::RequestExit();
    return;
  }
  if (g_child.extraObjects > 0 && SceneNeedsInit == 0) {
    // Keep the screen full: particles live a few dozen frames.
    const float at[3] = {CameraCentre[0], CameraCentre[1], 0.0f};
    const int missing = g_child.extraObjects - static_cast<int>(ParticleList.size());
    if (missing > 0) ParticleCreate(1002, 0, at, 0.0f, 0, 0, std::min(missing, 10));
  }
  g_battleUpdate();
}

// The battle's end leaves for the result: the run is over.
void StopAtResult() { kiva::RequestExit(); }

long PeakResidentKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

// The generated data beside the bench program (it lives one folder up).
bool LinkData(std::string* why) {
  const fs::path here = platform::GetExecutableDirectory();
  const fs::path data = here.parent_path();
  if (!fs::is_directory(data / "mdl")) {
    *why = "no generated data in " + data.string() + " (build the gamedata target)";
    return false;
  }
  for (const char* name : {"mdl", "data", "se.dat", "bgm.dat"}) {
    std::error_code ec;
    if (fs::exists(here / name, ec) || !fs::exists(data / name, ec)) continue;
    fs::create_symlink(data / name, here / name, ec);
  }
  return true;
}

// In the child: runs the battle and writes the frame times and peak memory
// to fd.
[[noreturn]] void RunChild(int fd, int threads, int extraObjects, bool drawLimit) {
  const fs::path dir = fs::temp_directory_path() / ("tr2-glbench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "documents");
  setenv("TR2_DOCUMENTS_DIR", (dir / "documents").c_str(), 1);
  setenv("TR2_LOCK_DIR", dir.c_str(), 1);
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  g_child.extraObjects = extraObjects;
  Mode3DSetDrawLimitEnabled(drawLimit);
  g_child.frameMs.reserve(kMaxFrames);
  platform::SetMessageBoxesEnabled(false);
  SceneUpdateTable[SCENE_LOGO] = StartBattle;
  g_battleUpdate = SceneUpdateTable[SCENE_BATTLE];
  SceneUpdateTable[SCENE_BATTLE] = TimedBattle;
  SceneUpdateTable[SCENE_RESULT] = StopAtResult;
  MainLoopOptions options;
  options.skipDialog = true;
  options.windowMode = 1;
  options.unpaced = true;
  options.maxFrames = kMaxFrames;
  SetMainLoopOptions(options);
  kiva::SetHeadless(0);
  kiva::SetGraphicsBackend(kiva::gfx::Backend::GL);
  char arg0[] = "gl_battle_bench";
  char* argv[] = {arg0, nullptr};
  kiva::EngineMain(kiva::GameCallbacks{OnEngineInit, MainLoop}, 1, argv);
  const long peak = PeakResidentKb();
  const auto count = static_cast<long>(g_child.frameMs.size());
  bool ok = write(fd, &peak, sizeof peak) == sizeof peak && write(fd, &count, sizeof count) == sizeof count;
  const size_t bytes = g_child.frameMs.size() * sizeof(double);
  ok = ok && write(fd, g_child.frameMs.data(), bytes) == static_cast<ssize_t>(bytes);
  close(fd);
  std::error_code ec;
  fs::remove_all(dir, ec);
  _exit(ok ? 0 : 1);
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void BM_GlBattleFrame(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const int extraObjects = static_cast<int>(state.range(1));
  const bool drawLimit = state.range(2) != 0;
  std::string why;
  if (!LinkData(&why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    state.SkipWithError("pipe failed");
    return;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    RunChild(fds[1], threads, extraObjects, drawLimit);
  }
  close(fds[1]);
  long peakKb = 0;
  long count = 0;
  std::vector<double> ms;
  bool ok = ReadAll(fds[0], &peakKb, sizeof peakKb) && ReadAll(fds[0], &count, sizeof count) && count >= 0 &&
            count <= kMaxFrames;
  if (ok) {
    ms.resize(static_cast<size_t>(count));
    ok = ReadAll(fds[0], ms.data(), ms.size() * sizeof(double));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || ms.size() <= kSkippedFrames + 10) {
    state.SkipWithError("the battle did not run on OpenGL (no context on the offscreen driver?)");
    return;
  }
  ms.erase(ms.begin(), ms.begin() + kSkippedFrames);
  size_t i = 0;
  for (auto _ : state) {
    state.SetIterationTime(ms[i % ms.size()] / 1000.0);
    ++i;
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  state.counters["frames"] = static_cast<double>(ms.size());
  state.counters["median_ms"] = sorted[sorted.size() / 2];
  state.counters["p90_ms"] = sorted[sorted.size() * 9 / 10];
  state.counters["peak_mb"] = static_cast<double>(peakKb) / 1024.0;
}
// One iteration per battle frame of the run.
BENCHMARK(BM_GlBattleFrame)
    ->ArgNames({"lp_threads", "extra_objects", "draw_limit"})
    ->Args({8, 0, 0})
    ->Args({8, 0, 1})
    ->Args({2, 0, 0})
    ->Args({2, 0, 1})
    ->Args({2, 100, 0})
    ->Args({2, 100, 1})
    ->UseManualTime()
    ->Iterations(kBattleFrames - kSkippedFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
