// The sample player behind the sound effects: 70 sound slots, each holding
// one recorded sound in up to 10 voices that the mixer plays side by side, so
// the same sound can overlap itself.
//
// Sounds come from sound packs ("se.dat" and the conversation voice packs):
// entries back to back from offset 0, little-endian, each
//   4 bytes   data size n
//   ...       the wave's name in capitals, zero-terminated (at most 127 chars)
//   4 bytes   format size (18)
//   ...       the wave format record (format tag, channels, samples per
//             second, average bytes per second, block align, bits per sample,
//             extra size)
//   n bytes   PCM data
//
// Volumes are in hundredths of a decibel (0 full, -10000 silent), pans in
// hundredths (-10000 left .. 10000 right), frequencies in Hz. The adjusting
// operations multiply their amount by 100 first, and their voice argument
// selects: 0..9 that voice, -2 the slot's next voice, any other negative
// value every voice of the slot.
//
// Without a sound device the player still keeps every slot, voice and value
// (so the game logic above it behaves the same); only nothing is heard.
//
// Each voice is a sound buffer of the platform's mixer (platform/audio.h):
// it keeps its own play position, plays at its own frequency (resampled to
// the output), volume and pan. The voices of a slot share one copy of the
// samples.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

constexpr int kSoundSlotCount = 70;
constexpr int kSoundMaxVoices = 10;
constexpr int kSoundNameChars = 30;  // longest name a slot remembers
constexpr int kSoundVoiceNext = -2;  // voice argument: the slot's next voice
constexpr int kSoundVoiceAll = -1;   // voice argument: every voice

// Opens the sound output and empties the slots. Returns 1. Without a sound
// device the player runs silent (SoundHasOutput() is false) but still works.
int SoundInit();
// Stops and frees every slot and closes the sound output.
void SoundRelease();
// True between SoundInit and SoundRelease.
bool SoundIsReady();
// True when a sound device is open.
bool SoundHasOutput();

// The folder prefixed to every pack name (the program's folder).
void SetSoundBaseFolder(const char* folder);
// Pack path = base folder + name ('\' read as '/').
void SetSoundPack(const char* name);

// Loads the named sound of the current pack into the lowest free slot with
// |voices| voices (1..10; 0 counts as 1). Returns the slot, or -1 when the
// player is not ready, voices is out of range, every slot is taken, or the
// pack cannot be read, holds no such sound or is damaged (logged).
int LoadPackedWave(const char* name, int voices);
// Stops and frees a slot: no name, no flags, values 0, voice count 1.
void FreeSound(int slot);

// Plays the sound from its beginning: a voice index plays that voice; a
// negative voice plays the next voice in turn (so k voices let k plays
// overlap and play k + 1 cuts off the oldest). -2 on a slot of two or more
// voices first resets every voice's frequency, pan and volume.
void PlaySound(int slot, int voice);
// A voice index stops and rewinds that voice; a negative one stops and
// rewinds every voice (and clears the slot's reset mode).
void StopSound(int slot, int voice);
// volume += amount * 100, kept within -10000..0.
void AddSoundVolume(int slot, int amount, int voice);
void ResetSoundVolume(int slot, int voice);
// frequency = the slot's base frequency (the sound's own rate).
void ResetSoundFrequency(int slot, int voice);
// pan += amount * 100, kept within -10000..10000.
void AddSoundPan(int slot, int amount, int voice);
// pan = amount * 100, kept within -10000..10000.
void SetSoundPan(int slot, int amount, int voice);
void ResetSoundPan(int slot, int voice);
// The play position in bytes of the slot's first voice (0 when silent).
uint32_t GetSoundPosition(int slot);

// ---- what the player keeps (inspection) ----
bool IsSoundLoaded(int slot);
const char* GetSoundName(int slot);  // "" when none
int GetSoundVoiceCount(int slot);    // 1 for a free slot
int GetSoundNextVoice(int slot);
int GetSoundResetMode(int slot);  // -1 fewer than 2 voices, else 0 or 1
int GetSoundBaseFrequency(int slot);
int GetSoundVolume(int slot, int voice);
int GetSoundFrequency(int slot, int voice);
int GetSoundPan(int slot, int voice);
// How often the voice was started since the slot was loaded.
uint32_t GetSoundPlayCount(int slot, int voice);
// The voice started last (-1 none since loading).
int GetSoundLastVoice(int slot);
// True while the voice plays (with a device: as the mixer says; without one:
// from its last start until it is stopped).
bool IsSoundVoicePlaying(int slot, int voice);

// ---- the operations beyond the sound effects' needs ----

