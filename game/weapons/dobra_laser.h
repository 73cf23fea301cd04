// DOBRA's lasers: 100 (her laser special) and 150 (her hyper), waving streams
// of 40 points across a fixed line through the opponent that hit with large
// circles every fifth frame, lay harmless beads between, and throw a touched
// fighter sideways out of the stream.
#pragma once

#include "game/weapons/laser.h"

struct PlayerData;

// LaserCreateTable[6]: the new laser's index in LaserList, or -1.
int DobraLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
bool DobraLaserUpdate(LaserShot& laser);
void DobraLaserDraw(LaserShot& laser);
void DobraLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData& player);
