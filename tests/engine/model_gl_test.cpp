// Models on the OpenGL backend (SDL's offscreen driver) through the composed
// vertex shaders: a lit sphere with and without linear fog, a fully fogged
// distant sphere, a textured card, the card drawn mirrored and clipped by the
// mirror's planes, and device-level draws of every selection value (each
// must build and draw) and of the skinning palette. References are computed
// from the light, material, fog and texture settings.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "engine/model/genmodel.h"
#include "engine/model/model.h"
#include "engine/model/vshader.h"
#include "engine/resource/qpkwriter.h"
#include "platform/gfx/device.h"
#include "support/engine_run.h"

namespace kiva {
namespace {

namespace gfx = platform::gfx;

constexpr int kW = 128;
constexpr int kH = 96;
constexpr Color32 kClear = 0xFF101010u;
constexpr Color32 kFogColor = 0xFF2040A0u;

using Picture = std::vector<uint32_t>;

// What the engine run hands back to the test.
struct Results {
  bool drawn = false;
  Picture litSphere;      // lit, no fog
  Picture foggedSpheres;  // the same sphere with linear fog, plus a far one
  Picture card;           // textured card, lighting "none"
  Picture mirrored;       // the card drawn mirrored, clipped to the mirror
  // Device level.
  std::vector<std::string> selectionFailures;  // selections that did not draw
  uint32_t handleAfterSet = 0, shaderHandle = 0;
  gfx::Result badDesc = 0, setDeleted = 0, deleteTwice = 0;
  uint32_t handleAfterDelete = 1;
  Picture skinned;
  Picture fixedClipped;  // fixed-function quad with a user clip plane
};

Results g_results;
std::string g_pack;
std::string g_log;

uint32_t Quadrants(int x, int y) {
  const bool right = x >= 8, bottom = y >= 8;
  if (!right && !bottom) return 0xFFFF0000u;
  if (right && !bottom) return 0xFF00FF00u;
  if (right && bottom) return 0xFF0000FFu;
  return 0xFFFFFFFFu;
}

Picture ReadBackBuffer() { return enginerun::ReadBackBuffer(kW, kH); }

void SetLights() {
  Vector3 down{0.0f, -1.0f, 0.0f};
  SetLightDirection(0, down);
  SetLightColor(0, 0.8f, 0.6f, 0.4f);
  for (int i = 1; i < kLightCount; ++i) {
    Vector3 side{1.0f, 0.0f, 0.0f};
    SetLightDirection(i, side);
    SetLightColor(i, 0.0f, 0.0f, 0.0f);
  }
  SetAmbient(0.1f);
}

Picture DrawModels(std::initializer_list<Model*> models) {
  BeginScene();
  ClearTarget(kClear);
  for (Model* m : models) m->Render();
  EndScene();
  return ReadBackBuffer();
}

// One vertex of the skinned layout (transform kind 4): position, normal,
// two weights, the bone bytes twice, colour, texture coordinate.
struct SkinVertex {
  float x, y, z, nx, ny, nz, w0, w1;
  uint8_t bones[4], bones2[4];
  uint32_t color;
  float u, v;
};
static_assert(sizeof(SkinVertex) == 52);

void SetRow(gfx::Device* dev, uint32_t reg, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  dev->SetVertexShaderConstant(reg, v, 1);
}

// Identity transform and the constants every fragment reads.
void SetBasicConstants(gfx::Device* dev) {
  SetRow(dev, 0, 0.5f, -0.5f, 1.0f, 765.01f);
  SetRow(dev, 1, 0.0f, 0.0f, -0.1f, 1.0f);
  SetRow(dev, 2, 0.0f, 0.0f, -5.0f, 0.2f);
  for (uint32_t r = 3; r < 20; ++r) SetRow(dev, r, 0.3f, 0.3f, 0.3f, 0.0f);
  SetRow(dev, 11, 1.0f, 1.0f, 1.0f, 1.0f);
  SetRow(dev, 12, 0.0f, 0.0f, 0.0f, 0.0f);
  SetRow(dev, 16, 1.0f, 0.0f, 0.0f, 0.0f);
  SetRow(dev, 17, 0.0f, 1.0f, 0.0f, 0.0f);
  SetRow(dev, 18, 0.0f, 0.0f, 1.0f, 0.0f);
  SetRow(dev, 19, 0.0f, 0.0f, 0.0f, 1.0f);
  SetRow(dev, 20, 1.0f, 0.0f, 0.0f, 0.0f);
  SetRow(dev, 21, 0.0f, 1.0f, 0.0f, 0.0f);
  SetRow(dev, 22, 0.0f, 0.0f, 1.0f, 0.0f);
  SetRow(dev, 23, 0.0f, 0.0f, 0.0f, 1.0f);
  for (uint32_t b = 0; b < 23; ++b) {  // every palette slot the identity
    SetRow(dev, 26 + 3 * b, 1.0f, 0.0f, 0.0f, 0.0f);
    SetRow(dev, 27 + 3 * b, 0.0f, 1.0f, 0.0f, 0.0f);
    SetRow(dev, 28 + 3 * b, 0.0f, 0.0f, 1.0f, 0.0f);
  }
}

// Each value of each selection group (the others at a plain choice) must
// build a program and draw; one more for the scene shader.
void DrawEverySelection(gfx::Device* dev) {
  static const uint32_t kTransforms[] = {gfx::VS_TRANSFORM_PLAIN, gfx::VS_TRANSFORM_MORPH, gfx::VS_TRANSFORM_SKIN,
                                         gfx::VS_TRANSFORM_SKINMORPH};
  static const uint32_t kLightings[] = {gfx::VS_LIGHT_NONE,        gfx::VS_LIGHT_VERTEX,     gfx::VS_LIGHT_MATERIAL,
                                        gfx::VS_LIGHT_DIRECTIONAL, gfx::VS_LIGHT_HEMISPHERE, gfx::VS_LIGHT_DEPTH};
  static const uint32_t kEffects[] = {
      gfx::VS_EFFECT_TEXTURE,   gfx::VS_EFFECT_TOON0,   gfx::VS_EFFECT_TOON1,       gfx::VS_EFFECT_STEALTH0,
      gfx::VS_EFFECT_STEALTH1,  gfx::VS_EFFECT_REFLECT0, gfx::VS_EFFECT_REFLECT1,   gfx::VS_EFFECT_SHADOW0,
      gfx::VS_EFFECT_SHADOW1,   gfx::VS_EFFECT_TOON_REFLECT, gfx::VS_EFFECT_REFLECT_TOON};
  static const uint32_t kFogs[] = {gfx::VS_FOG_NONE, gfx::VS_FOG_LINEAR, gfx::VS_FOG_RADIAL};
  struct Sel {
    uint32_t t, l, e, f;
  };
  std::vector<Sel> sels;
  for (uint32_t t : kTransforms) sels.push_back({t, gfx::VS_LIGHT_MATERIAL, gfx::VS_EFFECT_TEXTURE, gfx::VS_FOG_NONE});
  for (uint32_t l : kLightings) sels.push_back({gfx::VS_TRANSFORM_PLAIN, l, gfx::VS_EFFECT_TEXTURE, gfx::VS_FOG_NONE});
  for (uint32_t e : kEffects) sels.push_back({gfx::VS_TRANSFORM_PLAIN, gfx::VS_LIGHT_MATERIAL, e, gfx::VS_FOG_NONE});
  for (uint32_t f : kFogs) sels.push_back({gfx::VS_TRANSFORM_PLAIN, gfx::VS_LIGHT_MATERIAL, gfx::VS_EFFECT_TEXTURE, f});
  // The largest vertex (kind 3) serves every layout: only the declaration differs.
  std::vector<uint8_t> vertices(76 * 3, 0);
  const float tri[3][3] = {{-0.5f, -0.5f, 0.5f}, {0.0f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
  for (int i = 0; i < 3; ++i) {
    float f[19] = {tri[i][0], tri[i][1], tri[i][2], 0, 0, -1, tri[i][0], tri[i][1], tri[i][2], 0, 0, -1, 1, 0};
    std::memcpy(&vertices[static_cast<size_t>(i) * 76], f, sizeof f);
  }
  for (const Sel& s : sels) {
    ShaderSelection sel{s.t, s.l, s.e, s.f, 0};
    VertexShader shader;
    const VertexDeclaration* decl = shader.GetDeclaration(&sel);
    const bool composed = decl && shader.Compose(&sel);
    char name[64];
    std::snprintf(name, sizeof name, "%X/%X/%X/%X", s.t, s.l, s.e, s.f);
    if (!composed) {
      g_results.selectionFailures.push_back(std::string(name) + " not created");
      continue;
    }
    dev->SetVertexShader(shader.GetHandle());
    const gfx::Result r = dev->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, 1, vertices.data(), decl->desc.stride);
    if (r != gfx::OK) g_results.selectionFailures.push_back(std::string(name) + " did not draw");
    dev->SetVertexShader(gfx::FVF_XYZ | gfx::FVF_DIFFUSE);
  }
  gfx::VertexShaderDesc scene;
  scene.kind = gfx::VSKIND_SCENE;
  scene.stride = 24;
  scene.inputType[0] = gfx::VIN_FLOAT3;
  scene.inputType[1] = gfx::VIN_COLOR;
  scene.inputOffset[1] = 12;
  scene.inputType[2] = gfx::VIN_FLOAT2;
  scene.inputOffset[2] = 16;
  uint32_t h = 0;
  if (dev->CreateVertexShader(scene, &h) != gfx::OK) {
    g_results.selectionFailures.push_back("scene not created");
  } else {
    dev->SetVertexShader(h);
    if (dev->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, 1, vertices.data(), 24) != gfx::OK)
      g_results.selectionFailures.push_back("scene did not draw");
    dev->SetVertexShader(gfx::FVF_XYZ | gfx::FVF_DIFFUSE);
    dev->DeleteVertexShader(h);
  }
}

// Handles: set, get, delete; a bad declaration is refused.
void CheckHandles(gfx::Device* dev) {
  gfx::VertexShaderDesc bad;
  bad.transform = gfx::VS_TRANSFORM_PLAIN;
  bad.lighting = 0x12345;  // not a lighting value
  bad.effect = gfx::VS_EFFECT_TEXTURE;
  bad.fog = gfx::VS_FOG_NONE;
  bad.stride = 12;
  bad.inputType[0] = gfx::VIN_FLOAT3;
  uint32_t h = 0;
  g_results.badDesc = dev->CreateVertexShader(bad, &h);
  ShaderSelection sel{TRANSFORM_PLAIN, LIGHTING_NONE, EFFECT_TEXTURE, FOG_OFF, 0};
  VertexShader* shader = new VertexShader();
  if (!shader->Compose(&sel)) {
    shader->Release();
    return;
  }
  const uint32_t handle = shader->GetHandle();
  g_results.shaderHandle = handle;
  dev->SetVertexShader(handle);
  dev->GetVertexShader(&g_results.handleAfterSet);
  shader->Release();  // deletes the device shader
  dev->GetVertexShader(&g_results.handleAfterDelete);
  g_results.setDeleted = dev->SetVertexShader(handle);
  g_results.deleteTwice = dev->DeleteVertexShader(handle);
}

// Three vertical strips through the skinned layout: each strip's vertices
// name bone 1 (moved right by 0.5), bone 2 (moved left by 0.5) or half of
// each; the palette's other slots are the identity.
Picture DrawSkinned(gfx::Device* dev) {
  ShaderSelection sel{TRANSFORM_SKIN, LIGHTING_VERTEX, EFFECT_TEXTURE, FOG_OFF, 0};
  VertexShader shader;
  if (!shader.Compose(&sel)) return {};
  SetBasicConstants(dev);
  SetRow(dev, 29, 1.0f, 0.0f, 0.0f, 0.5f);   // bone 1: x + 0.5
  SetRow(dev, 32, 1.0f, 0.0f, 0.0f, -0.5f);  // bone 2: x - 0.5
  std::vector<SkinVertex> v;
  auto quad = [&v](float x0, float x1, float y0, float y1, float w0, uint8_t b0, uint8_t b1, uint32_t color) {
    const float xs[6] = {x0, x1, x0, x1, x1, x0}, ys[6] = {y0, y0, y1, y0, y1, y1};
    for (int i = 0; i < 6; ++i) {
      SkinVertex s{};
      s.x = xs[i];
      s.y = ys[i];
      s.z = 0.5f;
      s.nz = -1.0f;
      s.w0 = w0;
      s.w1 = 1.0f - w0;
      s.bones[0] = s.bones2[0] = b0;
      s.bones[1] = s.bones2[1] = b1;
      // A third bone that must get no weight, and a top byte that would
      // make the slot after the weights read as 2.0.
      s.bones[2] = s.bones2[2] = 2;
      s.bones[3] = s.bones2[3] = 0x40;
      s.color = color;
      v.push_back(s);
    }
  };
  quad(-0.9f, -0.7f, 0.5f, 0.9f, 1.0f, 1, 0, 0xFFFF0000u);   // bone 1 only: drawn at x -0.4..-0.2
  quad(0.7f, 0.9f, 0.5f, 0.9f, 0.0f, 0, 2, 0xFF00FF00u);     // bone 2 only: drawn at x 0.2..0.4
  quad(-0.1f, 0.1f, -0.9f, -0.5f, 0.5f, 1, 2, 0xFF0000FFu);  // half each: stays
  BeginScene();
  ClearTarget(kClear);
  SetTextureCached(nullptr, 0);
  SetRenderStateCached(gfx::RS_FOGENABLE, 0);
  dev->SetVertexShader(shader.GetHandle());
  dev->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, static_cast<uint32_t>(v.size() / 3), v.data(), sizeof(SkinVertex));
  dev->SetVertexShader(gfx::FVF_XYZ | gfx::FVF_DIFFUSE);
  EndScene();
  return ReadBackBuffer();
}

// A screen-filling quad through the fixed-function path (identity
// transforms) with plane 0 keeping clip-space x >= 0.25 w.
Picture DrawFixedClipped(gfx::Device* dev) {
  struct V {
    float x, y, z;
    uint32_t c;
  };
  const V quad[4] = {{-1, -1, 0.5f, 0xFFFFFF00u}, {-1, 1, 0.5f, 0xFFFFFF00u}, {1, -1, 0.5f, 0xFFFFFF00u},
                     {1, 1, 0.5f, 0xFFFFFF00u}};
  float id[16] = {};
  for (int i = 0; i < 4; ++i) id[i * 5] = 1.0f;
  const float plane[4] = {1.0f, 0.0f, 0.0f, -0.25f};
  BeginScene();
  ClearTarget(kClear);
  SetTextureCached(nullptr, 0);
  dev->SetTransform(gfx::TS_WORLD, id);
  dev->SetTransform(gfx::TS_VIEW, id);
  dev->SetTransform(gfx::TS_PROJECTION, id);
  dev->SetClipPlane(0, plane);
  SetRenderStateCached(gfx::RS_CLIPPLANEENABLE, 1);
  dev->SetVertexShader(gfx::FVF_XYZ | gfx::FVF_DIFFUSE);
  dev->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(V));
  SetRenderStateCached(gfx::RS_CLIPPLANEENABLE, 0);
  EndScene();
  return ReadBackBuffer();
}

