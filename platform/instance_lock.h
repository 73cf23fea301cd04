// Single running copy: an exclusive advisory lock on a file named after the
// application. The lock goes with the process, so a crashed copy never blocks
// the next start.
#pragma once
#include <string>

namespace platform {

class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Takes the lock for this application name. False when another holder (a
  // running copy) has it, or when the lock file cannot be opened.
  bool Acquire(const char* applicationName);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The folder of the lock files: $TR2_LOCK_DIR, else $XDG_RUNTIME_DIR, else /tmp.
std::string GetInstanceLockDirectory();
// A file name made from the application name: letters, digits, '-', '_' and
// '.' are kept, anything else becomes '_'; a name that had to be changed gets
// a hash of the original so different names never share a lock.
std::string InstanceLockFileName(const char* applicationName);
std::string InstanceLockPath(const char* applicationName);

}  // namespace platform
