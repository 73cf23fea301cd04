// Image loader: reads a named image out of a QPK resource pack (expanding
// LZSS entries), or a PNG/JPEG file, into one A8R8G8B8 pixel buffer, and writes
// that buffer into a locked surface of any 16- or 32-bit format, with a 4x4
// ordered dither for the 16-bit ones.
//
// QPK pack (little-endian int32 throughout):
//   0  "QPK\0"            magic
//   4  int32              not read (our writer stores the entry count)
//   8  entries, each a 32-byte header followed by its data:
//        0  char[16] name  NUL-terminated, lower case, at most 15 characters
//       16  int32 width, 20 int32 height, 24 int32 pixel format code (0-7)
//       28  int32 stored size (bytes of data after the header)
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

  // Image plug-ins do not exist on this platform: the file is still opened and
  // its size checked, then the search for plug-ins finds none. Returns the
  // message of the first failing step ("SUSIE-Pluginが見つかりません" for a
  // readable file of 2048 bytes or more).
  virtual const char* LoadFromPlugin(const char* imagePath, const char* pluginFolder,
                                     ProgressCallback progress);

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
  // Takes ownership of a new A8R8G8B8 buffer (pitch = width x 4).
  void SetImage(uint8_t* pixels, int width, int height);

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
