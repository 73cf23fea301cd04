// Kiva rectangle copies (see rectcopy.h).
#include "engine/gfx/rectcopy.h"

#include "engine/gfx/device.h"

namespace kiva {

// Worked example: x = -10, left 0, right 100, dstW 50 gives dst.x 0, src.left 10 and src.right 60
// (0 + 50 + 10), so 50 columns land on 0 to 49. The first rejection stops an empty or reversed
// rectangle before the source clamps; the last catches one that the clamps emptied.
bool ClipRectCopy(int x, int y, int left, int top, int right, int bottom, int dstW, int dstH,
                  int srcW, int srcH, gfx::Rect* src, gfx::Point* dst) {
  dst->x = x > 0 ? x : 0;
  dst->y = y > 0 ? y : 0;
  src->left = x < 0 ? left - x : left;
  src->top = y < 0 ? top - y : top;
  src->right = (x + right - left > dstW) ? left + dstW - x : right;
  src->bottom = (y + bottom - top > dstH) ? top + dstH - y : bottom;
  if (src->right <= src->left || src->bottom <= src->top) return false;
  if (src->left < 0) {
    dst->x -= src->left;
    src->left = 0;
  }
  if (src->top < 0) {
    dst->y -= src->top;
    src->top = 0;
  }
  if (src->right > srcW) src->right = srcW;
  if (src->bottom > srcH) src->bottom = srcH;
  return src->right > src->left && src->bottom > src->top;
}

void CopyDeviceRect(gfx::Surface* own, int route, int x, int y, int left, int top, int right,
                    int bottom) {
  gfx::Device* dev = GetDevice();
  if (dev == nullptr || own == nullptr) return;
  gfx::Surface* other = nullptr;
  // Every route but COPY_FROM_BACK_BUFFER, unknown values included, takes the render target; only
  // COPY_TO_RENDER_TARGET makes `own` the source.
  const gfx::Result r = route == COPY_FROM_BACK_BUFFER ? dev->GetBackBuffer(&other)
                                                       : dev->GetRenderTarget(&other);
  if (r >= 0 && other != nullptr) {
    gfx::Surface* src = route == COPY_TO_RENDER_TARGET ? own : other;
    gfx::Surface* dst = route == COPY_TO_RENDER_TARGET ? other : own;
    const gfx::SurfaceDesc dd = dst->GetDesc();
    const gfx::SurfaceDesc sd = src->GetDesc();
    gfx::Rect rect{};
    gfx::Point point{};
    if (ClipRectCopy(x, y, left, top, right, bottom, static_cast<int>(dd.width),
                     static_cast<int>(dd.height), static_cast<int>(sd.width),
                     static_cast<int>(sd.height), &rect, &point))
      dev->CopyRects(src, &rect, 1, dst, &point);
  }
  // Released even when the getter failed but still handed back a surface.
  if (other != nullptr) other->Release();
}

}  // namespace kiva
