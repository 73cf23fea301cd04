// Stage backgrounds: the manager's load order and lifetime, the registry,
// and stage BF's animation, random draws, light and drawing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/stage.h"
#include "game/battle/stagebf.h"
#include "game/battle/stagebg.h"
#include "game/battle/stagecy.h"
#include "game/battle/stagedr.h"
#include "game/battle/stageft.h"
#include "game/battle/stagegr.h"
#include "game/battle/stagehl.h"
#include "game/battle/stageiw.h"
#include "game/battle/stageml.h"
#include "game/battle/stageri.h"
#include "game/battle/stagese.h"
#include "game/battle/stagesl.h"
#include "game/battle/stagesp.h"
#include "game/battle/stagetr.h"
#include "support/hud_env.h"

namespace {

using battletest::BattleDrawTest;
using battletest::RandOutputsBetween;

// ---------------------------------------------------------------- manager

// Records every entry call as "<op><id>".
std::vector<std::string> g_calls;
// Fake<Id> gives each table slot its own five static functions, so every entry call appends its
// operation and id to g_calls. The tests then compare that vector with the exact call order they
// expect. Draw also appends the layer after a colon, e.g. "draw4:1".
template <int Id>
struct Fake {
  static void Init() { g_calls.push_back("init" + std::to_string(Id)); }
  static void Reload() { g_calls.push_back("reload" + std::to_string(Id)); }
  static void Exit() { g_calls.push_back("exit" + std::to_string(Id)); }
  static void Update() { g_calls.push_back("update" + std::to_string(Id)); }
  static void Draw(int layer) { g_calls.push_back("draw" + std::to_string(Id) + ":" + std::to_string(layer)); }
};
template <int Id>
void InstallFake() {
  // Overwrites all five slots of Id. It must run after BackgroundRegisterAll, which would
  // otherwise put the stage's own functions back in these slots.
  BackgroundInitTable[Id] = &Fake<Id>::Init;
  BackgroundReloadTable[Id] = &Fake<Id>::Reload;
  BackgroundExitTable[Id] = &Fake<Id>::Exit;
  BackgroundUpdateTable[Id] = &Fake<Id>::Update;
  BackgroundDrawTable[Id] = &Fake<Id>::Draw;
}

class StageManagerTest : public BattleDrawTest {
 protected:
  void SetUp() override {
    BattleDrawTest::SetUp();
    // Registering first and installing Fake afterwards makes ids 4, 6 and 15 log into g_calls
    // while every other id keeps its registered stage. g_calls is cleared last, so nothing from
    // setup is left in it.
    BackgroundRegisterAll();
    InstallFake<4>();
    InstallFake<6>();
    InstallFake<15>();
    g_calls.clear();
  }
  void TearDown() override {
    // ExitAll runs while Fake is still installed, so loaded ids exit through it. RegisterAll then
    // restores the stage functions for the next test.
    BackgroundExitAll();
    BackgroundRegisterAll();
    BattleDrawTest::TearDown();
  }
};

TEST_F(StageManagerTest, RepeatedLoadReloadsOnceAndKeepsOneEntry) {
  // The log is cleared so the single-occurrence check below only sees lines from this test.
  ClearLog();
  BackgroundLoad(6);
  BackgroundLoad(6);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"init6", "reload6"}));
  EXPECT_EQ(BackgroundLoadedList, (std::vector<BackgroundId>{6}));
  const std::string log = ReadLog();
  const std::string line = "▲指定された背景モデルは、既にロード済みです。";
  ASSERT_NE(log.find(line), std::string::npos);
  // Searching again from one past the first match finds no second copy, so the warning is logged
  // only once, on the second load.
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
}

