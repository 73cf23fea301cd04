// CORVI (CharaId 13, ActionCode block 397..424): she fights through seven bits
// that she summons at the start of every battle and afterwards only commands.
// None of her moves fires a weapon itself: each sends one order to her live
// bits at a fixed frame (CorviCommandBits), and the bits fly, turn and fire
// (game/actors/corvi_actor.*). Her loader, her two selectors, one act and one
// draw handler per move code, and her two computer opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  CORVI_STD = 397,
  CORVI_DASH = 398,
  CORVI_LOSE = 399,
  CORVI_KNOCKBACK = 400,
  CORVI_SHIELD = 401,
  CORVI_FWD = 402,
  CORVI_BCK = 403,
  CORVI_RNG = 404,
  CORVI_SYSTEM = 406,
  CORVI_BIT_SUMMON = 407,  // also the "cv_atkB" poses
  CORVI_SHOT_TAP = 408,    // also the "cv_atkA" poses
  CORVI_SHOT_CHARGE = 409,
  CORVI_DASH_SHOT = 410,
  CORVI_SUB_TAP = 411,
  CORVI_SUB_CHARGE = 412,
  CORVI_ALT_SUB = 413,  // also the cone set of her effects
  CORVI_ALT_SUB_CHARGE = 414,
  CORVI_SPECIAL1 = 415,
  CORVI_SPECIAL2 = 416,
  CORVI_SPECIAL4 = 417,
  CORVI_SPECIAL3 = 418,
  CORVI_HYPER = 419,
  CORVI_SET_BIT = 420,
  CORVI_SET_LEAF = 421,
  CORVI_SET_BUG = 422,
  CORVI_SET_LASER = 423,
  CORVI_SET_PETAL = 424,
};

// The orders her moves give her bits.
enum : int {
  CORVI_ORDER_CHARGED = 100,
  CORVI_ORDER_TAP = 150,
  CORVI_ORDER_DASH = 160,
  CORVI_ORDER_SUB_TAP = 200,
  CORVI_ORDER_SUB_CHARGED = 250,
  CORVI_ORDER_LASERS = 300,
  CORVI_ORDER_PARALLEL = 310,
  CORVI_ORDER_STRAFE = 350,
  CORVI_ORDER_CROSS = 400,
  CORVI_ORDER_RAM = 500,
  CORVI_ORDER_RAM_ALT = 550,
  CORVI_ORDER_HYPER = 600,
  CORVI_ORDER_KNOCK_OUT = 900,
};

// Her two packs (colour slot 0 and 1) and the whip texture in them.
extern const char kCorviPackA[];  // "mdl\\charaCorviA.dat"
extern const char kCorviPackB[];  // "mdl\\charaCorviB.dat"
extern const char kCorviWhipKey[];  // "cv_whip0"
constexpr int kCorviWhipVariant = 5;
constexpr int kCorviBitCount = 7;
constexpr int kCorviFirstBit = 100;  // bit types 100..106
// The frame of the summon at which the bits appear, and its last frame.
constexpr int kCorviSummonFrame = 50;
constexpr int kCorviSummonEnd = 100;

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds, in load order.
const CharaSpriteSet* CorviSpriteSets(size_t* count);
// CharaLoadTable[13]: the sets, then the whip texture and strip of variant 5.
void CorviLoad(int colourSlot);

// Gives an order to the bits of one owner (see the table in corvi.cpp);
// always -1.
int CorviCommandBits(int order, int ownerSerial);

// ---------------------------------------------------------------- actions

bool CorviActStd(PlayerData* p);
bool CorviActDash(PlayerData* p);
bool CorviActLose(PlayerData* p);
bool CorviActKnockback(PlayerData* p);
bool CorviActShield(PlayerData* p);
bool CorviActBitSummon(PlayerData* p);
bool CorviActShotTap(PlayerData* p);
bool CorviActShotCharge(PlayerData* p);
bool CorviActDashShot(PlayerData* p);
bool CorviActSubTap(PlayerData* p);
bool CorviActSubCharge(PlayerData* p);
bool CorviActAltSub(PlayerData* p);
bool CorviActAltSubCharge(PlayerData* p);
bool CorviActSpecial1(PlayerData* p);
bool CorviActSpecial2(PlayerData* p);
bool CorviActSpecial4(PlayerData* p);
bool CorviActSpecial3(PlayerData* p);
bool CorviActHyper(PlayerData* p);

// SelectActionTableA[13] / SelectActionTableB[13].
bool CorviSelectActionA(PlayerData* p);
bool CorviSelectActionB(PlayerData* p);

// The computer opponents (level 0, levels 1 and 2). Each keeps one key word
// that lives for the whole run and is shared by every CORVI it drives.
void CorviCpuInput(PlayerData* p, ButtonWord* key);
void CorviCpuInputEasy(PlayerData* p, ButtonWord* key);

// ---------------------------------------------------------------- drawing

// The layers of the draw handler of `handler` for the fighter this frame.
// Reads only the fighter and GameFrame; draws no random numbers.
size_t CorviDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]);
// The "hold" frame of her held poses: f / 5, then 2, 3, 4, 3 repeating.
int CorviHoldFrame(int frame);

void CorviDrawStd(PlayerData* p);
void CorviDrawDash(PlayerData* p);
void CorviDrawLose(PlayerData* p);
void CorviDrawKnockback(PlayerData* p);
void CorviDrawShield(PlayerData* p);
void CorviDrawBitSummon(PlayerData* p);
void CorviDrawShotTap(PlayerData* p);
void CorviDrawShotCharge(PlayerData* p);
void CorviDrawDashShot(PlayerData* p);
void CorviDrawSubTap(PlayerData* p);
void CorviDrawSubCharge(PlayerData* p);
void CorviDrawAltSub(PlayerData* p);
void CorviDrawAltSubCharge(PlayerData* p);
void CorviDrawSpecial1(PlayerData* p);
void CorviDrawSpecial2(PlayerData* p);
void CorviDrawSpecial4(PlayerData* p);
void CorviDrawSpecial3(PlayerData* p);
void CorviDrawHyper(PlayerData* p);
