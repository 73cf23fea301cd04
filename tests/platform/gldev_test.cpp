// The OpenGL device backend, run for real on SDL's "offscreen" (EGL) video
// driver with Mesa's software renderer. Pictures are checked by reading the
// back buffer or a render target back through LockRect.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/device.h"

namespace gfx = platform::gfx;
using gfx::OK;

namespace {

// Pretransformed vertex: x and y are screen pixels, z is depth and rhw is left at 1. Its fields
// follow the layout that kTLFormat declares (position with rhw, one diffuse ARGB, one u/v pair).
// Every draw passes sizeof(TLVertex) as the stride.
struct TLVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
constexpr uint32_t kTLFormat = gfx::FVF_XYZRHW | gfx::FVF_DIFFUSE | gfx::FVF_TEX1;

// Untransformed vertex used with kLFormat. It goes through the world, view and projection
// transforms, and lighting stays off from SetUp, so its diffuse colour is drawn as given.
struct LVertex {
  float x, y, z;
  uint32_t color;
};
constexpr uint32_t kLFormat = gfx::FVF_XYZ | gfx::FVF_DIFFUSE;

// Extracts one 8-bit channel of an ARGB value: shift 24 is alpha, 16 red, 8 green, 0 blue. For
// example, Channel(0xFF336699, 16) is 0x33.
uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// Channels of a and b differ by at most tol (alpha ignored unless withAlpha).
bool Near(uint32_t a, uint32_t b, uint32_t tol, bool withAlpha = false) {
  // Starts at red unless withAlpha, because an X8R8G8B8 back buffer always reads its top byte as
  // 0xFF. Near(0xFF80007F, 0x0081007E, 1) is therefore true: each colour channel is off by at most
  // 1.
  for (int s = withAlpha ? 24 : 16; s >= 0; s -= 8) {
    // The subtraction is done in int so that a smaller first channel gives a negative difference
    // instead of wrapping around as unsigned.
    const int d = static_cast<int>(Channel(a, s)) - static_cast<int>(Channel(b, s));
    if (d > static_cast<int>(tol) || -d > static_cast<int>(tol)) return false;
  }
  return true;
}

// Colours are compared as eight-digit uppercase hex strings, so a failing EXPECT_EQ prints both
// values in ARGB form.
std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

// One hidden SDL window and one gfx::System are shared by the whole suite, and each test builds
// and releases its own device. If any suite-level step fails, system_ stays null and every test is
// skipped with the reason held in skip_.
class GLDeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The variable must be set before SDL_Init, because SDL chooses its video driver when video
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      skip_ = std::string("SDL video (offscreen) did not start: ") + SDL_GetError();
      return;
    }
    // Keep the GL library loaded until the process ends: the driver's
    // one-time allocations then stay reachable for the leak checker.
    SDL_GL_LoadLibrary(nullptr);
    // 800x600 matches the back buffer that SetUp requests. The window stays hidden because nothing
    // is shown on screen.
    window_ = SDL_CreateWindow("gldev_test", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
      skip_ = std::string("no OpenGL window under the offscreen driver: ") + SDL_GetError();
      return;
    }
    // A null System means no GL context could be made. SetUp checks system_, not window_, so this
    // one check covers all three failure paths.
    system_ = gfx::CreateSystem(gfx::Backend::GL);
    if (!system_) skip_ = "no OpenGL context could be created under SDL's offscreen driver";
  }
  // Releases in reverse order of creation: the system before the window it was created on, then
  // SDL itself.
  static void TearDownTestSuite() {
    if (system_) system_->Release();
    system_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }

  // Each test starts from a new HardwareTnL device with an 800x600 X8R8G8B8 back buffer. Tests
  // that change render targets, textures or streams undo those bindings before releasing their own
  // objects.
  void SetUp() override {
    if (!system_) GTEST_SKIP() << skip_;
    gfx::PresentParams pp;
    pp.backBufferWidth = 800;
    pp.backBufferHeight = 600;
    pp.backBufferFormat = gfx::FMT_X8R8G8B8;
    // ASSERT here ends the test at once if the device cannot be made, so no test body runs with a
    // null dev_.
    ASSERT_EQ(system_->CreateDevice(gfx::DeviceLevel::HardwareTnL, window_, pp, &dev_), OK);
    // The engine's usual state: no culling, stage 0 modulates colour and
    // alpha (a missing texture reads as opaque white).
    dev_->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    dev_->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
    // With lighting off, the vertex diffuse colour reaches stage 0 as it is. Modulating it with
    // the white of a missing texture leaves it unchanged.
    dev_->SetRenderState(gfx::RS_LIGHTING, 0);
    // Selects the fixed-function vertex layout of TLVertex. The depth test switches to kLFormat,
    // and the reset test sets this again after Reset returns states to their defaults.
    dev_->SetVertexShader(kTLFormat);
  }
  // Runs even after a failed ASSERT, so the device is always released. The reset-failure count is
  // cleared here so a count set in one test cannot make a later test's Reset fail.
  void TearDown() override {
    if (dev_) dev_->Release();
    dev_ = nullptr;
    gfx::SetResetFailures(0);
  }

  // Every pixel of a 32-bit surface, row 0 at the top.
  static std::vector<uint32_t> Pixels(gfx::Surface* s) {
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function. Each
    // row is copied separately because lr.pitch may be wider than width*4 bytes. Only 32-bit
    // formats are read this way.
    const gfx::SurfaceDesc d = s->GetDesc();
    gfx::LockedRect lr{};
    EXPECT_EQ(s->LockRect(&lr, nullptr, gfx::LOCK_READONLY), OK);
    // size_t{} widens before the multiply, so width*height is computed in size_t rather than in 32
    // bits.
    std::vector<uint32_t> out(size_t{d.width} * d.height);
    for (uint32_t y = 0; y < d.height; ++y)
      std::memcpy(&out[size_t{y} * d.width], static_cast<uint8_t*>(lr.bits) + size_t{y} * lr.pitch, d.width * 4);
    EXPECT_EQ(s->UnlockRect(), OK);
    return out;
  }
  // Reads the back buffer as it stands after earlier draws and releases the surface before
  // returning, so callers never hold it.
  std::vector<uint32_t> BackPixels() {
    gfx::Surface* bb = nullptr;
    EXPECT_EQ(dev_->GetBackBuffer(&bb), OK);
    std::vector<uint32_t> p = Pixels(bb);
    bb->Release();
    return p;
  }
  // Row-major lookup at y*width + x. The default width is the 800-pixel back buffer. Render
  // targets pass 32, the image surface 8 and the reset back buffer 640.
  static uint32_t At(const std::vector<uint32_t>& p, uint32_t x, uint32_t y, uint32_t width = 800) {
    return p[size_t{y} * width + x];
  }

  // Draws a rectangle whose edges are given in pixels, with texture coordinates spanning u0..u1
  // and v0..v1. Edges on half-pixel lines cover whole pixels: l=-0.5 and r=9.5 take pixel centres
  // 0 through 9 and leave 10 out.
  gfx::Result Quad(float l, float t, float r, float b, uint32_t color, float z = 0.0f, float u0 = 0.0f,
                   float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
    // The corners run top-left, top-right, bottom-right, bottom-left, which is clockwise on a
    // y-down screen. A triangle fan of two triangles covers the rectangle.
    const TLVertex v[4] = {{l, t, z, 1.0f, color, u0, v0},
                           {r, t, z, 1.0f, color, u1, v0},
                           {r, b, z, 1.0f, color, u1, v1},
                           {l, b, z, 1.0f, color, u0, v1}};
    return dev_->DrawPrimitiveUP(gfx::PT_TRIANGLEFAN, 2, v, sizeof(TLVertex));
  }

  // Makes a one-level managed texture and fills it from tightly packed texels, w*bpp bytes per
  // row. The lock pitch can be wider, so rows are copied one at a time. It returns null if
  // creation failed, and callers ASSERT_NE on that.
  gfx::Texture* MakeTexture(uint32_t w, uint32_t h, gfx::Format f, const void* texels, uint32_t bpp) {
    gfx::Texture* t = nullptr;
    EXPECT_EQ(dev_->CreateTexture(w, h, 1, 0, f, gfx::POOL_MANAGED, &t), OK);
    if (!t) return nullptr;
    gfx::LockedRect lr{};
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), OK);
    for (uint32_t y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(lr.bits) + size_t{y} * lr.pitch,
                  static_cast<const uint8_t*>(texels) + size_t{y} * w * bpp, w * bpp);
    EXPECT_EQ(t->UnlockRect(0), OK);
    return t;
  }

  // C++17 inline statics: one window, system and skip reason shared by every test in the suite.
  // dev_ belongs to each test instance.
  static inline SDL_Window* window_ = nullptr;
  static inline gfx::System* system_ = nullptr;
  static inline std::string skip_;
  gfx::Device* dev_ = nullptr;
};

