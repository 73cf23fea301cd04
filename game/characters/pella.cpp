// PELLA: loader, act handlers, selectors, computer opponents and draws.
#include "game/characters/pella.h"

#include "engine/app/math.h"
#include "engine/gfx/renderstate.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/weapons/flash.h"
#include "game/weapons/missile.h"

// PellaLoad hands both pack paths and the colour slot to CharaPackFor, which picks the pack whose
// sprites are loaded.
const char kPellaPackA[] = "mdl\\charaPellaA.dat";
const char kPellaPackB[] = "mdl\\charaPellaB.dat";

namespace {

// Attack codes of her weapon kinds.
constexpr int kBeamRifle = 100, kBeamDash = 200, kBeamCharged = 300;
constexpr int kLaserFan = 100;
constexpr int kMissileSmall = 100, kMissileRocket = 150;
// Strike codes passed to CharaFlash and CharaFlashAhead by the sword moves.
constexpr int kStrikeSwordA = 200, kStrikeSwordB = 210, kStrikeSwordC = 220, kStrikeSwordRifle = 230;
// Up and Down alternate in the follow-up cuts of the sword special; End is the strike of
// SwordSpecialEnd.
constexpr int kStrikeSpecial = 250, kStrikeSpecialUp = 251, kStrikeSpecialDown = 252, kStrikeSpecialEnd = 260;
constexpr int kStrikeHyperBig = 300, kStrikeHyper = 301;
// Effect codes the hyper spawns: the body on every frame from 10 to 60, the end piece once at
// frame 60.
constexpr int kEffectSwordBody = 300, kEffectSwordEnd = 350;

// Sounds.
constexpr int kSoundRifle = 13, kSoundCharged = 14, kSoundLaser = 18, kSoundSwing = 31, kSoundLunge = 32;
constexpr int kSoundSwordRifle = 33, kSoundMissile = 34, kSoundChargeDone = 42;

// Pi/4 in radians, the tilt given to the start effects of the laser, sword special, rocket special
// and hyper.
constexpr float kSpeedlineTilt = 0.7853982f;
// Colour code of the hyper's trail puffs on frames that are multiples of 3 but not of 6; multiples
// of 6 use 8 instead.
constexpr int kWhite = 13;

// Each entry ties a sprite code to a name pattern and a picture count; PELLA_SET_FIRE appears
// twice with two names. The counts must cover every index PellaDrawLayers asks for, e.g. SwordA
// bodies 0..6 against 7 pictures and SwordC bodies 0..5 against 6.
const CharaSpriteSet kSets[] = {
    {PELLA_STD, "pl_std0%d", 3, 96.0f},           {PELLA_FWD, "pl_fwd0%d", 3, 96.0f},
    {PELLA_BCK, "pl_bck0%d", 3, 96.0f},           {PELLA_LOSE, "pl_los0%d", 6, 96.0f},
    {PELLA_SHIELD, "pl_sld0%d", 6, 96.0f},        {PELLA_DASH, "pl_dsh0%d", 9, 96.0f},
    {PELLA_RNG, "pl_rng0%d", 2, 512.0f},          {PELLA_SYSTEM, "pl_system", 1, 512.0f},
    {PELLA_RIFLE, "pl_rfl0%d", 5, 96.0f},         {PELLA_SWORD_A, "pl_swdA0%d", 7, 96.0f},
    {PELLA_SWORD_B, "pl_swdB0%d", 4, 96.0f},      {PELLA_SWORD_C, "pl_swdC0%d", 6, 96.0f},
    {PELLA_SET_FIRE, "pl_Bfire", 1, 48.0f},       {PELLA_SET_FIRE, "pl_BfireB", 1, 48.0f},
    {PELLA_SET_MISSILE, "pl_msl0%d", 5, 64.0f},   {PELLA_SET_ROCKET, "pl_rckt0%d", 9, 96.0f},
    {PELLA_SET_BLAST, "pl_exp0%d", 3, 256.0f},    {PELLA_SET_LASER, "pl_laser", 1, 256.0f},
    {PELLA_SET_CHARGED, "pl_rflC0%d", 4, 256.0f}, {PELLA_SLASH_A, "pl_swdAS0%d", 3, 192.0f},
    {PELLA_SLASH_B, "pl_swdBS0%d", 3, 96.0f},     {PELLA_SLASH_C, "pl_swdCS0%d", 2, 192.0f},
    {PELLA_BLADE_A, "pl_swdAB0%d", 3, 192.0f},    {PELLA_BLADE_B, "pl_swdBB0%d", 2, 96.0f},
    {PELLA_BLADE_C, "pl_swdCB0%d", 2, 192.0f},
};

// Both selectors hand this and kMoves to CharaSelectStandard, which decides which code lands
// where.
const CharaSpecialCodes kSpecials{PELLA_HYPER, PELLA_SWORD_SPECIAL, PELLA_ROCKET_SPECIAL, PELLA_LASER_DASH,
                                  PELLA_LASER};
// One slot holds -1 rather than an action code.
const CharaMoveCodes kMoves{PELLA_SWORD_RIFLE, -1, PELLA_SWORD_A, PELLA_ROCKET, PELLA_RIFLE_DASH,
                            PELLA_RIFLE_CHARGE};

// Inclusive at both ends: InRange(f, 9, 36) is true at 9 and at 36.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Starts a chained move (frame 0, hit flag cleared).
bool Chain(PlayerData* p, ActionCode code) { return CharaStartAction(p, code); }

// A point behind the fighter plus a random offset along `angle`.
void LaunchPoint(const PlayerData* p, float back, float angle, float lengthMin, float lengthMax, float out[3]) {
  // The random length is laid along `angle`, then added to a point `back` units behind the body
  // along the facing; with back 100 and length 60 the shot starts 100 behind plus 60 along
  // `angle`.
  const float length = kiva::RandFloat(lengthMin, lengthMax);
  float v[2] = {length, 0.0f};
  RotateVector(v, angle);
  out[0] = p->pos[0] - back * GameCos(p->facing) + v[0];
  out[1] = p->pos[1] - back * GameSin(p->facing) + v[1];
  out[2] = p->pos[2];
}

// The laser fan of Laser (fan false) and LaserDash (fan true).
bool LaserMove(PlayerData* p, bool fan) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(p->facing, kSpeedlineTilt));
  }
  // The plain laser aims again at its first shot; the fan keeps the aim taken at frame 0.
  if (f == 9 && !fan) CharaAim(p);
  // Shots on frames 9, 12, ..., 36: ten in all.
  if (InRange(f, 9, 36) && f % 3 == 0) {
    float a = kiva::RandFloat(0.0f, 0.35f);
    // On frames 9, 18, 27 and 36 the random angle is negated, so those shots fall on the other
    // side of the line.
    if ((f - 9) % 9 == 0) a = -a;
    const float length = kiva::RandFloat(50.0f, fan ? 100.0f : 90.0f);
    // The sideways part is tripled before rotation, so shots scatter more across the facing than
    // along it.
    float offset[2] = {GameCos(a) * length, GameSin(a) * length * 3.0f};
    RotateVector(offset, p->facing);
    const float at[3] = {p->pos[0] + offset[0], p->pos[1] + offset[1], p->pos[2]};
    (void)CharaLaser(p, kLaserFan, at, fan ? a + p->facing : p->facing);
    PlaySoundEffectTimed(kSoundLaser, 6);
  }
  // Runs every frame after the shot logic, so the fire frames above are always reached before any
  // cancel from frame 40.
  CharaCancelOrEnd(p, 40, 50);
  return true;
}

