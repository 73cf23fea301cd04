#include "game/battle/replaycheck.h"

#include <cinttypes>

#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/registry.h"

namespace {

// A whole battle lasts at most 180 seconds plus its opening and finish.
constexpr int kMaxBattleFrames = 20000;

void PrepareShell() {
  ApplicationDataInit();
  ConfigDataSetDefaults();
  FadeInit();
}

void Report(std::FILE* out, const char* what, const HeadlessBattleResult& run) {
  if (out == nullptr) return;
  const uint64_t last = run.hashes.empty() ? 0 : run.hashes.back();
  std::fprintf(out, "%s: %d frames, %s, winner side %d (chara %d), score %d, grade %d, final state %016" PRIx64 "\n",
               what, run.frames, run.ended ? "ended" : "not ended", ResultData.winner + 1,
               ResultData.winnerChara, ResultData.total, ResultData.grade, last);
}

}  // namespace

int RunDemoBattle(const char* path, std::FILE* out) {
  PrepareShell();
  MatchSetupData m{};
  m.mode = GAMEMODE_MATCH;
  m.playType = PLAYTYPE_VS_CPU;
  m.difficulty = DIFFICULTY_NORMAL;
  m.controller[0] = CONTROLLER_CPU;
  m.controller[1] = CONTROLLER_CPU;
  m.chara[0] = CHARA_PELLA;
  m.chara[1] = CHARA_LUMEN;
  m.colour[1] = 1;
  m.handicap[0] = m.handicap[1] = 2;
  m.stage = 6;  // BF
  m.bgm = 10;
  const HeadlessBattleResult run = RunBattleHeadless(m, nullptr, nullptr, kMaxBattleFrames);
  Report(out, "demo battle", run);
  FadeExit();
  if (!run.ended) return 1;
  if (!ReplaySave(path, ReplayData)) {
    if (out != nullptr) std::fprintf(out, "demo battle: cannot save the replay to %s\n", path);
    return 1;
  }
  if (out != nullptr) std::fprintf(out, "demo battle: replay saved to %s\n", path);
  return 0;
}

int RunReplayCheck(const char* path, std::FILE* out) {
  PrepareShell();
  ReplayRecord loaded{};
  if (!ReplayLoad(path, loaded)) {
    if (out != nullptr) std::fprintf(out, "replay %s refused: %s\n", path, ReplayLastError());
    FadeExit();
    return 2;
  }
  ReplayData = loaded;
  ResultData = BattleResult{};
  const HeadlessBattleResult run = RunBattleHeadless(ReplayMatchSetup(loaded.header), nullptr, nullptr, kMaxBattleFrames);
  Report(out, "replay", run);
  FadeExit();
  const bool same = run.ended && ResultData.winner == loaded.header.winner;
  if (out != nullptr) {
    std::fprintf(out, "replay: %s (recorded winner side %d)\n",
                 same ? "matches its recording" : "DIFFERS from its recording", loaded.header.winner + 1);
  }
  return same ? 0 : 1;
}
