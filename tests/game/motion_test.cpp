// Swing curves and part posing.
#include <gtest/gtest.h>

#include "game/actors/actor.h"
#include "game/actors/motion.h"
#include "game/battle/player.h"

namespace {

// Each test starts with the motion table and the enemy list initialised, and they are torn down in
// reverse order; the list tests rely on the list starting empty, since they read back EnemyList[0]
// to [2].
class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnemyMotionInit();
    EnemyInit();
  }
  void TearDown() override {
    EnemyExit();
    EnemyMotionExit();
  }
  // A root at (100, 50) and one part on it.
  EnemyData Root(float angle, float sx = 1.0f, float sy = 1.0f) {
    EnemyData r;
    EnemyDataInit(r, 100, 1, 0);
    r.pos[0] = 100.0f;
    r.pos[1] = 50.0f;
    r.angle = angle;
    r.scale[0] = sx;
    r.scale[1] = sy;
    return r;
  }
  // The child is tied to its parent only through parentId; its pose comes from EnemyMotionPose
  // called against that parent.
  EnemyData Part(const EnemyData& parent, int curve) {
    EnemyData c;
    EnemyDataInit(c, 100, 1, 0);
    c.parentId = parent.id;
    c.motionCurve = curve;
    return c;
  }
};

// Curves 0 to 2 and any keyless curve are skipped; for the rest, frame 0 and frame duration must
// give the end keys exactly, and a frame 57 past the end stays on the last key.
TEST_F(MotionTest, EndsGiveFirstAndLastKeyExactly) {
  for (int curve = 3; curve < kEnemyMotionCurveCount; ++curve) {
    const EnemyMotionCurve& c = EnemyMotionTable[curve];
    if (c.keys.empty()) continue;
    EXPECT_EQ(EnemyMotionEval(curve, 0).angle, c.keys.front().angle) << curve;
    EXPECT_EQ(EnemyMotionEval(curve, c.duration).angle, c.keys.back().angle) << curve;
    EXPECT_EQ(EnemyMotionEval(curve, c.duration + 57).angle, c.keys.back().angle) << curve;
  }
}

TEST_F(MotionTest, InterpolatesBetweenKeys) {
  // Worked: curve 5 gives −0.9 on its key at frame 40 and −0.675 at frame 50, between keys; curve
  // 8 at frame 25 gives the midpoint of its keys 3.0207963 and 2.2207963. This curve leaves x and
  // y at 0.
  EXPECT_FLOAT_EQ(EnemyMotionEval(5, 50).angle, -0.675f);
  EXPECT_FLOAT_EQ(EnemyMotionEval(5, 40).angle, -0.9f);  // exactly on a key
  EXPECT_FLOAT_EQ(EnemyMotionEval(8, 25).angle, 0.5f * 3.0207963f + 0.5f * 2.2207963f);
  EXPECT_EQ(EnemyMotionEval(5, 50).x, 0.0f);
  EXPECT_EQ(EnemyMotionEval(5, 50).y, 0.0f);
}

// Keyless curves and numbers outside the table (−1, 32, 1000) give the zero pose rather than
// failing.
TEST_F(MotionTest, KeylessOrUnknownCurvesGiveTheZeroPose) {
  for (int curve : {0, 1, 2, 20, 21, 29, -1, 32, 1000}) {
    const EnemyMotionValue v = EnemyMotionEval(curve, 7);
    EXPECT_EQ(v.angle, 0.0f) << curve;
    EXPECT_EQ(v.x, 0.0f) << curve;
    EXPECT_EQ(v.y, 0.0f) << curve;
  }
  EXPECT_EQ(EnemyMotionEval(5, -3).angle, 0.0f);  // below 0: the first key
}

// Calling EnemyMotionExit here empties the keys of every curve; TearDown then calls it a second
// time.
TEST_F(MotionTest, TableShape) {
  const int keyless[] = {0, 1, 2, 20, 21, 29};
  for (int c : keyless) {
    EXPECT_TRUE(EnemyMotionTable[c].keys.empty()) << c;
    EXPECT_EQ(EnemyMotionTable[c].duration, 0);
  }
  EXPECT_EQ(EnemyMotionTable[5].duration, 160);
  EXPECT_TRUE(EnemyMotionTable[5].loop);
  EXPECT_FALSE(EnemyMotionTable[8].loop);
  EXPECT_EQ(EnemyMotionTable[31].keys.size(), 3u);
  EnemyMotionExit();
  for (const EnemyMotionCurve& c : EnemyMotionTable) EXPECT_TRUE(c.keys.empty());
}

// The frame is logged before each pose, so seen[i] is the frame after i poses: a looping curve
// counts up to 100 and the next pose wraps it to 1, not 0; a curve without loop keeps counting
// (150 after 150 poses) while its angle holds its last key, 1.8207964.
TEST_F(MotionTest, LoopingFrameWrapsAfterDuration) {
  EnemyData root = Root(0.0f);
  EnemyData part = Part(root, 3);  // duration 100, loops
  std::vector<int> seen;
  for (int i = 0; i < 103; ++i) {
    seen.push_back(part.motionFrame);
    EnemyMotionPose(part, root, false);
  }
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[100], 100);
  EXPECT_EQ(seen[101], 1);
  EXPECT_EQ(seen[102], 2);

  EnemyData once = Part(root, 8);  // duration 100, no loop
  for (int i = 0; i < 150; ++i) EnemyMotionPose(once, root, false);
  EXPECT_EQ(once.motionFrame, 150);
  EXPECT_FLOAT_EQ(once.angle, 1.8207964f);
}

