/*
 * Drives CORVI's bits with one state machine in which state also holds the current order. The
 * CORVI_ORDER states are never set in this file; each handler here acts on one and then sends the
 * bit to kHover. Update fetches owner and opponent each frame and dispatches in two switches:
 * states that act while stateFrame is below 0, then states that wait until it reaches 0. Shots go
 * through the CHARA_CORVI create tables, and some are paid for with the owner's weapon energy.
 * Draw takes the sprite frame from state and stateFrame through CorviBitFrame.
 */
#include "game/actors/corvi_actor.h"

#include <algorithm>
#include <cstdlib>

#include "engine/app/math.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/characters/corvi.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

namespace {

// States beyond the orders: fly-out, hover, the second stages of the strafe,
// the ram's flight back and the hyper's firing.
constexpr int kFlyOut = 0, kHover = 10;
// The strafe advances with state += 1: CORVI_ORDER_STRAFE flight, then 351 fire, 352 second
// flight, 353 second fire, after which UpdateStrafeFire sends the bit to kHover.
constexpr int kStrafeFire = 351, kStrafeSecond = 352, kStrafeFireSecond = 353;
constexpr int kRamBack = 501, kHyperFire = 610;
// Set at creation; CorviEnemyUpdate acts only on behaviours 100 to 106.
constexpr int kBehaviour = 100;

// Her shot codes, as the bits fire them.
constexpr int kBeamFast = 100, kBeamHeavy = 200, kBeamOrb = 300;
constexpr int kMissileLeaf = 200, kMissileBug = 300;
constexpr int kLaserOne = 100, kLaserParallel = 150, kLaserRing = 200;
constexpr int kStrike = 100;
constexpr int kEffectBitFlash = 300, kEffectPetal = 400, kEffectPetalLarge = 410, kEffectCone = 500;

// The spacing between neighbouring bits in the formation fan.
constexpr float kSeventh = kTwoPi / 7.0f;

// A 0-based place among the bits; Odd picks the turning direction.
int IndexOf(const EnemyData& e) { return e.type - kCorviFirstBit; }
bool IsBit(const EnemyData& e) { return e.type >= kCorviFirstBit && e.type < kCorviFirstBit + kCorviBitCount; }
bool Odd(const EnemyData& e) { return IndexOf(e) % 2 == 1; }

float AngleTo(const EnemyData& e, const float target[3]) {
  return GameAtan2(target[1] - e.pos[1], target[0] - e.pos[0]);
}

// ---------------------------------------------------------------- creates

void FireBeam(const EnemyData& e, int code, float angle) {
  (void)BeamCreateTable[CHARA_CORVI](code, e.pos, angle, e.ownerSerial, 0, e.ownerSide);
}
// Missiles and lasers are owned by the bit's id, not the fighter's serial. The returned
// MissileList index is used by the sub tap.
int FireMissile(const EnemyData& e, int code, float angle) {
  return MissileCreateTable[CHARA_CORVI](code, e.pos, angle, e.id, 0, e.ownerSide, e.colourSlot);
}
void FireLaser(const EnemyData& e, int code, float angle) {
  (void)LaserCreateTable[CHARA_CORVI](code, e.pos, angle, e.id, e.ownerSide, e.colourSlot);
}
void FireStrike(const EnemyData& e, float angle) {
  (void)FlashCreateTable[CHARA_CORVI](kStrike, e.pos, angle, e.ownerSerial, 0, e.ownerSide);
}
void OwnEffect(const EnemyData& e, int code, float angle, int ownerKey) {
  (void)EffectCreateTable[CHARA_CORVI](code, 0, e.pos, angle, ownerKey, 0, e.ownerSide);
}
// Effects from the shared CHARA_NONE table, owned by the fighter's serial. The delay defaults to
// 0.
void Common(const EnemyData& e, int code, int sub, const float pos[3], float angle, int delay = 0) {
  (void)EffectCreateTable[CHARA_NONE](code, sub, pos, angle, e.ownerSerial, delay, e.ownerSide);
}
void MuzzleFlash(const EnemyData& e) { Common(e, 1352, SideColour(e.ownerSide, 0), e.pos, e.angle); }
// One of the three bit flashes, by the bit's age.
void BitFlash(const EnemyData& e) { OwnEffect(e, kEffectBitFlash + e.age % 3, e.angle, e.ownerSerial); }
// Four of an effect a quarter turn apart, owned by the bit (they orbit it).
void Petals(const EnemyData& e, int code) {
  // Owned by e.id, so the four petals belong to this bit.
  for (const float turn : {-kPi, -kHalfPi, 0.0f, kHalfPi}) OwnEffect(e, code, e.angle + turn, e.id);
}
// Four beams (or missiles) a quarter turn apart: ahead, behind and both sides.
void CrossBeams(const EnemyData& e, float a) {
  for (const float turn : {0.0f, kPi, kHalfPi, -kHalfPi}) FireBeam(e, kBeamOrb, a + turn);
}

// ---------------------------------------------------------------- movement

// Even bits turn their facing counter-clockwise, odd bits clockwise.
void TurnFacing(EnemyData& e) {
  // Wraps into (-pi, pi]: from 3.1, +0.1 gives 3.2, which becomes about -3.08.
  e.angle += Odd(e) ? -0.1f : 0.1f;
  if (e.angle > kPi) e.angle -= kTwoPi;
  if (e.angle < -kPi) e.angle += kTwoPi;
}

// The step along the heading, two and a half times as far while the owner dashes.
void Fly(EnemyData& e, const PlayerData& owner) {
  // Example: speed 16 becomes 40 while the owner dashes.
  const float v = owner.action == ACTION_DASH ? 2.5f * e.speed : e.speed;
  StepAlong(e.pos, e.heading, v);
}

void SlowDown(EnemyData& e) {
  // spin acts here as deceleration. Hover speed 20 with spin 0.5 hits the floor of 8 after 24
  // frames.
  e.speed -= e.spin;
  if (e.speed < 8.0f) e.speed = 8.0f;
}

// Steers toward the bit's place in the fan on the opponent's side of the owner.
void SteerToFormation(EnemyData& e, const PlayerData& owner, const PlayerData& o, float radius) {
  // Place 3 sits on the owner-to-opponent line, and places 0 and 6 lie three sevenths of a turn to
  // either side. The turn rate scales with speed: 20 gives 0.3 rad per frame.
  const float a = static_cast<float>(IndexOf(e) - 3) * kSeventh +
                  GameAtan2(o.pos[1] - owner.pos[1], o.pos[0] - owner.pos[0]);
  float target[3];
  PointAlong(owner.pos, a, radius, target);
  TurnToward(e.heading, AngleTo(e, target), e.speed * 0.015f);
}

void ReturnToHover(EnemyData& e) {
  e.state = kHover;
  e.stateFrame = 0;
  e.speed = 16.0f;
  e.spin = 0.5f;
}

bool Inside(const EnemyData& e) { return GameIsInsideArena(e.pos, 0.0f); }

// ---------------------------------------------------------------- fly-out and hover

bool UpdateFlyOut(EnemyData& e, const PlayerData& owner) {
  // For 20 frames, speed works as the distance from the owner along a fixed radial heading; it
  // grows by spin, which decays 5 % a frame. Scale goes from (3, 0) to (1, 1) at frame 20. Shade
  // climbs from frame 20 and is snapped to 1 when the bit enters hover at frame 41.
  const int sf = e.stateFrame;
  if (sf == 0) PlaySoundEffect(47);
  if (sf >= 0 && sf < 20) {
    e.scale[0] -= 0.1f;
    e.scale[1] += 0.05f;
    e.speed += e.spin;
    e.spin *= 0.95f;
    e.heading = static_cast<float>(IndexOf(e) - 3) / 7.0f * kTwoPi + kHalfPi;
    e.angle = e.heading;
    e.pos[0] = owner.pos[0] + e.speed * GameCos(e.heading);
    e.pos[1] = owner.pos[1] + e.speed * GameSin(e.heading);
  }
  if (sf >= 20) e.shade += 0.05f;
  if (sf > 40) {
    e.shade = 1.0f;
    e.scale[0] = e.scale[1] = 1.0f;
    e.stateFrame = 0;
    e.state = kHover;
    e.speed = 20.0f;
    e.spin = 0.5f;
    e.heading += kiva::RandFloat(-0.2f, 0.2f);
  }
  return true;
}

bool UpdateHover(EnemyData& e, const PlayerData& owner, const PlayerData& o) {
  Fly(e, owner);
  // The formation radius is 240 while sp is held, otherwise 100.
  SteerToFormation(e, owner, o, CharaHeld(owner.buttons.sp) ? 240.0f : 100.0f);
  e.angle = EnemyAimAngle(e);
  SlowDown(e);
  // stateFrame loops over 350 frames, and each bit rerolls its heading at frame 50 times its
  // place, so the rerolls are staggered. Pressing sp kicks the speed back up.
  if (e.stateFrame >= 350) e.stateFrame = 0;
  if (e.stateFrame == 50 * IndexOf(e)) e.heading = kiva::RandFloat(-kPi, kPi);
  if (CharaPressed(owner.buttons.sp)) {
    e.speed = 16.0f;
    e.spin = 0.5f;
  }
  return true;
}

// ---------------------------------------------------------------- shots

// Orders 100 and 150: one aimed beam each, paid for by the owner.
bool UpdateAimedShot(EnemyData& e, PlayerData& owner, ActionCode cost, int beam, int sound, int soundFrames,
                     int last) {
  // The facing is fixed at frame 0. The beam fires at frame 5 only if the owner can pay; the bit
  // returns to hover after frame last (50 charged, 30 tap).
  const int sf = e.stateFrame;
  if (sf == 0) e.angle = EnemyAimAngle(e);
  if (sf == 5 && PlayerUseWeaponEnergy(&owner, cost)) {
    FireBeam(e, beam, e.angle);
    MuzzleFlash(e);
    PlaySoundEffectTimed(sound, soundFrames);
  }
  if (sf > last) ReturnToHover(e);
  return true;
}

// Frames 20, 25, ..., 50: seven volley frames.
bool InVolley(int sf) { return sf >= 20 && sf <= 50 && sf % 5 == 0; }

bool UpdateDashShot(EnemyData& e, PlayerData& owner) {
  TurnFacing(e);
  if (InVolley(e.stateFrame) && PlayerUseWeaponEnergy(&owner, CORVI_DASH_SHOT)) {
    FireBeam(e, kBeamOrb, e.angle);
    Common(e, 1302, SideColour(e.ownerSide, 0), e.pos, 0.0f);
    PlaySoundEffectTimed(15, 3);
    return true;
  }
  if (e.stateFrame > 50) ReturnToHover(e);
  return true;
}

bool UpdateSubTap(EnemyData& e, PlayerData& owner) {
  // Odd bits aim the random spread to one side and even bits to the other.
  const float s = Odd(e) ? 1.0f : -1.0f;
  if (e.stateFrame == 0) {
    const float spread = kiva::RandFloat(0.2f, 1.2f);
    e.angle = EnemyAimAngle(e) + s * spread;
  }
  if (e.stateFrame == 5 && Inside(e) && PlayerUseWeaponEnergy(&owner, CORVI_SUB_TAP)) {
    const int index = FireMissile(e, kMissileLeaf, e.angle);
    // The index is checked before use. The missile's param2 gets the opposite sign to s: an odd
    // bit sets -0.025.
    if (index >= 0 && static_cast<size_t>(index) < MissileList.size()) {
      MissileList[static_cast<size_t>(index)].param2 = -s * 0.025f;
    }
    PlaySoundEffectTimed(16, 3);
    return true;
  }
  if (e.stateFrame > 30) ReturnToHover(e);
  return true;
}

bool UpdateSubCharged(EnemyData& e, PlayerData& owner) {
  // Turns half round at frame 0, then spins, firing on volley frames while inside the arena and
  // paid for.
  if (e.stateFrame == 0) e.angle += kPi;
  TurnFacing(e);
  if (InVolley(e.stateFrame) && Inside(e) && PlayerUseWeaponEnergy(&owner, CORVI_SUB_CHARGE)) {
    (void)FireMissile(e, kMissileBug, e.angle);
    PlaySoundEffectTimed(49, 5);
    return true;
  }
  if (e.stateFrame > 50) ReturnToHover(e);
  return true;
}

// Orders 300 and 310: one laser each, free.
bool UpdateLaser(EnemyData& e, const PlayerData& owner, bool parallel) {
  // Parallel uses the owner's angle to the opponent, so every bit fires the same direction.
  // Otherwise each bit aims from its own position. Lasers cost no energy.
  if (e.stateFrame == 0) e.angle = parallel ? PlayerGetAngleToOpponent(&owner) : EnemyAimAngle(e);
  if (e.stateFrame == 10) {
    FireLaser(e, parallel ? kLaserParallel : kLaserOne, e.angle);
    PlaySoundEffectTimed(18, 5);
  }
  if (e.stateFrame > 50) ReturnToHover(e);
  return true;
}

// ---------------------------------------------------------------- strafe

bool UpdateStrafeFlight(EnemyData& e, const PlayerData& owner, const PlayerData& o) {
  BitFlash(e);
  Fly(e, owner);
  const int i = IndexOf(e);
  const bool second = e.state == kStrafeSecond;
  // The second flight shifts two places around the opponent and widens from 180 to 240. Example:
  // place 5 moves to place 0.
  const float b = static_cast<float>(second ? (i + 2) % 7 : i) / 7.0f * kTwoPi;
  float target[3];
  PointAlong(o.pos, b, second ? 240.0f : 180.0f, target);
  TurnToward(e.heading, AngleTo(e, target), e.speed * 0.02f);
  e.angle = AngleTo(e, o.pos);
  SlowDown(e);
  // After frame 25, state + 1 enters the matching fire state with a fresh random heading at speed
  // 20.
  if (e.stateFrame > 25) {
    e.stateFrame = 0;
    e.speed = 20.0f;
    e.spin = 1.0f;
    e.heading = kiva::RandFloat(-kPi, kPi);
    e.state += 1;
  }
  return true;
}

bool UpdateStrafeFire(EnemyData& e, const PlayerData& o) {
  if (e.stateFrame == 0) e.angle = AngleTo(e, o.pos);
  if (e.stateFrame == 5) {
    FireBeam(e, kBeamFast, e.angle);
    MuzzleFlash(e);
    PlaySoundEffectTimed(13, 3);
  }
  // From kStrafeFireSecond, + 1 runs past the chain, so the bit goes to hover with speed 16
  // already set.
  if (e.stateFrame > 10) {
    e.stateFrame = 0;
    e.speed = 16.0f;
    e.spin = 0.5f;
    e.state += 1;
    if (e.state == kStrafeFireSecond + 1) e.state = kHover;
  }
  return true;
}

// ---------------------------------------------------------------- cross

bool UpdateCross(EnemyData& e) {
  // No energy cost. Petals at frame 1, four-way beams at 10, 15 and 20 (12 beams), and four bug
  // missiles at 14; heading follows the turning facing.
  const int sf = e.stateFrame;
  TurnFacing(e);
  e.heading = e.angle;
  if (sf == 10 || sf == 15 || sf == 20) CrossBeams(e, e.angle);
  if (sf == 14) {
    for (const float turn : {0.0f, kPi, kHalfPi, -kHalfPi}) (void)FireMissile(e, kMissileBug, e.angle + turn);
  }
  if (sf == 1) Petals(e, kEffectPetal);
  if (sf > 50) ReturnToHover(e);
  return true;
}

// ---------------------------------------------------------------- ram

bool UpdateRam(EnemyData& e, const PlayerData& o) {
  const int sf = e.stateFrame;
  // Reached even while waiting: below 0 the bit winds up, curving toward the opponent at 0.02 rad
  // per frame and gaining 0.25 speed per frame. At 0 the lunge starts at a fixed 20.
  if (sf <= 0) {
    BitFlash(e);
    StepAlong(e.pos, e.heading, e.speed);
    TurnToward(e.heading, AngleTo(e, o.pos), 0.02f);
    e.angle = e.heading;
    e.speed += 0.25f;
    if (sf == 0) {
      e.speed = 20.0f;
      PlaySoundEffect(31);
    }
    return true;
  }
  if (sf < 15) {
    BitFlash(e);
    OwnEffect(e, kEffectCone, e.angle, e.ownerSerial);
  }
  StepAlong(e.pos, e.heading, e.speed);
  // Strikes at frames 4, 8 and 12, along the locked heading.
  if (sf < 15 && sf % 4 == 0) FireStrike(e, e.heading);
  if (sf == 1) {
    for (int j = 0; j < 5; ++j) {
      const RunDraw d = DrawRunEffect(2610, 4, e.heading, 0.15f, RunOrder::CodeFirst);
      // Five effects with delays 0, -3, -6, -9 and -12.
      Common(e, d.code, 13, e.pos, d.angle, -3 * j);
    }
  }
  if (sf > 20) {
    e.stateFrame = 0;
    e.state = kRamBack;
    e.speed = 20.0f;
    e.spin = 0.5f;
  }
  return true;
}

bool UpdateRamBack(EnemyData& e, const PlayerData& owner, const PlayerData& o) {
  Fly(e, owner);
  SteerToFormation(e, owner, o, 100.0f);
  e.angle = AngleTo(e, o.pos);
  SlowDown(e);
  // Rejoins the fan at radius 100 for 30 frames, then hovers without resetting speed.
  if (e.stateFrame >= 30) {
    e.state = kHover;
    e.stateFrame = 0;
  }
  return true;
}

// ---------------------------------------------------------------- hyper

bool UpdateHyperPlace(EnemyData& e, const PlayerData& owner) {
  // Places the bit two places round the fan plus a quarter turn, on a 140 ring about the owner. At
  // frame 21 it snaps onto the point and faces outward.
  float a = static_cast<float>(IndexOf(e) + 2) / 7.0f * kTwoPi + kHalfPi;
  if (a > kPi) a -= kTwoPi;
  if (a < -kPi) a += kTwoPi;
  float target[3];
  PointAlong(owner.pos, a, 140.0f, target);
  TurnToward(e.heading, AngleTo(e, target), 0.4f);
  e.angle = e.heading;
  e.speed = e.stateFrame < 10 ? 16.0f : 8.0f;
  StepAlong(e.pos, e.heading, e.speed);
  if (e.stateFrame > 20) {
    e.state = kHyperFire;
    e.stateFrame = 0;
    e.pos[0] = target[0];
    e.pos[1] = target[1];
    e.heading = a;
    e.angle = a;
  }
  return true;
}

bool UpdateHyperFire(EnemyData& e) {
  const int sf = e.stateFrame;
  if (sf == 1) Petals(e, kEffectPetalLarge);
  if (sf == 10) {
    FireLaser(e, kLaserRing, e.angle);
    PlaySoundEffectTimed(18, 5);
  }
  // Heading spins 0.1 per frame, so the beams at frames 10, 15 and 20 sweep round; the ring laser
  // keeps the frame-0 facing.
  e.heading += Odd(e) ? -0.1f : 0.1f;
  if (sf == 10 || sf == 15 || sf == 20) {
    for (const float turn : {0.0f, kHalfPi, kPi, -kHalfPi}) FireBeam(e, kBeamOrb, e.heading + turn);
    PlaySoundEffectTimed(15, 3);
  }
  if (sf >= 50) {
    e.state = kHover;
    e.stateFrame = 0;
  }
  return true;
}

}  // namespace

int CorviEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  // Each bit gets its own serial. It starts at scale (3, 0) with shade 0 and is not collidable,
  // unseen until fly-out.
  if (variant < kCorviFirstBit || variant >= kCorviFirstBit + kCorviBitCount) return -1;
  EnemyData e;
  EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
  e.kind = CHARA_CORVI;
  e.serial = EnemyNextSerial();
  e.type = variant;
  e.behaviour = kBehaviour;
  e.state = kFlyOut;
  e.hpMax = 9999;
  e.hp = e.hpMax;
  e.collidable = 0;
  e.hitShape = HitShape{0.0f, 0.0f, 20.0f, 0.0f};
  e.scale[0] = 3.0f;
  e.scale[1] = 0.0f;
  e.shade = 0.0f;
  e.mirror = 0;
  e.motionCurve = 0;
  return EnemyAppend(e);
}

bool CorviEnemyUpdate(EnemyData& e) {
  // Unknown behaviour, or a missing owner or opponent, leaves the bit untouched and kept.
  if (e.behaviour < 100 || e.behaviour > 106) return true;
  PlayerData* owner = PlayerGetBySide(e.ownerSide);
  const PlayerData* o = PlayerGetOpponent(e.ownerSide);
  if (owner == nullptr || o == nullptr) return true;
  // Most orders wait (hold still) while their frame counter is below 0; the
  // strafe flies and the ram winds up through theirs.
  const bool waiting = e.stateFrame < 0;
  switch (e.state) {
    case kFlyOut: return UpdateFlyOut(e, *owner);
    case kHover: return UpdateHover(e, *owner, *o);
    case CORVI_ORDER_STRAFE:
    case kStrafeSecond: return UpdateStrafeFlight(e, *owner, *o);
    case CORVI_ORDER_RAM: return UpdateRam(e, *o);
    case CORVI_ORDER_KNOCK_OUT:
      // Once its stateFrame reaches 100, the bit runs its own burst, and the false return makes
      // EnemyUpdate erase it.
      if (e.stateFrame >= 100) return CorviEnemyOnDestroy(e);
      return true;
    default: break;
  }
  if (waiting) return true;
  switch (e.state) {
    case CORVI_ORDER_CHARGED: return UpdateAimedShot(e, *owner, CORVI_SHOT_CHARGE, kBeamFast, 13, 3, 50);
    case CORVI_ORDER_TAP: return UpdateAimedShot(e, *owner, CORVI_SHOT_TAP, kBeamHeavy, 16, 5, 30);
    case CORVI_ORDER_DASH: return UpdateDashShot(e, *owner);
    case CORVI_ORDER_SUB_TAP: return UpdateSubTap(e, *owner);
    case CORVI_ORDER_SUB_CHARGED: return UpdateSubCharged(e, *owner);
    case CORVI_ORDER_LASERS: return UpdateLaser(e, *owner, false);
    case CORVI_ORDER_PARALLEL: return UpdateLaser(e, *owner, true);
    case kStrafeFire:
    case kStrafeFireSecond: return UpdateStrafeFire(e, *o);
    case CORVI_ORDER_CROSS: return UpdateCross(e);
    case kRamBack: return UpdateRamBack(e, *owner, *o);
    case CORVI_ORDER_HYPER: return UpdateHyperPlace(e, *owner);
    case kHyperFire: return UpdateHyperFire(e);
    default: return true;
  }
}

