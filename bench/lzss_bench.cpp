// Expanding a 1024 x 1024 A8R8G8B8 pack entry: the engine's LZSS decoder
// against zlib's inflate (uncompress) of the same pixels, plus the whole pack
// load (read, expand, convert) for reference.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/resource/imageloader.h"
#include "engine/resource/qpkwriter.h"

namespace {

// Compares expanding a 4 MB (1024x1024x4) image with the engine's LZSS decoder against zlib's
// uncompress at level 6, and also times the engine's whole load of the same image from a pack
// file. Pixels() builds the image once and every benchmark shares it. Encoding and compression
// happen before the timed loop, and decoded output is compared with the source only after it.
// Bytes processed counts the decoded image per iteration, and stream_bytes records the compressed
// size.
constexpr int kSide = 1024;

// Placeholder-style art: flat shapes over a soft gradient, like the packs.
const std::vector<uint8_t>& Pixels() {
  // The lambda runs on the first call only; later calls and the other benchmarks reuse the same
  // vector.
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> p(static_cast<size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        uint8_t* px = &p[(static_cast<size_t>(y) * kSide + static_cast<size_t>(x)) * 4];
        const int dx = x - 400;
        const int dy = y - 600;
        // This is a disc of radius 250 around (400,600). The edge is excluded: at (400,350) the
        // sum is exactly 62500, which is not below it.
        const bool disc = dx * dx + dy * dy < 250 * 250;
        // Bars cover rows 0-63, 192-255 and every third 64-row band after that, for x from 101 to
        // 899.
        const bool bar = (y / 64) % 3 == 0 && x > 100 && x < 900;
        // Outside the shapes, the bytes ramp from 0 to 127 across the image (x>>3, y>>3).
        px[0] = disc ? 230 : static_cast<uint8_t>(x >> 3);
        px[1] = bar ? 40 : static_cast<uint8_t>(y >> 3);
        px[2] = disc ? 30 : 128;
        px[3] = disc || bar ? 255 : 0;
      }
    return p;
  }();
  return pixels;
}

void BM_LzssDecode(benchmark::State& state) {
  const std::vector<uint8_t>& pixels = Pixels();
  const std::vector<uint8_t> stream = kiva::EncodeLzss(pixels.data(), pixels.size());
  std::vector<uint8_t> out(pixels.size());
  for (auto _ : state) {
    const int ok = kiva::DecodeLzss(stream.data(), stream.size(), out.data(), out.size(), nullptr);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(out.data());
  }
  // The check runs after timing, so verification is not measured; a mismatch marks the run as
  // skipped.
  if (out != pixels) state.SkipWithError("LZSS round trip differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
  state.counters["stream_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_LzssDecode)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state) {
  const std::vector<uint8_t>& pixels = Pixels();
  // compressBound gives the worst-case size. compress2 writes the real size back into packedSize,
  // and resize trims the buffer to it.
  uLongf packedSize = compressBound(static_cast<uLong>(pixels.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, pixels.data(), static_cast<uLong>(pixels.size()), 6) != Z_OK) {
    state.SkipWithError("compress2 failed");
    return;
  }
  packed.resize(packedSize);
  std::vector<uint8_t> out(pixels.size());
  for (auto _ : state) {
    // outSize is reset on every iteration because uncompress overwrites it with the byte count
    // written.
    uLongf outSize = static_cast<uLongf>(out.size());
    const int rc = uncompress(out.data(), &outSize, packed.data(), static_cast<uLong>(packed.size()));
    benchmark::DoNotOptimize(rc);
    benchmark::DoNotOptimize(out.data());
  }
  if (out != pixels) state.SkipWithError("zlib round trip differs");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
  state.counters["stream_bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

void BM_LoadFromPack(benchmark::State& state) {
  const std::vector<uint8_t>& pixels = Pixels();
  kiva::QpkWriter writer;
  writer.AddEntry("big", kSide, kSide, kiva::PACK_FORMAT_8BIT_LZSS, pixels.data(), pixels.size());
  const std::string path = "/tmp/lzss_bench_" + std::to_string(reinterpret_cast<uintptr_t>(&state)) + ".dat";
  if (!writer.Save(path)) {
    state.SkipWithError("cannot write the pack");
    return;
  }
  for (auto _ : state) {
    // A fresh loader per iteration puts its creation, the file read, the expansion and the
    // conversion inside the timing.
    kiva::ImageLoader* loader = kiva::CreateImageLoader();
    const char* message = loader->LoadFromPack(path.c_str(), "big", nullptr);
    benchmark::DoNotOptimize(message);
    loader->Release();
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_LoadFromPack)->Unit(benchmark::kMillisecond);

}  // namespace
