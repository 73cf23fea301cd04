// VIRNE: loader, the summon lookup, act handlers, selectors, computer
// opponents and draws.
#include "game/characters/virne.h"

#include "engine/app/math.h"
#include "game/actors/actor.h"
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
#include "game/weapons/flash.h"
#include "game/weapons/missile.h"

// Pack file for colour slot 0. VirneLoad hands both packs and the slot to CharaPackFor.
const char kVirnePackA[] = "mdl\\charaVirneA.dat";
const char kVirnePackB[] = "mdl\\charaVirneB.dat";

namespace {

// Attack codes of her weapon kinds.
constexpr int kMissileBullet = 100, kMissilePanel = 200, kMissileRing = 300;
// Strike codes passed to CharaFlash, which is a separate call from CharaMissile. The first rod
// swing sends 300 on every frame from 20 to 46. The second rod stage sends 310 on every fourth
// frame up to 19, then 320 once at frame 20.
constexpr int kStrikeRod = 300, kStrikeRod2 = 310, kStrikeRod2End = 320;
// The rod special stages send 350 on every frame from 12 to 40. The finisher sends 360 on every
// fourth frame up to 39, and 370 once at frame 40.
constexpr int kStrikeRodSpecial = 350, kStrikeRodFinish = 360, kStrikeRodFinishEnd = 370;
// Sent once at frame 80 of the hyper hold, at her position with angle 0.
constexpr int kStrikeHold = 500;
// Her own effects.
constexpr int kEffectSpark = 400, kEffectMuzzle = 500, kEffectRodHit = 600, kEffectStreak = 610,
              kEffectStreakThin = 611;

// Sounds.
constexpr int kSoundHyper = 7, kSoundRollers = 16, kSoundChain = 30, kSoundSwing = 31, kSoundLunge = 32,
              kSoundRing = 34, kSoundGun = 41, kSoundGunReady = 42, kSoundSummon = 47;

// Tilt given to CharaSpecialFx by the rod special's entry and by the summon command. Her other
// specials pass 0.
constexpr float kSpeedlineTilt = 0.7853982f;
// Angular spacing of the six slots in PanelRing and MissileRing.
constexpr float kSixth = kPi / 3.0f;    // a sixth of a turn
// Offsetting a ring by this amount puts its six shots halfway between the slots of an unturned
// ring.
constexpr float kTwelfth = kPi / 6.0f;  // half of that

// Loaded in this order by VirneLoad and returned as-is by VirneSpriteSets. VirneDrawLayers indexes
// these frames, and the counts bound its picks. For example, SHIELD is drawn at 0..3 of its 4
// frames and SPIN at 0..4 of its 5. ROD_SPECIAL uses poses 0..3 plus frame 4 as the spinning ring.
const CharaSpriteSet kSets[] = {
    {VIRNE_STD, "vn_std0%d", 3, 96.0f},           {VIRNE_FWD, "vn_fwd0%d", 3, 96.0f},
    {VIRNE_BCK, "vn_bck0%d", 3, 96.0f},           {VIRNE_LOSE, "vn_los0%d", 6, 96.0f},
    {VIRNE_SHIELD, "vn_sld0%d", 4, 96.0f},        {VIRNE_DASH, "vn_dsh0%d", 6, 96.0f},
    {VIRNE_RNG, "vn_rng0%d", 2, 512.0f},          {VIRNE_SYSTEM, "vn_system", 1, 512.0f},
    {VIRNE_SMG, "vn_smg0%d", 5, 96.0f},           {VIRNE_SPIN, "vn_spin0%d", 5, 96.0f},
    {VIRNE_ROD, "vn_rod0%d", 5, 96.0f},           {VIRNE_ROD_SPECIAL, "vn_roll0%d", 6, 96.0f},
    {VIRNE_SET_FIRE, "vn_Bfire", 1, 48.0f},       {VIRNE_SET_FIRE, "vn_BfireB", 1, 48.0f},
    {VIRNE_SET_GUNFIRE, "vn_gunfire0%d", 2, 128.0f}, {VIRNE_SET_BULLET, "vn_almond", 1, 54.0f},
    {VIRNE_SET_MISSILE, "vn_msl%d", 9, 64.0f},    {VIRNE_SET_PANEL, "vn_panel%d", 3, 54.0f},
    {VIRNE_SET_SUMMON, "vn_slight0%d", 12, 72.0f}, {VIRNE_SET_GUARD, "vn_psld", 1, 72.0f},
    {VIRNE_SET_MINE, "vn_clmr0%d", 9, 72.0f},     {VIRNE_SET_SHOCK, "vn_shock0%d", 3, 96.0f},
    {VIRNE_SET_ELECT, "vn_elect0%d", 4, 72.0f},   {VIRNE_SET_IMPACT, "vn_impact%d", 3, 128.0f},
    {VIRNE_SET_BLAST, "vn_exp0%d", 3, 256.0f},    {VIRNE_HYPER, "vn_mboss", 1, 384.0f},
    {VIRNE_HYPER_HOLD, "vn_hld0%d", 1, 96.0f},
};

// Both ends are inclusive, so InRange(f, 10, 21) holds on 12 frames.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Looks up the summon by her side, not by her serial. Used by the ring moves, the guard stance,
// the selector and the computer rules.
bool HasSummon(const PlayerData* p) { return VirneFindKind100(p->side) >= 0; }

// Six panels on a ring of 100 around her, each facing outwards, at facing +
// i pi/3 + turn for i = -3..2.
void PanelRing(PlayerData* p, float turn) {
  // i = -3 gives facing - pi, straight behind her, and i = 0 gives straight ahead. The six panels
  // therefore cover the whole circle.
  for (int i = -3; i <= 2; ++i) {
    const float a = p->facing + static_cast<float>(i) * kSixth + turn;
    // The panels sit at height 0 whatever her own height.
    const float at[3] = {p->pos[0] + 100.0f * GameCos(a), p->pos[1] + 100.0f * GameSin(a), 0.0f};
    (void)CharaMissile(p, kMissilePanel, at, a);
  }
}

// Six braking missiles from her position at facing + i pi/3 + turn; with the
// summon on the field they home twice as hard.
void MissileRing(PlayerData* p, float turn) {
  // Read once, so all six missiles of one ring get the same treatment.
  const bool summon = HasSummon(p);
  for (int i = -3; i <= 2; ++i) {
    const float a = p->facing + static_cast<float>(i) * kSixth + turn;
    // A negative or out-of-range index means there is no missile to retune, so it is skipped.
    const int k = CharaMissile(p, kMissileRing, p->pos, a);
    if (summon && k >= 0 && static_cast<size_t>(k) < MissileList.size()) {
      MissileList[static_cast<size_t>(k)].param2 = 0.005f;
    }
  }
}

// The flash of a rod swing at `distance` ahead: her effect 600, its start
// scale `evenScale` on even frames, then times `factor`.
void RodFlash(PlayerData* p, const float at[3], float evenScale, float factor) {
  // A null result means no effect was made, and nothing is scaled.
  if (EffectData* e = CharaOwnEffect(p, kEffectRodHit, 0, at, 0.0f)) {
    // With RodSpecial's 1.2 and 1.5, an even frame ends at scale 1.8. An odd frame keeps the
    // effect's own start scale, times 1.5.
    if (p->actionFrame % 2 == 0) e->scale = evenScale;
    e->scale *= factor;
  }
}

// An electric spark of hers at a random angle.
void RodSpark(PlayerData* p, const float at[3]) {
  // Uniform over the full turn.
  const float a = kiva::RandFloat(-kPi, kPi);
  (void)CharaOwnEffect(p, kEffectSpark, 0, at, a);
}

// A chain into `next`: speed halved, the next stage started at once, then
// the chain flash at her and its sound.
bool ChainInto(PlayerData* p, ActionCode next) {
  // Speed is halved before the next stage starts, so that stage begins from her reduced speed.
  p->speed *= 0.5f;
  CharaStartAction(p, next);
  (void)CharaCommonEffect(p, 2800, 0, p->pos, 0.0f);
  PlaySoundEffect(kSoundChain);
  // Returning true makes the calling handler return at once. This skips the rest of its frame,
  // including its CharaCancelOrEnd.
  return true;
}

// Smg and SmgDash: strafing at `factor` x moveSpeed, a burst of four shots at
// frames 12, 15, 18 and 21 (each paid by `cost`, spread up to `spread`),
// looping from frame 12 while WA is held.
bool SmgMove(PlayerData* p, ActionCode cost, float factor, float spread) {
  // The frame is read once. The rewind at the bottom only changes what later frames see.
  const int f = p->actionFrame;
  // She aims at frame 0 and again before each shot, so a burst tracks the opponent.
  if (f == 0) CharaAim(p);
  // She strafes only during frames 10 to 21, the span of the shots.
  if (InRange(f, 10, 21)) CharaMoveByInput(p, factor);
  if (f == 10) PlaySoundEffect(kSoundGunReady);
  // Energy is asked for only on the four shot frames. An unpaid shot makes no bullet, flash,
  // sparks or sound, while the timeline goes on.
  if ((f == 12 || f == 15 || f == 18 || f == 21) && CharaUseEnergy(p, cost)) {
    CharaAim(p);
    float muzzle[3];
    CharaAhead(p, 30.0f, muzzle);
    // Smg spreads up to 0.1 either side of her facing, and SmgDash up to 0.2.
    const float offset = kiva::RandFloat(-spread, spread);
    (void)CharaMissile(p, kMissileBullet, muzzle, p->facing + offset);
    (void)CharaOwnEffect(p, kEffectMuzzle, 0, muzzle, p->facing);
    const int colour = CharaSideColour(p, 1);
    // Frame 12 comes back on every loop, so the first shot of each burst adds this extra effect.
    if (f == 12) (void)CharaCommonEffect(p, 1351, colour, muzzle, p->facing);
    // Sparks fly backwards from the muzzle.
    SparkCreate(1000, colour, 8, 1, p->facing + kPi, muzzle, p->serial);
    PlaySoundEffectTimed(kSoundGun, 6);
  }
  // If WA is held at frame 21, the frame is rewound to 12 and the function returns before
  // CharaCancelOrEnd. The move keeps firing bursts of four for as long as the button stays held
  // and energy pays.
  if (f == 21 && CharaHeld(p->buttons.wa)) {
    p->actionFrame = 12;
    return true;
  }
  // Reached on every frame that is not a loop rewind.
  CharaCancelOrEnd(p, 25, 35);
  return true;
}

// RodSpecial, RodSpecial2 and RodSpecial3: one timeline; `entry` makes the
// special's opening lunge, `next` is the stage a continuation goes to (-1 none).
bool RodSpecialMove(PlayerData* p, bool entry, ActionCode next) {
  // A single timeline is shared by all three stages. Only the frame-0 set-up differs.
  const int f = p->actionFrame;
  if (f == 0) {
    // Only RodSpecial's opening lunges and starts the special sequence. The continuations only
    // re-aim.
    if (entry) {
      CharaLungeAtOpponent(p, 14.0f, 10.0f);
      CharaStartSequence(p, CharaSpecialFx(p->facing, kSpeedlineTilt));
    } else {
      CharaAim(p);
    }
  }
  // Every stage lunges again at frame 12.
  if (f == 12) {
    CharaLungeAtOpponent(p, 10.0f, 18.0f);
    PlaySoundEffect(kSoundSwing);
  }
  // The trail is requested on every frame of every stage.
  CharaLungeTrail(p, 16.0f, p->facing, 0.3f, RunOrder::CodeFirst);
  // From frame 12 to 40, each frame sends a flash and a strike. A spark is added on even frames.
  if (InRange(f, 12, 40)) {
    float tip[3];
    CharaAhead(p, 80.0f, tip);
    RodFlash(p, tip, 1.2f, 1.5f);
    (void)CharaFlash(p, kStrikeRodSpecial, p->pos, p->facing);
    if (f % 2 == 0) {
      float at[3];
      CharaAhead(p, 100.0f, at);
      RodSpark(p, at);
    }
    // A hit inside the window sends her to the finisher straight away. Because this check comes
    // first, it wins over the continuation on the same frame.
    if (p->meleeConnected == 1) return ChainInto(p, VIRNE_ROD_SPECIAL_END);
  }
  // A continuation needs a next stage, frame 25 or later, a fresh WB press and more than 0.5
  // hyper; it costs 0.5. With 1.2 hyper she can reach RodSpecial2 at 0.7 and RodSpecial3 at 0.2.
  // With exactly 0.5 she cannot continue.
  if (next >= 0 && f >= 25 && CharaPressed(p->buttons.wb) && p->hyper > 0.5f) {
    p->hyper -= 0.5f;
    CharaStartAction(p, next);
    PlaySoundEffect(kSoundChain);
    (void)CharaCommonEffect(p, 2800, 0, p->pos, 0.0f);
    return true;
  }
  // Used when neither a hit nor a continuation ended the frame.
  CharaCancelOrEnd(p, 50, 80);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- loader

const CharaSpriteSet* VirneSpriteSets(size_t* count) {
  // The count is optional. It is taken from the array itself, so it is 27 here and follows any
  // edit to kSets.
  if (count != nullptr) *count = sizeof kSets / sizeof kSets[0];
  return kSets;
}

// Every set in kSets is loaded from the pack that CharaPackFor returns for this colour slot.
void VirneLoad(int colourSlot) { CharaLoadSets(colourSlot, CharaPackFor(colourSlot, kVirnePackA, kVirnePackB), kSets); }

// ---------------------------------------------------------------- the summon

int VirneFindKind100(int side) {
  // A linear scan that returns the first match, or -1 if there is none. It matches on owner side,
  // on the CHARA_VIRNE kind and on the summon type. VirneActLose, by contrast, matches her actors
  // by serial.
  for (size_t i = 0; i < EnemyList.size(); ++i) {
    const EnemyData& e = EnemyList[i];
    if (e.ownerSide == side && e.kind == CHARA_VIRNE && e.type == VIRNE_ACTOR_SUMMON) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------- standard slots

bool VirneActStd(PlayerData* p) {
  // Neutral handling runs first. The extra aim applies only while SP is held and a summon exists,
  // which is the same test VirneDrawLayers uses to show the guard pose.
  CharaActNeutral(p);
  if (CharaHeld(p->buttons.sp) && HasSummon(p)) CharaAim(p);  // the guard stance
  return true;
}

// Dash, knockback and shield carry no move logic of their own.
bool VirneActDash(PlayerData* p) { return CharaActStub(p); }
bool VirneActKnockback(PlayerData* p) { return CharaActStub(p); }
bool VirneActShield(PlayerData* p) { return CharaActStub(p); }

bool VirneActLose(PlayerData* p) {
  // All the work happens on frame 0, and later frames do nothing.
  if (p->actionFrame != 0) return true;
  // Her summon and her mines leave with her; rollers and the hyper figure finish.
  for (EnemyData& e : EnemyList) {
    // Her actors are picked by her serial, and only summons and mines are affected.
    if (e.ownerSerial != p->serial) continue;
    if (e.type != VIRNE_ACTOR_SUMMON && e.type != VIRNE_ACTOR_MINE) continue;
    // Each matching actor restarts in state 900 from its first frame with collision off. A mine's
    // shade is also zeroed.
    e.state = 900;
    e.stateFrame = 0;
    e.collidable = 0;
    if (e.type == VIRNE_ACTOR_MINE) e.shade = 0.0f;
  }
  return true;
}

// ---------------------------------------------------------------- machine pistol

bool VirneActSmg(PlayerData* p) { return SmgMove(p, VIRNE_SMG, 0.5f, 0.1f); }
// The dash variant strafes at full move speed with double the spread and is paid as
// VIRNE_SMG_DASH.
bool VirneActSmgDash(PlayerData* p) { return SmgMove(p, VIRNE_SMG_DASH, 1.0f, 0.2f); }

// ---------------------------------------------------------------- missile rings

bool VirneActSpin(PlayerData* p) {
  // One paid ring of six panels at frame 14. With a summon out, the ring is turned half a slot.
  if (p->actionFrame == 14 && CharaUseEnergy(p, VIRNE_SPIN)) {
    PanelRing(p, HasSummon(p) ? kTwelfth : 0.0f);
    PlaySoundEffect(kSoundSummon);
  }
  CharaCancelOrEnd(p, 20, 40);
  return true;
}

// This is the hold version of the spin.
bool VirneActSpinCharge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // If WB is up or released on any frame up to 10, the move hands over to the plain Spin, so a tap
  // gives panels and a hold gives the missile ring.
  if (f <= 10 && CharaUpOrReleased(p->buttons.wb)) return CharaHandOver(p, VIRNE_SPIN);
  // The missile ring fires at frame 16 and is paid as VIRNE_SPIN_CHARGE.
  if (f == 16 && CharaUseEnergy(p, VIRNE_SPIN_CHARGE)) {
    MissileRing(p, 0.0f);
    PlaySoundEffect(kSoundRing);
  }
  CharaCancelOrEnd(p, 25, 40);
  return true;
}

// No energy is asked for here. The rings alternate: panels turned half a slot at 10, missiles at
// 20, unturned panels at 30 and turned missiles at 40.
bool VirneActSpinSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaLunge(p, p->facing, 0.0f);
    CharaStartSequence(p, CharaSpecialFx(p->facing, 0.0f));
  }
  if (f == 20 || f == 40) {
    MissileRing(p, f == 40 ? kTwelfth : 0.0f);
    PlaySoundEffect(kSoundRing);
  }
  if (f == 10 || f == 30) PanelRing(p, f == 10 ? kTwelfth : 0.0f);
  CharaCancelOrEnd(p, 50, 70);
  return true;
}

// ---------------------------------------------------------------- rod

bool VirneActRod(PlayerData* p) {
  // The basic rod swing.
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaLunge(p, p->facing, 0.0f);
  }
  // At frame 12, if paid, she lunges at the opponent and the swing sound plays.
  if (f == 12 && CharaUseEnergy(p, VIRNE_ROD)) {
    CharaLungeAtOpponent(p, 10.0f, 18.0f);
    PlaySoundEffect(kSoundSwing);
  }
  CharaLungeTrail(p, 15.0f, p->facing, 0.3f, RunOrder::CodeFirst);
  // From frame 15 to 46, a hit chains into Rod2. Otherwise she bends toward the opponent by a step
  // that scales with her speed, for example 0.025 at speed 10.
  if (InRange(f, 15, 46)) {
    if (p->meleeConnected == 1) return ChainInto(p, VIRNE_ROD2);
    TurnToward(p->facing, PlayerGetAngleToOpponent(p), p->speed * 0.0025f);
    // Aim and move angle follow the new facing, so the lunge curves with her.
    p->aim = p->facing;
    p->moveAngle = p->facing;
  }
  // Flashes and strikes run on every frame from 20 to 46, 60 ahead of her.
  if (InRange(f, 20, 46)) {
    float at[3];
    CharaAhead(p, 60.0f, at);
    RodFlash(p, at, 1.1f, 0.75f);
    (void)CharaFlash(p, kStrikeRod, p->pos, p->facing);
    // Every third frame adds a spark, 90 ahead.
    if (f % 3 == 0) {
      CharaAhead(p, 90.0f, at);
      RodSpark(p, at);
    }
  }
  // This is the gliding variant of the ending used by the other moves.
  CharaCancelOrEndGliding(p, 50, 60);
  return true;
}

