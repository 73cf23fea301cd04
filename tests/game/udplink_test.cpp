// The UDP link between two links on 127.0.0.1 and 127.0.0.2 (one port), and
// what it drops. Loopback addresses only.
#include "game/shell/udplink.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/clock.h"
#include "tests/support/manual_clock.h"

namespace {

constexpr uint32_t kLoop1 = 0x7F000001;
constexpr uint32_t kLoop2 = 0x7F000002;
constexpr int kArriveMs = 30000;  // waits for a packet on its way: ends when it arrives, runs out only on a fault
constexpr int kShortWaitMs = 30;  // waits that are meant to run out

uint16_t FreePort() {
  const platform::UdpHandle h = platform::UdpOpen(kLoop1, 0);
  const uint16_t port = platform::UdpLocalEndpoint(h).port;
  platform::UdpClose(h);
  return port;
}

// Polls the pending count until a packet waits (or gives up).
int WaitPending(NetworkLink& link) {
  platform::Clock* clock = platform::GetClock();
  const uint32_t start = clock->NowMs();
  int n = 0;
  while ((n = NetworkPendingBytes(link)) == 0 && clock->NowMs() - start < static_cast<uint32_t>(kArriveMs)) {
    clock->SleepMs(1);
  }
  return n;
}

class UdpLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    port_ = FreePort();
    ASSERT_NE(port_, 0);
    ASSERT_TRUE(NetworkSetBindAddress(a_, "127.0.0.1"));
    ASSERT_TRUE(NetworkSetBindAddress(b_, "127.0.0.2"));
    ASSERT_TRUE(NetworkOpen(a_, "127.0.0.2", port_));
    ASSERT_TRUE(NetworkOpen(b_, "127.0.0.1", port_));
    a_.receiveWaitMs = kArriveMs;
    b_.receiveWaitMs = kArriveMs;
  }
  void TearDown() override {
    platform::UdpInjectReceiveErrors(0);
    NetworkClose(a_);
    NetworkClose(b_);
  }
  static NetPacket Filled(uint8_t type) {
    NetPacket p = MakeNetPacket(type);
    for (int i = 0; i < kNetPacketSize - 1; ++i) p.body[i] = static_cast<uint8_t>(i + 1);
    return p;
  }
  static void ExpectUntouched(const std::array<uint8_t, 16>& buffer) {
    for (uint8_t v : buffer) ASSERT_EQ(v, 0xAB);
  }

  uint16_t port_ = 0;
  NetworkLink a_;
  NetworkLink b_;
};