TEST_F(StageManagerTest, UnloadKeepsTheOthersInOrderAndReloadingAppends) {
  // Loads 15 then 4, unloads 15, loads 15 again. The list reads {4, 15}: unload keeps the others
  // in order, and a reload appends. UpdateAll and DrawAll walk the list front to back, so 4 now
  // runs before 15.
  BackgroundLoad(15);
  BackgroundLoad(4);
  BackgroundUnload(15);
  EXPECT_EQ(BackgroundLoadedList, (std::vector<BackgroundId>{4}));
  BackgroundLoad(15);
  EXPECT_EQ(BackgroundLoadedList, (std::vector<BackgroundId>{4, 15}));
  g_calls.clear();
  BackgroundUpdateAll();
  BackgroundDrawAll(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"update4", "update15", "draw4:1", "draw15:1"}));
  // An id that is not loaded is ignored.
  g_calls.clear();
  // Id 6 is registered but not loaded, so unloading it reaches no entry at all, not even Exit.
  BackgroundUnload(6);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(StageManagerTest, ExitAllExitsInLoadOrderAndTheNextLoadInitsAgain) {
  BackgroundExitAll();  // empty list: nothing to call
  EXPECT_TRUE(g_calls.empty());
  BackgroundLoad(15);
  BackgroundLoad(6);
  BackgroundLoad(4);
  g_calls.clear();
  BackgroundExitAll();
  // Exit runs in load order (15, 6, 4), not reversed, and the list ends empty.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"exit15", "exit6", "exit4"}));
  EXPECT_TRUE(BackgroundLoadedList.empty());
  g_calls.clear();
  BackgroundLoad(6);
  // Because 6 left the list, loading it again counts as a first load and calls Init, not Reload.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"init6"}));
}

TEST_F(StageManagerTest, EmptyListAndIdsWithoutStageDoNothing) {
  BackgroundUpdateAll();
  BackgroundDrawAll(1);
  EXPECT_TRUE(g_calls.empty());
  // Ids with no stage (-1, 0, 3, 20, 1000) are ignored by both Load and Unload. The log names the
  // missing id, as checked for 3.
  for (BackgroundId id : {-1, 0, 3, 20, 1000}) {
    BackgroundLoad(id);
    BackgroundUnload(id);
  }
  EXPECT_TRUE(BackgroundLoadedList.empty());
  EXPECT_NE(ReadLog().find("▲背景[3]はありません。"), std::string::npos);
}

// Every id names its own stage file's five entries: a stand-in or another
// stage's functions in a slot fails here.
TEST(StageRegistry, EveryIdRunsItsOwnStageFile) {
  // Each row pairs an id with the addresses of its stage's five functions. STAGE pastes the code
  // into the names, so STAGE(6, BF) yields &BackgroundBFInit, &BackgroundBFReload and so on.
  struct Expected {
    BackgroundId id;
    BackgroundEntryFn init, reload, exit, update;
    BackgroundDrawFn draw;
  };
#define STAGE(id, code)                                                                                       \
  Expected {                                                                                                  \
    id, &Background##code##Init, &Background##code##Reload, &Background##code##Exit, &Background##code##Update, \
        &Background##code##Draw                                                                               \
  }
  const Expected table[] = {
      STAGE(4, SL),  STAGE(5, TR),  STAGE(6, BF),  STAGE(7, GR),  STAGE(8, DR),  STAGE(9, RI),
      STAGE(10, SE), STAGE(11, BG), STAGE(12, CY), STAGE(13, IW), STAGE(14, CY), STAGE(15, FT),
      STAGE(16, HL), STAGE(17, HL), STAGE(18, ML), STAGE(19, SP),
  };
#undef STAGE
  BackgroundRegisterAll();
  // Ids 0 to 3 have no stage: BackgroundHasStage is false and the draw slot is null.
  for (int id = 0; id < 4; ++id) {
    EXPECT_FALSE(BackgroundHasStage(id)) << id;
    EXPECT_EQ(BackgroundDrawTable[id], nullptr) << id;
  }
  for (const Expected& e : table) {
    EXPECT_TRUE(BackgroundHasStage(e.id)) << e.id;
    EXPECT_EQ(BackgroundInitTable[e.id], e.init) << e.id;
    EXPECT_EQ(BackgroundReloadTable[e.id], e.reload) << e.id;
    EXPECT_EQ(BackgroundExitTable[e.id], e.exit) << e.id;
    EXPECT_EQ(BackgroundUpdateTable[e.id], e.update) << e.id;
    EXPECT_EQ(BackgroundDrawTable[e.id], e.draw) << e.id;
  }
  // Sixteen ids, fourteen stage files: only the two pairs share.
  std::set<BackgroundDrawFn> files;
  // A set keeps one copy of each draw function. CY fills ids 12 and 14 and HL fills 16 and 17, so
  // 16 rows give 14 distinct pointers.
  for (const Expected& e : table) files.insert(e.draw);
  EXPECT_EQ(files.size(), 14u);
}

