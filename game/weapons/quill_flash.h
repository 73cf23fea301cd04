// QUILL's flash kinds: the hit area a wall beam lays every frame (100), and
// the strikes of her rock actors: a launched rock (200), the three stages of
// the swung rock (300, 301, 302), the thrown rock (310) and the hyper rocks
// (400).
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[5]: the new flash's index in FlashList, or -1 for a code
// QUILL has no flash for.
int QuillFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[5]: the feedback of a touch on the opposing fighter, before
// the damage step.
void QuillFlashOnHit(FlashHit& flash, PlayerData& victim);