// An aimed shot: aim at frame 0; at frame `fireFrame`, paid for by `cost`,
// aim again and fire beam `beam` with `sound`. Cancel from n, else end after m.
void AimedShot(PlayerData* p, int fireFrame, ActionCode cost, int beam, int sound, int cancelFrom, int endAfter) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Energy is charged only on the fire frame; when CharaUseEnergy refuses, no beam or sound
  // follows but the action still runs to its end.
  if (f == fireFrame && CharaUseEnergy(p, cost)) {
    CharaAim(p);
    (void)CharaBeam(p, beam, p->pos, p->facing);
    PlaySoundEffect(sound);
  }
  CharaCancelOrEnd(p, cancelFrom, endAfter);
}

// The straight lunge of SwordC and SwordRifle: stand aimed at frame 0, lunge
// at `speed` with `sound` at frame 8, strike at the body at frame 9 (paid for
// by `cost`), and the lunge trail every frame.
void LungeStrike(PlayerData* p, float speed, int sound, ActionCode cost, int strike) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    // Facing and zero speed keep her standing still until the lunge at frame 8.
    p->moveAngle = p->facing;
    p->speed = 0.0f;
  }
  if (f == 8) {
    CharaAim(p);
    CharaLunge(p, p->facing, speed);
    PlaySoundEffect(sound);
  }
  // The strike comes one frame after the lunge starts, at her own position, so it travels with
  // her.
  if (f == 9 && CharaUseEnergy(p, cost)) (void)CharaFlash(p, strike, p->pos, p->facing);
  // The trail is laid every frame, before and after the lunge; callers add their own cancel or end
  // step afterwards.
  CharaLungeTrail(p, 3.0f, p->facing, 0.3f, RunOrder::CodeFirst);
}

// A rocket launched to one side of the fighter (left: facing - r, else facing
// + r, r random in [pi/3, 3pi/4]) from 50 behind plus [lengthMin, 80] along
// that side, nose along the facing. Null when the create refused it.
MissileShot* SideRocket(PlayerData* p, bool left, float lengthMin) {
  // Example: left false, facing 0 and r 2.0 give a launch side angle of 2.0.
  const float r = kiva::RandFloat(1.0471976f, 2.3561945f);
  const float angle = left ? p->facing - r : p->facing + r;
  float origin[3];
  LaunchPoint(p, 50.0f, angle, lengthMin, 80.0f, origin);
  const int i = CharaMissile(p, kMissileRocket, origin, angle);
  // A negative or out-of-range index means no missile was created, so nothing is touched.
  if (i < 0 || static_cast<size_t>(i) >= MissileList.size()) return nullptr;
  MissileShot& m = MissileList[static_cast<size_t>(i)];
  // The launch side and the flight direction differ: the rocket starts off to the side but flies
  // along the facing.
  m.angle = p->facing;
  return &m;
}

}  // namespace

// ---------------------------------------------------------------- loader

