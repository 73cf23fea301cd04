// Kiva composed vertex shaders and the Scene service (see vshader.h).
#include "engine/model/vshader.h"
#include "platform/file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/app/app.h"
#include "engine/gfx/device.h"

namespace kiva {

namespace gfx = platform::gfx;

namespace {

// Created by InitializeVertexShader; NewVertexShader only records a shader when this list exists.
ObjectList* g_shaders = nullptr;
ObjectList* g_scenes = nullptr;
// Stays kNoShader until InitializeScene succeeds in creating the scene shader, and whenever no
// device is available.
uint32_t g_sceneShader = kNoShader;

// Compose truncates composed text to one byte below this. CreateFromFile stops appending once the
// text reaches it, although the last 4096-byte chunk read can take it past the limit.
constexpr size_t kTextSize = 64 * 1024;
// Each fragment is written into a scratch buffer of this size. Emit keeps at most 4095 characters
// of it.
constexpr size_t kFragmentSize = 4096;

// Every layout places the position in register 0 at offset 0 and the normal in register 1 at
// offset 12. The stride then follows from what comes after them. Plain: 12+12+4 (colour at 24) +8
// (uv at 28) = 36. Morph adds a second position and normal at 24 and 36, which pushes the colour
// to 48 and the uv to 52, giving 60.
VertexDeclaration MakeDeclaration(uint32_t transform) {
  VertexDeclaration d;
  gfx::VertexShaderDesc& v = d.desc;
  auto in = [&v](int reg, uint8_t type, uint32_t offset) {
    v.inputType[reg] = type;
    v.inputOffset[reg] = offset;
  };
  in(0, gfx::VIN_FLOAT3, 0);
  in(1, gfx::VIN_FLOAT3, 12);
  switch (transform) {
    case TRANSFORM_PLAIN:
      v.stride = 36;
      in(6, gfx::VIN_COLOR, 24);
      in(7, gfx::VIN_FLOAT2, 28);
      break;
    case TRANSFORM_MORPH:
      v.stride = 60;
      in(2, gfx::VIN_FLOAT3, 24);
      in(3, gfx::VIN_FLOAT3, 36);
      in(6, gfx::VIN_COLOR, 48);
      in(7, gfx::VIN_FLOAT2, 52);
      break;
    // Skin puts three blend weights in register 4 and packed bone indices in register 5. The skin
    // fragment reads them as v4.xyz and v5.zyxw.
    case TRANSFORM_SKIN:
      v.stride = 52;
      in(4, gfx::VIN_FLOAT3, 24);
      in(5, gfx::VIN_COLOR, 36);
      in(6, gfx::VIN_COLOR, 40);
      in(7, gfx::VIN_FLOAT2, 44);
      break;
    case TRANSFORM_SKIN_MORPH:
      v.stride = 76;
      in(2, gfx::VIN_FLOAT3, 24);
      in(3, gfx::VIN_FLOAT3, 36);
      in(4, gfx::VIN_FLOAT3, 48);
      in(5, gfx::VIN_COLOR, 60);
      in(6, gfx::VIN_COLOR, 64);
      in(7, gfx::VIN_FLOAT2, 68);
      break;
    // An unknown transform gets stride 0 and no extra inputs. GetDeclaration never hands this case
    // out, because it returns null for unknown transforms.
    default:
      v.stride = 0;
      break;
  }
  return d;
}

// The order must match the indices used in GetDeclaration's switch.
const VertexDeclaration kDeclarations[4] = {MakeDeclaration(TRANSFORM_PLAIN), MakeDeclaration(TRANSFORM_MORPH),
                                            MakeDeclaration(TRANSFORM_SKIN), MakeDeclaration(TRANSFORM_SKIN_MORPH)};

// Zeroes the whole buffer first, so the copy always ends in a terminator. It returns the number of
// characters copied, for example 3 for "abcdef" with size 4. A null buffer or zero size writes
// nothing and returns 0.
size_t Emit(char* buffer, size_t size, const char* text) {
  if (!buffer || size == 0) return 0;
  std::memset(buffer, 0, size);
  size_t n = std::strlen(text);
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, text, n);
  return n;
}

// Blends three bones. Each bone index from v5 is scaled by c0.w into the address register, and
// each bone takes three constant rows starting at c26. Positions use dp4 and normals use dp3,
// weighted by v4.x, v4.y and v4.z. The result is r0 for the position and r2 for the normal, and
// both w components are then set from c0.z.
const char* kSkinBody =
    "mul r3, v5.zyxw, c0.w\n"
    "mov a0.x, r3.x\n"
    "dp4 r4.x, %s, c[a0.x + 26]\ndp4 r4.y, %s, c[a0.x + 27]\ndp4 r4.z, %s, c[a0.x + 28]\n"
    "dp3 r5.x, %s, c[a0.x + 26]\ndp3 r5.y, %s, c[a0.x + 27]\ndp3 r5.z, %s, c[a0.x + 28]\n"
    "mul r0.xyz, r4.xyz, v4.x\nmul r2.xyz, r5.xyz, v4.x\n"
    "mov a0.x, r3.y\n"
    "dp4 r4.x, %s, c[a0.x + 26]\ndp4 r4.y, %s, c[a0.x + 27]\ndp4 r4.z, %s, c[a0.x + 28]\n"
    "dp3 r5.x, %s, c[a0.x + 26]\ndp3 r5.y, %s, c[a0.x + 27]\ndp3 r5.z, %s, c[a0.x + 28]\n"
    "mad r0.xyz, r4.xyz, v4.y, r0.xyz\nmad r2.xyz, r5.xyz, v4.y, r2.xyz\n"
    "mov a0.x, r3.z\n"
    "dp4 r4.x, %s, c[a0.x + 26]\ndp4 r4.y, %s, c[a0.x + 27]\ndp4 r4.z, %s, c[a0.x + 28]\n"
    "dp3 r5.x, %s, c[a0.x + 26]\ndp3 r5.y, %s, c[a0.x + 27]\ndp3 r5.z, %s, c[a0.x + 28]\n"
    "mad r0.xyz, r4.xyz, v4.z, r0.xyz\nmad r2.xyz, r5.xyz, v4.z, r2.xyz\n"
    "mov r0.w, c0.z\nmov r2.w, c0.z\n";

// Pushes the position along the normal by c12.y before projecting with rows c20 to c23. The clip
// position stays in r1, because the depth lighting and stealth fragments read it later.
const char* kProject =
    "mad r0.xyz, r2.xyz, c12.y, r0.xyz\n"
    "dp4 r1.x, r0, c20\ndp4 r1.y, r0, c21\ndp4 r1.z, r0, c22\ndp4 r1.w, r0, c23\n"
    "mov oPos, r1\n";

// The 18 placeholders come in three per-bone groups of p,p,p,n,n,n. The position source fills the
// dp4 rows and the normal source fills the dp3 rows.
std::string SkinText(const char* p, const char* n) {
  char buf[2048];
  std::snprintf(buf, sizeof buf, kSkinBody, p, p, p, n, n, n, p, p, p, n, n, n, p, p, p, n, n, n);
  return buf;
}

}  // namespace

