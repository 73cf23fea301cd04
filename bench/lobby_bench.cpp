// The network lobby's message handling: the value checks of a mixed stream
// of lobby messages (good ones and ones a lobby never sends), and one lobby
// frame's read on loopback: a second link on 127.0.0.2 plays the peer and
// sends a datagram, the game's link on 127.0.0.1 takes it and the lobby's
// reader acts on it (a HELLO answered with the settings while waiting to be
// joined, or a copy of the peer's choice ignored during the character
// choice).
#include <benchmark/benchmark.h>

#include <vector>

#include "game/battle/stage.h"
#include "game/scenes/netselect.h"
#include "game/scenes/selectstate.h"
#include "game/shell/mainloop.h"
#include "game/shell/netconfig.h"
#include "game/shell/udplink.h"

namespace {

void NoSound(int) {}

std::vector<NetPacket> Mixed() {
  std::vector<NetPacket> v;
  for (int c : {3, 4, 10, 11, 0, 99}) v.push_back(MakeLobbyChara(c, c % 7, c % 4, c % 3));
  for (int s : {6, 15, 4, 200}) v.push_back(MakeLobbyStage(s, 9 + s % 14));
  for (int d : {0, 2, 3}) v.push_back(MakeLobbySettings(1, 0, 1, d));
  for (int side : {0, 1, 2}) v.push_back(MakeLobbyHello(side));
  v.push_back(MakeNetPacket(kNetLobbyJoin));
  v.push_back(MakeNetPacket(kNetQuit));
  v.push_back(MakeNetPacket(kNetKeyInfo));
  return v;
}

void BM_LobbyMessageCheck(benchmark::State& state) {
  BackgroundRegisterAll();
  const std::vector<NetPacket> packets = Mixed();
  size_t i = 0;
  int faults = 0;
  for (auto _ : state) {
    faults += LobbyMessageFault(packets[i]) != nullptr ? 1 : 0;
    i = i + 1 == packets.size() ? 0 : i + 1;
  }
  benchmark::DoNotOptimize(faults);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LobbyMessageCheck);

uint16_t FreePort() {
  const platform::UdpHandle h = platform::UdpOpen(0x7F000001, 0);
  const uint16_t port = platform::UdpLocalEndpoint(h).port;
  platform::UdpClose(h);
  return port;
}

// Arg 0: a HELLO in the wait to be joined (answered); 1: a CHARA copy in the
// character choice (ignored).
void BM_LobbyReadFrame(benchmark::State& state) {
  const bool hello = state.range(0) == 0;
  BackgroundRegisterAll();
  SelectPlaySound = &NoSound;
  NetworkInit();
  NetworkConfigSetDefaults();
  NetworkLink peer;
  const uint16_t port = FreePort();
  if (port == 0 || !NetworkSetBindAddress("127.0.0.1") || !NetworkSetBindAddress(peer, "127.0.0.2") ||
      !NetworkOpen("127.0.0.2", port) || !NetworkOpen(peer, "127.0.0.1", port)) {
    state.SkipWithError("loopback links could not be opened");
    return;
  }
  peer.receiveWaitMs = 1000;
  NetConfig.playSide = 0;
  SelectWorkData& w = SelectWork;
  w.subState = hello ? NETSELECT_STATE_CONFIG_WAIT : NETSELECT_STATE_CHARA;
  w.disconnected = false;
  w.sideState[0] = SELECT_SIDE_CHARA;
  w.sideState[1] = SELECT_SIDE_READY;
  NetLobby = NetLobbyData{};
  const NetPacket sent = hello ? MakeLobbyHello(1) : MakeLobbyChara(CHARA_PELLA, 2, 0, 0);
  NetPacket in{};
  for (auto _ : state) {
    NetworkSendPacket(peer, sent);
    while (NetworkPendingBytes() <= 0) {
    }
    if (NetworkReceive(&in, kNetPacketSize)) NetSelectHandlePacket(in);
    if (hello) NetworkReceive(peer, &in, kNetPacketSize);  // the settings answer
  }
  if (SelectWork.subState != (hello ? NETSELECT_STATE_CONFIG_WAIT : NETSELECT_STATE_CHARA))
    state.SkipWithError("the lobby left its step");
  state.counters["ignored"] = NetLobby.ignored;
  NetworkClose();
  NetworkClose(peer);
  NetworkSetBindAddress("");
}
BENCHMARK(BM_LobbyReadFrame)->Arg(0)->Arg(1);

}  // namespace
