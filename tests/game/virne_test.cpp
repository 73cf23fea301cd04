// VIRNE: her sprite sets against the generated packs, her draw handlers'
// layers, scripted battles in both control schemes that run every move,
// special and the hyper (spawns and energies checked against the move
// tables), the summon that the plain special makes and then commands, her rod
// chains, the hyper's hold, her computer opponents playing whole battles, and
// a battle's frames running without allocating.
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/virne.h"
#include "game/effects/effect.h"
#include "game/effects/spark.h"
#include "game/shell/charparam.h"
#include "game/shell/mainloop.h"
#include "game/shell/replay.h"
#include "game/weapons/flash.h"
#include "game/weapons/missile.h"
#include "support/chara_battle.h"
#include "support/chara_sets.h"
#include "support/kinds_fixture.h"

// ---------------------------------------------------------------- allocation counter

// Allocations are counted while g_countAllocations is set: through the
// sanitizer's allocator hooks in the sanitizer build (every malloc and new),
// else through a replacement of the global operator new.
namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};
void NoteAllocation() {
  if (g_countAllocations.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook interface (its header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void MallocHook(const volatile void*, size_t) { NoteAllocation(); }
void FreeHook(const volatile void*) {}
const int g_hooks = __sanitizer_install_malloc_and_free_hooks(&MallocHook, &FreeHook);
}  // namespace
#else
void* operator new(std::size_t n) {
  NoteAllocation();
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  NoteAllocation();
  return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace {

// ---------------------------------------------------------------- sprite sets

// Her sets as the loader table lists them, in load order.
const std::vector<CharaSetRow>& ExpectedSets() {
  static const std::vector<CharaSetRow> rows = {
      {50, CharaSetKeys("vn_std", 3), 96},         {55, CharaSetKeys("vn_fwd", 3), 96},
      {56, CharaSetKeys("vn_bck", 3), 96},         {52, CharaSetKeys("vn_los", 6), 96},
      {54, CharaSetKeys("vn_sld", 4), 96},         {51, CharaSetKeys("vn_dsh", 6), 96},
      {57, CharaSetKeys("vn_rng", 2), 512},        {59, {"vn_system"}, 512},
      {60, CharaSetKeys("vn_smg", 5), 96},         {62, CharaSetKeys("vn_spin", 5), 96},
      {65, CharaSetKeys("vn_rod", 5), 96},         {68, CharaSetKeys("vn_roll", 6), 96},
      {79, {"vn_Bfire", "vn_BfireB"}, 48},      {80, CharaSetKeys("vn_gunfire", 2), 128},
      {81, {"vn_almond"}, 54},                  {82, CharaSetKeys("vn_msl", 9, false), 64},
      {83, CharaSetKeys("vn_panel", 3, false), 54}, {84, CharaSetKeys("vn_slight", 12), 72},
      {85, {"vn_psld"}, 72},                    {86, CharaSetKeys("vn_clmr", 9), 72},
      {87, CharaSetKeys("vn_shock", 3), 96},       {88, CharaSetKeys("vn_elect", 4), 72},
      {89, CharaSetKeys("vn_impact", 3, false), 128}, {90, CharaSetKeys("vn_exp", 3), 256},
      {77, {"vn_mboss"}, 384},                  {78, {"vn_hld00"}, 96},
  };
  return rows;
}

std::vector<CharaSetRow> LoaderSets() {
  size_t n = 0;
  const CharaSpriteSet* sets = VirneSpriteSets(&n);
  return CharaLoaderRows(sets, n);
}

int FramesOf(ActionCode code) { return CharaRowFrames(ExpectedSets(), code); }

TEST(VirneLoader, AsksForExactlyHerSetsInOrder) {
  ExpectSameRows(LoaderSets(), ExpectedSets());
  EXPECT_STREQ(CharaPackFor(0, kVirnePackA, kVirnePackB), "mdl\\charaVirneA.dat");
  EXPECT_STREQ(CharaPackFor(1, kVirnePackA, kVirnePackB), "mdl\\charaVirneB.dat");
  // The ring and portrait codes the battle reads from her parameters.
  FillCharacterParams();
  EXPECT_EQ(CharacterParamTable[CHARA_VIRNE].actionCode[0], VIRNE_RNG);
  EXPECT_EQ(CharacterParamTable[CHARA_VIRNE].actionCode[2], VIRNE_SYSTEM);
}

TEST(VirneLoader, EveryFrameIsInBothGeneratedPacks) {
  if (!ExpectPacksHoldRows(LoaderSets(), "/mdl/charaVirneA.dat", "/mdl/charaVirneB.dat")) {
    GTEST_SKIP() << "TR2_BINARY_DIR not set";
  }
}

// ---------------------------------------------------------------- draw layers

class VirneDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p = PlayerData{};
    p.side = 1;
    EnemyList.clear();
  }
  void TearDown() override { EnemyList.clear(); }
  std::vector<CharaLayer> Layers(ActionCode handler) {
    CharaLayer l[kCharaMaxLayers];
    const size_t n = VirneDrawLayers(handler, &p, l);
    return std::vector<CharaLayer>(l, l + n);
  }
  void AddSummon(int side) {
    EnemyData e;
    EnemyDataInit(e, 0, side, 0);
    e.kind = CHARA_VIRNE;
    e.type = VIRNE_ACTOR_SUMMON;
    EnemyAppend(e);
  }
  PlayerData p;
};

const ActionCode kHandlers[] = {50, 51, 52, 53, 54, 60, 61, 62, 63, 64, 65, 66, 68, 69, 70, 71, 72, 73, 75, 76, 77, 78};

TEST_F(VirneDrawTest, EveryHandlerStaysInsideItsSetsOverFrames0To300) {
  const float facings[] = {0.3f, 2.5f, -2.0f};
  for (ActionCode h : kHandlers) {
    for (int f = 0; f <= 300; ++f) {
      for (int variant = 0; variant < 12; ++variant) {
        p = PlayerData{};
        p.side = 1;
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
          EXPECT_EQ(l.orientation, h == VIRNE_STD ? CHARA_ORIENT_MIRROR : CHARA_ORIENT_FACING) << h;
        }
      }
    }
  }
}

// (handler, frame, speed) -> set, index and afterimage.
struct PoseCase {
  ActionCode handler;
  int frame;
  float speed;
  ActionCode set;
  int index;
  bool trail;
};

TEST_F(VirneDrawTest, SetIndexAndAfterimagePerMove) {
  const PoseCase cases[] = {
      {50, 0, 0, 50, 0, true},    {50, 15, 0, 50, 1, true},   {53, 9, 0, 52, 0, false},  // knock-back still
      {54, 3, 0, 54, 0, false},   {54, 40, 0, 54, 3, false},  {60, 8, 0, 60, 0, false},
      {60, 9, 0, 60, 1, false},   {60, 12, 0, 60, 2, false},  {61, 16, 0, 60, 3, false},
      {60, 20, 0, 60, 4, false},  {62, 19, 0, 62, 4, false},  {63, 7, 0, 62, 1, false},
      {75, 12, 0, 62, 3, false},  {64, 24, 0, 62, 4, false},  {64, 25, 0, 62, 0, false},
      {64, 49, 0, 62, 4, false},  {64, 60, 0, 62, 4, false},  {73, 9, 0, 54, 0, false},
      {73, 10, 0, 54, 1, false},  {73, 14, 0, 54, 2, false},  {73, 18, 0, 54, 3, false},
      {73, 22, 0, 54, 2, false},  {73, 26, 0, 54, 1, false},  {76, 13, 0, 54, 3, false},
      {65, 11, 5, 65, 0, true},   {65, 12, 2, 65, 1, false},  {65, 20, 0, 65, 2, false},
      {68, 26, 3, 65, 4, true},   {70, 29, 3, 65, 2, true},   {66, 7, 3, 65, 4, true},
      {71, 9, 1, 65, 2, false},   {72, 9, 0, 68, 0, false},   {72, 10, 0, 68, 1, false},
      {72, 16, 0, 68, 3, false},  {77, 9, 15, 51, 1, true},   {77, 9, 1, 51, 1, false},
      {78, 40, 0, 78, 0, false},
  };
  for (const PoseCase& c : cases) {
    p.actionFrame = c.frame;
    p.speed = c.speed;
    const auto l = Layers(c.handler);
    ASSERT_FALSE(l.empty()) << c.handler << " @" << c.frame;
    EXPECT_EQ(l[0].set, c.set) << c.handler << " @" << c.frame;
    EXPECT_EQ(l[0].index, c.index) << c.handler << " @" << c.frame;
    EXPECT_EQ(l[0].trail, c.trail) << c.handler << " @" << c.frame;
  }
}

TEST_F(VirneDrawTest, GuardStanceOnlyWithTheSummonAndSpHeld) {
  p.buttons.sp = BUTTON_STATE_HELD;
  p.actionFrame = 40;
  p.facing = 2.0f;
  auto l = Layers(VIRNE_STD);
  EXPECT_EQ(l[0].set, VIRNE_STD);  // no summon: the standing pose
  AddSummon(2);
  EXPECT_EQ(Layers(VIRNE_STD)[0].set, VIRNE_STD);  // the other side's summon is not hers
  AddSummon(1);
  l = Layers(VIRNE_STD);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].set, VIRNE_SHIELD);
  EXPECT_EQ(l[0].index, 3);
  EXPECT_EQ(l[0].orientation, CHARA_ORIENT_FACING);
  EXPECT_FLOAT_EQ(l[0].angle, 2.0f);
  EXPECT_FALSE(l[0].trail);
  p.buttons.sp = BUTTON_STATE_UP;
  EXPECT_EQ(Layers(VIRNE_STD)[0].set, VIRNE_STD);
}

