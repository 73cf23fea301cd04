// GORSE: loader, act handlers, selectors, computer opponents and draws.
#include "game/characters/gorse.h"

#include "engine/app/math.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "game/actors/actor.h"
#include "game/actors/gorse_actor.h"
#include "game/battle/battle.h"
#include "game/battle/battlecamera.h"
#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/effect.h"
#include "game/effects/spark.h"
#include "game/effects/speedline.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/weapons/missile.h"

// Defines one fighter: its sprite-set tables and a loader that builds frames from one of two
// packs, per-frame action handlers, form-based move choosers, computer-opponent input and pose
// drawing. Most attack handlers share the OrderMove table. StepMove faces or lunges on frame 0 and
// sends an order to the side's core creature at a set frame. The handler then adds its own beams,
// fannels or hands, and FinishMove applies the cancel and end frames. The form is kept in
// charaState (0..3): summon and form-change handlers raise it and wake or hide owned parts in
// EnemyList, and the choosers read it to pick each command's code. The hyper runs as three actions
// that hand over by setting action and resetting actionFrame.
const char kGorsePackA[] = "mdl\\charaGorseA.dat";
// CharaPackFor picks between the two packs by colour slot in GorseLoad.
const char kGorsePackB[] = "mdl\\charaGorseB.dat";

