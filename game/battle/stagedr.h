// Stage DR (BackgroundId 8): a desert of dunes and rocks under a hazy sky,
// seen by a camera that circles it. Wind streams past the camera, and once
// every 2000 frames a tornado fades in around the view, announced in the
// battle by its sound.
#pragma once
#include <cstdint>

#include "engine/app/math.h"
#include "game/battle/stage.h"

// The light fields (lightRed .. ambientLevel) come from StageLightState.
struct BackgroundDRState : StageLightState {
  kiva::Surface* heightSand = nullptr;  // "DR_hightsand"
  kiva::Surface* heightRock = nullptr;  // "DR_hightrock"
  kiva::Texture* texSand = nullptr;     // "DR_sand"
  kiva::Texture* texRock = nullptr;     // "DR_rock"
  kiva::Texture* texSky = nullptr;      // "DR_sky"
  kiva::Texture* texWind = nullptr;     // "DR_wind"
  kiva::Texture* texTornado = nullptr;  // "DR_tornade"
  kiva::Model* sand = nullptr;
  kiva::Model* rock = nullptr;
  kiva::Model* sky = nullptr;
  kiva::Model* wind = nullptr;
  kiva::Model* tornado = nullptr;
  kiva::Camera* camera = nullptr;
  int32_t frameCount = 0;
  float orbitAngle = 0.0f;
  float swayPhase = 0.0f;
  float orbitRadius = 0.0f;
  float orbitHeight = 0.0f;
  float windScroll = 0.0f;
  float tornadoScroll = 0.0f;
  float tornadoAlpha = 0.0f;
  kiva::Vector3 eye{0.0f, 0.0f, 0.0f};
};

extern BackgroundDRState BackgroundDR;

// The five entries of the manager.
void BackgroundDRInit();
void BackgroundDRReload();
void BackgroundDRExit();
void BackgroundDRUpdate();
void BackgroundDRDraw(int layer);
// Set-up steps of the draw.
void BackgroundDRSetCamera();
void BackgroundDRSetRenderState();
void BackgroundDRSetLight();
// A point of the camera's circle: the orbit angle at the radius and height.
kiva::Vector3 BackgroundDROrbitPoint(float angle, float radius, float height);
// The swaying eye the sky and the wind are drawn around.
kiva::Vector3 BackgroundDRSwayingEye();
