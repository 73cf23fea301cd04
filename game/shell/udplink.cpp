/*
 * Runs one UDP socket as a link to a single peer and moves fixed-size NetPacket datagrams over it.
 * NetworkOpen resolves the peer, creates and binds the socket and records the peer endpoint. Sends
 * go only to that peer, and the receive and pending queries accept only datagrams of exactly
 * kNetPacketSize bytes from that endpoint, reading off and logging anything else. Each call comes
 * in a form taking a NetworkLink and a form acting on the shared NetworkState.
 */
#include "game/shell/udplink.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "engine/app/app.h"
#include "platform/clock.h"

// The packet conversions bit_cast whole structs, and sends copy the packet's memory as it is, so
// multi-byte fields such as the key request's frame go out in the host's byte order; the assert
// limits builds to little-endian hosts.
static_assert(std::endian::native == std::endian::little, "packets are sent as the layouts' bytes");

NetworkLink NetworkState;

namespace {

// Room to see that a datagram is longer than a packet.
constexpr size_t kReadBufferSize = kNetPacketSize * 4;
// At most this many dropped datagrams are discarded by one pending query.
constexpr int kMaxDropsPerQuery = 64;

// The address as the socket library stores it (network byte order), read as
// an int, for the log lines.
int AddressLogValue(uint32_t address) {
  // Swaps the four bytes end for end: 0x0A000001 becomes 0x0100000A, which is logged as 16777226.
  const uint32_t bytes = ((address >> 24) & 0xFFu) | ((address >> 8) & 0xFF00u) | ((address << 8) & 0xFF0000u) |
                         ((address << 24) & 0xFF000000u);
  return static_cast<int>(bytes);
}

bool IsPeerPacket(const NetworkLink& link, size_t length, const platform::UdpEndpoint& from) {
  return length == static_cast<size_t>(kNetPacketSize) && from == link.peer;
}

void LogDropped(size_t length, const platform::UdpEndpoint& from) {
  kiva::LogPrintf("×[winsock]相手以外または不正な長さのデータを破棄しました。<%u.%u.%u.%u:%u><size=%d>\n",
                  from.address >> 24, (from.address >> 16) & 0xFFu, (from.address >> 8) & 0xFFu,
                  from.address & 0xFFu, static_cast<unsigned>(from.port), static_cast<int>(length));
}

}  // namespace

NetPacket MakeNetPacket(uint8_t type) {
  NetPacket p{};
  p.type = type;
  return p;
}

uint16_t NetPacketFrame(const NetPacket& packet) {
  // The frame is little-endian in body bytes 13 and 14: bytes 0x34 and 0x12 give 0x1234.
  return static_cast<uint16_t>(packet.body[13] | (packet.body[14] << 8));
}

// The layouts are the same 16 bytes read differently (see udplink.h).
KeyInfoPacket ToKeyInfoPacket(const NetPacket& packet) { return std::bit_cast<KeyInfoPacket>(packet); }
NetPacket FromKeyInfoPacket(const KeyInfoPacket& info) { return std::bit_cast<NetPacket>(info); }
KeyRequestPacket ToKeyRequestPacket(const NetPacket& packet) { return std::bit_cast<KeyRequestPacket>(packet); }
NetPacket FromKeyRequestPacket(const KeyRequestPacket& request) { return std::bit_cast<NetPacket>(request); }

NetPacket MakeKeyRequestPacket(uint16_t frame) {
  KeyRequestPacket r{};
  r.type = kNetKeyRequest;
  r.frame = frame;
  return FromKeyRequestPacket(r);
}

bool NetworkInit() {
  kiva::LogPrintf("-------------------------->> Network Init start <<--------------------------\n");
  // An open link is closed, without a quit, before the reset so its socket is not left open; the
  // reset also drops any bind address set earlier.
  if (NetworkState.open) NetworkClose(NetworkState);
  NetworkState = NetworkLink{};
  kiva::LogPrintf("-------------------------->> Network Init orver <<--------------------------\n");
  return true;
}

bool NetworkExit(NetworkLink& link) {
  kiva::LogPrintf("-------------------------->> Network Exit start <<--------------------------\n");
  if (link.open) {
    NetworkSendQuit(link);
    NetworkClose(link);
  }
  kiva::LogPrintf("[winsock]終了\n");
  kiva::LogPrintf("-------------------------->> Network Exit orver <<--------------------------\n");
  return true;
}

