// CORVI: loader, the order writer of her bits, act handlers, selectors,
// computer opponents and draws.
#include "game/characters/corvi.h"

#include <cstdlib>

#include "engine/app/math.h"
#include "game/actors/actor.h"
#include "game/battle/player.h"
#include "game/effects/whip.h"
#include "game/shell/gamemath.h"
#include "game/shell/mainloop.h"
#include "game/shell/sound.h"

// CorviLoad uses CharaPackFor to pick one of these two packs from the colour slot. kCorviWhipKey
// names the whip texture that is read from whichever pack was chosen.
const char kCorviPackA[] = "mdl\\charaCorviA.dat";
const char kCorviPackB[] = "mdl\\charaCorviB.dat";
const char kCorviWhipKey[] = "cv_whip0";

namespace {

// Sound id played by CorviActAltSub, and only when the frame-5 energy payment succeeds.
constexpr int kSoundAltSub = 42;
// π/4. CorviActSpecial2 passes it, together with her facing, as the tilt of the special's start
// effects.
constexpr float kSpeedlineTilt = 0.7853982f;

// Her atkA and atkB sets come before the dash trail and the system sheet.
const CharaSpriteSet kSets[] = {
    {CORVI_STD, "cv_std0%d", 3, 96.0f},          {CORVI_FWD, "cv_fwd0%d", 3, 96.0f},
    {CORVI_BCK, "cv_bck0%d", 3, 96.0f},          {CORVI_LOSE, "cv_los0%d", 6, 96.0f},
    {CORVI_SHIELD, "cv_sld0%d", 5, 96.0f},       {CORVI_DASH, "cv_dsh0%d", 6, 96.0f},
    {CORVI_SHOT_TAP, "cv_atkA0%d", 5, 96.0f},    {CORVI_BIT_SUMMON, "cv_atkB0%d", 5, 96.0f},
    {CORVI_RNG, "cv_rng0%d", 2, 512.0f},         {CORVI_SYSTEM, "cv_system", 1, 512.0f},
    {CORVI_SET_BIT, "cv_bit0%d", 18, 54.0f},     {CORVI_SET_LEAF, "cv_leaf0%d", 3, 54.0f},
    {CORVI_SET_BUG, "cv_bug0%d", 3, 54.0f},      {CORVI_SET_PETAL, "cv_petal0%d", 2, 64.0f},
    {CORVI_SET_LASER, "cv_lsr", 1, 256.0f},      {CORVI_ALT_SUB, "cv_cone0%d", 9, 54.0f},
};

// Field order follows CharaSpecialCodes. Both selectors pass these same two tables, so editing
// them changes the A and B inputs alike.
const CharaSpecialCodes kSpecials{CORVI_HYPER, CORVI_SPECIAL4, CORVI_SPECIAL3, CORVI_SPECIAL2, CORVI_SPECIAL1};
// Two slots are -1, and CharaSelectStandard decides what they mean. The charged shot and charged
// sub are listed rather than their taps. The charge handlers reach the taps by hand-over on an
// early release.
const CharaMoveCodes kMoves{CORVI_ALT_SUB, -1, -1, CORVI_SUB_CHARGE, CORVI_DASH_SHOT, CORVI_SHOT_CHARGE};

// The range is half-open. With kCorviFirstBit 100 and seven bits, types 100 to 106 pass and 107
// does not. Ownership is checked separately by the caller.
bool IsBit(const EnemyData& e) { return e.type >= kCorviFirstBit && e.type < kCorviFirstBit + kCorviBitCount; }

// The ram order: the bit turns to the opponent of its owner's side and winds up.
void AimRam(EnemyData& e, int delay) {
  e.state = CORVI_ORDER_RAM;
  e.stateFrame = delay;
  const PlayerData* o = PlayerGetOpponent(e.ownerSide);
  if (o != nullptr) {
    const float a = GameAtan2(o->pos[1] - e.pos[1], o->pos[0] - e.pos[0]);
    e.angle = a;
    e.heading = a;
  }
  e.speed = 2.0f;
}

// Specials: the usual start without the common effect 250.
void SpecialStart(PlayerData* p, float spin, float tilt) {
  CharaStartFx fx = CharaSpecialFx(spin, tilt);
  fx.effect250 = false;
  CharaStartSequence(p, fx);
}

// Orders k to her bits at frame `at`.
void OrderAt(const PlayerData* p, int at, int order) {
  // Matches one exact frame only. The -1 that CorviCommandBits always returns carries nothing and
  // is dropped.
  if (p->actionFrame == at) (void)CorviCommandBits(order, p->serial);
}

// The plain timeline of most of her moves: aim on frame 0, the order, cancel, end.
bool OrderMove(PlayerData* p, int orderFrame, int order, int cancelFrom, int endAfter) {
  // Example: the shot tap passes 11, 20, 40. It aims on frame 0, orders on frame 11, and hands 20
  // and 40 to CharaCancelOrEnd on every frame. The handler always reports true.
  if (p->actionFrame == 0) CharaAim(p);
  OrderAt(p, orderFrame, order);
  CharaCancelOrEnd(p, cancelFrom, endAfter);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- loader

const CharaSpriteSet* CorviSpriteSets(size_t* count) {
  // A null count is allowed. The sixteen-entry table is returned either way.
  if (count != nullptr) *count = sizeof kSets / sizeof kSets[0];
  return kSets;
}

// The whip variant is loaded from the same pack the sprite sets came from.
void CorviLoad(int colourSlot) {
  const char* pack = CharaPackFor(colourSlot, kCorviPackA, kCorviPackB);
  CharaLoadSets(colourSlot, pack, kSets);
  WhipLoadVariant(colourSlot, kCorviWhipVariant, pack, kCorviWhipKey);
}

// ---------------------------------------------------------------- orders

int CorviCommandBits(int order, int ownerSerial) {
  // Scans every actor. It matches by owner serial, not side, so only bits this fighter summoned
  // respond, and IsBit skips her other actors. i is the bit's slot 0..6, and several orders use it
  // to give each bit a different start frame.
  for (EnemyData& e : EnemyList) {
    if (e.ownerSerial != ownerSerial || !IsBit(e)) continue;
    const int i = e.type - kCorviFirstBit;
    switch (order) {
      // stateFrame is -10 - 5i: bit 0 gets -10, bit 3 gets -25, bit 6 gets -40.
      case CORVI_ORDER_TAP:
      case CORVI_ORDER_DASH:
        e.state = order;
        e.stateFrame = -10 - 5 * i;
        break;
      // Spaced ten apart: bit 0 gets -20, bit 6 gets -80.
      case CORVI_ORDER_LASERS:
        e.state = order;
        e.stateFrame = -20 - 10 * i;
        break;
      // Every bit gets the same -10, so all seven share one start frame.
      case CORVI_ORDER_PARALLEL:
        e.state = order;
        e.stateFrame = -10;
        break;
      // The -3i spread runs from 0 to -18. This is the only order here that also sets each bit's
      // speed (20) and spin (0.2).
      case CORVI_ORDER_STRAFE:
        e.state = order;
        e.stateFrame = -3 * i;
        e.speed = 20.0f;
        e.spin = 0.2f;
        break;
      case CORVI_ORDER_CROSS:
        e.state = order;
        e.stateFrame = -2 * i;
        break;
      case CORVI_ORDER_RAM:
        // Only bits 2 and 4 ram, with delays -5 and -10. A bit already in state 501 is passed
        // over, and the other bits keep whatever state they had.
        if ((i == 2 || i == 4) && e.state != CORVI_ORDER_RAM + 1) AimRam(e, i == 2 ? -5 : -10);
        break;
      case CORVI_ORDER_RAM_ALT:  // bits 1 and 5 ram like the others (state 500)
        if ((i == 1 || i == 5) && e.state != CORVI_ORDER_RAM + 1) AimRam(e, -10);
        break;
      // Positive values here: bit 0 starts at 0, bit 6 at 60.
      case CORVI_ORDER_KNOCK_OUT:
        e.state = order;
        e.stateFrame = 10 * i;
        break;
      // The charged shot, both sub orders and the hyper land here. Each bit takes the order with
      // stateFrame 0, all at once.
      default:
        e.state = order;
        e.stateFrame = 0;
        break;
    }
  }
  // Nothing is counted. The result is -1 whether or not any bit matched.
  return -1;
}

// ---------------------------------------------------------------- standard slots

bool CorviActStd(PlayerData* p) { return CharaActNeutral(p); }
bool CorviActDash(PlayerData* p) { return CharaActStub(p); }
bool CorviActKnockback(PlayerData* p) { return CharaActStub(p); }
bool CorviActShield(PlayerData* p) { return CharaActStub(p); }

bool CorviActLose(PlayerData* p) {
  // The knock-out order goes out once, on frame 0 of the losing action. Per CorviCommandBits, bits
  // then start 10 frames apart.
  OrderAt(p, 0, CORVI_ORDER_KNOCK_OUT);
  return true;
}

// ---------------------------------------------------------------- summon

bool CorviActBitSummon(PlayerData* p) {
  // Zeroed on every frame of the move, not just the first.
  p->shape = HitShape{0.0f, 0.0f, 0.0f, 0.0f};  // untouchable while she calls them
  if (p->actionFrame == kCorviSummonFrame) {
    // Bit i is created with type 100 + i. stateFrame -10·|i-3| gives -30, -20, -10, 0, -10, -20,
    // -30, so the middle bit gets 0 and the outer pair -30. The whip is tied to each bit's id.
    // CharaTryEnd is then tried with kCorviSummonEnd (100) on every frame, and its result is
    // ignored.
    for (int i = 0; i < kCorviBitCount; ++i) {
      const int index = EnemyCreateTable[CHARA_CORVI](kCorviFirstBit + i, p->serial, p->side, p->colourSlot);
      // A failed or out-of-range creation skips that bit and its whip only; the remaining bits
      // still appear.
      if (index < 0 || static_cast<size_t>(index) >= EnemyList.size()) continue;
      EnemyData& bit = EnemyList[static_cast<size_t>(index)];
      bit.pos[0] = p->pos[0];
      bit.pos[1] = p->pos[1];
      bit.pos[2] = p->pos[2];
      bit.angle = p->facing;
      bit.state = 0;
      bit.stateFrame = -10 * std::abs(i - 3);
      bit.spin = 10.0f;
      (void)WhipCreateTable[CHARA_CORVI](kCorviWhipVariant, p->colourSlot, bit.id);
    }
  }
  (void)CharaTryEnd(p, kCorviSummonEnd);
  return true;
}

// ---------------------------------------------------------------- shots

bool CorviActShotTap(PlayerData* p) { return OrderMove(p, 11, CORVI_ORDER_TAP, 20, 40); }

// If WA is up or released before frame 15, the move becomes the tap. From frame 15 the charged
// order goes out, and the default case of CorviCommandBits applies it to every bit at once.
bool CorviActShotCharge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (f < 15 && CharaUpOrReleased(p->buttons.wa)) {
    p->actionFrame = 10;  // the tap sends its order on the next frame
    return CharaHandOver(p, CORVI_SHOT_TAP);
  }
  return OrderMove(p, 15, CORVI_ORDER_CHARGED, 25, 40);
}

bool CorviActDashShot(PlayerData* p) { return OrderMove(p, 10, CORVI_ORDER_DASH, 30, 50); }

bool CorviActSubTap(PlayerData* p) { return OrderMove(p, 15, CORVI_ORDER_SUB_TAP, 20, 40); }

// Same pattern with WB and a 12-frame window. An early release hands over to CORVI_SUB_TAP without
// changing actionFrame. Otherwise the charged sub order goes out on frame 12, with 45 and 60 for
// CharaCancelOrEnd.
bool CorviActSubCharge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (f < 12 && CharaUpOrReleased(p->buttons.wb)) return CharaHandOver(p, CORVI_SUB_TAP);
  return OrderMove(p, 12, CORVI_ORDER_SUB_CHARGED, 45, 60);
}

