// GORSE (CharaId 8, ActionCode block 200..256): a fighter that fights
// through a creature. The summon at the start of every battle makes the
// creature, which then follows GORSE; most moves only give it an order, and
// its parts fire while they watch GORSE's action. Three forms (charaState 1,
// 2, 3) change what every command starts. Its loader, its two selectors, one
// act and one draw handler per code of its block, and its two computer
// opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  GORSE_STD = 200,
  GORSE_DASH = 201,
  GORSE_LOSE = 202,
  GORSE_KNOCKBACK = 203,
  GORSE_SHIELD = 204,
  GORSE_FWD = 205,
  GORSE_BCK = 206,
  GORSE_RNG = 207,
  GORSE_SYSTEM = 209,
  GORSE_SUMMON = 210,
  GORSE_FORM2 = 211,
  GORSE_FORM3 = 212,
  GORSE_SHOT = 213,
  GORSE_SUB_FORM1 = 216,
  GORSE_SPECIAL3_FORM1 = 217,
  GORSE_SUB_FORM23 = 218,
  GORSE_SUB_FORM3_COST = 219,
  GORSE_SPECIAL3_FORM3 = 220,
  GORSE_DASH_SHOT_FORM1 = 221,
  GORSE_ALT_SUB = 223,
  GORSE_ALT_SUB_FORM2_COST = 224,
  GORSE_ALT_SUB_FORM3_COST = 225,
  GORSE_DASH_SHOT_FORM23 = 227,
  GORSE_SPECIAL2_FORM1 = 228,
  GORSE_SPECIAL2_FORM2 = 229,
  GORSE_SPECIAL2_FORM3 = 230,
  GORSE_ALT_SHOT_FORM1 = 231,
  GORSE_SPECIAL1_FORM1 = 232,
  GORSE_ALT_SHOT_FORM2 = 233,
  GORSE_ALT_SHOT_FORM3 = 234,
  GORSE_SPECIAL1_FORM23 = 235,
  GORSE_SPECIAL4_FORM3 = 236,
  GORSE_SPECIAL4_FORM3_END = 237,
  GORSE_FUSE = 238,  // also the fuse sprite set
  GORSE_HYPER = 239,
  GORSE_HYPER2 = 240,
  GORSE_HYPER3 = 241,
  // Sprite sets of GORSE's actors.
  GORSE_SET_EXTENSION = 242,
  GORSE_SET_EXPLOSION = 243,
  GORSE_SET_MISSILE = 244,
  GORSE_SET_FANNEL = 245,
  GORSE_SET_LASER = 246,
  GORSE_SET_REFLECTOR = 247,
  GORSE_SET_BODY = 248,
  GORSE_SET_LEGS = 249,
  GORSE_SET_OVIP = 250,
  GORSE_SET_ARM = 251,
  GORSE_SET_HAND = 252,
  GORSE_SET_CANNON = 253,
  GORSE_SET_WING = 254,
  GORSE_SET_GENE = 255,
  GORSE_SET_COWL = 256,
};
constexpr ActionCode kGorseSetFuse = GORSE_FUSE;

