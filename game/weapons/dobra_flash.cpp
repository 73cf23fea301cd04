/*
 * Builds DOBRA's flash kinds from the row table and gives each kind its on-hit show. OnHit
 * dispatches by code. The chakram codes share ChakramStrike, placed at the flash rather than at
 * the victim. The infight codes add victim effects, particles, sparks and a sound, and some set
 * the chain flag or ask for a blur. For some kinds a knockback-guard helper decides whether the
 * show happens at all.
 */
#include "game/weapons/dobra_flash.h"

#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Box sizes are half width x half height.
const FlashKindRow kDobraFlashes[] = {
    {100, 3, ShapeCircle(60.0f), 20, 15.0f},      // orbiting chakram during the lunge
    {180, 3, ShapeCircle(60.0f), 120, 10.0f},     // launched chakram
    {190, 3, ShapeCircle(60.0f), 50, 5.0f},       // chakram on its way to the rim
    {195, 3, ShapeCircle(60.0f), 120, 15.0f},     // homing chakram, chakram on the rim
    {200, 3, ShapeCircle(60.0f), 30, 0.0f},       // no move makes it
    {210, 3, ShapeCircle(60.0f), 0, 0.0f},        // bead of a laser
    {300, 3, ShapeBox(60.0f, 80.0f), 120, 2.5f},  // infight, first strike
    {310, 3, ShapeBox(60.0f, 80.0f), 80, 2.5f},   // second strike
    {320, 3, ShapeBox(80.0f, 40.0f), 160, 0.0f},  // last strike
    {400, 3, ShapeBox(100.0f, 50.0f), 120, 0.0f}, // infight special
    {401, 3, ShapeCircle(100.0f), 0, 0.0f},       // no move makes it
    {410, 3, ShapeBox(120.0f, 60.0f), 80, 0.0f},  // a clone's strike
    {420, 3, ShapeBox(120.0f, 60.0f), 200, 2.5f}, // the closing blow
};

// Both helpers use side colour 0, at the victim's position, in the flash's direction, with count
// n.
void Particles(const FlashHit& flash, const PlayerData& victim, int n) {
  ParticleCreate(1000, SideColour(flash.side, 0), victim.pos, flash.angle, flash.ownerKey, 0, n);
}
void Sparks(const FlashHit& flash, const PlayerData& victim, int n) {
  SparkCreate(1000, SideColour(flash.side, 0), 10, n, flash.angle, victim.pos, flash.ownerKey);
}

// A chakram's strike: a turned ring of four and a flash where the chakram is.
void ChakramStrike(const FlashHit& flash) {
  FlashSparkRingAt(flash, flash.pos, 4, 1, 0.25f, true);
  FlashEffectAt(flash, flash.pos, 1301, 1, 0.0f);
  PlaySoundEffectTimed(22, 4);
}

}  // namespace

int DobraFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_DOBRA, kDobraFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void DobraFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
    case 190:
      ChakramStrike(flash);
      break;
    case 180:
    case 195:
      // A true result from the guard helper ends the case with no strike effects.
      if (FlashKnockbackGuardSpeed(flash, victim, 2.0f)) break;
      ChakramStrike(flash);
      break;
    case 200: {
      // The random angle is drawn before the damage check, so it is drawn for harmless flashes
      // too.
      const float a = FlashRandomAngle();
      if (flash.damage <= 0) break;
      // DrawRunEffect yields the effect's code and angle, which go to CommonEffect at the victim
      // with colour 12.
      const RunDraw d = DrawRunEffect(2610, 4, flash.angle, 0.25f, RunOrder::CodeFirst);
      CommonEffect(d.code, 12, victim.pos, d.angle, flash.ownerKey, flash.side);
      FlashVictimEffect(flash, victim, 2500, 0, a);
      break;
    }
    case 210:
      (void)FlashKnockbackGuardFrames(flash, victim, 6);
      break;
    case 300:
    case 310:
      FlashVictimEffect(flash, victim, 2500, 0, FlashRandomAngle());
      // Only the first strike adds effect 2800.
      if (flash.code == 300) FlashVictimEffect(flash, victim, 2800, 0, 0.0f);
      Particles(flash, victim, 4);
      Sparks(flash, victim, 4);
      // The first two strikes and the special set the chain flag; the last strike, 320, does not.
      FlashSetChainFlag(flash);
      PlaySoundEffectTimed(22, 3);
      break;
    case 320: {
      const float a = FlashRandomAngle();
      FlashVictimEffect(flash, victim, 2500, 0, a);
      // Two slashes at right angles to each other.
      FlashVictimEffect(flash, victim, 2500, 0, a + kHalfPi);
      FlashVictimEffect(flash, victim, 2800, 0, 0.0f);
      Particles(flash, victim, 4);
      Sparks(flash, victim, 4);
      PlaySoundEffect(23);
      BlurRequest(10, 0.75f, 1);
      break;
    }
    case 400:
      FlashSetChainFlag(flash);
      PlaySoundEffect(22);
      break;
    case 410:
      FlashVictimEffect(flash, victim, 2500, 0, FlashRandomAngle());
      Particles(flash, victim, 4);
      Sparks(flash, victim, 4);
      PlaySoundEffect(22);
      break;
    case 420: {
      FlashVictimEffect(flash, victim, 2800, 0, 0.0f);
      // The slash is tilted by 0.25 toward the horizontal side the flash points to. Angle 0 gives
      // −0.25, and angle π gives π + 0.25.
      const float a = GameAbs(flash.angle) <= kHalfPi ? flash.angle - 0.25f : flash.angle + 0.25f;
      FlashVictimEffect(flash, victim, 2501, 0, a);
      Particles(flash, victim, 4);
      Sparks(flash, victim, 4);
      PlaySoundEffect(23);
      BlurRequest(10, 0.75f, 1);
      break;
    }
    default:  // 401: nothing
      break;
  }
}
