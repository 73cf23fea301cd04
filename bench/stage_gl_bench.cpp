// The battle frame on OpenGL (SDL's "offscreen" driver) on every battle
// stage: a computer battle's GameUpdate (update and draw, HUD and fighters
// included) and the present, with the generated data beside the program.
// After the rows it prints each stage's frame time against stage BF's of the
// same run, and the slowest stage's ratio. Mesa's software rasteriser draws
// on the program's own thread (LP_NUM_THREADS=0 unless set), so the CPU time
// of a frame is its whole cost, however busy the machine is.
//
// Run from the build folder's bench/ program after building the gamedata
// target: the data folder (mdl, data, se.dat, bgm.dat) is linked beside it.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/battle/replaycheck.h"
#include "game/battle/stage.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "platform/gfx/device.h"
#include "platform/sysinfo.h"
#include "platform/window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBF = 6;
bool g_engineUp = false;
std::map<int, double> g_msPerFrame;  // CPU time of a frame, by stage

// The engine runs in the program's folder: the data folder beside it.
bool LinkData() {
  const fs::path here = platform::GetExecutableDirectory();
  const fs::path data = here.parent_path();
  if (!fs::exists(data / "mdl" / "bgMdl.dat")) return false;
  for (const char* name : {"mdl", "data", "se.dat", "bgm.dat"}) {
    std::error_code ec;
    const fs::path link = here / name;
    if (fs::exists(link, ec) || fs::is_symlink(link, ec) || !fs::exists(data / name)) continue;
    if (fs::is_directory(data / name)) {
      fs::create_directory_symlink(data / name, link, ec);
    } else {
      fs::create_symlink(data / name, link, ec);
    }
    if (ec) return false;
  }
  return true;
}

void BM_StageGlFrame(benchmark::State& state) {
  if (!g_engineUp) {
    state.SkipWithError("no OpenGL context under SDL's offscreen driver");
    return;
  }
  const int stage = static_cast<int>(state.range(0));
  MatchSetupData m{};
  m.mode = GAMEMODE_MATCH;
  m.playType = PLAYTYPE_VS_CPU;
  m.difficulty = DIFFICULTY_NORMAL;
  m.controller[0] = m.controller[1] = CONTROLLER_CPU;
  m.chara[0] = m.chara[1] = CHARA_PELLA;
  m.colour[1] = 1;
  m.handicap[0] = m.handicap[1] = 2;
  m.stage = stage;
  m.bgm = 10;
  MatchSetup = m;
  CurrentScene = 2;
  SceneNeedsInit = 1;
  // Past the opening, so the stage and both fighters are in full swing.
  for (int i = 0; i < 240 && kiva::RunFrame(); ++i) GameUpdate();
  const std::clock_t start = std::clock();
  int64_t frames = 0;
  for (auto _ : state) {
    kiva::RunFrame();
    GameUpdate();
    if (GameTimer < 5) GameTimer = 180;
    ++frames;
  }
  const double ms = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  GameEndReason = END_REASON_QUIT;
  GameExit();
  BackgroundExitAll();
  if (frames > 0) g_msPerFrame[stage] = ms / static_cast<double>(frames);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StageGlFrame)->DenseRange(5, 19)->ArgName("stage")->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BenchInit() {
  kiva::SetApplicationName("TR2 Stage GL Bench");
  kiva::SetScreenSize(800, 600);
  kiva::SetWindowMode(1);
  kiva::SetFrameRate(0);
  kiva::SetUseServices(kiva::SERVICE_GRAPHICS);
  kiva::SetLogToWindow(0);
}

int BenchMain(int, char**) {
  g_engineUp = true;
  HeadlessBattleServicesInit();
  Mode3DInit();
  benchmark::RunSpecifiedBenchmarks();
  Mode3DExit();
  HeadlessBattleServicesExit();
  kiva::RequestExit();
  return 0;
}

void PrintRatios() {
  const auto bf = g_msPerFrame.find(kBF);
  if (bf == g_msPerFrame.end() || bf->second <= 0.0) return;
  int slowest = kBF;
  for (const auto& [stage, ms] : g_msPerFrame) {
    std::printf("stage %2d: %.3f ms of CPU a frame, %.2f x stage BF\n", stage, ms, ms / bf->second);
    if (ms > g_msPerFrame[slowest]) slowest = stage;
  }
  std::printf("slowest stage %d: %.2f x stage BF (goal: at most 1.5)\n", slowest, g_msPerFrame[slowest] / bf->second);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!LinkData()) {
    std::fprintf(stderr, "generated data missing beside %s (build the gamedata target)\n",
                 platform::GetExecutableDirectory().c_str());
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("LP_NUM_THREADS", "0", 0);
  kiva::SetHeadless(0);
  kiva::SetGraphicsBackend(platform::gfx::Backend::GL);
  char arg0[] = "stage_gl_bench";
  char* args[] = {arg0, nullptr};
  const int rc = kiva::EngineMain(kiva::GameCallbacks{BenchInit, BenchMain}, 1, args);
  if (!g_engineUp) std::fprintf(stderr, "the engine did not start (no OpenGL context?)\n");
  PrintRatios();
  benchmark::Shutdown();
  return rc;
}
