// CORVI's flash kinds: the ram's strike (100) and the hitting boxes her wide
// lasers lay along themselves (200, 210, 300 and the harmless 310).
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[13]: the new flash's index in FlashList, or -1.
int CorviFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[13]: sparks, effects and sounds of the touch.
void CorviFlashOnHit(FlashHit& flash, PlayerData& victim);
