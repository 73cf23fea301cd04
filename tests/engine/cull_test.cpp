#include "engine/gfx/cull.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiva {
namespace {

Vector3 V(float x, float y, float z) { return Vector3{x, y, z}; }

struct Volume {
  Vector3 corners[8];
  Plane planes[6];
};

Volume MakeBox(const Vector3& mn, const Vector3& mx, const Matrix4* m = nullptr) {
  Volume v;
  Matrix4 identity;
  identity.Identity();
  BuildBoxPlanes(mn, mx, v.corners, v.planes, m ? *m : identity);
  return v;
}

// A D3D-style left-handed perspective frustum built as the camera builds it:
// the clip volume (-1,-1,0)-(1,1,1) through the inverse view-projection.
Volume MakeFrustum() {
  const float zn = 1.0f, zf = 100.0f;  // 90-degree field of view, square
  Matrix4 proj;
  proj.SetFloats(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
  Matrix4 inv;
  inv.Inverse(proj);
  return MakeBox(V(-1, -1, 0), V(1, 1, 1), &inv);
}

class CullTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitMathTables(); }
};

TEST_F(CullTest, BoxCornersAndInwardPlanes) {
  Matrix4 t;
  t.Translation(10, 20, 30);
  Volume b = MakeBox(V(-1, -2, -3), V(1, 2, 3), &t);
  EXPECT_EQ(b.corners[0].x, 9.0f);
  EXPECT_EQ(b.corners[0].y, 18.0f);
  EXPECT_EQ(b.corners[0].z, 27.0f);
  EXPECT_EQ(b.corners[5].x, 11.0f);  // bits 0 and 2: max x, min y, max z
  EXPECT_EQ(b.corners[5].y, 18.0f);
  EXPECT_EQ(b.corners[5].z, 33.0f);
  EXPECT_EQ(b.corners[7].y, 22.0f);
  // Every plane faces the inside and passes through its face.
  const Vector3 centre = V(10, 20, 30);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Plane& p = b.planes[i];
    EXPECT_NEAR(std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c), 1.0f, 1e-6f);
    EXPECT_GT(PlaneValue(p, centre), 0.0f);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(PlaneValue(p, b.corners[kBoxFaces[i][k]]), 0.0f, 1e-5f);
  }
  // Plane 1 is the minimum-z face.
  EXPECT_EQ(b.planes[0].c, 1.0f);
  EXPECT_EQ(b.planes[0].d, -27.0f);
  // The camera's frustum built the same way faces inwards as well.
  Volume f = MakeFrustum();
  for (int i = 0; i < 6; ++i) EXPECT_GT(PlaneValue(f.planes[i], V(0, 0, 10)), 0.0f) << i;
  EXPECT_NEAR(f.corners[0].z, 1.0f, 1e-5f);
  EXPECT_NEAR(f.corners[7].x, 100.0f, 1e-3f);
}

// The twelve edges (of a box and of a view volume alike), in their order:
// the four of the minimum-z face, the four of the maximum-z face, then the
// four along z. Each joins two corners one axis apart, and none comes twice.
TEST_F(CullTest, BoxEdgesInTheirOrder) {
  const int expected[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                               {4, 6}, {5, 7}, {0, 4}, {2, 6}, {1, 5}, {3, 7}};
  const Volume b = MakeBox(V(-1, -2, -3), V(1, 2, 3));
  for (int e = 0; e < 12; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(kBoxEdges[e][0], expected[e][0]);
    EXPECT_EQ(kBoxEdges[e][1], expected[e][1]);
    const Vector3& p = b.corners[kBoxEdges[e][0]];
    const Vector3& q = b.corners[kBoxEdges[e][1]];
    EXPECT_EQ((p.x != q.x) + (p.y != q.y) + (p.z != q.z), 1);
    for (int f = 0; f < e; ++f)
      EXPECT_FALSE(kBoxEdges[f][0] == kBoxEdges[e][0] && kBoxEdges[f][1] == kBoxEdges[e][1]) << f;
  }
}

TEST_F(CullTest, FlatBoxGivesZeroPlaneNotNan) {
  Volume b = MakeBox(V(0, 0, 0), V(1, 0, 1));
  for (const Plane& p : b.planes) EXPECT_FALSE(std::isnan(p.a) || std::isnan(p.d));
}

