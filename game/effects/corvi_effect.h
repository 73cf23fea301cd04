// CORVI's effect set (EffectCreateTable, EffectUpdateTable and EffectDrawTable
// entry 13): 100 the insect missile's glow, 200 the fast bolt's trail, 210 the
// heavy bolt's glow, 300 to 302 the bits' flashes, 400 and 410 the petals that
// orbit a bit (ownerKey holds the bit's id), 500 the ram's cone flash.
#pragma once

#include "game/effects/effect.h"

// The record just appended, or null for a code the set does not have.
EffectData* CorviEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
// False erases the record. A petal whose bit or fighter is gone ends at once.
bool CorviEffectUpdate(EffectData& effect);
void CorviEffectDraw(const EffectData& effect, int layer);