void GameInit() {
  SetLogFileName(g_log.c_str());
  SetApplicationName("kiva_model_gl_test");
  SetScreenSize(kW, kH);
  SetWindowMode(1);
  SetUseServices(SERVICE_GRAPHICS);
  SetHeadless(0);
  SetGraphicsBackend(gfx::Backend::GL);
  SetFullColorTexture();
}

int GameMain(int, char**) {
  Texture* tex = CreateTextureFromPack(g_pack.c_str(), "card", 1, nullptr);
  Camera* cam = CreateCamera();
  if (!tex->IsValid()) {
    tex->Release();
    cam->Release();
    return 0;
  }
  SetTextureStageStateCached(0, gfx::TSS_MAGFILTER, gfx::TEXF_POINT);
  SetTextureStageStateCached(0, gfx::TSS_MINFILTER, gfx::TEXF_POINT);
  SetTextureStageStateCached(0, gfx::TSS_MIPFILTER, gfx::TEXF_NONE);

  // ---- spheres, looked at from above
  cam->SetPerspective(60.0f, 1.0f, 100.0f, 0.0f);
  const Vector3 eye{0.0f, 10.0f, 0.0f}, at{0.0f, 0.0f, 0.0f}, up{0.0f, 0.0f, 1.0f};
  cam->LookAt(eye, at, &up);
  cam->Update();
  cam->Apply();
  SetLights();
  SetFog(5.0f, 9.0f, kFogColor);
  // No depth buffer: the far hemisphere is culled as Direct3D culls
  // counter-clockwise faces.
  SetRenderStateCached(gfx::RS_CULLMODE, gfx::CULL_CCW);
  Model* near = CreateSphereModel(3.0f, 3.0f, 3.0f, 24, 32, nullptr);
  near->SetDiffuse(1.0f, 1.0f, 1.0f, 0.5f, -1);
  near->Update(0);
  g_results.litSphere = DrawModels({near});
  Model* far = CreateSphereModel(3.0f, 3.0f, 3.0f, 12, 16, nullptr);
  far->SetPosition(12.0f, -10.0f, 0.0f);
  far->Update(0);
  for (Model* m : {near, far}) {
    m->SetFogType(FOG_LINEAR_DEPTH, -1);
    m->BuildShader(-1);
  }
  g_results.foggedSpheres = DrawModels({near, far});

  SetRenderStateCached(gfx::RS_CULLMODE, gfx::CULL_NONE);

  // ---- the card through an orthographic camera: world units are pixels,
  // the origin the screen centre, y up.
  Camera* ortho = CreateCamera();
  ortho->SetOrtho(static_cast<float>(kW), static_cast<float>(kH), 0.0f, 100.0f);
  ortho->Update();
  ortho->Apply();
  Model* card = CreatePlaneModelXY(64.0f, 64.0f, 2, 2, 1.0f, nullptr);
  card->SetTexture(0, tex, -1, -1);
  card->SetLightType(LIGHTING_NONE, -1);
  card->BuildShader(-1);
  card->SetPosition(0.0f, 0.0f, 20.0f);
  card->Update(0);
  g_results.card = DrawModels({card});

  // The mirror: the rectangle x 0..48, y -16..48 of the card's own plane
  // (z = 20), so the reflected card lies where the card does and only the
  // planes through the mirror's edges decide what is drawn.
  const Vector3 p1{0.0f, 48.0f, 20.0f}, p2{48.0f, 48.0f, 20.0f}, p3{0.0f, -16.0f, 20.0f}, p4{48.0f, -16.0f, 20.0f};
  SetMirrorPlane(&p1, &p2, &p3, &p4);
  BeginScene();
  ClearTarget(kClear);
  SetRenderStateCached(gfx::RS_CLIPPLANEENABLE, 0xF);
  card->RenderMirrored();
  SetRenderStateCached(gfx::RS_CLIPPLANEENABLE, 0);
  EndScene();
  g_results.mirrored = ReadBackBuffer();

  gfx::Device* dev = GetDevice();
  CheckHandles(dev);
  DrawEverySelection(dev);
  g_results.skinned = DrawSkinned(dev);
  g_results.fixedClipped = DrawFixedClipped(dev);
  g_results.drawn = true;

  near->Release();
  far->Release();
  card->Release();
  ortho->Release();
  cam->Release();
  tex->Release();
  return 0;
}

