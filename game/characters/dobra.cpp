// DOBRA: loader, act handlers, selectors, computer opponents and draws.
#include "game/characters/dobra.h"

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/battlecamera.h"
#include "game/battle/commonact.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/effects/speedline.h"
#include "game/effects/whip.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/weapons/missile.h"

// DobraLoad picks one pack by colour slot with CharaPackFor. kDobraWhipKeys[0] is loaded as the
// knife whip and [1] as the gimlet whip.
const char kDobraPackA[] = "mdl\\charaDobraA.dat";
const char kDobraPackB[] = "mdl\\charaDobraB.dat";
const char* const kDobraWhipKeys[2] = {"db_whip0", "db_whip1"};

namespace {

// Weapon codes of her moves.
constexpr int kBladeCw = 200, kBladeCcw = 201, kCaltrap = 300;
// kKnife and kGimlet reach CharaMissile through ThrowOnWhip, while the blade and caltrap codes go
// to CharaBeam. So kGimlet and kBladeCw share the value 200 but go to different spawners.
constexpr int kKnife = 100, kGimlet = 200;
// Strikes A to C go to CharaFlashAhead in the infight chain. The special and closing strikes go to
// CharaFlash at her own position.
constexpr int kStrikeA = 300, kStrikeB = 310, kStrikeC = 320, kStrikeSpecial = 400, kStrikeClosing = 420;
// DobraActLaser fires one kLaserStream; DobraActHyper fires two kLaserHyper.
constexpr int kLaserStream = 100, kLaserHyper = 150;
// Sounds.
constexpr int kSoundBlade = 13, kSoundCaltrap = 15, kSoundThrow = 31, kSoundGimlet = 35, kSoundLunge = 32,
              kSoundStep = 8, kSoundVanish = 44, kSoundClimax = 43, kSoundClone = 47;

// π/4. The chakram special uses it with her facing as its start-effect tilt.
constexpr float kSpeedlineTilt = 0.7853982f;

// Twenty-three sets, in the order CharaLoadSets loads them. DobraSpriteSets hands out this same
// table.
const CharaSpriteSet kSets[] = {
    {DOBRA_STD, "db_std0%d", 3, 96.0f},
    {DOBRA_FWD, "db_fwd0%d", 3, 96.0f},
    {DOBRA_BCK, "db_bck0%d", 3, 96.0f},
    {DOBRA_LOSE, "db_los0%d", 6, 96.0f},
    {DOBRA_SHIELD, "db_sld0%d", 5, 96.0f},
    {DOBRA_DASH, "db_dsh0%d", 6, 96.0f},
    {DOBRA_RNG, "db_rng0%d", 2, 512.0f},
    {DOBRA_SYSTEM, "db_system", 1, 512.0f},
    {DOBRA_KNIFE_A, "db_AtckA0%d", 5, 96.0f},
    {DOBRA_KNIFE_B, "db_AtckB0%d", 4, 96.0f},
    {DOBRA_KNIFE_C, "db_AtckC0%d", 5, 96.0f},
    {DOBRA_INFIGHT_A, "db_infghtA0%d", 4, 96.0f},
    {DOBRA_INFIGHT_B, "db_infghtB0%d", 5, 96.0f},
    {DOBRA_INFIGHT_C, "db_infghtC0%d", 6, 96.0f},
    {DOBRA_SET_BLADE, "db_blade0%d", 2, 72.0f},
    {DOBRA_SET_CALTRAP, "db_caltrap0%d", 10, 64.0f},
    {DOBRA_SET_KNIFE, "db_knife0%d", 3, 80.0f},
    {DOBRA_SET_GIMLET, "db_gimlet0%d", 3, 80.0f},
    {DOBRA_SET_CHAKRAM, "db_chakram0%d", 5, 128.0f},
    {DOBRA_SET_TORNADO, "db_tor0%d", 4, 128.0f},
    {DOBRA_SET_SMOKE_BALL, "db_smkball0%d", 6, 48.0f},
    {DOBRA_SET_SMOKE, "db_smk0%d", 4, 128.0f},
    {DOBRA_SET_IMPACT, "db_impact%d", 3, 128.0f},
};

// Module state of the two approach moves (shared by both fighters when both
// are DOBRA: each uses the value written last).
float g_approachSpeed = 0.0f;
// Written on frame 0 of the decoy and read on each of its frames up to 10.
float g_decoyDashSpeed = 0.0f;

// Inclusive at both ends, so InRange(f, 10, 21) holds for twelve frames.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
float MinF(float a, float b) { return a < b ? a : b; }

// pos + distance along angle; z 0.
void Along(const float pos[3], float angle, float distance, float out[3]) {
  // Example: pos (100, 50), angle 0 and distance 80 give (180, 50, 0). The z of pos is dropped.
  out[0] = pos[0] + distance * GameCos(angle);
  out[1] = pos[1] + distance * GameSin(angle);
  out[2] = 0.0f;
}

// CharaAim sets the facing, and the aim is then copied from it.
void AimBoth(PlayerData* p) {
  CharaAim(p);
  p->aim = p->facing;
}

// Aim both, and the fighter moves along the facing at `speed`.
void AimAndGo(PlayerData* p, float speed) {
  AimBoth(p);
  p->moveAngle = p->facing;
  p->speed = speed;
}

// Negative indices, such as a failed CharaEnemy, and indices past the end both give null. Callers
// test the pointer, not the index.
EnemyData* ActorAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= EnemyList.size()) return nullptr;
  return &EnemyList[static_cast<size_t>(index)];
}

// A new actor of hers at `pos` heading `heading`.
EnemyData* NewActor(const PlayerData* p, int variant, const float pos[3], float heading) {
  // Only x, y and heading are set. Speed and angle are left to the caller, which sets them
  // afterwards where needed.
  EnemyData* e = ActorAt(CharaEnemy(p, variant));
  if (e == nullptr) return nullptr;
  e->pos[0] = pos[0];
  e->pos[1] = pos[1];
  e->heading = heading;
  return e;
}

float AngleToOpponentFrom(const PlayerData* p, const float from[3]) {
  // With no opponent, her own facing is returned and `from` is ignored.
  const PlayerData* o = PlayerGetOpponent(p->side);
  if (o == nullptr) return p->facing;
  return GameAtan2(o->pos[1] - from[1], o->pos[0] - from[0]);
}

