// ROSK's laser kinds, two wide beams that follow the fighter's position along
// the angle they were fired at and hit through flashes laid 600 units along
// them: 100, fired by the laser move, which burns the fighter's second energy
// while it hits and closes early when that runs out, and 150, the special's
// wider beam, which costs nothing.
#pragma once

#include "game/weapons/laser.h"

struct PlayerData;

// LaserCreateTable[16]: the new laser's index in LaserList, or -1.
int RoskLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
bool RoskLaserUpdate(LaserShot& laser);
void RoskLaserDraw(LaserShot& laser);
// Never called (the wide lasers keep no segments); does nothing.
void RoskLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData& player);
