// Stage SL (BackgroundId 4): the backdrop of the stage-selection screen. A
// large planet seen from above (a dark under-layer breathing in brightness,
// the surface and a slowly turning atmosphere) over a turning ring.
#pragma once
#include <cstdint>

#include "game/battle/stage.h"

// The light fields (lightRed .. ambientLevel) come from StageLightState.
struct BackgroundSLState : StageLightState {
  kiva::Texture* texSurface = nullptr;  // "SL_shpere"
  kiva::Texture* texUnder = nullptr;    // "SL_shpereB"
  kiva::Texture* texAtmos = nullptr;    // "SL_atmos"
  kiva::Texture* texRoll = nullptr;     // "SL_roll"
  kiva::Model* surface = nullptr;
  kiva::Model* under = nullptr;
  kiva::Model* atmos = nullptr;
  kiva::Model* roll = nullptr;
  kiva::Camera* camera = nullptr;
  int32_t frameCount = 0;
  float atmosScroll = 0.0f;  // u offset of the atmosphere
  float rollScroll = 0.0f;   // v offset of the ring
};

extern BackgroundSLState BackgroundSL;

// The five entries of the manager.
void BackgroundSLInit();
void BackgroundSLReload();
void BackgroundSLExit();
void BackgroundSLUpdate();
void BackgroundSLDraw(int layer);
// Set-up steps of the draw.
void BackgroundSLSetCamera();
void BackgroundSLSetRenderState();
void BackgroundSLSetLight();
// Brightness of the under-layer now: 0 .. 0.1 over 400 frames.
float BackgroundSLUnderLevel();
