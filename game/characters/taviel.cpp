// TAVIEL: loader, act handlers, selectors, computer opponents and draws.
#include "game/characters/taviel.h"

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"
#include "game/weapons/flash.h"

// Colour slot 0 and 1 packs: TavielLoad hands both to CharaPackFor with the slot, and every frame
// of every set then loads from the one it returns.
const char kTavielPackA[] = "mdl\\charaTavielA.dat";
const char kTavielPackB[] = "mdl\\charaTavielB.dat";

namespace {

// Her weapon, effect and actor codes.
constexpr int kBeamShot = 100, kBeamDashShot = 200;
// Each code group goes to its own spawner (beam codes to CharaBeam, this one to CharaLaser, the
// missile codes to CharaMissile, kCrystal to CharaEnemy), so equal values in different groups
// reach different calls.
constexpr int kLaserLance = 100;
// kHyperIce is the first of three piece codes: TavielActHyper adds (f / 2) % 3, so frame 4 gives
// 150 + 2 = 152 and frame 6 gives 150 again.
constexpr int kIceBlock = 100, kHyperIce = 150, kMirror = 300, kRingMirror = 310, kShard = 400, kIcicle = 500,
              kIcicleSpecial = 550;
// Passed to CharaFlash as the strike of a stab; the special's strike lands at 140 ahead instead of
// 80.
constexpr int kStabIcicle = 200, kStabIcicleSpecial = 250;
constexpr int kCrystal = 100;
// Common effect code for the burst that goes with each scattered ice block and each hyper piece.
constexpr int kEffectIceBurst = 1300;

// Sounds.
constexpr int kSoundIce = 11, kSoundDashShot = 14, kSoundShot = 16, kSoundLaser = 18;

// The throw of the last stab of either icicle move.
constexpr float kLastStabKnockback = 15.0f;

// The icicle set: small frames 0..5, large frames 6..8.
constexpr int kIcicleLargeFirst = 6;
// TavielSpriteFrameSize loads icicle frames 0..5 at 128 and 6..8 at 320; the set row carries
// kIcicleSmall so the row size matches the small frames.
constexpr float kIcicleSmall = 128.0f, kIcicleLarge = 320.0f;

// Each row gives a set code, a key pattern that CharaFrameKey fills with the frame index, the
// frame count and the load size; TavielLoad walks the rows in this order.
const CharaSpriteSet kSets[] = {
    {TAVIEL_STD, "tv_std0%d", 3, 96.0f},          {TAVIEL_FWD, "tv_fwd0%d", 3, 96.0f},
    {TAVIEL_BCK, "tv_bck0%d", 3, 96.0f},          {TAVIEL_LOSE, "tv_los0%d", 6, 96.0f},
    {TAVIEL_SHIELD, "tv_sld0%d", 6, 96.0f},       {TAVIEL_DASH, "tv_dsh0%d", 6, 96.0f},
    {TAVIEL_RNG, "tv_rng0%d", 2, 512.0f},         {TAVIEL_SYSTEM, "tv_system", 1, 512.0f},
    {TAVIEL_MIRROR, "tv_atkA0%d", 5, 96.0f},      {TAVIEL_ICE, "tv_atkB0%d", 5, 96.0f},
    {TAVIEL_SET_ICE, "tv_ice0%d", 4, 96.0f},      {TAVIEL_SET_CRYSTAL, "tv_crys0%d", 4, 128.0f},
    {TAVIEL_SET_MIRROR, "tv_mirr0%d", 4, 128.0f}, {TAVIEL_SET_ICICLE, "tv_iccl0%d", 9, kIcicleSmall},
    {TAVIEL_SET_SMOKE, "tv_smk0%d", 4, 128.0f},   {TAVIEL_SET_IMPACT, "tv_impact%d", 3, 128.0f},
    {TAVIEL_SET_LASER, "tv_lsr", 1, 256.0f},
};

// Inclusive at both ends: InRange(f, 15, 30) holds on 16 frames.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// pos + distance along angle (z kept).
void Around(const PlayerData* p, float angle, float distance, float out[3]) {
  // Angle is in radians as elsewhere here (kPi); angle 0 and distance 80 give pos[0] + 80 with
  // pos[1] unchanged.
  out[0] = p->pos[0] + distance * GameCos(angle);
  out[1] = p->pos[1] + distance * GameSin(angle);
  out[2] = p->pos[2];
}

// One ice block at a random point around her (angle first, then the
// distance) with its burst: the shards of Ice and IceSpecial.
void ScatterIce(const PlayerData* p, float nearest, float farthest) {
  // The distance is uniform in [nearest, farthest], so blocks land as often near the inner radius
  // as near the outer one and are denser per area close to her.
  const float a = kiva::RandFloat(-kPi, kPi);
  const float r = kiva::RandFloat(nearest, farthest);
  float at[3];
  Around(p, a, r, at);
  (void)CharaMissile(p, kIceBlock, at, 0.0f);
  (void)CharaCommonEffect(p, kEffectIceBurst, CharaSideColour(p), at, 0.0f);
}

// A stab: its icicle image and its strike `reach` ahead along a; the last
// one throws.
void Stab(const PlayerData* p, int image, float imageReach, int strike, float reach, float a, bool last) {
  // The image is placed first, then `at` is reused for the strike point, so the two can sit at
  // different reaches along the same angle.
  float at[3];
  Around(p, a, imageReach, at);
  (void)CharaMissile(p, image, at, a);
  PlaySoundEffect(kSoundIce);
  Around(p, a, reach, at);
  // CharaFlash can return a negative or out-of-range index; only a valid one is written, and only
  // the last stab gets the extra knockback.
  const int i = CharaFlash(p, strike, at, a);
  if (last && i >= 0 && static_cast<size_t>(i) < FlashList.size()) {
    FlashList[static_cast<size_t>(i)].knockback = kLastStabKnockback;
  }
}

// The special start with speed lines (0, 0).
void SpecialStart(PlayerData* p) { CharaStartSequence(p, CharaSpecialFx(0.0f, 0.0f)); }

// SP + WA: the icicle close in, the mirror from 200 on.
ActionCode ChooseSpWa(PlayerData* p) {
  // Exactly 200 already picks the mirror. TAVIEL_MIRROR is reached only through this chooser on
  // the SP + WA row.
  return PlayerGetDistanceToOpponent(p) < 200.0f ? TAVIEL_ICICLE : TAVIEL_MIRROR;
}
// The SP special: the icicle special close in, the mirror ring from 360 on.
ActionCode ChooseSpSpecial(PlayerData* p) {
  // Exactly 360 picks the mirror ring. TAVIEL_MIRROR_SPECIAL is not in kSpecials, so this chooser
  // is the only way the selector reaches it.
  return PlayerGetDistanceToOpponent(p) < 360.0f ? TAVIEL_ICICLE_SPECIAL : TAVIEL_MIRROR_SPECIAL;
}

// The five codes CharaSpecialLines turns into rows for the player's control scheme; Select later
// hangs the distance chooser on the icicle special row.
const CharaSpecialCodes kSpecials{TAVIEL_HYPER, TAVIEL_ICICLE_SPECIAL, TAVIEL_ICE_SPECIAL, TAVIEL_SPECIAL2,
                                  TAVIEL_LASER};
// Her WA moves come before her WB moves.
const CharaCommand kMoveLines[] = {
    {BUTTON_SP, BUTTON_WA, TAVIEL_ICICLE, 0.0f, &ChooseSpWa},
    {BUTTON_DASH, BUTTON_WA, TAVIEL_DASH_SHOT, 0.0f, nullptr},
    {0, BUTTON_WA, TAVIEL_SHOT_CHARGE, 0.0f, nullptr},
    {BUTTON_SP, BUTTON_WB, TAVIEL_CRYSTAL, 0.0f, nullptr},
    {0, BUTTON_WB, TAVIEL_ICE, 0.0f, nullptr},
};

// Rebuilds the special rows on every call because they depend on p->controlScheme; specials go to
// CharaSelectAction ahead of the plain move lines.
bool Select(PlayerData* p) {
  CharaCommand specials[kCharaMaxSpecialLines];
  const size_t n = CharaSpecialLines(p->controlScheme, kSpecials, specials);
  for (size_t i = 0; i < n; ++i) {
    // Any row carrying the icicle special gets the chooser, whichever slot the control scheme put
    // it in.
    if (specials[i].code == TAVIEL_ICICLE_SPECIAL) specials[i].choose = &ChooseSpSpecial;
  }
  // The move line count is computed from the array, 5 rows here.
  return CharaSelectAction(p, specials, n, kMoveLines, sizeof kMoveLines / sizeof kMoveLines[0]);
}

}  // namespace

