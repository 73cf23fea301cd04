// What the weapon kinds of DOBRA, FENWY, GORSE, QUILL, CORVI, WREN, JESSA,
// BEXIL, TAVIEL and EBBE draw, one table per module: each row a shot of a kind
// in a given state, at a given angle and camera zoom, against the quads (the
// picture, centre, half extents, turn, source cell, colour and blend) or the
// model layers (set, frame, place, turn, colour, scale and blend) it should
// lay, through recording stand-ins for the sprite sets and the beam pictures.
// The draws go through the modules' own draw loops. QUILL's tethers, which
// draw lines, are drawn on the null device and read back.
//
// Fighters: side 1 has the colours 2, 6, 9 in colour slot 0, side 2 the
// colours 1, 7, 3 in slot 1 (the kind tests' fixture).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/battlecamera.h"
#include "game/battle/player.h"
#include "game/shell/registry.h"
#include "game/weapons/beam.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "platform/gfx/device.h"
#include "support/draw_rows.h"
#include "support/effect_fixture.h"
#include "support/kinds_fixture.h"
#include "support/texture_env.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDiag = 0.7853982f;  // a quarter turn's half: the diagonal
constexpr int kNormal = kiva::BlendNormal;
constexpr int kAdd = kiva::BlendAdd;

constexpr kiva::Color32 White(int alpha) { return (static_cast<kiva::Color32>(alpha & 0xFF) << 24) | 0x00FFFFFFu; }

// The "beamSphere" cells of the colours the rows use (glow, core).
kiva::RectI Glow(int colour) {
  switch (colour) {
    case 1: return {150, 0, 249, 99};
    case 2: return {50, 100, 149, 199};
    case 3: return {150, 100, 249, 199};
    case 7: return {150, 300, 249, 399};
    case 9: return {150, 400, 249, 499};
    case 11: return {400, 0, 499, 99};
    default: ADD_FAILURE() << "no glow cell written for colour " << colour; return {};
  }
}
kiva::RectI Core(int colour) {
  switch (colour) {
    case 1: return {0, 50, 49, 99};
    case 2: return {0, 100, 49, 149};
    case 3: return {0, 150, 49, 199};
    case 7: return {0, 350, 49, 399};
    case 9: return {0, 450, 49, 499};
    case 11: return {250, 50, 299, 99};
    default: ADD_FAILURE() << "no core cell written for colour " << colour; return {};
  }
}

// The point `d` along `angle` from (x, y).
struct Pt {
  float x, y;
};
Pt Along(Pt o, float angle, float d) { return {o.x + std::cos(angle) * d, o.y + std::sin(angle) * d}; }

QuadWant Quad(TexRef t, Pt c, float hw, float hh, float turn, kiva::RectI src, int alpha, int blend) {
  return QuadWant{t, c.x, c.y, hw, hh, turn, src, White(alpha), blend};
}
// A sphere of the beam pictures: the glow cell, then the core cell, upright.
void Sphere(std::vector<QuadWant>& out, Pt c, int colour, float glow, float core, int glowAlpha, int glowBlend,
            int coreAlpha, int coreBlend) {
  out.push_back(Quad({kBeamSphere}, c, glow, glow, 0.0f, Glow(colour), glowAlpha, glowBlend));
  out.push_back(Quad({kBeamSphere}, c, core, core, 0.0f, Core(colour), coreAlpha, coreBlend));
}

class WeaponDrawRowsTest : public KindsTest {
 protected:
  WeaponDrawRowsTest() : KindsTest(CHARA_GORSE) {}
  void SetUp() override {
    KindsTest::SetUp();
    SlotPerSide();
    kiva::SetBlendMode(kiva::BlendNormal);
  }
  void TearDown() override {
    CameraZoom = 1.0f;
    kiva::SetBlendMode(kiva::BlendNormal);
    KindsTest::TearDown();
  }
  // One row: empty lists, stand-ins for what the row names, the camera zoom,
  // the blend mode every draw leaves (Normal), the shot that `make` creates
  // and sets up, the module's draw loop; then the recorded draws against the
  // row's.
  template <typename Want>
  void ExpectRow(const char* name, float zoom, const std::vector<Want>& want, const std::function<void()>& make,
                 void (*draw)()) {
    SCOPED_TRACE(name);
    ClearLists();
    DrawRig rig;
    rig.Provide(want);
    CameraZoom = zoom;
    SideColourTable[1][0] = 2;
    kiva::SetBlendMode(kiva::BlendNormal);
    make();
    if (HasFatalFailure()) return;
    draw();
    Expect(rig, want, name);
  }
  static void Expect(DrawRig& rig, const std::vector<QuadWant>& want, const char* name) { rig.ExpectQuads(want, name); }
  static void Expect(DrawRig& rig, const std::vector<ModelWant>& want, const char* name) {
    rig.ExpectModels(want, name);
  }
};

// ================================================================ lasers

struct LaserRow {
  const char* name;
  CharaId chara;
  int code;
  int side;
  int age;
  float angle;
  float zoom;
  std::vector<QuadWant> want;
};

constexpr Pt kOrigin{-100.0f, 50.0f};

// The chain lasers: PELLA's sheet layout (EBBE) and GORSE's. A muzzle quad at
// segment 0 (half size `muzzle` plus `pulsePixels` on pulse frames), then two
// quads at every later segment (30 apart); GORSE leaves the last one out.
struct ChainLook {
  int sheet;
  float muzzle, pulsePixels;
  kiva::RectI muzzleSrc;
  float aw, ah, aPulse;  // quad A: half width, half height (pulse frames: aPulse), both fading
  kiva::RectI aSrc;
  int aAlpha;
  float bw, bh;  // quad B
  bool bFades;
  kiva::RectI bSrc;
  int bAlpha;
  int segments;  // drawn
};
const ChainLook kEbbeChain{558,  60.0f, 5.0f,  {448, 64, 512, 127}, 80.0f, 50.0f, 60.0f, {320, 64, 383, 127}, 32,
                           120.0f, 20.0f, false, {384, 64, 447, 127}, 32, 60};
const ChainLook kGorseChain{246,   60.0f, 10.0f, {448, 192, 512, 255}, 50.0f, 50.0f, 60.0f, {320, 192, 383, 255}, 32,
                            50.0f, 10.0f, true,  {256, 192, 319, 255}, 255, 59};

