// Datagram sockets on the loopback addresses 127.0.0.1 and 127.0.0.2 only.
#include "platform/udp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace {

constexpr uint32_t kLoop1 = 0x7F000001;  // 127.0.0.1
constexpr uint32_t kLoop2 = 0x7F000002;  // 127.0.0.2
constexpr int kArriveMs = 30000;         // only ever waited out when a test fails, so generous for a loaded machine

// A port that is free on 127.0.0.1 just now.
uint16_t FreePort() {
  // Port 0 asks the system for any free port; the socket is closed at once so both test sockets
  // can bind that number.
  const platform::UdpHandle h = platform::UdpOpen(kLoop1, 0);
  const uint16_t port = platform::UdpLocalEndpoint(h).port;
  platform::UdpClose(h);
  return port;
}

class UdpTest : public testing::Test {
 protected:
  // Both sockets share one port number on two loopback addresses, so a reply can go straight back
  // to the sender endpoint just received and every endpoint check uses port_.
  void SetUp() override {
    port_ = FreePort();
    ASSERT_NE(port_, 0);
    a_ = platform::UdpOpen(kLoop1, port_);
    b_ = platform::UdpOpen(kLoop2, port_);
    ASSERT_NE(a_, platform::kUdpInvalid) << platform::UdpLastError();
    ASSERT_NE(b_, platform::kUdpInvalid) << platform::UdpLastError();
  }
  void TearDown() override {
    // Clears any injected receive failures so a count left by one test cannot reach the next.
    platform::UdpInjectReceiveErrors(0);
    platform::UdpClose(a_);
    platform::UdpClose(b_);
  }
  uint16_t port_ = 0;
  platform::UdpHandle a_ = platform::kUdpInvalid;
  platform::UdpHandle b_ = platform::kUdpInvalid;
};

