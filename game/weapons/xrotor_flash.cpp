#include "game/weapons/xrotor_flash.h"

#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Box sizes are half width x half height.
const FlashKindRow kRotorFlashes[] = {
    {100, 3, ShapeCircle(100.0f), 150, 5.0f},      // explosion of a bomb (three times)
    {150, 3, ShapeCircle(100.0f), 120, 0.0f},      // explosion of the grab's burst
    {180, 2, ShapeCircle(80.0f), 300, 0.0f},       // burst of a sticky missile
    {200, 3, ShapeCircle(120.0f), 60, 0.0f},       // blade chain, stage 1
    {201, 3, ShapeCircle(150.0f), 60, 10.0f},
    {210, 3, ShapeCircle(120.0f), 60, 0.0f},       // stage 2
    {211, 3, ShapeCircle(150.0f), 60, 10.0f},
    {220, 3, ShapeCircle(120.0f), 60, 0.0f},       // stage 3
    {221, 3, ShapeCircle(170.0f), 80, 20.0f},
    {300, 3, ShapeCircle(120.0f), 60, 0.0f},       // the other blade chain
    {301, 3, ShapeCircle(150.0f), 60, 10.0f},
    {310, 3, ShapeCircle(120.0f), 60, 0.0f},
    {311, 3, ShapeCircle(150.0f), 60, 10.0f},
    {320, 3, ShapeCircle(120.0f), 60, 0.0f},
    {321, 3, ShapeCircle(170.0f), 80, 20.0f},
    {400, 1, ShapeBox(800.0f, 16.0f), 60, 0.0f},   // far end of a bit's laser
    {500, 2, ShapeCircle(160.0f), 900, 0.0f},      // the rush's impact
    {600, 3, ShapeBox(800.0f, 160.0f), 90, 2.5f},  // the broad lasers
};

// A quick cut of a chain: a turned ring of four, the chain flag (`chains`),
// the 2800 flash on the stage's last cut (`last`).
void Cut(FlashHit& flash, PlayerData& victim, int column, bool chains, bool last) {
  FlashSparkRing(flash, victim, 4, column, 0.25f, true);
  if (last) FlashVictimEffect(flash, victim, 2800, column, 0.0f);
  if (chains) FlashSetChainFlag(flash);
  PlaySoundEffectTimed(24, 3);
}

// The chain's finishing cut: the victim gets a status condition.
void Finisher(FlashHit& flash, PlayerData& victim, int column, int condition) {
  FlashVictimEffect(flash, victim, 2700, column, FlashRandomAngle());
  FlashVictimEffect(flash, victim, 2800, column, 0.0f);
  PlaySoundEffectTimed(25, 3);
  BlurRequest(10, 0.75f, 1);
  PlayerApplyCondition(&victim, condition, 300);
}

}  // namespace

int RotorFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_ROTOR, kRotorFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void RotorFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
      FlashPushFromCentre(flash, victim);
      FlashSparkRingTurned(flash, victim.pos, 4, 2, flash.angle);
      FlashVictimEffect(flash, victim, 1301, 2, 0.0f);
      break;
    case 200:
    case 210:
      Cut(flash, victim, 0, true, false);
      break;
    case 201:
    case 211:
      Cut(flash, victim, 0, true, true);
      break;
    case 220:
      Cut(flash, victim, 0, false, false);
      break;
    case 221:
      Finisher(flash, victim, 0, CONDITION_HEAT);
      break;
    case 300:
    case 310:
      Cut(flash, victim, 1, true, false);
      break;
    case 301:
    case 311:
      Cut(flash, victim, 1, true, true);
      break;
    case 320:
      Cut(flash, victim, 1, false, false);
      break;
    case 321:
      Finisher(flash, victim, 1, CONDITION_DRAIN);
      break;
    case 400:
      if (flash.damage == 0) break;  // the frames between its damaging ones show nothing
      FlashSparkRing(flash, victim, 4, 2, 0.25f, true);
      PlaySoundEffectTimed(19, 3);
      break;
    case 500:
      PlaySoundEffect(25);
      break;
    case 600:
      FlashSparkRing(flash, victim, 5, 2);
      PlaySoundEffectTimed(19, 4);
      break;
    default:  // 150 and 180: nothing
      break;
  }
}
