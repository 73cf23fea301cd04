// Starting separate programs of ours that run beside this one, and the
// terminal that command-line programs run in.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Collects programs started here that have ended (never waits).
void ReapStartedPrograms();

// Where a program of ours lies: "<folder>/<name>", else "<folder>/tools/<name>"
// (where the build puts its tools); only an executable file counts. Empty when
// neither is there. The first form looks in this executable's folder.
std::string FindProgramBeside(const char* name);
std::string FindProgramBeside(const char* name, const std::string& folder);
// The first executable "name" in the folders of a PATH-style list; empty when
// none.
std::string FindOnPath(const char* name, const char* pathList);
// The desktop's terminal program: "x-terminal-emulator" (the system's chosen
// one), else "xterm", looked up in pathList; empty when there is none.
std::string FindTerminal(const char* pathList);
// The command that opens `program` in `terminal`: the program shows its state
// and its help, then a shell stays open in its folder to run it again with
// options.
std::vector<std::string> TerminalCommand(const std::string& terminal, const std::string& program);
// Starts argv[0] (a path) with the arguments; does not wait. True on success,
// else *errorCode holds the system's error number.
bool StartProcess(const std::vector<std::string>& argv, int* errorCode);

}  // namespace platform