bool NetworkExit() { return NetworkExit(NetworkState); }

int NetworkSendQuit(NetworkLink& link) {
  const NetPacket quit = MakeNetPacket(kNetQuit);
  int sent = 0;
  // The count is of copies the socket accepted; whether any reached the peer is not known here.
  // NetworkSend refuses a closed link, so on a closed link every copy fails and 0 is returned.
  for (int i = 0; i < kNetQuitCopies; ++i) sent += NetworkSendPacket(link, quit) ? 1 : 0;
  return sent;
}

int NetworkSendQuit() { return NetworkSendQuit(NetworkState); }

bool NetworkSetBindAddress(NetworkLink& link, const char* address) {
  // Null or empty means any local address; a name that does not resolve returns false and keeps
  // the previous bind address.
  if (address == nullptr || address[0] == '\0') {
    link.bindAddress = platform::kUdpAnyAddress;
    return true;
  }
  uint32_t value = 0;
  if (!platform::UdpResolveHost(address, &value)) return false;
  link.bindAddress = value;
  return true;
}

bool NetworkSetBindAddress(const char* address) { return NetworkSetBindAddress(NetworkState, address); }

bool NetworkOpen(NetworkLink& link, const char* host, int port) {
  kiva::LogPrintf("[winsock]作成処理－開始\n");
  // The link's fields are written only after every step below succeeds, and a failed bind closes
  // the new socket, so a failed open leaves the link as it was.
  if (link.open) {
    kiva::LogPrintf("[winsock]ソケットは使用中で、初期化に失敗しました。\n");
    return false;
  }
  if (port < 1 || port > 65535) {
    kiva::LogPrintf("▲[winsock]ポート番号<%d>は使えません。\n", port);
    return false;
  }
  uint32_t peerAddress = 0;
  if (host == nullptr || !platform::UdpResolveHost(host, &peerAddress)) {
    kiva::LogPrintf("▲[winsock]送信アドレス<%s>が見つかりません。<%s>\n", host != nullptr ? host : "",
                    platform::UdpLastError().c_str());
    return false;
  }
  const platform::UdpHandle socket = platform::UdpCreate();
  if (socket == platform::kUdpInvalid) {
    kiva::LogPrintf("[winsock]ソケットの作成に失敗しました。\n");
    return false;
  }
  kiva::LogPrintf("[winsock]ソケットを作成しました。\n");
  // The range check above makes this narrowing exact; the same port serves as both the local port
  // bound and the peer's port.
  const uint16_t port16 = static_cast<uint16_t>(port);
  kiva::LogPrintf("[winsock]送信アドレス<%s><%d>設定完了\n", host, AddressLogValue(peerAddress));
  if (!platform::UdpBind(socket, link.bindAddress, port16)) {
    kiva::LogPrintf("▲[winsock]受信アドレスの設定に失敗しました。<%s>\n", platform::UdpLastError().c_str());
    platform::UdpClose(socket);
    return false;
  }
  if (link.bindAddress == platform::kUdpAnyAddress) {
    kiva::LogPrintf("[winsock]受信アドレス<%s><%d>設定完了\n", "localhost", 0);
  } else {
    const uint32_t b = link.bindAddress;
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b >> 24, (b >> 16) & 0xFFu, (b >> 8) & 0xFFu, b & 0xFFu);
    kiva::LogPrintf("[winsock]受信アドレス<%s><%d>設定完了\n", text, AddressLogValue(b));
  }
  link.socket = socket;
  link.peer = platform::UdpEndpoint{peerAddress, port16};
  link.open = true;
  return true;
}

bool NetworkOpen(const char* host, int port) { return NetworkOpen(NetworkState, host, port); }

bool NetworkClose(NetworkLink& link) {
  kiva::LogPrintf("[winsock]切断処理－開始\n");
  platform::UdpClose(link.socket);
  link.socket = platform::kUdpInvalid;
  link.open = false;
  kiva::LogPrintf("[winsock]切断処理－完了\n");
  return true;
}