TEST_F(VirneDrawTest, DashAwayKnockOutAndTheRollRing) {
  p.opponentOnRight = 1;
  p.facing = 0.2f;  // toward
  p.actionFrame = 9;
  EXPECT_EQ(Layers(VIRNE_DASH)[0].index, 1);
  p.facing = 3.0f;  // away: 3 more
  EXPECT_EQ(Layers(VIRNE_DASH)[0].index, 4);
  p.actionFrame = 4;
  GameFrame = 10;
  EXPECT_EQ(Layers(VIRNE_LOSE)[0].index, 4);
  GameFrame = 11;
  EXPECT_EQ(Layers(VIRNE_LOSE)[0].index, 1);
  p.actionFrame = 100;
  EXPECT_TRUE(Layers(VIRNE_LOSE).empty());

  // The ring over the roll turns a sixth every 3 frames, and stops at frame 33.
  p.facing = 3.0f;
  for (int f : {0, 3, 9, 32, 33, 50}) {
    p.actionFrame = f;
    const auto l = Layers(VIRNE_ROLL);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].set, VIRNE_ROD_SPECIAL);
    EXPECT_EQ(l[1].index, 4);
    const float turn = f >= 33 ? 0.0f : static_cast<float>((f / 3) % 6) * kTwoPi / 6.0f;
    EXPECT_FLOAT_EQ(l[1].angle, GetWrappedAngle(3.0f + turn)) << f;
  }
}

