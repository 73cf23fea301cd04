// PELLA's beam kinds: the rifle bolt (100), the dash rifle's spread pellet
// (200), the charged ball (300) and the blast it leaves where it strikes
// (310), which lays PELLA's flash 100 every fourth frame.
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[3]: the new beam's index in BeamList, or -1.
int PellaBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
// BeamUpdateTable[3]: false ends the beam.
bool PellaBeamUpdate(BeamShot& beam);
// BeamDrawTable[3]: the charged ball's image (300, 310); the others are drawn by their trails.
void PellaBeamDraw(BeamShot& beam);
// BeamOnVanishTable[3]: the reaction to a hit that ends the beam.
void PellaBeamOnVanish(BeamShot& beam);
