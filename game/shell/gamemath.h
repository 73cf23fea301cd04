// Game math: decimal digits, 2D geometry on (x, y) pairs, angle arithmetic and
// the shape test that every collision of the battle goes through.
//
// Every value is single precision. Square root, arc tangent, sine, cosine and
// absolute value are evaluated in double precision and rounded to float; all
// game logic takes them from the wrappers below so every build gives the same
// results. Angles are radians, 0 along +x, counter-clockwise; a wrapped angle
// lies in [-pi, pi]. Positions may have three components; z is ignored.
#pragma once

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kEighthPi = 0.3926991f;
constexpr float kThreeQuarterPi = 2.3561945f;

// The collision shape of a fighter, actor or shot: a circle and a box centred
// on the owner's position. The box exists when halfWidth > 0, the circle
// when radius > 0.
struct HitShape {
  float halfWidth;
  float halfHeight;
  float radius;
  float angle;  // the box's turn as last copied for the debug outline; not read by the test
};

// ---- scalar wrappers (double precision, rounded to float) ----
float GameSin(float a);
float GameCos(float a);
float GameAtan2(float y, float x);
float GameSqrt(float v);
float GameAbs(float v);

// ---- digits ----
int GetDigitCount(int n);
int GetDigitAt(int n, int position);

// ---- geometry ----
int AngleToOctant(float a);
float GetDistance(const float p[2], const float q[2]);
void WrapAngle(float& a);
float GetWrappedAngle(float a);
void AddPolar(float v[2], const float w[2]);
void CollideEqual(const float p[2], const float q[2], float u[2], float w[2], float k);
void CollideWeighted(const float p[2], const float q[2], float u[2], float w[2], float mu, float mw, float k);
void TurnToward(float& a, float target, float step);
float TurnTowardDiff(float& a, float target, float step);
float AngleDifference(float a, float b);
int TurnDirection(float a, float b);
void RotateVector(float v[2], float a);
int AngleToQuadrant(float a);
void Dot2D(const float a[2], const float b[2], float& out);
void Cross2D(const float a[2], const float b[2], float& out);
float SideProduct(const float l1[2], const float l2[2], const float q1[2], const float q2[2]);
void LineIntersection(const float p1[2], const float p2[2], const float q1[2], const float q2[2], float out[2]);
int TriangleOrientation(const float a[2], const float b[2], const float c[2]);
bool PointInTriangle(const float a[2], const float b[2], const float c[2], const float p[2]);
bool HitTestShapes(const float posA[3], const float posB[3], const HitShape& a, const HitShape& b, float angleA,
                   float angleB);
bool ReplaceString(char* text, const char* pattern, const char* replacement);

// The other names callers use for the same operations.
inline float GetDistance2(const float p[2], const float q[2]) { return GetDistance(p, q); }
inline void RotateVector2(float v[2], float a) { RotateVector(v, a); }
inline float SideProduct2(const float l1[2], const float l2[2], const float q1[2], const float q2[2]) {
  return SideProduct(l1, l2, q1, q2);
}
inline float SideProduct3(const float l1[2], const float l2[2], const float q1[2], const float q2[2]) {
  return SideProduct(l1, l2, q1, q2);
}
inline void LineIntersection2(const float p1[2], const float p2[2], const float q1[2], const float q2[2],
                              float out[2]) {
  LineIntersection(p1, p2, q1, q2, out);
}
inline int TriangleOrientation2(const float a[2], const float b[2], const float c[2]) {
  return TriangleOrientation(a, b, c);
}
inline bool PointInTriangle2(const float a[2], const float b[2], const float c[2], const float p[2]) {
  return PointInTriangle(a, b, c, p);
}
inline bool PointInTriangle3(const float a[2], const float b[2], const float c[2], const float p[2]) {
  return PointInTriangle(a, b, c, p);
}
