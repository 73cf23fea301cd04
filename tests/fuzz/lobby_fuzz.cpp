// Fuzzes what a lobby reads: datagrams of any length from the peer and from
// strangers cross the loopback to the game's link, which passes on only
// 16-byte packets from the peer's address and port. The input is a list of
// datagrams: one byte of length (its top bit: sent by a stranger), then the
// bytes. The packets the link passes on are read by the lobby in each of its
// steps on both sides, and then by the battle's poll.
#include <algorithm>
#include <cstring>
#include <vector>

#include "datagram_support.h"
#include "game/battle/battlenet.h"
#include "game/battle/player.h"
#include "game/battle/stage.h"
#include "game/scenes/netselect.h"
#include "game/scenes/selectstate.h"
#include "game/shell/mainloop.h"
#include "game/shell/netconfig.h"
#include "game/shell/replay.h"
#include "fuzz_support.h"

namespace {

void NoSound(int) {}

struct LobbyStep {
  int side;       // 0 accepting, 1 connecting
  int32_t state;  // the step the packets arrive in
};
constexpr LobbyStep kSteps[] = {
    {0, NETSELECT_STATE_CONFIG_WAIT}, {0, NETSELECT_STATE_RETURN_WAIT}, {0, NETSELECT_STATE_CHARA},
    {0, NETSELECT_STATE_QUIT_CONFIRM}, {0, NETSELECT_STATE_STAGE},      {0, NETSELECT_STATE_VERSUS},
    {1, NETSELECT_STATE_ORDER},       {1, NETSELECT_STATE_JOIN_SIDE},   {1, NETSELECT_STATE_RETURN_WAIT},
    {1, NETSELECT_STATE_CHARA},       {1, NETSELECT_STATE_STAGE},       {1, NETSELECT_STATE_FLASH},
};

bool LobbyState(int32_t s) {
  switch (s) {
    case NETSELECT_STATE_CHARA: case NETSELECT_STATE_QUIT_CONFIRM: case NETSELECT_STATE_STAGE:
    case NETSELECT_STATE_FLASH: case NETSELECT_STATE_VERSUS: case NETSELECT_STATE_TO_BATTLE:
    case NETSELECT_STATE_ORDER: case NETSELECT_STATE_CONFIG_WAIT: case NETSELECT_STATE_JOIN_SIDE:
    case NETSELECT_STATE_RETURN_WAIT:
      return true;
    default:
      return false;
  }
}

// The lobby in one step, as the scene leaves it there.
void EnterStep(const LobbyStep& step) {
  NetConfig.playSide = step.side;
  SelectWorkData& w = SelectWork;
  w.subState = step.state;
  w.disconnected = false;
  w.showOpponentChoice = 1;
  w.colourAllowed = w.handicapAllowed = 0;
  w.delayChoice = 1;
  for (int i = 0; i < kSelectSides; ++i) {
    w.sideState[i] = SELECT_SIDE_IDLE;
    w.handicapChoice[i] = 2;
    w.colourChoice[i] = w.schemeChoice[i] = 0;
  }
  w.sideState[step.side] = step.state == NETSELECT_STATE_CHARA ? SELECT_SIDE_CHARA : SELECT_SIDE_READY;
  MatchSetup = MatchSetupData{};
  MatchSetup.chara[0] = MatchSetup.chara[1] = CHARA_PELLA;
  NetLobby = NetLobbyData{};
  NetLobby.quitReturn = NETSELECT_STATE_CHARA;
  NetLobby.met = true;
}

// What a lobby may hold after any datagram: a lobby step, or the way out
// through the disconnect or mismatch notice; only values it could have
// offered itself.
void CheckLobby() {
  const SelectWorkData& w = SelectWork;
  if (w.subState == NETSELECT_STATE_TO_MENU) {
    fuzz::Check(w.disconnected, "left the lobby without the notice");
    return;
  }
  fuzz::Check(LobbyState(w.subState), "lobby step");
  fuzz::Check(w.delayChoice >= 0 && w.delayChoice <= 2, "input delay");
  for (int i = 0; i < kSelectSides; ++i) {
    fuzz::Check(LobbyOffersChara(MatchSetup.chara[i]), "character");
    fuzz::Check(w.handicapChoice[i] >= 0 && w.handicapChoice[i] <= 5, "handicap");
    fuzz::Check(w.colourChoice[i] >= 0 && w.colourChoice[i] <= 2, "colour");
    fuzz::Check(w.schemeChoice[i] >= 0 && w.schemeChoice[i] <= 1, "scheme");
  }
  if (MatchSetup.stage != 0) {
    fuzz::Check(BackgroundHasStage(MatchSetup.stage) && MatchSetup.stage > 4, "stage");
    fuzz::Check(MatchSetup.bgm >= 11 && MatchSetup.bgm <= 20, "music");
  }
}

void LobbyPackets(const std::vector<NetPacket>& packets) {
  for (const LobbyStep& step : kSteps) {
    EnterStep(step);
    for (const NetPacket& p : packets) {
      NetSelectHandlePacket(p);
      CheckLobby();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Loopback& link = fuzz::Loopback::Get();
  if (!link.ok) return 0;
  SelectPlaySound = &NoSound;
  static const bool stages = [] {
    BackgroundRegisterAll();
    return true;
  }();
  (void)stages;
  NetworkConfigSetDefaults();
  NetplayReset();
  for (auto& k : ReplayData.keys) k.assign(64, BUTTON_NOT_RECEIVED);
  GameFrame = 0;
  GameMatchOver = 0;
  fuzz::Loopback::Drain();
  int sent = 0;
  for (size_t at = 0; at < size && sent < 64; ++sent) {
    const bool stranger = (data[at] & 0x80) != 0;
    const size_t length = std::min<size_t>(data[at] & 0x7F, size - at - 1);
    link.Send(data + at + 1, length, stranger);
    at += 1 + length;
  }
  static std::vector<NetPacket> packets;
  packets.clear();
  NetPacket p{};
  for (int n = 0; n < 128 && NetworkPendingBytes() > 0; ++n) {
    if (!NetworkReceive(&p, kNetPacketSize)) break;
    // The link's promise to its readers: a whole packet of a known size.
    fuzz::Check(sizeof p == static_cast<size_t>(kNetPacketSize), "packet size");
    packets.push_back(p);
  }
  // A lobby's reader may close the link (a bad value, a quit): each step
  // reads the same packets.
  LobbyPackets(packets);
  if (!NetworkIsOpen()) fuzz::Loopback::Get();
  fuzz::Loopback::Drain();
  for (const NetPacket& q : packets) link.Send(reinterpret_cast<const uint8_t*>(&q), sizeof q, false);
  // The same datagrams read by the battle's poll, as a peer still leaving
  // the lobby sends them.
  GamePollNetPackets(1);
  fuzz::Loopback::Get();
  fuzz::Loopback::Drain();
  return 0;
}
