// EBBE's missile slots: she has no missile kind. The create builds a record
// as every create does (taking an id) but knows no code, so it appends
// nothing; the other slots do nothing.
#pragma once

#include "game/weapons/missile.h"

// MissileCreateTable[18]: always -1.
int EbbeMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                      int colourSlot);
bool EbbeMissileUpdate(MissileShot& missile);  // true
void EbbeMissileDraw(MissileShot& missile);
bool EbbeMissileOnHit(MissileShot& missile);      // false
bool EbbeMissileOnDestroy(MissileShot& missile);  // false
