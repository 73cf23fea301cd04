// ROSK: loader, act handlers, selectors, computer opponents and draws.
#include "game/characters/rosk.h"

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/weapons/flash.h"

const char kRoskPackA[] = "mdl\\charaRoskA.dat";
const char kRoskPackB[] = "mdl\\charaRoskB.dat";

namespace {

// Attack codes of his weapon kinds.
constexpr int kLanceRed = 100, kLanceRedSpread = 105, kChargedRed = 110;
constexpr int kLanceBlue = 150, kLanceBlueSpread = 155, kChargedBlue = 160;
// Each weapon kind pairs a red code with a blue one 50 higher, and the attacks alternate between
// the two.
constexpr int kSwordRed = 200, kSwordBlue = 250, kSwordRedFar = 201, kSwordBlueFar = 251, kSwordRedNear = 202,
              kSwordBlueNear = 252;
constexpr int kChainFirst = 500, kChainSecond = 510;
constexpr int kLaserBeam = 100, kLaserWide = 150;
constexpr int kStrikeA = 200, kStrikeB = 250;
constexpr int kBlastBig = 310, kBlast = 311, kBlastMid = 360;
constexpr int kWingRed = 100, kWingBlue = 150;
// His own effects.
constexpr int kEffectAura = 300, kEffectChainAura = 500, kEffectAuraFlash = 560;
constexpr int kEffectHyperWingRed = 700, kEffectHyperWingRedBack = 701, kEffectHyperWingBlue = 750,
              kEffectHyperWingBlueBack = 751;

// Sounds.
constexpr int kSoundLance = 16, kSoundLaser = 18, kSoundSword = 14, kSoundStrike = 11, kSoundHeat = 38;

// pi / 4, the tilt given to CharaSpecialFx by the laser special and the far sword special.
constexpr float kSpeedlineTilt = 0.7853982f;
// 2pi / 3: the chain special's three centres lie at the facing and this turn either side.
constexpr float kThirdTurn = 2.0943952f;

// Twenty sets for RoskLoad and RoskSpriteSets; the 9 dash images cover RoskDrawLayers' six
// toward-images and the away-images from index 6.
const CharaSpriteSet kSets[] = {
    {ROSK_STD, "rk_std0%d", 3, 96.0f},           {ROSK_FWD, "rk_fwd0%d", 3, 96.0f},
    {ROSK_BCK, "rk_bck0%d", 3, 96.0f},           {ROSK_LOSE, "rk_los0%d", 6, 96.0f},
    {ROSK_SHIELD, "rk_sld0%d", 5, 96.0f},        {ROSK_DASH, "rk_dsh0%d", 9, 96.0f},
    {ROSK_CHAIN, "rk_atkA0%d", 7, 96.0f},        {ROSK_ATK_B, "rk_atkB0%d", 6, 96.0f},
    {ROSK_WING, "rk_atkC0%d", 5, 96.0f},         {ROSK_RNG, "rk_rng0%d", 2, 512.0f},
    {ROSK_SYSTEM, "rk_system", 1, 512.0f},       {ROSK_SET_LANCE_R, "rk_lnceR%d", 6, 128.0f},
    {ROSK_SET_LANCE_B, "rk_lnceB%d", 6, 128.0f}, {ROSK_SET_SWORD_R, "rk_swordR%d", 6, 160.0f},
    {ROSK_SET_SWORD_B, "rk_swordB%d", 6, 160.0f}, {ROSK_SET_WING_R, "rk_wingR", 1, 320.0f},
    {ROSK_SET_WING_B, "rk_wingB", 1, 320.0f},    {ROSK_SET_CHAIN, "rk_chain0%d", 5, 72.0f},
    {ROSK_SET_AURA, "rk_aura%d", 2, 128.0f},     {ROSK_SET_LASER, "rk_laser", 1, 128.0f},
};

ActionCode ChooseSwordSpecial(PlayerData* p) {
  // Strictly below kRoskSwordSpecialReach gives the near version; at or beyond it, the far one.
  return PlayerGetDistanceToOpponent(p) < kRoskSwordSpecialReach ? ROSK_SWORD_SPECIAL : ROSK_SWORD_SPECIAL_FAR;
}

const CharaSpecialCodes kSpecials{ROSK_HYPER, ROSK_WING, ROSK_SWORD_SPECIAL, ROSK_CHAIN_SPECIAL,
                                  ROSK_LASER_SPECIAL};
const CharaMoveCodes kMoves{ROSK_ATK_B, -1, ROSK_CHAIN, ROSK_LASER, ROSK_LANCE_DASH, ROSK_LANCE_CHARGE};
// The single entry ties ROSK_SWORD_SPECIAL to this distance pick; the count 1 in the selectors
// matches it.
const CharaChooser kChoosers[] = {{ROSK_SWORD_SPECIAL, &ChooseSwordSpecial}};

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The unit vector of an angle times a length, added to a point (z kept).
void Along(const float from[3], float angle, float length, float out[3]) {
  out[0] = from[0] + length * GameCos(angle);
  out[1] = from[1] + length * GameSin(angle);
  out[2] = from[2];
}

// Wing and hyper: face right when the opponent is on the right, else left.
void FaceOpponentSide(PlayerData* p) {
  // With no opponent, or with equal x, he faces pi.
  const PlayerData* o = PlayerGetOpponent(p->side);
  const float a = (o != nullptr && p->pos[0] < o->pos[0]) ? 0.0f : kPi;
  // Aim is set along with facing, so the direction holds for the moves that use aim.
  p->facing = a;
  p->aim = a;
}

// A thrown shot at a turned offset, along the facing.
void ThrowAt(PlayerData* p, int code, float u, float v) {
  float at[3];
  // u and v are turned by the facing in CharaTurnedOffset; the missile then flies along the facing
  // from that point.
  CharaTurnedOffset(p, u, v, at);
  (void)CharaMissile(p, code, at, p->facing);
}

// The chain stages' hit test: with the hit confirmed after frame 5, SP held
// and WB pressed start the strike, else `pressed` starts `next`.
bool ChainOnHit(PlayerData* p, ButtonWord pressed, ActionCode next) {
  // Needs a confirmed melee hit (meleeConnected exactly 1) after frame 5; before that nothing
  // starts.
  if (p->meleeConnected != 1 || p->actionFrame <= 5) return false;
  // The strike takes priority: SP held with WB pressed starts ROSK_ATK_B even when `pressed` is
  // also down.
  if (CharaHeld(p->buttons.sp) && CharaPressed(p->buttons.wb)) return CharaStartAction(p, ROSK_ATK_B);
  // Returns CharaStartAction's result, so it is false too when the start is refused.
  if (CharaAllPressed(p, pressed)) return CharaStartAction(p, next);
  return false;
}

// The aura pillars of the sword specials: every fifth frame below 60, behind him.
void AuraPillars(PlayerData* p, float behind) {
  // Frames 0, 5, ..., 55 give twelve pillars, each placed `behind` units back along the facing.
  if (p->actionFrame % 5 != 0 || p->actionFrame >= 60) return;
  float at[3];
  Along(p->pos, p->facing, -behind, at);
  (void)CharaOwnEffect(p, kEffectAura, 0, at, p->facing);
}

}  // namespace