TEST_F(UdpTest, DatagramsTravelBothWaysOnOnePortWithTheirSender) {
  EXPECT_EQ(platform::UdpLocalEndpoint(b_), (platform::UdpEndpoint{kLoop2, port_}));
  const std::array<uint8_t, 16> out = {30, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  ASSERT_TRUE(platform::UdpSendTo(a_, {kLoop2, port_}, out.data(), out.size()));
  std::array<uint8_t, 16> in{};
  size_t length = 0;
  platform::UdpEndpoint from;
  // kArriveMs is only the longest wait; on Ok, length gets the datagram's size and from gets its
  // sender.
  ASSERT_EQ(platform::UdpReceive(b_, in.data(), in.size(), kArriveMs, &length, &from), platform::UdpStatus::Ok);
  EXPECT_EQ(length, 16u);
  EXPECT_EQ(in, out);
  EXPECT_EQ(from, (platform::UdpEndpoint{kLoop1, port_}));

  // Replies to the endpoint just received, sending only the first 3 bytes.
  ASSERT_TRUE(platform::UdpSendTo(b_, from, out.data(), 3));
  ASSERT_EQ(platform::UdpReceive(a_, in.data(), in.size(), kArriveMs, &length, &from), platform::UdpStatus::Ok);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(from, (platform::UdpEndpoint{kLoop2, port_}));
}

TEST_F(UdpTest, LongDatagramReportsItsFullLengthAndPeekLeavesItQueued) {
  std::array<uint8_t, 40> out{};
  out[0] = 7;
  ASSERT_TRUE(platform::UdpSendTo(a_, {kLoop2, port_}, out.data(), out.size()));
  std::array<uint8_t, 16> in{};
  size_t length = 0;
  // The final true peeks: length reports all 40 bytes though only 16 fit, and the datagram stays
  // queued.
  ASSERT_EQ(platform::UdpReceive(b_, in.data(), in.size(), kArriveMs, &length, nullptr, true), platform::UdpStatus::Ok);
  EXPECT_EQ(length, 40u);
  length = 0;
  // A zero timeout does not wait; the peeked datagram is still queued, and this read takes it.
  ASSERT_EQ(platform::UdpReceive(b_, in.data(), in.size(), 0, &length, nullptr), platform::UdpStatus::Ok);
  EXPECT_EQ(length, 40u);
  EXPECT_EQ(in[0], 7);
  // The read above took the only datagram, so nothing is left.
  EXPECT_EQ(platform::UdpReceive(b_, in.data(), in.size(), 0, &length, nullptr), platform::UdpStatus::Timeout);
}

TEST_F(UdpTest, NothingArrivingTimesOutWithoutTouchingTheBuffer) {
  std::array<uint8_t, 16> in;
  in.fill(0xAB);
  size_t length = 99;
  // On a timeout neither length nor the buffer is written, as the 99 and 0xAB fills show.
  EXPECT_EQ(platform::UdpReceive(b_, in.data(), in.size(), 20, &length, nullptr), platform::UdpStatus::Timeout);
  EXPECT_EQ(length, 99u);
  for (uint8_t v : in) EXPECT_EQ(v, 0xAB);
}

TEST_F(UdpTest, BindToABusyPortFailsAndSaysWhy) {
  EXPECT_EQ(platform::UdpOpen(kLoop1, port_), platform::kUdpInvalid);
  EXPECT_NE(platform::UdpLastError().find("bind"), std::string::npos) << platform::UdpLastError();
  const platform::UdpHandle h = platform::UdpCreate();
  ASSERT_NE(h, platform::kUdpInvalid);
  // UdpCreate then UdpBind is the two-step form of UdpOpen; b_ already holds this port on
  // 127.0.0.2.
  EXPECT_FALSE(platform::UdpBind(h, kLoop2, port_));
  platform::UdpClose(h);
  // The same port on another loopback address is free.
  const platform::UdpHandle other = platform::UdpOpen(0x7F000003, port_);
  EXPECT_NE(other, platform::kUdpInvalid);
  platform::UdpClose(other);
}

TEST_F(UdpTest, ReadFailureAfterTheWaitIsAnError) {
  // A pipe with data put where the socket was: the wait sees it readable, and
  // the datagram read then fails as it would on a broken socket.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  // b_ is kept by dup so dup2 can put the pipe's read end under b_'s descriptor number and later
  // put the socket back.
  const int saved = dup(b_);
  ASSERT_GE(dup2(fds[0], b_), 0);
  std::array<uint8_t, 16> in;
  in.fill(0xAB);
  size_t length = 99;
  EXPECT_EQ(platform::UdpReceive(b_, in.data(), in.size(), 20, &length, nullptr), platform::UdpStatus::Error);
  EXPECT_EQ(length, 99u);
  EXPECT_EQ(in[0], 0xAB);
  EXPECT_FALSE(platform::UdpLastError().empty());
  // The socket must be back under b_ before the second half, which sends a real datagram to it.
  ASSERT_GE(dup2(saved, b_), 0);
  close(saved);
  close(fds[0]);
  close(fds[1]);

  // The injected failure gives the same result and leaves the datagram queued.
  ASSERT_TRUE(platform::UdpSendTo(a_, {kLoop2, port_}, "abcd", 4));
  // One injected failure: the next receive reports Error without taking the datagram, so the call
  // after it still gets all 4 bytes.
  platform::UdpInjectReceiveErrors(1);
  EXPECT_EQ(platform::UdpReceive(b_, in.data(), in.size(), kArriveMs, &length, nullptr), platform::UdpStatus::Error);
  EXPECT_EQ(platform::UdpReceive(b_, in.data(), in.size(), kArriveMs, &length, nullptr), platform::UdpStatus::Ok);
  EXPECT_EQ(length, 4u);
}

TEST(UdpAddressTest, DottedTextsResolveWithoutLookupAndNumericJunkIsRefused) {
  uint32_t a = 0;
  EXPECT_TRUE(platform::UdpResolveHost("127.0.0.2", &a));
  EXPECT_EQ(a, kLoop2);
  EXPECT_TRUE(platform::UdpResolveHost("localhost", &a));
  EXPECT_EQ(a >> 24, 127u);
  a = 5;
  // Each of these is refused, and the check after the loop shows none of them wrote to a.
  for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "..."}) {
    EXPECT_FALSE(platform::UdpResolveHost(bad, &a)) << bad;
  }
  EXPECT_FALSE(platform::UdpResolveHost(nullptr, &a));
  EXPECT_EQ(a, 5u);
}

TEST(UdpClosedTest, OperationsOnNoSocketFail) {
  uint8_t b[16] = {};
  EXPECT_FALSE(platform::UdpSendTo(platform::kUdpInvalid, {kLoop1, 1}, b, sizeof b));
  // Null length and sender pointers are passed; with no socket the call returns Error.
  EXPECT_EQ(platform::UdpReceive(platform::kUdpInvalid, b, sizeof b, 0, nullptr, nullptr), platform::UdpStatus::Error);
  // No socket reports a zero endpoint, and closing no socket must not fail.
  EXPECT_EQ(platform::UdpLocalEndpoint(platform::kUdpInvalid), platform::UdpEndpoint{});
  platform::UdpClose(platform::kUdpInvalid);
}

}  // namespace
