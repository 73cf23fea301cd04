/*
 * Runs WREN's two pile missiles through creation, a per-frame update, drawing and hit or destroy
 * feedback. Creation starts each pile with appear at 0. The update grows appear toward 1, changes
 * speed by age and moves the pile. On its first exit from the arena the pile is put on the rim and
 * sent off again, and age jumps to kReboundAge to record that. A rebounded pile that leaves again
 * becomes code kFading, is made inactive, and shrinks appear until the update returns false and it
 * is removed.
 */
#include "game/weapons/wren_missile.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/effects/spark.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

const MissileKindRow kWrenMissiles[] = {
    {100, 12.0f, 60, 40, ShapeCircle(10.0f), ShapeCircle(10.0f), 10.0f},  // pile
    {150, 12.0f, 60, 40, ShapeCircle(10.0f), ShapeCircle(10.0f), 10.0f},  // pile of the special
};

constexpr int kFading = 190;
// After the rebound the age counts from here.
constexpr int kReboundAge = 1000;
constexpr float kOutMargin = 30.0f;
// Sprite set "wn_pile0%d": body, glow A, glow B.
constexpr int kPileSet = 455;
// Her glow trails of the two piles.
constexpr int kEffectTrail = 100, kEffectTrailSpecial = 150;

void AppearStep(MissileShot& m) {
  m.appear += 0.1f;
  if (m.appear > 1.0f) m.appear = 1.0f;
}

// Shared by both piles. Jumping age to kReboundAge is what blocks a second rebound and lets
// StartFading act later.
void ReboundFx(MissileShot& m) {
  m.angle = m.moveAngle;
  m.age = kReboundAge;
  PlaySoundEffectTimed(37, 5);
  (void)MissileEffect(CHARA_NONE, m, 1302, SideColour(m.side, 0), 0.0f);
}

// Past the wall after its rebound: the pile fades out as 190.
bool StartFading(MissileShot& m) {
  // An age below kReboundAge means no rebound has happened yet, so only a rebounded pile beyond
  // the 30 margin fades. The code switch sends the next update into the fading branch.
  if (m.age < kReboundAge || MissileInsideArena(m, kOutMargin)) return false;
  m.code = kFading;
  m.active = 0;
  return true;
}

bool UpdatePile(MissileShot& m) {
  AppearStep(m);
  // Each of ages 0 to 9 takes 1 off the speed. Past age 20 it gains 0.5 a frame back up to 10, so
  // between the two it coasts.
  if (m.age < 10) m.speed -= 1.0f;
  if (m.age > 20) {
    if (m.speed < 10.0f) m.speed += 0.5f;
    (void)MissileEffect(CHARA_WREN, m, kEffectTrail, SideColour(m.side, 0), m.angle);
  }
  MissileMove(m);
  // The margin here is zero. PutOnArenaRim moves the pile back onto the rim, and its returned
  // angle, with the old heading, gives the bounce direction.
  if (m.age < kReboundAge && !MissileInsideArena(m, 0.0f)) {
    const float a = PutOnArenaRim(m.pos);
    m.moveAngle = ReboundAngle(a, m.moveAngle);
    ReboundFx(m);
  }
  (void)StartFading(m);
  return true;
}

bool UpdatePileSpecial(MissileShot& m) {
  AppearStep(m);
  // Brakes more gently but for twice as long as code 100, and speeds up only past age 40, reaching
  // up to 15.
  if (m.age < 20) m.speed -= 0.5f;
  if (m.age > 40 && m.speed < 15.0f) m.speed += 0.5f;
  MissileMove(m);
  if (m.age < kReboundAge && !MissileInsideArena(m, 0.0f)) {
    (void)PutOnArenaRim(m.pos);
    // Aims at where the opponent stands now; with no opponent, moveAngle keeps its old value.
    if (const PlayerData* o = PlayerGetOpponent(m.side)) {
      m.moveAngle = GameAtan2(o->pos[1] - m.pos[1], o->pos[0] - m.pos[0]);
    }
    ReboundFx(m);
  }
  // A pile that has just started fading lays no trail this frame.
  if (StartFading(m)) return true;
  if (m.age > 20) (void)MissileEffect(CHARA_WREN, m, kEffectTrailSpecial, SideColour(m.side, 0), m.angle);
  return true;
}

}  // namespace

int WrenMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                      int colourSlot) {
  return MissileCreateFromRows(CHARA_WREN, kWrenMissiles, code, pos, angle, ownerKey, initialAge, side, colourSlot,
                               [](MissileShot& m) { m.appear = 0.0f; });
}

bool WrenMissileUpdate(MissileShot& missile) {
  switch (missile.code) {
    case 100:
      return UpdatePile(missile);
    case 150:
      return UpdatePileSpecial(missile);
    case kFading:
      missile.appear -= 0.1f;
      // From 1, appear falls 0.1 a frame, so the pile is removed after about ten frames of fading.
      return missile.appear > 0.0f;
    default:
      return true;
  }
}

void WrenMissileDraw(MissileShot& missile) {
  if (missile.code != 100 && missile.code != 150 && missile.code != kFading) return;
  const float s = missile.appear;
  // Exact equality: only a pile whose appear has been clamped to 1 counts as whole. Growing and
  // fading piles get body colour 0 and no glow.
  const bool whole = s == 1.0f;
  ModelLayer body{};
  body.spriteCode = kPileSet;
  body.frame = 0;
  body.x = missile.pos[0];
  body.y = missile.pos[1];
  body.angle = missile.angle;
  body.diffuse = true;
  body.alpha = 1.0f;
  body.red = whole ? 1.0f : 0.0f;
  body.green = body.red;
  body.blue = body.red;
  body.scaled = true;
  // As appear goes from 0 to 1, the body narrows from 3 to 1 wide and grows from 0 to 1 tall;
  // appear 0.5 gives 2 by 0.5.
  body.scaleX = 3.0f - 2.0f * s;
  body.scaleY = s;
  DrawModelLayer(missile.colourSlot, body);
  kiva::SetBlendMode(kiva::BlendAdd);
  if (whole) {
    ModelLayer glow = body;
    glow.scaleX = 1.0f;
    glow.scaleY = 1.0f;
    glow.red = glow.green = glow.blue = 1.0f;
    glow.frame = 1;
    glow.alpha = MissilePulseA(missile.age);
    DrawModelLayer(missile.colourSlot, glow);
    glow.frame = 2;
    glow.alpha = MissilePulseB(missile.age);
    DrawModelLayer(missile.colourSlot, glow);
  }
  // Normal blending is restored whether or not the glows were drawn.
  kiva::SetBlendMode(kiva::BlendNormal);
}

bool WrenMissileOnHit(MissileShot& missile) {
  if (missile.code != 100 && missile.code != 150) return false;
  const int c = SideColour(missile.side, 0);
  (void)MissileEffect(CHARA_NONE, missile, 2500, c, missile.angle);
  SparkCreate(1000, c, 6, 6, missile.angle, missile.pos, missile.ownerKey);
  PlaySoundEffect(21);
  return false;
}

bool WrenMissileOnDestroy(MissileShot& missile) {
  if (missile.code != 100 && missile.code != 150) return false;
  (void)MissileEffect(CHARA_NONE, missile, 610, 0, 0.0f);
  (void)MissileEffect(CHARA_NONE, missile, 1300, 1, 0.0f);
  PlaySoundEffectTimed(29, 4);
  return false;
}
