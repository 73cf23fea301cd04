// VIRNE's actors (actor kind 4), told apart by type:
//   100 the summon: her persistent companion. It keeps its distance and
//       direction from her; while she holds SP in neutral it swings in front of
//       her toward the opponent, closes to 50 and stands guard (its gunfire
//       effect fires); on her order (state 30) it strikes for 41 frames.
//   200 the mine: drifts, spins, rebounds from the arena wall and fires a
//       bullet whenever the opponent stands in the narrow cone it points along.
//   300 the roller: waits, then rolls at the opponent (homing while the summon
//       exists) and strikes every fourth frame.
//   400 the hyper figure: follows her for 80 frames, growing, and bursts.
// Summons and mines can be shot down; rollers and the figure cannot.
#pragma once

#include "game/actors/actor.h"

// EnemyCreateTable[4]: the new actor's index in EnemyList, or -1 (nothing
// appended) for a variant other than 100, 200, 300 and 400.
int VirneEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// EnemyUpdateTable[4]: false erases the actor.
bool VirneEnemyUpdate(EnemyData& actor);
// EnemyOnDestroyTable[4]: the burst of a summon or mine shot down; always false.
bool VirneEnemyOnDestroy(EnemyData& actor);
// EnemyDrawTable[4].
void VirneEnemyDraw(EnemyData& actor);
