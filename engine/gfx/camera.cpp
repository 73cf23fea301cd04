#include "engine/gfx/camera.h"

#include <cmath>

#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "engine/model/model.h"

namespace kiva {

namespace gfx = platform::gfx;

namespace {

ObjectList g_cameras;

struct CurrentCamera {
  Matrix4 view;
  Matrix4 projection;
  Matrix4 viewProjection;
  Vector3 position{0.0f, 0.0f, 0.0f};
  Vector3 corners[8] = {};
  Plane planes[6] = {};
  bool applied = false;
};

CurrentCamera& Current() {
  static CurrentCamera current = [] {
    CurrentCamera c;
    c.view.Identity();
    c.projection.Identity();
    c.viewProjection.Identity();
    return c;
  }();
  return current;
}

void SendTransforms(const Matrix4& view, const Matrix4& projection) {
  gfx::Device* dev = GetDevice();
  if (dev == nullptr) return;
  dev->SetTransform(gfx::TS_VIEW, view.Data());
  dev->SetTransform(gfx::TS_PROJECTION, projection.Data());
}

// The rotation's rows applied to the rows right, up, front.
void RotateAxes(const Matrix4& r, Vector3* right, Vector3* up, Vector3* front) {
  const Vector3 a[3] = {*right, *up, *front};
  Vector3 out[3];
  for (int i = 0; i < 3; ++i) {
    const float r1 = r.Get(i + 1, 1), r2 = r.Get(i + 1, 2), r3 = r.Get(i + 1, 3);
    out[i].x = r1 * a[0].x + r2 * a[1].x + r3 * a[2].x;
    out[i].y = r1 * a[0].y + r2 * a[1].y + r3 * a[2].y;
    out[i].z = r1 * a[0].z + r2 * a[1].z + r3 * a[2].z;
  }
  *right = out[0];
  *up = out[1];
  *front = out[2];
}

}  // namespace

Camera::Camera() {
  projection_.Identity();
  view_.Identity();
  viewProjection_.Identity();
  g_cameras.PushBack(this);
}

void Camera::SetPerspective(float fovDegrees, float nearZ, float farZ, float aspect) {
  if (aspect == 0.0f) {
    gfx::Viewport vp{};
    gfx::Device* dev = GetDevice();
    if (dev != nullptr && dev->GetViewport(&vp) >= 0 && vp.height != 0)
      aspect = static_cast<float>(vp.width) / static_cast<float>(vp.height);
  }
  fov_ = fovDegrees * 6.2831855f * 0.0027777778f;
  nearZ_ = nearZ;
  farZ_ = farZ;
  aspect_ = aspect;
  const float half = fov_ / 2.0f;
  const float f = std::cos(half) / std::sin(half);
  const float q = farZ / (farZ - nearZ);
  projection_.SetFloats(f / aspect, 0.0f, 0.0f, 0.0f,  //
                        0.0f, f, 0.0f, 0.0f,           //
                        0.0f, 0.0f, q, 1.0f,           //
                        0.0f, 0.0f, -q * nearZ, 0.0f);
}

Matrix4* Camera::SetOrtho(float width, float height, float nearZ, float farZ) {
  projection_.SetFloats(2.0f / width, 0.0f, 0.0f, 0.0f,         //
                        0.0f, 2.0f / height, 0.0f, 0.0f,        //
                        0.0f, 0.0f, 1.0f / (farZ - nearZ), 0.0f,  //
                        0.0f, 0.0f, nearZ / (nearZ - farZ), 1.0f);
  nearZ_ = nearZ;
  farZ_ = farZ;
  fov_ = 1.0f;
  aspect_ = width / height;
  return &projection_;
}

void Camera::GetViewProjection(Matrix4* out) const { out->Copy(viewProjection_); }
void Camera::GetView(Matrix4* out) const { out->Copy(view_); }
void Camera::GetProjection(Matrix4* out) const { out->Copy(projection_); }

int Camera::ResetTransform() {
  front_ = {0.0f, 0.0f, 1.0f};
  up_ = {0.0f, 1.0f, 0.0f};
  right_ = {1.0f, 0.0f, 0.0f};
  position_ = {0.0f, 0.0f, 0.0f};
  return 0;
}

void Camera::Update() {
  right_.Normalize();
  up_.Normalize();
  front_.Normalize();
  view_.SetFloats(right_.x, up_.x, front_.x, 0.0f,  //
                  right_.y, up_.y, front_.y, 0.0f,  //
                  right_.z, up_.z, front_.z, 0.0f,  //
                  -position_.Dot(right_), -position_.Dot(up_), -position_.Dot(front_), 1.0f);
  viewProjection_.Multiply(view_, projection_);
}

void Camera::Rotate(const Matrix4& r) { RotateAxes(r, &right_, &up_, &front_); }

void Camera::RotateX(Angle16 angle) {
  Matrix4 r;
  r.RotationX(angle);
  Rotate(r);
}
void Camera::RotateY(Angle16 angle) {
  Matrix4 r;
  r.RotationY(angle);
  Rotate(r);
}
void Camera::RotateZ(Angle16 angle) {
  Matrix4 r;
  r.RotationZ(angle);
  Rotate(r);
}

void Camera::Translate(float x, float y, float z) {
  position_.x += x;
  position_.y += y;
  position_.z += z;
}

Vector3* Camera::LookAt(const Vector3& eye, const Vector3& target, const Vector3* up) {
  Vector3 ref = up != nullptr ? *up : Vector3{0.0f, 1.0f, 0.0f};
  Vector3 front{target.x - eye.x, target.y - eye.y, target.z - eye.z};
  front.Normalize();
  if (front.x == 0.0f && front.z == 0.0f && (front.y == 1.0f || front.y == -1.0f))
    ref = {0.0f, 0.0f, -front.y};
  Vector3 right;
  right.Cross(front, ref);
  right.Normalize();
  right = {-right.x, -right.y, -right.z};
  Vector3 newUp;
  newUp.Cross(front, right);
  newUp.Normalize();
  front_ = front;
  up_ = newUp;
  right_ = right;
  position_ = eye;
  return &position_;
}

void Camera::SetFromLight(int index) {
  if (index < 0 || index > 3) return;
  Vector3 position{}, direction{};
  GetLightPosition(index, &position);
  GetLightDirection(index, &direction);
  position_ = position;
  Vector3 front = direction;
  front.Normalize();
  Vector3 ref{0.0f, 1.0f, 0.0f};
  if (front.x == 0.0f && front.z == 0.0f && (front.y == 1.0f || front.y == -1.0f))
    ref = {0.0f, 0.0f, -front.y};
  Vector3 right;
  right.Cross(front, ref);
  right.Normalize();
  Vector3 up;
  up.Cross(front, right);
  up.Normalize();
  front_ = front;
  right_ = right;
  up_ = up;
}

void Camera::SetFromModel(const Model* model) {
  if (model == nullptr) return;
  model->GetPosition(&position_);
  model->GetFront(&front_);
  model->GetUp(&up_);
  model->GetRight(&right_);
}

void Camera::SetAxes(const Vector3& front, const Vector3& up, const Vector3& right,
                     const Vector3& position) {
  front_ = front;
  up_ = up;
  right_ = right;
  position_ = position;
}

void Camera::SetViewMatrix(const Matrix4& m) {
  view_.Copy(m);
  viewProjection_.Multiply(view_, projection_);
}

void Camera::Apply() {
  SendTransforms(view_, projection_);
  CurrentCamera& c = Current();
  c.view.Copy(view_);
  c.projection.Copy(projection_);
  c.viewProjection.Copy(viewProjection_);
  c.position = position_;
  c.applied = true;

  Matrix4 inverse;
  inverse.Identity();
  inverse.Inverse(c.viewProjection);
  static const Vector3 kClip[8] = {
      {-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f},
      {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f},
  };
  for (int i = 0; i < 8; ++i) c.corners[i].TransformCoord(kClip[i], inverse);
  const Vector3* p = c.corners;
  c.planes[0] = PlaneFromPoints(p[0], p[1], p[2]);  // near
  c.planes[1] = PlaneFromPoints(p[6], p[7], p[5]);  // far
  c.planes[2] = PlaneFromPoints(p[2], p[6], p[4]);  // left
  c.planes[3] = PlaneFromPoints(p[7], p[3], p[5]);  // right
  c.planes[4] = PlaneFromPoints(p[2], p[3], p[6]);  // top
  c.planes[5] = PlaneFromPoints(p[1], p[0], p[4]);  // bottom
}

Camera* CreateCamera() { return new Camera(); }

// ---------------------------------------------------------------- service

void InitializeCamera() {
  g_cameras.Clear();
  SetCameraReapplyHook(ReapplyCamera);
}

void DestroyCamera() {
  g_cameras.ReleaseAll();
  SetCameraReapplyHook(nullptr);
}

int GetCameraCount() { return g_cameras.Count(); }

void GetCurrentViewProjection(Matrix4* out) { out->Copy(Current().viewProjection); }
void GetCurrentView(Matrix4* out) { out->Copy(Current().view); }
void GetCurrentProjection(Matrix4* out) { out->Copy(Current().projection); }
void GetCurrentCameraPosition(Vector3* out) { *out = Current().position; }

void GetCurrentFrustum(Vector3 corners[8], Plane planes[6]) {
  const CurrentCamera& c = Current();
  for (int i = 0; i < 8; ++i) corners[i] = c.corners[i];
  for (int i = 0; i < 6; ++i) planes[i] = c.planes[i];
}

int IsBoxInView(const Vector3 boxCorners[8], const Plane boxPlanes[6]) {
  const CurrentCamera& c = Current();
  const int kind = ClassifyBoxFrustum(boxCorners, boxPlanes, c.corners, c.planes);
  return (kind == 0 || kind == 2) ? 1 : 0;
}

void ReapplyCamera() {
  const CurrentCamera& c = Current();
  SendTransforms(c.view, c.projection);
}

Vector3* ScreenToWorld(Vector3* out, const Vector3& screen) {
  int width = 0, height = 0;
  gfx::Viewport vp{};
  gfx::Device* dev = GetDevice();
  if (dev != nullptr && dev->GetViewport(&vp) >= 0) {
    width = static_cast<int>(vp.width);
    height = static_cast<int>(vp.height);
  }
  return ScreenToWorld(out, screen, Current().viewProjection, width, height);
}

}  // namespace kiva
