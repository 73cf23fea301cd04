/*
 * Runs FENWY's beam kinds from one row table. The create enlarges the orb and the core shot. The
 * update dispatches by code to a braking straight flight for the orb and core shot, or a curving
 * flight for the bolts. At the edge the orb is not removed but turned into code 110, a burst that
 * shrinks away. The draw shows the orb, its burst and the core shot; the bolts show only through
 * the effect laid every second frame.
 */
#include "game/weapons/fenwy_beam.h"

#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const BeamKindRow kFenwyBeams[] = {
    {100, 15.0f, ShapeCircle(10.0f), 120, 5.0f},     // wisp's orb
    {200, 12.0f, ShapeCircle(10.0f), 120, 5.0f},     // dwarf's core shot
    {300, 10.0f, ShapeBox(15.0f, 5.0f), 120, 10.0f}, // bolt turning one way
    {350, 10.0f, ShapeBox(15.0f, 5.0f), 120, 10.0f}, // bolt turning the other
};

constexpr int kCoreSet = 198;

// Scale from its start down to 1 by 0.2 a frame.
void Settle(BeamShot& b) {
  if (b.scale > 1.0f) {
    b.scale -= 0.2f;
  } else {
    b.scale = 1.0f;
  }
}

bool UpdateOrb(BeamShot& b) {
  // Speed decays 5% a frame until it is 4 or below; for example 15 becomes 14.25, then about
  // 13.54.
  if (b.speed > 4.0f) b.speed *= 0.95f;
  BeamStraightStep(b);
  Settle(b);
  // After 30 frames, leaving the arena turns the orb into code 110 with active cleared and scale
  // 3. It still returns true, so code 110's shrink ends it: 3 down to 0 in 0.5 steps takes six
  // frames.
  if (b.age > 30 && !BeamInsideArena(b, 20.0f)) {
    b.code = 110;
    b.active = 0;
    b.scale = 3.0f;
    (void)CommonEffect(1302, BeamColour(b), b.pos, 0.0f, b.ownerKey, b.side);
  }
  return true;
}

bool UpdateBolt(BeamShot& b) {
  if (b.speed > 5.0f) b.speed *= 0.985f;
  // The turn per frame falls linearly with age and reaches zero at age 150, where it is clamped.
  // For example, speed 10 at age 0 turns 0.075 a frame, and at age 75 half that.
  float t = b.speed * 0.0075f * static_cast<float>(150 - b.age) / 150.0f;
  if (!(t > 0.0f)) t = 0.0f;
  b.moveAngle += b.code == 300 ? t : -t;
  b.angle = b.moveAngle;
  BeamStraightStep(b);
  if (b.age % 2 == 0) (void)BeamEffectAt(CHARA_FENWY, b, 550, b.moveAngle);
  return !(b.age > 30 && !BeamInsideArena(b, 20.0f));
}

}  // namespace

int FenwyBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_FENWY, kFenwyBeams, code, pos, angle, ownerKey, initialAge, side, [](BeamShot& b) {
    if (b.code == 100) b.scale = 3.0f;
    if (b.code == 200) b.scale = 2.0f;
  });
}

bool FenwyBeamUpdate(BeamShot& b) {
  switch (b.code) {
    case 100:
      return UpdateOrb(b);
    case 110:
      b.scale -= 0.5f;
      return b.scale > 0.0f;
    case 200:
      if (b.speed > 5.0f) b.speed *= 0.975f;
      BeamStraightStep(b);
      Settle(b);
      return BeamInsideArena(b, 10.0f);
    case 300:
    case 350:
      return UpdateBolt(b);
    default:
      // Unknown codes are kept alive unchanged.
      return true;
  }
}

void FenwyBeamDraw(BeamShot& b) {
  if (b.code == 100 || b.code == 110) {
    float p[3];
    WorldToScreen(b.pos, p);
    DrawSphere(p, BeamColour(b), 24.0f * b.scale, 10.0f * b.scale, b.alpha, SphereLook{96.0f, 1, 255.0f, 2});
  } else if (b.code == 200) {
    const kiva::RectI src{0, 0, 63, 63};
    const float h = 24.0f * b.scale;
    BeamDrawSetImage(b, kCoreSet, 4, src, h, h, 128.0f, 1);
    BeamDrawSetImage(b, kCoreSet, 3, src, h, h, 255.0f, 2);
  }
}

void FenwyBeamOnVanish(BeamShot& b) {
  if (b.code == 100) BeamHitBurst(b, BeamBurst{1000, 3, 10, 5, 4});
  if (b.code == 300 || b.code == 350) BeamHitBurst(b, BeamBurst{1000, 10, 10, 10});
}
