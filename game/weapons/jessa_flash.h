// JESSA's flash kinds: the hit areas her tambourines (100..130) and her bell
// (200..220) lay every frame, the hyper's burst (290), the hammer (300) and
// the blows of the swing dash (400, 410).
#pragma once

#include "game/weapons/flash.h"

struct PlayerData;

// FlashCreateTable[11]: the new flash's index in FlashList, or -1 for a code
// JESSA has no flash for.
int JessaFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
// FlashOnHitTable[11]: the feedback of a touch on the opposing fighter, before
// the damage step. The hammer and the swing dash's last blow may turn into a
// critical hit that deals more and bounces JESSA back.
void JessaFlashOnHit(FlashHit& flash, PlayerData& victim);
