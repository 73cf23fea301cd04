// VIRNE's hit areas: the summon's gunfire (100) and command strike (200), the
// rod swings and their closing blows (300 to 370), the rollers' strikes (400,
// 410) and the closing blow of the hyper hold (500).
#pragma once

#include "game/battle/player.h"
#include "game/weapons/flash.h"

// FlashCreateTable[4]: the new hit area's index in FlashList, or -1.
int VirneFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[4].
void VirneFlashOnHit(FlashHit& flash, PlayerData& victim);