std::vector<QuadWant> Chain(const ChainLook& k, int age, float angle, int slot) {
  const bool pulse = (age / 3) % 2 == 0;
  const float fade = age > 20 ? static_cast<float>(30 - age) / 10.0f : 1.0f;
  std::vector<QuadWant> out;
  for (int i = 0; i < k.segments; ++i) {
    const Pt p = Along(kOrigin, angle, 30.0f * static_cast<float>(i));
    if (i == 0) {
      QuadWant m = Quad({k.sheet, 0, slot}, p, k.muzzle, k.muzzle, angle, k.muzzleSrc, 255, kAdd);
      m.pixels = pulse ? k.pulsePixels : 0.0f;
      out.push_back(m);
      continue;
    }
    out.push_back(Quad({k.sheet, 0, slot}, p, k.aw, (pulse ? k.aPulse : k.ah) * fade, angle, k.aSrc, k.aAlpha, kAdd));
    out.push_back(Quad({k.sheet, 0, slot}, p, k.bw, k.bh * (k.bFades ? fade : 1.0f), angle, k.bSrc, k.bAlpha, kAdd));
  }
  return out;
}

// The wide band: three quads centred `d` along the laser, half length `l`.
std::vector<QuadWant> Band(TexRef t, float angle, float d, float l, float h, float core, int k, int coreAlpha) {
  const Pt c = Along(kOrigin, angle, d);
  const int top = 200 + 40 * k;
  return {Quad(t, c, l, h, angle, {0, 100, 511, 199}, 64, kNormal),
          Quad(t, c, l, h * 0.75f, angle, {0, 0, 511, 99}, 128, kAdd),
          Quad(t, c, l, core, angle, {0, top, 511, top + 39}, coreAlpha, kAdd)};
}

// CORVI's band with its sphere 30 along the laser (F the fade; the alphas as
// the kind gives them).
std::vector<QuadWant> CorviLaser(int slot, float angle, float h, float core, int k, int f, float g, int colour,
                                 int glowAlpha, int coreAlpha) {
  const TexRef t{423, 0, slot};
  const Pt c = Along(kOrigin, angle, 1000.0f);
  const int top = 160 + 60 * k;
  std::vector<QuadWant> out = {Quad(t, c, 1000.0f, h, angle, {0, 340, 511, 499}, f / 5, kNormal),
                               Quad(t, c, 1000.0f, h * 0.75f, angle, {0, 0, 511, 159}, f / 3, kAdd),
                               Quad(t, c, 1000.0f, core, angle, {0, top, 511, top + 59}, 160, kAdd)};
  const Pt s = Along(kOrigin, angle, 30.0f);
  out.push_back(Quad({kBeamSphere}, s, g, g, 0.0f, Glow(colour), glowAlpha, kAdd));
  QuadWant coreQuad = Quad({kBeamSphere}, s, g, g, 0.0f, Core(colour), coreAlpha, kAdd);
  coreQuad.pixels = 0.5f;
  out.push_back(coreQuad);
  return out;
}

std::vector<QuadWant> Taviel(float angle, float h, int k) {
  const TexRef t{494, 0, 0};
  const Pt c = Along(kOrigin, angle, 1000.0f);
  const int top = 160 + 60 * k;
  return {Quad(t, c, 1000.0f, h, angle, {0, 0, 511, 159}, 128, kAdd),
          Quad(t, c, 1000.0f, h * 0.15f, angle, {0, top, 511, top + 59}, 64, kAdd)};
}

std::vector<LaserRow> LaserRows() {
  const TexRef gorseBand{246, 1, 0};
  const TexRef bexilBand{394, 0, 0};
  return {
      // EBBE's chain (sheet 558): age 4 is no pulse frame; at age 22 the body is 0.8 as thick.
      {"EBBE 100 age 4", CHARA_EBBE, 100, 1, 4, kDiag, 2.0f, Chain(kEbbeChain, 4, kDiag, 0)},
      {"EBBE 100 age 22", CHARA_EBBE, 100, 2, 22, 2.5f, 1.0f, Chain(kEbbeChain, 22, 2.5f, 1)},
      // GORSE's chain (sheet 246 texture 0, 59 segments drawn): age 1 pulses; age 25 pulses and fades to 0.5.
      {"GORSE 100 age 1", CHARA_GORSE, 100, 1, 1, kDiag, 0.5f, Chain(kGorseChain, 1, kDiag, 0)},
      {"GORSE 100 age 25", CHARA_GORSE, 100, 1, 25, -2.0f, 2.0f, Chain(kGorseChain, 25, -2.0f, 0)},
      // GORSE's wide lasers (sheet 246 texture 1): 200 at age 4 opens by 2.8 (150 x 2.8, core 40 x 2.8, k 2).
      {"GORSE 200 age 4", CHARA_GORSE, 200, 1, 4, kDiag, 2.0f,
       Band(gorseBand, kDiag, 1000.0f, 1000.0f, 420.0f, 112.0f, 2, 192)},
      // 250 at age 30: a flicker frame (280), core 60, k 0.
      {"GORSE 250 age 30", CHARA_GORSE, 250, 1, 30, 0.0f, 1.0f,
       Band(gorseBand, 0.0f, 1000.0f, 1000.0f, 280.0f, 60.0f, 0, 192)},
      // 260 at age 60: closing by (70 - 60) / 20 = 0.5 (280 x 0.5, core 70 x 0.5), k 0.
      {"GORSE 260 age 60", CHARA_GORSE, 260, 1, 60, -2.0f, 0.5f,
       Band(gorseBand, -2.0f, 1000.0f, 1000.0f, 140.0f, 35.0f, 0, 192)},
      // BEXIL's special laser (sheet 394) at age 7: flicker 180 opened by 1.9, core 60 x 1.9, k 0.
      {"BEXIL 100 age 7", CHARA_BEXIL, 100, 1, 7, 2.5f, 2.0f,
       Band(bexilBand, 2.5f, 1000.0f, 1000.0f, 342.0f, 114.0f, 0, 192)},
      // BEXIL's hyper laser at age 75: flicker 540 closing by 0.75, core 240 x 0.75, k 1, its core at alpha 255.
      {"BEXIL 200 age 75", CHARA_BEXIL, 200, 1, 75, kDiag, 1.0f,
       Band(bexilBand, kDiag, 1150.0f, 1200.0f, 405.0f, 180.0f, 1, 255)},
      // TAVIEL's lance (sheet 494): 40 thick through age 10 (k 2), then 70 - 3 age (age 15: 25, k 1).
      {"TAVIEL 100 age 5", CHARA_TAVIEL, 100, 1, 5, kDiag, 2.0f, Taviel(kDiag, 40.0f, 2)},
      {"TAVIEL 100 age 15", CHARA_TAVIEL, 100, 1, 15, 0.0f, 1.0f, Taviel(0.0f, 25.0f, 1)},
      // CORVI 100 at age 2: flicker 100 opening by 2 / 5, core 20 x 0.4, sphere 50 x 0.4 in colour 2; F 255.
      {"CORVI 100 age 2", CHARA_CORVI, 100, 1, 2, kDiag, 2.0f,
       CorviLaser(0, kDiag, 40.0f, 8.0f, 1, 255, 20.0f, 2, 127, 255)},
      // CORVI 150 at age 35 on side 2: flicker 120 closing by 0.5, F 127, k 2, sphere 25 in colour 1.
      {"CORVI 150 age 35", CHARA_CORVI, 150, 2, 35, 2.5f, 1.0f,
       CorviLaser(1, 2.5f, 60.0f, 15.0f, 2, 127, 25.0f, 1, 63, 127)},
      // CORVI 200 at age 65: 180 closing by 0.5, F 127, k 2, sphere 100 x 0.5 at F / 4 and F / 2.
      {"CORVI 200 age 65", CHARA_CORVI, 200, 1, 65, -1.0f, 0.5f,
       CorviLaser(0, -1.0f, 90.0f, 15.0f, 2, 127, 50.0f, 2, 31, 63)},
  };
}

