// JESSA: her sprite sets against the generated packs, her draw handlers'
// poses, scripted battles in both control schemes that run every move,
// special and the hyper (spawns and energies checked against the move
// tables), the hand-overs and chains, and her computer opponents playing
// whole battles that replay, in-process and through `tr2 --replay`.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/jessa.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/charparam.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/missile.h"
#include "support/chara_sets.h"
#include "support/chara_battle.h"

namespace {

// ---------------------------------------------------------------- sprite sets

using SetRow = CharaSetRow;
std::vector<std::string> Keys(const char* stem, int frames) { return CharaSetKeys(stem, frames); }

// Her sets as her loader table lists them, in load order.
const std::vector<SetRow>& ExpectedSets() {
  static const std::vector<SetRow> rows = {
      {339, Keys("js_std", 3), 96},    {344, Keys("js_fwd", 3), 96},     {345, Keys("js_bck", 3), 96},
      {341, Keys("js_los", 6), 96},    {343, Keys("js_sld", 4), 96},     {340, Keys("js_dsh", 6), 96},
      {346, Keys("js_rng", 2), 512},   {348, {"js_system"}, 512},        {351, Keys("js_thrw", 6), 96},
      {359, Keys("js_ball", 8), 96},   {354, Keys("js_hammer", 4), 96},  {355, Keys("js_swing", 4), 96},
      {362, Keys("js_grnd", 18), 72},  {363, Keys("js_tmbrn", 3), 128},  {364, Keys("js_ssbell", 3), 256},
      {365, Keys("js_wisp", 2), 64},
  };
  return rows;
}

std::vector<SetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = JessaSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

int FramesOf(ActionCode code) { return CharaRowFrames(ExpectedSets(), code); }

TEST(JessaLoader, AsksForExactlyHerSetsInOrder) {
  const std::vector<SetRow> got = LoaderSets();
  ExpectSameRows(got, ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kJessaPackA, kJessaPackB), "mdl\\charaJessaA.dat");
  EXPECT_STREQ(CharaPackFor(1, kJessaPackA, kJessaPackB), "mdl\\charaJessaB.dat");
  // The grenade's frames from 10 on drop the leading zero of their key.
  ASSERT_EQ(got.size(), ExpectedSets().size());
  EXPECT_EQ(got[12].keys[9], "js_grnd09");
  EXPECT_EQ(got[12].keys[10], "js_grnd10");
}

