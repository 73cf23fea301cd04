// LUMEN: loader, act handlers, selectors, computer opponents and draws.
#include "game/characters/lumen.h"

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/padinput.h"
#include "game/shell/sound.h"
#include "game/weapons/flash.h"

// LumenLoad passes both packs to CharaPackFor, which picks one of them by the colour slot.
const char kLumenPackA[] = "mdl\\charaLumenA.dat";
const char kLumenPackB[] = "mdl\\charaLumenB.dat";

namespace {

// Attack codes of her weapon kinds.
constexpr int kBeamRifle = 100, kBeamDash = 150, kBeamCharged = 200, kBeamMoon = 300, kBeamMoonBig = 350;
// Codes repeat across kinds (100 is the rifle beam, the laser special, the volley missile, sword
// A, the glint and the satellite), so a code only means something together with the call it goes
// to: CharaBeam, CharaLaser, CharaMissile, CharaFlash, CharaOwnEffect or CharaEnemy.
constexpr int kLaserSpecial = 100, kLaserHyper = 200;
constexpr int kMissileVolley = 100, kMissileCharged = 200;
// The four sword strikes step by 10 and go to CharaFlashAhead, except sword C, which goes to
// CharaFlash at her own position.
constexpr int kStrikeSwordA = 100, kStrikeSwordB = 110, kStrikeSwordC = 120, kStrikeSwordD = 130;
constexpr int kStrikeSlash = 150;
constexpr int kEffectGlint = 100;
constexpr int kSatellite = 100;

// Sounds.
constexpr int kSoundStep = 8, kSoundRifle = 13, kSoundCharged = 14, kSoundSwing = 31, kSoundLunge = 32;
// Both missile actions play kSoundMissile through PlaySoundEffectTimed with 3; kSoundChargeDone is
// only handed to the charge shot description in LumenActRifleCharge.
constexpr int kSoundMissile = 34, kSoundChargeDone = 42;

// SpecialStart hands this tilt to CharaSpecialFx on frame 0 of the laser, the big moon and the
// slash.
constexpr float kSpeedlineTilt = 0.7853982f;
constexpr float kAhead = 30.0f;  // strikes land this far along the facing
// Every CharaLungeTrail call in this file uses this one spread, so changing it changes the trails
// of sword A, sword D, the slash and both moon steps together.
constexpr float kTrailSpread = 0.3f;
// SP + WA chooses the sword at a distance below this, the moon from it on.
constexpr float kSwordRange = 300.0f;

// LumenSpriteSets returns this same array and LumenLoad loads it in this order. LUMEN_SET_FIRE
// appears twice under two names, so one code can own more than one set.
const CharaSpriteSet kSets[] = {
    {LUMEN_STD, "lm_std0%d", 3, 96.0f},          {LUMEN_FWD, "lm_fwd0%d", 3, 96.0f},
    {LUMEN_BCK, "lm_bck0%d", 3, 96.0f},          {LUMEN_LOSE, "lm_los0%d", 6, 96.0f},
    {LUMEN_SHIELD, "lm_sld0%d", 6, 96.0f},       {LUMEN_DASH, "lm_dsh0%d", 9, 96.0f},
    {LUMEN_RNG, "lm_rng0%d", 2, 512.0f},         {LUMEN_SYSTEM, "lm_system", 1, 512.0f},
    {LUMEN_RIFLE, "lm_rfl0%d", 6, 96.0f},        {LUMEN_SWORD_A, "lm_swdA0%d", 6, 96.0f},
    {LUMEN_SWORD_B, "lm_swdB0%d", 5, 96.0f},     {LUMEN_SWORD_C, "lm_swdC0%d", 6, 96.0f},
    {LUMEN_SWORD_D, "lm_swdD0%d", 6, 96.0f},     {LUMEN_SLASH, "lm_slash", 1, 96.0f},
    {LUMEN_SET_FIRE, "lm_Bfire", 1, 48.0f},      {LUMEN_SET_FIRE, "lm_BfireB", 1, 48.0f},
    {LUMEN_SET_MISSILE, "lm_msl0%d", 5, 64.0f},  {LUMEN_SET_SATELLITE, "lm_artl0%d", 3, 64.0f},
    {LUMEN_SET_MOON, "lm_moon0%d", 2, 64.0f},    {LUMEN_SET_BLADE, "lm_blade0%d", 4, 64.0f},
    {LUMEN_SET_LASER, "lm_lsr0%d", 2, 256.0f},   {LUMEN_SET_CHARGED, "lm_rflC0%d", 4, 256.0f},
    {LUMEN_TRAIL_A, "lm_swdAS0%d", 2, 192.0f},   {LUMEN_TRAIL_B, "lm_swdBS0%d", 2, 192.0f},
    {LUMEN_TRAIL_C, "lm_swdCS0%d", 2, 192.0f},   {LUMEN_TRAIL_D, "lm_swdDS0%d", 2, 192.0f},
    {LUMEN_BLADE_A, "lm_swdAB0%d", 2, 96.0f},    {LUMEN_BLADE_B, "lm_swdBB0%d", 2, 192.0f},
    {LUMEN_BLADE_C, "lm_swdCB0%d", 2, 192.0f},   {LUMEN_BLADE_D, "lm_swdDB0%d", 2, 192.0f},
};

// Handed to CharaSpecialLines for each control scheme. Its fourth place holds -1, the same value
// ChooseDashWa returns when it picks nothing.
const CharaSpecialCodes kSpecials{LUMEN_HYPER, LUMEN_SLASH, LUMEN_MOON_SPECIAL, -1, LUMEN_LASER};

// Both ends count: InRange(f, 10, 22) holds for the 13 frames 10 through 22.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The direction keys held as an angle; false when none is held.
bool InputDirection(const PlayerData* p, float* angle) {
  const float a = GetInputAngle(p->buttons);
  // Any angle not below kTwoPi counts as no direction held, and so does NaN, because the test is
  // negated. On that path *angle is left as it was, which is why every caller presets it.
  if (!(a < kTwoPi)) return false;
  *angle = a;
  return true;
}

// Stand aimed: aim, then aim and moveAngle along the facing at `speed`.
void StandAimed(PlayerData* p, float speed) {
  // The sword D, big moon and slash handlers call this with 0 on frame 0 to stand aimed, and the D
  // and slash handlers call it with 20 on frame 10 to lunge.
  CharaAim(p);
  CharaLunge(p, p->facing, speed);
}

void SpecialStart(PlayerData* p) { CharaStartSequence(p, CharaSpecialFx(p->facing, kSpeedlineTilt)); }

// Raised by 0.3 on each moon step that takes a direction and on each sword D lunge; nothing here
// caps it.
void AddHeat(PlayerData* p) { p->heat += 0.3f; }

// MoonB and MoonC: a step along the held direction on frame 0, then aim;
// the lunge trail along the move angle while fast; the crescent on
// `throwFrame` (paid for by the chain that started the stage).
void MoonStep(PlayerData* p, int throwFrame) {
  const int f = p->actionFrame;
  // The step happens only when a direction is held on frame 0. The aim below runs either way, and
  // p->aim is then copied from the facing, so the two agree for the crescent.
  if (f == 0) {
    float dir = 0.0f;
    if (InputDirection(p, &dir)) {
      p->moveAngle = dir;
      p->speed = 16.0f;
      AddHeat(p);
      PlaySoundEffect(kSoundStep);
    }
    CharaAim(p);
    p->aim = p->facing;
  }
  // Runs every frame of the stage, along moveAngle, so the trail follows the step's direction
  // rather than the facing.
  CharaLungeTrail(p, 3.0f, p->moveAngle, kTrailSpread, RunOrder::CodeFirst);
  // No CharaUseEnergy here: MoonB throws on frame 8 and MoonC on frame 6, and the chain in
  // LumenActMoonA or LumenActMoonB already paid before it started the stage.
  if (f == throwFrame) {
    (void)CharaBeam(p, kBeamMoon, p->pos, p->facing);
    PlaySoundEffect(kSoundSwing);
  }
}

// SP + WA: the sword close in, the moon from afar.
ActionCode ChooseSpWa(PlayerData* p) {
  // This is the chooser on the SP + WA line of kMoveLines. A distance of 299.9 picks sword A;
  // exactly 300 picks moon A.
  return PlayerGetDistanceToOpponent(p) < kSwordRange ? LUMEN_SWORD_A : LUMEN_MOON_A;
}
// DASH + WA: DASH in any state but up (released this frame counts).
ActionCode ChooseDashWa(PlayerData* p) { return CharaUp(p->buttons.dash) ? -1 : LUMEN_RIFLE_DASH; }

// The SP lines come before the plain ones. Two lines take WA with no held key: the first carries
// ChooseDashWa, which gives -1 while DASH is up, and the next names the charged rifle.
const CharaCommand kMoveLines[] = {
    {BUTTON_SP, BUTTON_WB, LUMEN_SWORD_D, 0.0f, nullptr},
    {BUTTON_SP, BUTTON_WA, LUMEN_SWORD_A, 0.0f, &ChooseSpWa},
    {0, BUTTON_WB, LUMEN_MISSILE_CHARGE, 0.0f, nullptr},
    {0, BUTTON_WA, LUMEN_RIFLE_DASH, 0.0f, &ChooseDashWa},
    {0, BUTTON_WA, LUMEN_RIFLE_CHARGE, 0.0f, nullptr},
};

bool Select(PlayerData* p) {
  // A local buffer is filled for each call. n is how many special lines CharaSpecialLines wrote
  // for this control scheme, and only those n go on to CharaSelectAction.
  CharaCommand specials[kCharaMaxSpecialLines];
  const size_t n = CharaSpecialLines(p->controlScheme, kSpecials, specials);
  return CharaSelectAction(p, specials, n, kMoveLines, sizeof kMoveLines / sizeof kMoveLines[0]);
}

}  // namespace

