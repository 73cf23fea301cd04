// GORSE's flash kinds: the hit of the bouncing ball (100), the creature's
// hands (200..250), the far ends of its wide lasers (300..320), the grab's
// catch and throw (400, 410), the burst of a fuse (500) and the hyper's
// passes (600).
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[8]: the new flash's index in FlashList, or -1 for a code
// GORSE has no flash for.
int GorseFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[8]: the feedback of a touch on the opposing fighter, before
// the damage step.
void GorseFlashOnHit(FlashHit& flash, PlayerData& victim);
