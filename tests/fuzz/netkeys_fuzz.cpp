// Fuzzes the netplay key exchange with hostile datagrams. The input: one byte
// for the input delay, two for the current frame, then 16-byte datagrams.
// Each datagram goes to the key-information handler and, as a resend
// request, to the resend handler in this process; then all of them cross the
// loopback to the game's link (from the peer and from a stranger) and are
// read by the battle's poll and by the opening handshake. The key vectors
// keep their size and no word lands outside them.
#include <cstring>
#include <vector>

#include "datagram_support.h"
#include "game/battle/battlenet.h"
#include "game/battle/player.h"
#include "game/shell/netconfig.h"
#include "game/shell/replay.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  NetworkConfigSetDefaults();
  NetConfig.inputDelay = 1 + data[0] % 30;
  NetplayTimings t;
  t.giveUpMs = 0;
  t.decidedGiveUpMs = 0;
  t.resendFirstMs = 0;
  t.resendEveryMs = 1;
  t.syncPolls = 1;
  t.syncPollMs = 0;
  t.syncRepeatPolls = 1;
  NetplaySetTimings(t);
  NetplayReset();
  const size_t keys = 12000;
  for (auto& k : ReplayData.keys) k.assign(keys, BUTTON_NOT_RECEIVED);
  GameFrame = data[1] | data[2] << 8;
  GameMatchOver = 0;
  std::vector<NetPacket> packets;
  for (size_t at = 3; at + kNetPacketSize <= size && packets.size() < 64; at += kNetPacketSize) {
    NetPacket p;
    std::memcpy(&p, data + at, kNetPacketSize);
    packets.push_back(p);
  }
  for (const NetPacket& p : packets) {
    GameReceiveKeyInfo(p.body[0] & 1, p);
    GameReceiveKeyInfo(static_cast<int>(p.body[1]) - 1, p);  // also sides that do not exist
    GameResendKeyInfo(NetPacketFrame(p));
    ButtonWord w = 0;
    GameApplyKeyInfo(1, NetPacketFrame(p) % (keys + 8), &w);
  }
  for (const auto& k : ReplayData.keys) fuzz::Check(k.size() == keys, "a datagram resized the key vectors");

  fuzz::Loopback& link = fuzz::Loopback::Get();
  if (!link.ok) return 0;
  fuzz::Loopback::Drain();
  GameMatchOver = 0;
  for (size_t i = 0; i < packets.size(); ++i)
    link.Send(reinterpret_cast<const uint8_t*>(&packets[i]), kNetPacketSize, i % 5 == 4);
  GamePollNetPackets(1);
  if (NetworkIsOpen()) {
    for (const NetPacket& p : packets) link.Send(reinterpret_cast<const uint8_t*>(&p), kNetPacketSize, false);
    GameNetStartSync();
  }
  fuzz::Loopback::Get();
  fuzz::Loopback::Drain();
  for (const auto& k : ReplayData.keys) fuzz::Check(k.size() == keys, "a datagram resized the key vectors");
  return 0;
}