namespace {

// Weapon codes, effects and sounds of the moves.
constexpr int kBeamBolt = 100, kBeamBall = 200;
// Weapon code passed to CharaMissile for each missile of the hyper's passes.
constexpr int kMissileSwarmBig = 110;
constexpr int kFlashHyper = 600;
// The timed plays pass a second argument (4 or 6) with the sound. The other sounds play once at a
// single frame.
constexpr int kSoundExtension = 51, kSoundShot = 14, kSoundBall = 17, kSoundLunge = 32, kSoundFannel = 47;
constexpr int kSoundHyperPass = 50, kSoundMissile = 34;

// Sets built as flat squares, in load order; the legs go after the ovipositor
// sheet's neighbour (the body) and the extension after the cannon.
const CharaSpriteSet kSetsHead[] = {
    {GORSE_STD, "gs_std0%d", 3, 96.0f},
    {GORSE_FWD, "gs_fwd0%d", 3, 96.0f},
    {GORSE_BCK, "gs_bck0%d", 3, 96.0f},
    {GORSE_LOSE, "gs_los0%d", 6, 96.0f},
    {GORSE_SHIELD, "gs_sld0%d", 4, 96.0f},
    {GORSE_DASH, "gs_dsh0%d", 6, 96.0f},
    {GORSE_RNG, "gs_rng0%d", 2, 512.0f},
    {GORSE_SYSTEM, "gs_system", 1, 512.0f},
    {GORSE_SET_BODY, "atch_body0%d", 3, 192.0f},
};
// Loaded after the two leg frames. The tail sets are loaded after the extension frames.
const CharaSpriteSet kSetsMiddle[] = {
    {GORSE_SET_OVIP, "atch_ovip0%d", 3, 192.0f},
    {GORSE_SET_ARM, "atch_arm", 1, 96.0f},
    {GORSE_SET_HAND, "atch_hand0%d", 3, 144.0f},
    {GORSE_SET_WING, "atch_wing0%d", 9, 192.0f},
    {GORSE_SET_GENE, "atch_gene0%d", 3, 96.0f},
    {GORSE_SET_COWL, "atch_cowl0%d", 6, 192.0f},
    {GORSE_SET_CANNON, "atch_cannon0%d", 3, 384.0f},
};
const CharaSpriteSet kSetsTail[] = {
    {GORSE_SET_EXPLOSION, "gs_exp0%d", 3, 256.0f},
    {GORSE_SET_MISSILE, "gs_mis0%d", 3, 64.0f},
    {GORSE_SET_FANNEL, "gs_fannel0%d", 1, 64.0f},
    {GORSE_SET_LASER, "gs_laser0%d", 2, 256.0f},
    {GORSE_SET_REFLECTOR, "atch_ref0%d", 3, 128.0f},
    {kGorseSetFuse, "gs_fuse0%d", 7, 74.0f},
};
// Every flat set in one list (for the tests and the data check).
const CharaSpriteSet kAllFlatSets[] = {
    kSetsHead[0], kSetsHead[1], kSetsHead[2], kSetsHead[3], kSetsHead[4], kSetsHead[5], kSetsHead[6],
    kSetsHead[7], kSetsHead[8], kSetsMiddle[0], kSetsMiddle[1], kSetsMiddle[2], kSetsMiddle[3], kSetsMiddle[4],
    kSetsMiddle[5], kSetsMiddle[6], kSetsTail[0], kSetsTail[1], kSetsTail[2], kSetsTail[3], kSetsTail[4],
    kSetsTail[5],
};
// Side of the square leg frames and of the extension's flat frames. The sphere frame is 256 on all
// three axes, with 30 segments each way.
constexpr float kLegsSize = 384.0f;
constexpr float kExtensionSize = 320.0f;
constexpr float kExtensionSphere = 256.0f;
constexpr int kExtensionSegments = 30;

// The form (charaState) and the codes of each command line by form 0..3.
int Form(const PlayerData* p) { return p->charaState >= 0 && p->charaState <= 3 ? p->charaState : 0; }
// Form 0 has no alt shot or dash shot. Those lines give the restart code there.
constexpr ActionCode kRestart = kCharaRestart;
// Each table is indexed by Form(p). For example, charaState 2 selects slot 2, so the special line
// becomes GORSE_FORM3 and the fighter moves on to the next form.
constexpr ActionCode kSpByForm[4] = {GORSE_SPECIAL4_FORM3, GORSE_FORM2, GORSE_FORM3, GORSE_SPECIAL4_FORM3};
constexpr ActionCode kWbSpecialByForm[4] = {GORSE_SPECIAL3_FORM3, GORSE_SPECIAL3_FORM1, GORSE_FUSE,
                                            GORSE_SPECIAL3_FORM3};
constexpr ActionCode kDashSpecialByForm[4] = {GORSE_SPECIAL2_FORM3, GORSE_SPECIAL2_FORM1, GORSE_SPECIAL2_FORM2,
                                              GORSE_SPECIAL2_FORM3};
constexpr ActionCode kPlainByForm[4] = {GORSE_SPECIAL1_FORM23, GORSE_SPECIAL1_FORM1, GORSE_SPECIAL1_FORM23,
                                        GORSE_SPECIAL1_FORM23};
constexpr ActionCode kSpWaByForm[4] = {kRestart, GORSE_ALT_SHOT_FORM1, GORSE_ALT_SHOT_FORM2, GORSE_ALT_SHOT_FORM3};
constexpr ActionCode kWbByForm[4] = {GORSE_SUB_FORM23, GORSE_SUB_FORM1, GORSE_SUB_FORM23, GORSE_SUB_FORM23};
constexpr ActionCode kDashWaByForm[4] = {kRestart, GORSE_DASH_SHOT_FORM1, GORSE_DASH_SHOT_FORM23,
                                         GORSE_DASH_SHOT_FORM23};

// Each chooser is one table lookup. Any charaState outside 0..3 reads slot 0.
ActionCode ChooseSp(PlayerData* p) { return kSpByForm[Form(p)]; }
ActionCode ChooseWbSpecial(PlayerData* p) { return kWbSpecialByForm[Form(p)]; }
ActionCode ChooseDashSpecial(PlayerData* p) { return kDashSpecialByForm[Form(p)]; }
ActionCode ChoosePlain(PlayerData* p) { return kPlainByForm[Form(p)]; }
ActionCode ChooseSpWa(PlayerData* p) { return kSpWaByForm[Form(p)]; }
ActionCode ChooseWb(PlayerData* p) { return kWbByForm[Form(p)]; }
ActionCode ChooseDashWa(PlayerData* p) { return kDashWaByForm[Form(p)]; }

// The lines carry the form-1 codes; each chooser picks the code of the form.
const CharaSpecialCodes kSpecials{GORSE_HYPER, GORSE_FORM2, GORSE_SPECIAL3_FORM1, GORSE_SPECIAL2_FORM1,
                                  GORSE_SPECIAL1_FORM1};
// Move codes handed to CharaSelectChoosing. The -1 entry leaves that slot without a move.
const CharaMoveCodes kMoves{GORSE_ALT_SUB, -1, GORSE_ALT_SHOT_FORM1, GORSE_SUB_FORM1, GORSE_DASH_SHOT_FORM1,
                            GORSE_SHOT};
// Pairs a code in the line tables with the function that swaps it for the code of the current
// form.
const CharaChooser kChoosers[] = {
    {GORSE_FORM2, &ChooseSp},         {GORSE_SPECIAL3_FORM1, &ChooseWbSpecial},
    {GORSE_SPECIAL2_FORM1, &ChooseDashSpecial}, {GORSE_SPECIAL1_FORM1, &ChoosePlain},
    {GORSE_ALT_SHOT_FORM1, &ChooseSpWa}, {GORSE_SUB_FORM1, &ChooseWb},
    {GORSE_DASH_SHOT_FORM1, &ChooseDashWa},
};

// Both bounds are inclusive: InRange(30, 10, 30) is true.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The record a create slot just appended (null when it refused).
EnemyData* NewActor(PlayerData* p, int variant) {
  // CharaEnemy returns an index into EnemyList. A negative or out-of-range index yields null, so
  // callers must check the pointer before writing to it.
  const int i = CharaEnemy(p, variant);
  if (i < 0 || static_cast<size_t>(i) >= EnemyList.size()) return nullptr;
  return &EnemyList[static_cast<size_t>(i)];
}
// Copies x and y only. The target's z is left unchanged.
void CopyXY(const float from[3], float to[3]) {
  to[0] = from[0];
  to[1] = from[1];
}
const float* OpponentPos(const PlayerData* p) {
  // When there is no opponent, the fighter's own position is used, so the aiming maths still gets
  // a point.
  const PlayerData* o = PlayerGetOpponent(p->side);
  return o != nullptr ? o->pos : p->pos;
}
// The direction from the opponent to a point.
float FromOpponent(const PlayerData* p, const float q[2]) {
  const float* o = OpponentPos(p);
  // atan2 of (opponent − q) points from q toward the opponent. Adding π reverses it. The result
  // may lie outside ±π, so LaunchFannel wraps it.
  return GameAtan2(o[1] - q[1], o[0] - q[0]) + kPi;
}

// The creature of GORSE's side gets an order.
void Order(PlayerData* p, int order) {
  // The order goes to the first owned core actor found. With no core, the order is dropped.
  const int i = GorseFindKind100(p->side);
  if (i < 0) return;
  EnemyData& core = EnemyList[static_cast<size_t>(i)];
  core.state = order;
  // Resetting stateFrame makes the creature start the new order from its first frame, even when
  // the same order was already running.
  core.stateFrame = 0;
}

// The glow on GORSE.
void Extension(PlayerData* p) {
  // The glow actor is placed on all three coordinates of the fighter. The sound plays even when no
  // actor could be created.
  if (EnemyData* e = NewActor(p, kGorseActorExtension)) {
    e->pos[0] = p->pos[0];
    e->pos[1] = p->pos[1];
    e->pos[2] = p->pos[2];
  }
  PlaySoundEffect(kSoundExtension);
}

// Owned actors with these four behaviour codes are treated as form parts. They are shown, hidden
// or reset by the form and hyper handlers.
bool IsFormPart(int behaviour) { return behaviour == 700 || behaviour == 800 || behaviour == 900 || behaviour == 1000; }
// Matches multiples of 100 from 200 to 600. For example 300 is a body part, while 350 and 700 are
// not.
bool IsBodyPart(int behaviour) { return behaviour >= 200 && behaviour <= 600 && behaviour % 100 == 0; }

// Wakes a sleeping form part (grows in from (3, 0)).
void Show(EnemyData& e) {
  // Starts at scale (3, 0) with shade 0. The growing state then takes it to its shown look.
  e.state = kGorseFormGrowing;
  e.shade = 0.0f;
  e.scale[0] = 3.0f;
  e.scale[1] = 0.0f;
}
// Sends a form part away.
void Hide(EnemyData& e) {
  e.state = kGorseFormShrinking;
  e.shade = 0.0f;
}
// Only actors whose ownerSerial matches this fighter are touched, so the other side's parts stay
// as they are.
void HideFormParts(const PlayerData* p) {
  for (EnemyData& e : EnemyList) {
    if (e.ownerSerial == p->serial && IsFormPart(e.behaviour)) Hide(e);
  }
}

// The speed-line effect is built from the current facing, so callers must face or lunge first.
// BeginMove keeps that order.
void SpecialStart(PlayerData* p, float tilt) { CharaStartSequence(p, CharaSpecialFx(p->facing, tilt)); }

// ---------------------------------------------------------------- ordering moves

enum FrameZero : int { kFace, kLunge, kNothing };
// One row per ordering move. start chooses the frame-0 behaviour. order is sent to the core at
// orderFrame. cancelFrom and endAfter go to the cancel/end helper. glide chooses its gliding
// variant.
struct OrderMove {
  ActionCode code;
  FrameZero start;
  float special;  // the speed lines' tilt of the special start; negative: no special start
  int order;      // 0: none
  int orderFrame;
  int cancelFrom;
  int endAfter;
  bool glide;
};
constexpr float kNoSpecial = -1.0f;
// Row example: GORSE_SHOT faces on frame 0, orders GORSE_ORDER_SHOT at frame 5, can be cancelled
// from 25, ends after 35, and glides. GORSE_SPECIAL2_FORM1 has order 0, so no order is sent.
constexpr OrderMove kMovesTable[] = {
    {GORSE_SHOT, kFace, kNoSpecial, GORSE_ORDER_SHOT, 5, 25, 35, true},
    {GORSE_SUB_FORM1, kFace, kNoSpecial, GORSE_ORDER_SWARM, 5, 25, 35, true},
    {GORSE_SPECIAL3_FORM1, kFace, 0.0f, GORSE_ORDER_SWARM_BIG, 5, 50, 80, false},
    {GORSE_SUB_FORM23, kFace, kNoSpecial, GORSE_ORDER_THRUST, 5, 25, 35, true},
    {GORSE_SPECIAL3_FORM3, kFace, kQuarterPi, GORSE_ORDER_THRUST_BIG, 5, 25, 35, true},
    {GORSE_DASH_SHOT_FORM1, kFace, kNoSpecial, GORSE_ORDER_DASH_SHOT, 5, 25, 35, true},
    {GORSE_ALT_SUB, kFace, kNoSpecial, GORSE_ORDER_REFLECTORS, 5, 25, 35, true},
    {GORSE_DASH_SHOT_FORM23, kFace, kNoSpecial, GORSE_ORDER_FANNELS, 5, 30, 40, true},
    {GORSE_SPECIAL2_FORM1, kFace, kQuarterPi, 0, 0, 40, 70, false},
    {GORSE_SPECIAL2_FORM2, kFace, kQuarterPi, GORSE_ORDER_FANNELS, 5, 40, 70, false},
    {GORSE_SPECIAL2_FORM3, kFace, 0.0f, GORSE_ORDER_FANNELS, 5, 40, 70, false},
    {GORSE_ALT_SHOT_FORM1, kFace, kNoSpecial, GORSE_ORDER_HANDS, 5, 25, 35, false},
    {GORSE_SPECIAL1_FORM1, kFace, kQuarterPi, GORSE_ORDER_HAND_VOLLEY, 1, 60, 80, false},
    {GORSE_ALT_SHOT_FORM2, kLunge, kNoSpecial, GORSE_ORDER_HAND_STRIKE, 5, 45, 70, false},
    {GORSE_ALT_SHOT_FORM3, kFace, kNoSpecial, GORSE_ORDER_LASER, 1, 40, 60, false},
    {GORSE_SPECIAL1_FORM23, kFace, kQuarterPi, GORSE_ORDER_BIG_LASER, 1, 60, 80, false},
    {GORSE_SPECIAL4_FORM3, kLunge, kQuarterPi, GORSE_ORDER_GRAB, 1, 60, 80, false},
    {GORSE_SPECIAL4_FORM3_END, kNothing, kNoSpecial, 0, 0, 60, 80, false},
    {GORSE_FUSE, kFace, kQuarterPi, GORSE_ORDER_FUSE, 1, 30, 60, false},
};

// Linear search by code. A code missing from the table falls back to the first row, the GORSE_SHOT
// timings.
const OrderMove& MoveOf(ActionCode code) {
  for (const OrderMove& m : kMovesTable) {
    if (m.code == code) return m;
  }
  return kMovesTable[0];
}

// Frame 0 of a move: facing (or the lunge), then the special start.
void BeginMove(PlayerData* p, const OrderMove& m) {
  // kNothing skips both facing and lunge. The special start below still depends only on the
  // special field.
  if (m.start == kFace) {
    CharaAim(p);
  } else if (m.start == kLunge) {
    CharaLungeAtOpponent(p, 16.0f, 12.0f);
  }
  // These two codes stop the fighter in place. The fuse also locks aim and move direction to the
  // facing it has just taken.
  if (m.code == GORSE_SPECIAL1_FORM23) p->speed = 0.0f;
  if (m.code == GORSE_FUSE) {
    p->aim = p->facing;
    p->moveAngle = p->facing;
    p->speed = 0.0f;
  }
  // A tilt of 0 still runs the special start. Only the negative kNoSpecial value skips it.
  if (m.special >= 0.0f) SpecialStart(p, m.special);
}

// Frame 0 and the order; the move's own steps come between this and FinishMove.
void StepMove(PlayerData* p, const OrderMove& m) {
  // Frame 0 begins the move unless the row starts with kNothing. The order is then checked
  // separately, so a row with orderFrame 0 and an order would send it on the same frame.
  if (p->actionFrame == 0 && m.start != kNothing) BeginMove(p, m);
  if (m.order != 0 && p->actionFrame == m.orderFrame) Order(p, m.order);
}
void FinishMove(PlayerData* p, const OrderMove& m) {
  // For GORSE_SHOT this passes 25 and 35. Rows with glide false use the non-gliding helper with
  // their own frames.
  if (m.glide) {
    CharaCancelOrEndGliding(p, m.cancelFrom, m.endAfter);
  } else {
    CharaCancelOrEnd(p, m.cancelFrom, m.endAfter);
  }
}
// Used by moves that have nothing beyond the table row. It always reports the frame as handled.
bool PlainMove(PlayerData* p, ActionCode code) {
  const OrderMove& m = MoveOf(code);
  StepMove(p, m);
  FinishMove(p, m);
  return true;
}

// ---------------------------------------------------------------- fannels

void LaunchFannel(PlayerData* p, const float q[2], float b) {
  // The angle is wrapped first, so the launch point, the stored angle and the spin sign all use a
  // value in range.
  b = GetWrappedAngle(b);
  EnemyData* e = NewActor(p, kGorseActorFannel);
  if (e != nullptr) {
    e->state = 100;
    e->behaviour = kGorseActorFannel;
    // The fannel appears 100 units from the fighter along b, then heads toward q.
    e->pos[0] = p->pos[0] + 100.0f * GameCos(b);
    e->pos[1] = p->pos[1] + 100.0f * GameSin(b);
    e->heading = GameAtan2(q[1] - e->pos[1], q[0] - e->pos[0]);
    e->angle = b;
    // Speed is the remaining distance over 50. A target 400 units away gives speed 8.
    e->speed = GetDistance(q, e->pos) / 50.0f;
    // After wrapping, a positive angle spins +1. Zero or a negative angle spins −1.
    e->spin = e->angle > 0.0f ? 1.0f : -1.0f;
  }
  // The sound plays even when the actor was refused.
  PlaySoundEffectTimed(kSoundFannel, 4);
}

// A point r along c from a centre.
void Around(const float centre[3], float r, float c, float out[2]) {
  out[0] = centre[0] + r * GameCos(c);
  out[1] = centre[1] + r * GameSin(c);
}

void FannelDashShot(PlayerData* p, int i) {
  // No new fannel is launched while the side already has four or more enemies. The energy is drawn
  // only after this check.
  if (GorseEnemyCount(p->side) >= 4) return;
  (void)CharaUseEnergy(p, GORSE_DASH_SHOT_FORM23);
  const bool third = Form(p) == 3;
  // Form 3 aims around the opponent with a radius up to 320. The other forms aim around the
  // fighter, up to 240.
  const float r = third ? kiva::RandFloat(80.0f, 320.0f) : kiva::RandFloat(80.0f, 240.0f);
  // i 0..3 spreads the four launches a quarter turn apart from the facing, each jittered by up to
  // 0.5 rad.
  const float c = p->facing + kTwoPi * static_cast<float>(i) / 4.0f + kiva::RandFloat(-0.5f, 0.5f);
  float q[2];
  Around(third ? OpponentPos(p) : p->pos, r, c, q);
  LaunchFannel(p, q, FromOpponent(p, q));
}

void FannelSpecial1(PlayerData* p, int i) {
  // u is negative, so every target lies 50–100 units behind the fighter in its own frame.
  const float u = -kiva::RandFloat(50.0f, 100.0f);
  float w = 0.0f;
  // Odd i goes to one side and even i to the other, so the eight fannels alternate sides.
  if (i % 2 == 1) {
    w = kiva::RandFloat(10.0f, 200.0f);
  } else {
    w = -kiva::RandFloat(10.0f, 200.0f);
  }
  float v[2] = {u, w};
  // Turns the local (back, side) offset into world space by the facing.
  RotateVector(v, p->facing);
  const float q[2] = {p->pos[0] + v[0], p->pos[1] + v[1]};
  // Every fannel of this special leaves straight backwards, at facing + π.
  LaunchFannel(p, q, p->facing + kPi);
}

void FannelSpecial2(PlayerData* p, int i) {
  const float r = kiva::RandFloat(120.0f, 320.0f);
  // Eight slots an eighth turn apart around the fighter, each jittered by up to 0.5 rad, at a
  // radius of 120–320.
  const float c = p->facing + kTwoPi * static_cast<float>(i) / 8.0f + kiva::RandFloat(-0.5f, 0.5f);
  float q[2];
  Around(p->pos, r, c, q);
  const float turn = kiva::RandFloat(-0.25f, 0.25f);
  // The launch direction is the opponent-to-target direction, bent by up to 0.25 rad.
  LaunchFannel(p, q, FromOpponent(p, q) + turn);
}

void FannelSpecial3(PlayerData* p, int i) {
  const float r = kiva::RandFloat(120.0f, 360.0f);
  // Like FannelSpecial2, but the ring is centred on the opponent, with a radius up to 360 and
  // jitter up to 0.75 rad.
  const float c = p->facing + kTwoPi * static_cast<float>(i) / 8.0f + kiva::RandFloat(-0.75f, 0.75f);
  float q[2];
  Around(OpponentPos(p), r, c, q);
  LaunchFannel(p, q, FromOpponent(p, q));
}

// Fannel i at frame first + step i, for i below count.
void FannelsAt(PlayerData* p, int first, int step, int count, void (*launch)(PlayerData*, int)) {
  // Example: first 12, step 4, count 4 launches i 0..3 at frames 12, 16, 20 and 24. Frame 28 gives
  // i 4, which is not below count, so nothing more launches. Frames before first, or off the step,
  // do nothing.
  const int f = p->actionFrame;
  if (f < first || (f - first) % step != 0) return;
  const int i = (f - first) / step;
  if (i < count) launch(p, i);
}

// ---------------------------------------------------------------- hands

// A hand at the fighter + r along a, turned to `angle`.
EnemyData* Hand(PlayerData* p, int variant, float r, float a) {
  // Returns null when no actor is created. Callers pass the result to TurnHand, which accepts
  // null.
  EnemyData* e = NewActor(p, variant);
  if (e == nullptr) return nullptr;
  e->pos[0] = p->pos[0] + r * GameCos(a);
  e->pos[1] = p->pos[1] + r * GameSin(a);
  return e;
}
// Sets both angle and heading, so the hand is drawn and moves the same way.
void TurnHand(EnemyData* e, float angle) {
  if (e == nullptr) return;
  e->angle = angle;
  e->heading = angle;
}

// ---------------------------------------------------------------- hyper

// The start of a pass: far out on one side at the opponent's height (or 300
// above or below it with UP or DOWN held, flying straight at it).
void PassSetUp(PlayerData* p, bool reversed) {
  // reversed flips the side choice. Without it, a fighter facing right (|facing| < π/2) starts at
  // x = +1500 facing π, so each pass heads back the way the last one came.
  const bool fromLeft = reversed ? GameAbs(p->facing) < kHalfPi : GameAbs(p->facing) > kHalfPi;
  p->facing = p->aim = fromLeft ? 0.0f : kPi;
  p->pos[0] = fromLeft ? -1500.0f : 1500.0f;
  const float* o = OpponentPos(p);
  p->pos[1] = o[1];
  // Both checks can apply. With UP and DOWN both held, DOWN runs last and wins. Example: opponent
  // at y 100 with UP held gives y 400, and the facing points down at the opponent.
  if (CharaHeld(p->buttons.up)) {
    p->pos[1] = o[1] + 300.0f;
    p->facing = p->aim = GameAtan2(o[1] - p->pos[1], o[0] - p->pos[0]);
  }
  if (CharaHeld(p->buttons.down)) {
    p->pos[1] = o[1] - 300.0f;
    p->facing = p->aim = GameAtan2(o[1] - p->pos[1], o[0] - p->pos[0]);
  }
}

// A zero hit shape and active 0 keep the fighter from hitting or being hit for that frame.
// Handlers call this every frame they need it.
void NoHits(PlayerData* p) {
  p->shape = HitShape{0.0f, 0.0f, 0.0f, 0.0f};
  p->active = 0;
}

}  // namespace

