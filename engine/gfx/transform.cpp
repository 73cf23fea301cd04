// Kiva object transform (see transform.h).
#include "engine/gfx/transform.h"

#include <cmath>

namespace kiva {

namespace {

// 65536 / (2 x pi), so radians times this gives 16-bit angle units; for example pi/2 gives
// 16383.99, which is truncated to 16383.
constexpr double kAngleScale = 10430.378;

// The cast truncates toward zero and the mask wraps negatives into 0..65535; for example -pi/2
// gives -16383, which is masked to 49153.
Angle16 ToAngle(double radians) { return static_cast<int>(radians * kAngleScale) & 0xFFFF; }

Vector3 Normalized(Vector3 v) {
  v.Normalize();
  return v;
}

Vector3 CrossOf(const Vector3& a, const Vector3& b) {
  Vector3 r{};
  r.Cross(a, b);
  return r;
}

Vector3 Neg(const Vector3& v) { return Vector3{-v.x, -v.y, -v.z}; }

}  // namespace

void Transform3D::Reset() {
  front = {0.0f, 0.0f, 1.0f};
  up = {0.0f, 1.0f, 0.0f};
  right = {1.0f, 0.0f, 0.0f};
  position = {0.0f, 0.0f, 0.0f};
}

void Transform3D::Rotate(const Matrix4& r) {
  // The old axes are copied first because every new axis mixes all three old ones.
  const Vector3 a[3] = {right, up, front};
  Vector3 out[3];
  for (int i = 0; i < 3; ++i) {
    // Row i+1 of r gives the weights of old right, up and front in new axis i; an identity r
    // leaves the axes unchanged.
    const float r1 = r.Get(i + 1, 1), r2 = r.Get(i + 1, 2), r3 = r.Get(i + 1, 3);
    out[i].x = r1 * a[0].x + r2 * a[1].x + r3 * a[2].x;
    out[i].y = r1 * a[0].y + r2 * a[1].y + r3 * a[2].y;
    out[i].z = r1 * a[0].z + r2 * a[1].z + r3 * a[2].z;
  }
  right = out[0];
  up = out[1];
  front = out[2];
}

void Transform3D::RotateX(Angle16 angle) {
  Matrix4 r;
  r.RotationX(angle);
  Rotate(r);
}

void Transform3D::RotateY(Angle16 angle) {
  Matrix4 r;
  r.RotationY(angle);
  Rotate(r);
}

void Transform3D::RotateZ(Angle16 angle) {
  Matrix4 r;
  r.RotationZ(angle);
  Rotate(r);
}

void Transform3D::Translate(float x, float y, float z) {
  position.x += x;
  position.y += y;
  position.z += z;
}

// No cross products are taken here, so axes that have drifted off perpendicular stay that way and
// are only rescaled.
void Transform3D::NormalizeAxes() {
  right.Normalize();
  up.Normalize();
  front.Normalize();
}

void Transform3D::GetMatrix(Matrix4* out) const {
  out->SetFloats(right.x, right.y, right.z, 0.0f,  //
                 up.x, up.y, up.z, 0.0f,           //
                 front.x, front.y, front.z, 0.0f,  //
                 position.x, position.y, position.z, 1.0f);
}

// The upper 3x3 is the transpose of GetMatrix's, and the translation is -position dotted with each
// axis; this is the inverse only while the axes stay orthonormal.
void Transform3D::GetViewMatrix(Matrix4* out) const {
  out->SetFloats(right.x, up.x, front.x, 0.0f,  //
                 right.y, up.y, front.y, 0.0f,  //
                 right.z, up.z, front.z, 0.0f,  //
                 -position.Dot(right), -position.Dot(up), -position.Dot(front), 1.0f);
}

void Transform3D::Face(Vector3 dir, Vector3 ref, bool negateRight, bool normalizeUp) {
  dir.Normalize();
  // Only an exactly vertical dir is caught. For dir (0, 1, 0), ref becomes (0, 0, -1), so dir x
  // ref is not zero.
  if (dir.x == 0.0f && dir.z == 0.0f && (dir.y == 1.0f || dir.y == -1.0f))
    ref = {0.0f, 0.0f, -dir.y};
  Vector3 r = Normalized(CrossOf(dir, ref));
  if (negateRight) r = Neg(r);
  // dir is unit length and r is a unit vector perpendicular to it, so u is unit length up to
  // rounding; normalizeUp only cleans that rounding.
  Vector3 u = CrossOf(dir, r);
  if (normalizeUp) u.Normalize();
  front = dir;
  up = u;
  right = r;
}

void Transform3D::LookAt(const Vector3& eye, const Vector3& target, const Vector3* upRef,
                         bool normalizeUp) {
  const Vector3 e = eye;
  const Vector3 ref = upRef != nullptr ? *upRef : Vector3{0.0f, 1.0f, 0.0f};
  Face(Vector3{target.x - eye.x, target.y - eye.y, target.z - eye.z}, ref, true, normalizeUp);
  position = e;
}

void Transform3D::SetFront(const Vector3& f) {
  // The copy keeps f intact if it names one of this object's own axes, which are overwritten
  // below. f is not normalised, so up takes f's length.
  const Vector3 nf = f;
  right = Neg(Normalized(CrossOf(nf, up)));
  up = CrossOf(nf, right);
  front = nf;
}

void Transform3D::SetRight(const Vector3& r) {
  const Vector3 nr = r;
  front = Neg(Normalized(CrossOf(up, nr)));
  up = CrossOf(front, nr);
  right = nr;
}

void Transform3D::SetUp(const Vector3& u) {
  // Unlike SetFront and SetRight, the given axis is normalised here. The rebuilt right is then
  // unit length because up and front are perpendicular unit vectors.
  up = Normalized(u);
  front = Neg(Normalized(CrossOf(up, right)));
  right = CrossOf(up, front);
}

void Transform3D::SetAxesFromRows(const Matrix4& m) {
  right = Vector3{m.Get(1, 1), m.Get(1, 2), m.Get(1, 3)};
  up = Vector3{m.Get(2, 1), m.Get(2, 2), m.Get(2, 3)};
  front = Vector3{m.Get(3, 1), m.Get(3, 2), m.Get(3, 3)};
}

Angle16 Transform3D::GetPitch() const { return ToAngle(std::asin(static_cast<double>(front.y))); }

Angle16 Transform3D::GetYaw() const {
  // For a vertical front, front.x and front.z are both zero, so the heading is taken from up.
  if (front.y == 1.0f || front.y == -1.0f)
    return ToAngle(std::atan2(static_cast<double>(up.x), static_cast<double>(up.z)));
  return ToAngle(std::atan2(static_cast<double>(front.x), static_cast<double>(front.z)));
}

Angle16 Transform3D::GetRoll() const {
  const double fy = front.y;
  // When up.y is negative the object is upside down, so the roll is reflected; for example r = 0.5
  // gives pi - 0.5.
  const double r = std::asin(static_cast<double>(right.y) / std::sqrt(1.0 - fy * fy));
  return ToAngle(up.y < 0.0f ? 3.14159265358979323846 - r : r);
}

}  // namespace kiva
