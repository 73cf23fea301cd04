// PELLA's missile kinds: the small missile of the volley (100), which slows,
// then homes on the opponent while speeding up, and the rocket (150), which
// drifts, ignites at frame 100 and homes hard for fifty frames.
#pragma once

#include "game/weapons/missile.h"

// MissileCreateTable[3]: the new missile's index in MissileList, or -1.
int PellaMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot);
// MissileUpdateTable[3]: false ends the missile.
bool PellaMissileUpdate(MissileShot& missile);
// MissileDrawTable[3].
void PellaMissileDraw(MissileShot& missile);
// MissileOnHitTable[3] and MissileOnDestroyTable[3]: both explode and end the missile.
bool PellaMissileOnHit(MissileShot& missile);
bool PellaMissileOnDestroy(MissileShot& missile);
