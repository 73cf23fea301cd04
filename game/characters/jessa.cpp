// JESSA: loader, act handlers, selectors, computer opponents and draws.
#include "game/characters/jessa.h"

#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"

// JessaLoad passes both pack names to CharaPackFor together with the colour slot.
const char kJessaPackA[] = "mdl\\charaJessaA.dat";
const char kJessaPackB[] = "mdl\\charaJessaB.dat";

namespace {

// Attack codes of her weapon kinds.
constexpr int kBeamBell = 100, kBeamWisp = 200, kBeamWispB = 210, kBeamRing = 300, kBeamRingB = 310;
// Missile attack codes: the circle pair is chosen by her facing in JessaActTambourineAlt, and the
// wide pair alternates around the ring in JessaActTambourineSpecial.
constexpr int kMissileGrenade = 100, kMissileTambourine = 200;
constexpr int kMissileCircleLeft = 300, kMissileCircleRight = 310;
constexpr int kMissileWideLeft = 320, kMissileWideRight = 330;
// kStrikeBall and kStrikeBallB alternate every five frames while the ball grows. kStrikeBurst is
// used only once, at hyper frame 60. kStrikeSwingLast is the final, turned-round flash of the
// swing dash.
constexpr int kStrikeBall = 200, kStrikeBallB = 210, kStrikeBurst = 290, kStrikeHammer = 300;
constexpr int kStrikeSwing = 400, kStrikeSwingLast = 410;
// Her own effects.
constexpr int kEffectBallFlash = 200, kEffectWisp = 250, kEffectWispB = 260, kEffectBurst = 300;
// The hyper picks one of these two streaks at random for each quarter turn, on every frame.
constexpr int kEffectStreak = 370, kEffectStreakB = 371;

// Sounds.
constexpr int kSoundRing = 16, kSoundWisp = 15, kSoundSwing = 31, kSoundLunge = 32, kSoundBurst = 39;
// The grenade and wisp sounds go through PlaySoundEffectTimed, with the values 3 and 2 or 4. The
// rest play through PlaySoundEffect.
constexpr int kSoundGrenade = 47, kSoundBall = 48, kSoundTambourine = 49;

// Colour passed with every side trail.
constexpr int kWhite = 13;
// The ball grows this high above her per frame of the move (ball and hyper).
constexpr float kBallRise = 2.5f;
// At hyper frame 60 the ball is 3.5 × 60 = 210 above her. A ball at frame 80 is 2.5 × 80 = 200
// above her.
constexpr float kHyperRise = 3.5f;
// The hyper drags the opponent toward the ball by this much a frame.
constexpr float kHyperPull = 6.0f;

// Sixteen sets, each a code, a name pattern, a frame count and a float. CharaLoadSets takes them
// in this order.
const CharaSpriteSet kSets[] = {
    {JESSA_STD, "js_std0%d", 3, 96.0f},          {JESSA_FWD, "js_fwd0%d", 3, 96.0f},
    {JESSA_BCK, "js_bck0%d", 3, 96.0f},          {JESSA_LOSE, "js_los0%d", 6, 96.0f},
    {JESSA_SHIELD, "js_sld0%d", 4, 96.0f},       {JESSA_DASH, "js_dsh0%d", 6, 96.0f},
    {JESSA_RNG, "js_rng0%d", 2, 512.0f},         {JESSA_SYSTEM, "js_system", 1, 512.0f},
    {JESSA_THROW, "js_thrw0%d", 6, 96.0f},       {JESSA_BALL, "js_ball0%d", 8, 96.0f},
    {JESSA_HAMMER, "js_hammer0%d", 4, 96.0f},    {JESSA_SWING, "js_swing0%d", 4, 96.0f},
    {JESSA_SET_GRENADE, "js_grnd0%d", 18, 72.0f}, {JESSA_SET_TAMBOURINE, "js_tmbrn0%d", 3, 128.0f},
    {JESSA_SET_BELL, "js_ssbell0%d", 3, 256.0f},  {JESSA_SET_WISP, "js_wisp0%d", 2, 64.0f},
};

// Both selectors hand these two tables unchanged to CharaSelectStandard, so tables A and B start
// the same moves.
const CharaSpecialCodes kSpecials{JESSA_HYPER, JESSA_TAMBOURINE_SPECIAL, JESSA_BALL, JESSA_WISP_SPECIAL,
                                  JESSA_SPECIAL1};
const CharaMoveCodes kMoves{JESSA_TAMBOURINE_ALT, JESSA_SWING_DASH, JESSA_HAMMER, JESSA_THROW, JESSA_WISP,
                            JESSA_SHOT};

// Inclusive at both ends: InRange(f, 10, 13) holds for four frames.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
float MinF(float a, float b) { return a < b ? a : b; }

// False when there is no opponent.
bool LeftOfOpponent(const PlayerData* p) {
  const PlayerData* o = PlayerGetOpponent(p->side);
  return o != nullptr && p->pos[0] < o->pos[0];
}

// A point above her: (x, y + rise, z).
void Above(const PlayerData* p, float rise, float out[3]) {
  out[0] = p->pos[0];
  out[1] = p->pos[1] + rise;
  out[2] = p->pos[2];
}

// The ring of 36 shots around her, 300 and 310 alternating, from `aim` turned
// back by `lag`.
void RingOfShots(PlayerData* p, float aim, float lag, int startAge) {
  // j runs over 36 values from −18 to 17, and each step is π/18, so the shots cover a full circle.
  // Because −17 % 2 is −1 in C++, odd j picks kBeamRingB on both sides of zero. For example, j =
  // −18 fires kBeamRing at aim − π − lag.
  for (int j = -18; j <= 17; ++j) {
    const float angle = aim + static_cast<float>(j) * kPi / 18.0f - lag;
    (void)CharaBeam(p, j % 2 == 0 ? kBeamRing : kBeamRingB, p->pos, angle, startAge);
  }
}

// The sideways streak behind a moving JESSA: one of a run of eight common
// trail pieces at `at`, a quarter turn off her facing, jittered by `spread`.
void SideTrail(PlayerData* p, int first, const float at[3], float spread) {
  (void)CharaTrailPuff(p, first, at, p->facing + kHalfPi, spread, RunOrder::CodeFirst, kWhite);
}

// The trail of the growing ball, 30 below her, on even frames.
void BallTrail(PlayerData* p, int first, float spread) {
  // 30 below her, on the same line the hyper's own trail uses.
  const float at[3] = {p->pos[0], p->pos[1] - 30.0f, p->pos[2]};
  SideTrail(p, first, at, spread);
}

// A wisp reeled in to her: effect 250 on frames 4k, 260 on frames 4k + 2,
// each flying out at a random angle with its own speed.
void ReeledWisp(PlayerData* p, int f) {
  // Only frames with f % 4 equal to 0 or 2 spawn a wisp. For example, f = 8 gives effect 250 and f
  // = 6 gives effect 260.
  if (f % 4 != 0 && f % 4 != 2) return;
  const bool first = f % 4 == 0;
  const float angle = kiva::RandFloat(-kPi, kPi);
  EffectData* e = CharaOwnEffect(p, first ? kEffectWisp : kEffectWispB, 0, p->pos, angle);
  const float speed = first ? kiva::RandFloat(15.0f, 45.0f) : kiva::RandFloat(10.0f, 30.0f);
  // The speed is drawn even when no effect was made, but it is stored only on a live one.
  if (e != nullptr) e->param = speed;
}

// A flash of the ball at `at` with its radius from the growth value.
void BallStrike(PlayerData* p, int code, const float at[3], float growth) {
  // The returned index is checked against FlashList before use. With growth 0.5 the radius becomes
  // 32.
  const int i = CharaFlash(p, code, at, p->facing);
  if (i >= 0 && static_cast<size_t>(i) < FlashList.size()) {
    FlashList[static_cast<size_t>(i)].shape.radius = 64.0f * growth;
  }
}

// The glow of the growing ball: her effect 200 turned by 0.1 a frame, its
// scale the growth value.
void BallGlow(PlayerData* p, const float at[3], int f, float growth) {
  // The spin of 0.1 per frame matches the angle that ReleaseBell gives the bell at its frame.
  EffectData* e = CharaOwnEffect(p, kEffectBallFlash, 0, at, 0.1f * static_cast<float>(f));
  EffectSetScale(e, growth);
}

// Lunge of the hammer and the swing: turn, then toward the opponent at
// distance / 14, at most 10.
void HammerLunge(PlayerData* p) {
  CharaAim(p);
  // At a distance of 70 she lunges at 5. At 140 or more the speed is capped at 10.
  CharaLunge(p, p->facing, MinF(PlayerGetDistanceToOpponent(p) / 14.0f, 10.0f));
}

// Releases the ball as the bell from `at` at move frame f.
void ReleaseBell(PlayerData* p, const float at[3], int f) {
  const int i = CharaBeam(p, kBeamBell, at, p->facing);
  if (i < 0 || static_cast<size_t>(i) >= BeamList.size()) return;
  BeamShot& b = BeamList[static_cast<size_t>(i)];
  // Everything scales with the release frame. At f = 30 the bell has scale 1 and speed 6. At f =
  // 80 it has scale 80/30 ≈ 2.67 and speed 6 − 5 = 1, so a bigger ball flies slower.
  const float n = static_cast<float>(f);
  b.angle = 0.1f * n;
  b.scale = n / 30.0f;
  b.param = n / 30.0f;
  b.speed = 6.0f - (n - 30.0f) / 10.0f;
  const PlayerData* o = PlayerGetOpponent(p->side);
  // Aims the bell's path from the ball, not from her, toward the opponent. With no opponent, the
  // move angle stays as CharaBeam left it.
  if (o != nullptr) b.moveAngle = GameAtan2(o->pos[1] - at[1], o->pos[0] - at[0]);
}

}  // namespace

