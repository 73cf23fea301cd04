// Kiva models: a frame tree, meshes with materials, animation key sets, an
// optional culling quadtree, and the transform shared with cameras (front,
// up and right axes, position, scale). Also the model service: the model
// list, device-loss walkers, the model texture pack and the mirror matrix.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/app/refobject.h"
#include "engine/gfx/cull.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/transform.h"
#include "engine/model/mesh.h"

namespace kiva {

class Texture;
class Model;
struct XObject;

// Quaternion x, y, z, w.
struct Quaternion {
  float x, y, z, w;
};

// Holds the keys for one animated frame in four tracks: rotations as quaternion components,
// scales, positions and whole matrices, each stamped with an integer time.
class AnimationKeys : public RefObject {
 public:
  struct RotationKey { int32_t time; float x, y, z, w; };
  struct VectorKey { int32_t time; float x, y, z; };
  struct MatrixKey { int32_t time; Matrix4 m; };

  AnimationKeys();
  ~AnimationKeys() override = default;
  // The At queries take a float time, while the Find helpers below take an integer time, so any
  // conversion between the two happens inside the At methods.
  virtual Matrix4* MatrixAt(float t);
  virtual Matrix4* ScaleAt(float t);
  virtual Matrix4* TranslationAt(float t);
  virtual Matrix4* RotationAt(float t);
  // The Find helpers take a raw array and a count rather than a vector, so one helper can search a
  // track through its data() and size().
  virtual const MatrixKey* FindMatrixKey(const MatrixKey* keys, uint32_t count, int t);
  virtual const VectorKey* FindTranslationKey(const VectorKey* keys, uint32_t count, int t);
  virtual const RotationKey* FindRotationKey(const RotationKey* keys, uint32_t count, int t);
  virtual const VectorKey* FindScaleKey(const VectorKey* keys, uint32_t count, int t);

  // Fixed 256-character buffer for the key set's name.
  char name[256];
  std::vector<RotationKey> rotations;
  std::vector<VectorKey> scales;
  std::vector<VectorKey> positions;
  std::vector<MatrixKey> matrices;

 private:
  // One matrix per At query, kept as a member of the object between calls.
  Matrix4 matrixOut_, scaleOut_, translationOut_, rotationOut_;
};

// Node of the model's frame tree, holding the matrix read from the file plus the combined and
// animated matrices.
class Frame : public RefObject {
 public:
  Frame();
  ~Frame() override = default;
  virtual const char* GetName() const { return name_; }
  // Returns the address of the member itself, so a caller can change the combined matrix in place.
  virtual Matrix4* GetCombinedMatrix() { return &combined; }
  virtual void SetName(const char* text);
  virtual int NameEquals(const char* text) const;
  // A plain pointer assignment; the inline body does not touch the key set's reference count.
  virtual void SetKeys(AnimationKeys* keys) { keySet = keys; }

  // Null for a frame with no parent.
  Frame* parent = nullptr;
  Matrix4 fileMatrix;
  Matrix4 combined;
  Matrix4 animated;
  // Null until SetKeys is called, meaning the frame has no key set.
  AnimationKeys* keySet = nullptr;

 private:
  // Zero-filled, so GetName returns an empty string until SetName is called.
  char name_[256] = {};
};

// Node of the culling quadtree, with up to four children, a bounding box, eight corner points and
// six planes.
class CullNode : public RefObject {
 public:
  CullNode() = default;
  ~CullNode() override = default;
  virtual void Render(int* count, int* table);

  CullNode* children[4] = {nullptr, nullptr, nullptr, nullptr};
  Vector3 boxMin{0.0f, 0.0f, 0.0f};
  Vector3 boxMax{0.0f, 0.0f, 0.0f};
  Vector3 corners[8] = {};
  Plane planes[6] = {};
  // -1 and a null mesh are the defaults, so a node starts out carrying no leaf data until one is
  // assigned.
  int leafIndex = -1;
  Mesh* leafMesh = nullptr;
};

// A model owns lists of frames, meshes, key sets and cull nodes, and keeps a world matrix built
// from its transform and scale.
class Model : public RefObject {
 public:
  Model();
  ~Model() override;

