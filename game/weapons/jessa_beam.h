// JESSA's beam kinds: the bell (100), released by her ball special, that rolls
// after the opponent and strikes only through the flashes it lays; the wisps
// (200, 210) that circle her before they home on the opponent; and the ring
// shots (300, 310) that stop, then speed away along a curve. The x00 code of a
// pair takes colour column 0 of its side, the x10 code column 1.
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[11]: the new beam's index in BeamList, or -1.
int JessaBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
// BeamUpdateTable[11]: false ends the beam.
bool JessaBeamUpdate(BeamShot& beam);
// BeamDrawTable[11].
void JessaBeamDraw(BeamShot& beam);
// BeamOnVanishTable[11]: the wisps' and ring shots' burst; the bell is never hit.
void JessaBeamOnVanish(BeamShot& beam);
