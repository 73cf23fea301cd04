// Sprite batches on the null device: queue layout, texture coordinates,
// clipping, full queues, the depth sort, drawing and device loss.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/sprite/sprite.h"
#include "support/sprite_env.h"

namespace kiva {
namespace {

namespace pg = platform::gfx;

class SpriteTest : public spriteenv::SpriteGfxTest {
 protected:

  Texture* BlankTexture(int w, int h) {
    Texture* t = CreateBlankTexture(w, h, 1, nullptr);
    EXPECT_TRUE(t->IsValid());
    return t;
  }

  static std::vector<SpriteVertex> Queue(const Sprite* s) {
    std::vector<SpriteVertex> out;
    SpriteVertex v{};
    for (uint32_t i = 0; s->GetQueuedVertex(i, &v); ++i) out.push_back(v);
    return out;
  }
};

TEST_F(SpriteTest, CreateSizesQueueAndBufferFromStagesAndQuads) {
  Sprite* s = CreateSprite(1024, 2, 1);
  EXPECT_EQ(s->GetStride(), 36);
  EXPECT_EQ(s->GetVertexFormat(), 0x244u);
  EXPECT_EQ(s->GetMaxPolygons(), 2048);
  ASSERT_NE(s->GetVertexBuffer(), nullptr);
  EXPECT_EQ(s->GetVertexBuffer()->Length(), 221184u);
  const std::string log = ReadLog();
  EXPECT_NE(log.find("○ CreateSprite  / ID [0x"), std::string::npos);
  EXPECT_NE(log.find("Normal Blend / MaxPolygon 2048 / MaxVertex 6144 / 792 KByteUse / Complete!"),
            std::string::npos)
      << log;
  const struct {
    int stages;
    int stride;
    uint32_t fvf;
  } kCases[] = {{0, 20, 0x044}, {1, 28, 0x144}, {3, 44, 0x344}, {4, 52, 0x444}};
  for (const auto& c : kCases) {
    Sprite* t = CreateSprite(4, c.stages, 0);
    EXPECT_EQ(t->GetStride(), c.stride);
    EXPECT_EQ(t->GetVertexFormat(), c.fvf);
    t->Release();
  }
  EXPECT_EQ(GetSpriteCount(), 1);
  s->Release();
  EXPECT_EQ(GetSpriteCount(), 0);
  EXPECT_NE(ReadLog().find("● ReleaseSprite  / ID [0x"), std::string::npos);
}

TEST_F(SpriteTest, DepthOutsideRangeIsRefused) {
  Sprite* s = CreateSprite(16, 1, 1);
  const RectI dst{0, 0, 8, 8};
  const RectI src{0, 0, 8, 8};
  EXPECT_EQ(s->Draw(dst, 65535.0f, &src, 0xFFFFFFFF, 1), 1);
  EXPECT_EQ(s->GetPolygonCount(), 2u);
  SpriteVertex v{};
  ASSERT_TRUE(s->GetQueuedVertex(0, &v));
  EXPECT_FLOAT_EQ(v.z, 65535.0f / 65536.0f);
  EXPECT_EQ(s->Draw(dst, 65535.5f, &src, 0xFFFFFFFF, 1), 0);
  EXPECT_EQ(s->Draw(dst, -0.1f, &src, 0xFFFFFFFF, 1), 0);
  const PointF quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const RectF srcF{0, 0, 1, 1};
  EXPECT_EQ(s->DrawQuadF(quad, 70000.0f, &srcF, 0, 1), 0);
  EXPECT_EQ(s->GetPolygonCount(), 2u);
  s->Release();
}

TEST_F(SpriteTest, DrawMapsSourceEdgesExactlyAndOtherDrawsInsetHalfTexel) {
  Texture* tex = BlankTexture(64, 64);
  Sprite* s = CreateSprite(16, 1, 1);
  s->SetTexture(tex, 0);
  const RectI dst{10, 20, 42, 52};
  const RectI src{0, 0, 32, 32};
  s->Draw(dst, 0.0f, &src, 0xFFFFFFFF, 1);
  std::vector<SpriteVertex> q = Queue(s);
  ASSERT_EQ(q.size(), 6u);
  // Triangles (P0, P1, P2) and (P2, P3, P0).
  EXPECT_FLOAT_EQ(q[0].x, 9.5f);
  EXPECT_FLOAT_EQ(q[0].y, 19.5f);
  EXPECT_FLOAT_EQ(q[2].x, 41.5f);
  EXPECT_FLOAT_EQ(q[2].y, 51.5f);
  EXPECT_FLOAT_EQ(q[4].x, 9.5f);
  EXPECT_FLOAT_EQ(q[4].y, 51.5f);
  EXPECT_EQ(q[0].uv[0][0], 0.0f);
  EXPECT_EQ(q[1].uv[0][0], 0.5f);
  EXPECT_EQ(q[2].uv[0][1], 0.5f);
  EXPECT_EQ(q[0].rhw, 1.0f);

  s->Clear();
  const Color32 colors[4] = {1, 2, 3, 4};
  s->DrawGradient(dst, 0.0f, &src, colors, 1);
  q = Queue(s);
  ASSERT_EQ(q.size(), 6u);
  EXPECT_FLOAT_EQ(q[0].uv[0][0], 0.5f / 64.0f);
  EXPECT_FLOAT_EQ(q[1].uv[0][0], 31.5f / 64.0f);
  // Corner colours in the order top-left, top-right, bottom-right, bottom-left.
  EXPECT_EQ(q[0].color, 1u);
  EXPECT_EQ(q[1].color, 2u);
  EXPECT_EQ(q[2].color, 3u);
  EXPECT_EQ(q[4].color, 4u);
  s->Release();
  tex->Release();
}

TEST_F(SpriteTest, RotateQuadTiltAndStripCorners) {
  Sprite* s = CreateSprite(64, 0, 1);
  // A quarter turn about the top-left corner.
  s->DrawRotate(RectI{100, 100, 110, 104}, 0.0f, nullptr, 0xFFFFFFFF, 0x4000, 0, 0, 0);
  std::vector<SpriteVertex> q = Queue(s);
  ASSERT_EQ(q.size(), 6u);
  EXPECT_NEAR(q[1].x, 100.0f - 0.5f, 1e-3);  // (110, 100) -> (100, 110)
  EXPECT_NEAR(q[1].y, 110.0f - 0.5f, 1e-3);

  s->Clear();
  s->DrawQuad(0, 0, 10, 1, 11, 12, 2, 9, 0.0f, nullptr, 0xFFFFFFFF, 0);
  q = Queue(s);
  EXPECT_FLOAT_EQ(q[1].x, 9.5f);
  EXPECT_FLOAT_EQ(q[4].y, 8.5f);

  // A tilt of zero angles is the flat rectangle, rhw 1.
  s->Clear();
  s->DrawTilt(RectI{10, 10, 30, 20}, 0.0f, nullptr, 0xFFFFFFFF, 0, 0, 0, 0);
  q = Queue(s);
  EXPECT_NEAR(q[0].x, 9.5f, 1e-4);
  EXPECT_NEAR(q[2].y, 19.5f, 1e-4);
  EXPECT_NEAR(q[0].rhw, 1.0f, 1e-6);
  // Yawing a quarter turn brings one edge nearer: rhw differs between sides.
  s->Clear();
  s->DrawTilt(RectI{10, 10, 30, 20}, 0.0f, nullptr, 0xFFFFFFFF, 0x1000, 0, 0, 0);
  q = Queue(s);
  EXPECT_NE(q[0].rhw, q[1].rhw);

  s->Clear();
  const PointF pts[3] = {{0, 0}, {10, 0}, {20, 0}};
  const float hw[3] = {2, 2, 2};
  const Angle16 ang[3] = {0, 0, 0};
  const Color32 col[3] = {5, 6, 7};
  EXPECT_EQ(s->DrawStripF(pts, 0.0f, hw, ang, col, RectF{0, 0, 1, 1}, 3), 1);
  EXPECT_EQ(s->GetPolygonCount(), 4u);
  q = Queue(s);
  EXPECT_FLOAT_EQ(q[0].y, -2.5f);  // left edge of point 0
  EXPECT_FLOAT_EQ(q[1].y, 1.5f);   // right edge
  EXPECT_EQ(q[0].color, 5u);
  EXPECT_EQ(s->DrawStripF(pts, 0.0f, hw, ang, col, RectF{0, 0, 1, 1}, 1), 1);
  EXPECT_EQ(s->GetPolygonCount(), 4u);
  s->Release();
}

// A strip takes any number of points, and each strip form keeps its own
// texture coordinates: with stage 0 emptied, DrawStrip reuses what DrawStrip
// last computed, not what DrawStripF did.
TEST_F(SpriteTest, StripsTakeEveryPointAndKeepTheirOwnCoordinates) {
  constexpr int kPoints = 1500;
  Sprite* s = CreateSprite(2 * kPoints, 1, 1);
  std::vector<PointF> pts;
  std::vector<int32_t> xs, ys;
  for (int i = 0; i < kPoints; ++i) {
    pts.push_back(PointF{static_cast<float>(i), 0.0f});
    xs.push_back(i);
    ys.push_back(0);
  }
  const std::vector<float> hw(kPoints, 1.0f);
  const std::vector<Angle16> ang(kPoints, 0);
  const std::vector<Color32> col(kPoints, 0xFFFFFFFF);
  EXPECT_EQ(s->DrawStripF(pts.data(), 0.0f, hw.data(), ang.data(), col.data(), RectF{0, 0, 1, 1}, kPoints), 1);
  EXPECT_EQ(s->GetPolygonCount(), 2u * (kPoints - 1));
  SpriteVertex last{};
  // The last triangle is (left n-1, right n-1, right n-2).
  ASSERT_TRUE(s->GetQueuedVertex(s->GetPolygonCount() * 3 - 2, &last));
  EXPECT_FLOAT_EQ(last.x, kPoints - 1 - 0.5f);  // the band reaches the last point
  s->Clear();
  EXPECT_EQ(s->DrawStrip(xs.data(), ys.data(), 0.0f, hw.data(), ang.data(), col.data(), RectI{0, 0, 1, 1}, kPoints), 1);
  EXPECT_EQ(s->GetPolygonCount(), 2u * (kPoints - 1));

  Texture* tex = BlankTexture(64, 64);
  s->SetTexture(tex, 0);
  const float half = GetTexelInset();
  s->Clear();
  s->DrawStrip(xs.data(), ys.data(), 0.0f, hw.data(), ang.data(), col.data(), RectI{0, 0, 16, 16}, 2);
  s->DrawStripF(pts.data(), 0.0f, hw.data(), ang.data(), col.data(), RectF{32, 32, 64, 64}, 2);
  s->SetTexture(nullptr, 0);
  s->Clear();
  s->DrawStrip(xs.data(), ys.data(), 0.0f, hw.data(), ang.data(), col.data(), RectI{0, 0, 64, 64}, 2);
  std::vector<SpriteVertex> q = Queue(s);
  ASSERT_EQ(q.size(), 6u);
  EXPECT_FLOAT_EQ(q[0].uv[0][0], half / 64.0f);           // DrawStrip's own uL
  EXPECT_FLOAT_EQ(q[1].uv[0][0], (16.0f - half) / 64.0f);  // and uR
  s->Release();
  tex->Release();
}

TEST_F(SpriteTest, ZoomAndPerspectiveScaleAboutTheirCentres) {
  Sprite* s = CreateSprite(8, 0, 1);
  s->SetZoom(100.0f, 100.0f, 2.0f);
  s->Draw(RectI{110, 100, 120, 110}, 0.0f, nullptr, 0, 0);
  std::vector<SpriteVertex> q = Queue(s);
  EXPECT_FLOAT_EQ(q[0].x, 119.5f);
  EXPECT_FLOAT_EQ(q[1].x, 139.5f);
  s->ResetZoom();
  s->Clear();
  // Strength 65536 per unit: at z = base + 1 the scale is 1/2.
  s->SetPerspective(0.0f, 0.0f, 10.0f, 65536.0f);
  s->Draw(RectI{0, 0, 40, 40}, 11.0f, nullptr, 0, 0);
  q = Queue(s);
  EXPECT_FLOAT_EQ(q[1].x, 19.5f);
  s->Release();
}

TEST_F(SpriteTest, ClippingKeepsOnlyTheInsidePart) {
  Sprite* s = CreateSprite(32, 0, 1);
  const RectI clip{0, 0, 100, 100};
  s->SetClipRect(&clip);
  s->Draw(RectI{200, 200, 220, 220}, 0.0f, nullptr, 0, 0);
  EXPECT_EQ(s->GetPolygonCount(), 0u);
  s->Draw(RectI{50, 10, 150, 20}, 0.0f, nullptr, 0, 0);
  ASSERT_GT(s->GetPolygonCount(), 0u);
  for (const SpriteVertex& v : Queue(s)) {
    EXPECT_LE(v.x, 100.0f);
    EXPECT_GE(v.x, 49.5f);
  }
  s->SetClipRect(nullptr);
  s->Clear();
  s->Draw(RectI{200, 200, 220, 220}, 0.0f, nullptr, 0, 0);
  EXPECT_EQ(s->GetPolygonCount(), 2u);
  s->Release();
}

TEST_F(SpriteTest, FullQueueRefusesFurtherTriangles) {
  Sprite* s = CreateSprite(2, 0, 1);  // 4 triangles
  SpriteVertex v{};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s->AddTriangle(v, v, v, 0.0f), 1);
  // One triangle still fits, the second is dropped; the draw still says 1.
  EXPECT_EQ(s->Draw(RectI{0, 0, 4, 4}, 0.0f, nullptr, 0, 0), 1);
  EXPECT_EQ(s->GetPolygonCount(), 4u);
  EXPECT_EQ(s->GetQueuedBytes(), 4 * 3 * 20);
  EXPECT_EQ(s->Draw(RectI{0, 0, 4, 4}, 0.0f, nullptr, 0, 0), 1);
  EXPECT_EQ(s->GetPolygonCount(), 4u);