// A missile with a whip of `variant` hung on it.
void ThrowOnWhip(PlayerData* p, int code, float angle, int variant) {
  // The missile starts at her position. An invalid index means no whip is made. The whip is tied
  // to the missile's id rather than its list index.
  const int i = CharaMissile(p, code, p->pos, angle);
  if (i < 0 || static_cast<size_t>(i) >= MissileList.size()) return;
  (void)WhipCreateTable[CHARA_DOBRA](variant, p->colourSlot, MissileList[static_cast<size_t>(i)].id);
}

void ThrowKnives(PlayerData* p) {
  // Three knives fanned 0.15 radians apart: facing - 0.15, facing, and facing + 0.15. One sound
  // plays for all three.
  for (int i = -1; i <= 1; ++i) ThrowOnWhip(p, kKnife, p->facing + 0.15f * static_cast<float>(i), kDobraWhipKnife);
  PlaySoundEffect(kSoundThrow);
}

// Her lunge trail: the angle is drawn before the puff's code, deliberately.
void Trail(const PlayerData* p, float minSpeed, float base, float spread) {
  CharaLungeTrail(p, minSpeed, base, spread, RunOrder::AngleFirst);
}

// The side-step of the second and third knife stages, and their trail.
void SideStep(PlayerData* p) {
  // An input angle of 2π or more means no direction is held. She then stays put but still aims.
  // With a direction held, she steps at 16 along it and gains 0.3 heat.
  const float a = GetInputAngle(p->buttons);
  if (a < kTwoPi) {
    p->moveAngle = a;
    p->speed = 16.0f;
    p->heat += 0.3f;
    PlaySoundEffect(kSoundStep);
  }
  AimBoth(p);
}

// A chain step: `code` starts now when WB or WA is pressed and its energy pays.
bool ChainTo(PlayerData* p, int32_t pressed, ActionCode next) {
  // Energy is only charged once the press is seen, because || stops at the first failing test. A
  // press without enough energy leaves the current stage running.
  if (!CharaPressed(pressed) || !CharaUseEnergy(p, next)) return false;
  return CharaStartAction(p, next);
}

// The point on the line through the arena centre along `a` nearest the
// opponent (the foot of the perpendicular).
void FootOnLine(const PlayerData* p, float a, float out[3]) {
  // The line through the origin is given as two points 1000 either side along a. The perpendicular
  // passes through the opponent, or through her own position when there is none. Example: a = 0
  // and the opponent at (200, 150) give (200, 0, 0).
  const PlayerData* o = PlayerGetOpponent(p->side);
  const float* op = o != nullptr ? o->pos : p->pos;
  const float l1[2] = {1000.0f * GameCos(a), 1000.0f * GameSin(a)};
  const float l2[2] = {-1000.0f * GameCos(a), -1000.0f * GameSin(a)};
  const float q1[2] = {op[0] + 1000.0f * GameCos(a + kHalfPi), op[1] + 1000.0f * GameSin(a + kHalfPi)};
  const float q2[2] = {op[0] + 1000.0f * GameCos(a - kHalfPi), op[1] + 1000.0f * GameSin(a - kHalfPi)};
  float at[2];
  LineIntersection2(l1, l2, q1, q2, at);
  out[0] = at[0];
  out[1] = at[1];
  out[2] = 0.0f;
}

// The laser line's direction: the held direction, else toward the opponent.
float LaserDirection(const PlayerData* p) {
  // Uses the same 2π test as SideStep: a held direction wins over aiming at the opponent.
  const float input = GetInputAngle(p->buttons);
  if (input < kTwoPi) return input;
  return AngleToOpponentFrom(p, p->pos);
}

void LaserAcross(PlayerData* p, int code, float a) {
  // The laser starts at the foot and points along a + π/2, so its line passes the opponent's
  // position. Example: a = 0 and the opponent at (200, 150) put it at (200, 0) heading π/2.
  float at[3];
  FootOnLine(p, a, at);
  (void)CharaLaser(p, code, at, a + kHalfPi);
}

}  // namespace

// ---------------------------------------------------------------- loader

const CharaSpriteSet* DobraSpriteSets(size_t* count) {
  // A null count is allowed; the table is returned either way.
  if (count != nullptr) *count = sizeof kSets / sizeof kSets[0];
  return kSets;
}

// Two whip variants, knife then gimlet, both read from the chosen pack.
void DobraLoad(int colourSlot) {
  const char* pack = CharaPackFor(colourSlot, kDobraPackA, kDobraPackB);
  CharaLoadSets(colourSlot, pack, kSets);
  WhipLoadVariant(colourSlot, kDobraWhipKnife, pack, kDobraWhipKeys[0]);
  WhipLoadVariant(colourSlot, kDobraWhipGimlet, pack, kDobraWhipKeys[1]);
}

// ---------------------------------------------------------------- chakram state

int DobraFindKind100(int side) {
  // Matches by side, not serial, and returns the lowest index. With several orbiting chakrams, the
  // one earliest in EnemyList comes first. Returns -1 when there are none.
  for (size_t i = 0; i < EnemyList.size(); ++i) {
    const EnemyData& e = EnemyList[i];
    if (e.kind == CHARA_DOBRA && e.type == kDobraChakramOrbit && e.ownerSide == side) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------- standard slots

bool DobraActStd(PlayerData* p) { return CharaActNeutral(p); }
bool DobraActDash(PlayerData* p) { return CharaActStub(p); }
bool DobraActKnockback(PlayerData* p) { return CharaActStub(p); }
bool DobraActShield(PlayerData* p) { return CharaActStub(p); }

bool DobraActLose(PlayerData* p) {
  // Works only on frame 0. Each of her actors (matched by serial) in any of the four chakram
  // behaviours gets launched behaviour, state 900 and collision off. Its type is left as it was.
  // Other actors of hers are untouched.
  if (p->actionFrame != 0) return true;
  for (EnemyData& e : EnemyList) {
    if (e.kind != CHARA_DOBRA || e.ownerSerial != p->serial) continue;
    const int b = e.behaviour;
    if (b != kDobraChakramOrbit && b != kDobraChakramLaunched && b != kDobraChakramHoming && b != kDobraChakramRim) {
      continue;
    }
    e.behaviour = kDobraChakramLaunched;
    e.state = 900;
    e.stateFrame = 0;
    e.collidable = 0;
  }
  return true;
}

// ---------------------------------------------------------------- shots

bool DobraActBlade(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) AimBoth(p);
  // On frames 10 to 21 she can move at 0.75 of her input.
  if (InRange(f, 10, 21)) CharaMoveByInput(p, 0.75f);
  if (f == 12 && CharaUseEnergy(p, DOBRA_BLADE)) {
    CharaAim(p);
    // Pushing toward her facing narrows the pair: the beams go at facing ∓1.0 instead of ∓1.5.
    const float spread = IsInputToward(p->buttons, p->facing) ? 1.0f : 1.5f;
    (void)CharaBeam(p, kBladeCw, p->pos, p->facing - spread);
    (void)CharaBeam(p, kBladeCcw, p->pos, p->facing + spread);
    PlaySoundEffect(kSoundBlade);
  }
  // Holding WA on frame 20 sets her back to 10. Frame 12 then comes round again, so each loop can
  // fire and pay for another pair.
  if (f == 20 && CharaHeld(p->buttons.wa)) {
    p->actionFrame = 10;
    return true;
  }
  CharaCancelOrEnd(p, 20, 35);
  return true;
}

bool DobraActCaltrap(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) AimBoth(p);
  // Each frame from 8 to 20 tries to pay, so up to 13 caltraps are thrown. Each gets its own
  // random turn within ±0.75 of the facing.
  if (InRange(f, 8, 20) && CharaUseEnergy(p, DOBRA_CALTRAP)) {
    CharaAim(p);
    const float turn = kiva::RandFloat(-0.75f, 0.75f);
    (void)CharaBeam(p, kCaltrap, p->pos, p->facing + turn);
    PlaySoundEffectTimed(kSoundCaltrap, 4);
  }
  CharaCancelOrEndGliding(p, 25, 40);
  return true;
}

