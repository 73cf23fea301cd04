#include "platform/file.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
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

std::vector<std::string> ListFolderFiles(const char* folder, const char* suffix) {
  std::vector<std::string> names;
  const std::string dir = NativePath(folder != nullptr && folder[0] != '\0' ? folder : ".");
  const size_t suffixLength = suffix != nullptr ? std::strlen(suffix) : 0;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = readdir(d)) {
    const size_t length = std::strlen(e->d_name);
    if (length < suffixLength || length == 0) continue;
    if (suffixLength > 0 && strcasecmp(e->d_name + length - suffixLength, suffix) != 0) continue;
    struct stat st;
    const std::string path = dir + "/" + e->d_name;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.emplace_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform
