// WREN's effect set (EffectCreateTable, EffectUpdateTable and EffectDrawTable
// entry 14): 100 and 150 the glow trails of her two piles (sub: the colour
// index of their atlas cells); 200 a moon flash and 250 the moon afterimage
// of her dashing moons; 300 the spinning blade where a moon struck; 500 the
// field, invisible itself, that puts a nearby opponent into her overheat
// stance condition for 480 frames and leaves rings 510 and flames; 520 the
// flat flash of her hyper's finish in stance; 600 the cone flash of her rush.
#pragma once

#include "game/effects/effect.h"

// The record just appended, or null (nothing appended) for a code the set
// does not have.
EffectData* WrenEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool WrenEffectUpdate(EffectData& effect);
void WrenEffectDraw(const EffectData& effect, int layer);
