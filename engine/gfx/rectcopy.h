// Kiva rectangle copies between surfaces: the clipping that textures and
// surfaces share, and the copy to or from the device's render target or
// back buffer.
#pragma once

#include "platform/gfx/device.h"

namespace kiva {

namespace gfx = platform::gfx;

// Clips the copy of the source rectangle (left, top, right, bottom) to the
// point (x, y) of a dstW x dstH destination: the destination point is clamped
// to 0 and the source moves in by what lies left of or above it; the source is
// cut where it would run past the destination's right or bottom edge, then
// kept inside its own srcW x srcH surface (moving the point along). Writes the
// source rectangle and destination point; false when nothing is left.
bool ClipRectCopy(int x, int y, int left, int top, int right, int bottom, int dstW, int dstH,
                  int srcW, int srcH, gfx::Rect* src, gfx::Point* dst);

// The routes of CopyDeviceRect.
enum DeviceCopyRoute {
  COPY_TO_RENDER_TARGET = 0,    // own -> render target
  COPY_FROM_RENDER_TARGET = 1,  // render target -> own
  COPY_FROM_BACK_BUFFER = 2,    // back buffer -> own
};

// Copies a clipped rectangle between `own` and the device's render target or
// back buffer. Every device surface taken for the copy goes back at once, so
// the device stays resettable. Nothing happens without a device.
void CopyDeviceRect(gfx::Surface* own, int route, int x, int y, int left, int top, int right,
                    int bottom);

}  // namespace kiva
