/*
 * Creates, steps, draws and explodes X-ROTOR's missile kinds through four entry points, each of
 * which switches on the stored code and hands the work to one function per kind. Create builds the
 * shot from the matching row of kRotorMissiles, then sets each kind's starting appear, param and
 * active values, folding 301 into 300 with the opposite turn in param2. An update that ends a shot
 * calls RotorMissileOnHit first, so each kind that times out or leaves the arena goes out with its
 * own explosion. The bomb reads its anchor from the scratch words every frame, so
 * RotorMissileSetAnchor has to run before its first update.
 */
#include "game/weapons/xrotor_missile.h"

#include <cstring>

#include "engine/gfx/renderstate.h"
#include "game/battle/battle.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// 301 lives only until the create hook runs; update, draw and hit only ever see 300.
constexpr int kBomb = 100, kBurst = 150, kHoming = 200, kDashShot = 300, kDashShotCcw = 301;

const MissileKindRow kRotorMissiles[] = {
    {kBomb, 0.0f, 180, 0, ShapeCircle(40.0f), ShapeCircle(40.0f), 10.0f},
    {kBurst, 0.0f, 180, 0, ShapeCircle(40.0f), ShapeCircle(40.0f), 10.0f},
    {kHoming, 16.0f, 60, 0, ShapeCircle(16.0f), ShapeCircle(16.0f), 10.0f},
    {kDashShot, 10.0f, 60, 200, ShapeCircle(16.0f), ShapeNone(), 10.0f},
    {kDashShotCcw, 10.0f, 60, 200, ShapeCircle(16.0f), ShapeNone(), 10.0f},
};

// Sprite sets: the bomb (six body frames, six glow A, six glow B) and the
// homing missile's body.
constexpr int kBombSet = 287;
constexpr int kMissileSet = 288;
// X-ROTOR's effects (its own set) and BEXIL's explosion.
constexpr int kEffectBomb = 100, kEffectBurst = 150, kEffectFlameLow = 500, kEffectFlameHigh = 501;
constexpr int kEffectBlueLow = 510, kEffectBlueHigh = 511, kEffectField = 700;
constexpr int kBexilExplosion = 100;

// The side's colour value 2, passed to every explosion effect in RotorMissileOnHit.
int C2(const MissileShot& m) { return SideColour(m.side, 2); }

void Spin(MissileShot& m) {
  m.angle += 0.1f;
  if (m.angle > kPi) m.angle -= kTwoPi;
}

bool UpdateBomb(MissileShot& m) {
  // appear rises along a quarter sine over 300 frames: 0 at age 0, about 0.71 at 150 and about
  // 0.97 at 250, where the bomb blows, so it never reaches 1.
  m.appear = GameSin(static_cast<float>(m.age) / 300.0f * kHalfPi);
  MissileMove(m);
  Spin(m);
  if (m.age == 100) m.active = 1;
  float anchor[3];
  RotorMissileAnchor(m, anchor);
  // After the free move, the position is pulled toward the anchor so that only 1 - appear squared
  // of the offset stays: at age 150 half of it stays, and at 250 only about 7 percent, which is
  // how the whip tightens.
  const float keep = 1.0f - m.appear * m.appear;
  m.pos[0] = anchor[0] + (m.pos[0] - anchor[0]) * keep;
  m.pos[1] = anchor[1] + (m.pos[1] - anchor[1]) * keep;
  // OnHit's explosion comes before returning false, so the timed end looks the same as a hit.
  if (m.age >= 250) {
    (void)RotorMissileOnHit(m);
    return false;
  }
  return true;
}

bool UpdateBurst(MissileShot& m) {
  Spin(m);
  // param is the body's alpha in DrawBurst: it fades in over about ten frames and is held at 1.
  m.param += 0.1f;
  if (m.param >= 1.0f) m.param = 1.0f;
  if (m.age >= 50) {
    (void)RotorMissileOnHit(m);
    return false;
  }
  return true;
}

