// What the operating system tells about the machine, the user and the
// program's folders, and the few file-system calls the engine needs.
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

bool ChangeDirectory(const char* path);
// True when the folder exists afterwards (made now or already there).
bool MakeDirectory(const char* path);
// Makes the folder and every missing folder above it (with the user's default
// permissions). True when the whole path is a folder afterwards; on failure
// errno holds the reason of the level that could not be made.
bool MakeDirectories(const char* path);
bool FileExists(const char* path);
// True when anything lies at path, a dangling symbolic link included (the
// link itself is looked at, never followed). False when nothing does or
// nothing can (a path through a file).
bool NameTaken(const char* path);
bool IsDirectory(const char* path);
// Replaces an existing target atomically.
bool RenameFile(const char* from, const char* to);
bool RemoveFile(const char* path);
// Moves from to to only when nothing lies at to (the system's no-replace
// rename, or a hard link and an unlink where the file system has none):
// never replaces a file that appeared there in between. False with errno
// EEXIST when to is taken, else the system's reason.
bool MoveFileNoReplace(const char* from, const char* to);
// Flushes a file opened for writing and asks the system to put its bytes on
// the disk (fsync), so that a file renamed over another afterwards never
// reads as empty or cut after a crash. False when either step fails.
bool FlushFileToDisk(std::FILE* file);
// Puts the folder that holds path on the disk (fsync of the folder), so a
// rename into it survives a crash. False when the folder cannot be synced.
bool SyncFolderOf(const char* path);

}  // namespace platform
