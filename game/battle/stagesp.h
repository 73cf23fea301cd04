// Stage SP (BackgroundId 19): a small planet in space. The planet of the
// stage-selection backdrop (its surface, dark under-layer and atmosphere) at
// the centre, a camera orbiting it, a dome of stars and a shell of dust quads
// that face the planet.
#pragma once
#include <cstdint>
#include <vector>

#include "game/battle/stage.h"

struct SPDust {
  float angleA;  // cos(angleA) x 460 gives x
  float angleB;  // sin(angleB) x 460 gives y, -0.75 .. 0.75
  float angleC;  // sin(angleC) x 460 gives z
  float unused;  // drawn with the others, read by nothing
};

// The light fields (lightRed .. ambientLevel) come from StageLightState.
struct BackgroundSPState : StageLightState {
  kiva::Texture* texSky = nullptr;      // "SP_sky"
  kiva::Texture* texDust = nullptr;     // "SP_noise00"
  kiva::Texture* texSurface = nullptr;  // "SL_shpere"
  kiva::Texture* texUnder = nullptr;    // "SL_shpereB"
  kiva::Texture* texAtmos = nullptr;    // "SL_atmos"
  kiva::Model* sky = nullptr;
  kiva::Model* dust = nullptr;          // one quad, drawn at every dust record
  kiva::Model* surface = nullptr;
  kiva::Model* under = nullptr;
  kiva::Model* atmos = nullptr;
  kiva::Camera* camera = nullptr;
  float orbitAngle = 0.0f;
  float bobPhase = 0.0f;
};

extern BackgroundSPState BackgroundSP;
// The dust shell: 100 records, drawn again by init and by every reload.
extern std::vector<SPDust> SPDustList;

// The five entries of the manager.
void BackgroundSPInit();
void BackgroundSPReload();
void BackgroundSPExit();
void BackgroundSPUpdate();
void BackgroundSPDraw(int layer);
// Set-up steps of the draw.
void BackgroundSPSetCamera();
void BackgroundSPSetRenderState();
void BackgroundSPSetLight();
// Where a dust quad stands.
kiva::Vector3 BackgroundSPDustPosition(const SPDust& dust);
// The camera's eye now.
kiva::Vector3 BackgroundSPEye();