// ---------------------------------------------------------------- VertexShader

VertexShader::~VertexShader() {
  // The device shader is deleted before the text is freed.
  DeleteDeviceShader();
  std::free(code_);
}

// The handle is reset even when no device is present, so a later call does nothing.
void VertexShader::DeleteDeviceShader() {
  if (handle_ != kNoShader) {
    if (gfx::Device* dev = GetDevice()) dev->DeleteVertexShader(handle_);
    handle_ = kNoShader;
  }
}

// Returns null for a null selection or an unknown transform. Compose then fails, because
// CreateFromText rejects a null declaration.
const VertexDeclaration* VertexShader::GetDeclaration(const ShaderSelection* selection) {
  if (!selection) return nullptr;
  switch (selection->transform) {
    case TRANSFORM_PLAIN: return &kDeclarations[0];
    case TRANSFORM_MORPH: return &kDeclarations[1];
    case TRANSFORM_SKIN: return &kDeclarations[2];
    case TRANSFORM_SKIN_MORPH: return &kDeclarations[3];
    default: return nullptr;
  }
}

size_t VertexShader::GetTransformFragment(char* buffer, size_t size, const ShaderSelection* s) {
  std::string t =
      "; ---- transform ----\n; r0 object position, r2 object normal, r1 clip position\nvs.1.1\n";
  // Morph blends v0 toward v2 and v1 toward v3 by c12.z. Skin-morph does the same into r6 and r7,
  // then skins those in place of v0 and v1.
  switch (s ? s->transform : 0) {
    case TRANSFORM_PLAIN:
      t += "mov r2, v1\nmov r0, v0\n";
      break;
    case TRANSFORM_MORPH:
      t += "sub r0, v2, v0\nmad r0.xyz, r0.xyz, c12.z, v0.xyz\nmov r0.w, c0.z\n"
           "sub r2, v3, v1\nmad r2.xyz, r2.xyz, c12.z, v1.xyz\n";
      break;
    case TRANSFORM_SKIN:
      t += SkinText("v0", "v1");
      break;
    case TRANSFORM_SKIN_MORPH:
      t += "sub r6, v2, v0\nmad r6.xyz, r6.xyz, c12.z, v0.xyz\nmov r6.w, c0.z\n"
           "sub r7, v3, v1\nmad r7.xyz, r7.xyz, c12.z, v1.xyz\n";
      t += SkinText("r6", "r7");
      break;
    default:
      // An unknown transform yields empty text with no "vs." header, so the text composed from it
      // is rejected by CreateFromText.
      return Emit(buffer, size, "");
  }
  t += kProject;
  return Emit(buffer, size, t.c_str());
}

