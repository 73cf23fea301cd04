/*
 * Runs DOBRA's actors, one record per create call. Create fills the record for its variant. Update
 * dispatches on behaviour to a routine per chakram mode, the smoke ball, the decoy or the clones.
 * On-destroy gives a chakram its debris burst or turns a smoke ball into a cloud. Draw picks a
 * sprite set and frame from type, state and counters. Between frames, each routine keeps its
 * progress in state, stateFrame, speed, heading, spin, angle, shade and scale, so a move that
 * rewrites behaviour or state hands the record to another routine.
 */
#include "game/actors/dobra_actor.h"

#include "engine/app/math.h"
#include "engine/model/model.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/dobra.h"
#include "game/effects/blur.h"
#include "game/shell/gamemath.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound.h"
#include "game/weapons/flash.h"
#include "game/weapons/weaponkind.h"

namespace {

// The draw compares a decoy's type with kDecoyType while update reads its behaviour, so the
// decoy's variant number and this value must stay equal.
constexpr int kDecoyType = 300, kCloneBehaviour = 400;
// Every record starts in kFlying (create writes state 0). The routines move it to kSettled, kOnRim
// or kFading, and any state other than kFlying and kSettled sends launched and homing blades into
// FadeOut.
constexpr int kFlying = 0, kSettled = 100, kOnRim = 10, kFading = 900;
// Her effects.
constexpr int kEffectGlint = 100, kEffectCloud = 200, kEffectBurst = 500;
// Beams and flashes of her chakrams and clones.
constexpr int kBeamMine = 100, kBeamThrownMine = 110;
// Flash codes each blade mode passes to WeaponFlash every frame it moves.
constexpr int kFlashLunge = 100, kFlashLaunched = 180, kFlashRimOut = 190, kFlashHoming = 195, kFlashClone = 410;
// One third of a turn (2π/3). Adding and subtracting it from an angle spreads three beams evenly
// around the circle.
constexpr float kThirdTurn = 2.0943952f;

// Subtracts at most one turn, and only above π. It suits angles that grow by small positive steps
// each frame; values below -π are left as they are.
void WrapOnce(float& a) {
  if (a > kPi) a -= kTwoPi;
}

// Loops both ways, so any finite angle ends in [-π, π]. For example, a facing of 3.0 plus π (about
// 6.14) becomes about -0.14.
float Wrapped(float a) {
  while (a > kPi) a -= kTwoPi;
  while (a < -kPi) a += kTwoPi;
  return a;
}

// Draw and on-destroy test the type field with this, so a blade whose mode a move has rewritten
// still bursts and draws as a chakram.
bool IsChakramType(int type) {
  return type == kDobraChakramOrbit || type == kDobraChakramLaunched || type == kDobraChakramHoming ||
         type == kDobraChakramRim;
}

// Spawns the effect at the actor's position, keyed to the owner's serial and side; the returned
// effect is dropped.
void Own(const EnemyData& e, int code, float angle) {
  (void)WeaponEffect(CHARA_DOBRA, code, 0, e.pos, angle, e.ownerSerial, e.ownerSide);
}
void Flash(const EnemyData& e, int code, float angle) {
  (void)WeaponFlash(CHARA_DOBRA, code, e.pos, angle, e.ownerSerial, e.ownerSide);
}
void Beam(const EnemyData& e, int code, float angle) {
  (void)WeaponBeam(CHARA_DOBRA, code, e.pos, angle, e.ownerSerial, e.ownerSide);
}
// Advances one frame along heading; a negative speed moves the blade backwards, which homing uses
// for its recoil.
void Step(EnemyData& e) {
  e.pos[0] += e.speed * GameCos(e.heading);
  e.pos[1] += e.speed * GameSin(e.heading);
}
// Without an opponent it returns the current heading, so turning toward it changes nothing.
float ToOpponent(const EnemyData& e) {
  const PlayerData* o = PlayerGetOpponent(e.ownerSide);
  if (o == nullptr) return e.heading;
  return GameAtan2(o->pos[1] - e.pos[1], o->pos[0] - e.pos[0]);
}

// ---------------------------------------------------------------- chakrams

bool UpdateOrbit(EnemyData& e) {
  // Looked up every frame. If the owner is gone the blade keeps its last position but still spins.
  PlayerData* o = PlayerFindBySerial(e.ownerSerial);
  const bool lunge = o != nullptr && o->action == DOBRA_LUNGE;
  const float sx = e.scale[0];
  // The update that finishes the spreading does only the spreading: the Lunge
  // strikes from the next one on.
  const bool orbiting = e.state == kSettled;
  // Speed doubles as the orbit radius here. It grows by 2 a frame until it passes 120, and shade
  // tracks it as speed/120, so the spin rates ramp up with the spread. On the frame it settles,
  // the blade becomes collidable.
  if (e.state == kFlying) {
    e.speed += 2.0f;
    e.shade = e.speed / 120.0f;
    if (e.speed > 120.0f) {
      e.speed = 120.0f;
      e.state = kSettled;
      e.shade = 1.0f;
      e.collidable = 1;
    }
    e.spin += e.shade * 0.05f;
    WrapOnce(e.spin);
    e.angle += e.shade * 0.5f;
    WrapOnce(e.angle);
  } else {
    // Once settled, the rates scale with scale[0] (1 from create), and a Lunge adds another fifth.
    e.spin += sx * 0.05f;
    if (lunge) e.spin += sx * 0.1f;
    WrapOnce(e.spin);
    e.angle += sx * 0.5f;
    if (lunge) e.angle += sx * 0.1f;
    WrapOnce(e.angle);
  }
  // heading fixes the blade's slot in the ring and spin turns the ring; the blade sits speed units
  // from the owner.
  if (o != nullptr) {
    e.pos[0] = o->pos[0] + e.speed * GameCos(e.heading + e.spin);
    e.pos[1] = o->pos[1] + e.speed * GameSin(e.heading + e.spin);
  }
  // orbiting was read before the spread could settle this frame. If it settles now, lunge still
  // needs o, so owner is non-null in this block.
  if (orbiting && lunge) {
    PlayerData* owner = o;
    // Beams come only on the owner's action frames 12 to 18 and only when the energy check
    // succeeds. The glint and the reversed-facing flash come on every Lunge frame.
    if (owner->actionFrame >= 12 && owner->actionFrame <= 18 && PlayerUseWeaponEnergy(owner, DOBRA_LUNGE)) {
      Beam(e, kBeamThrownMine, e.angle);
      Beam(e, kBeamThrownMine, e.angle + kThirdTurn);
      Beam(e, kBeamThrownMine, e.angle - kThirdTurn);
    }
    Own(e, kEffectGlint, e.angle);
    Flash(e, kFlashLunge, Wrapped(owner->facing + kPi));
  }
  return true;
}

// The burst at the arena edge: 18 mines fanned back inside, then fading.
void BurstAtEdge(EnemyData& e) {
  // j runs from -9 to 8, giving 18 beams 0.2 rad apart. They span heading+π-1.8 to heading+π+1.6,
  // so they fly back into the arena.
  for (int j = -9; j <= 8; ++j) Beam(e, kBeamThrownMine, e.heading + kPi + 0.2f * static_cast<float>(j));
  CommonEffect(2800, SideColour(e.ownerSide, 1), e.pos, 0.0f, e.ownerSerial, e.ownerSide);
  PlaySoundEffectTimed(25, 3);
  BlurRequest(10, 0.75f, 1);
  // stateFrame is reset so the draw can step a launched blade's frame down while it fades.
  e.state = kFading;
  e.stateFrame = 0;
}

// The outbound flight of a launched or rim blade, up to its mine trail.
void Outbound(EnemyData& e, int flash) {
  // The callers' edge checks wait for full speed (20), so a blade still accelerating cannot burst.
  if (e.speed < 20.0f) e.speed += 1.0f;
  e.angle += e.scale[0] * 0.5f;
  WrapOnce(e.angle);
  Step(e);
  Flash(e, flash, e.heading);
  Own(e, kEffectGlint, e.angle);
  // Drops a mine beam on every even age while moving.
  if (e.speed > 0.0f && e.age % 2 == 0) Beam(e, kBeamMine, e.heading);
}

// Shade drops 0.02 a frame, so a blade at full shade is erased after about 50 frames. angle is not
// wrapped here.
bool FadeOut(EnemyData& e) {
  e.shade -= 0.02f;
  e.angle += e.shade * e.scale[0] * 0.5f;
  return e.shade > 0.0f;
}

bool UpdateLaunched(EnemyData& e) {
  if (e.state != kFlying) return FadeOut(e);
  Outbound(e, kFlashLaunched);
  // The burst only happens at full speed, when the point fails GameIsInsideArena with margin -10.
  if (e.speed >= 20.0f && !GameIsInsideArena(e.pos, -10.0f)) BurstAtEdge(e);
  return true;
}

bool UpdateHoming(EnemyData& e) {
  // Fades in by 0.1 a frame; the update that reaches 1 only settles and does not move.
  if (e.state == kFlying) {
    e.shade += 0.1f;
    if (e.shade >= 1.0f) {
      e.shade = 1.0f;
      e.state = kSettled;
      e.stateFrame = 0;
    }
    return true;
  }
  if (e.state != kSettled) return FadeOut(e);
  // A negative speed is a recoil that slows by 1 a frame. On the frame it reaches 0 the heading
  // gets a random ±0.5 jitter, and after that the blade speeds up to 20 and turns toward the
  // opponent by 0.01 a frame at most.
  if (e.speed < 0.0f) {
    e.speed += 1.0f;
    if (e.speed >= 0.0f) e.heading += kiva::RandFloat(-0.5f, 0.5f);
  } else {
    if (e.speed < 20.0f) e.speed += 1.0f;
    TurnToward(e.heading, ToOpponent(e), 0.01f);
  }
  Step(e);
  e.angle += e.shade * e.scale[0] * 0.5f;
  // Wrapped at 2π, not at π as in the other modes.
  if (e.angle > kTwoPi) e.angle -= kTwoPi;
  Own(e, kEffectGlint, e.angle);
  Flash(e, kFlashHoming, e.heading);
  if (e.speed >= 20.0f && !GameIsInsideArena(e.pos, -10.0f)) BurstAtEdge(e);
  return true;
}

bool UpdateRim(EnemyData& e) {
  if (e.state == kFlying) {
    Outbound(e, kFlashRimOut);
    // Margin 10 here, not -10. Once outside, the blade is pinned to the rim: spin becomes its
    // polar angle about the arena origin, and speed restarts at 0 as an angular rate.
    if (e.speed >= 20.0f && !GameIsInsideArena(e.pos, 10.0f)) {
      e.state = kOnRim;
      e.stateFrame = 0;
      e.speed = 0.0f;
      e.spin = GameAtan2(e.pos[1], e.pos[0]);
      PlaySoundEffectTimed(25, 3);
      BlurRequest(10, 0.75f, 1);
    }
    return true;
  }
  // stateFrame 0 to 99 holds still. From 100 to 449 the rate rises by 0.00025 a frame to its cap
  // of 0.015 rad after 60 frames. From 450 it decays by 5% a frame.
  if (e.stateFrame >= 450) {
    e.speed *= 0.95f;
  } else if (e.stateFrame >= 100) {
    e.speed += 0.00025f;
    if (e.speed > 0.015f) e.speed = 0.015f;
  }
  e.spin += e.speed;
  // Rides a circle of radius 540 about the origin.
  e.pos[0] = 540.0f * GameCos(e.spin);
  e.pos[1] = 540.0f * GameSin(e.spin);
  e.angle += e.scale[0] * 0.5f;
  WrapOnce(e.angle);
  // Aims the flash from the blade at the arena centre.
  if (e.stateFrame < 450) Flash(e, kFlashHoming, GameAtan2(-e.pos[1], -e.pos[0]));
  if (e.stateFrame > 100 && e.stateFrame < 450) Own(e, kEffectGlint, e.angle);
  // Erased exactly at stateFrame 500, so this relies on the counter passing through every value.
  return e.stateFrame != 500;
}

// ---------------------------------------------------------------- smoke, decoy, clones

bool UpdateSmokeBall(EnemyData& e) {
  // The ball grows by 0.2 a frame up to 1 and slows by 0.25 a frame after frame 5. Once stopped,
  // or outside the arena with margin 10, its own on-destroy turns it into the cloud.
  if (e.state == kFlying) {
    e.scale[0] += 0.2f;
    if (e.scale[0] > 1.0f) e.scale[0] = 1.0f;
    if (e.stateFrame > 5) e.speed -= 0.25f;
    Step(e);
    e.angle += e.scale[0] * 0.25f;
    WrapOnce(e.angle);
    if (e.speed <= 0.0f || !GameIsInsideArena(e.pos, 10.0f)) (void)DobraEnemyOnDestroy(e);
    return true;
  }
  // The cloud puffs every 5th frame, at a random point within 60 units and with a random turn.
  if (e.stateFrame % 5 == 0) {
    const float a = kiva::RandFloat(-kPi, kPi);
    const float r = kiva::RandFloat(0.0f, 60.0f);
    const float at[3] = {e.pos[0] + r * GameCos(a), e.pos[1] + r * GameSin(a), 0.0f};
    const float turn = kiva::RandFloat(-kPi, kPi);
    (void)WeaponEffect(CHARA_DOBRA, kEffectCloud, 0, at, turn, e.ownerSerial, e.ownerSide);
  }
  if (PlayerData* o = PlayerGetOpponent(e.ownerSide)) {
    // While the opponent is within 100 units it gets condition 4 with 16 every frame; the cloud is
    // erased after stateFrame 300.
    if (GetDistance(o->pos, e.pos) < 100.0f) PlayerApplyCondition(o, 4, 16);
  }
  return e.stateFrame <= 300;
}

bool UpdateClone(EnemyData& e) {
  // Grows from (0, 2) to (1, 1) in steps of 0.1, about ten frames; stateFrame restarts for the
  // strike timing.
  if (e.state == kFlying) {
    e.scale[0] += 0.1f;
    e.scale[1] -= 0.1f;
    if (e.scale[0] >= 1.0f) {
      e.scale[0] = 1.0f;
      e.scale[1] = 1.0f;
      e.stateFrame = 0;
      e.state = kSettled;
    }
    return true;
  }
  // At frame 5 it dashes at the opponent at speed 10, at frame 10 it flashes, after 20 it slows by
  // 15% a frame, and after 40 it loses 0.1 shade a frame until it is erased about ten frames
  // later.
  if (e.stateFrame == 5) {
    e.speed = 10.0f;
    e.heading = ToOpponent(e);
    e.angle = e.heading;
  }
  if (e.stateFrame == 10) Flash(e, kFlashClone, e.angle);
  if (e.stateFrame > 20) e.speed *= 0.85f;
  Step(e);
  if (e.stateFrame > 40) {
    e.shade -= 0.1f;
    if (e.shade <= 0.0f) return false;
  }
  return true;
}

// ---------------------------------------------------------------- drawing

kiva::Model* ModelOf(const EnemyData& e, int set, int frame) { return CharaModel(e.colourSlot, set, frame); }

// Skips silently when the set or frame has no model. The order of steps is reset, position,
// diffuse, scale, Z turn by angle, then update and render.
void DrawSpun(const EnemyData& e, int set, int frame, float a, float r, float g, float b, float sx, float sy) {
  kiva::Model* m = ModelOf(e, set, frame);
  if (m == nullptr) return;
  m->ResetTransform();
  m->SetPosition(e.pos[0], e.pos[1], 0.0f);
  m->SetDiffuse(a, r, g, b, -1);
  m->SetScale(sx, sy, 1.0f);
  m->RotateZ(kiva::RadToAngle(e.angle));
  m->Update(0.0f);
  m->Render();
}

// The decoy and the clones: her poses, white first, turned by the facing rule.
void DrawPoseCopy(const EnemyData& e, int set, int frame, float a, float level) {
  kiva::Model* m = ModelOf(e, set, frame);
  if (m == nullptr) return;
  // Clears any earlier diffuse before writing a grey level into all three colour channels: 0 draws
  // the pose dark, 1 draws it white.
  ModelResetDiffuse(&m);
  m->ResetTransform();
  m->SetDiffuse(a, level, level, level, -1);
  m->SetScale(e.scale[0], e.scale[1], 1.0f);
  m->SetPosition(e.pos[0], e.pos[1], 0.0f);
  (void)CharaOrientFacing(m, e.angle);
  m->Update(0.0f);
  m->Render();
}

// An upper clamp only; the callers pass values that are never negative.
int CapAt(int v, int cap) { return v > cap ? cap : v; }

}  // namespace

