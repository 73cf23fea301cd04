/*
 * Lists GORSE's flash kinds as a row table for FlashCreateFromRows and gives each kind its touch
 * feedback before the damage step. Several strikes can bail out through the knockback-guard checks
 * and then skip all their feedback. The grab's catch only raises the chain flag, and its throw
 * rewrites the flash angle from the victim's position. A fuse's burst pushes the victim, lays five
 * staggered explosions and applies a condition to the victim.
 */
#include "game/weapons/gorse_flash.h"

#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Box sizes are half width x half height.
const FlashKindRow kGorseFlashes[] = {
    {100, 1, ShapeBox(30.0f, 10.0f), 200, 10.0f},    // the bouncing ball
    {200, 3, ShapeBox(60.0f, 40.0f), 200, 15.0f},    // hand shot
    {210, 3, ShapeBox(100.0f, 80.0f), 90, 2.5f},     // hand volley
    {220, 3, ShapeBox(100.0f, 120.0f), 120, 20.0f},  // hand finisher
    {250, 3, ShapeBox(120.0f, 40.0f), 400, 20.0f},   // the creature's hand strike
    {300, 3, ShapeBox(800.0f, 48.0f), 40, 10.0f},    // wide laser, damaging frames
    {301, 3, ShapeBox(800.0f, 60.0f), 0, 5.0f},      // wide laser, frames between
    {310, 3, ShapeBox(800.0f, 64.0f), 70, 10.0f},
    {320, 3, ShapeBox(800.0f, 82.0f), 90, 10.0f},
    {400, 3, ShapeBox(140.0f, 50.0f), 0, 0.0f},      // the grab's catch
    {410, 3, ShapeCircle(160.0f), 900, 30.0f},       // the grab's throw
    {500, 3, ShapeCircle(40.0f), 300, 5.0f},         // a fuse's burst
    {600, 3, ShapeBox(160.0f, 140.0f), 120, 15.0f},  // the hyper's passes
};

}  // namespace

int GorseFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_GORSE, kGorseFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void GorseFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100: {
      // A true result skips the effect, particles, sparks and sound.
      if (FlashKnockbackGuardSpeed(flash, victim, 2.0f)) return;
      const int k = SideColour(flash.side, 0);
      FlashEffectAt(flash, flash.pos, 1010, 0, Backwards(flash.angle));
      ParticleCreate(1000, k, flash.pos, flash.angle, flash.ownerKey, 0, 5);
      SparkCreate(1000, k, 6, 6, flash.angle, flash.pos, flash.ownerKey);
      PlaySoundEffect(19);
      break;
    }
    case 200:
      // Either check returning true stops the feedback. The speed check runs only when the frames
      // check returns false.
      if (FlashKnockbackGuardFrames(flash, victim, 5) || FlashKnockbackGuardSpeed(flash, victim, 2.0f)) return;
      FlashSparkRing(flash, victim, 6, 1);
      BlurRequest(10, 0.75f, 1);
      PlaySoundEffect(24);
      break;
    case 210:
      FlashSparkRing(flash, victim, 6, 1);
      PlaySoundEffectTimed(24, 3);
      break;
    case 220:
      FlashHeavyBlow(flash);
      break;
    case 250:
      if (FlashKnockbackGuardFrames(flash, victim, 5) || FlashKnockbackGuardSpeed(flash, victim, 2.0f)) return;
      FlashHeavyBlow(flash);
      break;
    case 300:
    case 310:
    case 320: {
      const int k = SideColour(flash.side, 0);
      FlashSparkRing(flash, victim, 6, 0);
      ParticleCreate(1000, k, victim.pos, flash.angle, flash.ownerKey, 0, 3);
      SparkCreate(1000, k, 10, 3, flash.angle, victim.pos, flash.ownerKey);
      PlaySoundEffectTimed(19, 4);
      break;
    }
    case 400:
      FlashSetChainFlag(flash);
      PlaySoundEffect(24);
      break;
    case 410:
      // Thrown toward the arena's centre wherever the flash stands.
      flash.angle = GameAtan2(-victim.pos[1], -victim.pos[0]);
      CommonEffect(2701, 0, victim.pos, 0.0f, flash.ownerKey, flash.side);
      break;
    case 500:
      FlashPushFromCentre(flash, victim);
      // Five explosions at once, each 4 frames further into its life than the last.
      for (int i = 0; i < 5; ++i) {
        WeaponScatterEffect(CHARA_NONE, 500, 0, victim.pos, 30.0f, 0.0f, flash.ownerKey, 4 * i, flash.side);
      }
      PlayerApplyCondition(&victim, 1, 500);
      break;
    case 600:
      // The hyper's passes get their spark ring on the victim but their 2800 effect at the flash's
      // own position.
      FlashSparkRing(flash, victim, 6, 0);
      FlashEffectAt(flash, flash.pos, 2800, 0, 0.0f);
      PlaySoundEffect(24);
      BlurRequest(10, 0.75f, 1);
      break;
    default:
      break;  // 301: nothing
  }
}
