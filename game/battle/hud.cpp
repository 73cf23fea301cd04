/*
 * Draws the battle HUD and the fighters' overlays: the round timer, one panel per side (portrait,
 * life bars, hyper stocks and arcs, heat), combo counters, shield bubbles and energy rings. The
 * Hud* value functions turn fighter numbers into bar lengths, icons and colours, and the draw code
 * lays those out on GameTexGauge and GameTexDamage. Any texture, batch or model that is null is
 * skipped, so a missing asset drops its part of the HUD without stopping the rest. PlayerDrawHud
 * draws the timer first, then the panels, then the combo counters.
 */
#include "game/battle/hud.h"

#include "engine/app/math.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/shell/charparam.h"
#include "game/shell/gamemath.h"

namespace {

// Each channel is masked to 8 bits before packing.
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return ((a & 0xffu) << 24) | ((r & 0xffu) << 16) | ((g & 0xffu) << 8) | (b & 0xffu);
}
inline int Trunc(float v) { return static_cast<int>(v); }
// A negative number reads as 0, and the digit is forced into 0..9 whatever GetDigitAt returns.
inline int Digit(int n, int position) {
  const int d = GetDigitAt(n < 0 ? 0 : n, position);
  return d < 0 ? 0 : (d > 9 ? 9 : d);
}

// For example, (512, 237, 10, 10) gives {502, 227, 522, 247}.
kiva::RectI Centred(int x, int y, int halfW, int halfH) { return kiva::RectI{x - halfW, y - halfH, x + halfW, y + halfH}; }

void DrawTex(kiva::Texture* t, const kiva::RectI& dst, const kiva::RectI& src, uint32_t colour, int blend) {
  if (t != nullptr) t->Draw(dst, 0.0f, src, colour, blend);
}

// The system set's first texture of the fighter's character, or null.
kiva::Texture* Portrait(const PlayerData& p) {
  // Any index out of range gives null, and DrawTex skips null, so the panel simply shows no
  // portrait.
  if (p.chara < 0 || p.chara >= kCharaCount || p.colourSlot < 0 || p.colourSlot >= kColourSlotCount) return nullptr;
  const int code = CharacterParamTable[p.chara].actionCode[2];
  if (code < 0 || code >= kActionCodeCount) return nullptr;
  const ModelSet& set = ModelTable[p.colourSlot][code];
  return set.textures.empty() ? nullptr : set.textures[0];
}

// ---- the timer ----
void DrawTimer() {
  kiva::Texture* g = GameTexGauge;
  DrawTex(g, kiva::RectI{452, 187, 572, 287}, kiva::RectI{260, 300, 419, 459}, 0x80000000u, kiva::BlendNormal);
  const kiva::RectI dotSrc{360, 100, 395, 135};
  // Two dots circle (512, 237): one on a 16 by 32 ellipse, the other on a 32 by 16 ellipse running
  // the opposite way at a different rate.
  const float t160 = GameFramePhase(160);
  DrawTex(g, Centred(512 + Trunc(16.0f * GameCos(t160)), 237 + Trunc(32.0f * GameSin(t160)), 10, 10), dotSrc,
          0x80ffffffu, kiva::BlendAdd);
  const float u = -GameFramePhase(120);
  DrawTex(g, Centred(512 + Trunc(32.0f * GameCos(u)), 237 + Trunc(16.0f * GameSin(u)), 10, 10), dotSrc,
          0x80ffffffu, kiva::BlendAdd);
  // A timer of 999 draws one symbol instead of the three digits.
  if (GameTimer == 999) {
    DrawTex(g, kiva::RectI{476, 219, 548, 255}, kiva::RectI{400, 80, 471, 115}, 0xffffffffu, kiva::BlendNormal);
    return;
  }
  uint32_t colours[3];
  HudTimerDigitColours(GameTimer, colours);
  // Digit position 1 sits rightmost at 536, and each higher position steps 24 to the left.
  static constexpr int kX[3] = {536, 512, 488};
  for (int i = 0; i < 3; ++i) {
    const int d = Digit(GameTimer, i + 1);
    // The digit sheet holds 5 cells of 36 px per row, for example 7 gives sx 372 and sy 36.
    const int sx = 300 + 36 * (d % 5);
    const int sy = 36 * (d / 5);
    DrawTex(g, Centred(kX[i], 237, 18, 18), kiva::RectI{sx, sy, sx + 35, sy + 35}, colours[i], kiva::BlendNormal);
  }
}

