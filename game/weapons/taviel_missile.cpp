/*
 * Runs TAVIEL's ice missiles. Create applies the table row plus a per-code setup, update
 * dispatches by code to a stage routine, draw picks sprite sets, and the hit and destroy calls
 * decide whether a missile ends (false) or carries on in a new stage (true). Kinds that fade in
 * through AppearStep become active, and so able to hit, only once appear passes 1; fading out
 * clears active. The counter field holds the stage for the blocks and the ring, while speed
 * doubles as the orbit or ring radius for the ring mirror and the ring. A shard that hits
 * something or leaves the arena is rewritten in place into a ring.
 */
#include "game/weapons/taviel_missile.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/effects/particle.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/beam.h"
#include "game/weapons/taviel_beam.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kBlock = 100, kHyperFirst = 150, kHyperLast = 152, kCrystal = 200, kMirror = 300, kRingMirror = 310,
              kShard = 400, kRing = 450, kIcicle = 500, kIcicleSpecial = 550;

const MissileKindRow kTavielMissiles[] = {
    {kBlock, 0.0f, 300, 200, ShapeCircle(20.0f), ShapeCircle(20.0f), 5.0f},
    {150, 0.0f, 360, 180, ShapeCircle(60.0f), ShapeCircle(60.0f), 5.0f},
    {151, 0.0f, 360, 180, ShapeCircle(60.0f), ShapeCircle(60.0f), 5.0f},
    {152, 0.0f, 360, 180, ShapeCircle(60.0f), ShapeCircle(60.0f), 5.0f},
    {kCrystal, 0.0f, 300, 0, ShapeNone(), ShapeCircle(30.0f), 0.0f},
    {kMirror, 0.0f, 300, 0, ShapeBox(20.0f, 40.0f), ShapeBox(20.0f, 40.0f), 0.0f},
    {kRingMirror, 0.0f, 300, 0, ShapeBox(20.0f, 40.0f), ShapeBox(20.0f, 40.0f), 0.0f},
    {kShard, 14.0f, 10, 100, ShapeCircle(30.0f), ShapeCircle(30.0f), 10.0f},
    {kRing, 0.0f, 300, 0, ShapeCircle(40.0f), ShapeCircle(40.0f), 0.0f},
    {kIcicle, 10.0f, 999, 0, ShapeNone(), ShapeNone(), 0.0f},
    {kIcicleSpecial, 16.0f, 999, 0, ShapeNone(), ShapeNone(), 0.0f},
};

// Stages (counter).
constexpr int kWaiting = 100, kFlying = 200, kFading = 900, kGrowing = 0, kStanding = 100;

// Her sprite sets and effects.
constexpr int kIceSet = 487, kCrystalSet = 488, kMirrorSet = 489, kIcicleSet = 490;
constexpr int kEffectSmoke = 200, kEffectFaintSmoke = 201;

bool IsHyper(int code) { return code >= kHyperFirst && code <= kHyperLast; }

int Colour(const MissileShot& m) { return SideColour(m.side, 0); }

// Fade-in by d: once above 1 it is 1 and the missile is active.
void AppearStep(MissileShot& m, float d) {
  m.appear += d;
  if (m.appear > 1.0f) {
    m.appear = 1.0f;
    m.active = 1;
  }
}
// Fade-out by d: false once nothing is left.
bool FadeStep(MissileShot& m, float d) {
  m.appear -= d;
  return m.appear > 0.0f;
}

float AngleToOpponent(const MissileShot& m) {
  const PlayerData* o = PlayerGetOpponent(m.side);
  if (o == nullptr) return m.moveAngle;
  return GameAtan2(o->pos[1] - m.pos[1], o->pos[0] - m.pos[0]);
}

// A smoke cloud of her set at the missile, at a random angle.
void Smoke(const MissileShot& m, int code) {
  (void)MissileEffect(CHARA_TAVIEL, m, code, 0, kiva::RandFloat(-kPi, kPi));
}

// Six ice splinters round the missile.
void Splinters(const MissileShot& m) {
  for (int i = -3; i <= 2; ++i) {
    const float a = static_cast<float>(i) * (kPi / 3.0f) + kiva::RandFloat(-0.25f, 0.25f);
    (void)MissileEffect(CHARA_NONE, m, 1110, Colour(m), a);
  }
}

