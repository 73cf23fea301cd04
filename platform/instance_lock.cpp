#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && value[0] != '\0') ? value : nullptr;
}

bool IsSafeFileNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

uint32_t Fnv1a(const char* text) {
  uint32_t h = 2166136261u;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    h ^= *p;
    h *= 16777619u;
  }
  return h;
}

constexpr size_t kMaxNameChars = 100;

// The runtime folder is only trusted when it is a folder of this user that
// nobody else can write into (as the desktop makes it: mode 0700).
bool IsPrivateFolder(const char* path) {
  struct stat st;
  if (path == nullptr || stat(path, &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string WithoutTrailingSlashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

LockResult InstanceLock::TryAcquire(const char* applicationName) {
  error_.clear();
  if (fd_ >= 0) return LockResult::Acquired;
  const std::string path = InstanceLockPath(applicationName);
  // Never through a link: in a shared folder anyone could plant one.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = path + ": " + std::strerror(errno);
    return LockResult::Unavailable;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    // A file of another user at our name: nothing it says is about us.
    error_ = path + ": not a lock file of this user";
    close(fd);
    return LockResult::Unavailable;
  }
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) return LockResult::HeldElsewhere;
    error_ = path + ": " + std::strerror(err);
    return LockResult::Unavailable;
  }
  fd_ = fd;
  return LockResult::Acquired;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  // The file stays: removing it would let a starting copy lock a new file
  // while another still holds the old one.
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

LockFolder GetInstanceLockFolder() {
  if (const char* dir = NonEmptyEnv("TR2_LOCK_DIR")) return LockFolder{WithoutTrailingSlashes(dir), true};
  if (const char* dir = NonEmptyEnv("XDG_RUNTIME_DIR"); dir != nullptr && IsPrivateFolder(dir))
    return LockFolder{WithoutTrailingSlashes(dir), true};
  if (const char* dir = NonEmptyEnv("TMPDIR")) return LockFolder{WithoutTrailingSlashes(dir), false};
  return LockFolder{"/tmp", false};
}

std::string GetInstanceLockDirectory() { return GetInstanceLockFolder().path; }

std::string InstanceLockFileName(const char* applicationName) {
  const char* name = (applicationName != nullptr && applicationName[0] != '\0') ? applicationName : "Kiva";
  std::string safe;
  bool changed = false;
  for (const char* p = name; *p != 0 && safe.size() < kMaxNameChars; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // A leading dot would hide the file or make "." and "..".
    if (IsSafeFileNameChar(c) && !(safe.empty() && c == '.')) {
      safe.push_back(static_cast<char>(c));
    } else {
      safe.push_back('_');
      changed = true;
    }
  }
  if (std::strlen(name) > kMaxNameChars) changed = true;
  if (changed) {
    char hash[16];
    std::snprintf(hash, sizeof hash, "-%08x", Fnv1a(name));
    safe += hash;
  }
  return safe + ".lock";
}

std::string InstanceLockFileNameForUser(const char* applicationName, uid_t uid) {
  std::string name = InstanceLockFileName(applicationName);
  name.resize(name.size() - 5);  // ".lock"
  return name + ".uid" + std::to_string(static_cast<unsigned long>(uid)) + ".lock";
}

std::string InstanceLockPath(const char* applicationName) {
  const LockFolder folder = GetInstanceLockFolder();
  const std::string file = folder.perUser ? InstanceLockFileName(applicationName)
                                          : InstanceLockFileNameForUser(applicationName, geteuid());
  return (folder.path == "/" ? std::string() : folder.path) + "/" + file;
}

}  // namespace platform
