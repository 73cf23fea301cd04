// Kiva meshes: one drawable piece of a model with its system-memory vertex
// and index copies, device buffers, materials (colour and two textures), the
// shader selection and shader, a world matrix and a world box; skinned meshes
// add bones taken from the model's frames.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/app/refobject.h"
#include "engine/gfx/cull.h"
#include "engine/gfx/renderstate.h"
#include "engine/model/vshader.h"
#include "platform/gfx/device.h"

namespace kiva {

class Texture;
class Frame;

// The 72-byte vertex record every mesh keeps in system memory.
struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  Vector3 position2;
  Vector3 normal2;
  float weight0;
  float weight1;
  uint8_t bones[4];
  Color32 diffuse;
  float u, v;
};
static_assert(sizeof(MeshVertex) == 72);

// A material's lighting record: four colours and the specular power.
struct MaterialRecord {
  ColorValue diffuse, ambient, specular, emissive;
  float power;
};

class Material : public RefObject {
 public:
  Material();
  ~Material() override;
  virtual void SetRange(int firstIndex, int triangleCount);
  virtual void SetMaterial(const MaterialRecord& record) { record_ = record; }
  virtual MaterialRecord* GetMaterialPointer() { return &record_; }
  virtual void GetMaterial(MaterialRecord* out) const { *out = record_; }
  // Stage 0 or 1; takes a reference (null clears).
  virtual void SetTexture(Texture* texture, int stage);
  virtual Texture* GetTexture(int stage) const;
  virtual int GetFirstIndex() const { return firstIndex_; }
  virtual int GetTriangleCount() const { return triangleCount_; }

  int state[256];

 private:
  Texture* textures_[2] = {nullptr, nullptr};
  MaterialRecord record_{};
  int firstIndex_ = 0;
  int triangleCount_ = 0;
};

// The matrices a draw builds once and the constant operations read.
struct MatrixSet {
  Matrix4 world;          // W (times the mirror matrix when mirrored)
  Matrix4 view;           // V
  Matrix4 viewProjection; // VP
  Matrix4 worldView;      // W x V
  Matrix4 worldViewProj;  // W x VP
  Matrix4 inverseWorld;   // W^-1
};

struct ConstantEntry {
  int on;
  float x, y, z, w;
};

class Model;

class Mesh : public RefObject {
 public:
  Mesh();
  ~Mesh() override;

  virtual void OnLostDevice();
  virtual void OnResetDevice() { Rebuild(nullptr); }
  virtual uint32_t GetMemorySize() const;
  virtual void BindBones(ObjectList* /*frames*/) {}
  virtual void ComputeBounds();
  // Angle-weighted vertex normals from a 32-bit triangle list.
  virtual void ComputeNormals(const uint32_t* indices, int indexCount);
  virtual void Render();
  virtual void RenderBoundingBox(Color32 color);
  virtual void SetMaterialState(int index, int value, int materialId);
  virtual void Rebuild(ProgressCallback progress);
  // Returns null, or a message text.
  virtual const char* SetMorphTarget(const Mesh* other, ProgressCallback progress);
  virtual void SetMorphWeight(float v) { morphWeight_ = v; }
  virtual void SetStealthOffset(float v) { stealthOffset_ = v; }
  virtual void SetInflate(float v) { inflate_ = v; }
  virtual void SetScrollU(float v) { scrollU_ = v; }
  virtual void SetScrollV(float v) { scrollV_ = v; }
  virtual void BakeLighting(const Matrix4& modelWorld, ProgressCallback progress);
  virtual void ComputeWorldMatrix(Matrix4* out, const Matrix4* frameCombined, const Matrix4& modelWorld);
  virtual void SetCommonConstants(const MatrixSet& m);
  virtual void SetTransformConstants(const MatrixSet& m);
  virtual void SetLightingConstants(const MatrixSet& m);
  virtual void SetEffectConstants(const MatrixSet& m);
  virtual void SetFogConstants(const MatrixSet& m);
  virtual void SetVertexConstant(int reg, int on, const float* values);
  virtual void SetPixelConstant(int reg, int on, const float* values);