// ---------------------------------------------------------------- loader

const CharaSpriteSet* GorseSpriteSets(size_t* count) {
  // The count is optional. The list holds 22 sets: nine head, seven middle and six tail.
  if (count != nullptr) *count = sizeof kAllFlatSets / sizeof kAllFlatSets[0];
  return kAllFlatSets;
}

// The load order is fixed: head sets, the two leg frames (left, then right) into one set, middle
// sets, the extension frames, then tail sets.
void GorseLoad(int colourSlot) {
  const char* pack = CharaPackFor(colourSlot, kGorsePackA, kGorsePackB);
  CharaLoadSets(colourSlot, pack, kSetsHead);
  CharaLoadFrame(colourSlot, pack, GORSE_SET_LEGS, "atch_legL00", kLegsSize);
  CharaLoadFrame(colourSlot, pack, GORSE_SET_LEGS, "atch_legR00", kLegsSize);
  CharaLoadSets(colourSlot, pack, kSetsMiddle);
  // The extension set gets the textured sphere first, then one flat XZ plane for each key 1 and 2.
  // A key that CharaFrameKey cannot build is skipped.
  kiva::Texture* sphereTexture = kiva::CreateTextureFromPack(pack, "gs_extension0", 1, nullptr);
  kiva::Model* sphere = kiva::CreateSphereModel(kExtensionSphere, kExtensionSphere, kExtensionSphere,
                                                kExtensionSegments, kExtensionSegments, nullptr);
  CharaAddFrame(colourSlot, GORSE_SET_EXTENSION, sphereTexture, sphere);
  for (int i = 1; i <= 2; ++i) {
    char key[32];
    if (!CharaFrameKey(key, sizeof key, "gs_extension%d", i)) continue;
    kiva::Texture* t = kiva::CreateTextureFromPack(pack, key, 1, nullptr);
    kiva::Model* m = kiva::CreatePlaneModelXZ(kExtensionSize, kExtensionSize, 2, 2, 1.0f, nullptr);
    CharaAddFrame(colourSlot, GORSE_SET_EXTENSION, t, m);
  }
  CharaLoadSets(colourSlot, pack, kSetsTail);
}

