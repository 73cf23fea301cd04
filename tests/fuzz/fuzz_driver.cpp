// The driver of the fuzz targets when libFuzzer is not there (a compiler
// other than clang): runs the target once over every file of the corpus
// folders and files given, then -runs=N inputs made from them by a few
// simple deterministic mutations (-seed=S picks the sequence). Accepts
// libFuzzer's way of calling, so the same command line serves both builds;
// other -flags are ignored.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_support.h"

namespace {

// A 64-bit linear congruential generator that returns its top 31 bits, so the same seed always
// gives the same sequence of inputs.
struct Rng {
  uint64_t s;
  uint32_t Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(s >> 33);
  }
  // Gives 0 for n == 0, so callers may pass an empty buffer's size without dividing by zero.
  size_t Below(size_t n) { return n == 0 ? 0 : Next() % n; }
};

// Folders are walked recursively and their files sorted, so the run order does not depend on the
// file system's listing order. Errors stop the walk through ec instead of throwing, and a path
// that is neither a folder nor a file is skipped.
void Collect(const std::filesystem::path& p, std::vector<std::filesystem::path>* out) {
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) {
    std::vector<std::filesystem::path> files;
    for (std::filesystem::recursive_directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    out->insert(out->end(), files.begin(), files.end());
  } else if (std::filesystem::is_regular_file(p, ec)) {
    out->push_back(p);
  }
}

// An unreadable file gives an empty vector.
std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Mutate(std::vector<uint8_t>* b, Rng& rng, size_t maxLen) {
  static const int32_t kInteresting[] = {0, 1, -1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0xFFFF, 0x10000,
                                         0x7FFFFFFF, static_cast<int32_t>(0x80000000u), 1024, 4096, 65535};
  // Each input gets one to four edits, each picked from seven kinds.
  const int steps = 1 + static_cast<int>(rng.Below(4));
  for (int i = 0; i < steps; ++i) {
    switch (rng.Below(7)) {
      case 0:
        if (!b->empty()) (*b)[rng.Below(b->size())] ^= static_cast<uint8_t>(1u << rng.Below(8));
        break;
      case 1:
        if (!b->empty()) (*b)[rng.Below(b->size())] = static_cast<uint8_t>(rng.Next());
        break;
      case 2:
        if (b->size() >= 4) {
          const int32_t v = kInteresting[rng.Below(sizeof kInteresting / sizeof kInteresting[0])];
          // The start Below(size - 3) keeps all 4 bytes inside the buffer: with 10 bytes it lies
          // in 0..6, so the last byte written is at most index 9.
          std::memcpy(b->data() + rng.Below(b->size() - 3), &v, 4);
        }
        break;
      case 3:
        // Truncates to a length between 0 and size - 1.
        if (!b->empty()) b->resize(rng.Below(b->size()));
        break;
      case 4: {
        if (b->empty()) break;
        const size_t at = rng.Below(b->size());
        // The count is clamped to the tail: starting at 5 in 8 bytes removes at most 3.
        const size_t n = std::min(b->size() - at, 1 + rng.Below(64));
        b->erase(b->begin() + static_cast<long>(at), b->begin() + static_cast<long>(at + n));
        break;
      }
      case 5: {
        if (b->empty() || b->size() >= maxLen) break;
        const size_t from = rng.Below(b->size());
        // Copies a piece of the input back into itself, sized so the result never grows past
        // maxLen.
        const size_t n = std::min({b->size() - from, 1 + rng.Below(64), maxLen - b->size()});
        const std::vector<uint8_t> chunk(b->begin() + static_cast<long>(from),
                                         b->begin() + static_cast<long>(from + n));
        b->insert(b->begin() + static_cast<long>(rng.Below(b->size() + 1)), chunk.begin(), chunk.end());
        break;
      }
      default:
        // Inserts one random byte, again only while under maxLen.
        if (b->size() < maxLen) b->insert(b->begin() + static_cast<long>(rng.Below(b->size() + 1)),
                                          static_cast<uint8_t>(rng.Next()));
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 0;
  uint64_t seed = 1;
  size_t maxLen = 1u << 20;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // Unknown -flags are ignored, and every argument without a leading dash is a corpus file or
    // folder.
    if (std::strncmp(a, "-runs=", 6) == 0) runs = std::strtol(a + 6, nullptr, 10);
    else if (std::strncmp(a, "-seed=", 6) == 0) seed = std::strtoull(a + 6, nullptr, 10);
    else if (std::strncmp(a, "-max_len=", 9) == 0) maxLen = std::strtoull(a + 9, nullptr, 10);
    else if (a[0] != '-') Collect(a, &files);
  }
  std::vector<std::vector<uint8_t>> corpus;
  for (const auto& f : files) {
    corpus.push_back(ReadAll(f));
    // Each corpus file runs once, unchanged, before any mutation.
    LLVMFuzzerTestOneInput(corpus.back().data(), corpus.back().size());
  }
  // With no corpus, an empty input is the base, so only the inserting edits can grow it.
  if (corpus.empty()) corpus.emplace_back();
  Rng rng{seed};
  std::vector<uint8_t> input;
  for (long r = 0; r < runs; ++r) {
    // A copy, so mutations never alter the stored corpus entry.
    input = corpus[rng.Below(corpus.size())];
    Mutate(&input, rng, maxLen);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("fuzz: %zu corpus inputs and %ld mutated inputs ran cleanly\n", files.size(), runs);
  return 0;
}
