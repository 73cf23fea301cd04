/*
 * Runs QUILL's rocks as small state machines over state and stateFrame. QuillEnemyCreate fills a
 * squashed, non-collidable record by variant and appends it. QuillEnemyUpdate dispatches on
 * behaviour, which the swing rock rewrites to the thrown rock, while destroy and draw go by type,
 * which never changes. A rock can be hit only once it is fully grown, and an update that returns
 * false, as the shrink does once the width reaches zero, erases it.
 */
#include "game/actors/quill_actor.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

constexpr int kRock = 100, kSwingRock = 200, kThrownRock = 210, kHyperRock = 300;
constexpr int kGrowing = 0, kActive = 100, kLaunched = 200, kLeaving = 900;
// Sprite set "ql_rock0%d": body and glow frame of four shapes.
constexpr int kRockSet = 122;
// QUILL's swing stages.
constexpr int kSwing = 115, kSwing2 = 116, kSwing3 = 117, kSwingEnd = 118;

// Widens by 0.1 and flattens by 0.2 each frame, so from the created (0, 3) both reach 1 after
// about ten frames and are pinned there.
void GrowIn(EnemyData& e) {
  e.scale[1] -= 0.2f;
  e.scale[0] += 0.1f;
  if (e.scale[0] >= 1.0f) {
    e.scale[0] = 1.0f;
    e.scale[1] = 1.0f;
    e.state = kActive;
    e.stateFrame = 0;
    e.collidable = 1;
  }
}

// The grow-in run backwards, so a full-size rock is gone after about ten frames.
void ShrinkStep(EnemyData& e) {
  e.scale[1] += 0.2f;
  e.scale[0] -= 0.1f;
}

// Shrinks; false once gone.
bool Shrink(EnemyData& e) {
  ShrinkStep(e);
  return e.scale[0] > 0.0f;
}

void Travel(EnemyData& e) { StepAlong(e.pos, e.heading, e.speed); }

void Strike(const EnemyData& e, int code, float angle) {
  (void)WeaponFlash(CHARA_QUILL, code, e.pos, angle, e.ownerSerial, e.ownerSide);
}

// A plain rock waits 500 state frames as a target, then leaves by itself; any state other than
// growing, active or launched shrinks it.
bool UpdateRock(EnemyData& e) {
  switch (e.state) {
    case kGrowing: GrowIn(e); return true;
    case kActive:
      if (e.stateFrame > 500) {
        e.state = kLeaving;
        e.stateFrame = 0;
        e.collidable = 0;
      }
      return true;
    case kLaunched:
      e.speed += 0.25f;
      Travel(e);
      Strike(e, 200, e.heading);
      return true;
    default: return Shrink(e);
  }
}

bool UpdateSwingRock(EnemyData& e) {
  if (e.state == kLeaving) return Shrink(e);
  if (e.state == kGrowing) GrowIn(e);
  const PlayerData* o = PlayerGetBySide(e.ownerSide);
  if (o == nullptr) return true;
  // At the swing's end the thrown-rock rule takes over from the next frame, at speed 15 along her
  // facing with stateFrame restarted; state is kept, and that rule flies only in kActive.
  if (o->action == kSwingEnd) {
    e.behaviour = kThrownRock;
    e.stateFrame = 0;
    e.speed = 15.0f;
    e.heading = o->facing;
    e.collidable = 1;
    return true;
  }
  float r = 0.0f, a = 0.0f;
  if (!QuillSwingArm(o->action, o->actionFrame, &r, &a)) {
    e.collidable = 0;
    e.state = kLeaving;
    return true;
  }
  // The arm's end lies on an ellipse squashed to a tenth across and turned by her facing: stage
  // kSwing2 at sweep 0 gives (-120, 0), and at sweep π/2 gives (0, -12).
  float local[2] = {r * GameCos(a), 0.1f * r * GameSin(a)};
  RotateVector(local, o->facing);
  e.pos[0] = o->pos[0] + local[0];
  e.pos[1] = o->pos[1] + local[1];
  e.angle = o->facing;
  if (e.collidable == 1) Strike(e, o->action == kSwing ? 300 : (o->action == kSwing2 ? 301 : 302), e.angle);
  return true;
}

bool UpdateThrownRock(EnemyData& e) {
  if (e.state != kActive) return Shrink(e);
  // Speed holds for 30 frames, then loses 5% a frame; the rock strikes only in its first 50 frames
  // and leaves at frame 100.
  if (e.stateFrame > 30) e.speed *= 0.95f;
  Travel(e);
  e.angle += 0.1f;
  if (e.angle > kPi) e.angle -= kTwoPi;
  if (e.stateFrame < 50) Strike(e, 310, e.heading);
  if (e.stateFrame == 100) {
    e.collidable = 0;
    e.angle = 0.0f;
    e.state = kLeaving;
  }
  return true;
}

