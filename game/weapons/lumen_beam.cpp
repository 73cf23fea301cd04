/*
 * Runs LUMEN's beam kinds. A row table gives each code its starting values, and create applies
 * that row, then a few per-code tweaks. Update moves each listed code one straight step before its
 * own behaviour; draw and vanish choose per-code images and reactions. The charged ball hands over
 * to its blast when it vanishes, and both moons share one update that a MoonKind parameter set
 * steers.
 */
#include "game/weapons/lumen_beam.h"

#include "engine/gfx/renderstate.h"
#include "game/effects/effect.h"
#include "game/effects/spark.h"
#include "game/weapons/weaponkind.h"

namespace {

// Rows are keyed by code. The blast and the moons have no shape of their own, so their hits come
// only from the flashes their updates lay.
const BeamKindRow kLumenBeams[] = {
    {100, 16.0f, ShapeBox(24.0f, 8.0f), 180, 10.0f},  // rifle bolt
    {150, 15.0f, ShapeBox(24.0f, 8.0f), 120, 10.0f},  // dash-rifle bolt
    {200, 17.0f, ShapeCircle(30.0f), 120, 10.0f},     // charged ball
    {210, 7.5f, ShapeNone(), 0, 0.0f},                // the ball's blast
    {300, 16.0f, ShapeNone(), 0, 10.0f},              // moon crescent
    {350, 16.0f, ShapeNone(), 0, 10.0f},              // large moon crescent
};

// Margin passed to BeamInsideArena; the ball and the blast end on the first frame they are outside
// it.
constexpr float kArenaMargin = 10.0f;
// Sprite sets "lm_rflC0%d" (the charged ball) and "lm_moon0%d".
constexpr int kBallSet = 330;
constexpr int kMoonSet = 327;
// The blast lays a flash every fourth frame through this age and ends after the last.
constexpr int kBlastLastFlashAge = 16;
// The flash check is age % 4 == 0 with age at most 16, so flashes fall on ages 4, 8, 12 and 16.
// The update keeps returning true through age 20 and ends the blast once age passes it.
constexpr int kBlastEndAge = 20;

// The ball lays no flash of its own; it hits through its row's circle, and OnVanish replaces it
// with the blast.
bool UpdateBall(BeamShot& beam) {
  if (!BeamInsideArena(beam, kArenaMargin)) return false;
  BeamEffect(CHARA_LUMEN, beam, 320);
  if (beam.age % 2 == 0) BeamEffect(CHARA_NONE, beam, 1352);
  BeamParticlesBackwards(beam, 1110);
  return true;
}

bool UpdateBlast(BeamShot& beam) {
  if (!BeamInsideArena(beam, kArenaMargin)) return false;
  if (beam.age % 4 == 0 && beam.age <= kBlastLastFlashAge) BeamLayFlash(CHARA_LUMEN, beam, 200);
  BeamEffect(CHARA_LUMEN, beam, 320);
  if (beam.age % 5 == 0) BeamEffect(CHARA_NONE, beam, 1351);
  BeamParticlesBackwards(beam, 1110);
  return beam.age <= kBlastEndAge;
}

// How a moon flies: it brakes after `brakeAge`, fades after `fadeAge`,
// throws a spark on its rim (every frame or every other), lays `flash` every
// third frame from `firstFlashAge` through `lastFlashAge`, and leaves the
// trail effect `trail`.
struct MoonKind {
  int brakeAge;
  int fadeAge;
  bool sparkEveryFrame;
  float rimHeight;
  int firstFlashAge;
  int lastFlashAge;
  int flash;
  int trail;
};
constexpr MoonKind kMoon{10, 20, false, 100.0f, 6, 20, 300, 200};
constexpr MoonKind kMoonBig{30, 40, true, 160.0f, 3, 40, 310, 210};

bool UpdateMoon(BeamShot& beam, const MoonKind& k) {
  // The braking compounds: ten frames past brakeAge the speed is 0.95^10, about 60 percent of what
  // it was.
  if (beam.age > k.brakeAge) beam.speed *= 0.95f;
  // Past fadeAge alpha drops 0.05 a frame, so an alpha of 1 reaches zero about twenty frames later
  // (near age 40 for kMoon).
  if (beam.age > k.fadeAge) beam.alpha -= 0.05f;
  // The negated test also ends the moon if alpha is NaN, not only when it is zero or below.
  if (!(beam.alpha > 0.0f)) return false;
  if (k.sparkEveryFrame || beam.age % 2 == 0) {
    // Because a lies within plus or minus half pi, cos(a) is never negative, so the spark point
    // stays on the front half of an ellipse (80 along, rimHeight across). It is shifted 20 back
    // and then turned to the beam's heading.
    const float a = kiva::RandFloat(-kHalfPi, kHalfPi);
    float offset[2] = {80.0f * GameCos(a) - 20.0f, k.rimHeight * GameSin(a)};
    RotateVector(offset, beam.angle);
    const float at[3] = {beam.pos[0] + offset[0], beam.pos[1] + offset[1], beam.pos[2]};
    SparkCreate(2010, SideColour(beam.side, 1), 10, 1, beam.angle + kPi, at, beam.ownerKey);
  }
  // For kMoon this gives ages 6, 9, 12, 15 and 18 (five flashes of 300); for kMoonBig it gives 3,
  // 6, ..., 39 (thirteen flashes of 310).
  if (beam.age >= k.firstFlashAge && beam.age <= k.lastFlashAge && beam.age % 3 == 0) {
    BeamLayFlash(CHARA_LUMEN, beam, k.flash);
  }
  WeaponEffect(CHARA_LUMEN, k.trail, 0, beam.pos, beam.angle, beam.ownerKey, beam.side);
  return true;
}

}  // namespace

int LumenBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_LUMEN, kLumenBeams, code, pos, angle, ownerKey, initialAge, side,
                            [](BeamShot& b) {
                              // The dash bolt staggers less. The moons get active and vanishOnHit
                              // cleared, matching their shapeless rows.
                              if (b.code == 150) b.weight = 0.7f;
                              if (b.code == 300 || b.code == 350) {
                                b.active = 0;
                                b.vanishOnHit = 0;
                              }
                            });
}

bool LumenBeamUpdate(BeamShot& beam) {
  // Unknown codes return true without moving, so they stay alive untouched.
  switch (beam.code) {
    case 100:
    case 150:
    case 200:
    case 210:
    case 300:
    case 350:
      BeamStraightStep(beam);
      break;
    default:
      return true;
  }
  switch (beam.code) {
    case 100:
      // The two rifle bolts differ only in the pair of numbers passed here.
      return BeamUpdateRifleBolt(CHARA_LUMEN, beam, 300, 1000);
    case 150:
      return BeamUpdateRifleBolt(CHARA_LUMEN, beam, 310, 1100);
    case 200:
      return UpdateBall(beam);
    case 210:
      return UpdateBlast(beam);
    case 300:
      return UpdateMoon(beam, kMoon);
    // Only 350 reaches this point, because every other listed code has already returned.
    default:
      return UpdateMoon(beam, kMoonBig);
  }
}

void LumenBeamDraw(BeamShot& beam) {
  switch (beam.code) {
    case 200:
    case 210: {
      const kiva::RectI src{0, 0, 127, 127};
      // The ball and the blast share one look: an additive pass from image 0 at 128, under a
      // normal pass from image 3 at 255.
      BeamDrawSetImage(beam, kBallSet, 0, src, 60.0f, 28.0f, 128.0f, kiva::BlendAdd);
      BeamDrawSetImage(beam, kBallSet, 3, src, 60.0f, 28.0f, 255.0f, kiva::BlendNormal);
      break;
    }
    case 300:
    case 350: {
      const kiva::RectI src{0, 0, 255, 255};
      const float w = 192.0f * beam.scale;
      // The small moon is square; the large one is 256 tall against 192 wide. Both sizes scale
      // with beam.scale.
      const float h = (beam.code == 300 ? 192.0f : 256.0f) * beam.scale;
      BeamDrawSetImage(beam, kMoonSet, 1, src, w, h, 255.0f, kiva::BlendNormal);
      BeamDrawSetImage(beam, kMoonSet, 0, src, w, h, 255.0f, kiva::BlendAdd);
      break;
    }
    default:
      break;
  }
}

void LumenBeamOnVanish(BeamShot& beam) {
  switch (beam.code) {
    case 100: {
      BeamBurst burst{1000, 10, 10, 10};
      burst.particleColour = 0;  // the bolt's particles are blue whatever the side's colours
      BeamHitBurst(beam, burst);
      break;
    }
    case 150:
      BeamHitBurst(beam, BeamBurst{1010, 5, 6, 6});
      break;
    case 200:
      BeamVanishIntoFollowUp(CHARA_LUMEN, beam, 210);
      break;
    // The blast and the moons have no vanish reaction.
    default:
      break;
  }
}
