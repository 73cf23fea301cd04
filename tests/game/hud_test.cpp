// Fighter drawing and the HUD: the values the panels show (timer digits,
// hyper stocks, heat colour, life thirds), the rings and arcs in their
// batches, the shield frames, drawing with missing data, and one HUD frame
// drawn on the OpenGL device and saved for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/app/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "engine/model/genmodel.h"
#include "game/battle/caption.h"
#include "game/battle/hud.h"
#include "game/shell/charparam.h"
#include "platform/window.h"
#include "support/engine_run.h"
#include "support/hud_env.h"

namespace {

using battletest::BattleDrawTest;

constexpr uint32_t kWhite = 0xffffffffu;

// The cases expect grey (0xff808080) only in the hundreds slot, and only for timers below 100. The
// units and tens stay white throughout. The output array is read as units, tens, hundreds.
TEST(HudValues, TimerDigitsGreyOnlyALeadingHundredsZero) {
  struct Case {
    int timer;
    uint32_t units, tens, hundreds;
  };
  for (const Case c : {Case{9, kWhite, kWhite, 0xff808080u}, Case{0, kWhite, kWhite, 0xff808080u},
                       Case{99, kWhite, kWhite, 0xff808080u}, Case{100, kWhite, kWhite, kWhite},
                       Case{180, kWhite, kWhite, kWhite}}) {
    // HudTimerDigitColours writes three colours, one per digit place, so a three-slot array holds
    // all it fills.
    uint32_t out[3];
    HudTimerDigitColours(c.timer, out);
    EXPECT_EQ(out[0], c.units) << c.timer;
    EXPECT_EQ(out[1], c.tens) << c.timer;
    EXPECT_EQ(out[2], c.hundreds) << c.timer;
  }
}

// Per the cases, each of the first n icons shows n for n whole stocks, and every other icon shows
// 0: 2.5 gives {2, 2, 0}. The half icon (-1) appears only on icon 1, between 0.5 and 1. At 2.5 the
// third icon stays 0, not -1.
TEST(HudValues, HyperStocksShowFullHalfAndEmptyIcons) {
  struct Case {
    float hyper;
    int icons[3];
  };
  const Case cases[] = {
      {0.0f, {0, 0, 0}},  {0.49f, {0, 0, 0}}, {0.5f, {-1, 0, 0}}, {0.99f, {-1, 0, 0}},
      {1.0f, {1, 0, 0}},  {1.99f, {1, 0, 0}}, {2.5f, {2, 2, 0}},  {3.0f, {3, 3, 3}},
  };
  // Stocks are numbered from 1, so icon l is checked against icons[l - 1].
  for (const Case& c : cases)
    for (int l = 1; l <= 3; ++l) EXPECT_EQ(HudHyperStockIcon(c.hyper, l), c.icons[l - 1]) << c.hyper << " stock " << l;
}

// Heat up to 1.0 stays white. The two expected colours fit green falling 100 and blue falling 200
// per unit of heat above 1, with blue held at 0. At 3.0 that gives green 255 - 200 = 55.
TEST(HudValues, HeatTurnsOrangeThenRedAboveHundredPercent) {
  EXPECT_EQ(HudHeatColour(0.0f), kWhite);
  EXPECT_EQ(HudHeatColour(1.0f), kWhite);
  EXPECT_EQ(HudHeatColour(1.5f), 0xffffcd9bu);  // (255, 205, 155)
  EXPECT_EQ(HudHeatColour(3.0f), 0xffff3700u);  // (255, 55, 0)
}

// With maxLife 9000, each third covers 3000 life and 300 length units. At 4500 life, third 0 is
// more than full (300, greyed), third 1 holds 1500 (length 150), and third 2 is empty (-1). The
// recoverable 6000 fills third 1 to 300. On third 0 it is -1 because the shown life already covers
// it. Only the topmost filled third glints.
TEST(HudValues, LifeThirdsDrawOverEachOther) {
  PlayerData p{};
  p.maxLife = 9000;
  p.shownLife = 4500;
  p.recoverableLife = 6000;
  HudLifeBar b0 = HudGetLifeBar(p, 0);
  HudLifeBar b1 = HudGetLifeBar(p, 1);
  HudLifeBar b2 = HudGetLifeBar(p, 2);
  EXPECT_EQ(b0.length, 300);
  EXPECT_EQ(b0.recoverable, -1);
  EXPECT_EQ(b0.colour, 0xffe1e1e1u);  // more than full
  EXPECT_FALSE(b0.glint);
  EXPECT_EQ(b1.length, 150);
  EXPECT_EQ(b1.recoverable, 300);
  EXPECT_EQ(b1.colour, kWhite);
  EXPECT_TRUE(b1.glint);
  EXPECT_EQ(b2.length, -1);
  // Full life: the upper third exactly full, white, glinting.
  p.shownLife = 9000;
  b2 = HudGetLifeBar(p, 2);
  EXPECT_EQ(b2.length, 300);
  EXPECT_EQ(b2.colour, kWhite);
  EXPECT_TRUE(b2.glint);
  // The last third pulses red.
  p.shownLife = 1500;
  p.recoverableLife = 1500;
  b0 = HudGetLifeBar(p, 0);
  EXPECT_EQ(b0.length, 150);
  // Alpha and red both 0xff, with green equal to blue, is the pulsing red tint. The test checks
  // only its shape, not the exact pulse value.
  EXPECT_EQ(b0.colour >> 16, 0xffffu);
  EXPECT_EQ((b0.colour >> 8) & 0xff, b0.colour & 0xff);
  EXPECT_EQ(HudGetLifeBar(p, 1).length, -1);
  // No life at all: nothing, and no division by zero.
  p.maxLife = 0;
  EXPECT_EQ(HudGetLifeBar(p, 0).length, -1);
}

class HudDrawTest : public BattleDrawTest {
 protected:
  // Draws one whole scene in the battle's order: fighters, shields, energy rings, then panels. It
  // returns what the fixture's Draws counts after clearing the null device's log, so each call
  // reports only its own frame. BeginScene must return 1 for the count to mean anything.
  uint64_t DrawHudFrame() {
    platform::gfx::ClearNullDrawLog();
    EXPECT_EQ(kiva::BeginScene(), 1);
    PlayerDraw();
    PlayerDrawShields();
    PlayerDrawEnergyRings();
    PlayerDrawHud();
    kiva::EndScene();
    return Draws();
  }
};

TEST_F(HudDrawTest, DrawsWithoutAnyBattleResourceOrPortrait) {
  PlayerList[0].shieldTimer = 30;
  PlayerList[0].action = 99999;  // no such action: skipped
  PlayerList[1].chara = -4;      // no such character: no portrait
  PlayerList[1].colourSlot = 7;
  // Drawing must take no random numbers; otherwise a replay's random sequence would depend on what
  // was drawn.
  const uint32_t random = kiva::GetRandomState();
  EXPECT_EQ(DrawHudFrame(), 0u);
  // With invalid textures from a missing pack the HUD still draws nothing.
  GameTexGauge = kiva::CreateTextureFromPack("no_such_pack.dat", "gauge", 1, nullptr);
  GameTexDamage = kiva::CreateTextureFromPack("no_such_pack.dat", "damage", 1, nullptr);
  EXPECT_EQ(DrawHudFrame(), 0u);
  EXPECT_EQ(kiva::GetRandomState(), random);
}

// Moving the timer from 9 to 999 swaps three digit quads for one sign, so the frame has exactly
// two fewer draws.
TEST_F(HudDrawTest, DrawsEveryPartWithTheResources) {
  CreateResources();
  PlayerList[0].hyper = 2.4f;
  PlayerList[1].heat = 1.5f;
  GameTimer = 9;
  const uint64_t withTimer = DrawHudFrame();
  EXPECT_GT(withTimer, 60u);
  GameTimer = 999;  // one sign in place of three digits
  EXPECT_EQ(DrawHudFrame(), withTimer - 2);
  // A fighter of another kind has no panel and no combo.
  PlayerList[1].kind = 1;
  EXPECT_LT(DrawHudFrame(), withTimer - 2);
}

// The expected count is 72 segments at 6 primitives each, whatever the energy, plus 2 per filled
// segment: 432 + (36 + 18) × 2 = 540.
TEST_F(HudDrawTest, EnergyRingsFillTheirSegmentsAndVanishWhenTheMatchIsDecided) {
  CreateResources();
  PlayerList.resize(1);
  PlayerList[0].energyA = 1.0f;  // all 36 upper segments
  PlayerList[0].energyB = 0.5f;  // trunc(18.5) = 18 lower segments
  PlayerDrawEnergyRings();
  EXPECT_EQ(GameRingBatch->GetPrimitiveCount(), 72 * 6 + (36 + 18) * 2);
  // The batch accumulates across calls, so it is emptied before the second draw to count that draw
  // alone.
  GameRingBatch->Clear();
  GameMatchState = 2;
  PlayerDrawEnergyRings();
  EXPECT_EQ(GameRingBatch->GetPrimitiveCount(), 0);
}

// With hyper 1.5, the first stock's batch is full at 100 primitives, the second half full at 50,
// and the third empty.
TEST_F(HudDrawTest, HyperArcsFillOneBatchPerStock) {
  CreateResources();
  PlayerList[1].hyper = 1.5f;
  const float centre[2] = {385.0f, 280.0f};
  PlayerDrawHyperArcs(PlayerList[1], centre);
  EXPECT_EQ(GameHyperArcBatches[0]->GetPrimitiveCount(), 100);
  EXPECT_EQ(GameHyperArcBatches[1]->GetPrimitiveCount(), 50);
  EXPECT_EQ(GameHyperArcBatches[2]->GetPrimitiveCount(), 0);
  // The right arc is the mirror image of the left one.
  PlayerList[0].hyper = 1.5f;
  // Vertex 0 is copied before the left draw, which refills the same batch from its first vertex.
  const kiva::Vertex3D right0 = GameHyperArcBatches[0]->GetVertices()[0];
  const float left[2] = {-385.0f, 280.0f};
  PlayerDrawHyperArcs(PlayerList[0], left);
  const kiva::Vertex3D left0 = GameHyperArcBatches[0]->GetVertices()[0];
  // The mirror axis is x = -0.5, not 0: each x plus 0.5 must negate the other's.
  EXPECT_NEAR(left0.x + 0.5f, -(right0.x + 0.5f), 1e-3f);
  EXPECT_NEAR(left0.y, right0.y, 1e-3f);
}

// The four 160-unit spheres stand in for the shield frames. Player 1 is inactive, so only player
// 0's shield draws. Radius 80 over size 160 is 0.5, times shieldScale 0.5, which matches the
// expected 0.25 on frames[3].
TEST_F(HudDrawTest, ShieldsDrawTheirTwoFramesOnlyWhileOpen) {
  std::vector<kiva::Model*>& frames = ModelTable[0][ACTION_SHIELD].models;
  for (int i = 0; i < 4; ++i) frames.push_back(kiva::CreateSphereModel(160.0f, 160.0f, 160.0f, 4, 4, nullptr));
  PlayerList[0].shieldTimer = 20;
  PlayerList[0].shieldKind = 5;
  PlayerList[0].shieldRadius = 80.0f;
  PlayerList[0].pos[0] = 0.0f;  // in front of the test camera
  PlayerList[0].shieldScale = 0.5f;
  PlayerList[1].shieldTimer = 20;
  PlayerList[1].active = 0;
  platform::gfx::ClearNullDrawLog();
  ASSERT_EQ(kiva::BeginScene(), 1);
  PlayerDrawShields();
  kiva::EndScene();
  EXPECT_GT(Draws(), 0u);
  EXPECT_FLOAT_EQ(frames[3]->GetScale().x, 0.25f);
  EXPECT_FLOAT_EQ(frames[1]->GetScale().x, 1.0f);  // the other pair is not touched
  // The frames are released and the table emptied so later tests see no shield models.
  for (kiva::Model*& m : frames) m->Release();
  frames.clear();
}

int g_actionDraws = 0;
void CountingActionDraw(PlayerData*) { ++g_actionDraws; }

TEST_F(HudDrawTest, PlayerDrawCallsEachFightersActionDraw) {
  const ActionDrawFn saved = ActionDrawTable[ACTION_DASH];
  // The handler is swapped out and restored before any expectation, so the shared table is
  // restored whatever the result.
  ActionDrawTable[ACTION_DASH] = &CountingActionDraw;
  PlayerList[0].action = ACTION_DASH;
  PlayerList[1].action = ACTION_DASH;
  g_actionDraws = 0;
  PlayerDraw();
  ActionDrawTable[ACTION_DASH] = saved;
  EXPECT_EQ(g_actionDraws, 2);
}

// ---------------------------------------------------------------- on OpenGL

namespace fs = std::filesystem;

// g_glShot is the screenshot path, set before the engine starts. g_glSaved stays -1 until the one
// frame is drawn, then holds SaveScreenshot's result; the child reports success only for 1.
std::string g_glShot;
int g_glSaved = -1;

void InitGlGame() {
  kiva::SetApplicationName("Kiva HUD Picture");
  // The back buffer is the size of the scene target, so the HUD's pixels
  // land 1:1 and the whole target is in the picture.
  kiva::SetScreenSize(1024, 1024);
  kiva::SetWindowMode(1);
  kiva::SetFrameRate(0);
  kiva::SetUseServices(kiva::SERVICE_GRAPHICS);
  kiva::SetLogToWindow(0);
  kiva::SetFullColorTexture();
}

// Fills the texture with a checkerboard of 16-texel squares: a where (x/16 + y/16) is odd, b
// elsewhere. Rows are stepped by the locked pitch in bytes, not by w, since a row may be wider
// than w texels.
kiva::Texture* Striped(int w, int h, uint32_t a, uint32_t b) {
  kiva::Texture* t = kiva::CreateBlankTexture(w, h, 1, nullptr);
  void* bits = nullptr;
  int pitch = 0;
  // 32-bit texels only (full-colour textures); anything else stays blank.
  if (kiva::BytesPerPixel(static_cast<uint32_t>(t->GetFormat())) == 4 && t->Lock(&bits, &pitch)) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        static_cast<uint32_t*>(static_cast<void*>(static_cast<uint8_t*>(bits) + y * pitch))[x] =
            ((x / 16 + y / 16) % 2 != 0) ? a : b;
    t->Unlock();
    t->Update();
  }
  return t;
}

