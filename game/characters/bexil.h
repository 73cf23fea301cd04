// BEXIL (CharaId 12, ActionCode block 366..396): a long-range gunner with a
// hand rifle (one shot on a tap, a four-shot burst when held), rocket and
// missile salvoes fired to both sides in turn, a steerable special laser, a
// bazooka special, a laser hyper, and her bit drones, which she leaves in the
// arena as field generators or spins out in a ring of four on chains. She has
// no melee strike and no chains. Her loader, her two selectors, one act and
// one draw handler per move code, and her two computer opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  BEXIL_STD = 366,
  BEXIL_DASH = 367,
  BEXIL_LOSE = 368,
  BEXIL_KNOCKBACK = 369,
  BEXIL_SHIELD = 370,
  BEXIL_FWD = 371,
  BEXIL_BCK = 372,
  BEXIL_RNG = 373,
  BEXIL_SYSTEM = 375,
  BEXIL_RIFLE = 376,  // also the "bx_rifle" poses
  BEXIL_RIFLE_CHARGE = 377,
  BEXIL_ROCKET = 378,         // also the "bx_hand" poses
  BEXIL_ROCKET_CHARGE = 379,  // also the "bx_handA" poses
  BEXIL_BIT = 380,
  BEXIL_BIT_DASH = 381,
  BEXIL_BIT_SPECIAL = 382,
  BEXIL_BIT_SPECIAL_DASH = 383,
  BEXIL_MISSILE = 384,
  BEXIL_MISSILE_SPECIAL = 385,
  BEXIL_LASER = 386,
  BEXIL_BAZOOKA = 387,  // also the "bx_bazz" poses
  BEXIL_HYPER = 388,
  BEXIL_SET_FLAME = 389,
  BEXIL_SET_ROCKET = 390,
  BEXIL_SET_MISSILE = 391,
  BEXIL_SET_BIT = 392,
  BEXIL_SET_FIELD = 393,
  BEXIL_SET_LASER = 394,
  BEXIL_SET_SHELL = 395,
  BEXIL_SET_BLAST = 396,
};

// Her two packs (colour slot 0 and 1), and the whip variant of her bit chains.
extern const char kBexilPackA[];  // "mdl\\charaBexilA.dat"
extern const char kBexilPackB[];  // "mdl\\charaBexilB.dat"
extern const char kBexilWhipKey[];  // "bx_whip0"
constexpr int kBexilWhipVariant = 6;
// The actor variant every bit is made with, and the behaviours her moves give it.
constexpr int kBexilBit = 100;
constexpr int kBexilBitDashing = 110;
constexpr int kBexilBitSpiralMinus = 150;  // the angle turns down as it spirals out
constexpr int kBexilBitSpiralPlus = 151;

// The bit drones of a side in the arena, in any state.
int BexilCountObjects(int side);

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds, in load order.
const CharaSpriteSet* BexilSpriteSets(size_t* count);
// CharaLoadTable[12]: her sets, then the texture and strip of her bit chains.
void BexilLoad(int colourSlot);

// ---------------------------------------------------------------- actions

bool BexilActStd(PlayerData* p);
bool BexilActDash(PlayerData* p);
bool BexilActLose(PlayerData* p);
bool BexilActKnockback(PlayerData* p);
bool BexilActShield(PlayerData* p);
bool BexilActRifle(PlayerData* p);
bool BexilActRifleCharge(PlayerData* p);
bool BexilActRocket(PlayerData* p);
bool BexilActRocketCharge(PlayerData* p);
bool BexilActBit(PlayerData* p);
bool BexilActBitDash(PlayerData* p);
bool BexilActBitSpecial(PlayerData* p);
bool BexilActBitSpecialDash(PlayerData* p);
bool BexilActMissile(PlayerData* p);
bool BexilActMissileSpecial(PlayerData* p);
bool BexilActLaser(PlayerData* p);
bool BexilActBazooka(PlayerData* p);
bool BexilActHyper(PlayerData* p);

// SelectActionTableA[12] / SelectActionTableB[12].
bool BexilSelectActionA(PlayerData* p);
bool BexilSelectActionB(PlayerData* p);

// CpuInputTable: levels 1 and 2 / level 0.
void BexilCpuInput(PlayerData* p, ButtonWord* out);
void BexilCpuInputEasy(PlayerData* p, ButtonWord* out);

// ---------------------------------------------------------------- drawing

// The layers a draw handler shows for the fighter this frame (one pose).
size_t BexilDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]);

void BexilDrawStd(PlayerData* p);
void BexilDrawDash(PlayerData* p);
void BexilDrawLose(PlayerData* p);
void BexilDrawKnockback(PlayerData* p);
void BexilDrawShield(PlayerData* p);
void BexilDrawRifle(PlayerData* p);
void BexilDrawRifleCharge(PlayerData* p);
void BexilDrawRocket(PlayerData* p);
void BexilDrawRocketCharge(PlayerData* p);
void BexilDrawBit(PlayerData* p);
void BexilDrawBitDash(PlayerData* p);
void BexilDrawBitSpecial(PlayerData* p);
void BexilDrawBitSpecialDash(PlayerData* p);
void BexilDrawMissile(PlayerData* p);
void BexilDrawMissileSpecial(PlayerData* p);
void BexilDrawLaser(PlayerData* p);
void BexilDrawBazooka(PlayerData* p);
void BexilDrawHyper(PlayerData* p);
