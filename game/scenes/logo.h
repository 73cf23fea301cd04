// The logo scene (scene 1): the first scene after start-up. Two full-screen
// logo pictures one after the other, each faded in and out, then the title
// menu. WA skips the picture on show.
#pragma once
#include <cstdint>

#include "game/shell/padinput.h"

namespace kiva {
class Surface;
}

enum LogoStateId : int32_t { LOGO_BLACK = 0, LOGO_FIRST = 10, LOGO_FIRST_OUT = 15, LOGO_SECOND = 20, LOGO_SECOND_OUT = 25 };

struct LogoData {
  int32_t state;
  int32_t frame;
  ButtonStates buttons;
  kiva::Surface* first;   // "brack"
  kiva::Surface* second;  // "kestor"
};
extern LogoData Logo;

void LogoUpdate();
void LogoInit();
void LogoExit();
// Releases the two pictures (LogoExit, and the game's exit in the logo).
void LogoReleaseObjects();
void LogoDraw();
