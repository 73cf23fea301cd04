// Kiva composed vertex shaders: a mesh's shader selection (transform,
// lighting, texture-coordinate effect, fog) picks four text fragments that
// are joined into one vs.1.1 shader and created on the device, plus the
// service list of shaders and the Scene service with its default shader.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/app/refobject.h"
#include "platform/gfx/device.h"

namespace kiva {

// One value from each group, and their bitwise or (the render-state cache key).
struct ShaderSelection {
  uint32_t transform;
  uint32_t lighting;
  uint32_t effect;
  uint32_t fog;
  uint32_t combined;
};

enum : uint32_t {
  TRANSFORM_PLAIN = 0x1, TRANSFORM_MORPH = 0x2, TRANSFORM_SKIN = 0x4, TRANSFORM_SKIN_MORPH = 0x8,
  LIGHTING_NONE = 0x100, LIGHTING_VERTEX = 0x200, LIGHTING_MATERIAL = 0x400, LIGHTING_DIRECTIONAL = 0x800,
  LIGHTING_HEMISPHERE = 0x1000, LIGHTING_DEPTH = 0x2000,
  EFFECT_TEXTURE = 0x10000, EFFECT_TOON0 = 0x20000, EFFECT_TOON1 = 0x200000,
  EFFECT_STEALTH0 = 0x40000, EFFECT_STEALTH1 = 0x400000, EFFECT_REFLECT0 = 0x80000,
  EFFECT_REFLECT1 = 0x800000, EFFECT_SHADOW0 = 0x100000, EFFECT_SHADOW1 = 0x1000000,
  EFFECT_TOON_REFLECT = 0x2000000, EFFECT_REFLECT_TOON = 0x4000000,
  FOG_OFF = 0x10000000, FOG_LINEAR_DEPTH = 0x20000000, FOG_RADIAL = 0x40000000,
};

constexpr uint32_t kNoShader = 0xFFFFFFFFu;

// The declaration of a selection: where v0..v7 lie in the vertex layout of
// the mesh kind the transform selects.
struct VertexDeclaration {
  platform::gfx::VertexShaderDesc desc;
};

class VertexShader : public RefObject {
 public:
  VertexShader() = default;
  ~VertexShader() override;

  virtual uint32_t GetHandle() const { return handle_; }
  // The shader text handed to the device (our build keeps the text as its code).
  virtual const char* GetCode() const { return code_; }
  // Reads a whole shader text file (relative to the program's folder) and
  // creates it with the declaration.
  virtual bool CreateFromFile(const char* path, const VertexDeclaration* declaration);
  virtual bool CreateFromText(const char* text, const VertexDeclaration* declaration);
  virtual bool Compose(ShaderSelection* selection);
  // null for an unknown transform kind. The result is a shared table entry.
  virtual const VertexDeclaration* GetDeclaration(const ShaderSelection* selection);
  virtual void Unused(int, int) {}
  // Each writes the group's fragment text into buffer (cut to size - 1
  // characters) and returns its length.
  virtual size_t GetTransformFragment(char* buffer, size_t size, const ShaderSelection* selection);
  virtual size_t GetLightingFragment(char* buffer, size_t size, const ShaderSelection* selection);
  virtual size_t GetEffectFragment(char* buffer, size_t size, const ShaderSelection* selection);
  virtual size_t GetFogFragment(char* buffer, size_t size, const ShaderSelection* selection);

 private:
  void DeleteDeviceShader();
  uint32_t handle_ = kNoShader;
  char* code_ = nullptr;
  // The selection the next CreateFromText describes to the device.
  ShaderSelection pending_{};
  bool hasPending_ = false;
};

VertexShader* NewVertexShader();
void InitializeVertexShader();
void DestroyVertexShader();
int GetVertexShaderCount();

// ---- Scene service ----
int InitializeScene();
void DestroyScene();
// The default shader's handle (kNoShader when it could not be made).
uint32_t GetSceneShaderHandle();
void SceneOnLostDevice();
void SceneOnResetDevice();

}  // namespace kiva
