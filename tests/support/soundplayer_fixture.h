// Small sound packs for the sound tests, and a test base that runs each test
// once with SDL's dummy audio driver and once with a driver that cannot open
// (the player then runs silent).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct PackEntry {
  std::string name;               // stored as given (packs hold capitals)
  std::vector<uint8_t> pcm;
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  uint32_t formatSize = 18;       // the stored format size; bytes past 16 are zero
};

// A PCM entry of `bytes` bytes of a quiet saw wave.
PackEntry PcmEntry(const std::string& name, size_t bytes = 4410);
// The bytes of a pack holding the entries back to back.
std::vector<uint8_t> PackBytes(const std::vector<PackEntry>& entries);
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// A fresh temporary folder that is also the current directory during the
// test; the audio driver comes from the test parameter.
class AudioFolderTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // True when the parameter is a driver that works.
  bool ExpectOutput() const;

  std::filesystem::path dir_;
  std::filesystem::path oldDir_;
};

// Parameter values: "dummy" (a device that plays into nothing) and a driver
// name SDL does not know (no device at all).
#define AUDIO_DRIVER_PARAMS ::testing::Values("dummy", "no-such-driver")
