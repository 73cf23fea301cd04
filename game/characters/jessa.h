// JESSA (CharaId 11, ActionCode block 339..365): rings of beams around herself,
// wisps, lobbed grenades, tambourines on curved paths, a hammer and a swing
// dash, a ball that grows above her head and rolls after the opponent as a
// bell, and a hyper that grows a larger ball, drags the opponent to it and
// bursts. Her loader, her two selectors, one act and one draw handler per code
// of her block, and her two computer opponents. She summons no actors.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  JESSA_STD = 339,
  JESSA_DASH = 340,
  JESSA_LOSE = 341,
  JESSA_KNOCKBACK = 342,
  JESSA_SHIELD = 343,
  JESSA_FWD = 344,
  JESSA_BCK = 345,
  JESSA_RNG = 346,
  JESSA_SYSTEM = 348,
  JESSA_SHOT = 349,
  JESSA_WISP = 350,
  JESSA_THROW = 351,
  JESSA_TAMBOURINE = 352,
  JESSA_TAMBOURINE_ALT = 353,
  JESSA_HAMMER = 354,
  JESSA_SWING = 355,
  JESSA_SWING_DASH = 356,
  JESSA_SPECIAL1 = 357,
  JESSA_WISP_SPECIAL = 358,
  JESSA_BALL = 359,
  JESSA_TAMBOURINE_SPECIAL = 360,
  JESSA_HYPER = 361,
  JESSA_SET_GRENADE = 362,
  JESSA_SET_TAMBOURINE = 363,
  JESSA_SET_BELL = 364,
  JESSA_SET_WISP = 365,
};

// Her two packs (colour slot 0 and 1).
extern const char kJessaPackA[];  // "mdl\\charaJessaA.dat"
extern const char kJessaPackB[];  // "mdl\\charaJessaB.dat"

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds, in load order.
const CharaSpriteSet* JessaSpriteSets(size_t* count);
// CharaLoadTable[11].
void JessaLoad(int colourSlot);

// ---------------------------------------------------------------- actions

bool JessaActStd(PlayerData* p);
bool JessaActDash(PlayerData* p);
bool JessaActLose(PlayerData* p);
bool JessaActKnockback(PlayerData* p);
bool JessaActShield(PlayerData* p);
bool JessaActShot(PlayerData* p);
bool JessaActWisp(PlayerData* p);
bool JessaActThrow(PlayerData* p);
bool JessaActTambourine(PlayerData* p);
bool JessaActTambourineAlt(PlayerData* p);
bool JessaActHammer(PlayerData* p);
bool JessaActSwing(PlayerData* p);
bool JessaActSwingDash(PlayerData* p);
bool JessaActSpecial1(PlayerData* p);
bool JessaActWispSpecial(PlayerData* p);
bool JessaActBall(PlayerData* p);
bool JessaActTambourineSpecial(PlayerData* p);
bool JessaActHyper(PlayerData* p);

// SelectActionTableA[11] / SelectActionTableB[11].
bool JessaSelectActionA(PlayerData* p);
bool JessaSelectActionB(PlayerData* p);

// CpuInputTable[44] (easy) and [45], [46] (normal and hard). Each keeps one
// key word that lives for the whole run and is shared by every JESSA it drives.
void JessaCpuInput(PlayerData* p, ButtonWord* key);
void JessaCpuInputEasy(PlayerData* p, ButtonWord* key);

// ---------------------------------------------------------------- drawing

// The layers of the draw handler of `handler` for the fighter this frame (one
// pose, none when nothing is drawn). Reads only the fighter and GameFrame.
size_t JessaDrawLayers(ActionCode handler, const PlayerData* p, CharaLayer out[kCharaMaxLayers]);

void JessaDrawStd(PlayerData* p);
void JessaDrawDash(PlayerData* p);
void JessaDrawLose(PlayerData* p);
void JessaDrawKnockback(PlayerData* p);
void JessaDrawShield(PlayerData* p);
void JessaDrawShot(PlayerData* p);
void JessaDrawWisp(PlayerData* p);
void JessaDrawThrow(PlayerData* p);
void JessaDrawTambourine(PlayerData* p);
void JessaDrawTambourineAlt(PlayerData* p);
void JessaDrawHammer(PlayerData* p);
void JessaDrawSwing(PlayerData* p);
void JessaDrawSwingDash(PlayerData* p);
void JessaDrawSpecial1(PlayerData* p);
void JessaDrawWispSpecial(PlayerData* p);
void JessaDrawBall(PlayerData* p);
void JessaDrawTambourineSpecial(PlayerData* p);
void JessaDrawHyper(PlayerData* p);
