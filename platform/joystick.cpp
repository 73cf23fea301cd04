// Game controllers over SDL joysticks.
#include "platform/joystick.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace {

// True only while this layer holds its own reference on the SDL joystick subsystem, so repeated
// InitJoysticks calls add one reference in all and ShutdownJoysticks drops only that one.
bool g_holdsSubsystem = false;

// Joystick is never defined; a Joystick* is the SDL_Joystick* that OpenJoystick returned, cast
// back here.
SDL_Joystick* Sdl(Joystick* joystick) { return reinterpret_cast<SDL_Joystick*>(joystick); }

// Virtual controllers attached by tests, by id; each keeps its own open
// handle so its values can be set.
struct VirtualPad {
  // Starts as the device index at attach time and is bumped past any id still in the table.
  int id;
  // Opened at attach; DetachVirtualJoystick closes it only while the subsystem is ready.
  SDL_Joystick* handle;
};
// Once 32 pads are attached, AttachVirtualJoystick returns -1 until one is detached.
constexpr int kMaxVirtualPads = 32;
VirtualPad g_virtual[kMaxVirtualPads];
// Entries 0..g_virtualCount-1 are live and unordered, because detaching moves the last entry into
// the freed slot.
int g_virtualCount = 0;

// A linear search of the live entries. An unknown id gives nullptr, which makes every SetVirtual*
// call return 0.
SDL_Joystick* FindVirtual(int id) {
  for (int i = 0; i < g_virtualCount; ++i) {
    if (g_virtual[i].id == id) return g_virtual[i].handle;
  }
  return nullptr;
}

}  // namespace

// When the reference is already held, this returns 1 without calling SDL again. On SDL failure the
// flag stays false, so a later call retries.
int InitJoysticks() {
  if (g_holdsSubsystem) return 1;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
  g_holdsSubsystem = true;
  return 1;
}

// The flag is cleared before SDL_QuitSubSystem, and a second call returns early, so the reference
// is never dropped twice.
void ShutdownJoysticks() {
  if (!g_holdsSubsystem) return;
  g_holdsSubsystem = false;
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Asks SDL rather than g_holdsSubsystem, so this is also 1 when some other part of the program
// started the subsystem.
int IsJoystickSubsystemReady() { return SDL_WasInit(SDL_INIT_JOYSTICK) != 0 ? 1 : 0; }

int GetJoystickDeviceCount() {
  if (!IsJoystickSubsystemReady()) return -1;
  const int count = SDL_NumJoysticks();
  if (count < 0) return -1;
  // With 20 devices attached this returns 16, and indices 16..19 are never reported to callers.
  return count > kMaxJoystickDevices ? kMaxJoystickDevices : count;
}

Joystick* OpenJoystick(int deviceIndex) {
  if (!IsJoystickSubsystemReady()) return nullptr;
  // deviceIndex goes to SDL unchecked; SDL reports a failed open as null, which comes back as is.
  return reinterpret_cast<Joystick*>(SDL_JoystickOpen(deviceIndex));
}

void CloseJoystick(Joystick* joystick) {
  // Skipped once the subsystem is down.
  if (joystick != nullptr && IsJoystickSubsystemReady()) SDL_JoystickClose(Sdl(joystick));
}

const char* GetJoystickName(Joystick* joystick) {
  const char* name = joystick ? SDL_JoystickName(Sdl(joystick)) : nullptr;
  // Both a null joystick and a null name from SDL give "", so callers never get null.
  return name ? name : "";
}

int GetJoystickAxisCount(Joystick* joystick) {
  const int n = joystick ? SDL_JoystickNumAxes(Sdl(joystick)) : 0;
  // SDL's negative error value and a null joystick both read as 0 axes; the button and hat counts
  // below follow the same rule.
  return n < 0 ? 0 : n;
}

int GetJoystickButtonCount(Joystick* joystick) {
  const int n = joystick ? SDL_JoystickNumButtons(Sdl(joystick)) : 0;
  return n < 0 ? 0 : n;
}

int GetJoystickHatCount(Joystick* joystick) {
  const int n = joystick ? SDL_JoystickNumHats(Sdl(joystick)) : 0;
  return n < 0 ? 0 : n;
}

int JoystickHasForceFeedback(Joystick* joystick) {
  // Rumble support is what counts as force feedback.
  return joystick && SDL_JoystickHasRumble(Sdl(joystick)) ? 1 : 0;
}

int GetJoystickAxisRange(Joystick* joystick, int axis, int32_t* min, int32_t* max) {
  // The axis index is checked against the live axis count. Every existing axis then gets SDL's
  // fixed range, -32768..32767. Either out pointer may be null to skip it.
  if (joystick == nullptr || axis < 0 || axis >= GetJoystickAxisCount(joystick)) return 0;
  if (min) *min = SDL_JOYSTICK_AXIS_MIN;
  if (max) *max = SDL_JOYSTICK_AXIS_MAX;
  return 1;
}

void UpdateJoysticks() {
  if (IsJoystickSubsystemReady()) SDL_JoystickUpdate();
}

// Angles run clockwise from up in hundredths of a degree. Opposite bits cancel: UP|RIGHT gives
// 4500, UP|DOWN|RIGHT gives 9000 because up and down cancel, and all four bits give kHatCentred.
uint32_t HatMaskToHundredths(uint8_t mask) {
  const bool up = (mask & SDL_HAT_UP) && !(mask & SDL_HAT_DOWN);
  const bool down = (mask & SDL_HAT_DOWN) && !(mask & SDL_HAT_UP);
  const bool right = (mask & SDL_HAT_RIGHT) && !(mask & SDL_HAT_LEFT);
  const bool left = (mask & SDL_HAT_LEFT) && !(mask & SDL_HAT_RIGHT);
  if (up) return right ? 4500 : left ? 31500 : 0;
  if (down) return right ? 13500 : left ? 22500 : 18000;
  if (right) return 9000;
  if (left) return 27000;
  return kHatCentred;
}

uint8_t HundredthsToHatMask(uint32_t hundredths) {
  // Anything from 36000 upward means centred, including kHatCentred (0xFFFF = 65535).
  if (hundredths >= 36000) return SDL_HAT_CENTERED;
  static constexpr uint8_t kMasks[8] = {SDL_HAT_UP,       SDL_HAT_RIGHTUP, SDL_HAT_RIGHT,
                                        SDL_HAT_RIGHTDOWN, SDL_HAT_DOWN,    SDL_HAT_LEFTDOWN,
                                        SDL_HAT_LEFT,      SDL_HAT_LEFTUP};
  // Adding half a step (2250) before dividing by 4500 rounds to the nearest of eight directions.
  // For example, 6000 gives 8250/4500 = 1, RIGHTUP, and 35000 gives 37250/4500 = 8, which % 8
  // wraps to UP.
  return kMasks[((hundredths + 2250) / 4500) % 8];
}

int ReadJoystick(Joystick* joystick, JoystickReading* out) {
  // The clear comes before every check, so a failed read leaves zeros and centred hats; out must
  // not be null.
  std::memset(out, 0, sizeof *out);
  for (uint32_t& hat : out->hat) hat = kHatCentred;
  if (joystick == nullptr || !IsJoystickSubsystemReady() || !SDL_JoystickGetAttached(Sdl(joystick))) {
    return 0;
  }
  SDL_Joystick* j = Sdl(joystick);
  const int axes = SDL_JoystickNumAxes(j);
  // Axes past the eighth are ignored; a pad with fewer axes leaves the rest at 0.
  for (int i = 0; i < axes && i < kJoystickReadAxes; ++i) out->axis[i] = SDL_JoystickGetAxis(j, i);
  const int hats = SDL_JoystickNumHats(j);
  for (int i = 0; i < hats && i < kJoystickReadHats; ++i) {
    out->hat[i] = HatMaskToHundredths(SDL_JoystickGetHat(j, i));
  }
  const int buttons = SDL_JoystickNumButtons(j);
  for (int i = 0; i < buttons && i < kJoystickReadButtons; ++i) {
    // SDL's 0/1 button state becomes 0x80/0.
    out->button[i] = SDL_JoystickGetButton(j, i) ? 0x80 : 0;
  }
  return 1;
}

int AttachVirtualJoystick(int naxes, int nbuttons, int nhats) {
  // Fails when the subsystem is down or the table is full. It also fails when SDL cannot attach or
  // open the device; a failed open detaches it again, so no unreachable virtual device stays
  // behind.
  if (!IsJoystickSubsystemReady() || g_virtualCount >= kMaxVirtualPads) return -1;
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, naxes, nbuttons, nhats);
  if (index < 0) return -1;
  SDL_Joystick* handle = SDL_JoystickOpen(index);
  if (handle == nullptr) {
    SDL_JoystickDetachVirtual(index);
    return -1;
  }
  // Ids stay unique even when a detached pad's index is handed out again.
  int id = index;
  while (FindVirtual(id) != nullptr) ++id;
  // Only reached after a successful open, so every table entry holds a live handle.
  g_virtual[g_virtualCount++] = {id, handle};
  return id;
}