// ---------------------------------------------------------------- loader

const CharaSpriteSet* TavielSpriteSets(size_t* count) {
  // A null count is accepted; the returned pointer is the static table and stays valid for the
  // whole run.
  if (count != nullptr) *count = sizeof kSets / sizeof kSets[0];
  return kSets;
}

// Example: icicle frame 7 is 320, icicle frame 5 is 128, and any frame of another set takes the
// row's size.
float TavielSpriteFrameSize(const CharaSpriteSet& set, int frame) {
  if (set.code == TAVIEL_SET_ICICLE && frame >= kIcicleLargeFirst) return kIcicleLarge;
  return set.size;
}

// Frames whose key CharaFrameKey rejects are skipped rather than loaded; the 64-byte buffer bounds
// each key.
void TavielLoad(int colourSlot) {
  const char* pack = CharaPackFor(colourSlot, kTavielPackA, kTavielPackB);
  for (const CharaSpriteSet& set : kSets) {
    for (int i = 0; i < set.frames; ++i) {
      char key[64];
      if (CharaFrameKey(key, sizeof key, set.key, i)) {
        CharaLoadFrame(colourSlot, pack, set.code, key, TavielSpriteFrameSize(set, i));
      }
    }
  }
}

// ---------------------------------------------------------------- standard slots

