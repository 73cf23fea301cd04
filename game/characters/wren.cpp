// WREN: loader, act handlers, selectors, computer opponents and draws.
#include "game/characters/wren.h"

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/battlecamera.h"
#include "game/battle/commonact.h"
#include "game/battle/player.h"
#include "game/effects/blur.h"
#include "game/effects/dark.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/spark.h"
#include "game/effects/speedline.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/weapons/flash.h"
#include "game/weapons/weaponkind.h"

// WrenLoad chooses between these two packs by colour slot through CharaPackFor.
const char kWrenPackA[] = "mdl\\charaWrenA.dat";
const char kWrenPackB[] = "mdl\\charaWrenB.dat";

namespace {

// Her weapon, effect and actor codes.
constexpr int kBeamMoon = 100, kBeamMoonDash = 200, kBeamMoonDashB = 300;
// kPile is fired by both WrenActPile and WrenActPileCharge; only WrenActPileSpecial fires
// kPileSpecial.
constexpr int kPile = 100, kPileSpecial = 150;
// The stage codes are ten apart, so the stance twin that StanceCode makes (code + 1, e.g. 100
// becomes 101) never lands on the next stage's code.
constexpr int kHitInfightA = 100, kHitInfightB = 110, kHitInfightC = 120, kHitInfightD = 130;
// Of these, only kHitRush and kHitRushEnd go through StanceCode. The hyper picks kHitHyper or
// kHitHyperStance itself, and the stance and clone finishes always use the plain code.
constexpr int kHitStanceFinish = 190, kHitCloneFinish = 260, kHitRush = 300, kHitRushEnd = 310, kHitHyper = 500,
              kHitHyperStance = 510;
// kEffectField is used by the stance sub move and by the clone special in stance,
// kEffectFieldFlash only by the hyper's follow-up, and kEffectCone only by the rush.
constexpr int kEffectField = 500, kEffectFieldFlash = 520, kEffectCone = 600;
constexpr int kClone = 100, kCloneSpecial = 150;

// Sounds.
constexpr int kSoundMoon = 16, kSoundPile = 31, kSoundStrike = 31, kSoundStrikeLast = 32, kSoundLunge = 36,
              kSoundField = 38, kSoundStance = 39, kSoundClone = 47, kSoundCatch = 32;


// Each entry pairs a code with a name pattern and a count. WrenSpriteSets hands out this same
// array and WrenLoad passes it to CharaLoadSets, so one edit here changes both. The draw code must
// stay within the counts: StandingFrame's 0 to 4 fit WREN_STD's 5.
const CharaSpriteSet kSets[] = {
    {WREN_STD, "wn_std0%d", 5, 96.0f},           {WREN_FWD, "wn_fwd0%d", 3, 96.0f},
    {WREN_BCK, "wn_bck0%d", 3, 96.0f},           {WREN_LOSE, "wn_los0%d", 6, 96.0f},
    {WREN_SHIELD, "wn_sld0%d", 4, 96.0f},        {WREN_DASH, "wn_dsh0%d", 6, 96.0f},
    {WREN_RNG, "wn_rng0%d", 2, 512.0f},          {WREN_SYSTEM, "wn_system", 1, 512.0f},
    {WREN_MOON, "wn_atkA0%d", 6, 96.0f},         {WREN_PILE, "wn_atkB0%d", 6, 96.0f},
    {WREN_SPECIAL1, "wn_hyp0%d", 8, 96.0f},      {WREN_INFIGHT_A, "wn_infghtA0%d", 4, 96.0f},
    {WREN_INFIGHT_B, "wn_infghtB0%d", 5, 96.0f}, {WREN_INFIGHT_C, "wn_infghtC0%d", 4, 96.0f},
    {WREN_INFIGHT_D, "wn_infghtD0%d", 7, 96.0f}, {WREN_SET_PILE, "wn_pile0%d", 3, 64.0f},
    {WREN_SET_MOON, "wn_moon0%d", 2, 64.0f},     {WREN_SET_BLADE, "wn_blade0%d", 4, 64.0f},
    {WREN_SET_FIELD, "wn_field", 1, 64.0f},      {WREN_SET_CONE, "wn_cone0%d", 3, 96.0f},
};

// In stance, the stance special slot gives the stance special; out of stance it gives the stance
// move that enters stance.
ActionCode ChooseStanceSpecial(PlayerData* p) { return WrenInStance(p) ? WREN_STANCE_SPECIAL : WREN_STANCE; }
// In stance, the charged pile slot gives the field move WREN_STANCE_SUB instead.
ActionCode ChoosePile(PlayerData* p) { return WrenInStance(p) ? WREN_STANCE_SUB : WREN_PILE_CHARGE; }

const CharaSpecialCodes kSpecials{WREN_HYPER, WREN_STANCE, WREN_CLONE_SPECIAL, WREN_PILE_SPECIAL, WREN_SPECIAL1};
const CharaMoveCodes kMoves{WREN_CLONE, -1, WREN_INFIGHT_A, WREN_PILE_CHARGE, WREN_MOON_DASH, WREN_MOON};
// Each chooser replaces its code from the tables above at selection time. Both selectors pass a
// count of 2, which must match the length of this array.
const CharaChooser kChoosers[] = {{WREN_STANCE, &ChooseStanceSpecial}, {WREN_PILE_CHARGE, &ChoosePile}};

// Both ends are included, so InRange(f, 12, 20) covers nine frames.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The code of a melee hit area: its stance twin (one higher) in stance.
int StanceCode(const PlayerData* p, int code) { return WrenInStance(p) ? code + 1 : code; }

// Steering inside a move: toward the held direction, 0.1 a frame.
void Steer(PlayerData* p) {
  // An angle of kTwoPi or more is not steered toward, so her facing stays as it is then.
  const float a = GetInputAngle(p->buttons);
  if (a < kTwoPi) TurnToward(p->facing, a, 0.1f);
}

// The lunge streaks: grey puffs behind her while she is fast.
void Streaks(const PlayerData* p) { CharaLungeTrail(p, 3.0f, p->facing, 0.3f, RunOrder::CodeFirst, 12); }

// A lunge with the sound of a long one.
void LungeWithSound(PlayerData* p, float divisor, float cap) {
  CharaLungeAtOpponent(p, divisor, cap);
  // The sound plays only when the lunge left her faster than 10, so short lunges are silent.
  if (p->speed > 10.0f) PlaySoundEffect(kSoundLunge);
}

// A common effect with a delay (a negative delay keeps it dormant that long).
EffectData* CommonDelayed(const PlayerData* p, int code, int sub, const float pos[3], float angle, int delay) {
  // This uses the CHARA_NONE row of EffectCreateTable, not her own, and passes her serial and side
  // as the owner.
  return EffectCreateTable[CHARA_NONE](code, sub, pos, angle, p->serial, delay, p->side);
}

// A clone of `variant` placed at `at`, facing as she does, with its sound and flash.
void PlaceClone(const PlayerData* p, int variant, const float at[3]) {
  const int i = CharaEnemy(p, variant);
  // When CharaEnemy fails or gives an index out of range, nothing is placed and neither the sound
  // nor the flash plays.
  if (i < 0 || static_cast<size_t>(i) >= EnemyList.size()) return;
  EnemyData& clone = EnemyList[static_cast<size_t>(i)];
  // Only x and y are overwritten; z keeps the value the actor was created with.
  clone.pos[0] = at[0];
  clone.pos[1] = at[1];
  clone.angle = p->facing;
  PlaySoundEffectTimed(kSoundClone, 4);
  (void)CharaCommonEffect(p, 2800, CharaSideColour(p), clone.pos, p->facing);
}

// A special start without common effect 250, speed lines (0, 0).
CharaStartFx QuietSpecialFx() {
  CharaStartFx fx = CharaSpecialFx(0.0f, 0.0f);
  fx.effect250 = false;
  return fx;
}

// The infight stages: the chain test, then the cancel and the end.
bool ChainOrEnd(PlayerData* p, ActionCode next, int cancelFrom, int endAfter) {
  // The chain starts only from frame 12 on, with meleeConnected exactly 1 and wa pressed. A
  // negative `next`, as stage D passes, turns the chain off. The result of CharaStartAction is
  // returned as it stands.
  if (next >= 0 && p->actionFrame >= 12 && p->meleeConnected == 1 && CharaPressed(p->buttons.wa)) {
    return CharaStartAction(p, next);
  }
  // Without a chain the result is always true, whether the move was cancelled, ended or goes on.
  CharaCancelOrEnd(p, cancelFrom, endAfter);
  return true;
}

// Infight stages B to D: a short lunge, one strike on frame 8.
bool InfightStage(PlayerData* p, ActionCode self, int hit, int sound, ActionCode next, int cancelFrom) {
  const int f = p->actionFrame;
  // Every stage lunges with divisor 15 and cap 10 on frame 0 and strikes on frame 8 only when its
  // energy is paid. All stages end after frame 40.
  if (f == 0) CharaLungeAtOpponent(p, 15.0f, 10.0f);
  if (f == 5) PlaySoundEffect(sound);
  if (f == 8 && CharaUseEnergy(p, self)) (void)CharaFlashAhead(p, 40.0f, StanceCode(p, hit), p->facing);
  return ChainOrEnd(p, next, cancelFrom, 40);
}

// The catch of the stance special and the hyper, frames 10 to 20.
bool TryCatch(PlayerData* p, bool hyper) {
  PlayerData* o = PlayerGetOpponent(p->side);
  // The catch needs an opponent who exists, is strictly closer than 70 and is hittable. When any
  // test fails, the caller goes on with its lunge.
  if (o == nullptr || !(PlayerGetDistanceToOpponent(p) < 70.0f) || !PlayerIsHittable(o)) return false;
  (void)CharaPinOpponent(p, 40.0f);
  // The follow-up is set directly, not through CharaStartAction, with frame 0 and the melee flag
  // cleared, so it starts fresh.
  p->action = hyper ? WREN_HYPER_END : WREN_STANCE_SPECIAL_END;
  p->actionFrame = 0;
  p->meleeConnected = 0;
  // Quartering her speed turns the lunge of 18 into 4.5 while the follow-up begins.
  p->speed *= 0.25f;
  if (hyper) CharaFaceAcross(p);
  (void)CharaRunAction(p, p->action);
  CameraAddFocus(80, p->serial, p->pos, 0.4f);
  if (hyper) {
    DarkAdd(100, 0.85f);
    BlurRequest(100, 0.6f, 2);
  } else {
    DarkAdd(100, 0.75f);
    BlurRequest(20, 0.5f, 2);
  }
  SpeedlineAdd(100, p->pos, 0.0f, 0.0f);
  (void)CharaCommonEffect(p, 250, 0, p->pos, 0.0f);
  // The field sound plays only on the hyper's catch, and only in stance.
  if (hyper && WrenInStance(p)) PlaySoundEffect(kSoundField);
  return true;
}

// Frame 0 starts the hyper or special sequence, frame 10 lunges at 18, and frames 10 to 20 try the
// catch. A success returns at once, so Streaks and the cancel or end are skipped in that frame.
bool CatchMove(PlayerData* p, bool hyper) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    if (hyper) {
      CharaStartFx fx = CharaHyperFx(50, 0.85f, 0.0f, 0.0f, 50, 0.75f);
      // The hyper keeps speed lines for 50 frames; the plain catch sets them to 0.
      fx.speedlineFrames = 50;
      fx.effect250 = false;
      CharaStartSequence(p, fx);
    } else {
      CharaStartFx fx = QuietSpecialFx();
      fx.speedlineFrames = 0;
      CharaStartSequence(p, fx);
    }
  }
  if (f == 10) {
    CharaAim(p);
    p->speed = 18.0f;
    p->moveAngle = p->facing;
    PlaySoundEffect(kSoundCatch);
  }
  if (InRange(f, 10, 20) && TryCatch(p, hyper)) return true;
  Streaks(p);
  if (hyper) {
    // A missed hyper ends after 120 frames, cancellable from 100; a missed stance special uses 40
    // and 60.
    CharaCancelOrEnd(p, 100, 120);
  } else {
    CharaCancelOrEnd(p, 40, 60);
  }
  return true;
}