// The ram order (bits 2 and 4) and its sound happen on frame 5 only if CharaUseEnergy succeeds.
// Holding WB on frame 18 starts the charged follow-up, which sends the alternate ram to bits 1 and
// 5 on its own frame 3. Without the hold, the move runs on to CharaCancelOrEnd(20, 30).
bool CorviActAltSub(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (f == 5 && CharaUseEnergy(p, CORVI_ALT_SUB)) {
    (void)CorviCommandBits(CORVI_ORDER_RAM, p->serial);
    PlaySoundEffect(kSoundAltSub);
  }
  if (f == 18 && CharaHeld(p->buttons.wb)) return CharaStartAction(p, CORVI_ALT_SUB_CHARGE);  // paid or not
  CharaCancelOrEnd(p, 20, 30);
  return true;
}

bool CorviActAltSubCharge(PlayerData* p) {
  const int f = p->actionFrame;
  if (f == 0) CharaAim(p);
  if (f == 3 && CharaUseEnergy(p, CORVI_ALT_SUB_CHARGE)) (void)CorviCommandBits(CORVI_ORDER_RAM_ALT, p->serial);
  CharaCancelOrEnd(p, 12, 20);
  return true;
}

// ---------------------------------------------------------------- specials and hyper

bool CorviActSpecial1(PlayerData* p) {
  if (p->actionFrame == 0) {
    CharaAim(p);
    SpecialStart(p, 0.0f, 0.0f);
  }
  // The lasers order goes out on frame 10, with 60 and 70 handed to CharaCancelOrEnd.
  return OrderMove(p, 10, CORVI_ORDER_LASERS, 60, 70);
}

