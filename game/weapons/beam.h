// Beams: shots that fly on their own (rifle bolts, pellets, charged balls,
// blasts). One order-keeping list of records with running ids; the
// per-character create, update, draw and on-vanish slots live in the Beam
// tables of tables.h. The module also owns the three beam colour atlases that
// beam, laser and effect draws share.
//
// A beam's update sees its initial age on its first call; the loop adds 1
// after each update that keeps it.
#pragma once
#include <cstdint>
#include <vector>

#include "game/shell/gamemath.h"
#include "game/shell/tables.h"

namespace kiva {
class Texture;
}

struct BeamShot {
  int32_t kind;         // CharaId of the slot set
  int32_t code;         // AttackCode
  int32_t age;          // frames lived
  int32_t ownerKey;     // owner's serial
  int32_t attackType;   // 1 unless a kind says otherwise
  int32_t side;         // owner side
  int32_t id;           // running id (BeamNextId)
  float pos[3];
  uint8_t grazed;       // set by the graze pass, once per beam
  uint8_t vanishOnHit;  // a hit on a fighter or a surviving actor ends the beam
  float scale;          // draw size factor
  float alpha;          // draw opacity factor
  float moveAngle;      // direction of travel; knock-back direction
  float angle;          // draw angle and box rotation in collisions
  float speed;
  float param;          // per-kind value
  uint8_t active;       // takes part in the collision passes
  HitShape shape;
  int32_t damage;
  float knockback;
  float weight;         // stagger weight
};

// Live beams in creation order.
extern std::vector<BeamShot> BeamList;

// Colour atlases from "mdl\beamMdl.dat" (valid from BeamInit to BeamExit;
// an entry missing from the pack gives a texture that draws nothing).
extern kiva::Texture* BeamSphereTexture;  // "beamSphere"
extern kiva::Texture* BeamEmitTexture;    // "beamEmit"
extern kiva::Texture* BeamEmitBTexture;   // "beamEmitB"

void BeamInit();
void BeamExit();
// Runs every beam's update slot; records appended meanwhile are reached by the
// same pass.
void BeamUpdate();
void BeamDraw();

// The common part of every beam create (on a zeroed record): code, a new id,
// owner, initial age, side, attack type 1, weight 1, active, vanish-on-hit,
// position, both angles, scale 1, alpha 1.
void BeamShotInit(BeamShot& beam, int code, const float pos[3], float angle, int ownerKey, int initialAge,
                  int side);
// The next beam id (BeamSerialCounter, set to 0 by the battle start), then advances it.
int BeamNextId();
// The first beam in list order with the id, or null.
BeamShot* BeamFindById(int id);
// Appends a finished record; returns its index.
int BeamAppend(const BeamShot& beam);
// Erases the record at index (the others keep their order); out of range: nothing.
void BeamErase(int index);
