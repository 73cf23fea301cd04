// BEXIL: loader, act handlers, selectors, computer opponents and draws.
#include "game/characters/bexil.h"

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/commonact.h"
#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/effect.h"
#include "game/effects/spark.h"
#include "game/effects/whip.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/padinput.h"
#include "game/shell/sound.h"
#include "game/weapons/weaponkind.h"

// CharaPackFor picks one of these two packs from the colour slot, and BexilLoad loads both the
// sprites and the whip from the one it returns.
const char kBexilPackA[] = "mdl\\charaBexilA.dat";
const char kBexilPackB[] = "mdl\\charaBexilB.dat";
const char kBexilWhipKey[] = "bx_whip0";

namespace {

// Her weapon codes.
constexpr int kBeamShot = 100, kBeamBurst = 150;
// These codes overlap with the beam and laser codes (all three start at 100). Each group goes to a
// different maker, CharaBeam, CharaMissile or CharaLaser.
constexpr int kRocket = 100, kMissile = 200, kShell = 400;
constexpr int kLaserSpecial = 100, kLaserHyper = 200;

// Sounds.
constexpr int kSoundSpecial = 6, kSoundShot = 13, kSoundLaser = 18, kSoundMissile = 34, kSoundBit = 47;

// The speed-line tilt of her specials and hyper.
constexpr float kLineTilt = 0.7853982f;

// Each entry gives a sprite code, a name, a count and a size. BEXIL_SET_FLAME appears twice, once
// for each of its two names.
const CharaSpriteSet kSets[] = {
    {BEXIL_STD, "bx_std0%d", 3, 96.0f},          {BEXIL_FWD, "bx_fwd0%d", 3, 96.0f},
    {BEXIL_BCK, "bx_bck0%d", 3, 96.0f},          {BEXIL_LOSE, "bx_los0%d", 6, 96.0f},
    {BEXIL_SHIELD, "bx_sld0%d", 4, 96.0f},       {BEXIL_DASH, "bx_dsh0%d", 6, 96.0f},
    {BEXIL_RNG, "bx_rng0%d", 2, 512.0f},         {BEXIL_SYSTEM, "bx_system", 1, 512.0f},
    {BEXIL_RIFLE, "bx_rifle0%d", 5, 96.0f},      {BEXIL_ROCKET, "bx_hand0%d", 7, 96.0f},
    {BEXIL_ROCKET_CHARGE, "bx_handA0%d", 4, 96.0f}, {BEXIL_BAZOOKA, "bx_bazz0%d", 6, 96.0f},
    {BEXIL_SET_FLAME, "bx_Bfire", 1, 48.0f},     {BEXIL_SET_FLAME, "bx_BfireB", 1, 48.0f},
    {BEXIL_SET_ROCKET, "bx_Hrckt0%d", 5, 64.0f}, {BEXIL_SET_MISSILE, "bx_Hmis0%d", 5, 72.0f},
    {BEXIL_SET_BIT, "bx_Hbit0%d", 18, 64.0f},    {BEXIL_SET_FIELD, "bx_HbitF0%d", 2, 256.0f},
    {BEXIL_SET_LASER, "bx_laser", 1, 256.0f},    {BEXIL_SET_SHELL, "bx_geno0%d", 9, 92.0f},
    {BEXIL_SET_BLAST, "bx_exp0%d", 3, 256.0f},
};

// CharaSpecialLines turns these six action codes into the command lines of the player's control
// scheme.
const CharaSpecialCodes kSpecials{BEXIL_HYPER,       BEXIL_BIT_SPECIAL, BEXIL_BAZOOKA,
                                  BEXIL_MISSILE_SPECIAL, BEXIL_LASER,   BEXIL_BIT_SPECIAL_DASH};
// Her ordinary moves, in her own order (the dashing bit before the missiles).
const CharaCommand kMoveLines[] = {
    {BUTTON_DASH | BUTTON_SP, BUTTON_WA, BEXIL_BIT_DASH, 0.0f, nullptr},
    {BUTTON_SP, BUTTON_WA, BEXIL_BIT, 0.0f, nullptr},
    {BUTTON_SP, BUTTON_WB, BEXIL_MISSILE, 0.0f, nullptr},
    {0, BUTTON_WB, BEXIL_ROCKET_CHARGE, 0.0f, nullptr},
    {0, BUTTON_WA, BEXIL_RIFLE_CHARGE, 0.0f, nullptr},
};

// The specials are built fresh on each call into a stack array of kCharaMaxSpecialLines, and only
// the n lines filled are passed on with the ordinary moves.
bool Select(PlayerData* p) {
  CharaCommand specials[kCharaMaxSpecialLines];
  const size_t n = CharaSpecialLines(p->controlScheme, kSpecials, specials);
  return CharaSelectAction(p, specials, n, kMoveLines, sizeof kMoveLines / sizeof kMoveLines[0]);
}

// Both ends are inclusive, so InRange(f, 10, 19) takes ten frames.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A salvo shot's side: plus on frames whose half is even, minus on the others.
float SideTurn(const PlayerData* p, float r) { return (p->actionFrame / 2) % 2 == 0 ? p->facing + r : p->facing - r; }

// One missile of a salvo, turned aside by a draw from [lo, hi].
void SalvoShot(PlayerData* p, int code, float lo, float hi) {
  // The shot is turned by r on alternating sides. At actionFrame 12, 12/2 = 6 is even and the turn
  // is facing + r; at 14, 7 is odd and it is facing - r. Since every salvo fires on even frames,
  // one shot after another goes to alternate sides.
  const float r = kiva::RandFloat(lo, hi);
  (void)CharaMissile(p, code, p->pos, SideTurn(p, r));
  PlaySoundEffectTimed(kSoundMissile, 4);
}

// The special start with her speed lines along the facing.
void SpecialStart(PlayerData* p) { CharaStartSequence(p, CharaSpecialFx(p->facing, kLineTilt)); }

// A bit at her position; null when none was made.
EnemyData* MakeBit(const PlayerData* p) {
  // CharaEnemy reports failure with a negative index. An index past the end of EnemyList is
  // refused as well, so callers get null and must check it. Only the position is copied from the
  // player.
  const int i = CharaEnemy(p, kBexilBit);
  if (i < 0 || static_cast<size_t>(i) >= EnemyList.size()) return nullptr;
  EnemyData& bit = EnemyList[static_cast<size_t>(i)];
  bit.pos[0] = p->pos[0];
  bit.pos[1] = p->pos[1];
  bit.pos[2] = p->pos[2];
  return &bit;
}

// A bit that slides out along `heading`, slowing down.
void DashingBit(const PlayerData* p, float speed, float heading) {
  // When no bit could be made, nothing happens and no error is raised.
  if (EnemyData* bit = MakeBit(p)) {
    bit->behaviour = kBexilBitDashing;
    bit->speed = speed;
    bit->heading = heading;
  }
}

}  // namespace

