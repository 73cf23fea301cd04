// TAVIEL's beam kinds, all seen only through their trails. 100, the small
// icicle of her tap shot, drifts backwards, then shoots forward; 200, her
// dash shot, brakes, homes briefly and speeds up (her crystals turn it at
// the opponent); 300, what her mirrors send back, brakes, homes and speeds
// up more gently.
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[15]: the new beam's index, or -1 for a code other than 100, 200 and 300.
int TavielBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
bool TavielBeamUpdate(BeamShot& beam);
void TavielBeamDraw(BeamShot& beam);
void TavielBeamOnVanish(BeamShot& beam);

// What her crystals (the crystal missile and the crystal actor) do to her
// own dash shots: a beam of kind 15, code 200, of that owner and not yet
// turned (per-kind value 0) whose circle of `beamRadius` touches the circle
// of `radius` at `at` is turned at the opponent of `side` (move and draw
// angle), marked turned (1.0), aged 40 and sped up to at least 12. True when
// it was turned.
bool TavielTurnDashShot(BeamShot& beam, const float at[3], float radius, float beamRadius, int ownerKey, int side);
