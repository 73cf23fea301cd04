// The one main window and the engine's message queue. Window-system events
// are translated into messages numbered as the Windows window messages, so
// the engine's window procedure and its hooks keep their meaning.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// ---------------------------------------------------------------- messages
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t MM_MCINOTIFY = 0x03B9;
constexpr uintptr_t MCI_NOTIFY_SUCCESSFUL = 0x0001;
// One notch of the mouse wheel, as WM_MOUSEWHEEL counts it.
constexpr int WHEEL_DELTA = 120;

struct Message {
  uint32_t id;
  uintptr_t wParam;
  intptr_t lParam;
};

// Capacity of the queue; PostMessage fails when it is full.
constexpr int kMessageQueueSize = 1024;

// Appends a message; false when the queue is full. Any thread may post (the
// media services' players report their events from the mixer's thread).
bool PostMessage(uint32_t id, uintptr_t wParam, intptr_t lParam);
// Moves waiting window-system events into the queue, then takes the oldest
// message. False when the queue is empty.
bool PeekMessage(Message* out);
// As PeekMessage, but waits until a message is there.
void WaitMessage(Message* out);
// Drops every queued message.
void ClearMessageQueue();
int GetQueuedMessageCount();

// Posts one WM_CHAR per byte of the CP932 form of a UTF-8 text; characters
// that CP932 cannot hold are dropped. Returns the number of bytes posted.
int PostTextInput(const char* utf8);

// ---------------------------------------------------------------- video
// Headless: the window system runs on its dummy drivers (the environment
// variables SDL_VIDEODRIVER and SDL_AUDIODRIVER are set to "dummy" at once)
// and no window is ever created; the message queue still works.
void SetHeadless(bool headless);
bool IsHeadless();

// Starts and stops the video and event part of the window system (counted:
// every InitVideo that succeeded needs one ShutdownVideo). When a display is
// set, the X11 driver is asked for first (unless SDL_VIDEODRIVER names one),
// then the window system's own choice.
bool InitVideo();
void ShutdownVideo();

// The video driver to ask for first: "dummy" headless; none (the window
// system's own order) when the user named one in SDL_VIDEODRIVER (`requested`);
// "x11" when an X display is set; else none.
const char* ChooseVideoDriver(bool headless, const char* requested, const char* display);
// Drivers that never show a window on a screen ("dummy", "offscreen").
bool IsWindowlessVideoDriver(const char* driver);
// DISPLAY or WAYLAND_DISPLAY is set.
bool IsDisplaySet();

struct WindowParams {
  const char* title;  // UTF-8
  int width;          // client size
  int height;
  bool windowed;
  bool opengl;        // the window will carry an OpenGL context
};

// Where a window goes: a windowed client is centred by its outer size (client
// plus frame), a full-screen one sits at (0, 0). Frame sizes are the left, top,
// right and bottom borders; the result is the client's top-left corner.
struct WindowFrame {
  int left, top, right, bottom;
};
void ComputeWindowPlacement(bool windowed, int clientWidth, int clientHeight, int screenWidth, int screenHeight,
                            const WindowFrame& frame, int* x, int* y);

// Creates the main window (never in headless mode). False on failure, with
// the reason on stderr; also when a display is set but the video driver in
// use shows no window (the game would run unseen).
bool CreateMainWindow(const WindowParams& params);
void DestroyMainWindow();
// Takes the window off the screen; it stays allocated (and GetNativeWindow
// keeps returning it) until DestroyMainWindow.
void HideMainWindow();
bool HasMainWindow();
// The SDL_Window* of the main window, or null.
void* GetNativeWindow();
// Re-styles the window after a change between windowed and full screen.
void ApplyWindowStyle(bool windowed, int width, int height);
void SetCursorVisible(bool visible);

// ---------------------------------------------------------------- message box
// Icon flags as the Windows message box numbers them (0x10 error, 0x30
// warning, 0x40 information); the box itself shows no icon. The text always
// goes to stderr; a box (RunMessageBox of platform/dialog) is shown only when
// a display exists or a dialog script runs the dialogs (never headless, never
// on the dummy or offscreen drivers without a script, never while boxes are
// disabled). Returns when the box is closed.
void ShowMessageBox(const char* caption, const char* text, uint32_t iconFlags);
// Tests and unattended runs switch the boxes off (stderr only).
void SetMessageBoxesEnabled(bool enabled);

}  // namespace platform
