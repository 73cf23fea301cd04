/*
 * Builds PELLA's volley missile and rocket from a row table, with both starting invisible and
 * fading in. Update runs a per-code step that changes speed and homing by age. The step then
 * explodes the missile through on-destroy once it is old enough and outside the arena. Draw
 * chooses sprite cells from a three-step phase of age. On-hit gives the rocket its own
 * backward-facing effects and sound. On-destroy uses the same small explosion for both codes.
 */
#include "game/weapons/pella_missile.h"

#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const MissileKindRow kPellaMissiles[] = {
    {100, 5.0f, 60, 150, ShapeCircle(10.0f), ShapeCircle(10.0f), 10.0f},                    // volley missile
    {150, 6.0f, 180, 250, ShapeBox(30.0f, 20.0f), ShapeBox(30.0f, 20.0f), 10.0f},          // rocket
};

constexpr float kArenaMargin = 10.0f;
// Sprite sets: "pl_msl0%d" (three body frames, two glow frames), "pl_rckt0%d"
// (three groups of body, glow A, glow B) and the exhaust flame.
constexpr int kMissileSet = 34;
constexpr int kRocketSet = 35;
constexpr int kFlameSet = 36;

bool UpdateMissile(MissileShot& m) {
  MissileAppearStep(m);
  // Ages 0–19 brake by 0.25 per frame down to about 2 without turning. Ages 20–99 home at 0.01 and
  // speed up by 0.8 per frame; from 2 it passes 12 after 13 frames. From age 100 on, it flies
  // straight.
  if (m.age < 20) {
    if (m.speed > 2.0f) m.speed -= 0.25f;
  } else if (m.age < 100) {
    MissileHomeMoveAngle(m, 0.01f);
    m.angle = m.moveAngle;
    if (m.speed < 12.0f) m.speed += 0.8f;
  }
  if (m.age % 2 == 0) MissileSmokeTrail(m);
  // The five exhaust bursts (ages 20–24) mark the start of homing.
  if (m.age >= 20 && m.age <= 24) MissileExhaustBurst(m, RunOrder::CodeFirst);
  MissileMove(m);
  // Leaving the arena ends the missile only after age 30, so it can launch from near the edge.
  if (m.age > 30 && !MissileInsideArena(m, kArenaMargin)) {
    PellaMissileOnDestroy(m);
    return false;
  }
  return true;
}

bool UpdateRocket(MissileShot& m) {
  MissileAppearStep(m);
  // Before age 100 the rocket drifts, slowing by 0.2 per frame toward 0.5.
  if (m.age < 100) {
    if (m.speed > 0.5f) m.speed -= 0.2f;
    MissileHomeMoveAngle(m, 0.005f);  // the nose keeps pointing where it was fired
  } else if (m.age == 100) {
    MissileHomeDrawAngle(m, 0.1f);
    m.angle += kiva::RandFloat(-0.2f, 0.2f);
    m.moveAngle = m.angle;
  } else if (m.age < 150) {
    if (m.speed < 16.0f) m.speed += 1.0f;
    MissileHomeMoveAngle(m, 0.03f);
    m.angle = m.moveAngle;
  }
  // Smoke starts the frame after ignition. Exhaust bursts run over ages 100–110.
  if (m.age > 100) MissileSmokeTrail(m);
  if (m.age >= 100 && m.age <= 110) MissileExhaustBurst(m, RunOrder::CodeFirst);
  MissileMove(m);
  // Leaving the arena ends the rocket only after age 120.
  if (m.age > 120 && !MissileInsideArena(m, kArenaMargin)) {
    PellaMissileOnDestroy(m);
    return false;
  }
  return true;
}

}  // namespace

int PellaMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot) {
  return MissileCreateFromRows(CHARA_PELLA, kPellaMissiles, code, pos, angle, ownerKey, initialAge, side,
                               colourSlot, [](MissileShot& m) { m.appear = 0.0f; });
}

bool PellaMissileUpdate(MissileShot& missile) {
  switch (missile.code) {
    case 100:
      return UpdateMissile(missile);
    case 150:
      return UpdateRocket(missile);
    default:
      return true;
  }
}

void PellaMissileDraw(MissileShot& missile) {
  const int phase = (missile.age / 3) % 3;
  switch (missile.code) {
    case 100:
      MissileDrawLayers(missile, MissileLook{kMissileSet, phase, 3, 4, kFlameSet, 42.0f});
      break;
    case 150: {
      const int body = 3 * phase;
      // Each phase picks a group of three cells: phase 0 uses 0–2, phase 1 uses 3–5 and phase 2
      // uses 6–8.
      MissileDrawLayers(missile, MissileLook{kRocketSet, body, body + 1, body + 2, kFlameSet, 64.0f});
      break;
    }
    default:
      break;
  }
}

bool PellaMissileOnHit(MissileShot& missile) {
  switch (missile.code) {
    case 100:
      MissileSmallExplosion(missile, 20);
      break;
    case 150: {
      const int c = SideColour(missile.side, 0);
      // The angle is turned by π, so effect 100 faces back along the rocket's nose.
      MissileEffect(CHARA_PELLA, missile, 100, c, missile.angle + kPi);
      MissileEffect(CHARA_NONE, missile, 1300, c, 0.0f);
      PlaySoundEffect(20);
      break;
    }
    default:
      break;
  }
  // False lets the caller erase the missile after its reaction.
  return false;
}

bool PellaMissileOnDestroy(MissileShot& missile) {
  if (missile.code == 100 || missile.code == 150) MissileSmallExplosion(missile, 29);
  return false;
}
