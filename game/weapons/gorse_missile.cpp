/*
 * Runs GORSE's missile kinds from creation to explosion. Creation builds each missile from the row
 * table through MissileCreateFromRows, with a lambda that gives the reflectors and the fuse their
 * starting state. Each frame GorseMissileUpdate picks a stepper by code, and GorseMissileDraw
 * picks a sprite set and frames by code. The swarm and thrust steppers each serve a normal and a
 * big variant, tuned by a small constant struct, and they call GorseMissileOnHit themselves before
 * they return false. The reflectors step through a counter stage machine that keeps m.active set
 * only during the working stage.
 */
#include "game/weapons/gorse_missile.h"

#include "engine/gfx/renderstate.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/effects/particle.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Missile codes. The create lambda and the update, draw, hit, destroy and reflect functions all
// branch on these, so a new kind needs a row below and matching cases there.
constexpr int kSwarm = 100, kSwarmBig = 110, kThrust = 150, kThrustBig = 160;
constexpr int kReflector = 200, kReflectorB = 201, kFuse = 300;

// One row per code that the switches handle. The reflectors get box shapes and the fuse gets
// ShapeNone for both shapes.
const MissileKindRow kGorseMissiles[] = {
    {kSwarm, 0.0f, 60, 150, ShapeCircle(10.0f), ShapeCircle(10.0f), 10.0f},
    {kThrust, 0.0f, 60, 150, ShapeCircle(10.0f), ShapeCircle(10.0f), 10.0f},
    {kSwarmBig, 0.0f, 120, 200, ShapeCircle(16.0f), ShapeCircle(16.0f), 10.0f},
    {kThrustBig, 0.0f, 120, 200, ShapeCircle(16.0f), ShapeCircle(16.0f), 10.0f},
    {kReflector, 0.0f, 120, 100, ShapeBox(10.0f, 40.0f), ShapeBox(10.0f, 40.0f), 10.0f},
    {kReflectorB, 0.0f, 120, 100, ShapeBox(10.0f, 40.0f), ShapeBox(10.0f, 40.0f), 10.0f},
    {kFuse, 16.0f, 120, 0, ShapeNone(), ShapeNone(), 10.0f},
};

// Sprite sets.
constexpr int kShotSet = 244, kReflectorSet = 247, kFuseSet = 238;
// The dart of a swarm shot is marked by this age.
constexpr int kDarting = 1000;
// Reflector stages (counter).
constexpr int kAppearing = 0, kWorking = 100, kVanishing = 900;
// Actor variants the fuse lays.
constexpr int kFuseLink = 5201, kFuseEnd = 5202;

// Colour column 0 of the shot's side, used by the jet puffs and the glints.
int C0(const MissileShot& m) { return SideColour(m.side, 0); }

void JetPuff(const MissileShot& m) { ParticleCreate(1110, C0(m), m.pos, Backwards(m.angle), m.ownerKey, 0, 1); }
void Glint(const MissileShot& m) { CommonEffect(1351, C0(m), m.pos, m.angle, m.ownerKey, m.side); }

// Tuning for UpdateSwarm. period and dartAge shape the hover; the remaining fields shape the dart.
struct SwarmKind {
  float period;   // of the sway
  int dartAge;
  float dartSpeed;
  // m.param2 starts at countdown minus a random amount from 0 to countdownJitter and falls by one
  // each frame. The shot pushes while it is positive and coasts once it reaches zero.
  float countdown, countdownJitter;
  float turn;     // of the move angle at the dart
  float accel, top;
  bool glint;
  // Margin passed to MissileInsideArena for the exit test of a darting shot.
  float margin;
};
// Normal swarm: the hover lasts 50 ages, then the dart starts at speed 0 and gains 0.1 per frame
// up to 10, pushing for 70 to 120 frames.
constexpr SwarmKind kSwarmKind{50.0f, 50, 0.0f, 120.0f, 50.0f, 0.0f, 0.1f, 10.0f, false, 10.0f};
// Big swarm: the dart comes at age 30, starts at speed 5, gains 0.2 up to 15, turns its path by up
// to ±0.25 and adds glints.
constexpr SwarmKind kSwarmBigKind{30.0f, 30, 5.0f, 50.0f, 30.0f, 0.25f, 0.2f, 15.0f, true, 20.0f};

