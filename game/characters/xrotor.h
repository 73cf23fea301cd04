// X-ROTOR (CharaId 9, ActionCode block 257..295): a fighter that fights
// through what it launches: bits that fire lasers, sticky missiles, bombs on
// whips, dash shots, arm sweeps beside its blade chains, a grab with closing
// missiles, a rush into the arena wall and a giant cannon for its hyper. Its
// loader, its two selectors, one act and one draw handler per code of its
// block, and its two computer opponents.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/characters/chara.h"

struct PlayerData;

// ---------------------------------------------------------------- codes

enum : ActionCode {
  ROTOR_STD = 257,
  ROTOR_DASH = 258,
  ROTOR_LOSE = 259,
  ROTOR_KNOCKBACK = 260,
  ROTOR_SHIELD = 261,
  ROTOR_FWD = 262,
  ROTOR_BCK = 263,
  ROTOR_RNG = 264,
  ROTOR_SYSTEM = 266,
  ROTOR_SCATTER = 267,
  ROTOR_MISSILE_DASH = 268,
  ROTOR_MISSILE = 269,  // also the atkA pose set
  ROTOR_MISSILE_SPECIAL = 270,
  ROTOR_MISSILE_CHARGE = 271,
  ROTOR_BIT = 272,
  ROTOR_BIT_SPECIAL = 273,
  ROTOR_ATKB = 275,  // also the atkB pose set
  ROTOR_ATKB2 = 276,
  ROTOR_ATKB3 = 277,
  ROTOR_ATKB_ALT = 278,
  ROTOR_ATKB_ALT2 = 279,
  ROTOR_ATKB_ALT3 = 280,
  ROTOR_CATCH = 281,  // also the catch pose set
  ROTOR_CATCH2 = 282,
  ROTOR_ATKB_SPECIAL = 283,
  ROTOR_ATKB_SPECIAL_END = 284,
  ROTOR_HYPER = 285,  // also the giant cannon's set
  ROTOR_SET_BIT = 286,
  ROTOR_SET_BOMB = 287,
  ROTOR_SET_MISSILE = 288,
  ROTOR_SET_FLAME_R = 289,
  ROTOR_SET_FLAME_B = 290,
  ROTOR_SET_LASER = 291,
  ROTOR_SET_LASER_FRAMES = 292,
  ROTOR_SET_FIELD = 293,
  ROTOR_SET_SPHERE = 294,
  ROTOR_SET_IMPACT = 295,
};
// The pose sets of the moves (at the codes of the moves that own them).
constexpr ActionCode kRotorSetAtkA = ROTOR_MISSILE;
constexpr ActionCode kRotorSetAtkB = ROTOR_ATKB;
constexpr ActionCode kRotorSetCatch = ROTOR_CATCH;
constexpr ActionCode kRotorSetGiant = ROTOR_HYPER;

// Its two packs (colour slot 0 and 1).
extern const char kRotorPackA[];  // "mdl\\charaRotorA.dat"
extern const char kRotorPackB[];  // "mdl\\charaRotorB.dat"
// The whip variant of its bombs and the whip texture's entry.
constexpr int kRotorWhipVariant = 4;
extern const char kRotorWhipKey[];  // "xr_whip0"
// The hyper sphere: "xr_rotorb03" on a sphere of radius 256.
extern const char kRotorSphereKey[];

// ---------------------------------------------------------------- loader

// The sprite sets the loader builds as planes, in load order (the sphere of
// ROTOR_SET_SPHERE is loaded after the giant cannon, before the impact set).
const CharaSpriteSet* RotorSpriteSets(size_t* count);
// CharaLoadTable[9]: the sets, the sphere and the whip of variant 4.
void RotorLoad(int colourSlot);

// ---------------------------------------------------------------- actions

bool RotorActStd(PlayerData* p);
bool RotorActDash(PlayerData* p);
bool RotorActLose(PlayerData* p);
bool RotorActKnockback(PlayerData* p);
bool RotorActShield(PlayerData* p);
bool RotorActScatter(PlayerData* p);
bool RotorActMissileDash(PlayerData* p);
bool RotorActMissile(PlayerData* p);
bool RotorActMissileSpecial(PlayerData* p);
bool RotorActMissileCharge(PlayerData* p);
bool RotorActBit(PlayerData* p);
bool RotorActBitSpecial(PlayerData* p);
bool RotorActAtkB(PlayerData* p);
bool RotorActAtkB2(PlayerData* p);
bool RotorActAtkB3(PlayerData* p);
bool RotorActAtkBAlt(PlayerData* p);
bool RotorActAtkBAlt2(PlayerData* p);
bool RotorActAtkBAlt3(PlayerData* p);
bool RotorActCatch(PlayerData* p);
bool RotorActCatch2(PlayerData* p);
bool RotorActAtkBSpecial(PlayerData* p);
bool RotorActAtkBSpecialEnd(PlayerData* p);
bool RotorActHyper(PlayerData* p);

// SelectActionTableA[9] / SelectActionTableB[9].
bool RotorSelectActionA(PlayerData* p);
bool RotorSelectActionB(PlayerData* p);

// CpuInputTable[36] (easy) and [37], [38] (normal and hard). Each keeps one
// key word that lives for the whole run and is shared by every X-ROTOR it
// drives.
void RotorCpuInput(PlayerData* p, ButtonWord* key);
void RotorCpuInputEasy(PlayerData* p, ButtonWord* key);

// ---------------------------------------------------------------- drawing

// The one pose a draw handler shows this frame.
struct RotorPose {
  ActionCode set;
  int index;
  int orientation;  // CHARA_ORIENT_MIRROR or CHARA_ORIENT_FACING
  bool trail;       // an afterimage is recorded after it is drawn
  CharaPoseLook look;
};
// The pose of the handler's draw for the fighter; false when nothing is drawn
// this frame. Reads only the fighter and GameFrame; draws no random numbers.
bool RotorPoseOf(ActionCode handler, const PlayerData* p, RotorPose* out);
// cycleA(f): f / 4 for the first two steps, then 2, 3, 4, 3 by turns.
int RotorCycleA(int frame);

void RotorDrawStd(PlayerData* p);
void RotorDrawDash(PlayerData* p);
void RotorDrawLose(PlayerData* p);
void RotorDrawKnockback(PlayerData* p);
void RotorDrawShield(PlayerData* p);
void RotorDrawScatter(PlayerData* p);
void RotorDrawMissileDash(PlayerData* p);
void RotorDrawMissile(PlayerData* p);
void RotorDrawMissileSpecial(PlayerData* p);
void RotorDrawMissileCharge(PlayerData* p);
void RotorDrawBit(PlayerData* p);
void RotorDrawBitSpecial(PlayerData* p);
void RotorDrawAtkB(PlayerData* p);
void RotorDrawAtkB2(PlayerData* p);
void RotorDrawAtkB3(PlayerData* p);
void RotorDrawAtkBAlt(PlayerData* p);
void RotorDrawAtkBAlt2(PlayerData* p);
void RotorDrawAtkBAlt3(PlayerData* p);
void RotorDrawCatch(PlayerData* p);
void RotorDrawCatch2(PlayerData* p);
void RotorDrawAtkBSpecial(PlayerData* p);
void RotorDrawAtkBSpecialEnd(PlayerData* p);
void RotorDrawHyper(PlayerData* p);
