// The netplay key exchange: datagram layouts and checks in one process, and
// whole network battles of two processes on loopback (127.0.0.1 against
// 127.0.0.2, one port), directly or through a small proxy on 127.0.0.3 that
// loses, duplicates, reorders or adds malformed datagrams.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "game/battle/battle.h"
#include "game/battle/battlenet.h"
#include "game/battle/player.h"
#include "game/shell/announce.h"
#include "game/shell/fade.h"
#include "game/shell/mainloop.h"
#include "game/shell/netconfig.h"
#include "game/shell/padinput.h"
#include "game/shell/replay.h"
#include "game/shell/udplink.h"
#include "platform/clock.h"
#include "tests/support/manual_clock.h"
#include "platform/udp.h"
#include "game/battle/replaycheck.h"
#include "support/battle_fixture.h"
#include "support/lossy_link.h"
#include "support/udp_peer.h"

namespace {

using udppeer::kAddrA;
using udppeer::kAddrB;
using udppeer::kAddrC;
using udppeer::RawSocket;
constexpr int kBattleFrames = 20000;

// Timings for a peer that never answers: the give-up comes soon and the
// datagrams sent until then can be counted exactly (a missing word is asked
// for again after 60, 120 and 180 ms and given up at 200 ms).
NetplayTimings ShortTimings() {
  NetplayTimings t;
  t.giveUpMs = 200;
  t.decidedGiveUpMs = 200;
  t.resendFirstMs = 60;
  t.resendEveryMs = 60;
  t.syncPolls = 300;
  t.syncPollMs = 2;
  t.syncRepeatPolls = 10;
  return t;
}

// Timings for a peer that does answer, in another process or thread that a
// fully loaded machine may leave unscheduled for seconds: the same short
// requests (a lost word is asked for again every 60 ms), but a minute before
// the peer is given up. A test waits on the answer, never on the time.
NetplayTimings PatientTimings() {
  NetplayTimings t = ShortTimings();
  t.giveUpMs = 60000;
  t.decidedGiveUpMs = 60000;
  t.syncPolls = 30000;     // 60 s of 2 ms polls for the handshake
  return t;
}

// Timings for the survivor of a peer that is killed mid-battle: the peer's
// process may start late on a loaded machine, so the handshake waits as long
// as the patient one; only a missing word is given up after the short waits.
NetplayTimings SurvivorTimings() {
  NetplayTimings t = ShortTimings();
  t.syncPolls = PatientTimings().syncPolls;
  return t;
}

// The clock of the waits, moved by the test: a frame of the paced game is
// 16 ms; a sleep of the headless battle moves it by its length.
using FrameClock = ManualClock;

// Generous bound for the events the tests wait on; reached only when
// something is broken.
constexpr auto kEventDeadline = std::chrono::seconds(60);

KeyInfoPacket KeyInfo(uint16_t frame, ButtonWord w0, ButtonWord w1, ButtonWord w2) {
  KeyInfoPacket k{};
  k.type = kNetKeyInfo;
  k.words[0] = k.copies[0] = w0;
  k.words[1] = k.copies[1] = w1;
  k.words[2] = k.copies[2] = w2;
  k.frame = frame;
  return k;
}

// Everything the game sent to the socket: the datagrams already sent wait in
// its queue, so up to `expected` of them are waited for (each up to the
// deadline), then whatever else waits is taken without waiting.
std::vector<NetPacket> Collect(const RawSocket& peer, size_t expected) {
  std::vector<NetPacket> got;
  NetPacket p{};
  const int waitMs = static_cast<int>(std::chrono::milliseconds(kEventDeadline).count());
  while (got.size() < expected && peer.Receive(&p, waitMs)) got.push_back(p);
  while (peer.Receive(&p, 0)) got.push_back(p);
  return got;
}

// Busy scripted input: a new random-looking word every few frames. The
// script can also end the match or the process at a frame.
struct NetScript {
  int quitFrame = -1;  // GameNetDisconnect at this frame
  int exitFrame = -1;  // the process ends at this frame without a word
  static ButtonWord Word(int side, int frame) {
    uint32_t x = static_cast<uint32_t>(side * 7919 + frame / 5) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<ButtonWord>(x & 0x3FFu);  // UP .. HYPER, never PAUSE
  }
  static ButtonWord Read(void* self, int side, int frame) {
    auto* s = static_cast<NetScript*>(self);
    if (frame == s->exitFrame) _exit(0);
    if (frame == s->quitFrame) GameNetDisconnect();
    return Word(side, frame);
  }
};


// What one machine of a network battle reports.
struct SideReport {
  struct Head {
    int frames, ended, nextScene, endReason, overFrame;
    NetplayStats stats;
    BattleResult result;
    size_t hashCount, keyCount;
  } head{};
  std::vector<uint64_t> hashes;
  std::vector<ButtonWord> keys[2];
};

bool WriteReport(const std::string& path, const SideReport& r) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fwrite(&r.head, sizeof r.head, 1, f);
  if (!r.hashes.empty()) std::fwrite(r.hashes.data(), sizeof(uint64_t), r.hashes.size(), f);
  for (const auto& k : r.keys) {
    if (!k.empty()) std::fwrite(k.data(), sizeof(ButtonWord), k.size(), f);
  }
  return std::fclose(f) == 0;
}

bool ReadReport(const std::string& path, SideReport* r) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  bool ok = std::fread(&r->head, sizeof r->head, 1, f) == 1 && r->head.hashCount <= 100000 && r->head.keyCount <= 100000;
  if (ok) {
    r->hashes.resize(r->head.hashCount);
    ok = r->hashes.empty() || std::fread(r->hashes.data(), sizeof(uint64_t), r->hashes.size(), f) == r->hashes.size();
    for (auto& k : r->keys) {
      k.resize(r->head.keyCount);
      ok = ok && (k.empty() || std::fread(k.data(), sizeof(ButtonWord), k.size(), f) == k.size());
    }
  }
  std::fclose(f);
  return ok;
}

struct PairOptions {
  int delay = 1;
  bool proxy = false;  // both machines talk to 127.0.0.3, the proxy
  int lossPct = 0, dupPct = 0, reorderPct = 0;
  int fuzzEvery = 0;   // the proxy adds a malformed datagram after this many
  int32_t errorTiming[3] = {-1, -1, -1};
  int quitFrame[2] = {-1, -1};
  int exitFrame[2] = {-1, -1};
  // The survivor of a killed peer gives up after the short timings.
  bool patient = true;
};

// The local DASH of the give-up tests, read by the exchange, and the draws
// of the battle counted by a test.
bool g_dash = false;
bool DashDown() { return g_dash; }
int g_draws = 0;
bool CountDraw() {
  ++g_draws;
  return true;
}

// Every test of this file begins and ends with the battle's state, the
// game's exchange and what the tests themselves set as a fresh game has
// them, so that any order of the tests runs alike (a lossy battle ends with
// the match decided, which a link test after it must not see).
void ResetNetplayGlobals() {
  GameFrame = 0;
  GameTimer = 0;
  GameMatchState = 0;
  GameMatchOver = 0;
  GameEndReason = END_REASON_NONE;
  NetplaySetTimings(NetplayTimings{});
  NetplayReset();
  for (auto& k : ReplayData.keys) k.clear();
  DebugOption = DebugOptionData{};
  SetBattleKeyScript(nullptr, nullptr);
  GameDrawWanted = nullptr;
  AnnounceClear();
  g_dash = false;
  g_draws = 0;
}

class NetplayTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    NetworkInit();
    NetConfigSetup(1, 0);
    ResetNetplayGlobals();
    NetplaySetTimings(ShortTimings());
    // A port free on the three loopback addresses (and the proxy's stranger
    // beside it), picked by the system: copies of the tests running side by
    // side never share one.
    port = udppeer::FreeLoopbackPort();
    ASSERT_NE(port, 0);
  }
  void TearDown() override {
    if (NetworkIsOpen()) NetworkClose();
    NetworkSetBindAddress(nullptr);
    BattleTest::TearDown();
    ResetNetplayGlobals();
  }
  static void NetConfigSetup(int delay, int side) {
    NetworkConfigSetDefaults();
    NetConfig.inputDelay = delay;
    NetConfig.playSide = side;
  }
  // A network match in which this machine plays the side.
  static MatchSetupData NetSetup(int side) {
    MatchSetupData m = LocalSetup();
    m.playType = PLAYTYPE_NETWORK;
    m.controller[side] = 0;
    m.controller[1 - side] = CONTROLLER_REMOTE;
    return m;
  }
  // The game's link from 127.0.0.1 (side 0) or 127.0.0.2 (side 1) to the peer.
  bool OpenLink(int side, const char* peer) {
    NetworkSetBindAddress(side == 0 ? "127.0.0.1" : "127.0.0.2");
    return NetworkOpen(peer, port);
  }
  HeadlessBattleResult RunNet(int side, NetScript* s) {
    return RunBattleHeadless(NetSetup(side), &NetScript::Read, s, kBattleFrames);
  }
  SideReport Report(const HeadlessBattleResult& r) {
    SideReport out;
    out.head.frames = r.frames;
    out.head.ended = r.ended ? 1 : 0;
    out.head.nextScene = r.nextScene;
    out.head.endReason = GameEndReason;
    out.head.overFrame = r.overFrame;
    out.head.stats = NetplayGetStats();
    out.head.result = ResultData;
    out.hashes = r.hashes;
    out.head.hashCount = r.hashes.size();
    out.head.keyCount = ReplayData.keys[0].size();
    out.keys[0] = ReplayData.keys[0];
    out.keys[1] = ReplayData.keys[1];
    out.keys[1].resize(out.head.keyCount, BUTTON_NOT_RECEIVED);
    return out;
  }
  // One machine of the pair, in a child process.
  [[noreturn]] void RunChild(int side, const PairOptions& o, const std::string& path) {
    NetConfigSetup(o.delay, side);
    // A side that is to be killed never gives its peer up: on a loaded
    // machine it would otherwise quit first, and the survivor would see a
    // quit rather than a peer gone silent.
    NetplaySetTimings(o.patient || o.exitFrame[side] >= 0 ? PatientTimings() : SurvivorTimings());
    for (int i = 0; i < 3; ++i) DebugOption.netErrorTiming[i] = o.errorTiming[i];
    const char* peer = o.proxy ? "127.0.0.3" : (side == 0 ? "127.0.0.2" : "127.0.0.1");
    if (!OpenLink(side, peer)) _exit(3);
    NetScript s;
    s.quitFrame = o.quitFrame[side];
    s.exitFrame = o.exitFrame[side];
    const HeadlessBattleResult r = RunNet(side, &s);
    _exit(WriteReport(path, Report(r)) ? 0 : 4);
  }
  // The proxy between the two machines until both children are gone.
  void Proxy(const PairOptions& o, pid_t pids[2], int status[2]) {
    udppeer::ProxyOptions po;
    po.lossPct = o.lossPct;
    po.dupPct = o.dupPct;
    po.reorderPct = o.reorderPct;
    po.fuzzEvery = o.fuzzEvery;
    // Bounded only against a hang: each side itself gives up a silent peer.
    const udppeer::ProxyCounts c =
        udppeer::RunProxy(port, po, pids, status, std::chrono::duration_cast<std::chrono::seconds>(10 * kEventDeadline),
                          [this](const RawSocket& proxy, const RawSocket& stranger, uint32_t to, int index) {
                            SendFuzz(proxy, stranger, to, index);
                          });
    proxyCounts.lost = c.lost;
    proxyCounts.duplicated = c.duplicated;
    proxyCounts.reordered = c.reordered;
  }
  // Malformed datagrams, one kind per call, from the proxy (the peer's address
  // as the machine sees it) and from a stranger.
  void SendFuzz(const RawSocket& proxy, const RawSocket& stranger, uint32_t to, int index) {
    const unsigned char one = kNetKeyInfo;
    KeyInfoPacket bad = KeyInfo(400, 0x3FF, 0x3FF, 0x3FF);
    bad.copies[0] = 1;
    bad.copies[1] = 2;
    bad.copies[2] = 3;
    NetPacket unknown = MakeNetPacket(77);
    std::memset(unknown.body, 0xFF, sizeof unknown.body);
    switch (index % 10) {
      case 0: proxy.Send(to, port, &one, 1); break;
      case 1: proxy.Send(to, port, unknown); break;
      case 2: proxy.Send(to, port, FromKeyInfoPacket(bad)); break;
      case 3: proxy.Send(to, port, FromKeyInfoPacket(KeyInfo(0, 0x3FF, 0x3FF, 0x3FF))); break;
      case 4: proxy.Send(to, port, FromKeyInfoPacket(KeyInfo(65535, 0x3FF, 0x3FF, 0x3FF))); break;
      case 5: proxy.Send(to, port, FromKeyInfoPacket(KeyInfo(30000, 0x3FF, 0x3FF, 0x3FF))); break;
      case 6: proxy.Send(to, port, MakeKeyRequestPacket(65535)); break;
      case 7: proxy.Send(to, port, FromKeyInfoPacket(KeyInfo(12001, 0x3FF, 0x3FF, 0x3FF))); break;
      case 8: proxy.Send(to, port, MakeSyncPacket(kNetSyncRequest, 29)); break;
      default: stranger.Send(to, port, FromKeyInfoPacket(KeyInfo(400, 0x3FF, 0x3FF, 0x3FF))); break;
    }
  }
  // Both machines of a network battle in two processes.
  void RunPair(const PairOptions& o, SideReport out[2]) {
    std::string paths[2];
    pid_t pids[2];
    int status[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      paths[side] = SaveFile(side == 0 ? "side0.bin" : "side1.bin").string();
      std::remove(paths[side].c_str());
      pids[side] = fork();
      ASSERT_GE(pids[side], 0);
      if (pids[side] == 0) RunChild(side, o, paths[side]);
    }
    if (o.proxy) {
      Proxy(o, pids, status);
    } else {
      for (int side = 0; side < 2; ++side) waitpid(pids[side], &status[side], 0);
    }
    for (int side = 0; side < 2; ++side) {
      const bool killed = o.exitFrame[side] >= 0;
      if (killed) continue;
      ASSERT_TRUE(WIFEXITED(status[side]) && WEXITSTATUS(status[side]) == 0) << "side " << side << " wait status " << status[side];
      ASSERT_TRUE(ReadReport(paths[side], &out[side])) << "side " << side;
    }
  }
  // Two reports of a match that ran in step to its own end.
  static void ExpectInStep(const SideReport r[2]) {
    for (int side = 0; side < 2; ++side) {
      EXPECT_EQ(r[side].head.ended, 1);
      EXPECT_EQ(r[side].head.endReason, END_REASON_NORMAL);
      EXPECT_EQ(r[side].head.nextScene, 3);
      EXPECT_EQ(r[side].head.stats.endCause, NETPLAY_END_NONE);
      EXPECT_GT(r[side].head.overFrame, 0);
    }
    // Every frame has the same state on both machines, to the battle's end:
    // once the match is over neither machine reads its local side any more.
    const int over = r[0].head.overFrame;
    EXPECT_EQ(over, r[1].head.overFrame);
    ASSERT_EQ(r[0].hashes.size(), r[1].hashes.size());
    ASSERT_GE(r[0].hashes.size(), static_cast<size_t>(over));
    for (size_t f = 0; f < r[0].hashes.size(); ++f) {
      ASSERT_EQ(r[0].hashes[f], r[1].hashes[f]) << "first different frame " << f << ", over at " << over;
    }
    EXPECT_EQ(std::memcmp(&r[0].head.result, &r[1].head.result, sizeof(BattleResult)), 0);
    // The replays agree on every frame.
    for (int side = 0; side < 2; ++side) {
      ASSERT_EQ(r[0].keys[side].size(), r[1].keys[side].size());
      ASSERT_GE(r[0].keys[side].size(), static_cast<size_t>(over));
      for (size_t f = 0; f < r[0].keys[side].size(); ++f) {
        ASSERT_EQ(r[0].keys[side][f], r[1].keys[side][f]) << "side " << side << " frame " << f;
      }
    }
  }
  // Every word sampled at frame t is applied at the frames t + d .. t + 2d - 1
  // on both machines, and nothing during the first d frames.
  static void ExpectDelay(const SideReport& r, int d) {
    const int over = r.head.overFrame;
    for (int side = 0; side < 2; ++side) {
      for (int f = 0; f < d; ++f) ASSERT_EQ(r.keys[side][f], BUTTON_NOT_RECEIVED) << f;
      for (int t = 0; t + 2 * d <= over; t += d) {
        for (int f = t + d; f < t + 2 * d; ++f) {
          ASSERT_EQ(r.keys[side][f], NetScript::Word(side, t)) << "side " << side << " frame " << f;
        }
      }
    }
  }

  uint16_t port = 0;
  struct ProxyCounts {
    int lost = 0, duplicated = 0, reordered = 0;
  } proxyCounts;
};

// ---------------------------------------------------------------- one process

class NetplayKeysTest : public NetplayTest {
 protected:
  void SetUp() override {
    NetplayTest::SetUp();
    NetConfigSetup(3, 0);
    NetplayReset();
    for (auto& k : ReplayData.keys) k.assign(12000, BUTTON_NOT_RECEIVED);
    GameFrame = 30;
    GameMatchOver = 0;
  }
  static ButtonWord Key(int side, int frame) { return ReplayData.keys[side][static_cast<size_t>(frame)]; }
  static bool Receive(const KeyInfoPacket& k) { return GameReceiveKeyInfo(1, FromKeyInfoPacket(k)); }
};

TEST_F(NetplayKeysTest, BlockAndItsTwoCopiesFillThreeBlocks) {
  // d = 3: the word sampled at frame 30 belongs to frames 33..35; the datagram
  // also carries the blocks at 30 and 27.
  ASSERT_TRUE(Receive(KeyInfo(33, 0x11, 0x22, 0x33)));
  for (int f = 27; f < 36; ++f) EXPECT_EQ(Key(1, f), f >= 33 ? 0x11 : f >= 30 ? 0x22 : 0x33) << f;
  EXPECT_EQ(Key(1, 26), BUTTON_NOT_RECEIVED);
  EXPECT_EQ(Key(1, 36), BUTTON_NOT_RECEIVED);
  EXPECT_EQ(Key(0, 33), BUTTON_NOT_RECEIVED);  // only the named side
}