size_t VertexShader::GetLightingFragment(char* buffer, size_t size, const ShaderSelection* s) {
  const char* t = "";
  // Unknown lighting emits nothing, so oD0 is not written at all.
  switch (s ? s->lighting : 0) {
    case LIGHTING_NONE: t = "; ---- lighting: none ----\nmov oD0, c0.z\n"; break;
    case LIGHTING_VERTEX: t = "; ---- lighting: vertex colour ----\nmov oD0, v6\n"; break;
    case LIGHTING_MATERIAL: t = "; ---- lighting: material ----\nmov oD0, c11\n"; break;
    // Takes dot products of the normal with four directions in c3 to c6 and adds c2.w to each. It
    // then sums colours c7 to c10 by those amounts, multiplies by c11 and clamps to c0.z.
    case LIGHTING_DIRECTIONAL:
      t = "; ---- lighting: four directional lights + ambient ----\n"
          "dp3 r8.x, r2, c3\ndp3 r8.y, r2, c4\ndp3 r8.z, r2, c5\ndp3 r8.w, r2, c6\n"
          "add r8, r8, c2.w\n"
          "mul r9, r8.x, c7\nmad r9, r8.y, c8, r9\nmad r9, r8.z, c9, r9\nmad r9, r8.w, c10, r9\n"
          "mov r9.w, c0.z\nmul r9, r9, c11\nmin oD0, r9, c0.z\n";
      break;
    // c0.x maps the second dot product from [-1,1] onto a blend factor, which mixes between c8 and
    // c7. For example, with c0.x at one half, a dot of 1 gives 1 and selects c7.
    case LIGHTING_HEMISPHERE:
      t = "; ---- lighting: hemisphere ----\n"
          "dp3 r8.x, r2, c3\nadd r8.x, r8.x, c2.w\nmul r9, r8.x, c7\n"
          "dp3 r8.y, r2, c4\nmad r8.y, r8.y, c0.x, c0.x\n"
          "sub r10, c7, c8\nmad r10, r10, r8.y, c8\n"
          "mul r9, r9, r10\nmin r9, r9, c0.z\nmov r9.w, c0.z\nmul oD0, r9, c11\n";
      break;
    case LIGHTING_DEPTH:
      t = "; ---- lighting: depth ----\nrcp r8.w, r1.w\nmul r8, r1.z, r8.w\nmov r8.w, c0.z\nmov oD0, r8\n";
      break;
    default: break;
  }
  return Emit(buffer, size, t);
}

