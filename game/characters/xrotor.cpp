// X-ROTOR: loader, act handlers, selectors, computer opponents and draws.
#include "game/characters/xrotor.h"

#include "engine/app/math.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "game/actors/actor.h"
#include "game/battle/battle.h"
#include "game/battle/battlecamera.h"
#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/effect.h"
#include "game/effects/speedline.h"
#include "game/effects/whip.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/weapons/flash.h"
#include "game/weapons/missile.h"
#include "game/weapons/xrotor_missile.h"

// Pack file for colour slot 0 and for colour slot 1; RotorLoad passes both to CharaPackFor, which
// picks one by the slot.
const char kRotorPackA[] = "mdl\\charaRotorA.dat";
const char kRotorPackB[] = "mdl\\charaRotorB.dat";
// Key of the whip graphics handed to WhipLoadVariant; the next key names the texture wrapped on
// the generated sphere in RotorLoad.
const char kRotorWhipKey[] = "xr_whip0";
const char kRotorSphereKey[] = "xr_rotorb03";

namespace {

// Actor variants, missile and flash codes, effects and sounds of the moves.
constexpr int kActorBit = 100, kActorMissile = 200, kActorScatter = 500, kActorCannon = 900;
// Codes given to CharaMissile: the bomb comes from the charged missile, the burst from the catch
// follow-up, and the two dash codes from the two sides of the missile dash.
constexpr int kMissileBomb = 100, kMissileBurst = 150, kMissileDashCw = 300, kMissileDashCcw = 301;
// Flash spawned when the rush reaches the arena edge; its damage is overwritten after creation.
constexpr int kFlashRush = 500;
// Own effect spawned every third frame of the rush, each with a random turn.
constexpr int kEffectRushGlow = 600;
constexpr int kSoundMissile = 34, kSoundLaunch = 47, kSoundSwing = 38, kSoundLunge = 32, kSoundWall = 27;
constexpr int kSoundCannon = 51;
// Behaviour written into each missile actor of the missile special.
constexpr int kMissileBehaviourBack = 250;
// Behaviour written into each of the eight bits of the bit special; their spawn position is also
// stored as the centre in localOffset.
constexpr int kBitBehaviourOrbit = 110;

// Sets built as planes, in load order; the sphere (294) goes between the
// giant cannon (285) and the impact (295).
const CharaSpriteSet kSets[] = {
    {ROTOR_STD, "xr_std0%d", 3, 96.0f},
    {ROTOR_FWD, "xr_fwd0%d", 3, 96.0f},
    {ROTOR_BCK, "xr_bck0%d", 3, 96.0f},
    {ROTOR_LOSE, "xr_los0%d", 6, 96.0f},
    {ROTOR_SHIELD, "xr_sld0%d", 4, 96.0f},
    {ROTOR_DASH, "xr_dsh0%d", 6, 96.0f},
    {ROTOR_RNG, "xr_rng0%d", 2, 512.0f},
    {ROTOR_SYSTEM, "xr_system", 1, 512.0f},
    {kRotorSetAtkA, "xr_atkA0%d", 5, 96.0f},
    {kRotorSetAtkB, "xr_atkB0%d", 8, 96.0f},
    {kRotorSetCatch, "xr_catch0%d", 1, 96.0f},
    {ROTOR_SET_BIT, "xr_bit0%d", 6, 72.0f},
    {ROTOR_SET_BOMB, "xr_bomb0%d", 18, 64.0f},
    {ROTOR_SET_MISSILE, "xr_missile0%d", 12, 80.0f},
    {ROTOR_SET_FLAME_R, "xr_flameR%d", 6, 64.0f},
    {ROTOR_SET_FLAME_B, "xr_flameB%d", 6, 64.0f},
    {ROTOR_SET_LASER, "xr_laser", 1, 256.0f},
    {ROTOR_SET_LASER_FRAMES, "xr_laser%d", 3, 256.0f},
    {ROTOR_SET_FIELD, "xr_field", 1, 64.0f},
    {ROTOR_SET_FIELD, "xr_field1", 1, 64.0f},
    {kRotorSetGiant, "xr_rotorb0%d", 3, 320.0f},
    {ROTOR_SET_IMPACT, "xr_impct0%d", 2, 128.0f},
};
// 22 entries, so kSetsBeforeSphere is 21: every set up to the giant cannon loads first, and only
// the impact set loads after the sphere.
constexpr size_t kSetCount = sizeof kSets / sizeof kSets[0];
constexpr size_t kSetsBeforeSphere = kSetCount - 1;

// Both selectors pass this pair unchanged to CharaSelectStandard.
const CharaSpecialCodes kSpecials{ROTOR_HYPER, ROTOR_CATCH, ROTOR_MISSILE_SPECIAL, ROTOR_BIT_SPECIAL,
                                  ROTOR_ATKB_SPECIAL};
const CharaMoveCodes kMoves{ROTOR_BIT, -1, ROTOR_ATKB_ALT, ROTOR_MISSILE_CHARGE, ROTOR_MISSILE_DASH, ROTOR_ATKB};

// Inclusive on both ends: InRange(10, 10, 20) and InRange(20, 10, 20) are both true.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
float MinF(float a, float b) { return a < b ? a : b; }

// The record a create slot just appended (null when it refused).
EnemyData* NewActor(PlayerData* p, int variant) {
  // CharaEnemy returns an index; a negative index or one past EnemyList yields null, and every
  // caller tests for null before writing.
  const int i = CharaEnemy(p, variant);
  if (i < 0 || static_cast<size_t>(i) >= EnemyList.size()) return nullptr;
  return &EnemyList[static_cast<size_t>(i)];
}
// Same bounds check for MissileList; RotorActMissileCharge skips all of the bomb's setup when this
// returns null.
MissileShot* NewMissile(PlayerData* p, int code, const float pos[3], float angle) {
  const int i = CharaMissile(p, code, pos, angle);
  if (i < 0 || static_cast<size_t>(i) >= MissileList.size()) return nullptr;
  return &MissileList[static_cast<size_t>(i)];
}

// pos + distance along angle; z of pos.
void Along(const float pos[3], float angle, float distance, float out[3]) {
  // With angle 0 and distance 100, a point at (50, 20, 5) becomes (150, 20, 5).
  out[0] = pos[0] + distance * GameCos(angle);
  out[1] = pos[1] + distance * GameSin(angle);
  out[2] = pos[2];
}
// Leaves z untouched, so callers that need the height copy it themselves.
void CopyXY(const float from[3], float to[3]) {
  to[0] = from[0];
  to[1] = from[1];
}

// Facing and aim straight across at the opponent: 0 when it is to the right.
void FaceAcross(PlayerData* p) {
  // With no opponent the facing falls back to kPi; aim is always set equal to facing.
  const PlayerData* o = PlayerGetOpponent(p->side);
  p->facing = (o != nullptr && p->pos[0] < o->pos[0]) ? 0.0f : kPi;
  p->aim = p->facing;
}

// The special start of the moves that leave out the speed lines (and, for the
// rush, play the swing before effect 250), with the shield held 200 frames.
void GrabStart(PlayerData* p, bool swingSound) {
  // The stock speed lines and effect 250 are switched off so that the optional swing sound plays
  // before effect 250 is spawned by hand; the shield is set after the sequence starts.
  CharaStartFx fx = CharaSpecialFx(0.0f, 0.0f);
  fx.speedlineFrames = 0;
  fx.effect250 = false;
  CharaStartSequence(p, fx);
  p->shieldTimer = 200;
  if (swingSound) PlaySoundEffect(kSoundSwing);
  (void)CharaCommonEffect(p, 250, 0, p->pos, 0.0f);
}

// The opponent held `distance` ahead of the fighter, facing it, in the first
// frame of its knock-back.
void HoldOpponent(const PlayerData* p, PlayerData* o, float distance) {
  // Called every frame while the hold lasts, so the opponent stays pinned at knock-back frame 0
  // with no speed. Only x and y move; z is kept. A fighter facing 0 puts the opponent `distance`
  // to its right, facing kPi.
  o->action = ACTION_KNOCKBACK;
  o->actionFrame = 0;
  float at[3];
  Along(p->pos, p->facing, distance, at);
  CopyXY(at, o->pos);
  o->speed = 0.0f;
  o->facing = GetWrappedAngle(p->facing + kPi);
}

// "Cancel from n" and "end after m" of the grab, which halve the shield first.
void GrabCancelOrEnd(PlayerData* p, int cancelFrom, int endAfter) {
  // Dash is checked before the end: a press on or after cancelFrom leaves through the dash,
  // otherwise the move ends on the first frame past endAfter. Either way a 200-frame shield drops
  // to 100.
  if (p->actionFrame >= cancelFrom && CharaPressed(p->buttons.dash)) {
    p->shieldTimer /= 2;
    PlayerStartDash(p, 1);
    return;
  }
  if (p->actionFrame > endAfter) {
    p->shieldTimer /= 2;
    p->action = ACTION_NEUTRAL;
  }
}

// ---------------------------------------------------------------- blade chains

struct ChainActor {
  // A variant below zero makes SweepActor skip the slot.
  int variant;  // -1: none
  float turn;   // heading = facing + turn
};
// One row per blade stage; ChainMove reads every field, and the draw handler gives all six stages
// the same poses.
struct ChainStage {
  ActionCode code;
  // Distance 300 with divisor 12 gives 25, capped to 14; at distance 120 the lunge speed is 10.
  float divisor, cap;  // lunge speed min(distance / divisor, cap)
  // Spawned on frame 0; atFive is spawned on frame 5.
  ChainActor atStart[2];
  ChainActor atFive;
  // Each frame listed here spawns the flash at the same index of flashCodes, but only if energy
  // for `cost` is paid on that frame.
  int flashFrames[3];  // -1: none
  int flashCodes[3];
  // Linking needs frame 10 or later, a connected melee hit and a WA press.
  ActionCode next;     // -1: the last stage
  // Frame from which CharaCancelOrEnd may cancel; every stage ends at frame 50.
  int cancelFrom;
  // Energy code charged for each flash, so stage 0 can charge up to three times.
  ActionCode cost;
  // Only the first stage of each chain calls BlurAfterimageRemoveOwner, on frame 0.
  bool first;          // the first stage drops the fighter's afterimages
};

// The alternative chain: actor variants and flash codes 100 higher, paid for
// by the matching stage of the first chain.
constexpr ChainStage kChain[6] = {
    {ROTOR_ATKB, 12.0f, 14.0f, {{700, 0.5f}, {701, -0.5f}}, {-1, 0.0f}, {10, 13, 16}, {200, 200, 201}, ROTOR_ATKB2, 25,
     ROTOR_ATKB, true},
    {ROTOR_ATKB2, 15.0f, 8.0f, {{710, 0.0f}, {-1, 0.0f}}, {711, 0.0f}, {10, 15, -1}, {210, 211, 0}, ROTOR_ATKB3, 25,
     ROTOR_ATKB2, false},
    {ROTOR_ATKB3, 15.0f, 8.0f, {{720, 0.75f}, {-1, 0.0f}}, {721, -0.75f}, {10, 15, -1}, {220, 221, 0}, -1, 30,
     ROTOR_ATKB3, false},
    {ROTOR_ATKB_ALT, 12.0f, 14.0f, {{800, 0.5f}, {801, -0.5f}}, {-1, 0.0f}, {10, 13, 16}, {300, 300, 301},
     ROTOR_ATKB_ALT2, 25, ROTOR_ATKB, true},
    {ROTOR_ATKB_ALT2, 15.0f, 8.0f, {{810, 0.0f}, {-1, 0.0f}}, {811, 0.0f}, {10, 15, -1}, {310, 311, 0},
     ROTOR_ATKB_ALT3, 25, ROTOR_ATKB2, false},
    {ROTOR_ATKB_ALT3, 15.0f, 8.0f, {{820, 0.75f}, {-1, 0.0f}}, {821, -0.75f}, {10, 15, -1}, {320, 321, 0}, -1, 30,
     ROTOR_ATKB3, false},
};

// A refused creation is ignored; otherwise only the heading is set, to facing plus turn.
void SweepActor(PlayerData* p, const ChainActor& a) {
  if (a.variant < 0) return;
  if (EnemyData* e = NewActor(p, a.variant)) e->heading = p->facing + a.turn;
}

// Shared act handler of all six blade stages. Frame 0 aims, lunges toward the opponent and spawns
// the start actors; frame 5 spawns the second sweep; listed frames spawn paid flashes. A link to
// the next stage returns at once, skipping the cancel-or-end check for that frame.
bool ChainMove(PlayerData* p, const ChainStage& s) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    const float d = PlayerGetDistanceToOpponent(p);
    CharaLunge(p, p->facing, MinF(d / s.divisor, s.cap));
    for (const ChainActor& a : s.atStart) SweepActor(p, a);
    PlaySoundEffect(kSoundSwing);
    if (s.first) BlurAfterimageRemoveOwner(p->serial);
  }
  if (f == 5) SweepActor(p, s.atFive);
  for (int i = 0; i < 3; ++i) {
    // Each flash is paid separately; when CharaUseEnergy fails on that frame, that one flash is
    // skipped and the later ones still try.
    if (s.flashFrames[i] == f && CharaUseEnergy(p, s.cost)) (void)CharaFlash(p, s.flashCodes[i], p->pos, p->facing);
  }
  // The last stage of each chain has next set to -1, so it never links.
  if (s.next >= 0 && f >= 10 && p->meleeConnected == 1 && CharaPressed(p->buttons.wa)) {
    return CharaStartAction(p, s.next);
  }
  // Reached on every frame that did not link, including frames where a link was possible but WA
  // was not pressed.
  CharaCancelOrEnd(p, s.cancelFrom, 50);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- loader

