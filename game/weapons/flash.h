// Flashes: hit areas that live for one frame (melee swings, blasts, the hit
// areas other shots lay). Created during the frame, seen by that frame's
// collision passes, emptied by FlashClear after the frame's draw.
#pragma once
#include <cstdint>
#include <vector>

#include "game/shell/gamemath.h"
#include "game/shell/tables.h"

struct FlashHit {
  uint8_t dealsDamage;  // the fighter pass applies damage only while set; the on-hit slot may clear it
  int32_t kind;         // CharaId of the slot set
  int32_t code;         // AttackCode
  int32_t reserved;     // the create's fifth argument, read by nothing
  int32_t ownerKey;     // owner's serial
  int32_t attackType;   // 1, 2 or 3
  int32_t side;         // owner side
  float pos[3];
  float angle;          // box rotation and knock-back direction
  HitShape shape;
  int32_t damage;
  float knockback;
  float weight;         // stagger weight
};

// The hit areas created during the current frame.
extern std::vector<FlashHit> FlashList;

void FlashInit();
void FlashExit();
// Empties FlashList; the battle calls it every frame after the draw, paused or not.
void FlashClear();

// The flash convention every create starts from: all zero, then deals damage,
// kind, code, reserved, owner, attack type 3, side, position, angle, weight 1.
void FlashHitInit(FlashHit& flash, CharaId kind, int code, const float pos[3], float angle, int ownerKey,
                  int reserved, int side);
// Appends a finished record; returns its index.
int FlashAppend(const FlashHit& flash);