// Counts the bits out for one side by their owner side, character kind and type. The computer
// opponent compares this with kBitsEnough.
int BexilCountObjects(int side) {
  int n = 0;
  for (const EnemyData& e : EnemyList) {
    if (e.ownerSide == side && e.kind == CHARA_BEXIL && e.type == kBexilBit) ++n;
  }
  return n;
}

// ---------------------------------------------------------------- loader

const CharaSpriteSet* BexilSpriteSets(size_t* count) {
  // count may be null when only the table is wanted.
  if (count != nullptr) *count = sizeof kSets / sizeof kSets[0];
  return kSets;
}

// The sprite sets and the whip variant are loaded from the same pack for the colour slot.
void BexilLoad(int colourSlot) {
  const char* pack = CharaPackFor(colourSlot, kBexilPackA, kBexilPackB);
  CharaLoadSets(colourSlot, pack, kSets);
  WhipLoadVariant(colourSlot, kBexilWhipVariant, pack, kBexilWhipKey);
}

// ---------------------------------------------------------------- standard slots

bool BexilActStd(PlayerData* p) { return CharaActNeutral(p); }
// These four slots share CharaActStub; the draw side still gives dash, lose, knockback and shield
// their own poses.
bool BexilActDash(PlayerData* p) { return CharaActStub(p); }
bool BexilActLose(PlayerData* p) { return CharaActStub(p); }
bool BexilActKnockback(PlayerData* p) { return CharaActStub(p); }
bool BexilActShield(PlayerData* p) { return CharaActStub(p); }