// The base line copies the uv plus the c1.xy scroll into one stage. For a numbered effect, the
// digit names the stage that receives the computed r11 coordinates, and the other stage gets the
// base uv. The two combined effects compute both stages and write no base uv.
size_t VertexShader::GetEffectFragment(char* buffer, size_t size, const ShaderSelection* s) {
  const char* base0 = "add oT0.xy, v7.xy, c1.xy\n";
  const char* base1 = "add oT1.xy, v7.xy, c1.xy\n";
  const char* toon = "dp3 r11.x, r2, c3\nadd r11.x, r11.x, c0.z\nmul r11.xy, r11.x, c0.x\n";
  const char* stealth =
      "rcp r11.w, r1.w\nmul r11.xy, r1.xy, r11.w\nmad r11.xy, r11.xy, c0.xy, c0.x\n"
      "dp3 r12.x, r2, c16\ndp3 r12.y, r2, c17\nmad r11.xy, r12.xy, c12.x, r11.xy\n";
  const char* reflect =
      "dp4 r12.x, r0, c16\ndp4 r12.y, r0, c17\ndp4 r12.z, r0, c18\n"
      "dp3 r13.x, r2, c16\ndp3 r13.y, r2, c17\ndp3 r13.z, r2, c18\n"
      "sub r14, c2, r12\ndp3 r14.w, r14, r14\nrsq r14.w, r14.w\nmul r14.xyz, r14.xyz, r14.w\n"
      "dp3 r15.x, r14, r13\nadd r15.x, r15.x, r15.x\nmul r15.xyz, r13.xyz, r15.x\nsub r15.xyz, r15.xyz, r14.xyz\n"
      "mad r11.xy, r15.xy, c0.xy, c0.x\n";
  const char* shadow =
      "dp4 r12.x, r0, c16\ndp4 r12.y, r0, c17\ndp4 r12.w, r0, c19\n"
      "rcp r12.w, r12.w\nmul r12.xy, r12.xy, r12.w\nmad r11.xy, r12.xy, c0.xy, c0.x\n";
  std::string t = "; ---- texture coordinates ----\n";
  switch (s ? s->effect : 0) {
    case EFFECT_TEXTURE: t += base0; break;
    case EFFECT_TOON0: t = t + toon + "mov oT0.xy, r11.xy\n" + base1; break;
    case EFFECT_TOON1: t = t + base0 + toon + "mov oT1.xy, r11.xy\n"; break;
    case EFFECT_STEALTH0: t = t + stealth + "mov oT0.xy, r11.xy\n" + base1; break;
    case EFFECT_STEALTH1: t = t + base0 + stealth + "mov oT1.xy, r11.xy\n"; break;
    case EFFECT_REFLECT0: t = t + reflect + "mov oT0.xy, r11.xy\n" + base1; break;
    case EFFECT_REFLECT1: t = t + base0 + reflect + "mov oT1.xy, r11.xy\n"; break;
    case EFFECT_SHADOW0: t = t + shadow + "mov oT0.xy, r11.xy\n" + base1; break;
    case EFFECT_SHADOW1: t = t + base0 + shadow + "mov oT1.xy, r11.xy\n"; break;
    case EFFECT_TOON_REFLECT: t = t + toon + "mov oT0.xy, r11.xy\n" + reflect + "mov oT1.xy, r11.xy\n"; break;
    case EFFECT_REFLECT_TOON: t = t + reflect + "mov oT0.xy, r11.xy\n" + toon + "mov oT1.xy, r11.xy\n"; break;
    // An unknown effect emits nothing at all, not even the header line, so no texture coordinates
    // are output.
    default: return Emit(buffer, size, "");
  }
  return Emit(buffer, size, t.c_str());
}

