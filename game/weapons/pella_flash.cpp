/*
 * Builds PELLA's flash kinds from a row table and reacts to each touch on the opposing fighter.
 * Every case lays hit effects on the victim, mostly in colour column 1, and plays a sound. Codes
 * 200, 210, 230 and 250 also set the chain flag. Some stages act on the attacker instead: 250 adds
 * a camera focus, and 251 and 252 cut its speed. Stage 260 requests a screen blur, and 300 and 301
 * pull the victim toward the flash. Rows 301 and 351 deal 0 damage, but their touches still run
 * this feedback.
 */
#include "game/weapons/pella_flash.h"

#include "game/battle/battlecamera.h"
#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Box sizes are half width x half height.
const FlashKindRow kPellaFlashes[] = {
    {100, 1, ShapeCircle(40.0f), 80, 5.0f},      // charged ball's explosion, every fourth frame
    {200, 3, ShapeBox(100.0f, 80.0f), 180, 5.0f},  // sword chain A
    {210, 3, ShapeCircle(100.0f), 60, 5.0f},     // sword chain B
    {220, 3, ShapeBox(120.0f, 80.0f), 120, 5.0f},  // sword chain C
    {230, 3, ShapeBox(160.0f, 80.0f), 240, 5.0f},  // sword-and-rifle slash
    {250, 3, ShapeBox(160.0f, 80.0f), 100, 5.0f},  // sword special, opening slash
    {251, 3, ShapeCircle(100.0f), 50, 2.5f},     // sword special, repeated hits
    {252, 3, ShapeCircle(100.0f), 50, 2.5f},
    {260, 3, ShapeBox(160.0f, 80.0f), 200, 5.0f},  // sword special, closing slash
    {300, 3, ShapeCircle(320.0f), 110, 5.0f},    // hyper blast, damaging frames
    {301, 3, ShapeCircle(320.0f), 0, 5.0f},      // hyper blast, frames between
    {350, 3, ShapeCircle(320.0f), 160, 10.0f},   // hyper effect, damaging frames
    {351, 3, ShapeCircle(320.0f), 0, 10.0f},     // hyper effect, frames between
};

// Colour column of most of PELLA's hit effects.
constexpr int kSlashColumn = 1;

// Each touch multiplies the attacker's speed by 0.75, so three repeated hits leave 0.75³ ≈ 0.42 of
// the starting speed. If no fighter is found on that side, nothing changes.
void SlowAttacker(const FlashHit& flash) {
  PlayerData* attacker = PlayerGetBySide(flash.side);
  if (attacker != nullptr) attacker->speed *= 0.75f;
}

}  // namespace

int PellaFlashCreate(int code, const float pos[3], float angle, int ownerKey, int reserved, int side) {
  // The reserved value is passed through unused by this file.
  return FlashCreateFromRows(CHARA_PELLA, kPellaFlashes, code, pos, angle, ownerKey, reserved, side, NoExtra{});
}

void PellaFlashOnHit(FlashHit& flash, PlayerData& victim) {
  switch (flash.code) {
    case 100:
      FlashSparkRing(flash, victim, 6, 0);
      FlashVictimEffect(flash, victim, 1302, 0, 0.0f);
      PlaySoundEffect(19);
      break;
    case 200:
      // A random angle scatters the slash effects from touch to touch.
      FlashVictimEffect(flash, victim, 2500, kSlashColumn, FlashRandomAngle());
      FlashVictimEffect(flash, victim, 2800, kSlashColumn, 0.0f);
      FlashSetChainFlag(flash);
      PlaySoundEffectTimed(22, 3);
      break;
    case 210:
      FlashVictimEffect(flash, victim, 2500, kSlashColumn, FlashRandomAngle());
      FlashSetChainFlag(flash);
      PlaySoundEffectTimed(22, 3);
      break;
    case 220:  // the chain's last stage: no chain flag
      FlashVictimEffect(flash, victim, 2500, kSlashColumn, FlashRandomAngle());
      FlashVictimEffect(flash, victim, 2800, kSlashColumn, 0.0f);
      PlaySoundEffect(23);
      break;
    case 230:
      FlashVictimEffect(flash, victim, 2500, kSlashColumn, FlashRandomAngle());
      FlashVictimEffect(flash, victim, 2800, kSlashColumn, 0.0f);
      // Three PELLA effects of kind 110 are spawned at the victim, each at its own random angle.
      for (int i = 0; i < 3; ++i) {
        const float angle = FlashRandomAngle();
        WeaponEffect(CHARA_PELLA, 110, 0, victim.pos, angle, flash.ownerKey, flash.side);
      }
      FlashSetChainFlag(flash);
      PlaySoundEffectTimed(22, 3);
      break;
    case 250: {
      FlashVictimEffect(flash, victim, 2800, kSlashColumn, 0.0f);
      FlashSetChainFlag(flash);
      const PlayerData* attacker = PlayerGetBySide(flash.side);
      // The focus is added only when a fighter is found on the flash's side.
      if (attacker != nullptr) CameraAddFocus(70, attacker->serial, attacker->pos, 0.4f);
      PlaySoundEffectTimed(22, 3);
      break;
    }
    case 251:
      // Codes 251 and 252 lay their slash along the flash's own angle instead of a random one.
      FlashVictimEffect(flash, victim, 2500, kSlashColumn, flash.angle);
      PlaySoundEffectTimed(22, 3);
      SlowAttacker(flash);
      break;
    case 252:
      FlashVictimEffect(flash, victim, 2500, kSlashColumn, flash.angle);
      FlashVictimEffect(flash, victim, 2800, kSlashColumn, 0.0f);
      PlaySoundEffectTimed(22, 3);
      SlowAttacker(flash);
      break;
    case 260:
      FlashVictimEffect(flash, victim, 2500, kSlashColumn, FlashRandomAngle());
      FlashVictimEffect(flash, victim, 2800, kSlashColumn, 0.0f);
      PlaySoundEffect(23);
      BlurRequest(10, 0.75f, 1);
      break;
    case 300:
      // Both 300 and 301 pull the victim, but only the damaging frames (300) ring sparks.
      FlashPullToCentre(flash, victim);
      FlashSparkRing(flash, victim, 6, 0);
      PlaySoundEffectTimed(19, 4);
      break;
    case 301:
      FlashPullToCentre(flash, victim);
      PlaySoundEffectTimed(19, 4);
      break;
    case 350:  // thrown along the angle its effect gave the flash
      FlashSparkRing(flash, victim, 6, 0);
      PlaySoundEffectTimed(19, 4);
      break;
    case 351:
      PlaySoundEffectTimed(19, 4);
      break;
    default:
      break;
  }
}
