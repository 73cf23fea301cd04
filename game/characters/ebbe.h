// EBBE (CharaId 18, ActionCode block 538..559): a partial member of the
// roster. One pack serves both colour slots, there is no three-stock hyper
// and one computer routine serves every level. She fights through her own
// rebounding shots (beam 100) and through actors of her own kind: hammers
// that drop and crash, punches that dart at the opponent and plates that
// stand guard and fire a laser. None of her moves pays weapon energy. Her
// loader, her selector (used for both control schemes), one act and one
// draw handler per move code, and her computer opponent.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  EBBE_STD = 538,
  EBBE_DASH = 539,
  EBBE_LOSE = 540,
  EBBE_KNOCKBACK = 541,
  EBBE_SHIELD = 542,
  EBBE_FWD = 543,
  EBBE_BCK = 544,
  EBBE_RNG = 545,
  EBBE_SYSTEM = 547,
  EBBE_SHOT = 548,
  EBBE_DASH_SUB = 549,
  EBBE_R_HAMMER = 550,  // also the hammer actor's sprites
  EBBE_R_PUNCH = 551,   // also the punch actors' sprites
  EBBE_SPECIAL4 = 552,
  EBBE_R_SHIELD = 553,  // also the shield plate's sprites
  EBBE_SPECIAL3_DASH = 554,
  EBBE_DASH_SHOT = 556,
  EBBE_SET_LASER = 558,
  EBBE_SET_SMOKE = 559,
};

// Her actor variants (game/actors/ebbe_actor.*).
enum : int {
  EBBE_ACTOR_HAMMER_RIGHT = 100,
  EBBE_ACTOR_HAMMER_LEFT = 110,
  EBBE_ACTOR_PUNCH = 150,
  EBBE_ACTOR_PUNCH_OTHER = 160,
  EBBE_ACTOR_VOLLEY = 170,  // 170..173
  EBBE_ACTOR_FINISHER = 180,
  EBBE_ACTOR_PLATE = 200,
};

// Her one pack, for either colour slot.
extern const char kEbbePack[];   // "mdl\\charaAdd.dat" (colour A)
extern const char kEbbePackB[];  // "mdl\\charaAddB.dat" (colour B, a copy in other colours)

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds, in load order.
const CharaSpriteSet* EbbeSpriteSets(size_t* count);
// CharaLoadTable[18].
void EbbeLoad(int colourSlot);

// ---------------------------------------------------------------- actions

bool EbbeActStd(PlayerData* p);
bool EbbeActDash(PlayerData* p);
bool EbbeActLose(PlayerData* p);
bool EbbeActKnockback(PlayerData* p);
bool EbbeActShield(PlayerData* p);
bool EbbeActShot(PlayerData* p);
bool EbbeActDashSub(PlayerData* p);
bool EbbeActRHammer(PlayerData* p);
bool EbbeActRPunch(PlayerData* p);
bool EbbeActSpecial4(PlayerData* p);
bool EbbeActRShield(PlayerData* p);
bool EbbeActSpecial3Dash(PlayerData* p);
bool EbbeActDashShot(PlayerData* p);

// SelectActionTableA[18] and SelectActionTableB[18]: the same selector, so a
// fighter under either scheme moves, recovers and is knocked out alike.
bool EbbeSelectActionA(PlayerData* p);
bool EbbeSelectActionB(PlayerData* p);

// The computer opponent of every level: a random key renewed every ten
// frames (the eight low bits only, so it never shields nor uses a special).
// Its key word lives for the whole run and is shared by every EBBE it drives.
void EbbeCpuInput(PlayerData* p, ButtonWord* key);

// ---------------------------------------------------------------- drawing

// The layers of the draw handler of `handler` for the fighter this frame.
// Reads only the fighter and GameFrame; draws no random numbers.
size_t EbbeDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]);

void EbbeDrawStd(PlayerData* p);
void EbbeDrawDash(PlayerData* p);
void EbbeDrawLose(PlayerData* p);
void EbbeDrawKnockback(PlayerData* p);
void EbbeDrawShield(PlayerData* p);
void EbbeDrawShot(PlayerData* p);
void EbbeDrawDashSub(PlayerData* p);
void EbbeDrawRHammer(PlayerData* p);
void EbbeDrawRPunch(PlayerData* p);
void EbbeDrawSpecial4(PlayerData* p);
void EbbeDrawRShield(PlayerData* p);
void EbbeDrawSpecial3Dash(PlayerData* p);
void EbbeDrawDashShot(PlayerData* p);
