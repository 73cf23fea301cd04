// The common effect set: entry 0 of the Effect module's slot tables, the
// effects that any fighter, weapon, actor or the battle core may create with
// EffectCreateTable[0](code, sub, pos, angle, ownerKey, delay, side).
//
// Codes: 100 dash trail / graze target (its update steps it through 100..103),
// 200 210 light streaks, 250 halo, 500 501 explosions, 600 610 620 flashes,
// 900 901 screen flashes, 910 911 long streaks, 1000 1010 sprays, 1100 1110
// flying flashes, 1300..1302 and 1350..1352 impact flashes, 2000 2050 smoke
// puffs, 2100 grey smoke, 2500 2501 slashes, 2600..2607 2610..2617 2660..2667
// 2690..2697 trail segments, 2700 2701 bright flashes, 2800 ring, 3000 3010
// flames, 3100 electric sparks.
#pragma once

#include "game/effects/effect.h"

// Half extents of a graze target's box (read by the graze passes).
constexpr float kGrazeHalfWidth = 20.0f;
constexpr float kGrazeHalfHeight = 50.0f;

// The owner key of a graze target that pays nobody (no fighter has this
// serial): a graze of it is marked and shown, and rewards no one.
constexpr int kGrazeNoPayee = -1;

// True for a record the graze passes treat as a graze target.
inline bool EffectIsGrazeTarget(const EffectData &e) { return e.kind == 0 && e.code >= 100 && e.code <= 103; }

EffectData *CommonEffectCreate(int code, int sub, const float pos[3], float angle, int ownerKey, int delay, int side);
bool CommonEffectUpdate(EffectData &effect);
void CommonEffectDraw(const EffectData &effect, int layer);

// A common effect picked from a run and turned at random takes two draws: its
// code, first + (RandInt(0, 100) mod count), and its angle, base +
// RandFloat(-spread, spread). The moves, shots and actors that make such
// effects do not all draw the two in the same order, so each names its own.
enum class RunOrder { CodeFirst, AngleFirst };
struct RunDraw {
  int code;
  float angle;
};
RunDraw DrawRunEffect(int first, int count, float base, float spread, RunOrder order);
// The code alone: first + (RandInt(0, 100) mod count), one draw.
int DrawRunCode(int first, int count);
