// ROSK's actor kind: the six wings of his wing special. Each wing grows in
// while it sweeps in from radius 480 to 160 around ROSK, circles him at 0.1
// radian per frame (variant 100 one way, 150 the other) leaving a large wing
// flash effect and a cutting flash every frame, then slows and fades out. A
// wing is never hit, never solid, and has no parts.
#pragma once

#include "game/actors/actor.h"

// EnemyCreateTable[16]: variants 100 and 150; the index in EnemyList, or -1.
// The creator writes the wing's spin and its place around ROSK (heading).
int RoskEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// EnemyUpdateTable[16]: false when the wing has faded out.
bool RoskEnemyUpdate(EnemyData& actor);
// EnemyDrawTable[16].
void RoskEnemyDraw(EnemyData& actor);
// EnemyOnDestroyTable[16]: false (a wing is never collidable).
bool RoskEnemyOnDestroy(EnemyData& actor);
