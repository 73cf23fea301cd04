/*
 * Builds QPK packs in memory and writes them to disk. AddImage turns a blue, green, red, alpha
 * buffer into a pack format with the loader's ConvertPixels and passes it to AddEntry. AddEntry
 * checks the name, format and size, then stores the data either raw or, for codes 4-7, as an LZSS
 * stream. Build writes the entries in the order they were added, and Save writes Build's bytes to
 * a file. EncodeLzss produces the stream that DecodeLzss expands, using MatchFinder over a history
 * that begins with the decoder's zero window.
 */
#include "engine/resource/qpkwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/resource/imageloader.h"

namespace kiva {

namespace {

// 2^15 hash buckets; each search follows at most 128 chain links, giving up some compression for
// speed.
constexpr size_t kHashSize = 1u << 15;
constexpr int kMaxChain = 128;

// Little-endian, low byte first, as the loader reads every int32; a negative value is stored in
// two's complement.
void PutInt32(std::vector<uint8_t>* out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v >> 16));
  out->push_back(static_cast<uint8_t>(v >> 24));
}

// format & 3 maps codes 4-7 onto their uncompressed layouts, e.g. 6 -> 2 -> 8 bytes; callers keep
// the code within 0-7.
int BytesPerPixel(int format) {
  static constexpr int kBytes[4] = {2, 4, 8, 16};
  return kBytes[format & 3];
}

// Finds matches over a history that starts with the decoder's initial window
// (4096 zero bytes) followed by the data, through hash chains of the
// three-byte prefix at every position.
class MatchFinder {
 public:
  // buffer_ is 4096 zeros followed by the data, so a match that reaches into the zeros rebuilds
  // what the decoder's window starts with; prev_ links each position to the previous one with the
  // same hash, and -1 ends a chain.
  MatchFinder(const uint8_t* data, size_t size)
      : buffer_(kLzssWindowSize + size, 0),
        head_(kHashSize, -1),
        prev_(kLzssWindowSize + size, -1) {
    if (size > 0) std::memcpy(buffer_.data() + kLzssWindowSize, data, size);
  }

  size_t Size() const { return buffer_.size(); }

  // Makes every position before `end` findable.
  void InsertUpTo(size_t end) {
    // next_ only moves forward, so each position is inserted once; the last two positions are
    // never hashed because Hash reads three bytes.
    for (; next_ < end && next_ + 3 <= buffer_.size(); ++next_) {
      const size_t h = Hash(next_);
      prev_[next_] = head_[h];
      head_[h] = static_cast<int64_t>(next_);
    }
  }

  // Longest match for the bytes at `cur` within the last 4096 positions.
  int Longest(size_t cur, size_t* source) {
    InsertUpTo(cur);
    // The match is capped at 18 bytes or at the bytes left; with fewer than 3 left there is no
    // match.
    const size_t limit = std::min<size_t>(kLzssMaxMatch, buffer_.size() - cur);
    if (limit < static_cast<size_t>(kLzssMinMatch)) return 0;
    int best = 0;
    int chain = kMaxChain;
    // New positions go to the head of their chain, so the walk goes from nearest to oldest, and
    // the first candidate beyond the window ends the search.
    for (int64_t j = head_[Hash(cur)]; j >= 0 && chain-- > 0; j = prev_[static_cast<size_t>(j)]) {
      const auto pos = static_cast<size_t>(j);
      if (cur - pos > static_cast<size_t>(kLzssWindowSize)) break;
      size_t len = 0;
      while (len < limit && buffer_[pos + len] == buffer_[cur + len]) ++len;
      // Only a strictly longer match replaces the best one, so among equal lengths the nearest is
      // kept; a match of full length stops the search.
      if (static_cast<int>(len) > best) {
        best = static_cast<int>(len);
        *source = pos;
        if (len == limit) break;
      }
    }
    return best >= kLzssMinMatch ? best : 0;
  }

  uint8_t At(size_t i) const { return buffer_[i]; }

 private:
  size_t Hash(size_t i) const {
    return ((static_cast<size_t>(buffer_[i]) << 10) ^ (static_cast<size_t>(buffer_[i + 1]) << 5) ^
            buffer_[i + 2]) &
           (kHashSize - 1);
  }

  std::vector<uint8_t> buffer_;
  std::vector<int64_t> head_;
  std::vector<int64_t> prev_;
  size_t next_ = 0;
};

}  // namespace

