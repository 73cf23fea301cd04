/*
 * Runs FENWY's single missile kind, code 100. It brakes 2.5% a frame down to about speed 5. After
 * its first 20 frames, leaving the arena sets off the same small explosion as a hit before the
 * missile is removed. The draw stacks a body layer in normal blending and two pulsing glow layers
 * in additive blending, all scaled by the missile's appear value.
 */
#include "game/weapons/fenwy_missile.h"

#include "engine/gfx/renderstate.h"
#include "game/weapons/weaponkind.h"

namespace {

const MissileKindRow kFenwyMissiles[] = {
    {100, 12.0f, 60, 150, ShapeCircle(8.0f), ShapeCircle(8.0f), 10.0f},  // dwarf's core shot
};

constexpr int kCoreSet = 198;

}  // namespace

int FenwyMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot) {
  return MissileCreateFromRows(CHARA_FENWY, kFenwyMissiles, code, pos, angle, ownerKey, initialAge, side, colourSlot,
                               NoExtra{});
}

bool FenwyMissileUpdate(MissileShot& m) {
  if (m.code != 100) return true;
  if (m.speed > 5.0f) m.speed *= 0.975f;
  MissileMove(m);
  if (m.age > 20 && !MissileInsideArena(m, 10.0f)) {
    (void)FenwyMissileOnHit(m);
    return false;
  }
  return true;
}

void FenwyMissileDraw(MissileShot& m) {
  if (m.code != 100) return;
  const float s = m.appear;
  // The body is drawn unlit black until appear reaches 1, then at full brightness.
  const float c = s < 1.0f ? 0.0f : 1.0f;
  ModelLayer body{};
  body.spriteCode = kCoreSet;
  body.x = m.pos[0];
  body.y = m.pos[1];
  body.angle = m.angle;
  body.diffuse = true;
  body.red = body.green = body.blue = c;
  body.scaled = true;
  body.scaleX = body.scaleY = s;
  kiva::SetBlendMode(kiva::BlendNormal);
  DrawModelLayer(m.colourSlot, body);
  kiva::SetBlendMode(kiva::BlendAdd);
  ModelLayer glow = body;
  glow.frame = 1;
  glow.alpha = MissilePulseA(m.age);
  glow.red = glow.green = glow.blue = 1.0f;
  DrawModelLayer(m.colourSlot, glow);
  glow.frame = 2;
  glow.alpha = MissilePulseB(m.age);
  DrawModelLayer(m.colourSlot, glow);
  // Restoring normal blending keeps later draws from being left additive.
  kiva::SetBlendMode(kiva::BlendNormal);
}

bool FenwyMissileOnHit(MissileShot& m) {
  if (m.code == 100) MissileSmallExplosion(m, 20);
  return false;
}

// Destruction gives the same explosion and removal as a hit.
bool FenwyMissileOnDestroy(MissileShot& m) { return FenwyMissileOnHit(m); }