// Builds one record. A variant without a case returns -1 before anything is appended, and hp is
// filled from hpMax after the switch.
int DobraEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  EnemyData e;
  EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
  e.kind = CHARA_DOBRA;
  e.type = variant;
  e.state = 0;
  e.mirror = 0;
  e.motionCurve = 0;
  e.shade = 1.0f;
  switch (variant) {
    case kDobraActorChakram:
      e.behaviour = kDobraChakramOrbit;
      e.hpMax = 500;
      e.collidable = 0;
      e.hitShape = HitShape{0.0f, 0.0f, 30.0f, 0.0f};
      e.scale[0] = 1.0f;
      // scale[0] also multiplies the spin rates, and the chakram draw uses scale[0] for both axes,
      // so scale[1] does not show.
      e.scale[1] = 0.0f;
      // A chakram starts dark and non-collidable; the spread in UpdateOrbit brings both up.
      e.shade = 0.0f;
      break;
    case kDobraActorSmokeBall:
      e.behaviour = kDobraActorSmokeBall;
      e.hpMax = 50;
      e.collidable = 1;
      e.hitShape = HitShape{0.0f, 0.0f, 20.0f, 0.0f};
      e.scale[0] = 0.0f;
      e.scale[1] = 0.0f;
      break;
    case kDobraActorDecoy:
      e.behaviour = kDecoyType;
      e.hpMax = 999;
      e.collidable = 0;
      e.hitShape = HitShape{0.0f, 0.0f, 0.0f, 0.0f};
      e.scale[0] = 1.0f;
      e.scale[1] = 1.0f;
      break;
    case kDobraActorClone:
    case kDobraActorClone + 1:
    case kDobraActorClone + 2:
      e.behaviour = kCloneBehaviour;
      e.hpMax = 999;
      e.collidable = 0;
      e.hitShape = HitShape{0.0f, 0.0f, 0.0f, 0.0f};
      e.scale[0] = 0.0f;
      e.scale[1] = 2.0f;
      break;
    default:
      return -1;
  }
  e.hp = e.hpMax;
  e.serial = EnemyNextSerial();
  return EnemyAppend(e);
}

