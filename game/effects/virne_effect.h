// VIRNE's effect set (EffectCreateTable, EffectUpdateTable and EffectDrawTable
// entry 4). Some of its effects ride on her summon every frame (found with
// VirneFindKind100) or on an actor named by the owner key; the summon's
// gunfire (300) is an effect that keeps laying VIRNE's hit area 100 and
// spends her weapon energy while the summon stands guard; the light cones
// (100, 150) are additive triangles in arena space.
//
//   100 cone on the summon        150 cone on an actor (owner key: its id)
//   200 shield flash              250, 260 muzzle glows behind the summon
//   300 the summon's gunfire      350 explosion with a smoke column
//   360 its smoke puffs           370 its streaks
//   400 electric spark            500 gun muzzle flash
//   600 rod hit flash             610, 611 light streaks of the rod finisher
//   700 huge pulsing explosion
#pragma once

#include "game/effects/effect.h"

// The record just appended, or null for a code the set does not have. The rod
// moves set the scale of their 600.
EffectData* VirneEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool VirneEffectUpdate(EffectData& effect);
void VirneEffectDraw(const EffectData& effect, int layer);

// The large blast of a destroyed summon or mine and of her mine missile: common
// effect 600 at pos, five common 2100 scattered 50 about it, five common 500
// scattered 30 about it bursting one after another (delays -10, -13, ...),
// sound 26.
void VirneLargeBlast(const float pos[3], int ownerKey, int side);