bool CorviEnemyOnDestroy(EnemyData& e) {
  // Three and three scatter effects, then the sound; false either way.
  if (!IsBit(e)) return false;
  Common(e, 620, 0, e.pos, 0.0f);
  for (int j = 0; j < 3; ++j) {
    (void)WeaponScatterEffect(CHARA_NONE, 2100, 0, e.pos, 50.0f, 0.0f, e.ownerSerial, 0, e.ownerSide);
  }
  for (int j = 0; j < 3; ++j) {
    (void)WeaponScatterEffect(CHARA_NONE, 500, 0, e.pos, 20.0f, 0.0f, e.ownerSerial, -10 - 3 * j, e.ownerSide);
  }
  PlaySoundEffect(29);
  return false;
}

int CorviBitFrame(int state, int sf) {
  // opening gives 3, 6, 9, 12 for n of 0, 1, 2, 3 or more.
  const auto opening = [](int n) { return 3 + 3 * std::min(std::max(n, 0), 3); };
  switch (state) {
    case CORVI_ORDER_CHARGED:
    case CORVI_ORDER_TAP:
    case CORVI_ORDER_DASH:
    case CORVI_ORDER_SUB_TAP:
    case CORVI_ORDER_SUB_CHARGED:
    case CORVI_ORDER_LASERS:
    case CORVI_ORDER_PARALLEL:
      // Orders open over frames 0 to 7 (sf / 2) and close from 30: 30 to 33 gives 12, 34 gives 9,
      // 38 gives 6, and 42 onward gives 3.
      if (sf < 30) return opening(std::max(sf, 0) / 2);
      return 3 + 3 * (3 - std::min((sf - 30) / 4, 3));
    case kStrafeFire:
    case kStrafeFireSecond:
      if (sf <= 5) return opening(sf);
      // Fire opens over 0 to 3 and then closes: sf 7 gives 12, 8 gives 9, 9 gives 6, and 10 gives
      // 3.
      return 3 + 3 * std::clamp(10 - sf, 0, 3);
    case CORVI_ORDER_CROSS:
      if (sf < 0) break;
      return sf <= 45 ? opening(sf) : 3;
    case kHyperFire: return sf <= 45 ? opening(sf) : 3;
    default: break;
  }
  // Idle frames cycle 0, 1, 2, each held 5 frames, for negative frames too.
  return (std::abs(sf) / 5) % 3;
}

void CorviEnemyDraw(EnemyData& e) {
  if (!IsBit(e)) return;
  ModelLayer layer;
  layer.spriteCode = CORVI_SET_BIT;
  layer.frame = CorviBitFrame(e.state, e.stateFrame);
  layer.x = e.pos[0];
  layer.y = e.pos[1];
  layer.angle = e.angle;
  layer.diffuse = true;
  layer.alpha = 1.0f;
  layer.red = layer.green = layer.blue = e.shade;
  // Scale is drawn only during fly-out; in every other state the sprite is drawn unscaled.
  if (e.state == kFlyOut) {
    layer.scaled = true;
    layer.scaleX = e.scale[0];
    layer.scaleY = e.scale[1];
  }
  DrawModelLayer(e.colourSlot, layer);
}