TEST_F(VirneDrawTest, SummonLookupFindsTheFirstSummonOfTheSide) {
  EXPECT_EQ(VirneFindKind100(1), -1);
  EnemyData mine;
  EnemyDataInit(mine, 0, 1, 0);
  mine.kind = CHARA_VIRNE;
  mine.type = VIRNE_ACTOR_MINE;
  EnemyAppend(mine);
  EnemyData other = mine;
  other.kind = CHARA_QUILL;  // another kind with the same type
  other.type = VIRNE_ACTOR_SUMMON;
  EnemyAppend(other);
  AddSummon(2);
  EXPECT_EQ(VirneFindKind100(1), -1);
  EXPECT_EQ(VirneFindKind100(2), 2);
  AddSummon(1);
  AddSummon(1);
  EXPECT_EQ(VirneFindKind100(1), 3);
}

// ---------------------------------------------------------------- handlers frame by frame

// Her handlers run frame by frame on the kind tests' fighters.
class VirneHandlerTest : public KindsTest {
 protected:
  VirneHandlerTest() : KindsTest(CHARA_VIRNE) {}
  static void At(ActionCode action, int frame) { AttackerAt(action, frame); }
};

// Smg and SmgDash: WA held on frame 21 sends the burst back to frame 12 (so
// it fires again three frames later); let go, or on another frame, the frame
// stays.
TEST_F(VirneHandlerTest, SmgWithWaHeldOnFrame21GoesBackToFrame12) {
  struct Row {
    const char* name;
    ActionCode action;
    int frame;
    bool held;
    int after;
  };
  const Row rows[] = {
      {"Smg, frame 21, held", VIRNE_SMG, 21, true, 12},
      {"SmgDash, frame 21, held", VIRNE_SMG_DASH, 21, true, 12},
      {"Smg, frame 21, let go", VIRNE_SMG, 21, false, 21},
      {"Smg, frame 18, held", VIRNE_SMG, 18, true, 18},
      {"Smg, frame 22, held", VIRNE_SMG, 22, true, 22},
  };
  PlayerData& p = Attacker();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearLists();
    At(r.action, r.frame);
    if (r.held) p.buttons.wa = BUTTON_STATE_HELD;
    ASSERT_TRUE(ActionLogicTable[r.action](&p));
    EXPECT_EQ(p.action, r.action);
    EXPECT_EQ(p.actionFrame, r.after);
  }
}