// Its two packs (colour slot 0 and any other).
extern const char kGorsePackA[];  // "mdl\\charaGorseA.dat"
extern const char kGorsePackB[];  // "mdl\\charaGorseB.dat"

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds as flat squares, in load order (the legs
// and the extension are built apart: see GorseLoad).
const CharaSpriteSet* GorseSpriteSets(size_t* count);
// CharaLoadTable[8].
void GorseLoad(int colourSlot);

// ---------------------------------------------------------------- finders

// The index in EnemyList of the first actor of that side of kind 8 and type
// 100 (the creature's root) / type 1000 (the cannon); -1 when none.
int GorseFindKind100(int side);
int GorseFindKind1000(int side);

// ---------------------------------------------------------------- actions

bool GorseActStd(PlayerData* p);
bool GorseActDash(PlayerData* p);
bool GorseActLose(PlayerData* p);
bool GorseActKnockback(PlayerData* p);
bool GorseActShield(PlayerData* p);
bool GorseActSummon(PlayerData* p);
bool GorseActForm2(PlayerData* p);
bool GorseActForm3(PlayerData* p);
bool GorseActShot(PlayerData* p);
bool GorseActSubForm1(PlayerData* p);
bool GorseActSpecial3Form1(PlayerData* p);
bool GorseActSubForm23(PlayerData* p);
bool GorseActSpecial3Form3(PlayerData* p);
bool GorseActDashShotForm1(PlayerData* p);
bool GorseActAltSub(PlayerData* p);
bool GorseActDashShotForm23(PlayerData* p);
bool GorseActSpecial2Form1(PlayerData* p);
bool GorseActSpecial2Form2(PlayerData* p);
bool GorseActSpecial2Form3(PlayerData* p);
bool GorseActAltShotForm1(PlayerData* p);
bool GorseActSpecial1Form1(PlayerData* p);
bool GorseActAltShotForm2(PlayerData* p);
bool GorseActAltShotForm3(PlayerData* p);
bool GorseActSpecial1Form23(PlayerData* p);
bool GorseActSpecial4Form3(PlayerData* p);
bool GorseActSpecial4Form3End(PlayerData* p);
bool GorseActFuse(PlayerData* p);
bool GorseActHyper(PlayerData* p);
bool GorseActHyper2(PlayerData* p);
bool GorseActHyper3(PlayerData* p);

// SelectActionTableA[8] / SelectActionTableB[8]: every command starts the
// move of the current form.
bool GorseSelectActionA(PlayerData* p);
bool GorseSelectActionB(PlayerData* p);

// CpuInputTable[32] (easy) and [33], [34] (normal and hard). Each keeps one
// key word that lives for the whole run.
void GorseCpuInput(PlayerData* p, ButtonWord* key);
void GorseCpuInputEasy(PlayerData* p, ButtonWord* key);

// ---------------------------------------------------------------- drawing

// The pose a draw handler shows this frame: set and frame; false when
// nothing is drawn. Reads only the fighter and GameFrame.
struct GorsePose {
  ActionCode set;
  int index;
  int orientation;  // CHARA_ORIENT_MIRROR or CHARA_ORIENT_FACING
};
bool GorsePoseOf(ActionCode handler, const PlayerData* p, GorsePose* out);
// The summon's pulse: 0 for frames 0..3, then 1, 2, 3, 2, 1, 2, 3, 2, ...
// each for four frames.
int GorsePulseFrame(int frame);

void GorseDrawStd(PlayerData* p);
void GorseDrawDash(PlayerData* p);
void GorseDrawLose(PlayerData* p);
void GorseDrawKnockback(PlayerData* p);
void GorseDrawShield(PlayerData* p);
void GorseDrawSummon(PlayerData* p);
void GorseDrawForm2(PlayerData* p);
void GorseDrawForm3(PlayerData* p);
void GorseDrawShot(PlayerData* p);
void GorseDrawSubForm1(PlayerData* p);
void GorseDrawSpecial3Form1(PlayerData* p);
void GorseDrawSubForm23(PlayerData* p);
void GorseDrawSpecial3Form3(PlayerData* p);
void GorseDrawDashShotForm1(PlayerData* p);
void GorseDrawAltSub(PlayerData* p);
void GorseDrawDashShotForm23(PlayerData* p);
void GorseDrawSpecial2Form1(PlayerData* p);
void GorseDrawSpecial2Form2(PlayerData* p);
void GorseDrawSpecial2Form3(PlayerData* p);
void GorseDrawAltShotForm1(PlayerData* p);
void GorseDrawSpecial1Form1(PlayerData* p);
void GorseDrawAltShotForm2(PlayerData* p);
void GorseDrawAltShotForm3(PlayerData* p);
void GorseDrawSpecial1Form23(PlayerData* p);
void GorseDrawSpecial4Form3(PlayerData* p);
void GorseDrawSpecial4Form3End(PlayerData* p);
void GorseDrawFuse(PlayerData* p);
void GorseDrawHyper(PlayerData* p);
void GorseDrawHyper2(PlayerData* p);
void GorseDrawHyper3(PlayerData* p);
