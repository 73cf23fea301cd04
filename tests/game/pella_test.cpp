// PELLA: her sprite sets against the generated packs, her draw handlers'
// layers, scripted battles in both control schemes that run every move,
// special and the hyper (spawns and energies checked against the move
// tables), and her computer opponents playing whole battles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/pella.h"
#include "game/effects/effect.h"
#include "game/shell/charparam.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"
#include "game/weapons/flash.h"
#include "game/weapons/missile.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"
#include "support/kinds_fixture.h"

namespace {

// ---------------------------------------------------------------- sprite sets

// Her sets as the move tables list them, in load order.
const std::vector<CharaSetRow>& ExpectedSets() {
  static const std::vector<CharaSetRow> rows = {
      {8, CharaSetKeys("pl_std", 3), 96},       {13, CharaSetKeys("pl_fwd", 3), 96},
      {14, CharaSetKeys("pl_bck", 3), 96},      {10, CharaSetKeys("pl_los", 6), 96},
      {12, CharaSetKeys("pl_sld", 6), 96},      {9, CharaSetKeys("pl_dsh", 9), 96},
      {15, CharaSetKeys("pl_rng", 2), 512},     {17, {"pl_system"}, 512},
      {18, CharaSetKeys("pl_rfl", 5), 96},      {24, CharaSetKeys("pl_swdA", 7), 96},
      {25, CharaSetKeys("pl_swdB", 4), 96},     {26, CharaSetKeys("pl_swdC", 6), 96},
      {36, {"pl_Bfire", "pl_BfireB"}, 48},      {34, CharaSetKeys("pl_msl", 5), 64},
      {35, CharaSetKeys("pl_rckt", 9), 96},     {37, CharaSetKeys("pl_exp", 3), 256},
      {38, {"pl_laser"}, 256},                  {39, CharaSetKeys("pl_rflC", 4), 256},
      {40, CharaSetKeys("pl_swdAS", 3), 192},   {41, CharaSetKeys("pl_swdBS", 3), 96},
      {42, CharaSetKeys("pl_swdCS", 2), 192},   {45, CharaSetKeys("pl_swdAB", 3), 192},
      {46, CharaSetKeys("pl_swdBB", 2), 96},    {47, CharaSetKeys("pl_swdCB", 2), 192},
  };
  return rows;
}

// The loader's list expanded to (code, key, size) per frame, in order.
std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = PellaSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

int FramesOf(ActionCode code) { return CharaRowFrames(ExpectedSets(), code); }

TEST(PellaLoader, AsksForExactlyHerSetsInOrder) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kPellaPackA, kPellaPackB), "mdl\\charaPellaA.dat");
  EXPECT_STREQ(CharaPackFor(1, kPellaPackA, kPellaPackB), "mdl\\charaPellaB.dat");
}

TEST(PellaLoader, EveryFrameIsInBothGeneratedPacks) {
  if (!ExpectPacksHoldRows(LoaderSets(), "/mdl/charaPellaA.dat", "/mdl/charaPellaB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw layers

class PellaDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { p = PlayerData{}; }
  std::vector<CharaLayer> Layers(ActionCode handler) {
    CharaLayer l[kCharaMaxLayers];
    const size_t n = PellaDrawLayers(handler, &p, l);
    return std::vector<CharaLayer>(l, l + n);
  }
  PlayerData p;
};

const ActionCode kHandlers[] = {8, 9, 10, 11, 12, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};

TEST_F(PellaDrawTest, EveryHandlerStaysInsideItsSetsOverFrames0To300) {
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
        for (const CharaLayer& l : Layers(h)) {
          const int frames = FramesOf(l.set);
          ASSERT_GT(frames, 0) << "handler " << h << " set " << l.set;
          ASSERT_GE(l.index, 0) << "handler " << h << " frame " << f;
          ASSERT_LT(l.index, frames) << "handler " << h << " set " << l.set << " frame " << f;
          EXPECT_EQ(l.orientation, h == PELLA_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING) << h;
        }
      }
    }
  }
}

// (handler, frame) -> body set and index, and whether the body is colour-reset and trailed.
struct BodyCase {
  ActionCode handler;
  int frame;
  ActionCode set;
  int index;
  bool reset, trail;
};

