/*
 * Box and view-volume geometry for visibility and picking: a box's eight corners are transformed
 * and six planes are built through them, then ClassifyBoxFrustum tests those against the view
 * volume's corners and planes. It tries corner outcodes first, then edge-against-face crossings
 * both ways round, then a containment check. SegmentCrossesFace does each crossing test by meeting
 * the face's plane and checking the hit point against the face in two dimensions. The three index
 * tables share one corner numbering with BuildBoxPlanes, so a face and its plane must keep the
 * same index. ScreenToWorld and RayHitsBox serve picking and share no state with the rest.
 */
#include "engine/gfx/cull.h"

#include <cmath>

namespace kiva {

const int kBoxEdges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                              {4, 6}, {5, 7}, {0, 4}, {2, 6}, {1, 5}, {3, 7}};
const int kBoxFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2},
                             {1, 3, 7, 5}, {2, 6, 7, 3}, {0, 4, 5, 1}};
// Row i names three corners of face i in kBoxFaces, so plane i lies in face i; EdgeCrossesAnyFace
// relies on this when it pairs kBoxFaces[f] with facePlanes[f].
const int kBoxPlaneCorners[6][3] = {{0, 1, 2}, {6, 7, 5}, {2, 6, 4},
                                    {7, 3, 5}, {2, 3, 6}, {1, 0, 4}};

// Positive on the side the normal points to, negative on the other, zero on the plane; it is a
// true distance only when (a, b, c) has length 1, as PlaneFromPoints gives.
float PlaneValue(const Plane& pl, const Vector3& p) {
  return pl.a * p.x + pl.b * p.y + pl.c * p.z + pl.d;
}

Plane PlaneFromPoints(const Vector3& p1, const Vector3& p2, const Vector3& p3) {
  const Vector3 e1 = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
  const Vector3 e2 = {p3.x - p1.x, p3.y - p1.y, p3.z - p1.z};
  Vector3 n;
  n.Cross(e1, e2);
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // Collinear or repeated points give a zero cross product; skipping the division keeps NaN out,
  // and the resulting plane has a, b, c and d all zero, so PlaneValue is 0 everywhere and never
  // puts a point on the negative side.
  if (length != 0.0f) {
    n.x /= length;
    n.y /= length;
    n.z /= length;
  }
  return Plane{n.x, n.y, n.z, -(n.x * p1.x + n.y * p1.y + n.z * p1.z)};
}

void BuildBoxPlanes(const Vector3& minimum, const Vector3& maximum, Vector3 corners[8],
                    Plane planes[6], const Matrix4& matrix) {
  for (int k = 0; k < 8; ++k) {
    // Example: k = 5 (binary 101) takes maximum.x, minimum.y and maximum.z.
    const Vector3 local = {(k & 1) ? maximum.x : minimum.x, (k & 2) ? maximum.y : minimum.y,
                           (k & 4) ? maximum.z : minimum.z};
    corners[k].TransformCoord(local, matrix);
  }
  for (int i = 0; i < 6; ++i) {
    const int* c = kBoxPlaneCorners[i];
    planes[i] = PlaneFromPoints(corners[c[0]], corners[c[1]], corners[c[2]]);
  }
}

