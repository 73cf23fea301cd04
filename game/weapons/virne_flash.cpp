/*
 * Defines the hit areas of CHARA_VIRNE and what happens when one touches a victim.
 * VirneFlashCreate builds an area from the kVirneFlashes row matching its code, and
 * VirneFlashOnHit dispatches on code to effects, sounds and flag changes. Some branches first ask
 * a knockback guard, which clears the area's dealsDamage when the victim is already being knocked
 * back, and then skip all effects. Gunfire and the command strike choose their effects by the
 * area's damage value.
 */
#include "game/weapons/virne_flash.h"

#include "game/effects/blur.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const FlashKindRow kVirneFlashes[] = {
    {100, 3, ShapeCircle(80.0f), 30, 0.0f},   // summon's gunfire (its effect sets the damage per frame)
    {200, 3, ShapeCircle(140.0f), 90, 0.0f},  // summon's command strike
    {300, 3, ShapeCircle(60.0f), 0, 0.0f},    // rod swing
    {310, 3, ShapeCircle(60.0f), 80, 0.0f},   // rod, second stage
    {320, 3, ShapeCircle(60.0f), 80, 25.0f},  // rod, closing blow
    {350, 3, ShapeCircle(80.0f), 0, 0.0f},    // rod special, each stage
    {360, 3, ShapeCircle(90.0f), 60, 0.0f},   // rod special, finisher
    {370, 3, ShapeCircle(90.0f), 80, 25.0f},  // rod special, closing blow
    {400, 3, ShapeCircle(60.0f), 45, 0.0f},   // roller
    {410, 3, ShapeCircle(60.0f), 0, 0.0f},
    {500, 3, ShapeCircle(120.0f), 1400, 0.0f},  // hyper hold, closing blow
};

// Every hit effect of hers is in her side's first colour.
constexpr int kColumn = 0;

void HitBlur() { BlurRequest(10, 0.75f, 1); }

// Three bands: damage of 100 or more adds a knockback guard and a louder sound, 1 to 99 gives
// sparks and the victim effect, and 0 or less plays only the timed sound.
void GunfireHit(FlashHit& flash, PlayerData& victim) {
  if (flash.damage >= 100) {
    // A victim already knocked back faster than 2 takes no damage and gets no effects or sound.
    if (FlashKnockbackGuardSpeed(flash, victim, 2.0f)) return;
    FlashSparkRing(flash, victim, 6, kColumn);
    FlashVictimEffect(flash, victim, 1350, kColumn, flash.angle);
    PlaySoundEffect(21);
  } else if (flash.damage >= 1) {
    FlashSparkRing(flash, victim, 6, kColumn);
    FlashVictimEffect(flash, victim, 1350, kColumn, flash.angle);
    PlaySoundEffectTimed(19, 4);
  } else {
    PlaySoundEffectTimed(19, 4);
  }
}

void CommandHit(const FlashHit& flash, const PlayerData& victim) {
  // Zero or negative damage does nothing. For damage 120, sounds 19 and 21 play and there is no
  // blur; 150 or more adds the blur.
  if (flash.damage <= 0) return;
  const float angle = FlashRandomAngle();
  WeaponEffect(CHARA_VIRNE, 400, SideColour(flash.side, kColumn), victim.pos, angle, flash.ownerKey, flash.side);
  PlaySoundEffect(19);
  if (flash.damage >= 100) PlaySoundEffect(21);
  if (flash.damage >= 150) HitBlur();
}

}  // namespace

int VirneFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_VIRNE, kVirneFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void VirneFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
      GunfireHit(flash, victim);
      break;
    case 200:
      CommandHit(flash, victim);
      break;
    case 300:
    case 350:  // no damage, but the rod chain goes on
      // Marks the attacker's meleeConnected so the next rod stage can follow.
      FlashSetChainFlag(flash);
      PlaySoundEffectTimed(21, 2);
      break;
    case 310:
    case 360:
      PlaySoundEffectTimed(21, 2);
      break;
    case 320:
    case 370:
      CommonEffect(2701, 0, victim.pos, 0.0f, flash.ownerKey, flash.side);
      HitBlur();
      PlaySoundEffect(25);
      break;
    case 400:
      // If the speed guard fires, the frame guard is not evaluated; either one cancels damage and
      // skips the sparks and sound.
      if (FlashKnockbackGuardSpeed(flash, victim, 2.0f) || FlashKnockbackGuardFrames(flash, victim, 5)) return;
      FlashSparkRing(flash, victim, 8, kColumn);
      FlashVictimEffect(flash, victim, 1301, kColumn, 0.0f);
      PlaySoundEffectTimed(21, 4);
      break;
    case 410:
      (void)FlashKnockbackGuardSpeed(flash, victim, 2.0f);
      break;
    case 500:
      // Turns the area's angle to point from its centre toward the victim.
      FlashPushFromCentre(flash, victim);
      break;
    default:
      break;
  }
}