TEST_F(GLDeviceTest, SystemReportsTheGLAdapter) {
  gfx::AdapterIdentifier id{};
  ASSERT_EQ(system_->GetAdapterIdentifier(&id), OK);
  EXPECT_GT(std::strlen(id.description), 0u);
  EXPECT_NE(std::string(id.driver).find("OpenGL"), std::string::npos);
  // Asks for at least three modes, and enumerating at index == count must fail, so the valid
  // indices are 0 to count-1.
  ASSERT_GE(system_->GetAdapterModeCount(), 3u);
  gfx::DisplayMode m{};
  ASSERT_EQ(system_->EnumAdapterModes(0, &m), OK);
  EXPECT_EQ(m.format, gfx::FMT_X8R8G8B8);
  EXPECT_NE(system_->EnumAdapterModes(system_->GetAdapterModeCount(), &m), OK);
  ASSERT_EQ(system_->GetAdapterDisplayMode(&m), OK);
  EXPECT_EQ(m.format, gfx::FMT_X8R8G8B8);
  for (gfx::Format f : {gfx::FMT_A8R8G8B8, gfx::FMT_X8R8G8B8, gfx::FMT_A4R4G4B4, gfx::FMT_A1R5G5B5,
                        gfx::FMT_X1R5G5B5, gfx::FMT_R5G6B5})
    EXPECT_EQ(system_->CheckTextureFormat(gfx::FMT_X8R8G8B8, f), OK) << f;
  // DXT1 must be reported as unsupported, which matches CreateTexture refusing it in
  // RefusesWhatItCannotDo.
  EXPECT_NE(system_->CheckTextureFormat(gfx::FMT_X8R8G8B8, gfx::FMT_DXT1), OK);
  gfx::Caps caps{};
  ASSERT_EQ(system_->GetDeviceCaps(&caps), OK);
  EXPECT_TRUE(caps.hwTransformAndLight);
  EXPECT_GE(caps.maxTextureWidth, 1024u);
  EXPECT_EQ(caps.vertexShaderVersion & 0xFFFF, 0x0101u);
  EXPECT_GE(caps.maxVertexShaderConst, 96u);
  // Exactly four blend stages are reported; StageCombiners uses stages 0 and 1.
  EXPECT_EQ(caps.maxTextureBlendStages, 4u);
}

TEST_F(GLDeviceTest, ClearAndLockBackBuffer) {
  // The clear colour's alpha byte is 0, yet the pixels read back as FF336699, because the target
  // is X8R8G8B8.
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0x00336699, 0.0f, 0), OK);
  const gfx::Rect r{10, 20, 30, 25};
  // Rect is left, top, right, bottom with the right and bottom edges excluded. {10,20,30,25} fills
  // x 10..29 and y 20..24, which the checks at (29,24), (30,24), (29,25) and (9,20) pin down.
  ASSERT_EQ(dev_->Clear(1, &r, gfx::CLEAR_TARGET, 0xFFFF8000, 0.0f, 0), OK);
  std::vector<uint32_t> p = BackPixels();
  // X8R8G8B8: the X byte reads as 0xFF.
  EXPECT_EQ(Hex(At(p, 0, 0)), "FF336699");
  EXPECT_EQ(Hex(At(p, 799, 599)), "FF336699");
  EXPECT_EQ(Hex(At(p, 10, 20)), "FFFF8000");
  EXPECT_EQ(Hex(At(p, 29, 24)), "FFFF8000");
  EXPECT_EQ(Hex(At(p, 30, 24)), "FF336699");
  EXPECT_EQ(Hex(At(p, 29, 25)), "FF336699");
  EXPECT_EQ(Hex(At(p, 9, 20)), "FF336699");

  // A write through a locked rectangle reaches the picture; a read-only
  // lock leaves it alone.
  gfx::Surface* bb = nullptr;
  ASSERT_EQ(dev_->GetBackBuffer(&bb), OK);
  EXPECT_EQ(bb->GetDesc().format, gfx::FMT_X8R8G8B8);
  // A 2x2 lock at (100,50). lk.bits points at pixel (100,50), row0[1] is (101,50), and lk.bits +
  // lk.pitch starts row (100,51).
  const gfx::Rect lr{100, 50, 102, 52};
  gfx::LockedRect lk{};
  ASSERT_EQ(bb->LockRect(&lk, &lr, 0), OK);
  // A second lock on a locked surface is refused, and so is an unlock of a surface that is not
  // locked.
  EXPECT_EQ(bb->LockRect(&lk, &lr, 0), gfx::ERR_INVALIDCALL);  // already locked
  auto* row0 = static_cast<uint32_t*>(lk.bits);
  EXPECT_EQ(Hex(row0[0]), "FF336699");
  row0[1] = 0xFF00FF00;
  static_cast<uint32_t*>(static_cast<void*>(static_cast<uint8_t*>(lk.bits) + lk.pitch))[0] = 0xFF0000FF;
  ASSERT_EQ(bb->UnlockRect(), OK);
  EXPECT_EQ(bb->UnlockRect(), gfx::ERR_INVALIDCALL);
  ASSERT_EQ(bb->LockRect(&lk, &lr, gfx::LOCK_READONLY), OK);
  // This write goes into a read-only lock, so the re-read at (100,50) must still show the clear
  // colour.
  static_cast<uint32_t*>(lk.bits)[0] = 0xFFFFFFFF;  // not written back
  ASSERT_EQ(bb->UnlockRect(), OK);
  // The right edge 801 lies past the 800-pixel width, so the whole lock is refused rather than
  // clipped.
  const gfx::Rect outside{790, 590, 801, 600};
  EXPECT_EQ(bb->LockRect(&lk, &outside, 0), gfx::ERR_INVALIDCALL);
  bb->Release();
  p = BackPixels();
  EXPECT_EQ(Hex(At(p, 100, 50)), "FF336699");
  EXPECT_EQ(Hex(At(p, 101, 50)), "FF00FF00");
  EXPECT_EQ(Hex(At(p, 100, 51)), "FF0000FF");
  EXPECT_EQ(Hex(At(p, 101, 51)), "FF336699");
  EXPECT_EQ(dev_->Present(), OK);
}

