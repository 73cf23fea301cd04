// GORSE: its sprite sets against the generated packs, its draw handlers'
// poses, scripted battles in both control schemes that run every move of
// every form, the specials and the hyper (what the moves create, the orders
// they give the creature and what they spend), the forms, and its computer
// opponents playing whole battles that replay, in-process and through
// `tr2 --record-demo` / `tr2 --replay`.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/gorse_actor.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/gorse.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"
#include "support/alloc_count.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"
#include "support/tr2_run.h"

namespace {

// ---------------------------------------------------------------- sprite sets

std::vector<std::string> Keys(const char* stem, int frames) { return CharaSetKeys(stem, frames); }

// The flat sets as the loader lists them, in load order (the legs and the
// extension are built apart and checked on their own).
const std::vector<CharaSetRow>& ExpectedSets() {
  static const std::vector<CharaSetRow> rows = {
      {200, Keys("gs_std", 3), 96},        {205, Keys("gs_fwd", 3), 96},       {206, Keys("gs_bck", 3), 96},
      {202, Keys("gs_los", 6), 96},        {204, Keys("gs_sld", 4), 96},       {201, Keys("gs_dsh", 6), 96},
      {207, Keys("gs_rng", 2), 512},       {209, {"gs_system"}, 512},          {248, Keys("atch_body", 3), 192},
      {250, Keys("atch_ovip", 3), 192},    {251, {"atch_arm"}, 96},            {252, Keys("atch_hand", 3), 144},
      {254, Keys("atch_wing", 9), 192},    {255, Keys("atch_gene", 3), 96},    {256, Keys("atch_cowl", 6), 192},
      {253, Keys("atch_cannon", 3), 384},  {243, Keys("gs_exp", 3), 256},      {244, Keys("gs_mis", 3), 64},
      {245, Keys("gs_fannel", 1), 64},     {246, Keys("gs_laser", 2), 256},    {247, Keys("atch_ref", 3), 128},
      {238, Keys("gs_fuse", 7), 74},
  };
  return rows;
}

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = GorseSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

TEST(GorseLoader, AsksForExactlyItsSetsInOrder) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kGorsePackA, kGorsePackB), "mdl\\charaGorseA.dat");
  EXPECT_STREQ(CharaPackFor(2, kGorsePackA, kGorsePackB), "mdl\\charaGorseB.dat");
}

