/*
 * Lists EBBE's four flash kinds as rows that FlashCreateFromRows turns into FlashList records, and
 * gives each kind its touch feedback. The crash pushes the victim from the centre and adds a
 * common effect. The punches get sparks, sound and, for the single punch, a victim effect. The
 * finisher goes through the shared heavy-blow handling.
 */
#include "game/weapons/ebbe_flash.h"

#include "game/battle/player.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Box sizes are half width x half height.
const FlashKindRow kEbbeFlashes[] = {
    {100, 3, ShapeCircle(80.0f), 500, 20.0f},        // hammer crash
    {150, 3, ShapeBox(60.0f, 40.0f), 240, 20.0f},    // punch
    {170, 3, ShapeBox(100.0f, 60.0f), 90, 2.5f},     // volley punch
    {180, 3, ShapeBox(100.0f, 100.0f), 120, 20.0f},  // volley finisher
};

// Her sparks and rings take the side's second colour.
constexpr int kColumn = 1;

}  // namespace

int EbbeFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_EBBE, kEbbeFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void EbbeFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
      FlashPushFromCentre(flash, victim);
      (void)CommonEffect(2701, 13, flash.pos, 0.0f, flash.ownerKey, flash.side);
      break;
    case 150:
      // When FlashKnockbackGuardSpeed returns true, the punch's spark ring, sparks, effect and
      // sound are all skipped.
      if (FlashKnockbackGuardSpeed(flash, victim, 2.0f)) return;
      FlashSparkRing(flash, victim, 6, kColumn);
      SparkCreate(1000, SideColour(flash.side, kColumn), 10, 10, flash.angle, victim.pos, flash.ownerKey);
      (void)FlashVictimEffect(flash, victim, 1350, kColumn, flash.angle);
      PlaySoundEffectTimed(24, 3);
      break;
    case 170:
      FlashSparkRing(flash, victim, 6, kColumn);
      PlaySoundEffectTimed(24, 3);
      break;
    case 180:
      FlashHeavyBlow(flash);
      break;
    // Codes outside the table's four get no feedback.
    default:
      break;
  }
}
