// The optional media services: the command ring and its worker, the thread
// table (suspend, resume, abort, destroy), each service started by its flag
// with its banners, the audio players' complete events, the peer's socket,
// and the services' wiring into the engine's start and end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/app.h"
#include "engine/media/media.h"
#include "platform/audio.h"
#include "platform/udp.h"
#include "platform/window.h"

namespace {

using namespace kiva;

// Generous: only a hung worker ever reaches it.
constexpr uint32_t kDeadlineMs = 20000;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Checks that the texts appear in the log in this order.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& texts) {
  size_t at = 0;
  for (const std::string& text : texts) {
    const size_t found = log.find(text, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\nlog:\n" << log;
    at = found + 1;
  }
}

// A command target that records what it was asked, as the worker ran it.
class Recorder : public CommandTarget {
 public:
  void RunCommand(int code, const uint8_t* args) override {
    std::lock_guard<std::mutex> lock(mutex);
    int32_t value = 0;
    std::memcpy(&value, args, sizeof value);
    runs.push_back({code, value, args[255]});
    onWorker = onWorker && std::this_thread::get_id() != mainThread;
  }
  struct Run {
    int code;
    int32_t value;
    uint8_t last;  // the final argument byte
    bool operator==(const Run&) const = default;
  };
  std::vector<Run> Runs() {
    std::lock_guard<std::mutex> lock(mutex);
    return runs;
  }
  std::mutex mutex;
  std::vector<Run> runs;
  bool onWorker = true;
  std::thread::id mainThread = std::this_thread::get_id();
};

// A list member that notes its release.
class Member : public CommandTarget {
 public:
  explicit Member(std::atomic<int>* released) : released_(released) {}
  ~Member() override { ++*released_; }
  void RunCommand(int, const uint8_t*) override {}

 private:
  std::atomic<int>* released_;
};

class MediaTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string tmpl = testing::TempDir() + "tr2_media_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    log_ = dir_ + "/media.log";
    SetLogFileName(log_.c_str());
    platform::SetMessageBoxesEnabled(false);
    platform::ClearMessageQueue();
    InitializeThread();
  }
  void TearDown() override {
    DestroyDirectSound();
    DestroyDirectMusic();
    DestroyDirectShow();
    DestroyDirectPlay();
    DestroyMediaStream();
    DestroyThread();
    SetLogFileName("");
    platform::SetMessageBoxesEnabled(true);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Log() { return ReadFile(log_); }

  std::string dir_;
  std::string log_;
};

CommandRing::Service PlainService(const char* name, int quitCode) {
  CommandRing::Service s;
  s.name = name;
  s.quitCode = quitCode;
  return s;
}

// ---------------------------------------------------------------- the ring

TEST_F(MediaTest, RingRunsCommandsInOrderOnItsWorkerAndDrains) {
  CommandRing ring;
  Recorder target;
  EXPECT_EQ(ring.PostCommand(0, &target), 0);  // no worker yet
  ASSERT_TRUE(ring.Start(PlainService("Ring", 18)));
  EXPECT_EQ(GetThreadCount(), 1);
  EXPECT_STREQ(GetThreadName(0), "Ring");
  EXPECT_TRUE(ring.IsDrained());  // nothing posted yet

  std::vector<Recorder::Run> expected;
  // 70 commands: the write index wraps past slot 63.
  for (int i = 0; i < 70; ++i) {
    uint8_t args[kCommandArgBytes] = {};
    const int32_t value = 1000 + i;
    std::memcpy(args, &value, sizeof value);
    args[255] = static_cast<uint8_t>(i);
    ASSERT_EQ(ring.PostCommand(i % 18, &target, args, sizeof args), 1) << i;
    expected.push_back({i % 18, value, static_cast<uint8_t>(i)});
    if (i % 16 == 15) {
      ASSERT_TRUE(ring.WaitDrained(kDeadlineMs));  // never more than 64 waiting
    }
  }
  ASSERT_TRUE(ring.WaitDrained(kDeadlineMs));
  EXPECT_EQ(target.Runs(), expected);
  EXPECT_TRUE(target.onWorker);
  EXPECT_EQ(ring.GetWriteIndex(), 70 % kCommandRingSlots);

  // Arguments longer than a slot's area are refused; shorter ones are padded
  // with zeros.
  std::vector<uint8_t> tooLong(kCommandArgBytes + 1, 0xFF);
  EXPECT_EQ(ring.PostCommand(1, &target, tooLong.data(), tooLong.size()), 0);
  const uint8_t two[2] = {7, 0};
  ASSERT_EQ(ring.PostCommand(2, &target, two, sizeof two), 1);
  ASSERT_TRUE(ring.WaitDrained(kDeadlineMs));
  EXPECT_EQ(target.Runs().back(), (Recorder::Run{2, 7, 0}));

  ring.Stop();
  EXPECT_FALSE(ring.IsRunning());
  EXPECT_EQ(GetThreadCount(), 0);
  EXPECT_EQ(ring.PostCommand(0, &target), 0);
}

