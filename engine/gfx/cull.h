// Visibility and picking geometry: boxes turned through a matrix into eight
// corners and six planes, box-against-view-volume classification, segment
// against face, screen to world, and a ray probe against a box.
#pragma once

#include "engine/app/math.h"

namespace kiva {

// A point p is on the negative side when a*p.x + b*p.y + c*p.z + d < 0.
struct Plane {
  float a, b, c, d;
};

// a*p.x + b*p.y + c*p.z + d
float PlaneValue(const Plane& plane, const Vector3& p);
// Normal = (p2 - p1) x (p3 - p1), normalised (a zero normal stays zero);
// d = -normal . p1.
Plane PlaneFromPoints(const Vector3& p1, const Vector3& p2, const Vector3& p3);

// Corner k takes x from the maximum when bit 0 of k is set, y when bit 1 is
// set, z when bit 2 is set. Edges are pairs of corners; faces list their four
// corners in order around the face and match the planes one to one.
extern const int kBoxEdges[12][2];
extern const int kBoxFaces[6][4];
extern const int kBoxPlaneCorners[6][3];

// The eight corners of the box, each transformed as a position by the matrix
// (with the division by w), and the six planes through the transformed corners.
void BuildBoxPlanes(const Vector3& minimum, const Vector3& maximum, Vector3 corners[8],
                    Plane planes[6], const Matrix4& matrix);

// 0: a box corner lies inside the view volume; 1: all box corners lie outside
// one common view plane; 2: the volumes cross, or the view volume lies inside
// the box; 3: the volumes are apart. 0 and 2 count as visible.
int ClassifyBoxFrustum(const Vector3 boxCorners[8], const Plane boxPlanes[6],
                       const Vector3 viewCorners[8], const Plane viewPlanes[6]);

// 1 when the segment p-q meets the face's plane at a point inside the face
// (corners f1..f4 in order around it), else 0. A segment parallel to the
// plane never crosses.
int SegmentCrossesFace(const Vector3& p, const Vector3& q, const Vector3& f1, const Vector3& f2,
                       const Vector3& f3, const Vector3& f4, const Plane& plane);

// Screen point (pixels, depth) to world space through the inverse of
// (viewProjection x viewport matrix of a width x height viewport), without the
// division by w. Returns out.
Vector3* ScreenToWorld(Vector3* out, const Vector3& screen, const Matrix4& viewProjection,
                       int width, int height);

// Ray probe against the box (minimum, maximum): origin and direction are
// point1 and point2, less the matrix's translation row, turned by the matrix.
// 1 when the ray meets the box.
int RayHitsBox(const Matrix4& matrix, const Vector3& minimum, const Vector3& maximum,
               const Vector3& point1, const Vector3& point2);

}  // namespace kiva