const CharaSpriteSet* RotorSpriteSets(size_t* count) {
  // A null count is allowed; the table is returned either way.
  if (count != nullptr) *count = kSetCount;
  return kSets;
}

// Loading order matters: the first 21 sets go in, then the sphere frame (pack texture on a
// generated sphere model) under ROTOR_SET_SPHERE, then the impact set, then the whip variant from
// the same pack.
void RotorLoad(int colourSlot) {
  const char* pack = CharaPackFor(colourSlot, kRotorPackA, kRotorPackB);
  CharaLoadSets(colourSlot, pack, kSets, kSetsBeforeSphere);
  kiva::Texture* sphereTexture = kiva::CreateTextureFromPack(pack, kRotorSphereKey, 1, nullptr);
  kiva::Model* sphere = kiva::CreateSphereModel(256.0f, 256.0f, 256.0f, 50, 50, nullptr);
  CharaAddFrame(colourSlot, ROTOR_SET_SPHERE, sphereTexture, sphere);
  CharaLoadSets(colourSlot, pack, &kSets[kSetsBeforeSphere], kSetCount - kSetsBeforeSphere);
  WhipLoadVariant(colourSlot, kRotorWhipVariant, pack, kRotorWhipKey);
}

// ---------------------------------------------------------------- standard slots

