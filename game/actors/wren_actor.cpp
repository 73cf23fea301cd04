/*
 * Creates, steps and draws WREN's clone actors. WrenEnemyCreate appends a record that starts zero
 * wide and three times as tall. WrenEnemyUpdate then takes it through growing, waiting, dashing
 * and shrinking, and calls SetOff once to aim and launch the dash. It returns false once the
 * shrink reaches zero width, which erases the record. WrenEnemyDraw picks the sprite frame for the
 * current state through PoseOf and renders it twice, first with normal and then with additive
 * blending.
 */
#include "game/actors/wren_actor.h"

#include "engine/app/math.h"
#include "engine/model/model.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/shell/gamemath.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// The variant is kept in behaviour while type is always kClone. Variant 150 waits 11 frames
// instead of 101, has a higher dash speed cap and a different flash code, and plays its sound
// before laying the streaks instead of after.
constexpr int kClone = 100, kCloneSpecial = 150;
// States: growing in, waiting, dashing, shrinking.
constexpr int kGrowing = 0, kWaiting = 100, kDashing = 200, kShrinking = 900;
// Her sprite sets the ghost shows: standing, the last infight stage, shield.
constexpr int kStdSet = 425, kDashSet = 446, kShrinkSet = 429;

// Any other behaviour is refused by WrenEnemyCreate with -1, and WrenEnemyUpdate keeps such a
// record without changing it.
bool Known(int behaviour) { return behaviour == kClone || behaviour == kCloneSpecial; }

// Waiting ends, and the clone sets off at the opponent with its streaks.
void SetOff(EnemyData& e) {
  // The speed is a twelfth of the distance to the opponent, capped at 15 (18 for the special). For
  // example, 120 units gives 10, and the dash's 0.5-per-frame slowdown then covers 10+9.5+…+0.5 =
  // 105 units. 300 units is capped to 15 and covers 232.5. With no opponent, heading and speed
  // keep their old values.
  const bool special = e.behaviour == kCloneSpecial;
  e.state = kDashing;
  e.stateFrame = 0;
  if (const PlayerData* o = PlayerGetOpponent(e.ownerSide)) {
    const float dx = o->pos[0] - e.pos[0];
    const float dy = o->pos[1] - e.pos[1];
    e.heading = GameAtan2(dy, dx);
    e.angle = e.heading;
    const float cap = special ? 18.0f : 15.0f;
    const float s = GetDistance(e.pos, o->pos) / 12.0f;
    e.speed = s > cap ? cap : s;
  }
  if (special) PlaySoundEffect(31);
  // All five streaks start at the clone's position. Each gets its own code and angle from
  // DrawRunEffect, with a delay argument of 0, -3, -6, -9 and -12.
  for (int j = 0; j < 5; ++j) {
    // The turn is drawn before the code, deliberately.
    const RunDraw d = DrawRunEffect(2610, 4, e.heading, 0.15f, RunOrder::AngleFirst);
    const float at[3] = {e.pos[0], e.pos[1], e.pos[2]};
    (void)WeaponEffectDelayed(CHARA_NONE, d.code, special ? 13 : 12, at, d.angle, e.ownerSerial, -3 * j, e.ownerSide);
  }
  if (!special) PlaySoundEffect(31);
}

// The pose of the ghost in its state.
void PoseOf(const EnemyData& e, int* set, int* frame) {
  // While waiting, the standing set is used. While dashing, the frame advances every 3 frames and
  // holds at 6. Every other state, growing included, falls to the last branch: the shield set,
  // advancing every 5 frames and holding at 3.
  if (e.state == kWaiting) {
    // k cycles 0 to 7, one step per 10 frames, and maps to frames 0,1,2,3,4,3,2,1, so the standing
    // pose swings back and forth over 80 frames.
    const int k = (e.stateFrame / 10) % 8;
    *set = kStdSet;
    *frame = k < 5 ? k : 8 - k;
  } else if (e.state == kDashing) {
    *set = kDashSet;
    *frame = e.stateFrame / 3 < 6 ? e.stateFrame / 3 : 6;
  } else {
    *set = kShrinkSet;
    *frame = e.stateFrame / 5 < 3 ? e.stateFrame / 5 : 3;
  }
}

}  // namespace

int WrenEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  if (!Known(variant)) return -1;
  const int serial = EnemyNextSerial();
  EnemyData e;
  EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
  e.kind = CHARA_WREN;
  e.serial = serial;
  e.type = kClone;
  e.behaviour = variant;
  e.state = kGrowing;
  // With hp 9999 and collidable 0, the clone is never hit. The creator sets its position and angle
  // after this returns.
  e.hpMax = 9999;
  e.hp = e.hpMax;
  e.collidable = 0;
  // Growing adds 0.1 to the width and takes 0.2 from the height each frame, so both reach about 1
  // after ten frames.
  e.scale[0] = 0.0f;
  e.scale[1] = 3.0f;
  e.shade = 0.0f;
  e.mirror = 0;
  e.motionCurve = 0;
  return EnemyAppend(e);
}

bool WrenEnemyUpdate(EnemyData& e) {
  if (!Known(e.behaviour)) return true;
  switch (e.state) {
    case kGrowing:
      e.scale[1] -= 0.2f;
      e.scale[0] += 0.1f;
      // Both axes are snapped to exactly 1, which removes any float drift from the repeated 0.1
      // steps.
      if (e.scale[0] >= 1.0f) {
        e.scale[0] = 1.0f;
        e.scale[1] = 1.0f;
        e.state = kWaiting;
        e.stateFrame = 0;
      }
      break;
    case kWaiting:
      // The stateFrame > 100 test first passes on frame 101 (frame 11 for the special), and SetOff
      // then switches the state to dashing.
      if (e.stateFrame > (e.behaviour == kClone ? 100 : 10)) SetOff(e);
      break;
    case kDashing:
      // The move comes before the slowdown, so the first dash step uses the full speed from
      // SetOff.
      e.pos[0] += GameCos(e.heading) * e.speed;
      e.pos[1] += GameSin(e.heading) * e.speed;
      e.speed -= 0.5f;
      if (e.speed < 0.0f) e.speed = 0.0f;
      // A single strike on the tenth dash frame, placed 40 units ahead along the clone's angle at
      // its own height.
      if (e.stateFrame == 10) {
        float at[3];
        PointAlong(e.pos, e.angle, 40.0f, at);
        at[2] = e.pos[2];
        (void)WeaponFlash(CHARA_WREN, e.behaviour == kClone ? 200 : 250, at, e.angle, e.ownerSerial, e.ownerSide);
      }
      // After 40 dash frames the clone starts shrinking, with stateFrame reset for PoseOf's shield
      // frames.
      if (e.stateFrame > 40) {
        e.state = kShrinking;
        e.stateFrame = 0;
      }
      break;
    // Shrinking mirrors growing. Once the width falls to zero, false is returned and the record is
    // erased.
    default:
      e.scale[1] += 0.2f;
      e.scale[0] -= 0.1f;
      if (e.scale[0] <= 0.0f) return false;
      break;
  }
  return true;
}

void WrenEnemyDraw(EnemyData& e) {
  if (e.type != kClone) return;
  int set = kStdSet;
  int frame = 0;
  PoseOf(e, &set, &frame);
  kiva::Model* m = CharaModel(e.colourSlot, set, frame);
  // If the colour slot has no model for this pose, nothing is drawn.
  if (m == nullptr) return;
  ModelResetDiffuse(&m);
  // The same pose is rendered once normally and once additively. The blend mode is set back to
  // normal afterwards.
  for (const int blend : {kiva::BlendNormal, kiva::BlendAdd}) {
    kiva::SetBlendMode(blend);
    m->SetDiffuse(0.5f, 1.0f, 1.0f, 1.0f, -1);
    m->ResetTransform();
    m->SetScale(e.scale[0], e.scale[1], 1.0f);
    (void)CharaOrientFacing(m, e.angle);
    m->SetPosition(e.pos[0], e.pos[1], 0.0f);
    m->Update(0.0f);
    m->Render();
  }
  kiva::SetBlendMode(kiva::BlendNormal);
}

bool WrenEnemyOnDestroy(EnemyData&) { return false; }