TEST_F(MediaTest, SuspendedTablePausesTheWorkerAtItsWaitAndAFullRingRefuses) {
  CommandRing ring;
  Recorder target;
  ASSERT_TRUE(ring.Start(PlainService("Paused", 9)));
  SuspendAllThreads();
  EXPECT_EQ(IsThreadTableSuspended(), 1);
  EXPECT_TRUE(ring.Worker().IsPaused());
  for (int i = 0; i < kCommandRingSlots; ++i) ASSERT_EQ(ring.PostCommand(i % 9, &target), 1) << i;
  // Every slot holds a command that has not run: the ring is full.
  EXPECT_EQ(ring.PostCommand(0, &target), 0);
  EXPECT_FALSE(ring.IsDrained());
  EXPECT_TRUE(target.Runs().empty());  // the paused worker ran nothing
  SuspendAllThreads();                  // already suspended: nothing changes
  ResumeAllThreads();
  EXPECT_EQ(IsThreadTableSuspended(), 0);
  ASSERT_TRUE(ring.WaitDrained(kDeadlineMs));
  EXPECT_EQ(target.Runs().size(), static_cast<size_t>(kCommandRingSlots));
  ResumeAllThreads();  // not suspended: skipped
  EXPECT_FALSE(ring.Worker().IsPaused());
}

TEST_F(MediaTest, StopReleasesTheListThenTheServiceObjects) {
  static std::vector<std::string> events;
  events.clear();
  std::atomic<int> released{0};
  CommandRing ring;
  CommandRing::Service s = PlainService("Objects", 16);
  s.create = [](void*) {
    events.push_back("create");
    return true;
  };
  s.release = [](void*) { events.push_back("release"); };
  ASSERT_TRUE(ring.Start(s));
  {
    std::lock_guard<std::mutex> lock(ring.Lock());
    ring.List().PushBack(new Member(&released));
    ring.List().PushBack(new Member(&released));
  }
  ring.Stop();
  EXPECT_EQ(released.load(), 2);
  EXPECT_EQ(ring.List().Count(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"create", "release"}));

  // A service whose objects cannot be made does not start, and its worker
  // has ended when Start returns.
  CommandRing failing;
  CommandRing::Service bad = PlainService("Failing", 16);
  bad.create = [](void*) { return false; };
  EXPECT_FALSE(failing.Start(bad));
  EXPECT_FALSE(failing.IsRunning());
  EXPECT_EQ(GetThreadCount(), 0);
}

// ---------------------------------------------------------------- the thread table

TEST_F(MediaTest, AbortAndDestroyEndTheListedWorkers) {
  CommandRing a;
  CommandRing b;
  ASSERT_TRUE(a.Start(PlainService("First", 18)));
  ASSERT_TRUE(b.Start(PlainService("Second", 18)));
  ASSERT_EQ(GetThreadCount(), 2);
  EXPECT_EQ(AbortThread(-1), 0);
  EXPECT_EQ(AbortThread(kMaxThreadSlots), 0);
  EXPECT_EQ(AbortThread(5), 0);  // empty
  // An aborted worker ends even while the table is suspended.
  SuspendAllThreads();
  EXPECT_EQ(AbortThread(0), 1);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_EQ(GetThreadCount(), 1);
  EXPECT_STREQ(GetThreadName(0), "");
  DestroyThread();
  EXPECT_FALSE(b.IsRunning());
  EXPECT_EQ(GetThreadCount(), 0);
  EXPECT_EQ(IsThreadTableSuspended(), 0);
  // The rings see their workers gone: stopping them again does nothing.
  a.Stop();
  b.Stop();
  const std::string log = Log();
  ExpectInOrder(log, {"\n============================================== Initialize Thread\n",
                      "■ Thread Abort No.00 [0x", "] [First]\n",
                      "\n============================================== Destroy Thread\n",
                      "■ Thread Abort No.01 [0x", "] [Second]\n"});
}