// Checks the half-pixel rule of Quad on an 11x11 window: pixels 0..9 are red, and row 10 and
// column 10 keep the black clear.
TEST_F(GLDeviceTest, PretransformedFanCoversPixelCentres0To9) {
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF000000, 0.0f, 0), OK);
  ASSERT_EQ(Quad(-0.5f, -0.5f, 9.5f, 9.5f, 0xFFFF0000), OK);
  const std::vector<uint32_t> p = BackPixels();
  for (uint32_t y = 0; y <= 10; ++y)
    for (uint32_t x = 0; x <= 10; ++x) {
      const bool inside = x < 10 && y < 10;
      EXPECT_EQ(Hex(At(p, x, y)), inside ? "FFFF0000" : "FF000000") << x << "," << y;
    }
}

// Expects Direct3D's naming: CULL_CCW removes counterclockwise triangles and CULL_CW removes
// clockwise ones, judged on the y-down screen.
TEST_F(GLDeviceTest, CullModeFollowsDirect3DWinding) {
  struct Case {
    uint32_t cull;
    bool clockwise;  // on screen, y down
    bool drawn;
  };
  const Case cases[] = {{gfx::CULL_NONE, true, true},  {gfx::CULL_NONE, false, true},
                        {gfx::CULL_CCW, true, true},   {gfx::CULL_CCW, false, false},
                        {gfx::CULL_CW, true, false},   {gfx::CULL_CW, false, true}};
  for (const Case& c : cases) {
    ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF000000, 0.0f, 0), OK);
    dev_->SetRenderState(gfx::RS_CULLMODE, c.cull);
    // (10,10), (50,10), (10,50) is clockwise with y down. Swapping the last two corners reverses
    // the winding. The probe pixel (20,20) lies inside either way, since 20+20 <= 60.
    TLVertex v[3] = {{10, 10, 0, 1, 0xFFFFFFFF, 0, 0}, {50, 10, 0, 1, 0xFFFFFFFF, 0, 0},
                     {10, 50, 0, 1, 0xFFFFFFFF, 0, 0}};  // clockwise on screen
    if (!c.clockwise) std::swap(v[1], v[2]);
    ASSERT_EQ(dev_->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, 1, v, sizeof(TLVertex)), OK);
    // Each case clears first, so a white probe can only come from this case's triangle.
    EXPECT_EQ(At(BackPixels(), 20, 20) == 0xFFFFFFFF, c.drawn) << "cull " << c.cull << " cw " << c.clockwise;
  }
}

TEST_F(GLDeviceTest, TexturedQuadWithPointFilteringShowsTexels) {
  struct Case {
    gfx::Format format;
    uint32_t bpp;
    std::vector<uint8_t> texels;      // 2x2 texels in the format
    std::vector<uint32_t> expected;   // what the back buffer shows (A8R8G8B8)
  };
  // memcpy keeps each value's in-memory byte order, so one initializer entry becomes one texel
  // exactly as the texture stores it.
  auto bytes32 = [](std::initializer_list<uint32_t> v) {
    std::vector<uint8_t> b(v.size() * 4);
    std::memcpy(b.data(), std::data(v), b.size());
    return b;
  };
  auto bytes16 = [](std::initializer_list<uint16_t> v) {
    std::vector<uint8_t> b(v.size() * 2);
    std::memcpy(b.data(), std::data(v), b.size());
    return b;
  };
  // The expected colours show how narrow fields widen. In R5G6B5, 0x8410 holds R=16, G=32, B=16,
  // and repeating the top bits gives 0x84, 0x82, 0x84. A4R4G4B4 0xF888 repeats each nibble to
  // 0x88. The X8 and X1 formats read back with alpha 0xFF.
  const Case cases[] = {
      {gfx::FMT_A8R8G8B8, 4, bytes32({0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456}),
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456}},
      {gfx::FMT_X8R8G8B8, 4, bytes32({0x00FF0000, 0x0000FF00, 0x000000FF, 0x00123456}),
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456}},
      {gfx::FMT_R5G6B5, 2, bytes16({0xF800, 0x07E0, 0x001F, 0x8410}),
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284}},
      {gfx::FMT_X1R5G5B5, 2, bytes16({0x7C00, 0x03E0, 0x001F, 0x4210}),
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848484}},
      {gfx::FMT_A4R4G4B4, 2, bytes16({0xFF00, 0xF0F0, 0xF00F, 0xF888}),
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF888888}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    gfx::Texture* tex = MakeTexture(2, 2, c.format, c.texels.data(), c.bpp);
    ASSERT_NE(tex, nullptr);
    ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF000000, 0.0f, 0), OK);
    dev_->SetTexture(0, tex);
    dev_->SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_POINT);
    // Point filtering keeps each texel a solid block. Linear filtering would blend neighbouring
    // texels at the block edges that are probed.
    dev_->SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_POINT);
    // Pixels 0..15: each texel covers an 8x8 block.
    ASSERT_EQ(Quad(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFF), OK);
    const std::vector<uint32_t> p = BackPixels();
    // Top-left corners of the four 8x8 blocks in texel order (0,0), (1,0), (0,1), (1,1). Each
    // block's four corner pixels are checked.
    const uint32_t xs[4] = {0, 8, 0, 8}, ys[4] = {0, 0, 8, 8};
    for (int i = 0; i < 4; ++i)
      for (uint32_t dy : {0u, 7u})
        for (uint32_t dx : {0u, 7u})
          EXPECT_EQ(Hex(At(p, xs[i] + dx, ys[i] + dy)), Hex(c.expected[i])) << "texel " << i;
    // Pixel 16 lies just past the quad's 15.5 edge and must keep the clear colour.
    EXPECT_EQ(Hex(At(p, 16, 0)), "FF000000");
    dev_->SetTexture(0, nullptr);
    tex->Release();
  }
}