TEST_F(PellaDrawTest, BodySetIndexResetAndTrailPerMove) {
  const BodyCase cases[] = {
      {8, 0, 8, 0, true, true},       {8, 5, 8, 1, true, true},       {8, 10, 8, 2, true, true},
      {8, 15, 8, 1, true, true},      {8, 20, 8, 0, true, true},      {11, 9, 10, 1, false, false},
      {12, 3, 12, 0, false, false},   {12, 40, 12, 5, false, false},  {18, 11, 18, 0, false, false},
      {18, 12, 18, 1, false, false},  {18, 30, 18, 4, false, false},  {19, 23, 18, 2, false, false},
      {20, 99, 18, 0, false, false},  {20, 100, 18, 1, false, false}, {21, 5, 18, 1, false, false},
      {22, 35, 18, 0, false, false},  {23, 39, 18, 2, false, false},  {25, 9, 25, 3, true, false},
      {26, 7, 26, 0, true, true},     {26, 8, 26, 1, true, true},     {26, 50, 26, 5, true, true},
      {27, 11, 26, 2, true, true},    {30, 7, 12, 1, false, false},   {31, 30, 12, 5, false, false},
      {32, 4, 12, 1, false, false},   {33, 49, 18, 0, false, false},  {33, 50, 18, 1, false, false},
      {33, 54, 18, 2, false, false},  {33, 58, 18, 3, false, false},  {33, 62, 18, 4, false, false},
      {33, 66, 18, 3, false, false},  {33, 70, 18, 2, false, false},  {28, 16, 26, 0, true, true},
      {28, 27, 25, 0, true, true},    {28, 33, 25, 3, true, true},    {28, 66, 26, 4, true, true},
      {28, 80, 26, 5, true, true},    {29, 7, 24, 2, true, true},
  };
  for (const BodyCase& c : cases) {
    p.actionFrame = c.frame;
    bool found = false;
    for (const CharaLayer& l : Layers(c.handler)) {
      if (l.set != c.set) continue;
      found = true;
      EXPECT_EQ(l.index, c.index) << c.handler << " @" << c.frame;
      EXPECT_EQ(l.resetColour, c.reset) << c.handler << " @" << c.frame;
      EXPECT_EQ(l.trail, c.trail) << c.handler << " @" << c.frame;
    }
    EXPECT_TRUE(found) << c.handler << " @" << c.frame;
  }
}

TEST_F(PellaDrawTest, StandingPoseByHeldDirectionAndSide) {
  struct Case {
    int up, down, left, right;
    uint8_t onRight;
    ActionCode set;
  } cases[] = {
      {0, 0, 0, 0, 0, 8},  {2, 0, 0, 0, 0, 13}, {0, 2, 0, 0, 1, 14}, {0, 0, 2, 0, 0, 13},
      {0, 0, 2, 0, 1, 14}, {0, 0, 0, 3, 0, 14}, {0, 0, 0, 3, 1, 13}, {2, 0, 0, 2, 0, 14},
  };
  for (const Case& c : cases) {
    p.buttons.up = c.up;
    p.buttons.down = c.down;
    p.buttons.left = c.left;
    p.buttons.right = c.right;
    p.opponentOnRight = c.onRight;
    const auto l = Layers(PELLA_STD);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].set, c.set);
    EXPECT_EQ(l[0].orientation, CHARA_ORIENT_MIRROR);
  }
}

TEST_F(PellaDrawTest, KnockOutFlickersAndVanishesAtFrame100AndDashByDirection) {
  p.actionFrame = 4;
  GameFrame = 10;
  EXPECT_EQ(Layers(PELLA_LOSE)[0].index, 4);
  GameFrame = 11;
  EXPECT_EQ(Layers(PELLA_LOSE)[0].index, 1);
  p.actionFrame = 99;
  EXPECT_EQ(Layers(PELLA_LOSE).size(), 1u);
  p.actionFrame = 100;
  EXPECT_TRUE(Layers(PELLA_LOSE).empty());

  p.opponentOnRight = 1;
  p.facing = 0.2f;  // toward the opponent: forward frames every 2
  p.actionFrame = 11;
  EXPECT_EQ(Layers(PELLA_DASH)[0].index, 5);
  p.facing = 3.0f;  // away: 6, 7, 8, 7 every 3
  for (int f : {0, 3, 6, 9, 12}) {
    p.actionFrame = f;
    EXPECT_EQ(Layers(PELLA_DASH)[0].index, 6 + CharaCycle(f / 3)) << f;
  }
}

