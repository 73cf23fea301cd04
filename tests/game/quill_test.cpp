// QUILL: her sprite sets against the generated packs, her draw handlers'
// poses and the jamming glow, scripted battles in both control schemes that
// run every move, special and the hyper (spawns, frames and energies checked
// against the move tables), the jamming's life, her rocks' launch and her
// swing's throw, and her computer opponents playing whole battles against
// PELLA and against herself.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/actors/quill_actor.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/quill.h"
#include "game/shell/mainloop.h"
#include "game/shell/registry.h"
#include "game/weapons/laser.h"
#include "support/battle_fixture.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"

namespace {

// ---------------------------------------------------------------- sprite sets

const std::vector<CharaSetRow>& ExpectedSets() {
  static const auto Keys = [](const char* stem, int frames) { return CharaSetKeys(stem, frames); };
  static const std::vector<CharaSetRow> rows = {
      {91, Keys("ql_std", 8), 96},    {96, Keys("ql_fwd", 3), 96},    {97, Keys("ql_bck", 3), 96},
      {93, Keys("ql_los", 6), 96},    {95, Keys("ql_sld", 4), 96},    {92, Keys("ql_dsh", 6), 96},
      {98, Keys("ql_rng", 2), 512},   {100, {"ql_system"}, 512},      {120, Keys("ql_actA", 6), 96},
      {121, Keys("ql_actB", 5), 96},  {115, Keys("ql_swing", 2), 96}, {122, Keys("ql_rock", 8), 96},
  };
  return rows;
}

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = QuillSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

TEST(QuillLoader, AsksForExactlyHerSetsInOrder) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kQuillPackA, kQuillPackB), "mdl\\charaQuillA.dat");
  EXPECT_STREQ(CharaPackFor(1, kQuillPackA, kQuillPackB), "mdl\\charaQuillB.dat");
}

TEST(QuillLoader, EveryFrameIsInBothGeneratedPacks) {
  if (!ExpectPacksHoldRows(LoaderSets(), "/mdl/charaQuillA.dat", "/mdl/charaQuillB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw poses

const ActionCode kHandlers[] = {91, 92, 93, 94, 95, 101, 102, 103, 104, 105, 106,
                                107, 108, 109, 110, 111, 112, 115, 116, 117, 118, 119};

void CheckPoseInsideItsSet(const PlayerData& p, void* handlerPtr) {
  const ActionCode h = *static_cast<const ActionCode*>(handlerPtr);
  QuillPose pose{};
  if (!QuillPoseOf(h, &p, &pose)) {
    ASSERT_EQ(h, QUILL_LOSE) << p.actionFrame;
    ASSERT_GE(p.actionFrame, 100);
    return;
  }
  const int frames = CharaRowFrames(ExpectedSets(), pose.set);
  ASSERT_GT(frames, 0) << "handler " << h << " set " << pose.set;
  ASSERT_GE(pose.index, 0) << "handler " << h << " frame " << p.actionFrame;
  ASSERT_LT(pose.index, frames) << "handler " << h << " set " << pose.set << " frame " << p.actionFrame;
  EXPECT_EQ(pose.orientation, h == QUILL_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING) << h;
}

TEST(QuillDraw, EveryHandlerStaysInsideItsSetOverFrames0To300) {
  for (ActionCode h : kHandlers) ForEachCharaDrawState(&CheckPoseInsideItsSet, &h);
  PlayerData p{};
  EXPECT_FALSE(QuillPoseOf(QUILL_UNUSED, &p, nullptr));  // 113 draws nothing
}

TEST(QuillDraw, SetIndexAndTrailPerMove) {
  struct Case {
    ActionCode handler;
    int frame;
    ActionCode set;
    int index;
    bool trail;
  };
  const Case cases[] = {
      // Standing cycles all eight frames, one every five.
      {91, 0, 91, 0, true}, {91, 35, 91, 7, true}, {91, 40, 91, 0, true},
      {94, 9, 93, 1, false}, {95, 40, 95, 3, false}, {101, 12, 95, 2, false}, {106, 19, 95, 3, false},
      {103, 17, 120, 5, false}, {104, 3, 120, 1, false},
      // Special1: the shield set below 20, then the summoning set every 5.
      {105, 19, 95, 3, false}, {105, 20, 121, 0, false}, {105, 45, 121, 4, false},
      // Rock: every 4 frames; RockSpecial switches at 40.
      {109, 7, 95, 1, false}, {110, 24, 121, 1, false}, {111, 60, 121, 4, false}, {112, 39, 95, 3, false},
      {112, 44, 121, 1, false},
      // Hyper: shield, summoning, then the shield set again from 70.
      {119, 19, 95, 3, false}, {119, 36, 121, 4, false}, {119, 75, 95, 1, false},
      // The swing stages hold the swept pose in their windows.
      {115, 12, 115, 0, true}, {115, 13, 115, 1, true}, {115, 21, 115, 1, true}, {115, 22, 115, 0, true},
      {116, 6, 115, 1, true}, {117, 15, 115, 0, true}, {118, 0, 115, 1, false},
  };
  for (const Case& c : cases) {
    PlayerData p{};
    p.actionFrame = c.frame;
    QuillPose pose{};
    ASSERT_TRUE(QuillPoseOf(c.handler, &p, &pose)) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.set, c.set) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.index, c.index) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.trail, c.trail) << c.handler << " @" << c.frame;
  }
}