// Behaviours without a case keep their record alive.
bool DobraEnemyUpdate(EnemyData& e) {
  switch (e.behaviour) {
    case kDobraChakramOrbit:
      return UpdateOrbit(e);
    case kDobraChakramLaunched:
      return UpdateLaunched(e);
    case kDobraChakramHoming:
      return UpdateHoming(e);
    case kDobraChakramRim:
      return UpdateRim(e);
    case kDobraActorSmokeBall:
      return UpdateSmokeBall(e);
    case kDecoyType:
      // The decoy squashes from (1, 1), about ten frames until x reaches 0.
      e.scale[0] -= 0.1f;
      e.scale[1] += 0.2f;
      return e.scale[0] > 0.0f;
    case kCloneBehaviour:
      return UpdateClone(e);
    default:
      return true;
  }
}

// Also called directly from UpdateSmokeBall, which ignores the result.
bool DobraEnemyOnDestroy(EnemyData& e) {
  if (IsChakramType(e.type)) {
    CommonEffect(600, 0, e.pos, 0.0f, e.ownerSerial, e.ownerSide);
    // Debris: five scatters of one code, then five of another with delays -10, -13, ... -22.
    for (int i = 0; i < 5; ++i) {
      (void)WeaponScatterEffect(CHARA_NONE, 2100, 0, e.pos, 50.0f, 0.0f, e.ownerSerial, 0, e.ownerSide);
    }
    for (int i = 0; i < 5; ++i) {
      (void)WeaponScatterEffect(CHARA_NONE, 500, 0, e.pos, 30.0f, 0.0f, e.ownerSerial, -10 - 3 * i, e.ownerSide);
    }
    PlaySoundEffect(26);
    return false;
  }
  // The ball becomes the cloud: settled, hp 999 and non-collidable, with a fresh stateFrame. The
  // burst effect takes on the ball's age. Returning true keeps the record.
  if (e.type == kDobraActorSmokeBall) {
    e.state = kSettled;
    e.hp = 999;
    e.stateFrame = 0;
    e.collidable = 0;
    const int c = SideColour(e.ownerSide, 0);
    CommonEffect(1301, c, e.pos, 0.0f, e.ownerSerial, e.ownerSide);
    CommonEffect(1302, c, e.pos, 0.0f, e.ownerSerial, e.ownerSide);
    if (EffectData* burst =
            WeaponEffect(CHARA_DOBRA, kEffectBurst, 0, e.pos, e.angle, e.ownerSerial, e.ownerSide)) {
      burst->age = e.age;
    }
    PlaySoundEffect(29);
    return true;
  }
  return false;
}