// The hyper's dash catches an opponent nearer than 70 that can be hit, on
// any of its frames 10 to 20: HyperHold starts at once. Table: frame,
// distance, shielded -> caught.
TEST_F(VirneHandlerTest, HyperCatchesWithin70OnFrames10To20) {
  struct Row {
    int frame;
    float distance;
    int shield;
    bool caught;
  };
  const Row rows[] = {
      {10, 69.0f, 0, true},  {10, 70.0f, 0, false}, {20, 69.0f, 0, true}, {15, 30.0f, 0, true},
      {9, 30.0f, 0, false},  {21, 30.0f, 0, false}, {15, 30.0f, 20, false},
  };
  PlayerData& p = Attacker();
  PlayerData& o = Victim();
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "frame " << r.frame << ", distance " << r.distance << ", shield " << r.shield);
    ClearLists();
    At(VIRNE_HYPER, r.frame);
    p.pos[0] = 0.0f;
    p.pos[1] = 0.0f;
    p.facing = 0.0f;
    o.pos[0] = r.distance;
    o.pos[1] = 0.0f;
    o.action = ACTION_NEUTRAL;
    o.shieldTimer = r.shield;
    ASSERT_TRUE(VirneActHyper(&p));
    EXPECT_EQ(p.action, r.caught ? VIRNE_HYPER_HOLD : VIRNE_HYPER);
  }
}

// ---------------------------------------------------------------- scripted battles

// Her spawns compared unless a row says otherwise: missiles, strikes, actors.
constexpr const char* kMovesLogged = "MFA";

class VirneBattleTest : public CharaBattleTest {
 protected:
  VirneBattleTest() : CharaBattleTest(CHARA_VIRNE, VIRNE_STD, 29) {}
  // Both fighters about the centre, on its line.
  void Place(float distance) override {
    P().pos[0] = -distance / 2.0f;
    O().pos[0] = distance / 2.0f;
    P().pos[1] = O().pos[1] = 0.0f;
  }
  static int SummonIndex() { return VirneFindKind100(1); }
};

