// The platform clock while it lives, moved only by its owner (a test or a
// benchmark): waits measured on it never depend on the machine's speed.
//
// Header only: the benchmarks use it as well as the tests.
#pragma once
#include <cstdint>

#include "platform/clock.h"

struct ManualClock : platform::Clock {
  explicit ManualClock(uint32_t start = 1000) : now(start) { platform::SetClock(this); }
  ~ManualClock() override { platform::SetClock(nullptr); }
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
  uint32_t NowMs() override { return now; }
  // A sleep moves the clock by its length.
  void SleepMs(uint32_t ms) override { now += ms; }
  // One frame of the paced game.
  void Frame() { now += 16; }
  uint32_t now;
};