// ---------------------------------------------------------------- loader

const CharaSpriteSet* LumenSpriteSets(size_t* count) {
  // A null count is allowed; the array is returned either way.
  if (count != nullptr) *count = sizeof kSets / sizeof kSets[0];
  return kSets;
}

void LumenLoad(int colourSlot) { CharaLoadSets(colourSlot, CharaPackFor(colourSlot, kLumenPackA, kLumenPackB), kSets); }

// ---------------------------------------------------------------- standard slots

bool LumenActStd(PlayerData* p) { return CharaActNeutral(p); }
// Dash, knockback, shield and lose are stubs here; only the neutral slot has its own behaviour,
// through CharaActNeutral.
bool LumenActDash(PlayerData* p) { return CharaActStub(p); }
bool LumenActKnockback(PlayerData* p) { return CharaActStub(p); }
bool LumenActShield(PlayerData* p) { return CharaActStub(p); }
bool LumenActLose(PlayerData* p) { return CharaActStub(p); }

// ---------------------------------------------------------------- rifle

bool LumenActRifle(PlayerData* p) {
  // Energy is checked only on frame 12 because of the short-circuit. If it is not paid, that frame
  // passes with no shot and the action still runs to its end. The aim is taken again at the shot,
  // so it tracks the opponent through the windup.
  if (p->actionFrame == 12 && CharaUseEnergy(p, LUMEN_RIFLE)) {
    CharaAim(p);
    (void)CharaBeam(p, kBeamRifle, p->pos, p->facing);
    PlaySoundEffect(kSoundRifle);
  }
  CharaCancelOrEnd(p, 20, 30);
  return true;
}

