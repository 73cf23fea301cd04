// X-ROTOR: its sprite sets against the generated packs, its draw handlers'
// poses, scripted battles in both control schemes that run every move,
// special and the hyper (actors, missiles, strikes and effects checked against
// the move tables with their energies), the grab, the rush and the held
// missile loop, its computer opponents' rules, and whole computer battles that
// replay the same, also through `tr2 --replay`.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/xrotor.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/smoke.h"
#include "game/effects/spark.h"
#include "game/effects/whip.h"
#include "game/shell/charparam.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"
#include "game/weapons/flash.h"
#include "game/weapons/missile.h"
#include "game/weapons/xrotor_missile.h"
#include "support/battle_fixture.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"

namespace {

// ---------------------------------------------------------------- sprite sets

// Its plane sets as the loader table lists them, in load order (the sphere
// of 294 is not a plane: it is checked on its own).
const std::vector<CharaSetRow>& ExpectedSets() {
  static const auto Keys = [](const char* stem, int frames) { return CharaSetKeys(stem, frames); };
  static const std::vector<CharaSetRow> rows = {
      {257, Keys("xr_std", 3), 96},       {262, Keys("xr_fwd", 3), 96},     {263, Keys("xr_bck", 3), 96},
      {259, Keys("xr_los", 6), 96},       {261, Keys("xr_sld", 4), 96},     {258, Keys("xr_dsh", 6), 96},
      {264, Keys("xr_rng", 2), 512},      {266, {"xr_system"}, 512},        {269, Keys("xr_atkA", 5), 96},
      {275, Keys("xr_atkB", 8), 96},      {281, Keys("xr_catch", 1), 96},   {286, Keys("xr_bit", 6), 72},
      {287, Keys("xr_bomb", 18), 64},     {288, Keys("xr_missile", 12), 80},
      {289, {"xr_flameR0", "xr_flameR1", "xr_flameR2", "xr_flameR3", "xr_flameR4", "xr_flameR5"}, 64},
      {290, {"xr_flameB0", "xr_flameB1", "xr_flameB2", "xr_flameB3", "xr_flameB4", "xr_flameB5"}, 64},
      {291, {"xr_laser"}, 256},           {292, {"xr_laser0", "xr_laser1", "xr_laser2"}, 256},
      {293, {"xr_field", "xr_field1"}, 64}, {285, Keys("xr_rotorb", 3), 320}, {295, Keys("xr_impct", 2), 128},
  };
  return rows;
}

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = RotorSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

int FramesOf(ActionCode code) { return CharaRowFrames(ExpectedSets(), code); }

TEST(RotorLoader, AsksForExactlyItsSetsInOrder) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kRotorPackA, kRotorPackB), "mdl\\charaRotorA.dat");
  EXPECT_STREQ(CharaPackFor(1, kRotorPackA, kRotorPackB), "mdl\\charaRotorB.dat");
  EXPECT_STREQ(kRotorSphereKey, "xr_rotorb03");
  EXPECT_STREQ(kRotorWhipKey, "xr_whip0");
}

