#include "engine/gfx/texture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/texture_env.h"

namespace kiva {
namespace {

namespace gfx = platform::gfx;
using testenv::GfxTest;
using testenv::MakeImage;
using testenv::ReadPixel32;

// Pixel (x, y) of the pattern images: every pixel distinct and opaque.
uint32_t Pattern(int x, int y) {
  return 0xFF000000u | (static_cast<uint32_t>(x * 7 + 3) & 0xFF) << 16 |
         (static_cast<uint32_t>(y * 11 + 5) & 0xFF) << 8 | static_cast<uint32_t>((x + y) * 13 & 0xFF);
}

// Four opaque quadrants: top-left red, top-right green, bottom-right blue,
// bottom-left white.
uint32_t Quadrants(int x, int y, int size) {
  const bool right = x >= size / 2, bottom = y >= size / 2;
  if (!right && !bottom) return 0xFFFF0000u;
  if (right && !bottom) return 0xFF00FF00u;
  if (right && bottom) return 0xFF0000FFu;
  return 0xFFFFFFFFu;
}

class TextureTest : public GfxTest {
 protected:
  // The system-memory copy's pixel (x, y).
  static uint32_t BackupPixel(Texture* t, int x, int y) {
    void* bits = nullptr;
    int pitch = 0;
    EXPECT_EQ(t->Lock(&bits, &pitch), 1);
    const uint32_t v = ReadPixel32(bits, pitch, x, y);
    t->Unlock();
    return v;
  }
  // The video texture's pixel (x, y), read straight from the device texture.
  static uint32_t VideoPixel(Texture* t, int x, int y) {
    gfx::LockedRect lr{};
    EXPECT_GE(t->GetD3DTexture()->LockRect(0, &lr, nullptr, 0), 0);
    const uint32_t v = ReadPixel32(lr.bits, lr.pitch, x, y);
    t->GetD3DTexture()->UnlockRect(0);
    return v;
  }
  Texture* PatternTexture(int w, int h) {
    const std::string pack = WritePack("p.qpk", {{"pattern", w, h, MakeImage(w, h, Pattern)}});
    return CreateTextureFromPack(pack.c_str(), "pattern", 1, nullptr);
  }
  // Writes the B G R A image as a PNG file in the test's folder; its path.
  std::string WritePng(const std::string& name, int w, int h, const std::vector<uint8_t>& bgra) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_BGRA;
    const std::string path = Path(name);
    EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, bgra.data(), 0, nullptr), 0) << path;
    return path;
  }
};

// ---- pack factory ----

TEST_F(TextureTest, PackTextureHoldsTheImageInBothCopies) {
  const std::string pack = WritePack("a.qpk", {{"first", 3, 2, MakeImage(3, 2, Pattern)},
                                               {"img", 5, 4, MakeImage(5, 4, Pattern), 5}});
  int calls = 0;
  static int* counter = nullptr;
  counter = &calls;
  const int32_t base = GetVideoMemory();
  Texture* t = CreateTextureFromPack(pack.c_str(), "IMG", 1, [](int) { ++*counter; });
  ASSERT_EQ(t->IsValid(), 1);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(t->GetWidth(), 5);
  EXPECT_EQ(t->GetHeight(), 4);
  EXPECT_EQ(t->GetTextureWidth(), 5);
  EXPECT_EQ(t->GetTextureHeight(), 4);
  EXPECT_EQ(t->GetFormat(), gfx::FMT_A8R8G8B8);
  EXPECT_FLOAT_EQ(t->GetInvWidth(), 1.0f / 5.0f);
  EXPECT_FLOAT_EQ(t->GetInvHeight(), 0.25f);
  EXPECT_EQ(t->GetMemorySize(), 5 * 4 * 8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(BackupPixel(t, x, y), Pattern(x, y));
      EXPECT_EQ(VideoPixel(t, x, y), Pattern(x, y));
    }
  EXPECT_EQ(GetVideoMemory(), base + 5 * 4 * 4);
  EXPECT_EQ(GetTextureCount(), 1);
  EXPECT_EQ(t->Release(), 0);
  EXPECT_EQ(GetVideoMemory(), base);
  EXPECT_EQ(GetTextureCount(), 0);
  const std::string log = ReadLog();
  EXPECT_NE(log.find("\"IMG\" ( \""), std::string::npos);
  EXPECT_NE(log.find("(5 x 4) / "), std::string::npos);
  EXPECT_NE(log.find("/ [5x4] / "), std::string::npos);
  EXPECT_NE(log.find("Complete! [VRAM"), std::string::npos);
  EXPECT_NE(log.find("● ReleaseTexture / ID [0x"), std::string::npos);
}

