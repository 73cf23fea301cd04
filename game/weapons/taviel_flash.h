// TAVIEL's hit areas: 100 the charged crystal's strike around itself, 200
// and 250 the stabs of her icicle moves (their creator raises the last
// stab's knock-back), 300 the strikes of her laser lance.
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[15]: the new flash's index, or -1 for another code.
int TavielFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
void TavielFlashOnHit(FlashHit& flash, PlayerData& victim);