TEST(GorseLoader, EveryFrameTheLegsAndTheExtensionAreInBothGeneratedPacks) {
  std::vector<CharaSetRow> rows = LoaderSets();
  rows.push_back(CharaSetRow{249, {"atch_legL00", "atch_legR00"}, 384});
  rows.push_back(CharaSetRow{242, {"gs_extension0", "gs_extension1", "gs_extension2"}, 320});
  if (!ExpectPacksHoldRows(rows, "/mdl/charaGorseA.dat", "/mdl/charaGorseB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw poses

const ActionCode kHandlers[] = {200, 201, 202, 203, 204, 210, 211, 212, 213, 216, 217, 218, 220, 221, 223,
                                227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241};

TEST(GorseDraw, EveryHandlerStaysInsideItsSetOverFrames0To300) {
  for (ActionCode h : kHandlers) {
    SCOPED_TRACE(h);
    ActionCode handler = h;
    ForEachCharaDrawState(
        [](const PlayerData& p, void* context) {
          const ActionCode handler = *static_cast<ActionCode*>(context);
          GorsePose pose;
          if (!GorsePoseOf(handler, &p, &pose)) return;
          const int frames = CharaRowFrames(ExpectedSets(), pose.set);
          ASSERT_GT(frames, 0) << "set " << pose.set;
          ASSERT_GE(pose.index, 0);
          ASSERT_LT(pose.index, frames) << "set " << pose.set << " frame " << p.actionFrame;
          EXPECT_EQ(pose.orientation, handler == GORSE_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING);
        },
        &handler);
  }
}

TEST(GorseDraw, SetAndFramePerMove) {
  struct Case {
    ActionCode handler;
    int frame;
    ActionCode set;
    int index;
  } cases[] = {
      // standing: cycle of five frames
      {200, 0, 200, 0}, {200, 5, 200, 1}, {200, 10, 200, 2}, {200, 15, 200, 1},
      // knock-back and shield
      {203, 6, 202, 2}, {204, 50, 204, 0},
      // the forms' pulse: 0 for four frames, then 1, 2, 3, 2, 1, 2, 3, 2 ...
      {210, 3, 204, 0}, {210, 4, 204, 1}, {211, 8, 204, 2}, {212, 12, 204, 3}, {210, 16, 204, 2},
      {210, 20, 204, 1}, {210, 24, 204, 2}, {210, 28, 204, 3}, {210, 32, 204, 2},
      // every other move rises through frames 0..3 and holds 3
      {213, 0, 204, 0}, {213, 4, 204, 1}, {236, 8, 204, 2}, {240, 12, 204, 3}, {241, 130, 204, 3},
  };
  for (const Case& c : cases) {
    PlayerData p{};
    p.actionFrame = c.frame;
    GorsePose pose;
    ASSERT_TRUE(GorsePoseOf(c.handler, &p, &pose)) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.set, c.set) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.index, c.index) << c.handler << " @" << c.frame;
  }
  PlayerData p{};
  p.actionFrame = 100;
  GorsePose pose;
  EXPECT_FALSE(GorsePoseOf(GORSE_LOSE, &p, &pose));  // the knocked-out GORSE is gone from frame 100
}

// ---------------------------------------------------------------- scripted battles

// An order the creature got: the order, and GORSE's action and frame when it was written.
struct OrderSeen {
  int order, action, frame;
  bool operator==(const OrderSeen&) const = default;
};
void PrintTo(const OrderSeen& o, std::ostream* os) {
  *os << "order " << o.order << " in " << o.action << " @" << o.frame;
}
std::vector<OrderSeen> g_orders;
int g_lastOrder = 0;

// After each of GORSE's act handlers: a new order in the core of side 1.
void NoteOrder() {
  const int i = GorseFindKind100(1);
  if (i < 0) return;
  const int order = EnemyList[static_cast<size_t>(i)].state;
  if (order != 0 && order != g_lastOrder) {
    g_orders.push_back({order, PlayerList[0].action, PlayerList[0].actionFrame});
  }
  g_lastOrder = order;
}

struct GorseCase {
  int form;                       // charaState at the start frame
  MoveCase move;
  std::vector<OrderSeen> orders;  // the orders written, in order
  int formAfter;                  // charaState after the run (-1: not checked)
};

// Fannels i = 0 .. count-1 at first + step i.
std::vector<Want> Fannels(int action, int first, int step, int count) {
  return Every('A', kGorseActorFannel, action, first, first + step * (count - 1), step);
}
// The nine hands of the first special of form 1, by turns of 5110 and 5111.
std::vector<Want> VolleyHands() {
  std::vector<Want> out;
  for (int f = 5; f <= 45; f += 5) out.push_back({'A', ((f - 5) / 5) % 2 == 0 ? 5110 : 5111, 232, f});
  return out;
}


std::vector<GorseCase> SchemeACases() {
  const std::vector<Want> fuses(6, Want{'A', kGorseActorFuse, 238, 20});
  return {
      // WA in every form: eleven bolts on the even frames 10..30, each paid; order 100 at 5.
      {1, {"shot", 0, 300, 0, {{1, 0, 1, WA}}, 40, Every('B', 100, 213, 10, 30, 2), 0.175f, 1.0f, 0.0825f},
       {{100, 213, 5}}, 1},
      {3, {"shot form 3", 0, 300, 0, {{1, 0, 1, WA}}, 40, Every('B', 100, 213, 10, 30, 2), 0.175f, 1.0f, 0.0825f},
       {{100, 213, 5}}, 3},
      // WB: the creature's swarm (form 1) or thrusters (forms 2 and 3), paid by the creature.
      {1, {"sub form 1", 0, 300, 0, {{1, 0, 1, WB}}, 40, {}, 1.0f, 1.0f, -1.0f}, {{200, 216, 5}}, 1},
      {2, {"sub form 2", 0, 300, 0, {{1, 0, 1, WB}}, 40, {}, 1.0f, 1.0f, -1.0f}, {{250, 218, 5}}, 2},
      // DASH held, WA pressed in the dash: two balls at frame 15 (form 1), fannels (forms 2, 3).
      {1, {"dash shot form 1", 0, 300, 0, {{1, 0, 30, DASH}, {1, 3, 4, WA}}, 40,
           {{'B', 200, 221, 15}, {'B', 200, 221, 15}}, 0.7f, 1.0f, 0.05f},
       {{300, 221, 5}}, 1},
      {2, {"dash shot form 2", 0, 300, 0, {{1, 0, 30, DASH}, {1, 3, 4, WA}}, 45, Fannels(227, 12, 4, 4), 1.0f,
           1.0f, 0.1f},
       {{500, 227, 5}}, 2},
      // SP held, WB pressed: the reflectors, in every form.
      {1, {"alt sub", 0, 300, 0, {{1, 0, 3, SP}, {1, 1, 2, WB}}, 40, {}, 1.0f, 1.0f, -1.0f}, {{400, 223, 5}}, 1},
      // SP held, WA pressed: two hands (form 1), the strike (form 2), the laser (form 3).
      {1, {"alt shot form 1", 0, 300, 0, {{1, 0, 3, SP}, {1, 1, 2, WA}}, 40,
           {{'A', 5101, 231, 5}, {'A', 5100, 231, 10}}, 1.0f, 1.0f, 0.04f},
       {{600, 231, 5}}, 1},
      {2, {"alt shot form 2", 0, 300, 0, {{1, 0, 3, SP}, {1, 1, 2, WA}}, 75, {}, 1.0f, 1.0f, 0.04f},
       {{650, 233, 5}}, 2},
      {3, {"alt shot form 3", 0, 300, 0, {{1, 0, 3, SP}, {1, 1, 2, WA}}, 65, {}, 1.0f, 1.0f, -1.0f},
       {{700, 234, 1}}, 3},
      // Specials of form 1 (scheme A: HYPER pressed alone or with a modifier held).
      {1, {"form 2", 0, 300, 1, {{1, 0, 3, SP}, {1, 1, 2, HYPER}}, 80, {{'A', 9999, 211, 0}}, 1.0f, 1.0f, 0.0f},
       {}, 2},
      {1, {"swarm special", 0, 300, 1, {{1, 0, 3, WB}, {1, 1, 2, HYPER}}, 85, {}, 1.0f, 1.0f, 0.0f},
       {{210, 217, 5}}, 1},
      {1, {"fannel special form 1", 0, 300, 1, {{1, 0, 3, DASH}, {1, 1, 2, HYPER}}, 75, Fannels(228, 10, 3, 8),
           1.0f, 1.0f, 0.0f},
       {}, 1},
      // Nine hands; the finisher is left out, the point before the opponent being 200 away.
      {1, {"hand special", 0, 300, 1, {{1, 0, 1, HYPER}}, 85, VolleyHands(), 1.0f, 1.0f, 0.0f},
       {{610, 232, 1}}, 1},
      // Specials of form 2.
      {2, {"form 3", 0, 300, 1, {{1, 0, 3, SP}, {1, 1, 2, HYPER}}, 80, {{'A', 9999, 212, 0}}, 1.0f, 1.0f, 0.0f},
       {}, 3},
      {2, {"fuse", 0, 300, 1, {{1, 0, 3, WB}, {1, 1, 2, HYPER}}, 65, fuses, 1.0f, 1.0f, 0.0f}, {{800, 238, 1}}, 2},
      {2, {"fannel special form 2", 0, 300, 1, {{1, 0, 3, DASH}, {1, 1, 2, HYPER}}, 75, Fannels(229, 5, 3, 8), 1.0f,
           1.0f, 0.0f},
       {{500, 229, 5}}, 2},
      {2, {"laser special form 2", 0, 300, 1, {{1, 0, 1, HYPER}}, 85, {}, 1.0f, 1.0f, 0.0f}, {{710, 235, 1}}, 2},
      // Specials of form 3: the lunge from afar misses and ends after frame 80.
      {3, {"lunge", 0, 700, 1, {{1, 0, 3, SP}, {1, 1, 2, HYPER}}, 85, {}, 1.0f, 1.0f, 0.0f}, {{750, 236, 1}}, 3},
      {3, {"thrust special", 0, 300, 1, {{1, 0, 3, WB}, {1, 1, 2, HYPER}}, 40, {}, 1.0f, 1.0f, 0.0f},
       {{260, 220, 5}}, 3},
      {3, {"fannel special form 3", 0, 300, 1, {{1, 0, 3, DASH}, {1, 1, 2, HYPER}}, 75, Fannels(230, 5, 4, 8), 1.0f,
           1.0f, 0.0f},
       {{500, 230, 5}}, 3},
      // Scheme B: HYPER held, the other button pressed.
      {1, {"form 2 B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, SP}}, 80, {{'A', 9999, 211, 0}}, 1.0f, 1.0f, 0.0f},
       {}, 2},
      {3, {"fannel special B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, DASH}}, 75, Fannels(230, 5, 4, 8), 1.0f,
           1.0f, 0.0f},
       {{500, 230, 5}}, 3},
      // The hyper from form 3: three passes, then form 1 again; the creature
      // gets order 900 at once and 910 for the passes.
      {3, {"hyper", 0, 300, 3, {{1, 0, 3, SP | WB}, {1, 1, 2, HYPER}}, 800, {{'A', 9999, 239, 0}}, 1.0f, 1.0f,
           -1.0f, "A"},
       {{900, 239, 0}, {910, 240, 0}}, 1},
  };
}

// Every scheme-A row without HYPER or GUARD again under scheme B.
std::vector<GorseCase> Cases() {
  std::vector<GorseCase> all = SchemeACases();
  const size_t n = all.size();
  for (size_t i = 0; i < n; ++i) {
    GorseCase c = all[i];
    bool ordinary = c.move.scheme == 0;
    for (const KeyScript::Span& k : c.move.keys) ordinary = ordinary && (k.word & (HYPER | GUARD)) == 0;
    if (!ordinary) continue;
    c.move.scheme = 1;
    all.push_back(c);
  }
  return all;
}

class GorseBattleTest : public CharaBattleTest {
 protected:
  GorseBattleTest() : CharaBattleTest(CHARA_GORSE, GORSE_STD, 42) {}
  void SetUp() override {
    CharaBattleTest::SetUp();
    g_charaAfterAct = &NoteOrder;
  }
  // GORSE (side 1) in a form at the start frame, its creature's parts of
  // that form awake.
  void BeginIn(int scheme, float distance, float hyper, int form) {
    Begin(scheme, distance, hyper);
    P().charaState = form;
    g_charaAfterAct = &NoteOrder;
    g_orders.clear();
    g_lastOrder = 0;
  }
  static MatchSetupData CpuSetup(int opponent, int difficulty) {
    MatchSetupData m = LocalSetup();
    m.playType = PLAYTYPE_VS_CPU;
    m.controller[0] = m.controller[1] = CONTROLLER_CPU;
    m.chara[0] = CHARA_GORSE;
    m.chara[1] = opponent;
    m.colour[1] = 1;
    m.difficulty = difficulty;
    return m;
  }
};

TEST_F(GorseBattleTest, ScriptedMovesCreateOrderAndSpendAsTheirTablesSay) {
  for (const GorseCase& c : Cases()) {
    SCOPED_TRACE(std::string(c.move.name) + (c.move.scheme == 0 ? " (A)" : " (B)"));
    BeginIn(c.move.scheme, c.move.distance, c.move.hyper, c.form);
    for (const KeyScript::Span& s : c.move.keys) Keys(s.from, s.to, s.word);
    Run(c.move.frames);
    ExpectSpawns(c.move, SpawnsOf(c.move.modules != nullptr ? c.move.modules : "BMFA"));
    EXPECT_EQ(g_orders, c.orders);
    if (c.move.hyperAfter >= 0.0f) {
      EXPECT_NEAR(P().hyper, c.move.hyperAfter, 1e-4f);
    }
    if (c.formAfter >= 0) {
      EXPECT_EQ(P().charaState, c.formAfter);
    }
    Finish();
  }
}

// A special started in the summon before the creature is made leaves GORSE
// without one, in form 0: the moves still run, no order is written, SP with
// WA only restarts the current action, and the hyper's end sets form 1.
TEST_F(GorseBattleTest, WithoutACreatureMovesRunUnorderedAndFormZeroRestarts) {
  Begin(0, 300, 0);
  for (size_t i = EnemyList.size(); i-- > 0;) {
    if (EnemyList[i].ownerSide == 1) EnemyList.erase(EnemyList.begin() + static_cast<std::ptrdiff_t>(i));
  }
  P().charaState = 0;
  g_orders.clear();
  g_lastOrder = 0;
  Keys(0, 1, WA);
  Run(40);
  EXPECT_EQ(SpawnsOf("B").size(), 11u);
  EXPECT_TRUE(g_orders.empty());
  EXPECT_EQ(GorseFindKind100(1), -1);
  // In neutral, SP held and WA pressed: the neutral action starts again.
  P().action = ACTION_NEUTRAL;
  P().actionFrame = 37;
  Keys(45, 48, SP);
  Keys(46, 47, WA);
  const auto trace = Run(10);
  bool restarted = false;
  for (const auto& [action, frame] : trace) restarted = restarted || (action == ACTION_NEUTRAL && frame <= 1);
  EXPECT_TRUE(restarted);
  Finish();
}

// Three SP specials in a row: form 2, form 3, then the lunge of form 3.
TEST_F(GorseBattleTest, SpSpecialsStepThroughTheFormsThenLunge) {
  BeginIn(0, 700, 3, 1);
  Keys(0, 3, SP);
  Keys(1, 2, HYPER);
  Keys(100, 103, SP);
  Keys(101, 102, HYPER);
  Keys(200, 203, SP);
  Keys(201, 202, HYPER);
  Run(205);
  EXPECT_EQ(P().action, GORSE_SPECIAL4_FORM3);
  EXPECT_EQ(P().charaState, 3);
  // The cannon (form 2) and the wings and gene (form 3) were woken.
  int shown = 0;
  for (const EnemyData& e : EnemyList) {
    if (e.ownerSide == 1 && (e.type == kGorseCannon || e.behaviour == 700 || e.behaviour == 800)) {
      shown += e.state == kGorseFormShown ? 1 : 0;
    }
  }
  EXPECT_EQ(shown, 5);
  Finish();
}

// The computer spends a stock by its form, its steering mode and its life:
// the next form in mode 1 with 1.5 stocks, or once its life has fallen
// below the form's third; otherwise the WB special from afar and the DASH
// special near.
TEST_F(GorseBattleTest, ComputerSpendsAStockOnTheNextFormOnlyWhenItsRulesSay) {
  struct Case {
    const char* name;
    int mode, form;
    float hyper;
    int life;         // of 3000
    float distance;
    ButtonWord want;
  } cases[] = {
      {"mode 1, 1.5 stocks: next form", 1, 1, 1.5f, 3000, 600, 0x140},
      {"mode 1, form 3: no next form, WB special from afar", 1, 3, 1.5f, 3000, 600, 0x120},
      {"mode 2, full life, afar: WB special", 2, 1, 1.5f, 3000, 600, 0x120},
      {"mode 2, full life, near: DASH special", 2, 1, 1.5f, 3000, 300, 0x180},
      {"mode 1, 1.2 stocks, full life: WB special", 1, 1, 1.2f, 3000, 600, 0x120},
      {"below two thirds, form 1: next form", 2, 1, 1.2f, 1900, 600, 0x140},
      {"below two thirds, form 2: DASH special near", 2, 2, 1.2f, 1900, 300, 0x180},
      {"below a third, form 2: next form", 2, 2, 1.2f, 900, 300, 0x140},
  };
  MatchSetup.difficulty = DIFFICULTY_NORMAL;
  // A seed under which the stock test passes at GameFrame 600 (the draws
  // before it do not depend on the case).
  uint32_t seed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerList.assign(2, PlayerData{});
    PlayerData& p = PlayerList[0];
    PlayerData& o = PlayerList[1];
    p.side = 1;
    o.side = 2;
    o.pos[0] = c.distance;
    p.chara = CHARA_GORSE;
    p.cpuMode = c.mode;
    p.charaState = c.form;
    p.hyper = c.hyper;
    p.maxLife = 3000;
    p.life = c.life;
    p.energyA = p.energyB = 1.0f;
    o.maxLife = o.life = 3000;
    o.shieldTimer = 10;
    GameFrame = 600;
    ButtonWord key = 0;
    if (seed == 0) {
      for (uint32_t s = 1; s < 500 && seed == 0; ++s) {
        kiva::SeedRandom(s);
        GorseCpuInput(&p, &key);
        if ((key & 0x100) != 0) seed = s;
        p.cpuMode = c.mode;
      }
      ASSERT_NE(seed, 0u);
    }
    kiva::SeedRandom(seed);
    GorseCpuInput(&p, &key);
    EXPECT_EQ(key, c.want);
  }
  PlayerList.clear();
}

class GorseCpuBattleTest : public GorseBattleTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GorseCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  ExpectCpuBattleRepeatsAndReplays(static_cast<CharaId>(GetParam().first), GetParam().second, "BMFA");
}