  // Clipped without depth sort: all pieces must fit below the maximum.
  s->Clear();
  const RectI clip{0, 0, 10, 10};
  s->SetClipRect(&clip);
  SpriteVertex a{}, b{}, c{};
  a.x = 5, a.y = 5, b.x = 20, b.y = 5, c.x = 5, c.y = 20;  // one corner cut: 2 pieces
  for (int i = 0; i < 2; ++i) EXPECT_EQ(s->AddTriangle(a, a, a, 0.0f), 1);
  EXPECT_EQ(s->AddTriangle(a, b, c, 0.0f), 0);
  EXPECT_EQ(s->GetPolygonCount(), 2u);

  // Depth-sorted: pieces go in one by one until the queue is full.
  s->SetDepthSort(1);
  for (int i = 0; i < 3; ++i) s->AddTriangle(a, a, a, 0.0f);
  EXPECT_EQ(s->AddTriangle(a, b, c, 0.0f), 0);
  EXPECT_EQ(s->GetPolygonCount(), 4u);
  s->Release();
}

// Rectangles R1, R2, R3 at z 10, 500, 10, each as its triangles t1, t2.
void QueueThree(Sprite* s) {
  s->Draw(RectI{0, 0, 10, 10}, 10.0f, nullptr, 1, 0);
  s->Draw(RectI{0, 0, 10, 10}, 500.0f, nullptr, 2, 0);
  s->Draw(RectI{0, 0, 10, 10}, 10.0f, nullptr, 3, 0);
}

std::vector<std::string> Order(const std::vector<SpriteVertex>& q) {
  std::vector<std::string> out;
  for (size_t i = 0; i + 2 < q.size(); i += 3) {
    // t1 starts at the top-left corner, t2 at the bottom-right.
    out.push_back("R" + std::to_string(q[i].color) + (q[i].x < 1.0f ? "t1" : "t2"));
  }
  return out;
}

TEST_F(SpriteTest, DepthSortDrawsFarFirstWithTheBucketTieBreak) {
  Sprite* s = CreateSprite(16, 0, 1);
  s->SetDepthSort(1);
  QueueThree(s);
  const std::vector<std::string> expected = {"R2t1", "R2t2", "R1t1", "R3t2", "R3t1", "R1t2"};
  EXPECT_EQ(Order(Queue(s)), expected);

  // The uploaded buffer holds the same order.
  s->Render();
  void* data = nullptr;
  ASSERT_GE(s->GetVertexBuffer()->Lock(0, 0, &data, 0), 0);
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::vector<SpriteVertex> uploaded(18);
  for (int i = 0; i < 18; ++i) {
    uploaded[i] = SpriteVertex{};
    std::memcpy(&uploaded[i], bytes + i * 20, 20);
  }
  s->GetVertexBuffer()->Unlock();
  EXPECT_EQ(Order(uploaded), expected);

  // A second frame: the buckets were emptied with the queue, so nothing of
  // the first frame comes back.
  s->Clear();
  QueueThree(s);
  EXPECT_EQ(Order(Queue(s)), expected);
  // Clearing without rendering leaves no stale heads either.
  s->Clear();
  s->Draw(RectI{0, 0, 10, 10}, 10.0f, nullptr, 7, 0);
  EXPECT_EQ(Order(Queue(s)), (std::vector<std::string>{"R7t1", "R7t2"}));
  s->Release();
}

TEST_F(SpriteTest, RenderDrawsTheQueueInOneCallAndKeepsIt) {
  ClearBack(0xFF000000);
  Begin2DBlend(BlendNormal);
  Sprite* s = CreateSprite(8, 0, BlendNormal);
  s->Draw(RectI{10, 10, 20, 20}, 0.0f, nullptr, 0xFFFF0000, 0);
  s->Draw(RectI{30, 10, 40, 20}, 0.0f, nullptr, 0xFF00FF00, 0);
  pg::ClearNullDrawLog();
  s->Render();
  ASSERT_EQ(pg::NullDrawTotal(), 1u);
  EXPECT_EQ(pg::NullDrawLogEntry(0)->primCount, 4u);
  EXPECT_EQ(pg::NullDrawLogEntry(0)->vertexFormat, 0x044u);
  std::vector<uint32_t> bb = BackBuffer();
  EXPECT_EQ(BackPixel(bb, 15, 15), 0xFF0000u);
  EXPECT_EQ(BackPixel(bb, 35, 15), 0x00FF00u);
  EXPECT_EQ(BackPixel(bb, 25, 15), 0x000000u);

  // The queue survives a lost device: the next Render draws it again.
  LoseAndRecover();
  ASSERT_NE(s->GetVertexBuffer(), nullptr);
  ClearBack(0xFF000000);
  Begin2DBlend(BlendNormal);
  pg::ClearNullDrawLog();
  s->Render();
  EXPECT_EQ(pg::NullDrawTotal(), 1u);
  bb = BackBuffer();
  EXPECT_EQ(BackPixel(bb, 15, 15), 0xFF0000u);

  // An empty queue draws nothing.
  s->Clear();
  pg::ClearNullDrawLog();
  s->Render();
  EXPECT_EQ(pg::NullDrawTotal(), 0u);
  End2DBlend();
  s->Release();
}

TEST_F(SpriteTest, SubtractiveBatchDarkensTheFrame) {
  ClearBack(0xFF808080);
  Begin2DBlend(BlendNormal);
  Sprite* s = CreateSprite(4, 1, BlendSub);
  s->Draw(RectI{10, 10, 20, 20}, 0.0f, nullptr, 0xFF202020, 0);
  s->Render();
  const std::vector<uint32_t> bb = BackBuffer();
  EXPECT_EQ(BackPixel(bb, 15, 15), 0x606060u);
  EXPECT_EQ(BackPixel(bb, 5, 5), 0x808080u);
  s->Release();
}

TEST_F(SpriteTest, TexturesAreHeldWhileSetAndInvalidOnesLeaveTheStageEmpty) {
  Texture* tex = BlankTexture(8, 8);
  Sprite* s = CreateSprite(4, 2, 1);
  s->SetTexture(tex, 1);
  EXPECT_EQ(tex->RefCount(), 2);
  EXPECT_EQ(s->GetTexture(1), tex);
  Texture* bad = CreateBlankTexture(0, 0, 1, nullptr);
  s->SetTexture(bad, 1);
  EXPECT_EQ(s->GetTexture(1), nullptr);
  EXPECT_EQ(tex->RefCount(), 1);
  s->SetTexture(tex, 0);
  s->Release();
  EXPECT_EQ(tex->RefCount(), 1);
  bad->Release();
  tex->Release();
}

TEST_F(SpriteTest, ServiceReleasesWhatIsLeftAndRegistersLossWalkers) {
  CreateSprite(4, 0, 0);
  CreateSprite(4, 0, 0);
  EXPECT_EQ(GetSpriteCount(), 2);
  DestroySprite();
  EXPECT_EQ(GetSpriteCount(), 0);
  EXPECT_NE(ReadLog().find("Destroy Sprite"), std::string::npos);
  InitializeSprite();
}

}  // namespace
}  // namespace kiva
