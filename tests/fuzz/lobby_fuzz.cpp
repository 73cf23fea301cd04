// Fuzzes what a lobby reads: datagrams of any length from the peer and from
// strangers cross the loopback to the game's link, which passes on only
// 16-byte packets from the peer's address and port. The input is a list of
// datagrams: one byte of length (its top bit: sent by a stranger), then the
// bytes. Every packet the link passes on goes to LobbyPacket below, where the
// lobby's message reader is to be called once the network-selection scene
// has one; until then the packets go to the battle's handler, which drops the
// lobby types.
#include <cstring>
#include <vector>

#include "datagram_support.h"
#include "game/battle/battlenet.h"
#include "game/battle/player.h"
#include "game/shell/netconfig.h"
#include "game/shell/replay.h"
#include "fuzz_support.h"

namespace {

void LobbyPacket(const NetPacket& p) {
  // The link's promise to its readers: a whole packet of a known size.
  fuzz::Check(sizeof p == static_cast<size_t>(kNetPacketSize), "packet size");
  if (p.type == kNetKeyInfo) GameReceiveKeyInfo(1, p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Loopback& link = fuzz::Loopback::Get();
  if (!link.ok) return 0;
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
  NetPacket p{};
  for (int n = 0; n < 128 && NetworkPendingBytes() > 0; ++n) {
    if (!NetworkReceive(&p, kNetPacketSize)) break;
    LobbyPacket(p);
  }
  // The same datagrams read by the battle's poll, as a peer still leaving
  // the lobby sends them.
  GamePollNetPackets(1);
  fuzz::Loopback::Get();
  fuzz::Loopback::Drain();
  return 0;
}
