// ROSK: his sprite sets against the generated packs, his draw handlers'
// poses, scripted battles in both control schemes that run every move,
// special and the hyper (spawns, frames and energies checked against the move
// tables), the rules of his computer opponents, and his computer opponents
// playing whole battles against PELLA and against himself.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/rosk.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"
#include "support/battle_fixture.h"
#include "support/alloc_count.h"
#include "support/chara_sets.h"
#include "support/spawn_log.h"

namespace {

// ---------------------------------------------------------------- sprite sets

std::vector<std::string> Keys(const char* stem, int frames, bool twoDigits = true) {
  return CharaSetKeys(stem, frames, twoDigits);
}

// His sets as the loader table lists them, in load order.
const std::vector<CharaSetRow>& ExpectedSets() {
  static const std::vector<CharaSetRow> rows = {
      {495, Keys("rk_std", 3), 96},          {500, Keys("rk_fwd", 3), 96},          {501, Keys("rk_bck", 3), 96},
      {497, Keys("rk_los", 6), 96},          {499, Keys("rk_sld", 5), 96},          {496, Keys("rk_dsh", 9), 96},
      {510, Keys("rk_atkA", 7), 96},         {512, Keys("rk_atkB", 6), 96},         {517, Keys("rk_atkC", 5), 96},
      {502, Keys("rk_rng", 2), 512},         {504, {"rk_system"}, 512},             {519, Keys("rk_lnceR", 6, false), 128},
      {520, Keys("rk_lnceB", 6, false), 128}, {521, Keys("rk_swordR", 6, false), 160},
      {522, Keys("rk_swordB", 6, false), 160}, {523, {"rk_wingR"}, 320},           {524, {"rk_wingB"}, 320},
      {525, Keys("rk_chain", 5), 72},        {526, Keys("rk_aura", 2, false), 128}, {527, {"rk_laser"}, 128},
  };
  return rows;
}

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = RoskSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

int FramesOf(ActionCode code) { return CharaRowFrames(ExpectedSets(), code); }

TEST(RoskLoader, AsksForExactlyHisSetsInOrder) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kRoskPackA, kRoskPackB), "mdl\\charaRoskA.dat");
  EXPECT_STREQ(CharaPackFor(1, kRoskPackA, kRoskPackB), "mdl\\charaRoskB.dat");
}

TEST(RoskLoader, EveryFrameIsInBothGeneratedPacks) {
  if (!ExpectPacksHoldRows(LoaderSets(), "/mdl/charaRoskA.dat", "/mdl/charaRoskB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw poses

// The one pose a draw handler shows this frame (shown false: nothing drawn).
struct RoskPose {
  bool shown;
  ActionCode set;
  int index;
  int orientation;
  bool trail;
};
RoskPose RoskDrawPose(ActionCode handler, const PlayerData* p) {
  CharaLayer layers[kCharaMaxLayers];
  const size_t n = RoskDrawLayers(handler, p, layers);
  EXPECT_LE(n, 1u) << handler;
  if (n == 0) return RoskPose{false, handler, 0, CHARA_ORIENT_FACING, false};
  return RoskPose{true, layers[0].set, layers[0].index, layers[0].orientation, layers[0].trail};
}

const ActionCode kHandlers[] = {495, 496, 497, 498, 499, 505, 506, 507, 508, 509,
                                510, 511, 512, 513, 514, 515, 516, 517, 518};

void CheckPoseInsideItsSet(const PlayerData& p, void* handlerPtr) {
  const ActionCode h = *static_cast<const ActionCode*>(handlerPtr);
  const RoskPose pose = RoskDrawPose(h, &p);
  if (!pose.shown) {
    ASSERT_EQ(h, ROSK_LOSE) << p.actionFrame;
    return;
  }
  const int frames = FramesOf(pose.set);
  ASSERT_GT(frames, 0) << "handler " << h << " set " << pose.set;
  ASSERT_GE(pose.index, 0) << "handler " << h << " frame " << p.actionFrame;
  ASSERT_LT(pose.index, frames) << "handler " << h << " set " << pose.set << " frame " << p.actionFrame;
  EXPECT_EQ(pose.orientation, h == ROSK_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING) << h;
}

TEST(RoskDraw, EveryHandlerStaysInsideItsSetOverFrames0To300) {
  for (ActionCode h : kHandlers) ForEachCharaDrawState(&CheckPoseInsideItsSet, &h);
}

TEST(RoskDraw, SetIndexAndTrailPerMove) {
  struct Case {
    ActionCode handler;
    int frame;
    ActionCode set;
    int index;
    bool trail;
  };
  const Case cases[] = {
      {495, 0, 495, 0, true},  {495, 5, 495, 1, true},  {495, 15, 495, 1, true}, {498, 9, 497, 1, false},
      {499, 3, 499, 0, false}, {499, 40, 499, 4, false}, {505, 17, 499, 4, false}, {506, 8, 499, 2, false},
      {507, 5, 499, 1, true},  {510, 7, 510, 2, false}, {509, 30, 510, 6, false}, {508, 16, 510, 5, false},
      {511, 12, 499, 3, false}, {514, 13, 510, 3, false}, {513, 50, 510, 6, false}, {516, 27, 510, 6, false},
      {515, 9, 499, 2, false}, {512, 13, 512, 3, false}, {512, 30, 512, 5, false}, {517, 0, 517, 0, false},
      {517, 4, 517, 1, false}, {517, 8, 517, 2, false}, {517, 12, 517, 3, false}, {517, 16, 517, 4, false},
      {517, 20, 517, 3, false}, {517, 24, 517, 2, false}, {518, 28, 517, 3, false}, {518, 32, 517, 4, false},
  };
  for (const Case& c : cases) {
    PlayerData p{};
    p.actionFrame = c.frame;
    const RoskPose pose = RoskDrawPose(c.handler, &p);
    EXPECT_TRUE(pose.shown) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.set, c.set) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.index, c.index) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.trail, c.trail) << c.handler << " @" << c.frame;
  }
}

