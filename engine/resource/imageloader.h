// Image loader: reads a named image out of a QPK resource pack (expanding
// LZSS entries), a PNG/JPEG file, or any image file an image plug-in can
// decode, into one A8R8G8B8 pixel buffer, and writes that buffer into a
// locked surface of any 16- or 32-bit format, with a 4x4 ordered dither for
// the 16-bit ones.
//
// QPK pack (little-endian int32 throughout):
//   0  "QPK\0"            magic
//   4  int32              not read (our writer stores the entry count)
//   8  entries, each a 32-byte header followed by its data:
//        0  char[16] name  NUL-terminated, lower case, at most 15 characters
//       16  int32 width, 20 int32 height, 24 int32 pixel format code (0-7)
//       28  int32 stored size (bytes of data after the header)
//
// Image plug-ins are shared libraries named "*.spi" (any letter case) in a
// plug-in folder. Each exports two C functions:
//
//   extern "C" int IsSupported(const char* path, const void* head);
//     path: the image file's path as given to LoadFromPlugin; head: the whole
//     file in memory (at least 2048 bytes). Non-zero when the plug-in can
//     decode the file.
//
//   extern "C" int GetPicture(const char* data, long size, unsigned int flag,
//                             void** info, void** bits,
//                             int (*progress)(int done, int total, long user),
//                             long user);
//     data/size: the file in memory (flag 1: "data are in memory"; the loader
//     passes no other flag). progress is null here, user 0. On success the
//     plug-in returns 0 and sets *info to a block holding a DibHeader (below)
//     followed by the palette (4-byte entries blue, green, red, reserved: 2^
//     bit count entries, or biClrUsed when that is smaller and not 0), and
//     *bits to the pixel rows of the bitmap (biHeight rows from the bottom row
//     up, each (biWidth x biBitCount + 31) / 32 x 4 bytes). Both blocks are
//     taken with malloc; the loader frees them with free. Any other result is
//     a failure, and the loader frees nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/app/app.h"
#include "engine/app/refobject.h"

namespace kiva {

// Pixel format codes of pack entries. Code k + 4 is code k stored LZSS
// compressed. Channel order in every layout: blue, green, red, alpha.
enum PackFormat : int {
  PACK_FORMAT_4BIT = 0,   // one 16-bit word: bits 0-3 A, 4-7 R, 8-11 G, 12-15 B
  PACK_FORMAT_8BIT = 1,   // bytes B, G, R, A (the loader's own A8R8G8B8 buffer)
  PACK_FORMAT_16BIT = 2,  // four 16-bit words B, G, R, A
  PACK_FORMAT_FLOAT = 3,  // four 32-bit floats 0.0-1.0 B, G, R, A
  PACK_FORMAT_4BIT_LZSS = 4,
  PACK_FORMAT_8BIT_LZSS = 5,
  PACK_FORMAT_16BIT_LZSS = 6,
  PACK_FORMAT_FLOAT_LZSS = 7,
};

constexpr int kPackHeaderSize = 8;
constexpr int kPackEntryHeaderSize = 32;
constexpr int kPackNameSize = 16;
constexpr int kLzssWindowSize = 4096;
constexpr int kLzssWindowStart = 4080;
constexpr int kLzssMinMatch = 3;
constexpr int kLzssMaxMatch = 18;

// The loader's failure texts.
extern const char* const kMsgCantLoadQpk;    // "Can't Load QPK File"
extern const char* const kMsgOutOfMemory;    // pack road allocation failure
extern const char* const kMsgCantOpenFile;   // "ファイルが開けません"
extern const char* const kMsgImageTooSmall;  // "画像が小さすぎます"
extern const char* const kMsgNoPlugin;       // "SUSIE-Pluginが見つかりません"
extern const char* const kMsgDecodeFailed;   // "画像取得に失敗"
extern const char* const kMsgNoSupportingPlugin;  // "該当するSPIが見つかりませんでした"
extern const char* const kMsgPluginNoMemory;      // "メモリ確保に失敗"
extern const char* const kMsgPictureInfoFailed;   // "画像情報の取得に失敗"
extern const char* const kMsgCompressedBitmap;    // "圧縮BMPは読めません"

// The bitmap information header a plug-in returns (40 bytes, the layout of
// the device-independent bitmap's information header).
struct DibHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;  // 0: rows of plain pixels
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(DibHeader) == 40);

