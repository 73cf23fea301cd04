#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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

std::FILE* OpenRegularFileToAppend(const char* path, std::string* why) {
  std::string local;
  std::string& reason = why != nullptr ? *why : local;
  reason.clear();
  if (path == nullptr || path[0] == '\0') {
    reason = std::strerror(ENOENT);
    return nullptr;
  }
  // Not blocking: a pipe without a reader (or a device) would otherwise stop
  // the open itself; one with a reader is refused below.
  const int fd = open(NativePath(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) {
    // ENXIO: a pipe nobody reads, or a device that is not there.
    reason = errno == ENXIO ? "not a regular file" : std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  const int statted = fstat(fd, &st);
  if (statted != 0 || !S_ISREG(st.st_mode)) {
    reason = statted != 0 ? std::strerror(errno) : "not a regular file";
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "a");
  if (f == nullptr) {
    reason = std::strerror(errno);
    close(fd);
  }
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

std::string TempPathFor(const std::string& path) {
  return path + ".tmp." + std::to_string(static_cast<long>(getpid()));
}

bool SplitTempName(const std::string& name, std::string* target, long* processId) {
  static const std::string kTmp = ".tmp";
  size_t end = name.size();
  long pid = 0;
  // ".<digits>" at the end: the process id.
  size_t digits = end;
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  if (digits < end && digits > 0 && name[digits - 1] == '.') {
    if (end - digits > 9 || name[digits] == '0') return false;  // no process has that id
    pid = std::stol(name.substr(digits));
    end = digits - 1;
  }
  if (end <= kTmp.size() || name.compare(end - kTmp.size(), kTmp.size(), kTmp) != 0) return false;
  if (target != nullptr) *target = name.substr(0, end - kTmp.size());
  if (processId != nullptr) *processId = pid;
  return true;
}

bool IsStaleTempName(const std::string& name, std::string* target) {
  long pid = 0;
  if (!SplitTempName(name, target, &pid)) return false;
  if (pid == 0 || pid == static_cast<long>(getpid())) return true;
  // Signal 0 only asks whether the process is there (EPERM: it is, another
  // user's).
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

namespace {

// Creates a new file at path (the native form) and opens it for writing in
// binary mode. It never follows a link and never waits: whatever else lies at
// the name (a file, a link, a pipe, a device; not a folder) is removed first,
// as the name is this process's own temporary. Null on failure, with errno
// (EISDIR for a folder at the name).
std::FILE* CreateFileForWriting(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    errno = ENOENT;
    return nullptr;
  }
  const std::string native = NativePath(path);
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = open(native.c_str(), kFlags, 0666);
  if (fd < 0 && errno == EEXIST) {
    // Left at this name by an earlier process with the same id, or put
    // there: not waited on, not written through, removed.
    struct stat st {};
    if (lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return nullptr;
    }
    if (unlink(native.c_str()) != 0 && errno != ENOENT) return nullptr;
    fd = open(native.c_str(), kFlags, 0666);
  }
  if (fd < 0) return nullptr;
  struct stat st {};
  const int statted = fstat(fd, &st);
  if (statted != 0 || !S_ISREG(st.st_mode)) {
    const int error = statted != 0 ? errno : EINVAL;
    close(fd);
    errno = error;
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    const int error = errno;
    close(fd);
    unlink(native.c_str());
    errno = error;
  }
  return f;
}

// The one way every save is written: size bytes into a new regular file at
// temp (CreateFileForWriting), flushed, put on the disk and closed. False on
// failure, with the temporary removed and errno holding the reason.
bool WriteTemporaryWhole(const std::string& temp, const void* data, size_t size) {
  std::FILE* f = CreateFileForWriting(temp.c_str());
  if (f == nullptr) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  if (ok) ok = FlushFileToDisk(f);
  int error = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) return true;
  RemoveFile(temp.c_str());
  errno = error;
  return false;
}

// The first number from `from` to last with nothing at its name (whatever
// lies there takes it: it is looked at, never opened or followed), its name
// in name. -1 with errno EEXIST when every one is taken, ENAMETOOLONG when a
// name cannot be formed.
int FirstFreeNumber(NumberedPathFn pathOf, long long from, int last, char* name, size_t size) {
  for (long long n = from; n <= last; ++n) {
    if (!pathOf(name, size, static_cast<int>(n))) {
      errno = ENAMETOOLONG;
      return -1;
    }
    if (!NameTaken(NativePath(name).c_str())) return static_cast<int>(n);
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool ReplaceFile(const char* path, const void* data, size_t size, std::string* failedAt) {
  if (failedAt != nullptr) failedAt->clear();
  if (path == nullptr || path[0] == '\0' || (size > 0 && data == nullptr)) {
    errno = EINVAL;
    return false;
  }
  const std::string target = NativePath(path);
  const std::string temp = TempPathFor(target);
  if (!WriteTemporaryWhole(temp, data, size)) {
    if (failedAt != nullptr) *failedAt = temp;
    return false;
  }
  if (!RenameFile(temp.c_str(), target.c_str())) {
    const int error = errno;  // the failure's reason, for the caller's report
    if (failedAt != nullptr) *failedAt = target;
    RemoveFile(temp.c_str());
    errno = error;
    return false;
  }
  SyncFolderOf(target.c_str());
  return true;
}

int SaveFileUnderFreeNumber(NumberedPathFn pathOf, int first, int last, const void* data, size_t size,
                            std::string* path, std::string* failedAt) {
  if (path != nullptr) path->clear();
  if (failedAt != nullptr) failedAt->clear();
  if (pathOf == nullptr || first < 0 || first > last || (size > 0 && data == nullptr)) {
    errno = EINVAL;
    return -1;
  }
  char name[4096];
  int n = FirstFreeNumber(pathOf, first, last, name, sizeof name);
  if (n < 0) return -1;
  std::string target = NativePath(name);
  const std::string temp = TempPathFor(target);
  auto fail = [&](const std::string& at, int error) {
    if (path != nullptr) *path = target;
    if (failedAt != nullptr) *failedAt = at;
    errno = error;
    return -1;
  };
  if (!WriteTemporaryWhole(temp, data, size)) return fail(temp, errno);
  // Only a free name takes the file: when another copy of the program saved
  // under this number since it was looked at, the next free one is tried.
  while (!MoveFileNoReplace(temp.c_str(), target.c_str())) {
    const int error = errno;
    if (error != EEXIST) {
      RemoveFile(temp.c_str());
      return fail(target, error);
    }
    n = FirstFreeNumber(pathOf, static_cast<long long>(n) + 1, last, name, sizeof name);
    if (n < 0) {
      const int reason = errno;  // every number taken, or no name
      RemoveFile(temp.c_str());
      target.clear();
      return fail(std::string(), reason);
    }
    target = NativePath(name);
  }
  SyncFolderOf(target.c_str());
  if (path != nullptr) *path = target;
  return n;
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
