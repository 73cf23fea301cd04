#include "engine/app/app.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/math.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device.h"
#include "engine/gfx/primitive3d.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/input/input.h"
#include "engine/media/media.h"
#include "engine/model/model.h"
#include "engine/model/vshader.h"
#include "engine/sprite/font.h"
#include "engine/sprite/fontsprite.h"
#include "engine/sprite/sprite.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/instance_lock.h"
#include "platform/stopsignal.h"
#include "platform/sysinfo.h"
#include "platform/window.h"

namespace kiva {

namespace {

constexpr size_t kNameChars = 256;     // 255 characters and the terminator
constexpr size_t kPathChars = 4096;
constexpr size_t kMsgBoxChars = 4096;
// wParam of MM_MCINOTIFY when the CD command ended well.
constexpr uintptr_t kMciNotifySuccessful = 1;

const char kEngineTitle[] = "Kiva Engine Version 1.00 [Build " __DATE__ "]";

// Engine options and window state, one set per process.
struct AppState {
  char applicationName[kNameChars];
  int screenWidth;
  int screenHeight;
  int windowMode;
  int showCursor;
  int frameRate;
  uint32_t serviceFlags;
  int logToWindow;
  int headless;
  char logFileName[kPathChars];
  char moduleDirectory[kPathChars];

  void* window;         // cleared on WM_CLOSE
  int windowShown;      // the window or, headless, its stand-in exists
  int closed;           // WM_CLOSE was handled: later ones find no window
  int active;
  int running;
  int exitRequested;
  uintptr_t lastWParam;

  MessageHook hooks[kMaxMessageHooks];
  int hookCount;

  uint32_t lastFrameTime;
  int tallyBegun;
  uint32_t tallyStart;
  int frameTally;
  int polygonTally;
  int lastSecondFrames;
  int lastSecondPolygons;

  char startupLines[kMaxStartupLines][kMaxStartupLineChars + 1];
  int startupLineCount;