// ---------------------------------------------------------------- finders

namespace {
// Returns the index of the first actor in list order of this kind and type owned by that side, or
// −1 when there is none.
int FindType(int side, int type) {
  for (size_t i = 0; i < EnemyList.size(); ++i) {
    const EnemyData& e = EnemyList[i];
    if (e.ownerSide == side && e.kind == CHARA_GORSE && e.type == type) return static_cast<int>(i);
  }
  return -1;
}
}  // namespace

// Finds the core, which takes every Order. The cannon finder is used as the anchor of the fuse.
int GorseFindKind100(int side) { return FindType(side, kGorseCore); }
int GorseFindKind1000(int side) { return FindType(side, kGorseCannon); }

// ---------------------------------------------------------------- standard slots

bool GorseActStd(PlayerData* p) {
  (void)CharaActNeutral(p);
  // Halves whatever friction the neutral handler set, every frame.
  p->friction *= 0.5f;
  return true;
}
bool GorseActDash(PlayerData* p) { return CharaActStub(p); }
bool GorseActKnockback(PlayerData* p) { return CharaActStub(p); }
bool GorseActShield(PlayerData* p) { return CharaActStub(p); }

bool GorseActLose(PlayerData* p) {
  // All the teardown happens on frame 0: owned body parts fade, owned form parts shrink away, and
  // the form goes back to 0.
  if (p->actionFrame == 0) {
    for (EnemyData& e : EnemyList) {
      if (e.ownerSerial != p->serial) continue;
      if (IsBodyPart(e.behaviour)) e.state = kGorsePartFading;
      if (IsFormPart(e.behaviour)) Hide(e);
    }
    p->charaState = 0;
  }
  return true;
}

// ---------------------------------------------------------------- forms

bool GorseActSummon(PlayerData* p) {
  const int f = p->actionFrame;
  // The fighter has no hits for the whole summon. The glow appears at frame 40 and the creature is
  // created at frame 50.
  NoHits(p);
  if (f == 40) Extension(p);
  if (f == 50) (void)CharaEnemy(p, kGorseActorCreature);
  // From frame 71 the fighter is in form 1 and goes back to neutral.
  if (f > 70) {
    p->charaState = 1;
    p->action = ACTION_NEUTRAL;
  }
  return true;
}

