/*
 * Support for per-character battle tests: MoveCase rows run by scripting keys for a player placed
 * near the opponent and comparing the recorded spawns of weapons and effects, and CPU rules
 * checked by calling the character's easy or normal key chooser over many random seeds. Whole
 * battles are also run to check that they repeat, replay, play back in the tr2 program, keep their
 * object lists' capacity and, under AddressSanitizer, allocate nothing. g_spawns is the shared
 * record of spawns that the move checks read and that Begin and Finish clear.
 */
#include "support/chara_battle.h"

#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/missile.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"
#include "support/tr2_run.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator hooks (sanitizer/allocator_interface.h).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                        void (*free_hook)(const volatile void*));
namespace {
bool g_countAllocations = false;
long g_allocations = 0;
void OnMalloc(const volatile void*, size_t) {
  if (g_countAllocations) ++g_allocations;
}
void OnFree(const volatile void*) {}
}  // namespace
#endif

// gtest prints a parameter through this; the scheme letter keeps the A and B runs of one move
// apart.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name << (c.scheme == 1 ? " (B)" : " (A)"); }

// Test names take only letters, digits and underscores: "Hyper Shot" with scheme 1 becomes
// Hyper_Shot_B.
std::string MoveCaseName(const ::testing::TestParamInfo<MoveCase>& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name + (info.param.scheme == 1 ? "_B" : "_A");
}

// One Want per repeat at each frame from `from` through `to` inclusive: from 10, to 20, step 5,
// times 2 gives frames 10, 10, 15, 15, 20, 20.
std::vector<Want> Every(char module, int code, int action, int from, int to, int step, int times) {
  std::vector<Want> out;
  for (int f = from; f <= to; f += step) {
    for (int i = 0; i < times; ++i) out.push_back({module, code, action, f});
  }
  return out;
}

std::vector<Want> Join(std::initializer_list<std::vector<Want>> parts) {
  std::vector<Want> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// modules is a set of module letters; a spawn is kept when its letter occurs anywhere in it, in
// recording order, so an empty set keeps none.
std::vector<Spawn> SpawnsOf(const char* modules) {
  const std::string wanted = modules;
  std::vector<Spawn> out;
  for (const Spawn& s : g_spawns) {
    if (wanted.find(s.module) != std::string::npos) out.push_back(s);
  }
  return out;
}

void ExpectSpawns(const MoveCase& c, const std::vector<Spawn>& got) {
  // ASSERT returns on a size mismatch, so the loop below never reads past got.
  ASSERT_EQ(got.size(), c.want.size());
  for (size_t i = 0; i < c.want.size(); ++i) {
    EXPECT_EQ(got[i].module, c.want[i].module) << "#" << i;
    EXPECT_EQ(got[i].code, c.want[i].code) << "#" << i;
    EXPECT_EQ(got[i].action, c.want[i].action) << "#" << i;
    EXPECT_EQ(got[i].frame, c.want[i].frame) << "#" << i;
  }
  // Energies are compared on the last spawn only, and only when some spawn is expected.
  if (!c.want.empty()) {
    EXPECT_NEAR(got.back().energyA, c.energyA, 1e-4f);
    EXPECT_NEAR(got.back().energyB, c.energyB, 1e-4f);
  }
}

void ExpectTr2ReplayMatches(const MatchSetupData& setup, const char* tag) {
  if (tr2run::Tr2Path().empty()) GTEST_SKIP() << "tr2 not built";
  const HeadlessBattleResult run = RunBattleHeadless(setup, nullptr, nullptr, 20000);
  ASSERT_TRUE(run.ended);
  // One folder per tag and process id keeps runs apart; it is removed right after tr2 runs, before
  // the checks.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tr2_" + std::string(tag) + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / (std::string(tag) + ".rpl")).string();
  ASSERT_TRUE(ReplaySave(file.c_str(), ReplayData));
  std::string out;
  // tr2 plays the saved replay in that folder; it must exit 0, report the match and print the
  // final state hash the in-process run got.
  const int code = tr2run::RunTr2("--replay " + tr2run::Quote(file), folder.string(), &out);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("replay: matches its recording"), std::string::npos) << out;
  char hash[32];
  // 16 zero-padded hex digits, as in the text looked for in tr2's output.
  std::snprintf(hash, sizeof hash, "final state %016llx", static_cast<unsigned long long>(run.finalHash));
  EXPECT_NE(out.find(hash), std::string::npos) << out;
}

Room RoomNow() {
  return Room{BeamList.capacity(),   MissileList.capacity(),  FlashList.capacity(),
              EffectList.capacity(), ParticleList.capacity(), SparkList.capacity()};
}

void CharaBattleTest::SetUp() {
  BattleTest::SetUp();
  WatchCharacterSpawns(chara_, first_, count_);
}

// Puts the player `distance` units on the lower-x side of the opponent, with the same second
// coordinate.
void CharaBattleTest::Place(float distance) {
  P().pos[0] = O().pos[0] - distance;
  P().pos[1] = O().pos[1];
}

