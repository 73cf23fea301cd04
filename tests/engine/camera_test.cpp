/*
 * Exercises the camera against an 800x600 graphics test fixture. It covers creation and release
 * counts, view reset, the perspective and orthographic matrices, rotations about the camera's own
 * axes, LookAt, setting up from a light direction, and Apply pushing matrices to the device and
 * the module's current-camera state. It also covers re-sending after device loss and
 * screen-to-world mapping. Changes from Translate, Yaw or LookAt only show in GetView after
 * Update.
 */
#include "engine/gfx/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/texture_env.h"

namespace kiva {
namespace {

namespace gfx = platform::gfx;

// Compares each component separately within eps, so a failure names the axis that is off.
void ExpectVec(const Vector3& v, float x, float y, float z, float eps = 1e-5f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

// Compares exactly, with Get taking 1-based row and column indices.
bool IsIdentity(const Matrix4& m) {
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c)
      if (m.Get(r, c) != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

class CameraTest : public testenv::GfxTest {
 protected:
  // This viewport gives the 4/3 aspect that SetPerspective takes when its aspect argument is 0.
  int ScreenW() const override { return 800; }
  int ScreenH() const override { return 600; }

  // A box through BuildBoxPlanes with the identity matrix.
  int BoxVisible(Vector3 lo, Vector3 hi) {
    Vector3 corners[8];
    Plane planes[6];
    Matrix4 id;
    id.Identity();
    BuildBoxPlanes(lo, hi, corners, planes, id);
    // The Apply test calls this only after Apply, with the box already in world space.
    return IsBoxInView(corners, planes);
  }
};

TEST_F(CameraTest, NewCameraAndResetGiveIdentityView) {
  Camera* c = CreateCamera();
  EXPECT_EQ(GetCameraCount(), 1);
  Matrix4 m;
  c->GetView(&m);
  EXPECT_TRUE(IsIdentity(m));
  c->Translate(1, 2, 3);
  // Angles are in units where 16384 is a quarter turn, as the rotation test shows.
  c->Yaw(1000);
  c->Update();
  c->GetView(&m);
  EXPECT_FALSE(IsIdentity(m));
  // ResetTransform returns 0 here, and Update is still needed before the view reads as identity
  // again.
  EXPECT_EQ(c->ResetTransform(), 0);
  c->Update();
  c->GetView(&m);
  EXPECT_TRUE(IsIdentity(m));
  c->Release();
  EXPECT_EQ(GetCameraCount(), 0);
}

TEST_F(CameraTest, PerspectiveIsLeftHandedAndTakesTheViewportAspect) {
  Camera* c = CreateCamera();
  // Arguments are field of view in degrees, near, far and aspect; an aspect of 0 takes the
  // viewport's 800/600.
  c->SetPerspective(90.0f, 1.0f, 101.0f, 0.0f);
  EXPECT_FLOAT_EQ(c->GetAspect(), 4.0f / 3.0f);
  // The field of view is stored in radians: degrees times 2π/360.
  EXPECT_FLOAT_EQ(c->GetFov(), 90.0f * 6.2831855f * 0.0027777778f);
  Matrix4 p;
  c->GetProjection(&p);
  // f is cot(fov/2): 1 for 90 degrees, so element (1,1) is f / aspect = 0.75.
  const float f = std::cos(c->GetFov() / 2) / std::sin(c->GetFov() / 2);
  EXPECT_FLOAT_EQ(p.Get(1, 1), f * 0.75f);
  EXPECT_FLOAT_EQ(p.Get(2, 2), f);
  // Depth follows the left-handed form: (3,3) = far/(far-near) = 1.01, (4,3) =
  // -near*far/(far-near) = -1.01, and (3,4) = 1 copies z into w.
  EXPECT_FLOAT_EQ(p.Get(3, 3), 101.0f / 100.0f);
  EXPECT_FLOAT_EQ(p.Get(3, 4), 1.0f);
  EXPECT_FLOAT_EQ(p.Get(4, 3), -1.01f);
  EXPECT_FLOAT_EQ(p.Get(4, 4), 0.0f);
  // The near and far planes land on depth 0 and 1.
  Vector3 v;
  // At z = 1: (1.01 - 1.01) / 1 = 0; at z = 101: (101*1.01 - 1.01) / 101 = 1.
  v.TransformCoord(Vector3{0, 0, 1}, p);
  EXPECT_NEAR(v.z, 0.0f, 1e-6f);
  v.TransformCoord(Vector3{0, 0, 101}, p);
  EXPECT_NEAR(v.z, 1.0f, 1e-6f);
  // A nonzero aspect is kept as given rather than replaced by the viewport's.
  c->SetPerspective(60.0f, 1.0f, 10.0f, 2.0f);
  EXPECT_FLOAT_EQ(c->GetAspect(), 2.0f);
}

TEST_F(CameraTest, OrthoMatchesTheLeftHandedOrthographicMatrix) {
  Camera* c = CreateCamera();
  // SetOrtho takes width, height, near and far and returns the projection: (3,3) = 1/(110-10) and
  // (4,3) = -10/100.
  Matrix4* p = c->SetOrtho(800, 600, 10, 110);
  EXPECT_FLOAT_EQ(p->Get(1, 1), 2.0f / 800);
  EXPECT_FLOAT_EQ(p->Get(2, 2), 2.0f / 600);
  EXPECT_FLOAT_EQ(p->Get(3, 3), 1.0f / 100);
  EXPECT_FLOAT_EQ(p->Get(4, 3), -10.0f / 100);
  EXPECT_FLOAT_EQ(p->Get(4, 4), 1.0f);
  EXPECT_FLOAT_EQ(c->GetFov(), 1.0f);
  EXPECT_FLOAT_EQ(c->GetAspect(), 800.0f / 600.0f);
}

TEST_F(CameraTest, RotationsAreRelativeToTheCameraAxes) {
  Camera* c = CreateCamera();
  c->Translate(1, 2, 3);
  // A quarter-turn yaw about up: front swings to the old right, and position stays put.
  c->Yaw(16384);
  Vector3 front, up, right, pos;
  c->GetFront(&front);
  c->GetRight(&right);
  c->GetUp(&up);
  c->GetPosition(&pos);
  ExpectVec(front, 1, 0, 0);   // the former right
  ExpectVec(right, 0, 0, -1);  // the former front reversed
  ExpectVec(up, 0, 1, 0);
  ExpectVec(pos, 1, 2, 3);
  // Pitch now turns about the new right axis (world -z).
  c->Pitch(16384);
  c->GetFront(&front);
  c->GetUp(&up);
  ExpectVec(front, 0, -1, 0);
  ExpectVec(up, 1, 0, 0);
  // Roll turns about front, which is now (0,-1,0): right moves from (0,0,-1) to (1,0,0) and front
  // is unchanged.
  c->Roll(16384);
  c->GetRight(&right);
  c->GetFront(&front);
  ExpectVec(front, 0, -1, 0);
  ExpectVec(right, 1, 0, 0);
}

TEST_F(CameraTest, LookAtBuildsAViewThatPutsTheTargetAhead) {
  Camera* c = CreateCamera();
  const Vector3 eye{3, 4, -5}, target{3, 4, 5};
  // With a null up, LookAt returns a pointer to the camera's stored position.
  Vector3* p = c->LookAt(eye, target, nullptr);
  ExpectVec(*p, 3, 4, -5);
  c->Update();
  Matrix4 view;
  c->GetView(&view);
  Vector3 v;
  // The target lies 10 units ahead, so in view space it lands on +z at 10.
  v.TransformCoord(target, view);
  ExpectVec(v, 0, 0, 10);
  v.TransformCoord(Vector3{4, 4, -5}, view);  // +x stays to the right
  ExpectVec(v, 1, 0, 0);

  // Straight down: the reference up becomes (0, 0, 1) and the view is finite.
  c->LookAt(Vector3{0, 10, 0}, Vector3{0, 0, 0}, nullptr);
  c->Update();
  c->GetView(&view);
  for (int r = 1; r <= 4; ++r)
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(std::isfinite(view.Get(r, k)));
  Vector3 up, right;
  c->GetUp(&up);
  c->GetRight(&right);
  ExpectVec(up, 0, 0, 1);
  ExpectVec(right, 1, 0, 0);
}

TEST_F(CameraTest, SetFromLightKeepsRightUnnegated) {
  // The direction has length 2, yet front comes out as unit (0,0,1).
  Vector3 dir{0, 0, 2};
  SetLightDirection(1, dir);
  Camera* c = CreateCamera();
  c->SetFromLight(1);
  Vector3 front, right, up;
  c->GetFront(&front);
  c->GetRight(&right);
  c->GetUp(&up);
  ExpectVec(front, 0, 0, 1);
  ExpectVec(right, -1, 0, 0);  // LookAt would give (1, 0, 0)
  ExpectVec(up, 0, -1, 0);
  c->Translate(5, 0, 0);
  c->SetFromLight(4);  // out of range: unchanged
  c->GetPosition(&front);
  EXPECT_FLOAT_EQ(front.x, 5.0f);
}

TEST_F(CameraTest, ApplySetsTheDeviceAndTheCurrentCamera) {
  Camera* c = CreateCamera();
  c->SetPerspective(60.0f, 1.0f, 100.0f, 0.0f);
  c->LookAt(Vector3{0, 0, -10}, Vector3{0, 0, 0}, nullptr);
  c->Update();
  // Apply sends view and projection to the device and records this camera as current, which the
  // checks below read back.
  c->Apply();
  float m[16];
  Matrix4 view, proj, vp;
  c->GetView(&view);
  c->GetProjection(&proj);
  ASSERT_GE(GetDevice()->GetTransform(gfx::TS_VIEW, m), 0);
  EXPECT_EQ(std::memcmp(m, view.Data(), sizeof m), 0);
  ASSERT_GE(GetDevice()->GetTransform(gfx::TS_PROJECTION, m), 0);
  EXPECT_EQ(std::memcmp(m, proj.Data(), sizeof m), 0);
  GetCurrentViewProjection(&vp);
  Matrix4 own;
  c->GetViewProjection(&own);
  EXPECT_EQ(std::memcmp(vp.Data(), own.Data(), sizeof m), 0);
  Vector3 pos;
  GetCurrentCameraPosition(&pos);
  ExpectVec(pos, 0, 0, -10);

  // The frustum: near corners one unit ahead, planes facing inwards.
  Vector3 corners[8];
  Plane planes[6];
  GetCurrentFrustum(corners, planes);
  // The eye is at z = -10 with near 1 and far 100, so the min-z corner is at -9 and the max-z
  // corner at 90.
  EXPECT_NEAR(corners[0].z, -9.0f, 1e-4f);
  EXPECT_NEAR(corners[7].z, 90.0f, 1e-2f);
  // Plane values are positive inside, and the planes run near, far, left, right, top, bottom.
  for (const Plane& p : planes) EXPECT_GT(PlaneValue(p, Vector3{0, 0, 0}), 0.0f);
  EXPECT_LT(PlaneValue(planes[0], Vector3{0, 0, -9.5f}), 0.0f);   // before near
  EXPECT_LT(PlaneValue(planes[1], Vector3{0, 0, 95}), 0.0f);      // past far
  EXPECT_LT(PlaneValue(planes[2], Vector3{-50, 0, 0}), 0.0f);     // left
  EXPECT_LT(PlaneValue(planes[3], Vector3{50, 0, 0}), 0.0f);      // right
  EXPECT_LT(PlaneValue(planes[4], Vector3{0, 50, 0}), 0.0f);      // top
  EXPECT_LT(PlaneValue(planes[5], Vector3{0, -50, 0}), 0.0f);     // bottom

  EXPECT_EQ(BoxVisible({-1, -1, -1}, {1, 1, 1}), 1);           // ahead
  EXPECT_EQ(BoxVisible({-1, -1, -30}, {1, 1, -20}), 0);        // behind
  EXPECT_EQ(BoxVisible({200, -1, 0}, {210, 1, 1}), 0);         // far right
  // A box enclosing the whole frustum counts as visible even though none of its corners is inside.
  EXPECT_EQ(BoxVisible({-500, -500, -500}, {500, 500, 500}), 1);  // around it all
  // The current state outlives the camera.
  c->Release();
  GetCurrentCameraPosition(&pos);
  ExpectVec(pos, 0, 0, -10);
}

TEST_F(CameraTest, DeviceResetSendsTheCurrentCameraAgain) {
  Camera* c = CreateCamera();
  c->SetPerspective(45.0f, 0.5f, 50.0f, 0.0f);
  c->Translate(1, 2, 3);
  c->Update();
  c->Apply();
  // Passing the checks below means the recovery path put the current camera's matrices back on the
  // device.
  LoseAndRecover();
  float m[16];
  Matrix4 view, proj;
  c->GetView(&view);
  c->GetProjection(&proj);
  ASSERT_GE(GetDevice()->GetTransform(gfx::TS_VIEW, m), 0);
  EXPECT_EQ(std::memcmp(m, view.Data(), sizeof m), 0);
  ASSERT_GE(GetDevice()->GetTransform(gfx::TS_PROJECTION, m), 0);
  EXPECT_EQ(std::memcmp(m, proj.Data(), sizeof m), 0);
}

TEST_F(CameraTest, ScreenToWorldInvertsTheCurrentCamera) {
  Camera* c = CreateCamera();
  c->SetOrtho(800, 600, 10, 110);
  c->Translate(5, 7, 0);
  c->Update();
  c->Apply();
  Vector3 w;
  // The screen centre at depth 0 maps to the camera's x,y offset (5,7) on the near plane, z = 10.
  ScreenToWorld(&w, Vector3{400, 300, 0});
  ExpectVec(w, 5, 7, 10, 1e-3f);
  // The top-right corner at depth 1 maps to half the width and height from the offset: 5+400,
  // 7+300, at far = 110.
  ScreenToWorld(&w, Vector3{800, 0, 1});
  ExpectVec(w, 405, 307, 110, 1e-3f);
  // The ray probe of the picking code against a box in world space.
  Matrix4 id;
  id.Identity();
  // A ray from z = -10 along +z meets the unit box; the same ray moved 5 along x misses it.
  EXPECT_EQ(RayHitsBox(id, Vector3{-1, -1, -1}, Vector3{1, 1, 1}, Vector3{0, 0, -10},
                       Vector3{0, 0, 1}),
            1);
  EXPECT_EQ(RayHitsBox(id, Vector3{-1, -1, -1}, Vector3{1, 1, 1}, Vector3{5, 0, -10},
                       Vector3{0, 0, 1}),
            0);
}

}  // namespace
}  // namespace kiva