std::vector<MoveCase> Cases() {
  const std::vector<Want> spinSpecial = Join({Every('M', 200, 64, 10, 10, 1, 6), Every('M', 300, 64, 20, 20, 1, 6),
                                              Every('M', 200, 64, 30, 30, 1, 6), Every('M', 300, 64, 40, 40, 1, 6)});
  return WithSchemeB({
      // WA let go at once: one burst of four bullets, each with its muzzle flash.
      {"smg", 0, 600, 0, {{1, 0, 2, WA}}, 45,
       Join({{{'M', 100, 60, 12}, {'E', 500, 60, 12}}, {{'M', 100, 60, 15}, {'E', 500, 60, 15}},
             {{'M', 100, 60, 18}, {'E', 500, 60, 18}}, {{'M', 100, 60, 21}, {'E', 500, 60, 21}}}),
       0.9f, 1.0f, 0.02f, "ME"},
      // WA held: the burst loops from frame 12 every 3 frames while it is held.
      {"smg held", 0, 600, 0, {{1, 0, 36, WA}}, 40,
       Join({Every('M', 100, 60, 12, 21, 3), Every('M', 100, 60, 15, 21, 3), Every('M', 100, 60, 15, 21, 3)}), 0.75f,
       1.0f, -1.0f},
      // DASH held, WA pressed in the dash: the strafing burst.
      {"smg dash", 0, 600, 0, {{1, 0, 30, DASH}, {1, 3, 4, WA}}, 45, Every('M', 100, 61, 12, 21, 3), 0.88f, 1.0f,
       0.02f},
      // WB let go early: the tap's six panels on frame 14.
      {"spin", 0, 600, 0, {{1, 0, 3, WB}}, 50, Every('M', 200, 62, 14, 14, 1, 6), 1.0f, 0.6f, 0.075f},
      // WB held: six braking missiles on frame 16.
      {"spin charge", 0, 600, 0, {{1, 0, 30, WB}}, 50, Every('M', 300, 63, 16, 16, 1, 6), 1.0f, 0.7f, 0.05f},
      // The rod from afar swings at the air from frame 20 to 46 and lunges (hyper gain only).
      {"rod", 0, 900, 0, {{1, 0, 3, SP}, {1, 1, 2, WA}}, 70, Every('F', 300, 65, 20, 46, 1), 1.0f, 1.0f, 0.2f},
      // SP held, WB pressed: two mines for the whole of energy B.
      {"alt sub", 0, 600, 0, {{1, 0, 3, SP}, {1, 1, 2, WB}}, 40, Every('A', 200, 76, 15, 15, 1, 2), 1.0f, 0.0f,
       0.1f},
      {"rod special A", 0, 900, 1, {{1, 0, 3, SP}, {1, 1, 2, HYPER}}, 90, Every('F', 350, 68, 12, 40, 1), 1.0f, 1.0f,
       0.0f},
      {"spin special A", 0, 600, 1, {{1, 0, 3, WB}, {1, 1, 2, HYPER}}, 80, spinSpecial, 1.0f, 1.0f, 0.0f},
      {"roll A", 0, 600, 1, {{1, 0, 3, DASH}, {1, 1, 2, HYPER}}, 60, Every('A', 300, 72, 10, 30, 5, 2), 1.0f, 1.0f,
       0.0f},
      {"summon A", 0, 600, 1, {{1, 0, 1, HYPER}}, 70, {{'A', 100, 73, 10}}, 1.0f, 1.0f, 0.0f},
      {"hyper miss A", 0, 900, 3, {{1, 0, 3, SP | WB}, {1, 1, 2, HYPER}}, 100, {}, 1.0f, 1.0f, 0.0f},
      // The hyper's dash catches an opponent within 70: the hold's figure, then its closing blow.
      {"hyper catch A", 0, 110, 3, {{1, 0, 3, SP | WB}, {1, 1, 2, HYPER}}, 130,
       {{'A', 400, 78, 0}, {'F', 500, 78, 80}}, 1.0f, 1.0f, 0.0f},
      {"rod special B", 1, 900, 1, {{1, 0, 3, HYPER}, {1, 1, 2, SP}}, 90, Every('F', 350, 68, 12, 40, 1), 1.0f, 1.0f,
       0.0f},
      {"spin special B", 1, 600, 1, {{1, 0, 3, HYPER}, {1, 1, 2, WB}}, 80, spinSpecial, 1.0f, 1.0f, 0.0f},
      {"roll B", 1, 600, 1, {{1, 0, 3, HYPER}, {1, 1, 2, DASH}}, 60, Every('A', 300, 72, 10, 30, 5, 2), 1.0f, 1.0f,
       0.0f},
      {"summon B", 1, 600, 1, {{1, 0, 3, HYPER}, {1, 1, 2, WA}}, 70, {{'A', 100, 73, 10}}, 1.0f, 1.0f, 0.0f},
      {"hyper catch B", 1, 110, 3, {{1, 0, 3, HYPER}, {1, 1, 2, GUARD}}, 130,
       {{'A', 400, 78, 0}, {'F', 500, 78, 80}}, 1.0f, 1.0f, 0.0f},
  });
}

