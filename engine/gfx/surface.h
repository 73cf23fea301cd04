// Kiva surfaces: device surfaces that are not textures. Image surfaces filled
// from a pack entry (read on the processor), D16 depth buffers and lockable
// render targets. Depth buffers and render targets are rebuilt after a device
// reset; image surfaces live in system memory and keep their pixels.
#pragma once
#include <cstdint>

#include "engine/app/app.h"
#include "engine/app/refobject.h"
#include "engine/gfx/device.h"
#include "platform/gfx/device.h"

namespace kiva {

// Format kinds of CreateSurfaceFromPack.
enum SurfaceFormatKind : int {
  FORMAT_SCREEN = 1,         // the screen (back-buffer) format
  FORMAT_TEXTURE = 2,        // the device's texture format without alpha
  FORMAT_TEXTURE_ALPHA = 3,  // the device's texture format with alpha
  FORMAT_WIDEUSE = 4,        // A8R8G8B8 whatever the device prefers
};

class Surface : public RefObject, public RenderTargetOwner {
 public:
  Surface();
  ~Surface() override;

  // Render targets and depth buffers release their device surface...
  virtual void OnLost();
  // ...and rebuild it here (contents are lost). Image surfaces do nothing.
  virtual void OnRestore();
  virtual int GetWidth() const { return width_; }
  virtual int GetHeight() const { return height_; }
  virtual int GetFormat() const { return format_; }
  // Render targets only: makes this the device's target, with no depth buffer.
  virtual int SetAsRenderTarget();
  // Depth buffers only: keeps the current target and makes this its depth
  // buffer; the device recovery sets it again after every reset.
  virtual int SetAsDepthBuffer();
  virtual int Lock(void** bits, int* pitch);
  virtual void Unlock();
  virtual void CopyToRenderTarget(int x, int y, int left, int top, int right, int bottom);
  virtual void CopyFromRenderTarget(int x, int y, int left, int top, int right, int bottom);
  virtual void CopyFromBackBuffer(int x, int y, int left, int top, int right, int bottom);
  // The device surface (no reference added); null while lost or invalid.
  virtual platform::gfx::Surface* GetD3DSurface() const { return surface_; }

  int IsValid() const { return valid_; }
  int IsRenderTarget() const { return renderTarget_; }
  int IsDepthBuffer() const { return depthBuffer_; }

 private:
  friend struct SurfaceFactory;
  void CopyRectDevice(int which, int x, int y, int left, int top, int right, int bottom);
  // After a device rebuild: the depth buffer set last is set again.
  void ReapplyTarget(int force) override;

  int renderTarget_ = 0;
  int depthBuffer_ = 0;
  int locked_ = 0;
  int valid_ = 0;
  platform::gfx::Surface* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int format_ = 0;
  int countedBytes_ = 0;  // what creation added to the video-memory tally
};

// ---- factories: always return an object; IsValid() tells success ----
Surface* CreateSurfaceFromPack(const char* packPath, const char* name, int formatKind,
                               ProgressCallback progress);
Surface* CreateDepthBuffer(int width, int height, ProgressCallback progress);
Surface* CreateRenderTarget(int width, int height, ProgressCallback progress);

// ---- service ----
void InitializeSurface();
void DestroySurface();
void SurfaceOnLostAll();
void SurfaceOnRestoreAll();
int GetSurfaceCount();

}  // namespace kiva