TEST(RoskDraw, StandingByDirectionDashByCourseAndKnockOutFlicker) {
  PlayerData p{};
  p.opponentOnRight = 1;
  p.buttons.left = BUTTON_STATE_HELD;
  EXPECT_EQ(RoskDrawPose(ROSK_STD, &p).set, ROSK_BCK);
  p.buttons.left = BUTTON_STATE_UP;
  p.buttons.right = BUTTON_STATE_PRESSED;
  EXPECT_EQ(RoskDrawPose(ROSK_STD, &p).set, ROSK_FWD);
  p.buttons.right = BUTTON_STATE_UP;
  p.facing = 0.2f;  // toward the opponent: frames 0..5 every 2
  p.actionFrame = 11;
  EXPECT_EQ(RoskDrawPose(ROSK_DASH, &p).index, 5);
  p.facing = 3.0f;  // away: 6, 7, 8, 7 every 3
  for (int f : {0, 3, 6, 9, 12}) {
    p.actionFrame = f;
    EXPECT_EQ(RoskDrawPose(ROSK_DASH, &p).index, 6 + CharaCycle(f / 3)) << f;
  }
  p.actionFrame = 4;
  GameFrame = 10;
  EXPECT_EQ(RoskDrawPose(ROSK_LOSE, &p).index, 4);
  GameFrame = 11;
  EXPECT_EQ(RoskDrawPose(ROSK_LOSE, &p).index, 1);
  p.actionFrame = 100;
  EXPECT_FALSE(RoskDrawPose(ROSK_LOSE, &p).shown);
}

// ---------------------------------------------------------------- scripted battles

// One expected spawn: module, code, the move it came from and its frame.
struct Want {
  char module;
  int code, action, frame;
};
using Wants = std::vector<Want>;