bool TavielActStd(PlayerData* p) { return CharaActNeutral(p); }
// Dash, lose, knockback and shield all run CharaActStub; only the standing slot runs
// CharaActNeutral.
bool TavielActDash(PlayerData* p) { return CharaActStub(p); }
bool TavielActLose(PlayerData* p) { return CharaActStub(p); }
bool TavielActKnockback(PlayerData* p) { return CharaActStub(p); }
bool TavielActShield(PlayerData* p) { return CharaActStub(p); }

// ---------------------------------------------------------------- shots

bool TavielActShotTap(PlayerData* p) {
  // From frame 15 to 30 a beam fires on every frame that CharaUseEnergy allows, so at most 16
  // beams.
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (InRange(f, 15, 30) && CharaUseEnergy(p, TAVIEL_SHOT_TAP)) {
    const float a = kiva::RandFloat(-kPi, kPi);
    const float shot = p->facing + kiva::RandFloat(-0.3f, 0.3f);
    const float rx = kiva::RandFloat(30.0f, 150.0f);
    const float ry = kiva::RandFloat(30.0f, 150.0f);
    // rx and ry are drawn apart, so the origins fill a box reaching 30..150 from her on each axis
    // rather than a ring; the flight angle is facing within ±0.3.
    const float at[3] = {p->pos[0] + GameCos(a) * rx, p->pos[1] + GameSin(a) * ry, p->pos[2]};
    (void)CharaBeam(p, kBeamShot, at, shot);
    PlaySoundEffectTimed(kSoundShot, 5);
  }
  CharaCancelOrEnd(p, 25, 60);
  return true;
}

bool TavielActShotCharge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Letting WA go by frame 13 hands the move to the tap shot before frame 15, so a short press
  // never fires a charge shard.
  if (f <= 13 && CharaUpOrReleased(p->buttons.wa)) return CharaHandOver(p, TAVIEL_SHOT_TAP);
  if (InRange(f, 11, 24)) {
    const float a = GetInputAngle(p->buttons);
    // Only angles up to 2π steer; larger values from GetInputAngle leave facing unchanged, and
    // TurnToward gets a step of 0.1.
    if (a <= kTwoPi) TurnToward(p->facing, a, 0.1f);
  }
  // The first shard is paid as a dash shot; the later ones by this move's row.
  const bool fire = (f == 15 && CharaUseEnergy(p, TAVIEL_DASH_SHOT)) ||
                    ((f == 20 || f == 25) && CharaHeld(p->buttons.wa) && CharaUseEnergy(p, TAVIEL_SHOT_CHARGE));
  // Thanks to short-circuiting, frames 20 and 25 test energy only while WA is held, so a release
  // at either frame spends nothing.
  if (fire) {
    (void)CharaMissile(p, kShard, p->pos, p->facing);
    PlaySoundEffectTimed(kSoundShot, 5);
  }
  CharaCancelOrEnd(p, 20, 40);
  return true;
}