bool DobraActGimlet(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Letting WB up by frame 12 turns the move into the knife chain. The frame is capped at 10, two
  // short of knife A's throw on frame 12.
  if (f <= 12 && CharaUp(p->buttons.wb)) {
    CharaAim(p);
    if (p->actionFrame > 10) p->actionFrame = 10;
    return CharaHandOver(p, DOBRA_KNIFE_A);
  }
  // Frames 15, 17, 19 and 21 each throw a pair. i = 0..3 gives spreads of 1.4, 1.6, 1.8 and 2.0
  // radians either side of the facing, and each pair pays separately.
  if (InRange(f, 15, 21) && (f - 15) % 2 == 0 && CharaUseEnergy(p, DOBRA_GIMLET)) {
    const float i = static_cast<float>((f - 15) / 2);
    ThrowOnWhip(p, kGimlet, p->facing + 1.4f + 0.2f * i, kDobraWhipGimlet);
    ThrowOnWhip(p, kGimlet, p->facing - 1.4f - 0.2f * i, kDobraWhipGimlet);
    PlaySoundEffectTimed(kSoundGimlet, 4);
  }
  CharaCancelOrEnd(p, 25, 35);
  return true;
}

bool DobraActKnifeA(PlayerData* p) {
  const int f = p->actionFrame;
  // Knife A does not aim, so its knives follow whatever facing it starts with. From frame 12, a WB
  // press that can be paid for moves straight to knife B.
  if (f == 12 && CharaUseEnergy(p, DOBRA_KNIFE_A)) ThrowKnives(p);
  if (f >= 12 && ChainTo(p, p->buttons.wb, DOBRA_KNIFE_B)) return true;
  CharaCancelOrEnd(p, 25, 40);
  return true;
}

namespace {

// The second and third knife stages: side-step, trail, knives on frame 12.
void KnifeStage(PlayerData* p) {
  // Frame 0 side-steps, which also aims, and the trail follows moveAngle every frame. The frame-12
  // knives are not paid for here: ChainTo already paid for the stage when it began.
  const int f = p->actionFrame;
  if (f == 0) SideStep(p);
  Trail(p, 3.0f, p->moveAngle, 0.3f);
  if (f == 12) {
    CharaAim(p);
    ThrowKnives(p);
  }
}

}  // namespace

bool DobraActKnifeB(PlayerData* p) {
  KnifeStage(p);
  // Knife C has no ChainTo, so the chain stops there.
  if (p->actionFrame >= 12 && ChainTo(p, p->buttons.wb, DOBRA_KNIFE_C)) return true;
  CharaCancelOrEnd(p, 30, 40);
  return true;
}

bool DobraActKnifeC(PlayerData* p) {
  KnifeStage(p);
  CharaCancelOrEnd(p, 20, 30);
  return true;
}

bool DobraActSmokeBall(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (f == 10 && CharaUseEnergy(p, DOBRA_SMOKE_BALL)) {
    // Speed 10 is set only if the actor was made. The sound plays once energy is paid, either way.
    if (EnemyData* e = NewActor(p, kDobraActorSmokeBall, p->pos, p->facing)) e->speed = 10.0f;
    PlaySoundEffect(kSoundThrow);
  }
  CharaCancelOrEnd(p, 15, 30);
  return true;
}

// ---------------------------------------------------------------- chakram moves

bool DobraActChakramLaunch(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Frame 12 launches the first orbiting chakram found for her side. With none, energy is not even
  // asked for. With none or without energy, the frame jumps to 15 and the hold check on 14 is
  // skipped.
  if (f == 12) {
    EnemyData* e = ActorAt(DobraFindKind100(p->side));
    if (e == nullptr || !CharaUseEnergy(p, DOBRA_CHAKRAM_LAUNCH)) {
      p->actionFrame = 15;
    } else {
      e->type = kDobraChakramLaunched;
      e->behaviour = kDobraChakramLaunched;
      e->stateFrame = 0;
      e->state = 0;
      e->heading = AngleToOpponentFrom(p, e->pos);
      e->speed = -16.0f;
      PlaySoundEffect(kSoundLunge);
    }
  }
  // Reads actionFrame rather than f, so it sees the jump to 15 above. Holding WB on 14 goes back
  // to 6, and frame 12 then launches the next orbiting chakram.
  if (p->actionFrame == 14 && CharaHeld(p->buttons.wb)) {
    p->actionFrame = 6;
    return true;
  }
  CharaCancelOrEnd(p, 15, 30);
  return true;
}

bool DobraActLunge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    // moveScratch holds her own lunge speed and is added to pos directly, not through p->speed.
    // Example: 20 on frame 8, then 19 and 18.05, shrinking by 0.95 each frame.
    p->moveScratch = 0.0f;
    p->speed = 0.0f;
  }
  if (f == 8) {
    p->moveScratch = 20.0f;
    p->heat += 0.5f;
    PlaySoundEffect(kSoundLunge);
  }
  p->pos[0] += p->moveScratch * GameCos(p->facing);
  p->pos[1] += p->moveScratch * GameSin(p->facing);
  p->moveScratch *= 0.95f;
  CharaCancelOrEnd(p, 40, 50);
  return true;
}

