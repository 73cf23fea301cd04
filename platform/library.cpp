/*
 * Wraps the POSIX dynamic loader. OpenLibrary turns the path into a native one with NativePath and
 * passes it to dlopen. LibrarySymbol and CloseLibrary hand the same handle straight to dlsym and
 * dlclose. When OpenLibrary fails, it stores the reason in a per-thread string for
 * LibraryLastError.
 */
#include "platform/library.h"

#include <dlfcn.h>

#include "platform/file.h"

namespace platform {

namespace {
// Per thread, so one thread's failure never overwrites another's reason. Only a failing
// OpenLibrary writes it; a success leaves the old text.
thread_local std::string t_lastError;
}

Library* OpenLibrary(const char* path) {
  if (path == nullptr) {
    t_lastError = "no path";
    return nullptr;
  }
  // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at the
  // first call. RTLD_LOCAL keeps the library's symbols from resolving those of later loads.
  void* handle = dlopen(NativePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    t_lastError = why != nullptr ? why : "cannot load";
    return nullptr;
  }
  return static_cast<Library*>(handle);
}

void* LibrarySymbol(Library* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return dlsym(library, name);
}

void CloseLibrary(Library* library) {
  if (library != nullptr) dlclose(library);
}

std::string LibraryLastError() { return t_lastError; }

}  // namespace platform
