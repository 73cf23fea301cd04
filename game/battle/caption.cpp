/*
 * Runs the two timed battle captions and draws the glowing edge ring of the arena. For each
 * caption, Start resets its global state and Update advances a frame counter and the fade levels
 * once per frame. Draw only reads that state and builds the picture from shared layers: ring,
 * bars, noise band, lines, then the caption's own banner, letters and music name.
 * GameRollCaptionGlitches fills the random offsets that Draw shows, and only for parts that are
 * fully shown. The finish caption's last update starts the closing fade and the music request.
 */
#include "game/battle/caption.h"

#include "engine/app/math.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "game/battle/player.h"
#include "game/shell/fade.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/music.h"

namespace gfx = platform::gfx;

// Both caption states are globals, so the inline accessors in the header can read them without a
// call into this file.
RoundTextState RoundText;
FinishTextState FinishText;

namespace {

// Fade id passed to FadeSet on the update that ends the finish caption.
constexpr int kFadeTiledOut = 18;
// Delays fall by one per frame and a finish caption ends a little after counter 300. A row given
// this delay therefore never reaches a negative delay and stays at level 0, so DrawLetter skips
// it.
constexpr int kRowDelayHidden = 9999;

// No masking: each component must already be in 0..255 or it spills into the next byte.
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }
// Truncates toward zero, then keeps the low 8 bits. For example, 191.9 gives 191 and 256.0 gives
// 0, so callers keep their products at or below 255.
inline uint32_t Trunc255(float v) { return static_cast<uint32_t>(static_cast<int>(v)) & 0xffu; }

void LetterStep(float& level, int32_t& delay, int32_t counter) {
  delay -= 1;
  if (counter > 200) {
    level -= 0.1f;
    if (level < 0.0f) level = 0.0f;
  } else if (delay < 0) {
    level += 0.1f;
    if (level > 1.0f) level = 1.0f;
  }
}

// Takes two random numbers per sliver, dx then dy. The call order decides which numbers of the
// sequence land in which offset.
void RollSlivers(GlitchOffset* slivers) {
  for (int s = 0; s < kLetterGlitchSlivers; ++s) {
    slivers[s].dx = kiva::RandInt(-30, 30);
    slivers[s].dy = kiva::RandInt(-16, 16);
  }
}

// Letter cells are 64 x 64, eight per texture row, starting at y 320. Right and bottom edges are
// inclusive. For example, cell 9 gives {64, 384, 127, 447}.
kiva::RectI CellRect(int cell) {
  const int x = (cell % 8) * 64;
  const int y = (cell / 8) * 64 + 320;
  return kiva::RectI{x, y, x + 63, y + 63};
}

// 1. The ring closing in, holding, then flying out.
void DrawCaptionRing(int32_t n, float level) {
  // Up to frame 99 the ring closes in: at n 0, k is 100, so the radius is 1280 and the width 205;
  // at n 99 they are 280.1 and 7. From 100 to 200 it holds at 280 and 5. After 200 it flies out: n
  // 210 gives a radius of 480.
  float radius = 280.0f;
  float width = 5.0f;
  if (n <= 99) {
    const float k = static_cast<float>(100 - n);
    radius = k * k * 0.1f + 280.0f;
    width = k * 2.0f + 5.0f;
  } else if (n > 200) {
    const float k = static_cast<float>(n - 200);
    radius = k * k * 2.0f + 280.0f;
  }
  const uint32_t colour = Argb(Trunc255(level * 128.0f), 225, 225, 255);
  kiva::Begin2DBlend(kiva::BlendAdd);
  if (GameRingBatch == nullptr) return;
  GameRingBatch->Clear();
  // One full turn every 360 frames.
  const float spin = GameFramePhase(360);
  // 120 bands of 3 degrees each. Both edges share one colour, so the ring is flat.
  for (int j = 0; j < 120; ++j) {
    const float a0 = static_cast<float>(j) / 120.0f * kTwoPi + spin;
    const float a1 = static_cast<float>(j + 1) / 120.0f * kTwoPi + spin;
    GameRingAddBand(GameRingBatch, 0.0f, 0.0f, a0, a1, radius + width, colour, radius, colour);
  }
  GameRingBatch->Render();
}

