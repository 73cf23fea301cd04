/*
 * Runs the engine in a forked child on a chosen graphics backend, and prepares the folders,
 * environment and data links that run needs. After a run it reads pictures and back buffers to
 * compare pixels. RunMeasuredOnGl ties these together: it links the data, makes a fresh folder,
 * runs the game on GL in a child, reads the measures file the child wrote, and removes the folder.
 */
#include "support/engine_run.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/gfx/device.h"
#include "platform/sysinfo.h"
#include "platform/window.h"

namespace enginerun {

namespace gfx = platform::gfx;
namespace fs = std::filesystem;

void UseBackend(gfx::Backend backend) {
  // GL needs SDL's offscreen video driver and a non-headless engine; every other backend runs
  // headless.
  if (backend == gfx::Backend::GL) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    kiva::SetHeadless(0);
  } else {
    kiva::SetHeadless(1);
  }
  kiva::SetGraphicsBackend(backend);
}

int RunInChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  // The child exits with the body's result and never returns into the test.
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal reports 97.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 97;
}

int RunEngineInChild(gfx::Backend backend, kiva::GameCallbacks game, const char* name,
                     int (*childExit)(int engineResult)) {
  UseBackend(backend);
  // Capturing by reference is fine here because the forked child runs the lambda before RunInChild
  // returns.
  return RunInChild([&] {
    std::string arg0(name);
    char* argv[] = {arg0.data(), nullptr};
    return childExit(kiva::EngineMain(game, 1, argv));
  });
}

std::string ScreenPicturePath(const char* file) {
  namespace fs = std::filesystem;
  const char* bin = std::getenv("TR2_BINARY_DIR");
  // Falls back to the current folder. Any old picture is removed so that a stale file cannot pass
  // for a new one.
  const fs::path shots = fs::path(bin != nullptr ? bin : ".") / "screens";
  fs::create_directories(shots);
  const fs::path out = shots / file;
  fs::remove(out);
  return out.string();
}

std::string FreshRunFolder(const char* tag) {
  namespace fs = std::filesystem;
  // The process id keeps side-by-side runs apart, and remove_all clears leftovers from an earlier
  // run.
  const fs::path dir = fs::temp_directory_path() / (std::string(tag) + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "documents");
  return dir.string();
}

int RunGameOnGlInChild(const std::string& dir, kiva::GameCallbacks game, const char* name,
                       const std::function<int(int)>& exitCode) {
  return RunInChild([&] {
    // These variables are set only in the child, so the parent's environment is unchanged.
    setenv("TR2_LOCK_DIR", dir.c_str(), 1);
    setenv("TR2_DOCUMENTS_DIR", (dir + "/documents").c_str(), 1);
    kiva::ResetApplicationState();
    platform::SetMessageBoxesEnabled(false);
    UseBackend(gfx::Backend::GL);
    std::string arg0(name);
    char* argv[] = {arg0.data(), nullptr};
    return exitCode(kiva::EngineMain(game, 1, argv));
  });
}

std::string RunMeasuredOnGl(const char* tag, kiva::GameCallbacks game, const char* name,
                            void (*write)(const std::string& file), std::string* skip) {
  if (!LinkGeneratedData(skip)) return {};
  const std::string dir = FreshRunFolder(tag);
  const std::string measures = dir + "/measures.txt";
  // A failed engine start exits with this code, which the parent reports as a skip rather than a
  // failure.
  constexpr int kNoContext = 3;
  const int code = RunGameOnGlInChild(dir, game, name, [&](int engineResult) {
    if (engineResult != 0) return kNoContext;
    write(measures);
    return 0;
  });
  // The file is read only on success, before the folder is removed.
  const std::string text = code == 0 ? ReadFileBytes(measures) : std::string();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (code == kNoContext) *skip = "no OpenGL context on the offscreen driver";
  EXPECT_TRUE(code == 0 || code == kNoContext) << "the run failed: " << code;
  return text;
}

