// What the character battle tests share: short scripted battles of the
// fighter of side 1 against a ROSK from one start frame, with the creates of
// her act handlers noted (the spawn log); a table of moves, each row the keys
// of one move and the spawns and gauges it should leave, run row by row in
// both control schemes; and whole computer battles repeated and replayed.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/battle_fixture.h"
#include "support/spawn_log.h"

constexpr ButtonWord WA = BUTTON_WA, WB = BUTTON_WB, SP = BUTTON_SP, DASH = BUTTON_DASH, HYPER = BUTTON_HYPER,
                     GUARD = BUTTON_GUARD, UP = BUTTON_UP;

constexpr int kMoveStart = 220;  // the start frame (buttons are live from battle frame 200)

// One expected spawn: module, code, the move it came from and its frame.
struct Want {
  char module;
  int code, action, frame;
};

struct MoveCase {
  const char* name;
  int scheme;
  float distance;  // between the fighters at the start frame
  float hyper;
  std::vector<KeyScript::Span> keys;  // frames relative to the start frame (the side is ignored: side 1)
  int frames;                         // frames run
  std::vector<Want> want;             // the spawns of the compared modules, in order
  float energyA, energyB;             // energies at the last spawn (after its cost)
  float hyperAfter;                   // the gauge after the move (-1: not checked)
  const char* modules = nullptr;      // the modules compared (null: the test's own choice)
};
// Cases print as their names.
void PrintTo(const MoveCase& c, std::ostream* os);
std::string MoveCaseName(const ::testing::TestParamInfo<MoveCase>& info);

// `times` spawns on every `step`th frame of [from, to].
std::vector<Want> Every(char module, int code, int action, int from, int to, int step, int times = 1);
std::vector<Want> Join(std::initializer_list<std::vector<Want>> parts);
// The ordinary moves read the same buttons in both schemes: the rows, then
// every scheme-A row without HYPER or GUARD again under scheme B (any row
// type with `scheme` and `keys` as MoveCase has them).
template <typename Row>
std::vector<Row> WithSchemeB(std::vector<Row> rows) {
  const size_t n = rows.size();
  for (size_t i = 0; i < n; ++i) {
    Row c = rows[i];
    bool ordinary = c.scheme == 0;
    for (const KeyScript::Span& k : c.keys) ordinary = ordinary && (k.word & (BUTTON_HYPER | BUTTON_GUARD)) == 0;
    if (!ordinary) continue;
    c.scheme = 1;
    rows.push_back(c);
  }
  return rows;
}
inline std::vector<MoveCase> WithSchemeB(std::vector<MoveCase> rows) { return WithSchemeB<MoveCase>(std::move(rows)); }

// The noted spawns of the modules named (B beam, L laser, M missile, F strike,
// E own effect, A actor).
std::vector<Spawn> SpawnsOf(const char* modules);
// The spawns against the row's, then the energies at its last spawn.
void ExpectSpawns(const MoveCase& c, const std::vector<Spawn>& got);

// The room of every battle list: the battle start reserves it, and a move
// that needs more would allocate in the middle of a frame.
struct Room {
  size_t beams, missiles, flashes, effects, particles, sparks;
  bool operator==(const Room&) const = default;
};
Room RoomNow();

// The setup's computer battle, recorded and saved as a file that the tr2
// program plays back (`tr2 --replay`): it matches its recording and ends on
// the same final state. Skipped without a built tr2; `tag` names the folder.
void ExpectTr2ReplayMatches(const MatchSetupData& setup, const char* tag);

class CharaBattleTest : public BattleTest {
 protected:
  // The fighter's act handlers are the codes [first, first + count).
  CharaBattleTest(CharaId chara, ActionCode first, int count) : chara_(chara), first_(first), count_(count) {}
  void SetUp() override;
  static PlayerData& P() { return PlayerList[0]; }
  static PlayerData& O() { return PlayerList[1]; }