// The engine's road for a picture: pixels written into a system-memory
// texture, copied into a default-pool texture (whose pixels then live in GL
// only), drawn, copied again in part, and read back through a lock.
TEST_F(GLDeviceTest, DefaultPoolTextureFedFromSystemMemoryDrawsAndReadsBack) {
  gfx::Texture* backup = nullptr;
  gfx::Texture* video = nullptr;
  ASSERT_EQ(dev_->CreateTexture(4, 2, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_SYSTEMMEM, &backup), OK);
  ASSERT_EQ(dev_->CreateTexture(4, 2, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_DEFAULT, &video), OK);
  gfx::Surface* from = nullptr;
  gfx::Surface* to = nullptr;
  ASSERT_EQ(backup->GetSurfaceLevel(0, &from), OK);
  ASSERT_EQ(video->GetSurfaceLevel(0, &to), OK);
  // Writes the 4x2 source texels in row-major order through a lock. Each row starts at y*lr.pitch,
  // not at y*16 bytes.
  auto fill = [&](std::initializer_list<uint32_t> texels) {
    gfx::LockedRect lr{};
    ASSERT_EQ(backup->LockRect(0, &lr, nullptr, 0), OK);
    auto it = texels.begin();
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 4; ++x, ++it)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + size_t{y} * lr.pitch + x * 4, &*it, 4);
    ASSERT_EQ(backup->UnlockRect(0), OK);
  };
  fill({0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456, 0xFF654321, 0xFFFFFFFF, 0xFF808080, 0xFF000001});
  // Null rectangles with a count of 0 copy the whole surface to the same place.
  ASSERT_EQ(dev_->CopyRects(from, nullptr, 0, to, nullptr), OK);
  // Only the right half of the bottom row changes the second time.
  fill({0, 0, 0, 0, 0, 0, 0xFF00FFFF, 0xFFFF00FF});
  // {2,1,4,2} picks texels (2,1) and (3,1), and the point {2,1} places them at the same spot in
  // the destination.
  const gfx::Rect part{2, 1, 4, 2};
  const gfx::Point at{2, 1};
  ASSERT_EQ(dev_->CopyRects(from, &part, 1, to, &at), OK);
  const uint32_t want[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456,
                            0xFF654321, 0xFFFFFFFF, 0xFF00FFFF, 0xFFFF00FF};

  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF000000, 0.0f, 0), OK);
  dev_->SetTexture(0, video);
  dev_->SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_POINT);
  dev_->SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_POINT);
  // The quad covers pixels 0..3 by 0..1, so each pixel shows exactly one texel of the 4x2 texture.
  ASSERT_EQ(Quad(-0.5f, -0.5f, 3.5f, 1.5f, 0xFFFFFFFF), OK);
  const std::vector<uint32_t> b = BackPixels();
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Hex(At(b, i % 4, i / 4)), Hex(want[i])) << i;
  dev_->SetTexture(0, nullptr);
  // Reads the default-pool surface through a lock twice, and both reads must return the same
  // texels.
  for (int twice = 0; twice < 2; ++twice) {
    const std::vector<uint32_t> v = Pixels(to);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Hex(v[i]), Hex(want[i])) << i;
  }
  to->Release();
  from->Release();
  video->Release();
  backup->Release();
}

TEST_F(GLDeviceTest, SourceAlphaBlending) {
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF0000FF, 0.0f, 0), OK);
  dev_->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  dev_->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
  dev_->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
  // Without a texture, stage 0 gives the diffuse colour 0x80FF0000. With alpha 128: red is
  // 255*128/255 = 0x80 and blue is 255*127/255 = 0x7F, giving 0xFF80007F, with a tolerance of 1
  // for rounding.
  ASSERT_EQ(Quad(-0.5f, -0.5f, 9.5f, 9.5f, 0x80FF0000), OK);  // no texture: white texel
  dev_->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_ONE);
  dev_->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_ONE);
  // ONE/ONE adds the quad's colour to the blue clear: 0x204000 + 0x0000FF = 0x2040FF, the expected
  // colour.
  ASSERT_EQ(Quad(19.5f, -0.5f, 29.5f, 9.5f, 0xFF204000), OK);
  const std::vector<uint32_t> p = BackPixels();
  // 255 * 128/255 red over 255 * 127/255 blue.
  EXPECT_TRUE(Near(At(p, 5, 5), 0xFF80007F, 1)) << Hex(At(p, 5, 5));
  EXPECT_TRUE(Near(At(p, 25, 5), 0xFF2040FF, 1)) << Hex(At(p, 25, 5));
}

TEST_F(GLDeviceTest, AlphaTestDiscardsBelowReference) {
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF000000, 0.0f, 0), OK);
  dev_->SetRenderState(gfx::RS_ALPHATESTENABLE, 1);
  dev_->SetRenderState(gfx::RS_ALPHAREF, 0x80);
  // The reference is 0x80 with GREATEREQUAL, so alpha 0x7F is discarded and the first quad leaves
  // black, while 0x80 passes and draws white.
  dev_->SetRenderState(gfx::RS_ALPHAFUNC, gfx::CMP_GREATEREQUAL);
  ASSERT_EQ(Quad(-0.5f, -0.5f, 9.5f, 9.5f, 0x7FFFFFFF), OK);
  ASSERT_EQ(Quad(9.5f, -0.5f, 19.5f, 9.5f, 0x80FFFFFF), OK);
  const std::vector<uint32_t> p = BackPixels();
  EXPECT_EQ(Hex(At(p, 5, 5)), "FF000000");
  EXPECT_EQ(Hex(At(p, 15, 5)), "FFFFFFFF");
}

