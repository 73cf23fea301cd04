/*
 * Implements the optional media services. The sound, music and audio-player services each wrap a
 * CommandRing whose create and release callbacks open and close the audio device on the ring's
 * worker. The peer runs its own worker around a datagram socket; the stream and MCI services only
 * log and keep an empty list. Audio players are built on the main thread from a whole file held in
 * memory and driven by ring commands on the worker. The mixer's thread reports a finished piece as
 * a counter, which the window message handler later turns into a restart or a stop.
 */
#include "engine/media/mediaservices.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/app/app.h"
#include "platform/audio.h"
#include "platform/file.h"
#include "platform/udp.h"
#include "platform/window.h"

namespace kiva {

const char* const kMsgMediaServiceFailed = "DirectX8.1が正しくインストールされていない可能性があります";

namespace {

const char kInitBanner[] = "\n============================================== Initialize ";
const char kDestroyBanner[] = "\n============================================== Destroy ";

// Keeps only the low 32 bits of the address, as a label for the log.
unsigned IdOf(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

// Reads the first four argument bytes as little-endian whatever the host order: 0x10 0x27 0x00
// 0x00 gives 10000.
int32_t ArgInt(const uint8_t* args) {
  const uint32_t v = static_cast<uint32_t>(args[0]) | (static_cast<uint32_t>(args[1]) << 8) |
                     (static_cast<uint32_t>(args[2]) << 16) | (static_cast<uint32_t>(args[3]) << 24);
  return static_cast<int32_t>(v);
}

// ---------------------------------------------------------------- ring services

struct RingService {
  CommandRing ring;
  // Set before the ring starts, so StopRing still logs and calls Stop after a failed start.
  bool entered = false;  // started (its banner logged), not ended yet
};
RingService g_sound;
RingService g_music;
RingService g_show;

// The device's format, as the sound service reports its primary output.
void LogOutputFormat(const char* what) {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  // Nothing is logged when the platform reports no format.
  if (platform::AudioGetOutputFormat(&rate, &channels, &bits)) {
    LogPrintf("  ■ %s : PCM %dch %dHz %dbit\n", what, channels, rate, bits);
  }
}

// The sound and music services own one reference to the audio device.
bool OpenDevice(void* context) {
  const char* what = static_cast<const char*>(context);
  // On failure create returns false, and WorkerBody returns before its loop without calling
  // CloseDevice; the AudioClose here is the only close on that path.
  if (!platform::AudioOpen(1)) {
    platform::AudioClose();
    LogPrintf("  Error Can't Create %s Object\n", what);
    return false;
  }
  LogOutputFormat(what);
  return true;
}

void CloseDevice(void* context) {
  LogPrintf("  ■ Release %s\n", static_cast<const char*>(context));
  platform::AudioClose();
}

// The audio players' service: the device when there is one, silence when not.
bool OpenShowDevice(void*) {
  // A missing device does not fail the start, so players are still made, without music.
  if (!platform::AudioOpen(1)) LogPrintf("  ■ DirectShow(Audio) : no audio device; players stay silent\n");
  return true;
}

int StartRing(RingService& s, const char* banner, const char* name, int quitCode, bool (*create)(void*),
              void (*release)(void*), void* context) {
  LogPrintf("%s%s\n", kInitBanner, banner);
  s.entered = true;
  CommandRing::Service service;
  service.name = name;
  service.quitCode = quitCode;
  service.create = create;
  service.release = release;
  service.context = context;
  // 1 when the worker's create succeeded, or when the ring was already running.
  return s.ring.Start(service) ? 1 : 0;
}

void StopRing(RingService& s, const char* banner) {
  if (!s.entered) return;
  LogPrintf("%s%s\n", kDestroyBanner, banner);
  s.ring.Stop();
  s.entered = false;
}

// Passed as the ring context and read back as text in OpenDevice and CloseDevice.
char kSoundObject[] = "DirectSound";
char kMusicObject[] = "DirectMusic";
char kShowObject[] = "DirectShow(Audio)";

// ---------------------------------------------------------------- peer

struct PeerService {
  WorkerThread worker;
  bool entered = false;
  // Only PeerBody opens, uses and closes the socket; port is atomic because the main thread reads
  // it.
  platform::UdpHandle socket = platform::kUdpInvalid;  // the worker's own
  std::atomic<uint16_t> port{0};
  std::mutex lock;
  std::condition_variable accepted;
  int messages = 0;  // guarded by lock
};
PeerService g_peer;

void PeerBody(WorkerThread& self, void*) {
  PeerService& p = g_peer;
  // Port 0 lets the platform pick a free port; the bound port is read back just below.
  p.socket = platform::UdpOpen(platform::kUdpAnyAddress, 0);
  if (p.socket == platform::kUdpInvalid) {
    self.SignalStarted(false);
    return;
  }
  p.port = platform::UdpLocalEndpoint(p.socket).port;
  self.SignalStarted(true);
  uint8_t datagram[2048];
  for (;;) {
    {
      std::unique_lock<std::mutex> wait(self.Mutex());
      // The predicate is always true, so this wait only gives the worker a point to see its run
      // flag and a pause; false ends the loop.
      if (!self.Wait(wait, [] { return true; })) break;
    }
    size_t length = 0;
    platform::UdpEndpoint from;
    // Every datagram is accepted. The short wait lets the run flag be seen.
    if (platform::UdpReceive(p.socket, datagram, sizeof datagram, 50, &length, &from) == platform::UdpStatus::Ok) {
      // Neither the contents nor the sender are kept, only the count; a timeout or any other
      // status loops back to the wait.
      std::lock_guard<std::mutex> count(p.lock);
      ++p.messages;
      p.accepted.notify_all();
    }
  }
  platform::UdpClose(p.socket);
  p.socket = platform::kUdpInvalid;
  // The port reads 0 again once the worker has ended.
  p.port = 0;
}

// ---------------------------------------------------------------- media streams and MCI

ObjectList g_streams;
bool g_streamsEntered = false;

}  // namespace

// ---------------------------------------------------------------- DirectSound

int InitializeDirectSound() {
  // The start banner is already logged when the failure box appears.
  if (StartRing(g_sound, "DirectSound", "DirectSound", kSoundQuitCommand, OpenDevice, CloseDevice, kSoundObject) != 0)
    return 1;
  MsgBox(MB_ICONERROR, "Error", "%s", kMsgMediaServiceFailed);
  return 0;
}

void DestroyDirectSound() { StopRing(g_sound, "DirectSound"); }
CommandRing& GetSoundRing() { return g_sound.ring; }

// ---------------------------------------------------------------- DirectMusic

int InitializeDirectMusic() {
  if (StartRing(g_music, "DirectMusic", "DirectMusic", kMusicQuitCommand, OpenDevice, CloseDevice, kMusicObject) != 0)
    return 1;
  MsgBox(MB_ICONERROR, "Error", "%s", kMsgMediaServiceFailed);
  return 0;
}

void DestroyDirectMusic() { StopRing(g_music, "DirectMusic"); }
CommandRing& GetMusicRing() { return g_music.ring; }

// ---------------------------------------------------------------- DirectShow audio

void NoteShowPlayerComplete(platform::AudioMusic* music) {
  // On the mixer's thread: note it, and let the window procedure do the rest.
  auto* player = static_cast<ShowAudioPlayer*>(platform::AudioGetMusicUserData(music));
  // Music with no player as its user data is ignored.
  if (player == nullptr) return;
  // Only the atomic counter changes on this thread; TakeEvents does the restart or stop later,
  // under the ring's lock.
  ++player->pendingCompletes_;
  platform::PostMessage(platform::WM_USER + 1, 0, 0);
}

ShowAudioPlayer::~ShowAudioPlayer() {
  LogPrintf("● ReleaseAudioPlayer  / ID [0x%08X]\n", IdOf(this));
  // bytes_ is destroyed after this body, so the file outlives the music being freed.
  platform::AudioFreeMusic(music_.load());
}

void ShowAudioPlayer::Play() {
  if (platform::AudioMusic* music = music_.load()) {
    // The mixer has one music, shared with whatever played before, so the player's own volume is
    // applied again first.
    platform::AudioSetMusicVolume(platform::DecibelGain(volume_) * 100.0f);
    platform::AudioPlayMusic(music, false);
  }
  // The flags change even without music, so a silent player still counts its starts.
  running_ = true;
  paused_ = false;
  ++starts_;
}

void ShowAudioPlayer::RunCommand(int code, const uint8_t* args) {
  platform::AudioMusic* music = music_.load();
  // current is false when other music holds the mixer; commands then only update this player's
  // flags.
  const bool current = music != nullptr && platform::AudioGetPlayingMusic() == music;
  switch (code) {
    case SHOW_RUN:
      if (paused_) {
        if (current) platform::AudioResumeMusic();
        paused_ = false;
      } else if (!running_) {
        Play();
      }
      break;
    case SHOW_STOP:
      if (current) platform::AudioHaltMusic();
      running_ = false;
      paused_ = false;
      break;
    case SHOW_PAUSE:
      if (running_ && !paused_) {
        if (current) platform::AudioPauseMusic();
        paused_ = true;
      }
      break;
    case SHOW_REWIND:
      if (current) platform::AudioRewindMusic();
      break;
    case SHOW_SET_VOLUME:
      // 500 becomes 0 and -20000 becomes -10000.
      volume_ = std::clamp(ArgInt(args), -10000, 0);
      if (current) platform::AudioSetMusicVolume(platform::DecibelGain(volume_) * 100.0f);
      break;
    case SHOW_SET_LOOP:
      looping_ = ArgInt(args) != 0;
      break;
    case SHOW_SET_POSITION:
      // Negative values count as 0; 1500 seeks to 1.5 seconds.
      if (current) platform::AudioSetMusicPosition(static_cast<double>(std::max(ArgInt(args), 0)) / 1000.0);
      break;
    case SHOW_CLOSE:
      // music_ is set to null before the music is freed, and bytes_ is dropped only afterwards.
      music_ = nullptr;
      platform::AudioFreeMusic(music);
      bytes_.clear();
      running_ = false;
      paused_ = false;
      break;
    default:  // SHOW_NONE and codes no player knows
      break;
  }
}

void ShowAudioPlayer::TakeEvents() {
  // exchange takes every complete noted so far in one step: two pending completes on a looping
  // player start it twice and add 2 to completes_.
  for (int n = pendingCompletes_.exchange(0); n > 0; --n) {
    ++completes_;
    // Back to the start: run again, or stay stopped there.
    if (looping_ && music_.load() != nullptr) {
      Play();
    } else {
      running_ = false;
      paused_ = false;
    }
  }
}

int InitializeDirectShow() {
  // The finished handler is installed before the ring starts, and DestroyDirectShow removes it
  // only after the ring has stopped.
  platform::AudioSetMusicFinishedHandler(NoteShowPlayerComplete);
  return StartRing(g_show, "DirectShow(Audio)", "DirectShow(Audio)", kShowQuitCommand, OpenShowDevice, CloseDevice,
                   kShowObject);
}

void DestroyDirectShow() {
  StopRing(g_show, "DirectShow(Audio)");
  platform::AudioSetMusicFinishedHandler(nullptr);
}

CommandRing& GetShowRing() { return g_show.ring; }

ShowAudioPlayer* CreateShowAudioPlayer(const char* path) {
  // The ring's worker must be running; the file is read whole into memory because the music is
  // loaded from bytes.
  if (path == nullptr || !g_show.ring.IsRunning()) return nullptr;
  std::FILE* f = platform::OpenFile(path, "rb");
  if (f == nullptr) return nullptr;
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed || bytes.empty()) return nullptr;
  platform::AudioMusic* music = platform::AudioLoadMusic(bytes.data(), bytes.size());
  // With a device, a file that is no sound makes no player.
  if (music == nullptr && platform::AudioIsOpen()) return nullptr;
  auto* player = new ShowAudioPlayer();
  player->bytes_ = std::move(bytes);
  player->music_ = music;
  // The user data leads NoteShowPlayerComplete from the music back to this player.
  platform::AudioSetMusicUserData(music, player);
  LogPrintf("○ CreateAudioPlayer  / ID [0x%08X] / %s\n", IdOf(player), path);
  // OnDirectShowEvent walks this list under the same lock.
  std::lock_guard<std::mutex> lock(g_show.ring.Lock());
  g_show.ring.List().PushBack(player);
  return player;
}

void OnDirectShowEvent() {
  // The list walk holds the ring's lock against pushes from CreateShowAudioPlayer.
  if (!g_show.ring.IsRunning()) return;
  std::lock_guard<std::mutex> lock(g_show.ring.Lock());
  for (RefObject* o = g_show.ring.List().Head(); o != nullptr; o = o->Next()) {
    static_cast<ShowAudioPlayer*>(o)->TakeEvents();
  }
}

// ---------------------------------------------------------------- DirectPlay

int InitializeDirectPlay() {
  LogPrintf("%sDirectPlay\n", kInitBanner);
  // Set before the worker starts, so DestroyDirectPlay joins even after a failed start.
  g_peer.entered = true;
  {
    std::lock_guard<std::mutex> lock(g_peer.lock);
    g_peer.messages = 0;
  }
  if (g_peer.worker.Start("DirectPlay", PeerBody, nullptr)) return 1;
  LogPrintf("  Error Can't Create DirectPlayPeer Object\n");
  // Unlike the sound and music boxes, this one passes flags 0.
  MsgBox(0, "Error", "%s", kMsgMediaServiceFailed);
  return 0;
}

void DestroyDirectPlay() {
  if (!g_peer.entered) return;
  LogPrintf("%sDirectPlay\n", kDestroyBanner);
  // The peer has no quit command: the cleared run flag ends it at its next wait, after at most one
  // 50 ms receive.
  g_peer.worker.ClearRunFlag();
  g_peer.worker.Join();
  g_peer.entered = false;
}

// Both a started thread and a run flag still set are needed.
bool IsDirectPlayRunning() { return g_peer.worker.IsStarted() && g_peer.worker.IsRunFlagSet(); }
uint16_t GetDirectPlayPort() { return g_peer.port; }

int GetDirectPlayMessageCount() {
  std::lock_guard<std::mutex> lock(g_peer.lock);
  return g_peer.messages;
}

bool WaitDirectPlayMessages(int count, uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(g_peer.lock);
  // Wakes on each accepted datagram: count 3 gives true once the third arrives, or false after
  // timeoutMs.
  return g_peer.accepted.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [count] { return g_peer.messages >= count; });
}

// ---------------------------------------------------------------- MediaStream

void InitializeMediaStream() {
  LogPrintf("%sMediaStream\n", kInitBanner);
  g_streams.Clear();
  // Destroy releases the list and logs only after this has run.
  g_streamsEntered = true;
}

void DestroyMediaStream() {
  if (!g_streamsEntered) return;
  LogPrintf("%sMediaStream\n", kDestroyBanner);
  g_streams.ReleaseAll();
  g_streamsEntered = false;
}

ObjectList& GetMediaStreamList() { return g_streams; }

// ---------------------------------------------------------------- MCI

void InitializeMci() {
  LogPrintf("%sAudio Mixer\n", kInitBanner);
  // Only logs; nothing is opened, and GetMixerControlCount reports 0.
  LogPrintf("  ■ CD Audio : no CD device on this platform\n");
  LogPrintf("  ■ Mixer    : no volume controls\n");
}

// Nothing was opened, so there is nothing to stop or close.
void DestroyMci() {}

void OnMciNotify() {
  // No CD tracks ever play, so there is nothing to play again or to stop.
}

int GetMixerControlCount() { return 0; }

}  // namespace kiva