bool UpdateBlock(MissileShot& m) {
  if (m.counter == kWaiting) {
    AppearStep(m, 0.1f);
    // The block hangs until age 150, then aims once at the opponent and starts from a standstill.
    // The heading is never updated after that.
    if (m.age >= 150) {
      m.counter = kFlying;
      m.speed = 0.0f;
      m.moveAngle = AngleToOpponent(m);
    }
    return true;
  }
  // At 0.5 per frame the block needs 24 frames to reach 12. The arena exit is checked only at full
  // speed, so a block is never ended while it is still starting up.
  if (m.speed < 12.0f) m.speed += 0.5f;
  MissileMove(m);
  if (m.speed >= 12.0f && !MissileInsideArena(m, 20.0f)) {
    (void)TavielMissileOnHit(m);
    return false;
  }
  return true;
}

// The hyper blocks move through three stages: waiting (fading in, still), flying (speeding up),
// and fading. In the fading stage, param drains by 0.05 a frame and also serves as the draw fade,
// and the missile ends once param reaches 0.
bool UpdateHyper(MissileShot& m) {
  switch (m.counter) {
    case kWaiting:
      AppearStep(m, 0.1f);
      if (m.appear >= 1.0f) m.counter = kFlying;
      break;
    case kFlying:
      if (m.speed < 15.0f) m.speed += 0.5f;
      // Leaving the arena sends the block into the fading stage instead of ending it, so it drifts
      // out while dimming. This happens only after age 120 and at full speed.
      if (m.age > 120 && m.speed >= 15.0f && !MissileInsideArena(m, 50.0f)) {
        m.speed = 0.0f;
        m.active = 0;
        m.counter = kFading;
      }
      if (m.age % 5 == 0) Smoke(m, kEffectFaintSmoke);
      break;
    default:
      // The speed reset in the flying stage or in OnHit is picked up again here, so a fading block
      // still drifts.
      if (m.speed < 15.0f) m.speed += 0.5f;
      m.param -= 0.05f;
      if (m.param <= 0.0f) return false;
      break;
  }
  MissileMove(m);
  return true;
}

bool UpdateCrystal(MissileShot& m) {
  AppearStep(m, 0.1f);
  // The sparkle appears only after the crystal has turned at least one dash shot, which sets
  // param2. The crystal itself never ends through update.
  if (m.param2 > 0.0f && m.age % 10 == 0) (void)MissileEffect(CHARA_NONE, m, 1301, Colour(m), 0.0f);
  if (m.active == 1) {
    for (BeamShot& b : BeamList) {
      if (TavielTurnDashShot(b, m.pos, 20.0f, 20.0f, m.ownerKey, m.side)) m.param2 = 1.0f;
    }
  }
  return true;
}

// Here speed is the orbit radius around the owner. It grows by 5 a frame up to 100, reached in 20
// frames, while the angle advances 0.075 a frame and is wrapped back into range.
bool UpdateRingMirror(MissileShot& m) {
  if (m.age < 100) AppearStep(m, 0.05f);
  if (m.speed < 100.0f) m.speed += 5.0f;
  m.moveAngle += 0.075f;
  if (m.moveAngle > kPi) m.moveAngle -= kTwoPi;
  m.angle = m.moveAngle;
  // If no owner is found, the mirror keeps its last position.
  if (const PlayerData* owner = PlayerFindBySerial(m.ownerKey)) {
    m.pos[0] = owner->pos[0] + m.speed * GameCos(m.moveAngle);
    m.pos[1] = owner->pos[1] + m.speed * GameSin(m.moveAngle);
  }
  // After age 520 the mirror is made harmless and fades at 0.05 a frame, so it ends about 20
  // frames later.
  if (m.age < 520) return true;
  m.active = 0;
  return FadeStep(m, 0.05f);
}

bool UpdateShard(MissileShot& m) {
  if (m.age % 2 == 0) Smoke(m, kEffectSmoke);
  // The shard slows by 0.25 a frame until it reaches 6.
  if (m.speed > 6.0f) m.speed -= 0.25f;
  MissileMove(m);
  // Leaving the arena turns the shard into a ring through OnHit. Returning true keeps the same
  // slot alive, now as the ring.
  if (!MissileInsideArena(m, 0.0f)) (void)TavielMissileOnHit(m);
  return true;
}

