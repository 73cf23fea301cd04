// TAVIEL's laser kind 100: a short fixed lance of her special. It keeps its
// segments empty and strikes through two flashes (300) 800 along itself at
// ages 1 and 3, and draws as one band that flares and thins over 20 frames.
#pragma once

#include "game/weapons/laser.h"

struct PlayerData;

// LaserCreateTable[15]: the new laser's index, or -1 for a code other than 100.
int TavielLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
bool TavielLaserUpdate(LaserShot& laser);
void TavielLaserDraw(LaserShot& laser);
// Never reached (no segments); does nothing.
void TavielLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData& victim);
