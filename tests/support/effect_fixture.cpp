/*
 * Test setup for effect sets. It counts generator steps between two states, points the effect
 * tables at the common set only, and empties the battle's object lists and the camera's focus
 * list.
 */
#include "support/effect_fixture.h"

#include "game/effects/commoneffect.h"
#include "game/actors/actor.h"
#include "game/battle/battlecamera.h"
#include "game/effects/effect.h"
#include "game/effects/particle.h"
#include "game/effects/smoke.h"
#include "game/effects/spark.h"
#include "game/weapons/beam.h"
#include "game/weapons/flash.h"
#include "game/weapons/laser.h"
#include "game/weapons/missile.h"
#include "game/shell/tables.h"

// Counts steps of this 32-bit linear congruential update (wrapping mod 2^32) from `from` until
// `to` is reached. Equal states give 0.
int RawDrawsBetween(uint32_t from, uint32_t to) {
  uint32_t s = from;
  for (int n = 0; n < 100000; ++n) {
    if (s == to) return n;
    s = s * 214013u + 2531011u;
  }
  return -1;
}

void InstallCommonEffectSet() {
  for (int i = 0; i < kCharaCount; ++i) {
    // Every CharaId slot is set to null before slot 0 gets the common set.
    EffectCreateTable[i] = nullptr;
    EffectUpdateTable[i] = nullptr;
    EffectDrawTable[i] = nullptr;
  }
  EffectCreateTable[0] = &CommonEffectCreate;
  EffectUpdateTable[0] = &CommonEffectUpdate;
  EffectDrawTable[0] = &CommonEffectDraw;
}

void EmptyBattleLists() {
  EffectList.Clear();
  SmokeList.Clear();
  ParticleList.Clear();
  SparkList.Clear();
  LaserList.clear();
  FlashList.clear();
  BeamList.clear();
  MissileList.clear();
  EnemyList.clear();
  CameraFocusList.clear();
}
