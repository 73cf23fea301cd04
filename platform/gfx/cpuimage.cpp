/*
 * Shared CPU-side helpers: which formats are depth formats, and the scissor box a Clear uses for
 * one rectangle.
 */
#include "platform/gfx/cpuimage.h"

#include <algorithm>

namespace platform::gfx {

bool IsDepthFormat(Format f) {
  switch (f) {
    case FMT_D16_LOCKABLE: case FMT_D32: case FMT_D15S1: case FMT_D24S8:
    case FMT_D24X8: case FMT_D24X4S4: case FMT_D16:
      return true;
    default:
      return false;
  }
}

Rect ClearRect(const Viewport& vp, const Rect* rects, uint32_t count, uint32_t i) {
  // The viewport becomes a box first (x 10, width 100 gives left 10, right 110); rects[i] can then
  // only narrow it by intersection.
  Rect r{static_cast<int32_t>(vp.x), static_cast<int32_t>(vp.y), static_cast<int32_t>(vp.x + vp.width),
         static_cast<int32_t>(vp.y + vp.height)};
  if (count) {
    r.left = std::max(r.left, rects[i].left);
    r.top = std::max(r.top, rects[i].top);
    r.right = std::min(r.right, rects[i].right);
    r.bottom = std::min(r.bottom, rects[i].bottom);
  }
  return r;
}

}  // namespace platform::gfx