TEST_F(WeaponDrawRowsTest, LaserDraws) {
  for (const LaserRow& row : LaserRows()) {
    ExpectRow(row.name, row.zoom, row.want, [&row] {
      const float origin[3] = {kOrigin.x, kOrigin.y, 0.0f};
      const int slot = row.side - 1;
      ASSERT_EQ(LaserCreateTable[row.chara](row.code, origin, row.angle, 100 + slot, row.side, slot), 0);
      LaserShot& laser = LaserList[0];
      laser.age = row.age;
      if (row.code == 100 && (row.chara == CHARA_EBBE || row.chara == CHARA_GORSE)) {
        ASSERT_TRUE(LaserUpdateTable[row.chara](laser));  // the chain is built by the update
      }
    }, &LaserDraw);
  }
}

// ================================================================ beams

struct BeamRow {
  const char* name;
  CharaId chara;
  int code;
  int side;
  float angle;
  float zoom;
  std::function<void(BeamShot&)> state;  // fields set after the create
  std::vector<QuadWant> want;
};

constexpr Pt kShot{120.0f, -80.0f};

std::vector<QuadWant> SphereAt(Pt c, int colour, float glow, float core, int glowAlpha, int coreAlpha) {
  std::vector<QuadWant> out;
  Sphere(out, c, colour, glow, core, glowAlpha, kNormal, coreAlpha, kAdd);
  return out;
}

// QUILL's wall: the glow and core cells stretched across the shot, then the
// two end caps `cap` to either side of its course.
std::vector<QuadWant> Wall(int colour, float angle, float move, float alpha, float glowH, float coreH, float cap) {
  std::vector<QuadWant> out = {
      Quad({kBeamSphere}, kShot, 10.0f, glowH * alpha, angle, Glow(colour), static_cast<int>(alpha * 64.0f), kNormal),
      Quad({kBeamSphere}, kShot, 2.0f, coreH * alpha, angle, Core(colour), static_cast<int>(alpha * 255.0f), kAdd)};
  for (float side : {-kPi / 2.0f, kPi / 2.0f}) {
    Sphere(out, Along(kShot, move + side, cap * alpha), colour, 20.0f, 6.0f, static_cast<int>(alpha * 96.0f), kNormal,
           static_cast<int>(alpha * 255.0f), kAdd);
  }
  return out;
}

// A pair of quads of a sprite set, both of half size (w, h) and (w2, h2).
std::vector<QuadWant> SetPair(TexRef a, TexRef b, float w, float h, float w2, float h2, float turn,
                              kiva::RectI src, int alphaA, int blendA, int alphaB, int blendB) {
  return {Quad(a, kShot, w, h, turn, src, alphaA, blendA), Quad(b, kShot, w2, h2, turn, src, alphaB, blendB)};
}

