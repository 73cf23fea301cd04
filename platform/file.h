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

// ---- writing ----
// The temporary file a save to path writes first, beside it:
// "<path>.tmp.<process id>", so two running copies never write the same one.
std::string TempPathFor(const std::string& path);
// For a file name "<target>.tmp" (as earlier builds named their temporaries)
// or "<target>.tmp.<process id>": true, with the target's name and the
// process id (0 for the first form). False for any other name.
bool SplitTempName(const std::string& name, std::string* target, long* processId);
// True for a temporary of a save that nobody is writing any more: the first
// form, or the second one of a process that is not running (or of this one:
// called at a start, before this process saves anything).
bool IsStaleTempName(const std::string& name, std::string* target);

// Creates a new file at path (the native form) and opens it for writing in
// binary mode. It never follows a link and never waits: whatever else lies at
// the name (a file, a link, a pipe, a device; not a folder) is removed first,
// as the name is this process's own temporary. Null on failure, with errno
// (EISDIR for a folder at the name).
std::FILE* CreateFileForWriting(const char* path);

// Writes size bytes to TempPathFor(path), puts them on the disk and renames
// the temporary over path, so a failed or cut-off save keeps the file that
// was there. True when the file was replaced. On failure the temporary is
// removed, errno holds the reason and *failedAt (when given) the file that
// failed: the temporary, or path when the rename failed.
bool ReplaceFile(const char* path, const void* data, size_t size, std::string* failedAt = nullptr);

// The names (not paths) of the regular files in the folder whose names end
// with `suffix`, letter case ignored (".spi" also finds "X.SPI"), sorted by
// name. Empty when the folder cannot be read.
std::vector<std::string> ListFolderFiles(const char* folder, const char* suffix);

}  // namespace platform