// Rod2 is reached only by chaining from Rod. On frames 0 to 19 it flashes 60 ahead and pins the
// opponent at that distance. Five strikes fall on frames 0, 4, 8, 12 and 16.
bool VirneActRod2(PlayerData* p) {
  const int f = p->actionFrame;
  if (f <= 19) {
    float at[3];
    CharaAhead(p, 60.0f, at);
    RodFlash(p, at, 1.1f, 0.75f);
    if (f % 3 == 0) RodSpark(p, at);
    if (f % 4 == 0) (void)CharaFlash(p, kStrikeRod2, p->pos, p->facing);
    (void)CharaPinOpponent(p, 60.0f);
  }
  // The closing strike comes on the frame right after the pinned span.
  if (f == 20) (void)CharaFlash(p, kStrikeRod2End, p->pos, p->facing);
  CharaCancelOrEnd(p, 30, 60);
  return true;
}

// Each stage names the next one, so a hit-free chain runs at most Special, Special2, Special3.
bool VirneActRodSpecial(PlayerData* p) { return RodSpecialMove(p, true, VIRNE_ROD_SPECIAL2); }
bool VirneActRodSpecial2(PlayerData* p) { return RodSpecialMove(p, false, VIRNE_ROD_SPECIAL3); }
bool VirneActRodSpecial3(PlayerData* p) { return RodSpecialMove(p, false, -1); }