bool RotorActStd(PlayerData* p) { return CharaActNeutral(p); }
// Dash, knock-back, shield and lose all run the shared stub.
bool RotorActDash(PlayerData* p) { return CharaActStub(p); }
bool RotorActKnockback(PlayerData* p) { return CharaActStub(p); }
bool RotorActShield(PlayerData* p) { return CharaActStub(p); }
bool RotorActLose(PlayerData* p) { return CharaActStub(p); }

// ---------------------------------------------------------------- missiles

bool RotorActMissileCharge(PlayerData* p) {
  // Releasing WB before frame 12 hands the move over to the twin missile. On frame 12, once energy
  // is paid, one bomb flies off in a random direction at speed 10 to 20. It is anchored near the
  // opponent with ±100 of scatter and has a whip attached by missile id.
  const int f = p->actionFrame;
  if (f == 0) FaceAcross(p);
  if (f < 12 && CharaUp(p->buttons.wb)) {
    CharaAim(p);
    return CharaHandOver(p, ROTOR_MISSILE);
  }
  if (f == 12 && CharaUseEnergy(p, ROTOR_MISSILE_CHARGE)) {
    if (MissileShot* m = NewMissile(p, kMissileBomb, p->pos, 0.0f)) {
      m->moveAngle = kiva::RandFloat(-kPi, kPi);
      m->speed = 10.0f + kiva::RandFloat(0.0f, 10.0f);
      const PlayerData* o = PlayerGetOpponent(p->side);
      // With no opponent the anchor is taken from the fighter's own position.
      const float* at = o != nullptr ? o->pos : p->pos;
      float target[3] = {at[0], at[1], at[2]};
      target[0] += kiva::RandFloat(-100.0f, 100.0f);
      target[1] += kiva::RandFloat(-100.0f, 100.0f);
      // Held directions add up: up plus right moves the anchor by (+160, +160), while up plus down
      // cancels out.
      if (CharaHeld(p->buttons.up)) target[1] += 160.0f;
      if (CharaHeld(p->buttons.down)) target[1] -= 160.0f;
      if (CharaHeld(p->buttons.left)) target[0] -= 160.0f;
      if (CharaHeld(p->buttons.right)) target[0] += 160.0f;
      RotorMissileSetAnchor(*m, target);
      (void)WhipCreateTable[CHARA_ROTOR](kRotorWhipVariant, p->colourSlot, m->id);
    }
    // The launch sound plays whenever energy was paid, even if no bomb record was created.
    PlaySoundEffectTimed(kSoundLaunch, 3);
  }
  // Releasing WB by frame 16 lets the move run on to the cancel-or-end check with 25 and 35.
  if (f == 16 && CharaHeld(p->buttons.wb)) {
    p->actionFrame = 10;  // another bomb every six frames while WB is held
    return true;
  }
  CharaCancelOrEnd(p, 25, 35);
  return true;
}

