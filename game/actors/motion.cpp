// Swing curves and part posing.
#include "game/actors/motion.h"

#include "engine/app/app.h"
#include "game/actors/actor.h"
#include "game/shell/gamemath.h"

// One curve per index, filled by EnemyMotionInit; an index with no row in kCurves keeps no keys,
// and EnemyMotionEval then gives the zero pose for it.
EnemyMotionCurve EnemyMotionTable[kEnemyMotionCurveCount];

namespace {

// One curve row: t holds key times as fractions of duration in frames, and angle holds the angle
// at each key; only the first keyCount entries of both arrays are read.
struct CurveDef {
  int index;
  int32_t duration;
  bool loop;
  int keyCount;
  float t[6];
  float angle[6];
};

// pi/2 plus 0.25, 0.15, 0.35, 0.65 and 1.45, as the nearest floats.
constexpr float kA25 = 1.8207964f;
constexpr float kA15 = 1.7207963f;
constexpr float kA35 = 1.9207964f;
constexpr float kA65 = 2.2207963f;
constexpr float kA145 = 3.0207963f;

// The curves with keys, in increasing index; the others stay empty.
constexpr CurveDef kCurves[] = {
    {3, 100, true, 2, {0.0f, 1.0f}, {0.0f, 0.0f}},
    {4, 100, true, 3, {0.0f, 0.5f, 1.0f}, {-kHalfPi, -kHalfPi, -kHalfPi}},
    {5, 160, true, 6, {0.0f, 0.25f, 0.5f, 0.625f, 0.75f, 1.0f}, {0.0f, -0.9f, 0.0f, 0.3f, 0.6f, 0.0f}},
    {6, 160, true, 6, {0.0f, 0.25f, 0.5f, 0.625f, 0.75f, 1.0f}, {0.0f, 0.5f, 0.0f, 0.3f, 0.6f, 0.0f}},
    {7, 200, true, 3, {0.0f, 0.5f, 1.0f}, {kA25, kA25, kA25}},
    {8, 100, false, 3, {0.0f, 0.5f, 1.0f}, {kA145, kA65, kA25}},
    {9, 100, true, 5, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {kA25, kA15, kA25, kA35, kA25}},
    {10, 200, true, 3, {0.0f, 0.5f, 1.0f}, {-kA25, -kA25, -kA25}},
    {11, 100, false, 3, {0.0f, 0.5f, 1.0f}, {-kA145, -kA65, -kA25}},
    {12, 100, true, 5, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {-kA25, -kA15, -kA25, -kA35, -kA25}},
    {13, 200, true, 5, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {0.75f, 0.85f, 0.75f, 0.65f, 0.75f}},
    {14, 200, true, 3, {0.0f, 0.5f, 1.0f}, {1.2f, 1.3f, 1.2f}},
    {15, 200, true, 3, {0.0f, 0.5f, 1.0f}, {1.2f, 1.3f, 1.2f}},
    {16, 200, true, 3, {0.0f, 0.5f, 1.0f}, {2.0f, 1.8f, 2.0f}},
    {17, 200, true, 3, {0.0f, 0.5f, 1.0f}, {2.0f, 1.8f, 2.0f}},
    {18, 200, true, 3, {0.0f, 0.5f, 1.0f}, {-1.75f, -2.0f, -1.75f}},
    {19, 200, true, 3, {0.0f, 0.5f, 1.0f}, {0.5f, 1.0f, 0.5f}},
    {22, 20, false, 3, {0.0f, 0.5f, 1.0f}, {0.4f, -0.2f, -0.8f}},
    {23, 20, false, 3, {0.0f, 0.5f, 1.0f}, {1.5f, 1.0f, 0.25f}},
    {24, 10, false, 3, {0.0f, 0.5f, 1.0f}, {-0.4f, -0.2f, 0.0f}},
    {25, 10, false, 3, {0.0f, 0.5f, 1.0f}, {0.4f, 0.2f, 0.0f}},
    {26, 200, true, 3, {0.0f, 0.5f, 1.0f}, {0.0f, -0.25f, 0.0f}},
    {27, 200, true, 3, {0.0f, 0.5f, 1.0f}, {0.0f, -0.2f, 0.0f}},
    {28, 200, true, 3, {0.0f, 0.5f, 1.0f}, {0.0f, 0.25f, 0.0f}},
    {30, 100, false, 3, {0.0f, 0.5f, 1.0f}, {0.4f, 0.1f, -0.2f}},
    {31, 100, false, 3, {0.0f, 0.5f, 1.0f}, {-0.4f, -0.1f, 0.2f}},
};

// Drops the key's t, keeping only the pose values.
EnemyMotionValue ValueOf(const EnemyMotionKey& k) { return EnemyMotionValue{k.x, k.y, k.angle}; }

}  // namespace

// Every curve is cleared before filling, so a second call rebuilds the table rather than appending
// keys after the old ones.
void EnemyMotionInit() {
  kiva::LogPrintf("-------------------------->> EnemyMotion Init start <<--------------------------\n");
  for (EnemyMotionCurve& c : EnemyMotionTable) {
    c.keys.clear();
    c.duration = 0;
    c.loop = false;
  }
  for (const CurveDef& d : kCurves) {
    // Each index must be below kEnemyMotionCurveCount, since it is used unchecked; two rows with
    // the same index would append into one curve.
    EnemyMotionCurve& c = EnemyMotionTable[d.index];
    c.duration = d.duration;
    c.loop = d.loop;
    for (int k = 0; k < d.keyCount; ++k) c.keys.push_back(EnemyMotionKey{d.t[k], d.angle[k], 0.0f, 0.0f});
  }
  kiva::LogPrintf("-------------------------->> EnemyMotion Init orver <<--------------------------\n");
}

