// PELLA's laser kind: laser 100, the straight segment laser fired along the
// fighter's aim (hits through age 20, fades out over ten more frames).
#pragma once

#include "game/weapons/laser.h"

struct PlayerData;

// LaserCreateTable[3]: the new laser's index in LaserList, or -1.
int PellaLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
bool PellaLaserUpdate(LaserShot& laser);
void PellaLaserDraw(LaserShot& laser);
void PellaLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData& player);
