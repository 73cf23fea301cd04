// QUILL's actor kind: rocks. The rock (type 100) grows in beside her, waits as
// a target that soaks up shots and, once launched, flies at the opponent,
// accelerating. The swing rock (200) is held on an invisible arm and swept
// around her in a flat ellipse that widens with each swing stage, then thrown
// straight ahead. The hyper rock (300) falls, shakes and rises again, striking
// down and then up; only lasers wear it down. Each is one root actor without
// parts; they strike through QUILL's flash kinds.
#pragma once

#include "game/actors/actor.h"

// EnemyCreateTable[5]: variants 100 and 101 (rock), 200 (swing rock), 300 and
// 301 (hyper rock spinning either way); the index in EnemyList, or -1. The
// creator writes the position, the shape (motionCurve, 0..3) and, for hyper
// rocks, the heading right after the call.
int QuillEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot);
// EnemyUpdateTable[5]: false erases the actor now.
bool QuillEnemyUpdate(EnemyData& actor);
// EnemyOnDestroyTable[5]: the death effects of a rock or swing rock; false.
bool QuillEnemyOnDestroy(EnemyData& actor);
// EnemyDrawTable[5].
void QuillEnemyDraw(EnemyData& actor);

// The sweep of the swing rock for QUILL's swing stage and frame: arm length
// (negative: behind her at sweep 0) and sweep angle, held at a full turn.
// False for an action that is not a swing stage.
bool QuillSwingArm(int action, int frame, float* arm, float* sweep);