const CharaSpriteSet* PellaSpriteSets(size_t* count) {
  // The count is optional; sizeof gives the entry count of kSets, 25 here.
  if (count != nullptr) *count = sizeof kSets / sizeof kSets[0];
  return kSets;
}

// Loads every set of kSets, in table order, from the pack chosen for the colour slot.
void PellaLoad(int colourSlot) { CharaLoadSets(colourSlot, CharaPackFor(colourSlot, kPellaPackA, kPellaPackB), kSets); }

// ---------------------------------------------------------------- standard slots

bool PellaActStd(PlayerData* p) { return CharaActNeutral(p); }
// Dash, knockback, shield and lose run the shared stub; only the neutral stance has its own shared
// handler.
bool PellaActDash(PlayerData* p) { return CharaActStub(p); }
bool PellaActKnockback(PlayerData* p) { return CharaActStub(p); }
bool PellaActShield(PlayerData* p) { return CharaActStub(p); }
bool PellaActLose(PlayerData* p) { return CharaActStub(p); }

// ---------------------------------------------------------------- rifle

bool PellaActRifle(PlayerData* p) {
  // Fires at frame 12 at the cost of PELLA_RIFLE; cancellable from frame 20, ends after 30.
  AimedShot(p, 12, PELLA_RIFLE, kBeamRifle, kSoundRifle, 20, 30);
  return true;
}

bool PellaActRifleCharge(PlayerData* p) {
  const CharaChargeShot shot{PELLA_RIFLE, PELLA_RIFLE_CHARGE, 28, kBeamRifle, kBeamCharged, kSoundRifle, kSoundCharged,
                             kSoundChargeDone};
  // While CharaChargeStep reports the charge step handled, the handler returns at once and the
  // cancel/end check below is skipped.
  if (CharaChargeStep(p, shot)) return true;
  CharaCancelOrEnd(p, 115, 150);
  return true;
}

bool PellaActRifleDash(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Shots on frames 10, 12, ..., 20: six in all, each paid separately, each spread up to 0.4
  // radians either side of the fresh aim.
  if (InRange(f, 10, 20) && f % 2 == 0 && CharaUseEnergy(p, PELLA_RIFLE_DASH)) {
    CharaAim(p);
    const float spread = kiva::RandFloat(-0.4f, 0.4f);
    (void)CharaBeam(p, kBeamDash, p->pos, p->facing + spread);
    PlaySoundEffect(kSoundRifle);
  }
  CharaCancelOrEndGliding(p, 20, 30);
  return true;
}

bool PellaActRifleC(PlayerData* p) {
  // Reached as the chained follow-up of SwordRifle as well as directly; fires the charged beam at
  // frame 5.
  AimedShot(p, 5, PELLA_RIFLE_C, kBeamCharged, kSoundCharged, 30, 40);
  return true;
}

// ---------------------------------------------------------------- lasers

bool PellaActLaser(PlayerData* p) { return LaserMove(p, false); }
// The fan variant fires each shot along its own scatter angle and reaches up to 100 instead of 90.
bool PellaActLaserDash(PlayerData* p) { return LaserMove(p, true); }

// ---------------------------------------------------------------- swords

bool PellaActSwordA(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaLungeAtOpponent(p, 14.0f, 14.0f);
  // Laid every frame, including before the lunge at frame 0 has moved her.
  CharaLungeTrail(p, 3.0f, p->facing, 0.3f, RunOrder::CodeFirst);
  if (f == 5) PlaySoundEffect(kSoundSwing);
  // The strike lands 60 ahead of her at frame 10, only if the energy is paid.
  if (f == 10 && CharaUseEnergy(p, PELLA_SWORD_A)) (void)CharaFlashAhead(p, 60.0f, kStrikeSwordA, p->facing);
  // From the strike frame on, a connected hit opens two chains; WB is tested first, so it wins
  // when both inputs arrive together.
  if (f >= 10 && p->meleeConnected == 1) {
    // The chain restarts the action at frame 0, so the rest of this frame's handler is skipped.
    if (CharaPressed(p->buttons.wb)) return Chain(p, PELLA_SWORD_RIFLE);
    if (CharaHeld(p->buttons.sp) && CharaPressed(p->buttons.wa)) return Chain(p, PELLA_SWORD_B);
  }
  CharaCancelOrEnd(p, 25, 40);
  return true;
}

bool PellaActSwordB(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaLungeAtOpponent(p, 15.0f, 10.0f);
  if (f == 5) PlaySoundEffect(kSoundSwing);
  // Shorter reach than SwordA: the strike sits 40 ahead instead of 60.
  if (f == 10 && CharaUseEnergy(p, PELLA_SWORD_B)) (void)CharaFlashAhead(p, 40.0f, kStrikeSwordB, p->facing);
  // The only branch out of SwordB: SP held with a fresh WA press after a connected hit goes on to
  // SwordC.
  if (f >= 10 && p->meleeConnected == 1 && CharaHeld(p->buttons.sp) && CharaPressed(p->buttons.wa)) {
    return Chain(p, PELLA_SWORD_C);
  }
  CharaCancelOrEnd(p, 30, 40);
  return true;
}

