// The actor list: every autonomous object that a character's move puts into
// the arena (drones, bits, summons, rocks, wings, clones, crystals, chakrams
// and the parts of multi-part creatures). Each actor is one EnemyData record
// in EnemyList, in creation order. What differs between kinds of actor is
// reached through the four Enemy tables (tables.h) at the owner's CharaId.
//
// A list index is valid only until the next erase (erasing shifts the later
// records down); the id is the only handle that survives across frames.
#pragma once
#include <cstdint>
#include <vector>

#include "game/shell/gamemath.h"
#include "game/shell/tables.h"

constexpr int kEnemyChildCount = 10;

struct EnemyData {
  int32_t id;           // unique within the battle (EnemyNextId)
  int32_t serial;       // of the create call; shared by every part that call made
  int32_t ownerSerial;  // serial of the owning fighter
  int32_t kind;         // CharaId of the owner: index into the Enemy tables
  int32_t type;         // type code within the kind
  int32_t ownerSide;    // 1 or 2
  int32_t colourSlot;   // ModelTable slot the kind's draw takes its sprites from
  int32_t layer;        // 0 drawn before the fighters, 1 after their shields
  uint8_t bodyMode;     // 0 not solid; else pushes fighters out; 1: also passed by weapons
  uint8_t noDamage;     // 1: beams, flashes and missiles hit without lowering hp
  int32_t hp;
  int32_t hpMax;
  uint8_t collidable;   // 0: ignored by the weapon passes and the push-out
  HitShape hitShape;    // tested at pos, turned by angle
  float pos[3];
  float prevPos[3];     // pos at the end of the previous update
  float angle;          // facing: collision orientation, pose reference, mirror test
  float heading;        // direction of travel
  float scale[2];
  float shade;          // draw colour factor, 1 = full
  uint8_t mirror;       // 1: as a root facing left, its children are posed mirrored
  float speed;          // units per frame along heading
  float spin;           // angle change per frame
  int32_t age;          // frames since creation
  int32_t behaviour;    // behaviour code; owners change it to give orders
  int32_t stateFrame;   // frames in the current state
  int32_t state;        // state of the kind's update state machine
  int32_t motionCurve;  // EnemyMotionTable index posing this part (0 none, 2 frozen)
  int32_t motionFrame;  // frame within that curve
  int32_t parentId;     // -1 for a root
  int32_t childIds[kEnemyChildCount];  // -1 empty; kept by kinds that need them
  float localOffset[3];   // part centre from its pivot, own frame, times own scale
  float attachOffset[3];  // attachment point on the parent
};

extern std::vector<EnemyData> EnemyList;

// Battle start and end: banners, counters to 0, list emptied.
void EnemyInit();
void EnemyExit();
// Once per battle frame, right after the fighters: every actor's update slot
// (false erases it), posing of the parts of every root, then prevPos, age and
// stateFrame advance.
void EnemyUpdate();
// The draw slots of every actor on that layer, in list order.
void EnemyDraw(int layer);
// After the collision passes: parts whose parent is gone get their OnDestroy
// slot and are erased.
void EnemySweepOrphans();

// Draws from the two counters (current value, then +1).
int EnemyNextId();
int EnemyNextSerial();

// Lookups scan from index 0; the first match wins.
int EnemyFindIndex(int id);        // -1 when none
EnemyData* EnemyFind(int id);      // null when none
EnemyData* EnemyFindRoot(int serial);  // parentId -1 and that serial; null when none

// Record defaults: everything 0, then a fresh id, the owner values, layer 0,
// mirror 1, scale (1, 1), shade 1, parentId -1, childIds -1. serial is left 0.
void EnemyDataInit(EnemyData& e, int ownerSerial, int ownerSide, int colourSlot);
// Appends a record and returns its index (the list size minus 1).
int EnemyAppend(const EnemyData& e);

// Angle from the actor to the opponent of its owner's side; while that
// opponent is a jamming QUILL, the owner's own input direction instead (no
// direction held: 0 when the actor is left of the opponent, else pi).
float EnemyAimAngle(const EnemyData& e);

// The mirror flag a root hands to its parts: mirror 1 and |angle| > pi/2
// (exactly pi/2 is not mirrored).
bool EnemyRootMirrors(const EnemyData& root);