TEST_F(StageManagerTest, StagesDrawOnlyOnLayerOne) {
  // Registering again replaces the Fake entries SetUp installed on 4, 6 and 15 with the real ones.
  // TearDown then exits through real stage functions.
  BackgroundRegisterAll();
  BackgroundLoad(7);
  BackgroundLoad(9);
  platform::gfx::ClearNullDrawLog();
  // Draws are issued inside a scene; BeginScene returns 1 when the scene opens.
  ASSERT_EQ(kiva::BeginScene(), 1);
  BackgroundDrawAll(0);
  // Draws() counts calls since ClearNullDrawLog. Layer 0 adds none for GR (7) and RI (9), while
  // layer 1 adds more than two.
  EXPECT_EQ(Draws(), 0u);
  BackgroundDrawAll(1);
  EXPECT_GT(Draws(), 2u);
  kiva::EndScene();
  BackgroundUnload(7);
  BackgroundUnload(9);
}

// ---------------------------------------------------------------- stage BF

class StageBFTest : public BattleDrawTest {
 protected:
  // The stage runs in an empty folder: no "mdl/bgMdl.dat" is found, whatever
  // the build has generated beside the tests.
  void SetUp() override {
    BattleDrawTest::SetUp();
    previous_ = std::filesystem::current_path();
    // The folder name carries the process id, so test processes running at once do not share a
    // folder.
    empty_ = std::filesystem::temp_directory_path() / ("tr2_stagebf_" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty_);
    // The working directory changes before BackgroundBFInit, so the relative pack path is looked
    // up inside the empty folder.
    std::filesystem::current_path(empty_);
    BackgroundBFInit();
  }
  void TearDown() override {
    BackgroundBFExit();
    // The old working directory is restored before the folder is removed, so the process no longer
    // sits in the folder being deleted.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(empty_);
    BattleDrawTest::TearDown();
  }
  // previous_ holds the directory to return to; empty_ is the temporary folder the stage runs in.
  std::filesystem::path previous_;
  std::filesystem::path empty_;
  static void Updates(int n) {
    for (int i = 0; i < n; ++i) BackgroundBFUpdate();
  }
  // A seed whose first RandFloat(0, 120) is at least `s` (a spawn) or below it.
  static uint32_t SeedFor(float s, bool spawn) {
    // Tries seeds upward from 1, reseeding for each try, and returns the first whose first
    // RandFloat(0, 120) lands on the wanted side of s. It has no upper bound. Callers must seed
    // again with the result before the update they test.
    for (uint32_t seed = 1;; ++seed) {
      kiva::SeedRandom(seed);
      const float r = kiva::RandFloat(0.0f, 120.0f);
      if ((r >= s) == spawn) return seed;
    }
  }
};

