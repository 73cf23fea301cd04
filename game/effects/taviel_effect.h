// TAVIEL's effect set: the smoke clouds of her ice (200 with a glow, 201
// faint), the trails of her three beams (300 dash shot, 310 small icicle,
// 320 mirror shot; blue on colour slot 0, crimson on slot 1), and four
// codes no move of hers makes but the set keeps: icicle bursts flying along
// their angle (100..102), an invisible smoke emitter (250) and a glowing,
// pulsing icicle that drifts and melts away (260).
#pragma once

#include "game/effects/effect.h"

EffectData* TavielEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool TavielEffectUpdate(EffectData& effect);
void TavielEffectDraw(const EffectData& effect, int layer);
