/*
 * Checks the math module against exact expected values: angles measured in 65536 units per turn,
 * the sine table and its lookups, angle conversions and masking, the linear congruential random
 * generator, and Vector3 and Matrix4 operations. The fixture builds the lookup tables once, before
 * any test runs. The random generator's state is global and shared between tests, so each random
 * test reseeds or sets the state before it draws. Matrices use 1-based row and column indices and
 * treat vectors as rows.
 */
#include "engine/app/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kiva {
namespace {

class MathTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite; every sine, cosine and rotation result below reads the tables
  // this builds.
  static void SetUpTestSuite() { InitMathTables(); }
};

// Compares all sixteen elements through Get, whose indices run from 1 to 4, and names the first
// element that differs.
void ExpectMatrixNear(const Matrix4& a, const Matrix4& b, float eps) {
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c)
      EXPECT_NEAR(a.Get(r, c), b.Get(r, c), eps) << "element (" << r << "," << c << ")";
}

// ---- sine table ----

TEST_F(MathTest, SineTableIsPinned) {
  // FNV-1a over the bit patterns of all 65536 entries: any change in how the
  // table is computed (precision, step constant, rounding) changes this.
  const float* table = GetSineTable();
  uint32_t hash = 2166136261u;
  for (int i = 0; i < 65536; ++i) {
    uint32_t bits;
    // Copying the raw bits instead of converting the value means that -0.0 and 0.0, or any one-ulp
    // change, give a different hash.
    std::memcpy(&bits, &table[i], sizeof bits);
    for (int b = 0; b < 4; ++b) {
      // Each float's four bytes are fed in from the lowest to the highest, one FNV round per byte.
      hash ^= (bits >> (8 * b)) & 0xFFu;
      hash *= 16777619u;
    }
  }
  EXPECT_EQ(hash, 2155206379u);
}

TEST_F(MathTest, SineAndCosineLookups) {
  EXPECT_EQ(CosAngle(0), 1.0f);
  // A quarter turn is 0x4000 of the 65536 units, so the sine there must be exactly 1.
  EXPECT_EQ(SinAngle(0x4000), 1.0f);
  EXPECT_EQ(SinAngle(0), 0.0f);
  // Indices wrap modulo 65536: 0x10000 reads slot 0, and -0x4000 reads the same slot as 0xC000.
  EXPECT_EQ(SinAngle(0x10000), SinAngle(0));
  EXPECT_EQ(SinAngle(-0x4000), SinAngle(0xC000));
  EXPECT_EQ(CosAngle(0xC000 + 0x10000), SinAngle(0));
  EXPECT_NEAR(SinAngle(0x8000), 0.0f, 1e-6f);
  EXPECT_EQ(CosAngle(0x8000), -1.0f);
  EXPECT_NEAR(SinAngle(0x2000), std::sqrt(0.5f), 1e-6f);
  float s = 0.0f, c = 0.0f;
  SinCosAngle(0x1234, &s, &c);
  EXPECT_EQ(s, SinAngle(0x1234));
  EXPECT_EQ(c, CosAngle(0x1234));
}

TEST_F(MathTest, RadToAngleTruncatesAndWraps) {
  // The product is truncated toward zero without being rounded to float first
  // (rounded, pi would give 32768).
  const float pi = 3.14159274f;
  EXPECT_EQ(RadToAngle(pi), 32767);
  EXPECT_EQ(RadToAngle(2.0f * pi), 65535);
  // -0.5 rad scales to -5215.19, which truncates toward zero to -5215; masking to 16 bits gives
  // 65536 - 5215 = 60321.
  EXPECT_EQ(RadToAngle(-0.5f), 60321);
  EXPECT_EQ(RadToAngle(0.0f), 0);
  EXPECT_EQ(RadToAngle(4.0f * pi), 65535);  // twice the 2pi product, masked
}

