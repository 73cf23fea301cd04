/*
 * Draws the selection screens from the shared SelectWork and MatchSetup. The cell functions map an
 * id to an inclusive source rectangle on its sheet. The anonymous helpers wrap textured bands,
 * labels, spinners and the rotating cursor glow. Each public routine turns its 0..1 fades into
 * 0..255 alpha for those helpers. The stage carousel instead places textured plane models on a
 * circle and renders them under the view that SelectSetupCamera applies. Only the two roster
 * routines write state, each advancing its own glow angle once per call.
 */
#include "game/scenes/selectpanel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderstate.h"
#include "engine/model/model.h"
#include "game/scenes/scene.h"
#include "game/scenes/selectstate.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/netconfig.h"

namespace gfx = platform::gfx;

namespace {

constexpr uint32_t kWhite = 0xffffffu;
constexpr uint32_t kBlack = 0x000000u;

// Copies the cell's inclusive source rectangle to the destination; the cell's sheet index is not
// read here, so callers pick the sheet texture themselves (res.icons[c.sheet], StripSheet).
void Draw(kiva::Texture* t, int dl, int dt, int dr, int db, const SelectCell& c, kiva::Color32 colour, int blend = 1) {
  SceneDrawTexture(t, dl, dt, dr, db, c.l, c.t, c.r, c.b, colour, blend);
}

SelectCell Region(int l, int t, int r, int b) { return SelectCell{0, l, t, r, b}; }

// std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(float v) { return static_cast<int>(std::lround(v)); }

// A filled rectangle and the lines along its top and bottom edges.
void Band(int l, int t, int r, int b, uint32_t rgb, float fillAlpha, float lineAlpha, uint32_t lineRgb = kBlack) {
  kiva::Begin2DBlend(kiva::BlendNormal);
  kiva::DrawRect(gfx::Rect{l, t, r, b}, SceneColour(rgb, fillAlpha));
  // The edge lines are skipped at zero alpha; fill and lines share one 2D blend begin/end pair.
  if (lineAlpha > 0.0f) {
    const kiva::Color32 line = SceneColour(lineRgb, lineAlpha);
    kiva::DrawLine(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r), static_cast<float>(t), line);
    kiva::DrawLine(static_cast<float>(l), static_cast<float>(b), static_cast<float>(r), static_cast<float>(b), line);
  }
  kiva::End2DBlend();
}

// A roster's cursor glow centred at (x, y), turned by angle degrees: the
// normal layer pulsing with the angle, the additive layer over it, both at
// the given level (0..1).
void CursorGlow(kiva::Texture* normal, kiva::Texture* add, float x, float y, float half, int32_t angle, float level) {
  // The turn reads angle mod 360 as degrees and the pulse reads angle mod 100, so with the counter
  // stepping 2 a frame the glow turns once in 180 frames and pulses every 50. Example: angle 150
  // gives a 150 degree turn and a pulse of 0.75 + 0.25 sin(pi) = 0.75; the pulse stays within
  // 0.5..1.0.
  const float turn = static_cast<float>(angle % 360) * kPi / 180.0f;
  const float pulse = 0.75f + 0.25f * GameSin(kTwoPi * static_cast<float>(angle % 100) / 100.0f);
  // Both layers sample the whole 0..255 source square; only the normal layer's alpha carries the
  // pulse.
  SceneDrawTextureRotate(normal, x, y, half, half, 0, 0, 255, 255, turn, SceneColour(kWhite, pulse * level * 255.0f),
                         kiva::BlendNormal);
  SceneDrawTextureRotate(add, x, y, half, half, 0, 0, 255, 255, turn, SceneColour(kWhite, level * 255.0f),
                         kiva::BlendAdd);
}

// Strip centres lie 300 px from the middle (x 212 and 812) and slide out to 320 as stageSlide
// reaches 1.
float StripD() { return 300.0f + 20.0f * SelectWork.stageSlide; }

// Lit for 30 frames, dark for 30: animCounter 0..29 lit, 30..59 dark.
bool Blinking() { return (SelectWork.animCounter / 30) % 2 == 0; }

// NetSelect's connecting side: it does not see the stage choice.
bool ConnectingSide() { return CurrentScene == SCENE_NETSELECT && NetConfig.playSide == 1; }

// Any sheet index but 1 falls back to sheet 0.
kiva::Texture* StripSheet(int sheet) { return SelectWork.SelectResources.strips[sheet == 1 ? 1 : 0]; }

}  // namespace

// ---------------------------------------------------------------- cells

SelectCell SelectIconCell(int32_t chara) {
  // Ids clamp to 0..31; each sheet holds 16 icons in a 4 x 4 grid of 128 px cells. Example: chara
  // 21 gives sheet 1, cell 5, source (128, 128, 255, 255).
  const int c = std::clamp(chara, 0, 31);
  const int cell = c % 16;
  const int x = (cell % 4) * 128, y = (cell / 4) * 128;
  return SelectCell{c / 16, x, y, x + 127, y + 127};
}

