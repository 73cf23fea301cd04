// FENWY's beam kinds, fired by her actors and effects: 100 a wisp's orb that
// slows and shrinks (110 its fading burst at the arena edge), 200 a dwarf's
// small core shot, 300 and 350 the bolts of her drifting orb's burst, which
// curve away to either side.
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[7]: the new beam's index in BeamList, or -1.
int FenwyBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
// BeamUpdateTable[7]: false removes the beam.
bool FenwyBeamUpdate(BeamShot& beam);
// BeamDrawTable[7]: the orb as a sphere, the core shot from her core set;
// the bolts are seen through their trail effects.
void FenwyBeamDraw(BeamShot& beam);
// BeamOnVanishTable[7]: the hit bursts of 100, 300 and 350.
void FenwyBeamOnVanish(BeamShot& beam);
