// BEXIL's beam kinds: her rifle bolts. 100, the single shot, flies at 25
// leaving a bright trail and bursts with two sounds; 150, a shot of the held
// burst, flies at 16 with a widening trail and sparks thrown behind it. Both
// live until they leave the arena (margin 10) or hit, and draw nothing of
// their own (the trails are the image).
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[12]: the new beam's index, or -1 for a code other than 100 and 150.
int BexilBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
bool BexilBeamUpdate(BeamShot& beam);
void BexilBeamDraw(BeamShot& beam);
void BexilBeamOnVanish(BeamShot& beam);
