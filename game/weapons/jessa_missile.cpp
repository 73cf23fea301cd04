/*
 * Runs JESSA's missile kinds: a grenade thrown in an arc, a boomerang tambourine and four circling
 * tambourines. Creation builds each from the row table, with a lambda that splits the grenade's
 * launch into a vertical part (speed) and a horizontal part (param2) and marks the tambourines
 * inactive. The tambourines hit only through JESSA's flashes, which they lay every frame on a
 * fixed beat. Steppers return false to end the missile; the grenade and the boomerang call
 * JessaMissileOnHit first when they leave the arena. Only the grenade has hit and destroy effects.
 */
#include "game/weapons/jessa_missile.h"

#include "engine/gfx/renderstate.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// The grenade's speeds are set from its launch angle at creation.
const MissileKindRow kJessaMissiles[] = {
    {100, 0.0f, 60, 50, ShapeCircle(20.0f), ShapeCircle(10.0f), 10.0f},  // grenade
    {200, 12.0f, 180, 0, ShapeNone(), ShapeNone(), 10.0f},             // boomerang tambourine
    {300, 32.0f, 180, 0, ShapeNone(), ShapeNone(), 10.0f},             // circling tambourines
    {310, 32.0f, 180, 0, ShapeNone(), ShapeNone(), 10.0f},
    {320, 32.0f, 180, 0, ShapeNone(), ShapeNone(), 10.0f},
    {330, 32.0f, 180, 0, ShapeNone(), ShapeNone(), 10.0f},
};

// Sprite sets: "js_grnd" (six body frames, six glow A, six glow B) and
// "js_tmbrn" (body, glow A, glow B).
constexpr int kGrenadeSet = 362;
// The grenade frames are 0-5 for the body, 6-11 for glow A and 12-17 for glow B; the tambourine
// uses 0, 1 and 2.
constexpr int kTambourineSet = 363;
// The grenade's launch speed and fall per frame; its damage grows to the cap.
constexpr float kGrenadeLaunch = 10.0f;
constexpr float kGrenadeFall = 0.25f;
constexpr int kGrenadeDamageCap = 200;

// One correction is enough because the draw angles start in [-pi, pi] from the create lambda and
// each caller changes an angle by at most 0.5 per frame.
float WrapUp(float a) { return a > kPi ? a - kTwoPi : a; }
float WrapDown(float a) { return a < -kPi ? a + kTwoPi : a; }

// Lays a JESSA flash at the missile's position for the missile's owner and side; the tambourines
// hit only through these.
void Flash(const MissileShot& m, int code, float angle) {
  WeaponFlash(CHARA_JESSA, code, m.pos, angle, m.ownerKey, m.side);
}

// The grenade moves by hand instead of through MissileMove. speed is the vertical velocity, losing
// 0.25 per frame, and param2 is a fixed horizontal velocity. A launch at angle pi/2 starts with
// speed 10, which falls to 0 after 40 frames.
bool UpdateGrenade(MissileShot& m) {
  // Smoke comes every other frame, or every frame while the vertical speed is beyond 11.
  if (m.age % 2 == 0 || GameAbs(m.speed) > 11.0f) {
    const float a = kiva::RandFloat(-kPi, kPi);
    CommonEffect(2000, 0, m.pos, a, m.ownerKey, m.side);
  }
  m.speed -= kGrenadeFall;
  m.pos[0] += m.param2;
  m.pos[1] += m.speed;
  m.angle = WrapUp(m.angle + 0.1f);
  // Damage grows by 5 per frame and stops once it reaches 200.
  if (m.damage < kGrenadeDamageCap) m.damage += 5;
  if (!MissileInsideArena(m, 30.0f)) {
    JessaMissileOnHit(m);
    return false;
  }
  return true;
}

