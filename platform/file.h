// Files named the way the game names them: data paths such as
// "mdl\systemMdl.dat" use '\' between folders; here they become '/'.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The path with every '\' turned into '/'.
std::string NativePath(const char* path);
// fopen of the native form of the path; null when it cannot be opened.
std::FILE* OpenFile(const char* path, const char* mode);

// Which file an open stream reads and which version of it: equal stamps mean
// the same file, unchanged (same size and modification time). Modification
// times tick in steps of a few milliseconds, so a file changed again within
// the same step keeps its stamp: `recent` marks a file modified less than two
// seconds ago (or in the future), whose stamp cannot vouch for its contents.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  bool recent = false;
  bool operator==(const FileStamp&) const = default;
};
// False when the stream's file cannot be examined.
bool GetFileStamp(std::FILE* f, FileStamp* out);

// Why a file could not be read: Missing (no such file), NotRegular (a
// folder, device or pipe: never opened for reading), Unreadable (the system
// refused it or a read failed; `error` holds its error number).
enum class ReadFault { None, Missing, NotRegular, Unreadable };
struct FileReadStatus {
  ReadFault fault = ReadFault::None;
  int error = 0;
  int64_t size = 0;  // the file's size when it was opened
};
// The reason of a failed read in a few words ("not a regular file", the
// system's text of the error number); "" when nothing failed.
std::string ReadFaultText(const FileReadStatus& status);

// Opens a regular file (the native form of path) for reading in binary mode.
// Anything else (a folder, a pipe, a device) is refused without waiting on
// it. Null on failure, with the reason in *status (which may be null).
std::FILE* OpenRegularFile(const char* path, FileReadStatus* status);

// Every reader of a file the player or the system owns reads through here:
// the first maxBytes bytes (all of them by default) of a regular file into
// *bytes. False, with *bytes empty and the reason in *status, when it is
// missing, not a regular file, or cannot be read to its end.
bool ReadRegularFile(const char* path, std::string* bytes, FileReadStatus* status,
                     size_t maxBytes = static_cast<size_t>(-1));

// The names (not paths) of the regular files in the folder whose names end
// with `suffix`, letter case ignored (".spi" also finds "X.SPI"), sorted by
// name. Empty when the folder cannot be read.
std::vector<std::string> ListFolderFiles(const char* folder, const char* suffix);

}  // namespace platform