// ---------------------------------------------------------------- loader

const CharaSpriteSet* RoskSpriteSets(size_t* count) {
  // count may be null; it is taken from the array size, 20 here.
  if (count != nullptr) *count = sizeof kSets / sizeof kSets[0];
  return kSets;
}

void RoskLoad(int colourSlot) { CharaLoadSets(colourSlot, CharaPackFor(colourSlot, kRoskPackA, kRoskPackB), kSets); }

// ---------------------------------------------------------------- standard slots

bool RoskActStd(PlayerData* p) { return CharaActNeutral(p); }
// Dash, knock-back, shield and lose do no more than CharaActStub.
bool RoskActDash(PlayerData* p) { return CharaActStub(p); }
bool RoskActKnockback(PlayerData* p) { return CharaActStub(p); }
bool RoskActShield(PlayerData* p) { return CharaActStub(p); }
bool RoskActLose(PlayerData* p) { return CharaActStub(p); }

// ---------------------------------------------------------------- lances

bool RoskActLance(PlayerData* p) {
  // Both lances come at frame 12, each with its own energy check; with energy for one only, just
  // the red one at +r is thrown, and the blue mirrors it at -r.
  if (p->actionFrame == 12) {
    if (CharaUseEnergy(p, ROSK_LANCE)) {
      // r is drawn only when the energy is paid, so a failed payment also skips a random draw.
      const float r = kiva::RandFloat(60.0f, 120.0f);
      ThrowAt(p, kLanceRed, -10.0f, r);
      PlaySoundEffect(kSoundLance);
    }
    if (CharaUseEnergy(p, ROSK_LANCE)) {
      const float r = kiva::RandFloat(60.0f, 120.0f);
      ThrowAt(p, kLanceBlue, -10.0f, -r);
      PlaySoundEffect(kSoundLance);
    }
  }
  CharaCancelOrEnd(p, 15, 30);
  return true;
}

