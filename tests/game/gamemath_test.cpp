/*
 * Checks the game's math helpers: shape hit tests from a case table, angle wrapping and turning,
 * 2D vector, line and triangle geometry, collision response, digit extraction, in-place text
 * replacement, and float wrappers. Each test builds fixed inputs and compares the results exactly,
 * or within a tolerance where float rounding of trig values matters. The hit-test table is run
 * three ways per row so that argument order and the shapes' stored angles are both checked. No
 * state is shared between tests.
 */
#include "game/shell/gamemath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Circle sets only the third field, the radius, and Box sets only the first two.
HitShape Circle(float r) { return HitShape{0.0f, 0.0f, r, 0.0f}; }
// Box takes half extents. Box(10,10) at x 0 and x 21 spans to 10 and 11, leaving a gap of 1, so
// that row expects no hit.
HitShape Box(float w, float h) { return HitShape{w, h, 0.0f, 0.0f}; }

// One table row: a name used in failure messages, each shape's position and rotation (passed
// separately from the shape), and the expected hit result.
struct ShapeCase {
  const char* name;
  float ax, ay;
  HitShape a;
  float angleA;
  float bx, by;
  HitShape b;
  float angleB;
  bool hit;
};

TEST(HitTestShapesTest, CaseTable) {
  // Worked numbers: a Box(10,10) turned 45 degrees reaches 10·√2 ≈ 14.14 along x, so two of them
  // reach 28.28 and meet at 27 apart but not at 29. Unturned, they reach only 20. The circle at
  // (13,14) is exactly 5 from corner (10,10), so a radius of 5 misses and 5.01 hits. Touching
  // circles do not hit, while a circle touching a box edge does.
  const ShapeCase cases[] = {
      {"circles exactly touching", 0, 0, Circle(10), 0, 20, 0, Circle(10), 0, false},
      {"circles 19.99 apart", 0, 0, Circle(10), 0, 19.99f, 0, Circle(10), 0, true},
      {"circles apart on the diagonal", 0, 0, Circle(10), 0, 15, 15, Circle(10), 0, false},
      {"circle reaching a box edge", 0, 10, Circle(5), 0, 0, 0, Box(10, 5), 0, true},
      {"box edge reaching a circle", 0, 0, Box(10, 5), 0, 0, -10, Circle(5), 0, true},
      {"circle just off a box edge", 0, 10.01f, Circle(5), 0, 0, 0, Box(10, 5), 0, false},
      {"circle diagonal to a corner at its radius", 13, 14, Circle(5), 0, 0, 0, Box(10, 10), 0, false},
      {"circle covering a corner", 13, 14, Circle(5.01f), 0, 0, 0, Box(10, 10), 0, true},
      {"circle centre inside a box", 0, 0, Box(50, 50), 0, 10, 10, Circle(1), 0, true},
      {"small box inside a large box", 0, 0, Box(100, 100), 0, 5, 5, Box(2, 2), 0, true},
      {"large box around a small box", 5, 5, Box(2, 2), 0, 0, 0, Box(100, 100), 0, true},
      {"crossing bars", 0, 0, Box(50, 2), 0, 0, 0, Box(2, 50), 0, true},
      {"boxes side by side", 0, 0, Box(10, 10), 0, 21, 0, Box(10, 10), 0, false},
      {"boxes turned 45 degrees meet", 0, 0, Box(10, 10), kQuarterPi, 27, 0, Box(10, 10), kQuarterPi, true},
      {"the same boxes unturned", 0, 0, Box(10, 10), 0, 27, 0, Box(10, 10), 0, false},
      {"turned boxes apart", 0, 0, Box(10, 10), kQuarterPi, 29, 0, Box(10, 10), kQuarterPi, false},
      {"turned bar reaching a circle", 0, 0, Box(30, 1), kHalfPi, 0, 33, Circle(4), 0, true},
      {"unturned bar misses that circle", 0, 0, Box(30, 1), 0, 0, 33, Circle(4), 0, false},
      {"segment box of zero height", 0, 0, Box(20, 0), 0, 0, 0, Box(0.5f, 5), 0, true},
      {"no box without half width", 0, 0, HitShape{0, 20, 0, 0}, 0, 0, 0, Box(10, 10), 0, false},
      {"empty shapes", 0, 0, HitShape{}, 0, 0, 0, HitShape{}, 0, false},
  };
  for (const ShapeCase& c : cases) {
    // The z values differ widely, so any use of the third coordinate would be likely to change
    // results.
    const float posA[3] = {c.ax, c.ay, 123.0f};
    const float posB[3] = {c.bx, c.by, -55.0f};
    EXPECT_EQ(HitTestShapes(posA, posB, c.a, c.b, c.angleA, c.angleB), c.hit) << c.name;
    // Swapping A and B must not change the answer.
    EXPECT_EQ(HitTestShapes(posB, posA, c.b, c.a, c.angleB, c.angleA), c.hit) << c.name << " (swapped)";
    // The shapes' own angle fields play no part.
    HitShape a = c.a, b = c.b;
    a.angle = 1.0f;
    b.angle = -2.0f;
    EXPECT_EQ(HitTestShapes(posA, posB, a, b, c.angleA, c.angleB), c.hit) << c.name << " (angle fields)";
  }
}

