// FENWY's missile kind: code 100, the core shot a guard dwarf's gun fires
// with each beam; it slows to about speed 5 and flies straight.
#pragma once

#include "game/weapons/missile.h"

// MissileCreateTable[7]: the new missile's index in MissileList, or -1.
int FenwyMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot);
// MissileUpdateTable[7]: false removes the missile (it left the arena).
bool FenwyMissileUpdate(MissileShot& missile);
// MissileDrawTable[7]: the core body and its two glows.
void FenwyMissileDraw(MissileShot& missile);
// MissileOnHitTable[7] and MissileOnDestroyTable[7]: the small explosion;
// false (the missile is removed).
bool FenwyMissileOnHit(MissileShot& missile);
bool FenwyMissileOnDestroy(MissileShot& missile);