TEST_F(NetplayKeysTest, DamagedPairIsDroppedOthersStillArrive) {
  KeyInfoPacket k = KeyInfo(33, 0x11, 0x22, 0x33);
  k.copies[0] = 0x10;
  ASSERT_TRUE(Receive(k));
  EXPECT_EQ(Key(1, 33), BUTTON_NOT_RECEIVED);
  EXPECT_EQ(Key(1, 30), 0x22);
  EXPECT_EQ(Key(1, 27), 0x33);
  EXPECT_EQ(NetplayGetStats().damaged, 1);
}

TEST_F(NetplayKeysTest, EarlyDatagramsWriteOnlyTheirOwnBlock) {
  // Up to f = 3d the older words are no words yet: a stray value in them
  // must not land in the earlier blocks.
  GameFrame = 3;
  ReplayData.keys[1][3] = 0x44;
  ASSERT_TRUE(Receive(KeyInfo(6, 0x55, 0x66, 0x77)));
  EXPECT_EQ(Key(1, 6), 0x55);
  EXPECT_EQ(Key(1, 3), 0x44);
  EXPECT_EQ(Key(1, 4), BUTTON_NOT_RECEIVED);
  EXPECT_EQ(Key(1, 1), BUTTON_NOT_RECEIVED);
  ASSERT_TRUE(Receive(KeyInfo(9, 0x58, 0x55, 0x66)));
  EXPECT_EQ(Key(1, 6), 0x55);
  EXPECT_EQ(Key(1, 9), 0x58);
  EXPECT_EQ(Key(1, 4), BUTTON_NOT_RECEIVED);
}

TEST_F(NetplayKeysTest, FirstWordForAFrameWins) {
  ASSERT_TRUE(Receive(KeyInfo(33, 0x11, 0x22, 0x33)));
  ASSERT_TRUE(Receive(KeyInfo(33, 0x99, 0x22, 0x33)));  // a duplicate that lies
  ASSERT_TRUE(Receive(KeyInfo(36, 0x44, 0x11, 0x22)));  // the honest next one
  EXPECT_EQ(Key(1, 33), 0x11);
  EXPECT_EQ(Key(1, 36), 0x44);
  EXPECT_EQ(NetplayGetStats().conflicts, 3);
}

TEST_F(NetplayKeysTest, DatagramsOutsideTheWindowOrVectorsAreDropped) {
  // d = 3. Each datagram writes nothing: not a block start, too far from
  // the current frame, or (frame 0) before the first block.
  struct Case {
    int gameFrame;
    uint16_t frame;
  } cases[] = {{30, 34}, {30, 0}, {0, 0}, {30, 65535}, {30, 45}, {30, 12000}, {0, 65535}, {100, 60}, {11990, 12006}};
  for (const Case& c : cases) {
    GameFrame = c.gameFrame;
    Receive(KeyInfo(c.frame, 0x11, 0x22, 0x33));
    for (int side = 0; side < 2; ++side) {
      for (int f = 0; f < 12000; ++f) {
        ASSERT_EQ(Key(side, f), BUTTON_NOT_RECEIVED) << "game frame " << c.gameFrame << " datagram " << c.frame;
      }
    }
  }
  EXPECT_EQ(NetplayGetStats().dropped, 8);
  // At the end of the vectors only the blocks that fit are written.
  GameFrame = 11990;
  ASSERT_TRUE(Receive(KeyInfo(12000, 0x11, 0x22, 0x33)));
  for (int f = 11990; f < 12000; ++f) EXPECT_EQ(Key(1, f), f >= 11997 ? 0x22 : f >= 11994 ? 0x33 : BUTTON_NOT_RECEIVED) << f;
}

TEST_F(NetplayKeysTest, ShortVectorsAreNeverOverrun) {
  for (auto& k : ReplayData.keys) k.assign(34, BUTTON_NOT_RECEIVED);
  ASSERT_TRUE(Receive(KeyInfo(33, 0x11, 0x22, 0x33)));  // 33..35 do not fit
  EXPECT_EQ(Key(1, 33), BUTTON_NOT_RECEIVED);
  EXPECT_EQ(Key(1, 30), 0x22);
  // A frame outside the vector is applied as no word and never waited for.
  ButtonWord w = 0;
  EXPECT_TRUE(GameApplyKeyInfo(1, 40, &w));
  EXPECT_EQ(w, BUTTON_NOT_RECEIVED);
  for (auto& k : ReplayData.keys) k.clear();
  EXPECT_TRUE(Receive(KeyInfo(33, 0x11, 0x22, 0x33)));
  EXPECT_TRUE(GameApplyKeyInfo(0, 33, &w));
  EXPECT_TRUE(GameApplyKeyInfo(5, 33, &w));
  EXPECT_TRUE(GameApplyKeyInfo(1, -1, &w));
  EXPECT_EQ(w, BUTTON_NOT_RECEIVED);
  EXPECT_EQ(NetplayGetStats().waits, 0);
  EXPECT_EQ(GameMatchOver, 0);
}

