// Image loader: QPK packs written by the pack writer and read back, name
// lookup, the pixel converters, the copy into 16/32-bit surfaces with the
// ordered dither, damaged packs, and PNG/JPEG files.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/resource/imageloader.h"
#include "engine/resource/qpkwriter.h"
#include "platform/gfx/device.h"

namespace kiva {
namespace {

namespace gfx = platform::gfx;
using Bytes = std::vector<uint8_t>;

// Stores value little-endian at offset, low byte first: 0x10000 becomes 00 00 01 00. It indexes
// without growing the vector, so offset + 4 must not exceed the size.
void PutInt32(Bytes* b, size_t offset, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) (*b)[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Rebuilds a little-endian 32-bit field as unsigned and then casts it, so bytes FF FF FF FF read
// back as -1.
int32_t GetInt32(const Bytes& b, size_t offset) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[offset + static_cast<size_t>(i)]) << (8 * i);
  return static_cast<int32_t>(v);
}

// Offset of entry `index`'s 32-byte header in a well-formed pack.
size_t EntryOffset(const Bytes& pack, int index) {
  // The walk starts past the pack header. Each step skips an entry header and the stored data size
  // held at byte 28 of that header. It is only meaningful while earlier stored sizes are sane,
  // which is why it is always computed on an undamaged pack.
  size_t offset = kPackHeaderSize;
  for (int i = 0; i < index; ++i) offset += kPackEntryHeaderSize + static_cast<size_t>(GetInt32(pack, offset + 28));
  return offset;
}

// Appends low byte then high byte, the order the 16-bit format cases expect.
void Put16(Bytes* b, uint16_t v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}

// Copies the float's in-memory bytes through memcpy rather than a pointer cast, so the pack
// receives the machine's own float representation.
void PutFloat(Bytes* b, float f) {
  uint8_t raw[4];
  std::memcpy(raw, &f, 4);
  b->insert(b->end(), raw, raw + 4);
}

// A loaded image copied out of its loader.
struct Loaded {
  // Null on success. Otherwise it is one of the loader's message constants, which most checks
  // compare by address rather than by text.
  const char* message = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  Bytes pixels;
};

// Counts callback calls. Tests reset it to 0 before a load that passes CountProgress, and the int
// argument is ignored.
int g_progress = 0;
void CountProgress(int) { ++g_progress; }

class QpkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the X's in place, so after the call pattern holds the name of the directory
    // it created.
    char pattern[] = "/tmp/qpk_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // Removes the directory and every file the test wrote into it.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string WriteFile(const std::string& name, const Bytes& bytes) {
    // Any earlier file of the same name is overwritten. The stream is closed when the function
    // returns, so the bytes are on disk before the caller uses the path.
    const std::string path = dir_ + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  Loaded Load(const std::string& path, const char* name, ProgressCallback progress = nullptr) {
    Loaded result;
    // Each call uses a fresh loader. Anything a later call sees from an earlier one must come from
    // state shared beyond the loader object, such as the kept entry table tested below.
    ImageLoader* loader = CreateImageLoader();
    EXPECT_NE(loader, nullptr);
    result.message = loader->LoadFromPack(path.c_str(), name, progress);
    const uint8_t* pixels = nullptr;
    // Size and pitch are read even after a failure, so the else branch can check that a failed
    // load left nothing behind.
    loader->GetPixels(&pixels, &result.pitch);
    loader->GetSize(&result.width, &result.height);
    if (result.message == nullptr) {
      EXPECT_NE(pixels, nullptr);
      // The copy spans pitch * height bytes. Later checks on the size of this vector therefore
      // also pin the pitch to width * 4.
      result.pixels.assign(pixels, pixels + static_cast<size_t>(result.pitch) * static_cast<size_t>(result.height));
    } else {
      EXPECT_EQ(pixels, nullptr);  // a failed load leaves the loader empty
      EXPECT_EQ(result.width, 0);
    }
    // The pixels belong to the loader, so they are copied before Release and the pointer is not
    // used afterwards.
    loader->Release();
    return result;
  }

  // A loader holding an A8R8G8B8 image (through a pack, as the factories do).
  ImageLoader* LoaderWithImage(int width, int height, const Bytes& bgra) {
    // The image goes through an uncompressed 8-bit pack entry and a real pack load. The caller
    // owns the returned loader and must Release it, and each call overwrites img.dat.
    QpkWriter writer;
    EXPECT_TRUE(writer.AddImage("img", width, height, PACK_FORMAT_8BIT, bgra.data()));
    const std::string path = WriteFile("img.dat", writer.Build());
    ImageLoader* loader = CreateImageLoader();
    EXPECT_EQ(loader->LoadFromPack(path.c_str(), "img", nullptr), nullptr);
    return loader;
  }

  std::string dir_;
};

// ---- the kept entry table ----

// A pack one entry "img" of 2 x 1 pixels of the given bytes, plus others.
Bytes PackOf(const Bytes& pixels, int extraEntries) {
  // Entries "other0", "other1" and so on come first, each 2 x 1 and filled with its index.
  // Changing extraEntries therefore moves "img" further into the file, and "img" itself is
  // LZSS-compressed.
  QpkWriter writer;
  for (int i = 0; i < extraEntries; ++i) {
    const Bytes other(8, static_cast<uint8_t>(i));
    EXPECT_TRUE(writer.AddImage("other" + std::to_string(i), 2, 1, PACK_FORMAT_8BIT, other.data()));
  }
  EXPECT_TRUE(writer.AddImage("img", 2, 1, PACK_FORMAT_8BIT_LZSS, pixels.data()));
  return writer.Build();
}

