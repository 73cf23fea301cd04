// Kiva object transform: the three axes (front = local Z, up = local Y,
// right = local X) and the position that models, cameras and 3D primitives
// share, with relative rotations by 16-bit angles about the object's own axes.
// The axes are the rows of the object's rotation: right is row 1, up row 2,
// front row 3. Nothing re-orthonormalises them unless asked.
#pragma once

#include "engine/app/math.h"

namespace kiva {

struct Transform3D {
  Vector3 front{0.0f, 0.0f, 1.0f};
  Vector3 up{0.0f, 1.0f, 0.0f};
  Vector3 right{1.0f, 0.0f, 0.0f};
  Vector3 position{0.0f, 0.0f, 0.0f};

  // Axes to (right 1,0,0 / up 0,1,0 / front 0,0,1), position 0.
  void Reset();
  // The rows right, up, front become the rows of r (upper 3x3) x (right; up; front).
  void Rotate(const Matrix4& r);
  void RotateX(Angle16 angle);
  void RotateY(Angle16 angle);
  void RotateZ(Angle16 angle);
  void Translate(float x, float y, float z);
  // Normalises right, then up, then front, each by itself.
  void NormalizeAxes();
  // Rows (right, 0), (up, 0), (front, 0), (position, 1).
  void GetMatrix(Matrix4* out) const;
  // The inverse of GetMatrix for orthonormal axes: the view from this object.
  void GetViewMatrix(Matrix4* out) const;

  // Turns the axes to look along `dir` (normalised here) with `ref` as the
  // reference up; (0, 0, -dir.y) replaces ref when dir is straight up or down.
  // right = normalise(dir x ref), negated when `negateRight`; up = dir x right,
  // normalised when `normalizeUp`. The position is not touched.
  void Face(Vector3 dir, Vector3 ref, bool negateRight, bool normalizeUp);
  // Face(target - eye, up or (0, 1, 0), true, normalizeUp); position = eye.
  void LookAt(const Vector3& eye, const Vector3& target, const Vector3* up, bool normalizeUp);
  // Replace one axis and rebuild the other two from the kept one.
  void SetFront(const Vector3& f);
  void SetRight(const Vector3& r);
  void SetUp(const Vector3& u);
  // right, up, front = rows 1, 2, 3 of m (first three elements each).
  void SetAxesFromRows(const Matrix4& m);

  // Radians x 65536 / 2pi, truncated and kept to 16 bits.
  Angle16 GetPitch() const;
  Angle16 GetYaw() const;
  Angle16 GetRoll() const;
};

}  // namespace kiva