TEST_F(StageBFTest, MissingPackLeavesEmptyTexturesAndNothingCrashes) {
  // No "mdl/bgMdl.dat" beside the test: every texture is invalid.
  EXPECT_NE(ReadLog().find("▲背景テクスチャ[BF_sky]"), std::string::npos);
  // Even with every texture invalid, Init still creates the sky and camera objects, and a layer 1
  // draw runs through.
  ASSERT_NE(BackgroundBF.sky, nullptr);
  ASSERT_NE(BackgroundBF.camera, nullptr);
  ASSERT_EQ(kiva::BeginScene(), 1);
  BackgroundBFDraw(1);
  kiva::EndScene();
  BackgroundBFExit();
  EXPECT_EQ(BackgroundBF.sky, nullptr);
  EXPECT_EQ(BackgroundBF.texExp1, nullptr);
  EXPECT_EQ(BackgroundBF.camera, nullptr);
  BackgroundBFExit();  // a second exit skips the empty handles
  // Init again so TearDown's BackgroundBFExit finds the same state it does after every other test.
  BackgroundBFInit();
}

TEST_F(StageBFTest, NoRandomDrawAndNoExplosionBeforeFrame101) {
  kiva::SeedRandom(7);
  const uint32_t before = kiva::GetRandomState();
  // 101 updates cover frames 0 to 100. An unchanged random state means no number was drawn, and
  // frameCount counts one per update.
  Updates(101);  // frames 0..100
  EXPECT_EQ(kiva::GetRandomState(), before);
  EXPECT_TRUE(BFExplosionList.empty());
  EXPECT_EQ(BackgroundBF.frameCount, 101);
}

TEST_F(StageBFTest, SpawnFramesDrawOneNumberOrFourAndPlaceTheNewExplosionBehindTheCamera) {
  // Frame 150 is the middle of the cycle: s = 100, so r < s keeps it empty.
  BackgroundBF.frameCount = 150;
  // The thresholds used here match 100·sin(π·f/300): frame 150 gives 100, frame 105 gives about
  // 89.10, frame 200 about 86.60. The seeds ask for r just above these, e.g. 89.11, so rounding
  // cannot turn a spawn into a miss.
  kiva::SeedRandom(SeedFor(100.0f, false));
  uint32_t from = kiva::GetRandomState();
  BackgroundBFUpdate();
  EXPECT_EQ(RandOutputsBetween(from, kiva::GetRandomState()), 1);
  EXPECT_TRUE(BFExplosionList.empty());
  // Frames between the multiples of 5 draw nothing.
  from = kiva::GetRandomState();
  Updates(4);
  EXPECT_EQ(kiva::GetRandomState(), from);
  // Frame 105: s = sin(0.35 pi) x 100; a high r spawns (one test + three values).
  BackgroundBF.frameCount = 105;
  kiva::SeedRandom(SeedFor(89.11f, true));
  from = kiva::GetRandomState();
  BackgroundBFUpdate();
  EXPECT_EQ(RandOutputsBetween(from, kiva::GetRandomState()), 4);
  ASSERT_EQ(BFExplosionList.size(), 1u);
  const BFExplosion e = BFExplosionList[0];
  EXPECT_EQ(e.x, 0.0f);
  EXPECT_EQ(e.y, 0.0f);
  EXPECT_EQ(e.z, -1000.0f);
  EXPECT_GE(e.height, -200.0f);
  EXPECT_LE(e.height, 0.0f);
  EXPECT_GE(e.radius, 100.0f);
  EXPECT_LE(e.radius, 300.0f);
  EXPECT_NEAR(e.angle, kHalfPi, 1.0001f);
  // With frameCount at 1 this update cannot spawn, so the explosion's own step is the only change.
  // After it, y sits at the drawn height and (x, z) lies on the circle of the drawn radius.
  BackgroundBF.frameCount = 1;
  BackgroundBFUpdate();
  const BFExplosion& on = BFExplosionList[0];
  EXPECT_FLOAT_EQ(on.y, e.height);
  EXPECT_FLOAT_EQ(on.x * on.x + on.z * on.z, e.radius * e.radius);
}