SelectCell SelectStripCell(int32_t strip) {
  // Strips clamp to 0..23; each sheet holds 12 strips of 160 x 512, six across and two down.
  // Example: strip 17 gives sheet 1, cell 5, source (800, 0, 959, 511).
  const int k = std::clamp(strip, 0, 23);
  const int cell = k % 12;
  const int x = (cell % 6) * 160, y = (cell / 6) * 512;
  return SelectCell{k / 12, x, y, x + 159, y + 511};
}

SelectCell SelectNameCell(int32_t chara) {
  // Ids below 2 take the first plate; from 2 on, plates run two to a 64 px row, the column chosen
  // by the id's parity. Example: chara 5 gives (256, 64, 511, 127).
  if (chara < 2) return SelectCell{0, 0, 0, 255, 63};
  const int x = (chara % 2) * 256, y = ((chara - 2) / 2) * 64;
  return SelectCell{0, x, y, x + 255, y + 63};
}

SelectCell SelectStageNameCell(int32_t stage) {
  const int v = std::max(stage, 0);
  // Plates run down columns of 16, each 240 x 32; negative ids clamp to 0. Example: stage 17 gives
  // column 1, row 1, source (240, 32, 479, 63).
  const int x = (v / 16) * 240, y = (v % 16) * 32;
  return SelectCell{0, x, y, x + 239, y + 31};
}

SelectCell SelectBgmCell(int32_t track) {
  // Track 10 and anything below take cell 0; later tracks fill columns of 16 plates of 256 x 32.
  // Example: track 20 gives (0, 320, 255, 351).
  const int t = std::max(track - 10, 0);
  const int x = (t / 16) * 256, y = (t % 16) * 32;
  return SelectCell{0, x, y, x + 255, y + 31};
}

SelectCell SelectSpinnerCell(int frame) {
  // The double modulo keeps negative frames in 0..3 (-1 gives 3); frames sit in a 2 x 2 grid of
  // 128 px cells.
  const int f = ((frame % 4) + 4) % 4;
  const int x = (f % 2) * 128, y = (f / 2) * 128;
  return SelectCell{0, x, y, x + 127, y + 127};
}

// Side 0 lies left of the centre, any other side right of it.
int SelectPanelX(int side, float d) { return side == 0 ? Round(512.0f - d) : Round(512.0f + d); }

int32_t SelectShownChara(int side) {
  // The test compares with NetConfig.playSide in every scene, so whenever showOpponentChoice is 0
  // the side other than playSide is drawn as kSelectHiddenChara.
  if (SelectWork.showOpponentChoice == 0 && side != NetConfig.playSide) return kSelectHiddenChara;
  return MatchSetup.chara[side];
}

// ---------------------------------------------------------------- camera

