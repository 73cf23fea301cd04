// CORVI's beam kinds, fired only by her bits: 100 a fast bolt seen through its
// trail, 200 a heavier glowing bolt, 300 an orb that slows and bursts at age
// 50 into 310, its fading burst.
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[13]: the new beam's index in BeamList, or -1 for a code
// other than 100, 200 and 300.
int CorviBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
bool CorviBeamUpdate(BeamShot& beam);
void CorviBeamDraw(BeamShot& beam);
void CorviBeamOnVanish(BeamShot& beam);
