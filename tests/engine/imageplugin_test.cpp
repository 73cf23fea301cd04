// The image loader's plug-in road: image files decoded by "*.spi" plug-in
// libraries (a small BMP plug-in built with the tests), the bitmap
// conversions of every depth, and the road's failure messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resource/imageloader.h"
#include "platform/gfx/device.h"
#include "support/le_bytes.h"

namespace {

using namespace kiva;
namespace fs = std::filesystem;


struct Bgra {
  uint8_t b, g, r, a;
  bool operator==(const Bgra&) const = default;
};

// The test picture: what each depth stores at column x of bitmap row `row`
// (row 0 is the bottom row), and the pixel the loader must make of it.
uint32_t StoredValue(int depth, int x, int row) {
  switch (depth) {
    case 1: return static_cast<uint32_t>((x + row) & 1);
    case 2:
    case 4:
    case 8: return static_cast<uint32_t>((x + 2 * row) % (1 << depth));
    case 16: return static_cast<uint32_t>((x * 1234 + row * 4321) & 0x7FFF);
    default: return static_cast<uint32_t>(x * 10 + row) | static_cast<uint32_t>(x + 50) << 8 |
                    static_cast<uint32_t>(row * 20 + 7) << 16 | static_cast<uint32_t>(x * row * 9 + 1) << 24;
  }
}

Bgra PaletteEntry(int index) {
  return {static_cast<uint8_t>(index * 3 + 1), static_cast<uint8_t>(index * 5 + 2),
          static_cast<uint8_t>(index * 7 + 3), 0};
}

Bgra ExpectedPixel(int depth, int x, int row) {
  const uint32_t v = StoredValue(depth, x, row);
  if (depth == 1) return v != 0 ? Bgra{255, 255, 255, 255} : Bgra{0, 0, 0, 255};
  if (depth <= 8) {
    Bgra p = PaletteEntry(static_cast<int>(v));
    p.a = 255;
    return p;
  }
  if (depth == 16) {
    const auto widen = [](uint32_t five) { return static_cast<uint8_t>(five << 3 | five >> 2); };  // 31 -> 255
    return {widen(v & 31), widen((v >> 5) & 31), widen((v >> 10) & 31), 255};
  }
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          depth == 32 ? static_cast<uint8_t>(v >> 24) : static_cast<uint8_t>(255)};
}

struct BmpOptions {
  int depth = 8;
  int width = 5;
  int height = 3;
  uint32_t compression = 0;
  bool badOffset = false;  // the pixel offset points past the file
};

// A BMP file of the test picture, padded to at least 2048 bytes. The 1-bit
// file's palette is red and green: the loader must not use it.
std::vector<uint8_t> MakeBmp(const BmpOptions& o) {
  const int depth = o.depth;
  const int paletteEntries = depth <= 8 ? (1 << depth) : 0;
  const size_t rowBytes = (static_cast<size_t>(o.width) * static_cast<size_t>(depth) + 31) / 32 * 4;
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(o.height), 0);
  for (int row = 0; row < o.height; ++row) {
    uint8_t* r = rows.data() + rowBytes * static_cast<size_t>(row);
    for (int x = 0; x < o.width; ++x) {
      const uint32_t v = StoredValue(depth, x, row);
      if (depth < 8) {
        const int perByte = 8 / depth;
        r[x / perByte] |= static_cast<uint8_t>(v << ((perByte - 1 - x % perByte) * depth));
      } else {
        for (int i = 0; i < depth / 8; ++i) r[static_cast<size_t>(x) * (depth / 8) + i] = static_cast<uint8_t>(v >> (8 * i));
      }
    }
  }
  const uint32_t offBits = 14 + 40 + 4 * static_cast<uint32_t>(paletteEntries);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 0);  // file size: not read
  Put32(out, 0);
  Put32(out, o.badOffset ? 1u << 30 : offBits);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(o.width));
  Put32(out, static_cast<uint32_t>(o.height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(depth));
  Put32(out, o.compression);
  Put32(out, static_cast<uint32_t>(rows.size()));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int i = 0; i < paletteEntries; ++i) {
    const Bgra p = depth == 1 ? (i == 0 ? Bgra{0, 0, 200, 0} : Bgra{0, 200, 0, 0}) : PaletteEntry(i);
    out.insert(out.end(), {p.b, p.g, p.r, p.a});
  }
  out.insert(out.end(), rows.begin(), rows.end());
  if (out.size() < 2048) out.resize(2048, 0);  // trailing bytes after the rows
  return out;
}

class ImagePluginTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = testing::TempDir() + "tr2_spi_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ / "plugins");
    loader_ = CreateImageLoader();
    ASSERT_NE(loader_, nullptr);
  }
  void TearDown() override {
    loader_->Release();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Copies a plug-in built with the tests into the folder under `name`.
  void AddPlugin(const char* built, const std::string& name) {
    fs::copy_file(fs::path(TR2_TEST_PLUGIN_DIR) / built, dir_ / "plugins" / name);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  const char* Load(const std::string& path) {
    return loader_->LoadFromPlugin(path.c_str(), (dir_ / "plugins").string().c_str(), nullptr);
  }

  fs::path dir_;
  ImageLoader* loader_ = nullptr;
};

struct DepthCase {
  int depth;
  int width;
  int pitch;  // bytes: the width taken up to the depth's multiple, x 4
};

TEST_F(ImagePluginTest, EveryDepthConvertsBottomUpIntoItsPaddedPitch) {
  AddPlugin("bmpspi.spi", "BMP.SPI");  // the suffix in capitals is found too
  const DepthCase cases[] = {
      {1, 5, 32},  {1, 9, 64},   {2, 5, 32},  {4, 3, 32},  {8, 5, 24},  {8, 4, 16},
      {16, 3, 16}, {24, 5, 32},  {24, 4, 16}, {32, 5, 32}, {32, 1, 16},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE("depth " + std::to_string(c.depth) + " width " + std::to_string(c.width));
    BmpOptions o;
    o.depth = c.depth;
    o.width = c.width;
    o.height = 3;
    const std::string path = Write("picture.bmp", MakeBmp(o));
    ASSERT_EQ(Load(path), nullptr);
    int width = 0;
    int height = 0;
    loader_->GetSize(&width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, 3);
    const uint8_t* pixels = nullptr;
    int pitch = 0;
    loader_->GetPixels(&pixels, &pitch);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pitch, c.pitch);
    for (int y = 0; y < 3; ++y) {
      const int row = 2 - y;  // the bitmap's last row is the image's top row
      for (int x = 0; x < c.pitch / 4; ++x) {
        const uint8_t* p = pixels + y * pitch + x * 4;
        const Bgra got{p[0], p[1], p[2], p[3]};
        const Bgra want = x < c.width ? ExpectedPixel(c.depth, x, row) : Bgra{0, 0, 0, 0};
        EXPECT_EQ(got, want) << "x " << x << " y " << y;
      }
    }
    // The padded rows copy into a surface as rows of the width.
    std::vector<uint8_t> surface(static_cast<size_t>(c.width) * 4 * 3, 0xEE);
    ASSERT_EQ(loader_->CopyToSurface(surface.data(), c.width * 4, platform::gfx::FMT_A8R8G8B8, nullptr), 1);
    EXPECT_EQ(std::memcmp(surface.data() + c.width * 4, pixels + pitch, static_cast<size_t>(c.width) * 4), 0);
  }
}

TEST_F(ImagePluginTest, PaletteIndicesPastTheUsedEntriesAreBlack) {
  // A 2-entry palette on a 4-bit bitmap whose pixels use indices 0 to 15.
  BmpOptions o;
  o.depth = 4;
  o.width = 8;
  o.height = 1;
  std::vector<uint8_t> bmp = MakeBmp(o);
  bmp[46] = 2;  // biClrUsed
  AddPlugin("bmpspi.spi", "bmp.spi");
  ASSERT_EQ(Load(Write("few.bmp", bmp)), nullptr);
  const uint8_t* pixels = nullptr;
  loader_->GetPixels(&pixels, nullptr);
  EXPECT_EQ((Bgra{pixels[4], pixels[5], pixels[6], pixels[7]}), (Bgra{4, 7, 10, 255}));  // index 1
  EXPECT_EQ((Bgra{pixels[8], pixels[9], pixels[10], pixels[11]}), (Bgra{0, 0, 0, 255}));  // index 2
}

struct FailureCase {
  const char* what;
  std::vector<const char*> plugins;  // built plug-ins put into the folder, in name order
  BmpOptions bmp;
  bool notABitmap;
  const char* message;
};

TEST_F(ImagePluginTest, FailuresSayWhatWentWrong) {
  BmpOptions compressed;
  compressed.compression = 1;
  BmpOptions badDepth;
  badDepth.depth = 3;
  BmpOptions badOffset;
  badOffset.badOffset = true;
  BmpOptions plain;
  const FailureCase cases[] = {
      {"no plug-in in the folder", {}, plain, false, kMsgNoPlugin},
      {"a .spi that is no library", {"junk"}, plain, false, kMsgNoSupportingPlugin},
      {"no plug-in takes the file", {"bmpspi"}, plain, true, kMsgNoSupportingPlugin},
      {"compressed bitmap", {"bmpspi"}, compressed, false, kMsgCompressedBitmap},
      {"bit count 3", {"bmpspi"}, badDepth, false, kMsgDecodeFailed},
      {"the plug-in refuses the picture", {"bmpspi"}, badOffset, false, kMsgPictureInfoFailed},
      // A later plug-in without GetPicture leaves the earlier failure's text.
      {"the last failure wins", {"bmpspi", "takeall"}, compressed, false, kMsgCompressedBitmap},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(dir_ / "plugins", ec);
    fs::create_directories(dir_ / "plugins");
    for (const char* plugin : c.plugins) {
      if (std::strcmp(plugin, "junk") == 0) {
        Write("plugins/junk.SPI", std::vector<uint8_t>(64, 'j'));
      } else {
        AddPlugin((std::string(plugin) + ".spi").c_str(), std::string(plugin) + ".spi");
      }
    }
    std::vector<uint8_t> file = c.notABitmap ? std::vector<uint8_t>(4096, 'X') : MakeBmp(c.bmp);
    const char* message = Load(Write("image.bin", file));
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, c.message);
  }
}

TEST_F(ImagePluginTest, AnUnloadablePluginIsPassedOverOnTheWayToOneThatWorks) {
  Write("plugins/a_broken.spi", std::vector<uint8_t>(64, 'j'));
  AddPlugin("takeall.spi", "b_takeall.spi");
  AddPlugin("bmpspi.spi", "c_bmp.spi");
  BmpOptions o;
  o.depth = 24;
  ASSERT_EQ(Load(Write("ok.bmp", MakeBmp(o))), nullptr);
  int width = 0;
  loader_->GetSize(&width, nullptr);
  EXPECT_EQ(width, 5);
}

}  // namespace
