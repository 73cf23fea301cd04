// Stage HL (BackgroundIds 16 and 17, one module): a pulsing hall. A turning
// wall dome lit from below, and inside it three rings of small cubes, two of
// which spin in opposite directions and now and then tilt.
#pragma once
#include <cstdint>

#include "engine/app/math.h"
#include "game/battle/stage.h"

inline constexpr int kHLRing1Count = 36;
inline constexpr int kHLRing2Count = 36;
inline constexpr int kHLRing3Count = 24;

// The light fields (lightRed .. ambientLevel) come from StageLightState; the
// update writes the pulse into ambientLevel every frame.
struct BackgroundHLState : StageLightState {
  kiva::Texture* texWall = nullptr;  // "HL_wall"
  kiva::Texture* texCube = nullptr;  // "HL_cube"
  kiva::Model* wall = nullptr;
  kiva::Model* cube = nullptr;       // drawn once per ring position
  kiva::Camera* camera = nullptr;
  int32_t frameCount = 0;
  float cameraPhase = 0.0f;
  float wallPhase = 0.0f;
  float ring1Tilt = 0.0f;
  float ring2Tilt = 0.0f;
  float pulse = 0.0f;
};

extern BackgroundHLState BackgroundHL;
// The cube positions, recomputed by every update.
extern kiva::Vector3 HLRing1[kHLRing1Count];
extern kiva::Vector3 HLRing2[kHLRing2Count];
extern kiva::Vector3 HLRing3[kHLRing3Count];

// The five entries of the manager.
void BackgroundHLInit();
void BackgroundHLReload();
void BackgroundHLExit();
void BackgroundHLUpdate();
void BackgroundHLDraw(int layer);
// Set-up steps of the draw.
void BackgroundHLSetCamera();
void BackgroundHLSetRenderState();
void BackgroundHLSetLight();
// The field of view the camera uses now (degrees).
float BackgroundHLFieldOfView();
