// WREN (CharaId 14, ActionCode block 425..463): a close-range fighter with a
// stance (status condition 7, entered by dashing while hot or by her stance
// special) that changes what WB and her SP special do and hardens her melee
// hit areas. Crescent moons, piles that ricochet off the wall, a four-stage
// melee chain, clone actors that dash at the opponent, a rush, and two
// catches that hold the opponent through a finishing sequence. Her loader,
// her two selectors, one act and one draw handler per move code, and her two
// computer opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  WREN_STD = 425,
  WREN_DASH = 426,
  WREN_LOSE = 427,
  WREN_KNOCKBACK = 428,
  WREN_SHIELD = 429,
  WREN_FWD = 430,
  WREN_BCK = 431,
  WREN_RNG = 432,
  WREN_SYSTEM = 434,
  WREN_MOON = 435,  // also the "wn_atkA" poses
  WREN_MOON_DASH = 436,
  WREN_PILE = 437,  // also the "wn_atkB" poses
  WREN_PILE_CHARGE = 438,
  WREN_PILE_SPECIAL = 439,
  WREN_STANCE = 440,
  WREN_MOON_DASH_B = 441,
  WREN_STANCE_SUB = 442,
  WREN_INFIGHT_A = 443,
  WREN_INFIGHT_B = 444,
  WREN_INFIGHT_C = 445,
  WREN_INFIGHT_D = 446,
  WREN_CLONE = 447,
  WREN_CLONE_SPECIAL = 448,
  WREN_CLONE_SPECIAL_END = 449,
  WREN_SPECIAL1 = 450,  // also the "wn_hyp" poses
  WREN_STANCE_SPECIAL = 451,
  WREN_STANCE_SPECIAL_END = 452,
  WREN_HYPER = 453,
  WREN_HYPER_END = 454,
  WREN_SET_PILE = 455,
  WREN_SET_MOON = 456,
  WREN_SET_BLADE = 457,
  WREN_SET_FIELD = 458,
  WREN_SET_CONE = 463,
};

// Her stance: this status-condition slot of her own record.
constexpr int kWrenStanceSlot = 7;
bool WrenInStance(const PlayerData* p);

// Her two packs (colour slot 0 and 1).
extern const char kWrenPackA[];  // "mdl\\charaWrenA.dat"
extern const char kWrenPackB[];  // "mdl\\charaWrenB.dat"

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds, in load order.
const CharaSpriteSet* WrenSpriteSets(size_t* count);
// CharaLoadTable[14].
void WrenLoad(int colourSlot);

// ---------------------------------------------------------------- actions

bool WrenActStd(PlayerData* p);
bool WrenActDash(PlayerData* p);  // the stance hook of the common dash
bool WrenActLose(PlayerData* p);
bool WrenActKnockback(PlayerData* p);
bool WrenActShield(PlayerData* p);
bool WrenActMoon(PlayerData* p);
bool WrenActMoonDash(PlayerData* p);
bool WrenActPile(PlayerData* p);
bool WrenActPileCharge(PlayerData* p);
bool WrenActPileSpecial(PlayerData* p);
bool WrenActStance(PlayerData* p);
bool WrenActMoonDashB(PlayerData* p);
bool WrenActStanceSub(PlayerData* p);
bool WrenActInfightA(PlayerData* p);
bool WrenActInfightB(PlayerData* p);
bool WrenActInfightC(PlayerData* p);
bool WrenActInfightD(PlayerData* p);
bool WrenActClone(PlayerData* p);
bool WrenActCloneSpecial(PlayerData* p);
bool WrenActCloneSpecialEnd(PlayerData* p);
bool WrenActSpecial1(PlayerData* p);
bool WrenActStanceSpecial(PlayerData* p);
bool WrenActStanceSpecialEnd(PlayerData* p);
bool WrenActHyper(PlayerData* p);
bool WrenActHyperEnd(PlayerData* p);

// SelectActionTableA[14] / SelectActionTableB[14].
bool WrenSelectActionA(PlayerData* p);
bool WrenSelectActionB(PlayerData* p);

// CpuInputTable: levels 1 and 2 / level 0.
void WrenCpuInput(PlayerData* p, ButtonWord* out);
void WrenCpuInputEasy(PlayerData* p, ButtonWord* out);

// ---------------------------------------------------------------- drawing

// The layers a draw handler shows for the fighter this frame (one pose).
size_t WrenDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]);

void WrenDrawStd(PlayerData* p);
void WrenDrawDash(PlayerData* p);
void WrenDrawLose(PlayerData* p);
void WrenDrawKnockback(PlayerData* p);
void WrenDrawShield(PlayerData* p);
void WrenDrawMoon(PlayerData* p);
void WrenDrawMoonDash(PlayerData* p);
void WrenDrawPile(PlayerData* p);
void WrenDrawPileCharge(PlayerData* p);
void WrenDrawPileSpecial(PlayerData* p);
void WrenDrawStance(PlayerData* p);
void WrenDrawMoonDashB(PlayerData* p);
void WrenDrawStanceSub(PlayerData* p);
void WrenDrawInfightA(PlayerData* p);
void WrenDrawInfightB(PlayerData* p);
void WrenDrawInfightC(PlayerData* p);
void WrenDrawInfightD(PlayerData* p);
void WrenDrawClone(PlayerData* p);
void WrenDrawCloneSpecial(PlayerData* p);
void WrenDrawCloneSpecialEnd(PlayerData* p);
void WrenDrawSpecial1(PlayerData* p);
void WrenDrawStanceSpecial(PlayerData* p);
void WrenDrawStanceSpecialEnd(PlayerData* p);
void WrenDrawHyper(PlayerData* p);
void WrenDrawHyperEnd(PlayerData* p);