TEST(GameMathTest, WrapAngle) {
  struct Case {
    float in, out;
  };
  // ±pi are kept as they are. 20 needs three subtractions of 2pi, so wrapping must repeat until
  // the value is in range.
  const Case cases[] = {{kPi, kPi}, {-kPi, -kPi}, {0.5f, 0.5f}, {7.0f, 7.0f - kTwoPi}, {-7.0f, -7.0f + kTwoPi},
                        {20.0f, 20.0f - kTwoPi - kTwoPi - kTwoPi}};
  for (const Case& c : cases) {
    float a = c.in;
    WrapAngle(a);
    EXPECT_EQ(a, c.out) << c.in;
    EXPECT_EQ(GetWrappedAngle(c.in), c.out) << c.in;
  }
  // 3pi/2 wraps to -pi/2. FLOAT_EQ allows for rounding in the subtraction.
  EXPECT_FLOAT_EQ(GetWrappedAngle(3.0f * kHalfPi), -kHalfPi);
}

TEST(GameMathTest, TurnToward) {
  struct Case {
    float from, target, step, result, diff;
  };
  // Columns: the starting angle, target, step size, angle after TurnToward, and wrapped difference
  // from TurnTowardDiff. From 3.1 to -3.1 the raw difference of -6.2 becomes about 0.083, which is
  // under the step, so the angle lands on the target. From -3.1 the difference is about -0.083,
  // which exceeds 0.05, so the angle moves to -3.15 and stays outside [-pi, pi].
  const Case cases[] = {
      {0.0f, 3.0f, 0.5f, 0.5f, 3.0f},      // by exactly the step
      {0.0f, -3.0f, 0.5f, -0.5f, -3.0f},
      {1.0f, 1.2f, 0.5f, 1.2f, 1.2f - 1.0f},  // closer than the step: lands on the target
      {3.1f, -3.1f, 0.5f, -3.1f, -3.1f - 3.1f + kTwoPi},  // the short way through pi
      {-3.1f, 3.1f, 0.05f, -3.1f - 0.05f, 3.1f - -3.1f - kTwoPi},  // stepped, not wrapped again
      {2.0f, 2.0f, 0.1f, 2.0f, 0.0f},
  };
  for (const Case& c : cases) {
    float a = c.from;
    TurnToward(a, c.target, c.step);
    EXPECT_EQ(a, c.result) << c.from << " -> " << c.target;
    // a is reset because TurnToward changed it in place.
    a = c.from;
    EXPECT_EQ(TurnTowardDiff(a, c.target, c.step), c.diff) << c.from << " -> " << c.target;
  }
}

