// Kiva graphics device service: owns the device of platform/gfx, chooses the
// formats and device level, presents frames, rebuilds a lost device, keeps the
// video-memory tally and takes screenshots.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"

namespace kiva {

namespace gfx = platform::gfx;

// Service start and end (called by the application core).
int InitializeDirectXGraphics();
void DestroyDirectXGraphics();
void SetFullColorScreen();
void SetFullColorTexture();
// Our own: puts both full-colour requests back to 0 (tests, restarts).
void ResetFullColorRequests();
// Our own: which backend the service starts (the null device when headless).
void SetGraphicsBackend(gfx::Backend backend);
gfx::Backend GetGraphicsBackend();

// Services that hold device resources register what to do on loss and
// restore; RecoverDevice calls them in this slot order.
enum DeviceLossSlot {
  LOSS_SURFACE, LOSS_TEXTURE, LOSS_SPRITE, LOSS_LISTSPRITE, LOSS_PRIMITIVE2,
  LOSS_PRIMITIVE3D, LOSS_PERTICLE, LOSS_MODEL, LOSS_SCENE, LOSS_SLOT_COUNT
};
void SetDeviceLossHandler(DeviceLossSlot slot, void (*lost)(), void (*restore)());

// The object that made itself the current render target; after a device
// rebuild its ReapplyTarget is called with RecoverDevice's force argument.
class RenderTargetOwner {
 public:
  virtual ~RenderTargetOwner() = default;
  virtual void ReapplyTarget(int force) = 0;
};
// null: none.
void SetRenderTargetOwner(RenderTargetOwner* owner);
RenderTargetOwner* GetRenderTargetOwner();

// Sends the current camera's view and projection again after a device
// rebuild (set by the camera service; null: none).
void SetCameraReapplyHook(void (*reapply)());

// Frames and loss.
void FlipScreen();
void RecoverDevice(int force);

// ---- queries ----
gfx::Device* GetDevice();
// Our own: 1 when there is a device whose pictures hold pixels (the GL
// device, or the null device while it rasterises). Without one, images
// loaded from packs keep their sizes and formats but are not decoded.
int DeviceShowsPixels();
gfx::Format GetBackBufferFormat();
// The full-colour format when full-colour textures were requested, else the
// normal (alpha) format.
gfx::Format GetTextureFormatNormal();
gfx::Format GetTextureFormatAlpha();
int IsSoftwareVertexProcessing();
uint32_t GetSkinningMatrixCount();
uint32_t GetMaxTextureWidth();
uint32_t GetMaxTextureHeight();
uint32_t GetFreeVideoMemoryMB();
// left = x, top = y, right = x + width, bottom = y + height.
void GetViewportRect(gfx::Rect* out);
// The back buffer (a new reference; Release it). 1 on success.
int GetBackBuffer(gfx::Surface** out);
// Our own: the chosen device level and the capabilities read from the device.
gfx::DeviceLevel GetDeviceLevel();
const gfx::Caps& GetDeviceCapsCached();

// The viewport kept by the service: stored and sent to the device (the
// default states set it).
void SetDeviceViewport(const gfx::Viewport& viewport);

// ---- video-memory tally (bytes) ----
void AddVideoMemory(int32_t bytes);
int32_t GetVideoMemory();
int32_t GetVideoMemoryPeak();

// ---- back buffer ----
// 1 when locked (also when it already was: then the earlier lock's bits and
// pitch are given and nothing is locked again).
int LockBackBuffer(void** bits, int32_t* pitch);
// 0 when not locked.
int UnlockBackBuffer();
// A bottom-up 24-bit BMP: its rows are padded to 4 bytes, and its 54-byte
// header (file and info headers, no palette) is written to header[0..53].
constexpr int kBmpHeaderBytes = 54;
int BmpRowBytes24(int width);
void WriteBmpHeader24(uint8_t* header, int width, int height);

// The 24-bit BMP (bottom-up, 54-byte header) of the back buffer at the
// engine screen size, into *bmp. 1 when made; 0 (and *bmp empty) when the
// back buffer cannot be locked.
int EncodeScreenshot(std::vector<uint8_t>* bmp);
// That BMP saved as path (platform::ReplaceFile: written whole beside it,
// then renamed over what was there; a folder at the name refuses it). 1 when
// written; 0 when the back buffer cannot be locked or the file cannot be
// written (errno holds the reason).
int SaveScreenshot(const char* path);

// ---- tables ----
uint32_t BytesPerPixel(uint32_t format);
// The format's name (static text); also copied into out when given (out
// must hold 32 bytes).
const char* FormatName(uint32_t format, char* out = nullptr);
// A Japanese description of a result code (static text; the flag changes nothing).
const char* D3DErrorText(gfx::Result code, int flag = 0);

}  // namespace kiva