// ---------------------------------------------------------------- loader

const CharaSpriteSet* JessaSpriteSets(size_t* count) {
  // count may be null. The set array is returned either way.
  if (count != nullptr) *count = sizeof kSets / sizeof kSets[0];
  return kSets;
}

// CharaLoadTable entry: loads the chosen pack's sets from kSets.
void JessaLoad(int colourSlot) { CharaLoadSets(colourSlot, CharaPackFor(colourSlot, kJessaPackA, kJessaPackB), kSets); }

// ---------------------------------------------------------------- standard slots

bool JessaActStd(PlayerData* p) { return CharaActNeutral(p); }
// Dash, knockback, shield and lose have no logic of their own here; their motion comes from
// CharaActStub.
bool JessaActDash(PlayerData* p) { return CharaActStub(p); }
bool JessaActKnockback(PlayerData* p) { return CharaActStub(p); }
bool JessaActShield(PlayerData* p) { return CharaActStub(p); }
bool JessaActLose(PlayerData* p) { return CharaActStub(p); }

// ---------------------------------------------------------------- shots

bool JessaActShot(PlayerData* p) {
  // She faces across at frame 0, re-aims at the opponent at frame 14, and fires one full ring only
  // if the energy is paid.
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  if (f == 14 && CharaUseEnergy(p, JESSA_SHOT)) {
    p->aim = PlayerGetAngleToOpponent(p);
    RingOfShots(p, p->aim, 0.0f, 0);
    PlaySoundEffect(kSoundRing);
  }
  CharaCancelOrEndGliding(p, 20, 30);
  return true;
}

