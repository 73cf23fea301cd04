// Generated shapes: vertex and index layouts, error cases, height fields
// with their culling quadtree and ground heights.
#include "support/model_env.h"

namespace kiva::modeltest {
namespace {

// Fixture that builds height maps as one-entry packs and loads them as surfaces.
class GenModelTest : public ModelTest {
 protected:
  // A FORMAT_WIDEUSE surface of size x size whose red channel is red(x, y).
  template <class F>
  Surface* HeightMap(int size, F red) {
    // The height goes into bits 16–23 (red), with an opaque alpha byte.
    const std::string pack = WritePack("hm.dat", {Entry{"height", size, size, testenv::MakeImage(size, size, [&](int x, int y) {
                                                    return 0xFF000000u | (static_cast<uint32_t>(red(x, y)) << 16);
                                                  })}});
    return CreateSurfaceFromPack(pack.c_str(), "HEIGHT", FORMAT_WIDEUSE, nullptr);
  }
};

TEST_F(GenModelTest, PlaneXYCardLayout) {
  // A 320 by 320 plane with 2 vertices per axis gives 4 vertices and 2 triangles, centred on the
  // origin.
  Model* m = CreatePlaneModelXY(320, 320, 2, 2, 1.0f, nullptr);
  ASSERT_EQ(m->GetMeshCount(), 1);
  Mesh* mesh = m->GetMesh(0);
  EXPECT_STREQ(m->GetMasterFrame()->GetName(), "Frame_Plane_00");
  EXPECT_STREQ(mesh->GetName(), "Mesh_Plane_00");
  ASSERT_EQ(mesh->GetVertexCount(), 4);
  const std::vector<uint16_t> want = {2, 1, 0, 3, 1, 2};
  EXPECT_EQ(mesh->Indices(), want);
  const auto& v = mesh->Vertices();
  // Vertex 0 at (-160,-160) gets v 1, and vertex 3 at (160,160) gets v 0, so v runs opposite to
  // the position axis.
  ExpectVec(v[0].position, -160, -160, 0);
  EXPECT_FLOAT_EQ(v[0].u, 0.0f);
  EXPECT_FLOAT_EQ(v[0].v, 1.0f);
  ExpectVec(v[3].position, 160, 160, 0);
  EXPECT_FLOAT_EQ(v[3].u, 1.0f);
  EXPECT_FLOAT_EQ(v[3].v, 0.0f);
  EXPECT_EQ(mesh->GetKind(), 0);
  EXPECT_EQ(mesh->GetStride(), 36);
  EXPECT_EQ(mesh->GetMaterial(0)->GetTriangleCount(), 2);
  // uvScale 2 stretches u over -0.5 .. 1.5; a second plane advances the serial.
  Model* m2 = CreatePlaneModelXZ(10, 10, 2, 2, 2.0f, nullptr);
  EXPECT_FLOAT_EQ(m2->GetMesh(0)->Vertices()[0].u, -0.5f);
  EXPECT_FLOAT_EQ(m2->GetMesh(0)->Vertices()[1].u, 1.5f);
  EXPECT_STREQ(m2->GetMesh(0)->GetName(), "Mesh_Plane_01");
  // On the XZ plane the depth of 10 spans -5 to 5, so vertex 3 sits at z 5.
  EXPECT_FLOAT_EQ(m2->GetMesh(0)->Vertices()[3].position.z, 5.0f);
}

TEST_F(GenModelTest, BadShapeParametersGiveEmptyModels) {
  // A single vertex along one axis is refused, and the model comes back with no mesh and no frame.
  Model* p = CreatePlaneModelXZ(100, 100, 1, 5, 1, nullptr);
  EXPECT_EQ(p->GetMeshCount(), 0);
  EXPECT_EQ(p->GetFrameCount(), 0);
  Model* s = CreateSphereModel(1, 1, 1, 2, 8, nullptr);
  EXPECT_EQ(s->GetMeshCount(), 0);
  // Update and Render are still called on the empty models to show that they accept them.
  p->Render();
  s->Update(0);
  s->Render();
  const std::string log = ReadLog();
  EXPECT_NE(log.find("Error 頂点数は最低でも各軸2つ必要です\n"), std::string::npos);
  EXPECT_NE(log.find("Error スライスとスタックが少なすぎます\n"), std::string::npos);
}

TEST_F(GenModelTest, CubeAndSphereCounts) {
  Model* c = CreateCubeModel(2, 2, 2, nullptr);
  Mesh* cm = c->GetMesh(0);
  // 24 vertices are six faces of four, each face with its own normal. 36 indices are 12 triangles.
  EXPECT_EQ(cm->GetVertexCount(), 24);
  EXPECT_EQ(cm->GetIndexCount(), 36);
  ExpectVec(cm->BoxMin(), -1, -1, -1);
  ExpectVec(cm->BoxMax(), 1, 1, 1);
  // Face 2 (-Z): corners (-,+,-) (+,+,-) (-,-,-) (+,-,-), triangles (8,9,10) (11,10,9).
  ExpectVec(cm->Vertices()[8].position, -1, 1, -1);
  ExpectVec(cm->Vertices()[11].position, 1, -1, -1);
  ExpectVec(cm->Vertices()[8].normal, 0, 0, -1);
  EXPECT_EQ(cm->Indices()[12], 8);
  EXPECT_EQ(cm->Indices()[15], 11);

  Model* s = CreateSphereModel(1, 1, 1, 3, 4, nullptr);
  Mesh* sm = s->GetMesh(0);
  // 15 vertices are three rings of five, with indices 0–4 at the top pole and 14 at the bottom. 48
  // indices are 2 bands × 4 segments × 2 triangles × 3.
  EXPECT_EQ(sm->GetVertexCount(), 15);
  EXPECT_EQ(sm->GetIndexCount(), 48);
  for (int j = 0; j < 5; ++j) ExpectVec(sm->Vertices()[j].position, 0, 1, 0);
  ExpectVec(sm->Vertices()[14].position, 0, -1, 0);
  // Middle ring, j = 1: phi = 3/2 pi -> (-1, 0, 0).
  ExpectVec(sm->Vertices()[6].position, -1, 0, 0);
  EXPECT_FLOAT_EQ(sm->Vertices()[6].u, 0.75f);
  EXPECT_FLOAT_EQ(sm->Vertices()[6].v, 0.5f);
}

TEST_F(GenModelTest, HeightFieldCellsCullingAndGround) {
  Surface* hm = HeightMap(129, [](int, int) { return 128; });
  ASSERT_TRUE(hm->IsValid()) << ReadLog();
  // 129 pixels in 16 cells gives 8 pixels per cell. Each cell mesh then has 9×9 = 81 vertices and
  // 8×8×2×3 = 384 indices.
  Model* m = CreateHeightFieldModel(hm, 16, 2000, 2000, 250, 10, nullptr);
  ASSERT_EQ(m->GetMeshCount(), 256);
  EXPECT_EQ(m->GetMesh(0)->GetVertexCount(), 81);
  EXPECT_EQ(m->GetMesh(0)->GetIndexCount(), 384);
  // Mesh 17 is row 1, column 1, since 17 = 1×16 + 1.
  EXPECT_STREQ(m->GetMesh(17)->GetName(), "HightField_00_1_1");
  // The culling tree has one node per quadtree level, from the root down to the 256 cells.
  EXPECT_EQ(m->CullNodes().Count(), 1 + 4 + 16 + 64 + 256);
  // Flat field of red 128.
  Vector3 n{};
  // Height is red × heightScale / 255, so 128 × 250 / 255 ≈ 125.49 anywhere on the flat field.
  EXPECT_NEAR(m->GetGroundHeight(13.0f, -421.5f, &n), 128.0f * 250.0f / 255.0f, 1e-3f);
  ExpectVec(n, 0, 1, 0);
  // The field spans -1000 to 1000, so x 1500 lies outside it and gets height 0.
  EXPECT_EQ(m->GetGroundHeight(1500.0f, 0.0f, nullptr), 0.0f);
  int col = -1, row = -1;
  ASSERT_TRUE(m->GetCellAt(-1000.0f, 999.0f, &col, &row));
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 15);
  EXPECT_FALSE(m->GetCellAt(1000.0f, 0.0f, &col, &row));