TEST(GameMathTest, AngleHelpers) {
  // The difference is the short way round: from 3 to -3 the raw -6 gains 2pi, giving about 0.283.
  EXPECT_FLOAT_EQ(AngleDifference(3.0f, -3.0f), -6.0f + kTwoPi);
  EXPECT_FLOAT_EQ(AngleDifference(-3.0f, 3.0f), 6.0f - kTwoPi);
  EXPECT_EQ(AngleDifference(0.25f, 1.0f), 0.75f);
  EXPECT_EQ(TurnDirection(0.0f, 1.0f), 1);
  EXPECT_EQ(TurnDirection(0.0f, -1.0f), -1);
  // Equal angles give -1, not 0.
  EXPECT_EQ(TurnDirection(1.0f, 1.0f), -1);
  // Octants count from ±pi in steps of pi/4: 0 is four steps on and pi/2 is six.
  EXPECT_EQ(AngleToOctant(kPi), 0);
  EXPECT_EQ(AngleToOctant(-kPi), 0);
  EXPECT_EQ(AngleToOctant(0.0f), 4);
  EXPECT_EQ(AngleToOctant(kHalfPi), 6);
  // Quadrant 1 holds 0 and pi/4, and pi/2 falls in 2. Both -pi/2 and -3pi/4 give 3, while pi and 7
  // give 4.
  EXPECT_EQ(AngleToQuadrant(0.0f), 1);
  EXPECT_EQ(AngleToQuadrant(kQuarterPi), 1);
  EXPECT_EQ(AngleToQuadrant(kHalfPi), 2);
  EXPECT_EQ(AngleToQuadrant(-kHalfPi), 3);
  EXPECT_EQ(AngleToQuadrant(-kThreeQuarterPi), 3);
  EXPECT_EQ(AngleToQuadrant(kPi), 4);
  EXPECT_EQ(AngleToQuadrant(7.0f), 4);  // not wrapped
}

TEST(GameMathTest, VectorsAndLines) {
  const float p[2] = {1.0f, 1.0f}, q[2] = {4.0f, 5.0f};
  EXPECT_EQ(GetDistance(p, q), 5.0f);
  float v[2] = {1.0f, 0.0f};
  RotateVector(v, kHalfPi);
  // Float cos(pi/2) is not exactly zero, hence NEAR.
  EXPECT_NEAR(v[0], 0.0f, 1e-7f);
  EXPECT_EQ(v[1], 1.0f);
  float dot = 0.0f, cross = 0.0f;
  // The dot product is 1·4 + 1·5 = 9 and the cross product is 1·5 − 1·4 = 1.
  Dot2D(p, q, dot);
  Cross2D(p, q, cross);
  EXPECT_EQ(dot, 9.0f);
  EXPECT_EQ(cross, 1.0f);
  const float a1[2] = {0, 0}, a2[2] = {2, 2}, b1[2] = {0, 2}, b2[2] = {2, 0};
  float out[2];
  LineIntersection(a1, a2, b1, b2, out);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 1.0f);
  // A negative product means the second pair lies on opposite sides of line a1–a2. A positive
  // product means the same side, and zero means one point is on the line.
  EXPECT_LT(SideProduct(a1, a2, b1, b2), 0.0f);  // opposite sides
  const float c1[2] = {0, 1}, c2[2] = {1, 3};
  EXPECT_GT(SideProduct(a1, a2, c1, c2), 0.0f);  // same side
  EXPECT_EQ(SideProduct(a1, a2, a1, c1), 0.0f);  // one on the line
  // Polar pairs are {angle, length}: 3 along angle 0 plus 4 along pi/2 gives length 5 at
  // atan2(4,3).
  float polar[2] = {0.0f, 3.0f};
  const float up[2] = {kHalfPi, 4.0f};
  AddPolar(polar, up);
  EXPECT_FLOAT_EQ(polar[1], 5.0f);
  EXPECT_FLOAT_EQ(polar[0], GameAtan2(4.0f, 3.0f));
}

