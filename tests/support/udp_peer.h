// Loopback stand-ins for the other machines of a network test: a plain
// socket playing a peer, a stranger or a proxy, and a proxy on 127.0.0.3
// that forwards the datagrams of two game processes (127.0.0.1 and
// 127.0.0.2, one port) while it loses, duplicates and reorders some of them
// and adds malformed ones of its own.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "game/shell/udplink.h"
#include "platform/udp.h"

namespace udppeer {

constexpr uint32_t kAddrA = 0x7F000001;  // 127.0.0.1
constexpr uint32_t kAddrB = 0x7F000002;  // 127.0.0.2
constexpr uint32_t kAddrC = 0x7F000003;  // 127.0.0.3: test peers, strangers and the proxy

// A plain socket standing for a peer, a proxy or a stranger.
struct RawSocket {
  platform::UdpHandle h = platform::kUdpInvalid;
  RawSocket(uint32_t address, uint16_t port) { h = platform::UdpOpen(address, port); }
  ~RawSocket() { platform::UdpClose(h); }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;
  bool Send(uint32_t address, uint16_t port, const void* data, size_t size) const {
    return platform::UdpSendTo(h, platform::UdpEndpoint{address, port}, data, size);
  }
  bool Send(uint32_t address, uint16_t port, const NetPacket& p) const { return Send(address, port, &p, sizeof p); }
  // One datagram (the first 16 bytes of it, zero-filled), or false after the wait.
  bool Receive(NetPacket* p, int waitMs, platform::UdpEndpoint* from = nullptr) const;
};

// A port that is free on 127.0.0.1, 127.0.0.2 and 127.0.0.3 now (0 when
// none was found).
uint16_t FreeLoopbackPort();

struct ProxyOptions {
  int lossPct = 0, dupPct = 0, reorderPct = 0;
  int fuzzEvery = 0;  // a malformed datagram after this many forwarded ones
};
struct ProxyCounts {
  int lost = 0, duplicated = 0, reordered = 0, forwarded = 0;
};
// Sends the malformed datagram number `index` toward `to`, from the proxy
// (the peer's address as the machine sees it) or from a stranger.
using ProxyFuzz = std::function<void(const RawSocket& proxy, const RawSocket& stranger, uint32_t to, int index)>;

// Forwards between 127.0.0.1 and 127.0.0.2 through 127.0.0.3:port until both
// processes have ended, and reaps them into status. A process still running
// after `deadline` (reached only when something hangs) is killed and
// reported as a test failure.
ProxyCounts RunProxy(uint16_t port, const ProxyOptions& options, const pid_t pids[2], int status[2],
                     std::chrono::seconds deadline, const ProxyFuzz& fuzz = {});

}  // namespace udppeer