  // Seen from above the centre, a narrow view covers only the middle cells.
  camera_->SetPerspective(10.0f, 1.0f, 5000.0f, 1.0f);
  const Vector3 eye{0.0f, 2000.0f, 0.0f}, at{0.0f, 0.0f, 0.0f}, up{0.0f, 0.0f, 1.0f};
  camera_->LookAt(eye, at, &up);
  camera_->Update();
  camera_->Apply();
  m->Render();
  const int visible = m->GetVisibleCellCount();
  int marked = 0;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) marked += m->IsCellVisible(c, r);
  // The visible count must equal the number of cells flagged visible after Render.
  EXPECT_EQ(visible, marked);
  // The view is about 350 units wide at the ground: the 2 x 2 centre cells
  // of 125 units, plus their neighbours that the view reaches.
  EXPECT_EQ(visible, 16);
  EXPECT_EQ(m->IsCellVisible(7, 7), 1);
  EXPECT_EQ(m->IsCellVisible(0, 0), 0);
  hm->Release();
}

TEST_F(GenModelTest, HeightFieldPixelHeightsAndSlope) {
  // Red rises by 2 per pixel along x: a slope of heightScale * 2 / 255 per pixel.
  Surface* hm = HeightMap(17, [](int x, int) { return x * 2; });
  // 17 pixels in 2 cells gives 8 pixels per cell. The 160-unit field gives 10 units per pixel, and
  // a heightScale of 255 makes height equal to red.
  Model* m = CreateHeightFieldModel(hm, 2, 160, 160, 255, 1, nullptr);
  ASSERT_EQ(m->GetMeshCount(), 4);
  // Vertex 8 of mesh 0 is pixel column 8, whose red is 16.
  EXPECT_FLOAT_EQ(m->GetMesh(0)->Vertices()[8].position.y, 16.0f);
  // x = 0 is pixel 8: height 16.
  EXPECT_NEAR(m->GetGroundHeight(0.0f, 5.0f, nullptr), 16.0f, 1e-3f);
  Vector3 n{};
  // 5 units is half a 10-unit pixel, so red rises by 1 and the height is 17. The normal leans
  // toward -x, against the rising slope.
  EXPECT_NEAR(m->GetGroundHeight(5.0f, 5.0f, &n), 16.0f + 5.0f * 2.0f / 10.0f, 1e-3f);
  EXPECT_LT(n.x, 0.0f);
  EXPECT_GT(n.y, 0.0f);
  hm->Release();
}

