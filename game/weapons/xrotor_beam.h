// X-ROTOR's beam slots: the one kind its table holds (100), which no move,
// actor or effect fires; it stays where it is created and draws nothing.
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[9]: the new beam's index in BeamList, or -1.
int RotorBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
// BeamUpdateTable[9]: keeps the beam, unmoved.
bool RotorBeamUpdate(BeamShot& beam);
// BeamDrawTable[9] and BeamOnVanishTable[9]: nothing.
void RotorBeamDraw(BeamShot& beam);
void RotorBeamOnVanish(BeamShot& beam);
