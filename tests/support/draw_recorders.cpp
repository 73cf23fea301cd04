/*
 * ModelRecorder gathers the calls made on it into pending_, and Render copies that state into the
 * log, which may be shared between recorders. ResetTransform clears the transform and colour but
 * keeps the call trail.
 */
#include "support/draw_recorders.h"

#include "platform/gfx/device.h"

namespace gfx = platform::gfx;

int ModelRecorder::ResetTransform() {
  // The call trail survives the reset, so the "reset" entry sits after any calls made since the
  // last render.
  std::vector<std::string> calls = std::move(pending_.calls);
  pending_ = Drawn{};
  pending_.calls = std::move(calls);
  pending_.calls.push_back("reset");
  return 0;
}

void ModelRecorder::SetDiffuse(float a, float r, float g, float b, int) {
  pending_.calls.push_back("diffuse");
  pending_.diffuse = true;
  pending_.a = a;
  pending_.r = r;
  pending_.g = g;
  pending_.b = b;
}

void ModelRecorder::SetScale(float x, float y, float z) {
  pending_.calls.push_back("scale");
  pending_.scaled = true;
  pending_.sx = x;
  pending_.sy = y;
  pending_.sz = z;
}

void ModelRecorder::SetPosition(float x, float y, float z) {
  pending_.calls.push_back("position");
  pending_.x = x;
  pending_.y = y;
  pending_.z = z;
}

void ModelRecorder::Turn(char axis, kiva::Angle16 a) {
  pending_.calls.push_back("rotate");
  pending_.axes.push_back(axis);
  pending_.turns.push_back(a);
}

void ModelRecorder::Render() {
  uint32_t src = 0, dst = 0;
  // The blend mode is named only when both states are cached, which is when the call answers 1.
  const bool known = kiva::GetCachedRenderState(gfx::RS_SRCBLEND, &src) == 1 &&
                     kiva::GetCachedRenderState(gfx::RS_DESTBLEND, &dst) == 1;
  pending_.blend = 0;
  if (known && src == gfx::BLEND_SRCALPHA && dst == gfx::BLEND_INVSRCALPHA) pending_.blend = kiva::BlendNormal;
  if (known && src == gfx::BLEND_SRCALPHA && dst == gfx::BLEND_ONE) pending_.blend = kiva::BlendAdd;
  pending_.model = this;
  log->push_back(pending_);
  // Only the trail is cleared. A later render without a reset repeats the same transform and
  // colour.
  pending_.calls.clear();
}
