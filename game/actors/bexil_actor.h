// BEXIL's actor kind: the bit drone. A bit grows in where her move made it,
// hangs in the arena surrounded by a field that strikes through one-frame hit
// areas (state frames 20 to 350), and shrinks away after state frame 400. A
// plain bit (behaviour 100) stays put; a dashing bit (110) slides along its
// heading, slowing by 5 % a frame; a spiral bit (150, 151) turns out from
// its centre (attachOffset) to a ring of radius 200 in its first 100 frames,
// its start angle held in `speed`. Only while active can weapons destroy it.
#pragma once

#include "game/actors/actor.h"

// EnemyCreateTable[12]: variant 100 only; the index in EnemyList, or -1.
// The creator writes the bit's position and its behaviour.
int BexilEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// EnemyUpdateTable[12]: false when the bit has shrunk away.
bool BexilEnemyUpdate(EnemyData& actor);
// EnemyOnDestroyTable[12]: the burst of a destroyed bit; false (erase it).
bool BexilEnemyOnDestroy(EnemyData& actor);
// EnemyDrawTable[12]: the field ring while active, then the body.
void BexilEnemyDraw(EnemyData& actor);
