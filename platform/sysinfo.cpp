#include "platform/sysinfo.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// "MemAvailable:  123456 kB" from /proc/meminfo, in bytes; 0 when absent.
uint64_t ReadMemAvailable() {
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (f == nullptr) return 0;
  char line[256];
  uint64_t bytes = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    unsigned long long kb = 0;
    if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
      bytes = static_cast<uint64_t>(kb) * 1024u;
      break;
    }
  }
  std::fclose(f);
  return bytes;
}

std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && value[0] != '\0') ? value : nullptr;
}

}  // namespace

bool QueryMemory(uint64_t* total, uint64_t* available) {
  struct sysinfo info;
  if (sysinfo(&info) != 0) {
    if (total != nullptr) *total = 0;
    if (available != nullptr) *available = 0;
    return false;
  }
  const uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
  if (total != nullptr) *total = static_cast<uint64_t>(info.totalram) * unit;
  if (available != nullptr) {
    uint64_t avail = ReadMemAvailable();
    if (avail == 0) avail = (static_cast<uint64_t>(info.freeram) + info.bufferram) * unit;
    *available = avail;
  }
  return true;
}

bool GetUserName(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  const char* name = nullptr;
  long bufSize = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> storage(bufSize > 0 ? static_cast<size_t>(bufSize) : 16384);
  struct passwd pw;
  struct passwd* result = nullptr;
  if (getpwuid_r(getuid(), &pw, storage.data(), storage.size(), &result) == 0 && result != nullptr)
    name = result->pw_name;
  if (name == nullptr || name[0] == '\0') name = NonEmptyEnv("USER");
  if (name == nullptr) return false;
  std::snprintf(buffer, size, "%s", name);
  return true;
}

bool GetOsDescription(OsDescription* out) {
  if (out == nullptr) return false;
  struct utsname u;
  if (uname(&u) != 0) {
    *out = OsDescription{};
    return false;
  }
  out->sysname = u.sysname;
  out->release = u.release;
  out->version = u.version;
  out->machine = u.machine;
  return true;
}

std::string GetDocumentsDirectory() {
  if (const char* dir = NonEmptyEnv("TR2_DOCUMENTS_DIR")) return StripTrailingSlashes(dir);
  if (const char* dir = NonEmptyEnv("XDG_DOCUMENTS_DIR")) return StripTrailingSlashes(dir);
  std::string home;
  if (const char* h = NonEmptyEnv("HOME")) {
    home = h;
  } else if (const struct passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  home = StripTrailingSlashes(home);
  if (home == "/") return "/Documents";
  return home + "/Documents";
}

std::string GetExecutableDirectory() {
  std::vector<char> path(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < path.size()) {
      std::string full(path.data(), static_cast<size_t>(n));
      const size_t slash = full.rfind('/');
      if (slash == std::string::npos) return std::string();
      if (slash == 0) return "/";
      return full.substr(0, slash);
    }
    path.resize(path.size() * 2);
  }
}

bool ChangeDirectory(const char* path) { return path != nullptr && chdir(path) == 0; }

bool MakeDirectory(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  if (mkdir(path, 0777) == 0) return true;
  return errno == EEXIST && IsDirectory(path);
}

bool MakeDirectories(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    errno = ENOENT;
    return false;
  }
  const std::string full = path;
  // Each level from the top down: a level that exists is passed over, the
  // first one that cannot be made stops the walk with its own reason.
  for (size_t end = full.find('/', 1);; end = full.find('/', end + 1)) {
    const std::string level = full.substr(0, end);
    if (!level.empty() && level.back() != '/' && mkdir(level.c_str(), 0777) != 0) {
      const int error = errno;
      if (error != EEXIST) return false;
      if (!IsDirectory(level.c_str())) {
        errno = ENOTDIR;
        return false;
      }
    }
    if (end == std::string::npos) break;
  }
  return true;
}

bool FileExists(const char* path) {
  struct stat st;
  return path != nullptr && stat(path, &st) == 0;
}

bool NameTaken(const char* path) {
  struct stat st;
  return path != nullptr && lstat(path, &st) == 0;
}

bool IsDirectory(const char* path) {
  struct stat st;
  return path != nullptr && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool RenameFile(const char* from, const char* to) {
  return from != nullptr && to != nullptr && rename(from, to) == 0;
}

bool RemoveFile(const char* path) { return path != nullptr && unlink(path) == 0; }

bool MoveFileNoReplace(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) {
    errno = EINVAL;
    return false;
  }
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  // File systems (and kernels) without the flag: a hard link fails on a
  // taken name as the flag does.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  if (link(from, to) != 0) return false;
  if (unlink(from) != 0) {
    const int error = errno;
    unlink(to);
    errno = error;
    return false;
  }
  return true;
}

bool FlushFileToDisk(std::FILE* file) {
  if (file == nullptr || std::fflush(file) != 0) return false;
  return fsync(fileno(file)) == 0;
}

bool SyncFolderOf(const char* path) {
  if (path == nullptr) return false;
  const char* slash = std::strrchr(path, '/');
  const std::string folder = slash == nullptr ? std::string(".") : slash == path ? std::string("/")
                                                                                  : std::string(path, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace platform