// ---- one panel ----
struct PanelLayout {
  bool right;
  float arcCentre[2];
  int stockX[3];
  int heatLabelX;
  int heatDigitX[3];
};
// The right panel's stockX and heatLabelX are 1024 minus the left values. Its heat digits are
// shifted rather than mirrored, so the units stay rightmost on both sides.
constexpr PanelLayout kPanels[2] = {
    {false, {-385.0f, 280.0f}, {264, 296, 328}, 412, {432, 417, 402}},
    {true, {385.0f, 280.0f}, {760, 728, 696}, 612, {632, 617, 602}},
};

// x on the left panel, or its mirror image on the right panel.
inline int Mx(bool right, int x) { return right ? 1024 - x : x; }
// A parallelogram starts at x 172, with its lower edge 10 px further out. Mx mirrors it on the
// right panel, which also reverses the slant. A length of 300 spans 172..472.
void DrawSlantedBar(kiva::Texture* g, bool right, int length, const kiva::RectI& src, uint32_t colour, int blend) {
  const int x0 = 172;
  const kiva::PointI pts[4] = {
      {Mx(right, x0), 240},
      {Mx(right, x0 + length), 240},
      {Mx(right, x0 + length + 10), 256},
      {Mx(right, x0 + 10), 256},
  };
  if (g != nullptr) g->DrawQuad(pts, 0.0f, src, colour, blend);
}

void DrawLifeBars(const PlayerData& p, bool right) {
  kiva::Texture* g = GameTexGauge;
  for (int k = 0; k < 3; ++k) {
    const HudLifeBar bar = HudGetLifeBar(p, k);
    // Segments with no bar are skipped. The white recoverable part is drawn first so the life
    // colour covers it.
    if (bar.length < 0) continue;
    if (bar.recoverable > 0)
      DrawSlantedBar(g, right, bar.recoverable, kiva::RectI{0, 80, bar.recoverable, 99}, 0xffffffffu,
                     kiva::BlendNormal);
    // Segment k takes its source rows from 20k + 20 to 20k + 39.
    DrawSlantedBar(g, right, bar.length, kiva::RectI{0, 20 * k + 20, bar.length, 20 * k + 39}, bar.colour,
                   kiva::BlendNormal);
    if (bar.glint) {
      // The glint alpha swings between 0 and 0.3 of 255, that is 0..76.
      const uint32_t alpha = static_cast<uint32_t>(Trunc((0.15f * GameSin(GameFramePhase(180)) + 0.15f) * 255.0f));
      DrawSlantedBar(g, right, bar.length, kiva::RectI{0, 0, bar.length, 19}, Argb(alpha, 255, 255, 255),
                     kiva::BlendAdd);
    }
  }
}

void DrawHyperStocks(const PlayerData& p, const PanelLayout& layout) {
  kiva::Texture* g = GameTexGauge;
  // grey swings between 178 and 255, and shine between 127 and 255.
  const uint32_t grey = static_cast<uint32_t>(Trunc((0.15f * GameSin(GameFramePhase(200)) + 0.85f) * 255.0f));
  const uint32_t shine = static_cast<uint32_t>(Trunc((0.25f * GameSin(GameFramePhase(50)) + 0.75f) * 255.0f));
  for (int l = 1; l <= 3; ++l) {
    const kiva::RectI dst = Centred(layout.stockX[l - 1], 278, 24, 24);
    const int icon = HudHyperStockIcon(p.hyper, l);
    // Icon 0 draws the empty frame. Icon -1 uses source x 192. A count h uses 48h, for example 2
    // gives 96.
    if (icon == 0) {
      DrawTex(g, dst, kiva::RectI{0, 140, 47, 187}, 0xffffffffu, kiva::BlendNormal);
      continue;
    }
    const int sx = icon > 0 ? 48 * icon : 192;
    DrawTex(g, dst, kiva::RectI{sx, 140, sx + 47, 187}, Argb(255, grey, grey, grey), kiva::BlendNormal);
    DrawTex(g, dst, kiva::RectI{sx, 188, sx + 47, 235}, Argb(shine, 255, 255, 255), kiva::BlendAdd);
  }
}