  // ---- our accessors ----
  const char* GetName() const { return name_; }
  void SetName(const char* name);
  ObjectList& Materials() { return materials_; }
  Material* GetMaterial(int id) const;
  int GetMaterialCount() const { return materials_.Count(); }
  Frame* GetFrame() const { return frame_; }
  void SetFrame(Frame* frame) { frame_ = frame; }
  std::vector<MeshVertex>& Vertices() { return vertices_; }
  std::vector<uint16_t>& Indices() { return indices_; }
  int GetVertexCount() const { return vertexCount_; }
  int GetIndexCount() const { return indexCount_; }
  // Sets the counts from the copies (loaders and generators fill the copies).
  void SyncCounts();
  int GetKind() const { return kind_; }
  int GetStride() const { return stride_; }
  void SetKind(int kind);
  ShaderSelection& Selection() { return selection_; }
  VertexShader* GetShader() const { return shader_; }
  // Replaces only the vertex shader (BuildShader).
  void BuildShader();
  const Vector3& BoxMin() const { return boxMin_; }
  const Vector3& BoxMax() const { return boxMax_; }
  float GetRadius() const { return radius_; }
  const Vector3& GetCentre() const { return centre_; }
  const Matrix4& GetWorld() const { return world_; }
  void SetWorld(const Matrix4& m) { world_ = m; }
  // Recomputes the world corners and planes from the local box and world.
  void UpdateWorldBox();
  const Vector3* WorldCorners() const { return corners_; }
  const Plane* WorldPlanes() const { return planes_; }
  int visible = 1;
  int cull = 1;
  float GetMorphWeight() const { return morphWeight_; }
  float GetStealthOffset() const { return stealthOffset_; }
  float GetInflate() const { return inflate_; }
  float GetScrollU() const { return scrollU_; }
  float GetScrollV() const { return scrollV_; }
  const ConstantEntry& VertexConstant(int reg) const { return vertexConstants_[reg]; }
  const ConstantEntry& PixelConstant(int reg) const { return pixelConstants_[reg]; }
  bool HasBuffers() const { return vb_ != nullptr && ib_ != nullptr; }
  // Releases materials and both buffers and hides the mesh (StripMeshes).
  void Strip();

 protected:
  // Common draw steps 1-5; false when nothing is drawn.
  bool BeginDraw(MatrixSet* m);
  void ApplyMaterialTextures(Material* mat);
  void DrawRange(int firstIndex, int triangleCount, int minVertex, int vertexCount);
  void WriteVertex(uint8_t* out, const MeshVertex& v) const;

  char name_[64] = {};
  ObjectList materials_;
  Frame* frame_ = nullptr;
  float radius_ = 0.0f;
  Vector3 centre_{0.0f, 0.0f, 0.0f};
  Vector3 boxMin_{0.0f, 0.0f, 0.0f};
  Vector3 boxMax_{0.0f, 0.0f, 0.0f};
  Vector3 corners_[8] = {};
  Plane planes_[6] = {};
  platform::gfx::VertexBuffer* vb_ = nullptr;
  platform::gfx::IndexBuffer* ib_ = nullptr;
  std::vector<MeshVertex> vertices_;
  std::vector<uint16_t> indices_;
  int kind_ = 5;
  int stride_ = 0;
  int vertexCount_ = 0;
  int indexCount_ = 0;
  float morphWeight_ = 0.0f;
  float stealthOffset_ = 0.0f;
  float inflate_ = 0.0f;
  float scrollU_ = 0.0f;
  float scrollV_ = 0.0f;
  ShaderSelection selection_{TRANSFORM_PLAIN, LIGHTING_DIRECTIONAL, EFFECT_TEXTURE, FOG_OFF, 0};
  ConstantEntry vertexConstants_[96] = {};
  ConstantEntry pixelConstants_[8] = {};
  VertexShader* shader_ = nullptr;
  Matrix4 world_;
};

// One draw of a skinned mesh: a material's faces with the bones they use.
struct BoneCombination {
  int attribute;
  int firstFace;
  int faceCount;
  int firstVertex;
  int vertexCount;
  std::vector<int> bones;  // palette-size entries, -1 for an empty slot
};

class SkinnedMesh : public Mesh {
 public:
  SkinnedMesh();
  ~SkinnedMesh() override = default;
  void BindBones(ObjectList* frames) override;
  void Render() override;
  void ComputeWorldMatrix(Matrix4* out, const Matrix4* frameCombined, const Matrix4& modelWorld) override;
  virtual const Matrix4* FindBoneMatrix(const char* name, ObjectList* frames);
  // BindBones with a lookup of its own (the X loader's name index): each
  // bone gets find(name), null when no frame has that name.
  void BindBonesWith(const Matrix4* (*find)(const char* name, void* context), void* context);

  std::vector<std::string> boneNames;
  std::vector<Matrix4> offsets;
  std::vector<const Matrix4*> boneMatrices;
  std::vector<BoneCombination> combinations;
  int paletteSize = 0;
};

// Fills the per-draw matrices of a world matrix from the current camera and
// the model service's mirror state.
void BuildMatrixSet(const Matrix4& world, MatrixSet* out);

}  // namespace kiva