// The table's rows run as cases of one test (each its own short battle).
class VirneMoveTest : public VirneBattleTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(VirneMoveTest, ScriptedMoveSpawnsAndSpendsAsTheTablesSay) { RunMove(GetParam(), kMovesLogged); }

INSTANTIATE_TEST_SUITE_P(Moves, VirneMoveTest, ::testing::ValuesIn(Cases()), MoveCaseName);

TEST_F(VirneBattleTest, TheTapTurnsIntoSpinOnTheFrameWbIsReleased) {
  Begin(0, 600, 0);
  Keys(0, 4, WB);  // pressed at 0, up from relative frame 4 (released this frame counts)
  const auto trace = Run(20);
  EXPECT_EQ(trace[3].first, VIRNE_SPIN_CHARGE);
  EXPECT_EQ(trace[4].first, VIRNE_SPIN);
  EXPECT_EQ(trace[4].second, 5);  // the clock is kept: frame 4 ran, now 5
}

TEST_F(VirneBattleTest, PlainSpecialSummonsAndLaterCommandsTheSummon) {
  Begin(0, 600, 3);
  Keys(0, 1, HYPER);
  Run(70);
  const int s = SummonIndex();
  ASSERT_GE(s, 0);
  EXPECT_EQ(EnemyList[static_cast<size_t>(s)].state, 10);  // grown in
  EXPECT_EQ(EnemyList[static_cast<size_t>(s)].collidable, 1);
  EXPECT_NEAR(P().hyper, 2.0f, 1e-4f);

  // The same input with the summon alive: the command, and the summon strikes.
  Keys(70, 71, HYPER);
  auto trace = Run(8);
  EXPECT_EQ(P().action, VIRNE_SUMMON_COMMAND);
  EXPECT_EQ(EnemyList[static_cast<size_t>(SummonIndex())].state, 30);
  EXPECT_NEAR(P().hyper, 1.0f, 1e-4f);
  Run(120);

  // Shot down: the next plain special summons again.
  EnemyList.erase(EnemyList.begin() + SummonIndex());
  g_spawns.clear();
  Keys(200, 201, HYPER);
  Run(20);
  EXPECT_EQ(SpawnsOf("A").size(), 1u);
  EXPECT_EQ(SpawnsOf("A")[0].action, VIRNE_SUMMON);
}

TEST_F(VirneBattleTest, SummonHeldInTheGuardStanceFiresAtTheOpponent) {
  Begin(0, 120, 1);
  Keys(0, 1, HYPER);
  Run(40);
  ASSERT_GE(SummonIndex(), 0);
  Keys(40, 140, SP);
  const int before = O().life;
  Run(100);
  const EnemyData& s = EnemyList[static_cast<size_t>(SummonIndex())];
  EXPECT_EQ(s.state, 20);
  EXPECT_NEAR(s.speed, 50.0f, 1e-4f);
  // In front of her, on her line to the opponent.
  EXPECT_NEAR(s.pos[0], P().pos[0] + 50.0f * GameCos(P().facing), 1.0f);
  EXPECT_LT(P().energyA, 1.0f);  // the guard fire paid row 74
  EXPECT_LT(O().life, before);
}

TEST_F(VirneBattleTest, RodConnectsAndChainsIntoItsPin) {
  Begin(0, 120, 0);
  Keys(0, 3, SP);
  Keys(1, 2, WA);
  Run(60);
  const auto strikes = SpawnsOf("F");
  ASSERT_FALSE(strikes.empty());
  bool chained = false;
  for (const Spawn& s : strikes) chained = chained || s.action == VIRNE_ROD2;
  EXPECT_TRUE(chained);
  EXPECT_EQ(strikes.back().code, 320);  // the closing blow of the second stage
  EXPECT_EQ(strikes.back().frame, 20);
}

