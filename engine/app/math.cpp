/*
 * Implements the vector and row-vector matrix arithmetic, the table-driven 16-bit angle functions
 * and the engine's single random generator. Matrices hold rows in order, and vectors multiply on
 * the left, so each Transform method sums down column i of rows 1-3 and adds row 4 for
 * translation. SinAngle, CosAngle and every rotation builder read g_sineTable. That table is zero
 * until InitMathTables fills it, and InitMathTables also seeds the generator. The generator state
 * is one shared global. Every RandInt and RandFloat advances it and then reports to the optional
 * watch, and Get/SetRandomState let a caller save and replay a sequence.
 */
#include "engine/app/math.h"

#include <cmath>
#include <ctime>

namespace kiva {

namespace {

constexpr int kSineEntries = 65536;
float g_sineTable[kSineEntries];
// Starts at 1, so draws made before SeedRandom or InitMathTables repeat from run to run.
uint32_t g_randomState = 1;
RandomWatch g_randomWatch = nullptr;

// 65536 / 2pi and 1 / 32767 as the engine has always rounded them.
constexpr float kRadToAngle = 10430.378f;
// Multiplying a 0..32767 output by this gives 0..1 inclusive: 32767 maps to about 1.0, so
// RandFloat can return max itself.
constexpr float kInvRandMax = 3.0518509e-5f;
// 2pi / 65536 as a float; the table is computed from this value.
constexpr float kAngleStep = 9.58738019e-5f;

// The one vector every Subtract call writes and returns by reference; it lives at namespace scope
// so that reference stays valid after the call.
Vector3 g_subtractTemp;

}  // namespace

// ---------------------------------------------------------------- Vector3

Vector3& Vector3::Set(float nx, float ny, float nz) {
  x = nx;
  y = ny;
  z = nz;
  return *this;
}

Vector3& Vector3::Copy(const Vector3& other) {
  x = other.x;
  y = other.y;
  z = other.z;
  return *this;
}

float Vector3::Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }

Vector3& Vector3::Cross(const Vector3& a, const Vector3& b) {
  const float cx = a.y * b.z - a.z * b.y;
  const float cy = a.z * b.x - a.x * b.z;
  const float cz = a.x * b.y - a.y * b.x;
  return Set(cx, cy, cz);
}

Vector3& Vector3::Normalize() {
  const float length = std::sqrt(x * x + y * y + z * z);
  x /= length;
  y /= length;
  z /= length;
  return *this;
}

Vector3& Vector3::Subtract(const Vector3& o) const {
  g_subtractTemp.Set(x - o.x, y - o.y, z - o.z);
  return g_subtractTemp;
}

Vector3& Vector3::TransformNormal(const Vector3& v, const Matrix4& m) {
  const float vx = v.x, vy = v.y, vz = v.z;
  float out[3];
  // The components are read into locals before Set, so v may be this vector, which
  // TransformNormalSelf relies on.
  for (int i = 1; i <= 3; ++i) out[i - 1] = vx * m.Get(1, i) + vy * m.Get(2, i) + vz * m.Get(3, i);
  return Set(out[0], out[1], out[2]);
}

Vector3& Vector3::TransformAffine(const Vector3& v, const Matrix4& m) {
  const float vx = v.x, vy = v.y, vz = v.z;
  float out[3];
  for (int i = 1; i <= 3; ++i)
    out[i - 1] = vx * m.Get(1, i) + vy * m.Get(2, i) + vz * m.Get(3, i) + m.Get(4, i);
  return Set(out[0], out[1], out[2]);
}

Vector3& Vector3::TransformCoord(const Vector3& v, const Matrix4& m) {
  const float vx = v.x, vy = v.y, vz = v.z;
  // w comes from column 4. For an affine matrix with m44 = 1 and a zero column 4 above it, w is 1
  // and the result equals TransformAffine.
  const float w = vx * m.Get(1, 4) + vy * m.Get(2, 4) + vz * m.Get(3, 4) + m.Get(4, 4);
  const float invW = 1.0f / w;
  float out[3];
  for (int i = 1; i <= 3; ++i)
    out[i - 1] = (vx * m.Get(1, i) + vy * m.Get(2, i) + vz * m.Get(3, i) + m.Get(4, i)) * invW;
  return Set(out[0], out[1], out[2]);
}

