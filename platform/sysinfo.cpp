/*
 * Gathers facts from Linux for the rest of the program: memory sizes from sysinfo, preferring the
 * MemAvailable figure of /proc/meminfo, the login name from the password database with $USER as
 * fallback, the kernel identity from uname, the documents folder from environment variables or the
 * home folder, and the program's folder from /proc/self/exe. The unnamed helpers feed these
 * functions, and no state is kept between calls.
 */
#include "platform/sysinfo.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// "MemAvailable:  123456 kB" from /proc/meminfo, in bytes; 0 when absent.
uint64_t ReadMemAvailable() {
  // The first line that starts with MemAvailable wins and its kB figure is scaled by 1024, so
  // 123456 kB gives 126418944 bytes; a missing file or line leaves 0.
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

// A lone "/" is kept so the root does not become empty: "/home/a//" gives "/home/a", "///" gives
// "/".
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
  // Sizes in sysinfo count units of mem_unit bytes; a unit of 0 is taken as 1 so the sizes are not
  // zeroed.
  const uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
  if (total != nullptr) *total = static_cast<uint64_t>(info.totalram) * unit;
  if (available != nullptr) {
    uint64_t avail = ReadMemAvailable();
    // Fallback of free plus buffer memory, e.g. 1000 free and 200 buffer units of 4096 bytes give
    // 4915200.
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
  // Avoids "//Documents" for the root; an empty home, when neither HOME nor the password entry
  // gives one, also yields "/Documents" on the next line.
  if (home == "/") return "/Documents";
  return home + "/Documents";
}

std::string GetExecutableDirectory() {
  std::vector<char> path(4096);
  for (;;) {
    // readlink does not terminate the text and stops at the buffer size, so a result that fills
    // the buffer may be cut and the buffer doubles for another try.
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < path.size()) {
      std::string full(path.data(), static_cast<size_t>(n));
      const size_t slash = full.rfind('/');
      if (slash == std::string::npos) return std::string();
      // A program in the root folder gives "/", not an empty string.
      if (slash == 0) return "/";
      return full.substr(0, slash);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace platform
