// Kiva generated models and the culling tree (see genmodel.h).
#include "engine/model/genmodel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/gfx/surface.h"

namespace kiva {

namespace gfx = platform::gfx;

namespace {

// Each shape has its own serial counter through NextShapeSerial, so names are numbered per shape.
enum Shape { kBillboard = 0, kPlane = 1, kCube = 2, kSphere = 3, kHeightField = 4 };
constexpr double kPi = 3.14159265358979323846;

// position2 and normal2 start as copies of the base data, so a mesh without a morph target morphs
// onto itself; diffuse is opaque white.
MeshVertex MakeVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  MeshVertex m{};
  m.position = Vector3{x, y, z};
  m.normal = Vector3{nx, ny, nz};
  m.position2 = m.position;
  m.normal2 = m.normal;
  m.diffuse = 0xFFFFFFFFu;
  m.u = u;
  m.v = v;
  return m;
}

// Each new frame also becomes the model's master frame, so the last frame added wins.
Frame* AddFrame(Model* model, const char* name) {
  auto* f = new Frame();
  f->SetName(name);
  model->Frames().PushBack(f);
  model->SetMasterFrame(f);
  return f;
}

// Every mesh starts as kind 0 with one default Material, which Finish later gives the mesh's whole
// index range.
Mesh* AddMesh(Model* model, Frame* frame, const char* name) {
  auto* m = new Mesh();
  m->SetName(name);
  m->SetFrame(frame);
  m->SetKind(0);
  model->Meshes().PushBack(m);
  m->Materials().PushBack(new Material());
  return m;
}

// The frame "Frame_<label>_NN" and its mesh "Mesh_<label>_NN" of a generated
// shape, NN being the shape's next serial.
Mesh* AddShapeMesh(Model* model, Shape shape, const char* label) {
  // One serial serves both names, e.g. serial 3 for a cube gives "Frame_Cube_03" and
  // "Mesh_Cube_03".
  const unsigned serial = NextShapeSerial(shape);
  char name[64];
  std::snprintf(name, sizeof name, "Frame_%s_%02u", label, serial);
  Frame* frame = AddFrame(model, name);
  std::snprintf(name, sizeof name, "Mesh_%s_%02u", label, serial);
  return AddMesh(model, frame, name);
}

// v / |v|, or v itself when its length is 0.
Vector3 NormalizedOrZero(Vector3 v) {
  const float len = std::sqrt(v.Dot(v));
  if (len > 0.0f) v = Vector3{v.x / len, v.y / len, v.z / len};
  return v;
}

// Sets the counts and the material range, builds buffers and shader.
void Finish(Mesh* mesh, ProgressCallback progress) {
  // Counts are synced first because the triangle count is derived from them: 6 indices give
  // SetRange(0, 2).
  mesh->SyncCounts();
  mesh->GetMaterial(0)->SetRange(0, mesh->GetIndexCount() / 3);
  mesh->Rebuild(progress);
}

// "Vertex n, Index n, (box min)-(box max), n.nnnKB" of a finished mesh.
struct MeshStats {
  char text[512];
  explicit MeshStats(const Mesh* m) {
    std::snprintf(text, sizeof text, "Vertex %d, Index %d, (%8.3lf,%8.3lf,%8.3lf)-(%8.3lf,%8.3lf,%8.3lf), %.3lfKB",
                  m->GetVertexCount(), m->GetIndexCount(), static_cast<double>(m->BoxMin().x),
                  static_cast<double>(m->BoxMin().y), static_cast<double>(m->BoxMin().z),
                  static_cast<double>(m->BoxMax().x), static_cast<double>(m->BoxMax().y),
                  static_cast<double>(m->BoxMax().z), m->GetMemorySize() / 1024.0);
  }
};

void LogComplete(const Mesh* m) { LogPrintf("%s / Complete!\n", MeshStats(m).text); }

// Two triangles per quad of a columns x rows vertex grid.
template <class Index>
void QuadIndices(std::vector<Index>* out, int columns, int rows) {
  // Row-major grid, t the top-left vertex of a quad and b the one below it; columns 3, rows 2
  // gives quads at t 0 and 1, the first emitting 3,1,0 and 4,1,3.
  for (int i = 0; i + 1 < rows; ++i)
    for (int j = 0; j + 1 < columns; ++j) {
      const int t = i * columns + j, b = t + columns;
      const int tri[6] = {b, t + 1, t, b + 1, t + 1, b};
      for (int v : tri) out->push_back(static_cast<Index>(v));
    }
}

Model* CreatePlane(bool xz, float width, float height, int columns, int rows, float uvScale,
                   ProgressCallback progress) {
  Model* model = NewModel();
  if (progress) progress(0);
  // Fewer than two vertices on an axis leaves no quad, so the model is returned with no frame and
  // no mesh.
  if (columns < 2 || rows < 2) {
    LogPrintf("Error 頂点数は最低でも各軸2つ必要です\n");
    return model;
  }
  Mesh* mesh = AddShapeMesh(model, kPlane, "Plane");
  auto& v = mesh->Vertices();
  v.reserve(static_cast<size_t>(columns) * rows);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      const float fj = static_cast<float>(j) / static_cast<float>(columns - 1);
      const float fi = static_cast<float>(i) / static_cast<float>(rows - 1);
      // Positions are centred on the origin: width 10 with 3 columns gives -5, 0 and 5.
      const float a = width * static_cast<float>(j) / static_cast<float>(columns - 1) - width / 2.0f;
      const float b = height * static_cast<float>(i) / static_cast<float>(rows - 1) - height / 2.0f;
      // uvScale stretches the coordinates around the centre 0.5: scale 2 gives u from -0.5 to 1.5,
      // so the texture repeats twice; tv runs from top to bottom as i rises.
      const float u = uvScale * (fj - 0.5f) + 0.5f;
      const float tv = uvScale * (1.0f - fi - 0.5f) + 0.5f;
      v.push_back(xz ? MakeVertex(a, 0.0f, b, 0.0f, 0.0f, -1.0f, u, tv) : MakeVertex(a, b, 0.0f, 0.0f, 0.0f, -1.0f, u, tv));
    }
  QuadIndices(&mesh->Indices(), columns, rows);
  Finish(mesh, progress);
  LogComplete(mesh);
  return model;
}

}  // namespace

