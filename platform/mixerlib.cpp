/*
 * Loads the SDL_mixer shared library at most once per process and fills a table of its function
 * pointers. MixerLibOpen runs OpenOnce under std::call_once, so concurrent first callers wait for
 * one load and all see its result. Every later call returns the same table, or the same null and
 * reason. OpenOnce looks up each function with Find; if any is missing it closes the library and
 * leaves g_opened null, so a caller gets either a complete table or nothing.
 */
#include "platform/mixerlib.h"

#include <mutex>
#include <string>

#include "platform/library.h"

namespace platform {

namespace {

// The run-time name of the mixer library the program is built against.
constexpr const char* kMixerLibName = "libSDL2_mixer-2.0.so.0";

// Filled during OpenOnce even when a lookup fails; callers reach it only through g_opened.
MixerLib g_lib{};
const MixerLib* g_opened = nullptr;
// Holds the first failure reason only. It is not written after OpenOnce, so the pointer
// MixerLibOpen hands out stays valid.
std::string g_why;
std::once_flag g_once;

// Stores the symbol cast to the slot's function-pointer type. A missing name is recorded only when
// no earlier reason exists.
template <typename F>
bool Find(Library* library, F* slot, const char* name) {
  *slot = reinterpret_cast<F>(LibrarySymbol(library, name));
  if (*slot == nullptr && g_why.empty()) g_why = std::string(kMixerLibName) + " has no " + name;
  return *slot != nullptr;
}

void OpenOnce() {
  Library* library = OpenLibrary(kMixerLibName);
  if (library == nullptr) {
    g_why = LibraryLastError();
    return;
  }
  // The results are combined with &= so every lookup still runs after a failure, while g_why keeps
  // the first missing name.
  bool ok = true;
  ok &= Find(library, &g_lib.Init, "Mix_Init");
  ok &= Find(library, &g_lib.Quit, "Mix_Quit");
  ok &= Find(library, &g_lib.OpenAudio, "Mix_OpenAudio");
  ok &= Find(library, &g_lib.CloseAudio, "Mix_CloseAudio");
  ok &= Find(library, &g_lib.QuerySpec, "Mix_QuerySpec");
  ok &= Find(library, &g_lib.AllocateChannels, "Mix_AllocateChannels");
  ok &= Find(library, &g_lib.HookMusicFinished, "Mix_HookMusicFinished");
  ok &= Find(library, &g_lib.SetPostMix, "Mix_SetPostMix");
  ok &= Find(library, &g_lib.LoadWAV_RW, "Mix_LoadWAV_RW");
  ok &= Find(library, &g_lib.FreeChunk, "Mix_FreeChunk");
  ok &= Find(library, &g_lib.PlayChannelTimed, "Mix_PlayChannelTimed");
  ok &= Find(library, &g_lib.HaltChannel, "Mix_HaltChannel");
  ok &= Find(library, &g_lib.Playing, "Mix_Playing");
  ok &= Find(library, &g_lib.Volume, "Mix_Volume");
  ok &= Find(library, &g_lib.SetPanning, "Mix_SetPanning");
  ok &= Find(library, &g_lib.LoadMUS_RW, "Mix_LoadMUS_RW");
  ok &= Find(library, &g_lib.FreeMusic, "Mix_FreeMusic");
  ok &= Find(library, &g_lib.PlayMusic, "Mix_PlayMusic");
  ok &= Find(library, &g_lib.HaltMusic, "Mix_HaltMusic");
  ok &= Find(library, &g_lib.VolumeMusic, "Mix_VolumeMusic");
  ok &= Find(library, &g_lib.PlayingMusic, "Mix_PlayingMusic");
  ok &= Find(library, &g_lib.PauseMusic, "Mix_PauseMusic");
  ok &= Find(library, &g_lib.ResumeMusic, "Mix_ResumeMusic");
  ok &= Find(library, &g_lib.PausedMusic, "Mix_PausedMusic");
  ok &= Find(library, &g_lib.RewindMusic, "Mix_RewindMusic");
  ok &= Find(library, &g_lib.SetMusicPosition, "Mix_SetMusicPosition");
  // g_opened stays null, so the partly filled g_lib is never handed out.
  if (!ok) {
    CloseLibrary(library);
    return;
  }
  // Kept loaded for the rest of the run: chunks and the mixing thread's
  // callbacks live inside it.
  g_opened = &g_lib;
}

}  // namespace

const MixerLib* MixerLibOpen(const char** why) {
  std::call_once(g_once, OpenOnce);
  // When given and the load failed, *why points into g_why.
  if (g_opened == nullptr && why != nullptr) *why = g_why.c_str();
  return g_opened;
}

}  // namespace platform