Vector3& Vector3::TransformNormalSelf(const Matrix4& m) { return TransformNormal(*this, m); }
Vector3& Vector3::TransformAffineSelf(const Matrix4& m) { return TransformAffine(*this, m); }

// ---------------------------------------------------------------- Matrix4

Matrix4::Matrix4() : m_{} {}

Matrix4::Matrix4(const Matrix4& other) {
  for (int i = 0; i < 16; ++i) m_[i] = other.m_[i];
}

Matrix4& Matrix4::operator=(const Matrix4& other) { return Copy(other); }

Matrix4& Matrix4::Identity() { return Scaling(1.0f, 1.0f, 1.0f); }

Matrix4& Matrix4::Scaling(float sx, float sy, float sz) {
  return SetFloats(sx, 0.0f, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 0.0f, sz, 0.0f, 0.0f, 0.0f,
                   0.0f, 1.0f);
}

Matrix4& Matrix4::Translation(float tx, float ty, float tz) {
  return SetFloats(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, tx, ty,
                   tz, 1.0f);
}

Matrix4& Matrix4::Copy(const Matrix4& other) {
  // operator= goes through Copy, so self-assignment does nothing.
  if (&other != this) {
    for (int i = 0; i < 16; ++i) m_[i] = other.m_[i];
  }
  return *this;
}

Matrix4& Matrix4::SetFloats(float m11, float m12, float m13, float m14, float m21, float m22,
                            float m23, float m24, float m31, float m32, float m33, float m34,
                            float m41, float m42, float m43, float m44) {
  const float v[16] = {m11, m12, m13, m14, m21, m22, m23, m24,
                       m31, m32, m33, m34, m41, m42, m43, m44};
  for (int i = 0; i < 16; ++i) m_[i] = v[i];
  return *this;
}

Matrix4& Matrix4::Multiply(const Matrix4& a, const Matrix4& b) {
  // The product is built in a local buffer and copied at the end, so a or b may be this matrix
  // without reading half-written entries.
  float out[16];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Row r of a times column c of b, with both stored row by row.
      out[4 * r + c] = a.m_[4 * r + 0] * b.m_[0 + c] + a.m_[4 * r + 1] * b.m_[4 + c] +
                       a.m_[4 * r + 2] * b.m_[8 + c] + a.m_[4 * r + 3] * b.m_[12 + c];
    }
  }
  for (int i = 0; i < 16; ++i) m_[i] = out[i];
  return *this;
}

Matrix4& Matrix4::MultiplySelf(const Matrix4& b) { return Multiply(*this, b); }

