// Sprite batches and glyph sheets: one GL frame (SDL's offscreen driver) of
// 2000 textured quads queued into 8 sprites and drawn with one call each;
// and building the sheets of a 6,000-character font from the installed font.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/sprite/font.h"
#include "engine/sprite/fontsprite.h"
#include "engine/sprite/sprite.h"
#include "platform/fontsys.h"
#include "platform/gfx/device.h"

namespace {

using namespace kiva;

// EngineMain takes only callbacks, so the benchmark state reaches FrameMain through this pointer,
// set just before EngineMain is called.
benchmark::State* g_state = nullptr;
// Set only once FrameMain's timed loop has finished. If the engine fails before calling FrameMain,
// it stays false and the benchmark is skipped with an error.
bool g_ran = false;

constexpr int kBatches = 8;
constexpr int kQuads = 2000;

int FrameMain(int, char**) {
  InitMathTables();
  InitializeTexture();
  InitializeSprite();
  Texture* tex = CreateBlankTexture(64, 64, 1, nullptr);
  tex->Fill(0xFFE0C040u);
  Sprite* batches[kBatches];
  for (Sprite*& s : batches) {
    // Quads are dealt round robin by i % kBatches, so each sprite gets exactly 2000 / 8 = 250
    // quads, matching this capacity.
    s = CreateSprite(kQuads / kBatches, 1, BlendNormal);
    s->SetTexture(tex, 0);
  }
  const RectI src{0, 0, 32, 32};
  for (auto _ : *g_state) {
    BeginScene();
    ClearTarget(0xFF000000u);
    Begin2DBlend(BlendNormal);
    for (int i = 0; i < kQuads; ++i) {
      Sprite* s = batches[i % kBatches];
      // The moduli keep each 32-pixel quad inside the 800x600 screen: x is at most 759, so the
      // right edge is 791; y is at most 559, so the bottom edge is 591.
      const int x = (i * 37) % 760;
      const int y = (i * 53) % 560;
      // For i below kBatches, i % kBatches equals i, so each batch is cleared exactly once a
      // frame, just before its first quad is queued.
      if (i < kBatches) s->Clear();
      s->DrawRotate(RectI{x, y, x + 32, y + 32}, static_cast<float>(i), &src, 0xC0FFFFFFu, i * 97, 16, 16, 1);
    }
    // Rendering happens only after all 2000 quads are queued, so each batch is drawn with one
    // call.
    for (Sprite* s : batches) s->Render();
    End2DBlend();
    EndScene();
    FlipScreen();
  }
  g_ran = true;
  for (Sprite* s : batches) s->Release();
  tex->Release();
  DestroySprite();
  DestroyTexture();
  return 0;
}

void GLInit() {
  SetApplicationName("sprite_bench");
  SetScreenSize(800, 600);
  SetWindowMode(1);
  SetFrameRate(0);
  SetGraphicsBackend(platform::gfx::Backend::GL);
  SetFullColorTexture();
}

void BM_SpriteFrame2000QuadsIn8Batches(benchmark::State& state) {
  // This must be set before EngineMain starts SDL's video.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  g_state = &state;
  g_ran = false;
  GameCallbacks game{GLInit, FrameMain};
  char name[] = "sprite_bench";
  char* argv[] = {name, nullptr};
  EngineMain(game, 1, argv);
  if (!g_ran) state.SkipWithError("no GL device under SDL's offscreen driver");
}
BENCHMARK(BM_SpriteFrame2000QuadsIn8Batches)->Unit(benchmark::kMillisecond);

void BM_BuildSheetsOf6000Characters(benchmark::State& state) {
  if (!platform::HasJapaneseFont()) {
    state.SkipWithError("no Japanese font installed");
    return;
  }
  SetHeadless(1);
  SetWindowMode(1);
  SetScreenSize(640, 480);
  SetGraphicsBackend(platform::gfx::Backend::Null);
  SetFullColorTexture();
  if (!InitializeDirectXGraphics()) {
    state.SkipWithError("no null device");
    return;
  }
  InitializeTexture();
  InitializeSprite();
  InitializeFont();
  InitializeFontSprite();
  int jisLength = 0;
  const char* jis = GetJisCharacters(&jisLength);
  // Two bytes a character: 6000 characters take 12000 bytes, capped at the length of the table.
  const int bytes = 6000 * 2 < jisLength ? 6000 * 2 : jisLength;
  for (auto _ : state) {
    FontBuffer* b = CreateFontBuffer(nullptr);
    b->Append(jis, bytes);
    b->Build();
    FontSprite* fs = CreateFontSpriteFromBuffer(b, 64, 1, "ＭＳ ゴシック", 16, 0, nullptr);
    benchmark::DoNotOptimize(fs->GetSheetCount());
    fs->Release();
    b->Release();
  }
  DestroyFontSprite();
  DestroyFont();
  DestroySprite();
  DestroyTexture();
  DestroyDirectXGraphics();
}
// The run count is fixed at three, not chosen by the library.
BENCHMARK(BM_BuildSheetsOf6000Characters)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
