/*
 * Starts helper programs with posix_spawn without waiting for them and keeps their pids in
 * g_started. The next StartProcess, or an explicit ReapStartedPrograms, collects the ones that
 * have ended without blocking. The other functions locate programs: beside the executable or in
 * its tools folder, on a PATH-style list, or a terminal program. TerminalCommand then builds an
 * argument list that StartProcess can run.
 */
#include "platform/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sysinfo.h"

extern char** environ;

namespace platform {

namespace {

// Pids started here and not yet reaped.
std::vector<pid_t> g_started;

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  // Requires a regular file this process may execute, so a directory with its execute bit set
  // never counts.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool StartProcess(const std::vector<std::string>& args, int* errorCode) {
  // Reaping on every start keeps g_started short and collects ended children.
  ReapStartedPrograms();
  if (args.empty() || args[0].empty()) {
    if (errorCode != nullptr) *errorCode = EINVAL;
    return false;
  }
  // posix_spawn takes non-const char* arguments, so it gets pointers into a local copy that lives
  // until the call returns.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The path is used as given, with no PATH search; failures come back as the return value, not
  // through errno.
  const int rc = ::posix_spawn(&pid, copy[0].c_str(), nullptr, nullptr, argv.data(), environ);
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
    // waitpid returning the pid means the child ended. ECHILD means it is no longer this process's
    // child. A result of 0 means it is still running, and it stays in the list.
    if (r == g_started[i] || (r < 0 && errno == ECHILD)) {
      g_started.erase(g_started.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

std::string FindProgramBeside(const char* name) { return FindProgramBeside(name, GetExecutableDirectory()); }

std::string FindProgramBeside(const char* name, const std::string& folder) {
  if (name == nullptr || name[0] == '\0') return std::string();
  // An empty folder means the current directory.
  const std::string base = folder.empty() ? std::string(".") : folder;
  for (const std::string& path : {base + "/" + name, base + "/tools/" + name}) {
    if (IsExecutableFile(path)) return path;
  }
  return std::string();
}

std::string FindOnPath(const char* name, const char* pathList) {
  if (name == nullptr || name[0] == '\0' || pathList == nullptr) return std::string();
  const std::string list = pathList;
  size_t start = 0;
  // Using <= lets the entry after the last ':' be examined. For "/usr/bin:", this tries
  // "/usr/bin", then an empty entry at start == size.
  while (start <= list.size()) {
    // With no further ':', find returns npos, which is clamped to the list's end.
    const size_t end = std::min(list.find(':', start), list.size());
    const std::string dir = list.substr(start, end - start);
    // An empty entry is the current folder, which a program of ours never
    // searches for another one.
    if (!dir.empty()) {
      const std::string path = dir + "/" + name;
      if (IsExecutableFile(path)) return path;
    }
    start = end + 1;
  }
  return std::string();
}

std::string FindTerminal(const char* pathList) {
  for (const char* name : {"x-terminal-emulator", "xterm"}) {
    std::string path = FindOnPath(name, pathList);
    if (!path.empty()) return path;
  }
  return std::string();
}

std::vector<std::string> TerminalCommand(const std::string& terminal, const std::string& program) {
  // The program's path goes in as the script's $0, never into its text.
  const std::string script =
      "cd \"$(dirname \"$0\")\" && \"$0\"; echo; \"$0\" --help; echo; exec \"${SHELL:-/bin/sh}\" -i";
  // Yields: terminal -e /bin/sh -c script program. sh sets $0 to program, so a path with spaces or
  // quotes is never read as shell text.
  return {terminal, "-e", "/bin/sh", "-c", script, program};
}

}  // namespace platform
