// The screen blur, afterimages, darkening and speed lines: the hold and fade
// timings, the overlay alphas, the afterimage tint and lifetime, the ramp and
// scroll of the requests, and the draws on the null device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "platform/gfx/device.h"

#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/battle/pause.h"
#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/speedline.h"
#include "platform/gfx/nulldev.h"
#include "support/engine_run.h"
#include "support/model_env.h"

namespace {

// A blur texture that records the overlay draws and the captures.
struct BlurProbe : kiva::Texture {
  // One recorded overlay draw, with the fields in the order the tests read them; z from Draw is
  // stored as depth.
  struct Call {
    kiva::RectI dst, src;
    kiva::Color32 colour;
    int blend;
    float depth;
  };
  std::vector<Call> draws;
  std::vector<kiva::RectI> captures;
  // Each overlay draw is appended in call order, so draws.back() is always the latest draw and a
  // size that did not grow means BlurDraw drew nothing that frame.
  int Draw(const kiva::RectI &dst, float z, const kiva::RectI &src, kiva::Color32 c, int blend) override {
    draws.push_back({dst, src, c, blend, z});
    return 2;
  }
  // The capture must land at the texture's origin; only the source rectangle is kept, and the
  // count of captures tells whether the blur copied the frame at all.
  void CopyFromRenderTarget(int x, int y, int l, int t, int r, int b) override {
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    captures.push_back({l, t, r, b});
  }
};

// The blur state, the afterimage list and the pause flag are globals, so every test starts and
// ends from defaults with the probe installed as the blur texture.
class BlurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BlurScreen = BlurScreenState{};
    probe_ = new BlurProbe;
    BlurScreen.texture = probe_;
    BlurAfterimageList.Clear();
    Pause.active = 0;
  }
  void TearDown() override {
    BlurScreen = BlurScreenState{};
    // BlurScreen is reset before the probe is released, so the global no longer holds the probe
    // when it goes away.
    probe_->Release();
    BlurAfterimageList.Clear();
    Pause.active = 0;
  }
  // One battle frame as the battle runs it: update, then overlay and capture.
  // The overlay's alpha, or -1 when nothing was drawn.
  int Frame() {
    BlurUpdate();
    return DrawAndCapture();
  }
  // The alpha is the top byte of the colour: a draw with colour 0x7FFFFFFF gives 127. Drawing
  // comes before capturing, so each overlay shows the previous frame's picture.
  int DrawAndCapture() {
    const size_t before = probe_->draws.size();
    BlurDraw();
    BlurCapture();
    if (probe_->draws.size() == before) return -1;
    return static_cast<int>(probe_->draws.back().colour >> 24);
  }
  BlurProbe *probe_ = nullptr;
};