// ---------------------------------------------------------------- the services

TEST_F(MediaTest, SoundAndMusicServicesOpenTheDeviceOnTheirWorkers) {
  ASSERT_EQ(InitializeDirectSound(), 1);
  EXPECT_TRUE(GetSoundRing().IsRunning());
  EXPECT_TRUE(platform::AudioIsOpen());
  ASSERT_EQ(InitializeDirectMusic(), 1);
  EXPECT_EQ(GetThreadCount(), 2);
  Recorder target;
  ASSERT_EQ(GetSoundRing().PostCommand(17, &target), 1);
  ASSERT_EQ(GetMusicRing().PostCommand(15, &target), 1);
  ASSERT_TRUE(GetSoundRing().WaitDrained(kDeadlineMs));
  ASSERT_TRUE(GetMusicRing().WaitDrained(kDeadlineMs));
  EXPECT_EQ(target.Runs().size(), 2u);
  DestroyDirectMusic();
  EXPECT_TRUE(platform::AudioIsOpen());  // the sound service still holds it
  DestroyDirectSound();
  EXPECT_FALSE(platform::AudioIsOpen());
  EXPECT_EQ(GetThreadCount(), 0);
  DestroyDirectSound();  // ended already: no second banner
  ExpectInOrder(Log(), {"\n============================================== Initialize DirectSound\n",
                        "  ■ DirectSound : PCM 2ch 44100Hz 16bit\n",
                        "\n============================================== Initialize DirectMusic\n",
                        "\n============================================== Destroy DirectMusic\n",
                        "\n============================================== Destroy DirectSound\n"});
  const std::string log = Log();
  EXPECT_EQ(log.find("Destroy DirectSound"), log.rfind("Destroy DirectSound"));
}