class NetplayLinkTest : public NetplayKeysTest {
 protected:
  void SetUp() override {
    NetplayKeysTest::SetUp();
    ASSERT_TRUE(OpenLink(0, "127.0.0.2"));
  }
  // Polls the game's link until the condition holds (or the deadline passes).
  template <class Done>
  static bool PollUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kEventDeadline;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      if (NetworkIsOpen()) GamePollNetPackets(1);
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

TEST_F(NetplayLinkTest, SentDatagramCarriesTheBlockAndTwoOlderOnes) {
  RawSocket peer(kAddrB, port);
  ReplayData.keys[0][30] = 0x22;
  ReplayData.keys[0][27] = 0x33;
  GameSendKeyInfo(0, 0x11);
  GameFrame = 3;  // f = 6 <= 3d: no older words
  GameSendKeyInfo(0, 0x44);
  const std::vector<NetPacket> got = Collect(peer, 2);
  ASSERT_EQ(got.size(), 2u);
  const KeyInfoPacket a = ToKeyInfoPacket(got[0]);
  EXPECT_EQ(a.type, kNetKeyInfo);
  EXPECT_EQ(a.frame, 33);
  EXPECT_EQ(a.words[0], 0x11);
  EXPECT_EQ(a.words[1], 0x22);
  EXPECT_EQ(a.words[2], 0x33);
  EXPECT_EQ(std::memcmp(a.words, a.copies, sizeof a.words), 0);
  const KeyInfoPacket b = ToKeyInfoPacket(got[1]);
  EXPECT_EQ(b.frame, 6);
  EXPECT_EQ(b.words[0], 0x44);
  EXPECT_EQ(b.words[1], 0);
  EXPECT_EQ(b.words[2], 0);
}

TEST_F(NetplayLinkTest, DebugErrorTimingHoldsDatagramsBack) {
  RawSocket peer(kAddrB, port);
  DebugOption.netErrorTiming[0] = -1;
  DebugOption.netErrorTiming[1] = 35;
  DebugOption.netErrorTiming[2] = -1;
  for (int frame : {99, 102, 105, 108, 210}) {
    GameFrame = frame;
    GameSendKeyInfo(0, 0x11);
  }
  const std::vector<NetPacket> got = Collect(peer, 3);
  ASSERT_EQ(got.size(), 3u);  // 105 and 210 held back; 99 is before frame 100
  EXPECT_EQ(ToKeyInfoPacket(got[0]).frame, 102);
  EXPECT_EQ(ToKeyInfoPacket(got[2]).frame, 111);
  EXPECT_EQ(NetplayGetStats().injected, 2);
}

TEST_F(NetplayLinkTest, ResendAnswersFromTheLocalSideWithinTheWindow) {
  RawSocket peer(kAddrB, port);
  for (int f = 30; f < 33; ++f) ReplayData.keys[0][f] = 0x21;
  for (int f = 27; f < 30; ++f) ReplayData.keys[0][f] = 0x31;
  for (int f = 24; f < 27; ++f) ReplayData.keys[0][f] = 0x41;
  ReplayData.keys[1][30] = 0x77;  // the remote side's words are not ours to send
  ASSERT_TRUE(peer.Send(kAddrA, port, MakeKeyRequestPacket(31)));  // inside the block at 30
  ASSERT_TRUE(peer.Send(kAddrA, port, MakeKeyRequestPacket(65535)));
  ASSERT_TRUE(peer.Send(kAddrA, port, MakeKeyRequestPacket(0)));
  // All three handled: one answered, two dropped.
  ASSERT_TRUE(PollUntil([] { return NetplayGetStats().resends + NetplayGetStats().dropped >= 3; }));
  EXPECT_TRUE(NetworkIsOpen());
  const std::vector<NetPacket> got = Collect(peer, 1);
  ASSERT_EQ(got.size(), 1u);
  const KeyInfoPacket k = ToKeyInfoPacket(got[0]);
  EXPECT_EQ(k.frame, 30);
  EXPECT_EQ(k.words[0], 0x21);
  EXPECT_EQ(k.words[1], 0x31);
  EXPECT_EQ(k.words[2], 0x41);
  EXPECT_EQ(NetplayGetStats().resends, 1);
  EXPECT_EQ(NetplayGetStats().dropped, 2);
}

// A quit from the peer before the match is decided: the frames whose remote
// words came before it still run (the peer may have quit on a frame this
// machine has not reached yet), and the first frame without its word ends
// the match with the disconnect.
TEST_F(NetplayLinkTest, PollStoresKeysAndStopsAtAQuitThenTheFramesWithWordsRunOut) {
  RawSocket peer(kAddrB, port);
  ASSERT_TRUE(peer.Send(kAddrA, port, FromKeyInfoPacket(KeyInfo(33, 0x11, 0x22, 0x33))));
  ASSERT_TRUE(peer.Send(kAddrA, port, MakeNetPacket(kNetQuit)));
  ASSERT_TRUE(PollUntil([] { return !NetworkIsOpen(); }));
  EXPECT_EQ(Key(1, 33), 0x11);
  EXPECT_EQ(GameNetState(), NET_STATE_LEFT);
  EXPECT_EQ(NetplayGetStats().endCause, NETPLAY_END_PEER_QUIT);
  const std::vector<NetPacket> got = Collect(peer, 3);
  ASSERT_EQ(got.size(), 3u);
  for (const NetPacket& q : got) EXPECT_EQ(q.type, kNetQuit);
  for (GameFrame = 27; GameFrame < 36; ++GameFrame) ASSERT_EQ(GameNetStep(nullptr), NET_FRAME_RUN) << GameFrame;
  EXPECT_EQ(GameMatchOver, 0);
  EXPECT_EQ(NetplayGetStats().disconnects, 0);
  EXPECT_EQ(GameNetStep(nullptr), NET_FRAME_HOLD);
  EXPECT_EQ(GameNetState(), NET_STATE_NOTICE);
  EXPECT_EQ(GameMatchOver, 1);
  EXPECT_EQ(GameEndReason, END_REASON_QUIT);
  EXPECT_EQ(NetplayGetStats().disconnects, 1);
}

TEST_F(NetplayLinkTest, MissingWordIsAskedForAgainSoonAndOftenThenGivenUp) {
  // The waits run on a clock of the test's: one step per frame of 16 ms.
  // The game's timings, as docs/network.md gives them: asked for again after
  // 50 ms and then every 250 ms, given up after 50 s.
  FrameClock clock;
  NetplaySetTimings(NetplayTimings{});
  RawSocket peer(kAddrB, port);
  // Arrives while waiting: the wait ends with the word.
  EXPECT_TRUE(GameWaitKeyInfo(1, 30));
  EXPECT_EQ(GameNetState(), NET_STATE_WAITING);
  clock.Frame();
  EXPECT_EQ(GameNetStep(nullptr), NET_FRAME_HOLD);
  ASSERT_TRUE(peer.Send(kAddrA, port, FromKeyInfoPacket(KeyInfo(30, 0x11, 0x22, 0x33))));
  clock.Frame();
  EXPECT_EQ(GameNetStep(nullptr), NET_FRAME_RUN);
  EXPECT_EQ(GameNetState(), NET_STATE_LOCKSTEP);
  ButtonWord w = 0;
  EXPECT_TRUE(GameApplyKeyInfo(1, 30, &w));
  EXPECT_EQ(w, 0x11);
  EXPECT_EQ(NetplayGetStats().waits, 1);
  EXPECT_EQ(NetplayGetStats().requests, 0);
  // Never arrives: asked for again once it has been missing a few frames'
  // time and then at the short interval, until 50 s have passed; then a quit
  // and the end. Every step in between is a frame.
  GameFrame = 33;
  const uint32_t start = clock.now;
  EXPECT_TRUE(GameWaitKeyInfo(1, 33));
  std::vector<uint32_t> asked;  // ms into the wait of each request
  int frames = 0;
  while (GameNetState() == NET_STATE_WAITING && frames < 10000) {
    clock.Frame();
    const int before = NetplayGetStats().requests;
    GameNetStep(nullptr);
    if (NetplayGetStats().requests != before) asked.push_back(clock.now - start);
    ++frames;
  }
  EXPECT_EQ(frames, (50000 + 15) / 16);
  ASSERT_FALSE(asked.empty());
  EXPECT_GE(asked[0], 50u);
  EXPECT_LT(asked[0], 50u + 16);
  for (size_t i = 1; i < asked.size(); ++i) {
    const uint32_t gap = asked[i] - asked[i - 1];
    ASSERT_GE(gap, 250u) << i;
    ASSERT_LT(gap, 250u + 16) << i;
  }
  EXPECT_GT(asked.back() + 250 + 16, 50000u);
  EXPECT_EQ(GameNetState(), NET_STATE_NOTICE);
  EXPECT_TRUE(GameApplyKeyInfo(1, 33, &w));
  EXPECT_EQ(w, BUTTON_NOT_RECEIVED);
  EXPECT_EQ(GameMatchOver, 1);
  EXPECT_EQ(GameEndReason, END_REASON_QUIT);
  EXPECT_EQ(NetplayGetStats().endCause, NETPLAY_END_NO_KEYS);
  EXPECT_EQ(NetplayGetStats().longestWaitMs, 50000u);
  // The requests (nothing was sent before them to send again), then the quit
  // in its three copies.
  const std::vector<NetPacket> got = Collect(peer, asked.size() + 3);
  ASSERT_EQ(got.size(), asked.size() + 3);
  for (size_t i = 0; i < asked.size(); ++i) {
    ASSERT_EQ(got[i].type, kNetKeyRequest);
    ASSERT_EQ(NetPacketFrame(got[i]), 33);
  }
  for (size_t i = asked.size(); i < got.size(); ++i) EXPECT_EQ(got[i].type, kNetQuit);
  // The notice shows its frames, then the battle leaves.
  for (int i = 1; i < kNetDisconnectNoticeFrames; ++i) ASSERT_EQ(GameNetStep(nullptr), NET_FRAME_HOLD) << i;
  EXPECT_EQ(GameNetStep(nullptr), NET_FRAME_LEAVE);
}

TEST_F(NetplayLinkTest, WaitAnswersResendRequestsSoBothSidesMeet) {
  // The peer lost our block and waits for it, as we wait for its block: the
  // request it sends while we wait is answered at once.
  FrameClock clock;
  NetplaySetTimings(NetplayTimings{});
  RawSocket peer(kAddrB, port);
  for (int f = 30; f < 33; ++f) ReplayData.keys[0][f] = 0x21;
  EXPECT_TRUE(GameWaitKeyInfo(1, 30));
  ASSERT_TRUE(peer.Send(kAddrA, port, MakeKeyRequestPacket(30)));
  clock.Frame();
  EXPECT_EQ(GameNetStep(nullptr), NET_FRAME_HOLD);
  const std::vector<NetPacket> resent = Collect(peer, 1);
  ASSERT_EQ(resent.size(), 1u);
  EXPECT_EQ(ToKeyInfoPacket(resent[0]).words[0], 0x21);
  ASSERT_TRUE(peer.Send(kAddrA, port, FromKeyInfoPacket(KeyInfo(30, 0x12, 0x22, 0x32))));
  clock.Frame();
  EXPECT_EQ(GameNetStep(nullptr), NET_FRAME_RUN);
  ButtonWord w = 0;
  GameApplyKeyInfo(1, 30, &w);
  EXPECT_EQ(w, 0x12);
  EXPECT_EQ(NetplayGetStats().resends, 1);
  EXPECT_EQ(GameMatchOver, 0);
}

// A fighting player presses DASH all the time: it gives the peer up only as
// the notice says, once the way out is offered (the notice up for a few
// seconds), by a press that begins after that and is held for a second.
TEST_F(NetplayLinkTest, DashGivesUpOnlyWhenPressedAfterTheOfferAndHeldForASecond) {
  FrameClock clock;
  NetplaySetTimings(NetplayTimings{});
  RawSocket peer(kAddrB, port);
  AnnounceTable["ANNOUNCE_NET_WAIT"] = U"対戦相手の応答を待っています…";
  AnnounceTable["ANNOUNCE_NET_WAIT_QUIT"] = U"対戦相手の応答を待っています…　ＤＡＳＨを１秒押し続けると対戦をやめます。";
  // The notice after 0.5 s, the way out 3 s later, a press held for 1 s.
  const uint32_t start = clock.now;
  const uint32_t offer = 500 + 3000;
  auto frame = [&clock](bool dash) {
    clock.Frame();
    g_dash = dash;
    return GameNetStep(&DashDown);
  };
  EXPECT_TRUE(GameWaitKeyInfo(1, 30));
  // Up to the offer: DASH held, then tapped, then held again; the notice
  // shows without the way out.
  int frames = 0;
  for (; clock.now - start + 16 < offer; ++frames) {
    const bool dash = frames < 40 || (frames < 120 && frames % 6 < 2) || frames >= 150;
    ASSERT_EQ(frame(dash), NET_FRAME_HOLD) << frames;
    if (clock.now - start >= 500) {
      ASSERT_EQ(AnnounceGetFullText(), U"対戦相手の応答を待っています…");
    }
  }
  EXPECT_EQ(GameNet().Notice(), NET_NOTICE_WAIT);
  // Held on from before the offer for two seconds past it: the press began
  // too early.
  const uint32_t offered = clock.now - start + 16;
  while (clock.now - start < offered + 2000) ASSERT_EQ(frame(true), NET_FRAME_HOLD);
  EXPECT_EQ(GameNet().Notice(), NET_NOTICE_GIVE_UP);
  EXPECT_EQ(AnnounceGetFullText(), U"対戦相手の応答を待っています…　ＤＡＳＨを１秒押し続けると対戦をやめます。");
  // Released, then taps of less than a second.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(frame(i % 60 < 55 ? i % 60 >= 10 : false), NET_FRAME_HOLD) << i;
  ASSERT_EQ(frame(false), NET_FRAME_HOLD);
  EXPECT_EQ(GameMatchOver, 0);
  EXPECT_EQ(NetplayGetStats().endCause, NETPLAY_END_NONE);
  // A press held for a second: given up, the peer told.
  const uint32_t pressed = clock.now + 16;
  for (int i = 0; i < 300 && GameNetState() == NET_STATE_WAITING; ++i) frame(true);
  EXPECT_GE(clock.now - pressed, 1000u);
  EXPECT_LT(clock.now - pressed, 1000u + 16);
  EXPECT_EQ(GameNetState(), NET_STATE_NOTICE);
  EXPECT_EQ(GameMatchOver, 1);
  EXPECT_EQ(NetplayGetStats().endCause, NETPLAY_END_LOCAL);
  std::vector<NetPacket> got = Collect(peer, 1);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().type, kNetQuit);
}