TEST(QuillDraw, MovingSetsDashCourseKnockOutAndGlow) {
  PlayerData p{};
  p.opponentOnRight = 0;
  p.buttons.left = BUTTON_STATE_HELD;  // LEFT is tested last: toward the opponent on the left
  p.buttons.up = BUTTON_STATE_HELD;
  p.actionFrame = 15;
  QuillPose pose{};
  ASSERT_TRUE(QuillPoseOf(QUILL_STD, &p, &pose));
  EXPECT_EQ(pose.set, QUILL_FWD);
  EXPECT_EQ(pose.index, 1);  // (15 / 5) mod 4 = 3, shown as 1
  // Dash: facing exactly pi/2 with the opponent on the right is forward; past it, backward.
  p = PlayerData{};
  p.opponentOnRight = 1;
  p.facing = kHalfPi;
  p.actionFrame = 3;
  ASSERT_TRUE(QuillPoseOf(QUILL_DASH, &p, &pose));
  EXPECT_EQ(pose.index, 1);
  p.facing = kHalfPi + 0.01f;
  ASSERT_TRUE(QuillPoseOf(QUILL_DASH, &p, &pose));
  EXPECT_EQ(pose.index, 4);
  // Knock-out flickers between the halves and vanishes at 100.
  p.actionFrame = 4;
  GameFrame = 10;
  ASSERT_TRUE(QuillPoseOf(QUILL_LOSE, &p, &pose));
  EXPECT_EQ(pose.index, 4);
  GameFrame = 11;
  ASSERT_TRUE(QuillPoseOf(QUILL_LOSE, &p, &pose));
  EXPECT_EQ(pose.index, 1);
  p.actionFrame = 100;
  EXPECT_FALSE(QuillPoseOf(QUILL_LOSE, &p, &pose));
  // The glow copy pulses from 1 to 1.2 and back every 50 frames.
  EXPECT_FLOAT_EQ(QuillGlowScale(0), 1.0f);
  EXPECT_NEAR(QuillGlowScale(25), 1.2f, 1e-5f);
  EXPECT_NEAR(QuillGlowScale(75), 1.2f, 1e-5f);
  // Only the low byte of the state is the jamming flag.
  p.charaState = 0x101;
  EXPECT_TRUE(QuillIsJamming(&p));
  p.charaState = 0x100;
  EXPECT_FALSE(QuillIsJamming(&p));
}

// ---------------------------------------------------------------- scripted battles

constexpr ButtonWord DOWN = BUTTON_DOWN;

std::vector<Want> Ring(int count, int oddCode, int evenCode, int action, int frame) {
  std::vector<Want> out;
  for (int i = -count / 2; i < count / 2; ++i) out.push_back({'B', (i & 1) != 0 ? oddCode : evenCode, action, frame});
  return out;
}
std::vector<Want> RockPair(int action) {
  return {{'A', 100, action, 6}, {'A', 100, action, 6}, {'L', 100, action, 6}, {'L', 100, action, 6}};
}
std::vector<Want> RockSpecial() {
  std::vector<Want> out;
  for (int f = 4; f <= 32; f += 4) {
    out.push_back({'A', 100, 112, f});
    out.push_back({'L', 100, 112, f});
  }
  return out;
}
std::vector<Want> Hyper() {
  std::vector<Want> out;
  for (int f = 0; f <= 25; f += 5) {
    out.push_back({'A', f % 10 == 0 ? 300 : 301, 119, f});
    out.push_back({'L', 300, 119, f});
  }
  return out;
}
// The jamming shows only common effects: the start's 250, then its sparkle.
std::vector<Want> Jamming() { return Join({{{'C', 250, 101, 0}}, Every('C', 2800, 101, 5, 25, 5)}); }

