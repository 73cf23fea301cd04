// ROSK's beam kind: code 100, a bolt that stays where it is made. None of his
// moves fires it; it keeps the slots filled as every character's are.
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[16]: the new beam's index in BeamList, or -1.
int RoskBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
// BeamUpdateTable[16]: keeps the beam where it is.
bool RoskBeamUpdate(BeamShot& beam);
// BeamDrawTable[16]: draws nothing.
void RoskBeamDraw(BeamShot& beam);
// BeamOnVanishTable[16]: the usual hit burst for code 100.
void RoskBeamOnVanish(BeamShot& beam);
