// PELLA (CharaId 3, ActionCode block 8..47): rifle, laser fan, missiles and
// rockets, a three-stage sword chain with a sword-and-rifle branch and a
// beam-sword hyper attack. Her loader, her two selectors, one act and one draw
// handler per code of her block, and her two computer opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  PELLA_STD = 8,
  PELLA_DASH = 9,
  PELLA_LOSE = 10,
  PELLA_KNOCKBACK = 11,
  PELLA_SHIELD = 12,
  PELLA_FWD = 13,
  PELLA_BCK = 14,
  PELLA_RNG = 15,
  PELLA_SYSTEM = 17,
  PELLA_RIFLE = 18,
  PELLA_RIFLE_DASH = 19,
  PELLA_RIFLE_CHARGE = 20,
  PELLA_RIFLE_C = 21,
  PELLA_LASER = 22,
  PELLA_LASER_DASH = 23,
  PELLA_SWORD_A = 24,
  PELLA_SWORD_B = 25,
  PELLA_SWORD_C = 26,
  PELLA_SWORD_RIFLE = 27,
  PELLA_SWORD_SPECIAL = 28,
  PELLA_SWORD_SPECIAL_END = 29,
  PELLA_MISSILE = 30,
  PELLA_ROCKET = 31,
  PELLA_ROCKET_SPECIAL = 32,
  PELLA_HYPER = 33,
  PELLA_SET_MISSILE = 34,
  PELLA_SET_ROCKET = 35,
  PELLA_SET_FIRE = 36,
  PELLA_SET_BLAST = 37,
  PELLA_SET_LASER = 38,
  PELLA_SET_CHARGED = 39,
  PELLA_SLASH_A = 40,
  PELLA_SLASH_B = 41,
  PELLA_SLASH_C = 42,
  PELLA_BLADE_A = 45,
  PELLA_BLADE_B = 46,
  PELLA_BLADE_C = 47,
};

// Her two packs (colour slot 0 and 1).
extern const char kPellaPackA[];  // "mdl\\charaPellaA.dat"
extern const char kPellaPackB[];  // "mdl\\charaPellaB.dat"

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds, in load order.
const CharaSpriteSet* PellaSpriteSets(size_t* count);
// CharaLoadTable[3].
void PellaLoad(int colourSlot);

// ---------------------------------------------------------------- actions

bool PellaActStd(PlayerData* p);
bool PellaActDash(PlayerData* p);
bool PellaActLose(PlayerData* p);
bool PellaActKnockback(PlayerData* p);
bool PellaActShield(PlayerData* p);
bool PellaActRifle(PlayerData* p);
bool PellaActRifleDash(PlayerData* p);
bool PellaActRifleCharge(PlayerData* p);
bool PellaActRifleC(PlayerData* p);
bool PellaActLaser(PlayerData* p);
bool PellaActLaserDash(PlayerData* p);
bool PellaActSwordA(PlayerData* p);
bool PellaActSwordB(PlayerData* p);
bool PellaActSwordC(PlayerData* p);
bool PellaActSwordRifle(PlayerData* p);
bool PellaActSwordSpecial(PlayerData* p);
bool PellaActSwordSpecialEnd(PlayerData* p);
bool PellaActMissile(PlayerData* p);
bool PellaActRocket(PlayerData* p);
bool PellaActRocketSpecial(PlayerData* p);
bool PellaActHyper(PlayerData* p);

// SelectActionTableA[3] / SelectActionTableB[3].
bool PellaSelectActionA(PlayerData* p);
bool PellaSelectActionB(PlayerData* p);

// CpuInputTable[12] (easy) and [13], [14] (normal and hard). Each keeps one
// key word that lives for the whole run and is shared by every PELLA it drives.
void PellaCpuInput(PlayerData* p, ButtonWord* key);
void PellaCpuInputEasy(PlayerData* p, ButtonWord* key);

// ---------------------------------------------------------------- drawing

// The layers the draw handler of `handler` shows for the fighter this frame.
// Reads only the fighter and GameFrame; draws no random numbers.
size_t PellaDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]);

void PellaDrawStd(PlayerData* p);
void PellaDrawDash(PlayerData* p);
void PellaDrawLose(PlayerData* p);
void PellaDrawKnockback(PlayerData* p);
void PellaDrawShield(PlayerData* p);
void PellaDrawRifle(PlayerData* p);
void PellaDrawRifleDash(PlayerData* p);
void PellaDrawRifleCharge(PlayerData* p);
void PellaDrawRifleC(PlayerData* p);
void PellaDrawLaser(PlayerData* p);
void PellaDrawLaserDash(PlayerData* p);
void PellaDrawSwordA(PlayerData* p);
void PellaDrawSwordB(PlayerData* p);
void PellaDrawSwordC(PlayerData* p);
void PellaDrawSwordRifle(PlayerData* p);
void PellaDrawSwordSpecial(PlayerData* p);
void PellaDrawSwordSpecialEnd(PlayerData* p);
void PellaDrawMissile(PlayerData* p);
void PellaDrawRocket(PlayerData* p);
void PellaDrawRocketSpecial(PlayerData* p);
void PellaDrawHyper(PlayerData* p);