Wants Join(std::initializer_list<Wants> parts) {
  Wants out;
  for (const Wants& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The spawns of a move frame by frame: `at(f, out)` appends those of frame f.
Wants Frames(int from, int to, const std::function<void(int, Wants&)>& at) {
  Wants out;
  for (int f = from; f <= to; ++f) at(f, out);
  return out;
}

// The common bubbles 2690..2697 are one kind here (their code is a random pick).
int KindOf(const Spawn& s) { return s.module == 'C' && s.code >= 2690 && s.code <= 2697 ? 2690 : s.code; }

constexpr int kT0 = 220;  // buttons are live from battle frame 200

struct ScriptCase {
  const char* name;
  int scheme;
  float distance;  // ROSK placed this far left of the opponent at the start frame
  float hyper;
  std::vector<KeyScript::Span> keys;  // frames relative to the start frame
  int frames;                         // frames run
  Wants want;                         // every spawn of his act handlers, in order
  float energyA, energyB;             // energies at the last spawn
  float hyperAfter;                   // the gauge after the move
  float startA = 1.0f, startB = 1.0f; // energies at the start frame
};

constexpr ButtonWord WA = BUTTON_WA, WB = BUTTON_WB, SP = BUTTON_SP, DASH = BUTTON_DASH, HYPER = BUTTON_HYPER,
                     GUARD = BUTTON_GUARD;

Wants LanceRing() {
  Wants out;
  for (int i = -12; i <= 11; ++i) out.push_back({'M', i % 2 == 0 ? 110 : 160, 506, 15});
  return out;
}

Wants ChainSpecialSpawns() {
  return Frames(0, 80, [](int f, Wants& w) {
    if (f == 0) w.push_back({'C', 250, 514, 0});
    if (f == 25) {
      for (int k = 0; k < 15; ++k) {
        w.push_back({'E', 500, 514, 25});
        w.push_back({'M', 500, 514, 25});
      }
    }
    if (f >= 10 && f <= 40 && f % 10 == 0) w.push_back({'E', 560, 514, f});
  });
}

Wants SwordSpecialFarSpawns() {
  return Frames(0, 80, [](int f, Wants& w) {
    if (f == 0) w.push_back({'C', 250, 516, 0});
    if (f >= 5 && f <= 45) w.push_back({'M', f % 2 == 0 ? 201 : 251, 516, f});
    if (f % 5 == 0 && f < 60) w.push_back({'E', 300, 516, f});
  });
}

Wants SwordSpecialNearSpawns() {
  return Frames(0, 60, [](int f, Wants& w) {
    if (f == 0) w.push_back({'C', 250, 515, 0});
    if (f >= 6 && f <= 46 && f % 2 == 0) w.push_back({'M', (f / 2) % 2 == 0 ? 202 : 252, 515, f});
    if (f % 5 == 0 && f < 60) w.push_back({'E', 300, 515, f});
  });
}

Wants StrikeSpawns(int action) {
  Wants out;
  for (int f : {12, 15, 18, 21}) {
    const int code = (f - 12) % 6 == 0 ? 200 : 250;
    for (char m : {'E', 'C', 'F'}) out.push_back({m, m == 'C' ? 100 : code, action, f});
  }
  return out;
}

Wants WingSpawns() {
  Wants out{{'C', 250, 517, 0}};
  for (int i = -3; i <= 2; ++i) out.push_back({'A', i % 2 == 0 ? 100 : 150, 517, 0});
  return out;
}

Wants HyperSpawns() {
  return Frames(0, 120, [](int f, Wants& w) {
    if (f == 0) w.push_back({'C', 250, 518, 0});
    if (f >= 6 && f <= 60 && f % 2 == 0) {
      w.push_back({'E', f % 4 == 0 ? 700 : 701, 518, f});
      w.push_back({'E', f % 4 == 0 ? 751 : 750, 518, f});
    }
    if (f >= 10 && f <= 50) {
      const int code = f % 10 == 0 ? 310 : (f % 5 == 0 ? 360 : 311);
      w.push_back({'F', code, 518, f});
      w.push_back({'F', code, 518, f});
    }
    if (f >= 4 && f <= 72 && f % 3 == 0) w.push_back({'C', 2690, 518, f});
    if (f == 65) w.push_back({'C', 2700, 518, f});
  });
}

Wants Chain2Spawns(int lastFrame) {
  Wants out;
  for (int f = 5; f <= lastFrame; f += 5) {
    out.push_back({'E', 500, 511, f});
    out.push_back({'M', 510, 511, f});
  }
  return out;
}

std::vector<ScriptCase> SchemeACases() {
  const Wants lancePair{{'M', 100, 505, 12}, {'M', 150, 505, 12}};
  Wants swords;
  for (int f = 12; f <= 28; f += 2) swords.push_back({'M', (f / 2) % 2 == 0 ? 200 : 250, 508, f});
  Wants dashLances;
  for (int f = 10; f <= 30; f += 4) dashLances.push_back({'M', ((f - 10) / 4) % 2 == 0 ? 105 : 155, 507, f});
  return {
      // WA let go by frame 9 (up on 10): the charge hands over to the lance pair on frame 12.
      {"lance tap", 0, 300, 0, {{0, 0, 9, WA}}, 40, lancePair, 0.8f, 1.0f, 0.04f},
      // WA up on frame 11 still hands over; the pair still flies on frame 12.
      {"lance tap late", 0, 300, 0, {{0, 0, 10, WA}}, 40, lancePair, 0.8f, 1.0f, 0.04f},
      // WA up only from frame 13: the charge throws its ring of 24 on frame 15.
      {"lance charge", 0, 300, 0, {{0, 0, 12, WA}}, 60, LanceRing(), 0.3f, 1.0f, 0.1f},
      // Energy for one lance but not two: only the red one flies.
      {"lance short", 0, 300, 0, {{0, 0, 9, WA}}, 40, {{'M', 100, 505, 12}}, 0.05f, 1.0f, 0.02f, 0.15f},
      // Energy short of the ring: nothing.
      {"charge short", 0, 300, 0, {{0, 0, 40, WA}}, 60, {}, 0.0f, 0.0f, 0.0f, 0.5f},
      // DASH held, WA pressed in the dash: six lances, red and blue by turns.
      {"lance dash", 0, 300, 0, {{0, 0, 40, DASH}, {0, 3, 4, WA}}, 60, dashLances, 0.55f, 1.0f, 0.09f},
      // WB held past frame 10: the laser.
      {"laser", 0, 300, 0, {{0, 0, 20, WB}}, 70, {{'L', 100, 509, 10}}, 1.0f, 0.8f, 0.1f},
      // WB up on frame 6: the sword throw, nine swords.
      {"sword", 0, 300, 0, {{0, 0, 5, WB}}, 60, swords, 1.0f, 0.46f, 0.108f},
      // SP held and WA: the chain, which misses from afar.
      {"chain miss", 0, 500, 0, {{0, 0, 10, SP}, {0, 0, 1, WA}}, 90, {{'E', 500, 510, 5}, {'M', 500, 510, 5}}, 1.0f,
       1.0f, 0.05f},
      // The chain's hit confirmed by frame 12: WA chains the second; its hit, SP and WB the strike.
      {"chain, chain2, strike", 0, 230, 0, {{0, 0, 80, SP}, {0, 0, 1, WA}, {0, 12, 13, WA}, {0, 32, 33, WB}}, 80,
       Join({{{'E', 500, 510, 5}, {'M', 500, 510, 5}}, Chain2Spawns(20), StrikeSpawns(512)}), 1.0f, 1.0f, 0.21f},
      // SP held and WB: the strike, four blows.
      {"strike", 0, 300, 0, {{0, 0, 3, SP}, {0, 0, 1, WB}}, 50, StrikeSpawns(512), 1.0f, 1.0f, 0.08f},
      {"laser special A", 0, 300, 1, {{0, 0, 1, HYPER}}, 90, {{'C', 250, 513, 0}, {'L', 150, 513, 10}}, 1.0f, 1.0f,
       0.0f},
      {"chain special A", 0, 300, 1, {{0, 0, 1, DASH | HYPER}}, 90, ChainSpecialSpawns(), 1.0f, 1.0f, 0.0f},
      {"sword special far A", 0, 300, 1, {{0, 0, 1, WB | HYPER}}, 90, SwordSpecialFarSpawns(), 1.0f, 1.0f, 0.0f},
      // Exactly 240 away is far.
      {"sword special at 240", 0, 240, 1, {{0, 0, 1, WB | HYPER}}, 90, SwordSpecialFarSpawns(), 1.0f, 1.0f, 0.0f},
      {"sword special near A", 0, 200, 1, {{0, 0, 1, WB | HYPER}}, 70, SwordSpecialNearSpawns(), 1.0f, 1.0f, 0.0f},
      {"wing A", 0, 300, 1, {{0, 0, 1, SP | HYPER}}, 130, WingSpawns(), 1.0f, 1.0f, 0.0f},
      {"hyper A", 0, 300, 3, {{0, 0, 1, SP | WB | HYPER}}, 130, HyperSpawns(), 1.0f, 1.0f, 0.0f},
      // With 2.5 the hyper cannot pay: the SP special (the wings) starts for 1.
      {"hyper short A", 0, 300, 2.5f, {{0, 0, 1, SP | WB | HYPER}}, 130, WingSpawns(), 1.0f, 1.0f, 1.5f},
      // Scheme B: HYPER held, the second button pressed.
      {"laser special B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WA}}, 90, {{'C', 250, 513, 0}, {'L', 150, 513, 10}},
       1.0f, 1.0f, 0.0f},
      {"chain special B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, DASH}}, 90, ChainSpecialSpawns(), 1.0f, 1.0f, 0.0f},
      {"sword special far B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WB}}, 90, SwordSpecialFarSpawns(), 1.0f, 1.0f,
       0.0f},
      {"sword special near B", 1, 200, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WB}}, 70, SwordSpecialNearSpawns(), 1.0f, 1.0f,
       0.0f},
      {"wing B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, SP}}, 130, WingSpawns(), 1.0f, 1.0f, 0.0f},
      {"hyper B", 1, 300, 3, {{0, 0, 3, HYPER}, {0, 1, 2, GUARD}}, 130, HyperSpawns(), 1.0f, 1.0f, 0.0f},
  };
}

// The ordinary moves read the same buttons in both schemes: every scheme-A
// case without HYPER or GUARD runs again under scheme B.
std::vector<ScriptCase> Cases() {
  std::vector<ScriptCase> all = SchemeACases();
  const size_t n = all.size();
  for (size_t i = 0; i < n; ++i) {
    ScriptCase c = all[i];
    bool ordinary = c.scheme == 0;
    for (const KeyScript::Span& k : c.keys) ordinary = ordinary && (k.word & (BUTTON_HYPER | BUTTON_GUARD)) == 0;
    if (!ordinary) continue;
    c.scheme = 1;
    all.push_back(c);
  }
  return all;
}

class RoskBattleTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    WatchCharacterSpawns(CHARA_ROSK, kActionBaseRosk, 33, true);
  }
  PlayerData& P() { return PlayerList[0]; }
  PlayerData& O() { return PlayerList[1]; }

  // ROSK (side 1) against PELLA (side 2, standing), the stage set at the start frame.
  static MatchSetupData RoskSetup(int scheme) {
    MatchSetupData m = LocalSetup();
    m.chara[0] = CHARA_ROSK;
    m.chara[1] = CHARA_PELLA;
    m.controlScheme[0] = scheme;
    return m;
  }
  void Begin(int scheme, float distance, float hyper, float energyA = 1.0f, float energyB = 1.0f) {
    Start(RoskSetup(scheme));
    StepToFrame(kT0);
    P().pos[0] = O().pos[0] - distance;
    P().pos[1] = O().pos[1];
    P().hyper = hyper;
    P().energyA = energyA;
    P().energyB = energyB;
    g_spawns.clear();
  }
  void End() {
    GameEndReason = END_REASON_QUIT;
    GameExit();
    SceneNeedsInit = 1;
    CurrentScene = 0;
    script.spans.clear();
  }
  void Keys(int from, int to, ButtonWord w) { script.Hold(0, kT0 + from, kT0 + to, w); }
  // Runs n frames, noting the action and frame after each.
  std::vector<std::pair<int, int>> Run(int n) {
    std::vector<std::pair<int, int>> trace;
    for (int i = 0; i < n && !Ended(); ++i) {
      Step(1);
      trace.emplace_back(P().action, P().actionFrame);
    }
    return trace;
  }
};