bool UpdateHoming(MissileShot& m) {
  // Starts at 0 from create, so the missile is armed after about ten frames, once appear passes 1
  // and is clamped.
  m.appear += 0.1f;
  if (m.appear > 1.0f) {
    m.appear = 1.0f;
    m.active = 1;
  }
  // For twenty frames the turn rate is a hundredth of the speed while the speed drops a tenth a
  // frame, so a start speed s falls to about 0.12 s. From age 20 to 149 it turns at a fixed 0.025
  // and speeds up by 0.35 a frame until it reaches 16. From 150 on it flies straight.
  if (m.age < 20) {
    MissileHomeMoveAngle(m, m.speed * 0.01f);
    m.speed *= 0.9f;
  } else if (m.age < 150) {
    MissileHomeMoveAngle(m, 0.025f);
    if (m.speed < 16.0f) m.speed += 0.35f;
    // Exhaust bursts come only on ages 20 to 24, the first five frames of the speed-up.
    if (m.age <= 24) MissileExhaustBurst(m, RunOrder::CodeFirst, 12);
  }
  m.angle = m.moveAngle;
  // The trail effect comes on every second frame, or on every frame once the missile is faster
  // than 12.
  if (m.age % 2 == 0 || m.speed > 12.0f) CommonEffect(2050, 0, m.pos, m.moveAngle, m.ownerKey, m.side);
  MissileMove(m);
  // The arena test is skipped for the first 20 frames, so a missile created outside the margin is
  // not ended at once.
  if (m.age > 20 && !MissileInsideArena(m, 20.0f)) {
    (void)RotorMissileOnHit(m);
    return false;
  }
  return true;
}

bool UpdateDashShot(MissileShot& m) {
  MissileMove(m);
  // param2 bends the heading a hundredth of a radian a frame, -0.01 for code 300 and +0.01 for
  // 301, so the pair fan apart.
  m.moveAngle += m.param2;
  if (m.age > 20 && !MissileInsideArena(m, 0.0f)) {
    (void)RotorMissileOnHit(m);
    return false;
  }
  // A side colour value 3 of 0 picks the flame pair, and anything else picks the blue pair; both
  // effects are emitted every frame.
  const bool red = SideColour(m.side, 3) == 0;
  MissileEffect(CHARA_ROTOR, m, red ? kEffectFlameLow : kEffectBlueLow, 0, m.moveAngle);
  MissileEffect(CHARA_ROTOR, m, red ? kEffectFlameHigh : kEffectBlueHigh, 0, m.moveAngle);
  return true;
}

// One model layer of the bomb's sheet at the missile, turned by its angle.
ModelLayer BombLayer(const MissileShot& m, int frame, float size) {
  ModelLayer l{};
  l.spriteCode = kBombSet;
  l.frame = frame;
  l.x = m.pos[0];
  l.y = m.pos[1];
  l.angle = m.angle;
  l.scaled = true;
  l.scaleX = size;
  l.scaleY = size;
  return l;
}

// The two glow frames over a bomb body, additive, with the pulses A and B.
void BombGlow(const MissileShot& m, int frame, float size, float depth) {
  // The additive blend covers the two glow layers only; it is set back to normal so later draws
  // are not added.
  kiva::SetBlendMode(kiva::BlendAdd);
  // The glow frames sit 6 and 12 past the body frame on the same sheet, so body frame f lines up
  // with f+6 and f+12.
  ModelLayer a = BombLayer(m, frame + 6, size);
  a.scaleZ = depth;
  a.diffuse = true;
  a.alpha = MissilePulseA(m.age);
  DrawModelLayer(m.colourSlot, a);
  ModelLayer b = BombLayer(m, frame + 12, size);
  b.scaleZ = depth;
  b.diffuse = true;
  b.alpha = MissilePulseB(m.age);
  DrawModelLayer(m.colourSlot, b);
  kiva::SetBlendMode(kiva::BlendNormal);
}

void DrawBomb(const MissileShot& m) {
  // Size is 4 x appear clamped to [0.5, 2]: 0.5 at birth and full size 2 once appear reaches 0.5,
  // which the sine gives at age 100, the age at which the bomb is armed.
  float k = 4.0f * m.appear;
  if (k > 2.0f) k = 2.0f;
  if (k < 0.5f) k = 0.5f;
  // Past age 150 the size swings by up to 0.2 on a ten-frame cycle.
  if (m.age > 150) k += 0.2f * GameSin(kTwoPi * static_cast<float>(m.age % 10) / 10.0f);
  // Each of the six frames is held for three ticks, so the loop repeats every 18 frames.
  const int f = (m.age / 3) % 6;
  DrawModelLayer(m.colourSlot, BombLayer(m, f, k));
  BombGlow(m, f, k, k);
}

void DrawBurst(const MissileShot& m) {
  const int f = (m.age / 3) % 6;
  // The burst's size is appear, left at 1.5 by create, and its body fades in by param; the glow
  // gets depth 1 rather than the size.
  ModelLayer body = BombLayer(m, f, m.appear);
  body.diffuse = true;
  body.alpha = m.param;
  DrawModelLayer(m.colourSlot, body);
  BombGlow(m, f, m.appear, 1.0f);
}