void EnemyMotionExit() {
  kiva::LogPrintf("-------------------------->> EnemyMotion Exit start <<--------------------------\n");
  // Swapping with an empty vector releases each curve's storage, where clear would keep it.
  for (EnemyMotionCurve& c : EnemyMotionTable) std::vector<EnemyMotionKey>().swap(c.keys);
  kiva::LogPrintf("-------------------------->> EnemyMotion Exit orver <<--------------------------\n");
}

// Key frames are duration times t, truncated to int. The first key at or past frame is found, and
// the value is blended linearly from the key before it. Example, curve 5 at frame 60: keys fall at
// 0, 40, 80, 100, 120 and 160. The key at 80 is found, so u = (60/160 - 0.25) / 0.25 = 0.5, and
// the angle is 0.5*0 + 0.5*(-0.9) = -0.45.
EnemyMotionValue EnemyMotionEval(int curve, int frame) {
  // A part given a keyless curve (or a bad index) stays at the zero pose
  // instead of reading keys that are not there.
  if (curve < 0 || curve >= kEnemyMotionCurveCount) return EnemyMotionValue{0.0f, 0.0f, 0.0f};
  const EnemyMotionCurve& c = EnemyMotionTable[curve];
  if (c.keys.empty()) return EnemyMotionValue{0.0f, 0.0f, 0.0f};
  // Frame 0 or less holds the first key, and duration or more holds the last. This is how a
  // non-looping curve stays on its end pose.
  if (frame <= 0) return ValueOf(c.keys.front());
  if (frame >= c.duration) return ValueOf(c.keys.back());
  const float d = static_cast<float>(c.duration);
  for (size_t i = 0; i < c.keys.size(); ++i) {
    const int keyFrame = static_cast<int>(d * c.keys[i].t);
    if (keyFrame < frame) continue;
    if (keyFrame == frame || i == 0) return ValueOf(c.keys[i]);
    const EnemyMotionKey& a = c.keys[i - 1];
    const EnemyMotionKey& b = c.keys[i];
    const float u = (static_cast<float>(frame) / d - a.t) / (b.t - a.t);
    const float w = 1.0f - u;
    return EnemyMotionValue{u * b.x + w * a.x, u * b.y + w * a.y, u * b.angle + w * a.angle};
  }
  // Reached only when every key frame lies below frame, which needs a last key with t below 1.
  return ValueOf(c.keys.back());
}

// A frozen part returns before anything changes: its frame does not advance and its children are
// not posed. With kEnemyMotionNone the part's angle is 0 whatever the parent's angle, and the
// curve offsets are 0.
void EnemyMotionPose(EnemyData& child, const EnemyData& parent, bool mirror) {
  const int curve = child.motionCurve;
  if (curve == kEnemyMotionFrozen) return;

  float a = 0.0f;
  float cx = 0.0f;
  float cy = 0.0f;
  if (curve != kEnemyMotionNone) {
    const EnemyMotionValue v = EnemyMotionEval(curve, child.motionFrame);
    // Mirroring negates the curve angle, the curve x offset and the y of attachOffset, which
    // reflects the part across the parent's axis.
    if (mirror) {
      a = parent.angle - v.angle;
      cx = -v.x * parent.scale[0];
    } else {
      a = parent.angle + v.angle;
      cx = v.x * parent.scale[0];
    }
    cy = v.y * parent.scale[1];
  }

  // The attach point is in the parent's frame, scaled by the parent and turned by its angle. The
  // pivot offset is scaled by the child and turned by the part's own angle.
  float attach[2] = {-child.attachOffset[0] * parent.scale[0] + cx,
                     (mirror ? -child.attachOffset[1] : child.attachOffset[1]) * parent.scale[1] + cy};
  RotateVector(attach, parent.angle);
  float pivot[2] = {child.localOffset[0] * child.scale[0], child.localOffset[1] * child.scale[1]};
  RotateVector(pivot, a);
  child.pos[0] = parent.pos[0] + attach[0] + pivot[0];
  child.pos[1] = parent.pos[1] + attach[1] + pivot[1];

  child.angle = GetWrappedAngle(a);
  child.heading = GetWrappedAngle(a);

  // Looping curves wrap once the frame passes duration: with duration 100, frame 101 becomes 1.
  // Frame 100 itself still poses on the last key.
  child.motionFrame += 1;
  if (curve >= 0 && curve < kEnemyMotionCurveCount) {
    const EnemyMotionCurve& c = EnemyMotionTable[curve];
    if (c.loop && child.motionFrame > c.duration) child.motionFrame -= c.duration;
  }

  // Grandchildren, found by scanning the list from the start. The child may
  // itself live in EnemyList, so it is re-found by id only through parentId.
  const int childId = child.id;
  // Each record whose parentId is this part's id is posed against it, with the same mirror flag,
  // so a whole chain is placed in one call from its root.
  for (size_t j = 0; j < EnemyList.size(); ++j) {
    if (EnemyList[j].parentId == childId) EnemyMotionPose(EnemyList[j], child, mirror);
  }
}
