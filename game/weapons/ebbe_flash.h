// EBBE's flash kinds, all laid by her actors: the hammer's crash (100), a
// punch's strike (150), a volley punch (170) and the volley's finisher (180).
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[18]: the new flash's index in FlashList, or -1.
int EbbeFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[18]: the feedback of a touch, before the damage step.
void EbbeFlashOnHit(FlashHit& flash, PlayerData& victim);
