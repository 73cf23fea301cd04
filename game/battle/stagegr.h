// Stage GR (BackgroundId 7): a low flight over a rock canyon. Two tiles of a
// height-field terrain scroll under the camera without end, two tubes of
// streaming wind surround the view, and every 1000 frames a gust speeds the
// wind up for about 500 frames, announced in the battle by its sound.
#pragma once
#include <cstdint>

#include "engine/app/math.h"
#include "game/battle/stage.h"

// The light fields (lightRed .. ambientLevel) come from StageLightState.
struct BackgroundGRState : StageLightState {
  kiva::Surface* heightRock = nullptr;  // "GR_hightrock"
  kiva::Texture* texSkin = nullptr;     // "GR_skin"
  kiva::Texture* texWind = nullptr;     // "GR_wind"
  kiva::Texture* texWind2 = nullptr;    // "GR_wind2"
  kiva::Model* terrain = nullptr;       // drawn twice, end to end
  kiva::Model* wind = nullptr;
  kiva::Model* wind2 = nullptr;
  kiva::Camera* camera = nullptr;
  int32_t frameCount = 0;
  float groundScroll = 800.0f;
  float flightSpeed = 0.0f;
  float windScroll = 0.0f;
  float wind2Scroll = 0.0f;
  float gustBoost = 0.0f;
  bool gustActive = false;
  int32_t gustTimer = 0;
  float windBrightness = 0.0f;
  float windAlpha = 0.0f;
  kiva::Vector3 eye{0.0f, 600.0f, 0.0f};
  kiva::Vector3 viewOffset{0.0f, 1.0f, 300.0f};
};

extern BackgroundGRState BackgroundGR;

// The five entries of the manager.
void BackgroundGRInit();
void BackgroundGRReload();
void BackgroundGRExit();
void BackgroundGRUpdate();
void BackgroundGRDraw(int layer);
// Set-up steps of the draw.
void BackgroundGRSetCamera();
void BackgroundGRSetRenderState();
void BackgroundGRSetLight();
// The field of view the camera uses now (degrees).
float BackgroundGRFieldOfView();
