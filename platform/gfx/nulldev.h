// The null graphics backend: no window and no GPU. Resources are CPU images,
// every device call is counted, each draw is kept in a small draw log, and
// pre-transformed (XYZRHW) draws are rasterised in software into the current
// render target so headless screenshots show real pictures. Draws of
// untransformed vertices and of vertex-shader handles are only counted and
// logged. There is no depth test.
#pragma once
#include <cstdint>
#include <string>

#include "platform/gfx/device.h"

namespace platform::gfx {

// ---------------------------------------------------------------- test hooks
// Replaces the display modes the null system offers and its current
// (desktop) mode. modes null or count 0 goes back to the built-in list
// (640x480, 800x600, 1024x768 at X8R8G8B8 and R5G6B5; desktop 800x600
// X8R8G8B8). At most kMaxNullDisplayModes are kept.
constexpr uint32_t kMaxNullDisplayModes = 64;
void SetNullDisplayModes(const DisplayMode* modes, uint32_t count, const DisplayMode& current);
// Bit n set: creating a device at DeviceLevel n fails.
void SetNullCreateDeviceFailures(uint32_t levelMask);
// Software rasterisation of XYZRHW draws (on by default). Off, every draw
// is only counted and logged and clears leave the pixels as they are: long
// headless runs that take no pictures save the pixel work.
void SetNullRasterisation(bool on);
bool NullRasterisation();
// Built-in modes, no creation failures, empty draw log, rasterisation on.
void ResetNullBackend();

// One logged draw.
enum class DrawKind : uint32_t { UserPointer, IndexedUserPointer, Stream, IndexedStream };
struct DrawRecord {
  DrawKind kind;
  PrimitiveType type;
  uint32_t primCount;
  uint32_t vertexFormat;  // the vertex-shader handle current at the draw
};
constexpr uint32_t kNullDrawLogCapacity = 256;
// Draws since the last clear (all of them, also those no longer kept).
uint64_t NullDrawTotal();
// How many records are kept (the last kNullDrawLogCapacity draws).
uint32_t NullDrawLogSize();
// Kept record i, 0 the oldest kept; null when i is out of range.
const DrawRecord* NullDrawLogEntry(uint32_t i);
void ClearNullDrawLog();

// Vertex shaders of the most recently created null device: the description
// a live handle was created with (its text in text); false for a dead or
// unknown handle.
bool NullVertexShaderInfo(uint32_t handle, VertexShaderDesc* desc, std::string* text);
uint32_t NullVertexShaderCount();
// Constant register reg (0-255) and user clip plane index of that device.
bool NullShaderConstant(uint32_t reg, float out[4]);
bool NullClipPlane(uint32_t index, float out[4]);

}  // namespace platform::gfx
