// Running the whole engine from a test: EngineMain on the null device or on
// OpenGL under SDL's offscreen driver, in a forked child where the GL
// driver's leftovers cannot reach the leak checker, and reading back what it
// drew (the back buffer, or a saved 800x600 screenshot).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "platform/gfx/device.h"

namespace enginerun {

// Makes the next EngineMain run use `backend`: OpenGL on SDL's offscreen
// driver (not headless), or the headless null device.
void UseBackend(platform::gfx::Backend backend);

// Runs `body` in a forked child that exits with its result; returns that
// exit status, or 97 when the child did not exit normally.
int RunInChild(const std::function<int()>& body);

// UseBackend(backend), then EngineMain(game) in a forked child named `name`;
// the child exits with childExit(EngineMain's result). Returns the child's
// exit status as RunInChild does.
int RunEngineInChild(platform::gfx::Backend backend, kiva::GameCallbacks game, const char* name,
                     int (*childExit)(int engineResult));

// The path of a picture file in ${TR2_BINARY_DIR}/screens (the folder made,
// an older picture of that name removed).
std::string ScreenPicturePath(const char* file);
// A fresh folder `tag`_<pid> under the temporary folder with its "documents"
// folder, for one run of the game.
std::string FreshRunFolder(const char* tag);

// In a forked child: the documents folder `dir`/documents and the lock
// folder `dir`, no message boxes, OpenGL on SDL's offscreen driver, then
// EngineMain(game) named `name`; the child exits with exitCode(EngineMain's
// result). Returns the child's exit status as RunInChild does.
int RunGameOnGlInChild(const std::string& dir, kiva::GameCallbacks game, const char* name,
                       const std::function<int(int)>& exitCode);

// Runs `game` on OpenGL in a forked child (as RunGameOnGlInChild, in a fresh
// folder `tag`_<pid>, the generated data linked): when the engine ended
// well, the child writes what it measured with write(file), and the text of
// that file comes back. Empty, with the reason in *skip, when the data is
// not built or there is no OpenGL context; a run that failed otherwise
// fails the test.
std::string RunMeasuredOnGl(const char* tag, kiva::GameCallbacks game, const char* name,
                            void (*write)(const std::string& file), std::string* skip);

// Engine settings every one-frame picture test starts from: an 800x600
// window, unpaced frames, the graphics service only, no log window.
void InitGraphicsOnly(const char* applicationName);

// The whole file, or an empty string if it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Red, green, blue of pixel (x, y) (top-left origin) of an 800x600 24-bit BMP.
uint32_t BmpPixel(const std::string& bmp, int x, int y);

// Empty when SDL's offscreen driver gives an OpenGL context, else why not.
// Video and the GL library stay loaded to the end of the process, so the
// driver is loaded once however often the engine starts and stops, and its
// one-time allocations stay attributable to it.
std::string ProbeOffscreenGL();

// The back buffer's top-left w x h pixels as 0xRRGGBB, all zero if it
// cannot be locked.
std::vector<uint32_t> ReadBackBuffer(int w, int h);
// The same into *out, whose room is kept from one picture to the next: a
// run that reads back every few frames neither maps nor clears a fresh
// buffer each time.
void ReadBackBuffer(int w, int h, std::vector<uint32_t>* out);

// Red, green and blue each within `tol` of each other.
bool Near(uint32_t a, uint32_t b, int tol);

// The engine's current folder is the program's folder: links the generated
// data (${TR2_BINARY_DIR}/mdl, data, se.dat, bgm.dat) beside the test
// program. False, with the reason, when the data is not built.
bool LinkGeneratedData(std::string* why);

}  // namespace enginerun
