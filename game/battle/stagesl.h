// Stage SL (BackgroundId 4): the backdrop of the stage-selection screen. A
// large planet seen from above (a dark under-layer breathing in brightness,
// the surface and a slowly turning atmosphere) over a turning ring.
#pragma once
#include <cstdint>

namespace kiva {
class Camera;
class Model;
class Texture;
}  // namespace kiva

struct BackgroundSLState {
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
  float lightRed = 1.0f;
  float lightGreen = 1.0f;
  float lightBlue = 1.0f;
  float ambientLevel = 1.0f;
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
