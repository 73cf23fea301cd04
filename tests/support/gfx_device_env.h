// Shared by the graphics-device and render-state tests: the graphics service
// on the null backend at 800x600, a log file per test to read back, a fake
// clock so device-reset retries never sleep, and back-buffer reads.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderstate.h"
#include "platform/clock.h"
#include "platform/gfx/device.h"
#include "platform/gfx/nulldev.h"
#include "platform/window.h"

namespace kiva::gfxtest {

namespace fs = std::filesystem;
namespace pg = platform::gfx;

class FakeClock : public platform::Clock {
 public:
  uint32_t NowMs() override { return now; }
  void SleepMs(uint32_t ms) override {
    now += ms;
    slept += ms;
  }
  uint32_t now = 0;
  uint32_t slept = 0;
};

inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The service's environment, set up but not started: windowed 800x600 on the
// null backend with its built-in display modes.
class GfxEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kiva_gfxdev_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    logPath_ = (dir_ / "log.txt").string();
    ResetApplicationState();
    SetLogFileName(logPath_.c_str());
    SetHeadless(1);
    SetScreenSize(800, 600);
    SetWindowMode(1);
    SetGraphicsBackend(pg::Backend::Null);
    ResetFullColorRequests();
    pg::ResetNullBackend();
    pg::SetResetFailures(0);
    pg::SetAvailableTextureMemOverride(0);
    pg::ResetCallCounts();
    platform::SetClock(&clock_);
  }

  void TearDown() override {
    DestroyDirectXGraphics();
    for (int s = 0; s < LOSS_SLOT_COUNT; ++s) SetDeviceLossHandler(static_cast<DeviceLossSlot>(s), nullptr, nullptr);
    SetCameraReapplyHook(nullptr);
    ResetFullColorRequests();
    pg::ResetNullBackend();
    pg::SetResetFailures(0);
    platform::SetClock(nullptr);
    platform::ClearMessageQueue();
    SetLogFileName("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string Log() const { return ReadFileText(logPath_); }
  bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
  std::string PathIn(const char* name) const { return (dir_ / name).string(); }

  // The back-buffer pixel (x, y) of a 32-bit back buffer.
  static uint32_t BackPixel(int x, int y) {
    void* bits = nullptr;
    int32_t pitch = 0;
    if (!LockBackBuffer(&bits, &pitch)) return 0xDEADBEEFu;
    uint32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(bits) + static_cast<ptrdiff_t>(y) * pitch + x * 4, 4);
    UnlockBackBuffer();
    return v;
  }

  fs::path dir_;
  std::string logPath_;
  FakeClock clock_;
};

// The same with the service started.
class GfxStartedTest : public GfxEnvTest {
 protected:
  void SetUp() override {
    GfxEnvTest::SetUp();
    ASSERT_EQ(InitializeDirectXGraphics(), 1);
    dev_ = GetDevice();
    ASSERT_NE(dev_, nullptr);
    pg::ResetCallCounts();
    pg::ClearNullDrawLog();
  }
  pg::Device* dev_ = nullptr;
};

}  // namespace kiva::gfxtest
