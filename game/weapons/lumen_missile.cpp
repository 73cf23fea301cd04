/*
 * Builds LUMEN's two rocket kinds from a row table and runs them each frame. Create starts every
 * rocket invisible (appear 0) so that MissileAppearStep fades it in. Update sends each code to its
 * own step, which steers, lays smoke, moves, and finally asks LeftArena whether the rocket is
 * done. Draw uses one sprite set for both codes. On-destroy reuses the on-hit explosion, so every
 * way a rocket ends looks the same.
 */
#include "game/weapons/lumen_missile.h"

#include "game/weapons/weaponkind.h"

namespace {

const MissileKindRow kLumenMissiles[] = {
    {100, 14.0f, 60, 180, ShapeCircle(8.0f), ShapeCircle(8.0f), 10.0f},    // volley rocket
    {200, -4.0f, 60, 250, ShapeCircle(12.0f), ShapeCircle(12.0f), 10.0f},  // zigzag rocket
};

constexpr float kArenaMargin = 10.0f;
// A rocket may leave the arena (and explodes there) only after this age.
constexpr int kLeaveAge = 50;
// Sprite sets: "lm_msl0%d" (three body frames, two glow frames) and the exhaust flame.
constexpr int kMissileSet = 325;
constexpr int kFlameSet = 324;

// Leaving counts only after age 50 and beyond the 10-unit margin. The rocket then explodes through
// the on-hit slot, and the update returns false so that MissileUpdate erases it.
bool LeftArena(MissileShot& m) {
  if (m.age > kLeaveAge && !MissileInsideArena(m, kArenaMargin)) {
    LumenMissileOnHit(m);
    return true;
  }
  return false;
}

bool UpdateVolley(MissileShot& m) {
  MissileAppearStep(m);
  // Ages 0–49 brake by 0.5 per frame down to about 2 while turning at 0.02 per frame. Ages 50–99
  // speed up to 10 and turn at 0.015. From age 100 on, the heading and speed stay fixed.
  if (m.age < 50) {
    if (m.speed > 2.0f) m.speed -= 0.5f;
    MissileHomeMoveAngle(m, 0.02f);
  } else if (m.age < 100) {
    if (m.speed < 10.0f) m.speed += 0.5f;
    MissileHomeMoveAngle(m, 0.015f);
  }
  m.angle = m.moveAngle;
  if (m.age % 2 == 0) MissileSmokeTrail(m);
  // Exhaust bursts fall on ages 0, 2 and 4 only.
  if (m.age < 6 && m.age % 2 == 0) MissileExhaustBurst(m, RunOrder::CodeFirst);
  MissileMove(m);
  return !LeftArena(m);
}

bool UpdateZigzag(MissileShot& m) {
  MissileAppearStep(m);
  // The swing limit is age/50, capped at 1 (age 20 gives at most 0.4). Even tens of frames swing
  // one way and odd tens the other, which makes the zigzag.
  if (m.age % 10 == 0) {
    float w = static_cast<float>(m.age) / 50.0f;
    if (w > 1.0f) w = 1.0f;
    const float swing = kiva::RandFloat(0.0f, w);
    if ((m.age / 10) % 2 == 0) {
      m.moveAngle -= swing;
    } else {
      m.moveAngle += swing;
    }
    m.angle = m.moveAngle;
  }
  if (m.age % 2 == 0) MissileSmokeTrail(m);
  if (m.speed < 12.0f) m.speed += 0.5f;
  MissileMove(m);
  // This runs after the move, on ages 0, 3, 6 and 9.
  if (m.age < 10 && m.age % 3 == 0) MissileExhaustBurst(m, RunOrder::CodeFirst);
  return !LeftArena(m);
}

}  // namespace

int LumenMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot) {
  return MissileCreateFromRows(CHARA_LUMEN, kLumenMissiles, code, pos, angle, ownerKey, initialAge, side,
                               colourSlot, [](MissileShot& m) { m.appear = 0.0f; });
}

bool LumenMissileUpdate(MissileShot& missile) {
  switch (missile.code) {
    case 100:
      return UpdateVolley(missile);
    case 200:
      return UpdateZigzag(missile);
    default:
      // Unknown codes are kept and still aged by the update loop.
      return true;
  }
}

void LumenMissileDraw(MissileShot& missile) {
  if (missile.code != 100 && missile.code != 200) return;
  // The body frame cycles every three frames: ages 0–2 use frame 0 and ages 3–5 use frame 1.
  MissileDrawLayers(missile, MissileLook{kMissileSet, (missile.age / 3) % 3, 3, 4, kFlameSet, 42.0f});
}

bool LumenMissileOnHit(MissileShot& missile) {
  if (missile.code == 100 || missile.code == 200) MissileSmallExplosion(missile, 20);
  return false;
}

bool LumenMissileOnDestroy(MissileShot& missile) { return LumenMissileOnHit(missile); }