namespace {

// Form2 and Form3: the parts of the new form grow in from frame 10.
bool FormChange(PlayerData* p, int form) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    p->speed = 0.0f;
    CharaStartFx fx = CharaSpecialFx(p->facing, 0.0f);
    // Same special start as the moves, but with effect250 turned off.
    fx.effect250 = false;
    CharaStartSequence(p, fx);
    // Going to form 2 first sends hidden behaviour-1000 parts into the shrinking state.
    if (form == 2) {
      for (EnemyData& e : EnemyList) {
        if (e.ownerSerial == p->serial && e.behaviour == 1000 && e.state == kGorseFormHidden) {
          e.state = kGorseFormShrinking;
        }
      }
    }
    Extension(p);
  }
  if (f == 10) {
    for (EnemyData& e : EnemyList) {
      if (e.ownerSerial != p->serial) continue;
      // For form 2, every owned cannon-type actor grows in. For form 3, hidden behaviour-700 parts
      // and all behaviour-800 parts grow in.
      const bool wake = form == 2 ? e.type == kGorseCannon
                                  : ((e.behaviour == 700 && e.state == kGorseFormHidden) || e.behaviour == 800);
      if (wake) Show(e);
    }
  }
  // The new form is only committed from frame 71. Until then the choosers still use the old form.
  if (f > 70) {
    p->charaState = form;
    p->action = ACTION_NEUTRAL;
  }
  NoHits(p);
  return true;
}

}  // namespace

bool GorseActForm2(PlayerData* p) { return FormChange(p, 2); }
bool GorseActForm3(PlayerData* p) { return FormChange(p, 3); }

// ---------------------------------------------------------------- ordering moves

bool GorseActShot(PlayerData* p) {
  const OrderMove& m = MoveOf(GORSE_SHOT);
  StepMove(p, m);
  const int f = p->actionFrame;
  // Frames 10 to 30 on even frames give 11 chances. Each bolt needs energy and is spread by up to
  // 0.5 rad from the facing.
  if (InRange(f, 10, 30) && f % 2 == 0 && CharaUseEnergy(p, GORSE_SHOT)) {
    const float a = p->facing + kiva::RandFloat(-0.5f, 0.5f);
    (void)CharaBeam(p, kBeamBolt, p->pos, a);
    PlaySoundEffectTimed(kSoundShot, 4);
  }
  FinishMove(p, m);
  return true;
}

bool GorseActSubForm1(PlayerData* p) { return PlainMove(p, GORSE_SUB_FORM1); }
bool GorseActSpecial3Form1(PlayerData* p) { return PlainMove(p, GORSE_SPECIAL3_FORM1); }
bool GorseActSubForm23(PlayerData* p) { return PlainMove(p, GORSE_SUB_FORM23); }
bool GorseActSpecial3Form3(PlayerData* p) { return PlainMove(p, GORSE_SPECIAL3_FORM3); }
bool GorseActAltSub(PlayerData* p) { return PlainMove(p, GORSE_ALT_SUB); }
bool GorseActAltShotForm3(PlayerData* p) { return PlainMove(p, GORSE_ALT_SHOT_FORM3); }
bool GorseActSpecial1Form23(PlayerData* p) { return PlainMove(p, GORSE_SPECIAL1_FORM23); }
bool GorseActSpecial4Form3End(PlayerData* p) { return PlainMove(p, GORSE_SPECIAL4_FORM3_END); }

bool GorseActDashShotForm1(PlayerData* p) {
  const OrderMove& m = MoveOf(GORSE_DASH_SHOT_FORM1);
  StepMove(p, m);
  // At frame 15, one energy check fires two balls at 45° either side of the facing.
  if (p->actionFrame == 15 && CharaUseEnergy(p, GORSE_DASH_SHOT_FORM1)) {
    (void)CharaBeam(p, kBeamBall, p->pos, p->facing - kQuarterPi);
    (void)CharaBeam(p, kBeamBall, p->pos, p->facing + kQuarterPi);
    PlaySoundEffect(kSoundBall);
  }
  FinishMove(p, m);
  return true;
}

bool GorseActDashShotForm23(PlayerData* p) {
  const OrderMove& m = MoveOf(GORSE_DASH_SHOT_FORM23);
  StepMove(p, m);
  FannelsAt(p, 12, 4, 4, &FannelDashShot);
  FinishMove(p, m);
  return true;
}

bool GorseActSpecial2Form1(PlayerData* p) {
  const OrderMove& m = MoveOf(GORSE_SPECIAL2_FORM1);
  StepMove(p, m);
  FannelsAt(p, 10, 3, 8, &FannelSpecial1);
  FinishMove(p, m);
  return true;
}

bool GorseActSpecial2Form2(PlayerData* p) {
  const OrderMove& m = MoveOf(GORSE_SPECIAL2_FORM2);
  StepMove(p, m);
  FannelsAt(p, 5, 3, 8, &FannelSpecial2);
  FinishMove(p, m);
  return true;
}

bool GorseActSpecial2Form3(PlayerData* p) {
  const OrderMove& m = MoveOf(GORSE_SPECIAL2_FORM3);
  StepMove(p, m);
  FannelsAt(p, 5, 4, 8, &FannelSpecial3);
  FinishMove(p, m);
  return true;
}

bool GorseActAltShotForm1(PlayerData* p) {
  const OrderMove& m = MoveOf(GORSE_ALT_SHOT_FORM1);
  StepMove(p, m);
  const int f = p->actionFrame;
  // Frame 5 creates the B hand variant and frame 10 the plain one. Each needs its own energy
  // check.
  if ((f == 5 || f == 10) && CharaUseEnergy(p, GORSE_ALT_SHOT_FORM1)) {
    const bool wide = GameAbs(p->facing) > kHalfPi;
    const int variant = f == 5 ? kGorseActorHandShotB : kGorseActorHandShot;
    // The two hands stand on opposite sides of GORSE.
    const bool minus = f == 5 ? wide : !wide;
    const float a = minus ? p->facing - kHalfPi : p->facing + kHalfPi;
    // The hand stands 50 units to the side of the fighter and then turns toward the opponent's
    // position.
    EnemyData* e = Hand(p, variant, 50.0f, a);
    if (e != nullptr) {
      const float* o = OpponentPos(p);
      TurnHand(e, GameAtan2(o[1] - e->pos[1], o[0] - e->pos[0]));
    }
  }
  FinishMove(p, m);
  return true;
}

bool GorseActSpecial1Form1(PlayerData* p) {
  const OrderMove& m = MoveOf(GORSE_SPECIAL1_FORM1);
  StepMove(p, m);
  const int f = p->actionFrame;
  // Frames 5, 10, …, 45 create nine hands. first alternates with each one (true at 5, false at
  // 10), switching both the variant and the side. Each hand sits 20–100 units out.
  if (InRange(f, 5, 45) && f % 5 == 0) {
    const bool first = ((f - 5) / 5) % 2 == 0;
    const float r = kiva::RandFloat(20.0f, 100.0f);
    const bool narrow = GameAbs(p->facing) < kHalfPi;
    const bool minus = narrow ? first : !first;
    const float a = minus ? p->facing - kHalfPi : p->facing + kHalfPi;
    TurnHand(Hand(p, first ? kGorseActorHandVolley : kGorseActorHandVolleyB, r, a), p->facing);
  }
  if (f == 50) {
    const float* o = OpponentPos(p);
    // The finisher point is 100 units short of the opponent along the facing. Example: an opponent
    // 200 ahead puts it 100 ahead, within 160, so the finisher is created.
    const float at[2] = {o[0] - 100.0f * GameCos(p->facing), o[1] - 100.0f * GameSin(p->facing)};
    if (GetDistance(at, p->pos) <= 160.0f) {
      if (EnemyData* e = NewActor(p, kGorseActorHandFinisher)) {
        e->pos[0] = at[0];
        e->pos[1] = at[1];
        e->pos[2] = 0.0f;
        TurnHand(e, p->facing);
      }
    }
  }
  FinishMove(p, m);
  return true;
}

