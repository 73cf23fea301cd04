// GORSE's laser kinds. Laser 100, fired by GORSE's fannels: the segment
// laser with one strong hit every fourth frame, its own muzzle effect and
// look. Lasers 200, 250 and 260, fired by the creature's hand: wide beams
// that hit through flashes far along their line, follow the hand and close
// when GORSE's move ends.
#pragma once

#include "game/weapons/laser.h"

struct PlayerData;

// LaserCreateTable[8]: the new laser's index in LaserList, or -1.
int GorseLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
bool GorseLaserUpdate(LaserShot& laser);
void GorseLaserDraw(LaserShot& laser);
void GorseLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData& player);
