#include "game/weapons/corvi_flash.h"

#include "game/battle/player.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Box sizes are half width x half height.
const FlashKindRow kCorviFlashes[] = {
    {100, 3, ShapeCircle(80.0f), 30, 10.0f},        // the ram's strike
    {200, 3, ShapeBox(800.0f, 40.0f), 50, 10.0f},   // first special's laser
    {210, 3, ShapeBox(800.0f, 60.0f), 80, 10.0f},   // second special's laser
    {300, 3, ShapeBox(800.0f, 90.0f), 120, 10.0f},  // hyper ring laser, hitting frames
    {310, 3, ShapeBox(800.0f, 90.0f), 0, 10.0f},    // and the frames between
};

}  // namespace

int CorviFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_CORVI, kCorviFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void CorviFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
      FlashSparkRing(flash, victim, 6, 0, 0.25f, true);
      FlashVictimEffect(flash, victim, 2800, 0, 0.0f);
      SparkCreate(1000, SideColour(flash.side, 0), 5, 6, flash.angle, victim.pos, flash.ownerKey);
      PlaySoundEffectTimed(24, 4);
      break;
    case 200:
    case 210:
      FlashSparkRing(flash, victim, 6, 0);
      FlashVictimEffect(flash, victim, 1302, 0, 0.0f);
      PlaySoundEffectTimed(19, 4);
      break;
    case 300:
      FlashSparkRing(flash, victim, 4, 0, 0.75f);
      FlashVictimEffect(flash, victim, 1302, 0, 0.0f);
      PlaySoundEffectTimed(19, 4);
      break;
    default:
      break;  // 310 shows nothing
  }
}
