/*
 * Notes the creates a character's act handlers make. SpawnRecorderAttach swaps the character's
 * create slots, the common effect slot and the chosen act handlers for this file's wrappers, and
 * keeps the replaced pointers in globals. Act wrappers count the running handlers in g_inAct.
 * Create wrappers call Note and then forward to the kept original.
 */
#include "support/spawn_recorder.h"

#include <array>
#include <cstddef>
#include <utility>

#include "game/battle/player.h"

namespace {

std::vector<Spawn> g_log;
int g_side = 1;
// This is a count, not a flag. When a watched handler calls another, the inner return leaves it
// above zero, so the outer handler's later creates are still noted.
int g_inAct = 0;
BeamCreateFn g_beam;
LaserCreateFn g_laser;
MissileCreateFn g_missile;
FlashCreateFn g_flash;
EffectCreateFn g_effect;
EffectCreateFn g_common;
EnemyCreateFn g_enemy;
ActionLogicFn g_acts[kActionCodeCount];

// A plain function pointer carries no state, so each action code gets its own instantiation that
// knows which kept handler in g_acts to call.
template <int C>
bool WatchedAct(PlayerData* p) {
  ++g_inAct;
  const bool r = g_acts[C](p);
  --g_inAct;
  return r;
}

template <int... C>
constexpr std::array<ActionLogicFn, sizeof...(C)> MakeWatchers(std::integer_sequence<int, C...>) {
  return {&WatchedAct<C>...};
}
// One wrapper per action code, built at compile time; attach installs kWatchers[c] for code c.
const auto kWatchers = MakeWatchers(std::make_integer_sequence<int, kActionCodeCount>{});

void Note(char module, int code, int owner) {
  const PlayerData* p = PlayerFindBySerial(owner);
  // Creates made outside a watched handler are skipped, as are those whose owner serial finds no
  // fighter and those from the other side's fighter.
  if (g_inAct == 0 || p == nullptr || p->side != g_side) return;
  g_log.push_back({module, code, p->action, p->actionFrame, p->energyA, p->energyB, p->hyper});
}
// Each Rec wrapper notes before it forwards, so a create is noted whatever the original returns.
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

void SpawnRecorderAttach(CharaId chara, ActionCode first, ActionCode last, int side) {
  g_side = side;
  g_beam = std::exchange(BeamCreateTable[chara], &RecBeam);
  g_laser = std::exchange(LaserCreateTable[chara], &RecLaser);
  g_missile = std::exchange(MissileCreateTable[chara], &RecMissile);
  g_flash = std::exchange(FlashCreateTable[chara], &RecFlash);
  g_effect = std::exchange(EffectCreateTable[chara], &RecEffect);
  // The common effect set sits at CHARA_NONE and is wrapped on each attach, whatever the
  // character.
  g_common = std::exchange(EffectCreateTable[CHARA_NONE], &RecCommon);
  g_enemy = std::exchange(EnemyCreateTable[chara], &RecEnemy);
  for (ActionCode c = first; c <= last && c < kActionCodeCount; ++c) {
    if (c < 0) continue;
    g_acts[c] = ActionLogicTable[c];
    ActionLogicTable[c] = kWatchers[static_cast<std::size_t>(c)];
  }
  g_log.clear();
}

std::vector<Spawn>& SpawnLog() { return g_log; }
void SpawnLogClear() { g_log.clear(); }
