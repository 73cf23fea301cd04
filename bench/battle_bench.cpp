// Battle frames per second of a computer-against-computer battle, headless:
// the update alone, and the whole frame (update and draw, no device).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "game/battle/battle.h"
#include "game/battle/battlecamera.h"
#include "game/battle/stage.h"
#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/registry.h"

namespace {

MatchSetupData CpuVsCpu(CharaId first = CHARA_PELLA, CharaId second = CHARA_ROSK) {
  MatchSetupData m{};
  m.mode = GAMEMODE_MATCH;
  m.playType = PLAYTYPE_VS_CPU;
  m.difficulty = DIFFICULTY_NORMAL;
  m.controller[0] = m.controller[1] = CONTROLLER_CPU;
  m.chara[0] = first;
  m.chara[1] = second;
  m.handicap[0] = m.handicap[1] = 2;
  m.stage = 5;
  m.bgm = 10;
  return m;
}

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  const auto dir = std::filesystem::temp_directory_path() / "tr2_battle_bench";
  std::filesystem::create_directories(dir);
  setenv("TR2_DOCUMENTS_DIR", dir.c_str(), 1);
  ApplicationDataInit();
  ConfigDataSetDefaults();
  BackgroundRegisterAll();
  FadeInit();
}

// Whole battles, start to end; counts battle frames.
void RunWholeBattles(benchmark::State& state, CharaId first, CharaId second) {
  Prepare();
  int64_t frames = 0;
  for (auto _ : state) {
    const HeadlessBattleResult r = RunBattleHeadless(CpuVsCpu(first, second), nullptr, nullptr, 20000);
    frames += r.frames;
    benchmark::DoNotOptimize(r.hashes.data());
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
void BM_BattleWhole(benchmark::State& state) { RunWholeBattles(state, CHARA_PELLA, CHARA_ROSK); }
BENCHMARK(BM_BattleWhole)->Unit(benchmark::kMillisecond);
// LUMEN (satellites, lasers, moons) against PELLA.
void BM_BattleWholeLumen(benchmark::State& state) { RunWholeBattles(state, CHARA_LUMEN, CHARA_PELLA); }
BENCHMARK(BM_BattleWholeLumen)->Unit(benchmark::kMillisecond);
// VIRNE with her summon, panels, mines and bolt afterimages.
void BM_BattleWholeVirne(benchmark::State& state) { RunWholeBattles(state, CHARA_VIRNE, CHARA_ROSK); }
BENCHMARK(BM_BattleWholeVirne)->Unit(benchmark::kMillisecond);
// JESSA's rings of shots and her ball.
void BM_BattleWholeJessa(benchmark::State& state) { RunWholeBattles(state, CHARA_JESSA, CHARA_PELLA); }
BENCHMARK(BM_BattleWholeJessa)->Unit(benchmark::kMillisecond);
// ROSK against himself: chains, sword rains, lance rings and wings on both sides.
void BM_BattleWholeRosk(benchmark::State& state) { RunWholeBattles(state, CHARA_ROSK, CHARA_ROSK); }
BENCHMARK(BM_BattleWholeRosk)->Unit(benchmark::kMillisecond);
// QUILL's rocks, tethers, orb rings and walls against PELLA.
void BM_BattleWholeQuill(benchmark::State& state) { RunWholeBattles(state, CHARA_QUILL, CHARA_PELLA); }
BENCHMARK(BM_BattleWholeQuill)->Unit(benchmark::kMillisecond);
// GORSE's creature, its volleys, fannels, hands and fuses against PELLA.
void BM_BattleWholeGorse(benchmark::State& state) { RunWholeBattles(state, CHARA_GORSE, CHARA_PELLA); }
BENCHMARK(BM_BattleWholeGorse)->Unit(benchmark::kMillisecond);
// DOBRA against herself: chakrams, smoke clouds, knives and gimlets on whips on both sides.
void BM_BattleWholeDobra(benchmark::State& state) { RunWholeBattles(state, CHARA_DOBRA, CHARA_DOBRA); }
BENCHMARK(BM_BattleWholeDobra)->Unit(benchmark::kMillisecond);
// CORVI's seven bits, their beams, insects, lasers and rams, against PELLA.
void BM_BattleWholeCorvi(benchmark::State& state) { RunWholeBattles(state, CHARA_CORVI, CHARA_PELLA); }
BENCHMARK(BM_BattleWholeCorvi)->Unit(benchmark::kMillisecond);
// FENWY's wisps, dwarves, cubes, field and arach against PELLA.
void BM_BattleWholeFenwy(benchmark::State& state) { RunWholeBattles(state, CHARA_FENWY, CHARA_PELLA); }
BENCHMARK(BM_BattleWholeFenwy)->Unit(benchmark::kMillisecond);
// WREN: moons, ricocheting piles, clones and her field against PELLA.
void BM_BattleWholeWren(benchmark::State& state) { RunWholeBattles(state, CHARA_WREN, CHARA_PELLA); }
BENCHMARK(BM_BattleWholeWren)->Unit(benchmark::kMillisecond);
// BEXIL: rifle bursts, rocket and missile salvoes, her lasers and bit drones against PELLA.
void BM_BattleWholeBexil(benchmark::State& state) { RunWholeBattles(state, CHARA_BEXIL, CHARA_PELLA); }
BENCHMARK(BM_BattleWholeBexil)->Unit(benchmark::kMillisecond);
// EBBE against herself: scattered rebounding shots, dropping hammers and darting punches on both sides.
void BM_BattleWholeEbbe(benchmark::State& state) { RunWholeBattles(state, CHARA_EBBE, CHARA_EBBE); }
BENCHMARK(BM_BattleWholeEbbe)->Unit(benchmark::kMillisecond);
// TAVIEL: icicle sprays, ice blocks, shards and their crystal rings, mirrors,
// crystals and her lance against PELLA.
void BM_BattleWholeTaviel(benchmark::State& state) { RunWholeBattles(state, CHARA_TAVIEL, CHARA_PELLA); }
BENCHMARK(BM_BattleWholeTaviel)->Unit(benchmark::kMillisecond);

// Whole battles of X-ROTOR (its actors, sticky missiles, bombs and lasers)
// against PELLA.
void BM_BattleWholeRotor(benchmark::State& state) {
  Prepare();
  MatchSetupData m = CpuVsCpu();
  m.chara[0] = CHARA_ROTOR;
  m.chara[1] = CHARA_PELLA;
  int64_t frames = 0;
  for (auto _ : state) {
    const HeadlessBattleResult r = RunBattleHeadless(m, nullptr, nullptr, 20000);
    frames += r.frames;
    benchmark::DoNotOptimize(r.hashes.data());
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BattleWholeRotor)->Unit(benchmark::kMillisecond);

// The update of one frame in the middle of a battle.
void BM_BattleUpdate(benchmark::State& state) {
  Prepare();
  MatchSetup = CpuVsCpu();
  CurrentScene = 2;
  SceneNeedsInit = 1;
  GameUpdate();
  for (auto _ : state) {
    PlayerUpdate();
    CameraUpdate();
    if (GameTimer < 5) GameTimer = 180;  // never end
    benchmark::DoNotOptimize(PlayerList.data());
  }
  GameEndReason = END_REASON_QUIT;
  GameExit();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BattleUpdate);

// GameUpdate (update and draw) of one frame on a stage, timer held open.
void RunFrames(benchmark::State& state, int32_t stage) {
  Prepare();
  MatchSetup = CpuVsCpu();
  MatchSetup.stage = stage;
  CurrentScene = 2;
  SceneNeedsInit = 1;
  GameUpdate();
  for (auto _ : state) {
    GameUpdate();
    if (GameTimer < 5) GameTimer = 180;
  }
  GameEndReason = END_REASON_QUIT;
  GameExit();
  BackgroundExitAll();  // the result scene would have kept it
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_BattleFrame(benchmark::State& state) { RunFrames(state, CpuVsCpu().stage); }
BENCHMARK(BM_BattleFrame);

// The same on each battle stage (its update; its draw too when a device is up).
void BM_BattleFrameOnStage(benchmark::State& state) { RunFrames(state, static_cast<int32_t>(state.range(0))); }
BENCHMARK(BM_BattleFrameOnStage)->DenseRange(5, 19)->ArgName("stage");

}  // namespace