void DrawHoming(const MissileShot& m) {
  const float s = m.appear;
  ModelLayer l{};
  l.spriteCode = kMissileSet;
  l.frame = 0;
  l.x = m.pos[0];
  l.y = m.pos[1];
  l.angle = m.angle;
  l.diffuse = true;
  // The body stays black until appear is exactly 1, which the clamp in UpdateHoming makes happen.
  const float c = s == 1.0f ? 1.0f : 0.0f;
  l.red = l.green = l.blue = c;
  l.scaled = true;
  // It unfolds from a flat, triple-wide sliver at appear 0 to scale 1 by 1 at appear 1; at 0.5 it
  // is 2 wide and 0.5 tall.
  l.scaleX = 3.0f - 2.0f * s;
  l.scaleY = s;
  DrawModelLayer(m.colourSlot, l);
}

}  // namespace

void RotorMissileSetAnchor(MissileShot& missile, const float anchor[3]) {
  // Words 6 to 8 must fit: 6 + 3 cannot exceed the scratch size.
  static_assert(kRotorAnchorWord + 3 <= kMissileScratchWords, "the anchor fits the scratch words");
  // The floats' bits are copied in as they are, and RotorMissileAnchor copies them back the same
  // way.
  std::memcpy(&missile.scratch[kRotorAnchorWord], anchor, 3 * sizeof(float));
}

void RotorMissileAnchor(const MissileShot& missile, float anchor[3]) {
  std::memcpy(anchor, &missile.scratch[kRotorAnchorWord], 3 * sizeof(float));
}

int RotorMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot) {
  return MissileCreateFromRows(CHARA_ROTOR, kRotorMissiles, code, pos, angle, ownerKey, initialAge, side, colourSlot,
                               [](MissileShot& m) {
                                 // Sets each kind's start values on the new shot. The bomb, burst
                                 // and homing missile start unarmed; the bomb and homing missile
                                 // arm in their updates, while the burst never arms.
                                 switch (m.code) {
                                   case kBomb:
                                     m.appear = 0.0f;
                                     m.param = 1.0f;
                                     m.active = 0;
                                     break;
                                   case kBurst:
                                     // The burst starts at size 1.5 and alpha 0.
                                     m.appear = 1.5f;
                                     m.param = 0.0f;
                                     m.active = 0;
                                     break;
                                   case kHoming:
                                     m.appear = 0.0f;
                                     m.param = 1.0f;
                                     m.active = 0;
                                     break;
                                   default:  // the dash shots bend apart, stored as one code
                                     m.appear = 0.0f;
                                     m.param = 1.0f;
                                     m.param2 = m.code == kDashShot ? -0.01f : 0.01f;
                                     m.code = kDashShot;
                                     break;
                                 }
                               });
}

bool RotorMissileUpdate(MissileShot& missile) {
  switch (missile.code) {
    case kBomb: return UpdateBomb(missile);
    case kBurst: return UpdateBurst(missile);
    case kHoming: return UpdateHoming(missile);
    case kDashShot: return UpdateDashShot(missile);
    // Any other code is kept alive unchanged.
    default: return true;
  }
}

void RotorMissileDraw(MissileShot& missile) {
  switch (missile.code) {
    case kBomb: DrawBomb(missile); break;
    case kBurst: DrawBurst(missile); break;
    case kHoming: DrawHoming(missile); break;
    default: break;  // the dash shots are seen through their flames
  }
}

// Always returns false. The bomb and burst also darken the screen, and the burst requests a blur.
// The homing missile borrows BEXIL's explosion, turned half a circle from its heading.
bool RotorMissileOnHit(MissileShot& missile) {
  const int c = C2(missile);
  switch (missile.code) {
    case kBomb:
      MissileEffect(CHARA_ROTOR, missile, kEffectBomb, c, 0.0f);
      PlaySoundEffectTimed(27, 6);
      DarkAdd(40, 0.75f);
      break;
    case kBurst:
      MissileEffect(CHARA_ROTOR, missile, kEffectBurst, c, 0.0f);
      PlaySoundEffectTimed(27, 6);
      BlurRequest(10, 0.75f, 1);
      DarkAdd(40, 0.75f);
      break;
    case kHoming:
      MissileEffect(CHARA_BEXIL, missile, kBexilExplosion, c, missile.angle + kPi);
      MissileEffect(CHARA_NONE, missile, 1300, c, 0.0f);
      PlaySoundEffect(20);
      break;
    case kDashShot:
      MissileEffect(CHARA_NONE, missile, 1301, c, missile.angle);
      PlaySoundEffectTimed(29, 3);
      MissileEffect(CHARA_ROTOR, missile, kEffectField, c, missile.angle);
      break;
    default:
      break;
  }
  return false;
}

bool RotorMissileOnDestroy(MissileShot& missile) {
  if (missile.code == kBomb || missile.code == kHoming) (void)RotorMissileOnHit(missile);
  return false;
}