// ---------------------------------------------------------------- handshake

TEST_F(NetplayTest, SilentPeerIsGivenUpAfterThePollsWhileTheFramesGoOn) {
  // 1000 polls 16 ms apart on the clock, the request going out every 30th;
  // every held frame of the headless battle moves the clock by 1 ms.
  FrameClock clock;
  NetplaySetTimings(NetplayTimings{});
  RawSocket peer(kAddrB, port);
  ASSERT_TRUE(OpenLink(0, "127.0.0.2"));
  const uint32_t start = clock.now;
  NetScript s;
  const HeadlessBattleResult r = RunNet(0, &s);
  EXPECT_TRUE(r.ended);
  EXPECT_LE(r.frames, 1);  // the battle never advanced: only its leaving frame
  EXPECT_EQ(r.heldFrames, 16000 + 1 + kNetDisconnectNoticeFrames - 1);
  EXPECT_EQ(clock.now - start, 16000u + kNetDisconnectNoticeFrames);
  EXPECT_EQ(r.nextScene, 4);  // a network match that ends early goes to the title
  EXPECT_EQ(GameEndReason, END_REASON_QUIT);
  EXPECT_EQ(NetplayGetStats().endCause, NETPLAY_END_NO_ANSWER);
  EXPECT_EQ(NetplayGetStats().disconnects, 1);
  EXPECT_FALSE(NetworkIsOpen());
  const size_t requests = (1000 + 29) / 30;
  const std::vector<NetPacket> got = Collect(peer, requests + 3);
  ASSERT_EQ(got.size(), requests + 3);
  for (size_t i = 0; i < requests; ++i) {
    EXPECT_EQ(got[i].type, kNetStartSync);
    EXPECT_EQ(got[i].body[0], kNetSyncRequest);
    EXPECT_EQ(got[i].body[1], 1);  // the input delay
  }
  // The peer that may still wait for this machine is told (three copies).
  for (size_t i = requests; i < got.size(); ++i) EXPECT_EQ(got[i].type, kNetQuit);
}

// This machine against a peer played by the test frame by frame: it answers
// the handshake and each block until it dies (as a killed process would) at
// the given block frame. Every frame is 16 ms of the clock.
struct FramePeer {
  RawSocket socket;
  int deathFrame;
  // Its handshake: the input delay it names (0: a handshake that carries
  // nothing but the type), and whether it answers this machine's.
  int syncDelay = 1;
  bool answersSync = true;
  explicit FramePeer(uint16_t port, int death) : socket(kAddrB, port), deathFrame(death) {}
  NetPacket Sync(uint8_t kind) const { return syncDelay == 0 ? MakeNetPacket(kNetStartSync) : MakeSyncPacket(kind, syncDelay); }
  void Serve(uint16_t port) const {
    NetPacket p{};
    while (socket.Receive(&p, 0)) {
      if (p.type == kNetStartSync && p.body[0] == kNetSyncRequest) {
        if (answersSync) socket.Send(kAddrA, port, Sync(kNetSyncAnswer));
      } else if (p.type == kNetKeyInfo && NetPacketFrame(p) < deathFrame) {
        socket.Send(kAddrA, port, FromKeyInfoPacket(KeyInfo(NetPacketFrame(p), 0, 0, 0)));
      } else if (p.type == kNetKeyRequest) {
        ++requests;
      } else if (p.type == kNetQuit) {
        ++quits;
      }
    }
  }
  mutable int requests = 0, quits = 0;
};

TEST_F(NetplayTest, KilledPeerMidBattleLeavesTheSurvivorDrawingThenShowsTheDisconnect) {
  FrameClock clock;
  NetplaySetTimings(NetplayTimings{});
  ASSERT_TRUE(OpenLink(0, "127.0.0.2"));
  constexpr int kDeath = 300;
  const FramePeer peer(port, kDeath);
  MatchSetup = NetSetup(0);
  CurrentScene = 2;
  SceneNeedsInit = 1;
  NetScript script;
  SetBattleKeyScript(&NetScript::Read, &script);
  g_draws = 0;
  GameDrawWanted = &CountDraw;
  AnnounceTable["ANNOUNCE_NET_WAIT"] = U"対戦相手の応答を待っています…";
  AnnounceTable["ANNOUNCE_NET_WAIT_QUIT"] = U"対戦相手の応答を待っています…　ＤＡＳＨを１秒押し続けると対戦をやめます。";
  AnnounceTable["ANNOUNCE_NET_DISCONNECT"] = U"接続が切れました。";
  // Phases of the survivor, frame by frame.
  int handshakeFrames = 0, waitFrames = 0, waitDraws = 0, noticeFrames = 0, noticeDraws = 0;
  uint32_t waitStart = 0, waitEnd = 0;
  int noticeFrom = -1, offerFrom = -1;  // wait frames on which the waiting notice and the way out showed
  uint64_t hashAtWait = 0;
  bool advancedInWait = false, disconnectShown = true;
  for (int i = 0; i < 20000; ++i) {
    clock.Frame();
    const NetState before = GameNetState();
    const int drawsBefore = g_draws;
    const int frameBefore = GameFrame;
    GameUpdate();
    FadeUpdate();
    peer.Serve(port);
    if (SceneNeedsInit != 0) break;
    const NetState now = GameNetState();
    if (i > 0 && before == NET_STATE_HANDSHAKE) ++handshakeFrames;
    if (now == NET_STATE_WAITING) {
      if (waitFrames == 0) {
        waitStart = clock.now;
        hashAtWait = BattleStateHash();
        EXPECT_EQ(GameFrame, kDeath);
      }
      ++waitFrames;
      waitDraws += g_draws - drawsBefore;
      advancedInWait = advancedInWait || GameFrame != frameBefore || BattleStateHash() != hashAtWait;
      if (noticeFrom < 0 && GameNet().Notice() == NET_NOTICE_WAIT) {
        noticeFrom = waitFrames;
        EXPECT_EQ(AnnounceGetFullText(), U"対戦相手の応答を待っています…");
      }
      if (offerFrom < 0 && GameNet().Notice() == NET_NOTICE_GIVE_UP) {
        offerFrom = waitFrames;
        EXPECT_EQ(AnnounceGetFullText(), U"対戦相手の応答を待っています…　ＤＡＳＨを１秒押し続けると対戦をやめます。");
      }
    } else if (now == NET_STATE_NOTICE) {
      if (noticeFrames == 0) waitEnd = clock.now;
      ++noticeFrames;
      noticeDraws += g_draws - drawsBefore;
      disconnectShown = disconnectShown && AnnounceGetView().visible && AnnounceGetFullText() == U"接続が切れました。";
    }
  }
  GameDrawWanted = nullptr;
  SetBattleKeyScript(nullptr, nullptr);
  EXPECT_LE(handshakeFrames, 1);
  // The wait: 50 s, each frame drawn, the battle standing still; the frame
  // asked for again all along.
  EXPECT_EQ(waitEnd - waitStart, 50000u);
  EXPECT_EQ(waitFrames, 50000 / 16);
  EXPECT_EQ(waitDraws, waitFrames);
  EXPECT_FALSE(advancedInWait);
  EXPECT_EQ(noticeFrom, (500 + 15) / 16 + 1);
  EXPECT_EQ(offerFrom, (500 + 3000 + 15) / 16 + 1);
  EXPECT_EQ(peer.requests, NetplayGetStats().requests);
  EXPECT_GE(peer.requests, (50000 - 50) / (250 + 16));
  // Each request carried this machine's newest key datagram again.
  EXPECT_EQ(NetplayGetStats().repeats, NetplayGetStats().requests);
  EXPECT_EQ(peer.quits, 3);
  // The disconnect notice shows its frames, drawn over the last picture; then the title.
  EXPECT_EQ(noticeFrames, kNetDisconnectNoticeFrames);
  EXPECT_EQ(noticeDraws, noticeFrames);
  EXPECT_TRUE(disconnectShown);
  EXPECT_EQ(NetplayGetStats().endCause, NETPLAY_END_NO_KEYS);
  EXPECT_EQ(SceneNeedsInit, 1);
  EXPECT_EQ(CurrentScene, 4);
}