// Two phases keyed on age. In the hover, the shot moves speed units at right angles to its angle
// and also steps 8*cos(pi*age/period) along its angle. That step changes sign, so the shot sways
// back and forth: with period 50 it is +8 at age 0 and -8 at age 50.
bool UpdateSwarm(MissileShot& m, const SwarmKind& k) {
  if (m.age < kDarting) {
    m.pos[0] += GameCos(m.angle + kHalfPi) * m.speed;
    m.pos[1] += GameSin(m.angle + kHalfPi) * m.speed;
    const float sway = 8.0f * GameCos(kPi * static_cast<float>(m.age) / k.period);
    m.pos[0] -= GameCos(m.angle) * sway;
    m.pos[1] -= GameSin(m.angle) * sway;
    if (m.age >= k.dartAge) {
      m.speed = k.dartSpeed;
      m.param2 = k.countdown - kiva::RandFloat(0.0f, k.countdownJitter);
      if (k.turn > 0.0f) m.moveAngle += kiva::RandFloat(-k.turn, k.turn);
      // Setting age to kDarting marks the dart phase. From here on age is never below kDarting, so
      // the hover branch never runs again, and the block below already runs this same frame.
      m.age = kDarting;
    }
  }
  if (m.age >= kDarting) {
    m.param2 -= 1.0f;
    if (m.param2 > 0.0f) {
      if (m.speed < k.top) m.speed += k.accel;
    } else {
      // Once the countdown is spent, the shot loses 2.5% of its speed per frame.
      m.speed *= 0.975f;
    }
    MissileMove(m);
    if (m.age % 2 == 0) {
      JetPuff(m);
      if (k.glint) Glint(m);
    }
    // The shot bursts when its age is over 1200 (200 past the kDarting mark) and it is outside the
    // arena beyond the margin, or when param2 has run 50 below zero. The explosion comes from
    // GorseMissileOnHit, and false ends the missile.
    if ((m.age > 1200 && !MissileInsideArena(m, k.margin)) || m.param2 < -50.0f) {
      (void)GorseMissileOnHit(m);
      return false;
    }
  }
  return true;
}

// Tuning for UpdateThrust. The shot steers until steerUntil, is held to cap while steering, then
// slows by brake per frame and bursts after burstAfter.
struct ThrustKind {
  int steerUntil;
  float cap;
  float brake;
  int burstAfter;
  bool glint;
};
constexpr ThrustKind kThrustKind{300, 3.0f, 0.985f, 400, false};
constexpr ThrustKind kThrustBigKind{200, 7.5f, 0.9f, 250, true};

// While steering, m.angle is first turned by MissileHomeDrawAngle at a rate of speed*0.0125. Then
// a push of m.param2 along that angle is added to the velocity, and the move angle and speed are
// taken from the sum, so the path bends after the nose. Example: speed 2 at move angle 0 with a
// push of 0.5 at angle pi/2 gives vx 2, vy 0.5, speed about 2.06 and move angle about 0.245.
bool UpdateThrust(MissileShot& m, const ThrustKind& k) {
  if (m.age < k.steerUntil) {
    MissileHomeDrawAngle(m, m.speed * 0.0125f);
    const float vx = m.speed * GameCos(m.moveAngle) + m.param2 * GameCos(m.angle);
    const float vy = m.speed * GameSin(m.moveAngle) + m.param2 * GameSin(m.angle);
    m.moveAngle = GameAtan2(vy, vx);
    m.speed = GameSqrt(vx * vx + vy * vy);
    // The cap takes effect only after age 20; before that the summed speed is kept.
    if (m.age > 20 && GameAbs(m.speed) > k.cap) m.speed = k.cap;
  } else {
    // Normal thrusters keep 98.5% of their speed per frame and burst after age 400. Big ones keep
    // 90% and burst after age 250. On the burst frame the stepper returns before MissileMove.
    m.speed *= k.brake;
    if (m.age > k.burstAfter) {
      (void)GorseMissileOnHit(m);
      return false;
    }
  }
  MissileMove(m);
  if (m.age % 2 == 0) {
    JetPuff(m);
    if (k.glint) Glint(m);
  }
  return true;
}