TEST(JessaLoader, EveryFrameIsInBothGeneratedPacks) {
  if (!ExpectPacksHoldRows(LoaderSets(), "/mdl/charaJessaA.dat", "/mdl/charaJessaB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw poses

class JessaDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { p = PlayerData{}; }
  // The one layer of the handler's pose; false when nothing is drawn.
  bool Pose(ActionCode handler, CharaLayer* out) {
    CharaLayer layers[kCharaMaxLayers];
    const size_t n = JessaDrawLayers(handler, &p, layers);
    EXPECT_LE(n, 1u) << handler;
    if (n == 0) return false;
    *out = layers[0];
    return true;
  }
  PlayerData p;
};

const ActionCode kHandlers[] = {339, 340, 341, 342, 343, 349, 350, 351, 352, 353,
                                354, 355, 356, 357, 358, 359, 360, 361};

TEST_F(JessaDrawTest, EveryHandlerStaysInsideItsSetOverFrames0To300) {
  const float facings[] = {0.3f, 2.5f, -2.0f};
  for (ActionCode h : kHandlers) {
    for (int f = 0; f <= 300; ++f) {
      for (int variant = 0; variant < 12; ++variant) {
        p = PlayerData{};
        p.actionFrame = f;
        p.facing = facings[variant % 3];
        p.opponentOnRight = static_cast<uint8_t>(variant / 3 % 2);
        GameFrame = f + variant / 6;
        if (variant % 4 == 1) p.buttons.left = BUTTON_STATE_HELD;
        if (variant % 4 == 2) p.buttons.up = BUTTON_STATE_HELD;
        if (variant % 4 == 3) p.buttons.right = BUTTON_STATE_PRESSED;
        CharaLayer pose{};
        if (!Pose(h, &pose)) {
          ASSERT_EQ(h, JESSA_LOSE) << "only the knock-out pose vanishes";
          ASSERT_GE(f, 100);
          continue;
        }
        const int frames = FramesOf(pose.set);
        ASSERT_GT(frames, 0) << "handler " << h << " set " << pose.set;
        ASSERT_GE(pose.index, 0) << "handler " << h << " frame " << f;
        ASSERT_LT(pose.index, frames) << "handler " << h << " set " << pose.set << " frame " << f;
        EXPECT_EQ(pose.orientation, h == JESSA_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING) << h;
      }
    }
  }
}

// (handler, frame) -> set, index and afterimage, by her draw table.
TEST_F(JessaDrawTest, SetIndexAndAfterimagePerMove) {
  struct Case {
    ActionCode handler;
    int frame;
    ActionCode set;
    int index;
    bool trail;
  } cases[] = {
      {339, 0, 339, 0, true},   {339, 15, 339, 1, true},  {342, 6, 341, 2, false}, {342, 9, 341, 1, false},
      {343, 14, 343, 2, false}, {343, 40, 343, 3, false}, {349, 7, 343, 1, false}, {349, 30, 343, 3, false},
      {350, 7, 351, 0, false},  {350, 8, 351, 1, false},  {350, 30, 351, 5, false}, {351, 9, 351, 0, false},
      {351, 14, 351, 2, false}, {352, 12, 351, 2, false}, {353, 11, 343, 1, false}, {358, 20, 343, 3, false},
      {357, 4, 343, 0, false},  {357, 9, 343, 2, false},  {360, 13, 343, 3, false}, {354, 7, 354, 0, true},
      {354, 12, 354, 2, true},  {355, 5, 355, 1, true},   {356, 9, 355, 0, true},   {356, 10, 355, 1, true},
      {356, 16, 355, 3, true},  {356, 19, 355, 1, true},  {356, 28, 355, 1, true},  {356, 40, 355, 3, true},
      {359, 3, 359, 1, false},  {359, 9, 359, 1, false},  {359, 79, 359, 2, false}, {359, 80, 359, 3, false},
      {361, 92, 359, 7, false}, {361, 200, 359, 7, false},
  };
  for (const Case& c : cases) {
    p.actionFrame = c.frame;
    CharaLayer pose{};
    ASSERT_TRUE(Pose(c.handler, &pose)) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.set, c.set) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.index, c.index) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.trail, c.trail) << c.handler << " @" << c.frame;
  }
}

TEST_F(JessaDrawTest, StandingPoseByHeldDirectionDashByItsWayAndKnockOutFlicker) {
  p.opponentOnRight = 1;
  p.buttons.left = BUTTON_STATE_HELD;
  CharaLayer pose{};
  ASSERT_TRUE(Pose(JESSA_STD, &pose));
  EXPECT_EQ(pose.set, JESSA_BCK);
  p.opponentOnRight = 0;
  ASSERT_TRUE(Pose(JESSA_STD, &pose));
  EXPECT_EQ(pose.set, JESSA_FWD);

  // Toward the opponent frames 0..2, away 3..5, both a 0 1 2 1 cycle every 3.
  p = PlayerData{};
  p.opponentOnRight = 1;
  p.facing = 0.2f;
  p.actionFrame = 7;
  ASSERT_TRUE(Pose(JESSA_DASH, &pose));
  EXPECT_EQ(pose.index, 2);
  EXPECT_TRUE(pose.trail);
  p.facing = 3.0f;
  p.actionFrame = 9;
  ASSERT_TRUE(Pose(JESSA_DASH, &pose));
  EXPECT_EQ(pose.index, 4);

  p.actionFrame = 4;
  GameFrame = 10;
  ASSERT_TRUE(Pose(JESSA_LOSE, &pose));
  EXPECT_EQ(pose.index, 4);
  GameFrame = 11;
  ASSERT_TRUE(Pose(JESSA_LOSE, &pose));
  EXPECT_EQ(pose.index, 1);
  EXPECT_FALSE(pose.trail);
  p.actionFrame = 100;
  EXPECT_FALSE(Pose(JESSA_LOSE, &pose));
}