// A test name from a case name: letters and digits, words run together.
std::string CaseName(const std::string& text) {
  std::string out;
  bool upper = true;
  for (char ch : text) {
    if (std::isalnum(static_cast<unsigned char>(ch)) == 0) {
      upper = true;
      continue;
    }
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
    upper = false;
  }
  return out;
}

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name << (c.scheme == 1 ? " (scheme B)" : ""); }

// One table of cases; each case runs as its own test.
class RoskMoveTest : public RoskBattleTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(RoskMoveTest, SpawnsAndSpendsAsTheMoveTablesSay) {
  const ScriptCase& c = GetParam();
  Begin(c.scheme, c.distance, c.hyper, c.startA, c.startB);
  for (const KeyScript::Span& s : c.keys) Keys(s.from, s.to, s.word);
  Run(c.frames);
  const std::vector<Spawn>& got = g_spawns;
  ASSERT_EQ(got.size(), c.want.size());
  for (size_t i = 0; i < c.want.size(); ++i) {
    EXPECT_EQ(got[i].module, c.want[i].module) << "#" << i;
    EXPECT_EQ(KindOf(got[i]), c.want[i].code) << "#" << i;
    EXPECT_EQ(got[i].action, c.want[i].action) << "#" << i;
    EXPECT_EQ(got[i].frame, c.want[i].frame) << "#" << i;
  }
  if (!got.empty()) {
    EXPECT_NEAR(got.back().energyA, c.energyA, 1e-4f);
    EXPECT_NEAR(got.back().energyB, c.energyB, 1e-4f);
  }
  EXPECT_NEAR(P().hyper, c.hyperAfter, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Moves, RoskMoveTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ScriptCase>& i) {
                           return CaseName(i.param.name) + (i.param.scheme == 1 ? "SchemeB" : "");
                         });

