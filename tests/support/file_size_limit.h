// Writes cut short as on a full disk, in a child process.
#pragma once
#include <cstdint>
#include <functional>

// Runs body() in a child process whose files cannot grow past `bytes` (a
// file size limit: a write beyond it fails with EFBIG instead of ending the
// process), so a writer meets a disk that fills up part way through a file.
// Returns body's result as the child's exit code; -1 when the child did not
// end normally or the limit could not be set.
int RunWithFileSizeLimit(uint64_t bytes, const std::function<int()>& body);