bool DobraActChakram(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  if (f == 5) {
    // Four chakrams at headings 0, π/2, π and 3π/2, each standing still with no spin. A failed
    // creation skips only that one.
    for (int i = 0; i < 4; ++i) {
      if (EnemyData* e = NewActor(p, kDobraActorChakram, p->pos, static_cast<float>(i) / 4.0f * kTwoPi)) {
        e->speed = 0.0f;
        e->spin = 0.0f;
      }
    }
  }
  CharaCancelOrEnd(p, 40, 50);
  return true;
}

bool DobraActChakramLaunchAll(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartFx fx = CharaSpecialFx(0.0f, 0.0f);
    fx.effect250 = false;
    CharaStartSequence(p, fx);
  }
  if (f == 1) {
    // Loops by searching again each time. Each found chakram's type becomes kDobraChakramRim, so
    // DobraFindKind100 stops matching it, and the loop ends when none are left. Each heads along
    // the line from her to itself, speed -16.
    for (EnemyData* e = ActorAt(DobraFindKind100(p->side)); e != nullptr;
         e = ActorAt(DobraFindKind100(p->side))) {
      e->type = kDobraChakramRim;
      e->behaviour = kDobraChakramRim;
      e->stateFrame = 0;
      e->state = 0;
      e->heading = GameAtan2(e->pos[1] - p->pos[1], e->pos[0] - p->pos[0]);
      e->speed = -16.0f;
    }
  }
  CharaCancelOrEnd(p, 40, 50);
  return true;
}

bool DobraActChakramSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartFx fx = CharaSpecialFx(p->facing, kSpeedlineTilt);
    fx.effect250 = false;
    CharaStartSequence(p, fx);
  }
  // Frames 10, 15, 20, 25, 30 and 35 each place a chakram 100 to 150 from her, at a world angle
  // within 0.5 of π/2. On 10, 20 and 30 that angle is negated, so they alternate sides of her. All
  // head along her facing.
  if (InRange(f, 10, 35) && f % 5 == 0) {
    const int i = CharaEnemy(p, kDobraActorChakram);
    const float r = kiva::RandFloat(100.0f, 150.0f);
    float a = kiva::RandFloat(-0.5f, 0.5f) + kHalfPi;
    if (f % 10 == 0) a = -a;
    if (EnemyData* e = ActorAt(i)) {
      float at[3];
      Along(p->pos, a, r, at);
      e->pos[0] = at[0];
      e->pos[1] = at[1];
      e->type = kDobraChakramLaunched;
      e->behaviour = kDobraChakramHoming;
      e->state = 0;
      e->heading = p->facing;
      e->speed = -16.0f;
      e->spin = 0.5f;
    }
  }
  // On frame 40, an orbiting chakram is sent homing at the opponent in state 100. If that
  // succeeds, the frame is set back to 35 so frame 40 comes round again. The next orbiting chakram
  // follows, until none are left or energy runs out.
  if (f == 40) {
    EnemyData* e = ActorAt(DobraFindKind100(p->side));
    if (e != nullptr && CharaUseEnergy(p, DOBRA_CHAKRAM_LAUNCH)) {
      e->type = kDobraChakramLaunched;
      e->behaviour = kDobraChakramHoming;
      e->stateFrame = 0;
      e->state = 100;
      e->heading = AngleToOpponentFrom(p, e->pos);
      e->speed = -16.0f;
      e->spin = 0.5f;
      PlaySoundEffect(kSoundLunge);
      p->actionFrame = 35;
    }
  }
  CharaCancelOrEnd(p, 50, 80);
  return true;
}

bool DobraActSmokeBallSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  // Frames 10, 13, …, 31 give i = 0..7. i % 4 picks a quarter turn, so the four directions are
  // thrown twice, each with up to 0.75 of random turn. Example: frame 25 gives i = 5, heading π/2
  // plus its turn.
  if (InRange(f, 10, 31) && (f - 10) % 3 == 0) {
    const int i = (f - 10) / 3;
    const float turn = kiva::RandFloat(-0.75f, 0.75f);
    const float heading = static_cast<float>(i % 4) / 4.0f * kTwoPi + turn;
    if (EnemyData* e = NewActor(p, kDobraActorSmokeBall, p->pos, heading)) e->speed = 10.0f;
  }
  CharaCancelOrEnd(p, 40, 60);
  return true;
}

// ---------------------------------------------------------------- lasers

bool DobraActLaser(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  // The direction is read once, on frame 10.
  if (f == 10) LaserAcross(p, kLaserStream, LaserDirection(p));
  CharaCancelOrEnd(p, 70, 100);
  return true;
}

bool DobraActHyper(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    CharaStartSequence(p, CharaHyperFx(150, 0.75f, p->facing, 0.0f, 150, 0.75f));
  }
  // The second laser comes from a line at a + π/2, so it points along a. Both lines pass through
  // the opponent's frame-10 position, and the two lasers cross there.
  if (f == 10) {
    const float a = LaserDirection(p);
    LaserAcross(p, kLaserHyper, a);
    LaserAcross(p, kLaserHyper, a + kHalfPi);
  }
  CharaCancelOrEnd(p, 90, 100);
  return true;
}

// ---------------------------------------------------------------- infight chain

bool DobraActInfight(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    // Example: 120 away gives 10; 300 away gives 25, capped to 14.
    g_approachSpeed = MinF(PlayerGetDistanceToOpponent(p) / 12.0f, 14.0f);
    p->aim = p->facing;
    p->moveAngle = p->facing;
    p->speed = g_approachSpeed;
  }
  // On frames 0 to 10 she slides along the facing fixed on frame 0, with an empty hit shape. From
  // frame 11 the chain's first strike begins.
  if (f <= 10) {
    p->moveAngle = p->facing;
    p->speed = g_approachSpeed;
    p->shape.halfWidth = 0.0f;
    p->shape.halfHeight = 0.0f;
    p->shape.radius = 0.0f;
    return true;
  }
  return CharaStartAction(p, DOBRA_INFIGHT_A);
}