// How each move leaves: the first frame a DASH press cancels it (none for the
// near sword special) and the last frame it runs without one.
struct ExitCase {
  const char* name;
  ActionCode move;
  float hyper;
  std::vector<KeyScript::Span> keys;
  int cancelFrom;  // -1: never
  int endAfter;
};

const std::vector<ExitCase>& ExitCases() {
  static const std::vector<ExitCase> cases = {
      {"lance", 505, 0, {{0, 0, 9, WA}}, 15, 30},
      {"lance charge", 506, 0, {{0, 0, 60, WA}}, 30, 50},
      {"lance dash", 507, 0, {{0, 0, 3, DASH}, {0, 2, 3, WA}}, 35, 50},
      {"chain", 510, 0, {{0, 0, 1, SP | WA}}, 30, 80},
      {"laser", 509, 0, {{0, 0, 30, WB}}, 50, 60},
      {"sword", 508, 0, {{0, 0, 5, WB}}, 30, 50},
      {"strike", 512, 0, {{0, 0, 1, SP | WB}}, 30, 40},
      {"laser special", 513, 1, {{0, 0, 1, HYPER}}, 60, 80},
      {"chain special", 514, 1, {{0, 0, 1, DASH | HYPER}}, 50, 80},
      {"sword special far", 516, 1, {{0, 0, 1, WB | HYPER}}, 60, 80},
      {"sword special near", 515, 1, {{0, 0, 1, WB | HYPER}}, -1, 60},
      {"wing", 517, 1, {{0, 0, 1, SP | HYPER}}, 100, 120},
      {"hyper", 518, 3, {{0, 0, 1, SP | WB | HYPER}}, 100, 120},
  };
  return cases;
}

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class RoskExitTest : public RoskBattleTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(RoskExitTest, CancelsAndEndsOnItsFrames) {
  const ExitCase& c = GetParam();
  const float distance = c.move == 515 ? 200.0f : 300.0f;
  // The lance dash starts on relative frame 2 (the dash first).
  const int start = c.move == 507 ? 2 : 0;
  // DASH one frame before the cancel window and on its first frame; a move
  // without one is pressed late (its frame 58) and still runs to its end.
  const std::vector<int> presses = c.cancelFrom < 0 ? std::vector<int>{58}
                                                     : std::vector<int>{c.cancelFrom - 1, c.cancelFrom};
  for (int at : presses) {
    SCOPED_TRACE("DASH on frame " + std::to_string(at));
    Begin(0, distance, c.hyper);
    for (const KeyScript::Span& s : c.keys) Keys(s.from, s.to, s.word);
    Keys(start + at, start + at + 1, DASH);
    const auto trace = Run(start + c.endAfter + 2);
    if (at == c.cancelFrom) {
      EXPECT_EQ(trace[static_cast<size_t>(start + at)].first, ACTION_DASH);
    } else {
      EXPECT_EQ(trace[static_cast<size_t>(start + at)].first, c.move);
      EXPECT_EQ(trace[static_cast<size_t>(start + c.endAfter)].first, c.move);
      EXPECT_EQ(trace[static_cast<size_t>(start + c.endAfter + 1)].first, ACTION_NEUTRAL);
    }
    End();
  }
}