// One payment on frame 14 launches two missile actors at two radians either side of the facing,
// each at speed 16, from the fighter's full position.
bool RotorActMissile(PlayerData* p) {
  if (p->actionFrame == 14 && CharaUseEnergy(p, ROTOR_MISSILE)) {
    for (float turn : {-2.0f, 2.0f}) {
      if (EnemyData* e = NewActor(p, kActorMissile)) {
        CopyXY(p->pos, e->pos);
        e->pos[2] = p->pos[2];
        e->angle = p->facing + turn;
        e->heading = e->angle;
        e->speed = 16.0f;
      }
    }
    PlaySoundEffect(kSoundMissile);
  }
  CharaCancelOrEnd(p, 20, 35);
  return true;
}

// From frame 10 to 40, every third frame (11 shots, none charged for energy) sends a missile actor
// backward. With d = f - 10, shots where d is a multiple of 6 bend one way and the others bend the
// other way, by k = 0.05·d. For example, d = 6 gives facing − kPi + 0.3 and d = 3 gives facing +
// kPi − 0.15, so the fan widens on both sides.
bool RotorActMissileSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  if (InRange(f, 10, 40) && (f - 10) % 3 == 0) {
    if (EnemyData* e = NewActor(p, kActorMissile)) {
      const int d = f - 10;
      e->behaviour = kMissileBehaviourBack;
      e->pos[0] = p->pos[0];
      e->pos[1] = p->pos[1];
      e->pos[2] = p->pos[2];
      e->speed = 20.0f;
      const float k = 0.05f * static_cast<float>(d);
      float a = d % 6 == 0 ? p->facing - kPi + k : p->facing + kPi - k;
      WrapAngle(a);
      e->angle = a;
      e->heading = a;
    }
    PlaySoundEffectTimed(kSoundMissile, 6);
  }
  CharaCancelOrEnd(p, 50, 80);
  return true;
}

// Frames 10, 12, …, 20 each try to pay for one missile. Frames 10, 14 and 18 place it 20 to 80
// units to the facing-plus-quarter-turn side and use the clockwise code. Frames 12, 16 and 20 use
// the other side and code. Each side gets ±0.25 of jitter and a launch turn of 0.25 to 0.75 away
// from the facing.
bool RotorActMissileDash(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (f == 10) PlaySoundEffect(kSoundSwing);
  if (InRange(f, 10, 20) && f % 2 == 0 && CharaUseEnergy(p, ROTOR_MISSILE_DASH)) {
    CharaAim(p);
    const float r = kiva::RandFloat(20.0f, 80.0f);
    const float a = kiva::RandFloat(-0.25f, 0.25f);
    float at[3];
    if ((f - 10) % 4 == 0) {
      Along(p->pos, p->facing + kHalfPi + a, r, at);
      const float turn = kiva::RandFloat(0.25f, 0.75f);
      (void)CharaMissile(p, kMissileDashCw, at, p->facing + turn);
    } else {
      Along(p->pos, p->facing - kHalfPi + a, r, at);
      const float turn = kiva::RandFloat(0.25f, 0.75f);
      (void)CharaMissile(p, kMissileDashCcw, at, p->facing - turn);
    }
  }
  CharaCancelOrEndGliding(p, 20, 35);
  return true;
}

// ---------------------------------------------------------------- bits

bool RotorActBit(PlayerData* p) {
  // One payment on frame 10 places two bits 100 units to either side of the fighter. Each is
  // angled 0.25 off the facing on its own side, and their speeds have opposite signs.
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (f == 10 && CharaUseEnergy(p, ROTOR_BIT)) {
    struct Side {
      float place, turn, drift;
    };
    for (const Side s : {Side{kHalfPi, 0.25f, -0.0075f}, Side{-kHalfPi, -0.25f, 0.0075f}}) {
      if (EnemyData* e = NewActor(p, kActorBit)) {
        Along(p->pos, p->facing + s.place, 100.0f, e->pos);
        e->angle = p->facing + s.turn;
        e->speed = s.drift;
      }
    }
    PlaySoundEffect(kSoundLaunch);
  }
  CharaCancelOrEnd(p, 25, 40);
  return true;
}

// On frame 5, eight bits (i = −4 to 3) are set every quarter-kPi around the fighter, 100 units
// out, each with no energy charge. Even i gets −0.2 and speed +0.0065, odd i gets +0.2 and
// −0.0065; i = −4 starts at −kPi − 0.2. The fighter's position is stored as each bit's
// localOffset.
bool RotorActBitSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    FaceAcross(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  if (f == 5) {
    for (int i = -4; i <= 3; ++i) {
      EnemyData* e = NewActor(p, kActorBit);
      if (e == nullptr) continue;
      const bool even = i % 2 == 0;
      e->behaviour = kBitBehaviourOrbit;
      e->angle = static_cast<float>(i) * kPi / 4.0f + (even ? -0.2f : 0.2f);
      e->speed = even ? 0.0065f : -0.0065f;
      Along(p->pos, e->angle, 100.0f, e->pos);
      e->localOffset[0] = p->pos[0];
      e->localOffset[1] = p->pos[1];
      e->localOffset[2] = p->pos[2];
    }
    PlaySoundEffect(kSoundLaunch);
  }
  CharaCancelOrEnd(p, 40, 60);
  return true;
}

// Three scatter actors on frames 15, 30 and 45, each with a random angle and heading and no energy
// charge; cancel and end share frame 50.
bool RotorActScatter(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (f == 15 || f == 30 || f == 45) {
    if (EnemyData* e = NewActor(p, kActorScatter)) {
      e->angle = kiva::RandFloat(-kPi, kPi);
      e->heading = kiva::RandFloat(-kPi, kPi);
      e->spin = 0.075f;
    }
  }
  CharaCancelOrEnd(p, 50, 50);
  return true;
}

// ---------------------------------------------------------------- blade chains

bool RotorActAtkB(PlayerData* p) { return ChainMove(p, kChain[0]); }
// Rows 0 to 2 are the first chain and rows 3 to 5 the alternative, so these indexes must follow
// the table's order.
bool RotorActAtkB2(PlayerData* p) { return ChainMove(p, kChain[1]); }
bool RotorActAtkB3(PlayerData* p) { return ChainMove(p, kChain[2]); }
bool RotorActAtkBAlt(PlayerData* p) { return ChainMove(p, kChain[3]); }
bool RotorActAtkBAlt2(PlayerData* p) { return ChainMove(p, kChain[4]); }
bool RotorActAtkBAlt3(PlayerData* p) { return ChainMove(p, kChain[5]); }

