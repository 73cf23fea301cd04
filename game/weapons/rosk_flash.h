// ROSK's flash kinds: the hit areas his chains lay along themselves (100 on
// the first chain, 110 on the second), the two blows of his strike (200,
// 250), the wings' cuts (300, 350), the hyper's blasts on both sides (310,
// 311, 360) and the two widths of his laser's beam (400/401, 450/451).
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[16]: the new flash's index in FlashList, or -1 for a code
// ROSK has no flash for.
int RoskFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[16]: the feedback of a touch on the opposing fighter, before
// the damage step.
void RoskFlashOnHit(FlashHit& flash, PlayerData& victim);