// The holding of a catch's follow-up; true when the opponent was held.
bool Hold(PlayerData* p, int lastFrame) {
  // Past `lastFrame` the opponent is no longer pinned and false is returned.
  if (p->actionFrame > lastFrame) return false;
  return CharaPinOpponent(p, 40.0f);
}

// A point below her in a flat ellipse: the angle is drawn before the distance.
void EllipsePoint(const PlayerData* p, float out[3]) {
  const float a = kiva::RandFloat(-kPi, kPi);
  const float d = kiva::RandFloat(50.0f, 200.0f);
  // The y offset is a quarter of the x scale. For example, d = 200 at a = pi/2 gives x + 0 and y +
  // 50, so the points lie in a flat ring 50 to 200 wide.
  out[0] = p->pos[0] + d * GameCos(a);
  out[1] = p->pos[1] + 0.25f * d * GameSin(a);
  out[2] = p->pos[2];
}

}  // namespace

// A null fighter counts as out of stance, and only a condition value of exactly 1 counts as in
// stance.
bool WrenInStance(const PlayerData* p) { return p != nullptr && p->conditionOn[kWrenStanceSlot] == 1; }

// ---------------------------------------------------------------- loader

const CharaSpriteSet* WrenSpriteSets(size_t* count) {
  // `count` may be null; the array is returned either way.
  if (count != nullptr) *count = sizeof kSets / sizeof kSets[0];
  return kSets;
}

