// LUMEN (CharaId 10, ActionCode block 296..338): plain and charged rifle, a
// dash rifle, missile volleys, a three-stage sword chain at close range, a
// three-stage chain of moon crescents at long range, lunging dash slashes,
// a laser, moon and slash special and a hyper that summons four satellites.
// Her loader, her two selectors, one act and one draw handler per code of her
// block, and her two computer opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  LUMEN_STD = 296,
  LUMEN_DASH = 297,
  LUMEN_LOSE = 298,
  LUMEN_KNOCKBACK = 299,
  LUMEN_SHIELD = 300,
  LUMEN_FWD = 301,
  LUMEN_BCK = 302,
  LUMEN_RNG = 303,
  LUMEN_SYSTEM = 305,
  LUMEN_RIFLE = 306,
  LUMEN_RIFLE_CHARGE = 307,
  LUMEN_RIFLE_C = 308,
  LUMEN_RIFLE_DASH = 309,
  LUMEN_LASER = 310,
  LUMEN_MISSILE = 311,
  LUMEN_MISSILE_CHARGE = 312,
  LUMEN_SWORD_A = 313,
  LUMEN_SWORD_B = 314,
  LUMEN_SWORD_C = 315,
  LUMEN_MOON_A = 316,
  LUMEN_MOON_B = 317,
  LUMEN_MOON_C = 318,
  LUMEN_MOON_SPECIAL = 319,
  LUMEN_SWORD_D = 320,
  LUMEN_SLASH = 321,  // also the "lm_slash" picture of her effects and laser
  LUMEN_HYPER = 323,
  LUMEN_SET_FIRE = 324,
  LUMEN_SET_MISSILE = 325,
  LUMEN_SET_SATELLITE = 326,
  LUMEN_SET_MOON = 327,
  LUMEN_SET_BLADE = 328,
  LUMEN_SET_LASER = 329,
  LUMEN_SET_CHARGED = 330,
  LUMEN_TRAIL_A = 331,
  LUMEN_TRAIL_B = 332,
  LUMEN_TRAIL_C = 333,
  LUMEN_TRAIL_D = 334,
  LUMEN_BLADE_A = 335,
  LUMEN_BLADE_B = 336,
  LUMEN_BLADE_C = 337,
  LUMEN_BLADE_D = 338,
};

// Her two packs (colour slot 0 and 1).
extern const char kLumenPackA[];  // "mdl\\charaLumenA.dat"
extern const char kLumenPackB[];  // "mdl\\charaLumenB.dat"

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds, in load order.
const CharaSpriteSet* LumenSpriteSets(size_t* count);
// CharaLoadTable[10].
void LumenLoad(int colourSlot);

// ---------------------------------------------------------------- actions

bool LumenActStd(PlayerData* p);
bool LumenActDash(PlayerData* p);
bool LumenActKnockback(PlayerData* p);
bool LumenActShield(PlayerData* p);
bool LumenActLose(PlayerData* p);
bool LumenActRifle(PlayerData* p);
bool LumenActRifleCharge(PlayerData* p);
bool LumenActRifleC(PlayerData* p);
bool LumenActRifleDash(PlayerData* p);
bool LumenActLaser(PlayerData* p);
bool LumenActMissile(PlayerData* p);
bool LumenActMissileCharge(PlayerData* p);
bool LumenActSwordA(PlayerData* p);
bool LumenActSwordB(PlayerData* p);
bool LumenActSwordC(PlayerData* p);
bool LumenActMoonA(PlayerData* p);
bool LumenActMoonB(PlayerData* p);
bool LumenActMoonC(PlayerData* p);
bool LumenActMoonSpecial(PlayerData* p);
bool LumenActSwordD(PlayerData* p);
bool LumenActSlash(PlayerData* p);
bool LumenActHyper(PlayerData* p);

// SelectActionTableA[10] / SelectActionTableB[10].
bool LumenSelectActionA(PlayerData* p);
bool LumenSelectActionB(PlayerData* p);

// CpuInputTable[40] (easy) and [41], [42] (normal and hard). Each keeps one
// key word that lives for the whole run and is shared by every LUMEN it drives.
void LumenCpuInput(PlayerData* p, ButtonWord* key);
void LumenCpuInputEasy(PlayerData* p, ButtonWord* key);

// ---------------------------------------------------------------- drawing

// The layers the draw handler of `handler` shows for the fighter this frame.
// Reads only the fighter and GameFrame; draws no random numbers.
size_t LumenDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]);

void LumenDrawStd(PlayerData* p);
void LumenDrawDash(PlayerData* p);
void LumenDrawKnockback(PlayerData* p);
void LumenDrawShield(PlayerData* p);
void LumenDrawLose(PlayerData* p);
void LumenDrawRifle(PlayerData* p);
void LumenDrawRifleCharge(PlayerData* p);
void LumenDrawRifleC(PlayerData* p);
void LumenDrawRifleDash(PlayerData* p);
void LumenDrawLaser(PlayerData* p);
void LumenDrawMissile(PlayerData* p);
void LumenDrawMissileCharge(PlayerData* p);
void LumenDrawSwordA(PlayerData* p);
void LumenDrawSwordB(PlayerData* p);
void LumenDrawSwordC(PlayerData* p);
void LumenDrawMoonA(PlayerData* p);
void LumenDrawMoonB(PlayerData* p);
void LumenDrawMoonC(PlayerData* p);
void LumenDrawMoonSpecial(PlayerData* p);
void LumenDrawSwordD(PlayerData* p);
void LumenDrawSlash(PlayerData* p);
void LumenDrawHyper(PlayerData* p);
