/*
 * Plays game sound on top of a mixer library loaded at run time, in three forms: chunks on the
 * mixer's channels, music streams, and sound buffers that this code mixes itself. AudioOpen counts
 * references, loads the library, starts SDL's audio subsystem when it is not yet running and opens
 * the device at 44100 Hz, 16-bit stereo; the last AudioClose undoes this. Device state sits under
 * g_deviceLock and buffer state under g_mixLock; OpenMixer takes the second inside the first, and
 * no code takes them the other way round. The mixer's post-mix hook adds every playing buffer,
 * resampled, gained and panned, onto each block of output, and the music-finished hook reports
 * endings to a handler, skipping halts made here.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/library.h"
#include "platform/mixerlib.h"

namespace platform {

struct AudioChunk {
  // The source rate times its block size, kept only for AudioGetPosition's time estimate.
  Mix_Chunk* chunk = nullptr;
  uint32_t sourceBytesPerSec = 0;
};

struct AudioMusic {
  Mix_Music* music = nullptr;
  // Caller data, set and read without a lock.
  std::atomic<void*> user{nullptr};
};

struct AudioBuffer {
  // Shared with every duplicate of the buffer, so a write through one is heard in all.
  std::shared_ptr<std::vector<uint8_t>> samples;
  PcmFormat format{};
  // Whole sample frames; samples holds exactly frames x blockAlign bytes.
  uint32_t frames = 0;
  // The play position: a sample frame and the fraction past it in
  // 1/rate steps of the output rate (exact, so a frequency of f moves it by
  // f / rate frames per output frame).
  uint32_t frame = 0;
  uint32_t fraction = 0;
  // Source frames per second that the position moves. It starts at the source rate, which is the
  // original pitch, and is clamped to 100..100000 when set.
  uint32_t frequency = 0;
  // In hundredths of a decibel: volume runs from -10000 to 0, and pan from -10000 (left) to 10000
  // (right).
  int volume = 0;
  int pan = 0;
  // Derived from volume and pan by ComputeGains; MixBuffer only reads these.
  float gainLeft = 1.0f;
  float gainRight = 1.0f;
  bool playing = false;
  bool looping = false;
};

namespace {

// The mixer library, opened by the first AudioOpen; every call below comes
// after one has succeeded (a chunk, a music or an open device).
const MixerLib* g_mixer = nullptr;

// The format AudioOpen asks for; the device may give another, which OpenMixer reads back.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
// Block size handed to the mixer's open.
constexpr int kOutputChunkBytes = 1024;
// Size of the channel table, and the cap on the count AudioOpen asks for.
constexpr int kMaxChannels = 1024;
constexpr uint32_t kMaxBufferBytes = 0x7FFF0000u;
constexpr uint32_t kMinFrequency = 100;
constexpr uint32_t kMaxFrequency = 100000;

struct ChannelState {
  uint64_t startTicks = 0;  // when the channel last started, in milliseconds
  // Copied from the chunk at play time for AudioGetPosition.
  uint32_t sourceBytesPerSec = 0;
  // The chunk last played here, so AudioFreeChunk can halt channels still using a chunk it frees.
  AudioChunk* chunk = nullptr;
};

// The device. Guarded by g_deviceLock, which is held across the mixer's own
// open, close and music calls; the mixing thread never takes it.
struct AudioState {
  // Raised by every AudioOpen call, failed ones included, so each call needs a matching
  // AudioClose.
  int references = 0;
  bool open = false;
  // True only when AudioOpen started SDL's audio subsystem, so close leaves running a subsystem
  // started elsewhere.
  bool startedSubsystem = false;
  // The number of mixer channels allocated; OpenMixer keeps it across a close and reopen.
  int channelCount = 0;
  std::unique_ptr<ChannelState[]> channels;
  // What the device gave, read back after each open, not what was asked for.
  int rate = 0;
  uint16_t format = 0;
  int outputChannels = 0;
};
AudioState g;
std::mutex g_deviceLock;

// The sound buffers and the format they are mixed into. Guarded by
// g_mixLock, which the mixing thread takes; nobody holding it calls the mixer.
struct MixState {
  std::vector<AudioBuffer*> buffers;
  bool valid = false;  // a device is open: the fields below hold its format
  int rate = 0;
  uint16_t format = 0;
  int channels = 0;
  // While set, PostMix adds nothing and buffer positions stand still.
  bool frozen = false;
  // Left and right floats per output frame on the 16-bit scale, refilled each block.
  std::vector<float> accumulator;
  std::vector<uint8_t> scratch;
};
MixState g_mix;
std::mutex g_mixLock;

// Read without a lock. It is set by device-removal notes and cleared by a successful open or
// reopen and by the last close.
std::atomic<bool> g_lost{false};
// The music most recently started here. It is exchanged for null when its ending is reported, so
// each play is reported at most once.
std::atomic<AudioMusic*> g_playingMusic{nullptr};
std::atomic<AudioMusicFinishedHandler> g_musicFinished{nullptr};
// Set while this thread halts, replaces or frees music itself, so the
// mixer's "finished" call that follows is not taken for an ending.
thread_local bool t_haltingMusic = false;

// Scoped guard for the flag; since the flag is thread-local, it only hides finished calls made on
// the thread that holds the guard.
struct HaltingMusic {
  HaltingMusic() { t_haltingMusic = true; }
  ~HaltingMusic() { t_haltingMusic = false; }
};

// A channel index is usable only while the device is open and the index is below the allocated
// count.
bool ValidChannel(int channel) { return g.open && channel >= 0 && channel < g.channelCount; }

// Maps an attenuation to a panning level: -600 gives a gain of about 0.501 and a level of 128.
uint8_t PanSideLevel(int attenuation) {
  // attenuation in hundredths of a decibel, 0 or below.
  const float gain = DecibelGain(attenuation);
  return static_cast<uint8_t>(std::lround(gain * 255.0f));
}

void ApplyVolume(int channel, int volume, int pan) {
  g_mixer->Volume(channel, static_cast<int>(std::lround(DecibelGain(volume) * MIX_MAX_VOLUME)));
  // Positive pan lowers the left side and negative pan the right, each by the pan's size in
  // hundredths of a decibel: 2000 leaves the right at 255 and the left at 26 (gain 0.1).
  if (pan < -10000) pan = -10000;
  if (pan > 10000) pan = 10000;
  const uint8_t left = pan > 0 ? PanSideLevel(-pan) : 255;
  const uint8_t right = pan < 0 ? PanSideLevel(pan) : 255;
  // Full levels on both sides unregister the panning effect.
  g_mixer->SetPanning(channel, left, right);
}

// Little-endian whatever the host order, as the wave header needs.
void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// ---------------------------------------------------------------- our mixer

int BytesPerOutputSample(uint16_t format) {
  if (format == AUDIO_U8 || format == AUDIO_S8) return 1;
  return SDL_AUDIO_BITSIZE(format) / 8;
}

// One sample frame of a buffer as left and right on the 16-bit scale.
void ReadFrame(const AudioBuffer& b, uint32_t frame, float* left, float* right) {
  // Needs frame below frames. 8-bit samples are unsigned around 128 and scaled by 256, so 255
  // reads as 32512 and 0 as -32768; 16-bit ones are assembled little-endian. A mono source gives
  // the same value to both sides.
  const uint8_t* p = b.samples->data() + static_cast<size_t>(frame) * b.format.blockAlign;
  float l = 0.0f;
  float r = 0.0f;
  if (b.format.bitsPerSample == 8) {
    l = static_cast<float>((static_cast<int>(p[0]) - 128) * 256);
    r = b.format.channels == 2 ? static_cast<float>((static_cast<int>(p[1]) - 128) * 256) : l;
  } else {
    l = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))));
    r = b.format.channels == 2 ? static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(p[2] | (p[3] << 8))))
                               : l;
  }
  *left = l;
  *right = r;
}

// Adds one buffer's next `frames` output frames to the accumulator (left,
// right pairs) and moves its position on.
void MixBuffer(AudioBuffer& b, float* acc, uint32_t frames, int rate) {
  // Plays frequency / rate source frames per output frame, blending linearly between the current
  // frame and the next.
  const uint32_t outRate = static_cast<uint32_t>(rate);
  if (b.fraction >= outRate) b.fraction = 0;  // the output rate changed
  for (uint32_t f = 0; f < frames; ++f) {
    // Reaching the end mid-block stops and rewinds a one-shot buffer and leaves the rest of the
    // block without it. A looping buffer wraps by modulo, which also covers a high frequency that
    // stepped more than once past the end.
    if (b.frame >= b.frames) {
      if (!b.looping) {
        b.playing = false;
        b.frame = 0;
        b.fraction = 0;
        return;
      }
      b.frame %= b.frames;
    }
    const uint32_t i = b.frame;
    uint32_t j = i + 1;
    // The last frame blends toward the first when looping and holds steady otherwise.
    if (j >= b.frames) j = b.looping ? 0 : i;
    // Blend weight: frequency 22050 at rate 44100 gives fractions 0 then 22050, so every second
    // output frame is halfway between two source frames.
    const float t = static_cast<float>(b.fraction) / static_cast<float>(outRate);
    float l0, r0, l1, r1;
    ReadFrame(b, i, &l0, &r0);
    ReadFrame(b, j, &l1, &r1);
    acc[2 * f] += (l0 + (l1 - l0) * t) * b.gainLeft;
    acc[2 * f + 1] += (r0 + (r1 - r0) * t) * b.gainRight;
    // Carries whole frames out of the fraction; with those numbers the sum reaches 44100 on the
    // second step, moving one frame on with fraction 0.
    const uint64_t advance = static_cast<uint64_t>(b.fraction) + b.frequency;
    b.frame += static_cast<uint32_t>(advance / outRate);
    b.fraction = static_cast<uint32_t>(advance % outRate);
  }
  // The last step can leave the position past the end; it is settled here so the getters see a
  // position inside the buffer.
  if (b.frame >= b.frames) {
    if (b.looping) {
      b.frame %= b.frames;
    } else {
      b.playing = false;
      b.frame = 0;
      b.fraction = 0;
    }
  }
}

float ClampSample(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Mixes every playing buffer into len bytes of output (g_mixLock held).
void MixBuffers(uint8_t* stream, int len) {
  // Only unsigned 8-bit and native 16-bit output are mixed; any other format, or a block in which
  // nothing plays, is left as the mixer wrote it.
  if (!g_mix.valid || g_mix.rate <= 0 || g_mix.channels <= 0) return;
  const bool u8 = g_mix.format == AUDIO_U8;
  const bool s16 = g_mix.format == AUDIO_S16SYS;
  if (!u8 && !s16) return;
  const int sampleBytes = u8 ? 1 : 2;
  const uint32_t frames = static_cast<uint32_t>(len / (sampleBytes * g_mix.channels));
  if (frames == 0) return;
  bool any = false;
  for (const AudioBuffer* b : g_mix.buffers) any = any || b->playing;
  if (!any) return;
  // Zeroed per block; then every playing buffer adds into it before one clamped write to the
  // output.
  g_mix.accumulator.assign(static_cast<size_t>(frames) * 2, 0.0f);
  for (AudioBuffer* b : g_mix.buffers) {
    if (b->playing) MixBuffer(*b, g_mix.accumulator.data(), frames, g_mix.rate);
  }
  const float* acc = g_mix.accumulator.data();
  for (uint32_t f = 0; f < frames; ++f) {
    const float l = acc[2 * f];
    const float r = acc[2 * f + 1];
    // Mono output gets the average of left and right; with more than two channels, only the first
    // two are added to.
    for (int c = 0; c < g_mix.channels && c < 2; ++c) {
      const float add = g_mix.channels == 1 ? (l + r) * 0.5f : (c == 0 ? l : r);
      const size_t at = static_cast<size_t>(f) * g_mix.channels + c;
      if (u8) {
        // The 16-bit-scale sum is divided by 256 and added to the centred unsigned sample: 0x80
        // plus 12800 gives 178.
        const float v = ClampSample(static_cast<float>(static_cast<int>(stream[at]) - 128) + add / 256.0f, -128.0f, 127.0f);
        stream[at] = static_cast<uint8_t>(static_cast<int>(std::lround(v)) + 128);
      } else {
        int16_t old;
        // memcpy keeps the access byte-wise, and the bytes are in native order, as AUDIO_S16SYS
        // is.
        std::memcpy(&old, stream + at * 2, 2);
        const float v = ClampSample(static_cast<float>(old) + add, -32768.0f, 32767.0f);
        const int16_t out = static_cast<int16_t>(std::lround(v));
        std::memcpy(stream + at * 2, &out, 2);
      }
    }
  }
}

// Runs on the mixer's thread after it has mixed its own channels and music, so buffers sound on
// top of them.
void SDLCALL PostMix(void*, Uint8* stream, int len) {
  std::lock_guard<std::mutex> lock(g_mixLock);
  if (g_mix.frozen) return;
  MixBuffers(stream, len);
}

void SDLCALL MusicFinished() {
  // Halts that this thread makes under HaltingMusic are not endings.
  if (t_haltingMusic) return;
  // The exchange lets only one reporter win, either this hook or AudioEndMusicForTest.
  AudioMusic* music = g_playingMusic.exchange(nullptr);
  const AudioMusicFinishedHandler handler = g_musicFinished.load();
  if (music != nullptr && handler != nullptr) handler(music);
}

// Opens the mixer with the format (g_deviceLock held). Channels keep the
// count asked for so far.
bool OpenMixer(int rate, uint16_t format, int channels) {
  if (g_mixer->OpenAudio(rate, format, channels, kOutputChunkBytes) != 0) return false;
  // A first open asks for one channel, or for the count AudioOpen set; a reopen asks for the count
  // already in use.
  g.channelCount = g_mixer->AllocateChannels(g.channelCount > 0 ? g.channelCount : 1);
  int haveRate = 0;
  Uint16 haveFormat = 0;
  int haveChannels = 0;
  // The device's real rate, format and channels are stored in both states, so the buffer mixer
  // writes the format the mixer uses.
  g_mixer->QuerySpec(&haveRate, &haveFormat, &haveChannels);
  g.rate = haveRate;
  g.format = haveFormat;
  g.outputChannels = haveChannels;
  {
    // Taken inside g_deviceLock; keeping to that order means the two locks cannot deadlock.
    std::lock_guard<std::mutex> lock(g_mixLock);
    g_mix.valid = true;
    g_mix.rate = haveRate;
    g_mix.format = haveFormat;
    g_mix.channels = haveChannels;
  }
  // Both hooks go in only after g_mix holds the format, so the first PostMix already has it.
  g_mixer->HookMusicFinished(MusicFinished);
  g_mixer->SetPostMix(PostMix, nullptr);
  return true;
}

// Closes the mixer (g_deviceLock held); the subsystem stays.
void CloseMixer() {
  // Unhooked before halting, so neither PostMix nor the finished hook runs against a closing
  // device.
  g_mixer->SetPostMix(nullptr, nullptr);
  g_mixer->HookMusicFinished(nullptr);
  {
    HaltingMusic halting;
    g_mixer->HaltChannel(-1);
    g_mixer->HaltMusic();
  }
  g_playingMusic = nullptr;
  g_mixer->CloseAudio();
  std::lock_guard<std::mutex> lock(g_mixLock);
  // From here on MixBuffers does nothing and AudioPlayBufferToEnd stops waiting.
  g_mix.valid = false;
}

// ALSA's library prints its own errors on stderr (a dozen lines when there
// is no card); its handler is set to one that says nothing. SDL loads the
// same library when it tries its ALSA driver, so the handler holds there;
// the library stays loaded for that. Without the library nothing is needed.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietSoundLibraryOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  // Runs only from AudioOpen under g_deviceLock, so the plain flag is read and set by one caller
  // at a time.
  Library* alsa = OpenLibrary("libasound.so.2");
  if (alsa == nullptr) return;
  using SetHandler = int (*)(AlsaErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(LibrarySymbol(alsa, "snd_lib_error_set_handler"))) {
    set(QuietAlsaError);
  } else {
    CloseLibrary(alsa);
  }
}

// The game runs silently without a device; the player is told once.
void ReportNoDeviceOnce() {
  static bool told = false;
  if (told) return;
  told = true;
  std::fprintf(stderr, "platform: no sound device found (%s); the game runs without sound\n", SDL_GetError());
  std::fflush(stderr);
}

bool FileIsRegular(const std::string& path) {
  struct stat st;
  // stat follows links; a directory or a missing path counts as no file.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Accepts PCM (tag 1) only: mono or stereo, 8 or 16 bits, a block size exactly channels times
// sample bytes (4 for stereo 16-bit), and 100 to 200000 Hz. avgBytesPerSec is not checked.
bool IsPlayablePcmFormat(const PcmFormat& f) {
  if (f.formatTag != 1) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  return f.samplesPerSec >= 100 && f.samplesPerSec <= 200000;
}

// Converts hundredths of a decibel to an amplitude factor, 10^(h/2000): -600 gives about 0.501 and
// -2000 gives 0.1. Nothing boosts above 1, and -10000 or below is silence.
float DecibelGain(int hundredths) {
  if (hundredths >= 0) return 1.0f;
  if (hundredths <= -10000) return 0.0f;
  return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

bool AudioOpen(int channels) {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  // Counted before any check can fail.
  ++g.references;
  if (channels < 1) channels = 1;
  if (channels > kMaxChannels) channels = kMaxChannels;
  // An open device only grows: a smaller count keeps the channels it has.
  if (g.open) {
    // Growing keeps the channels that exist and what they play.
    if (channels > g.channelCount) g.channelCount = g_mixer->AllocateChannels(channels);
    return true;
  }
  // Once loaded, the library stays for later opens, even across a failed one.
  if (g_mixer == nullptr) {
    const char* why = "";
    g_mixer = MixerLibOpen(&why);
    if (g_mixer == nullptr) {
      SDL_SetError("sound mixer library not available: %s", why);
      return false;
    }
  }
  QuietSoundLibraryOnce();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      ReportNoDeviceOnce();
      return false;
    }
    g.startedSubsystem = true;
  }
  g_mixer->Init(MIX_INIT_OGG);
  // The whole table at once: the mixing thread keeps pointers into it.
  if (!g.channels) g.channels = std::make_unique<ChannelState[]>(kMaxChannels);
  // Set before OpenMixer, which allocates this many channels.
  g.channelCount = channels;
  if (!OpenMixer(kOutputRate, AUDIO_S16SYS, kOutputChannels)) {
    ReportNoDeviceOnce();
    // A failed open undoes the library's init and quits only a subsystem this call started, but
    // leaves references raised.
    g_mixer->Quit();
    if (g.startedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g.startedSubsystem = false;
    g.channelCount = 0;
    return false;
  }
  g.open = true;
  g_lost = false;
  return true;
}

void AudioClose() {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  if (g.references <= 0) return;
  // Closes past zero are ignored; only the close that brings the count to zero shuts anything.
  if (--g.references > 0) return;
  if (g.open) {
    CloseMixer();
    g_mixer->Quit();
  }
  if (g.startedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // Reset to defaults, which also frees the channel table; the library stays loaded.
  g = AudioState{};
  g_lost = false;
}

bool AudioIsOpen() {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  return g.open;
}
int AudioChannelCount() {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  return g.open ? g.channelCount : 0;
}

// ---------------------------------------------------------------- chunks

AudioChunk* AudioLoadPcm(const PcmFormat& format, const void* data, size_t size) {
  // Rejects a closed device, an unplayable format or more than kMaxBufferBytes; the trim below
  // turns 10 bytes of 16-bit stereo into 8.
  if (!g.open || !IsPlayablePcmFormat(format)) return nullptr;
  if (data == nullptr && size != 0) return nullptr;
  if (size > kMaxBufferBytes) return nullptr;
  // Whole sample frames only.
  size -= size % format.blockAlign;
  // A canonical wave image in memory for the mixer's loader, which converts
  // it to the output format.
  std::vector<uint8_t> wave(44 + size);
  // Builds a 44-byte canonical header: the RIFF size of 36 plus the data, a 16-byte fmt chunk with
  // the byte rate worked out from rate and block size, and the data chunk's size.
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
  // SDL_RWFromConstMem reads wave in place; the vector lasts through the load because it is freed
  // only when the function returns.
  SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
  if (rw == nullptr) return nullptr;
  // The 1 lets the loader close the memory stream.
  Mix_Chunk* chunk = g_mixer->LoadWAV_RW(rw, 1);
  if (chunk == nullptr) return nullptr;
  auto* out = new AudioChunk;
  out->chunk = chunk;
  out->sourceBytesPerSec = format.samplesPerSec * format.blockAlign;
  return out;
}

void AudioFreeChunk(AudioChunk* chunk) {
  // Every channel still holding the chunk is halted and cleared before the chunk is freed, so none
  // plays it afterward.
  if (chunk == nullptr) return;
  if (g.open) {
    for (int c = 0; c < g.channelCount; ++c) {
      if (g.channels[c].chunk == chunk) {
        g_mixer->HaltChannel(c);
        g.channels[c].chunk = nullptr;
      }
    }
  }
  g_mixer->FreeChunk(chunk->chunk);
  delete chunk;
}

void AudioPlay(int channel, AudioChunk* chunk, bool loop, int volume, int pan) {
  // An invalid channel or a null chunk does nothing.
  if (!ValidChannel(channel) || chunk == nullptr) return;
  ChannelState& state = g.channels[channel];
  g_mixer->HaltChannel(channel);  // also drops the channel's effects
  // The start time and byte rate are recorded for AudioGetPosition even if the play fails.
  state.startTicks = SDL_GetTicks64();
  state.sourceBytesPerSec = chunk->sourceBytesPerSec;
  state.chunk = chunk;
  // The channel starts silent, so it never sounds at an earlier level before ApplyVolume; if the
  // play fails, it stays at zero.
  g_mixer->Volume(channel, 0);
  // -1 repeats forever and 0 plays once; the last -1 sets no time limit.
  if (g_mixer->PlayChannelTimed(channel, chunk->chunk, loop ? -1 : 0, -1) < 0) return;
  // Panning is set again on each play because the halt above dropped it.
  ApplyVolume(channel, volume, pan);
}

void AudioSetChannelVolume(int channel, int volume, int pan) {
  if (!ValidChannel(channel)) return;
  ApplyVolume(channel, volume, pan);
}

void AudioStop(int channel) {
  if (!ValidChannel(channel)) return;
  g_mixer->HaltChannel(channel);
}

bool AudioIsPlaying(int channel) { return ValidChannel(channel) && g_mixer->Playing(channel) != 0; }

uint32_t AudioGetPosition(int channel) {
  // The mixer tells no channel position; the time since the start is close
  // enough for a sound that plays once.
  if (!AudioIsPlaying(channel)) return 0;
  const ChannelState& state = g.channels[channel];
  const uint64_t elapsed = SDL_GetTicks64() - state.startTicks;
  // Milliseconds times source bytes per second: 500 ms of 22050 Hz 16-bit mono (44100 bytes a
  // second) gives 22050. A looping chunk's figure keeps growing past its size.
  return static_cast<uint32_t>(elapsed * state.sourceBytesPerSec / 1000);
}

// ---------------------------------------------------------------- music

AudioMusic* AudioLoadMusic(const void* data, size_t size) {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  // The size cap keeps the int cast for SDL_RWFromConstMem from going negative.
  if (!g.open || data == nullptr || size == 0 || size > 0x7FFFFFFFu) return nullptr;
  // SDL_RWFromConstMem reads the caller's bytes in place rather than copying them.
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (rw == nullptr) return nullptr;
  Mix_Music* music = g_mixer->LoadMUS_RW(rw, 1);
  if (music == nullptr) return nullptr;
  auto* out = new AudioMusic;
  out->music = music;
  return out;
}

void AudioFreeMusic(AudioMusic* music) {
  if (music == nullptr) return;
  std::lock_guard<std::mutex> lock(g_deviceLock);
  HaltingMusic halting;
  // The current music is halted and forgotten first, under the guard, so freeing it reports no
  // ending.
  if (g_playingMusic == music) {
    g_mixer->HaltMusic();
    g_playingMusic = nullptr;
  }
  g_mixer->FreeMusic(music->music);
  delete music;
}

void AudioPlayMusic(AudioMusic* music, bool loop) {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  if (!g.open || music == nullptr) return;
  HaltingMusic halting;
  // Recorded before the play and cleared if the play fails; loop -1 repeats forever and 1 plays
  // once.
  g_playingMusic = music;
  if (g_mixer->PlayMusic(music->music, loop ? -1 : 1) != 0) g_playingMusic = nullptr;
}

void AudioSetMusicVolume(float percent) {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  if (!g.open) return;
  // The negated test also turns NaN into 0; 50 percent becomes 64 of MIX_MAX_VOLUME's 128.
  if (!(percent > 0.0f)) percent = 0.0f;
  if (percent > 100.0f) percent = 100.0f;
  g_mixer->VolumeMusic(static_cast<int>(std::lround(percent / 100.0f * MIX_MAX_VOLUME)));
}

void AudioHaltMusic() {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  if (!g.open) return;
  HaltingMusic halting;
  g_mixer->HaltMusic();
  g_playingMusic = nullptr;
}

bool AudioIsMusicPlaying() {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  return g.open && g_mixer->PlayingMusic() != 0;
}

// Stored without a lock. The handler is called from MusicFinished or AudioEndMusicForTest with the
// music that ended.
void AudioSetMusicFinishedHandler(AudioMusicFinishedHandler handler) { g_musicFinished = handler; }

void AudioSetMusicUserData(AudioMusic* music, void* user) {
  if (music != nullptr) music->user = user;
}
void* AudioGetMusicUserData(const AudioMusic* music) { return music != nullptr ? music->user.load() : nullptr; }

AudioMusic* AudioGetPlayingMusic() { return g_playingMusic.load(); }

void AudioPauseMusic() {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  if (g.open) g_mixer->PauseMusic();
}

void AudioResumeMusic() {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  if (g.open) g_mixer->ResumeMusic();
}

bool AudioIsMusicPaused() {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  return g.open && g_mixer->PausedMusic() != 0;
}

void AudioRewindMusic() {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  if (g.open) g_mixer->RewindMusic();
}

bool AudioSetMusicPosition(double seconds) {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  // The negated test also rejects NaN.
  if (!g.open || !(seconds >= 0.0)) return false;
  return g_mixer->SetMusicPosition(seconds) == 0;
}

// ---------------------------------------------------------------- sound buffers

namespace {

// The list owns the buffer from here until AudioReleaseBuffer deletes it.
AudioBuffer* AddBuffer(std::unique_ptr<AudioBuffer> b) {
  AudioBuffer* raw = b.release();
  std::lock_guard<std::mutex> lock(g_mixLock);
  g_mix.buffers.push_back(raw);
  return raw;
}

void ComputeGains(AudioBuffer& b) {
  // Uses the same scheme as channel panning, in gains: volume -600 with pan 600 gives a left gain
  // of about 0.25 and a right gain of about 0.50.
  const float gain = DecibelGain(b.volume);
  b.gainLeft = gain * (b.pan > 0 ? DecibelGain(-b.pan) : 1.0f);
  b.gainRight = gain * (b.pan < 0 ? DecibelGain(b.pan) : 1.0f);
}

}  // namespace

AudioBuffer* AudioCreateBuffer(const PcmFormat& format, uint32_t bytes) {
  if (!IsPlayablePcmFormat(format) || bytes > kMaxBufferBytes) return nullptr;
  // Bytes round down to whole frames; fewer than one frame gives null.
  const uint32_t frames = bytes / format.blockAlign;
  if (frames == 0) return nullptr;
  auto b = std::make_unique<AudioBuffer>();
  // Silence: the middle value for 8-bit samples, zero for 16-bit ones.
  b->samples = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(frames) * format.blockAlign,
                                                      format.bitsPerSample == 8 ? 0x80 : 0x00);
  b->format = format;
  b->frames = frames;
  // Starts at the original pitch, not playing, at volume 0 and centred, so both gains are 1.
  b->frequency = format.samplesPerSec;
  return AddBuffer(std::move(b));
}

AudioBuffer* AudioDuplicateBuffer(AudioBuffer* buffer) {
  if (buffer == nullptr) return nullptr;
  auto b = std::make_unique<AudioBuffer>();
  {
    std::lock_guard<std::mutex> lock(g_mixLock);
    // Shares the sample bytes, read under g_mixLock. The copy has its own position, volume, pan
    // and frequency, and starts stopped.
    b->samples = buffer->samples;
    b->format = buffer->format;
    b->frames = buffer->frames;
  }
  b->frequency = b->format.samplesPerSec;
  return AddBuffer(std::move(b));
}

// Leaves the list under g_mixLock first so the mixing thread cannot reach it, then is deleted;
// duplicates keep the samples alive.
void AudioReleaseBuffer(AudioBuffer* buffer) {
  if (buffer == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(g_mixLock);
    auto& list = g_mix.buffers;
    list.erase(std::remove(list.begin(), list.end(), buffer), list.end());
  }
  delete buffer;
}

bool AudioWriteBuffer(AudioBuffer* buffer, uint32_t offset, const void* data, uint32_t size) {
  if (buffer == nullptr || (data == nullptr && size != 0)) return false;
  std::lock_guard<std::mutex> lock(g_mixLock);
  // offset plus size is summed in 64 bits so a large offset cannot wrap past the check. The bytes
  // land in the shared samples, so duplicates hear them.
  const uint64_t total = buffer->samples->size();
  if (static_cast<uint64_t>(offset) + size > total) return false;
  if (size > 0) std::memcpy(buffer->samples->data() + offset, data, size);
  return true;
}

bool AudioReadBuffer(const AudioBuffer* buffer, uint32_t offset, void* out, uint32_t size) {
  if (buffer == nullptr || (out == nullptr && size != 0)) return false;
  std::lock_guard<std::mutex> lock(g_mixLock);
  const uint64_t total = buffer->samples->size();
  if (static_cast<uint64_t>(offset) + size > total) return false;
  if (size > 0) std::memcpy(out, buffer->samples->data() + offset, size);
  return true;
}

// No lock is taken: frames and format are set only when the buffer is made.
uint32_t AudioGetBufferSize(const AudioBuffer* buffer) {
  if (buffer == nullptr) return 0;
  return buffer->frames * buffer->format.blockAlign;
}

// Plays from the current position rather than the start; a buffer that ran out was already rewound
// by MixBuffer.
void AudioPlayBuffer(AudioBuffer* buffer, bool loop) {
  if (buffer == nullptr) return;
  std::lock_guard<std::mutex> lock(g_mixLock);
  buffer->playing = true;
  buffer->looping = loop;
}

// Keeps the position, so a later play resumes there.
void AudioStopBuffer(AudioBuffer* buffer) {
  if (buffer == nullptr) return;
  std::lock_guard<std::mutex> lock(g_mixLock);
  buffer->playing = false;
}

bool AudioIsBufferPlaying(const AudioBuffer* buffer) {
  if (buffer == nullptr) return false;
  std::lock_guard<std::mutex> lock(g_mixLock);
  return buffer->playing;
}

bool AudioIsBufferLooping(const AudioBuffer* buffer) {
  if (buffer == nullptr) return false;
  std::lock_guard<std::mutex> lock(g_mixLock);
  return buffer->looping;
}

bool AudioSetBufferPosition(AudioBuffer* buffer, uint32_t bytes) {
  if (buffer == nullptr) return false;
  std::lock_guard<std::mutex> lock(g_mixLock);
  // Bytes round down to a frame, so 7 with a 4-byte block is frame 1. A frame at or past the end
  // is refused, and the fraction resets.
  const uint32_t frame = bytes / buffer->format.blockAlign;
  if (frame >= buffer->frames) return false;
  buffer->frame = frame;
  buffer->fraction = 0;
  return true;
}

uint32_t AudioGetBufferPosition(const AudioBuffer* buffer) {
  if (buffer == nullptr) return 0;
  std::lock_guard<std::mutex> lock(g_mixLock);
  return buffer->frame * buffer->format.blockAlign;
}

void AudioSetBufferVolume(AudioBuffer* buffer, int volume) {
  if (buffer == nullptr) return;
  std::lock_guard<std::mutex> lock(g_mixLock);
  // No gain above the source: positive volumes become 0.
  buffer->volume = std::clamp(volume, -10000, 0);
  ComputeGains(*buffer);
}

void AudioSetBufferPan(AudioBuffer* buffer, int pan) {
  if (buffer == nullptr) return;
  std::lock_guard<std::mutex> lock(g_mixLock);
  buffer->pan = std::clamp(pan, -10000, 10000);
  ComputeGains(*buffer);
}

void AudioSetBufferFrequency(AudioBuffer* buffer, uint32_t hz) {
  if (buffer == nullptr) return;
  std::lock_guard<std::mutex> lock(g_mixLock);
  buffer->frequency = std::clamp(hz, kMinFrequency, kMaxFrequency);
}

int AudioGetBufferVolume(const AudioBuffer* buffer) {
  if (buffer == nullptr) return 0;
  std::lock_guard<std::mutex> lock(g_mixLock);
  return buffer->volume;
}

int AudioGetBufferPan(const AudioBuffer* buffer) {
  if (buffer == nullptr) return 0;
  std::lock_guard<std::mutex> lock(g_mixLock);
  return buffer->pan;
}

uint32_t AudioGetBufferFrequency(const AudioBuffer* buffer) {
  if (buffer == nullptr) return 0;
  std::lock_guard<std::mutex> lock(g_mixLock);
  return buffer->frequency;
}

// ---------------------------------------------------------------- output format and loss

bool AudioGetOutputFormat(int* rate, int* channels, int* bits) {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  if (!g.open) return false;
  if (rate != nullptr) *rate = g.rate;
  if (channels != nullptr) *channels = g.outputChannels;
  if (bits != nullptr) *bits = static_cast<int>(SDL_AUDIO_BITSIZE(g.format));
  return true;
}

bool AudioSetOutputFormat(int rate, int channels, int bits) {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  if (!g.open) return false;
  // Only 1000 to 192000 Hz, mono or stereo, and 8 or 16 bits are tried.
  if (rate < 1000 || rate > 192000 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return false;
  const int oldRate = g.rate;
  const uint16_t oldFormat = g.format;
  const int oldChannels = g.outputChannels;
  // Closing halts every channel and the music; the buffers keep their state and play on in the new
  // format.
  CloseMixer();
  if (OpenMixer(rate, bits == 8 ? AUDIO_U8 : AUDIO_S16SYS, channels)) return true;
  // If the old format cannot be reopened either, the device is marked closed but references stay,
  // so AudioReopen can try again with the default format.
  if (!OpenMixer(oldRate, oldFormat, oldChannels)) g.open = false;
  return false;
}

bool AudioIsDeviceLost() { return g_lost.load(); }

void AudioNoteDeviceRemoved() {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  // Only marks the loss; reopening is left to AudioReopen.
  if (g.open) g_lost = true;
}

bool AudioReopen() {
  std::lock_guard<std::mutex> lock(g_deviceLock);
  if (g.references <= 0) return false;
  // A device still open is reopened in its current format, and a closed one in the default format.
  const int rate = g.open ? g.rate : kOutputRate;
  const uint16_t format = g.open ? g.format : static_cast<uint16_t>(AUDIO_S16SYS);
  const int channels = g.open ? g.outputChannels : kOutputChannels;
  if (g.open) CloseMixer();
  // The channel count survives through OpenMixer, but the music and channel sounds stopped by the
  // close do not restart.
  g.open = OpenMixer(rate, format, channels);
  if (g.open) g_lost = false;
  return g.open;
}

// ---------------------------------------------------------------- system sounds

std::string FindSystemSound(const char* name) {
  // A name with a slash is refused, so the lookup stays inside the sounds folder; an empty result
  // means not found.
  if (name == nullptr || name[0] == '\0' || std::strchr(name, '/') != nullptr) return {};
  std::vector<std::string> roots;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // The data home comes first, falling back to ~/.local/share, then each data dir in order.
  if (dataHome != nullptr && dataHome[0] != '\0') {
    roots.emplace_back(dataHome);
  } else if (home != nullptr && home[0] != '\0') {
    roots.push_back(std::string(home) + "/.local/share");
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string dirs = dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs : "/usr/local/share:/usr/share";
  size_t start = 0;
  // Splits on colons and skips empty parts, so "/a::/b:" gives /a and /b; the <= lets the part
  // after a trailing colon be seen and dropped.
  while (start <= dirs.size()) {
    const size_t colon = dirs.find(':', start);
    const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty()) roots.push_back(dir);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  // Each root is tried in order with .oga, then .ogg, then .wav; the first regular file found
  // wins.
  static const char* const kExtensions[] = {".oga", ".ogg", ".wav"};
  for (const std::string& root : roots) {
    for (const char* ext : kExtensions) {
      const std::string path = root + "/sounds/freedesktop/stereo/" + name + ext;
      if (FileIsRegular(path)) return path;
    }
  }
  return {};
}

bool AudioDecodeFile(const char* path, PcmFormat* format, std::vector<uint8_t>* pcm) {
  if (path == nullptr || format == nullptr || pcm == nullptr) return false;
  std::lock_guard<std::mutex> lock(g_deviceLock);
  if (!g.open) return false;
  // The mixer's loader converts to the device's format, which is why the format reported is the
  // device's and not the file's.
  Mix_Chunk* chunk = g_mixer->LoadWAV_RW(SDL_RWFromFile(path, "rb"), 1);
  if (chunk == nullptr) return false;
  PcmFormat f{};
  f.formatTag = 1;
  f.channels = static_cast<uint16_t>(g.outputChannels);
  f.samplesPerSec = static_cast<uint32_t>(g.rate);
  f.bitsPerSample = static_cast<uint16_t>(SDL_AUDIO_BITSIZE(g.format));
  f.blockAlign = static_cast<uint16_t>(f.channels * f.bitsPerSample / 8);
  f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
  // The buffers take unsigned 8-bit or signed 16-bit samples only.
  const bool usable = IsPlayablePcmFormat(f) && (g.format == AUDIO_U8 || g.format == AUDIO_S16SYS);
  // On failure the outputs are left untouched; the chunk is freed either way.
  if (usable) {
    *format = f;
    pcm->assign(chunk->abuf, chunk->abuf + chunk->alen);
  }
  g_mixer->FreeChunk(chunk);
  return usable;
}

// Restarts the buffer from its start without looping and blocks the caller, polling every 10 ms
// until the buffer stops, the device goes, the mixer is frozen or maxMs pass.
void AudioPlayBufferToEnd(AudioBuffer* buffer, uint32_t maxMs) {
  if (buffer == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(g_mixLock);
    buffer->frame = 0;
    buffer->fraction = 0;
    buffer->looping = false;
    buffer->playing = true;
    // With no device or a frozen mixer it returns at once, leaving the buffer marked playing.
    if (!g_mix.valid || g_mix.frozen) return;
  }
  const uint64_t until = SDL_GetTicks64() + maxMs;
  while (SDL_GetTicks64() < until) {
    {
      std::lock_guard<std::mutex> lock(g_mixLock);
      if (!buffer->playing || !g_mix.valid || g_mix.frozen) return;
    }
    SDL_Delay(10);
  }
}

// ---------------------------------------------------------------- test hooks

void AudioFreezeMixer(bool frozen) {
  std::lock_guard<std::mutex> lock(g_mixLock);
  g_mix.frozen = frozen;
}

// Runs one block through the same MixBuffers on silent scratch, so buffer positions advance as in
// a real callback; returns false with no device or zero frames.
bool AudioMixForTest(uint32_t frames) {
  std::lock_guard<std::mutex> lock(g_mixLock);
  if (!g_mix.valid || frames == 0) return false;
  // Sized by the device format even where MixBuffers mixes nothing, in which case the scratch
  // stays silent.
  const int sampleBytes = BytesPerOutputSample(g_mix.format);
  g_mix.scratch.assign(static_cast<size_t>(frames) * g_mix.channels * sampleBytes,
                       g_mix.format == AUDIO_U8 ? 0x80 : 0x00);
  MixBuffers(g_mix.scratch.data(), static_cast<int>(g_mix.scratch.size()));
  return true;
}

// Stops every buffer, then marks the loss only if the device is open; the two locks are taken one
// after the other, never together.
void AudioSimulateDeviceLoss() {
  {
    std::lock_guard<std::mutex> lock(g_mixLock);
    for (AudioBuffer* b : g_mix.buffers) b->playing = false;
  }
  std::lock_guard<std::mutex> lock(g_deviceLock);
  if (g.open) g_lost = true;
}

void AudioEndMusicForTest() {
  AudioMusic* music = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_deviceLock);
    // Takes the music from the record first, so a later finished call finds nothing to report.
    music = g_playingMusic.exchange(nullptr);
    // With no music or no device nothing is reported; a music taken while the device is closed is
    // dropped.
    if (music == nullptr || !g.open) return;
    HaltingMusic halting;
    g_mixer->HaltMusic();
  }
  // The handler is called after g_deviceLock is released, so it may call the functions here that
  // take it.
  const AudioMusicFinishedHandler handler = g_musicFinished.load();
  if (handler != nullptr) handler(music);
}

}  // namespace platform
