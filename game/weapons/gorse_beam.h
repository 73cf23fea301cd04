// GORSE's beam kinds: the bolt of its shot (100), the ball of its dash shot
// (200), which bounces off the arena's rim up to three times and hurts only
// through the flash it lays every frame, and the shot its reflectors send
// back (300), which hangs in place for 50 frames, then flies at the opponent.
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[8]: the new beam's index in BeamList, or -1.
int GorseBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
// BeamUpdateTable[8]: false ends the beam.
bool GorseBeamUpdate(BeamShot& beam);
// BeamDrawTable[8]: only a waiting 300 is drawn (a sphere); the rest show
// through their trails.
void GorseBeamDraw(BeamShot& beam);
// BeamOnVanishTable[8]: the hit burst of 100 and 300.
void GorseBeamOnVanish(BeamShot& beam);
