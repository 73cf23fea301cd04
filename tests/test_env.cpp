// Compiled into every test program: the environment every test runs in, so a
// test binary started by hand behaves as under CTest. No display and no sound
// card are needed (SDL's dummy drivers), and the source and build folders are
// known for fixtures and generated data.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// GCC 12's sanitizer runtime watches __tls_get_addr to learn where each
// thread's dynamic TLS blocks lie. It takes a block that starts 16 bytes into
// a page for one with the header of glibc before 2.25 and reads the two words
// before it as the block's range; since glibc 2.25 those words belong to the
// heap chunk the block was allocated in. The leak checker then scans a wild
// range at exit and dies ("Tracer caught signal 11") although every test
// passed. Mesa's llvmpipe gives its threads such blocks, and whether one lands
// on that offset depends on the heap layout: a given build folder fails every
// time or never. Without the watch the leak checker still finds those blocks
// (they are heap allocations reachable from the thread's own TLS), so leak
// checking stays on for everything.
constexpr const char* kAsanOptions = "intercept_tls_get_addr=0";

struct TestEnvironment {
  TestEnvironment() {
    // TR2_TEST_HEAP_SHIFT=N moves where later allocations land in every size
    // class (N small blocks of each are taken and kept), so repeated runs of
    // a program meet different heap layouts (scripts/repeat-gl-tests.sh).
    if (const char* shift = std::getenv("TR2_TEST_HEAP_SHIFT")) {
      const long n = std::strtol(shift, nullptr, 10);
      for (long i = 0; i < n && i < 4096; ++i) {
        for (std::size_t size = 16; size <= 4096; size += size < 256 ? 16 : size / 4) {
          heapShift.push_back(std::make_unique<char[]>(size));
        }
      }
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Mesa's llvmpipe draws with two threads of its own, not one per core,
    // so that OpenGL programs running side by side under CTest do not each
    // start a thread per core (its pictures do not depend on it).
    setenv("LP_NUM_THREADS", "2", 0);
    // No test shows anything on a desktop the tests happen to run on.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // The programs a test starts (tr2, the tools) run with the same
    // sanitizer setting as the test itself (see __asan_default_options).
    std::string asan = kAsanOptions;
    if (const char* given = std::getenv("ASAN_OPTIONS"); given != nullptr && *given != '\0') {
      asan = asan + ":" + given;
    }
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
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
  std::vector<std::unique_ptr<char[]>> heapShift;
} g_testEnvironment;

}  // namespace

extern "C" const char* __asan_default_options() { return kAsanOptions; }

// The GL driver and SDL's EGL loader keep a few allocations for the life of
// the process (and unload the code that made them), as does the D-Bus
// connection SDL opens when a display is set; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLdispatch.so\nleak:libSDL2-2.0.so\nleak:libEGL_mesa.so\nleak:libgallium\nleak:swrast_dri.so\n"
         "leak:libdbus-1.so\n";
}