TEST_F(MathTest, DegToAngleIsSignedAndUnmasked) {
  EXPECT_EQ(DegToAngle(90), 16384);
  EXPECT_EQ(DegToAngle(-90), -16384);
  EXPECT_EQ(DegToAngle(360), 65536);
  // 65536 / 360 = 182.04, truncated to 182; the sign is kept, so -1 degree gives -182 rather than
  // a floored -183.
  EXPECT_EQ(DegToAngle(1), 182);
  EXPECT_EQ(DegToAngle(-1), -182);
  // 32767 * 65536 = 2147418112 still fits in a signed 32-bit int, and dividing by 360 gives
  // 5965050.
  EXPECT_EQ(DegToAngle(32767), static_cast<int>(32767LL * 65536 / 360));
  EXPECT_EQ(MaskAngle(-1), 0xFFFF);
  EXPECT_EQ(MaskAngle(0x12345), 0x2345);
}

TEST_F(MathTest, Rotate2DUsesOldCoordinates) {
  float x = 1.0f, y = 0.0f;
  EXPECT_EQ(Rotate2D(&x, &y, 0x4000), &x);
  EXPECT_NEAR(x, 0.0f, 1e-6f);
  EXPECT_EQ(y, 1.0f);
  x = 2.0f;
  y = 3.0f;
  // A half turn must give (-2, -3); if y were computed from the already rotated x, this result
  // would be wrong.
  Rotate2D(&x, &y, 0x8000);
  EXPECT_NEAR(x, -2.0f, 1e-5f);
  EXPECT_NEAR(y, -3.0f, 1e-5f);
}

// ---- random ----

TEST_F(MathTest, GeneratorSequence) {
  // The multiplier 214013 and increment 2531011 take state 1 to 2745024, and bits 16 to 30 of that
  // state give 41.
  SeedRandom(1);
  EXPECT_EQ(RandRaw(), 41);
  EXPECT_EQ(GetRandomState(), 2745024u);
  EXPECT_EQ(RandRaw(), 18467);
  EXPECT_EQ(RandRaw(), 6334);
  SetRandomState(0xFFFFFFFFu);
  // The unsigned product wraps modulo 2^32, the same as the generator's own arithmetic.
  const uint32_t next = 0xFFFFFFFFu * 214013u + 2531011u;
  EXPECT_EQ(RandRaw(), static_cast<int>((next >> 16) & 0x7FFF));
  EXPECT_EQ(GetRandomState(), next);
}

TEST_F(MathTest, RandIntDrawsTwoOutputsInOrder) {
  SeedRandom(1);
  EXPECT_EQ(RandInt(5, 5), 5);
  EXPECT_EQ(RandRaw(), 6334);  // 41 and 18467 were consumed
  SeedRandom(1);
  // The two draws are multiplied and reduced by the span: 41 * 18467 = 757147, and 757147 % 1000 =
  // 147.
  EXPECT_EQ(RandInt(0, 999), (41 * 18467) % 1000);
  SeedRandom(1);
  // The span is 10 - (-10) + 1 = 21, and 757147 % 21 = 13, so the result is -10 + 13 = 3.
  EXPECT_EQ(RandInt(-10, 10), -10 + (41 * 18467) % 21);
  SeedRandom(12345);
  for (int i = 0; i < 1000; ++i) {
    const int v = RandInt(-3, 7);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 7);
  }
}

