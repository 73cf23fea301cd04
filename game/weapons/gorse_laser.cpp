#include "game/weapons/gorse_laser.h"

#include "game/weapons/weaponkind.h"

namespace {

// Muzzle: common effect 1350 in the side's colour column 1. Look: "gs_laser0%d"
// texture 0; the last segment is not drawn. On-hit: colour column 1, silent.
const SegmentLaserKind kGorseLaser{
    CHARA_GORSE,
    SegmentLaserMuzzle{CHARA_NONE, 1350, 0, 1},
    SegmentLaserLook{
        246,
        60.0f,
        10.0f,
        kiva::RectI{448, 192, 512, 255},
        SegmentLaserQuad{50.0f, 50.0f, 60.0f, true, kiva::RectI{320, 192, 383, 255}, 32},
        SegmentLaserQuad{50.0f, 10.0f, 10.0f, true, kiva::RectI{256, 192, 319, 255}, 255},
        true,
    },
    1,
    false,
};

// Laser 100's damage is rewritten by every update: one strong hit every fourth frame.
constexpr int kStrongHitDamage = 50;
constexpr int kStrongHitPeriod = 4;

}  // namespace

int GorseLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return SegmentLaserKindCreate(kGorseLaser, code, pos, angle, ownerKey, side, colourSlot);
}

bool GorseLaserUpdate(LaserShot& laser) {
  if (laser.code != kSegmentLaserCode) return true;
  if (!SegmentLaserKindUpdate(kGorseLaser, laser)) return false;
  laser.damage = laser.age % kStrongHitPeriod == 0 ? kStrongHitDamage : 0;
  return true;
}

void GorseLaserDraw(LaserShot& laser) { SegmentLaserKindDraw(kGorseLaser, laser); }

void GorseLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData&) {
  SegmentLaserKindOnHit(kGorseLaser, laser, segmentIndex);
}