// What a plug-in exports.
using PluginIsSupported = int (*)(const char* path, const void* head);
using PluginGetPicture = int (*)(const char* data, long size, unsigned int flag, void** info, void** bits,
                                 int (*progress)(int, int, long), long user);

class ImageLoader : public RefObject {
 public:
  // Links the loader into the image loaders' list.
  ImageLoader();
  // Frees the pixel buffer; the base unlinks the loader.
  ~ImageLoader() override;

  // value (0-255) plus the 5-bit (resp. 4-bit) ordered-dither threshold of
  // pixel (x, y); the result stays within 0-255.
  virtual int DitherTo5Bits(int value, int x, int y);
  virtual int DitherTo4Bits(int value, int x, int y);

  // Converts width x height pixels between pack formats (codes 0-7). The
  // destination must hold width x height x bytes-per-pixel of dstFormat. A
  // code outside 0-7 writes nothing. Progress every 2048 pixels.
  virtual void ConvertPixels(int width, int height, int srcFormat, const void* src, int dstFormat,
                             void* dst, ProgressCallback progress);

  // Reads the image file (2048 bytes or more) into memory and offers it to
  // every plug-in of the folder in name order: the first one whose
  // IsSupported accepts it and whose picture converts ends the search.
  // Returns null on success, else the message of the failing step; when
  // plug-ins were tried, the message of the last one that failed, or
  // "該当するSPIが見つかりませんでした" when none took the file.
  virtual const char* LoadFromPlugin(const char* imagePath, const char* pluginFolder,
                                     ProgressCallback progress);
  // Asks the plug-in (a library from platform/library.h) for the picture of
  // the file data and converts it by its bit count. Null on success, else a
  // message; without a GetPicture export the message of its last failure
  // ("" before any).
  virtual const char* DecodePluginPicture(void* plugin, const uint8_t* data, size_t size,
                                          ProgressCallback progress);
  // Convert a bottom-up bitmap of 1, 2, 4, 8, 16, 24 or 32 bits per pixel
  // into the pixel buffer (the bitmap's last row becomes the top row). The
  // buffer's pitch is the width taken up to a multiple of 8 (1, 2 and 4
  // bits), 2 (8 and 16 bits) or 4 (24 and 32 bits) pixels, times 4; the
  // pixels past the width are zero. 1 bit: 1 white, 0 black; 2, 4 and 8 bits
  // index the palette (an index past the palette's entries is black); 16
  // bits: 5 bits each of red, green and blue; 32 bits: the fourth byte is the
  // alpha; every other depth has alpha 255. The palette follows the header.
  // 1, or 0 when memory ran out or the header's width or height is not
  // positive. Progress every 65536 pixels.
  virtual int ConvertDib1(const DibHeader* info, const uint8_t* bits, ProgressCallback progress);
  virtual int ConvertDib2(const DibHeader* info, const uint8_t* bits, ProgressCallback progress);
  virtual int ConvertDib4(const DibHeader* info, const uint8_t* bits, ProgressCallback progress);
  virtual int ConvertDib8(const DibHeader* info, const uint8_t* bits, ProgressCallback progress);
  virtual int ConvertDib16(const DibHeader* info, const uint8_t* bits, ProgressCallback progress);
  virtual int ConvertDib24(const DibHeader* info, const uint8_t* bits, ProgressCallback progress);
  virtual int ConvertDib32(const DibHeader* info, const uint8_t* bits, ProgressCallback progress);