// The table of a pack is kept once the file has settled; a rewrite of the
// same file is seen whether it happened long ago (new modification time)
// or moments ago (a file that recent is read again on every load), with the
// same size or another.
TEST_F(QpkTest, KeptEntryTablesFollowRewrittenPacks) {
  namespace fs = std::filesystem;
  // Both buffers are 2 x 1 BGRA images, so they can be compared directly with what Load returns.
  const Bytes first = {1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes second = {9, 9, 9, 9, 8, 8, 8, 8};
  const std::string path = WriteFile("keep.dat", PackOf(first, 3));
  // Moving the modification time two hours back makes the file old enough for its table to be
  // kept, per the comment above.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(2));
  EXPECT_EQ(Load(path, "img").pixels, first);
  EXPECT_EQ(Load(path, "img").pixels, first);  // from the kept table
  // A name the pack lacks gives the same failure whether or not the table is kept.
  EXPECT_STREQ(Load(path, "nothing").message, kMsgCantLoadQpk);

  // Rewritten in place, same size, settled again at another time.
  WriteFile("keep.dat", PackOf(second, 3));
  // One hour back differs from the earlier two hours, so the kept table sees a new modification
  // time.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_EQ(Load(path, "img").pixels, second);

  // Rewritten just now, several times over, with fewer entries in front and
  // then with the entry gone.
  for (int extra : {0, 2, 1, 1}) {
    // The fill value is built from the previous load so every rewrite differs from the last.
    // Starting from second (9): 40+0+9 = 49, then 40+2+49 = 91, 40+1+91 = 132, 40+1+132 = 173, all
    // within a byte.
    const Bytes pixels(8, static_cast<uint8_t>(40 + extra + Load(path, "img").pixels[0]));
    WriteFile("keep.dat", PackOf(pixels, extra));
    EXPECT_EQ(Load(path, "img").pixels, pixels);
  }
  // A pack holding only "other0", so "img" must now be reported missing rather than found through
  // an older table.
  QpkWriter without;
  EXPECT_TRUE(without.AddImage("other0", 2, 1, PACK_FORMAT_8BIT, first.data()));
  WriteFile("keep.dat", without.Build());
  EXPECT_STREQ(Load(path, "img").message, kMsgCantLoadQpk);
}

// Loading only the size finds entries exactly as a full load does and gives
// the size with no pixels.
TEST_F(QpkTest, SizeOnlyLoadGivesTheSizeAndNoPixels) {
  // 5 x 3 pixels at 4 bytes each is 60 bytes.
  const Bytes pixels(5 * 3 * 4, 0x7F);
  QpkWriter writer;
  EXPECT_TRUE(writer.AddImage("img", 5, 3, PACK_FORMAT_8BIT_LZSS, pixels.data()));
  const std::string path = WriteFile("size.dat", writer.Build());
  ImageLoader* loader = CreateImageLoader();
  ASSERT_NE(loader, nullptr);
  EXPECT_STREQ(loader->LoadSizeFromPack(path.c_str(), "none", nullptr), kMsgCantLoadQpk);
  // The stored name is "img", so this only succeeds because the requested name is folded to lower
  // case before comparison.
  EXPECT_EQ(loader->LoadSizeFromPack(path.c_str(), "IMG", nullptr), nullptr);
  int w = 0, h = 0, pitch = 0;
  // A non-null marker, so the later null check proves GetPixels wrote null rather than leaving the
  // value untouched.
  const uint8_t* bits = reinterpret_cast<const uint8_t*>(1);
  loader->GetSize(&w, &h);
  loader->GetPixels(&bits, &pitch);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(bits, nullptr);
  uint8_t surface[5 * 3 * 4] = {};
  // The pitch is 20 = 5 * 4. With only the size loaded there are no pixels to copy, so the call
  // returns 0.
  EXPECT_EQ(loader->CopyToSurface(surface, 20, platform::gfx::FMT_A8R8G8B8, nullptr), 0);
  loader->Release();
}

// ---- pack entries of every format ----

struct FormatCase {
  // A code from 0 to 3; the test adds 4 to reach the LZSS-compressed variant of the same layout.
  int format;
  Bytes data;      // two pixels in the format's layout
  Bytes expected;  // the same two pixels as B, G, R, A bytes
};

std::vector<FormatCase> FormatCases() {
  std::vector<FormatCase> cases;
  {
    Bytes d;
    // The four nibbles from the top are B, G, R, A. Each 4-bit value is scaled by 17 into a byte:
    // 15 -> 255, 8 -> 136, 1 -> 17.
    Put16(&d, 0xF810);  // B 15, G 8, R 1, A 0
    Put16(&d, 0x0F0F);  // B 0, G 15, R 0, A 15
    cases.push_back({0, d, {255, 136, 17, 0, 0, 255, 0, 255}});
  }
  // Code 1 is already B, G, R, A bytes, so the expected output equals the input.
  cases.push_back({1, {1, 2, 3, 4, 250, 128, 0, 255}, {1, 2, 3, 4, 250, 128, 0, 255}});
  {
    Bytes d;
    // Sixteen-bit channels become v * 255 / 65535 truncated. For example, 32768 gives 127 (not
    // 128), 256 gives 0 and 65534 gives 254.
    for (uint16_t v : {65535, 32768, 257, 0, 256, 65534, 0, 65535}) Put16(&d, v);
    cases.push_back({2, d, {255, 127, 1, 0, 0, 254, 0, 255}});
  }
  {
    Bytes d;
    // 2.0 and -0.5 lie outside 0-1: the low 8 bits of 510 and -127.
    for (float f : {1.0f, 0.5f, 2.0f, -0.5f, 0.0f, 0.25f, 1.5f, 0.999f}) PutFloat(&d, f);
    // The floats are multiplied by 255 and truncated toward zero, keeping the low byte: 0.5 ->
    // 127, 0.25 -> 63, 1.5 -> 382 -> 126, 0.999 -> 254.
    cases.push_back({3, d, {255, 127, 254, 129, 0, 63, 126, 254}});
  }
  return cases;
}

TEST_F(QpkTest, EveryFormatDecodesPlainAndCompressed) {
  for (const FormatCase& c : FormatCases()) {
    for (int compressed = 0; compressed < 2; ++compressed) {
      // For example, code 1 becomes 5, which is the compressed 8-bit code GoodPack uses for entry
      // "b".
      const int format = c.format + 4 * compressed;
      SCOPED_TRACE(format);
      QpkWriter writer;
      ASSERT_TRUE(writer.AddEntry("pixels", 2, 1, format, c.data.data(), c.data.size()));
      const Bytes pack = writer.Build();
      // The format field sits at byte 24 of the entry header; this checks the writer stored the
      // code it was given.
      EXPECT_EQ(GetInt32(pack, EntryOffset(pack, 0) + 24), format);
      g_progress = 0;
      const Loaded img = Load(WriteFile("f.dat", pack), "pixels", CountProgress);
      ASSERT_EQ(img.message, nullptr);
      // Plain and compressed entries alike must report progress at least once.
      EXPECT_GT(g_progress, 0);
      EXPECT_EQ(img.width, 2);
      EXPECT_EQ(img.height, 1);
      // The pitch is 2 pixels * 4 bytes, whatever the size of the source layout.
      EXPECT_EQ(img.pitch, 8);
      EXPECT_EQ(img.pixels, c.expected);
    }
  }
}

TEST_F(QpkTest, RowsComeTopFirstAndPitchIsWidthTimesFour) {
  Bytes bgra(5 * 3 * 4);
  // Varied bytes make every row different, so rows returned in reverse order or at another pitch
  // would not compare equal.
  for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>(i * 7 + 3);
  QpkWriter writer;
  ASSERT_TRUE(writer.AddImage("rows", 5, 3, PACK_FORMAT_8BIT_LZSS, bgra.data()));
  const Loaded img = Load(WriteFile("r.dat", writer.Build()), "rows");
  ASSERT_EQ(img.message, nullptr);
  EXPECT_EQ(img.pitch, 20);
  EXPECT_EQ(img.pixels, bgra);
}

// ---- lookup ----

TEST_F(QpkTest, LookupFoldsTheRequestedNameOnly) {
  const Bytes px = {1, 2, 3, 4};
  const Bytes px2 = {9, 9, 9, 9};
  QpkWriter writer;
  // Format code 1 with exactly 4 bytes, one 8-bit BGRA pixel.
  ASSERT_TRUE(writer.AddEntry("speedline", 1, 1, 1, px.data(), 4));
  ASSERT_TRUE(writer.AddEntry("Upper", 1, 1, 1, px.data(), 4));
  ASSERT_TRUE(writer.AddEntry("twin", 1, 1, 1, px.data(), 4));
  // A second "twin" with different pixels, to show which of two equal names wins.
  ASSERT_TRUE(writer.AddEntry("twin", 1, 1, 1, px2.data(), 4));
  // Fifteen letters is the longest name the writer accepts; sixteen is refused below.
  ASSERT_TRUE(writer.AddEntry("abcdefghijklmno", 1, 1, 1, px2.data(), 4));
  Bytes pack = writer.Build();
  // A stored name filling all 16 bytes with no terminator.
  const std::string full = WriteFile("p.dat", pack);
  // Byte 15 of the 16-byte name field held the terminator after the fifteen letters. Overwriting
  // it leaves a name with no terminator inside the field.
  pack[EntryOffset(pack, 4) + 15] = 'p';
  const std::string unterminated = WriteFile("u.dat", pack);

  EXPECT_EQ(Load(full, "Speedline").message, nullptr);
  EXPECT_EQ(Load(full, "SPEEDLINE").message, nullptr);
  // "Upper" is stored with a capital. The requested name folds to "upper" and never equals it,
  // because stored names are not folded.
  EXPECT_EQ(Load(full, "Upper").message, kMsgCantLoadQpk);
  EXPECT_EQ(Load(full, "upper").message, kMsgCantLoadQpk);
  EXPECT_EQ(Load(full, "twin").pixels, px);  // the first of two equal names
  EXPECT_EQ(Load(full, "abcdefghijklmno").pixels, px2);
  // Neither the sixteen-letter spelling nor the fifteen-letter prefix matches a stored name that
  // fills the whole field.
  EXPECT_EQ(Load(unterminated, "abcdefghijklmnop").message, kMsgCantLoadQpk);
  EXPECT_EQ(Load(unterminated, "abcdefghijklmno").message, kMsgCantLoadQpk);
  // Empty and null names both fail instead of matching an entry.
  EXPECT_EQ(Load(full, "").message, kMsgCantLoadQpk);
  EXPECT_EQ(Load(full, nullptr).message, kMsgCantLoadQpk);
}

// A picture the game cannot have is told on stderr (the log is off by
// default), with its pack and name, once however often it is asked for.
TEST_F(QpkTest, AMissingEntryIsToldOnStderrOncePerName) {
  const Bytes px = {1, 2, 3, 4};
  QpkWriter writer;
  ASSERT_TRUE(writer.AddEntry("here", 1, 1, 1, px.data(), 4));
  const std::string pack = WriteFile("told.dat", writer.Build());
  const std::string gone = dir_ + "/gone.dat";
  // Everything written to stderr from here until GetCapturedStderr is collected for the exact
  // comparison below.
  testing::internal::CaptureStderr();
  // A successful load writes nothing, so no line for "here" in the existing pack is expected.
  EXPECT_EQ(Load(pack, "here").message, nullptr);
  // Three rounds of the same two failures still produce one line each. The reason differs between
  // a missing entry and a pack that cannot be opened.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Load(pack, "Nowhere").message, kMsgCantLoadQpk);
    EXPECT_EQ(Load(gone, "here").message, kMsgCantLoadQpk);
  }
  // A different name is reported again, appearing as a third line.
  EXPECT_EQ(Load(pack, "elsewhere").message, kMsgCantLoadQpk);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Kiva: pack entry not loaded: \"Nowhere\" in \"" + pack + "\" (no such entry, or it is damaged)\n" +
                     "Kiva: pack entry not loaded: \"here\" in \"" + gone + "\" (the pack cannot be opened)\n" +
                     "Kiva: pack entry not loaded: \"elsewhere\" in \"" + pack +
                     "\" (no such entry, or it is damaged)\n");
}