bool LumenActRifleCharge(PlayerData* p) {
  const CharaChargeShot shot{LUMEN_RIFLE, LUMEN_RIFLE_CHARGE, 24, kBeamRifle, kBeamCharged, kSoundRifle, kSoundCharged,
                             kSoundChargeDone};
  // Once CharaChargeStep reports it handled the frame, nothing below runs.
  if (CharaChargeStep(p, shot)) return true;
  // A successful cancel returns at once, so the chain to sword D is not checked on that frame.
  if (CharaTryCancel(p, 115)) return true;
  (void)CharaTryEnd(p, 150);
  // After the shot, a connected hit chains to the lunging slashes (also on
  // the end frame).
  if (p->actionFrame >= 100 && p->meleeConnected == 1 && CharaPressed(p->buttons.wb)) {
    // The chain is allowed from frame 100 on, and the end check above does not return, so the
    // chain still works on the end frame.
    return CharaStartAction(p, LUMEN_SWORD_D);
  }
  return true;
}

bool LumenActRifleC(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Aimed on frame 0 and again at the shot on frame 5.
  if (f == 5 && CharaUseEnergy(p, LUMEN_RIFLE_C)) {
    CharaAim(p);
    (void)CharaBeam(p, kBeamCharged, p->pos, p->facing);
    PlaySoundEffect(kSoundCharged);
  }
  // Unlike the charged rifle, this chain has no frame floor: a connected hit plus a WB press
  // starts sword D on any frame, even before the shot.
  if (p->meleeConnected == 1 && CharaPressed(p->buttons.wb)) return CharaStartAction(p, LUMEN_SWORD_D);
  CharaCancelOrEnd(p, 30, 40);
  return true;
}

bool LumenActRifleDash(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Three shots, 7 frames apart. The aim is taken before the energy check, so she turns even on a
  // shot she cannot pay for; each shot pays on its own.
  if (f == 5 || f == 12 || f == 19) {
    CharaAim(p);
    if (CharaUseEnergy(p, LUMEN_RIFLE_DASH)) {
      // Each beam leaves up to 0.1 off the facing to either side.
      const float spread = kiva::RandFloat(-0.1f, 0.1f);
      (void)CharaBeam(p, kBeamDash, p->pos, p->facing + spread);
      PlaySoundEffect(kSoundRifle);
    }
  }
  // Keeps the dash's speed; only its direction turns toward the held input.
  float dir = 0.0f;
  // Only moveAngle turns, by steps of 0.08 toward the held direction, and nothing happens when no
  // direction is held.
  if (InputDirection(p, &dir)) TurnToward(p->moveAngle, dir, 0.08f);
  CharaCancelOrEndGliding(p, 35, 45);
  return true;
}

// ---------------------------------------------------------------- laser

bool LumenActLaser(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    SpecialStart(p);
  }
  // She aims again and stops on the firing frame only; the speed is not reset on the other frames.
  if (f == 10) {
    CharaAim(p);
    p->speed = 0.0f;
    (void)CharaLaser(p, kLaserSpecial, p->pos, p->facing);
  }
  CharaCancelOrEnd(p, 30, 80);
  return true;
}

// ---------------------------------------------------------------- missiles

bool LumenActMissile(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // There are four shots. For frames 15, 18, 21 and 24, f / 3 is 5, 6, 7 and 8, so the side goes
  // +1, -1, +1, -1. Each shot pays its own energy.
  if ((f == 15 || f == 18 || f == 21 || f == 24) && CharaUseEnergy(p, LUMEN_MISSILE)) {
    CharaAim(p);
    const float side = (f / 3) % 2 == 1 ? 1.0f : -1.0f;  // each side of the aim in turn
    // The sideways turn is 0.6 to 1.2 from the aim, scaled by the side.
    const float r = kiva::RandFloat(0.6f, 1.2f);
    (void)CharaMissile(p, kMissileVolley, p->pos, p->facing + side * r);
    PlaySoundEffectTimed(kSoundMissile, 3);
  }
  CharaCancelOrEndGliding(p, 30, 45);
  return true;
}

