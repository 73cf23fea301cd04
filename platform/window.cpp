#include "platform/window.h"

#include <SDL.h>
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "platform/audio.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/stopsignal.h"

namespace platform {

namespace {

// ---------------------------------------------------------------- queue
struct MessageQueue {
  Message slots[kMessageQueueSize];
  int head = 0;   // oldest message
  int count = 0;
};
MessageQueue g_queue;
std::mutex g_queueLock;  // other threads may post

bool g_headless = false;
bool g_boxesEnabled = true;
int g_videoRefs = 0;
SDL_Window* g_window = nullptr;
bool g_cursorVisible = true;
bool g_stopPosted = false;  // the stop signal's WM_CLOSE went into the queue

// ---------------------------------------------------------------- text
// UTF-8 -> CP932, one character at a time so a character CP932 cannot hold
// drops alone.
class Cp932Encoder {
 public:
  ~Cp932Encoder() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  // Writes the CP932 bytes of one UTF-8 sequence; returns their count, 0 when
  // the character has no CP932 form.
  size_t Encode(const char* seq, size_t len, char* out, size_t outSize) {
    if (!opened_) {
      opened_ = true;
      cd_ = iconv_open("CP932", "UTF-8");
    }
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      // Without a converter only plain ASCII goes through.
      if (len == 1 && static_cast<unsigned char>(seq[0]) < 0x80 && outSize > 0) {
        out[0] = seq[0];
        return 1;
      }
      return 0;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(seq);
    size_t inLeft = len;
    char* dst = out;
    size_t outLeft = outSize;
    if (iconv(cd_, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return 0;
    return outSize - outLeft;
  }

 private:
  bool opened_ = false;
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};
Cp932Encoder g_encoder;

// Length of the UTF-8 sequence that starts with this byte; 0 for a byte that
// cannot start one.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// ---------------------------------------------------------------- events
bool IsMainWindowEvent(uint32_t windowId) {
  return g_window != nullptr && SDL_GetWindowID(g_window) == windowId;
}

// The control characters a key press types by itself (a WM_CHAR after its
// WM_KEYDOWN; SDL's text events carry only printable text), by virtual-key code.
int ControlCharOfKey(int vk) {
  switch (vk) {
    case 0x08: return 0x08;  // VK_BACK
    case 0x09: return 0x09;  // VK_TAB
    case 0x0D: return 0x0D;  // VK_RETURN
    case 0x1B: return 0x1B;  // VK_ESCAPE
    default: return 0;
  }
}

void TranslateEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      PostMessage(WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT:
      if (!IsMainWindowEvent(e.window.windowID)) break;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        PostMessage(WM_CLOSE, 0, 0);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        PostMessage(WM_ACTIVATEAPP, 1, 0);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        PostMessage(WM_ACTIVATEAPP, 0, 0);
      }
      break;
    case SDL_KEYDOWN: {
      const int vk = ScancodeToVirtualKey(static_cast<int>(e.key.keysym.scancode));
      if (vk == 0) break;
      // lParam as the key message packs it: repeat count 1, the scan code,
      // and bit 30 set when the key was already down.
      intptr_t lParam = 1 | (static_cast<intptr_t>(e.key.keysym.scancode & 0xFF) << 16);
      if (e.key.repeat != 0) lParam |= static_cast<intptr_t>(1) << 30;
      PostMessage(WM_KEYDOWN, static_cast<uintptr_t>(vk), lParam);
      const int ch = ControlCharOfKey(vk);
      if (ch != 0) PostMessage(WM_CHAR, static_cast<uintptr_t>(ch), lParam);
      break;
    }
    case SDL_TEXTINPUT:
      PostTextInput(e.text.text);
      break;
    case SDL_MOUSEWHEEL: {
      int notches = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      int delta = notches * WHEEL_DELTA;
      if (delta > 32767) delta = 32767;
      if (delta < -32768) delta = -32768;
      const uintptr_t wParam = static_cast<uintptr_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
      PostMessage(WM_MOUSEWHEEL, wParam, 0);
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.clicks < 2 || (e.button.clicks % 2) != 0) break;
      const intptr_t pos = static_cast<intptr_t>((static_cast<uint32_t>(e.button.y & 0xFFFF) << 16) |
                                                 static_cast<uint32_t>(e.button.x & 0xFFFF));
      if (e.button.button == SDL_BUTTON_LEFT) PostMessage(WM_LBUTTONDBLCLK, 0, pos);
      else if (e.button.button == SDL_BUTTON_RIGHT) PostMessage(WM_RBUTTONDBLCLK, 0, pos);
      else if (e.button.button == SDL_BUTTON_MIDDLE) PostMessage(WM_MBUTTONDBLCLK, 0, pos);
      break;
    }
    case SDL_AUDIODEVICEREMOVED:
      // The output went away (unplugged): the sound player may restore.
      if (e.adevice.iscapture == 0) AudioNoteDeviceRemoved();
      break;
    default:
      break;
  }
}

void PumpWindowEvents() {
  // A stop signal closes the window as its close box does, once.
  if (StopSignalNumber() == 0) {
    g_stopPosted = false;
  } else if (!g_stopPosted) {
    g_stopPosted = PostMessage(WM_CLOSE, 0, 0);
  }
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) TranslateEvent(e);
}