TEST_F(GLDeviceTest, StageCombiners) {
  // One texel 0x80 40 C0 20 (A R G B) on stage 0, diffuse and factor vary.
  const uint32_t texel = 0x8040C020;
  gfx::Texture* tex = MakeTexture(1, 1, gfx::FMT_A8R8G8B8, &texel, 4);
  ASSERT_NE(tex, nullptr);
  dev_->SetTexture(0, tex);
  // The factor is A=0x40 R=0x10 G=0x20 B=0x30. The expected colours below combine it with the
  // texel A=0x80 R=0x40 G=0xC0 B=0x20.
  dev_->SetRenderState(gfx::RS_TEXTUREFACTOR, 0x40102030);
  struct Case {
    const char* name;
    uint32_t op, arg1, arg2;
    uint32_t diffuse;
    uint32_t expected;  // RGB checked
  };
  using namespace platform::gfx;
  // The results follow the per-channel formulas with clamping. Modulate with 0x80 gives
  // 0x40*0x80/255 = 0x20, so 0x206010. Add gives 0xC0+0xF0, which clamps to 0xFF. Subtract gives
  // 0xC0-0xF0, which clamps to 0. Addsigned with 0x80 returns the texel. Factor alpha 0x40 scales
  // the texel by about a quarter, to 0x103008. Current alpha 0x80 averages the texel with the
  // factor: (0x40+0x10)/2 = 0x28.
  const Case cases[] = {
      {"select texture", TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE, 0xFFFFFFFF, 0x40C020},
      {"select diffuse", TOP_SELECTARG2, TA_TEXTURE, TA_DIFFUSE, 0xFF123456, 0x123456},
      {"factor", TOP_SELECTARG1, TA_TFACTOR, TA_DIFFUSE, 0xFFFFFFFF, 0x102030},
      {"modulate", TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, 0xFF808080, 0x206010},
      {"modulate2x", TOP_MODULATE2X, TA_TEXTURE, TA_DIFFUSE, 0xFF808080, 0x40C020},
      {"modulate4x", TOP_MODULATE4X, TA_TEXTURE, TA_DIFFUSE, 0xFF808080, 0x80FF40},
      {"add", TOP_ADD, TA_TEXTURE, TA_DIFFUSE, 0xFF10F010, 0x50FF30},
      {"addsigned", TOP_ADDSIGNED, TA_TEXTURE, TA_DIFFUSE, 0xFF808080, 0x40C020},
      {"subtract", TOP_SUBTRACT, TA_TEXTURE, TA_DIFFUSE, 0xFF10F010, 0x300010},
      {"complement", TOP_SELECTARG1, TA_TEXTURE | TA_COMPLEMENT, TA_DIFFUSE, 0xFFFFFFFF, 0xBF3FDF},
      {"alpha replicate", TOP_SELECTARG1, TA_TEXTURE | TA_ALPHAREPLICATE, TA_DIFFUSE, 0xFFFFFFFF, 0x808080},
      {"blend diffuse alpha", TOP_BLENDDIFFUSEALPHA, TA_TEXTURE, TA_TFACTOR, 0x00FFFFFF, 0x102030},
      {"blend texture alpha", TOP_BLENDTEXTUREALPHA, TA_TFACTOR, TA_DIFFUSE, 0xFF000000, 0x081018},
      {"blend factor alpha", TOP_BLENDFACTORALPHA, TA_TEXTURE, TA_DIFFUSE, 0xFF000000, 0x103008},
      {"blend current alpha", TOP_BLENDCURRENTALPHA, TA_TEXTURE, TA_TFACTOR, 0x80FFFFFF, 0x287028},
  };
  // Each case changes only the colour op and its two arguments. The alpha op stays MODULATE from
  // SetUp, and only RGB is compared.
  for (const Case& c : cases) {
    ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF000000, 0.0f, 0), OK);
    dev_->SetTextureStageState(0, TSS_COLOROP, c.op);
    dev_->SetTextureStageState(0, TSS_COLORARG1, c.arg1);
    dev_->SetTextureStageState(0, TSS_COLORARG2, c.arg2);
    ASSERT_EQ(Quad(-0.5f, -0.5f, 3.5f, 3.5f, c.diffuse), OK);
    const uint32_t got = At(BackPixels(), 1, 1);
    EXPECT_TRUE(Near(got, 0xFF000000 | c.expected, 1)) << c.name << ": " << Hex(got);
  }
  // Stage 1 takes stage 0's result as CURRENT.
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF000000, 0.0f, 0), OK);
  // Stage 0 now passes on the texel 0x40C020. Stage 1 adds the factor, giving 0x40+0x10,
  // 0xC0+0x20, 0x20+0x30 = 0x50E050.
  dev_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  dev_->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
  dev_->SetTextureStageState(1, TSS_COLOROP, TOP_ADD);
  dev_->SetTextureStageState(1, TSS_COLORARG1, TA_CURRENT);
  dev_->SetTextureStageState(1, TSS_COLORARG2, TA_TFACTOR);
  dev_->SetTextureStageState(1, TSS_ALPHAOP, TOP_SELECTARG1);
  dev_->SetTextureStageState(1, TSS_ALPHAARG1, TA_CURRENT);
  ASSERT_EQ(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF), OK);
  EXPECT_TRUE(Near(At(BackPixels(), 1, 1), 0xFF50E050, 1)) << Hex(At(BackPixels(), 1, 1));
  dev_->SetTexture(0, nullptr);
  tex->Release();
}

TEST_F(GLDeviceTest, RenderTargetTextureDrawThenRead) {
  gfx::Texture* rt = nullptr;
  ASSERT_EQ(dev_->CreateTexture(32, 32, 1, gfx::USAGE_RENDERTARGET, gfx::FMT_A8R8G8B8, gfx::POOL_DEFAULT, &rt), OK);
  gfx::Surface* rts = nullptr;
  ASSERT_EQ(rt->GetSurfaceLevel(0, &rts), OK);
  gfx::Surface* bb = nullptr;
  ASSERT_EQ(dev_->GetBackBuffer(&bb), OK);

  // Choosing a render target resets the viewport to that target's size, so the checks read 32x32
  // here and 800 after switching back.
  ASSERT_EQ(dev_->SetRenderTarget(rts, nullptr), OK);
  gfx::Viewport vp{};
  ASSERT_EQ(dev_->GetViewport(&vp), OK);
  EXPECT_EQ(vp.width, 32u);
  EXPECT_EQ(vp.height, 32u);
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFFFF0000, 0.0f, 0), OK);
  // Blending is off, so the quad's alpha 0x80 is stored as it is in the A8R8G8B8 target, unlike
  // the back buffer, where it reads as 0xFF.
  ASSERT_EQ(Quad(-0.5f, -0.5f, 15.5f, 15.5f, 0x8000FF00), OK);  // top-left quarter
  const std::vector<uint32_t> p = Pixels(rts);
  EXPECT_EQ(Hex(At(p, 0, 0, 32)), "8000FF00");  // alpha kept in an A8R8G8B8 target
  EXPECT_EQ(Hex(At(p, 15, 15, 32)), "8000FF00");
  EXPECT_EQ(Hex(At(p, 16, 0, 32)), "FFFF0000");
  EXPECT_EQ(Hex(At(p, 0, 16, 32)), "FFFF0000");

  // Back to the back buffer; the target is now a texture, top row first.
  ASSERT_EQ(dev_->SetRenderTarget(bb, nullptr), OK);
  ASSERT_EQ(dev_->GetViewport(&vp), OK);
  EXPECT_EQ(vp.width, 800u);
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF000000, 0.0f, 0), OK);
  dev_->SetTexture(0, rt);
  // The quad spans pixels 100..131, one pixel per texel of the 32x32 texture. Green at the
  // top-left shows the texture's row 0 is at the top, with no vertical flip.
  ASSERT_EQ(Quad(99.5f, 99.5f, 131.5f, 131.5f, 0xFFFFFFFF), OK);
  const std::vector<uint32_t> b = BackPixels();
  EXPECT_EQ(Hex(At(b, 100, 100)), "FF00FF00");
  EXPECT_EQ(Hex(At(b, 115, 115)), "FF00FF00");
  EXPECT_EQ(Hex(At(b, 116, 100)), "FFFF0000");
  EXPECT_EQ(Hex(At(b, 100, 131)), "FFFF0000");

  // The surfaces can be copied between (back buffer to an image surface).
  gfx::Surface* img = nullptr;
  ASSERT_EQ(dev_->CreateImageSurface(8, 8, gfx::FMT_X8R8G8B8, &img), OK);
  // Copies pixels 96..103. Pixel (0,0) of img comes from (96,96), outside the drawn quad, and
  // (4,4) comes from (100,100), which is green.
  const gfx::Rect src{96, 96, 104, 104};
  const gfx::Point at{0, 0};
  ASSERT_EQ(dev_->CopyRects(bb, &src, 1, img, &at), OK);
  const std::vector<uint32_t> ip = Pixels(img);
  EXPECT_EQ(Hex(At(ip, 0, 0, 8)), "FF000000");
  EXPECT_EQ(Hex(At(ip, 4, 4, 8)), "FF00FF00");
  // The source rectangle runs past 800x600, so the copy is refused as a whole.
  const gfx::Rect tooBig{796, 596, 804, 604};
  EXPECT_EQ(dev_->CopyRects(bb, &tooBig, 1, img, &at), gfx::ERR_INVALIDCALL);
  gfx::Surface* other = nullptr;
  ASSERT_EQ(dev_->CreateImageSurface(8, 8, gfx::FMT_R5G6B5, &other), OK);
  EXPECT_EQ(dev_->CopyRects(img, nullptr, 0, other, nullptr), gfx::ERR_INVALIDCALL);  // formats differ
  // Render target to back buffer goes framebuffer to framebuffer.
  const gfx::Rect rtSrc{0, 0, 32, 32};
  const gfx::Point bbAt{200, 200};
  // The copy is refused because the A8R8G8B8 render target and the X8R8G8B8 back buffer differ in
  // format.
  ASSERT_EQ(dev_->CopyRects(rts, &rtSrc, 1, bb, &bbAt), gfx::ERR_INVALIDCALL);  // A8R8G8B8 vs X8R8G8B8
  other->Release();
  img->Release();

  dev_->SetTexture(0, nullptr);
  bb->Release();
  rts->Release();
  rt->Release();
}

