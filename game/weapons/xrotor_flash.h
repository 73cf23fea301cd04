// X-ROTOR's flash kinds: the explosions its effects lay (100, 150), the burst
// of a sticky missile (180), the two blade chains (200..221 and 300..321, the
// even code a quick cut, the odd code the stage's last), the hit areas its
// lasers lay far along their lines (400, 600) and the rush into the wall (500,
// whose creator sets the damage).
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[9]: the new flash's index in FlashList, or -1 for a code
// X-ROTOR has no flash for.
int RotorFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[9]: the feedback of a touch on the opposing fighter, before
// the damage step.
void RotorFlashOnHit(FlashHit& flash, PlayerData& victim);
