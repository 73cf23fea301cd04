#include "platform/file.h"

#include <sys/stat.h>

#include <ctime>

namespace platform {

std::string NativePath(const char* path) {
  std::string out = path != nullptr ? path : "";
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::FILE* OpenFile(const char* path, const char* mode) {
  if (path == nullptr) return nullptr;
  return std::fopen(NativePath(path).c_str(), mode);
}

bool GetFileStamp(std::FILE* f, FileStamp* out) {
  if (f == nullptr || out == nullptr) return false;
  struct stat st {};
  if (fstat(fileno(f), &st) != 0) return false;
  out->device = static_cast<uint64_t>(st.st_dev);
  out->inode = static_cast<uint64_t>(st.st_ino);
  out->size = static_cast<int64_t>(st.st_size);
  out->modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t nowNs = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  out->recent = nowNs - out->modifiedNs < 2000000000;
  return true;
}

}  // namespace platform
