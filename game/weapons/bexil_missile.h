// BEXIL's missile kinds. 100, a rocket that brakes hard for twenty frames and
// then speeds straight on (her rocket salvoes); 200, a missile that turns
// sharply toward the opponent while braking, turns less while it speeds up,
// then flies straight (her missile salvoes); 400, the bazooka shell, slow at
// first and faster all the way to the wall, where it bursts into the blast
// that strikes both fighters.
#pragma once

#include "game/weapons/missile.h"

// MissileCreateTable[12]: the new missile's index, or -1 for a code other than 100, 200 and 400.
int BexilMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot);
bool BexilMissileUpdate(MissileShot& missile);
void BexilMissileDraw(MissileShot& missile);
bool BexilMissileOnHit(MissileShot& missile);
bool BexilMissileOnDestroy(MissileShot& missile);