bool TakeMessage(Message* out) {
  std::lock_guard<std::mutex> lock(g_queueLock);
  if (g_queue.count == 0) return false;
  if (out != nullptr) *out = g_queue.slots[g_queue.head];
  g_queue.head = (g_queue.head + 1) % kMessageQueueSize;
  --g_queue.count;
  return true;
}

bool DisplayExists() {
  if (g_headless || !g_boxesEnabled) return false;
  const char* driver = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    driver = SDL_GetCurrentVideoDriver();
  } else {
    driver = std::getenv("SDL_VIDEODRIVER");
  }
  if (IsWindowlessVideoDriver(driver)) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  return IsDisplaySet();
}

void CurrentScreenSize(int* w, int* h) {
  *w = 0;
  *h = 0;
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(0, &bounds) == 0) {
    *w = bounds.w;
    *h = bounds.h;
  }
}

// Moves a windowed window so its outer rectangle is centred.
void CentreWindow(int width, int height) {
  if (g_window == nullptr) return;
  int screenW = 0;
  int screenH = 0;
  CurrentScreenSize(&screenW, &screenH);
  if (screenW <= 0 || screenH <= 0) return;
  WindowFrame frame{0, 0, 0, 0};
  SDL_GetWindowBordersSize(g_window, &frame.top, &frame.left, &frame.bottom, &frame.right);
  int x = 0;
  int y = 0;
  ComputeWindowPlacement(true, width, height, screenW, screenH, frame, &x, &y);
  SDL_SetWindowPosition(g_window, x, y);
}

}  // namespace

// ---------------------------------------------------------------- queue

bool PostMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard<std::mutex> lock(g_queueLock);
  if (g_queue.count >= kMessageQueueSize) return false;
  const int tail = (g_queue.head + g_queue.count) % kMessageQueueSize;
  g_queue.slots[tail] = Message{id, wParam, lParam};
  ++g_queue.count;
  return true;
}

bool PeekMessage(Message* out) {
  PumpWindowEvents();
  return TakeMessage(out);
}

void WaitMessage(Message* out) {
  for (;;) {
    if (PeekMessage(out)) return;
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, 10) != 0) TranslateEvent(e);
    } else {
      SDL_Delay(1);
    }
  }
}

void ClearMessageQueue() {
  std::lock_guard<std::mutex> lock(g_queueLock);
  g_queue.head = 0;
  g_queue.count = 0;
  g_stopPosted = false;
}

int GetQueuedMessageCount() {
  std::lock_guard<std::mutex> lock(g_queueLock);
  return g_queue.count;
}

int PostTextInput(const char* utf8) {
  if (utf8 == nullptr) return 0;
  int posted = 0;
  const size_t total = std::strlen(utf8);
  size_t i = 0;
  while (i < total) {
    const size_t len = Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
    if (len == 0 || i + len > total) {
      ++i;  // not UTF-8: skip the byte
      continue;
    }
    char bytes[8];
    const size_t n = g_encoder.Encode(utf8 + i, len, bytes, sizeof bytes);
    for (size_t k = 0; k < n; ++k) {
      if (PostMessage(WM_CHAR, static_cast<uintptr_t>(static_cast<unsigned char>(bytes[k])), 1)) ++posted;
    }
    i += len;
  }
  return posted;
}

// ---------------------------------------------------------------- video

void SetHeadless(bool headless) {
  g_headless = headless;
  if (headless) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
}

bool IsHeadless() { return g_headless; }

bool InitVideo() {
  if (g_headless) {
    // Whoever set the drivers since, headless stays on the dummy ones.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // A second window the game may open (a dialog) must not end the program
  // when the last one closes; closing is a message of the main window.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // SIGINT and SIGTERM are the program's own (platform/stopsignal): SDL's
  // handlers would turn them into a quit event that a dialog never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  bool started = false;
  if (g_videoRefs == 0 && !g_headless) {
    if (const char* first = ChooseVideoDriver(false, std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"))) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, first);
      started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
      if (!started) {
        std::fprintf(stderr, "platform: the %s video driver did not start (%s); trying the others\n", first,
                     SDL_GetError());
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      }
    }
  }
  if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "platform: video start failed: %s\n", SDL_GetError());
    return false;
  }
  ++g_videoRefs;
  return true;
}