void CharaBattleTest::Begin(int scheme, float distance, float hyper) {
  MatchSetupData m = LocalSetup();
  m.chara[0] = chara_;
  m.controlScheme[0] = scheme;
  Start(m);
  // Placement, hyper and energies are set once the battle reaches kMoveStart, and spawns so far
  // are cleared so only the move's own are checked.
  StepToFrame(kMoveStart);
  Place(distance);
  P().hyper = hyper;
  P().energyA = P().energyB = 1.0f;
  g_spawns.clear();
}

void CharaBattleTest::Finish() {
  GameEndReason = END_REASON_QUIT;
  GameExit();
  // Leaving scene 2 with init pending after GameExit keeps TearDown from quitting the battle a
  // second time.
  SceneNeedsInit = 1;
  CurrentScene = 0;
  script.spans.clear();
  g_spawns.clear();
}

std::vector<std::pair<int, int>> CharaBattleTest::Run(int n) {
  std::vector<std::pair<int, int>> trace;
  // Stops early when the battle ends; each entry is the player's action and action frame after
  // that step.
  for (int i = 0; i < n && !Ended(); ++i) {
    Step(1);
    trace.emplace_back(P().action, P().actionFrame);
  }
  return trace;
}

void CharaBattleTest::RunMove(const MoveCase& c, const char* modules) {
  Begin(c.scheme, c.distance, c.hyper);
  for (const KeyScript::Span& s : c.keys) Keys(s.from, s.to, s.word);
  Run(c.frames);
  ExpectSpawns(c, SpawnsOf(c.modules != nullptr ? c.modules : modules));
  // A negative hyperAfter means the case does not check hyper.
  if (c.hyperAfter >= 0.0f) {
    EXPECT_NEAR(P().hyper, c.hyperAfter, 1e-4f);
  }
}

// Both sides are CPU, this fixture's character on side 1 against `opponent`.
MatchSetupData CharaBattleTest::CpuMatch(CharaId opponent, int difficulty) const {
  MatchSetupData m = LocalSetup();
  m.playType = PLAYTYPE_VS_CPU;
  m.controller[0] = m.controller[1] = CONTROLLER_CPU;
  m.chara[0] = chara_;
  m.chara[1] = opponent;
  m.difficulty = difficulty;
  return m;
}

void CharaBattleTest::ExpectCpuBattleRepeatsAndReplays(CharaId opponent, int difficulty, const char* modules) {
  const MatchSetupData m = CpuMatch(opponent, difficulty);
  const HeadlessBattleResult a = RunBattleHeadless(m, nullptr, nullptr, 20000);
  ASSERT_TRUE(a.ended);
  EXPECT_GE(a.overFrame, 0);
  // Result and replay are copied now because each later run overwrites ResultData and ReplayData.
  const BattleResult ra = ResultData;
  const ReplayRecord recorded = ReplayData;
  EXPECT_FALSE(SpawnsOf(modules).empty());  // she fought
  // The same setup plays the same battle again.
  const HeadlessBattleResult b = RunBattleHeadless(m, nullptr, nullptr, 20000);
  EXPECT_EQ(a.hashes, b.hashes);
  EXPECT_EQ(ra.winner, ResultData.winner);
  EXPECT_EQ(ra.total, ResultData.total);

  // The recorded keys play the same battle back.
  ReplayData = recorded;
  MatchSetupData r = m;
  r.playType = PLAYTYPE_REPLAY;
  const HeadlessBattleResult c = RunBattleHeadless(r, nullptr, nullptr, 20000);
  ASSERT_TRUE(c.ended);
  EXPECT_EQ(c.hashes, a.hashes);
  EXPECT_EQ(ra.winner, ResultData.winner);
  EXPECT_EQ(ra.total, ResultData.total);
}

void CharaBattleTest::ExpectRecordedBattlePlaysBackThroughTr2(CharaId opponent, int difficulty) {
  MatchSetupData m = CpuMatch(opponent, difficulty);
  m.colour[1] = 1;
  // The tag is the character's number, so each character gets its own folder and replay file.
  ExpectTr2ReplayMatches(m, std::to_string(static_cast<int>(chara_)).c_str());
}

void CharaBattleTest::ExpectMirrorBattleStaysInsideTheReservedLists() {
  MatchSetupData m = LocalSetup();
  m.playType = PLAYTYPE_VS_CPU;
  m.controller[0] = m.controller[1] = CONTROLLER_CPU;
  m.chara[0] = m.chara[1] = chara_;
  m.colour[1] = 1;
  m.difficulty = DIFFICULTY_HARD;
  Start(m);
  // Capacities are taken after the first step, and every later frame is compared with them before
  // it runs.
  Step(1);
  const Room room = RoomNow();
  int frames = 0;
  while (!Ended() && frames < 20000) {
    // Any growth of the six lists changes a capacity and fails on that frame.
    ASSERT_TRUE(RoomNow() == room) << "a list grew on battle frame " << GameFrame;
    Step(1);
    ++frames;
  }
  EXPECT_TRUE(Ended());
}

