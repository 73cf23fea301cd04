/*
 * Runs one fade at a time from the shared FadeState. FadeSet picks the step and, for the tile
 * kinds, lays out the grid. FadeUpdate advances the progress or the tiles once a call, and clears
 * running one call after done is set. FadeDraw paints either a full-screen rectangle whose alpha
 * follows progress or the grid of squares cut from the "fade" picture. Without the picture from
 * FadeInit, tile fades still run and end but draw nothing.
 */
#include "game/shell/fade.h"

#include <cmath>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/shell/registry.h"

FadeStateData FadeState;

namespace {

kiva::Texture* g_fadeTexture = nullptr;

// Chosen by (kind - 1) % 4: kind 1 takes 0.05 (20 updates to full), kind 4 takes 0.0025 (400
// updates).
constexpr float kSpeedSteps[4] = {0.05f, 0.01f, 0.005f, 0.0025f};

bool IsKnownKind(uint32_t k) { return k >= 1 && k <= 20; }

void SetTiles(float alpha) {
  for (int i = 0; i < kFadeColumns; ++i) {
    for (int j = 0; j < kFadeRows; ++j) {
      FadeTile& t = FadeState.tiles[i][j];
      t.alpha = alpha;
      t.unused1 = 1.0f;
      t.unused0 = 0.0f;
      // A delay of i + j makes a diagonal wave. Tile (0,0) starts moving on the second update, and
      // tile (19,14), with delay 33, starts on the 35th.
      t.delay = i + j;
    }
  }
}

// One update of the tiles toward target (1 closing, 0 opening). True when
// every tile was already finished at the start of its turn.
bool StepTiles(bool closing) {
  bool all = true;
  for (int i = 0; i < kFadeColumns; ++i) {
    for (int j = 0; j < kFadeRows; ++j) {
      FadeTile& t = FadeState.tiles[i][j];
      if (t.delay >= 0) {
        --t.delay;
        all = false;
      } else if (closing) {
        if (t.alpha < 1.0f) {
          all = false;
          t.alpha += FadeState.step;
          if (t.alpha > 1.0f) t.alpha = 1.0f;
        }
      } else if (t.alpha > 0.0f) {
        all = false;
        t.alpha -= FadeState.step;
        if (t.alpha < 0.0f) t.alpha = 0.0f;
      }
    }
  }
  // True only after a whole pass changed nothing, so done lands one update after the last tile
  // reached its target.
  return all;
}

}  // namespace

void FadeInit() {
  kiva::LogPrintf("-------------------------->> Fade Init start <<--------------------------\n");
  FadeState.running = 0;
  g_fadeTexture = kiva::CreateTextureFromPack("mdl\\systemMdl.dat", "fade", 1, nullptr);
  kiva::LogPrintf("-------------------------->> Fade Init orver <<--------------------------\n");
}

void FadeExit() {
  kiva::LogPrintf("-------------------------->> Fade Exit start <<--------------------------\n");
  if (g_fadeTexture != nullptr) {
    g_fadeTexture->Release();
    g_fadeTexture = nullptr;
  }
  kiva::LogPrintf("-------------------------->> Fade Exit orver <<--------------------------\n");
}

void FadeSet(uint32_t kind) {
  FadeState.kind = kind;
  FadeState.running = 1;
  FadeState.progress = 0.0f;
  FadeState.done = 0;
  if (kind >= 1 && kind <= 16) {
    FadeState.step = kSpeedSteps[(kind - 1) % 4];
  } else if (kind == 17 || kind == 18) {
    SetTiles(0.0f);
    FadeState.step = kind == 17 ? 0.02f : 0.01f;
  } else if (kind == 19 || kind == 20) {
    SetTiles(1.0f);
    FadeState.step = kind == 19 ? 0.025f : 0.01f;
  } else {
    // Not a fade: nothing to wait for. (Such a kind used to leave the
    // running flag up for good, so a scene waiting on it never left.)
    FadeState.running = 0;
  }
  kiva::LogPrintf("●フェードをセットしました。\n");
}

void FadeUpdate() {
  if (FadeState.running == 0) return;
  // Clearing running one call after done lets the last frame draw the fade fully finished before
  // FadeRunning drops.
  if (FadeState.done == 1) {
    FadeState.running = 0;
    return;
  }
  const uint32_t k = FadeState.kind;
  if (k >= 1 && k <= 16) {
    FadeState.progress += FadeState.step;
    if (FadeState.progress >= 1.0f) {
      FadeState.progress = 1.0f;
      FadeState.done = 1;
    }
  } else if (k == 17 || k == 18) {
    if (StepTiles(true)) FadeState.done = 1;
  } else if (k == 19 || k == 20) {
    if (StepTiles(false)) FadeState.done = 1;
  }
}

void FadeDraw() {
  // Unknown kinds draw nothing, even while running.
  if (FadeState.running == 0 || !IsKnownKind(FadeState.kind)) return;
  const int W = ScreenSettings.windowWidth;
  const int H = ScreenSettings.windowHeight;
  const uint32_t k = FadeState.kind;
  kiva::Begin2DBlend(kiva::BlendNormal);
  if (k <= 16) {
    // Kinds 5..8 and 13..16 turn the alpha around and go from covered to clear; 9..16 are white.
    // For kind 13 at progress 0.25, a is 64, it turns into 191, and the colour is 0xBFFFFFFF.
    uint32_t a = static_cast<uint32_t>(std::lround(FadeState.progress * 255.0f));
    const bool giveWay = (k >= 5 && k <= 8) || (k >= 13 && k <= 16);
    if (giveWay) a = 255 - a;
    const bool white = k >= 9;
    const uint32_t color = a * 0x1000000u + (white ? 0xFFFFFFu : 0u);
    kiva::DrawRect(platform::gfx::Rect{512 - W, 512 - H, 512 + W, 512 + H}, color);
  } else if (g_fadeTexture != nullptr) {
    for (int i = 0; i < kFadeColumns; ++i) {
      for (int j = 0; j < kFadeRows; ++j) {
        const float alpha = FadeState.tiles[i][j].alpha;
        const uint32_t a = static_cast<uint32_t>(std::lround(alpha * 255.0f));
        // The half-size is alpha × 20, so a full tile is 40 pixels wide, the same as the spacing
        // below. The turn is 1 − alpha radians, so a tile lies flat once it is fully covered.
        const int s = static_cast<int>(std::lround(alpha * 20.0f));
        const int x = 532 - W / 2 + 40 * i;
        const int y = 532 - H / 2 + 40 * j;
        g_fadeTexture->DrawRotate(kiva::RectI{x - s, y - s, x + s, y + s}, 0.0f, kiva::RectI{0, 0, 32, 32},
                                  kiva::RadToAngle(1.0f - alpha), a * 0x1000000u, kiva::BlendNormal);
      }
    }
  }
  kiva::End2DBlend();
}
