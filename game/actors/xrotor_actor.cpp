/*
 * Runs X-ROTOR's actors: bits, sticky missiles, sweep markers, the hyper cannon and trail
 * emitters. RotorEnemyCreate looks up a CreateRow for the variant and appends a record.
 * RotorEnemyUpdate then routes each frame by behaviour to one Update function, and several of
 * these change behaviour or type to move a record into another family's rules. For example, a
 * flying missile becomes a clinging one, and UpdateClinging calls RotorEnemyOnDestroy itself to
 * burst. RotorEnemyDraw routes by type instead, so only bits, missiles and the cannon are drawn,
 * with Pulse and BodyAndGlow shared among them.
 */
#include "game/actors/xrotor_actor.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/model/model.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/effects/smoke.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/laser.h"
#include "game/weapons/weaponkind.h"

namespace {

// Types (and the behaviours that share their number).
constexpr int kBit = 100, kOrbitBit = 110;
// The values 201, 202 and 203 are only reached through Cling or the arena exit in UpdateFlight.
// 202 and 203 act as behaviours under type 201.
constexpr int kMissile = 200, kClinging = 201, kOnActor = 202, kStopped = 203, kMissileBack = 250;
constexpr int kEmitter = 500, kSmokeEmitter = 600;
constexpr int kSweep = 700, kSweepAlt = 800;
constexpr int kCannon = 900;

// Bit states, cannon states.
constexpr int kGrowing = 0, kActive = 10, kFolding = 20;
constexpr int kFiring = 100, kFading = 900;

// Sprite sets.
constexpr int kBitSet = 286, kMissileSet = 288, kGiantSet = 285, kSphereSet = 294;

// Each field is copied into the new record. scaleX, scaleY and shade are starting values that the
// growing states raise toward 1.
struct CreateRow {
  int type, behaviour, state, hp;
  float radius;
  float scaleX, scaleY, shade;
};

// Sweep rows keep the exact variant as behaviour, because UpdateSweep chooses its ellipse from
// behaviour % 100. Variant 600 shares behaviour kEmitter with 500 so that both reach
// UpdateEmitter, where only the type tells smoke from flames.
bool RowOf(int variant, CreateRow* row) {
  switch (variant) {
    case 100: *row = {kBit, kBit, 0, 300, 30.0f, 0.0f, 4.0f, 1.0f}; return true;
    case 200: *row = {kMissile, kMissile, 0, 200, 30.0f, 3.0f, 0.0f, 1.0f}; return true;
    case 500: *row = {kEmitter, kEmitter, 10, 9999, 0.0f, 0.0f, 0.0f, 0.0f}; return true;
    case 600: *row = {kSmokeEmitter, kEmitter, 10, 9999, 0.0f, 0.0f, 0.0f, 0.0f}; return true;
    case 900: *row = {kCannon, kCannon, 0, 999, 0.0f, 0.0f, 0.0f, 0.0f}; return true;
    case 700: case 701: case 710: case 711: case 720: case 721:
      *row = {kSweep, variant, 0, 999, 0.0f, 0.0f, 0.0f, 0.0f};
      return true;
    case 800: case 801: case 810: case 811: case 820: case 821:
      *row = {kSweepAlt, variant, 0, 999, 0.0f, 0.0f, 0.0f, 0.0f};
      return true;
    default:
      return false;
  }
}

// Accepts the same twelve values RowOf creates. For example, 721 splits into group 7 and step 21
// and passes, while 730 fails. Records that fail are kept unchanged by RotorEnemyUpdate.
bool IsSweep(int behaviour) {
  const int group = behaviour / 100;
  const int step = behaviour % 100;
  return (group == 7 || group == 8) && (step == 0 || step == 1 || step == 10 || step == 11 || step == 20 || step == 21);
}

// Creates of the actor: lasers keep the actor's id as their owner key; the
// rest are owned by the owner's serial and side.
void FireLaser(const EnemyData& e, int code, float angle) {
  LaserCreateTable[CHARA_ROTOR](code, e.pos, angle, e.id, e.ownerSide, e.colourSlot);
}
// Both helpers key the effect by ownerSerial and ownerSide. OwnEffect goes through X-ROTOR's
// effect table, and Common through the shared CHARA_NONE table.
EffectData* OwnEffect(const EnemyData& e, int code, int sub, const float pos[3], float angle, int delay = 0) {
  return EffectCreateTable[CHARA_ROTOR](code, sub, pos, angle, e.ownerSerial, delay, e.ownerSide);
}
EffectData* Common(const EnemyData& e, int code, int sub, const float pos[3], float angle, int delay = 0) {
  return EffectCreateTable[CHARA_NONE](code, sub, pos, angle, e.ownerSerial, delay, e.ownerSide);
}

// ---------------------------------------------------------------- bits

bool UpdateBit(EnemyData& e) {
  // Behaviour 110 is written by the caller after creation. Variant 100 always creates behaviour
  // 100.
  const bool orbit = e.behaviour == kOrbitBit;
  if (e.state == kGrowing) {
    e.scale[0] += 0.1f;
    // Starting from a height of 4, the plain bit reaches 1 after ten frames. The orbiting bit
    // shrinks more slowly and is only brought to 1 by the snap below.
    e.scale[1] -= orbit ? 0.2f : 0.3f;
    e.shade += 0.1f;
    if (e.scale[0] >= 1.0f) {
      e.collidable = 1;
      e.scale[0] = e.scale[1] = 1.0f;
      e.shade = 1.0f;
      e.state = kActive;
      e.stateFrame = 0;
      // The bit only becomes hittable at full size, and fires its first laser along its angle at
      // that moment.
      FireLaser(e, 100, e.angle);
    }
  } else if (e.state == kActive) {
    // speed is used as a spin rate. An orbiting bit is then placed 100 units from the centre in
    // localOffset, at its new angle.
    e.angle += e.speed;
    if (orbit) {
      e.pos[0] = e.localOffset[0] + 100.0f * GameCos(e.angle);
      e.pos[1] = e.localOffset[1] + 100.0f * GameSin(e.angle);
    }
    // The second laser comes on frame 19 of the active state, from wherever the bit has turned or
    // moved by then.
    if (e.stateFrame == 19) {
      FireLaser(e, orbit ? 120 : 110, e.angle);
      PlaySoundEffect(17);
    }
    // Bits fold after 100 frames, or 180 for orbiting bits. They stop being hittable first, then
    // shrink 0.1 in width per frame and are erased at zero.
    if (e.stateFrame > (orbit ? 180 : 100)) {
      e.collidable = 0;
      e.state = kFolding;
      e.stateFrame = 0;
    }
  } else {
    e.scale[0] -= 0.1f;
    e.scale[1] += 0.3f;
    if (e.scale[0] <= 0.0f) return false;
  }
  return true;
}

// ---------------------------------------------------------------- sticky missiles

void TurnTo(EnemyData& e, const float target[3], float step) {
  TurnToward(e.heading, GameAtan2(target[1] - e.pos[1], target[0] - e.pos[0]), step);
}

// ownerSerial is replaced by the handle of what was hit: a fighter serial or an actor id. From
// here on it names the target, and only ownerSide still identifies the missile's side. Because
// stateFrame is reset here, the 100-frame fuse in UpdateClinging starts from contact.
void Cling(EnemyData& e, const float target[3], int handle, int behaviour) {
  e.localOffset[0] = 0.0f;
  e.localOffset[1] = 0.0f;
  e.heading = GameAtan2(target[1] - e.pos[1], target[0] - e.pos[0]);
  e.ownerSerial = handle;
  e.type = kClinging;
  e.behaviour = behaviour;
  e.stateFrame = 0;
  e.scale[0] = e.scale[1] = 1.0f;
}

// The homing of the first 20 frames, shared by both flights.
void SlowTurn(EnemyData& e, const PlayerData* opponent) {
  // The turn step is proportional to the speed, and the speed decays by 10% each frame. A missile
  // launched at 10 is near 1.2 after 20 frames, so it turns most sharply while it is fast.
  if (opponent != nullptr) TurnTo(e, opponent->pos, e.speed * 0.01f);
  e.speed *= 0.9f;
}

bool UpdateFlight(EnemyData& e) {
  const int began = e.behaviour;
  // The flight shape goes from 3 wide and 0 tall to 1 by 1 in ten frames.
  if (e.scale[1] < 1.0f) {
    e.scale[0] -= 0.2f;
    e.scale[1] += 0.1f;
  } else {
    e.scale[0] = e.scale[1] = 1.0f;
  }
  const PlayerData* opponent = PlayerGetOpponent(e.ownerSide);
  const PlayerData* owner = PlayerGetBySide(e.ownerSide);
  // began keeps the behaviour the missile had this frame, because Cling or the arena exit below
  // may change e.behaviour before the arming test reads it.
  if (began == kMissile) {
    if (e.age < 20) {
      SlowTurn(e, opponent);
    } else if (e.age < 150) {
      if (opponent != nullptr) TurnTo(e, opponent->pos, 0.025f);
      if (e.speed < 16.0f) e.speed += 0.35f;
      if (e.age <= 24) {
        (void)CommonPuff(2600, 12, e.pos, e.angle, 0.2f, e.ownerSerial, e.ownerSide, RunOrder::CodeFirst);
      }
    }
  } else {
    // The returning missile turns toward its own fighter from frames 20 to 99, then homes on the
    // opponent more gently from frames 100 to 249, accelerating by 0.15 per frame.
    if (e.age < 20) {
      SlowTurn(e, opponent);
    } else if (e.age < 100) {
      if (owner != nullptr) TurnTo(e, owner->pos, 0.025f);
    } else if (e.age < 250) {
      if (opponent != nullptr) TurnTo(e, opponent->pos, 0.01f);
      if (e.speed < 16.0f) e.speed += 0.15f;
    }
  }
  e.angle = e.heading;
  // The trail is laid every other frame, and every frame once the speed exceeds 12.
  if (e.age % 2 == 0 || e.speed > 12.0f) Common(e, 2050, 0, e.pos, e.heading);
  e.pos[0] += e.speed * GameCos(e.heading);
  e.pos[1] += e.speed * GameSin(e.heading);

  // Fighters of the missile's own side or serial are skipped. The first overlapping fighter takes
  // the missile.
  for (const PlayerData& f : PlayerList) {
    if (f.serial == e.ownerSerial || f.side == e.ownerSide) continue;
    if (HitTestShapes(e.pos, f.pos, e.hitShape, f.shape, e.angle, f.facing)) {
      Cling(e, f.pos, f.serial, kClinging);
      break;
    }
  }
  // Actors of the missile's own side are skipped, including the missile itself by id.
  for (const EnemyData& r : EnemyList) {
    if (r.id == e.id || r.ownerSide == e.ownerSide) continue;
    if (HitTestShapes(e.pos, r.pos, e.hitShape, r.hitShape, e.angle, r.angle)) {
      Cling(e, r.pos, r.id, kOnActor);
      break;
    }
  }
  // The arena test starts after age 20, or age 150 for the returning missile. A missile outside
  // the arena after that stops where it is. Its type becomes clinging, so it is drawn and bursts
  // like one.
  const int armedAfter = began == kMissile ? 20 : 150;
  if (e.age > armedAfter && !GameIsInsideArena(e.pos, 0.0f)) {
    e.type = kClinging;
    e.behaviour = kStopped;
    e.stateFrame = 0;
    e.scale[0] = e.scale[1] = 1.0f;
  }
  return true;
}

// Held 30 units back along the contact direction from what it clings to.
void Stick(EnemyData& e, const float target[3]) {
  // Stick holds the missile on the side it struck, 30 units from the target's centre along the
  // heading Cling fixed at contact.
  e.pos[0] = target[0] - 30.0f * GameCos(e.heading);
  e.pos[1] = target[1] - 30.0f * GameSin(e.heading);
}

bool UpdateClinging(EnemyData& e) {
  if (e.behaviour == kClinging) {
    const PlayerData* f = PlayerFindBySerial(e.ownerSerial);
    // If the fighter has left or been knocked out, the record is erased without a burst.
    if (f == nullptr || f->action == ACTION_KNOCK_OUT) return false;
    // A shield on the held fighter brings the fuse to 100, so the missile bursts on this same
    // frame.
    if (f->shieldTimer != 0) e.stateFrame = 100;
    Stick(e, f->pos);
  } else if (e.behaviour == kOnActor) {
    const EnemyData* r = EnemyFind(e.ownerSerial);
    if (r == nullptr) return false;
    Stick(e, r->pos);
  }
  // Stopped missiles skip both branches and only wait for the fuse. The burst effects come from
  // RotorEnemyOnDestroy before the record is erased.
  if (e.stateFrame == 100) {
    (void)RotorEnemyOnDestroy(e);
    return false;
  }
  return true;
}

void Burst(const EnemyData& e) {
  const int c = SideColour(e.ownerSide, 2);
  OwnEffect(e, 300, c, e.pos, e.angle + kPi);
  Common(e, 2800, c, e.pos, 0.0f);
  const PlayerData* owner = PlayerGetBySide(e.ownerSide);
  // After Cling, ownerSerial may name the struck target. The flash is therefore keyed by the
  // serial of the fighter on the missile's side, and only falls back to ownerSerial when no such
  // fighter is found.
  const int key = owner != nullptr ? owner->serial : e.ownerSerial;
  FlashCreateTable[CHARA_ROTOR](180, e.pos, 0.0f, key, 0, e.ownerSide);
  PlaySoundEffect(20);
}

// ---------------------------------------------------------------- sweep markers

bool UpdateSweep(EnemyData& e) {
  const PlayerData* owner = PlayerFindBySerial(e.ownerSerial);
  // The marker needs its fighter's position each frame. If that fighter is gone, the marker is
  // erased.
  if (owner == nullptr) return false;
  const bool left = GameAbs(owner->facing) > kHalfPi;
  // One full turn takes 20 frames. When the fighter faces left (|facing| > π/2), the angle runs
  // backwards, so the same ellipse is traced the other way round.
  float t = static_cast<float>(e.stateFrame) / 20.0f * kTwoPi;
  if (left) t = kTwoPi - t;
  // Only steps 20 and 21 use these widening radii. For example, at frame 10, r1 is 100 and r2 is
  // 80.
  const float r1 = 2.0f * static_cast<float>(e.stateFrame) + 80.0f;
  const float r2 = 2.0f * static_cast<float>(e.stateFrame) + 60.0f;
  const float c = GameCos(t);
  const float s = GameSin(t);
  float v[2] = {0.0f, 0.0f};
  switch (e.behaviour % 100) {
    case 0: v[0] = -80.0f * c; v[1] = 36.0f * s; break;
    case 1: v[0] = 80.0f * c; v[1] = -36.0f * s; break;
    case 10: v[0] = -100.0f * c; v[1] = -20.0f * s; break;
    case 11: v[0] = 60.0f * c; v[1] = 90.0f * s; break;
    case 20: v[0] = left ? r1 * c : -r1 * c; v[1] = r2 * s; break;
    default: v[0] = left ? -r1 * c : r1 * c; v[1] = -r2 * s; break;
  }
  // The ellipse point is rotated by the marker's heading, then placed relative to the fighter's
  // current position, so the marker follows a fighter that moves.
  RotateVector(v, e.heading);
  e.pos[0] = owner->pos[0] + v[0];
  e.pos[1] = owner->pos[1] + v[1];
  // From frame 2 on, the marker faces along its own path. Effects are laid at the new point and at
  // the midpoint from prevPos, doubling the trail's density.
  if (e.stateFrame > 1) {
    e.angle = GameAtan2(e.pos[1] - e.prevPos[1], e.pos[0] - e.prevPos[0]);
    const int low = e.type == kSweepAlt ? 510 : 500;
    const float mid[3] = {0.5f * (e.pos[0] + e.prevPos[0]), 0.5f * (e.pos[1] + e.prevPos[1]),
                          0.5f * (e.pos[2] + e.prevPos[2])};
    OwnEffect(e, low, 0, e.pos, e.angle);
    OwnEffect(e, low + 1, 0, e.pos, e.angle);
    OwnEffect(e, low, 0, mid, e.angle);
    OwnEffect(e, low + 1, 0, mid, e.angle);
  }
  // The marker lives while stateFrame is at most 20, which covers one turn of the ellipse.
  return e.stateFrame <= 20;
}

// ---------------------------------------------------------------- hyper cannon

bool UpdateCannon(EnemyData& e) {
  // The cannon grows 0.05 per frame, so it fires the hyper laser after 20 frames, along heading.
  if (e.state == kGrowing) {
    e.scale[0] += 0.05f;
    e.scale[1] += 0.05f;
    e.shade += 0.05f;
    if (e.scale[0] >= 1.0f) {
      e.scale[0] = e.scale[1] = 1.0f;
      e.shade = 1.0f;
      e.state = kFiring;
      e.stateFrame = 0;
      FireLaser(e, 300, e.heading);
      PlaySoundEffect(18);
    }
  } else if (e.state == kFiring) {
    // stateFrame is not reset here. The fade runs 10 frames, growing by 0.1 while the shade drops
    // 0.1, and the record is erased once the shade reaches zero.
    if (e.stateFrame > 120) e.state = kFading;
  } else {
    e.scale[0] += 0.1f;
    e.scale[1] += 0.1f;
    e.shade -= 0.1f;
    if (e.shade <= 0.0f) return false;
  }
  const PlayerData* owner = PlayerFindBySerial(e.ownerSerial);
  // Only while the owner is in this action is the cannon placed 200 units behind them and aimed
  // with their facing. Otherwise it stays where it was last put.
  if (owner != nullptr && owner->action == kActionBaseRotor + 28) {
    e.pos[0] = owner->pos[0] - 200.0f * GameCos(owner->facing);
    e.pos[1] = owner->pos[1] - 200.0f * GameSin(owner->facing);
    e.angle = owner->facing;
    e.heading = owner->facing;
  }
  return true;
}

// ---------------------------------------------------------------- trail emitters

bool UpdateEmitter(EnemyData& e) {
  // When no fighter is found for the side, the emitter neither moves nor changes, but it still
  // lays its trail below.
  if (e.state == 10) {
    if (const PlayerData* owner = PlayerGetBySide(e.ownerSide)) {
      // The offset is a point on an ellipse four times longer than wide, rotated by angle. Its
      // size is the speed, which grows by 2.5 per frame and reaches 120 after 48 frames, while
      // heading spins by spin each frame.
      float v[2] = {GameCos(e.heading) * e.speed, GameSin(e.heading) * e.speed * 0.25f};
      RotateVector(v, e.angle);
      e.pos[0] = owner->pos[0] + v[0];
      e.pos[1] = owner->pos[1] + v[1];
      // scale[0] starts at 0 and reaches 1 after 100 frames, when layer is set to 0.
      if (e.scale[0] < 1.0f) {
        e.scale[0] += 0.01f;
        if (e.scale[0] >= 1.0f) {
          e.scale[0] = 1.0f;
          e.layer = 0;
        }
      }
      // Wrapping keeps heading within [-π, π] however long the emitter spins.
      e.heading += e.spin;
      if (e.heading > kPi) e.heading -= kTwoPi;
      if (e.heading < -kPi) e.heading += kTwoPi;
      if (e.speed < 120.0f) e.speed += 2.5f;
    }
  }
  // UpdateEmitter itself never returns false.
  if (e.type == kEmitter) {
    OwnEffect(e, 500, 0, e.pos, e.angle);
    OwnEffect(e, 501, 0, e.pos, e.angle);
  } else {
    SmokeCreateTable[CHARA_ROTOR](100, e.pos, e.angle, e.ownerSerial, e.ownerSide, e.colourSlot);
    SmokeCreateTable[CHARA_ROTOR](101, e.pos, e.angle, e.ownerSerial, e.ownerSide, e.colourSlot);
  }
  return true;
}

// ---------------------------------------------------------------- draws

float Pulse(int age, float base, float amplitude) {
  // The double modulo keeps m in 0 to 49 even for a negative age. The pulse is one sine period per
  // 50 frames: base at age 0, base+amplitude at age 12, and about base again at 25.
  const int m = ((age % 50) + 50) % 50;
  return base + amplitude * GameSin(kTwoPi * static_cast<float>(m) / 50.0f);
}

ModelLayer Layer(const EnemyData& e, int set, int frame, float rotation, float sx, float sy) {
  return ScaledModelLayer(set, frame, e.pos, rotation, sx, sy);
}

// A body frame, then its two glow frames added over it with the pulses.
void BodyAndGlow(const EnemyData& e, ModelLayer body, float glowA, float glowB) {
  // The glow frames follow the body in the sprite set (frame+1 and frame+2). They are drawn white
  // and additive over the body, and the blend mode is back to normal on return.
  DrawModelLayer(e.colourSlot, body);
  kiva::SetBlendMode(kiva::BlendAdd);
  ModelLayer a = body;
  a.frame = body.frame + 1;
  a.alpha = glowA;
  a.red = a.green = a.blue = 1.0f;
  DrawModelLayer(e.colourSlot, a);
  ModelLayer b = a;
  b.frame = body.frame + 2;
  b.alpha = glowB;
  DrawModelLayer(e.colourSlot, b);
  kiva::SetBlendMode(kiva::BlendNormal);
}

void DrawBit(const EnemyData& e) {
  const bool active = e.state == kActive;
  // An active bit shows frame 3 turned to its angle. Growing and folding bits show frame 0
  // unturned. Colour and glow both scale with shade, so a growing bit fades in.
  ModelLayer body = Layer(e, kBitSet, active ? 3 : 0, active ? e.angle : 0.0f, e.scale[0], e.scale[1]);
  body.alpha = 1.0f;
  body.red = body.green = body.blue = e.shade;
  BodyAndGlow(e, body, Pulse(e.age, 0.75f, 0.25f) * e.shade, Pulse(e.age, 0.65f, 0.35f) * e.shade);
}

void DrawMissile(const EnemyData& e) {
  const bool flying = e.type == kMissile;
  const float p3 = flying ? 1.0f : Pulse(e.age, 1.0f, 0.2f);
  // A flying missile cycles frames 0, 3 and 6, one step every 3 frames (age 7 gives frame 6). A
  // clinging or stopped missile holds frame 9 and throbs between 0.8 and 1.2 in size.
  ModelLayer body = Layer(e, kMissileSet, flying ? 3 * ((e.age / 3) % 3) : 9, e.angle, p3 * e.scale[0],
                          p3 * e.scale[1]);
  body.alpha = 1.0f;
  // The body is drawn black until scale[1] is exactly 1, so only the additive glow shows during
  // the first ten flight frames.
  const float lit = e.scale[1] == 1.0f ? 1.0f : 0.0f;
  body.red = body.green = body.blue = lit;
  BodyAndGlow(e, body, Pulse(e.age, 0.75f, 0.25f) * e.shade, Pulse(e.age, 0.65f, 0.35f) * e.shade);
}

void DrawCannon(const EnemyData& e) {
  // Two sines with a 500-frame period, half a period apart, each ranging from 0 to 0.5. They feed
  // two of the sphere's diffuse channels.
  const float c1 = 0.25f + 0.25f * GameSin(kTwoPi * static_cast<float>(GameFrame % 500) / 500.0f);
  const float c2 = 0.25f + 0.25f * GameSin(kTwoPi * static_cast<float>((GameFrame + 250) % 500) / 500.0f);
  const float p = Pulse(e.age, 1.0f, 0.05f);
  if (kiva::Model* sphere = SheetModel(e.colourSlot, kSphereSet, 0)) {
    kiva::SetBlendMode(kiva::BlendNormal);
    sphere->ResetTransform();
    sphere->SetPosition(e.pos[0], e.pos[1], 0.0f);
    sphere->SetDiffuse(e.shade, c2, 0.0f, c1, -1);
    sphere->SetScale(p * e.scale[0], p, p * e.scale[1]);
    sphere->RotateZ(kiva::RadToAngle(e.angle + kHalfPi));
    sphere->RotateX(kiva::DegToAngle(45));
    sphere->SetScrollV(static_cast<float>(GameFrame % 200) / 200.0f, -1);
    sphere->Update(0.0f);
    sphere->Render();
  }
  // The giant gun sits 180 units ahead of the cannon's position at full scale, and is drawn closer
  // while the cannon grows.
  const float reach = 180.0f * e.scale[0];
  ModelLayer giant = Layer(e, kGiantSet, 0, e.angle, e.scale[0], e.scale[0]);
  giant.x = e.pos[0] + reach * GameCos(e.angle);
  giant.y = e.pos[1] + reach * GameSin(e.angle);
  giant.alpha = e.shade;
  // scale[1] passes 1 during the fade, so the gun body turns black there and only its glow,
  // weakened by shade, remains.
  const float lit = e.scale[1] == 1.0f ? 1.0f : 0.0f;
  giant.red = giant.green = giant.blue = lit;
  DrawModelLayer(e.colourSlot, giant);
  kiva::SetBlendMode(kiva::BlendAdd);
  ModelLayer glow = giant;
  glow.frame = 1;
  glow.alpha = Pulse(e.age, 0.75f, 0.25f) * e.shade;
  glow.red = glow.green = glow.blue = 1.0f;
  DrawModelLayer(e.colourSlot, glow);
  kiva::SetBlendMode(kiva::BlendNormal);
}

}  // namespace

int RotorEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  CreateRow row{};
  // Unknown variants are refused with -1 and nothing is appended.
  if (!RowOf(variant, &row)) return -1;
  const int serial = EnemyNextSerial();
  EnemyData e;
  EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
  e.kind = CHARA_ROTOR;
  e.serial = serial;
  e.type = row.type;
  e.behaviour = row.behaviour;
  e.state = row.state;
  e.hpMax = row.hp;
  e.hp = e.hpMax;
  // Every record starts unhittable. Only the bit sets collidable, once it is fully grown.
  e.collidable = 0;
  e.hitShape = HitShape{0.0f, 0.0f, row.radius, 0.0f};
  e.scale[0] = row.scaleX;
  e.scale[1] = row.scaleY;
  e.shade = row.shade;
  e.mirror = 0;
  e.motionCurve = 0;
  return EnemyAppend(e);
}

bool RotorEnemyUpdate(EnemyData& e) {
  // Dispatch is by behaviour, not type. Types 201 and 203 records, and variant 600 under behaviour
  // kEmitter, rely on this.
  switch (e.behaviour) {
    case kBit:
    case kOrbitBit: return UpdateBit(e);
    case kMissile:
    case kMissileBack: return UpdateFlight(e);
    case kClinging:
    case kOnActor:
    case kStopped: return UpdateClinging(e);
    case kEmitter: return UpdateEmitter(e);
    case kCannon: return UpdateCannon(e);
    // Sweep behaviours go to UpdateSweep. Any other value keeps the record unchanged.
    default: return IsSweep(e.behaviour) ? UpdateSweep(e) : true;
  }
}

bool RotorEnemyOnDestroy(EnemyData& e) {
  // A bit's burst is one common effect, five scatters with delay 0, and five more with delays -10,
  // -13, -16, -19 and -22.
  if (e.type == kBit) {
    Common(e, 600, 0, e.pos, 0.0f);
    for (int i = 0; i < 5; ++i) {
      (void)WeaponScatterEffect(CHARA_NONE, 2100, 0, e.pos, 50.0f, 0.0f, e.ownerSerial, 0, e.ownerSide);
    }
    for (int j = 0; j < 5; ++j) {
      (void)WeaponScatterEffect(CHARA_NONE, 500, 0, e.pos, 30.0f, 0.0f, e.ownerSerial, -10 - 3 * j, e.ownerSide);
    }
    PlaySoundEffect(26);
  } else if (e.type == kMissile || e.type == kClinging) {
    Burst(e);
  }
  return false;
}

void RotorEnemyDraw(EnemyData& e) {
  switch (e.type) {
    case kBit: DrawBit(e); break;
    case kMissile:
    case kClinging: DrawMissile(e); break;
    case kCannon: DrawCannon(e); break;
    default: break;  // the markers and emitters are seen through what they lay
  }
}
