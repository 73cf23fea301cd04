#include "game/weapons/lumen_flash.h"

#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Box sizes are half width x half height.
const FlashKindRow kLumenFlashes[] = {
    {100, 3, ShapeBox(100.0f, 80.0f), 180, 5.0f},   // sword chain A (lunge)
    {110, 3, ShapeBox(100.0f, 80.0f), 60, 5.0f},    // sword chain B
    {120, 3, ShapeBox(100.0f, 80.0f), 120, 22.5f},  // sword chain C
    {130, 3, ShapeBox(80.0f, 40.0f), 90, 5.0f},     // dash slashes (the last one throws harder)
    {150, 3, ShapeBox(120.0f, 60.0f), 720, 15.0f},  // slash special
    {200, 1, ShapeCircle(40.0f), 70, 10.0f},        // charged ball's blast
    {300, 3, ShapeCircle(100.0f), 80, 5.0f},        // moon crescent
    {310, 3, ShapeBox(60.0f, 120.0f), 120, 10.0f},  // large moon crescent
    {400, 3, ShapeNone(), 70, 2.5f},                // hyper beam at the wall (its laser sets radius and damage)
    {450, 3, ShapeBox(800.0f, 40.0f), 50, 5.0f},    // satellite laser
};

// Colour column of most of her hit effects.
constexpr int kColumn = 1;

void Particles(const FlashHit& flash, const PlayerData& victim, int column, int n) {
  ParticleCreate(1000, SideColour(flash.side, column), victim.pos, flash.angle, flash.ownerKey, 0, n);
}

void Sparks(const FlashHit& flash, const PlayerData& victim, int column, int n) {
  SparkCreate(1000, SideColour(flash.side, column), 10, n, flash.angle, victim.pos, flash.ownerKey);
}

// The heavy cuts (120, 150): two crossed slash effects, an impact, particles
// and sparks, sound 23 and a short blur.
void HeavyCut(const FlashHit& flash, const PlayerData& victim, int slash, int count) {
  const float a = FlashRandomAngle();
  FlashVictimEffect(flash, victim, slash, kColumn, a);
  FlashVictimEffect(flash, victim, slash, kColumn, a + kHalfPi);
  FlashVictimEffect(flash, victim, 2800, kColumn, 0.0f);
  Particles(flash, victim, kColumn, count);
  Sparks(flash, victim, kColumn, count);
  PlaySoundEffect(23);
  BlurRequest(10, 0.75f, 1);
}

// A fan of sparks thrown backwards from the flash (not the victim).
void BackwardFan(const FlashHit& flash) {
  const int c = SideColour(flash.side, kColumn);
  CommonEffect(1351, c, flash.pos, flash.angle, flash.ownerKey, flash.side);
  for (int i = -2; i <= 2; ++i) {
    const float jitter = kiva::RandFloat(-0.3f, 0.3f);
    CommonEffect(1110, c, flash.pos, flash.angle + kPi + static_cast<float>(i) * 0.375f + jitter, flash.ownerKey,
                 flash.side);
  }
}

}  // namespace

int LumenFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_LUMEN, kLumenFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void LumenFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
      FlashVictimEffect(flash, victim, 2500, kColumn, FlashRandomAngle());
      FlashVictimEffect(flash, victim, 2800, kColumn, 0.0f);
      FlashSetChainFlag(flash);
      PlaySoundEffectTimed(22, 3);
      break;
    case 110:
      FlashVictimEffect(flash, victim, 2500, kColumn, FlashRandomAngle());
      FlashSetChainFlag(flash);
      PlaySoundEffectTimed(22, 3);
      break;
    case 120:
      HeavyCut(flash, victim, 2500, 4);
      break;
    case 130:
      FlashVictimEffect(flash, victim, 2500, kColumn, FlashRandomAngle());
      BackwardFan(flash);
      PlaySoundEffectTimed(22, 3);
      break;
    case 150:
      HeavyCut(flash, victim, 2501, 10);
      break;
    case 200:
      FlashSparkRing(flash, victim, 6, 0);
      FlashVictimEffect(flash, victim, 1302, 0, 0.0f);
      PlaySoundEffect(19);
      FlashSetChainFlag(flash);
      break;
    case 300:
    case 310:
      FlashVictimEffect(flash, victim, flash.code == 300 ? 2500 : 2501, kColumn, FlashRandomAngle());
      FlashSparkRing(flash, victim, 4, kColumn, 0.25f, true);
      PlaySoundEffectTimed(19, 5);
      break;
    case 400:
      PlaySoundEffectTimed(19, 5);
      break;
    case 450:
      FlashSparkRing(flash, victim, 6, kColumn);
      FlashVictimEffect(flash, victim, 1302, kColumn, 0.0f);
      PlaySoundEffectTimed(19, 4);
      break;
    default:
      break;
  }
}