// A draw limit keeps draws and clears of the current target inside its
// rectangle (the rest keeps its pixels); copies out of the target and the
// present are whole; choosing a target again drops the limit.
TEST_F(GLDeviceTest, DrawLimitKeepsDrawsAndClearsInsideItsRectangle) {
  gfx::Texture* rt = nullptr;
  ASSERT_EQ(dev_->CreateTexture(32, 32, 1, gfx::USAGE_RENDERTARGET, gfx::FMT_X8R8G8B8, gfx::POOL_DEFAULT, &rt), OK);
  gfx::Surface* rts = nullptr;
  ASSERT_EQ(rt->GetSurfaceLevel(0, &rts), OK);
  gfx::Surface* bb = nullptr;
  ASSERT_EQ(dev_->GetBackBuffer(&bb), OK);

  ASSERT_EQ(dev_->SetRenderTarget(rts, nullptr), OK);
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFFFF0000, 0.0f, 0), OK);
  // {8,4,24,20} admits x 8..23 and y 4..19. The four "outside" probes sit one pixel past each
  // edge.
  const gfx::Rect limit{8, 4, 24, 20};
  ASSERT_EQ(dev_->SetDrawLimit(&limit), OK);
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF0000FF, 0.0f, 0), OK);
  // The quad covers x 0..15, but only x 8..15 inside the limit turn green. (16,19) is still inside
  // the limit and keeps the blue clear.
  ASSERT_EQ(Quad(-0.5f, -0.5f, 15.5f, 31.5f, 0xFF00FF00), OK);  // the left half
  std::vector<uint32_t> p = Pixels(rts);
  EXPECT_EQ(Hex(At(p, 8, 4, 32)), "FF00FF00");    // drawn, inside
  EXPECT_EQ(Hex(At(p, 16, 19, 32)), "FF0000FF");  // cleared, inside
  EXPECT_EQ(Hex(At(p, 7, 4, 32)), "FFFF0000");    // left of the limit
  EXPECT_EQ(Hex(At(p, 8, 3, 32)), "FFFF0000");    // above
  EXPECT_EQ(Hex(At(p, 24, 10, 32)), "FFFF0000");  // right
  EXPECT_EQ(Hex(At(p, 10, 20, 32)), "FFFF0000");  // below

  // A copy out of the limited target into the back buffer is whole.
  const gfx::Rect all{0, 0, 32, 32};
  const gfx::Point at{100, 100};
  // The copy ignores the limit. Back-buffer pixel (100,100) gets the red pixel (0,0) of the
  // target, and (108,104) gets the green pixel (8,4).
  ASSERT_EQ(dev_->CopyRects(rts, &all, 1, bb, &at), OK);
  const std::vector<uint32_t> b = BackPixels();
  EXPECT_EQ(Hex(At(b, 100, 100)), "FFFF0000");
  EXPECT_EQ(Hex(At(b, 108, 104)), "FF00FF00");

  // Choosing the target again drops the limit; so does a null rectangle.
  ASSERT_EQ(dev_->SetRenderTarget(rts, nullptr), OK);
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFFFFFFFF, 0.0f, 0), OK);
  p = Pixels(rts);
  EXPECT_EQ(Hex(At(p, 0, 0, 32)), "FFFFFFFF");
  ASSERT_EQ(dev_->SetDrawLimit(&limit), OK);
  ASSERT_EQ(dev_->SetDrawLimit(nullptr), OK);
  ASSERT_EQ(Quad(-0.5f, -0.5f, 31.5f, 31.5f, 0xFF000000), OK);
  p = Pixels(rts);
  EXPECT_EQ(Hex(At(p, 0, 0, 32)), "FF000000");
  EXPECT_EQ(Hex(At(p, 31, 31, 32)), "FF000000");

  ASSERT_EQ(dev_->SetRenderTarget(bb, nullptr), OK);
  bb->Release();
  rts->Release();
  rt->Release();
}

