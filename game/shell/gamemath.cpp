/*
 * Implements the header's math, with every trigonometric value taken from the double-precision
 * wrappers. HitTestShapes builds box corners with BoxCorner and RotateVector. It then tests edge
 * crossings with SideProduct, containment with PointInTriangle, and boxes against circles with
 * BoxTouchesCircle. The collision responses turn (angle, length) velocities into x and y, change
 * them along the line between the centres, and turn them back. ReplaceString edits a C string in
 * place.
 */
#include "game/shell/gamemath.h"

#include <cmath>
#include <cstring>

float GameSin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float GameCos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float GameAtan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float GameSqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
float GameAbs(float v) { return static_cast<float>(std::fabs(static_cast<double>(v))); }

// Counts decimal digits by repeated division: 0 gives 1, 12345 gives 5, and any n up to 9,
// negatives included, gives 1.
int GetDigitCount(int n) {
  int count = 1;
  while (n > 9) {
    n /= 10;
    ++count;
  }
  return count;
}

// Position 1 is the ones digit: GetDigitAt(1234, 2) divides once to 123 and returns 3.
int GetDigitAt(int n, int position) {
  for (int k = 1; k < position; ++k) n /= 10;
  return n % 10;
}

int AngleToOctant(float a) {
  WrapAngle(a);
  // Adding pi moves the range to [0, 2pi], and pi/8 centres each sector on its direction. Angle 0
  // gives 4.5, so octant 4. Both pi (8.5, taken mod 8) and -pi (0.5) give octant 0.
  const int sector = static_cast<int>((a + kPi + kEighthPi) / kQuarterPi);
  return sector % 8;
}

float GetDistance(const float p[2], const float q[2]) {
  const float dx = q[0] - p[0];
  const float dy = q[1] - p[1];
  return GameSqrt(dx * dx + dy * dy);
}

void WrapAngle(float& a) {
  // Steps by 2pi until the angle lies in [-pi, pi]; a large angle takes a number of passes in
  // proportion to its size.
  while (a < -kPi || a > kPi) {
    if (a < -kPi) a += kTwoPi;
    if (a > kPi) a -= kTwoPi;
  }
}

float GetWrappedAngle(float a) {
  WrapAngle(a);
  return a;
}

namespace {

// (angle, length) -> (x, y) and back.
void PolarToCartesian(const float polar[2], float& x, float& y) {
  x = GameCos(polar[0]) * polar[1];
  y = GameSin(polar[0]) * polar[1];
}
void CartesianToPolar(float x, float y, float polar[2]) {
  polar[0] = GameAtan2(y, x);
  polar[1] = GameSqrt(x * x + y * y);
}

// u += ku * ((w - u).n) n and w += kw * ((u - w).n) n, from the old velocities.
void Collide(const float p[2], const float q[2], float u[2], float w[2], float ku, float kw) {
  const float theta = GameAtan2(q[1] - p[1], q[0] - p[0]);
  const float nx = GameCos(theta);
  const float ny = GameSin(theta);
  float ux, uy, wx, wy;
  PolarToCartesian(u, ux, uy);
  PolarToCartesian(w, wx, wy);
  // dotW is −dotU. With CollideEqual and k = 2, both factors are 1, so u and w swap their parts
  // along the line between the centres, and their parts across it stay as they were.
  const float dotU = (wx - ux) * nx + (wy - uy) * ny;
  const float dotW = (ux - wx) * nx + (uy - wy) * ny;
  const float newUx = ux + ku * dotU * nx;
  const float newUy = uy + ku * dotU * ny;
  const float newWx = wx + kw * dotW * nx;
  const float newWy = wy + kw * dotW * ny;
  CartesianToPolar(newUx, newUy, u);
  CartesianToPolar(newWx, newWy, w);
}

}  // namespace