bool JessaActWisp(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Frames 10 to 13 try to pay energy on each frame, so up to four wisps go out in random
  // directions. Even frames fire kBeamWisp and odd frames fire kBeamWispB.
  if (InRange(f, 10, 13) && CharaUseEnergy(p, JESSA_WISP)) {
    const float angle = kiva::RandFloat(-kPi, kPi);
    (void)CharaBeam(p, f % 2 == 0 ? kBeamWisp : kBeamWispB, p->pos, angle);
    PlaySoundEffectTimed(kSoundWisp, 2);
  }
  CharaCancelOrEndGliding(p, 16, 30);
  return true;
}

// ---------------------------------------------------------------- throws

bool JessaActThrow(PlayerData* p) {
  const int f = p->actionFrame;
  // Aim is set at frame 0 and again at the release frame 14. Holding up turns the aim toward π/2
  // in steps of 0.4, and holding down turns it toward −π/2 in steps of 1.2.
  if (f == 0 || f == 14) {
    CharaFaceAcross(p);
    if (CharaHeld(p->buttons.up)) TurnToward(p->aim, kHalfPi, 0.4f);
    if (CharaHeld(p->buttons.down)) TurnToward(p->aim, -kHalfPi, 1.2f);
  }
  // Letting go of WB by frame 12 turns the throw into the single tambourine. CpuThrowAtKnocked
  // relies on this by clearing its key before frame 12.
  if (f <= 12 && CharaUp(p->buttons.wb)) {
    CharaAim(p);
    return CharaHandOver(p, JESSA_TAMBOURINE);
  }
  // Frames 14 to 21 can throw up to eight grenades. Each is thrown a random π/6 to π/3 off the
  // aim, added when she stands left of the opponent and subtracted otherwise.
  if (InRange(f, 14, 21) && CharaUseEnergy(p, JESSA_THROW)) {
    const float r = kiva::RandFloat(kPi / 6.0f, kPi / 3.0f);
    const float angle = LeftOfOpponent(p) ? p->aim + r : p->aim - r;
    (void)CharaMissile(p, kMissileGrenade, p->pos, angle);
    PlaySoundEffectTimed(kSoundGrenade, 3);
  }
  CharaCancelOrEnd(p, 25, 50);
  return true;
}

bool JessaActTambourine(PlayerData* p) {
  // A single tambourine along her facing at frame 12, if the energy is paid.
  if (p->actionFrame == 12 && CharaUseEnergy(p, JESSA_TAMBOURINE)) {
    (void)CharaMissile(p, kMissileTambourine, p->pos, p->facing);
    PlaySoundEffect(kSoundTambourine);
  }
  CharaCancelOrEnd(p, 25, 40);
  return true;
}

