/*
 * Checks the platform audio layer: how hundredths of a decibel become linear gains, which PCM
 * formats are accepted, and channel playback with SDL's dummy driver. Opening is counted per user,
 * so each AudioOpen needs its own AudioClose. A failed open leaves every call returning empty or
 * false, and a later open can still succeed.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Mono 16-bit at 22050 samples per second: 2-byte blocks give 44100 bytes per second.
constexpr platform::PcmFormat kMono16{1, 1, 22050, 44100, 2, 16};

TEST(AudioTest, DecibelsBecomeGains) {
  EXPECT_FLOAT_EQ(platform::DecibelGain(0), 1.0f);
  EXPECT_FLOAT_EQ(platform::DecibelGain(250), 1.0f);
  // -2000 hundredths is -20 dB, so 10^(-20/20) = 0.1; the positive 250 above stays at unity.
  EXPECT_FLOAT_EQ(platform::DecibelGain(-2000), 0.1f);
  EXPECT_NEAR(platform::DecibelGain(-600), 0.501f, 0.001f);
  EXPECT_FLOAT_EQ(platform::DecibelGain(-10000), 0.0f);
}

// Each case changes one field of a valid format and expects a refusal, so every check is reached
// on its own.
TEST(AudioTest, OnlyPlainPcmIsPlayable) {
  EXPECT_TRUE(platform::IsPlayablePcmFormat(kMono16));
  platform::PcmFormat f = kMono16;
  f.formatTag = 3;
  EXPECT_FALSE(platform::IsPlayablePcmFormat(f));
  f = kMono16;
  f.blockAlign = 4;
  EXPECT_FALSE(platform::IsPlayablePcmFormat(f));
  f = kMono16;
  f.channels = 6;
  f.blockAlign = 12;
  EXPECT_FALSE(platform::IsPlayablePcmFormat(f));
  f = kMono16;
  f.samplesPerSec = 0;
  EXPECT_FALSE(platform::IsPlayablePcmFormat(f));
}

TEST(AudioTest, TheDummyDriverPlaysAndStops) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(platform::AudioOpen(16));
  ASSERT_TRUE(platform::AudioOpen(40));  // a second user grows the channels
  EXPECT_GE(platform::AudioChannelCount(), 40);
  std::vector<uint8_t> pcm(44100 * 4, 0);  // four seconds of silence
  platform::AudioChunk* chunk = platform::AudioLoadPcm(kMono16, pcm.data(), pcm.size());
  ASSERT_NE(chunk, nullptr);
  platform::AudioPlay(3, chunk, true, -1200, 3000);
  EXPECT_TRUE(platform::AudioIsPlaying(3));
  platform::AudioSetChannelVolume(3, 0, 0);
  platform::AudioStop(3);
  EXPECT_FALSE(platform::AudioIsPlaying(3));
  EXPECT_EQ(platform::AudioGetPosition(3), 0u);
  platform::AudioPlay(5, chunk, true, 0, 0);
  // Freeing the chunk is expected to halt channel 5, which still plays it.
  platform::AudioFreeChunk(chunk);  // halts what plays it
  EXPECT_FALSE(platform::AudioIsPlaying(5));
  // Bytes that are not music are refused.
  std::vector<uint8_t> junk(4096, 0x5A);
  EXPECT_EQ(platform::AudioLoadMusic(junk.data(), junk.size()), nullptr);
  // Out-of-range channels with a null chunk only need to return without crashing.
  platform::AudioPlay(-1, nullptr, false, 0, 0);
  platform::AudioPlay(100000, nullptr, false, 0, 0);
  // Two opens were made, so the device stays open until the second close.
  platform::AudioClose();
  EXPECT_TRUE(platform::AudioIsOpen());  // one user left
  platform::AudioClose();
  EXPECT_FALSE(platform::AudioIsOpen());
}

TEST(AudioTest, WithoutADeviceEveryCallIsHarmless) {
  // A driver name SDL cannot find makes the open fail.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(platform::AudioOpen(16));
  EXPECT_FALSE(platform::AudioIsOpen());
  EXPECT_EQ(platform::AudioChannelCount(), 0);
  std::vector<uint8_t> pcm(1000, 0);
  EXPECT_EQ(platform::AudioLoadPcm(kMono16, pcm.data(), pcm.size()), nullptr);
  EXPECT_EQ(platform::AudioLoadMusic(pcm.data(), pcm.size()), nullptr);
  platform::AudioPlay(0, nullptr, false, 0, 0);
  platform::AudioStop(0);
  EXPECT_FALSE(platform::AudioIsPlaying(0));
  platform::AudioSetMusicVolume(50.0f);
  platform::AudioPlayMusic(nullptr, true);
  platform::AudioHaltMusic();
  EXPECT_FALSE(platform::AudioIsMusicPlaying());
  platform::AudioClose();
  // The failed open must leave nothing that blocks this open.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // A later open can still succeed.
  EXPECT_TRUE(platform::AudioOpen(8));
  platform::AudioClose();
}

}  // namespace
