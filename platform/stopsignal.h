// The stop signals: SIGINT (Ctrl+C) and SIGTERM end the program in order. The
// handler only notes the signal; the dialog loops and the window's message
// pump look at it and close what is open, so a save in progress finishes,
// the single-copy lock is released and the program reports 128 + the signal
// as its exit code. A second stop signal while the first is being handled
// ends the program at once, with 128 + that second signal.
#pragma once

namespace platform {

// Installs the handler of SIGINT and SIGTERM, for every thread of the
// process. A system call the signal interrupts goes on (SA_RESTART): nothing
// the program waits on blocks for long, and the loops look at the stop
// between their waits. Until then, and after RemoveStopSignalHandlers, the
// signals end the process at once as usual.
void InstallStopSignalHandlers();
// Puts back what the signals did before InstallStopSignalHandlers and forgets
// a signal received and a hold.
void RemoveStopSignalHandlers();
// Holds SIGINT and SIGTERM back for the rest of the process, whichever of its
// threads the system gives them to: once the run's last line is decided, no
// later signal ends it with another exit code (a stop that comes now is only
// noted, as the first stop when there was none). Installs the handler when
// it is not in place. Called as the process ends; nothing undoes it.
void HoldStopSignals();
// The first stop signal received since the handlers were installed, or 0.
int StopSignalNumber();
// 128 + StopSignalNumber(), or 0 when no stop signal arrived.
int StopExitCode();
// "SIGINT", "SIGTERM", or "" when no stop signal arrived.
const char* StopSignalName();

}  // namespace platform
