/*
 * Gives QUILL's flash codes their rows and, on a touch, the feedback each code plays.
 * QuillFlashCreate hands the row table to FlashCreateFromRows. QuillFlashOnHit switches on the
 * flash's code. For each listed code it first runs a knockback guard and stops if that returns
 * true, then adds sparks, effects, blur and sound in the side's third colour. The swung-rock
 * stages also turn flash.angle away from QUILL before their effects.
 */
#include "game/weapons/quill_flash.h"

#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Looked up by code; the three swung-rock stages share one circle and differ only in the last two
// columns, rising from 240/7.5 to 480/22.5.
const FlashKindRow kQuillFlashes[] = {
    {100, 3, ShapeBox(10.0f, 0.0f), 10, 0.0f},  // along a wall; the wall sets the half height
    {200, 3, ShapeCircle(50.0f), 280, 10.0f},   // launched rock
    {300, 3, ShapeCircle(50.0f), 240, 7.5f},    // swung rock, first stage
    {301, 3, ShapeCircle(50.0f), 360, 15.0f},   // second stage
    {302, 3, ShapeCircle(50.0f), 480, 22.5f},   // third stage
    {310, 3, ShapeCircle(50.0f), 320, 22.5f},   // thrown rock
    {400, 3, ShapeCircle(90.0f), 250, 5.0f},    // hyper rock
};

// Every effect of these hits takes the side's third colour.
constexpr int kColumn = 2;

// The swung rock throws the victim straight away from QUILL.
void AwayFromAttacker(FlashHit& flash, const PlayerData& victim) {
  const PlayerData* attacker = PlayerGetBySide(flash.side);
  // With no fighter on the flash's side, the flash keeps the angle it was made with.
  if (attacker == nullptr) return;
  flash.angle = GameAtan2(victim.pos[1] - attacker->pos[1], victim.pos[0] - attacker->pos[0]);
}

void PlainEffect(const FlashHit& flash, const PlayerData& victim, int code) {
  CommonEffect(code, 0, victim.pos, 0.0f, flash.ownerKey, flash.side);
}

}  // namespace

int QuillFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  return FlashCreateFromRows(CHARA_QUILL, kQuillFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void QuillFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
      if (FlashKnockbackGuardFrames(flash, victim, 11)) return;
      FlashSparkRing(flash, victim, 6, kColumn);
      FlashVictimEffect(flash, victim, 1301, kColumn, 0.0f);
      FlashComboBoost(flash);
      PlaySoundEffectTimed(21, 5);
      break;
    case 200:
      if (FlashKnockbackGuardSpeed(flash, victim, 2.0f)) return;
      FlashSparkRing(flash, victim, 8, kColumn);
      BlurRequest(10, 0.5f, 1);
      PlaySoundEffectTimed(45, 4);
      break;
    case 300:
    case 301:
    case 302: {
      if (FlashKnockbackGuardSpeed(flash, victim, 2.0f)) return;
      // Set before the ring and the effects, so anything that reads flash.angle afterwards sees
      // the away direction.
      AwayFromAttacker(flash, victim);
      FlashSparkRing(flash, victim, 8, kColumn);
      // Only the third stage adds effect 2701, the stronger 0.75 blur and sound 25.
      const bool last = flash.code == 302;
      if (last) PlainEffect(flash, victim, 2701);
      BlurRequest(10, last ? 0.75f : 0.5f, 1);
      PlaySoundEffect(last ? 25 : 24);
      break;
    }
    case 310:
      if (FlashKnockbackGuardSpeed(flash, victim, 2.0f)) return;
      FlashPushFromCentre(flash, victim);
      PlainEffect(flash, victim, 2701);
      BlurRequest(10, 0.75f, 1);
      PlaySoundEffect(25);
      break;
    case 400:
      if (FlashKnockbackGuardSpeed(flash, victim, 3.6f)) return;
      FlashSparkRing(flash, victim, 8, kColumn);
      PlainEffect(flash, victim, 2800);
      PlaySoundEffectTimed(45, 4);
      break;
    default: break;
  }
}
