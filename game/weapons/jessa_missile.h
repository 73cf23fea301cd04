// JESSA's missile kinds: the grenade (100), lobbed in a falling arc, spinning
// and growing more dangerous the longer it flies; and the tambourines, which
// carry no damage of their own but lay one of her flashes every frame: 200
// flies out and comes back like a boomerang, the pairs 300/310 and 320/330
// circle her in opposite directions for a fixed time.
#pragma once

#include "game/weapons/missile.h"

// MissileCreateTable[11]: the new missile's index in MissileList, or -1.
int JessaMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot);
// MissileUpdateTable[11]: false ends the missile.
bool JessaMissileUpdate(MissileShot& missile);
// MissileDrawTable[11].
void JessaMissileDraw(MissileShot& missile);
// MissileOnHitTable[11] and MissileOnDestroyTable[11]: the grenade explodes;
// every kind ends.
bool JessaMissileOnHit(MissileShot& missile);
bool JessaMissileOnDestroy(MissileShot& missile);