  // Starts her battle in the scheme, runs to the start frame and sets the
  // stage: the fighters `distance` apart, her gauge at `hyper`, both energies
  // full, the log empty.
  void Begin(int scheme, float distance, float hyper);
  // Ends the battle and clears the keys and the log.
  void Finish();
  void Keys(int from, int to, ButtonWord w) { script.Hold(0, kMoveStart + from, kMoveStart + to, w); }
  // Runs n frames, noting her action and frame after each.
  std::vector<std::pair<int, int>> Run(int n);
  // One row of a move table: its battle, its keys and frames, then its
  // spawns (of the row's modules, else `modules`) and gauge.
  void RunMove(const MoveCase& c, const char* modules);
  // Her computer against the opponent's at the level: the battle ends with
  // her creates noted in `modules`; the same setup plays the same battle
  // again, and its recorded keys play it back (hashes, winner and total).
  void ExpectCpuBattleRepeatsAndReplays(CharaId opponent, int difficulty, const char* modules);
  // Her computer against the opponent's (hard): once the first frames ran, no
  // frame of the whole battle allocates (counted through AddressSanitizer's
  // allocator hooks; skipped in a build without them).
  void ExpectBattleFramesDoNotAllocate(CharaId opponent);
  // Her computer against the opponent's at the level (side 2 in colour B),
  // recorded to a file and played by the tr2 program: the replay matches and
  // ends on the same final state. Skipped when tr2 is not built.
  void ExpectRecordedBattlePlaysBackThroughTr2(CharaId opponent, int difficulty);
  // Two hard computers of the character (side 2 in colour B): no battle list
  // outgrows the room the battle start reserved, and the battle ends.
  void ExpectMirrorBattleStaysInsideTheReservedLists();

  // Her computer against the opponent's computer at the level (local match).
  MatchSetupData CpuMatch(CharaId opponent, int difficulty) const;
  // Places her at the start frame: `distance` left of the opponent, on its line.
  virtual void Place(float distance);

 private:
  CharaId chara_;
  ActionCode first_;
  int count_;
};

// The computer opponents' rules, one generator call at a time: two fighters
// of the character (sides 1 and 2, serials 100 and 101, life 10000, full
// energies, in `mode`), the opponent `opponentX` to the right, no actors, the
// NORMAL difficulty. Key(easy, frame, seed) runs one generator on the first
// fighter at that GameFrame after seeding the random sequence.
//
// A rule as a table row: the situation (set on the two fighters after they
// are put back to the fixture's start), the level and frame, and what the key
// word then holds, in every one of the seeds 0..59 (Always), in some but not
// all (Sometimes: a rule that rolls a random number) or in none (Never). A
// frame that does not renew the word is preceded by a call on the last frame
// that does (10 frames apart, 15 for the easy routine), in the same situation.
enum class CpuOften { Always, Sometimes, Never };
struct CpuRuleRow {
  const char* name;
  bool easy;
  int frame;
  std::function<void(PlayerData& me, PlayerData& opponent)> set;
  std::function<bool(ButtonWord key, const PlayerData& me)> holds;
  CpuOften often = CpuOften::Always;
  int difficulty = DIFFICULTY_NORMAL;
};
// The key word is exactly `word`; holds all of `bits`; holds none of them.
std::function<bool(ButtonWord, const PlayerData&)> KeyIs(ButtonWord word);
std::function<bool(ButtonWord, const PlayerData&)> KeyHas(ButtonWord bits);
std::function<bool(ButtonWord, const PlayerData&)> KeyLacks(ButtonWord bits);

class CharaCpuRuleTest : public ::testing::Test {
 protected:
  CharaCpuRuleTest(CharaId chara, CpuInputFn normal, CpuInputFn easy, int mode, float opponentX)
      : chara_(chara), normal_(normal), easy_(easy), mode_(mode), opponentX_(opponentX) {}
  void SetUp() override;
  void TearDown() override;
  static PlayerData& P() { return PlayerList[0]; }
  static PlayerData& O() { return PlayerList[1]; }
  ButtonWord Key(bool easy, int frame, uint32_t seed = 5) const;
  // Each row against its generator (see CpuRuleRow).
  void ExpectRules(const std::vector<CpuRuleRow>& rows);

 private:
  CharaId chara_;
  CpuInputFn normal_, easy_;
  int mode_;
  float opponentX_;
};