bool RoskActLanceCharge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Letting WA go before frame 12 hands over to the plain lance pair; RoskCpu's rule 5 drops all
  // keys at frame 10 to reach this.
  if (f < 12 && CharaUp(p->buttons.wa)) return CharaHandOver(p, ROSK_LANCE);
  if (f == 15 && CharaUseEnergy(p, ROSK_LANCE_CHARGE)) {
    CharaAim(p);
    // A ring of 24 pointing outward in fixed directions, whatever the facing.
    for (int i = -12; i <= 11; ++i) {
      // Step pi / 12: i = -12 gives -pi and i = 11 gives 11pi/12, each lance 120 out along its own
      // angle; even i are red, odd i blue, negative ones included since their % 2 is -1.
      const float a = static_cast<float>(i) * kPi / 12.0f;
      float at[3];
      Along(p->pos, a, 120.0f, at);
      (void)CharaMissile(p, i % 2 == 0 ? kChargedRed : kChargedBlue, at, a);
    }
    PlaySoundEffect(kSoundLance);
  }
  CharaCancelOrEnd(p, 30, 50);
  return true;
}

bool RoskActLanceDash(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Frames 10, 14, ..., 30 give six lances, each paying its own energy; ((f - 10) / 4) % 2 makes
  // 10 red, 14 blue and so on.
  if (InRange(f, 10, 33) && (f - 10) % 4 == 0 && CharaUseEnergy(p, ROSK_LANCE_DASH)) {
    // Length, then direction, scatter the start point 60 to 160 from him; every lance flies along
    // the facing, re-aimed after the point is drawn.
    const float length = kiva::RandFloat(60.0f, 160.0f);
    const float turn = kiva::RandFloat(-kPi, kPi);
    float at[3];
    Along(p->pos, turn, length, at);
    CharaAim(p);
    (void)CharaMissile(p, ((f - 10) / 4) % 2 == 0 ? kLanceRedSpread : kLanceBlueSpread, at, p->facing);
    PlaySoundEffect(kSoundLance);
  }
  CharaCancelOrEndFriction(p, 35, 50, 0.5f);
  return true;
}

// ---------------------------------------------------------------- chains

bool RoskActChain(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // At frame 5 he stops and sends the first chain from 30 ahead, with its aura at the same spot.
  if (f == 5 && CharaUseEnergy(p, ROSK_CHAIN)) {
    p->speed = 0.0f;
    float at[3];
    CharaAhead(p, 30.0f, at);
    (void)CharaOwnEffect(p, kEffectChainAura, 0, at, p->facing);
    (void)CharaMissile(p, kChainFirst, at, p->facing);
  }
  // WA on a confirmed hit leads on to the second chain; ChainOnHit may start the strike instead.
  if (ChainOnHit(p, BUTTON_WA, ROSK_CHAIN2)) return true;
  CharaCancelOrEndFriction(p, 30, 80, 1.5f);
  return true;
}

bool RoskActChain2(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Six chains on frames 5, 10, ..., 30, each with its own energy check.
  if (InRange(f, 5, 30) && f % 5 == 0 && CharaUseEnergy(p, ROSK_CHAIN2)) {
    p->speed = 0.0f;
    // u is always behind him (-80 to -40); (f / 5) % 2 puts frames 10, 20 and 30 on the negative
    // side, 5, 15 and 25 on the positive.
    const float u = kiva::RandFloat(-80.0f, -40.0f);
    float v = kiva::RandFloat(20.0f, 160.0f);
    if ((f / 5) % 2 == 0) v = -v;
    float at[3];
    CharaTurnedOffset(p, u, v, at);
    const PlayerData* o = PlayerGetOpponent(p->side);
    // Each chain aims from its own start point at the opponent, or along the facing when there is
    // none.
    const float toOpponent = o != nullptr ? GameAtan2(o->pos[1] - at[1], o->pos[0] - at[0]) : p->facing;
    (void)CharaOwnEffect(p, kEffectChainAura, 0, at, p->facing);
    (void)CharaMissile(p, kChainSecond, at, toOpponent);
  }
  // WB on a confirmed hit goes on to the laser.
  if (ChainOnHit(p, BUTTON_WB, ROSK_LASER)) return true;
  CharaCancelOrEnd(p, 50, 80);
  return true;
}

