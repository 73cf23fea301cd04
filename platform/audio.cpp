#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {

struct AudioChunk {
  Mix_Chunk* chunk = nullptr;
  uint32_t sourceBytesPerSec = 0;
};

struct AudioMusic {
  Mix_Music* music = nullptr;
};

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kOutputChunkBytes = 1024;
constexpr int kMaxChannels = 1024;

struct ChannelState {
  uint64_t startTicks = 0;  // when the channel last started, in milliseconds
  uint32_t sourceBytesPerSec = 0;
  AudioChunk* chunk = nullptr;
};

struct AudioState {
  int references = 0;
  bool open = false;
  bool startedSubsystem = false;
  int channelCount = 0;
  std::unique_ptr<ChannelState[]> channels;
  AudioMusic* playingMusic = nullptr;
};
AudioState g;

bool ValidChannel(int channel) { return g.open && channel >= 0 && channel < g.channelCount; }

uint8_t PanSideLevel(int attenuation) {
  // attenuation in hundredths of a decibel, 0 or below.
  const float gain = DecibelGain(attenuation);
  return static_cast<uint8_t>(std::lround(gain * 255.0f));
}

void ApplyVolume(int channel, int volume, int pan) {
  Mix_Volume(channel, static_cast<int>(std::lround(DecibelGain(volume) * MIX_MAX_VOLUME)));
  if (pan < -10000) pan = -10000;
  if (pan > 10000) pan = 10000;
  const uint8_t left = pan > 0 ? PanSideLevel(-pan) : 255;
  const uint8_t right = pan < 0 ? PanSideLevel(pan) : 255;
  // Full levels on both sides unregister the panning effect.
  Mix_SetPanning(channel, left, right);
}

void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

bool IsPlayablePcmFormat(const PcmFormat& f) {
  if (f.formatTag != 1) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  return f.samplesPerSec >= 100 && f.samplesPerSec <= 200000;
}

float DecibelGain(int hundredths) {
  if (hundredths >= 0) return 1.0f;
  if (hundredths <= -10000) return 0.0f;
  return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

bool AudioOpen(int channels) {
  ++g.references;
  if (channels < 1) channels = 1;
  if (channels > kMaxChannels) channels = kMaxChannels;
  if (g.open) {
    // Growing keeps the channels that exist and what they play.
    if (channels > g.channelCount) g.channelCount = Mix_AllocateChannels(channels);
    return true;
  }
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    g.startedSubsystem = true;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kOutputRate, AUDIO_S16SYS, kOutputChannels, kOutputChunkBytes) != 0) {
    Mix_Quit();
    if (g.startedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g.startedSubsystem = false;
    return false;
  }
  // The whole table at once: the mixing thread keeps pointers into it.
  g.channels = std::make_unique<ChannelState[]>(kMaxChannels);
  g.channelCount = Mix_AllocateChannels(channels);
  g.open = true;
  return true;
}