// This machine (side 0) against a FramePeer, frame by frame on the test's
// clock (16 ms a frame), until the battle ends or maxTicks frames have run.
struct FrameRun {
  bool ended = false;
  int ticks = 0;
};
FrameRun PlayAgainst(const MatchSetupData& setup, const FramePeer& peer, uint16_t port, FrameClock& clock, int maxTicks) {
  MatchSetup = setup;
  CurrentScene = 2;
  SceneNeedsInit = 1;
  NetScript script;
  SetBattleKeyScript(&NetScript::Read, &script);
  FrameRun r;
  while (r.ticks < maxTicks && !r.ended) {
    clock.Frame();
    GameUpdate();
    FadeUpdate();
    peer.Serve(port);
    ++r.ticks;
    r.ended = SceneNeedsInit != 0;
  }
  SetBattleKeyScript(nullptr, nullptr);
  return r;
}

TEST_F(NetplayTest, MatchDoesNotStartWhenTheDelaysDiffer) {
  FrameClock clock;
  ASSERT_TRUE(OpenLink(0, "127.0.0.2"));
  FramePeer peer(port, 1 << 30);
  peer.syncDelay = 2;
  const FrameRun r = PlayAgainst(NetSetup(0), peer, port, clock, 2000);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(CurrentScene, 4);
  EXPECT_EQ(NetplayGetStats().endCause, NETPLAY_END_DELAY_MISMATCH);
  EXPECT_EQ(peer.quits, 3);  // told with the quit's copies
  EXPECT_EQ(peer.requests, 0);
}

// A peer whose handshake carries nothing but the type names no input delay:
// the match starts and plays with this machine's, whether the peer answers
// this machine's handshake or sent its one handshake before this machine
// began (it waits in the link).
TEST_F(NetplayTest, HandshakeWithNothingButTheTypeStartsTheMatch) {
  for (const bool early : {false, true}) {
    SCOPED_TRACE(early ? "sent once before this machine began" : "answered");
    FrameClock clock;
    ASSERT_TRUE(OpenLink(0, "127.0.0.2"));
    FramePeer peer(port, 1 << 30);
    peer.syncDelay = 0;
    peer.answersSync = !early;
    if (early) {
      ASSERT_TRUE(peer.socket.Send(kAddrA, port, MakeNetPacket(kNetStartSync)));
    }
    const FrameRun r = PlayAgainst(NetSetup(0), peer, port, clock, 300);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(GameNetState(), NET_STATE_LOCKSTEP);
    EXPECT_GE(GameFrame, 290);
    EXPECT_EQ(GameNet().Delay(), 1);
    EXPECT_EQ(NetplayGetStats().endCause, NETPLAY_END_NONE);
    EXPECT_EQ(peer.quits, 0);
    TearDown();
    SetUp();
  }
}

// A handshake of the peer already waits when this machine begins its own: the
// match starts at once, with an answer to a request and nothing else. No
// request of this machine follows (the peer has started), and the count of
// handshake polls no longer applies: with none configured the match still
// runs, the link open and nobody told to quit.
TEST_F(NetplayTest, HandshakeThatWasWaitingStartsTheMatchWithNothingMoreSent) {
  struct Case {
    const char* name;
    NetPacket waiting;
    size_t answers;  // what the peer then receives: answers to its request
  };
  const Case cases[] = {
      {"request", MakeSyncPacket(kNetSyncRequest, 1), 1},
      {"answer", MakeSyncPacket(kNetSyncAnswer, 1), 0},
      {"nothing but the type (a request)", MakeNetPacket(kNetStartSync), 1},
  };
  for (const Case& c : cases) {
    for (const int polls : {ShortTimings().syncPolls, 0}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << polls << " polls");
      FrameClock clock;
      NetplayTimings t = ShortTimings();
      t.syncPolls = polls;
      NetplaySetTimings(t);
      ASSERT_TRUE(OpenLink(0, "127.0.0.2"));
      RawSocket peer(kAddrB, port);
      ASSERT_TRUE(peer.Send(kAddrA, port, c.waiting));
      EXPECT_TRUE(GameNetStartSync());
      for (int i = 0; i < 3; ++i) {
        clock.Frame();
        EXPECT_EQ(GameNetStep(nullptr), NET_FRAME_RUN) << i;
      }
      EXPECT_EQ(GameNetState(), NET_STATE_LOCKSTEP);
      EXPECT_EQ(NetplayGetStats().endCause, NETPLAY_END_NONE);
      EXPECT_EQ(GameMatchOver, 0);
      EXPECT_TRUE(NetworkIsOpen());
      const std::vector<NetPacket> got = Collect(peer, c.answers);
      EXPECT_EQ(got.size(), c.answers);
      for (const NetPacket& p : got) {
        EXPECT_EQ(p.type, kNetStartSync);
        EXPECT_EQ(p.body[0], kNetSyncAnswer);
      }
      TearDown();
      SetUp();
    }
  }
}

// The peer answers the handshake and then sends nothing: the first frame that
// needs its word (frame d) waits; with the short timings it is asked for
// after 60, 120 and 180 ms and given up at 200 ms, the peer told.
TEST_F(NetplayTest, PeerSilentAfterTheHandshakeIsGivenUp) {
  FrameClock clock;
  ASSERT_TRUE(OpenLink(0, "127.0.0.2"));
  const FramePeer peer(port, 0);
  const FrameRun r = PlayAgainst(NetSetup(0), peer, port, clock, 2000);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(CurrentScene, 4);
  EXPECT_EQ(NetplayGetStats().endCause, NETPLAY_END_NO_KEYS);
  EXPECT_EQ(NetplayGetStats().waits, 1);  // frame d, the first that needs a remote word
  EXPECT_EQ(peer.requests, 3);
  EXPECT_EQ(peer.quits, 3);
}

// ---------------------------------------------------------------- two processes

class NetplayPairTest : public NetplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(NetplayPairTest, TwoMachinesPlayOneBattleInLockstep) {
  PairOptions o;
  o.delay = GetParam();
  SideReport r[2];
  RunPair(o, r);
  if (HasFatalFailure()) return;
  ExpectInStep(r);
  ExpectDelay(r[0], o.delay);
  ExpectDelay(r[1], o.delay);
  EXPECT_GT(r[0].head.stats.sent, 100);
}

INSTANTIATE_TEST_SUITE_P(Delays, NetplayPairTest, ::testing::Values(1, 3));

TEST_F(NetplayTest, LossyLinkStaysInStep) {
  PairOptions o;
  o.delay = 2;
  o.proxy = true;
  o.lossPct = 3;
  o.dupPct = 3;
  o.reorderPct = 3;
  SideReport r[2];
  RunPair(o, r);
  if (HasFatalFailure()) return;
  ExpectInStep(r);
  ExpectDelay(r[1], o.delay);
  EXPECT_GT(proxyCounts.lost, 0);
  EXPECT_GT(proxyCounts.duplicated, 0);
  EXPECT_GT(proxyCounts.reordered, 0);
}

TEST_F(NetplayTest, DebugErrorTimingStaysInStep) {
  PairOptions o;
  // Both machines hold back the same blocks: each time both wait for the
  // other until a resend request is answered.
  o.delay = 1;
  o.errorTiming[0] = 293;
  o.errorTiming[2] = 1009;
  SideReport r[2];
  RunPair(o, r);
  if (HasFatalFailure()) return;
  ExpectInStep(r);
  EXPECT_GT(r[0].head.stats.injected, 5);
  EXPECT_GT(r[0].head.stats.resends, 0);
}

TEST_F(NetplayTest, MalformedDatagramsDoNotDisturbTheMatch) {
  PairOptions o;
  o.delay = 2;
  o.proxy = true;
  o.fuzzEvery = 7;
  SideReport r[2];
  RunPair(o, r);
  if (HasFatalFailure()) return;
  ExpectInStep(r);
  ExpectDelay(r[0], o.delay);
  EXPECT_GT(r[0].head.stats.dropped, 50);
  EXPECT_GT(r[1].head.stats.dropped, 50);
  EXPECT_EQ(r[0].head.stats.conflicts + r[1].head.stats.conflicts, 0);
}

TEST_F(NetplayTest, QuittingPeerEndsBothToTheTitle) {
  PairOptions o;
  o.delay = 2;
  o.quitFrame[1] = 600;
  SideReport r[2];
  RunPair(o, r);
  if (HasFatalFailure()) return;
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(r[side].head.ended, 1);
    EXPECT_EQ(r[side].head.endReason, END_REASON_QUIT);
    EXPECT_EQ(r[side].head.nextScene, 4);
    EXPECT_EQ(r[side].head.stats.disconnects, 1);
    EXPECT_LT(r[side].head.frames, 700);
  }
  EXPECT_EQ(r[0].head.stats.endCause, NETPLAY_END_PEER_QUIT);
  EXPECT_EQ(r[1].head.stats.endCause, NETPLAY_END_LOCAL);
}