TEST_F(MediaTest, WithoutADeviceTheSoundServiceFailsWithItsMessage) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(InitializeDirectSound(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_NE(err.find("DirectX8.1が正しくインストールされていない可能性があります"), std::string::npos) << err;
  EXPECT_FALSE(GetSoundRing().IsRunning());
  EXPECT_FALSE(platform::AudioIsOpen());
  EXPECT_EQ(GetThreadCount(), 0);
  EXPECT_NE(Log().find("  Error Can't Create DirectSound Object\n"), std::string::npos);
}

// A canonical wave file of `seconds` of 8-bit mono silence at 8000 Hz.
void WriteSilentWave(const std::string& path, int seconds) {
  const uint32_t n = 8000u * static_cast<uint32_t>(seconds);
  std::vector<uint8_t> b(44 + n, 0x80);
  auto put32 = [&b](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&b](size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(b.data(), "RIFF", 4);
  put32(4, 36 + n);
  std::memcpy(b.data() + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, 8000);
  put32(28, 8000);
  put16(32, 1);
  put16(34, 8);
  std::memcpy(b.data() + 36, "data", 4);
  put32(40, n);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                               static_cast<std::streamsize>(b.size()));
}

// Dispatches every queued message through the window procedure.
void DispatchQueued() {
  platform::Message m;
  while (platform::PeekMessage(&m)) EngineWndProc(m.id, m.wParam, m.lParam);
}

TEST_F(MediaTest, AudioPlayersLoopOrStopAtTheirCompleteEvent) {
  EXPECT_EQ(CreateShowAudioPlayer((dir_ + "/long.wav").c_str()), nullptr);  // the service is not running
  ASSERT_EQ(InitializeDirectShow(), 1);
  const std::string wave = dir_ + "/long.wav";
  WriteSilentWave(wave, 120);  // never ends by itself during the test
  EXPECT_EQ(CreateShowAudioPlayer((dir_ + "/missing.wav").c_str()), nullptr);
  ShowAudioPlayer* looping = CreateShowAudioPlayer(wave.c_str());
  ShowAudioPlayer* once = CreateShowAudioPlayer(wave.c_str());
  ASSERT_NE(looping, nullptr);
  ASSERT_NE(once, nullptr);
  ASSERT_TRUE(looping->HasMusic());
  CommandRing& ring = GetShowRing();
  EXPECT_EQ(ring.List().Count(), 2);

  const int32_t on = 1;
  const int32_t volume = -20000;
  ASSERT_EQ(ring.PostCommand(SHOW_SET_LOOP, looping, &on, sizeof on), 1);
  ASSERT_EQ(ring.PostCommand(SHOW_SET_VOLUME, looping, &volume, sizeof volume), 1);
  ASSERT_EQ(ring.PostCommand(SHOW_RUN, looping), 1);
  ASSERT_TRUE(ring.WaitDrained(kDeadlineMs));
  EXPECT_TRUE(looping->IsRunning());
  EXPECT_TRUE(looping->IsLooping());
  EXPECT_EQ(looping->GetVolume(), -10000);  // kept within the range
  EXPECT_EQ(looping->GetStartCount(), 1);
  EXPECT_EQ(platform::AudioGetPlayingMusic() != nullptr, true);

  // The music plays to its end: the event reaches the window procedure as
  // WM_USER + 1, which starts the looping player again from the start.
  platform::AudioEndMusicForTest();
  EXPECT_EQ(looping->GetCompleteCount(), 0);  // only noted so far
  DispatchQueued();
  EXPECT_EQ(looping->GetCompleteCount(), 1);
  EXPECT_EQ(looping->GetStartCount(), 2);
  EXPECT_TRUE(looping->IsRunning());

  // The other player takes the music over, pauses and resumes, then ends and
  // stays stopped.
  ASSERT_EQ(ring.PostCommand(SHOW_RUN, once), 1);
  ASSERT_EQ(ring.PostCommand(SHOW_PAUSE, once), 1);
  ASSERT_TRUE(ring.WaitDrained(kDeadlineMs));
  EXPECT_TRUE(platform::AudioIsMusicPaused());
  ASSERT_EQ(ring.PostCommand(SHOW_NONE, once), 1);
  ASSERT_EQ(ring.PostCommand(SHOW_RUN, once), 1);
  ASSERT_TRUE(ring.WaitDrained(kDeadlineMs));
  EXPECT_FALSE(platform::AudioIsMusicPaused());
  EXPECT_EQ(once->GetStartCount(), 1);  // resumed, not started again
  platform::AudioEndMusicForTest();
  DispatchQueued();
  EXPECT_EQ(once->GetCompleteCount(), 1);
  EXPECT_FALSE(once->IsRunning());
  EXPECT_EQ(once->GetStartCount(), 1);
  EXPECT_EQ(looping->GetCompleteCount(), 1);  // not its music

  // A stop is no completion.
  ASSERT_EQ(ring.PostCommand(SHOW_RUN, looping), 1);
  ASSERT_EQ(ring.PostCommand(SHOW_STOP, looping), 1);
  ASSERT_TRUE(ring.WaitDrained(kDeadlineMs));
  DispatchQueued();
  EXPECT_FALSE(looping->IsRunning());
  EXPECT_EQ(looping->GetCompleteCount(), 1);

  DestroyDirectShow();  // releases both players
  const std::string log = Log();
  ExpectInOrder(log, {"\n============================================== Initialize DirectShow(Audio)\n",
                      "○ CreateAudioPlayer  / ID [0x",
                      "\n============================================== Destroy DirectShow(Audio)\n",
                      "● ReleaseAudioPlayer  / ID [0x", "● ReleaseAudioPlayer  / ID [0x"});
}

TEST_F(MediaTest, PeerAcceptsEveryDatagramUntilItEnds) {
  ASSERT_EQ(InitializeDirectPlay(), 1);
  EXPECT_TRUE(IsDirectPlayRunning());
  const uint16_t port = GetDirectPlayPort();
  ASSERT_NE(port, 0);
  platform::UdpHandle sender = platform::UdpOpen(platform::kUdpAnyAddress, 0);
  ASSERT_NE(sender, platform::kUdpInvalid);
  const platform::UdpEndpoint to{0x7F000001u, port};
  const char hello[] = "hello";
  ASSERT_TRUE(platform::UdpSendTo(sender, to, hello, sizeof hello));
  ASSERT_TRUE(platform::UdpSendTo(sender, to, hello, 1));
  EXPECT_TRUE(WaitDirectPlayMessages(2, kDeadlineMs));
  platform::UdpClose(sender);
  DestroyDirectPlay();
  EXPECT_FALSE(IsDirectPlayRunning());
  EXPECT_EQ(GetDirectPlayPort(), 0);
  ExpectInOrder(Log(), {"\n============================================== Initialize DirectPlay\n",
                        "\n============================================== Destroy DirectPlay\n"});
}

TEST_F(MediaTest, StreamAndCdServicesStayEmpty) {
  InitializeMediaStream();
  EXPECT_EQ(GetMediaStreamList().Count(), 0);
  InitializeMci();
  EXPECT_EQ(GetMixerControlCount(), 0);
  OnMciNotify();  // nothing plays: nothing to replay or stop
  DestroyMci();
  DestroyMediaStream();
  const std::string log = Log();
  ExpectInOrder(log, {"\n============================================== Initialize MediaStream\n",
                      "\n============================================== Initialize Audio Mixer\n",
                      "  ■ CD Audio : no CD device on this platform\n",
                      "\n============================================== Destroy MediaStream\n"});
  EXPECT_EQ(log.find("Destroy Audio Mixer"), std::string::npos);  // the mixer logs its start only
}

// ---------------------------------------------------------------- the engine's start and end

int g_mainThreads = -1;
int g_mainSuspended = -1;
int RunOneFrame(int, char**) {
  g_mainThreads = GetThreadCount();
  // Deactivating the window pauses the workers.
  platform::PostMessage(platform::WM_ACTIVATEAPP, 0, 0);
  RunFrame();
  g_mainSuspended = IsThreadTableSuspended();
  platform::PostMessage(platform::WM_ACTIVATEAPP, 1, 0);
  RunFrame();
  RequestExit();
  while (RunFrame() != 0) {
  }
  return 0;
}

std::string g_runLog;
void InitWithMediaServices() {
  SetApplicationName("Kiva Media Test");
  SetScreenSize(800, 600);
  SetFrameRate(0);
  SetWindowMode(1);
  SetUseServices(SERVICE_GRAPHICS | SERVICE_INPUT | SERVICE_SOUND | SERVICE_SHOW | SERVICE_PLAY | SERVICE_STREAM |
                 SERVICE_MCI);
  SetLogToWindow(0);
  SetHeadless(1);
  SetLogFileName(g_runLog.c_str());
}

TEST_F(MediaTest, EngineStartsOnlyTheFlaggedServicesAndEndsThemInReverse) {
  DestroyThread();
  g_runLog = dir_ + "/run.log";
  char arg0[] = "media_test";
  char* argv[] = {arg0, nullptr};
  EXPECT_EQ(EngineMain(GameCallbacks{InitWithMediaServices, RunOneFrame}, 1, argv), 0);
  EXPECT_EQ(g_mainThreads, 3);  // sound, players, peer
  EXPECT_EQ(g_mainSuspended, 1);
  EXPECT_EQ(GetThreadCount(), 0);
  EXPECT_FALSE(platform::AudioIsOpen());
  const std::string log = ReadFile(g_runLog);
  ExpectInOrder(log, {"Initialize Perticle\n", "Initialize DirectSound\n", "Initialize DirectShow(Audio)\n",
                      "Initialize DirectPlay\n", "Initialize MediaStream\n", "Initialize Audio Mixer\n",
                      "Destroy MediaStream\n", "Destroy DirectPlay\n", "Destroy DirectShow(Audio)\n",
                      "Destroy DirectSound\n", "Destroy Perticle\n"});
  EXPECT_EQ(log.find("DirectMusic"), std::string::npos);  // not flagged
}

}  // namespace
