// The pause menu of a local battle: PAUSE on either local device stops the
// battle and opens an overlay with a short menu (return; retry, leave
// practice or stop the replay; surrender), moved with UP and DOWN, decided
// with WA, the selected row's help line shown in the announcement banner.
//
// The battle calls PauseCheck at the end of every unpaused frame, runs only
// PauseUpdate while PauseIsOpen, draws PauseDraw over its picture, and ends
// the match when the menu has set GameMatchOver.
//
// Each local device keeps its own button edge states, and both are read on
// every paused frame, so a PAUSE key still held when the menu closes reads
// as held (not as a new press) and does not open the menu again.
#pragma once
#include <cstdint>

#include "game/shell/padinput.h"

// Menu states.
enum : int32_t { PAUSE_STATE_NONE = 0, PAUSE_STATE_OPENING = 10, PAUSE_STATE_MENU = 100, PAUSE_STATE_CLOSING = 900 };

// Frames of battle before PAUSE is taken.
constexpr int32_t kPauseFirstFrame = 250;
// Change of the overlay's opacity per update.
constexpr float kPauseAlphaStep = 0.075f;

struct PauseState {
  uint8_t active;            // 1 while the overlay is open; the battle stands still
  int32_t owner;             // the local device (0 or 1) that opened it; only it steers
  int32_t state;             // PAUSE_STATE_*
  int32_t frames;            // updates since opening; picks the noise frame
  int32_t cursor;            // selected row, 0 at the top
  float alpha;               // 0..1 opacity of the whole overlay
  ButtonStates buttons[2];   // edge states per local device
};
extern PauseState Pause;

void PauseInit();
void PauseExit();
// At the end of an unpaused battle frame: opens the menu when a local device
// has just pressed PAUSE (not before frame 250, not in a network battle, not
// once the match is over or while the finish text runs).
void PauseCheck();
// One frame of the open menu.
void PauseUpdate();
// The overlay (only while open), over everything else of the battle.
void PauseDraw();
// One noise strip at offset d from the screen's centre line (y down).
void PauseDrawRow(int d);
// The help line of the selected row in the announcement banner.
void PauseAnnounce();
bool PauseIsOpen();
// Rows of this match's menu: 2 in practice and replay playback, else 3.
int PauseRowCount();