TEST_F(NetplayTest, KilledPeerIsGivenUp) {
  PairOptions o;
  o.delay = 2;
  o.exitFrame[1] = 600;
  o.patient = false;
  SideReport r[2];
  RunPair(o, r);
  if (HasFatalFailure()) return;
  EXPECT_EQ(r[0].head.ended, 1);
  EXPECT_EQ(r[0].head.endReason, END_REASON_QUIT);
  EXPECT_EQ(r[0].head.nextScene, 4);
  EXPECT_EQ(r[0].head.stats.endCause, NETPLAY_END_NO_KEYS);
  // How many requests went out in the 200 ms of the wait depends on when the
  // survivor's process ran (the exact count is a test on the test's clock).
  EXPECT_LT(r[0].head.frames, 700);
}

// ---------------------------------------------------------------- one process, a lossy link

// This machine's battle (side 1: the game's exchange on 127.0.0.1) against
// the exchange of the other machine (side 2 on 127.0.0.2, lossylink::Peer)
// through a relay on 127.0.0.3 that loses a seeded share of the key
// datagrams, all in one process on the test's clock: each tick is a frame of
// 16 ms of both machines. The other machine's battle is not run: a battle of
// the same keys without the network (the reference) gives the frames on which
// its match is decided and over, and the state in which both battles end.
class NetplayLossyTest : public NetplayTest {
 protected:
  static constexpr int kDelay = 2;
  static constexpr int kTicks = 60000;  // only against a hang

  // The words both sides sample; side 2's fighter has the least life, so
  // that the match ends by a knock-out.
  static ButtonWord Sampled(int side, int frame) { return NetScript::Word(side, frame); }
  static MatchSetupData LossySetup() {
    MatchSetupData m = NetSetup(0);
    m.handicap[1] = 0;
    return m;
  }

  struct Reference {
    int decided = -1;  // the first frame that begins with the match decided (the knock-out)
    int over = -1;     // ... with the match over
    int last = 0;
    uint64_t hash = 0;
    int winner = -1;
    std::vector<ButtonWord> keys[2];
  };
  // The words the exchange applies: each sampled word on the d frames of the
  // block d frames on, nothing during the first d frames or once the match
  // is over.
  static ButtonWord Applied(void* self, int side, int frame) {
    auto* r = static_cast<Reference*>(self);
    if (GameMatchState == 2 && r->decided < 0) r->decided = frame;
    if (GameMatchOver != 0) return 0;
    if (frame < kDelay) return BUTTON_NOT_RECEIVED;
    return Sampled(side, frame / kDelay * kDelay - kDelay);
  }
  static Reference RunReference() {
    Reference r;
    MatchSetupData m = LossySetup();
    m.playType = PLAYTYPE_VS_LOCAL;
    m.controller[0] = 0;
    m.controller[1] = 1;
    const HeadlessBattleResult run = RunBattleHeadless(m, &Applied, &r, kBattleFrames);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(GameEndReason, END_REASON_NORMAL);
    EXPECT_GT(r.decided, 0);
    EXPECT_LT(r.decided, run.overFrame);
    EXPECT_GT(GameTimer, 0) << "the match ended by time, not by a knock-out";
    r.over = run.overFrame;
    r.last = run.lastFrame;
    r.hash = run.finalHash;
    r.winner = ResultData.winner;
    r.keys[0] = ReplayData.keys[0];
    r.keys[1] = ReplayData.keys[1];
    return r;
  }

  struct LiveOptions {
    int lossPct = 0;
    uint32_t seed = 1;
    int peerQuit = -1;    // the other machine quits on this frame of its own
    int peerDeath = -1;   // ... stops on it, as a killed process (-1: never)
    int stallFrame = -1;  // ... stands still on it for stallMs (a loaded machine)
    uint32_t stallMs = 0;
    bool peerAhead = false;  // ... runs as far ahead as the lockstep lets it (two frames a tick)
    // This machine's DASH while it holds a frame (ms into the hold).
    bool (*dash)(uint32_t heldMs) = nullptr;
    int quitsLost = 0;  // the relay loses the first quit datagrams
    const NetplayTimings* peerTimings = nullptr;  // the other machine's (null: this build's)
  };
  struct Live {
    bool ended = false;
    int lastFrame = 0;
    uint64_t hash = 0;
    int32_t nextScene = 0, endReason = 0;
    int winner = -1;
    NetplayStats stats, peerStats;
    std::vector<ButtonWord> peerKeys[2];
    int peerFrame = 0;
    int lost = 0, lostQuits = 0;
    int ticks = 0;  // frames of the test's clock until this machine's battle ended
    ReplayRecord replay;
  };

  // The key script of this machine: the sampled words, and DASH while a
  // frame is held.
  struct LiveScript {
    const FrameClock* clock = nullptr;
    bool (*dash)(uint32_t) = nullptr;
    uint32_t heldSince = 0;
    static ButtonWord Read(void* self, int side, int frame) {
      auto* s = static_cast<LiveScript*>(self);
      if (GameNetState() == NET_STATE_WAITING) {
        return s->dash != nullptr && s->dash(s->clock->now - s->heldSince) ? BUTTON_DASH : 0;
      }
      return Sampled(side, frame);
    }
  };

  Live RunLive(const Reference& ref, const LiveOptions& o) {
    Live out;
    FrameClock clock;
    NetplaySetTimings(NetplayTimings{});
    NetConfigSetup(kDelay, 0);
    lossylink::Relay relay(port, o.lossPct, o.seed);
    relay.quitsToLose = o.quitsLost;
    EXPECT_TRUE(relay.Ok());
    if (NetworkIsOpen()) NetworkClose();  // an earlier run's, kept for its lobby
    EXPECT_TRUE(OpenLink(0, "127.0.0.3"));
    lossylink::Peer peer;
    peer.decidedFrame = ref.decided;
    peer.overFrame = ref.over;
    peer.timings = o.peerTimings;
    EXPECT_TRUE(peer.Start(port, kDelay, &Sampled));
    MatchSetup = LossySetup();
    CurrentScene = 2;
    SceneNeedsInit = 1;
    LiveScript script{&clock, o.dash};
    SetBattleKeyScript(&LiveScript::Read, &script);
    bool peerStopped = false, peerQuit = false;
    uint32_t stallUntil = 0;
    bool wasHeld = false;
    // After this machine's battle has ended, the other machine goes on for
    // a few frames past its stall.
    for (int tick = 0; tick < kTicks && (!out.ended || (stallUntil != 0 && clock.now < stallUntil + 160)); ++tick) {
      clock.Frame();
      if (!out.ended) {
        GameUpdate();
        FadeUpdate();
        out.ended = SceneNeedsInit != 0;
        out.ticks = tick + 1;
        const bool held = GameLastFrameHeld();
        if (held && !wasHeld) script.heldSince = clock.now;
        wasHeld = held;
      }
      relay.Pump();
      if (peer.frame == o.peerDeath && !peerStopped) {
        peerStopped = true;
        NetworkClose(peer.link);
      }
      if (peer.frame == o.stallFrame && stallUntil == 0) stallUntil = clock.now + o.stallMs;
      if (!peerStopped && clock.now >= stallUntil) {
        if (peer.frame == o.peerQuit && !peerQuit) {
          peerQuit = true;
          peer.net.GiveUp();
        }
        if (peer.Tick() == NET_FRAME_RUN && o.peerAhead && peer.frame != o.peerQuit) {
          relay.Pump();
          peer.Tick();
        }
      }
      relay.Pump();
    }
    SetBattleKeyScript(nullptr, nullptr);
    EXPECT_TRUE(out.ended) << "the battle did not end";
    out.lastFrame = GameFrame;
    out.hash = BattleFinalStateHash();
    out.nextScene = CurrentScene;
    out.endReason = GameEndReason;
    out.winner = ResultData.winner;
    out.stats = NetplayGetStats();
    out.peerStats = peer.net.Stats();
    out.peerKeys[0] = peer.keys[0];
    out.peerKeys[1] = peer.keys[1];
    out.peerFrame = peer.frame;
    out.lost = relay.lost;
    out.lostQuits = relay.lostQuits;
    out.replay = ReplayData;
    return out;
  }

  // The replay this machine kept plays back to the end it recorded.
  static void ExpectReplayPlays(const ReplayRecord& replay) {
    const ReplayRecord kept = replay;
    const BattleOutcome played = PlayReplayHeadless(kept);
    EXPECT_EQ(ReplayDifferences(kept.header, played), "");
  }
};

class NetplayLossTest : public NetplayLossyTest, public ::testing::WithParamInterface<int> {};

