// 2000 textured pre-transformed quads per frame through the GL device into
// the back buffer, then Present, on SDL's "offscreen" (EGL) video driver.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gfx/device.h"

namespace gfx = platform::gfx;

namespace {

// Each iteration draws 2000 textured, pre-transformed quads into an 800x600 back buffer through
// the engine's GL device under SDL's offscreen driver, then presents the frame. Setup creates the
// window, system, device and a 64x64 checker texture, and sets the sprite render state once. Its
// destructor releases these in reverse order. Any failed step leaves error set, and the benchmark
// then skips. The vertex array is built before timing, so the loop times only BeginScene, Clear,
// one DrawPrimitiveUP per quad, EndScene and Present.
struct TLVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
// These flags must match TLVertex field for field: x, y, z and rhw as screen position, one 32-bit
// diffuse colour and one u,v pair. Changing one side needs the other changed too.
constexpr uint32_t kFormat = gfx::FVF_XYZRHW | gfx::FVF_DIFFUSE | gfx::FVF_TEX1;
constexpr int kQuads = 2000;

struct Setup {
  SDL_Window* window = nullptr;
  gfx::System* system = nullptr;
  gfx::Device* device = nullptr;
  gfx::Texture* texture = nullptr;
  const char* error = nullptr;

  Setup() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = "SDL video (offscreen) did not start";
      return;
    }
    window = SDL_CreateWindow("gl_quads_bench", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // The system is only created when the window exists, so a missing window is also reported as
    // no GL context.
    system = window ? gfx::CreateSystem(gfx::Backend::GL) : nullptr;
    if (!system) {
      error = "no OpenGL context under SDL's offscreen driver";
      return;
    }
    gfx::PresentParams pp;
    pp.backBufferWidth = 800;
    pp.backBufferHeight = 600;
    pp.backBufferFormat = gfx::FMT_X8R8G8B8;
    if (system->CreateDevice(gfx::DeviceLevel::HardwareTnL, window, pp, &device) != gfx::OK) {
      error = "the GL device could not be created";
      return;
    }
    if (device->CreateTexture(64, 64, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &texture) != gfx::OK) {
      error = "texture creation failed";
      return;
    }
    gfx::LockedRect lr{};
    texture->LockRect(0, &lr, nullptr, 0);
    for (int y = 0; y < 64; ++y) {
      // Rows are stepped by lr.pitch rather than 64*4 bytes, since the locked rows may be wider
      // than the pixels.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch);
      // Bit 3 of x^y flips every 8 pixels, which gives 8x8 squares of the two colours. For
      // example, x=8,y=0 gives 8 and the first colour, while x=8,y=8 gives 0 and the second.
      for (int x = 0; x < 64; ++x) row[x] = ((x ^ y) & 8) ? 0xFFE0C040u : 0x80204080u;
    }
    texture->UnlockRect(0);
    // The engine's sprite state: alpha blending, linear filtering, modulate.
    device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    device->SetRenderState(gfx::RS_LIGHTING, 0);
    device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
    device->SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
    device->SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
    device->SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
    device->SetTexture(0, texture);
    device->SetVertexShader(kFormat);
  }
  ~Setup() {
    // The texture is unbound before it is released, so the device keeps no binding to it.
    if (device) device->SetTexture(0, nullptr);
    if (texture) texture->Release();
    if (device) device->Release();
    if (system) system->Release();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

void BM_GLTexturedQuads(benchmark::State& state) {
  Setup s;
  if (s.error) {
    state.SkipWithError(s.error);
    return;
  }
  // Quads of 32x32 pixels spread over the screen, the same every frame.
  std::vector<TLVertex> quads(kQuads * 4);
  for (int i = 0; i < kQuads; ++i) {
    // x stays within 0..767 and y within 0..567, so a 32-pixel quad ends by 799/599, inside the
    // buffer. The -0.5 puts pre-transformed corners on pixel edges.
    const float x = static_cast<float>((i * 37) % 768) - 0.5f, y = static_cast<float>((i * 53) % 568) - 0.5f;
    // The top byte is fixed at 0xC0, and the low 24 bits vary with i, so neighbouring quads differ
    // in colour.
    const uint32_t c = 0xC0000000u | (static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFFu);
    TLVertex* v = &quads[size_t(i) * 4];
    // The corners go top-left, top-right, bottom-right, bottom-left, which is the order a triangle
    // fan needs. With culling off, the winding does not matter.
    v[0] = {x, y, 0.0f, 1.0f, c, 0.0f, 0.0f};
    v[1] = {x + 32.0f, y, 0.0f, 1.0f, c, 1.0f, 0.0f};
    v[2] = {x + 32.0f, y + 32.0f, 0.0f, 1.0f, c, 1.0f, 1.0f};
    v[3] = {x, y + 32.0f, 0.0f, 1.0f, c, 0.0f, 1.0f};
  }
  for (auto _ : state) {
    s.device->BeginScene();
    s.device->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF102030u, 0.0f, 0);
    for (int i = 0; i < kQuads; ++i)
      s.device->DrawPrimitiveUP(gfx::PT_TRIANGLEFAN, 2, &quads[size_t(i) * 4], sizeof(TLVertex));
    s.device->EndScene();
    if (s.device->Present() != gfx::OK) {
      state.SkipWithError("Present failed");
      break;
    }
  }
  // Items processed counts quads, so the reported rate is quads per second.
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_GLTexturedQuads)->Unit(benchmark::kMillisecond);

}  // namespace
