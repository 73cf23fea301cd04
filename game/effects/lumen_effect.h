// LUMEN's effect set (EffectCreateTable, EffectUpdateTable and EffectDrawTable
// entry 10): 100 the spinning blade glint of her charged missiles, 110 the
// white puff of her laser's hits, 200 and 210 the flashes her moons leave,
// 300 310 320 the trails of the rifle bolt, the dash bolt and the charged
// ball, 500 the streaks of light her lasers throw and 600 the huge slash wave
// where the hyper beam meets the wall.
#pragma once

#include "game/effects/effect.h"

// The record just appended, or null for a code the set does not have.
EffectData* LumenEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool LumenEffectUpdate(EffectData& effect);
void LumenEffectDraw(const EffectData& effect, int layer);