bool PellaActSwordC(PlayerData* p) {
  // SwordC ends the chain: no branch out, only cancel or end.
  LungeStrike(p, 18.0f, kSoundLunge, PELLA_SWORD_C, kStrikeSwordC);
  CharaCancelOrEndGliding(p, 30, 40);
  return true;
}

bool PellaActSwordRifle(PlayerData* p) {
  LungeStrike(p, 16.0f, kSoundSwordRifle, PELLA_SWORD_RIFLE, kStrikeSwordRifle);
  // Tested from frame 8, a frame before the strike at 9, so the chain to RifleC can only pass once
  // meleeConnected reports a hit.
  if (p->actionFrame >= 8 && p->meleeConnected == 1 && CharaPressed(p->buttons.wa)) return Chain(p, PELLA_RIFLE_C);
  CharaCancelOrEndGliding(p, 30, 40);
  return true;
}

bool PellaActSwordSpecial(PlayerData* p) {
  if (p->actionFrame == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(p->facing, kSpeedlineTilt));
  }
  if (p->actionFrame == 5) CharaLungeAtOpponent(p, 15.0f, 12.0f);
  CharaLungeTrail(p, 3.0f, p->facing, 0.5f, RunOrder::CodeFirst);
  if (p->actionFrame == 8) PlaySoundEffect(kSoundSwing);
  if (p->actionFrame == 10) (void)CharaFlashAhead(p, 60.0f, kStrikeSpecial, p->facing);
  // The first strike missed: skip the follow-ups and cut the shield short.
  if (InRange(p->actionFrame, 11, 59) && p->meleeConnected == 0) {
    // Frame 66 lies past the last follow-up cut at 60 and the chain check at 65, so she goes
    // straight to the closing pictures and the end at 80.
    p->actionFrame = 66;
    p->shieldTimer = 50;
  }
  // Read after the possible jump, so a missed first strike sees frame 66 here.
  const int f = p->actionFrame;
  // True when the facing points into the left half, |facing| > pi/2; used to mirror the cut tilt.
  const bool left = GameAbs(p->facing) > kHalfPi;
  // Follow-ups on frames 20, 30, 40, 50 and 60: five cuts.
  if (InRange(f, 11, 60) && (f - 10) % 10 == 0) {
    // Up-cuts every twentieth frame, down-cuts between them.
    const bool up = (f - 10) % 20 == 0;
    // Down-cuts at 20, 40 and 60, up-cuts at 30 and 50. Facing right an up-cut tilts -0.5; facing
    // left it tilts +0.5.
    const float tilt = left == up ? 0.5f : -0.5f;
    (void)CharaFlashAhead(p, 60.0f, up ? kStrikeSpecialUp : kStrikeSpecialDown, p->facing + tilt);
    PlaySoundEffect(kSoundSwing);
  }
  // Only when the opponent is in knockback at frame 65 does she go on to the end strike; otherwise
  // the move ends at 80. After a miss frame 65 never occurs.
  if (f == 65) {
    const PlayerData* o = PlayerGetOpponent(p->side);
    if (o != nullptr && o->action == ACTION_KNOCKBACK) return Chain(p, PELLA_SWORD_SPECIAL_END);
  }
  CharaCancelOrEndGliding(p, 70, 80);
  return true;
}

bool PellaActSwordSpecialEnd(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    p->speed = 0.0f;
  }
  // One lunge at speed 20 with the strike and a common effect at the same point 60 ahead.
  if (f == 5) {
    CharaAim(p);
    CharaLunge(p, p->facing, 20.0f);
    float at[3];
    CharaAhead(p, 60.0f, at);
    (void)CharaFlash(p, kStrikeSpecialEnd, at, p->facing);
    (void)CharaCommonEffect(p, 2700, 0, at, 0.0f);
    PlaySoundEffect(kSoundLunge);
  }
  // Effect 100 trails at the body on frames 6, 9, 12, 15 and 18.
  if (InRange(f, 5, 20) && f % 3 == 0) (void)CharaCommonEffect(p, 100, 0, p->pos, p->facing);
  CharaCancelOrEnd(p, 40, 50);
  return true;
}

// ---------------------------------------------------------------- missiles

bool PellaActMissile(PlayerData* p) {
  const int f = p->actionFrame;
  // Shots on frames 12, 15, ..., 30: seven, each paid separately.
  if (InRange(f, 12, 30) && f % 3 == 0 && CharaUseEnergy(p, PELLA_MISSILE)) {
    CharaAim(p);
    const float r = kiva::RandFloat(-kHalfPi, kHalfPi);
    float origin[3];
    // Launched 100 behind plus 40..80 along r + facing, but flying along facing + r/3, at most
    // pi/6 off the facing. With r = pi/2 it starts beside and behind her and flies facing + pi/6.
    LaunchPoint(p, 100.0f, r + p->facing, 40.0f, 80.0f, origin);
    (void)CharaMissile(p, kMissileSmall, origin, p->facing + r / 3.0f);
    PlaySoundEffect(kSoundMissile);
  }
  CharaCancelOrEnd(p, 35, 45);
  return true;
}