TEST(QpkNames, FoldingTouchesOnlyAsciiCapitals) {
  char out[256];
  // The buffer size is 256, so the output may hold at most 255 characters and a terminator.
  FoldPackName("Speed_Line09", out, sizeof out);
  EXPECT_STREQ(out, "speed_line09");
  // Shift-JIS: the trail byte 0x41 of 0x8341 is folded too; bytes >= 0x80 stay.
  FoldPackName("\x83\x41\xC0Z", out, sizeof out);
  EXPECT_STREQ(out, "\x83\x61\xC0z");
  const std::string longName(300, 'A');
  FoldPackName(longName.c_str(), out, sizeof out);
  // 300 capitals are cut to 255 lower-case letters, one less than the buffer size.
  EXPECT_EQ(std::string(out), std::string(255, 'a'));
}

// ---- damaged packs ----

// A pack of three entries: plain 8-bit, LZSS 8-bit and plain 4-bit.
Bytes GoodPack() {
  QpkWriter writer;
  // Entry "a" is 4 x 4 in format 1, 64 bytes of values 0 to 63.
  Bytes a(4 * 4 * 4);
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i);
  Bytes b(8 * 8 * 4);
  // i / 24 gives runs of 24 equal bytes, so the LZSS stream of "b" has repeats to encode.
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i / 24) * 17);
  // Entry "c" is 3 x 2 in format 0, at 2 bytes per pixel, 12 bytes.
  Bytes c(3 * 2 * 2, 0x5A);
  EXPECT_TRUE(writer.AddEntry("a", 4, 4, 1, a.data(), a.size()));
  EXPECT_TRUE(writer.AddEntry("b", 8, 8, 5, b.data(), b.size()));
  EXPECT_TRUE(writer.AddEntry("c", 3, 2, 0, c.data(), c.size()));
  return writer.Build();
}

