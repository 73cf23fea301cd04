// Failed saves, told to the player. Every save of the game (settings, system
// data, ranking, replays, screenshots) writes a new file beside the old one
// and puts it in place only when it is whole, so a failure keeps the old
// file; this module says so on stderr, always, and keeps the text for the
// scene or dialog that has a place to show it.
#pragma once

// Reports that the file at path could not be saved; error is the system's
// error number of the failure (0: unknown). Returns the text written.
const char* ReportSaveFailure(const char* path, int error);
// How many failures were reported so far: a caller compares the count before
// and after a save to know whether that save reported one.
int SaveFailureCount();
// The text of the last failure ("" before the first).
const char* LastSaveFailure();