INSTANTIATE_TEST_SUITE_P(Moves, RoskExitTest, ::testing::ValuesIn(ExitCases()),
                         [](const ::testing::TestParamInfo<ExitCase>& i) { return CaseName(i.param.name); });

TEST_F(RoskBattleTest, ChainSpecialHeatsANearOpponentOnly) {
  for (float distance : {300.0f, 400.0f}) {
    Begin(0, distance, 1);
    O().heat = 0.0f;
    Keys(0, 1, DASH | HYPER);
    Run(20);  // frames 0 to 19
    EXPECT_EQ(O().heat, 0.0f) << distance;
    Run(21);  // frames 20 to 40
    if (distance < 320.0f) {
      EXPECT_GT(O().heat, 1.9f);  // 2.1 less the cooling of its own frames
    } else {
      EXPECT_LT(O().heat, 0.1f);
    }
    End();
  }
}

TEST_F(RoskBattleTest, WingsStartSixtyDegreesApartAndCircleTheirOwnWay) {
  Begin(0, 300, 1);
  Keys(0, 1, SP | HYPER);
  Run(1);
  std::vector<const EnemyData*> wings;
  for (const EnemyData& e : EnemyList) {
    if (e.kind == CHARA_ROSK) wings.push_back(&e);
  }
  ASSERT_EQ(wings.size(), 6u);
  for (int i = -3; i <= 2; ++i) {
    const EnemyData& w = *wings[static_cast<size_t>(i + 3)];
    EXPECT_EQ(w.type, i % 2 == 0 ? 100 : 150) << i;
    EXPECT_FLOAT_EQ(w.spin, i % 2 == 0 ? 0.1f : -0.1f) << i;
    EXPECT_FLOAT_EQ(w.heading, static_cast<float>(i) * kPi / 3.0f) << i;
    EXPECT_EQ(w.ownerSerial, P().serial);
  }
  End();
}