TEST_F(QpkTest, DamagedPacksFailWithTheLoadMessage) {
  const Bytes good = GoodPack();
  const size_t a = EntryOffset(good, 0);
  const size_t b = EntryOffset(good, 1);
  const size_t c = EntryOffset(good, 2);
  // The untouched pack loads its last entry, so each failure below comes from the change made to
  // that case.
  ASSERT_EQ(Load(WriteFile("good.dat", good), "c").message, nullptr);

  struct Case {
    const char* what;
    const char* name;
    Bytes pack;
  };
  std::vector<Case> cases;
  // Each case starts from a copy of the good pack and applies one change. The lambdas capture the
  // entry offsets, which stay valid because the changes never move bytes before the field they
  // touch.
  auto with = [&](const char* what, const char* name, auto change) {
    Bytes p = good;
    change(&p);
    cases.push_back({what, name, p});
  };
  with("wrong magic", "a", [](Bytes* p) { (*p)[2] = 'Z'; });
  // Six bytes cannot hold a whole pack header.
  with("file shorter than its header", "a", [](Bytes* p) { p->resize(6); });
  with("missing entry", "zz", [](Bytes*) {});
  with("width 0", "a", [&](Bytes* p) { PutInt32(p, a + 16, 0); });
  with("height 0", "a", [&](Bytes* p) { PutInt32(p, a + 20, 0); });
  with("negative width", "b", [&](Bytes* p) { PutInt32(p, b + 16, -8); });
  with("negative width and height", "a", [&](Bytes* p) {
    PutInt32(p, a + 16, -4);
    PutInt32(p, a + 20, -4);
  });
  with("format 8", "a", [&](Bytes* p) { PutInt32(p, a + 24, 8); });
  with("format -1", "a", [&](Bytes* p) { PutInt32(p, a + 24, -1); });
  // 0x10000 * 0x10000 is 2^32 pixels, already past 32 bits before multiplying by the bytes per
  // pixel.
  with("size overflows 32 bits", "a", [&](Bytes* p) {
    PutInt32(p, a + 16, 0x10000);
    PutInt32(p, a + 20, 0x10000);
  });
  // Code 7 is compressed float, 16 bytes per pixel. About 2^62 pixels times 16 exceeds 64 bits.
  with("size overflows 64 bits", "b", [&](Bytes* p) {
    PutInt32(p, b + 16, 0x7FFFFFFF);
    PutInt32(p, b + 20, 0x7FFFFFFF);
    PutInt32(p, b + 24, 7);
  });
  // 2^30 pixels at 2 stored bytes is 2^31 bytes, but the 4-byte output buffer would need 2^32.
  with("pixel buffer overflows 32 bits", "c", [&](Bytes* p) {
    PutInt32(p, c + 16, 0x8000);  // 2 bytes per pixel fit; 4 do not
    PutInt32(p, c + 20, 0x8000);
  });
  // Entry "a" must be walked past to reach "c", so a negative size there breaks the walk even
  // though "a" is not requested.
  with("negative stored size of a skipped entry", "c", [&](Bytes* p) { PutInt32(p, a + 28, -32); });
  with("negative stored size of the entry", "a", [&](Bytes* p) { PutInt32(p, a + 28, -1); });
  // The huge size of "b" sends the walk toward "c" beyond the end of the file.
  with("skipped entry runs past the end", "c", [&](Bytes* p) { PutInt32(p, b + 28, 0x7FFFFFFF); });
  // Entry "c" holds 12 bytes and is the last in the file, so a stored size of 13 reaches past the
  // end.
  with("entry runs past the end", "c", [&](Bytes* p) { PutInt32(p, c + 28, 13); });
  // Entry "a" needs exactly 64 bytes; a plain entry must store exactly its pixel size.
  with("plain stored size smaller than the pixels", "a", [&](Bytes* p) { PutInt32(p, a + 28, 60); });
  with("plain stored size larger than the pixels", "a", [&](Bytes* p) {
    PutInt32(p, a + 28, 68);
    PutInt32(p, b + 16, 0);  // whatever follows is never reached
  });
  with("plain data cut short", "c", [&](Bytes* p) { p->resize(p->size() - 1); });
  // Keeping c + 20 bytes leaves the name and width but cuts the 32-byte entry header before its
  // height field.
  with("entry header cut short", "c", [&](Bytes* p) { p->resize(c + 20); });
  with("LZSS stream cut short", "b", [&](Bytes* p) {
    const int32_t stored = GetInt32(*p, b + 28);
    // The last three bytes of b's stream are removed and its stored size shrunk to match. The file
    // stays consistent, but the decoder runs out of input.
    p->erase(p->begin() + static_cast<long>(b) + 32 + stored - 3, p->begin() + static_cast<long>(b) + 32 + stored);
    PutInt32(p, b + 28, stored - 3);
  });
  with("LZSS stream far too short for the pixels", "b", [&](Bytes* p) {
    // 4096 x 4096 x 4 bytes are expected from a stream written for 256 bytes.
    PutInt32(p, b + 16, 4096);
    PutInt32(p, b + 20, 4096);
  });
  with("empty LZSS stream", "b", [&](Bytes* p) {
    const int32_t stored = GetInt32(*p, b + 28);
    // The stream is removed and the stored size set to 0, so there is nothing to decode.
    p->erase(p->begin() + static_cast<long>(b) + 32, p->begin() + static_cast<long>(b) + 32 + stored);
    PutInt32(p, b + 28, 0);
  });

  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(Load(WriteFile("bad.dat", k.pack), k.name).message, kMsgCantLoadQpk);
  }
  // A path that does not exist fails with the same message as a damaged pack.
  EXPECT_EQ(Load(dir_ + "/no-such.dat", "a").message, kMsgCantLoadQpk);
}