namespace {

bool EdgeCrossesAnyFace(const Vector3 edgeCorners[8], const Vector3 faceCorners[8],
                        const Plane facePlanes[6]) {
  // Tries each of the 12 edges against each of the 6 faces and stops at the first crossing;
  // ClassifyBoxFrustum calls it with the two volumes in both roles.
  for (const auto& edge : kBoxEdges) {
    for (int f = 0; f < 6; ++f) {
      const int* face = kBoxFaces[f];
      if (SegmentCrossesFace(edgeCorners[edge[0]], edgeCorners[edge[1]], faceCorners[face[0]],
                             faceCorners[face[1]], faceCorners[face[2]], faceCorners[face[3]],
                             facePlanes[f]))
        return true;
    }
  }
  return false;
}

// 2D cross product of (b - a) and (c - a).
float Cross2D(float ax, float ay, float bx, float by, float cx, float cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

}  // namespace

int ClassifyBoxFrustum(const Vector3 boxCorners[8], const Plane boxPlanes[6],
                       const Vector3 viewCorners[8], const Plane viewPlanes[6]) {
  // Bit i of a corner's code is set when the corner is on the negative side of view plane i;
  // common keeps only the bits that every corner shares, starting from all six set.
  unsigned common = 0x3F;
  for (int k = 0; k < 8; ++k) {
    unsigned code = 0;
    for (int i = 0; i < 6; ++i)
      if (PlaneValue(viewPlanes[i], boxCorners[k]) < 0.0f) code |= 1u << i;
    // One corner with no bit set is on the non-negative side of all six planes, which is enough to
    // report 0 with no further tests.
    if (code == 0) return 0;
    common &= code;
  }
  // Example: every corner has bit 1 set, so all lie beyond the same plane and the box cannot reach
  // the volume.
  if (common != 0) return 1;
  if (EdgeCrossesAnyFace(viewCorners, boxCorners, boxPlanes)) return 2;
  if (EdgeCrossesAnyFace(boxCorners, viewCorners, viewPlanes)) return 2;
  // With no edge crossing, one volume holds the other or they are apart; a single view corner on
  // the negative side of any box plane rules out the view volume lying inside the box.
  for (int i = 0; i < 6; ++i)
    if (PlaneValue(boxPlanes[i], viewCorners[0]) < 0.0f) return 3;
  return 2;
}

int SegmentCrossesFace(const Vector3& p, const Vector3& q, const Vector3& f1, const Vector3& f2,
                       const Vector3& f3, const Vector3& f4, const Plane& plane) {
  const float dp = PlaneValue(plane, p);
  const float dq = PlaneValue(plane, q);
  // Both ends strictly on the same side means no crossing; an end lying on the plane (value 0)
  // goes on to the face test.
  if ((dp > 0.0f && dq > 0.0f) || (dp < 0.0f && dq < 0.0f)) return 0;

  // Where the line through p and q meets the plane.
  const Vector3 dir = {q.x - p.x, q.y - p.y, q.z - p.z};
  const float along = plane.a * dir.x + plane.b * dir.y + plane.c * dir.z;
  if (along == 0.0f) return 0;
  // The plane value along p + s*dir is dp + s*along, which is zero at s = -dp/along; hit uses that
  // s, hence p - t*dir.
  const float t = dp / along;
  const Vector3 hit = {p.x - t * dir.x, p.y - t * dir.y, p.z - t * dir.z};

  // Work in the two coordinates the plane's normal leans on least.
  const float aa = std::fabs(plane.a), ab = std::fabs(plane.b), ac = std::fabs(plane.c);
  // Drops the axis where the normal is largest, so the projected face keeps its area; e.g. normal
  // (0, 0, 1) keeps x and y.
  auto project = [&](const Vector3& v, float* u, float* w) {
    if (ab < aa && ac < aa) {
      *u = v.y;
      *w = v.z;
    } else if (ab > aa && ab > ac) {
      *u = v.x;
      *w = v.z;
    } else {
      *u = v.x;
      *w = v.y;
    }
  };
  float fu[4], fw[4], hu, hw;
  const Vector3* face[4] = {&f1, &f2, &f3, &f4};
  for (int i = 0; i < 4; ++i) project(*face[i], &fu[i], &fw[i]);
  project(hit, &hu, &hw);

  // The winding of the first three projected corners decides which side of each edge counts as
  // inside, so faces listed in either direction work.
  const bool negative = Cross2D(fu[0], fw[0], fu[1], fw[1], fu[2], fw[2]) < 0.0f;
  for (int i = 0; i < 4; ++i) {
    // (i + 1) & 3 wraps 3 back to 0, closing the quad.
    const int j = (i + 1) & 3;
    const float side = Cross2D(fu[i], fw[i], fu[j], fw[j], hu, hw);
    if (negative ? side > 0.0f : side <= 0.0f) return 0;
  }
  return 1;
}

Vector3* ScreenToWorld(Vector3* out, const Vector3& screen, const Matrix4& viewProjection,
                       int width, int height) {
  const float halfW = static_cast<float>(width) / 2.0f;
  const float halfH = static_cast<float>(height) / 2.0f;
  // Row-vector viewport matrix with translation in row 4: clip x -1..1 maps to 0..width and y
  // 1..-1 to 0..height, depth untouched. Example: width 640 and height 480 put clip (0, 0) at
  // pixel (320, 240).
  Matrix4 viewport;
  viewport.Identity();
  viewport.Set(1, 1, halfW);
  viewport.Set(2, 2, -halfH);
  viewport.Set(4, 1, halfW);
  viewport.Set(4, 2, halfH);
  Matrix4 toScreen;
  toScreen.Multiply(viewProjection, viewport);
  Matrix4 toWorld;
  // Inverting the combined matrix takes pixels back to world space in a single transform.
  toWorld.Inverse(toScreen);
  out->TransformAffine(screen, toWorld);
  return out;
}

int RayHitsBox(const Matrix4& matrix, const Vector3& minimum, const Vector3& maximum,
               const Vector3& point1, const Vector3& point2) {
  // Row 4 of the matrix is taken as its translation and subtracted from both points before they
  // are turned.
  const Vector3 t = {matrix.Get(4, 1), matrix.Get(4, 2), matrix.Get(4, 3)};
  const Vector3 p1 = {point1.x - t.x, point1.y - t.y, point1.z - t.z};
  const Vector3 p2 = {point2.x - t.x, point2.y - t.y, point2.z - t.z};
  Vector3 origin, direction;
  origin.TransformNormal(p1, matrix);
  direction.TransformNormal(p2, matrix);

  // Slab test for the ray origin + s * direction, s >= 0.
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  const float lo[3] = {minimum.x, minimum.y, minimum.z};
  const float hi[3] = {maximum.x, maximum.y, maximum.z};
  // enter starts at 0 so boxes behind the origin do not count; leave starts unbounded.
  float enter = 0.0f;
  float leave = INFINITY;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of slab planes misses unless its origin already lies between
    // them.
    if (d[i] == 0.0f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return 0;
      continue;
    }
    // Example: o = 0, d = 2 and slab 4..6 give s from 2 to 3.
    float s1 = (lo[i] - o[i]) / d[i];
    float s2 = (hi[i] - o[i]) / d[i];
    if (s1 > s2) {
      const float tmp = s1;
      s1 = s2;
      s2 = tmp;
    }
    if (s1 > enter) enter = s1;
    if (s2 < leave) leave = s2;
    // Entering one slab only after leaving another means the ray passes beside the box.
    if (enter > leave) return 0;
  }
  return 1;
}

}  // namespace kiva