// 2. The two dark bars.
void DrawCaptionBars(float level) {
  kiva::Begin2DBlend(kiva::BlendNormal);
  const uint32_t colour = Argb(Trunc255(level * 192.0f), 0, 0, 0);
  kiva::DrawRect(gfx::Rect{112, 212, 912, 292}, colour);
  kiva::DrawRect(gfx::Rect{112, 732, 912, 812}, colour);
  kiva::End2DBlend();
}

// 3. The noise band, 100 high at the start and 50 at full level.
float DrawCaptionNoise(float level, uint32_t colour) {
  // h is the distance from the screen centre to each edge of the band. It goes from 100 at level 0
  // to 50 at level 1 and is returned, so DrawCaptionLines puts its lines on the band's edges.
  const float h = (1.0f - level) * 50.0f + 50.0f;
  // Cycles through the four noise quads, one per frame.
  kiva::Primitive3D* quad = GameNoiseQuads[GameFrame % 4];
  if (quad == nullptr) return h;
  for (int i = 0; i < 4; ++i) {
    const float x = -512.0f + 256.0f * static_cast<float>(i);
    // The texture rows 128 - h to 128 + h follow the band's height, so the noise is cropped, not
    // squeezed.
    const kiva::Vertex3D v[4] = {
        {x, h, 0.0f, colour, 0.0f, 128.0f - h},
        {x + 256.0f, h, 0.0f, colour, 256.0f, 128.0f - h},
        {x + 256.0f, -h, 0.0f, colour, 256.0f, 128.0f + h},
        {x, -h, 0.0f, colour, 0.0f, 128.0f + h},
    };
    quad->Clear();
    quad->AddQuad(v);
    quad->Render();
  }
  return h;
}

// 4. The two white lines along the band.
void DrawCaptionLines(float h, uint32_t alpha) {
  kiva::Begin2DBlend(kiva::BlendNormal);
  const uint32_t colour = Argb(alpha, 255, 255, 255);
  kiva::DrawLine(112.0f, 512.0f - h, 912.0f, 512.0f - h, colour);
  kiva::DrawLine(112.0f, 512.0f + h, 912.0f, 512.0f + h, colour);
  kiva::End2DBlend();
}

// 6. One letter sliding in, with its slivers once it is fully shown.
void DrawLetter(int cell, int i, int x, float a, const GlitchOffset* slivers) {
  // A level of exactly 0 means the letter is hidden.
  if (a == 0.0f || GameTexSystem == nullptr) return;
  // The letter slides 32 pixels toward the centre line: odd letters come from above, even letters
  // from below. For a 0.5 the shift is 16.
  const int shift = static_cast<int>((1.0f - a) * 32.0f);
  const int y = (i % 2 != 0) ? 512 - shift : 512 + shift;
  // The letter widens from 0 to 64 while its height shrinks from 192 to 64. For a 0.5 the half
  // sizes are 16 and 64.
  const int halfW = static_cast<int>(a * 32.0f);
  const int halfH = static_cast<int>((1.0f - a) * 64.0f + 32.0f);
  const kiva::RectI src = CellRect(cell);
  GameTexSystem->Draw(kiva::RectI{x - halfW, y - halfH, x + halfW, y + halfH}, 0.0f, src, 0xffffffffu,
                      kiva::BlendNormal);
  // Slivers need exactly 1.0, which LetterStep's clamp reaches, and GameRollCaptionGlitches tests
  // the same value.
  if (a != 1.0f) return;
  for (int s = 0; s < kLetterGlitchSlivers; ++s) {
    const int dx = slivers[s].dx;
    const int dy = slivers[s].dy;
    // Each sliver is the cell's one-pixel column at its centre plus dx, drawn 64 high at the
    // letter's position moved by (dx, dy). Odd slivers are half-alpha white and even ones
    // half-alpha black.
    const int column = src.left + 32 + dx;
    const uint32_t colour = (s % 2 != 0) ? 0x7fffffffu : 0x7f000000u;
    GameTexSystem->Draw(kiva::RectI{x + dx, y + dy - 32, x + dx + 1, y + dy + 32}, 0.0f,
                        kiva::RectI{column, src.top, column + 1, src.bottom}, colour, kiva::BlendNormal);
  }
}

}  // namespace

