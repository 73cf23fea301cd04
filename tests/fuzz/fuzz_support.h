// What the fuzz targets share: a private temporary folder per process, small
// file helpers, the engine started once on the null graphics device, and a
// hard stop for a broken invariant (a fuzzer counts an abort as a finding).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// "<temporary folder>/<name>", the folder made on first use and removed at exit.
std::string TempPath(const char* name);

// Writes the bytes to TempPath(name) and returns that path ("" on failure).
std::string WriteTemp(const char* name, const uint8_t* data, size_t size);

// Starts, once per process, the null graphics device with the texture,
// surface, sprite, font, camera, vertex-shader, scene and model services.
void StartNullGraphics();

// Prints what broke and aborts.
[[noreturn]] void Fail(const char* what);
inline void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
