// What the operating system tells about the machine, the user and the
// program's folders. The file-system calls are in platform/file.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// Total and available physical memory in bytes; either pointer may be null.
// Returns false (and zeros) when the system does not tell.
bool QueryMemory(uint64_t* total, uint64_t* available);

// Login name of the user running the program, truncated to fit and always
// terminated. Returns false (and an empty string) when it is unknown.
bool GetUserName(char* buffer, size_t size);

struct OsDescription {
  std::string sysname;  // e.g. "Linux"
  std::string release;  // kernel release
  std::string version;  // kernel build
  std::string machine;  // e.g. "x86_64"
};
bool GetOsDescription(OsDescription* out);

// The user's documents folder without a trailing slash: $TR2_DOCUMENTS_DIR,
// else $XDG_DOCUMENTS_DIR, else $HOME/Documents.
std::string GetDocumentsDirectory();

// The folder holding the running program, without a trailing slash (empty
// when it cannot be found).
std::string GetExecutableDirectory();

}  // namespace platform
