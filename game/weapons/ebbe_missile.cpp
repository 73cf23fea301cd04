/*
 * Fills EBBE's missile slots with stubs: the create hands MissileCreateKind a callback that
 * returns false. Update keeps any missile, and draw, hit and destroy do nothing.
 */
#include "game/weapons/ebbe_missile.h"

#include "game/weapons/weaponkind.h"

int EbbeMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                      int colourSlot) {
  return MissileCreateKind(CHARA_EBBE, code, pos, angle, ownerKey, initialAge, side, colourSlot,
                           [](MissileShot&) { return false; });
}

bool EbbeMissileUpdate(MissileShot&) { return true; }
void EbbeMissileDraw(MissileShot&) {}
bool EbbeMissileOnHit(MissileShot&) { return false; }
bool EbbeMissileOnDestroy(MissileShot&) { return false; }
