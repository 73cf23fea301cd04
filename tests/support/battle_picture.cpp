/*
 * Test helpers for OpenGL pictures of battles: colour measures on 0xRRGGBB pixels, a battle set up
 * and torn down around the picture run, a per-frame draw switch the battle polls, and two extra
 * drawings of a frame, the stage alone and the battle without its stage. BeginBattle hands
 * DrawWanted to the battle, so it draws only while DrawThisFrame(true) is in force; EndBattle
 * quits a battle still on and undoes BeginBattle's setup in reverse order.
 */
#include "support/battle_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/battle.h"
#include "game/battle/caption.h"
#include "game/battle/player.h"
#include "game/battle/replaycheck.h"
#include "game/battle/stage.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/mode3d.h"
#include "support/battle_fixture.h"

namespace battlepicture {

int Channel(uint32_t c, int k) { return static_cast<int>((c >> (8 * k)) & 0xFF); }

// Rec. 601 weights on channels scaled to 0..1; pure red 0xFF0000 gives 0.299.
double Luma(uint32_t c) { return (0.299 * Channel(c, 2) + 0.587 * Channel(c, 1) + 0.114 * Channel(c, 0)) / 255.0; }

bool WashedOut(uint32_t c) {
  const int r = Channel(c, 2), g = Channel(c, 1), b = Channel(c, 0);
  // 0xFFF0D0 has max 255 and min 208, so it is washed out; 0xFFC0C0 has blue 192 and is not.
  return std::max({r, g, b}) >= 250 && std::min({r, g, b}) >= 200;
}

bool Differ(uint32_t a, uint32_t b, int by) {
  for (int k = 0; k < 3; ++k)
    if (std::abs(Channel(a, k) - Channel(b, k)) > by) return true;
  return false;
}

bool Drawn(const Frames& f, int x, int y) {
  // Points outside the 800 x 600 frame count as not drawn; a channel more than 24 off the clear
  // colour counts as drawn.
  return x >= 0 && y >= 0 && x < kWidth && y < kHeight && Differ(f.At(f.bare, x, y), kClearColour, 24);
}

bool DrawnWithin(const Frames& f, int x, int y, int edge) {
  for (int dy = -edge; dy <= edge; ++dy)
    for (int dx = -edge; dx <= edge; ++dx)
      if (!Drawn(f, x + dx, y + dy)) return false;
  return true;
}

namespace {
bool g_drawNow = false;
bool DrawWanted() { return g_drawNow; }
}  // namespace

void DrawThisFrame(bool draw) { g_drawNow = draw; }
bool DrawingThisFrame() { return g_drawNow; }

std::filesystem::path ScreensFolder() {
  const std::filesystem::path folder = std::filesystem::path(std::getenv("TR2_BINARY_DIR")) / "screens";
  std::filesystem::create_directories(folder);
  return folder;
}

void BeginBattle(int chara1, int chara2, int stage) {
  g_drawNow = false;
  HeadlessBattleServicesInit();
  Mode3DInit();
  MatchSetup = TwoFighterMatch(static_cast<CharaId>(chara1), static_cast<CharaId>(chara2), 0, 1);
  MatchSetup.stage = stage;
  CurrentScene = 2;
  SceneNeedsInit = 1;
  GameDrawWanted = &DrawWanted;
}

void EndBattle() {
  if (SceneNeedsInit == 0) {
    GameEndReason = END_REASON_QUIT;
    GameExit();
  }
  GameDrawWanted = nullptr;
  g_drawNow = false;
  BackgroundExitAll();
  Mode3DExit();
  HeadlessBattleServicesExit();
}

bool PictureDue(int frames, int at) {
  // The frame judged is the one after `frames` frames, hence frames + 1: with at 280, frames 279
  // is already due.
  return SceneNeedsInit == 0 && frames + 1 >= at && !GameRoundTextRunning() && !FadeRunning();
}

Lab ToLab(uint32_t c) {
  // sRGB decoding to linear light, then XYZ divided by the D65 white, so a white pixel gives L
  // near 100 and a, b near 0.
  const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  const double r = lin(Channel(c, 2) / 255.0), g = lin(Channel(c, 1) / 255.0), b = lin(Channel(c, 0) / 255.0);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double DeltaE(const Lab& p, const Lab& q) {
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

void ToScreen(float x, float y, float* sx, float* sy) {
  float at[3] = {x, y, 0.0f};
  // GameWorldToScreen works in the 1024 x 1024 target, so the visible area's offset is taken off.
  GameWorldToScreen(at);
  *sx = at[0] - kScreenLeft;
  *sy = at[1] - kScreenTop;
}

double PixelsPerUnit(float x, float y) {
  float cx, cy, rx, ry;
  ToScreen(x, y, &cx, &cy);
  ToScreen(x + 75.0f, y, &rx, &ry);
  // Two points 75 arena units apart along x are projected, giving the local scale in pixels per
  // unit.
  return (rx - cx) / 75.0;
}

void DrawStageOnly() {
  Mode3DBegin();
  if (kiva::BeginScene()) {
    // 0xff000000 adds full alpha to the RGB clear colour.
    kiva::ClearTarget(0xff000000u | kClearColour);
    kiva::ClearDepth(1.0f);
    BackgroundDrawAll(1);
    kiva::EndScene();
  }
  Mode3DEnd();
}

void DrawBare() {
  std::vector<BackgroundId> loaded;
  // With BackgroundLoadedList emptied for one GameDraw no stage is drawn; the second swap puts the
  // list back.
  loaded.swap(BackgroundLoadedList);
  GameDraw();
  loaded.swap(BackgroundLoadedList);
}

}  // namespace battlepicture
