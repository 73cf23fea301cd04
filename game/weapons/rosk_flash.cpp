#include "game/weapons/rosk_flash.h"

#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/effects/spark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Box sizes are half width x half height. The chain flashes (100, 110) get
// their box from the chain that lays them.
const FlashKindRow kRoskFlashes[] = {
    {100, 3, ShapeNone(), 25, 10.0f},              // along the first chain
    {110, 3, ShapeNone(), 20, 10.0f},              // along the second chain
    {150, 3, ShapeNone(), 40, 0.0f},               // kept in the table; nothing lays it
    {200, 3, ShapeBox(150.0f, 36.0f), 80, 5.0f},   // strike, first and third blow
    {250, 3, ShapeBox(150.0f, 36.0f), 80, 5.0f},   // strike, second and last blow
    {300, 3, ShapeBox(140.0f, 36.0f), 20, 2.5f},   // red wing's cut
    {310, 3, ShapeCircle(200.0f), 170, 0.0f},      // hyper blast, every tenth frame
    {311, 3, ShapeCircle(200.0f), 0, 0.0f},        // hyper blast, frames between
    {350, 3, ShapeBox(140.0f, 36.0f), 20, 2.5f},   // blue wing's cut
    {360, 3, ShapeCircle(200.0f), 170, 0.0f},      // hyper blast, every fifth frame
    {400, 3, ShapeBox(580.0f, 40.0f), 50, 10.0f},  // laser, one frame pair
    {401, 3, ShapeBox(580.0f, 40.0f), 50, 10.0f},  // laser, the other pair
    {450, 3, ShapeBox(580.0f, 75.0f), 40, 10.0f},  // special laser, one frame pair
    {451, 3, ShapeBox(580.0f, 75.0f), 40, 10.0f},  // special laser, the other pair
};

// The action of the chain stage whose flashes may set the chain flag.
constexpr ActionCode kFirstChainStage = 510;
constexpr ActionCode kSecondChainStage = 511;

// Chain hits: slash and impact in the side's third colour; the chain flag
// only while the attacker is still in the stage that threw the chain.
void ChainHit(const FlashHit& flash, const PlayerData& victim, ActionCode stage) {
  FlashVictimEffect(flash, victim, 2500, 2, FlashRandomAngle());
  FlashVictimEffect(flash, victim, 1301, 2, 0.0f);
  const PlayerData* attacker = PlayerGetBySide(flash.side);
  if (attacker != nullptr && attacker->action == stage) FlashSetChainFlag(flash);
  PlaySoundEffectTimed(21, 3);
}

void StrikeHit(const FlashHit& flash, const PlayerData& victim, int column) {
  FlashVictimEffect(flash, victim, 2500, column, FlashRandomAngle());
  FlashVictimEffect(flash, victim, 1300, column, 0.0f);
  PlaySoundEffectTimed(22, 3);
}

// A rotated ring of three sparks and `sparks` spark lines in one colour.
void CutHit(const FlashHit& flash, const PlayerData& victim, int column, int sparks, int sound) {
  FlashSparkRing(flash, victim, 3, column, 0.25f, true);
  SparkCreate(1000, SideColour(flash.side, column), 10, sparks, flash.angle, victim.pos, flash.ownerKey);
  PlaySoundEffectTimed(sound, 3);
}

// One random angle, one offset point within 50 of the victim (its height):
// a slash there at that angle and an impact there.
void OffsetPair(const FlashHit& flash, const PlayerData& victim, int column) {
  const float angle = FlashRandomAngle();
  float at[3] = {victim.pos[0], victim.pos[1], victim.pos[2]};
  at[0] += kiva::RandFloat(-50.0f, 50.0f);
  at[1] += kiva::RandFloat(-50.0f, 50.0f);
  const int c = SideColour(flash.side, column);
  CommonEffect(2500, c, at, angle, flash.ownerKey, flash.side);
  CommonEffect(1300, c, at, 0.0f, flash.ownerKey, flash.side);
  PlaySoundEffectTimed(22, 3);
}

}  // namespace

int RoskFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_ROSK, kRoskFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void RoskFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
      if (FlashDamageGated(flash) || FlashKnockbackGuardFrames(flash, victim, 2)) return;
      ChainHit(flash, victim, kFirstChainStage);
      break;
    case 110:
      if (FlashDamageGated(flash)) return;
      ChainHit(flash, victim, kSecondChainStage);
      break;
    case 200:
      StrikeHit(flash, victim, 1);
      break;
    case 250:
      StrikeHit(flash, victim, 0);
      break;
    case 300:
    case 350:
      if (FlashDamageGated(flash)) return;
      CutHit(flash, victim, flash.code == 300 ? 1 : 0, 2, 22);
      break;
    case 310:
      OffsetPair(flash, victim, 1);
      OffsetPair(flash, victim, 0);
      break;
    case 360:
      OffsetPair(flash, victim, 0);
      break;
    case 400:
    case 401:
    case 450:
    case 451:
      if (FlashDamageGated(flash)) return;
      CutHit(flash, victim, flash.code % 50 == 0 ? 1 : 0, 3, 19);
      break;
    default:  // 150, 311
      break;
  }
}
