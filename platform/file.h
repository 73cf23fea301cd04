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

// The names (not paths) of the regular files in the folder whose names end
// with `suffix`, letter case ignored (".spi" also finds "X.SPI"), sorted by
// name. Empty when the folder cannot be read.
std::vector<std::string> ListFolderFiles(const char* folder, const char* suffix);

}  // namespace platform