void DrawHeat(const PlayerData& p, const PanelLayout& layout) {
  kiva::Texture* g = GameTexGauge;
  const uint32_t colour = HudHeatColour(p.heat);
  DrawTex(g, Centred(layout.heatLabelX, 278, 64, 12), kiva::RectI{260, 460, 387, 483}, colour, kiva::BlendNormal);
  // Heat is shown as three digits of heat times 100, for example 1.37 shows 137.
  const int e = Trunc(p.heat * 100.0f);
  for (int i = 0; i < 3; ++i) {
    const int d = Digit(e, i + 1);
    DrawTex(g, Centred(layout.heatDigitX[i], 278, 8, 10), kiva::RectI{260 + 16 * d, 484, 275 + 16 * d, 503}, colour,
            kiva::BlendNormal);
  }
}

void DrawPanel(const PlayerData& p, const PanelLayout& layout) {
  kiva::Texture* g = GameTexGauge;
  const bool right = layout.right;
  // Name strip and portrait backdrop.
  DrawTex(g, right ? kiva::RectI{807, 269, 567, 285} : kiva::RectI{217, 269, 457, 285},
          kiva::RectI{256, 256, 495, 275}, 0x80ffffffu, kiva::BlendNormal);
  const kiva::RectI portraitDst = right ? kiva::RectI{1025, 105, 770, 360} : kiva::RectI{0, 105, 255, 360};
  DrawTex(g, portraitDst, kiva::RectI{0, 256, 255, 511}, 0x80ffffffu, kiva::BlendNormal);
  // Hyper arcs.
  PlayerDrawHyperArcs(p, layout.arcCentre);
  // Portrait and name plate.
  kiva::Texture* portrait = Portrait(p);
  DrawTex(portrait, portraitDst, kiva::RectI{0, 0, 255, 255}, 0xffffffffu, kiva::BlendNormal);
  if (right)
    DrawTex(portrait, kiva::RectI{668, 194, 788, 258}, kiva::RectI{256, 0, 375, 63}, 0xffffffffu, kiva::BlendNormal);
  else
    DrawTex(portrait, kiva::RectI{232, 194, 360, 258}, kiva::RectI{256, 0, 383, 63}, 0xffffffffu, kiva::BlendNormal);
  // Life frame.
  const kiva::PointI frame[4] = {{Mx(right, 140), 232}, {Mx(right, 500), 232}, {Mx(right, 514), 264}, {Mx(right, 154), 264}};
  if (g != nullptr) g->DrawQuad(frame, 0.0f, kiva::RectI{0, 100, 359, 139}, 0xffffffffu, kiva::BlendNormal);
  DrawLifeBars(p, right);
  DrawHyperStocks(p, layout);
  DrawHeat(p, layout);
}

}  // namespace

// ---------------------------------------------------------------- values

void HudTimerDigitColours(int timer, uint32_t out[3]) {
  out[0] = 0xffffffffu;
  out[1] = 0xffffffffu;
  // When the timer is 99 or less, the hundreds digit is drawn grey.
  out[2] = (timer <= 99 && Digit(timer, 3) == 0) ? 0xff808080u : 0xffffffffu;
}

uint32_t HudHeatColour(float heat) {
  // Heat up to 1.00 stays white. Above it, green is 355 - e and blue is 455 - 2e, for example e =
  // 150 gives green 205 and blue 155. Blue reaches 0 at 228 and green at 355.
  const int e = Trunc(heat * 100.0f);
  if (e <= 100) return 0xffffffffu;
  int green = 355 - e;
  int blue = 255 - (2 * e - 200);
  if (green < 0) green = 0;
  if (green > 255) green = 255;
  if (blue < 0) blue = 0;
  return Argb(255, 255, static_cast<uint32_t>(green), static_cast<uint32_t>(blue));
}

int HudHyperStockIcon(float hyper, int l) {
  // h is the whole stocks, capped at 3. A value in [0.5, 1) becomes -1, which marks slot 1 only.
  // Every slot up to h shows icon h, so hyper 2.4 gives icon 2 in slots 1 and 2 and the empty
  // frame in slot 3.
  int h = Trunc(hyper);
  if (h == 0 && hyper >= 0.5f) h = -1;
  if (h > 3) h = 3;
  if (l <= h) return h;
  if (l == 1 && h == -1) return -1;
  return 0;
}