bool LumenActMissileCharge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Releasing WB before frame 11 hands the action to the plain volley. From frame 11 on the charge
  // is kept, and frame 11 itself neither hands over nor fires.
  if (f < 11 && CharaUp(p->buttons.wb)) return CharaHandOver(p, LUMEN_MISSILE);
  // Fires on frames 12, 15, 18, 21, 24, 27 and 30, which is seven missiles, each paying its own
  // energy.
  if (InRange(f, 12, 30) && f % 3 == 0 && CharaUseEnergy(p, LUMEN_MISSILE_CHARGE)) {
    float offset[2];
    offset[0] = kiva::RandFloat(-60.0f, 60.0f);
    offset[1] = kiva::RandFloat(-120.0f, 120.0f);
    // The random offset of up to 60 on one axis and 120 on the other is turned by the facing
    // before it is added to her position. Her height is kept.
    RotateVector(offset, p->facing);
    const float at[3] = {p->pos[0] + offset[0], p->pos[1] + offset[1], p->pos[2]};
    (void)CharaMissile(p, kMissileCharged, at, p->facing);
    // The glint appears at the missile's start point with a random turn anywhere in a full circle.
    const float turn = kiva::RandFloat(-kPi, kPi);
    (void)CharaOwnEffect(p, kEffectGlint, 0, at, turn);
    PlaySoundEffectTimed(kSoundMissile, 3);
  }
  CharaCancelOrEndGliding(p, 35, 45);
  return true;
}

// ---------------------------------------------------------------- swords

bool LumenActSwordA(PlayerData* p) {
  const int f = p->actionFrame;
  // She lunges at the opponent only on frame 0; the trail below runs on every frame along the
  // facing.
  if (f == 0) CharaLungeAtOpponent(p, 14.0f, 14.0f);
  CharaLungeTrail(p, 3.0f, p->facing, kTrailSpread, RunOrder::CodeFirst);
  if (f == 5) PlaySoundEffect(kSoundSwing);
  if (f == 10 && CharaUseEnergy(p, LUMEN_SWORD_A)) (void)CharaFlashAhead(p, kAhead, kStrikeSwordA, p->facing);
  // The chain to sword B needs a connected hit, SP held and a fresh WA press from frame 10 on.
  // Sword B pays its own energy on its frame 10.
  if (f >= 10 && p->meleeConnected == 1 && CharaHeld(p->buttons.sp) && CharaPressed(p->buttons.wa)) {
    return CharaStartAction(p, LUMEN_SWORD_B);
  }
  CharaCancelOrEnd(p, 25, 40);
  return true;
}

bool LumenActSwordB(PlayerData* p) {
  const int f = p->actionFrame;
  // There is no lunge trail here, unlike sword A.
  if (f == 0) CharaLungeAtOpponent(p, 15.0f, 10.0f);
  if (f == 5) PlaySoundEffect(kSoundSwing);
  if (f == 10 && CharaUseEnergy(p, LUMEN_SWORD_B)) (void)CharaFlashAhead(p, kAhead, kStrikeSwordB, p->facing);
  if (f >= 10 && p->meleeConnected == 1 && CharaPressed(p->buttons.wa)) {
    // The SP key picks the branch: held goes on to sword C, released drops to the charged rifle
    // shot.
    return CharaStartAction(p, CharaHeld(p->buttons.sp) ? LUMEN_SWORD_C : LUMEN_RIFLE_C);
  }
  CharaCancelOrEnd(p, 30, 40);
  return true;
}

bool LumenActSwordC(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaLungeAtOpponent(p, 15.0f, 10.0f);
  // The strike is placed at her own position, not kAhead along the facing as the other swords are.
  if (f == 8 && CharaUseEnergy(p, LUMEN_SWORD_C)) (void)CharaFlash(p, kStrikeSwordC, p->pos, p->facing);
  CharaCancelOrEnd(p, 30, 40);
  return true;
}

bool LumenActSwordD(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) StandAimed(p, 0.0f);
  if (f == 10) {
    // The lunge starts on frame 10, so frames 0 through 9 stand aimed with speed 0.
    StandAimed(p, 20.0f);
    AddHeat(p);
    PlaySoundEffect(kSoundLunge);
  }
  // Within 80 of the opponent, speed is set to 4 on every frame from 10 to 22. Because this runs
  // after the lunge, a close opponent caps the speed on frame 10 itself.
  if (InRange(f, 10, 22) && PlayerGetDistanceToOpponent(p) < 80.0f) p->speed = 4.0f;
  // Strikes land on frames 12, 15, 18, 21 and 24. They are not charged through CharaUseEnergy.
  if (InRange(f, 12, 24) && f % 3 == 0) {
    const int i = CharaFlashAhead(p, kAhead, kStrikeSwordD, p->facing);
    // The returned index is checked against FlashList before the last strike's knockback is raised
    // to 15.
    if (f == 24 && i >= 0 && static_cast<size_t>(i) < FlashList.size()) {
      FlashList[static_cast<size_t>(i)].knockback = 15.0f;  // the last slash throws
    }
  }
  CharaLungeTrail(p, 6.0f, p->facing, kTrailSpread, RunOrder::CodeFirst);
  CharaCancelOrEndGliding(p, 40, 50);
  return true;
}

// ---------------------------------------------------------------- moons