int Channel(uint32_t c, int s) { return static_cast<int>((c >> s) & 0xFF); }
using enginerun::Near;
uint32_t Rgb(float r, float g, float b) {
  auto q = [](float v) { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
  return (q(r) << 16) | (q(g) << 8) | q(b);
}
uint32_t At(const Picture& p, int x, int y) { return p[static_cast<size_t>(y) * kW + x]; }

class ModelGLTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skip_ = enginerun::ProbeOffscreenGL();
    if (!skip_.empty()) return;

    dir_ = std::filesystem::temp_directory_path() / ("kiva_model_gl_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    QpkWriter writer;
    std::vector<uint8_t> bgra(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint32_t c = Quadrants(x, y);
        std::memcpy(&bgra[(static_cast<size_t>(y) * 16 + x) * 4], &c, 4);
      }
    if (!writer.AddImage("card", 16, 16, 5, bgra.data()) || !writer.Save((dir_ / "card.qpk").string())) {
      failure_ = "could not write the texture pack";
      return;
    }
    g_pack = (dir_ / "card.qpk").string();
    g_log = (dir_ / "log.txt").string();
    GameCallbacks game{GameInit, GameMain};
    char name[] = "model_gl_test";
    char* argv[] = {name, nullptr};
    EngineMain(game, 1, argv);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_TRUE(failure_.empty()) << failure_;
    ASSERT_TRUE(g_results.drawn) << "the engine did not draw";
  }

  static std::string skip_, failure_;
  static std::filesystem::path dir_;
};
std::string ModelGLTest::skip_;
std::string ModelGLTest::failure_;
std::filesystem::path ModelGLTest::dir_;