INSTANTIATE_TEST_SUITE_P(Opponents, GorseCpuBattleTest,
                         ::testing::Values(std::make_pair(static_cast<int>(CHARA_PELLA), 0),
                                           std::make_pair(static_cast<int>(CHARA_PELLA), 1),
                                           std::make_pair(static_cast<int>(CHARA_PELLA), 2),
                                           std::make_pair(static_cast<int>(CHARA_GORSE), 0),
                                           std::make_pair(static_cast<int>(CHARA_GORSE), 1),
                                           std::make_pair(static_cast<int>(CHARA_GORSE), 2)));

// Two computer GORSEs at the hardest level (creatures, fannels, hands, fuses
// and hypers on both sides): once the first frames have grown every list to
// its working size, no frame of the battle allocates.
TEST_F(GorseBattleTest, BattleFramesDoNotAllocate) {
  if (!alloccount::Install()) GTEST_SKIP() << "allocations are counted through AddressSanitizer's hooks";
  Start(CpuSetup(CHARA_GORSE, DIFFICULTY_HARD));
  StepToFrame(10);
  g_spawns.reserve(1 << 16);  // the test's own record of the spawns
  g_orders.reserve(1 << 12);
  alloccount::Start();
  int frames = 0;
  while (!Ended() && frames < 20000) {
    Step(1);
    ++frames;
  }
  const long allocations = alloccount::Stop();
  EXPECT_TRUE(Ended());
  EXPECT_EQ(allocations, 0) << "allocations over " << frames << " frames";
}