void WrenLoad(int colourSlot) { CharaLoadSets(colourSlot, CharaPackFor(colourSlot, kWrenPackA, kWrenPackB), kSets); }

// ---------------------------------------------------------------- standard slots

bool WrenActStd(PlayerData* p) { return CharaActNeutral(p); }

bool WrenActDash(PlayerData* p) {
  // While dashing with heat of 2 or more, she enters stance for 500, half of what WrenActStance
  // gives. The stance test keeps this from applying again while the condition reads 1.
  if (p->heat >= 2.0f && !WrenInStance(p)) {
    PlayerApplyCondition(p, kWrenStanceSlot, 500);
    PlaySoundEffect(kSoundStance);
    (void)CharaCommonEffect(p, 2700, 0, p->pos, 0.0f);
  }
  return true;
}

// These three slots do nothing of her own and defer to CharaActStub.
bool WrenActKnockback(PlayerData* p) { return CharaActStub(p); }
bool WrenActShield(PlayerData* p) { return CharaActStub(p); }
bool WrenActLose(PlayerData* p) { return CharaActStub(p); }

// ---------------------------------------------------------------- moons

bool WrenActMoon(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // She can steer for frames 0 to 19, which covers the whole firing window.
  if (f <= 19) Steer(p);
  // Beams fire on the even frames 12 to 20, five in all, each paid on its own; an unpaid frame
  // fires nothing.
  if (InRange(f, 12, 20) && f % 2 == 0 && CharaUseEnergy(p, WREN_MOON)) {
    (void)CharaBeam(p, kBeamMoon, p->pos, p->facing);
    PlaySoundEffectTimed(kSoundMoon, 4);
  }
  CharaCancelOrEnd(p, 28, 35);
  return true;
}

bool WrenActMoonDash(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Fires on every frame from 10 to 18, nine beams, and re-aims before each one.
  if (InRange(f, 10, 18) && CharaUseEnergy(p, WREN_MOON_DASH)) {
    CharaAim(p);
    // The turn goes from (10 - 14) * 0.08 = -0.32 to +0.32. Its sign flips when she faces the left
    // half (|facing| > pi/2), so the sweep is mirrored there.
    const float turn = static_cast<float>(f - 14) * 0.08f;
    const float a = GameAbs(p->facing) > kHalfPi ? p->facing + turn : p->facing - turn;
    (void)CharaBeam(p, kBeamMoonDash, p->pos, a);
    PlaySoundEffectTimed(kSoundMoon, 3);
  }
  CharaCancelOrEndGliding(p, 28, 35);
  return true;
}

bool WrenActMoonDashB(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (InRange(f, 10, 18) && CharaUseEnergy(p, WREN_MOON_DASH_B)) {
    // The steps are 0.1, -0.4 to +0.4, with the opposite sign to WrenActMoonDash. There is no
    // re-aim after frame 0 and no sound.
    const float turn = static_cast<float>(f - 14) * 0.1f;
    const float a = GameAbs(p->facing) > kHalfPi ? p->facing - turn : p->facing + turn;
    (void)CharaBeam(p, kBeamMoonDashB, p->pos, a);
  }
  CharaCancelOrEnd(p, 30, 50);
  return true;
}

// ---------------------------------------------------------------- piles

bool WrenActPile(PlayerData* p) {
  const int f = p->actionFrame;
  if (InRange(f, 11, 23)) Steer(p);
  // Missiles fire on the even frames 12 to 22, six in all.
  if (InRange(f, 12, 22) && f % 2 == 0 && CharaUseEnergy(p, WREN_PILE)) {
    (void)CharaMissile(p, kPile, p->pos, p->facing);
    PlaySoundEffectTimed(kSoundPile, 4);
  }
  CharaCancelOrEnd(p, 20, 30);
  return true;
}

