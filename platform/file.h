// Files named the way the game names them: data paths such as
// "mdl\systemMdl.dat" use '\' between folders; here they become '/'.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The path with every '\' turned into '/'.
std::string NativePath(const char* path);
// fopen of the native form of the path; null when it cannot be opened.
std::FILE* OpenFile(const char* path, const char* mode);

// The names (not paths) of the regular files in the folder whose names end
// with `suffix`, letter case ignored (".spi" also finds "X.SPI"), sorted by
// name. Empty when the folder cannot be read.
std::vector<std::string> ListFolderFiles(const char* folder, const char* suffix);

}  // namespace platform