bool PellaActRocket(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Letting go of WB within the first 10 frames hands the move over to the small missiles; holding
  // it keeps the rockets.
  if (f <= 10 && CharaUpOrReleased(p->buttons.wb)) return CharaHandOver(p, PELLA_MISSILE);
  // Rockets on frames 15, 18, 21 and 24. (f/3) % 2 alternates the side: 15 gives 5, odd, so left;
  // 18 gives 6, right; then left, right.
  if (InRange(f, 15, 24) && f % 3 == 0 && CharaUseEnergy(p, PELLA_ROCKET)) {
    (void)SideRocket(p, (f / 3) % 2 == 1, 40.0f);
    PlaySoundEffect(kSoundMissile);
  }
  CharaCancelOrEnd(p, 25, 50);
  return true;
}

bool PellaActRocketSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(p->facing, kSpeedlineTilt));
  }
  if (InRange(f, 12, 30) && f % 2 == 0) {
    // Ten rockets on frames 12, 14, ..., 30, with no energy charge; 12 gives 6, even, so right, 14
    // left, and so on. Each one created gets damage 200, and a refused create is skipped.
    if (MissileShot* m = SideRocket(p, (f / 2) % 2 == 1, 20.0f)) m->damage = 200;
    PlaySoundEffectTimed(kSoundMissile, 4);
  }
  CharaCancelOrEnd(p, 30, 60);
  return true;
}

// ---------------------------------------------------------------- hyper

bool PellaActHyper(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    // She stops for the whole hyper; the sweep below moves only the strike point.
    p->speed = 0.0f;
    CharaStartSequence(p, CharaHyperFx(150, 0.85f, p->facing, kSpeedlineTilt, 150, 0.65f));
  }
  // Frames 0, 2, ..., 50; each spawns four effects centred on angles -pi, -pi/2, 0 and pi/2 with
  // up to 0.75 radians of scatter, picking code 200 or 210 at roughly even odds.
  if (InRange(f, 0, 50) && f % 2 == 0) {
    for (int i = -2; i <= 1; ++i) {
      const int code = kiva::RandInt(0, 100) >= 50 ? 210 : 200;
      const float offset = kiva::RandFloat(-0.75f, 0.75f);
      (void)CharaCommonEffect(p, code, 0, p->pos, static_cast<float>(i) * kHalfPi + offset);
    }
  }
  if (InRange(f, 10, 60)) {
    // The strike point moves out 4 per frame: 40 ahead at frame 10, 240 at frame 60.
    const float reach = 4.0f * static_cast<float>(f);
    const float at[3] = {p->pos[0] + reach * GameCos(p->facing), p->pos[1] + reach * GameSin(p->facing), p->pos[2]};
    // Sweep runs from 0 at frame 10 to 1000 at frame 60, stored into the body effect and, at 60,
    // the end effect.
    const float sweep = static_cast<float>((f - 10) * 20);
    if (EffectData* e = CharaOwnEffect(p, kEffectSwordBody, 0, at, p->facing)) {
      e->param = sweep;
      if (f % 2 == 0) e->param2 = 0.85f;
    }
    // A strike on every frame from 10 to 60; frames that are multiples of 5 (10, 15, ..., 60) use
    // the big code.
    const int i = CharaFlash(p, f % 5 == 0 ? kStrikeHyperBig : kStrikeHyper, at, p->facing);
    if (i >= 0 && static_cast<size_t>(i) < FlashList.size()) {
      // The radius grows linearly from the move's start: 0 at frame 10, 140 at 35, 280 at 60.
      FlashList[static_cast<size_t>(i)].shape.radius = static_cast<float>(f - 10) / 50.0f * 280.0f;
    }
    if (f == 60) {
      if (EffectData* e = CharaOwnEffect(p, kEffectSwordEnd, 0, at, p->facing)) e->param = sweep;
    }
  }
  // Puffs on frames 0, 3, ..., 54: nineteen, 50 ahead of her, with scale f/60, from 0 up to 0.9.
  if (InRange(f, 0, 54) && f % 3 == 0) {
    float at[3];
    CharaAhead(p, 50.0f, at);
    if (EffectData* e = CharaTrailPuff(p, 2690, at, p->facing, 0.25f, RunOrder::CodeFirst, f % 6 == 0 ? 8 : kWhite)) {
      e->scale = static_cast<float>(f) / 60.0f;
    }
  }
  CharaCancelOrEnd(p, 80, 110);
  return true;
}

// ---------------------------------------------------------------- selectors

bool PellaSelectActionA(PlayerData* p) { return CharaSelectStandard(p, kSpecials, kMoves); }
// Both selectors use the same tables, so tables A and B behave alike for her.
bool PellaSelectActionB(PlayerData* p) { return CharaSelectStandard(p, kSpecials, kMoves); }

// ---------------------------------------------------------------- computer opponents