TEST_F(PellaDrawTest, SwordLayerOrder) {
  // SwordA, body index 0: blade behind, body, no slash.
  p.actionFrame = 1;
  auto l = Layers(PELLA_SWORD_A);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].set, PELLA_BLADE_A);
  EXPECT_EQ(l[1].set, PELLA_SWORD_A);
  // body index 2: body, slash 1 between blend calls, blade 2 in front.
  p.actionFrame = 6;
  l = Layers(PELLA_SWORD_A);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].set, PELLA_SWORD_A);
  EXPECT_EQ(l[1].set, PELLA_SLASH_A);
  EXPECT_EQ(l[1].index, 1);
  EXPECT_TRUE(l[1].blendWrap);
  EXPECT_FALSE(l[1].resetColour);
  EXPECT_EQ(l[2].set, PELLA_BLADE_A);
  EXPECT_EQ(l[2].index, 2);
  // SwordSpecialEnd: the same layers, slash without blend calls, body trailed.
  l = Layers(PELLA_SWORD_SPECIAL_END);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_TRUE(l[0].trail);
  EXPECT_FALSE(l[1].blendWrap);
  // SwordB: the blade is absent at body index 1, the slash after frame 15.
  p.actionFrame = 4;
  l = Layers(PELLA_SWORD_B);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1].set, PELLA_SLASH_B);
  p.actionFrame = 16;
  l = Layers(PELLA_SWORD_B);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1].set, PELLA_BLADE_B);
  // SwordC blends its slash, SwordRifle does not.
  p.actionFrame = 12;
  EXPECT_TRUE(Layers(PELLA_SWORD_C)[1].blendWrap);
  EXPECT_FALSE(Layers(PELLA_SWORD_RIFLE)[1].blendWrap);
  EXPECT_EQ(Layers(PELLA_SWORD_RIFLE)[1].set, PELLA_SLASH_C);
}

// ---------------------------------------------------------------- handlers frame by frame

// Her handlers run frame by frame on the kind tests' fighters: PELLA at
// (-200, 0) facing the opponent at (200, 0).
class PellaHandlerTest : public KindsTest {
 protected:
  PellaHandlerTest() : KindsTest(CHARA_PELLA) {}
  static void At(ActionCode action, int frame) { AttackerAt(action, frame); }
};

// The hyper's beam sword: on frames 10 to 60 one strike 4 x frame ahead of
// her along her facing (300 on every fifth frame, else 301), its hit circle
// widening from 0 by 280 / 50 a frame to 280 on frame 60; none before or after.
TEST_F(PellaHandlerTest, HyperSwordStrikesWidenFromNothingTo280) {
  PlayerData& p = Attacker();
  for (int f = 0; f <= 79; ++f) {
    SCOPED_TRACE(f);
    FlashList.clear();
    At(PELLA_HYPER, f);
    ASSERT_TRUE(PellaActHyper(&p));
    ASSERT_EQ(p.facing, 0.0f);
    std::vector<const FlashHit*> blade;
    for (const FlashHit& h : FlashList) {
      if (h.code == 300 || h.code == 301) blade.push_back(&h);
    }
    if (f < 10 || f > 60) {
      EXPECT_TRUE(blade.empty());
      continue;
    }
    ASSERT_EQ(blade.size(), 1u);
    EXPECT_EQ(blade[0]->code, f % 5 == 0 ? 300 : 301);
    EXPECT_FLOAT_EQ(blade[0]->pos[0], p.pos[0] + 4.0f * static_cast<float>(f));
    EXPECT_FLOAT_EQ(blade[0]->pos[1], p.pos[1]);
    EXPECT_NEAR(blade[0]->shape.radius, static_cast<float>(f - 10) / 50.0f * 280.0f, 1e-3f);
  }
}