TEST_F(RoskBattleTest, WaDuringAChainThatMissedDoesNothing) {
  Begin(0, 500, 0);
  Keys(0, 30, SP);
  Keys(0, 1, WA);
  Keys(12, 13, WA);
  const auto trace = Run(20);
  EXPECT_EQ(trace[12].first, ROSK_CHAIN);
  EXPECT_EQ(trace[19].first, ROSK_CHAIN);
  End();
}

// ---------------------------------------------------------------- computer opponent

class RoskCpuRuleTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();  // the registry's cost table
    PlayerList.assign(2, PlayerData{});
    for (int i = 0; i < 2; ++i) {
      PlayerData& p = PlayerList[static_cast<size_t>(i)];
      p.side = i + 1;
      p.serial = 100 + i;
      p.chara = CHARA_ROSK;
      p.energyA = p.energyB = 1.0f;
      p.life = p.maxLife = 10000;
    }
    PlayerList[1].pos[0] = 450.0f;  // beyond 400, short of 500
    MatchSetup = MatchSetupData{};
    MatchSetup.difficulty = DIFFICULTY_NORMAL;
    kiva::SeedRandom(3);
  }
  void TearDown() override {
    PlayerList.clear();
    BattleTest::TearDown();
  }
  PlayerData& Me() { return PlayerList[0]; }
  PlayerData& Them() { return PlayerList[1]; }
  ButtonWord Key(int frame, bool easy = false) {
    GameFrame = frame;
    ButtonWord k = 0;
    (easy ? RoskCpuInputEasy : RoskCpuInput)(&Me(), &k);
    return k;
  }
};

TEST_F(RoskCpuRuleTest, FromAfarWaAloneOnlyOnItsFramesAndLetGoBetween) {
  for (bool easy : {false, true}) {
    std::vector<int> waAlone;
    for (int t = 0; t < 1200; ++t) {
      const ButtonWord k = Key(t, easy);
      const int m = (t + 255) % 600;
      if (m < 550) continue;  // the window: 295..344 of every 600
      if (k == BUTTON_WA) {
        waAlone.push_back(t % 600);
      } else {
        EXPECT_EQ(k & BUTTON_WA, 0) << t << (easy ? " easy" : "");
      }
    }
    const std::vector<int> want = easy ? std::vector<int>{305, 325, 305, 325} : std::vector<int>{300, 315, 330, 300, 315, 330};
    EXPECT_EQ(waAlone, want) << (easy ? "easy" : "normal");
  }
}

TEST_F(RoskCpuRuleTest, ChargeThatCannotPayItsRingLetsGo) {
  Me().action = ROSK_LANCE_CHARGE;
  Me().actionFrame = 10;
  Me().energyA = 0.7f;  // pays the ring: the renewed key stands
  kiva::SeedRandom(5);
  EXPECT_NE(Key(10), 0);
  Me().energyA = 0.5f;
  kiva::SeedRandom(5);
  EXPECT_EQ(Key(10), 0);
}

