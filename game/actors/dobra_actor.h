// DOBRA's actor kind (EnemyCreateTable[6] and its update, on-destroy and draw
// slots): 100 the chakram, a spinning blade that orbits her, flies at the
// opponent, homes or runs along the arena rim as her moves order it; 200 the
// smoke ball that turns into a slowing cloud; 300 the decoy she leaves behind
// in her infight chain; 400 to 402 the clones of her infight special.
#pragma once

#include "game/actors/actor.h"

// An actor of the variant for the owner (one record); its index in EnemyList,
// or -1 for a variant she has not.
int DobraEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// false erases the actor.
bool DobraEnemyUpdate(EnemyData& e);
// true keeps it (a smoke ball lives on as a cloud).
bool DobraEnemyOnDestroy(EnemyData& e);
void DobraEnemyDraw(EnemyData& e);