Model* CreateBillboardModel(float width, float height, ProgressCallback progress) {
  Model* model = NewModel();
  if (progress) progress(0);
  Mesh* mesh = AddShapeMesh(model, kBillboard, "Billboard");
  // Set on the model so it is drawn turned to the camera; the quad itself lies in the XY plane
  // facing -z.
  model->faceCamera = 1;
  const float w = width / 2.0f, h = height / 2.0f;
  // Corners in the order top-left, top-right, bottom-left, bottom-right, matching the UVs (0,0) to
  // (1,1); indices split the quad along the top-right to bottom-left diagonal.
  mesh->Vertices() = {MakeVertex(-w, h, 0, 0, 0, -1, 0, 0), MakeVertex(w, h, 0, 0, 0, -1, 1, 0),
                      MakeVertex(-w, -h, 0, 0, 0, -1, 0, 1), MakeVertex(w, -h, 0, 0, 0, -1, 1, 1)};
  mesh->Indices() = {0, 1, 2, 2, 1, 3};
  Finish(mesh, progress);
  LogComplete(mesh);
  return model;
}

Model* CreatePlaneModelXY(float width, float height, int columns, int rows, float uvScale, ProgressCallback progress) {
  return CreatePlane(false, width, height, columns, rows, uvScale, progress);
}

Model* CreatePlaneModelXZ(float width, float height, int columns, int rows, float uvScale, ProgressCallback progress) {
  return CreatePlane(true, width, height, columns, rows, uvScale, progress);
}

