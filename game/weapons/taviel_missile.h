// TAVIEL's missile kinds, all of ice: 100 an ice block that fades in, hangs
// and then rams the opponent; 150..152 the large blocks of her hyper; 200 a
// crystal that turns her own dash shots at the opponent (no move makes it);
// 300 and 310 mirrors that answer hostile shots with her beam 300 (310
// circles her); 400 an invisible shard that becomes 450, a ring of crystals,
// wherever it ends; 500 and 550 the icicle images of her stabs.
#pragma once

#include "game/weapons/missile.h"

struct BeamShot;

int TavielMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                        int colourSlot);
bool TavielMissileUpdate(MissileShot& missile);
void TavielMissileDraw(MissileShot& missile);
bool TavielMissileOnHit(MissileShot& missile);
bool TavielMissileOnDestroy(MissileShot& missile);
// MissileOnReflectTable[15]: a mirror sends her beam 300 from where the beam struck.
void TavielMissileOnReflect(MissileShot& missile, BeamShot& beam);