TEST_F(GLDeviceTest, TransformedVerticesAndDepthTest) {
  gfx::Surface* depth = nullptr;
  ASSERT_EQ(dev_->CreateDepthStencilSurface(800, 600, gfx::FMT_D16, &depth), OK);
  // A null colour target keeps the back buffer while the new depth surface is attached, which is
  // why the draws below are read from the back buffer.
  ASSERT_EQ(dev_->SetRenderTarget(nullptr, depth), OK);
  // Depth is cleared to 1.0, the far end, so the first quad at any z in 0..1 passes LESSEQUAL.
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), OK);
  dev_->SetRenderState(gfx::RS_ZENABLE, 1);
  dev_->SetRenderState(gfx::RS_ZWRITEENABLE, 1);
  dev_->SetRenderState(gfx::RS_ZFUNC, gfx::CMP_LESSEQUAL);
  dev_->SetVertexShader(kLFormat);
  // Identity matrices: positions are clip space, Direct3D style (y up, z 0..1).
  auto quad = [&](float l, float t, float r, float b, float z, uint32_t c) {
    const LVertex v[4] = {{l, t, z, c}, {r, t, z, c}, {r, b, z, c}, {l, b, z, c}};
    return dev_->DrawPrimitiveUP(gfx::PT_TRIANGLEFAN, 2, v, sizeof(LVertex));
  };
  ASSERT_EQ(quad(-1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0xFFFF0000), OK);   // top-left quarter
  // The blue quad covers x 200..599 and y 150..449. At z 0.75 it fails against red's 0.5 where
  // they overlap, so (250,200) stays red.
  ASSERT_EQ(quad(-0.5f, 0.5f, 0.5f, -0.5f, 0.75f, 0xFF0000FF), OK);  // behind the red one
  // The green quad covers x 300..499 and y 225..374, and z 0.25 passes over both, so (400,300) is
  // green.
  ASSERT_EQ(quad(-0.25f, 0.25f, 0.25f, -0.25f, 0.25f, 0xFF00FF00), OK);  // in front of both
  std::vector<uint32_t> p = BackPixels();
  EXPECT_EQ(Hex(At(p, 0, 0)), "FFFF0000");
  EXPECT_EQ(Hex(At(p, 399, 100)), "FFFF0000");  // right and bottom edges of the red quarter
  EXPECT_EQ(Hex(At(p, 10, 299)), "FFFF0000");
  EXPECT_EQ(Hex(At(p, 400, 100)), "FF000000");
  EXPECT_EQ(Hex(At(p, 10, 300)), "FF000000");
  EXPECT_EQ(Hex(At(p, 550, 400)), "FF0000FF");  // blue where red is not
  EXPECT_EQ(Hex(At(p, 250, 200)), "FFFF0000");  // blue hidden behind red
  EXPECT_EQ(Hex(At(p, 400, 300)), "FF00FF00");  // green in front of both
  EXPECT_EQ(Hex(At(p, 0, 599)), "FF000000");
  EXPECT_EQ(Hex(At(p, 799, 0)), "FF000000");

  // World * view * projection with row vectors: a translation in the last row.
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), OK);
  // Row-vector convention: the translation sits in elements 12 and 13 (x+1, y-1). That moves the
  // quarter from -1..0 to 0..1 in x and from 1..0 to 0..-1 in y, which is the bottom-right
  // quarter.
  float move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.0f, -1.0f, 0, 1};
  ASSERT_EQ(dev_->SetTransform(gfx::TS_WORLD, move), OK);
  float got[16];
  ASSERT_EQ(dev_->GetTransform(gfx::TS_WORLD, got), OK);
  EXPECT_EQ(std::memcmp(got, move, sizeof got), 0);
  ASSERT_EQ(quad(-1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0xFFFFFFFF), OK);  // moves to the bottom-right quarter
  p = BackPixels();
  EXPECT_EQ(Hex(At(p, 400, 300)), "FFFFFFFF");
  EXPECT_EQ(Hex(At(p, 799, 599)), "FFFFFFFF");
  EXPECT_EQ(Hex(At(p, 399, 300)), "FF000000");
  EXPECT_EQ(Hex(At(p, 0, 0)), "FF000000");

  // Null for both targets leaves the colour target as it is and detaches the depth surface.
  // Afterwards there is no depth surface to fetch, and a depth clear is refused.
  ASSERT_EQ(dev_->SetRenderTarget(nullptr, nullptr), OK);
  gfx::Surface* none = nullptr;
  EXPECT_EQ(dev_->GetDepthStencilSurface(&none), gfx::ERR_NOTFOUND);
  EXPECT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_ZBUFFER, 0, 1.0f, 0), gfx::ERR_INVALIDCALL);
  depth->Release();
}

TEST_F(GLDeviceTest, BufferDrawsAndIndexChecks) {
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF000000, 0.0f, 0), OK);
  gfx::VertexBuffer* vb = nullptr;
  ASSERT_EQ(dev_->CreateVertexBuffer(6 * sizeof(TLVertex), gfx::USAGE_WRITEONLY, kTLFormat, gfx::POOL_MANAGED, &vb),
            OK);
  void* data = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &data, 0), OK);
  auto* v = static_cast<TLVertex*>(data);
  // Vertices 0 and 1 are filler. The quad sits at 2..5 so that the base vertex index and the
  // stream start offset have something to skip.
  v[0] = v[1] = {0, 0, 0, 1, 0, 0, 0};  // two unused vertices before the quad
  v[2] = {-0.5f, -0.5f, 0, 1, 0xFF00FFFF, 0, 0};
  v[3] = {7.5f, -0.5f, 0, 1, 0xFF00FFFF, 0, 0};
  v[4] = {7.5f, 7.5f, 0, 1, 0xFF00FFFF, 0, 0};
  v[5] = {-0.5f, 7.5f, 0, 1, 0xFF00FFFF, 0, 0};
  ASSERT_EQ(vb->Unlock(), OK);
  // Offset 6*sizeof(TLVertex) is the end of the buffer, so even 4 bytes from there are out of
  // range.
  EXPECT_EQ(vb->Lock(6 * sizeof(TLVertex), 4, &data, 0), gfx::ERR_INVALIDCALL);
  gfx::IndexBuffer* ib = nullptr;
  ASSERT_EQ(dev_->CreateIndexBuffer(8 * 2, 0, gfx::FMT_INDEX16, gfx::POOL_MANAGED, &ib), OK);
  ASSERT_EQ(ib->Lock(0, 0, &data, 0), OK);
  const uint16_t idx[8] = {0, 1, 2, 0, 2, 3, 0, 9};
  std::memcpy(data, idx, sizeof idx);
  ASSERT_EQ(ib->Unlock(), OK);

  ASSERT_EQ(dev_->SetStreamSource(0, vb, sizeof(TLVertex)), OK);
  // Base vertex index 2 adds 2 to every index read, so indices 0..3 address v[2..5].
  ASSERT_EQ(dev_->SetIndices(ib, 2), OK);
  // Six indices from 0 form two triangles, (0,1,2) and (0,2,3). The quad spans -0.5..7.5, so it
  // covers pixels 0..7 and column 8 stays black.
  ASSERT_EQ(dev_->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, 4, 0, 2), OK);
  EXPECT_EQ(Hex(At(BackPixels(), 7, 7)), "FF00FFFF");
  EXPECT_EQ(Hex(At(BackPixels(), 8, 7)), "FF000000");
  // Index 9 lies beyond the buffer: refused, not read.
  EXPECT_EQ(dev_->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, 4, 5, 1), gfx::ERR_INVALIDCALL);
  // Start index 6 for one triangle needs indices 6, 7 and 8, but the buffer holds only 8 indices,
  // 0..7.
  EXPECT_EQ(dev_->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, 0, 4, 6, 1), gfx::ERR_INVALIDCALL);
  // Stream draw from vertex 2, and a user-pointer indexed draw.
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF000000, 0.0f, 0), OK);
  // A fan of two triangles from vertex 2 uses v[2..5]. Starting at 4, the same draw would need
  // v[4..7], and only 6 vertices exist.
  ASSERT_EQ(dev_->DrawPrimitive(gfx::PT_TRIANGLEFAN, 2, 2), OK);
  EXPECT_EQ(Hex(At(BackPixels(), 0, 0)), "FF00FFFF");
  EXPECT_EQ(dev_->DrawPrimitive(gfx::PT_TRIANGLEFAN, 4, 2), gfx::ERR_INVALIDCALL);
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF000000, 0.0f, 0), OK);
  const TLVertex quad[6] = {{}, {}, {19.5f, -0.5f, 0, 1, 0xFFFFFF00, 0, 0}, {29.5f, -0.5f, 0, 1, 0xFFFFFF00, 0, 0},
                            {29.5f, 9.5f, 0, 1, 0xFFFFFF00, 0, 0},  {19.5f, 9.5f, 0, 1, 0xFFFFFF00, 0, 0}};
  const uint16_t uidx[6] = {2, 3, 4, 2, 4, 5};
  // In the user-pointer draw, the indices address the quad array directly with no base offset.
  // Minimum index 2 and 4 vertices cover entries 2..5, which are the yellow corners.
  ASSERT_EQ(dev_->DrawIndexedPrimitiveUP(gfx::PT_TRIANGLELIST, 2, 4, 2, uidx, gfx::FMT_INDEX16, quad,
                                         sizeof(TLVertex)),
            OK);
  EXPECT_EQ(Hex(At(BackPixels(), 25, 5)), "FFFFFF00");

  dev_->SetStreamSource(0, nullptr, 0);
  dev_->SetIndices(nullptr, 0);
  ib->Release();
  vb->Release();
}