// ---------------------------------------------------------------- rifle

bool BexilActRifle(PlayerData* p) {
  // There is a single shot on frame 14. When CharaUseEnergy refuses, no shot is fired, but the
  // action still runs on to CharaCancelOrEnd.
  if (p->actionFrame == 14 && CharaUseEnergy(p, BEXIL_RIFLE)) {
    CharaAim(p);
    (void)CharaBeam(p, kBeamShot, p->pos, p->facing);
    PlaySoundEffect(kSoundShot);
  }
  CharaCancelOrEnd(p, 22, 40);
  return true;
}

// Letting go of WA by frame 9 hands over to the plain rifle. Otherwise the burst fires on frames
// 10, 13, 16 and 19, four shots each paid separately and spread by up to ±0.15 rad.
bool BexilActRifleCharge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (f <= 9 && CharaUp(p->buttons.wa)) return CharaHandOver(p, BEXIL_RIFLE);
  if (InRange(f, 10, 19) && (f - 10) % 3 == 0 && CharaUseEnergy(p, BEXIL_RIFLE_CHARGE)) {
    CharaAim(p);
    const float spread = kiva::RandFloat(-0.15f, 0.15f);
    (void)CharaBeam(p, kBeamBurst, p->pos, p->facing + spread);
    PlaySoundEffect(kSoundShot);
  }
  CharaCancelOrEnd(p, 20, 30);
  return true;
}

// ---------------------------------------------------------------- rockets and missiles

bool BexilActRocket(PlayerData* p) {
  const int f = p->actionFrame;
  // There are shots on the even frames 12 to 26, eight in all, each paid on its own and turned by
  // -0.2 .. 1.2 rad.
  if (InRange(f, 12, 26) && f % 2 == 0 && CharaUseEnergy(p, BEXIL_ROCKET)) SalvoShot(p, kRocket, -0.2f, 1.2f);
  CharaCancelOrEnd(p, 30, 50);
  return true;
}

bool BexilActRocketCharge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (f <= 10 && CharaUp(p->buttons.wb)) return CharaHandOver(p, BEXIL_ROCKET);
  // Letting go of WB by frame 10 falls back to the plain rocket. Otherwise 15 shots (even frames
  // 12 to 40) fan out wider, 0.1 .. 2.4 rad.
  if (InRange(f, 12, 40) && f % 2 == 0 && CharaUseEnergy(p, BEXIL_ROCKET_CHARGE)) SalvoShot(p, kRocket, 0.1f, 2.4f);
  CharaCancelOrEnd(p, 30, 60);
  return true;
}

bool BexilActMissile(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // The hand-over check comes first, so on frame 10 a released WB leaves before the salvo can
  // fire. Held, it gives six missiles on the even frames 10 to 20.
  if (f <= 10 && CharaUp(p->buttons.wb)) return CharaHandOver(p, BEXIL_ROCKET);
  // Paid from the charged rockets' row.
  if (InRange(f, 10, 20) && f % 2 == 0 && CharaUseEnergy(p, BEXIL_ROCKET_CHARGE)) SalvoShot(p, kMissile, 0.8f, 1.6f);
  CharaCancelOrEnd(p, 32, 60);
  return true;
}

bool BexilActMissileSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    SpecialStart(p);
  }
  // There are 14 missiles, on the even frames 10 to 36, each turned 1.2 .. 2.0 rad to alternating
  // sides.
  if (InRange(f, 10, 36) && f % 2 == 0) SalvoShot(p, kMissile, 1.2f, 2.0f);
  CharaCancelOrEnd(p, 38, 60);
  return true;
}

// ---------------------------------------------------------------- bits

bool BexilActBit(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  // The bit's pointer is not needed: MakeBit has already placed it at her position.
  if (f == 10 && CharaUseEnergy(p, BEXIL_BIT)) {
    (void)MakeBit(p);
    PlaySoundEffect(kSoundBit);
  }
  CharaCancelOrEnd(p, 15, 30);
  return true;
}