TEST_F(StageBFTest, ExplosionIsRemovedOnItsFortyFirstUpdate) {
  // Updates start from frameCount 0 after Init, so frames 0 to 40 add no explosion of their own.
  BFExplosionList.push_back(BFExplosion{0, 1.0f, 1.0f, 0.0f, 0.0f, -1000.0f, -100.0f, kHalfPi, 200.0f});
  Updates(40);
  ASSERT_EQ(BFExplosionList.size(), 1u);
  EXPECT_GT(BFExplosionList[0].alpha, 0.0f);
  EXPECT_EQ(BFExplosionList[0].age, 40);
  // After 40 updates the scale has dropped 35 steps of 0.01, from 1 to 0.65. The 41st update
  // removes the explosion.
  EXPECT_NEAR(BFExplosionList[0].scale, 1.0f - 35 * 0.01f, 1e-4f);
  BackgroundBFUpdate();
  EXPECT_TRUE(BFExplosionList.empty());
}

TEST_F(StageBFTest, FlashOnASpawnAtAMultipleOfHundredThenTheLightRecovers) {
  // Frame 200 is a multiple of 100, so a spawn there also flashes the light. The ambient is raised
  // from 0.6 to 1, red to 1, green to 0.8 and blue to 0.6.
  BackgroundBF.frameCount = 200;
  BackgroundBF.ambientLevel = 0.6f;
  kiva::SeedRandom(SeedFor(86.61f, true));
  BackgroundBFUpdate();
  ASSERT_EQ(BFExplosionList.size(), 1u);
  EXPECT_EQ(BackgroundBF.lightGreen, 0.8f);
  EXPECT_EQ(BackgroundBF.lightBlue, 0.6f);
  EXPECT_EQ(BackgroundBF.ambientLevel, 1.0f);
  EXPECT_EQ(BackgroundBF.lightRed, 1.0f);
  // Keep further spawns out of the way: frames 1..101 spawn nothing.
  BackgroundBF.frameCount = 1;
  // The ambient falls back 0.005 an update, so the 0.4 drop takes about 80 updates. The test
  // expects it still above 0.6 after 80 and exactly 0.6, where it stops, after 81. Blue, 0.4 below
  // 1, is back at 1 by then. Green's 0.2 takes 100 updates.
  Updates(80);
  EXPECT_GT(BackgroundBF.ambientLevel, 0.6f);
  BackgroundBFUpdate();
  EXPECT_EQ(BackgroundBF.ambientLevel, 0.6f);
  EXPECT_EQ(BackgroundBF.lightBlue, 1.0f);
  Updates(19);
  EXPECT_LT(BackgroundBF.lightGreen, 1.0f);
  BackgroundBFUpdate();
  EXPECT_EQ(BackgroundBF.lightGreen, 1.0f);
}

TEST_F(StageBFTest, ReloadRestartsCountersButKeepsTheLight) {
  BackgroundBFLightFlash();
  Updates(20);
  BFExplosionList.push_back(BFExplosion{});
  const float ambient = BackgroundBF.ambientLevel;
  // Reload zeroes frameCount, both phases and the explosion list but leaves the light mid-decay.
  // The next update takes exactly one more 0.005 step.
  BackgroundBFReload();
  EXPECT_EQ(BackgroundBF.frameCount, 0);
  EXPECT_EQ(BackgroundBF.cameraPhase, 0.0f);
  EXPECT_EQ(BackgroundBF.cloud2Phase, 0.0f);
  EXPECT_TRUE(BFExplosionList.empty());
  EXPECT_EQ(BackgroundBF.ambientLevel, ambient);
  BackgroundBFUpdate();
  EXPECT_EQ(BackgroundBF.ambientLevel, ambient - 0.005f);
}

TEST_F(StageBFTest, PhasesStayWithinPlusMinusPi) {
  Updates(1300);  // past pi for the camera and cloud phases (1257 frames)
  EXPECT_LE(BackgroundBF.cameraPhase, kPi);
  // After 1300 updates the camera phase has passed π and wrapped to the negative side, while
  // cloud2Phase is still positive.
  EXPECT_LT(BackgroundBF.cameraPhase, 0.0f);
  EXPECT_GT(BackgroundBF.cloud2Phase, 0.0f);
}

