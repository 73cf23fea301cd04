/*
 * Records what a watched character's actions create in a battle test. The character's create
 * entries, and optionally the common effect entry, are swapped for recorders that log a Spawn and
 * then forward to the saved original. A range of action logic entries is wrapped to track when an
 * action is running. WatchCharacterSpawns installs all of this and clears g_spawns.
 */
#include "support/spawn_log.h"

#include <utility>

#include "game/battle/player.h"

std::vector<Spawn> g_spawns;
// Counts how many wrapped actions are running now; Note logs nothing at zero, so creations outside
// the watched actions are skipped.
int g_charaActDepth = 0;
// When set, this is called after each wrapped action returns; WatchCharacterSpawns resets it to
// null.
void (*g_charaAfterAct)() = nullptr;

namespace {

CharaId g_chara = CHARA_NONE;
BeamCreateFn g_beam;
LaserCreateFn g_laser;
MissileCreateFn g_missile;
FlashCreateFn g_flash;
EffectCreateFn g_effect;
EffectCreateFn g_common;
EnemyCreateFn g_enemy;

ActionLogicFn g_acts[kActionCodeCount];
// A template, so that each wrapper knows its own table index C, which a plain function pointer
// could not carry.
template <int C>
bool WatchedAct(PlayerData* p) {
  ++g_charaActDepth;
  const bool r = g_acts[C](p);
  --g_charaActDepth;
  if (g_charaAfterAct != nullptr) g_charaAfterAct();
  return r;
}
// Expands over every action code. Codes first..first + count - 1 have their original saved and the
// wrapper installed; other codes are only read. For example, first 10 and count 3 wrap codes 10,
// 11 and 12.
template <int... C>
void WatchActs(ActionCode first, int count, std::integer_sequence<int, C...>) {
  ((C >= first && C < first + count ? (g_acts[C] = ActionLogicTable[C], ActionLogicTable[C] = &WatchedAct<C>)
                                    : ActionLogicTable[C]),
   ...);
}

// Logs only for the player on side 1 and only inside a wrapped action, keeping that player's
// action, frame, both energies and hyper at that moment.
void Note(char module, int code, int owner) {
  const PlayerData* p = PlayerFindBySerial(owner);
  if (g_charaActDepth == 0 || p == nullptr || p->side != 1) return;
  g_spawns.push_back({module, code, p->action, p->actionFrame, p->energyA, p->energyB, p->hyper});
}
int RecBeam(int code, const float pos[3], float angle, int owner, int age, int side) {
  Note('B', code, owner);
  return g_beam(code, pos, angle, owner, age, side);
}
int RecLaser(int code, const float pos[3], float angle, int owner, int side, int slot) {
  Note('L', code, owner);
  return g_laser(code, pos, angle, owner, side, slot);
}
int RecMissile(int code, const float pos[3], float angle, int owner, int age, int side, int slot) {
  Note('M', code, owner);
  return g_missile(code, pos, angle, owner, age, side, slot);
}
int RecFlash(int code, const float pos[3], float angle, int owner, int reserved, int side) {
  Note('F', code, owner);
  return g_flash(code, pos, angle, owner, reserved, side);
}
EffectData* RecEffect(int code, int sub, const float pos[3], float angle, int owner, int delay, int side) {
  Note('E', code, owner);
  return g_effect(code, sub, pos, angle, owner, delay, side);
}
EffectData* RecCommon(int code, int sub, const float pos[3], float angle, int owner, int delay, int side) {
  Note('C', code, owner);
  return g_common(code, sub, pos, angle, owner, delay, side);
}
int RecEnemy(int variant, int owner, int side, int slot) {
  Note('A', variant, owner);
  return g_enemy(variant, owner, side, slot);
}

}  // namespace

void WatchCharacterSpawns(CharaId chara, ActionCode firstCode, int count, bool commonEffects) {
  g_chara = chara;
  g_beam = BeamCreateTable[chara];
  g_laser = LaserCreateTable[chara];
  g_missile = MissileCreateTable[chara];
  g_flash = FlashCreateTable[chara];
  g_effect = EffectCreateTable[chara];
  g_enemy = EnemyCreateTable[chara];
  BeamCreateTable[chara] = &RecBeam;
  LaserCreateTable[chara] = &RecLaser;
  MissileCreateTable[chara] = &RecMissile;
  FlashCreateTable[chara] = &RecFlash;
  EffectCreateTable[chara] = &RecEffect;
  EnemyCreateTable[chara] = &RecEnemy;
  if (commonEffects) {
    g_common = EffectCreateTable[CHARA_NONE];
    EffectCreateTable[CHARA_NONE] = &RecCommon;
  }
  g_charaActDepth = 0;
  g_charaAfterAct = nullptr;
  WatchActs(firstCode, count, std::make_integer_sequence<int, kActionCodeCount>{});
  g_spawns.clear();
}