  // Which services started, so the end touches only those.
  int servicesEntered;
  int textInputStarted;
  int graphicsEntered;
  int graphicsStarted;
  int inputStarted;
  uint32_t mediaStarted;  // the optional services (0x4 .. 0x80) that were started
};

AppState g;

void CopyText(char* dst, size_t size, const char* src) {
  if (src == nullptr) src = "";
  std::snprintf(dst, size, "%s", src);
}

void ResetRunState() {
  g.window = nullptr;
  g.windowShown = 0;
  g.closed = 0;
  g.active = 1;
  g.running = 1;
  g.exitRequested = 0;
  g.lastWParam = 0;
  g.lastFrameTime = platform::GetClock()->NowMs();
  g.tallyBegun = 0;
  g.tallyStart = 0;
  g.frameTally = 0;
  g.polygonTally = 0;
  g.lastSecondFrames = 0;
  g.lastSecondPolygons = 0;
  g.startupLineCount = 0;
  g.servicesEntered = 0;
  g.textInputStarted = 0;
  g.graphicsEntered = 0;
  g.graphicsStarted = 0;
  g.inputStarted = 0;
  g.mediaStarted = 0;
  platform::ClearMessageQueue();
}

void ResetOptions() {
  CopyText(g.applicationName, sizeof g.applicationName, "Kiva");
  g.screenWidth = 640;
  g.screenHeight = 480;
  g.windowMode = 0;
  g.showCursor = 0;
  g.frameRate = 60;
  g.serviceFlags = 0;
  g.logToWindow = 1;
  g.headless = 0;
  g.logFileName[0] = '\0';
  g.moduleDirectory[0] = '\0';
  g.hookCount = 0;
}

// Static start: no clock or queue is touched here (their own statics may
// not be built yet); EngineMain and ResetApplicationState do the rest.
struct AppStateInit {
  AppStateInit() {
    ResetOptions();
    g.active = 1;
    g.running = 1;
  }
};
AppStateInit g_init;

// ---------------------------------------------------------------- start-up report

// "Version major.minor" of a kernel release such as "6.1.0-18-amd64".
std::string VersionText(const std::string& release) {
  int major = 0;
  int minor = 0;
  if (std::sscanf(release.c_str(), "%d.%d", &major, &minor) < 1) return "";
  char text[64];
  std::snprintf(text, sizeof text, "Version %d.%d", major, minor);
  return text;
}

void ReportOsVersion() {
  platform::OsDescription os;
  if (!platform::GetOsDescription(&os)) {
    LogPrintf("  ■ OS         : Unknown\n");
    return;
  }
  const std::string version = VersionText(os.release);
  std::string build;
  if (!os.release.empty() || !os.version.empty()) build = "( Build " + os.release + " / " + os.version + " )";
  LogPrintf("  ■ OS         : %s / %s / %s\n", os.sysname.c_str(), version.c_str(), build.c_str());
}

void ReportSystemInfo() {
  LogPrintf("\n============================================== SystemInfomarion\n");
  DrawStartupLog(" -> Check System...");
  LogPrintf("  ■ Directory  : %s\n", g.moduleDirectory);
  uint64_t total = 0;
  uint64_t available = 0;
  platform::QueryMemory(&total, &available);
  LogPrintf("  ■ RAM        : Total %.3lfMB / Free %.3lfMB\n", static_cast<double>(total) / 1048576.0,
            static_cast<double>(available) / 1048576.0);
  ReportOsVersion();
  char user[512];
  if (platform::GetUserName(user, sizeof user)) LogPrintf("  ■ User Name  : %s\n", user);
  // There is no safe mode to boot into here.
  LogPrintf("  ■ Boot Mode  : Normal Boot\n");
}

void InitializeMultiMediaTimer() {
  LogPrintf("\n============================================== Initialize MultiMediaTimer\n");
  DrawStartupLog(" -> Initialize MultimediaTimer...");
  // The monotonic clock already counts whole milliseconds: no resolution to set.
  const int64_t frequency = platform::GetPerformanceFrequency();
  if (frequency > 0) {
    LogPrintf("  ■ Performance Counter : %lld/s\n", static_cast<long long>(frequency));
  } else {
    LogPrintf("  ■ MultiMediaTimer     : %lld/s\n", 1000LL);
  }
  g.lastFrameTime = platform::GetClock()->NowMs();
}

// ---------------------------------------------------------------- services

bool InitServices() {
  g.servicesEntered = 1;
  ReportSystemInfo();
  InitializeMultiMediaTimer();
  InitMathTables();
  InitializeTextInput();
  g.textInputStarted = 1;

  // Graphics: always.
  DrawStartupLog(" -> Initialize DirectXGraphics...");
  g.graphicsEntered = 1;
  if (!InitializeDirectXGraphics()) return false;
  InitializeCamera();
  InitializeVertexShader();
  InitializeTexture();
  InitializeSprite();
  InitializeScene();
  InitializeModel();
  InitializeSurface();
  InitializeListSprite();
  InitializeFont();
  InitializeFontSprite();
  InitializeFontFx();
  InitializeSheet();
  InitializePrimitive2();
  InitializePrimitive();  // Primitive3D
  InitializePerticle();
  g.graphicsStarted = 1;

  if ((g.serviceFlags & SERVICE_INPUT) != 0) {
    DrawStartupLog(" -> Initialize Directinput...");
    InitializeDirectInput();
    g.inputStarted = 1;
  }

  // The optional media services; a failed one stays off and the rest go on.
  const uint32_t flags = g.serviceFlags;
  if ((flags & SERVICE_SOUND) != 0) {
    InitializeDirectSound();
    DrawStartupLog(" -> Initialize DirectSound...");
  }
  if ((flags & SERVICE_MUSIC) != 0) {
    InitializeDirectMusic();
    DrawStartupLog(" -> Initialize DirectMusic...");
  }
  if ((flags & SERVICE_SHOW) != 0) {
    InitializeDirectShow();
    DrawStartupLog(" -> Initialize DirectShow...");
  }
  if ((flags & SERVICE_PLAY) != 0) {
    DrawStartupLog(" -> Initialize DirectPlay...");
    InitializeDirectPlay();
  }
  if ((flags & SERVICE_STREAM) != 0) {
    DrawStartupLog(" -> Initialize MediaStream...");
    InitializeMediaStream();
  }
  if ((flags & SERVICE_MCI) != 0) {
    DrawStartupLog(" -> Initialize MCI...");
    InitializeMci();
  }
  g.mediaStarted = flags & (SERVICE_SOUND | SERVICE_MUSIC | SERVICE_SHOW | SERVICE_PLAY | SERVICE_STREAM | SERVICE_MCI);
  return true;
}

void ExitServices() {
  if (g.servicesEntered == 0) return;
  // The 1 ms timer resolution needs no ending here.
  if (g.textInputStarted != 0) DestroyTextInput();
  const uint32_t media = g.mediaStarted;
  if ((media & SERVICE_MCI) != 0) DestroyMci();
  if ((media & SERVICE_STREAM) != 0) {
    DrawStartupLog(" -> Initialize MediaStream...");
    DestroyMediaStream();
  }
  if ((media & SERVICE_PLAY) != 0) DestroyDirectPlay();
  if ((media & SERVICE_SHOW) != 0) DestroyDirectShow();
  if ((media & SERVICE_MUSIC) != 0) DestroyDirectMusic();
  if ((media & SERVICE_SOUND) != 0) DestroyDirectSound();
  g.mediaStarted = 0;
  if (g.inputStarted != 0) DestroyDirectInput();
  if (g.graphicsStarted != 0) {
    DestroyPerticle();
    DestroyPrimitive();  // Primitive3D
    DestroyPrimitive2();
    DestroySheet();
    DestroyFontFx();
    DestroyFontSprite();
    DestroyFont();
    DestroyListSprite();
    DestroySprite();
    DestroyScene();
    DestroyModel();
    DestroyVertexShader();
    DestroySurface();
    DestroyTexture();
    DestroyCamera();
  }
  if (g.graphicsEntered != 0) DestroyDirectXGraphics();
  g.servicesEntered = 0;
  g.textInputStarted = 0;
  g.inputStarted = 0;
  g.graphicsStarted = 0;
  g.graphicsEntered = 0;
}

// ---------------------------------------------------------------- window

bool CreateMainWindow() {
  platform::WindowParams params{};
  params.title = g.applicationName;
  params.width = g.screenWidth;
  params.height = g.screenHeight;
  params.windowed = g.windowMode != 0;
  params.opengl = GetGraphicsBackend() == gfx::Backend::GL;
  if (!platform::CreateMainWindow(params)) {
    LogPrintf("  エラー : ウィンドウの生成に失敗しました\n");
    MsgBox(MB_ICONERROR, "Error", "ウィンドウの生成に失敗");
    return false;
  }
  g.window = platform::GetNativeWindow();
  g.windowShown = 1;
  EngineWndProc(platform::WM_CREATE, 0, 0);
  DrawStartupLog(kEngineTitle);
  DrawStartupLog(" -> Create Window...");
  return true;
}

// Takes and dispatches one message; false for the quit message.
bool DispatchTaken(const platform::Message& msg) {
  g.lastWParam = msg.wParam;
  if (msg.id == platform::WM_QUIT) return false;
  // A close that arrives after the window closed has no window to go to.
  if (msg.id == platform::WM_CLOSE && g.closed != 0) return true;
  EngineWndProc(msg.id, msg.wParam, msg.lParam);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- entry

int EngineMain(const GameCallbacks& game, int argc, char** argv) {
  ResetRunState();
  int result = 0;
  bool failed = false;
  bool videoStarted = false;
  platform::InstanceLock lock;

  // 1. The program's folder becomes the current directory.
  const std::string dir = platform::GetExecutableDirectory();
  CopyText(g.moduleDirectory, sizeof g.moduleDirectory, dir.c_str());
  if (!dir.empty()) platform::ChangeDirectory(dir.c_str());

  // 2. The game sets its options.
  if (game.init != nullptr) game.init();
  // A stop signal received by now (in the launch dialog) ends the run as a
  // request to exit does.
  if (g.exitRequested != 0 || platform::StopSignalNumber() != 0) {
    platform::ClearMessageQueue();
    return 0;
  }

  platform::SetHeadless(g.headless != 0);
  if (g.headless != 0) SetGraphicsBackend(gfx::Backend::Null);

  // 3. One running copy only. Only a lock another running copy holds
  // refuses the start; a lock file that cannot be used is reported and the
  // game starts without the check.
  const platform::LockResult locked = lock.TryAcquire(g.applicationName);
  if (locked == platform::LockResult::HeldElsewhere) {
    MsgBox(MB_ICONERROR, "Error", "2重起動は出来ません");
    failed = true;
  } else if (locked == platform::LockResult::Unavailable) {
    std::fprintf(stderr, "Kiva: single-copy lock not available (%s); starting without it\n",
                 lock.LastError().c_str());
  }

  // 4. The main window (headless: none, but the message queue still runs).
  if (!failed) {
    videoStarted = platform::InitVideo();
    if (g.headless != 0) {
      g.windowShown = 1;
      EngineWndProc(platform::WM_CREATE, 0, 0);
    } else if (!videoStarted || !CreateMainWindow()) {
      if (videoStarted) {
        // CreateMainWindow already reported it.
      } else {
        LogPrintf("  エラー : ウィンドウの生成に失敗しました\n");
        MsgBox(MB_ICONERROR, "Error", "ウィンドウの生成に失敗");
      }
      failed = true;
    }
  }

  // 5. Services.
  if (!failed) {
    const bool started = IsThreadMode() != 0 ? InitializeThread() != 0 : InitServices();
    if (!started) failed = true;
  }

  // 6. and 7. The game's main routine (not when a stop signal came while the
  // window and the services started).
  if (!failed && platform::StopSignalNumber() == 0) {
    LogPrintf("\n-------------------------->> Start Application <<--------------------------\n\n");
    g.lastFrameTime = platform::GetClock()->NowMs();
    if (game.main != nullptr) game.main(argc, argv);
    LogPrintf("\n-------------------------->> Exit Application <<--------------------------\n\n");
  }

  // 8. End.
  if (IsThreadMode() != 0) {
    DestroyThread();
  } else {
    ExitServices();
  }
  g.window = nullptr;
  if (videoStarted) {
    platform::DestroyMainWindow();
    platform::ShutdownVideo();
  }
  lock.Release();
  platform::ClearMessageQueue();
  // A run that could not start reports failure to the shell.
  result = failed ? 1 : static_cast<int>(g.lastWParam);
  return result;
}

// ---------------------------------------------------------------- options

void SetApplicationName(const char* name) { CopyText(g.applicationName, sizeof g.applicationName, name); }
void SetScreenSize(int width, int height) {
  g.screenWidth = width;
  g.screenHeight = height;
}
void SetWindowMode(int windowed) { g.windowMode = windowed; }
void SetShowCursor(int show) { g.showCursor = show; }
void SetFrameRate(int rate) { g.frameRate = rate; }
void SetUseServices(uint32_t flags) { g.serviceFlags = flags | SERVICE_GRAPHICS; }
void SetLogToWindow(int flag) { g.logToWindow = flag; }

int AddMessageHook(uint32_t message, MessageHandler handler) {
  if (g.hookCount >= kMaxMessageHooks) return 0;
  g.hooks[g.hookCount].message = message;
  g.hooks[g.hookCount].handler = handler;
  ++g.hookCount;
  return 1;
}

void SetLogFileName(const char* path) {
  if (path == nullptr || std::strlen(path) >= sizeof g.logFileName) {
    // Never write to a cut-down name.
    g.logFileName[0] = '\0';
    return;
  }
  CopyText(g.logFileName, sizeof g.logFileName, path);
}

void SetHeadless(int headless) { g.headless = headless != 0 ? 1 : 0; }
int IsHeadless() { return g.headless; }

// ---------------------------------------------------------------- getters

void GetScreenSize(int* width, int* height) {
  if (width != nullptr) *width = g.screenWidth;
  if (height != nullptr) *height = g.screenHeight;
}
int IsWindowMode() { return g.windowMode; }
int IsActive() { return g.active; }
int IsThreadMode() { return (g.serviceFlags & SERVICE_THREAD_ONLY) != 0 ? 1 : 0; }
const char* GetApplicationName() { return g.applicationName; }
const char* GetModuleDirectory() {
  static char copy[kPathChars];
  CopyText(copy, sizeof copy, g.moduleDirectory);
  return copy;
}
int GetFrameRate() { return g.frameRate; }
uint32_t GetServiceFlags() { return g.serviceFlags; }
void* GetWindowHandle() { return g.window; }

void ApplyWindowStyle() { platform::ApplyWindowStyle(g.windowMode != 0, g.screenWidth, g.screenHeight); }

// ---------------------------------------------------------------- window procedure

intptr_t EngineWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case platform::WM_CREATE:
      if (g.showCursor == 0) platform::SetCursorVisible(false);
      break;
    case platform::WM_DESTROY:
      if (g.showCursor == 0) platform::SetCursorVisible(true);
      platform::PostMessage(platform::WM_QUIT, 0, 0);
      break;
    case platform::WM_CLOSE:
      SuspendAllThreads();
      g.window = nullptr;
      g.closed = 1;
      // Sent, not posted: WM_DESTROY (its hooks included) is handled before
      // the hooks of WM_CLOSE run.
      EngineWndProc(platform::WM_DESTROY, 0, 0);
      break;
    case platform::WM_ACTIVATEAPP:
      g.active = wParam != 0 ? 1 : 0;
      if (g.active != 0) {
        ResumeAllThreads();
      } else {
        SuspendAllThreads();
      }
      break;
    case platform::WM_CHAR:
      TextInputChar(static_cast<uint32_t>(wParam));
      break;
    case platform::WM_LBUTTONDBLCLK:
      SetLeftDoubleClick();
      break;
    case platform::WM_RBUTTONDBLCLK:
      SetRightDoubleClick();
      break;
    case platform::WM_MBUTTONDBLCLK:
      SetMiddleDoubleClick();
      break;
    case platform::WM_MOUSEWHEEL:
      AddMouseWheel(static_cast<int16_t>(static_cast<uint16_t>((wParam >> 16) & 0xFFFFu)));
      break;
    case platform::MM_MCINOTIFY:
      if (wParam == kMciNotifySuccessful) OnMciNotify();
      break;
    case platform::WM_USER + 1:
      OnDirectShowEvent();
      break;
    default:
      break;
  }