bool WrenActPileCharge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Letting go of wb within the first 10 frames hands the move to the plain pile.
  if (f <= 10 && CharaUp(p->buttons.wb)) return CharaHandOver(p, WREN_PILE);
  if (InRange(f, 18, 28) && f % 2 == 0 && CharaUseEnergy(p, WREN_PILE_CHARGE)) {
    // Two missiles fire on each even frame from 18 to 28, twelve in all. At frame 18, spread is
    // -0.525, so the pair flies at facing - 0.825 and facing + 0.225; both are shifted by -0.3.
    const float spread = static_cast<float>(f - 21) * 0.175f;
    (void)CharaMissile(p, kPile, p->pos, p->facing + spread - 0.3f);
    (void)CharaMissile(p, kPile, p->pos, p->facing - spread - 0.3f);
    PlaySoundEffectTimed(kSoundPile, 4);
  }
  CharaCancelOrEnd(p, 40, 50);
  return true;
}

bool WrenActPileSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, QuietSpecialFx());
  }
  // There is no energy test here. There are eight volleys on the even frames 16 to 30, 16 missiles
  // in all.
  if (InRange(f, 16, 30) && f % 2 == 0) {
    // The two missiles are mirror images about her facing and close in on it: frame 16 gives
    // facing ± 2.825 and frame 30 gives facing ± 1.075.
    const float sweep = static_cast<float>(f - 21) * 0.125f;
    (void)CharaMissile(p, kPileSpecial, p->pos, p->facing + sweep - 2.2f);
    (void)CharaMissile(p, kPileSpecial, p->pos, p->facing - sweep + 2.2f);
    PlaySoundEffectTimed(kSoundPile, 4);
  }
  CharaCancelOrEnd(p, 40, 60);
  return true;
}

// ---------------------------------------------------------------- stance

bool WrenActStance(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  if (f == 20) {
    // Stance lasts 1000 from here, and the opponent is pushed away on the same frame.
    PlayerApplyCondition(p, kWrenStanceSlot, 1000);
    PlaySoundEffect(kSoundStance);
    (void)CharaCommonEffect(p, 2700, 0, p->pos, 0.0f);
    (void)PlayerPushOpponent(p, 160.0f, 18.0f);
  }
  (void)CharaTryEnd(p, 30);
  return true;
}

bool WrenActStanceSub(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  // As with the charged pile, letting go of wb early aims her and hands the move to the plain
  // pile.
  if (f <= 10 && CharaUp(p->buttons.wb)) {
    CharaAim(p);
    return CharaHandOver(p, WREN_PILE);
  }
  if (f == 15 && CharaUseEnergy(p, WREN_STANCE_SUB)) {
    (void)CharaOwnEffect(p, kEffectField, 0, p->pos, 0.0f);
    PlaySoundEffect(kSoundField);
  }
  CharaCancelOrEnd(p, 25, 40);
  return true;
}

// ---------------------------------------------------------------- infight chain

bool WrenActInfightA(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) LungeWithSound(p, 10.0f, 20.0f);
  Streaks(p);
  if (f == 5) PlaySoundEffect(kSoundStrike);
  if (f == 10 && CharaUseEnergy(p, WREN_INFIGHT_A)) {
    (void)CharaFlashAhead(p, 60.0f, StanceCode(p, kHitInfightA), p->facing);
  }
  // Up to frame 19 she stops dead once she is within 50 of the opponent, so the lunge does not run
  // past.
  if (f <= 19 && p->speed >= 1.0f && PlayerGetDistanceToOpponent(p) < 50.0f) p->speed = 0.0f;
  return ChainOrEnd(p, WREN_INFIGHT_B, 35, 40);
}

bool WrenActInfightB(PlayerData* p) {
  return InfightStage(p, WREN_INFIGHT_B, kHitInfightB, kSoundStrike, WREN_INFIGHT_C, 30);
}
bool WrenActInfightC(PlayerData* p) {
  return InfightStage(p, WREN_INFIGHT_C, kHitInfightC, kSoundStrike, WREN_INFIGHT_D, 30);
}
// D gets -1 for both the next stage and the cancel start, so it never chains.
bool WrenActInfightD(PlayerData* p) { return InfightStage(p, WREN_INFIGHT_D, kHitInfightD, kSoundStrikeLast, -1, -1); }

// ---------------------------------------------------------------- clones

bool WrenActClone(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  // In stance this holds on frame 10 and on frame 15, so she places two clones, each paid on its
  // own; out of stance she places one.
  if ((f == 15 || (f == 10 && WrenInStance(p))) && CharaUseEnergy(p, WREN_CLONE)) {
    const float a = kiva::RandFloat(-kPi, kPi);
    // Each clone lands on a random point 70 to 140 from her.
    const float r = kiva::RandFloat(70.0f, 140.0f);
    const float at[3] = {p->pos[0] + r * GameCos(a), p->pos[1] + r * GameSin(a), p->pos[2]};
    PlaceClone(p, kClone, at);
  }
  CharaCancelOrEnd(p, 20, 35);
  return true;
}

bool WrenActCloneSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    p->aim = PlayerGetAngleToOpponent(p);
    CharaStartSequence(p, QuietSpecialFx());
  }
  // Nine clones, on frames 0, 3, …, 24, are placed 160 away, with no energy cost.
  if (InRange(f, 0, 24) && f % 3 == 0) {
    const float k = static_cast<float>(f / 6);
    // The angles alternate sides and widen by pi/4 every six frames. Frame 0 gives aim + pi/8,
    // frame 3 aim - pi/8, frame 6 aim + 3pi/8, and frame 24 aim + 9pi/8.
    const float a = f % 6 == 0 ? p->aim + k * kQuarterPi + kEighthPi : p->aim - k * kQuarterPi - kEighthPi;
    float at[3];
    PointAlong(p->pos, a, 160.0f, at);
    at[2] = p->pos[2];
    PlaceClone(p, kCloneSpecial, at);
  }
  if (f == 10 && WrenInStance(p)) {
    for (int i = -2; i <= 1; ++i) {
      float at[3];
      // With i from -2 to 1, the four fields go on the diagonals -3pi/4, -pi/4, pi/4 and 3pi/4.
      // These are fixed in the world, not turned with her aim.
      PointAlong(p->pos, static_cast<float>(i) * kHalfPi + kQuarterPi, 160.0f, at);
      at[2] = p->pos[2];
      (void)CharaOwnEffect(p, kEffectField, 0, at, 0.0f);
    }
    PlaySoundEffect(kSoundField);
  }
  if (f == 50) return CharaStartAction(p, WREN_CLONE_SPECIAL_END);
  return true;
}