bool DobraActInfightA(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    p->moveAngle = p->facing;
    p->speed = 0.0f;
  }
  if (f == 5) PlaySoundEffect(kSoundThrow);
  if (f == 6 && CharaUseEnergy(p, DOBRA_INFIGHT_A)) (void)CharaFlashAhead(p, 20.0f, kStrikeA, p->facing);
  // A hit (meleeConnected 1) plus a WA press, from frame 12, leads to the decoy step and not
  // straight to strike B.
  if (f >= 12 && p->meleeConnected == 1 && CharaPressed(p->buttons.wa)) {
    return CharaStartAction(p, DOBRA_INFIGHT_DECOY);
  }
  CharaCancelOrEnd(p, 35, 40);
  return true;
}

bool DobraActInfightDecoy(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    p->moveAngle = p->facing;
    p->speed = 0.0f;
    // Not capped, unlike the other approach speeds. At 200 away this gives 20, so she moves at 25
    // through frame 10.
    g_decoyDashSpeed = PlayerGetDistanceToOpponent(p) / 10.0f;
    if (EnemyData* e = NewActor(p, kDobraActorDecoy, p->pos, p->facing)) e->angle = p->facing;
    PlaySoundEffect(kSoundVanish);
  }
  if (f <= 10) {
    p->moveAngle = p->facing;
    p->speed = 5.0f + g_decoyDashSpeed;
    return true;
  }
  return CharaStartAction(p, DOBRA_INFIGHT_B);
}

bool DobraActInfightB(PlayerData* p) {
  const int f = p->actionFrame;
  // Example: 90 away gives 6; 300 away is capped at 10.
  if (f == 0) AimAndGo(p, MinF(PlayerGetDistanceToOpponent(p) / 15.0f, 10.0f));
  if (f == 5) PlaySoundEffect(kSoundThrow);
  if (f == 8 && CharaUseEnergy(p, DOBRA_INFIGHT_B)) (void)CharaFlashAhead(p, 20.0f, kStrikeB, p->facing);
  if (f >= 12 && p->meleeConnected == 1 && CharaPressed(p->buttons.wa)) {
    return CharaStartAction(p, DOBRA_INFIGHT_C);
  }
  CharaCancelOrEnd(p, 30, 40);
  return true;
}

bool DobraActInfightC(PlayerData* p) {
  const int f = p->actionFrame;
  // She stops on frame 0, then dashes at 16 on frame 10 with a fresh aim. The paid strike comes
  // two frames later.
  if (f == 0) AimAndGo(p, 0.0f);
  if (f == 10) {
    AimAndGo(p, 16.0f);
    PlaySoundEffect(kSoundLunge);
  }
  if (f == 12 && CharaUseEnergy(p, DOBRA_INFIGHT_C)) (void)CharaFlashAhead(p, 10.0f, kStrikeC, p->facing);
  CharaCancelOrEndGliding(p, 40, 55);
  return true;
}

bool DobraActInfightSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartFx fx = CharaSpecialFx(0.0f, 0.0f);
    // Only the speedline frames are zeroed; the other start effects are kept.
    fx.speedlineFrames = 0;
    CharaStartSequence(p, fx);
  }
  if (f == 8) PlaySoundEffect(kSoundThrow);
  // Approach speed is min(d / 12, 16), set once on frame 10.
  if (f == 10) AimAndGo(p, MinF(PlayerGetDistanceToOpponent(p) / 12.0f, 16.0f));
  if (f == 14) (void)CharaFlash(p, kStrikeSpecial, p->pos, p->facing);
  Trail(p, 3.0f, p->facing, 0.5f);
  // Only a hit on exactly frame 20 opens the finish. The action is switched here and the second
  // handler runs in the same call, so its frame 0 is handled this frame. meleeConnected is cleared
  // before it runs.
  if (f == 20 && p->meleeConnected == 1) {
    if (const PlayerData* o = PlayerGetOpponent(p->side)) CameraAddFocus(80, o->serial, o->pos, 0.4f);
    SpeedlineAdd(100, p->pos, p->facing, 0.0f);
    p->action = DOBRA_INFIGHT_SPECIAL2;
    p->actionFrame = 0;
    p->meleeConnected = 0;
    PlaySoundEffect(kSoundClimax);
    return DobraActInfightSpecial2(p);
  }
  CharaCancelOrEnd(p, 40, 60);
  return true;
}

bool DobraActInfightSpecial2(PlayerData* p) {
  const int f = p->actionFrame;
  // Frames 10 to 40 in steps of five give seven clones, cycling through three variants from
  // kDobraActorClone. Each appears 80 from the opponent at a random angle. It faces 0 when left of
  // the opponent and π otherwise.
  if (InRange(f, 10, 40) && f % 5 == 0) {
    const float a = kiva::RandFloat(-kPi, kPi);
    const int variant = kDobraActorClone + ((f - 10) / 5) % 3;
    const PlayerData* o = PlayerGetOpponent(p->side);
    const float* centre = o != nullptr ? o->pos : p->pos;
    float at[3];
    Along(centre, a, 80.0f, at);
    if (EnemyData* e = NewActor(p, variant, at, 0.0f)) {
      e->angle = e->pos[0] < centre[0] ? 0.0f : kPi;
      e->heading = e->angle;
    }
    PlaySoundEffectTimed(kSoundClone, 4);
  }
  // After frame 60, hands over to the closing step the same way, setting shield kind 10 first.
  if (f > 60) {
    p->action = DOBRA_INFIGHT_SPECIAL_END;
    p->actionFrame = 0;
    p->meleeConnected = 0;
    PlayerSetShieldKind(p, 10);
    PlaySoundEffect(kSoundVanish);
    (void)DobraActInfightSpecialEnd(p);
  }
  // Cleared on every frame of this step, including after the closing handler has just run.
  p->active = 0;
  return true;
}

bool DobraActInfightSpecialEnd(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    if (const PlayerData* o = PlayerGetOpponent(p->side)) {
      // a points from the opponent toward the arena centre, so she appears 60 beyond the opponent
      // on the far side. Example: an opponent at (300, 0) gives a = π, placing her at (360, 0)
      // facing π.
      const float a = GameAtan2(-o->pos[1], -o->pos[0]);
      p->pos[0] = o->pos[0] - 60.0f * GameCos(a);
      p->pos[1] = o->pos[1] - 60.0f * GameSin(a);
      p->facing = p->pos[0] < o->pos[0] ? 0.0f : kPi;
      p->aim = p->facing;
    }
  }
  // Dash at 16 on frame 15, then the closing strike on 17.
  if (f == 15) {
    AimAndGo(p, 16.0f);
    PlaySoundEffect(kSoundLunge);
  }
  if (f == 17) (void)CharaFlash(p, kStrikeClosing, p->pos, p->facing);
  Trail(p, 8.0f, p->facing, 0.5f);
  CharaCancelOrEndGliding(p, 40, 60);
  return true;
}

