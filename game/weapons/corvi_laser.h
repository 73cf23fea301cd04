// CORVI's wide lasers, fired by her bits: fixed bands that hit through the
// flashes they lay (100 and 150 for her specials, 200 the hyper's ring), drawn
// as a band with a glowing sphere at the muzzle.
#pragma once

#include "game/weapons/laser.h"

struct PlayerData;

// LaserCreateTable[13]: the new laser's index in LaserList, or -1.
int CorviLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
bool CorviLaserUpdate(LaserShot& laser);
void CorviLaserDraw(LaserShot& laser);
// Does nothing: the lasers hit through their flashes.
void CorviLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData& player);
