// One netplay frame's key exchange on loopback: the game's link on 127.0.0.1
// samples its side every d frames and sends the block, a second link on
// 127.0.0.2 plays the peer and sends the same block back as its own, and the
// frame polls, applies the remote word (waiting when it has not arrived) and
// the local one. The counter delay_frames is the input delay the words were
// actually applied with (-1 when any frame got another word).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "game/battle/battlenet.h"
#include "game/battle/player.h"
#include "game/shell/netconfig.h"
#include "game/shell/padinput.h"
#include "game/shell/replay.h"
#include "game/shell/udplink.h"
#include "tests/support/lossy_link.h"
#include "tests/support/manual_clock.h"

namespace {

constexpr int kFrames = 11000;
constexpr int kLocal = 0;
constexpr int kRemote = 1;

uint16_t FreePort() {
  const platform::UdpHandle h = platform::UdpOpen(0x7F000001, 0);
  const uint16_t port = platform::UdpLocalEndpoint(h).port;
  platform::UdpClose(h);
  return port;
}

ButtonWord Sampled(int frame) { return static_cast<ButtonWord>((frame * 37 + 11) & 0x3FF); }

void ResetMatch() {
  for (auto& k : ReplayData.keys) k.assign(12000, BUTTON_NOT_RECEIVED);
  GameFrame = 0;
  GameMatchOver = 0;
}

void BM_NetplayFrame(benchmark::State& state) {
  const int d = static_cast<int>(state.range(0));
  NetworkInit();
  NetworkConfigSetDefaults();
  NetConfig.inputDelay = d;
  NetConfig.playSide = kLocal;
  NetplaySetTimings(NetplayTimings{});
  NetplayReset();
  NetworkLink peer;
  const uint16_t port = FreePort();
  if (port == 0 || !NetworkSetBindAddress("127.0.0.1") || !NetworkSetBindAddress(peer, "127.0.0.2") ||
      !NetworkOpen("127.0.0.2", port) || !NetworkOpen(peer, "127.0.0.1", port)) {
    state.SkipWithError("loopback links could not be opened");
    return;
  }
  peer.receiveWaitMs = 1000;
  ResetMatch();
  int delay = d;
  NetPacket in{};
  for (auto _ : state) {
    if (GameFrame % d == 0) {
      const ButtonWord w = Sampled(GameFrame);
      for (int f = GameFrame + d; f < GameFrame + 2 * d; ++f) ReplayData.keys[kLocal][static_cast<size_t>(f)] = w;
      GameSendKeyInfo(kLocal, w);
      // The peer's side of the frame: its block for the same frames.
      if (!NetworkReceive(peer, &in, sizeof in) || !NetworkSendPacket(peer, in)) {
        state.SkipWithError("a datagram was lost on loopback");
        break;
      }
    }
    ButtonWord remote = 0;
    ButtonWord local = 0;
    GamePollNetPackets(kRemote);
    GameApplyKeyInfo(kRemote, GameFrame, &remote);
    GameApplyKeyInfo(kLocal, GameFrame, &local);
    const ButtonWord expected = GameFrame < d ? static_cast<ButtonWord>(BUTTON_NOT_RECEIVED) : Sampled(GameFrame / d * d - d);
    if (remote != expected || local != expected) delay = -1;
    if (GameMatchOver != 0) {
      state.SkipWithError("the peer was given up");
      break;
    }
    if (++GameFrame == kFrames) {
      state.PauseTiming();
      ResetMatch();
      state.ResumeTiming();
    }
  }
  state.counters["delay_frames"] = delay;
  state.counters["waits"] = NetplayGetStats().waits;
  state.SetItemsProcessed(state.iterations());
  NetworkClose();
  NetworkClose(peer);
  NetworkSetBindAddress(nullptr);
  NetplaySetTimings(NetplayTimings{});
}
BENCHMARK(BM_NetplayFrame)->Arg(1)->Arg(2)->Arg(3)->Arg(6);

// The poll a frame makes when nothing waits.
void BM_NetplayPollIdle(benchmark::State& state) {
  NetworkInit();
  const uint16_t port = FreePort();
  if (port == 0 || !NetworkSetBindAddress("127.0.0.1") || !NetworkOpen("127.0.0.2", port)) {
    state.SkipWithError("loopback link could not be opened");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(GamePollNetPackets(kRemote));
  NetworkClose();
  NetworkSetBindAddress(nullptr);
}
BENCHMARK(BM_NetplayPollIdle);

// Stall time against loss: a whole match of three minutes (10800 frames) of
// two machines' exchanges through a relay that loses the given share of the
// key datagrams (blocks, copies and resend answers alike), on a clock of 16 ms
// frames. One iteration is one match, with a seed of its own. Counters:
// longest_stall_ms, the longest wait of either machine for a missing word
// over all matches; held_pct, the share of the time the machines held their
// frames; stalls_per_min, waits longer than 100 ms per minute of play;
// requests_per_min, resend requests per minute.
ButtonWord MatchWord(int side, int frame) { return static_cast<ButtonWord>((frame * 37 + side * 101 + 11) & 0x3FF); }

void BM_NetplayLossyMatch(benchmark::State& state) {
  constexpr int kMatchFrames = 10800;
  const int loss = static_cast<int>(state.range(0));
  ManualClock clock;
  NetplaySetTimings(NetplayTimings{});
  uint32_t longest = 0;
  int64_t held = 0, frames = 0, stalls = 0, requests = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    const uint16_t port = FreePort();
    lossylink::Relay relay(port, loss, seed++);
    lossylink::Peer machines[2];
    bool started = relay.Ok();
    for (int side = 0; side < 2 && started; ++side) {
      machines[side].side = side;
      machines[side].overFrame = kMatchFrames;
      machines[side].decidedFrame = kMatchFrames;
      started = machines[side].Start(port, 2, &MatchWord);
    }
    if (!started) {
      state.SkipWithError("loopback links could not be opened");
      break;
    }
    uint32_t waitStart[2] = {0, 0};
    bool waiting[2] = {false, false};
    // A machine at the end goes on answering until the other is there too.
    for (int tick = 0; tick < 20 * kMatchFrames && (machines[0].frame < kMatchFrames || machines[1].frame < kMatchFrames);
         ++tick) {
      clock.now += 16;
      for (lossylink::Peer& m : machines) {
        const bool before = m.net.State() == NET_STATE_WAITING;
        const NetFrame f = m.Tick();
        relay.Pump();
        held += f == NET_FRAME_HOLD && m.frame < kMatchFrames ? 1 : 0;
        const int i = m.side;
        if (!before && m.net.State() == NET_STATE_WAITING) {
          waiting[i] = true;
          waitStart[i] = clock.now;
        } else if (waiting[i] && m.net.State() != NET_STATE_WAITING) {
          waiting[i] = false;
          if (clock.now - waitStart[i] > 100) ++stalls;
        }
      }
    }
    for (const lossylink::Peer& m : machines) {
      longest = std::max(longest, m.net.Stats().longestWaitMs);
      requests += m.net.Stats().requests;
    }
    frames += 2 * kMatchFrames;
  }
  const double minutes = static_cast<double>(frames) / 2.0 / 3600.0;
  state.counters["longest_stall_ms"] = longest;
  state.counters["held_pct"] = frames > 0 ? 100.0 * static_cast<double>(held) / static_cast<double>(held + frames) : 0.0;
  state.counters["stalls_per_min"] = minutes > 0 ? static_cast<double>(stalls) / minutes : 0.0;
  state.counters["requests_per_min"] = minutes > 0 ? static_cast<double>(requests) / minutes : 0.0;
  state.SetItemsProcessed(frames);
  NetplaySetTimings(NetplayTimings{});
}
BENCHMARK(BM_NetplayLossyMatch)->Arg(0)->Arg(1)->Arg(3)->Arg(10)->Arg(20)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