std::vector<uint8_t> EncodeLzss(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  if (size == 0 || data == nullptr) return out;
  out.reserve(size / 2 + 16);
  MatchFinder finder(data, size);

  size_t flagIndex = 0;
  // Starting at 8 makes the first token open a flag byte; after that a new flag byte is opened
  // every eight tokens.
  int tokens = 8;
  auto beginToken = [&](bool literal) {
    if (tokens == 8) {
      flagIndex = out.size();
      out.push_back(0);
      tokens = 0;
    }
    if (literal) out[flagIndex] = static_cast<uint8_t>(out[flagIndex] | (1u << tokens));
    ++tokens;
  };

  // cur counts history positions, so it starts at the data's first byte, just past the zero
  // window.
  size_t cur = kLzssWindowSize;
  while (cur < finder.Size()) {
    size_t source = 0;
    int length = finder.Longest(cur, &source);
    // One step of lazy matching: a literal now may allow a longer match next.
    if (length > 0 && length < kLzssMaxMatch && cur + 1 < finder.Size()) {
      size_t nextSource = 0;
      // This call also inserts cur into the chains, which the next step needs anyway.
      if (finder.Longest(cur + 1, &nextSource) > length) length = 0;
    }
    if (length == 0) {
      beginToken(true);
      out.push_back(finder.At(cur));
      ++cur;
      continue;
    }
    // History position h sits at window position (h + 4080) mod 4096 in the
    // decoder: the data's first byte (history position 4096) goes to 4080.
    const unsigned position = static_cast<unsigned>(source + kLzssWindowStart) & (kLzssWindowSize - 1);
    beginToken(false);
    // Example: window position 0xFF0 with length 18 is written as bytes 0xF0, 0xFF: the low 8
    // bits, then the high 4 bits above length - 3.
    out.push_back(static_cast<uint8_t>(position & 0xFF));
    out.push_back(static_cast<uint8_t>(((position >> 8) << 4) | static_cast<unsigned>(length - kLzssMinMatch)));
    cur += static_cast<size_t>(length);
  }
  return out;
}

bool QpkWriter::AddEntry(const std::string& name, int width, int height, int format,
                         const uint8_t* data, size_t size, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  // A name of at most 15 bytes leaves room for the zero padding that terminates it in the 16-byte
  // field. Duplicate names are accepted, and the loader's lookup finds the first one.
  if (name.empty() || name.size() >= static_cast<size_t>(kPackNameSize) ||
      name.find('\0') != std::string::npos)
    return fail("entry name must be 1 to 15 bytes: \"" + name + "\"");
  if (format < 0 || format > 7) return fail("format code must be 0 to 7");
  if (width <= 0 || height <= 0) return fail("width and height must be positive");
  // Both the entry's data and the loader's 4-byte copy must stay below 2 GiB.
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > 0x7FFFFFFFu / 16)
    return fail("image too large");
  const uint64_t expected = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
                            static_cast<uint64_t>(BytesPerPixel(format));
  // The data must be the uncompressed layout even for codes 4-7; compression happens below.
  if (size != expected || data == nullptr) return fail("data size does not match the format");

  Entry entry{name, width, height, format, {}};
  if (format >= 4) {
    entry.stored = EncodeLzss(data, size);
  } else {
    entry.stored.assign(data, data + size);
  }
  entries_.push_back(std::move(entry));
  return true;
}

bool QpkWriter::AddImage(const std::string& name, int width, int height, int format,
                         const uint8_t* bgra, std::string* error) {
  if (format < 0 || format > 7 || width <= 0 || height <= 0 || bgra == nullptr ||
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > 0x7FFFFFFFu / 16) {
    if (error != nullptr) *error = "bad image arguments";
    return false;
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  // For codes 4-7 this holds the uncompressed layout; AddEntry compresses it. bgra must hold width
  // x height x 4 bytes.
  std::vector<uint8_t> converted(pixels * static_cast<size_t>(BytesPerPixel(format)));
  // The loader is created only to use ConvertPixels and is released right after.
  ImageLoader* loader = CreateImageLoader();
  if (loader == nullptr) {
    if (error != nullptr) *error = "out of memory";
    return false;
  }
  loader->ConvertPixels(width, height, PACK_FORMAT_8BIT, bgra, format, converted.data(), nullptr);
  loader->Release();
  return AddEntry(name, width, height, format, converted.data(), converted.size(), error);
}

std::vector<uint8_t> QpkWriter::Build() const {
  std::vector<uint8_t> out = {'Q', 'P', 'K', 0};
  // The count at offset 4 is not read by the loader.
  PutInt32(&out, static_cast<int32_t>(entries_.size()));
  for (const Entry& e : entries_) {
    uint8_t name[kPackNameSize] = {};
    std::memcpy(name, e.name.data(), e.name.size());
    out.insert(out.end(), name, name + kPackNameSize);
    PutInt32(&out, e.width);
    PutInt32(&out, e.height);
    PutInt32(&out, e.format);
    PutInt32(&out, static_cast<int32_t>(e.stored.size()));
    out.insert(out.end(), e.stored.begin(), e.stored.end());
  }
  return out;
}

bool QpkWriter::Save(const std::string& path, std::string* error) const {
  const std::vector<uint8_t> bytes = Build();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    if (error != nullptr) *error = "cannot create " + path;
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is checked too, because buffered writes can fail only when the file is closed; on any
  // failure the partial file is removed.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::remove(path.c_str());
    if (error != nullptr) *error = "cannot write " + path;
  }
  return ok;
}

}  // namespace kiva