namespace {

// Only PellaCpuInput reads and writes this key; only PellaCpuInputEasy uses the one below.
ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

// Arithmetic of the words: kKeySwordA is kKeyWa plus bit 0x40, kKeySwordRifle is kKeyWb plus 0x40.
constexpr ButtonWord kKeyWb = 0x20, kKeyWa = 0x10, kKeySwordA = 0x50, kKeySwordRifle = 0x60;
// kKeySwordSpecial is kKeyLaser plus the same 0x40 bit.
constexpr ButtonWord kKeyLaser = 0x100, kKeySwordSpecial = 0x140;

// Shared steps: the usual movement; then no SP from afar.
void CpuSteer(ButtonWord& key, PlayerData* p, const PlayerData* o, float d, int window) {
  // The window is 150 for the normal and hard opponent and 100 for the easy one.
  CharaCpuMove(key, p, o, d, CharaCpuMoves{50.0f, 300, 300.0f, 100, window, 400, true});
  // Farther than 500 from the opponent, any SP in the key is dropped.
  if (CharaKeyHas(key, BUTTON_SP) && d > 500.0f) CharaKeyClear(key, BUTTON_SP);
}

// The melee choice at a shieldless opponent: the sword-rifle at a knocked one
// within 400; within 200 of one out of neutral, at odds 10 in `odds` (always
// when knocked) SwordA, or the sword special in the first 30 frames of every
// `specialPeriod` with a full hyper gauge and the opponent not knocked.
void CpuMelee(ButtonWord& k, const PlayerData* p, const PlayerData* o, float d, int odds, int specialPeriod) {
  const bool oKnocked = o->action == ACTION_KNOCKBACK;
  // This pick can be overwritten by the reach test below when both hold.
  if (oKnocked && o->shieldTimer == 0 && d < 400.0f) k = kKeySwordRifle;
  if (CharaCpuMeleeReach(o, d, odds)) {
    // With specialPeriod 300, GameFrame 3010 gives 10, inside the 30-frame window, so a full gauge
    // picks the special.
    k = (GameFrame % specialPeriod < 30 && p->hyper >= 1.0f && !oKnocked) ? kKeySwordSpecial : kKeySwordA;
  }
}

// Strict test: three rocket costs must stay below energyB, so equal energy refuses the volley.
bool RocketVolleyAffordable(const PlayerData* p) { return 3.0f * CharaCost(PELLA_ROCKET).costB < p->energyB; }

}  // namespace

void PellaCpuInput(PlayerData* p, ButtonWord* out) {
  ButtonWord& k = g_cpuKey;
  float d = 0.0f;
  // Threshold 10 and false here, 15 and true for the easy opponent; with no opponent it returns
  // null and the key is left unwritten.
  const PlayerData* o = CharaCpuBegin(k, p, out, 10, false, &d);
  if (o == nullptr) return;
  CpuSteer(k, p, o, d, 150);
  CharaCpuChase(k, o);
  // For the first 30 frames of every 500, when far and able to pay, the whole key becomes a lone
  // WB, starting the rocket volley.
  if (GameFrame % 500 < 30 && d > 500.0f && RocketVolleyAffordable(p)) k = kKeyWb;
  // At Rocket frame 10, the last frame a release hands over to missiles, clearing the keys when
  // close does so on about one frame in three.
  if (p->action == PELLA_ROCKET && p->actionFrame == 10 && d < 400.0f && GameFrame % 3 == 1) k = 0;
  CharaCpuCancelAttempt(k, p, o);
  CpuMelee(k, p, o, d, 200, 300);
  // Combo timing while the opponent is knocked back: each follow-up key is preceded by a frame
  // with no keys, so it starts from released.
  if (o->action == ACTION_KNOCKBACK) {
    const int f = p->actionFrame;
    if (p->action == PELLA_SWORD_A && f == 14) k = 0;
    if (p->action == PELLA_SWORD_A && f == 15) {
      const bool toB = kiva::RandInt(0, 100) < 80;
      // 80 per cent stay on SwordA's key, which carries WA for the SwordB chain; otherwise the
      // sword-rifle key, unless energyA cannot pay for RifleC.
      k = (toB || p->energyA < CharaCost(PELLA_RIFLE_C).costA) ? kKeySwordA : kKeySwordRifle;
    }
    if (p->action == PELLA_SWORD_B && f == 14) k = 0;
    if (p->action == PELLA_SWORD_B && f == 15) k = kKeySwordA;
    // After SwordC's strike, the laser key at frame 20.
    if (p->action == PELLA_SWORD_C && f == 20) k = kKeyLaser;
    if (p->action == PELLA_SWORD_RIFLE && f == 15) k = 0;
    // WA at frame 16 takes the RifleC chain that SwordRifle opens from frame 8.
    if (p->action == PELLA_SWORD_RIFLE && f == 16) k = kKeyWa;
  }
  // Only above normal difficulty; the huge range lets the hyper attempt fire at any distance.
  if (MatchSetup.difficulty > DIFFICULTY_NORMAL) CharaCpuHyperAttempt(k, p, o, d, 1.0e30f);
  CharaCpuRecovery(k, p, false);
  if (out != nullptr) *out = k;
}

