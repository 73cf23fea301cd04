/*
 * Steps and draws JESSA's beam kinds. Creation builds each beam from the row table, with a lambda
 * that adds per-code extras; JessaBeamUpdate picks one stepper per kind, and JessaBeamDraw draws
 * each from the side's sprite sets or the shared sphere texture. Every beam starts inactive. The
 * wisp and ring steppers switch active on at fixed ages, while the bell never does, so it strikes
 * only through the flashes it lays each frame. JessaBeamOnVanish adds a burst in the beam's colour
 * column for the wisps and ring shots.
 */
#include "game/weapons/jessa_beam.h"

#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/effects/particle.h"
#include "game/shell/gamemath.h"
#include "game/weapons/weaponkind.h"

namespace {

// One row per code handled below. The bell's row has ShapeNone, matching its never becoming active
// itself.
const BeamKindRow kJessaBeams[] = {
    {100, 0.0f, ShapeNone(), 0, 10.0f},          // bell
    {200, 5.0f, ShapeCircle(15.0f), 100, 10.0f}, // wisp, colour column 0
    {210, 5.0f, ShapeCircle(15.0f), 100, 10.0f}, // wisp, colour column 1
    {300, 5.0f, ShapeCircle(10.0f), 120, 10.0f}, // ring shot, colour column 0
    {310, 5.0f, ShapeCircle(10.0f), 120, 10.0f}, // ring shot, colour column 1
};

// Sprite sets "js_ssbell0%d" and "js_wisp0%d".
constexpr int kBellSet = 364;
constexpr int kWispSet = 365;

// The bell rolls after the opponent this long, then flies straight on.
constexpr int kBellRollAges = 300;
// A wisp circles its fighter until this age, then homes until kWispHomeEnd.
constexpr int kWispHomeAge = 200;
constexpr int kWispHomeEnd = 300;
// A ring shot turns harmful at kRingLiveAge, stops at kRingTurnAge and then
// curves until kRingTurnEnd.
constexpr int kRingLiveAge = 10;
constexpr int kRingTurnAge = 50;
constexpr int kRingTurnEnd = 300;

// The colour column of a pair's code: x00 column 0, x10 column 1.
int ColumnOf(const BeamShot& beam) { return (beam.code / 10) % 10 == 1 ? 1 : 0; }
// For example, ColumnOf(310) takes (31)%10 = 1, giving column 1, while 100, 200 and 300 give
// column 0.
int ColourOf(const BeamShot& beam) { return SideColour(beam.side, ColumnOf(beam)); }

// The draw angle spins 0.1 per frame, wrapped into (-pi, pi]. For the first 300 ages the bell
// speeds up by 0.05 per frame toward 8-1.8*param (6.2 when param is 1) and steers at the opponent.
// After that it flies straight and ends once beyond the arena by the 500 margin.
bool UpdateBell(BeamShot& b) {
  b.angle += 0.1f;
  if (b.angle > kPi) b.angle -= kTwoPi;
  if (b.age < kBellRollAges) {
    if (b.speed < 8.0f - 1.8f * b.param) b.speed += 0.05f;
    SteerTowardOpponent(b.moveAngle, b.side, b.pos, 0.03f);
  }
  BeamStraightStep(b);
  if (b.age > kBellRollAges && !BeamInsideArena(b, 500.0f)) return false;
  // Flashes beat on an 18-frame cycle: 200 at beat 0, 210 at beat 9, and 220 otherwise. Each laid
  // flash's radius becomes 64*scale, replacing the row's circle; scale 1.5 gives 96.
  const int beat = b.age % 18;
  const int code = beat == 0 ? 200 : beat == 9 ? 210 : 220;
  const int i = BeamLayFlash(CHARA_JESSA, b, code);
  if (i >= 0 && static_cast<size_t>(i) < FlashList.size()) {
    FlashList[static_cast<size_t>(i)].shape.radius = 64.0f * b.scale;
  }
  // The trail particle alternates between colour columns 0 and 1 every frame.
  ParticleCreate(1000, SideColour(b.side, b.age % 2 == 0 ? 0 : 1), b.pos, Backwards(b.angle), b.ownerKey, 0, 1);
  return true;
}

// Before age 200 the wisp turns by 0.08 toward its own fighter and faces its path. From 200 to 299
// it steers at the opponent, gains 0.1 speed per frame up to 16 and is set active.
bool UpdateWisp(BeamShot& b) {
  if (b.age < kWispHomeAge) {
    const PlayerData* own = PlayerGetBySide(b.side);
    if (own != nullptr) {
      TurnToward(b.moveAngle, GameAtan2(own->pos[1] - b.pos[1], own->pos[0] - b.pos[0]), 0.08f);
    }
    b.angle = b.moveAngle;
  } else if (b.age < kWispHomeEnd) {
    SteerTowardOpponent(b.moveAngle, b.side, b.pos, 0.04f);
    b.angle = b.moveAngle;
    if (b.speed < 16.0f) b.speed += 0.1f;
    b.active = 1;
  }
  // A flare marks the switch from circling to homing.
  if (b.age == kWispHomeAge) CommonEffect(1301, ColourOf(b), b.pos, 0.0f, b.ownerKey, b.side);
  BeamStraightStep(b);
  if (b.age % 3 == 0) ParticleCreate(1110, ColourOf(b), b.pos, Backwards(b.angle), b.ownerKey, 0, 1);
  // The arena test only counts after age 300, so a wisp that strays outside while circling is
  // kept.
  return !(b.age > kWispHomeEnd && !BeamInsideArena(b, 10.0f));
}

// Speed changes by param each frame. It is -0.1 from creation, so a start speed of 5 would reach 0
// around age 50. At age 50 param becomes +0.2 and the path curves by 0.01 per frame (+ for 300, -
// for 310) until age 300.
bool UpdateRingShot(BeamShot& b) {
  if (b.age == kRingLiveAge) b.active = 1;
  if (b.age == kRingTurnAge) b.param = 0.2f;
  if (b.age >= kRingTurnAge && b.age <= kRingTurnEnd) {
    b.moveAngle += b.code == 300 ? 0.01f : -0.01f;
    b.angle = b.moveAngle;
  }
  b.speed += b.param;
  BeamStraightStep(b);
  return !(b.age > kRingTurnAge && !BeamInsideArena(b, 10.0f));
}

// A quad of a sprite set of the beam's side, turned by the draw angle itself.
void DrawSetQuad(const BeamShot& b, int set, int frame, const kiva::RectI& src, float half, int alpha, int blend) {
  // The texture is colour column 3 of the side's sprite set. alpha is combined with the beam's own
  // alpha through AlphaByte.
  float p[3];
  WorldToScreen(b.pos, p);
  // DrawArenaQuad turns by minus its angle: pass minus the draw angle.
  DrawArenaQuad(SheetTexture(SideColour(b.side, 3), set, frame), p, half, half, src, -b.angle,
                WhiteAlpha(AlphaByte(b.alpha, static_cast<float>(alpha))), blend);
}

}  // namespace

