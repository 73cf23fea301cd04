// Kiva cameras: a left-handed perspective or orthographic projection and a
// view built from the camera's own position and axes (front, up, right), with
// relative rotations by 16-bit angles. Apply hands the matrices to the device
// and makes the camera the engine's current one, whose matrices, position and
// view volume the model code reads.
#pragma once

#include "engine/app/math.h"
#include "engine/app/refobject.h"
#include "engine/gfx/cull.h"
#include "engine/gfx/transform.h"

namespace kiva {

class Model;

class Camera : public RefObject {
 public:
  Camera();
  ~Camera() override = default;

  // Vertical field of view in degrees; aspect 0 takes the current viewport's.
  virtual void SetPerspective(float fovDegrees, float nearZ, float farZ, float aspect);
  virtual Matrix4* SetOrtho(float width, float height, float nearZ, float farZ);
  virtual void GetViewProjection(Matrix4* out) const;
  virtual void GetView(Matrix4* out) const;
  virtual void GetProjection(Matrix4* out) const;
  // Axes to (right 1,0,0 / up 0,1,0 / front 0,0,1), position 0. Returns 0.
  virtual int ResetTransform();
  // Rebuilds view and viewProjection from the axes and the position.
  virtual void Update();
  virtual void Yaw(Angle16 angle) { RotateY(angle); }
  virtual void Pitch(Angle16 angle) { RotateX(angle); }
  virtual void Roll(Angle16 angle) { RotateZ(angle); }
  // Turn the axes about the camera's own right, up and front axes.
  virtual void RotateX(Angle16 angle) { transform_.RotateX(angle); }
  virtual void RotateY(Angle16 angle) { transform_.RotateY(angle); }
  virtual void RotateZ(Angle16 angle) { transform_.RotateZ(angle); }
  virtual void Translate(float x, float y, float z) { transform_.Translate(x, y, z); }
  // up null: (0, 1, 0). Returns the position.
  virtual Vector3* LookAt(const Vector3& eye, const Vector3& target, const Vector3* up);
  // From light 0-3 (its position and direction); other indices change nothing.
  virtual void SetFromLight(int index);
  virtual void SetFromModel(const Model* model);
  virtual void GetFront(Vector3* out) const { *out = transform_.front; }
  virtual void GetUp(Vector3* out) const { *out = transform_.up; }
  virtual void GetRight(Vector3* out) const { *out = transform_.right; }
  virtual void GetPosition(Vector3* out) const { *out = transform_.position; }
  virtual void SetViewMatrix(const Matrix4& m);
  // Sends view and projection to the device and makes this the current camera.
  virtual void Apply();

  float GetNearZ() const { return nearZ_; }
  float GetFarZ() const { return farZ_; }
  float GetAspect() const { return aspect_; }
  float GetFov() const { return fov_; }
  // Sets the axes and position directly (the transform interface of models).
  void SetAxes(const Vector3& front, const Vector3& up, const Vector3& right,
               const Vector3& position);

 private:
  Matrix4 projection_;
  Matrix4 view_;
  Matrix4 viewProjection_;
  Transform3D transform_;
  float nearZ_ = 0.0f;
  float farZ_ = 0.0f;
  float aspect_ = 0.0f;
  float fov_ = 0.0f;
};

Camera* CreateCamera();

// ---- service ----
void InitializeCamera();
void DestroyCamera();
int GetCameraCount();

// ---- the current camera (the last one applied) ----
void GetCurrentViewProjection(Matrix4* out);
void GetCurrentView(Matrix4* out);
void GetCurrentProjection(Matrix4* out);
void GetCurrentCameraPosition(Vector3* out);
// The current view volume: corners P0..P7 (clip-space corners (+-1, +-1, 0/1)
// in world space) and planes near, far, left, right, top, bottom.
void GetCurrentFrustum(Vector3 corners[8], Plane planes[6]);
// 1 when the box (corners and planes as BuildBoxPlanes gives them) is at
// least partly inside the current view volume.
int IsBoxInView(const Vector3 boxCorners[8], const Plane boxPlanes[6]);
// Sends the current view and projection to the device again (after a reset).
void ReapplyCamera();
// A screen point (pixels, depth 0-1) to world space through the current
// camera and the current viewport. Returns out.
Vector3* ScreenToWorld(Vector3* out, const Vector3& screen);

}  // namespace kiva
