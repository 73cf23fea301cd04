// Application core: frame pacing, hooks and the window procedure, the exit
// sequence, program life through EngineMain, log and message box, Shift-JIS.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/gfx/device.h"
#include "engine/media/media.h"
#include "platform/clock.h"
#include "platform/instance_lock.h"
#include "platform/window.h"

namespace {

using namespace kiva;

class FakeClock : public platform::Clock {
 public:
  uint32_t NowMs() override { return now; }
  // Advancing now by the requested amount makes the next NowMs read the time after the sleep, as a
  // real sleep would. The pacing tests depend on this to see where a frame ends.
  void SleepMs(uint32_t ms) override {
    sleeps.push_back(ms);
    now += ms;
  }
  // Starts away from zero, so a pacing start of 0 cannot pass for a correct reference time.
  uint32_t now = 5000;
  std::vector<uint32_t> sleeps;
};

// An unopened file yields an empty string, so later find() calls on a log that was never written
// simply miss.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Any kind of entry counts; only the success of stat is checked.
bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A fresh folder under the test temp dir.
std::string MakeTempDir(const char* tag) {
  std::string tmpl = testing::TempDir() + "tr2_app_" + tag + "_XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  // mkdtemp rewrites the trailing XXXXXX in place, so the template is copied into a writable,
  // NUL-terminated buffer. An empty string means the folder could not be made, and every caller
  // asserts against that.
  return made != nullptr ? std::string(made) : std::string();
}

// Installs the fake clock before resetting the application state, and resets again before
// uninstalling it. That way no test inherits timers, hooks or flags from another, and the engine
// is never left pointing at clock_ after the fixture is destroyed.
class AppTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetClock(&clock_);
    // Keeps MsgBox from waiting on a dialog; the MsgBox test reads its text from stderr instead.
    platform::SetMessageBoxesEnabled(false);
    ResetApplicationState();
  }
  void TearDown() override {
    ResetApplicationState();
    platform::SetClock(nullptr);
  }
  FakeClock clock_;
};

// ---------------------------------------------------------------- pacing

struct PacingCase {
  int rate;
  // Milliseconds added to the fake clock between the reset and SyncFrame.
  uint32_t elapsed;
  // Expected SleepMs calls, in order; an empty list means no sleep at all.
  std::vector<uint32_t> sleeps;
};

TEST_F(AppTest, SyncFrameSleepsTheRestOfTheFrame) {
  // At 60 fps the frame is 1000/60 = 16 ms in integer math, so an elapsed 10 leaves 6. At 30 fps
  // it is 33, and at 1000 fps it is 1. At 2000 fps the frame is 0 ms, so nothing is slept. Rate 0
  // turns pacing off. In the last case, 16 minus 0x80000000 would wrap to a huge unsigned value if
  // subtracted naively.
  const PacingCase cases[] = {
      {60, 0, {16}},  {60, 10, {6}}, {60, 16, {}}, {60, 20, {}}, {60, 1000, {}},
      {0, 0, {}},     {0, 10, {}},   {30, 0, {33}}, {1000, 0, {1}}, {2000, 0, {}},
      {60, 0x80000000u, {}},  // a very long frame never wraps into a sleep
  };
  for (const PacingCase& c : cases) {
    // Each case resets the pacing reference to the current fake time, so one case's sleep cannot
    // shorten the next one.
    ResetApplicationState();
    clock_.sleeps.clear();
    SetFrameRate(c.rate);
    clock_.now += c.elapsed;
    SyncFrame();
    EXPECT_EQ(clock_.sleeps, c.sleeps) << "rate " << c.rate << " elapsed " << c.elapsed;
  }
}

// Trace from now=5000: sleep 16, and the frame ends at 5016. Adding 4 leaves 12. Adding 40
// overruns, so there is no sleep and the reference moves to the late time. The fourth call then
// gets a full 16, not a shorter frame.
TEST_F(AppTest, SyncFrameMeasuresFromTheEndOfThePreviousPacing) {
  SetFrameRate(60);
  SyncFrame();  // sleeps 16: the frame ends after the sleep
  clock_.now += 4;
  SyncFrame();  // 4 ms since that end
  clock_.now += 40;
  SyncFrame();  // a late frame is not made up for by the next one
  SyncFrame();
  EXPECT_EQ(clock_.sleeps, (std::vector<uint32_t>{16, 12, 16}));
}