TEST(GameMathTest, Triangles) {
  const float a[2] = {0, 0}, b[2] = {10, 0}, c[2] = {0, 10};
  const float inside[2] = {2, 2}, edge[2] = {5, 0}, corner[2] = {10, 0}, outside[2] = {6, 6};
  // Edges and corners count as inside, but a triangle with collinear corners contains nothing.
  EXPECT_TRUE(PointInTriangle(a, b, c, inside));
  EXPECT_TRUE(PointInTriangle(a, b, c, edge));
  EXPECT_TRUE(PointInTriangle(a, b, c, corner));
  EXPECT_FALSE(PointInTriangle(a, b, c, outside));
  const float d[2] = {20, 0};
  EXPECT_FALSE(PointInTriangle(a, b, d, edge));  // collinear corners
  EXPECT_EQ(TriangleOrientation(a, b, c), 1);
  EXPECT_EQ(TriangleOrientation(a, c, b), -1);
  EXPECT_EQ(TriangleOrientation(a, b, d), 0);
}

TEST(GameMathTest, CollisionResponseSwapsEqualHeadOnSpeeds) {
  const float p[2] = {0, 0}, q[2] = {10, 0};
  // Velocities are polar {angle, speed}, so equal head-on speeds should be exchanged.
  float u[2] = {0.0f, 2.0f};  // moving right
  float w[2] = {kPi, 2.0f};   // moving left
  CollideEqual(p, q, u, w, 2.0f);
  // The x component is cos(angle)·speed.
  EXPECT_NEAR(GameCos(u[0]) * u[1], -2.0f, 1e-5f);
  EXPECT_NEAR(GameCos(w[0]) * w[1], 2.0f, 1e-5f);
  float u2[2] = {0.0f, 2.0f}, w2[2] = {kPi, 2.0f};
  // With equal weights, CollideWeighted must match CollideEqual.
  CollideWeighted(p, q, u2, w2, 1.0f, 1.0f, 2.0f);
  EXPECT_NEAR(GameCos(u2[0]) * u2[1], -2.0f, 1e-5f);
}

TEST(GameMathTest, DigitsAndText) {
  EXPECT_EQ(GetDigitCount(0), 1);
  // A negative input gives 1 here.
  EXPECT_EQ(GetDigitCount(-42), 1);
  EXPECT_EQ(GetDigitCount(9), 1);
  EXPECT_EQ(GetDigitCount(10), 2);
  EXPECT_EQ(GetDigitCount(123456), 6);
  // Position 1 is the ones digit. Positions past the number's length, even 40, give 0.
  EXPECT_EQ(GetDigitAt(1234, 1), 4);
  EXPECT_EQ(GetDigitAt(1234, 3), 2);
  EXPECT_EQ(GetDigitAt(1234, 5), 0);
  EXPECT_EQ(GetDigitAt(1234, 40), 0);

  // The 32-byte buffer leaves room for the replacement text to grow in place.
  char text[32] = "win: NAME wins";
  EXPECT_TRUE(ReplaceString(text, "NAME", "PELLA!"));
  EXPECT_STREQ(text, "win: PELLA! wins");
  EXPECT_TRUE(ReplaceString(text, "PELLA! ", ""));
  EXPECT_STREQ(text, "win: wins");
  EXPECT_FALSE(ReplaceString(text, "absent", "x"));
  // An empty search string returns false and leaves the text unchanged.
  EXPECT_FALSE(ReplaceString(text, "", "x"));
  EXPECT_STREQ(text, "win: wins");
}

TEST(GameMathTest, WrappersRoundDoubleResults) {
  // Each wrapper computes in double and rounds once to float, so the results match exactly.
  EXPECT_EQ(GameSin(0.5f), static_cast<float>(std::sin(0.5)));
  EXPECT_EQ(GameCos(0.5f), static_cast<float>(std::cos(0.5)));
  EXPECT_EQ(GameAtan2(1.0f, 2.0f), static_cast<float>(std::atan2(1.0, 2.0)));
  EXPECT_EQ(GameSqrt(2.0f), static_cast<float>(std::sqrt(2.0)));
  EXPECT_EQ(GameAbs(-3.5f), 3.5f);
}

}  // namespace
