// Stage TR (BackgroundId 5): a training room. A cube of wire-frame walls,
// floor and ceiling turns slowly around a camera standing at its centre,
// with a second, glowing layer of wires pulsing over the first.
#pragma once
#include <cstdint>

#include "game/battle/stage.h"

// The light fields (lightRed .. ambientLevel) come from StageLightState.
struct BackgroundTRState : StageLightState {
  kiva::Texture* texWire = nullptr;   // "TR_wire"
  kiva::Texture* texWireB = nullptr;  // "TR_wireB"
  kiva::Model* wall = nullptr;        // XY plane, "TR_wire"
  kiva::Model* floor = nullptr;       // XZ plane, "TR_wire"
  kiva::Model* glowWall = nullptr;    // XY plane, "TR_wireB"
  kiva::Model* glowFloor = nullptr;   // XZ plane, "TR_wireB"
  kiva::Camera* camera = nullptr;
  float roomPhase = 0.0f;
  float cameraPhase = 0.0f;
  float glowPhase = 0.0f;  // kept across loads
};

extern BackgroundTRState BackgroundTR;

// The five entries of the manager.
void BackgroundTRInit();
void BackgroundTRReload();
void BackgroundTRExit();
void BackgroundTRUpdate();
void BackgroundTRDraw(int layer);
// Set-up steps of the draw.
void BackgroundTRSetCamera();
void BackgroundTRSetRenderState();
void BackgroundTRSetLight();
// The glow layer's alpha now: 0.5 + 0.5 sin(glowPhase).
float BackgroundTRGlowAlpha();
// Where the k-th of the four walls stands (k 0..3 in drawing order) and its
// turn about y, for the room turned by t.
void BackgroundTRWallPlacement(int k, float t, float* x, float* z, float* turn);
