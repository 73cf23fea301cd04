// Whole battles run from the command line without a window: a computer
// against computer battle recorded as a replay file, and a replay file played
// back and checked against what it recorded (winner and frame count).
#pragma once
#include <cstdio>

#include "game/shell/replay.h"
#include "game/shell/tables.h"

// Runs a computer-vs-computer battle of PELLA against LUMEN on stage BF and
// saves its replay to path. Returns 0 on success.
int RunDemoBattle(const char* path, std::FILE* out);

// Plays the replay at path back; returns 0 when the battle ends with the
// winner the file recorded, 1 when it does not, 2 when the file is refused.
int RunReplayCheck(const char* path, std::FILE* out);
