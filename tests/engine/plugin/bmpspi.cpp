// A small image plug-in for the tests: it takes uncompressed and compressed
// BMP files alike (the loader refuses the compressed ones) and hands back
// the bitmap's information block (header and palette) and its pixel rows,
// both taken with malloc.
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;

}  // namespace

extern "C" __attribute__((visibility("default"))) int IsSupported(const char*, const void* head) {
  const auto* p = static_cast<const uint8_t*>(head);
  return p != nullptr && p[0] == 'B' && p[1] == 'M' ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int GetPicture(const char* data, long size, unsigned int flag,
                                                                 void** info, void** bits,
                                                                 int (*)(int, int, long), long) {
  // 1: the data are in memory; 2: bad format; 4: out of memory.
  if ((flag & 7) != 1 || data == nullptr || info == nullptr || bits == nullptr) return 2;
  const auto* p = reinterpret_cast<const uint8_t*>(data);
  const size_t length = size > 0 ? static_cast<size_t>(size) : 0;
  if (length < kFileHeader + kInfoHeader || p[0] != 'B' || p[1] != 'M') return 2;
  const size_t offBits = Le32(p + 10);
  if (offBits < kFileHeader + kInfoHeader || offBits > length) return 2;
  const size_t infoSize = offBits - kFileHeader;
  const size_t bitsSize = length - offBits;
  void* infoBlock = std::malloc(infoSize);
  void* bitsBlock = std::malloc(bitsSize > 0 ? bitsSize : 1);
  if (infoBlock == nullptr || bitsBlock == nullptr) {
    std::free(infoBlock);
    std::free(bitsBlock);
    return 4;
  }
  std::memcpy(infoBlock, p + kFileHeader, infoSize);
  std::memcpy(bitsBlock, p + offBits, bitsSize);
  *info = infoBlock;
  *bits = bitsBlock;
  return 0;
}
