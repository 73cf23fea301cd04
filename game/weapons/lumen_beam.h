// LUMEN's beam kinds: the rifle bolt (100), the dash rifle's bolt (150), the
// charged ball (200) and the blast it leaves where it strikes (210, which
// lays LUMEN's flash 200 every fourth frame), and the thrown moon crescents
// (300 and the large 350), which never touch anything themselves: they lay
// LUMEN's flashes 300 and 310 as they fly, brake and fade.
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[10]: the new beam's index in BeamList, or -1.
int LumenBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
// BeamUpdateTable[10]: false ends the beam.
bool LumenBeamUpdate(BeamShot& beam);
// BeamDrawTable[10]: the charged ball and blast, the moons; the bolts are drawn by their trails.
void LumenBeamDraw(BeamShot& beam);
// BeamOnVanishTable[10]: the reaction to a hit that ends the beam.
void LumenBeamOnVanish(BeamShot& beam);
