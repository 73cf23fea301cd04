// The sound mixer library, opened when sound is first opened rather than at
// program start: it and what it links take most of a short run's start-up
// (command-line replay checks, tests), which never play a sound.
#pragma once
#include <SDL_mixer.h>

namespace platform {

// The mixer's functions this layer calls, found by name in the library.
struct MixerLib {
  decltype(&::Mix_Init) Init;
  decltype(&::Mix_Quit) Quit;
  decltype(&::Mix_OpenAudio) OpenAudio;
  decltype(&::Mix_CloseAudio) CloseAudio;
  decltype(&::Mix_QuerySpec) QuerySpec;
  decltype(&::Mix_AllocateChannels) AllocateChannels;
  decltype(&::Mix_HookMusicFinished) HookMusicFinished;
  decltype(&::Mix_SetPostMix) SetPostMix;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&::Mix_FreeChunk) FreeChunk;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
  decltype(&::Mix_HaltChannel) HaltChannel;
  decltype(&::Mix_Playing) Playing;
  decltype(&::Mix_Volume) Volume;
  decltype(&::Mix_SetPanning) SetPanning;
  decltype(&::Mix_LoadMUS_RW) LoadMUS_RW;
  decltype(&::Mix_FreeMusic) FreeMusic;
  decltype(&::Mix_PlayMusic) PlayMusic;
  decltype(&::Mix_HaltMusic) HaltMusic;
  decltype(&::Mix_VolumeMusic) VolumeMusic;
  decltype(&::Mix_PlayingMusic) PlayingMusic;
  decltype(&::Mix_PauseMusic) PauseMusic;
  decltype(&::Mix_ResumeMusic) ResumeMusic;
  decltype(&::Mix_PausedMusic) PausedMusic;
  decltype(&::Mix_RewindMusic) RewindMusic;
  decltype(&::Mix_SetMusicPosition) SetMusicPosition;
};

// Opens the library once (later calls return the same table); null when it
// or one of its functions is missing, with the reason in *why when given.
const MixerLib* MixerLibOpen(const char** why = nullptr);

}  // namespace platform