// CharaAim runs again at each fire frame, so the second pair follows the target. With facing 0 the
// pairs fly at ±0.8 on frame 15 and ±1.2 on frame 17.
bool TavielActDashShot(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if ((f == 15 || f == 17) && CharaUseEnergy(p, TAVIEL_DASH_SHOT)) {
    CharaAim(p);
    const float spread = f == 15 ? 0.8f : 1.2f;
    (void)CharaBeam(p, kBeamDashShot, p->pos, p->facing - spread);
    (void)CharaBeam(p, kBeamDashShot, p->pos, p->facing + spread);
    PlaySoundEffect(kSoundDashShot);
  }
  CharaCancelOrEnd(p, 20, 30);
  return true;
}

// i runs -3..2, giving six shards 60 degrees apart that close the circle: i = -3 flies at facing -
// π, straight behind. No energy is checked here.
bool TavielActSpecial2(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    SpecialStart(p);
  }
  if (f == 20) {
    for (int i = -3; i <= 2; ++i) {
      (void)CharaMissile(p, kShard, p->pos, p->facing + static_cast<float>(i) * (kPi / 3.0f));
    }
    PlaySoundEffectTimed(kSoundShot, 5);
  }
  CharaCancelOrEnd(p, 30, 50);
  return true;
}

// ---------------------------------------------------------------- ice

bool TavielActIce(PlayerData* p) {
  // Fire frames are 5, 11, 17, 23, 29, 35 and 41, up to seven blocks, each gated by energy.
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  if (InRange(f, 5, 41) && (f - 5) % 6 == 0 && CharaUseEnergy(p, TAVIEL_ICE)) {
    ScatterIce(p, 50.0f, 150.0f);
    PlaySoundEffect(kSoundIce);
  }
  // WB let go: the stream stops, the recovery still runs.
  if (InRange(p->actionFrame, 13, 59) && CharaUpOrReleased(p->buttons.wb)) p->actionFrame = 60;
  // A release can only act from frame 13, so blocks at 5 and 11 still come out; jumping to 60
  // passes 41 and ends the stream.
  CharaCancelOrEnd(p, 65, 80);
  return true;
}

// Blocks fall on 12, 15, … 48, thirteen in all, with no energy check and no release check.
bool TavielActIceSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    SpecialStart(p);
  }
  if (InRange(f, 12, 50) && f % 3 == 0) {
    ScatterIce(p, 80.0f, 200.0f);
    PlaySoundEffectTimed(kSoundIce, 6);
  }
  CharaCancelOrEnd(p, 70, 80);
  return true;
}

// ---------------------------------------------------------------- mirrors

bool TavielActMirror(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // The three offset pairs go through CharaTurnedOffset; two mirror each other in their second
  // value and one sits at 0. All three fly along facing.
  if (f == 10 && CharaUseEnergy(p, TAVIEL_MIRROR)) {
    static constexpr float kOffsets[3][2] = {{40.0f, 50.0f}, {40.0f, -50.0f}, {50.0f, 0.0f}};
    for (const auto& o : kOffsets) {
      float at[3];
      CharaTurnedOffset(p, o[0], o[1], at);
      (void)CharaMissile(p, kMirror, at, p->facing);
    }
    PlaySoundEffectTimed(kSoundIce, 6);
  }
  CharaCancelOrEnd(p, 20, 30);
  return true;
}

bool TavielActMirrorSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    SpecialStart(p);
  }
  if (f == 20) {
    // Twelve ring mirrors at absolute angles -π to 5π/6 in π/6 steps, so the ring's shape ignores
    // facing.
    for (int i = -6; i <= 5; ++i) (void)CharaMissile(p, kRingMirror, p->pos, static_cast<float>(i) * (kPi / 6.0f));
    PlaySoundEffect(kSoundIce);
  }
  CharaCancelOrEnd(p, 30, 40);
  return true;
}

