// PELLA's flash kinds: the blast of the charged ball's explosion (100), the
// sword chain and slashes (200..260) and the hyper blasts (300..351).
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[3]: the new flash's index in FlashList, or -1 for a code
// PELLA has no flash for.
int PellaFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[3]: the feedback of a touch on the opposing fighter, before
// the damage step.
void PellaFlashOnHit(FlashHit& flash, PlayerData& victim);
