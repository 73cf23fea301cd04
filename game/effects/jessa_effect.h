// JESSA's effect set (EffectCreateTable, EffectUpdateTable and EffectDrawTable
// entry 11): 100 and 110 the afterimages of her tambourines, 200 the flash of
// the growing ball, 250 and 260 the wisps reeled in to a point above her, 300
// the large flash of the hyper's burst, 370 and 371 its light streaks.
#pragma once

#include "game/effects/effect.h"

// The record just appended, or null for a code the set does not have. The
// ball and hyper moves set scale of 200 and param of 250 and 260.
EffectData* JessaEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool JessaEffectUpdate(EffectData& effect);
void JessaEffectDraw(const EffectData& effect, int layer);
