// Stage CY (BackgroundIds 12 and 14, one module): a city at night in flames,
// seen by a camera that circles it slowly. The city, a glowing fire layer
// over it, fires burning at 22 fixed points, smoke rising from the same
// points, and a central tower lit from below.
#pragma once
#include <cstdint>
#include <vector>

#include "game/battle/stage.h"

inline constexpr int kCYFirePointCount = 22;
inline constexpr int kCYSmokeFrames = 4;
inline constexpr int kCYFlameFrames = 6;

struct CYFirePoint {
  float x, z;
};

struct CYSmoke {
  float x, y, z;
  float alpha;
  float red;    // red of the puff's colour; green and blue stay 0
  float size;   // uniform scale
  int32_t frame;  // animation counter
};

struct CYFlame {
  float x, y, z;
  float alpha;
  float scale;
  int32_t age;
};

// The light fields (lightRed .. ambientLevel) come from StageLightState.
struct BackgroundCYState : StageLightState {
  kiva::Model* city = nullptr;      // "mdl\\city.x"
  kiva::Model* cityFire = nullptr;  // "mdl\\city_f.x", the fire glow over the city
  kiva::Model* tower = nullptr;     // "mdl\\tower.x"
  kiva::Texture* texSmoke[kCYSmokeFrames] = {};  // "CY_smoke_00" ..
  kiva::Texture* texFlame[kCYFlameFrames] = {};  // "CY_flame00" ..
  kiva::Model* smoke[kCYSmokeFrames] = {};       // billboards shared by every puff
  kiva::Model* flame[kCYFlameFrames] = {};       // billboards shared by every flame
  kiva::Camera* camera = nullptr;
  int32_t frameCount = 0;
};

extern BackgroundCYState BackgroundCY;
extern std::vector<CYFirePoint> CYFirePointList;
extern std::vector<CYSmoke> CYSmokeList;
extern std::vector<CYFlame> CYFlameList;

// The five entries of the manager.
void BackgroundCYInit();
void BackgroundCYReload();
void BackgroundCYExit();
void BackgroundCYUpdate();
void BackgroundCYDraw(int layer);
// Set-up steps of the draw; the light comes from above (flag 0) or from
// below (flag 1).
void BackgroundCYSetCamera();
void BackgroundCYSetRenderState();
void BackgroundCYSetLight(int fromBelow);
// The puffs rise, drift and darken; the flames grow and fade.
void BackgroundCYUpdateSmoke();
void BackgroundCYUpdateFlames();
// The field of view the camera uses now (degrees).
float BackgroundCYFieldOfView();
// The billboard a flame of this age shows, and the one of a puff's frame.
int BackgroundCYFlameFrame(int32_t age);
int BackgroundCYSmokeFrame(int32_t frame);
