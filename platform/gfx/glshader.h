// Fixed-function emulation and composed vertex shaders for the GL backend:
// the state that selects one generated GLSL program (vertex format kind or
// vertex-shader selection, stage combiners, alpha test, fog, user clip
// planes) and the generator of its vertex and fragment sources.
#pragma once
#include <compare>
#include <cstdint>
#include <string>

#include "platform/gfx/device.h"

namespace platform::gfx {

// Attribute locations shared by every generated program.
// Fixed-function programs use the first seven; vertex-shader programs read
// their input registers v0..v7 at locations 0..7 (attributes "aV0".."aV7").
enum GLAttrib : uint32_t { kAttribPos = 0, kAttribDiffuse = 1, kAttribSpecular = 2, kAttribTex0 = 3, kAttribCount = 8 };

struct GLStageKey {
  uint8_t colorOp = 0, colorArg1 = 0, colorArg2 = 0, colorArg0 = 0;
  uint8_t alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0, alphaArg0 = 0;
  uint8_t texCoord = 0;    // texture-coordinate set the stage samples
  uint8_t hasTexture = 0;  // a texture is bound (else TEXTURE reads opaque white)
  auto operator<=>(const GLStageKey&) const = default;
};

enum GLFogKind : uint8_t { kFogOff = 0, kFogSpecularAlpha = 1, kFogLinearDepth = 2, kFogShader = 3 };

// A vertex shader made by CreateVertexShader: what it computes and how its
// inputs are read (offsets and stride do not shape the program).
struct GLShaderKey {
  uint8_t on = 0;  // a vertex shader replaces the fixed-function vertex stage
  uint8_t kind = 0;  // VertexShaderKind
  uint32_t transform = 0, lighting = 0, effect = 0, fog = 0;
  uint8_t inputType[kVertexShaderInputs] = {};
  auto operator<=>(const GLShaderKey&) const = default;
};

// Texture-coordinate sets a vertex shader hands to the stages (oT0, oT1).
constexpr uint8_t kShaderTexCoords = 2;

struct GLProgramKey {
  uint8_t rhw = 0;        // pre-transformed (XYZRHW) vertices
  uint8_t diffuse = 0;    // the format has a diffuse colour
  uint8_t specular = 0;   // the format has a specular colour
  uint8_t texCount = 0;   // texture-coordinate sets in the format (0..4)
  uint8_t alphaFunc = 0;  // 0: alpha test off, else the comparison (Cmp)
  uint8_t fog = kFogOff;
  uint8_t specularAdd = 0;  // SPECULARENABLE with a specular colour
  uint8_t flat = 0;         // SHADE_FLAT
  uint8_t clip = 0;         // user clip planes are written (gl_ClipDistance[0..5])
  GLStageKey stages[kMaxTextureStages];
  GLShaderKey shader;
  auto operator<=>(const GLProgramKey&) const = default;
};

// Uniform names used by the generated sources.
//   uViewport  vec4 (x, y, 1/width, 1/height) of the viewport in target pixels
//   uDepth     vec2 (minZ, 1/(maxZ-minZ) or 0) for pre-transformed depth
//   uWVP, uWV  mat4 world*view*projection and world*view (row-major as given)
//   uFogParams vec2 (fog end, 1/(end-start))
//   uFogColor  vec3, uTFactor vec4, uAlphaRef float (0..255), uTex0..uTex3
//   uClip      vec4[6] user clip planes in Direct3D clip space
//   c          vec4[96] vertex-shader constant registers
std::string GenerateVertexSource(const GLProgramKey& key);
// Whether a desc describes a vertex shader GenerateVertexSource can build
// (known kind and selection values, v0 present, inputs inside the stride).
bool ValidShaderDesc(const VertexShaderDesc& desc);
std::string GenerateFragmentSource(const GLProgramKey& key);

// Brings a key into its canonical form: stages after the first disabled one
// are cleared, unused arguments are zeroed, so equivalent states share one
// program.
void CanonicalizeKey(GLProgramKey* key);

}  // namespace platform::gfx
