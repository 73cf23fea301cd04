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
#pragma once
#include <cstdint>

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