TEST_F(StageBFTest, FieldOfViewFollowsTheBattleZoomOnlyInTheBattle) {
  CurrentScene = 2;
  CameraZoom = 2.0f;
  // In scene 2 the angle follows CameraZoom: 2.0 gives 50 and 0.65 gives 36.5, both on 50 − (2 −
  // zoom)·10. Scene 4 keeps 70 whatever the zoom.
  EXPECT_FLOAT_EQ(BackgroundBFFieldOfView(), 50.0f);
  CameraZoom = 0.65f;
  EXPECT_FLOAT_EQ(BackgroundBFFieldOfView(), 36.5f);
  CurrentScene = 4;
  EXPECT_FLOAT_EQ(BackgroundBFFieldOfView(), 70.0f);
  ASSERT_EQ(kiva::BeginScene(), 1);
  BackgroundBFDraw(1);
  kiva::EndScene();
  EXPECT_NEAR(BackgroundBF.camera->GetFov(), 70.0f * kPi / 180.0f, 1e-5f);  // kept in radians
}

TEST_F(StageBFTest, LayerZeroSetsNothingAndLayerOneEndsInTheCommonState) {
  BFExplosionList.push_back(BFExplosion{3, 0.7f, 0.9f, 10.0f, -50.0f, 150.0f, -50.0f, 1.0f, 150.0f});
  kiva::SetAmbient(0.25f);
  kiva::EnableLight(0, 0);
  kiva::SetRenderStateCached(platform::gfx::RS_ZENABLE, 1);
  platform::gfx::ClearNullDrawLog();
  // Layer 0 issues no draw and leaves ambient, light 0 and z-enable as set just before.
  BackgroundBFDraw(0);
  EXPECT_EQ(Draws(), 0u);
  EXPECT_EQ(kiva::GetAmbient(), 0.25f);
  EXPECT_EQ(kiva::IsLightEnabled(0), 0);
  uint32_t v = 0;
  ASSERT_TRUE(kiva::GetCachedRenderState(platform::gfx::RS_ZENABLE, &v));
  EXPECT_EQ(v, 1u);

  ASSERT_EQ(kiva::BeginScene(), 1);
  BackgroundBFDraw(1);
  kiva::EndScene();
  EXPECT_GT(Draws(), 0u);
  // Layer 1 leaves the common end state: ambient 1, light 0 on, z test off, no culling, no fog.
  EXPECT_EQ(kiva::GetAmbient(), 1.0f);
  EXPECT_EQ(kiva::IsLightEnabled(0), 1);
  ASSERT_TRUE(kiva::GetCachedRenderState(platform::gfx::RS_ZENABLE, &v));
  EXPECT_EQ(v, 0u);
  ASSERT_TRUE(kiva::GetCachedRenderState(platform::gfx::RS_CULLMODE, &v));
  EXPECT_EQ(v, static_cast<uint32_t>(platform::gfx::CULL_NONE));
  ASSERT_TRUE(kiva::GetCachedRenderState(platform::gfx::RS_FOGENABLE, &v));
  EXPECT_EQ(v, 0u);
}

TEST_F(StageBFTest, TheManagerRunsBFThroughItsId) {
  // BF is exited first so that the manager's Load(6) runs Init on an empty stage. The second Load
  // runs Reload (frameCount back to 0), and Unload runs Exit.
  BackgroundBFExit();
  BackgroundRegisterAll();
  BackgroundLoad(6);
  ASSERT_NE(BackgroundBF.sky, nullptr);
  BackgroundUpdateAll();
  EXPECT_EQ(BackgroundBF.frameCount, 1);
  BackgroundLoad(6);
  EXPECT_EQ(BackgroundBF.frameCount, 0);
  BackgroundUnload(6);
  EXPECT_EQ(BackgroundBF.sky, nullptr);
  EXPECT_TRUE(BackgroundLoadedList.empty());
  // Init again so TearDown's exit has a loaded stage, as in the other tests.
  BackgroundBFInit();
}

}  // namespace