// Speed is the radius at which the six crystals sit. While growing, the radius rises by 2.5 a
// frame until appear reaches 1, about 25. The ring stands until age 800, then spreads and sheds
// particles while appear and param drop by 0.1.
bool UpdateRing(MissileShot& m) {
  switch (m.counter) {
    case kGrowing:
      m.appear += 0.1f;
      m.speed += 2.5f;
      if (m.appear >= 1.0f) {
        m.appear = 1.0f;
        m.active = 1;
        m.counter = kStanding;
      }
      break;
    case kStanding:
      if (m.age % 10 == 0) Smoke(m, kEffectSmoke);
      if (m.age > 800) {
        m.active = 0;
        m.counter = kFading;
      }
      break;
    default:
      m.appear -= 0.1f;
      m.param -= 0.1f;
      m.speed += 2.5f;
      for (int j = 0; j < 6; ++j) {
        const float a = kTwoPi * static_cast<float>(j) / 6.0f - m.angle;
        const float at[3] = {m.pos[0] + m.speed * GameCos(a), m.pos[1] + m.speed * GameSin(a), 0.0f};
        ParticleCreate(1110, Colour(m), at, a, m.ownerKey, 0, 1);
      }
      if (m.appear <= 0.0f) return false;
      break;
  }
  // param2 is the flicker value used as DrawRing's colour mix. It is redrawn every 4 frames within
  // 0.5 to 0.75.
  if (m.age % 4 == 0) m.param2 = kiva::RandFloat(0.5f, 0.75f);
  // A fighter touched by the ring is pushed away from it.
  m.moveAngle = AngleToOpponent(m);
  return true;
}

// The icicle images: grow for ten frames, then shed particles and fade.
bool UpdateIcicle(MissileShot& m, float fade, int effect, int effectAge) {
  // For the first ten frames appear grows by 0.2 and is capped at 1. After that it drops by `fade`
  // each frame: 5 frames for 500, with fade 0.2, and 10 for 550, with fade 0.1.
  if (m.age < 10) {
    m.appear += 0.2f;
    if (m.appear > 1.0f) m.appear = 1.0f;
  } else {
    ParticleCreate(1110, Colour(m), m.pos, m.angle, m.ownerKey, 0, 1);
    m.appear -= fade;
    // The special icicle is driven at a fixed speed of 20 while it fades.
    if (m.code == kIcicleSpecial) m.speed = 20.0f;
  }
  if (m.age == effectAge) (void)MissileEffect(CHARA_NONE, m, effect, Colour(m), m.angle);
  MissileMove(m);
  // The age test keeps a missile that starts at appear 0 from ending on its first frames.
  return !(m.age > 10 && m.appear <= 0.0f);
}

// ---------------------------------------------------------------- drawing

// The pulses: C over 20 frames, B over 50.
float PulseC(int age) { return 0.85f + 0.15f * GameSin(kTwoPi * static_cast<float>(age % 20) / 20.0f); }
float PulseB(int age) { return MissilePulseB(age); }

ModelLayer Layer(const MissileShot& m, int set, int frame, float sx, float sy, float sz, float angle) {
  return ScaledModelLayer(set, frame, m.pos, angle, sx, sy, sz);
}

// The ice pair: the glow frame added, then a body frame whose red (slot 0)
// or green (slot 1) channel pulses. `fade` dims both pulses and is the
// body's alpha (the hyper blocks fading out).
void DrawIcePair(const MissileShot& m, int set, float k, float angle, float fade) {
  const float s = m.appear;
  // The width follows appear while the height starts at 4k and shrinks to k. For example, k = 2 at
  // appear 0.5 gives sx 1 and sy 5.
  const float sx = k * s, sy = k * (4.0f - 3.0f * s);
  kiva::SetBlendMode(kiva::BlendAdd);
  ModelLayer glow = Layer(m, set, 3, sx, sy, sx, angle);
  glow.alpha = PulseB(m.age) * fade;
  glow.red = glow.green = glow.blue = s;
  DrawModelLayer(m.colourSlot, glow);
  kiva::SetBlendMode(kiva::BlendNormal);
  ModelLayer body = Layer(m, set, (m.age / 2) % 3, sx, sy, sx, angle);
  const float c = PulseC(m.age) * fade;
  body.alpha = fade;
  // Colour slot 0 pulses the red channel and any other slot pulses green.
  body.red = m.colourSlot != 0 ? s : s * c;
  body.green = m.colourSlot != 0 ? s * c : s;
  body.blue = s;
  DrawModelLayer(m.colourSlot, body);
}

