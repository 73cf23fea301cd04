// TAVIEL (CharaId 15, ActionCode block 464..494): a ranged fighter of ice.
// Sprays of small icicle shots, charged ice shards she steers while
// charging, ice blocks scattered around herself, mirrors that turn hostile
// shots, and crystals (actors) that catch her own dash shots and send them
// at the opponent; up close she stabs with icicles. Her loader, her two
// selectors, one act and one draw handler per move code, and her two
// computer opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  TAVIEL_STD = 464,
  TAVIEL_DASH = 465,
  TAVIEL_LOSE = 466,
  TAVIEL_KNOCKBACK = 467,
  TAVIEL_SHIELD = 468,  // also the casting poses of her specials
  TAVIEL_FWD = 469,
  TAVIEL_BCK = 470,
  TAVIEL_RNG = 471,
  TAVIEL_SYSTEM = 473,
  TAVIEL_SHOT_TAP = 474,
  TAVIEL_DASH_SHOT = 475,
  TAVIEL_SHOT_CHARGE = 476,
  TAVIEL_SPECIAL2 = 477,
  TAVIEL_ICE = 478,  // also the "tv_atkB" poses
  TAVIEL_ICE_SPECIAL = 479,
  TAVIEL_MIRROR = 480,  // also the "tv_atkA" poses
  TAVIEL_MIRROR_SPECIAL = 481,
  TAVIEL_ICICLE = 482,
  TAVIEL_ICICLE_SPECIAL = 483,
  TAVIEL_CRYSTAL = 484,
  TAVIEL_LASER = 485,
  TAVIEL_HYPER = 486,
  TAVIEL_SET_ICE = 487,
  TAVIEL_SET_CRYSTAL = 488,
  TAVIEL_SET_MIRROR = 489,
  TAVIEL_SET_ICICLE = 490,
  TAVIEL_SET_SMOKE = 491,
  TAVIEL_SET_IMPACT = 493,
  TAVIEL_SET_LASER = 494,
};

// Her two packs (colour slot 0 and 1).
extern const char kTavielPackA[];  // "mdl\\charaTavielA.dat"
extern const char kTavielPackB[];  // "mdl\\charaTavielB.dat"

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds, in load order; the icicle set's frames
// 0..5 are small and 6..8 large (TavielSpriteFrameSize).
const CharaSpriteSet* TavielSpriteSets(size_t* count);
float TavielSpriteFrameSize(const CharaSpriteSet& set, int frame);
// CharaLoadTable[15].
void TavielLoad(int colourSlot);

// ---------------------------------------------------------------- actions

bool TavielActStd(PlayerData* p);
bool TavielActDash(PlayerData* p);
bool TavielActLose(PlayerData* p);
bool TavielActKnockback(PlayerData* p);
bool TavielActShield(PlayerData* p);
bool TavielActShotTap(PlayerData* p);
bool TavielActDashShot(PlayerData* p);
bool TavielActShotCharge(PlayerData* p);
bool TavielActSpecial2(PlayerData* p);
bool TavielActIce(PlayerData* p);
bool TavielActIceSpecial(PlayerData* p);
bool TavielActMirror(PlayerData* p);
bool TavielActMirrorSpecial(PlayerData* p);
bool TavielActIcicle(PlayerData* p);
bool TavielActIcicleSpecial(PlayerData* p);
bool TavielActCrystal(PlayerData* p);
bool TavielActLaser(PlayerData* p);
bool TavielActHyper(PlayerData* p);

// SelectActionTableA[15] / SelectActionTableB[15].
bool TavielSelectActionA(PlayerData* p);
bool TavielSelectActionB(PlayerData* p);

// CpuInputTable: levels 1 and 2 / level 0.
void TavielCpuInput(PlayerData* p, ButtonWord* out);
void TavielCpuInputEasy(PlayerData* p, ButtonWord* out);

// ---------------------------------------------------------------- drawing

// The layers a draw handler shows for the fighter this frame (one pose).
size_t TavielDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]);

void TavielDrawStd(PlayerData* p);
void TavielDrawDash(PlayerData* p);
void TavielDrawLose(PlayerData* p);
void TavielDrawKnockback(PlayerData* p);
void TavielDrawShield(PlayerData* p);
void TavielDrawShotTap(PlayerData* p);
void TavielDrawDashShot(PlayerData* p);
void TavielDrawShotCharge(PlayerData* p);
void TavielDrawSpecial2(PlayerData* p);
void TavielDrawIce(PlayerData* p);
void TavielDrawIceSpecial(PlayerData* p);
void TavielDrawMirror(PlayerData* p);
void TavielDrawMirrorSpecial(PlayerData* p);
void TavielDrawIcicle(PlayerData* p);
void TavielDrawIcicleSpecial(PlayerData* p);
void TavielDrawCrystal(PlayerData* p);
void TavielDrawLaser(PlayerData* p);
void TavielDrawHyper(PlayerData* p);