bool GorseActAltShotForm2(PlayerData* p) {
  const OrderMove& m = MoveOf(GORSE_ALT_SHOT_FORM2);
  // The lunge trail runs every frame. This handler calls BeginMove directly instead of StepMove,
  // so the order below is only sent when energy allows.
  CharaLungeTrail(p, 10.0f, p->facing, 0.25f, RunOrder::CodeFirst);
  if (p->actionFrame == 0) BeginMove(p, m);
  if (p->actionFrame == 5) {
    if (CharaUseEnergy(p, GORSE_ALT_SHOT_FORM2)) Order(p, GORSE_ORDER_HAND_STRIKE);
    // The lunge sound plays at frame 5 even when the energy check fails.
    PlaySoundEffect(kSoundLunge);
  }
  FinishMove(p, m);
  return true;
}

bool GorseActSpecial4Form3(PlayerData* p) {
  const OrderMove& m = MoveOf(GORSE_SPECIAL4_FORM3);
  CharaLungeTrail(p, 10.0f, p->facing, 0.25f, RunOrder::CodeFirst);
  StepMove(p, m);
  const int f = p->actionFrame;
  if (f == 1) PlaySoundEffect(kSoundLunge);
  // A melee hit between frames 10 and 30 adds camera focus, darkening, blur and speed lines, then
  // switches to the end move and returns its result. FinishMove is skipped for that frame.
  if (InRange(f, 10, 30) && p->meleeConnected == 1) {
    if (PlayerData* o = PlayerGetOpponent(p->side)) CameraAddFocus(50, o->serial, o->pos, 0.75f);
    DarkAdd(100, 0.85f);
    BlurRequest(100, 0.6f, 2);
    SpeedlineAdd(100, p->pos, 0.0f, 0.0f);
    return CharaStartAction(p, GORSE_SPECIAL4_FORM3_END);
  }
  FinishMove(p, m);
  return true;
}

bool GorseActFuse(PlayerData* p) {
  const OrderMove& m = MoveOf(GORSE_FUSE);
  StepMove(p, m);
  if (p->actionFrame == 20) {
    // The six fuse actors are placed around the cannon, so without a cannon none appear.
    const int i = GorseFindKind1000(p->side);
    if (i >= 0) {
      float from[2];
      CopyXY(EnemyList[static_cast<size_t>(i)].pos, from);
      constexpr float kSixth = 0.5235988f;
      // The offsets from the facing are ±30°, −90°, +90°, −150° and +150°. Each fuse stands 50
      // units from the cannon and faces outward.
      const float turns[6] = {kSixth, -kSixth, -kHalfPi, -kPi + kSixth, kPi - kSixth, kPi - kHalfPi};
      for (float d : turns) {
        const float a = GetWrappedAngle(p->facing + d);
        if (EnemyData* e = NewActor(p, kGorseActorFuse)) {
          e->pos[0] = from[0] + 50.0f * GameCos(a);
          e->pos[1] = from[1] + 50.0f * GameSin(a);
          e->heading = a;
          e->angle = a;
        }
      }
    }
  }
  FinishMove(p, m);
  return true;
}

// ---------------------------------------------------------------- hyper

bool GorseActHyper(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    p->speed = 0.0f;
    // Frame 0 starts the hyper effects, shows the glow and sends the hyper order to the core.
    CharaStartSequence(p, CharaHyperFx(700, 0.85f, p->facing, 0.0f, 20, 0.5f));
    Extension(p);
    Order(p, GORSE_ORDER_HYPER);
  }
  if (f == 10) {
    for (EnemyData& e : EnemyList) {
      // Only hidden form parts grow in. Behaviour-900 parts also restart their motion frame.
      if (e.ownerSerial != p->serial || !IsFormPart(e.behaviour) || e.state != kGorseFormHidden) continue;
      Show(e);
      if (e.behaviour == 900) e.motionFrame = 0;
    }
  }
  if (f == 30) {
    if (PlayerData* o = PlayerGetOpponent(p->side)) CameraAddFocus(680, o->serial, o->pos, 1.0f);
    PlaySoundEffect(kSoundHyperPass);
  }
  // From frame 31 the fighter rises by (f − 30) each frame and drifts sideways by half of that. At
  // frame 40 that is 10 up and 5 across, moving the other way from the facing.
  if (f >= 31) {
    const float d = static_cast<float>(f - 30);
    p->pos[1] += d;
    if (GameAbs(p->facing) > kHalfPi) {
      p->pos[0] += 0.5f * d;
    } else {
      p->pos[0] -= 0.5f * d;
    }
  }
  // Through frame 80 the fighter has no hit shape and may leave the arena.
  if (f <= 80) {
    p->shape = HitShape{0.0f, 0.0f, 0.0f, 0.0f};
    p->clampToArena = 0;
  }
  // Frame 81 hands over to GORSE_HYPER2 with a reversed pass set-up. From then on, that handler
  // runs with actionFrame counted from 0.
  if (f == 81) {
    p->action = GORSE_HYPER2;
    p->actionFrame = 0;
    PlayerSetShieldKind(p, 20);
    PassSetUp(p, true);
    Order(p, GORSE_ORDER_HYPER_PASS);
  }
  return true;
}

bool GorseActHyper2(PlayerData* p) {
  // The thousands of actionFrame count passes, and k is the frame within a pass. The step grows
  // with k, so at k 100 the fighter moves 25 units a frame.
  const int k = p->actionFrame % 1000;
  const float step = static_cast<float>(k) * 0.25f;
  p->pos[0] += GameCos(p->facing) * step;
  p->pos[1] += GameSin(p->facing) * step;
  if (k <= 150) {
    // For the first 150 frames of each pass, two sparks a frame are placed in a half-ellipse ahead
    // of the fighter and rotated by the facing.
    for (int i = 0; i < 2; ++i) {
      const float t = kiva::RandFloat(-kHalfPi, kHalfPi);
      float v[2] = {60.0f * GameCos(t) - 20.0f, 160.0f * GameSin(t)};
      RotateVector(v, p->facing);
      const float at[3] = {p->pos[0] + v[0], p->pos[1] + v[1], p->pos[2]};
      SparkCreate(2010, CharaSideColour(p, 1), 10, 1, p->facing + kPi, at, p->serial);
    }
  }
  // k 60, 63, …, 120 fires 21 missiles per pass. Each gets a random drift of 1–10, and its sign
  // alternates with every third frame.
  if (InRange(k, 60, 120) && k % 3 == 0) {
    const int i = CharaMissile(p, kMissileSwarmBig, p->pos, p->facing);
    float drift = kiva::RandFloat(1.0f, 10.0f);
    if ((p->actionFrame / 3) % 2 != 0) drift = -drift;
    if (i >= 0 && static_cast<size_t>(i) < MissileList.size()) MissileList[static_cast<size_t>(i)].speed = drift;
    PlaySoundEffectTimed(kSoundMissile, 6);
  }
  if (p->actionFrame % 3 == 0) {
    const float a = p->facing + kiva::RandFloat(-0.25f, 0.25f);
    (void)CharaFlash(p, kFlashHyper, p->pos, a);
  }
  if (k >= 180) {
    // At k 180 the frame jumps to the next thousand and a new pass is set up. Three passes run (0,
    // 1000, 2000) before actionFrame reaches 3000.
    p->actionFrame = (p->actionFrame / 1000 + 1) * 1000;
    PassSetUp(p, false);
  }
  if (p->actionFrame < 3000) {
    NoHits(p);
    PlayerSetShieldKind(p, 20);
    p->clampToArena = 0;
    return true;
  }
  // After the third pass the fighter hands over to GORSE_HYPER3. It starts high at y 1500, ±300 on
  // the side toward the opponent, and the core gets one more pass order.
  p->action = GORSE_HYPER3;
  p->actionFrame = 0;
  PlaySoundEffect(kSoundHyperPass);
  const float* o = OpponentPos(p);
  const bool left = p->pos[0] < o[0];
  p->facing = p->aim = left ? 0.0f : kPi;
  p->pos[0] = left ? -300.0f : 300.0f;
  p->pos[1] = 1500.0f;
  Order(p, GORSE_ORDER_HYPER_PASS);
  return true;
}

