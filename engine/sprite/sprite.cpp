/*
 * Sprite batches rectangles, rotated, tilted and free quads, and strips into triangle lists, and
 * draws them through the graphics device with one draw call per Render. Each draw form turns its
 * input into four corner vertices with per-stage texture coordinates; QueueQuad splits them into
 * two triangles, and AddTriangle applies perspective, zoom, pixel offset and clipping before
 * queuing. With depth sort off, vertices go in submission order into a staging block. With it on,
 * whole triangles are linked into buckets by integer z and emitted from the highest bucket down.
 * Render uploads the queue to the vertex buffer and draws it, and the queue stays until Clear.
 * Every sprite sits on a global list, so device loss and restore can drop and rebuild its vertex
 * buffer.
 */
#include "engine/sprite/sprite.h"

#include <cstring>

#include "engine/gfx/device.h"

namespace kiva {

namespace {

// Every Sprite adds itself here in its constructor; the device-loss walkers and GetSpriteCount
// read this list.
ObjectList g_sprites;
ObjectList g_listSprites;

// The pointer is cut to 32 bits and used only as an id in log lines.
unsigned ObjectId(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

constexpr size_t kPage = 4096;
// Rounds up to a multiple of kPage: 5000 bytes gives 8192, 4096 stays 4096, and 0 stays 0, which
// CreateSprite replaces with one page.
size_t WholePages(size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

// Vertex size in bytes by stage count: 20 for position, rhw and colour, plus 8 for each stage's
// u,v pair, so 2 stages give 36.
constexpr int kStrides[5] = {20, 28, 36, 44, 52};
// Vertex format handed to the device for the same stage count; each entry must describe the vertex
// size at the same index of kStrides.
constexpr uint32_t kFormats[5] = {0x044, 0x144, 0x244, 0x344, 0x444};
// Maps the 0..65535 depth range accepted by the draw forms onto vertex z, and scales the
// perspective term in AddTriangle.
constexpr float kInvDepth = 1.0f / 65536.0f;

const char* BlendName(int mode) {
  static const char* const names[8] = {"None Blend / ",   "Normal Blend / ", "Add Blend / ",
                                       "Sub Blend / ",    "Mul Blend / ",    "OneOne Blend / ",
                                       "Bright Blend / ", "Revease Blend / "};
  // Any mode outside 0..7 gives an empty label.
  return mode >= 0 && mode < 8 ? names[mode] : "";
}

// Also true for NaN, since every comparison with NaN is false; the draw forms then queue nothing
// and return 0.
bool DepthOutside(float z) { return !(z >= 0.0f && z <= 65535.0f); }

RectF ToRectF(const RectI& r) {
  return RectF{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
               static_cast<float>(r.bottom)};
}

// Converts up to four integer source rectangles.
void ToRectsF(const RectI* src, int stages, RectF out[kSpriteMaxStages]) {
  // Every stage is zeroed first, so stages past `stages` never carry data from an earlier call;
  // with a null src all four stay zero.
  for (int s = 0; s < kSpriteMaxStages; ++s) out[s] = RectF{0.0f, 0.0f, 0.0f, 0.0f};
  if (src == nullptr) return;
  if (stages > kSpriteMaxStages) stages = kSpriteMaxStages;
  for (int s = 0; s < stages; ++s) out[s] = ToRectF(src[s]);
}

// The same colour on all four corners, for the forms that take a single colour.
void FillColors(Color32 color, Color32 out[4]) { out[0] = out[1] = out[2] = out[3] = color; }

}  // namespace

// ---------------------------------------------------------------- object

Sprite::Sprite() {
  // Starts a log line without a newline; CreateSprite finishes it with the blend name and sizes.
  LogPrintf("○ CreateSprite  / ID [0x%08X] / ", ObjectId(this));
  g_sprites.PushFront(this);
}

Sprite::~Sprite() {
  // With software vertex processing CreateSprite charged no video memory, so only the other branch
  // gives back the same stride*maxPolygons*3 bytes it added.
  if (IsSoftwareVertexProcessing()) {
    LogPrintf("● ReleaseSprite  / ID [0x%08X]\n", ObjectId(this));
  } else {
    AddVideoMemory(-3 * stride_ * maxPolygons_);
    LogPrintf("● ReleaseSprite  / ID [0x%08X] / [VRAM %.3lfMB]\n", ObjectId(this),
              static_cast<double>(GetVideoMemory()) / 1048576.0);
  }
  // Drops the reference SetTexture took on each stage texture.
  for (Texture*& t : textures_) {
    if (t != nullptr) t->Release();
    t = nullptr;
  }
  if (vertexBuffer_ != nullptr) vertexBuffer_->Release();
  vertexBuffer_ = nullptr;
}

void Sprite::CreateVertexBuffer() {
  gfx::Device* dev = GetDevice();
  if (dev == nullptr) return;
  // Three vertices per triangle: 100 quads at 2 stages give 200 triangles, so 200 * 3 * 36 = 21600
  // bytes.
  const uint32_t length = static_cast<uint32_t>(stride_) * static_cast<uint32_t>(maxPolygons_) * 3u;
  // maxQuads 0 leaves the sprite without a buffer; Upload then writes nothing.
  if (length == 0) return;
  // The result is not checked: a sprite without a buffer just draws nothing.
  dev->CreateVertexBuffer(length, gfx::USAGE_WRITEONLY | gfx::USAGE_DYNAMIC, vertexFormat_,
                          gfx::POOL_DEFAULT, &vertexBuffer_);
}

Sprite* CreateSprite(int maxQuads, int stageCount, int blendMode) {
  auto* sprite = new Sprite();
  // Stage count is clamped to [0, kSpriteMaxStages] so it can index kStrides and kFormats.
  if (stageCount < 0) stageCount = 0;
  if (stageCount > kSpriteMaxStages) stageCount = kSpriteMaxStages;
  if (maxQuads < 0) maxQuads = 0;
  sprite->stageCount_ = stageCount;
  sprite->stride_ = kStrides[stageCount];
  sprite->vertexFormat_ = kFormats[stageCount];
  sprite->blendMode_ = blendMode;
  sprite->polygonCount_ = 0;
  // Two triangles per quad, so maxQuads 100 allows 200 polygons; clipping can split one triangle
  // into several, and each piece counts against this budget.
  sprite->maxPolygons_ = 2 * maxQuads;
  sprite->CreateVertexBuffer();

  const size_t max = static_cast<size_t>(sprite->maxPolygons_);
  // Triangle records are used only with depth sort and staging only without it; both are allocated
  // so SetDepthSort can switch at any time.
  const size_t triBytes = WholePages(max * sizeof(SpriteTriangle));
  // The trailing () zeroes the block; a zero size still gets one page.
  sprite->trianglesBlock_.reset(new uint8_t[triBytes == 0 ? kPage : triBytes]());
  sprite->triangles_ = reinterpret_cast<SpriteTriangle*>(sprite->trianglesBlock_.get());
  const size_t stagingBytes = WholePages(static_cast<size_t>(sprite->stride_) * max * 3);
  sprite->staging_.reset(new uint8_t[stagingBytes == 0 ? kPage : stagingBytes]());
  // The bucket array is not zeroed, so the loop below marks every head empty with -1.
  sprite->buckets_.reset(new int32_t[kSpriteBucketCount]);
  for (int i = 0; i < kSpriteBucketCount; ++i) sprite->buckets_[i] = -1;

  // Continues the log line the constructor began.
  LogPrintf("%s", BlendName(blendMode));
  const int maxPolygons = sprite->maxPolygons_;
  // This figure is only logged; no allocation depends on it.
  const unsigned kbytes = static_cast<unsigned>(
      (static_cast<int64_t>(maxPolygons) * (3 * sprite->stride_ + 160) + 262280) / 1024);
  if (IsSoftwareVertexProcessing()) {
    LogPrintf("MaxPolygon %d / MaxVertex %u / %u KByteUse / Complete!\n", maxPolygons,
              static_cast<unsigned>(maxPolygons) * 3u, kbytes);
  } else {
    // Charged only on the hardware path; the destructor checks the same flag before giving it
    // back.
    AddVideoMemory(sprite->stride_ * maxPolygons * 3);
    LogPrintf("MaxPolygon %d / MaxVertex %u / %u KByteUse / Complete! [VRAM %.3lfMB]\n", maxPolygons,
              static_cast<unsigned>(maxPolygons) * 3u, kbytes,
              static_cast<double>(GetVideoMemory()) * (1.0 / 1048576.0));
  }
  return sprite;
}

// Only the device buffer is lost; queued triangles and staging stay in system memory, so after
// OnRestore the next Render uploads them again.
void Sprite::OnLost() {
  if (vertexBuffer_ != nullptr) vertexBuffer_->Release();
  vertexBuffer_ = nullptr;
}

void Sprite::OnRestore() {
  // Recreates only when no buffer exists, so a repeated restore does not make a second one.
  if (vertexBuffer_ != nullptr) return;
  CreateVertexBuffer();
}

// An out-of-range stage is ignored. The old texture is released first, and a null or invalid
// texture leaves the stage empty, which Render binds as null.
void Sprite::SetTexture(Texture* texture, int stage) {
  if (stage < 0 || stage >= kSpriteMaxStages) return;
  if (textures_[stage] != nullptr) textures_[stage]->Release();
  textures_[stage] = nullptr;
  if (texture != nullptr && texture->IsValid()) {
    textures_[stage] = texture;
    texture->AddRef();
  }
}

// ---------------------------------------------------------------- settings

void Sprite::SetPerspective(float centreX, float centreY, float baseZ, float strength) {
  // Read in AddTriangle at queue time, so a change affects only later draws, not triangles already
  // queued.
  perspectiveCentreX_ = centreX;
  perspectiveCentreY_ = centreY;
  perspectiveBaseZ_ = baseZ;
  perspectiveStrength_ = strength;
  perspectiveOn_ = 1;
}

void Sprite::ResetPerspective() { perspectiveOn_ = 0; }

void Sprite::SetZoom(float centreX, float centreY, float scale) {
  zoomCentreX_ = centreX;
  zoomCentreY_ = centreY;
  zoomScale_ = scale;
  zoomOn_ = 1;
}

void Sprite::ResetZoom() { zoomOn_ = 0; }

// Clear is needed because the two modes keep the queue in different stores; keeping polygonCount_
// across a switch would make it count the wrong store.
void Sprite::SetDepthSort(int on) {
  depthSortOn_ = on;
  Clear();
}

// Null turns clipping off; the rectangle is copied, so the caller's storage need not outlive the
// call.
void Sprite::SetClipRect(const RectI* rect) {
  if (rect != nullptr) {
    clipRect_ = *rect;
    clipOn_ = 1;
  } else {
    clipRect_ = RectI{0, 0, 0, 0};
    clipOn_ = 0;
  }
}

// Render never calls this: the queue persists, and a second Render draws the same triangles again.
void Sprite::Clear() {
  polygonCount_ = 0;
  queuedBytes_ = 0;
  // The bucket heads go with the queue: stale heads would point into the
  // records the next frame reuses.
  for (int32_t b = bucketLow_; b <= bucketHigh_; ++b) buckets_[b] = -1;
  // Low above every bucket and high below zero mark an empty range, so the first StoreSorted sets
  // both; in non-sort mode they stay there and the reset loop runs zero times.
  bucketLow_ = kSpriteBucketCount;
  bucketHigh_ = -1;
}

// ---------------------------------------------------------------- queue

void Sprite::StoreSorted(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c, float z) {
  // Callers check polygonCount_ against maxPolygons_ first, so this record slot exists.
  SpriteTriangle& t = triangles_[polygonCount_];
  t.v[0] = a;
  t.v[1] = b;
  t.v[2] = c;
  t.next = -1;
  // Direct calls may pass any z: keep it inside the table.
  int32_t bucket = 0;
  // z at or below 0, and NaN, fall to bucket 0; larger z is truncated, so 12.7 lands in bucket 12.
  if (z >= static_cast<float>(kSpriteBucketCount - 1)) {
    bucket = kSpriteBucketCount - 1;
  } else if (z > 0.0f) {
    bucket = static_cast<int32_t>(z);
  }
  const int32_t index = static_cast<int32_t>(polygonCount_);
  // The first triangle in a bucket stays its head and each later one is linked right after it, so
  // triangles 0, 1, 2 in one bucket come out as 0, 2, 1.
  if (buckets_[bucket] < 0) {
    buckets_[bucket] = index;
  } else {
    SpriteTriangle& head = triangles_[buckets_[bucket]];
    t.next = head.next;
    head.next = index;
  }
  // The used range lets Upload, GetQueuedVertex and Clear visit only buckets that hold triangles.
  if (bucket < bucketLow_) bucketLow_ = bucket;
  if (bucket > bucketHigh_) bucketHigh_ = bucket;
  ++polygonCount_;
}

// Copies only the leading stride_ bytes of each SpriteVertex, so stage coordinates beyond
// stageCount_ are dropped; callers check capacity first.
void Sprite::AppendStaging(const SpriteVertex* v, int count) {
  uint8_t* at = staging_.get() + queuedBytes_;
  for (int i = 0; i < count; ++i) {
    std::memcpy(at, &v[i], static_cast<size_t>(stride_));
    at += stride_;
  }
  queuedBytes_ += stride_ * count;
}

// Returns 1 when the triangle, or every clipped piece of it, is queued; returns 0 when clipping
// removes it or the queue is full.
int Sprite::AddTriangle(const SpriteVertex& a0, const SpriteVertex& b0, const SpriteVertex& c0, float z) {
  SpriteVertex v[3] = {a0, b0, c0};
  if (perspectiveOn_) {
    // e = 65536 / ((z - baseZ) * strength + 65536): at z = baseZ e is 1, and with strength 1 and z
    // 65536 above baseZ e is 0.5, pulling points halfway toward the centre.
    const float e = 1.0f / (((z - perspectiveBaseZ_) * perspectiveStrength_ + 65536.0f) * kInvDepth);
    for (SpriteVertex& p : v) {
      p.x = (p.x - perspectiveCentreX_) * e + perspectiveCentreX_;
      p.y = (p.y - perspectiveCentreY_) * e + perspectiveCentreY_;
    }
  }
  // Zoom follows perspective, each about its own centre: scale 2 moves a point 10 px right of the
  // centre to 20 px.
  if (zoomOn_) {
    for (SpriteVertex& p : v) {
      p.x = (p.x - zoomCentreX_) * zoomScale_ + zoomCentreX_;
      p.y = (p.y - zoomCentreY_) * zoomScale_ + zoomCentreY_;
    }
  }
  // Added after both transforms, so the shift stays the same size at any scale.
  const float offset = GetPixelOffset();
  for (SpriteVertex& p : v) {
    p.x += offset;
    p.y += offset;
  }
  const uint32_t max = static_cast<uint32_t>(maxPolygons_);
  if (clipOn_) {
    // ClipPolygon2D writes the result as consecutive vertex triples and returns how many triangles
    // it wrote.
    SpriteVertex out[15];
    const gfx::Rect clip{clipRect_.left, clipRect_.top, clipRect_.right, clipRect_.bottom};
    const int k = ClipPolygon2D(v, out, clip, 3);
    if (k <= 0) return 0;
    if (depthSortOn_) {
      for (int i = 0; i < k; ++i) {
        // Each piece is checked on its own; when the queue fills part way, the pieces already
        // stored stay queued while the call returns 0.
        if (polygonCount_ >= max) return 0;
        StoreSorted(out[3 * i], out[3 * i + 1], out[3 * i + 2], z);
      }
    } else {
      // In submission order the pieces go in all together or not at all.
      if (polygonCount_ + static_cast<uint32_t>(k) >= max) return 0;
      AppendStaging(out, 3 * k);
      polygonCount_ += static_cast<uint32_t>(k);
    }
    return 1;
  }
  if (depthSortOn_) {
    if (polygonCount_ >= max) return 0;
    StoreSorted(v[0], v[1], v[2], z);
  } else {
    if (polygonCount_ >= max) return 0;
    AppendStaging(v, 3);
    ++polygonCount_;
  }
  return 1;
}

void Sprite::Upload() {
  if (vertexBuffer_ == nullptr) return;
  // Sort mode locks the whole buffer (size 0) with discard and writes the triangles bucket by
  // bucket.
  if (depthSortOn_) {
    void* data = nullptr;
    if (vertexBuffer_->Lock(0, 0, &data, gfx::LOCK_DISCARD) < 0 || data == nullptr) return;
    uint8_t* at = static_cast<uint8_t*>(data);
    // Higher z first, so lower z lies on top. The buckets stay as they are
    // (Clear empties them), so the same queue can be drawn again.
    for (int32_t b = bucketHigh_; b >= bucketLow_; --b) {
      for (int32_t i = buckets_[b]; i >= 0; i = triangles_[i].next) {
        for (const SpriteVertex& p : triangles_[i].v) {
          std::memcpy(at, &p, static_cast<size_t>(stride_));
          at += stride_;
        }
      }
    }
    vertexBuffer_->Unlock();
    return;
  }
  // Only the queued bytes are locked and copied.
  if (queuedBytes_ <= 0) return;
  void* data = nullptr;
  if (vertexBuffer_->Lock(0, static_cast<uint32_t>(queuedBytes_), &data, gfx::LOCK_DISCARD) < 0 ||
      data == nullptr)
    return;
  std::memcpy(data, staging_.get(), static_cast<size_t>(queuedBytes_));
  vertexBuffer_->Unlock();
}

// index counts vertices in the order Upload writes them; returns 0 for a null out or an index past
// the queued vertices.
int Sprite::GetQueuedVertex(uint32_t index, SpriteVertex* out) const {
  if (out == nullptr || index >= polygonCount_ * 3u) return 0;
  if (!depthSortOn_) {
    // Zeroed first because only stride_ bytes are copied, so unused stage fields read as 0.
    std::memset(out, 0, sizeof *out);
    std::memcpy(out, staging_.get() + static_cast<size_t>(index) * stride_, static_cast<size_t>(stride_));
    return 1;
  }
  uint32_t n = 0;
  // Walks the buckets in Upload's order, three vertices per triangle: index 4 is the second vertex
  // of the second triangle emitted.
  for (int32_t b = bucketHigh_; b >= bucketLow_; --b) {
    for (int32_t i = buckets_[b]; i >= 0; i = triangles_[i].next) {
      if (index < n + 3) {
        *out = triangles_[i].v[index - n];
        return 1;
      }
      n += 3;
    }
  }
  return 0;
}

// Uploads again on every call, so a queue survives a device restore or a repeated Render.
void Sprite::Render() {
  if (polygonCount_ == 0) return;
  Upload();
  gfx::Device* dev = GetDevice();
  if (dev == nullptr) return;
  dev->SetVertexShader(vertexFormat_);
  // Only the first stageCount_ stages are bound.
  for (int s = 0; s < stageCount_; ++s)
    SetTextureCached(textures_[s] != nullptr ? textures_[s]->GetD3DTexture() : nullptr,
                     static_cast<uint32_t>(s));
  // Subtractive mode draws inside a Begin2DBlend(BlendSub) / End2DBlend pair with BlendAdd set
  // between them.
  if (blendMode_ == BlendSub) {
    Begin2DBlend(BlendSub);
    SetBlendMode(BlendAdd);
    dev->SetStreamSource(0, vertexBuffer_, static_cast<uint32_t>(stride_));
    dev->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, polygonCount_);
    AddPolygonCount(static_cast<int>(polygonCount_));
    End2DBlend();
    return;
  }
  SetBlendMode(blendMode_);
  dev->SetStreamSource(0, vertexBuffer_, static_cast<uint32_t>(stride_));
  // polygonCount_ triangles starting at vertex 0.
  dev->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, polygonCount_);
  AddPolygonCount(static_cast<int>(polygonCount_));
}

// ---------------------------------------------------------------- draws

void Sprite::ComputeUv(float uv[kSpriteMaxStages][4], const RectF* src, int stages, float inset) const {
  // A null src leaves uv as it was, which for the per-form static arrays means the coordinates
  // that form computed last.
  if (src == nullptr) return;
  if (stages > kSpriteMaxStages) stages = kSpriteMaxStages;
  for (int s = 0; s < stages; ++s) {
    const Texture* t = textures_[s];
    // A stage without a texture has no size to divide by and keeps its previous coordinates.
    if (t == nullptr) continue;
    const float iw = t->GetInvWidth();
    const float ih = t->GetInvHeight();
    // Pixels to texture space: src left 0 and right 32 on a 256-wide texture with inset 0.5 give u
    // 0.5/256 ≈ 0.002 and 31.5/256 ≈ 0.123.
    uv[s][0] = (src[s].Left() + inset) * iw;
    uv[s][1] = (src[s].Top() + inset) * ih;
    uv[s][2] = (src[s].Right() - inset) * iw;
    uv[s][3] = (src[s].Bottom() - inset) * ih;
  }
}

int Sprite::QueueQuad(const float xs[4], const float ys[4], const float rhw[4], float z,
                      const float uv[kSpriteMaxStages][4], const Color32 colors[4]) {
  // Corner k takes (uL|uR, vT|vB): P0 (L,T), P1 (R,T), P2 (R,B), P3 (L,B).
  static constexpr int kU[4] = {0, 2, 2, 0};
  static constexpr int kV[4] = {1, 1, 3, 3};
  SpriteVertex p[4];
  // Vertex z is z/65536, so z 32768 becomes 0.5; the unscaled z still picks the sort bucket in
  // AddTriangle.
  const float depth = z * kInvDepth;
  for (int k = 0; k < 4; ++k) {
    p[k].x = xs[k];
    p[k].y = ys[k];
    p[k].z = depth;
    p[k].rhw = rhw[k];
    p[k].color = colors[k];
    // Every stage is filled; AppendStaging and Upload later keep only those the stride covers.
    for (int s = 0; s < kSpriteMaxStages; ++s) {
      p[k].uv[s][0] = uv[s][kU[k]];
      p[k].uv[s][1] = uv[s][kV[k]];
    }
  }
  // The two triangles share the P0–P2 diagonal.
  AddTriangle(p[0], p[1], p[2], z);
  AddTriangle(p[2], p[3], p[0], z);
  return 1;
}

int Sprite::RectFDraw(const RectF& dst, float z, const RectF* src, const Color32 colors[4], int stages,
                      float uv[kSpriteMaxStages][4], float inset) {
  if (DepthOutside(z)) return 0;
  // Draw and DrawRectF pass inset 0, while the gradient forms pass GetTexelInset().
  ComputeUv(uv, src, stages, inset);
  const float xs[4] = {dst.Left(), dst.Right(), dst.Right(), dst.Left()};
  const float ys[4] = {dst.Top(), dst.Top(), dst.Bottom(), dst.Bottom()};
  const float rhw[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  return QueueQuad(xs, ys, rhw, z, uv, colors);
}

int Sprite::RotateDraw(const RectF& dst, float z, const RectF* src, const Color32 colors[4], Angle16 angle,
                       float pivotX, float pivotY, int stages, float uv[kSpriteMaxStages][4]) {
  if (DepthOutside(z)) return 0;
  ComputeUv(uv, src, stages, GetTexelInset());
  // The pivot is relative to dst's top-left: dst (10,10,30,30) with pivot (10,10) turns about
  // (20,20), its centre.
  const float px = dst.Left() + pivotX;
  const float py = dst.Top() + pivotY;
  float xs[4] = {dst.Left() - px, dst.Right() - px, dst.Right() - px, dst.Left() - px};
  float ys[4] = {dst.Top() - py, dst.Top() - py, dst.Bottom() - py, dst.Bottom() - py};
  for (int k = 0; k < 4; ++k) {
    Rotate2D(&xs[k], &ys[k], angle);
    xs[k] += px;
    ys[k] += py;
  }
  const float rhw[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  return QueueQuad(xs, ys, rhw, z, uv, colors);
}

int Sprite::TiltDraw(const RectF& dst, float hw, float hh, float z, const RectF* src,
                     const Color32 colors[4], Angle16 yaw, Angle16 pitch, Angle16 roll, int stages,
                     float uv[kSpriteMaxStages][4], Matrix4& matrix) {
  if (DepthOutside(z)) return 0;
  ComputeUv(uv, src, stages, GetTexelInset());
  // Viewing distance is four times the larger half-size: hw 16 and hh 8 give d 64, and a corner
  // rotated to z 32 is scaled by 64/96 ≈ 0.67 about the centre.
  const float d = hw > hh ? 4.0f * hw : 4.0f * hh;
  const float cx = dst.Left() + hw;
  const float cy = dst.Top() + hh;
  // Arguments go in the order pitch, yaw, roll, not the yaw, pitch, roll order of this method's
  // parameters.
  matrix.RotationFromAngles(pitch, yaw, roll);
  const float cornersX[4] = {-hw, hw, hw, -hw};
  const float cornersY[4] = {-hh, -hh, hh, hh};
  float xs[4], ys[4], rhw[4];
  for (int k = 0; k < 4; ++k) {
    Vector3 v{cornersX[k], cornersY[k], 0.0f};
    Vector3 r{};
    r.TransformNormal(v, matrix);
    const float zd = r.z + d;
    xs[k] = r.x * d / zd + cx;
    ys[k] = r.y * d / zd + cy;
    // rhw carries the same d/zd ratio so the device can interpolate texture coordinates with
    // perspective.
    rhw[k] = d / zd;
  }
  return QueueQuad(xs, ys, rhw, z, uv, colors);
}

int Sprite::QuadDraw(const float xs[4], const float ys[4], float z, const RectF* src,
                     const Color32 colors[4], int stages, float uv[kSpriteMaxStages][4]) {
  if (DepthOutside(z)) return 0;
  ComputeUv(uv, src, stages, GetTexelInset());
  const float rhw[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  return QueueQuad(xs, ys, rhw, z, uv, colors);
}

int Sprite::StripDraw(const PointF* points, const int32_t* xs, const int32_t* ys, float z,
                      const float* halfWidths, const Angle16* angles, const Color32* colors, const RectF& src,
                      int count, float uv[4]) {
  if (DepthOutside(z)) return 0;
  // Too few points or a missing array returns 1 with nothing queued; only a bad z returns 0.
  if (count < 2 || (points == nullptr && (xs == nullptr || ys == nullptr)) || halfWidths == nullptr ||
      angles == nullptr || colors == nullptr)
    return 1;
  // Only stage 0 gets coordinates; without a texture, uv keeps what this form last computed.
  if (textures_[0] != nullptr) {
    const float t = GetTexelInset();
    uv[0] = (src.Left() + t) * textures_[0]->GetInvWidth();
    uv[1] = (src.Top() + t) * textures_[0]->GetInvHeight();
    uv[2] = (src.Right() - t) * textures_[0]->GetInvWidth();
    uv[3] = (src.Bottom() - t) * textures_[0]->GetInvHeight();
  }
  const float depth = z * kInvDepth;
  // Built point by point from the caller's arrays: any number of points,
  // nothing copied.
  auto edge = [&](int i, float sign, float u) {
    const float px = points != nullptr ? points[i].X() : static_cast<float>(xs[i]);
    const float py = points != nullptr ? points[i].Y() : static_cast<float>(ys[i]);
    float ox = 0.0f;
    // Before rotation the offset points along y by the half width; the left edge is the point
    // minus the rotated offset and the right edge the point plus it.
    float oy = halfWidths[i];
    Rotate2D(&ox, &oy, angles[i]);
    SpriteVertex v{};
    v.x = px + sign * ox;
    v.y = py + sign * oy;
    v.z = depth;
    v.rhw = 1.0f;
    v.color = colors[i];
    v.uv[0][0] = u;
    // v runs from top to bottom along the points: with count 3, point 1 gets the midpoint of uv[1]
    // and uv[3].
    v.uv[0][1] = uv[1] + static_cast<float>(i) * (uv[3] - uv[1]) / static_cast<float>(count - 1);
    return v;
  };
  // Each segment from point i to i+1 is two triangles; inner points are recomputed for both
  // segments they touch.
  for (int i = 0; i + 1 < count; ++i) {
    const SpriteVertex l0 = edge(i, -1.0f, uv[0]);
    const SpriteVertex r0 = edge(i, 1.0f, uv[2]);
    const SpriteVertex l1 = edge(i + 1, -1.0f, uv[0]);
    const SpriteVertex r1 = edge(i + 1, 1.0f, uv[2]);
    AddTriangle(l0, r0, l1, z);
    AddTriangle(l1, r1, r0, z);
  }
  return 1;
}

// Each draw form keeps its own texture coordinates between calls: a stage it
// does not compute keeps what that form computed last.
#define KIVA_SPRITE_UV static float uv[kSpriteMaxStages][4] = {}

int Sprite::DrawRectFGradient(const RectF& dst, float z, const RectF* src, const Color32 colors[4],
                              int stages) {
  KIVA_SPRITE_UV;
  return RectFDraw(dst, z, src, colors, stages, uv, GetTexelInset());
}

int Sprite::DrawRectF(const RectF& dst, float z, const RectF* src, Color32 color, int stages) {
  KIVA_SPRITE_UV;
  Color32 colors[4];
  FillColors(color, colors);
  return RectFDraw(dst, z, src, colors, stages, uv, 0.0f);
}

int Sprite::DrawGradient(const RectI& dst, float z, const RectI* src, const Color32 colors[4], int stages) {
  KIVA_SPRITE_UV;
  RectF s[kSpriteMaxStages];
  ToRectsF(src, stages, s);
  // With a null src the zeros from ToRectsF are not passed, so uv keeps the coordinates this form
  // computed last.
  return RectFDraw(ToRectF(dst), z, src != nullptr ? s : nullptr, colors, stages, uv, GetTexelInset());
}

int Sprite::Draw(const RectI& dst, float z, const RectI* src, Color32 color, int stages) {
  KIVA_SPRITE_UV;
  RectF s[kSpriteMaxStages];
  ToRectsF(src, stages, s);
  Color32 colors[4];
  FillColors(color, colors);
  return RectFDraw(ToRectF(dst), z, src != nullptr ? s : nullptr, colors, stages, uv, 0.0f);
}

int Sprite::DrawRotateRectFGradient(const RectF& dst, float z, const RectF* src, const Color32 colors[4],
                                    Angle16 angle, float pivotX, float pivotY, int stages) {
  KIVA_SPRITE_UV;
  return RotateDraw(dst, z, src, colors, angle, pivotX, pivotY, stages, uv);
}

int Sprite::DrawRotateRectF(const RectF& dst, float z, const RectF* src, Color32 color, Angle16 angle,
                            float pivotX, float pivotY, int stages) {
  KIVA_SPRITE_UV;
  Color32 colors[4];
  FillColors(color, colors);
  return RotateDraw(dst, z, src, colors, angle, pivotX, pivotY, stages, uv);
}

int Sprite::DrawRotateGradient(const RectI& dst, float z, const RectI* src, const Color32 colors[4],
                               Angle16 angle, int32_t pivotX, int32_t pivotY, int stages) {
  KIVA_SPRITE_UV;
  RectF s[kSpriteMaxStages];
  ToRectsF(src, stages, s);
  return RotateDraw(ToRectF(dst), z, src != nullptr ? s : nullptr, colors, angle,
                    static_cast<float>(pivotX), static_cast<float>(pivotY), stages, uv);
}

int Sprite::DrawRotate(const RectI& dst, float z, const RectI* src, Color32 color, Angle16 angle,
                       int32_t pivotX, int32_t pivotY, int stages) {
  KIVA_SPRITE_UV;
  RectF s[kSpriteMaxStages];
  ToRectsF(src, stages, s);
  Color32 colors[4];
  FillColors(color, colors);
  return RotateDraw(ToRectF(dst), z, src != nullptr ? s : nullptr, colors, angle,
                    static_cast<float>(pivotX), static_cast<float>(pivotY), stages, uv);
}

int Sprite::DrawTiltRectFGradient(const RectF& dst, float z, const RectF* src, const Color32 colors[4],
                                  Angle16 yaw, Angle16 pitch, Angle16 roll, int stages) {
  KIVA_SPRITE_UV;
  // One matrix per function, shared by every sprite; TiltDraw overwrites it on each call.
  static Matrix4 matrix;
  return TiltDraw(dst, dst.Width() * 0.5f, dst.Height() * 0.5f, z, src, colors, yaw, pitch, roll, stages,
                  uv, matrix);
}

int Sprite::DrawTiltRectF(const RectF& dst, float z, const RectF* src, Color32 color, Angle16 yaw,
                          Angle16 pitch, Angle16 roll, int stages) {
  KIVA_SPRITE_UV;
  static Matrix4 matrix;
  Color32 colors[4];
  FillColors(color, colors);
  return TiltDraw(dst, dst.Width() * 0.5f, dst.Height() * 0.5f, z, src, colors, yaw, pitch, roll, stages,
                  uv, matrix);
}

int Sprite::DrawTiltGradient(const RectI& dst, float z, const RectI* src, const Color32 colors[4],
                             Angle16 yaw, Angle16 pitch, Angle16 roll, int stages) {
  KIVA_SPRITE_UV;
  static Matrix4 matrix;
  RectF s[kSpriteMaxStages];
  ToRectsF(src, stages, s);
  // Integer halving: a 15-px-wide rect gives hw 7, so the centre lies at left + 7, while the RectF
  // forms use 7.5.
  const float hw = static_cast<float>((dst.right - dst.left) / 2);
  const float hh = static_cast<float>((dst.bottom - dst.top) / 2);
  return TiltDraw(ToRectF(dst), hw, hh, z, src != nullptr ? s : nullptr, colors, yaw, pitch, roll, stages,
                  uv, matrix);
}

int Sprite::DrawTilt(const RectI& dst, float z, const RectI* src, Color32 color, Angle16 yaw,
                     Angle16 pitch, Angle16 roll, int stages) {
  KIVA_SPRITE_UV;
  static Matrix4 matrix;
  RectF s[kSpriteMaxStages];
  ToRectsF(src, stages, s);
  Color32 colors[4];
  FillColors(color, colors);
  const float hw = static_cast<float>((dst.right - dst.left) / 2);
  const float hh = static_cast<float>((dst.bottom - dst.top) / 2);
  return TiltDraw(ToRectF(dst), hw, hh, z, src != nullptr ? s : nullptr, colors, yaw, pitch, roll, stages,
                  uv, matrix);
}

int Sprite::DrawQuadFGradient(const PointF points[4], float z, const RectF* src, const Color32 colors[4],
                              int stages) {
  KIVA_SPRITE_UV;
  const float xs[4] = {points[0].X(), points[1].X(), points[2].X(), points[3].X()};
  const float ys[4] = {points[0].Y(), points[1].Y(), points[2].Y(), points[3].Y()};
  return QuadDraw(xs, ys, z, src, colors, stages, uv);
}

int Sprite::DrawQuadF(const PointF points[4], float z, const RectF* src, Color32 color, int stages) {
  KIVA_SPRITE_UV;
  Color32 colors[4];
  FillColors(color, colors);
  const float xs[4] = {points[0].X(), points[1].X(), points[2].X(), points[3].X()};
  const float ys[4] = {points[0].Y(), points[1].Y(), points[2].Y(), points[3].Y()};
  return QuadDraw(xs, ys, z, src, colors, stages, uv);
}

int Sprite::DrawQuadGradient(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t x3, int32_t y3, float z, const RectI* src, const Color32 colors[4],
                             int stages) {
  KIVA_SPRITE_UV;
  RectF s[kSpriteMaxStages];
  ToRectsF(src, stages, s);
  const float xs[4] = {static_cast<float>(x0), static_cast<float>(x1), static_cast<float>(x2),
                       static_cast<float>(x3)};
  const float ys[4] = {static_cast<float>(y0), static_cast<float>(y1), static_cast<float>(y2),
                       static_cast<float>(y3)};
  return QuadDraw(xs, ys, z, src != nullptr ? s : nullptr, colors, stages, uv);
}

int Sprite::DrawQuad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                     int32_t y3, float z, const RectI* src, Color32 color, int stages) {
  KIVA_SPRITE_UV;
  RectF s[kSpriteMaxStages];
  ToRectsF(src, stages, s);
  Color32 colors[4];
  FillColors(color, colors);
  const float xs[4] = {static_cast<float>(x0), static_cast<float>(x1), static_cast<float>(x2),
                       static_cast<float>(x3)};
  const float ys[4] = {static_cast<float>(y0), static_cast<float>(y1), static_cast<float>(y2),
                       static_cast<float>(y3)};
  return QuadDraw(xs, ys, z, src != nullptr ? s : nullptr, colors, stages, uv);
}

#undef KIVA_SPRITE_UV

int Sprite::DrawStripF(const PointF* points, float z, const float* halfWidths, const Angle16* angles,
                       const Color32* colors, const RectF& src, int count) {
  // These strip coordinates persist per form, like the quad forms' arrays, and one array serves
  // every sprite.
  static float uv[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  return StripDraw(points, nullptr, nullptr, z, halfWidths, angles, colors, src, count, uv);
}

int Sprite::DrawStrip(const int32_t* xs, const int32_t* ys, float z, const float* halfWidths,
                      const Angle16* angles, const Color32* colors, const RectI& src, int count) {
  static float uv[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  return StripDraw(nullptr, xs, ys, z, halfWidths, angles, colors, ToRectF(src), count, uv);
}

// ---------------------------------------------------------------- service

int InitializeSprite() {
  LogPrintf("\n============================================== Initialize Sprite\n");
  g_sprites.Clear();
  // Registers the walkers, so a device loss drops every listed sprite's vertex buffer and a
  // restore recreates it.
  SetDeviceLossHandler(LOSS_SPRITE, SpriteOnLostAll, SpriteOnRestoreAll);
  return 1;
}

void DestroySprite() {
  LogPrintf("\n============================================== Destroy Sprite\n");
  // Handlers are removed after the release, so no walker runs over sprites that are gone.
  g_sprites.ReleaseAll();
  SetDeviceLossHandler(LOSS_SPRITE, nullptr, nullptr);
}

void SpriteOnLostAll() {
  // Each sprite drops only its device buffer; its queue survives.
  for (RefObject* o = g_sprites.Head(); o != nullptr; o = o->Next()) static_cast<Sprite*>(o)->OnLost();
}

void SpriteOnRestoreAll() {
  for (RefObject* o = g_sprites.Head(); o != nullptr; o = o->Next()) static_cast<Sprite*>(o)->OnRestore();
}

int GetSpriteCount() { return g_sprites.Count(); }

int InitializeListSprite() {
  LogPrintf("\n============================================== Initialize ListSprite\n");
  g_listSprites.Clear();
  // Same lost/restore registration as InitializeSprite, under its own slot.
  SetDeviceLossHandler(LOSS_LISTSPRITE, ListSpriteOnLostAll, ListSpriteOnRestoreAll);
  return 1;
}

void DestroyListSprite() {
  LogPrintf("\n============================================== Destroy ListSprite\n");
  g_listSprites.ReleaseAll();
  SetDeviceLossHandler(LOSS_LISTSPRITE, nullptr, nullptr);
}

// The list never receives a member; the walkers are kept for the recovery
// order.
void ListSpriteOnLostAll() {
  for (RefObject* o = g_listSprites.Head(); o != nullptr; o = o->Next()) static_cast<Sprite*>(o)->OnLost();
}

void ListSpriteOnRestoreAll() {
  for (RefObject* o = g_listSprites.Head(); o != nullptr; o = o->Next())
    static_cast<Sprite*>(o)->OnRestore();
}

}  // namespace kiva
