#include "game/weapons/jessa_flash.h"

#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/particle.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Box sizes are half width x half height.
const FlashKindRow kJessaFlashes[] = {
    {100, 3, ShapeCircle(70.0f), 25, 0.0f},        // tambourine, colour column 0
    {110, 3, ShapeCircle(70.0f), 25, 0.0f},        // tambourine, colour column 1
    {120, 3, ShapeCircle(80.0f), 0, 0.0f},         // tambourine between its beats
    {130, 3, ShapeCircle(80.0f), 0, 0.0f},         // circling tambourine: opens the hammer chain
    {200, 1, ShapeCircle(120.0f), 25, 0.0f},       // bell and growing ball, column 0
    {210, 1, ShapeCircle(120.0f), 25, 0.0f},       // bell and growing ball, column 1
    {220, 3, ShapeCircle(120.0f), 0, 0.0f},        // bell between its beats
    {290, 3, ShapeCircle(300.0f), 1333, 30.0f},    // hyper burst
    {300, 3, ShapeCircle(60.0f), 200, 15.0f},      // hammer
    {400, 3, ShapeBox(100.0f, 20.0f), 100, 5.0f},  // swing dash, first blows
    {410, 3, ShapeBox(100.0f, 20.0f), 100, 15.0f}, // swing dash, last blow
};

// A thrown victim faster than this is spared by the tambourines.
constexpr float kGuardSpeed = 2.0f;

// Six particles 1000 and six pairs of 1100 around the victim, a sixth of a turn apart.
void ParticleSpray(const FlashHit& flash, const PlayerData& victim, int column) {
  const int c = SideColour(flash.side, column);
  for (int i = -3; i <= 2; ++i) {
    const float a = static_cast<float>(i) * kPi / 3.0f;
    ParticleCreate(1000, c, victim.pos, a, flash.ownerKey, 0, 1);
    ParticleCreate(1100, c, victim.pos, a, flash.ownerKey, 0, 2);
  }
}

// With `chance` in 101 the blow is critical: a burst of explosions and smoke
// at the victim, the flash deals `damage` instead, and JESSA, when she stands
// within 100 of the victim, bounces back.
void CriticalRoll(FlashHit& flash, PlayerData& victim, int chance, int damage) {
  if (kiva::RandInt(0, 100) >= chance) return;
  CommonEffect(600, 0, victim.pos, 0.0f, flash.ownerKey, flash.side);
  for (int i = 0; i < 5; ++i) {
    WeaponScatterEffect(CHARA_NONE, 2100, 0, victim.pos, 50.0f, 0.0f, flash.ownerKey, 0, flash.side);
  }
  for (int i = 0; i < 5; ++i) {
    WeaponScatterEffect(CHARA_NONE, 500, 0, victim.pos, 50.0f, 0.0f, flash.ownerKey, -5 - 3 * i, flash.side);
  }
  PlaySoundEffect(26);
  flash.damage = damage;
  PlayerPushOpponent(&victim, 100.0f, 12.0f);
}

// The tambourine's beat: a rotated ring of four sparks and a flash at the
// tambourine itself.
void TambourineBeat(const FlashHit& flash, int column) {
  FlashSparkRingAt(flash, flash.pos, 4, column, 0.25f, true);
  FlashEffectAt(flash, flash.pos, 1301, column, 0.0f);
  PlaySoundEffectTimed(19, 4);
}

void BellBeat(const FlashHit& flash, const PlayerData& victim, int column) {
  FlashSparkRing(flash, victim, 6, column, 0.25f, true);
  FlashVictimEffect(flash, victim, 1301, column, 0.0f);
  PlaySoundEffectTimed(19, 5);
}

}  // namespace

int JessaFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_JESSA, kJessaFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void JessaFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
    case 110:
      if (FlashKnockbackGuardSpeed(flash, victim, kGuardSpeed)) return;
      TambourineBeat(flash, flash.code == 100 ? 0 : 1);
      break;
    case 120:
      (void)FlashKnockbackGuardSpeed(flash, victim, kGuardSpeed);
      break;
    case 130:
      if (FlashKnockbackGuardSpeed(flash, victim, kGuardSpeed)) return;
      FlashSetChainFlag(flash);
      break;
    case 200:
    case 210:
      BellBeat(flash, victim, flash.code == 200 ? 0 : 1);
      break;
    case 300:
      FlashVictimEffect(flash, victim, 2800, 0, 0.0f);
      ParticleSpray(flash, victim, 0);
      FlashSparkRing(flash, victim, 8, 0);
      PlaySoundEffect(25);
      CriticalRoll(flash, victim, 10, 350);
      break;
    case 400:
      for (int i = -2; i <= 1; ++i) {
        const float a = static_cast<float>(i) * kHalfPi;
        ParticleCreate(1000, SideColour(flash.side, 0), victim.pos, a, flash.ownerKey, 0, 1);
        ParticleCreate(1100, SideColour(flash.side, 0), victim.pos, a, flash.ownerKey, 0, 2);
      }
      FlashSparkRing(flash, victim, 6, 0, 0.5f);
      PlaySoundEffect(24);
      break;
    case 410:
      FlashVictimEffect(flash, victim, 2700, 0, 0.0f);
      ParticleSpray(flash, victim, 0);
      PlaySoundEffect(25);
      BlurRequest(10, 0.75f, 1);
      CriticalRoll(flash, victim, 20, 250);
      break;
    default:  // 220 and 290: nothing
      break;
  }
}
