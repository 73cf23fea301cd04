// The program's millisecond clock and sleep. Frame pacing reads time only
// through the installed Clock, so tests can put a fake one in its place and
// never sleep for real.
#pragma once
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic milliseconds; wraps around after about 49 days.
  virtual uint32_t NowMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
};

// The installed clock (the real monotonic clock unless a test set another).
Clock* GetClock();
// Installs a clock; null puts the real one back. The caller keeps ownership.
void SetClock(Clock* clock);
// The real clock, whatever is installed.
Clock* GetRealClock();

// Ticks per second of the high-resolution counter (0 when there is none).
int64_t GetPerformanceFrequency();

}  // namespace platform
