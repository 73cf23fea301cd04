// Kiva models, frames, animation keys and the model service (see model.h).
#include "engine/model/model.h"

#include <cmath>
#include <cstring>

#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/texture.h"

namespace kiva {

namespace gfx = platform::gfx;

namespace {

// Registry of every model made by NewModel; the device-loss handlers walk it. InitializeModel
// creates it once and empties it, and DestroyModel releases its models and deletes it.
ObjectList* g_models = nullptr;
// Reflection matrix written by SetMirrorPlane. InitializeModel sets it to identity, and
// GetMirrorMatrix falls back to a static identity while it is null.
Matrix4* g_mirror = nullptr;
// Render sets this to 0 and RenderMirrored sets it to 1 before drawing. The value stays until the
// next draw call or SetMirroredDrawing changes it.
int g_mirrored = 0;
// SetModelTexturePack copies at most 255 characters into this buffer, so the last byte stays a
// terminator.
char g_texturePack[256] = {};
// One running counter for each shape number 0 to 4, advanced by NextShapeSerial.
unsigned g_serials[5] = {};

// The rotation matrix of a quaternion in the X-file (D3DX) convention.
void QuaternionMatrix(Matrix4* m, float x, float y, float z, float w) {
  // Rows are laid out for row vectors. The identity quaternion (0,0,0,1) zeroes every off-diagonal
  // term and leaves 1 on the diagonal, giving the identity matrix.
  m->SetFloats(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f,
               2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0.0f,
               2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f,
               0.0f, 0.0f, 0.0f, 1.0f);
}

// Spherical interpolation along the shorter arc.
void Slerp(const float a[4], const float b0[4], float f, float out[4]) {
  // Copies b so that the sign flip below never alters the caller's key.
  float b[4] = {b0[0], b0[1], b0[2], b0[3]};
  double dot = static_cast<double>(a[0]) * b[0] + static_cast<double>(a[1]) * b[1] +
               static_cast<double>(a[2]) * b[2] + static_cast<double>(a[3]) * b[3];
  // q and -q give the same rotation, so a negative dot is flipped to take the shorter arc. For
  // example, a dot of -0.8 negates b and continues with 0.8.
  if (dot < 0.0) {
    for (float& c : b) c = -c;
    dot = -dot;
  }
  // These plain linear weights stay in use when the quaternions are almost parallel (1 - dot <=
  // 1e-6). In that case sin(theta) is near zero and dividing by it would blow up.
  double s1 = 1.0 - f, s2 = f;
  if (1.0 - dot > 1e-6) {
    // Rounding can push dot slightly above 1, and acos would then return NaN, so the value is
    // clamped.
    const double theta = std::acos(dot > 1.0 ? 1.0 : dot);
    const double st = std::sin(theta);
    // For example, with theta = pi/2 and f = 0.5, both weights are sin(pi/4)/1, about 0.707.
    s1 = std::sin((1.0 - f) * theta) / st;
    s2 = std::sin(f * theta) / st;
  }
  // The result is not renormalised afterwards.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<float>(s1 * a[i] + s2 * b[i]);
}

// Binary search over keys sorted by ascending time. It returns a key c with c->time <= t whose
// following key has time >= t, or the last key. For times 0,10,20,30,40,50,60 and t = 20 it stops
// at the key at 10, because the next key equals t; Bracket then gets f = 1.
template <class K>
const K* FindKey(const K* k, uint32_t n, int t) {
  // A null array or a zero count yields null.
  if (!k || n == 0) return nullptr;
  uint32_t lo = 0, count = n;
  while (count > 0) {
    const uint32_t i = count / 2;
    const K* c = k + lo + i;
    // Key at the midpoint is later than t, so the search keeps only the left part.
    if (c->time > t) {
      count = i;
      continue;
    }
    if (lo + i + 1 >= n || k[lo + i + 1].time >= t) return c;
    lo += i + 1;
    count -= i + 1;
  }
  // Reached only when every key probed was later than t. lo stays 0 then, so the first key is
  // returned.
  return k + (lo < n ? lo : n - 1);
}

// The interpolation position of t between the key found and the next one;
// *first / *last set when t lies outside the keys.
template <class K>
const K* Bracket(const std::vector<K>& keys, float t, float* f) {
  // The search and the boundary tests use t truncated to an int, while f uses the full float t.
  // With keys at 0 and 10 and t = 4.5, the search runs with 4, finds the key at 0 and gets f =
  // 0.45.
  const int it = static_cast<int>(t);
  *f = 0.0f;
  // Before the first key or at/after the last one, f stays 0 and the end key is used. keys must
  // not be empty; every caller checks empty() first.
  if (it <= keys.front().time) return &keys.front();
  if (it >= keys.back().time) return &keys.back();
  const K* k = FindKey(keys.data(), static_cast<uint32_t>(keys.size()), it);
  const K* next = k + 1;
  // The found key is the last, so there is no next key to interpolate toward and f stays 0.
  if (next > &keys.back()) return k;
  *f = (t - static_cast<float>(k->time)) / static_cast<float>(next->time - k->time);
  return k;
}

}  // namespace

// ---------------------------------------------------------------- AnimationKeys

AnimationKeys::AnimationKeys() {
  std::memset(name, 0, sizeof name);
  // Each *At method resets its member and returns a pointer to it, so the next call of the same
  // method overwrites the result. Copy the matrix first if it must be kept.
  matrixOut_.Identity();
  scaleOut_.Identity();
  translationOut_.Identity();
  rotationOut_.Identity();
}

// Typed wrappers around FindKey, with the same search rules.
const AnimationKeys::MatrixKey* AnimationKeys::FindMatrixKey(const MatrixKey* keys, uint32_t count, int t) {
  return FindKey(keys, count, t);
}
const AnimationKeys::VectorKey* AnimationKeys::FindTranslationKey(const VectorKey* keys, uint32_t count, int t) {
  return FindKey(keys, count, t);
}
const AnimationKeys::RotationKey* AnimationKeys::FindRotationKey(const RotationKey* keys, uint32_t count, int t) {
  return FindKey(keys, count, t);
}
const AnimationKeys::VectorKey* AnimationKeys::FindScaleKey(const VectorKey* keys, uint32_t count, int t) {
  return FindKey(keys, count, t);
}

Matrix4* AnimationKeys::ScaleAt(float t) {
  scaleOut_.Identity();
  if (scales.empty()) return &scaleOut_;
  float f;
  const VectorKey* k = Bracket(scales, t, &f);
  // The next key is read only when f > 0. At either end f is 0, so k + 1 is never read past the
  // last key.
  const VectorKey* n = f > 0.0f ? k + 1 : k;
  // Each axis is interpolated linearly. For example, x values 1 and 3 with f = 0.25 give 1.5.
  scaleOut_.Scaling(k->x + f * (n->x - k->x), k->y + f * (n->y - k->y), k->z + f * (n->z - k->z));
  return &scaleOut_;
}

// Same bracketing and interpolation as ScaleAt, applied to position keys.
Matrix4* AnimationKeys::TranslationAt(float t) {
  translationOut_.Identity();
  if (positions.empty()) return &translationOut_;
  float f;
  const VectorKey* k = Bracket(positions, t, &f);
  const VectorKey* n = f > 0.0f ? k + 1 : k;
  translationOut_.Translation(k->x + f * (n->x - k->x), k->y + f * (n->y - k->y), k->z + f * (n->z - k->z));
  return &translationOut_;
}

Matrix4* AnimationKeys::RotationAt(float t) {
  rotationOut_.Identity();
  if (rotations.empty()) return &rotationOut_;
  float f;
  const RotationKey* k = Bracket(rotations, t, &f);
  // x, y and z are negated before the slerp and before the matrix is built. The matrix therefore
  // comes from the conjugate of each stored key.
  const float a[4] = {-k->x, -k->y, -k->z, k->w};
  float q[4] = {a[0], a[1], a[2], a[3]};
  if (f > 0.0f) {
    const RotationKey* n = k + 1;
    const float b[4] = {-n->x, -n->y, -n->z, n->w};
    Slerp(a, b, f, q);
  }
  QuaternionMatrix(&rotationOut_, q[0], q[1], q[2], q[3]);
  return &rotationOut_;
}

Matrix4* AnimationKeys::MatrixAt(float t) {
  matrixOut_.Identity();
  if (matrices.empty()) return &matrixOut_;
  float f;
  const MatrixKey* k = Bracket(matrices, t, &f);
  matrixOut_ = (f > 0.5f) ? (k + 1)->m : k->m;
  return &matrixOut_;
}

// ---------------------------------------------------------------- Frame

Frame::Frame() {
  // Identity start values make a frame with no file data or keys compose neutrally into its
  // children.
  fileMatrix.Identity();
  combined.Identity();
  animated.Identity();
}

void Frame::SetName(const char* text) {
  std::memset(name_, 0, sizeof name_);
  // Copying at most size - 1 bytes into the zeroed buffer keeps a terminator, so long names are
  // truncated.
  if (text) std::strncpy(name_, text, sizeof name_ - 1);
}

// A null text never matches.
int Frame::NameEquals(const char* text) const { return text && std::strcmp(name_, text) == 0 ? 1 : 0; }

// ---------------------------------------------------------------- Model

Model::Model() { world_.Identity(); }

// Releases the four owned lists and the attached model, which AttachModel referenced. master_ is
// only cleared, not released.
Model::~Model() {
  // Logs the object's address, cut to 32 bits, as its ID.
  LogPrintf("● ReleaseModel / ID [0x%08X]\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
  cullNodes_.ReleaseAll();
  meshes_.ReleaseAll();
  keySets_.ReleaseAll();
  frames_.ReleaseAll();
  master_ = nullptr;
  if (attached_) attached_->Release();
  attached_ = nullptr;
}

// Lookup is by list position; callers treat null as an unknown id.
Mesh* Model::GetMesh(int id) const { return static_cast<Mesh*>(meshes_.Nth(id)); }
Frame* Model::GetFrame(int index) const { return static_cast<Frame*>(frames_.Nth(index)); }
AnimationKeys* Model::GetKeySet(int i) const { return static_cast<AnimationKeys*>(keySets_.Nth(i)); }

// An in-range id applies f to that one mesh. Any other id, including a negative one, applies it to
// every mesh: with 3 meshes, ids 3 and -1 both reach all three.
template <class F>
void Model::ForMeshes(int meshId, F f) const {
  const int n = meshes_.Count();
  if (meshId >= 0 && meshId < n) {
    f(GetMesh(meshId));
    return;
  }
  for (RefObject* o = meshes_.Head(); o; o = o->Next()) f(static_cast<Mesh*>(o));
}

Vector3* Model::GetPosition(Vector3* out) const {
  *out = transform_.position;
  return out;
}

// Only the model's position is transformed by the view matrix, not its world matrix.
void Model::GetViewPosition(Vector3* out) const {
  Matrix4 view;
  GetCurrentView(&view);
  out->TransformAffine(transform_.position, view);
}

// Multiplies the position as a row vector by the view-projection matrix, reading it with 1-based
// Get(row, column). It returns false when w is 0 or the depth d is negative or not below w.
bool Model::GetScreenPosition(Vector3* out, float* outW) const {
  Matrix4 vp;
  GetCurrentViewProjection(&vp);
  const Vector3& p = transform_.position;
  const float x = p.x * vp.Get(1, 1) + p.y * vp.Get(2, 1) + p.z * vp.Get(3, 1) + vp.Get(4, 1);
  const float y = p.x * vp.Get(1, 2) + p.y * vp.Get(2, 2) + p.z * vp.Get(3, 2) + vp.Get(4, 2);
  const float z = p.x * vp.Get(1, 3) + p.y * vp.Get(2, 3) + p.z * vp.Get(3, 3) + vp.Get(4, 3);
  const float w = p.x * vp.Get(1, 4) + p.y * vp.Get(2, 4) + p.z * vp.Get(3, 4) + vp.Get(4, 4);
  if (w == 0.0f) return false;
  const float d = z / w;
  if (d < 0.0f || d >= w) return false;
  gfx::Rect r{};
  GetViewportRect(&r);
  const float width = static_cast<float>(r.right - r.left), height = static_cast<float>(r.bottom - r.top);
  // Maps normalised x/y to viewport pixels, flipping y because screen rows grow downward. For
  // example, x/w = 0 in a 640-wide viewport at left 0 gives 320.
  out->x = (x / w + 1.0f) * width * 0.5f + static_cast<float>(r.left);
  out->y = (1.0f - y / w) * height * 0.5f + static_cast<float>(r.top);
  out->z = d;
  // outW is optional; null skips it.
  if (outW) *outW = w;
  return true;
}

// Clears the transform and restores unit scale; the return value is always 0.
int Model::ResetTransform() {
  transform_.Reset();
  scale_ = Vector3{1.0f, 1.0f, 1.0f};
  return 0;
}

// Must run after the frames are updated, because each mesh reads its frame's combined matrix (null
// for an unframed mesh). Cull nodes build their planes from their local box and the model world
// alone.
void Model::UpdateMeshesAndNodes() {
  for (RefObject* o = meshes_.Head(); o; o = o->Next()) {
    auto* m = static_cast<Mesh*>(o);
    Frame* f = m->GetFrame();
    m->ComputeWorldMatrix(nullptr, f ? f->GetCombinedMatrix() : nullptr, world_);
    m->UpdateWorldBox();
  }
  for (RefObject* o = cullNodes_.Head(); o; o = o->Next()) {
    auto* n = static_cast<CullNode*>(o);
    BuildBoxPlanes(n->boxMin, n->boxMax, n->corners, n->planes, world_);
  }
}

// Billboards turn to face the current camera before their world matrix is built.
void Model::FaceCameraIfAsked() {
  // Without faceCamera the orientation is left untouched.
  if (!faceCamera) return;
  Vector3 cam{0.0f, 0.0f, 0.0f};
  GetCurrentCameraPosition(&cam);
  const Vector3 eye = transform_.position, up = transform_.up;
  // The model's own position and current up vector turn it toward the camera.
  LookAt(&eye, &cam, &up);
}

// The world matrix is set: animate the frames (and the attached model's) and
// move the meshes' and cull nodes' world boxes.
void Model::FinishUpdate(float time) {
  // Frames go first because UpdateMeshesAndNodes reads their combined matrices.
  UpdateFrames(time);
  if (attached_) {
    // The attached model shares this world matrix and time. Only its frames are updated here, not
    // its meshes' world boxes.
    attached_->world_ = world_;
    attached_->UpdateFrames(time);
  }
  UpdateMeshesAndNodes();
}

void Model::Update(float time) {
  FaceCameraIfAsked();
  Matrix4 s, m;
  s.Scaling(scale_.x, scale_.y, scale_.z);
  transform_.GetMatrix(&m);
  // With row vectors, the scale is applied before the rotation and translation of the transform.
  world_.Multiply(s, m);
  FinishUpdate(time);
}

void Model::UpdateWithMatrix(const Matrix4& matrix) {
  FaceCameraIfAsked();
  // The caller's matrix replaces the scale and transform, and frames are evaluated at time 0.
  world_ = matrix;
  FinishUpdate(0.0f);
}

void Model::SetPosition(float x, float y, float z) { transform_.position = Vector3{x, y, z}; }
void Model::SetScale(float x, float y, float z) { scale_ = Vector3{x, y, z}; }

void Model::LookAt(const Vector3* eye, const Vector3* target, const Vector3* up) {
  // A null eye or target does nothing; up may be null and is passed on.
  if (!eye || !target) return;
  transform_.LookAt(*eye, *target, up, false);
}

void Model::SetAxes(const Vector3* front, const Vector3* up, const Vector3* right) {
  // Each axis is stored as given; nothing here re-orthogonalises the three.
  if (front) transform_.front = *front;
  if (up) transform_.up = *up;
  if (right) transform_.right = *right;
}

void Model::SetFront(const Vector3* f) {
  if (f) transform_.SetFront(*f);
}

void Model::SetRight(const Vector3* r) {
  if (r) transform_.SetRight(*r);
}

void Model::SetUp(const Vector3* u) {
  if (u) transform_.SetUp(*u);
}

void Model::SetAxesFromMatrix(const Matrix4& m) {
  transform_.SetAxesFromRows(m);
  // Row 4 of the matrix (1-based) gives the position.
  transform_.position = Vector3{m.Get(4, 1), m.Get(4, 2), m.Get(4, 3)};
}

void Model::SetRotation(float x, float y, float z, float w) {
  Matrix4 m;
  m.RotationQuaternion(x, y, z, w);
  // Only the axes change; the position is kept.
  transform_.SetAxesFromRows(m);
}

// Two passes are needed because a frame's combined matrix reads its ancestors' animated matrices,
// which must all be current first.
void Model::UpdateFrames(float time) {
  for (RefObject* o = frames_.Head(); o; o = o->Next()) EvaluateFrame(static_cast<Frame*>(o), time);
  for (RefObject* o = frames_.Head(); o; o = o->Next()) {
    auto* f = static_cast<Frame*>(o);
    f->combined.Identity();
    int guard = 0;
    // Composes the frame's own matrix first, then each parent's up to the root. The guard ends a
    // parent chain that loops after 4096 steps.
    for (Frame* p = f; p && guard < 4096; p = p->parent, ++guard) f->combined.MultiplySelf(p->animated);
  }
}

void Model::EvaluateFrame(Frame* f, float time) {
  AnimationKeys* k = f->keySet;
  // A frame without keys uses its file matrix unchanged.
  if (!k) {
    f->animated = f->fileMatrix;
    return;
  }
  f->animated.Identity();
  // Matrix keys take precedence; scale, rotation and position keys are then ignored.
  if (!k->matrices.empty()) {
    f->animated = *k->MatrixAt(time);
    return;
  }
  if (!k->scales.empty()) f->animated.MultiplySelf(*k->ScaleAt(time));
  if (!k->rotations.empty()) f->animated.MultiplySelf(*k->RotationAt(time));
  if (!k->positions.empty()) {
    f->animated.MultiplySelf(*k->TranslationAt(time));
  } else {
    // Without position keys, the file matrix's translation row is added. For example, a file
    // translation (0,2,0) with only rotation keys gives R with row 4 set to (0,2,0).
    for (int c = 1; c <= 3; ++c) f->animated.Set(4, c, f->animated.Get(4, c) + f->fileMatrix.Get(4, c));
  }
}

// Evaluates one frame but does not refresh its combined matrix. An unknown index or a null out
// writes nothing.
void Model::GetFrameMatrix(Matrix4* out, int frameIndex, float time) {
  Frame* f = GetFrame(frameIndex);
  if (!f || !out) return;
  EvaluateFrame(f, time);
  *out = f->animated;
}

void Model::RenderMeshes() {
  visibleCells_ = 0;
  for (int& v : visibleTable) v = 0;
  // Binds null to stages 0 to 3 through SetTextureCached before any mesh draws.
  for (uint32_t s = 0; s < 4; ++s) SetTextureCached(nullptr, s);
  // With cull nodes, only the head node's Render is called here and the flat mesh loop is skipped.
  if (CullNode* root = static_cast<CullNode*>(cullNodes_.Head())) {
    root->Render(&visibleCells_, visibleTable.empty() ? nullptr : visibleTable.data());
    return;
  }
  for (RefObject* o = meshes_.Head(); o; o = o->Next()) static_cast<Mesh*>(o)->Render();
}

void Model::Render() {
  g_mirrored = 0;
  RenderMeshes();
}

void Model::RenderMirrored() {
  g_mirrored = 1;
  RenderMeshes();
}

void Model::RenderBoundingBoxes(Color32 color) {
  // Boxes are drawn only for models without cull nodes.
  if (cullNodes_.Count() > 0) return;
  for (RefObject* o = meshes_.Head(); o; o = o->Next()) static_cast<Mesh*>(o)->RenderBoundingBox(color);
}

// Returns a message text when either mesh id is unknown; otherwise it returns whatever the mesh's
// SetMorphTarget returns.
const char* Model::SetMorphTarget(int meshId, Model* target, int targetMeshId) {
  Mesh* m = GetMesh(meshId);
  if (meshId < 0 || !m) return "存在しないメッシュIDを指定しています";
  Mesh* t = target ? target->GetMesh(targetMeshId) : nullptr;
  if (targetMeshId < 0 || !t) return "ターゲットに存在しないメッシュIDを指定しています";
  return m->SetMorphTarget(t, nullptr);
}

void Model::SetMorphWeight(float v, int id) { ForMeshes(id, [v](Mesh* m) { m->SetMorphWeight(v); }); }

// A materialId outside the mesh's range, including a negative one, sets every material. For
// example, id 5 on a 2-material mesh sets both.
void Model::SetTexture(int stage, Texture* texture, int meshId, int materialId) {
  ForMeshes(meshId, [=](Mesh* m) {
    const int n = m->GetMaterialCount();
    for (int i = 0; i < n; ++i)
      if (materialId < 0 || materialId >= n || materialId == i) m->GetMaterial(i)->SetTexture(texture, stage);
  });
}

// The single mesh is returned only when meshId selects one; null is returned when all meshes were
// changed.
Mesh* Model::SetCulling(int on, int meshId) {
  ForMeshes(meshId, [on](Mesh* m) { m->cull = on; });
  return meshId >= 0 && meshId < meshes_.Count() ? GetMesh(meshId) : nullptr;
}

void Model::SetStealthOffset(float v, int id) { ForMeshes(id, [v](Mesh* m) { m->SetStealthOffset(v); }); }
void Model::SetInflate(float v, int id) { ForMeshes(id, [v](Mesh* m) { m->SetInflate(v); }); }
void Model::SetScrollU(float v, int id) { ForMeshes(id, [v](Mesh* m) { m->SetScrollU(v); }); }
void Model::SetScrollV(float v, int id) { ForMeshes(id, [v](Mesh* m) { m->SetScrollV(v); }); }
// These three setters only change the selection. The shader keeps its old form until BuildShader
// runs.
void Model::SetLightType(int t, int id) {
  ForMeshes(id, [t](Mesh* m) { m->Selection().lighting = static_cast<uint32_t>(t); });
}
void Model::SetEffectType(int t, int id) {
  ForMeshes(id, [t](Mesh* m) { m->Selection().effect = static_cast<uint32_t>(t); });
}
void Model::SetFogType(int t, int id) {
  ForMeshes(id, [t](Mesh* m) { m->Selection().fog = static_cast<uint32_t>(t); });
}
void Model::BuildShader(int id) { ForMeshes(id, [](Mesh* m) { m->BuildShader(); }); }
void Model::BakeLighting(int id) {
  // The bake uses world_ as it stands, so it reflects the last Update.
  const Matrix4 w = world_;
  ForMeshes(id, [&w](Mesh* m) { m->BakeLighting(w, nullptr); });
}

void Model::SetDiffuse(float a, float r, float g, float b, int meshId) {
  ForMeshes(meshId, [=](Mesh* m) {
    for (RefObject* o = m->Materials().Head(); o; o = o->Next())
      static_cast<Material*>(o)->GetMaterialPointer()->diffuse = ColorValue{r, g, b, a};
  });
}

Mesh* Model::SetVisible(int on, int meshId) {
  ForMeshes(meshId, [on](Mesh* m) { m->visible = on; });
  return meshId >= 0 && meshId < meshes_.Count() ? GetMesh(meshId) : nullptr;
}

void Model::SetMaterialState(int index, int value, int meshId, int materialId) {
  ForMeshes(meshId, [=](Mesh* m) { m->SetMaterialState(index, value, materialId); });
}

int Model::IsCellVisible(int column, int row) const {
  if (visibleTable.empty()) return 0;
  // For example, with cellsPerSide = 8, column 2 and row 3 give index 26. A negative sum wraps to
  // a huge size_t and yields 0.
  const size_t i = static_cast<size_t>(column + row * cellsPerSide);
  return i < visibleTable.size() ? visibleTable[i] : 0;
}

void Model::SetVertexConstant(int reg, int on, const float* values, int id) {
  ForMeshes(id, [=](Mesh* m) { m->SetVertexConstant(reg, on, values); });
}
void Model::SetPixelConstant(int reg, int on, const float* values, int id) {
  ForMeshes(id, [=](Mesh* m) { m->SetPixelConstant(reg, on, values); });
}

// Always returns -1.
int Model::Pick(float, float, float) { return -1; }

bool Model::StripMeshes() {
  // Works only once; later calls return false. The stripped flag is what AttachModel checks.
  if (stripped_) return false;
  for (RefObject* o = meshes_.Head(); o; o = o->Next()) static_cast<Mesh*>(o)->Strip();
  stripped_ = 1;
  return true;
}

bool Model::AttachModel(Model* model) {
  if (!model || !model->stripped_ || model == this) return false;
  // The new model is referenced before the old one is released, so re-attaching the same model
  // never drops its count to zero.
  model->AddRef();
  if (attached_) attached_->Release();
  attached_ = model;
  return true;
}

void Model::GetMeshMatrix(int meshId, Matrix4* out) const {
  // out is untouched when the id is unknown.
  if (Mesh* m = GetMesh(meshId)) *out = m->GetWorld();
}

int Model::RenderMeshWithMatrix(int meshId, const Matrix4& m) {
  Mesh* mesh = GetMesh(meshId);
  if (!mesh) return 0;
  // Overwrites the mesh's stored world matrix and box; the next Update recomputes both from the
  // frames.
  mesh->SetWorld(m);
  mesh->UpdateWorldBox();
  mesh->Render();
  return 1;
}

int Model::RenderMeshLike(int meshId, const Model* other, int otherMeshId) {
  Mesh* o = other ? other->GetMesh(otherMeshId) : nullptr;
  return o ? RenderMeshWithMatrix(meshId, o->GetWorld()) : 0;
}

int Model::RenderMeshAtFrame(int meshId, const Model* other, int frameIndex) {
  Frame* f = other ? other->GetFrame(frameIndex) : nullptr;
  // Uses the other frame's file matrix, not its animated or combined matrix.
  return f ? RenderMeshWithMatrix(meshId, f->fileMatrix) : 0;
}

// Returns the list position of the first match; a null name gives -1.
int Model::FindFrame(const char* name) const {
  int i = 0;
  for (RefObject* o = frames_.Head(); o; o = o->Next(), ++i)
    if (static_cast<Frame*>(o)->NameEquals(name)) return i;
  return -1;
}

int Model::FindMesh(const char* name) const {
  int i = 0;
  for (RefObject* o = meshes_.Head(); o; o = o->Next(), ++i)
    if (name && std::strcmp(static_cast<Mesh*>(o)->GetName(), name) == 0) return i;
  return -1;
}

void Model::OnLostDevice() {
  for (RefObject* o = meshes_.Head(); o; o = o->Next()) static_cast<Mesh*>(o)->OnLostDevice();
}

// Every mesh rebuilds from its copies, those of a stripped model too (they
// stay hidden and without materials).
void Model::OnResetDevice() {
  for (RefObject* o = meshes_.Head(); o; o = o->Next()) static_cast<Mesh*>(o)->OnResetDevice();
}

// ---------------------------------------------------------------- service

int InitializeModel() {
  // The list is created once and reused by later calls.
  if (!g_models) g_models = new ObjectList();
  g_models->Clear();
  // Any earlier mirror matrix is replaced by a fresh identity.
  delete g_mirror;
  g_mirror = new Matrix4();
  g_mirror->Identity();
  g_mirrored = 0;
  std::memset(g_texturePack, 0, sizeof g_texturePack);
  for (unsigned& s : g_serials) s = 0;
  SetDeviceLossHandler(LOSS_MODEL, ModelOnLostDevice, ModelOnResetDevice);
  return 1;
}

void DestroyModel() {
  LogPrintf("\n============================================== Destroy Model\n");
  // The handlers are removed before the list is freed, so no callback can reach it afterwards.
  SetDeviceLossHandler(LOSS_MODEL, nullptr, nullptr);
  if (g_models) {
    g_models->ReleaseAll();
    delete g_models;
    g_models = nullptr;
  }
  delete g_mirror;
  g_mirror = nullptr;
  g_mirrored = 0;
}

void SetModelTexturePack(const char* path) {
  std::memset(g_texturePack, 0, sizeof g_texturePack);
  if (path) std::strncpy(g_texturePack, path, sizeof g_texturePack - 1);
}

const char* GetModelTexturePack() { return g_texturePack; }

const Matrix4& GetMirrorMatrix() {
  static Matrix4 identity = Matrix4().Identity();
  // Returns the static identity while the service is not initialised.
  return g_mirror ? *g_mirror : identity;
}

int IsMirroredDrawing() { return g_mirrored; }
// Any non-zero value is stored as 1.
void SetMirroredDrawing(int on) { g_mirrored = on ? 1 : 0; }

void SetMirrorPlane(const Vector3* p1, const Vector3* p2, const Vector3* p3, const Vector3* p4) {
  if (!p1 || !p2 || !p3 || !p4) return;
  // Only p1 to p3 define the plane; p4 is used for the clip planes alone.
  const Plane p = PlaneFromPoints(*p1, *p2, *p3);
  if (g_mirror) {
    const float a = p.a, b = p.b, c = p.c, d = p.d;
    // Reflection across ax + by + cz + d = 0, which holds when (a,b,c) has unit length. For the
    // plane y = 0 (b = 1, d = 0) it just negates y.
    g_mirror->SetFloats(1.0f - 2.0f * a * a, -2.0f * b * a, -2.0f * c * a, 0.0f,  //
                        -2.0f * a * b, 1.0f - 2.0f * b * b, -2.0f * c * b, 0.0f,  //
                        -2.0f * a * c, -2.0f * b * c, 1.0f - 2.0f * c * c, 0.0f,  //
                        -2.0f * a * d, -2.0f * b * d, -2.0f * c * d, 1.0f);
  }
  Matrix4 vp;
  GetCurrentViewProjection(&vp);
  Vector3 c1{}, c2{}, c3{}, c4{};
  c1.TransformCoord(*p1, vp);
  c2.TransformCoord(*p2, vp);
  c3.TransformCoord(*p3, vp);
  c4.TransformCoord(*p4, vp);
  const Vector3 o{0.0f, 0.0f, 0.0f};
  // Each plane passes through the origin and one projected edge. The edges are p1-p2, p2-p4, p4-p3
  // and p3-p1, tracing the quad in that corner order.
  const Plane planes[4] = {PlaneFromPoints(c2, c1, o), PlaneFromPoints(c4, c2, o), PlaneFromPoints(c3, c4, o),
                           PlaneFromPoints(c1, c3, o)};
  // Without a device, the mirror matrix is still set but no clip planes are.
  if (gfx::Device* dev = GetDevice())
    for (uint32_t i = 0; i < 4; ++i) {
      const float v[4] = {planes[i].a, planes[i].b, planes[i].c, planes[i].d};
      dev->SetClipPlane(i, v);
    }
}

void ModelOnLostDevice() {
  if (!g_models) return;
  // Only models registered by NewModel are reached.
  for (RefObject* o = g_models->Head(); o; o = o->Next()) static_cast<Model*>(o)->OnLostDevice();
}

void ModelOnResetDevice() {
  if (!g_models) return;
  for (RefObject* o = g_models->Head(); o; o = o->Next()) static_cast<Model*>(o)->OnResetDevice();
}

int GetModelCount() { return g_models ? g_models->Count() : 0; }

Model* NewModel() {
  auto* m = new Model();
  // The model joins the registry only if InitializeModel has run.
  if (g_models) g_models->PushBack(m);
  LogPrintf("○ CreateModel   / ID [0x%08X] / ", static_cast<unsigned>(reinterpret_cast<uintptr_t>(m)));
  return m;
}

unsigned NextShapeSerial(int shape) {
  if (shape < 0 || shape >= 5) return 0;
  // Returns the counter's current value, then advances it. Shapes outside 0 to 4 get 0.
  return g_serials[shape]++;
}

}  // namespace kiva