bool RoskActChainSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  if (f == 25) {
    CharaAim(p);
    // Three centres, at the facing and 2pi/3 either side, 120 out from him.
    for (const float d : {0.0f, kThirdTurn, -kThirdTurn}) {
      float centre[3];
      Along(p->pos, p->facing + d, 120.0f, centre);
      for (int k = 0; k < 5; ++k) {
        // Five chains per centre, 2pi/5 apart, the first pointing along the centre's own
        // direction: 15 chains, none paying energy.
        const float a = p->facing + d + static_cast<float>(k) * kTwoPi / 5.0f;
        (void)CharaOwnEffect(p, kEffectChainAura, 0, centre, a);
        (void)CharaMissile(p, kChainFirst, centre, a);
      }
    }
  }
  // Flashes on frames 10, 20, 30 and 40 at random angles.
  if (InRange(f, 10, 40) && f % 10 == 0) {
    const float a = kiva::RandFloat(-kPi, kPi);
    (void)CharaOwnEffect(p, kEffectAuraFlash, 0, p->pos, a);
  }
  // On each of frames 20 to 40 with the opponent inside 320, its heat rises by 0.1: up to 21
  // frames, 2.1 in all. RoskCpu's rule 8 turns to the wing once heat reaches 1.
  if (InRange(f, 20, 40) && PlayerGetDistanceToOpponent(p) < 320.0f) {
    if (PlayerData* o = PlayerGetOpponent(p->side)) {
      o->heat += 0.1f;
      PlaySoundEffectTimed(kSoundHeat, 4);
    }
  }
  CharaCancelOrEnd(p, 50, 80);
  return true;
}

// ---------------------------------------------------------------- laser and swords

bool RoskActLaser(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // WB let go by frame 10 hands over to the sword; this test runs first, so a release at frame 10
  // itself wins over the laser.
  if (f <= 10 && CharaUp(p->buttons.wb)) return CharaHandOver(p, ROSK_SWORD);
  if (f == 10 && CharaUseEnergy(p, ROSK_LASER)) {
    (void)CharaLaser(p, kLaserBeam, p->pos, p->facing);
    PlaySoundEffect(kSoundLaser);
  }
  CharaCancelOrEnd(p, 50, 60);
  return true;
}

bool RoskActLaserSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(p->facing, kSpeedlineTilt));
  }
  // The wide laser costs no energy; on frames 11 to 59 he can drift by input at factor 0.5.
  if (f == 10) {
    (void)CharaLaser(p, kLaserWide, p->pos, p->facing);
    PlaySoundEffect(kSoundLaser);
  }
  if (InRange(f, 11, 59)) CharaMoveByInput(p, 0.5f);
  CharaCancelOrEnd(p, 60, 80);
  return true;
}

bool RoskActSword(PlayerData* p) {
  const int f = p->actionFrame;
  // Even frames 12 to 28 give nine swords, each paying energy; (f / 2) % 2 makes 12 red, 14 blue
  // and so on.
  if (InRange(f, 12, 28) && f % 2 == 0 && CharaUseEnergy(p, ROSK_SWORD)) {
    // u from -150 to 0 starts each sword behind him, v within 180 either side.
    const float u = -kiva::RandFloat(0.0f, 150.0f);
    const float v = kiva::RandFloat(-180.0f, 180.0f);
    ThrowAt(p, (f / 2) % 2 == 0 ? kSwordRed : kSwordBlue, u, v);
    PlaySoundEffectTimed(kSoundSword, 4);
  }
  CharaCancelOrEnd(p, 30, 50);
  return true;
}

bool RoskActSwordSpecialFar(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(p->facing, kSpeedlineTilt));
  }
  // Every frame from 5 to 45, 41 swords with no energy check; u = -RandFloat(-50, 100) runs from
  // -100 to 50, so some start ahead of him.
  if (InRange(f, 5, 45)) {
    const float u = -kiva::RandFloat(-50.0f, 100.0f);
    const float v = kiva::RandFloat(-200.0f, 200.0f);
    ThrowAt(p, f % 2 == 0 ? kSwordRedFar : kSwordBlueFar, u, v);
    PlaySoundEffectTimed(kSoundSword, 4);
  }
  AuraPillars(p, 150.0f);
  CharaCancelOrEnd(p, 60, 80);
  return true;
}

bool RoskActSwordSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  // Even frames 6 to 46 give 21 swords on a circle of radius 100 to 240 around the opponent, or
  // around him when there is none.
  if (InRange(f, 6, 46) && f % 2 == 0) {
    // Around the opponent, every sword pointing at it.
    const float a = kiva::RandFloat(-kPi, kPi);
    const float length = kiva::RandFloat(100.0f, 240.0f);
    const PlayerData* o = PlayerGetOpponent(p->side);
    float at[3];
    // a + pi turns each sword back toward the circle's centre.
    Along(o != nullptr ? o->pos : p->pos, a, length, at);
    (void)CharaMissile(p, (f / 2) % 2 == 0 ? kSwordRedNear : kSwordBlueNear, at, a + kPi);
    PlaySoundEffectTimed(kSoundSword, 4);
  }
  // This special ends through CharaTryEnd at 60 alone, with no CharaCancelOrEnd.
  AuraPillars(p, 100.0f);
  (void)CharaTryEnd(p, 60);
  return true;
}