// The finisher is reached only through ChainInto on a hit. On frames 0 to 39 it flashes 80 ahead
// and pins the opponent at 80. It strikes on every fourth frame, ten times.
bool VirneActRodSpecialEnd(PlayerData* p) {
  const int f = p->actionFrame;
  if (f <= 39) {
    float tip[3];
    CharaAhead(p, 80.0f, tip);
    RodFlash(p, tip, 1.25f, 1.5f);
    if (f % 2 == 0) RodSpark(p, tip);
    if (f % 5 == 0) (void)CharaCommonEffect(p, 1300, 0, tip, 0.0f);
    if (f % 2 == 0) {
      const int colour = CharaSideColour(p, 0);
      // On even frames it makes four streaks, one in each quarter turn. The angle is i pi/2 plus a
      // random part of up to pi/2, so for i = 2 it lies between pi and 3pi/2.
      for (int i = 0; i < 4; ++i) {
        const int code = kiva::RandInt(0, 100) >= 50 ? kEffectStreakThin : kEffectStreak;
        const float a = kiva::RandFloat(0.0f, kHalfPi) + static_cast<float>(i) * kHalfPi;
        (void)CharaOwnEffect(p, code, colour, tip, a);
      }
    }
    if (f % 4 == 0) (void)CharaFlash(p, kStrikeRodFinish, p->pos, p->facing);
    (void)CharaPinOpponent(p, 80.0f);
  }
  // The closing strike comes right after the pinned span.
  if (f == 40) (void)CharaFlash(p, kStrikeRodFinishEnd, p->pos, p->facing);
  CharaCancelOrEnd(p, 50, 80);
  return true;
}

