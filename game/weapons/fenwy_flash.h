// FENWY's flash kinds: the hits of her actors (100 the second wisp's touch,
// 150 a wisp's or shield cube's burst, 200 and 210 the dwarves' charges, 300
// a cube's burst, 500 the impact field's first push) and of her effects (400
// and 410, the hyper creature's explosions).
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[7]: the new flash's index in FlashList, or -1.
int FenwyFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[7]: the feedback of a touch, before the damage step.
void FenwyFlashOnHit(FlashHit& flash, PlayerData& victim);