// The bell gets vanishOnHit 0, the wisps get weight 0.4, and the ring shots get the -0.1 speed
// change that UpdateRingShot starts from.
int JessaBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_JESSA, kJessaBeams, code, pos, angle, ownerKey, initialAge, side,
                            [](BeamShot& b) {
                              b.active = 0;
                              if (b.code == 100) b.vanishOnHit = 0;
                              if (b.code == 200 || b.code == 210) b.weight = 0.4f;
                              if (b.code == 300 || b.code == 310) b.param = -0.1f;
                            });
}

bool JessaBeamUpdate(BeamShot& beam) {
  switch (beam.code) {
    case 100:
      return UpdateBell(beam);
    case 200:
    case 210:
      return UpdateWisp(beam);
    case 300:
    case 310:
      return UpdateRingShot(beam);
    default:
      return true;
  }
}

void JessaBeamDraw(BeamShot& beam) {
  switch (beam.code) {
    case 100: {
      const kiva::RectI src{0, 0, 255, 255};
      // The bell is drawn twice: a half-alpha normal quad 144*scale across, then a full additive
      // one at 128*scale on top.
      DrawSetQuad(beam, kBellSet, 0, src, 144.0f * beam.scale, 128, kiva::BlendNormal);
      DrawSetQuad(beam, kBellSet, 0, src, 128.0f * beam.scale, 255, kiva::BlendAdd);
      break;
    }
    case 200:
    case 210: {
      const kiva::RectI src{0, 0, 63, 63};
      const int frame = beam.code == 200 ? 0 : 1;
      // An active wisp is drawn twice as large, 48 against 24 times scale. Its additive core is
      // 0.75 of that size and fully opaque only when active.
      const float h = (beam.active != 0 ? 48.0f : 24.0f) * beam.scale;
      DrawSetQuad(beam, kWispSet, frame, src, h, 128, kiva::BlendNormal);
      DrawSetQuad(beam, kWispSet, frame, src, 0.75f * h, beam.active != 0 ? 255 : 128, kiva::BlendAdd);
      break;
    }
    case 300:
    case 310: {
      float p[3];
      WorldToScreen(beam.pos, p);
      const int c = ColourOf(beam);
      // The ring shot is a stretched 40x20 glow from its colour's sphere cell, with a 20x10
      // additive core on top.
      DrawArenaQuad(BeamSphereTexture, p, 40.0f, 20.0f, SphereGlowCell(c), beam.angle,
                    WhiteAlpha(AlphaByte(beam.alpha, 96.0f)), kiva::BlendNormal);
      DrawArenaQuad(BeamSphereTexture, p, 20.0f, 10.0f, SphereCoreCell(c), beam.angle,
                    WhiteAlpha(AlphaByte(beam.alpha, 255.0f)), kiva::BlendAdd);
      break;
    }
    default:
      break;
  }
}

void JessaBeamOnVanish(BeamShot& beam) {
  switch (beam.code) {
    case 200:
    case 210:
    case 300:
    case 310:
      // The burst uses the beam's own colour column, so it matches the pair's colour; the bell and
      // unknown codes add nothing.
      BeamHitBurst(beam, BeamBurst{1000, 0, 5, 5, 0, ColumnOf(beam)});
      break;
    default:
      break;
  }
}