void AddPolar(float v[2], const float w[2]) {
  // Adds the vectors in x and y: (0, 1) plus (pi/2, 1) gives angle pi/4 and length sqrt 2.
  const float x = GameCos(v[0]) * v[1] + GameCos(w[0]) * w[1];
  const float y = GameSin(v[0]) * v[1] + GameSin(w[0]) * w[1];
  v[0] = GameAtan2(y, x);
  v[1] = GameSqrt(x * x + y * y);
}

void CollideEqual(const float p[2], const float q[2], float u[2], float w[2], float k) {
  Collide(p, q, u, w, k / 2.0f, k / 2.0f);
}

void CollideWeighted(const float p[2], const float q[2], float u[2], float w[2], float mu, float mw, float k) {
  // Each side is pushed in proportion to the other's mass. Equal masses give k/2 each, the same as
  // CollideEqual.
  Collide(p, q, u, w, k * (mw / (mu + mw)), k * (mu / (mu + mw)));
}

float TurnTowardDiff(float& a, float target, float step) {
  WrapAngle(a);
  WrapAngle(target);
  // d is the shortest signed way round: from a = 3.0 to target = −3.0 the raw −6.0 becomes about
  // +0.283, so the turn crosses pi. The angle snaps to target once it is within one step, and d is
  // returned from before the turn.
  float d = target - a;
  if (d > kPi) {
    d -= kTwoPi;
  } else if (d < -kPi) {
    d += kTwoPi;
  }
  if (GameAbs(d) < step) {
    a = target;
  } else if (d > 0.0f) {
    a += step;
  } else if (d < 0.0f) {
    a -= step;
  }
  return d;
}

void TurnToward(float& a, float target, float step) { TurnTowardDiff(a, target, step); }

float AngleDifference(float a, float b) {
  WrapAngle(a);
  WrapAngle(b);
  const float d = b - a;
  if (d > kPi) return d - kTwoPi;
  if (d < -kPi) return d + kTwoPi;
  return d;
}

// A difference of zero gives −1.
int TurnDirection(float a, float b) { return AngleDifference(a, b) > 0.0f ? 1 : -1; }

void RotateVector(float v[2], float a) {
  const double c = std::cos(static_cast<double>(a));
  const double s = std::sin(static_cast<double>(a));
  const double x = v[0];
  const double y = v[1];
  v[0] = static_cast<float>(x * c - y * s);
  v[1] = static_cast<float>(x * s + y * c);
}

// Quadrant 1 is around +x, 2 around +y and 3 around −y; 4 takes the rest, around ±pi. The input is
// not wrapped first.
int AngleToQuadrant(float a) {
  if (-kQuarterPi < a && a <= kQuarterPi) return 1;
  if (kQuarterPi < a && a <= kThreeQuarterPi) return 2;
  if (-kThreeQuarterPi <= a && a < -kQuarterPi) return 3;
  return 4;
}

void Dot2D(const float a[2], const float b[2], float& out) { out = a[0] * b[0] + a[1] * b[1]; }

void Cross2D(const float a[2], const float b[2], float& out) { out = a[0] * b[1] - b[0] * a[1]; }

float SideProduct(const float l1[2], const float l2[2], const float q1[2], const float q2[2]) {
  // Each s is a cross product whose sign tells which side of line l1–l2 the point lies on. The
  // product is negative when q1 and q2 are on opposite sides, and zero when either lies on the
  // line.
  const float s1 = (l1[0] - l2[0]) * (q1[1] - l1[1]) + (l1[1] - l2[1]) * (l1[0] - q1[0]);
  const float s2 = (l1[0] - l2[0]) * (q2[1] - l1[1]) + (l1[1] - l2[1]) * (l1[0] - q2[0]);
  return s1 * s2;
}