// SwordA chains on a connected strike from its frame 10 on, not before: WB
// pressed to SwordRifle, else SP held with WA pressed to SwordB; without the
// hit it stays.
TEST_F(PellaHandlerTest, SwordAChainsOnAHitFromFrame10) {
  struct Row {
    const char* name;
    int frame;
    int hit;
    bool wb, spHeldWaPressed;
    ActionCode after;
  };
  const Row rows[] = {
      {"WB on frame 9", 9, 1, true, false, PELLA_SWORD_A},
      {"WB on frame 10", 10, 1, true, false, PELLA_SWORD_RIFLE},
      {"WB on frame 20", 20, 1, true, false, PELLA_SWORD_RIFLE},
      {"SP and WA on frame 9", 9, 1, false, true, PELLA_SWORD_A},
      {"SP and WA on frame 10", 10, 1, false, true, PELLA_SWORD_B},
      {"WB on frame 12 without a hit", 12, 0, true, false, PELLA_SWORD_A},
  };
  PlayerData& p = Attacker();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearLists();
    At(PELLA_SWORD_A, r.frame);
    p.meleeConnected = static_cast<uint8_t>(r.hit);
    if (r.wb) p.buttons.wb = BUTTON_STATE_PRESSED;
    if (r.spHeldWaPressed) {
      p.buttons.sp = BUTTON_STATE_HELD;
      p.buttons.wa = BUTTON_STATE_PRESSED;
    }
    ASSERT_TRUE(PellaActSwordA(&p));
    EXPECT_EQ(p.action, r.after);
    if (r.after != PELLA_SWORD_A) {
      EXPECT_EQ(p.actionFrame, 0);
    }
  }
}

// ---------------------------------------------------------------- scripted battles

// Her weapons: every module but her own effects.
constexpr const char* kWeapons = "BLMFA";

class PellaBattleTest : public CharaBattleTest {
 protected:
  PellaBattleTest() : CharaBattleTest(CHARA_PELLA, PELLA_STD, 26) {}
  static std::vector<Spawn> Weapons() { return SpawnsOf(kWeapons); }
};

// The hyper: 51 blasts along the beam sword, every fifth a big one.
std::vector<Want> HyperStrikes() {
  std::vector<Want> out;
  for (int f = 10; f <= 60; ++f) out.push_back({'F', f % 5 == 0 ? 300 : 301, 33, f});
  return out;
}

std::vector<MoveCase> Cases() {
  return WithSchemeB({
      // WA pressed and let go by frame 9: the rifle's hand-over fires one bolt on frame 12.
      {"rifle tap", 0, 300, 0, {{1, 0, 9, WA}}, 40, {{'B', 100, 18, 12}}, 0.75f, 1.0f, 0.04f},
      // Held to frame 10: no hand-over; the release is seen on frame 15 (the uncharged shot).
      {"rifle late release", 0, 300, 0, {{1, 0, 11, WA}}, 40, {{'B', 100, 20, 15}}, 0.75f, 1.0f, 0.04f},
      // Released on frame 35: the charged shot, free of energy.
      {"charged shot", 0, 300, 0, {{1, 0, 35, WA}}, 60, {{'B', 300, 20, 35}}, 1.0f, 1.0f, 0.1f},
      // DASH held, WA pressed in the dash: six spread bolts.
      {"dash rifle", 0, 300, 0, {{1, 0, 30, DASH}, {1, 3, 4, WA}}, 40, Every('B', 200, 19, 10, 20, 2), 0.4f, 1.0f,
       0.06f},
      // WB let go by frame 10: seven missiles.
      {"missile tap", 0, 300, 0, {{1, 0, 10, WB}}, 50, Every('M', 100, 30, 12, 30, 3), 1.0f, 0.475f, 0.07f},
      // WB held: four rockets.
      {"rocket", 0, 300, 0, {{1, 0, 30, WB}}, 50, Every('M', 150, 31, 15, 24, 3), 1.0f, 0.4f, 0.08f},
      {"laser A", 0, 300, 1, {{1, 0, 1, HYPER}}, 60, Every('L', 100, 22, 9, 36, 3), 1.0f, 1.0f, 0.0f},
      {"laser dash A", 0, 300, 1, {{1, 0, 1, DASH | HYPER}}, 60, Every('L', 100, 23, 9, 36, 3), 1.0f, 1.0f, 0.0f},
      {"rocket special A", 0, 300, 1, {{1, 0, 3, WB}, {1, 1, 2, HYPER}}, 50, Every('M', 150, 32, 12, 30, 2), 1.0f,
       1.0f, 0.0f},
      {"laser B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, WA}}, 60, Every('L', 100, 22, 9, 36, 3), 1.0f, 1.0f,
       0.0f},
      {"laser dash B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, DASH}}, 60, Every('L', 100, 23, 9, 36, 3), 1.0f,
       1.0f, 0.0f},
      {"rocket special B", 1, 300, 1, {{1, 0, 3, HYPER}, {1, 1, 2, WB}}, 50, Every('M', 150, 32, 12, 30, 2), 1.0f,
       1.0f, 0.0f},
      // The sword special from afar misses: no follow-up strikes.
      {"sword special miss A", 0, 400, 1, {{1, 0, 3, SP}, {1, 1, 2, HYPER}}, 100, {{'F', 250, 28, 10}}, 1.0f, 1.0f,
       0.0f},
      {"sword special miss B", 1, 400, 1, {{1, 0, 3, HYPER}, {1, 1, 2, SP}}, 100, {{'F', 250, 28, 10}}, 1.0f, 1.0f,
       0.0f},
      // The hyper, its blasts (and the sword's body and end effects, counted apart).
      {"hyper A", 0, 300, 3, {{1, 0, 3, SP | WB}, {1, 1, 2, HYPER}}, 120, HyperStrikes(), 1.0f, 1.0f, 0.0f},
      {"hyper B", 1, 300, 3, {{1, 0, 3, HYPER}, {1, 1, 2, GUARD}}, 120, HyperStrikes(), 1.0f, 1.0f, 0.0f},
  });
}