TEST(RotorLoader, EveryFrameTheSphereAndTheWhipAreInBothGeneratedPacks) {
  std::vector<CharaSetRow> rows = LoaderSets();
  size_t frames = 2;
  for (const CharaSetRow& r : ExpectedSets()) frames += r.keys.size();
  size_t keys = 2;
  for (const CharaSetRow& r : rows) keys += r.keys.size();
  ASSERT_EQ(keys, frames);
  rows.push_back(CharaSetRow{0, {kRotorSphereKey, kRotorWhipKey}, 0.0f});
  if (!ExpectPacksHoldRows(rows, "/mdl/charaRotorA.dat", "/mdl/charaRotorB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw poses

const ActionCode kHandlers[] = {257, 258, 259, 260, 261, 267, 268, 269, 270, 271, 272, 273,
                                275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285};

TEST(RotorDraw, EveryHandlerStaysInsideItsSetsOverFrames0To300) {
  const float facings[] = {0.3f, 2.5f, -2.0f};
  for (ActionCode h : kHandlers) {
    for (int f = 0; f <= 300; ++f) {
      for (int variant = 0; variant < 12; ++variant) {
        PlayerData p{};
        p.actionFrame = f;
        p.facing = facings[variant % 3];
        p.opponentOnRight = static_cast<uint8_t>(variant / 3 % 2);
        GameFrame = f + variant / 6;
        if (variant % 4 == 1) p.buttons.left = BUTTON_STATE_HELD;
        if (variant % 4 == 2) p.buttons.up = BUTTON_STATE_HELD;
        if (variant % 4 == 3) p.buttons.right = BUTTON_STATE_PRESSED;
        RotorPose pose;
        if (!RotorPoseOf(h, &p, &pose)) continue;
        const int frames = FramesOf(pose.set);
        ASSERT_GT(frames, 0) << "handler " << h << " set " << pose.set;
        ASSERT_GE(pose.index, 0) << "handler " << h << " frame " << f;
        ASSERT_LT(pose.index, frames) << "handler " << h << " set " << pose.set << " frame " << f;
        EXPECT_EQ(pose.orientation, h == ROTOR_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING) << h;
        EXPECT_EQ(pose.trail, h == ROTOR_STD || h == ROTOR_DASH) << h;
      }
    }
  }
}

TEST(RotorDraw, SetAndFramePerMove) {
  struct Case {
    ActionCode handler;
    int frame;
    ActionCode set;
    int index;
  } cases[] = {
      {257, 0, 257, 0},   {257, 5, 257, 1},   {257, 10, 257, 2},  {257, 15, 257, 1},  {260, 40, 259, 0},
      {261, 4, 261, 0},   {261, 5, 261, 1},   {261, 99, 261, 3},  {267, 30, 261, 0},  {269, 12, 261, 2},
      {270, 20, 261, 3},  {268, 0, 269, 0},   {268, 4, 269, 1},   {268, 8, 269, 2},   {268, 12, 269, 3},
      {268, 16, 269, 4},  {268, 20, 269, 3},  {268, 24, 269, 2},  {271, 28, 269, 3},  {272, 32, 269, 4},
      {273, 36, 269, 3},  {275, 3, 275, 0},   {276, 4, 275, 1},   {280, 28, 275, 7},  {278, 90, 275, 7},
      {281, 7, 281, 0},   {282, 50, 281, 0},  {283, 9, 275, 3},   {283, 10, 281, 0},  {284, 3, 281, 0},
      {285, 5, 269, 1},   {285, 100, 269, 3}, {285, 104, 269, 2},
  };
  for (const Case& c : cases) {
    PlayerData p{};
    p.actionFrame = c.frame;
    RotorPose pose;
    ASSERT_TRUE(RotorPoseOf(c.handler, &p, &pose)) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.set, c.set) << c.handler << " @" << c.frame;
    EXPECT_EQ(pose.index, c.index) << c.handler << " @" << c.frame;
  }
}

TEST(RotorDraw, DashByDirectionKnockOutFlickersAndVanishes) {
  PlayerData p{};
  p.opponentOnRight = 1;
  p.facing = 0.2f;  // toward the opponent
  for (int f : {0, 3, 6, 9}) {
    p.actionFrame = f;
    RotorPose pose;
    ASSERT_TRUE(RotorPoseOf(ROTOR_DASH, &p, &pose));
    EXPECT_EQ(pose.index, CharaCycle(f / 3)) << f;
    p.facing = 3.0f;  // away
    ASSERT_TRUE(RotorPoseOf(ROTOR_DASH, &p, &pose));
    EXPECT_EQ(pose.index, 3 + CharaCycle(f / 3)) << f;
    p.facing = 0.2f;
  }
  p.actionFrame = 4;
  GameFrame = 10;
  RotorPose pose;
  ASSERT_TRUE(RotorPoseOf(ROTOR_LOSE, &p, &pose));
  EXPECT_EQ(pose.index, 4);
  GameFrame = 11;
  ASSERT_TRUE(RotorPoseOf(ROTOR_LOSE, &p, &pose));
  EXPECT_EQ(pose.index, 1);
  p.actionFrame = 100;
  EXPECT_FALSE(RotorPoseOf(ROTOR_LOSE, &p, &pose));
}

TEST(RotorDraw, HyperFigureIsBlackStretchesAwayAndComesBack) {
  struct Case {
    int frame;
    bool drawn;
    float sx, sy;
  } cases[] = {
      {0, true, 1.0f, 0.0f},    {10, true, 0.5f, 1.0f}, {19, true, 0.05f, 1.9f}, {20, false, 0, 0},
      {50, false, 0, 0},        {80, false, 0, 0},      {81, true, 0.05f, 1.95f}, {90, true, 0.5f, 1.5f},
      {100, true, 1.0f, 1.0f},  {101, true, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    PlayerData p{};
    p.actionFrame = c.frame;
    RotorPose pose;
    ASSERT_EQ(RotorPoseOf(ROTOR_HYPER, &p, &pose), c.drawn) << c.frame;
    if (!c.drawn) continue;
    EXPECT_TRUE(pose.look.tinted);
    EXPECT_EQ(pose.look.alpha, 1.0f);
    EXPECT_EQ(pose.look.red + pose.look.green + pose.look.blue, 0.0f);
    EXPECT_NEAR(pose.look.scaleX, c.sx, 1e-5f) << c.frame;
    EXPECT_NEAR(pose.look.scaleY, c.sy, 1e-5f) << c.frame;
  }
}

// ---------------------------------------------------------------- scripted battles

// What the moves create, noted while one of X-ROTOR's act handlers runs
// (modules A actor, M missile, F strike, E its own effect, W whip).
std::vector<Spawn> g_log;
EnemyCreateFn g_actor;
MissileCreateFn g_missile;
FlashCreateFn g_flash;
EffectCreateFn g_effect;
WhipCreateFn g_whip;

// The rush's strike in FlashList while its act runs, and its damage as the
// act left it.
int g_rushIndex = -1;
int g_rushDamage = -1;
void ReadRushDamage() {
  if (g_rushIndex >= 0 && static_cast<size_t>(g_rushIndex) < FlashList.size()) {
    g_rushDamage = FlashList[static_cast<size_t>(g_rushIndex)].damage;
    g_rushIndex = -1;
  }
}

void Note(char module, int code, int owner) {
  const PlayerData* p = PlayerFindBySerial(owner);
  if (g_charaActDepth == 0 || p == nullptr || p->side != 1) return;
  g_log.push_back({module, code, p->action, p->actionFrame, p->energyA, p->energyB});
}
int RecActor(int variant, int owner, int side, int slot) {
  Note('A', variant, owner);
  return g_actor(variant, owner, side, slot);
}
int RecMissile(int code, const float pos[3], float angle, int owner, int age, int side, int slot) {
  Note('M', code, owner);
  return g_missile(code, pos, angle, owner, age, side, slot);
}
int RecFlash(int code, const float pos[3], float angle, int owner, int reserved, int side) {
  Note('F', code, owner);
  const int i = g_flash(code, pos, angle, owner, reserved, side);
  if (code == 500) g_rushIndex = i;
  return i;
}
EffectData* RecEffect(int code, int sub, const float pos[3], float angle, int owner, int delay, int side) {
  Note('E', code, owner);
  return g_effect(code, sub, pos, angle, owner, delay, side);
}
int RecWhip(int variant, int slot, int anchor) {
  const PlayerData& p = PlayerList[0];
  if (g_charaActDepth > 0 && p.chara == CHARA_ROTOR) g_log.push_back({'W', variant, p.action, p.actionFrame, p.energyA, p.energyB});
  return g_whip(variant, slot, anchor);
}

struct ScriptCase {
  const char* name;
  int scheme;
  float distance;  // X-ROTOR placed this far left of the opponent at the start frame
  float hyper;
  std::vector<KeyScript::Span> keys;  // frames relative to the start frame, side 1
  int frames;                         // frames run
  std::vector<Want> want;             // what the moves create (own effects left out unless `effects`)
  float energyA, energyB;             // energies at the last spawn
  float hyperAfter;                   // the gauge after the move (-1: not checked)
  bool effects = false;               // also X-ROTOR's own effects
};



class RotorBattleTest : public CharaBattleTest {
 protected:
  RotorBattleTest() : CharaBattleTest(CHARA_ROTOR, kActionBaseRotor, 29) {}
  void SetUp() override {
    CharaBattleTest::SetUp();
    g_actor = EnemyCreateTable[CHARA_ROTOR];
    g_missile = MissileCreateTable[CHARA_ROTOR];
    g_flash = FlashCreateTable[CHARA_ROTOR];
    g_effect = EffectCreateTable[CHARA_ROTOR];
    g_whip = WhipCreateTable[CHARA_ROTOR];
    EnemyCreateTable[CHARA_ROTOR] = &RecActor;
    MissileCreateTable[CHARA_ROTOR] = &RecMissile;
    FlashCreateTable[CHARA_ROTOR] = &RecFlash;
    EffectCreateTable[CHARA_ROTOR] = &RecEffect;
    WhipCreateTable[CHARA_ROTOR] = &RecWhip;
    g_charaAfterAct = &ReadRushDamage;
    g_log.clear();
  }
  // X-ROTOR against ROSK (a fighter that only stands), at the start frame.
  void Begin(int scheme, float distance, float hyper) {
    CharaBattleTest::Begin(scheme, distance, hyper);
    g_log.clear();
  }
  void End() {
    Finish();
    g_log.clear();
  }
  std::vector<Spawn> Logged(bool effects) const {
    std::vector<Spawn> out;
    for (const Spawn& s : g_log) {
      if (effects || s.module != 'E') out.push_back(s);
    }
    return out;
  }
};

void ExpectSpawns(const ScriptCase& c, const std::vector<Spawn>& got) {
  ASSERT_EQ(got.size(), c.want.size()) << c.name;
  for (size_t i = 0; i < c.want.size(); ++i) {
    EXPECT_EQ(got[i].module, c.want[i].module) << c.name << " #" << i;
    EXPECT_EQ(got[i].code, c.want[i].code) << c.name << " #" << i;
    EXPECT_EQ(got[i].action, c.want[i].action) << c.name << " #" << i;
    EXPECT_EQ(got[i].frame, c.want[i].frame) << c.name << " #" << i;
  }
  if (!c.want.empty()) {
    EXPECT_NEAR(got.back().energyA, c.energyA, 1e-4f) << c.name;
    EXPECT_NEAR(got.back().energyB, c.energyB, 1e-4f) << c.name;
  }
}


// The missile special: eleven missiles every third frame from 10.
std::vector<Want> MissileSpecialWants() { return Every('A', 200, 270, 10, 40, 3); }
// The bit special: eight orbit bits at frame 5.
std::vector<Want> BitSpecialWants() { return std::vector<Want>(8, Want{'A', 100, 273, 5}); }
// Dash shots on even frames 10..20, clockwise on 10, 14, 18.
std::vector<Want> DashShotWants() {
  std::vector<Want> out;
  for (int f = 10; f <= 20; f += 2) out.push_back({'M', (f - 10) % 4 == 0 ? 300 : 301, 268, f});
  return out;
}

std::vector<ScriptCase> SchemeACases() {
  return {
      // WB let go on frame 4: the hand-over fires the two sticky missiles on frame 14.
      {"missile tap", 0, 300, 0, {{1, 0, 4, WB}}, 40, {{'A', 200, 269, 14}, {'A', 200, 269, 14}}, 1.0f, 0.6f, 0.03f},
      // WB held to frame 20: one bomb on its whip at frame 12 and one more at the loop's 12.
      {"missile charge", 0, 300, 0, {{1, 0, 20, WB}}, 60,
       {{'M', 100, 271, 12}, {'W', 4, 271, 12}, {'M', 100, 271, 12}, {'W', 4, 271, 12}}, 1.0f, 0.7f, 0.1f},
      {"bit", 0, 300, 0, {{1, 0, 3, SP}, {1, 1, 2, WB}}, 50, {{'A', 100, 272, 10}, {'A', 100, 272, 10}}, 1.0f, 0.65f,
       0.05f},
      {"missile dash", 0, 300, 0, {{1, 0, 30, DASH}, {1, 3, 4, WA}}, 50, DashShotWants(), 0.1f, 1.0f, 0.09f},
      // The blade chain from afar: the sweeps and the three strikes of the first stage, no chain.
      {"blade", 0, 300, 0, {{1, 0, 1, WA}}, 60,
       {{'A', 700, 275, 0}, {'A', 701, 275, 0}, {'F', 200, 275, 10}, {'F', 200, 275, 13}, {'F', 201, 275, 16}},
       0.775f, 1.0f, 0.06f},
      {"alt blade", 0, 300, 0, {{1, 0, 3, SP}, {1, 1, 2, WA}}, 60,
       {{'A', 800, 278, 0}, {'A', 801, 278, 0}, {'F', 300, 278, 10}, {'F', 300, 278, 13}, {'F', 301, 278, 16}},
       0.775f, 1.0f, 0.06f},
      {"missile special A", 0, 300, 1, {{1, 0, 3, WB}, {1, 1, 2, HYPER}}, 90, MissileSpecialWants(), 1.0f, 1.0f,
       0.0f},
      {"bit special A", 0, 300, 1, {{1, 0, 3, DASH}, {1, 1, 2, HYPER}}, 70, BitSpecialWants(), 1.0f, 1.0f, 0.0f},
      // The grab from afar misses: no hold, no burst.
      {"catch miss A", 0, 400, 1, {{1, 0, 3, SP}, {1, 1, 2, HYPER}}, 70, {}, 1.0f, 1.0f, 0.0f},
      {"missile special B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, WB}}, 90, MissileSpecialWants(), 1.0f, 1.0f,
       0.0f},
      {"bit special B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, DASH}}, 70, BitSpecialWants(), 1.0f, 1.0f, 0.0f},
      {"catch miss B", 1, 400, 1, {{1, 0, 3, HYPER}, {1, 1, 2, SP}}, 70, {}, 1.0f, 1.0f, 0.0f},
      // The hyper: the giant cannon at frame 0.
      {"hyper A", 0, 300, 3, {{1, 0, 3, SP | WB}, {1, 1, 2, HYPER}}, 130, {{'A', 900, 285, 0}}, 1.0f, 1.0f, 0.0f},
      {"hyper B", 1, 300, 3, {{1, 0, 3, HYPER}, {1, 1, 2, GUARD}}, 130, {{'A', 900, 285, 0}}, 1.0f, 1.0f, 0.0f},
      // Scheme A, SP and WB held and HYPER pressed with 2.5 stocks: the hyper cannot pay, the grab starts.
      {"hyper short", 0, 400, 2.5f, {{1, 0, 3, SP | WB}, {1, 1, 2, HYPER}}, 10, {}, 1.0f, 1.0f, 1.5f},
  };
}

// Every scheme-A case without HYPER or GUARD runs again under scheme B.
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

TEST_F(RotorBattleTest, ScriptedMovesCreateAndSpendAsTheirTablesSay) {
  for (const ScriptCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Begin(c.scheme, c.distance, c.hyper);
    for (const KeyScript::Span& s : c.keys) Keys(s.from, s.to, s.word);
    Run(c.frames);
    ExpectSpawns(c, Logged(c.effects));
    if (c.hyperAfter >= 0.0f) {
      EXPECT_NEAR(P().hyper, c.hyperAfter, 1e-4f);
    }
    End();
  }
}

TEST_F(RotorBattleTest, SpecialsStartWithTheirShieldAndEffect250) {
  struct Case {
    const char* name;
    ButtonWord held;
    ActionCode action;
    int shield;  // shieldTimer after the first frame
  } cases[] = {
      {"catch", SP, ROTOR_CATCH, 199},
      {"rush", 0, ROTOR_ATKB_SPECIAL, 199},
      {"missile special", WB, ROTOR_MISSILE_SPECIAL, 99},
      {"bit special", DASH, ROTOR_BIT_SPECIAL, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(0, 400, 1);
    Keys(0, 3, c.held);
    Keys(1, 2, HYPER);
    Run(2);
    EXPECT_EQ(P().action, c.action);
    EXPECT_EQ(P().shieldTimer, c.shield);
    bool found = false;
    for (const EffectData& e : EffectList) found = found || (e.kind == CHARA_NONE && e.code == 250);
    EXPECT_TRUE(found);
    End();
  }
}

TEST_F(RotorBattleTest, HeldMissileLoopsEverySixFramesAndCannotBeCancelled) {
  Begin(0, 300, 0);
  Keys(0, 80, WB);
  Keys(30, 31, DASH);
  const auto trace = Run(80);
  std::vector<int> frames;
  for (const Spawn& s : g_log) {
    if (s.module == 'M' && s.code == 100) frames.push_back(s.frame);
  }
  // Bombs at move frame 12, every six frames, while energy B pays 0.15 each.
  EXPECT_EQ(frames, std::vector<int>(6, 12));
  EXPECT_NEAR(P().energyB, 0.1f, 1e-4f);
  for (const auto& t : trace) EXPECT_EQ(t.first, ROTOR_MISSILE_CHARGE);
  // The loop: frame 16 goes back to 10 (11 after the frame's count).
  EXPECT_EQ(trace[16].second, 11);
}

TEST_F(RotorBattleTest, BombsHangOnAWhipAndAreAnchoredNearTheOpponent) {
  Begin(0, 300, 0);
  Keys(0, 14, WB | BUTTON_UP);
  Run(15);
  ASSERT_EQ(MissileList.size(), 1u);
  const MissileShot& m = MissileList[0];
  EXPECT_EQ(m.code, 100);
  EXPECT_EQ(m.active, 0);
  float anchor[3];
  RotorMissileAnchor(m, anchor);
  EXPECT_LE(std::fabs(anchor[0] - O().pos[0]), 100.0f);
  EXPECT_GE(anchor[1] - O().pos[1], 60.0f);  // UP held: 160 up
  EXPECT_LE(anchor[1] - O().pos[1], 260.0f);
  ASSERT_EQ(WhipList.size(), 1u);
  EXPECT_EQ(WhipList[0].variant, 4);
  EXPECT_EQ(WhipList[0].anchorId, m.id);
}

TEST_F(RotorBattleTest, ChainNeedsAConnectedStrikeAndAPressFromFrame10) {
  // Close in: the first stage connects; WA pressed on move frame 9 is ignored,
  // on frame 13 the second stage starts, and on its 13 the third.
  Begin(0, 90, 0);
  Keys(0, 1, WA);
  Keys(9, 10, WA);
  Keys(13, 14, WA);
  Keys(26, 27, WA);
  const auto trace = Run(40);
  EXPECT_EQ(trace[9].first, ROTOR_ATKB);
  EXPECT_EQ(trace[13], std::make_pair(static_cast<int>(ROTOR_ATKB2), 1));
  EXPECT_EQ(trace[26], std::make_pair(static_cast<int>(ROTOR_ATKB3), 1));
  std::vector<int> strikes;
  for (const Spawn& s : g_log) {
    if (s.module == 'F') strikes.push_back(s.code);
  }
  ASSERT_GE(strikes.size(), 4u);
  EXPECT_EQ(strikes[0], 200);
  EXPECT_EQ(strikes[1], 200);  // the press on frame 13 comes after the second quick cut
  EXPECT_EQ(strikes[2], 210);
}

TEST_F(RotorBattleTest, GrabHoldsTheOpponentWhileMissilesCloseInThenThrowsIt) {
  Begin(0, 150, 1);
  Keys(0, 3, SP);
  Keys(1, 2, HYPER);
  Run(25);
  ASSERT_EQ(P().action, ROTOR_CATCH2);
  EXPECT_EQ(O().action, ACTION_KNOCKBACK);
  EXPECT_EQ(O().actionFrame, 1);  // held in its first frame, renewed every frame
  const float dx = O().pos[0] - P().pos[0], dy = O().pos[1] - P().pos[1];
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 60.0f, 5.0f);
  while (P().action == ROTOR_CATCH2 && P().actionFrame <= 100) Run(1);
  EXPECT_EQ(P().actionFrame, 101);
  EXPECT_EQ(O().action, ACTION_KNOCKBACK);
  EXPECT_GT(O().speed, 10.0f);  // thrown
  int bursts = 0;
  for (const Spawn& s : g_log) bursts += s.module == 'M' && s.code == 150;
  EXPECT_EQ(bursts, 7);
}

TEST_F(RotorBattleTest, GrabMissEndsAtFrame61WithTheShieldHalved) {
  Begin(0, 400, 1);
  Keys(0, 3, SP);
  Keys(1, 2, HYPER);
  const auto trace = Run(63);
  EXPECT_EQ(trace[61].first, ROTOR_CATCH);
  EXPECT_EQ(trace[62].first, ACTION_NEUTRAL);
  // 200 at frame 0, down one a frame to 139 at frame 61, halved, then the
  // frame's own count.
  EXPECT_EQ(P().shieldTimer, 68);
}

TEST_F(RotorBattleTest, RushIntoTheWallStrikesHarderTheLaterItArrives) {
  // At the wall with the opponent just beside it along the rim, the rush
  // leaves the arena within its first frames and strikes at frame 20; from the
  // far side it crosses the arena first.
  struct Case {
    float x, y, ox, oy;  // X-ROTOR's and the opponent's start
    int wantFrame;       // the move frame of the impact (-1: any)
  } cases[] = {{539.99f, 0.0f, 539.873f, 5.399f, 20}, {0.0f, -400.0f, 0.0f, -350.0f, -1}};
  for (const Case& c : cases) {
    Begin(0, 400, 1);
    P().pos[0] = c.x;
    P().pos[1] = c.y;
    O().pos[0] = c.ox;
    O().pos[1] = c.oy;
    Keys(0, 1, HYPER);
    g_rushDamage = -1;
    int impact = -1;
    for (int i = 0; i < 140 && impact < 0; ++i) {
      Run(1);
      for (const Spawn& s : g_log) {
        if (s.module == 'F' && s.code == 500) impact = s.frame;
      }
    }
    ASSERT_GE(impact, 20);
    if (c.wantFrame >= 0) {
      EXPECT_EQ(impact, c.wantFrame);
    }
    EXPECT_EQ(g_rushDamage, 400 + 20 * (impact - 20));
    EXPECT_EQ(P().action, ROTOR_ATKB_SPECIAL_END);
    End();
  }
}

TEST_F(RotorBattleTest, HyperTurnsSlowlyAndLeavesTheBodyUntouchable) {
  Begin(0, 300, 3);
  Keys(0, 3, SP | WB);
  Keys(1, 2, HYPER);
  Keys(10, 80, BUTTON_UP);
  std::vector<float> facing;
  for (int i = 0; i < 90; ++i) {
    Step(1);
    facing.push_back(P().facing);
    if (P().actionFrame - 1 < 80 && P().action == ROTOR_HYPER) {
      EXPECT_EQ(P().active, 0) << i;
    }
  }
  // Frames 20..70 turn toward UP by 0.01 each: 51 steps.
  EXPECT_NEAR(facing[72] - facing[19], 0.51f, 1e-3f);
  EXPECT_NEAR(facing[85], facing[72], 1e-5f);
  EXPECT_EQ(P().active, 1);
}

// ---------------------------------------------------------------- computer opponent

class RotorCpuRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerList.assign(2, PlayerData{});
    for (int i = 0; i < 2; ++i) {
      PlayerData& p = PlayerList[static_cast<size_t>(i)];
      p.side = i + 1;
      p.serial = 100 + i;
      p.chara = CHARA_ROTOR;
      p.life = p.maxLife = 10000;
      p.energyA = p.energyB = 1.0f;
      p.cpuMode = 1;
    }
    PlayerList[1].pos[0] = 150.0f;
    MatchSetup.difficulty = DIFFICULTY_NORMAL;
  }
  void TearDown() override { PlayerList.clear(); }
  ButtonWord Key(bool easy, int frame, uint32_t seed = 5) {
    GameFrame = frame;
    kiva::SeedRandom(seed);
    ButtonWord k = 0;
    (easy ? RotorCpuInputEasy : RotorCpuInput)(&PlayerList[0], &k);
    return k;
  }
};

TEST_F(RotorCpuRuleTest, ChainFinisherPicksTheRushTowardTheWallElseTheGrab) {
  PlayerData& p = PlayerList[0];
  PlayerData& o = PlayerList[1];
  p.action = ROTOR_ATKB2;
  p.meleeConnected = 1;
  p.actionFrame = 14;
  p.hyper = 1.0f;
  // The opponent between the fighter and the wall: the grab.
  p.pos[0] = -100.0f;
  o.pos[0] = -250.0f;
  EXPECT_EQ(Key(false, 1001), 0x140);
  // The opponent toward the arena's centre (the far wall behind it): the rush.
  o.pos[0] = 50.0f;
  EXPECT_EQ(Key(false, 1001), 0x100);
  p.hyper = 0.5f;
  EXPECT_EQ(Key(false, 1001), 0x10);
  p.actionFrame = 13;
  EXPECT_EQ(Key(false, 1001), 0);
  // Easy takes turns by the battle frame.
  p.actionFrame = 14;
  p.hyper = 1.0f;
  EXPECT_EQ(Key(true, 1002), 0x100);
  EXPECT_EQ(Key(true, 1003), 0x140);
}

TEST_F(RotorCpuRuleTest, HyperOnlyAtHardAndKnockedBackDropsWb) {
  PlayerData& p = PlayerList[0];
  PlayerData& o = PlayerList[1];
  p.hyper = 3.0f;
  o.action = ACTION_KNOCKBACK;
  o.shieldTimer = 50;  // no melee, no bits
  bool hyperSeen[3] = {false, false, false};
  for (int level = 0; level < 3; ++level) {
    MatchSetup.difficulty = level;
    for (int f = 1; f < 400; f += 7) {
      if (Key(level == 0, f, static_cast<uint32_t>(f)) == 0x160) hyperSeen[level] = true;
    }
  }
  EXPECT_FALSE(hyperSeen[0]);
  EXPECT_FALSE(hyperSeen[1]);
  EXPECT_TRUE(hyperSeen[2]);

  o.action = ACTION_NEUTRAL;
  p.action = ACTION_KNOCKBACK;
  p.heat = 2.0f;
  p.life = 1000;  // hot and badly hurt: the normal routine keeps WB for the burst
  bool keptWb = false;
  for (int f = 0; f < 200; f += 10) {
    keptWb = keptWb || (Key(false, f, static_cast<uint32_t>(f)) & BUTTON_WB) != 0;
    EXPECT_EQ(Key(true, f, static_cast<uint32_t>(f)) & BUTTON_WB, 0) << f;
  }
  EXPECT_TRUE(keptWb);
}

TEST_F(RotorCpuRuleTest, BitSpecialOnlyNearTheCentreAgainstABusyFarOpponent) {
  PlayerData& o = PlayerList[1];
  o.action = ACTION_KNOCKBACK;
  o.pos[0] = 400.0f;
  int near = 0, far = 0;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    PlayerList[0].pos[0] = 0.0f;
    near += Key(false, 600, seed) == 0x180;
    PlayerList[0].pos[0] = -320.0f;  // 320 from the centre
    far += Key(false, 600, seed) == 0x180;
  }
  EXPECT_GT(near, 0);
  EXPECT_EQ(far, 0);
}

// ---------------------------------------------------------------- whole computer battles

class RotorCpuBattleTest : public RotorBattleTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(RotorCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  MatchSetupData m = LocalSetup();
  m.playType = PLAYTYPE_VS_CPU;
  m.controller[0] = m.controller[1] = CONTROLLER_CPU;
  m.chara[0] = CHARA_ROTOR;
  m.chara[1] = GetParam().first;
  m.colour[1] = 1;
  m.difficulty = GetParam().second;
  const HeadlessBattleResult a = RunBattleHeadless(m, nullptr, nullptr, 20000);
  ASSERT_TRUE(a.ended);
  EXPECT_GE(a.overFrame, 0);
  const BattleResult ra = ResultData;
  const ReplayRecord recorded = ReplayData;
  // The pooled lists never grew past what the battle start set aside.
  EXPECT_EQ(EffectList.capacity(), kEffectListReserve);
  EXPECT_EQ(SmokeList.capacity(), kSmokeListReserve);
  EXPECT_EQ(ParticleList.capacity(), kParticleListReserve);
  EXPECT_EQ(SparkList.capacity(), kSparkListReserve);
  EXPECT_LE(EnemyList.capacity(), 512u);
  const HeadlessBattleResult b = RunBattleHeadless(m, nullptr, nullptr, 20000);
  EXPECT_EQ(a.hashes, b.hashes);
  EXPECT_EQ(ra.winner, ResultData.winner);
  EXPECT_EQ(ra.total, ResultData.total);
  EXPECT_FALSE(g_log.empty());  // X-ROTOR fought

  ReplayData = recorded;
  MatchSetupData r = m;
  r.playType = PLAYTYPE_REPLAY;
  const HeadlessBattleResult c = RunBattleHeadless(r, nullptr, nullptr, 20000);
  ASSERT_TRUE(c.ended);
  EXPECT_EQ(c.hashes, a.hashes);
}

INSTANTIATE_TEST_SUITE_P(Levels, RotorCpuBattleTest,
                         ::testing::Values(std::make_pair(CHARA_PELLA, 0), std::make_pair(CHARA_PELLA, 1),
                                           std::make_pair(CHARA_PELLA, 2), std::make_pair(CHARA_ROTOR, 0),
                                           std::make_pair(CHARA_ROTOR, 1), std::make_pair(CHARA_ROTOR, 2)));

// A recorded X-ROTOR battle, saved as a replay file and checked by the tr2
// program itself: the same end and the same final state.
TEST_F(RotorBattleTest, RecordedBattlePlaysBackThroughTr2Replay) {
  const char* bin = std::getenv("TR2_BINARY_DIR");
  if (bin == nullptr) GTEST_SKIP() << "TR2_BINARY_DIR not set";
  const std::string tr2 = std::string(bin) + "/tr2";
  if (access(tr2.c_str(), X_OK) != 0) GTEST_SKIP() << "tr2 not built at " << tr2;
  MatchSetupData m = LocalSetup();
  m.playType = PLAYTYPE_VS_CPU;
  m.controller[0] = m.controller[1] = CONTROLLER_CPU;
  m.chara[0] = CHARA_ROTOR;
  m.chara[1] = CHARA_PELLA;
  m.colour[1] = 1;
  m.difficulty = DIFFICULTY_HARD;
  const HeadlessBattleResult run = RunBattleHeadless(m, nullptr, nullptr, 20000);
  ASSERT_TRUE(run.ended);
  ASSERT_FALSE(run.hashes.empty());
  const std::string path = (documents_ / "xrotor.rpl").string();
  ASSERT_TRUE(ReplaySave(path.c_str(), ReplayData));

  const std::string cmd = "TR2_DOCUMENTS_DIR='" + documents_.string() + "' TR2_LOCK_DIR='" + documents_.string() +
                          "' '" + tr2 + "' --replay '" + path + "' 2>&1";
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("replay: matches its recording"), std::string::npos) << out;
  char hash[32];
  std::snprintf(hash, sizeof hash, "final state %016llx", static_cast<unsigned long long>(run.finalHash));
  EXPECT_NE(out.find(hash), std::string::npos) << out << " wanted " << hash;
}

}  // namespace