Model* CreateCubeModel(float width, float height, float depth, ProgressCallback progress) {
  Model* model = NewModel();
  if (progress) progress(0);
  Mesh* mesh = AddShapeMesh(model, kCube, "Cube");
  // One row per face: the face normal, then four corner sign triples scaled by the half extents,
  // so the first corner of row 0 is (-hw, hh, hd) on the face with normal (0,1,0).
  static const int kFaces[6][3 + 12] = {
      {0, 1, 0, -1, 1, 1, 1, 1, 1, -1, 1, -1, 1, 1, -1},     {0, -1, 0, 1, -1, 1, -1, -1, 1, 1, -1, -1, -1, -1, -1},
      {0, 0, -1, -1, 1, -1, 1, 1, -1, -1, -1, -1, 1, -1, -1}, {0, 0, 1, 1, 1, 1, -1, 1, 1, 1, -1, 1, -1, -1, 1},
      {1, 0, 0, 1, 1, -1, 1, 1, 1, 1, -1, -1, 1, -1, 1},      {-1, 0, 0, -1, 1, 1, -1, 1, -1, -1, -1, 1, -1, -1, -1},
  };
  static const float kUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  const float hw = width / 2.0f, hh = height / 2.0f, hd = depth / 2.0f;
  auto& v = mesh->Vertices();
  auto& ix = mesh->Indices();
  for (int f = 0; f < 6; ++f) {
    const int* d = kFaces[f];
    for (int c = 0; c < 4; ++c)
      v.push_back(MakeVertex(static_cast<float>(d[3 + 3 * c]) * hw, static_cast<float>(d[4 + 3 * c]) * hh,
                             static_cast<float>(d[5 + 3 * c]) * hd, static_cast<float>(d[0]),
                             static_cast<float>(d[1]), static_cast<float>(d[2]), kUV[c][0], kUV[c][1]));
    const int b = 4 * f;
    // Each face owns four vertices, so normals and UVs stay flat per face; its two triangles use
    // corners 0,1,2 and 3,2,1, the billboard's pattern.
    const int tri[6] = {b, b + 1, b + 2, b + 3, b + 2, b + 1};
    for (int t : tri) ix.push_back(static_cast<uint16_t>(t));
  }
  Finish(mesh, progress);
  LogComplete(mesh);
  return model;
}

Model* CreateSphereModel(float radiusX, float radiusY, float radiusZ, int rings, int segments,
                         ProgressCallback progress) {
  Model* model = NewModel();
  if (progress) progress(0);
  if (rings < 3 || segments < 3) {
    LogPrintf("Error スライスとスタックが少なすぎます\n");
    return model;
  }
  Mesh* mesh = AddShapeMesh(model, kSphere, "Sphere");
  auto& v = mesh->Vertices();
  v.reserve(static_cast<size_t>(rings) * (segments + 1));
  for (int i = 0; i < rings; ++i) {
    // Ring 0 is the top pole (theta 0, qy 1) and the last ring the bottom pole; rings 3 gives
    // theta 0, pi/2 and pi.
    const double theta = i * kPi / (rings - 1);
    // segments + 1 columns repeat the seam vertex, once with u 1 and once with u 0, so the texture
    // does not wrap back across one triangle.
    for (int j = 0; j <= segments; ++j) {
      const double phi = 2.0 * kPi - j * 2.0 * kPi / segments;
      const float qx = static_cast<float>(std::sin(theta) * std::sin(phi));
      const float qy = static_cast<float>(std::cos(theta));
      const float qz = static_cast<float>(std::sin(theta) * std::cos(phi));
      const Vector3 p{qx * radiusX, qy * radiusY, qz * radiusZ};
      // The normal is the direction from the centre to the point; a zero-length point keeps its
      // zero normal.
      const Vector3 n = NormalizedOrZero(p);
      v.push_back(MakeVertex(p.x, p.y, p.z, n.x, n.y, n.z,
                             1.0f - static_cast<float>(j) / static_cast<float>(segments), (1.0f - qy) * 0.5f));
    }
  }
  auto& ix = mesh->Indices();
  for (int i = 0; i + 1 < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      // Rows are segments + 1 vertices long, so k + segments + 1 is the vertex under k.
      const int k = i * (segments + 1) + j;
      const int tri[6] = {k, k + 1, k + segments + 1, k + 1, k + segments + 2, k + segments + 1};
      for (int t : tri) ix.push_back(static_cast<uint16_t>(t));
    }
  Finish(mesh, progress);
  LogComplete(mesh);
  return model;
}

// ---------------------------------------------------------------- height field

