#include "engine/resource/qsv.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/sysinfo.h"

namespace kiva {

namespace {

constexpr uint8_t kMagic[4] = {'Q', 'S', 'V', 0};
constexpr int kHeaderSize = kDataFileHeaderSize;
constexpr int kProgressBlock = 65536;

uint8_t SwapNibbles(uint8_t x) { return static_cast<uint8_t>((x >> 4) | (x << 4)); }

// The key byte of record byte i depends only on the length and the position.
uint8_t KeyByte(int length, int i) { return static_cast<uint8_t>((length + i) & 0xFF); }

void PutLength(uint8_t* out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
  out[2] = static_cast<uint8_t>(v >> 16);
  out[3] = static_cast<uint8_t>(v >> 24);
}

int32_t GetLength(const uint8_t* in) {
  const uint32_t v = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
                     (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
  return static_cast<int32_t>(v);
}

}  // namespace

int SaveDataFile(const char* path, const void* data, int length, ProgressCallback progress, std::string* failedAt) {
  if (failedAt != nullptr) failedAt->clear();
  if (path == nullptr || path[0] == '\0' || length < 0) return 0;
  if (length > 0 && data == nullptr) return 0;

  const auto* record = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> bytes(static_cast<size_t>(kHeaderSize) + static_cast<size_t>(length));
  std::memcpy(bytes.data(), kMagic, 4);
  PutLength(bytes.data() + 4, length);
  // The record is scrambled in blocks that leave a multiple of 64 KiB still
  // to do, with a progress call after each.
  for (int done = 0; done < length;) {
    int block = (length - done) % kProgressBlock;
    if (block == 0) block = kProgressBlock;
    for (int i = done; i < done + block; ++i)
      bytes[static_cast<size_t>(kHeaderSize + i)] = SwapNibbles(record[i] ^ KeyByte(length, i));
    done += block;
    if (progress != nullptr) progress(0);
  }
  // Written whole as every save is: the old file stays until the new one is there.
  return platform::ReplaceFile(path, bytes.data(), bytes.size(), failedAt) ? 1 : 0;
}

int DecodeDataFile(const void* bytes, size_t size, void* buffer, int length, ProgressCallback progress) {
  if (length < 0 || (length > 0 && buffer == nullptr) || (size > 0 && bytes == nullptr)) return 0;
  const auto* in = static_cast<const uint8_t*>(bytes);
  // The whole record is checked before anything reaches the caller's buffer.
  if (size < static_cast<size_t>(kHeaderSize) || std::memcmp(in, kMagic, 4) != 0 || GetLength(in + 4) != length ||
      size - kHeaderSize < static_cast<size_t>(length))
    return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  for (int i = 0; i < length; ++i) {
    out[i] = SwapNibbles(in[kHeaderSize + i]) ^ KeyByte(length, i);
    if (i % kProgressBlock == 0 && progress != nullptr) progress(0);
  }
  return 1;
}

int LoadDataFile(const char* path, void* buffer, int length, ProgressCallback progress) {
  const char* moduleDir = GetModuleDirectory();
  if (moduleDir != nullptr && moduleDir[0] != '\0') platform::ChangeDirectory(moduleDir);
  if (path == nullptr || length < 0) return 0;
  if (length > 0 && buffer == nullptr) return 0;
  std::string bytes;
  if (!platform::ReadRegularFile(path, &bytes, nullptr, static_cast<size_t>(kHeaderSize) + static_cast<size_t>(length)))
    return 0;
  return DecodeDataFile(bytes.data(), bytes.size(), buffer, length, progress);
}

void GetMemoryStatus(uint64_t* total, uint64_t* available) {
  platform::QueryMemory(total, available);
}

}  // namespace kiva
