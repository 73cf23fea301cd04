// EBBE's laser kind: laser 100, PELLA's segment laser with EBBE's sheet and
// hit colour.
#pragma once

#include "game/weapons/laser.h"

struct PlayerData;

// LaserCreateTable[18]: the new laser's index in LaserList, or -1.
int EbbeLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
bool EbbeLaserUpdate(LaserShot& laser);
void EbbeLaserDraw(LaserShot& laser);
void EbbeLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData& player);
