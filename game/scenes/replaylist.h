// The replay list of the title menu (MENU_REPLAY): the saved replays with
// their characters, kind, and date, ten rows at a time. WA loads the chosen
// replay at once and leaves for its playback; a file that can no longer be
// played is refused on the spot. An empty list is left by WA as by DASH.
#pragma once
#include "game/shell/replay.h"

// The first row of the ten-row window for a cursor over count replays.
int ReplayListWindowStart(int cursor, int count);
// The kind shown for a replay: its difficulty (0..2) for an arcade run, the
// difficulty + 3 against the computer, 6 two players, 7 network; 0..7.
int ReplayListKind(const ReplayHeader& header);

// The handler of MENU_REPLAY.
void MenuUpdateReplayList();
// The screen, while its level is above 0.
void MenuDrawReplayList();
