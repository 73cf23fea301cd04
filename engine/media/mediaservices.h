// The engine's optional media services, each started only when its bit of
// the service flags is set (the game sets none of them):
//
//   0x4  DirectSound        the sound output: the worker opens the audio
//                           device (44100 Hz, 2 channels, 16 bits); its ring
//                           serves commands 0..17 of sound objects, 18 quits
//   0x8  DirectMusic        the music output: the worker opens the audio
//                           device for the mixer's music; commands 0..15 of
//                           music objects, 16 quits
//   0x10 DirectShow(Audio)  audio players: each plays a sound or music file
//                           as the mixer's music; commands 0..8 of a player
//                           (below), 9 quits. A player's "complete" event
//                           rewinds it and runs it again (looping player) or
//                           stops it
//   0x20 DirectPlay         the peer: a worker with a datagram socket on a
//                           free port of every interface that accepts every
//                           datagram until the service ends
//   0x40 MediaStream        an empty list of media streams
//   0x80 MCI                CD audio and the mixer survey: this platform has
//                           no CD device, so the service stays empty
//
// The three ring services share CommandRing (commandring.h); no sound or
// music object kind exists, so their rings serve any CommandTarget.
//
// The mixer plays one piece of music at a time: a player that runs takes
// the music over from whatever played before.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/refobject.h"
#include "engine/media/commandring.h"

namespace platform {
struct AudioMusic;
}

namespace kiva {

// The quit command of each ring.
constexpr int kSoundQuitCommand = 18;
constexpr int kMusicQuitCommand = 16;
constexpr int kShowQuitCommand = 9;

// The failure text of the sound, music and peer services' starts.
extern const char* const kMsgMediaServiceFailed;  // "DirectX8.1が正しくインストールされていない可能性があります"

// ---- DirectSound (0x4) ----
// 1 when the worker came up; 0 (logged, message box) when no audio device
// opens.
int InitializeDirectSound();
void DestroyDirectSound();
CommandRing& GetSoundRing();

// ---- DirectMusic (0x8) ----
int InitializeDirectMusic();
void DestroyDirectMusic();
CommandRing& GetMusicRing();

// ---- DirectShow audio (0x10) ----
// A player's commands (argument bytes little-endian int32 where one is taken).
enum ShowPlayerCommand : int {
  SHOW_RUN = 0,           // plays from where it stands (resumes when paused)
  SHOW_STOP = 1,          // halts and goes back to the start
  SHOW_PAUSE = 2,         // halts where it stands
  SHOW_NONE = 3,          // does nothing
  SHOW_REWIND = 4,        // back to the start, running or not
  SHOW_SET_VOLUME = 5,    // int32 volume in hundredths of a decibel (-10000..0)
  SHOW_SET_LOOP = 6,      // int32 non-zero: run again at every "complete"
  SHOW_SET_POSITION = 7,  // int32 milliseconds from the start
  SHOW_CLOSE = 8,         // frees the decoded file; the player stays, silent
};

class ShowAudioPlayer : public CommandTarget {
 public:
  ~ShowAudioPlayer() override;
  void RunCommand(int code, const uint8_t* args) override;

  bool IsRunning() const { return running_; }
  bool IsLooping() const { return looping_; }
  bool HasMusic() const { return music_.load() != nullptr; }
  // Times the player was started from the beginning (by SHOW_RUN from a
  // stop, or by a looping "complete").
  int GetStartCount() const { return starts_; }
  int GetCompleteCount() const { return completes_; }
  int GetVolume() const { return volume_; }

 private:
  friend ShowAudioPlayer* CreateShowAudioPlayer(const char* path);
  friend void OnDirectShowEvent();
  friend void NoteShowPlayerComplete(platform::AudioMusic* music);
  ShowAudioPlayer() = default;
  void Play();
  void TakeEvents();

  std::vector<uint8_t> bytes_;  // the file; outlives the music made from it
  std::atomic<platform::AudioMusic*> music_{nullptr};
  std::atomic<bool> running_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> looping_{false};
  std::atomic<int> pendingCompletes_{0};
  std::atomic<int> starts_{0};
  std::atomic<int> completes_{0};
  std::atomic<int> volume_{0};
};

// 1 when the worker came up.
int InitializeDirectShow();
void DestroyDirectShow();
CommandRing& GetShowRing();
// A player for a sound or music file (a path beside the program, or
// absolute), in the service's list; null when the service does not run or the
// file cannot be read. Without an audio device the player exists but never
// sounds. Players are made, driven and released from the main thread.
ShowAudioPlayer* CreateShowAudioPlayer(const char* path);
// The window message WM_USER + 1: takes every pending event of every player.
void OnDirectShowEvent();

// ---- DirectPlay (0x20) ----
// 1 when the peer's socket is open and its worker runs; 0 (logged, message
// box) when no socket can be made.
int InitializeDirectPlay();
void DestroyDirectPlay();
bool IsDirectPlayRunning();
// The port the peer's socket is bound to (0 when it does not run).
uint16_t GetDirectPlayPort();
// Datagrams the peer has accepted since it started.
int GetDirectPlayMessageCount();
// Waits until at least `count` datagrams were accepted, or at most timeoutMs.
bool WaitDirectPlayMessages(int count, uint32_t timeoutMs);

// ---- MediaStream (0x40) ----
void InitializeMediaStream();
void DestroyMediaStream();
ObjectList& GetMediaStreamList();

// ---- MCI (0x80) ----
void InitializeMci();
void DestroyMci();
// MM_MCINOTIFY with success: CD tracks would play again or stop; nothing
// plays here.
void OnMciNotify();
// Volume controls the mixer survey found (always 0 here).
int GetMixerControlCount();

}  // namespace kiva
