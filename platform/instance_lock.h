// Single running copy: an exclusive advisory lock (flock) on a file named
// after the application, one per user. What counts is the held lock, never
// the file's existence: the lock goes with the process, so a crashed copy, or
// a file another user left behind, never blocks the next start.
#pragma once
#include <string>
#include <sys/types.h>

namespace platform {

enum class LockResult {
  Acquired,      // this process holds the lock now
  HeldElsewhere, // another running copy of this user holds it
  Unavailable,   // the lock file cannot be used (see LastError); nobody is known to hold it
};

class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Takes the lock for this application name.
  LockResult TryAcquire(const char* applicationName);
  // True only when the lock was taken.
  bool Acquire(const char* applicationName) { return TryAcquire(applicationName) == LockResult::Acquired; }
  void Release();
  bool Held() const { return fd_ >= 0; }
  // Why the last TryAcquire gave Unavailable (path and reason), else empty.
  const std::string& LastError() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// The folder of the lock files and whether it is private to this user:
// $TR2_LOCK_DIR (private); else $XDG_RUNTIME_DIR when it is a folder of this
// user that nobody else may write to (private); else $TMPDIR, else /tmp
// (shared: the file name then carries the user id).
struct LockFolder {
  std::string path;
  bool perUser = false;
};
LockFolder GetInstanceLockFolder();
std::string GetInstanceLockDirectory();
// A file name made from the application name: letters, digits, '-', '_' and
// '.' are kept, anything else becomes '_'; a name that had to be changed gets
// a hash of the original so different names never share a lock.
std::string InstanceLockFileName(const char* applicationName);
// The same name for a folder that all users share: "<name>.uid<uid>.lock".
std::string InstanceLockFileNameForUser(const char* applicationName, uid_t uid);
// The full path of the lock file of this user.
std::string InstanceLockPath(const char* applicationName);

}  // namespace platform