TEST_F(TextureTest, FailedFactoriesGiveInvalidTexturesThatDoNothing) {
  const std::string pack = WritePack("a.qpk", {{"img", 2, 2, MakeImage(2, 2, Pattern)}});
  Texture* missing = CreateTextureFromPack(pack.c_str(), "nothere", 1, nullptr);
  Texture* noPack = CreateTextureFromPack(Path("none.qpk").c_str(), "img", 0, nullptr);
  Texture* noFile = CreateTextureFromFile(Path("none.png").c_str(), 0, 1, nullptr);
  Texture* zero = CreateBlankTexture(0, 16, 1, nullptr);
  Texture* huge = CreateRenderTargetTexture(100000, 4, 1, nullptr);
  const std::string log = ReadLog();
  EXPECT_NE(log.find("エラー : Can't Load QPK File\n"), std::string::npos);
  EXPECT_NE(log.find("エラー : ファイルが見つかりません\n"), std::string::npos);
  EXPECT_NE(log.find("エラー : ビデオメモリが足りないようです\n"), std::string::npos);
  EXPECT_NE(log.find("エラー : テクスチャ生成に失敗 ["), std::string::npos);

  const int32_t memory = GetVideoMemory();
  for (Texture* t : {missing, noPack, noFile, zero, huge}) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->IsValid(), 0);
    const RectI r{0, 0, 2, 2};
    EXPECT_EQ(t->Draw(r, 0.0f, r, 0xFFFFFFFFu, 1), 0);
    EXPECT_EQ(t->DrawRotate(r, 0.0f, r, 100, 0xFFFFFFFFu, 3), 0);
    void* bits = nullptr;
    int pitch = 0;
    EXPECT_EQ(t->Lock(&bits, &pitch), 0);
    t->Unlock();
    t->Fill(0xFF123456u);
    EXPECT_EQ(t->SaveBMP(Path("x.bmp").c_str()), 0);
    t->CopyFromBackBuffer(0, 0, 0, 0, 2, 2);
    t->CopyToRenderTarget(0, 0, 0, 0, 2, 2);
    EXPECT_EQ(t->SetAsRenderTarget(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("x.bmp")));
  EXPECT_EQ(GetVideoMemory(), memory);
  // Loss and restore leave failed textures as they are.
  LoseAndRecover();
  EXPECT_EQ(missing->IsValid(), 0);
  EXPECT_EQ(GetTextureCount(), 5);
  // DestroyTexture (TearDown) releases what is left.
}

// A device that shows no pixels (the null device without rasterisation):
// pack images keep their sizes, formats and memory accounting, and are not
// decoded. The surface factory does the same. Clears leave the pixels too.
TEST_F(TextureTest, DeviceWithoutPixelsKeepsSizesAndFormatsWithoutDecoding) {
  const std::string pack = WritePack("a.qpk", {{"img", 5, 4, MakeImage(5, 4, Pattern), 5}});
  EXPECT_EQ(DeviceShowsPixels(), 1);
  const int32_t base = GetVideoMemory();
  Texture* decoded = CreateTextureFromPack(pack.c_str(), "img", 1, nullptr);
  const int32_t memoryOne = GetVideoMemory() - base;
  platform::gfx::SetNullRasterisation(false);
  EXPECT_EQ(DeviceShowsPixels(), 0);
  Texture* sized = CreateTextureFromPack(pack.c_str(), "IMG", 1, nullptr);
  Surface* surface = CreateSurfaceFromPack(pack.c_str(), "img", FORMAT_WIDEUSE, nullptr);
  Texture* missing = CreateTextureFromPack(pack.c_str(), "none", 1, nullptr);

  // The screen, cleared to red, stays as it was through a clear to blue.
  gfx::Device* dev = GetDevice();
  platform::gfx::SetNullRasterisation(true);
  ASSERT_GE(dev->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), 0);
  platform::gfx::SetNullRasterisation(false);
  ASSERT_GE(dev->Clear(0, nullptr, gfx::CLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), 0);
  EXPECT_EQ(BackBuffer()[0] & 0xFFFFFFu, 0xFF0000u);
  platform::gfx::SetNullRasterisation(true);

  ASSERT_EQ(sized->IsValid(), 1);
  EXPECT_EQ(missing->IsValid(), 0);
  EXPECT_EQ(sized->GetWidth(), decoded->GetWidth());
  EXPECT_EQ(sized->GetHeight(), decoded->GetHeight());
  EXPECT_EQ(sized->GetTextureWidth(), decoded->GetTextureWidth());
  EXPECT_EQ(sized->GetTextureHeight(), decoded->GetTextureHeight());
  EXPECT_EQ(sized->GetFormat(), decoded->GetFormat());
  EXPECT_EQ(sized->GetMemorySize(), decoded->GetMemorySize());
  EXPECT_FLOAT_EQ(sized->GetInvWidth(), decoded->GetInvWidth());
  EXPECT_EQ(GetVideoMemory() - base, 2 * memoryOne);
  ASSERT_EQ(surface->IsValid(), 1);
  EXPECT_EQ(surface->GetWidth(), 5);
  EXPECT_EQ(surface->GetHeight(), 4);
  EXPECT_EQ(surface->GetFormat(), gfx::FMT_A8R8G8B8);
  // A FORMAT_WIDEUSE surface is read on the processor (height maps): its
  // pixels are the image's whatever the device shows.
  void* bits = nullptr;
  int pitch = 0;
  ASSERT_EQ(surface->Lock(&bits, &pitch), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(ReadPixel32(bits, pitch, x, y), Pattern(x, y)) << x << "," << y;
  surface->Unlock();
  const std::string log = ReadLog();
  // Both textures and the surface logged their size and completed.
  int completed = 0;
  for (size_t at = log.find("(5 x 4) / "); at != std::string::npos; at = log.find("(5 x 4) / ", at + 1)) {
    const std::string line = log.substr(at, log.find('\n', at) - at);
    if (line.find("Complete!") != std::string::npos) ++completed;
  }
  EXPECT_EQ(completed, 3) << log;
  EXPECT_EQ(log.find("サーフェイスへのデータ展開に失敗"), std::string::npos);
  for (Texture* t : {decoded, sized, missing}) t->Release();
  surface->Release();
}