// ---------------------------------------------------------------- scripted battles

// The ring of 36 shots: 300 for even j, 310 for odd j, j from -18.
std::vector<Want> Ring(int action, int frame) {
  std::vector<Want> out;
  for (int j = -18; j <= 17; ++j) out.push_back({'B', j % 2 == 0 ? 300 : 310, action, frame});
  return out;
}

std::vector<Want> Wisps(int action, int from, int to, int step, int period) {
  std::vector<Want> out;
  for (int f = from; f <= to; f += step) out.push_back({'B', f % period == 0 ? 200 : 210, action, f});
  return out;
}

// The ten wide tambourines of TambourineSpecial, i from -5 to 4.
std::vector<Want> WideTambourines() {
  std::vector<Want> out;
  for (int i = -5; i <= 4; ++i) out.push_back({'M', i % 2 == 0 ? 320 : 330, 360, 10});
  return out;
}

// The growing ball's hit areas from frame 10 to `last` (every fifth), then the bell.
std::vector<Want> BallStrikes(int last) {
  std::vector<Want> out;
  for (int f = 10; f <= last; f += 5) out.push_back({'F', f % 10 == 0 ? 200 : 210, 359, f});
  out.push_back({'B', 100, 359, last == 80 ? 80 : last + 5});
  return out;
}

