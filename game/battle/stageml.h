// Stage ML (BackgroundId 18): a night sky. A slowly turning sky dome, a large
// moon and a scatter of stars, eleven stacked cloud layers below that shimmer
// and turn at different speeds, and a thin cloud shell in front.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/app/math.h"
#include "game/battle/stage.h"

// The light fields (lightRed .. ambientLevel) come from StageLightState.
struct BackgroundMLState : StageLightState {
  kiva::Texture* texSky = nullptr;     // "ML_sky"
  kiva::Texture* texCloud = nullptr;   // "ML_cloud"
  kiva::Texture* texLayer = nullptr;   // "FT_cloud2"
  kiva::Texture* texMoon = nullptr;    // "ML_moon"
  kiva::Texture* texStar = nullptr;    // "ML_star"
  kiva::Model* sky = nullptr;
  kiva::Model* cloud = nullptr;        // the shell in front
  kiva::Model* layer = nullptr;        // one cloud layer, drawn eleven times
  kiva::Model* moon = nullptr;
  kiva::Model* star = nullptr;         // one star, drawn at every position
  kiva::Camera* camera = nullptr;
  int32_t frameCount = 0;
  float cloudPhase = 0.0f;
};

extern BackgroundMLState BackgroundML;
// The stars, 60 positions drawn at init and at every reload.
extern std::vector<kiva::Vector3> MLStarList;

// The five entries of the manager.
void BackgroundMLInit();
void BackgroundMLReload();
void BackgroundMLExit();
void BackgroundMLUpdate();
void BackgroundMLDraw(int layer);
// Set-up steps of the draw.
void BackgroundMLSetCamera();
void BackgroundMLSetRenderState();
void BackgroundMLSetLight();
// The field of view the camera uses now (degrees).
float BackgroundMLFieldOfView();
// Frames of one turn of cloud layer k (0..10).
int32_t BackgroundMLLayerPeriod(int k);
