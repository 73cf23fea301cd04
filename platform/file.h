// Every file operation of the program: paths named the way the game names
// them (data paths such as "mdl\systemMdl.dat" use '\' between folders; here
// they become '/'), reading, folders and names, and writing saves whole.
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

// Opens a regular file (the native form of path; made when missing) for
// appending text. Anything else (a folder, a pipe, a device) is refused
// without waiting on it: a pipe nobody reads never holds the caller. Null on
// failure, with the reason in a few words in *why (which may be null).
std::FILE* OpenRegularFileToAppend(const char* path, std::string* why);

// Every reader of a file the player or the system owns reads through here:
// the first maxBytes bytes (all of them by default) of a regular file into
// *bytes. False, with *bytes empty and the reason in *status, when it is
// missing, not a regular file, or cannot be read to its end.
bool ReadRegularFile(const char* path, std::string* bytes, FileReadStatus* status,
                     size_t maxBytes = static_cast<size_t>(-1));

// ---- folders and names ----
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

// Every save is written whole the same way: its bytes go into a temporary
// beside the file, TempPathFor(name), made as a new regular file (never
// through a link and never waiting: whatever else lies at that name, a file,
// a link, a pipe or a device, is removed first, as the name is this
// process's own; a folder there fails the save); they are flushed, put on the
// disk and closed, and only then is the temporary given the file's name (and
// the folder put on the disk). A failed or cut-off save leaves at most its
// temporary, which a failure removes. The two ways below differ only in how
// the name is given.

// Saves size bytes as path, renaming the temporary over whatever file was
// there. True when the file was replaced. On failure errno holds the reason
// and *failedAt (when given) the file that failed: the temporary, or path
// when the rename failed; the file that was there is kept.
bool ReplaceFile(const char* path, const void* data, size_t size, std::string* failedAt = nullptr);

// The path (into out, size bytes) of number n of a series of numbered files;
// false when it does not fit.
using NumberedPathFn = bool (*)(char* out, size_t size, int n);

// Saves size bytes under the first number from first to last whose name is
// free (anything at a name takes its number: it is looked at, never opened,
// followed or replaced). The temporary is moved to that name without
// replacing (MoveFileNoReplace); when another process saved under the number
// in between, the next free number is tried, so two copies of the program
// saving into one folder at once never lose a file. Returns the number, its
// path in *path. -1 on failure: with errno EEXIST when every number is taken,
// or ENAMETOOLONG when a name does not fit, and *path empty; else errno holds
// the system's reason, *path the name being saved and *failedAt the file
// that failed (the temporary, or that name).
int SaveFileUnderFreeNumber(NumberedPathFn pathOf, int first, int last, const void* data, size_t size,
                            std::string* path, std::string* failedAt = nullptr);

// The names (not paths) of the regular files in the folder whose names end
// with `suffix`, letter case ignored (".spi" also finds "X.SPI"), sorted by
// name. Empty when the folder cannot be read.
std::vector<std::string> ListFolderFiles(const char* folder, const char* suffix);

}  // namespace platform
