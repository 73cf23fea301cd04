// WREN's actor kind: her clones. A clone grows in where her move placed it,
// waits (variant 100: 101 frames, variant 150 of the clone special: 11),
// dashes at the opponent leaving streaks and strikes once on the tenth frame
// of its dash, then shrinks away. A clone is never hit, never solid, and has
// no parts; it is drawn as a half-transparent ghost of WREN's poses.
#pragma once

#include "game/actors/actor.h"

// EnemyCreateTable[14]: variants 100 and 150; the index in EnemyList, or -1.
// The creator writes the clone's position and angle.
int WrenEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// EnemyUpdateTable[14]: false when the clone has shrunk away.
bool WrenEnemyUpdate(EnemyData& actor);
// EnemyDrawTable[14].
void WrenEnemyDraw(EnemyData& actor);
// EnemyOnDestroyTable[14]: false (a clone is never collidable).
bool WrenEnemyOnDestroy(EnemyData& actor);