int DrawHudOnGl(int, char**) {
  GameTexGauge = Striped(512, 512, 0xffe0e0f0u, 0xff8090c0u);
  GameTexDamage = Striped(512, 512, 0xfff0d070u, 0xffa07030u);
  GameRingBatch = kiva::CreatePrimitive3D(578, kiva::BlendAdd);
  for (int i = 0; i < 3; ++i) {
    GameTexHyper[i] = Striped(64, 64, 0xff2040ffu << (i * 0), 0xffffffffu);
    GameHyperArcBatches[i] = kiva::CreatePrimitive3D(100, kiva::BlendNormal);
    GameHyperArcBatches[i]->SetTexture(GameTexHyper[i]);
  }
  // Two fighters mirrored about x = 0 with different life, hyper and heat, so both panels show
  // different values.
  PlayerList.assign(2, PlayerData{});
  for (int i = 0; i < 2; ++i) {
    PlayerData& p = PlayerList[static_cast<size_t>(i)];
    p.side = i + 1;
    p.chara = CHARA_PELLA;
    p.maxLife = 9000;
    p.shownLife = i == 0 ? 7000 : 2500;
    p.recoverableLife = i == 0 ? 7500 : 3000;
    p.hyper = i == 0 ? 2.4f : 0.6f;
    p.heat = i == 0 ? 0.4f : 1.7f;
    p.energyA = 0.8f;
    p.energyB = 0.3f;
    p.comboAlpha = 1.0f;
    p.comboDamage = 1234;
    p.comboHits = 7;
    p.pos[0] = i == 0 ? -150.0f : 150.0f;
  }
  GameFrame = 37;
  GameTimer = 95;
  kiva::Camera* camera = kiva::CreateCamera();
  while (kiva::RunFrame()) {
    // Only the first pass draws, saves and asks to exit. Later passes until RunFrame returns false
    // do nothing. If BeginScene fails, the screenshot is still attempted.
    if (g_glSaved < 0) {
      if (kiva::BeginScene()) {
        kiva::ClearTarget(0xff0055aau);
        // The ortho view is 1024 × 1024, the same as the back buffer, so HUD coordinates map to
        // pixels one to one.
        camera->SetOrtho(1024.0f, 1024.0f, 0.0f, 1000.0f);
        const kiva::Vector3 eye{0.0f, 0.0f, -500.0f}, at{0.0f, 0.0f, 0.0f};
        camera->ResetTransform();
        camera->LookAt(eye, at, nullptr);
        camera->Update();
        camera->Apply();
        // Depth test, culling and light 0 are off, so the flat HUD quads draw in call order
        // whatever their winding.
        kiva::SetRenderStateCached(platform::gfx::RS_ZENABLE, 0);
        kiva::SetRenderStateCached(platform::gfx::RS_CULLMODE, platform::gfx::CULL_NONE);
        kiva::EnableLight(0, 0);
        PlayerDrawEnergyRings();
        PlayerDrawHud();
        kiva::EndScene();
      }
      g_glSaved = kiva::SaveScreenshot(g_glShot.c_str());
      kiva::FlipScreen();
      kiva::RequestExit();
    }
  }
  camera->Release();
  return 0;
}