bool BexilActBitDash(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Paid from the single bit's row.
  if (f == 10 && CharaUseEnergy(p, BEXIL_BIT)) {
    // The bit slides out at speed 10 along her facing, and this action ends through the gliding
    // variant of CharaCancelOrEnd.
    DashingBit(p, 10.0f, p->facing);
    PlaySoundEffect(kSoundBit);
  }
  CharaCancelOrEndGliding(p, 15, 30);
  return true;
}

bool BexilActBitSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  if (f == 10) {
    struct Spiral {
      float start;
      int behaviour;
    };
    // There are four bits, two at start angles 0 and π with one spiral behaviour and two at ±π/2
    // with the other. For these bits speed carries the start angle and attachOffset her position
    // at frame 10. Each bit gets a whip tied to it by its id.
    const Spiral spirals[] = {{0.0f, kBexilBitSpiralMinus},
                              {kPi, kBexilBitSpiralMinus},
                              {kHalfPi, kBexilBitSpiralPlus},
                              {-kHalfPi, kBexilBitSpiralPlus}};
    for (const Spiral& s : spirals) {
      EnemyData* bit = MakeBit(p);
      // A bit that could not be made is skipped, and no whip is created for it.
      if (bit == nullptr) continue;
      bit->attachOffset[0] = p->pos[0];
      bit->attachOffset[1] = p->pos[1];
      bit->attachOffset[2] = p->pos[2];
      bit->speed = s.start;
      bit->behaviour = s.behaviour;
      (void)WhipCreateTable[CHARA_BEXIL](kBexilWhipVariant, p->colourSlot, bit->id);
    }
    PlaySoundEffect(kSoundBit);
  }
  CharaCancelOrEnd(p, 30, 60);
  return true;
}

bool BexilActBitSpecialDash(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    SpecialStart(p);
  }
  if (f == 10) {
    // There are four bits at ±0.35 and ±0.75 rad around her facing, at speed 12 against the single
    // dashing bit's 10.
    for (const float turn : {-0.35f, 0.35f, -0.75f, 0.75f}) DashingBit(p, 12.0f, p->facing + turn);
    PlaySoundEffect(kSoundBit);
  }
  CharaCancelOrEnd(p, 30, 60);
  return true;
}

// ---------------------------------------------------------------- laser, bazooka, hyper

bool BexilActLaser(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    SpecialStart(p);
  }
  if (f == 10) {
    // Her speed is zeroed on the firing frame, so she stands still when the laser appears.
    p->speed = 0.0f;
    (void)CharaLaser(p, kLaserSpecial, p->pos, p->facing);
    PlaySoundEffect(kSoundLaser);
  }
  // GetInputAngle above 2π is taken as no direction held, and then the facing is left alone.
  // Otherwise it turns at most 0.01 rad toward the input each frame.
  if (InRange(f, 10, 70)) {
    // A held direction steers the facing, and the laser with it.
    const float a = GetInputAngle(p->buttons);
    if (!(a > kTwoPi)) TurnToward(p->facing, a, 0.01f);
  }
  CharaCancelOrEnd(p, 70, 90);
  return true;
}

bool BexilActBazooka(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    // The special's shield, held half as long as usual.
    PlayerSetShieldKind(p, 10);
    p->shieldTimer /= 2;
    PlaySoundEffect(kSoundSpecial);
    DarkAdd(100, 0.75f);
    BlurRequest(20, 0.5f, 2);
    (void)CharaCommonEffect(p, 250, 0, p->pos, 0.0f);
  }
  if (f == 25) {
    (void)CharaMissile(p, kShell, p->pos, p->facing);
    PlaySoundEffectTimed(kSoundMissile, 1);
  }
  CharaCancelOrEnd(p, 50, 60);
  return true;
}

