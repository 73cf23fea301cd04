// Fuzzes the replay reader: the input is the replay file. An accepted replay
// is turned into its match setup and its keys are read back, as playback
// does.
#include <string>

#include "game/shell/replay.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteTemp("tmr2_000.rpl", data, size);
  if (path.empty()) return 0;
  ReplayRecord r;
  r.header = ReplayHeader{};
  if (!ReplayLoad(path.c_str(), r)) {
    fuzz::Check(ReplayLastError() != nullptr && ReplayLastError()[0] != '\0', "a refused replay without a reason");
    return 0;
  }
  fuzz::Check(ReplayCheckHeader(r.header, size) == nullptr, "a loaded replay fails its own header check");
  const MatchSetupData m = ReplayMatchSetup(r.header);
  (void)m;
  const int frames = r.header.frameCount;
  for (int side = -1; side <= 2; ++side)
    for (int f : {-1, 0, frames / 2, frames - 1, frames, frames + 1}) ReplayGetKey(r, side, f);
  return 0;
}