// The table's rows run as cases of one test (each its own short battle).
class PellaMoveTest : public PellaBattleTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PellaMoveTest, ScriptedMoveSpawnsAndSpendsAsTheTablesSay) {
  const MoveCase& c = GetParam();
  RunMove(c, kWeapons);
  if (std::string(c.name).rfind("hyper", 0) == 0) {
    int body = 0, end = 0;
    for (const Spawn& s : g_spawns) {
      body += s.module == 'E' && s.code == 300;
      end += s.module == 'E' && s.code == 350;
    }
    EXPECT_EQ(body, 51);
    EXPECT_EQ(end, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Moves, PellaMoveTest, ::testing::ValuesIn(Cases()), MoveCaseName);

TEST_F(PellaBattleTest, RocketSpecialRocketsHitHarderAndFaceTheAim) {
  Begin(0, 300, 1);
  Keys(0, 3, WB);
  Keys(1, 2, HYPER);
  Run(14);  // frame 12 of the move has run
  ASSERT_FALSE(MissileList.empty());
  const MissileShot& m = MissileList.back();
  EXPECT_EQ(m.code, 150);
  EXPECT_EQ(m.damage, 200);
  EXPECT_NEAR(m.angle, P().facing, 1e-5f);
}

TEST_F(PellaBattleTest, ChargeIsHeldInALoopFrom40To30) {
  Begin(0, 300, 0);
  Keys(0, 200, WA);
  const auto trace = Run(80);
  // frame 40 of the move becomes 30 (and 31 after the frame's count)
  EXPECT_EQ(trace[40], std::make_pair(20, 31));
  EXPECT_EQ(trace[50], std::make_pair(20, 31));
  EXPECT_TRUE(Weapons().empty());
}

TEST_F(PellaBattleTest, SwordSpecialMissJumpsToFrame66AndCutsTheShield) {
  Begin(0, 400, 1);
  Keys(0, 3, SP);
  Keys(1, 2, HYPER);
  const auto trace = Run(40);
  // pressed on relative frame 1 (move frame 0); its frame 11 runs on relative frame 12
  EXPECT_EQ(trace[11], std::make_pair(28, 11));
  EXPECT_EQ(trace[12], std::make_pair(28, 67));
  EXPECT_LE(P().shieldTimer, 50);
  EXPECT_GE(P().shieldTimer, 50 - 28);
}

TEST_F(PellaBattleTest, BothSwordChainsAndTheSpecialFinish) {
  // SwordA -> SwordB -> SwordC, each chained on a connected strike.
  Begin(0, 90, 0);
  Keys(0, 40, SP);
  Keys(0, 1, WA);
  Keys(12, 13, WA);  // SwordA frame 12
  Keys(24, 25, WA);  // SwordB frame 12
  Run(60);
  std::vector<Spawn> w = Weapons();
  ASSERT_GE(w.size(), 3u);
  EXPECT_EQ(w[0].code, 200);
  EXPECT_EQ(w[0].action, 24);
  EXPECT_EQ(w[1].code, 210);
  EXPECT_EQ(w[1].action, 25);
  EXPECT_EQ(w[1].frame, 10);
  EXPECT_EQ(w[2].code, 220);
  EXPECT_EQ(w[2].action, 26);
  EXPECT_EQ(w[2].frame, 9);
  GameEndReason = END_REASON_QUIT;
  GameExit();

  // SwordA -> SwordRifle (WB) -> RifleC (WA): the charged shot costs 0.4.
  script.spans.clear();
  g_spawns.clear();
  Begin(0, 90, 0);
  Keys(0, 40, SP);
  Keys(0, 1, WA);
  Keys(12, 13, WB);
  Keys(23, 24, WA);  // SwordRifle frame 11
  Run(60);
  w = Weapons();
  ASSERT_GE(w.size(), 3u);
  EXPECT_EQ(w[1].code, 230);
  EXPECT_EQ(w[1].action, 27);
  EXPECT_EQ(w[1].frame, 9);
  EXPECT_EQ(w[2].module, 'B');
  EXPECT_EQ(w[2].code, 300);
  EXPECT_EQ(w[2].action, 21);
  EXPECT_EQ(w[2].frame, 5);
  EXPECT_NEAR(w[2].energyA, 0.6f, 1e-4f);
  GameEndReason = END_REASON_QUIT;
  GameExit();

  // SwordSpecial that connects: the follow-up strikes, then SwordSpecialEnd
  // while the opponent is still knocked back on frame 65.
  script.spans.clear();
  Begin(0, 90, 1);
  Keys(0, 3, SP);
  Keys(1, 2, HYPER);
  Run(120);
  w = Weapons();
  std::vector<int> codes;
  for (const Spawn& s : w) codes.push_back(s.code);
  ASSERT_GE(codes.size(), 6u);
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 6), (std::vector<int>{250, 252, 251, 252, 251, 252}));
  ASSERT_EQ(codes.size(), 7u);
  EXPECT_EQ(codes[6], 260);
  EXPECT_EQ(w[6].action, 29);
  EXPECT_EQ(w[6].frame, 5);
}