// ---------------------------------------------------------------- icicles

bool TavielActIcicle(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  // Stabs on 8, 12, 16, 20 and 24; r is drawn on each, even the last, which flies straight along
  // facing and throws.
  if (InRange(f, 8, 24) && f % 4 == 0) {
    const float r = kiva::RandFloat(-0.5f, 0.5f);
    const bool last = f == 24;
    Stab(p, kIcicle, 0.0f, kStabIcicle, 80.0f, last ? p->facing : p->facing + r, last);
  }
  CharaCancelOrEnd(p, 50, 60);
  return true;
}

// Stabs on 8, 12, … 40, nine in all. On frames divisible by 8 they go to facing + r, else facing -
// r. Image 40 ahead, strike 140.
bool TavielActIcicleSpecial(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    // Speed lines at facing with a spread of π/4.
    CharaStartSequence(p, CharaSpecialFx(p->facing, 0.7853982f));
  }
  if (InRange(f, 8, 40) && f % 4 == 0) {
    // The stabs switch sides.
    const float r = kiva::RandFloat(-0.1f, 0.35f);
    const float a = f % 8 == 0 ? p->facing + r : p->facing - r;
    Stab(p, kIcicleSpecial, 40.0f, kStabIcicleSpecial, 140.0f, a, f == 40);
  }
  CharaCancelOrEnd(p, 50, 60);
  return true;
}

// ---------------------------------------------------------------- crystal

bool TavielActCrystal(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaFaceAcross(p);
  // The angle is drawn before the spawn, so a failed CharaEnemy still uses it up. The crystal is
  // set 50 from her only if the index is valid.
  if (f == 10 && CharaUseEnergy(p, TAVIEL_CRYSTAL)) {
    const float a = kiva::RandFloat(-kPi, kPi);
    const int i = CharaEnemy(p, kCrystal);
    if (i >= 0 && static_cast<size_t>(i) < EnemyList.size()) {
      EnemyData& crystal = EnemyList[static_cast<size_t>(i)];
      crystal.pos[0] = p->pos[0] + 50.0f * GameCos(a);
      crystal.pos[1] = p->pos[1] + 50.0f * GameSin(a);
    }
    PlaySoundEffect(kSoundIce);
  }
  CharaCancelOrEnd(p, 15, 30);
  return true;
}

// ---------------------------------------------------------------- laser and hyper

bool TavielActLaser(PlayerData* p) {
  // Uses the same start as the icicle special except that effect250 is switched off.
  const int f = p->actionFrame;
  if (f == 0) {
    CharaAim(p);
    CharaStartFx fx = CharaSpecialFx(p->facing, 0.7853982f);
    fx.effect250 = false;
    CharaStartSequence(p, fx);
  }
  // Phase one puts up to 11 mirrors on even frames 4..24. Phase two fires up to 16 lances on even
  // frames 30..60, each starting 50 out along its own angle.
  if (InRange(f, 4, 24) && f % 2 == 0) {
    const float u = kiva::RandFloat(30.0f, 90.0f);
    const float v = kiva::RandFloat(-120.0f, 120.0f);
    float at[3];
    CharaTurnedOffset(p, u, v, at);
    (void)CharaMissile(p, kMirror, at, p->facing);
    PlaySoundEffectTimed(kSoundIce, 4);
  }
  if (InRange(f, 30, 60) && f % 2 == 0) {
    const float a = p->facing + kiva::RandFloat(-0.4f, 0.4f);
    float at[3];
    Around(p, a, 50.0f, at);
    (void)CharaLaser(p, kLaserLance, at, a);
    PlaySoundEffectTimed(kSoundLaser, 4);
  }
  CharaCancelOrEnd(p, 40, 60);
  return true;
}