// Parses a RIFF "WAVE" file: its "fmt " chunk (16 bytes, plus the extra-size
// word and extra bytes for formats other than PCM) and its "data" chunk;
// other chunks are skipped. Every chunk must lie inside the file (and inside
// the RIFF chunk): one that runs past the end is refused. False (logged)
// when the file cannot be read, is no wave, or lacks either chunk.
bool ReadWaveFile(const char* path, platform::PcmFormat* format, std::vector<uint8_t>* pcm);
// Loads the loose wave file base folder + name into the lowest free slot
// with |voices| voices. More than 10 voices shows the "SoundError" box
// "ミックス数が多すぎます". This program has no wave resources, so a name
// with no file fails. Returns the slot or -1.
int LoadWaveFile(const char* name, int voices);

// Loads a pack entry lasting 5 seconds or more (data size / average bytes
// per second) as a stream: one voice with a 4-second buffer refilled in
// 2-second halves from the pack, from byte `offset` of the entry's data on
// (taken down to whole sample frames; at the end of the data it goes on from
// there again). A shorter entry loads as LoadPackedWave with one voice.
// Returns the slot or -1.
int LoadPackedStream(const char* name, uint32_t offset);
// The per-frame refill of streamed slots: a half the play position has left
// is filled with the next 2 seconds.
void UpdateSoundStreams();
// Fills a streamed slot's whole buffer from the stream's start and rewinds
// it (PlaySound does this before it plays a streamed slot, looping).
void RefillSoundStream(int slot);
// PlaySound, looping.
void PlaySoundLooped(int slot, int voice);

// frequency += amount * 100, or = base + amount * 100; kept within
// 100..100000 Hz. The voice plays faster or slower (and higher or lower).
void AddSoundFrequency(int slot, int amount, int voice);
void SetSoundFrequencyOffset(int slot, int amount, int voice);
// pan = -10000 (left only) or 10000 (right only).
void SetSoundPanLeft(int slot, int voice);
void SetSoundPanRight(int slot, int voice);

// For each voice of the slot: a playing voice stops and keeps its position;
// a stopped one plays again from its position (looping when the slot was
// last played looping).
void ToggleSoundPause(int slot);

// Releases every voice, opens the output again as PCM with `channels` (1 or
// 2), the rate of the code (8: 8000, 11: 11025, 22: 22050, 44: 44100 Hz) and
// `bits` (8 or 16), then loads every slot again in place, keeping each
// voice's volume, frequency and pan. 1, or 0 (nothing changed) for an
// unknown rate code or without a device; when the output refuses the format
// the slots are loaded again on the old one and the result is 0.
int SetSoundOutputFormat(int channels, int rateCode, int bits);
// Opens the sound output again (after the device went away) and loads every
// loaded slot again in place, from the pack, stream or file it came from,
// keeping each voice's volume, frequency and pan. 1 when the output is back.
int RestoreSounds();
// True once the sound device went away, until RestoreSounds.
bool SoundIsDeviceLost();

// Desktop sounds stand in for the system's: names of the freedesktop sound
// theme ("bell", "dialog-warning", ...). PlaySystemSound releases every
// voice, plays the sound to its end, then RestoreSounds; a name the theme
// does not hold plays nothing. PlayBeep plays "bell" without waiting.
void PlaySystemSound(const char* name);
void PlayBeep();

// Appends the wave file at `wavePath` to the sound pack at `packPath` (made
// when missing) as one entry named after the file name (after the last '/'
// or '\\') in capitals. The pack is written whole, as the saves are
// (platform::ReplaceFile). False (the pack unchanged) when the file is no
// wave or the pack cannot be read or written.
bool AppendWaveToPack(const char* packPath, const char* wavePath);
// Appends every "*.wav" file of the folder (any letter case, in name order)
// to the pack, or makes the pack of them alone in place of the old one when
// `replace` is set. The pack is written once, whole: a build that fails or is
// cut off leaves the old pack as it was, never half a pack or none. Returns
// the number of entries appended (0 when the pack could not be written).
int BuildSoundPack(const char* packPath, const char* folder, bool replace);

// ---- inspection of the further records ----
bool IsSoundStreamed(int slot);
// Byte of the stream's data that the next refill reads.
uint32_t GetSoundStreamReadPosition(int slot);
// The half (0 or 1) that the next refill fills.
int GetSoundStreamNextHalf(int slot);
// Bytes of one half (2 seconds).
uint32_t GetSoundStreamHalfBytes(int slot);
bool IsSoundLooped(int slot);
// The voice's buffer (null when the slot holds nothing).
platform::AudioBuffer* GetSoundVoiceBuffer(int slot, int voice);