// ---------------------------------------------------------------- grab

bool RotorActCatch(PlayerData* p) {
  // The lunge of speed 15 starts on frame 10, and frames 10 to 20 test for a catch. A hittable
  // opponent closer than 70 is pinned 60 ahead, the move switches to ROTOR_CATCH2 and runs it on
  // this same frame, and camera, dark, blur and speed-line effects start. Otherwise the trail
  // continues, with a dash cancel from frame 40 and the end after 60.
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    GrabStart(p, false);
  }
  if (f == 10) {
    CharaAim(p);
    p->speed = 15.0f;
    p->moveAngle = p->facing;
    PlaySoundEffect(kSoundLunge);
  }
  PlayerData* o = PlayerGetOpponent(p->side);
  if (InRange(f, 10, 20) && o != nullptr && PlayerGetDistanceToOpponent(p) < 70.0f && PlayerIsHittable(o)) {
    HoldOpponent(p, o, 60.0f);
    BlurAfterimageRemoveOwner(o->serial);
    p->action = ROTOR_CATCH2;
    p->actionFrame = 0;
    p->meleeConnected = 0;
    p->speed *= 0.25f;
    // Turns the fighter toward the arena origin, so from the next hold on the opponent is pinned
    // 60 units on the centre side.
    p->facing = GameAtan2(-p->pos[1], -p->pos[0]);
    (void)CharaRunAction(p, ROTOR_CATCH2);
    CameraAddFocus(80, p->serial, p->pos, 0.4f);
    DarkAdd(100, 0.75f);
    BlurRequest(20, 0.5f, 2);
    SpeedlineAdd(100, p->pos, 0.0f, 0.0f);
    (void)CharaCommonEffect(p, 250, 0, p->pos, 0.0f);
    return true;
  }
  CharaLungeTrail(p, 3.0f, p->facing, 0.3f, RunOrder::CodeFirst, 12);
  GrabCancelOrEnd(p, 40, 60);
  return true;
}

// The opponent is re-pinned on frames 0 to 100 while hittable. Frames 0, 5, …, 30 set off seven
// bursts at random angles, 40 to 60 units from the opponent (or from the fighter if there is
// none). Frame 100 spawns effect 2700 and pushes the opponent away.
bool RotorActCatch2(PlayerData* p) {
  const int f = p->actionFrame;
  PlayerData* o = PlayerGetOpponent(p->side);
  if (InRange(f, 0, 100) && o != nullptr && PlayerIsHittable(o)) HoldOpponent(p, o, 60.0f);
  if (InRange(f, 0, 30) && f % 5 == 0) {
    const float a = kiva::RandFloat(-kPi, kPi);
    const float r = kiva::RandFloat(40.0f, 60.0f);
    float at[3];
    Along(o != nullptr ? o->pos : p->pos, a, r, at);
    (void)CharaMissile(p, kMissileBurst, at, 0.0f);
    PlaySoundEffectTimed(kSoundLaunch, 3);
  }
  if (f == 100) {
    (void)CharaCommonEffect(p, 2700, 0, p->pos, 0.0f);
    (void)PlayerPushOpponent(p, 120.0f, 18.0f);
  }
  CharaCancelOrEnd(p, 110, 130);
  return true;
}

// ---------------------------------------------------------------- rush

bool RotorActAtkBSpecial(PlayerData* p) {
  // After GrabStart with the swing, the dash starts on frame 10. moveScratch restarts at 0 and
  // grows by 0.5 every frame, and each frame moves the fighter by its current value. Ten frames of
  // steps 0.5, 1.0, …, 5.0 cover 27.5 units.
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    GrabStart(p, true);
  }
  if (f == 10) {
    CharaAim(p);
    p->moveScratch = 0.0f;
    BlurRequest(100, 0.5f, 2);
  }
  if (f >= 10) {
    p->moveScratch += 0.5f;
    p->pos[0] += p->moveScratch * GameCos(p->facing);
    p->pos[1] += p->moveScratch * GameSin(p->facing);
  }
  if (f % 3 == 0) {
    const float turn = kiva::RandFloat(-kPi, kPi);
    (void)CharaOwnEffect(p, kEffectRushGlow, 0, p->pos, turn);
  }
  // Arm actors appear on frames whose remainder by 10 is 1 or 6, from frame 1 on; colour slot 0
  // uses 700 and 701, other slots 800 and 801.
  const int arm = f % 10 == 1 ? 700 : (f % 10 == 6 ? 701 : -1);
  if (arm >= 0) {
    if (EnemyData* e = NewActor(p, p->colourSlot == 0 ? arm : arm + 100)) e->heading = kiva::RandFloat(-kPi, kPi);
  }
  PlayerData* o = PlayerGetOpponent(p->side);
  // An opponent within 120 is pinned 40 ahead, so it is carried along; a camera focus is only
  // added when the focus list is empty, so the holds do not stack focuses.
  if (f >= 10 && o != nullptr && PlayerGetDistanceToOpponent(p) < 120.0f && PlayerIsHittable(o)) {
    HoldOpponent(p, o, 40.0f);
    BlurAfterimageRemoveOwner(o->serial);
    if (CameraFocusList.empty()) CameraAddFocus(80, p->serial, p->pos, 0.4f);
  }
  // The wall check starts at frame 20. On leaving the arena, 17 effects are placed on a
  // half-ellipse 30 units behind the fighter, with t running from −2kPi/3 to 2kPi/3. Each is
  // rotated to the backward angle and given a delay of −4 to 0 frames.
  if (f >= 20 && !GameIsInsideArena(p->pos, 0.0f)) {
    (void)CharaCommonEffect(p, 2700, 13, p->pos, 0.0f);
    PlaySoundEffect(kSoundWall);
    BlurRequest(20, 0.75f, 1);
    const float a = p->facing - kPi;
    float back[3];
    Along(p->pos, a, 30.0f, back);
    for (int i = -8; i <= 8; ++i) {
      const float t = static_cast<float>(i) * kPi / 12.0f;
      float offset[2] = {-60.0f * GameCos(t), 160.0f * GameSin(t)};
      RotateVector(offset, a);
      const float at[3] = {back[0] + offset[0], back[1] + offset[1], p->pos[2]};
      const int delay = kiva::RandInt(-2, 2) - 2;
      (void)EffectCreateTable[CHARA_NONE](500, 13, at, 0.0f, p->serial, delay, p->side);
    }
    // Damage grows with travel time: a wall hit at frame 30 gives 400 + 20·10 = 600. The flash is
    // only rewritten if its index is valid.
    const int i = CharaFlash(p, kFlashRush, p->pos, p->facing);
    if (i >= 0 && static_cast<size_t>(i) < FlashList.size()) {
      FlashList[static_cast<size_t>(i)].damage = 400 + 20 * (f - 20);
    }
    return CharaStartAction(p, ROTOR_ATKB_SPECIAL_END);
  }
  CharaCancelOrEnd(p, 110, 130);
  return true;
}