bool GorseActHyper3(PlayerData* p) {
  const int f = p->actionFrame;
  // The height shrinks by 5% a frame through frame 100. From 1500 that leaves about 9, and frame
  // 100 snaps it to 0.
  if (f <= 100) p->pos[1] *= 0.95f;
  // Puffs come every third frame from 24 to 72, 17 in all. Their scale grows from 0.24 at frame 24
  // to 0.72 at frame 72.
  if (InRange(f, 24, 72) && f % 3 == 0) {
    const float at[3] = {p->pos[0], -120.0f, 0.0f};
    EffectData* e = CharaTrailPuff(p, 2690, at, kHalfPi, 0.15f, RunOrder::CodeFirst);
    if (e != nullptr) e->scale = static_cast<float>(f - 25) / 100.0f + 0.25f;
  }
  // Frame 100 ends the hyper state: form parts shrink away, the form returns to 1 and the shield
  // kind is set again.
  if (f == 100) {
    HideFormParts(p);
    p->pos[1] = 0.0f;
    p->charaState = 1;
    PlayerSetShieldKind(p, 20);
  }
  (void)CharaTryEnd(p, 130);
  if (f < 100) NoHits(p);
  p->clampToArena = 0;
  return true;
}

// ---------------------------------------------------------------- selectors

bool GorseSelectActionA(PlayerData* p) {
  // Both selectors pass the same tables, so both give the same choice for any given input and
  // form.
  return CharaSelectChoosing(p, kSpecials, kMoves, kChoosers, sizeof kChoosers / sizeof kChoosers[0]);
}
bool GorseSelectActionB(PlayerData* p) {
  return CharaSelectChoosing(p, kSpecials, kMoves, kChoosers, sizeof kChoosers / sizeof kChoosers[0]);
}

// ---------------------------------------------------------------- computer opponents

namespace {

// Each key word keeps its value between frames. CharaCpuBegin receives it with the level's renew
// value, and CpuRoutine then rewrites it in place.
ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

constexpr ButtonWord kKeyNextForm = 0x140, kKeyWbSpecial = 0x120, kKeyDashSpecial = 0x180, kKeyPlain = 0x100;
constexpr ButtonWord kKeySpWa = 0x50, kKeyHyper = 0x160;

// Per-level tuning read by CpuRoutine. renew goes to CharaCpuBegin, hyper allows the final hyper
// override, and alwaysRecover goes to CharaCpuRecovery.
struct CpuLevel {
  int renew;
  int window;       // steering window of mode 2
  int stockPeriod;  // override 2 when GameFrame mod period == stockPhase
  int stockPhase;
  int odds;         // RandInt(0, odds) < 20 of overrides 3 and 4
  bool plainNeedsEven;
  int lastOdds;     // RandInt(0, lastOdds) < 30 of override 4's last choice
  bool hyper;
  bool alwaysRecover;
};
// Normal checks the stock override on frames where GameFrame mod 60 is 0. Easy checks on frames
// where GameFrame mod 120 is 1, with wider odds, and never tries the hyper.
constexpr CpuLevel kNormal{10, 150, 60, 0, 200, false, 200, true, false};
constexpr CpuLevel kEasy{15, 100, 120, 1, 300, true, 300, false, true};

void CpuRoutine(ButtonWord& k, PlayerData* p, ButtonWord* out, const CpuLevel& level) {
  float d = 0.0f;
  // A null opponent ends the routine before out is written.
  const PlayerData* o = CharaCpuBegin(k, p, out, level.renew, false, &d);
  if (o == nullptr) return;
  const int t = GameFrame;
  const int form = p->charaState;
  const bool oKnocked = o->action == ACTION_KNOCKBACK;

  CharaCpuDefaultMode(p, 2);
  // Mode 1 steers toward a point on a circle around the arena origin. Mode 2 sweeps around the
  // opponent, but only inside the level's window.
  if (p->cpuMode == 1) {
    const float centre[2] = {0.0f, 0.0f};
    float target[2];
    CharaCpuCircle(centre, -400.0f, 400, target);
    CharaCpuSteer(k, p, target);
  } else if (p->cpuMode == 2 && CharaCpuInWindow(level.window)) {
    float target[2];
    CharaCpuSweep(o, 300.0f, 100, target);
    CharaCpuSteer(k, p, target);
  }
  CharaCpuSwitchMode(p, 400, true);

  // Commands the fighter cannot use well are dropped: SP beyond 500 units, and WA or WB below 0.4
  // of their energy.
  if (d > 500.0f) CharaKeyClear(k, BUTTON_SP);
  if (p->energyA < 0.4f) CharaKeyClear(k, BUTTON_WA);
  if (p->energyB < 0.4f) CharaKeyClear(k, BUTTON_WB);

  // lifeStep is the number of thirds of life lost. With maxLife 300, life 300 gives 0 and life 150
  // gives 2. A maxLife below 3 makes third 0, and lifeStep is then 0.
  const int third = p->maxLife / 3;
  const int lifeStep = 3 - (third > 0 ? p->life / third : 3);
  // The overrides below run in order, and each one replaces k, so a later match wins. This one
  // moves to the next form when behind on lost thirds, otherwise it picks a special by distance.
  if (!oKnocked && p->hyper >= 1.0f && t % level.stockPeriod == level.stockPhase && kiva::RandInt(0, 200) < 50) {
    if (p->cpuMode == 1 && p->hyper >= 1.5f && form < 3) {
      k = kKeyNextForm;
    } else if (form < lifeStep) {
      k = kKeyNextForm;
    } else {
      k = d > 400.0f ? kKeyWbSpecial : kKeyDashSpecial;
    }
  }
  // Forms 1 and 2 press close against an unshielded opponent, more often when it is knocked back.
  if ((form == 1 || form == 2) && o->shieldTimer == 0 && d < 300.0f && t % 5 == 1 &&
      (kiva::RandInt(0, level.odds) < 20 || oKnocked)) {
    k = (form == 1 && t % 300 < 30 && p->hyper >= 1.0f && !oKnocked) ? kKeyPlain : kKeySpWa;
  }
  if (form == 3 && o->shieldTimer == 0 && t % 5 == 3 && (kiva::RandInt(0, level.odds) < 20 || oKnocked)) {
    // In form 3, a knocked-back opponent within 240 triggers the form-3 special line.
    if (d < 240.0f && oKnocked) {
      k = kKeyNextForm;
    } else if (t % 300 < 30 && (!level.plainNeedsEven || t % 2 == 0) && p->hyper >= 1.0f &&
               kiva::RandInt(0, 200) < 30 && !oKnocked) {
      k = kKeyPlain;
    } else if (kiva::RandInt(0, level.lastOdds) < 30) {
      k = kKeySpWa;
    }
  }
  // The hyper needs the hard difficulty or above, 3 stocks, and either form 1 or an opponent under
  // a fifth of its life.
  if (level.hyper && MatchSetup.difficulty >= DIFFICULTY_HARD && (form == 1 || o->life < o->maxLife / 5) &&
      p->hyper >= 3.0f && (kiva::RandInt(0, 100) + t) % 50 < 10) {
    k = kKeyHyper;
  }
  // Recovery has the last say before the key is written to out.
  CharaCpuRecovery(k, p, level.alwaysRecover);
  if (out != nullptr) *out = k;
}

}  // namespace

