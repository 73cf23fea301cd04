// Smoke: puffs that drift along a heading, fade and redden, drawn as flat
// models in two layers (under the fighters while fresh, over them once they
// fade). Only X-ROTOR's actors emit them: one small puff (100) and one
// larger, jittering puff (101) at a time. The per-character create, update
// and draw slots sit in the Smoke tables of tables.h (X-ROTOR's at 9).
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/effects/effect.h"
#include "game/shell/tables.h"

struct SmokeData {
  int32_t kind;        // owner's CharaId: the update and draw slots
  int32_t colourSlot;  // owner's colour slot: the ModelTable row of the frames
  int32_t code;        // 100 or 101
  int32_t ownerKey;    // owner's serial
  int32_t side;        // owner's side
  int32_t layer;       // 0 drawn under the fighters, 1 over them
  float position[3];
  int32_t age;    // 0 at creation, +1 per update pass; negative = not begun
  float scale;    // 0.1 (100) or 0.3 (101); kept, the draw does not apply it
  float alpha;    // 1 at creation
  float spin;     // model turn in radians
  float heading;  // direction of drift in radians
};

// Live puffs in creation order; a puff never moves while it lives.
extern PooledList<SmokeData> SmokeList;
constexpr size_t kSmokeListReserve = 512;

// X-ROTOR's smoke frames: the six flat models of this ActionCode's set.
constexpr ActionCode kRotorSmokeSet = kActionBaseRotor + 32;  // 289, "xr_flameR%d"

// Battle start and end: SmokeList emptied.
void SmokeInit();
void SmokeExit();
// One battle frame: every puff ages by 1; a puff that has begun runs its
// update slot and is erased when the slot returns false.
void SmokeUpdate();
// The puffs of one layer that have begun, in list order; blend Normal after.
void SmokeDraw(int layer);

// X-ROTOR's slots. Create appends a puff of code 100 or 101 (spin drawn from
// the battle's random sequence) and returns it; any other code: null.
SmokeData* RotorSmokeCreate(int code, const float pos[3], float heading, int ownerKey, int side, int colourSlot);
// Past age 10 a puff fades (100 by 0.03, 101 by 0.04 a frame) and moves to
// layer 1; it drifts 2 units a frame; false once its alpha is used up.
bool RotorSmokeUpdate(SmokeData* smoke);
void RotorSmokeDraw(SmokeData* smoke, int layer);
