// Status conditions.
#include "game/battle/condition.h"

#include "engine/app/math.h"
#include "game/battle/player.h"
#include "game/effects/spark.h"

namespace {

// Counts the slot down; off when the time is up or the fighter is knocked out.
// True when the condition ended.
bool TimerRule(PlayerData* p, int slot) {
  // The timer is decremented before the test, so a timer of N switches off on the Nth call. For
  // example, 3 gives 2, then 1, then 0 and off. A timer of 1 ends on its first call.
  const int t = p->conditionTimer[slot] - 1;
  p->conditionTimer[slot] = t;
  if (t < 1 || p->action == ACTION_KNOCK_OUT) {
    p->conditionOn[slot] = 0;
    return true;
  }
  return false;
}

void HazeAndSparks(PlayerData* p, int effectCode, int sparkColour) {
  // The haze lands up to 30 units off on each axis, and sparks are added only on even frames.
  const float dx = kiva::RandFloat(-30.0f, 30.0f);
  const float dy = kiva::RandFloat(-30.0f, 30.0f);
  const float at[3] = {p->pos[0] + dx, p->pos[1] + dy, p->pos[2]};
  EffectCreateTable[0](effectCode, 0, at, kHalfPi, p->serial, 0, p->side);
  if (GameFrame % 2 == 0) SparkCreate(1200, sparkColour, 3, 1, kHalfPi, at, p->serial);
}

}  // namespace

bool ConditionHeat(PlayerData* p) {
  HazeAndSparks(p, 3000, 1);
  p->heat += 0.007f;
  TimerRule(p, CONDITION_HEAT);
  return true;
}

bool ConditionDrain(PlayerData* p) {
  HazeAndSparks(p, 3010, 0);
  // Hyper drains 0.001 per frame down to 0. Recoverable life falls by 1 per frame but never below
  // the current life.
  p->hyper -= 0.001f;
  if (p->hyper < 0.0f) p->hyper = 0.0f;
  p->recoverableLife -= 1;
  if (p->recoverableLife < p->life) p->recoverableLife = p->life;
  TimerRule(p, CONDITION_DRAIN);
  return true;
}

bool ConditionNoDash(PlayerData* p) {
  // The effect is spawned once every 10 frames, on frames ending in 1.
  if (GameFrame % 10 == 1) {
    const float angle = kiva::RandFloat(-kPi, kPi);
    EffectCreateTable[0](3100, 0, p->pos, angle, p->serial, 0, p->side);
  }
  TimerRule(p, CONDITION_NO_DASH);
  return true;
}

bool ConditionSlow(PlayerData* p) {
  TimerRule(p, CONDITION_SLOW);
  return true;
}

bool ConditionOverheat(PlayerData* p) {
  HazeAndSparks(p, 3000, 1);
  // Heat is held at 2.01 or more while this condition is on. When it ends, even by knock-out, heat
  // is reset to 1.0.
  if (p->heat < 2.01f) p->heat = 2.01f;
  if (TimerRule(p, CONDITION_OVERHEAT)) p->heat = 1.0f;
  return true;
}
