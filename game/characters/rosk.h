// ROSK (CharaId 16, ActionCode block 495..527): a thrower of lances, swords
// and chains with a wide laser and a short strike; his specials fill the
// arena with chains and swords or summon six wings that circle him, and his
// hyper attack sets off blasts on both his sides. His loader, his two
// selectors, one act and one draw handler per move code, and his two
// computer opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  ROSK_STD = 495,
  ROSK_DASH = 496,
  ROSK_LOSE = 497,
  ROSK_KNOCKBACK = 498,
  ROSK_SHIELD = 499,
  ROSK_FWD = 500,
  ROSK_BCK = 501,
  ROSK_RNG = 502,
  ROSK_SYSTEM = 504,
  ROSK_LANCE = 505,
  ROSK_LANCE_CHARGE = 506,
  ROSK_LANCE_DASH = 507,
  ROSK_SWORD = 508,
  ROSK_LASER = 509,
  ROSK_CHAIN = 510,  // also the "rk_atkA" poses
  ROSK_CHAIN2 = 511,
  ROSK_ATK_B = 512,  // also the "rk_atkB" poses
  ROSK_LASER_SPECIAL = 513,
  ROSK_CHAIN_SPECIAL = 514,
  ROSK_SWORD_SPECIAL = 515,
  ROSK_SWORD_SPECIAL_FAR = 516,
  ROSK_WING = 517,  // also the "rk_atkC" poses
  ROSK_HYPER = 518,
  ROSK_SET_LANCE_R = 519,
  ROSK_SET_LANCE_B = 520,
  ROSK_SET_SWORD_R = 521,
  ROSK_SET_SWORD_B = 522,
  ROSK_SET_WING_R = 523,
  ROSK_SET_WING_B = 524,
  ROSK_SET_CHAIN = 525,
  ROSK_SET_AURA = 526,
  ROSK_SET_LASER = 527,
};

// His two packs (colour slot 0 and 1).
extern const char kRoskPackA[];  // "mdl\\charaRoskA.dat"
extern const char kRoskPackB[];  // "mdl\\charaRoskB.dat"

// The WB special chooses its form by the distance to the opponent: nearer
// than this, the swords fall around the opponent; else they fly from ROSK.
constexpr float kRoskSwordSpecialReach = 240.0f;

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds, in load order.
const CharaSpriteSet* RoskSpriteSets(size_t* count);
// CharaLoadTable[16].
void RoskLoad(int colourSlot);

// ---------------------------------------------------------------- actions

bool RoskActStd(PlayerData* p);
bool RoskActDash(PlayerData* p);
bool RoskActLose(PlayerData* p);
bool RoskActKnockback(PlayerData* p);
bool RoskActShield(PlayerData* p);
bool RoskActLance(PlayerData* p);
bool RoskActLanceCharge(PlayerData* p);
bool RoskActLanceDash(PlayerData* p);
bool RoskActSword(PlayerData* p);
bool RoskActLaser(PlayerData* p);
bool RoskActChain(PlayerData* p);
bool RoskActChain2(PlayerData* p);
bool RoskActAtkB(PlayerData* p);
bool RoskActLaserSpecial(PlayerData* p);
bool RoskActChainSpecial(PlayerData* p);
bool RoskActSwordSpecial(PlayerData* p);
bool RoskActSwordSpecialFar(PlayerData* p);
bool RoskActWing(PlayerData* p);
bool RoskActHyper(PlayerData* p);

// SelectActionTableA[16] / SelectActionTableB[16].
bool RoskSelectActionA(PlayerData* p);
bool RoskSelectActionB(PlayerData* p);

// CpuInputTable[64] (easy) and [65], [66] (normal and hard). Each keeps one
// key word that lives for the whole run and is shared by every ROSK it drives.
void RoskCpuInput(PlayerData* p, ButtonWord* key);
void RoskCpuInputEasy(PlayerData* p, ButtonWord* key);

// ---------------------------------------------------------------- drawing

// The layers of the draw handler of `handler` for the fighter this frame (one
// pose, none when nothing is drawn). Reads only the fighter and GameFrame;
// draws no random numbers.
size_t RoskDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]);

void RoskDrawStd(PlayerData* p);
void RoskDrawDash(PlayerData* p);
void RoskDrawLose(PlayerData* p);
void RoskDrawKnockback(PlayerData* p);
void RoskDrawShield(PlayerData* p);
void RoskDrawLance(PlayerData* p);
void RoskDrawLanceCharge(PlayerData* p);
void RoskDrawLanceDash(PlayerData* p);
void RoskDrawSword(PlayerData* p);
void RoskDrawLaser(PlayerData* p);
void RoskDrawChain(PlayerData* p);
void RoskDrawChain2(PlayerData* p);
void RoskDrawAtkB(PlayerData* p);
void RoskDrawLaserSpecial(PlayerData* p);
void RoskDrawChainSpecial(PlayerData* p);
void RoskDrawSwordSpecial(PlayerData* p);
void RoskDrawSwordSpecialFar(PlayerData* p);
void RoskDrawWing(PlayerData* p);
void RoskDrawHyper(PlayerData* p);