void PellaCpuInputEasy(PlayerData* p, ButtonWord* out) {
  ButtonWord& k = g_cpuKeyEasy;
  float d = 0.0f;
  const PlayerData* o = CharaCpuBegin(k, p, out, 15, true, &d);
  if (o == nullptr) return;
  CpuSteer(k, p, o, d, 100);
  // The easy volley comes at most once per 1000 frames instead of 500.
  if (GameFrame % 1000 < 30 && d > 500.0f && RocketVolleyAffordable(p)) k = kKeyWb;
  // Clears at Rocket frame 10 at any distance and on every frame, where the harder opponent does
  // so only within 400 and one frame in three.
  if (p->action == PELLA_ROCKET && p->actionFrame == 10) k = 0;
  // Longer odds and a longer special period than the harder opponent, and no sword-rifle follow-up
  // or hyper attempt below.
  CpuMelee(k, p, o, d, 300, 400);
  if (o->action == ACTION_KNOCKBACK) {
    const int f = p->actionFrame;
    if (p->action == PELLA_SWORD_A && f == 14) k = 0;
    if (p->action == PELLA_SWORD_A && f == 15) k = kKeySwordA;
    if (p->action == PELLA_SWORD_B && f == 14) k = 0;
    if (p->action == PELLA_SWORD_B && f == 15) k = kKeySwordA;
    // The laser follow-up comes only on even GameFrame.
    if (p->action == PELLA_SWORD_C && f == 20 && GameFrame % 2 == 0) k = kKeyLaser;
  }
  CharaCpuRecovery(k, p, true);
  if (out != nullptr) *out = k;
}

// ---------------------------------------------------------------- drawing

namespace {

// Blade and slash pictures by body index (-1: none).
constexpr int kBladeA[7] = {0, 1, 2, 2, 2, 2, 2};
// Slash pictures show only at bodies 1 to 3.
constexpr int kSlashA[7] = {-1, 0, 1, 2, -1, -1, -1};
// Body 1 has no blade picture.
constexpr int kBladeB[4] = {0, -1, 1, 1};
constexpr int kSlashB[4] = {0, 0, 1, 2};
constexpr int kSlashC[6] = {-1, 0, 1, -1, -1, -1};

// Clamps from above only; negative values pass unchanged.
int Cap(int v, int cap) { return v > cap ? cap : v; }

// SwordA and SwordSpecialEnd: blade 45 behind the body while its index is 0.
void SwordALayers(CharaLayerList& l, int body, bool special) {
  // A blade at index 0 is drawn before the body, a later blade after it, so layer order follows
  // the index.
  const int blade = kBladeA[body];
  if (blade == 0) l.Facing(PELLA_BLADE_A, 0, true);
  l.Facing(PELLA_SWORD_A, body, true, special);
  l.Facing(PELLA_SLASH_A, kSlashA[body], false, false, !special);
  if (blade != 0) l.Facing(PELLA_BLADE_A, blade, true);
}

void SwordCLayers(CharaLayerList& l, int body, bool blend) {
  l.Facing(PELLA_SWORD_C, body, true, true);
  l.Facing(PELLA_SLASH_C, kSlashC[body], false, false, blend);
  l.Facing(PELLA_BLADE_C, body == 0 ? 0 : 1, true);
}

void SwordSpecialLayers(CharaLayerList& l, int f) {
  if (f <= 15) {
    // Frames 0..15 reuse SwordA bodies f/3, so 0 to 5.
    SwordALayers(l, Cap(f / 3, 6), true);
    return;
  }
  if (f <= 65) {
    // From frame 16 the pictures run in 10-frame windows, two frames per body, capped at body 3.
    // Example: f 28 gives window 1 and body 1, a SwordB picture; f 37 gives window 2 and body 0, a
    // SwordC one.
    const int k = (f - 16) / 10;
    const int j = Cap(((f - 16) % 10) / 2, 3);
    // Even windows hold the down-cuts of the act (20, 40, 60) and use SwordC pictures; odd ones
    // hold the up-cuts (30, 50) and use SwordB.
    if (k % 2 == 0) {
      SwordCLayers(l, j, false);
    } else {
      l.Facing(PELLA_SWORD_B, j, true, true);
      l.Facing(PELLA_SLASH_B, kSlashB[j]);
      l.Facing(PELLA_BLADE_B, kBladeB[j], true);
    }
    return;
  }
  // Example: frames 66..68 give body 4, frame 69 on gives 5.
  SwordCLayers(l, Cap((f - 66) / 3 + 4, 5), false);  // body 4 or 5: the second blade
}

// Hands PellaDrawLayers in as the callback that fills the layers for this code.
void RenderLayers(PlayerData* p, ActionCode handler) { CharaDrawLayered(p, handler, &PellaDrawLayers); }

}  // namespace