bool LumenActMoonA(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Because of the short-circuit, moon A pays only on frame 8, and that frame passes with no
  // crescent if the energy is not there.
  if (f == 8 && CharaUseEnergy(p, LUMEN_MOON_A)) {
    (void)CharaBeam(p, kBeamMoon, p->pos, p->facing);
    PlaySoundEffect(kSoundSwing);
  }
  // The chain pays the next stage's energy before it starts it.
  if (f >= 12 && CharaPressed(p->buttons.wa) && CharaUseEnergy(p, LUMEN_MOON_B)) {
    return CharaStartAction(p, LUMEN_MOON_B);
  }
  CharaCancelOrEnd(p, 30, 40);
  return true;
}

bool LumenActMoonB(PlayerData* p) {
  // The moon stage pattern is a step and aim on frame 0, and the crescent on frame 8.
  MoonStep(p, 8);
  if (p->actionFrame >= 12 && CharaPressed(p->buttons.wa) && CharaUseEnergy(p, LUMEN_MOON_C)) {
    return CharaStartAction(p, LUMEN_MOON_C);
  }
  CharaCancelOrEnd(p, 25, 40);
  return true;
}

bool LumenActMoonC(PlayerData* p) {
  // This is the last stage: it throws on frame 6 and has no chain.
  MoonStep(p, 6);
  CharaCancelOrEnd(p, 25, 40);
  return true;
}

bool LumenActMoonSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    StandAimed(p, 0.0f);
    SpecialStart(p);
  }
  // The big crescent is fired on frame 10 without a CharaUseEnergy call.
  if (f == 10) {
    (void)CharaBeam(p, kBeamMoonBig, p->pos, p->facing);
    PlaySoundEffect(kSoundLunge);
  }
  CharaCancelOrEnd(p, 50, 70);
  return true;
}

// ---------------------------------------------------------------- slash

bool LumenActSlash(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    StandAimed(p, 0.0f);
    SpecialStart(p);
  }
  if (f == 10) {
    StandAimed(p, 20.0f);
    PlaySoundEffect(kSoundLunge);
  }
  // The trail follows moveAngle, which the lunge on frame 10 sets along the facing.
  CharaLungeTrail(p, 5.0f, p->moveAngle, kTrailSpread, RunOrder::CodeFirst);
  if (f == 15) {
    // The cut points back along the lunge. For example, a facing of 1.0 gives 1.0 + pi, which
    // WrapAngle then brings back into its range.
    float back = p->facing + kPi;  // the cut points back along the lunge
    WrapAngle(back);
    (void)CharaFlashAhead(p, kAhead, kStrikeSlash, back);
  }
  CharaCancelOrEnd(p, 50, 70);
  return true;
}

// ---------------------------------------------------------------- hyper

bool LumenActHyper(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    p->speed = 0.0f;
    // She stops and aims on frame 0 and again on frame 10, so she stays still through both the
    // effect sequence and the shot.
    CharaStartSequence(p, CharaHyperFx(150, 0.85f, p->facing, 0.0f, 150, 0.65f));
  }
  if (f == 10) {
    CharaAim(p);
    p->speed = 0.0f;
    // Four satellites are placed at angles of ±0.6 and ±1.2. A satellite whose CharaEnemy index
    // fails the check is skipped, and the rest are still placed.
    for (const float a : {-1.2f, -0.6f, 0.6f, 1.2f}) {
      const int i = CharaEnemy(p, kSatellite);
      if (i < 0 || static_cast<size_t>(i) >= EnemyList.size()) continue;
      EnemyData& e = EnemyList[static_cast<size_t>(i)];
      // The offsets lie on an ellipse 50 by 100, turned by the facing. For a = 0.6 that is about
      // (41.3, 56.5) before the turn.
      float offset[2] = {50.0f * GameCos(a), 100.0f * GameSin(a)};
      RotateVector(offset, p->facing);
      e.pos[0] = p->pos[0] + offset[0];
      e.pos[1] = p->pos[1] + offset[1];
      e.speed = a;  // the satellite keeps its orbit angle here
      // Each satellite heads half its own angle off the facing, for example 0.3 for a = 0.6.
      e.heading = p->facing + a / 2.0f;
      e.angle = e.heading;
    }
    (void)CharaLaser(p, kLaserHyper, p->pos, p->facing);
  }
  CharaCancelOrEnd(p, 80, 100);
  return true;
}

// ---------------------------------------------------------------- selectors

bool LumenSelectActionA(PlayerData* p) { return Select(p); }
// Both selectors run the same Select; the difference comes only from p->controlScheme inside
// CharaSpecialLines.
bool LumenSelectActionB(PlayerData* p) { return Select(p); }

// ---------------------------------------------------------------- computer opponents