bool CorviActSpecial2(PlayerData* p) {
  if (p->actionFrame == 0) {
    CharaAim(p);
    // Unlike the first special, its start effects take her facing and kSpeedlineTilt instead of
    // zeros.
    SpecialStart(p, p->facing, kSpeedlineTilt);
  }
  return OrderMove(p, 10, CORVI_ORDER_PARALLEL, 50, 70);
}

namespace {

// Shared by the third and fourth specials and the hyper. On frame 0 it calls CharaFaceAcross
// instead of CharaAim, and `hyper` picks CharaHyperFx over SpecialStart. The strafe and hyper
// orders go out on frame 1, the cross on frame 10.
bool FacingAcrossMove(PlayerData* p, int orderFrame, int order, int cancelFrom, int endAfter, bool hyper) {
  if (p->actionFrame == 0) {
    CharaFaceAcross(p);
    if (hyper) {
      CharaStartSequence(p, CharaHyperFx(100, 0.85f, 0.0f, 0.0f, 100, 0.75f));
    } else {
      SpecialStart(p, 0.0f, 0.0f);
    }
  }
  OrderAt(p, orderFrame, order);
  CharaCancelOrEnd(p, cancelFrom, endAfter);
  return true;
}

}  // namespace

bool CorviActSpecial4(PlayerData* p) { return FacingAcrossMove(p, 1, CORVI_ORDER_STRAFE, 70, 80, false); }
bool CorviActSpecial3(PlayerData* p) { return FacingAcrossMove(p, 10, CORVI_ORDER_CROSS, 20, 60, false); }
bool CorviActHyper(PlayerData* p) { return FacingAcrossMove(p, 1, CORVI_ORDER_HYPER, 80, 100, true); }