// ---------------------------------------------------------------- rollers

bool VirneActRoll(PlayerData* p) {
  // She stops dead and faces across before the rollers appear.
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    p->speed = 0.0f;
    CharaStartSequence(p, CharaSpecialFx(p->facing, 0.0f));
    PlaySoundEffect(kSoundLunge);
  }
  // A pair is placed on frames 10, 15, 20, 25 and 30, ten rollers in all. At f = 20 the step is 2
  // times pi/5, so both members sit a further 2pi/5 round from her left and right sides.
  if (InRange(f, 10, 30) && (f - 10) % 5 == 0) {
    const float step = static_cast<float>((f - 10) / 5) * kPi / 5.0f;
    for (const float side : {-kHalfPi, kHalfPi}) {
      const float a = p->facing + side + step;
      const int k = CharaEnemy(p, VIRNE_ACTOR_ROLLER);
      // A roller that failed to spawn is skipped, and its partner is still placed.
      if (k < 0 || static_cast<size_t>(k) >= EnemyList.size()) continue;
      EnemyData& e = EnemyList[static_cast<size_t>(k)];
      e.pos[0] = p->pos[0] + 160.0f * GameCos(a);
      e.pos[1] = p->pos[1] + 160.0f * GameSin(a);
      e.pos[2] = p->pos[2];
      // Heading points out along the ring, while the drawn angle copies her facing.
      e.heading = a;
      e.angle = p->facing;
    }
    PlaySoundEffectTimed(kSoundRollers, 5);
  }
  // Puffs come on even frames up to 38, set 30 below her position.
  if (f < 40 && f % 2 == 0) {
    const float at[3] = {p->pos[0], p->pos[1] - 30.0f, p->pos[2]};
    (void)CharaTrailPuff(p, 2610, at, p->facing + kHalfPi, 0.15f, RunOrder::CodeFirst);
  }
  CharaCancelOrEnd(p, 40, 55);
  return true;
}

