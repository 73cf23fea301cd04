// The transit scene (scene 9): a placeholder that shows "StepNum = " on a
// plain background and never leaves. No scene selects it.
#pragma once
#include <cstdint>

struct TransitData {
  int32_t state;  // 100
  int32_t frame;
};
extern TransitData Transit;

void TransitUpdate();
void TransitInit();
void TransitExit();
void TransitDraw();
