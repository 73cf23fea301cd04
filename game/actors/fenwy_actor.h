// FENWY's actor kinds (kind 7): what her moves summon.
//   wisps (create 100, 110, 120, 150): small orbs that hover by her and fire
//     orbs at the opponent, fly at the opponent and burst, or hold a turning
//     triangle (an unseen carrier with three wisps) that forbids dashing;
//   dwarves (create 200): a body, an arm and a gun; a guard dwarf stands by
//     her, fires volleys and charges when ordered, a kamikaze dwarf runs
//     straight across the arena;
//   cubes (300, 301, 350, 351) that fly out and burst at the edge, and the
//     impact field (400) that keeps the opponent away from her;
//   the arach (500): the hyper's four-part creature crawling across the arena.
#pragma once

#include "game/actors/actor.h"

// EnemyCreateTable[7]: the list index of the new root record, or -1 for a
// variant the kind does not have. The caller writes pos, angle, heading,
// speed and spin right after.
int FenwyEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// EnemyUpdateTable[7]: the rule of the record's behaviour; false erases it.
bool FenwyEnemyUpdate(EnemyData& actor);
// EnemyOnDestroyTable[7]: a wisp's burst or puff, a dwarf body's explosion;
// always false (the record is erased).
bool FenwyEnemyOnDestroy(EnemyData& actor);
// EnemyDrawTable[7]: by type.
void FenwyEnemyDraw(EnemyData& actor);
