// QUILL's lasers only draw: bundles of short fading lines. 100 tethers QUILL
// to one of her rocks (or, after a catch, to a missile); 200 is a reaching
// line that grows to 300 units and catches one of her standing missile rocks;
// 300 is a column of lines from a point up to a hyper rock. Their segments
// have no extent, so they never touch anything.
#pragma once

#include "game/weapons/laser.h"

struct PlayerData;

// What a tether's linkId names.
enum : int32_t { QUILL_LINK_ACTOR = 0, QUILL_LINK_MISSILE = 1 };

// LaserCreateTable[5]: codes 100, 200 and 300; -1 for any other code.
int QuillLaserCreate(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
// LaserUpdateTable[5]: false removes the laser.
bool QuillLaserUpdate(LaserShot& laser);
void QuillLaserDraw(LaserShot& laser);
// LaserOnHitTable[5]: nothing (the segments never touch).
void QuillLaserOnHit(LaserShot& laser, int segmentIndex, PlayerData& player);
