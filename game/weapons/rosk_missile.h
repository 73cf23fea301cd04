// ROSK's missile kinds, all out of reach of hostile shots (no hurt shape):
// - lances 100, 105 (red) and 150, 155 (blue): hang where they are made for
//   twenty frames, then shoot at the opponent at speed 17 (105 and 155 with a
//   random spread);
// - charged lances 110 (red) and 160 (blue): start slowly, curl in opposite
//   directions while they speed up, then fly straight, twice as hard from 60;
// - swords 200 and 250 (created also as 201, 202 and 251, 252 with their own
//   damage and knock-back, stored as 200 or 250): back off, stop, fly forward,
//   gone after fifty frames;
// - chain heads 500 and 510: shoot out and hold (as 501, 511), laying ROSK's
//   chain flashes between the head and the fighter; the head touches nothing.
#pragma once

#include "game/weapons/missile.h"

// MissileCreateTable[16]: the new missile's index in MissileList, or -1.
int RoskMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                      int colourSlot);
// MissileUpdateTable[16]: false ends the missile.
bool RoskMissileUpdate(MissileShot& missile);
// MissileDrawTable[16].
void RoskMissileDraw(MissileShot& missile);
// MissileOnHitTable[16]: lances and swords burst in their side's colour; false
// for every code (the shot ends).
bool RoskMissileOnHit(MissileShot& missile);
// MissileOnDestroyTable[16]: nothing; false.
bool RoskMissileOnDestroy(MissileShot& missile);
