// Compiled into every test program: the environment every test runs in, so a
// test binary started by hand behaves as under CTest. No display and no sound
// card are needed (SDL's dummy drivers), and the source and build folders are
// known for fixtures and generated data.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // No test shows anything on a desktop the tests happen to run on.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("TR2_SOURCE_DIR", TR2_TEST_SOURCE_DIR, 0);
    setenv("TR2_BINARY_DIR", TR2_TEST_BINARY_DIR, 0);
    // CTest runs every test case as its own process, many at once: each gets
    // its own folder for the single-copy lock, so runs of one program never
    // refuse each other.
    if (std::getenv("TR2_LOCK_DIR") == nullptr) {
      lockDir = std::filesystem::temp_directory_path() / ("tr2-test-lock-" + std::to_string(::getpid()));
      std::error_code ec;
      std::filesystem::create_directories(lockDir, ec);
      setenv("TR2_LOCK_DIR", lockDir.c_str(), 1);
      owner = ::getpid();
    }
  }
  ~TestEnvironment() {
    if (owner == ::getpid() && !lockDir.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(lockDir, ec);
    }
  }
  std::filesystem::path lockDir;
  pid_t owner = 0;
} g_testEnvironment;

}  // namespace

// The GL driver and SDL's EGL loader keep a few allocations for the life of
// the process (and unload the code that made them), as does the D-Bus
// connection SDL opens when a display is set; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLdispatch.so\nleak:libSDL2-2.0.so\nleak:libEGL_mesa.so\nleak:libgallium\nleak:swrast_dri.so\n"
         "leak:libdbus-1.so\n";
}
