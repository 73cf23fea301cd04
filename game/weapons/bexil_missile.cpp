/*
 * Runs BEXIL's three missile kinds. Each update changes speed (and for 200 the heading) by age,
 * puts out smoke and moves; once the missile is outside the arena it calls the hit slot itself and
 * returns false so the missile is removed. The hit slot gives the explosion, or the shell's
 * darkening, blur, speed lines and blast, with a sound. On-destroy adds a small explosion for
 * codes 100 and 200 only. Draw takes its frames from a phase that cycles 0, 1, 2 every three ages.
 */
#include "game/weapons/bexil_missile.h"

#include "engine/app/math.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/speedline.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const MissileKindRow kBexilMissiles[] = {
    {100, 15.0f, 60, 360, ShapeCircle(12.0f), ShapeCircle(12.0f), 10.0f},   // rocket
    {200, 25.0f, 180, 300, ShapeCircle(16.0f), ShapeCircle(16.0f), 15.0f},  // missile
    {400, 3.0f, 540, 400, ShapeCircle(20.0f), ShapeCircle(20.0f), 10.0f},   // bazooka shell
};

constexpr float kArenaMargin = 10.0f;
// Sprite sets: the exhaust flame, the rocket, the missile (three body frames,
// then glow A and B) and the shell (three groups of body, glow A, glow B).
constexpr int kFlameSet = 389, kRocketSet = 390, kMissileSet = 391, kShellSet = 395;
constexpr float kFlameBack = 42.0f;
// Her effects: the missile explosion and the bazooka blast.
constexpr int kEffectExplosion = 100, kEffectBlast = 200;
constexpr int kSmoke = 2050;

// A smoke puff on every even age, and on odd ages too while fast.
bool SmokeNow(const MissileShot& m) { return m.age % 2 == 0 || m.speed > 12.0f; }

bool UpdateRocket(MissileShot& m) {
  // Loses 1 per frame for ages 0 to 19 while above 2, then gains 0.5 per frame while below 18.
  if (m.age < 20) {
    if (m.speed > 2.0f) m.speed -= 1.0f;
  } else if (m.speed < 18.0f) {
    m.speed += 0.5f;
  }
  if (SmokeNow(m)) (void)MissileEffect(CHARA_NONE, m, kSmoke, 0, m.moveAngle);
  MissileMove(m);
  // Not checked before age 11, so a rocket launched near the edge is not lost at once.
  if (m.age > 10 && !MissileInsideArena(m, kArenaMargin)) {
    (void)BexilMissileOnHit(m);
    return false;
  }
  return true;
}

bool UpdateMissile(MissileShot& m) {
  if (m.age < 20) {
    // Turns toward its target at 0.05 per frame to age 19, at 0.025 from 20 to 39, and not at all
    // from age 40.
    MissileHomeMoveAngle(m, 0.05f);
    if (m.speed > 2.0f) m.speed *= 0.9f;
  } else if (m.age < 40) {
    MissileHomeMoveAngle(m, 0.025f);
    if (m.speed < 24.0f) m.speed += 0.75f;
    // Exhaust bursts only on ages 20 to 24, as it starts to speed up.
    if (m.age <= 24) MissileExhaustBurst(m, RunOrder::CodeFirst);
  }
  // The sprite faces the way it travels.
  m.angle = m.moveAngle;
  if (SmokeNow(m)) {
    float at[3];
    // The puff goes 20 behind the missile.
    PointAlong(m.pos, m.angle, -20.0f, at);
    (void)WeaponEffect(CHARA_NONE, kSmoke, 0, at, m.moveAngle, m.ownerKey, m.side);
  }
  MissileMove(m);
  // The missile may fly outside the arena until age 51.
  if (m.age > 50 && !MissileInsideArena(m, kArenaMargin)) {
    (void)BexilMissileOnHit(m);
    return false;
  }
  return true;
}

bool UpdateShell(MissileShot& m) {
  // Gains 0.25 per frame while below 16; the arena check uses margin 0 and no age exemption.
  if (m.speed < 16.0f) m.speed += 0.25f;
  // Random direction in -π..π for each frame's puff.
  const float turn = kiva::RandFloat(-kPi, kPi);
  (void)MissileEffect(CHARA_NONE, m, 2000, 0, turn);
  MissileMove(m);
  if (!MissileInsideArena(m, 0.0f)) {
    (void)BexilMissileOnHit(m);
    return false;
  }
  return true;
}

}  // namespace

int BexilMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot) {
  return MissileCreateFromRows(CHARA_BEXIL, kBexilMissiles, code, pos, angle, ownerKey, initialAge, side,
                               colourSlot, NoExtra{});
}

bool BexilMissileUpdate(MissileShot& missile) {
  switch (missile.code) {
    case 100:
      return UpdateRocket(missile);
    case 200:
      return UpdateMissile(missile);
    case 400:
      return UpdateShell(missile);
    default:
      return true;
  }
}

void BexilMissileDraw(MissileShot& missile) {
  // Ages 0 to 2 give phase 0, 3 to 5 give 1, 6 to 8 give 2, and 9 starts over at 0.
  const int phase = (missile.age / 3) % 3;
  switch (missile.code) {
    case 100:
      MissileDrawLayers(missile, MissileLook{kRocketSet, phase, 3, 4, -1, 0.0f});
      break;
    case 200:
      MissileDrawLayers(missile, MissileLook{kMissileSet, phase, 3, 4, kFlameSet, kFlameBack});
      break;
    case 400: {
      // The shell's groups begin at frames 0, 3 and 6: body, then glow A and B.
      const int body = 3 * phase;
      MissileDrawLayers(missile, MissileLook{kShellSet, body, body + 1, body + 2, kFlameSet, kFlameBack});
      break;
    }
    default:
      break;
  }
}

// Returns false in every case; the updates also call it when a missile leaves the arena.
bool BexilMissileOnHit(MissileShot& missile) {
  switch (missile.code) {
    case 100:
    case 200: {
      const int c = SideColour(missile.side, 0);
      (void)MissileEffect(CHARA_BEXIL, missile, kEffectExplosion, c, missile.angle + kPi);
      (void)MissileEffect(CHARA_NONE, missile, 1300, c, 0.0f);
      PlaySoundEffect(20);
      break;
    }
    case 400:
      DarkAdd(100, 0.75f);
      BlurRequest(50, 0.4f, 2);
      SpeedlineAdd(100, missile.pos, missile.angle, 0.0f);
      (void)MissileEffect(CHARA_BEXIL, missile, kEffectBlast, 0, 0.0f);
      PlaySoundEffect(26);
      break;
    default:
      break;
  }
  return false;
}

bool BexilMissileOnDestroy(MissileShot& missile) {
  // The shell gets no small explosion.
  if (missile.code == 100 || missile.code == 200) MissileSmallExplosion(missile, 29);
  return false;
}
