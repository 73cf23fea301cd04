// One frame drawn through the whole engine (EngineMain, the graphics service,
// the 2D primitives) and saved as a screenshot, on the null device and on the
// OpenGL device (SDL's offscreen driver: no X server needed). Both pictures
// must hold the same pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "platform/gfx/device.h"
#include "platform/window.h"
#include "support/engine_run.h"

namespace {

namespace fs = std::filesystem;
using kiva::gfx::Backend;

std::string g_shotPath;
int g_saved = -1;

void InitGame() { enginerun::InitGraphicsOnly("Kiva Screenshot Test"); }

int DrawOneFrame(int, char**) {
  while (kiva::RunFrame()) {
    if (g_saved < 0) {
      kiva::BeginScene();
      kiva::ClearTarget(0xFF000000);
      kiva::Begin2DBlend(kiva::BlendNone);
      kiva::DrawRect(platform::gfx::Rect{0, 0, 10, 10}, 0xFFFF8040);
      kiva::DrawRect(platform::gfx::Rect{400, 300, 401, 302}, 0xFF20C0E0);
      kiva::End2DBlend();
      kiva::EndScene();
      g_saved = kiva::SaveScreenshot(g_shotPath.c_str());
      kiva::FlipScreen();
      kiva::RequestExit();
    }
  }
  return 0;
}

// Red, green, blue of pixel (x, y) of the 800x600 screenshot.
constexpr auto& Pixel = enginerun::BmpPixel;

// The child's exit status: 100 + the engine's own failure, else whether the
// screenshot was saved (0), failed (99) or never taken (98).
int ShotExitCode(int rc) { return rc != 0 ? 100 + rc : (g_saved == 1 ? 0 : (g_saved < 0 ? 98 : 99)); }

class ScreenshotTest : public ::testing::TestWithParam<Backend> {
 public:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kiva_shot_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    setenv("TR2_LOCK_DIR", dir_.c_str(), 1);
    kiva::ResetApplicationState();
    platform::SetMessageBoxesEnabled(false);
  }
  void TearDown() override {
    unsetenv("TR2_LOCK_DIR");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    kiva::ResetApplicationState();
    fs::remove_all(dir_);
  }
  // Runs the engine once on a backend; returns the screenshot's bytes.
  std::string Shoot(Backend backend) {
    g_shotPath = (dir_ / (backend == Backend::GL ? "gl.bmp" : "null.bmp")).string();
    g_saved = -1;
    // The engine runs in a child process: the GL driver leaves allocations
    // behind in code it unloads, which the leak checker cannot tell from ours.
    const int code = enginerun::RunEngineInChild(backend, kiva::GameCallbacks{InitGame, DrawOneFrame},
                                                 "screenshot_test", ShotExitCode);
    rc_ = code >= 100 ? code - 100 : 0;
    g_saved = code == 0 ? 1 : (code == 98 ? -1 : 0);
    return enginerun::ReadFileBytes(g_shotPath);
  }
  fs::path dir_;
  int rc_ = -1;
};

TEST_P(ScreenshotTest, RectCoversExactlyItsPixelsInThe24BitBmp) {
  const std::string bmp = Shoot(GetParam());
  if (GetParam() == Backend::GL && g_saved < 0) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(rc_, 0);
  ASSERT_EQ(g_saved, 1);
  ASSERT_EQ(bmp.size(), 1440054u);
  ASSERT_EQ(bmp.substr(0, 2), "BM");
  for (int y = 0; y <= 10; ++y) {
    for (int x = 0; x <= 10; ++x) {
      const uint32_t want = (x < 10 && y < 10) ? 0xFF8040u : 0u;
      ASSERT_EQ(Pixel(bmp, x, y), want) << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(Pixel(bmp, 400, 300), 0x20C0E0u);
  EXPECT_EQ(Pixel(bmp, 400, 301), 0x20C0E0u);
  EXPECT_EQ(Pixel(bmp, 401, 300), 0u);
  EXPECT_EQ(Pixel(bmp, 400, 302), 0u);
  EXPECT_EQ(Pixel(bmp, 799, 599), 0u);
}

TEST(ScreenshotBackends, NullAndGLGiveTheSamePicture) {
  struct Runner : ScreenshotTest {
    void TestBody() override {}
  };
  Runner runner;
  runner.SetUp();
  const std::string null = runner.Shoot(Backend::Null);
  const std::string gl = runner.Shoot(Backend::GL);
  const int glSaved = g_saved;
  runner.TearDown();
  if (glSaved < 0) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(null.size(), 1440054u);
  EXPECT_TRUE(null == gl) << "the two backends drew different pictures";
}

INSTANTIATE_TEST_SUITE_P(Backends, ScreenshotTest, ::testing::Values(Backend::Null, Backend::GL),
                         [](const auto& info) { return info.param == Backend::GL ? std::string("GL") : std::string("Null"); });

}  // namespace
