// CORVI's actor kind (kind 13): her seven bits, types 100..106. Summoned once
// at frame 50 of her start action, they fly out along a fan, hover in a
// formation on the opponent's side of her and carry out the orders her moves
// write into them (CorviCommandBits): fire beams, missiles and lasers, strafe,
// ram, form a ring for her hyper, and burst one after another after her
// knock-out. They are never collidable.
#pragma once

#include "game/actors/actor.h"

// EnemyCreateTable[13]: variants 100..106 (one bit each); -1 for any other.
int CorviEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// EnemyUpdateTable[13]: the rule of the bit's state (order); false only at
// the end of the knock-out order.
bool CorviEnemyUpdate(EnemyData& actor);
// EnemyOnDestroyTable[13]: a bit's burst; always false.
bool CorviEnemyOnDestroy(EnemyData& actor);
// EnemyDrawTable[13]: one frame of the bit set, by state.
void CorviEnemyDraw(EnemyData& actor);
// The bit-set frame the draw shows for a state and its frame counter.
int CorviBitFrame(int state, int stateFrame);
