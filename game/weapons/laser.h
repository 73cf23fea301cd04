// Lasers: long straight beams made of a chain of hit shapes that each kind
// rebuilds every frame. One order-keeping list of records; the per-character
// create, update, draw and on-hit slots live in the Laser tables of tables.h.
//
// A laser's update sees age 1 on its first call (the loop ages it first); a
// laser whose age is negative is aged every frame but neither updated nor drawn
// until its age reaches 0.
#pragma once
#include <cstdint>
#include <vector>

#include "game/shell/gamemath.h"
#include "game/shell/tables.h"

// One link of a laser's hit chain. The collision passes test the shape's radius
// and half extents at pos, turned by the laser's angle; the shape's own angle
// and pos[2] are free for draw values.
struct LaserSegment {
  HitShape shape;
  float pos[3];
};

struct LaserShot {
  int32_t kind;        // CharaId of the slot set
  int32_t code;        // AttackCode
  int32_t cutMode;     // 1: never cut by fighters; any other value: cut at the first touching segment
  int32_t attackType;  // 0, 1 or 3
  int32_t side;        // owner side, 1 or 2
  int32_t colourSlot;  // ModelTable row for drawing
  int32_t ownerKey;    // owner's serial, or the firing actor's id
  int32_t linkId;      // record a tether reaches; written by its creator (-1 until then)
  int32_t linkKind;    // what linkId names, per kind (0: an actor)
  int32_t age;         // frames since creation, advanced before the update slot runs
  float origin[3];
  float angle;         // direction; also the box rotation of every segment and the knock-back direction
  std::vector<LaserSegment> segments;
  int32_t damage;      // per touching frame
  float knockback;
  uint8_t weight;      // stagger weight 0 or 1 (passed on as a float)
};

// Live lasers in creation order.
extern std::vector<LaserShot> LaserList;

void LaserInit();
void LaserExit();
// Ages every laser and runs its update slot; records appended meanwhile are
// reached by the same pass.
void LaserUpdate();
// Draw slot of every laser whose age is 0 or more.
void LaserDraw();

// The common part of every laser create: code, owner, origin, angle, age 0,
// damage 0, weight 1, attack type 3, cut mode 1, no segments.
void LaserShotInit(LaserShot& laser, int code, const float pos[3], float angle, int ownerKey, int side,
                   int colourSlot);
// Appends a finished record (moved in); returns its index.
int LaserAppend(LaserShot&& laser);
// Erases the record at index (the others keep their order); out of range: nothing.
void LaserErase(int index);
