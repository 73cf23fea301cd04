// LUMEN's laser kinds: the laser special (100; 110 behaves the same), a chain
// of 29 large hit circles that hits every fourth frame, harder while she holds
// the move; the hyper beam (200), the same chain drawn larger that ends at the
// arena wall in an explosion flash; and the satellites' wide laser (210), which
// turns with its actor and hits through LUMEN's flash 450.
#pragma once

#include "game/weapons/laser.h"

struct PlayerData;

// LaserCreateTable[10]: the new laser's index in LaserList, or -1.
int LumenLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
bool LumenLaserUpdate(LaserShot& laser);
void LumenLaserDraw(LaserShot& laser);
void LumenLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData& player);
