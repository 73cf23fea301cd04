// WREN's missile kinds: piles. 100 brakes, speeds up again and ricochets once
// off the wall like a ball; 150 brakes longer and, at the wall, turns toward
// the opponent. After its one rebound a pile that leaves the arena becomes
// 190, a black streak that fades out harmlessly.
#pragma once

#include "game/weapons/missile.h"

// MissileCreateTable[14]: the new missile's index, or -1 for a code other than 100 and 150.
int WrenMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                      int colourSlot);
bool WrenMissileUpdate(MissileShot& missile);
void WrenMissileDraw(MissileShot& missile);
bool WrenMissileOnHit(MissileShot& missile);
bool WrenMissileOnDestroy(MissileShot& missile);
