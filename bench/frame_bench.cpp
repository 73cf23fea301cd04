// The cost of one empty engine frame: the message pump and the frame pacing
// (with a clock that never sleeps, so only the engine's own work is timed).
#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace {

class StepClock : public platform::Clock {
 public:
  uint32_t NowMs() override { return now += 17; }  // every frame already took 17 ms
  void SleepMs(uint32_t) override {}
  uint32_t now = 0;
};

void BM_EmptyPacedFrame(benchmark::State& state) {
  StepClock clock;
  platform::SetHeadless(true);
  platform::SetClock(&clock);
  kiva::SetFrameRate(60);
  for (auto _ : state) {
    benchmark::DoNotOptimize(kiva::RunFrame());
  }
  platform::SetClock(nullptr);
}
BENCHMARK(BM_EmptyPacedFrame);

}  // namespace