// With the root at angle 0, the attach offset (10, 5) lands at (100 − 10, 50 + 5) = (90, 55); with
// the root at pi and the mirror flag set it lands at (110, 55), and the part's angle and heading
// both become pi.
TEST_F(MotionTest, AttachmentMirrorsOnTheParent) {
  EnemyData root = Root(0.0f);
  EnemyData part = Part(root, 3);
  part.attachOffset[0] = 10.0f;
  part.attachOffset[1] = 5.0f;
  EnemyMotionPose(part, root, false);
  EXPECT_FLOAT_EQ(part.pos[0], 90.0f);
  EXPECT_FLOAT_EQ(part.pos[1], 55.0f);

  root.angle = kPi;
  EnemyMotionPose(part, root, true);
  EXPECT_NEAR(part.pos[0], 110.0f, 1e-4f);
  EXPECT_NEAR(part.pos[1], 55.0f, 1e-4f);
  EXPECT_FLOAT_EQ(part.angle, kPi);
  EXPECT_EQ(part.heading, part.angle);
}

TEST_F(MotionTest, ScaleAndPivotAndSwingAngle) {
  EnemyData root = Root(0.0f, 2.0f, 3.0f);
  EnemyData part = Part(root, 4);  // a constant -pi/2 swing
  part.attachOffset[0] = -10.0f;
  part.attachOffset[1] = 1.0f;
  part.localOffset[0] = 8.0f;
  part.scale[0] = 0.5f;
  // The attach x changes sign here too, and both axes take the root's scale: −10 × 2 becomes 20
  // and 1 × 3 is 3; localOffset 8 takes the part's own 0.5 x scale, giving 4.
  EnemyMotionPose(part, root, false);
  // attachment (20, 3); pivot (4, 0) turned by -pi/2 = (0, -4)
  EXPECT_NEAR(part.pos[0], 120.0f, 1e-4f);
  // 100 + 20 + 0 = 120 and 50 + 3 − 4 = 49.
  EXPECT_NEAR(part.pos[1], 49.0f, 1e-4f);
  EXPECT_FLOAT_EQ(part.angle, -kHalfPi);
  EnemyMotionPose(part, root, true);
  EXPECT_FLOAT_EQ(part.angle, kHalfPi);  // mirrored swing
}

// Curve kEnemyMotionNone keeps the angle at 0 even under a parent turned by pi, yet the frame
// still advances to 1.
TEST_F(MotionTest, CurveZeroIgnoresParentAngle) {
  EnemyData root = Root(kPi);
  EnemyData part = Part(root, kEnemyMotionNone);
  EnemyMotionPose(part, root, false);
  EXPECT_EQ(part.angle, 0.0f);
  EXPECT_EQ(part.motionFrame, 1);
}

// A frozen part keeps its own pos, angle and frame 0, and the pose never reaches its child: tip
// keeps pos −3 and frame 0.
TEST_F(MotionTest, FrozenPartAndItsChildrenStay) {
  EnemyData root = Root(0.5f);
  EnemyAppend(root);
  EnemyData mid = Part(root, kEnemyMotionFrozen);
  mid.pos[0] = 7.0f;
  mid.angle = 0.25f;
  EnemyAppend(mid);
  EnemyData tip = Part(mid, 3);
  tip.pos[0] = -3.0f;
  EnemyAppend(tip);
  EnemyMotionPose(EnemyList[1], EnemyList[0], false);
  EXPECT_EQ(EnemyList[1].pos[0], 7.0f);
  EXPECT_EQ(EnemyList[1].angle, 0.25f);
  EXPECT_EQ(EnemyList[1].motionFrame, 0);
  EXPECT_EQ(EnemyList[2].pos[0], -3.0f);
  EXPECT_EQ(EnemyList[2].motionFrame, 0);
}

// One pose of mid also poses tip through EnemyList: mid lands at 100 + 10 = 110, tip at 110 + 5 =
// 115, and tip's frame advances to 1.
TEST_F(MotionTest, PoseRecursesIntoGrandchildren) {
  EnemyData root = Root(0.0f);
  EnemyAppend(root);
  EnemyData mid = Part(root, 3);
  mid.attachOffset[0] = -10.0f;
  EnemyAppend(mid);
  EnemyData tip = Part(mid, 3);
  tip.attachOffset[0] = -5.0f;
  EnemyAppend(tip);
  EnemyMotionPose(EnemyList[1], EnemyList[0], false);
  EXPECT_FLOAT_EQ(EnemyList[1].pos[0], 110.0f);
  EXPECT_FLOAT_EQ(EnemyList[2].pos[0], 115.0f);
  EXPECT_EQ(EnemyList[2].motionFrame, 1);
}

}  // namespace
