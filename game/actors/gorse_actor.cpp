/*
 * Runs Gorse's actor kind: a fourteen-record creature that rides on its fighter, plus short-lived
 * fannels, hand shots, fuses and an extension glow. GorseEnemyCreate appends the records,
 * GorseEnemyUpdate routes each record by its behaviour, and GorseEnemyDraw picks sprites by type.
 * The creature's core reads the fighter's form and action to run an order that fires missiles and
 * pays weapon energy, while the legs, arm and hand read the same fighter record to pick motion
 * curves and attacks. The short-lived actors step through grow-in, active and fade states, and
 * Enter restarts their frame count at each step.
 */
#include "game/actors/gorse_actor.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "engine/model/model.h"
#include "game/battle/battle.h"
#include "game/battle/player.h"
#include "game/characters/chara.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/shell/sound.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/weapons/weaponkind.h"

namespace {

// The fighter's actions the parts watch.
constexpr int kActDashShot23 = 227, kActSub1 = 216, kActSpecial3Form1 = 217;
// SwingFor tests kActAltShot3 through kActFuse as one numeric range, so these action numbers must
// stay consecutive.
constexpr int kActAltShot1 = 231, kActSpecial1Form1 = 232, kActAltShot2 = 233, kActAltShot3 = 234;
constexpr int kActSpecial1Form23 = 235, kActSpecial4 = 236, kActSpecial4End = 237, kActFuse = 238;
constexpr int kActHyper = 239, kActHyper2 = 240, kActHyper3 = 241;
// Cost rows the creature pays.
constexpr int kCostSwarm = 216, kCostThrust2 = 218, kCostThrust3 = 219, kCostPair1 = 223, kCostPair2 = 224,
              kCostPair3 = 225;

// Sprite sets.
constexpr int kSetFuse = 238, kSetExtension = 242, kSetFannel = 245, kSetBody = 248, kSetLegs = 249;
constexpr int kSetOvip = 250, kSetArm = 251, kSetHand = 252, kSetCannon = 253, kSetWing = 254, kSetGene = 255;
constexpr int kSetCowl = 256;

// A half turn in the model's angle units; Sprite uses it to flip a bent leg about X.
constexpr int32_t kHalfTurn = 32768;

// ---------------------------------------------------------------- creation

struct PartRow {
  int type, behaviour;
  int parent;  // row index of the parent; -1 for the root
  int state, curve;
  float attachX, attachY, localX, localY;
  // Hidden rows start at scale 0 and shade 0, so GorseEnemyDraw skips them until a form state
  // grows them.
  float scale, shade;
};
// In list order (also the drawing order).
constexpr PartRow kParts[] = {
    {kGorseCore, 100, -1, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},
    {kGorseWingMiddle, 700, 0, kGorseFormHidden, 27, 20.0f, 36.0f, -32.0f, 0.0f, 0.0f, 0.0f},
    {kGorseLegR, 300, 0, 0, 15, 0.0f, -36.0f, -82.0f, 0.0f, 1.0f, 1.0f},
    {kGorseBody, 200, 0, 0, 3, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},
    {kGorseOvip, 400, 0, 0, 13, 10.0f, -40.0f, -60.0f, 0.0f, 1.0f, 1.0f},
    {kGorseLegL, 300, 0, 0, 14, 10.0f, -36.0f, -90.0f, 0.0f, 1.0f, 1.0f},
    {kGorseCowlUpper, 900, 0, kGorseFormHidden, 30, 0.0f, 50.0f, 82.0f, 0.0f, 0.0f, 0.0f},
    {kGorseCowlLower, 900, 0, kGorseFormHidden, 31, 0.0f, -50.0f, 82.0f, 0.0f, 0.0f, 0.0f},
    {kGorseArm, 500, 3, 0, 18, 0.0f, 0.0f, 30.0f, 0.0f, 1.0f, 1.0f},
    {kGorseHand, 600, 8, 0, 19, -30.0f, 0.0f, 64.0f, 0.0f, 1.0f, 1.0f},
    {kGorseWingUpper, 700, 0, kGorseFormHidden, 26, 30.0f, 20.0f, -60.0f, 0.0f, 0.0f, 0.0f},
    {kGorseWingLower, 700, 0, kGorseFormHidden, 28, 30.0f, -20.0f, -60.0f, 0.0f, 0.0f, 0.0f},
    {kGorseGene, 800, 0, kGorseFormHidden, 3, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {kGorseCannon, 1000, 9, kGorseFormHidden, 3, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
};
// kArmRow and kHandRow must match the arm's and the hand's positions in kParts; CreateCreature
// links the two through them.
constexpr size_t kPartCount = sizeof kParts / sizeof kParts[0];
constexpr size_t kArmRow = 8, kHandRow = 9;

// Appends one record per kParts row and gives them all one shared serial. It returns the list
// index of the first appended record, the core.
int CreateCreature(int ownerSerial, int ownerSide, int colourSlot) {
  const int serial = EnemyNextSerial();
  int ids[kPartCount];
  int first = -1;
  // A row's parent id is read from ids of rows already built, so each parent row must come before
  // its children: the arm (row 8) hangs on the body (row 3), the hand on the arm, and the cannon
  // on the hand.
  for (size_t i = 0; i < kPartCount; ++i) {
    const PartRow& r = kParts[i];
    EnemyData e;
    EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
    e.kind = CHARA_GORSE;
    e.serial = serial;
    // The parts carry a large hp and start non-collidable; nothing here lets them take hits.
    e.hpMax = 9999;
    e.hp = 9999;
    e.collidable = 0;
    e.layer = 0;
    e.mirror = 1;
    e.type = r.type;
    e.behaviour = r.behaviour;
    e.state = r.state;
    e.motionCurve = r.curve;
    e.parentId = r.parent < 0 ? -1 : ids[r.parent];
    e.attachOffset[0] = r.attachX;
    e.attachOffset[1] = r.attachY;
    e.localOffset[0] = r.localX;
    e.localOffset[1] = r.localY;
    e.scale[0] = e.scale[1] = r.scale;
    e.shade = r.shade;
    // The id is read from the record before EnemyAppend, so it is the value EnemyDataInit gave it.
    ids[i] = e.id;
    const int at = EnemyAppend(e);
    // Only the first pass sets first, so the result is the core's index and not the last part's.
    if (first < 0) first = at;
  }
  // The arm keeps the hand for its drawing.
  if (EnemyData* arm = EnemyFind(ids[kArmRow])) arm->childIds[0] = ids[kHandRow];
  return first;
}

// One row per short-lived variant, looked up by variant in GorseEnemyCreate.
struct SmallRow {
  int variant, type, behaviour, hp, state;
  float radius, scaleX, scaleY, shade;
  int layer;
};
// A scale of (3, 0) is the start point GrowIn expects. Fuse links and ends start at full size and
// shade, and the extension starts at zero and grows in its own update.
constexpr SmallRow kSmall[] = {
    {kGorseActorFannel, 5000, 5000, 200, 100, 10.0f, 3.0f, 0.0f, 1.0f, 0},
    {kGorseActorHandShot, 5100, 5100, 999, 0, 0.0f, 3.0f, 0.0f, 0.0f, 0},
    {kGorseActorHandShotB, 5101, 5100, 999, 0, 0.0f, 3.0f, 0.0f, 0.0f, 0},
    {kGorseActorHandVolley, 5110, 5110, 999, 0, 0.0f, 3.0f, 0.0f, 0.0f, 0},
    {kGorseActorHandVolleyB, 5111, 5110, 999, 0, 0.0f, 3.0f, 0.0f, 0.0f, 0},
    {kGorseActorHandFinisher, 5120, 5120, 999, 0, 0.0f, 3.0f, 0.0f, 0.0f, 0},
    {kGorseActorFuse, 5200, 5200, 999, 0, 0.0f, 3.0f, 0.0f, 0.0f, 1},
    {kGorseActorFuseLink, 5201, 5201, 999, 0, 0.0f, 1.0f, 1.0f, 1.0f, 0},
    {kGorseActorFuseEnd, 5202, 5202, 999, 0, 0.0f, 1.0f, 1.0f, 1.0f, 0},
    {kGorseActorExtension, 9999, 9999, 9999, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0},
};

// Unlike the creature's parts, each small actor gets a serial of its own. It starts
// non-collidable; the fannel turns collision on once it has grown in.
int CreateSmall(const SmallRow& r, int ownerSerial, int ownerSide, int colourSlot) {
  EnemyData e;
  EnemyDataInit(e, ownerSerial, ownerSide, colourSlot);
  e.kind = CHARA_GORSE;
  e.serial = EnemyNextSerial();
  e.type = r.type;
  e.behaviour = r.behaviour;
  e.hpMax = r.hp;
  e.hp = r.hp;
  e.state = r.state;
  e.collidable = 0;
  // Only the fannel's row gives a nonzero hit radius.
  e.hitShape = HitShape{0.0f, 0.0f, r.radius, 0.0f};
  e.mirror = 0;
  e.motionCurve = 0;
  e.scale[0] = r.scaleX;
  e.scale[1] = r.scaleY;
  e.shade = r.shade;
  e.layer = r.layer;
  return EnemyAppend(e);
}

// ---------------------------------------------------------------- shared steps

// A state change inside an update: the next update is the state's frame 0.
void Enter(EnemyData& e, int state) {
  e.state = state;
  e.stateFrame = -1;
}

// Grow-in from (3, 0) of the short-lived actors: true once complete.
bool GrowIn(EnemyData& e) {
  // From (3, 0), each call moves x by -0.2 and y by +0.1, so both meet near 1 after about ten
  // calls; then both are set to exactly 1.
  e.scale[0] -= 0.2f;
  e.scale[1] += 0.1f;
  if (e.scale[1] < 1.0f) return false;
  e.scale[0] = e.scale[1] = 1.0f;
  return true;
}
// Shrink-out: false once gone.
bool ShrinkOut(EnemyData& e) {
  // The reverse of GrowIn: from (1, 1), y reaches 0 after about ten calls, while x widens toward
  // 3.
  e.scale[0] += 0.2f;
  e.scale[1] -= 0.1f;
  return e.scale[1] > 0.0f;
}

// Offsets a point by distance along angle in the plane and keeps its depth.
void Along(const float pos[3], float angle, float distance, float out[3]) {
  out[0] = pos[0] + distance * GameCos(angle);
  out[1] = pos[1] + distance * GameSin(angle);
  out[2] = pos[2];
}

// The flash, effect, missile and laser helpers all pass the record's side. Flash and OwnEffect use
// Gorse's own tables, while Common uses the shared table and can pass a delay.
int Flash(const EnemyData& e, int code, const float pos[3], float angle) {
  return FlashCreateTable[CHARA_GORSE](code, pos, angle, e.ownerSerial, 0, e.ownerSide);
}
EffectData* OwnEffect(const EnemyData& e, int code, int sub, const float pos[3], float angle, int ownerKey) {
  return EffectCreateTable[CHARA_GORSE](code, sub, pos, angle, ownerKey, 0, e.ownerSide);
}
EffectData* Common(const EnemyData& e, int code, int sub, const float pos[3], float angle, int ownerKey,
                   int delay = 0) {
  return EffectCreateTable[CHARA_NONE](code, sub, pos, angle, ownerKey, delay, e.ownerSide);
}
// Gives null when the table returns -1 or an index outside MissileList, so callers must check
// before writing the missile's fields.
MissileShot* Missile(const EnemyData& e, int code, const float pos[3], float angle) {
  const int i = MissileCreateTable[CHARA_GORSE](code, pos, angle, e.id, 0, e.ownerSide, e.colourSlot);
  if (i < 0 || static_cast<size_t>(i) >= MissileList.size()) return nullptr;
  return &MissileList[static_cast<size_t>(i)];
}
// Fires from the record's position along its heading, owned by the record's own id.
void Laser(const EnemyData& e, int code) {
  (void)LaserCreateTable[CHARA_GORSE](code, e.pos, e.heading, e.id, e.ownerSide, e.colourSlot);
}

// ---------------------------------------------------------------- core

bool IsOrder(int state) {
  // True for every order state; the core turns to the fighter's exact facing only while one of
  // these runs.
  switch (state) {
    case GORSE_ORDER_SHOT: case GORSE_ORDER_SWARM: case GORSE_ORDER_SWARM_BIG: case GORSE_ORDER_THRUST:
    case GORSE_ORDER_THRUST_BIG: case GORSE_ORDER_DASH_SHOT: case GORSE_ORDER_REFLECTORS:
    case GORSE_ORDER_FANNELS: case GORSE_ORDER_HANDS: case GORSE_ORDER_HAND_VOLLEY:
    case GORSE_ORDER_HAND_STRIKE: case GORSE_ORDER_LASER: case GORSE_ORDER_BIG_LASER: case GORSE_ORDER_GRAB:
    case GORSE_ORDER_FUSE: case GORSE_ORDER_HYPER: case GORSE_ORDER_HYPER_PASS:
      return true;
    default:
      return false;
  }
}

// The swarm volleys: missile `code` on every third frame of [first, last],
// drifting by +-RandFloat(1, max) as f / 3 is even or odd.
void Swarm(EnemyData& core, PlayerData* p, int code, int first, int last, float maxDrift, int cost) {
  // With first 12 and last 36, shots come on frames 12, 15, ... 36, nine in all. Frame 12 gives f
  // / 3 = 4 (even, positive drift) and frame 15 gives 5 (negative), so the volley alternates
  // sides.
  const int f = core.stateFrame;
  if (f < first || f > last || f % 3 != 0) return;
  // A cost of 0 skips payment, as the big swarm does. When the energy runs short, that frame's
  // shot and sound are both skipped.
  if (cost > 0 && !PlayerUseWeaponEnergy(p, cost)) return;
  MissileShot* m = Missile(core, code, core.pos, core.angle);
  const float drift = kiva::RandFloat(1.0f, maxDrift);
  // The random drift is stored in the missile's speed field, and its sign alternates by shot.
  if (m != nullptr) m->speed = (f / 3) % 2 == 0 ? drift : -drift;
  PlaySoundEffectTimed(34, 4);
}

// The thrusters: launched 1.4..2.6 to one side of the core's angle.
void Thruster(EnemyData& core, int code, int parity, float speed, float thrust) {
  // An even parity turns the launch angle left by the random amount and an odd one turns it right.
  // The callers pass f / 4, f / 5 or f / 3, so consecutive shots alternate sides.
  MissileShot* m = Missile(core, code, core.pos, core.angle);
  const float turn = kiva::RandFloat(1.4f, 2.6f);
  if (m != nullptr) {
    m->moveAngle = GetWrappedAngle(parity % 2 == 0 ? core.angle + turn : core.angle - turn);
    m->angle = m->moveAngle;
    m->speed = speed;
    m->param2 = thrust;
  }
  PlaySoundEffect(34);
}

// One reflector pair beside the core.
struct PairRange {
  // The random ranges for one pair: a along the fighter's facing and b across it. aNegative places
  // the pair behind instead of ahead.
  float aLo, aHi, bLo, bHi;
  bool aNegative;
};
constexpr PairRange kPairs[3] = {
    {20.0f, 50.0f, 10.0f, 100.0f, false},
    {20.0f, 50.0f, 50.0f, 150.0f, true},
    {50.0f, 100.0f, 80.0f, 160.0f, false},
};
void ReflectorAt(EnemyData& core, const PlayerData* p, int code, const PairRange& r, bool below) {
  // Builds the offset in the fighter's frame and rotates it by the facing, so "ahead" and "below"
  // follow the way the fighter looks. For example, with volley 1 and facing 0, a lies in -50..-20,
  // so the pair sits behind the core.
  float a = kiva::RandFloat(r.aLo, r.aHi);
  if (r.aNegative) a = -a;
  float b = kiva::RandFloat(r.bLo, r.bHi);
  if (below) b = -b;
  float v[2] = {a, b};
  RotateVector(v, p->facing);
  const float at[3] = {core.pos[0] + v[0], core.pos[1] + v[1], core.pos[2]};
  (void)Missile(core, code, at, core.angle);
}
void ReflectorPair(EnemyData& core, PlayerData* p, int volley, int cost) {
  // Energy is paid once per pair. If the payment fails, neither missile 200 (above) nor 201
  // (below) is made and no sound plays.
  if (!PlayerUseWeaponEnergy(p, cost)) return;
  ReflectorAt(core, p, 200, kPairs[volley], false);
  ReflectorAt(core, p, 201, kPairs[volley], true);
  PlaySoundEffect(47);
}

// Only the swarm, thrust and reflector orders fire from the core itself; other orders do nothing
// here, and OrderHolds alone decides how long they last.
void RunOrder(EnemyData& core, PlayerData* p) {
  const int f = core.stateFrame;
  const int form = p->charaState;
  switch (core.state) {
    case GORSE_ORDER_SWARM: Swarm(core, p, 100, 12, 36, 5.0f, kCostSwarm); break;
    case GORSE_ORDER_SWARM_BIG: Swarm(core, p, 110, 9, 45, 10.0f, 0); break;
    case GORSE_ORDER_THRUST:
      // In form 3, thrusters fire every fourth frame from 8 to 44, ten shots. In the other forms
      // they fire every fifth frame from 10 to 35, six shots. Each shot is paid separately.
      if (form == 3) {
        if (f >= 8 && f <= 44 && f % 4 == 0 && PlayerUseWeaponEnergy(p, kCostThrust3)) {
          Thruster(core, 150, f / 4, 7.0f, 0.1f);
        }
      } else if (f >= 10 && f <= 35 && f % 5 == 0 && PlayerUseWeaponEnergy(p, kCostThrust2)) {
        Thruster(core, 150, f / 5, 7.0f, 0.1f);
      }
      break;
    case GORSE_ORDER_THRUST_BIG:
      // The big thrust fires twelve free shots, on frames 3 to 36, faster and with more thrust.
      if (f >= 3 && f <= 36 && f % 3 == 0) Thruster(core, 160, f / 3, 12.0f, 0.2f);
      break;
    case GORSE_ORDER_REFLECTORS:
      // The form sets how many pairs appear: one in form 1, two in form 2, and three in form 3,
      // which also starts earlier at frame 8.
      if (form == 1) {
        if (f == 10) ReflectorPair(core, p, 0, kCostPair1);
      } else if (form == 2) {
        if (f == 10) ReflectorPair(core, p, 0, kCostPair2);
        if (f == 14) ReflectorPair(core, p, 1, kCostPair2);
      } else if (form == 3) {
        if (f == 8) ReflectorPair(core, p, 0, kCostPair3);
        if (f == 12) ReflectorPair(core, p, 1, kCostPair3);
        if (f == 16) ReflectorPair(core, p, 2, kCostPair3);
      }
      break;
    default: break;
  }
}

// Whether the order still runs at the end of the update.
bool OrderHolds(const EnemyData& core, const PlayerData* p) {
  // Timed orders end on a fixed frame. Every other order lasts only while the fighter stays in its
  // matching action, so a cancelled move ends it at once.
  const int f = core.stateFrame;
  const int a = p->action;
  switch (core.state) {
    case GORSE_ORDER_SHOT: return f != 30;
    case GORSE_ORDER_THRUST:
    case GORSE_ORDER_THRUST_BIG:
    case GORSE_ORDER_DASH_SHOT:
    case GORSE_ORDER_REFLECTORS: return f != 50;
    case GORSE_ORDER_SWARM: return a == kActSub1;
    case GORSE_ORDER_SWARM_BIG: return a == kActSpecial3Form1;
    case GORSE_ORDER_FANNELS: return a == kActDashShot23;
    case GORSE_ORDER_HANDS: return a == kActAltShot1;
    case GORSE_ORDER_HAND_VOLLEY: return a == kActSpecial1Form1;
    case GORSE_ORDER_HAND_STRIKE: return a == kActAltShot2;
    case GORSE_ORDER_LASER: return a == kActAltShot3;
    case GORSE_ORDER_BIG_LASER: return a == kActSpecial1Form23;
    case GORSE_ORDER_GRAB: return a == kActSpecial4 || a == kActSpecial4End;
    case GORSE_ORDER_FUSE: return a == kActFuse;
    case GORSE_ORDER_HYPER: return a == kActHyper;
    case GORSE_ORDER_HYPER_PASS: return a == kActHyper2;
    // An unknown state counts as ended, so UpdateCore drops it to GORSE_ORDER_NONE.
    default: return false;
  }
}

// Pins the core to the fighter's position every update, fires the current order's step, and then
// drops orders that no longer hold. It always keeps the record.
bool UpdateCore(EnemyData& core, PlayerData* p) {
  core.pos[0] = p->pos[0];
  core.pos[1] = p->pos[1];
  core.pos[2] = p->pos[2];
  if (IsOrder(core.state)) {
    core.angle = GetWrappedAngle(p->facing);
  } else {
    // Outside an order, the angle snaps to one of two sides: a facing of 2.0 (more than half pi)
    // gives pi, and 0.5 gives 0.
    core.angle = GameAbs(p->facing) > kHalfPi ? kPi : 0.0f;
  }
  // The order runs before the holds check, so the frame that ends a timed order still gets its
  // step.
  RunOrder(core, p);
  if (!OrderHolds(core, p)) core.state = GORSE_ORDER_NONE;
  return true;
}

// ---------------------------------------------------------------- parts

void Fade(EnemyData& e) {
  // Only a part in the fading state loses shade, 0.02 per update, reaching 0 after about fifty
  // updates from full shade.
  if (e.state != kGorsePartFading) return;
  e.shade -= 0.02f;
  if (e.shade < 0.0f) e.shade = 0.0f;
}

// Chooses a leaning or a standing curve from the held buttons; the legs have no state of their
// own.
bool UpdateLeg(EnemyData& e, const PlayerData* p) {
  const ButtonStates& b = p->buttons;
  const bool right = p->opponentOnRight == 1;
  int lean = 0;
  // Later checks override earlier ones. Down leans, holding away from the opponent leans, and
  // holding toward them stands.
  if (CharaHeld(b.up)) lean = 0;
  if (CharaHeld(b.down)) lean = 1;
  if (!right && CharaHeld(b.left)) lean = 0;
  if (right && CharaHeld(b.left)) lean = 1;
  if (!right && CharaHeld(b.right)) lean = 1;
  if (right && CharaHeld(b.right)) lean = 0;
  // Any fighter action forces the standing pose, whatever the buttons say.
  if (p->action != 0) lean = 0;
  // The left leg uses curves 14 (standing) and 16 (leaning), and the right leg uses 15 and 17;
  // GorseEnemyDraw flips a leg that is on its leaning curve.
  if (e.type == kGorseLegL) {
    e.motionCurve = lean == 1 ? 16 : 14;
  } else {
    e.motionCurve = lean == 1 ? 17 : 15;
  }
  Fade(e);
  return true;
}

// The arm's and the hand's swing by the fighter's action: the curve of the
// strike from its frame, the resting curve otherwise.
struct Swing {
  // The curves one limb uses: the strike for kActAltShot2, the strike for the later attack moves,
  // and the resting pose.
  int strike2, strike3, rest;
};
void SwingFor(EnemyData& e, const PlayerData* p, const Swing& s) {
  const int a = p->action;
  const int f = p->actionFrame;
  // A strike curve restarts from motion frame 0 only on its trigger frame. On every other frame of
  // those actions the running curve continues.
  if (a == kActAltShot2) {
    if (f == 5) {
      e.motionCurve = s.strike2;
      e.motionFrame = 0;
    }
  } else if (a >= kActAltShot3 && a <= kActFuse) {
    if (f == 1) {
      e.motionCurve = s.strike3;
      e.motionFrame = 0;
    }
  } else if (a == kActHyper) {
    if (f == 20) {
      e.motionCurve = s.strike3;
      e.motionFrame = 0;
    }
  } else if (a != kActHyper2 && a != kActHyper3) {
    e.motionCurve = s.rest;
  }
}

// Reach toward a limit by 0.5 per frame.
void Reach(float& v, float limit) {
  // Steps by 0.5 and clamps at the limit, so moving the arm from 50 to 20 takes sixty updates.
  if (v > limit) {
    v -= 0.5f;
    if (v <= limit) v = limit;
  } else if (v < limit) {
    v += 0.5f;
    if (v >= limit) v = limit;
  }
}

bool UpdateArm(EnemyData& e, const PlayerData* p) {
  // The arm reaches out to 20 in form 1 and to 50 in other forms.
  Reach(e.localOffset[0], p->charaState == 1 ? 20.0f : 50.0f);
  // During the hand-order actions the arm is flattened to nothing and returns early, skipping its
  // swing and fade.
  if (p->action == kActAltShot1 || p->action == kActSpecial1Form1) {
    e.scale[0] = 0.0f;
    return true;
  }
  e.scale[0] = 1.0f;
  SwingFor(e, p, Swing{22, 24, 18});
  Fade(e);
  return true;
}

// Each call pins the opponent at the given point, stops them and turns them to face the hand; it
// does nothing when the opponent is missing or not hittable.
void Grab(const EnemyData& hand, const float at[3]) {
  PlayerData* o = PlayerGetOpponent(hand.ownerSide);
  if (o == nullptr || !PlayerIsHittable(o)) return;
  // The knockback frame is reset to 0 on every call, so the opponent stays held while the grab
  // lasts.
  o->action = ACTION_KNOCKBACK;
  o->actionFrame = 0;
  o->pos[0] = at[0];
  o->pos[1] = at[1];
  o->speed = 0.0f;
  o->facing = GetWrappedAngle(hand.heading + kPi);
}

// Attacks the hand makes from its own position and heading, keyed on the fighter's action frame.
void HandAttacks(EnemyData& e, const PlayerData* p) {
  const int a = p->actionFrame;
  switch (p->action) {
    case kActAltShot2:
      // From frames 6 to 24, the hand makes a flash every frame and a trail effect on even frames.
      if (a >= 6 && a <= 24) {
        if (a % 2 == 0) (void)OwnEffect(e, 350, 0, e.pos, e.heading, e.ownerSerial);
        (void)Flash(e, 250, e.pos, e.heading);
      }
      break;
    case kActAltShot3:
      if (a == 15) {
        Laser(e, 200);
        PlaySoundEffect(18);
      }
      break;
    case kActSpecial1Form23:
      if (a == 11) {
        Laser(e, p->charaState == 2 ? 250 : 260);
        PlaySoundEffect(18);
      }
      break;
    case kActSpecial4:
      if (a >= 11 && a <= 24) (void)Flash(e, 400, e.pos, e.heading);
      break;
    case kActSpecial4End: {
      float at[3];
      // The grab point lies 150 ahead of the hand along its heading.
      Along(e.pos, e.heading, 150.0f, at);
      const int colour = SideColour(e.ownerSide, 2);
      if (a == 1) PlaySoundEffect(48);
      // The opponent is held through frames 0 to 59. On frame 60 the hold stops and a flash and a
      // sound play at the grab point.
      if (a < 60) Grab(e, at);
      if (a == 60) {
        (void)Flash(e, 410, at, e.heading);
        PlaySoundEffect(30);
      }
      // Six growing rings, one every 10 frames: frame 10 gives scale 0.75 and frame 60 gives 5.75.
      if (a >= 10 && a <= 60 && a % 10 == 0) {
        if (EffectData* x = OwnEffect(e, 400, colour, at, 0.0f, e.ownerSerial)) {
          x->scale = static_cast<float>(a - 10) * 0.1f + 0.75f;
        }
      }
      // For frames 0 to 30, one effect per frame appears at a random spot 240 to 640 from the grab
      // point, with a random speed in its param.
      if (a >= 0 && a <= 30) {
        const float r = kiva::RandFloat(240.0f, 640.0f);
        const float turn = kiva::RandFloat(-kPi, kPi);
        const float angle = kiva::RandFloat(-kPi, kPi);
        float spot[3];
        Along(at, turn, r, spot);
        EffectData* x = OwnEffect(e, 410, colour, spot, angle, e.id);
        const float speed = kiva::RandFloat(10.0f, 30.0f);
        if (x != nullptr) x->param = speed;
      }
      break;
    }
    default: break;
  }
}

bool UpdateHandPart(EnemyData& e, const PlayerData* p) {
  // The hand's attach point mirrors the arm's reach: -20 in form 1 and -50 in other forms.
  Reach(e.attachOffset[0], p->charaState == 1 ? -20.0f : -50.0f);
  if (p->action == kActAltShot1 || p->action == kActSpecial1Form1) {
    e.scale[0] = 0.0f;
    return true;
  }
  e.scale[0] = 1.0f;
  SwingFor(e, p, Swing{23, 25, 19});
  HandAttacks(e, p);
  Fade(e);
  return true;
}

// The form parts (wings, gene, cowls and cannon) change only when something outside this update
// sets them to grow or shrink; in the hidden state nothing happens.
bool UpdateFormPart(EnemyData& e) {
  switch (e.state) {
    // Each update moves y up by 0.05, so the part reaches full size twenty updates after starting
    // from 0, then switches to shown.
    case kGorseFormGrowing:
      e.scale[0] -= 0.1f;
      e.scale[1] += 0.05f;
      if (e.scale[1] >= 1.0f) {
        e.scale[0] = e.scale[1] = 1.0f;
        e.state = kGorseFormShown;
        e.stateFrame = 0;
      }
      break;
    // Once shown, shade rises by 0.1 per update and stops at 1.
    case kGorseFormShown:
      e.shade += 0.1f;
      if (e.shade > 1.0f) e.shade = 1.0f;
      break;
    // Shrinks twice as fast as it grew, then ends hidden with scale and shade at zero, which the
    // draw code treats as invisible.
    case kGorseFormShrinking:
      e.scale[0] += 0.2f;
      e.scale[1] -= 0.1f;
      if (e.scale[1] <= 0.0f) {
        e.scale[0] = e.scale[1] = 0.0f;
        e.shade = 0.0f;
        e.state = kGorseFormHidden;
      }
      break;
    default: break;
  }
  return true;
}

// The parts are routed by behaviour: 100 core, 300 legs, 500 arm, 600 hand, 200 and 400 only fade,
// and any other value uses the form rule.
bool UpdateCreature(EnemyData& e) {
  PlayerData* p = PlayerFindBySerial(e.ownerSerial);
  if (p == nullptr) return true;  // the creature waits for its fighter
  switch (e.behaviour) {
    case 100: return UpdateCore(e, p);
    case 300: return UpdateLeg(e, p);
    case 500: return UpdateArm(e, p);
    case 600: return UpdateHandPart(e, p);
    case 200:
    case 400: Fade(e); return true;
    default: return UpdateFormPart(e);
  }
}

// ---------------------------------------------------------------- fannels

bool UpdateFannel(EnemyData& e) {
  // Grows in, weaves forward for 50 frames, backs off and fires a laser, then shrinks away after
  // frame 100 of that state.
  const int f = e.stateFrame;
  switch (e.state) {
    case 100:
      if (GrowIn(e)) {
        Enter(e, 200);
        // Collision turns on only once the fannel is full size, and turns off again when it starts
        // shrinking.
        e.collidable = 1;
      }
      return true;
    case 200: {
      StepAlong(e.pos, e.heading, e.speed);
      // The sideways push follows a cosine with a 100-frame period and an amplitude of 10, and
      // flips sign when the heading is negative. It is added to the position each frame, so the
      // weave builds up along the path.
      float w = 10.0f * GameCos(kPi * static_cast<float>(f) / 50.0f);
      if (e.heading < 0.0f) w = -w;
      float side[2] = {0.0f, w};
      RotateVector(side, e.heading);
      e.pos[0] += side[0];
      e.pos[1] += side[1];
      e.angle += e.spin * 0.06283186f;
      if (f == 50) {
        Enter(e, 300);
        e.speed = 3.0f;
      }
      return true;
    }
    case 300:
      // Moves backward along its facing angle, not its heading, starting at speed 3 and losing 5%
      // per update.
      StepAlong(e.pos, e.angle, -e.speed);
      e.speed *= 0.95f;
      if (f == 10) {
        (void)LaserCreateTable[CHARA_GORSE](100, e.pos, e.angle, e.id, e.ownerSide, e.colourSlot);
        PlaySoundEffectTimed(18, 3);
      }
      if (f == 100) {
        Enter(e, 900);
        e.collidable = 0;
      }
      return true;
    default:
      // Any other state, 900 included, shrinks the fannel and erases it once it has fully shrunk.
      return ShrinkOut(e);
  }
}

// ---------------------------------------------------------------- hands

bool UpdateHand(EnemyData& e) {
  // Behaviour 5100 covers both plain shots, 5110 both volleys, and 5120 the finisher. The hand
  // grows in standing still, then flies for ten frames, then slows and fades out.
  const int f = e.stateFrame;
  const bool shot = e.behaviour == 5100;
  if (e.state == 0) {
    e.speed = 0.0f;
    if (GrowIn(e)) {
      e.shade = 1.0f;
      // Shots leave at speed 10 and the other hands at 12. Shots leave five staggered run effects
      // and the others eight; volley effects are scaled to 0.25 and finisher effects to 0.5.
      e.speed = shot ? 10.0f : 12.0f;
      Enter(e, 100);
      PlaySoundEffect(32);
      const int count = shot ? 5 : 8;
      const int base = shot ? 2600 : 2690;
      const float scale = e.behaviour == 5110 ? 0.25f : (e.behaviour == 5120 ? 0.5f : 1.0f);
      for (int i = 0; i < count; ++i) {
        // The turn is drawn before the code, deliberately.
        const RunDraw d = DrawRunEffect(base, 8, e.angle, 0.1f, RunOrder::AngleFirst);
        // Each effect i gets a delay of -2 * i, so the effects are staggered by two frames.
        EffectData* x = Common(e, d.code, 13, e.pos, d.angle, e.id, -2 * i);
        if (x != nullptr && !shot) x->scale *= scale;
      }
    }
  } else if (e.state == 100) {
    // Types ending in 0 leave trail 300, and the B types leave trail 301.
    const int trail = (e.type % 10 == 0) ? 300 : 301;
    if (shot) {
      if (f >= 3 && f <= 10) (void)Flash(e, 200, e.pos, e.heading);
      if (f % 2 == 0) (void)OwnEffect(e, trail, 0, e.pos, e.heading, e.ownerSerial);
    } else if (e.behaviour == 5110) {
      if (f == 8) (void)Flash(e, 210, e.pos, e.heading);
      if (f % 2 == 0) (void)OwnEffect(e, trail, 0, e.pos, e.heading, e.ownerSerial);
    } else if (f == 8) {
      (void)Flash(e, 220, e.pos, e.heading);
    }
    // Every hand leaves the flying state at its frame 10.
    if (f == 10) Enter(e, 900);
  } else {
    // Fading: speed drops 15% and shade drops 0.1 per update, so the hand is erased after about
    // ten updates at full shade.
    e.speed *= 0.85f;
    e.shade -= 0.1f;
    if (e.shade <= 0.0f) return false;
  }
  // Every state that keeps the hand moves it along its heading, with speed 0 during grow-in.
  StepAlong(e.pos, e.heading, e.speed);
  return true;
}

// ---------------------------------------------------------------- fuses

bool UpdateFuseLauncher(EnemyData& e) {
  // Fires one fuse missile when grown in, holds for 200 frames, then drops its shade to zero and
  // shrinks out.
  if (e.state == 0) {
    if (GrowIn(e)) {
      e.shade = 1.0f;
      Enter(e, 100);
      (void)Missile(e, 300, e.pos, e.angle);
      PlaySoundEffectTimed(34, 5);
    }
    return true;
  }
  if (e.state == 100) {
    if (e.stateFrame > 200) {
      e.state = 900;
      e.shade = 0.0f;
    }
    return true;
  }
  return ShrinkOut(e);
}

// Three shared effects and a sound at the record's position, used both by a link that times out
// and by one that is destroyed.
void Burst(const EnemyData& e) {
  (void)Common(e, 620, 1, e.pos, 0.0f, e.ownerSerial);
  (void)Common(e, 500, 1, e.pos, 0.0f, e.ownerSerial);
  (void)Common(e, 1301, 1, e.pos, 0.0f, e.ownerSerial);
  PlaySoundEffectTimed(26, 10);
}

bool UpdateFuseLink(EnemyData& e) {
  // A link or end sits still for 150 frames, then bursts and erases itself.
  if (e.stateFrame < 150) return true;
  (void)Flash(e, 500, e.pos, e.heading);
  Burst(e);
  return false;
}

// ---------------------------------------------------------------- extension

bool UpdateExtension(EnemyData& e) {
  // Follows the fighter while the fighter exists; otherwise it stays where it is.
  if (const PlayerData* p = PlayerFindBySerial(e.ownerSerial)) {
    e.pos[0] = p->pos[0];
    e.pos[1] = p->pos[1];
    e.pos[2] = p->pos[2];
  }
  // For the first 50 ages, x scale grows by 0.1 up to 1 and shade by 0.05 up to 1.
  if (e.age <= 50) {
    e.scale[0] += 0.1f;
    if (e.scale[0] > 1.0f) e.scale[0] = 1.0f;
    e.shade += 0.05f;
    if (e.shade > 1.0f) e.shade = 1.0f;
    return true;
  }
  // After that, shade falls by 0.025, so it lasts about forty more updates, while the glow slowly
  // widens.
  e.shade -= 0.025f;
  e.scale[0] += 0.02f;
  return e.shade > 0.0f;
}

// ---------------------------------------------------------------- drawing

kiva::Model* Begin(const EnemyData& e, int set, int frame, float x, float y) {
  // Gives null when the colour slot's sheet has no such set or frame; every caller then skips the
  // sprite.
  kiva::Model* m = SheetModel(e.colourSlot, set, frame);
  if (m == nullptr) return nullptr;
  m->ResetTransform();
  m->SetPosition(x, y, 0.0f);
  return m;
}
// The model is updated with zero elapsed time, so it is rendered as posed.
void Finish(kiva::Model* m) {
  m->Update(0.0f);
  m->Render();
}

// kFacingRule orients the sprite with the fighter facing rule, and kPlain rotates it in-plane by
// the angle.
enum Turn : int { kFacingRule, kPlain };

// One sprite: position, diffuse, scale (x, y, 1), the rotation, render.
void Sprite(const EnemyData& e, int set, int frame, float x, float y, const float colour[4], float sx, float sy,
            Turn turn, float angle, bool flipX = false) {
  kiva::Model* m = Begin(e, set, frame, x, y);
  if (m == nullptr) return;
  m->SetDiffuse(colour[0], colour[1], colour[2], colour[3], -1);
  m->SetScale(sx, sy, 1.0f);
  if (turn == kFacingRule) {
    (void)CharaOrientFacing(m, angle);
    // The flip about X applies only with the facing rule.
    if (flipX) m->RotateX(kHalfTurn);
  } else {
    m->RotateZ(kiva::RadToAngle(angle));
  }
  Finish(m);
}

// A set's frame, then the two frames after it additive with the pulses.
void WithPulse(const EnemyData& e, int set, int frame, const float colour[4], Turn turn) {
  // The base frame is drawn with the given colour. Frames +1 and +2 are drawn additively with grey
  // levels that pulse over fifty ages, and normal blending is restored afterward.
  Sprite(e, set, frame, e.pos[0], e.pos[1], colour, e.scale[0], e.scale[1], turn, e.angle);
  kiva::SetBlendMode(kiva::BlendAdd);
  // The double modulo keeps the phase in 0..49 even for a negative age.
  const int m = ((e.age % 50) + 50) % 50;
  const float p = GameSin(kTwoPi * static_cast<float>(m) / 50.0f);
  // The two glow layers swing between 0.5 and 1.0 and between 0.3 and 1.0, and both keep the
  // record's shade as their first component.
  const float a[4] = {e.shade, 0.75f + 0.25f * p, 0.75f + 0.25f * p, 0.75f + 0.25f * p};
  Sprite(e, set, frame + 1, e.pos[0], e.pos[1], a, e.scale[0], e.scale[1], turn, e.angle);
  const float b[4] = {e.shade, 0.65f + 0.35f * p, 0.65f + 0.35f * p, 0.65f + 0.35f * p};
  Sprite(e, set, frame + 2, e.pos[0], e.pos[1], b, e.scale[0], e.scale[1], turn, e.angle);
  kiva::SetBlendMode(kiva::BlendNormal);
}

// Draws the arm as seven sprites in a line from a point 60 behind the hand to the body. It needs
// both the parent body and the hand stored in childIds[0], and draws nothing if either is gone.
void DrawArm(const EnemyData& e) {
  const EnemyData* body = EnemyFind(e.parentId);
  const EnemyData* hand = EnemyFind(e.childIds[0]);
  if (body == nullptr || hand == nullptr) return;
  const float ax = hand->pos[0] - 60.0f * GameCos(hand->angle);
  const float ay = hand->pos[1] - 60.0f * GameSin(hand->angle);
  const float colour[4] = {e.shade, e.shade, e.shade, e.shade};
  // Steps t from 0 to 1 in sixths; the six sprites nearest the hand are drawn at half scale and
  // the one at the body at full scale.
  for (int i = 0; i <= 6; ++i) {
    const float t = static_cast<float>(i) / 6.0f;
    const float x = ax + (body->pos[0] - ax) * t;
    const float y = ay + (body->pos[1] - ay) * t;
    const float k = i < 6 ? 0.5f : 1.0f;
    Sprite(e, kSetArm, 0, x, y, colour, e.scale[0] * k, e.scale[1] * k, kFacingRule, e.angle);
  }
}

// Uses only scale[0], for all three axes, since the extension never sets scale[1]; everything is
// drawn additively.
void DrawExtension(const EnemyData& e) {
  const float s = e.scale[0];
  kiva::SetBlendMode(kiva::BlendAdd);
  if (kiva::Model* m = Begin(e, kSetExtension, 0, e.pos[0], e.pos[1])) {
    m->SetDiffuse(e.shade, 0.25f, 0.25f, 0.25f, -1);
    m->SetScale(s, s, s);
    m->RotateZ(kiva::RadToAngle(e.angle));
    // The central frame turns about Y one degree per game frame.
    m->RotateY(kiva::DegToAngle(GameFrame % 360));
    Finish(m);
  }
  const float level[2] = {1.0f, 0.5f};
  for (int frame = 1; frame <= 2; ++frame) {
    for (int side = -1; side <= 1; side += 2) {
      // Frames 1 and 2 are each drawn twice, 120 times the scale above and below the centre. Frame
      // 1 is drawn at full grey and frame 2 at half, and both spin three degrees per game frame.
      kiva::Model* m = Begin(e, kSetExtension, frame, e.pos[0], e.pos[1] + static_cast<float>(side) * 120.0f * s);
      if (m == nullptr) continue;
      const float c = level[frame - 1];
      m->SetDiffuse(e.shade, c, c, c, -1);
      m->SetScale(s, s, s);
      m->RotateX(kiva::DegToAngle(10));
      m->RotateY(kiva::DegToAngle((GameFrame % 120) * 3));
      Finish(m);
    }
  }
  kiva::SetBlendMode(kiva::BlendNormal);
}

}  // namespace

// The creature variant builds the whole multi-part body. Other variants are looked up in kSmall,
// and an unknown variant gives -1 with nothing appended.
int GorseEnemyCreate(int variant, int ownerSerial, int ownerSide, int colourSlot) {
  if (variant == kGorseActorCreature) return CreateCreature(ownerSerial, ownerSide, colourSlot);
  for (const SmallRow& r : kSmall) {
    if (r.variant == variant) return CreateSmall(r, ownerSerial, ownerSide, colourSlot);
  }
  return -1;
}

// Counts the records of the given side whose type equals kGorseActorFannel.
int GorseEnemyCount(int side) {
  int n = 0;
  for (const EnemyData& e : EnemyList) {
    if (e.ownerSide == side && e.type == kGorseActorFannel) ++n;
  }
  return n;
}

// Routes by behaviour; every value not listed falls through to the creature's part rules.
bool GorseEnemyUpdate(EnemyData& e) {
  switch (e.behaviour) {
    case kGorseActorFannel: return UpdateFannel(e);
    case 5100:
    case 5110:
    case 5120: return UpdateHand(e);
    case kGorseActorFuse: return UpdateFuseLauncher(e);
    case kGorseActorFuseLink:
    case kGorseActorFuseEnd: return UpdateFuseLink(e);
    case kGorseActorExtension: return UpdateExtension(e);
    default: return UpdateCreature(e);
  }
}

// Fuse links and ends burst when destroyed; every record is then erased.
bool GorseEnemyOnDestroy(EnemyData& e) {
  if (e.type == kGorseActorFuseLink || e.type == kGorseActorFuseEnd) Burst(e);
  return false;
}

// Picks sprites by type, using grey as an all-shade colour and lit with a first component of 1.
void GorseEnemyDraw(EnemyData& e) {
  const float s = e.shade;
  const float grey[4] = {s, s, s, s};
  const float lit[4] = {1.0f, s, s, s};
  // A part with a y scale of exactly zero is treated as hidden by the form parts below.
  const bool hidden = e.scale[1] == 0.0f;
  switch (e.type) {
    case kGorseBody: WithPulse(e, kSetBody, 0, grey, kFacingRule); break;
    case kGorseLegL:
    case kGorseLegR: {
      // A leg on its leaning curve (16 left, 17 right) is drawn flipped.
      const bool bent = e.motionCurve == (e.type == kGorseLegL ? 16 : 17);
      Sprite(e, kSetLegs, e.type == kGorseLegL ? 0 : 1, e.pos[0], e.pos[1], grey, e.scale[0], e.scale[1],
             kFacingRule, e.angle, bent);
      break;
    }
    case kGorseOvip: WithPulse(e, kSetOvip, 0, grey, kFacingRule); break;
    case kGorseArm: DrawArm(e); break;
    case kGorseHand:
      Sprite(e, kSetHand, 0, e.pos[0], e.pos[1], grey, e.scale[0], e.scale[1], kFacingRule, e.angle);
      break;
    case kGorseWingUpper:
    case kGorseWingMiddle:
    case kGorseWingLower:
      if (!hidden) WithPulse(e, kSetWing, 3 * ((e.type - kGorseWingUpper) / 10), lit, kFacingRule);
      break;
    case kGorseGene:
      if (!hidden) {
        Sprite(e, kSetGene, (GameFrame / 5) % 3, e.pos[0], e.pos[1], lit, e.scale[0], e.scale[1], kFacingRule,
               e.angle);
      }
      break;
    case kGorseCowlUpper:
    case kGorseCowlLower:
      if (!hidden) WithPulse(e, kSetCowl, e.type == kGorseCowlUpper ? 0 : 3, lit, kFacingRule);
      break;
    case kGorseCannon:
      if (!hidden) WithPulse(e, kSetCannon, 0, lit, kFacingRule);
      break;
    case kGorseActorFannel:
      Sprite(e, kSetFannel, 0, e.pos[0], e.pos[1], lit, e.scale[0], e.scale[1], kPlain, e.angle);
      break;
    case kGorseActorHandShot:
    case kGorseActorHandShotB:
    case kGorseActorHandVolley:
    case kGorseActorHandVolleyB:
    case kGorseActorHandFinisher: {
      // The finisher uses hand frame 0, types ending in 0 use frame 1, and B types use frame 2.
      const int frame = e.type == kGorseActorHandFinisher ? 0 : (e.type % 10 == 0 ? 1 : 2);
      // While growing in (state 0) a hand is drawn as a solid black silhouette; afterward it is
      // drawn white and fades with shade.
      const float black[4] = {1.0f, 0.0f, 0.0f, 0.0f};
      const float white[4] = {s, 1.0f, 1.0f, 1.0f};
      Sprite(e, kSetHand, frame, e.pos[0], e.pos[1], e.state == 0 ? black : white, e.scale[0], e.scale[1],
             kFacingRule, e.angle);
      break;
    }
    case kGorseActorFuse: WithPulse(e, kSetFuse, 0, lit, kPlain); break;
    case kGorseActorFuseLink:
      Sprite(e, kSetFuse, 3, e.pos[0], e.pos[1], lit, e.scale[0], e.scale[1], kPlain, e.angle);
      break;
    case kGorseActorFuseEnd: WithPulse(e, kSetFuse, 4, lit, kPlain); break;
    case kGorseActorExtension: DrawExtension(e); break;
    default: break;  // the core has no picture
  }
}