// The program records a battle of its hardest computer GORSE against a GORSE
// and plays it back to the same end and final state.
TEST(GorseProgram, RecordedBattlePlaysBackThroughTr2Replay) {
  if (tr2run::Tr2Path().empty()) GTEST_SKIP() << "tr2 not built";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tr2_gorse_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "gorse.rpl").string();
  std::string recorded;
  ASSERT_EQ(tr2run::RunTr2("--record-demo " + tr2run::Quote(file) + " --chara GORSE,GORSE --level 2", dir.string(),
                           &recorded),
            0)
      << recorded;
  std::string played;
  EXPECT_EQ(tr2run::RunTr2("--replay " + tr2run::Quote(file), dir.string(), &played), 0) << played;
  EXPECT_NE(played.find("replay: matches its recording"), std::string::npos) << played;
  int32_t frameA = 0, frameB = 0;
  uint64_t hashA = 0, hashB = 0;
  ASSERT_TRUE(tr2run::ReadBattleEnd(recorded, "demo battle", &frameA, &hashA)) << recorded;
  ASSERT_TRUE(tr2run::ReadBattleEnd(played, "replay", &frameB, &hashB)) << played;
  EXPECT_EQ(frameA, frameB);
  EXPECT_EQ(hashA, hashB);
  std::filesystem::remove_all(dir);
}

}  // namespace
