// X-ROTOR's actor kinds (kind 9): one record per object, no parents and no
// parts. Five families:
//   bit (type 100): grows in beside X-ROTOR, fires two lasers and folds away;
//     behaviour 100 stays put, behaviour 110 circles a fixed centre;
//   sticky missile (types 200 and 201): slows while it turns toward its
//     target, then homes in; clings to the opposing fighter or actor it
//     touches, or waits where it left the arena, and bursts 100 frames later;
//   sweep marker (types 700 and 800): an unseen point that runs once around an
//     ellipse about X-ROTOR during a strike, laying its flames;
//   hyper cannon (type 900): the giant gun held behind X-ROTOR during its
//     hyper, which fires the hyper laser;
//   trail emitter (types 500 and 600): an unseen point circling X-ROTOR on a
//     widening ellipse, laying flames (500) or smoke (600).
#pragma once

#include "game/actors/actor.h"

// EnemyCreateTable[9]: the index of the new record in EnemyList, or -1 for a
// variant the kind does not have. The caller writes pos, angle, heading,
// speed, behaviour or localOffset right after.
int RotorEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// EnemyUpdateTable[9]: the rule of the record's behaviour; false erases it.
bool RotorEnemyUpdate(EnemyData& actor);
// EnemyOnDestroyTable[9]: a bit's death burst, a sticky missile's blast;
// always false (the record is erased).
bool RotorEnemyOnDestroy(EnemyData& actor);
// EnemyDrawTable[9]: bits, sticky missiles and the hyper cannon.
void RotorEnemyDraw(EnemyData& actor);
