// Shared game types and the per-character function tables.
//
// Every piece of behaviour that varies by character or by kind is reached
// through one of the plain-function tables declared here, indexed by CharaId,
// by ActionCode or by status-condition slot. The tables are plain global arrays;
// ApplicationDataInit (registry.h) is the only code that writes them, once at
// start-up. Readers index them directly.
//
// An entry without a handler is null, as the tables are laid out: id 0 but
// for the common loader, actions and effect set, ids 1, 2 and 17 everywhere,
// the weapon, actor, whip and smoke slots of the characters
// that have no such kinds, the reflect slots of the missiles that do not
// reflect, the computer player of difficulty SPECIAL, the conditions 0, 5 and 6
// and the action codes that carry sprite sets only. A caller that can meet an
// empty entry reads it through KindSlot (below) and, finding none, does
// nothing: a create makes nothing (-1 or null), an update ends its record
// (the record is not kept), a draw or any other call does not run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

// Records owned by the battle, weapon, effect and actor modules.
struct PlayerData;
struct LaserShot;
struct FlashHit;
struct BeamShot;
struct MissileShot;
struct EffectData;
struct EnemyData;
struct WhipData;
struct SmokeData;

// ---------------------------------------------------------------- identifiers

// Index of every per-character table.
using CharaId = int32_t;
enum : CharaId {
  CHARA_NONE = 0,    // the common entry of a table
  CHARA_RANDOM = 1,  // selection screens only
  CHARA_NET = 2,     // selection screens only
  CHARA_PELLA = 3,
  CHARA_VIRNE = 4,
  CHARA_QUILL = 5,
  CHARA_DOBRA = 6,
  CHARA_FENWY = 7,
  CHARA_GORSE = 8,
  CHARA_ROTOR = 9,   // X-ROTOR
  CHARA_LUMEN = 10,
  CHARA_JESSA = 11,
  CHARA_BEXIL = 12,
  CHARA_CORVI = 13,
  CHARA_WREN = 14,
  CHARA_TAVIEL = 15,
  CHARA_ROSK = 16,
  CHARA_EMPTY = 17,  // parameters only, no functions
  CHARA_EBBE = 18,
};
constexpr int kCharaCount = 19;

// Names a fighter action and a sprite set at once.
using ActionCode = int32_t;
// Codes 0..6 are the common actions.
enum : ActionCode {
  ACTION_NEUTRAL = 0,
  ACTION_KNOCKBACK = 1,
  ACTION_DASH = 2,
  ACTION_SHIELD = 3,
  ACTION_SHIELD_PUSH = 4,
  ACTION_BLOWN_AWAY = 5,
  ACTION_KNOCK_OUT = 6,
};
// First code of each character's block. Inside a block b+0..b+4 are the
// standard slots (Std, Dash, Lose, Knockback, Shield), b+5..b+9 sprite sets
// only, and the moves start at b+10.
constexpr ActionCode kActionBasePella = 8;
constexpr ActionCode kActionBaseVirne = 50;
constexpr ActionCode kActionBaseQuill = 91;
constexpr ActionCode kActionBaseDobra = 124;
constexpr ActionCode kActionBaseFenwy = 167;
constexpr ActionCode kActionBaseGorse = 200;
constexpr ActionCode kActionBaseRotor = 257;
constexpr ActionCode kActionBaseLumen = 296;
constexpr ActionCode kActionBaseJessa = 339;
constexpr ActionCode kActionBaseBexil = 366;
constexpr ActionCode kActionBaseCorvi = 397;
constexpr ActionCode kActionBaseWren = 425;
constexpr ActionCode kActionBaseTaviel = 464;
constexpr ActionCode kActionBaseRosk = 495;
constexpr ActionCode kActionBaseEmpty = 528;
constexpr ActionCode kActionBaseEbbe = 538;
// Every table indexed by ActionCode holds codes 0..561.
constexpr int kActionCodeCount = 562;

// One side's input for one frame (bits in padinput.h).
using ButtonWord = uint16_t;

// Status-condition slots of a fighter.
constexpr int kConditionSlotCount = 8;

// CpuInputTable is indexed by CharaId * 4 + Difficulty.
constexpr int kCpuInputSlotCount = kCharaCount * 4;

// ---------------------------------------------------------------- match setup

