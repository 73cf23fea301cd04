// FENWY's laser kind: code 100, a ring of twelve small glows circling one of
// her actors (the impact field). It only draws: its segments have no extent.
#pragma once

#include "game/weapons/laser.h"

// LaserCreateTable[7]: the new laser's index in LaserList, or -1 for a code
// other than 100. The owner key is the id of the actor the ring circles.
int FenwyLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
// LaserUpdateTable[7]: grows in over 10 frames, follows its actor, closes
// over 50 frames once the actor is gone or ending.
bool FenwyLaserUpdate(LaserShot& laser);
// LaserDrawTable[7]: a glow and a core per segment.
void FenwyLaserDraw(LaserShot& laser);
// LaserOnHitTable[7]: nothing (the ring never touches anything).
void FenwyLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData& victim);