// For example, n 360 and GameFrame 450 give 90 / 360 of a turn, pi / 2. n must not be 0.
float GameFramePhase(int n) {
  return kTwoPi * static_cast<float>(GameFrame % n) / static_cast<float>(n);
}

// The band's two triangles share the diagonal from p00 to p11. Colours c0 and c1 sit on the r0 and
// r1 edges, so the band shades from one radius to the other.
void GameRingAddBand(kiva::Primitive3D* batch, float cx, float cy, float a0, float a1, float r0, uint32_t c0,
                     float r1, uint32_t c1) {
  if (batch == nullptr) return;
  const float s0 = GameSin(a0), k0 = GameCos(a0);
  const float s1 = GameSin(a1), k1 = GameCos(a1);
  const kiva::Vertex3D p00{cx + k0 * r0, cy + s0 * r0, 0.0f, c0, 0.0f, 0.0f};
  const kiva::Vertex3D p01{cx + k1 * r0, cy + s1 * r0, 0.0f, c0, 0.0f, 0.0f};
  const kiva::Vertex3D p10{cx + k0 * r1, cy + s0 * r1, 0.0f, c1, 0.0f, 0.0f};
  const kiva::Vertex3D p11{cx + k1 * r1, cy + s1 * r1, 0.0f, c1, 0.0f, 0.0f};
  kiva::Vertex3D t0[3] = {p00, p01, p11};
  kiva::Vertex3D t1[3] = {p11, p10, p00};
  batch->AddVertices(t0, 3);
  batch->AddVertices(t1, 3);
}

// ---------------------------------------------------------------- opening

void GameStartRoundText() {
  // Assigning a default state clears every level, delay and glitch offset before the fields below
  // are set.
  RoundText = RoundTextState{};
  RoundText.running = 1;
  RoundText.noise = 1.0f;
  // The delays are 150, 152, ..., 166, so the letters appear left to right two frames apart.
  for (int i = 0; i < kRoundLetterCount; ++i) RoundText.letterDelay[i] = 150 + 2 * i;
}

// The level rises 0.02 per frame and is full by frame 50. From counter 200 it falls 0.1 per frame,
// and the update that takes it to 0 or below clears running and returns without advancing the
// counter.
void GameUpdateRoundText() {
  RoundTextState& s = RoundText;
  if (!s.running) return;
  if (s.counter >= 200) {
    s.level -= 0.1f;
    if (s.level <= 0.0f) {
      s.running = 0;
      return;
    }
  } else {
    s.level += 0.02f;
    if (s.level > 1.0f) s.level = 1.0f;
  }
  // The banner grows 0.05 per frame from frame 51, so it is full 20 frames later. From 150 it
  // shrinks 0.1 per frame, clamped at 0.
  if (s.counter > 50 && s.counter < 150) {
    s.banner += 0.05f;
    if (s.banner > 1.0f) s.banner = 1.0f;
  } else if (s.counter >= 150) {
    s.banner -= 0.1f;
    if (s.banner < 0.0f) s.banner = 0.0f;
  }
  for (int i = 0; i < kRoundLetterCount; ++i) LetterStep(s.letterLevel[i], s.letterDelay[i], s.counter);
  // The noise strength loses 0.0025 per frame until it reaches 0.5, about 200 frames.
  if (s.noise > 0.5f) s.noise -= 0.0025f;
  s.counter += 1;
}

