// DOBRA's flash kinds: her chakrams' strikes, her laser's beads, the three
// strikes of her infight chain, her infight special and its closing blow,
// and her clones' strikes.
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[6]: the new flash's index in FlashList, or -1.
int DobraFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[6].
void DobraFlashOnHit(FlashHit& flash, PlayerData& victim);
