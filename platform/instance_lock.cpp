#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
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

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const char* applicationName) {
  if (fd_ >= 0) return true;
  const std::string path = InstanceLockPath(applicationName);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "platform: cannot open lock file %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  // The file stays: removing it would let a starting copy lock a new file
  // while another still holds the old one.
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

std::string GetInstanceLockDirectory() {
  if (const char* dir = NonEmptyEnv("TR2_LOCK_DIR")) return dir;
  if (const char* dir = NonEmptyEnv("XDG_RUNTIME_DIR")) return dir;
  return "/tmp";
}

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

std::string InstanceLockPath(const char* applicationName) {
  std::string dir = GetInstanceLockDirectory();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir + "/" + InstanceLockFileName(applicationName);
}

}  // namespace platform
