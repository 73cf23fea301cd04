// The battle camera: centre on the fighters' midpoint, zoom out as they move
// apart, and short close-ups through focus requests.
#pragma once
#include <cstdint>
#include <vector>

namespace kiva {
class Camera;
}

struct CameraFocus {
  int32_t serial;    // fighter to follow, or -1 for the fixed point
  float pos[3];      // the fixed point
  float zoom;        // zoom the request pulls toward
  int32_t framesLeft;
  float weight;      // 0..1, 0 when added
};

extern float CameraCentre[2];
extern float CameraZoom;
extern float CameraBaseZoom;
extern std::vector<CameraFocus> CameraFocusList;

void CameraInit();
void CameraExit();
void CameraAddFocus(int frames, int serial, const float pos[3], float zoom);
// Ends every close-up at once (a push between the fighters).
void CameraClearFocus();
void CameraUpdate();
void CameraSetBattleView();
void CameraSetScreenView(kiva::Camera* camera);
