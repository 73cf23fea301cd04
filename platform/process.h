// Starting a separate program of ours that runs beside this one.
#pragma once

namespace platform {

// Starts the program "name" found in the folder of this executable (the
// current directory when that folder is unknown), with argv[0] = name and
// the current directory and environment of this process. Does not wait for
// it. True on success; on failure *errorCode (when given) holds the system's
// error number.
bool StartProgramBeside(const char* name, int* errorCode);
// Collects programs started above that have ended (never waits).
void ReapStartedPrograms();

}  // namespace platform
