// Libraries loaded while the program runs (shared objects through the
// dynamic loader), and the plain C functions they export, found by name.
#pragma once
#include <string>

namespace platform {

struct Library;

// Loads the shared library at path ('\' read as '/'); null when it cannot be
// loaded (LibraryLastError says why).
Library* OpenLibrary(const char* path);
// The address of an exported function or object; null when it is not there.
void* LibrarySymbol(Library* library, const char* name);
// Unloads the library; null is ignored.
void CloseLibrary(Library* library);
// Why the last OpenLibrary on this thread failed.
std::string LibraryLastError();

}  // namespace platform
