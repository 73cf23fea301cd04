// X-ROTOR's missile kinds: the bomb on a whip (100), pulled ever harder onto
// an anchor point near the opponent, armed at age 100 and blown at 250; the
// burst of the grab (150), which fades in on the spot and blows at 50; a
// homing missile (200) that only the create slot makes; and the dash shots
// (300 and 301, stored as 300), seen only through the flames they leave.
#pragma once

#include "game/weapons/missile.h"

// The bomb's anchor point: scratch words 6, 7 and 8 (x, y, z as float bits),
// written by the charged missile move right after the create.
constexpr int kRotorAnchorWord = 6;
void RotorMissileSetAnchor(MissileShot& missile, const float anchor[3]);
void RotorMissileAnchor(const MissileShot& missile, float anchor[3]);

// MissileCreateTable[9]: the new missile's index in MissileList, or -1.
int RotorMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot);
// MissileUpdateTable[9]: false ends the missile.
bool RotorMissileUpdate(MissileShot& missile);
// MissileDrawTable[9].
void RotorMissileDraw(MissileShot& missile);
// MissileOnHitTable[9]: the explosion of each kind; always ends the missile.
bool RotorMissileOnHit(MissileShot& missile);
// MissileOnDestroyTable[9]: the bomb and the homing missile explode as on a
// hit; the burst and the dash shots just end.
bool RotorMissileOnDestroy(MissileShot& missile);
