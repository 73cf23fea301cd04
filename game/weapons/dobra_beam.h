// DOBRA's beam kinds: mines that her chakrams drop or throw (100 lying, 110
// thrown, 190 their fading burst), her spinning blades (200; 201 is created
// as the blade that curves the other way) and her caltraps (300).
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[6]: the new beam's index in BeamList, or -1.
int DobraBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
// BeamUpdateTable[6].
bool DobraBeamUpdate(BeamShot& beam);
// BeamDrawTable[6].
void DobraBeamDraw(BeamShot& beam);
// BeamOnVanishTable[6].
void DobraBeamOnVanish(BeamShot& beam);
