// The drawing target: what a scene draws on the 1024 x 1024 target appears
// in the window at 4:3, 16:10 and 16:9 views, on the null device and on
// OpenGL (SDL's offscreen driver); fades cover the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/shell/fade.h"
#include "game/shell/mode3d.h"
#include "game/shell/registry.h"
#include "platform/gfx/device.h"
#include "platform/window.h"
#include "support/engine_run.h"

namespace {

namespace fs = std::filesystem;
using kiva::gfx::Backend;

TEST(Mode3DRects, CopyTakesTheWindowSizedMiddleIntoTheView) {
  struct Case {
    int vw;
    Mode3DCopyRects want;
  } cases[] = {
      {800, {{112, 212, 912, 812}, {0, 0, 800, 600}}},
      {666, {{112, 212, 912, 812}, {67, 0, 733, 600}}},
      {600, {{112, 212, 912, 812}, {100, 0, 700, 600}}},
  };
  for (const Case& c : cases) {
    const Mode3DCopyRects r = Mode3DGetCopyRects(800, 600, c.vw, 600);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(r.src[i], c.want.src[i]) << c.vw;
      EXPECT_EQ(r.dst[i], c.want.dst[i]) << c.vw;
    }
  }
}

struct Shot {
  int viewWidth;
  uint32_t fadeKind;  // 0: none
};

std::string g_path;
Shot g_shot;
int g_saved = -1;

void InitGame() { enginerun::InitGraphicsOnly("TR2 Mode3D Test"); }

int DrawOneFrame(int, char**) {
  ScreenSettings = ScreenSettingsData{800, 600, g_shot.viewWidth, 600, 60};
  Mode3DInit();
  while (kiva::RunFrame()) {
    if (g_saved >= 0) continue;
    if (g_shot.fadeKind != 0) {
      FadeSet(g_shot.fadeKind);
      for (int i = 0; i < 20; ++i) FadeUpdate();
    }
    Mode3DBegin();
    kiva::BeginScene();
    kiva::ClearTarget(0xFF0000FF);
    kiva::Begin2DBlend(kiva::BlendNone);
    kiva::DrawRect(platform::gfx::Rect{0, 0, 112, 1024}, 0xFFFFFF00);     // never seen
    kiva::DrawRect(platform::gfx::Rect{112, 212, 116, 216}, 0xFFFF0000);  // top-left of the view
    kiva::DrawRect(platform::gfx::Rect{508, 508, 516, 516}, 0xFF00FF00);  // centre
    kiva::DrawRect(platform::gfx::Rect{908, 808, 912, 812}, 0xFFFFFFFF);  // bottom-right
    kiva::End2DBlend();
    if (g_shot.fadeKind != 0) FadeDraw();
    kiva::EndScene();
    Mode3DEnd();
    g_saved = kiva::SaveScreenshot(g_path.c_str());
    kiva::RequestExit();
  }
  Mode3DExit();
  return 0;
}

// Red, green, blue of pixel (x, y) of the 800x600 screenshot.
constexpr auto& Pixel = enginerun::BmpPixel;

// The child's exit status: 100 + the engine's own failure, else whether the
// screenshot was saved (0), failed (99) or never taken (98: no GL context).
int ShotExitCode(int rc) { return rc != 0 ? 100 + rc : (g_saved == 1 ? 0 : (g_saved < 0 ? 98 : 99)); }

class Mode3DTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tr2_mode3d_" + std::to_string(::getpid()));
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
  // Runs one frame in a child process (the GL driver's leftovers stay there).
  std::string Take(const Shot& shot) {
    g_path = (dir_ / "shot.bmp").string();
    fs::remove(g_path);
    g_shot = shot;
    g_saved = -1;
    code_ = enginerun::RunEngineInChild(GetParam(), kiva::GameCallbacks{InitGame, DrawOneFrame}, "mode3d_test",
                                        ShotExitCode);
    return enginerun::ReadFileBytes(g_path);
  }
  bool NoGl() const { return GetParam() == Backend::GL && code_ == 98; }
  fs::path dir_;
  int code_ = -1;
};

TEST_P(Mode3DTest, FourThreeViewCopiesOneToOne) {
  const std::string bmp = Take(Shot{800, 0});
  if (NoGl()) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
  ASSERT_EQ(code_, 0);
  ASSERT_EQ(bmp.size(), 1440054u);
  EXPECT_EQ(Pixel(bmp, 0, 0), 0xFF0000u);
  // The copy maps the target's texels half a texel in from each edge, so on a
  // filtering device the last pixel of a block may blend with its neighbour:
  // check the blocks one pixel inside their edges.
  EXPECT_EQ(Pixel(bmp, 2, 2), 0xFF0000u);
  EXPECT_EQ(Pixel(bmp, 5, 5), 0x0000FFu);
  EXPECT_EQ(Pixel(bmp, 400, 300), 0x00FF00u);
  EXPECT_EQ(Pixel(bmp, 398, 298), 0x00FF00u);
  EXPECT_EQ(Pixel(bmp, 799, 599), 0xFFFFFFu);
  EXPECT_EQ(Pixel(bmp, 795, 595), 0x0000FFu);
}

TEST_P(Mode3DTest, WideViewsLeaveDarkStripsBesideTheSqueezedPicture) {
  struct Case {
    int vw, left, right;
  } cases[] = {{666, 67, 733}, {600, 100, 700}};
  for (const Case& c : cases) {
    const std::string bmp = Take(Shot{c.vw, 0});
    if (NoGl()) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
    ASSERT_EQ(code_, 0);
    ASSERT_EQ(bmp.size(), 1440054u);
    EXPECT_EQ(Pixel(bmp, c.left - 1, 300), 0x111111u) << c.vw;
    EXPECT_EQ(Pixel(bmp, c.right, 300), 0x111111u) << c.vw;
    EXPECT_EQ(Pixel(bmp, c.left + 10, 300), 0x0000FFu) << c.vw;
    EXPECT_EQ(Pixel(bmp, c.right - 10, 100), 0x0000FFu) << c.vw;
    EXPECT_EQ(Pixel(bmp, 400, 300), 0x00FF00u) << c.vw;  // the centre stays the centre
    EXPECT_EQ(Pixel(bmp, c.left, 0) >> 16, 0xFFu) << c.vw;  // top-left corner is red
  }
}

TEST_P(Mode3DTest, CompletedFadesCoverThePicture) {
  struct Case {
    uint32_t kind;
    uint32_t colour;
  } cases[] = {{1, 0x000000u}, {9, 0xFFFFFFu}, {5, 0x00FF00u}};
  for (const Case& c : cases) {
    const std::string bmp = Take(Shot{800, c.kind});
    if (NoGl()) GTEST_SKIP() << "no OpenGL context on the offscreen driver";
    ASSERT_EQ(code_, 0);
    ASSERT_EQ(bmp.size(), 1440054u);
    EXPECT_EQ(Pixel(bmp, 400, 300), c.colour) << "kind " << c.kind;
    if (c.kind != 5) {
      EXPECT_EQ(Pixel(bmp, 0, 0), c.colour) << "kind " << c.kind;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, Mode3DTest, ::testing::Values(Backend::Null, Backend::GL),
                         [](const auto& info) { return info.param == Backend::GL ? std::string("GL") : std::string("Null"); });

}  // namespace