std::vector<MoveCase> Cases() {
  return WithSchemeB({
      // WA up on frame 4: the charge hands over; the tap shots leave on 12 and 14.
      {"shot tap", 0, 300, 0, {{0, 0, 2, WA}}, 40, {{'B', 210, 103, 12}, {'B', 215, 103, 14}}, 0.7f, 1.0f, 0.04f},
      // Held through 16: the ring of 32 whatever the facing.
      {"shot charge", 0, 300, 0, {{0, 0, 20, WA}}, 40, Ring(32, 105, 100, 106, 16), 0.5f, 1.0f, 0.05f},
      {"dash shot", 0, 300, 0, {{0, 0, 30, DASH}, {0, 3, 4, WA}}, 50,
       {{'B', 200, 104, 12}, {'B', 205, 104, 15}, {'B', 200, 104, 18}, {'B', 205, 104, 21}}, 0.5f, 1.0f, 0.06f},
      {"alt shot", 0, 300, 0, {{0, 0, 3, SP}, {0, 0, 1, WA}}, 50, {{'B', 300, 107, 5}}, 0.65f, 1.0f, 0.05f},
      {"rock", 0, 300, 0, {{0, 0, 1, WB}}, 50, RockPair(109), 1.0f, 0.6f, 0.075f},
      {"rock up", 0, 300, 0, {{0, 0, 3, UP}, {0, 0, 1, WB}}, 50, RockPair(110), 1.0f, 0.6f, 0.075f},
      {"rock down", 0, 300, 0, {{0, 0, 3, DOWN}, {0, 0, 1, WB}}, 50, RockPair(111), 1.0f, 0.6f, 0.075f},
      // UP wins over DOWN.
      {"rock up and down", 0, 300, 0, {{0, 0, 3, UP | DOWN}, {0, 0, 1, WB}}, 50, RockPair(110), 1.0f, 0.6f, 0.075f},
      // WB let go before frame 16: the swing ends in the throw; the stage pays its gain at 10.
      {"swing", 0, 300, 0, {{0, 0, 3, SP}, {0, 0, 1, WB}}, 60, {{'A', 200, 115, 0}}, 1.0f, 1.0f, 0.05f},
      // WB held past 16, pressed again on Swing frame 20 and Swing2 frame 13: all three stages, then the throw.
      {"swing chain", 0, 300, 0, {{0, 0, 3, SP}, {0, 0, 18, WB}, {0, 20, 31, WB}, {0, 33, 34, WB}}, 80,
       {{'A', 200, 115, 0}}, 1.0f, 1.0f, 0.15f},
      {"special1 A", 0, 300, 1, {{0, 0, 1, HYPER}}, 60, Ring(16, 225, 220, 105, 10), 1.0f, 1.0f, 0.0f},
      {"jamming A", 0, 300, 1, {{0, 0, 1, SP | HYPER}}, 40, Jamming(), 1.0f, 1.0f, 0.0f, "C"},
      {"rock special A", 0, 300, 1, {{0, 0, 1, WB | HYPER}}, 80, RockSpecial(), 1.0f, 1.0f, 0.0f},
      {"special2 A", 0, 300, 1, {{0, 0, 1, DASH | HYPER}}, 90, Every('B', 310, 108, 10, 46, 4), 1.0f, 1.0f, 0.0f},
      {"hyper A", 0, 300, 3, {{0, 0, 1, SP | WB | HYPER}}, 110, Hyper(), 1.0f, 1.0f, 0.0f},
      // 2.5 stocks: the hyper cannot pay; the jamming line takes one.
      {"hyper short A", 0, 300, 2.5f, {{0, 0, 1, SP | WB | HYPER}}, 40, Jamming(), 1.0f, 1.0f, 1.5f, "C"},
      {"special1 B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WA}}, 60, Ring(16, 225, 220, 105, 10), 1.0f, 1.0f,
       0.0f},
      {"jamming B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, SP}}, 40, Jamming(), 1.0f, 1.0f, 0.0f, "C"},
      // HYPER held and WB pressed is the rock special, not the rock.
      {"rock special B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, WB}}, 80, RockSpecial(), 1.0f, 1.0f, 0.0f},
      {"special2 B", 1, 300, 1, {{0, 0, 3, HYPER}, {0, 1, 2, DASH}}, 90, Every('B', 310, 108, 10, 46, 4), 1.0f,
       1.0f, 0.0f},
      {"hyper B", 1, 300, 3, {{0, 0, 3, HYPER}, {0, 1, 2, GUARD}}, 110, Hyper(), 1.0f, 1.0f, 0.0f},
  });
}

class QuillBattleTest : public CharaBattleTest {
 protected:
  QuillBattleTest() : CharaBattleTest(CHARA_QUILL, QUILL_STD, 29) {}
  // Her jamming shows only common effects: they are noted too (as C).
  void SetUp() override {
    BattleTest::SetUp();
    WatchCharacterSpawns(CHARA_QUILL, QUILL_STD, 29, true);
  }
  static int QuillLasers() {
    int n = 0;
    for (const LaserShot& l : LaserList) n += l.kind == CHARA_QUILL ? 1 : 0;
    return n;
  }
};

class QuillMoveTest : public QuillBattleTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(QuillMoveTest, ScriptedMoveStartsSpendsAndSpawnsAsTheTablesSay) { RunMove(GetParam(), "BLMFA"); }

INSTANTIATE_TEST_SUITE_P(Moves, QuillMoveTest, ::testing::ValuesIn(Cases()), MoveCaseName);

TEST_F(QuillBattleTest, JammingLasts180NeutralFramesThenEndsAndTurnsTheOpponentsAimToItsStick) {
  Begin(0, 300, 1);
  Keys(0, 1, SP | HYPER);
  Run(11);
  EXPECT_TRUE(QuillIsJamming(&P()));
  EXPECT_EQ(P().charaState2, kQuillJammingFrames);
  // The opponent, right of her with no direction held, aims left.
  EXPECT_FLOAT_EQ(PlayerGetAngleToOpponent(&O()), kPi);
  Run(21);
  ASSERT_EQ(P().action, ACTION_NEUTRAL);
  int n = 0;
  while (P().action != QUILL_JAMMING_END && n < 400) {
    Run(1);
    ++n;
  }
  EXPECT_EQ(n, kQuillJammingFrames);
  EXPECT_TRUE(QuillIsJamming(&P()));
  Run(10);
  EXPECT_FALSE(QuillIsJamming(&P()));
  EXPECT_FLOAT_EQ(PlayerGetAngleToOpponent(&O()), GameAtan2(P().pos[1] - O().pos[1], P().pos[0] - O().pos[0]));
  Finish();
}

// A knock-back keeps a running jamming (its time does not count down there);
// one that catches her in JammingEnd, whose time has run out, ends the
// jamming in its first frame, long before the knock-back itself is over.
TEST_F(QuillBattleTest, KnockBackEndsARunOutJammingInItsFirstFrame) {
  Begin(0, 300, 1);
  Keys(0, 1, SP | HYPER);
  Run(32);
  ASSERT_EQ(P().action, ACTION_NEUTRAL);
  ASSERT_TRUE(QuillIsJamming(&P()));
  PlayerStartKnockback(&P(), 0.0f, 2.0f);
  const int left = P().charaState2;
  Run(5);
  EXPECT_EQ(P().action, ACTION_KNOCKBACK);
  EXPECT_TRUE(QuillIsJamming(&P()));
  EXPECT_EQ(P().charaState2, left);
  int n = 0;
  while (P().action != QUILL_JAMMING_END && n < 400) {
    Run(1);
    ++n;
  }
  ASSERT_EQ(P().action, QUILL_JAMMING_END);
  ASSERT_TRUE(QuillIsJamming(&P()));
  PlayerStartKnockback(&P(), 0.0f, 2.0f);
  Run(1);
  EXPECT_EQ(P().action, ACTION_KNOCKBACK);
  EXPECT_EQ(P().actionFrame, 1);
  EXPECT_FALSE(QuillIsJamming(&P()));
  Finish();
}

// Her knock-back step runs in the knock-back frames that neither burst out
// nor dash out: a jamming whose time has run out stays on through a burst
// or cancel-dash frame, and ends in a plain knock-back frame.
TEST_F(QuillBattleTest, KnockBackStepSkipsTheBurstAndTheCancelDashFrames) {
  struct Row {
    const char* name;
    ButtonWord keys;  // pressed in knock-back frame 15, the first that may dash out
    int action;       // her action after that frame
    bool jamming;
  };
  const Row rows[] = {
      {"plain frame", 0, ACTION_KNOCKBACK, false},
      {"recovery burst", GUARD, ACTION_SHIELD_PUSH, true},
      {"cancel dash", DASH, ACTION_DASH, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Begin(0, 300, 1);
    PlayerStartKnockback(&P(), 0.0f, 2.0f);
    Run(15);
    ASSERT_EQ(P().action, ACTION_KNOCKBACK);
    ASSERT_EQ(P().actionFrame, 15);
    P().charaState = 1;  // jamming, its time run out
    P().charaState2 = 0;
    Keys(15, 16, r.keys);
    Run(1);
    EXPECT_EQ(P().action, r.action);
    EXPECT_EQ(QuillIsJamming(&P()), r.jamming);
    Finish();
  }
}

TEST_F(QuillBattleTest, RocksHangTetheredThenLaunchTogetherAtTheOpponent) {
  Begin(0, 300, 0);
  Keys(0, 1, WB);
  Run(7);
  std::vector<int> ids;
  for (const EnemyData& e : EnemyList) {
    if (e.kind != CHARA_QUILL || e.type != 100) continue;
    ids.push_back(e.id);
    // 100 units from her, one behind her on the far side and one ahead, low.
    const float dx = e.pos[0] - P().pos[0], dy = e.pos[1] - P().pos[1];
    EXPECT_NEAR(dx * dx + dy * dy, 10000.0f, 2.0f);
    EXPECT_GT(dy, 0.0f);
  }
  ASSERT_EQ(ids.size(), 2u);
  ASSERT_EQ(QuillLasers(), 2);
  EXPECT_EQ(LaserList[0].linkId, ids[0]);
  EXPECT_EQ(LaserList[1].linkId, ids[1]);
  Run(19);  // frame 25: the launch
  for (const EnemyData& e : EnemyList) {
    if (e.kind != CHARA_QUILL) continue;
    EXPECT_EQ(e.state, 200);
    EXPECT_NEAR(e.heading, GameAtan2(O().pos[1] - e.pos[1], O().pos[0] - e.pos[0]), 0.1f);
  }
  // A launched rock's tether lets go after 30 frames of flight.
  Run(35);
  EXPECT_EQ(QuillLasers(), 0);
  Finish();
}

TEST_F(QuillBattleTest, SwingWithoutHoldingThrowsTheRockOnFrame16) {
  Begin(0, 300, 0);
  Keys(0, 3, SP);
  Keys(0, 1, WB);
  const auto trace = Run(40);
  bool threw = false;
  for (const auto& [action, frame] : trace) threw = threw || action == QUILL_SWING_END;
  EXPECT_TRUE(threw);
  int thrown = 0;
  for (const EnemyData& e : EnemyList) thrown += (e.kind == CHARA_QUILL && e.behaviour == 210) ? 1 : 0;
  EXPECT_EQ(thrown, 1);
  Finish();
}

TEST_F(QuillBattleTest, KnockOutSendsHerRocksAwayButNotTheHyperRocks) {
  Begin(0, 300, 3);
  Keys(0, 1, SP | WB | HYPER);
  Run(30);
  ASSERT_GE(CharaEnemy(&P(), 100), 0);
  std::vector<int> hyperStates;
  for (const EnemyData& e : EnemyList) {
    if (e.kind == CHARA_QUILL && e.type == 300) hyperStates.push_back(e.state);
  }
  ASSERT_EQ(hyperStates.size(), 6u);
  P().action = ACTION_KNOCK_OUT;
  P().actionFrame = 0;
  (void)QuillActLose(&P());
  size_t k = 0;
  for (const EnemyData& e : EnemyList) {
    if (e.kind != CHARA_QUILL) continue;
    if (e.type == 100) {
      EXPECT_EQ(e.state, 900);
      EXPECT_EQ(e.collidable, 0);
    }
    if (e.type == 300) {
      EXPECT_EQ(e.state, hyperStates[k++]);
    }
  }
  Finish();
}

// ---------------------------------------------------------------- computer rules

class QuillCpuRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerList.assign(2, PlayerData{});
    for (int i = 0; i < 2; ++i) {
      PlayerData& p = PlayerList[static_cast<size_t>(i)];
      p.side = i + 1;
      p.serial = 100 + i;
      p.chara = CHARA_QUILL;
      p.life = p.maxLife = 10000;
      p.energyA = p.energyB = 1.0f;
      p.cpuMode = 1;
    }
    PlayerList[1].pos[0] = 500.0f;
    MatchSetup.difficulty = DIFFICULTY_NORMAL;
    EnemyList.clear();
  }
  void TearDown() override {
    PlayerList.clear();
    EnemyList.clear();
  }
  static ButtonWord Key(bool easy, int frame, uint32_t seed) {
    GameFrame = frame;
    kiva::SeedRandom(seed);
    ButtonWord k = 0;
    (easy ? QuillCpuInputEasy : QuillCpuInput)(&PlayerList[0], &k);
    return k;
  }
  // How often each key comes out over 400 seeds.
  static int Count(bool easy, int frame, ButtonWord want) {
    int n = 0;
    for (uint32_t seed = 0; seed < 400; ++seed) n += Key(easy, frame, seed) == want ? 1 : 0;
    return n;
  }
};

TEST_F(QuillCpuRuleTest, LongRangeSpecialByModeAndJamming) {
  PlayerData& p = PlayerList[0];
  // Mode 1, not jamming, (600 / 10) mod 3 = 0: the jamming special; jamming: Special1.
  EXPECT_GT(Count(false, 600, 0x140), 50);
  EXPECT_EQ(Count(false, 600, 0x100), 0);
  p.charaState = 1;
  EXPECT_GT(Count(false, 600, 0x100), 50);
  EXPECT_EQ(Count(false, 600, 0x140), 0);
  // Mode 2: the rock special.
  p.cpuMode = 2;
  EXPECT_GT(Count(false, 600, 0x120), 50);
  // The easy opponent asks every 80 frames.
  p.cpuMode = 1;
  EXPECT_GT(Count(true, 640, 0x100), 50);
  EXPECT_EQ(Count(true, 600, 0x100), 0);
}

TEST_F(QuillCpuRuleTest, RockIsCancelledOnFrame18TheLikelierTheMoreRocksAreOut) {
  PlayerData& p = PlayerList[0];
  p.action = QUILL_ROCK;
  p.actionFrame = 18;
  const int none = Count(false, 1010, 0x80);
  for (int i = 0; i < 3; ++i) {
    const int at = QuillEnemyCreate(100, p.serial, p.side, 0);
    ASSERT_GE(at, 0);
  }
  const int three = Count(false, 1010, 0x80);
  EXPECT_LT(none, 10);
  EXPECT_GT(three, 80);   // about 30 in 101
  EXPECT_LT(three, 160);
}

TEST_F(QuillCpuRuleTest, HyperOnlyAtLevel2AfterTheOpponentsKnockBackNearBy) {
  PlayerData& p = PlayerList[0];
  PlayerData& o = PlayerList[1];
  p.hyper = 3.0f;
  o.action = ACTION_KNOCKBACK;
  o.shieldTimer = 50;  // no swing rules
  o.pos[0] = 250.0f;
  int seen[3] = {0, 0, 0};
  for (int level = 0; level < 3; ++level) {
    MatchSetup.difficulty = level;
    for (int f = 1; f < 400; f += 7) seen[level] += Key(level == 0, f, static_cast<uint32_t>(f)) == 0x160 ? 1 : 0;
  }
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[1], 0);
  EXPECT_GT(seen[2], 0);
  o.pos[0] = 300.0f;  // not nearer than 300
  int far = 0;
  for (int f = 1; f < 400; f += 7) far += Key(false, f, static_cast<uint32_t>(f)) == 0x160 ? 1 : 0;
  EXPECT_EQ(far, 0);
}

// ---------------------------------------------------------------- whole computer battles

struct CpuCase {
  CharaId opponent;
  int difficulty;
};
void PrintTo(const CpuCase& c, std::ostream* os) {
  *os << "QUILL vs " << CharaNames[c.opponent] << " level " << c.difficulty;
}

class QuillCpuBattleTest : public QuillBattleTest, public ::testing::WithParamInterface<CpuCase> {};

TEST_P(QuillCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  ExpectCpuBattleRepeatsAndReplays(GetParam().opponent, GetParam().difficulty, "BLMFA");
}

INSTANTIATE_TEST_SUITE_P(Battles, QuillCpuBattleTest,
                         ::testing::Values(CpuCase{CHARA_PELLA, 0}, CpuCase{CHARA_PELLA, 1}, CpuCase{CHARA_PELLA, 2},
                                           CpuCase{CHARA_QUILL, 0}, CpuCase{CHARA_QUILL, 1},
                                           CpuCase{CHARA_QUILL, 2}));

}  // namespace