std::vector<BeamRow> BeamRows() {
  return {
      // QUILL's orbs: a sphere of colour column 0 at 30 and 15 times the scale.
      {"QUILL 100 orb", CHARA_QUILL, 100, 1, kDiag, 2.0f, [](BeamShot&) {}, SphereAt(kShot, 2, 90.0f, 45.0f, 96, 255)},
      {"QUILL 110 burst", CHARA_QUILL, 100, 2, 2.5f, 1.0f,
       [](BeamShot& b) {
         b.code = 110;
         b.scale = 1.5f;
       },
       SphereAt(kShot, 1, 45.0f, 22.5f, 96, 255)},
      // QUILL's walls (colour column 2), half faded in: glow 90 x alpha and core 100 x alpha high, caps 80 x alpha out.
      {"QUILL 300 wall", CHARA_QUILL, 300, 1, kDiag, 2.0f, [](BeamShot& b) { b.alpha = 0.5f; },
       Wall(9, kDiag, kDiag, 0.5f, 90.0f, 100.0f, 80.0f)},
      // The large wall: 120 for all three; the caps follow the course, not the draw angle.
      {"QUILL 310 wall", CHARA_QUILL, 310, 2, 2.5f, 1.0f,
       [](BeamShot& b) {
         b.alpha = 1.0f;
         b.moveAngle = 1.0f;
       },
       Wall(3, 2.5f, 1.0f, 1.0f, 120.0f, 120.0f, 120.0f)},
      // A colour of the atlas's second block (index 11).
      {"QUILL 105 orb in colour 11", CHARA_QUILL, 105, 1, kDiag, 1.0f, [](BeamShot&) { SideColourTable[1][0] = 11; },
       SphereAt(kShot, 11, 90.0f, 45.0f, 96, 255)},
      {"QUILL 200 curving shot", CHARA_QUILL, 200, 1, kDiag, 1.0f, [](BeamShot&) {}, {}},
      // FENWY's orb and burst: a sphere of 24 and 10 times the scale.
      {"FENWY 100 orb", CHARA_FENWY, 100, 1, kDiag, 0.5f, [](BeamShot&) {}, SphereAt(kShot, 2, 72.0f, 30.0f, 96, 255)},
      {"FENWY 110 burst", CHARA_FENWY, 100, 2, 0.0f, 2.0f,
       [](BeamShot& b) {
         b.code = 110;
         b.scale = 2.5f;
       },
       SphereAt(kShot, 1, 60.0f, 25.0f, 96, 255)},
      // FENWY's core shot: set 198 of the side's slot, frame 4 then frame 3, 24 x scale, turned.
      {"FENWY 200 core", CHARA_FENWY, 200, 2, kDiag, 2.0f, [](BeamShot&) {},
       SetPair({198, 4, 1}, {198, 3, 1}, 48.0f, 48.0f, 48.0f, 48.0f, kDiag, {0, 0, 63, 63}, 128, kNormal, 255, kAdd)},
      {"FENWY 300 bolt", CHARA_FENWY, 300, 1, kDiag, 1.0f, [](BeamShot&) {}, {}},
      // JESSA's bell (set 364) turns with its draw angle itself: 144 and 128 times the scale.
      {"JESSA 100 bell", CHARA_JESSA, 100, 1, 1.0f, 2.0f, [](BeamShot& b) { b.scale = 2.0f; },
       SetPair({364, 0, 0}, {364, 0, 0}, 288.0f, 288.0f, 256.0f, 256.0f, -1.0f, {0, 0, 255, 255}, 128, kNormal, 255,
               kAdd)},
      // Her wisps (set 365, frame 0 for 200, 1 for 210): 24 before they are active, 48 after, the core 0.75 of it.
      {"JESSA 200 wisp circling", CHARA_JESSA, 200, 1, kDiag, 1.0f, [](BeamShot&) {},
       SetPair({365, 0, 0}, {365, 0, 0}, 24.0f, 24.0f, 18.0f, 18.0f, -kDiag, {0, 0, 63, 63}, 128, kNormal, 128, kAdd)},
      {"JESSA 210 wisp homing", CHARA_JESSA, 210, 2, -2.0f, 0.5f, [](BeamShot& b) { b.active = 1; },
       SetPair({365, 1, 1}, {365, 1, 1}, 48.0f, 48.0f, 36.0f, 36.0f, 2.0f, {0, 0, 63, 63}, 128, kNormal, 255, kAdd)},
      // Her ring shots: the sphere cells stretched (40 x 20, 20 x 10) and turned; 300 in column 0, 310 in column 1.
      {"JESSA 300 ring shot", CHARA_JESSA, 300, 1, kDiag, 2.0f, [](BeamShot&) {},
       {Quad({kBeamSphere}, kShot, 40.0f, 20.0f, kDiag, Glow(2), 96, kNormal),
        Quad({kBeamSphere}, kShot, 20.0f, 10.0f, kDiag, Core(2), 255, kAdd)}},
      {"JESSA 310 ring shot", CHARA_JESSA, 310, 2, 2.5f, 1.0f, [](BeamShot&) {},
       {Quad({kBeamSphere}, kShot, 40.0f, 20.0f, 2.5f, Glow(7), 96, kNormal),
        Quad({kBeamSphere}, kShot, 20.0f, 10.0f, 2.5f, Core(7), 255, kAdd)}},
      // CORVI's heavy bolt: the cells stretched to 50 x 20 and 30 x 10, turned.
      {"CORVI 200 heavy bolt", CHARA_CORVI, 200, 1, kDiag, 2.0f, [](BeamShot&) {},
       {Quad({kBeamSphere}, kShot, 50.0f, 20.0f, kDiag, Glow(2), 96, kNormal),
        Quad({kBeamSphere}, kShot, 30.0f, 10.0f, kDiag, Core(2), 255, kAdd)}},
      // Her orb and its burst: spheres of 24 and 15 times the scale.
      {"CORVI 300 orb", CHARA_CORVI, 300, 2, 1.0f, 0.5f, [](BeamShot&) {}, SphereAt(kShot, 1, 48.0f, 30.0f, 96, 255)},
      {"CORVI 310 burst", CHARA_CORVI, 300, 1, 1.0f, 1.0f,
       [](BeamShot& b) {
         b.code = 310;
         b.scale = 1.5f;
       },
       SphereAt(kShot, 2, 36.0f, 22.5f, 96, 255)},
      {"CORVI 100 bolt", CHARA_CORVI, 100, 1, kDiag, 1.0f, [](BeamShot&) {}, {}},
      // GORSE's returned shot is a sphere (30, 15) only while it waits; the others draw nothing.
      {"GORSE 300 waiting", CHARA_GORSE, 300, 1, kDiag, 2.0f, [](BeamShot& b) { b.age = 10; },
       SphereAt(kShot, 2, 30.0f, 15.0f, 96, 255)},
      {"GORSE 300 fired", CHARA_GORSE, 300, 1, kDiag, 2.0f, [](BeamShot& b) { b.age = 1005; }, {}},
      {"GORSE 100 bolt", CHARA_GORSE, 100, 1, kDiag, 1.0f, [](BeamShot&) {}, {}},
      {"GORSE 200 ball", CHARA_GORSE, 200, 1, kDiag, 1.0f, [](BeamShot&) {}, {}},
      // WREN's moons (set 456): frame 1 then frame 0, 64 x 64 (100) or 64 x 32 (200) times the scale, turned.
      {"WREN 100 moon", CHARA_WREN, 100, 1, kDiag, 2.0f, [](BeamShot&) {},
       SetPair({456, 1, 0}, {456, 0, 0}, 64.0f, 64.0f, 64.0f, 64.0f, kDiag, {0, 0, 255, 255}, 255, kNormal, 255, kAdd)},
      {"WREN 200 moon", CHARA_WREN, 200, 2, 2.5f, 1.0f, [](BeamShot& b) { b.scale = 1.5f; },
       SetPair({456, 1, 1}, {456, 0, 1}, 96.0f, 48.0f, 96.0f, 48.0f, 2.5f, {0, 0, 255, 255}, 255, kNormal, 255, kAdd)},
      // EBBE's shot: a sphere (24, 10 times the scale, at its alpha) while it forms; nothing in flight.
      {"EBBE 100 forming", CHARA_EBBE, 100, 1, kDiag, 2.0f,
       [](BeamShot& b) {
         b.age = 5;
         b.alpha = 0.5f;
         b.scale = 3.0f;
       },
       SphereAt(kShot, 2, 72.0f, 30.0f, 48, 127)},
      {"EBBE 100 flying", CHARA_EBBE, 100, 1, kDiag, 1.0f, [](BeamShot& b) { b.age = 1000; }, {}},
      // BEXIL's and TAVIEL's beams are seen through their trail effects only.
      {"BEXIL 100 bolt", CHARA_BEXIL, 100, 1, kDiag, 1.0f, [](BeamShot&) {}, {}},
      {"BEXIL 150 bolt", CHARA_BEXIL, 150, 1, kDiag, 1.0f, [](BeamShot&) {}, {}},
      {"TAVIEL 100 icicle", CHARA_TAVIEL, 100, 1, kDiag, 1.0f, [](BeamShot&) {}, {}},
      {"TAVIEL 200 shot", CHARA_TAVIEL, 200, 1, kDiag, 1.0f, [](BeamShot&) {}, {}},
      {"TAVIEL 300 shot", CHARA_TAVIEL, 300, 1, kDiag, 1.0f, [](BeamShot&) {}, {}},
  };
}

