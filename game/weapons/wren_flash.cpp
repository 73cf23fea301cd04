#include "game/weapons/wren_flash.h"

#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Box sizes are half width x half height.
const FlashKindRow kWrenFlashes[] = {
    {100, 3, ShapeBox(100.0f, 80.0f), 120, 2.5f},  // infight A (and the stance special's strikes)
    {101, 3, ShapeBox(100.0f, 80.0f), 140, 2.5f},
    {110, 3, ShapeBox(100.0f, 80.0f), 80, 2.5f},   // infight B
    {111, 3, ShapeBox(100.0f, 80.0f), 90, 2.5f},
    {120, 3, ShapeBox(80.0f, 80.0f), 60, 2.5f},    // infight C
    {121, 3, ShapeBox(80.0f, 80.0f), 80, 2.5f},
    {130, 3, ShapeBox(80.0f, 80.0f), 160, 15.0f},  // infight D
    {131, 3, ShapeBox(80.0f, 80.0f), 210, 15.0f},
    {190, 3, ShapeBox(80.0f, 80.0f), 150, 30.0f},  // stance special, closing blow
    {200, 3, ShapeCircle(60.0f), 180, 10.0f},      // clone
    {250, 3, ShapeCircle(60.0f), 110, 0.0f},       // clone of the clone special
    {260, 3, ShapeCircle(100.0f), 160, 30.0f},     // clone special, closing blow
    {300, 3, ShapeCircle(80.0f), 80, 5.0f},        // rush
    {301, 3, ShapeCircle(80.0f), 110, 5.0f},
    {310, 3, ShapeCircle(80.0f), 120, 15.0f},      // rush, closing blow
    {311, 3, ShapeCircle(80.0f), 160, 15.0f},
    {400, 3, ShapeCircle(40.0f), 60, 5.0f},        // moon
    {500, 3, ShapeBox(80.0f, 80.0f), 1000, 30.0f}, // hyper, closing blow
    {510, 3, ShapeBox(80.0f, 80.0f), 1600, 30.0f},
};

void Particles(const FlashHit& flash, const PlayerData& victim, int n) {
  ParticleCreate(1000, SideColour(flash.side, 0), victim.pos, flash.angle, flash.ownerKey, 0, n);
}
void Sparks(const FlashHit& flash, const PlayerData& victim, int n) {
  SparkCreate(1000, SideColour(flash.side, 0), 10, n, flash.angle, victim.pos, flash.ownerKey);
}

// The slash and impact of most of her hits; the impact at `impactAt`.
void SlashAndImpact(const FlashHit& flash, const PlayerData& victim, int slash, const float impactAt[3]) {
  FlashVictimEffect(flash, victim, slash, 0, FlashRandomAngle());
  FlashEffectAt(flash, impactAt, 2800, 0, 0.0f);
}

// The infight strikes: slash (and impact for the A stage), particles and
// sparks, the chain flag.
void StrikeHit(const FlashHit& flash, const PlayerData& victim, bool impact) {
  FlashVictimEffect(flash, victim, 2500, 0, FlashRandomAngle());
  if (impact) FlashVictimEffect(flash, victim, 2800, 0, 0.0f);
  Particles(flash, victim, 4);
  Sparks(flash, victim, 4);
  FlashSetChainFlag(flash);
  PlaySoundEffectTimed(24, 3);
}

// The heavy blows: slash, impact, particles and sparks, a heavy sound and a blur.
void HeavyHit(const FlashHit& flash, const PlayerData& victim) {
  SlashAndImpact(flash, victim, 2500, victim.pos);
  Particles(flash, victim, 4);
  Sparks(flash, victim, 4);
  PlaySoundEffect(25);
  BlurRequest(10, 0.75f, 1);
}

// The stance sparkle: five glints, each at its own point within 30 of the
// victim (x drawn before y), with a white spark.
void StanceSparkle(const FlashHit& flash, const PlayerData& victim) {
  for (int i = 0; i < 5; ++i) {
    float at[3] = {victim.pos[0], victim.pos[1], victim.pos[2]};
    at[0] += kiva::RandFloat(-30.0f, 30.0f);
    at[1] += kiva::RandFloat(-30.0f, 30.0f);
    CommonEffect(3000, 0, at, kHalfPi, flash.ownerKey, flash.side);
    SparkCreate(1200, 1, 3, 1, kHalfPi, at, flash.ownerKey);
  }
}

// The heating blows: a ring of four sparks, the victim's heat up by 0.1
// before this touch's damage is worked out.
void HeatHit(const FlashHit& flash, PlayerData& victim) {
  FlashSparkRing(flash, victim, 4, 0, 0.25f, true);
  victim.heat += 0.1f;
  PlaySoundEffectTimed(19, 4);
}

}  // namespace

int WrenFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_WREN, kWrenFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void WrenFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
    case 101:
      StrikeHit(flash, victim, true);
      if (flash.code == 101) StanceSparkle(flash, victim);
      break;
    case 110:
    case 111:
    case 120:
    case 121:
      StrikeHit(flash, victim, false);
      if (flash.code % 10 == 1) StanceSparkle(flash, victim);
      break;
    case 130:
    case 131:
    case 190:
      HeavyHit(flash, victim);
      if (flash.code == 131) StanceSparkle(flash, victim);
      break;
    case 200:
    case 250:
      SlashAndImpact(flash, victim, 2500, flash.code == 250 ? flash.pos : victim.pos);
      Particles(flash, victim, 4);
      Sparks(flash, victim, 4);
      PlaySoundEffectTimed(24, 3);
      break;
    case 260:
      SlashAndImpact(flash, victim, 2700, victim.pos);
      PlaySoundEffect(25);
      BlurRequest(10, 0.75f, 1);
      break;
    case 300:
    case 301:
      if (FlashDamageGated(flash)) return;
      SlashAndImpact(flash, victim, 2500, victim.pos);
      PlaySoundEffectTimed(24, 3);
      break;
    case 310:
    case 311:
      SlashAndImpact(flash, victim, 2700, victim.pos);
      PlaySoundEffect(25);
      HeatHit(flash, victim);
      break;
    case 400:
      HeatHit(flash, victim);
      break;
    case 500:
    case 510:
      FlashVictimEffect(flash, victim, 2501, 0, kHalfPi);
      break;
    default:
      break;
  }
}
