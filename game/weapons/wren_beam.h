// WREN's beam kinds: the crescent moons of her WA moves. 100 flies straight
// at 12 leaving a moon flash; 200 (the dashing moons) slows to 10 and hits
// softer from age 10, leaving moon afterimages. Both live until they leave
// the arena (margin 30) or hit.
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[14]: the new beam's index, or -1 for a code other than 100 and 200.
int WrenBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
bool WrenBeamUpdate(BeamShot& beam);
void WrenBeamDraw(BeamShot& beam);
void WrenBeamOnVanish(BeamShot& beam);