bool UpdateHyperRock(EnemyData& e) {
  if (e.state == kGrowing) {
    GrowIn(e);
    return true;
  }
  if (e.state == kActive) {
    e.speed += 1.0f;
    Travel(e);
    e.angle += e.spin;
    if (e.angle > kPi) e.angle -= kTwoPi;
    if (e.angle < -kPi) e.angle += kTwoPi;
    Strike(e, 400, -kHalfPi);
    if (e.stateFrame >= 30) {
      e.speed = 0.0f;
      e.state = kLeaving;
      e.stateFrame = 0;
      PlaySoundEffect(25);
    }
    return true;
  }
  // Leaving, timed by stateFrame: even frames 0 to 20 leave eleven puffs 50 below it, and frames
  // before 20 shake it. Frames after 20 strike upward until 40 while the speed falls by 0.25 a
  // frame from zero, so it moves back against its heading. Past 60 it shrinks.
  const int f = e.stateFrame;
  if (f <= 20 && f % 2 == 0) {
    const float at[3] = {e.pos[0], e.pos[1] - 50.0f, 0.0f};
    // The turn is drawn before the code, deliberately.
    if (EffectData* bubble =
            CommonPuff(2690, 13, at, kHalfPi, 0.25f, e.ownerSerial, e.ownerSide, RunOrder::AngleFirst)) {
      bubble->scale = 0.5f;
    }
  }
  if (f < 20) {
    e.pos[0] += kiva::RandFloat(-2.0f, 2.0f);
    e.pos[1] += kiva::RandFloat(-2.0f, 2.0f);
  }
  if (f > 20) {
    if (f < 40) Strike(e, 400, kHalfPi);
    e.speed -= 0.25f;
    Travel(e);
  }
  if (f > 60) {
    e.angle = 0.0f;
    ShrinkStep(e);
    e.collidable = 0;
  }
  return e.scale[0] > 0.0f;
}

}  // namespace

// The sweep grows by π/9 a frame. kSwing waits ten frames, so its frame 19 gives π and the full
// turn arrives at frame 28; the other stages reach it at frame 18. Null out-pointers are skipped.
bool QuillSwingArm(int action, int frame, float* arm, float* sweep) {
  const float f = static_cast<float>(frame);
  float r = 0.0f, a = 0.0f;
  switch (action) {
    case kSwing:
      r = -80.0f;
      a = frame < 10 ? 0.0f : ((f - 10.0f) / 3.0f * kPi) / 3.0f;
      break;
    case kSwing2:
      r = -120.0f;
      a = (f / 3.0f * kPi) / 3.0f;
      break;
    case kSwing3:
      r = -160.0f;
      a = (f / 3.0f * kPi) / 3.0f;
      break;
    default: return false;
  }
  if (a > kTwoPi) a = kTwoPi;
  if (arm != nullptr) *arm = r;
  if (sweep != nullptr) *sweep = a;
  return true;
}

int QuillEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  int type = 0, hp = 0;
  float radius = 40.0f, spin = 0.0f;
  switch (variant) {
    case 100:
    case 101:
      type = kRock;
      hp = 250;
      break;
    case 200:
      type = kSwingRock;
      hp = 400;
      break;
    case 300:
    case 301:
      type = kHyperRock;
      hp = 999;
      radius = 80.0f;
      spin = variant == 300 ? 0.05f : -0.05f;
      break;
    default: return -1;
  }
  const int serial = EnemyNextSerial();
  EnemyData e;
  EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
  e.kind = CHARA_QUILL;
  e.serial = serial;
  e.type = type;
  e.behaviour = type;
  e.hpMax = hp;
  e.hp = hp;
  e.noDamage = type == kHyperRock ? 1 : 0;
  e.spin = spin;
  e.state = kGrowing;
  e.collidable = 0;
  e.hitShape = ShapeCircle(radius);
  e.scale[0] = 0.0f;
  e.scale[1] = 3.0f;
  e.motionCurve = 0;
  return EnemyAppend(e);
}

bool QuillEnemyUpdate(EnemyData& e) {
  switch (e.behaviour) {
    case kRock: return UpdateRock(e);
    case kSwingRock: return UpdateSwingRock(e);
    case kThrownRock: return UpdateThrownRock(e);
    case kHyperRock: return UpdateHyperRock(e);
    default: return true;
  }
}

// Goes by type, so a swing rock that was thrown still bursts; hyper rocks make no effect. Always
// false.
bool QuillEnemyOnDestroy(EnemyData& e) {
  if (e.type == kRock || e.type == kSwingRock) {
    CommonEffect(1300, SideColour(e.ownerSide, 0), e.pos, 0.0f, e.ownerSerial, e.ownerSide);
    (void)WeaponEffect(CHARA_QUILL, 200, e.type == kRock ? e.motionCurve : 0, e.pos, 0.0f, e.ownerSerial,
                       e.ownerSide);
    PlaySoundEffect(29);
  }
  return false;
}

void QuillEnemyDraw(EnemyData& e) {
  if (e.type != kRock && e.type != kSwingRock && e.type != kHyperRock) return;
  // The shape is the low two bits of motionCurve, always 0 for the swing rock; a shape owns body
  // frame 2·shape and glow frame 2·shape+1.
  const int shape = e.type == kSwingRock ? 0 : (e.motionCurve & 3);
  const float k = e.type == kHyperRock ? 2.0f : 1.0f;
  ModelLayer layer{};
  layer.spriteCode = kRockSet;
  layer.frame = 2 * shape;
  layer.x = e.pos[0];
  layer.y = e.pos[1];
  layer.angle = e.angle;
  layer.scaled = true;
  layer.scaleX = k * e.scale[0];
  layer.scaleY = k * e.scale[1];
  layer.diffuse = true;
  // Dark while growing in or leaving.
  const float level = (e.type != kHyperRock && e.scale[0] < 1.0f) ? 0.0f : 1.0f;
  layer.red = level;
  layer.green = level;
  layer.blue = level;
  DrawModelLayer(e.colourSlot, layer);
  kiva::SetBlendMode(2);
  layer.frame = 2 * shape + 1;
  layer.diffuse = e.scale[0] >= 1.0f;
  layer.red = layer.green = layer.blue = 1.0f;
  // The glow's alpha pulses between 0.5 and 1.0 over 50 frames of age.
  layer.alpha = 0.75f + 0.25f * GameSin(kTwoPi * static_cast<float>(e.age % 50) / 50.0f);
  DrawModelLayer(e.colourSlot, layer);
  kiva::SetBlendMode(1);
}
