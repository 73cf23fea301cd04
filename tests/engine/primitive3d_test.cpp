/*
 * Tests for Primitive3D batches of triangles with a fixed capacity and a blend mode. They cover
 * adding raw vertices, triangles, quads and strips, including the half-pixel shift and the
 * texel-to-texture coordinate conversion. They also check that Render draws with the batch's own
 * world matrix, that subtractive batches need extra draws, that the batch survives device loss,
 * and how video memory is counted. The GfxTest fixture supplies the null device, whose draw log,
 * clip planes and shader constants the tests inspect.
 */
#include "engine/gfx/primitive3d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/texture_env.h"

namespace kiva {
namespace {

namespace gfx = platform::gfx;

// Fields go in the order x, y, z, colour, u, v. Defaults are opaque white and zero texel
// coordinates, so each test names only the values it checks.
Vertex3D V(float x, float y, float z, float u = 0, float v = 0, uint32_t c = 0xFFFFFFFFu) {
  return Vertex3D{x, y, z, c, u, v};
}

// Reading the buffer back through Lock shows what Render actually uploaded, separately from the
// CPU-side copy that GetVertices returns.
class Primitive3DTest : public testenv::GfxTest {
 protected:
  // The vertex buffer's first n vertices as the device holds them.
  static std::vector<Vertex3D> BufferVertices(Primitive3D* p, int n) {
    // The caller must pass no more vertices than the batch holds, because the copy reads n
    // vertices from the locked data.
    std::vector<Vertex3D> out(static_cast<size_t>(n));
    void* data = nullptr;
    EXPECT_GE(p->GetVertexBuffer()->Lock(0, 0, &data, 0), 0);
    std::memcpy(out.data(), data, out.size() * sizeof(Vertex3D));
    p->GetVertexBuffer()->Unlock();
    return out;
  }
};

// A capacity of 2 primitives is logged as MaxVertex 6, which is 2 × 3, and blend 1 is logged as
// Normal. AddVertices lowers x and y by 0.5 in the caller's own array, so 10 becomes 9.5 and 22
// becomes 21.5, while z is left alone. Passing that same array to AddTriangle shifts it again, so
// stored vertex 3 has x = 9.0.
TEST_F(Primitive3DTest, CapacityHoldsAndVerticesShiftByHalfAPixel) {
  Primitive3D* p = CreatePrimitive3D(2, 1, 0);
  EXPECT_EQ(GetPrimitive3DCount(), 1);
  EXPECT_NE(ReadLog().find("Normal Blend / MaxPolygon 2 / MaxVertex 6 / "), std::string::npos);
  Vertex3D tri[3] = {V(10, 20, 1), V(11, 21, 2), V(12, 22, 3)};
  EXPECT_EQ(p->AddVertices(tri, 3), 1);
  EXPECT_FLOAT_EQ(tri[0].x, 9.5f);  // lowered in the caller's array
  EXPECT_FLOAT_EQ(tri[2].y, 21.5f);
  EXPECT_FLOAT_EQ(tri[2].z, 3.0f);
  EXPECT_EQ(p->AddTriangle(tri), 1);
  Vertex3D third[3] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
  EXPECT_EQ(p->AddVertices(third, 3), 0);  // full
  EXPECT_FLOAT_EQ(third[1].x, 1.0f);       // a refused call changes nothing
  EXPECT_EQ(p->AddTriangle(third), 1);     // the texel form still reports 1
  EXPECT_EQ(p->GetPrimitiveCount(), 2);
  // Each vertex takes 24 bytes, so two triangles use 6 × 24 = 144 bytes.
  EXPECT_EQ(p->GetBytesUsed(), 6 * 24);
  EXPECT_FLOAT_EQ(p->GetVertices()[3].x, 9.0f);  // shifted twice: its input was already shifted
  EXPECT_EQ(p->Clear(), 0);
  EXPECT_EQ(p->GetPrimitiveCount(), 0);
  EXPECT_EQ(p->GetBytesUsed(), 0);
}

// With a capacity of 1 only 3 vertices fit. A count of 6, a negative count, a null array, a zero
// capacity or a negative capacity all add nothing and return 0.
TEST_F(Primitive3DTest, OversizedOrMissingInputIsRefused) {
  Primitive3D* p = CreatePrimitive3D(1, 0, 0);
  Vertex3D many[6] = {};
  EXPECT_EQ(p->AddVertices(many, 6), 0);  // would run past the array
  EXPECT_EQ(p->AddVertices(many, -1), 0);
  EXPECT_EQ(p->AddVertices(nullptr, 3), 0);
  EXPECT_EQ(p->GetPrimitiveCount(), 0);
  Primitive3D* empty = CreatePrimitive3D(0, 0, 0);
  EXPECT_EQ(empty->AddVertices(many, 3), 0);
  EXPECT_EQ(empty->Render(), 0);
  Primitive3D* negative = CreatePrimitive3D(-5, 0, 0);
  EXPECT_EQ(negative->AddVertices(many, 1), 0);
}

// On a 64×32 texture, u is divided by 64 and v by 32, so texel 64 becomes 1.0. A quad is split
// into triangles (0,1,2) and (2,3,0), and each stored vertex is also shifted by half a pixel.
TEST_F(Primitive3DTest, TexelCoordinatesBecomeTextureCoordinates) {
  Texture* t = CreateBlankTexture(64, 32, 1, nullptr);
  Primitive3D* p = CreatePrimitive3D(4, 2, 0);
  p->SetTexture(t);
  // SetTexture takes a reference, which raises the count from 1 to 2. Setting the same texture
  // again does not add another, and Release gives the reference back.
  EXPECT_EQ(t->RefCount(), 2);
  p->SetTexture(t);  // the same texture again stays alive
  EXPECT_EQ(t->RefCount(), 2);
  const Vertex3D quad[4] = {V(0, 0, 0, 0, 0), V(1, 0, 0, 64, 0), V(1, 1, 0, 64, 32),
                            V(0, 1, 0, 0, 32)};
  EXPECT_EQ(p->AddQuad(quad), 1);
  EXPECT_FLOAT_EQ(quad[1].u, 64.0f);  // the caller's vertices are copied
  ASSERT_EQ(p->GetPrimitiveCount(), 2);
  const Vertex3D* v = p->GetVertices();
  // Triangles (0, 1, 2) and (2, 3, 0).
  const int order[6] = {0, 1, 2, 2, 3, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[i].u, quad[order[i]].u / 64.0f) << i;
    EXPECT_FLOAT_EQ(v[i].v, quad[order[i]].v / 32.0f) << i;
    EXPECT_FLOAT_EQ(v[i].x, quad[order[i]].x - 0.5f) << i;
  }
  EXPECT_FLOAT_EQ(v[1].u, 1.0f);
  EXPECT_FLOAT_EQ(v[2].v, 1.0f);
  // Invalid and null textures are ignored.
  Texture* bad = CreateBlankTexture(0, 0, 1, nullptr);
  p->SetTexture(bad);
  p->SetTexture(nullptr);
  EXPECT_EQ(p->GetTexture(), t);
  EXPECT_EQ(bad->RefCount(), 1);
  p->Release();
  EXPECT_EQ(t->RefCount(), 1);
}

// A yaw of 16384 is a quarter turn, and Translate's y value appears in world row 4, column 2.
// Render returns the primitive count, issues one stream draw of the whole batch each call, and
// sets the device's world transform to GetWorld.
TEST_F(Primitive3DTest, RenderDrawsTheWholeBatchWithItsOwnWorld) {
  Primitive3D* p = CreatePrimitive3D(8, 1, 0);
  EXPECT_EQ(p->Render(), 0);  // empty: nothing drawn
  gfx::ClearNullDrawLog();
  const Vertex3D tri[3] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
  p->AddTriangle(tri);
  p->AddTriangle(tri);
  p->Translate(1, 2, 3);
  p->Yaw(16384);
  p->Update();
  const Matrix4& w = p->GetWorld();
  EXPECT_NEAR(w.Get(1, 3), -1.0f, 1e-6f);  // right = former front reversed
  EXPECT_NEAR(w.Get(3, 1), 1.0f, 1e-6f);   // front = former right
  EXPECT_FLOAT_EQ(w.Get(4, 2), 2.0f);
  EXPECT_EQ(p->Render(), 2);
  EXPECT_EQ(p->Render(), 2);  // the batch stays
  ASSERT_EQ(gfx::NullDrawLogSize(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    const gfx::DrawRecord* r = gfx::NullDrawLogEntry(i);
    EXPECT_EQ(r->kind, gfx::DrawKind::Stream);
    EXPECT_EQ(r->type, gfx::PT_TRIANGLELIST);
    EXPECT_EQ(r->primCount, 2u);
    EXPECT_EQ(r->vertexFormat, kFvf3D);
  }
  float m[16];
  GetDevice()->GetTransform(gfx::TS_WORLD, m);
  EXPECT_EQ(std::memcmp(m, w.Data(), sizeof m), 0);
  const auto buffer = BufferVertices(p, 6);
  EXPECT_EQ(std::memcmp(buffer.data(), p->GetVertices(), 6 * sizeof(Vertex3D)), 0);
}

// Blend mode 3 draws the batch through the stream, with a user-pointer draw before it and another
// after it, which makes three log entries for one Render.
TEST_F(Primitive3DTest, SubtractiveBatchIsDrawnBetweenTwoInversions) {
  Primitive3D* p = CreatePrimitive3D(2, 3, 0);
  const Vertex3D tri[3] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
  p->AddTriangle(tri);
  gfx::ClearNullDrawLog();
  EXPECT_EQ(p->Render(), 1);
  ASSERT_EQ(gfx::NullDrawLogSize(), 3u);
  EXPECT_EQ(gfx::NullDrawLogEntry(0)->kind, gfx::DrawKind::UserPointer);
  EXPECT_EQ(gfx::NullDrawLogEntry(1)->kind, gfx::DrawKind::Stream);
  EXPECT_EQ(gfx::NullDrawLogEntry(1)->vertexFormat, kFvf3D);
  EXPECT_EQ(gfx::NullDrawLogEntry(2)->kind, gfx::DrawKind::UserPointer);
}

TEST_F(Primitive3DTest, BatchSurvivesDeviceLossAndALostBufferIsNeverUsed) {
  Primitive3D* p = CreatePrimitive3D(4, 1, 0);
  const Vertex3D tri[3] = {V(5, 6, 7, 0, 0, 0xFF102030u), V(8, 9, 1), V(2, 3, 4)};
  p->AddTriangle(tri);
  p->Render();
  gfx::VertexBuffer* before = p->GetVertexBuffer();
  ASSERT_NE(before, nullptr);

  // Lost but not yet restored: nothing is locked or drawn.
  PrimitiveOnLostAll();
  EXPECT_EQ(p->GetVertexBuffer(), nullptr);
  gfx::ClearNullDrawLog();
  EXPECT_EQ(p->Render(), 0);
  EXPECT_EQ(gfx::NullDrawTotal(), 0u);
  PrimitiveOnRestoreAll();

  // After recovery the buffer is refilled from the kept vertex copy. The stored x of 4.5 is 5
  // shifted once by AddTriangle, and the colour and z come through unchanged.
  LoseAndRecover();
  ASSERT_NE(p->GetVertexBuffer(), nullptr);
  EXPECT_EQ(p->Render(), 1);
  const auto buffer = BufferVertices(p, 3);
  EXPECT_FLOAT_EQ(buffer[0].x, 4.5f);
  EXPECT_EQ(buffer[0].color, 0xFF102030u);
  EXPECT_FLOAT_EQ(buffer[2].z, 4.0f);
}

// Three points give two segments, and each segment gives two triangles, so the strip holds 4
// triangles. Each point is offset across the strip by its width: width 2 at (0,0) gives y = ±2,
// minus 0.5, which is -2.5 and 1.5. u spans the rect from left + 0.5 to right - 0.5 texels. v
// follows the point index from 0.5/16 through 0.5 to 15.5/16.
TEST_F(Primitive3DTest, StripBuildsARibbonInOnePlane) {
  Texture* t = CreateBlankTexture(32, 16, 1, nullptr);
  Primitive3D* p = CreatePrimitive3D(16, 2, 0);
  p->SetTexture(t);
  const Vertex3D centres[3] = {V(0, 0, 5), V(10, 0, 5), V(20, 0, 5)};
  const float widths[3] = {2, 2, 4};
  const Angle16 angles[3] = {0, 0, 16384};
  const uint32_t colours[3] = {0xFF000001u, 0xFF000002u, 0xFF000003u};
  EXPECT_EQ(p->AddStrip(0, centres, widths, angles, colours, RectI{0, 0, 32, 16}, 3), 1);
  ASSERT_EQ(p->GetPrimitiveCount(), 4);
  const Vertex3D* v = p->GetVertices();
  // Segment 0: A = P0 - (0, 2), B = P0 + (0, 2), C = P1 - (0, 2).
  EXPECT_FLOAT_EQ(v[0].x, -0.5f);
  EXPECT_FLOAT_EQ(v[0].y, -2.5f);
  EXPECT_FLOAT_EQ(v[1].y, 1.5f);
  EXPECT_FLOAT_EQ(v[2].x, 9.5f);
  EXPECT_FLOAT_EQ(v[0].z, 5.0f);
  EXPECT_FLOAT_EQ(v[0].u, 0.5f / 32.0f);
  EXPECT_FLOAT_EQ(v[1].u, 31.5f / 32.0f);
  EXPECT_FLOAT_EQ(v[0].v, 0.5f / 16.0f);
  EXPECT_FLOAT_EQ(v[2].v, 0.5f);  // halfway along three points
  EXPECT_EQ(v[0].color, 0xFF000001u);
  EXPECT_EQ(v[2].color, 0xFF000002u);
  // Second triangle of segment 1 is (C, D, B); its D belongs to point 2,
  // whose offset (0, 4) is turned a quarter: (-4, 0).
  const Vertex3D& d = v[3 * 3 + 1];
  EXPECT_FLOAT_EQ(d.x, 20.0f - 4.0f - 0.5f);
  EXPECT_NEAR(d.y, -0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(d.v, 15.5f / 16.0f);
  EXPECT_EQ(d.color, 0xFF000003u);

  // Kind 1 works in y and z and keeps x.
  p->Clear();
  // Kind 1 offsets along z instead of y, so z = 5 - 2 = 3, and x gets only the half-pixel shift.
  p->AddStrip(1, centres, widths, angles, colours, RectI{0, 0, 32, 16}, 2);
  EXPECT_FLOAT_EQ(p->GetVertices()[0].x, -0.5f);
  EXPECT_FLOAT_EQ(p->GetVertices()[0].z, 3.0f);
  // Nothing for bad kinds or fewer than two points.
  p->Clear();
  // An unknown kind and a single point both still return 1 but add no triangles.
  EXPECT_EQ(p->AddStrip(3, centres, widths, angles, colours, RectI{0, 0, 32, 16}, 3), 1);
  EXPECT_EQ(p->AddStrip(0, centres, widths, angles, colours, RectI{0, 0, 32, 16}, 1), 1);
  EXPECT_EQ(p->GetPrimitiveCount(), 0);
}

// Blend 7 is logged as Revease Blend. Unless vertex processing is in software, the buffer's 10 × 3
// × 24 bytes are added to video memory. Release returns those bytes, logs the release and brings
// the batch count back to 0.
TEST_F(Primitive3DTest, VideoMemoryIsCountedWhileTheBatchLives) {
  const int32_t base = GetVideoMemory();
  Primitive3D* p = CreatePrimitive3D(10, 7, 0);
  EXPECT_NE(ReadLog().find("Revease Blend / "), std::string::npos);
  const int32_t expected = IsSoftwareVertexProcessing() ? 0 : 10 * 3 * 24;
  EXPECT_EQ(GetVideoMemory(), base + expected);
  p->Release();
  EXPECT_EQ(GetVideoMemory(), base);
  EXPECT_NE(ReadLog().find("● ReleasePrimitive3D  / ID [0x"), std::string::npos);
  EXPECT_EQ(GetPrimitive3DCount(), 0);
}

}  // namespace
}  // namespace kiva