namespace {

// Each routine has one key word that is kept across frames and shared by every LUMEN it drives.
// CpuRun edits it in place each call.
ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

constexpr ButtonWord kKeyWa = BUTTON_WA, kKeyWb = BUTTON_WB, kKeyDash = BUTTON_DASH, kKeyHyper = BUTTON_HYPER;
// With SP held, WA leads to sword A, a moon or a chain, depending on what the selectors and chain
// checks see.
constexpr ButtonWord kKeySword = BUTTON_WA | BUTTON_SP;          // SP + WA: SwordA or a chain
constexpr ButtonWord kKeySwordD = BUTTON_WB | BUTTON_SP;         // SP + WB
constexpr ButtonWord kKeySlash = BUTTON_SP | BUTTON_HYPER;       // the slash special

// A null output is allowed; the key word is still kept in the routine's global.
void Output(ButtonWord k, ButtonWord* out) {
  if (out != nullptr) *out = k;
}

// The rules both routines share, in their order; the easy routine leaves
// out the ones marked.
struct CpuLevel {
  bool easy;
  int window;
  // This period gates the rule that sends kKeyHyper; the rule fires only when GameFrame is a
  // multiple of it.
  int laserPeriod;      // the laser special on frames of this period
  // For example, with 200 about 10 draws in 200 pass.
  int slashOdds;        // RandInt(0, slashOdds) < 10
  int slashPeriod;      // the slash in the first 30 frames of this period
};

// The rules run in order, and a later rule overwrites k, so moving a line changes which rule wins.
void CpuRules(ButtonWord& k, PlayerData* p, const PlayerData* o, float d, const CpuLevel& lv) {
  const int t = GameFrame;
  const bool down = o->action == ACTION_KNOCKBACK;
  const bool open = o->shieldTimer == 0;
  const bool acting = o->action != ACTION_NEUTRAL;
  const int f = p->actionFrame;

  // Beyond 500, SP is dropped, so SP + WA or SP + WB become the plain WA or WB lines.
  if (CharaKeyHas(k, BUTTON_SP) && d > 500.0f) CharaKeyClear(k, BUTTON_SP);
  if (!lv.easy) CharaCpuChase(k, o);
  const float volley = 5.0f * CharaCost(LUMEN_MISSILE_CHARGE).costB;
  // WB alone is chosen when she is far away and either it is the first 30 frames of every 500 with
  // more energy B than five charged missiles cost, or her energy B is under 0.4.
  if ((t % 500 < 30 && d > 500.0f && p->energyB > volley) || (d > 500.0f && p->energyB < 0.4f)) k = kKeyWb;
  if (p->energyA < 0.4f) CharaKeyClear(k, BUTTON_WA);
  if (!lv.easy) CharaCpuCancelAttempt(k, p, o);
  // Against a knocked-back opponent with no shield, within 500, she uses SP + WB, the sword D
  // line.
  if (down && open && d < 500.0f) k = kKeySwordD;
  if (acting && open && t % lv.laserPeriod == 0 && d > 200.0f && d < 400.0f && kiva::RandInt(0, 200) < 20) {
    k = kKeyHyper;
  }
  // During her own laser, on frames 36 to 50, she presses DASH on 36, 39, 42, 45 and 48, and holds
  // nothing on the frames between. Against a downed opponent she needs to be within 400.
  if (!lv.easy && p->action == LUMEN_LASER && InRange(f, 36, 50)) {
    k = (f % 3 == 0 && (!down || d < 400.0f)) ? kKeyDash : 0;  // the laser's dash cancel
  }
  if (acting && open && d < 200.0f) {
    const bool chance = kiva::RandInt(0, lv.slashOdds) < 10;
    // The slash is chosen only within the first 30 frames of each slashPeriod, with a full hyper
    // gauge and the opponent not down; otherwise she uses SP + WA. A downed opponent therefore
    // always gets the sword.
    if (chance || down) k = (t % lv.slashPeriod < 30 && p->hyper >= 1.0f && !down) ? kKeySlash : kKeySword;
  }
  if (down) {
    // The key word empties on frame 14 and returns on frame 15. This gives a fresh WA press with
    // SP held for the chain checks in LumenActSwordA and LumenActSwordB.
    if (p->action == LUMEN_SWORD_A && f == 14) k = 0;
    if (p->action == LUMEN_SWORD_A && f == 15) k = kKeySword;
    if (p->action == LUMEN_SWORD_B && f == 14) k = 0;
    if (p->action == LUMEN_SWORD_B && f == 15) {
      if (lv.easy) {
        k = kKeySword;
      } else {
        const bool toC = kiva::RandInt(0, 100) < 60;
        // After sword B, 60% of the draws keep SP for sword C. Otherwise she presses WA alone for
        // the charged rifle, unless energy A is below its cost, in which case she keeps SP anyway.
        k = (toC || p->energyA < CharaCost(LUMEN_RIFLE_C).costA) ? kKeySword : kKeyWa;
      }
    }
  }
  if (p->action == LUMEN_SWORD_C && f == 10 && p->hyper >= 1.0f && down) k = kKeyHyper;
  // The easy routine stops here.
  if (lv.easy) return;
  if (p->action == LUMEN_RIFLE_CHARGE && f < 115) k = 0;
  // This runs after the rule above, so a connected hit on a downed opponent sends WB even before
  // frame 115.
  if (p->action == LUMEN_RIFLE_CHARGE && p->meleeConnected == 1 && down) k = kKeyWb;
  if (p->action == LUMEN_RIFLE_C && f < 30) k = 0;
  if (p->action == LUMEN_RIFLE_C && p->meleeConnected == 1 && down) k = kKeyWb;
  // It runs last, so it can override every rule above.
  CharaCpuHyperAttempt(k, p, o, d, 1.0e30f);
}

void CpuRun(ButtonWord& k, PlayerData* p, ButtonWord* out, int period, const CpuLevel& lv) {
  float d = 0.0f;
  // With no opponent it returns before Output, so *out is not written on that call.
  const PlayerData* o = CharaCpuBegin(k, p, out, period, lv.easy, &d);
  if (o == nullptr) return;
  CharaCpuMove(k, p, o, d, CharaCpuMoves{50.0f, 300, 300.0f, 100, lv.window, 400, true});
  CpuRules(k, p, o, d, lv);
  CharaCpuRecovery(k, p, lv.easy);
  Output(k, out);
}

}  // namespace