TEST(NetPacketTest, KeyInformationAndRequestsHaveTheirWireLayout) {
  KeyInfoPacket k{};
  k.type = kNetKeyInfo;
  k.words[0] = 0x0102;
  k.words[1] = 0x0304;
  k.words[2] = 0x0506;
  k.copies[0] = 0x0102;
  k.copies[1] = 0x0304;
  k.copies[2] = 0x4000;
  k.frame = 0xBEEF;
  const NetPacket p = FromKeyInfoPacket(k);
  uint8_t bytes[16];
  std::memcpy(bytes, &p, sizeof bytes);
  const uint8_t expected[16] = {30, 0, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x02, 0x01, 0x04, 0x03, 0x00, 0x40, 0xEF, 0xBE};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
  EXPECT_EQ(NetPacketFrame(p), 0xBEEF);
  const KeyInfoPacket back = ToKeyInfoPacket(p);
  EXPECT_EQ(back.copies[2], 0x4000);
  EXPECT_EQ(back.frame, 0xBEEF);

  const NetPacket r = MakeKeyRequestPacket(513);
  std::memcpy(bytes, &r, sizeof bytes);
  EXPECT_EQ(bytes[0], 90);
  for (int i = 1; i < 14; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(bytes[14], 1);
  EXPECT_EQ(bytes[15], 2);
  EXPECT_EQ(ToKeyRequestPacket(r).frame, 513);
  EXPECT_EQ(NetPacketFrame(r), 513);
}

TEST_F(UdpLinkTest, PacketsCrossBothWays) {
  KeyInfoPacket k{};
  k.type = kNetKeyInfo;
  k.words[0] = k.copies[0] = 0x0411;
  k.frame = 33;
  ASSERT_TRUE(NetworkSendPacket(a_, FromKeyInfoPacket(k)));
  ASSERT_EQ(WaitPending(b_), kNetPacketSize);
  NetPacket in{};
  ASSERT_TRUE(NetworkReceive(b_, &in, sizeof in));
  EXPECT_EQ(in.type, kNetKeyInfo);
  EXPECT_EQ(ToKeyInfoPacket(in).words[0], 0x0411);
  EXPECT_EQ(NetPacketFrame(in), 33);
  EXPECT_EQ(NetworkPendingBytes(b_), 0);

  ASSERT_TRUE(NetworkSendPacket(b_, MakeKeyRequestPacket(30)));
  ASSERT_TRUE(NetworkReceive(a_, &in, sizeof in));
  EXPECT_EQ(in.type, kNetKeyRequest);
  EXPECT_EQ(NetPacketFrame(in), 30);
}

TEST_F(UdpLinkTest, DatagramsOfTheWrongSizeAreDropped) {
  const NetPacket good = Filled(kNetLobbyHello);
  const uint8_t big[17] = {kNetKeyInfo};
  ASSERT_TRUE(NetworkSend(a_, &good, 15));
  ASSERT_TRUE(NetworkSend(a_, big, sizeof big));
  ASSERT_TRUE(NetworkSend(a_, &good, 1));
  ASSERT_TRUE(NetworkSend(a_, &good, 0));
  // Nothing but dropped datagrams: the receive runs out, the buffer is kept.
  b_.receiveWaitMs = kShortWaitMs;
  std::array<uint8_t, 16> buffer;
  buffer.fill(0xAB);
  EXPECT_FALSE(NetworkReceive(b_, buffer.data(), buffer.size()));
  ExpectUntouched(buffer);

  // Dropped datagrams in front of a packet: the pending count skips them.
  ASSERT_TRUE(NetworkSend(a_, big, sizeof big));
  ASSERT_TRUE(NetworkSend(a_, &good, 15));
  ASSERT_TRUE(NetworkSendPacket(a_, good));
  ASSERT_EQ(WaitPending(b_), kNetPacketSize);
  ASSERT_TRUE(NetworkReceive(b_, buffer.data(), buffer.size()));
  EXPECT_EQ(std::memcmp(buffer.data(), &good, 16), 0);
}

TEST_F(UdpLinkTest, DatagramsFromAnyoneButThePeerAreDropped) {
  // Another address on the same port, and the peer's address on another port.
  const platform::UdpHandle stranger = platform::UdpOpen(0x7F000003, port_);
  const platform::UdpHandle samehost = platform::UdpOpen(kLoop1, 0);
  ASSERT_NE(stranger, platform::kUdpInvalid);
  ASSERT_NE(samehost, platform::kUdpInvalid);
  const NetPacket quit = MakeNetPacket(kNetQuit);
  ASSERT_TRUE(platform::UdpSendTo(stranger, {kLoop2, port_}, &quit, sizeof quit));
  ASSERT_TRUE(platform::UdpSendTo(samehost, {kLoop2, port_}, &quit, sizeof quit));
  platform::UdpClose(stranger);
  platform::UdpClose(samehost);

  b_.receiveWaitMs = kShortWaitMs;
  NetPacket in = Filled(0);
  EXPECT_FALSE(NetworkReceive(b_, &in, sizeof in));
  EXPECT_EQ(in.type, 0);  // the quit never reached the caller

  const NetPacket hello = Filled(kNetLobbyHello);
  ASSERT_TRUE(NetworkSendPacket(a_, hello));
  b_.receiveWaitMs = kArriveMs;
  ASSERT_TRUE(NetworkReceive(b_, &in, sizeof in));
  EXPECT_EQ(in.type, kNetLobbyHello);
}

TEST_F(UdpLinkTest, ReceiveReportsTimeoutsErrorsAndSmallBuffersAsFailures) {
  b_.receiveWaitMs = kShortWaitMs;
  std::array<uint8_t, 16> buffer;
  buffer.fill(0xAB);
  EXPECT_FALSE(NetworkReceive(b_, buffer.data(), buffer.size()));
  ExpectUntouched(buffer);

  // A failing read is a failure, not a packet of zeros; the packet stays for
  // the next receive.
  b_.receiveWaitMs = kArriveMs;
  ASSERT_TRUE(NetworkSendPacket(a_, Filled(kNetKeyInfo)));
  platform::UdpInjectReceiveErrors(1);
  EXPECT_FALSE(NetworkReceive(b_, buffer.data(), buffer.size()));
  ExpectUntouched(buffer);
  EXPECT_FALSE(NetworkReceive(b_, buffer.data(), 15));
  ExpectUntouched(buffer);
  ASSERT_TRUE(NetworkReceive(b_, buffer.data(), buffer.size()));
  EXPECT_EQ(buffer[0], kNetKeyInfo);
}

// A clock that moves on by its step each time it is read.
struct SteppingClock : ManualClock {
  explicit SteppingClock(uint32_t stepMs) : step(stepMs) {}
  uint32_t NowMs() override { return now += step; }
  uint32_t step;
};

// The game's link waits 5 seconds for a packet, on the platform clock, and
// datagrams that it drops (here, from the peer but of the wrong size) do not
// hold it longer however many keep coming: the clock moves on by 250 ms each
// time the receive reads it, and it gives up 5 s in, with dropped datagrams
// and a packet still waiting behind them.
TEST_F(UdpLinkTest, GamesLinkWaitsFiveSecondsOnTheClockWhateverItDrops) {
  ASSERT_TRUE(NetworkInit());
  NetworkClose(a_);
  ASSERT_TRUE(NetworkSetBindAddress("127.0.0.1"));
  ASSERT_TRUE(NetworkOpen("127.0.0.2", port_));
  const NetPacket hello = Filled(kNetLobbyHello);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(NetworkSend(b_, &hello, 15));
  ASSERT_TRUE(NetworkSendPacket(b_, hello));
  {
    SteppingClock clock(250);
    const uint32_t start = clock.now;
    std::array<uint8_t, 16> buffer;
    buffer.fill(0xAB);
    EXPECT_FALSE(NetworkReceive(buffer.data(), buffer.size()));
    ExpectUntouched(buffer);
    EXPECT_GE(clock.now - start, 5000u);
    EXPECT_LE(clock.now - start, 5000u + 2 * 250);
  }
  // On the real clock the rest is read at once: the dropped ones, then the packet.
  NetPacket in{};
  ASSERT_TRUE(NetworkReceive(&in, sizeof in));
  EXPECT_EQ(std::memcmp(&in, &hello, sizeof in), 0);
  NetworkClose();
  ASSERT_TRUE(NetworkInit());
}

TEST_F(UdpLinkTest, OpeningTwiceOrOnABusyPortFails) {
  // An open link refuses a second open and keeps working.
  EXPECT_FALSE(NetworkOpen(a_, "127.0.0.2", port_ == 65535 ? 1 : port_ + 1));
  EXPECT_TRUE(a_.open);
  ASSERT_TRUE(NetworkSendPacket(a_, Filled(kNetStartSync)));
  NetPacket in{};
  ASSERT_TRUE(NetworkReceive(b_, &in, sizeof in));
  EXPECT_EQ(in.type, kNetStartSync);

  // The bind of a third link on a's address and port fails and is reported.
  NetworkLink c;
  ASSERT_TRUE(NetworkSetBindAddress(c, "127.0.0.1"));
  EXPECT_FALSE(NetworkOpen(c, "127.0.0.2", port_));
  EXPECT_FALSE(c.open);
  EXPECT_EQ(c.socket, platform::kUdpInvalid);

  for (int port : {0, -1, 65536}) EXPECT_FALSE(NetworkOpen(c, "127.0.0.2", port)) << port;
  for (const char* host : {"", "1.2.3", "1.2.3.400"}) EXPECT_FALSE(NetworkOpen(c, host, port_)) << host;
  EXPECT_FALSE(NetworkOpen(c, nullptr, port_));
  EXPECT_FALSE(NetworkSetBindAddress(c, "127.0.0"));
  EXPECT_EQ(c.bindAddress, kLoop1);
  EXPECT_FALSE(c.open);
}

TEST_F(UdpLinkTest, ExitSendsQuitOnlyWhileOpen) {
  ASSERT_TRUE(NetworkExit(b_));
  EXPECT_FALSE(b_.open);
  // The quit goes out in three copies, so that one lost datagram does not
  // leave the peer waiting.
  NetPacket in{};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(NetworkReceive(a_, &in, sizeof in)) << i;
    EXPECT_EQ(in.type, kNetQuit);
  }

  ASSERT_TRUE(NetworkExit(b_));  // closed: nothing is sent
  EXPECT_FALSE(NetworkSendPacket(b_, MakeNetPacket(kNetQuit)));
  a_.receiveWaitMs = kShortWaitMs;
  EXPECT_FALSE(NetworkReceive(a_, &in, sizeof in));
  EXPECT_EQ(NetworkPendingBytes(b_), 0);

  // Closed links can be opened again with new addresses.
  ASSERT_TRUE(NetworkOpen(b_, "127.0.0.1", port_));
  ASSERT_TRUE(NetworkSendPacket(b_, MakeNetPacket(kNetLobbyJoin)));
  a_.receiveWaitMs = kArriveMs;
  ASSERT_TRUE(NetworkReceive(a_, &in, sizeof in));
  EXPECT_EQ(in.type, kNetLobbyJoin);
}