bool WrenActCloneSpecialEnd(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) LungeWithSound(p, 5.0f, 24.0f);
  Streaks(p);
  // The finishing strike is paid with WREN_INFIGHT_A's cost. Its hit code skips StanceCode, so
  // stance does not change it.
  if (f == 5 && CharaUseEnergy(p, WREN_INFIGHT_A)) (void)CharaFlashAhead(p, 60.0f, kHitCloneFinish, p->facing);
  // The slowdown is applied on every qualifying frame, so her speed shrinks by a quarter each time
  // while she stays within 60.
  if (f <= 5 && p->speed >= 1.0f && PlayerGetDistanceToOpponent(p) < 60.0f) p->speed *= 0.25f;
  CharaCancelOrEnd(p, 10, 30);
  return true;
}

// ---------------------------------------------------------------- the rush

bool WrenActSpecial1(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    p->aim = PlayerGetAngleToOpponent(p);
    CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f));
  }
  if (f == 10) {
    CharaAim(p);
    p->speed = 24.0f;
    p->moveAngle = p->facing;
    for (int i = 0; i < 5; ++i) {
      // The five run effects get delays 0, -3, -6, -9 and -12, so they appear one after another.
      const RunDraw d = DrawRunEffect(2610, 4, p->aim, 0.15f, RunOrder::CodeFirst);
      (void)CommonDelayed(p, d.code, 13, p->pos, d.angle, -3 * i);
    }
  }
  // From frame 10 to 30, being within 60 of the opponent drops the charge of 24 to 5.
  if (InRange(f, 10, 30) && PlayerGetDistanceToOpponent(p) < 60.0f) p->speed = 5.0f;
  if (InRange(f, 10, 29)) {
    // A flash is made on every frame from 10 to 29, but only frames divisible by 3 keep their
    // damage: 12, 15, 18, 21, 24 and 27, six hits. The cone effect marks those same frames.
    const int i = CharaFlash(p, StanceCode(p, kHitRush), p->pos, p->facing);
    if (f % 3 != 0 && i >= 0 && static_cast<size_t>(i) < FlashList.size()) FlashList[static_cast<size_t>(i)].damage = 0;
    if (f % 3 == 0) (void)CharaOwnEffect(p, kEffectCone, 0, p->pos, p->facing);
    if (p->speed > 5.0f) {
      const float r = kiva::RandFloat(-kHalfPi, kHalfPi);
      float at[3];
      // Because r lies within ±pi/2, the cosine is never negative: x runs from -10 to 20 and y
      // within ±50.
      CharaTurnedOffset(p, 30.0f * GameCos(r) - 10.0f, 50.0f * GameSin(r), at);
      SparkCreate(2010, CharaSideColour(p), 6, 1, p->facing + kPi, at, p->serial);
    }
  }
  if (f == 30) {
    (void)CharaFlash(p, StanceCode(p, kHitRushEnd), p->pos, p->facing + kPi);
    if (p->speed < 10.0f) p->speed = 10.0f;
  }
  CharaCancelOrEndGliding(p, 50, 80);
  return true;
}

// ---------------------------------------------------------------- catches

bool WrenActStanceSpecial(PlayerData* p) { return CatchMove(p, false); }
bool WrenActHyper(PlayerData* p) { return CatchMove(p, true); }

bool WrenActStanceSpecialEnd(PlayerData* p) {
  const int f = p->actionFrame;
  (void)Hold(p, 80);
  // Strikes come every 8 frames from 28 to 76, seven in all. Frames 36, 52 and 68 use the second
  // code and mirror the angle; the others use kHitInfightA.
  if (f > 20 && f < 84 && (f - 20) % 8 == 0) {
    // The random c tilts each strike from 0.1 inward to 0.6 outward of her facing.
    const float c = kiva::RandFloat(-0.1f, 0.6f);
    const bool second = (f - 20) % 16 == 0;
    const float a = second ? p->facing - c : p->facing + c;
    float at[3];
    PointAlong(p->pos, a, 50.0f, at);
    at[2] = p->pos[2];
    (void)CharaFlash(p, second ? kHitInfightB : kHitInfightA, at, a);
  }
  if (f == 84) {
    float at[3];
    CharaAhead(p, 50.0f, at);
    (void)CharaFlash(p, kHitStanceFinish, at, p->facing);
    (void)CharaCommonEffect(p, 2700, 0, at, 0.0f);
  }
  CharaCancelOrEnd(p, 100, 120);
  return true;
}