TEST_F(WeaponDrawRowsTest, BeamDraws) {
  for (const BeamRow& row : BeamRows()) {
    ExpectRow(row.name, row.zoom, row.want, [&row] {
      const float at[3] = {kShot.x, kShot.y, 0.0f};
      ASSERT_EQ(BeamCreateTable[row.chara](row.code, at, row.angle, 100 + row.side - 1, 0, row.side), 0);
      row.state(BeamList[0]);
    }, &BeamDraw);
  }
}

// ================================================================ missiles

struct MissileRow {
  const char* name;
  CharaId chara;
  int code;
  int side;
  float angle;
  std::function<void(MissileShot&)> state;  // fields set after the create (age, appear, ...)
  std::vector<ModelWant> want;
};

// Pulses from p = 2 pi (age mod period) / period: base + amplitude sin p.
float Pulse(float base, float amplitude, int age, int period) {
  return base + amplitude * std::sin(2.0f * kPi * static_cast<float>(age % period) / static_cast<float>(period));
}
float PulseA(int age) { return Pulse(0.85f, 0.15f, age, 50); }
float PulseB(int age) { return Pulse(0.75f, 0.25f, age, 50); }

// A layer at the shot (or at `at`), turned by `turn`.
ModelWant Layer(int set, int frame, int slot, float turn, int blend, Pt at = kShot) {
  return ModelWant{set, frame, at.x, at.y, turn, false, 1, 1, 1, 1, 1, 1, 1, blend, slot};
}
ModelWant Tint(ModelWant w, float a, float r, float g, float b) {
  w.diffuse = true;
  w.a = a;
  w.r = r;
  w.g = g;
  w.b = b;
  return w;
}
ModelWant Scale(ModelWant w, float sx, float sy, float sz = 1.0f) {
  w.sx = sx;
  w.sy = sy;
  w.sz = sz;
  return w;
}

// The usual missile look: a body frame as it is, then two glow frames added
// with pulses A and B.
std::vector<ModelWant> BodyAndGlows(int set, int body, int glowA, int glowB, int slot, float turn, float a, float b) {
  return {Layer(set, body, slot, turn, kNormal), Tint(Layer(set, glowA, slot, turn, kAdd), a, 1, 1, 1),
          Tint(Layer(set, glowB, slot, turn, kAdd), b, 1, 1, 1)};
}

// The exhaust flame 42 behind the nose: frame 1, then frame 0, squeezed to
// (1, 0.3) on even age / 2.
std::vector<ModelWant> Flame(int set, int slot, float angle, int age) {
  const Pt at = Along(kShot, angle + kPi, 42.0f);
  ModelWant core = Layer(set, 0, slot, angle, kAdd, at);
  if ((age / 2) % 2 == 0) core = Scale(core, 1.0f, 0.3f);
  return {Layer(set, 1, slot, angle, kAdd, at), core};
}

