// CORVI's missile kinds, fired by her bits with their own id as owner key:
// 200 a leaf that curves (by param2 per frame while young) as it slows, 300
// an insect that spins as it slows.
#pragma once

#include "game/weapons/missile.h"

// MissileCreateTable[13]: the new missile's index in MissileList, or -1.
int CorviMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot);
bool CorviMissileUpdate(MissileShot& missile);
void CorviMissileDraw(MissileShot& missile);
bool CorviMissileOnHit(MissileShot& missile);
bool CorviMissileOnDestroy(MissileShot& missile);