bool WrenActHyperEnd(PlayerData* p) {
  const int f = p->actionFrame;
  // Stance is read once, at the start of the frame, and used for every branch below.
  const bool stance = WrenInStance(p);
  if (Hold(p, 70) && stance) {
    // In stance, each held frame (0 to 70) adds 0.015 heat to the opponent, about 1.065 over a
    // full hold.
    if (PlayerData* o = PlayerGetOpponent(p->side)) o->heat += 0.015f;
  }
  const int colour = CharaSideColour(p);
  if (f == 75) {
    float q[3];
    CharaAhead(p, 50.0f, q);
    (void)CharaFlash(p, stance ? kHitHyperStance : kHitHyper, q, kHalfPi);
    (void)CharaCommonEffect(p, 2700, 0, q, 0.0f);
    (void)CharaCommonEffect(p, 600, 0, q, 0.0f);
    // Around the opponent, five 2100 scatters appear at once and six 500 scatters follow with
    // delays -5 to -30.
    if (const PlayerData* o = PlayerGetOpponent(p->side)) {
      for (int i = 0; i < 5; ++i) {
        (void)WeaponScatterEffect(CHARA_NONE, 2100, 0, o->pos, 50.0f, 0.0f, p->serial, 0, p->side);
      }
      for (int j = 0; j < 6; ++j) {
        (void)WeaponScatterEffect(CHARA_NONE, 500, 0, o->pos, 60.0f, 0.0f, p->serial, -5 - 5 * j, p->side);
      }
    }
    PlaySoundEffect(kSoundStance);
  }
  // These trail puffs and particles fall on every third frame from 9 to 75, 23 frames. The
  // particles in the next block fall on every even frame from 10 to 70, 31 frames.
  if (InRange(f, 9, 75) && f % 3 == 0) {
    const float at[3] = {p->pos[0], p->pos[1] - 30.0f, p->pos[2]};
    if (EffectData* e = CharaTrailPuff(p, 2690, at, kHalfPi, 0.25f, RunOrder::CodeFirst, colour)) e->scale = 0.5f;
    float point[3];
    EllipsePoint(p, point);
    ParticleCreate(1000, colour, point, kHalfPi, p->serial, 0, 1);
  }
  if (InRange(f, 10, 70) && f % 2 == 0) {
    float point[3];
    EllipsePoint(p, point);
    ParticleCreate(1100, colour, point, kHalfPi, p->serial, 0, 1);
  }
  // The field flashes and the 3000 effects below appear only in stance, and only on frames 0 to
  // 60.
  if (stance && InRange(f, 0, 60) && f % 5 == 0) {
    const float at[3] = {p->pos[0], p->pos[1] - 50.0f, p->pos[2]};
    (void)CharaOwnEffect(p, kEffectFieldFlash, 0, at, 0.0f);
  }
  if (stance && InRange(f, 0, 60) && f % 2 == 0) {
    float point[3];
    EllipsePoint(p, point);
    (void)CharaCommonEffect(p, 3000, 0, point, kHalfPi);
  }
  CharaCancelOrEnd(p, 90, 100);
  return true;
}

// ---------------------------------------------------------------- selectors

bool WrenSelectActionA(PlayerData* p) { return CharaSelectChoosing(p, kSpecials, kMoves, kChoosers, 2); }
// Both selectors use the same tables.
bool WrenSelectActionB(PlayerData* p) { return CharaSelectChoosing(p, kSpecials, kMoves, kChoosers, 2); }

// ---------------------------------------------------------------- computer opponents