std::vector<MoveCase> SchemeACases() {
  return {
      // WA: one ring of 36 shots on frame 14, paid with 349.
      {"shot", 0, 300, 0, {{1, 0, 1, WA}}, 40, Ring(349, 14), 0.6f, 1.0f, 0.05f},
      // DASH held, WA pressed in the dash: four wisps on frames 10 to 13, each paid.
      {"wisp", 0, 300, 0, {{1, 0, 30, DASH}, {1, 3, 4, WA}}, 40,
       {{'B', 200, 350, 10}, {'B', 210, 350, 11}, {'B', 200, 350, 12}, {'B', 210, 350, 13}}, 0.6f, 1.0f, 0.04f},
      // WB held: eight grenades on frames 14 to 21.
      {"throw", 0, 300, 0, {{1, 0, 40, WB}}, 60, Every('M', 100, 351, 14, 21, 1), 1.0f, 0.6f, 0.04f},
      // WB let go on frame 5: the tambourine on frame 12 of the combined action.
      {"tambourine", 0, 300, 0, {{1, 0, 5, WB}}, 50, {{'M', 200, 352, 12}}, 1.0f, 0.6f, 0.075f},
      // SP held, WB pressed: one circling tambourine on frame 4, free.
      {"tambourine alt", 0, 300, 0, {{1, 0, 3, SP}, {1, 1, 2, WB}}, 50, {{'M', 310, 353, 4}}, 1.0f, 1.0f, 0.0f},
      // SP held, WA pressed: the hammer's blow on frame 10.
      {"hammer", 0, 300, 0, {{1, 0, 3, SP}, {1, 1, 2, WA}}, 60, {{'F', 300, 354, 10}}, 1.0f, 1.0f, 0.05f},
      // SP and DASH held, WA pressed (in the dash DASH began): six blows, paid with 355.
      {"swing dash", 0, 300, 0, {{1, 0, 30, DASH | SP}, {1, 3, 4, WA}}, 60,
       {{'F', 400, 356, 12}, {'F', 400, 356, 15}, {'F', 400, 356, 18}, {'F', 400, 356, 21}, {'F', 400, 356, 24},
        {'F', 410, 356, 27}},
       1.0f, 1.0f, 0.075f},
      // The specials: scheme A HYPER pressed alone or with a modifier held.
      {"special1 A", 0, 300, 1, {{1, 0, 1, HYPER}}, 50,
       Join({Ring(357, 16), Ring(357, 18), Ring(357, 20), Ring(357, 22), Ring(357, 24)}), 1.0f, 1.0f, 0.0f},
      {"wisp special A", 0, 300, 1, {{1, 0, 3, DASH}, {1, 1, 2, HYPER}}, 70, Wisps(358, 8, 40, 2, 4), 1.0f, 1.0f,
       0.0f},
      {"ball A", 0, 300, 1, {{1, 0, 3, WB}, {1, 1, 2, HYPER}}, 110, BallStrikes(25), 1.0f, 1.0f, 0.0f},
      {"tambourine special A", 0, 300, 1, {{1, 0, 3, SP}, {1, 1, 2, HYPER}}, 70, WideTambourines(), 1.0f, 1.0f, 0.0f},
      {"hyper A", 0, 300, 3, {{1, 0, 3, SP | WB}, {1, 1, 2, HYPER}}, 110, {{'F', 290, 361, 60}}, 1.0f, 1.0f, 0.0f},
      // Scheme B: HYPER held, the second button pressed.
      {"special1 B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, WA}}, 50,
       Join({Ring(357, 16), Ring(357, 18), Ring(357, 20), Ring(357, 22), Ring(357, 24)}), 1.0f, 1.0f, 0.0f},
      {"wisp special B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, DASH}}, 70, Wisps(358, 8, 40, 2, 4), 1.0f, 1.0f,
       0.0f},
      {"ball B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, WB}}, 110, BallStrikes(25), 1.0f, 1.0f, 0.0f},
      {"tambourine special B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, SP}}, 70, WideTambourines(), 1.0f, 1.0f,
       0.0f},
      {"hyper B", 1, 300, 3, {{1, 0, 3, HYPER}, {1, 1, 2, GUARD}}, 110, {{'F', 290, 361, 60}}, 1.0f, 1.0f, 0.0f},
      // Scheme A hyper command with 2.5 stocks: the SP special (TambourineSpecial) at 1.0.
      {"hyper short", 0, 300, 2.5f, {{1, 0, 3, SP | WB}, {1, 1, 2, HYPER}}, 70, WideTambourines(), 1.0f, 1.0f, 1.5f},
      // The ball held with stocks left grows to frame 80 and leaves by itself.
      {"ball held", 0, 300, 3, {{1, 0, 3, WB}, {1, 1, 120, HYPER}}, 110, BallStrikes(80), 1.0f, 1.0f, 2.0f},
  };
}

// Her own effects of the code noted in the spawn log.
int EffectSpawns(int code) {
  int n = 0;
  for (const Spawn& s : SpawnsOf("E")) n += s.code == code ? 1 : 0;
  return n;
}

class JessaBattleTest : public CharaBattleTest {
 protected:
  JessaBattleTest() : CharaBattleTest(CHARA_JESSA, JESSA_STD, 27) {}
  // Both sides computer players: JESSA against `opponent` at a difficulty.
  static MatchSetupData CpuSetup(int opponent, int difficulty) {
    MatchSetupData m = LocalSetup();
    m.playType = PLAYTYPE_VS_CPU;
    m.controller[0] = m.controller[1] = CONTROLLER_CPU;
    m.chara[0] = CHARA_JESSA;
    m.chara[1] = opponent;
    m.colour[1] = 1;
    m.difficulty = difficulty;
    return m;
  }
};

TEST_F(JessaBattleTest, ScriptedMovesSpawnAndSpendAsTheirTablesSay) {
  for (const MoveCase& c : WithSchemeB(SchemeACases())) {
    SCOPED_TRACE(std::string(c.name) + (c.scheme == 0 ? " (A)" : " (B)"));
    Begin(c.scheme, c.distance, c.hyper);
    const Room room = RoomNow();
    for (const KeyScript::Span& s : c.keys) Keys(s.from, s.to, s.word);
    Run(c.frames);
    EXPECT_TRUE(RoomNow() == room) << "a list grew during the move";
    ExpectSpawns(c, SpawnsOf("BLMF"));
    EXPECT_NEAR(P().hyper, c.hyperAfter, 1e-4f);
    Finish();
  }
}

TEST_F(JessaBattleTest, BallAndHyperGrowTheirOwnEffects) {
  // The ball released on frame 30: its glow on frames 10 to 29, wisps every
  // second frame from 10 to 30, and after the release nothing more.
  Begin(0, 300, 1);
  Keys(0, 3, WB);
  Keys(1, 2, HYPER);
  Run(110);
  EXPECT_EQ(EffectSpawns(200), 20);
  EXPECT_EQ(EffectSpawns(250) + EffectSpawns(260), 11);
  Finish();
  // The hyper: the glow on every frame 0..60, four streaks a frame, wisps to
  // frame 40 and one burst at 60.
  Begin(0, 300, 3);
  Keys(0, 3, SP | WB);
  Keys(1, 2, HYPER);
  Run(110);
  EXPECT_EQ(EffectSpawns(200), 61);
  EXPECT_EQ(EffectSpawns(370) + EffectSpawns(371), 244);
  EXPECT_EQ(EffectSpawns(250) + EffectSpawns(260), 21);
  EXPECT_EQ(EffectSpawns(300), 1);
  Finish();
}

TEST_F(JessaBattleTest, ThrowHandsOverToTheTambourineOnTheFirstFrameWbIsUp) {
  Begin(0, 300, 0);
  Keys(0, 5, WB);  // released on frame 5, up on frame 6
  const auto trace = Run(20);
  EXPECT_EQ(trace[5].first, JESSA_THROW);
  EXPECT_EQ(trace[6], std::make_pair(static_cast<int>(JESSA_TAMBOURINE), 7));
  Finish();
  // Held past frame 12: no hand-over.
  Begin(0, 300, 0);
  Keys(0, 14, WB);
  const auto held = Run(20);
  EXPECT_EQ(held[19].first, JESSA_THROW);
  Finish();
}

TEST_F(JessaBattleTest, ThrowAimTiltsAtMostPointFourUpAndOnePointTwoDown) {
  struct Case {
    ButtonWord direction;
    float aim;
  } cases[] = {{0, 0.0f}, {BUTTON_UP, 0.4f}, {BUTTON_DOWN, -1.2f}};
  for (const Case& c : cases) {
    Begin(0, 300, 0);
    Keys(0, 40, WB);
    Keys(14, 15, c.direction);
    Run(15);  // frame 14 has run
    EXPECT_NEAR(P().aim, c.aim, 1e-5f) << c.direction;
    // The grenade leaves above the aim (she is left of the opponent) by pi/6
    // to pi/3: its x speed is 10 cos, its y speed 10 sin of that angle.
    ASSERT_FALSE(MissileList.empty());
    const MissileShot& g = MissileList.back();
    const float launch = GameAtan2(g.speed + 0.25f, g.param2);  // one fall step has run
    EXPECT_GE(launch, c.aim + kPi / 6.0f - 1e-3f);
    EXPECT_LE(launch, c.aim + kPi / 3.0f + 1e-3f);
    Finish();
  }
}

TEST_F(JessaBattleTest, TambourineAltChainsIntoHammerOnlyOnAHitAndAPress) {
  // The move starts on relative frame 1; its frame n runs on relative frame n + 1.
  struct Case {
    const char* name;
    float distance;
    int waFrom, waTo;  // relative frames WA is held
    bool chains;
  } cases[] = {
      {"hit, WA pressed on frame 12", 70, 13, 14, true},
      {"hit, WA pressed on frame 4 only", 70, 5, 6, false},
      {"hit, WA held from frame 1 on", 70, 2, 40, false},
      {"no hit, WA pressed on frame 12", 400, 13, 14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(0, c.distance, 0);
    Keys(0, 40, SP);
    Keys(1, 2, WB);
    Keys(c.waFrom, c.waTo, WA);
    const auto trace = Run(30);
    bool hammered = false;
    for (const auto& t : trace) hammered = hammered || t.first == JESSA_HAMMER;
    EXPECT_EQ(hammered, c.chains);
    Finish();
  }
}

TEST_F(JessaBattleTest, BellSizeAndSpeedFollowTheReleaseFrame) {
  struct Case {
    const char* name;
    float hyper;
    int holdTo;    // HYPER held up to this relative frame
    int frame;     // expected release frame
  } cases[] = {
      {"let go: frame 30", 1, 2, 30},
      {"held: frame 80", 3, 200, 80},
      {"held, no stock left: frame 30", 1, 200, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(0, 300, c.hyper);
    Keys(0, 3, WB);
    Keys(1, c.holdTo, HYPER);
    Run(1 + c.frame + 1);  // the release frame has run
    const BeamShot* bell = nullptr;
    for (const BeamShot& b : BeamList) bell = b.code == 100 && b.side == 1 ? &b : bell;
    ASSERT_NE(bell, nullptr);
    const float n = static_cast<float>(c.frame);
    EXPECT_NEAR(bell->scale, n / 30.0f, 1e-5f);
    EXPECT_NEAR(bell->param, n / 30.0f, 1e-5f);
    // One update has run: speed starts at 6 - (n - 30) / 10 and gains 0.05.
    EXPECT_NEAR(bell->speed, 6.0f - (n - 30.0f) / 10.0f + 0.05f, 1e-4f);
    EXPECT_EQ(P().action, JESSA_BALL);
    EXPECT_EQ(P().actionFrame, 81);
    Finish();
  }
}

TEST_F(JessaBattleTest, HyperDragsTheOpponentSixUnitsAFrameTowardTheBall) {
  Begin(0, 300, 3);
  Keys(0, 3, SP | WB);
  Keys(1, 2, HYPER);
  Run(2);  // the hyper's frame 0 has run
  ASSERT_EQ(P().action, JESSA_HYPER);
  for (int f = 1; f <= 30; ++f) {
    const float before[2] = {O().pos[0], O().pos[1]};
    Run(1);
    const float ball[2] = {P().pos[0], P().pos[1] + 3.5f * static_cast<float>(f)};
    const float d0 = std::hypot(ball[0] - before[0], ball[1] - before[1]);
    const float d1 = std::hypot(ball[0] - O().pos[0], ball[1] - O().pos[1]);
    // The opponent's own update moves it as well; the pull is the 6 units.
    EXPECT_NEAR(d0 - d1, 6.0f, 1.5f) << "frame " << f;
  }
  Finish();
}

TEST_F(JessaBattleTest, CancelDashOnlyFromTheMovesFrame) {
  Begin(0, 300, 0);
  Keys(0, 1, WA);  // shot, cancel from 20
  Keys(19, 20, DASH);
  auto trace = Run(21);
  EXPECT_EQ(trace[19].first, JESSA_SHOT);
  Finish();
  Begin(0, 300, 0);
  Keys(0, 1, WA);
  Keys(20, 21, DASH);
  trace = Run(22);
  EXPECT_EQ(trace[20].first, ACTION_DASH);
  Finish();
}

// ---------------------------------------------------------------- computer opponent

TEST_F(JessaBattleTest, NormalOpponentHoldsTheBallAndLetsTheThrowGo) {
  PlayerList.assign(2, PlayerData{});
  PlayerList[0].side = 1;
  PlayerList[1].side = 2;
  PlayerList[1].pos[0] = 300.0f;
  PlayerList[0].cpuMode = 1;
  MatchSetup.difficulty = DIFFICULTY_NORMAL;
  kiva::SeedRandom(3);
  GameFrame = 7;
  // The ball below frame 80: HYPER alone, mode 2.
  PlayerList[0].action = JESSA_BALL;
  PlayerList[0].actionFrame = 40;
  ButtonWord key = 0;
  JessaCpuInput(&PlayerList[0], &key);
  EXPECT_EQ(key, BUTTON_HYPER);
  EXPECT_EQ(PlayerList[0].cpuMode, 2);
  // A throw at a knocked opponent 300 away: let go (0) before frame 12.
  PlayerList[1].action = ACTION_KNOCKBACK;
  PlayerList[0].action = JESSA_THROW;
  PlayerList[0].actionFrame = 5;
  PlayerList[0].energyB = 1.0f;
  PlayerList[0].energyA = 0.0f;  // no close-range move
  GameFrame = 9;                 // no swing dash (GameFrame mod 4)
  JessaCpuInput(&PlayerList[0], &key);
  EXPECT_EQ(key, 0);
  // From neutral it throws (WB).
  PlayerList[0].action = ACTION_NEUTRAL;
  JessaCpuInput(&PlayerList[0], &key);
  EXPECT_EQ(key, BUTTON_WB);
  PlayerList.clear();
}

class JessaCpuBattleTest : public JessaBattleTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(JessaCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  const MatchSetupData m = CpuSetup(GetParam().first, GetParam().second);
  const HeadlessBattleResult a = RunBattleHeadless(m, nullptr, nullptr, 20000);
  ASSERT_TRUE(a.ended);
  EXPECT_LT(a.frames, 20000);
  const BattleResult ra = ResultData;
  const ReplayRecord recorded = ReplayData;
  EXPECT_GT(SpawnsOf("BLMF").size(), 10u);  // she fought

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

INSTANTIATE_TEST_SUITE_P(Opponents, JessaCpuBattleTest,
                         ::testing::Values(std::make_pair(static_cast<int>(CHARA_PELLA), 0),
                                           std::make_pair(static_cast<int>(CHARA_PELLA), 1),
                                           std::make_pair(static_cast<int>(CHARA_PELLA), 2),
                                           std::make_pair(static_cast<int>(CHARA_JESSA), 0),
                                           std::make_pair(static_cast<int>(CHARA_JESSA), 1),
                                           std::make_pair(static_cast<int>(CHARA_JESSA), 2)));

// Two computer JESSAs at the hardest level fire the most: no battle list
// outgrows the room the battle start reserved for it.
TEST_F(JessaBattleTest, AWholeBattleOfTwoJessasStaysInsideTheReservedLists) {
  Start(CpuSetup(CHARA_JESSA, DIFFICULTY_HARD));
  Step(1);
  const Room room = RoomNow();
  size_t peakBeams = 0;
  int frames = 0;
  while (!Ended() && frames < 20000) {
    peakBeams = std::max(peakBeams, BeamList.size());
    ASSERT_TRUE(RoomNow() == room) << "a list grew on battle frame " << GameFrame;
    Step(1);
    ++frames;
  }
  EXPECT_TRUE(Ended());
  EXPECT_GE(peakBeams, 36u);  // at least one full ring was out
}

// The recorded battle as a file, played by the tr2 program: same final state.
TEST_F(JessaBattleTest, RecordedBattlePlaysBackThroughTr2Replay) {
  const char* bin = std::getenv("TR2_BINARY_DIR");
  if (bin == nullptr) GTEST_SKIP() << "TR2_BINARY_DIR not set";
  const std::string tr2 = std::string(bin) + "/tr2";
  if (access(tr2.c_str(), X_OK) != 0) GTEST_SKIP() << "tr2 not built at " << tr2;
  const HeadlessBattleResult run = RunBattleHeadless(CpuSetup(CHARA_PELLA, 1), nullptr, nullptr, 20000);
  ASSERT_TRUE(run.ended);
  ASSERT_FALSE(run.hashes.empty());
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tr2_jessa_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "jessa.rpl").string();
  ASSERT_TRUE(ReplaySave(file.c_str(), ReplayData));

  const std::string cmd = "TR2_DOCUMENTS_DIR='" + dir.string() + "' TR2_LOCK_DIR='" + dir.string() + "' '" + tr2 +
                          "' --replay '" + file + "' 2>&1";
  std::string out;
  std::FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = ::pclose(p);
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("replay: matches its recording"), std::string::npos) << out;
  char hash[32];
  std::snprintf(hash, sizeof hash, "final state %016llx", static_cast<unsigned long long>(run.finalHash));
  EXPECT_NE(out.find(hash), std::string::npos) << out;
}

}  // namespace
