/*
 * Describes EBBE's laser once as a SegmentLaserKind and forwards create, update, draw and hit to
 * the shared segment-laser routines with it. The hit ignores the victim and passes on only the
 * segment index.
 */
#include "game/weapons/ebbe_laser.h"

#include "game/weapons/weaponkind.h"

namespace {

// "ebB_laser": laid out as PELLA's sheet; hits in colour column 1.
const SegmentLaserKind kEbbeLaser{
    CHARA_EBBE, SegmentLaserMuzzle{CHARA_NONE, 100, 0}, PellaSheetLaserLook(558), 1, true,
};

}  // namespace

int EbbeLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return SegmentLaserKindCreate(kEbbeLaser, code, pos, angle, ownerKey, side, colourSlot);
}

bool EbbeLaserUpdate(LaserShot& laser) { return SegmentLaserKindUpdate(kEbbeLaser, laser); }

void EbbeLaserDraw(LaserShot& laser) { SegmentLaserKindDraw(kEbbeLaser, laser); }

void EbbeLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData&) {
  SegmentLaserKindOnHit(kEbbeLaser, laser, segmentIndex);
}
