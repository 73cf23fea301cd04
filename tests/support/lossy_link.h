// Two machines' key exchange in one process, stepped frame by frame: a relay
// on 127.0.0.3 between the links of 127.0.0.1 and 127.0.0.2 (one port) that
// loses a seeded share of the key datagrams (type 30: the blocks, the copies
// that later datagrams carry and the resend answers alike), and the exchange
// of a peer machine whose battle is not run (its own NetSession on its own
// link and key vectors, its words from a script).
//
// Header only: the benchmarks use it as well as the tests.
#pragma once
#include <cstdint>
#include <vector>

#include "game/battle/battlenet.h"
#include "game/shell/padinput.h"
#include "game/shell/udplink.h"
#include "platform/udp.h"

namespace lossylink {

constexpr uint32_t kAddrA = 0x7F000001;  // 127.0.0.1
constexpr uint32_t kAddrB = 0x7F000002;  // 127.0.0.2
constexpr uint32_t kAddrC = 0x7F000003;  // 127.0.0.3, the relay
constexpr size_t kKeyWords = 12000;

// Carries every datagram that waits at the relay to the other machine, but
// drops type-30 datagrams with the given chance (a seeded sequence: the same
// seed loses the same datagrams of the same traffic), and the first
// quitsToLose quit datagrams.
class Relay {
 public:
  Relay(uint16_t port, int lossPercent, uint32_t seed)
      : port_(port), loss_(lossPercent), rng_(seed), h_(platform::UdpOpen(kAddrC, port)) {}
  ~Relay() { platform::UdpClose(h_); }
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;
  bool Ok() const { return h_ != platform::kUdpInvalid; }
  void Pump() {
    unsigned char data[64];
    size_t length = 0;
    platform::UdpEndpoint from;
    while (Ok() && platform::UdpReceive(h_, data, sizeof data, 0, &length, &from) == platform::UdpStatus::Ok) {
      if (from.address != kAddrA && from.address != kAddrB) continue;
      if (length > 0 && data[0] == kNetKeyInfo && Roll()) {
        ++lost;
        continue;
      }
      if (length > 0 && data[0] == kNetQuit && quitsToLose > 0) {
        --quitsToLose;
        ++lostQuits;
        continue;
      }
      platform::UdpSendTo(h_, platform::UdpEndpoint{from.address == kAddrA ? kAddrB : kAddrA, port_}, data, length);
      ++forwarded;
    }
  }
  int lost = 0, forwarded = 0;
  // The next quit datagrams (type 19) to lose, whoever sends them.
  int quitsToLose = 0;
  int lostQuits = 0;

 private:
  bool Roll() {
    rng_ = rng_ * 1103515245u + 12345u;
    return static_cast<int>((rng_ >> 16) % 100) < loss_;
  }
  uint16_t port_;
  int loss_;
  uint32_t rng_;
  platform::UdpHandle h_;
};

// The other machine of a match: its exchange and its frame counter. Its
// battle is not run: its side's words come from `word`, and the frames on
// which its match is decided and over are given (as its battle would reach
// them, the same frames as this machine's).
struct Peer {
  using WordFn = ButtonWord (*)(int side, int frame);
  NetworkLink link;
  std::vector<ButtonWord> keys[2];
  int32_t frame = 0;
  int32_t matchState = 0;
  uint8_t over = 0;
  NetSession net;
  int side = 1;
  int decidedFrame = 1 << 30;
  int overFrame = 1 << 30;
  WordFn word = nullptr;
  // Its exchange's timings (null: the shared ones), e.g. a machine of an
  // earlier build that asks for a missing word only after 15 s.
  const NetplayTimings* timings = nullptr;

  // Its link from 127.0.0.2 (side 2; side 1: 127.0.0.1) to the relay, and
  // its exchange's handshake begun.
  bool Start(uint16_t port, int delay, WordFn words) {
    word = words;
    const char* bind = side == 0 ? "127.0.0.1" : "127.0.0.2";
    if (!NetworkSetBindAddress(link, bind) || !NetworkOpen(link, "127.0.0.3", port)) return false;
    for (auto& k : keys) k.assign(kKeyWords, BUTTON_NOT_RECEIVED);
    NetBinding b;
    b.link = &link;
    b.keys[0] = &keys[0];
    b.keys[1] = &keys[1];
    b.frame = &frame;
    b.matchState = &matchState;
    b.matchOver = &over;
    net.Bind(b);
    net.SetTimings(timings);
    net.Reset(side, delay);
    net.StartSync();
    return true;
  }
  ~Peer() {
    if (link.open) NetworkClose(link);
  }
  // One frame of the machine: the exchange's step and, when the frame runs,
  // its sample (every d frames until the match is over) and its count.
  NetFrame Tick() {
    matchState = frame >= decidedFrame ? 2 : 0;
    over = frame >= overFrame ? 1 : 0;
    const NetFrame f = net.Step(nullptr);
    if (f != NET_FRAME_RUN) return f;
    if (over == 0 && frame % net.Delay() == 0) net.Sample(side, word(side, frame));
    ++frame;
    return f;
  }
};

}  // namespace lossylink
