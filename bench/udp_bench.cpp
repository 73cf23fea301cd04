// Round trip of key-information packets between two links on loopback
// (127.0.0.1 and 127.0.0.2, one port): send, wait for it on the other side,
// answer, wait for the answer.
#include <benchmark/benchmark.h>

#include "game/shell/udplink.h"

namespace {

uint16_t FreePort() {
  const platform::UdpHandle h = platform::UdpOpen(0x7F000001, 0);
  const uint16_t port = platform::UdpLocalEndpoint(h).port;
  platform::UdpClose(h);
  return port;
}

void BM_KeyInfoRoundTrip(benchmark::State& state) {
  NetworkLink a;
  NetworkLink b;
  const uint16_t port = FreePort();
  if (port == 0 || !NetworkSetBindAddress(a, "127.0.0.1") || !NetworkSetBindAddress(b, "127.0.0.2") ||
      !NetworkOpen(a, "127.0.0.2", port) || !NetworkOpen(b, "127.0.0.1", port)) {
    state.SkipWithError("loopback links could not be opened");
    return;
  }
  a.receiveWaitMs = 1000;
  b.receiveWaitMs = 1000;
  KeyInfoPacket k{};
  k.type = kNetKeyInfo;
  uint16_t frame = 0;
  NetPacket in{};
  for (auto _ : state) {
    k.frame = frame++;
    k.words[0] = k.copies[0] = static_cast<ButtonWord>(frame & 0x7FF);
    if (!NetworkSendPacket(a, FromKeyInfoPacket(k)) || !NetworkReceive(b, &in, sizeof in) ||
        !NetworkSendPacket(b, in) || !NetworkReceive(a, &in, sizeof in)) {
      state.SkipWithError("a packet was lost on loopback");
      break;
    }
    benchmark::DoNotOptimize(in);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  NetworkClose(a);
  NetworkClose(b);
}
BENCHMARK(BM_KeyInfoRoundTrip);

// The pending-count query a battle frame makes when nothing waits.
void BM_PendingBytesIdle(benchmark::State& state) {
  NetworkLink a;
  const uint16_t port = FreePort();
  if (port == 0 || !NetworkSetBindAddress(a, "127.0.0.1") || !NetworkOpen(a, "127.0.0.2", port)) {
    state.SkipWithError("loopback link could not be opened");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(NetworkPendingBytes(a));
  NetworkClose(a);
}
BENCHMARK(BM_PendingBytesIdle);

}  // namespace