// ---- video-memory fit ----

TEST_F(TextureTest, ShortVideoMemoryHalvesTheTextureAndScalesTheImage) {
  // 64 x 32 x 4 x 1.1 bytes do not fit into 0 MB... nothing fits, so use a
  // budget of 1 MB and an image whose estimate exceeds it once.
  gfx::SetAvailableTextureMemOverride(1u << 20);
  const int w = 1024, h = 512;  // 2 MB x 1.1: halves once to 512 x 256
  Texture* t = PatternTexture(w, h);
  ASSERT_EQ(t->IsValid(), 1);
  EXPECT_EQ(t->GetWidth(), w);
  EXPECT_EQ(t->GetHeight(), h);
  EXPECT_EQ(t->GetTextureWidth(), 512);
  EXPECT_EQ(t->GetTextureHeight(), 256);
  EXPECT_FLOAT_EQ(t->GetInvWidth(), 1.0f / 1024.0f);
  // Nearest-neighbour scaling over the whole texture.
  for (int y : {0, 1, 100, 255})
    for (int x : {0, 3, 311, 511}) EXPECT_EQ(BackupPixel(t, x, y), Pattern(2 * x, 2 * y));
}

TEST_F(TextureTest, NothingFitsLeavesInvalidTexturesWithTheLoggedReason) {
  gfx::SetAvailableTextureMemOverride(1000);  // 0 whole megabytes
  Texture* blank = CreateBlankTexture(64, 64, 1, nullptr);
  EXPECT_EQ(blank->IsValid(), 0);
  EXPECT_NE(ReadLog().find("エラー : ビデオメモリが足りないようです\n"), std::string::npos);
  ClearLog();
  Texture* pack = PatternTexture(8, 8);
  EXPECT_EQ(pack->IsValid(), 0);
  EXPECT_NE(ReadLog().find("エラー : バックアップ用テクスチャの生成に失敗\n"), std::string::npos);
}

// ---- 2D quads on the null device's back buffer ----

TEST_F(TextureTest, DrawAtImageSizeReproducesTheImage) {
  Texture* t = PatternTexture(40, 30);
  ASSERT_EQ(t->IsValid(), 1);
  PointSampling();
  ClearBack(0xFF000000u);
  EXPECT_EQ(t->Draw(RectI{10, 20, 50, 50}, 0.0f, RectI{0, 0, 40, 30}, 0xFFFFFFFFu, 0), 2);
  const auto bb = BackBuffer();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(BackPixel(bb, 10 + x, 20 + y), Pattern(x, y) & 0xFFFFFFu) << x << "," << y;
  EXPECT_EQ(BackPixel(bb, 9, 20), 0u);
  EXPECT_EQ(BackPixel(bb, 50, 20), 0u);
  EXPECT_EQ(BackPixel(bb, 10, 19), 0u);
  EXPECT_EQ(BackPixel(bb, 10, 50), 0u);
}