bool TavielActHyper(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) {
    CharaFaceAcross(p);
    // Facing exactly 0 gives a spin of -π/4; any other facing gives -3π/4.
    const float spin = p->facing == 0.0f ? -kPi / 4.0f : -2.3561945f;
    CharaStartSequence(p, CharaHyperFx(150, 0.85f, spin, 0.7853982f, 150, 0.6f));
  }
  // With no opponent the start sequence still plays and no pieces fall. Otherwise up to 36 pieces
  // fall on even frames 0..70.
  const PlayerData* o = PlayerGetOpponent(p->side);
  if (o != nullptr && InRange(f, 0, 70) && f % 2 == 0) {
    // The pieces fall from a band 600 from the opponent, on her side of it.
    const bool right = p->facing < kHalfPi;
    const float s = right ? kPi / 4.0f : -kPi / 4.0f;
    float base[2] = {600.0f, 0.0f};
    RotateVector(base, kHalfPi + s);
    float off[2];
    off[0] = kiva::RandFloat(-300.0f, 300.0f);
    off[1] = kiva::RandFloat(-200.0f, 100.0f);
    RotateVector(off, s);
    const float at[3] = {o->pos[0] + base[0] + off[0], o->pos[1] + base[1] + off[1], p->pos[2]};
    // Facing right gives s = π/4 and a fall angle of -π/4 ±0.2. Facing left gives s = -π/4 and
    // -3π/4 ±0.2.
    const float angle = (right ? -s : -kHalfPi + s) + kiva::RandFloat(-0.2f, 0.2f);
    (void)CharaMissile(p, kHyperIce + (f / 2) % 3, at, angle);
    (void)CharaCommonEffect(p, kEffectIceBurst, CharaSideColour(p), at, 0.0f);
    PlaySoundEffectTimed(kSoundIce, 6);
  }
  CharaCancelOrEnd(p, 90, 100);
  return true;
}

// Both selector slots run the same Select, so the A and B tables behave alike for her.
bool TavielSelectActionA(PlayerData* p) { return Select(p); }
bool TavielSelectActionB(PlayerData* p) { return Select(p); }

// ---------------------------------------------------------------- computer opponents