// ---------------------------------------------------------------- strike

bool RoskActAtkB(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Four strikes three frames apart, each paying energy; (f - 12) % 6 gives kStrikeA at 12 and 18,
  // kStrikeB at 15 and 21.
  if ((f == 12 || f == 15 || f == 18 || f == 21) && CharaUseEnergy(p, ROSK_ATK_B)) {
    p->speed = 0.0f;
    // Each lands 70 to 100 ahead, within 60 either side.
    const float u = kiva::RandFloat(70.0f, 100.0f);
    const float v = kiva::RandFloat(-60.0f, 60.0f);
    float at[3];
    CharaTurnedOffset(p, u, v, at);
    const int code = (f - 12) % 6 == 0 ? kStrikeA : kStrikeB;
    (void)CharaOwnEffect(p, code, 0, at, p->facing);
    (void)CharaCommonEffect(p, 100, 0, at, p->facing);
    const int i = CharaFlash(p, code, at, p->facing);
    // Only the last strike's flash gets knockback 15; a negative flash index is skipped.
    if (f == 21 && i >= 0) FlashList[static_cast<size_t>(i)].knockback = 15.0f;
    PlaySoundEffectTimed(kSoundStrike, 3);
  }
  CharaCancelOrEnd(p, 30, 40);
  return true;
}

// ---------------------------------------------------------------- wings and hyper

bool RoskActWing(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    FaceOpponentSide(p);
    CharaStartSequence(p, CharaSpecialFx(p->facing, 0.0f));
    // Six wings at headings i * pi / 3, from -pi to 2pi/3; i % 2 is 0 for -2, 0 and 2, red
    // spinning +0.1, and nonzero for the odd ones, blue spinning -0.1.
    for (int i = -3; i <= 2; ++i) {
      const bool red = i % 2 == 0;
      const int index = CharaEnemy(p, red ? kWingRed : kWingBlue);
      if (index < 0 || static_cast<size_t>(index) >= EnemyList.size()) continue;
      EnemyData& wing = EnemyList[static_cast<size_t>(index)];
      wing.spin = red ? 0.1f : -0.1f;
      wing.heading = static_cast<float>(i) * kPi / 3.0f;
    }
  }
  // He can drift by input at factor 0.5 on frames 11 to 79.
  if (InRange(f, 11, 79)) CharaMoveByInput(p, 0.5f);
  CharaCancelOrEnd(p, 100, 120);
  return true;
}

namespace {

// The hyper's particles: one of `type` in colour column `column`, in an
// ellipse below the fighter (the angle is drawn before the distance).
void HyperParticle(const PlayerData* p, int type, int column) {
  // Angle, then distance; the y offset is a quarter of the x one, flattening the circle into an
  // ellipse centred 100 below him.
  const float a = kiva::RandFloat(-kPi, kPi);
  const float r = kiva::RandFloat(50.0f, 200.0f);
  const float at[3] = {p->pos[0] + r * GameCos(a), p->pos[1] + 0.25f * r * GameSin(a) - 100.0f, p->pos[2]};
  ParticleCreate(type, CharaSideColour(p, column), at, kHalfPi, p->serial, 0, 1);
}

}  // namespace

bool RoskActHyper(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    FaceOpponentSide(p);
    p->speed = 0.0f;
    CharaStartSequence(p, CharaHyperFx(150, 0.85f, p->facing, 0.0f, 150, 0.6f));
  }
  // Even frames 6 to 60 add a red and a blue wing; f % 4 == 0 picks red front with blue back, the
  // other frames the reverse pair.
  if (InRange(f, 6, 60) && f % 2 == 0) {
    const bool quarter = f % 4 == 0;
    (void)CharaOwnEffect(p, quarter ? kEffectHyperWingRed : kEffectHyperWingRedBack, 0, p->pos, -kHalfPi);
    (void)CharaOwnEffect(p, quarter ? kEffectHyperWingBlueBack : kEffectHyperWingBlue, 0, p->pos, -kHalfPi);
  }
  if (InRange(f, 10, 50)) {
    // Every frame 10 to 50, two flashes 210 to either side: the big code on multiples of 10, the
    // middle one on other multiples of 5, the small one otherwise; 15 gives kBlastMid, 16 kBlast.
    const int code = f % 10 == 0 ? kBlastBig : (f % 5 == 0 ? kBlastMid : kBlast);
    const float right[3] = {p->pos[0] + 210.0f, p->pos[1] - 30.0f, p->pos[2]};
    const float left[3] = {p->pos[0] - 210.0f, p->pos[1] - 30.0f, p->pos[2]};
    (void)CharaFlash(p, code, right, 0.0f);
    (void)CharaFlash(p, code, left, 0.0f);
  }
  if (InRange(f, 4, 72) && f % 3 == 0) {
    const float at[3] = {p->pos[0], p->pos[1] - 150.0f, p->pos[2]};
    // Every third frame 4 to 72, a puff 150 below him; colour column 0 on multiples of 6, else
    // column 1.
    const int sub = CharaSideColour(p, f % 6 == 0 ? 0 : 1);
    if (EffectData* e = CharaTrailPuff(p, 2690, at, kHalfPi, 0.25f, RunOrder::CodeFirst, sub)) e->scale = 0.5f;
  }
  // Two particle streams: type 1000 on even frames 9 to 75, type 1100 on every frame 10 to 70.
  if (InRange(f, 9, 75) && f % 2 == 0) HyperParticle(p, 1000, 1);
  if (InRange(f, 10, 70)) HyperParticle(p, 1100, 0);
  // The push comes at frame 65, after the blasts stop at 50.
  if (f == 65) {
    (void)PlayerPushOpponent(p, 360.0f, 20.0f);
    (void)CharaCommonEffect(p, 2700, 0, p->pos, 0.0f);
  }
  CharaCancelOrEnd(p, 100, 120);
  return true;
}