// ---------------------------------------------------------------- selectors

namespace {

// True while DobraFindKind100 finds an orbiting chakram on her side.
bool ChakramOut(const PlayerData* p) { return DobraFindKind100(p->side) >= 0; }

// While a chakram orbits, each chooser returns the chakram move. Otherwise it returns the default
// code it is paired with in kChoosers.
ActionCode ChooseSpecialSp(PlayerData* p) { return ChakramOut(p) ? DOBRA_CHAKRAM_SPECIAL : DOBRA_INFIGHT_SPECIAL; }
ActionCode ChooseSpecialWb(PlayerData* p) { return ChakramOut(p) ? DOBRA_CHAKRAM_LAUNCH_ALL : DOBRA_CHAKRAM; }
ActionCode ChooseSpWb(PlayerData* p) { return ChakramOut(p) ? DOBRA_CHAKRAM_LAUNCH : DOBRA_SMOKE_BALL; }
ActionCode ChooseSpWa(PlayerData* p) { return ChakramOut(p) ? DOBRA_LUNGE : DOBRA_INFIGHT; }

const CharaSpecialCodes kSpecials{DOBRA_HYPER, DOBRA_INFIGHT_SPECIAL, DOBRA_CHAKRAM, DOBRA_SMOKE_BALL_SPECIAL,
                                  DOBRA_LASER};
const CharaMoveCodes kMoves{DOBRA_SMOKE_BALL, -1, DOBRA_INFIGHT, DOBRA_GIMLET, DOBRA_CALTRAP, DOBRA_BLADE};
// Each entry pairs a code from kSpecials or kMoves with the chooser that may replace it.
const CharaChooser kChoosers[] = {
    {DOBRA_INFIGHT_SPECIAL, &ChooseSpecialSp},
    {DOBRA_CHAKRAM, &ChooseSpecialWb},
    {DOBRA_SMOKE_BALL, &ChooseSpWb},
    {DOBRA_INFIGHT, &ChooseSpWa},
};
constexpr size_t kChooserCount = sizeof kChoosers / sizeof kChoosers[0];

}  // namespace

bool DobraSelectActionA(PlayerData* p) { return CharaSelectChoosing(p, kSpecials, kMoves, kChoosers, kChooserCount); }
// Identical to selector A.
bool DobraSelectActionB(PlayerData* p) { return CharaSelectChoosing(p, kSpecials, kMoves, kChoosers, kChooserCount); }

// ---------------------------------------------------------------- computer opponents

namespace {

ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

// Rules assign these over the whole key word; they do not add buttons to it.
constexpr ButtonWord kKeyInfight = 0x50, kKeyChakram = 0x120, kKeySpecial = 0x140, kKeyHyper = 0x160;

struct CpuLevel {
  int renew;          // key renewal period
  int window;         // mode-2 steering window
  int meleeOdds;      // RandInt(0, odds) < 10
  int specialPeriod;  // the infight special in the first 30 frames of this period
  bool full;          // the normal opponent's extra rules
};
// Normal renews every 10 frames and runs the extra rules. Easy renews every 15, with a narrower
// window and rarer melee and specials.
constexpr CpuLevel kNormal{10, 150, 200, 300, true};
constexpr CpuLevel kEasy{15, 100, 300, 500, false};

void DobraCpu(ButtonWord& k, PlayerData* p, ButtonWord* out, const CpuLevel& lv) {
  const int t = GameFrame;
  // Computed before the opponent check. With no opponent, the held key is passed through
  // unchanged.
  const bool out100 = DobraFindKind100(p->side) >= 0;
  const PlayerData* o = PlayerGetOpponent(p->side);
  if (o == nullptr) {
    if (out != nullptr) *out = k;
    return;
  }
  const float d = PlayerGetDistanceToOpponent(p);
  CharaCpuDefaultMode(p, 1);
  float target[2] = {0.0f, 0.0f};
  // u completes a turn every 300 frames. Mode 1 aims at a circle of radius 360 about the origin,
  // at (-360, 0) when t % 300 is 0. Mode 2 circles the opponent at (d + 100) / 4, e.g. 100 when d
  // = 300, and steers only inside the window.
  const float u = kTwoPi * static_cast<float>(t % 300) / 300.0f;
  if (p->cpuMode == 1) {
    target[0] = -360.0f * GameCos(u);
    target[1] = -360.0f * GameSin(u);
    CharaCpuSteer(k, p, target);
  } else if (p->cpuMode == 2) {
    target[0] = o->pos[0] + (d + 100.0f) * 0.25f * GameCos(u);
    target[1] = o->pos[1] + (d + 100.0f) * 0.25f * GameSin(u);
    if (CharaCpuInWindow(lv.window)) CharaCpuSteer(k, p, target);
  }
  // At t % 400 == 399, mode 1 always switches to 2. Any other mode switches to 1 when r is below
  // 40.
  if (t % 400 == 399) {
    const int r = kiva::RandInt(0, 100);
    if (r < 40 || p->cpuMode == 1) p->cpuMode = p->cpuMode == 1 ? 2 : 1;
  }
  // WB is dropped below 0.75 of energy B, and SP is dropped beyond 500.
  if (p->energyB < 0.75f) CharaKeyClear(k, BUTTON_WB);
  if (CharaKeyHas(k, BUTTON_SP) && d > 500.0f) CharaKeyClear(k, BUTTON_SP);
  const bool knocked = o->action == ACTION_KNOCKBACK;

  if (lv.full) {
    // Normal level only: the chakram key, in mode 1, on every 60th frame, when farther than 400,
    // with odds of RandInt(0, 200) below 50.
    if (!knocked && p->cpuMode == 1 && t % 60 == 0 && d > 400.0f && kiva::RandInt(0, 200) < 50) k = kKeyChakram;
    CharaCpuChase(k, o);
    // Dash is dropped when the fighter is not heading toward the target. In mode 2 it is also
    // dropped on every 20th frame when RandInt(0, 100) exceeds 80.
    if ((p->cpuMode == 2 && t % 20 == 0 && kiva::RandInt(0, 100) > 80) || !PlayerTestHeadingToward(p, target)) {
      CharaKeyClear(k, BUTTON_DASH);
    }
    CharaCpuCancelAttempt(k, p, o);
  }

  if (CharaCpuMeleeReach(o, d, lv.meleeOdds)) {
    // The special needs the first 30 frames of each specialPeriod, hyper of at least 1, no
    // orbiting chakram and an opponent not in knock-back. Otherwise the infight key is pressed.
    k = (t % lv.specialPeriod < 30 && p->hyper >= 1.0f && !out100 && !knocked) ? kKeySpecial : kKeyInfight;
  }

  // The infight chain: release on frame 14, SP + WA on frame 15, on a hit.
  const int f = p->actionFrame;
  if (p->meleeConnected == 1 && (p->action == DOBRA_INFIGHT_A || p->action == DOBRA_INFIGHT_B)) {
    if (f == 14) k = 0;
    if (f == 15) {
      k = kKeyInfight;
      // On B's frame 15, the finishing special replaces the next step. This needs hyper of at
      // least 1, no orbiting chakram and a knocked-back opponent; easy only allows it on even
      // frames. The mode is then set to 1.
      if (p->action == DOBRA_INFIGHT_B && p->hyper >= 1.0f && !out100 && knocked && (lv.full || t % 2 == 0)) {
        k = kKeySpecial;
        p->cpuMode = 1;
      }
    }
  }

  if (lv.full) {
    // Difficulty 2 or more, hyper of at least 3, a knocked-back opponent farther than 400, and a
    // roll landing in 5 of every 50 values.
    if (MatchSetup.difficulty >= 2 && p->hyper >= 3.0f && knocked && d > 400.0f &&
        (kiva::RandInt(0, 100) + t) % 50 < 5) {
      k = kKeyHyper;
    }
  }
  // Easy recovery is chosen by the same flag that skips the extra rules.
  CharaCpuRecovery(k, p, !lv.full);
  if (out != nullptr) *out = k;
}

}  // namespace

