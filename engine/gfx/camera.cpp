/*
 * Builds camera view and projection matrices and tracks the one camera last applied. Each Camera
 * joins g_cameras when constructed, and DestroyCamera releases that list. Update rebuilds view_
 * from the transform, so it must follow any change to the transform. Apply sends the matrices to
 * the device, copies them into the shared current record and derives the frustum corners and
 * planes from the inverse view-projection. The current-camera getters, IsBoxInView and
 * ScreenToWorld read that record, so they reflect the last Apply, not the last Update.
 * InitializeCamera installs ReapplyCamera as the hook that resends the record.
 */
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
  // Built on first use, so all three matrices read as identity before any Apply.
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

}  // namespace

Camera::Camera() {
  projection_.Identity();
  view_.Identity();
  viewProjection_.Identity();
  g_cameras.PushBack(this);
}

void Camera::SetPerspective(float fovDegrees, float nearZ, float farZ, float aspect) {
  // An aspect of 0 means width/height of the viewport, for example 640x480 gives 1.333. With no
  // device or a zero height it stays 0.
  if (aspect == 0.0f) {
    gfx::Viewport vp{};
    gfx::Device* dev = GetDevice();
    if (dev != nullptr && dev->GetViewport(&vp) >= 0 && vp.height != 0)
      aspect = static_cast<float>(vp.width) / static_cast<float>(vp.height);
  }
  // Degrees to radians: 90 gives about 1.5708.
  fov_ = fovDegrees * 6.2831855f * 0.0027777778f;
  nearZ_ = nearZ;
  farZ_ = farZ;
  aspect_ = aspect;
  const float half = fov_ / 2.0f;
  // f is the cotangent of half the field of view (1 at 90 degrees). q maps z = near to depth 0 and
  // z = far to far/far = 1 after the divide by w = z.
  const float f = std::cos(half) / std::sin(half);
  const float q = farZ / (farZ - nearZ);
  projection_.SetFloats(f / aspect, 0.0f, 0.0f, 0.0f,  //
                        0.0f, f, 0.0f, 0.0f,           //
                        0.0f, 0.0f, q, 1.0f,           //
                        0.0f, 0.0f, -q * nearZ, 0.0f);
}

Matrix4* Camera::SetOrtho(float width, float height, float nearZ, float farZ) {
  // x spans -width/2..width/2 into -1..1, and z maps near to 0 and far to 1 through (z -
  // near)/(far - near).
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
  transform_.Reset();
  return 0;
}

void Camera::Update() {
  transform_.NormalizeAxes();
  transform_.GetViewMatrix(&view_);
  // Row-vector order: view first, then projection.
  viewProjection_.Multiply(view_, projection_);
}

Vector3* Camera::LookAt(const Vector3& eye, const Vector3& target, const Vector3* up) {
  transform_.LookAt(eye, target, up, true);
  return &transform_.position;
}

// Unlike LookAt, right is not negated: the view is turned half a turn about
// front compared with LookAt along the same direction.
void Camera::SetFromLight(int index) {
  // Only light indices 0 to 3 are accepted; any other index leaves the camera unchanged.
  if (index < 0 || index > 3) return;
  Vector3 position{}, direction{};
  GetLightPosition(index, &position);
  GetLightDirection(index, &direction);
  transform_.position = position;
  transform_.Face(direction, Vector3{0.0f, 1.0f, 0.0f}, false, true);
}

void Camera::SetFromModel(const Model* model) {
  if (model == nullptr) return;
  model->GetPosition(&transform_.position);
  model->GetFront(&transform_.front);
  model->GetUp(&transform_.up);
  model->GetRight(&transform_.right);
}

void Camera::SetAxes(const Vector3& front, const Vector3& up, const Vector3& right,
                     const Vector3& position) {
  transform_.front = front;
  transform_.up = up;
  transform_.right = right;
  transform_.position = position;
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
  c.position = transform_.position;
  c.applied = true;

  Matrix4 inverse;
  inverse.Identity();
  // The identity start matters: if viewProjection is singular, Inverse leaves it, and the corners
  // become the clip-space corners themselves.
  inverse.Inverse(c.viewProjection);
  static const Vector3 kClip[8] = {
      {-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f},
      {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f},
  };
  // In the clip corners, bit 0 of the index picks x, bit 1 picks y and bit 2 picks the far plane
  // (z = 1).
  for (int i = 0; i < 8; ++i) c.corners[i].TransformCoord(kClip[i], inverse);
  const Vector3* p = c.corners;
  c.planes[0] = PlaneFromPoints(p[0], p[1], p[2]);  // near
  c.planes[1] = PlaneFromPoints(p[6], p[7], p[5]);  // far
  c.planes[2] = PlaneFromPoints(p[2], p[6], p[4]);  // left
  c.planes[3] = PlaneFromPoints(p[7], p[3], p[5]);  // right
  c.planes[4] = PlaneFromPoints(p[2], p[3], p[6]);  // top
  c.planes[5] = PlaneFromPoints(p[1], p[0], p[4]);  // bottom
}

// The new camera starts with a count of 1 and is already in g_cameras.
Camera* CreateCamera() { return new Camera(); }

// ---------------------------------------------------------------- service

void InitializeCamera() {
  g_cameras.Clear();
  SetCameraReapplyHook(ReapplyCamera);
}

void DestroyCamera() {
  // Each camera is released once. One the game still holds through AddRef survives outside any
  // list.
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
  // Only classifier results 0 and 2 count as in view.
  return (kind == 0 || kind == 2) ? 1 : 0;
}

void ReapplyCamera() {
  const CurrentCamera& c = Current();
  // Resends the last applied matrices without recomputing the frustum.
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
