// Stage FT (BackgroundId 15): a forest panorama on the inside of a dome with
// a turning cloud layer above, seen by a camera that bobs and rocks slowly.
// The title menu shows it behind its screens; it is also a battle stage.
#pragma once
#include <cstdint>

#include "game/battle/stage.h"

// The light fields (lightRed .. ambientLevel) come from StageLightState.
struct BackgroundFTState : StageLightState {
  kiva::Texture* texForest = nullptr;
  kiva::Texture* texCloud = nullptr;
  kiva::Model* forest = nullptr;  // the dome
  kiva::Model* cloud = nullptr;   // the cloud layer
  kiva::Camera* camera = nullptr;
  int32_t frameCount = 0;
  float cameraPhase = 0.0f;
  float rollPhase = 0.0f;
  float forestPhase = 0.0f;
  float cloudPhase = 0.0f;
};

extern BackgroundFTState BackgroundFT;

// The five entries of the manager.
void BackgroundFTInit();
void BackgroundFTReload();
void BackgroundFTExit();
void BackgroundFTUpdate();
void BackgroundFTDraw(int layer);
// Set-up steps of the draw.
void BackgroundFTSetCamera();
void BackgroundFTSetRenderState();
void BackgroundFTSetLight();
// The field of view the camera uses now (degrees): 90 on the title menu,
// 15 x the battle zoom + 40 in a battle, 70 elsewhere.
float BackgroundFTFieldOfView();
// The camera's roll (radians) for a roll phase in 0..2 pi: -0.35 at 0,
// 0 at pi/2 and 3 pi/2, +0.35 at pi.
float BackgroundFTRoll(float rollPhase);
// The height the camera looks at now.
float BackgroundFTTargetY();