const char* ChooseVideoDriver(bool headless, const char* requested, const char* display) {
  if (headless) return "dummy";
  if (requested != nullptr && requested[0] != '\0') return nullptr;
  if (display != nullptr && display[0] != '\0') return "x11";
  return nullptr;
}

bool IsWindowlessVideoDriver(const char* driver) {
  return driver != nullptr && (strcasecmp(driver, "dummy") == 0 || strcasecmp(driver, "offscreen") == 0);
}

bool IsDisplaySet() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

void ShutdownVideo() {
  if (g_videoRefs <= 0) return;
  --g_videoRefs;
  if (g_videoRefs == 0 && g_window != nullptr) DestroyMainWindow();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void ComputeWindowPlacement(bool windowed, int clientWidth, int clientHeight, int screenWidth, int screenHeight,
                            const WindowFrame& frame, int* x, int* y) {
  if (!windowed) {
    *x = 0;
    *y = 0;
    return;
  }
  const int outerW = clientWidth + frame.left + frame.right;
  const int outerH = clientHeight + frame.top + frame.bottom;
  // The outer rectangle is centred; the client starts inside its frame.
  *x = screenWidth / 2 - outerW / 2 + frame.left;
  *y = screenHeight / 2 - outerH / 2 + frame.top;
}

bool CreateMainWindow(const WindowParams& params) {
  if (g_headless || g_window != nullptr) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (IsDisplaySet() && IsWindowlessVideoDriver(driver)) {
    std::fprintf(stderr,
                 "platform: no window can be shown: the video driver is \"%s\" although a display is set; "
                 "unset SDL_VIDEODRIVER, or start with --headless\n",
                 driver);
    return false;
  }
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (params.opengl) flags |= SDL_WINDOW_OPENGL;
  if (!params.windowed) flags |= SDL_WINDOW_FULLSCREEN;
  int x = 0;
  int y = 0;
  if (params.windowed) {
    int screenW = 0;
    int screenH = 0;
    CurrentScreenSize(&screenW, &screenH);
    if (screenW > 0 && screenH > 0) {
      ComputeWindowPlacement(true, params.width, params.height, screenW, screenH, WindowFrame{0, 0, 0, 0}, &x, &y);
    } else {
      x = static_cast<int>(SDL_WINDOWPOS_CENTERED);
      y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    }
  }
  g_window = SDL_CreateWindow(params.title != nullptr ? params.title : "", x, y, params.width, params.height, flags);
  if (g_window == nullptr) {
    std::fprintf(stderr, "platform: window creation failed: %s\n", SDL_GetError());
    return false;
  }
  SDL_ShowWindow(g_window);
  // The frame is known only once the window is shown: centre again with it.
  if (params.windowed) CentreWindow(params.width, params.height);
  SDL_ShowCursor(g_cursorVisible ? SDL_ENABLE : SDL_DISABLE);
  return true;
}

void DestroyMainWindow() {
  if (g_window == nullptr) return;
  SDL_DestroyWindow(g_window);
  g_window = nullptr;
}

void HideMainWindow() {
  if (g_window != nullptr) SDL_HideWindow(g_window);
}

bool HasMainWindow() { return g_window != nullptr; }

void* GetNativeWindow() { return g_window; }

void ApplyWindowStyle(bool windowed, int width, int height) {
  if (g_window == nullptr) return;
  if (windowed) {
    SDL_SetWindowFullscreen(g_window, 0);
    SDL_SetWindowBordered(g_window, SDL_TRUE);
    SDL_SetWindowSize(g_window, width, height);
    CentreWindow(width, height);
  } else {
    SDL_SetWindowSize(g_window, width, height);
    SDL_SetWindowPosition(g_window, 0, 0);
    SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN);
  }
}

void SetCursorVisible(bool visible) {
  g_cursorVisible = visible;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// ---------------------------------------------------------------- message box

void ShowMessageBox(const char* caption, const char* text, uint32_t /*iconFlags*/) {
  const char* c = caption != nullptr ? caption : "";
  const char* t = text != nullptr ? text : "";
  std::fprintf(stderr, "[%s] %s\n", c, t);
  std::fflush(stderr);
  if (!DisplayExists() && !(g_boxesEnabled && !g_headless && HasDialogScript())) return;
  // Drawn by the dialogs, in their font: the window system's own box draws
  // the text in the fonts of the process's locale, which on most systems
  // hold no Japanese.
  RunMessageBox(c, t);
}

void SetMessageBoxesEnabled(bool enabled) { g_boxesEnabled = enabled; }

}  // namespace platform
