// LUMEN's actor kind: the satellites of her hyper. Four turrets that grow in
// beside her, each fire one long laser (LUMEN's laser 210, which follows the
// satellite's angle), then draw in toward the point ahead of her and shrink
// away. They cannot be hit and hit nothing themselves.
//
// The hyper writes each satellite's position, its orbit angle into `speed`
// (not a speed), and `heading` and `angle` right after the create.
#pragma once

#include "game/actors/actor.h"

// EnemyCreateTable[10]: variants 100 to 103 (all alike); the new record's
// index in EnemyList, or -1.
int LumenEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// EnemyUpdateTable[10]: false erases the satellite.
bool LumenEnemyUpdate(EnemyData& e);
// EnemyDrawTable[10].
void LumenEnemyDraw(EnemyData& e);
// EnemyOnDestroyTable[10]: never collidable; erases at once.
bool LumenEnemyOnDestroy(EnemyData& e);