  for (int i = 0; i < g.hookCount; ++i) {
    if (g.hooks[i].message == message && g.hooks[i].handler != nullptr) g.hooks[i].handler(wParam, lParam);
  }

  // Default handling: a closed window goes away. The platform window itself
  // is freed only after the services ended (the graphics device may still
  // need it to tear down its context).
  if (message == platform::WM_CLOSE && g.windowShown != 0) {
    g.windowShown = 0;
    platform::HideMainWindow();
  }
  return 0;
}

// ---------------------------------------------------------------- frame

int RunFrame() {
  platform::Message msg{};
  if (IsThreadMode() != 0) {
    for (;;) {
      platform::WaitMessage(&msg);
      if (!DispatchTaken(msg)) return 0;
    }
  }
  while (platform::PeekMessage(&msg)) {
    if (!DispatchTaken(msg)) {
      g.active = 1;
      g.running = 0;
      break;
    }
  }
  SyncFrame();
  return g.running;
}

void RequestExit() {
  g.exitRequested = 1;
  platform::PostMessage(platform::WM_CLOSE, 0, 0);
}

int IsExitRequested() { return g.exitRequested; }

void AddFrameCount(int n) { g.frameTally += n; }
void AddPolygonCount(int n) { g.polygonTally += n; }

void SyncFrame() {
  platform::Clock* clock = platform::GetClock();
  uint32_t now = clock->NowMs();
  const uint32_t elapsed = now - g.lastFrameTime;
  const int64_t rate = g.frameRate;
  if (rate != 0) {
    // Wider than 32 bits so a very long frame can never wrap into a sleep.
    const int64_t wait = (1000 - rate * static_cast<int64_t>(elapsed)) / rate;
    if (wait > 0) {
      clock->SleepMs(static_cast<uint32_t>(wait));
      now = clock->NowMs();
    }
  }
  g.lastFrameTime = now;

  if (g.tallyBegun == 0) {
    g.tallyBegun = 1;
    g.tallyStart = now;
  }
  if (now - g.tallyStart >= 1000u) {
    g.tallyStart = now;
    g.lastSecondFrames = g.frameTally;
    g.lastSecondPolygons = g.polygonTally;
    g.frameTally = 0;
    g.polygonTally = 0;
  }
}

int GetLastSecondFrames() { return g.lastSecondFrames; }
int GetLastSecondPolygons() { return g.lastSecondPolygons; }

// ---------------------------------------------------------------- log and messages

void LogPrintf(const char* format, ...) {
  if (g.logFileName[0] == '\0') return;
  // Appended to a regular file only, never waiting on a pipe put at its name;
  // a line that cannot be written is dropped.
  std::FILE* f = platform::OpenRegularFileToAppend(g.logFileName, nullptr);
  if (f == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fclose(f);
}

void MsgBox(uint32_t iconFlags, const char* caption, const char* format, ...) {
  static char text[kMsgBoxChars];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  platform::ShowMessageBox(caption, text, iconFlags);
}

void DrawStartupLog(const char* text) {
  if (g.logToWindow == 0 || g.windowShown == 0 || g.window == nullptr) return;
  if (g.startupLineCount >= kMaxStartupLines) return;
  CopyText(g.startupLines[g.startupLineCount], sizeof g.startupLines[0], text);
  ++g.startupLineCount;
  // Nothing can be drawn before the graphics device exists; the line is kept
  // and shown on the console instead.
  std::printf("%s\n", g.startupLines[g.startupLineCount - 1]);
  std::fflush(stdout);
}

int GetStartupLogCount() { return g.startupLineCount; }

const char* GetStartupLogLine(int index) {
  if (index < 0 || index >= g.startupLineCount) return nullptr;
  return g.startupLines[index];
}

void ResetApplicationState() {
  ResetOptions();
  ResetRunState();
}

// ---------------------------------------------------------------- Shift-JIS

int IsShiftJisLeadByte(uint8_t byte) { return ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFE)) ? 1 : 0; }

int ReadShiftJisChar(const char* text, uint16_t* code) {
  const uint8_t first = static_cast<uint8_t>(text[0]);
  if (IsShiftJisLeadByte(first) != 0 && text[1] != '\0') {
    if (code != nullptr) *code = static_cast<uint16_t>((first << 8) | static_cast<uint8_t>(text[1]));
    return 2;
  }
  // A lead byte at the very end stands alone: the terminator is not read as
  // its second byte.
  if (code != nullptr) *code = first;
  return 1;
}

uint16_t ShiftJisCode(const char* text) {
  if (text[0] == '\0') return 0;  // nothing to read past the terminator
  return static_cast<uint16_t>((static_cast<uint8_t>(text[0]) << 8) | static_cast<uint8_t>(text[1]));
}

}  // namespace kiva