void SelectSetupCamera(kiva::Camera* camera) {
  // A null camera returns before any view is set.
  if (camera == nullptr) return;
  camera->SetOrtho(1024.0f, 1024.0f, 0.0f, 1000.0f);
  // The eye sits on the negative z axis looking at the origin with y up, so the carousel's planes
  // at positive z lie along the view direction.
  const kiva::Vector3 eye{0.0f, 0.0f, -500.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
  camera->LookAt(eye, target, &up);
  camera->Update();
  camera->Apply();
}

// ---------------------------------------------------------------- roster ring

void SelectDrawRosterRing() {
  SelectWorkData& w = SelectWork;
  const SelectResourceSet& res = w.SelectResources;
  const int32_t n = static_cast<int32_t>(w.RosterList.size());
  // n > 0 guards the modulo below; each side draws only while its ring fade is above 0.
  for (int i = 0; i < kSelectSides && n > 0; ++i) {
    const float s = w.ringAlpha[i];
    if (s <= 0.0f) continue;
    const float A = s * 255.0f;
    const float g = w.cursorGlow[i];
    // The radius shrinks from 360 at fade 0 to 180 at fade 1, so the ring closes in as it appears;
    // s = 0.5 gives 0.75 x 180 + 180 = 315.
    const float R = (1.0f - s * s) * 180.0f + 180.0f;
    // 1. Nine icons around the ring.
    for (int j = -4; j <= 4; ++j) {
      // The double modulo lets offsets below the cursor wrap: cursor 0, j = -4, n = 6 gives entry
      // 2.
      const int32_t at = ((w.rosterCursor[i] + j) % n + n) % n;
      const int32_t entry = w.RosterList[static_cast<size_t>(at)];
      // Slots are 30 degrees apart, shifted by ringSpin, which SelectAnimationStep eases to 0 so a
      // turn slides into place; j = 0 at theta 0 lands on the ring's inner point at y 512.
      const float theta = (static_cast<float>(j) + w.ringSpin[i]) * kPi / 6.0f;
      // Side 1 is the mirror image, centred on x 912 and opening leftward toward the middle.
      const float cx = i == 0 ? 112.0f + R * GameCos(theta) : 912.0f - R * GameCos(theta);
      const float cy = 512.0f + R * GameSin(theta);
      const SelectCell c = SelectIconCell(entry);
      const int x = Round(cx), y = Round(cy);
      // Each icon is 128 px square centred on its point; only the cursor entry is full white, the
      // rest mid grey.
      Draw(res.icons[c.sheet], x - 64, y - 64, x + 64, y + 64, c, SceneColour(j == 0 ? kWhite : 0x808080u, A));
    }
    // 2. The cursor glow at the ring's inner point.
    const float gx = i == 0 ? 112.0f + R : 912.0f - R;
    // The glow's half-size is 144 at glow 0 and shrinks to 96 at glow 1; side 0 uses the
    // LockBB/LockB pair, side 1 LockRB/LockR.
    const float half = (1.0f - g) * 48.0f + 96.0f;
    CursorGlow(i == 0 ? res.lockBB : res.lockRB, i == 0 ? res.lockB : res.lockR, gx, 512.0f, half, w.glowAngle, s * g);
    // 3. The name plate under the cursor.
    const int x = i == 0 ? 292 : 732, y = 712;
    // The plate follows both the ring fade and the glow.
    const float N = s * g * 255.0f;
    // A backing at half alpha first, then an additive layer inset by one pixel on the left and
    // top.
    Draw(res.system, x - 128, y - 16, x + 128, y + 16, Region(256, 170, 511, 201), SceneColour(kWhite, N / 2.0f));
    Draw(res.system, x - 127, y - 15, x + 128, y + 16, Region(256, 202, 511, 233), SceneColour(kWhite, N),
         kiva::BlendAdd);
    // SelectWrapIndex folds only one step out of range, so this matches the j = 0 icon while the
    // cursor lies within -1..n.
    const int32_t under = w.RosterList[static_cast<size_t>(SelectWrapIndex(w.rosterCursor[i], n))];
    Draw(res.names, x - 64, y - 16, x + 64, y + 16, SelectNameCell(under), SceneColour(kWhite, N));
  }
  // 4.
  w.glowAngle += 2;
  if (w.glowAngle > 3600) w.glowAngle -= 3600;
}

// ---------------------------------------------------------------- portrait strips

void SelectDrawPortraitStrips() {
  const SelectWorkData& w = SelectWork;
  const float A = w.stripAlpha * 255.0f;
  for (int i = 0; i < kSelectSides; ++i) {
    // x is 212 for side 0 and 812 for side 1 before the stage slide.
    const int x = SelectPanelX(i, StripD());
    const int32_t chara = SelectShownChara(i);
    // 1. Backdrop.
    const SelectCell back = SelectStripCell(w.animCounter % 4);
    Draw(StripSheet(back.sheet), x - 80, 256, x + 80, 768, back, SceneColour(0x909090u, A));
    // Character ids clamp into 0..kCharaCount - 1 before the +4 offset past the backdrop strips.
    const SelectCell own = SelectStripCell(std::clamp(chara, 0, kCharaCount - 1) + 4);
    // Mirrored on side 0.
    const int l = i == 0 ? x + 80 : x - 80, r = i == 0 ? x - 80 : x + 80;
    // 2. The character, a silhouette while it is chosen.
    if (w.sideState[i] != SELECT_SIDE_IDLE) {
      kiva::Color32 colour;
      // Once the stage slide starts every chosen character shows full white; while still choosing,
      // a half-alpha black silhouette; with options open or ready, light grey at half alpha.
      if (w.stageSlide > 0.0f) {
        colour = SceneColour(kWhite, A);
      } else if (w.sideState[i] == SELECT_SIDE_CHARA) {
        colour = SceneColour(kBlack, A / 2.0f);
      } else {
        colour = SceneColour(0xc0c0c0u, A / 2.0f);
      }
      Draw(StripSheet(own.sheet), l, 256, r, 768, own, colour);
    }
    // 3. NetSelect: the remote side still choosing.
    if (CurrentScene == SCENE_NETSELECT && i != NetConfig.playSide && w.sideState[i] != SELECT_SIDE_READY) {
      Band(x - 80, 488, x + 80, 536, kBlack, A / 3.0f, A);
      if (Blinking())
        Draw(w.SelectResources.network, x - 105, 500, x + 45, 524, Region(260, 220, 409, 243), SceneColour(kWhite, A));
      Draw(w.SelectResources.spinnerR, x + 15, 472, x + 95, 552, SelectSpinnerCell((w.animCounter / 10) % 4),
           SceneColour(kWhite, A));
    }
    // 4. Confirmation flash.
    const SelectCell flash = SelectStripCell(4);
    // An additive light-blue layer at half the flash level: flash 1 gives alpha 127.5, and
    // SelectAnimationStep lowers it by 0.025 a frame, 40 frames to nothing.
    Draw(StripSheet(flash.sheet), l, 256, r, 768, flash, SceneColour(0xc8e1ffu, w.flash[i] * 255.0f / 2.0f),
         kiva::BlendAdd);
  }
}

// ---------------------------------------------------------------- options panel

void SelectDrawOptionsPanel() {
  const SelectWorkData& w = SelectWork;
  kiva::Texture* sys = w.SelectResources.system;
  for (int i = 0; i < kSelectSides; ++i) {
    if (w.optionsAlpha[i] <= 0.0f) continue;
    const float A = w.optionsAlpha[i] * 255.0f;
    const int x = SelectPanelX(i, StripD());
    const bool ready = w.sideState[i] == SELECT_SIDE_READY;
    const bool open = w.sideState[i] == SELECT_SIDE_OPTIONS;
    // A ready side's rows drop 50 px once the scene leaves sub-state 100.
    const bool dropped = ready && w.subState != 100;
    const uint8_t editable[3] = {w.handicapEditable[i], w.colourEditable[i], w.schemeEditable[i]};
    for (int r = 0; r < 4; ++r) {
      // A ready side hides its OK row.
      if (r == SELECT_ROW_OK && ready) continue;
      // Rows are 60 px apart; row 2 sits at 622, or 672 when dropped.
      const int y = (dropped ? 552 : 502) + 60 * r;
      // Grey level 255 for a ready side, 128 otherwise; the current row of an open panel is lifted
      // to 255.
      int k = ready ? 255 : 128;
      const bool current = open && w.optionRow[i] == r;
      if (current) {
        Band(x - 80, y - 24, x + 80, y + 24, kWhite, A / 3.0f, A);
        k = 255;
      }
      // Multiplying by 0x010101 copies the level into all three channels: 128 gives 0x808080.
      const uint32_t grey = static_cast<uint32_t>(k) * 0x010101u;
      // Labels stack in the sheet's left column, 128 wide, 24 px per row.
      const SelectCell label = Region(0, 24 * r, 127, 24 * r + 23);
      // The OK label is centred on y and has no value; the other rows put the label above y and
      // the value below it.
      if (r == SELECT_ROW_OK) {
        Draw(sys, x - 64, y - 12, x + 64, y + 12, label, SceneColour(grey, A));
        continue;
      }
      Draw(sys, x - 64, y - 24, x + 64, y, label, SceneColour(grey, A));
      // Arrows show only on the current row, and only while it can be edited.
      if (current && editable[r] != 0) {
        const float wave = GameSin(kTwoPi * static_cast<float>(w.animCounter % 100) / 100.0f);
        for (int f = 0; f < 3; ++f) {
          // Each of the three arrow frames sways by its own offset: wave runs -1..1, so frame 0
          // moves 0..10 px and frame 2 moves 4..22 px outward, beside fixed 30 px cells.
          const int u = Round(wave * static_cast<float>(2 * f + 5) + static_cast<float>(4 * f + 5));
          Draw(sys, x - u - 79, y - 3, x - u - 49, y + 27, Region(320 + 30 * f, 140, 349 + 30 * f, 169),
               SceneColour(kWhite, A));
          Draw(sys, x + u + 49, y - 3, x + u + 79, y + 27, Region(410 + 30 * f, 140, 439 + 30 * f, 169),
               SceneColour(kWhite, A));
        }
      }
      // A locked value (the computer's, or a choice the match fixes) is red,
      // light enough to read on its dark plate: a pure red of grey level k
      // (0x800000) reads at 1.9:1 there, this one at about 6:1 (lit 8:1).
      const uint32_t lockedRed = 0xff0000u | static_cast<uint32_t>(k / 2) * 0x000101u;
      // Red is used only while the panel is open and the row is locked; a ready panel shows grey.
      const uint32_t valueRgb = (open && editable[r] == 0) ? lockedRed : grey;
      if (r == SELECT_ROW_HANDICAP) {
        // Handicap 0..5 picks a 64 px cell in the top row; colour 0..2 and scheme 0..1 pick 128 px
        // cells in rows 24 and 48.
        const int h = std::clamp(w.handicapChoice[i], 0, 5);
        Draw(sys, x - 32, y, x + 32, y + 24, Region(128 + 64 * h, 0, 191 + 64 * h, 23), SceneColour(valueRgb, A));
      } else if (r == SELECT_ROW_COLOUR) {
        const int c = std::clamp(w.colourChoice[i], 0, 2);
        Draw(sys, x - 64, y, x + 64, y + 24, Region(128 + 128 * c, 24, 255 + 128 * c, 47), SceneColour(valueRgb, A));
      } else {
        const int s = std::clamp(w.schemeChoice[i], 0, 1);
        Draw(sys, x - 64, y, x + 64, y + 24, Region(128 + 128 * s, 48, 255 + 128 * s, 71), SceneColour(valueRgb, A));
      }
    }
  }
}

// ---------------------------------------------------------------- standing poses

void SelectDrawStandingPoses() {
  const SelectWorkData& w = SelectWork;
  for (int i = 0; i < kSelectSides; ++i) {
    const float a = w.poseAlpha[i];
    if (a <= 0.0f) continue;
    const float A = a * 255.0f;
    // Poses stand 160 px from the middle, 180 after the stage slide.
    const int x = SelectPanelX(i, 160.0f + 20.0f * w.stageSlide);
    // The pose rises 64 px into place: y 548 at fade 0, 612 at fade 1.
    const float y = 612.0f - (1.0f - a) * 64.0f;
    // 1. The plate.
    Draw(w.SelectResources.system, Round(x - 50.0f * a), Round(y + 64.0f - 10.0f * a), Round(x + 50.0f * a),
         Round(y + 64.0f + 10.0f * a), Region(320, 120, 419, 139), SceneColour(kWhite, A));
    // 2. The pose, growing into place from black; the whole picture whatever its size.
    kiva::Texture* pose = SelectPortraitFrame(SelectShownChara(i), i);
    // With no frame, or an invalid one, only the plate is drawn.
    if (pose == nullptr || pose->IsValid() == 0) continue;
    // At fade 1 the pose is 256 x 256; at fade 0.5 it is 128 wide and 384 tall, so it narrows and
    // stretches while appearing.
    const float hw = 128.0f * a, hh = (2.0f - a) * 128.0f;
    const int l = i == 0 ? Round(x + hw) : Round(x - hw), r = i == 0 ? Round(x - hw) : Round(x + hw);
    // The colour stays opaque and the fade only darkens it: A 127.5 gives grey level 127.
    const uint32_t g = static_cast<uint32_t>(std::clamp(A, 0.0f, 255.0f));
    Draw(pose, l, Round(y - hh), r, Round(y + hh), Region(0, 0, pose->GetWidth() - 1, pose->GetHeight() - 1),
         0xff000000u | (g << 16) | (g << 8) | g);
  }
}

// ---------------------------------------------------------------- stage carousel

void SelectDrawStageCarousel() {
  const SelectWorkData& w = SelectWork;
  const float b = w.stagePanelAlpha;
  const int32_t n = static_cast<int32_t>(w.StageList.size());
  // Nothing is drawn while the panel is faded out or the stage list is empty.
  if (b <= 0.0f || n == 0) return;
  const bool dark = ConnectingSide();
  // The circle's radius is 600 at fade 0 and 400 at fade 1, so the carousel closes in as it
  // appears.
  const float m = (1.0f - b) * 200.0f + 400.0f;
  // One noise model is shared by all seven slots; its frame steps with animCounter.
  kiva::Model* noise = w.SelectResources.noisePlanes[w.animCounter % kSelectNoiseFrames];
  for (int j = -3; j <= 3; ++j) {
    // The same wrap as the roster ring: seven entries centred on the cursor.
    const int32_t v = w.StageList[static_cast<size_t>(((w.stageCursor + j) % n + n) % n)];
    // Slots are 0.375 rad apart, shifted by stageSpin as it eases to 0.
    const float phi = 0.375f * (static_cast<float>(j) + w.stageSpin);
    // Slots lie on a circle about z 180. Example at fade 1, spin 0, j = 1: phi 0.375, x = -400 sin
    // 0.375 ≈ -146.5, z = 400 cos 0.375 + 180 ≈ 552.2; j = 0 sits at x 0, z 580.
    const float px = -m * GameSin(phi), py = 100.0f, pz = m * GameCos(phi) + 180.0f;
    const kiva::Angle16 turn = kiva::RadToAngle(kPi - phi);
    // Ids outside 0..kSelectStageIds - 1 draw only the noise.
    kiva::Model* plane = (v >= 0 && v < kSelectStageIds) ? w.SelectResources.stagePlanes[v] : nullptr;
    if (plane != nullptr) {
      // Grey level 1 for the centre slot and 0.5 for the others; 0 for the connecting side, which
      // does not see the stages.
      const float l = dark ? 0.0f : (j == 0 ? 1.0f : 0.5f);
      // Each model is reset before it is placed, so one slot's position and turn are not carried
      // into the next; this matters most for the noise model drawn in every slot.
      plane->ResetTransform();
      plane->SetDiffuse(b, l, l, l, -1);
      plane->SetPosition(px, py, pz);
      plane->RotateY(turn);
      plane->Update(0.0f);
      plane->Render();
    }
    if (noise != nullptr) {
      noise->ResetTransform();
      if (dark) {
        noise->SetDiffuse(b, 0.5f, 0.5f, 0.5f, -1);
      } else if (j == 0) {
        noise->SetDiffuse(0.0f, 1.0f, 1.0f, 1.0f, -1);
      } else {
        noise->SetDiffuse(0.5f * b, 0.5f, 0.5f, 0.5f, -1);
      }
      noise->SetPosition(px, py, pz);
      noise->RotateY(turn);
      noise->Update(0.0f);
      noise->Render();
    }
  }
}

void SelectDrawStageName() {
  const SelectWorkData& w = SelectWork;
  const float b = w.stagePanelAlpha;
  if (b <= 0.0f) return;
  const float A = b * 255.0f;
  // A dark band across the visible screen behind the name.
  Band(112, 477, 912, 507, kBlack, b * 144.0f, A);
  // The connecting side sees the blinking waiting label and a spinner in place of the stage name.
  if (ConnectingSide()) {
    if (Blinking())
      Draw(w.SelectResources.network, 437, 480, 587, 504, Region(260, 196, 409, 219), SceneColour(kWhite, A));
    Draw(w.SelectResources.spinnerB, 622, 472, 702, 552, SelectSpinnerCell((w.animCounter / 10) % 4),
         SceneColour(kWhite, A));
    return;
  }
  if (w.StageList.empty()) return;
  const int32_t v = w.StageList[static_cast<size_t>(SelectWrapIndex(w.stageCursor, static_cast<int32_t>(w.StageList.size())))];
  Draw(w.SelectResources.stageNames, 392, 476, 632, 508, SelectStageNameCell(v), SceneColour(kWhite, A));
}

void SelectDrawBgmName() {
  const SelectWorkData& w = SelectWork;
  const float b = w.stagePanelAlpha;
  // The connecting side gets no music band at all.
  if (b <= 0.0f || ConnectingSide()) return;
  const float A = b * 255.0f;
  Band(112, 652, 912, 712, kBlack, b * 144.0f, A);
  // The heading label in light grey above the track name.
  Draw(w.SelectResources.system, 462, 660, 562, 680, Region(0, 170, 99, 189), SceneColour(0xc0c0c0u, A));
  if (w.BgmList.empty()) return;
  const int32_t t = w.BgmList[static_cast<size_t>(SelectWrapIndex(w.bgmCursor, static_cast<int32_t>(w.BgmList.size())))];
  Draw(w.SelectResources.bgmNames, 384, 678, 640, 710, SelectBgmCell(t), SceneColour(kWhite, A));
}

// ---------------------------------------------------------------- labels and title

void SelectDrawPlayerLabels() {
  const SelectWorkData& w = SelectWork;
  for (int i = 0; i < kSelectSides; ++i) {
    // Local pads (0 up to CONTROLLER_NONE) take their side's label, the computer label 2 and a
    // remote player label 3; any other value draws nothing.
    const int32_t c = MatchSetup.controller[i];
    int k;
    if (c >= 0 && c < CONTROLLER_NONE) {
      k = i;
    } else if (c == CONTROLLER_CPU) {
      k = 2;
    } else if (c == CONTROLLER_REMOTE) {
      k = 3;
    } else {
      continue;  // no controller: no label
    }
    const int x = SelectPanelX(i, StripD());
    // Labels sit in a 2 x 2 grid of 160 x 24 cells from y 120: label 3 takes (160, 144).
    const int sl = 160 * (k % 2), st = 120 + 24 * (k / 2);
    Draw(w.SelectResources.system, x - 80, 265, x + 80, 289, Region(sl, st, sl + 159, st + 23),
         SceneColour(kWhite, w.stripAlpha * 255.0f));
  }
}

void SelectDrawTitle() {
  // The title plate is fixed and fully opaque, drawn whatever the fades.
  Draw(SelectWork.SelectResources.system, 256, 205, 768, 269, Region(0, 256, 511, 319), 0xffffffffu);
}

// ---------------------------------------------------------------- NetSelect panels

namespace {

constexpr uint32_t kGrey = 0x808080u;
constexpr int kLabelLeft = 437, kLabelRight = 587;  // the centred labels of "sel_network"

kiva::Texture* NetSheet() { return SelectWork.SelectResources.network; }

// A band across the visible screen centred on y, and the lines along its edges.
void RowBand(int y, int halfHeight, bool white, float a) {
  // Fill at 144/255 of the fade, edge lines at the full fade.
  Band(112, y - halfHeight, 912, y + halfHeight, white ? kWhite : kBlack, a * 144.0f, a * 255.0f);
}

// A thin band in a colour with its heading label at the left.
void HeadingBand(int y, uint32_t rgb, int labelTop, float a) {
  // A 16 px strip at half the fade, with its 256 px heading label at the left.
  kiva::Begin2DBlend(kiva::BlendNormal);
  kiva::DrawRect(gfx::Rect{112, y - 8, 912, y + 8}, SceneColour(rgb, a * 128.0f));
  kiva::End2DBlend();
  Draw(NetSheet(), 112, y - 12, 368, y + 12, Region(0, labelTop, 255, labelTop + 23), SceneColour(kWhite, a * 255.0f));
}

kiva::Color32 LabelColour(bool selected, float a) { return SceneColour(selected ? kWhite : kGrey, a * 255.0f); }

// A label of "sel_network" (l, t, r, b) drawn over x0..x1 centred on y.
void Label(int x0, int x1, int y, int l, int t, int r, int b, kiva::Color32 colour) {
  // The height comes from the source rows, so a 24 px label spans y - 12 to y + 12.
  const int h = b - t + 1;
  Draw(NetSheet(), x0, y - h / 2, x1, y - h / 2 + h, Region(l, t, r, b), colour);
}

void Spinner(kiva::Texture* sheet, int cx, int cy, float a) {
  Draw(sheet, cx - 40, cy - 40, cx + 40, cy + 40, SelectSpinnerCell((SelectWork.animCounter / 10) % 4),
       SceneColour(kWhite, a * 255.0f));
}

// The value cell of a settings row: rows 0..2 have two choices (v 0, 1),
// row 3 three (v 0..2).
SelectCell SettingValueCell(int row, int v) {
  // Values are 100 px cells from x 150, choice v a further 100 px across.
  if (row == 3) return Region(150 + 100 * v, 72, 249 + 100 * v, 95);
  return Region(150 + 100 * v, 24 * row, 249 + 100 * v, 24 * row + 23);
}

// Which choice of a settings row is the current value.
int SettingValue(int row) {
  const SelectWorkData& w = SelectWork;
  switch (row) {
    // Row 0 lists showing the opponent first, so a shown opponent choice is value 0; rows 1 and 2
    // put the allowed setting at 1; the delay is clamped to 0..2.
    case 0: return w.showOpponentChoice != 0 ? 0 : 1;
    case 1: return w.colourAllowed != 0 ? 1 : 0;
    case 2: return w.handicapAllowed != 0 ? 1 : 0;
    default: return std::clamp(w.delayChoice, 0, 2);
  }
}

// Rows 0..3 sit at y 332, 380, 428 and 476; rows 4 and 5 jump to 620 and 668.
int SettingsRowY(int r) { return r <= 3 ? 332 + 48 * r : 428 + 48 * r; }

// Rows 0..3 of the settings: band, label and values (all choices, or only
// the agreed one at 542..642). The band of litRow is white, the others black
// (litRow -1: none).
void SettingsRows(float a, int litRow, bool labelsLit, bool agreedOnly) {
  const SelectWorkData& w = SelectWork;
  for (int r = 0; r < 4; ++r) {
    const int y = SettingsRowY(r);
    RowBand(y, 15, r == litRow, a);
    // With labelsLit false every label is white; otherwise only the row at settingsRow is.
    Label(237, 387, y, 0, 24 * r, 149, 24 * r + 23, LabelColour(!labelsLit || w.settingsRow == r, a));
    const int current = SettingValue(r);
    if (agreedOnly) {
      const SelectCell c = SettingValueCell(r, current);
      Draw(NetSheet(), 542, y - 12, 642, y + 12, c, SceneColour(kWhite, a * 255.0f));
      continue;
    }
    // Row 3's three choices start at x 532 and the others' two at 592, 120 px apart, so both sets
    // are centred on 652.
    const int choices = r == 3 ? 3 : 2;
    const int first = r == 3 ? 532 : 592;
    // The connectors under the choices.
    for (int k = 0; k + 1 < choices; ++k) {
      // Connectors are 128 px wide, starting 4 px left of each choice: for choices at 592 and 712
      // one connector spans 588..716.
      const int from = first - 4 + 120 * k;
      Draw(NetSheet(), from, y - 12, from + 128, y + 12, Region(360, 0, 487, 23), SceneColour(kWhite, a * 255.0f));
    }
    for (int v = 0; v < choices; ++v) {
      const int cx = first + 120 * v;
      Draw(NetSheet(), cx - 50, y - 12, cx + 50, y + 12, SettingValueCell(r, v), LabelColour(v == current, a));
    }
  }
}

// Yes and no rows at y0 and y0 + 48, the row at `row` lit.
void YesNoRows(int y0, int row, float a) {
  for (int i = 0; i < 2; ++i) {
    const int y = y0 + 48 * i;
    RowBand(y, 15, row == i, a);
    // Yes and no labels come from 80 px cells at y 24 and 48 of column 360.
    Label(472, 552, y, 360, 24 + 24 * i, 439, 47 + 24 * i, LabelColour(row == i, a));
  }
}

}  // namespace

void NetSelectDrawSideChoice() {
  const float a = SelectWork.sidePanelAlpha;
  if (a <= 0.0f) return;
  HeadingBand(422, 0x97cbffu, 144, a);
  for (int i = 0; i < 2; ++i) {
    const int y = 452 + 48 * i;
    // The lit row is the side this machine currently plays.
    const bool lit = NetConfig.playSide == i;
    RowBand(y, 15, lit, a);
    Label(kLabelLeft, kLabelRight, y, 260, 100 + 24 * i, 409, 123 + 24 * i, LabelColour(lit, a));
  }
}

void NetSelectDrawSettings() {
  const SelectWorkData& w = SelectWork;
  const float a = w.settingsPanelAlpha;
  if (a <= 0.0f) return;
  // Sub-state 510 is the wait to be joined.
  const bool waiting = w.subState == 510;
  // While the settings are edited the row under the cursor lights its whole
  // band, white among black ones, as the side choice does: over the
  // see-through planet a lit label alone on bands that all look alike is
  // hard to find. While waiting to be joined every band is black.
  const int litRow = waiting ? -1 : w.settingsRow;
  HeadingBand(302, 0xffd09cu, 168, a);
  SettingsRows(a, litRow, !waiting, false);
  // Row 4 starts accepting (while waiting: the waiting label); row 5 goes back.
  for (int r = 4; r <= 5; ++r) {
    const int y = SettingsRowY(r);
    // While waiting, row 5 is hidden and row 4 shows the blinking waiting label with a spinner at
    // x 792.
    if (waiting && r == 5) continue;
    RowBand(y, 15, r == litRow, a);
    if (waiting) {
      if (Blinking()) Label(kLabelLeft, kLabelRight, y, 260, 172, 409, 195, SceneColour(kWhite, a * 255.0f));
      Spinner(w.SelectResources.spinnerR, 792, y, a);
    } else {
      Label(237, 387, y, 0, 24 * r, 149, 24 * r + 23, LabelColour(w.settingsRow == r, a));
    }
  }
}

void NetSelectDrawConnecting() {
  const float a = SelectWork.connectPanelAlpha;
  if (a <= 0.0f) return;
  RowBand(512, 15, false, a);
  if (Blinking()) Label(kLabelLeft, kLabelRight, 512, 260, 148, 409, 171, SceneColour(kWhite, a * 255.0f));
  Spinner(SelectWork.SelectResources.spinnerB, 792, 512, a);
}

void NetSelectDrawConfirm() {
  const SelectWorkData& w = SelectWork;
  const float a = w.confirmPanelAlpha;
  if (a <= 0.0f) return;
  HeadingBand(302, 0xffd09cu, 168, a);
  SettingsRows(a, -1, false, true);
  YesNoRows(612, w.joinConfirmRow, a);
}

void NetSelectDrawReturnWait() {
  const float a = SelectWork.returnPanelAlpha;
  if (a <= 0.0f) return;
  RowBand(512, 15, false, a);
  if (Blinking()) Label(kLabelLeft, kLabelRight, 512, 260, 172, 409, 195, SceneColour(kWhite, a * 255.0f));
  Spinner(SelectWork.SelectResources.spinnerR, 792, 512, a);
}

void NetSelectDrawDisconnected() {
  // Dims the whole visible screen, up to half alpha.
  const float a = SelectWork.disconnectDim;
  if (a <= 0.0f) return;
  kiva::Begin2DBlend(kiva::BlendNormal);
  kiva::DrawRect(gfx::Rect{kSceneScreenLeft, kSceneScreenTop, kSceneScreenRight, kSceneScreenBottom},
                 SceneColour(kBlack, a * 128.0f));
  kiva::End2DBlend();
}

void NetSelectDrawQuitConfirm() {
  const float a = SelectWork.quitPanelAlpha;
  if (a <= 0.0f) return;
  YesNoRows(532, SelectWork.quitConfirmRow, a);
}

// Drawn in this order, later over earlier: the quit rows come after the disconnect dim, so they
// stay above it.
void NetSelectDrawPanels() {
  NetSelectDrawSideChoice();
  NetSelectDrawSettings();
  NetSelectDrawConnecting();
  NetSelectDrawConfirm();
  NetSelectDrawReturnWait();
  NetSelectDrawDisconnected();
  NetSelectDrawQuitConfirm();
}

// ---------------------------------------------------------------- ArcSelect

void ArcSelectDrawStrip() {
  const SelectWorkData& w = SelectWork;
  const float A = w.stripAlpha * 255.0f;
  // 1. The band behind the name plate.
  Band(112, 538, 912, 586, kBlack, w.stripAlpha * 128.0f, A, kWhite);
  // 2. The backdrop and, unmirrored over it, the chosen character.
  const SelectCell back = SelectStripCell(w.animCounter % 4);
  // The strip stands at a fixed left position, x 112..272, in place of Select's two panel strips.
  Draw(StripSheet(back.sheet), 112, 256, 272, 768, back, SceneColour(0x909090u, A));
  const int32_t chara = std::clamp(MatchSetup.chara[0], 0, kCharaCount - 1);
  // The character and its name plate follow cursorGlow, so they fade in as the cursor settles.
  const float v = A * w.cursorGlow[0];
  const SelectCell own = SelectStripCell(chara + 4);
  Draw(StripSheet(own.sheet), 112, 256, 272, 768, own, SceneColour(kWhite, v));
  // 3. Its name plate.
  Draw(w.SelectResources.names, 384, 530, 640, 594, SelectNameCell(chara), SceneColour(kWhite, v));
}

void ArcSelectDrawRoster() {
  SelectWorkData& w = SelectWork;
  const SelectResourceSet& res = w.SelectResources;
  const int32_t n = static_cast<int32_t>(w.RosterList.size());
  const float s = w.ringAlpha[0];
  if (s > 0.0f && n > 0) {
    // The spin is measured in icon slots, 90 px each.
    const float spin = 90.0f * w.ringSpin[0];
    // 1. The icons either side of the cursor, fading out with the distance.
    for (int i = -5; i <= 5; ++i) {
      // Alpha falls 55 per slot: slot 4 keeps 35 x s, while slot 5 comes out at -20 x s and is
      // skipped, so at most nine icons show.
      const float alpha = (255.0f - 55.0f * static_cast<float>(std::abs(i))) * s;
      if (alpha < 0.0f) continue;
      const int32_t entry = w.RosterList[static_cast<size_t>(((w.rosterCursor[0] + i) % n + n) % n)];
      // Positive offsets are placed left of the cursor.
      const int x = Round(512.0f - 90.0f * static_cast<float>(i) + spin);
      const SelectCell c = SelectIconCell(entry);
      Draw(res.icons[c.sheet], x - 64, 662 - 64, x + 64, 662 + 64, c, SceneColour(i == 0 ? kWhite : kGrey, alpha));
    }
    // 2. The cursor glow, shrinking onto the icon as it grows.
    const float g = w.cursorGlow[0];
    // ArcSelect turns its glow by its own angle, apart from the roster ring's.
    CursorGlow(res.lockBB, res.lockB, 512.0f + spin, 662.0f, (1.0f - g) * 48.0f + 96.0f, w.arcGlowAngle, s * g);
  }
  // 3.
  w.arcGlowAngle += 2;
  if (w.arcGlowAngle > 3600) w.arcGlowAngle -= 3600;
}

void ArcSelectDrawCommandPanel() {
  const float a = SelectWork.commandPanelAlpha;
  if (a <= 0.0f) return;
  HeadingBand(392, 0x9cffa5u, 192, a);
  for (int i = 0; i < 2; ++i) {
    // Two rows 72 px apart with 60 px bands; their 360 x 64 labels come from y 256 and 320.
    const int y = 452 + 72 * i;
    const bool lit = SelectWork.commandCursor == i;
    RowBand(y, 30, lit, a);
    Label(332, 692, y, 0, 256 + 64 * i, 359, 319 + 64 * i, LabelColour(lit, a));
  }
}