void DobraEnemyDraw(EnemyData& e) {
  if (IsChakramType(e.type)) {
    // age/50 capped at 2 gives frame 0 for ages 0 to 49, frame 1 for 50 to 99, and frame 2 after
    // that.
    int frame = CapAt(e.age / 50, 2);
    if (e.type == kDobraChakramLaunched && e.state == kFading) {
      // Only a fading launched blade steps back, one frame per 20 stateFrames. For example, frame
      // 2 at stateFrame 45 gives 2 - 2 = 0.
      frame -= e.stateFrame / 20;
      if (frame < 0) frame = 0;
    }
    DrawSpun(e, DOBRA_SET_CHAKRAM, frame, e.shade, e.shade, e.shade, e.shade, e.scale[0], e.scale[0]);
    return;
  }
  if (e.type == kDobraActorSmokeBall) {
    // A settled ball is the cloud, which is drawn only through its effects.
    if (e.state == kSettled) return;
    // The ball pulses ±15% over a 10-age period and cycles its 6 frames every 3 ages.
    const float s = (1.0f + 0.15f * GameSin(kTwoPi * static_cast<float>(e.age % 10) / 10.0f)) * e.scale[0];
    DrawSpun(e, DOBRA_SET_SMOKE_BALL, (e.age / 3) % 6, 1.0f, e.shade, e.shade, e.shade, s, s);
    return;
  }
  if (e.type == kDecoyType) {
    DrawPoseCopy(e, DOBRA_SHIELD, CapAt(e.stateFrame / 2, 4), 1.0f, 0.0f);
    return;
  }
  if (e.type >= kDobraActorClone && e.type <= kDobraActorClone + 2) {
    const float level = e.scale[0] < 1.0f ? 0.0f : 1.0f;
    if (e.state == kFlying) {
      DrawPoseCopy(e, DOBRA_SHIELD, CapAt(e.stateFrame / 2, 4), e.shade, level);
      return;
    }
    const int k = e.type - kDobraActorClone;
    const int set = DOBRA_INFIGHT_A + k;
    // A clone holds frame 0 for 5 frames, then moves on one frame every 4, capped at 3+k. For
    // example, clone k=2 at stateFrame 29 gives 24/4 = 6, capped to 5.
    const int frame = e.stateFrame < 5 ? 0 : CapAt((e.stateFrame - 5) / 4, 3 + k);
    DrawPoseCopy(e, set, frame, e.shade, level);
  }
}
