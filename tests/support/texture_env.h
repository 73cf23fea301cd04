// Shared by the texture, surface, camera and primitive tests: starts the
// graphics device on the null backend with the drawable-resource services,
// gives each test a temporary folder and a log file to read back, writes
// small pack fixtures and reads the back buffer. Fixtures that need other
// services (sprite_env.h) override StartServices / StopServices.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/app.h"
#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/renderstate.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/resource/qpkwriter.h"
#include "platform/gfx/device.h"
#include "platform/gfx/nulldev.h"

namespace kiva::testenv {

namespace fs = std::filesystem;

// A B G R A byte image of w x h whose pixel (x, y) is argb(x, y).
template <class F>
std::vector<uint8_t> MakeImage(int w, int h, F argb) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = argb(x, y);
      uint8_t* p = &out[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c >> 16);
      p[3] = static_cast<uint8_t>(c >> 24);
    }
  return out;
}

inline uint32_t ReadPixel32(const void* bits, int pitch, int x, int y) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * pitch + x * 4, 4);
  return v;
}

class GfxTest : public ::testing::Test {
 protected:
  // Screen size of the null device; textures are A8R8G8B8 (full colour).
  static constexpr int kScreenW = 128;
  static constexpr int kScreenH = 96;

  void SetUp() override {
    // A parameterised case is named "Case/N": the slash would make the
    // folder a subfolder, and only that subfolder would be removed.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = fs::temp_directory_path() / (std::string(FolderPrefix()) + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    logPath_ = (dir_ / "log.txt").string();
    SetLogFileName(logPath_.c_str());
    InitMathTables();
    platform::gfx::SetAvailableTextureMemOverride(0);
    platform::gfx::SetResetFailures(0);
    platform::gfx::ResetNullBackend();
    SetHeadless(1);
    SetWindowMode(1);
    SetScreenSize(ScreenW(), ScreenH());
    SetGraphicsBackend(platform::gfx::Backend::Null);
    SetFullColorTexture();
    ASSERT_EQ(InitializeDirectXGraphics(), 1);
    StartServices();
    started_ = true;
  }

  void TearDown() override {
    if (started_) {
      StopServices();
      DestroyDirectXGraphics();
    }
    platform::gfx::SetAvailableTextureMemOverride(0);
    SetLogFileName("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The services started after the device, and their ends in reverse order.
  virtual void StartServices() {
    InitializeCamera();
    InitializeTexture();
    InitializeSurface();
    InitializePrimitive();
  }
  virtual void StopServices() {
    DestroyPrimitive();
    DestroySurface();
    DestroyTexture();
    DestroyCamera();
  }
  // Start of each test's temporary folder name.
  virtual const char* FolderPrefix() const { return "kiva_gfx_"; }

  virtual int ScreenW() const { return kScreenW; }
  virtual int ScreenH() const { return kScreenH; }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string ReadLog() const {
    std::ifstream in(logPath_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void ClearLog() const { std::ofstream(logPath_, std::ios::trunc); }

  // Writes a pack of A8R8G8B8 images (stored as code `format`).
  struct Entry {
    std::string name;
    int w, h;
    std::vector<uint8_t> bgra;
    int format = 1;
  };
  std::string WritePack(const std::string& file, const std::vector<Entry>& entries) const {
    QpkWriter writer;
    for (const Entry& e : entries) {
      std::string error;
      EXPECT_TRUE(writer.AddImage(e.name, e.w, e.h, e.format, e.bgra.data(), &error)) << error;
    }
    const std::string path = Path(file);
    std::string error;
    EXPECT_TRUE(writer.Save(path, &error)) << error;
    return path;
  }

  // The back buffer's pixels (A8R8G8B8 / X8R8G8B8 assumed), row by row.
  std::vector<uint32_t> BackBuffer() const {
    std::vector<uint32_t> out;
    platform::gfx::Surface* bb = nullptr;
    if (GetDevice()->GetBackBuffer(&bb) < 0 || bb == nullptr) return out;
    const platform::gfx::SurfaceDesc d = bb->GetDesc();
    platform::gfx::LockedRect lr{};
    if (bb->LockRect(&lr, nullptr, 0) >= 0) {
      out.resize(static_cast<size_t>(d.width) * d.height);
      for (uint32_t y = 0; y < d.height; ++y)
        for (uint32_t x = 0; x < d.width; ++x)
          out[y * d.width + x] = ReadPixel32(lr.bits, lr.pitch, static_cast<int>(x), static_cast<int>(y));
      bb->UnlockRect();
    }
    bb->Release();
    return out;
  }
  uint32_t BackPixel(const std::vector<uint32_t>& bb, int x, int y) const {
    return bb[static_cast<size_t>(y) * ScreenW() + x] & 0xFFFFFFu;
  }

  void ClearBack(uint32_t color) const {
    GetDevice()->Clear(0, nullptr, platform::gfx::CLEAR_TARGET, color, 0.0f, 0);
  }

  // Point sampling, so a 1:1 draw reproduces the image exactly.
  static void PointSampling() {
    SetTextureStageStateCached(0, platform::gfx::TSS_MAGFILTER, platform::gfx::TEXF_POINT);
    SetTextureStageStateCached(0, platform::gfx::TSS_MINFILTER, platform::gfx::TEXF_POINT);
  }

  // Loses the device and lets the next present rebuild it.
  static void LoseAndRecover() {
    platform::gfx::ForceDeviceLoss();
    FlipScreen();
  }

  fs::path dir_;
  std::string logPath_;
  bool started_ = false;
};

}  // namespace kiva::testenv
