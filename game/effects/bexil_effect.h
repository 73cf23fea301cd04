// BEXIL's effect set (EffectCreateTable, EffectUpdateTable and EffectDrawTable
// entry 12): 100 the explosion of her rockets and missiles (sub: the side's
// colour index); 200 the bazooka blast, which for 39 frames keeps laying hit
// areas that strike both fighters, with its puffs 210; 300 and 350 the
// trails of her two rifle bolts (sub: the colour index of their atlas cells);
// 400 the glow set off along her hyper's laser.
#pragma once

#include "game/effects/effect.h"

// The record just appended, or null (nothing appended) for a code the set
// does not have.
EffectData* BexilEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool BexilEffectUpdate(EffectData& effect);
void BexilEffectDraw(const EffectData& effect, int layer);