TEST_F(TextureTest, HalvedTextureStillAddressedInImagePixels) {
  gfx::SetAvailableTextureMemOverride(1u << 20);
  Texture* t = PatternTexture(1024, 512);
  ASSERT_EQ(t->GetTextureWidth(), 512);
  PointSampling();
  ClearBack(0xFF000000u);
  // The image's own rectangle (512, 256)-(1024, 512) drawn at half size is
  // the bottom-right quarter of the texture, one texel per pixel.
  t->Draw(RectI{0, 0, 64, 64}, 0.0f, RectI{512, 256, 640, 384}, 0xFFFFFFFFu, 0);
  const auto bb = BackBuffer();
  for (int y = 0; y < 64; y += 7)
    for (int x = 0; x < 64; x += 5)
      EXPECT_EQ(BackPixel(bb, x, y), Pattern(512 + 2 * x, 256 + 2 * y) & 0xFFFFFFu) << x << "," << y;
}

TEST_F(TextureTest, QuadCoordinatesFollowTheImageSize) {
  Texture* one = CreateBlankTexture(1, 1, 1, nullptr);
  const float xy[8] = {10, 20, 30, 20, 30, 40, 10, 40};
  Vertex2DTex v[4];
  one->BuildQuad(xy, 65536.0f, 0, 0, 1, 1, 0x80112233u, v);
  for (const Vertex2DTex& q : v) {
    EXPECT_FLOAT_EQ(q.u, 0.5f);
    EXPECT_FLOAT_EQ(q.v, 0.5f);
    EXPECT_FLOAT_EQ(q.z, 1.0f);
    EXPECT_FLOAT_EQ(q.rhw, 1.0f);
    EXPECT_EQ(q.color, 0x80112233u);
  }
  EXPECT_FLOAT_EQ(v[0].x, 9.5f);
  EXPECT_FLOAT_EQ(v[2].y, 39.5f);
  // Source (0, 0, width, height) covers the image half a texel in from each
  // edge, whatever size the device gave the texture.
  gfx::SetAvailableTextureMemOverride(1u << 20);
  Texture* big = PatternTexture(1000, 600);
  ASSERT_EQ(big->GetTextureWidth(), 500);
  big->BuildQuad(xy, 0.0f, 0, 0, 1000, 600, 0, v);
  EXPECT_FLOAT_EQ(v[0].u, 0.5f / 1000.0f);
  EXPECT_FLOAT_EQ(v[1].u, 999.5f / 1000.0f);
  EXPECT_FLOAT_EQ(v[2].v, 599.5f / 600.0f);
  EXPECT_FLOAT_EQ(v[3].u, v[0].u);
}

TEST_F(TextureTest, OneTexelImageDraws) {
  // Source (0, 0, 1, 1) on a 1 x 1 image gives u and v of 0.5 at every
  // corner: every pixel samples the texel's centre.
  Texture* t = CreateBlankTexture(1, 1, 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1);
  t->Fill(0xFF3366CCu);
  t->Update();
  ClearBack(0xFF000000u);
  EXPECT_EQ(t->Draw(RectI{4, 4, 20, 12}, 0.0f, RectI{0, 0, 1, 1}, 0xFFFFFFFFu, 0), 2);
  const auto bb = BackBuffer();
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 20; ++x) EXPECT_EQ(BackPixel(bb, x, y), 0x3366CCu);
}

TEST_F(TextureTest, DrawColourModulatesAndBlendModesApply) {
  Texture* t = CreateBlankTexture(8, 8, 1, nullptr);
  t->Fill(0xFFFFFFFFu);  // red = green = blue: every byte 0xFF, alpha too
  t->Update();
  const RectI src{0, 0, 8, 8};
  // Normal blend with half alpha over grey.
  ClearBack(0xFF404040u);
  t->Draw(RectI{0, 0, 8, 8}, 0.0f, src, 0x80FF0000u, 1);
  auto bb = BackBuffer();
  const uint32_t px = BackPixel(bb, 3, 3);
  EXPECT_NEAR(static_cast<int>((px >> 16) & 0xFF), 0xFF * 128 / 255 + 0x40 * 127 / 255, 2);
  EXPECT_NEAR(static_cast<int>(px & 0xFF), 0x40 * 127 / 255, 2);
  // Sub darkens the frame by the colour whatever the texture holds.
  ClearBack(0xFF808080u);
  EXPECT_EQ(t->Draw(RectI{0, 0, 8, 8}, 0.0f, src, 0xFF203040u, 3), 2);
  bb = BackBuffer();
  EXPECT_EQ(BackPixel(bb, 4, 4), 0x605040u);
  EXPECT_EQ(BackPixel(bb, 20, 20), 0x808080u);  // outside: inverted twice
}

