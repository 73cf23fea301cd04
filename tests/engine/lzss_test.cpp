// LZSS: the decoder's defined behaviour on hand-made streams, its refusal of
// streams that end early, and the encoder/decoder round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/imageloader.h"
#include "engine/resource/qpkwriter.h"

namespace kiva {
namespace {

using Bytes = std::vector<uint8_t>;

// Decodes into a buffer of exactly n bytes (ASan catches any write past it).
Bytes Decode(const Bytes& stream, size_t n, int* result = nullptr) {
  Bytes out(n, 0xCD);
  const int r = DecodeLzss(stream.data(), stream.size(), out.data(), n, nullptr);
  if (result != nullptr) *result = r;
  return out;
}

// A match token's two bytes for window position `pos` and `len` 3-18.
void PutMatch(Bytes* s, unsigned pos, unsigned len) {
  s->push_back(static_cast<uint8_t>(pos & 0xFF));
  s->push_back(static_cast<uint8_t>(((pos >> 8) << 4) | (len - 3)));
}

TEST(LzssDecode, ZeroLengthReturnsZeroAndWritesNothing) {
  const Bytes stream = {0xFF, 'a'};
  uint8_t guard = 0x5A;
  EXPECT_EQ(DecodeLzss(stream.data(), stream.size(), &guard, 0, nullptr), 0);
  EXPECT_EQ(guard, 0x5A);
}

TEST(LzssDecode, AllLiteralStream) {
  // Two flag bytes of eight literals each, lowest bit first.
  Bytes stream = {0xFF};
  for (int i = 0; i < 8; ++i) stream.push_back(static_cast<uint8_t>('a' + i));
  stream.push_back(0xFF);
  for (int i = 0; i < 8; ++i) stream.push_back(static_cast<uint8_t>('A' + i));
  int r = 0;
  const Bytes out = Decode(stream, 16, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(std::string(out.begin(), out.end()), "abcdefghABCDEFGH");
}

TEST(LzssDecode, FlagBitsAreReadLowestFirst) {
  // 0b101: literal, match, literal.
  Bytes stream = {0x05, 'x'};
  PutMatch(&stream, 4090, 3);  // three never-written (zero) window bytes
  stream.push_back('y');
  int r = 0;
  const Bytes out = Decode(stream, 5, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(out, (Bytes{'x', 0, 0, 0, 'y'}));
}

TEST(LzssDecode, MatchOfUnwrittenWindowGivesZeros) {
  Bytes stream = {0x00};
  PutMatch(&stream, 0, 18);
  int r = 0;
  const Bytes out = Decode(stream, 18, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(out, Bytes(18, 0));
}

TEST(LzssDecode, OverlappingMatchRepeatsLastBytes) {
  Bytes stream = {0x03, 'a', 'b'};
  PutMatch(&stream, 4080, 7);  // starts at the first byte written
  int r = 0;
  const Bytes out = Decode(stream, 9, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(std::string(out.begin(), out.end()), "ababababa");
}

TEST(LzssDecode, MatchWrapsAroundTheWindowEnd) {
  // 16 literals fill window 4080..4095; a match at 4094 reads 4094, 4095, 0.
  Bytes stream = {0xFF};
  for (int i = 0; i < 8; ++i) stream.push_back(static_cast<uint8_t>(i + 1));
  stream.push_back(0xFF);
  for (int i = 8; i < 16; ++i) stream.push_back(static_cast<uint8_t>(i + 1));
  stream.push_back(0x00);
  PutMatch(&stream, 4094, 3);
  int r = 0;
  const Bytes out = Decode(stream, 19, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(out[16], 15);
  EXPECT_EQ(out[17], 16);
  EXPECT_EQ(out[18], 15);  // position 0 was just overwritten by this match's first byte
}

TEST(LzssDecode, StopsAfterNBytesEvenInsideAMatch) {
  Bytes stream = {0x00};
  PutMatch(&stream, 0, 18);
  stream.push_back(0x00);  // more tokens that must never be read
  int r = 0;
  const Bytes out = Decode(stream, 5, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(out, Bytes(5, 0));
}

// Streams that end before n bytes came out are refused, never over-read.
TEST(LzssDecode, TruncatedStreamsFail) {
  struct Case {
    const char* what;
    Bytes stream;
    size_t n;
  };
  Bytes oneMatchByte = {0x00, 0x10};
  Bytes flagOnly = {0xFF};
  Bytes literalsThenEnd = {0xFF, 'a', 'b'};
  Bytes needsNextFlag = {0x00};
  PutMatch(&needsNextFlag, 0, 3);
  PutMatch(&needsNextFlag, 0, 3);
  PutMatch(&needsNextFlag, 0, 3);
  PutMatch(&needsNextFlag, 0, 3);
  PutMatch(&needsNextFlag, 0, 3);
  PutMatch(&needsNextFlag, 0, 3);
  PutMatch(&needsNextFlag, 0, 3);
  PutMatch(&needsNextFlag, 0, 3);
  const Case cases[] = {
      {"empty input", {}, 1},
      {"flag byte without its literal", flagOnly, 1},
      {"match with one of its two bytes", oneMatchByte, 3},
      {"input ends before n", literalsThenEnd, 3},
      {"next flag byte missing", needsNextFlag, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copy into an exact-size heap block so ASan sees any read past it.
    std::unique_ptr<uint8_t[]> in(new uint8_t[c.stream.size() + (c.stream.empty() ? 1 : 0)]);
    std::copy(c.stream.begin(), c.stream.end(), in.get());
    Bytes out(c.n);
    EXPECT_EQ(DecodeLzss(in.get(), c.stream.size(), out.data(), c.n, nullptr), 0);
  }
}

int g_progressCalls = 0;
void CountProgress(int value) {
  EXPECT_EQ(value, 0);
  ++g_progressCalls;
}

TEST(LzssDecode, ReportsProgressPerToken) {
  Bytes stream = {0xFF};
  for (int i = 0; i < 8; ++i) stream.push_back('z');
  Bytes out(8);
  g_progressCalls = 0;
  ASSERT_EQ(DecodeLzss(stream.data(), stream.size(), out.data(), 8, CountProgress), 1);
  // one at the start and one after each of the first seven tokens (the eighth ends it)
  EXPECT_EQ(g_progressCalls, 8);
}

// ---- round trip ----

uint32_t Next(uint32_t* state) {
  *state = *state * 1664525u + 1013904223u;
  return *state >> 8;
}

Bytes RandomBytes(size_t n, uint32_t seed) {
  Bytes b(n);
  for (auto& v : b) v = static_cast<uint8_t>(Next(&seed));
  return b;
}

Bytes RepetitiveBytes(size_t n, uint32_t seed) {
  // Runs, short periods and copies of earlier stretches, like image rows.
  Bytes b;
  b.reserve(n);
  while (b.size() < n) {
    const uint32_t kind = Next(&seed) % 3;
    const size_t len = 1 + Next(&seed) % 300;
    if (kind == 0) {
      b.insert(b.end(), len, static_cast<uint8_t>(Next(&seed)));
    } else if (kind == 1) {
      const uint8_t a = static_cast<uint8_t>(Next(&seed));
      const uint8_t c = static_cast<uint8_t>(Next(&seed));
      for (size_t i = 0; i < len; ++i) b.push_back(i % 3 == 2 ? c : a);
    } else if (!b.empty()) {
      const size_t from = b.size() - 1 - Next(&seed) % std::min<size_t>(b.size(), 5000);
      for (size_t i = 0; i < len; ++i) b.push_back(b[from + i]);
    }
  }
  b.resize(n);
  return b;
}

void ExpectRoundTrip(const Bytes& data) {
  const Bytes stream = EncodeLzss(data.data(), data.size());
  if (data.empty()) {
    EXPECT_TRUE(stream.empty());
    return;
  }
  int r = 0;
  const Bytes out = Decode(stream, data.size(), &r);
  ASSERT_EQ(r, 1);
  ASSERT_EQ(out, data);
  // The stream ends with its last token's bytes: one byte less must fail.
  Bytes sink(data.size());
  EXPECT_EQ(DecodeLzss(stream.data(), stream.size() - 1, sink.data(), sink.size(), nullptr), 0);
}

TEST(LzssRoundTrip, RandomAndRepetitiveDataOfManySizes) {
  const size_t sizes[] = {0, 1, 2, 3, 17, 18, 19, 4079, 4080, 4096, 4097, 4113, 65537, 300000};
  uint32_t seed = 1;
  for (size_t n : sizes) {
    SCOPED_TRACE(n);
    ExpectRoundTrip(RandomBytes(n, seed++));
    ExpectRoundTrip(RepetitiveBytes(n, seed++));
    ExpectRoundTrip(Bytes(n, 0));
    ExpectRoundTrip(Bytes(n, 0xA7));
  }
}

// Without a progress callback the decoder reads matches out of its own
// output; with one it keeps the 4096-byte window. Both must give the same
// bytes and the same result on any stream: random tokens reaching anywhere
// in the window (bytes never written, overlapping the write position, the
// full window distance), outputs cut in the middle of a match, and streams
// that end early.
TEST(LzssDecode, OutputAndWindowDecodersAgree) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    Bytes stream;
    const int groups = 1 + static_cast<int>(next() % 700);
    size_t expanded = 0;
    for (int g = 0; g < groups; ++g) {
      const uint8_t flags = static_cast<uint8_t>(trial % 3 == 0 ? next() & next() : next());
      stream.push_back(flags);
      for (int t = 0; t < 8; ++t) {
        if ((flags >> t) & 1) {
          stream.push_back(static_cast<uint8_t>(next()));
          expanded += 1;
          continue;
        }
        // Near the write position half the time, anywhere otherwise.
        const unsigned r = static_cast<unsigned>(kLzssWindowStart + expanded) & 4095u;
        const unsigned pos = next() % 2 == 0 ? (r - 1 - next() % 24) & 4095u : next() & 4095u;
        const unsigned len = 3 + next() % 16;
        PutMatch(&stream, pos, len);
        expanded += len;
      }
    }
    const size_t cuts[] = {expanded, expanded - next() % std::min<size_t>(expanded, 18), 1 + next() % expanded,
                           expanded + 1};
    for (size_t n : cuts) {
      SCOPED_TRACE(n);
      Bytes fast(n, 0xCD);
      Bytes window(n, 0xCD);
      const int rf = DecodeLzss(stream.data(), stream.size(), fast.data(), n, nullptr);
      const int rw = DecodeLzss(stream.data(), stream.size(), window.data(), n, [](int) {});
      EXPECT_EQ(rf, rw);
      EXPECT_EQ(rf, n <= expanded ? 1 : 0);
      if (rf == 1) { EXPECT_EQ(fast, window); }
    }
    // Cut short inside the last group.
    const size_t shortSize = stream.size() - 1 - next() % std::min<size_t>(stream.size() - 1, 16);
    Bytes out(expanded, 0);
    EXPECT_EQ(DecodeLzss(stream.data(), shortSize, out.data(), expanded, nullptr),
              DecodeLzss(stream.data(), shortSize, out.data(), expanded, [](int) {}));
  }
}

// Output that ends exactly with a whole group of the longest matches, the
// stream holding nothing more.
TEST(LzssDecode, OutputEndingOnAGroupOfLongestMatches) {
  for (int groups : {1, 2, 5}) {
    SCOPED_TRACE(groups);
    Bytes stream;
    for (int g = 0; g < groups; ++g) {
      stream.push_back(0x00);
      for (int t = 0; t < 8; ++t) PutMatch(&stream, 0, 18);
    }
    const size_t n = static_cast<size_t>(groups) * 8 * 18;
    for (ProgressCallback progress : {static_cast<ProgressCallback>(nullptr), static_cast<ProgressCallback>([](int) {})}) {
      Bytes out(n, 0xCD);
      EXPECT_EQ(DecodeLzss(stream.data(), stream.size(), out.data(), n, progress), 1);
      EXPECT_EQ(out, Bytes(n, 0));
    }
  }
}

TEST(LzssRoundTrip, MatchesAtTheFullWindowDistance) {
  // A random block repeated exactly 4096 bytes later, and at 4095 and 4097.
  for (size_t gap : {4095u, 4096u, 4097u}) {
    SCOPED_TRACE(gap);
    Bytes data = RandomBytes(gap, static_cast<uint32_t>(gap));
    const Bytes head(data.begin(), data.begin() + 64);
    data.insert(data.end(), head.begin(), head.end());
    ExpectRoundTrip(data);
  }
}

TEST(LzssRoundTrip, LargeImageCompresses) {
  // 1024 x 1024 A8R8G8B8 with flat areas and gradients.
  Bytes data(1024u * 1024u * 4u);
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) {
      uint8_t* p = &data[static_cast<size_t>(y * 1024 + x) * 4];
      const bool inside = (x - 512) * (x - 512) + (y - 512) * (y - 512) < 300 * 300;
      p[0] = inside ? 200 : static_cast<uint8_t>(x / 8);
      p[1] = inside ? 40 : static_cast<uint8_t>(y / 8);
      p[2] = 90;
      p[3] = inside ? 255 : 0;
    }
  const Bytes stream = EncodeLzss(data.data(), data.size());
  EXPECT_LT(stream.size(), data.size() / 4);
  int r = 0;
  EXPECT_EQ(Decode(stream, data.size(), &r), data);
  EXPECT_EQ(r, 1);
}

}  // namespace
}  // namespace kiva
