/*
 * Gives WREN's two beam codes their creation, per-frame motion, drawing and vanish feedback.
 * Creation looks the code up in kWrenBeams. Each frame WrenBeamUpdate moves the beam and returns
 * false once it is outside the arena, WrenBeamDraw layers the moon sprite, and WrenBeamOnVanish
 * lays the closing effects and sound. Only codes 100 and 200 act; the update keeps any other code,
 * and drawing and vanish ignore it.
 */
#include "game/weapons/wren_beam.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Each row starts with the code that the switches below branch on, so a code missing here cannot
// be created.
const BeamKindRow kWrenBeams[] = {
    {100, 12.0f, ShapeCircle(40.0f), 120, 10.0f},  // moon
    {200, 12.0f, ShapeCircle(30.0f), 120, 10.0f},  // dashing moon
};

constexpr float kArenaMargin = 30.0f;
// Sprite set "wn_moon0%d": frame 0 the crescent, frame 1 its glow.
constexpr int kMoonSet = 456;
// Her effects: moon flash, moon afterimage, spinning blade.
constexpr int kEffectMoonFlash = 200, kEffectMoonTrail = 250, kEffectBlade = 300;
// A dashing moon hits softer from this age.
constexpr int kSoftAge = 10;

}  // namespace

int WrenBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side) {
  return BeamCreateFromRows(CHARA_WREN, kWrenBeams, code, pos, angle, ownerKey, initialAge, side, NoExtra{});
}

bool WrenBeamUpdate(BeamShot& beam) {
  switch (beam.code) {
    case 100:
      BeamStraightStep(beam);
      // The step comes before the arena check, so the beam is dropped on the first frame its new
      // position lies outside the 30 margin, with no flash laid there.
      if (!BeamInsideArena(beam, kArenaMargin)) return false;
      (void)BeamEffectAt(CHARA_WREN, beam, kEffectMoonFlash, beam.angle);
      return true;
    case 200:
      // Brakes 0.5 a frame while above 10; from 12 it goes 11.5, 11, 10.5, 10 and then holds.
      if (beam.speed > 10.0f) beam.speed -= 0.5f;
      // This is an equality test, so the damage is set to 50 only on the frame the age is exactly
      // kSoftAge.
      if (beam.age == kSoftAge) beam.damage = 50;
      BeamStraightStep(beam);
      if (!BeamInsideArena(beam, kArenaMargin)) return false;
      (void)WeaponEffect(CHARA_WREN, kEffectMoonTrail, 0, beam.pos, beam.angle, beam.ownerKey, beam.side);
      return true;
    default:
      return true;
  }
}

void WrenBeamDraw(BeamShot& beam) {
  if (beam.code != 100 && beam.code != 200) return;
  // Both layers take the whole 256-square cell; code 100 is drawn 64 by 64 and code 200 is
  // flattened to 64 by 32, each times beam.scale.
  const kiva::RectI src{0, 0, 255, 255};
  const float w = 64.0f * beam.scale;
  const float h = (beam.code == 100 ? 64.0f : 32.0f) * beam.scale;
  // Frame 1 goes down first with normal blending, then frame 0 is added over it, so this order
  // sets which layer lies on top.
  BeamDrawSetImage(beam, kMoonSet, 1, src, w, h, 255.0f, kiva::BlendNormal);
  BeamDrawSetImage(beam, kMoonSet, 0, src, w, h, 255.0f, kiva::BlendAdd);
}

void WrenBeamOnVanish(BeamShot& beam) {
  switch (beam.code) {
    case 100: {
      const float slash = kiva::RandFloat(-kPi, kPi);
      (void)CommonEffect(2500, BeamColour(beam), beam.pos, slash, beam.ownerKey, beam.side);
      const float blade = kiva::RandFloat(-kPi, kPi);
      (void)WeaponEffect(CHARA_WREN, kEffectBlade, BeamColour(beam), beam.pos, blade, beam.ownerKey, beam.side);
      PlaySoundEffect(19);
      break;
    }
    case 200: {
      float at[3];
      // The burst point sits 20 ahead along the flight direction, and its height is forced back to
      // the beam's own.
      PointAlong(beam.pos, beam.angle, 20.0f, at);
      at[2] = beam.pos[2];
      const int c = BeamColour(beam);
      (void)CommonEffect(1010, c, at, Backwards(beam.angle), beam.ownerKey, beam.side);
      ParticleCreate(1000, c, at, beam.angle, beam.ownerKey, 0, 4);
      SparkCreate(1000, c, 6, 4, beam.angle, at, beam.ownerKey);
      PlaySoundEffect(19);
      break;
    }
    default:
      break;
  }
}
