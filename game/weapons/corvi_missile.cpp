/*
 * Moves, draws and ends CORVI's leaf (200) and bug (300) missiles. Update dispatches by code to a
 * per-kind step that changes speed and heading, leaves a trail effect and moves the shot. That
 * step returns false, after a small vanish flash, once MissileInsideArena fails with a 20-unit
 * margin. Draw, hit and destroy do nothing for other codes, and hit and destroy always return
 * false.
 */
#include "game/weapons/corvi_missile.h"

#include "game/battle/player.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kLeaf = 200, kBug = 300;

const MissileKindRow kCorviMissiles[] = {
    {kLeaf, 15.0f, 60, 150, ShapeCircle(10.0f), ShapeCircle(10.0f), 10.0f},
    {kBug, 14.0f, 60, 150, ShapeCircle(10.0f), ShapeCircle(10.0f), 10.0f},
};

// Sprite sets "cv_leaf0%d" and "cv_bug0%d": body, glow A, glow B.
constexpr int kLeafSet = 421, kBugSet = 422;
constexpr int kEffectBugGlow = 100;
constexpr float kArenaMargin = 20.0f;

// This guards draw, hit and destroy, so an unknown code shows and spends nothing.
bool Known(int code) { return code == kLeaf || code == kBug; }

// Leaving the arena: only the small flash.
bool Vanish(const MissileShot& m) {
  CommonEffect(620, 0, m.pos, 0.0f, m.ownerKey, m.side);
  return false;
}

bool UpdateLeaf(MissileShot& m) {
  // While younger than 100 the leaf turns by param2 every frame and the sprite follows; after that
  // it flies straight on its last heading.
  if (m.age < 100) {
    m.moveAngle += m.param2;
    m.angle = m.moveAngle;
  }
  // Speed drops 0.2 per frame from the row's 15 until it is no more than 6, which takes about 45
  // frames.
  if (m.speed > 6.0f) m.speed -= 0.2f;
  // The trail effect comes every even age.
  if (m.age % 2 == 0) CommonEffect(2050, 0, m.pos, m.moveAngle, m.ownerKey, m.side);
  MissileMove(m);
  if (!MissileInsideArena(m, kArenaMargin)) return Vanish(m);
  return true;
}

bool UpdateBug(MissileShot& m) {
  // The bug slows from 14 by 0.5 per frame, reaching about 3 after 22 frames.
  if (m.speed > 3.0f) m.speed -= 0.5f;
  // The sprite spins 0.08 radians per frame, wrapped back by 2π whenever it passes π.
  m.angle += 0.08f;
  if (m.angle > kPi) m.angle -= kTwoPi;
  // This step uses the global GameFrame, not the missile's age, so the glow comes on every other
  // game frame.
  if (GameFrame % 2 == 0) (void)MissileEffect(CHARA_CORVI, m, kEffectBugGlow, 0, m.angle);
  MissileMove(m);
  if (!MissileInsideArena(m, kArenaMargin)) return Vanish(m);
  return true;
}

}  // namespace

int CorviMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot) {
  return MissileCreateFromRows(CHARA_CORVI, kCorviMissiles, code, pos, angle, ownerKey, initialAge, side,
                               colourSlot, NoExtra{});
}

bool CorviMissileUpdate(MissileShot& missile) {
  switch (missile.code) {
    case kLeaf: return UpdateLeaf(missile);
    case kBug: return UpdateBug(missile);
    default: return true;
  }
}

void CorviMissileDraw(MissileShot& missile) {
  if (!Known(missile.code)) return;
  // The sprite set is chosen by code; the missile's colour slot and age drive the glow.
  const GlowTrio trio{missile.code == kLeaf ? kLeafSet : kBugSet, 0, missile.pos[0], missile.pos[1], missile.angle,
                      1.0f, 1.0f, false, 1.0f, 1.0f};
  DrawGlowTrio(missile.colourSlot, trio, missile.age);
}

bool CorviMissileOnHit(MissileShot& missile) {
  if (!Known(missile.code)) return false;
  // A 20-size small explosion; the false return is passed back to the caller.
  MissileSmallExplosion(missile, 20);
  return false;
}

bool CorviMissileOnDestroy(MissileShot& missile) {
  if (!Known(missile.code)) return false;
  CommonEffect(620, 0, missile.pos, 0.0f, missile.ownerKey, missile.side);
  CommonEffect(1301, 1, missile.pos, 0.0f, missile.ownerKey, missile.side);
  PlaySoundEffect(29);
  return false;
}
