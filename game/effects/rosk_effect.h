// ROSK's effect set (EffectCreateTable, EffectUpdateTable and EffectDrawTable
// entry 16). Most come as a red code n and a blue code n + 50:
// 100 150 the lances' glows; 200 250 wings thrown forward by his strike, each
// leaving one afterimage 201 251 per frame; 202 252 the large flash each of
// his circling wings leaves (its creator sets scale and param); 300 the aura
// pillar of the sword specials; 500 the chains' invisible emitter of aura
// puffs 550; 560 the chain special's huge aura flash; 570 a chain link's
// glint; 600 601 pieces of a broken chain; 700 750 the hyper's wings on arms
// that grow around the fighter (created as 700/750 or, turning the other way,
// 701/751), each leaving afterimages 702 752.
#pragma once

#include "game/effects/effect.h"

// The record just appended, or null (nothing appended) for a code the set
// does not have.
EffectData* RoskEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool RoskEffectUpdate(EffectData& effect);
void RoskEffectDraw(const EffectData& effect, int layer);
