/*
 * Runs QUILL's rock through the stages held in counter: appearing, grabbed, standing and fading,
 * with any other value treated as launched. Each update advances the stage by age. A launched rock
 * that leaves the arena plays its hit burst and is removed.
 */
#include "game/weapons/quill_missile.h"

#include "engine/app/math.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const MissileKindRow kQuillMissiles[] = {
    {100, 0.0f, 32400, 150, ShapeCircle(30.0f), ShapeCircle(30.0f), 10.0f},  // rock
};

// The rock's stages in `counter`.
constexpr int kAppearing = 0, kGrabbed = 10, kStanding = 20, kFading = 30;
// Sprite set "ql_rock0%d".
constexpr int kRockSet = 122;

}  // namespace

int QuillMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot) {
  return MissileCreateFromRows(CHARA_QUILL, kQuillMissiles, code, pos, angle, ownerKey, initialAge, side,
                               colourSlot, [](MissileShot& m) {
                                 m.appear = 0.0f;
                                 m.active = 0;
                                 m.counter = kAppearing;
                               });
}

bool QuillMissileUpdate(MissileShot& m) {
  switch (m.counter) {
    case kAppearing:
      // Roughly ten updates of 0.1 reach 1, and the clamp makes it exact.
      m.appear += 0.1f;
      if (m.appear >= 1.0f) {
        m.appear = 1.0f;
        // A new rock first passes through the grabbed stage, so it waits ten frames before it
        // stands.
        m.counter = kGrabbed;
        m.active = 1;
        m.age = 0;
      }
      return true;
    case kGrabbed:
      if (m.age >= 10) {
        m.counter = kStanding;
        m.age = 0;
      }
      return true;
    case kStanding:
      if (m.age >= 300) {
        m.counter = kFading;
        m.age = 0;
        m.active = 0;
      }
      return true;
    case kFading:
      m.appear -= 0.1f;
      // About ten frames from 1 back to 0, then the rock is removed.
      return m.appear > 0.0f;
    default:  // launched
      // Speed climbs by 0.1 a frame up to 12, and the spin is speed × 0.02 radians a frame, which
      // is 0.24 at top speed.
      if (m.speed < 12.0f) m.speed += 0.1f;
      m.angle += m.speed * 0.02f;
      MissileMove(m);
      if (m.speed > 5.0f) {
        if (m.age % 4 == 0) {
          const RunDraw d = DrawRunEffect(2610, 4, m.moveAngle, 0.25f, RunOrder::CodeFirst);
          CommonEffect(d.code, 13, m.pos, d.angle, m.ownerKey, m.side);
        }
        m.damage += 2;
      }
      if (!MissileInsideArena(m, 10.0f)) {
        (void)QuillMissileOnHit(m);
        return false;
      }
      return true;
  }
}

void QuillMissileDraw(MissileShot& m) {
  const float s = m.appear;
  ModelLayer layer{};
  layer.spriteCode = kRockSet;
  layer.x = m.pos[0];
  layer.y = m.pos[1];
  layer.angle = m.angle;
  layer.diffuse = true;
  layer.red = s;
  layer.green = s;
  layer.blue = s;
  layer.scaled = true;
  layer.scaleX = s;
  // At appear 0 the rock is drawn black, zero wide and four times as tall; at 1 it is lit at
  // normal size.
  layer.scaleY = 4.0f - 3.0f * s;
  DrawModelLayer(m.colourSlot, layer);
}

bool QuillMissileOnHit(MissileShot& m) {
  const int c = SideColour(m.side, 0);
  for (int i = -3; i <= 2; ++i) {
    // Six bursts at multiples of π/3 from -π to 2π/3, each jittered by up to 0.25, form a rough
    // ring.
    const float a = static_cast<float>(i) * kPi / 3.0f + kiva::RandFloat(-0.25f, 0.25f);
    CommonEffect(1110, c, m.pos, a, m.ownerKey, m.side);
  }
  CommonEffect(1301, c, m.pos, 0.0f, m.ownerKey, m.side);
  PlaySoundEffectTimed(45, 3);
  return false;
}

bool QuillMissileOnDestroy(MissileShot&) { return false; }
