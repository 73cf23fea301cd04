// X-ROTOR's effect set (EffectCreateTable, EffectUpdateTable and
// EffectDrawTable entry 9): 100 and 150 the explosions of its bomb and burst,
// which lay X-ROTOR's flashes 100 (three times) and 150; 200 the one-frame
// flash where a laser meets the wall; 300 the burst of a sticky missile; the
// flame puffs 500 and 501 (red) and 510 and 511 (blue) that trail its dash
// shots and sweeps; 600 the glow of its rush; 700 the lingering field that
// heats the opponent, with its sparkles 710; 800 a charge line that ends in a
// laser from outside the arena; 850 the flare at the hyper cannon's muzzle.
//
// The draws never write the record: a flame puff that the draw finds small
// is turned by its heading for that frame only.
#pragma once

#include "game/effects/effect.h"

// The record just appended, or null for a code the set does not have.
EffectData* RotorEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool RotorEffectUpdate(EffectData& effect);
void RotorEffectDraw(const EffectData& effect, int layer);
// The angle a flame puff (500, 501, 510, 511) is drawn turned by: its heading
// (aux) while it is drawn at its smallest size, else its own angle.
float RotorFlameDrawAngle(const EffectData& effect);