TEST_F(AppTest, TalliesRollOverAfterAThousandMilliseconds) {
  // Rate 0 means SyncFrame never sleeps, so the clock moves only by the test's own steps.
  SetFrameRate(0);
  for (int i = 0; i < 10; ++i) {  // the period begins at the first frame
    SyncFrame();
    AddFrameCount(1);
    AddPolygonCount(100);
    clock_.now += 99;
  }
  EXPECT_EQ(GetLastSecondFrames(), 0);  // 990 ms: still the first period
  clock_.now += 10;                     // 1000 ms
  // The rollover happens inside SyncFrame once 1000 ms have passed since the first frame. It
  // publishes 10 frames and 10 × 100 polygons, then zeroes the running tallies.
  SyncFrame();
  EXPECT_EQ(GetLastSecondFrames(), 10);
  EXPECT_EQ(GetLastSecondPolygons(), 1000);
  AddFrameCount(3);
  clock_.now += 999;
  SyncFrame();
  EXPECT_EQ(GetLastSecondFrames(), 10);
  clock_.now += 1;
  // Exactly 1000 ms after the previous rollover. Only the 3 added frames were counted, and no
  // polygons were added, so the polygon figure is 0.
  SyncFrame();
  EXPECT_EQ(GetLastSecondFrames(), 3);
  EXPECT_EQ(GetLastSecondPolygons(), 0);
}

// ---------------------------------------------------------------- hooks and window procedure

std::vector<std::string> g_calls;
// Hooks are plain function pointers with no context, so they report through the global g_calls.
// Recording IsActive at call time shows whether the engine updated its state before the hook ran.
void HookA(uintptr_t wParam, intptr_t) { g_calls.push_back("A" + std::to_string(wParam) + ":active=" + std::to_string(IsActive())); }
void HookB(uintptr_t wParam, intptr_t) { g_calls.push_back("B" + std::to_string(wParam)); }
// Records whether the window handle was already cleared and the thread table already suspended
// when WM_CLOSE hooks run.
void CloseHook(uintptr_t, intptr_t) {
  g_calls.push_back(std::string("close:window=") + (GetWindowHandle() == nullptr ? "null" : "set") +
                    ":suspended=" + std::to_string(IsThreadTableSuspended()));
}
void DestroyHook(uintptr_t, intptr_t) { g_calls.push_back("destroy"); }
void NoopHook(uintptr_t, intptr_t) {}

