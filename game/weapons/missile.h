// Missiles: moving shots with hit points that beams, flashes, lasers and
// hostile missiles can shoot down. One order-keeping list of records with
// running ids; the per-character create, update, draw, on-hit, on-destroy and
// on-reflect slots live in the Missile tables of tables.h.
//
// A missile's update sees its initial age on its first call; the loop adds 1
// after each update that keeps it. An on-hit or on-destroy slot that keeps its
// missile clears `active`, so the missile-against-missile pass passes over it.
#pragma once
#include <cstdint>
#include <vector>

#include "game/shell/gamemath.h"
#include "game/shell/tables.h"

constexpr int kMissileScratchWords = 9;

struct MissileShot {
  int32_t kind;         // CharaId of the slot set
  int32_t code;         // AttackCode
  int32_t age;          // frames lived
  int32_t ownerKey;     // owner's serial, or the firing actor's id
  int32_t attackType;   // 2 unless a kind says otherwise
  int32_t side;         // owner side
  int32_t colourSlot;   // ModelTable row for drawing
  int32_t id;           // running id (MissileNextId)
  int32_t linkId;       // a record the missile refers to, per kind; -1 none
  float pos[3];
  int32_t scratch[kMissileScratchWords];  // per-kind words
  uint8_t grazed;       // set by the graze pass, once per missile
  uint8_t flag;         // per-kind byte
  float appear;         // fade-in factor 0..1 of the draw
  float param;          // per-kind value
  int32_t counter;      // per-kind counter
  float moveAngle;      // direction of travel; knock-back direction
  float angle;          // draw angle and box rotation in collisions
  float speed;
  float param2;         // per-kind value
  int32_t hp;           // hit points
  uint8_t active;       // takes part in the collision passes
  HitShape bodyShape;   // touches fighters, actors and graze targets
  HitShape hurtShape;   // is touched by beams, flashes, lasers and other missiles
  int32_t damage;       // to fighters and actors; also the hit points it takes from a hostile missile
  float knockback;
  float weight;         // stagger weight
  uint8_t reflectMode;  // 1: a touching beam calls the on-reflect slot instead of doing damage
};

// Live missiles in creation order.
extern std::vector<MissileShot> MissileList;

void MissileInit();
void MissileExit();
// Runs every missile's update slot; records appended meanwhile are reached by
// the same pass.
void MissileUpdate();
void MissileDraw();

// The common part of every missile create (on a zeroed record): code, a new
// id, owner, side, colour slot, 60 hit points, initial age, no link, attack
// type 2, weight 1, active, reflect mode 0, flag 0, counter 0, position, both
// angles, appear 1, param 1.
void MissileShotInit(MissileShot& missile, int code, const float pos[3], float angle, int ownerKey,
                     int initialAge, int side, int colourSlot);
// The next missile id (MissileSerialCounter, set to 0 by the battle start), then advances it.
int MissileNextId();
// The first missile in list order with the id, or null.
MissileShot* MissileFindById(int id);
// Appends a finished record; returns its index.
int MissileAppend(const MissileShot& missile);
// Erases the record at index (the others keep their order); out of range: nothing.
void MissileErase(int index);
// A missile kept by its on-hit or on-destroy slot: it leaves every collision pass.
inline void MissileKeepInactive(MissileShot& missile) { missile.active = 0; }