TEST_F(VirneBattleTest, RodSpecialContinuesOnlyAboveHalfAStockAndFinishesOnAHit) {
  // 2.0 leaves 1.0 after the special: WB continues; 1.5 leaves exactly 0.5: it does not.
  for (const auto& [hyper, continues] : {std::make_pair(2.0f, true), std::make_pair(1.5f, false)}) {
    SCOPED_TRACE(hyper);
    Begin(0, 900, hyper);
    Keys(0, 3, SP);
    Keys(1, 2, HYPER);
    Keys(27, 28, WB);  // frame 26 of the special
    const auto trace = Run(40);
    EXPECT_EQ(trace[30].first, continues ? VIRNE_ROD_SPECIAL2 : VIRNE_ROD_SPECIAL);
    EXPECT_NEAR(P().hyper, 0.5f, 1e-4f);  // the continuation took 0.5 of 1.0; or nothing of 0.5
    Finish();
  }
  Begin(0, 150, 1);
  Keys(0, 3, SP);
  Keys(1, 2, HYPER);
  Run(100);
  bool finished = false;
  for (const Spawn& s : SpawnsOf("F")) finished = finished || (s.code == 370 && s.action == VIRNE_ROD_SPECIAL_END);
  EXPECT_TRUE(finished);
}

TEST_F(VirneBattleTest, HyperHoldPinsTheOpponentAndLeavesHerUntouchableTo80) {
  Begin(0, 110, 3);
  Keys(0, 3, SP | WB);
  Keys(1, 2, HYPER);
  int holdStart = -1;
  for (int i = 0; i < 140 && !Ended(); ++i) {
    Step(1);
    if (P().action != VIRNE_HYPER_HOLD) continue;
    if (holdStart < 0) holdStart = i;
    const int f = P().actionFrame - 1;  // the frame that just ran
    if (f <= 80) {
      EXPECT_EQ(P().active, 0) << f;
    }
    if (f <= 70) {
      EXPECT_EQ(O().action, ACTION_KNOCKBACK) << f;
      // Held 20 in front of where she stood this frame (she glides on a little after the catch).
      EXPECT_NEAR(O().pos[0], P().pos[0] + 20.0f * GameCos(P().facing), 4.0f) << f;
    }
  }
  EXPECT_GE(holdStart, 10);
  EXPECT_LE(holdStart, 22);
}

TEST_F(VirneBattleTest, KnockOutSendsTheSummonAndMinesAwayButNotTheRollers) {
  Begin(0, 600, 2);
  Keys(0, 1, HYPER);
  Keys(70, 73, SP);
  Keys(71, 72, WB);
  Run(100);
  ASSERT_GE(SummonIndex(), 0);
  int mines = 0;
  for (const EnemyData& e : EnemyList) mines += e.type == VIRNE_ACTOR_MINE;
  EXPECT_EQ(mines, 2);
  P().actionFrame = 0;
  P().action = ACTION_KNOCK_OUT;
  VirneActLose(&P());
  for (const EnemyData& e : EnemyList) {
    EXPECT_EQ(e.state, 900) << e.type;
    EXPECT_EQ(e.collidable, 0) << e.type;
    if (e.type == VIRNE_ACTOR_MINE) {
      EXPECT_EQ(e.shade, 0.0f);
    }
  }
}

// ---------------------------------------------------------------- computer opponent

