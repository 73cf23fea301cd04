#include "game/weapons/taviel_flash.h"

#include "engine/app/math.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Box sizes are half width x half height.
const FlashKindRow kTavielFlashes[] = {
    {100, 3, ShapeCircle(100.0f), 30, 10.0f},       // charged crystal
    {200, 3, ShapeBox(100.0f, 50.0f), 80, 5.0f},    // icicle stab
    {250, 3, ShapeBox(200.0f, 100.0f), 80, 0.0f},   // icicle special stab
    {300, 3, ShapeBox(760.0f, 20.0f), 80, 10.0f},   // laser lance
};

// A stab's slash (at the angle given) and its impact.
void StabHit(const FlashHit& flash, const PlayerData& victim, float slash) {
  FlashVictimEffect(flash, victim, 2500, 0, slash);
  FlashVictimEffect(flash, victim, 1301, 0, 0.0f);
  PlaySoundEffect(22);
}

}  // namespace

int TavielFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_TAVIEL, kTavielFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void TavielFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
      FlashPushFromCentre(flash, victim);
      PlaySoundEffectTimed(21, 4);
      break;
    case 200: StabHit(flash, victim, FlashRandomAngle()); break;
    case 250: StabHit(flash, victim, flash.angle + kHalfPi + kiva::RandFloat(-0.5f, 0.5f)); break;
    case 300:
      FlashSparkRing(flash, victim, 6, 0);
      FlashVictimEffect(flash, victim, 1302, 0, 0.0f);
      PlaySoundEffectTimed(19, 4);
      break;
    default: break;
  }
}