bool BexilActHyper(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaHyperFx(120, 0.85f, p->facing, kLineTilt, 120, 0.75f));
  }
  if (f == 15) {
    // The laser fires on frame 15, but the puffs and sparks below start at frame 10.
    p->speed = 0.0f;
    (void)CharaLaser(p, kLaserHyper, p->pos, p->facing);
    PlaySoundEffect(kSoundLaser);
  }
  if (InRange(f, 10, 60) && f % 2 == 0) {
    const int c = CharaSideColour(p);
    float at[3];
    CharaAhead(p, 50.0f, at);
    // The turn is drawn before the code, deliberately.
    (void)CharaTrailPuff(p, 2690, at, p->facing, 0.25f, RunOrder::AngleFirst, c);
    CharaAhead(p, 100.0f, at);
    // The spark is made 100 ahead and pointed back toward her (facing + π), in her side colour.
    SparkCreate(1000, c, 10, 1, p->facing + kPi, at, p->serial);
  }
  CharaCancelOrEnd(p, 80, 100);
  return true;
}

// ---------------------------------------------------------------- selectors

bool BexilSelectActionA(PlayerData* p) { return Select(p); }
// Both selector slots run the same Select.
bool BexilSelectActionB(PlayerData* p) { return Select(p); }

// ---------------------------------------------------------------- computer opponents

namespace {

// Each word lives across calls and frames, and keeping two means the easy opponent and the other
// levels never share one.
ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

constexpr ButtonWord kKeyBitSpecial = BUTTON_SP | BUTTON_HYPER;        // 0x140
constexpr ButtonWord kKeyMissileSpecial = BUTTON_DASH | BUTTON_HYPER;  // 0x180
constexpr ButtonWord kKeyHyper = BUTTON_WB | BUTTON_SP | BUTTON_HYPER; // 0x160
// From four bits out on, the long-range choice becomes the missile special.
constexpr int kBitsEnough = 4;

// What the easy opponent does differently.
struct CpuLevel {
  bool easy;
  int period;          // the random word's renewal
  int specialPeriod;   // the long-range specials on GameFrame mod this == 0
  int shotPeriod;      // the rifle on GameFrame mod this >= shotFrom
  int shotFrom;
  int laserPeriod;     // the special laser on GameFrame mod this == this - 1
};
// The rifle fires on t mod 160 in 140..159, 20 frames of every 160, against 10 of every 260 when
// easy (250..259). The laser comes once per 400 or 600 frames, on the last frame of the period.
constexpr CpuLevel kNormal{false, 10, 60, 160, 140, 400};
constexpr CpuLevel kEasy{true, 15, 120, 260, 250, 600};

void CpuRun(ButtonWord& k, PlayerData* p, ButtonWord* out, const CpuLevel& lv) {
  float d = 0.0f;
  // When there is no opponent, the function returns before *out is written, so the caller's word
  // is left unchanged.
  const PlayerData* o = CharaCpuBegin(k, p, out, lv.period, lv.easy, &d);
  if (o == nullptr) return;
  const int t = GameFrame;
  // Mode 1 circles the arena centre, steering every frame; mode 2 sweeps
  // against the opponent inside the window.
  CharaCpuDefaultMode(p, 1);
  if (p->cpuMode == 1) {
    const float centre[2] = {0.0f, 0.0f};
    float target[2];
    CharaCpuCircle(centre, 400.0f, 600, target);
    CharaCpuSteer(k, p, target);
  } else if (p->cpuMode == 2) {
    float target[2];
    CharaCpuSweep(o, 300.0f, 100, target);
    if (CharaCpuInWindow(150)) CharaCpuSteer(k, p, target);
  }
  CharaCpuSwitchMode(p, 400, false);
  // Below 0.4 of energyB, WB is cleared from the word so no rockets are asked for.
  if (p->energyB < 0.4f) CharaKeyClear(k, BUTTON_WB);
  // Only the harder levels try to cancel; the easy one skips CharaCpuCancelAttempt.
  if (!lv.easy) CharaCpuCancelAttempt(k, p, o);
  // From afar: bits while fewer than four are out, else the missile special.
  if (o->action != ACTION_KNOCKBACK && p->cpuMode == 2 && t % lv.specialPeriod == 0 && d > 400.0f &&
      kiva::RandInt(0, 200) < 50) {
    // Each later rule below overwrites k whole, so when several match, the last one wins. The
    // hyper rule near the end can override every other.
    k = BexilCountObjects(p->side) < kBitsEnough ? kKeyBitSpecial : kKeyMissileSpecial;
  }
  // The rifle burst at an opponent in reach that neither dashes nor shields.
  if (o->action != ACTION_DASH && o->shieldTimer == 0 && t % lv.shotPeriod >= lv.shotFrom && d < 500.0f) {
    k = BUTTON_WA;
  }
  // ... let go at once when it would miss: the single shot instead.
  if (p->action == BEXIL_RIFLE_CHARGE && p->actionFrame <= 10 && o->action != ACTION_DASH && o->actionFrame < 20 &&
      d > 300.0f) {
    // Letting go within the first 10 frames makes BexilActRifleCharge hand over to the single
    // rifle shot.
    k = 0;
  }
  // The special laser from far away at a busy opponent.
  if (o->action != ACTION_DASH && o->action != ACTION_NEUTRAL && o->shieldTimer == 0 && p->hyper >= 1.0f &&
      p->cpuMode == 1 && t % lv.laserPeriod == lv.laserPeriod - 1 && d > 500.0f) {
    // BUTTON_HYPER alone, without SP or DASH, is the key this rule uses for the laser.
    k = BUTTON_HYPER;
  }
  // Steering the laser onto the opponent (let go while it is knocked back).
  if (p->action == BEXIL_LASER && InRange(p->actionFrame, 20, 70)) {
    // Releasing every button while the opponent is knocked back stops the steering; otherwise the
    // laser is turned toward the opponent's position.
    if (o->action == ACTION_KNOCKBACK) {
      k = 0;
    } else {
      CharaCpuSteer(k, p, o->pos);
    }
  }
  // The random term makes the hyper fire on about 5 of every 50 frames that pass all the other
  // checks, and only on hard difficulty or above with at least 3 hyper.
  if (!lv.easy && MatchSetup.difficulty >= DIFFICULTY_HARD && p->hyper >= 3.0f && o->action == ACTION_KNOCKBACK &&
      d > 400.0f && (kiva::RandInt(0, 100) + t) % 50 < 5) {
    k = kKeyHyper;
  }
  CharaCpuRecovery(k, p, lv.easy);
  // out may be null, and then the word is only kept in k for the next frame.
  if (out != nullptr) *out = k;
}

}  // namespace