enum GameMode : int32_t { GAMEMODE_ARCADE = 0, GAMEMODE_STORY = 1, GAMEMODE_MATCH = 2, GAMEMODE_PRACTICE = 3 };
enum PlayType : int32_t { PLAYTYPE_VS_CPU = 0, PLAYTYPE_VS_LOCAL = 1, PLAYTYPE_NETWORK = 2, PLAYTYPE_REPLAY = 3 };
enum Difficulty : int32_t { DIFFICULTY_EASY = 0, DIFFICULTY_NORMAL = 1, DIFFICULTY_HARD = 2, DIFFICULTY_SPECIAL = 3 };
constexpr int kDifficultyCount = 4;
// Per side: a value below 9 is a local input device number (only 0 and 1 have
// key bindings and a pad button map), 9 none, 10 computer, 11 remote.
enum ControllerKind : int32_t { CONTROLLER_NONE = 9, CONTROLLER_CPU = 10, CONTROLLER_REMOTE = 11 };

// The match being prepared or played (32-bit ints, in this order).
struct MatchSetupData {
  int32_t mode;              // GameMode
  int32_t playType;          // PlayType
  int32_t difficulty;        // Difficulty: also the computer level and the ranking table
  int32_t controller[2];     // ControllerKind per side
  int32_t controlScheme[2];  // 0 or 1: SelectActionTableA or B
  int32_t chara[2];          // CharaId per side
  int32_t colour[2];         // 0 model pack A, 1 model pack B
  int32_t handicap[2];       // 0..5, 2 is the normal life
  int32_t stage;             // background id
  int32_t bgm;               // music track
};
static_assert(sizeof(MatchSetupData) == 15 * 4, "MatchSetupData is fifteen ints");

// ---------------------------------------------------------------- slot types

// Characters (indexed by CharaId, CpuInputTable by CharaId * 4 + Difficulty).
using CharaLoadFn = void (*)(int colourSlot);
using SelectActionFn = bool (*)(PlayerData* player);  // false removes the fighter
using CpuInputFn = void (*)(PlayerData* player, ButtonWord* key);
// Status conditions (indexed by condition slot).
using ConditionFn = bool (*)(PlayerData* player);
// Fighter actions (indexed by ActionCode).
using ActionLogicFn = bool (*)(PlayerData* player);  // always true
using ActionDrawFn = void (*)(PlayerData* player);

// Weapons. Create slots return the new record's list index, or -1.
using LaserCreateFn = int (*)(int code, const float pos[3], float angle, int ownerKey, int side, int colourSlot);
using LaserUpdateFn = bool (*)(LaserShot& laser);  // true keeps the laser
using LaserDrawFn = void (*)(LaserShot& laser);
using LaserOnHitFn = void (*)(LaserShot& laser, int segmentIndex, PlayerData& player);
using FlashCreateFn = int (*)(int code, const float pos[3], float angle, int ownerKey, int reserved, int side);
using FlashOnHitFn = void (*)(FlashHit& flash, PlayerData& player);
using BeamCreateFn = int (*)(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side);
using BeamUpdateFn = bool (*)(BeamShot& beam);  // true keeps the beam
using BeamDrawFn = void (*)(BeamShot& beam);
using BeamOnVanishFn = void (*)(BeamShot& beam);
using MissileCreateFn = int (*)(int code, const float pos[3], float angle, int ownerKey, int initialAge, int side,
                                int colourSlot);
using MissileUpdateFn = bool (*)(MissileShot& missile);     // true keeps the missile
using MissileDrawFn = void (*)(MissileShot& missile);
using MissileOnHitFn = bool (*)(MissileShot& missile);      // true keeps the missile
using MissileOnDestroyFn = bool (*)(MissileShot& missile);  // true keeps the missile
using MissileOnReflectFn = void (*)(MissileShot& missile, BeamShot& beam);

// Effects. Create returns the appended record, or null.
using EffectCreateFn = EffectData* (*)(int code, int sub, const float pos[3], float angle, int ownerKey, int delay,
                                       int side);
using EffectUpdateFn = bool (*)(EffectData& effect);
using EffectDrawFn = void (*)(const EffectData& effect, int layer);
using WhipCreateFn = int (*)(int variant, int colourSlot, int anchorId);
using WhipUpdateFn = bool (*)(WhipData* whip);  // false ends the whip
using WhipDrawFn = void (*)(WhipData* whip);
using SmokeCreateFn = SmokeData* (*)(int code, const float pos[3], float heading, int ownerKey, int side,
                                     int colourSlot);
