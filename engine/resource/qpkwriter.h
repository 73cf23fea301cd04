// Writing side of the QPK resource packs and of LZSS, shared by the data tools
// and the tests. The engine itself only reads packs (imageloader.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kiva {

// Compresses `size` bytes into an LZSS stream that DecodeLzss expands back to
// exactly these bytes (n = size). An empty input gives an empty stream.
std::vector<uint8_t> EncodeLzss(const uint8_t* data, size_t size);

// Collects pack entries in order and writes the pack file.
class QpkWriter {
 public:
  // Adds an entry whose data are already in the layout of `format` (0-7):
  // exactly width x height x bytes-per-pixel bytes. Codes 4-7 are compressed
  // here. The name is stored as given (the engine folds only the requested
  // name, so names meant to be found must be lower case); it must be 1 to 15
  // bytes. Returns false (and a reason in *error when given) on bad arguments.
  bool AddEntry(const std::string& name, int width, int height, int format, const uint8_t* data,
                size_t size, std::string* error = nullptr);

  // Adds an image given as A8R8G8B8 bytes (blue, green, red, alpha; rows of
  // width x 4 bytes), converted into `format` with the engine's converter.
  bool AddImage(const std::string& name, int width, int height, int format, const uint8_t* bgra,
                std::string* error = nullptr);

  size_t EntryCount() const { return entries_.size(); }

  // The whole pack file: "QPK\0", the entry count, then every entry.
  std::vector<uint8_t> Build() const;
  // Writes Build() to path; false (and a reason) when it cannot.
  bool Save(const std::string& path, std::string* error = nullptr) const;

 private:
  struct Entry {
    std::string name;
    int32_t width;
    int32_t height;
    int32_t format;
    std::vector<uint8_t> stored;
  };
  std::vector<Entry> entries_;
};

}  // namespace kiva