TEST_F(UdpLinkTest, TheGamesLinkWorksThroughThePlainOperations) {
  ASSERT_TRUE(NetworkInit());
  EXPECT_FALSE(NetworkIsOpen());
  EXPECT_EQ(NetworkState.receiveWaitMs, kNetworkReceiveWaitMs);
  // Meet link b (on 127.0.0.2) from 127.0.0.1 in place of link a.
  NetworkClose(a_);
  ASSERT_TRUE(NetworkSetBindAddress("127.0.0.1"));
  ASSERT_TRUE(NetworkOpen("127.0.0.2", port_));
  EXPECT_TRUE(NetworkIsOpen());
  ASSERT_TRUE(NetworkSendPacket(b_, MakeNetPacket(kNetStartSync)));
  ASSERT_EQ(WaitPending(NetworkState), kNetPacketSize);
  EXPECT_EQ(NetworkPendingBytes(), kNetPacketSize);
  NetPacket in{};
  ASSERT_TRUE(NetworkReceive(&in, sizeof in));
  EXPECT_EQ(in.type, kNetStartSync);
  ASSERT_TRUE(NetworkSend(&in, sizeof in));
  ASSERT_TRUE(NetworkReceive(b_, &in, sizeof in));
  ASSERT_TRUE(NetworkExit());
  EXPECT_FALSE(NetworkIsOpen());
  ASSERT_TRUE(NetworkReceive(b_, &in, sizeof in));
  EXPECT_EQ(in.type, kNetQuit);
  ASSERT_TRUE(NetworkInit());
  EXPECT_EQ(NetworkState.bindAddress, platform::kUdpAnyAddress);
}

}  // namespace
