/*
 * Runs the tr2 program through the shell as a child process, then reads back its exit code and its
 * battle report line.
 */
#include "support/tr2_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace tr2run {

std::string Tr2Path() {
  const char* bin = std::getenv("TR2_BINARY_DIR");
  if (bin == nullptr) return "";
  const std::string path = std::string(bin) + "/tr2";
  return access(path.c_str(), X_OK) == 0 ? path : "";
}

std::string Quote(const std::string& text) {
  std::string q = "'";
  for (char c : text) {
    if (c == '\'') {
      // A quote inside the text is closed, escaped and reopened, so it's becomes 'it'\''s'.
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

int RunTr2(const std::string& args, const std::string& folder, std::string* output) {
  // Both folder variables apply only to this one command. 2>&1 sends stderr into the same pipe, so
  // output gets both streams.
  const std::string cmd = "TR2_DOCUMENTS_DIR=" + Quote(folder) + " TR2_LOCK_DIR=" + Quote(folder) + " " +
                          Quote(Tr2Path()) + " " + args + " 2>&1";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ReadBattleEnd(const std::string& output, const std::string& prefix, int32_t* lastFrame, uint64_t* hash) {
  const std::string start = prefix + ": last frame ";
  size_t at = output.find(start);
  if (at == std::string::npos) return false;
  // The line runs to its newline, or to the end of output when it is the last line; only the first
  // matching line is read.
  const std::string line = output.substr(at, output.find('\n', at) - at);
  int frame = 0;
  if (std::sscanf(line.c_str() + start.size(), "%d", &frame) != 1) return false;
  const size_t state = line.find("final state ");
  uint64_t h = 0;
  // 12 is the length of "final state ", and the hash is read as hex. The outputs are written only
  // when both numbers parse.
  if (state == std::string::npos || std::sscanf(line.c_str() + state + 12, "%" SCNx64, &h) != 1) return false;
  *lastFrame = frame;
  *hash = h;
  return true;
}

}  // namespace tr2run
