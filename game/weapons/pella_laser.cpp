#include "game/weapons/pella_laser.h"

#include "game/weapons/weaponkind.h"

namespace {

const LaserKindRow kPellaLasers[] = {
    {100, 10, 3, 2, 5.0f, 1},
};

// "pl_laser": muzzle flare and the two layers of the beam's body.
const SegmentLaserLook kPellaLaserLook{
    38,
    60.0f,
    5.0f,
    kiva::RectI{448, 64, 512, 127},
    SegmentLaserQuad{80.0f, 50.0f, 60.0f, true, kiva::RectI{320, 64, 383, 127}, 32},
    SegmentLaserQuad{120.0f, 20.0f, 20.0f, false, kiva::RectI{384, 64, 447, 127}, 32},
    false,
};

}  // namespace

int PellaLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return LaserCreateFromRows(CHARA_PELLA, kPellaLasers, code, pos, angle, ownerKey, side, colourSlot, NoExtra{});
}

bool PellaLaserUpdate(LaserShot& laser) {
  if (laser.code != 100) return true;
  // The muzzle is a graze target (common effect 100).
  return SegmentLaserUpdate(laser, SegmentLaserMuzzle{CHARA_NONE, 100, 0});
}

void PellaLaserDraw(LaserShot& laser) {
  if (laser.code == 100) SegmentLaserDraw(laser, kPellaLaserLook);
}

void PellaLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData&) {
  if (laser.code == 100) SegmentLaserOnHit(laser, segmentIndex, 0, true);
}
