/*
 * Loopback helpers for network tests. RawSocket wraps one UDP handle. FreeLoopbackPort probes for
 * a port the three addresses share. RunProxy relays datagrams between two child processes with
 * seeded loss, duplication and reordering until both exit.
 */
#include "support/udp_peer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstring>

namespace udppeer {

bool RawSocket::Receive(NetPacket* p, int waitMs, platform::UdpEndpoint* from) const {
  unsigned char data[64];
  size_t length = 0;
  platform::UdpEndpoint sender;
  if (platform::UdpReceive(h, data, sizeof data, waitMs, &length, &sender) != platform::UdpStatus::Ok) return false;
  *p = NetPacket{};
  // A datagram shorter than a NetPacket leaves the rest of the packet zero; a longer one is cut to
  // the packet's size.
  std::memcpy(p, data, length < sizeof *p ? length : sizeof *p);
  if (from != nullptr) *from = sender;
  return true;
}

uint16_t FreeLoopbackPort() {
  for (int tries = 0; tries < 50; ++tries) {
    // Port 0 lets the system choose. The same number is then tried on the other addresses, and all
    // four sockets are closed again, so the port is only known to be free at this moment.
    const platform::UdpHandle a = platform::UdpOpen(kAddrA, 0);
    const uint16_t port = platform::UdpLocalEndpoint(a).port;
    const platform::UdpHandle b = platform::UdpOpen(kAddrB, port);
    const platform::UdpHandle c = platform::UdpOpen(kAddrC, port);
    // The proxy's stranger sends from the next port.
    const platform::UdpHandle s = platform::UdpOpen(kAddrC, static_cast<uint16_t>(port + 1));
    const bool ok = a != platform::kUdpInvalid && b != platform::kUdpInvalid && c != platform::kUdpInvalid &&
                    s != platform::kUdpInvalid && port != 0 && port < 65535;
    platform::UdpClose(a);
    platform::UdpClose(b);
    platform::UdpClose(c);
    platform::UdpClose(s);
    if (ok) return port;
  }
  return 0;
}

ProxyCounts RunProxy(uint16_t port, const ProxyOptions& o, const pid_t pids[2], int status[2],
                     std::chrono::seconds deadlineAfter, const ProxyFuzz& fuzz) {
  ProxyCounts counts;
  RawSocket proxy(kAddrC, port);
  RawSocket stranger(kAddrC, static_cast<uint16_t>(port + 1));
  EXPECT_NE(proxy.h, platform::kUdpInvalid) << "the proxy's socket";
  // The fixed seed means the same datagram order gives the same losses. roll(0) is never true.
  uint32_t rng = 12345;
  auto roll = [&rng](int pct) {
    rng = rng * 1103515245u + 12345u;
    return static_cast<int>((rng >> 16) % 100) < pct;
  };
  NetPacket held{};
  uint32_t heldTo = 0;
  int fuzzIndex = 0;
  bool alive[2] = {true, true};
  const auto deadline = std::chrono::steady_clock::now() + deadlineAfter;
  while ((alive[0] || alive[1]) && std::chrono::steady_clock::now() < deadline) {
    for (int i = 0; i < 2; ++i) {
      if (alive[i] && waitpid(pids[i], &status[i], WNOHANG) == pids[i]) alive[i] = false;
    }
    NetPacket p{};
    platform::UdpEndpoint from;
    // When no datagram arrives within 5 ms, the held one is sent, so a reordered datagram is not
    // stuck once traffic stops.
    if (proxy.h == platform::kUdpInvalid || !proxy.Receive(&p, 5, &from)) {
      if (heldTo != 0) proxy.Send(heldTo, port, held);
      heldTo = 0;
      continue;
    }
    const uint32_t to = from.address == kAddrA ? kAddrB : kAddrA;
    if (roll(o.lossPct)) {
      ++counts.lost;
      continue;
    }
    // At most one datagram is held, and heldTo 0 means none. It goes out after the next forwarded
    // one, which swaps their order.
    if (heldTo == 0 && roll(o.reorderPct)) {
      ++counts.reordered;
      held = p;
      heldTo = to;
      continue;
    }
    proxy.Send(to, port, p);
    if (roll(o.dupPct)) {
      ++counts.duplicated;
      proxy.Send(to, port, p);
    }
    if (heldTo != 0) {
      proxy.Send(heldTo, port, held);
      heldTo = 0;
    }
    ++counts.forwarded;
    // Held datagrams count as reordered, not forwarded. With fuzzEvery 3, fuzz runs after the 3rd,
    // 6th and each later multiple of 3.
    if (fuzz && o.fuzzEvery > 0 && counts.forwarded % o.fuzzEvery == 0) fuzz(proxy, stranger, to, fuzzIndex++);
  }
  // Survivors of the deadline are killed and then reaped with a blocking wait, so status holds
  // their end.
  for (int i = 0; i < 2; ++i) {
    if (alive[i]) {
      kill(pids[i], SIGKILL);
      waitpid(pids[i], &status[i], 0);
      ADD_FAILURE() << "process " << i << " did not finish";
    }
  }
  return counts;
}

}  // namespace udppeer