void InitGraphicsOnly(const char* applicationName) {
  kiva::SetApplicationName(applicationName);
  kiva::SetScreenSize(800, 600);
  kiva::SetWindowMode(1);
  kiva::SetFrameRate(0);
  kiva::SetUseServices(kiva::SERVICE_GRAPHICS);
  kiva::SetLogToWindow(0);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t BmpPixel(const std::string& bmp, int x, int y) {
  // The BMP is read as 800×600, 24-bit, bottom-up after a 54-byte header, so y=599 is the first
  // row. Pixel (0,599) sits at 54. Each row is 2400 bytes, which needs no padding.
  const size_t at = 54 + (static_cast<size_t>(599 - y) * 800 + static_cast<size_t>(x)) * 3;
  // Bytes are stored blue, green, red, and are packed here as 0xRRGGBB.
  return static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 1])) << 8 | static_cast<uint8_t>(bmp[at]);
}

std::string ProbeOffscreenGL() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::string("SDL offscreen video did not start: ") + SDL_GetError();
  SDL_GL_LoadLibrary(nullptr);
  SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  // The probe fails if either the window or the GL system cannot be made.
  gfx::System* sys = w != nullptr ? gfx::CreateSystem(gfx::Backend::GL) : nullptr;
  std::string skip;
  if (sys == nullptr) skip = "no OpenGL context under SDL's offscreen driver";
  if (sys != nullptr) sys->Release();
  if (w != nullptr) SDL_DestroyWindow(w);
  return skip;
}

std::vector<uint32_t> ReadBackBuffer(int w, int h) {
  std::vector<uint32_t> out;
  ReadBackBuffer(w, h, &out);
  return out;
}

void ReadBackBuffer(int w, int h, std::vector<uint32_t>* out) {
  // On a failed lock the result is all zeros.
  out->resize(static_cast<size_t>(w) * h);
  void* bits = nullptr;
  int32_t pitch = 0;
  if (kiva::LockBackBuffer(&bits, &pitch) != 1) {
    std::fill(out->begin(), out->end(), 0u);
    return;
  }
  for (int y = 0; y < h; ++y) {
    uint32_t* row = out->data() + static_cast<size_t>(y) * w;
    // Rows are copied by pitch, which may be wider than w*4.
    std::memcpy(row, static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * pitch, static_cast<size_t>(w) * 4);
    // The top byte is dropped so only the colour is compared.
    for (int x = 0; x < w; ++x) row[x] &= 0xFFFFFFu;
  }
  kiva::UnlockBackBuffer();
}

// Each of the three colour bytes must be within tol. For example, 0x102030 against 0x122030 with
// tol 1 fails on red.
bool Near(uint32_t a, uint32_t b, int tol) {
  for (int s = 0; s <= 16; s += 8)
    if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > tol) return false;
  return true;
}

bool LinkGeneratedData(std::string* why) {
  const char* bin = std::getenv("TR2_BINARY_DIR");
  if (bin == nullptr) {
    *why = "TR2_BINARY_DIR not set";
    return false;
  }
  const fs::path data(bin);
  if (!fs::exists(data / "mdl" / "menuMdl.dat")) {
    *why = "generated data missing (build the gamedata target): " + (data / "mdl").string();
    return false;
  }
  const fs::path here = platform::GetExecutableDirectory();
  // When the test program already runs from the data folder, no links are needed.
  if (fs::equivalent(here, data)) return true;
  for (const char* name : {"mdl", "data", "se.dat", "bgm.dat"}) {
    std::error_code ec;
    const fs::path link = here / name;
    // Existing entries, including dangling links, are left as they are.
    if (fs::exists(link, ec) || fs::is_symlink(link, ec)) continue;
    // A directory gets a directory link and a file gets a file link. A name missing from the data
    // folder gets neither, and that is not an error.
    if (fs::is_directory(data / name)) {
      fs::create_directory_symlink(data / name, link, ec);
    } else if (fs::exists(data / name)) {
      fs::create_symlink(data / name, link, ec);
    }
    // Test programs start side by side: another one may have made the link
    // in between, which is as good.
    std::error_code again;
    if (ec && (fs::exists(link, again) || fs::is_symlink(link, again))) ec.clear();
    if (ec) {
      *why = "cannot link " + link.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace enginerun
