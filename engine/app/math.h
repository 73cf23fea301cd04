// Kiva math: vectors, row-vector 4x4 matrices, 16-bit angles with a sine
// table, 2D rotation and the engine's one random-number generator.
#pragma once
#include <cstdint>

namespace kiva {

// An angle whose low 16 bits count 65536 steps per full turn (0x4000 is a
// quarter turn). Every routine masks its angle argument, so any int wraps.
using Angle16 = int;

class Matrix4;

struct Vector3 {
  float x, y, z;

  Vector3& Set(float nx, float ny, float nz);
  Vector3& Copy(const Vector3& other);
  float Dot(const Vector3& other) const;
  // this = a x b
  Vector3& Cross(const Vector3& a, const Vector3& b);
  // Divides by the length (a zero vector has no defined result).
  Vector3& Normalize();
  // (this - other) in one shared temporary that the next call overwrites; the
  // vector itself is unchanged.
  Vector3& Subtract(const Vector3& other) const;
  // Row vector times the upper 3x3 of m.
  Vector3& TransformNormal(const Vector3& v, const Matrix4& m);
  // Row vector (v, 1) times m, without the division by w.
  Vector3& TransformAffine(const Vector3& v, const Matrix4& m);
  // Row vector (v, 1) times m, divided by the resulting w.
  Vector3& TransformCoord(const Vector3& v, const Matrix4& m);
  Vector3& TransformNormalSelf(const Matrix4& m);
  Vector3& TransformAffineSelf(const Matrix4& m);
};

// Sixteen floats row by row (row 4 holds the translation; vectors are rows
// multiplied on the left). Get/Set are 1-based.
class Matrix4 {
 public:
  Matrix4();
  Matrix4(const Matrix4& other);
  Matrix4& operator=(const Matrix4& other);

  float* Data() { return m_; }
  const float* Data() const { return m_; }
  float Get(int row, int column) const { return m_[4 * (row - 1) + (column - 1)]; }
  void Set(int row, int column, float value) { m_[4 * (row - 1) + (column - 1)] = value; }

  Matrix4& Identity();
  Matrix4& Scaling(float sx, float sy, float sz);
  Matrix4& Translation(float tx, float ty, float tz);
  Matrix4& Copy(const Matrix4& other);
  Matrix4& SetFloats(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
                     float m24, float m31, float m32, float m33, float m34, float m41, float m42,
                     float m43, float m44);

  // this = a * b (either may be this matrix).
  Matrix4& Multiply(const Matrix4& a, const Matrix4& b);
  Matrix4& MultiplySelf(const Matrix4& b);
  Matrix4& Transpose(const Matrix4& other);
  Matrix4& TransposeSelf();
  // this = inverse of other; a singular matrix leaves this matrix unchanged.
  Matrix4& Inverse(const Matrix4& other);
  Matrix4& InverseSelf();

  Matrix4& RotationX(Angle16 angle);
  Matrix4& RotationY(Angle16 angle);
  Matrix4& RotationZ(Angle16 angle);
  Matrix4& RotationQuaternion(float x, float y, float z, float w);
  // Equals RotationZ(-2(c/2)) * RotationY(-2(b/2)) * RotationX(-2(a/2)).
  Matrix4& RotationFromAngles(Angle16 a, Angle16 b, Angle16 c);

 private:
  alignas(16) float m_[16];
};

// ---- angles and tables ----
// Fills the sine table and seeds the generator with the calendar time.
void InitMathTables();
// The 65536-entry sine table (filled by InitMathTables).
const float* GetSineTable();
float SinAngle(Angle16 angle);
float CosAngle(Angle16 angle);
void SinCosAngle(Angle16 angle, float* sine, float* cosine);
Angle16 RadToAngle(float radians);
Angle16 DegToAngle(int degrees);
inline Angle16 MaskAngle(Angle16 angle) { return angle & 0xFFFF; }
// Rotates (x, y) in place by the angle; returns x.
float* Rotate2D(float* x, float* y, Angle16 angle);

// ---- random numbers ----
void SeedRandom(uint32_t seed);
// One generator output, 0..32767.
int RandRaw();
// [min, max]; consumes two outputs.
int RandInt(int min, int max);
// [min, max]; consumes one output.
float RandFloat(float min, float max);
uint32_t GetRandomState();
void SetRandomState(uint32_t state);
// A watch on the draws: called after every RandInt ('i') and RandFloat ('f')
// with the range asked for, in the order the draws are made. Null (the
// default) watches nothing.
using RandomWatch = void (*)(char kind, float min, float max);
void SetRandomWatch(RandomWatch watch);

}  // namespace kiva