TEST(QpkPackSize, SizesByFormat) {
  ImageLoader* loader = CreateImageLoader();
  // Width 3 by height 5 is 15 pixels. Code 0 uses 2 bytes each (30), code 5 uses 4 (60), code 6
  // uses 8 (120) and code 3 uses 16 (240).
  EXPECT_EQ(loader->GetPackDataSize(3, 5, 0), 30);
  // Code 5 gives the size of its uncompressed layout, not of any compressed stream.
  EXPECT_EQ(loader->GetPackDataSize(3, 5, 5), 60);
  EXPECT_EQ(loader->GetPackDataSize(3, 5, 6), 120);
  EXPECT_EQ(loader->GetPackDataSize(3, 5, 3), 240);
  // Codes outside 0 to 7 give 0.
  EXPECT_EQ(loader->GetPackDataSize(3, 5, 8), 0);
  EXPECT_EQ(loader->GetPackDataSize(3, 5, -1), 0);
  // 0x10000 * 0x10000 * 4 bytes overflows 32 bits, and the result is 0 rather than a wrapped size.
  EXPECT_EQ(loader->GetPackDataSize(0x10000, 0x10000, 1), 0);
  EXPECT_EQ(loader->GetPackDataSize(0x7FFFFFFF, 0x7FFFFFFF, 7), 0);  // beyond even 64 bits
  // 0x7FFFFFFF pixels at 2 bytes is past the signed 32-bit range and also gives 0.
  EXPECT_EQ(loader->GetPackDataSize(0x7FFFFFFF, 1, 0), 0);
  EXPECT_EQ(loader->IsCompressedFormat(3), 0);
  // Only codes 4 to 7 count as compressed; 3 and 8 fall on either side.
  EXPECT_EQ(loader->IsCompressedFormat(4), 1);
  EXPECT_EQ(loader->IsCompressedFormat(7), 1);
  EXPECT_EQ(loader->IsCompressedFormat(8), 0);
  loader->Release();
}

TEST(QpkWriterArgs, RefusesEntriesTheReaderCouldNotFind) {
  QpkWriter writer;
  const Bytes px(16, 1);
  std::string error;
  // Each refused call leaves the writer unchanged. The reasons are an empty name, a sixteen-letter
  // name with no room in the field, code 8, 16 bytes where a 2 x 2 code-0 entry needs 8, width 0,
  // and a size that overflows.
  EXPECT_FALSE(writer.AddEntry("", 2, 2, 1, px.data(), px.size(), &error));
  EXPECT_FALSE(writer.AddEntry("sixteen_letters_", 2, 2, 1, px.data(), px.size(), &error));
  EXPECT_FALSE(writer.AddEntry("ok", 2, 2, 8, px.data(), px.size(), &error));
  EXPECT_FALSE(writer.AddEntry("ok", 2, 2, 0, px.data(), px.size(), &error));  // 8 bytes expected
  EXPECT_FALSE(writer.AddEntry("ok", 0, 2, 1, px.data(), 0, &error));
  EXPECT_FALSE(writer.AddImage("ok", 0x10000, 0x10000, 1, px.data(), &error));
  // At least one of the refusals filled the error string.
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(writer.EntryCount(), 0u);
  // After all refusals the same writer still accepts a valid fifteen-letter entry.
  EXPECT_TRUE(writer.AddEntry("fifteen_letters", 2, 2, 1, px.data(), px.size(), &error));
}

TEST(QpkLoaderList, LoadersJoinAndLeaveTheirList) {
  // The count is taken relative to its value here, since other tests may leave loaders on the
  // shared list.
  const int before = ImageLoaderList().Count();
  ImageLoader* loader = CreateImageLoader();
  EXPECT_EQ(ImageLoaderList().Count(), before + 1);
  EXPECT_EQ(loader->OwnerList(), &ImageLoaderList());
  // The last Release returns 0, and the loader's removal from the list is checked right after.
  EXPECT_EQ(loader->Release(), 0);
  EXPECT_EQ(ImageLoaderList().Count(), before);
}