void DobraCpuInput(PlayerData* p, ButtonWord* out) {
  // The key is renewed before the rules run, so the rules filter the fresh key.
  CharaCpuRenew(g_cpuKey, kNormal.renew);
  DobraCpu(g_cpuKey, p, out, kNormal);
}

void DobraCpuInputEasy(PlayerData* p, ButtonWord* out) {
  CharaCpuRenew(g_cpuKeyEasy, kEasy.renew);
  // Easy clears WA and WB on frames 71 to 169 of every 170, so it shoots only during the first 71.
  if (GameFrame % 170 > 70) CharaKeyClear(g_cpuKeyEasy, BUTTON_WA | BUTTON_WB);
  DobraCpu(g_cpuKeyEasy, p, out, kEasy);
}

// ---------------------------------------------------------------- drawing

namespace {

// Facing orientation with the default look. The two flags are passed as true then false, and
// callers set trail themselves where needed.
DobraPose Facing(ActionCode set, int index) {
  return DobraPose{set, index, CHARA_ORIENT_FACING, true, false, CharaPoseLook{}};
}

// The shield's run: 0, 1, then 2, 3, 4, 3 repeating, one step per `a`.
int ShieldRun(int a) {
  // Example: a = 5 gives 2 + 3 % 4 = 5, mapped to 3; a = 6 wraps to 2.
  if (a < 2) return a;
  const int r = 2 + (a - 2) % 4;
  return r == 5 ? 3 : r;
}

CharaPoseLook Tinted(float alpha, float red, float green, float blue) {
  CharaPoseLook look;
  look.tinted = true;
  look.alpha = alpha;
  look.red = red;
  look.green = green;
  look.blue = blue;
  return look;
}

void Scale(CharaPoseLook& look, float x, float y) {
  look.scaled = true;
  look.scaleX = x;
  look.scaleY = y;
}

}  // namespace

// A false result means nothing is drawn this frame. That happens for the decoy step, for the
// second finishing step from frame 20, for a negative knock-out frame, and for unknown codes.
bool DobraPoseOf(ActionCode handler, const PlayerData* p, DobraPose* out) {
  const int f = p->actionFrame;
  const float ff = static_cast<float>(f);
  switch (handler) {
    case DOBRA_STD:
      *out = DobraPose{CharaNeutralSet(p, DOBRA_STD), CharaCycle(f / 5), CHARA_ORIENT_MIRROR, true, true,
                       CharaPoseLook{}};
      return true;
    case DOBRA_DASH:
      *out = Facing(DOBRA_DASH, CharaCycle(f / 3) + (CharaDashAway(p) ? 3 : 0));
      out->trail = true;
      return true;
    case DOBRA_KNOCKBACK:
      *out = Facing(DOBRA_LOSE, CharaCycle(f / 3));
      return true;
    case DOBRA_LOSE: {
      const int i = CharaKnockOutFrame(p);
      if (i < 0) return false;
      *out = Facing(DOBRA_LOSE, i);
      return true;
    }
    case DOBRA_SHIELD:
    case DOBRA_LASER:
    case DOBRA_HYPER:
      *out = Facing(DOBRA_SHIELD, ShieldRun(f / 5));
      return true;
    case DOBRA_BLADE:
    case DOBRA_CALTRAP:
    case DOBRA_KNIFE_A:
    case DOBRA_GIMLET:
      *out = Facing(DOBRA_KNIFE_A, CharaFrameDiv(f, 4, 4));
      return true;
    case DOBRA_KNIFE_B:
      *out = Facing(DOBRA_KNIFE_B, CharaFrameDiv(f, 4, 3));
      out->trail = true;
      return true;
    case DOBRA_KNIFE_C:
      *out = Facing(DOBRA_KNIFE_C, CharaFrameDiv(f, 4, 4));
      out->trail = true;
      return true;
    case DOBRA_SMOKE_BALL:
      *out = Facing(DOBRA_SHIELD, CharaFrameDiv(f, 5, 4));
      return true;
    case DOBRA_SMOKE_BALL_SPECIAL:
      *out = Facing(DOBRA_SHIELD, 0);
      return true;
    case DOBRA_CHAKRAM:
      *out = Facing(DOBRA_SHIELD, f <= 4 ? 0 : CharaFrameDiv(f - 5, 5, 4));
      return true;
    case DOBRA_CHAKRAM_LAUNCH:
      *out = Facing(DOBRA_KNIFE_A, f <= 5 ? 0 : CharaFrameDiv(f - 6, 4, 4));
      return true;
    case DOBRA_LUNGE:
      *out = f < 8 ? Facing(DOBRA_SHIELD, 0) : Facing(DOBRA_DASH, CharaCycle(f / 3));
      out->trail = true;
      return true;
    case DOBRA_CHAKRAM_LAUNCH_ALL:
    case DOBRA_CHAKRAM_SPECIAL:
      *out = Facing(DOBRA_SHIELD, ShieldRun(f <= 9 ? 0 : (f - 10) / 5));
      return true;
    case DOBRA_INFIGHT:
      *out = Facing(DOBRA_BCK, CharaCycle(f / 2));
      out->look = Tinted(1.0f, 0.0f, 0.0f, 0.0f);
      out->trail = true;
      return true;
    case DOBRA_INFIGHT_DECOY:
      return false;
    case DOBRA_INFIGHT_A:
    case DOBRA_INFIGHT_SPECIAL:
      *out = Facing(DOBRA_INFIGHT_A, CharaFrameDiv(f, 5, 3));
      return true;
    case DOBRA_INFIGHT_B:
      *out = Facing(DOBRA_INFIGHT_B, CharaFrameDiv(f, 5, 3));
      return true;
    case DOBRA_INFIGHT_C:
      *out = Facing(DOBRA_INFIGHT_C, f <= 9 ? 0 : (f - 10) / 4 + 1 > 5 ? 5 : (f - 10) / 4 + 1);
      return true;
    case DOBRA_INFIGHT_SPECIAL2:
      if (f >= 20) return false;
      *out = Facing(DOBRA_SHIELD, CharaFrameDiv(f, 4, 4));
      out->look = Tinted(1.0f, 0.0f, 0.0f, 0.0f);
      // Example: frame 10 scales x to 0.5 and y to 1.0. From frame 20 nothing is drawn.
      Scale(out->look, 1.0f - ff / 20.0f, ff / 10.0f);
      return true;
    case DOBRA_INFIGHT_SPECIAL_END:
      if (f <= 9) {
        *out = Facing(DOBRA_SHIELD, CharaFrameDiv(f, 4, 4));
        out->look = Tinted(1.0f, 0.0f, 0.0f, 0.0f);
        // Example: frame 5 scales x to 0.5 and y to 1.5. From frame 10 the pose is drawn white at
        // full scale.
        Scale(out->look, ff / 10.0f, 2.0f - ff / 10.0f);
      } else {
        *out = Facing(DOBRA_INFIGHT_C, f <= 14 ? 0 : CharaFrameDiv(f - 15, 4, 5));
        out->look = Tinted(1.0f, 1.0f, 1.0f, 1.0f);
        Scale(out->look, 1.0f, 1.0f);
      }
      out->trail = true;
      return true;
    default:
      return false;
  }
}

