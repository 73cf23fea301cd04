// FENWY's effect set (EffectCreateTable, EffectUpdateTable and EffectDrawTable
// entry 7): 100 the glow on a hovering second wisp; 200 and 300 the explosions
// of her wisps and cubes; 400 the field spanned by a triangle's three wisps;
// 500 her dash shot's drifting orb that bursts into six curving bolts; 550
// the flare a bolt leaves; 600 the explosions ahead of the arach, which strike
// through her flash 400 when they land; 610 the arach's last blast, which
// strikes through her flash 410 and leaves a smoke column.
//
// 100 and 400 belong to an actor: their owner key is the actor's id.
#pragma once

#include "game/effects/effect.h"

// The record just appended, or null for a code the set does not have.
EffectData* FenwyEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool FenwyEffectUpdate(EffectData& effect);
void FenwyEffectDraw(const EffectData& effect, int layer);
// The three wisps a field (400) spans: true with their ids when its actor
// exists and all three of its child slots name living actors; false when the
// actor is gone or any of the three is missing (an empty slot counts as missing).
bool FenwyFieldCorners(const EffectData& effect, int ids[3]);