void CharaBattleTest::ExpectBattleFramesDoNotAllocate(CharaId opponent) {
#if !defined(__SANITIZE_ADDRESS__)
  (void)opponent;
  GTEST_SKIP() << "allocations are counted through AddressSanitizer's hooks";
#else
  // Hooks are registered on each call; only allocations while g_countAllocations is set are
  // counted.
  ASSERT_NE(__sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree), 0);
  MatchSetupData m = CpuMatch(opponent, DIFFICULTY_HARD);
  m.colour[1] = 1;
  Start(m);
  StepToFrame(10);
  // Reserved before counting starts, so recording spawns adds no allocation to the counted frames.
  g_spawns.reserve(1 << 16);  // the test's own record of her spawns
  g_allocations = 0;
  g_countAllocations = true;
  int frames = 0;
  while (!Ended() && frames < 20000) {
    Step(1);
    ++frames;
  }
  g_countAllocations = false;
  EXPECT_TRUE(Ended());
  EXPECT_EQ(g_allocations, 0) << "allocations over " << frames << " frames";
#endif
}

void CharaCpuRuleTest::SetUp() {
  // Two players with serials 100 and 101, full life and full energy are made directly, with no
  // battle; opponentX_ places side 2.
  PlayerList.assign(2, PlayerData{});
  for (int i = 0; i < 2; ++i) {
    PlayerData& p = PlayerList[static_cast<size_t>(i)];
    p.side = i + 1;
    p.serial = 100 + i;
    p.chara = chara_;
    p.life = p.maxLife = 10000;
    p.energyA = p.energyB = 1.0f;
    p.cpuMode = mode_;
  }
  PlayerList[1].pos[0] = opponentX_;
  // Difficulty is reset here; ExpectRules sets each row's own after calling SetUp.
  MatchSetup.difficulty = DIFFICULTY_NORMAL;
  EnemyList.clear();
}

void CharaCpuRuleTest::TearDown() {
  PlayerList.clear();
  EnemyList.clear();
}

std::function<bool(ButtonWord, const PlayerData&)> KeyIs(ButtonWord word) {
  return [word](ButtonWord k, const PlayerData&) { return k == word; };
}
std::function<bool(ButtonWord, const PlayerData&)> KeyHas(ButtonWord bits) {
  return [bits](ButtonWord k, const PlayerData&) { return (k & bits) == bits; };
}
std::function<bool(ButtonWord, const PlayerData&)> KeyLacks(ButtonWord bits) {
  return [bits](ButtonWord k, const PlayerData&) { return (k & bits) == 0; };
}

void CharaCpuRuleTest::ExpectRules(const std::vector<CpuRuleRow>& rows) {
  constexpr uint32_t kSeeds = 60;
  for (const CpuRuleRow& row : rows) {
    SCOPED_TRACE(row.name);
    uint32_t held = 0;
    for (uint32_t seed = 0; seed < kSeeds; ++seed) {
      // Each seed starts from a fresh SetUp so no state from the last seed carries over.
      CharaCpuRuleTest::SetUp();
      MatchSetup.difficulty = row.difficulty;
      row.set(P(), O());
      kiva::SeedRandom(seed);
      // Keys are renewed every 15 frames on easy and 10 otherwise; for a frame between renewals
      // the chooser first runs at the last renewal frame with the same seed, so easy frame 37 runs
      // at 30 first.
      const int renewal = row.easy ? 15 : 10;
      if (row.frame % renewal != 0) (void)Key(row.easy, row.frame - row.frame % renewal, seed);
      GameFrame = row.frame;
      ButtonWord k = 0;
      (row.easy ? easy_ : normal_)(&P(), &k);
      held += row.holds(k, P()) ? 1 : 0;
    }
    // Always and Never need all 60 seeds or none; Sometimes needs at least one seed and not all.
    switch (row.often) {
      case CpuOften::Always: EXPECT_EQ(held, kSeeds) << "held in " << held << " of " << kSeeds << " seeds"; break;
      case CpuOften::Never: EXPECT_EQ(held, 0u) << "held in " << held << " of " << kSeeds << " seeds"; break;
      case CpuOften::Sometimes:
        EXPECT_GT(held, 0u) << "held in no seed";
        EXPECT_LT(held, kSeeds) << "held in every seed";
        break;
    }
  }
}

// Runs one chooser at that frame and seed, starting from a zero key word, and returns the word it
// writes.
ButtonWord CharaCpuRuleTest::Key(bool easy, int frame, uint32_t seed) const {
  GameFrame = frame;
  kiva::SeedRandom(seed);
  ButtonWord k = 0;
  (easy ? easy_ : normal_)(&P(), &k);
  return k;
}
