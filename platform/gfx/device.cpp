// Backend dispatch, vertex sizes, and the state behind the test hooks that
// both backends share (forced loss, failing resets, texture-memory override,
// call counts).
#include "platform/gfx/device.h"

#include "platform/gfx/device_internal.h"

namespace platform::gfx {

namespace {

// Set by ForceDeviceLoss and cleared by the first ConsumeForcedLoss, so one forced loss is
// reported exactly once.
bool g_forcedLoss = false;
// Pending forced Reset failures, counted down by ConsumeResetFailure; never negative.
int g_resetFailures = 0;
uint32_t g_textureMemOverride = 0;
uint64_t g_callCounts[static_cast<int>(Call::Count_)] = {};

}  // namespace

System* CreateSystem(Backend backend) {
  switch (backend) {
    case Backend::Null: return CreateNullSystem();
    case Backend::GL: return CreateGLSystem();
  }
  // Reached only for a Backend value outside the enum.
  return nullptr;
}

uint32_t VertexSize(uint32_t fvf) {
  uint32_t size = 0;
  switch (fvf & FVF_POSITION_MASK) {
    case FVF_XYZ: size = 12; break;
    case FVF_XYZRHW: size = 16; break;
    case FVF_XYZB1: size = 16; break;
    case FVF_XYZB2: size = 20; break;
    case FVF_XYZB3: size = 24; break;
    case FVF_XYZB4: size = 28; break;
    case FVF_XYZB5: size = 32; break;
    default: break;
  }
  if (fvf & FVF_NORMAL) size += 12;
  if (fvf & FVF_PSIZE) size += 4;
  if (fvf & FVF_DIFFUSE) size += 4;
  if (fvf & FVF_SPECULAR) size += 4;
  // The texture count sits in bits 8..11, two floats each: FVF_XYZ | FVF_DIFFUSE | FVF_TEX1 gives
  // 12 + 4 + 8 = 24 bytes.
  size += ((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT) * 8;
  return size;
}

void ForceDeviceLoss() { g_forcedLoss = true; }
// Negative counts clamp to 0, so ConsumeResetFailure only ever counts down from zero or more.
void SetResetFailures(int count) { g_resetFailures = count > 0 ? count : 0; }
void SetAvailableTextureMemOverride(uint32_t bytes) { g_textureMemOverride = bytes; }

bool ConsumeForcedLoss() {
  bool lost = g_forcedLoss;
  g_forcedLoss = false;
  return lost;
}

bool ConsumeResetFailure() {
  if (g_resetFailures <= 0) return false;
  --g_resetFailures;
  return true;
}

uint32_t TextureMemOverride() { return g_textureMemOverride; }

void CountCall(Call call) {
  int i = static_cast<int>(call);
  // Out-of-range values, Count_ included, are ignored instead of indexing past the array.
  if (i >= 0 && i < static_cast<int>(Call::Count_)) ++g_callCounts[i];
}

uint64_t GetCallCount(Call call) {
  int i = static_cast<int>(call);
  if (i < 0 || i >= static_cast<int>(Call::Count_)) return 0;
  return g_callCounts[i];
}

void ResetCallCounts() {
  for (auto& c : g_callCounts) c = 0;
}

}  // namespace platform::gfx