size_t VertexShader::GetFogFragment(char* buffer, size_t size, const ShaderSelection* s) {
  const char* t = "";
  // Both fog kinds scale their distance by c1.z and add c1.w. Linear uses view depth from row c15,
  // and radial uses the squared length from rows c13 to c15.
  switch (s ? s->fog : 0) {
    case FOG_OFF: t = "; ---- fog: none ----\n"; break;
    case FOG_LINEAR_DEPTH:
      t = "; ---- fog: linear on view depth ----\ndp4 r8.z, r0, c15\nmad oFog.x, r8.z, c1.z, c1.w\n";
      break;
    case FOG_RADIAL:
      t = "; ---- fog: squared distance from the origin ----\n"
          "dp4 r8.x, r0, c13\ndp4 r8.y, r0, c14\ndp4 r8.z, r0, c15\ndp3 r8.w, r8, r8\n"
          "mad oFog.x, r8.w, c1.z, c1.w\n";
      break;
    default: break;
  }
  return Emit(buffer, size, t);
}

// The fragment order matters. Lighting, effect and fog all read r0, r1 and r2, which the transform
// fragment writes first.
bool VertexShader::Compose(ShaderSelection* selection) {
  if (!selection) return false;
  const VertexDeclaration* declaration = GetDeclaration(selection);
  std::string text;
  text.reserve(kTextSize);
  char scratch[kFragmentSize];
  GetTransformFragment(scratch, sizeof scratch, selection);
  text += scratch;
  GetLightingFragment(scratch, sizeof scratch, selection);
  text += scratch;
  GetEffectFragment(scratch, sizeof scratch, selection);
  text += scratch;
  GetFogFragment(scratch, sizeof scratch, selection);
  text += scratch;
  if (text.size() >= kTextSize) text.resize(kTextSize - 1);
  // OR-ing the four fields into combined treats them as bits that do not overlap.
  selection->combined = selection->transform | selection->lighting | selection->effect | selection->fog;
  // pending_ is only in effect for this one call. It is cleared afterwards, so CreateFromText or
  // CreateFromFile called directly produce a plain description.
  pending_ = *selection;
  hasPending_ = true;
  const bool ok = CreateFromText(text.c_str(), declaration);
  hasPending_ = false;
  return ok;
}

bool VertexShader::CreateFromText(const char* text, const VertexDeclaration* declaration) {
  // Our "assembler" keeps the text; the device builds its program from the
  // declaration and the selection the text was composed from.
  if (!text || !declaration || (std::strncmp(text, "vs.", 3) != 0 && !std::strstr(text, "\nvs."))) return false;
  // The old text and device shader are dropped before the device check. On any later failure the
  // shader keeps the new text but has no handle.
  std::free(code_);
  code_ = strdup(text);
  DeleteDeviceShader();
  gfx::Device* dev = GetDevice();
  if (!dev) return false;
  gfx::VertexShaderDesc desc = declaration->desc;
  if (hasPending_) {
    desc.kind = gfx::VSKIND_COMPOSED;
    desc.transform = pending_.transform;
    desc.lighting = pending_.lighting;
    desc.effect = pending_.effect;
    desc.fog = pending_.fog;
  }
  // The description points at code_, so the text stays owned by this shader.
  desc.text = code_;
  uint32_t handle = kNoShader;
  if (dev->CreateVertexShader(desc, &handle) < 0) return false;
  handle_ = handle;
  return true;
}

