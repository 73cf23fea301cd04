/*
 * Runs BEXIL's bit through the four kind slots. Create appends an invisible, non-collidable bit.
 * Update picks the drifting or the spiral path by behaviour; each path steps a three-state machine
 * (growing, active, leaving) and shares Active and Shrink, so strike and leave timings match.
 * OnDestroy spawns the burst, and Draw layers field and body sprites. EnemyUpdate advances age and
 * stateFrame after each update call, so every timing here counts update calls.
 */
#include "game/actors/bexil_actor.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kBit = 100;
// Behaviour codes: 100 and 110 take the drifting path, and 150 and 151 take the spiral path.
constexpr int kStill = 100, kDashing = 110, kSpiralMinus = 150, kSpiralPlus = 151;
// States: growing in, active, leaving.
constexpr int kGrowing = 0, kActive = 100, kLeaving = 900;
// Flash codes: a power hit on every tenth state frame, a hold hit on the others.
constexpr int kHitPower = 100, kHitHold = 110;
// Both ends are inclusive: frames 20 to 350 give 331 flashes, 34 of them power hits (20, 30, ...,
// 350). The bit leaves at frame 401.
constexpr int kFirstHit = 20, kLastHit = 350, kLeaveAfter = 400;
constexpr float kRingRadius = 200.0f;
constexpr int kSpiralFrames = 100;
// Sprite sets: the body (six frames, then two glow rows of six) and the field.
constexpr int kBodySet = 392, kFieldSet = 393;

bool Drifting(int behaviour) { return behaviour == kStill || behaviour == kDashing; }
bool Spiral(int behaviour) { return behaviour == kSpiralMinus || behaviour == kSpiralPlus; }

// Active: a random turn each frame and the field's hit areas, until it leaves.
void Active(EnemyData& e) {
  // The facing is re-rolled every frame; the field sprites turn by it, while the body turns by
  // heading.
  e.angle = kiva::RandFloat(-kPi, kPi);
  if (e.stateFrame >= kFirstHit && e.stateFrame <= kLastHit) {
    (void)WeaponFlash(CHARA_BEXIL, e.stateFrame % 10 == 0 ? kHitPower : kHitHold, e.pos, 0.0f, e.ownerSerial,
                      e.ownerSide);
  }
  // Going dark and non-collidable before leaving means weapons can only reach the bit while it is
  // active.
  if (e.stateFrame > kLeaveAfter) {
    e.shade = 0.0f;
    e.collidable = 0;
    e.state = kLeaving;
  }
}

// Leaving: shrinks back the way it grew; false once gone.
bool Shrink(EnemyData& e) {
  // The reverse of growing: x drops 0.1 and y rises 0.2 per call, so from (1, 1) x reaches about 0
  // after some 10 calls.
  e.scale[0] -= 0.1f;
  e.scale[1] += 0.2f;
  return e.scale[0] > 0.0f;
}

void TurnOn(EnemyData& e) {
  e.collidable = 1;
  e.shade = 1.0f;
  e.state = kActive;
  // The reset makes the active timings count from turn-on, not from creation.
  e.stateFrame = 0;
}

bool UpdateDrifting(EnemyData& e) {
  switch (e.state) {
    case kGrowing:
      // From the created (0, 3), ten steps reach (1, 1); the clamp snaps both to exactly 1 to
      // absorb float error.
      e.scale[0] += 0.1f;
      e.scale[1] -= 0.2f;
      if (e.scale[0] >= 1.0f) {
        e.scale[0] = 1.0f;
        e.scale[1] = 1.0f;
        TurnOn(e);
      }
      break;
    case kActive:
      Active(e);
      break;
    default:
      // Once the shrink finishes, the bit returns before moving.
      if (!Shrink(e)) return false;
      break;
  }
  // Movement runs in every state. Speed is 0 from EnemyDataInit unless the creator sets one, and
  // it decays 5 % a frame: 20, 19, 18.05.
  e.pos[0] += GameCos(e.heading) * e.speed;
  e.pos[1] += GameSin(e.heading) * e.speed;
  e.speed *= 0.95f;
  return true;
}

bool UpdateSpiral(EnemyData& e) {
  switch (e.state) {
    case kGrowing: {
      // Spiral bits grow ten times slower, taking 100 frames to reach full scale.
      e.scale[0] += 0.01f;
      e.scale[1] -= 0.02f;
      if (e.scale[0] >= 1.0f) {
        e.scale[0] = 1.0f;
        e.scale[1] = 1.0f;
      }
      // Example: age 0 gives r 0 at the centre; age 50 gives v 0.5, u 0.25, r 150 and t 1.5 pi;
      // age 100 gives r 200 and t 2 pi, one full turn. Plus adds t to the start angle held in
      // speed, and minus subtracts it.
      const float v = static_cast<float>(kSpiralFrames - e.age) / static_cast<float>(kSpiralFrames);
      const float u = v * v;
      const float r = kRingRadius - kRingRadius * u;
      const float t = (1.0f - u) * kTwoPi;
      const float a = e.behaviour == kSpiralPlus ? e.speed + t : e.speed - t;
      e.pos[0] = e.attachOffset[0] + GameCos(a) * r;
      e.pos[1] = e.attachOffset[1] + GameSin(a) * r;
      // Turn-on is tied to stateFrame, while the path uses age. Both start at 0 and advance
      // together.
      if (e.stateFrame == kSpiralFrames) TurnOn(e);
      break;
    }
    case kActive:
      Active(e);
      break;
    default:
      // In the spiral path, active and leaving bits do not move.
      return Shrink(e);
  }
  return true;
}