// Both machines end with the same battle as the reference, each key word the
// same on both, however many key datagrams the link loses (the copies that
// later datagrams carry and the resend answers alike), no frame held for
// long.
TEST_P(NetplayLossTest, WholeBattleThroughALossyLinkEndsAlikeOnBothMachines) {
  const int loss = GetParam();
  const Reference ref = RunReference();
  if (HasFatalFailure()) return;
  LiveOptions o;
  o.lossPct = loss;
  o.seed = 7u + static_cast<uint32_t>(loss);
  const Live live = RunLive(ref, o);
  EXPECT_GT(live.lost, 0);
  EXPECT_EQ(live.endReason, END_REASON_NORMAL);
  EXPECT_EQ(live.nextScene, 3);
  EXPECT_EQ(live.stats.endCause, NETPLAY_END_NONE);
  EXPECT_EQ(live.peerStats.endCause, NETPLAY_END_NONE);
  EXPECT_EQ(live.lastFrame, ref.last);
  EXPECT_EQ(live.hash, ref.hash);
  EXPECT_EQ(live.winner, ref.winner);
  for (int side = 0; side < 2; ++side) {
    ASSERT_EQ(live.replay.keys[side].size(), ref.keys[side].size());
    for (size_t f = 0; f < ref.keys[side].size(); ++f) {
      ASSERT_EQ(live.replay.keys[side][f], ref.keys[side][f]) << "side " << side << " frame " << f;
      // The other machine applies the same words up to the end of its match.
      if (static_cast<int>(f) < ref.over) {
        ASSERT_EQ(live.peerKeys[side][f], ref.keys[side][f]) << "side " << side << " frame " << f;
      }
    }
  }
  EXPECT_GT(live.stats.waits, 0);
  // A lost block costs the first request (50 ms) and, at worst, a few more
  // 250 ms apart: the exchange holds a frame for at most 80 ms at 3 % and
  // 128 ms at 10 % here. The bounds leave room, but not for a first request
  // after 400 ms, nor for requests 2 s apart.
  const uint32_t bound = loss <= 3 ? 250u : 400u;
  EXPECT_LT(live.stats.longestWaitMs, bound);
  EXPECT_LT(live.peerStats.longestWaitMs, bound);
  std::printf("loss %d%%, %d frames (knock-out at %d): %d datagrams lost, waits %d / %d, longest %u / %u ms, "
              "requests %d / %d\n",
              loss, ref.last, ref.decided, live.lost, live.stats.waits, live.peerStats.waits, live.stats.longestWaitMs,
              live.peerStats.longestWaitMs, live.stats.requests, live.peerStats.requests);
}

INSTANTIATE_TEST_SUITE_P(Loss, NetplayLossTest, ::testing::Values(1, 3, 10));

// The other machine leaves once the match is decided: on the knock-out frame
// (its own, which may come before this machine's), in the middle of the
// knock-out caption, after the match is over, or killed in the caption
// without a word. Each time this machine keeps the winner, its result and a
// replay that plays back to the end it recorded.
TEST_F(NetplayLossyTest, PeerLeavingFromTheKnockOutOnLeavesTheResultAndTheReplay) {
  const Reference ref = RunReference();
  if (HasFatalFailure()) return;
  struct Case {
    const char* what;
    int quit, death;
    bool ahead;
    int32_t cause;
  } cases[] = {
      {"quit on the knock-out frame", ref.decided, -1, false, NETPLAY_END_PEER_QUIT},
      {"quit on its knock-out frame, ahead of this machine", ref.decided, -1, true, NETPLAY_END_PEER_QUIT},
      {"quit in the caption", ref.decided + 60, -1, false, NETPLAY_END_PEER_QUIT},
      {"quit after the match is over", ref.over + 10, -1, false, NETPLAY_END_PEER_QUIT},
      {"killed in the caption", -1, ref.decided + 60, false, NETPLAY_END_NO_KEYS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LiveOptions o;
    o.peerQuit = c.quit;
    o.peerDeath = c.death;
    o.peerAhead = c.ahead;
    const Live live = RunLive(ref, o);
    EXPECT_EQ(live.endReason, END_REASON_NORMAL);
    EXPECT_EQ(live.nextScene, 3);
    EXPECT_EQ(live.winner, ref.winner);
    EXPECT_EQ(live.stats.endCause, c.cause);
    EXPECT_EQ(live.stats.disconnects, 0);
    EXPECT_EQ(live.replay.header.winner, ref.winner);
    EXPECT_EQ(live.replay.header.frameCount, live.lastFrame);
    ExpectReplayPlays(live.replay);
    if (c.death >= 0) {
      // A silent peer is waited for a few seconds at most once the match is decided.
      EXPECT_GE(live.stats.longestWaitMs, 5000u);
      EXPECT_LT(live.stats.longestWaitMs, 5000u + 32);
    }
  }
}

// DASH while the other machine stands still (a loaded machine), the waiting
// notice up: held and tapped, as in a fight, through a stall of 3 s, the
// match goes on and ends as the reference; let go, then pressed once the
// notice offers the way out and held for a second, the other machine is
// given up and told (it finds the quit once it runs again).
bool DashHeldThenTapped(uint32_t heldMs) { return heldMs < 1500 || (heldMs / 100) % 3 == 0; }
constexpr uint32_t kPressedAt = 500 + 3000 + 200;  // the way out is offered after 3.5 s
bool DashAfterTheOffer(uint32_t heldMs) { return heldMs >= kPressedAt; }

TEST_F(NetplayLossyTest, DashThroughAStallOfTheOtherMachineGivesUpOnlyHeldAfterTheOffer) {
  const Reference ref = RunReference();
  if (HasFatalFailure()) return;
  struct Case {
    const char* what;
    uint32_t stallMs;
    bool (*dash)(uint32_t);
    bool givenUp;
  } cases[] = {
      {"held and tapped through 3 s", 3000, &DashHeldThenTapped, false},
      {"pressed after the offer and held", 8000, &DashAfterTheOffer, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LiveOptions o;
    o.stallFrame = 600;
    o.stallMs = c.stallMs;
    o.dash = c.dash;
    const Live live = RunLive(ref, o);
    if (!c.givenUp) {
      EXPECT_GE(live.stats.longestWaitMs, c.stallMs - 100);
      EXPECT_EQ(live.stats.endCause, NETPLAY_END_NONE);
      EXPECT_EQ(live.endReason, END_REASON_NORMAL);
      EXPECT_EQ(live.hash, ref.hash);
      continue;
    }
    EXPECT_EQ(live.stats.endCause, NETPLAY_END_LOCAL);
    EXPECT_EQ(live.endReason, END_REASON_QUIT);
    EXPECT_EQ(live.nextScene, 4);
    EXPECT_GE(live.stats.longestWaitMs, kPressedAt + 1000);
    EXPECT_LT(live.stats.longestWaitMs, kPressedAt + 1000 + 32);
    EXPECT_EQ(live.peerStats.endCause, NETPLAY_END_PEER_QUIT);
  }
}

// The other machine quits before the knock-out and the relay loses the first
// one or two of its quit datagrams: the quit goes out in three copies, so
// this machine still ends at once (no wait for the words that will not
// come), in the battle as in the opening handshake.
TEST_F(NetplayLossyTest, QuitWithItsFirstCopiesLostStillEndsThisMachineAtOnce) {
  const Reference ref = RunReference();
  if (HasFatalFailure()) return;
  const int quitFrame = std::min(600, ref.decided / 2);
  for (const int lostCopies : {1, 2}) {
    for (const int at : {0, quitFrame}) {
      SCOPED_TRACE(testing::Message() << lostCopies << " lost, quit at " << at);
      LiveOptions o;
      o.peerQuit = at;
      o.quitsLost = lostCopies;
      const Live live = RunLive(ref, o);
      EXPECT_EQ(live.lostQuits, lostCopies);
      EXPECT_EQ(live.stats.endCause, NETPLAY_END_PEER_QUIT);
      EXPECT_EQ(live.endReason, END_REASON_QUIT);
      EXPECT_EQ(live.nextScene, 4);
      EXPECT_EQ(live.stats.requests, 0);
      EXPECT_LT(live.stats.longestWaitMs, 100u);
      // The quit's frame, a frame or two, then the disconnect notice's frames.
      EXPECT_LE(live.ticks, at + 10 + kNetDisconnectNoticeFrames);
    }
  }
}

// The other machine is of the previous build: it asks for a missing word only
// after 15 s, and sends nothing again on its own. When two key datagrams in
// a row of this machine are lost, it waits one frame behind while this one
// waits for its next word; the newest key datagram that goes out again with
// each of this machine's requests carries the words it misses. Through 3 %
// and 10 % loss no frame of either machine stands still for a second, and
// the battle ends as the reference.
TEST_F(NetplayLossyTest, PeerOfThePreviousBuildIsNotLeftWaitingFifteenSeconds) {
  const Reference ref = RunReference();
  if (HasFatalFailure()) return;
  NetplayTimings previous;
  previous.resendFirstMs = 15000;
  previous.resendEveryMs = 15000;
  previous.repeatNewest = false;
  for (const int loss : {3, 10}) {
    SCOPED_TRACE(testing::Message() << loss << " %");
    LiveOptions o;
    o.lossPct = loss;
    o.seed = 11u + static_cast<uint32_t>(loss);
    o.peerTimings = &previous;
    const Live live = RunLive(ref, o);
    EXPECT_GT(live.lost, 0);
    EXPECT_EQ(live.endReason, END_REASON_NORMAL);
    EXPECT_EQ(live.stats.endCause, NETPLAY_END_NONE);
    EXPECT_EQ(live.peerStats.endCause, NETPLAY_END_NONE);
    EXPECT_EQ(live.hash, ref.hash);
    EXPECT_EQ(live.winner, ref.winner);
    EXPECT_EQ(live.peerStats.requests, 0);
    EXPECT_LT(live.stats.longestWaitMs, 1000u);
    EXPECT_LT(live.peerStats.longestWaitMs, 1000u);
    std::printf("previous build at %d%%: %d datagrams lost, waits %d / %d, longest %u / %u ms, requests %d / %d\n",
                loss, live.lost, live.stats.waits, live.peerStats.waits, live.stats.longestWaitMs,
                live.peerStats.longestWaitMs, live.stats.requests, live.peerStats.requests);
  }
}

}  // namespace
