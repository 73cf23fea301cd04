// VIRNE's beams, fired only by her panels: the bolt (100), homing while her
// summon is on the field, and the afterimage it leaves every frame (110),
// which stays where it was left and fades.
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[4]: the new beam's index in BeamList, or -1.
int VirneBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
// BeamUpdateTable[4]: false ends the beam.
bool VirneBeamUpdate(BeamShot& beam);
// BeamDrawTable[4]: only the afterimages draw; the bolt is seen through them.
void VirneBeamDraw(BeamShot& beam);
// BeamOnVanishTable[4].
void VirneBeamOnVanish(BeamShot& beam);
