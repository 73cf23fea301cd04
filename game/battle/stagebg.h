// Stage BG (BackgroundId 11): an endless suspension bridge over a misty sea
// at dusk. The camera flies backwards above the deck in a loop of 2000 units
// over three copies of one bridge section and a row of lamp posts; the sea
// shows a dark mirror image of the bridge, drawn through a planar reflection
// with a depth buffer of its own.
#pragma once
#include <cstdint>

#include "engine/app/math.h"
#include "game/battle/stage.h"

// The light fields (lightRed .. ambientLevel) come from StageLightState.
struct BackgroundBGState : StageLightState {
  kiva::Model* bridge = nullptr;         // "mdl\\bridge.x"
  kiva::Model* bridgeMirror = nullptr;   // "mdl\\bridgeR.x", drawn mirrored
  kiva::Texture* texSky = nullptr;       // "BG_sky"
  kiva::Texture* texSea = nullptr;       // "BG_sea"
  kiva::Texture* texShadow = nullptr;    // "BG_shadow"
  kiva::Texture* texLamp = nullptr;      // "BG_lamp"
  kiva::Texture* texLamp2 = nullptr;     // "BG_lamp2"
  kiva::Model* sky = nullptr;
  kiva::Model* sea = nullptr;
  kiva::Model* shadow = nullptr;
  kiva::Model* lamp = nullptr;
  kiva::Model* lamp2 = nullptr;
  kiva::Surface* mirrorDepth = nullptr;  // the reflection pass's depth buffer
  kiva::Camera* camera = nullptr;
  int32_t frameCount = 0;
  kiva::Vector3 eye{0.0f, 1000.0f, 0.0f};
  kiva::Vector3 viewOffset{0.0f, -0.4f, 1.0f};
};

extern BackgroundBGState BackgroundBG;

// The five entries of the manager.
void BackgroundBGInit();
void BackgroundBGReload();
void BackgroundBGExit();
void BackgroundBGUpdate();
void BackgroundBGDraw(int layer);
// Set-up steps of the draw.
void BackgroundBGSetCamera(float farZ);
void BackgroundBGSetRenderState();
void BackgroundBGSetLight();
// The field of view the camera uses now (degrees).
float BackgroundBGFieldOfView();
// The lamps' flicker: alpha 0.7 .. 1.0 from the battle's frame counter.
float BackgroundBGLampAlpha();