bool JessaActTambourineAlt(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (f == 4) {
    // |facing| > π/2 means she faces toward −x. She then throws the left circle a quarter turn
    // counter-clockwise; otherwise she throws the right circle a quarter turn clockwise.
    if (GameAbs(p->facing) > kHalfPi) {
      (void)CharaMissile(p, kMissileCircleLeft, p->pos, p->facing + kHalfPi);
    } else {
      (void)CharaMissile(p, kMissileCircleRight, p->pos, p->facing - kHalfPi);
    }
    PlaySoundEffect(kSoundTambourine);
  }
  // From frame 10, a connected circle plus a fresh WA press chains into the hammer. CpuHammerChain
  // lets go at frame 14 and presses at 15 to meet this.
  if (f >= 10 && p->meleeConnected == 1 && CharaPressed(p->buttons.wa)) return CharaStartAction(p, JESSA_HAMMER);
  CharaCancelOrEndGliding(p, 25, 40);
  return true;
}

bool JessaActTambourineSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
    CharaAim(p);
  }
  if (f == 10) {
    // Ten missiles with i from −5 to 4. Even i gives left missiles at facing −4π/5, −2π/5, 0, 2π/5
    // and 4π/5. Odd i gives right missiles at facing +π, 3π/5, π/5, −π/5 and −3π/5. Together they
    // cover ten directions 36° apart.
    for (int i = -5; i <= 4; ++i) {
      const float step = static_cast<float>(i) * kPi / 5.0f;
      if (i % 2 == 0) {
        (void)CharaMissile(p, kMissileWideLeft, p->pos, p->facing + step);
      } else {
        (void)CharaMissile(p, kMissileWideRight, p->pos, p->facing - step);
      }
    }
    PlaySoundEffect(kSoundTambourine);
  }
  CharaCancelOrEnd(p, 40, 60);
  return true;
}

// ---------------------------------------------------------------- strikes

bool JessaActHammer(PlayerData* p) {
  const int f = p->actionFrame;
  // She lunges at frame 0, the sound plays at 8, and the strike lands 30 ahead at 10, but only if
  // the energy is paid.
  if (f == 0) HammerLunge(p);
  if (f == 8) PlaySoundEffect(kSoundSwing);
  if (f == 10 && CharaUseEnergy(p, JESSA_HAMMER)) (void)CharaFlashAhead(p, 30.0f, kStrikeHammer, p->facing);
  CharaCancelOrEnd(p, 35, 50);
  return true;
}

bool JessaActSwing(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) HammerLunge(p);
  if (f == 8) PlaySoundEffect(kSoundSwing);
  CharaCancelOrEndGliding(p, 35, 50);
  return true;
}

bool JessaActSwingDash(PlayerData* p) {
  const int f = p->actionFrame;
  // She aims and stops at frame 0. At frame 10 she lunges at 12 once the energy is paid. The trail
  // is drawn only while her speed is still 5 or more.
  if (f == 0) {
    CharaAim(p);
    p->moveAngle = p->facing;
    p->speed = 0.0f;
  }
  if (f == 10 && CharaUseEnergy(p, JESSA_SWING)) {
    CharaAim(p);
    CharaLunge(p, p->facing, 12.0f);
    PlaySoundEffect(kSoundLunge);
  }
  if (p->speed >= 5.0f) SideTrail(p, 2600, p->pos, 0.15f);
  // The flashes alternate 30 ahead (frames 12, 18, 24) and 30 behind (frames 15, 21). The last
  // flash, at frame 27, is turned half round.
  if (f == 12 || f == 18 || f == 24) (void)CharaFlashAhead(p, 30.0f, kStrikeSwing, p->facing);
  if (f == 15 || f == 21) (void)CharaFlashAhead(p, -30.0f, kStrikeSwing, p->facing);
  if (f == 27) (void)CharaFlashAhead(p, -30.0f, kStrikeSwingLast, p->facing + kPi);
  CharaCancelOrEndGliding(p, 40, 50);
  return true;
}

// ---------------------------------------------------------------- specials

bool JessaActSpecial1(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  // Waves fire on frames 16, 18, 20, 22 and 24, numbered 0 to 4. Each wave lags 0.1 more and
  // starts 4 younger; wave 4 has lag 0.4 and start age −16. Sound plays on waves 0, 2 and 4.
  if (InRange(f, 16, 24) && f % 2 == 0) {
    const int wave = (f - 16) / 2;
    p->aim = PlayerGetAngleToOpponent(p);
    RingOfShots(p, p->aim, 0.1f * static_cast<float>(wave), -4 * wave);
    if (wave % 2 == 0) PlaySoundEffect(kSoundRing);
  }
  CharaCancelOrEnd(p, 30, 40);
  return true;
}

