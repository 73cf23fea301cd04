// BEXIL's laser kinds, two wide lasers that hit through flashes 800 along
// them and keep no segments. 100, her special laser, follows her position
// and facing while she stays in the move (so her held direction steers it)
// and closes over 20 frames once she leaves it; 200, her hyper's laser, stays
// where it was fired for its 90 frames and sets off blasts along its length.
#pragma once

#include "game/weapons/laser.h"

struct PlayerData;

// LaserCreateTable[12]: the new laser's index, or -1 for a code other than 100 and 200.
int BexilLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
bool BexilLaserUpdate(LaserShot& laser);
void BexilLaserDraw(LaserShot& laser);
// Nothing: the segments stay empty, so no laser pass calls it.
void BexilLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData& victim);