using SmokeUpdateFn = bool (*)(SmokeData* smoke);  // false ends the puff
using SmokeDrawFn = void (*)(SmokeData* smoke, int layer);

// Character actors. Create returns the index in EnemyList, or -1.
using EnemyCreateFn = int (*)(int variant, int ownerSerial, int ownerSide, int colourSlot);
using EnemyUpdateFn = bool (*)(EnemyData& actor);     // false erases the actor
using EnemyDrawFn = void (*)(EnemyData& actor);
using EnemyOnDestroyFn = bool (*)(EnemyData& actor);  // true keeps the actor

// ---------------------------------------------------------------- the tables

extern CharaLoadFn CharaLoadTable[kCharaCount];
extern SelectActionFn SelectActionTableA[kCharaCount];
extern SelectActionFn SelectActionTableB[kCharaCount];
extern CpuInputFn CpuInputTable[kCpuInputSlotCount];
extern ConditionFn ConditionTable[kConditionSlotCount];
extern ActionLogicFn ActionLogicTable[kActionCodeCount];
extern ActionDrawFn ActionDrawTable[kActionCodeCount];

extern LaserCreateFn LaserCreateTable[kCharaCount];
extern LaserUpdateFn LaserUpdateTable[kCharaCount];
extern LaserDrawFn LaserDrawTable[kCharaCount];
extern LaserOnHitFn LaserOnHitTable[kCharaCount];
extern FlashCreateFn FlashCreateTable[kCharaCount];
extern FlashOnHitFn FlashOnHitTable[kCharaCount];
extern BeamCreateFn BeamCreateTable[kCharaCount];
extern BeamUpdateFn BeamUpdateTable[kCharaCount];
extern BeamDrawFn BeamDrawTable[kCharaCount];
extern BeamOnVanishFn BeamOnVanishTable[kCharaCount];
extern MissileCreateFn MissileCreateTable[kCharaCount];
extern MissileUpdateFn MissileUpdateTable[kCharaCount];
extern MissileDrawFn MissileDrawTable[kCharaCount];
extern MissileOnHitFn MissileOnHitTable[kCharaCount];
extern MissileOnDestroyFn MissileOnDestroyTable[kCharaCount];
extern MissileOnReflectFn MissileOnReflectTable[kCharaCount];

extern EffectCreateFn EffectCreateTable[kCharaCount];
extern EffectUpdateFn EffectUpdateTable[kCharaCount];
extern EffectDrawFn EffectDrawTable[kCharaCount];
extern WhipCreateFn WhipCreateTable[kCharaCount];
extern WhipUpdateFn WhipUpdateTable[kCharaCount];
extern WhipDrawFn WhipDrawTable[kCharaCount];
extern SmokeCreateFn SmokeCreateTable[kCharaCount];
extern SmokeUpdateFn SmokeUpdateTable[kCharaCount];
extern SmokeDrawFn SmokeDrawTable[kCharaCount];

extern EnemyCreateFn EnemyCreateTable[kCharaCount];
extern EnemyUpdateFn EnemyUpdateTable[kCharaCount];
extern EnemyDrawFn EnemyDrawTable[kCharaCount];
extern EnemyOnDestroyFn EnemyOnDestroyTable[kCharaCount];

// ---------------------------------------------------------------- reading a slot

// The one test of a slot: the entry `index` of a table (the CharaId of a
// fighter or of a record's kind, an ActionCode, a condition slot, a computer
// player's slot); null for an index outside the table or an empty entry.
template <typename Fn, size_t N>
Fn KindSlot(Fn (&table)[N], int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? table[index] : nullptr;
}

// Calls the entry of a record's kind (or any table's entry `kind`). Records
// are made by their own kind's create, so the entry is there; were it empty,
// nothing would run and the result would be false (the record is not kept),
// or null for a create of records.
template <size_t N, typename R, typename... P, typename... A>
R CallKindSlot(R (*(&table)[N])(P...), int kind, A&&... args) {
  const auto fn = KindSlot(table, kind);
  if (fn == nullptr) return R();
  return fn(std::forward<A>(args)...);
}

// Calls the entry `index` of a table, or gives `none` when there is no entry
// (a weapon or actor create's "nothing made": -1; an action's "goes on": true).
template <size_t N, typename R, typename... P, typename... A>
R CallSlotOr(R none, R (*(&table)[N])(P...), int index, A&&... args) {
  const auto fn = KindSlot(table, index);
  return fn != nullptr ? fn(std::forward<A>(args)...) : none;
}