bool JessaActWispSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  // Seventeen wisps, on even frames 8 to 40. f % 4 picks the kind. Each wisp's age is overwritten
  // with a random value in RandInt(0, 150) and its damage with 40, but only when the index is
  // valid.
  if (InRange(f, 8, 40) && f % 2 == 0) {
    const float angle = kiva::RandFloat(-kPi, kPi);
    const int i = CharaBeam(p, f % 4 == 0 ? kBeamWisp : kBeamWispB, p->pos, angle);
    const int age = kiva::RandInt(0, 150);
    if (i >= 0 && static_cast<size_t>(i) < BeamList.size()) {
      BeamList[static_cast<size_t>(i)].age = age;
      BeamList[static_cast<size_t>(i)].damage = 40;
    }
    PlaySoundEffectTimed(kSoundWisp, 4);
  }
  CharaCancelOrEnd(p, 40, 60);
  return true;
}

bool JessaActBall(PlayerData* p) {
  if (p->actionFrame == 0) {
    CharaFaceAcross(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  if (p->actionFrame == 1) PlaySoundEffect(kSoundBall);
  // The ball sits 2.5 × f above her. Before frame 30 it grows from (f − 10)/20, which is 0 at
  // frame 10 and 0.95 at 29. After that it grows only while hyper is held, as f/30 (1 at frame
  // 30).
  if (InRange(p->actionFrame, 10, 80)) {
    const int f = p->actionFrame;
    float ball[3];
    Above(p, kBallRise * static_cast<float>(f), ball);
    const bool hyperHeld = CharaHeld(p->buttons.hyper);
    if (f < 30 || hyperHeld) {
      const float growth = f < 30 ? static_cast<float>(f - 10) / 20.0f : static_cast<float>(f) / 30.0f;
      BallGlow(p, ball, f, growth);
      if (f % 10 == 0) BallStrike(p, kStrikeBall, ball, growth);
      if (f % 10 == 5) BallStrike(p, kStrikeBallB, ball, growth);
    }
    // The release happens at frame 30 or later once hyper is let go or the hyper gauge is at or
    // below 0, and always at frame 80. Setting actionFrame to 80 ends the window on the next frame
    // and moves BallFrame to the throw frames. A release at 45 gives a bell with scale 1.5 and
    // speed 4.5.
    if ((f >= 30 && !hyperHeld) || (f >= 30 && p->hyper <= 0.0f) || f == 80) {
      ReleaseBell(p, ball, f);
      p->actionFrame = 80;
      PlaySoundEffect(kSoundLunge);
    }
    // These read actionFrame, not f, so on a release frame they act as frame 80.
    ReeledWisp(p, p->actionFrame);
    if (p->actionFrame % 2 == 0) BallTrail(p, 2610, 0.15f);
  }
  CharaCancelOrEnd(p, 85, 100);
  return true;
}

bool JessaActHyper(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    CharaStartSequence(p, CharaHyperFx(100, 0.85f, 0.0f, 0.0f, 100, 0.6f));
    PlaySoundEffect(kSoundBall);
  }
  // The ball climbs 3.5 per frame through frames 0 to 60.
  if (InRange(f, 0, 60)) {
    float ball[3];
    Above(p, kHyperRise * static_cast<float>(f), ball);
    PlayerData* o = PlayerGetOpponent(p->side);
    // At frame 60 it bursts: two particles at each of six angles 60° apart, one per side colour,
    // plus two effects and one flash aimed from the ball at the opponent.
    if (f == 60) {
      for (int i = 0; i <= 5; ++i) {
        const float a = static_cast<float>(i) * kPi / 3.0f;
        ParticleCreate(1000, CharaSideColour(p, 0), ball, a, p->serial, 0, 4);
        ParticleCreate(1000, CharaSideColour(p, 1), ball, a, p->serial, 0, 4);
      }
      (void)CharaOwnEffect(p, kEffectBurst, 0, ball, 0.0f);
      (void)CharaCommonEffect(p, 2700, 0, ball, 0.0f);
      const float toOpponent = o != nullptr ? GameAtan2(o->pos[1] - ball[1], o->pos[0] - ball[0]) : 0.0f;
      (void)CharaFlash(p, kStrikeBurst, ball, toOpponent);
      PlaySoundEffect(kSoundBurst);
    }
    // The growth (f − 10)/20 reaches 2.5 at frame 60.
    BallGlow(p, ball, f, static_cast<float>(f - 10) / 20.0f);
    // Four streaks per frame, one in each quarter turn, each at a random angle within it.
    for (int k = 0; k <= 3; ++k) {
      const bool first = kiva::RandInt(0, 100) < 50;
      const float angle = kiva::RandFloat(0.0f, kHalfPi) + static_cast<float>(k) * kHalfPi;
      (void)CharaOwnEffect(p, first ? kEffectStreak : kEffectStreakB, CharaSideColour(p, first ? 0 : 1), ball, angle);
    }
    // The opponent's position is moved directly, 6 toward the ball on every one of the 61 frames.
    if (o != nullptr) {
      const float toBall = GameAtan2(ball[1] - o->pos[1], ball[0] - o->pos[0]);
      o->pos[0] += kHyperPull * GameCos(toBall);
      o->pos[1] += kHyperPull * GameSin(toBall);
    }
    if (f <= 40) ReeledWisp(p, f);
    if (f % 2 == 0) {
      const float at[3] = {p->pos[0], p->pos[1] - 30.0f, p->pos[2]};
      // The trail becomes the wider 2690 run, with spread 0.25, from frame 46.
      if (f < 46) {
        SideTrail(p, 2610, at, 0.15f);
      } else {
        SideTrail(p, 2690, at, 0.25f);
      }
    }
  }
  CharaCancelOrEnd(p, 85, 100);
  return true;
}

// ---------------------------------------------------------------- selectors

bool JessaSelectActionA(PlayerData* p) { return CharaSelectStandard(p, kSpecials, kMoves); }
bool JessaSelectActionB(PlayerData* p) { return CharaSelectStandard(p, kSpecials, kMoves); }

// ---------------------------------------------------------------- computer opponents

namespace {

// The key words persist between frames, so any step that leaves k unchanged repeats last frame's
// keys. Levels 1 and 2 share g_cpuKey.
ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

// From the combined words below, SP is 0x40.
constexpr ButtonWord kKeyWa = 0x10, kKeyWb = 0x20, kKeyDash = 0x80, kKeyHyper = 0x100;
constexpr ButtonWord kKeyBall = 0x120;       // WB + HYPER
constexpr ButtonWord kKeyTambourineSp = 0x140;  // SP + HYPER
constexpr ButtonWord kKeySwingDash = 0xD0;   // DASH + SP + WA
constexpr ButtonWord kKeyTambourineAlt = 0x60;  // SP + WB

// Mode 1 circles the arena's centre at 360; mode 2 orbits the opponent. Mode
// 1 always steers, mode 2 inside the window; the mode flips with 40 % every
// 300 frames.
void CpuSteer(ButtonWord& key, PlayerData* p, const PlayerData* o, float d, int window) {
  // Modes other than 1 and 2 steer nothing. Mode 2 also steers only when CharaCpuInWindow(window)
  // holds.
  CharaCpuDefaultMode(p, 1);
  if (p->cpuMode == 1) {
    const float centre[2] = {0.0f, 0.0f};
    float target[2];
    CharaCpuCircle(centre, -360.0f, 400, target);
    CharaCpuSteer(key, p, target);
  } else if (p->cpuMode == 2 && CharaCpuInWindow(window)) {
    float orbit[2];
    CharaCpuOrbit(o, d, 100.0f, 300, orbit);
    CharaCpuSteer(key, p, orbit);
  }
  CharaCpuSwitchMode(p, 300, false);
}

// An opponent counts as free only when its shield timer is 0.
bool Free(const PlayerData* o) { return o->shieldTimer == 0; }
bool Knocked(const PlayerData* o) { return o->action == ACTION_KNOCKBACK; }

// From afar, now and then: a single ring of shots.
void CpuFarShot(ButtonWord& k, const PlayerData* p, float d) {
  // Fires once every 400 frames, when GameFrame % 400 == 66, because 66 + 333 = 399.
  if (d > 300.0f && p->cpuMode == 1 && (GameFrame + 333) % 400 == 399 && p->energyA >= 0.5f) k = kKeyWa;
}

// At a knocked opponent at middle range: a throw, let go at once (a tambourine).
void CpuThrowAtKnocked(ButtonWord& k, const PlayerData* p, const PlayerData* o, float d) {
  // It presses WB to start the throw, then clears the key through frame 11. JessaActThrow sees WB
  // released and hands over to the tambourine.
  if (!Knocked(o) || !Free(o) || !(d > 200.0f && d < 400.0f) || p->energyB < 0.4f) return;
  if (p->action != JESSA_THROW) {
    k = kKeyWb;
  } else if (p->actionFrame < 12) {
    k = 0;
  }
}

// Close in: the tambourine special with a stock, else the swing dash or the
// circling tambourines; `odds` is the range of the random test.
void CpuClose(ButtonWord& k, const PlayerData* p, const PlayerData* o, float d, int odds) {
  // It needs an opponent that is not neutral, is free, is nearer than 200, and energyA of at least
  // 0.75. Then a larger odds value makes the random pass rarer, though a knocked opponent always
  // passes.
  if (o->action == ACTION_NEUTRAL || !Free(o) || !(d < 200.0f) || p->energyA < 0.75f) return;
  if (!(kiva::RandInt(0, odds) < 10 || Knocked(o))) return;
  // With a full stock, the tambourine special fires on every third frame. Otherwise she uses the
  // swing dash beyond 120 and the circling tambourine nearer than that.
  if (p->hyper >= 1.0f && GameFrame % 3 == 0) {
    k = kKeyTambourineSp;
  } else {
    k = d > 120.0f ? kKeySwingDash : kKeyTambourineAlt;
  }
}

// The hammer chain from a circling tambourine that hit: let go, then WA (or
// the tambourine special with a stock).
void CpuHammerChain(ButtonWord& k, const PlayerData* p) {
  // The key is released at frame 14 so that the WA at frame 15 counts as a new press for the chain
  // test in JessaActTambourineAlt.
  if (p->action != JESSA_TAMBOURINE_ALT || p->meleeConnected != 1) return;
  if (p->actionFrame == 14) k = 0;
  if (p->actionFrame == 15) k = (p->hyper >= 1.0f && GameFrame % 3 == 0) ? kKeyTambourineSp : kKeyWa;
}

}  // namespace

// The steps run in order and each may overwrite k, so later rules win. The hyper attempt and
// recovery have the last say.
void JessaCpuInput(PlayerData* p, ButtonWord* out) {
  ButtonWord& k = g_cpuKey;
  float d = 0.0f;
  const PlayerData* o = CharaCpuBegin(k, p, out, 10, false, &d);
  // With no opponent it returns at once, and out is not written here.
  if (o == nullptr) return;
  CpuSteer(k, p, o, d, 150);
  CharaCpuChase(k, o);
  CharaCpuCancelAttempt(k, p, o);
  // A far ball: only on frames that are multiples of 60, beyond 400, and on a random pass.
  if (o->action != ACTION_NEUTRAL && Free(o) && GameFrame % 60 == 0 && d > 400.0f && kiva::RandInt(0, 200) < 20) {
    k = kKeyBall;
  }
  // Holding hyper alone keeps the ball growing until the gauge runs out or frame 80, and switches
  // steering to the orbit.
  if (p->action == JESSA_BALL && p->actionFrame < 80) {
    k = kKeyHyper;  // the ball grows to its largest
    p->cpuMode = 2;
  }
  CpuFarShot(k, p, d);
  CpuThrowAtKnocked(k, p, o, d);
  CpuClose(k, p, o, d, 200);
  // Overrides CpuClose against a knocked opponent between 100 and 360, on every fourth frame.
  if (Knocked(o) && Free(o) && GameFrame % 4 == 0 && d > 100.0f && d < 360.0f) k = kKeySwingDash;
  CpuHammerChain(k, p);
  // The release at frame 45 lets the dash at frame 46 register as a new press.
  if (p->action == JESSA_TAMBOURINE_SPECIAL && p->actionFrame == 45) {
    k = 0;
    p->cpuMode = 2;
  }
  if (p->action == JESSA_TAMBOURINE_SPECIAL && p->actionFrame == 46) k = kKeyDash;  // a dash cancel
  CharaCpuHyperAttempt(k, p, o, d, 300.0f);
  CharaCpuRecovery(k, p, false);
  if (out != nullptr) *out = k;
}

// The easy level has no cancel attempt, far ball or hyper attempt. It runs the throw check only on
// even frames and uses rarer close attacks (odds 300) and a smaller steering window.
void JessaCpuInputEasy(PlayerData* p, ButtonWord* out) {
  ButtonWord& k = g_cpuKeyEasy;
  float d = 0.0f;
  const PlayerData* o = CharaCpuBegin(k, p, out, 15, true, &d);
  if (o == nullptr) return;
  CpuSteer(k, p, o, d, 100);
  CharaCpuChase(k, o);
  CpuFarShot(k, p, d);
  if (GameFrame % 2 == 0) CpuThrowAtKnocked(k, p, o, d);
  CpuClose(k, p, o, d, 300);
  CpuHammerChain(k, p);
  CharaCpuRecovery(k, p, true);
  if (out != nullptr) *out = k;
}

// ---------------------------------------------------------------- drawing

namespace {

// The ball's pose: a cycle while it grows, then the throw frames 3 to 7.
int BallFrame(int f) {
  // Before frame 80 the pose cycles. From frame 80, throw frames 3 to 7 last three frames each: 80
  // gives 3, 86 gives 5, and 92 onward stays at 7. The hyper reaches 80 only after its ball
  // window.
  if (f < 80) return CharaCycle(f / 3);
  const int i = (f - 80) / 3 + 3;
  return i > 7 ? 7 : i;
}

// The swing dash: three passes of the swing frames 1 to 3 from frame 10.
int SwingDashFrame(int f) {
  if (f < 10) return 0;
  // f = 10 gives 1 and f = 19 gives 4, wrapped back to 1. The two wraps cover passes up to n = 9
  // (frame 36). Later frames settle on 3; for example, f = 37 gives 10, then 7, then 4, capped at
  // 3.
  int n = (f - 10) / 3 + 1;
  if (n > 3) n -= 3;
  if (n > 3) n -= 3;
  return n > 3 ? 3 : n;
}

// Hands JessaDrawLayers to CharaDrawLayered as the builder of this handler's layers.
void Render(PlayerData* p, ActionCode handler) { CharaDrawLayered(p, handler, &JessaDrawLayers); }

}  // namespace

// The return value is the number of layers written. An unknown handler writes none. Knockback
// borrows the lose set, and shot, the circling tambourine and the specials borrow the shield set.
size_t JessaDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]) {
  CharaLayerList l{out, 0, p->facing};
  const int f = p->actionFrame;
  switch (handler) {
    case JESSA_STD: l.Standing(p, JESSA_STD); break;
    // While dashing away, 3 is added to pick the second half of the six dash frames.
    case JESSA_DASH: l.Facing(JESSA_DASH, (CharaDashAway(p) ? 3 : 0) + CharaCycle(f / 3), true, true); break;
    case JESSA_LOSE: l.Facing(JESSA_LOSE, CharaKnockOutFrame(p), true); break;
    case JESSA_KNOCKBACK: l.Facing(JESSA_LOSE, CharaCycle(f / 3), true); break;
    case JESSA_SHIELD: l.Facing(JESSA_SHIELD, CharaFrameDiv(f, 5, 3), true); break;
    case JESSA_SHOT: l.Facing(JESSA_SHIELD, CharaFrameDiv(f, 4, 3), true); break;
    case JESSA_WISP:
    case JESSA_TAMBOURINE: l.Facing(JESSA_THROW, CharaStepFrom(f, 8, 4, 5), true); break;
    case JESSA_THROW: l.Facing(JESSA_THROW, CharaStepFrom(f, 10, 4, 5), true); break;
    case JESSA_TAMBOURINE_ALT:
    case JESSA_WISP_SPECIAL: l.Facing(JESSA_SHIELD, CharaStepFrom(f, 8, 4, 3), true); break;
    case JESSA_SPECIAL1:
    case JESSA_TAMBOURINE_SPECIAL: l.Facing(JESSA_SHIELD, CharaStepFrom(f, 5, 4, 3), true); break;
    case JESSA_HAMMER: l.Facing(JESSA_HAMMER, CharaStepFrom(f, 8, 4, 3), true, true); break;
    case JESSA_SWING: l.Facing(JESSA_SWING, CharaStepFrom(f, 5, 4, 3), true, true); break;
    case JESSA_SWING_DASH: l.Facing(JESSA_SWING, SwingDashFrame(f), true, true); break;
    case JESSA_BALL:
    case JESSA_HYPER: l.Facing(JESSA_BALL, BallFrame(f), true); break;
    default: break;
  }
  return l.n;
}