namespace {

// These keys persist between frames and are shared by every Wren driven at that level; levels 1
// and 2 share one.
ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

constexpr ButtonWord kKeyWa = BUTTON_WA, kKeyWb = BUTTON_WB;
constexpr ButtonWord kKeyInfight = BUTTON_WA | BUTTON_SP;       // 80
constexpr ButtonWord kKeyStance = BUTTON_SP | BUTTON_HYPER;     // 320: Stance or StanceSpecial
constexpr ButtonWord kKeyCloneSpecial = BUTTON_WB | BUTTON_HYPER;  // 288
constexpr ButtonWord kKeyPileSpecial = BUTTON_DASH | BUTTON_HYPER; // 384
constexpr ButtonWord kKeyRush = BUTTON_HYPER;                   // 256

// What the easy opponent does differently.
struct CpuLevel {
  bool easy;
  // The window is passed to CharaCpuMove.
  int window;          // steering window
  int specialPeriod;   // rule 7: GameFrame mod this == 39
  int reachPeriod;     // rule 9: GameFrame mod this == 1
  int meleeOdds;       // rule 10: RandInt(0, odds) < 10
  // In the first 30 frames of each meleeSpecial period, rule 10 tries the stance key or the rush
  // instead of the infight.
  int meleeSpecial;    //   the specials in the first 30 frames of this period
};
constexpr CpuLevel kNormal{false, 150, 80, 50, 200, 300};
constexpr CpuLevel kEasy{true, 100, 160, 90, 300, 400};

// The point her current mode steers to this frame.
void ModeTarget(const PlayerData* p, const PlayerData* o, float d, float out[2]) {
  // Mode 1 orbits the opponent at distance d; every other mode sweeps at 300.
  if (p->cpuMode == 1) {
    CharaCpuOrbit(o, d, 100.0f, 200, out);
  } else {
    CharaCpuSweep(o, 300.0f, 100, out);
  }
}

// The chain's follow-up at frames 14 and 15 of a stage, against a knocked opponent.
void ChainFollowUp(ButtonWord& k, const PlayerData* p, ActionCode stage, ButtonWord press) {
  if (p->action != stage) return;
  // Letting go on frame 14 and pressing on frame 15 give a release and then a press. Frame 15 lies
  // inside ChainOrEnd's window, which opens at 12.
  if (p->actionFrame == 14) k = 0;
  if (p->actionFrame == 15) k = press;
}

// Each rule overwrites k, so a later rule beats an earlier one: recovery has the last word and the
// sparse-shot clears have the least. `k` carries over to the next frame.
void CpuRun(ButtonWord& k, PlayerData* p, ButtonWord* out, int period, const CpuLevel& lv) {
  float d = 0.0f;
  const PlayerData* o = CharaCpuBegin(k, p, out, period, lv.easy, &d);
  // Without an opponent, nothing is written to `out`.
  if (o == nullptr) return;
  CharaCpuDefaultMode(p, 2);
  float target[2];
  ModeTarget(p, o, d, target);
  CharaCpuMove(k, p, o, d, CharaCpuMoves{100.0f, 200, 300.0f, 100, lv.window, 300, !lv.easy});

  const int t = GameFrame;
  const bool knocked = o->action == ACTION_KNOCKBACK;
  const bool stance = WrenInStance(p);
  // 1. and 2. Sparse shots.
  if (p->energyA < 0.3f || t % 11 != 1) CharaKeyClear(k, BUTTON_WA);
  // Each shot key is allowed only on one frame out of 11 (wa at t % 11 == 1, wb at 5), and only
  // with enough energy.
  if (p->energyB < 0.4f || t % 11 != 5) CharaKeyClear(k, BUTTON_WB);
  if (!lv.easy) {
    // 3. and 4. Dashing in mode 1, let go at random or when off course.
    if (p->cpuMode == 1 && (t + 333) % 130 < 100) CharaKeySet(k, BUTTON_DASH);
    // Every 20 frames there is a random chance to let go of dash. It is also let go at once
    // whenever she is not heading toward the mode's target.
    if ((t % 20 == 0 && kiva::RandInt(0, 100) > 80) || !PlayerTestHeadingToward(p, target)) {
      CharaKeyClear(k, BUTTON_DASH);
    }
  }
  // 5. No SP from afar.
  if (CharaKeyHas(k, BUTTON_SP) && d > 400.0f) CharaKeyClear(k, BUTTON_SP);
  // 6. The charged piles from afar.
  if (t % 500 < 30 && d > 500.0f && p->energyB > 5.0f * CharaCost(WREN_PILE_CHARGE).costB) k = kKeyWb;
  // 7. Now and then a special.
  if (!knocked && t % lv.specialPeriod == 39 && kiva::RandInt(0, 200) < 50) {
    // In mode 1 out of stance she enters stance; otherwise she uses the clone special within 300
    // and the pile special beyond it.
    if (p->cpuMode == 1 && !stance) {
      k = kKeyStance;
    } else {
      k = d < 300.0f ? kKeyCloneSpecial : kKeyPileSpecial;
    }
  }
  // 8. and 9. The infight at a knocked or busy opponent.
  if (knocked && d < 300.0f && (!lv.easy || t % 2 == 0)) k = kKeyInfight;
  // A busy opponent is one not in neutral or dash, past frame 20 of its action, within 200 and not
  // shielding. She answers it only when t % reachPeriod == 1.
  if (o->action != ACTION_NEUTRAL && o->action != ACTION_DASH && o->actionFrame > 20 && d < 200.0f &&
      o->shieldTimer == 0 && t % lv.reachPeriod == 1) {
    k = kKeyInfight;
  }
  // 10. Near an open opponent: the infight, or a special.
  if (CharaCpuMeleeReach(o, d, lv.meleeOdds)) {
    // This needs one full hyper gauge, and in stance the stance key gives the stance special;
    // otherwise the rush is used.
    if (t % lv.meleeSpecial < 30 && p->hyper >= 1.0f && !knocked) {
      k = stance ? kKeyStance : kKeyRush;
    } else {
      k = kKeyInfight;
    }
  }
  // 11. to 13. The chain's follow-ups.
  if (knocked) {
    ChainFollowUp(k, p, WREN_INFIGHT_A, kKeyWa);
    // After stage B in stance with a full gauge, the catch is tried instead of stage C.
    ChainFollowUp(k, p, WREN_INFIGHT_B, stance && p->hyper >= 1.0f ? kKeyStance : kKeyWa);
    ChainFollowUp(k, p, WREN_INFIGHT_C, kKeyWa);
  }
  // 14. The hyper (hard only).
  if (!lv.easy) CharaCpuHyperAttempt(k, p, o, d, 300.0f);
  // 15. Recovery from knock-back.
  CharaCpuRecovery(k, p, lv.easy);
  // `out` may be null; `k` is still kept for the next frame.
  if (out != nullptr) *out = k;
}

}  // namespace

// The second argument, 10 here and 15 for easy, goes to CharaCpuBegin as `period`.
void WrenCpuInput(PlayerData* p, ButtonWord* out) { CpuRun(g_cpuKey, p, out, 10, kNormal); }
void WrenCpuInputEasy(PlayerData* p, ButtonWord* out) { CpuRun(g_cpuKeyEasy, p, out, 15, kEasy); }

// ---------------------------------------------------------------- drawing

namespace {

// Her standing pose: the five frames ping-pong, ten frames each.
int StandingFrame(int f) {
  // The cycle lasts 80 frames and goes 0, 1, 2, 3, 4, 3, 2, 1. For example, f = 55 gives n = 5,
  // which shows frame 3.
  const int n = (f / 10) % 8;
  return n < 5 ? n : 8 - n;
}

// The hyper's follow-up: 0, 1, then 2, 3, 4, 3 repeating.
int HoldingFrame(int f) {
  int n = f / 5;
  // For example, f = 25 gives n = 5, which maps to 3; f = 30 gives n = 6, which wraps to 2.
  if (n >= 2) n = 2 + (n - 2) % 4;
  return n == 5 ? 3 : n;
}

}  // namespace