// appear rises 0.1 per frame, so it passes 1.0 after about ten steps. It is then clamped to
// exactly 1.0, which the draw tests with ==. Age is reset to 0 so the sway and the 150-frame
// working time count from the start of that stage.
bool UpdateReflector(MissileShot& m) {
  if (m.counter == kAppearing) {
    m.appear += 0.1f;
    if (m.appear > 1.0f) {
      m.counter = kWorking;
      m.age = 0;
      m.appear = 1.0f;
      m.active = 1;
    }
  } else if (m.counter == kWorking) {
    // Each frame the panel steps by sin(2pi*age/30) along the perpendicular: +pi/2 for 200 and
    // -pi/2 for 201. The pair drifts apart for 15 frames and back for 15, with no net drift.
    const float w = GameSin(kTwoPi * static_cast<float>(m.age) / 30.0f);
    StepAlong(m.pos, m.code == kReflector ? m.angle + kHalfPi : m.angle - kHalfPi, w);
    // After 150 working frames the panel is made inactive and fades; appear drops 0.1 per frame
    // and the missile ends once it reaches zero.
    if (m.age > 150) {
      m.counter = kVanishing;
      m.active = 0;
    }
  } else {
    m.appear -= 0.1f;
    if (m.appear <= 0.0f) return false;
  }
  return true;
}

// A fuse actor where the fuse is, along its way. The create may refuse (the
// actor list is full): then nothing is laid.
void LayFuse(const MissileShot& m, int variant) {
  // The create function is taken from EnemyCreateTable by character. The index it returns is
  // checked against EnemyList's size before it is used.
  const int i = EnemyCreateTable[CHARA_GORSE](variant, m.ownerKey, m.side, m.colourSlot);
  if (i < 0 || static_cast<size_t>(i) >= EnemyList.size()) return;
  EnemyData& e = EnemyList[static_cast<size_t>(i)];
  e.pos[0] = m.pos[0];
  e.pos[1] = m.pos[1];
  e.pos[2] = m.pos[2];
  // Angle and heading both take the fuse's move angle, so each laid piece lines up with the path.
  e.angle = m.moveAngle;
  e.heading = m.moveAngle;
}

// The exit test waits until age 10, so a fuse launched near the edge is not ended at once. On exit
// it lays one end piece and ends; otherwise it lays a link at every age divisible by 3.
bool UpdateFuse(MissileShot& m) {
  MissileMove(m);
  if (m.age >= 10 && !MissileInsideArena(m, 20.0f)) {
    LayFuse(m, kFuseEnd);
    return false;
  }
  if (m.age % 3 == 0) LayFuse(m, kFuseLink);
  return true;
}

// Base layer for every draw. Callers then set scale, colour and alpha on this copy.
ModelLayer Layer(const MissileShot& m, int set, int frame) {
  ModelLayer l;
  l.spriteCode = set;
  l.frame = frame;
  l.x = m.pos[0];
  l.y = m.pos[1];
  l.angle = m.angle;
  return l;
}

// The two glow frames after a body, additive with pulses A and B.
void Glows(const MissileShot& m, ModelLayer l, int frame) {
  kiva::SetBlendMode(kiva::BlendAdd);
  l.diffuse = true;
  l.red = l.green = l.blue = 1.0f;
  l.frame = frame;
  l.alpha = MissilePulseA(m.age);
  DrawModelLayer(m.colourSlot, l);
  l.frame = frame + 1;
  l.alpha = MissilePulseB(m.age);
  DrawModelLayer(m.colourSlot, l);
  // Normal blending is restored so that later draws are not additive.
  kiva::SetBlendMode(kiva::BlendNormal);
}

}  // namespace

// The lambda runs on each missile built from its row. Reflectors start invisible (appear 0), in
// the appearing stage, with reflectMode 1 and inactive. The fuse is made inactive too, and the
// shots keep their row values.
int GorseMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                       int colourSlot) {
  return MissileCreateFromRows(CHARA_GORSE, kGorseMissiles, code, pos, angle, ownerKey, initialAge, side, colourSlot,
                               [](MissileShot& m) {
                                 if (m.code == kReflector || m.code == kReflectorB) {
                                   m.appear = 0.0f;
                                   m.param = 1.0f;
                                   m.counter = kAppearing;
                                   m.reflectMode = 1;
                                   m.active = 0;
                                 } else if (m.code == kFuse) {
                                   m.active = 0;
                                 }
                               });
}

