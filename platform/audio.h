// Sound output on SDL2_mixer: sound buffers (the sound player's voices, mixed
// by our own mixer after SDL_mixer's channels), mixer channels for whole
// sounds, and one music stream.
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
#include <string>
#include <vector>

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

// ---------------------------------------------------------------- sound buffers
// A sound buffer holds PCM samples in their own format and plays them on
// their own: from a play position, once or looping, at a frequency of its
// own (resampled to the output rate as it is mixed), with a volume and a pan.
// Buffers exist with or without a device; without one (or while the mixer is
// frozen) nothing consumes them, so a started buffer plays until stopped and
// its position stays where it is.
struct AudioBuffer;
// A buffer of `bytes` bytes (whole sample frames) of silence in the format.
// Null when the format is not playable PCM or the size is 0 or too large.
AudioBuffer* AudioCreateBuffer(const PcmFormat& format, uint32_t bytes);
// A second buffer on the same samples (a write to one shows in both), with
// its own position, state, volume, pan and frequency (the samples' own rate).
AudioBuffer* AudioDuplicateBuffer(AudioBuffer* buffer);
// Stops and frees the buffer (the samples go with the last buffer on them).
void AudioReleaseBuffer(AudioBuffer* buffer);
// Copies size bytes into the samples from byte offset. False (nothing
// written) when the range does not lie inside the buffer.
bool AudioWriteBuffer(AudioBuffer* buffer, uint32_t offset, const void* data, uint32_t size);
uint32_t AudioGetBufferSize(const AudioBuffer* buffer);
// Copies size bytes of the samples from byte offset out. False (nothing
// copied) when the range does not lie inside the buffer.
bool AudioReadBuffer(const AudioBuffer* buffer, uint32_t offset, void* out, uint32_t size);
// Starts (or keeps) playing from the present position.
void AudioPlayBuffer(AudioBuffer* buffer, bool loop);
// Stops; the position stays. A buffer that plays to its end without looping
// stops by itself and goes back to position 0.
void AudioStopBuffer(AudioBuffer* buffer);
bool AudioIsBufferPlaying(const AudioBuffer* buffer);
bool AudioIsBufferLooping(const AudioBuffer* buffer);
// Play position in bytes (whole sample frames). Setting it past the end is
// refused (false).
bool AudioSetBufferPosition(AudioBuffer* buffer, uint32_t bytes);
uint32_t AudioGetBufferPosition(const AudioBuffer* buffer);
// Volume in hundredths of a decibel (-10000..0), pan in hundredths (-10000
// left only .. 10000 right only; the far side is attenuated by |pan|),
// frequency in Hz (kept within 100..100000).
void AudioSetBufferVolume(AudioBuffer* buffer, int volume);
void AudioSetBufferPan(AudioBuffer* buffer, int pan);
void AudioSetBufferFrequency(AudioBuffer* buffer, uint32_t hz);
int AudioGetBufferVolume(const AudioBuffer* buffer);
int AudioGetBufferPan(const AudioBuffer* buffer);
uint32_t AudioGetBufferFrequency(const AudioBuffer* buffer);

// ---------------------------------------------------------------- output format and loss
// The device's sample rate, channel count and bits per sample. False
// without a device.
bool AudioGetOutputFormat(int* rate, int* channels, int* bits);
// Opens the device again with another format (rate in Hz, 1 or 2 channels, 8
// or 16 bits). Music halts; chunks loaded before must be loaded again (they
// hold the old format); sound buffers go on. False without a device or when
// the format is refused (the device then reopens with the old one).
bool AudioSetOutputFormat(int rate, int channels, int bits);
// True once the device went away (unplugged, or the test hook below) until
// AudioReopen.
bool AudioIsDeviceLost();
// Called when the window system reports that an output device went away.
void AudioNoteDeviceRemoved();
// Closes and opens the device again with the same format; clears the loss.
// False without a device or when it cannot be opened again (no device is
// then open, though every AudioOpen still owes its AudioClose).
bool AudioReopen();

// ---------------------------------------------------------------- system sounds
// The file of a desktop sound named by the freedesktop sound naming scheme
// ("bell", "dialog-warning", ...): "sounds/freedesktop/stereo/NAME" with
// ".oga", ".ogg" or ".wav" under $XDG_DATA_HOME (else ~/.local/share) and
// each folder of $XDG_DATA_DIRS (else /usr/local/share:/usr/share). Empty
// when no theme holds it.
std::string FindSystemSound(const char* name);
// Decodes a sound file (WAV, Ogg Vorbis, ...) into PCM in the device's
// format. False without a device or when the file is not a sound.
bool AudioDecodeFile(const char* path, PcmFormat* format, std::vector<uint8_t>* pcm);

// ---------------------------------------------------------------- more on music
// Called when the playing music ends by itself (not when it is halted,
// replaced or freed), on the mixer's thread: it may only note the event.
using AudioMusicFinishedHandler = void (*)(AudioMusic* music);
void AudioSetMusicFinishedHandler(AudioMusicFinishedHandler handler);
// A pointer of the owner's, kept with the music.
void AudioSetMusicUserData(AudioMusic* music, void* user);
void* AudioGetMusicUserData(const AudioMusic* music);
// The music now playing (null when none).
AudioMusic* AudioGetPlayingMusic();
void AudioPauseMusic();
void AudioResumeMusic();
bool AudioIsMusicPaused();
// Back to the beginning of the playing music.
void AudioRewindMusic();
// Seeks the playing music to a time in seconds; false when its form cannot seek.
bool AudioSetMusicPosition(double seconds);

// Plays a whole buffer once from its start and returns when it has played
// to its end, was stopped, or after maxMs. Returns at once without a device
// or while the mixer is frozen (nothing would play it).
void AudioPlayBufferToEnd(AudioBuffer* buffer, uint32_t maxMs);

// ---------------------------------------------------------------- test hooks
// A frozen mixer leaves the sound buffers alone (they neither advance nor
// sound), so tests decide how far they play with AudioMixForTest.
void AudioFreezeMixer(bool frozen);
// Mixes `frames` output frames of every playing buffer into a scratch
// buffer, as the device would. False without a device.
bool AudioMixForTest(uint32_t frames);
// The device goes away: every buffer stops and AudioIsDeviceLost is true.
void AudioSimulateDeviceLoss();
// The playing music ends as if it had played to its end (the finished
// handler runs on this thread).
void AudioEndMusicForTest();

}  // namespace platform
