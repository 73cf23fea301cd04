// Format and rectangle rules both graphics backends follow on the CPU side.
#pragma once
#include <cstdint>

#include "platform/gfx/device.h"

namespace platform::gfx {

// A depth (or depth-and-stencil) format.
bool IsDepthFormat(Format f);

// The part of the viewport Clear touches for rectangle i: the whole viewport
// when count is 0, else the viewport clipped to rects[i]. May be empty
// (left >= right or top >= bottom).
Rect ClearRect(const Viewport& vp, const Rect* rects, uint32_t count, uint32_t i);

}  // namespace platform::gfx