// ---------------------------------------------------------------- summon

bool VirneActSummon(PlayerData* p) {
  // SummonOrCommand sends the plain special here only when no summon of her side is found.
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(p->facing, 0.0f));
  }
  // At frame 10 the summon spawns on her own position, turned her way, with speed 100.
  if (f == 10) {
    const int k = CharaEnemy(p, VIRNE_ACTOR_SUMMON);
    if (k >= 0 && static_cast<size_t>(k) < EnemyList.size()) {
      EnemyData& e = EnemyList[static_cast<size_t>(k)];
      e.pos[0] = p->pos[0];
      e.pos[1] = p->pos[1];
      e.pos[2] = p->pos[2];
      e.angle = p->facing;
      e.speed = 100.0f;
    }
    PlaySoundEffect(kSoundSummon);
  }
  CharaCancelOrEnd(p, 30, 60);
  return true;
}

// Reached when a summon already exists.
bool VirneActSummonCommand(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartSequence(p, CharaSpecialFx(p->facing, kSpeedlineTilt));
  }
  // The order is given at frame 5.
  if (f == 5) {
    const int k = VirneFindKind100(p->side);
    if (k >= 0) {  // gone meanwhile: the order is lost
      // The index comes from this frame's scan of EnemyList, so it needs no bound check. The
      // summon restarts in state 30 at unit scale with collision on.
      EnemyData& e = EnemyList[static_cast<size_t>(k)];
      e.state = 30;
      e.stateFrame = 0;
      e.scale[0] = 1.0f;
      e.scale[1] = 1.0f;
      e.collidable = 1;
    }
  }
  CharaCancelOrEnd(p, 60, 80);
  return true;
}

// At frame 15, if paid, two mines are laid.
bool VirneActAltSub(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (f == 15 && CharaUseEnergy(p, VIRNE_ALT_SUB)) {
    for (const float side : {-1.0f, 1.0f}) {
      const int k = CharaEnemy(p, VIRNE_ACTOR_MINE);
      if (k < 0 || static_cast<size_t>(k) >= EnemyList.size()) continue;
      EnemyData& e = EnemyList[static_cast<size_t>(k)];
      // The mines sit 2 radians either side of her facing, 80 away, on the ground. Each heads 0.5
      // off her facing toward its own side and spins 0.01 the same way, so the pair mirror each
      // other.
      const float place = p->facing + side * 2.0f;
      e.pos[0] = p->pos[0] + 80.0f * GameCos(place);
      e.pos[1] = p->pos[1] + 80.0f * GameSin(place);
      e.pos[2] = 0.0f;
      e.heading = p->facing + side * 0.5f;
      e.angle = e.heading;
      e.spin = side * 0.01f;
    }
    PlaySoundEffect(kSoundSummon);
  }
  CharaCancelOrEnd(p, 25, 35);
  return true;
}

// ---------------------------------------------------------------- hyper

bool VirneActHyper(PlayerData* p) {
  // The grab hyper.
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    // Shield, sound, darkening and blur; the speed lines and effect 250 wait for the catch.
    CharaStartSequence(p, CharaStartFx{20, kSoundHyper, 50, 0.75f, 0, 0.0f, 0.0f, 50, 0.75f, false});
  }
  // At frame 10 she launches forward at speed 15.
  if (f == 10) {
    CharaAim(p);
    p->speed = 15.0f;
    p->moveAngle = p->facing;
    PlaySoundEffect(kSoundLunge);
  }
  // The catch window runs from frame 10 to 20. It needs an opponent within 70 who is hittable.
  if (InRange(f, 10, 20)) {
    const PlayerData* o = PlayerGetOpponent(p->side);
    if (o != nullptr && PlayerGetDistanceToOpponent(p) < 70.0f && PlayerIsHittable(o)) {
      (void)CharaPinOpponent(p, 40.0f);
      // The action is switched by hand and CharaRunAction runs the hold's frame 0 right away, so
      // the figure appears on this same frame. Speed drops to a quarter, from 15 to 3.75.
      p->action = VIRNE_HYPER_HOLD;
      p->actionFrame = 0;
      p->meleeConnected = 0;
      p->speed *= 0.25f;
      CharaFaceAcross(p);
      (void)CharaRunAction(p, VIRNE_HYPER_HOLD);
      CameraAddFocus(120, p->serial, p->pos, 1.25f);
      DarkAdd(120, 0.9f);
      BlurRequest(120, 0.6f, 2);
      SpeedlineAdd(100, p->pos, 0.0f, 0.0f);
      (void)CharaCommonEffect(p, 250, 0, p->pos, 0.0f);
      // This return skips CharaCancelOrEnd. Without a catch, the hyper ends through the 60 and 80
      // line below.
      return true;
    }
  }
  CharaCancelOrEnd(p, 60, 80);
  return true;
}

