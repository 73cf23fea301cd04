// X files: written by our writer and loaded back (frames, meshes, materials,
// textures, animation keys), key evaluation, refused forms and malformed or
// mutated files.
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/model_env.h"

namespace kiva::modeltest {
namespace {

class XFileTest : public ModelTest {
 protected:
  static XMeshDesc Quad(const std::string& name) {
    XMeshDesc m;
    m.name = name;
    m.positions = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    m.faces = {{0, 2, 1}, {1, 2, 3}};
    m.normals = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    m.uvs = {0, 1, 1, 1, 0, 0, 1, 0};
    m.materials.resize(3);
    m.materials[0].color[0] = 0.5f;
    m.materials[1].texture = "tex\\stone.bmp";
    m.faceMaterials = {0, 1};  // material 2 unused
    return m;
  }
  static XFrameDesc FrameAt(const std::string& name, float tx) {
    XFrameDesc f;
    f.name = name;
    f.hasMatrix = true;
    f.matrix[12] = tx;
    return f;
  }
  std::string Write(const XFileDesc& d, const std::string& name = "m.x") {
    const std::string path = Path(name);
    std::string error;
    EXPECT_TRUE(WriteXFile(path, d, &error)) << error;
    return path;
  }
  std::string WriteText(const std::string& text, const std::string& name = "t.x") {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(XFileTest, RoundTripFramesMeshesMaterialsTextures) {
  WritePack("3dtex.dat", {Entry{"stone", 4, 4, testenv::MakeImage(4, 4, [](int, int) { return 0xFF00FF00u; })}});
  SetModelTexturePack(Path("3dtex.dat").c_str());
  XFileDesc d;
  XFrameDesc root = FrameAt("Root", 1);
  XFrameDesc mid = FrameAt("Mid", 2);
  XFrameDesc leaf;  // no transform: identity
  leaf.name = "Leaf";
  leaf.meshes.push_back(Quad("LeafMesh"));
  mid.children.push_back(leaf);
  root.children.push_back(mid);
  d.frames.push_back(root);
  d.meshes.push_back(Quad("TopMesh"));
  Model* m = CreateModelFromX(Write(d).c_str(), nullptr);
  ASSERT_EQ(m->GetFrameCount(), 4);
  EXPECT_STREQ(m->GetFrame(0)->GetName(), "MASTER_FRAME");
  EXPECT_EQ(m->FindFrame("Leaf"), 3);
  ASSERT_EQ(m->GetMeshCount(), 2);
  EXPECT_EQ(m->FindMesh("TopMesh"), 1);
  Mesh* leafMesh = m->GetMesh(0);
  EXPECT_EQ(leafMesh->GetFrame(), m->GetFrame(3));
  EXPECT_EQ(m->GetMesh(1)->GetFrame(), m->GetFrame(0));
  EXPECT_EQ(leafMesh->GetVertexCount(), 4);
  EXPECT_EQ(leafMesh->GetIndexCount(), 6);
  // Material 2 was unused and dropped; the others keep their ranges.
  ASSERT_EQ(leafMesh->GetMaterialCount(), 2);
  EXPECT_FLOAT_EQ(leafMesh->GetMaterial(0)->GetMaterialPointer()->diffuse.r, 0.5f);
  EXPECT_FLOAT_EQ(leafMesh->GetMaterial(0)->GetMaterialPointer()->ambient.r, 0.5f);
  EXPECT_EQ(leafMesh->GetMaterial(1)->GetFirstIndex(), 3);
  EXPECT_EQ(leafMesh->GetMaterial(1)->GetTriangleCount(), 1);
  ASSERT_NE(leafMesh->GetMaterial(1)->GetTexture(0), nullptr);
  EXPECT_TRUE(leafMesh->GetMaterial(1)->GetTexture(0)->IsValid());
  EXPECT_EQ(leafMesh->GetMaterial(0)->GetTexture(0), nullptr);
  // Combined = leaf x mid x root: translation 3 along x.
  m->Update(0);
  EXPECT_FLOAT_EQ(m->GetFrame(3)->combined.Get(4, 1), 3.0f);
  EXPECT_FLOAT_EQ(leafMesh->GetWorld().Get(4, 1), 3.0f);
  m->Render();
  EXPECT_NE(ReadLog().find("} Frame 4 / Mesh 2 / "), std::string::npos);
}

TEST_F(XFileTest, AnimationKeysEvaluate) {
  XFileDesc d;
  d.frames.push_back(FrameAt("A", 5));
  d.frames.push_back(FrameAt("B", 0));
  d.frames.push_back(FrameAt("A", 7));  // a second frame with the same name
  XAnimationDesc scale;
  scale.frame = "A";
  scale.blocks.push_back({1, {{0, {1, 1, 1}}, {10, {3, 3, 3}}}});
  XAnimationDesc rot;
  rot.frame = "B";
  const float c = std::cos(3.14159265f / 4), s = std::sin(3.14159265f / 4);
  rot.blocks.push_back({0, {{0, {c, 0, s, 0}}, {10, {c, 0, s, 0}}}});
  rot.blocks.push_back({4, {{0, std::vector<float>(16, 1.0f)}, {10, std::vector<float>(16, 2.0f)}}});
  d.animations = {scale, rot};
  Model* m = CreateModelFromX(Write(d).c_str(), nullptr);
  ASSERT_EQ(m->KeySets().Count(), 2);
  Matrix4 out;
  m->GetFrameMatrix(&out, 1, 5.0f);
  EXPECT_FLOAT_EQ(out.Get(1, 1), 2.0f);
  EXPECT_FLOAT_EQ(out.Get(4, 1), 5.0f);  // file translation kept without position keys
  m->GetFrameMatrix(&out, 1, 25.0f);
  EXPECT_FLOAT_EQ(out.Get(1, 1), 3.0f);
  m->GetFrameMatrix(&out, 1, -4.0f);
  EXPECT_FLOAT_EQ(out.Get(1, 1), 1.0f);
  m->GetFrameMatrix(&out, 3, 5.0f);  // the namesake is animated too
  EXPECT_FLOAT_EQ(out.Get(1, 1), 2.0f);
  // Matrix keys win over rotation keys and are not interpolated.
  m->GetFrameMatrix(&out, 2, 4.0f);
  EXPECT_FLOAT_EQ(out.Get(2, 3), 1.0f);
  m->GetFrameMatrix(&out, 2, 6.0f);
  EXPECT_FLOAT_EQ(out.Get(2, 3), 2.0f);
  // Rotation keys alone: the conjugate, a -90 degree turn about Y.
  AnimationKeys* k = m->GetKeySet(1);
  k->matrices.clear();
  Matrix4 want;
  want.RotationY(-16384);
  ExpectMatrixNear(*k->RotationAt(3.0f), want);
}

TEST_F(XFileTest, SlerpTakesTheShortArc) {
  AnimationKeys k;
  // 0 and 340 degrees about Y: the short way is 20 degrees back.
  const double a = 340.0 * 3.14159265358979 / 180.0;
  k.rotations.push_back({0, 0, 0, 0, 1});
  k.rotations.push_back({10, 0, static_cast<float>(std::sin(a / 2)), 0, static_cast<float>(std::cos(a / 2))});
  Matrix4 want;
  // Halfway on the short arc: -10 degrees of the file's sense, +10 in ours.
  want.RotationY(static_cast<int>(-10.0 / 360.0 * 65536.0 * -1.0));
  ExpectMatrixNear(*k.RotationAt(5.0f), want, 2e-3f);
}

TEST_F(XFileTest, RefusedAndMalformedFilesGiveEmptyModels) {
  const std::string good = WriteXText([&] {
    XFileDesc d;
    XFrameDesc f = FrameAt("F", 1);
    f.meshes.push_back(Quad("Q"));
    d.frames.push_back(f);
    return d;
  }());
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"xof 0303bin 0032\x01\x02", "binary X files are not supported"},
      {"xof 0303tzip0032xxxx", "compressed X files are not supported"},
      {good.substr(0, good.size() / 2), "unbalanced braces"},
      {good + "}", "unexpected token"},
      {"xof 0303txt 0032\nMesh M { 100; 1.0;2.0;3.0;; 1; 3;0,1,2;; }\n", ""},
      {"xof 0303txt 0032\nMesh M { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,7;; }\n", ""},
      {"xof 0303txt 0032\nMesh M { 3; 0;0;0;,1;0;0;,0;1;0;; 2; 3;0,1,2;; }\n", ""},
  };
  for (const auto& c : cases) {
    std::string error;
    XObject root;
    const bool parsed = ParseXText(c.text, &root, &error);
    if (*c.why) {
      EXPECT_FALSE(parsed);
      EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    Model* m = CreateModelFromX(WriteText(c.text).c_str(), nullptr);
    EXPECT_EQ(m->GetMeshCount(), 0) << c.text;
    m->Update(0);
    m->Render();
  }
  Model* none = CreateModelFromX(Path("missing.x").c_str(), nullptr);
  EXPECT_EQ(none->GetMeshCount(), 0);
  EXPECT_EQ(none->GetFrameCount(), 1);
  EXPECT_NE(ReadLog().find("ERROR 列挙オブジェクトの作成に失敗\n"), std::string::npos);
}

// The loader calls progress after each of its steps: the master frame, the
// three set-up steps (the reader, the standard and the skinning templates),
// before and after the load, around each top-level object and after binding
// the bones. Each row names log lines and the progress call they must follow.
class XFileProgressTest : public XFileTest {
 protected:
  static void Mark(int) { marks_.push_back(self_->ReadLog().size()); }
  void SetUp() override {
    XFileTest::SetUp();
    self_ = this;
    marks_.clear();
  }
  void TearDown() override {
    self_ = nullptr;
    marks_.clear();
    XFileTest::TearDown();
  }
  static inline XFileProgressTest* self_ = nullptr;
  static inline std::vector<size_t> marks_;
};

TEST_F(XFileProgressTest, ProgressFollowsEachLoadingStepInOrder) {
  XFileDesc d;
  XFrameDesc f = FrameAt("F", 1);
  d.frames.push_back(f);
  d.meshes.push_back(Quad("M"));
  XAnimationDesc a;
  a.frame = "F";
  a.blocks.push_back({2, {{0, {1, 2, 3}}, {10, {4, 5, 6}}}});
  d.animations.push_back(a);
  const std::string good = Write(d, "progress.x");
  const std::string bad = WriteText("xof 0303txt 0032\nFrame F {", "cut.x");
  // References between the top-level objects (to a frame of the file and to
  // nothing) are passed over: the file loads, and they report no progress.
  const std::string referring = WriteText(
      "xof 0303txt 0032\n{ F }\nFrame F {\n FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,1,0,0,1;; }\n}\n"
      "{ Nowhere <10000000-0000-0000-0000-000000000000> }\n"
      "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n{ M }\n",
      "referring.x");
  const struct {
    std::string path;
    size_t calls;
    // {text, n}: the text is logged after progress call n (1-based), before call n + 1.
    std::vector<std::pair<std::string, size_t>> after;
  } rows[] = {
      // master frame, file object, templates, skinning templates; then the
      // log of the path and the enumerator error.
      {Path("missing.x"), 4, {{Path("missing.x") + " {\n", 4}, {"ERROR 列挙オブジェクトの作成に失敗", 4}}},
      {bad, 4, {{bad + " {\n", 4}, {"ERROR 列挙オブジェクトの作成に失敗", 4}}},
      // then 5 before the load; the frame 6, 7; the mesh 8, 9; the animation
      // set 10, 11; the bones 12; after the load 13.
      {good, 13, {{good + " {\n", 4}, {"\tMesh { Vertex 4, Index 6", 8}, {"} Frame 2 / Mesh 1 / ", 12}}},
      // the frame 6, 7; the mesh 8, 9; the bones 10; after the load 11.
      {referring, 11, {{"\tMesh { Vertex 3, Index 3", 8}, {"} Frame 2 / Mesh 1 / ", 10}}},
  };
  for (const auto& row : rows) {
    ClearLog();
    marks_.clear();
    Model* m = CreateModelFromX(row.path.c_str(), Mark);
    const std::string log = ReadLog();
    ASSERT_EQ(marks_.size(), row.calls) << row.path;
    for (const auto& [text, n] : row.after) {
      const size_t at = log.find(text);
      ASSERT_NE(at, std::string::npos) << text;
      EXPECT_GE(at, marks_[n - 1]) << text << " comes before progress call " << n;
      if (n < marks_.size()) {
        EXPECT_LT(at, marks_[n]) << text << " comes after progress call " << n + 1;
      }
    }
    m->Release();
  }
}

// A material's texture file is looked up by its bare name in the program's
// folder (not beside the X file), then under the name without its extension
// in the model texture pack.
TEST_F(XFileTest, MaterialTexturesAreLookedUpBesideTheProgramThenInThePack) {
  auto writePng = [](const std::string& path, int size) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 200);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) << path;
  };
  const std::string own = "xfile_test_" + std::to_string(static_cast<long>(getpid())) + ".bmp";
  // The program's folder: the current one when no program folder was recorded.
  const std::string dir = *GetModuleDirectory() ? GetModuleDirectory() : std::filesystem::current_path().string();
  const std::string ownPath = dir + "/" + own;
  writePng(ownPath, 8);           // beside the program
  writePng(Path("near.bmp"), 2);  // beside the X file only
  WritePack("3dtex.dat", {Entry{"near", 4, 4, testenv::MakeImage(4, 4, [](int, int) { return 0xFF00FF00u; })}});
  SetModelTexturePack(Path("3dtex.dat").c_str());
  XFileDesc d;
  XMeshDesc q = Quad("Q");
  q.materials.resize(2);
  q.materials[0].texture = "tex\\" + own;
  q.materials[1].texture = "tex\\near.bmp";
  q.faceMaterials = {0, 1};
  d.meshes.push_back(q);
  Model* m = CreateModelFromX(Write(d).c_str(), nullptr);
  std::filesystem::remove(ownPath);
  ASSERT_EQ(m->GetMeshCount(), 1);
  Mesh* mesh = m->GetMesh(0);
  ASSERT_EQ(mesh->GetMaterialCount(), 2);
  Texture* fromProgram = mesh->GetMaterial(0)->GetTexture(0);
  Texture* fromPack = mesh->GetMaterial(1)->GetTexture(0);
  EXPECT_EQ(fromProgram ? fromProgram->GetWidth() : 0, 8);
  EXPECT_EQ(fromPack ? fromPack->GetWidth() : 0, 4);
}