void GorseCpuInput(PlayerData* p, ButtonWord* out) { CpuRoutine(g_cpuKey, p, out, kNormal); }
void GorseCpuInputEasy(PlayerData* p, ButtonWord* out) { CpuRoutine(g_cpuKeyEasy, p, out, kEasy); }

// ---------------------------------------------------------------- drawing

int GorsePulseFrame(int frame) {
  // frame/4 gives n. For n above 0, the pulse cycles 1, 2, 3, 4, and 4 is shown as 2. Frames 0–3
  // give 0, 4–7 give 1, 12–15 give 3, 16–19 give 2 and 20–23 give 1.
  int n = frame / 4;
  if (n > 0) n = ((n - 1) % 4) + 1;
  return n == 4 ? 2 : n;
}

// Writes the pose to out and returns true. It returns false, leaving out unwritten, for an unknown
// handler or while the knock-out frame is negative.
bool GorsePoseOf(ActionCode handler, const PlayerData* p, GorsePose* out) {
  const int f = p->actionFrame;
  switch (handler) {
    case GORSE_STD:
      *out = GorsePose{CharaNeutralSet(p, GORSE_STD), CharaCycle(f / 5), CHARA_ORIENT_MIRROR};
      return true;
    case GORSE_DASH:
      *out = GorsePose{GORSE_DASH, CharaCycle(f / 3) + (CharaDashAway(p) ? 3 : 0), CHARA_ORIENT_FACING};
      return true;
    case GORSE_KNOCKBACK:
      *out = GorsePose{GORSE_LOSE, CharaCycle(f / 3), CHARA_ORIENT_FACING};
      return true;
    case GORSE_SHIELD:
      *out = GorsePose{GORSE_SHIELD, 0, CHARA_ORIENT_FACING};
      return true;
    case GORSE_LOSE: {
      const int frame = CharaKnockOutFrame(p);
      if (frame < 0) return false;
      *out = GorsePose{GORSE_LOSE, frame, CHARA_ORIENT_FACING};
      return true;
    }
    case GORSE_SUMMON:
    case GORSE_FORM2:
    case GORSE_FORM3:
      *out = GorsePose{GORSE_SHIELD, GorsePulseFrame(f), CHARA_ORIENT_FACING};
      return true;
    default:
      // Any code from GORSE_SHOT to GORSE_HYPER3 is drawn from the shield set, using the frame
      // helper with 4 and 3.
      if (handler < GORSE_SHOT || handler > GORSE_HYPER3) return false;
      *out = GorsePose{GORSE_SHIELD, CharaFrameDiv(f, 4, 3), CHARA_ORIENT_FACING};
      return true;
  }
}

namespace {

void Render(PlayerData* p, ActionCode handler) {
  GorsePose pose;
  if (!GorsePoseOf(handler, p, &pose)) return;
  // The neutral pose is checked, but then drawn by the neutral helper instead of the pose fields.
  if (handler == GORSE_STD) {
    CharaDrawNeutral(p, GORSE_STD);
    return;
  }
  kiva::Model* m = CharaDrawPose(p, pose.set, pose.index, pose.orientation, true);
  // Only the dash adds a trail to the model that was just drawn.
  if (handler == GORSE_DASH) CharaAddTrail(p, m, pose.orientation);
}

}  // namespace

// Each draw slot renders its own action code, and a code without a pose draws nothing.
void GorseDrawStd(PlayerData* p) { Render(p, GORSE_STD); }
void GorseDrawDash(PlayerData* p) { Render(p, GORSE_DASH); }
void GorseDrawLose(PlayerData* p) { Render(p, GORSE_LOSE); }
void GorseDrawKnockback(PlayerData* p) { Render(p, GORSE_KNOCKBACK); }
void GorseDrawShield(PlayerData* p) { Render(p, GORSE_SHIELD); }
void GorseDrawSummon(PlayerData* p) { Render(p, GORSE_SUMMON); }
void GorseDrawForm2(PlayerData* p) { Render(p, GORSE_FORM2); }
void GorseDrawForm3(PlayerData* p) { Render(p, GORSE_FORM3); }
void GorseDrawShot(PlayerData* p) { Render(p, GORSE_SHOT); }
void GorseDrawSubForm1(PlayerData* p) { Render(p, GORSE_SUB_FORM1); }
void GorseDrawSpecial3Form1(PlayerData* p) { Render(p, GORSE_SPECIAL3_FORM1); }
void GorseDrawSubForm23(PlayerData* p) { Render(p, GORSE_SUB_FORM23); }
void GorseDrawSpecial3Form3(PlayerData* p) { Render(p, GORSE_SPECIAL3_FORM3); }
void GorseDrawDashShotForm1(PlayerData* p) { Render(p, GORSE_DASH_SHOT_FORM1); }
void GorseDrawAltSub(PlayerData* p) { Render(p, GORSE_ALT_SUB); }
void GorseDrawDashShotForm23(PlayerData* p) { Render(p, GORSE_DASH_SHOT_FORM23); }
void GorseDrawSpecial2Form1(PlayerData* p) { Render(p, GORSE_SPECIAL2_FORM1); }
void GorseDrawSpecial2Form2(PlayerData* p) { Render(p, GORSE_SPECIAL2_FORM2); }
void GorseDrawSpecial2Form3(PlayerData* p) { Render(p, GORSE_SPECIAL2_FORM3); }
void GorseDrawAltShotForm1(PlayerData* p) { Render(p, GORSE_ALT_SHOT_FORM1); }
void GorseDrawSpecial1Form1(PlayerData* p) { Render(p, GORSE_SPECIAL1_FORM1); }
void GorseDrawAltShotForm2(PlayerData* p) { Render(p, GORSE_ALT_SHOT_FORM2); }
void GorseDrawAltShotForm3(PlayerData* p) { Render(p, GORSE_ALT_SHOT_FORM3); }
void GorseDrawSpecial1Form23(PlayerData* p) { Render(p, GORSE_SPECIAL1_FORM23); }
void GorseDrawSpecial4Form3(PlayerData* p) { Render(p, GORSE_SPECIAL4_FORM3); }
void GorseDrawSpecial4Form3End(PlayerData* p) { Render(p, GORSE_SPECIAL4_FORM3_END); }
void GorseDrawFuse(PlayerData* p) { Render(p, GORSE_FUSE); }
void GorseDrawHyper(PlayerData* p) { Render(p, GORSE_HYPER); }
void GorseDrawHyper2(PlayerData* p) { Render(p, GORSE_HYPER2); }
void GorseDrawHyper3(PlayerData* p) { Render(p, GORSE_HYPER3); }
