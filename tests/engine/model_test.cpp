// The model transform interface, per-mesh settings, stripping and
// attaching, mirrored drawing and the service's device-loss walkers.
#include "support/model_env.h"

namespace kiva::modeltest {
namespace {

using ModelTransformTest = ModelTest;

TEST_F(ModelTransformTest, NewModelIsIdentityAndQuarterTurnsAccumulate) {
  Model* m = CreateCubeModel(1, 1, 1, nullptr);
  m->Update(0);
  Matrix4 id;
  id.Identity();
  ExpectMatrixNear(m->GetWorld(), id);
  m->RotateY(16384);
  Vector3 v{};
  ExpectVec(*m->GetRight(&v), 0, 0, -1);
  ExpectVec(*m->GetFront(&v), 1, 0, 0);
  Model* y = CreateCubeModel(1, 1, 1, nullptr);
  y->Yaw(16384);
  ExpectVec(*y->GetFront(&v), 1, 0, 0);
  // A second quarter turn about the model's own (now turned) axis.
  m->RotateY(16384);
  ExpectVec(*m->GetFront(&v), 0, 0, -1);
  // Rotations are about the current own axes: pitch after yaw tips the new front.
  m->ResetTransform();
  m->RotateY(16384);
  m->RotateX(16384);
  ExpectVec(*m->GetFront(&v), 0, -1, 0);
  ExpectVec(*m->GetUp(&v), 1, 0, 0);
  // Angles are truncated toward zero: a quarter turn reads 16383.
  EXPECT_EQ(m->GetPitch(), (-16383) & 0xFFFF);
}

TEST_F(ModelTransformTest, LookAtYawAndWorldMatrix) {
  Model* m = CreateCubeModel(1, 1, 1, nullptr);
  const Vector3 eye{1, 2, 3}, target{1, 2, 13};
  m->LookAt(&eye, &target, nullptr);
  Vector3 v{};
  ExpectVec(*m->GetFront(&v), 0, 0, 1);
  ExpectVec(*m->GetRight(&v), 1, 0, 0);
  ExpectVec(*m->GetUp(&v), 0, 1, 0);
  ExpectVec(*m->GetPosition(&v), 1, 2, 3);
  const Vector3 side{11, 2, 3};
  m->LookAt(&eye, &side, nullptr);
  EXPECT_EQ(m->GetYaw(), 16383);
  // Straight up: the up vector becomes (0, 0, -1) and GetYaw reads the up axis.
  const Vector3 above{1, 12, 3};
  m->LookAt(&eye, &above, nullptr);
  ExpectVec(*m->GetFront(&v), 0, 1, 0);
  ExpectVec(*m->GetUp(&v), 0, 0, -1);
  EXPECT_EQ(m->GetYaw(), 32767);
  // world = scale x (axes, position).
  m->ResetTransform();
  m->SetScale(2, 3, 4);
  m->RotateY(16384);
  m->SetPosition(5, 6, 7);
  m->Update(0);
  Vector3 p{};
  p.TransformAffine(Vector3{1, 0, 0}, m->GetWorld());
  ExpectVec(p, 5, 6, 5);
}

TEST_F(ModelTransformTest, PerMeshSettingsReachTheRightMeshes) {
  Model* m = CreateCubeModel(1, 1, 1, nullptr);
  Model* two = CreateCubeModel(1, 1, 1, nullptr);
  // A second mesh on the same model.
  Model* donor = CreateSphereModel(1, 1, 1, 4, 4, nullptr);
  (void)donor;
  Texture* t = CreateBlankTexture(4, 4, 1, nullptr);
  m->SetTexture(0, t, -1, -1);
  EXPECT_EQ(m->GetMesh(0)->GetMaterial(0)->GetTexture(0), t);
  two->SetTexture(1, t, 5, -1);
  EXPECT_EQ(two->GetMesh(0)->GetMaterial(0)->GetTexture(1), t);
  m->SetDiffuse(0.5f, 1.0f, 0.25f, 0.0f, -1);
  const MaterialRecord* r = m->GetMesh(0)->GetMaterial(0)->GetMaterialPointer();
  EXPECT_FLOAT_EQ(r->diffuse.a, 0.5f);
  EXPECT_FLOAT_EQ(r->diffuse.g, 0.25f);
  // SetDiffuse persists over a rebuild (device loss).
  ModelOnLostDevice();
  EXPECT_FALSE(m->GetMesh(0)->HasBuffers());
  ModelOnResetDevice();
  EXPECT_TRUE(m->GetMesh(0)->HasBuffers());
  EXPECT_FLOAT_EQ(m->GetMesh(0)->GetMaterial(0)->GetMaterialPointer()->diffuse.a, 0.5f);
  m->SetScrollU(0.25f, -1);
  m->SetScrollV(-0.5f, 0);
  EXPECT_FLOAT_EQ(m->GetMesh(0)->GetScrollU(), 0.25f);
  EXPECT_FLOAT_EQ(m->GetMesh(0)->GetScrollV(), -0.5f);
  t->Release();
}

TEST_F(ModelTransformTest, MorphTargetsStripAndAttach) {
  Model* a = CreateCubeModel(1, 1, 1, nullptr);
  Model* b = CreateCubeModel(2, 2, 2, nullptr);
  Model* s = CreateSphereModel(1, 1, 1, 5, 4, nullptr);  // 25 vertices
  EXPECT_STREQ(a->SetMorphTarget(0, s, 0), "頂点数が一致しません");
  EXPECT_EQ(a->GetMesh(0)->GetKind(), 0);
  EXPECT_STREQ(a->SetMorphTarget(3, b, 0), "存在しないメッシュIDを指定しています");
  EXPECT_STREQ(a->SetMorphTarget(0, b, -1), "ターゲットに存在しないメッシュIDを指定しています");
  EXPECT_EQ(a->SetMorphTarget(0, b, 0), nullptr);
  EXPECT_EQ(a->GetMesh(0)->GetKind(), 1);
  EXPECT_EQ(a->GetMesh(0)->GetStride(), 60);
  EXPECT_EQ(a->GetMesh(0)->Selection().transform, TRANSFORM_MORPH);
  ExpectVec(a->GetMesh(0)->BoxMax(), 1, 1, 1);

  EXPECT_FALSE(a->AttachModel(s));
  EXPECT_TRUE(s->StripMeshes());
  EXPECT_FALSE(s->StripMeshes());
  EXPECT_FALSE(s->GetMesh(0)->HasBuffers());
  EXPECT_EQ(s->GetMesh(0)->GetMaterialCount(), 0);
  // A device reset rebuilds every mesh from its copies, stripped ones too;
  // they stay hidden and without materials.
  ModelOnLostDevice();
  ModelOnResetDevice();
  EXPECT_TRUE(s->GetMesh(0)->HasBuffers());
  EXPECT_EQ(s->GetMesh(0)->visible, 0);
  EXPECT_EQ(s->GetMesh(0)->GetMaterialCount(), 0);
  EXPECT_TRUE(a->AttachModel(s));
  a->SetPosition(1, 2, 3);
  a->Update(0);
  ExpectMatrixNear(s->GetWorld(), a->GetWorld());
}

TEST_F(ModelTransformTest, MirroredDrawingAndClipPlanes) {
  Model* m = CreatePlaneModelXY(2, 2, 2, 2, 1, nullptr);
  m->Update(0);
  // A mirror in the plane x = 0 facing +X.
  const Vector3 p1{0, 1, 1}, p2{0, 1, -1}, p3{0, -1, 1}, p4{0, -1, -1};
  SetMirrorPlane(&p1, &p2, &p3, &p4);
  const Matrix4& mirror = GetMirrorMatrix();
  Vector3 r{};
  r.TransformAffine(Vector3{3, 4, 5}, mirror);
  ExpectVec(r, -3, 4, 5);
  float plane[4];
  for (uint32_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(platform::gfx::NullClipPlane(i, plane));
    EXPECT_NEAR(plane[3], 0.0f, 1e-5f);
    EXPECT_GT(std::fabs(plane[0]) + std::fabs(plane[1]), 0.0f) << i;
  }
  m->RenderMirrored();
  EXPECT_EQ(IsMirroredDrawing(), 1);
  float c20[4];
  ASSERT_TRUE(platform::gfx::NullShaderConstant(20, c20));
  Matrix4 vp, wvp;
  GetCurrentViewProjection(&vp);
  wvp.Multiply(mirror, vp);
  EXPECT_NEAR(c20[0], wvp.Get(1, 1), 1e-4f);  // x is negated by the mirror
  // Still mirrored for a mesh drawn by matrix, until the next Render.
  Matrix4 id;
  id.Identity();
  m->RenderMeshWithMatrix(0, id);
  ASSERT_TRUE(platform::gfx::NullShaderConstant(20, c20));
  EXPECT_NEAR(c20[0], wvp.Get(1, 1), 1e-4f);
  m->Render();
  EXPECT_EQ(IsMirroredDrawing(), 0);
  ASSERT_TRUE(platform::gfx::NullShaderConstant(20, c20));
  EXPECT_NEAR(c20[0], vp.Get(1, 1), 1e-4f);
}

TEST_F(ModelTransformTest, ScreenPositionBehindCameraIsRefused) {
  Model* m = CreateCubeModel(1, 1, 1, nullptr);
  Vector3 out{7, 7, 7};
  m->SetPosition(0, 0, -20);
  EXPECT_FALSE(m->GetScreenPosition(&out, nullptr));
  ExpectVec(out, 7, 7, 7);
  m->SetPosition(0, 0, 0);
  float w = 0;
  ASSERT_TRUE(m->GetScreenPosition(&out, &w));
  EXPECT_NEAR(out.x, kScreenW / 2.0f, 1e-3f);
  EXPECT_NEAR(out.y, kScreenH / 2.0f, 1e-3f);
  EXPECT_NEAR(w, 10.0f, 1e-3f);
}

}  // namespace
}  // namespace kiva::modeltest
