// Shared by the graphics backends only: backend factories and the test hooks'
// state (forced loss, failing resets, texture-memory override, call counts).
#pragma once
#include "platform/gfx/device.h"

namespace platform::gfx {

System* CreateNullSystem();
System* CreateGLSystem();  // null when no GL context can be made

// Present: returns true once after ForceDeviceLoss (the device is then lost
// until a Reset succeeds).
bool ConsumeForcedLoss();
// Reset: returns true while forced reset failures remain (and counts one down).
bool ConsumeResetFailure();
// 0 when not overridden.
uint32_t TextureMemOverride();
void CountCall(Call call);

}  // namespace platform::gfx
