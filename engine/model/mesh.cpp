// Kiva meshes, skinned meshes and materials (see mesh.h).
#include "engine/model/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"

namespace kiva {

namespace gfx = platform::gfx;

namespace {

// Shared by all meshes: the shader handle a mesh set last, checked in BeginDraw against what the
// device holds.
uint32_t g_lastMeshShader = kNoShader;

// Registers: transposed matrix rows (each register i is column i of m).
void SetTransposed(gfx::Device* dev, uint32_t reg, const Matrix4& m, int rows) {
  // Get is 1-based (row, column); register reg + i holds column i + 1, so rows 3 sends the first
  // three columns.
  for (int i = 0; i < rows; ++i) {
    const float v[4] = {m.Get(1, i + 1), m.Get(2, i + 1), m.Get(3, i + 1), m.Get(4, i + 1)};
    dev->SetVertexShaderConstant(reg + static_cast<uint32_t>(i), v, 1);
  }
}

void SetVec(gfx::Device* dev, uint32_t reg, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  dev->SetVertexShaderConstant(reg, v, 1);
}

// A light direction turned into model space as a direction (3x3 part).
Vector3 ToModel(const Vector3& d, const Matrix4& inverseWorld) {
  Vector3 out{};
  out.TransformNormal(d, inverseWorld);
  return out;
}

Vector3 LightDirection(int i) {
  Vector3 d{0.0f, 0.0f, 0.0f};
  GetLightDirection(i, &d);
  return d;
}

// Bytes per vertex as WriteVertex lays them out: 36 is position 12, normal 12, diffuse 4, u 4, v
// 4; kinds 1 and 3 add a second position and normal (24), kinds 2 and 3 add 16 bytes of weights
// and bones.
int StrideOfKind(int kind) {
  switch (kind) {
    case 0: return 36;
    case 1: return 60;
    case 2: return 52;
    case 3: return 76;
    default: return 0;
  }
}

}  // namespace

void BuildMatrixSet(const Matrix4& world, MatrixSet* m) {
  m->world = world;
  // Under mirrored drawing the stored world already includes the mirror, so every matrix below and
  // the inverse reflect it.
  if (IsMirroredDrawing()) m->world.Multiply(world, GetMirrorMatrix());
  GetCurrentView(&m->view);
  GetCurrentViewProjection(&m->viewProjection);
  m->worldView.Multiply(m->world, m->view);
  m->worldViewProj.Multiply(m->world, m->viewProjection);
  m->inverseWorld.Identity();
  m->inverseWorld.Inverse(m->world);
}

// ---------------------------------------------------------------- Material

Material::Material() {
  for (int& s : state) s = -1;
  record_.diffuse = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  record_.ambient = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
}

Material::~Material() {
  for (Texture*& t : textures_) {
    if (t) t->Release();
    t = nullptr;
  }
}

void Material::SetRange(int firstIndex, int triangleCount) {
  firstIndex_ = firstIndex;
  triangleCount_ = triangleCount;
}

// AddRef comes before Release so setting the texture a stage already holds cannot drop it to zero;
// only stages 0 and 1 exist.
void Material::SetTexture(Texture* texture, int stage) {
  if (stage < 0 || stage > 1) return;
  if (texture) texture->AddRef();
  if (textures_[stage]) textures_[stage]->Release();
  textures_[stage] = texture;
}

Texture* Material::GetTexture(int stage) const { return stage >= 0 && stage <= 1 ? textures_[stage] : nullptr; }

// ---------------------------------------------------------------- Mesh

Mesh::Mesh() { world_.Identity(); }

Mesh::~Mesh() {
  if (shader_) shader_->Release();
  shader_ = nullptr;
  // Buffers and the material list go after the shader; the materials are released through the list
  // itself.
  OnLostDevice();
  materials_.ReleaseAll();
}

void Mesh::SetName(const char* name) {
  std::memset(name_, 0, sizeof name_);
  // The memset plus copying at most size - 1 bytes keeps the name terminated; longer names are
  // cut.
  if (name) std::strncpy(name_, name, sizeof name_ - 1);
}

Material* Mesh::GetMaterial(int id) const { return static_cast<Material*>(materials_.Nth(id)); }

void Mesh::SyncCounts() {
  vertexCount_ = static_cast<int>(vertices_.size());
  indexCount_ = static_cast<int>(indices_.size());
}

void Mesh::SetKind(int kind) {
  kind_ = kind;
  stride_ = StrideOfKind(kind);
}

void Mesh::OnLostDevice() {
  if (ib_) ib_->Release();
  if (vb_) vb_->Release();
  // Pointers are cleared so a second call, or the destructor after a lost device, releases nothing
  // twice.
  ib_ = nullptr;
  vb_ = nullptr;
}

uint32_t Mesh::GetMemorySize() const {
  // Indices count 2 bytes each to match the 16-bit index buffer; 4 kind-0 vertices and 6 indices
  // give 144 + 12 bytes plus the object size.
  return static_cast<uint32_t>(vertexCount_ * stride_ + indexCount_ * 2 + static_cast<int>(sizeof(Mesh)));
}

void Mesh::ComputeBounds() {
  if (vertices_.empty()) {
    boxMin_ = boxMax_ = centre_ = Vector3{0.0f, 0.0f, 0.0f};
    radius_ = 0.0f;
    return;
  }
  Vector3 mn = vertices_[0].position, mx = mn;
  auto add = [&mn, &mx](const Vector3& p) {
    mn.x = std::min(mn.x, p.x); mn.y = std::min(mn.y, p.y); mn.z = std::min(mn.z, p.z);
    mx.x = std::max(mx.x, p.x); mx.y = std::max(mx.y, p.y); mx.z = std::max(mx.z, p.z);
  };
  for (const MeshVertex& v : vertices_) {
    // position2 is included so a morph target stays inside the box used for culling.
    add(v.position);
    add(v.position2);
  }
  boxMin_ = mn;
  boxMax_ = mx;
  centre_ = Vector3{(mn.x + mx.x) / 2.0f, (mn.y + mx.y) / 2.0f, (mn.z + mx.z) / 2.0f};
  // The mean of the three half extents: a 2 x 4 x 6 box gives (2 + 4 + 6) / 6 = 2.
  radius_ = ((mx.x - mn.x) + (mx.y - mn.y) + (mx.z - mn.z)) / 6.0f;
}

void Mesh::ComputeNormals(const uint32_t* indices, int indexCount) {
  const size_t n = vertices_.size();
  for (MeshVertex& v : vertices_) v.normal = Vector3{0.0f, 0.0f, 0.0f};
  for (int t = 0; t + 2 < indexCount; t += 3) {
    const uint32_t i[3] = {indices[t], indices[t + 1], indices[t + 2]};
    // Triangles with an index past the vertex array or zero area add nothing; a vertex in no
    // usable triangle keeps a zero normal.
    if (i[0] >= n || i[1] >= n || i[2] >= n) continue;
    const Vector3 p[3] = {vertices_[i[0]].position, vertices_[i[1]].position, vertices_[i[2]].position};
    Vector3 e1{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
    Vector3 e2{p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
    Vector3 fn{};
    fn.Cross(e1, e2);
    const float len = std::sqrt(fn.Dot(fn));
    if (!(len > 0.0f)) continue;
    fn = Vector3{fn.x / len, fn.y / len, fn.z / len};
    for (int c = 0; c < 3; ++c) {
      const Vector3& a = p[c];
      const Vector3& b = p[(c + 1) % 3];
      const Vector3& d = p[(c + 2) % 3];
      Vector3 u{b.x - a.x, b.y - a.y, b.z - a.z};
      Vector3 w{d.x - a.x, d.y - a.y, d.z - a.z};
      const float lu = std::sqrt(u.Dot(u)), lw = std::sqrt(w.Dot(w));
      if (!(lu > 0.0f) || !(lw > 0.0f)) continue;
      float cosA = u.Dot(w) / (lu * lw);
      cosA = std::max(-1.0f, std::min(1.0f, cosA));
      // Each face normal is weighted by its corner angle over pi, so a right-angled corner adds
      // half of it.
      const float weight = static_cast<float>(std::acos(static_cast<double>(cosA)) / 3.14159265358979323846);
      Vector3& nn = vertices_[i[c]].normal;
      nn = Vector3{nn.x + fn.x * weight, nn.y + fn.y * weight, nn.z + fn.z * weight};
    }
  }
  for (MeshVertex& v : vertices_) {
    const float len = std::sqrt(v.normal.Dot(v.normal));
    if (len > 0.0f) v.normal = Vector3{v.normal.x / len, v.normal.y / len, v.normal.z / len};
    // Morph normals are reset to the new normals as well.
    v.normal2 = v.normal;
  }
}

// The shader is composed from selection_, so a changed selection takes effect only at the next
// Rebuild.
void Mesh::BuildShader() {
  if (shader_) shader_->Release();
  shader_ = NewVertexShader();
  shader_->Compose(&selection_);
}

void Mesh::WriteVertex(uint8_t* out, const MeshVertex& v) const {
  auto put = [&out](const void* p, size_t n) {
    std::memcpy(out, p, n);
    out += n;
  };
  put(&v.position, 12);
  put(&v.normal, 12);
  // Field order must match StrideOfKind: kind 3 writes 12 + 12 + 12 + 12 + 16 + 12 = 76 bytes.
  if (kind_ == 1 || kind_ == 3) {
    put(&v.position2, 12);
    put(&v.normal2, 12);
  }
  if (kind_ == 2 || kind_ == 3) {
    put(&v.weight0, 4);
    put(&v.weight1, 4);
    put(v.bones, 4);
    put(v.bones, 4);
  }
  put(&v.diffuse, 4);
  put(&v.u, 4);
  put(&v.v, 4);
}

void Mesh::Rebuild(ProgressCallback progress) {
  // Old buffers go first; counts and stride are taken afresh because the vertex arrays or the kind
  // may have changed since the last build.
  OnLostDevice();
  BuildShader();
  if (progress) progress(0);
  SyncCounts();
  stride_ = StrideOfKind(kind_);
  gfx::Device* dev = GetDevice();
  // Software vertex processing needs the buffers in system memory; otherwise the default pool is
  // used.
  const gfx::Pool pool = IsSoftwareVertexProcessing() ? gfx::POOL_SYSTEMMEM : gfx::POOL_DEFAULT;
  if (dev && indexCount_ > 0 && stride_ > 0 && vertexCount_ > 0) {
    if (dev->CreateIndexBuffer(static_cast<uint32_t>(indexCount_ * 2), gfx::USAGE_WRITEONLY, gfx::FMT_INDEX16, pool,
                               &ib_) < 0) {
      ib_ = nullptr;
      LogPrintf("ERROR : インデックスバッファの生成に失敗\n");
    } else if (dev->CreateVertexBuffer(static_cast<uint32_t>(vertexCount_ * stride_), gfx::USAGE_WRITEONLY, 0, pool,
                                       &vb_) < 0) {
      vb_ = nullptr;
      LogPrintf("ERROR :頂点バッファの生成に失敗\n");
      // Losing the vertex buffer also drops the index buffer, so a mesh ends with both buffers or
      // neither.
      OnLostDevice();
    } else {
      void* data = nullptr;
      if (ib_->Lock(0, 0, &data, 0) >= 0 && data) {
        // Two bytes per index, as the buffer was made FMT_INDEX16.
        std::memcpy(data, indices_.data(), indices_.size() * 2);
        ib_->Unlock();
      }
      if (progress) progress(0);
      data = nullptr;
      if (vb_->Lock(0, 0, &data, 0) >= 0 && data) {
        auto* out = static_cast<uint8_t*>(data);
        for (const MeshVertex& v : vertices_) {
          WriteVertex(out, v);
          // Steps by stride_ rather than by the bytes written, keeping each vertex at its own
          // slot.
          out += stride_;
        }
        vb_->Unlock();
      }
    }
  }
  if (progress) progress(0);
  // Bounds are computed even when no buffer could be made, so culling boxes still exist.
  ComputeBounds();
}

const char* Mesh::SetMorphTarget(const Mesh* other, ProgressCallback progress) {
  // Returns a message when the counts differ and null on success; an unchanged mesh is left as it
  // was on failure.
  if (!other || other->vertices_.size() != vertices_.size()) return "頂点数が一致しません";
  for (size_t i = 0; i < vertices_.size(); ++i) {
    vertices_[i].position2 = other->vertices_[i].position;
    vertices_[i].normal2 = other->vertices_[i].normal;
  }
  // Kind 0 becomes 1 and kind 2 becomes 3; a mesh already morphing keeps its kind and only its
  // target data changes.
  if (kind_ == 0) {
    SetKind(1);
    selection_.transform = TRANSFORM_MORPH;
  } else if (kind_ == 2) {
    SetKind(3);
    selection_.transform = TRANSFORM_SKIN_MORPH;
  }
  Rebuild(progress);
  return nullptr;
}

void Mesh::BakeLighting(const Matrix4& modelWorld, ProgressCallback progress) {
  Matrix4 m;
  if (frame_) m.Multiply(*frame_->GetCombinedMatrix(), modelWorld); else m = modelWorld;
  // The translation row is cleared before inverting, so only rotation and scale turn the light
  // directions into mesh space.
  m.Set(4, 1, 0.0f);
  m.Set(4, 2, 0.0f);
  m.Set(4, 3, 0.0f);
  m.Set(4, 4, 1.0f);
  m.InverseSelf();
  const float ambient = GetAmbient();
  Vector3 dir[kLightCount];
  float col[kLightCount][3];
  for (int i = 0; i < kLightCount; ++i) {
    dir[i].TransformNormal(LightDirection(i), m);
    col[i][0] = col[i][1] = col[i][2] = 0.0f;
    GetLightColor(i, &col[i][0], &col[i][1], &col[i][2]);
  }
  for (MeshVertex& v : vertices_) {
    float c[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < kLightCount; ++i) {
      // Ambient is added once per light: ambient 0.2, n.d -0.5 and colour 1 give 0.7, stored as
      // 178.
      const float k = ambient + std::max(0.0f, -v.normal.Dot(dir[i]));
      for (int ch = 0; ch < 3; ++ch) c[ch] += k * col[i][ch];
    }
    uint32_t bytes[3];
    for (int ch = 0; ch < 3; ++ch) {
      const float x = std::min(1.0f, std::max(0.0f, c[ch]));
      bytes[ch] = static_cast<uint32_t>(x * 255.0f);
    }
    // Packed as opaque ARGB with red in bits 16 to 23; Rebuild then writes the new colours into
    // the vertex buffer.
    v.diffuse = 0xFF000000u | (bytes[0] << 16) | (bytes[1] << 8) | bytes[2];
  }
  Rebuild(progress);
}

void Mesh::ComputeWorldMatrix(Matrix4* out, const Matrix4* frameCombined, const Matrix4& modelWorld) {
  if (frameCombined) world_.Multiply(*frameCombined, modelWorld); else world_ = modelWorld;
  if (out) *out = world_;
}

// corners_ and planes_ feed the view test in BeginDraw and the lines of RenderBoundingBox, so this
// must follow a world matrix change.
void Mesh::UpdateWorldBox() { BuildBoxPlanes(boxMin_, boxMax_, corners_, planes_, world_); }

void Mesh::SetCommonConstants(const MatrixSet&) {
  gfx::Device* dev = GetDevice();
  SetVec(dev, 0, 0.5f, -0.5f, 1.0f, 765.01f);
  const float fogNear = GetFogNear(), fogFar = GetFogFar();
  const float range = fogFar - fogNear;
  // Linear fog factor a * d + b, i.e. (far - d) / range: near 10 and far 110 give a -0.01 and b
  // 1.1, so 1 at distance 10 and 0 at 110; a zero range gives a constant 1.
  const float a = range != 0.0f ? -1.0f / range : 0.0f;
  const float b = range != 0.0f ? fogFar / range : 1.0f;
  SetVec(dev, 1, scrollU_, scrollV_, a, b);
  Vector3 cam{0.0f, 0.0f, 0.0f};
  GetCurrentCameraPosition(&cam);
  SetVec(dev, 2, cam.x, cam.y, cam.z, GetAmbient());
}

void Mesh::SetTransformConstants(const MatrixSet& m) {
  gfx::Device* dev = GetDevice();
  // Register 12 holds this mesh's per-draw scalars; registers 20 to 23 the world-view-projection.
  SetVec(dev, 12, stealthOffset_, inflate_, morphWeight_, 0.0f);
  SetTransposed(dev, 20, m.worldViewProj, 4);
}

void Mesh::SetLightingConstants(const MatrixSet& m) {
  gfx::Device* dev = GetDevice();
  if (selection_.lighting == LIGHTING_DIRECTIONAL) {
    for (int i = 0; i < kLightCount; ++i) {
      const Vector3 d = LightDirection(i);
      // Light directions are negated and turned into model space, directions in registers 3 upward
      // and colours in 7 upward, one per light.
      const Vector3 md = ToModel(Vector3{-d.x, -d.y, -d.z}, m.inverseWorld);
      SetVec(dev, 3 + static_cast<uint32_t>(i), md.x, md.y, md.z, 0.0f);
      float r = 0, g = 0, b = 0;
      GetLightColor(i, &r, &g, &b);
      SetVec(dev, 7 + static_cast<uint32_t>(i), r, g, b, 0.0f);
    }
  } else if (selection_.lighting == LIGHTING_HEMISPHERE) {
    const Vector3 d = LightDirection(0);
    const Vector3 md = ToModel(Vector3{-d.x, -d.y, -d.z}, m.inverseWorld);
    SetVec(dev, 3, md.x, md.y, md.z, 0.0f);
    // Hemisphere lighting also needs world up in model space, in register 4, and the colours of
    // lights 0 and 1 only.
    const Vector3 up = ToModel(Vector3{0.0f, 1.0f, 0.0f}, m.inverseWorld);
    SetVec(dev, 4, up.x, up.y, up.z, 0.0f);
    for (int i = 0; i < 2; ++i) {
      float r = 0, g = 0, b = 0;
      GetLightColor(i, &r, &g, &b);
      SetVec(dev, 7 + static_cast<uint32_t>(i), r, g, b, 0.0f);
    }
  }
}

void Mesh::SetEffectConstants(const MatrixSet& m) {
  gfx::Device* dev = GetDevice();
  const uint32_t e = selection_.effect;
  if (e == EFFECT_TOON0 || e == EFFECT_TOON1 || e == EFFECT_TOON_REFLECT || e == EFFECT_REFLECT_TOON) {
    // Runs after SetLightingConstants, so for toon effects register 3 ends up holding the
    // un-negated light 0 direction.
    const Vector3 md = ToModel(LightDirection(0), m.inverseWorld);
    SetVec(dev, 3, md.x, md.y, md.z, 0.0f);
  }
  if (e == EFFECT_STEALTH0 || e == EFFECT_STEALTH1) SetTransposed(dev, 16, m.worldView, 4);
  // Stealth and reflection share registers 16 to 19, holding world-view or world respectively.
  if (e == EFFECT_REFLECT0 || e == EFFECT_REFLECT1 || e == EFFECT_TOON_REFLECT || e == EFFECT_REFLECT_TOON)
    SetTransposed(dev, 16, m.world, 4);
  // Shadow-map effects: no shadow light source exists, so nothing is set.
}

void Mesh::SetFogConstants(const MatrixSet& m) {
  gfx::Device* dev = GetDevice();
  if (selection_.fog == FOG_LINEAR_DEPTH) {
    SetRenderStateCached(gfx::RS_FOGENABLE, 1);
    // Depth fog takes three rows of world-view and radial fog three of world, both in registers 13
    // to 15.
    SetTransposed(dev, 13, m.worldView, 3);
  } else if (selection_.fog == FOG_RADIAL) {
    SetRenderStateCached(gfx::RS_FOGENABLE, 1);
    SetTransposed(dev, 13, m.world, 3);
  } else {
    SetRenderStateCached(gfx::RS_FOGENABLE, 0);
  }
}

void Mesh::SetVertexConstant(int reg, int on, const float* values) {
  // 96 vertex registers and 8 pixel registers; a null values pointer changes only the on flag.
  if (reg < 0 || reg >= 96) return;
  ConstantEntry& e = vertexConstants_[reg];
  e.on = on;
  if (values) { e.x = values[0]; e.y = values[1]; e.z = values[2]; e.w = values[3]; }
}

void Mesh::SetPixelConstant(int reg, int on, const float* values) {
  if (reg < 0 || reg >= 8) return;
  ConstantEntry& e = pixelConstants_[reg];
  e.on = on;
  if (values) { e.x = values[0]; e.y = values[1]; e.z = values[2]; e.w = values[3]; }
}

void Mesh::SetMaterialState(int index, int value, int materialId) {
  if (index < 0 || index > 255) return;
  const int n = materials_.Count();
  // A materialId outside 0 to count - 1, such as -1, sets the state on every material.
  for (int i = 0; i < n; ++i)
    if (materialId < 0 || materialId >= n || materialId == i) GetMaterial(i)->state[index] = value;
}

bool Mesh::BeginDraw(MatrixSet* m) {
  if (!visible || !HasBuffers()) return false;
  // cull set means the world box from UpdateWorldBox must be in view before any constant is sent.
  if (cull && !IsBoxInView(corners_, planes_)) return false;
  gfx::Device* dev = GetDevice();
  if (!dev) return false;
  BuildMatrixSet(world_, m);
  SetCommonConstants(*m);
  SetTransformConstants(*m);
  SetLightingConstants(*m);
  SetEffectConstants(*m);
  SetFogConstants(*m);
  // The cached key alone is not trusted: 2D and 3D primitive code set vertex
  // formats straight on the device, so the device's current shader is checked too.
  // Meshes with equal selections have equivalent shaders, so the one set last
  // by a mesh serves while the device still holds it.
  const uint32_t handle = shader_ ? shader_->GetHandle() : kNoShader;
  uint32_t current = 0;
  dev->GetVertexShader(&current);
  const int sameKey = IsCurrentVertexShader(selection_.combined);
  // The shader is set again when the key differs, when the device holds something other than the
  // last mesh shader (as after 2D drawing), or when it holds none; g_lastMeshShader changes only
  // if setting succeeded.
  if (handle != kNoShader && (!sameKey || current != g_lastMeshShader || current == kNoShader)) {
    if (SetVertexShaderObject(handle)) g_lastMeshShader = handle;
  }
  dev->SetStreamSource(0, vb_, static_cast<uint32_t>(stride_));
  dev->SetIndices(ib_, 0);
  SetRenderStateCached(gfx::RS_SOFTWAREVERTEXPROCESSING, IsSoftwareVertexProcessing() ? 1u : 0u);
  return true;
}

void Mesh::ApplyMaterialTextures(Material* mat) {
  gfx::Device* dev = GetDevice();
  const MaterialRecord* r = mat->GetMaterialPointer();
  SetVec(dev, 11, r->diffuse.r, r->diffuse.g, r->diffuse.b, r->diffuse.a);
  for (int stage = 0; stage < 2; ++stage) {
    // Depth lighting draws with no textures on either stage.
    Texture* t = selection_.lighting == LIGHTING_DEPTH ? nullptr : mat->GetTexture(stage);
    SetTextureCached(t ? t->GetD3DTexture() : nullptr, static_cast<uint32_t>(stage));
  }
}

void Mesh::DrawRange(int firstIndex, int triangleCount, int minVertex, int vertexCount) {
  if (triangleCount <= 0) return;
  gfx::Device* dev = GetDevice();
  if (dev->DrawIndexedPrimitive(gfx::PT_TRIANGLELIST, static_cast<uint32_t>(minVertex),
                                static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(firstIndex),
                                static_cast<uint32_t>(triangleCount)) >= 0)
    AddPolygonCount(triangleCount);
}

void Mesh::Render() {
  MatrixSet m;
  if (!BeginDraw(&m)) return;
  for (RefObject* o = materials_.Head(); o; o = o->Next()) {
    auto* mat = static_cast<Material*>(o);
    ApplyMaterialTextures(mat);
    // Each material draws its own index range, with the whole vertex buffer allowed.
    DrawRange(mat->GetFirstIndex(), mat->GetTriangleCount(), 0, vertexCount_);
  }
}

void Mesh::RenderBoundingBox(Color32 color) {
  gfx::Device* dev = GetDevice();
  if (!dev) return;
  struct LineVertex {
    Vector3 p;
    Color32 c;
  } v[24];
  // The twelve edges: along x, then y, then z.
  static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                    {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (int e = 0; e < 12; ++e) {
    // Edge pairs index the eight world-space corners from UpdateWorldBox: 0-1 along x, 0-2 along
    // y, 0-4 along z.
    v[e * 2] = LineVertex{corners_[kEdges[e][0]], color};
    v[e * 2 + 1] = LineVertex{corners_[kEdges[e][1]], color};
  }
  for (uint32_t s = 0; s < 4; ++s) SetTextureCached(nullptr, s);
  // The device now holds a fixed-function format, so the next BeginDraw sees the device changed
  // and sets its shader again.
  dev->SetVertexShader(gfx::FVF_XYZ | gfx::FVF_DIFFUSE);
  IsCurrentVertexShader(gfx::FVF_XYZ | gfx::FVF_DIFFUSE);
  dev->DrawPrimitiveUP(gfx::PT_LINELIST, 12, v, sizeof(LineVertex));
}

void Mesh::Strip() {
  materials_.ReleaseAll();
  OnLostDevice();
  // Materials and buffers are gone and the mesh hidden; the shader stays until the destructor or
  // the next BuildShader.
  visible = 0;
}

// ---------------------------------------------------------------- SkinnedMesh

SkinnedMesh::SkinnedMesh() {
  selection_.transform = TRANSFORM_SKIN;
}

const Matrix4* SkinnedMesh::FindBoneMatrix(const char* name, ObjectList* frames) {
  if (!frames || !name) return nullptr;
  for (RefObject* o = frames->Head(); o; o = o->Next()) {
    auto* f = static_cast<Frame*>(o);
    if (f->NameEquals(name)) return f->GetCombinedMatrix();
  }
  return nullptr;
}

void SkinnedMesh::BindBones(ObjectList* frames) {
  struct Finder {
    SkinnedMesh* mesh;
    ObjectList* frames;
  } finder{this, frames};
  BindBonesWith(
      [](const char* name, void* context) {
        auto* f = static_cast<Finder*>(context);
        return f->mesh->FindBoneMatrix(name, f->frames);
      },
      &finder);
}

void SkinnedMesh::BindBonesWith(const Matrix4* (*find)(const char* name, void* context), void* context) {
  LogPrintf("-> Find Bone...\n");
  // One entry per bone name; a name with no matching frame stays null and is logged as 0.
  boneMatrices.assign(boneNames.size(), nullptr);
  for (size_t i = 0; i < boneNames.size(); ++i) {
    boneMatrices[i] = find(boneNames[i].c_str(), context);
    LogPrintf("    [%s] [0x%08X]\n", boneNames[i].c_str(),
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(boneMatrices[i])));
  }
}

void SkinnedMesh::ComputeWorldMatrix(Matrix4* out, const Matrix4*, const Matrix4& modelWorld) {
  // The frame matrix is ignored; bone matrices carry each vertex's placement.
  world_ = modelWorld;
  if (out) *out = world_;
}

void SkinnedMesh::Render() {
  MatrixSet m;
  if (!BeginDraw(&m)) return;
  gfx::Device* dev = GetDevice();
  for (const BoneCombination& bc : combinations) {
    for (size_t i = 0; i < bc.bones.size(); ++i) {
      const int b = bc.bones[i];
      if (b < 0 || static_cast<size_t>(b) >= offsets.size()) continue;
      // A bone whose frame was not found draws with its offset alone
      // (identity bone matrix).
      Matrix4 bone;
      bone.Identity();
      if (static_cast<size_t>(b) < boneMatrices.size() && boneMatrices[b]) bone = *boneMatrices[b];
      Matrix4 full;
      full.Multiply(offsets[b], bone);
      // Each palette entry takes three registers from 26: entry i 2 uses 32 to 34; bone indices
      // with no offset matrix are skipped.
      SetTransposed(dev, 26 + 3 * static_cast<uint32_t>(i), full, 3);
    }
    Material* mat = GetMaterial(bc.attribute);
    if (!mat) continue;
    ApplyMaterialTextures(mat);
    // firstFace counts triangles, so the first index is three times it; the attribute picks the
    // material, and a missing one skips the combination.
    DrawRange(bc.firstFace * 3, bc.faceCount, bc.firstVertex, bc.vertexCount);
  }
}

}  // namespace kiva
