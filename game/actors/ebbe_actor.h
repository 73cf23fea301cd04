// EBBE's actor kind: single records without parts. The hammers (types 100 and
// 110) grow in above her, drop, crash with a flash and a cloud of smoke and
// vanish; solid for the opponent once grown, never hit by weapons. The
// punches (150, 160), the volley punches (170..173) and the finisher (180)
// grow in beside her, dart along their heading striking through her flash
// kinds, and fade; they touch nothing themselves. The shield plate (200)
// stands guard, fires her laser, then flies off and bursts once outside the
// arena; weapons can shoot it down (400 hp).
#pragma once

#include "game/actors/actor.h"

// EnemyCreateTable[18]: variants 100, 110, 150, 160, 170..173, 180 and 200;
// the index in EnemyList, or -1 for any other. The creating move writes the
// position, angle and heading right after the call.
int EbbeEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// EnemyUpdateTable[18]: false erases the actor now.
bool EbbeEnemyUpdate(EnemyData& actor);
// EnemyOnDestroyTable[18]: the plate's burst; false for every type.
bool EbbeEnemyOnDestroy(EnemyData& actor);
// EnemyDrawTable[18].
void EbbeEnemyDraw(EnemyData& actor);
// The hammer's sprite frame for its state and state frame.
int EbbeHammerFrame(const EnemyData& actor);