TEST_F(GLDeviceTest, ForcedLossThenReset) {
  // Counters are zeroed first so the Present and Reset totals below count only this test's calls.
  gfx::ResetCallCounts();
  EXPECT_EQ(dev_->TestCooperativeLevel(), OK);
  gfx::ForceDeviceLoss();
  EXPECT_EQ(dev_->Present(), gfx::ERR_DEVICELOST);
  EXPECT_EQ(dev_->TestCooperativeLevel(), gfx::ERR_DEVICENOTRESET);
  EXPECT_EQ(dev_->Present(), gfx::ERR_DEVICELOST);  // stays lost until a reset

  gfx::PresentParams pp;
  pp.backBufferWidth = 640;
  pp.backBufferHeight = 480;
  pp.backBufferFormat = gfx::FMT_X8R8G8B8;
  // The next Reset is made to fail once, and the device must then still report ERR_DEVICENOTRESET
  // until a Reset succeeds.
  gfx::SetResetFailures(1);
  EXPECT_NE(dev_->Reset(pp), OK);
  EXPECT_EQ(dev_->TestCooperativeLevel(), gfx::ERR_DEVICENOTRESET);
  ASSERT_EQ(dev_->Reset(pp), OK);
  EXPECT_EQ(dev_->TestCooperativeLevel(), OK);
  EXPECT_EQ(dev_->Present(), OK);
  // Three Presents: the two that returned ERR_DEVICELOST and the one after the reset. Failed calls
  // are counted too, and so is the failed Reset.
  EXPECT_EQ(gfx::GetCallCount(gfx::Call::Present), 3u);
  EXPECT_EQ(gfx::GetCallCount(gfx::Call::Reset), 2u);

  // The new back buffer has the new size and the device draws again.
  gfx::Surface* bb = nullptr;
  ASSERT_EQ(dev_->GetBackBuffer(&bb), OK);
  EXPECT_EQ(bb->GetDesc().width, 640u);
  bb->Release();
  uint32_t cull = 0;
  ASSERT_EQ(dev_->GetRenderState(gfx::RS_CULLMODE, &cull), OK);
  // After Reset the cull mode reads CULL_CCW, not the CULL_NONE that SetUp chose. The test
  // therefore sets cull mode and vertex format again before drawing.
  EXPECT_EQ(cull, static_cast<uint32_t>(gfx::CULL_CCW));  // states are back to their defaults
  dev_->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
  dev_->SetVertexShader(kTLFormat);
  ASSERT_EQ(dev_->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF000000, 0.0f, 0), OK);
  ASSERT_EQ(Quad(-0.5f, -0.5f, 9.5f, 9.5f, 0xFF00FF00), OK);
  const std::vector<uint32_t> p = BackPixels();
  // The back buffer read now has 640x480 entries, so At must be given width 640.
  ASSERT_EQ(p.size(), 640u * 480u);
  EXPECT_EQ(Hex(At(p, 9, 9, 640)), "FF00FF00");
}

TEST_F(GLDeviceTest, RefusesWhatItCannotDo) {
  EXPECT_EQ(dev_->SetVertexShader(gfx::kShaderHandleBase + 1), gfx::ERR_INVALIDCALL);
  const float c[8] = {};
  // Two constants starting at 94 fill registers 94 and 95. Starting at 95 would reach register 96
  // and is refused, so 96 registers are accepted.
  EXPECT_EQ(dev_->SetVertexShaderConstant(94, c, 2), OK);
  EXPECT_EQ(dev_->SetVertexShaderConstant(95, c, 2), gfx::ERR_INVALIDCALL);
  gfx::Texture* t = nullptr;
  EXPECT_EQ(dev_->CreateTexture(16, 16, 1, 0, gfx::FMT_DXT1, gfx::POOL_MANAGED, &t), gfx::ERR_INVALIDCALL);
  EXPECT_EQ(t, nullptr);
  // Zero levels asks for the full chain: 16x8, 8x4, 4x2, 2x1, 1x1 is five levels, the last one
  // 1x1. Index 5 is past the end.
  ASSERT_EQ(dev_->CreateTexture(16, 8, 0, 0, gfx::FMT_A4R4G4B4, gfx::POOL_MANAGED, &t), OK);
  EXPECT_EQ(t->GetLevelCount(), 5u);
  gfx::SurfaceDesc d{};
  ASSERT_EQ(t->GetLevelDesc(4, &d), OK);
  EXPECT_EQ(d.width, 1u);
  EXPECT_EQ(d.height, 1u);
  EXPECT_NE(t->GetLevelDesc(5, &d), OK);
  t->Release();
  const gfx::Viewport big{0, 0, 801, 600, 0.0f, 1.0f};
  // A width of 801 exceeds the 800-pixel back buffer, so the viewport is refused.
  EXPECT_EQ(dev_->SetViewport(big), gfx::ERR_INVALIDCALL);
  EXPECT_EQ(dev_->GetAvailableTextureMem(), 256u * 1024u * 1024u);
  // The override replaces the reported amount, and the test writes 0 back after the check.
  gfx::SetAvailableTextureMemOverride(12345678);
  EXPECT_EQ(dev_->GetAvailableTextureMem(), 12345678u);
  gfx::SetAvailableTextureMemOverride(0);
  EXPECT_EQ(dev_->BeginScene(), OK);
  // Scenes do not nest: a second BeginScene without EndScene is refused, and so is an EndScene
  // with no open scene.
  EXPECT_EQ(dev_->BeginScene(), gfx::ERR_INVALIDCALL);
  EXPECT_EQ(dev_->EndScene(), OK);
  EXPECT_EQ(dev_->EndScene(), gfx::ERR_INVALIDCALL);
}

}  // namespace