// Deterministic mutants of a valid pack: every load either succeeds with a
// consistent image or fails with the message; ASan watches every access.
TEST_F(QpkTest, MutatedPacksNeverMisbehave) {
  const Bytes good = GoodPack();
  uint32_t seed = 12345;
  // A fixed seed makes the mutants identical on every run. Shifting right by 8 drops the low bits,
  // which cycle with short periods in a linear congruential generator.
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  // Edge values for the four 32-bit header fields: zero, sign limits, and sizes near the overflow
  // thresholds used above.
  const int32_t interesting[] = {0, 1, -1, 2, 7, 8, 64, 0x7FFF, 0x10000, 0x7FFFFFFF,
                                 std::numeric_limits<int32_t>::min()};
  std::vector<Bytes> mutants;
  for (int i = 0; i < 150; ++i) {  // single byte flips
    Bytes p = good;
    // XOR with a value from 1 to 255 always changes the chosen byte.
    p[next() % p.size()] ^= static_cast<uint8_t>(1 + next() % 255);
    mutants.push_back(p);
  }
  for (int i = 0; i < 150; ++i) {  // header fields set to edge values
    Bytes p = good;
    const int fields = 1 + static_cast<int>(next() % 3);
    for (int f = 0; f < fields; ++f) {
      const size_t entry = EntryOffset(good, static_cast<int>(next() % 3));
      // 16 + 4 * (0..3) picks width, height, format or stored size. Offsets come from the good
      // pack, so earlier changes cannot shift them.
      PutInt32(&p, entry + 16 + 4 * (next() % 4), interesting[next() % std::size(interesting)]);
    }
    mutants.push_back(p);
  }
  for (int i = 0; i < 100; ++i) {  // truncations
    Bytes p = good;
    // The new length is from 0 to size - 1, so every truncation really shortens the file.
    p.resize(next() % p.size());
    mutants.push_back(p);
  }
  for (int i = 0; i < 50; ++i) {  // random bytes spliced into the data
    Bytes p = good;
    const size_t at = next() % p.size();
    const size_t len = 1 + next() % 40;
    // The splice stops at the end of the file when at + len runs past it.
    for (size_t k = at; k < std::min(p.size(), at + len); ++k) p[k] = static_cast<uint8_t>(next());
    mutants.push_back(p);
  }

  int loaded = 0;
  for (size_t m = 0; m < mutants.size(); ++m) {
    SCOPED_TRACE(m);
    const std::string path = WriteFile("m.dat", mutants[m]);
    // "zz" is absent from every mutant, so it tests lookup failure on damaged tables.
    for (const char* name : {"a", "b", "c", "zz"}) {
      const Loaded img = Load(path, name);
      if (img.message == nullptr) {
        ++loaded;
        ASSERT_GT(img.width, 0);
        ASSERT_GT(img.height, 0);
        // Since Load copies pitch * height bytes, this also requires the pitch to be exactly width
        // * 4.
        ASSERT_EQ(img.pixels.size(), static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
      } else {
        ASSERT_EQ(img.message, kMsgCantLoadQpk);
      }
    }
  }
  EXPECT_GT(loaded, 0);  // most single flips hit pixel data and still load

  // The LZSS stream of entry b, mutated and cut, decoded into exact buffers.
  const size_t b = EntryOffset(good, 1);
  // The raw LZSS bytes of entry "b", taken from the undamaged pack.
  const Bytes stream(good.begin() + static_cast<long>(b) + 32,
                     good.begin() + static_cast<long>(b) + 32 + GetInt32(good, b + 28));
  for (int i = 0; i < 300; ++i) {
    Bytes s = stream;
    // A byte is flipped and then the stream is cut to a length from 0 to its full size.
    s[next() % s.size()] ^= static_cast<uint8_t>(1 + next() % 255);
    s.resize(next() % (s.size() + 1));
    // The output size ranges from 0 to 599, while "b" decodes to 256 bytes, so both short and
    // oversized buffers are tried.
    const size_t n = next() % 600;
    // One spare byte keeps the allocation non-empty when the stream was cut to nothing.
    std::unique_ptr<uint8_t[]> in(new uint8_t[s.size() + 1]);
    std::copy(s.begin(), s.end(), in.get());
    std::unique_ptr<uint8_t[]> out(new uint8_t[n + 1]);
    const int r = DecodeLzss(in.get(), s.size(), out.get(), n, nullptr);
    // The result is restricted to 0 or 1, and an empty output buffer must give 0.
    EXPECT_TRUE(r == 0 || r == 1);
    if (n == 0) {
      EXPECT_EQ(r, 0);
    }
  }
}

// ---- pixel conversion ----

TEST(QpkConvert, ChannelWidthsFollowTheTable) {
  ImageLoader* loader = CreateImageLoader();
  const uint8_t src8[4] = {255, 128, 17, 0};

  uint8_t to4[2];
  // The arguments are width, height, source code, source, destination code, destination and
  // progress callback.
  loader->ConvertPixels(1, 1, 1, src8, 0, to4, nullptr);
  EXPECT_EQ(to4[0] | (to4[1] << 8), 0xF710);  // 15, 128*15/255 = 7, 17*15/255 = 1, 0

  uint16_t to16[4];
  // Eight bits to sixteen multiplies by 257, so 128 -> 32896 and 17 -> 4369.
  loader->ConvertPixels(1, 1, 5, src8, 6, to16, nullptr);
  EXPECT_EQ(to16[0], 65535);
  EXPECT_EQ(to16[1], 128 * 257);
  EXPECT_EQ(to16[2], 4369);
  EXPECT_EQ(to16[3], 0);

  float toF[4];
  // Eight bits to float divides by 255.
  loader->ConvertPixels(1, 1, 1, src8, 3, toF, nullptr);
  EXPECT_FLOAT_EQ(toF[0], 1.0f);
  EXPECT_FLOAT_EQ(toF[2], 17.0f / 255.0f);
  EXPECT_EQ(toF[3], 0.0f);

  const uint16_t four = 0xF100;  // B 15, G 1, R 0, A 0
  // Four bits to sixteen multiplies by 4369: 15 -> 65535, 1 -> 4369.
  loader->ConvertPixels(1, 1, 0, &four, 2, to16, nullptr);
  EXPECT_EQ(to16[0], 65535);
  EXPECT_EQ(to16[1], 4369);
  // Codes 4 and 7 are converted exactly like their plain layouts 0 and 3.
  loader->ConvertPixels(1, 1, 4, &four, 7, toF, nullptr);
  EXPECT_FLOAT_EQ(toF[0], 1.0f);

  const uint16_t wide[4] = {65535, 4369, 4368, 0};
  // Sixteen bits to four is v * 15 / 65535 truncated: 4369 -> 1, while 4368 gives 0.9998 and so 0.
  loader->ConvertPixels(1, 1, 2, wide, 0, to4, nullptr);
  EXPECT_EQ(to4[0] | (to4[1] << 8), 0xF100);

  const float unit[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  // Float to sixteen bits multiplies by 65535 and truncates: 0.5 -> 32767.
  loader->ConvertPixels(1, 1, 3, unit, 2, to16, nullptr);
  EXPECT_EQ(to16[0], 65535);
  EXPECT_EQ(to16[1], 32767);
  loader->ConvertPixels(1, 1, 3, unit, 0, to4, nullptr);
  // Float to four bits is f * 15 truncated: 1.0 -> 15, 0.5 -> 7, 0.0 -> 0.
  EXPECT_EQ(to4[0] | (to4[1] << 8), 0xF70F);
  loader->Release();
}

TEST(QpkConvert, CodesAbove7WriteNothing) {
  ImageLoader* loader = CreateImageLoader();
  const uint8_t src[4] = {1, 2, 3, 4};
  uint8_t dst[16];
  std::memset(dst, 0xEE, sizeof dst);
  // A bad source code, a bad destination code and a negative code each return without writing a
  // byte of the 0xEE fill.
  loader->ConvertPixels(1, 1, 8, src, 1, dst, nullptr);
  loader->ConvertPixels(1, 1, 1, src, 8, dst, nullptr);
  loader->ConvertPixels(1, 1, -1, src, 1, dst, nullptr);
  for (uint8_t v : dst) EXPECT_EQ(v, 0xEE);
  loader->Release();
}

// ---- copy into surfaces ----

TEST(QpkDither, FullValueFillsTheFieldAtEveryPosition) {
  ImageLoader* loader = CreateImageLoader();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // At each of the 16 dither positions, 255 keeps the full field and 0 stays 0. The returned
      // value never exceeds a byte, which the two checks below also require.
      EXPECT_EQ(loader->DitherTo5Bits(255, x, y) >> 3, 31);
      EXPECT_EQ(loader->DitherTo4Bits(255, x, y) >> 4, 15);
      EXPECT_EQ(loader->DitherTo5Bits(0, x, y) >> 3, 0);
      EXPECT_EQ(loader->DitherTo4Bits(0, x, y) >> 4, 0);
      EXPECT_LE(loader->DitherTo5Bits(255, x, y), 255);
      EXPECT_LE(loader->DitherTo4Bits(255, x, y), 255);
    }
  loader->Release();
}

TEST_F(QpkTest, SixteenBitFormatsOfWhiteAndBlack) {
  const int formats[] = {gfx::FMT_R5G6B5, gfx::FMT_X1R5G5B5, gfx::FMT_A1R5G5B5, gfx::FMT_A4R4G4B4,
                         gfx::FMT_X4R4G4B4};
  for (uint8_t value : {255, 0}) {
    ImageLoader* loader = LoaderWithImage(5, 5, Bytes(5 * 5 * 4, value));
    for (int format : formats) {
      SCOPED_TRACE(format);
      // The fill of 0x1234 means every pixel checked must have been written. The pitch of 10 is 5
      // pixels at 2 bytes.
      std::vector<uint16_t> surface(25, 0x1234);
      ASSERT_EQ(loader->CopyToSurface(surface.data(), 10, static_cast<uint32_t>(format), nullptr), 1);
      for (uint16_t px : surface) {
        if (format == gfx::FMT_R5G6B5) {
          // Green goes through the 5-bit thresholds and is then divided by
          // 4: (248 + threshold) / 4 is 62 or 63 for 255, 0 or 1 for 0.
          EXPECT_EQ(px & 0xF81F, value == 255 ? 0xF81F : 0);
          EXPECT_EQ(((px >> 5) & 0x3F) >> 1, value == 255 ? 31 : 0);
        } else if (value == 0) {
          EXPECT_EQ(px, 0x0000);
        } else {
          EXPECT_EQ(px, 0xFFFF);
        }
      }
    }
    loader->Release();
  }
}

TEST_F(QpkTest, FieldPlacementAndAlphaBit) {
  // Pixel 0: green only; pixel 1: red only, alpha 128; pixel 2: blue, alpha 127.
  const Bytes bgra = {0, 255, 0, 0, 0, 0, 255, 128, 255, 0, 0, 127};
  ImageLoader* loader = LoaderWithImage(3, 1, bgra);
  uint16_t out[3];
  ASSERT_EQ(loader->CopyToSurface(out, 6, gfx::FMT_R5G6B5, nullptr), 1);
  EXPECT_EQ(out[0], 62 << 5);  // threshold 0 at (0, 0): 248 / 4
  EXPECT_EQ(out[1], 0xF800 | (1 << 5));  // green 0 + threshold 4 at (1, 0), / 4
  EXPECT_EQ(out[2], 0x001F);
  ASSERT_EQ(loader->CopyToSurface(out, 6, gfx::FMT_A1R5G5B5, nullptr), 1);
  // With 5-bit fields, alpha 0 and 127 leave the top bit clear, while 128 sets it (0xFC00 is
  // 0x8000 | 0x7C00).
  EXPECT_EQ(out[0], 0x03E0);
  EXPECT_EQ(out[1], 0xFC00);
  EXPECT_EQ(out[2], 0x001F);
  ASSERT_EQ(loader->CopyToSurface(out, 6, gfx::FMT_A4R4G4B4, nullptr), 1);
  EXPECT_EQ(out[0], 0x00F0);
  EXPECT_EQ(out[1], 0x8F00);  // alpha 128: (121 + 8) / 16 = 8 at column 1 of row 0
  // The alpha nibble of the blue pixel is masked off, and only its colour fields are checked.
  EXPECT_EQ(out[2] & 0x0FFF, 0x000F);
  loader->Release();
}

TEST_F(QpkTest, DitherFollowsColumnAndRow) {
  // 5-bit fields of value 4 become 1 where the threshold is 5 or more; 4-bit
  // fields of value 7 where it is 10 or more: the same places.
  static const int kOn[4][4] = {{0, 0, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 1, 0}};
  const int w = 8;
  const int h = 8;
  // Value 4 sits just below the first 5-bit step and 7 just below the first 4-bit step, so only
  // the dither decides each pixel.
  ImageLoader* five = LoaderWithImage(w, h, Bytes(w * h * 4, 4));
  ImageLoader* four = LoaderWithImage(w, h, Bytes(w * h * 4, 7));
  std::vector<uint16_t> r565(w * h), x555(w * h), a444(w * h);
  ASSERT_EQ(five->CopyToSurface(r565.data(), w * 2, gfx::FMT_R5G6B5, nullptr), 1);
  ASSERT_EQ(five->CopyToSurface(x555.data(), w * 2, gfx::FMT_X1R5G5B5, nullptr), 1);
  ASSERT_EQ(four->CopyToSurface(a444.data(), w * 2, gfx::FMT_A4R4G4B4, nullptr), 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      SCOPED_TRACE(testing::Message() << "x=" << x << " y=" << y);
      // The pattern repeats every 4 columns and rows, so the 8 x 8 image checks each position of
      // the table four times.
      const int on = kOn[y % 4][x % 4];
      const uint16_t p = r565[static_cast<size_t>(y * w + x)];
      // Only the red and blue fields of R5G6B5 are compared; green is divided differently, as
      // shown earlier.
      EXPECT_EQ(p & 0x1F, on);
      EXPECT_EQ(p >> 11, on);
      // 0x0421 puts a 1 in each of the three 5-bit fields: (1 << 10) | (1 << 5) | 1.
      EXPECT_EQ(x555[static_cast<size_t>(y * w + x)], on * 0x0421);
      // 0x1111 puts a 1 in all four nibbles, alpha included, so alpha is dithered with the same
      // table.
      EXPECT_EQ(a444[static_cast<size_t>(y * w + x)], on * 0x1111);
    }
  five->Release();
  four->Release();
}

TEST_F(QpkTest, ThirtyTwoBitCopyKeepsAlphaAndHonoursPitch) {
  Bytes bgra(3 * 2 * 4);
  // Bytes from 1 to 24 never equal the 0xEE fill, so copied and untouched bytes can be told apart.
  for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>(i + 1);
  ImageLoader* loader = LoaderWithImage(3, 2, bgra);
  // X8R8G8B8 gets the source alpha bytes too, the same as A8R8G8B8.
  for (uint32_t format : {gfx::FMT_A8R8G8B8, gfx::FMT_X8R8G8B8}) {
    Bytes surface(40, 0xEE);
    // A pitch of 18 bytes is taken down to 16 (whole pixels).
    ASSERT_EQ(loader->CopyToSurface(surface.data(), 18, format, nullptr), 1);
    // Row 0 lands at byte 0 and row 1 at byte 16, the pitch after rounding down. Bytes 12 to 15,
    // 28 and 39 keep the fill.
    EXPECT_TRUE(std::equal(bgra.begin(), bgra.begin() + 12, surface.begin()));
    EXPECT_TRUE(std::equal(bgra.begin() + 12, bgra.end(), surface.begin() + 16));
    for (size_t i : {12u, 13u, 14u, 15u, 28u, 39u}) EXPECT_EQ(surface[i], 0xEE);
  }
  loader->Release();
}

TEST_F(QpkTest, FormatsItDoesNotWriteReturnZero) {
  ImageLoader* loader = LoaderWithImage(2, 2, Bytes(16, 200));
  Bytes surface(64, 0xEE);
  for (uint32_t format : {gfx::FMT_R3G3B2, gfx::FMT_A8R3G3B2, gfx::FMT_A8, gfx::FMT_R8G8B8, gfx::FMT_L8})
    EXPECT_EQ(loader->CopyToSurface(surface.data(), 8, format, nullptr), 0);
  // A pitch of 4 bytes is shorter than the 8-byte row of a 2-pixel image, so nothing is copied.
  EXPECT_EQ(loader->CopyToSurface(surface.data(), 4, gfx::FMT_A8R8G8B8, nullptr), 0);  // pitch < row
  // No refused call writes anything into the surface.
  EXPECT_EQ(Bytes(64, 0xEE), surface);
  loader->Release();

  // A loader that never loaded anything has no pixels, so the copy returns 0.
  ImageLoader* empty = CreateImageLoader();
  EXPECT_EQ(empty->CopyToSurface(surface.data(), 8, gfx::FMT_A8R8G8B8, nullptr), 0);
  empty->Release();
}

// ---- image files ----

TEST_F(QpkTest, LoadsPngThroughLibpng) {
  // 3 x 2 RGBA written by libpng.
  const uint8_t rgba[24] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                            10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  png_image image;
  std::memset(&image, 0, sizeof image);
  // The libpng simplified API requires the version field, with the rest of the structure zeroed.
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  const std::string path = dir_ + "/img.png";
  // A row stride of 0 lets libpng derive the stride from width and format, and no colour map is
  // passed.
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr));

  ImageLoader* loader = CreateImageLoader();
  ASSERT_EQ(loader->LoadFromFile(path.c_str(), nullptr), nullptr);
  int w = 0, h = 0, pitch = 0;
  const uint8_t* px = nullptr;
  loader->GetSize(&w, &h);
  loader->GetPixels(&px, &pitch);
  ASSERT_EQ(w, 3);
  ASSERT_EQ(h, 2);
  ASSERT_EQ(pitch, 12);
  // The loader returns B, G, R, A, so red and blue trade places. Alpha is kept as written,
  // including the 0 of the third pixel.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(px[i * 4 + 0], rgba[i * 4 + 2]);
    EXPECT_EQ(px[i * 4 + 1], rgba[i * 4 + 1]);
    EXPECT_EQ(px[i * 4 + 2], rgba[i * 4 + 0]);
    EXPECT_EQ(px[i * 4 + 3], rgba[i * 4 + 3]);
  }
  loader->Release();

  // A cut-off PNG is refused.
  std::ifstream in(path, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Half the file keeps the PNG signature but loses the image data.
  bytes.resize(bytes.size() / 2);
  ImageLoader* cut = CreateImageLoader();
  EXPECT_EQ(cut->LoadFromFile(WriteFile("cut.png", bytes).c_str(), nullptr), kMsgDecodeFailed);
  cut->Release();
}

