// EBBE's effect set: the muzzle flare her rebounding shot leaves every frame
// (100) and the smoke cloud of a hammer's crash (200).
#pragma once

#include "game/effects/effect.h"

EffectData* EbbeEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool EbbeEffectUpdate(EffectData& effect);
void EbbeEffectDraw(const EffectData& effect, int layer);