size_t WrenDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]) {
  CharaLayerList l{out, 0, p->facing};
  const int f = p->actionFrame;
  switch (handler) {
    case WREN_STD: {
      // When the neutral set is not WREN_STD, it cycles every 5 frames instead of ping-ponging.
      const ActionCode set = CharaNeutralSet(p, WREN_STD);
      l.Add(set, set == WREN_STD ? StandingFrame(f) : CharaCycle(f / 5), CHARA_ORIENT_MIRROR, true, true, false);
      break;
    }
    // Dashing away uses frames 3 onward of the dash set instead of 0 onward.
    case WREN_DASH: l.Facing(WREN_DASH, (CharaDashAway(p) ? 3 : 0) + CharaCycle(f / 3), true, true); break;
    case WREN_LOSE: l.Facing(WREN_LOSE, CharaKnockOutFrame(p), true); break;
    case WREN_KNOCKBACK: l.Facing(WREN_LOSE, CharaCycle(f / 3), true); break;
    case WREN_SHIELD:
    case WREN_STANCE:
    case WREN_STANCE_SUB:
    case WREN_CLONE:
    // Her stance, field, clone and clone special moves reuse the shield pose.
    case WREN_CLONE_SPECIAL: l.Facing(WREN_SHIELD, CharaFrameDiv(f, 5, 3), true); break;
    case WREN_MOON_DASH_B: l.Facing(WREN_SHIELD, 0, true); break;
    case WREN_MOON:
    case WREN_MOON_DASH: l.Facing(WREN_MOON, CharaStepFrom(f, 8, 4, 5), true); break;
    case WREN_PILE:
    case WREN_PILE_CHARGE:
    case WREN_PILE_SPECIAL: l.Facing(WREN_PILE, CharaStepFrom(f, 10, 4, 5), true); break;
    case WREN_INFIGHT_A:
    case WREN_CLONE_SPECIAL_END: l.Facing(WREN_INFIGHT_A, CharaFrameDiv(f, 5, 3), true); break;
    case WREN_INFIGHT_B: l.Facing(WREN_INFIGHT_B, CharaFrameDiv(f, 4, 4), true); break;
    case WREN_INFIGHT_C: l.Facing(WREN_INFIGHT_C, CharaFrameDiv(f, 5, 3), true); break;
    case WREN_INFIGHT_D: l.Facing(WREN_INFIGHT_D, CharaFrameDiv(f, 3, 6), true); break;
    case WREN_SPECIAL1:
      // After frame 15 the rush cycles its frames from 5 onward, one per game frame.
      l.Facing(WREN_SPECIAL1, f < 15 ? CharaFrameDiv(f, 3, 4) : 5 + CharaCycle(f - 15), true);
      break;
    case WREN_STANCE_SPECIAL:
    case WREN_HYPER: l.Facing(WREN_INFIGHT_B, CharaFrameDiv(f, 5, 4), true); break;
    case WREN_STANCE_SPECIAL_END:
      // The phases follow WrenActStanceSpecialEnd: the catch pose before 20, alternating strikes
      // up to 76, then the finishing swing.
      if (f < 20) {
        l.Facing(WREN_SPECIAL1, CharaFrameDiv(f, 5, 3), true);
      } else if (f <= 76) {
        const int k = ((f - 20) % 8) / 3;
        if ((f - 20) % 16 < 8) {
          l.Facing(WREN_INFIGHT_A, k > 3 ? 3 : k, true);
        } else {
          l.Facing(WREN_INFIGHT_B, k > 4 ? 4 : k, true);
        }
      } else {
        l.Facing(WREN_INFIGHT_D, CharaFrameDiv(f - 76, 3, 6), true);
      }
      break;
    case WREN_HYPER_END:
      // The held pose lasts until 70, before the final hit on frame 75.
      if (f < 70) {
        l.Facing(WREN_INFIGHT_B, HoldingFrame(f), true);
      } else {
        l.Facing(WREN_SPECIAL1, CharaFrameDiv(f - 70, 4, 3), true);
      }
      break;
    default: break;
  }
  return l.n;
}

namespace {

// Every draw handler passes its own code here, and WrenDrawLayers picks the layers through the
// callback.
void DrawPose(PlayerData* p, ActionCode handler) { CharaDrawLayered(p, handler, &WrenDrawLayers); }

}  // namespace

// Each draw handler only names its handler code; the pose for each move lives in WrenDrawLayers.
void WrenDrawStd(PlayerData* p) { DrawPose(p, WREN_STD); }
void WrenDrawDash(PlayerData* p) { DrawPose(p, WREN_DASH); }
void WrenDrawLose(PlayerData* p) { DrawPose(p, WREN_LOSE); }
void WrenDrawKnockback(PlayerData* p) { DrawPose(p, WREN_KNOCKBACK); }
void WrenDrawShield(PlayerData* p) { DrawPose(p, WREN_SHIELD); }
void WrenDrawMoon(PlayerData* p) { DrawPose(p, WREN_MOON); }
void WrenDrawMoonDash(PlayerData* p) { DrawPose(p, WREN_MOON_DASH); }
void WrenDrawPile(PlayerData* p) { DrawPose(p, WREN_PILE); }
void WrenDrawPileCharge(PlayerData* p) { DrawPose(p, WREN_PILE_CHARGE); }
void WrenDrawPileSpecial(PlayerData* p) { DrawPose(p, WREN_PILE_SPECIAL); }
void WrenDrawStance(PlayerData* p) { DrawPose(p, WREN_STANCE); }
void WrenDrawMoonDashB(PlayerData* p) { DrawPose(p, WREN_MOON_DASH_B); }
void WrenDrawStanceSub(PlayerData* p) { DrawPose(p, WREN_STANCE_SUB); }
void WrenDrawInfightA(PlayerData* p) { DrawPose(p, WREN_INFIGHT_A); }
void WrenDrawInfightB(PlayerData* p) { DrawPose(p, WREN_INFIGHT_B); }
void WrenDrawInfightC(PlayerData* p) { DrawPose(p, WREN_INFIGHT_C); }
void WrenDrawInfightD(PlayerData* p) { DrawPose(p, WREN_INFIGHT_D); }
void WrenDrawClone(PlayerData* p) { DrawPose(p, WREN_CLONE); }
void WrenDrawCloneSpecial(PlayerData* p) { DrawPose(p, WREN_CLONE_SPECIAL); }
void WrenDrawCloneSpecialEnd(PlayerData* p) { DrawPose(p, WREN_CLONE_SPECIAL_END); }
void WrenDrawSpecial1(PlayerData* p) { DrawPose(p, WREN_SPECIAL1); }
void WrenDrawStanceSpecial(PlayerData* p) { DrawPose(p, WREN_STANCE_SPECIAL); }
void WrenDrawStanceSpecialEnd(PlayerData* p) { DrawPose(p, WREN_STANCE_SPECIAL_END); }
void WrenDrawHyper(PlayerData* p) { DrawPose(p, WREN_HYPER); }
void WrenDrawHyperEnd(PlayerData* p) { DrawPose(p, WREN_HYPER_END); }