namespace {

void DrawPose(PlayerData* p, ActionCode handler) {
  DobraPose pose{};
  // Nothing is drawn when there is no pose. The trail is added only when the pose asks for it,
  // using the model just drawn.
  if (!DobraPoseOf(handler, p, &pose)) return;
  kiva::Model* m = CharaDrawPoseLook(p, pose.set, pose.index, pose.orientation, pose.reset, pose.look);
  if (pose.trail) CharaAddTrail(p, m, pose.orientation);
}

}  // namespace

void DobraDrawStd(PlayerData* p) { DrawPose(p, DOBRA_STD); }
void DobraDrawDash(PlayerData* p) { DrawPose(p, DOBRA_DASH); }
void DobraDrawLose(PlayerData* p) { DrawPose(p, DOBRA_LOSE); }
void DobraDrawKnockback(PlayerData* p) { DrawPose(p, DOBRA_KNOCKBACK); }
void DobraDrawShield(PlayerData* p) { DrawPose(p, DOBRA_SHIELD); }
void DobraDrawBlade(PlayerData* p) { DrawPose(p, DOBRA_BLADE); }
void DobraDrawCaltrap(PlayerData* p) { DrawPose(p, DOBRA_CALTRAP); }
void DobraDrawKnifeA(PlayerData* p) { DrawPose(p, DOBRA_KNIFE_A); }
void DobraDrawKnifeB(PlayerData* p) { DrawPose(p, DOBRA_KNIFE_B); }
void DobraDrawKnifeC(PlayerData* p) { DrawPose(p, DOBRA_KNIFE_C); }
void DobraDrawGimlet(PlayerData* p) { DrawPose(p, DOBRA_GIMLET); }
void DobraDrawSmokeBall(PlayerData* p) { DrawPose(p, DOBRA_SMOKE_BALL); }
void DobraDrawSmokeBallSpecial(PlayerData* p) { DrawPose(p, DOBRA_SMOKE_BALL_SPECIAL); }
void DobraDrawChakram(PlayerData* p) { DrawPose(p, DOBRA_CHAKRAM); }
void DobraDrawChakramLaunch(PlayerData* p) { DrawPose(p, DOBRA_CHAKRAM_LAUNCH); }
void DobraDrawLunge(PlayerData* p) { DrawPose(p, DOBRA_LUNGE); }
void DobraDrawChakramLaunchAll(PlayerData* p) { DrawPose(p, DOBRA_CHAKRAM_LAUNCH_ALL); }
void DobraDrawChakramSpecial(PlayerData* p) { DrawPose(p, DOBRA_CHAKRAM_SPECIAL); }
void DobraDrawLaser(PlayerData* p) { DrawPose(p, DOBRA_LASER); }
void DobraDrawInfight(PlayerData* p) { DrawPose(p, DOBRA_INFIGHT); }
// Draws nothing, matching DobraPoseOf's false result for the decoy step.
void DobraDrawInfightDecoy(PlayerData*) {}
void DobraDrawInfightA(PlayerData* p) { DrawPose(p, DOBRA_INFIGHT_A); }
void DobraDrawInfightB(PlayerData* p) { DrawPose(p, DOBRA_INFIGHT_B); }
void DobraDrawInfightC(PlayerData* p) { DrawPose(p, DOBRA_INFIGHT_C); }
void DobraDrawInfightSpecial(PlayerData* p) { DrawPose(p, DOBRA_INFIGHT_SPECIAL); }
void DobraDrawInfightSpecial2(PlayerData* p) { DrawPose(p, DOBRA_INFIGHT_SPECIAL2); }
void DobraDrawInfightSpecialEnd(PlayerData* p) { DrawPose(p, DOBRA_INFIGHT_SPECIAL_END); }
void DobraDrawHyper(PlayerData* p) { DrawPose(p, DOBRA_HYPER); }