// Normal and hard levels share this entry; the difference between them is read inside CpuRun from
// MatchSetup.difficulty.
void BexilCpuInput(PlayerData* p, ButtonWord* out) { CpuRun(g_cpuKey, p, out, kNormal); }
void BexilCpuInputEasy(PlayerData* p, ButtonWord* out) { CpuRun(g_cpuKeyEasy, p, out, kEasy); }

// ---------------------------------------------------------------- drawing

namespace {

// "Cycle from t": 0 before t, then 1, 2, 3, 1, 2, 3, ... three frames each.
int LoopFrom(int f, int start) { return f < start ? 0 : 1 + ((f - start) / 3) % 3; }

// The rocket pose: 0 before the salvo, 1 through it, then 2..6, three frames each.
int RocketFrame(int f) {
  // Frames 12..25 hold pose 1 through the salvo, and after that each 3 frames add one, up to 6.
  // For example, f = 30 gives 4/3 + 2 = 3, and f = 45 would give 8 but stops at 6.
  if (f < 12) return 0;
  if (f < 26) return 1;
  const int n = (f - 26) / 3 + 2;
  return n > 6 ? 6 : n;
}

// The bazooka pose: 0 until the shell leaves, then 0..5, five frames each.
int BazookaFrame(int f) { return f < 25 ? 0 : CharaFrameDiv(f - 25, 5, 5); }

}  // namespace

