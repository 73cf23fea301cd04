// What the character tests share to check moves against their tables: a log
// of what a character's moves spawn (noted only while one of its act handlers
// runs, with the action, its frame and the fighter's gauges at that moment),
// scripted cases of keys and expected spawns, and a battle fixture that puts
// the character on side 1 a given distance left of a standing opponent.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/battle_fixture.h"

// One spawn of a move: module B beam, L laser, M missile, F hit area, E the
// character's own effect.
struct MoveSpawn {
  char module;
  int code;
  int action;
  int frame;
  float energyA, energyB, hyper;
};
// One expected spawn: module, code, the move it came from and its frame.
struct MoveWant {
  char module;
  int code, action, frame;
};

// The log; only spawns of side 1's fighter while its act handler runs.
extern std::vector<MoveSpawn> MoveLog;
// The log without the character's own effects.
std::vector<MoveSpawn> MoveLogWeapons();
// How many of the character's own effects of the code are in the log.
int MoveLogEffects(int code);

// Puts recorders into the character's create slots (beam, laser, missile,
// flash and its own effect set) and wraps the act handlers of its block
// [first, first + Count); clears the log. The slots are the registry's again
// after the next ApplicationDataInit.
void MoveLogInstallCreates(CharaId chara);
namespace movelog_detail {
extern int inAct;
extern ActionLogicFn acts[kActionCodeCount];
template <int C>
bool WatchedAct(PlayerData* p) {
  ++inAct;
  const bool r = acts[C](p);
  --inAct;
  return r;
}
template <int First, int... C>
void Watch(std::integer_sequence<int, C...>) {
  ((acts[First + C] = ActionLogicTable[First + C], ActionLogicTable[First + C] = &WatchedAct<First + C>), ...);
}
}  // namespace movelog_detail
template <int First, int Count>
void MoveLogInstall(CharaId chara) {
  MoveLogInstallCreates(chara);
  movelog_detail::Watch<First>(std::make_integer_sequence<int, Count>{});
}

// A scripted case: the fighter `distance` left of the opponent with full
// energies and `hyper` stocks, side 1's keys for frames relative to the start
// frame, the frames run, and the spawns expected.
struct MoveCase {
  const char* name;
  int scheme;
  float distance;
  float hyper;
  std::vector<KeyScript::Span> keys;
  int frames;
  std::vector<MoveWant> want;  // the weapon spawns, in order (a prefix when prefixOnly)
  float energyA, energyB;      // energies at the last spawn
  float hyperAfter;            // the gauge after the move (negative: not checked)
  bool prefixOnly = false;
};
// The ordinary moves read the same buttons in both schemes: every scheme-A
// case without HYPER or GUARD runs again under scheme B.
std::vector<MoveCase> MoveCasesWithSchemeB(std::vector<MoveCase> cases);
// The case's spawns and energies against the weapon spawns logged.
void ExpectMoveSpawns(const MoveCase& c, const std::vector<MoveSpawn>& got);
// The wants of one code every `step` frames from `from` to `to`.
std::vector<MoveWant> MoveEvery(char module, int code, int action, int from, int to, int step);
std::vector<MoveWant> MoveJoin(std::initializer_list<std::vector<MoveWant>> parts);

// Buttons are live from battle frame 200: the cases start at kMoveT0.
constexpr int kMoveT0 = 220;

class MoveBattleTest : public BattleTest {
 protected:
  PlayerData& P() { return PlayerList[0]; }
  PlayerData& O() { return PlayerList[1]; }
  // A battle of `chara` (side 1) against the setup's standing side 2, run to
  // the start frame; the log is cleared.
  void Begin(int chara, int scheme, float distance, float hyper);
  // Quits the battle and clears the script and the log.
  void End();
  void Keys(int from, int to, ButtonWord w) { script.Hold(0, kMoveT0 + from, kMoveT0 + to, w); }
  // Runs n frames, noting the action and frame after each.
  std::vector<std::pair<int, int>> Run(int n);
  // Begin, the keys, the frames, then the spawns checked (End is left to the caller).
  void RunCase(int chara, const MoveCase& c);
};
