/*
 * Gives the fuzz targets their shared helpers. A function-local static TempFolder makes a folder
 * named after the process id on the first TempPath call, and removes it at exit. WriteTemp puts an
 * input's bytes into that folder. StartNullGraphics sets up the headless null backend and starts
 * the engine services once per process. Fail prints to stderr and aborts.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/model/model.h"
#include "engine/model/vshader.h"
#include "engine/sprite/font.h"
#include "engine/sprite/fontsprite.h"
#include "engine/sprite/sprite.h"
#include "platform/gfx/device.h"
#include "platform/gfx/nulldev.h"

namespace fuzz {

namespace {

// The folder is removed by the destructor of the static that holds its path,
// at exit, while the path is still there to name it.
struct TempFolder {
  std::filesystem::path path;
  TempFolder()
      : path(std::filesystem::temp_directory_path() /
             ("tr2_fuzz_" + std::to_string(static_cast<long>(::getpid())))) {
    // Errors are ignored here: if the folder is missing, WriteTemp's fopen fails and returns "",
    // so a target skips that input.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::filesystem::path& Folder() {
  static const TempFolder folder;
  return folder.path;
}

}  // namespace

std::string TempPath(const char* name) { return (Folder() / name).string(); }

std::string WriteTemp(const char* name, const uint8_t* data, size_t size) {
  const std::string path = TempPath(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return std::string();
  // An empty input still makes an empty file, and fwrite is not called with zero bytes.
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // A failed close counts as a failed write too, since buffered bytes may not have reached the
  // file.
  return std::fclose(f) == 0 && ok ? path : std::string();
}

void StartNullGraphics() {
  static bool started = false;
  if (started) return;
  // The flag is set before the steps run; a failed start aborts the process, so no later call can
  // find a half-started engine.
  started = true;
  kiva::InitMathTables();
  platform::gfx::ResetNullBackend();
  kiva::SetHeadless(1);
  kiva::SetWindowMode(1);
  // The mode, screen size, backend and texture format are all set before the device starts; the
  // services start only after it is up.
  kiva::SetScreenSize(128, 96);
  kiva::SetGraphicsBackend(platform::gfx::Backend::Null);
  kiva::SetFullColorTexture();
  if (kiva::InitializeDirectXGraphics() != 1) Fail("the null graphics device did not start");
  kiva::InitializeCamera();
  kiva::InitializeTexture();
  kiva::InitializeSurface();
  kiva::InitializeSprite();
  kiva::InitializeListSprite();
  kiva::InitializeFont();
  kiva::InitializeFontSprite();
  kiva::InitializeVertexShader();
  kiva::InitializeScene();
  kiva::InitializeModel();
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: invariant broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