void LineIntersection(const float p1[2], const float p2[2], const float q1[2], const float q2[2], float out[2]) {
  const float a = q2[0] - q1[0];
  const float c = p2[0] - p1[0];
  const float f = c * p1[1] - p1[0] * (p2[1] - p1[1]);
  const float g = a * q1[1] - q1[0] * (q2[1] - q1[1]);
  const float dp = p1[1] - p2[1];
  const float dq = q1[1] - q2[1];
  const float den = a * dp - c * dq;
  out[0] = (a * f - c * g) / den;
  out[1] = (g * dp - f * dq) / den;
}

int TriangleOrientation(const float a[2], const float b[2], const float c[2]) {
  // Twice the signed area, computed in double and rounded to float before its sign is taken: 1 for
  // counter-clockwise corners.
  const double v = (static_cast<double>(b[1]) - c[1]) * a[0] + (static_cast<double>(c[1]) - a[1]) * b[0] +
                   (static_cast<double>(a[1]) - b[1]) * c[0];
  const float f = static_cast<float>(v);
  if (f > 0.0f) return 1;
  if (f < 0.0f) return -1;
  return 0;
}

bool PointInTriangle(const float a[2], const float b[2], const float c[2], const float p[2]) {
  // Corners in a line give no triangle and return false. Otherwise p is inside when it is never on
  // the opposite side of an edge from the centroid, so points on an edge count as inside.
  if ((a[0] - c[0]) * (a[1] - b[1]) == (a[0] - b[0]) * (a[1] - c[1])) return false;
  const float g[2] = {(a[0] + b[0] + c[0]) / 3.0f, (a[1] + b[1] + c[1]) / 3.0f};
  if (SideProduct(a, b, p, g) < 0.0f) return false;
  if (SideProduct(a, c, p, g) < 0.0f) return false;
  if (SideProduct(b, c, p, g) < 0.0f) return false;
  return true;
}

namespace {

// Corner = centre + the offset turned by the box's angle.
void BoxCorner(const float centre[3], float ox, float oy, float angle, float out[2]) {
  out[0] = ox;
  out[1] = oy;
  RotateVector(out, angle);
  out[0] = centre[0] + out[0];
  out[1] = centre[1] + out[1];
}

// Box (corners, edge i from corner i to corner (i + 1) mod 4) against a circle.
bool BoxTouchesCircle(const float (&corner)[4][2], const float centre[3], float radius) {
  for (const auto& k : corner) {
    if (radius > GetDistance(k, centre)) return true;
  }
  const float x = centre[0];
  const float y = centre[1];
  for (int i = 0; i < 4; ++i) {
    const float* P = corner[i];
    const float* Q = corner[(i + 1) % 4];
    // The edge's line is written as ax + by + c = 0. The two dot products require the centre to
    // project strictly between P and Q.
    const float a = Q[1] - P[1];
    const float b = P[0] - Q[0];
    const float c = P[1] * Q[0] - P[0] * Q[1];
    const float distance = GameAbs(a * x + b * y + c) / GameSqrt(a * a + b * b);
    if (radius >= distance && (Q[0] - P[0]) * (x - P[0]) + (Q[1] - P[1]) * (y - P[1]) > 0.0f &&
        (P[0] - Q[0]) * (x - Q[0]) + (P[1] - Q[1]) * (y - Q[1]) > 0.0f) {
      return true;
    }
  }
  // The last case is a centre inside the box, which is split into triangles 0-1-2 and 2-3-0.
  return PointInTriangle(corner[0], corner[1], corner[2], centre) ||
         PointInTriangle(corner[2], corner[3], corner[0], centre);
}

}  // namespace