// Light 0 shines straight down on the pole that faces the camera: its colour
// is (n.l + ambient) x light colour x material diffuse.
const uint32_t kLitPole = Rgb(1.1f * 0.8f, 1.1f * 0.6f, 1.1f * 0.4f * 0.5f);

TEST_F(ModelGLTest, LitSphere) {
  const Picture& p = g_results.litSphere;
  EXPECT_TRUE(Near(At(p, 64, 48), kLitPole, 4)) << std::hex << At(p, 64, 48) << " want " << kLitPole;
  // Darker towards the rim as the normal turns from the light, never below
  // the ambient share.
  const uint32_t rim = At(p, 64 + 22, 48);
  EXPECT_LT(Channel(rim, 16), Channel(At(p, 64, 48), 16) - 40) << std::hex << rim;
  EXPECT_GE(Channel(rim, 16), static_cast<int>(0.1f * 0.8f * 255.0f) - 2) << std::hex << rim;
  // Symmetric about the centre, background outside.
  EXPECT_TRUE(Near(At(p, 64 - 15, 48), At(p, 64 + 15, 48), 6));
  EXPECT_TRUE(Near(At(p, 2, 2), kClear & 0xFFFFFFu, 0));
  EXPECT_TRUE(Near(At(p, 112, 48), kClear & 0xFFFFFFu, 0));
}