TEST_F(XFileTest, BadAnimationKeysAreRefused) {
  const std::string text =
      "xof 0303txt 0032\nFrame F { }\nAnimationSet S {\n Animation {\n  { F }\n"
      "  AnimationKey { 1; 2; 10;3;1,1,1;;, 5;3;2,2,2;;; }\n"   // times going back
      "  AnimationKey { 2; 9; 0;3;1,1,1;;; }\n"                 // count beyond the data
      "  AnimationKey { 0; 1; 0;3;1,0,0;;; }\n"                 // wrong value count
      " }\n}\n";
  Model* m = CreateModelFromX(WriteText(text).c_str(), nullptr);
  ASSERT_EQ(m->KeySets().Count(), 1);
  AnimationKeys* k = m->GetKeySet(0);
  EXPECT_TRUE(k->scales.empty());
  EXPECT_TRUE(k->positions.empty());
  EXPECT_TRUE(k->rotations.empty());
  m->Update(3.0f);
  EXPECT_NE(ReadLog().find("アニメーションキーの時間が増加していません"), std::string::npos);
}

TEST_F(XFileTest, SkinnedMeshWithoutBoneFramesDrawsWithIdentity) {
  XFileDesc d;
  XMeshDesc m = Quad("Skin");
  m.materials.resize(1);
  m.faceMaterials = {0, 0};
  XSkinDesc bone;
  bone.bone = "NoSuchBone";
  bone.vertices = {0, 1, 2, 3};
  bone.weights = {1, 1, 1, 1};
  m.skin.push_back(bone);
  d.meshes.push_back(m);
  Model* model = CreateModelFromX(Write(d).c_str(), nullptr);
  ASSERT_EQ(model->GetMeshCount(), 1);
  EXPECT_EQ(model->GetMesh(0)->GetKind(), 2);
  EXPECT_EQ(model->GetMesh(0)->GetStride(), 52);
  model->Update(0);
  model->Render();
  float c26[4];
  ASSERT_TRUE(platform::gfx::NullShaderConstant(26, c26));
  EXPECT_FLOAT_EQ(c26[0], 1.0f);
  EXPECT_FLOAT_EQ(c26[1], 0.0f);
}

