// QUILL's effect set: the muzzle flare her curving shots leave every frame
// (100) and the fragment of a broken rock (200).
#pragma once

#include "game/effects/effect.h"

EffectData* QuillEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool QuillEffectUpdate(EffectData& effect);
void QuillEffectDraw(const EffectData& effect, int layer);
