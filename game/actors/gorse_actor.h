// GORSE's actor kinds (kind 8):
//   the creature (variant 100): a root without a picture (the core, which
//     stands on GORSE and carries its orders) and thirteen parts posed on it
//     by swing curves; the body parts show from the start, the form parts
//     (wings, gene, cowls, cannon) sleep until GORSE's moves wake them;
//   fannels (5000): fly on an arc to a point, turn to the opponent, fire a
//     laser and leave; weapons can shoot them down;
//   hands (5100/5101 shot, 5110/5111 volley, 5120 finisher): dart forward and
//     strike with flashes;
//   fuses (5200 launcher, 5201 link, 5202 end): the launcher fires a fuse
//     missile that lays links, which burst 150 frames later;
//   the extension (9999): a glow on GORSE that fades out.
#pragma once

#include "game/actors/actor.h"

// Variants of the create.
constexpr int kGorseActorCreature = 100;
constexpr int kGorseActorFannel = 5000;
constexpr int kGorseActorHandShot = 5100;
constexpr int kGorseActorHandShotB = 5101;
constexpr int kGorseActorHandVolley = 5110;
constexpr int kGorseActorHandVolleyB = 5111;
constexpr int kGorseActorHandFinisher = 5120;
constexpr int kGorseActorFuse = 5200;
constexpr int kGorseActorFuseLink = 5201;
constexpr int kGorseActorFuseEnd = 5202;
constexpr int kGorseActorExtension = 9999;

// Types of the creature's records.
constexpr int kGorseCore = 100;
constexpr int kGorseBody = 200;
constexpr int kGorseLegL = 300;
constexpr int kGorseLegR = 350;
constexpr int kGorseOvip = 400;
constexpr int kGorseArm = 500;
constexpr int kGorseHand = 600;
constexpr int kGorseWingUpper = 700;
constexpr int kGorseWingMiddle = 710;
constexpr int kGorseWingLower = 720;
constexpr int kGorseGene = 800;
constexpr int kGorseCowlUpper = 900;
constexpr int kGorseCowlLower = 910;
constexpr int kGorseCannon = 1000;

// Part states: the body parts (behaviours 200..600) and the form parts
// (behaviours 700..1000).
constexpr int kGorsePartNormal = 0;
constexpr int kGorsePartFading = 999;
constexpr int kGorseFormGrowing = 0;
constexpr int kGorseFormShown = 100;
constexpr int kGorseFormShrinking = 900;
constexpr int kGorseFormHidden = 1000;

// The core's orders (its state; 0 none).
enum : int {
  GORSE_ORDER_NONE = 0,
  GORSE_ORDER_SHOT = 100,
  GORSE_ORDER_SWARM = 200,
  GORSE_ORDER_SWARM_BIG = 210,
  GORSE_ORDER_THRUST = 250,
  GORSE_ORDER_THRUST_BIG = 260,
  GORSE_ORDER_DASH_SHOT = 300,
  GORSE_ORDER_REFLECTORS = 400,
  GORSE_ORDER_FANNELS = 500,
  GORSE_ORDER_HANDS = 600,
  GORSE_ORDER_HAND_VOLLEY = 610,
  GORSE_ORDER_HAND_STRIKE = 650,
  GORSE_ORDER_LASER = 700,
  GORSE_ORDER_BIG_LASER = 710,
  GORSE_ORDER_GRAB = 750,
  GORSE_ORDER_FUSE = 800,
  GORSE_ORDER_HYPER = 900,
  GORSE_ORDER_HYPER_PASS = 910,
};

// EnemyCreateTable[8]: the index of the new record in EnemyList (for the
// creature, of its core), or -1 for a variant the kind does not have. The
// caller writes pos, angle, heading, speed and spin right after.
int GorseEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// The number of records of that side of type 5000 (any kind).
int GorseEnemyCount(int side);
// EnemyUpdateTable[8]: the rule of the record's behaviour; false erases it.
bool GorseEnemyUpdate(EnemyData& actor);
// EnemyOnDestroyTable[8]: the burst of a fuse link or end; always false.
bool GorseEnemyOnDestroy(EnemyData& actor);
// EnemyDrawTable[8].
void GorseEnemyDraw(EnemyData& actor);