// One sprite of the bit at its position: scaled, turned, with opacity and colour.
void Sprite(const EnemyData& e, int set, int frame, float alpha, float level, float sx, float sy, float sz,
            float turn) {
  ModelLayer l = ScaledModelLayer(set, frame, e.pos, turn, sx, sy);
  l.alpha = alpha;
  // Level is written to all three colour channels alike, so it darkens without tinting.
  l.red = l.green = l.blue = level;
  l.scaleZ = sz;
  DrawModelLayer(e.colourSlot, l);
}

// The field's size by state frame: grows in over 20, pulses, shrinks away from 350 to 370.
float FieldSize(const EnemyData& e) {
  // A plus or minus 5 % pulse over 75 age frames. Example: state frame 10 gives 0.5 k, 200 gives
  // k, 360 gives 0.5 k, and 370 onward gives 0.
  const float k = 1.0f + 0.05f * GameSin(kTwoPi * static_cast<float>(e.age % 75) / 75.0f);
  const int f = e.stateFrame;
  if (f < 20) return k * static_cast<float>(f) / 20.0f;
  if (f < 350) return k;
  if (f < 370) return k * static_cast<float>(370 - f) / 20.0f;
  return 0.0f;
}

}  // namespace

int BexilEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  // Any variant other than 100 is refused with -1, and no serial is used up.
  if (variant != kBit) return -1;
  const int serial = EnemyNextSerial();
  EnemyData e;
  EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
  e.kind = CHARA_BEXIL;
  e.serial = serial;
  e.type = kBit;
  e.behaviour = kStill;
  e.state = kGrowing;
  e.hpMax = 400;
  e.hp = e.hpMax;
  e.collidable = 0;
  // The bit starts at scale (0, 3) with shade 0 and is not collidable until TurnOn. With mirror 0
  // it never mirrors parts.
  e.hitShape = ShapeCircle(36.0f);
  e.scale[0] = 0.0f;
  e.scale[1] = 3.0f;
  e.shade = 0.0f;
  e.mirror = 0;
  e.motionCurve = 0;
  e.layer = 0;
  e.bodyMode = 0;
  e.noDamage = 0;
  return EnemyAppend(e);
}

bool BexilEnemyUpdate(EnemyData& e) {
  if (Drifting(e.behaviour)) return UpdateDrifting(e);
  if (Spiral(e.behaviour)) return UpdateSpiral(e);
  // An unknown behaviour keeps the bit, but it never changes.
  return true;
}

bool BexilEnemyOnDestroy(EnemyData& e) {
  // Returns false either way; only a bit gets the burst.
  if (e.type != kBit) return false;
  (void)WeaponEffect(CHARA_NONE, 600, 0, e.pos, 0.0f, e.ownerSerial, e.ownerSide);
  for (int i = 0; i < 5; ++i) {
    (void)WeaponScatterEffect(CHARA_NONE, 2100, 0, e.pos, 50.0f, 0.0f, e.ownerSerial, 0, e.ownerSide);
  }
  // The second five pass -10, -13, -16, -19 and -22.
  for (int j = 0; j < 5; ++j) {
    (void)WeaponScatterEffect(CHARA_NONE, 500, 0, e.pos, 30.0f, 0.0f, e.ownerSerial, -10 - 3 * j, e.ownerSide);
  }
  PlaySoundEffect(26);
  return false;
}

void BexilEnemyDraw(EnemyData& e) {
  if (e.type != kBit) return;
  // Both pulses follow age, so they run in every state.
  const float d = SoftPulseA(e.age);
  const float glow = SoftPulseB(e.age);
  if (e.state == kActive) {
    const float s = FieldSize(e);
    kiva::SetBlendMode(kiva::BlendNormal);
    Sprite(e, kFieldSet, 1, 0.75f * glow, 1.0f, s, s, s, e.angle);
    kiva::SetBlendMode(kiva::BlendAdd);
    Sprite(e, kFieldSet, 0, 0.75f * d, 1.0f, s, s, s, e.angle);
  }
  // The body frame steps every 3 age frames through 6 frames: age 0 to 2 gives frame 0, age 17
  // gives 5, age 18 gives 0 again. The glow rows are f + 6 and f + 12.
  const int f = (e.age / 3) % 6;
  const float g = 1.0f + 0.15f * GameSin(kTwoPi * static_cast<float>(e.age % 100) / 100.0f);
  const float sx = g * e.scale[0];
  const float sy = g * e.scale[1];
  kiva::SetBlendMode(kiva::BlendNormal);
  Sprite(e, kBodySet, f, 1.0f, e.shade, sx, sy, 1.0f, e.heading);
  kiva::SetBlendMode(kiva::BlendAdd);
  Sprite(e, kBodySet, f + 6, d, 1.0f, sx, sy, 1.0f, e.heading);
  Sprite(e, kBodySet, f + 12, glow, 1.0f, sx, sy, 1.0f, e.heading);
  // Ends in normal blend, whatever branch ran.
  kiva::SetBlendMode(kiva::BlendNormal);
}
