// Sound output: mixer channels for the sound-effect voices and one music
// stream, on SDL2_mixer.
//
// The device is opened by reference: every module that wants sound calls
// AudioOpen once and AudioClose once; the device opens with the first and
// closes with the last. When there is no sound device (no card, SDL's dummy
// driver refusing, or the mixer failing to open) AudioOpen returns false and
// every other call is a safe no-op: loads return null, plays do nothing and
// nothing is ever playing. Callers keep their own bookkeeping either way.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// The PCM wave format of a sound (the fields of the 18-byte wave format
// record, without its extra-size word).
struct PcmFormat {
  uint16_t formatTag;      // 1 for PCM
  uint16_t channels;       // 1 or 2
  uint32_t samplesPerSec;  // Hz
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;     // channels * bitsPerSample / 8
  uint16_t bitsPerSample;  // 8 or 16
};

// True when the format is plain PCM that the mixer can take.
bool IsPlayablePcmFormat(const PcmFormat& format);

// Opens the device with at least the given number of mixing channels (at
// most 1024; a later caller asking for more grows the count). True when a
// device is open afterwards; every call is matched by one AudioClose.
bool AudioOpen(int channels);
// Drops one reference; the last one halts everything and closes the device.
void AudioClose();
// True while a device is open.
bool AudioIsOpen();
// Number of mixing channels (0 without a device).
int AudioChannelCount();

// Gain (0..1) of a volume in hundredths of a decibel (0 full, -10000 silent):
// 10^(v/2000).
float DecibelGain(int hundredths);

// One loaded sound, shared by every channel that plays it.
struct AudioChunk;
// Copies size bytes of PCM data in the given format into a new sound. Null
// without a device or when the format or the data is refused.
AudioChunk* AudioLoadPcm(const PcmFormat& format, const void* data, size_t size);
// Halts the channels playing the sound and frees it. Null is ignored.
void AudioFreeChunk(AudioChunk* chunk);

// Plays the sound on a channel from its beginning (whatever the channel
// played is cut off): once, or looping. volume in hundredths of a decibel
// (-10000..0), pan in hundredths of a decibel (-10000 left only .. 10000
// right only; the far side is attenuated by |pan|).
void AudioPlay(int channel, AudioChunk* chunk, bool loop, int volume, int pan);
// Changes the volume and pan of a channel as it plays.
void AudioSetChannelVolume(int channel, int volume, int pan);
// Halts a channel.
void AudioStop(int channel);
// True while the channel plays.
bool AudioIsPlaying(int channel);
// About how many bytes of the sound's own data the channel has played since
// its last start, from the time gone by (0 when it does not play).
uint32_t AudioGetPosition(int channel);

// One piece of music, decoded from a byte range in memory (Ogg Vorbis and
// the other forms the mixer knows). The bytes must outlive the music.
struct AudioMusic;
// Null without a device or when the bytes are not music.
AudioMusic* AudioLoadMusic(const void* data, size_t size);
// Halts the music when it is the one playing, and frees it. Null is ignored.
void AudioFreeMusic(AudioMusic* music);
// Starts the music from its beginning, once or looping.
void AudioPlayMusic(AudioMusic* music, bool loop);
// Music volume on a 0..100 scale.
void AudioSetMusicVolume(float percent);
// Halts the music.
void AudioHaltMusic();
// True while music plays.
bool AudioIsMusicPlaying();

}  // namespace platform
