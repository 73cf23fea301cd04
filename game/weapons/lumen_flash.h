// LUMEN's flash kinds: the sword chain's strikes (100, 110, 120), the dash
// slashes (130), the slash special (150), and the hit areas her beams and
// lasers lay: the charged ball's blast (200), the moons (300, 310), the hyper
// beam's wall explosion (400) and the satellites' lasers (450).
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[10]: the new flash's index in FlashList, or -1.
int LumenFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[10]: a flash of hers touched the opposing fighter (before damage).
void LumenFlashOnHit(FlashHit& flash, PlayerData& victim);
