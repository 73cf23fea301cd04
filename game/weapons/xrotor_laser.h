// X-ROTOR's laser kinds, fired by its actors and one of its effects: a thin
// aiming line that follows a bit for twenty frames (100); beams that follow a
// bit, stop at the arena wall with a spark of light and hit through a flash
// far along their line (110, 120); broad banded beams that hit through
// flashes every fifth frame (200, fired from outside the arena, and 300, the
// hyper cannon's, which follows the cannon and sheds sparks). None has hit
// shapes of its own, so the laser passes never touch them.
//
// The actor-borne kinds hold the actor's id as their owner key and look it up
// every frame; 100, 110 and 120 end when it is gone.
#pragma once

#include "game/weapons/laser.h"

struct PlayerData;

// LaserCreateTable[9]: the new laser's index in LaserList, or -1.
int RotorLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
// LaserUpdateTable[9]: false ends the laser.
bool RotorLaserUpdate(LaserShot& laser);
// LaserDrawTable[9]: quads of the "xr_laser" sheet.
void RotorLaserDraw(LaserShot& laser);
// LaserOnHitTable[9]: nothing (the flashes carry the hits).
void RotorLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData& player);