// Each draw handler only renders its own code through JessaDrawLayers.
void JessaDrawStd(PlayerData* p) { Render(p, JESSA_STD); }
void JessaDrawDash(PlayerData* p) { Render(p, JESSA_DASH); }
void JessaDrawLose(PlayerData* p) { Render(p, JESSA_LOSE); }
void JessaDrawKnockback(PlayerData* p) { Render(p, JESSA_KNOCKBACK); }
void JessaDrawShield(PlayerData* p) { Render(p, JESSA_SHIELD); }
void JessaDrawShot(PlayerData* p) { Render(p, JESSA_SHOT); }
void JessaDrawWisp(PlayerData* p) { Render(p, JESSA_WISP); }
void JessaDrawThrow(PlayerData* p) { Render(p, JESSA_THROW); }
void JessaDrawTambourine(PlayerData* p) { Render(p, JESSA_TAMBOURINE); }
void JessaDrawTambourineAlt(PlayerData* p) { Render(p, JESSA_TAMBOURINE_ALT); }
void JessaDrawHammer(PlayerData* p) { Render(p, JESSA_HAMMER); }
void JessaDrawSwing(PlayerData* p) { Render(p, JESSA_SWING); }
void JessaDrawSwingDash(PlayerData* p) { Render(p, JESSA_SWING_DASH); }
void JessaDrawSpecial1(PlayerData* p) { Render(p, JESSA_SPECIAL1); }
void JessaDrawWispSpecial(PlayerData* p) { Render(p, JESSA_WISP_SPECIAL); }
void JessaDrawBall(PlayerData* p) { Render(p, JESSA_BALL); }
void JessaDrawTambourineSpecial(PlayerData* p) { Render(p, JESSA_TAMBOURINE_SPECIAL); }
void JessaDrawHyper(PlayerData* p) { Render(p, JESSA_HYPER); }
