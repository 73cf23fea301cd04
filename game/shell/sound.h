// Sound effects by number. At start-up the named waves of "se.dat" are loaded
// into the sound player's slots, each with a fixed number of voices; anything
// that makes a sound plays an effect id. Each id sounds at most once per frame,
// and a timed play keeps its id quiet for a number of frames. The volume
// follows the configuration's SE level; level 0 silences every effect.
#pragma once
#include <cstdint>

constexpr int kSoundEffectCount = 57;    // ids 0..56
constexpr int kSoundEffectVoiceId = 56;  // the conversation voice (LoadVoice)

// Volume of every voice by SE level 0..10, in hundredths of a decibel
// (level 0 is never applied: it plays nothing).
extern const int kSoundEffectLevelVolume[11];

// Opens the player, loads every effect, opens the gates, clears the blocks.
void SoundEffectInit();
// Unloads every effect and closes the player.
void SoundEffectExit();
// Loads every named wave of "se.dat" into its id, then applies the volume.
void LoadSoundEffects();

// Plays the id's next voice unless the SE level is 0, the id is not loaded or
// it already sounded this frame.
void PlaySoundEffect(int id);
// As PlaySoundEffect, also refused while the id is blocked; after playing,
// the id is blocked for the given number of frames.
void PlaySoundEffectTimed(int id, int frames);
// Once per frame: opens every gate and counts every block down by one.
void SoundEffectUpdate();
void ClearSoundEffectBlocks();
int GetSoundEffectBlock(int id);
// Stops every voice of the id.
void StopSoundEffect(int id);
// Sets every voice of every loaded id to the SE level's volume (nothing at
// level 0).
void SoundEffectApplyVolumeAll();
void SoundEffectApplyVolume(int id);
void UnloadSoundEffect(int id);
void UnloadAllSoundEffects();
// Replaces the id's sound with the named wave of another pack (one voice).
void LoadVoice(int id, const char* name, const char* pack);
// The play position of the id's first voice in bytes (0 when not loaded).
uint32_t GetSoundEffectPosition(int id);

// The player slot of an id (-1 when not loaded or out of range).
int GetSoundEffectSlot(int id);
