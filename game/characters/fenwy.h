// FENWY (CharaId 7, ActionCode block 167..199): a summoner. Almost every move
// puts actors of her own kind into the arena (wisps, dwarves, cubes, the
// impact field, the arach), which then fly, fight and end by themselves; two
// selector lines choose their move by the state of her live actors, and her
// knock-out sends her actors away. Her loader, her two selectors, one act and
// one draw handler per code of her block, and her two computer opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  FENWY_STD = 167,
  FENWY_DASH = 168,
  FENWY_LOSE = 169,
  FENWY_KNOCKBACK = 170,
  FENWY_SHIELD = 171,
  FENWY_FWD = 172,
  FENWY_BCK = 173,
  FENWY_RNG = 174,
  FENWY_SYSTEM = 176,
  FENWY_WISP = 177,  // also the atkB pose set
  FENWY_WISP_LAUNCH = 178,
  FENWY_WISP_B = 179,
  FENWY_SPECIAL1 = 180,
  FENWY_SPECIAL2 = 181,
  FENWY_DWARF = 182,  // also the atkA pose set
  FENWY_DWARF_LINKED = 183,
  FENWY_DWARF_SPECIAL = 184,
  FENWY_DASH_SHOT = 185,
  FENWY_IMPACT = 186,
  FENWY_CUBE = 187,
  FENWY_CUBE_CHARGE = 188,
  FENWY_CUBE_SPECIAL = 189,
  FENWY_HYPER = 190,
  FENWY_SET_WISP = 191,
  FENWY_SET_WISP_FIELD = 192,
  FENWY_SET_DWARF = 193,
  FENWY_SET_IMPACT = 194,
  FENWY_SET_CUBE = 195,
  FENWY_SET_CUBE_B = 196,
  FENWY_SET_ARACH = 197,
  FENWY_SET_CORE = 198,
  FENWY_SET_EXPLOSION = 199,
};
constexpr ActionCode kFenwySetAtkA = FENWY_DWARF;
constexpr ActionCode kFenwySetAtkB = FENWY_WISP;

// Her two packs (colour slot 0 and 1).
extern const char kFenwyPackA[];  // "mdl\\charaFenwyA.dat"
extern const char kFenwyPackB[];  // "mdl\\charaFenwyB.dat"
// Her whip variants and their textures' entries.
constexpr int kFenwyWhipWisp = 2;
constexpr int kFenwyWhipSecond = 3;
extern const char kFenwyWhipKeyA[];  // "fw_whip0"
extern const char kFenwyWhipKeyB[];  // "fw_whip1"

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds, in load order (the dwarf set, whose
// last four frames are smaller, is two rows).
const CharaSpriteSet* FenwySpriteSets(size_t* count);
// CharaLoadTable[7]: the sets and the whips of variants 2 and 3.
void FenwyLoad(int colourSlot);

// ---------------------------------------------------------------- her actors

// The list index of the first idle dwarf of the owner (a body of kind 7,
// type 200 and behaviour 200), or -1.
int FenwyFindKind200(int ownerSerial);
// True while one of the owner's wisps (type 100 or 110) waits in state 10.
bool FenwyHasReadyWisp(int ownerSerial);

// ---------------------------------------------------------------- actions

bool FenwyActStd(PlayerData* p);
bool FenwyActDash(PlayerData* p);
bool FenwyActLose(PlayerData* p);
bool FenwyActKnockback(PlayerData* p);
bool FenwyActShield(PlayerData* p);
bool FenwyActWisp(PlayerData* p);
bool FenwyActWispLaunch(PlayerData* p);
bool FenwyActWispB(PlayerData* p);
bool FenwyActSpecial1(PlayerData* p);
bool FenwyActSpecial2(PlayerData* p);
bool FenwyActDwarf(PlayerData* p);
bool FenwyActDwarfLinked(PlayerData* p);
bool FenwyActDwarfSpecial(PlayerData* p);
bool FenwyActDashShotNoWisp(PlayerData* p);
bool FenwyActImpact(PlayerData* p);
bool FenwyActCube(PlayerData* p);
bool FenwyActCubeCharge(PlayerData* p);
bool FenwyActCubeSpecial(PlayerData* p);
bool FenwyActHyper(PlayerData* p);

// SelectActionTableA[7] / SelectActionTableB[7].
bool FenwySelectActionA(PlayerData* p);
bool FenwySelectActionB(PlayerData* p);

// CpuInputTable[28] (easy) and [29], [30] (normal and hard).
void FenwyCpuInput(PlayerData* p, ButtonWord* key);
void FenwyCpuInputEasy(PlayerData* p, ButtonWord* key);

// ---------------------------------------------------------------- drawing

// The pose a draw handler shows this frame (set and frame); false when
// nothing is drawn. Reads only the fighter and GameFrame.
struct FenwyPose {
  ActionCode set;
  int index;
  int orientation;  // CHARA_ORIENT_MIRROR or CHARA_ORIENT_FACING
  bool trail;       // an afterimage is recorded after it is drawn
};
bool FenwyPoseOf(ActionCode handler, const PlayerData* p, FenwyPose* out);

void FenwyDrawStd(PlayerData* p);
void FenwyDrawDash(PlayerData* p);
void FenwyDrawLose(PlayerData* p);
void FenwyDrawKnockback(PlayerData* p);
void FenwyDrawShield(PlayerData* p);
void FenwyDrawWisp(PlayerData* p);
void FenwyDrawWispLaunch(PlayerData* p);
void FenwyDrawWispB(PlayerData* p);
void FenwyDrawSpecial1(PlayerData* p);
void FenwyDrawSpecial2(PlayerData* p);
void FenwyDrawDwarf(PlayerData* p);
void FenwyDrawDwarfLinked(PlayerData* p);
void FenwyDrawDwarfSpecial(PlayerData* p);
void FenwyDrawDashShotNoWisp(PlayerData* p);
void FenwyDrawImpact(PlayerData* p);
void FenwyDrawCube(PlayerData* p);
void FenwyDrawCubeCharge(PlayerData* p);
void FenwyDrawCubeSpecial(PlayerData* p);
void FenwyDrawHyper(PlayerData* p);