TEST_F(AppTest, SixtyFifthHookIsRefused) {
  // Each of the kMaxMessageHooks slots accepts a hook, returning 1; the next one returns 0.
  for (int i = 0; i < kMaxMessageHooks; ++i) ASSERT_EQ(AddMessageHook(0x9000, NoopHook), 1) << i;
  EXPECT_EQ(AddMessageHook(0x9000, HookA), 0);
  // The refused hook changed nothing.
  g_calls.clear();
  // Only NoopHooks are registered for 0x9000, so any entry in g_calls would mean the refused HookA
  // had been stored after all.
  EngineWndProc(0x9000, 0, 0);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(AppTest, HooksRunAfterTheEnginesHandlingInRegistrationOrder) {
  SetFrameRate(0);
  g_calls.clear();
  ASSERT_EQ(AddMessageHook(platform::WM_ACTIVATEAPP, HookA), 1);
  ASSERT_EQ(AddMessageHook(0x9001, HookB), 1);  // another message: not called
  ASSERT_EQ(AddMessageHook(platform::WM_ACTIVATEAPP, HookB), 1);
  ASSERT_EQ(AddMessageHook(platform::WM_CLOSE, CloseHook), 1);

  // A's record of active=0 for wParam 0 shows the engine applied WM_ACTIVATEAPP before the hooks.
  // B follows A for each message, keeping registration order. The hook registered for 0x9001 never
  // fires.
  platform::PostMessage(platform::WM_ACTIVATEAPP, 0, 0);
  platform::PostMessage(platform::WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(RunFrame(), 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A0:active=0", "B0", "A1:active=1", "B1"}));

  g_calls.clear();
  RequestExit();
  EXPECT_EQ(RunFrame(), 0);
  // The engine cleared its window handle and suspended the thread table first.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"close:window=null:suspended=1"}));
}

TEST_F(AppTest, RequestExitEndsTheFrameLoopThroughCloseDestroyQuit) {
  // Rate 60 is set so that the quitting frame's pacing sleep can be counted.
  SetFrameRate(60);
  g_calls.clear();
  AddMessageHook(platform::WM_CLOSE, CloseHook);
  AddMessageHook(platform::WM_DESTROY, DestroyHook);
  EXPECT_EQ(RunFrame(), 1);
  EXPECT_EQ(IsExitRequested(), 0);

  RequestExit();
  RequestExit();  // a second request (Escape twice) closes nothing more
  EXPECT_EQ(IsExitRequested(), 1);
  clock_.sleeps.clear();
  // RunFrame returns 0 on the frame that processes the exit request.
  EXPECT_EQ(RunFrame(), 0);
  // WM_CLOSE sends WM_DESTROY to the window before its own hooks run.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"destroy", "close:window=null:suspended=1"}));
  // The quitting frame is still paced.
  EXPECT_EQ(clock_.sleeps.size(), 1u);
  // Closing does not clear the active flag.
  EXPECT_EQ(IsActive(), 1);
}

TEST_F(AppTest, MessageQueueIsBoundedAndKeepsOrder) {
  platform::ClearMessageQueue();
  // Fills the queue exactly. The extra post is refused rather than overwriting the oldest entry,
  // so all kMessageQueueSize values come back first in, first out.
  for (int i = 0; i < platform::kMessageQueueSize; ++i) ASSERT_TRUE(platform::PostMessage(0x9000, i, 0));
  EXPECT_FALSE(platform::PostMessage(0x9000, 9999, 0));
  platform::Message m{};
  for (int i = 0; i < platform::kMessageQueueSize; ++i) {
    ASSERT_TRUE(platform::PeekMessage(&m));
    ASSERT_EQ(m.wParam, static_cast<uintptr_t>(i));
  }
  EXPECT_FALSE(platform::PeekMessage(&m));
}

TEST_F(AppTest, TextInputArrivesAsCp932Bytes) {
  struct Case {
    const char* utf8;
    std::vector<uintptr_t> bytes;
  } cases[] = {
      {"A", {0x41}},
      {"\xE3\x81\x82", {0x82, 0xA0}},                   // あ
      {"\xEF\xBD\xB6", {0xB6}},                         // half-width カ
      {"a\xF0\x9F\x98\x80" "b", {0x61, 0x62}},          // an emoji has no CP932 form: dropped
      {"\xE8\xA1\xA8", {0x95, 0x5C}},                   // 表: second byte 0x5C
      {"\xFF" "c", {0x63}},                             // not UTF-8: skipped
  };
  for (const Case& c : cases) {
    // Each case starts from an empty queue. Each CP932 byte arrives as its own WM_CHAR, lead byte
    // first.
    platform::ClearMessageQueue();
    platform::PostTextInput(c.utf8);
    std::vector<uintptr_t> got;
    platform::Message m{};
    while (platform::PeekMessage(&m)) {
      EXPECT_EQ(m.id, platform::WM_CHAR);
      got.push_back(m.wParam);
    }
    EXPECT_EQ(got, c.bytes) << c.utf8;
  }
}

TEST(WindowPlacementTest, WindowedClientIsCentredByItsOuterSize) {
  int x = -1;
  int y = -1;
  // The arithmetic below shows the first two frame values (3, 25) are the left and top borders,
  // added to the centred outer corner. In the non-windowed call the frame and desktop size play no
  // part: the client goes to 0,0.
  platform::ComputeWindowPlacement(true, 800, 600, 1920, 1080, platform::WindowFrame{3, 25, 3, 3}, &x, &y);
  // outer 806 x 628: left edge 960 - 403 = 557, top 540 - 314 = 226; the
  // client starts inside the frame.
  EXPECT_EQ(x, 557 + 3);
  EXPECT_EQ(y, 226 + 25);
  platform::ComputeWindowPlacement(false, 800, 600, 1920, 1080, platform::WindowFrame{3, 25, 3, 3}, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// ---------------------------------------------------------------- log and message box

TEST_F(AppTest, LogPrintfWritesOnlyToANamedFile) {
  const std::string dir = MakeTempDir("log");
  ASSERT_FALSE(dir.empty());
  // Removes the folder even when an ASSERT returns early.
  struct Cleanup {
    std::string dir;
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup{dir};
  const std::string path = dir + "/engine.log";
  LogPrintf("before %d\n", 1);  // no name: nothing
  EXPECT_FALSE(FileExists(path));
  SetLogFileName(path.c_str());
  LogPrintf("one %s", "two");
  // Calls append to the same file with no separator added, so the two writes form one line.
  LogPrintf(" %d\n", 3);
  EXPECT_EQ(ReadFile(path), "one two 3\n");
  // An empty name turns logging off without touching the existing file.
  SetLogFileName("");
  LogPrintf("after\n");
  EXPECT_EQ(ReadFile(path), "one two 3\n");
  std::string tooLong(5000, 'a');
  SetLogFileName(tooLong.c_str());  // refused, not cut down
  LogPrintf("x\n");
  EXPECT_EQ(ReadFile(path), "one two 3\n");
}

TEST_F(AppTest, MsgBoxTruncatesLongTextsToItsBuffer) {
  const std::string big(10000, 'x');
  testing::internal::CaptureStderr();
  MsgBox(MB_ICONERROR, "Caption", "%s|tail", big.c_str());
  const std::string err = testing::internal::GetCapturedStderr();
  const size_t first = err.find('x');
  ASSERT_NE(first, std::string::npos);
  const size_t last = err.find_last_of('x');
  // 4095 characters survive, which fits a 4096-byte buffer with its terminator. The "|tail" that
  // follows the x's is lost with the rest.
  EXPECT_EQ(last - first + 1, 4095u);
  EXPECT_EQ(err.find("tail"), std::string::npos);
  EXPECT_NE(err.find("Caption"), std::string::npos);
}

// ---------------------------------------------------------------- Shift-JIS

TEST(ShiftJisTest, LeadBytes) {
  const struct {
    uint8_t byte;
    int lead;
  } cases[] = {{0x00, 0}, {0x41, 0}, {0x80, 0}, {0x81, 1}, {0x9F, 1}, {0xA0, 0},
               {0xB6, 0}, {0xDF, 0}, {0xE0, 1}, {0xFC, 1}, {0xFE, 1}, {0xFF, 0}};
  // The cases bound two lead ranges: 0x81–0x9F and 0xE0–0xFE. 0x80, 0xA0 and 0xFF are not lead
  // bytes.
  for (const auto& c : cases) EXPECT_EQ(IsShiftJisLeadByte(c.byte), c.lead) << std::hex << int(c.byte);
}

TEST(ShiftJisTest, ReadShiftJisChar) {
  const struct {
    const char* text;
    int length;
    uint16_t code;
  } cases[] = {
      {"A", 1, 0x41},
      {"\x82\xA0", 2, 0x82A0},
      {"\x95\x5C", 2, 0x955C},
      {"\xE0\x40", 2, 0xE040},
      {"\xB6x", 1, 0xB6},  // half-width katakana is one byte
      {"\x82", 1, 0x82},   // lead byte before the terminator: one byte
      {"", 1, 0},
  };
  for (const auto& c : cases) {
    // Preset to 0xFFFF so a case where ReadShiftJisChar writes no code would fail.
    uint16_t code = 0xFFFF;
    EXPECT_EQ(ReadShiftJisChar(c.text, &code), c.length);
    EXPECT_EQ(code, c.code);
  }
  // ShiftJisCode packs the first two bytes high byte first, even when neither is a lead byte: 'A'
  // 0x41 and 'b' 0x62 give 0x4162.
  EXPECT_EQ(ShiftJisCode("\x82\xA0"), 0x82A0);
  EXPECT_EQ(ShiftJisCode("Ab"), 0x4162);
}

// ---------------------------------------------------------------- program life

struct RunRecord {
  int mainCalls = 0;
  int frames = 0;
};
RunRecord g_run;
std::string g_logPath;
int g_framesToRun = 3;

// Mirrors a game's init callback: headless, no pacing, graphics and input services. It sets the
// name that the instance-lock tests acquire, and points the log at the fixture's folder.
void InitLikeTheGame() {
  SetApplicationName("Kiva App Test");
  SetScreenSize(800, 600);
  SetFrameRate(0);
  SetWindowMode(1);
  SetShowCursor(1);
  SetUseServices(SERVICE_GRAPHICS | SERVICE_INPUT);
  SetLogToWindow(0);
  SetHeadless(1);
  SetLogFileName(g_logPath.c_str());
}

int RunSomeFrames(int, char**) {
  ++g_run.mainCalls;
  // RequestExit is made after the third counted frame. The following RunFrame returns 0, so frames
  // stays at g_framesToRun.
  while (RunFrame() != 0) {
    ++g_run.frames;
    if (g_run.frames == g_framesToRun) RequestExit();
  }
  return 0;
}

void InitThatQuits() {
  InitLikeTheGame();
  RequestExit();
}

// Each test gets its own temporary folder. TR2_LOCK_DIR points the single-copy lock there, so runs
// do not collide with other processes, and the log file lives there too. TearDown unsets the
// variable before deleting the folder.
class EngineMainTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir_ = MakeTempDir("main");
    ASSERT_FALSE(dir_.empty());
    setenv("TR2_LOCK_DIR", dir_.c_str(), 1);
    g_logPath = dir_ + "/run.log";
    g_run = RunRecord{};
    g_framesToRun = 3;
  }
  void TearDown() override {
    unsetenv("TR2_LOCK_DIR");
    std::filesystem::remove_all(dir_);
    AppTest::TearDown();
  }
  int Run(void (*init)()) {
    char arg0[] = "app_test";
    char* argv[] = {arg0, nullptr};
    // argv keeps the conventional null entry after argc items. EngineMain runs init first, then
    // the main callback.
    return EngineMain(GameCallbacks{init, RunSomeFrames}, 1, argv);
  }
  std::string dir_;
};

TEST_F(EngineMainTest, HeadlessRunLogsTheServicesInOrder) {
  EXPECT_EQ(Run(InitLikeTheGame), 0);
  EXPECT_EQ(g_run.mainCalls, 1);
  EXPECT_EQ(g_run.frames, 3);

  const std::string log = ReadFile(g_logPath);
  const char* const order[] = {
      "============================================== SystemInfomarion\n",
      "  ■ RAM        : Total ",
      "  ■ OS         : ",
      "  ■ Boot Mode  : Normal Boot\n",
      "============================================== Initialize MultiMediaTimer\n",
      "============================================== Initialize DirectXGraphics\n",
      "============================================== Initialize FontFx\n",
      "============================================== Initialize Primitive\n",
      "============================================== Initialize Perticle\n",
      "\n-------------------------->> Start Application <<--------------------------\n\n",
      "\n-------------------------->> Exit Application <<--------------------------\n\n",
      "============================================== Destroy Perticle\n",
      "============================================== Destroy Primitive\n",
      "============================================== Destroy Sheet\n",
      "============================================== Destroy FontFx\n",
      "============================================== Destroy DirectXGraphics\n",
  };
  // Each search starts one past the previous match, so every line must appear after the one listed
  // before it.
  size_t at = 0;
  for (const char* text : order) {
    const size_t found = log.find(text, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\nlog:\n" << log;
    at = found + 1;
  }
  // Sheet starts without a banner; the game asks for no optional service.
  EXPECT_EQ(log.find("Initialize Sheet"), std::string::npos);
  EXPECT_EQ(log.find("not provided"), std::string::npos);
  // The copy let go of its lock.
  platform::InstanceLock again;
  // Succeeding here shows EngineMain released the lock on its way out.
  EXPECT_TRUE(again.Acquire("Kiva App Test"));
}

TEST_F(EngineMainTest, ExitRequestedDuringInitReturnsBeforeTheLock) {
  // Were the lock tried, this holder would make the run fail with 1.
  platform::InstanceLock holder;
  ASSERT_TRUE(holder.Acquire("Kiva App Test"));
  testing::internal::CaptureStderr();
  // Returns 0 with the game's main never called, and nothing about a second copy is printed.
  EXPECT_EQ(Run(InitThatQuits), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_run.mainCalls, 0);
  EXPECT_EQ(err.find("2重起動"), std::string::npos);
  EXPECT_FALSE(FileExists(g_logPath));  // nothing was started, nothing logged
}

TEST_F(EngineMainTest, SecondCopyIsRefusedAndNeverRunsTheGame) {
  platform::InstanceLock firstCopy;
  ASSERT_TRUE(firstCopy.Acquire("Kiva App Test"));
  testing::internal::CaptureStderr();
  // The held lock makes EngineMain return 1 with the error text on stderr, before the game's main
  // runs.
  EXPECT_EQ(Run(InitLikeTheGame), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error"), std::string::npos);
  EXPECT_NE(err.find("2重起動は出来ません"), std::string::npos);
  EXPECT_EQ(g_run.mainCalls, 0);
  EXPECT_EQ(ReadFile(g_logPath).find("Start Application"), std::string::npos);
  // The first copy runs on: it still holds the lock.
  EXPECT_TRUE(firstCopy.Held());
  platform::InstanceLock third;
  EXPECT_FALSE(third.Acquire("Kiva App Test"));
}

// A lock file that cannot be used is no running copy: the start goes on and
// says so.
TEST_F(EngineMainTest, AnUnusableLockFileDoesNotStopTheStart) {
  // Points the lock at a folder that does not exist. The message names the lock path inside it.
  setenv("TR2_LOCK_DIR", (dir_ + "/no/such/folder").c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(InitLikeTheGame), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_run.mainCalls, 1);
  EXPECT_EQ(err.find("2重起動"), std::string::npos) << err;
  EXPECT_NE(err.find("single-copy lock not available (" + dir_ + "/no/such/folder/"), std::string::npos) << err;
}

void InitWithWindowNobodySees() {
  InitLikeTheGame();
  SetHeadless(0);
}

// A display is set but the driver shows no window: the run stops with the
// window message and exit code 1 instead of playing unseen.
TEST_F(EngineMainTest, NoVisibleWindowEndsTheRunWithCode1) {
  // The dummy driver plus an arbitrary display number, with the Null graphics backend, gets
  // through initialization without a real screen.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("DISPLAY", ":93", 1);
  SetGraphicsBackend(gfx::Backend::Null);
  testing::internal::CaptureStderr();
  const int rc = Run(InitWithWindowNobodySees);
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("DISPLAY");
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(g_run.mainCalls, 0);
  EXPECT_NE(err.find("no window can be shown"), std::string::npos) << err;
  EXPECT_NE(err.find("[Error] ウィンドウの生成に失敗"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(g_logPath).find("Start Application"), std::string::npos);
}

// With a (dummy-driver) window, start-up lines are kept: at most 32, each cut
// to 127 characters.
int DrawManyStartupLines(int, char**) {
  ++g_run.mainCalls;
  const std::string longLine(300, 'L');
  // 40 lines of 300 characters exceed both the line count and the line length that are kept.
  for (int i = 0; i < 40; ++i) DrawStartupLog(longLine.c_str());
  RequestExit();
  while (RunFrame() != 0) ++g_run.frames;
  return 0;
}

void InitWithWindow() {
  InitLikeTheGame();
  SetHeadless(0);
  SetLogToWindow(1);
}

TEST_F(EngineMainTest, StartupLinesAreBounded) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SetGraphicsBackend(gfx::Backend::Null);
  char arg0[] = "app_test";
  char* argv[] = {arg0, nullptr};
  // The dummy-driver run writes to stdout; it is captured only to keep it out of the test output.
  testing::internal::CaptureStdout();
  const int rc = EngineMain(GameCallbacks{InitWithWindow, DrawManyStartupLines}, 1, argv);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(g_run.mainCalls, 1);
  ASSERT_EQ(GetStartupLogCount(), kMaxStartupLines);
  EXPECT_NE(std::string(GetStartupLogLine(0)).find("Kiva"), std::string::npos);  // the title line
  EXPECT_STREQ(GetStartupLogLine(1), " -> Create Window...");
  EXPECT_EQ(std::string(GetStartupLogLine(kMaxStartupLines - 1)), std::string(kMaxStartupLineChars, 'L'));
  EXPECT_EQ(GetStartupLogLine(kMaxStartupLines), nullptr);
}

}  // namespace