TEST_F(ModelGLTest, LinearFogOnViewDepth) {
  const Picture& p = g_results.foggedSpheres;
  // The pole is 7 units from the eye: fog factor (9 - 7) / (9 - 5) = 0.5.
  const float lr = 1.1f * 0.8f, lg = 1.1f * 0.6f, lb = 1.1f * 0.4f * 0.5f;
  const float fr = 0x20 / 255.0f, fg = 0x40 / 255.0f, fb = 0xA0 / 255.0f;
  const uint32_t want = Rgb(0.5f * lr + 0.5f * fr, 0.5f * lg + 0.5f * fg, 0.5f * lb + 0.5f * fb);
  EXPECT_TRUE(Near(At(p, 64, 48), want, 5)) << std::hex << At(p, 64, 48) << " want " << want;
  // The far sphere (20 units away, beyond the fog's end) is all fog colour.
  for (int dx : {-4, 0, 4}) EXPECT_TRUE(Near(At(p, 114 + dx, 48), kFogColor & 0xFFFFFFu, 2)) << dx;
  EXPECT_TRUE(Near(At(p, 2, 2), kClear & 0xFFFFFFu, 0));
}

TEST_F(ModelGLTest, TexturedCard) {
  const Picture& p = g_results.card;
  // The 64 x 64 card covers x 32..96, y 16..80; its texture shows upright.
  EXPECT_TRUE(Near(At(p, 40, 24), 0xFF0000u, 2)) << std::hex << At(p, 40, 24);
  EXPECT_TRUE(Near(At(p, 88, 24), 0x00FF00u, 2)) << std::hex << At(p, 88, 24);
  EXPECT_TRUE(Near(At(p, 88, 72), 0x0000FFu, 2)) << std::hex << At(p, 88, 72);
  EXPECT_TRUE(Near(At(p, 40, 72), 0xFFFFFFu, 2)) << std::hex << At(p, 40, 72);
  int covered = 0;
  for (uint32_t v : p)
    if (v != (kClear & 0xFFFFFFu)) ++covered;
  EXPECT_NEAR(covered, 64 * 64, 140);
  EXPECT_TRUE(Near(At(p, 28, 48), kClear & 0xFFFFFFu, 0));
  EXPECT_TRUE(Near(At(p, 100, 48), kClear & 0xFFFFFFu, 0));
}

