// Speed lines: a textured sphere seen from its centre through an orthographic
// camera, lit only near the picture's edges by a black fog over its middle,
// its texture scrolling so that the lines stream. Requests are queued with
// SpeedlineAdd; each running request draws the sphere once with its own
// level, spin, tilt and scroll. Drawn right after the darkening, over the
// stage background only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiva {
class Camera;
class Model;
class Texture;
}  // namespace kiva

struct SpeedlineRequest {
  int32_t frames;  // hold frames left; counted down every update, also below 0
  float spin;      // radians about the sphere's own Y axis (the view axis)
  float tilt;      // radians about its own Z axis after the spin
  float level;     // 0 at the request, 0..1: the sphere's opacity
  float scroll;    // texture offset, 0..1
};

extern std::vector<SpeedlineRequest> SpeedlineList;
constexpr size_t kSpeedlineListReserve = 32;

// The module's engine objects (null outside a battle).
struct SpeedlineObjects {
  kiva::Camera* camera;
  kiva::Texture* texture;  // "speedline" of "mdl\systemMdl.dat"
  kiva::Model* sphere;     // radius 800, 50 x 50
};
extern SpeedlineObjects SpeedlineParts;

void SpeedlineInit();
void SpeedlineExit();
// The position is not used.
void SpeedlineAdd(int frames, const float position[3], float spin, float tilt);
// One ramp step (as the darkening's) and a scroll of 0.025 for every request.
void SpeedlineUpdate();
void SpeedlineDraw();
