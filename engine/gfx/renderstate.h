// Kiva render states: caches in front of the device's render states,
// texture-stage states, stage textures and vertex format; the default states;
// the engine's blend and fill modes; fog; the frame calls; the 2D drawing
// state with its untextured primitives; 2D polygon clipping for sprites; pixel
// rectangle copies for textures; and the four directional lights that the
// composed vertex shaders read.
#pragma once
#include <cstdint>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "platform/gfx/device.h"

namespace kiva {

namespace gfx = platform::gfx;

// ARGB, alpha in the top byte.
using Color32 = uint32_t;

enum BlendMode : int {
  BlendNone = 0,
  BlendNormal = 1,
  BlendAdd = 2,
  BlendSub = 3,
  BlendMul = 4,
  BlendOneOne = 5,
  BlendBright = 6,
  BlendReverse = 7,
};

// 2D colour vertex (XYZRHW | DIFFUSE).
struct Vertex2D {
  float x, y, z, rhw;
  Color32 color;
};
static_assert(sizeof(Vertex2D) == 20);
constexpr uint32_t kFvf2D = gfx::FVF_XYZRHW | gfx::FVF_DIFFUSE;

// Sprite clip vertex: position, colour and four texture-coordinate pairs.
struct SpriteClipVertex {
  float x, y, z, rhw;
  Color32 color;
  float uv[4][2];
};
static_assert(sizeof(SpriteClipVertex) == 52);

// A locked block of pixels (width and height are read by StretchPixelRect).
struct PixelBlock {
  void* bits;
  int32_t pitch;
  int32_t width;
  int32_t height;
};

// ---- caches ----
// Sets a render state unless the cache already holds the value.
void SetRenderStateCached(uint32_t state, uint32_t value);
void SetTextureStageStateCached(uint32_t stage, uint32_t state, uint32_t value);
// 0 with no device call when the stage already holds the texture, else the
// device's result. The platform texture for now (the engine Texture hands
// its GetD3DTexture()).
gfx::Result SetTextureCached(gfx::Texture* texture, uint32_t stage);
// 1 when key is the cached vertex-shader key; else caches it and returns 0
// (the caller then sets the shader on the device).
int IsCurrentVertexShader(uint32_t key);
// Sets the device's vertex shader to a handle (0: none). 1 on success.
int SetVertexShaderObject(uint32_t handle);
// The cached value of a state: 1 and the value when known, else 0.
int GetCachedRenderState(uint32_t state, uint32_t* value);
int GetCachedTextureStageState(uint32_t stage, uint32_t state, uint32_t* value);
// After a device rebuild: forgets the stage textures and sends every known
// render state and texture-stage state to the device again.
void ResendCachedStates();

// ---- modes ----
void SetBlendMode(int mode);  // BlendMode; unknown modes change nothing
void SetFillMode(int mode);   // 0 point, 1 wireframe, 2 flat, 3 Gouraud
void SetFog(float fogNear, float fogFar, Color32 color);
float GetFogNear();
float GetFogFar();

// ---- default states ----
void ResetDeviceStates();
// Half-texel inset of the textured 2D draws (0.5 after ResetDeviceStates).
void SetTexelInset(float inset);
float GetTexelInset();

// ---- frame calls ----
int BeginScene();
void EndScene();
void ClearTarget(Color32 color);
void ClearDepth(float z);
void ResetRenderTarget();

// ---- 2D drawing ----
void Begin2DBlend(int mode);
void End2DBlend();
void DrawGradientRect(const gfx::Rect& rect, Color32 c1, Color32 c2, Color32 c3, Color32 c4);
void DrawLine(float x1, float y1, float x2, float y2, Color32 color);
void DrawRect(const gfx::Rect& rect, Color32 color);

// Clips a convex polygon (at most kMaxClipInput vertices) to the rectangle
// and writes it as a triangle list; out must hold 3 * (count + 2) vertices
// (15 for a triangle). Returns the number of triangles.
constexpr int kMaxClipInput = 8;
int ClipPolygon2D(const SpriteClipVertex* in, SpriteClipVertex* out, const gfx::Rect& clip, int count);

// ---- pixel rectangles (formats 21 to 26) ----
int CopyPixelRect(PixelBlock* dst, const gfx::Point& dstPoint, const PixelBlock* src, const gfx::Rect& srcRect,
                  uint32_t format, ProgressCallback progress);
int StretchPixelRect(PixelBlock* dst, const PixelBlock* src, uint32_t format, ProgressCallback progress);

// ---- lights (index 0 to 3) ----
constexpr int kLightCount = 4;
enum LightType : uint32_t { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };
struct ColorValue {
  float r, g, b, a;
};
// The layout of the device's light record.
struct LightRecord {
  uint32_t type;
  ColorValue diffuse, specular, ambient;
  Vector3 position, direction;
  float range, falloff, attenuation0, attenuation1, attenuation2, theta, phi;
};
void EnableLight(int index, int on);
int IsLightEnabled(int index);
void SetAmbient(float value);
float GetAmbient();
void SetLightColor(int index, float r, float g, float b);
// Normalises the caller's vector in place and stores it.
void SetLightDirection(int index, Vector3& direction);
void GetLightColor(int index, float* r, float* g, float* b);
void GetLightDirection(int index, Vector3* direction);
void GetLightPosition(int index, Vector3* position);
// The whole record (null for a bad index).
const LightRecord* GetLight(int index);

}  // namespace kiva
