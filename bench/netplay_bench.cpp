// One netplay frame's key exchange on loopback: the game's link on 127.0.0.1
// samples its side every d frames and sends the block, a second link on
// 127.0.0.2 plays the peer and sends the same block back as its own, and the
// frame polls, applies the remote word (waiting when it has not arrived) and
// the local one. The counter delay_frames is the input delay the words were
// actually applied with (-1 when any frame got another word).
#include <benchmark/benchmark.h>

#include "game/battle/battlenet.h"
#include "game/battle/player.h"
#include "game/shell/netconfig.h"
#include "game/shell/padinput.h"
#include "game/shell/replay.h"
#include "game/shell/udplink.h"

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

}  // namespace