bool HitTestShapes(const float posA[3], const float posB[3], const HitShape& a, const HitShape& b, float angleA,
                   float angleB) {
  const float dx = posA[0] - posB[0];
  const float dy = posA[1] - posB[1];
  const float rA = a.radius, wA = a.halfWidth, hA = a.halfHeight;
  const float rB = b.radius, wB = b.halfWidth, hB = b.halfHeight;

  // 1. Circle against circle.
  if (rA > 0.0f && rB > 0.0f) {
    const float reach = rA + rB;
    // The square bound skips the square root for shapes that are far apart. Exact touching (d
    // equal to reach) is not a hit.
    if (GameAbs(dx) <= reach && GameAbs(dy) <= reach) {
      const float d = GameSqrt(dx * dx + dy * dy);
      if (reach > d) return true;
    }
  }

  // 2. Corners.
  float cornerA[4][2] = {};
  float cornerB[4][2] = {};
  // Either winding works, because edges join consecutive corners and every test uses the signs of
  // products.
  if (wA > 0.0f) {
    BoxCorner(posA, -wA, -hA, angleA, cornerA[0]);
    BoxCorner(posA, wA, -hA, angleA, cornerA[1]);
    BoxCorner(posA, wA, hA, angleA, cornerA[2]);
    BoxCorner(posA, -wA, hA, angleA, cornerA[3]);
  }
  if (wB > 0.0f) {
    BoxCorner(posB, -wB, -hB, angleB, cornerB[0]);
    BoxCorner(posB, -wB, hB, angleB, cornerB[1]);
    BoxCorner(posB, wB, hB, angleB, cornerB[2]);
    BoxCorner(posB, wB, -hB, angleB, cornerB[3]);
  }

  // 3. Box against box.
  if (wA > 0.0f && wB > 0.0f) {
    // 1.5 times the longer half-side is more than the half-diagonal (at most about 1.414 times
    // it), so this bound never rules out boxes that overlap.
    const float eA = 1.5f * (wA > hA ? wA : hA);
    const float eB = 1.5f * (wB > hB ? wB : hB);
    const float reach = eA + eB;
    if (GameAbs(dx) <= reach && GameAbs(dy) <= reach) {
      for (int i = 0; i < 4; ++i) {
        const float* a1 = cornerA[i];
        const float* a2 = cornerA[(i + 1) % 4];
        for (int j = 0; j < 4; ++j) {
          const float* b1 = cornerB[j];
          const float* b2 = cornerB[(j + 1) % 4];
          if (SideProduct(a1, a2, b1, b2) < 0.0f && SideProduct(b1, b2, a1, a2) < 0.0f) return true;
        }
      }
      // A box lying wholly inside the other has no crossing edges, so each centre is also tested
      // against the other box.
      if (PointInTriangle(cornerA[0], cornerA[1], cornerA[2], posB) ||
          PointInTriangle(cornerA[2], cornerA[3], cornerA[0], posB)) {
        return true;
      }
      if (PointInTriangle(cornerB[0], cornerB[1], cornerB[2], posA) ||
          PointInTriangle(cornerB[2], cornerB[3], cornerB[0], posA)) {
        return true;
      }
    }
  }

  // 4. Box A against circle B.
  if (wA > 0.0f && rB > 0.0f && BoxTouchesCircle(cornerA, posB, rB)) return true;
  // 5. Circle A against box B.
  if (wB > 0.0f && rA > 0.0f && BoxTouchesCircle(cornerB, posA, rA)) return true;
  return false;
}

// Replaces only the first match, in place. The buffer must have room when the replacement is
// longer. The tail moves first: "abXcd" with "X" replaced by "YYY" shifts "cd" two places right,
// then copies in "YYY", giving "abYYYcd". A null replacement deletes the match.
bool ReplaceString(char* text, const char* pattern, const char* replacement) {
  if (text == nullptr || pattern == nullptr || pattern[0] == '\0') return false;
  char* at = std::strstr(text, pattern);
  if (at == nullptr) return false;
  if (replacement == nullptr) replacement = "";
  const size_t patternLength = std::strlen(pattern);
  const size_t replacementLength = std::strlen(replacement);
  char* tail = at + patternLength;
  std::memmove(at + replacementLength, tail, std::strlen(tail) + 1);
  std::memcpy(at, replacement, replacementLength);
  return true;
}
