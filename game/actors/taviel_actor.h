// TAVIEL's actor kind: her crystal. It unfolds from a thin line over ten
// frames, stands for 700 frames and shrinks away over twenty. While it
// stands, every one of her own dash shots that passes through it is turned
// at the opponent, and the first such shot charges it: from then on it
// strikes around itself every frame under a flickering aura. The opponent's
// weapons can break it (500 hit points); broken, it shrinks away at once.
#pragma once

#include "game/actors/actor.h"

// EnemyCreateTable[15]: variant 100 only; the index in EnemyList, or -1.
// The creator writes the crystal's position.
int TavielEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// EnemyUpdateTable[15]: false once it has shrunk away.
bool TavielEnemyUpdate(EnemyData& actor);
// EnemyDrawTable[15].
void TavielEnemyDraw(EnemyData& actor);
// EnemyOnDestroyTable[15]: a broken crystal bursts and shrinks away (true);
// false for a record that is not a crystal.
bool TavielEnemyOnDestroy(EnemyData& actor);