namespace {

// File-scope words that persist between frames. CpuRun rewrites them by reference, so every Taviel
// driven at one level shares a word.
ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

// The button sets each decision step writes into the key word.
constexpr ButtonWord kKeySpecial2 = BUTTON_DASH | BUTTON_HYPER;          // 0x180
constexpr ButtonWord kKeyIceSpecial = BUTTON_WB | BUTTON_HYPER;          // 0x120
constexpr ButtonWord kKeyCrystal = BUTTON_SP | BUTTON_WB;                // 0x60
constexpr ButtonWord kKeyIcicleSpecial = BUTTON_SP | BUTTON_HYPER;       // 0x140
constexpr ButtonWord kKeyIcicle = BUTTON_SP | BUTTON_WA;                 // 0x50
constexpr ButtonWord kKeyHyper = BUTTON_SP | BUTTON_WB | BUTTON_HYPER;  // 0x160

// What the easy opponent does differently.
struct CpuLevel {
  // Selects the easy paths in CharaCpuBegin and CharaCpuRecovery, and skips the cancel attempt and
  // the hyper.
  bool easy;
  int period;          // the random word's renewal
  int window;          // mode 2 steers while (GameFrame + 333) mod 200 is below this
  int specialPeriod;   // the specials when GameFrame mod this is 39
  int meleeOdds;       // RandInt(0, odds) < 10
  int meleeSpecial;    // the icicle special in the first 30 frames of this period
};
// Easy uses larger numbers, so each action comes less often: specials every 150 frames instead of
// 80, melee odds 300 instead of 200.
constexpr CpuLevel kNormal{false, 10, 150, 80, 200, 300};
constexpr CpuLevel kEasy{true, 15, 100, 150, 300, 400};

// Later steps overwrite k, so the priority rises from special to held ice, crystal, melee and
// hyper. Recovery runs last and sees the final word.
void CpuRun(ButtonWord& k, PlayerData* p, ButtonWord* out, const CpuLevel& lv) {
  float d = 0.0f;
  const PlayerData* o = CharaCpuBegin(k, p, out, lv.period, lv.easy, &d);
  // Without an opponent it returns before writing *out, which keeps its earlier value.
  if (o == nullptr) return;
  const int t = GameFrame;
  CharaCpuDefaultMode(p, 1);
  // Mode 1 circles the arena at 480, one turn in 600 frames; mode 2 sweeps
  // round the point opposite the opponent inside its window.
  if (p->cpuMode == 1) {
    const float centre[2] = {0.0f, 0.0f};
    float target[2];
    CharaCpuCircle(centre, 480.0f, 600, target);
    CharaCpuSteer(k, p, target);
  } else if (p->cpuMode == 2 && CharaCpuInWindow(lv.window)) {
    float target[2];
    CharaCpuSweep(o, 300.0f, 100, target);
    CharaCpuSteer(k, p, target);
  }
  CharaCpuSwitchMode(p, 400, false);
  // WA is dropped below 0.4 energy, SP when farther than 400.
  if (p->energyA < 0.4f) CharaKeyClear(k, BUTTON_WA);
  if (CharaKeyHas(k, BUTTON_SP) && d > 400.0f) CharaKeyClear(k, BUTTON_SP);
  const bool knocked = o->action == ACTION_KNOCKBACK;
  if (!knocked && p->cpuMode == 1 && t % lv.specialPeriod == 39 && kiva::RandInt(0, 200) < 50) {
    // r is her distance from the arena origin: within 300 she picks the Special2 keys, else the
    // ice special.
    const float r = GameSqrt(p->pos[0] * p->pos[0] + p->pos[1] * p->pos[1]);
    k = r < 300.0f ? kKeySpecial2 : kKeyIceSpecial;
  }
  if (!lv.easy) CharaCpuCancelAttempt(k, p, o);
  // Holding WB keeps the ice stream going while the opponent is open.
  if (p->action == TAVIEL_ICE && p->actionFrame < 60 &&
      (o->action == ACTION_NEUTRAL || o->action == ACTION_KNOCKBACK || o->action == ACTION_DASH) &&
      p->energyB > CharaCost(TAVIEL_ICE).costB) {
    // Assigns WB alone, dropping every key set earlier this frame; energy must be strictly above
    // the row's B cost.
    k = BUTTON_WB;
  }
  // Only in mode 2, on frames divisible by 60, farther than 500 and with enough B energy for the
  // crystal row.
  if (p->cpuMode == 2 && p->energyB >= CharaCost(TAVIEL_CRYSTAL).costB && t % 60 == 0 && d > 500.0f &&
      kiva::RandInt(0, 200) < 50) {
    k = kKeyCrystal;
  }
  if (CharaCpuMeleeReach(o, d, lv.meleeOdds)) {
    // With the normal period 300, frames 0..29 of each 300 pick the icicle special if hyper is at
    // least 1 and the opponent is not knocked back.
    k = t % lv.meleeSpecial < 30 && p->hyper >= 1.0f && !knocked ? kKeyIcicleSpecial : kKeyIcicle;
  }
  // Hard or above only, with hyper at least 3 and the opponent knocked back; the sum mod 50 must
  // fall below 5.
  if (!lv.easy && MatchSetup.difficulty >= DIFFICULTY_HARD && p->hyper >= 3.0f && knocked &&
      (kiva::RandInt(0, 100) + t) % 50 < 5) {
    k = kKeyHyper;
  }
  CharaCpuRecovery(k, p, lv.easy);
  if (out != nullptr) *out = k;
}

}  // namespace

// Levels 1 and 2 share g_cpuKey and kNormal; level 0 uses its own word and kEasy.
void TavielCpuInput(PlayerData* p, ButtonWord* out) { CpuRun(g_cpuKey, p, out, kNormal); }
void TavielCpuInputEasy(PlayerData* p, ButtonWord* out) { CpuRun(g_cpuKeyEasy, p, out, kEasy); }

// ---------------------------------------------------------------- drawing

namespace {

// The casting pose: 0 while f < 10, then (f - 10) / 4, at most 5.
int CastingFrame(int f) { return f < 10 ? 0 : CharaFrameDiv(f - 10, 4, 5); }

}  // namespace

