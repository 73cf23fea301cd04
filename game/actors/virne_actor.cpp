/*
 * Runs VIRNE's four actor kinds. VirneEnemyCreate looks the variant up in kVariants for hit
 * points, hit radius and starting scale, and VirneEnemyUpdate dispatches on behaviour to one rule
 * each. The summon hovers at a distance from its owner and guards or strikes. The mine drifts,
 * rebounds off the arena wall and shoots missiles at the opponent inside a cone ahead; the roller
 * waits, then rolls at the opponent, striking as it goes. The figure rises and falls beside her
 * for 80 frames, then bursts. The rules share state numbers and GrowIn; draw and destroy go by
 * type.
 */
#include "game/actors/virne_actor.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/characters/virne.h"
#include "game/effects/blur.h"
#include "game/effects/charaeffect.h"
#include "game/effects/dark.h"
#include "game/effects/virne_effect.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/flash.h"
#include "game/weapons/weaponkind.h"

namespace {

// One row per variant: hit points, hit-circle radius and the scale it starts at.
struct VariantRow {
  int variant;
  int hp;
  float radius;
  float scaleX, scaleY;
};
const VariantRow kVariants[] = {
    {VIRNE_ACTOR_SUMMON, 1000, 30.0f, 0.0f, 3.0f},
    {VIRNE_ACTOR_MINE, 200, 30.0f, 0.0f, 3.0f},
    {VIRNE_ACTOR_ROLLER, 999, 0.0f, 0.0f, 0.0f},
    {VIRNE_ACTOR_FIGURE, 1000, 0.0f, 1.0f, 1.0f},
};

// States shared by the update rules.
constexpr int kGrowing = 0, kFollowing = 10, kGuarding = 20, kStriking = 30, kLeaving = 900;
constexpr int kRollerWaiting = 100, kRollerRolling = 200;

// Her flashes and effects.
constexpr int kStrikeCommand = 200, kStrikeRoller = 400;
constexpr int kEffectSummonCone = 100, kEffectActorCone = 150, kEffectGuard = 200, kEffectGlowSmall = 250,
              kEffectGlowLarge = 260, kEffectGunfire = 300, kEffectExplosion = 350, kEffectSpark = 400,
              kEffectMuzzle = 500, kEffectFigureBlast = 700;

// Creates one of VIRNE's effects under a chosen owner key; the mine passes its own id rather than
// the owner's serial.
EffectData* OwnEffect(const EnemyData& e, int code, int sub, const float pos[3], float angle, int ownerKey) {
  return EffectCreateTable[CHARA_VIRNE](code, sub, pos, angle, ownerKey, 0, e.ownerSide);
}

EffectData* Common(const EnemyData& e, int code, int sub, const float pos[3], float angle) {
  return EffectCreateTable[CHARA_NONE](code, sub, pos, angle, e.ownerSerial, 0, e.ownerSide);
}

int Strike(const EnemyData& e, int code, float angle) {
  return FlashCreateTable[CHARA_VIRNE](code, e.pos, angle, e.ownerSerial, 0, e.ownerSide);
}

float AngleTo(const float from[3], const float to[3]) { return GameAtan2(to[1] - from[1], to[0] - from[0]); }

// The grow-in of the summon and the mine; true on the frame it is complete.
bool GrowIn(EnemyData& e) {
  e.scale[0] += 0.1f;
  e.scale[1] -= 0.2f;
  e.shade += 0.1f;
  if (e.scale[0] < 1.0f) return false;
  e.collidable = 1;
  e.shade = 1.0f;
  e.scale[0] = 1.0f;
  e.scale[1] = 1.0f;
  // stateFrame is not reset here; the mine resets it itself.
  e.state = kFollowing;
  return true;
}

// ---------------------------------------------------------------- summon

void SummonStrike(EnemyData& e) {
  const int t = e.stateFrame;
  if (t == 10) {
    DarkAdd(100, 0.5f);
    BlurRequest(50, 0.5f, 2);
    OwnEffect(e, kEffectExplosion, 0, e.pos, e.angle, e.ownerSerial);
    PlaySoundEffect(30);
  }
  // One strike a frame from 10 to 50 along the heading. Frame 50 sets 150 damage and 30 knockback
  // before the age test below, which applies to it as well.
  if (t >= 10 && t <= 50) {
    const int k = Strike(e, kStrikeCommand, e.heading);
    if (k >= 0 && static_cast<size_t>(k) < FlashList.size()) {
      FlashHit& f = FlashList[static_cast<size_t>(k)];
      if (t == 50) {
        f.damage = 150;
        f.knockback = 30.0f;
      }
      // Only frames whose age is a multiple of 5 keep their damage.
      if (e.age % 5 != 0) f.damage = 0;
    }
  }
  // Large glows on frames 12, 18 and so on up to 54, eight in all.
  if (t >= 11 && t <= 59 && t % 6 == 0) OwnEffect(e, kEffectGlowLarge, 1, e.pos, e.angle, e.ownerSerial);
  if (t > 100) e.state = kFollowing;
}

// Where the summon stands: at its distance from the owner along its heading,
// swung toward the opponent while she holds SP in neutral or it strikes.
void PlaceSummon(EnemyData& e) {
  const PlayerData* owner = PlayerGetBySide(e.ownerSide);
  const PlayerData* opp = PlayerGetOpponent(e.ownerSide);
  if (owner == nullptr) return;
  if (opp != nullptr) {
    // While guarding or striking it aims along the line from owner to opponent; otherwise it faces
    // the opponent from where it stands.
    const bool aimed = e.state == kGuarding || e.state == kStriking;
    e.angle = aimed ? AngleTo(owner->pos, opp->pos) : AngleTo(e.pos, opp->pos);
  }
  // Holding SP in neutral turns the heading toward that aim and pulls the summon in by 10 a frame
  // until 50 or less (from 100 this takes five frames). It also switches following to guarding,
  // once, with a gunfire effect.
  if (owner->buttons.sp >= BUTTON_STATE_HELD && owner->action == ACTION_NEUTRAL) {
    TurnToward(e.heading, e.angle, 0.2f);
    if (e.speed > 50.0f) e.speed -= 10.0f;
    if (e.state == kFollowing) {
      e.state = kGuarding;
      OwnEffect(e, kEffectGunfire, 1, e.pos, 0.0f, owner->serial);
    }
  } else if (e.state == kStriking) {
    TurnToward(e.heading, e.angle, 0.2f);
    if (e.speed < 100.0f) {
      e.speed += 10.0f;
    } else {
      e.speed = 100.0f;
    }
  } else {
    // Otherwise the distance grows by 5 a frame while under 100, and a guard ends.
    if (e.speed < 100.0f) e.speed += 5.0f;
    if (e.state == kGuarding) e.state = kFollowing;
  }
  // speed is the summon's distance from its owner along heading, not a velocity.
  e.pos[0] = owner->pos[0] + e.speed * GameCos(e.heading);
  e.pos[1] = owner->pos[1] + e.speed * GameSin(e.heading);
}

bool UpdateSummon(EnemyData& e) {
  switch (e.state) {
    case kGrowing:
      if (GrowIn(e)) OwnEffect(e, kEffectSummonCone, 1, e.pos, 0.0f, e.ownerSerial);
      break;
    case kFollowing:
      break;
    case kGuarding:
      if (e.age % 5 == 0) OwnEffect(e, kEffectGuard, 1, e.pos, e.angle, e.ownerSerial);
      if (e.age % 6 == 0) OwnEffect(e, kEffectGlowSmall, 1, e.pos, e.angle, e.ownerSerial);
      break;
    case kStriking:
      SummonStrike(e);
      break;
    default:  // leaving
      e.collidable = 0;
      e.scale[0] -= 0.1f;
      e.scale[1] += 0.1f;
      if (e.scale[0] <= 0.0f) return false;
      break;
  }
  // Placement runs in every state that survives the frame, including the grow-in and the shrink.
  PlaceSummon(e);
  return true;
}

// ---------------------------------------------------------------- mine

// After a wall bounce the age is 1000, so the mine keeps testing its cone on
// every third frame (first at age 1002) without waiting thirty frames again.
bool UpdateMineDrift(EnemyData& e) {
  if (e.age > 30) {
    // Speed loses 2.5% a frame while above 2, with a puff every third frame; angle is where the
    // mine faces, heading where it moves.
    if (e.speed > 2.0f) e.speed *= 0.975f;
    if (e.speed > 2.0f && e.age % 3 == 0) {
      // The turn is drawn before the code, deliberately.
      (void)CommonPuff(2600, 13, e.pos, e.angle, 0.2f, e.ownerSerial, e.ownerSide, RunOrder::AngleFirst);
    }
    e.angle += e.spin;
    if (e.angle > kPi) e.angle -= kTwoPi;
    if (e.angle < -kPi) e.angle += kTwoPi;
    e.pos[0] += e.speed * GameCos(e.heading);
    e.pos[1] += e.speed * GameSin(e.heading);
  }
  if (!GameIsInsideArena(e.pos, 0.0f)) {
    // a is the angle of the exit point from the arena centre. The new heading, 2a − heading + π
    // plus up to 0.1 of jitter, mirrors the motion: heading 0 crossing at a = 0 becomes π,
    // straight back. The mine is then set on the rim.
    const float a = GameAtan2(e.pos[1], e.pos[0]);
    const float jitter = kiva::RandFloat(-0.1f, 0.1f);
    e.heading = (a - e.heading) + (a + kPi) + jitter;  // mirrored about the wall normal
    e.pos[0] = kArenaRadius * GameCos(a);
    e.pos[1] = kArenaRadius * GameSin(a);
    e.age = 1000;
    PlaySoundEffect(37);
    const int c = SideColour(e.ownerSide, 0);
    Common(e, 1351, c, e.pos, a);
    Common(e, 1350, c, e.pos, a);
  }
  if (e.age > 30 && e.age % 3 == 0) {
    const PlayerData* opp = PlayerGetOpponent(e.ownerSide);
    float left[3], right[3];
    // The cone is a triangle from the mine to two points 300 ahead at ±0.15 radian; an opponent
    // inside it draws a missile fired with up to 0.1 radian of spread.
    PointAlong(e.pos, e.angle - 0.15f, 300.0f, left);
    PointAlong(e.pos, e.angle + 0.15f, 300.0f, right);
    if (opp != nullptr && PointInTriangle2(e.pos, left, right, opp->pos)) {
      float muzzle[3];
      PointAlong(e.pos, e.angle, 20.0f, muzzle);
      OwnEffect(e, kEffectMuzzle, 0, muzzle, e.angle, e.ownerSerial);
      const float spread = kiva::RandFloat(-0.1f, 0.1f);
      MissileCreateTable[CHARA_VIRNE](100, e.pos, e.angle + spread, e.id, 0, e.ownerSide, e.colourSlot);
      PlaySoundEffectTimed(41, 6);
    }
    // Returning here skips the lifetime test below, so that test runs only on the frames between
    // cone checks.
    return true;
  }
  if (e.stateFrame > 1000) {
    e.collidable = 0;
    e.state = kLeaving;
    e.shade = 0.0f;
  }
  return true;
}

bool UpdateMine(EnemyData& e) {
  switch (e.state) {
    case kGrowing:
      if (GrowIn(e)) {
        // At full size, speed becomes 10 and age and stateFrame restart, so the 30-frame wait and
        // the lifetime both count from here.
        e.speed = 10.0f;
        e.age = 0;
        e.stateFrame = 0;
        OwnEffect(e, kEffectActorCone, 1, e.pos, 0.0f, e.id);
      }
      return true;
    case kFollowing:
      return UpdateMineDrift(e);
    default:  // leaving
      e.scale[0] -= 0.1f;
      e.scale[1] += 0.2f;
      return e.scale[0] >= 0.0f;
  }
}

// ---------------------------------------------------------------- roller

bool UpdateRoller(EnemyData& e) {
  const PlayerData* opp = PlayerGetOpponent(e.ownerSide);
  switch (e.state) {
    case kGrowing:
      // The angle is rerolled on every growing frame, and the state moves on once shade passes 1.
      e.angle = kiva::RandFloat(-kPi, kPi);
      e.scale[0] += 0.1f;
      if (e.scale[0] > 1.0f) e.scale[0] = 1.0f;
      e.shade += 0.1f;
      if (e.shade > 1.0f) {
        e.shade = 1.0f;
        e.state = kRollerWaiting;
        e.stateFrame = 0;
      }
      break;
    case kRollerWaiting:
      // After 20 frames it starts from rest, aimed at the opponent (or along its heading without
      // one) with up to 0.25 radian of error.
      if (e.stateFrame > 20) {
        e.speed = 0.0f;
        e.state = kRollerRolling;
        e.stateFrame = 0;
        const float base = opp != nullptr ? AngleTo(e.pos, opp->pos) : e.heading;
        e.heading = base + kiva::RandFloat(-0.25f, 0.25f);
      }
      break;
    case kRollerRolling:
      // Speed climbs 0.1 a frame to 7.5; the homing rate is speed × 0.0015, which is 0.01125
      // radian at top speed.
      e.speed += 0.1f;
      if (e.speed > 7.5f) e.speed = 7.5f;
      e.pos[0] += e.speed * GameCos(e.heading);
      e.pos[1] += e.speed * GameSin(e.heading);
      if (VirneFindKind100(e.ownerSide) != -1 && opp != nullptr) {
        TurnToward(e.heading, AngleTo(e.pos, opp->pos), e.speed * 0.0015f);
      }
      // Before frame 50 it may roll outside freely; later, leaving the arena ends it with a burst.
      if (e.stateFrame > 50 && !GameIsInsideArena(e.pos, 20.0f)) {
        e.state = kLeaving;
        Common(e, 1301, SideColour(e.ownerSide, 0), e.pos, 0.0f);
      }
      break;
    default:  // leaving
      e.scale[0] -= 0.05f;
      if (e.scale[0] <= 0.0f) return false;
      break;
  }
  // An age % 15 of 0, 1 or 2 gives one spark on each of those frames, with up to 0.5 radian of
  // jitter.
  if (e.state != kLeaving && e.age % 15 <= 2) {
    // Three sparks 120 degrees apart every 15 frames.
    const float a = static_cast<float>(e.age % 15) * 2.0943952f + kiva::RandFloat(-0.5f, 0.5f);
    OwnEffect(e, kEffectSpark, 0, e.pos, a, e.ownerSerial);
  }
  // Strikes on every fourth state frame while waiting or rolling.
  if (e.state != kGrowing && e.state != kLeaving && e.stateFrame % 4 == 0) (void)Strike(e, kStrikeRoller, e.heading);
  return true;
}

// ---------------------------------------------------------------- hyper figure

bool UpdateFigure(EnemyData& e) {
  const int t = e.stateFrame;
  if (const PlayerData* owner = PlayerGetBySide(e.ownerSide)) {
    // wave rises from 0 to 1 at t 40 and falls back. The vertical offset runs from +100 at t 0 to
    // -200 at t 40, where both formulas agree, and back toward 0 at t 80.
    const float wave = GameSin(kPi * static_cast<float>(t) / 80.0f);
    e.pos[0] = owner->pos[0];
    e.pos[1] = t < 40 ? owner->pos[1] + 100.0f - 300.0f * wave : owner->pos[1] - 200.0f * wave;
  }
  e.shade = 1.0f;
  // Grows with t; on t 79 it bursts, scatters effects and returns false so it is erased.
  e.scale[0] = static_cast<float>(t) / 80.0f;
  if (t < 79) return true;
  OwnEffect(e, kEffectFigureBlast, 0, e.pos, 0.0f, e.ownerSerial);
  CharaEffectScatter(CHARA_NONE, 2100, 0, e.pos, 150.0f, 10, 0, 0, e.ownerSerial, e.ownerSide);
  CharaEffectScatter(CHARA_NONE, 501, 0, e.pos, 120.0f, 10, -5, 3, e.ownerSerial, e.ownerSide);
  PlaySoundEffect(27);
  return false;
}

// ---------------------------------------------------------------- drawing

// A body frame and its two glows, pulsing and faded by the actor's shade.
void DrawTrio(const EnemyData& e, int set, int bodyFrame) {
  DrawGlowTrio(e.colourSlot,
               GlowTrio{set, bodyFrame, e.pos[0], e.pos[1], e.angle, e.scale[0], e.scale[1], true, e.shade, e.shade},
               e.age);
}

void DrawRoller(const EnemyData& e) {
  // The double modulo keeps the phase within 0 to 49 even for a negative age.
  const float s = GameSin(kTwoPi * static_cast<float>(((e.age % 50) + 50) % 50) / 50.0f);
  ModelLayer l{};
  l.spriteCode = VIRNE_SET_IMPACT;
  l.x = e.pos[0];
  l.y = e.pos[1];
  l.angle = e.angle;
  l.diffuse = true;
  l.scaled = true;
  l.scaleX = l.scaleY = e.scale[0];
  // The body is drawn in normal blend at alpha shade, with brightness from 0.5 to 1.0. Two
  // additive glows follow, the second at double size, and the blend is set back to normal.
  kiva::SetBlendMode(kiva::BlendNormal);
  l.alpha = e.shade;
  l.red = l.green = l.blue = 0.75f + 0.25f * s;
  DrawModelLayer(e.colourSlot, l);
  kiva::SetBlendMode(kiva::BlendAdd);
  l.frame = 1;
  l.alpha = 0.65f + 0.35f * s;
  l.red = l.green = l.blue = e.shade;
  DrawModelLayer(e.colourSlot, l);
  l.frame = 2;
  l.alpha = 1.0f;
  l.scaleX = l.scaleY = 2.0f * e.scale[0];
  DrawModelLayer(e.colourSlot, l);
  kiva::SetBlendMode(kiva::BlendNormal);
}

}  // namespace

int VirneEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  const VariantRow* row = nullptr;
  for (const VariantRow& r : kVariants) {
    if (r.variant == variant) row = &r;
  }
  if (row == nullptr) return -1;
  EnemyData e;
  EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
  e.serial = EnemyNextSerial();
  e.kind = CHARA_VIRNE;
  e.type = variant;
  e.behaviour = variant;
  e.state = kGrowing;
  e.collidable = 0;
  e.mirror = 0;
  e.motionCurve = 0;
  e.hp = row->hp;
  e.hpMax = row->hp;
  e.hitShape = HitShape{0.0f, 0.0f, row->radius, 0.0f};
  e.scale[0] = row->scaleX;
  e.scale[1] = row->scaleY;
  e.shade = 0.0f;
  return EnemyAppend(e);
}

bool VirneEnemyUpdate(EnemyData& actor) {
  switch (actor.behaviour) {
    case VIRNE_ACTOR_SUMMON: return UpdateSummon(actor);
    case VIRNE_ACTOR_MINE: return UpdateMine(actor);
    case VIRNE_ACTOR_ROLLER: return UpdateRoller(actor);
    case VIRNE_ACTOR_FIGURE: return UpdateFigure(actor);
    default: return true;
  }
}

bool VirneEnemyOnDestroy(EnemyData& actor) {
  if (actor.type == VIRNE_ACTOR_SUMMON || actor.type == VIRNE_ACTOR_MINE) {
    VirneLargeBlast(actor.pos, actor.ownerSerial, actor.ownerSide);
  }
  return false;  // erased at once; a summon shot down lets her summon again
}

