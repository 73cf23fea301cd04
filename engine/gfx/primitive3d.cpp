/*
 * Builds and draws batches of 3D primitives. CreatePrimitive3D sizes a zeroed system-memory vertex
 * array in whole 4096-byte pages and a dynamic vertex buffer for three vertices per allowed
 * primitive. The Add methods append to the array, and Render copies the used bytes into the buffer
 * under a discard lock and draws them with the batch's world matrix, texture and blend mode. Every
 * batch joins one list at construction, and the service registers walks of that list for device
 * loss and restore. Unless vertex processing is in software, a batch's buffer bytes are added to
 * the video-memory tally until it is destroyed.
 */
#include "engine/gfx/primitive3d.h"

#include <cstring>
#include <new>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/texture.h"

namespace kiva {

namespace gfx = platform::gfx;

namespace {

// Every live Primitive3D, newest first; walked by PrimitiveOnLostAll and PrimitiveOnRestoreAll and
// counted by GetPrimitive3DCount.
ObjectList g_primitives;

constexpr int kVertexBytes = static_cast<int>(sizeof(Vertex3D));
// The vertex array is allocated in these units: e.g. 100 primitives × 3 × 24 = 7200 bytes rounds
// up to 8192.
constexpr size_t kPageBytes = 4096;
constexpr double kBytesToMB = 1.0 / 1048576.0;

// The low 32 bits of the address, used only as the ID printed in log lines.
unsigned ObjectId(const void* p) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

const char* BlendName(int mode) {
  static const char* const kNames[8] = {
      "None Blend / ", "Normal Blend / ", "Add Blend / ",    "Sub Blend / ",
      "Mul Blend / ",  "OneOne Blend / ", "Bright Blend / ", "Revease Blend / ",
  };
  // Modes outside 0..7 log no blend name.
  return (mode >= 0 && mode < 8) ? kNames[mode] : "";
}

// Any value other than 1 or 2 gives a triangle list; CreatePrimitive3D sets 3.
gfx::PrimitiveType ListType(int verticesPerPrimitive) {
  switch (verticesPerPrimitive) {
    case 1: return gfx::PT_POINTLIST;
    case 2: return gfx::PT_LINELIST;
    default: return gfx::PT_TRIANGLELIST;
  }
}

}  // namespace

Primitive3D::Primitive3D() {
  world_.Identity();
  LogPrintf("○ CreatePrimitive3D / ID [0x%08X] / ", ObjectId(this));
  g_primitives.PushFront(this);
}

Primitive3D::~Primitive3D() {
  // Only batches created with hardware vertex processing counted their bytes, so only those take
  // them back off the tally.
  if (countedBytes_ == 0) {
    LogPrintf("● ReleasePrimitive3D  / ID [0x%08X]\n", ObjectId(this));
  } else {
    AddVideoMemory(-countedBytes_);
    LogPrintf("● ReleasePrimitive3D  / ID [0x%08X] / [VRAM %.3lfMB]\n", ObjectId(this),
              static_cast<double>(GetVideoMemory()) * kBytesToMB);
  }
  ::operator delete(vertices_);
  vertices_ = nullptr;
  if (texture_ != nullptr) texture_->Release();
  texture_ = nullptr;
  if (vertexBuffer_ != nullptr) vertexBuffer_->Release();
  vertexBuffer_ = nullptr;
}

int Primitive3D::AddVertices(Vertex3D* vertices, int count) {
  // primitiveCount_ grows by one per accepted call whatever count is, so this caps the number of
  // calls at maxPolygons_.
  if (primitiveCount_ >= maxPolygons_) return 0;
  // The array holds 3 vertices per primitive: refuse what would run past it.
  if (vertices == nullptr || count < 0 ||
      bytesUsed_ + count * kVertexBytes > maxPolygons_ * 3 * kVertexBytes)
    return 0;
  // The offset is written into the caller's array before the copy, so the caller's vertices stay
  // shifted afterwards.
  const float offset = GetPixelOffset();
  for (int i = 0; i < count; ++i) {
    vertices[i].x += offset;
    vertices[i].y += offset;
  }
  // Appends at bytesUsed_, so consecutive calls are packed with no gap even when count is under 3.
  std::memcpy(reinterpret_cast<uint8_t*>(vertices_) + bytesUsed_, vertices,
              static_cast<size_t>(count) * kVertexBytes);
  primitiveCount_ += 1;
  bytesUsed_ += count * kVertexBytes;
  return 1;
}

// Only the device buffer goes; vertices_ and the counts stay, so the batch draws again once
// OnRestore makes a new buffer.
void Primitive3D::OnLost() {
  if (vertexBuffer_ != nullptr) {
    vertexBuffer_->Release();
    vertexBuffer_ = nullptr;
  }
}

// ERR_INVALIDCALL without a device or for an empty batch; otherwise CreateVertexBuffer's result,
// with vertexBuffer_ left null on failure. The size is 3 × maxPolygons_ × 24 bytes, e.g. 7200 for
// 100 primitives.
int Primitive3D::OnRestore() {
  gfx::Device* dev = GetDevice();
  if (dev == nullptr || maxPolygons_ <= 0) return gfx::ERR_INVALIDCALL;
  if (vertexBuffer_ != nullptr) vertexBuffer_->Release();
  vertexBuffer_ = nullptr;
  gfx::Result r = dev->CreateVertexBuffer(static_cast<uint32_t>(3 * maxPolygons_ * kVertexBytes),
                                          gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY, kFvf3D,
                                          gfx::POOL_DEFAULT, &vertexBuffer_);
  if (r < 0) {
    if (vertexBuffer_ != nullptr) vertexBuffer_->Release();
    vertexBuffer_ = nullptr;
  }
  return r;
}

// Only the counts rewind; old vertices stay in the array until the next Add calls overwrite them.
int Primitive3D::Clear() {
  primitiveCount_ = 0;
  bytesUsed_ = 0;
  return 0;
}

int Primitive3D::Render() {
  if (primitiveCount_ == 0) return 0;
  gfx::Device* dev = GetDevice();
  // Without a vertex buffer (creation failed or the device is lost) there is
  // nothing safe to draw from.
  if (dev == nullptr || vertexBuffer_ == nullptr) return 0;

  void* data = nullptr;
  // LOCK_DISCARD hands out fresh memory; if the lock fails the draw still goes ahead from whatever
  // the buffer already held.
  if (vertexBuffer_->Lock(0, 0, &data, gfx::LOCK_DISCARD) >= 0 && data != nullptr) {
    std::memcpy(data, vertices_, static_cast<size_t>(bytesUsed_));
    // Lines and points added into the triangle list leave the last
    // triangles short of vertices: those read zeros (nothing visible).
    const size_t drawn = static_cast<size_t>(primitiveCount_) * verticesPerPrimitive_ * kVertexBytes;
    if (drawn > static_cast<size_t>(bytesUsed_))
      std::memset(static_cast<uint8_t*>(data) + bytesUsed_, 0, drawn - bytesUsed_);
    vertexBuffer_->Unlock();
  }

  // world_ is as Update last built it; Translate and the rotations change nothing drawn until
  // Update runs.
  dev->SetTransform(gfx::TS_WORLD, world_.Data());
  dev->SetVertexShader(kFvf3D);
  dev->SetStreamSource(0, vertexBuffer_, kVertexBytes);
  SetTextureCached(texture_ != nullptr ? texture_->GetD3DTexture() : nullptr, 0);
  const gfx::PrimitiveType type = ListType(verticesPerPrimitive_);
  // Returns and counts primitives, not vertices.
  const auto count = static_cast<uint32_t>(primitiveCount_);
  if (blendMode_ == 3) {
    Begin2DBlend(3);
    dev->SetVertexShader(kFvf3D);
    // The inverting quad is drawn from memory: point stream 0 back at the batch.
    dev->SetStreamSource(0, vertexBuffer_, kVertexBytes);
    SetBlendMode(2);
    dev->DrawPrimitive(type, 0, count);
    End2DBlend();
  } else {
    SetBlendMode(blendMode_);
    dev->DrawPrimitive(type, 0, count);
  }
  AddPolygonCount(primitiveCount_);
  return primitiveCount_;
}

// AddRef comes before Release so that setting the texture already held does not free it in
// between.
void Primitive3D::SetTexture(Texture* texture) {
  if (texture == nullptr || !texture->IsValid()) return;
  texture->AddRef();
  if (texture_ != nullptr) texture_->Release();
  texture_ = texture;
}

// u and v are scaled from texels to 0..1 by the bound texture's inverse size; without a texture
// they stay as given. A quad becomes triangles 0,1,2 and 2,3,0, using two primitive slots.
// AddVertices' refusal is not passed on: 1 is returned either way.
int Primitive3D::AddTexel(const Vertex3D* vertices, int count) {
  Vertex3D copy[4];
  for (int i = 0; i < count; ++i) {
    copy[i] = vertices[i];
    if (texture_ != nullptr) {
      copy[i].u *= texture_->GetInvWidth();
      copy[i].v *= texture_->GetInvHeight();
    }
  }
  if (count == 4) {
    Vertex3D a[3] = {copy[0], copy[1], copy[2]};
    Vertex3D b[3] = {copy[2], copy[3], copy[0]};
    AddVertices(a, 3);
    AddVertices(b, 3);
  } else {
    AddVertices(copy, count);
  }
  return 1;
}

int Primitive3D::AddQuad(const Vertex3D vertices[4]) { return AddTexel(vertices, 4); }
int Primitive3D::AddTriangle(const Vertex3D vertices[3]) { return AddTexel(vertices, 3); }
int Primitive3D::AddLine(const Vertex3D vertices[2]) { return AddTexel(vertices, 2); }
int Primitive3D::AddPoint(const Vertex3D vertices[1]) { return AddTexel(vertices, 1); }

// An invalid kind, fewer than two points or a null array returns 1 with nothing added.
int Primitive3D::AddStrip(int kind, const Vertex3D* centres, const float* halfWidths,
                          const Angle16* angles, const uint32_t* colors, const RectI& source,
                          int count) {
  if (kind < 0 || kind > 2 || count < 2 || centres == nullptr || halfWidths == nullptr ||
      angles == nullptr || colors == nullptr)
    return 1;
  // Without a texture the coordinates stay in texels.
  const float invW = texture_ != nullptr ? texture_->GetInvWidth() : 1.0f;
  const float invH = texture_ != nullptr ? texture_->GetInvHeight() : 1.0f;
  // The source rectangle is pulled in by this inset on every side before scaling to 0..1.
  const float t = GetTexelInset();
  const float uL = (static_cast<float>(source.left) + t) * invW;
  const float uR = (static_cast<float>(source.right) - t) * invW;
  const float vT = (static_cast<float>(source.top) + t) * invH;
  const float vB = (static_cast<float>(source.bottom) - t) * invH;

  // Corner of point i on side sign (-1 A/C, +1 B/D).
  auto corner = [&](int i, float sign, float u) {
    // The offset (0, halfWidth) is rotated by the point's angle, then added along the plane's two
    // axes: kind 0 to x and y, 1 to y and z, 2 to z and x.
    float ox = 0.0f;
    float oy = halfWidths[i];
    Rotate2D(&ox, &oy, angles[i]);
    Vertex3D v = centres[i];
    switch (kind) {
      case 0:
        v.x += sign * ox;
        v.y += sign * oy;
        break;
      case 1:
        v.y += sign * ox;
        v.z += sign * oy;
        break;
      default:
        v.z += sign * ox;
        v.x += sign * oy;
        break;
    }
    v.color = colors[i];
    v.u = u;
    // v runs from vT at the first point to vB at the last; e.g. three points give vT, the midpoint
    // and vB.
    v.v = vT + (vB - vT) * static_cast<float>(i) / static_cast<float>(count - 1);
    return v;
  };
  // Each pair of neighbouring points makes triangles A B C and C D B, so count points use 2 ×
  // (count − 1) primitive slots.
  for (int i = 0; i + 1 < count; ++i) {
    const Vertex3D a = corner(i, -1.0f, uL);
    const Vertex3D b = corner(i, 1.0f, uR);
    const Vertex3D c = corner(i + 1, -1.0f, uL);
    const Vertex3D d = corner(i + 1, 1.0f, uR);
    Vertex3D first[3] = {a, b, c};
    Vertex3D second[3] = {c, d, b};
    AddVertices(first, 3);
    AddVertices(second, 3);
  }
  return 1;
}

int Primitive3D::ResetTransform() {
  transform_.Reset();
  return 0;
}

// Normalises the axes first, then writes the matrix that Render sends as the world transform.
void Primitive3D::Update() {
  transform_.NormalizeAxes();
  transform_.GetMatrix(&world_);
}

// maxPolygons ≤ 0 gives a batch with no array and no buffer, whose Add calls all return 0 and
// whose Render draws nothing.
Primitive3D* CreatePrimitive3D(int maxPolygons, int blendMode, int /*unused*/) {
  auto* p = new Primitive3D();
  p->blendMode_ = blendMode;
  p->primitiveCount_ = 0;
  p->verticesPerPrimitive_ = 3;
  p->maxPolygons_ = maxPolygons > 0 ? maxPolygons : 0;
  const int bytes = 3 * p->maxPolygons_ * kVertexBytes;
  // OnRestore's result is not checked; Render skips drawing while vertexBuffer_ is null.
  if (p->maxPolygons_ > 0) p->OnRestore();  // a failure leaves no buffer
  const size_t pageBytes = (static_cast<size_t>(bytes) + kPageBytes - 1) / kPageBytes * kPageBytes;
  if (pageBytes > 0) {
    p->vertices_ = static_cast<Vertex3D*>(::operator new(pageBytes));
    std::memset(p->vertices_, 0, pageBytes);
  }
  LogPrintf("%s", BlendName(blendMode));
  const unsigned kbytes = static_cast<unsigned>((static_cast<size_t>(bytes) + sizeof(Primitive3D)) / 1024);
  // Under software vertex processing countedBytes_ stays 0, so nothing is added here or taken off
  // in the destructor.
  if (IsSoftwareVertexProcessing()) {
    LogPrintf("MaxPolygon %d / MaxVertex %u / %u KByteUse / Complete!\n", p->maxPolygons_,
              static_cast<unsigned>(3 * p->maxPolygons_), kbytes);
  } else {
    p->countedBytes_ = bytes;
    AddVideoMemory(bytes);
    LogPrintf("MaxPolygon %d / MaxVertex %u / %u KByteUse / Complete! [VRAM %.3lfMB]\n",
              p->maxPolygons_, static_cast<unsigned>(3 * p->maxPolygons_), kbytes,
              static_cast<double>(GetVideoMemory()) * kBytesToMB);
  }
  return p;
}

// ---------------------------------------------------------------- service

void InitializePrimitive() {
  LogPrintf("\n============================================== Initialize Primitive\n");
  g_primitives.Clear();
  // RecoverDevice calls these walks in the LOSS_PRIMITIVE3D slot's turn.
  SetDeviceLossHandler(LOSS_PRIMITIVE3D, PrimitiveOnLostAll, PrimitiveOnRestoreAll);
}

void DestroyPrimitive() {
  LogPrintf("\n============================================== Destroy Primitive\n");
  g_primitives.ReleaseAll();
  SetDeviceLossHandler(LOSS_PRIMITIVE3D, nullptr, nullptr);
}

void PrimitiveOnLostAll() {
  // Casts each entry to Primitive3D; this file pushes only primitives onto g_primitives.
  for (RefObject* o = g_primitives.Head(); o != nullptr; o = o->Next())
    static_cast<Primitive3D*>(o)->OnLost();
}

void PrimitiveOnRestoreAll() {
  for (RefObject* o = g_primitives.Head(); o != nullptr; o = o->Next())
    static_cast<Primitive3D*>(o)->OnRestore();
}

int GetPrimitive3DCount() { return g_primitives.Count(); }

}  // namespace kiva
