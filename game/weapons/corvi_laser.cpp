/*
 * Runs CORVI's three wide lasers frame by frame. Each update clears the laser's own hit segments,
 * so it never hits directly; damage comes only from the flashes it lays along itself on chosen
 * ages. Each update also ends the laser once it reaches that code's lifetime. Draw picks a fixed
 * look per code, and create builds the shot from the kind rows.
 */
#include "game/weapons/corvi_laser.h"

#include "game/weapons/weaponkind.h"

namespace {

const LaserKindRow kCorviLasers[] = {
    {100, 0, 3, 1, 10.0f, 1},
    {150, 0, 3, 1, 10.0f, 1},
    {200, 0, 3, 1, 10.0f, 1},
};

// "cv_lsr": the band rows and the core rows of every wide laser.
constexpr int kLaserSheet = 423;


const WideLaserLook kLook100{kLaserSheet, 0, 100.0f, 80.0f, 15, 30, 20.0f, 50.0f, 0, 2, 1};
const WideLaserLook kLook150{kLaserSheet, 0, 120.0f, 90.0f, 20, 50, 30.0f, 50.0f, 0, 2, 1};
const WideLaserLook kLook200{kLaserSheet, 0, 240.0f, 180.0f, 50, 80, 30.0f, 100.0f, 0, 4, 2};

void MuzzleGlow(const LaserShot& laser) {
  float at[3];
  LaserPointAt(laser, 30.0f, at);
  CommonEffect(1350, SideColour(laser.side, 0), at, laser.angle, laser.ownerKey, laser.side);
}

}  // namespace

int CorviLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return LaserCreateFromRows(CHARA_CORVI, kCorviLasers, code, pos, angle, ownerKey, side, colourSlot, NoExtra{});
}

bool CorviLaserUpdate(LaserShot& laser) {
  const int age = laser.age;
  switch (laser.code) {
    case 100:
    case 150: {
      laser.segments.clear();
      const bool wide = laser.code == 150;
      // Code 100 lives 30 frames and code 150 lives 50.
      if (age >= (wide ? 50 : 30)) return false;
      // The muzzle glow shows at ages 2, 7 and 12 only.
      if (age % 5 == 2 && age <= 15) MuzzleGlow(laser);
      // Code 100 lays three 800-long flashes of kind 200 at ages 1, 6 and 11. Code 150 lays kind
      // 210 at those ages and adds a fourth at age 16.
      if (age == 1 || age == 6 || age == 11 || (wide && age == 16)) {
        (void)LaserLayFlash(laser, wide ? 210 : 200, 800.0f);
      }
      return true;
    }
    case 200:
      laser.segments.clear();
      if (age >= 80) return false;
      if (age % 5 == 2 && age <= 40) MuzzleGlow(laser);
      // Each even age from 10 to 50 lays a flash, 21 in all. The seven on multiples of 6 (12, 18,
      // …, 48) are kind 300, which has damage 120 in the flash table. The rest are kind 310, whose
      // damage is 0.
      if (age >= 10 && age <= 50 && age % 2 == 0) (void)LaserLayFlash(laser, age % 6 == 0 ? 300 : 310, 720.0f);
      return true;
    // An unknown code is kept alive with no effect.
    default:
      return true;
  }
}

void CorviLaserDraw(LaserShot& laser) {
  switch (laser.code) {
    case 100: WideLaserDraw(laser, kLook100); break;
    case 150: WideLaserDraw(laser, kLook150); break;
    case 200: WideLaserDraw(laser, kLook200); break;
    default: break;
  }
}

void CorviLaserOnHit(LaserShot&, int, PlayerData&) {}
