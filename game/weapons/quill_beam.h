// QUILL's beam kinds: orbs that brake, turn and drift in a slow spiral (100,
// 105, and their fading burst 110), curving shots that wobble and, for 210,
// home for a while (200, 210, 220), and standing walls of light that hit
// through one-frame flashes (300, 310).
#pragma once

#include "game/weapons/beam.h"

// BeamCreateTable[5]: the new beam's index, or -1 for a code QUILL has no beam for.
int QuillBeamCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
// BeamUpdateTable[5]: false removes the beam.
bool QuillBeamUpdate(BeamShot& beam);
void QuillBeamDraw(BeamShot& beam);
void QuillBeamOnVanish(BeamShot& beam);
