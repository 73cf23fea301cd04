// LUMEN's missile kinds: the volley rocket (100), which brakes while it
// homes on the opponent and then speeds up and homes more gently, and the
// charged volley's rocket (200), which backs off, then swings to and fro in a
// growing random zigzag while it speeds up, without homing.
#pragma once

#include "game/weapons/missile.h"

// MissileCreateTable[10]: the new missile's index in MissileList, or -1.
int LumenMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot);
bool LumenMissileUpdate(MissileShot& missile);
void LumenMissileDraw(MissileShot& missile);
// Both end the missile with the same small explosion (false: erase it).
bool LumenMissileOnHit(MissileShot& missile);
bool LumenMissileOnDestroy(MissileShot& missile);