// The hyper hold is entered only from the catch in VirneActHyper.
bool VirneActHyperHold(PlayerData* p) {
  const int f = p->actionFrame;
  // Its frame 0 places the figure actor on her position.
  if (f == 0) {
    const int k = CharaEnemy(p, VIRNE_ACTOR_FIGURE);
    if (k >= 0 && static_cast<size_t>(k) < EnemyList.size()) {
      EnemyData& e = EnemyList[static_cast<size_t>(k)];
      e.pos[0] = p->pos[0];
      e.pos[1] = p->pos[1];
      e.pos[2] = p->pos[2];
    }
  }
  // The opponent is pinned at 20 until frame 70, and her active flag is cleared every frame until
  // 80.
  if (f <= 70) (void)CharaPinOpponent(p, 20.0f);
  if (f <= 80) p->active = 0;
  // At frame 80 a strike is sent from her position and the shield kind is set to 20.
  if (f == 80) {
    (void)CharaFlash(p, kStrikeHold, p->pos, 0.0f);
    PlayerSetShieldKind(p, 20);
  }
  CharaCancelOrEnd(p, 90, 100);
  return true;
}

// ---------------------------------------------------------------- selectors

namespace {

// The specials are given to CharaSpecialLines in this order. In kMoves, the -1 marks an empty move
// slot.
const CharaSpecialCodes kSpecials{VIRNE_HYPER, VIRNE_ROD_SPECIAL, VIRNE_SPIN_SPECIAL, VIRNE_ROLL, VIRNE_SUMMON};
const CharaMoveCodes kMoves{VIRNE_ALT_SUB, -1, VIRNE_ROD, VIRNE_SPIN_CHARGE, VIRNE_SMG_DASH, VIRNE_SMG};

// The plain special summons, or commands the summon she has.
ActionCode SummonOrCommand(PlayerData* p) { return HasSummon(p) ? VIRNE_SUMMON_COMMAND : VIRNE_SUMMON; }

// Builds the command lines for one scheme. It then replaces the chooser of the last special line
// with SummonOrCommand, which relies on CharaSpecialLines giving at least one line.
bool Select(PlayerData* p, int scheme) {
  CharaCommand s[kCharaMaxSpecialLines];
  CharaCommand m[kCharaMaxMoveLines];
  const size_t ns = CharaSpecialLines(scheme, kSpecials, s);
  s[ns - 1].choose = &SummonOrCommand;  // the plain special is the last line
  const size_t nm = CharaMoveLines(kMoves, m);
  return CharaSelectAction(p, s, ns, m, nm);
}

}  // namespace

// Scheme 0 is used for table A and scheme 1 for table B.
bool VirneSelectActionA(PlayerData* p) { return Select(p, 0); }
bool VirneSelectActionB(PlayerData* p) { return Select(p, 1); }

// ---------------------------------------------------------------- computer opponents

namespace {

// Kept between calls, so each frame's key word starts from the last one built for that level.
ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

constexpr ButtonWord kKeyWa = 0x10, kKeyWb = 0x20, kKeyAltSub = 0x60, kKeyRod = 0x50, kKeySummon = 0x100,
                     kKeySpinSpecial = 0x120, kKeyRodSpecial = 0x140;

// What the two levels do differently in the shared rules.
struct CpuLevel {
  int altSubPeriod;      // rule 3: (t + 333) mod this == 399
  int specialPeriod;     // rule 4: t mod this == 0
  bool burstGate;        // rules 5 and 6 also need t mod 100 < 60
  int rodOdds;           // rule 8: RandInt(0, odds) < 5
  bool rodSpecialEven;   // rule 8: the rod special only on even t
  int commandOdds;       // rule 9: RandInt(0, odds) < 10
};
// Normal lays mines when (t + 333) mod 400 is 399, that is when t mod 400 is 66. Easy uses mod
// 800, so at half the rate, and uses 120 frames between special rolls instead of 60.
constexpr CpuLevel kNormal{400, 60, false, 200, false, 200};
constexpr CpuLevel kEasy{800, 120, true, 300, true, 300};

// Mode 1 circles 320 from the arena centre and always steers; mode 2 sweeps
// around the opponent inside the window; then the mode switch.
void CpuSteer(ButtonWord& k, PlayerData* p, const PlayerData* o, int window) {
  // Default mode 2 applies before steering. The mode switch runs after steering, so a switch only
  // affects the next frame.
  CharaCpuDefaultMode(p, 2);
  if (p->cpuMode == 1) {
    const float centre[2] = {0.0f, 0.0f};
    float target[2];
    CharaCpuCircle(centre, -320.0f, 300, target);
    CharaCpuSteer(k, p, target);
  } else if (p->cpuMode == 2 && CharaCpuInWindow(window)) {
    float target[2];
    CharaCpuSweep(o, 300.0f, 100, target);
    CharaCpuSteer(k, p, target);
  }
  CharaCpuSwitchMode(p, 400, true);
}

// Rules 1 to 9, shared by both levels.
void CpuRules(ButtonWord& k, const PlayerData* p, const PlayerData* o, float d, const CpuLevel& level) {
  // Timing comes from the global GameFrame, not from her action frame.
  const int t = GameFrame;
  const int f = p->actionFrame;
  const bool summon = HasSummon(p);
  const bool oKnocked = o->action == ACTION_KNOCKBACK;
  // SP is dropped beyond 500, and WB is dropped when energyB is below 0.4.
  if (CharaKeyHas(k, BUTTON_SP) && d > 500.0f) CharaKeyClear(k, BUTTON_SP);
  if (p->energyB < 0.4f) CharaKeyClear(k, BUTTON_WB);
  // From here on, each rule assigns the whole key word. A later rule that fires replaces an
  // earlier one, so the summon rule at the end has the last say.
  if (d > 500.0f && p->cpuMode == 1 && (t + 333) % level.altSubPeriod == 399 && p->energyB >= 1.0f) k = kKeyAltSub;
  // Every specialPeriod frames, at over 400 and unless the opponent is knocked back, she may
  // summon or, with a summon out, use the spin special.
  if (!oKnocked && t % level.specialPeriod == 0 && d > 400.0f && kiva::RandInt(0, 200) < 50) {
    k = summon ? kKeySpinSpecial : kKeySummon;
  }
  // Holding WA only matters during the first 22 frames of a pistol move, where it drives the loop
  // at frame 21. Easy also needs the first 60 of every 100 frames.
  const bool burst = (p->action == VIRNE_SMG || p->action == VIRNE_SMG_DASH) && f < 22 &&
                     (!level.burstGate || t % 100 < 60);
  if (burst && p->energyA > CharaCost(VIRNE_SMG_DASH).costA && oKnocked) k = kKeyWa;
  if (burst && p->energyA > 0.3f && d > 500.0f) k = kKeyWa;
  // At frame 9 of the spin charge, in every other block of ten frames, all keys are released.
  // SpinCharge then falls back to the plain Spin; for example at t = 120, 12 is even.
  if (p->action == VIRNE_SPIN_CHARGE && f == 9 && (t / 10) % 2 == 0) k = 0;
  // The rod is tried against a non-neutral, unshielded opponent within 300. A knocked-back
  // opponent always draws it.
  if (o->action != ACTION_NEUTRAL && o->shieldTimer == 0 && d < 300.0f) {
    const bool chance = kiva::RandInt(0, level.rodOdds) < 5;
    if (chance || oKnocked) {
      // The rod special is used only in the first 30 of every 300 frames, with at least 1 hyper
      // and not on a knocked-back opponent. Easy also needs an even t.
      const bool special = t % 300 < 30 && p->hyper >= 1.0f && !oKnocked && (!level.rodSpecialEven || t % 2 == 0);
      k = special ? kKeyRodSpecial : kKeyRod;
    }
  }
  // Within 200 of an unshielded opponent, and only while her summon is out, she presses the summon
  // key.
  if (o->shieldTimer == 0 && d < 200.0f) {
    const bool chance = kiva::RandInt(0, level.commandOdds) < 10;
    if ((chance || oKnocked) && summon) k = kKeySummon;
  }
}

}  // namespace

