// DOBRA's missile kinds: the knife (100) that brakes, speeds up again and
// sticks in the arena wall for a hundred frames (as 101), and the gimlet
// (200) that brakes and, at the wall, is put back on the edge and shot at the
// opponent. Her moves hang a whip on each of them.
#pragma once

#include "game/weapons/missile.h"

// MissileCreateTable[6]: the new missile's index in MissileList, or -1.
int DobraMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot);
bool DobraMissileUpdate(MissileShot& missile);
void DobraMissileDraw(MissileShot& missile);
bool DobraMissileOnHit(MissileShot& missile);
bool DobraMissileOnDestroy(MissileShot& missile);
