// DOBRA's effect set (EffectCreateTable[6] and its update and draw): 100 the
// glint of a chakram, 200 a smoke cloud below the fighters, 300 an explosion
// (no move of hers makes it), 400 the glint of a thrown blade, 500 the burst
// of a smoke ball.
#pragma once

#include "game/effects/effect.h"

EffectData* DobraEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool DobraEffectUpdate(EffectData& e);
void DobraEffectDraw(const EffectData& e, int layer);
