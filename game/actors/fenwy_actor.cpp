/*
 * Runs FENWY's actors, some built from several records. PartsOf lists the records of a variant;
 * create gives them one shared serial, links parents and children by id and appends the root
 * first. Update dispatches on behaviour. Carriers reach their wisps through childIds and
 * EnemyFind, dwarves restyle their arm and gun by scanning EnemyList for their serial, and the
 * arach reaches its legs by owner serial. Release turns a triangle wisp into a free wisp by
 * rewriting its type and behaviour. Draw goes by type and overlays additive glow frames.
 */
#include "game/actors/fenwy_actor.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/model/model.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/effect.h"
#include "game/effects/spark.h"
#include "game/effects/speedline.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// Behaviours (and the types that share their number).
constexpr int kWisp = 100, kWispB = 110, kSwarmWisp = 120, kCarrier = 150, kTriangleWisp = 160;
// Wisps of the triangle take type 160 to 162 but all run behaviour 160. A released wisp becomes
// type 190.
constexpr int kTriangleWisp2 = 161, kTriangleWisp3 = 162, kLaunchedWisp = 190;
// The dwarf's gun switches between behaviours 220 (idle) and 221 (firing) through SetParts.
constexpr int kDwarf = 200, kKamikaze = 201, kArm = 210, kGun = 220, kGunFiring = 221;
constexpr int kCube = 300, kCubeSlow = 301, kCubeShield = 350, kCubeShieldSlow = 351;
constexpr int kImpact = 400;
// The arach's body, two legs and head.
constexpr int kArach = 500, kLegA = 510, kLegB = 520, kHead = 530;

// States.
constexpr int kGrowing = 0, kHover = 10, kFlying = 20, kShrinking = 90;
// Some numbers coincide: kWalk equals kHover and kCharge equals kFlying. Each routine reads only
// its own set, and PartHidden and DwarfBodyFrame read the dwarf's states.
constexpr int kGuard = 99, kWalk = 10, kWalkBack = 11, kCharge = 20, kLeaving = 1;
// Carrier states after growing: seek while drifting at the opponent, then count down once outside
// the arena.
constexpr int kCarrierSeek = 100, kCarrierOutside = 200;
// States of the impact field.
constexpr int kFieldActive = 100, kFieldFading = 900;

// Sprite sets.
constexpr int kWispSet = 191, kDwarfSet = 193, kImpactSet = 194, kCubeSet = 195, kCubeBSet = 196;
constexpr int kArachSet = 197;

// Whip variant every wisp starts on its growth.
constexpr int kWhipWisp = 2;

// ---------------------------------------------------------------- creates

struct Part {
  // One record's template. attach and local become attachOffset and localOffset, and curve becomes
  // motionCurve.
  int type, behaviour, hp;
  uint8_t collidable, bodyMode, noDamage;
  HitShape shape;
  float scaleX, scaleY;
  uint8_t mirror;
  int curve;
  float attach[3];
  float local[3];
};
constexpr HitShape kNoShape{0.0f, 0.0f, 0.0f, 0.0f};
constexpr HitShape kWispShape{0.0f, 0.0f, 10.0f, 0.0f};
constexpr HitShape kCubeShape{30.0f, 30.0f, 0.0f, 0.0f};

// A part with no mirror, curve 0 and zero offsets.
Part Single(int type, int behaviour, int hp, uint8_t collidable, uint8_t bodyMode, uint8_t noDamage, HitShape shape,
            float sx, float sy) {
  return Part{type, behaviour, hp, collidable, bodyMode, noDamage, shape, sx, sy, 0, 0, {0, 0, 0}, {0, 0, 0}};
}