TEST_F(ModelGLTest, MirroredDrawIsClippedToTheMirror) {
  const Picture& p = g_results.mirrored;
  // The mirror covers screen x 64..112, y 0..64: the card is drawn only
  // where both meet (x 64..96, y 16..64).
  EXPECT_TRUE(Near(At(p, 88, 24), 0x00FF00u, 2)) << std::hex << At(p, 88, 24);
  EXPECT_TRUE(Near(At(p, 88, 60), 0x0000FFu, 2)) << std::hex << At(p, 88, 60);
  EXPECT_TRUE(Near(At(p, 68, 20), 0x00FF00u, 2)) << std::hex << At(p, 68, 20);
  for (auto [x, y] : {std::pair{40, 24}, std::pair{60, 24}, std::pair{40, 72}, std::pair{88, 68}, std::pair{88, 78}})
    EXPECT_TRUE(Near(At(p, x, y), kClear & 0xFFFFFFu, 0)) << x << "," << y << " " << std::hex << At(p, x, y);
  int covered = 0;
  for (uint32_t v : p)
    if (v != (kClear & 0xFFFFFFu)) ++covered;
  EXPECT_NEAR(covered, 32 * 48, 100);
}

TEST_F(ModelGLTest, FixedFunctionDrawsHonourClipPlanes) {
  const Picture& p = g_results.fixedClipped;
  ASSERT_FALSE(p.empty());
  // x >= 0.25 in clip space: pixels from (0.25 + 1) * 64 = 80 on.
  for (int y : {4, 48, 90}) {
    EXPECT_TRUE(Near(At(p, 76, y), kClear & 0xFFFFFFu, 0)) << y << " " << std::hex << At(p, 76, y);
    EXPECT_TRUE(Near(At(p, 10, y), kClear & 0xFFFFFFu, 0)) << y;
    EXPECT_TRUE(Near(At(p, 84, y), 0xFFFF00u, 0)) << y << " " << std::hex << At(p, 84, y);
  }
}