TEST_F(TextureTest, DrawRotateTurnsAndMirrors) {
  const int n = 16;
  const std::string pack =
      WritePack("q.qpk", {{"quad", n, n, MakeImage(n, n, [&](int x, int y) { return Quadrants(x, y, n); })}});
  Texture* t = CreateTextureFromPack(pack.c_str(), "quad", 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1);
  PointSampling();
  const RectI src{0, 0, n, n};
  const RectI dst{20, 20, 36, 36};

  ClearBack(0xFF000000u);
  t->Draw(dst, 0.0f, src, 0xFFFFFFFFu, 0);
  const auto plain = BackBuffer();
  ClearBack(0xFF000000u);
  EXPECT_EQ(t->DrawRotate(dst, 0.0f, src, 0, 0xFFFFFFFFu, 0), 2);
  EXPECT_EQ(BackBuffer(), plain);

  // A quarter turn: the top-left quadrant goes where the top-right was.
  ClearBack(0xFF000000u);
  t->DrawRotate(dst, 0.0f, src, 16384, 0xFFFFFFFFu, 0);
  auto bb = BackBuffer();
  EXPECT_EQ(BackPixel(bb, 32, 24), 0xFF0000u);  // top-right: red
  EXPECT_EQ(BackPixel(bb, 32, 32), 0x00FF00u);  // bottom-right: green
  EXPECT_EQ(BackPixel(bb, 24, 32), 0x0000FFu);  // bottom-left: blue
  EXPECT_EQ(BackPixel(bb, 24, 24), 0xFFFFFFu);  // top-left: white

  // left > right mirrors the picture left to right.
  ClearBack(0xFF000000u);
  t->DrawRotate(RectI{36, 20, 20, 36}, 0.0f, src, 0, 0xFFFFFFFFu, 0);
  bb = BackBuffer();
  EXPECT_EQ(BackPixel(bb, 24, 24), 0x00FF00u);
  EXPECT_EQ(BackPixel(bb, 32, 24), 0xFF0000u);
  EXPECT_EQ(BackPixel(bb, 24, 32), 0x0000FFu);
  EXPECT_EQ(BackPixel(bb, 32, 32), 0xFFFFFFu);

  // DrawQuad with the points in the given order: a vertical flip.
  ClearBack(0xFF000000u);
  const PointI flip[4] = {{20, 36}, {36, 36}, {36, 20}, {20, 20}};
  EXPECT_EQ(t->DrawQuad(flip, 0.0f, src, 0xFFFFFFFFu, 0), 2);
  bb = BackBuffer();
  EXPECT_EQ(BackPixel(bb, 24, 32), 0xFF0000u);
  EXPECT_EQ(BackPixel(bb, 24, 24), 0xFFFFFFu);
}

TEST_F(TextureTest, FloatVariantsMatchTheIntegerOnes) {
  Texture* t = PatternTexture(16, 16);
  PointSampling();
  ClearBack(0xFF000000u);
  t->DrawRotate(RectI{10, 10, 42, 42}, 0.0f, RectI{0, 0, 16, 16}, 5000, 0xFFFFFFFFu, 0);
  const auto ints = BackBuffer();
  ClearBack(0xFF000000u);
  t->DrawRotateRectF(RectF{10, 10, 42, 42}, 0.0f, RectF{0, 0, 16, 16}, 5000, 0xFFFFFFFFu, 0);
  EXPECT_EQ(BackBuffer(), ints);
}

// ---- Fill, SaveBMP, Lock ----

TEST_F(TextureTest, FillWritesThePackedColourOrEqualBytes) {
  Texture* t = CreateBlankTexture(4, 3, 1, nullptr);
  ASSERT_EQ(t->GetFormat(), gfx::FMT_A8R8G8B8);
  t->Fill(0x00102030u);
  EXPECT_EQ(BackupPixel(t, 3, 2), 0xFF102030u);  // alpha 255
  EXPECT_NE(VideoPixel(t, 3, 2), 0xFF102030u);   // only at the next Update
  t->Update();
  EXPECT_EQ(VideoPixel(t, 3, 2), 0xFF102030u);
  // Opaque black: red, green and blue equal, so every byte becomes 0.
  t->Fill(0xFF000000u);
  EXPECT_EQ(BackupPixel(t, 0, 0), 0u);
  EXPECT_EQ(BackupPixel(t, 3, 2), 0u);
  t->Fill(0x00777777u);
  EXPECT_EQ(BackupPixel(t, 1, 1), 0x77777777u);
}