std::vector<ModelWant> Join(std::initializer_list<std::vector<ModelWant>> parts) {
  std::vector<ModelWant> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// TAVIEL's ice pair: the glow frame 3 added with (pulse B x fade, s, s, s),
// then the body frame (age / 2) mod 3 with alpha `fade` and the red (slot 0)
// or green (slot 1) channel pulsing with pulse C x fade.
std::vector<ModelWant> IcePair(int set, int slot, int age, float s, float k, float turn, float fade) {
  const float b = PulseB(age) * fade;
  const float c = Pulse(0.85f, 0.15f, age, 20) * fade;
  const float sx = k * s, sy = k * (4.0f - 3.0f * s);
  const ModelWant glow = Scale(Tint(Layer(set, 3, slot, turn, kAdd), b, s, s, s), sx, sy, sx);
  ModelWant body = Scale(Layer(set, (age / 2) % 3, slot, turn, kNormal), sx, sy, sx);
  body = slot == 0 ? Tint(body, fade, s * c, s, s) : Tint(body, fade, s, s * c, s);
  return {glow, body};
}

std::vector<MissileRow> MissileRows() {
  std::vector<MissileRow> rows;
  // DOBRA's knife (set 160) while it appears: a black body stretched to (3 - 2s, s) with z scale 0, glows at that scale.
  {
    const float s = 0.5f;
    const int age = 7;
    rows.push_back({"DOBRA 100 knife appearing", CHARA_DOBRA, 100, 1, kDiag,
                    [=](MissileShot& m) {
                      m.age = age;
                      m.appear = s;
                    },
                    {Scale(Tint(Layer(160, 0, 0, kDiag, kNormal), 1, 0, 0, 0), 2.0f, 0.5f, 0.0f),
                     Scale(Tint(Layer(160, 1, 0, kDiag, kAdd), PulseA(age), 1, 1, 1), 2.0f, 0.5f, 0.0f),
                     Scale(Tint(Layer(160, 2, 0, kDiag, kAdd), PulseB(age), 1, 1, 1), 2.0f, 0.5f, 0.0f)}});
  }
  // The stuck knife adds the impact set 166 under and over it at (k, k), k = pulse A x s x 0.5.
  {
    const int age = 30;
    const float k = PulseA(age) * 0.5f;
    rows.push_back({"DOBRA 101 stuck knife", CHARA_DOBRA, 100, 2, 2.5f,
                    [=](MissileShot& m) {
                      m.code = 101;
                      m.age = age;
                      m.appear = 1.0f;
                    },
                    {Scale(Tint(Layer(166, 0, 1, 2.5f, kNormal), PulseA(age) * 0.5f, 1, 1, 1), k, k, 0.0f),
                     Scale(Tint(Layer(160, 0, 1, 2.5f, kNormal), 1, 1, 1, 1), 1.0f, 1.0f, 0.0f),
                     Scale(Tint(Layer(160, 1, 1, 2.5f, kAdd), PulseA(age), 1, 1, 1), 1.0f, 1.0f, 0.0f),
                     Scale(Tint(Layer(160, 2, 1, 2.5f, kAdd), PulseB(age), 1, 1, 1), 1.0f, 1.0f, 0.0f),
                     Scale(Tint(Layer(166, 1, 1, 2.5f, kAdd), PulseB(age), 0.5f, 0.5f, 0.5f), k, k, 0.0f)}});
  }
  // The gimlet (set 161): its body at (2 - s, s) with no colour of its own; glows only once s is 1.
  rows.push_back({"DOBRA 200 gimlet appearing", CHARA_DOBRA, 200, 1, -1.0f, [](MissileShot& m) { m.appear = 0.4f; },
                  {Scale(Layer(161, 0, 0, -1.0f, kNormal), 1.6f, 0.4f)}});
  {
    const int age = 12;
    rows.push_back({"DOBRA 200 gimlet", CHARA_DOBRA, 200, 1, kDiag,
                    [=](MissileShot& m) {
                      m.age = age;
                      m.appear = 1.0f;
                    },
                    BodyAndGlows(161, 0, 1, 2, 0, kDiag, PulseA(age), PulseB(age))});
  }
  // FENWY's core (set 198): the body in its colour at (s, s), then the glows at the same scale.
  {
    const int age = 13;
    std::vector<ModelWant> want = BodyAndGlows(198, 0, 1, 2, 1, 2.5f, PulseA(age), PulseB(age));
    want[0] = Tint(want[0], 1, 1, 1, 1);
    rows.push_back({"FENWY 100 core", CHARA_FENWY, 100, 2, 2.5f, [=](MissileShot& m) { m.age = age; }, want});
    std::vector<ModelWant> half = BodyAndGlows(198, 0, 1, 2, 0, kDiag, PulseA(age), PulseB(age));
    half[0] = Tint(half[0], 1, 0, 0, 0);
    for (ModelWant& w : half) w = Scale(w, 0.5f, 0.5f);
    rows.push_back({"FENWY 100 core half grown", CHARA_FENWY, 100, 1, kDiag,
                    [=](MissileShot& m) {
                      m.age = age;
                      m.appear = 0.5f;
                    },
                    half});
  }
  // GORSE's swarm and thruster shots (set 244, frame (age / 3) mod 3); the larger kinds at 1.25.
  rows.push_back({"GORSE 100 swarm shot", CHARA_GORSE, 100, 1, kDiag, [](MissileShot& m) { m.age = 7; },
                  {Layer(244, 2, 0, kDiag, kNormal)}});
  rows.push_back({"GORSE 160 thruster", CHARA_GORSE, 160, 2, -2.0f, [](MissileShot& m) { m.age = 4; },
                  {Scale(Layer(244, 1, 1, -2.0f, kNormal), 1.25f, 1.25f, 1.25f)}});
  // Reflectors (set 247): black and (s, 3 - 2s, 1) until whole; glows at that scale.
  {
    const int age = 3;
    std::vector<ModelWant> want = BodyAndGlows(247, 0, 1, 2, 0, kDiag, PulseA(age), PulseB(age));
    want[0] = Tint(want[0], 1, 0, 0, 0);
    for (ModelWant& w : want) w = Scale(w, 0.3f, 2.4f);
    rows.push_back({"GORSE 200 reflector appearing", CHARA_GORSE, 200, 1, kDiag,
                    [=](MissileShot& m) {
                      m.age = age;
                      m.appear = 0.3f;
                    },
                    want});
  }
  {
    const int age = 40;
    std::vector<ModelWant> want = BodyAndGlows(247, 0, 1, 2, 1, 1.0f, PulseA(age), PulseB(age));
    want[0] = Tint(want[0], 1, 1, 1, 1);
    rows.push_back({"GORSE 201 reflector", CHARA_GORSE, 201, 2, 1.0f,
                    [=](MissileShot& m) {
                      m.age = age;
                      m.appear = 1.0f;
                    },
                    want});
  }
  // The fuse (set 238): frame 4, then frames 5 and 6 added.
  rows.push_back({"GORSE 300 fuse", CHARA_GORSE, 300, 1, kDiag, [](MissileShot& m) { m.age = 20; },
                  BodyAndGlows(238, 4, 5, 6, 0, kDiag, PulseA(20), PulseB(20))});
  // QUILL's rock (set 122): one layer, (1, s, s, s) at (s, 4 - 3s).
  rows.push_back({"QUILL 100 rock", CHARA_QUILL, 100, 1, 1.2f,
                  [](MissileShot& m) {
                    m.age = 3;
                    m.appear = 0.5f;
                  },
                  {Scale(Tint(Layer(122, 0, 0, 1.2f, kNormal), 1, 0.5f, 0.5f, 0.5f), 0.5f, 2.5f)}});
  // CORVI's leaf (421) and insect (422) with the soft pulses.
  rows.push_back({"CORVI 200 leaf", CHARA_CORVI, 200, 1, kDiag, [](MissileShot& m) { m.age = 17; },
                  BodyAndGlows(421, 0, 1, 2, 0, kDiag, Pulse(0.75f, 0.25f, 17, 50), Pulse(0.65f, 0.35f, 17, 50))});
  rows.push_back({"CORVI 300 insect", CHARA_CORVI, 300, 2, -0.5f, [](MissileShot& m) { m.age = 40; },
                  BodyAndGlows(422, 0, 1, 2, 1, -0.5f, Pulse(0.75f, 0.25f, 40, 50), Pulse(0.65f, 0.35f, 40, 50))});
  // WREN's pile (set 455): white body at (1, 1) and its glows once whole; a fading 190 is a black streak.
  {
    const int age = 22;
    std::vector<ModelWant> want = BodyAndGlows(455, 0, 1, 2, 0, kDiag, PulseA(age), PulseB(age));
    want[0] = Tint(want[0], 1, 1, 1, 1);
    rows.push_back({"WREN 100 pile", CHARA_WREN, 100, 1, kDiag,
                    [=](MissileShot& m) {
                      m.age = age;
                      m.appear = 1.0f;
                    },
                    want});
    rows.push_back({"WREN 190 fading", CHARA_WREN, 100, 2, 2.5f,
                    [](MissileShot& m) {
                      m.code = 190;
                      m.age = 1100;
                      m.appear = 0.6f;
                    },
                    {Scale(Tint(Layer(455, 0, 1, 2.5f, kNormal), 1, 0, 0, 0), 1.8f, 0.6f)}});
  }
  // JESSA's grenade (set 362): frame f = (age / 5) mod 6, glows f + 6 and f + 12; the tambourine (363): 0, 1, 2.
  rows.push_back({"JESSA 100 grenade", CHARA_JESSA, 100, 1, kDiag,
                  [](MissileShot& m) {
                    m.age = 27;
                    m.angle = kDiag;
                  },
                  BodyAndGlows(362, 5, 11, 17, 0, kDiag, PulseA(27), PulseB(27))});
  rows.push_back({"JESSA 320 tambourine", CHARA_JESSA, 320, 2, 0.0f,
                  [](MissileShot& m) {
                    m.age = 9;
                    m.angle = -2.0f;
                  },
                  BodyAndGlows(363, 0, 1, 2, 1, -2.0f, PulseA(9), PulseB(9))});
  // BEXIL's rocket (390): body (age / 3) mod 3 and glows 3, 4; her missile (391) and shell (395) add the flame (389).
  rows.push_back({"BEXIL 100 rocket", CHARA_BEXIL, 100, 1, kDiag, [](MissileShot& m) { m.age = 10; },
                  BodyAndGlows(390, 0, 3, 4, 0, kDiag, PulseA(10), PulseB(10))});
  rows.push_back({"BEXIL 200 missile", CHARA_BEXIL, 200, 2, kDiag, [](MissileShot& m) { m.age = 5; },
                  Join({Flame(389, 1, kDiag, 5), BodyAndGlows(391, 1, 3, 4, 1, kDiag, PulseA(5), PulseB(5))})});
  rows.push_back({"BEXIL 400 shell", CHARA_BEXIL, 400, 1, -2.5f, [](MissileShot& m) { m.age = 8; },
                  Join({Flame(389, 0, -2.5f, 8), BodyAndGlows(395, 6, 7, 8, 0, -2.5f, PulseA(8), PulseB(8))})});
  rows.push_back({"BEXIL 400 shell, flame at full size", CHARA_BEXIL, 400, 1, 1.0f,
                  [](MissileShot& m) { m.age = 2; },
                  Join({Flame(389, 0, 1.0f, 2), BodyAndGlows(395, 0, 1, 2, 0, 1.0f, PulseA(2), PulseB(2))})});
  // TAVIEL's ice (487) and crystal (488) stand upright; the hyper blocks and the mirrors (489) turn.
  rows.push_back({"TAVIEL 100 ice", CHARA_TAVIEL, 100, 1, 2.0f,
                  [](MissileShot& m) {
                    m.age = 13;
                    m.appear = 0.5f;
                  },
                  IcePair(487, 0, 13, 0.5f, 1.0f, 0.0f, 1.0f)});
  rows.push_back({"TAVIEL 150 hyper ice", CHARA_TAVIEL, 150, 2, 0.7f,
                  [](MissileShot& m) {
                    m.age = 24;
                    m.appear = 1.0f;
                    m.param = 0.5f;
                    m.angle = 0.7f;
                  },
                  IcePair(487, 1, 24, 1.0f, 2.0f, 0.7f, 0.5f)});
  rows.push_back({"TAVIEL 151 hyper ice", CHARA_TAVIEL, 151, 1, 0.0f,
                  [](MissileShot& m) {
                    m.age = 7;
                    m.appear = 0.6f;
                    m.angle = -0.3f;
                  },
                  IcePair(487, 0, 7, 0.6f, 3.0f, -0.3f, 1.0f)});
  rows.push_back({"TAVIEL 200 crystal", CHARA_TAVIEL, 200, 2, 1.5f,
                  [](MissileShot& m) {
                    m.age = 33;
                    m.appear = 0.9f;
                  },
                  IcePair(488, 1, 33, 0.9f, 1.0f, 0.0f, 1.0f)});
  rows.push_back({"TAVIEL 310 mirror", CHARA_TAVIEL, 310, 1, -1.0f,
                  [](MissileShot& m) {
                    m.age = 41;
                    m.appear = 0.8f;
                  },
                  IcePair(489, 0, 41, 0.8f, 1.0f, -1.0f, 1.0f)});
  // The crystal ring (450): six crystals of set 490 frame 8 around it, each turned by its own angle, Normal then Add.
  {
    const float s = 0.8f, f = 0.6f, r = 40.0f, turn = 0.3f;
    std::vector<ModelWant> want;
    for (int j = 0; j < 6; ++j) {
      const float a = 2.0f * kPi * static_cast<float>(j) / 6.0f - turn;
      const ModelWant w = Scale(Layer(490, 8, 0, a, kNormal, Along(kShot, a, r)), 0.25f * s, 0.35f * s, s);
      want.push_back(Tint(w, 1, f, 0.5f * f + 0.5f, 1));
      ModelWant added = Tint(w, 0.5f, f, 0.5f * f + 0.5f, 1);
      added.blend = kAdd;
      want.push_back(added);
    }
    rows.push_back({"TAVIEL 450 crystal ring", CHARA_TAVIEL, 400, 1, turn,
                    [=](MissileShot& m) {
                      m.code = 450;
                      m.appear = s;
                      m.speed = r;
                      m.param2 = f;
                      m.angle = turn;
                    },
                    want});
  }
  // Icicle images (set 490): 500 grows along (s, 1, 1) before age 10 and shrinks across after; 550 glows only.
  rows.push_back({"TAVIEL 500 icicle growing", CHARA_TAVIEL, 500, 1, kDiag,
                  [](MissileShot& m) {
                    m.age = 4;
                    m.appear = 0.8f;
                  },
                  {Scale(Tint(Layer(490, 4, 0, kDiag, kAdd), PulseB(4), 1, 1, 1), 0.8f, 1.0f, 1.0f),
                   Scale(Tint(Layer(490, 1, 0, kDiag, kNormal), 1, 1, 1, 1), 0.8f, 1.0f, 1.0f)}});
  rows.push_back({"TAVIEL 500 icicle fading", CHARA_TAVIEL, 500, 2, 2.5f,
                  [](MissileShot& m) {
                    m.age = 12;
                    m.appear = 0.6f;
                  },
                  {Scale(Tint(Layer(490, 3, 1, 2.5f, kAdd), PulseB(12), 0.6f, 0.6f, 0.6f), 2.2f, 0.6f, 0.6f),
                   Scale(Tint(Layer(490, 0, 1, 2.5f, kNormal), 1, 0.6f, 0.6f, 0.6f), 2.2f, 0.6f, 0.6f)}});
  rows.push_back({"TAVIEL 550 icicle fading", CHARA_TAVIEL, 550, 2, -1.0f,
                  [](MissileShot& m) {
                    m.age = 14;
                    m.appear = 0.7f;
                  },
                  {Scale(Tint(Layer(490, 8, 1, -1.0f, kAdd), 1, 1, 0.7f, 0.85f), 1.6f, 0.7f, 0.7f)}});
  rows.push_back({"TAVIEL 550 icicle growing", CHARA_TAVIEL, 550, 1, 1.0f,
                  [](MissileShot& m) {
                    m.age = 5;
                    m.appear = 0.4f;
                  },
                  {Scale(Tint(Layer(490, 8, 0, 1.0f, kAdd), 1, 1, 1, 1), 0.4f, 1.0f, 1.0f)}});
  rows.push_back({"TAVIEL 400 shard", CHARA_TAVIEL, 400, 1, 1.0f, [](MissileShot&) {}, {}});
  return rows;
}

TEST_F(WeaponDrawRowsTest, MissileDraws) {
  for (const MissileRow& row : MissileRows()) {
    // Models stand in the world: the camera zoom does not reach them.
    ExpectRow(row.name, 1.0f, row.want, [&row] {
      const float at[3] = {kShot.x, kShot.y, 0.0f};
      const int slot = row.side - 1;
      ASSERT_EQ(MissileCreateTable[row.chara](row.code, at, row.angle, 100 + slot, 0, row.side, slot), 0);
      row.state(MissileList[0]);
    }, &MissileDraw);
    uint32_t dest = 0;
    EXPECT_TRUE(kiva::GetCachedRenderState(platform::gfx::RS_DESTBLEND, &dest) == 1 &&
                dest == platform::gfx::BLEND_INVSRCALPHA)
        << row.name << ": the draw ends in Normal";
  }
}

TEST_F(WeaponDrawRowsTest, EbbeHasNoMissileToDraw) {
  const float at[3] = {kShot.x, kShot.y, 0.0f};
  EXPECT_EQ(MissileCreateTable[CHARA_EBBE](100, at, 0.0f, kSerial1, 0, 1, 0), -1);
  DrawRig rig;
  rig.Provide({Layer(558, 0, 0, 0.0f, kNormal)});
  MissileShot shot{};
  shot.kind = CHARA_EBBE;
  shot.code = 100;
  MissileDrawTable[CHARA_EBBE](shot);
  rig.ExpectModels({}, "EBBE 100");
}

// ================================================================ QUILL's tethers (lines)

// QUILL's tether draws lines, not quads: it is drawn on the null device's
// 1024 x 1024 picture and read back. Each of its segments is a line of L / 20
// units across its point, turned with the tether, coloured (230 - w / 2,
// 235 - w / 3, 255) with w = trunc(50 sin(2 pi ((age + j) mod 10) / 10) + 50)
// for segment j, at alpha 0 for the five nearest QUILL and 255 from the
// fifteenth on, blended normally over the black picture.
class QuillTetherPictureTest : public kiva::testenv::GfxTest {
 protected:
  int ScreenW() const override { return 1024; }
  int ScreenH() const override { return 1024; }
  void SetUp() override {
    GfxTest::SetUp();
    ApplicationDataInit();
    EmptyBattleLists();
    PlayerList.assign(2, PlayerData{});
    PlayerList[0].serial = kSerial1;
    PlayerList[0].side = 1;
    PlayerList[0].chara = CHARA_QUILL;
    PlayerList[0].active = 1;
    PlayerList[1].serial = kSerial2;
    PlayerList[1].side = 2;
    PlayerList[1].active = 1;
    PlayerList[1].pos[0] = 300.0f;
    CameraCentre[0] = CameraCentre[1] = 0.0f;
  }
  void TearDown() override {
    EmptyBattleLists();
    PlayerList.clear();
    CameraZoom = 1.0f;
    GfxTest::TearDown();
  }
};

TEST_F(QuillTetherPictureTest, TetherSegmentsAreLinesAcrossTheirPointsInTheirShimmeringColour) {
  struct Row {
    const char* name;
    float angle;  // from QUILL to the rock
    float zoom;
    int age;
  };
  const Row rows[] = {{"diagonal, zoom 2", kDiag, 2.0f, 3}, {"left, zoom 1", 2.8f, 1.0f, 6}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EmptyBattleLists();
    CameraZoom = r.zoom;
    const Pt quill{-100.0f, -60.0f};
    const float length = 400.0f;
    PlayerList[0].pos[0] = quill.x;
    PlayerList[0].pos[1] = quill.y;
    EnemyData rock{};
    rock.id = 7;
    rock.kind = CHARA_QUILL;
    const Pt at = Along(quill, r.angle, length);
    rock.pos[0] = at.x;
    rock.pos[1] = at.y;
    EnemyList.push_back(rock);
    const float origin[3] = {quill.x, quill.y, 0.0f};
    ASSERT_EQ(LaserCreateTable[CHARA_QUILL](100, origin, 0.0f, kSerial1, 1, 0), 0);
    LaserList[0].linkId = rock.id;
    LaserList[0].age = r.age;
    ASSERT_TRUE(LaserUpdateTable[CHARA_QUILL](LaserList[0]));
    ASSERT_EQ(LaserList[0].segments.size(), 60u);
    ClearBack(0xFF000000u);
    ASSERT_EQ(kiva::BeginScene(), 1);
    LaserDraw();
    kiva::EndScene();
    const std::vector<uint32_t> picture = BackBuffer();
    ASSERT_EQ(picture.size(), 1024u * 1024u);
    // The screen point `along` units out along the tether, moved `across` screen pixels at right angles.
    const auto pixel = [&](float along, float acrossPixels, float alongPixels) {
      float p[3] = {quill.x + std::cos(r.angle) * along, quill.y + std::sin(r.angle) * along, 0.0f};
      GameWorldToScreen(p);
      const float dx = std::cos(r.angle), dy = -std::sin(r.angle);  // screen y grows downward
      return std::array<float, 2>{p[0] + dx * alongPixels - dy * acrossPixels,
                                  p[1] + dy * alongPixels + dx * acrossPixels};
    };
    // Some pixel of the 3 x 3 around a point holds the colour; or all of them are black.
    const auto near = [&](std::array<float, 2> c, uint32_t colour) {
      const int x0 = static_cast<int>(std::lround(c[0])), y0 = static_cast<int>(std::lround(c[1]));
      for (int y = y0 - 1; y <= y0 + 1; ++y) {
        for (int x = x0 - 1; x <= x0 + 1; ++x) {
          if (BackPixel(picture, x, y) == colour) return true;
        }
      }
      return false;
    };
    const auto allBlack = [&](std::array<float, 2> c) {
      const int x0 = static_cast<int>(std::lround(c[0])), y0 = static_cast<int>(std::lround(c[1]));
      for (int y = y0 - 1; y <= y0 + 1; ++y) {
        for (int x = x0 - 1; x <= x0 + 1; ++x) {
          if (BackPixel(picture, x, y) != 0u) return false;
        }
      }
      return true;
    };
    const float half = length / 40.0f / r.zoom;  // screen pixels from a segment's point to a line end
    for (int i : {15, 17, 19}) {  // the first fan: segment j = i, along the tether itself
      SCOPED_TRACE(i);
      const int w = static_cast<int>(
          50.0f * std::sin(2.0f * kPi * static_cast<float>((r.age + i) % 10) / 10.0f) + 50.0f);
      const uint32_t colour = (static_cast<uint32_t>(230 - w / 2) << 16) |
                              (static_cast<uint32_t>(235 - w / 3) << 8) | 255u;
      const float d = length / 20.0f * static_cast<float>(i);
      EXPECT_TRUE(near(pixel(d, 0.0f, 0.0f), colour)) << "at its point";
      EXPECT_TRUE(near(pixel(d, 0.0f, half - 1.5f), colour)) << "toward its outer end";
      EXPECT_TRUE(allBlack(pixel(d, 3.0f, 0.0f))) << "nothing beside it";
    }
    for (int i : {1, 3}) EXPECT_TRUE(allBlack(pixel(length / 20.0f * static_cast<float>(i), 0.0f, 0.0f))) << i;
  }
}

}  // namespace
