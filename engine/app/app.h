// Kiva application core: process entry, engine options, the main window and its
// message hooks, the start and end of every engine service, the paced frame
// function, the log sink and the Shift-JIS text helpers.
#pragma once
#include <cstdint>
#include <cstddef>

namespace kiva {

// Which services EngineMain starts (graphics is always on).
enum ServiceFlags : uint32_t {
  SERVICE_GRAPHICS = 0x1,
  SERVICE_INPUT = 0x2,
  SERVICE_SOUND = 0x4,
  SERVICE_MUSIC = 0x8,
  SERVICE_SHOW = 0x10,
  SERVICE_PLAY = 0x20,
  SERVICE_STREAM = 0x40,
  SERVICE_MCI = 0x80,
  SERVICE_THREAD_ONLY = 0x100,
};

// A window-message hook: called with the message's wParam and lParam after the
// engine's own handling.
using MessageHandler = void (*)(uintptr_t wParam, intptr_t lParam);
struct MessageHook {
  uint32_t message;
  MessageHandler handler;
};
constexpr int kMaxMessageHooks = 64;

// Loaders call this between steps so a loading picture can be redrawn (always 0).
using ProgressCallback = void (*)(int);

// The game's two entry points, handed to EngineMain.
struct GameCallbacks {
  void (*init)();                          // sets options, before the window exists
  int (*main)(int argc, char** argv);      // the game's main routine
};

// ---- entry ----
// The whole life of the program. Returns the process exit code.
int EngineMain(const GameCallbacks& game, int argc, char** argv);

// ---- option setters (store only) ----
void SetApplicationName(const char* name);
void SetScreenSize(int width, int height);
void SetWindowMode(int windowed);
void SetShowCursor(int show);
void SetFrameRate(int rate);
void SetUseServices(uint32_t flags);  // stores flags | 1
void SetLogToWindow(int flag);
int AddMessageHook(uint32_t message, MessageHandler handler);  // 1, or 0 when full
// Names the log file (empty: LogPrintf writes nothing).
// LogPrintf appends each line to it when it is a regular file (made when
// missing), never waiting on a pipe or a device there.
void SetLogFileName(const char* path);
// Runs with the null graphics device and no window.
void SetHeadless(int headless);
int IsHeadless();

// ---- getters ----
void GetScreenSize(int* width, int* height);
int IsWindowMode();
int IsActive();
int IsThreadMode();
const char* GetApplicationName();
const char* GetModuleDirectory();  // static buffer, overwritten by the next call
int GetFrameRate();
uint32_t GetServiceFlags();

// ---- frame and exit ----
int RunFrame();
void RequestExit();
int IsExitRequested();
void AddFrameCount(int n);
void AddPolygonCount(int n);
void SyncFrame();
int GetLastSecondFrames();
int GetLastSecondPolygons();

// ---- log and messages ----
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Icon flags as the window system numbers them.
enum MsgBoxIcon : uint32_t { MB_ICONERROR = 0x10, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40 };
void MsgBox(uint32_t iconFlags, const char* caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void DrawStartupLog(const char* text);

// ---- Shift-JIS text ----
int IsShiftJisLeadByte(uint8_t byte);
// Reads one character; a lead byte followed by the terminator reads as one byte.
int ReadShiftJisChar(const char* text, uint16_t* code);
uint16_t ShiftJisCode(const char* text);

// ---- window procedure, main window, start-up log, reset ----
// The window procedure: the engine's handling, then the hooks of the message
// in registration order, then the default handling. Returns 0.
intptr_t EngineWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
// The main window (platform window pointer), or null before it is created
// and from WM_CLOSE on.
void* GetWindowHandle();
// Re-styles the window for the current window mode and screen size (the
// graphics device calls it after falling back to windowed mode).
void ApplyWindowStyle();
// Start-up lines kept by DrawStartupLog (at most 32, each at most 127 chars).
constexpr int kMaxStartupLines = 32;
constexpr int kMaxStartupLineChars = 127;
int GetStartupLogCount();
const char* GetStartupLogLine(int index);  // null outside 0..count-1
// Puts every option and all run state back to the defaults (tests).
void ResetApplicationState();

}  // namespace kiva