// Returns early when CharaCpuBegin finds no opponent.
void VirneCpuInput(PlayerData* p, ButtonWord* out) {
  ButtonWord& k = g_cpuKey;
  float d = 0.0f;
  const PlayerData* o = CharaCpuBegin(k, p, out, 10, false, &d);
  if (o == nullptr) return;
  CpuSteer(k, p, o, 150);
  CpuRules(k, p, o, d, kNormal);
  const int f = p->actionFrame;
  // This rule exists only at the normal level.
  const bool rodSpecial = p->action == VIRNE_ROD_SPECIAL || p->action == VIRNE_ROD_SPECIAL2;
  // Releasing at 29 and pressing WB at 30 gives RodSpecialMove a fresh press after frame 25. This
  // buys the continuation, unless the opponent is knocked back.
  if (rodSpecial && f == 29) k = 0;
  if (rodSpecial && f == 30 && o->action != ACTION_KNOCKBACK) k = kKeyWb;  // the continuation
  // A hyper is attempted within 200.
  CharaCpuHyperAttempt(k, p, o, d, 200.0f);
  CharaCpuRecovery(k, p, false);
  if (out != nullptr) *out = k;
}

void VirneCpuInputEasy(PlayerData* p, ButtonWord* out) {
  ButtonWord& k = g_cpuKeyEasy;
  float d = 0.0f;
  // Easy uses 15 and true here in place of 10 and false.
  const PlayerData* o = CharaCpuBegin(k, p, out, 15, true, &d);
  if (o == nullptr) return;
  CpuSteer(k, p, o, 100);
  CpuRules(k, p, o, d, kEasy);
  CharaCpuRecovery(k, p, true);
  if (out != nullptr) *out = k;
}

// ---------------------------------------------------------------- drawing

namespace {

// Clamps only from above.
int Cap(int v, int cap) { return v > cap ? cap : v; }

// The rod poses: wind-up, swing, then a loop of the three strike frames.
int RodFrame(int f) {
  if (f <= 11) return 0;
  if (f <= 19) return 1;
  return 2 + ((f - 20) / 3) % 3;
}

}  // namespace