void DrawRing(const MissileShot& m) {
  const float s = m.appear;
  const float f = m.param2;
  // The six pieces sit 60 degrees apart, rotated by -angle at radius speed, matching the particle
  // positions in UpdateRing. Each piece is drawn normally, then again additively at half alpha.
  for (int j = 0; j < 6; ++j) {
    const float a = kTwoPi * static_cast<float>(j) / 6.0f - m.angle;
    ModelLayer l = Layer(m, kIcicleSet, 8, 0.25f * s, 0.35f * s, s, a);
    l.x = m.pos[0] + m.speed * GameCos(a);
    l.y = m.pos[1] + m.speed * GameSin(a);
    l.alpha = 1.0f;
    if (m.colourSlot != 0) {
      l.red = 1.0f, l.green = f, l.blue = 0.5f * f + 0.5f;
    } else {
      l.red = f, l.green = 0.5f * f + 0.5f, l.blue = 1.0f;
    }
    kiva::SetBlendMode(kiva::BlendNormal);
    DrawModelLayer(m.colourSlot, l);
    kiva::SetBlendMode(kiva::BlendAdd);
    l.alpha = 0.5f;
    DrawModelLayer(m.colourSlot, l);
  }
  kiva::SetBlendMode(kiva::BlendNormal);
}

void DrawIcicle(const MissileShot& m) {
  // Before age 10 only the width follows appear. From age 10 the body stretches out to 4 (3 for
  // 550) as appear falls, while its height and depth shrink with appear.
  const bool late = m.age >= 10;
  const float s = m.appear;
  const float u = late ? s : 1.0f;
  const int f = m.age % 3;
  if (m.code == kIcicle) {
    const float sx = late ? 4.0f - 3.0f * s : s;
    const float sy = late ? s : 1.0f;
    const float sz = late ? s : 1.0f;
    kiva::SetBlendMode(kiva::BlendAdd);
    ModelLayer glow = Layer(m, kIcicleSet, f + 3, sx, sy, sz, m.angle);
    glow.alpha = PulseB(m.age);
    glow.red = glow.green = glow.blue = u;
    DrawModelLayer(m.colourSlot, glow);
    kiva::SetBlendMode(kiva::BlendNormal);
    ModelLayer body = Layer(m, kIcicleSet, f, sx, sy, sz, m.angle);
    body.alpha = 1.0f;
    body.red = body.green = body.blue = u;
    DrawModelLayer(m.colourSlot, body);
    return;
  }
  // The special icicle draws only its glow frame, with the colour mixed by side slot as in
  // DrawRing.
  const float sx = late ? 3.0f - 2.0f * s : s;
  const float sy = late ? s : 1.0f;
  const float sz = late ? s : 1.0f;
  kiva::SetBlendMode(kiva::BlendAdd);
  ModelLayer glow = Layer(m, kIcicleSet, f + 6, sx, sy, sz, m.angle);
  glow.alpha = 1.0f;
  if (m.colourSlot != 0) {
    glow.red = 1.0f, glow.green = u, glow.blue = 0.5f * u + 0.5f;
  } else {
    glow.red = u, glow.green = 0.5f * u + 0.5f, glow.blue = 1.0f;
  }
  DrawModelLayer(m.colourSlot, glow);
  kiva::SetBlendMode(kiva::BlendNormal);
}

}  // namespace

int TavielMissileCreate(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                        int colourSlot) {
  return MissileCreateFromRows(CHARA_TAVIEL, kTavielMissiles, code, pos, angle, ownerKey, initialAge, side,
                               colourSlot, [](MissileShot& m) {
                                 // The shard skips this setup, so its fields are left as the row
                                 // set them.
                                 if (m.code == kShard) return;
                                 m.appear = 0.0f;
                                 m.active = 0;
                                 if (m.code == kBlock || IsHyper(m.code)) m.counter = kWaiting;
                                 // The hyper blocks are drawn turned a quarter turn from their
                                 // heading.
                                 if (IsHyper(m.code)) m.angle = m.moveAngle + kHalfPi;
                                 // A reflectMode of 1 makes the mirrors the only kinds that answer
                                 // through TavielMissileOnReflect.
                                 if (m.code == kMirror || m.code == kRingMirror) m.reflectMode = 1;
                               });
}

