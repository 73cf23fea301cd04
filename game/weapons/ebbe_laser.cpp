#include "game/weapons/ebbe_laser.h"

#include "game/weapons/weaponkind.h"

namespace {

const LaserKindRow kEbbeLasers[] = {
    {100, 10, 3, 2, 5.0f, 1},
};

// "ebB_laser": laid out as PELLA's sheet.
const SegmentLaserLook kEbbeLaserLook{
    558,
    60.0f,
    5.0f,
    kiva::RectI{448, 64, 512, 127},
    SegmentLaserQuad{80.0f, 50.0f, 60.0f, true, kiva::RectI{320, 64, 383, 127}, 32},
    SegmentLaserQuad{120.0f, 20.0f, 20.0f, false, kiva::RectI{384, 64, 447, 127}, 32},
    false,
};

}  // namespace

int EbbeLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return LaserCreateFromRows(CHARA_EBBE, kEbbeLasers, code, pos, angle, ownerKey, side, colourSlot, NoExtra{});
}

bool EbbeLaserUpdate(LaserShot& laser) {
  if (laser.code != 100) return true;
  return SegmentLaserUpdate(laser, SegmentLaserMuzzle{CHARA_NONE, 100, 0});
}

void EbbeLaserDraw(LaserShot& laser) {
  if (laser.code == 100) SegmentLaserDraw(laser, kEbbeLaserLook);
}

void EbbeLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData&) {
  if (laser.code == 100) SegmentLaserOnHit(laser, segmentIndex, 1, true);
}