TEST_F(MathTest, RandFloatDrawsOneOutput) {
  SeedRandom(1);
  // Even equal bounds consume one draw, which is why the next raw output is the second value of
  // the sequence.
  EXPECT_EQ(RandFloat(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(RandRaw(), 18467);
  SeedRandom(1);
  // 3.0518509e-5 is about 1/32767, so raw outputs 0 to 32767 map onto [0, 1] before the range is
  // scaled.
  EXPECT_EQ(RandFloat(0.0f, 10.0f), 0.0f + 41.0f * 3.0518509e-5f * 10.0f);
  // The largest output reaches the maximum.
  SetRandomState(0);
  uint32_t s = 0;
  // Searches upward from state 0 for the first state whose next output is the largest, 32767.
  for (;;) {  // find a state whose next output is 32767
    const uint32_t n = s * 214013u + 2531011u;
    if (((n >> 16) & 0x7FFF) == 0x7FFF) break;
    ++s;
  }
  SetRandomState(s);
  EXPECT_EQ(RandFloat(0.0f, 1.0f), 1.0f);
  SetRandomState(s);
  EXPECT_EQ(RandFloat(-4.0f, 4.0f), 4.0f);
}

// ---- Vector3 ----

TEST_F(MathTest, VectorOperations) {
  Vector3 a, b, c;
  a.Set(1.0f, 2.0f, 3.0f);
  b.Set(4.0f, 5.0f, 6.0f);
  EXPECT_EQ(a.Dot(b), 32.0f);
  c.Cross(a, b);
  EXPECT_EQ(c.x, -3.0f);
  EXPECT_EQ(c.y, 6.0f);
  EXPECT_EQ(c.z, -3.0f);
  // Both operands are read before any component of the result is written.
  a.Cross(a, b);  // the result may alias an operand
  EXPECT_EQ(a.x, -3.0f);
  EXPECT_EQ(a.y, 6.0f);
  EXPECT_EQ(a.z, -3.0f);

  Vector3 n;
  n.Set(3.0f, 0.0f, 4.0f).Normalize();
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.z, 0.8f);

  a.Set(1.0f, 2.0f, 3.0f);
  // Subtract writes into a temporary that every call shares and returns a reference to it, leaving
  // both operands unchanged.
  Vector3& d = a.Subtract(b);
  EXPECT_EQ(d.x, -3.0f);
  EXPECT_EQ(d.y, -3.0f);
  EXPECT_EQ(d.z, -3.0f);
  EXPECT_EQ(a.x, 1.0f);
  // The second call overwrites the same temporary, so d now holds b - a.
  Vector3& e = b.Subtract(a);  // one shared temporary
  EXPECT_EQ(&d, &e);
  EXPECT_EQ(d.x, 3.0f);
}

TEST_F(MathTest, VectorTransforms) {
  Matrix4 m;
  m.SetFloats(1, 2, 3, 0.5f, 4, 5, 6, 0.25f, 7, 8, 9, 0.125f, 10, 20, 30, 2);
  Vector3 v, out;
  v.Set(1.0f, 1.0f, 2.0f);
  out.TransformNormal(v, m);
  // The row vector (1,1,2) times the upper 3x3 gives x = 1 + 4 + 14 = 19; the affine form adds row
  // 4, giving 19 + 10 = 29.
  EXPECT_EQ(out.x, 19.0f);
  EXPECT_EQ(out.y, 23.0f);
  EXPECT_EQ(out.z, 27.0f);
  out.TransformAffine(v, m);
  EXPECT_EQ(out.x, 29.0f);
  EXPECT_EQ(out.y, 43.0f);
  EXPECT_EQ(out.z, 57.0f);
  out.TransformCoord(v, m);  // w = 0.5 + 0.25 + 0.25 + 2 = 3
  EXPECT_FLOAT_EQ(out.x, 29.0f / 3.0f);
  EXPECT_FLOAT_EQ(out.y, 43.0f / 3.0f);
  EXPECT_FLOAT_EQ(out.z, 19.0f);
  Vector3 self = v;
  self.TransformNormalSelf(m);  // all three components read before any is written
  EXPECT_EQ(self.x, 19.0f);
  EXPECT_EQ(self.z, 27.0f);
  self = v;
  self.TransformAffineSelf(m);
  EXPECT_EQ(self.y, 43.0f);
  EXPECT_EQ(self.z, 57.0f);
}

// ---- Matrix4 ----

TEST_F(MathTest, MatrixStorageIsAlignedAndCopied) {
  Matrix4 a;
  // The storage must sit on a 16-byte boundary, even for stack objects.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.Data()) % 16, 0u);
  a.Translation(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(a.Get(4, 1), 1.0f);
  // Storage is row-major: element (4,3) sits at index 3*4 + 2 = 14, and element (2,3) at index 1*4
  // + 2 = 6.
  EXPECT_EQ(a.Data()[14], 3.0f);
  a.Set(2, 3, 9.0f);
  EXPECT_EQ(a.Data()[6], 9.0f);
  Matrix4 b(a);
  EXPECT_NE(b.Data(), a.Data());
  EXPECT_EQ(std::memcmp(a.Data(), b.Data(), 64), 0);
  struct Holder {
    char pad;
    Matrix4 m;
  } h[3];
  for (auto& x : h) EXPECT_EQ(reinterpret_cast<uintptr_t>(x.m.Data()) % 16, 0u);
}

TEST_F(MathTest, MultiplyTransposeInverse) {
  Matrix4 a, b, p;
  a.SetFloats(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  b.Identity();
  b.Set(1, 2, 2.0f);
  p.Multiply(a, b);
  // Element (1,2) of the product is a(1,1)*2 + a(1,2)*1 = 2 + 2 = 4.
  EXPECT_EQ(p.Get(1, 2), 1.0f * 2.0f + 2.0f);
  EXPECT_EQ(p.Get(4, 2), 13.0f * 2.0f + 14.0f);
  a.MultiplySelf(a);  // aliasing: row 1 of a*a
  // Row 1 of a*a gives (1,1) = 1 + 10 + 27 + 52 = 90 and (1,4) = 4 + 16 + 36 + 64 = 120, so the
  // source must not be overwritten during the multiply.
  EXPECT_EQ(a.Get(1, 1), 90.0f);
  EXPECT_EQ(a.Get(1, 4), 120.0f);

  Matrix4 t;
  t.SetFloats(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  t.TransposeSelf();
  // After transposing, (1,4) holds the old (4,1), which is 13.
  EXPECT_EQ(t.Get(1, 4), 13.0f);
  EXPECT_EQ(t.Get(4, 1), 4.0f);
  EXPECT_EQ(t.Get(2, 3), 10.0f);

  // A general (not only rotation + translation) matrix and its inverse.
  Matrix4 m, inv, id, unit;
  m.SetFloats(2, 0.5f, -1, 0.25f, 1, 3, 0.5f, -0.5f, 0, -2, 4, 1, 5, -3, 2, 1.5f);
  inv.Inverse(m);
  id.Multiply(inv, m);
  unit.Identity();
  ExpectMatrixNear(id, unit, 1e-5f);
  id.Multiply(m, inv);
  ExpectMatrixNear(id, unit, 1e-5f);

  Matrix4 world;
  world.RotationFromAngles(0x1234, 0x2345, 0x3456).MultiplySelf(Matrix4().Translation(4, -5, 6));
  Matrix4 w2(world);
  w2.InverseSelf();
  id.Multiply(world, w2);
  ExpectMatrixNear(id, unit, 1e-5f);

  // A singular matrix leaves the target as it was.
  Matrix4 singular, target;
  // Row 2 is twice row 1, so the determinant is zero.
  singular.SetFloats(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
  target.Translation(7, 8, 9);
  target.Inverse(singular);
  EXPECT_EQ(target.Get(4, 1), 7.0f);
  EXPECT_EQ(target.Get(1, 1), 1.0f);
}

TEST_F(MathTest, AxisRotationsTurnRowVectors) {
  Matrix4 m;
  Vector3 v, out;
  // Z by a quarter turn: (1,0,0) -> (0,1,0).
  m.RotationZ(0x4000);
  out.TransformNormal(v.Set(1, 0, 0), m);
  EXPECT_NEAR(out.x, 0.0f, 1e-6f);
  EXPECT_EQ(out.y, 1.0f);
  // X: (0,1,0) -> (0,0,1).
  m.RotationX(0x4000);
  out.TransformNormal(v.Set(0, 1, 0), m);
  EXPECT_EQ(out.z, 1.0f);
  EXPECT_NEAR(out.y, 0.0f, 1e-6f);
  // Y: (0,0,1) -> (1,0,0).
  m.RotationY(0x4000);
  out.TransformNormal(v.Set(0, 0, 1), m);
  EXPECT_EQ(out.x, 1.0f);
  // A quarter turn about Y puts -1 at (1,3), while (2,2) and (4,4) stay 1.
  EXPECT_EQ(m.Get(1, 3), -1.0f);
  EXPECT_EQ(m.Get(4, 4), 1.0f);
  EXPECT_EQ(m.Get(2, 2), 1.0f);
}

TEST_F(MathTest, RotationQuaternionElements) {
  Matrix4 m;
  m.RotationQuaternion(0.1f, 0.2f, 0.3f, 0.9f);
  EXPECT_FLOAT_EQ(m.Get(1, 2), 2.0f * (0.1f * 0.2f - 0.3f * 0.9f));
  EXPECT_FLOAT_EQ(m.Get(2, 1), 2.0f * (0.1f * 0.2f + 0.3f * 0.9f));
  EXPECT_FLOAT_EQ(m.Get(1, 3), 2.0f * (0.1f * 0.3f + 0.2f * 0.9f));
  EXPECT_FLOAT_EQ(m.Get(3, 2), 2.0f * (0.2f * 0.3f + 0.1f * 0.9f));
  EXPECT_FLOAT_EQ(m.Get(3, 3), 1.0f - 2.0f * (0.1f * 0.1f + 0.2f * 0.2f));
  EXPECT_EQ(m.Get(1, 4), 0.0f);
  EXPECT_EQ(m.Get(4, 3), 0.0f);
  EXPECT_EQ(m.Get(4, 4), 1.0f);
}

TEST_F(MathTest, RotationFromAnglesMatchesAxisProduct) {
  Matrix4 q, x;
  // The sampled angles include odd, half-turn, wrapping and negative values; each must match an X
  // rotation by the negated angle.
  for (int a : {0, 2, 0x1000, 0x4000, 0x7FFE, 0x8000, 0xC002, -0x2468}) {
    q.RotationFromAngles(a, 0, 0);
    x.RotationX(-a);
    SCOPED_TRACE(a);
    ExpectMatrixNear(q, x, 2e-6f);
  }
  struct Case {
    int a, b, c;
  };
  for (const Case& k : {Case{0x1234, 0x2345, 0x3456}, Case{-0x5000, 0x0FFF, 0x9001},
                        Case{0x4000, 0x4000, 0x4000}}) {
    SCOPED_TRACE(k.a);
    Matrix4 rz, ry, rx, prod;
    // The integer division truncates toward zero before doubling, which clears the lowest bit; the
    // product is taken in the order Z, then Y, then X.
    rz.RotationZ(-2 * (k.c / 2));
    ry.RotationY(-2 * (k.b / 2));
    rx.RotationX(-2 * (k.a / 2));
    prod.Multiply(rz, ry).MultiplySelf(rx);
    q.RotationFromAngles(k.a, k.b, k.c);
    ExpectMatrixNear(q, prod, 1e-5f);
  }
  // An odd angle loses its lowest bit.
  Matrix4 odd, even;
  // Dropping the lowest bit turns 0x1235 into 0x1234 and 1 into 0, so the two matrices must match
  // bit for bit.
  odd.RotationFromAngles(0x1235, 0, 1);
  even.RotationFromAngles(0x1234, 0, 0);
  EXPECT_EQ(std::memcmp(odd.Data(), even.Data(), 64), 0);
}

}  // namespace
}  // namespace kiva