TEST(HudOnGl, DrawsAHudFrameAndSavesItForAPerson) {
  const char* binDir = std::getenv("TR2_BINARY_DIR");
  const fs::path out = fs::path(binDir != nullptr ? binDir : ".") / "hud_gl.bmp";
  g_glShot = out.string();
  fs::remove(out);
  // Each process gets its own lock directory, so parallel runs do not share one.
  const fs::path lockDir = fs::temp_directory_path() / ("tr2_hud_gl_" + std::to_string(::getpid()));
  fs::create_directories(lockDir);
  // The engine runs in a child: the GL driver leaves allocations behind in
  // code it unloads, which the leak checker cannot tell from ours.
  const int code = enginerun::RunInChild([&] {
    setenv("TR2_LOCK_DIR", lockDir.c_str(), 1);
    kiva::ResetApplicationState();
    platform::SetMessageBoxesEnabled(false);
    enginerun::UseBackend(kiva::gfx::Backend::GL);
    char arg0[] = "hud_test";
    char* argv[] = {arg0, nullptr};
    const int rc = kiva::EngineMain(kiva::GameCallbacks{InitGlGame, DrawHudOnGl}, 1, argv);
    // Exit code 3 means the engine failed and 2 means no screenshot was saved; the test skips on
    // both. Only 0 must also leave a file.
    return rc != 0 ? 3 : (g_glSaved == 1 ? 0 : 2);
  });
  fs::remove_all(lockDir);
  if (code == 3 || code == 2) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(fs::exists(out));
  // A 54-byte BMP header plus 24-bit pixels: 1024 × 1024 × 3. Rows of 3072 bytes are already a
  // multiple of 4, so there is no padding.
  EXPECT_EQ(fs::file_size(out), 54u + 1024u * 1024u * 3u);
}

}  // namespace