// The records of a variant in push order; 0 for a variant the kind lacks.
// Parts after the first hang on the root (or, for the dwarf's gun, on the arm).
int PartsOf(int variant, Part out[4]) {
  // At most four parts, which matches the out array and the three childIds of a root.
  switch (variant) {
    case 100: case 110:
      out[0] = Single(variant, variant, 100, 0, 0, 0, kWispShape, 0.0f, 3.0f);
      return 1;
    case 120:
      // Swarm wisps keep type 100, so they draw and burst as wisps.
      out[0] = Single(kWisp, kSwarmWisp, 100, 0, 0, 0, kWispShape, 0.0f, 3.0f);
      return 1;
    case 150:
      // The carrier has no shape and no sprite. Its three wisps use curve 2.
      out[0] = Single(kCarrier, kCarrier, 100, 0, 0, 0, kNoShape, 0.0f, 0.0f);
      for (int i = 0; i < 3; ++i) {
        out[1 + i] = Single(kTriangleWisp + i, kTriangleWisp, 100, 0, 0, 0, kWispShape, 0.0f, 3.0f);
        out[1 + i].curve = 2;
      }
      return 4;
    case 200:
      // Body (collidable, radius 40) with an arm on curve 4, and a gun on curve 3 offset along x.
      out[0] = Part{kDwarf, kDwarf, 500, 1, 0, 0, {0.0f, 0.0f, 40.0f, 0.0f}, 0.0f, 3.0f, 1, 0, {0, 0, 0}, {0, 0, 0}};
      out[1] = Part{kArm, kArm, 999, 0, 0, 0, kNoShape, 0.0f, 3.0f, 1, 4, {0, 0, 0}, {0, 0, 0}};
      out[2] = Part{kGun, kGun, 999, 0, 0, 0, kNoShape, 0.0f, 3.0f, 1, 3, {-20.0f, 0, 0}, {5.0f, 0, 0}};
      return 3;
    case 300: case 301:
      out[0] = Single(variant, variant, 100, 0, 1, 0, kCubeShape, 0.0f, 3.0f);
      return 1;
    case 350: case 351:
      out[0] = Single(variant, variant, 100, 0, 0, 1, kCubeShape, 0.0f, 3.0f);
      return 1;
    case 400:
      // Collidable without a shape; UpdateImpact grows its radius.
      out[0] = Single(kImpact, kImpact, 200, 1, 1, 0, kNoShape, 0.0f, 0.0f);
      return 1;
    case 500:
      // The body and two legs have shapes and bodyMode 1. The legs hang 82 to each side on curves
      // 8 and 11, and the head sits 120 ahead.
      out[0] = Part{kArach, kArach, 999, 1, 1, 1, {30.0f, 120.0f, 60.0f, 0.0f}, 1.0f, 1.0f, 1, 0, {0, 0, 0}, {0, 0, 0}};
      out[1] = Part{kLegA, kLegA, 999, 0, 1, 1, {100.0f, 30.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1, 8, {0, 82.0f, 0},
                    {136.0f, 0, 0}};
      out[2] = Part{kLegB, kLegB, 999, 0, 1, 1, {100.0f, 30.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1, 11, {0, -82.0f, 0},
                    {136.0f, 0, 0}};
      out[3] = Part{kHead, kHead, 999, 0, 0, 1, kNoShape, 1.0f, 1.0f, 1, 3, {120.0f, 0, 0}, {0, 0, 0}};
      return 4;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- shared steps

EffectData* OwnEffect(const EnemyData& e, int code, int sub, const float pos[3], float angle) {
  return WeaponEffect(CHARA_FENWY, code, sub, pos, angle, e.ownerSerial, e.ownerSide);
}
// A negative delay is how later calls stagger a burst of effects.
EffectData* Common(const EnemyData& e, int code, int sub, const float pos[3], float angle, int delay = 0) {
  return WeaponEffectDelayed(CHARA_NONE, code, sub, pos, angle, e.ownerSerial, delay, e.ownerSide);
}
void Flash(const EnemyData& e, int code, float angle) {
  (void)WeaponFlash(CHARA_FENWY, code, e.pos, angle, e.ownerSerial, e.ownerSide);
}
// Colour of the owner's side from the given column.
int Colour(const EnemyData& e, int column) { return SideColour(e.ownerSide, column); }

// Corrects by at most one turn each way, enough for a small step past ±π.
void WrapAngle(float& a) {
  if (a > kPi) a -= kTwoPi;
  if (a < -kPi) a += kTwoPi;
}
void Step(EnemyData& e, float angle) {
  e.pos[0] += e.speed * GameCos(angle);
  e.pos[1] += e.speed * GameSin(angle);
}
void Brighten(EnemyData& e, float step) {
  e.shade += step;
  if (e.shade > 1.0f) e.shade = 1.0f;
}
// Grow-in step (x by `step`, y by twice it back); true on the update that
// completes it (stateFrame reached `length`): scale (1, 1).
bool GrowIn(EnemyData& e, float step, int length) {
  // Duration is set by stateFrame, not by the scale. Whatever the steps overshoot or fall short by
  // is hidden by the snap to (1, 1).
  e.scale[0] += step;
  e.scale[1] -= 2.0f * step;
  if (e.stateFrame < length) return false;
  e.scale[0] = e.scale[1] = 1.0f;
  return true;
}
// Shrink-out: false on the update where scale x is 0 or below.
bool ShrinkOut(EnemyData& e) {
  e.scale[0] -= 0.1f;
  e.scale[1] += 0.2f;
  return e.scale[0] > 0.0f;
}
void Enter(EnemyData& e, int state) {
  // The first update after entering sees stateFrame 0 plus however the counter has advanced.
  e.state = state;
  e.stateFrame = 0;
}

// The homing step of the wisps toward a point: the orbit angle turns by spin,
// the direction of travel turns toward the point by at most |spin| x k.
void HomeToward(EnemyData& e, float tx, float ty, float k) {
  // heading serves here as the orbit angle of the chased point, and angle as the direction of
  // travel.
  e.heading += e.spin;
  WrapAngle(e.heading);
  const float d = GameAtan2(ty - e.pos[1], tx - e.pos[0]);
  TurnToward(e.angle, d, GameAbs(e.spin) * k);
  Step(e, e.angle);
}
// The target circles centre at radius; heading advances by spin. With spin 0.025 the point goes
// round once about every 251 frames (2π/0.025).
void HomeAround(EnemyData& e, const float centre[3], float radius, float k) {
  HomeToward(e, centre[0] + radius * GameCos(e.heading), centre[1] + radius * GameSin(e.heading), k);
}

// Attaches a whip to this record by its id.
void StartWhip(const EnemyData& e) { (void)WhipCreateTable[CHARA_FENWY](kWhipWisp, e.colourSlot, e.id); }

// The burst of a wisp flying at the opponent.
void WispBurst(const EnemyData& e) {
  Flash(e, 150, e.heading);
  (void)OwnEffect(e, 200, Colour(e, 0), e.pos, e.heading);
}

// ---------------------------------------------------------------- wisps

bool WispFlying(EnemyData& e) {
  // Slows by 2.5% a frame while above speed 5 or after frame 200. The orbit radius is speed×30, so
  // a swarm wisp at 20 chases a 600-unit circle that closes in as it slows.
  if (e.speed > 5.0f || e.stateFrame > 200) e.speed *= 0.975f;
  if (const PlayerData* o = PlayerGetOpponent(e.ownerSide)) HomeAround(e, o->pos, e.speed * 30.0f, 5.0f);
  // Bursts and is erased at stateFrame 250.
  if (e.stateFrame >= 250) {
    WispBurst(e);
    PlaySoundEffectTimed(29, 4);
    return false;
  }
  return true;
}

void WispEndHover(EnemyData& e) {
  // A hovering wisp shrinks away at frame 599 and stops colliding.
  if (e.stateFrame >= 599) {
    Enter(e, kShrinking);
    e.collidable = 0;
  }
}

bool UpdateWisp(EnemyData& e) {
  const bool second = e.behaviour == kWispB;
  switch (e.state) {
    case kGrowing:
      // Growing finishes into hover: collidable, a whip, and for the 110 wisp an effect keyed to
      // its own id.
      if (GrowIn(e, 0.1f, 10)) {
        Enter(e, kHover);
        e.collidable = 1;
        if (second) (void)WeaponEffect(CHARA_FENWY, 100, 0, e.pos, 0.0f, e.id, e.ownerSide);
        StartWhip(e);
      }
      return true;
    case kFlying:
      // A flying 110 wisp stays put; only 100 and released wisps fly.
      return second ? true : WispFlying(e);
    case kShrinking:
      return ShrinkOut(e);
    default:
      break;
  }
  Brighten(e, 0.1f);
  const PlayerData* owner = PlayerFindBySerial(e.ownerSerial);
  if (second) {
    if (owner != nullptr) {
      HomeAround(e, owner->pos, 100.0f, 2.5f);
      if (e.stateFrame % 2 == 0) Flash(e, 100, e.heading);
    }
  } else if (e.stateFrame % 200 < 30) {
    if (e.stateFrame % 10 == 1) {
      const PlayerData* o = PlayerGetOpponent(e.ownerSide);
      if (o != nullptr && e.stateFrame % 200 == 1) e.angle = GameAtan2(o->pos[1] - e.pos[1], o->pos[0] - e.pos[0]);
      (void)WeaponBeam(CHARA_FENWY, 100, e.pos, e.angle, e.ownerSerial, e.ownerSide);
      (void)Common(e, 1300, Colour(e, 0), e.pos, 0.0f);
      PlaySoundEffectTimed(15, 4);
    }
  } else if (owner != nullptr) {
    HomeAround(e, owner->pos, 100.0f, 5.0f);
  }
  // Whichever branch ran, the hover ends at frame 599.
  WispEndHover(e);
  return true;
}

bool UpdateSwarmWisp(EnemyData& e) {
  if (e.state == kGrowing) {
    // Growth leads straight into flight at speed 20 and spin 0.025, with stateFrame set to 150, so
    // WispFlying's cutoff at 250 comes after 100 frames.
    if (GrowIn(e, 0.1f, 10)) {
      e.shade = 1.0f;
      e.spin = 0.025f;
      e.speed = 20.0f;
      e.state = kFlying;
      e.stateFrame = 150;
      e.collidable = 1;
      StartWhip(e);
    }
    return true;
  }
  if (e.state == kFlying) return WispFlying(e);
  return true;
}

// A wisp leaves its triangle: it belongs to no carrier and flies as a plain wisp.
void Release(EnemyData& w, int state) {
  // With parentId -1 and behaviour 100, UpdateWisp drives the wisp; type 190 gives it the launched
  // frames in the draw and the wisp burst in on-destroy.
  w.parentId = -1;
  w.type = kLaunchedWisp;
  w.behaviour = kWisp;
  w.stateFrame = 0;
  w.state = state;
  w.shade = 1.0f;
}

bool UpdateCarrier(EnemyData& e) {
  if (e.state == kGrowing) {
    // Drifts on while slowing by 5% a frame. After 100 frames it stops and turns to the opponent.
    e.speed *= 0.95f;
    Step(e, e.heading);
    if (e.stateFrame >= 100) {
      Enter(e, kCarrierSeek);
      e.speed = 0.0f;
      if (const PlayerData* o = PlayerGetOpponent(e.ownerSide)) {
        e.heading = GameAtan2(o->pos[1] - e.pos[1], o->pos[0] - e.pos[0]);
      }
    }
  } else if (e.state == kCarrierSeek) {
    // Speeds up by 0.025 a frame to 2, which takes 80 frames, until it leaves the arena with
    // margin 0.
    e.speed += 0.025f;
    if (e.speed > 2.0f) e.speed = 2.0f;
    Step(e, e.heading);
    if (!GameIsInsideArena(e.pos, 0.0f)) Enter(e, kCarrierOutside);
  } else if (e.state == kCarrierOutside && e.stateFrame >= 100) {
    // 100 frames outside, it lets its wisps shrink away and is erased.
    for (int i = 0; i < 3; ++i) {
      if (EnemyData* w = EnemyFind(e.childIds[i])) Release(*w, kShrinking);
    }
    return false;
  }
  EnemyData* wisps[3];
  int found = 0;
  for (int i = 0; i < 3; ++i) {
    // Checked every frame, growing included; a negative child id counts as lost.
    wisps[i] = e.childIds[i] >= 0 ? EnemyFind(e.childIds[i]) : nullptr;
    if (wisps[i] != nullptr) ++found;
  }
  // Once a wisp is lost the triangle breaks up. Each remaining wisp flies outward from the carrier
  // at speed 20, and the carrier is erased.
  if (found < 3) {
    for (EnemyData* w : wisps) {
      if (w == nullptr) continue;
      Release(*w, kFlying);
      w->spin = 0.025f;
      w->speed = 20.0f;
      w->heading = GameAtan2(w->pos[1] - e.pos[1], w->pos[0] - e.pos[0]);
    }
    return false;
  }
  if (PlayerData* o = PlayerGetOpponent(e.ownerSide)) {
    // The opponent inside the triangle of the three wisps gets condition 3 with 200 each frame.
    if (PointInTriangle3(wisps[0]->pos, wisps[1]->pos, wisps[2]->pos, o->pos)) PlayerApplyCondition(o, 3, 200);
  }
  // Turns the triangle by 0.025 a frame; UpdateTriangleWisp places the wisps from this angle.
  e.angle += 0.025f;
  if (e.angle > kPi) e.angle -= kTwoPi;
  return true;
}

bool UpdateTriangleWisp(EnemyData& e) {
  if (e.state == kGrowing) {
    if (GrowIn(e, 0.1f, 10)) {
      Enter(e, kHover);
      e.collidable = 1;
      StartWhip(e);
    }
  } else {
    Brighten(e, 0.1f);
  }
  // The wisp keeps its place while it has no parent.
  const EnemyData* parent = EnemyFind(e.parentId);
  if (parent == nullptr) return true;
  float a = parent->angle;
  // Type 160 takes the carrier's angle and the other two sit a third of a turn either side, all
  // 100 units out.
  if (e.type == kTriangleWisp2) a += 2.0943952f;
  if (e.type == kTriangleWisp3) a -= 2.0943952f;
  e.pos[0] = parent->pos[0] + 100.0f * GameCos(a);
  e.pos[1] = parent->pos[1] + 100.0f * GameSin(a);
  return true;
}

// ---------------------------------------------------------------- dwarves

// Arm and gun of the body's serial get new curves (and the gun its behaviour).
struct PartChange {
  int armCurve;
  int gunCurve;
  int gunBehaviour;  // -1 kept
  bool gunFrameReset;
  bool leave;        // state 1 and shade 0 for both
};
// Records from one create share a serial, so this scans the whole list for the body's arm and gun.
// The body itself and any other type are skipped.
void SetParts(const EnemyData& body, const PartChange& c) {
  for (EnemyData& part : EnemyList) {
    if (part.serial != body.serial) continue;
    if (part.type == kArm) {
      part.motionCurve = c.armCurve;
      part.motionFrame = 0;
    } else if (part.type == kGun) {
      if (c.gunBehaviour >= 0) part.behaviour = c.gunBehaviour;
      if (c.gunFrameReset) part.stateFrame = 0;
      part.motionCurve = c.gunCurve;
      part.motionFrame = 0;
    } else {
      continue;
    }
    if (c.leave) {
      part.state = kLeaving;
      part.shade = 0.0f;
    }
  }
}

float AngleTo(const EnemyData& e, const float to[3]) { return GameAtan2(to[1] - e.pos[1], to[0] - e.pos[0]); }

void ChargeStep(EnemyData& e) {
  const PlayerData* o = PlayerGetOpponent(e.ownerSide);
  // Frame 100 starts the dash at the opponent at speed 20, slowing 5% a frame. Speed falls below 5
  // after 28 frames, ending the sparks, and below 3 after 37, ending the flashes.
  if (e.stateFrame == 100) {
    if (o != nullptr) {
      e.angle = AngleTo(e, o->pos);
      e.heading = e.angle;
    }
    e.speed = 20.0f;
    PlaySoundEffect(32);
  }
  if (e.stateFrame >= 100) {
    Step(e, e.heading);
    e.speed *= 0.95f;
    if (e.stateFrame == 101) {
      // Five run effects staggered by delays 0, -3, ... -12.
      for (int i = 0; i < 5; ++i) {
        const RunDraw d = DrawRunEffect(2610, 4, e.heading, 0.15f, RunOrder::CodeFirst);
        (void)Common(e, d.code, 13, e.pos, d.angle, -3 * i);
      }
    }
    if (e.speed > 5.0f) {
      const float r = kiva::RandFloat(-kHalfPi, kHalfPi);
      // Sparks behind: cos of r within ±π/2 puts x between -10 and 20, and y within ±50, turned by
      // angle.
      float offset[2] = {GameCos(r) * 30.0f - 10.0f, GameSin(r) * 50.0f};
      RotateVector(offset, e.angle);
      const float at[3] = {e.pos[0] + offset[0], e.pos[1] + offset[1], e.pos[2]};
      SparkCreate(2010, Colour(e, 0), 6, 1, e.angle + kPi, at, e.ownerSerial);
    }
    if (e.speed > 3.0f && e.stateFrame % 4 == 0) Flash(e, 200, e.heading);
  }
  // Frame 200 sends the dwarf back to its post.
  if (e.stateFrame > 200) Enter(e, kWalkBack);
}

bool UpdateDwarf(EnemyData& e) {
  const PlayerData* owner = PlayerFindBySerial(e.ownerSerial);
  const PlayerData* o = PlayerGetOpponent(e.ownerSide);
  switch (e.state) {
    case kGrowing:
      if (GrowIn(e, 0.1f, 10)) {
        Enter(e, kGuard);
        // The gun starts firing at once but keeps its stateFrame from growing.
        SetParts(e, PartChange{5, 6, kGunFiring, false, false});
      }
      return true;
    case kWalk:
    case kWalkBack:
      // Faces along the line from owner to opponent. Even serials take the post 50 units to the
      // left of that line, odd serials to the right.
      if (owner != nullptr && o != nullptr) e.angle = GameAtan2(o->pos[1] - owner->pos[1], o->pos[0] - owner->pos[0]);
      if (owner != nullptr) {
        const float s = e.serial % 2 == 0 ? kHalfPi : -kHalfPi;
        const float post[2] = {owner->pos[0] + 50.0f * GameCos(e.angle + s),
                               owner->pos[1] + 50.0f * GameSin(e.angle + s)};
        // Steps a fixed 4 units per axis, so it settles to within 4 of the post.
        for (int i = 0; i < 2; ++i) {
          if (e.pos[i] > post[i]) {
            e.pos[i] -= 4.0f;
          } else if (e.pos[i] < post[i]) {
            e.pos[i] += 4.0f;
          }
        }
      }
      // After 100 frames it guards, firing. The gun's stateFrame is reset together with the
      // body's, so the fire cycle starts from the same count.
      if (e.stateFrame > 100) {
        Enter(e, kGuard);
        SetParts(e, PartChange{5, 6, kGunFiring, true, false});
      }
      return true;
    case kCharge:
      ChargeStep(e);
      return true;
    case kShrinking:
      (void)FenwyEnemyOnDestroy(e);
      return false;
    default:
      break;
  }
  if (owner != nullptr && o != nullptr) e.angle = AngleTo(e, o->pos);
  Brighten(e, 0.1f);
  // Bob: the cosine runs from 1 to -1 over each 100 frames, so the body rises and comes back down.
  e.pos[1] += GameCos(kPi * static_cast<float>(e.stateFrame % 100) / 100.0f);
  // Guarding lasts 200 frames, then it walks with the gun idle.
  if (e.stateFrame > 200) {
    Enter(e, kWalk);
    SetParts(e, PartChange{5, 6, kGun, true, false});
  }
  return true;
}

bool UpdateKamikaze(EnemyData& e) {
  // A kamikaze that finishes growing runs its first charge step in the same update.
  if (e.state == kGrowing && GrowIn(e, 0.1f, 10)) {
    e.speed = 0.0f;
    Enter(e, kCharge);
    SetParts(e, PartChange{5, 6, -1, false, false});
  }
  // Leaving squashes for 10 frames and then erases the body.
  if (e.state == kLeaving) {
    e.scale[0] -= 0.1f;
    e.scale[1] += 0.2f;
    if (e.stateFrame >= 10) return false;
  }
  if (e.state == kCharge) {
    // Speed 10 from frame 10, kept without decay. Run effects come at frames 10, 12, ... 18.
    if (e.stateFrame == 10) {
      e.speed = 10.0f;
      PlaySoundEffectTimed(32, 10);
    }
    if (e.stateFrame >= 10 && e.stateFrame < 20 && e.stateFrame % 2 == 0) {
      const RunDraw d = DrawRunEffect(2610, 4, e.heading, 0.25f, RunOrder::CodeFirst);
      (void)Common(e, d.code, 13, e.pos, d.angle);
    }
    Step(e, e.heading);
    Brighten(e, 0.1f);
    if (e.speed > 0.0f && e.stateFrame % 5 == 0) Flash(e, 210, e.heading);
    // After frame 50, once it fails GameIsInsideArena with margin 100, it leaves at full scale and
    // zero shade. SetParts moves the arm and gun to leaving as well, with arm curve 4.
    if (e.stateFrame > 50 && !GameIsInsideArena(e.pos, 100.0f)) {
      e.scale[0] = e.scale[1] = 1.0f;
      e.shade = 0.0f;
      e.speed = 0.0f;
      Enter(e, kLeaving);
      SetParts(e, PartChange{4, 0, -1, false, true});
    }
  }
  return true;
}

bool UpdateDwarfPart(EnemyData& e) {
  if (e.state == kGrowing) {
    if (GrowIn(e, 0.1f, 10)) Enter(e, kHover);
    return true;
  }
  if (e.state == kLeaving) {
    // Leaving parts only squash; the record stays.
    if (e.scale[0] > 0.0f) e.scale[0] -= 0.1f;
    e.scale[1] += 0.2f;
    return true;
  }
  Brighten(e, 0.1f);
  e.pos[1] += GameCos(kPi * static_cast<float>(e.stateFrame % 100) / 100.0f);
  const int cycle = e.stateFrame % 200;
  // A firing gun shoots in cycle frames 165 to 184 on every 5th frame (165, 170, 175, 180): a
  // beam, a missile and an effect at the gun's angle ±0.25.
  if (e.behaviour == kGunFiring && cycle >= 165 && cycle < 185 && e.stateFrame % 5 == 0) {
    const float a = e.angle + kiva::RandFloat(-0.25f, 0.25f);
    (void)WeaponBeam(CHARA_FENWY, 200, e.pos, a, e.ownerSerial, e.ownerSide);
    (void)MissileCreateTable[CHARA_FENWY](100, e.pos, a, e.id, 0, e.ownerSide, e.colourSlot);
    (void)Common(e, 1351, Colour(e, 1), e.pos, a);
    PlaySoundEffectTimed(16, 5);
  }
  return true;
}

// ---------------------------------------------------------------- cubes and the impact field

bool UpdateCube(EnemyData& e) {
  const bool slow = e.type == kCubeSlow || e.type == kCubeShieldSlow;
  if (e.state == kGrowing) {
    e.shade = 1.0f;
    e.scale[0] += 0.05f;
    e.scale[1] -= 0.1f;
    if (e.stateFrame >= 20) {
      e.scale[0] = e.scale[1] = 1.0f;
      // Slow cubes (301, 351) enter kFlying and fast ones kHover. The only difference is the
      // growth rate of speed below.
      Enter(e, slow ? kFlying : kHover);
      e.speed = 0.1f;
      e.collidable = 1;
      e.angle = e.heading;
      // A cube that finishes growing outside the arena (margin -10) shrinks away instead.
      if (!GameIsInsideArena(e.pos, -10.0f)) {
        e.state = kShrinking;
        e.angle = 0.0f;
      }
    }
    return true;
  }
  if (e.state == kHover || e.state == kFlying) {
    // Starting from 0.1, speed reaches 5 after about 81 frames at 1.05 or 159 frames at 1.025.
    if (e.speed < 5.0f) e.speed *= e.state == kHover ? 1.05f : 1.025f;
    Step(e, e.heading);
    if (!GameIsInsideArena(e.pos, -10.0f)) {
      const bool shield = e.type == kCubeShield || e.type == kCubeShieldSlow;
      // On leaving the arena it flashes (150 for shield cubes, 300 for plain ones), spawns two
      // effects and is erased.
      Flash(e, shield ? 150 : 300, e.heading);
      (void)OwnEffect(e, 300, Colour(e, 1), e.pos, e.heading);
      (void)Common(e, 1300, Colour(e, 1), e.pos, e.heading);
      return false;
    }
    return true;
  }
  return ShrinkOut(e);
}

bool UpdateImpact(EnemyData& e) {
  if (e.state == kGrowing) {
    e.shade += 0.1f;
    e.scale[0] += 0.1f;
    // The hit radius follows the growth, 15 units a step up to 150.
    e.hitShape.radius = e.scale[0] * 150.0f;
    if (e.scale[0] >= 1.0f) {
      e.shade = 1.0f;
      e.scale[0] = 1.0f;
      Enter(e, kFieldActive);
      Flash(e, 500, 0.0f);
    }
  } else if (e.state == kFieldActive) {
    // The active field lasts as many frames as its hp, 200 from create.
    if (e.stateFrame > e.hp) {
      Enter(e, kFieldFading);
      e.collidable = 0;
    }
  } else {
    // Fades by 0.02 a frame, about 50 frames, no longer collidable.
    e.shade -= 0.02f;
    if (e.shade <= 0.0f) return false;
  }
  // Found by side, not serial. Follows the owner every frame in every state.
  if (const PlayerData* owner = PlayerGetBySide(e.ownerSide)) {
    e.pos[0] = owner->pos[0];
    e.pos[1] = owner->pos[1];
    e.pos[2] = owner->pos[2];
  }
  // A random angle each frame; the draw turns the field by it.
  e.angle = kiva::RandFloat(-kPi, kPi);
  return true;
}

// ---------------------------------------------------------------- arach

bool UpdateArach(EnemyData& e) {
  Brighten(e, 0.05f);
  // Creeps from 0.1 at frame 10 by 5% a frame to 5, about 81 frames. Before frame 10, speed is
  // whatever create left.
  if (e.stateFrame == 10) e.speed = 0.1f;
  if (e.speed < 5.0f) e.speed *= 1.05f;
  Step(e, e.heading);
  for (int i = 0; i < 2; ++i) {
    const float r = kiva::RandFloat(-kHalfPi, kHalfPi);
    // Two sparks a frame behind the body: x from -20 to 60 and y within ±300, turned by angle.
    float offset[2] = {GameCos(r) * 80.0f - 20.0f, GameSin(r) * 300.0f};
    RotateVector(offset, e.angle);
    const float at[3] = {e.pos[0] + offset[0], e.pos[1] + offset[1], e.pos[2]};
    SparkCreate(2010, Colour(e, 1), 10, 1, e.angle + kPi, at, e.ownerSerial);
  }
  const float c = GameCos(e.heading), s = GameSin(e.heading);
  if (e.stateFrame >= 21 && e.stateFrame % 3 == 0) {
    // The y offset is drawn before the x, deliberately.
    const float y = kiva::RandFloat(-280.0f, 280.0f);
    const float x = kiva::RandFloat(-240.0f, 240.0f);
    float offset[2] = {x, y};
    RotateVector(offset, e.heading);
    // From frame 21, every third frame, an effect at a random point in a box 480 by 560, centred
    // 360 ahead.
    const float at[3] = {e.pos[0] + 360.0f * c + offset[0], e.pos[1] + 360.0f * s + offset[1], e.pos[2]};
    (void)OwnEffect(e, 600, Colour(e, 1), at, e.heading);
    PlaySoundEffectTimed(20, 16);
  }
  if (e.stateFrame == 100) {
    for (EnemyData& part : EnemyList) {
      // Legs are matched by owner serial, so legs of any arach of the same owner switch to curves
      // 9 and 12 at frame 100.
      if (part.ownerSerial != e.ownerSerial) continue;
      if (part.type == kLegA || part.type == kLegB) {
        part.motionCurve = part.type == kLegA ? 9 : 12;
        part.motionFrame = 0;
      }
    }
  }
  // Sixteen puffs at frames 3, 6, ... 48, 100 units behind.
  if (e.stateFrame >= 3 && e.stateFrame <= 48 && e.stateFrame % 3 == 0) {
    const float at[3] = {e.pos[0] - 100.0f * c, e.pos[1] - 100.0f * s, e.pos[2]};
    (void)CommonPuff(2690, 13, at, e.heading, 0.15f, e.ownerSerial, e.ownerSide, RunOrder::CodeFirst);
  }
  // After frame 150, once it fails GameIsInsideArena with margin 50, it finishes with effects,
  // darkness, blur, speedlines and five run effects staggered by 5, then is erased.
  if (e.stateFrame >= 150 && !GameIsInsideArena(e.pos, 50.0f)) {
    (void)OwnEffect(e, 610, 0, e.pos, e.heading);
    DarkAdd(100, 0.75f);
    BlurRequest(50, 0.4f, 2);
    SpeedlineAdd(100, e.pos, e.angle, 0.0f);
    for (int i = 0; i < 5; ++i) {
      const RunDraw d = DrawRunEffect(2690, 8, e.heading, 0.15f, RunOrder::CodeFirst);
      (void)Common(e, d.code, 12, e.pos, d.angle, -5 * i);
    }
    PlaySoundEffect(26);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- drawing

enum class Turn { None, Facing, Plain, LegA, LegB };

// One sprite draw: set and frame, diffuse, scale and how it turns.
struct Frame {
  int set;
  int index;
  float alpha, red, green, blue;
  float scaleX, scaleY;
  Turn turn;
};

// rootAngle decides the flip. When it points to the left (|rootAngle| ≥ π/2), Facing and LegA add
// a half turn about X, while LegB adds it in the other case, so the two legs mirror each other.
void DrawFrame(const EnemyData& e, const Frame& f, float rootAngle) {
  kiva::Model* m = SheetModel(e.colourSlot, f.set, f.index);
  if (m == nullptr) return;
  const int32_t half = kiva::DegToAngle(180);
  m->ResetTransform();
  m->SetPosition(e.pos[0], e.pos[1], 0.0f);
  m->SetDiffuse(f.alpha, f.red, f.green, f.blue, -1);
  m->SetScale(f.scaleX, f.scaleY, 1.0f);
  const bool upright = GameAbs(rootAngle) < kHalfPi;
  switch (f.turn) {
    case Turn::None: break;
    case Turn::Plain: m->RotateZ(kiva::RadToAngle(e.angle)); break;
    case Turn::Facing:
    case Turn::LegA:
      m->RotateZ(kiva::RadToAngle(e.angle));
      if (!upright) m->RotateX(half);
      m->RotateY(half);
      break;
    case Turn::LegB:
      m->RotateZ(kiva::RadToAngle(e.angle));
      m->RotateY(half);
      if (upright) m->RotateX(half);
      break;
  }
  m->Update(0.0f);
  m->Render();
}

// A frame at Normal blend, then glow frames (Add) with the same look.
void DrawWithGlows(const EnemyData& e, Frame f, int glowA, int glowB, float rootAngle) {
  DrawFrame(e, f, rootAngle);
  // A negative glowA draws the base frame alone.
  if (glowA < 0) return;
  kiva::SetBlendMode(kiva::BlendAdd);
  f.index = glowA;
  DrawFrame(e, f, rootAngle);
  f.index = glowB;
  DrawFrame(e, f, rootAngle);
  kiva::SetBlendMode(kiva::BlendNormal);
}

Frame Shaded(const EnemyData& e, int set, int index, Turn turn) {
  return Frame{set, index, 1.0f, e.shade, e.shade, e.shade, e.scale[0], e.scale[1], turn};
}

// Arm and gun hide while their dwarf walks or waits for its charge.
bool PartHidden(const EnemyData& e) {
  // The root comes from the part's serial. Parts are hidden while it walks out, but not on the
  // walk back, and in a charge whenever speed is under 5, before the dash and again once it has
  // slowed.
  const EnemyData* root = EnemyFindRoot(e.serial);
  if (root == nullptr) return false;
  return root->state == kWalk || (root->state == kCharge && root->speed < 5.0f);
}

void DrawCube(const EnemyData& e, int set) {
  // Body frames 3 to 5, enlarged by 15% with alpha pulsing from 0.3 to 1 times shade, under
  // additive frames 0 to 2 at normal scale. Both step every 5 ages.
  const float p = (GameSin(kTwoPi * static_cast<float>(e.age % 50) / 50.0f) * 0.35f + 0.65f) * e.shade;
  Frame body{set, 3 + (e.age / 5) % 3, p, e.shade, e.shade, e.shade, e.scale[0] * 1.15f, e.scale[1] * 1.15f,
             Turn::Plain};
  DrawFrame(e, body, e.angle);
  kiva::SetBlendMode(kiva::BlendAdd);
  DrawFrame(e, Frame{set, (e.age / 5) % 3, 1.0f, e.shade, e.shade, e.shade, e.scale[0], e.scale[1], Turn::Plain},
            e.angle);
  kiva::SetBlendMode(kiva::BlendNormal);
}

void DrawImpact(const EnemyData& e) {
  // Drawn at five times the growth scale, alpha pulsing from 0.45 to 0.75 times shade, with an
  // additive overlay tinted p, p/2, p.
  const float p = (GameSin(kTwoPi * static_cast<float>(e.age % 50) / 50.0f) * 0.15f + 0.6f) * e.shade;
  const float s = 5.0f * e.scale[0];
  DrawFrame(e, Frame{kImpactSet, 3, p, e.shade, e.shade, e.shade, s, s, Turn::Plain}, e.angle);
  kiva::SetBlendMode(kiva::BlendAdd);
  DrawFrame(e, Frame{kImpactSet, 4, 0.5f, p, p / 2.0f, p, s, s, Turn::Plain}, e.angle);
  kiva::SetBlendMode(kiva::BlendNormal);
}

// Its glows are the next two frames: 1-2, 4-5, 7-8 or 10-11.
int DwarfBodyFrame(const EnemyData& e) {
  if (e.state == kWalk) return 3;
  if (e.state == kCharge) return e.speed >= 5.0f ? 6 : 9;
  return 0;
}

// Legs flip by the body's angle so they turn with it.
float RootAngle(const EnemyData& e) {
  const EnemyData* root = EnemyFindRoot(e.serial);
  return root != nullptr ? root->angle : e.angle;
}

}  // namespace

int FenwyEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  Part parts[4];
  const int count = PartsOf(variant, parts);
  if (count == 0) return -1;
  // Every part of one create shares this serial, which SetParts and PartHidden rely on.
  const int serial = EnemyNextSerial();
  EnemyData records[4];
  for (int i = 0; i < count; ++i) {
    EnemyData& e = records[i];
    const Part& p = parts[i];
    EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
    e.kind = CHARA_FENWY;
    e.serial = serial;
    e.type = p.type;
    e.behaviour = p.behaviour;
    e.state = 0;
    e.hpMax = p.hp;
    e.hp = p.hp;
    e.collidable = p.collidable;
    e.bodyMode = p.bodyMode;
    e.noDamage = p.noDamage;
    e.hitShape = p.shape;
    e.scale[0] = p.scaleX;
    e.scale[1] = p.scaleY;
    e.shade = 0.0f;
    e.mirror = p.mirror;
    e.motionCurve = p.curve;
    for (int k = 0; k < 3; ++k) {
      e.attachOffset[k] = p.attach[k];
      e.localOffset[k] = p.local[k];
    }
  }
  // The links use the ids the records carry before EnemyAppend. The dwarf is a chain; the carrier
  // and the arach hang all three parts on the root.
  if (variant == 200) {
    // body <- arm <- gun
    records[0].childIds[0] = records[1].id;
    records[1].parentId = records[0].id;
    records[1].childIds[0] = records[2].id;
    records[2].parentId = records[1].id;
  } else if (count == 4) {
    for (int i = 1; i < 4; ++i) {
      records[0].childIds[i - 1] = records[i].id;
      records[i].parentId = records[0].id;
    }
  }
  // The root goes in first and its index is returned.
  const int root = EnemyAppend(records[0]);
  for (int i = 1; i < count; ++i) (void)EnemyAppend(records[i]);
  return root;
}

bool FenwyEnemyUpdate(EnemyData& e) {
  switch (e.behaviour) {
    case kWisp:
    case kWispB: return UpdateWisp(e);
    case kSwarmWisp: return UpdateSwarmWisp(e);
    case kCarrier: return UpdateCarrier(e);
    case kTriangleWisp: return UpdateTriangleWisp(e);
    case kDwarf: return UpdateDwarf(e);
    case kKamikaze: return UpdateKamikaze(e);
    case kArm:
    case kGun:
    case kGunFiring: return UpdateDwarfPart(e);
    case kCube:
    case kCubeSlow:
    case kCubeShield:
    case kCubeShieldSlow: return UpdateCube(e);
    case kImpact: return UpdateImpact(e);
    case kArach: return UpdateArach(e);
    case kLegA:
    case kLegB:
    case kHead:
      // Legs and head only brighten; their motion comes from their curves.
      Brighten(e, 0.05f);
      return true;
    default:
      return true;
  }
}

bool FenwyEnemyOnDestroy(EnemyData& e) {
  // A wisp shot down in flight bursts like one reaching its end; otherwise it leaves a plain
  // effect. Every type returns false.
  if (e.type == kWisp || e.type == kWispB || e.type == kLaunchedWisp) {
    if (e.state == kFlying) {
      WispBurst(e);
    } else {
      (void)Common(e, 600, 0, e.pos, 0.0f);
    }
  } else if (e.type == kDwarf) {
    (void)Common(e, 600, 0, e.pos, 0.0f);
    for (int i = 0; i < 5; ++i) {
      (void)WeaponScatterEffect(CHARA_NONE, 2100, 0, e.pos, 50.0f, 0.0f, e.ownerSerial, 0, e.ownerSide);
    }
    for (int i = 0; i < 5; ++i) {
      (void)WeaponScatterEffect(CHARA_NONE, 500, 0, e.pos, 30.0f, 0.0f, e.ownerSerial, -10 - 3 * i, e.ownerSide);
    }
    PlaySoundEffect(26);
  }
  return false;
}

void FenwyEnemyDraw(EnemyData& e) {
  switch (e.type) {
    case kWisp:
    case kWispB:
    case kTriangleWisp:
    case kTriangleWisp2:
    case kTriangleWisp3:
      DrawWithGlows(e, Shaded(e, kWispSet, (e.age / 4) % 4, Turn::None), 4, 5, e.angle);
      break;
    case kLaunchedWisp:
      DrawWithGlows(e, Shaded(e, kWispSet, 6 + (e.age / 4) % 4, Turn::Facing), 10, 11, e.angle);
      break;
    case kDwarf: {
      const int f = DwarfBodyFrame(e);
      DrawWithGlows(e, Shaded(e, kDwarfSet, f, Turn::Facing), f + 1, f + 2, e.angle);
      break;
    }
    case kArm:
      if (!PartHidden(e)) DrawFrame(e, Shaded(e, kDwarfSet, 12, Turn::Facing), e.angle);
      break;
    case kGun:
      if (!PartHidden(e)) DrawWithGlows(e, Shaded(e, kDwarfSet, 13, Turn::Facing), 14, 15, e.angle);
      break;
    case kCube:
    case kCubeSlow: DrawCube(e, kCubeSet); break;
    case kCubeShield:
    case kCubeShieldSlow: DrawCube(e, kCubeBSet); break;
    case kImpact: DrawImpact(e); break;
    case kArach: DrawWithGlows(e, Shaded(e, kArachSet, 0, Turn::Facing), 1, 2, e.angle); break;
    case kLegA: DrawWithGlows(e, Shaded(e, kArachSet, 3, Turn::LegA), 4, 5, RootAngle(e)); break;
    case kLegB: DrawWithGlows(e, Shaded(e, kArachSet, 3, Turn::LegB), 4, 5, RootAngle(e)); break;
    case kHead: DrawWithGlows(e, Shaded(e, kArachSet, 6, Turn::Facing), 7, 8, e.angle); break;
    default: break;  // the carrier is unseen
  }
}