// The layers are written into out and their count is returned; a handler not listed gives 0
// layers. Several actions borrow another's sprites: knockback uses lose, the bit moves use shield,
// and laser and hyper use rifle.
size_t BexilDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]) {
  CharaLayerList l{out, 0, p->facing};
  const int f = p->actionFrame;
  switch (handler) {
    case BEXIL_STD: l.Standing(p, BEXIL_STD); break;
    // Dashing away shifts the dash pose by 3, so the forward and backward cycles use different
    // frames of the set.
    case BEXIL_DASH: l.Facing(BEXIL_DASH, (CharaDashAway(p) ? 3 : 0) + CharaCycle(f / 3), true, true); break;
    case BEXIL_LOSE: l.Facing(BEXIL_LOSE, CharaKnockOutFrame(p), true); break;
    case BEXIL_KNOCKBACK: l.Facing(BEXIL_LOSE, CharaCycle(f / 3), true); break;
    case BEXIL_SHIELD:
    case BEXIL_BIT:
    case BEXIL_BIT_DASH:
    case BEXIL_BIT_SPECIAL_DASH: l.Facing(BEXIL_SHIELD, CharaFrameDiv(f, 3, 3), true); break;
    // The loop starts at frame 10, the frame on which the four spiral bits leave.
    case BEXIL_BIT_SPECIAL: l.Facing(BEXIL_SHIELD, LoopFrom(f, 10), true); break;
    case BEXIL_RIFLE: l.Facing(BEXIL_RIFLE, CharaStepFrom(f, 15, 3, 4), true); break;
    case BEXIL_RIFLE_CHARGE: l.Facing(BEXIL_RIFLE, CharaStepFrom(f, 20, 3, 4), true); break;
    case BEXIL_ROCKET: l.Facing(BEXIL_ROCKET, RocketFrame(f), true); break;
    case BEXIL_ROCKET_CHARGE:
    case BEXIL_MISSILE:
    case BEXIL_MISSILE_SPECIAL: l.Facing(BEXIL_ROCKET_CHARGE, LoopFrom(f, 12), true); break;
    case BEXIL_LASER: l.Facing(BEXIL_RIFLE, CharaStepFrom(f, 50, 5, 4), true); break;
    case BEXIL_BAZOOKA: l.Facing(BEXIL_BAZOOKA, BazookaFrame(f), true); break;
    case BEXIL_HYPER: l.Facing(BEXIL_RIFLE, CharaStepFrom(f, 80, 5, 4), true); break;
    default: break;
  }
  return l.n;
}

namespace {

// BexilDrawLayers is passed as the callback, so every draw entry below differs only in the handler
// code it asks for.
void DrawPose(PlayerData* p, ActionCode handler) { CharaDrawLayered(p, handler, &BexilDrawLayers); }

}  // namespace

void BexilDrawStd(PlayerData* p) { DrawPose(p, BEXIL_STD); }
void BexilDrawDash(PlayerData* p) { DrawPose(p, BEXIL_DASH); }
void BexilDrawLose(PlayerData* p) { DrawPose(p, BEXIL_LOSE); }
void BexilDrawKnockback(PlayerData* p) { DrawPose(p, BEXIL_KNOCKBACK); }
void BexilDrawShield(PlayerData* p) { DrawPose(p, BEXIL_SHIELD); }
void BexilDrawRifle(PlayerData* p) { DrawPose(p, BEXIL_RIFLE); }
void BexilDrawRifleCharge(PlayerData* p) { DrawPose(p, BEXIL_RIFLE_CHARGE); }
void BexilDrawRocket(PlayerData* p) { DrawPose(p, BEXIL_ROCKET); }
void BexilDrawRocketCharge(PlayerData* p) { DrawPose(p, BEXIL_ROCKET_CHARGE); }
void BexilDrawBit(PlayerData* p) { DrawPose(p, BEXIL_BIT); }
void BexilDrawBitDash(PlayerData* p) { DrawPose(p, BEXIL_BIT_DASH); }
void BexilDrawBitSpecial(PlayerData* p) { DrawPose(p, BEXIL_BIT_SPECIAL); }
void BexilDrawBitSpecialDash(PlayerData* p) { DrawPose(p, BEXIL_BIT_SPECIAL_DASH); }
void BexilDrawMissile(PlayerData* p) { DrawPose(p, BEXIL_MISSILE); }
void BexilDrawMissileSpecial(PlayerData* p) { DrawPose(p, BEXIL_MISSILE_SPECIAL); }
void BexilDrawLaser(PlayerData* p) { DrawPose(p, BEXIL_LASER); }
void BexilDrawBazooka(PlayerData* p) { DrawPose(p, BEXIL_BAZOOKA); }
void BexilDrawHyper(PlayerData* p) { DrawPose(p, BEXIL_HYPER); }