TEST_F(RoskCpuRuleTest, ChainFollowUpsOnAConfirmedHit) {
  Them().pos[0] = 150.0f;
  Them().action = ACTION_KNOCKBACK;
  Me().action = ROSK_CHAIN;
  Me().actionFrame = 12;
  EXPECT_EQ(Key(7), 0);
  Me().actionFrame = 13;
  Me().meleeConnected = 1;
  EXPECT_EQ(Key(7), BUTTON_WA);

  // The second chain: the sword special with a stock near by, else the
  // strike near by or short of WB energy, else the laser.
  struct Case {
    float hyper, distance, energyB;
    int frame;
    bool easy;
    ButtonWord want;
  } cases[] = {
      {1.0f, 150.0f, 1.0f, 8, false, 0x120}, {1.0f, 150.0f, 1.0f, 9, false, 0x120},
      {1.0f, 150.0f, 1.0f, 8, true, 0x120},  {1.0f, 150.0f, 1.0f, 9, true, 0x60},
      {0.5f, 150.0f, 1.0f, 8, false, 0x60},  {0.5f, 250.0f, 0.5f, 8, false, 0x60},
      {1.0f, 250.0f, 1.0f, 8, false, 0x20},
  };
  Me().action = ROSK_CHAIN2;
  for (const Case& c : cases) {
    Me().actionFrame = 20;
    Me().meleeConnected = 0;
    Me().hyper = c.hyper;
    Me().energyB = c.energyB;
    Them().pos[0] = c.distance;
    EXPECT_EQ(Key(c.frame, c.easy), 0) << c.frame;
    Me().actionFrame = 21;
    Me().meleeConnected = 1;
    EXPECT_EQ(Key(c.frame, c.easy), c.want) << c.hyper << " " << c.distance << " " << c.frame << (c.easy ? " easy" : "");
  }
}

struct CpuCase {
  CharaId opponent;
  int level;
};

void PrintTo(const CpuCase& c, std::ostream* os) { *os << c.opponent << " at level " << c.level; }

class RoskCpuBattleTest : public RoskBattleTest, public ::testing::WithParamInterface<CpuCase> {};

TEST_P(RoskCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  MatchSetupData m = RoskSetup(0);
  m.playType = PLAYTYPE_VS_CPU;
  m.controller[0] = m.controller[1] = CONTROLLER_CPU;
  m.chara[1] = GetParam().opponent;
  m.colour[1] = 1;
  m.difficulty = GetParam().level;
  const HeadlessBattleResult a = RunBattleHeadless(m, nullptr, nullptr, 20000);
  ASSERT_TRUE(a.ended);
  EXPECT_GE(a.overFrame, 0);
  const BattleResult ra = ResultData;
  const ReplayRecord recorded = ReplayData;
  EXPECT_FALSE(g_spawns.empty());  // he fought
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
}

INSTANTIATE_TEST_SUITE_P(Levels, RoskCpuBattleTest,
                         ::testing::Values(CpuCase{CHARA_PELLA, 0}, CpuCase{CHARA_PELLA, 1}, CpuCase{CHARA_PELLA, 2},
                                           CpuCase{CHARA_ROSK, 0}, CpuCase{CHARA_ROSK, 1}, CpuCase{CHARA_ROSK, 2}),
                         [](const ::testing::TestParamInfo<CpuCase>& i) {
                           return std::string(i.param.opponent == CHARA_PELLA ? "Pella" : "Rosk") + "Level" +
                                  std::to_string(i.param.level);
                         });

// ---------------------------------------------------------------- allocation

// Two computer ROSKs fight; once the first frames have grown every list to
// its working size, no frame of the battle allocates (counted through the
// sanitizer's allocator hooks).
TEST_F(RoskBattleTest, BattleFramesDoNotAllocate) {
  if (!alloccount::Install()) GTEST_SKIP() << "allocations are counted through AddressSanitizer's hooks";
  MatchSetupData m = RoskSetup(0);
  m.playType = PLAYTYPE_VS_CPU;
  m.controller[0] = m.controller[1] = CONTROLLER_CPU;
  m.chara[1] = CHARA_ROSK;
  m.colour[1] = 1;
  m.difficulty = DIFFICULTY_HARD;
  Start(m);
  StepToFrame(10);
  g_spawns.reserve(1 << 16);  // the test's own record of his spawns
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

}  // namespace
