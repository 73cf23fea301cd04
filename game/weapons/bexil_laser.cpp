/*
 * Drives BEXIL's two wide lasers. Each update empties the segment list and, inside a window of
 * ages, lays a flash 800 long along the beam that does the hitting: the flash with damage (300 or
 * 400) on every fifth age and its zero-damage twin on the ages between. Update returns false once
 * the laser's last age is reached. Draw picks a band look by code and ignores segments.
 */
#include "game/weapons/bexil_laser.h"

#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const LaserKindRow kBexilLasers[] = {
    {100, 10, 3, 1, 10.0f, 1},  // special laser, held by the fighter in her move
    {200, 10, 3, 1, 10.0f, 1},  // hyper laser, fixed
};

constexpr int kHeldMove = 386;  // the special laser's move
constexpr float kReach = 800.0f;
constexpr int kSheet = 394;     // "bx_laser"
constexpr int kBlast = 400;     // her muzzle glow effect, set off along the hyper laser
constexpr int kSoundBlast = 52;

constexpr WideBandLook kSpecialBand{kSheet, 0, 1000.0f, 1000.0f, 180.0f, 150.0f, 60.0f, 192, 50, 70};
constexpr WideBandLook kHyperBand{kSheet, 0, 1150.0f, 1200.0f, 540.0f, 400.0f, 240.0f, 255, 70, 90};

// Example: she leaves the move at age 30, so the age jumps to 50, one last flash is laid at 50,
// and the band closes until age 70 ends it. Leaving after age 50 leaves the age as it is.
bool UpdateSpecial(LaserShot& laser) {
  laser.segments.clear();
  const PlayerData* fighter = PlayerGetBySide(laser.side);
  const bool held = fighter != nullptr && fighter->action == kHeldMove;
  // Only ever raises the age, so repeated frames out of the move do not hold the laser open.
  if (!held && laser.age <= 50) laser.age = 50;
  if (held) {
    laser.origin[0] = fighter->pos[0];
    laser.origin[1] = fighter->pos[1];
    laser.origin[2] = fighter->pos[2];
    laser.angle = fighter->facing;
    // Muzzle effects 40 along the beam at ages 0, 5, ... 50, only while she holds the move.
    if (laser.age % 5 == 0 && laser.age <= 50) {
      float at[3];
      LaserPointAt(laser, 40.0f, at);
      const int c = SideColour(laser.side, 0);
      (void)CommonEffect(1350, c, at, laser.angle, laser.ownerKey, laser.side);
      (void)CommonEffect(1351, c, at, laser.angle, laser.ownerKey, laser.side);
    }
  }
  // Tested before the flash, so the last frame lays nothing.
  if (laser.age >= 70) return false;
  if (laser.age >= 10 && laser.age <= 50) (void)LaserLayFlash(laser, laser.age % 5 == 0 ? 300 : 310, kReach);
  return true;
}

bool UpdateHyper(LaserShot& laser) {
  laser.segments.clear();
  // Every fifth age from 10 to 70 a blast is set off at 20 times the age along the beam (200 at
  // age 10, 1400 at age 70).
  if (laser.age >= 10 && laser.age <= 70 && laser.age % 5 == 0) {
    float q[3];
    LaserPointAt(laser, 20.0f * static_cast<float>(laser.age), q);
    const float d = kiva::RandFloat(50.0f, 200.0f);
    // Pushed aside a random 50 to 200: to one side on ages 15, 25 and so on, to the other on
    // multiples of ten.
    StepAlong(q, laser.age % 10 != 0 ? laser.angle - kHalfPi : laser.angle + kHalfPi, d);
    (void)WeaponEffect(CHARA_BEXIL, kBlast, 0, q, laser.angle, laser.ownerKey, laser.side);
    PlaySoundEffectTimed(kSoundBlast, 10);
  }
  if (laser.age >= 90) return false;
  if (laser.age >= 10 && laser.age <= 70) (void)LaserLayFlash(laser, laser.age % 5 == 0 ? 400 : 410, kReach);
  return true;
}

}  // namespace

int BexilLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return LaserCreateFromRows(CHARA_BEXIL, kBexilLasers, code, pos, angle, ownerKey, side, colourSlot, NoExtra{});
}

bool BexilLaserUpdate(LaserShot& laser) {
  switch (laser.code) {
    case 100:
      return UpdateSpecial(laser);
    case 200:
      return UpdateHyper(laser);
    default:
      return true;
  }
}

void BexilLaserDraw(LaserShot& laser) {
  switch (laser.code) {
    case 100:
      LaserDrawWideBand(laser, kSpecialBand);
      break;
    case 200:
      LaserDrawWideBand(laser, kHyperBand);
      break;
    default:
      break;
  }
}

// Left empty because the segments are cleared each frame.
void BexilLaserOnHit(LaserShot&, int, PlayerData&) {}
