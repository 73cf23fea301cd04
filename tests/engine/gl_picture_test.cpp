// Pictures of the drawable resources on the OpenGL backend (SDL's offscreen
// driver): a textured, rotated, blended quad compared with the null device's
// software picture of the same scene, and a Primitive3D batch through an
// orthographic camera compared with where its triangles must land.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/resource/qpkwriter.h"
#include "platform/gfx/device.h"
#include "support/engine_run.h"

namespace kiva {
namespace {

namespace gfx = platform::gfx;

constexpr int kW = 128;
constexpr int kH = 96;

struct Pictures {
  std::vector<uint32_t> quad;   // the rotated, blended texture quad
  std::vector<uint32_t> batch;  // the Primitive3D batch
  bool drawn = false;
  // The texture's bytes held (video texture and system-memory copy) and its
  // pixels through Lock, before and after a device loss.
  int memory = 0;
  std::vector<uint32_t> locked, lockedAfterLoss;
  std::vector<uint32_t> quadAfterLoss;
};

Pictures g_pictures;
std::string g_pack;
std::string g_log;
bool g_headless = false;

uint32_t Quadrants(int x, int y) {
  const bool right = x >= 8, bottom = y >= 8;
  if (!right && !bottom) return 0xFFFF0000u;
  if (right && !bottom) return 0xFF00FF00u;
  if (right && bottom) return 0xFF0000FFu;
  return 0xFFFFFFFFu;
}

std::vector<uint32_t> ReadBackBuffer() { return enginerun::ReadBackBuffer(kW, kH); }

void GameInit() {
  SetLogFileName(g_log.c_str());
  SetApplicationName("kiva_gl_picture_test");
  SetScreenSize(kW, kH);
  SetWindowMode(1);
  SetUseServices(SERVICE_GRAPHICS);
  SetHeadless(g_headless ? 1 : 0);
  SetGraphicsBackend(g_headless ? gfx::Backend::Null : gfx::Backend::GL);
  SetFullColorTexture();
}

int GameMain(int, char**) {
  InitMathTables();
  InitializeCamera();
  InitializeTexture();
  InitializePrimitive();
  // Point sampling on both devices, so only edges may differ.
  SetTextureStageStateCached(0, gfx::TSS_MAGFILTER, gfx::TEXF_POINT);
  SetTextureStageStateCached(0, gfx::TSS_MINFILTER, gfx::TEXF_POINT);

  Texture* t = CreateTextureFromPack(g_pack.c_str(), "quad", 1, nullptr);
  if (t->IsValid()) {
    BeginScene();
    ClearTarget(0xFF303030u);
    t->DrawRotate(RectI{32, 16, 96, 80}, 0.0f, RectI{0, 0, 16, 16}, 4096, 0xC0FFFFFFu, 1);
    t->Draw(RectI{4, 4, 28, 28}, 0.0f, RectI{0, 0, 16, 16}, 0xFF808080u, 2);
    EndScene();
    g_pictures.quad = ReadBackBuffer();

    // A batch through an orthographic camera: world units are pixels, the
    // origin is the screen centre, y up.
    Camera* cam = CreateCamera();
    cam->SetOrtho(static_cast<float>(kW), static_cast<float>(kH), 0.0f, 100.0f);
    cam->Update();
    cam->Apply();
    Primitive3D* p = CreatePrimitive3D(4, 2, 0);
    p->SetTexture(t);
    const Vertex3D quad[4] = {{-48, 40, 10, 0xFFFFFFFFu, 0, 0},
                              {-16, 40, 10, 0xFFFFFFFFu, 16, 0},
                              {-16, 8, 10, 0xFFFFFFFFu, 16, 16},
                              {-48, 8, 10, 0xFFFFFFFFu, 0, 16}};
    p->AddQuad(quad);
    p->ResetTransform();
    p->Translate(16, -40, 0);
    p->Update();
    BeginScene();
    ClearTarget(0xFF202020u);
    p->Render();
    EndScene();
    g_pictures.batch = ReadBackBuffer();
    g_pictures.drawn = true;
    p->Release();
    cam->Release();

    const auto lockPixels = [t] {
      std::vector<uint32_t> px;
      void* bits = nullptr;
      int pitch = 0;
      if (t->Lock(&bits, &pitch) && bits != nullptr)
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x)
            px.push_back(static_cast<const uint32_t*>(bits)[static_cast<size_t>(y) * (pitch / 4) + x]);
      t->Unlock();
      return px;
    };
    g_pictures.memory = t->GetMemorySize();
    g_pictures.locked = lockPixels();
    gfx::ForceDeviceLoss();
    FlipScreen();  // the present reports the loss; the device is reset
    g_pictures.lockedAfterLoss = lockPixels();
    BeginScene();
    ClearTarget(0xFF303030u);
    t->Draw(RectI{4, 4, 28, 28}, 0.0f, RectI{0, 0, 16, 16}, 0xFF808080u, 2);
    EndScene();
    g_pictures.quadAfterLoss = ReadBackBuffer();
  }
  t->Release();
  DestroyPrimitive();
  DestroyTexture();
  DestroyCamera();
  return 0;
}

Pictures RunEngine(bool headless) {
  g_pictures = Pictures{};
  g_headless = headless;
  GameCallbacks game{GameInit, GameMain};
  char name[] = "gl_picture_test";
  char* argv[] = {name, nullptr};
  EngineMain(game, 1, argv);
  return g_pictures;
}

using enginerun::Near;

class GLPictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skip_ = enginerun::ProbeOffscreenGL();
  }
  // Video and the GL library are left loaded to the end of the process: the
  // driver's own leftovers then stay attributable to it (see the
  // suppressions above) instead of to an unloaded module.

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    dir_ = std::filesystem::temp_directory_path() / ("kiva_gl_picture_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    QpkWriter writer;
    std::vector<uint8_t> bgra(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint32_t c = Quadrants(x, y);
        std::memcpy(&bgra[(static_cast<size_t>(y) * 16 + x) * 4], &c, 4);
      }
    ASSERT_TRUE(writer.AddImage("quad", 16, 16, 5, bgra.data()));
    g_pack = (dir_ / "pic.qpk").string();
    ASSERT_TRUE(writer.Save(g_pack));
    g_log = (dir_ / "log.txt").string();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static std::string skip_;
  std::filesystem::path dir_;
};
std::string GLPictureTest::skip_;