TEST_F(QpkTest, LoadsJpegThroughLibjpeg) {
  const int w = 16;
  const int h = 8;
  std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = 200;
    rgb[i + 1] = 100;
    rgb[i + 2] = 50;
  }
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  // libjpeg allocates mem as output grows and sets memSize when compression finishes; it is
  // released with free below.
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = w;
  cinfo.image_height = h;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // Quality 100 keeps the lossy error within the tolerance of 4 checked below.
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Each scanline points into rgb at next_scanline * w * 3 bytes.
    JSAMPROW row = &rgb[static_cast<size_t>(cinfo.next_scanline) * w * 3];
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  const Bytes file(mem, mem + memSize);
  free(mem);

  ImageLoader* loader = CreateImageLoader();
  ASSERT_EQ(loader->LoadFromFile(WriteFile("img.jpg", file).c_str(), nullptr), nullptr);
  int lw = 0, lh = 0, pitch = 0;
  const uint8_t* px = nullptr;
  loader->GetSize(&lw, &lh);
  loader->GetPixels(&px, &pitch);
  ASSERT_EQ(lw, w);
  ASSERT_EQ(lh, h);
  ASSERT_EQ(pitch, w * 4);
  for (int i = 0; i < w * h; ++i) {
    // The output is B, G, R order, so blue 50 comes first. Alpha is always 255 because JPEG stores
    // none.
    EXPECT_NEAR(px[i * 4 + 0], 50, 4);
    EXPECT_NEAR(px[i * 4 + 1], 100, 4);
    EXPECT_NEAR(px[i * 4 + 2], 200, 4);
    EXPECT_EQ(px[i * 4 + 3], 255);
  }
  loader->Release();

  // Damaged JPEG data never crashes; a header alone is refused.
  for (size_t keep : {size_t{3}, size_t{20}, file.size() / 2}) {
    ImageLoader* cut = CreateImageLoader();
    const char* message = cut->LoadFromFile(WriteFile("cut.jpg", Bytes(file.begin(), file.begin() + static_cast<long>(keep))).c_str(), nullptr);
    // The message is only required for the short cuts under 100 bytes; half a file must only
    // return without crashing.
    if (keep < 100) {
      EXPECT_EQ(message, kMsgDecodeFailed);
    }
    cut->Release();
  }
}

