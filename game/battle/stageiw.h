// Stage IW (BackgroundId 13): the view straight up from the ground into a red
// sky through a funnel of wind, while broken rocks float up past the view and
// fade out high above.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/app/math.h"
#include "game/battle/stage.h"

struct IWRock {
  float x, y, z;  // x and z relative to the eye
  int32_t shape;  // 0 a thin bar, 1 a flat slab, 2 a small block
  float angleX, angleY, angleZ;  // radians, fixed at the spawn
};

// The light fields (lightRed .. ambientLevel) come from StageLightState.
struct BackgroundIWState : StageLightState {
  kiva::Texture* texSky = nullptr;   // "IW_sky"
  kiva::Texture* texWind = nullptr;  // "IW_wind"
  kiva::Texture* texRock = nullptr;  // "IW_rock"
  kiva::Model* sky = nullptr;
  kiva::Model* wind = nullptr;       // the funnel, drawn twice
  kiva::Model* rock = nullptr;       // one cube, drawn once per rock
  kiva::Camera* camera = nullptr;
  int32_t frameCount = 0;
  int32_t spawnCount = 0;
  float windScrollV = 0.0f;
  float windScrollU = 0.0f;
  kiva::Vector3 eye{0.0f, 0.0f, 0.0f};
  kiva::Vector3 viewOffset{0.0f, 10.0f, 0.0f};
};

extern BackgroundIWState BackgroundIW;
extern std::vector<IWRock> IWRockList;

// The five entries of the manager.
void BackgroundIWInit();
void BackgroundIWReload();
void BackgroundIWExit();
void BackgroundIWUpdate();
void BackgroundIWDraw(int layer);
// Set-up steps of the draw.
void BackgroundIWSetCamera(float farZ);
void BackgroundIWSetRenderState();
void BackgroundIWSetLight();
// Appends one rock below the eye (five random numbers).
void BackgroundIWSpawnRock();
// Lifts every rock and retires those that rose 1000 above the eye.
void BackgroundIWMoveRocks();
// The field of view the camera uses now (degrees).
float BackgroundIWFieldOfView();
// A rock's opacity: 1, fading over the last 400 units of its rise.
float BackgroundIWRockFade(const IWRock& rock);
