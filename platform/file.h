// Files named the way the game names them: data paths such as
// "mdl\systemMdl.dat" use '\' between folders; here they become '/'.
#pragma once
#include <cstdio>
#include <string>

namespace platform {

// The path with every '\' turned into '/'.
std::string NativePath(const char* path);
// fopen of the native form of the path; null when it cannot be opened.
std::FILE* OpenFile(const char* path, const char* mode);

}  // namespace platform
