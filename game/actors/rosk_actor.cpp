/*
 * Drives ROSK's wing actors. Each update runs a grow, circle and fade machine and places the wing
 * on a circle around its owner whose radius is 160 times scale[0]. It emits the wing's flash
 * effect every frame, and while circling it fires a cut whose damage and knockback it edits in
 * FlashList. Returning false on the last fade frame erases the wing.
 */
#include "game/actors/rosk_actor.h"

#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/weapons/flash.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kRedWing = 100, kBlueWing = 150;
// States: growing in, circling, fading out.
constexpr int kGrowing = 0, kCircling = 100, kFading = 900;
constexpr int kCircleFrames = 70;
constexpr float kRadius = 160.0f;
// Sprite sets "rk_wingR" and "rk_wingB".
constexpr int kRedSet = 523, kBlueSet = 524;
// From this state frame the cuts throw harder; fighters this close are thrown less.
constexpr int kLateCutFrame = 64;
constexpr float kNearDistance = 120.0f;

// A single correction brings the angle back into range, which is enough when the step added is
// under a full turn.
void WrapOnce(float& a) {
  if (a > kPi) {
    a -= kTwoPi;
  } else if (a < -kPi) {
    a += kTwoPi;
  }
}

}  // namespace

int RoskEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  if (variant != kRedWing && variant != kBlueWing) return -1;
  const int serial = EnemyNextSerial();
  EnemyData e;
  EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
  e.kind = CHARA_ROSK;
  e.serial = serial;
  e.type = variant;
  e.behaviour = variant;
  e.state = kGrowing;
  e.hpMax = 300;
  e.hp = e.hpMax;
  e.collidable = 0;
  e.scale[0] = 3.0f;
  e.scale[1] = 0.0f;
  e.shade = 0.0f;
  e.mirror = 0;
  e.motionCurve = 0;
  return EnemyAppend(e);
}

bool RoskEnemyUpdate(EnemyData& e) {
  if (e.behaviour != kRedWing && e.behaviour != kBlueWing) return true;
  // The state at the frame's start, so no cut fires on the frame the grow-in ends or the circling
  // ends.
  const int before = e.state;
  // About ten frames: scale[0] goes from 3 to 1 by 0.2 while scale[1] goes from 0 to 1 by 0.1.
  if (e.state == kGrowing) {
    e.scale[0] -= 0.2f;
    e.scale[1] += 0.1f;
    if (e.scale[1] >= 1.0f) {
      e.scale[0] = 1.0f;
      e.scale[1] = 1.0f;
      e.state = kCircling;
      e.stateFrame = 0;
    }
  } else if (e.state == kCircling) {
    e.heading += e.spin;
    WrapOnce(e.heading);
    if (e.stateFrame >= kCircleFrames) {
      e.state = kFading;
      e.stateFrame = 0;
    }
  } else {
    // Fading: spin loses 5% a frame and the height drops 0.05 a frame, so the wing lasts about
    // twenty frames at radius 160.
    e.spin *= 0.95f;
    e.heading += e.spin;
    WrapOnce(e.heading);
    e.scale[1] -= 0.05f;
    if (e.scale[1] <= 0.0f) return false;
  }

  e.angle = e.heading;
  e.speed = kRadius * e.scale[0];
  if (const PlayerData* owner = PlayerGetBySide(e.ownerSide)) {
    e.pos[0] = owner->pos[0] + GameCos(e.heading) * e.speed;
    e.pos[1] = owner->pos[1] + GameSin(e.heading) * e.speed;
  }

  const bool red = e.type == kRedWing;
  if (EffectData* flash = WeaponEffect(CHARA_ROSK, red ? 202 : 252, 0, e.pos, e.angle, e.ownerSerial, e.ownerSide)) {
    flash->scale = e.scale[0];
    flash->param = e.scale[1];
  }

  // The cut: only in a frame that began and stays in the circling state.
  if (before == kCircling && e.state == kCircling) {
    const int i = WeaponFlash(CHARA_ROSK, red ? 300 : 350, e.pos, e.angle, e.ownerSerial, e.ownerSide);
    if (i >= 0) {
      FlashHit& cut = FlashList[static_cast<size_t>(i)];
      // Only odd state frames keep their damage. From frame 64 the knockback is 15, and fighters
      // closer than 120 get 10, which wins because it is set last.
      if (e.stateFrame % 2 == 0) cut.damage = 0;
      if (e.stateFrame >= kLateCutFrame) cut.knockback = 15.0f;
      if (GameGetPlayerDistance(false) < kNearDistance) cut.knockback = 10.0f;
    }
  }
  return true;
}

void RoskEnemyDraw(EnemyData& e) {
  if (e.type != kRedWing && e.type != kBlueWing) return;
  ModelLayer layer{};
  layer.spriteCode = e.type == kRedWing ? kRedSet : kBlueSet;
  layer.x = e.pos[0];
  layer.y = e.pos[1];
  layer.angle = e.angle;
  layer.diffuse = true;
  layer.scaled = true;
  layer.scaleX = e.scale[0];
  layer.scaleY = e.scale[1];
  DrawModelLayer(e.colourSlot, layer);
}

bool RoskEnemyOnDestroy(EnemyData&) { return false; }
