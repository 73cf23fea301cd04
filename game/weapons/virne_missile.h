// VIRNE's missile kinds: the small spinning bullet of her machine pistol, her
// mines and her summon (100); the panel that hangs in place and fires four of
// her bolts (200); the missile that brakes to a stop and then homes, turning
// harder the faster it flies (300); a mine that drifts, rebounds from the
// arena wall and shoots bullets at an opponent in front of it (400); an orb
// that circles its owner and swings toward the opponent while SP is held
// (500). Her moves fire 100, 200 and 300; 400 and 500 are reached only
// through the create slot.
#pragma once

#include "game/weapons/missile.h"

// MissileCreateTable[4]: the new missile's index in MissileList, or -1.
int VirneMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot);
// MissileUpdateTable[4]: false ends the missile.
bool VirneMissileUpdate(MissileShot& missile);
// MissileDrawTable[4].
void VirneMissileDraw(MissileShot& missile);
// MissileOnHitTable[4] and MissileOnDestroyTable[4]: every code ends its missile.
bool VirneMissileOnHit(MissileShot& missile);
bool VirneMissileOnDestroy(MissileShot& missile);