// The layers are drawn back to front; the numbered comments follow the same order.
void GameDrawRoundText() {
  const RoundTextState& s = RoundText;
  if (!s.running) return;
  const float L = s.level;
  DrawCaptionRing(s.counter, L);
  DrawCaptionBars(L);
  // The noise alpha scales with both the level and the decaying noise strength.
  const float h = DrawCaptionNoise(L, Argb(Trunc255(L * 255.0f * s.noise), 64, 64, 64));
  DrawCaptionLines(h, Trunc255(L * 255.0f));

  // 5. The banner, with its glitch lines while fully shown.
  const int b = static_cast<int>(s.banner * 255.0f);
  if (GameTexSystem != nullptr) {
    // As the banner grows, its half-width narrows from 512 to 256 and its half-height opens from 0
    // to 32. It samples texture rows 256..319.
    const int halfW = static_cast<int>((1.0f - s.banner) * 256.0f) + 256;
    const int halfH = static_cast<int>(s.banner * 32.0f);
    GameTexSystem->Draw(kiva::RectI{512 - halfW, 512 - halfH, 512 + halfW, 512 + halfH}, 0.0f,
                        kiva::RectI{0, 256, 511, 319}, Argb(static_cast<uint32_t>(b) & 0xffu, 255, 255, 255),
                        kiva::BlendNormal);
    // This is the same truncated test GameRollCaptionGlitches uses, so the lines drawn are the
    // ones whose offsets were just rolled. Each line copies banner row 288 + dy to screen row 512
    // + dy, moved sideways by dx.
    if (b == 255) {
      for (int j = 0; j < kBannerGlitchLines; ++j) {
        const int dy = s.bannerGlitch[j].dy;
        const int dx = s.bannerGlitch[j].dx;
        const uint32_t colour = (j % 2 != 0) ? 0x7fffffffu : 0x7f000000u;
        GameTexSystem->Draw(kiva::RectI{512 + dx - 256, 512 + dy, 512 + dx + 256, 513 + dy}, 0.0f,
                            kiva::RectI{0, 288 + dy, 511, 289 + dy}, colour, kiva::BlendNormal);
      }
    }
  }

  // 6. The nine letters.
  for (int i = 0; i < kRoundLetterCount; ++i)
    DrawLetter(i, i, 256 + 64 * i, s.letterLevel[i], s.letterGlitch[i]);

  // 7. The music name: one 256 x 32 cell per track from track 10 on, 16 per column.
  const int c = MatchSetup.bgm - 10;
  // Tracks below 10 have no name cell. For example, bgm 27 gives c 17, column 1, row 1, so the
  // source starts at (256, 32).
  if (c >= 0 && GameTexBgmName != nullptr) {
    const int sx = (c / 16) * 256;
    const int sy = (c % 16) * 32;
    GameTexBgmName->Draw(kiva::RectI{624, 696, 880, 728}, 0.0f, kiva::RectI{sx, sy, sx + 255, sy + 31},
                         Argb(Trunc255(L * 255.0f), 255, 255, 255), kiva::BlendNormal);
  }
}

// ---------------------------------------------------------------- finish

void GameResetFinishText() {
  // Only the fields that Update and Draw test are cleared; GameStartFinishText resets the letters.
  FinishText.running = 0;
  FinishText.counter = 0;
  FinishText.level = 0.0f;
}

void GameStartFinishText(int kind) {
  FinishTextState& s = FinishText;
  s.running = 1;
  s.counter = 0;
  s.level = 0.0f;
  for (int i = 0; i < kFinishLetterCount; ++i) {
    s.letterLevel[0][i] = 0.0f;
    s.letterLevel[1][i] = 0.0f;
    // Kind 0 shows row A with delays 50, 53, ..., 68. Kind 1 shows row B with 50, 52, ..., 62. Any
    // other kind leaves both rows hidden.
    s.letterDelay[0][i] = kind == 0 ? 50 + 3 * i : kRowDelayHidden;
    s.letterDelay[1][i] = kind == 1 ? 50 + 2 * i : kRowDelayHidden;
  }
}

