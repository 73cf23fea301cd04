// Swing curves of the parts of multi-part actors, and the posing of a part on
// its parent. The curves are built once at program start (EnemyMotionInit)
// and read-only afterwards.
#pragma once
#include <cstdint>
#include <vector>

struct EnemyData;

struct EnemyMotionKey {
  float t;      // 0..1 of the curve's duration
  float angle;  // radians, added to the parent's angle
  float x, y;   // offset added to the attachment point
};

struct EnemyMotionCurve {
  std::vector<EnemyMotionKey> keys;  // increasing t; with keys, first t 0 and last t 1
  int32_t duration;                  // frames
  bool loop;
};

constexpr int kEnemyMotionCurveCount = 32;
// Curve indices with a meaning of their own in EnemyData.motionCurve.
constexpr int kEnemyMotionNone = 0;
constexpr int kEnemyMotionFrozen = 2;

extern EnemyMotionCurve EnemyMotionTable[kEnemyMotionCurveCount];

void EnemyMotionInit();
void EnemyMotionExit();

struct EnemyMotionValue {
  float x, y, angle;
};
// The curve's value at a frame. A curve without keys, an index outside the
// table or a negative frame gives the zero pose (0, 0, 0) / the first key.
EnemyMotionValue EnemyMotionEval(int curve, int frame);

// Poses child on parent (mirror flag of the root), advances the child's
// motion frame and poses the child's own children, recursively.
void EnemyMotionPose(EnemyData& child, const EnemyData& parent, bool mirror);
