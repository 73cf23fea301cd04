// Fuzzes the QPK pack reader, the LZSS decoder and the surface copy.
// The first input byte picks the road:
//   0: the rest is a whole pack file;
//   1: two bytes of output length, then an LZSS stream;
//   2: patches to a valid built-in pack: triples (offset low, offset high,
//      xor value), a last lone byte cutting the pack to that share of its size.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/resource/imageloader.h"
#include "fuzz_support.h"
#include "engine/resource/qpkwriter.h"
#include "platform/gfx/device.h"

namespace {

std::vector<uint8_t> ValidPack() {
  kiva::QpkWriter writer;
  for (int format = 0; format < 8; ++format) {
    std::vector<uint8_t> bgra(6 * 5 * 4);
    for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>((i / 12) * 37 + format);
    writer.AddImage(std::string(1, static_cast<char>('a' + format)), 6, 5, format, bgra.data());
  }
  return writer.Build();
}

void LoadAll(const std::vector<uint8_t>& pack) {
  const std::string path = fuzz::WriteTemp("pack.dat", pack.data(), pack.size());
  if (path.empty()) return;
  static const char* const kNames[] = {"a", "b", "c", "d", "e", "f", "g", "h", "zz"};
  for (const char* name : kNames) {
    kiva::ImageLoader* loader = kiva::CreateImageLoader();
    if (loader->LoadFromPack(path.c_str(), name, nullptr) == nullptr) {
      int w = 0, h = 0;
      loader->GetSize(&w, &h);
      std::vector<uint8_t> surface(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      for (uint32_t format : {21u, 23u, 25u, 26u}) loader->CopyToSurface(surface.data(), w * 4, format, nullptr);
    }
    loader->Release();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 3;
  ++data;
  --size;
  if (mode == 0) {
    LoadAll(std::vector<uint8_t>(data, data + size));
  } else if (mode == 1) {
    if (size < 2) return 0;
    const size_t n = data[0] | (static_cast<size_t>(data[1]) << 8);
    std::vector<uint8_t> stream(data + 2, data + size);
    std::vector<uint8_t> out(n);
    kiva::DecodeLzss(stream.data(), stream.size(), out.data(), n, nullptr);
  } else {
    static const std::vector<uint8_t> valid = ValidPack();
    std::vector<uint8_t> pack = valid;
    size_t i = 0;
    for (; i + 3 <= size; i += 3) pack[(data[i] | (static_cast<size_t>(data[i + 1]) << 8)) % pack.size()] ^= data[i + 2];
    if (i < size) pack.resize(pack.size() * data[i] / 256);
    LoadAll(pack);
  }
  return 0;
}