// Fills out with this frame's layers and returns how many there are.
size_t VirneDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]) {
  CharaLayerList l{out, 0, p->facing};
  const int f = p->actionFrame;
  // Above speed 2, the rod and hyper poses draw with a trail.
  const bool fast = p->speed > 2.0f;
  // Every layer of hers is drawn in opaque white.
  auto pose = [&](ActionCode set, int index, bool trail = false) { l.Facing(set, index, true, trail); };
  switch (handler) {
    case VIRNE_STD: {
      // This is the same test as VirneActStd, so the guard pose shows exactly while she aims in
      // it.
      if (CharaHeld(p->buttons.sp) && VirneFindKind100(p->side) >= 0) {
        pose(VIRNE_SHIELD, Cap(f / 5, 3));  // the guard stance, aimed, without afterimages
        break;
      }
      l.Standing(p, VIRNE_STD);
      break;
    }
    case VIRNE_DASH:
      // Adding 3 picks the second three of the six dash frames when CharaDashAway holds.
      pose(VIRNE_DASH, CharaCycle(f / 3) + (CharaDashAway(p) ? 3 : 0), true);
      break;
    case VIRNE_LOSE:
      // Halves are chosen by GameFrame parity, so the pose alternates every frame. Nothing is
      // drawn from frame 100 on.
      if (f < 100) pose(VIRNE_LOSE, CharaCycle(f / 3) + (GameFrame % 2 == 0 ? 3 : 0));
      break;
    case VIRNE_KNOCKBACK: pose(VIRNE_LOSE, 0); break;
    case VIRNE_SHIELD: pose(VIRNE_SHIELD, Cap(f / 4, 3)); break;
    case VIRNE_SMG:
    // The pose is 0 up to frame 8 and 1 for frames 9 to 11. From 12 it cycles 2, 3, 4 one per
    // frame, matching the shot loop.
    case VIRNE_SMG_DASH: pose(VIRNE_SMG, f <= 8 ? 0 : f <= 11 ? 1 : 2 + (f - 12) % 3); break;
    case VIRNE_SPIN:
    case VIRNE_SPIN_CHARGE:
    case VIRNE_SUMMON_COMMAND: pose(VIRNE_SPIN, Cap(f / 4, 4)); break;
    case VIRNE_SPIN_SPECIAL: {
      int n = f / 5;
      // At f = 27, n = 5 becomes 0. At f = 50, n = 10 becomes 5 and is capped to 4.
      if (n > 4) n -= 5;  // two passes of 0..4, then 4
      pose(VIRNE_SPIN, Cap(n, 4));
      break;
    }
    case VIRNE_SUMMON: {
      int i = 0;
      if (f > 9) {
        // After frame 9 the pose steps every four frames through 1, 2, 3, 2 and repeats, since 4
        // is folded back to 2.
        i = 1 + ((f - 10) / 4) % 4;
        if (i == 4) i = 2;
      }
      pose(VIRNE_SHIELD, i);
      break;
    }
    case VIRNE_ALT_SUB: pose(VIRNE_SHIELD, Cap(f / 4, 3)); break;
    case VIRNE_ROD:
    case VIRNE_ROD_SPECIAL:
    case VIRNE_ROD_SPECIAL2:
    case VIRNE_ROD_SPECIAL3: pose(VIRNE_ROD, RodFrame(f), fast); break;
    case VIRNE_ROD2:
    case VIRNE_ROD_SPECIAL_END: pose(VIRNE_ROD, 2 + (f / 3) % 3, fast); break;
    case VIRNE_ROLL: {
      // The pose is 0 up to frame 9, then cycles 1 to 3 every three frames.
      pose(VIRNE_ROD_SPECIAL, f <= 9 ? 0 : 1 + ((f - 10) / 3) % 3);
      // The spinning ring over her: a sixth of a turn every 3 frames, still from frame 33.
      const float turn = f >= 33 ? 0.0f : static_cast<float>((f / 3) % 6) * kTwoPi / 6.0f;
      // The ring is frame 4 of the same set, turned from her facing and wrapped.
      l.Turned(VIRNE_ROD_SPECIAL, 4, CHARA_ORIENT_FACING, GetWrappedAngle(p->facing + turn), true, false, false);
      break;
    }
    // The hyper run reuses the dash poses without the away half.
    case VIRNE_HYPER: pose(VIRNE_DASH, CharaCycle(f / 3), fast); break;
    case VIRNE_HYPER_HOLD: pose(VIRNE_HYPER_HOLD, 0); break;
    default:
      break;
  }
  // An unlisted handler returns 0 layers.
  return l.n;
}

namespace {
// Every draw handler below passes its own code and VirneDrawLayers to CharaDrawLayered.
void Render(PlayerData* p, ActionCode handler) { CharaDrawLayered(p, handler, &VirneDrawLayers); }
}  // namespace

void VirneDrawStd(PlayerData* p) { Render(p, VIRNE_STD); }
void VirneDrawDash(PlayerData* p) { Render(p, VIRNE_DASH); }
void VirneDrawLose(PlayerData* p) { Render(p, VIRNE_LOSE); }
void VirneDrawKnockback(PlayerData* p) { Render(p, VIRNE_KNOCKBACK); }
void VirneDrawShield(PlayerData* p) { Render(p, VIRNE_SHIELD); }
void VirneDrawSmg(PlayerData* p) { Render(p, VIRNE_SMG); }
void VirneDrawSmgDash(PlayerData* p) { Render(p, VIRNE_SMG_DASH); }
void VirneDrawSpin(PlayerData* p) { Render(p, VIRNE_SPIN); }
void VirneDrawSpinCharge(PlayerData* p) { Render(p, VIRNE_SPIN_CHARGE); }
void VirneDrawSpinSpecial(PlayerData* p) { Render(p, VIRNE_SPIN_SPECIAL); }
void VirneDrawRod(PlayerData* p) { Render(p, VIRNE_ROD); }
void VirneDrawRod2(PlayerData* p) { Render(p, VIRNE_ROD2); }
void VirneDrawRodSpecial(PlayerData* p) { Render(p, VIRNE_ROD_SPECIAL); }
void VirneDrawRodSpecial2(PlayerData* p) { Render(p, VIRNE_ROD_SPECIAL2); }
void VirneDrawRodSpecial3(PlayerData* p) { Render(p, VIRNE_ROD_SPECIAL3); }
void VirneDrawRodSpecialEnd(PlayerData* p) { Render(p, VIRNE_ROD_SPECIAL_END); }
void VirneDrawRoll(PlayerData* p) { Render(p, VIRNE_ROLL); }
void VirneDrawSummon(PlayerData* p) { Render(p, VIRNE_SUMMON); }
void VirneDrawSummonCommand(PlayerData* p) { Render(p, VIRNE_SUMMON_COMMAND); }
void VirneDrawAltSub(PlayerData* p) { Render(p, VIRNE_ALT_SUB); }
void VirneDrawHyper(PlayerData* p) { Render(p, VIRNE_HYPER); }
void VirneDrawHyperHold(PlayerData* p) { Render(p, VIRNE_HYPER_HOLD); }