// Speed drops 0.2 per frame down to -12, so the tambourine slows, stops and flies back along its
// path. From a speed of 12 it stops after 60 frames. It ends only once it is moving back (speed
// below 0) and outside the arena.
bool UpdateBoomerang(MissileShot& m) {
  if (m.speed > -12.0f) m.speed -= 0.2f;
  m.angle = WrapDown(m.angle - 0.5f);
  MissileMove(m);
  // The effect is timed by GameFrame rather than age.
  if (GameFrame % 2 == 0) MissileEffect(CHARA_JESSA, m, 100, 0, m.angle);
  if (m.speed < 0.0f && !MissileInsideArena(m, 10.0f)) {
    JessaMissileOnHit(m);
    return false;
  }
  // Flashes beat on a 16-frame cycle: 100 at beat 0, 110 at beat 8, and 120 otherwise.
  const int beat = m.age % 16;
  Flash(m, beat == 0 ? 100 : beat == 8 ? 110 : 120, m.moveAngle);
  return true;
}

// One circling pair's values: 300/310 and 320/330.
struct Circling {
  float growth, radiusCap;  // the circle's radius grows by `growth` while below the cap
  float spin, sweep;        // turns of the draw angle and the bearing per frame
  int endAge;               // removed at this age
  int beatAges, beatPeriod; // the colour beats while age <= beatAges
};
// Small pair: the radius grows by 4 up to 80, the pair ends at age 30, and colour beats fall every
// 4 frames up to age 20.
constexpr Circling kSmallCircle{4.0f, 80.0f, 0.5f, 0.12f, 30, 20, 4};
// Wide pair: the radius grows by 6 up to 120, the pair ends at age 70, and colour beats fall every
// 8 frames up to age 50.
constexpr Circling kWideCircle{6.0f, 120.0f, 0.3f, 0.08f, 70, 50, 8};

// speed is the circle's radius and moveAngle is the bearing from the owner. The position is set
// directly, so the tambourine follows its fighter; with no fighter on that side, the position
// keeps its last value.
bool UpdateCircling(MissileShot& m, const Circling& c, bool clockwise) {
  if (m.speed < c.radiusCap) m.speed += c.growth;
  if (clockwise) {
    m.angle = WrapDown(m.angle - c.spin);
    m.moveAngle = WrapDown(m.moveAngle - c.sweep);
  } else {
    m.angle = WrapUp(m.angle + c.spin);
    m.moveAngle = WrapUp(m.moveAngle + c.sweep);
  }
  if (const PlayerData* owner = PlayerGetBySide(m.side)) {
    m.pos[0] = owner->pos[0] + m.speed * GameCos(m.moveAngle);
    m.pos[1] = owner->pos[1] + m.speed * GameSin(m.moveAngle);
  }
  MissileEffect(CHARA_JESSA, m, 110, 0, m.angle);
  // On the end frame the missile returns before laying a flash.
  if (m.age == c.endAge) return false;
  const int beat = m.age % c.beatPeriod;
  // Small pair example: age 8 has beat 0 and lays flash 100, and age 10 has beat 2 and lays 110.
  // Age 9, or any age past 20, lays 130 along the bearing instead.
  if (m.age <= c.beatAges && beat == 0) {
    Flash(m, 100, m.angle);
  } else if (m.age <= c.beatAges && beat == c.beatPeriod / 2) {
    Flash(m, 110, m.angle);
  } else {
    Flash(m, 130, m.moveAngle);
  }
  return true;
}

// The body frame, then two glow frames with the pulses (additive).
void DrawPulsed(const MissileShot& m, int set, int body, int glowA, int glowB) {
  // Value-initialised, so the body layer starts with the ModelLayer defaults and only the glow
  // draws set diffuse and alpha.
  ModelLayer layer{};
  layer.spriteCode = set;
  layer.frame = body;
  layer.x = m.pos[0];
  layer.y = m.pos[1];
  layer.angle = m.angle;
  DrawModelLayer(m.colourSlot, layer);
  // The glows are additive, and normal blending is restored afterwards.
  kiva::SetBlendMode(kiva::BlendAdd);
  layer.diffuse = true;
  layer.frame = glowA;
  layer.alpha = MissilePulseA(m.age);
  DrawModelLayer(m.colourSlot, layer);
  layer.frame = glowB;
  layer.alpha = MissilePulseB(m.age);
  DrawModelLayer(m.colourSlot, layer);
  kiva::SetBlendMode(kiva::BlendNormal);
}

}  // namespace

int JessaMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot) {
  // The lambda captures the launch angle. The grenade gets speed 10*sin(angle) and param2
  // 10*cos(angle), so angle pi/4 gives about 7.07 for each. All kinds get a random starting draw
  // angle.
  return MissileCreateFromRows(CHARA_JESSA, kJessaMissiles, code, pos, angle, ownerKey, initialAge, side,
                               colourSlot, [angle](MissileShot& m) {
                                 if (m.code == 100) {
                                   m.speed = kGrenadeLaunch * GameSin(angle);
                                   m.param2 = kGrenadeLaunch * GameCos(angle);
                                 } else {
                                   m.active = 0;
                                 }
                                 m.angle = kiva::RandFloat(-kPi, kPi);
                               });
}

bool JessaMissileUpdate(MissileShot& missile) {
  switch (missile.code) {
    case 100:
      return UpdateGrenade(missile);
    case 200:
      return UpdateBoomerang(missile);
    case 300:
      return UpdateCircling(missile, kSmallCircle, true);
    case 310:
      return UpdateCircling(missile, kSmallCircle, false);
    case 320:
      return UpdateCircling(missile, kWideCircle, true);
    case 330:
      return UpdateCircling(missile, kWideCircle, false);
    default:
      return true;
  }
}

void JessaMissileDraw(MissileShot& missile) {
  switch (missile.code) {
    case 100: {
      // The body frame steps every 5 ages through 0-5; the glows use the matching frames 6 higher
      // and 12 higher.
      const int f = (missile.age / 5) % 6;
      DrawPulsed(missile, kGrenadeSet, f, f + 6, f + 12);
      break;
    }
    case 200:
    case 300:
    case 310:
    case 320:
    case 330:
      DrawPulsed(missile, kTambourineSet, 0, 1, 2);
      break;
    default:
      break;
  }
}

bool JessaMissileOnHit(MissileShot& missile) {
  // Only the grenade explodes; every code returns false.
  if (missile.code != 100) return false;
  const MissileShot& m = missile;
  for (int j = 0; j < 3; ++j) WeaponScatterEffect(CHARA_NONE, 2100, 0, m.pos, 30.0f, 0.0f, m.ownerKey, 0, m.side);
  for (int j = 0; j < 4; ++j) {
    WeaponScatterEffect(CHARA_NONE, 500, 0, m.pos, 20.0f, 0.0f, m.ownerKey, -3 * j, m.side);
  }
  CommonEffect(1301, SideColour(m.side, 0), m.pos, 0.0f, m.ownerKey, m.side);
  PlaySoundEffect(20);
  return false;
}

// The destroy burst differs from the hit burst: it adds common effect 600, its 500 scatters start
// at -5 instead of 0, and it plays sound 26 instead of 20.
bool JessaMissileOnDestroy(MissileShot& missile) {
  if (missile.code != 100) return false;
  const MissileShot& m = missile;
  CommonEffect(600, 0, m.pos, 0.0f, m.ownerKey, m.side);
  for (int j = 0; j < 3; ++j) WeaponScatterEffect(CHARA_NONE, 2100, 0, m.pos, 30.0f, 0.0f, m.ownerKey, 0, m.side);
  for (int j = 0; j < 3; ++j) {
    WeaponScatterEffect(CHARA_NONE, 500, 0, m.pos, 20.0f, 0.0f, m.ownerKey, -5 - 3 * j, m.side);
  }
  PlaySoundEffect(26);
  return false;
}