void VirneEnemyDraw(EnemyData& actor) {
  const EnemyData& e = actor;
  switch (e.type) {
    case VIRNE_ACTOR_SUMMON: {
      const bool busy = e.state == kGuarding || e.state == kStriking;
      // Idle summons show frame 0; guarding or striking cycles frames 3, 6, 9 every four ages, and
      // mines cycle 0, 3, 6 every five.
      DrawTrio(e, VIRNE_SET_SUMMON, busy ? ((e.age / 4) % 3 + 1) * 3 : 0);
      break;
    }
    case VIRNE_ACTOR_MINE:
      DrawTrio(e, VIRNE_SET_MINE, ((e.age / 5) % 3) * 3);
      break;
    case VIRNE_ACTOR_ROLLER:
      DrawRoller(e);
      break;
    case VIRNE_ACTOR_FIGURE: {
      ModelLayer l{};
      l.spriteCode = VIRNE_HYPER;
      l.x = e.pos[0];
      l.y = e.pos[1];
      l.angle = e.angle;
      l.diffuse = true;
      l.alpha = l.red = l.green = l.blue = e.shade;
      l.scaled = true;
      l.scaleX = l.scaleY = e.scale[0];
      DrawModelLayer(e.colourSlot, l);
      break;
    }
    default:
      break;
  }
}