TEST_F(GLPictureTest, DrawablesMatchTheReference) {
  const Pictures gl = RunEngine(false);
  ASSERT_TRUE(gl.drawn) << "the GL run did not draw";
  const Pictures ref = RunEngine(true);
  ASSERT_TRUE(ref.drawn);

  // The rotated, blended quad and the additive one: GL against the null
  // device's software picture. Only pixels on the slanted edges may differ.
  int differing = 0;
  for (size_t i = 0; i < gl.quad.size(); ++i)
    if (!Near(gl.quad[i], ref.quad[i], 6)) ++differing;
  EXPECT_LT(differing, 40) << "of " << gl.quad.size() << " pixels";
  // Spot checks inside the turned quadrants (alpha 0xC0 over grey 0x30).
  const auto at = [&](const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * kW + x]; };
  const uint32_t redOverGrey = (((0xFF * 0xC0 + 0x30 * 0x3F) / 0xFF) << 16) | ((0x30 * 0x3F / 0xFF) << 8) |
                               (0x30 * 0x3F / 0xFF);
  EXPECT_TRUE(Near(at(gl.quad, 52, 40), redOverGrey, 6)) << std::hex << at(gl.quad, 52, 40);
  EXPECT_TRUE(Near(at(gl.quad, 10, 10), 0xB03030u, 6)) << std::hex << at(gl.quad, 10, 10);  // add: red/2 + grey

  // The batch: the texture's quadrants added over 0x202020 inside the
  // translated square (screen x 32..64, y 48..80), background elsewhere.
  EXPECT_TRUE(Near(at(gl.batch, 36, 52), 0xFF2020u, 4)) << std::hex << at(gl.batch, 36, 52);  // red
  EXPECT_TRUE(Near(at(gl.batch, 60, 52), 0x20FF20u, 4)) << std::hex << at(gl.batch, 60, 52);  // green
  EXPECT_TRUE(Near(at(gl.batch, 60, 76), 0x2020FFu, 4)) << std::hex << at(gl.batch, 60, 76);  // blue
  EXPECT_TRUE(Near(at(gl.batch, 36, 76), 0xFFFFFFu, 4)) << std::hex << at(gl.batch, 36, 76);  // white
  EXPECT_TRUE(Near(at(gl.batch, 28, 60), 0x202020u, 0));
  EXPECT_TRUE(Near(at(gl.batch, 68, 60), 0x202020u, 0));
  EXPECT_TRUE(Near(at(gl.batch, 48, 44), 0x202020u, 0));
  EXPECT_TRUE(Near(at(gl.batch, 48, 84), 0x202020u, 0));
  int inside = 0;
  for (uint32_t v : gl.batch)
    if (v != 0x202020u) ++inside;
  EXPECT_NEAR(inside, 32 * 32, 70);

  // The null device loses its textures, so the texture keeps a copy of its
  // pixels; the GL device keeps them through a loss, so the video texture
  // is the only copy. Both give the same pixels through Lock, before and
  // after a loss, and draw them again after it.
  EXPECT_EQ(ref.memory, 16 * 16 * 4 * 2);
  EXPECT_EQ(gl.memory, 16 * 16 * 4);
  for (const Pictures* p : {&gl, &ref}) {
    ASSERT_EQ(p->locked.size(), 256u);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) EXPECT_EQ(p->locked[static_cast<size_t>(y) * 16 + x], Quadrants(x, y)) << x << "," << y;
    EXPECT_EQ(p->lockedAfterLoss, p->locked);
  }
  EXPECT_TRUE(Near(at(gl.quadAfterLoss, 10, 10), 0xB03030u, 6)) << std::hex << at(gl.quadAfterLoss, 10, 10);
  EXPECT_TRUE(Near(at(ref.quadAfterLoss, 10, 10), 0xB03030u, 6)) << std::hex << at(ref.quadAfterLoss, 10, 10);
}

}  // namespace
}  // namespace kiva