  // ---- X loading (xfile.cpp) ----
  virtual void LoadFromX(const XObject& root, ProgressCallback progress);
  virtual void LoadFrameTransform(const XObject& data, Frame* frame, ProgressCallback progress);
  virtual void LoadFrame(const XObject& data, Frame* parent, ProgressCallback progress);
  virtual void LoadMesh(const XObject& data, Frame* frame, ProgressCallback progress);
  virtual void LoadAnimationSet(const XObject& data, ProgressCallback progress);
  virtual void LoadAnimation(const XObject& data, ProgressCallback progress);
  virtual void UpdateFrames(float time);
  // Takes a grid column, row and size, which lets a node cover a square block of height-field
  // cells.
  virtual int BuildCullTree(CullNode* node, int column, int row, int size, ProgressCallback progress);

  // ---- transform ----
  virtual Vector3* GetPosition(Vector3* out) const;
  virtual void GetViewPosition(Vector3* out) const;
  virtual bool GetScreenPosition(Vector3* out, float* outW) const;
  virtual int ResetTransform();
  virtual void UpdateWithMatrix(const Matrix4& m);
  virtual void Update(float time);
  // Yaw, Pitch and Roll are aliases that rotate about Y, X and Z respectively, each by forwarding
  // to the shared transform.
  virtual void Yaw(Angle16 a) { RotateY(a); }
  virtual void Pitch(Angle16 a) { RotateX(a); }
  virtual void Roll(Angle16 a) { RotateZ(a); }
  virtual void RotateX(Angle16 a) { transform_.RotateX(a); }
  virtual void RotateY(Angle16 a) { transform_.RotateY(a); }
  virtual void RotateZ(Angle16 a) { transform_.RotateZ(a); }
  virtual void SetPosition(float x, float y, float z);
  virtual void SetScale(float x, float y, float z);
  virtual void LookAt(const Vector3* eye, const Vector3* target, const Vector3* up);
  virtual void SetAxes(const Vector3* front, const Vector3* up, const Vector3* right);
  virtual void SetFront(const Vector3* f);
  virtual void SetRight(const Vector3* r);
  virtual void SetUp(const Vector3* u);
  virtual void SetAxesFromMatrix(const Matrix4& m);
  virtual void SetRotation(float x, float y, float z, float w);
  virtual Angle16 GetPitch() const { return transform_.GetPitch(); }
  virtual Angle16 GetYaw() const { return transform_.GetYaw(); }
  virtual Angle16 GetRoll() const { return transform_.GetRoll(); }
  // Each axis getter copies the axis into the caller's vector and returns that same pointer, so
  // calls can be chained.
  virtual Vector3* GetFront(Vector3* out) const { *out = transform_.front; return out; }
  virtual Vector3* GetRight(Vector3* out) const { *out = transform_.right; return out; }
  virtual Vector3* GetUp(Vector3* out) const { *out = transform_.up; return out; }
  virtual int GetMeshCount() const { return meshes_.Count(); }

  // ---- drawing ----
  virtual void Render();
  virtual void RenderMirrored();
  virtual void RenderBoundingBoxes(Color32 color);

