// The datagram fuzz targets' loopback: the game's link bound to 127.0.0.1
// with its peer at 127.0.0.2, a plain socket standing for that peer and one
// for a stranger (127.0.0.3), all on one port picked from the process id.
// Everything stays on this machine's loopback addresses.
#pragma once
#include <unistd.h>

#include <cstdint>

#include "game/shell/udplink.h"
#include "platform/udp.h"

namespace fuzz {

struct Loopback {
  uint16_t port = 0;
  platform::UdpHandle peer = platform::kUdpInvalid;
  platform::UdpHandle stranger = platform::kUdpInvalid;
  bool ok = false;

  // Opens the game's link and both sockets once; false when the loopback
  // cannot be used (the target then runs its in-process part only).
  static Loopback& Get() {
    static Loopback l = [] {
      Loopback x;
      NetworkInit();
      for (int tries = 0; tries < 20 && !x.ok; ++tries) {
        x.port = static_cast<uint16_t>(21000 + (::getpid() * 7 + tries * 131) % 40000);
        NetworkSetBindAddress("127.0.0.1");
        if (!NetworkOpen("127.0.0.2", x.port)) continue;
        x.peer = platform::UdpOpen(0x7F000002, x.port);
        x.stranger = platform::UdpOpen(0x7F000003, x.port);
        x.ok = x.peer != platform::kUdpInvalid && x.stranger != platform::kUdpInvalid;
        if (!x.ok) {
          platform::UdpClose(x.peer);
          platform::UdpClose(x.stranger);
          NetworkClose();
        }
      }
      return x;
    }();
    if (l.ok && !NetworkIsOpen()) {  // a quit closes the link: open it again
      NetworkSetBindAddress("127.0.0.1");
      l.ok = NetworkOpen("127.0.0.2", l.port);
    }
    return l;
  }

  // Sends from the peer (or the stranger) to the game's link.
  void Send(const uint8_t* data, size_t size, bool fromStranger) const {
    platform::UdpSendTo(fromStranger ? stranger : peer, platform::UdpEndpoint{0x7F000001, port}, data, size);
  }

  // Takes whatever still waits for the link off its queue.
  static void Drain() {
    NetPacket p{};
    for (int i = 0; i < 256 && NetworkPendingBytes() > 0; ++i)
      if (!NetworkReceive(&p, kNetPacketSize)) break;
  }
};

}  // namespace fuzz
