// WREN's flash kinds: the infight chain's strikes (100/101, 110/111, 120/121,
// 130/131: the odd twin is used in her stance, hits harder and sparkles), the
// stance special's closing blow (190), her clones' strikes (200, 250), the
// clone special's closing blow (260), the rush (300/301 and its closing blow
// 310/311), the hit area kept for her moons (400) and the hyper's closing
// blow (500 / 510 in stance).
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[14]: the new flash's index in FlashList, or -1 for a code
// WREN has no flash for.
int WrenFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[14]: the feedback of a touch on the opposing fighter, before
// the damage step.
void WrenFlashOnHit(FlashHit& flash, PlayerData& victim);