// The rush's recovery: nothing but cancel from 30 and end after 50.
bool RotorActAtkBSpecialEnd(PlayerData* p) {
  CharaCancelOrEnd(p, 30, 50);
  return true;
}

// ---------------------------------------------------------------- hyper

bool RotorActHyper(PlayerData* p) {
  // Frame 0 stops the fighter, starts the hyper sequence with 120 frames of speed lines, and
  // places a cannon actor 200 units behind, pointing along the facing. From frame 20 to 70 the
  // facing turns toward the input angle by 0.01 per frame, but only when that angle is at most
  // kTwoPi.
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaLunge(p, p->facing, 0.0f);
    CharaStartFx fx = CharaHyperFx(150, 0.85f, p->facing, kQuarterPi, 150, 0.75f);
    fx.speedlineFrames = 120;
    CharaStartSequence(p, fx);
    if (EnemyData* e = NewActor(p, kActorCannon)) {
      e->pos[0] = p->pos[0] - 200.0f * GameCos(p->facing);
      e->pos[1] = p->pos[1] - 200.0f * GameSin(p->facing);
      e->angle = p->facing;
      e->heading = p->facing;
    }
    PlaySoundEffect(kSoundCannon);
  }
  if (InRange(f, 20, 70)) {
    const float input = GetInputAngle(p->buttons);
    if (input <= kTwoPi) TurnToward(p->facing, input, 0.01f);
  }
  // A successful cancel returns before the hit shape is cleared; since cancelling starts at 80,
  // frames below 80 always fall through.
  if (CharaTryCancel(p, 80)) return true;
  (void)CharaTryEnd(p, 120);
  // Until frame 80 the hit shape is zeroed and active cleared on every frame; the draw handler
  // also hides the figure from 20 to 80.
  if (f < 80) {
    p->shape = HitShape{0.0f, 0.0f, 0.0f, 0.0f};
    p->active = 0;
  }
  return true;
}

// ---------------------------------------------------------------- selectors

bool RotorSelectActionA(PlayerData* p) { return CharaSelectStandard(p, kSpecials, kMoves); }
bool RotorSelectActionB(PlayerData* p) { return CharaSelectStandard(p, kSpecials, kMoves); }

// ---------------------------------------------------------------- computer opponents