Model* CreateHeightFieldModel(Surface* surface, int n, float width, float depth, float heightScale, int uvRepeat,
                              ProgressCallback progress) {
  Model* model = NewModel();
  if (progress) progress(0);
  const int W = surface && surface->IsValid() ? surface->GetWidth() : 0;
  const int H = surface && surface->IsValid() ? surface->GetHeight() : 0;
  // Pixels per cell side; C adds the shared border vertex, e.g. a 257 pixel image with 4 cells
  // gives cellSize 64 and C 65.
  const int cellSize = n > 0 ? W / n : 0;
  const int C = cellSize + 1;
  LogPrintf("MeshNum [%d x %d = %d] / CellSize [%d x %d] {\n", n, n, n * n, cellSize, cellSize);
  // Every return goes through this, so visibleTable is always sized n * n for a valid count, with
  // an empty model too.
  auto finish = [model, n]() {
    // The visible-cell table exists in every case (empty for bad counts).
    model->visibleTable.assign(n > 0 && n <= 4096 ? static_cast<size_t>(n) * n : 0, 0);
    return model;
  };
  if (!surface || !surface->IsValid()) {
    LogPrintf("ERROR : 高さマップのサーフェイスがありません\n");
    return finish();
  }
  // Both size checks run; either failing leaves the model empty.
  const bool notSquare = W != H;
  // W % cellSize must be 1: 257 with cellSize 64 passes, while 256 gives 0 and fails.
  const bool badSize = n <= 0 || cellSize <= 0 || W % cellSize != 1;
  if (notSquare) LogPrintf("ERROR : 画像サイズが正方形では有りません\n");
  if (badSize)
    LogPrintf("ERROR : 画像サイズが不正です\n    << 画像サイズ = (mesh_num * １メッシュの１列の頂点数) + 1 >>\n");
  if (notSquare || badSize) return finish();
  const unsigned serial = NextShapeSerial(kHeightField);
  char frameName[64];
  std::snprintf(frameName, sizeof frameName, "HightField_%02u", serial);
  // The frame is added before the format check, so a wrong format leaves a model with this frame
  // and no meshes.
  Frame* frame = AddFrame(model, frameName);
  if (surface->GetFormat() != gfx::FMT_A8R8G8B8) {
    LogPrintf("ERROR : FORMAT_WIDEUSE を指定して作成されたサーフェイスではありません\n");
    return finish();
  }
  void* bits = nullptr;
  int pitch = 0;
  // A lock with no data or a pitch shorter than a row of 4-byte pixels is treated as failed;
  // unlocking only when data came back.
  if (!surface->Lock(&bits, &pitch) || !bits || pitch < W * 4) {
    if (bits) surface->Unlock();
    LogPrintf("ERROR : サーフェイスロックに失敗\n");
    return finish();
  }
  // The whole field at full resolution, for smooth normals across cells.
  auto* full = new Mesh();
  auto& fv = full->Vertices();
  fv.reserve(static_cast<size_t>(W) * H);
  for (int r = 0; r < H; ++r) {
    const uint8_t* row = static_cast<const uint8_t*>(bits) + static_cast<ptrdiff_t>(r) * pitch;
    for (int c = 0; c < W; ++c) {
      // Byte 2 of each 4-byte pixel is the red byte of A8R8G8B8 in memory; red 255 gives a height
      // of heightScale and 0 gives 0.
      const float red = static_cast<float>(row[c * 4 + 2]);
      fv.push_back(MakeVertex(width * static_cast<float>(c) / static_cast<float>(W - 1) - width / 2.0f,
                              red * heightScale / 255.0f,
                              depth * static_cast<float>(r) / static_cast<float>(H - 1) - depth / 2.0f, 0, 1, 0,
                              static_cast<float>(uvRepeat) * static_cast<float>(c) / static_cast<float>(W - 1),
                              static_cast<float>(uvRepeat) * static_cast<float>(r) / static_cast<float>(H - 1)));
    }
  }
  surface->Unlock();
  if (progress) progress(0);
  // 32-bit indices here, since the full field can have far more than 65535 vertices.
  std::vector<uint32_t> fullIndices;
  fullIndices.reserve(static_cast<size_t>(W - 1) * (H - 1) * 6);
  QuadIndices(&fullIndices, W, H);
  full->ComputeNormals(fullIndices.data(), static_cast<int>(fullIndices.size()));
  if (progress) progress(0);
  double total = 0.0;
  // D walks cell rows and J cell columns, so meshes are added in index order D * n + J, the same
  // order BuildCullTree and GetGroundHeight use for a cell's mesh.
  for (int D = 0; D < n; ++D)
    for (int J = 0; J < n; ++J) {
      char name[128];
      std::snprintf(name, sizeof name, "%s_%d_%d", frameName, J, D);
      Mesh* cell = AddMesh(model, frame, name);
      auto& cv = cell->Vertices();
      cv.reserve(static_cast<size_t>(C) * C);
      for (int r = 0; r < C; ++r)
        for (int c = 0; c < C; ++c) {
          // Cells share their border row and column: with cellSize 64, cell J 1 starts at pixel
          // column 64, the last column of cell 0.
          const MeshVertex& s = fv[static_cast<size_t>(D * cellSize + r) * W + (J * cellSize + c)];
          cv.push_back(MakeVertex(s.position.x, s.position.y, s.position.z, s.normal.x, s.normal.y, s.normal.z,
                                  s.u, s.v));
        }
      QuadIndices(&cell->Indices(), C, C);
      const size_t vc = cv.size(), ic = cell->Indices().size();
      // The sizes are only logged; building carries on with the oversized cell.
      if (vc > 65535) LogPrintf("ERROR : Vertex Overflow!!! [%u]\n", static_cast<unsigned>(vc));
      if (ic > 65535) LogPrintf("ERROR : Index Overflow!!! [%u]\n", static_cast<unsigned>(ic));
      Finish(cell, progress);
      total += cell->GetMemorySize();
      LogPrintf("\tMesh { No.%02d, %s}\n", J + D * n, MeshStats(cell).text);
    }
  total += sizeof(Model) + static_cast<double>(n) * n * sizeof(int);
  LogPrintf("} %.3lfM ByteUse / Complete!\n", total / (1024.0 * 1024.0));
  // The full-resolution mesh only supplied normals; each cell holds its own copies of the
  // vertices.
  full->Release();
  model->SetCulling(0, -1);
  model->cellsPerSide = n;
  model->verticesPerCellSide = C;
  model->heightScale = heightScale;
  model->fieldWidth = width;
  model->fieldDepth = depth;
  // World size per cell and per vertex step: width 100, n 4 and cellSize 64 give cellWidth 25 and
  // spacingX 0.390625.
  model->cellWidth = width / static_cast<float>(n);
  model->cellDepth = depth / static_cast<float>(n);
  model->spacingX = model->cellWidth / static_cast<float>(cellSize);
  model->spacingZ = model->cellDepth / static_cast<float>(cellSize);
  auto* root = new CullNode();
  model->CullNodes().PushFront(root);
  // The root covers all n x n cells from (0,0); the remaining nodes are appended after it.
  model->BuildCullTree(root, 0, 0, n, nullptr);
  model->ResetTransform();
  model->visibleTable.assign(static_cast<size_t>(n) * n, 0);
  model->Update(0.0f);
  return finish();
}

