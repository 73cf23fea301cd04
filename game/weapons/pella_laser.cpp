/*
 * Describes PELLA's laser as one shared segment-laser kind description. Each of the four slots
 * forwards to the matching generic segment-laser function with that description. All the behaviour
 * therefore lives in the shared helpers and in kPellaLaser's fields.
 */
#include "game/weapons/pella_laser.h"

#include "game/weapons/weaponkind.h"

namespace {

// The muzzle is a graze target (common effect 100).
const SegmentLaserKind kPellaLaser{
    CHARA_PELLA, SegmentLaserMuzzle{CHARA_NONE, 100, 0}, PellaSheetLaserLook(38), 0, true,
};

}  // namespace

int PellaLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot) {
  return SegmentLaserKindCreate(kPellaLaser, code, pos, angle, ownerKey, side, colourSlot);
}

bool PellaLaserUpdate(LaserShot& laser) { return SegmentLaserKindUpdate(kPellaLaser, laser); }

void PellaLaserDraw(LaserShot& laser) { SegmentLaserKindDraw(kPellaLaser, laser); }

// The touched fighter is ignored. The reaction depends only on the laser and the segment.
void PellaLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData&) {
  SegmentLaserKindOnHit(kPellaLaser, laser, segmentIndex);
}
