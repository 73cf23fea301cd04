#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/sysinfo.h"

extern char** environ;

namespace platform {

namespace {
std::vector<pid_t> g_started;
}

bool StartProgramBeside(const char* name, int* errorCode) {
  ReapStartedPrograms();
  if (name == nullptr || name[0] == '\0') {
    if (errorCode != nullptr) *errorCode = EINVAL;
    return false;
  }
  std::string dir = GetExecutableDirectory();
  std::string path = dir.empty() ? std::string("./") + name : dir + "/" + name;
  std::string arg0 = name;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    if (errorCode != nullptr) *errorCode = rc;
    return false;
  }
  g_started.push_back(pid);
  if (errorCode != nullptr) *errorCode = 0;
  return true;
}

void ReapStartedPrograms() {
  for (size_t i = 0; i < g_started.size();) {
    int status = 0;
    const pid_t r = ::waitpid(g_started[i], &status, WNOHANG);
    if (r == g_started[i] || (r < 0 && errno == ECHILD)) {
      g_started.erase(g_started.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace platform