int Model::BuildCullTree(CullNode* node, int column, int row, int size, ProgressCallback progress) {
  if (!node) return 0;
  // A leaf's index is column + row * cellsPerSide, the mesh order the height field builds; its box
  // is that mesh's box.
  if (size <= 1) {
    node->leafIndex = column + row * cellsPerSide;
    node->leafMesh = GetMesh(node->leafIndex);
    if (node->leafMesh) {
      node->boxMin = node->leafMesh->BoxMin();
      node->boxMax = node->leafMesh->BoxMax();
    }
  } else {
    // Four quadrants of half the size: for size 4 at (0,0) the children sit at (0,0), (2,0), (0,2)
    // and (2,2).
    const int half = size / 2;
    const int at[4][2] = {{column, row}, {column + half, row}, {column, row + half}, {column + half, row + half}};
    for (int i = 0; i < 4; ++i) {
      auto* child = new CullNode();
      CullNodes().PushBack(child);
      node->children[i] = child;
      // Children get no progress callback, so only the outermost call reports.
      BuildCullTree(child, at[i][0], at[i][1], half, nullptr);
      // The first child's box seeds the node's box and later children widen it, so the node bounds
      // all four.
      if (i == 0) {
        node->boxMin = child->boxMin;
        node->boxMax = child->boxMax;
      } else {
        node->boxMin = Vector3{std::fmin(node->boxMin.x, child->boxMin.x), std::fmin(node->boxMin.y, child->boxMin.y),
                               std::fmin(node->boxMin.z, child->boxMin.z)};
        node->boxMax = Vector3{std::fmax(node->boxMax.x, child->boxMax.x), std::fmax(node->boxMax.y, child->boxMax.y),
                               std::fmax(node->boxMax.z, child->boxMax.z)};
      }
    }
  }
  if (progress) progress(0);
  return 0;
}