  // ---- per-mesh settings (id out of range: every mesh) ----
  virtual const char* SetMorphTarget(int meshId, Model* target, int targetMeshId);
  virtual void SetMorphWeight(float v, int meshId);
  virtual void SetTexture(int stage, Texture* texture, int meshId, int materialId);
  virtual Mesh* SetCulling(int on, int meshId);
  virtual void SetStealthOffset(float v, int meshId);
  virtual void SetInflate(float v, int meshId);
  virtual void SetScrollU(float v, int meshId);
  virtual void SetScrollV(float v, int meshId);
  virtual void SetLightType(int type, int meshId);
  virtual void SetEffectType(int type, int meshId);
  virtual void SetFogType(int type, int meshId);
  virtual void BuildShader(int meshId);
  virtual void BakeLighting(int meshId);
  virtual void SetDiffuse(float a, float r, float g, float b, int meshId);
  virtual Mesh* SetVisible(int on, int meshId);
  virtual void SetMaterialState(int index, int value, int meshId, int materialId);
  // Returns the cached visibleCells_ count without recomputing it.
  virtual int GetVisibleCellCount() const { return visibleCells_; }
  virtual int IsCellVisible(int column, int row) const;
  virtual bool GetCellAt(float x, float z, int* column, int* row) const;
  virtual float GetGroundHeight(float x, float z, Vector3* normal) const;
  virtual void SetVertexConstant(int reg, int on, const float* values, int meshId);
  virtual void SetPixelConstant(int reg, int on, const float* values, int meshId);
  virtual int Pick(float x, float y, float z);
  virtual bool StripMeshes();
  virtual bool AttachModel(Model* model);
  virtual void GetMeshMatrix(int meshId, Matrix4* out) const;
  virtual int RenderMeshWithMatrix(int meshId, const Matrix4& m);
  virtual int RenderMeshLike(int meshId, const Model* other, int otherMeshId);
  virtual int RenderMeshAtFrame(int meshId, const Model* other, int frameIndex);
  virtual int FindFrame(const char* name) const;
  virtual int FindMesh(const char* name) const;
  virtual void GetFrameMatrix(Matrix4* out, int frameIndex, float time);

  // ---- our accessors ----
  Mesh* GetMesh(int id) const;
  Frame* GetFrame(int index) const;
  int GetFrameCount() const { return frames_.Count(); }
  Frame* GetMasterFrame() const { return master_; }
  void SetMasterFrame(Frame* f) { master_ = f; }
  // These accessors return the internal lists by reference, so callers can add to or change them
  // directly.
  ObjectList& Frames() { return frames_; }
  ObjectList& Meshes() { return meshes_; }
  ObjectList& KeySets() { return keySets_; }
  ObjectList& CullNodes() { return cullNodes_; }
  AnimationKeys* GetKeySet(int i) const;
  const Matrix4& GetWorld() const { return world_; }
  // Returned by value, so changing the result does not change the model.
  Vector3 GetScale() const { return scale_; }
  int IsStripped() const { return stripped_; }
  Model* GetAttached() const { return attached_; }
  void OnLostDevice();
  void OnResetDevice();

  // Height-field bookkeeping (genmodel.cpp fills it).
  int faceCamera = 0;
  int cellsPerSide = 0;
  int verticesPerCellSide = 0;
  float cellWidth = 0.0f, cellDepth = 0.0f;
  float fieldWidth = 0.0f, fieldDepth = 0.0f;
  float spacingX = 0.0f, spacingZ = 0.0f;
  float heightScale = 0.0f;
  std::vector<int> visibleTable;

 private:
  template <class F>
  void ForMeshes(int meshId, F f) const;
  void RenderMeshes();
  void EvaluateFrame(Frame* f, float time);
  void UpdateMeshesAndNodes();
  void FaceCameraIfAsked();
  void FinishUpdate(float time);

  // A raw pointer; SetMasterFrame assigns it without touching any reference count.
  Frame* master_ = nullptr;
  Matrix4 world_;
  Transform3D transform_;
  // Defaults to unit scale on all three axes.
  Vector3 scale_{1.0f, 1.0f, 1.0f};
  ObjectList frames_;
  ObjectList meshes_;
  ObjectList keySets_;
  ObjectList cullNodes_;
  int visibleCells_ = 0;
  int stripped_ = 0;
  // Null unless AttachModel has linked another model.
  Model* attached_ = nullptr;
};

// ---- service ----
int InitializeModel();
void DestroyModel();
void SetModelTexturePack(const char* path);
const char* GetModelTexturePack();
// Takes four points that describe the mirror plane.
void SetMirrorPlane(const Vector3* p1, const Vector3* p2, const Vector3* p3, const Vector3* p4);
const Matrix4& GetMirrorMatrix();
int IsMirroredDrawing();
void SetMirroredDrawing(int on);
void ModelOnLostDevice();
void ModelOnResetDevice();
int GetModelCount();
// Creates a model, pushes it on the list and logs its creation line.
Model* NewModel();
// The next serial of a generated shape's counter (0 billboard, 1 plane,
// 2 cube, 3 sphere, 4 height field).
unsigned NextShapeSerial(int shape);

}  // namespace kiva
