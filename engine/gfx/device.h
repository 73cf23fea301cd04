// Kiva graphics device service: owns the device of platform/gfx, chooses the
// formats and device level, presents frames, rebuilds a lost device, keeps the
// video-memory tally and takes screenshots.
#pragma once
#include <cstdint>
#include "platform/gfx/device.h"

namespace kiva {

namespace gfx = platform::gfx;

// Service start and end (called by the application core).
int InitializeDirectXGraphics();
void DestroyDirectXGraphics();
void SetFullColorScreen();
void SetFullColorTexture();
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

// Frames and loss.
void FlipScreen();
void RecoverDevice(int force);

gfx::Device* GetDevice();

}  // namespace kiva