// ---------------------------------------------------------------- selectors

bool RoskSelectActionA(PlayerData* p) { return CharaSelectChoosing(p, kSpecials, kMoves, kChoosers, 1); }
// Both selector tables share the same specials, moves and chooser, so A and B pick alike.
bool RoskSelectActionB(PlayerData* p) { return CharaSelectChoosing(p, kSpecials, kMoves, kChoosers, 1); }

// ---------------------------------------------------------------- computer opponents

namespace {

ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

constexpr ButtonWord kKeyLanceCharge = 0x10, kKeyLaser = 0x20, kKeyChain = 0x50, kKeyStrike = 0x60;
constexpr ButtonWord kKeyLaserSpecial = 0x100, kKeySwordSpecial = 0x120, kKeyWing = 0x140, kKeyChainSpecial = 0x180;

// The differences of the easy opponent.
struct CpuLevel {
  int renew;              // key renewal period
  int window;             // mode-2 steering window
  int lancePeriod;        // the WA presses of rule 2, every this many frames
  int laserFrom;          // rule 3: GameFrame mod 200 from this
  int specialPeriod;      // rules 6 and 7: GameFrame mod this
  int specialFar;         //   the laser special at this value
  int specialNear;        //   the chain special at this value
  int meleeOdds;          // rule 8: RandInt(0, odds) < 10
  int meleeSpecialPeriod; //   specials in the first 30 frames of this period
  bool swordSpecialOdd;   // rule 10 also takes the sword special on odd frames
  bool hyper;             // rule 11
  bool recoveryAlways;    // rule 12
};
// In field order; rules 6 and 7 each fire once per specialPeriod, at remainders 399 and 299 for
// normal, 599 and 299 for easy.
constexpr CpuLevel kNormal{10, 150, 15, 180, 400, 399, 299, 200, 300, true, true, false};
constexpr CpuLevel kEasy{15, 100, 20, 190, 600, 599, 299, 300, 400, false, false, true};

// The opponent is free to be hit by a special: out of dash (and, for the
// far rule, out of neutral), without a shield, with a stock of the gauge.
bool SpecialOpening(const PlayerData* p, const PlayerData* o) {
  // All four must hold: the opponent neither dashing nor neutral, with no shield, and his own
  // gauge at 1 or more. Both special rules use this same test.
  return o->action != ACTION_DASH && o->action != ACTION_NEUTRAL && o->shieldTimer == 0 && p->hyper >= 1.0f;
}

// Rules run in order and a later one overwrites k wholesale, so their order decides which key wins
// on a shared frame.
void RoskCpu(ButtonWord& k, PlayerData* p, ButtonWord* out, const CpuLevel& lv) {
  const int t = GameFrame;
  const PlayerData* o = PlayerGetOpponent(p->side);
  // With no opponent the key word is passed out unchanged.
  if (o == nullptr) {
    if (out != nullptr) *out = k;
    return;
  }
  const float d = PlayerGetDistanceToOpponent(p);

  // Mode 1 circles the arena's centre, always steering; mode 2 orbits the
  // opponent inside the steering window.
  CharaCpuDefaultMode(p, 1);
  if (p->cpuMode == 1) {
    const float centre[2] = {0.0f, 0.0f};
    float target[2];
    CharaCpuCircle(centre, -420.0f, 600, target);
    CharaCpuSteer(k, p, target);
  } else if (p->cpuMode == 2 && CharaCpuInWindow(lv.window)) {
    float target[2];
    // The orbit radius grows with distance: at d = 300 it is -(400 / 4) = -100.
    CharaCpuCircle(o->pos, -((d + 100.0f) / 4.0f), 300, target);
    CharaCpuSteer(k, p, target);
  }
  CharaCpuSwitchMode(p, 400, false);

  const bool knocked = o->action == ACTION_KNOCKBACK;
  // 1. No SP from afar.
  if (CharaKeyHas(k, BUTTON_SP) && d > 500.0f) CharaKeyClear(k, BUTTON_SP);
  // 2. From afar, now and then, WA alone (the lance charge), let go between.
  if ((t + 255) % 600 >= 550 && d > 400.0f) {
    if ((t + 255) % lv.lancePeriod == 0) {
      k = kKeyLanceCharge;
    } else {
      CharaKeyClear(k, BUTTON_WA);
    }
  }
  // 3. The laser at a far opponent that neither dashes nor shields.
  if (o->action != ACTION_DASH && o->shieldTimer == 0 && t % 200 >= lv.laserFrom && d > 500.0f) k = kKeyLaser;
  // 4. No WB short of energy.
  if (p->energyB < 0.4f) CharaKeyClear(k, BUTTON_WB);
  // 5. A charge that cannot pay its ring lets go: the tap throws the lance pair.
  if (p->action == ROSK_LANCE_CHARGE && p->actionFrame == 10 && p->energyA < CharaCost(ROSK_LANCE_CHARGE).costA) {
    k = 0;
  }
  // 6. and 7. The laser special from afar, the chain special from near.
  if (SpecialOpening(p, o) && p->cpuMode == 1 && t % lv.specialPeriod == lv.specialFar && d > 500.0f) {
    k = kKeyLaserSpecial;
  }
  if (SpecialOpening(p, o) && p->cpuMode == 2 && t % lv.specialPeriod == lv.specialNear && d < 300.0f) {
    k = kKeyChainSpecial;
  }
  // 8. Near a shieldless opponent out of neutral: the chain, or a special.
  if (CharaCpuMeleeReach(o, d, lv.meleeOdds)) {
    // In the first 30 frames of each meleeSpecialPeriod, with a full gauge and an opponent not
    // knocked: the chain special while its heat is below 1, which raises heat, else the wing.
    if (t % lv.meleeSpecialPeriod < 30 && p->hyper >= 1.0f && !knocked) {
      k = o->heat < 1.0f ? kKeyChainSpecial : kKeyWing;
    } else {
      k = kKeyChain;
    }
  }
  // 9. The chain's follow-up: let go, then WA alone on a confirmed hit.
  if (p->action == ROSK_CHAIN) {
    // Let go at frame 12 if the opponent is knocked, then on a confirmed hit press WA alone at 13,
    // which ChainOnHit turns into the second chain.
    if (p->actionFrame == 12 && knocked) k = 0;
    if (p->actionFrame == 13 && p->meleeConnected == 1) k = kKeyLanceCharge;
  }
  // 10. The second chain's follow-up: the sword special, the strike or the laser.
  if (p->action == ROSK_CHAIN2) {
    if (p->actionFrame == 20 && knocked) k = 0;
    if (p->actionFrame == 21 && p->meleeConnected == 1) {
      // With gauge and closer than 200: the sword special, on every frame for normal and on even
      // frames only for easy. Otherwise the strike when near or short of WB energy, the laser when
      // neither.
      if (p->hyper >= 1.0f && d < 200.0f && (lv.swordSpecialOdd || t % 2 == 0)) {
        k = kKeySwordSpecial;
      } else if (d < 200.0f || p->energyB < 0.6f) {
        k = kKeyStrike;
      } else {
        k = kKeyLaser;
      }
    }
  }
  // 11. The hyper at a knocked opponent near by (hard only).
  if (lv.hyper) CharaCpuHyperAttempt(k, p, o, d, 300.0f);
  // 12. Recovery from knock-back.
  CharaCpuRecovery(k, p, lv.recoveryAlways);
  if (out != nullptr) *out = k;
}

}  // namespace