TEST_F(QpkTest, FilesThatAreNotImages) {
  ImageLoader* loader = CreateImageLoader();
  // A file that cannot be opened gives its own message, distinct from data that does not decode.
  EXPECT_EQ(loader->LoadFromFile((dir_ + "/missing.png").c_str(), nullptr), kMsgCantOpenFile);
  EXPECT_EQ(loader->LoadFromFile(WriteFile("text.png", Bytes{'h', 'e', 'l', 'l', 'o'}).c_str(), nullptr),
            kMsgDecodeFailed);
  EXPECT_EQ(loader->LoadFromFile(WriteFile("empty.png", Bytes{}).c_str(), nullptr), kMsgDecodeFailed);
  const uint8_t* px = nullptr;
  // GetPixels accepts a null pitch pointer, and after failed loads it gives no pixels.
  loader->GetPixels(&px, nullptr);
  EXPECT_EQ(px, nullptr);
  loader->Release();
}

TEST_F(QpkTest, PluginRoadFindsNoPlugins) {
  ImageLoader* loader = CreateImageLoader();
  // The plugin directory given is the test's own directory, which holds no plugins.
  EXPECT_EQ(loader->LoadFromPlugin((dir_ + "/missing.bmp").c_str(), dir_.c_str(), nullptr), kMsgCantOpenFile);
  // Files of 2047 bytes are refused as too small, while 2048 bytes pass that check and then fail
  // only because no plugin is found.
  EXPECT_EQ(loader->LoadFromPlugin(WriteFile("small.bmp", Bytes(2047, 1)).c_str(), dir_.c_str(), nullptr),
            kMsgImageTooSmall);
  EXPECT_EQ(loader->LoadFromPlugin(WriteFile("big.bmp", Bytes(2048, 1)).c_str(), dir_.c_str(), nullptr),
            kMsgNoPlugin);
  loader->Release();
}

}  // namespace
}  // namespace kiva