HudLifeBar HudGetLifeBar(const PlayerData& p, int k) {
  HudLifeBar bar{-1, -1, 0xffffffffu, false};
  // A max life of zero or less leaves every segment absent.
  if (p.maxLife <= 0) return bar;
  const float third = static_cast<float>(p.maxLife) / 3.0f;
  const float base = static_cast<float>(k) * third;
  // Each segment maps a third of max life onto 300 px. With maxLife 900 and shownLife 450: k = 0
  // gives 450, which is over full and clamped to 300; k = 1 gives 150; k = 2 is negative and
  // absent.
  int g = Trunc((static_cast<float>(p.shownLife) - base) / third * 300.0f);
  if (g < 0) return bar;
  const bool overFull = g > 300;
  // Only a partly filled segment gets a recoverable width, capped at 300. That width can be zero
  // or negative, and DrawLifeBars then skips it.
  if (g < 300) {
    int r = Trunc((static_cast<float>(p.recoverableLife) - base) / third * 300.0f);
    if (r > 300) r = 300;
    bar.recoverable = r;
  } else {
    g = 300;
  }
  bar.length = g;
  if (overFull) {
    bar.colour = 0xffe1e1e1u;
  } else if (k == 0 && g < 300) {
    // c runs 155..255 and is written into both green and blue, so the first segment pulses while
    // partly filled.
    const uint32_t c = static_cast<uint32_t>(Trunc(50.0f * GameSin(GameFramePhase(50))) + 205);
    bar.colour = 0xffff0000u + c * 0x101u;
  }
  // The third segment always glints, and the second glints only while partly filled.
  bar.glint = (k == 2) || (k == 1 && g < 300);
  return bar;
}

// ---------------------------------------------------------------- draws

void PlayerDraw() {
  for (PlayerData& p : PlayerList) {
    CallKindSlot(ActionDrawTable, p.action, &p);
  }
}

void PlayerDrawShields() {
  // The shield frames always come from colour slot 0, whatever each fighter's colour.
  const std::vector<kiva::Model*>& frames = ModelTable[0][ACTION_SHIELD].models;
  for (const PlayerData& p : PlayerList) {
    if (p.shieldTimer == 0 || !p.active) continue;
    // Shield kinds 2 and 5 use models 3 (outer) and 2 (inner). Other kinds use 1 and 0. The outer
    // model is drawn with normal blending and the inner one additively.
    const bool second = p.shieldKind == 2 || p.shieldKind == 5;
    const size_t outer = second ? 3 : 1;
    const size_t inner = second ? 2 : 0;
    // The plane is 320 wide, so a radius of 80 at shieldScale 1 gives scale 0.5, or 160 units
    // across.
    const float s = p.shieldRadius / 160.0f * p.shieldScale;
    const size_t order[2] = {outer, inner};
    const int blends[2] = {kiva::BlendNormal, kiva::BlendAdd};
    for (int i = 0; i < 2; ++i) {
      kiva::SetBlendMode(blends[i]);
      // A missing model is skipped after its blend mode is already set, and the mode is reset to
      // normal once all fighters are drawn.
      if (order[i] >= frames.size() || frames[order[i]] == nullptr) continue;
      kiva::Model* m = frames[order[i]];
      m->ResetTransform();
      m->SetDiffuse(1.0f, 1.0f, 1.0f, 1.0f, -1);
      m->SetScale(s, s, s);
      m->SetPosition(p.pos[0], p.pos[1], 0.0f);
      m->RotateZ(kiva::RadToAngle(p.shieldSpin));
      m->Update(0.0f);
      m->Render();
    }
  }
  kiva::SetBlendMode(kiva::BlendNormal);
}