TEST_F(GenModelTest, HeightFieldBadInputFailsCleanly) {
  Surface* square = HeightMap(129, [](int, int) { return 0; });
  Surface* wrong = HeightMap(128, [](int, int) { return 0; });
  Surface* missing = CreateSurfaceFromPack(Path("none.dat").c_str(), "HEIGHT", FORMAT_WIDEUSE, nullptr);
  // 17 x 20: not square; with 16 cells 17 is not 16 cells of 1 pixel plus one
  // either (both lines), with 4 cells of 4 pixels it is.
  Surface* oblong = CreateSurfaceFromPack(
      WritePack("oblong.dat", {Entry{"height", 17, 20, testenv::MakeImage(17, 20, [](int, int) { return 0xFF000000u; })}})
          .c_str(),
      "HEIGHT", FORMAT_WIDEUSE, nullptr);
  // log2 is a second message that must appear, and notLogged is one that must be absent.
  struct Case {
    Surface* s;
    int n;
    const char* log;
    const char* log2 = nullptr;
    const char* notLogged = nullptr;
  } cases[] = {
      {oblong, 16, "ERROR : 画像サイズが正方形では有りません\n", "ERROR : 画像サイズが不正です\n"},
      {oblong, 4, "ERROR : 画像サイズが正方形では有りません\n", nullptr, "ERROR : 画像サイズが不正です"},
      {wrong, 16, "ERROR : 画像サイズが不正です"},
      {missing, 16, "ERROR : 高さマップのサーフェイスがありません"},
      {nullptr, 16, "ERROR : 高さマップのサーフェイスがありません"},
      {square, 0, "ERROR : 画像サイズが不正です"},
      {square, -4, "ERROR : 画像サイズが不正です"},
      {square, 200, "ERROR : 画像サイズが不正です"},
  };
  for (const Case& c : cases) {
    // The log is cleared per case so that messages from earlier cases cannot satisfy later checks.
    ClearLog();
    Model* m = CreateHeightFieldModel(c.s, c.n, 100, 100, 10, 1, nullptr);
    EXPECT_EQ(m->GetMeshCount(), 0) << c.n;
    EXPECT_NE(ReadLog().find(c.log), std::string::npos) << c.n;
    if (c.log2) {
      EXPECT_NE(ReadLog().find(c.log2), std::string::npos) << c.n;
    }
    if (c.notLogged) {
      EXPECT_EQ(ReadLog().find(c.notLogged), std::string::npos) << c.n;
    }
    // Refused models answer ground and visibility queries with 0, and still accept Update and
    // Render.
    EXPECT_EQ(m->GetGroundHeight(0, 0, nullptr), 0.0f);
    EXPECT_EQ(m->IsCellVisible(0, 0), 0);
    m->Update(0);
    m->Render();
  }
  square->Release();
  wrong->Release();
  missing->Release();
  oblong->Release();
}

}  // namespace
}  // namespace kiva::modeltest