TEST_F(VirneBattleTest, ComputerPicksTheSpinSpecialWithTheSummonAndKeepsTheBurstGoing) {
  PlayerList.assign(2, PlayerData{});
  EnemyList.clear();
  PlayerData& me = PlayerList[0];
  PlayerData& o = PlayerList[1];
  me.side = 1;
  me.chara = CHARA_VIRNE;
  o.side = 2;
  o.pos[0] = 450.0f;
  me.pos[0] = -50.0f;
  me.cpuMode = 2;
  me.energyA = me.energyB = 1.0f;
  // Rule 4 at frame 600 and distance 500: the plain special (no summon), then the WB special.
  bool plain = false, wb = false;
  for (uint32_t seed = 1; seed < 200 && !(plain && wb); ++seed) {
    for (int withSummon = 0; withSummon < 2; ++withSummon) {
      EnemyList.clear();
      if (withSummon == 1) {
        EnemyData e;
        EnemyDataInit(e, 0, 1, 0);
        e.kind = CHARA_VIRNE;
        e.type = VIRNE_ACTOR_SUMMON;
        EnemyAppend(e);
      }
      GameFrame = 600;
      kiva::SeedRandom(seed);
      ButtonWord key = 0;
      VirneCpuInput(&me, &key);
      if (key == 0x100 && withSummon == 0) plain = true;
      if (key == 0x120 && withSummon == 1) wb = true;
      EXPECT_NE(key, withSummon == 1 ? 0x100 : 0x120);
    }
  }
  EXPECT_TRUE(plain);
  EXPECT_TRUE(wb);

  // Rule 5: WA while a burst can still be paid and the opponent is knocked back.
  EnemyList.clear();
  o.pos[0] = 250.0f;
  o.shieldTimer = 10;  // no rod at a shielded opponent
  o.action = ACTION_KNOCKBACK;
  me.action = VIRNE_SMG;
  me.actionFrame = 20;
  GameFrame = 601;
  for (const float a : {0.031f, 0.03f}) {
    me.energyA = a;
    ButtonWord key = 0;
    VirneCpuInput(&me, &key);
    EXPECT_EQ(key == 0x10, a > 0.03f) << a;
  }
  PlayerList.clear();
}

class VirneCpuBattleTest : public VirneBattleTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(VirneCpuBattleTest, ComputerVsComputerRunsToAResultAndReplays) {
  ExpectCpuBattleRepeatsAndReplays(GetParam().first, GetParam().second, kMovesLogged);
}

INSTANTIATE_TEST_SUITE_P(Opponents, VirneCpuBattleTest,
                         ::testing::Values(std::make_pair(CHARA_PELLA, 0), std::make_pair(CHARA_PELLA, 1),
                                           std::make_pair(CHARA_PELLA, 2), std::make_pair(CHARA_VIRNE, 0),
                                           std::make_pair(CHARA_VIRNE, 1), std::make_pair(CHARA_VIRNE, 2)));

// ---------------------------------------------------------------- allocation

// The real slots, without the spawn recorders (which note into a growing list).
class VirneFrameTest : public BattleTest {};

TEST_F(VirneFrameTest, BattleFramesAllocateNothingOnceRunning) {
  MatchSetupData m = LocalSetup();
  m.playType = PLAYTYPE_VS_CPU;
  m.controller[0] = m.controller[1] = CONTROLLER_CPU;
  m.chara[0] = m.chara[1] = CHARA_VIRNE;
  m.difficulty = DIFFICULTY_HARD;
  Start(m);
  Step(400);  // the opening caption, the first moves, the lists at their working size
  ASSERT_FALSE(Ended());
  // The spark pool gives each record its trail buffer on the record's first
  // use; warm every pooled record once, as a long battle would.
  const size_t live = SparkList.size();
  for (size_t i = 0; i < kSparkListReserve; ++i) {
    SparkData& s = SparkList.AppendRecycled();
    if (s.trail.capacity() < 16) s.trail.reserve(16);
  }
  auto it = SparkList.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(live));
  while (it != SparkList.end()) it = SparkList.Erase(it);
  long worst = 0;
  int worstFrame = -1;
  for (int i = 0; i < 1500 && !Ended(); ++i) {
    g_allocations = 0;
    g_countAllocations = true;
    Step(1);
    g_countAllocations = false;
    if (Ended()) break;
    if (g_allocations > worst) {
      worst = g_allocations;
      worstFrame = GameFrame;
    }
  }
  EXPECT_EQ(worst, 0) << "allocations in battle frame " << worstFrame;
}

}  // namespace