bool TavielMissileUpdate(MissileShot& m) {
  switch (m.code) {
    case kBlock: return UpdateBlock(m);
    case 150:
    case 151:
    case 152: return UpdateHyper(m);
    case kCrystal: return UpdateCrystal(m);
    case kMirror:
      // The plain mirror fades in until age 100, then is made harmless and fades out at 0.05 a
      // frame.
      if (m.age < 100) {
        AppearStep(m, 0.1f);
        return true;
      }
      m.active = 0;
      return FadeStep(m, 0.05f);
    case kRingMirror: return UpdateRingMirror(m);
    case kShard: return UpdateShard(m);
    case kRing: return UpdateRing(m);
    case kIcicle: return UpdateIcicle(m, 0.2f, 1351, 3);
    case kIcicleSpecial: return UpdateIcicle(m, 0.1f, 1350, 1);
    default: return true;
  }
}

void TavielMissileDraw(MissileShot& m) {
  switch (m.code) {
    case kBlock: DrawIcePair(m, kIceSet, 1.0f, 0.0f, 1.0f); break;
    case 150: DrawIcePair(m, kIceSet, 2.0f, m.angle, m.param); break;
    case 151: DrawIcePair(m, kIceSet, 3.0f, m.angle, m.param); break;
    case 152: DrawIcePair(m, kIceSet, 2.5f, m.angle, m.param); break;
    case kCrystal: DrawIcePair(m, kCrystalSet, 1.0f, 0.0f, 1.0f); break;
    case kMirror:
    case kRingMirror: DrawIcePair(m, kMirrorSet, 1.0f, m.angle, 1.0f); break;
    case kRing: DrawRing(m); break;
    case kIcicle:
    case kIcicleSpecial: DrawIcicle(m); break;
    default: break;  // the shard is seen through its smoke
  }
}

bool TavielMissileOnHit(MissileShot& m) {
  const int c = Colour(m);
  switch (m.code) {
    case kBlock:
      Splinters(m);
      (void)MissileEffect(CHARA_NONE, m, 1302, c, 0.0f);
      PlaySoundEffect(19);
      return false;
    case 150:
    case 151:
    case 152:
      m.counter = kFading;
      m.speed = 0.0f;
      m.active = 0;
      Splinters(m);
      PlaySoundEffect(19);
      // True keeps the hyper block alive in its fading stage so it can dim out.
      return true;
    case kMirror:
    case kRingMirror:
      Splinters(m);
      (void)MissileEffect(CHARA_NONE, m, 1301, c, 0.0f);
      PlaySoundEffect(19);
      return false;
    case kShard:
      (void)MissileEffect(CHARA_NONE, m, 1300, c, 0.0f);
      PlaySoundEffect(21);
      // The shard becomes a ring of crystals where it is.
      m.code = kRing;
      m.counter = kGrowing;
      m.speed = 0.0f;
      m.param = 1.0f;
      m.appear = 0.0f;
      m.hp = 200;
      m.damage = 150;
      m.active = 0;
      m.bodyShape = ShapeCircle(40.0f);
      m.hurtShape = ShapeCircle(40.0f);
      m.knockback = 10.0f;
      return true;
    case kRing:
      (void)MissileEffect(CHARA_NONE, m, 1300, c, 0.0f);
      PlaySoundEffect(21);
      // Setting hp to 999 keeps the fading ring from being destroyed again while it fades.
      m.hp = 999;
      m.counter = kFading;
      m.active = 0;
      return true;
    default: return false;
  }
}

bool TavielMissileOnDestroy(MissileShot& m) {
  switch (m.code) {
    case kBlock:
    case kCrystal: (void)MissileEffect(CHARA_NONE, m, 1300, Colour(m), 0.0f); return false;
    case kShard:
    // A destroyed shard also becomes a ring, and a destroyed ring fades. Both keep the missile
    // alive through OnHit's true.
    case kRing: return TavielMissileOnHit(m);
    default: return false;
  }
}

void TavielMissileOnReflect(MissileShot& m, BeamShot& beam) {
  if (m.code != kMirror && m.code != kRingMirror) return;
  // Copies: the create may move the beam list's storage.
  const float at[3] = {beam.pos[0], beam.pos[1], beam.pos[2]};
  (void)WeaponBeam(CHARA_TAVIEL, 300, at, m.angle, m.ownerKey, m.side);
  PlaySoundEffectTimed(37, 3);
}
