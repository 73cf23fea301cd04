// GORSE's effect set (EffectCreateTable, EffectUpdateTable and
// EffectDrawTable entry 8), purely visual: 100 and 150 the flares along its
// beams and 170 a beam's muzzle flare; 200 an explosion that settles below
// the fighters; 300 and 301 grey afterimages of the creature's hand and 350
// of its cannon; 400 an explosion that swells as it fades; 410 a spark drawn
// into the mouth of the creature's cannon (its owner key is the id of the
// part that pulls it, its param the drift speed written by its creator).
#pragma once

#include "game/effects/effect.h"

// The record just appended, or null for a code the set does not have.
EffectData* GorseEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool GorseEffectUpdate(EffectData& effect);
void GorseEffectDraw(const EffectData& effect, int layer);