TEST_F(BlurTest, OverlayAt127FromTheNextFrameThroughTheHoldThenFades) {
  // A request made during the frame's update: no overlay in that frame.
  BlurUpdate();
  // The request comes after this frame's update, so nothing is drawn yet, but the whole 1024 by
  // 1024 target is already captured for the next frame.
  BlurRequest(20, 0.5f, 2);
  EXPECT_EQ(DrawAndCapture(), -1);
  ASSERT_EQ(probe_->captures.size(), 1u);
  EXPECT_EQ(probe_->captures[0].right, 1024);
  EXPECT_EQ(probe_->captures[0].bottom, 1024);

  // Alpha 0.5 gives 255 * 0.5 = 127.5, truncated to 127, held for each of the 20 requested frames.
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(Frame(), 127) << n;
  const BlurProbe::Call &d = probe_->draws.back();
  EXPECT_EQ(d.colour & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(d.blend, 2);
  EXPECT_EQ(d.depth, 0.0f);
  // The source is inset by 12 on each side while the destination covers the full target, so the
  // overlay shows the captured frame slightly magnified about its middle.
  EXPECT_EQ(d.src.left, 12);
  EXPECT_EQ(d.src.top, 12);
  EXPECT_EQ(d.src.right, 1011);
  EXPECT_EQ(d.src.bottom, 1011);
  EXPECT_EQ(d.dst.left, 0);
  EXPECT_EQ(d.dst.right, 1024);
  EXPECT_EQ(d.dst.bottom, 1024);

  int last = 127;
  int fadeFrames = 0;
  // Each fading frame must draw a lower alpha, by at most 4; the cap of 100 stops the loop if the
  // fade never ends.
  for (;;) {
    const int a = Frame();
    if (a < 0) break;
    EXPECT_LT(a, last);
    EXPECT_LE(last - a, 4);
    last = a;
    ++fadeFrames;
    ASSERT_LT(fadeFrames, 100);
  }
  EXPECT_FALSE(BlurScreen.active);
  // 40 or 41 fade updates; the last one switches the blur off undrawn.
  EXPECT_GE(fadeFrames + 1, 40);
  EXPECT_LE(fadeFrames + 1, 41);
  // Once the blur is off, a further frame must not copy the target.
  const size_t captures = probe_->captures.size();
  Frame();
  EXPECT_EQ(probe_->captures.size(), captures);  // no copy while off
}

TEST_F(BlurTest, NewRequestDuringTheFadeRestoresAndSkipsOneFrame) {
  BlurRequest(0, 0.4f, 1);
  DrawAndCapture();
  for (int n = 0; n < 10; ++n) Frame();
  EXPECT_LT(BlurScreen.fade, 1.0f);
  // A new request during the fade restores full strength at once; 0.75 gives 255 * 0.75 = 191.25,
  // so 191. The next draw is still skipped, as with a fresh request.
  BlurRequest(10, 0.75f, 1);
  EXPECT_EQ(BlurScreen.fade, 1.0f);
  EXPECT_EQ(DrawAndCapture(), -1);
  EXPECT_EQ(Frame(), 191);
  EXPECT_EQ(probe_->draws.back().blend, 1);
}

TEST_F(BlurTest, ZeroFramesFadesFromTheNextUpdateAndStopEndsAtOnce) {
  BlurRequest(0, 1.0f, 2);
  DrawAndCapture();
  // With zero hold frames the first update already fades: 255 * 0.975 = 248.6, truncated to 248, a
  // fade step of 0.025, which also gives the 40 fade updates checked above.
  EXPECT_EQ(Frame(), static_cast<int>(255.0f * 0.975f));
  // Stop clears active, captured and fade together, so the next draw shows nothing.
  BlurStop();
  EXPECT_FALSE(BlurScreen.active);
  EXPECT_FALSE(BlurScreen.captured);
  EXPECT_EQ(BlurScreen.fade, 0.0f);
  EXPECT_EQ(DrawAndCapture(), -1);
}

TEST_F(BlurTest, AfterimageTintFollowsHeat) {
  struct Row {
    float heat, r, g, b;
  };
  // Heat up to 1 keeps one tint; between whole steps each channel is interpolated, e.g. heat 1.5
  // lies halfway from (0.25, 1, 0.75) to (1, 0.85, 0), giving (0.625, 0.925, 0.375); from 2 to 3
  // only green falls, from 0.85 to 0.35.
  for (const Row &row : {Row{0.0f, 0.25f, 1.0f, 0.75f}, Row{0.99f, 0.25f, 1.0f, 0.75f}, Row{1.5f, 0.625f, 0.925f, 0.375f},
                         Row{2.0f, 1.0f, 0.85f, 0.0f}, Row{3.0f, 1.0f, 0.35f, 0.0f}}) {
    SCOPED_TRACE(row.heat);
    float r, g, b;
    BlurAfterimageTint(row.heat, &r, &g, &b);
    EXPECT_NEAR(r, row.r, 1e-6f);
    EXPECT_NEAR(g, row.g, 1e-6f);
    EXPECT_NEAR(b, row.b, 1e-6f);
  }
}

TEST_F(BlurTest, AfterimageFadesOverTwentyUpdates) {
  PlayerData p{};
  p.serial = 5;
  p.pos[0] = 12.0f;
  p.pos[1] = -7.0f;
  p.heat = 1.5f;
  const int32_t rot[3] = {100, 200, 300};
  // Heat 1.5 gives the tint worked out in the table test above; the owner key comes from the
  // player's serial.
  BlurAfterimageCreate(nullptr, 1, p, rot, 0);
  ASSERT_EQ(BlurAfterimageList.size(), 1u);
  const BlurAfterimageData &a = BlurAfterimageList.front();
  EXPECT_EQ(a.ownerKey, 5);
  EXPECT_EQ(a.position[0], 12.0f);
  EXPECT_EQ(a.rotation[2], 300);
  EXPECT_EQ(a.blend, kiva::BlendAdd);
  EXPECT_EQ(a.alpha, 0.25f);
  EXPECT_NEAR(a.red, 0.625f, 1e-6f);
  EXPECT_NEAR(a.green, 0.925f, 1e-6f);
  EXPECT_NEAR(a.blue, 0.375f, 1e-6f);
  BlurAfterimageUpdate();
  // 0.2375 is 0.25 less one twentieth of 0.25, and the entry is removed on the 20th update.
  EXPECT_NEAR(BlurAfterimageList.front().alpha, 0.2375f, 1e-6f);
  for (int n = 2; n <= 19; ++n) BlurAfterimageUpdate();
  EXPECT_EQ(BlurAfterimageList.size(), 1u);
  BlurAfterimageUpdate();
  EXPECT_TRUE(BlurAfterimageList.empty());
}

TEST_F(BlurTest, PausedCreatesNothingAndRemoveOwnerKeepsTheOthersInOrder) {
  PlayerData p{};
  const int32_t rot[3] = {0, 0, 0};
  // While paused, creation adds nothing however often it is called.
  Pause.active = 1;
  for (int n = 0; n < 30; ++n) BlurAfterimageCreate(nullptr, 1, p, rot, 0);
  EXPECT_TRUE(BlurAfterimageList.empty());
  Pause.active = 0;
  for (int serial : {1, 2, 1, 3, 2}) {
    p.serial = serial;
    BlurAfterimageCreate(nullptr, 1, p, rot, 0);
  }
  // An owner with no entries changes nothing; removing owner 1 drops both of its entries and keeps
  // the rest in creation order.
  BlurAfterimageRemoveOwner(9);
  EXPECT_EQ(BlurAfterimageList.size(), 5u);
  BlurAfterimageRemoveOwner(1);
  std::vector<int> keys;
  for (const BlurAfterimageData &a : BlurAfterimageList) keys.push_back(a.ownerKey);
  EXPECT_EQ(keys, (std::vector<int>{2, 3, 2}));
}

// ---------------------------------------------------------------- darkening

class DarkTest : public ::testing::Test {
 protected:
  // DarkList is shared with the speed-line tests, so it is cleared on both sides of each test.
  void SetUp() override { DarkList.clear(); }
  void TearDown() override { DarkList.clear(); }
};

TEST_F(DarkTest, RisesTo191HoldsThenEbbs) {
  // Alpha stays 0 until the first update, which raises the level by 0.1: 0.1 * 0.75 * 255 = 19.1,
  // so 19. After ten updates it holds at 191 until update 99, then ebbs over about 100 updates.
  DarkAdd(100, 0.75f);
  EXPECT_EQ(DarkAlpha(), 0);
  DarkUpdate();
  EXPECT_EQ(DarkAlpha(), 19);
  for (int n = 2; n <= 9; ++n) DarkUpdate();
  EXPECT_LT(DarkAlpha(), 191);
  for (int n = 10; n <= 99; ++n) {
    DarkUpdate();
    EXPECT_EQ(DarkAlpha(), 191) << n;
  }
  int ebb = 0;
  while (!DarkList.empty()) {
    DarkUpdate();
    ++ebb;
    ASSERT_LT(ebb, 200);
  }
  EXPECT_GE(ebb, 100);
  EXPECT_LE(ebb, 101);
}

TEST_F(DarkTest, TheDarkestRequestWinsAndOneFrameNeverDarkens) {
  // Only the darkest request shows: 0.85 * 255 = 216.75, truncated to 216.
  DarkAdd(100, 0.75f);
  DarkAdd(150, 0.85f);
  for (int n = 0; n < 10; ++n) DarkUpdate();
  EXPECT_EQ(DarkAlpha(), 216);
  DarkList.clear();
  // A one-frame request is erased on its first update, before it can darken anything.
  DarkAdd(1, 0.9f);
  DarkUpdate();
  EXPECT_TRUE(DarkList.empty());
}

TEST_F(DarkTest, ErasedRequestLetsTheNextOneStepInTheSameUpdate) {
  // The first request is erased during the update, and the second still takes its step in that
  // same update: level 0.1, frames from 50 down to 49.
  DarkAdd(1, 0.5f);
  DarkAdd(50, 0.5f);
  DarkUpdate();
  ASSERT_EQ(DarkList.size(), 1u);
  EXPECT_NEAR(DarkList[0].level, 0.1f, 1e-6f);
  EXPECT_EQ(DarkList[0].frames, 49);
}

// ---------------------------------------------------------------- speed lines

class SpeedlineTest : public ::testing::Test {
 protected:
  void SetUp() override { SpeedlineList.clear(); }
  void TearDown() override { SpeedlineList.clear(); }
};

// Scroll grows by 0.025 per update, reaching 1.0 after 40 updates; the 41st wraps it back to
// 0.025.
TEST_F(SpeedlineTest, ScrollWrapsOnThe41stUpdate) {
  const float at[3] = {1.0f, 2.0f, 3.0f};
  SpeedlineAdd(100, at, 0.5f, 0.7853982f);
  ASSERT_EQ(SpeedlineList.size(), 1u);
  EXPECT_EQ(SpeedlineList[0].spin, 0.5f);
  EXPECT_EQ(SpeedlineList[0].tilt, 0.7853982f);
  for (int k = 1; k <= 40; ++k) {
    SpeedlineUpdate();
    EXPECT_NEAR(SpeedlineList[0].scroll, 0.025f * k, 1e-4f) << k;
  }
  SpeedlineUpdate();
  EXPECT_NEAR(SpeedlineList[0].scroll, 0.025f, 1e-4f);
  EXPECT_EQ(SpeedlineList[0].level, 1.0f);
}

TEST_F(SpeedlineTest, RampMatchesTheDarkening) {
  const float at[3] = {0, 0, 0};
  // With the same length and peak, the speed line and the darkening must match level for level on
  // every update and end on the same update.
  SpeedlineAdd(20, at, 0, 0);
  DarkList.clear();
  DarkAdd(20, 1.0f);
  for (int n = 0; n < 200 && !SpeedlineList.empty(); ++n) {
    SpeedlineUpdate();
    DarkUpdate();
    ASSERT_EQ(SpeedlineList.size(), DarkList.size());
    if (!DarkList.empty()) {
      EXPECT_EQ(SpeedlineList[0].level, DarkList[0].level);
    }
  }
  EXPECT_TRUE(SpeedlineList.empty());
  DarkList.clear();
}

// ---------------------------------------------------------------- on the null device

class ScreenEffectsDeviceTest : public kiva::modeltest::ModelTest {
 protected:
  // The prefix names the folder this fixture makes for its log.
  const char *FolderPrefix() const override { return "tr2_screenfx_"; }
  // The exits run even when a test already called them, so each is called a second time here.
  void TearDown() override {
    SpeedlineExit();
    BlurExit();
    DarkExit();
    kiva::modeltest::ModelTest::TearDown();
  }
};

TEST_F(ScreenEffectsDeviceTest, InitAndExitMakeAndReleaseTheirObjects) {
  // The texture count before init is compared after exit to show every texture made was released.
  const int textures = kiva::GetTextureCount();
  BlurInit();
  DarkInit();
  SpeedlineInit();
  ASSERT_NE(BlurScreen.texture, nullptr);
  EXPECT_EQ(BlurScreen.texture->GetWidth(), 1024);
  EXPECT_FALSE(BlurScreen.active);
  EXPECT_NE(SpeedlineParts.camera, nullptr);
  EXPECT_NE(SpeedlineParts.texture, nullptr);
  EXPECT_NE(SpeedlineParts.sphere, nullptr);
  const std::string log = ReadLog();
  // The banners must match the text exactly as written to the log.
  for (const char *banner : {"Blur Init start", "Dark Init orver", "Speedline Init start"}) {
    EXPECT_NE(log.find(banner), std::string::npos) << banner;
  }
  SpeedlineExit();
  BlurExit();
  DarkExit();
  EXPECT_EQ(BlurScreen.texture, nullptr);
  EXPECT_EQ(SpeedlineParts.camera, nullptr);
  EXPECT_EQ(SpeedlineParts.texture, nullptr);
  EXPECT_EQ(SpeedlineParts.sphere, nullptr);
  EXPECT_EQ(kiva::GetTextureCount(), textures);
  EXPECT_NE(ReadLog().find("Speedline Exit orver"), std::string::npos);
}

TEST_F(ScreenEffectsDeviceTest, DarkDrawDimsTheTargetByTheStrongestRequest) {
  DarkInit();
  // An all-white back buffer; with no requests DarkDraw leaves it untouched.
  ClearBack(0xFFFFFFFFu);
  DarkDraw();  // empty: nothing drawn
  EXPECT_EQ(BackPixel(BackBuffer(), 10, 10), 0xFFFFFFu);
  DarkAdd(100, 0.75f);
  for (int n = 0; n < 10; ++n) DarkUpdate();
  kiva::BeginScene();
  DarkDraw();
  kiva::EndScene();
  const uint32_t px = BackPixel(BackBuffer(), 10, 10);
  // white under black at 191/255
  EXPECT_NEAR(static_cast<int>(px & 0xFF), 64, 2);
  EXPECT_NEAR(static_cast<int>((px >> 16) & 0xFF), 64, 2);
}

TEST_F(ScreenEffectsDeviceTest, SpeedlinesRenderOnceAPerRequestAndLeaveStatesWhenEmpty) {
  SpeedlineInit();
  // Render state 28 is set to 0 beforehand and must read 0 afterwards, so the speed-line draw
  // leaves it as it found it.
  kiva::SetRenderStateCached(28, 0);
  kiva::SetBlendMode(kiva::BlendNormal);
  platform::gfx::ClearNullDrawLog();
  SpeedlineDraw();
  // With no requests, nothing at all reaches the device.
  EXPECT_EQ(platform::gfx::NullDrawTotal(), 0u);

  const float at[3] = {0, 0, 0};
  SpeedlineAdd(100, at, 0, 0);
  SpeedlineAdd(100, at, -0.7853982f, 0.7853982f);
  SpeedlineUpdate();
  kiva::BeginScene();
  SpeedlineDraw();
  kiva::EndScene();
  const uint64_t draws = platform::gfx::NullDrawTotal();
  EXPECT_GT(draws, 0u);
  EXPECT_EQ(draws % 2, 0u);  // the same sphere twice
  uint32_t fog = 1;
  ASSERT_EQ(kiva::GetCachedRenderState(28, &fog), 1);
  EXPECT_EQ(fog, 0u);
}

}  // namespace

