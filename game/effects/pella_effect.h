// PELLA's effect set (EffectCreateTable, EffectUpdateTable and EffectDrawTable
// entry 3): 100 the missile explosion, 110 its dark smoke puffs, 200 210 220
// the trails of the rifle bolt, the dash-rifle pellet and the charged ball,
// 300 the blast along the hyper's path and 350 the travelling blast at its
// end, which lays PELLA's flashes 350 (every fourth update) and 351.
#pragma once

#include "game/effects/effect.h"

// The record just appended, or null for a code the set does not have. The
// hyper move sets param and param2 of its 300 and param of its 350.
EffectData* PellaEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool PellaEffectUpdate(EffectData& effect);
void PellaEffectDraw(const EffectData& effect, int layer);
