// EBBE's beam kind: the rebounding shot (100). It forms in place for ten
// frames, a large faint glow that shrinks and brightens (already dealing its
// damage), then flies straight, rebounds once off the arena's rim and is gone
// when it leaves the arena a second time. In flight its muzzle-flare trail
// (her effect 100) is its image.
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[18]: the new beam's index, or -1 for a code other than 100.
int EbbeBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
bool EbbeBeamUpdate(BeamShot& beam);
void EbbeBeamDraw(BeamShot& beam);
void EbbeBeamOnVanish(BeamShot& beam);