TEST_F(CullTest, ClassifyAgainstBoxView) {
  const Volume view = MakeBox(V(-1, -1, -1), V(1, 1, 1));
  struct Case {
    const char* what;
    Vector3 mn, mx;
    int expected;
  };
  const Case cases[] = {
      {"one corner inside", V(0.5f, 0.5f, 0.5f), V(3, 3, 3), 0},
      {"wholly inside", V(-0.5f, -0.5f, -0.5f), V(0.5f, 0.5f, 0.5f), 0},
      {"behind one plane", V(2, -5, -5), V(3, 5, 5), 1},
      {"outside a corner", V(2, 2, 2), V(3, 3, 3), 1},
      {"view inside the box", V(-10, -10, -10), V(10, 10, 10), 2},
      {"slab through the view", V(-5, -0.2f, -5), V(5, 0.2f, 5), 2},
      {"rod through the view", V(-0.1f, -0.1f, -9), V(0.1f, 0.1f, 9), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Volume box = MakeBox(c.mn, c.mx);
    EXPECT_EQ(ClassifyBoxFrustum(box.corners, box.planes, view.corners, view.planes), c.expected);
  }
}

TEST_F(CullTest, ClassifyApartWithoutCommonPlane) {
  // A long thin slab turned 45 degrees about z, passing beside the view box's
  // +x/+y edge: its corners lie outside different view planes, nothing
  // crosses, and the view volume is outside the slab.
  const Volume view = MakeBox(V(-1, -1, -1), V(1, 1, 1));
  Matrix4 turn, move, m;
  turn.RotationZ(0x2000);
  move.Translation(1.8f, 1.8f, 0.0f);
  m.Multiply(turn, move);
  const Volume slab = MakeBox(V(-0.1f, -8, -0.5f), V(0.1f, 8, 0.5f), &m);
  EXPECT_EQ(ClassifyBoxFrustum(slab.corners, slab.planes, view.corners, view.planes), 3);
  // Moved onto the view box's edge it crosses a view face.
  move.Translation(1.0f, 1.0f, 0.0f);
  m.Multiply(turn, move);
  const Volume touching = MakeBox(V(-0.1f, -8, -0.5f), V(0.1f, 8, 0.5f), &m);
  EXPECT_EQ(ClassifyBoxFrustum(touching.corners, touching.planes, view.corners, view.planes), 2);
}

TEST_F(CullTest, ClassifyAgainstPerspectiveFrustum) {
  const Volume f = MakeFrustum();
  struct Case {
    Vector3 mn, mx;
    int expected;
  };
  const Case cases[] = {
      {V(-1, -1, 9), V(1, 1, 11), 0},         // in front of the camera
      {V(-1, -1, -11), V(1, 1, -9), 1},       // behind the camera
      {V(-1, -1, 200), V(1, 1, 210), 1},      // beyond the far plane
      {V(-500, -500, 50), V(500, 500, 51), 2}, // a wall across the whole view
  };
  for (const Case& c : cases) {
    const Volume box = MakeBox(c.mn, c.mx);
    EXPECT_EQ(ClassifyBoxFrustum(box.corners, box.planes, f.corners, f.planes), c.expected)
        << c.mn.z;
  }
}

TEST_F(CullTest, SegmentCrossesFace) {
  // Unit square in the z = 0 plane, normal +z.
  const Vector3 f1 = V(0, 0, 0), f2 = V(0, 1, 0), f3 = V(1, 1, 0), f4 = V(1, 0, 0);
  const Plane pz = PlaneFromPoints(f1, f4, f2);
  ASSERT_EQ(pz.c, 1.0f);
  auto cross = [&](Vector3 p, Vector3 q) { return SegmentCrossesFace(p, q, f1, f2, f3, f4, pz); };
  EXPECT_EQ(cross(V(0.5f, 0.5f, -1), V(0.5f, 0.5f, 1)), 1);
  EXPECT_EQ(cross(V(0.5f, 0.5f, 1), V(0.2f, 0.7f, -3)), 1);
  EXPECT_EQ(cross(V(2, 0.5f, -1), V(2, 0.5f, 1)), 0);        // beside the face
  EXPECT_EQ(cross(V(0.5f, 0.5f, 1), V(0.5f, 0.5f, 2)), 0);   // same side
  EXPECT_EQ(cross(V(0.5f, 0.5f, 0), V(0.6f, 0.5f, 0)), 0);   // lies in the plane
  EXPECT_EQ(cross(V(0.5f, 0.5f, 0), V(0.5f, 0.5f, 3)), 1);   // ends on the plane
  EXPECT_EQ(cross(V(0.5f, 0.5f, -3), V(0.5f, 0.5f, 0)), 1);
  EXPECT_EQ(cross(V(5, 5, 0), V(5, 5, 3)), 0);               // ends on the plane, outside
  // The same face wound the other way is still tested correctly.
  EXPECT_EQ(SegmentCrossesFace(V(0.5f, 0.5f, -1), V(0.5f, 0.5f, 1), f1, f4, f3, f2, pz), 1);
  EXPECT_EQ(SegmentCrossesFace(V(1.5f, 0.5f, -1), V(1.5f, 0.5f, 1), f1, f4, f3, f2, pz), 0);

  // Faces whose normals lean on x and on y use the other coordinate pairs.
  const Vector3 g1 = V(3, 0, 0), g2 = V(3, 1, 0), g3 = V(3, 1, 1), g4 = V(3, 0, 1);
  const Plane px = PlaneFromPoints(g1, g2, g4);
  EXPECT_EQ(SegmentCrossesFace(V(2, 0.5f, 0.5f), V(4, 0.5f, 0.5f), g1, g2, g3, g4, px), 1);
  EXPECT_EQ(SegmentCrossesFace(V(2, 0.5f, 1.5f), V(4, 0.5f, 1.5f), g1, g2, g3, g4, px), 0);
  const Vector3 h1 = V(0, -2, 0), h2 = V(1, -2, 0), h3 = V(1, -2, 1), h4 = V(0, -2, 1);
  const Plane py = PlaneFromPoints(h1, h2, h4);
  EXPECT_EQ(SegmentCrossesFace(V(0.5f, -3, 0.5f), V(0.5f, 0, 0.5f), h1, h2, h3, h4, py), 1);
  EXPECT_EQ(SegmentCrossesFace(V(1.5f, -3, 0.5f), V(1.5f, 0, 0.5f), h1, h2, h3, h4, py), 0);
}

TEST_F(CullTest, ScreenToWorldUndoesViewport) {
  Matrix4 viewProj;
  viewProj.Identity();
  Vector3 out;
  EXPECT_EQ(ScreenToWorld(&out, V(320, 240, 0.5f), viewProj, 640, 480), &out);
  EXPECT_NEAR(out.x, 0.0f, 1e-6f);
  EXPECT_NEAR(out.y, 0.0f, 1e-6f);
  EXPECT_NEAR(out.z, 0.5f, 1e-6f);
  ScreenToWorld(&out, V(0, 0, 0), viewProj, 640, 480);
  EXPECT_NEAR(out.x, -1.0f, 1e-6f);
  EXPECT_NEAR(out.y, 1.0f, 1e-6f);
  // Through a camera that scales and moves.
  viewProj.Scaling(0.5f, 0.25f, 1.0f).MultiplySelf(Matrix4().Translation(0.5f, 0, 0));
  ScreenToWorld(&out, V(640, 480, 0.25f), viewProj, 640, 480);  // NDC (1, -1)
  EXPECT_NEAR(out.x, 1.0f, 1e-5f);
  EXPECT_NEAR(out.y, -4.0f, 1e-5f);
  EXPECT_NEAR(out.z, 0.25f, 1e-6f);
}

TEST_F(CullTest, RayHitsBox) {
  Matrix4 id;
  id.Identity();
  const Vector3 mn = V(-1, -1, -1), mx = V(1, 1, 1);
  struct Case {
    Vector3 origin, dir;
    int expected;
  };
  const Case cases[] = {
      {V(-5, 0, 0), V(1, 0, 0), 1},      // straight at it
      {V(-5, 0, 0), V(-1, 0, 0), 0},     // pointing away
      {V(0, 0, 0), V(0, 1, 0), 1},       // starts inside
      {V(-5, 2, 0), V(1, 0, 0), 0},      // passes above
      {V(-5, -5, 0), V(1, 1, 0), 1},     // diagonal through
      {V(-5, -5, 0), V(1, 2, 0), 0},     // diagonal past
      {V(0, 5, 0), V(0, -1, 0), 1},      // zero components on x and z
      {V(1.5f, 5, 0), V(0, -1, 0), 0},   // zero x component, outside in x
  };
  for (const Case& c : cases)
    EXPECT_EQ(RayHitsBox(id, mn, mx, c.origin, c.dir), c.expected)
        << c.origin.x << "," << c.origin.y << " dir " << c.dir.x << "," << c.dir.y;
  // The matrix's translation row is taken off both points first.
  Matrix4 t;
  t.Translation(10, 0, 0);
  EXPECT_EQ(RayHitsBox(t, mn, mx, V(5, 0, 0), V(11, 0, 0)), 1);
  EXPECT_EQ(RayHitsBox(t, mn, mx, V(5, 0, 0), V(9, 0, 0)), 0);
}

}  // namespace
}  // namespace kiva
