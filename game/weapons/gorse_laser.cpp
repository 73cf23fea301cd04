#include "game/weapons/gorse_laser.h"

#include "game/weapons/weaponkind.h"

namespace {

// Laser 100's damage is rewritten by every update.
const LaserKindRow kGorseLasers[] = {
    {100, 10, 3, 2, 5.0f, 1},
};

// "gs_laser0%d" texture 0; the last segment is not drawn.
const SegmentLaserLook kGorseLaserLook{
    246,
    60.0f,
    10.0f,
    kiva::RectI{448, 192, 512, 255},
    SegmentLaserQuad{50.0f, 50.0f, 60.0f, true, kiva::RectI{320, 192, 383, 255}, 32},
    SegmentLaserQuad{50.0f, 10.0f, 10.0f, true, kiva::RectI{256, 192, 319, 255}, 255},
    true,
};

// One strong hit every fourth frame.
constexpr int kStrongHitDamage = 50;
constexpr int kStrongHitPeriod = 4;

}  // namespace

int GorseLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return LaserCreateFromRows(CHARA_GORSE, kGorseLasers, code, pos, angle, ownerKey, side, colourSlot, NoExtra{});
}

bool GorseLaserUpdate(LaserShot& laser) {
  if (laser.code != 100) return true;
  if (!SegmentLaserUpdate(laser, SegmentLaserMuzzle{CHARA_NONE, 1350, SideColour(laser.side, 1)})) return false;
  laser.damage = laser.age % kStrongHitPeriod == 0 ? kStrongHitDamage : 0;
  return true;
}

void GorseLaserDraw(LaserShot& laser) {
  if (laser.code == 100) SegmentLaserDraw(laser, kGorseLaserLook);
}

void GorseLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData&) {
  if (laser.code == 100) SegmentLaserOnHit(laser, segmentIndex, 1, false);
}
