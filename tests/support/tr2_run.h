// Starting the tr2 program from a test as a player or CI would: a separate
// process with its own documents folder, its output and exit code read back.
#pragma once
#include <cstdint>
#include <string>

namespace tr2run {

// The tr2 program beside the tests (${TR2_BINARY_DIR}/tr2); empty when it is
// not built.
std::string Tr2Path();

// Runs tr2 with the arguments (already quoted for the shell), saves and the
// single-copy lock in `folder`; returns its exit code (-1 when it did not
// exit normally) and appends stdout and stderr to output.
int RunTr2(const std::string& args, const std::string& folder, std::string* output);

// The shell-quoted form of a path.
std::string Quote(const std::string& text);

// From a battle report line "<prefix>: last frame N, ..., final state H":
// N and H; false when output has no such line.
bool ReadBattleEnd(const std::string& output, const std::string& prefix, int32_t* lastFrame, uint64_t* hash);

}  // namespace tr2run
