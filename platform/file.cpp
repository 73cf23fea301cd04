#include "platform/file.h"

namespace platform {

std::string NativePath(const char* path) {
  std::string out = path != nullptr ? path : "";
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::FILE* OpenFile(const char* path, const char* mode) {
  if (path == nullptr) return nullptr;
  return std::fopen(NativePath(path).c_str(), mode);
}

}  // namespace platform