// ---------------------------------------------------------------- selectors

bool CorviSelectActionA(PlayerData* p) { return CharaSelectStandard(p, kSpecials, kMoves); }
// Identical to selector A, so both inputs choose from the same tables.
bool CorviSelectActionB(PlayerData* p) { return CharaSelectStandard(p, kSpecials, kMoves); }

// ---------------------------------------------------------------- computer opponents

namespace {

ButtonWord g_cpuKey = 0;      // levels 1 and 2
ButtonWord g_cpuKeyEasy = 0;  // level 0

// Rules 5 to 7 assign these over the whole key word; they do not add buttons to it.
constexpr ButtonWord kKeyAltSub = 0x60, kKeyPlainSpecial = 0x100, kKeyWbSpecial = 0x120, kKeySpSpecial = 0x140,
                     kKeyDashSpecial = 0x180;

struct CpuLevel {
  bool easy;
  int window;         // mode-2 steering window
  int specialPeriod;  // rule 5 at GameFrame mod this == 39
  int meleeOdds;      // rule 6: RandInt(0, odds) < 10
  int wbSpecialMod;   // rule 6: the WB special while GameFrame mod this < 30
  int dashPeriod;     // rule 7 at GameFrame mod this == 1
};
// Easy doubles the special period to 160, lowers the melee odds, and stretches the other periods,
// so each rule fires less often. Its steering window shrinks from 150 to 100.
constexpr CpuLevel kNormal{false, 150, 80, 200, 300, 60};
constexpr CpuLevel kEasy{true, 100, 160, 300, 400, 90};

// The rules run in order and later ones overwrite k. For example, rule 6's melee key replaces a
// special that rule 5 picked on the same frame. If CharaCpuBegin finds no opponent, the function
// returns before writing out.
void CorviCpu(ButtonWord& k, PlayerData* p, ButtonWord* out, int period, const CpuLevel& lv) {
  float d = 0.0f;
  const PlayerData* o = CharaCpuBegin(k, p, out, period, lv.easy, &d);
  if (o == nullptr) return;
  const int t = GameFrame;

  // Mode 1 circles the arena's centre, always steering; mode 2 sweeps around
  // the opponent inside the steering window.
  CharaCpuDefaultMode(p, 1);
  if (p->cpuMode == 1) {
    const float centre[2] = {0.0f, 0.0f};
    float target[2];
    CharaCpuCircle(centre, -360.0f, 400, target);
    CharaCpuSteer(k, p, target);
  } else if (p->cpuMode == 2 && CharaCpuInWindow(lv.window)) {
    float target[2];
    CharaCpuSweep(o, 300.0f, 100, target);
    CharaCpuSteer(k, p, target);
  }
  CharaCpuSwitchMode(p, 400, false);

  const bool knocked = o->action == ACTION_KNOCKBACK;
  // 1. No SP with a shot from afar.
  if (CharaKeyHas(k, BUTTON_SP) && (k & (BUTTON_WA | BUTTON_WB)) != 0 && d > 400.0f) CharaKeyClear(k, BUTTON_SP);
  // 2. No shots short of energy.
  if (p->energyA < 0.4f) CharaKeyClear(k, BUTTON_WA);
  if (p->energyB < 0.4f) CharaKeyClear(k, BUTTON_WB);
  // 3. and 4. Most held shots are let go early and become taps.
  if (p->action == CORVI_SUB_CHARGE && p->actionFrame == 10 && (t / 10) % 4 != 1) k = 0;
  if (p->action == CORVI_SHOT_CHARGE && p->actionFrame == 12 && (t / 10) % 3 != 1) k = 0;
  // 5. Now and then a special.
  if (!knocked && t % lv.specialPeriod == 39 && kiva::RandInt(0, 200) < 50) {
    k = p->cpuMode == 1 ? kKeySpSpecial : kKeyPlainSpecial;
  }
  // 6. Near an opponent out of neutral: the ram, or the WB special.
  if (CharaCpuMeleeReach(o, d, lv.meleeOdds)) {
    // The WB special needs hyper of at least 1, an opponent not in knock-back, and the first 30
    // frames of each wbSpecialMod period. Otherwise the alt sub is pressed.
    k = (t % lv.wbSpecialMod < 30 && p->hyper >= 1.0f && !knocked) ? kKeyWbSpecial : kKeyAltSub;
  }
  // 7. The parallel lasers at a far knocked opponent.
  if (knocked && o->shieldTimer == 0 && d > 400.0f && p->hyper > 1.0f && t % lv.dashPeriod == 1) {
    k = kKeyDashSpecial;
  }
  // 8. The hyper at a knocked opponent near by.
  if (!lv.easy) CharaCpuHyperAttempt(k, p, o, d, 300.0f);
  // 9. Recovery from knock-back.
  CharaCpuRecovery(k, p, lv.easy);
  // out may be null. k still stays in the level's word for the next call.
  if (out != nullptr) *out = k;
}

}  // namespace

