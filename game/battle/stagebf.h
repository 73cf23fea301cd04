// Stage BF (BackgroundId 6): a sky dome seen from inside, two cloud shells
// turning at different speeds, explosions flaring on a ring behind the arena,
// and a lightning flash that tints the light red and raises the ambient light.
#pragma once
#include <cstdint>
#include <vector>

#include "game/battle/stage.h"

struct BFExplosion {
  int32_t age;   // frames since the spawn
  float alpha;   // 1.0 at the spawn
  float scale;   // size of both billboards, 1.0 at the spawn
  float x, y, z; // recomputed every update
  float height;  // y of the ring position
  float angle;   // angle on the ring, radians
  float radius;  // radius of the ring
};

// The light fields (lightRed .. ambientLevel) come from StageLightState.
struct BackgroundBFState : StageLightState {
  kiva::Texture* texSky = nullptr;
  kiva::Texture* texCloud = nullptr;
  kiva::Texture* texCloud2 = nullptr;
  kiva::Texture* texExp0 = nullptr;
  kiva::Texture* texExp1 = nullptr;
  kiva::Model* sky = nullptr;
  kiva::Model* cloud = nullptr;
  kiva::Model* cloud2 = nullptr;
  kiva::Model* exp0 = nullptr;
  kiva::Model* exp1 = nullptr;
  kiva::Camera* camera = nullptr;
  int32_t frameCount = 0;
  float cameraPhase = 0.0f;
  float cloudPhase = 0.0f;
  float cloud2Phase = 0.0f;
};

extern BackgroundBFState BackgroundBF;
extern std::vector<BFExplosion> BFExplosionList;

// The five entries of the manager.
void BackgroundBFInit();
void BackgroundBFReload();
void BackgroundBFExit();
void BackgroundBFUpdate();
void BackgroundBFDraw(int layer);
// Set-up steps of the draw.
void BackgroundBFSetCamera();
void BackgroundBFSetRenderState();
void BackgroundBFSetLight();
// The lightning: green 0.8, blue 0.6, ambient 1.0.
void BackgroundBFLightFlash();
// The field of view the camera uses now (degrees).
float BackgroundBFFieldOfView();