TEST_F(PellaBattleTest, CancelDashOnlyFromTheMovesFrame) {
  Begin(0, 300, 0);
  Keys(0, 30, WB);  // rocket, cancel from 25
  Keys(24, 25, DASH);
  auto trace = Run(26);
  EXPECT_EQ(trace[24].first, 31);  // frame 24: no cancel yet
  GameEndReason = END_REASON_QUIT;
  GameExit();
  script.spans.clear();
  Begin(0, 300, 0);
  Keys(0, 30, WB);
  Keys(25, 26, DASH);
  const float heat = P().heat;
  trace = Run(27);
  EXPECT_EQ(trace[25].first, ACTION_DASH);
  EXPECT_GT(P().heat, heat + 0.2f);
}

// ---------------------------------------------------------------- computer opponent

TEST_F(PellaBattleTest, ModeSwitchDrawsOnlyForAFighterThatWasInMode1) {
  PlayerList.assign(2, PlayerData{});
  PlayerList[0].side = 1;
  PlayerList[1].side = 2;
  PlayerList[1].pos[0] = 300.0f;
  PlayerList[0].cpuMode = 2;
  GameFrame = 399;
  kiva::SeedRandom(7);
  ButtonWord key = 0;
  PellaCpuInput(&PlayerList[0], &key);
  EXPECT_EQ(PlayerList[0].cpuMode, 1);  // 2 -> 1, no draw for the way back in the same frame
  const uint32_t afterOne = kiva::GetRandomState();
  kiva::SeedRandom(7);
  PlayerList[0].cpuMode = 1;
  PellaCpuInput(&PlayerList[0], &key);
  EXPECT_NE(kiva::GetRandomState(), afterOne);  // from mode 1 one more draw is made
  PlayerList.clear();
}

class PellaCpuBattleTest : public PellaBattleTest, public ::testing::WithParamInterface<int> {};

TEST_P(PellaCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  ExpectCpuBattleRepeatsAndReplays(CHARA_PELLA, GetParam(), "BLMFEA");
}

INSTANTIATE_TEST_SUITE_P(Levels, PellaCpuBattleTest, ::testing::Values(0, 1, 2));

}  // namespace
