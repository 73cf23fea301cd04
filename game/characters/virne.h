// VIRNE (CharaId 4, ActionCode block 50..90): a machine pistol, missile rings,
// a rod that lunges and pins, and one persistent summon that stays beside her
// until it is destroyed. The same special that summons it orders it to strike
// while it exists; its presence also turns her missile rings and lets her hold
// a guard stance with SP. Her loader, the summon lookup, her two selectors,
// one act and one draw handler per move of her block, and her two computer
// opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  VIRNE_STD = 50,
  VIRNE_DASH = 51,
  VIRNE_LOSE = 52,
  VIRNE_KNOCKBACK = 53,
  VIRNE_SHIELD = 54,
  VIRNE_FWD = 55,
  VIRNE_BCK = 56,
  VIRNE_RNG = 57,
  VIRNE_SYSTEM = 59,
  VIRNE_SMG = 60,
  VIRNE_SMG_DASH = 61,
  VIRNE_SPIN = 62,
  VIRNE_SPIN_CHARGE = 63,
  VIRNE_SPIN_SPECIAL = 64,
  VIRNE_ROD = 65,
  VIRNE_ROD2 = 66,
  VIRNE_ROD_SPECIAL = 68,  // also the roll set
  VIRNE_ROD_SPECIAL2 = 69,
  VIRNE_ROD_SPECIAL3 = 70,
  VIRNE_ROD_SPECIAL_END = 71,
  VIRNE_ROLL = 72,
  VIRNE_SUMMON = 73,
  VIRNE_SUMMON_GUARD_COST = 74,  // no action: the cost row of the summon's guard fire
  VIRNE_SUMMON_COMMAND = 75,
  VIRNE_ALT_SUB = 76,
  VIRNE_HYPER = 77,  // also the hyper figure's set "vn_mboss"
  VIRNE_HYPER_HOLD = 78,
  // Sets of her shots, actors and effects.
  VIRNE_SET_FIRE = 79,     // exhaust flame
  VIRNE_SET_GUNFIRE = 80,  // muzzle flash
  VIRNE_SET_BULLET = 81,
  VIRNE_SET_MISSILE = 82,
  VIRNE_SET_PANEL = 83,
  VIRNE_SET_SUMMON = 84,
  VIRNE_SET_GUARD = 85,    // shield flash
  VIRNE_SET_MINE = 86,
  VIRNE_SET_SHOCK = 87,
  VIRNE_SET_ELECT = 88,
  VIRNE_SET_IMPACT = 89,   // also the roller
  VIRNE_SET_BLAST = 90,
};

// Her actor variants (EnemyCreateTable[4]); the variant is also the type.
enum : int {
  VIRNE_ACTOR_SUMMON = 100,
  VIRNE_ACTOR_MINE = 200,
  VIRNE_ACTOR_ROLLER = 300,
  VIRNE_ACTOR_FIGURE = 400,
};

// Her two packs (colour slot 0 and 1).
extern const char kVirnePackA[];  // "mdl\\charaVirneA.dat"
extern const char kVirnePackB[];  // "mdl\\charaVirneB.dat"

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds, in load order.
const CharaSpriteSet* VirneSpriteSets(size_t* count);
// CharaLoadTable[4].
void VirneLoad(int colourSlot);

// ---------------------------------------------------------------- the summon

// The index in EnemyList of the first actor of kind 4 and type 100 whose owner
// side is `side` (her summon, in any state), or -1. Changes nothing. Her
// effect, missile and actor kinds find the summon of a side with it too.
int VirneFindKind100(int side);

// ---------------------------------------------------------------- actions

bool VirneActStd(PlayerData* p);
bool VirneActDash(PlayerData* p);
bool VirneActLose(PlayerData* p);
bool VirneActKnockback(PlayerData* p);
bool VirneActShield(PlayerData* p);
bool VirneActSmg(PlayerData* p);
bool VirneActSmgDash(PlayerData* p);
bool VirneActSpin(PlayerData* p);
bool VirneActSpinCharge(PlayerData* p);
bool VirneActSpinSpecial(PlayerData* p);
bool VirneActRod(PlayerData* p);
bool VirneActRod2(PlayerData* p);
bool VirneActRodSpecial(PlayerData* p);
bool VirneActRodSpecial2(PlayerData* p);
bool VirneActRodSpecial3(PlayerData* p);
bool VirneActRodSpecialEnd(PlayerData* p);
bool VirneActRoll(PlayerData* p);
bool VirneActSummon(PlayerData* p);
bool VirneActSummonCommand(PlayerData* p);
bool VirneActAltSub(PlayerData* p);
bool VirneActHyper(PlayerData* p);
bool VirneActHyperHold(PlayerData* p);

// SelectActionTableA[4] / SelectActionTableB[4].
bool VirneSelectActionA(PlayerData* p);
bool VirneSelectActionB(PlayerData* p);

// CpuInputTable[16] (easy) and [17], [18] (normal and hard). Each keeps one
// key word that lives for the whole run and is shared by every VIRNE it drives.
void VirneCpuInput(PlayerData* p, ButtonWord* key);
void VirneCpuInputEasy(PlayerData* p, ButtonWord* key);

// ---------------------------------------------------------------- drawing

// The layers the draw handler of `handler` shows for the fighter this frame.
// Reads only the fighter, GameFrame and the actor list; draws no random numbers.
size_t VirneDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]);

void VirneDrawStd(PlayerData* p);
void VirneDrawDash(PlayerData* p);
void VirneDrawLose(PlayerData* p);
void VirneDrawKnockback(PlayerData* p);
void VirneDrawShield(PlayerData* p);
void VirneDrawSmg(PlayerData* p);
void VirneDrawSmgDash(PlayerData* p);
void VirneDrawSpin(PlayerData* p);
void VirneDrawSpinCharge(PlayerData* p);
void VirneDrawSpinSpecial(PlayerData* p);
void VirneDrawRod(PlayerData* p);
void VirneDrawRod2(PlayerData* p);
void VirneDrawRodSpecial(PlayerData* p);
void VirneDrawRodSpecial2(PlayerData* p);
void VirneDrawRodSpecial3(PlayerData* p);
void VirneDrawRodSpecialEnd(PlayerData* p);
void VirneDrawRoll(PlayerData* p);
void VirneDrawSummon(PlayerData* p);
void VirneDrawSummonCommand(PlayerData* p);
void VirneDrawAltSub(PlayerData* p);
void VirneDrawHyper(PlayerData* p);
void VirneDrawHyperHold(PlayerData* p);