TEST_F(ModelGLTest, EverySelectionBuildsAndDraws) {
  EXPECT_TRUE(g_results.selectionFailures.empty()) << ::testing::PrintToString(g_results.selectionFailures);
}

TEST_F(ModelGLTest, ShaderHandles) {
  EXPECT_EQ(g_results.badDesc, gfx::ERR_INVALIDCALL);
  EXPECT_GE(g_results.shaderHandle, gfx::kShaderHandleBase);
  EXPECT_EQ(g_results.handleAfterSet, g_results.shaderHandle);
  EXPECT_EQ(g_results.handleAfterDelete, 0u);  // deleting the current shader unsets it
  EXPECT_EQ(g_results.setDeleted, gfx::ERR_INVALIDCALL);
  EXPECT_EQ(g_results.deleteTwice, gfx::ERR_INVALIDCALL);
}

TEST_F(ModelGLTest, SkinningReadsThePaletteAndTwoWeights) {
  const Picture& p = g_results.skinned;
  ASSERT_FALSE(p.empty());
  // NDC x to pixel: (x + 1) * 64; y: (1 - y) * 48.
  // Red strip, bone 1 (+0.5): x -0.4..-0.2 -> pixels 38..51, y 0.5..0.9 -> 5..24.
  EXPECT_TRUE(Near(At(p, 44, 14), 0xFF0000u, 0)) << std::hex << At(p, 44, 14);
  EXPECT_TRUE(Near(At(p, 6, 14), kClear & 0xFFFFFFu, 0));  // where it would be unskinned
  // Green strip, bone 2 (-0.5): x 0.2..0.4 -> pixels 77..89.
  EXPECT_TRUE(Near(At(p, 83, 14), 0x00FF00u, 0)) << std::hex << At(p, 83, 14);
  EXPECT_TRUE(Near(At(p, 121, 14), kClear & 0xFFFFFFu, 0));
  // Blue strip, half of each: stays at x -0.1..0.1 -> pixels 58..70, y -0.5..-0.9 -> 72..91.
  EXPECT_TRUE(Near(At(p, 64, 80), 0x0000FFu, 0)) << std::hex << At(p, 64, 80);
  EXPECT_TRUE(Near(At(p, 54, 80), kClear & 0xFFFFFFu, 0));
  EXPECT_TRUE(Near(At(p, 74, 80), kClear & 0xFFFFFFu, 0));
}

}  // namespace
}  // namespace kiva
