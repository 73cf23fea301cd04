/*
 * Builds sound-pack bytes for the sound tests and runs each test in its own temporary working
 * folder under the audio driver named by the test parameter.
 */
#include "support/soundplayer_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "support/le_bytes.h"


PackEntry PcmEntry(const std::string& name, size_t bytes) {
  PackEntry e;
  e.name = name;
  e.pcm.resize(bytes);
  // Samples climb by 7 and wrap at 64, so they stay in 0..63: i = 9 gives 63, and i = 10 gives 6.
  for (size_t i = 0; i < bytes; ++i) e.pcm[i] = static_cast<uint8_t>((i * 7) & 0x3F);
  return e;
}

std::vector<uint8_t> PackBytes(const std::vector<PackEntry>& entries) {
  std::vector<uint8_t> out;
  for (const PackEntry& e : entries) {
    Put32(out, static_cast<uint32_t>(e.pcm.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
    Put32(out, e.formatSize);
    std::vector<uint8_t> format;
    // Each entry is written as its PCM size, the name with a closing zero, the format size, the
    // format block cut or zero-padded to that size, then the PCM. One channel of 16 bits at 22050
    // gives a block align of 2 and 44100 bytes a second.
    const uint16_t align = static_cast<uint16_t>(e.channels * e.bits / 8);
    Put16(format, e.formatTag);
    Put16(format, e.channels);
    Put32(format, e.rate);
    Put32(format, e.rate * align);
    Put16(format, align);
    Put16(format, e.bits);
    format.resize(e.formatSize, 0);
    out.insert(out.end(), format.begin(), format.end());
    out.insert(out.end(), e.pcm.begin(), e.pcm.end());
  }
  return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void AudioFolderTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tr2-sound-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  oldDir_ = std::filesystem::current_path();
  // Relative paths used during the test then resolve inside the temporary folder.
  std::filesystem::current_path(dir_);
  setenv("SDL_AUDIODRIVER", GetParam(), 1);
}

void AudioFolderTest::TearDown() {
  // The old working folder is restored before the removal, and the driver is set back to dummy
  // rather than unset.
  std::filesystem::current_path(oldDir_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

bool AudioFolderTest::ExpectOutput() const { return std::strcmp(GetParam(), "dummy") == 0; }