// The two levels differ only in the key word used, the period (10 or 15) passed to CharaCpuBegin,
// and the CpuLevel table.
void CorviCpuInput(PlayerData* p, ButtonWord* out) { CorviCpu(g_cpuKey, p, out, 10, kNormal); }
void CorviCpuInputEasy(PlayerData* p, ButtonWord* out) { CorviCpu(g_cpuKeyEasy, p, out, 15, kEasy); }

// ---------------------------------------------------------------- drawing

int CorviHoldFrame(int frame) {
  // Example: frames 0-4 give 0 and frames 5-9 give 1. Frame 27 gives n = 5, then 2 + 3 % 4 = 5,
  // mapped to 3. Frame 30 gives n = 6, which wraps back to 2.
  int n = frame / 5;
  if (n >= 2) n = 2 + (n - 2) % 4;
  return n == 5 ? 3 : n;
}

size_t CorviDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]) {
  // Layers are written into out and counted in l.n. The facing is supplied once for every layer.
  CharaLayerList l{out, 0, p->facing};
  const int f = p->actionFrame;
  switch (handler) {
    case CORVI_STD: l.Standing(p, CORVI_STD); break;
    // CharaCycle(f / 3) picks the pose. Dashing away adds 3, using the second half of the six-pose
    // dash set.
    case CORVI_DASH: l.Facing(CORVI_DASH, (CharaDashAway(p) ? 3 : 0) + CharaCycle(f / 3), true, true); break;
    case CORVI_LOSE: l.Facing(CORVI_LOSE, CharaKnockOutFrame(p), true); break;
    case CORVI_KNOCKBACK: l.Facing(CORVI_LOSE, CharaCycle(f / 3), true); break;
    case CORVI_BIT_SUMMON:
    case CORVI_SPECIAL4:
    case CORVI_SPECIAL3:
    // The summon, the third and fourth specials and the hyper share the atkB poses and the hold
    // run.
    case CORVI_HYPER: l.Facing(CORVI_BIT_SUMMON, CorviHoldFrame(f), true); break;
    case CORVI_SHIELD:
    case CORVI_SHOT_CHARGE:
    case CORVI_DASH_SHOT:
    case CORVI_SUB_CHARGE:
    case CORVI_SPECIAL2:
    case CORVI_ALT_SUB:
    case CORVI_ALT_SUB_CHARGE: l.Facing(CORVI_SHIELD, CorviHoldFrame(f), true); break;
    case CORVI_SHOT_TAP:
    case CORVI_SUB_TAP:
    case CORVI_SPECIAL1: l.Facing(CORVI_SHOT_TAP, CharaFrameDiv(f, 5, 4), true); break;
    // Codes without a case, such as the sprite-set codes, produce zero layers.
    default: break;
  }
  return l.n;
}