  // Loads a pack entry (name looked up case-folded) into the pixel buffer.
  // Relative pack paths resolve beside the program. Returns null on success,
  // else a message text (static, not to be freed).
  virtual const char* LoadFromPack(const char* packPath, const char* entryName,
                                   ProgressCallback progress);
  // Our own: looks the entry up as LoadFromPack does and takes its size, but
  // decodes nothing; the loader then has a size and no pixels (GetPixels
  // gives null, CopyToSurface writes nothing and returns 0). For runs whose
  // device shows no pixels.
  const char* LoadSizeFromPack(const char* packPath, const char* entryName, ProgressCallback progress);

  // Finds the first entry whose stored name equals `foldedName` byte for byte.
  // Without `data` it only reports the entry; with it, it also reads and
  // decodes the entry into data, which must hold `dataCapacity` bytes, at
  // least the returned size. Returns the decoded size in bytes, or 0 when the
  // pack cannot be read, the entry is missing, or anything the pack says about
  // the entries up to and including it is inconsistent. Each pack's entry
  // table is read once and kept until the file changes.
  virtual int ReadPackEntry(const char* packPath, const char* foldedName, int* width, int* height,
                            void* data, int dataCapacity, int* format, ProgressCallback progress);

  // width x height x bytes per pixel of the code; 0 for a code outside 0-7,
  // a width or height of 0 or less, or a product above INT32_MAX.
  virtual int GetPackDataSize(int width, int height, int format);
  virtual int IsCompressedFormat(int format);

  // Either output may be null.
  virtual void GetPixels(const uint8_t** pixels, int* pitch);
  virtual void GetSize(int* width, int* height);

  // Writes the loaded image into a locked surface: row y to row y of dst
  // (pitch in bytes), in the Direct3D format `d3dFormat`. Returns 1, or 0 for
  // a format it does not write, nothing loaded, or a pitch shorter than a row.
  virtual int CopyToSurface(void* dst, int pitch, uint32_t d3dFormat, ProgressCallback progress);

  // Our own: loads a PNG or JPEG file (recognised by its first bytes) into the
  // pixel buffer through libpng / libjpeg. Relative paths resolve beside the
  // program. Returns null on success, else a message text.
  virtual const char* LoadFromFile(const char* imagePath, ProgressCallback progress);

 private:
  // Folds the name into `folded`, enters the program's folder and reports the
  // entry (ReadPackEntry without data); a missing entry is told on stderr.
  int FindPackEntry(const char* packPath, const char* entryName, char folded[256], int* width, int* height,
                    int* format, ProgressCallback progress);
  // Takes ownership of a new A8R8G8B8 buffer (pitch = width x 4, or the
  // given pitch in bytes).
  void SetImage(uint8_t* pixels, int width, int height, int pitch = 0);
  // The conversion shared by the ConvertDib family.
  int ConvertDib(int depth, const DibHeader* info, const uint8_t* bits, ProgressCallback progress);

  uint8_t* pixels_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t pitch_ = 0;
};

// A new loader with count 1, or null when memory runs out.
ImageLoader* CreateImageLoader();

// The image loaders' list (every live loader is a member).
ObjectList& ImageLoaderList();

// Folds a pack entry name the way lookups do: bytes 'A'-'Z' gain 0x20, every
// other byte stays (Shift-JIS trail bytes included). At most size - 1 bytes
// are copied; the result is always terminated.
void FoldPackName(const char* name, char* out, size_t size);

// Expands an LZSS stream (4096-byte window of zeros, writing from 4080; a
// flag byte per eight tokens, lowest bit first, 1 = literal byte, 0 = match of
// two bytes p, q: window position p + (q >> 4) * 256, length (q & 15) + 3)
// into exactly n bytes of out. Returns 1 when n bytes were written; 0 when n
// is 0 or the stream (inSize bytes) ends before n bytes came out. Never reads
// past in + inSize nor writes past out + n.
int DecodeLzss(const uint8_t* in, size_t inSize, uint8_t* out, size_t n, ProgressCallback progress);

}  // namespace kiva
