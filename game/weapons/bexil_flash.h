// BEXIL's flash kinds: the field of her bit drones (100 every tenth frame,
// 110 its zero-damage twin between, both holding the victim turned away from
// the bit), the bazooka blast (200 and its twin 210, side 3: they touch both
// fighters), and the hit areas of her special laser (300 / 310) and of her
// hyper's laser (400 / 410).
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[12]: the new flash's index in FlashList, or -1 for a code
// BEXIL has no flash for.
int BexilFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[12]: the feedback of a touch on a fighter, before the damage step.
void BexilFlashOnHit(FlashHit& flash, PlayerData& victim);