bool NetworkClose() { return NetworkClose(NetworkState); }

bool NetworkIsOpen() { return NetworkState.open; }

int NetworkPendingBytes(NetworkLink& link) {
  if (!link.open) return 0;
  unsigned char data[kReadBufferSize];
  // Each pass first looks at the next datagram without taking it; the second receive below removes
  // it. A peer packet stays queued and one packet's size is reported, and any status other than Ok
  // gives 0. After 64 dropped datagrams 0 is returned even if more are waiting, so one query
  // cannot spin on a stream of foreign data.
  for (int drops = 0; drops < kMaxDropsPerQuery; ++drops) {
    size_t length = 0;
    platform::UdpEndpoint from;
    if (platform::UdpReceive(link.socket, data, sizeof data, 0, &length, &from, true) != platform::UdpStatus::Ok) {
      return 0;
    }
    if (IsPeerPacket(link, length, from)) return kNetPacketSize;
    // Take the datagram that is in the way off the queue.
    if (platform::UdpReceive(link.socket, data, sizeof data, 0, &length, &from) != platform::UdpStatus::Ok) return 0;
    LogDropped(length, from);
  }
  return 0;
}

int NetworkPendingBytes() { return NetworkPendingBytes(NetworkState); }

bool NetworkSend(NetworkLink& link, const void* buffer, int length) {
  if (!link.open || buffer == nullptr || length < 0 ||
      !platform::UdpSendTo(link.socket, link.peer, buffer, static_cast<size_t>(length))) {
    kiva::LogPrintf("[winsock]送信エラーが発生しました。\n");
    return false;
  }
  kiva::LogPrintf("[winsock]送信は完了しました。<size=%d>\n", length);
  return true;
}

bool NetworkSend(const void* buffer, int length) { return NetworkSend(NetworkState, buffer, length); }

bool NetworkSendPacket(NetworkLink& link, const NetPacket& packet) {
  return NetworkSend(link, &packet, kNetPacketSize);
}

bool NetworkSendPacket(const NetPacket& packet) { return NetworkSendPacket(NetworkState, packet); }

bool NetworkReceive(NetworkLink& link, void* buffer, int size) {
  if (!link.open || buffer == nullptr || size < kNetPacketSize) {
    kiva::LogPrintf("[winsock]受信エラーが発生しました。\n");
    return false;
  }
  platform::Clock* clock = platform::GetClock();
  const uint32_t start = clock->NowMs();
  // A receiveWaitMs of zero or less still allows the first receive, with no time left, and the
  // call ends at its first dropped datagram.
  const uint32_t wait = link.receiveWaitMs > 0 ? static_cast<uint32_t>(link.receiveWaitMs) : 0u;
  unsigned char data[kReadBufferSize];
  for (bool first = true;; first = false) {
    const uint32_t elapsed = clock->NowMs() - start;
    // One look is always taken; after a dropped datagram, more only while the
    // wait lasts, so that others' datagrams that keep coming cannot hold it.
    if (!first && elapsed >= wait) {
      kiva::LogPrintf("[winsock]受信データは0バイトです。\n");
      return false;
    }
    // Time left is measured from the one start time, so the whole call, not each datagram, is
    // bounded by the wait: with 100 ms and a dropped datagram at 30 ms, the next receive gets 70
    // ms. Unsigned subtraction keeps elapsed right across a wraparound of NowMs.
    const int left = elapsed >= wait ? 0 : static_cast<int>(wait - elapsed);
    size_t length = 0;
    platform::UdpEndpoint from;
    const platform::UdpStatus status = platform::UdpReceive(link.socket, data, sizeof data, left, &length, &from);
    if (status == platform::UdpStatus::Error) {
      kiva::LogPrintf("[winsock]受信エラーが発生しました。\n");
      return false;
    }
    if (status == platform::UdpStatus::Timeout) {
      kiva::LogPrintf("[winsock]受信データは0バイトです。\n");
      return false;
    }
    if (IsPeerPacket(link, length, from)) {
      std::memcpy(buffer, data, kNetPacketSize);
      return true;
    }
    LogDropped(length, from);
  }
}

bool NetworkReceive(void* buffer, int size) { return NetworkReceive(NetworkState, buffer, size); }
