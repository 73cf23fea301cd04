// Shader selections, the device shaders they make, the constant registers a
// draw fills, the vertex-shader cache and baked lighting.
#include "support/model_env.h"

namespace kiva::modeltest {
namespace {

namespace pg = platform::gfx;

// Fixture over ModelTest that adds one helper for reading a constant register of the null device.
class VShaderTest : public ModelTest {
 protected:
  // Returns register r as four floats; because v starts zeroed, a failed read records a failure
  // and yields four zeros.
  static std::vector<float> Reg(uint32_t r) {
    float v[4] = {};
    EXPECT_TRUE(pg::NullShaderConstant(r, v));
    return {v[0], v[1], v[2], v[3]};
  }
};

// Sphere with material lighting and linear depth fog: checks the built shader's key, description
// and text, then the constants one draw writes.
TEST_F(VShaderTest, LitFoggedTexturedSelectionKeyAndConstants) {
  Model* m = CreateSphereModel(1, 1, 1, 8, 8, nullptr);
  m->SetLightType(LIGHTING_MATERIAL, -1);
  m->SetFogType(FOG_LINEAR_DEPTH, -1);
  // The selection is read only after BuildShader, so both settings above go into it.
  m->BuildShader(-1);
  Mesh* mesh = m->GetMesh(0);
  EXPECT_EQ(mesh->Selection().combined, 0x20010401u);
  pg::VertexShaderDesc d;
  std::string text;
  // ASSERT stops here if the null device does not know the handle, since d and text would mean
  // nothing below.
  ASSERT_TRUE(pg::NullVertexShaderInfo(mesh->GetShader()->GetHandle(), &d, &text));
  EXPECT_EQ(d.lighting, 0x400u);
  EXPECT_EQ(d.fog, 0x20000000u);
  EXPECT_EQ(d.stride, 36u);
  EXPECT_EQ(d.inputOffset[7], 28u);
  EXPECT_NE(text.find("vs.1.1"), std::string::npos);
  EXPECT_NE(text.find("c20"), std::string::npos);
  EXPECT_NE(text.find("mov oD0, c11"), std::string::npos);
  EXPECT_NE(text.find("add oT0.xy, v7.xy, c1.xy"), std::string::npos);
  EXPECT_NE(text.find("c15"), std::string::npos);

  // Fog range, scroll, diffuse and position are all set before Update and Render, so the draw
  // writes them into registers.
  SetFog(10.0f, 110.0f, 0xFF808080u);
  m->SetScrollU(0.25f, -1);
  m->SetDiffuse(0.5f, 1.0f, 0.0f, 0.25f, -1);
  m->SetPosition(1, 2, 3);
  m->Update(0);
  m->Render();
  // The expected matrices are rebuilt from the mesh world and the current camera, so the check
  // follows whatever the fixture set.
  Matrix4 vp, wvp, wv, v;
  GetCurrentViewProjection(&vp);
  GetCurrentView(&v);
  wvp.Multiply(mesh->GetWorld(), vp);
  wv.Multiply(mesh->GetWorld(), v);
  // Registers 20 to 23 hold world-view-projection transposed: register i holds column i+1, with
  // element k taken from row k+1.
  for (int i = 0; i < 4; ++i) {
    const auto r = Reg(20 + static_cast<uint32_t>(i));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(r[static_cast<size_t>(k)], wvp.Get(k + 1, i + 1), 1e-4f);
  }
  // Registers 13 to 15 hold the first three columns of world-view in the same transposed layout.
  for (int i = 0; i < 3; ++i) {
    const auto r = Reg(13 + static_cast<uint32_t>(i));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(r[static_cast<size_t>(k)], wv.Get(k + 1, i + 1), 1e-4f);
  }
  EXPECT_EQ(Reg(0), (std::vector<float>{0.5f, -0.5f, 1.0f, 765.01f}));
  const auto c1 = Reg(1);
  EXPECT_FLOAT_EQ(c1[0], 0.25f);
  EXPECT_FLOAT_EQ(c1[2], -0.01f);
  EXPECT_FLOAT_EQ(c1[3], 1.1f);
  // Register 11 holds the four SetDiffuse arguments rotated: the first argument, 0.5, comes last.
  EXPECT_EQ(Reg(11), (std::vector<float>{1.0f, 0.0f, 0.25f, 0.5f}));
  uint32_t fog = 0;
  ASSERT_TRUE(GetCachedRenderState(pg::RS_FOGENABLE, &fog));
  EXPECT_EQ(fog, 1u);
}

TEST_F(VShaderTest, DirectionalLightRegistersInModelSpace) {
  Model* m = CreateCubeModel(1, 1, 1, nullptr);
  Vector3 down{0, -1, 0};
  SetLightDirection(0, down);
  SetLightColor(0, 1.0f, 0.5f, 0.25f);
  m->RotateZ(16384);  // model X axis now points along world +Y
  m->Update(0);
  m->Render();
  // Negated light direction (0, 1, 0) in model space.
  const auto c3 = Reg(3);
  // World (0, 1, 0) lies along the rotated model's X axis, so register 3 reads (1, 0, ...).
  EXPECT_NEAR(c3[0], 1.0f, 1e-4f);
  EXPECT_NEAR(c3[1], 0.0f, 1e-4f);
  // Register 7 holds light 0's colour with a zero fourth component.
  EXPECT_EQ(Reg(7), (std::vector<float>{1.0f, 0.5f, 0.25f, 0.0f}));
}

TEST_F(VShaderTest, ShaderSetOnceAndAgainAfterDirectFormatSets) {
  Model* a = CreateCubeModel(1, 1, 1, nullptr);
  Model* b = CreateCubeModel(1, 1, 1, nullptr);
  a->Update(0);
  b->Update(0);
  // Counts are reset after Update, so only the draws below are counted.
  pg::ResetCallCounts();
  a->Render();
  b->Render();
  // Same selection: one set for both meshes.
  const uint64_t afterTwo = pg::GetCallCount(pg::Call::SetVertexShader);
  EXPECT_EQ(afterTwo, 1u);
  // Repeated draws of the same mesh add no further set.
  a->Render();
  a->Render();
  EXPECT_EQ(pg::GetCallCount(pg::Call::SetVertexShader), afterTwo);
  // 2D drawing sets a vertex format straight on the device.
  Begin2DBlend(BlendNormal);
  End2DBlend();
  // 2D drawing changed the device format, so this draw must set the mesh shader again; reading
  // back the device's current shader shows that it did.
  a->Render();
  uint32_t current = 0;
  GetDevice()->GetVertexShader(&current);
  EXPECT_EQ(current, a->GetMesh(0)->GetShader()->GetHandle());
}

// Unlit plane: its colour comes from c0.z rather than a diffuse register, and fog stays off for
// its draw.
TEST_F(VShaderTest, WhiteUnlitSelectionAndDepthDrawsUntextured) {
  Model* m = CreatePlaneModelXY(2, 2, 2, 2, 1, nullptr);
  m->SetLightType(LIGHTING_NONE, -1);
  m->BuildShader(-1);
  pg::VertexShaderDesc d;
  std::string text;
  ASSERT_TRUE(pg::NullVertexShaderInfo(m->GetMesh(0)->GetShader()->GetHandle(), &d, &text));
  EXPECT_NE(text.find("mov oD0, c0.z"), std::string::npos);
  EXPECT_EQ(m->GetMesh(0)->Selection().combined, 0x10010101u);
  // Starts at 1, so a pass shows the draw wrote 0 rather than the initial value being kept.
  uint32_t fog = 1;
  m->Update(0);
  m->Render();
  ASSERT_TRUE(GetCachedRenderState(pg::RS_FOGENABLE, &fog));
  EXPECT_EQ(fog, 0u);
  // Old shaders are released on rebuild.
  const uint32_t before = pg::NullVertexShaderCount();
  // A count equal to before means the rebuild left no extra shader behind.
  m->BuildShader(-1);
  EXPECT_EQ(pg::NullVertexShaderCount(), before);
}

// One white light from above and no ambient: only the upward-facing vertices get full light.
TEST_F(VShaderTest, BakeLightingColours) {
  Model* m = CreateCubeModel(2, 2, 2, nullptr);
  Vector3 down{0, -1, 0};
  SetLightDirection(0, down);
  SetLightColor(0, 1, 1, 1);
  for (int i = 1; i < 4; ++i) SetLightColor(i, 0, 0, 0);
  SetAmbient(0.0f);
  m->Update(0);
  m->BakeLighting(-1);
  const auto& v = m->GetMesh(0)->Vertices();
  EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);  // top face, normal (0, 1, 0)
  EXPECT_EQ(v[4].diffuse, 0xFF000000u);  // bottom face
  EXPECT_EQ(v[8].diffuse, 0xFF000000u);  // side face
  // The second bake replaces the first; 0.5 and 0.75 of 255 truncate to 0x7F and 0xBF.
  SetAmbient(0.5f);
  SetLightColor(1, 0.0f, 0.5f, 0.0f);
  m->BakeLighting(-1);
  // Side: (A + 0) x C0 + (A + 0) x C1 = (0.5, 0.75, 0.5).
  EXPECT_EQ(m->GetMesh(0)->Vertices()[8].diffuse, 0xFF7FBF7Fu);
}

// The scene shader exists without any model, and its description reports the scene kind.
TEST_F(VShaderTest, SceneShaderExists) {
  const uint32_t h = GetSceneShaderHandle();
  ASSERT_NE(h, kNoShader);
  pg::VertexShaderDesc d;
  ASSERT_TRUE(pg::NullVertexShaderInfo(h, &d, nullptr));
  EXPECT_EQ(d.kind, static_cast<uint32_t>(pg::VSKIND_SCENE));
}

}  // namespace
}  // namespace kiva::modeltest