bool VertexShader::CreateFromFile(const char* path, const VertexDeclaration* declaration) {
  if (!path) return false;
  // Backslashes become slashes, and relative paths are resolved against the module directory. For
  // example, "fx\\a.vsh" becomes "<module directory>/fx/a.vsh". An empty path stays empty and the
  // open then fails.
  std::string full = path;
  for (char& ch : full)
    if (ch == '\\') ch = '/';
  if (!full.empty() && full[0] != '/') full = std::string(GetModuleDirectory()) + "/" + full;
  FILE* f = platform::OpenFile(full.c_str(), "rb");
  if (!f) return false;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < kTextSize) text.append(buf, n);
  std::fclose(f);
  return CreateFromText(text.c_str(), declaration);
}

VertexShader* NewVertexShader() {
  // The shader is still returned when the list does not exist, but it is then not tracked.
  auto* s = new VertexShader();
  if (g_shaders) g_shaders->PushBack(s);
  return s;
}

void InitializeVertexShader() {
  if (!g_shaders) g_shaders = new ObjectList();
  g_shaders->Clear();
}

void DestroyVertexShader() {
  if (!g_shaders) return;
  g_shaders->ReleaseAll();
  delete g_shaders;
  g_shaders = nullptr;
}

int GetVertexShaderCount() { return g_shaders ? g_shaders->Count() : 0; }

// ---------------------------------------------------------------- Scene

namespace {

const char kSceneShaderText[] =
    "vs.1.1\n"
    "; ------------------------------------------------------------\n"
    "; default scene shader\n"
    ";   v0 position, v1 diffuse, v2 texture coordinate\n"
    ";   c0-c3 transform (transposed), c4 colour\n"
    "; ------------------------------------------------------------\n"
    "dp4 oPos.x, v0, c0\n"
    "dp4 oPos.y, v0, c1\n"
    "dp4 oPos.z, v0, c2\n"
    "dp4 oPos.w, v0, c3\n"
    "mul oD0, v1, c4\n"
    "mov oT0.xy, v2.xy\n";

}  // namespace

// Returns 1 even when there is no device or shader creation fails. In that case
// GetSceneShaderHandle returns kNoShader.
int InitializeScene() {
  LogPrintf("\n============================================== Initialize Scene\n");
  if (!g_scenes) g_scenes = new ObjectList();
  g_scenes->Clear();
  g_sceneShader = kNoShader;
  SetDeviceLossHandler(LOSS_SCENE, SceneOnLostDevice, SceneOnResetDevice);
  if (gfx::Device* dev = GetDevice()) {
    gfx::VertexShaderDesc d;
    d.kind = gfx::VSKIND_SCENE;
    // 24 = position float3 (12) + colour (4) + uv float2 (8), matching v0, v1 and v2 in the shader
    // text.
    d.stride = 24;
    d.inputType[0] = gfx::VIN_FLOAT3;
    d.inputOffset[0] = 0;
    d.inputType[1] = gfx::VIN_COLOR;
    d.inputOffset[1] = 12;
    d.inputType[2] = gfx::VIN_FLOAT2;
    d.inputOffset[2] = 16;
    d.text = kSceneShaderText;
    uint32_t handle = kNoShader;
    if (dev->CreateVertexShader(d, &handle) >= 0) g_sceneShader = handle;
  }
  return 1;
}

void DestroyScene() {
  LogPrintf("\n============================================== Destroy Scene\n");
  // The loss handler is cleared first, so no device-loss callback runs during teardown.
  SetDeviceLossHandler(LOSS_SCENE, nullptr, nullptr);
  if (g_sceneShader != kNoShader) {
    if (gfx::Device* dev = GetDevice()) dev->DeleteVertexShader(g_sceneShader);
    g_sceneShader = kNoShader;
  }
  if (g_scenes) {
    g_scenes->ReleaseAll();
    delete g_scenes;
    g_scenes = nullptr;
  }
}

uint32_t GetSceneShaderHandle() { return g_sceneShader; }

// Nothing in this system adds groups to the scene list, so there are no
// buffers to release or rebuild.
void SceneOnLostDevice() {}
void SceneOnResetDevice() {}

}  // namespace kiva
