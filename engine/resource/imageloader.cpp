/*
 * Loads images into a 4-byte-per-pixel buffer (blue, green, red, alpha) owned by an ImageLoader,
 * from three sources: PNG and JPEG files decoded with libpng and libjpeg, image files handed to
 * .spi plug-in libraries through their IsSupported and GetPicture entry points, and entries of
 * pack files stored raw or LZSS-compressed in one of eight pixel formats. Every loader registers
 * itself in a global list when constructed, and every successful load ends in SetImage, which
 * takes ownership of the new buffer and frees the old one. The Load methods return null on success
 * or one of the kMsg strings. Pack lookups go through a per-file entry table cached by file stamp,
 * and a pack load probes the entry's size, then reads it again and converts it to the 8-bit
 * layout. CopyToSurface writes the buffer to a 32-bit surface or a dithered 16-bit one.
 */
#include "engine/resource/imageloader.h"
#include "platform/file.h"
#include "platform/library.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

#include <limits>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/device.h"

namespace kiva {

// Failure messages returned by the Load methods and DecodePluginPicture, which return null on
// success.
const char* const kMsgCantLoadQpk = "Can't Load QPK File";
const char* const kMsgOutOfMemory = "メモリ確保に失敗 空きメモリが不足している可能性があります";
const char* const kMsgCantOpenFile = "ファイルが開けません";
const char* const kMsgImageTooSmall = "画像が小さすぎます";
const char* const kMsgNoPlugin = "SUSIE-Pluginが見つかりません";
const char* const kMsgDecodeFailed = "画像取得に失敗";
const char* const kMsgNoSupportingPlugin = "該当するSPIが見つかりませんでした";
const char* const kMsgPluginNoMemory = "メモリ確保に失敗";
const char* const kMsgPictureInfoFailed = "画像情報の取得に失敗";
const char* const kMsgCompressedBitmap = "圧縮BMPは読めません";

namespace {

// Pack files start with these four bytes; ReadPackIndex treats a file without them as not a pack.
constexpr uint8_t kPackMagic[4] = {'Q', 'P', 'K', 0};
// LoadFromPlugin refuses files shorter than this many bytes with kMsgImageTooSmall before it tries
// any plug-in.
constexpr int kMinPluginImageSize = 2048;
// GetPicture's flag: the data are in memory.
constexpr unsigned kPictureInMemory = 1;
// The largest side a plug-in's bitmap may have.
constexpr int32_t kMaxDibSide = 32768;
// INT32_MAX bounds file sizes, pack data sizes and decoded 4-byte-per-pixel buffers, so each of
// these sizes also fits an int.
constexpr int64_t kMaxBytes = std::numeric_limits<int32_t>::max();
// One flag byte serves eight tokens of at most two bytes that expand to at
// most 18 bytes each: 17 stream bytes never give more than 144 bytes, so a
// stream can never expand to more than 9 times its length.
constexpr int64_t kLzssMaxExpansion = 9;

constexpr int kDither5[4][4] = {{0, 4, 1, 5}, {6, 2, 7, 3}, {1, 5, 0, 4}, {7, 3, 6, 2}};
constexpr int kDither4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {2, 10, 0, 8}, {14, 6, 12, 4}};

// Little-endian 32-bit read: bytes 01 00 00 00 give 1, and FF FF FF FF give -1.
int32_t GetInt32(const uint8_t* p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

// The low two bits of a pack format choose the depth: 4-bit channels take 2 bytes per pixel, 8-bit
// take 4, 16-bit take 8 and float take 16. The compressed formats 4 to 7 share the sizes of 0 to
// 3.
int BytesPerPixel(int format) {
  static constexpr int kBytes[4] = {2, 4, 8, 16};
  return kBytes[format & 3];
}

bool IsPackFormat(int format) { return format >= 0 && format <= 7; }

// Relative pack and image paths are resolved against the module's directory, which is made current
// only when it is known and non-empty.
void MakeModuleDirectoryCurrent() {
  const char* dir = GetModuleDirectory();
  if (dir != nullptr && dir[0] != '\0') platform::ChangeDirectory(dir);
}

// A picture the game asks for and cannot have shows as a blank: it is told
// on stderr, log or not, once per pack and name so a frame loop does not
// repeat it.
void ReportMissingPackEntry(const char* packPath, const char* entryName) {
  // Each key joins the pack and the name with a newline, and the set keeps every key for the rest
  // of the process, so each pair is printed at most once.
  static std::set<std::string> reported;
  const std::string pack = packPath != nullptr ? packPath : "";
  const std::string name = entryName != nullptr ? entryName : "";
  if (!reported.insert(pack + '\n' + name).second) return;
  // The pack is reopened only so the message can tell an unopenable pack apart from a missing or
  // damaged entry.
  std::FILE* f = platform::OpenFile(pack.c_str(), "rb");
  const char* why = f != nullptr ? "no such entry, or it is damaged" : "the pack cannot be opened";
  if (f != nullptr) std::fclose(f);
  std::fprintf(stderr, "Kiva: pack entry not loaded: \"%s\" in \"%s\" (%s)\n", name.c_str(), pack.c_str(), why);
}

// FilePtr closes the file on every early return.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// C-style float-to-int conversion as the x86 instruction does it: values that
// do not fit (and NaN) give INT32_MIN.
int32_t TruncToInt32(float value) {
  // Because the comparison is negated, NaN also gives INT32_MIN: every comparison with NaN is
  // false.
  if (!(value > -2147483649.0f && value < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Little-endian 16-bit load and store; Store16 keeps only the low 16 bits of v.
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Store16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// memcpy moves the four bytes without breaking aliasing or alignment rules.
float LoadFloat(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}
void StoreFloat(uint8_t* p, float f) { std::memcpy(p, &f, 4); }

// One channel in transit: integer channels use `v`, float channels `f`.
struct Channel {
  // The 4-, 8- and 16-bit depths use v and the float depth uses f; the other member is left
  // untouched.
  uint32_t v;
  float f;
};

// Reads the four channels of one pixel, in the order blue, green, red, alpha.
void ReadPixel(int depth, const uint8_t* p, Channel out[4]) {
  switch (depth) {
    case 0: {
      // The 4-bit depth packs all four channels into one little-endian word, with the first
      // channel in the top nibble: 0x1234 reads as 1, 2, 3, 4.
      const uint16_t w = Load16(p);
      out[0].v = (w >> 12) & 15;
      out[1].v = (w >> 8) & 15;
      out[2].v = (w >> 4) & 15;
      out[3].v = w & 15;
      break;
    }
    case 1:
      for (int c = 0; c < 4; ++c) out[c].v = p[c];
      break;
    case 2:
      for (int c = 0; c < 4; ++c) out[c].v = Load16(p + 2 * c);
      break;
    default:
      for (int c = 0; c < 4; ++c) out[c].f = LoadFloat(p + 4 * c);
      break;
  }
}

// One channel from depth `from` to depth `to` (0 4-bit, 1 8-bit, 2 16-bit,
// 3 float); integer results are masked to the channel width.
Channel ConvertChannel(int from, int to, Channel in) {
  Channel out{0, 0.0f};
  // Integer channels become floats in the range 0 to 1: 8-bit 255 and 4-bit 15 both give 1.0.
  if (to == 3) {
    static constexpr float kScale[3] = {1.0f / 15.0f, 1.0f / 255.0f, 1.0f / 65535.0f};
    out.f = from == 3 ? in.f : static_cast<float>(in.v) * kScale[from];
    return out;
  }
  static constexpr uint32_t kMax[3] = {15, 255, 65535};
  static constexpr float kMaxF[3] = {15.0f, 255.0f, 65535.0f};
  if (from == 3) {
    // A float is scaled by the target maximum, truncated and masked: 0.5 to 8 bits gives 127.5,
    // which truncates to 127. NaN gives INT32_MIN, which the mask turns into 0.
    out.v = static_cast<uint32_t>(TruncToInt32(in.f * kMaxF[to])) & kMax[to];
  } else if (from == to) {
    out.v = in.v;
  } else if (from < to) {
    // Widening: 4->8 x17, 4->16 x4369, 8->16 x257.
    out.v = in.v * (kMax[to] / kMax[from]);
  } else {
    // Narrowing scales down and truncates: 8-bit 128 to 4 bits is 128 * 15 / 255 = 7, and 255
    // gives 15.
    out.v = in.v * kMax[to] / kMax[from];
  }
  return out;
}

// The inverse of ReadPixel. Integer values must already fit their channel width, and
// ConvertChannel's results do.
void WritePixel(int depth, const Channel in[4], uint8_t* p) {
  switch (depth) {
    case 0:
      Store16(p, (in[0].v << 12) | (in[1].v << 8) | (in[2].v << 4) | in[3].v);
      break;
    case 1:
      for (int c = 0; c < 4; ++c) p[c] = static_cast<uint8_t>(in[c].v);
      break;
    case 2:
      for (int c = 0; c < 4; ++c) Store16(p + 2 * c, in[c].v);
      break;
    default:
      for (int c = 0; c < 4; ++c) StoreFloat(p + 4 * c, in[c].f);
      break;
  }
}

// ---- PNG and JPEG ----

bool DimensionsFit(int64_t width, int64_t height) {
  // width * 4 * height must not exceed INT32_MAX. The test divides so the product is never formed:
  // 30000 x 30000 fails because 536870911 / 30000 is 17895.
  return width > 0 && height > 0 && width <= kMaxBytes / 4 / height;
}

// Decodes a PNG held in memory into a new A8R8G8B8 buffer.
uint8_t* DecodePng(const std::vector<uint8_t>& file, int* width, int* height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // libpng's simplified API reads only the header here; the pixels follow in
  // png_image_finish_read, after the size check.
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return nullptr;
  if (!DimensionsFit(image.width, image.height)) {
    png_image_free(&image);
    return nullptr;
  }
  // BGRA output already has the loader's byte order, and the row stride is width * 4 with no
  // padding.
  image.format = PNG_FORMAT_BGRA;
  const size_t bytes = static_cast<size_t>(image.width) * image.height * 4;
  auto* pixels = new (std::nothrow) uint8_t[bytes];
  if (pixels == nullptr) {
    png_image_free(&image);
    return nullptr;
  }
  if (!png_image_finish_read(&image, nullptr, pixels, static_cast<png_int_32>(image.width * 4),
                             nullptr)) {
    png_image_free(&image);
    delete[] pixels;
    return nullptr;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return pixels;
}

// The jump buffer sits after the library's error manager, so JpegErrorExit can cast cinfo->err
// back to the whole struct.
struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg expects error_exit never to return, so this longjmps back to the setjmp in DecodeJpeg.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

// Silences libjpeg's warning and error output.
void JpegSilence(j_common_ptr) {}

// Decodes a JPEG held in memory into `*out` (allocated here, A8R8G8B8, alpha
// 255). Only plain C objects live across the setjmp.
bool DecodeJpeg(const uint8_t* data, size_t size, uint8_t** out, int* width, int* height) {
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  JpegError err;
  // The pointer is volatile so that, after a longjmp returns to setjmp, it holds the last value
  // assigned and the buffer can be freed.
  uint8_t* volatile pixels = nullptr;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = JpegErrorExit;
  err.base.output_message = JpegSilence;
  if (setjmp(err.jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    delete[] pixels;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // JCS_EXT_BGRA is a libjpeg-turbo color space that gives four bytes per pixel in the loader's
  // order; any other component count is refused below.
  cinfo.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  if (!DimensionsFit(cinfo.output_width, cinfo.output_height) || cinfo.output_components != 4) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const size_t pitch = static_cast<size_t>(cinfo.output_width) * 4;
  pixels = new (std::nothrow) uint8_t[pitch * cinfo.output_height];
  if (pixels == nullptr) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Each scanline is read straight into its own row. A call that returns no line ends the loop,
  // and an image shorter than its header says is freed.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels + pitch * cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
  }
  const bool complete = cinfo.output_scanline == cinfo.output_height;
  if (complete) jpeg_finish_decompress(&cinfo);
  *width = static_cast<int>(cinfo.output_width);
  *height = static_cast<int>(cinfo.output_height);
  jpeg_destroy_decompress(&cinfo);
  if (!complete) {
    delete[] pixels;
    return false;
  }
  *out = pixels;
  return true;
}

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
  FilePtr f(platform::OpenFile(path, "rb"));
  if (!f) return false;
  // The size comes from seeking to the end; files larger than kMaxBytes are refused without being
  // read.
  if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(f.get());
  if (size < 0 || size > kMaxBytes) return false;
  if (std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
  out->resize(static_cast<size_t>(size));
  return std::fread(out->data(), 1, out->size(), f.get()) == out->size();
}

}  // namespace

// Each ImageLoader adds itself here when constructed. The list is a function-local static, created
// on first use.
ObjectList& ImageLoaderList() {
  static ObjectList list;
  return list;
}

// Returns null when allocation fails, since new (std::nothrow) gives null.
ImageLoader* CreateImageLoader() { return new (std::nothrow) ImageLoader(); }

// Lowers only the ASCII letters A to Z, leaves every other byte as it is, and always terminates
// within size: "Foo.BMP" gives "foo.bmp" with size 256 and "foo" with size 4. A size of 0 writes
// nothing, and a null name gives an empty string.
void FoldPackName(const char* name, char* out, size_t size) {
  if (size == 0) return;
  size_t i = 0;
  if (name != nullptr) {
    for (; i + 1 < size && name[i] != '\0'; ++i) {
      const auto c = static_cast<uint8_t>(name[i]);
      out[i] = static_cast<char>(c >= 0x41 && c <= 0x5A ? c + 0x20 : c);
    }
  }
  out[i] = '\0';
}

namespace {

// Window positions wrap through this mask, which relies on kLzssWindowSize being a power of two.
constexpr unsigned kLzssWindowMask = kLzssWindowSize - 1;
// One flag byte and eight two-byte tokens.
constexpr size_t kLzssGroupInput = 17;
// Eight matches of the longest length.
constexpr size_t kLzssGroupOutput = 8 * kLzssMaxMatch;

// Output byte k is written to window position (4080 + k) mod 4096, so the
// window always holds the last 4096 bytes of the output itself: a match at
// window position `position` reads the output d bytes back, d in 1..4096, and
// a position not yet written reads as zero. Decoding straight from the output
// this way gives the same bytes as the window without copying every byte
// twice. Used when nobody asks for progress.
int DecodeLzssFromOutput(const uint8_t* in, size_t inSize, uint8_t* out, size_t n) {
  size_t ip = 0;
  size_t op = 0;
  // Turns a window position into a distance back in the output. r is the window slot that byte op
  // would be written to; the position just before r gives 1, and r itself gives the full window
  // size, through (r - position - 1) masked plus one.
  auto distance = [&op](unsigned position) -> size_t {
    const unsigned r = static_cast<unsigned>((kLzssWindowStart + op) & kLzssWindowMask);
    return static_cast<size_t>((r - position - 1) & kLzssWindowMask) + 1;
  };
  // Whole flag groups while both their longest input and output fit: no
  // bounds checks per token.
  while (inSize - ip >= kLzssGroupInput && n - op >= kLzssGroupOutput) {
    // A set flag bit is a literal byte. A clear bit is a two-byte match: the first byte plus the
    // high nibble of the second give the window position, and the low nibble plus kLzssMinMatch
    // gives the length.
    unsigned flags = in[ip++];
    for (int t = 0; t < 8; ++t, flags >>= 1) {
      if ((flags & 1) != 0) {
        out[op++] = in[ip++];
        continue;
      }
      const unsigned p = in[ip];
      const unsigned q = in[ip + 1];
      ip += 2;
      const size_t length = (q & 0x0F) + kLzssMinMatch;
      const size_t d = distance(p | ((q & 0xF0) << 4));
      uint8_t* dst = out + op;
      // When the source lies wholly inside the output and at least kLzssMaxMatch bytes back, a
      // fixed-size memcpy cannot overlap. The group's output reserve leaves at least kLzssMaxMatch
      // bytes before every token, so it stays in bounds.
      if (d <= op && d >= static_cast<size_t>(kLzssMaxMatch)) {
        // No overlap: copying the longest length stays inside the group's
        // output, and the bytes past `length` are written again later.
        std::memcpy(dst, dst - d, kLzssMaxMatch);
      } else if (d <= op) {
        // Overlapping matches copy byte by byte so that repeats propagate: a distance of 1 repeats
        // the last byte length times.
        for (size_t j = 0; j < length; ++j) dst[j] = out[op + j - d];
      } else {
        // A match that reaches before the first output byte reads zeros there, as an unwritten
        // window would.
        for (size_t j = 0; j < length; ++j) dst[j] = op + j >= d ? out[op + j - d] : 0;
      }
      op += length;
    }
  }
  // The last group may have ended on the n-th byte.
  if (op == n) return 1;
  // The rest token by token, stopping at the n-th byte or the stream's end.
  unsigned flags = 0;
  // Flags carry 0xFF00 above the flag byte. After eight shifts bit 0x100 is clear and a new flag
  // byte is read; the starting value of zero reads one at once.
  for (;;) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      // Returns 0 when the input ends before n bytes are produced and 1 as soon as the n-th byte
      // is written; any input left over is ignored.
      if (ip >= inSize) return 0;
      flags = in[ip++] | 0xFF00u;
    }
    if ((flags & 1) != 0) {
      if (ip >= inSize) return 0;
      out[op++] = in[ip++];
      if (op == n) return 1;
      continue;
    }
    if (inSize - ip < 2) return 0;
    const unsigned p = in[ip];
    const unsigned q = in[ip + 1];
    ip += 2;
    const unsigned length = (q & 0x0F) + kLzssMinMatch;
    const size_t d = distance(p | ((q & 0xF0) << 4));
    for (unsigned j = 0; j < length; ++j) {
      out[op] = op >= d ? out[op - d] : 0;
      if (++op == n) return 1;
    }
  }
}

}  // namespace

// Fills exactly n bytes of out from the LZSS stream and returns 1. It returns 0 when n is zero, a
// pointer is null or the stream ends early. Without a progress callback it uses the output-based
// decoder. With one, a real zero-filled window that starts at kLzssWindowStart gives the same
// bytes, and progress is called once per token and once every 65536 match bytes.
int DecodeLzss(const uint8_t* in, size_t inSize, uint8_t* out, size_t n, ProgressCallback progress) {
  if (n == 0) return 0;
  if (in == nullptr || out == nullptr) return 0;
  if (progress == nullptr) return DecodeLzssFromOutput(in, inSize, out, n);
  uint8_t window[kLzssWindowSize] = {};
  unsigned r = kLzssWindowStart;
  unsigned flags = 0;
  size_t ip = 0;
  size_t op = 0;
  uint32_t copied = 0;
  if (progress != nullptr) progress(0);
  for (;;) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (ip >= inSize) return 0;
      flags = in[ip++] | 0xFF00u;
    }
    if ((flags & 1) != 0) {
      if (ip >= inSize) return 0;
      const uint8_t c = in[ip++];
      out[op++] = c;
      window[r] = c;
      r = (r + 1) & (kLzssWindowSize - 1);
      if (op == n) return 1;
    } else {
      if (inSize - ip < 2) return 0;
      const unsigned p = in[ip];
      const unsigned q = in[ip + 1];
      ip += 2;
      const unsigned position = p | ((q & 0xF0) << 4);
      const unsigned length = (q & 0x0F) + kLzssMinMatch;
      for (unsigned j = 0; j < length; ++j) {
        const uint8_t c = window[(position + j) & (kLzssWindowSize - 1)];
        out[op++] = c;
        window[r] = c;
        r = (r + 1) & (kLzssWindowSize - 1);
        if (op == n) return 1;
        if ((++copied & 0xFFFF) == 0 && progress != nullptr) progress(0);
      }
    }
    if (progress != nullptr) progress(0);
  }
}

// The loader joins ImageLoaderList when constructed, before any image is set.
ImageLoader::ImageLoader() { ImageLoaderList().PushBack(this); }

ImageLoader::~ImageLoader() { delete[] pixels_; }

// Takes ownership of pixels, allocated with new[], and frees the previous buffer. A pitch of 0 or
// less means rows packed at width * 4 bytes. A null pixels keeps only the size, as
// LoadSizeFromPack uses it.
void ImageLoader::SetImage(uint8_t* pixels, int width, int height, int pitch) {
  delete[] pixels_;
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  pitch_ = pitch > 0 ? pitch : width * 4;
}

// Scales 0..255 down slightly and adds a 4x4 ordered offset, so the result stays within a byte:
// 255 gives 248 plus at most 7, which is 255, and the caller's >> 3 then yields at most 31.
int ImageLoader::DitherTo5Bits(int value, int x, int y) {
  return ((value * 249) >> 8) + kDither5[y & 3][x & 3];
}

// The 4-bit version of the same scheme: 255 * 242 >> 8 is 241, plus at most 14 gives 255, which >>
// 4 turns into 15.
int ImageLoader::DitherTo4Bits(int value, int x, int y) {
  return ((value * 242) >> 8) + kDither4[y & 3][x & 3];
}

// Converts width x height pixels between pack formats. Only the depth bits count, so a compressed
// format converts as its uncompressed depth. Invalid formats or sizes, or null buffers, leave dst
// untouched.
void ImageLoader::ConvertPixels(int width, int height, int srcFormat, const void* src, int dstFormat,
                                void* dst, ProgressCallback progress) {
  if (!IsPackFormat(srcFormat) || !IsPackFormat(dstFormat)) return;
  if (width <= 0 || height <= 0 || src == nullptr || dst == nullptr) return;
  const int from = srcFormat & 3;
  const int to = dstFormat & 3;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  const auto* s = static_cast<const uint8_t*>(src);
  auto* d = static_cast<uint8_t*>(dst);
  const size_t sStep = static_cast<size_t>(BytesPerPixel(from));
  const size_t dStep = static_cast<size_t>(BytesPerPixel(to));
  // At the same depth this is one block copy, or one copy per pixel when progress must be reported
  // every 2048 pixels.
  if (from == to && progress == nullptr) {
    std::memmove(d, s, count * sStep);
    return;
  }
  Channel in[4];
  Channel out[4];
  for (size_t i = 0; i < count; ++i, s += sStep, d += dStep) {
    if (from == to) {
      std::memmove(d, s, sStep);
    } else {
      ReadPixel(from, s, in);
      for (int c = 0; c < 4; ++c) out[c] = ConvertChannel(from, to, in[c]);
      WritePixel(to, out, d);
    }
    if (((i + 1) & 2047) == 0 && progress != nullptr) progress(0);
  }
}

const char* ImageLoader::LoadFromPlugin(const char* imagePath, const char* pluginFolder,
                                        ProgressCallback progress) {
  // The whole file is read into memory first, because plug-ins are asked about both the path and
  // the data, and GetPicture reads from memory.
  if (imagePath == nullptr) return kMsgCantOpenFile;
  std::vector<uint8_t> file;
  {
    FilePtr f(platform::OpenFile(imagePath, "rb"));
    if (!f) return kMsgCantOpenFile;
    if (progress != nullptr) progress(0);
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return kMsgCantOpenFile;
    const long size = std::ftell(f.get());
    if (size < kMinPluginImageSize) return kMsgImageTooSmall;
    if (size > kMaxBytes || std::fseek(f.get(), 0, SEEK_SET) != 0) return kMsgPluginNoMemory;
    try {
      file.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
      return kMsgPluginNoMemory;
    }
    if (std::fread(file.data(), 1, file.size(), f.get()) != file.size()) return kMsgCantOpenFile;
  }
  if (progress != nullptr) progress(0);

  // The plug-ins are the .spi files of pluginFolder, or of the current directory when pluginFolder
  // is null or empty.
  const std::string folder = pluginFolder != nullptr && pluginFolder[0] != '\0' ? pluginFolder : ".";
  const std::vector<std::string> plugins = platform::ListFolderFiles(folder.c_str(), ".spi");
  if (plugins.empty()) return kMsgNoPlugin;
  const char* result = kMsgNoSupportingPlugin;
  for (const std::string& name : plugins) {
    const std::string path = folder + "/" + name;
    platform::Library* library = platform::OpenLibrary(path.c_str());
    if (library != nullptr) {
      const auto isSupported =
          reinterpret_cast<PluginIsSupported>(platform::LibrarySymbol(library, "IsSupported"));
      // The first plug-in that claims the file and decodes it wins. A failed decode keeps its
      // message and the search goes on, so the result is the last failure, or
      // kMsgNoSupportingPlugin when no plug-in claimed the file.
      if (isSupported != nullptr && isSupported(imagePath, file.data()) != 0) {
        const char* message = DecodePluginPicture(library, file.data(), file.size(), nullptr);
        if (message == nullptr) {
          // The picture has already been copied into the loader's own buffer, so the library can
          // be closed before returning.
          platform::CloseLibrary(library);
          return nullptr;
        }
        result = message;
        if (progress != nullptr) progress(0);
      }
      platform::CloseLibrary(library);
    }
    if (progress != nullptr) progress(0);
  }
  return result;
}

const char* ImageLoader::DecodePluginPicture(void* plugin, const uint8_t* data, size_t size,
                                             ProgressCallback progress) {
  // The message of the last failure, returned again when the plug-in has no
  // GetPicture.
  static const char* lastMessage = "";
  // plugin is a platform::Library handle passed as void*.
  auto* library = static_cast<platform::Library*>(plugin);
  const auto getPicture = reinterpret_cast<PluginGetPicture>(platform::LibrarySymbol(library, "GetPicture"));
  if (getPicture == nullptr || data == nullptr) return lastMessage;
  if (progress != nullptr) progress(0);
  void* infoBlock = nullptr;
  void* bitsBlock = nullptr;
  const long length = static_cast<long>(size);
  // Asks for the in-memory data from offset 0 and gets back a header block and a bits block; a
  // non-zero result is a failure.
  if (getPicture(reinterpret_cast<const char*>(data), length, kPictureInMemory, &infoBlock, &bitsBlock, nullptr,
                 0) != 0) {
    return lastMessage = kMsgPictureInfoFailed;
  }
  if (progress != nullptr) progress(0);
  const char* message = nullptr;
  // The info block is read as a DibHeader followed by its palette; compressed bitmaps are refused.
  const auto* info = static_cast<const DibHeader*>(infoBlock);
  if (info == nullptr || bitsBlock == nullptr) {
    message = kMsgPictureInfoFailed;
  } else if (info->biCompression != 0) {
    message = kMsgCompressedBitmap;
  } else {
    const auto* bits = static_cast<const uint8_t*>(bitsBlock);
    int ok = 0;
    switch (info->biBitCount) {
      case 1: ok = ConvertDib1(info, bits, progress); break;
      case 2: ok = ConvertDib2(info, bits, progress); break;
      case 4: ok = ConvertDib4(info, bits, progress); break;
      case 8: ok = ConvertDib8(info, bits, progress); break;
      case 16: ok = ConvertDib16(info, bits, progress); break;
      case 24: ok = ConvertDib24(info, bits, progress); break;
      case 32: ok = ConvertDib32(info, bits, progress); break;
      default: ok = 0; break;
    }
    if (ok == 0) message = kMsgDecodeFailed;
    if (progress != nullptr) progress(0);
  }
  // After a successful GetPicture, both blocks are released with free on every path.
  std::free(infoBlock);
  std::free(bitsBlock);
  // A success leaves lastMessage unchanged.
  if (message != nullptr) lastMessage = message;
  return message;
}

// One wrapper per bit count, each passing its depth on to ConvertDib.
int ImageLoader::ConvertDib1(const DibHeader* info, const uint8_t* bits, ProgressCallback progress) {
  return ConvertDib(1, info, bits, progress);
}
int ImageLoader::ConvertDib2(const DibHeader* info, const uint8_t* bits, ProgressCallback progress) {
  return ConvertDib(2, info, bits, progress);
}
int ImageLoader::ConvertDib4(const DibHeader* info, const uint8_t* bits, ProgressCallback progress) {
  return ConvertDib(4, info, bits, progress);
}
int ImageLoader::ConvertDib8(const DibHeader* info, const uint8_t* bits, ProgressCallback progress) {
  return ConvertDib(8, info, bits, progress);
}
int ImageLoader::ConvertDib16(const DibHeader* info, const uint8_t* bits, ProgressCallback progress) {
  return ConvertDib(16, info, bits, progress);
}
int ImageLoader::ConvertDib24(const DibHeader* info, const uint8_t* bits, ProgressCallback progress) {
  return ConvertDib(24, info, bits, progress);
}
int ImageLoader::ConvertDib32(const DibHeader* info, const uint8_t* bits, ProgressCallback progress) {
  return ConvertDib(32, info, bits, progress);
}

// Converts the plug-in's bottom-up DIB into a new top-down buffer of 4 bytes per pixel and sets it
// as the image. Returns 1, or 0 for null input, a side outside 1..32768 or a failed allocation.
int ImageLoader::ConvertDib(int depth, const DibHeader* info, const uint8_t* bits, ProgressCallback progress) {
  if (info == nullptr || bits == nullptr) return 0;
  const int32_t width = info->biWidth;
  const int32_t height = info->biHeight;
  if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return 0;
  // The buffer's row: the width taken up to the depth's multiple of pixels.
  const int32_t multiple = depth <= 4 ? 8 : (depth <= 16 ? 2 : 4);
  // Buffer rows cover a rounded-up width: a 10-pixel 24-bit image gets 12 pixels, a pitch of 48
  // bytes. The extra pixels stay zero because the allocation is value-initialized.
  const int32_t paddedWidth = (width + multiple - 1) / multiple * multiple;
  const int32_t pitch = paddedWidth * 4;
  // DIB rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, and (240 + 31) / 32 * 4 =
  // 32 bytes.
  const size_t rowBytes = (static_cast<size_t>(width) * static_cast<size_t>(depth) + 31) / 32 * 4;
  uint8_t* pixels = new (std::nothrow) uint8_t[static_cast<size_t>(pitch) * static_cast<size_t>(height)]();
  if (pixels == nullptr) return 0;

  // The palette that follows the header: 2^depth entries, fewer when the
  // header says so; indices past them stay black.
  uint8_t palette[256][4] = {};
  // Depth 1 skips the palette; it maps set bits to white and clear bits to black.
  if (depth >= 2 && depth <= 8) {
    const uint32_t full = 1u << depth;
    const uint32_t used = info->biClrUsed != 0 && info->biClrUsed < full ? info->biClrUsed : full;
    const auto* entries = reinterpret_cast<const uint8_t*>(info) + sizeof(DibHeader);
    std::memcpy(palette, entries, used * 4);
  }

  uint32_t done = 0;
  for (int32_t y = 0; y < height; ++y) {
    // DIB rows are stored bottom-up, so output row y comes from stored row height - 1 - y.
    const uint8_t* row = bits + rowBytes * static_cast<size_t>(height - 1 - y);
    uint8_t* out = pixels + static_cast<size_t>(pitch) * static_cast<size_t>(y);
    for (int32_t x = 0; x < width; ++x, out += 4) {
      uint8_t b = 0;
      uint8_t g = 0;
      uint8_t r = 0;
      uint8_t a = 255;
      if (depth == 1) {
        const bool set = ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0;
        b = g = r = set ? 255 : 0;
      } else if (depth <= 8) {
        const int perByte = 8 / depth;
        // Pixels fill each byte from the high bits: at depth 4, x = 3 is the low nibble of byte 1,
        // and at depth 2, x = 0 is bits 7 and 6 of byte 0.
        const int shift = (perByte - 1 - x % perByte) * depth;
        const int index = (row[x / perByte] >> shift) & ((1 << depth) - 1);
        b = palette[index][0];
        g = palette[index][1];
        r = palette[index][2];
      } else if (depth == 16) {
        const uint16_t v = Load16(row + 2 * static_cast<size_t>(x));
        // 16-bit pixels are 5-5-5 with red highest. Widening repeats the top bits below, so 31
        // becomes 255 and 16 becomes 132.
        const auto widen = [](uint32_t five) { return static_cast<uint8_t>((five << 3) | (five >> 2)); };
        r = widen((v >> 10) & 31);
        g = widen((v >> 5) & 31);
        b = widen(v & 31);
      } else {
        const uint8_t* p = row + static_cast<size_t>(x) * static_cast<size_t>(depth / 8);
        b = p[0];
        g = p[1];
        r = p[2];
        // Only 32-bit pixels carry alpha; all other depths get 255.
        if (depth == 32) a = p[3];
      }
      out[0] = b;
      out[1] = g;
      out[2] = r;
      out[3] = a;
      if ((++done & 0xFFFF) == 0 && progress != nullptr) progress(0);
    }
  }
  SetImage(pixels, width, height, pitch);
  return 1;
}

// Byte size of an uncompressed entry: 100 x 50 in format 1 or 5 is 5000 pixels x 4 = 20000.
// Returns 0 for invalid input or a result past kMaxBytes.
int ImageLoader::GetPackDataSize(int width, int height, int format) {
  if (!IsPackFormat(format) || width <= 0 || height <= 0) return 0;
  const int64_t pixels = static_cast<int64_t>(width) * height;  // below 2^62
  if (pixels > kMaxBytes / BytesPerPixel(format)) return 0;
  return static_cast<int>(pixels * BytesPerPixel(format));
}

// Formats 4 to 7 hold LZSS streams that decode to the size of formats 0 to 3.
int ImageLoader::IsCompressedFormat(int format) { return format >= 4 && format <= 7 ? 1 : 0; }

namespace {

// One entry of a pack's table: its header fields and where its data start.
struct PackEntryInfo {
  // stored is the number of data bytes that follow the entry header, and offset is where those
  // bytes start.
  int32_t width = 0;
  int32_t height = 0;
  int32_t format = 0;
  int32_t stored = 0;
  int64_t offset = 0;
};

// The entry table of one pack file, read once and kept while the file stays
// the same. It holds the entries in file order up to the end of the file or
// the first header whose data would run past it (nothing after that point
// can be trusted), and finds the first entry of each name.
struct PackIndex {
  platform::FileStamp stamp;
  bool magicOk = false;
  std::unordered_map<std::string, PackEntryInfo> firstByName;
};

// Returns false only when seeking to the start fails. A short file or a wrong magic returns true
// with magicOk left false, which the caller treats as not a pack.
bool ReadPackIndex(std::FILE* f, int64_t fileSize, PackIndex* index) {
  uint8_t header[kPackHeaderSize];
  if (std::fseek(f, 0, SEEK_SET) != 0) return false;
  if (std::fread(header, 1, sizeof header, f) != sizeof header) return true;
  if (std::memcmp(header, kPackMagic, sizeof kPackMagic) != 0) return true;
  index->magicOk = true;
  int64_t position = kPackHeaderSize;
  // Each entry header holds the name in its first kPackNameSize bytes, then width, height, format
  // and stored size as little-endian int32 at offsets 16, 20, 24 and 28. emplace keeps the first
  // entry of a repeated name.
  while (fileSize - position >= kPackEntryHeaderSize) {
    uint8_t entry[kPackEntryHeaderSize] = {};
    if (std::fread(entry, 1, sizeof entry, f) != sizeof entry) break;
    position += kPackEntryHeaderSize;
    PackEntryInfo info;
    info.width = GetInt32(entry + 16);
    info.height = GetInt32(entry + 20);
    info.format = GetInt32(entry + 24);
    info.stored = GetInt32(entry + 28);
    info.offset = position;
    // A negative stored size, or data running past the end of the file, ends the table; the
    // entries read so far are kept.
    if (info.stored < 0 || info.stored > fileSize - position) break;
    // A stored name without its terminator inside its 16 bytes never matches.
    if (std::memchr(entry, 0, kPackNameSize) != nullptr)
      index->firstByName.emplace(reinterpret_cast<const char*>(entry), info);
    position += info.stored;
    // Skips the data to reach the next header.
    if (std::fseek(f, info.stored, SEEK_CUR) != 0) break;
  }
  return true;
}

// The table of the pack open in f, read now when it is not kept yet or the
// file changed since; null when the file cannot be examined. A file modified
// moments ago may be changed again without its stamp showing it: its table
// is read for this lookup only (into `fresh`) and not kept.
const PackIndex* PackIndexOf(std::FILE* f, PackIndex* fresh) {
  // Tables stay cached for the rest of the process, one per file version.
  static std::vector<std::unique_ptr<PackIndex>> kept;
  platform::FileStamp stamp;
  if (!platform::GetFileStamp(f, &stamp)) return nullptr;
  // A kept table with the same device and inode but a different stamp describes an older version
  // of the file, so it is dropped.
  std::erase_if(kept, [&stamp](const std::unique_ptr<PackIndex>& index) {
    return index->stamp.device == stamp.device && index->stamp.inode == stamp.inode && !(index->stamp == stamp);
  });
  for (const auto& index : kept)
    if (index->stamp == stamp) return index.get();
  if (stamp.recent) {
    fresh->stamp = stamp;
    // fresh belongs to the caller, so the returned pointer stays valid only while fresh lives.
    return ReadPackIndex(f, stamp.size, fresh) ? fresh : nullptr;
  }
  auto index = std::make_unique<PackIndex>();
  index->stamp = stamp;
  if (!ReadPackIndex(f, stamp.size, index.get())) return nullptr;
  kept.push_back(std::move(index));
  return kept.back().get();
}

}  // namespace

// Finds the first entry named foldedName, already folded by FoldPackName, and fills width, height
// and format even if a later check fails. With data null it returns the decoded size only;
// otherwise it reads or decodes the entry into data and returns the size, or 0 on any failure.
int ImageLoader::ReadPackEntry(const char* packPath, const char* foldedName, int* width, int* height,
                               void* data, int dataCapacity, int* format, ProgressCallback progress) {
  if (packPath == nullptr || foldedName == nullptr) return 0;
  FilePtr f(platform::OpenFile(packPath, "rb"));
  if (!f) return 0;
  PackIndex fresh;
  const PackIndex* index = PackIndexOf(f.get(), &fresh);
  if (index == nullptr || !index->magicOk) return 0;
  if (progress != nullptr) progress(0);

  const auto found = index->firstByName.find(foldedName);
  if (found == index->firstByName.end()) return 0;
  const PackEntryInfo& e = found->second;
  if (width != nullptr) *width = e.width;
  if (height != nullptr) *height = e.height;
  if (format != nullptr) *format = e.format;
  const int size = GetPackDataSize(e.width, e.height, e.format);
  if (progress != nullptr) progress(0);
  if (size == 0) return 0;
  // The loader's A8R8G8B8 copy must be addressable too.
  if (static_cast<int64_t>(e.width) * e.height * 4 > kMaxBytes) return 0;
  const bool compressed = IsCompressedFormat(e.format) != 0;
  // An uncompressed entry must store exactly its size, and a compressed one enough bytes to expand
  // to it: a size of 20000 needs at least 2223 stored bytes, since 2222 x 9 is 19998.
  if (!compressed && e.stored != size) return 0;
  if (compressed && static_cast<int64_t>(e.stored) * kLzssMaxExpansion < size) return 0;
  if (data == nullptr) return size;
  if (dataCapacity < size) return 0;
  if (std::fseek(f.get(), static_cast<long>(e.offset), SEEK_SET) != 0) return 0;

  if (compressed) {
    std::unique_ptr<uint8_t[]> stream(new (std::nothrow) uint8_t[e.stored > 0 ? e.stored : 1]);
    if (!stream) return 0;
    if (std::fread(stream.get(), 1, static_cast<size_t>(e.stored), f.get()) != static_cast<size_t>(e.stored))
      return 0;
    if (progress != nullptr) progress(0);
    // Decoding without progress takes the output-based path of DecodeLzss.
    if (DecodeLzss(stream.get(), static_cast<size_t>(e.stored), static_cast<uint8_t*>(data),
                   static_cast<size_t>(size), nullptr) == 0)
      return 0;
  } else {
    if (std::fread(data, 1, static_cast<size_t>(size), f.get()) != static_cast<size_t>(size)) return 0;
  }
  if (progress != nullptr) progress(0);
  return size;
}

int ImageLoader::FindPackEntry(const char* packPath, const char* entryName, char folded[256], int* width,
                               int* height, int* format, ProgressCallback progress) {
  // The folded name goes into the caller's 256-byte buffer, so a later ReadPackEntry looks up the
  // same name.
  FoldPackName(entryName, folded, 256);
  MakeModuleDirectoryCurrent();
  const int size = ReadPackEntry(packPath, folded, width, height, nullptr, 0, format, progress);
  // A failed probe is reported once per pack and name; the caller then returns kMsgCantLoadQpk.
  if (size == 0) ReportMissingPackEntry(packPath, entryName);
  return size;
}

const char* ImageLoader::LoadSizeFromPack(const char* packPath, const char* entryName,
                                          ProgressCallback progress) {
  char folded[256];
  int width = 0;
  int height = 0;
  int format = 0;
  if (FindPackEntry(packPath, entryName, folded, &width, &height, &format, progress) == 0)
    return kMsgCantLoadQpk;
  // Keeps only the size, with no pixels; the previous buffer is freed.
  SetImage(nullptr, width, height);
  return nullptr;
}

const char* ImageLoader::LoadFromPack(const char* packPath, const char* entryName,
                                      ProgressCallback progress) {
  char folded[256];
  int width = 0;
  int height = 0;
  int format = 0;
  const int size = FindPackEntry(packPath, entryName, folded, &width, &height, &format, progress);
  if (size == 0) return kMsgCantLoadQpk;

  // An entry already in the loader's own layout is read straight into the
  // pixel buffer; any other goes through a temporary buffer and is converted.
  const bool direct = (format & 3) == PACK_FORMAT_8BIT;
  // temp holds the entry as read or decoded; in the direct case it becomes the image itself.
  std::unique_ptr<uint8_t[]> temp(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
  if (!temp) return kMsgOutOfMemory;
  if (progress != nullptr) progress(0);

  // The second pass must find the very entry the first one described.
  int width2 = 0;
  int height2 = 0;
  int format2 = 0;
  const int size2 =
      ReadPackEntry(packPath, folded, &width2, &height2, temp.get(), size, &format2, progress);
  // The second pass reopens the file and looks the entry up again, so a pack that changed between
  // the passes is refused unless the entry has the same size and header.
  if (size2 != size || width2 != width || height2 != height || format2 != format)
    return kMsgCantLoadQpk;
  if (progress != nullptr) progress(0);

  if (direct) {
    // size is width x height x 4 here: the decoded entry is the image.
    SetImage(temp.release(), width, height);
    if (progress != nullptr) progress(0);
    if (progress != nullptr) progress(0);
    return nullptr;
  }

  // Other depths are converted into a fresh 4-byte-per-pixel buffer, and temp is freed on return.
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  auto* pixels = new (std::nothrow) uint8_t[bytes];
  if (pixels == nullptr) return kMsgOutOfMemory;
  if (progress != nullptr) progress(0);

  ConvertPixels(width, height, format, temp.get(), PACK_FORMAT_8BIT, pixels, nullptr);
  if (progress != nullptr) progress(0);
  SetImage(pixels, width, height);
  return nullptr;
}

// Only PNG and JPEG are recognized, by their leading signature bytes; anything else gives
// kMsgDecodeFailed.
const char* ImageLoader::LoadFromFile(const char* imagePath, ProgressCallback progress) {
  if (imagePath == nullptr) return kMsgCantOpenFile;
  MakeModuleDirectoryCurrent();
  std::vector<uint8_t> file;
  if (!ReadWholeFile(imagePath, &file)) return kMsgCantOpenFile;
  if (progress != nullptr) progress(0);

  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr uint8_t kJpegSignature[3] = {0xFF, 0xD8, 0xFF};
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  if (file.size() >= sizeof kPngSignature &&
      std::memcmp(file.data(), kPngSignature, sizeof kPngSignature) == 0) {
    pixels = DecodePng(file, &width, &height);
  } else if (file.size() >= sizeof kJpegSignature &&
             std::memcmp(file.data(), kJpegSignature, sizeof kJpegSignature) == 0) {
    if (!DecodeJpeg(file.data(), file.size(), &pixels, &width, &height)) pixels = nullptr;
  }
  if (pixels == nullptr) return kMsgDecodeFailed;
  if (progress != nullptr) progress(0);
  SetImage(pixels, width, height);
  return nullptr;
}

// pixels_ is null before any load and after LoadSizeFromPack.
void ImageLoader::GetPixels(const uint8_t** pixels, int* pitch) {
  if (pixels != nullptr) *pixels = pixels_;
  if (pitch != nullptr) *pitch = pitch_;
}

void ImageLoader::GetSize(int* width, int* height) {
  if (width != nullptr) *width = width_;
  if (height != nullptr) *height = height_;
}

// Returns 1 after writing the image to dst. Returns 0 for an unsupported format, no pixels, a null
// dst or a pitch too small for one row.
int ImageLoader::CopyToSurface(void* dst, int pitch, uint32_t d3dFormat, ProgressCallback progress) {
  namespace gfx = platform::gfx;
  int bpp = 0;
  switch (d3dFormat) {
    case gfx::FMT_A8R8G8B8:
    case gfx::FMT_X8R8G8B8:
      bpp = 4;
      break;
    case gfx::FMT_R5G6B5:
    case gfx::FMT_X1R5G5B5:
    case gfx::FMT_A1R5G5B5:
    case gfx::FMT_A4R4G4B4:
    case gfx::FMT_X4R4G4B4:
      bpp = 2;
      break;
    default:
      return 0;
  }
  if (pixels_ == nullptr || dst == nullptr) return 0;
  // The pitch is rounded down to whole pixels: a pitch of 130 with 4-byte pixels gives 128.
  const int rowPitch = pitch / bpp * bpp;
  if (rowPitch < width_ * bpp) return 0;

  auto* out = static_cast<uint8_t*>(dst);
  uint32_t done = 0;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* src = pixels_ + static_cast<size_t>(pitch_) * y;
    uint8_t* row = out + static_cast<size_t>(rowPitch) * y;
    // The 32-bit formats take each row as it is, including alpha for X8R8G8B8.
    if (bpp == 4) {
      std::memcpy(row, src, static_cast<size_t>(width_) * 4);
      const uint32_t before = done;
      done += static_cast<uint32_t>(width_);
      if (progress != nullptr)
        for (uint32_t k = before >> 16; k < (done >> 16); ++k) progress(0);
      continue;
    }
    for (int x = 0; x < width_; ++x, src += 4) {
      const int b = src[0];
      const int g = src[1];
      const int r = src[2];
      const int a = src[3];
      uint32_t v = 0;
      switch (d3dFormat) {
        case gfx::FMT_R5G6B5:
          // R5G6B5 keeps 6 bits of green by shifting its dithered value right by 2 instead of 3.
          v = (DitherTo5Bits(b, x, y) >> 3) | ((DitherTo5Bits(g, x, y) >> 2) << 5) |
              ((DitherTo5Bits(r, x, y) >> 3) << 11);
          break;
        case gfx::FMT_X1R5G5B5:
        case gfx::FMT_A1R5G5B5:
          v = (DitherTo5Bits(b, x, y) >> 3) | ((DitherTo5Bits(g, x, y) >> 3) << 5) |
              ((DitherTo5Bits(r, x, y) >> 3) << 10) | (a >= 128 ? 0x8000u : 0u);
          break;
        default:  // A4R4G4B4, X4R4G4B4
          // The 4-bit formats dither alpha too, and X4R4G4B4 receives the same top nibble.
          v = (DitherTo4Bits(b, x, y) >> 4) | ((DitherTo4Bits(g, x, y) >> 4) << 4) |
              ((DitherTo4Bits(r, x, y) >> 4) << 8) | ((DitherTo4Bits(a, x, y) >> 4) << 12);
          break;
      }
      Store16(row + 2 * x, v);
      if ((++done & 0xFFFF) == 0 && progress != nullptr) progress(0);
    }
  }
  return 1;
}

}  // namespace kiva
