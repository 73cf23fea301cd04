// Kiva sprites: batches of textured 2D triangles in screen pixels, filled
// during a frame and drawn with one draw call. A sprite owns up to four
// texture stages, one blend mode and one dynamic vertex buffer; every draw
// turns a rectangle, a rotated or tilted rectangle, a free quad or a strip
// into triangles and queues them. Optional settings: a perspective scale by
// depth, a zoom about a point, a clip rectangle and a back-to-front depth sort
// into 65,536 buckets.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/app/refobject.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"
#include "platform/gfx/device.h"

namespace kiva {

// The full vertex every draw builds: position, rhw, colour and four pairs of
// texture coordinates (52 bytes). Only the first stride bytes are queued.
using SpriteVertex = SpriteClipVertex;

// One queued triangle of the depth sort and the index of the next triangle
// of its bucket (-1: none).
struct SpriteTriangle {
  SpriteVertex v[3];
  int32_t next;
};

constexpr int kSpriteMaxStages = 4;
constexpr int kSpriteBucketCount = 65536;

class Sprite : public RefObject {
 public:
  ~Sprite() override;

  // Queues one triangle (after perspective, zoom, pixel offset and clipping).
  // 1 queued, 0 not (queue full or clipped away).
  virtual int AddTriangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c,
                          float z);
  // Copies the queue into the vertex buffer.
  virtual void Upload();
  virtual void OnLost();
  virtual void OnRestore();
  // An invalid texture or null leaves the stage empty.
  virtual void SetTexture(Texture* texture, int stage);