size_t PellaDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]) {
  // Layers start empty and use the fighter's facing; each Facing call appends to `out`.
  CharaLayerList l{out, 0, p->facing};
  const int f = p->actionFrame;
  switch (handler) {
    case PELLA_STD:
      l.Standing(p, PELLA_STD);
      break;
    case PELLA_DASH:
      // Moving away uses pictures from 6 on; otherwise (f/2) % 6 cycles bodies 0..5.
      l.Facing(PELLA_DASH, CharaDashAway(p) ? 6 + CharaCycle(f / 3) : (f / 2) % 6, true, true);
      break;
    case PELLA_LOSE:
      // Below frame 100 the set shifts by 3 on even GameFrame; from frame 100 no layer is added
      // and nothing is drawn.
      if (f < 100) l.Facing(PELLA_LOSE, CharaCycle(f / 3) + (GameFrame % 2 == 0 ? 3 : 0));
      break;
    case PELLA_KNOCKBACK:
      // Knockback reuses the lose pictures without the GameFrame shift.
      l.Facing(PELLA_LOSE, CharaCycle(f / 3));
      break;
    case PELLA_SHIELD:
    case PELLA_MISSILE:
    case PELLA_ROCKET:
    case PELLA_ROCKET_SPECIAL:
      // The shield pictures also serve both missile moves and the rocket special.
      l.Facing(PELLA_SHIELD, CharaFrameDiv(f, 4, 5));
      break;
    // The second value matches the frame the act fires at (Rifle 12, RifleC 5) or fires last
    // (RifleDash 20, lasers 36).
    case PELLA_RIFLE: l.Facing(PELLA_RIFLE, CharaStepFrom(f, 12, 3, 4)); break;
    case PELLA_RIFLE_DASH: l.Facing(PELLA_RIFLE, CharaStepFrom(f, 20, 3, 4)); break;
    case PELLA_RIFLE_CHARGE: l.Facing(PELLA_RIFLE, CharaStepFrom(f, 100, 3, 4)); break;
    case PELLA_RIFLE_C: l.Facing(PELLA_RIFLE, CharaStepFrom(f, 5, 3, 4)); break;
    case PELLA_LASER:
    case PELLA_LASER_DASH: l.Facing(PELLA_RIFLE, CharaStepFrom(f, 36, 3, 4)); break;
    case PELLA_SWORD_A: SwordALayers(l, CharaFrameDiv(f, 3, 6), false); break;
    case PELLA_SWORD_B: {
      const int body = CharaFrameDiv(f, 3, 3);
      l.Facing(PELLA_SWORD_B, body, true);
      // The slash picture is hidden after frame 15.
      l.Facing(PELLA_SLASH_B, f > 15 ? -1 : kSlashB[body], false, false, true);
      l.Facing(PELLA_BLADE_B, kBladeB[body], true);
      break;
    }
    // Stepping from frame 8, the lunge frame of LungeStrike; only SwordC passes true for the
    // slash's last flag.
    case PELLA_SWORD_C: SwordCLayers(l, CharaStepFrom(f, 8, 3, 5), true); break;
    case PELLA_SWORD_RIFLE: SwordCLayers(l, CharaStepFrom(f, 8, 3, 5), false); break;
    case PELLA_SWORD_SPECIAL: SwordSpecialLayers(l, f); break;
    case PELLA_SWORD_SPECIAL_END: SwordALayers(l, CharaFrameDiv(f, 3, 6), true); break;
    case PELLA_HYPER: {
      // Picture 0 until frame 50, then one step per 4 frames. Example: f 58 gives i 3, shown as 2
      // + CharaCycle(1).
      int i = f < 50 ? 0 : (f - 50) / 4 + 1;
      if (i >= 2) i = 2 + CharaCycle(i - 2);
      l.Facing(PELLA_RIFLE, i);
      break;
    }
    // Codes with no case, such as PELLA_FWD, add no layer and return 0.
    default:
      break;
  }
  // The number of layers written to `out`.
  return l.n;
}

// Each draw handler passes its own code, so the switch above picks its layers.
void PellaDrawStd(PlayerData* p) { RenderLayers(p, PELLA_STD); }
void PellaDrawDash(PlayerData* p) { RenderLayers(p, PELLA_DASH); }
void PellaDrawLose(PlayerData* p) { RenderLayers(p, PELLA_LOSE); }
void PellaDrawKnockback(PlayerData* p) { RenderLayers(p, PELLA_KNOCKBACK); }
void PellaDrawShield(PlayerData* p) { RenderLayers(p, PELLA_SHIELD); }
void PellaDrawRifle(PlayerData* p) { RenderLayers(p, PELLA_RIFLE); }
void PellaDrawRifleDash(PlayerData* p) { RenderLayers(p, PELLA_RIFLE_DASH); }
void PellaDrawRifleCharge(PlayerData* p) { RenderLayers(p, PELLA_RIFLE_CHARGE); }
void PellaDrawRifleC(PlayerData* p) { RenderLayers(p, PELLA_RIFLE_C); }
void PellaDrawLaser(PlayerData* p) { RenderLayers(p, PELLA_LASER); }
void PellaDrawLaserDash(PlayerData* p) { RenderLayers(p, PELLA_LASER_DASH); }
void PellaDrawSwordA(PlayerData* p) { RenderLayers(p, PELLA_SWORD_A); }
void PellaDrawSwordB(PlayerData* p) { RenderLayers(p, PELLA_SWORD_B); }
void PellaDrawSwordC(PlayerData* p) { RenderLayers(p, PELLA_SWORD_C); }
void PellaDrawSwordRifle(PlayerData* p) { RenderLayers(p, PELLA_SWORD_RIFLE); }
void PellaDrawSwordSpecial(PlayerData* p) { RenderLayers(p, PELLA_SWORD_SPECIAL); }
void PellaDrawSwordSpecialEnd(PlayerData* p) { RenderLayers(p, PELLA_SWORD_SPECIAL_END); }
void PellaDrawMissile(PlayerData* p) { RenderLayers(p, PELLA_MISSILE); }
void PellaDrawRocket(PlayerData* p) { RenderLayers(p, PELLA_ROCKET); }
void PellaDrawRocketSpecial(PlayerData* p) { RenderLayers(p, PELLA_ROCKET_SPECIAL); }
void PellaDrawHyper(PlayerData* p) { RenderLayers(p, PELLA_HYPER); }