// Normal and hard use period 10, window 150, hyper period 60, slash odds 200 and slash period 300.
void LumenCpuInput(PlayerData* p, ButtonWord* out) { CpuRun(g_cpuKey, p, out, 10, CpuLevel{false, 150, 60, 200, 300}); }

void LumenCpuInputEasy(PlayerData* p, ButtonWord* out) {
  // Easy uses a slower period of 15, a smaller window, rarer hyper and slash chances, and a longer
  // slash period.
  CpuRun(g_cpuKeyEasy, p, out, 15, CpuLevel{true, 100, 90, 300, 400});
}

// ---------------------------------------------------------------- drawing

namespace {

// Sword and moon poses: blade, body, trail, blade (or body, trail, blade).
struct SwordLook {
  ActionCode body;
  ActionCode trail;
  ActionCode blade;
  bool bladeFirst;    // the blade behind the body as well as in front
  bool bladeAlways;   // a blade at every body frame (0 before the first swing)
  bool afterimage;    // the body leaves afterimages
};

// Trail frames by body frame: A shows b 1-2 as 0 and 3-4 as 1; B shows b 1 as
// 0 and b 2 as 1.
int TrailFrameA(int b) { return (b == 1 || b == 2) ? 0 : (b == 3 || b == 4) ? 1 : -1; }
// Any other body frame gives -1.
int TrailFrameB(int b) { return b == 1 ? 0 : b == 2 ? 1 : -1; }

void SwordLayers(CharaLayerList& l, const SwordLook& look, int b, int trail) {
  // The blade shows frame 1 once the body frame reaches 1. Before that it shows frame 0 only when
  // bladeAlways is set, and otherwise gets -1.
  const int blade = b >= 1 ? 1 : (look.bladeAlways ? 0 : -1);
  // The layer order is the blade behind (only from body frame 1), then the body, the trail and the
  // blade in front.
  if (look.bladeFirst && b >= 1) l.Facing(look.blade, blade, true);
  l.Facing(look.body, b, true, look.afterimage);
  l.Facing(look.trail, trail, true, false, true);
  l.Facing(look.blade, blade, true);
}

int SwordDBody(int f) {
  if (f < 10) return 0;
  if (f <= 12) return 1;
  if (f <= 15) return 2;
  // Frames 10 to 12 give 1 and 13 to 15 give 2. From frame 16 the pose cycles every three frames:
  // 16 gives 3, 19 gives 4, 22 gives 5 and 25 gives 3 again.
  return 3 + ((f - 16) / 3) % 3;
}

int RifleDashFrame(int f) {
  if (f <= 4) return 0;
  if (f <= 11) {
    // The pose restarts at each shot frame (5, 12 and 19) and advances every two frames. Frame 11
    // gives (11 - 5) / 2 = 3, which is above 2, so it falls back to 0.
    const int i = (f - 5) / 2;
    return i > 2 ? 0 : i;
  }
  if (f <= 18) {
    const int i = (f - 12) / 2;
    return i > 2 ? 0 : i;
  }
  const int i = (f - 19) / 2;
  // After the third shot the pose climbs to 4 by frame 27 and stays there.
  return i > 4 ? 4 : i;
}

constexpr SwordLook kLookA{LUMEN_SWORD_A, LUMEN_TRAIL_A, LUMEN_BLADE_A, true, false, false};
constexpr SwordLook kLookB{LUMEN_SWORD_B, LUMEN_TRAIL_B, LUMEN_BLADE_B, false, true, false};
constexpr SwordLook kLookC{LUMEN_SWORD_C, LUMEN_TRAIL_C, LUMEN_BLADE_C, true, false, false};
// The slash reuses sword C's sprites, adding the afterimage; the moon poses reuse the A, B and C
// looks.
constexpr SwordLook kLookSlash{LUMEN_SWORD_C, LUMEN_TRAIL_C, LUMEN_BLADE_C, true, false, true};
constexpr SwordLook kLookD{LUMEN_SWORD_D, LUMEN_TRAIL_D, LUMEN_BLADE_D, true, false, true};

// LumenDrawLayers is passed in as the layer builder, so all drawing goes through that one switch.
void Render(PlayerData* p, ActionCode handler) { CharaDrawLayered(p, handler, &LumenDrawLayers); }

}  // namespace

