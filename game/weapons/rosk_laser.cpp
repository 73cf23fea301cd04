#include "game/weapons/rosk_laser.h"

#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/weapons/weaponkind.h"

namespace {

const LaserKindRow kRoskLasers[] = {
    {100, 0, 3, 1, 10.0f, 1},
    {150, 0, 3, 1, 10.0f, 1},
};

// "rk_laser": rows of 100 texels, two frames of the body (0..199) and two of
// its core (200..399).
constexpr int kLaserSheet = 527;
// Where the flashes and the band sit along the beam, and the band's half length.
constexpr float kFlashDistance = 600.0f;
constexpr float kBandDistance = 960.0f;
constexpr float kBandHalfLength = 1000.0f;
// Laser 100 drains the second energy by this much on each hitting frame.
constexpr float kEnergyDrain = 0.05f;

struct Timing {
  int firstHit, lastHit, end;  // hitting ages and the age that ends it
  int flash;                   // first flash code of the pair
  float thickness;             // per age while opening, and the steady half thickness
};
constexpr Timing kTiming100{10, 20, 40, 400, 10.0f};
constexpr Timing kTiming150{10, 40, 50, 450, 16.0f};

const Timing& TimingOf(const LaserShot& laser) { return laser.code == 150 ? kTiming150 : kTiming100; }

// The half thickness: opening by `thickness` per age to age 10, steady (a
// quarter thicker on even ages) while it hits, then closing to 0 at its end.
float HalfThickness(const LaserShot& laser) {
  const Timing& t = TimingOf(laser);
  if (laser.age <= 10) return t.thickness * static_cast<float>(laser.age);
  const int closeFrom = laser.code == 150 ? 41 : 31;
  if (laser.age < closeFrom) {
    const float steady = t.thickness * 10.0f;
    return laser.age % 2 == 0 ? steady * 1.25f : steady;
  }
  return t.thickness * static_cast<float>(t.end - laser.age);
}

}  // namespace

int RoskLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return LaserCreateFromRows(CHARA_ROSK, kRoskLasers, code, pos, angle, ownerKey, side, colourSlot, NoExtra{});
}

bool RoskLaserUpdate(LaserShot& laser) {
  if (laser.code != 100 && laser.code != 150) return true;
  const Timing& t = TimingOf(laser);
  laser.segments.clear();
  PlayerData* fighter = PlayerGetBySide(laser.side);
  if (fighter != nullptr) {
    laser.origin[0] = fighter->pos[0];
    laser.origin[1] = fighter->pos[1];
    laser.origin[2] = fighter->pos[2];
  }
  if (laser.code == 100 && fighter != nullptr && laser.age >= t.firstHit && laser.age <= t.lastHit) {
    fighter->energyB -= kEnergyDrain;
    if (fighter->energyB <= 0.0f) laser.age = t.lastHit + 1;
  }
  if (laser.age >= t.end) return false;
  if (laser.age >= t.firstHit && laser.age <= t.lastHit) {
    const int i = LaserLayFlash(laser, t.flash + (laser.age / 2) % 2, kFlashDistance);
    if (i >= 0 && laser.age % 2 == 1) FlashList[static_cast<size_t>(i)].damage = 0;
  }
  return true;
}

void RoskLaserDraw(LaserShot& laser) {
  if (laser.code != 100 && laser.code != 150) return;
  kiva::Texture* sheet = SheetTexture(laser.colourSlot, kLaserSheet, 0);
  if (sheet == nullptr) return;
  const float h = HalfThickness(laser);
  const int k = (laser.age / 2) % 2;
  LaserDrawBand(laser, sheet, kBandDistance, kBandHalfLength, h, kiva::RectI{0, 100 * k, 511, 100 * k + 99}, 192,
                kiva::BlendNormal);
  LaserDrawBand(laser, sheet, kBandDistance, kBandHalfLength * 0.95f, h * 0.5f,
                kiva::RectI{0, 200 + 100 * k, 511, 299 + 100 * k}, 255, kiva::BlendAdd);
}

void RoskLaserOnHit(LaserShot&, int, PlayerData&) {}