namespace {

// CorviDrawLayers is the layer source, so every draw handler below goes through the one switch
// above.
void DrawPose(PlayerData* p, ActionCode handler) { CharaDrawLayered(p, handler, &CorviDrawLayers); }

}  // namespace

void CorviDrawStd(PlayerData* p) { DrawPose(p, CORVI_STD); }
void CorviDrawDash(PlayerData* p) { DrawPose(p, CORVI_DASH); }
void CorviDrawLose(PlayerData* p) { DrawPose(p, CORVI_LOSE); }
void CorviDrawKnockback(PlayerData* p) { DrawPose(p, CORVI_KNOCKBACK); }
void CorviDrawShield(PlayerData* p) { DrawPose(p, CORVI_SHIELD); }
void CorviDrawBitSummon(PlayerData* p) { DrawPose(p, CORVI_BIT_SUMMON); }
void CorviDrawShotTap(PlayerData* p) { DrawPose(p, CORVI_SHOT_TAP); }
void CorviDrawShotCharge(PlayerData* p) { DrawPose(p, CORVI_SHOT_CHARGE); }
void CorviDrawDashShot(PlayerData* p) { DrawPose(p, CORVI_DASH_SHOT); }
void CorviDrawSubTap(PlayerData* p) { DrawPose(p, CORVI_SUB_TAP); }
void CorviDrawSubCharge(PlayerData* p) { DrawPose(p, CORVI_SUB_CHARGE); }
void CorviDrawAltSub(PlayerData* p) { DrawPose(p, CORVI_ALT_SUB); }
void CorviDrawAltSubCharge(PlayerData* p) { DrawPose(p, CORVI_ALT_SUB_CHARGE); }
void CorviDrawSpecial1(PlayerData* p) { DrawPose(p, CORVI_SPECIAL1); }
void CorviDrawSpecial2(PlayerData* p) { DrawPose(p, CORVI_SPECIAL2); }
void CorviDrawSpecial4(PlayerData* p) { DrawPose(p, CORVI_SPECIAL4); }
void CorviDrawSpecial3(PlayerData* p) { DrawPose(p, CORVI_SPECIAL3); }
void CorviDrawHyper(PlayerData* p) { DrawPose(p, CORVI_HYPER); }