// ---------------------------------------------------------------- a picture on OpenGL

namespace {

// The picture is square and matches the screen size set in PicInit.
constexpr int kPicSize = 1024;

struct Picture {
  std::vector<uint32_t> pixels;
  bool drawn = false;
};
// The callbacks handed to EngineMain take no context, so the paths in and the pixels out pass
// through these globals.
Picture g_picture;
std::string g_picLog;
std::string g_picPath;

// Set up before the engine starts: windowed, graphics only, not headless, on the OpenGL backend,
// so a real picture is drawn.
void PicInit() {
  kiva::SetLogFileName(g_picLog.c_str());
  kiva::SetApplicationName("tr2_screen_effects_picture");
  kiva::SetScreenSize(kPicSize, kPicSize);
  kiva::SetWindowMode(1);
  kiva::SetUseServices(kiva::SERVICE_GRAPHICS);
  kiva::SetHeadless(0);
  kiva::SetGraphicsBackend(platform::gfx::Backend::GL);
  kiva::SetFullColorTexture();
}

// One battle-like frame: the stage colour, the darkening, a white square as
// the battle object, then the blur overlay and the capture.
void PicFrame(int squareLeft) {
  // The capture comes last, after the overlay, so the next frame's overlay shows this whole frame.
  kiva::BeginScene();
  kiva::ClearTarget(0xFF4080C0u);
  DarkDraw();
  kiva::Begin2DBlend(kiva::BlendNormal);
  kiva::DrawRect(platform::gfx::Rect{squareLeft, 400, squareLeft + 200, 600}, 0xFFFFFFFFu);
  kiva::End2DBlend();
  BlurDraw();
  BlurCapture();
  kiva::EndScene();
}

int PicMain(int, char **) {
  kiva::InitMathTables();
  kiva::InitializeCamera();
  kiva::InitializeTexture();
  kiva::InitializePrimitive();
  BlurInit();
  DarkInit();
  DarkAdd(100, 0.75f);
  for (int n = 0; n < 10; ++n) DarkUpdate();  // alpha 191
  // The blur is requested before the first frame's update, so frame one draws no overlay but
  // captures; after the update, frame two overlays that capture at alpha 127.
  BlurRequest(20, 0.5f, kiva::BlendNormal);
  // The square sits at x 200 to 400 in frame one and at 600 to 800 in frame two, so the old square
  // shows only through the blur.
  PicFrame(200);
  BlurUpdate();
  DarkUpdate();
  PicFrame(600);
  kiva::SaveScreenshot(g_picPath.c_str());
  void *bits = nullptr;
  int32_t pitch = 0;
  // Rows are copied one by one because the pitch may be wider than 1024 * 4 bytes; if the lock
  // fails, drawn stays false and the test fails.
  if (kiva::LockBackBuffer(&bits, &pitch) == 1) {
    g_picture.pixels.resize(static_cast<size_t>(kPicSize) * kPicSize);
    for (int y = 0; y < kPicSize; ++y) {
      std::memcpy(&g_picture.pixels[static_cast<size_t>(y) * kPicSize],
                  static_cast<const uint8_t *>(bits) + static_cast<size_t>(y) * pitch, kPicSize * 4);
    }
    kiva::UnlockBackBuffer();
    g_picture.drawn = true;
  }
  DarkExit();
  BlurExit();
  kiva::DestroyPrimitive();
  kiva::DestroyTexture();
  kiva::DestroyCamera();
  return 0;
}

// Brightness as the plain mean of the three colour bytes, ignoring alpha.
int Level(uint32_t c) { return static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3; }

TEST(ScreenEffectsPicture, DarkenedAndBlurredFrameOnOpenGL) {
  // A non-empty string is the reason offscreen OpenGL cannot run, and the test is skipped with it.
  const std::string noGl = enginerun::ProbeOffscreenGL();
  if (!noGl.empty()) GTEST_SKIP() << noGl;

  g_picLog = std::string(std::getenv("TR2_BINARY_DIR")) + "/screen_effects_picture.log";
  g_picPath = std::string(std::getenv("TR2_BINARY_DIR")) + "/screen_effects_picture.bmp";
  g_picture = Picture{};
  kiva::GameCallbacks game{PicInit, PicMain};
  char name[] = "screen_effects_picture";
  char *argv[] = {name, nullptr};
  kiva::EngineMain(game, 1, argv);
  ASSERT_TRUE(g_picture.drawn);
  // Alpha is masked off, so only the RGB bytes are compared.
  const auto at = [](int x, int y) { return g_picture.pixels[static_cast<size_t>(y) * kPicSize + x] & 0xFFFFFFu; };
  // The stage under black at 191/255: a quarter of 0x4080C0.
  const uint32_t stage = at(100, 100);
  // 0xC0 * 64 / 255 = 48 and 0x40 * 64 / 255 = 16, a quarter of each channel.
  EXPECT_NEAR(static_cast<int>(stage & 0xFF), 0xC0 * 64 / 255, 3);
  EXPECT_NEAR(static_cast<int>((stage >> 16) & 0xFF), 0x40 * 64 / 255, 3);
  // The square of this frame, under half of the previous frame's stage.
  EXPECT_NEAR(Level(at(700, 500)), (255 * 128 + Level(stage) * 127) / 255, 6);
  // The previous frame's square shows as a half-bright ghost (slightly
  // magnified about the middle: its middle stays inside).
  EXPECT_NEAR(Level(at(300, 500)), (Level(stage) * 128 + 255 * 127) / 255, 6);
  // The screenshot may be missing, but if it was written it must not be empty.
  EXPECT_FALSE(std::filesystem::exists(g_picPath) && std::filesystem::file_size(g_picPath) == 0);
}

}  // namespace