int SetVirtualAxis(int id, int axis, int16_t value) {
  SDL_Joystick* j = FindVirtual(id);
  // Returns 1 only for a known id when SDL accepts the value; SetVirtualButton and SetVirtualHat
  // below work the same way.
  return j && SDL_JoystickSetVirtualAxis(j, axis, value) == 0 ? 1 : 0;
}

int SetVirtualButton(int id, int button, int pressed) {
  SDL_Joystick* j = FindVirtual(id);
  return j && SDL_JoystickSetVirtualButton(j, button, pressed ? SDL_PRESSED : SDL_RELEASED) == 0 ? 1 : 0;
}

int SetVirtualHat(int id, int hat, uint32_t hundredths) {
  SDL_Joystick* j = FindVirtual(id);
  // Values between directions snap to the nearest one through HundredthsToHatMask.
  return j && SDL_JoystickSetVirtualHat(j, hat, HundredthsToHatMask(hundredths)) == 0 ? 1 : 0;
}

// Device indices shift as devices come and go, so the pad's current index is found by matching its
// instance id. The entry is removed from the table even when the subsystem is down or SDL refuses
// the detach; the result is 1 only when SDL detached it.
int DetachVirtualJoystick(int id) {
  for (int i = 0; i < g_virtualCount; ++i) {
    if (g_virtual[i].id != id) continue;
    SDL_Joystick* handle = g_virtual[i].handle;
    int result = 0;
    if (IsJoystickSubsystemReady()) {
      const SDL_JoystickID instance = SDL_JoystickInstanceID(handle);
      const int count = SDL_NumJoysticks();
      for (int d = 0; d < count; ++d) {
        if (SDL_JoystickGetDeviceInstanceID(d) == instance) {
          result = SDL_JoystickDetachVirtual(d) == 0 ? 1 : 0;
          break;
        }
      }
      SDL_JoystickClose(handle);
    }
    // Swap-remove: the last entry fills slot i.
    g_virtual[i] = g_virtual[--g_virtualCount];
    return result;
  }
  return 0;
}

}  // namespace platform