namespace {

// Each routine keeps its own word between frames, so the two levels never share or overwrite each
// other's pending input.
ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

// Whole words assigned to k, each replacing every button already in it.
constexpr ButtonWord kKeyBitSpecial = 0x180, kKeyAtkB = 0x10, kKeyAtkBAlt = 0x50, kKeyRush = 0x100;
constexpr ButtonWord kKeyCatch = 0x140, kKeyHyper = 0x160;

// What differs between the two routines.
struct CpuLevel {
  int renew;            // frames between random words
  bool quiet;           // no WA or WB for 100 of every 170 frames
  int window;           // steering window of mode 2
  int bitPeriod;        // frames between bit-special tries
  int meleeOdds;        // RandInt(0, odds) < 10
  // Whether CharaCpuChase may change the word.
  bool chase;
  bool easyFinisher;    // the finisher takes turns by GameFrame
  // Whether the hyper try runs at all; it also needs hard difficulty.
  bool hyper;
  bool alwaysRecover;   // WB dropped whenever knocked back
};
// Levels 1 and 2: a faster renew, a wider steering window, bit tries twice as often, better melee
// odds, chasing and the hyper.
constexpr CpuLevel kNormal{10, false, 150, 60, 200, true, false, true, false};
// Level 0 renews more slowly, goes quiet, steers less, tries bits half as often, and never uses
// the hyper.
constexpr CpuLevel kEasy{15, true, 100, 120, 300, false, true, false, true};

// True when p is in either of the two codes.
bool InAction(const PlayerData* p, ActionCode a, ActionCode b) { return p->action == a || p->action == b; }

// Later assignments override earlier ones. In order come the random word, movement by mode, the
// bit special, the chase, the close melee, the chain follow-ups, the hyper and finally recovery,
// which has the last say. c is the fighter's distance from the arena origin.
void CpuRoutine(ButtonWord& k, PlayerData* p, const CpuLevel& level) {
  CharaCpuRenew(k, level.renew);
  if (level.quiet && GameFrame % 170 > 70) CharaKeyClear(k, BUTTON_WA | BUTTON_WB);
  const PlayerData* o = PlayerGetOpponent(p->side);
  // With no opponent only the renew and the quiet masking take effect.
  if (o == nullptr) return;
  const float d = PlayerGetDistanceToOpponent(p);
  const float c = GameSqrt(p->pos[0] * p->pos[0] + p->pos[1] * p->pos[1]);
  const int t = GameFrame;

  CharaCpuDefaultMode(p, 1);
  // Mode 1 steers toward a point of a 380-unit circle around the origin; mode 2 orbits the
  // opponent, but only inside the level's steering window.
  if (p->cpuMode == 1) {
    const float centre[2] = {0.0f, 0.0f};
    float target[2];
    CharaCpuCircle(centre, 380.0f, 400, target);
    CharaCpuSteer(k, p, target);
  } else if (p->cpuMode == 2) {
    if (CharaCpuInWindow(level.window)) {
      float target[2];
      CharaCpuOrbit(o, d, 100.0f, 300, target);
      CharaCpuSteer(k, p, target);
    }
  }
  CharaCpuSwitchMode(p, 300, false);

  // WA is dropped when the opponent is more than 500 away.
  if (CharaKeyHas(k, BUTTON_WA) && d > 500.0f) CharaKeyClear(k, BUTTON_WA);
  const bool oBusy = o->action != ACTION_NEUTRAL && o->action != ACTION_DASH;
  // The bit special needs a busy, unshielded opponent, a frame on the level's period, the fighter
  // within 300 of the centre and over 300 from the opponent, and RandInt(0, 200) below 20.
  if (oBusy && o->shieldTimer == 0 && t % level.bitPeriod == 0 && c < 300.0f && d > 300.0f &&
      kiva::RandInt(0, 200) < 20) {
    k = kKeyBitSpecial;
  }
  if (level.chase) CharaCpuChase(k, o);
  // Close melee needs an unshielded, non-neutral opponent within 200 and energyA of at least 0.75;
  // a knocked-back opponent skips the odds. It picks the alternative chain when the opponent's
  // heat or hyper is above 1.5.
  if (o->action != ACTION_NEUTRAL && o->shieldTimer == 0 && d < 200.0f && p->energyA >= 0.75f) {
    if (kiva::RandInt(0, level.meleeOdds) < 10 || o->action == ACTION_KNOCKBACK) {
      k = (o->heat > 1.5f || o->hyper > 1.5f) ? kKeyAtkBAlt : kKeyAtkB;
    }
  }
  const int f = p->actionFrame;
  // When the hit connects, k is emptied on the frame before the follow-up word is set, so the
  // press on the next frame comes after a release.
  if (InAction(p, ROTOR_ATKB, ROTOR_ATKB_ALT) && p->meleeConnected == 1) {
    if (f == 14) k = 0;
    if (f == 15) k = kKeyAtkB;
  }
  if (InAction(p, ROTOR_ATKB2, ROTOR_ATKB_ALT2) && p->meleeConnected == 1) {
    if (f == 13) k = 0;
    if (f == 14) {
      const float toOpponent = GameAtan2(o->pos[1] - p->pos[1], o->pos[0] - p->pos[0]);
      const float toCentre = GameAtan2(-p->pos[1], -p->pos[0]);
      // Fighter at (300, 0) with the opponent at (100, 0): both angles are kPi, the difference is
      // 0, so the test holds.
      const bool wallBehind = GameAbs(AngleDifference(toOpponent, toCentre)) < 1.25f;
      const bool stock = p->hyper >= 1.0f;
      // With a hyper stock, the easy routine rushes on even frames only when the wall test holds
      // and catches on odd frames; every other case presses the next blade stage. The normal
      // routine rushes whenever the wall test holds, otherwise catches.
      if (level.easyFinisher) {
        const bool even = t % 2 == 0;
        if (stock && even && wallBehind) {
          k = kKeyRush;
        } else if (stock && !even) {
          k = kKeyCatch;
        } else {
          k = kKeyAtkB;
        }
      } else if (stock && wallBehind) {
        k = kKeyRush;
      } else if (stock) {
        k = kKeyCatch;
      } else {
        k = kKeyAtkB;
      }
    }
  }
  // At least three hyper stocks, hard difficulty and a knocked-back opponent, then (RandInt(0,
  // 100) + t) % 50 below 5.
  if (level.hyper && MatchSetup.difficulty >= DIFFICULTY_HARD && p->hyper >= 3.0f &&
      o->action == ACTION_KNOCKBACK && (kiva::RandInt(0, 100) + t) % 50 < 5) {
    k = kKeyHyper;
  }
  CharaCpuRecovery(k, p, level.alwaysRecover);
}

}  // namespace

// The key state advances even when out is null.
void RotorCpuInput(PlayerData* p, ButtonWord* out) {
  CpuRoutine(g_cpuKey, p, kNormal);
  if (out != nullptr) *out = g_cpuKey;
}

void RotorCpuInputEasy(PlayerData* p, ButtonWord* out) {
  CpuRoutine(g_cpuKeyEasy, p, kEasy);
  if (out != nullptr) *out = g_cpuKeyEasy;
}

// ---------------------------------------------------------------- drawing

int RotorCycleA(int frame) { return CharaWave(frame / 4); }

namespace {

// A facing pose with no trail and the default look.
RotorPose Facing(ActionCode set, int index) {
  return RotorPose{set, index, CHARA_ORIENT_FACING, false, CharaPoseLook{}};
}

// The hyper's black figure: narrowing and stretching away, gone from 20 to
// 80, back thin and tall until 100.
bool HyperPose(int f, RotorPose* out) {
  // Returning false makes Render draw nothing, so the figure vanishes from frame 20 to 80. Before
  // 20 it narrows and grows taller: at frame 10 the scale is (0.5, 1.0). From 81 to 100 k rises,
  // so frame 90 gives (0.5, 1.5) and frame 100 gives (1, 1). The tint is opaque black.
  if (InRange(f, 20, 80)) return false;
  *out = Facing(kRotorSetAtkA, RotorCycleA(f));
  CharaPoseLook& look = out->look;
  look.tinted = true;
  look.alpha = 1.0f;
  look.red = look.green = look.blue = 0.0f;
  look.scaled = true;
  if (f < 20) {
    look.scaleX = 1.0f - static_cast<float>(f) / 20.0f;
    look.scaleY = static_cast<float>(f) / 10.0f;
  } else if (f <= 100) {
    const float k = static_cast<float>(f - 80) / 20.0f;
    look.scaleX = k;
    look.scaleY = 2.0f - k;
  }
  return true;
}

// Draws nothing when no pose applies, and adds a trail only for poses that ask for one, using the
// model just drawn.
void Render(PlayerData* p, ActionCode handler) {
  RotorPose pose;
  if (!RotorPoseOf(handler, p, &pose)) return;
  kiva::Model* m = CharaDrawPoseLook(p, pose.set, pose.index, pose.orientation, true, pose.look);
  if (pose.trail) CharaAddTrail(p, m, pose.orientation);
}

}  // namespace