void AudioClose() {
  if (g.references <= 0) return;
  if (--g.references > 0) return;
  if (g.open) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (g.startedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g = AudioState{};
}

bool AudioIsOpen() { return g.open; }
int AudioChannelCount() { return g.open ? g.channelCount : 0; }

AudioChunk* AudioLoadPcm(const PcmFormat& format, const void* data, size_t size) {
  if (!g.open || !IsPlayablePcmFormat(format)) return nullptr;
  if (data == nullptr && size != 0) return nullptr;
  if (size > 0x7FFF0000u) return nullptr;
  // Whole sample frames only.
  size -= size % format.blockAlign;
  // A canonical wave image in memory for the mixer's loader, which converts
  // it to the output format.
  std::vector<uint8_t> wave(44 + size);
  uint8_t* p = wave.data();
  std::memcpy(p, "RIFF", 4);
  PutLe32(p + 4, static_cast<uint32_t>(36 + size));
  std::memcpy(p + 8, "WAVEfmt ", 8);
  PutLe32(p + 16, 16);
  PutLe16(p + 20, format.formatTag);
  PutLe16(p + 22, format.channels);
  PutLe32(p + 24, format.samplesPerSec);
  PutLe32(p + 28, format.samplesPerSec * format.blockAlign);
  PutLe16(p + 32, format.blockAlign);
  PutLe16(p + 34, format.bitsPerSample);
  std::memcpy(p + 36, "data", 4);
  PutLe32(p + 40, static_cast<uint32_t>(size));
  if (size > 0) std::memcpy(p + 44, data, size);
  SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
  if (rw == nullptr) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (chunk == nullptr) return nullptr;
  auto* out = new AudioChunk;
  out->chunk = chunk;
  out->sourceBytesPerSec = format.samplesPerSec * format.blockAlign;
  return out;
}

void AudioFreeChunk(AudioChunk* chunk) {
  if (chunk == nullptr) return;
  if (g.open) {
    for (int c = 0; c < g.channelCount; ++c) {
      if (g.channels[c].chunk == chunk) {
        Mix_HaltChannel(c);
        g.channels[c].chunk = nullptr;
      }
    }
  }
  Mix_FreeChunk(chunk->chunk);
  delete chunk;
}

void AudioPlay(int channel, AudioChunk* chunk, bool loop, int volume, int pan) {
  if (!ValidChannel(channel) || chunk == nullptr) return;
  ChannelState& state = g.channels[channel];
  Mix_HaltChannel(channel);  // also drops the channel's effects
  state.startTicks = SDL_GetTicks64();
  state.sourceBytesPerSec = chunk->sourceBytesPerSec;
  state.chunk = chunk;
  Mix_Volume(channel, 0);
  if (Mix_PlayChannel(channel, chunk->chunk, loop ? -1 : 0) < 0) return;
  ApplyVolume(channel, volume, pan);
}

void AudioSetChannelVolume(int channel, int volume, int pan) {
  if (!ValidChannel(channel)) return;
  ApplyVolume(channel, volume, pan);
}

void AudioStop(int channel) {
  if (!ValidChannel(channel)) return;
  Mix_HaltChannel(channel);
}

bool AudioIsPlaying(int channel) { return ValidChannel(channel) && Mix_Playing(channel) != 0; }

uint32_t AudioGetPosition(int channel) {
  // The mixer tells no channel position; the time since the start is close
  // enough for a sound that plays once.
  if (!AudioIsPlaying(channel)) return 0;
  const ChannelState& state = g.channels[channel];
  const uint64_t elapsed = SDL_GetTicks64() - state.startTicks;
  return static_cast<uint32_t>(elapsed * state.sourceBytesPerSec / 1000);
}

AudioMusic* AudioLoadMusic(const void* data, size_t size) {
  if (!g.open || data == nullptr || size == 0 || size > 0x7FFFFFFFu) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (rw == nullptr) return nullptr;
  Mix_Music* music = Mix_LoadMUS_RW(rw, 1);
  if (music == nullptr) return nullptr;
  auto* out = new AudioMusic;
  out->music = music;
  return out;
}

void AudioFreeMusic(AudioMusic* music) {
  if (music == nullptr) return;
  if (g.playingMusic == music) {
    Mix_HaltMusic();
    g.playingMusic = nullptr;
  }
  Mix_FreeMusic(music->music);
  delete music;
}

void AudioPlayMusic(AudioMusic* music, bool loop) {
  if (!g.open || music == nullptr) return;
  if (Mix_PlayMusic(music->music, loop ? -1 : 1) == 0) g.playingMusic = music;
}

void AudioSetMusicVolume(float percent) {
  if (!g.open) return;
  if (!(percent > 0.0f)) percent = 0.0f;
  if (percent > 100.0f) percent = 100.0f;
  Mix_VolumeMusic(static_cast<int>(std::lround(percent / 100.0f * MIX_MAX_VOLUME)));
}

void AudioHaltMusic() {
  if (!g.open) return;
  Mix_HaltMusic();
  g.playingMusic = nullptr;
}

bool AudioIsMusicPlaying() { return g.open && Mix_PlayingMusic() != 0; }

}  // namespace platform