void GameUpdateFinishText() {
  FinishTextState& s = FinishText;
  if (!s.running) return;
  // From frame 200 the level falls 0.05 per frame and stays clamped at 0 from about frame 220.
  if (s.counter >= 200) {
    s.level -= 0.05f;
    if (s.level < 0.0f) s.level = 0.0f;
    // The caption stays running, blank, until the first update past counter 300. Only then does it
    // hand over to the fade and music request, exactly once.
    if (s.level <= 0.0f && s.counter > 300) {
      s.running = 0;
      FadeSet(static_cast<uint32_t>(kFadeTiledOut));
      BgmRequest(0, true, true);
      return;
    }
  } else {
    s.level += 0.02f;
    if (s.level > 1.0f) s.level = 1.0f;
  }
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < kFinishLetterCount; ++i) LetterStep(s.letterLevel[row][i], s.letterDelay[row][i], s.counter);
  s.counter += 1;
}

void GameDrawFinishText() {
  const FinishTextState& s = FinishText;
  if (!s.running) return;
  const float L = s.level;
  DrawCaptionRing(s.counter, L);
  DrawCaptionBars(L);
  // The finish band is a dimmer grey than the opening one, and its lines top out at alpha 192.
  const float h = DrawCaptionNoise(L, Argb(Trunc255(L * 128.0f), 128, 128, 128));
  DrawCaptionLines(h, Trunc255(L * 192.0f));
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < kFinishLetterCount; ++i)
      DrawLetter(9 + 7 * row + i, i, 320 + 64 * i, s.letterLevel[row][i], s.letterGlitch[row][i]);
}

// ---------------------------------------------------------------- glitches

void GameRollCaptionGlitches() {
  // In the order the draws show them: the opening caption (banner lines,
  // then its letters), then the finish caption (row A, then row B).
  RoundTextState& r = RoundText;
  // Offsets are rolled only for parts at full level, tested the same way the draws test them.
  // Random numbers are therefore taken only while those parts are shown, and each frame reads the
  // numbers just drawn.
  if (r.running) {
    if (static_cast<int>(r.banner * 255.0f) == 255) {
      for (int j = 0; j < kBannerGlitchLines; ++j) {
        r.bannerGlitch[j].dy = kiva::RandInt(-30, 30);
        r.bannerGlitch[j].dx = kiva::RandInt(-64, 64);
      }
    }
    for (int i = 0; i < kRoundLetterCount; ++i)
      if (r.letterLevel[i] == 1.0f) RollSlivers(r.letterGlitch[i]);
  }
  FinishTextState& f = FinishText;
  if (f.running) {
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < kFinishLetterCount; ++i)
        if (f.letterLevel[row][i] == 1.0f) RollSlivers(f.letterGlitch[row][i]);
  }
}

// ---------------------------------------------------------------- arena

void GameDrawArena() {
  // The glow pulses with a period of 100 frames.
  if (GameRingBatch == nullptr) return;
  const float s = GameSin(GameFramePhase(100));
  // With s in -1..1, the inner width runs 15..25, the outer 60..100 and the alpha 96..160. At s =
  // 1 these are 15, 60 and 160.
  const float wi = 20.0f - 5.0f * s;
  const float wo = 80.0f - 20.0f * s;
  const uint32_t g = static_cast<uint32_t>(static_cast<int>(32.0f * s) + 128);
  const uint32_t glow = Argb(g, 255, 128, 64);
  const uint32_t clear = Argb(0, 255, 128, 64);
  GameRingBatch->Clear();
  for (int j = 0; j < 72; ++j) {
    const float a0 = static_cast<float>(j) / 72.0f * kTwoPi;
    const float a1 = static_cast<float>(j + 1) / 72.0f * kTwoPi;
    // Each of the 72 five-degree steps adds one band fading outward and one fading inward from
    // radius 540, so the ring is brightest on its centre line.
    GameRingAddBand(GameRingBatch, 0.0f, 0.0f, a0, a1, 540.0f, glow, 540.0f + wo, clear);
    GameRingAddBand(GameRingBatch, 0.0f, 0.0f, a0, a1, 540.0f, glow, 540.0f - wi, clear);
  }
  GameRingBatch->Render();
}
