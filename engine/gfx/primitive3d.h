// Kiva 3D primitives: a batch of coloured, textured triangles in system
// memory that Render copies into a dynamic vertex buffer and draws as one
// triangle list with one texture, one blend mode and the batch's own world
// transform.
#pragma once
#include <cstdint>

#include "engine/app/math.h"
#include "engine/app/refobject.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/transform.h"
#include "platform/gfx/device.h"

namespace kiva {

// XYZ | DIFFUSE | TEX1, 24 bytes.
struct Vertex3D {
  float x, y, z;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(Vertex3D) == 24);
constexpr uint32_t kFvf3D = platform::gfx::FVF_XYZ | platform::gfx::FVF_DIFFUSE |
                            platform::gfx::FVF_TEX1;

class Primitive3D : public RefObject {
 public:
  Primitive3D();
  ~Primitive3D() override;

  // Adds one primitive of `count` vertices (at most 3), after lowering their x
  // and y by 0.5 in the caller's array. 1, or 0 when the batch is full.
  virtual int AddVertices(Vertex3D* vertices, int count);
  virtual void OnLost();
  virtual int OnRestore();
  // Empties the batch. Returns 0.
  virtual int Clear();
  // Draws the batch; returns the primitives drawn. The batch stays.
  virtual int Render();
  // Ignored for null or invalid textures; the primitive holds a reference.
  virtual void SetTexture(Texture* texture);
  // Ribbon through `count` centre points (x, y, z of each vertex) in one plane:
  // kind 0 XY, 1 YZ, 2 ZX. Returns 1.
  virtual int AddStrip(int kind, const Vertex3D* centres, const float* halfWidths,
                       const Angle16* angles, const uint32_t* colors, const RectI& source,
                       int count);
  // u, v in texel positions of the bound texture's image. Return 1.
  virtual int AddQuad(const Vertex3D vertices[4]);
  virtual int AddTriangle(const Vertex3D vertices[3]);
  virtual int AddLine(const Vertex3D vertices[2]);
  virtual int AddPoint(const Vertex3D vertices[1]);
  // Axes and position to their start values. Returns 0.
  virtual int ResetTransform();
  // Rebuilds the world matrix from the axes and the position.
  virtual void Update();
  virtual void Yaw(Angle16 angle) { RotateY(angle); }
  virtual void Pitch(Angle16 angle) { RotateX(angle); }
  virtual void Roll(Angle16 angle) { RotateZ(angle); }
  virtual void RotateX(Angle16 angle) { transform_.RotateX(angle); }
  virtual void RotateY(Angle16 angle) { transform_.RotateY(angle); }
  virtual void RotateZ(Angle16 angle) { transform_.RotateZ(angle); }
  virtual void Translate(float x, float y, float z) { transform_.Translate(x, y, z); }

  int GetPrimitiveCount() const { return primitiveCount_; }
  int GetMaxPolygons() const { return maxPolygons_; }
  int GetBytesUsed() const { return bytesUsed_; }
  int GetBlendMode() const { return blendMode_; }
  Texture* GetTexture() const { return texture_; }
  const Vertex3D* GetVertices() const { return vertices_; }
  const Matrix4& GetWorld() const { return world_; }
  platform::gfx::VertexBuffer* GetVertexBuffer() const { return vertexBuffer_; }

 private:
  friend Primitive3D* CreatePrimitive3D(int maxPolygons, int blendMode, int unused);
  int AddTexel(const Vertex3D* vertices, int count);

  Texture* texture_ = nullptr;
  platform::gfx::VertexBuffer* vertexBuffer_ = nullptr;
  int blendMode_ = 0;
  int primitiveCount_ = 0;
  int maxPolygons_ = 0;
  int bytesUsed_ = 0;
  int verticesPerPrimitive_ = 0;
  Vertex3D* vertices_ = nullptr;
  Transform3D transform_;
  Matrix4 world_;
  int countedBytes_ = 0;
};

// The third argument is not read.
Primitive3D* CreatePrimitive3D(int maxPolygons, int blendMode, int unused = 0);

// ---- service ----
void InitializePrimitive();
void DestroyPrimitive();
void PrimitiveOnLostAll();
void PrimitiveOnRestoreAll();
int GetPrimitive3DCount();

}  // namespace kiva