TEST_F(XFileTest, MutatedCorpusNeverCrashes) {
  XFileDesc d;
  XFrameDesc f = FrameAt("F", 1);
  f.meshes.push_back(Quad("Q"));
  d.frames.push_back(f);
  XAnimationDesc a;
  a.frame = "F";
  a.blocks.push_back({2, {{0, {1, 2, 3}}, {10, {4, 5, 6}}}});
  d.animations.push_back(a);
  const std::string base = WriteXText(d);
  SeedRandom(1234);
  const char inserts[] = "{};,\"<>-9 x";
  for (int i = 0; i < 300; ++i) {
    std::string t = base;
    const int edits = RandInt(1, 6);
    for (int e = 0; e < edits; ++e) {
      const size_t at = static_cast<size_t>(RandInt(16, static_cast<int>(t.size()) - 1));
      switch (RandInt(0, 3)) {
        case 0: t.erase(at, static_cast<size_t>(RandInt(1, 8))); break;
        case 1: t.insert(at, 1, inserts[RandInt(0, static_cast<int>(sizeof inserts) - 2)]); break;
        case 2: t[at] = static_cast<char>(RandInt(32, 126)); break;
        default: t.resize(at); break;
      }
      if (t.size() < 20) t = base;
    }
    Model* m = CreateModelFromX(WriteText(t, "mut.x").c_str(), nullptr);
    m->Update(static_cast<float>(i % 12));
    m->Render();
    m->Release();
  }
}

}  // namespace
}  // namespace kiva::modeltest
