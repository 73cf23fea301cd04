/*
 * Runs whole battles from the command line without the main loop. RunDemoBattle records a
 * computer-vs-computer battle and saves ReplayData. RunReplayCheck loads a replay, plays it back
 * through PlayReplayHeadless and compares the end it reaches with the header through
 * ReplayDifferences. Both go through RunOnce, which clears ResultData, runs RunBattleHeadless
 * under a frame limit and keeps a winner only for a normal end. The globals ResultData,
 * ReplayData, MatchSetup and GameEndReason carry state between these steps.
 */
#include "game/battle/replaycheck.h"

#include <cctype>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/actors/motion.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/battle/stage.h"
#include "game/shell/config.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "game/shell/padinput.h"
#include "game/shell/registry.h"
#include "game/shell/savepath.h"

namespace {

// A timed battle lasts 180 seconds plus its opening and finish.
constexpr int kMaxDemoFrames = 20000;

// The winner fields stay at their defaults (winner -1, win message -1) unless normalEnd is set. A
// run stopped by the frame limit, or ended by quit or retry, therefore reports no winner.
BattleOutcome OutcomeOf(const HeadlessBattleResult& run, bool normalEnd) {
  BattleOutcome o;
  o.ended = run.ended;
  o.lastFrame = run.lastFrame;
  o.finalHash = run.finalHash;
  if (normalEnd) {
    o.winner = ResultData.winner;
    o.winnerChara = ResultData.winnerChara;
    o.winMessage = ReplayData.header.winMessage;
    o.total = ResultData.total;
    o.grade = ResultData.grade;
  }
  return o;
}

// Runs one battle of the setup; the outcome carries a winner only when the
// battle ended normally (knock-out or time up).
BattleOutcome RunOnce(const MatchSetupData& setup, int maxFrames) {
  // ResultData is cleared first, so a winner read afterwards can only come from this run.
  ResultData = BattleResult{};
  const HeadlessBattleResult run = RunBattleHeadless(setup, nullptr, nullptr, maxFrames);
  return OutcomeOf(run, run.ended && GameEndReason == END_REASON_NORMAL);
}

void Report(std::FILE* out, const char* what, const BattleOutcome& o) {
  if (out == nullptr) return;
  // The side is printed as winner + 1, so an outcome without a winner shows side 0.
  std::fprintf(out, "%s: last frame %d, %s, winner side %d (chara %d), win message %d, score %d, grade %d, "
                    "final state %016" PRIx64 "\n",
               what, o.lastFrame, o.ended ? "ended" : "not ended", o.winner + 1, o.winnerChara, o.winMessage,
               o.total, o.grade, o.finalHash);
}

// Compares two strings in full, ignoring case. The loop stops at the first terminator, and the
// final test requires both strings to end together, so "PELL" does not match "PELLA".
bool SameText(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

bool IsPlayable(int32_t id) { return (id >= CHARA_PELLA && id <= CHARA_ROSK) || id == CHARA_EBBE; }

bool ParseChara(const std::string& text, int32_t* out) {
  int32_t id = 0;
  // A number is tried first. A numeric id that is in range but not playable fails at once instead
  // of falling through to the name search.
  if (ParseDemoNumber(text.c_str(), 0, kCharaCount - 1, &id)) {
    if (!IsPlayable(id)) return false;
    *out = id;
    return true;
  }
  for (int32_t c = 0; c < kCharaCount; ++c) {
    if (IsPlayable(c) && SameText(text.c_str(), CharaNames[c])) {
      *out = c;
      return true;
    }
  }
  return false;
}

}  // namespace

void HeadlessBattleServicesInit() {
  ApplicationDataInit();
  ConfigDataSetDefaults();
  DebugOptionInit();
  BackgroundRegisterAll();
  // The stages load their X models' material textures from that pack,
  // drawn or not.
  Mode3DNameModelTexturePack();
  FadeInit();
  EnemyMotionInit();
}

void HeadlessBattleServicesExit() {
  BackgroundExitAll();
  FadeExit();
  EnemyMotionExit();
}

bool ParseDemoNumber(const char* text, int32_t lo, int32_t hi, int32_t* out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // strtol must consume the whole text, so "12x" fails. Values outside [lo, hi] are rejected
  // before the cast, so the narrowing cast cannot wrap.
  if (end == text || *end != '\0' || v < lo || v > hi) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

bool ParseDemoCharas(const char* text, int32_t out[2]) {
  if (text == nullptr) return false;
  const char* comma = std::strchr(text, ',');
  if (comma == nullptr) return false;
  int32_t ids[2];
  // The second name is everything after the first comma, so "A,B,C" fails because "B,C" names no
  // character. out is written only when both names parse.
  if (!ParseChara(std::string(text, comma), &ids[0]) || !ParseChara(std::string(comma + 1), &ids[1])) return false;
  out[0] = ids[0];
  out[1] = ids[1];
  return true;
}

BattleOutcome RunDemoBattleHeadless(const DemoBattleOptions& options) {
  MatchSetupData m{};
  m.mode = GAMEMODE_MATCH;
  m.playType = PLAYTYPE_VS_CPU;
  m.difficulty = options.level;
  m.controller[0] = CONTROLLER_CPU;
  m.controller[1] = CONTROLLER_CPU;
  m.chara[0] = options.chara[0];
  m.chara[1] = options.chara[1];
  // Side 1 keeps colour 0 from the value-initialisation; side 2 takes colour 1.
  m.colour[1] = 1;
  m.handicap[0] = m.handicap[1] = 2;
  m.stage = options.stage;
  m.bgm = 10;
  return RunOnce(m, kMaxDemoFrames);
}

BattleOutcome PlayReplayHeadless(const ReplayRecord& replay) {
  // The copy is skipped when replay already is ReplayData.
  if (&replay != &ReplayData) ReplayData = replay;
  ReplaySetUpPlayback();
  // The battle ends on its recorded last frame or not at all: one frame more
  // shows which.
  const int64_t limit = static_cast<int64_t>(ReplayData.header.frameCount) + 1;
  // The limit is computed in 64 bits and capped at INT32_MAX, so a stored count of INT32_MAX
  // cannot overflow. A count of 5000 gives a limit of 5001.
  return RunOnce(MatchSetup, static_cast<int>(limit > INT32_MAX ? INT32_MAX : limit));
}

std::string ReplayDifferences(const ReplayHeader& recorded, const BattleOutcome& played) {
  std::string d;
  char text[160];
  auto add = [&d](const char* part) {
    if (!d.empty()) d += "; ";
    d += part;
  };
  if (!played.ended) {
    std::snprintf(text, sizeof text, "the battle had not ended by frame %d, the recording ends on frame %d",
                  played.lastFrame, recorded.frameCount);
    add(text);
    return d;
  }
  const uint64_t hash = ReplayStateHash(recorded);
  // With a recorded hash, the end frame must match exactly. Without a hash, the stored count may
  // include unreceived padding, so only an end after it counts as a difference: with 12000 stored,
  // an end at 9500 passes and an end at 12001 does not.
  if (hash != 0 && played.lastFrame != recorded.frameCount) {
    std::snprintf(text, sizeof text, "the battle ended on frame %d, the recording on frame %d", played.lastFrame,
                  recorded.frameCount);
    add(text);
  } else if (hash == 0 && played.lastFrame > recorded.frameCount) {
    std::snprintf(text, sizeof text, "the battle ended on frame %d, after the %d frames recorded", played.lastFrame,
                  recorded.frameCount);
    add(text);
  }
  // Without a winner, the winner, message and hash checks would only compare defaults, so they are
  // skipped.
  if (played.winner < 0) {
    add("the battle did not end with a winner");
    return d;
  }
  if (played.winner != recorded.winner) {
    std::snprintf(text, sizeof text, "winner side %d, recorded side %d", played.winner + 1, recorded.winner + 1);
    add(text);
  }
  if (played.winMessage != recorded.winMessage) {
    std::snprintf(text, sizeof text, "win message %d, recorded %d", played.winMessage, recorded.winMessage);
    add(text);
  }
  if (hash != 0 && played.finalHash != hash) {
    std::snprintf(text, sizeof text, "final state %016" PRIx64 ", recorded %016" PRIx64, played.finalHash, hash);
    add(text);
  }
  return d;
}

int RunDemoBattle(const char* path, const DemoBattleOptions& options, std::FILE* out) {
  // The replay is written to "<path>.tmp.<process id>" and renamed over
  // path; a run cut off in between leaves that temporary, which this run
  // clears first (not one of a run still going on).
  std::vector<std::string> removed;
  RemoveStaleTempsOf(path, &removed);
  for (const std::string& temp : removed)
    if (out != nullptr) std::fprintf(out, "demo battle: removed %s left by an earlier run\n", temp.c_str());
  HeadlessBattleServicesInit();
  const BattleOutcome o = RunDemoBattleHeadless(options);
  Report(out, "demo battle", o);
  int code = 0;
  // A replay is saved only for a battle that ended with a winner; otherwise the exit code is 1 and
  // nothing is written.
  if (!o.ended || o.winner < 0) {
    if (out != nullptr) std::fprintf(out, "demo battle: did not end, no replay saved\n");
    code = 1;
  } else if (!ReplaySave(path, ReplayData)) {
    if (out != nullptr) std::fprintf(out, "demo battle: cannot save the replay to %s\n", path);
    code = 1;
  } else if (out != nullptr) {
    std::fprintf(out, "demo battle: replay saved to %s\n", path);
  }
  HeadlessBattleServicesExit();
  return code;
}

int RunReplayCheck(const char* path, std::FILE* out) {
  HeadlessBattleServicesInit();
  ReplayRecord loaded{};
  // The services were started before loading, so a refused file stops them before returning 2.
  if (!ReplayLoad(path, loaded)) {
    if (out != nullptr) std::fprintf(out, "replay %s refused: %s\n", path, ReplayLastError());
    HeadlessBattleServicesExit();
    return 2;
  }
  const BattleOutcome o = PlayReplayHeadless(loaded);
  Report(out, "replay", o);
  // The services are stopped before the comparison, because ReplayDifferences reads only the
  // loaded header and the outcome.
  HeadlessBattleServicesExit();
  const std::string differences = ReplayDifferences(loaded.header, o);
  if (out != nullptr) {
    if (differences.empty()) {
      const uint64_t hash = ReplayStateHash(loaded.header);
      if (hash != 0) {
        std::fprintf(out,
                     "replay: matches its recording (last frame %d, winner side %d, win message %d, "
                     "final state %016" PRIx64 ")\n",
                     loaded.header.frameCount, loaded.header.winner + 1, loaded.header.winMessage, hash);
      } else {
        // Without a stored hash, the played end frame may lie before the stored count, so both are
        // printed.
        std::fprintf(out,
                     "replay: matches its recording (ended on frame %d of the %d frames stored, winner side %d, "
                     "win message %d, no final state recorded)\n",
                     o.lastFrame, loaded.header.frameCount, loaded.header.winner + 1, loaded.header.winMessage);
      }
    } else {
      std::fprintf(out, "replay: DIFFERS from its recording: %s\n", differences.c_str());
    }
  }
  return differences.empty() ? 0 : 1;
}
