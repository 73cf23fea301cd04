// Rain over the sea: the scene that stages RI (BackgroundId 9) and SE
// (BackgroundId 10) both show, each with its own values and state. The camera
// stands at sea level under a stack of turning cloud layers, looking out over
// a flowing sea towards a horizon panel, inside a tube of falling rain.
#pragma once
#include <cstdint>

#include "game/battle/stage.h"

// What sets the two stages apart.
struct RainSeaVariant {
  const char* rain;     // pack entries
  const char* cloud;
  const char* sea;
  const char* horizon;
  float rainRadius;     // radius of the rain tube
  bool horizonLit;      // the horizon takes material diffuse and no fog (else depth fog)
  float fovOutside;     // field of view outside the battle (degrees)
  bool ownClock;        // the camera runs on the stage's frame counter (else the battle's)
  int32_t cameraOffset; // frames added to the clock of the up-and-down sway
  bool seaScrollsU;     // the sea's texture also runs along u
  bool horizonPair;     // two panels drawn normally (else one, added)
  bool restateState;    // depth off again before the horizon, black fog again before the rain
  int rainSound;        // sound effect of the rain in the battle, -1 none
};

// The light fields (lightRed .. ambientLevel) come from StageLightState.
struct RainSeaState : StageLightState {
  const RainSeaVariant* variant = nullptr;
  kiva::Texture* texRain = nullptr;
  kiva::Texture* texCloud = nullptr;
  kiva::Texture* texSea = nullptr;
  kiva::Texture* texHorizon = nullptr;
  kiva::Model* rain = nullptr;     // the tube around the camera
  kiva::Model* cloud = nullptr;    // one layer, drawn ten times
  kiva::Model* sea = nullptr;
  kiva::Model* horizon = nullptr;
  kiva::Camera* camera = nullptr;
  float cloudTurn = 0.0f;
  float seaScroll = 0.0f;
  float rainScroll = 0.0f;
  int32_t frameCount = 0;  // counted only when the stage runs on its own clock
};

void RainSeaInit(RainSeaState& s, const RainSeaVariant& variant);
void RainSeaReload(RainSeaState& s);
void RainSeaExit(RainSeaState& s);
void RainSeaUpdate(RainSeaState& s);
void RainSeaDraw(RainSeaState& s, int layer);
void RainSeaSetCamera(const RainSeaState& s);
void RainSeaSetRenderState();
void RainSeaSetLight(const RainSeaState& s);
// The field of view the camera uses now (degrees).
float RainSeaFieldOfView(const RainSeaState& s);
// The frame the camera's sway runs on now.
int32_t RainSeaClock(const RainSeaState& s);
