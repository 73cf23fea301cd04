#include "game/shell/savepath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sysinfo.h"

char SavePath[kSavePathSize];

namespace {

constexpr const char kMakerFolder[] = "Brackwater";
constexpr const char kProductFolder[] = "TmR2体験版";

}  // namespace

void ToSlashPath(char* path) {
  if (path == nullptr) return;
  for (char* p = path; *p != '\0'; ++p) {
    if (*p == '\\') *p = '/';
  }
}

bool JoinPath(char* out, size_t size, const char* folder, const char* name) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  if (folder == nullptr || name == nullptr) return false;
  const int n = std::snprintf(out, size, "%s/%s", folder, name);
  if (n < 0 || static_cast<size_t>(n) >= size) {
    out[0] = '\0';
    return false;
  }
  ToSlashPath(out);
  return true;
}

bool MakeSaveFilePath(char* out, size_t size, const char* name) {
  return JoinPath(out, size, SavePath, name);
}

bool SavePathInit() {
  SavePath[0] = '\0';
  const std::string documents = platform::GetDocumentsDirectory();
  char maker[kSavePathSize];
  char product[kSavePathSize];
  if (!JoinPath(maker, sizeof maker, documents.c_str(), kMakerFolder)) return false;
  if (!JoinPath(product, sizeof product, maker, kProductFolder)) return false;
  platform::MakeDirectory(maker);
  platform::MakeDirectory(product);
  char replay[kSavePathSize];
  char screen[kSavePathSize];
  if (!JoinPath(replay, sizeof replay, product, "replay")) return false;
  if (!JoinPath(screen, sizeof screen, product, "screen")) return false;
  std::memcpy(SavePath, product, std::strlen(product) + 1);
  platform::MakeDirectory(replay);
  platform::MakeDirectory(screen);
  return true;
}

bool WriteFileReplacing(const char* path, const void* data, size_t size) {
  if (path == nullptr || path[0] == '\0') return false;
  const std::string temp = std::string(path) + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0) ok = false;
  if (ok) ok = platform::RenameFile(temp.c_str(), path);
  if (!ok) {
    const int error = errno;  // the failure's reason, for the caller's report
    platform::RemoveFile(temp.c_str());
    errno = error;
  }
  return ok;
}

FileReadResult ReadFileExact(const char* path, void* buffer, size_t size) {
  if (path == nullptr) return FileReadResult::Missing;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return FileReadResult::Missing;
  // One byte more than wanted tells a longer file from an exact one.
  std::vector<unsigned char> bytes(size + 1);
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  if (got != size) return FileReadResult::WrongSize;
  if (size > 0) std::memcpy(buffer, bytes.data(), size);
  return FileReadResult::Ok;
}