void CullNode::Render(int* count, int* table) {
  // A node outside the view skips its whole subtree, so no leaf under it is drawn or marked.
  if (!IsBoxInView(corners, planes)) return;
  if (leafIndex >= 0) {
    if (!leafMesh) return;
    leafMesh->Render();
    // Entries are only ever set to 1 here; clearing the table between frames is left to the
    // caller.
    if (table) table[leafIndex] = 1;
    if (count) ++*count;
    return;
  }
  for (CullNode* c : children)
    if (c) c->Render(count, table);
}

bool Model::GetCellAt(float x, float z, int* column, int* row) const {
  if (cellsPerSide <= 0 || !(cellWidth > 0.0f) || !(cellDepth > 0.0f)) return false;
  // The field is a half-open range around the origin; x equal to fieldWidth / 2 is outside.
  if (x < -fieldWidth / 2.0f || x >= fieldWidth / 2.0f || z < -fieldDepth / 2.0f || z >= fieldDepth / 2.0f)
    return false;
  // fieldWidth 100 and cellWidth 25: x 30 gives (30 + 50) / 25 = 3.2, column 3; the clamp below
  // catches rounding just under the far edge.
  int c = static_cast<int>((x + fieldWidth / 2.0f) / cellWidth);
  int r = static_cast<int>((z + fieldDepth / 2.0f) / cellDepth);
  if (c >= cellsPerSide) c = cellsPerSide - 1;
  if (r >= cellsPerSide) r = cellsPerSide - 1;
  if (column) *column = c;
  if (row) *row = r;
  return true;
}

float Model::GetGroundHeight(float x, float z, Vector3* normal) const {
  int column = 0, row = 0;
  if (!GetCellAt(x, z, &column, &row)) return 0.0f;
  Mesh* cell = GetMesh(column + row * cellsPerSide);
  const int C = verticesPerCellSide;
  if (!cell || C < 2 || cell->Vertices().size() < static_cast<size_t>(C) * C) return 0.0f;
  const auto& v = cell->Vertices();
  const Vector3 p0 = v[0].position;
  // Quad index inside the cell, counted from the cell's first vertex, its minimum x and z corner.
  int i = static_cast<int>((x - p0.x) / spacingX);
  int k = static_cast<int>((z - p0.z) / spacingZ);
  // Rounding at a cell's far edge can step one past the last quad.
  i = i < 0 ? 0 : (i > C - 2 ? C - 2 : i);
  k = k < 0 ? 0 : (k > C - 2 ? C - 2 : k);
  const Vector3 A = v[static_cast<size_t>(k * C + i)].position;
  const Vector3 B = v[static_cast<size_t>(k * C + i + 1)].position;
  const Vector3 Cc = v[static_cast<size_t>((k + 1) * C + i)].position;
  const Vector3 D = v[static_cast<size_t>((k + 1) * C + i + 1)].position;
  // A, B, Cc, D are the quad's corners as QuadIndices made them, split along the B to Cc diagonal;
  // the sign of this 2D cross product picks the triangle the point lies in.
  const bool first = (x - Cc.x) * (z - B.z) - (z - Cc.z) * (x - B.x) < 0.0f;
  const Plane p = first ? PlaneFromPoints(A, B, Cc) : PlaneFromPoints(B, D, Cc);
  // A vertical segment from 1.1 to -1.1 times heightScale, reaching past every height the field
  // can hold.
  const Vector3 s0{x, 1.1f * heightScale, z}, s1{x, -1.1f * heightScale, z};
  const float d0 = PlaneValue(p, s0), d1 = PlaneValue(p, s1);
  // Both ends on one side of the plane, or a plane parallel to the segment, gives no crossing and
  // a height of 0.
  if (d0 == d1 || (d0 > 0.0f && d1 > 0.0f) || (d0 < 0.0f && d1 < 0.0f)) return 0.0f;
  // The plane value changes linearly along the segment: d0 6 and d1 -16 on a segment from 11 to
  // -11 give t 6/22 and a height of 11 - 22 * 6 / 22 = 5.
  const float t = d0 / (d0 - d1);
  if (normal) {
    *normal = NormalizedOrZero(Vector3{-p.a, -p.b, -p.c});
  }
  return s0.y + t * (s1.y - s0.y);
}

}  // namespace kiva
