#include "game/weapons/bexil_flash.h"

#include "game/battle/player.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Box sizes are half width x half height.
const FlashKindRow kBexilFlashes[] = {
    {100, 3, ShapeCircle(100.0f), 30, 0.0f},     // bit field
    {110, 3, ShapeCircle(100.0f), 0, 0.0f},      //   the frames between
    {200, 3, ShapeCircle(280.0f), 45, 0.0f},     // bazooka blast
    {210, 3, ShapeCircle(280.0f), 0, 0.0f},      //   the frames between
    {300, 3, ShapeBox(800.0f, 60.0f), 60, 5.0f}, // special laser
    {310, 3, ShapeBox(800.0f, 60.0f), 0, 5.0f},
    {400, 3, ShapeBox(800.0f, 120.0f), 80, 5.0f},  // hyper laser
    {410, 3, ShapeBox(800.0f, 120.0f), 0, 5.0f},
};

// The bit field's hold (a victim thrown faster than 2 is spared before it):
// the victim turned away from the bit, thrown hard late in a long combo.
void FieldPush(FlashHit& flash, const PlayerData& victim) {
  FlashPushFromCentre(flash, victim);
  FlashComboBoost(flash);
  PlaySoundEffectTimed(21, 5);
}

}  // namespace

int BexilFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_BEXIL, kBexilFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void BexilFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
      if (FlashKnockbackGuardSpeed(flash, victim, 2.0f)) return;
      FlashSparkRing(flash, victim, 6, 0);
      (void)FlashVictimEffect(flash, victim, 1301, 0, 0.0f);
      FieldPush(flash, victim);
      break;
    case 110:
      if (FlashKnockbackGuardSpeed(flash, victim, 2.0f)) return;
      FieldPush(flash, victim);
      break;
    case 200:
      (void)FlashOffsetEffect(flash, victim, 500, 0, 0.0f, 30.0f);
      PlaySoundEffectTimed(19, 5);
      break;
    case 300:
    case 400: {
      const int k = SideColour(flash.side, 0);
      FlashSparkRing(flash, victim, 6, 0);
      ParticleCreate(1000, k, victim.pos, flash.angle, flash.ownerKey, 0, 4);
      SparkCreate(1000, k, 10, 5, flash.angle, victim.pos, flash.ownerKey);
      PlaySoundEffectTimed(19, 4);
      break;
    }
    default:  // 210, 310, 410
      break;
  }
}
