#include "game/weapons/fenwy_flash.h"

#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const FlashKindRow kFenwyFlashes[] = {
    {100, 3, ShapeCircle(30.0f), 30, 10.0f},    // second wisp's touch
    {150, 3, ShapeCircle(60.0f), 250, 10.0f},   // wisp burst, shield cube burst
    {200, 3, ShapeCircle(60.0f), 60, 10.0f},    // guard dwarf's charge
    {210, 3, ShapeCircle(60.0f), 40, 5.0f},     // kamikaze dwarf
    {300, 3, ShapeCircle(60.0f), 250, 10.0f},   // cube burst
    {400, 3, ShapeCircle(80.0f), 130, 5.0f},    // explosion ahead of the arach
    {410, 3, ShapeCircle(280.0f), 260, 5.0f},   // the arach's last blast
    {500, 3, ShapeCircle(160.0f), 100, 20.0f},  // impact field
};

// `count` offset effects around the victim, each with its own offset, the
// later ones started `step` frames further into their lives each (delays 0,
// step, 2 step, ...), so the burst shows them at different stages at once.
void OffsetEffects(const FlashHit& flash, const PlayerData& victim, int code, float d, int count, int step) {
  for (int i = 0; i < count; ++i) {
    (void)WeaponScatterEffect(CHARA_NONE, code, 0, victim.pos, d, 0.0f, flash.ownerKey, step * i, flash.side);
  }
}

}  // namespace

int FenwyFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_FENWY, kFenwyFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void FenwyFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 150:
      FlashSparkRing(flash, victim, 5, 0);
      PlaySoundEffectTimed(19, 4);
      break;
    case 200:
    case 210:
      FlashSparkRing(flash, victim, 6, 0, 0.25f, true);
      SparkCreate(1000, SideColour(flash.side, 0), 5, 6, flash.angle, victim.pos, flash.ownerKey);
      PlaySoundEffectTimed(24, 4);
      break;
    case 300:
      (void)FlashVictimEffect(flash, victim, 2800, 1, 0.0f);
      PlaySoundEffectTimed(29, 4);
      break;
    case 400:
      FlashPushFromCentre(flash, victim);
      OffsetEffects(flash, victim, 500, 30.0f, 3, 3);
      PlaySoundEffectTimed(29, 4);
      break;
    case 410:
      FlashPushFromCentre(flash, victim);
      OffsetEffects(flash, victim, 2100, 50.0f, 3, 0);
      OffsetEffects(flash, victim, 500, 50.0f, 4, 3);
      PlaySoundEffectTimed(29, 5);
      break;
    case 500:
      FlashPushFromCentre(flash, victim);
      (void)FlashVictimEffect(flash, victim, 2800, 0, 0.0f);
      PlaySoundEffectTimed(25, 3);
      BlurRequest(10, 0.75f, 1);
      break;
    default:  // 100
      break;
  }
}