TEST_F(TextureTest, SaveBmpWritesBottomUpPaddedRows) {
  const std::string pack = WritePack("b.qpk", {{"two", 2, 2, MakeImage(2, 2, [](int x, int y) {
                                                 const uint32_t c[4] = {0xFF010203u, 0xFF040506u,
                                                                        0xFF070809u, 0xFF0A0B0Cu};
                                                 return c[y * 2 + x];
                                               })}});
  Texture* t = CreateTextureFromPack(pack.c_str(), "two", 1, nullptr);
  ASSERT_EQ(t->SaveBMP(Path("two.bmp").c_str()), 1);
  std::ifstream in(Path("two.bmp"), std::ios::binary);
  std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(f.size(), 54u + 16u);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[1], 'M');
  EXPECT_EQ(f[2], 70);
  EXPECT_EQ(f[10], 54);
  EXPECT_EQ(f[14], 40);
  EXPECT_EQ(f[18], 2);
  EXPECT_EQ(f[22], 2);
  EXPECT_EQ(f[26], 1);
  EXPECT_EQ(f[28], 24);
  const uint8_t rows[16] = {0x09, 0x08, 0x07, 0x0C, 0x0B, 0x0A, 0, 0,   // bottom row
                            0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0, 0};  // top row
  EXPECT_EQ(std::memcmp(f.data() + 54, rows, 16), 0);
  // A file that cannot be created is reported (0), not claimed as written.
  EXPECT_EQ(t->SaveBMP(Path("no/such/dir/x.bmp").c_str()), 0);
  // A dump cut off by a full disk (a file size limit of 60 bytes, in a child)
  // keeps the file that was at its name whole and leaves nothing beside it.
  std::ofstream(Path("earlier.bmp"), std::ios::binary) << "earlier picture";
  EXPECT_EQ(RunWithFileSizeLimit(60, [t, this] { return t->SaveBMP(Path("earlier.bmp").c_str()); }), 0);
  std::ifstream earlier(Path("earlier.bmp"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "earlier picture");
  for (const auto& e : std::filesystem::directory_iterator(Path("")))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  // And the backup was unlocked every time.
  void* bits = nullptr;
  int pitch = 0;
  EXPECT_EQ(t->Lock(&bits, &pitch), 1);
  t->Unlock();
}

// ---- PNG files ----

