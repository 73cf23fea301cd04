/*
 * Implements the program's clock on the POSIX monotonic clock. A file-local instance is the
 * default; SetClock swaps in a test clock, or restores the default when given null, and GetClock
 * returns whichever is installed.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace platform {

namespace {

class MonotonicClock final : public Clock {
 public:
  uint32_t NowMs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The full millisecond count is built in 64 bits, and the cast below keeps only its low 32
    // bits.
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
  }

  void SleepMs(uint32_t ms) override {
    timespec req{};
    req.tv_sec = static_cast<time_t>(ms / 1000u);
    req.tv_nsec = static_cast<long>(ms % 1000u) * 1000000L;
    timespec rem{};
    while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
  }
};

MonotonicClock g_realClock;
Clock* g_clock = &g_realClock;

}  // namespace

Clock* GetClock() { return g_clock; }

void SetClock(Clock* clock) { g_clock = clock != nullptr ? clock : &g_realClock; }

Clock* GetRealClock() { return &g_realClock; }

int64_t GetPerformanceFrequency() {
  timespec res{};
  if (clock_getres(CLOCK_MONOTONIC, &res) != 0) return 0;
  if (res.tv_sec != 0 || res.tv_nsec <= 0) return 0;
  // A resolution of 1 ns gives 1000000000 ticks per second; a resolution of a second or more gives
  // 0.
  return 1000000000LL / res.tv_nsec;
}

}  // namespace platform