// Maps an act code and the current frame to one pose. Codes without a case, and the hidden frames
// of lose and hyper, return false.
bool RotorPoseOf(ActionCode handler, const PlayerData* p, RotorPose* out) {
  const int f = p->actionFrame;
  switch (handler) {
    // Directions are tested in order, so right beats left, left beats down and down beats up. Left
    // and right pick forward or back depending on whether the opponent is on the right.
    case ROTOR_STD: {
      ActionCode set = ROTOR_STD;
      const bool right = p->opponentOnRight == 1;
      if (CharaHeld(p->buttons.up)) set = ROTOR_FWD;
      if (CharaHeld(p->buttons.down)) set = ROTOR_BCK;
      if (CharaHeld(p->buttons.left)) set = right ? ROTOR_BCK : ROTOR_FWD;
      if (CharaHeld(p->buttons.right)) set = right ? ROTOR_FWD : ROTOR_BCK;
      *out = RotorPose{set, CharaCycle(f / 5), CHARA_ORIENT_MIRROR, true, CharaPoseLook{}};
      return true;
    }
    case ROTOR_DASH:
      *out = Facing(ROTOR_DASH, (CharaDashAway(p) ? 3 : 0) + CharaCycle(f / 3));
      out->trail = true;
      return true;
    case ROTOR_LOSE:
      // Lose poses stop at frame 100, and the index flips by 3 on alternate game frames.
      if (f >= 100) return false;
      *out = Facing(ROTOR_LOSE, CharaCycle(f / 3) + (GameFrame % 2 == 0 ? 3 : 0));
      return true;
    case ROTOR_KNOCKBACK:
      *out = Facing(ROTOR_LOSE, 0);
      return true;
    // Shield, twin missile and missile special share the shield poses; the scatter holds shield
    // frame 0.
    case ROTOR_SHIELD:
    case ROTOR_MISSILE:
    case ROTOR_MISSILE_SPECIAL:
      *out = Facing(ROTOR_SHIELD, CharaFrameDiv(f, 5, 3));
      return true;
    case ROTOR_SCATTER:
      *out = Facing(ROTOR_SHIELD, 0);
      return true;
    case ROTOR_MISSILE_DASH:
    case ROTOR_MISSILE_CHARGE:
    case ROTOR_BIT:
    case ROTOR_BIT_SPECIAL:
      *out = Facing(kRotorSetAtkA, RotorCycleA(f));
      return true;
    // All six blade stages share the same atkB pose timing.
    case ROTOR_ATKB:
    case ROTOR_ATKB2:
    case ROTOR_ATKB3:
    case ROTOR_ATKB_ALT:
    case ROTOR_ATKB_ALT2:
    case ROTOR_ATKB_ALT3:
      *out = Facing(kRotorSetAtkB, CharaFrameDiv(f, 4, 7));
      return true;
    case ROTOR_CATCH:
    case ROTOR_CATCH2:
    case ROTOR_ATKB_SPECIAL_END:
      *out = Facing(kRotorSetCatch, 0);
      return true;
    // The atkB swing shows until the dash starts at frame 10, then the catch pose holds.
    case ROTOR_ATKB_SPECIAL:
      *out = f < 10 ? Facing(kRotorSetAtkB, CharaFrameDiv(f, 3, 7)) : Facing(kRotorSetCatch, 0);
      return true;
    case ROTOR_HYPER:
      return HyperPose(f, out);
    default:
      return false;
  }
}

// Each draw handler passes its own code; only codes RotorPoseOf knows produce a figure.
void RotorDrawStd(PlayerData* p) { Render(p, ROTOR_STD); }
void RotorDrawDash(PlayerData* p) { Render(p, ROTOR_DASH); }
void RotorDrawLose(PlayerData* p) { Render(p, ROTOR_LOSE); }
void RotorDrawKnockback(PlayerData* p) { Render(p, ROTOR_KNOCKBACK); }
void RotorDrawShield(PlayerData* p) { Render(p, ROTOR_SHIELD); }
void RotorDrawScatter(PlayerData* p) { Render(p, ROTOR_SCATTER); }
void RotorDrawMissileDash(PlayerData* p) { Render(p, ROTOR_MISSILE_DASH); }
void RotorDrawMissile(PlayerData* p) { Render(p, ROTOR_MISSILE); }
void RotorDrawMissileSpecial(PlayerData* p) { Render(p, ROTOR_MISSILE_SPECIAL); }
void RotorDrawMissileCharge(PlayerData* p) { Render(p, ROTOR_MISSILE_CHARGE); }
void RotorDrawBit(PlayerData* p) { Render(p, ROTOR_BIT); }
void RotorDrawBitSpecial(PlayerData* p) { Render(p, ROTOR_BIT_SPECIAL); }
void RotorDrawAtkB(PlayerData* p) { Render(p, ROTOR_ATKB); }
void RotorDrawAtkB2(PlayerData* p) { Render(p, ROTOR_ATKB2); }
void RotorDrawAtkB3(PlayerData* p) { Render(p, ROTOR_ATKB3); }
void RotorDrawAtkBAlt(PlayerData* p) { Render(p, ROTOR_ATKB_ALT); }
void RotorDrawAtkBAlt2(PlayerData* p) { Render(p, ROTOR_ATKB_ALT2); }
void RotorDrawAtkBAlt3(PlayerData* p) { Render(p, ROTOR_ATKB_ALT3); }
void RotorDrawCatch(PlayerData* p) { Render(p, ROTOR_CATCH); }
void RotorDrawCatch2(PlayerData* p) { Render(p, ROTOR_CATCH2); }
void RotorDrawAtkBSpecial(PlayerData* p) { Render(p, ROTOR_ATKB_SPECIAL); }
void RotorDrawAtkBSpecialEnd(PlayerData* p) { Render(p, ROTOR_ATKB_SPECIAL_END); }
void RotorDrawHyper(PlayerData* p) { Render(p, ROTOR_HYPER); }