size_t LumenDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]) {
  // The list starts empty with her facing, and l.n counts the layers added. Codes with no case
  // return 0 layers.
  CharaLayerList l{out, 0, p->facing};
  const int f = p->actionFrame;
  switch (handler) {
    case LUMEN_STD:
      l.Standing(p, LUMEN_STD);
      break;
    case LUMEN_DASH:
      // Dashing away shows frames 6 and up through CharaCycle. Otherwise the dash shows frames 0
      // to 5, each held for two frames.
      l.Facing(LUMEN_DASH, CharaDashAway(p) ? 6 + CharaCycle(f / 3) : (f / 2) % 6, true, true);
      break;
    case LUMEN_KNOCKBACK:
      // Knockback has no sheet of its own and shows the first lose frame.
      l.Facing(LUMEN_LOSE, 0, true);
      break;
    case LUMEN_SHIELD:
    // Both missile actions reuse the shield sheet.
    case LUMEN_MISSILE:
    case LUMEN_MISSILE_CHARGE:
      l.Facing(LUMEN_SHIELD, CharaFrameDiv(f, 4, 5), true);
      break;
    case LUMEN_LOSE:
      // Nothing is drawn from frame 100 on. Before that, the parity of GameFrame switches between
      // the two halves of the sheet, offset by 3.
      if (f < 100) l.Facing(LUMEN_LOSE, CharaCycle(f / 3) + (GameFrame % 2 == 0 ? 3 : 0), true);
      break;
    case LUMEN_RIFLE: l.Facing(LUMEN_RIFLE, CharaStepFrom(f, 15, 3, 4), true); break;
    case LUMEN_RIFLE_CHARGE: l.Facing(LUMEN_RIFLE, CharaStepFrom(f, 100, 3, 4), true); break;
    case LUMEN_RIFLE_C: l.Facing(LUMEN_RIFLE, CharaStepFrom(f, 5, 3, 4), true); break;
    case LUMEN_RIFLE_DASH: l.Facing(LUMEN_RIFLE, RifleDashFrame(f), true); break;
    // The laser holds rifle frame 0 until frame 59, then frame 4.
    case LUMEN_LASER: l.Facing(LUMEN_RIFLE, f <= 59 ? 0 : 4, true); break;
    case LUMEN_HYPER: l.Facing(LUMEN_RIFLE, CharaStepFrom(f, 80, 4, 4), true); break;
    case LUMEN_SWORD_A: {
      const int b = CharaStepFrom(f, 6, 3, 5);
      SwordLayers(l, kLookA, b, TrailFrameA(b));
      break;
    }
    case LUMEN_MOON_A:
    case LUMEN_MOON_SPECIAL: {
      const int b = CharaStepFrom(f, 6, 3, 5);
      SwordLayers(l, kLookA, b, TrailFrameB(b));
      break;
    }
    case LUMEN_SWORD_B:
    case LUMEN_MOON_B: {
      const int b = CharaStepFrom(f, 6, 3, 4);
      SwordLayers(l, kLookB, b, TrailFrameB(b));
      break;
    }
    case LUMEN_SWORD_C:
    case LUMEN_MOON_C: {
      const int b = CharaStepFrom(f, 6, 3, 5);
      SwordLayers(l, kLookC, b, TrailFrameA(b));
      break;
    }
    case LUMEN_SLASH: {
      const int b = CharaStepFrom(f, 12, 3, 5);
      SwordLayers(l, kLookSlash, b, TrailFrameA(b));
      break;
    }
    case LUMEN_SWORD_D: {
      const int b = SwordDBody(f);
      SwordLayers(l, kLookD, b, TrailFrameB(b));
      break;
    }
    default:
      break;
  }
  return l.n;
}

// Each wrapper passes its own code to Render.
void LumenDrawStd(PlayerData* p) { Render(p, LUMEN_STD); }
void LumenDrawDash(PlayerData* p) { Render(p, LUMEN_DASH); }
void LumenDrawKnockback(PlayerData* p) { Render(p, LUMEN_KNOCKBACK); }
void LumenDrawShield(PlayerData* p) { Render(p, LUMEN_SHIELD); }
void LumenDrawLose(PlayerData* p) { Render(p, LUMEN_LOSE); }
void LumenDrawRifle(PlayerData* p) { Render(p, LUMEN_RIFLE); }
void LumenDrawRifleCharge(PlayerData* p) { Render(p, LUMEN_RIFLE_CHARGE); }
void LumenDrawRifleC(PlayerData* p) { Render(p, LUMEN_RIFLE_C); }
void LumenDrawRifleDash(PlayerData* p) { Render(p, LUMEN_RIFLE_DASH); }
void LumenDrawLaser(PlayerData* p) { Render(p, LUMEN_LASER); }
void LumenDrawMissile(PlayerData* p) { Render(p, LUMEN_MISSILE); }
void LumenDrawMissileCharge(PlayerData* p) { Render(p, LUMEN_MISSILE_CHARGE); }
void LumenDrawSwordA(PlayerData* p) { Render(p, LUMEN_SWORD_A); }
void LumenDrawSwordB(PlayerData* p) { Render(p, LUMEN_SWORD_B); }
void LumenDrawSwordC(PlayerData* p) { Render(p, LUMEN_SWORD_C); }
void LumenDrawMoonA(PlayerData* p) { Render(p, LUMEN_MOON_A); }
void LumenDrawMoonB(PlayerData* p) { Render(p, LUMEN_MOON_B); }
void LumenDrawMoonC(PlayerData* p) { Render(p, LUMEN_MOON_C); }
void LumenDrawMoonSpecial(PlayerData* p) { Render(p, LUMEN_MOON_SPECIAL); }
void LumenDrawSwordD(PlayerData* p) { Render(p, LUMEN_SWORD_D); }
void LumenDrawSlash(PlayerData* p) { Render(p, LUMEN_SLASH); }
void LumenDrawHyper(PlayerData* p) { Render(p, LUMEN_HYPER); }