void RoskCpuInput(PlayerData* p, ButtonWord* out) {
  // The key word is renewed before the rules edit it.
  CharaCpuRenew(g_cpuKey, kNormal.renew);
  RoskCpu(g_cpuKey, p, out, kNormal);
}

void RoskCpuInputEasy(PlayerData* p, ButtonWord* out) {
  CharaCpuRenew(g_cpuKeyEasy, kEasy.renew);
  // Easy only: on frames 71 to 169 of every 170, WA and WB are cleared before the rules run; later
  // rules can still set them again.
  if (GameFrame % 170 > 70) CharaKeyClear(g_cpuKeyEasy, BUTTON_WA | BUTTON_WB);
  RoskCpu(g_cpuKeyEasy, p, out, kEasy);
}

// ---------------------------------------------------------------- drawing

size_t RoskDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]) {
  CharaLayerList l{out, 0, p->facing};
  const int f = p->actionFrame;
  switch (handler) {
    case ROSK_STD: l.Standing(p, ROSK_STD); break;
    // Away: 6 plus CharaCycle of f / 3, the last images of the 9; toward: (f / 2) % 6, the first
    // six.
    case ROSK_DASH: l.Facing(ROSK_DASH, CharaDashAway(p) ? 6 + CharaCycle(f / 3) : (f / 2) % 6, true, true); break;
    case ROSK_LOSE: l.Facing(ROSK_LOSE, CharaKnockOutFrame(p), true); break;
    case ROSK_KNOCKBACK: l.Facing(ROSK_LOSE, CharaCycle(f / 3), true); break;
    case ROSK_LANCE_DASH: l.Facing(ROSK_SHIELD, CharaFrameDiv(f, 4, 4), true, true); break;
    case ROSK_SHIELD:
    case ROSK_LANCE:
    case ROSK_LANCE_CHARGE:
    case ROSK_CHAIN2:
    case ROSK_SWORD_SPECIAL: l.Facing(ROSK_SHIELD, CharaFrameDiv(f, 4, 4), true); break;
    case ROSK_CHAIN:
    case ROSK_LASER:
    case ROSK_SWORD: l.Facing(ROSK_CHAIN, CharaFrameDiv(f, 3, 6), true); break;
    case ROSK_CHAIN_SPECIAL:
    case ROSK_LASER_SPECIAL:
    case ROSK_SWORD_SPECIAL_FAR: l.Facing(ROSK_CHAIN, CharaFrameDiv(f, 4, 6), true); break;
    case ROSK_ATK_B: l.Facing(ROSK_ATK_B, CharaFrameDiv(f, 4, 5), true); break;
    case ROSK_WING:
    case ROSK_HYPER: {
      // Wing and hyper share poses: images 0 and 1 over the first 8 frames, then CharaCycle from
      // image 2.
      const int n = f / 4;
      l.Facing(ROSK_WING, n < 2 ? n : 2 + CharaCycle(n - 2), true);
      break;
    }
    // Other codes add no layer, so 0 is returned.
    default: break;
  }
  return l.n;
}

