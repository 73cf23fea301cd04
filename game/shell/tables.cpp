/*
 * Holds the storage behind every function table declared in tables.h, one array per slot kind,
 * sized by the character count, the action code count, the condition slot count or the
 * computer-player slot count. Being namespace-scope arrays of function pointers, they are
 * zero-initialized, so each entry reads as null until written, and callers that go through
 * KindSlot get null for such an entry and run nothing.
 */
#include "game/shell/tables.h"

// Storage of the per-character tables. They start out null; ApplicationDataInit
// fills every entry once at start-up.

CharaLoadFn CharaLoadTable[kCharaCount];
SelectActionFn SelectActionTableA[kCharaCount];
SelectActionFn SelectActionTableB[kCharaCount];
// Four entries per character, one per Difficulty: CHARA_PELLA (3) on DIFFICULTY_HARD (2) reads
// entry 3 * 4 + 2 = 14 of 76.
CpuInputFn CpuInputTable[kCpuInputSlotCount];
ConditionFn ConditionTable[kConditionSlotCount];
ActionLogicFn ActionLogicTable[kActionCodeCount];
ActionDrawFn ActionDrawTable[kActionCodeCount];

LaserCreateFn LaserCreateTable[kCharaCount];
LaserUpdateFn LaserUpdateTable[kCharaCount];
LaserDrawFn LaserDrawTable[kCharaCount];
LaserOnHitFn LaserOnHitTable[kCharaCount];
FlashCreateFn FlashCreateTable[kCharaCount];
FlashOnHitFn FlashOnHitTable[kCharaCount];
BeamCreateFn BeamCreateTable[kCharaCount];
BeamUpdateFn BeamUpdateTable[kCharaCount];
BeamDrawFn BeamDrawTable[kCharaCount];
BeamOnVanishFn BeamOnVanishTable[kCharaCount];
MissileCreateFn MissileCreateTable[kCharaCount];
MissileUpdateFn MissileUpdateTable[kCharaCount];
MissileDrawFn MissileDrawTable[kCharaCount];
MissileOnHitFn MissileOnHitTable[kCharaCount];
MissileOnDestroyFn MissileOnDestroyTable[kCharaCount];
MissileOnReflectFn MissileOnReflectTable[kCharaCount];

EffectCreateFn EffectCreateTable[kCharaCount];
EffectUpdateFn EffectUpdateTable[kCharaCount];
EffectDrawFn EffectDrawTable[kCharaCount];
WhipCreateFn WhipCreateTable[kCharaCount];
WhipUpdateFn WhipUpdateTable[kCharaCount];
WhipDrawFn WhipDrawTable[kCharaCount];
SmokeCreateFn SmokeCreateTable[kCharaCount];
SmokeUpdateFn SmokeUpdateTable[kCharaCount];
SmokeDrawFn SmokeDrawTable[kCharaCount];

EnemyCreateFn EnemyCreateTable[kCharaCount];
EnemyUpdateFn EnemyUpdateTable[kCharaCount];
EnemyDrawFn EnemyDrawTable[kCharaCount];
EnemyOnDestroyFn EnemyOnDestroyTable[kCharaCount];