// Unknown codes return true, so such a missile keeps living without moving.
bool GorseMissileUpdate(MissileShot& m) {
  switch (m.code) {
    case kSwarm: return UpdateSwarm(m, kSwarmKind);
    case kSwarmBig: return UpdateSwarm(m, kSwarmBigKind);
    case kThrust: return UpdateThrust(m, kThrustKind);
    case kThrustBig: return UpdateThrust(m, kThrustBigKind);
    case kReflector:
    case kReflectorB: return UpdateReflector(m);
    case kFuse: return UpdateFuse(m);
    default: return true;
  }
}

void GorseMissileDraw(MissileShot& m) {
  switch (m.code) {
    case kSwarm:
    case kThrust:
    case kSwarmBig:
    case kThrustBig: {
      // The frame cycles 0, 1, 2, changing every three ages; for example, age 7 gives (7/3)%3 = 2.
      ModelLayer l = Layer(m, kShotSet, (m.age / 3) % 3);
      if (m.code == kSwarmBig || m.code == kThrustBig) {
        l.scaled = true;
        l.scaleX = l.scaleY = l.scaleZ = 1.25f;
      }
      DrawModelLayer(m.colourSlot, l);
      break;
    }
    case kReflector:
    case kReflectorB: {
      // appear is the width scale, while the height scale is 3-2s. At s=0 the panel is a
      // zero-width sliver at three times its height; at s=1 it has its natural size. The colour
      // stays black except while appear is exactly 1, so it darkens again as it vanishes.
      const float s = m.appear;
      const float d = s == 1.0f ? 1.0f : 0.0f;
      ModelLayer l = Layer(m, kReflectorSet, 0);
      l.diffuse = true;
      l.alpha = 1.0f;
      l.red = l.green = l.blue = d;
      l.scaled = true;
      l.scaleX = s;
      l.scaleY = 3.0f - 2.0f * s;
      DrawModelLayer(m.colourSlot, l);
      Glows(m, l, 1);
      break;
    }
    case kFuse: {
      // The fuse's body is frame 4, with glow frames 5 and 6.
      const ModelLayer l = Layer(m, kFuseSet, 4);
      DrawModelLayer(m.colourSlot, l);
      Glows(m, l, 5);
      break;
    }
    default: break;
  }
}

// Reflector 201 and the fuse return with no effects. The burst uses colour column 2 of the side.
// The swarm and thrust steppers also call this when they end on their own, so a timeout looks the
// same as a hit.
bool GorseMissileOnHit(MissileShot& m) {
  if (m.code == kReflectorB || m.code == kFuse) return false;
  const int c2 = SideColour(m.side, 2);
  (void)MissileEffect(CHARA_GORSE, m, 200, c2, Backwards(m.angle));
  CommonEffect(1300, c2, m.pos, 0.0f, m.ownerKey, m.side);
  PlaySoundEffect(20);
  return false;
}

bool GorseMissileOnDestroy(MissileShot& m) {
  if (m.code == kFuse) return false;
  // Reflectors use small explosion 26 and the shots use 29; the fuse ends with no explosion.
  MissileSmallExplosion(m, (m.code == kReflector || m.code == kReflectorB) ? 26 : 29);
  return false;
}

// The new beam starts at the hostile beam's position but takes the panel's angle, owner and side.
// The hostile beam itself is not changed here.
void GorseMissileOnReflect(MissileShot& m, BeamShot& beam) {
  if (m.code != kReflector && m.code != kReflectorB) return;
  CommonEffect(1302, SideColour(beam.side, 0), beam.pos, 0.0f, beam.ownerKey, beam.side);
  const float at[3] = {beam.pos[0], beam.pos[1], beam.pos[2]};
  (void)BeamCreateTable[CHARA_GORSE](300, at, m.angle, m.ownerKey, 0, m.side);
  PlaySoundEffectTimed(37, 3);
}
