#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

std::string ReadFaultText(const FileReadStatus& status) {
  switch (status.fault) {
    case ReadFault::None: return std::string();
    case ReadFault::Missing: return "no such file";
    case ReadFault::NotRegular: return "not a regular file";
    case ReadFault::Unreadable: break;
  }
  return status.error != 0 ? std::strerror(status.error) : "cannot be read";
}

std::FILE* OpenRegularFile(const char* path, FileReadStatus* status) {
  FileReadStatus local;
  FileReadStatus& s = status != nullptr ? *status : local;
  s = FileReadStatus{};
  auto fail = [&s](ReadFault fault, int error) -> std::FILE* {
    s.fault = fault;
    s.error = error;
    return nullptr;
  };
  if (path == nullptr || path[0] == '\0') return fail(ReadFault::Missing, ENOENT);
  // Not blocking: a pipe or a device would otherwise stop the open itself.
  const int fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    return fail(error == ENOENT || error == ENOTDIR ? ReadFault::Missing : ReadFault::Unreadable, error);
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    return fail(ReadFault::Unreadable, error);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return fail(ReadFault::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "rb");
  if (f == nullptr) {
    const int error = errno;
    close(fd);
    return fail(ReadFault::Unreadable, error);
  }
  s.size = static_cast<int64_t>(st.st_size);
  return f;
}

bool ReadRegularFile(const char* path, std::string* bytes, FileReadStatus* status, size_t maxBytes) {
  FileReadStatus local;
  FileReadStatus& s = status != nullptr ? *status : local;
  if (bytes != nullptr) bytes->clear();
  std::FILE* f = OpenRegularFile(path, &s);
  if (f == nullptr) return false;
  std::string out;
  char block[16384];
  bool ok = true;
  while (out.size() < maxBytes) {
    const size_t want = std::min(sizeof block, maxBytes - out.size());
    errno = 0;
    const size_t got = std::fread(block, 1, want, f);
    out.append(block, got);
    if (got < want) {
      if (std::ferror(f)) {
        s.fault = ReadFault::Unreadable;
        s.error = errno != 0 ? errno : EIO;
        ok = false;
      }
      break;
    }
  }
  std::fclose(f);
  if (ok && bytes != nullptr) *bytes = std::move(out);
  return ok;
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