void PlayerDrawEnergyRings() {
  // Nothing is drawn once the match is decided (state 2) or when there is no ring batch.
  if (GameMatchState == 2 || GameRingBatch == nullptr) return;
  const float wave = GameSin(GameFramePhase(100));
  const float w = 10.0f - 5.0f * wave;
  const uint32_t a = static_cast<uint32_t>(Trunc(32.0f * wave) + 92);
  const bool odd = ((GameFrame / 2) % 2) != 0;
  const uint32_t glowA = Argb(a, 64, 128, 255), edgeA = Argb(0, 64, 128, 255);
  const uint32_t glowB = Argb(a, 255, 128, 64), edgeB = Argb(0, 255, 128, 64);
  const uint32_t fillA = odd ? 0x9080e1ffu : 0x8080c0ffu;
  const uint32_t fillB = odd ? 0x90ffe180u : 0x80ffc080u;
  for (const PlayerData& p : PlayerList) {
    if (p.kind != 0) continue;
    const float cx = p.pos[0], cy = p.pos[1];
    // Energy 1.0 gives 37, but each half has only 36 segments, so at most 36 are filled.
    const int nA = Trunc(p.energyA * 37.0f);
    const int nB = Trunc(p.energyB * 37.0f);
    GameRingBatch->Clear();
    for (int j = 0; j < 72; ++j) {
      const float a0 = static_cast<float>(j) / 72.0f * kTwoPi;
      const float a1 = static_cast<float>(j + 1) / 72.0f * kTwoPi;
      // Segments 0..35 cover angles 0..pi and use the A colours. Segments 36..71 use the B
      // colours.
      const bool upper = j < 36;
      const uint32_t glow = upper ? glowA : glowB;
      const uint32_t edge = upper ? edgeA : edgeB;
      // Glow bands fade outward from 77 and inward from 73 over w, which runs 5..15. A dark band
      // between 73 and 77 lies under the fill. The batch is cleared and rendered once per fighter.
      GameRingAddBand(GameRingBatch, cx, cy, a0, a1, 77.0f, glow, 77.0f + w, edge);
      GameRingAddBand(GameRingBatch, cx, cy, a0, a1, 73.0f, glow, 73.0f - w, edge);
      GameRingAddBand(GameRingBatch, cx, cy, a0, a1, 73.0f, 0x80000000u, 77.0f, 0x80000000u);
      if ((j % 36) < (upper ? nA : nB)) {
        const uint32_t fill = upper ? fillA : fillB;
        GameRingAddBand(GameRingBatch, cx, cy, a0, a1, 73.0f, fill, 77.0f, fill);
      }
    }
    GameRingBatch->Render();
  }
}

void PlayerDrawHyperArcs(const PlayerData& p, const float centre[2]) {
  const bool left = p.side != 2;
  for (int i = 0; i < 3; ++i) {
    kiva::Primitive3D* batch = GameHyperArcBatches[i];
    if (batch == nullptr) continue;
    batch->Clear();
    // Arc i shows the part of hyper above i in 50 steps. Hyper 1.3 gives 50 steps on arc 0, 15 on
    // arc 1 and none on arc 2.
    int n = Trunc((p.hyper - static_cast<float>(i)) * 50.0f);
    if (n > 50) n = 50;
    for (int j = 0; j < n; ++j) {
      const float s0 = static_cast<float>(j) / 50.0f * 2.1f;
      const float s1 = static_cast<float>(j + 1) / 50.0f * 2.1f;
      // Each arc sweeps 2.1 rad from -1.8. The right-side angle is pi minus the left angle, less
      // one full turn, which mirrors the arc across the vertical axis.
      const float a0 = left ? s0 - 1.8f : (1.8f - kPi) - s0;
      const float a1 = left ? s1 - 1.8f : (1.8f - kPi) - s1;
      const float c0 = GameCos(a0), n0 = GameSin(a0), c1 = GameCos(a1), n1 = GameSin(a1);
      const float v0 = static_cast<float>(j) / 50.0f;
      const float v1 = static_cast<float>(j + 1) / 50.0f;
      const float x = centre[0], y = centre[1];
      // Each step is a quad between radii 60 and 100, split into two triangles. u runs 0 inner to
      // 1 outer, and v runs along the arc.
      const kiva::Vertex3D in0{x + c0 * 60.0f, y + n0 * 60.0f, 0.0f, 0xffffffffu, 0.0f, v0};
      const kiva::Vertex3D out0{x + c0 * 100.0f, y + n0 * 100.0f, 0.0f, 0xffffffffu, 1.0f, v0};
      const kiva::Vertex3D in1{x + c1 * 60.0f, y + n1 * 60.0f, 0.0f, 0xffffffffu, 0.0f, v1};
      const kiva::Vertex3D out1{x + c1 * 100.0f, y + n1 * 100.0f, 0.0f, 0xffffffffu, 1.0f, v1};
      kiva::Vertex3D t0[3] = {in0, out0, out1};
      kiva::Vertex3D t1[3] = {out1, in1, in0};
      batch->AddVertices(t0, 3);
      batch->AddVertices(t1, 3);
    }
    batch->Render();
  }
}

void PlayerDrawCombo(const PlayerData& p) {
  kiva::Texture* t = GameTexDamage;
  if (t == nullptr) return;
  const float a = p.comboAlpha;
  const uint32_t A = static_cast<uint32_t>(Trunc(255.0f * a)) & 0xffu;
  const float m = 1.0f - p.comboPop;
  const uint32_t colour = Argb(A, A, A, A);
  // Side 2 starts at 832, which is 1024 - 192. Both sides slide 40 px toward the centre as
  // comboAlpha rises.
  const int X = p.side == 2 ? Trunc(832.0f - 40.0f * a) : Trunc(192.0f + 40.0f * a);
  // Hits label.
  {
    // Each label and digit draws two source cells into the same rectangle, one after the other.
    const kiva::RectI dst = Centred(X - 35, 377, Trunc((1.0f - a) * 30.0f + 30.0f), Trunc(20.0f * a));
    DrawTex(t, dst, kiva::RectI{420, 80, 479, 119}, colour, kiva::BlendNormal);
    DrawTex(t, dst, kiva::RectI{360, 80, 419, 119}, colour, kiva::BlendNormal);
  }
  // Damage label.
  {
    const kiva::RectI dst = Centred(X + 40, 372, Trunc((1.0f - a) * 60.0f + 60.0f), Trunc(20.0f * a));
    DrawTex(t, dst, kiva::RectI{360, 40, 479, 79}, colour, kiva::BlendNormal);
    DrawTex(t, dst, kiva::RectI{360, 0, 479, 39}, colour, kiva::BlendNormal);
  }
  // Damage digits, units first, leading zeros shown.
  const int dHalfW = Trunc(24.0f * m + 36.0f * a);
  // At comboAlpha 1 and comboPop 0, each damage digit is 60 by 60 half extents. A larger pop
  // shrinks them.
  const int dHalfH = Trunc(24.0f * m + 36.0f + 36.0f * (1.0f - a));
  for (int i = 0; i < 5; ++i) {
    const int d = Digit(p.comboDamage, i + 1);
    // Units sit at X + 72, and each higher digit steps 36 to the left. The sheet holds 5 cells of
    // 72 px per row, and the second copy lies 144 rows lower.
    const kiva::RectI dst = Centred(X + 72 - 36 * i, 332, dHalfW, dHalfH);
    const int sx = 72 * (d % 5);
    const int sy = 72 * (d / 5);
    DrawTex(t, dst, kiva::RectI{sx, sy + 144, sx + 71, sy + 144 + 71}, colour, kiva::BlendNormal);
    DrawTex(t, dst, kiva::RectI{sx, sy, sx + 71, sy + 71}, colour, kiva::BlendNormal);
  }
  // Hit digits.
  const int hHalfW = Trunc(10.0f * m + 25.0f * a);
  const int hHalfH = Trunc(10.0f * m + 25.0f + 25.0f * (1.0f - a));
  for (int i = 0; i < 2; ++i) {
    const int d = Digit(p.comboHits, i + 1);
    // Hit digits run leftward from X - 60, 20 px apart.
    const kiva::RectI dst = Centred(X - 60 - 20 * i, 372, hHalfW, hHalfH);
    DrawTex(t, dst, kiva::RectI{50 * d, 338, 50 * d + 49, 387}, colour, kiva::BlendNormal);
    DrawTex(t, dst, kiva::RectI{50 * d, 288, 50 * d + 49, 337}, colour, kiva::BlendNormal);
  }
}

void PlayerDrawHud() {
  DrawTimer();
  // Panels go only to the first two list entries of kind 0. The list index picks the layout, so
  // entry 1 is drawn on the right.
  for (size_t i = 0; i < PlayerList.size() && i < 2; ++i)
    if (PlayerList[i].kind == 0) DrawPanel(PlayerList[i], kPanels[i]);
  for (const PlayerData& p : PlayerList)
    if (p.kind == 0) PlayerDrawCombo(p);
}