Matrix4& Matrix4::Transpose(const Matrix4& other) {
  // The same local-buffer step lets Transpose(*this) work.
  float out[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[4 * c + r] = other.m_[4 * r + c];
  for (int i = 0; i < 16; ++i) m_[i] = out[i];
  return *this;
}

Matrix4& Matrix4::TransposeSelf() { return Transpose(*this); }

// General inverse by cofactors, worked in double and rounded to float once.
Matrix4& Matrix4::Inverse(const Matrix4& other) {
  double a[16];
  // Copying other into a first lets InverseSelf overwrite this matrix safely.
  for (int i = 0; i < 16; ++i) a[i] = other.m_[i];

  // 2x2 minors of the lower two rows and the upper two rows.
  const double s0 = a[0] * a[5] - a[4] * a[1];
  const double s1 = a[0] * a[6] - a[4] * a[2];
  const double s2 = a[0] * a[7] - a[4] * a[3];
  const double s3 = a[1] * a[6] - a[5] * a[2];
  const double s4 = a[1] * a[7] - a[5] * a[3];
  const double s5 = a[2] * a[7] - a[6] * a[3];
  const double c5 = a[10] * a[15] - a[14] * a[11];
  const double c4 = a[9] * a[15] - a[13] * a[11];
  const double c3 = a[9] * a[14] - a[13] * a[10];
  const double c2 = a[8] * a[15] - a[12] * a[11];
  const double c1 = a[8] * a[14] - a[12] * a[10];
  const double c0 = a[8] * a[13] - a[12] * a[9];

  // This is the determinant as the sum of products of complementary 2x2 minors. For the identity,
  // s0 = c5 = 1 and every other minor is 0, so det = 1.
  const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // A NaN or infinite determinant also returns without change, the same as a zero one.
  if (det == 0.0 || !std::isfinite(det)) return *this;
  const double inv = 1.0 / det;

  double b[16];
  b[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv;
  b[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv;
  b[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv;
  b[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv;
  b[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv;
  b[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv;
  b[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv;
  b[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv;
  b[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv;
  b[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv;
  b[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv;
  b[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv;
  b[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv;
  b[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv;
  b[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv;
  b[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv;
  // Each entry is rounded to float only here, after all the work in double.
  for (int i = 0; i < 16; ++i) m_[i] = static_cast<float>(b[i]);
  return *this;
}

Matrix4& Matrix4::InverseSelf() { return Inverse(*this); }

Matrix4& Matrix4::RotationX(Angle16 angle) {
  float s, c;
  SinCosAngle(angle, &s, &c);
  // With row vectors, (0,1,0) becomes (0,c,s). At angle 0x4000, s is 1 and c is about 0, so the y
  // axis turns onto z.
  return SetFloats(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 0.0f,
                   1.0f);
}

Matrix4& Matrix4::RotationY(Angle16 angle) {
  float s, c;
  SinCosAngle(angle, &s, &c);
  // (1,0,0) becomes (c,0,-s), so a quarter turn sends x to -z.
  return SetFloats(c, 0.0f, -s, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, s, 0.0f, c, 0.0f, 0.0f, 0.0f, 0.0f,
                   1.0f);
}

Matrix4& Matrix4::RotationZ(Angle16 angle) {
  float s, c;
  SinCosAngle(angle, &s, &c);
  // (1,0,0) becomes (c,s,0), so a quarter turn sends x to y.
  return SetFloats(c, s, 0.0f, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                   1.0f);
}

Matrix4& Matrix4::RotationQuaternion(float x, float y, float z, float w) {
  // The diagonal uses 1 - 2(..), which equals the full quaternion formula only for a unit
  // quaternion; a non-unit input also scales and shears.
  return SetFloats(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - z * w), 2.0f * (x * z + y * w),
                   0.0f,  //
                   2.0f * (x * y + z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - x * w),
                   0.0f,  //
                   2.0f * (x * z - y * w), 2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y),
                   0.0f,  //
                   0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix4& Matrix4::RotationFromAngles(Angle16 a, Angle16 b, Angle16 c) {
  float sa, ca, sb, cb, sc, cc;
  // The halving is integer division toward zero, so an odd angle loses a step. For example, 3
  // gives 1 and -3 gives -1.
  SinCosAngle(a / 2, &sa, &ca);
  SinCosAngle(b / 2, &sb, &cb);
  SinCosAngle(c / 2, &sc, &cc);
  // This combines the half-angle sines and cosines of the three axes into one quaternion.
  const float x = sa * cb * cc - ca * sb * sc;
  const float y = ca * sb * cc + sa * cb * sc;
  const float z = ca * cb * sc - sa * sb * cc;
  const float w = ca * cb * cc + sa * sb * sc;
  return RotationQuaternion(x, y, z, w);
}

// ---------------------------------------------------------------- angles

void InitMathTables() {
  // Extended precision from the float step, rounded to float once.
  const long double step = static_cast<long double>(kAngleStep);
  // Entry i is sin(i * step); entry 0x4000 is about 1.
  for (int i = 0; i < kSineEntries; ++i)
    g_sineTable[i] = static_cast<float>(std::sin(static_cast<long double>(i) * step));
  // Reseeds from the clock. A SeedRandom call made before this is lost, so seed afterwards for a
  // repeatable sequence.
  SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
}

const float* GetSineTable() { return g_sineTable; }

// The mask wraps any int. For example, -1 reads entry 65535, just short of a full turn.
float SinAngle(Angle16 angle) { return g_sineTable[angle & 0xFFFF]; }

float CosAngle(Angle16 angle) {
  // cos(a) = sin(a + quarter turn). Angle 0 reads entry 0x4000.
  return g_sineTable[static_cast<int>((static_cast<uint32_t>(angle) + 0x4000u) & 0xFFFFu)];
}

void SinCosAngle(Angle16 angle, float* sine, float* cosine) {
  *sine = SinAngle(angle);
  *cosine = CosAngle(angle);
}

Angle16 RadToAngle(float radians) {
  // The product of two floats is exact in double; it is truncated toward zero
  // without first rounding to float, so pi (as a float) gives 32767, not 32768.
  // The wide conversion keeps out-of-range input defined.
  const double product = static_cast<double>(radians) * static_cast<double>(kRadToAngle);
  // The negated comparison also catches NaN and infinity, which give 0, and it keeps the int64
  // conversion in range.
  if (!(std::fabs(product) < 9.0e18)) return 0;
  // For example, 1.0 rad gives 10430.378, truncated to 10430. -1.0 rad gives -10430, which the
  // mask turns into 55106.
  return static_cast<Angle16>(static_cast<int64_t>(product) & 0xFFFF);
}

Angle16 DegToAngle(int degrees) {
  // The 64-bit product avoids overflow of degrees * 65536, and the division truncates. 90 gives
  // 16384 and 1 gives 182. The result is not masked, so 360 returns 65536, which the lookups wrap
  // to 0.
  return static_cast<Angle16>(static_cast<int64_t>(degrees) * 65536 / 360);
}

float* Rotate2D(float* x, float* y, Angle16 angle) {
  const float c = CosAngle(angle);
  const float s = SinAngle(angle);
  // The old x and y are saved so that both outputs use the values from before the rotation. For
  // example, (1,0) at 0x4000 becomes about (0,1).
  const float ox = *x;
  const float oy = *y;
  *x = c * ox - s * oy;
  *y = s * ox + c * oy;
  return x;
}

// ---------------------------------------------------------------- random

void SeedRandom(uint32_t seed) { g_randomState = seed; }

int RandRaw() {
  // The state wraps modulo 2^32, and the output is bits 16-30. From state 1 the new state is
  // 2745024, and the output is 41.
  g_randomState = g_randomState * 214013u + 2531011u;
  return static_cast<int>((g_randomState >> 16) & 0x7FFFu);
}

int RandInt(int min, int max) {
  // Both draws and the watch call happen before the range check, so every call advances the state
  // by two outputs, even for a degenerate range.
  const int r1 = RandRaw();
  const int r2 = RandRaw();
  if (g_randomWatch != nullptr) g_randomWatch('i', static_cast<float>(min), static_cast<float>(max));
  const int range = max - min + 1;
  if (range == 0) return min;  // max < min: no defined result, but never divide by zero
  // r1 * r2 is at most 32767^2, which fits in an int and is never negative, so the result is at
  // least min. For 1..6, range is 6.
  return min + (r1 * r2) % range;
}

float RandFloat(float min, float max) {
  const int r = RandRaw();
  if (g_randomWatch != nullptr) g_randomWatch('f', min, max);
  // One output scaled into [min, max]. With r = 0 the result is min, and with r = 32767 it is
  // about max.
  return min + static_cast<float>(r) * kInvRandMax * (max - min);
}

uint32_t GetRandomState() { return g_randomState; }
// Restoring a state saved with GetRandomState replays the same draws from that point.
void SetRandomState(uint32_t state) { g_randomState = state; }
void SetRandomWatch(RandomWatch watch) { g_randomWatch = watch; }

}  // namespace kiva
