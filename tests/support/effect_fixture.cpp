#include "support/effect_fixture.h"

#include "game/effects/commoneffect.h"
#include "game/effects/effect.h"
#include "game/shell/tables.h"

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
    EffectCreateTable[i] = &StandIn<EffectCreateFn>::Unfilled;
    EffectUpdateTable[i] = &StandIn<EffectUpdateFn>::Unfilled;
    EffectDrawTable[i] = &StandIn<EffectDrawFn>::Unfilled;
  }
  EffectCreateTable[0] = &CommonEffectCreate;
  EffectUpdateTable[0] = &CommonEffectUpdate;
  EffectDrawTable[0] = &CommonEffectDraw;
}
