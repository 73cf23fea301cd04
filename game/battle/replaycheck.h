// Whole battles run from the command line without a window: a computer
// against computer battle recorded as a replay file, and a replay file played
// back and checked against what it recorded (last frame, winner, win
// message, final state). Both run the battle code of the game, with the shell services the
// battle reads started as the game's main routine starts them, and a playback
// is set up through ReplaySetUpPlayback like every other.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/shell/replay.h"
#include "game/shell/tables.h"

// What a battle run without the main loop needs of the shell: the registry's
// tables, default settings and debug options, the stage registry, the pack of
// the models' textures, the actors' motion curves and the fade. Exit unloads
// what the battle left loaded (the stage a result scene would have shown) and
// stops them again.
void HeadlessBattleServicesInit();
void HeadlessBattleServicesExit();

// The computer-vs-computer battle that --record-demo runs.
struct DemoBattleOptions {
  int32_t chara[2] = {CHARA_PELLA, CHARA_LUMEN};
  int32_t level = DIFFICULTY_NORMAL;  // the computer's level, 0..2
  int32_t stage = 6;                  // background id, 5..19 (6 is BF)
};
// "A,B": two playable characters by name (PELLA, EBBE, ...; any case) or by
// CharaId. False (out untouched) when the text names anything else.
bool ParseDemoCharas(const char* text, int32_t out[2]);
// A whole number in [lo, hi]; false (out untouched) otherwise.
bool ParseDemoNumber(const char* text, int32_t lo, int32_t hi, int32_t* out);

// How a battle run without the main loop ended.
struct BattleOutcome {
  bool ended = false;      // the battle reached its own end
  int32_t lastFrame = 0;   // the frames it ran (GameFrame at its end)
  int32_t winner = -1;     // 0 side 1, 1 side 2; -1 without a normal end
  int32_t winnerChara = 0;
  int32_t winMessage = -1; // the win-message choice the end kept
  int32_t total = 0;       // score
  int32_t grade = 0;
  uint64_t finalHash = 0;  // BattleStateHash of the final frame
};

// Runs the demo battle with the services started; ReplayData then holds its
// replay.
BattleOutcome RunDemoBattleHeadless(const DemoBattleOptions& options);
// Plays a replay back with the services started, through ReplaySetUpPlayback
// (ReplayData becomes a copy of it), until the battle ends or has run one
// frame past the frames the replay recorded.
BattleOutcome PlayReplayHeadless(const ReplayRecord& replay);
// What differs between the end a replay recorded and the end its playback
// reached; empty when the playback ended with the recorded winner and win
// message and, for a file that holds a final state hash (the files this
// build writes, cut to the battle's last frame), on the recorded last frame
// with that final state. A file without a hash may hold its key arrays at
// full length (a timed battle lays out 12000 words per side and the rest stay
// "not received"): its battle matches when it ends on or before the stored
// frame count.
std::string ReplayDifferences(const ReplayHeader& recorded, const BattleOutcome& played);

// --record-demo: runs the demo battle and saves its replay to path. Returns 0
// on success, 1 when the battle did not end or the file cannot be written.
int RunDemoBattle(const char* path, const DemoBattleOptions& options, std::FILE* out);

// --replay: plays the replay at path back; returns 0 when it ends as recorded,
// 1 when it does not (saying what differed), 2 when the file is refused
// (saying why).
int RunReplayCheck(const char* path, std::FILE* out);