namespace {

// Every pose is first reset to opaque white (afterimages re-tint the models).
void DrawPose(PlayerData* p, ActionCode handler) { CharaDrawLayered(p, handler, &RoskDrawLayers); }

}  // namespace

void RoskDrawStd(PlayerData* p) { DrawPose(p, ROSK_STD); }
void RoskDrawDash(PlayerData* p) { DrawPose(p, ROSK_DASH); }
void RoskDrawLose(PlayerData* p) { DrawPose(p, ROSK_LOSE); }
void RoskDrawKnockback(PlayerData* p) { DrawPose(p, ROSK_KNOCKBACK); }
void RoskDrawShield(PlayerData* p) { DrawPose(p, ROSK_SHIELD); }
void RoskDrawLance(PlayerData* p) { DrawPose(p, ROSK_LANCE); }
void RoskDrawLanceCharge(PlayerData* p) { DrawPose(p, ROSK_LANCE_CHARGE); }
void RoskDrawLanceDash(PlayerData* p) { DrawPose(p, ROSK_LANCE_DASH); }
void RoskDrawSword(PlayerData* p) { DrawPose(p, ROSK_SWORD); }
void RoskDrawLaser(PlayerData* p) { DrawPose(p, ROSK_LASER); }
void RoskDrawChain(PlayerData* p) { DrawPose(p, ROSK_CHAIN); }
void RoskDrawChain2(PlayerData* p) { DrawPose(p, ROSK_CHAIN2); }
void RoskDrawAtkB(PlayerData* p) { DrawPose(p, ROSK_ATK_B); }
void RoskDrawLaserSpecial(PlayerData* p) { DrawPose(p, ROSK_LASER_SPECIAL); }
void RoskDrawChainSpecial(PlayerData* p) { DrawPose(p, ROSK_CHAIN_SPECIAL); }
void RoskDrawSwordSpecial(PlayerData* p) { DrawPose(p, ROSK_SWORD_SPECIAL); }
void RoskDrawSwordSpecialFar(PlayerData* p) { DrawPose(p, ROSK_SWORD_SPECIAL_FAR); }
void RoskDrawWing(PlayerData* p) { DrawPose(p, ROSK_WING); }
void RoskDrawHyper(PlayerData* p) { DrawPose(p, ROSK_HYPER); }
