// QUILL's missile kind 100: a floating rock with so many hit points that shots
// cannot break it. It fades in, can be caught by her reaching line, stands
// harmless for 300 frames and fades out; once launched (counter 90) it speeds
// up, spins and grows heavier the longer it flies.
#pragma once

#include "game/weapons/missile.h"

// MissileCreateTable[5]: code 100; -1 for any other code.
int QuillMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot);
bool QuillMissileUpdate(MissileShot& missile);
void QuillMissileDraw(MissileShot& missile);
bool QuillMissileOnHit(MissileShot& missile);
bool QuillMissileOnDestroy(MissileShot& missile);