TEST_F(TextureTest, FileTextureAppliesTheColourKey) {
  const std::string path =
      WritePng("key.png", 4, 2, MakeImage(4, 2, [](int x, int) { return x == 1 ? 0xFFFF00FFu : 0xFF00FF00u; }));

  Texture* t = CreateTextureFromFile(path.c_str(), 0xFFFF00FFu, 1, nullptr);
  ASSERT_EQ(t->IsValid(), 1);
  EXPECT_EQ(t->GetWidth(), 4);
  EXPECT_EQ(BackupPixel(t, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(BackupPixel(t, 1, 0), 0x00000000u);
  EXPECT_EQ(BackupPixel(t, 1, 1), 0x00000000u);
  Texture* plain = CreateTextureFromFile(path.c_str(), 0, 1, nullptr);
  EXPECT_EQ(BackupPixel(plain, 1, 0), 0xFFFF00FFu);
  EXPECT_NE(ReadLog().find(path + " / "), std::string::npos);

  // The file road reports progress once after each of its steps: the image's
  // information, the image surface, the load into it, the backup and the end.
  static int calls;
  calls = 0;
  Texture* counted = CreateTextureFromFile(path.c_str(), 0, 1, [](int) { ++calls; });
  ASSERT_EQ(counted->IsValid(), 1);
  EXPECT_EQ(calls, 5);
}

// Each way the file road fails logs one line, on the line the texture's
// creation began ("○ CreateTexture / ID [...] / " and the path), leaves an
// invalid texture and prints nothing. A file that cannot be read, or holds no
// image the loader decodes, is "not found"; the image surface is made without
// naming the device's error, the video texture naming it.
TEST_F(TextureTest, FileRoadFailuresLogTheirOwnLine) {
  const auto grey = [](int, int) { return 0xFF808080u; };
  const std::string png = WritePng("small.png", 4, 4, MakeImage(4, 4, grey));
  std::string cut;
  {
    std::ifstream in(png, std::ios::binary);
    cut.assign(std::istreambuf_iterator<char>(in), {});
    cut.resize(cut.size() - 20);  // the end of the image data and the closing chunk
  }
  std::ofstream(Path("cut.png"), std::ios::binary) << cut;
  std::ofstream(Path("text.png"), std::ios::binary) << "not an image at all";
  std::ofstream(Path("cut.jpg"), std::ios::binary) << "\xFF\xD8\xFF\xE0 and nothing of a JPEG";
  std::filesystem::create_directories(Path("folder.png"));
  const std::string invalidCall =
      "メソッドの呼び出しが無効である。たとえば、メソッドのパラメータに無効な値が設定されている場合など。";
  const struct {
    const char* what;
    std::string path;
    uint32_t textureMemory;  // the device's free texture memory, 0: as it is
    std::string error;
  } rows[] = {
      {"no such file", Path("none.png"), 0, "ファイルが見つかりません"},
      {"a folder", Path("folder.png"), 0, "ファイルが見つかりません"},
      {"not an image", Path("text.png"), 0, "ファイルが見つかりません"},
      {"a cut PNG", Path("cut.png"), 0, "ファイルが見つかりません"},
      {"a cut JPEG", Path("cut.jpg"), 0, "ファイルが見つかりません"},
      // The null device makes image surfaces up to 8192 pixels wide and
      // textures up to 4096.
      {"wider than an image surface", WritePng("wide.png", 8193, 1, MakeImage(8193, 1, grey)), 0,
       "テンポラリサーフェイスの生成に失敗"},
      {"wider than a texture", WritePng("texwide.png", 4097, 1, MakeImage(4097, 1, grey)), 0,
       "テクスチャ生成に失敗 [" + invalidCall + "]"},
      {"no video memory", png, 1000, "ビデオメモリが足りないようです"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    platform::gfx::SetAvailableTextureMemOverride(row.textureMemory);
    ClearLog();
    const int32_t memory = GetVideoMemory();
    testing::internal::CaptureStderr();
    Texture* t = CreateTextureFromFile(row.path.c_str(), 0, 1, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->IsValid(), 0);
    EXPECT_EQ(GetVideoMemory(), memory);
    char created[64];
    std::snprintf(created, sizeof created, "○ CreateTexture / ID [0x%08X] / ",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(t)));
    EXPECT_EQ(ReadLog(), created + row.path + " / エラー : " + row.error + "\n");
    t->Release();
  }
  platform::gfx::SetAvailableTextureMemOverride(0);
}

// ---- render targets, copies and device loss ----

TEST_F(TextureTest, PackTextureComesBackUnchangedAfterDeviceLoss) {
  Texture* t = PatternTexture(6, 5);
  gfx::Texture* before = t->GetD3DTexture();
  ASSERT_NE(before, nullptr);
  LoseAndRecover();
  EXPECT_EQ(t->IsValid(), 1);
  ASSERT_NE(t->GetD3DTexture(), nullptr);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(VideoPixel(t, x, y), Pattern(x, y));
  // And it still draws.
  PointSampling();
  ClearBack(0xFF000000u);
  t->Draw(RectI{0, 0, 6, 5}, 0.0f, RectI{0, 0, 6, 5}, 0xFFFFFFFFu, 0);
  EXPECT_EQ(BackPixel(BackBuffer(), 5, 4), Pattern(5, 4) & 0xFFFFFFu);
}

TEST_F(TextureTest, RenderTargetIsRebuiltEmptyAfterDeviceLoss) {
  Texture* rt = CreateRenderTargetTexture(32, 16, 1, nullptr);
  ASSERT_EQ(rt->IsValid(), 1);
  EXPECT_EQ(rt->IsRenderTarget(), 1);
  EXPECT_EQ(rt->GetFormat(), gfx::FMT_A8R8G8B8);
  ASSERT_EQ(rt->SetAsRenderTarget(), 1);
  ClearTarget(0xFF112233u);
  EXPECT_EQ(VideoPixel(rt, 31, 15), 0xFF112233u);
  ResetRenderTarget();

  TextureOnLostAll();
  EXPECT_EQ(rt->GetD3DTexture(), nullptr);  // lost: the video texture is gone
  TextureOnRestoreAll();
  LoseAndRecover();
  EXPECT_EQ(rt->IsValid(), 1);
  EXPECT_EQ(rt->IsRenderTarget(), 1);
  ASSERT_NE(rt->GetD3DTexture(), nullptr);
  EXPECT_EQ(VideoPixel(rt, 31, 15), 0u);  // contents are not restored
  EXPECT_EQ(rt->SetAsRenderTarget(), 1);
  ResetRenderTarget();
  // A texture that is not a render target refuses.
  Texture* plain = CreateBlankTexture(4, 4, 1, nullptr);
  EXPECT_EQ(plain->SetAsRenderTarget(), 0);
}

TEST_F(TextureTest, RectangleCopiesClipToTheDestination) {
  Texture* screen = CreateScreenTexture(16, 16, nullptr);
  ASSERT_EQ(screen->IsValid(), 1);
  EXPECT_EQ(screen->GetFormat(), static_cast<int>(GetBackBufferFormat()));
  // Back buffer: left half red, right half green (from column 64).
  ClearBack(0xFFFF0000u);
  gfx::Rect right{64, 0, kScreenW, kScreenH};
  GetDevice()->Clear(1, &right, gfx::CLEAR_TARGET, 0xFF00FF00u, 0.0f, 0);
  // x = -4: the source moves in by 4 and lands at column 0; the width is
  // cut at the texture's edge.
  screen->CopyFromBackBuffer(-4, 2, 56, 0, 100, 10);
  EXPECT_EQ(VideoPixel(screen, 0, 2) & 0xFFFFFFu, 0xFF0000u);   // source column 60
  EXPECT_EQ(VideoPixel(screen, 3, 2) & 0xFFFFFFu, 0xFF0000u);   // 63
  EXPECT_EQ(VideoPixel(screen, 4, 2) & 0xFFFFFFu, 0x00FF00u);   // 64
  EXPECT_EQ(VideoPixel(screen, 15, 9) & 0xFFFFFFu, 0x00FF00u);  // 75
  EXPECT_EQ(VideoPixel(screen, 0, 1) & 0xFFFFFFu, 0u);          // above y = 2
  EXPECT_EQ(VideoPixel(screen, 0, 12) & 0xFFFFFFu, 0u);         // rows 2..11 only

  // Texture -> render target (the back buffer), clipped at its right edge.
  ClearBack(0xFF000000u);
  screen->CopyToRenderTarget(kScreenW - 8, 0, 0, 0, 16, 16);
  auto bb = BackBuffer();
  EXPECT_EQ(BackPixel(bb, kScreenW - 8, 2), 0xFF0000u);
  EXPECT_EQ(BackPixel(bb, kScreenW - 5, 2), 0xFF0000u);
  EXPECT_EQ(BackPixel(bb, kScreenW - 4, 2), 0x00FF00u);
  // Entirely outside: nothing happens (no wrap-around, no crash).
  screen->CopyToRenderTarget(kScreenW + 10, 0, 0, 0, 16, 16);
  screen->CopyFromBackBuffer(0, 0, kScreenW + 5, 0, kScreenW + 9, 4);
}

TEST_F(TextureTest, CopyFromSurfaceRectCopiesIntoTheBackup) {
  const std::string pack = WritePack("s.qpk", {{"src", 8, 8, MakeImage(8, 8, Pattern)}});
  Surface* s = CreateSurfaceFromPack(pack.c_str(), "src", FORMAT_WIDEUSE, nullptr);
  ASSERT_EQ(s->IsValid(), 1);
  Texture* t = CreateBlankTexture(16, 16, 1, nullptr);
  t->Fill(0xFF000000u);
  t->CopyFromSurfaceRect(2, 3, 1, 1, 5, 4, s);
  EXPECT_EQ(BackupPixel(t, 2, 3), Pattern(1, 1));
  EXPECT_EQ(BackupPixel(t, 5, 5), Pattern(4, 3));
  EXPECT_EQ(BackupPixel(t, 6, 3), 0u);
  EXPECT_EQ(VideoPixel(t, 5, 5), Pattern(4, 3));  // uploaded
  // Negative x moves the source in; a rectangle running past the source is
  // cut at its edge instead of reading outside it.
  t->Fill(0xFF000000u);
  t->CopyFromSurfaceRect(-2, 0, 0, 0, 40, 40, s);
  EXPECT_EQ(BackupPixel(t, 0, 0), Pattern(2, 0));
  EXPECT_EQ(BackupPixel(t, 5, 7), Pattern(7, 7));
  EXPECT_EQ(BackupPixel(t, 6, 0), 0u);
  EXPECT_EQ(BackupPixel(t, 0, 8), 0u);
  // Other formats are refused.
  Surface* depth = CreateDepthBuffer(8, 8, nullptr);
  t->Fill(0xFF000000u);
  t->CopyFromSurfaceRect(0, 0, 0, 0, 8, 8, depth);
  EXPECT_EQ(BackupPixel(t, 0, 0), 0u);
}

}  // namespace
}  // namespace kiva