// Returns the number of layers filled: one pose for a known handler, 0 through the default case.
size_t TavielDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]) {
  CharaLayerList l{out, 0, p->facing};
  const int f = p->actionFrame;
  switch (handler) {
    case TAVIEL_STD: l.Standing(p, TAVIEL_STD); break;
    // Dashing away adds 3, so the cycle uses the later frames of the dash set.
    case TAVIEL_DASH: l.Facing(TAVIEL_DASH, (CharaDashAway(p) ? 3 : 0) + CharaCycle(f / 3), true, true); break;
    case TAVIEL_LOSE: l.Facing(TAVIEL_LOSE, CharaKnockOutFrame(p), true); break;
    // Knockback reuses the lose set with a cycle every 3 frames, while lose itself takes
    // CharaKnockOutFrame.
    case TAVIEL_KNOCKBACK: l.Facing(TAVIEL_LOSE, CharaCycle(f / 3), true); break;
    case TAVIEL_SHIELD:
    case TAVIEL_SPECIAL2:
    // These three share the shield set: frame 22 gives (22 - 10) / 4 = 3, and from frame 30 on it
    // stays at 5.
    case TAVIEL_MIRROR_SPECIAL: l.Facing(TAVIEL_SHIELD, CastingFrame(f), true); break;
    case TAVIEL_SHOT_TAP:
    case TAVIEL_LASER:
    case TAVIEL_SHOT_CHARGE:
    case TAVIEL_DASH_SHOT:
    case TAVIEL_MIRROR:
    // Six moves share the atkA set at one pose per 4 frames, up to pose 4.
    case TAVIEL_ICICLE: l.Facing(TAVIEL_MIRROR, CharaFrameDiv(f, 4, 4), true); break;
    case TAVIEL_ICE:
    case TAVIEL_ICE_SPECIAL: l.Facing(TAVIEL_ICE, CharaFrameDiv(f, 4, 4), true); break;
    // The crystal uses shield poses at 3 frames each.
    case TAVIEL_CRYSTAL: l.Facing(TAVIEL_SHIELD, CharaFrameDiv(f, 3, 5), true); break;
    case TAVIEL_ICICLE_SPECIAL:
    case TAVIEL_HYPER: l.Facing(TAVIEL_SHIELD, CharaFrameDiv(f, 4, 5), true); break;
    default: break;
  }
  return l.n;
}

namespace {

// Passes TavielDrawLayers as the layer builder, so the pose follows the handler code given here,
// not p->action.
void DrawPose(PlayerData* p, ActionCode handler) { CharaDrawLayered(p, handler, &TavielDrawLayers); }

}  // namespace

// Each draw handler fixes its handler code for DrawPose.
void TavielDrawStd(PlayerData* p) { DrawPose(p, TAVIEL_STD); }
void TavielDrawDash(PlayerData* p) { DrawPose(p, TAVIEL_DASH); }
void TavielDrawLose(PlayerData* p) { DrawPose(p, TAVIEL_LOSE); }
void TavielDrawKnockback(PlayerData* p) { DrawPose(p, TAVIEL_KNOCKBACK); }
void TavielDrawShield(PlayerData* p) { DrawPose(p, TAVIEL_SHIELD); }
void TavielDrawShotTap(PlayerData* p) { DrawPose(p, TAVIEL_SHOT_TAP); }
void TavielDrawDashShot(PlayerData* p) { DrawPose(p, TAVIEL_DASH_SHOT); }
void TavielDrawShotCharge(PlayerData* p) { DrawPose(p, TAVIEL_SHOT_CHARGE); }
void TavielDrawSpecial2(PlayerData* p) { DrawPose(p, TAVIEL_SPECIAL2); }
void TavielDrawIce(PlayerData* p) { DrawPose(p, TAVIEL_ICE); }
void TavielDrawIceSpecial(PlayerData* p) { DrawPose(p, TAVIEL_ICE_SPECIAL); }
void TavielDrawMirror(PlayerData* p) { DrawPose(p, TAVIEL_MIRROR); }
void TavielDrawMirrorSpecial(PlayerData* p) { DrawPose(p, TAVIEL_MIRROR_SPECIAL); }
void TavielDrawIcicle(PlayerData* p) { DrawPose(p, TAVIEL_ICICLE); }
void TavielDrawIcicleSpecial(PlayerData* p) { DrawPose(p, TAVIEL_ICICLE_SPECIAL); }
void TavielDrawCrystal(PlayerData* p) { DrawPose(p, TAVIEL_CRYSTAL); }
void TavielDrawLaser(PlayerData* p) { DrawPose(p, TAVIEL_LASER); }
void TavielDrawHyper(PlayerData* p) { DrawPose(p, TAVIEL_HYPER); }