  // The draws: every one returns 0 when z is outside 0 to 65535, else 1
  // (also when the queue was full). src holds one rectangle per stage (in
  // texels of that stage's texture); stages counts the stages whose
  // coordinates are computed. Corner colours run top-left, top-right,
  // bottom-right, bottom-left.
  virtual int DrawRectFGradient(const RectF& dst, float z, const RectF* src, const Color32 colors[4],
                                int stages);
  virtual int DrawRectF(const RectF& dst, float z, const RectF* src, Color32 color, int stages);
  virtual int DrawGradient(const RectI& dst, float z, const RectI* src, const Color32 colors[4],
                           int stages);
  virtual int Draw(const RectI& dst, float z, const RectI* src, Color32 color, int stages);
  virtual int DrawRotateRectFGradient(const RectF& dst, float z, const RectF* src,
                                      const Color32 colors[4], Angle16 angle, float pivotX,
                                      float pivotY, int stages);
  virtual int DrawRotateRectF(const RectF& dst, float z, const RectF* src, Color32 color,
                              Angle16 angle, float pivotX, float pivotY, int stages);
  virtual int DrawRotateGradient(const RectI& dst, float z, const RectI* src, const Color32 colors[4],
                                 Angle16 angle, int32_t pivotX, int32_t pivotY, int stages);
  virtual int DrawRotate(const RectI& dst, float z, const RectI* src, Color32 color, Angle16 angle,
                         int32_t pivotX, int32_t pivotY, int stages);
  virtual int DrawTiltRectFGradient(const RectF& dst, float z, const RectF* src,
                                    const Color32 colors[4], Angle16 yaw, Angle16 pitch,
                                    Angle16 roll, int stages);
  virtual int DrawTiltRectF(const RectF& dst, float z, const RectF* src, Color32 color, Angle16 yaw,
                            Angle16 pitch, Angle16 roll, int stages);
  virtual int DrawTiltGradient(const RectI& dst, float z, const RectI* src, const Color32 colors[4],
                               Angle16 yaw, Angle16 pitch, Angle16 roll, int stages);
  virtual int DrawTilt(const RectI& dst, float z, const RectI* src, Color32 color, Angle16 yaw,
                       Angle16 pitch, Angle16 roll, int stages);
  // Points in the order the picture's top-left, top-right, bottom-right and
  // bottom-left go to.
  virtual int DrawQuadFGradient(const PointF points[4], float z, const RectF* src,
                                const Color32 colors[4], int stages);
  virtual int DrawQuadF(const PointF points[4], float z, const RectF* src, Color32 color,
                        int stages);
  virtual int DrawQuadGradient(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                               int32_t y2, int32_t x3, int32_t y3, float z, const RectI* src,
                               const Color32 colors[4], int stages);
  virtual int DrawQuad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       int32_t x3, int32_t y3, float z, const RectI* src, Color32 color, int stages);
  // A band along a polyline of count points (one half width, angle and
  // colour per point); only stage 0 is textured.
  virtual int DrawStripF(const PointF* points, float z, const float* halfWidths,
                         const Angle16* angles, const Color32* colors, const RectF& src, int count);
  virtual int DrawStrip(const int32_t* xs, const int32_t* ys, float z, const float* halfWidths,
                        const Angle16* angles, const Color32* colors, const RectI& src, int count);

  // Draws the queue (one draw call); the queue is kept.
  virtual void Render();
  virtual void SetPerspective(float centreX, float centreY, float baseZ, float strength);
  virtual void ResetPerspective();
  virtual void SetZoom(float centreX, float centreY, float scale);
  virtual void ResetZoom();
  // Then Clear.
  virtual void SetDepthSort(int on);
  // null turns clipping off and zeroes the rectangle.
  virtual void SetClipRect(const RectI* rect);
  // Empties the queue (and the depth-sort buckets).
  virtual void Clear();

  // ---- inspection ----
  uint32_t GetPolygonCount() const { return polygonCount_; }
  int GetMaxPolygons() const { return maxPolygons_; }
  int GetStageCount() const { return stageCount_; }
  int GetStride() const { return stride_; }
  uint32_t GetVertexFormat() const { return vertexFormat_; }
  int GetBlendMode() const { return blendMode_; }
  int GetQueuedBytes() const { return queuedBytes_; }
  Texture* GetTexture(int stage) const { return stage >= 0 && stage < kSpriteMaxStages ? textures_[stage] : nullptr; }
  platform::gfx::VertexBuffer* GetVertexBuffer() const { return vertexBuffer_; }
  // Queued vertex i of the unsorted queue (first stride bytes valid) or of
  // the depth-sorted queue in drawing order. 1 when it exists.
  int GetQueuedVertex(uint32_t index, SpriteVertex* out) const;

 private:
  friend Sprite* CreateSprite(int maxQuads, int stageCount, int blendMode);
  Sprite();
  int QueueQuad(const float xs[4], const float ys[4], const float rhw[4], float z,
                const float uv[kSpriteMaxStages][4], const Color32 colors[4]);
  void ComputeUv(float uv[kSpriteMaxStages][4], const RectF* src, int stages, float inset) const;
  void StoreSorted(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c, float z);
  void AppendStaging(const SpriteVertex* v, int count);
  int RectFDraw(const RectF& dst, float z, const RectF* src, const Color32 colors[4], int stages,
                float uv[kSpriteMaxStages][4], float inset);
  int RotateDraw(const RectF& dst, float z, const RectF* src, const Color32 colors[4], Angle16 angle,
                 float pivotX, float pivotY, int stages, float uv[kSpriteMaxStages][4]);
  int TiltDraw(const RectF& dst, float hw, float hh, float z, const RectF* src, const Color32 colors[4],
               Angle16 yaw, Angle16 pitch, Angle16 roll, int stages, float uv[kSpriteMaxStages][4],
               Matrix4& matrix);
  int QuadDraw(const float xs[4], const float ys[4], float z, const RectF* src, const Color32 colors[4],
               int stages, float uv[kSpriteMaxStages][4]);
  // The points come either as PointF (points) or as int32 arrays (xs, ys);
  // uv holds the calling form's texture coordinates between calls.
  int StripDraw(const PointF* points, const int32_t* xs, const int32_t* ys, float z,
                const float* halfWidths, const Angle16* angles, const Color32* colors, const RectF& src,
                int count, float uv[4]);
  void CreateVertexBuffer();

  Texture* textures_[kSpriteMaxStages] = {};
  platform::gfx::VertexBuffer* vertexBuffer_ = nullptr;
  int blendMode_ = 0;
  uint32_t polygonCount_ = 0;
  int maxPolygons_ = 0;
  int stageCount_ = 0;
  int stride_ = 0;
  uint32_t vertexFormat_ = 0;
  int queuedBytes_ = 0;
  float perspectiveCentreX_ = 0.0f, perspectiveCentreY_ = 0.0f;
  float perspectiveBaseZ_ = 0.0f, perspectiveStrength_ = 0.0f;
  int perspectiveOn_ = 0;
  float zoomCentreX_ = 0.0f, zoomCentreY_ = 0.0f, zoomScale_ = 0.0f;
  int zoomOn_ = 0;
  int depthSortOn_ = 0;
  int clipOn_ = 0;
  RectI clipRect_ = {0, 0, 0, 0};
  std::unique_ptr<int32_t[]> buckets_;         // head triangle of each bucket, -1 none
  int32_t bucketLow_ = kSpriteBucketCount;     // bucket range in use since the last Clear
  int32_t bucketHigh_ = -1;
  std::unique_ptr<uint8_t[]> trianglesBlock_;  // maxPolygons SpriteTriangle, whole pages
  SpriteTriangle* triangles_ = nullptr;
  std::unique_ptr<uint8_t[]> staging_;         // maxPolygons x 3 x stride bytes, whole pages
};

// ---- factory and service ----
// maxQuads: the queue holds 2 x maxQuads triangles; stageCount 0 to 4; blend
// mode 0 to 7.
Sprite* CreateSprite(int maxQuads, int stageCount, int blendMode);
int InitializeSprite();
void DestroySprite();
void SpriteOnLostAll();
void SpriteOnRestoreAll();
int GetSpriteCount();

int InitializeListSprite();
void DestroyListSprite();
void ListSpriteOnLostAll();
void ListSpriteOnRestoreAll();

}  // namespace kiva
